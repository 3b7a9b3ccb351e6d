// Full screen (the default on a first start) and the rest of the desktop:
// a player who switches to another application finds the focus where they
// put it, and the game neither in front nor covering the screen (nor its
// menu bar over its window, the pointer far from it); a player who hides the
// game finds it hidden until they bring it back.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"
#include "support/e2e/WindowState.h"

using namespace e2e;

namespace {

// How long a person looks at the other window before deciding the game has
// let go of the desktop.
constexpr std::chrono::milliseconds kWatch{3000};

class FocusTest : public ::testing::Test {
 protected:
  // A first start: no preferences, so full screen; on the title.
  void StartInFullScreen() {
    program.Start();
    ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
    ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
    const ScreenImage title = program.SkipLogo([](const ScreenImage& s) { return TitleDiffers(s) == 0; });
    ASSERT_EQ(TitleDiffers(title), 0) << "no title\n" << program.Diagnostics();
    ASSERT_TRUE(program.WaitForContentSize(desktop.Width(), desktop.Height())) << program.Diagnostics();
    ASSERT_TRUE(desktop.IsFullScreen(program.Window())) << program.Diagnostics();
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

TEST_F(FocusTest, SwitchingAwayFromFullScreenLeavesTheFocusWithTheOtherWindow) {
  StartInFullScreen();
  XWindow other = desktop.OpenOtherWindow(ScreenRect{10, 10, 200, 150});
  ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout));
  desktop.Activate(other);
  ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == other; }, {}, Program::kTimeout))
      << "the other window did not get the focus\n"
      << program.Diagnostics();

  const std::string lost = HoldsFor(kWatch, [&] {
    if (desktop.FocusedWindow() != other) return std::string("the focus left the other window");
    return std::string();
  });
  EXPECT_EQ(lost, "") << program.Diagnostics();
  EXPECT_EQ(desktop.FocusedWindow(), other);
  EXPECT_FALSE(desktop.IsFullScreen(program.Window())) << "still full screen behind another application";
  EXPECT_TRUE(LiesAbove(desktop, other, program.Window())) << "the game is in front of the window the player chose";

  // Coming back resumes full screen.
  desktop.Activate(program.Window());
  ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForContentSize(desktop.Width(), desktop.Height())) << "back\n" << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

// Leaving full screen shows the program's menu bar over its window; behind
// the window the player chose, the desktop's menus are that program's, and
// the bar goes however far the pointer is.
TEST_F(FocusTest, SentBehindFromFullScreenTheWindowShowsNoMenuBar) {
  StartInFullScreen();
  ASSERT_TRUE(program.WaitForReady("title")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  // In a corner the 640 x 480 window, placed in the middle, leaves free.
  const ScreenRect where{desktop.Width() - 210, desktop.Height() - 160, 200, 150};
  XWindow other = desktop.OpenOtherWindow(where);
  ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout));
  // Full screen covers it: the player picks it on a task bar.
  desktop.Activate(other);
  ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == other; }, {}, Program::kTimeout))
      << "the other window did not get the focus\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.WaitForContentSize(640, 480)) << "full screen not left\n" << program.Diagnostics();

  const ScreenImage menu = program.WaitForContent([](const ScreenImage& s) { return MainDiffers(s) <= 15; });
  ASSERT_LE(MainDiffers(menu), 15) << "no menu in the window behind\n" << program.Diagnostics();
  const std::string bar = HoldsFor(kWatch, [&] {
    return BarShows(program.GrabContent()) ? std::string("the menu bar shows over the window behind") : std::string();
  });
  EXPECT_EQ(bar, "") << program.Diagnostics();
  EXPECT_EQ(desktop.FocusedWindow(), other);
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

TEST_F(FocusTest, HidingInFullScreenKeepsTheWindowHidden) {
  StartInFullScreen();
  ASSERT_TRUE(program.PressKey("h", {"Control_L"})) << "Ctrl+H was not taken\n" << program.Diagnostics();
  ASSERT_TRUE(PollUntil([&] { return IsIconic(desktop, program.Window()); }, {}, Program::kTimeout))
      << "Ctrl+H did not hide the window\n"
      << program.Diagnostics();

  const std::string back = HoldsFor(kWatch, [&] {
    if (!IsIconic(desktop, program.Window())) return std::string("the window is no longer iconic");
    if (desktop.IsShown(program.Window())) return std::string("the window shows again");
    return std::string();
  });
  EXPECT_EQ(back, "") << program.Diagnostics();
  EXPECT_NE(desktop.FocusedWindow(), program.Window());

  // The player brings it back: it takes the focus and full screen again.
  desktop.Activate(program.Window());
  ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForContentSize(desktop.Width(), desktop.Height())) << "back\n" << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

}  // namespace
