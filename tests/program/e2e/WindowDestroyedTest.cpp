// Any client of the X server may destroy any window, the program's too. The
// game window destroyed ends the program as the display's end does (status
// 1, said on standard error), so that the next start opens a window of its
// own instead of handing over to a copy that no one can see.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

const char kWindowed[] = "<dict>\t<key>Full Screen</key>\t<false/></dict>";

TEST(WindowDestroyedTest, TheGameWindowDestroyedEndsTheProgramAndTheNextStartOpensItsOwn) {
  Desktop desktop;
  UserHome home;
  home.WritePreferences(kWindowed);
  {
    Program program(desktop, home);
    ASSERT_EQ(OpenToTheMenu(program), "");
    desktop.DestroyWindow(program.Window());
    const std::optional<ExitStatus> status = program.WaitForExit(Program::kFadeTimeout);
    ASSERT_TRUE(status) << "the program runs on without its window\n" << program.Diagnostics();
    EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status) << "\n" << program.Stderr();
    EXPECT_NE(program.Stderr().find("the game window was destroyed by another program"), std::string::npos)
        << program.Stderr();
  }
  Program again(desktop, home);
  ASSERT_EQ(OpenToTheMenu(again), "") << "the next start did not open its window";
  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(again), again, "Ctrl+Q on the menu"));
}

}  // namespace
