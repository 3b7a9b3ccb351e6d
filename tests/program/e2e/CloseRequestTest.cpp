// A close request from the window system (a task bar's Close, `wmctrl -c`)
// is acted on whatever holds the focus: with another application's window
// in front or the game minimised, the program quits outside a game; in a
// game it comes to the front and asks first, as when it has the focus.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Instances.h"
#include "support/e2e/Program.h"
#include "support/e2e/WindowState.h"

using namespace e2e;

namespace {

struct Away {
  const char* name;
  bool inAGame;
  bool minimised;  // else another window takes the focus
};
void PrintTo(const Away& a, std::ostream* os) { *os << a.name; }

class CloseRequestTest : public ::testing::TestWithParam<Away> {
 protected:
  CloseRequestTest() { home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>"); }

  // Puts the game's window out of the way, and waits until the program
  // counts itself in the background (it has taken its suspend); "" when done.
  std::string GoAway(bool minimised) {
    const int suspends = program.TraceCount("taken Suspend");
    const std::string away = MoveAway(minimised);
    if (!away.empty()) return away;
    if (!PollUntil([&] { return program.TraceCount("taken Suspend") > suspends; }, {}, Program::kTimeout))
      return "the program did not take its suspend";
    return "";
  }

  std::string MoveAway(bool minimised) {
    if (minimised) {
      Iconify(desktop, program.Window());
      if (!PollUntil([&] { return IsIconic(desktop, program.Window()) && ActiveWindow(desktop) != program.Window(); },
                     {}, Program::kTimeout))
        return "the window was not minimised";
      return "";
    }
    const XWindow other = desktop.OpenOtherWindow(ScreenRect{20, 20, 900, 700});
    if (!PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout)) return "no other window";
    desktop.Activate(other);
    if (!PollUntil([&] { return desktop.FocusedWindow() == other; }, {}, Program::kTimeout))
      return "the other window did not get the focus";
    return "";
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

TEST_P(CloseRequestTest, IsActedOnWithoutTheFocus) {
  const Away& away = GetParam();
  ASSERT_EQ(OpenToTheMenu(program), "");
  if (away.inAGame) {
    ASSERT_TRUE(GamePlaying(PlayFromTheMenu(program))) << "no game\n" << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("game")) << program.Diagnostics();
  }
  ASSERT_EQ(GoAway(away.minimised), "") << program.Diagnostics();
  const int closes = program.TraceCount("taken CloseBox");
  desktop.RequestClose(program.Window());
  ASSERT_TRUE(PollUntil([&] { return program.TraceCount("taken CloseBox") > closes || !program.Running(); }, {},
                        Program::kTimeout))
      << "the close request did not reach the program\n"
      << program.Diagnostics();
  if (!away.inAGame) {
    ASSERT_TRUE(EndedCleanly(program.WaitForExit(Program::kFadeTimeout), program, "the close request"));
    return;
  }
  // In a game: the window comes to the front and asks.
  EXPECT_TRUE(program.WaitForFocus()) << "the window did not come to the front\n" << program.Diagnostics();
  EXPECT_FALSE(IsIconic(desktop, program.Window()));
  const ScreenImage asked = program.WaitForContent(QuitQuestionShown);
  ASSERT_TRUE(QuitQuestionShown(asked)) << "no quit question: " << QuitPanelMatches(asked) << " of "
                                        << QuitPanelSamples() << "\n"
                                        << program.Diagnostics();
  ASSERT_TRUE(program.Running());
  ASSERT_TRUE(program.WaitForReady("quit question")) << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(PressKeyThenWaitForExit(program, "Return"), program, "Return on the quit question"));
}

INSTANTIATE_TEST_SUITE_P(Each, CloseRequestTest,
                         ::testing::Values(Away{"OnTheMenuBehindAnotherWindow", false, false},
                                           Away{"OnTheMenuMinimised", false, true},
                                           Away{"InAGameBehindAnotherWindow", true, false},
                                           Away{"InAGameMinimised", true, true}),
                         [](const ::testing::TestParamInfo<Away>& info) { return std::string(info.param.name); });

}  // namespace
