// The game window is placed by its content, whatever frame the window
// manager puts around it: the 640 x 480 window's content is centred on the
// 1280 x 1024 screen at its first start, after a change of size and back,
// and after leaving full screen (the sizes are changed on the menu).
#include <gtest/gtest.h>

#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

TEST(WindowPlacementTest, TheWindowsContentIsCentredOnTheScreen) {
  Desktop desktop(1280, 1024);
  UserHome home;
  home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
  Program program(desktop, home);
  ASSERT_EQ(OpenToTheMenu(program), "");

  const ScreenRect centred{320, 272, 640, 480};
  ScreenRect shown;
  auto at = [&](const ScreenRect& wanted) {
    return PollUntil([&] { return (shown = program.Content()) == wanted; }, {}, Program::kTimeout);
  };
  EXPECT_TRUE(at(centred)) << "first start: content at " << Describe(shown) << "\n" << program.Diagnostics();

  struct Step {
    const char* what;
    const char* key;
    ScreenRect content;
  } steps[] = {
      {"Ctrl+2", "2", {128, 128, 1024, 768}},
      {"Ctrl+1", "1", centred},
      {"Ctrl+F", "f", {0, 0, 1280, 1024}},
      {"Ctrl+1 out of full screen", "1", centred},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
    ASSERT_TRUE(program.PressKey(step.key, {"Control_L"})) << program.Diagnostics();
    EXPECT_TRUE(at(step.content)) << "content at " << Describe(shown) << ", not " << Describe(step.content) << "\n"
                                  << program.Diagnostics();
  }
  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

}  // namespace
