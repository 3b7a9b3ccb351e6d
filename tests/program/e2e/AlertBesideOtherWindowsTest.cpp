// An alert of the program's own among the other windows of the desktop:
// what passes over it and over the game window behind it leaves both
// showing their pictures; it is a dialog of the game window, placed where
// its positioning puts it; a player who goes to another window while the
// alert is up and stays there finds the program gone to the background
// afterwards, as without the alert, while one who comes back to answer it
// finds the game in front; and a second start brings the alert forward.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <functional>
#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Instances.h"
#include "support/e2e/OtherWindows.h"
#include "support/e2e/Program.h"
#include "support/e2e/Transient.h"
#include "support/e2e/WindowState.h"

using namespace e2e;

namespace {

const char kWindowed[] = "<dict>\t<key>Full Screen</key>\t<false/></dict>";

// The menu's button that clears the high scores: the table's title, its
// centre 140 pixels in from the right and 122 down.
constexpr int kClearScoresX = 640 - 140, kClearScoresY = 122;

// A colour nothing of the program's shows.
constexpr Rgba kCover{255, 0, 255};

bool NearBlack(const Rgba& c) { return c.r + c.g + c.b < 24; }

// An alert's light grey background covers most of it, and something is
// drawn on it.
bool ShowsAnAlert(const ScreenImage& shown) {
  if (shown.Empty() || shown.OneColour()) return false;
  int grey = 0;
  for (int y = 0; y < shown.Height(); ++y)
    for (int x = 0; x < shown.Width(); ++x) grey += ColourDistance(shown.At(x, y), Rgba{235, 235, 235}) <= 4;
  return grey * 2 >= shown.Width() * shown.Height();
}

// Rows of the game window, above and below the alert and as wide as it,
// that are black across where the picture before the alert was not.
int BlackBands(const ScreenImage& now, const ScreenImage& before, const ScreenRect& alert) {
  if (now.Width() != before.Width() || now.Height() != before.Height()) return -1;
  int bands = 0;
  const int left = std::max(alert.x, 0), right = std::min(alert.x + alert.width, now.Width());
  for (int y = 0; y < now.Height() && right > left; ++y) {
    if (y >= alert.y && y < alert.y + alert.height) continue;
    int black = 0;
    for (int x = left; x < right; ++x)
      if (NearBlack(now.At(x, y)) && !NearBlack(before.At(x, y))) ++black;
    if (black * 10 >= (right - left) * 9) ++bands;
  }
  return bands;
}

class AlertBesideOtherWindowsTest : public ::testing::Test {
 protected:
  // The alerts as the player sees them, in windows of their own.
  void SetUp() override { program.SetEnv("HALVANE_DIALOGS", "rendered"); }

  // From the menu: a scores file that nobody may write is kept as it is, so
  // clearing the table fails, which the program tells in an alert (the one
  // alert: the table is read back from the file). The alert's window once
  // it shows; the game's picture just before.
  void RaiseTheScoresAlert(ScreenImage* before) {
    const std::string scores = home.ConfigHome() + "/Halvane/Halvane Scores.plist";
    ASSERT_EQ(chmod(scores.c_str(), 0444), 0);
    ASSERT_TRUE(program.ClickGame(kClearScoresX, kClearScoresY)) << program.Diagnostics();
    ASSERT_TRUE(program.WaitForReady("clear scores question")) << program.Diagnostics();
    if (before) *before = program.GrabContent();
    ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
    alert = WaitForAnotherWindow(desktop, program.Window(), Program::kTimeout);
    ASSERT_NE(alert, 0u) << "no alert for the failed clearing\n" << program.Diagnostics();
  }

  // The alert's picture once it is drawn (mostly its light grey, with more
  // than that) and two looks in a row agree.
  ScreenImage SteadyAlert() {
    ScreenImage last;
    ScreenImage steady;
    PollUntil(
        [&] {
          ScreenImage now = desktop.GrabShownContent(alert);
          const bool same = ShowsAnAlert(now) && now.Width() == last.Width() && now.Height() == last.Height() &&
                            ChangedPixels(now, last, {0, 0, now.Width(), now.Height()}, {}) == 0;
          last = now;
          if (same) steady = now;
          return same;
        },
        {}, Program::kTimeout);
    return steady;
  }

