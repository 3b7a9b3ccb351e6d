// The game started again while it runs, as a double click on its desktop
// entry does: the running copy comes to the front and the second start ends
// at once, leaving the user's files to the first. And two copies started
// together on a new home, where the one that makes a folder second finds it
// made.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Instances.h"
#include "support/e2e/Program.h"
#include "support/e2e/WindowState.h"

using namespace e2e;

namespace {

class SecondCopyTest : public ::testing::Test {
 protected:
  SecondCopyTest() { home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>"); }
  // Ctrl+Q on the menu ends the copy cleanly.
  void Quit(Program& copy) {
    ASSERT_TRUE(copy.WaitForReady("main screen")) << copy.Diagnostics();
    const auto end = QuitWithCtrlQ(copy);
    ASSERT_TRUE(end) << copy.Diagnostics();
    EXPECT_TRUE(end->Clean()) << Describe(*end);
  }

  Desktop desktop;
  UserHome home;
};

TEST_F(SecondCopyTest, ASecondStartBringsTheRunningCopyToTheFrontAndEnds) {
  Program first(desktop, home);
  ASSERT_EQ(OpenToTheMenu(first), "");
  const std::string folder = home.ConfigHome() + "/Halvane";
  XWindow other = 0;

  struct Case {
    const char* what;
    // Puts the first copy's window out of the way; "" when done.
    std::function<std::string()> away;
  } cases[] = {
      {"behind another application's window",
       [&] {
         if (!other) other = desktop.OpenOtherWindow(ScreenRect{20, 20, 900, 700});
         if (!PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout)) return "no other window";
         desktop.Activate(other);
         if (!PollUntil([&] { return ActiveWindow(desktop) == other && desktop.FocusedWindow() == other; }, {},
                        Program::kTimeout))
           return "the other window did not become active";
         return "";
       }},
      {"minimised",
       [&] {
         Iconify(desktop, first.Window());
         if (!PollUntil([&] { return IsIconic(desktop, first.Window()) && ActiveWindow(desktop) != first.Window(); },
                        {}, Program::kTimeout))
           return "the window was not minimised";
         return "";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(c.away(), "") << first.Diagnostics();
    const auto files = FolderFiles(folder);
    ASSERT_FALSE(files.empty());

    ASSERT_EQ(SecondStartHandsOver(desktop, home), "");
    EXPECT_TRUE(PollUntil([&] { return ActiveWindow(desktop) == first.Window(); }, {}, Program::kTimeout))
        << "the running copy's window is not the active one (active: " << ActiveWindow(desktop) << ", the game's "
        << first.Window() << ")\n"
        << first.Diagnostics();
    EXPECT_TRUE(first.WaitForFocus()) << first.Diagnostics();
    EXPECT_FALSE(IsIconic(desktop, first.Window()));
    EXPECT_EQ(FolderFiles(folder), files) << "the second start touched the user's files";
    EXPECT_TRUE(first.Running());
  }
  // The first copy still answers: it takes a key and ends as it should.
  Quit(first);
}

// The first copy shows an alert at start-up, before its game window opens,
// and the user has gone to another window: a second start ends, and the
// alert comes forward with the focus.
TEST_F(SecondCopyTest, ASecondStartBringsTheStartupAlertForward) {
  // A folder where the scores file belongs: an alert says the scores cannot
  // be read.
  std::filesystem::create_directories(home.ConfigHome() + "/Halvane/Halvane Scores.plist/kept");
  Program first(desktop, home);
  first.SetEnv("HALVANE_DIALOGS", "rendered");
  first.Start();
  ASSERT_TRUE(first.WaitForWindow()) << first.Diagnostics();
  const ScreenImage shown = first.WaitForPicture();
  ASSERT_FALSE(shown.Empty() || shown.OneColour()) << "the alert was not drawn\n" << first.Diagnostics();
  const XWindow alert = first.Window();
  const XWindow other = desktop.OpenOtherWindow(ScreenRect{20, 20, 900, 700});
  ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout));
  desktop.Activate(other);
  ASSERT_TRUE(PollUntil([&] { return ActiveWindow(desktop) == other && desktop.FocusedWindow() == other; }, {},
                        Program::kTimeout))
      << "the other window did not become active\n"
      << first.Diagnostics();

  ASSERT_EQ(SecondStartHandsOver(desktop, home), "");
  EXPECT_TRUE(PollUntil([&] { return ActiveWindow(desktop) == alert && desktop.FocusedWindow() == alert; }, {},
                        Program::kTimeout))
      << "the alert is not the active window (active: " << ActiveWindow(desktop) << ", the alert's " << alert << ")\n"
      << first.Diagnostics();
  first.Signal(SIGTERM);
  const auto end = first.WaitForExit();
  ASSERT_TRUE(end) << "SIGTERM did not end the program\n" << first.Diagnostics();
  EXPECT_TRUE(end->Clean()) << Describe(*end);
}

// Once the first copy has ended, the next start is a copy of its own.
TEST_F(SecondCopyTest, AStartAfterTheFirstCopyEndedRuns) {
  {
    Program first(desktop, home);
    ASSERT_EQ(OpenToTheMenu(first), "");
    Quit(first);
  }
  Program next(desktop, home);
  ASSERT_EQ(OpenToTheMenu(next), "");
  Quit(next);
}

// Two copies started at the same moment on a new home (where the folder's
// lock cannot keep the second out: a file system without flock): the other
// copy makes the application's folder just before this one's own mkdir of it.
// This copy takes the folder as it finds it and starts as any first start
// does, in full screen, with nothing to tell.
TEST(SecondCopyAtFirstStartTest, AFolderTheOtherCopyMadeJustBeforeThisOnesMkdirIsTakenAsFound) {
  Desktop desktop;
  UserHome home;
  const std::string folder = home.DataHome() + "/Halvane";
  ASSERT_FALSE(std::filesystem::exists(folder));
  ASSERT_FALSE(std::filesystem::exists(home.ConfigHome() + "/Halvane"));
  Program program(desktop, home);
  program.SetEnv("LD_PRELOAD", HALVANE_MKDIR_RACE_LIBRARY);
  program.SetEnv("HALVANE_MKDIR_RACE", folder);
  const std::string raced = "mkdir race shim: made " + folder + " just before the program's mkdir of it\n";

  ASSERT_EQ(StartPastTheTitle(program), "");
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  const auto end = QuitWithCtrlQ(program);
  ASSERT_TRUE(end) << program.Diagnostics();
  EXPECT_TRUE(end->Clean()) << Describe(*end) << "\n" << program.Diagnostics();
  // The race happened, and the program told nothing of it.
  EXPECT_EQ(program.Stderr(), raced);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_regular_file(home.PreferencesFile()));
}

}  // namespace
