// The menu redraws only what changed over the last frame's picture. With
// HALVANE_CHECK_KEPT_FRAMES=1 the program draws each such frame whole too
// and says on standard error when the two differ: a walk through all a
// person changes on the menu (the sound and music switches, every volume
// lamp, the key boxes, Clear Scores, About, Help, another window size)
// must never make it say so, nor find a layer drawn outside its area or a
// draw in window pixels outside the boxes it noted. Nor must a name typed
// in the name panel over the menu, after a game aborted from the pause box,
// nor the About box over the moving menu.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

// A part of the game picture, left, top, width, height.
struct Area {
  int x, y, width, height;
};

// Places of the menu (640 x 480 game picture). The Sound and Music buttons
// stand 32 right of x 52 (their light in the gap), rows 174 and 206, 3/4 of
// 160 x 40; their eight lamps (12 across) start 8 right of them.
constexpr int kSoundY = 174 + 15, kMusicY = 206 + 15, kButtonX = 52 + 32 + 60;
constexpr int kLampsLeft = 52 + 32 + 120 + 8;
constexpr Area kSoundLight{52, 174, 32, 30}, kMusicLight{52, 206, 32, 30};
Area Lamp(int lamp, int y) { return Area{kLampsLeft + lamp * 12, y - 12, 12, 24}; }
// Player 1's fire box (40 x 32 about 48, 444) and player 2's left key box
// (32 x 32 about 240, 372), with room for their borders.
constexpr Area kFireBox{20, 420, 56, 48}, kSecondLeftBox{216, 348, 48, 48};
constexpr int kClearScoresX = 500, kClearScoresY = 122, kHelpX = 112, kHelpY = 157;
// The help reader's Done button.
constexpr int kDoneX = 364, kDoneY = 405;

int Changed(const ScreenImage& a, const ScreenImage& b, const Area& area) {
  int n = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (ColourDistance(GamePixel(a, x, y), GamePixel(b, x, y)) > 24) ++n;
  return n;
}

class KeptFramesTest : public ::testing::Test {
 protected:
  KeptFramesTest() {
    home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/>\t</dict>");
    program.SetEnv("HALVANE_CHECK_KEPT_FRAMES", "1");
  }

  // Once the screen (the menu unless named) takes input, `act` (a click or
  // a key), then waits until the area shows changed; "" or what went wrong.
  std::string ActAndSee(const std::string& what, const std::function<bool()>& act, const Area& area,
                        const char* screen = "main screen") {
    if (!program.WaitForReady(screen)) return what + ": the " + screen + " takes no input\n" + program.Diagnostics();
    const ScreenImage before = program.GrabContent();
    if (!act()) return what + ": not taken\n" + program.Diagnostics();
    const ScreenImage after =
        program.WaitForContent([&](const ScreenImage& s) { return Changed(before, s, area) >= 6; });
    if (Changed(before, after, area) < 6) return what + ": nothing changed\n" + program.Diagnostics();
    return "";
  }
  std::string ClickAndSee(const std::string& what, int x, int y, const Area& area) {
    return ActAndSee(
        what, [&] { return program.ClickGame(x, y); }, area);
  }
  // A key box chosen with the button: the box takes the press and throws
  // away the input queued after it, a release included, so the button is let
  // go only once the box shows chosen. The program draws its own pointer:
  // the press waits until the pointer stands still over the box, so that what
  // changes after it is the box.
  std::string ChooseKeyBox(const std::string& what, int x, int y, const Area& area) {
    const int moves = program.TraceCount("taken MouseMoved ");
    program.MovePointerToGame(x, y);
    ScreenImage last;
    program.WaitForContent([&](const ScreenImage& now) {
      const bool still =
          program.TraceCount("taken MouseMoved ") > moves && !last.Empty() && Changed(now, last, area) == 0;
      last = now;
      return still;
    });
    const std::string chosen = ActAndSee(
        what, [&] { return program.ButtonDown(); }, area);
    if (!program.ButtonUp()) return what + ": the release not taken\n" + program.Diagnostics();
    return chosen;
  }