  // Another program's window opens at `place` and the player gives it the
  // focus.
  void GoToAnotherWindow(const ScreenRect& place, XWindow* other) {
    *other = desktop.OpenOtherWindow(place);
    ASSERT_TRUE(PollUntil([&] { return desktop.IsShown(*other); }, {}, Program::kTimeout));
    desktop.Activate(*other);
    ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == *other; }, {}, Program::kTimeout))
        << "the other window did not get the focus\n"
        << program.Diagnostics();
  }

  // The scores alert raised from the menu, at rest.
  void RaiseASteadyAlert() {
    RaiseTheScoresAlert(nullptr);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(SteadyAlert().Empty()) << "the alert did not come to rest\n" << program.Diagnostics();
  }

  // With the alert at rest, the player goes to another program's window
  // opening at `place`; that window, or 0 after a failure.
  XWindow RaiseTheAlertThenGoTo(const ScreenRect& place) {
    RaiseASteadyAlert();
    if (HasFatalFailure()) return 0;
    XWindow other = 0;
    GoToAnotherWindow(place, &other);
    return other;
  }

  // Where the program's dialogs go: which way the focus goes once it is answered.
  enum class Afterwards { GameInFront, ProgramAway };
  void GoAwayThenAnswer(const std::function<void(XWindow other)>& answer, Afterwards afterwards);

  void EndWithSigterm() {
    program.Signal(SIGTERM);
    auto status = program.WaitForExit();
    ASSERT_TRUE(status) << "SIGTERM did not end the program\n" << program.Diagnostics();
    EXPECT_TRUE(status->Clean()) << Describe(*status) << "\n" << program.Diagnostics();
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
  XWindow alert = 0;
};

// A window passes over the left half of the alert and the game window
// around it, then goes: the alert shows its message again as it did, and the
// game window its picture, with no black where the window was nor where the
// alert first appeared.
TEST_F(AlertBesideOtherWindowsTest, WhatAWindowPassingOverCoveredIsDrawnAgain) {
  home.WritePreferences(kWindowed);
  ASSERT_EQ(OpenToTheMenu(program), "");
  ScreenImage question;
  RaiseTheScoresAlert(&question);
  if (HasFatalFailure()) return;
  const ScreenImage alertBefore = SteadyAlert();
  ASSERT_FALSE(alertBefore.Empty()) << "the alert did not come to rest\n" << program.Diagnostics();

  const ScreenRect content = program.Content();
  const ScreenRect alertOnScreen = desktop.ContentRect(alert);
  const ScreenRect alertInGame = Within(alertOnScreen, content);
  ScreenImage game;
  const bool noBand = PollUntil([&] {
    game = program.GrabContent();
    return BlackBands(game, question, alertInGame) == 0;
  });
  EXPECT_TRUE(noBand) << BlackBands(game, question, alertInGame)
                      << " black rows across the game window by the alert at " << Describe(alertInGame) << "\n"
                      << program.Diagnostics();

  const ScreenRect cover{alertOnScreen.x - 40, alertOnScreen.y - 40, alertOnScreen.width / 2 + 40,
                         alertOnScreen.height + 80};
  {
    CoveringWindow passing(desktop, cover, kCover);
    ASSERT_TRUE(passing.WaitUntilShown()) << "the covering window did not show";
  }

  ScreenImage alertAfter;
  const bool alertBack = PollUntil([&] {
    alertAfter = desktop.GrabShownContent(alert);
    return ChangedPixels(alertAfter, alertBefore, {0, 0, alertBefore.Width(), alertBefore.Height()}, {}) == 0;
  });
  EXPECT_TRUE(alertBack) << ChangedPixels(alertAfter, alertBefore, {0, 0, alertBefore.Width(), alertBefore.Height()},
                                          {})
                         << " pixels of the alert differ from its picture before the window passed\n"
                         << program.Diagnostics();

  ScreenImage gameAfter;
  const ScreenRect coverInGame = Within(cover, content);
  const bool gameBack = PollUntil([&] {
    gameAfter = program.GrabContent();
    return ChangedPixels(gameAfter, game, coverInGame, alertInGame) == 0;
  });
  EXPECT_TRUE(gameBack) << ChangedPixels(gameAfter, game, coverInGame, alertInGame)
                        << " pixels of the game window where the window passed differ from its picture before\n"
                        << program.Diagnostics();
  if (!alertBack || !gameBack || !noBand) {
    const std::string folder = ::testing::TempDir();
    question.SavePng(folder + "/alert-question.png");
    game.SavePng(folder + "/alert-game.png");
    gameAfter.SavePng(folder + "/alert-game-after.png");
    alertBefore.SavePng(folder + "/alert-before.png");
    alertAfter.SavePng(folder + "/alert-after.png");
  }
  EndWithSigterm();
}

