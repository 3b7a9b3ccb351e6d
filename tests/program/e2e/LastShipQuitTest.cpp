// A game's last ship is lost in play, and the program is ended in the
// countdown before the game's end (2.5 s of the explosion): nothing asks
// about a game in progress, and the player's row is in the scores file,
// once, under the name the panel would have offered.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"
#include "support/e2e/Signals.h"

using namespace e2e;

namespace {

// The trace's word for the game decided: its last ship lost.
const char kDecided[] = "game decided";

// The game's field as a player sees it: where the ship is, when it sits
// at the bottom (what shows there, over the background), and the nearest
// thing above it (an enemy, a meteor) to fly into; -1 for none.
struct Field {
  int shipX = -1;
  int targetX = -1;
};

// Cells of 16 x 16 game pixels where the picture shows something over the
// background: more than a few points of a 2-pixel grid differ (a star is
// one or two pixels, and lights at most one point).
Field Look(const ScreenImage& shown) {
  static const ScreenImage background = LoadPng(DefaultBundle() + "/Contents/Resources/Background.png");
  Field field;
  if (shown.Empty() || background.Width() != 640) return field;
  constexpr int kCell = 16, kFieldBottom = 448;
  auto busy = [&](int cx, int cy) {
    int differ = 0;
    for (int y = cy * kCell; y < (cy + 1) * kCell; y += 2)
      for (int x = cx * kCell; x < (cx + 1) * kCell; x += 2)
        if (ColourDistance(GamePixel(shown, x, y), OverBlack(background.At(x, y))) > 48) ++differ;
    return differ >= 6;
  };
  // The ship at the bottom: the two rows of cells above the status bars.
  int sum = 0, count = 0;
  for (int cy = kFieldBottom / kCell - 2; cy < kFieldBottom / kCell; ++cy)
    for (int cx = 0; cx < 640 / kCell; ++cx)
      if (busy(cx, cy)) sum += cx * kCell + kCell / 2, ++count;
  if (count == 0) return field;
  field.shipX = sum / count;
  int best = 1 << 30;
  for (int cy = 2; cy < kFieldBottom / kCell - 4; ++cy)
    for (int cx = 0; cx < 640 / kCell; ++cx) {
      if (!busy(cx, cy)) continue;
      const int x = cx * kCell + kCell / 2, y = cy * kCell + kCell / 2;
      const int distance = std::abs(x - field.shipX) + (kFieldBottom - y);
      if (distance < best) best = distance, field.targetX = x;
    }
  return field;
}

struct Ending {
  const char* name;
  // Ends the program as soon as the game is decided; its exit, or nothing
  // when the request was not taken or the program did not end in time.
  std::function<std::optional<ExitStatus>(Desktop&, Program&)> end;
  // The trace's words for the request taken (the time it came); "" for a
  // signal or the display gone, which come at once.
  const char* taken;
  // The display goes with it: the end is the one a lost display makes.
  bool displayGone = false;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

const Ending kEndings[] = {
    {"CtrlQ", [](Desktop&, Program& p) { return PressKeyThenWaitForExit(p, "q", {"Control_L"}); },
     "taken KeyDown key 12 "},
    {"CloseButton",
     [](Desktop&, Program& p) -> std::optional<ExitStatus> {
       if (!p.ClickCloseButton()) return std::nullopt;
       return p.WaitForExit(Program::kFadeTimeout);
     },
     "taken CloseBox"},
    {"WindowManagerClose",
     [](Desktop& d, Program& p) -> std::optional<ExitStatus> {
       d.RequestClose(p.Window());
       return p.WaitForExit(Program::kFadeTimeout);
     },
     "taken CloseBox"},
    {"SIGTERM", [](Desktop&, Program& p) { return SignalAndWaitForEnd(p, SIGTERM, Program::kFadeTimeout).status; }, ""},
    {"DisplayGone",
     [](Desktop& d, Program& p) {
       d.StopServer();
       return p.WaitForExit(Program::kFadeTimeout);
     },
     "", true},
};

class LastShipQuitTest : public ::testing::TestWithParam<Ending> {
 protected:
  LastShipQuitTest() {
    home.WritePreferences(
        "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t</dict>");
    home.WriteScores(TableAnyGameEnters());
  }

