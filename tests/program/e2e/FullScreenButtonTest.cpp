// The round full-screen button at the picture's top right (35 x 35 about
// point 628, 16) answers a click anywhere on it in the 640 x 480 window too,
// where the strip the menu bar comes in covers its upper half: the bar
// reaches only as far as its titles, and its titles still pull their menus
// down.
#include <gtest/gtest.h>

#include <chrono>
#include <utility>
#include <vector>

#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

constexpr int kButtonX = 628, kButtonY = 16, kButtonLeft = kButtonX - 35 / 2;

class FullScreenButtonTest : public ::testing::Test {
 protected:
  FullScreenButtonTest() { home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/>\t</dict>"); }

  Desktop desktop{1280, 1024};
  UserHome home;
  Program program{desktop, home};
};

TEST_F(FullScreenButtonTest, TheButtonsCentreInTheSmallWindowGivesTheLargeOne) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  ASSERT_TRUE(program.WaitForContentSize(640, 480)) << program.Diagnostics();
  // The bar and the button answer only while the program is in front.
  if (!program.WaitForFocus(std::chrono::milliseconds(3000))) {
    desktop.Activate(program.Window());
    ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  }

  // The pointer on the first title brings the bar; a press there pulls its
  // menu down, a second press takes it away.
  const ScreenRect c = program.Content();
  desktop.MovePointer(c.x + 24, c.y + 5);
  const ScreenImage bar = program.WaitForContent(BarShows);
  ASSERT_TRUE(BarShows(bar)) << "no bar with the pointer on its first title\n" << program.Diagnostics();
  EXPECT_LT(BarWidth(bar), kButtonLeft) << "the bar reaches over the button\n" << program.Diagnostics();
  const std::vector<std::pair<int, int>> titles = Titles(bar);
  ASSERT_GE(titles.size(), 1u) << program.Diagnostics();
  const int titleX = (titles[0].first + titles[0].second) / 2, menuX = titles[0].first + 4;
  desktop.MovePointer(c.x + titleX, c.y + 10);
  ASSERT_TRUE(program.ButtonDown()) << program.Diagnostics();
  const ScreenImage menu = program.WaitForContent([&](const ScreenImage& s) { return MenuDown(s, menuX); });
  ASSERT_TRUE(MenuDown(menu, menuX)) << "the press on the first title pulled no menu down\n" << program.Diagnostics();
  ASSERT_TRUE(program.ButtonUp()) << program.Diagnostics();
  ASSERT_TRUE(program.ButtonDown()) << program.Diagnostics();
  ASSERT_TRUE(program.ButtonUp()) << program.Diagnostics();
  const ScreenImage gone = program.WaitForContent([&](const ScreenImage& s) { return !MenuDown(s, menuX); });
  ASSERT_FALSE(MenuDown(gone, menuX)) << "the second press left the menu down\n" << program.Diagnostics();

  // The button's centre lies in the bar's strip, beyond its titles.
  ASSERT_TRUE(program.ClickGame(kButtonX, kButtonY)) << program.Diagnostics();
  EXPECT_TRUE(program.WaitForContentSize(1024, 768)) << "the click on the button's centre\n" << program.Diagnostics();
  EXPECT_FALSE(desktop.IsFullScreen(program.Window()));

  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

}  // namespace