// In full screen, with the alert up, the player goes to another window;
// `answer` answers the alert. Then either the game is in front again, full
// screen and focused, or the program has left full screen and the other
// window holds the focus, as when the player switches away with no alert.
void AlertBesideOtherWindowsTest::GoAwayThenAnswer(const std::function<void(XWindow other)>& answer,
                                                   Afterwards afterwards) {
  program.Start();
  ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  const ScreenImage title = program.SkipLogo([](const ScreenImage& s) { return TitleDiffers(s) == 0; });
  ASSERT_EQ(TitleDiffers(title), 0) << "no title\n" << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("title")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(desktop.IsFullScreen(program.Window())) << program.Diagnostics();
  const XWindow other = RaiseTheAlertThenGoTo(ScreenRect{10, 10, 200, 150});
  if (HasFatalFailure()) return;
  answer(other);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout)) << "the alert stayed\n"
                                                                                         << program.Diagnostics();

  if (afterwards == Afterwards::GameInFront) {
    auto inFront = [&] {
      if (desktop.FocusedWindow() != program.Window())
        return "the focus is with " + std::to_string(desktop.FocusedWindow()) + ", not the game window";
      if (!desktop.IsFullScreen(program.Window())) return std::string("the game left full screen");
      return std::string();
    };
    ASSERT_TRUE(PollUntil([&] { return inFront().empty(); }, {}, Program::kTimeout)) << inFront() << "\n"
                                                                                     << program.Diagnostics();
    // And it stays so: the program does not take itself for away.
    EXPECT_EQ(HoldsFor(Millis(1500), inFront), "") << program.Diagnostics();
  } else {
    EXPECT_TRUE(PollUntil([&] { return !desktop.IsFullScreen(program.Window()); }, {}, Program::kTimeout))
        << "still full screen behind the window the player went to\n"
        << program.Diagnostics();
    EXPECT_EQ(desktop.FocusedWindow(), other) << program.Diagnostics();
  }
  EndWithSigterm();
}

// The player comes back to the alert by clicking it and answers it with
// Return: the window manager would give the focus to the window the player
// was at before, but the game window takes it, and the game stays full
// screen.
TEST_F(AlertBesideOtherWindowsTest, AnAlertAnsweredAtItsWindowGivesTheGameTheFocusBack) {
  GoAwayThenAnswer(
      [&](XWindow) {
        // A click on the alert's blank bottom left corner: nothing of the
        // alert is there.
        const ScreenRect a = desktop.ContentRect(alert);
        desktop.Click(a.x + 6, a.y + a.height - 6);
        ASSERT_TRUE(PollUntil([&] { return desktop.FocusedWindow() == alert; }, {}, Program::kTimeout))
            << "the click did not give the alert the focus\n"
            << program.Diagnostics();
        desktop.PressKey("Return");
      },
      Afterwards::GameInFront);
}

// The player closes the alert from the window manager (the task bar's
// menu, say) without leaving the other window.
TEST_F(AlertBesideOtherWindowsTest, AnAlertClosedFromAnotherWindowLeavesTheProgramAway) {
  GoAwayThenAnswer(
      [&](XWindow other) {
        desktop.RequestClose(alert);
        ASSERT_EQ(desktop.FocusedWindow(), other);
      },
      Afterwards::ProgramAway);
}

// Over the 640 x 480 game window, an alert is a dialog of it for the window
// manager (transient for it), and its content lies where the positioning
// puts it: centred across the game window's content, and a third of the way
// from the middle up to the top.
TEST_F(AlertBesideOtherWindowsTest, AnAlertIsADialogOfTheGameWindowPlacedByItsContent) {
  home.WritePreferences(kWindowed);
  ASSERT_EQ(OpenToTheMenu(program), "");
  RaiseASteadyAlert();
  if (HasFatalFailure()) return;

  EXPECT_EQ(TransientFor(desktop, alert), program.Window()) << "the alert is not transient for the game window";

  const ScreenRect game = program.Content();
  ScreenRect shown;
  auto expected = [&] {
    const int top = (game.height - shown.height) / 2;
    return ScreenRect{game.x + game.width / 2 - shown.width / 2, game.y + top - top / 3, shown.width, shown.height};
  };
  EXPECT_TRUE(PollUntil([&] {
    shown = desktop.ContentRect(alert);
    return shown == expected();
  })) << "the alert's content is at "
      << Describe(shown) << ", its place " << Describe(expected()) << " over the game window at " << Describe(game)
      << "\n"
      << program.Diagnostics();
  EndWithSigterm();
}

// A second start of the program while the alert is up and another window
// holds the focus: the second start ends, and the alert comes forward and
// takes the focus, the game window staying under it.
TEST_F(AlertBesideOtherWindowsTest, ASecondStartBringsTheAlertForward) {
  home.WritePreferences(kWindowed);
  ASSERT_EQ(OpenToTheMenu(program), "");
  RaiseTheAlertThenGoTo(ScreenRect{20, 20, 900, 700});
  if (HasFatalFailure()) return;

  ASSERT_EQ(SecondStartHandsOver(desktop, home), "");
  EXPECT_TRUE(PollUntil([&] { return ActiveWindow(desktop) == alert && desktop.FocusedWindow() == alert; }, {},
                        Program::kTimeout))
      << "the alert is not the active window (active: " << ActiveWindow(desktop) << ", the alert's " << alert << ")\n"
      << program.Diagnostics();
  EXPECT_TRUE(LiesAbove(desktop, alert, program.Window())) << "the alert is under the game window";
  EndWithSigterm();
}

}  // namespace
