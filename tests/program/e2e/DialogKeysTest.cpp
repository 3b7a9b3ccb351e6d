// Keys held when an alert comes up and let go while it is up, or after it
// has gone, are let go in the game too: the ship does not drift on a turn
// key nobody holds, Return that answered an alert is taken at its next
// press, and a Ctrl let go does not make the next plain key a command. A key
// held through the alert is still held after it, and so is a key held while
// a window of another program takes the focus a moment.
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

// Last: Xlib's macros (None, Bool) would break the headers above.
#include <X11/Xlib.h>

using namespace e2e;

namespace {

const char kWindowed[] = "<dict>\t<key>Full Screen</key>\t<false/></dict>";

// How long the player keeps a key down once the alert has gone: Left a
// second; Return only a moment, let go before the keyboard would repeat it
// (its repeats would reach the screen behind the alert).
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

// The middle of the question's Clear button, placed as the question places
// it: the panel's picture shown at 1/1.6 of its size, centred across with
// its middle 35% down; the button 30 in from the panel's right, 48 up from
// its bottom.
ScreenPoint ClearButton() {
  const std::string resources = DefaultBundle() + "/Contents/Resources/";
  const ScreenImage panel = LoadPng(resources + "ZadOR/InputScreen.png");
  const ScreenImage button = LoadPng(resources + "Graphics/Interface/Buttons/Clear.png");
  const int width = int(panel.Width() / 1.6f), height = int(panel.Height() / 1.6f);
  const int right = 320 - width / 2 + width, bottom = int(0.35 * 480 - height / 2.0) + height;
  const int buttonWidth = int(button.Width() / 1.6f), buttonHeight = int(button.Height() / 1.6f);
  return ScreenPoint{double(right - 30 - buttonWidth + buttonWidth / 2), double(bottom - 48 + buttonHeight / 2)};
}

class DialogKeysTest : public ::testing::Test {
 protected:
  // The alerts in windows of their own, as the player sees them.
  void SetUp() override {
    program.SetEnv("HALVANE_DIALOGS", "rendered");
    home.WritePreferences(kWindowed);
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

  // From the menu, the question whether to clear the high scores. A scores
  // file that nobody may write makes the clearing fail, which the program
  // tells in an alert.
  void AskToClearTheScores() {
    const std::string scores = home.ConfigHome() + "/Halvane/Halvane Scores.plist";
    ASSERT_EQ(chmod(scores.c_str(), 0444), 0);
    ASSERT_TRUE(program.ClickGame(kClearScoresX, kClearScoresY)) << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("clear scores question")) << program.Diagnostics();
  }

  // The alert's window, once it shows and holds the focus. It takes the
  // focus by itself as it shows; the window manager may pass it on again
  // while the alert is placed, so it is then asked back until it holds.
  void WaitForTheAlert() {
    alert = WaitForAnotherWindow(desktop, program.Window(), Program::kTimeout);
    ASSERT_NE(alert, 0u) << "no alert for the failed clearing\n" << program.Diagnostics();
    ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == alert; }, {}, Program::kTimeout))
        << "the alert did not take the focus by itself\n"
        << program.Diagnostics();
    ASSERT_TRUE(desktop.KeepAskingForFocus(alert, Program::kTimeout)) << "the alert did not get the focus\n"
                                                                      << program.Diagnostics();
  }

  // Return answers the alert, which goes; the menu takes input again.
  void AnswerTheAlert() {
    desktop.PressKey("Return");
    ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout))
        << "Return did not answer the alert\n"
        << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  }

  // Started to the menu, Left held there and the question answered with
  // Return: the clearing fails, and the alert is up with Left still down.
  void HoldLeftIntoTheAlert() {
    ASSERT_EQ(OpenToTheMenu(program), "");
    Hold("Left", "main screen");
    if (HasFatalFailure()) return;
    AskToClearTheScores();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
    WaitForTheAlert();
  }

  // Play on the menu starts a game, which player one joins with fire.
  void PlayAndJoin() {
    ASSERT_TRUE(GamePlaying(PlayFromTheMenu(program))) << "Play started no game\n" << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("game")) << program.Diagnostics();
    ASSERT_TRUE(TapFire(program, 1)) << "fire did not join\n" << program.Diagnostics();
  }

  // The ship that joined shows, and stays where it came in with no key held:
  // a ship turning at full speed crosses the distance allowed here in a few
  // steps of the game.
  void ExpectTheShipStill() {
    ScreenImage joined = program.WaitForContent([](const ScreenImage& s) { return ShipCentre(s) >= 0; });
    ASSERT_GE(ShipCentre(joined), 0) << "no ship joined\n" << program.Diagnostics();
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
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
  XWindow alert = 0;
};

