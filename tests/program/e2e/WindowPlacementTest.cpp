// The game window is placed by its content, whatever frame the window
// manager puts around it: the 640 x 480 window's content is centred on the
// 1280 x 1024 screen at a windowed first start, after a change of size and
// back, and after leaving full screen, by a key on the menu or because the
// player went to another window.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

const ScreenRect kCentred{320, 272, 640, 480};
const ScreenRect kWhole{0, 0, 1280, 1024};

struct Step {
  const char* what;
  const char* key;  // with Ctrl; none: the player goes to another window
  ScreenRect content;
};

struct Start {
  const char* what;
  const char* preferences;  // none: the first start, in full screen
  ScreenRect content;
  std::vector<Step> steps;
};

void PrintTo(const Start& start, std::ostream* out) { *out << start.what; }

class WindowPlacementTest : public ::testing::TestWithParam<Start> {};

TEST_P(WindowPlacementTest, TheWindowsContentIsCentredOnTheScreen) {
  const Start& start = GetParam();
  Desktop desktop(1280, 1024);
  UserHome home;
  if (start.preferences) home.WritePreferences(start.preferences);
  Program program(desktop, home);
  if (start.preferences) {
    ASSERT_EQ(OpenToTheMenu(program), "");
  } else {
    ASSERT_EQ(StartPastTheTitle(program), "");
  }

  ScreenRect shown;
  auto at = [&](const ScreenRect& wanted) {
    return PollUntil([&] { return (shown = program.Content()) == wanted; }, {}, Program::kTimeout);
  };
  EXPECT_TRUE(at(start.content)) << "at the start: content at " << Describe(shown) << ", not "
                                 << Describe(start.content) << "\n"
                                 << program.Diagnostics();
  for (const Step& step : start.steps) {
    SCOPED_TRACE(step.what);
    if (step.key) {
      ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
      ASSERT_TRUE(program.PressKey(step.key, {"Control_L"})) << program.Diagnostics();
    } else {
      const XWindow other = desktop.OpenOtherWindow(ScreenRect{10, 10, 200, 150});
      ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout));
      desktop.Activate(other);
    }
    EXPECT_TRUE(at(step.content)) << "content at " << Describe(shown) << ", not " << Describe(step.content) << "\n"
                                  << program.Diagnostics();
  }
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

INSTANTIATE_TEST_SUITE_P(
    Starts, WindowPlacementTest,
    ::testing::Values(Start{"Windowed",
                            "<dict>\t<key>Full Screen</key>\t<false/></dict>",
                            kCentred,
                            {
                                {"Ctrl+2", "2", {128, 128, 1024, 768}},
                                {"Ctrl+1", "1", kCentred},
                                {"Ctrl+F", "f", kWhole},
                                {"Ctrl+1 out of full screen", "1", kCentred},
                            }},
                      Start{
                          "FullScreenLeftForAnotherWindow", nullptr, kWhole, {{"another window", nullptr, kCentred}}}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.what); });

}  // namespace
