// A key held as an alert goes and let go after it is let go in the game:
// the window system counts every held key let go as the alert takes the
// focus, and then drops the key's release, but the program follows the
// keyboard. Left held through an alert and let go after it leaves the ship
// still; Return that answered an alert, let go after it, is taken at the
// next name panel at its first press.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/OtherWindows.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

// How long the player keeps a key down once the alert has gone: Left a
// second; Return only a moment, let go before the keyboard would repeat it
// (a repeat is a press the window system hears anew).
constexpr Millis kHeldAfterTheAlert{1000}, kLetGoSoonAfterTheAlert{150};

// The menu's button that clears the high scores (the table's title).
constexpr int kClearScoresX = 640 - 140, kClearScoresY = 122;

// Player one's ship comes in centred in the left half of the picture, 160
// across, its 32 rows from 368 down; its engine glows below it.
constexpr int kShipSpawnX = 160, kShipTop = 368, kShipBottom = 400 + 16;

// Where the ship is across the picture: the middle of the widest run of
// columns of the ship's rows where the picture differs from the game's
// background in more than a few points (a star or a shot makes a narrow
// run); -1 when no run is as wide as half a ship.
int ShipCentre(const ScreenImage& shown) {
  static const ScreenImage space = LoadPng(DefaultBundle() + "/Contents/Resources/Background.png");
  if (shown.Empty() || space.Width() != 640) return -1;
  int bestFrom = 0, bestWidth = 0, from = -1, gap = 0;
  for (int x = 0; x <= 640; ++x) {
    int differ = 0;
    for (int y = kShipTop; y < kShipBottom && x < 640; ++y)
      differ += ColourDistance(GamePixel(shown, x, y), OverBlack(space.At(x, y))) > 48;
    if (differ >= 6) {
      if (from < 0) from = x;
      gap = 0;
    } else if (from >= 0 && (++gap > 3 || x == 640)) {
      const int width = x - gap + 1 - from;
      if (width > bestWidth) bestFrom = from, bestWidth = width;
      from = -1;
    }
  }
  return bestWidth >= 16 ? bestFrom + bestWidth / 2 : -1;
}

class KeysLetGoAfterAnAlertTest : public ::testing::Test {
 protected:
  // The alerts in windows of their own, as the player sees them; a table
  // that any game enters, and player one's last name.
  void SetUp() override {
    program.SetEnv("HALVANE_DIALOGS", "rendered");
    home.WritePreferences(
        "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t</dict>");
    home.WriteScores(TableAnyGameEnters());
  }

  // The key goes down and stays down; the screen that takes input (`taker`)
  // must take it.
  void Hold(const std::string& key, const std::string& taker) {
    ASSERT_TRUE(program.WaitForReady(taker)) << program.Diagnostics();
    ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
    const int before = program.TraceCount(TakenText(key));
    desktop.KeyDown(key);
    ASSERT_TRUE(PollUntil([&] { return program.TraceCount(TakenText(key)) > before; }, {}, Program::kTimeout))
        << "the press of " << key << " held on the " << taker << " was not taken\n"
        << program.Diagnostics();
  }