  // The sound and music switched off and on again, and every lamp of both
  // volumes pressed in turn, each change seen.
  void SwitchesAndLamps() {
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(ClickAndSee("the Sound switch", kButtonX, kSoundY, kSoundLight), "");
      EXPECT_EQ(ClickAndSee("the Music switch", kButtonX, kMusicY, kMusicLight), "");
    }
    for (int y : {kSoundY, kMusicY})
      // From six lit: the first lamp darkens the second, each next lights itself.
      for (int lamp = 0; lamp < 8; ++lamp)
        EXPECT_EQ(ClickAndSee("lamp " + std::to_string(lamp + 1), kLampsLeft + lamp * 12 + 6, y + 4,
                              Lamp(lamp == 0 ? 1 : lamp, y)),
                  "");
  }

  // Once the menu takes clicks, the About box from the application's menu
  // on the bar (its first item), as a person opens it.
  void OpenAboutFromTheBar() {
    ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
    const ScreenRect c = program.Content();
    ScreenImage bar;
    for (int nudge = 0; nudge < 8 && !BarShows(bar); ++nudge) {
      desktop.MovePointer(c.x + 24 + nudge, c.y + 5);
      bar = program.WaitForContent(BarShows, std::chrono::milliseconds(2000));
    }
    ASSERT_TRUE(BarShows(bar)) << "no menu bar\n" << program.Diagnostics();
    const std::vector<std::pair<int, int>> titles = Titles(bar);
    ASSERT_FALSE(titles.empty()) << program.Diagnostics();
    desktop.Click(c.x + (titles[0].first + titles[0].second) / 2, c.y + 10);
    ASSERT_TRUE(MenuDown(program.WaitForContent([&](const ScreenImage& s) { return MenuDown(s, titles[0].first + 4); }),
                         titles[0].first + 4))
        << program.Diagnostics();
    desktop.Click(c.x + titles[0].first + 20, c.y + kMenuTop + kItemHeight / 2);
    ASSERT_TRUE(program.WaitForReady("about")) << program.Diagnostics();
  }

  // Ends the program; its check told no fault of a kept frame, and says it
  // checked each of `checked` (the screens and sizes walked).
  void QuitAndExpectEveryKeptFrameRight(std::initializer_list<const char*> checked) {
    auto status = QuitWithCtrlQ(program);
    ASSERT_TRUE(status) << program.Diagnostics();
    const std::string said = program.Stderr();
    for (const char* fault :
         {"kept frame differs", "layer drawn outside its area", "window-pixel draw outside the boxes it noted"})
      EXPECT_EQ(said.find(fault), std::string::npos) << said;
    for (const char* note : checked) EXPECT_NE(said.find(note), std::string::npos) << said;
  }

  Desktop desktop{1280, 1024};
  UserHome home;
  Program program{desktop, home};
};

TEST_F(KeptFramesTest, AWalkThroughTheMenuFindsEveryKeptFrameRight) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  SwitchesAndLamps();

  // A key box chosen, then a key for it (Z); then player 2's left box and
  // the same key, which both boxes show in conflict.
  EXPECT_EQ(ChooseKeyBox("player 1's fire box", 48, 444, kFireBox), "");
  EXPECT_EQ(ActAndSee(
                "Z for it", [&] { return program.PressKey("z"); }, kFireBox),
            "");
  EXPECT_EQ(ChooseKeyBox("player 2's left box", 240, 372, kSecondLeftBox), "");
  EXPECT_EQ(ActAndSee(
                "Z again", [&] { return program.PressKey("z"); }, kSecondLeftBox),
            "");

  // Clear Scores asks; Return clears.
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(program.ClickGame(kClearScoresX, kClearScoresY)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("clear scores question")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();

  // Help, closed by its Done button.
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(program.ClickGame(kHelpX, kHelpY)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("help")) << program.Diagnostics();
  ASSERT_TRUE(program.ClickGame(kDoneX, kDoneY)) << program.Diagnostics();

  // About, from the application's menu on the bar; a click closes it.
  OpenAboutFromTheBar();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(program.ClickGame(320, 400)) << program.Diagnostics();

  // The larger window: sorted again, and its kept frames checked too.
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("2", {"Control_L"})) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForContentSize(1024, 768)) << program.Diagnostics();
  // Clicks once the menu shows at the new size (scaled, a few grid points
  // fall on the picture's edges).
  const ScreenImage larger = program.WaitForContent([](const ScreenImage& s) { return MainDiffers(s) <= 15; });
  ASSERT_LE(MainDiffers(larger), 15) << "no menu in the larger window\n" << program.Diagnostics();
  SwitchesAndLamps();

  // Kept frames were drawn, and checked, in both sizes.
  QuitAndExpectEveryKeptFrameRight(
      {"kept frames checked (main screen, 640 x 480)", "kept frames checked (main screen, 1024 x 768)"});
}

// The About box over the menu: the menu keeps its picture under it, the
// rocks and the nebula moving, and draws the box over what it draws again.
TEST_F(KeptFramesTest, TheAboutBoxOverTheMenuKeepsEveryFrameRight) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  OpenAboutFromTheBar();
  if (HasFatalFailure()) return;
  // Away from the bar, which hides: the frames under the box are kept, and
  // checked.
  program.MovePointerToGame(600, 440);
  const char* const checked = "kept frames checked under the panels (main screen, 640 x 480)";
  EXPECT_TRUE(PollUntil([&] { return program.Stderr().find(checked) != std::string::npos; }, {}, Program::kTimeout))
      << "no frame kept under the About box\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.ClickGame(600, 440)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  QuitAndExpectEveryKeptFrameRight({checked});
}

// The name panel's field (640 x 480 game picture).
constexpr Area kNameField{284, 160, 200, 40};

TEST_F(KeptFramesTest, ANameTypedInThePanelOverTheMenuKeepsEveryFrameRight) {
  home.WriteScores(TableAnyGameEnters());
  ASSERT_EQ(OpenToTheMenu(program), "");
  ASSERT_TRUE(GamePlaying(PlayFromTheMenu(program))) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("game")) << program.Diagnostics();
  const bool joined = program.HoldKeysInPlay({"space"});
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  program.LetGoKeys({"space"});
  ASSERT_TRUE(joined) << "fire did not join\n" << program.Diagnostics();
  ASSERT_EQ(AbortTheGame(program), "");
  for (const char* key : {"z", "e", "d"})
    EXPECT_EQ(ActAndSee(
                  std::string(key) + " typed", [&] { return program.PressKey(key); }, kNameField, "name panel 1"),
              "");
  ASSERT_TRUE(program.WaitForReady("name panel 1")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();

  QuitAndExpectEveryKeptFrameRight({"kept frames checked under the panels (main screen, 640 x 480)"});
}

}  // namespace