// Left held on the menu and let go while the alert is up; then a game: the
// ship that joins stays where it came in.
TEST_F(DialogKeysTest, ALeftKeyLetGoDuringAnAlertLeavesTheShipStill) {
  HoldLeftIntoTheAlert();
  if (HasFatalFailure()) return;
  desktop.KeyUp("Left");
  AnswerTheAlert();
  if (HasFatalFailure()) return;

  PlayAndJoin();
  if (HasFatalFailure()) return;
  ExpectTheShipStill();
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

// Left held on the menu, through the alert, and let go only once the alert
// has gone: the window system counted it let go as the alert took the focus
// and drops its release, but the program follows the keyboard. The ship
// that joins stays where it came in.
TEST_F(DialogKeysTest, ALeftKeyLetGoAfterAnAlertLeavesTheShipStill) {
  HoldLeftIntoTheAlert();
  if (HasFatalFailure()) return;
  AnswerTheAlert();
  if (HasFatalFailure()) return;
  // The player's hold, not a wait for the program.
  std::this_thread::sleep_for(kHeldAfterTheAlert);
  desktop.KeyUp("Left");

  PlayAndJoin();
  if (HasFatalFailure()) return;
  ExpectTheShipStill();
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

// Return held on the question as the alert comes, then pressed on the alert
// to answer it and let go once the alert has gone; then a game that ends at
// the name panel: the first press of Return there saves the offered name.
TEST_F(DialogKeysTest, ReturnThatAnsweredAnAlertIsTakenAtTheNextNamePanel) {
  home.WritePreferences(
      "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t</dict>");
  home.WriteScores(TableAnyGameEnters());
  ASSERT_EQ(OpenToTheMenu(program), "");
  AskToClearTheScores();
  if (HasFatalFailure()) return;
  Hold("Return", "clear scores question");
  if (HasFatalFailure()) return;
  WaitForTheAlert();
  if (HasFatalFailure()) return;
  desktop.KeyUp("Return");
  desktop.KeyDown("Return");
  ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout))
      << "Return did not answer the alert\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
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

// Left held on the menu, through the alert and after it: the window system
// lets the key go for the program as the alert takes the focus, but it is
// held all the while. In a game, the ship that joins turns left.
TEST_F(DialogKeysTest, ALeftKeyHeldThroughAnAlertTurnsTheShip) {
  HoldLeftIntoTheAlert();
  if (HasFatalFailure()) return;
  AnswerTheAlert();
  if (HasFatalFailure()) return;

  PlayAndJoin();
  if (HasFatalFailure()) return;
  const auto turnedLeft = [](const ScreenImage& s) {
    const int centre = ShipCentre(s);
    return centre >= 0 && centre < kShipSpawnX - 40;
  };
  const ScreenImage turned = program.WaitForContent(turnedLeft);
  EXPECT_TRUE(turnedLeft(turned)) << "the ship came in at " << kShipSpawnX << " and is at " << ShipCentre(turned)
                                  << " with Left held\n"
                                  << program.Diagnostics();
  desktop.KeyUp("Left");
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

// Ctrl held while the question is clicked, and let go while the alert is
// up: the next plain Q is a Q, not Ctrl+Q, and Ctrl+Q still quits.
TEST_F(DialogKeysTest, ACtrlLetGoDuringAnAlertLeavesTheNextKeyPlain) {
  ASSERT_EQ(OpenToTheMenu(program), "");
  AskToClearTheScores();
  if (HasFatalFailure()) return;
  // Ctrl+Return is no answer to the question; a click on its Clear button is.
  Hold("Control_L", "clear scores question");
  if (HasFatalFailure()) return;
  const ScreenPoint clear = ClearButton();
  ASSERT_TRUE(program.ClickGame(clear.x, clear.y)) << program.Diagnostics();
  WaitForTheAlert();
  if (HasFatalFailure()) return;
  desktop.KeyUp("Control_L");
  AnswerTheAlert();
  if (HasFatalFailure()) return;

  const std::string plainQ = TakenText("q") + "char 'q' mods 0x0000";
  const int before = program.TraceCount(plainQ);
  ASSERT_TRUE(program.PressKey("q")) << program.Diagnostics();
  EXPECT_EQ(program.TraceCount(plainQ), before + 1) << "Q was taken with Ctrl held\n" << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

// Left held in a game while a window of another program takes the focus
// for a moment (too short to count as a switch away: the game plays on) and
// gives it back: the window system lets Left go for the program as the
// focus goes and gives back no press of it as the focus comes back, but
// Left is held all the while, and the ship goes on moving left. Key repeat
// is off, as some players have it, so that only the keyboard's state as the
// focus comes back can tell the program Left is held.
TEST_F(DialogKeysTest, ALeftKeyHeldWhileAnotherWindowHasTheFocusAMomentKeepsTheShipMoving) {
  Display* x = XOpenDisplay(desktop.DisplayName().c_str());
  ASSERT_NE(x, nullptr);
  XAutoRepeatOff(x);
  XSync(x, False);
  ASSERT_EQ(OpenToTheMenu(program), "");
  PlayAndJoin();
  if (HasFatalFailure()) return;
  const XWindow other = desktop.OpenOtherWindow(ScreenRect{1000, 10, 200, 150});
  ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(other); }, {}, Program::kTimeout)) << "no other window";
  // It took the focus as it opened: back at once, before the game counts
  // it a switch away. Then out of the game window's way, wherever the
  // window manager put it.
  desktop.Activate(program.Window());
  ASSERT_TRUE(desktop.KeepAskingForFocus(program.Window(), Program::kTimeout)) << program.Diagnostics();
  XMoveWindow(x, other, 1000, 10);
  XCloseDisplay(x);
  const ScreenRect game = program.Content();
  ASSERT_TRUE(PollUntil(
      [&] {
        const ScreenRect r = desktop.ContentRect(other);
        return r.x >= game.x + game.width || r.y + r.height <= game.y;
      },
      {}, Program::kTimeout))
      << "the other window lies over the game's";
  // Right first, so that the ship has room to go left.
  ASSERT_TRUE(program.HoldKeysInPlay({"Right"})) << program.Diagnostics();
  const auto farRight = [](const ScreenImage& s) { return ShipCentre(s) > 440; };
  ASSERT_TRUE(farRight(program.WaitForContent(farRight))) << "Right did not move the ship\n" << program.Diagnostics();
  program.LetGoKeys({"Right"});
  const int suspends = program.TraceCount(": Suspend");
  ASSERT_TRUE(program.HoldKeysInPlay({"Left"})) << program.Diagnostics();

  desktop.Activate(other);
  ASSERT_TRUE(desktop.KeepAskingForFocus(other, Program::kTimeout)) << "the other window did not get the focus\n"
                                                                    << program.Diagnostics();
  // The player's glance at the other window.
  std::this_thread::sleep_for(Millis(120));
  desktop.Activate(program.Window());
  ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  const int back = ShipCentre(program.WaitForContent([](const ScreenImage& s) { return ShipCentre(s) >= 0; }));
  ASSERT_GT(back, 300) << "the ship went left before the focus came back\n" << program.Diagnostics();
  const auto movedOn = [&](const ScreenImage& s) {
    const int centre = ShipCentre(s);
    return centre >= 0 && centre < back - 150;
  };
  const ScreenImage later = program.WaitForContent(movedOn);
  EXPECT_TRUE(movedOn(later)) << "the ship was at " << back << " as the focus came back and is at " << ShipCentre(later)
                              << " with Left held\n"
                              << program.Diagnostics();
  EXPECT_EQ(program.TraceCount(": Suspend"), suspends) << "the moment away counted as a switch away\n"
                                                       << program.Diagnostics();
  program.LetGoKeys({"Left"});
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

}  // namespace