  // From the menu, the question whether to clear the high scores, with a
  // scores file that nobody may write: the clearing fails, which the
  // program tells in an alert.
  void AskToClearTheScores() {
    ASSERT_EQ(chmod(home.ScoresFile().c_str(), 0444), 0);
    ASSERT_TRUE(program.ClickGame(kClearScoresX, kClearScoresY)) << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("clear scores question")) << program.Diagnostics();
  }

  // The alert's window, once it shows and holds the focus.
  void WaitForTheAlert() {
    alert = WaitForAnotherWindow(desktop, program.Window(), Program::kTimeout);
    ASSERT_NE(alert, 0u) << "no alert for the failed clearing\n" << program.Diagnostics();
    ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == alert; }, {}, Program::kTimeout))
        << "the alert did not take the focus by itself\n"
        << program.Diagnostics();
    ASSERT_TRUE(desktop.KeepAskingForFocus(alert, Program::kTimeout)) << "the alert did not get the focus\n"
                                                                      << program.Diagnostics();
  }

  // Return goes down on the alert and answers it; the alert goes and the
  // menu takes input again with Return still down.
  void AnswerTheAlertHoldingReturn() {
    desktop.KeyDown("Return");
    ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout))
        << "Return did not answer the alert\n"
        << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  }

  // Play on the menu starts a game, which player one joins with fire.
  void PlayAndJoin() {
    ASSERT_TRUE(GamePlaying(PlayFromTheMenu(program))) << "Play started no game\n" << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("game")) << program.Diagnostics();
    ASSERT_TRUE(TapFire(program, 1)) << "fire did not join\n" << program.Diagnostics();
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
  XWindow alert = 0;
};

// Left held on the menu, through the alert, and let go only once the alert
// has gone; then a game: the ship that joins stays where it came in.
TEST_F(KeysLetGoAfterAnAlertTest, LeftLetGoAfterTheAlertLeavesTheShipStill) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  Hold("Left", "main screen");
  if (HasFatalFailure()) return;
  AskToClearTheScores();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  WaitForTheAlert();
  if (HasFatalFailure()) return;
  // The press reaches the alert's window, not the program's, which the
  // desktop watches: its answer says nothing here.
  desktop.PressKey("Return");
  ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout))
      << "Return did not answer the alert\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  std::this_thread::sleep_for(kHeldAfterTheAlert);
  desktop.KeyUp("Left");

  PlayAndJoin();
  if (HasFatalFailure()) return;
  ScreenImage joined = program.WaitForContent([](const ScreenImage& s) { return ShipCentre(s) >= 0; });
  ASSERT_GE(ShipCentre(joined), 0) << "no ship joined\n" << program.Diagnostics();
  // A ship turning at full speed crosses the distance allowed here in a few
  // steps of the game.
  const std::string moved = HoldsFor(
      Millis(2000),
      [&] {
        const int centre = ShipCentre(program.GrabContent());
        if (centre < 0) return std::string("no ship shows");
        return std::abs(centre - kShipSpawnX) > 6 ? "the ship is at " + std::to_string(centre) : "";
      },
      Millis(100));
  EXPECT_EQ(moved, "") << "the ship came in at " << kShipSpawnX << " and drifted with no key held\n"
                       << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

// Return held on the question as the alert comes, then pressed on the alert
// to answer it and let go once the alert has gone; then a game that ends at
// the name panel: the first press of Return there saves the offered name.
TEST_F(KeysLetGoAfterAnAlertTest, ReturnThatAnsweredAnAlertIsTakenAtTheNextNamePanel) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  AskToClearTheScores();
  if (HasFatalFailure()) return;
  Hold("Return", "clear scores question");
  if (HasFatalFailure()) return;
  WaitForTheAlert();
  if (HasFatalFailure()) return;
  desktop.KeyUp("Return");
  AnswerTheAlertHoldingReturn();
  if (HasFatalFailure()) return;
  std::this_thread::sleep_for(kLetGoSoonAfterTheAlert);
  desktop.KeyUp("Return");
  // The next save may write the table.
  ASSERT_EQ(chmod(home.ScoresFile().c_str(), 0644), 0);

  PlayAndJoin();
  if (HasFatalFailure()) return;
  ASSERT_EQ(AbortTheGame(program), "");
  ASSERT_TRUE(program.WaitForReady("name panel 1")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  EXPECT_TRUE(PollUntil(
      [&] { return ReadWholeFile(home.ScoresFile()).find("<string>Testpilot</string>") != std::string::npos; }, {},
      Program::kTimeout))
      << "the first Return at the name panel did not save the offered name:\n"
      << ReadWholeFile(home.ScoresFile()) << "\n"
      << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

}  // namespace
