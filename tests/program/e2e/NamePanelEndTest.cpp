// A game that put its players in the high-score table ends at the name
// panels. Whatever ends the program there (a command, the window's close
// button, the window manager, a quit signal, the display going away), the
// rows are saved under the names in the fields. And a player still tapping
// fire on the panel, with a fire key that types, leaves the offered name.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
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

using namespace e2e;

namespace {

// A table whose every row holds -1: any game that ends, even with no point
// scored, puts each player who joined it in the table.
std::string TableAnyGameEnters() {
  const std::string row =
      "\t\t<dict>\r\t\t\t<key>Name</key>\r\t\t\t<string>-</string>\r\t\t\t<key>Score</key>\r\t\t\t<integer>-1</integer>"
      "\r\t\t\t<key>Level</key>\r\t\t\t<integer>0</integer>\r\t\t</dict>\r";
  std::string text = "<dict>\r\t<key>Scores</key>\r\t<array>\r";
  for (int i = 0; i < 15; ++i) text += row;
  return text + "\t</array>\r</dict>";
}

bool HoldsName(const std::string& scores, const std::string& name) {
  return scores.find("<string>" + name + "</string>") != std::string::npos;
}

class NamePanelEndTest : public ::testing::Test {
 protected:
  NamePanelEndTest() {
    home.WritePreferences(
        "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t"
        "<key>Last Player 2</key>\t<string>Pilot Two</string>\t</dict>");
    home.WriteScores(TableAnyGameEnters());
  }

  // From the start to the name panels: a game that the players join (fire,
  // and keypad 0 for player 2), ended from the pause box; then the panel in
  // front takes keys (player 2's when both joined). "" there, else what went
  // wrong.
  std::string EndAGameAtTheNamePanels(bool twoPlayers) {
    std::string step = OpenToTheMenu(program);
    if (!step.empty()) return step;
    if (!GamePlaying(PlayFromTheMenu(program))) return "no game\n" + program.Diagnostics();
    if (!program.WaitForReady("game")) return "the game takes no keys\n" + program.Diagnostics();
    std::vector<std::string> fire = {"space"};
    if (twoPlayers) fire.push_back("KP_0");
    const bool joined = program.HoldKeysInPlay(fire);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    program.LetGoKeys(fire);
    if (!joined) return "fire did not join\n" + program.Diagnostics();
    step = AbortTheGame(program);
    if (!step.empty()) return step;
    const std::string panel = twoPlayers ? "name panel 2" : "name panel 1";
    if (!program.WaitForReady(panel)) return "no " + panel + "\n" + program.Diagnostics();
    return "";
  }

  std::string Scores() const { return ReadWholeFile(home.ScoresFile()); }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

// ------------------------------------------------- the ways the program ends

struct Ending {
  const char* name;
  // Ends the program; its exit, or nothing when it did not end in time.
  std::function<std::optional<ExitStatus>(Desktop&, Program&)> end;
  // The display goes with it: the end is the one a lost display makes.
  bool displayGone = false;
};
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

std::optional<ExitStatus> Signalled(Program& program, int signal) {
  program.Signal(signal);
  return program.WaitForExit(Program::kFadeTimeout);
}

const Ending kEndings[] = {
    {"CtrlQ", [](Desktop&, Program& p) { return QuitWithCtrlQ(p); }},
    {"CloseButton",
     [](Desktop&, Program& p) -> std::optional<ExitStatus> {
       if (!p.ClickCloseButton()) return std::nullopt;
       return p.WaitForExit(Program::kFadeTimeout);
     }},
    {"WindowManagerClose",
     [](Desktop& d, Program& p) {
       d.RequestClose(p.Window());
       return p.WaitForExit(Program::kFadeTimeout);
     }},
    {"SIGTERM", [](Desktop&, Program& p) { return Signalled(p, SIGTERM); }},
    {"SIGINT", [](Desktop&, Program& p) { return Signalled(p, SIGINT); }},
    {"SIGHUP", [](Desktop&, Program& p) { return Signalled(p, SIGHUP); }},
    {"DisplayGone",
     [](Desktop& d, Program& p) {
       d.StopServer();
       return p.WaitForExit(Program::kFadeTimeout);
     },
     true},
};

class NamePanelEndingTest : public NamePanelEndTest, public ::testing::WithParamInterface<Ending> {};

// A name typed over the offered one, then the program ends: the row is in
// the file under the typed name, as OK would have saved it.
TEST_P(NamePanelEndingTest, TheRowIsSavedUnderTheTypedName) {
  const Ending& ending = GetParam();
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  for (const char* key : {"v", "e", "r", "a"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
  ASSERT_FALSE(HoldsName(Scores(), "vera"));
  const std::optional<ExitStatus> status = ending.end(desktop, program);
  if (ending.displayGone) {
    ASSERT_TRUE(status) << "the program did not end with its display\n" << program.Diagnostics();
    EXPECT_TRUE(status->exited) << Describe(*status) << "\n" << program.Stderr();
  } else {
    ASSERT_TRUE(EndedCleanly(status, program, ending.name));
  }
  EXPECT_TRUE(HoldsName(Scores(), "vera")) << "the row is not in the scores file:\n"
                                           << Scores() << "\n"
                                           << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Each, NamePanelEndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Both players in the table, the program ended before either answered: both
// rows are saved, under the names offered.
TEST_F(NamePanelEndTest, BothPendingRowsAreSaved) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  const std::string scores = Scores();
  EXPECT_TRUE(HoldsName(scores, "Testpilot")) << scores << "\n" << program.Stderr();
  EXPECT_TRUE(HoldsName(scores, "Pilot Two")) << scores << "\n" << program.Stderr();
}

// The scores file cannot be written as the program ends on a signal: the
// failure is told on standard error, and nothing is written over what is in
// the file's place.
TEST_F(NamePanelEndTest, APendingRowThatCannotBeSavedIsTold) {
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  // A folder in the file's place: nothing can be saved over it (not even by
  // an administrator, whom permissions do not stop).
  ASSERT_EQ(unlink(home.ScoresFile().c_str()), 0);
  ASSERT_EQ(mkdir(home.ScoresFile().c_str(), 0700), 0);
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  EXPECT_NE(program.Stderr().find("Failed to save the scores file."), std::string::npos) << program.Stderr();
}

// -------------------------------------------------------------- fire keys

// Player 2 still tapping fire (keypad 0, which types '0') into the settled
// panel: the offered name stays, and Return saves it as it was offered.
TEST_F(NamePanelEndTest, Keypad0TappedIntoPlayerTwosPanelLeavesTheOfferedName) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  // Tapped for four seconds from the moment the panel takes keys: past the
  // panel's first moment, in which a game key types nothing anyway.
  const std::string keypad0 = "taken KeyDown key 82 ";
  const int before = program.TraceCount(keypad0);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(4);
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(program.PressKey("KP_0")) << program.LastInputProblem() << "\n" << program.Diagnostics();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_GE(program.TraceCount(keypad0) - before, 8) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  EXPECT_TRUE(PollUntil([&] { return HoldsName(Scores(), "Pilot Two"); }, {}, Program::kTimeout))
      << "player 2's row is not saved under the offered name:\n"
      << Scores() << "\n"
      << program.Diagnostics();
  EXPECT_EQ(Scores().find("<string>0"), std::string::npos) << Scores();
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
}

}  // namespace