  // From the start to a game that player 1 joined (fire), then flies the
  // ship into the enemies until it is lost: "" once the trace says the game
  // is decided, else what went wrong.
  std::string LoseTheOnlyShip() {
    const std::string step = OpenToTheMenu(program);
    if (!step.empty()) return step;
    if (!GamePlaying(PlayFromTheMenu(program))) return "no game\n" + program.Diagnostics();
    if (!program.WaitForReady("game")) return "the game takes no keys\n" + program.Diagnostics();
    if (!program.HoldKeysInPlay({"space"})) return "fire did not join\n" + program.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    program.LetGoKeys({"space"});
    // As a player set on losing flies: down to the bottom, where the ship is
    // what shows there, under the nearest enemy, then up into it, and again.
    bool charging = false;
    int charge = 0;
    for (auto until = Clock::now() + std::chrono::minutes(4);
         Clock::now() < until && program.TraceCount(kDecided) == 0;) {
      if (program.InputTaker() != "game") {
        // A wave's end darkens the game and brings it back.
        if (!PollUntil([&] { return program.InputTaker() == "game" || program.TraceCount(kDecided) != 0; }, {},
                       Program::kFadeTimeout))
          return "the game takes no keys\n" + program.Diagnostics();
        continue;
      }
      const Field field = Look(program.GrabContent());
      std::vector<std::string> keys;
      if (field.shipX >= 0 && field.targetX >= 0) {
        if (field.targetX < field.shipX - 8) keys.push_back("Left");
        if (field.targetX > field.shipX + 8) keys.push_back("Right");
      }
      if (!charging && field.shipX >= 0 && field.targetX >= 0 && std::abs(field.targetX - field.shipX) < 16) {
        charging = true;
        charge = 0;
      }
      keys.push_back(charging ? "Up" : "Down");
      if (charging && ++charge >= 6) charging = false;
      if (!program.HoldKeysInPlay(keys)) return "a key in play was lost\n" + program.Diagnostics();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      program.LetGoKeys(keys);
    }
    if (program.TraceCount(kDecided) == 0) return "the ship was never lost\n" + program.Diagnostics();
    return "";
  }

  std::string Scores() const { return ReadWholeFile(home.ScoresFile()); }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

// The program ends within the countdown; no question, the row saved once.
TEST_P(LastShipQuitTest, TheScoreIsKept) {
  const Ending& ending = GetParam();
  ASSERT_EQ(LoseTheOnlyShip(), "");
  const std::optional<ExitStatus> status = ending.end(desktop, program);
  if (ending.displayGone) {
    ASSERT_TRUE(status) << "the program did not end with its display\n" << program.Diagnostics();
    EXPECT_TRUE(status->exited) << Describe(*status) << "\n" << program.Stderr();
  } else {
    ASSERT_TRUE(EndedCleanly(status, program, ending.name));
  }
  // The request came in the countdown: the game was decided and not yet
  // over, which makes the game stop taking keys ("busy").
  const double decided = program.TraceTime(kDecided);
  const double over = program.TraceTime("busy", decided);
  if (*ending.taken) {
    const double taken = program.TraceTime(ending.taken, decided);
    ASSERT_GE(taken, 0) << program.Trace();
    ASSERT_TRUE(over < 0 || taken < over)
        << "the request came after the countdown, " << taken - decided << " ms after the loss\n"
        << program.Trace();
  } else {
    ASSERT_LT(over, 0) << "the signal came after the countdown\n" << program.Trace();
  }
  EXPECT_EQ(program.TraceCount("ready quit question"), 0) << program.Trace();
  const std::string scores = Scores();
  EXPECT_EQ(Occurrences(scores, "<string>Testpilot</string>"), 1) << scores << "\n" << program.Stderr();
  EXPECT_EQ(Occurrences(scores, "<key>Score</key>"), 15) << scores;
}

INSTANTIATE_TEST_SUITE_P(Each, LastShipQuitTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
