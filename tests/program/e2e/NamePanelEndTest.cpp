// A game that put its players in the high-score table ends at the name
// panels. Whatever ends the program there, or in the fade between the game
// and the panels (a command, the window's close button, the window manager,
// a quit signal, the display going away, another program destroying the
// game window, an X error of the program's own), the rows are saved, each once,
// under the names in the fields or those the panels offer. A row whose save
// failed is saved by the next. And a player still tapping fire on the
// panel, with a fire key that types, leaves the offered name, while a name
// typed is saved as typed, with the letters the players fly with too; a
// field left empty with no name to offer is saved under the player's
// number, and a key held since before a wave's start types nothing until it
// is let go. The save keeps to the user's files: a scores
// file linked to a named pipe stays so, and the save's lock file beside the
// scores file is the user's alone.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// The trace's words for the program taking the release of the key (a key
// that types a character), or a repeat of it, as TakenText's for its press.
std::string ReleaseTakenText(const std::string& key) {
  return "taken KeyUp " + TakenText(key).substr(std::strlen("taken KeyDown "));
}
std::string RepeatTakenText(const std::string& key) {
  return "taken KeyRepeat " + TakenText(key).substr(std::strlen("taken KeyDown "));
}

// The rows that hold the name.
int NameCount(const std::string& scores, const std::string& name) {
  return Occurrences(scores, "<string>" + name + "</string>");
}
bool HoldsName(const std::string& scores, const std::string& name) { return NameCount(scores, name) > 0; }
// The rows of the table.
int RowCount(const std::string& scores) { return Occurrences(scores, "<key>Score</key>"); }

// The table holds each name once, and its 15 rows.
::testing::AssertionResult SavedOnce(const std::string& scores, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    if (NameCount(scores, name) != 1)
      return ::testing::AssertionFailure() << name << " is in " << NameCount(scores, name) << " rows:\n" << scores;
  if (RowCount(scores) != 15) return ::testing::AssertionFailure() << RowCount(scores) << " rows:\n" << scores;
  return ::testing::AssertionSuccess();
}

// A quit signal ends the program within a second, its rows saved: the
// program is waited for longer, so that a slow end is told as such.
std::optional<ExitStatus> Signalled(Program& program, int signal) {
  const SignalledEnd end = SignalAndWaitForEnd(program, signal, Program::kFadeTimeout);
  EXPECT_LE(end.took.count(), 1000) << "ms from the signal to the program's end";
  return end.status;
}

class NamePanelEndTest : public ::testing::Test {
 protected:
  NamePanelEndTest() {
    home.WritePreferences(
        "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t"
        "<key>Last Player 2</key>\t<string>Pilot Two</string>\t</dict>");
    home.WriteScores(TableAnyGameEnters());
  }

  // From the start to the end of a game: a game that the players join (fire,
  // `fire1` for player 1 and keypad 0 for player 2), ended from the pause
  // box; "" once Abort is taken (the game fades out), else what went wrong.
  // A key given as `tappedInPlay` is tapped once in play after the players
  // joined, its press and release taken, just before the game is ended:
  // nothing reads its tap, and nothing forgets it, before the panels open.
  std::string AbortAGame(bool twoPlayers, const std::string& fire1 = "space", const std::string& tappedInPlay = "") {
    std::string step = OpenToTheMenu(program);
    if (!step.empty()) return step;
    if (!GamePlaying(PlayFromTheMenu(program))) return "no game\n" + program.Diagnostics();
    if (!program.WaitForReady("game")) return "the game takes no keys\n" + program.Diagnostics();
    std::vector<std::string> fire = {fire1};
    if (twoPlayers) fire.push_back("KP_0");
    const bool joined = program.HoldKeysInPlay(fire);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    program.LetGoKeys(fire);
    if (!joined) return "fire did not join\n" + program.Diagnostics();
    if (!tappedInPlay.empty()) {
      if (!program.WaitForReady("game")) return "the game takes no keys\n" + program.Diagnostics();
      const std::string released = ReleaseTakenText(tappedInPlay);
      const int releasedBefore = program.TraceCount(released);
      if (!program.PressKey(tappedInPlay)) return tappedInPlay + " in play was not taken\n" + program.Diagnostics();
      if (!PollUntil([&] { return program.TraceCount(released) > releasedBefore; }, {}, Program::kTimeout))
        return "the release of " + tappedInPlay + " in play was not taken\n" + program.Diagnostics();
      if (program.InputTaker() != "game") return "the game ended before the tap\n" + program.Diagnostics();
    }
    return AbortTheGame(program);
  }

  // Then the panel in front takes keys (player 2's when both joined). ""
  // there, else what went wrong.
  std::string EndAGameAtTheNamePanels(bool twoPlayers, const std::string& fire1 = "space",
                                      const std::string& tappedInPlay = "") {
    const std::string step = AbortAGame(twoPlayers, fire1, tappedInPlay);
    if (!step.empty()) return step;
    const std::string panel = twoPlayers ? "name panel 2" : "name panel 1";
    if (!program.WaitForReady(panel)) return "no " + panel + "\n" + program.Diagnostics();
    return "";
  }

  std::string Scores() const { return ReadWholeFile(home.ScoresFile()); }

  // Waits until the panel has been up a moment (its first moment over, as
  // the input trace tells).
  ::testing::AssertionResult WaitUntilSettled(const std::string& panel) {
    if (PollUntil([&] { return program.TraceCount(panel + " settled") > 0; }, {}, Program::kFadeTimeout))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the first moment of " << panel << " did not end\n"
                                         << program.Diagnostics();
  }

  // Types the text into player 2's panel the moment it takes keys, and
  // requires the first press of `key` after it took keys taken in its first
  // moment.
  ::testing::AssertionResult TypedInTheFirstMoment(const std::string& text, const std::string& key) {
    const double ready = program.TraceTime("ready name panel 2");
    if (::testing::AssertionResult typed = Type(text); !typed) return typed;
    const double taken = program.TraceTime(TakenText(key), ready), settled = program.TraceTime("name panel 2 settled");
    if (taken <= 0) return ::testing::AssertionFailure() << key << " not taken\n" << program.Trace();
    if (settled >= 0 && taken >= settled)
      return ::testing::AssertionFailure()
             << "the first moment ended " << settled - ready << " ms after the panel took keys, before " << key
             << " was taken (" << taken - ready << " ms)\n"
             << program.Trace();
    return ::testing::AssertionSuccess();
  }

  // Return answers the panel in front, whose row is then saved under `name`;
  // SIGTERM ends the program, and the table holds each of `names` once.
  void ReturnSaves(const std::string& name, const std::vector<std::string>& names) {
    ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
    EXPECT_TRUE(PollUntil([&] { return HoldsName(Scores(), name); }, {}, Program::kTimeout))
        << "the row is not saved under " << name << ":\n"
        << Scores() << "\n"
        << program.Diagnostics();
    ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
    EXPECT_TRUE(SavedOnce(Scores(), names)) << program.Stderr();
  }

  // At both panels: player 2's answered with Return and "wade" typed straight
  // after it, so fast that the program reads the Return and the "w" in one
  // go (it is stopped while they are typed). The "w" is player 1's, whose
  // name is typed on and saved with Return: "wade", and player 2's the name
  // offered.
  void WadeTypedStraightAfterTheReturnThatAnswersPlayerTwo() {
    // Counted from here: a "w" may have been taken in play.
    const int takenBefore = program.TraceCount(TakenText("w")), flushedBefore = program.TraceCount("flushed KeyDown");
    ASSERT_EQ(kill(program.Pid(), SIGSTOP), 0);
    for (const char* key : {"Return", "w"}) {
      desktop.KeyDown(key);
      desktop.KeyUp(key);
    }
    ASSERT_EQ(kill(program.Pid(), SIGCONT), 0);
    ASSERT_TRUE(PollUntil(
        [&] {
          return program.TraceCount(TakenText("w")) > takenBefore ||
                 program.TraceCount("flushed KeyDown") > flushedBefore;
        },
        {}, Program::kTimeout))
        << program.Diagnostics();
    ASSERT_EQ(program.TraceCount("flushed KeyDown"), flushedBefore) << program.Trace();
    ASSERT_TRUE(HoldsName(Scores(), "Pilot Two")) << Scores() << "\n" << program.Trace();
    for (const char* key : {"a", "d", "e"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
    ReturnSaves("wade", {"wade", "Pilot Two"});
  }

  // Player 2 flies on W A S D: left, right, up and down are A, D, W, S.
  void PlayerTwoOnWASD() {
    home.WritePreferences(
        "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t"
        "<key>Last Player 2</key>\t<string>Pilot Two</string>\t<key>Custom Keys</key>\t<dict>\t"
        "<key>Player 1</key>\t<dict>\t<key>Key 0</key>\t<integer>0</integer>\t<key>Key 1</key>\t"
        "<integer>2</integer>\t<key>Key 2</key>\t<integer>13</integer>\t<key>Key 3</key>\t<integer>1</integer>\t"
        "</dict>\t</dict>\t</dict>");
  }

  // Types the text (letters and blanks, capitals with Shift), each press
  // required taken.
  ::testing::AssertionResult Type(const std::string& text) {
    for (const char c : text) {
      const std::string key = c == ' ' ? "space" : std::string(1, char(std::tolower(c)));
      if (!(std::isupper(c) ? program.PressKey(key, {"Shift_L"}) : program.PressKey(key)))
        return ::testing::AssertionFailure() << "typing \"" << text << "\"\n" << program.Diagnostics();
    }
    return ::testing::AssertionSuccess();
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

// ------------------------------------------------- the ways the program ends

struct Ending {
  const char* name;
  // Ends the program; its exit, or nothing when it did not end in time.
  std::function<std::optional<ExitStatus>(Desktop&, Program&)> end;
  // The display goes with it, or what it showed the player: the end is the
  // one a lost display makes (status 1), saying so on standard error.
  bool displayGone = false;
  const char* said = nullptr;
  // Before the program starts.
  std::function<void(Desktop&, Program&)> prepare = nullptr;
};

// The file whose making sets off the X error of the program's own.
std::string XFaultFile(const Desktop& d) { return d.Folder() / "x-fault-now"; }
void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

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
     true, "the display went away"},
    {"GameWindowDestroyed",
     [](Desktop& d, Program& p) {
       d.DestroyWindow(p.Window());
       return p.WaitForExit(Program::kFadeTimeout);
     },
     true, "the game window was destroyed by another program"},
    // A request of the program's own that the X server refuses (made by a
    // library preloaded for the test): Xlib's own handling would end the
    // program there and then, unsaved.
    {"OwnXError",
     [](Desktop& d, Program& p) {
       std::ofstream(XFaultFile(d)).flush();
       return p.WaitForExit(Program::kFadeTimeout);
     },
     true, "X error BadPixmap",
     [](Desktop& d, Program& p) {
       p.SetEnv("LD_PRELOAD", HALVANE_X_FAULT_LIBRARY);
       p.SetEnv("HALVANE_X_FAULT_WHEN", XFaultFile(d));
     }},
};

// Each test below ends the program in one of the ways.
class EndingTest : public NamePanelEndTest, public ::testing::WithParamInterface<Ending> {
 protected:
  // Ends the program the test's way and checks how it ended: cleanly, or,
  // where its display went with it, by an exit rather than a signal.
  void SetUp() override {
    if (GetParam().prepare) GetParam().prepare(desktop, program);
  }

  void EndTheProgram() {
    const Ending& ending = GetParam();
    const std::optional<ExitStatus> status = ending.end(desktop, program);
    if (ending.displayGone) {
      ASSERT_TRUE(status) << "the program did not end with its display\n" << program.Diagnostics();
      EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status) << "\n" << program.Stderr();
      EXPECT_NE(program.Stderr().find(ending.said), std::string::npos) << program.Stderr();
    } else {
      ASSERT_TRUE(EndedCleanly(status, program, ending.name));
    }
  }
};

class NamePanelEndingTest : public EndingTest {};

// A name typed over the offered one, then the program ends: the row is in
// the file under the typed name, as OK would have saved it.
TEST_P(NamePanelEndingTest, TheRowIsSavedUnderTheTypedName) {
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  for (const char* key : {"v", "e", "r", "a"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
  ASSERT_FALSE(HoldsName(Scores(), "vera"));
  EndTheProgram();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(SavedOnce(Scores(), {"vera"})) << program.Stderr();
}

// A fast typist's name, the display gone while the program still holds
// letters it received and has not yet typed (it takes one a step): they go
// into the name too. The program is stopped as the last letter is seen
// received, so that the display goes with letters waiting; a round in which
// the program took them all first is typed again with more letters.
TEST_F(NamePanelEndTest, LettersReceivedButNotYetTypedAsTheDisplayGoesAreInTheName) {
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  ASSERT_TRUE(program.PressKey("v")) << program.Diagnostics();
  const std::vector<std::string> word = {"e", "r", "o", "n", "i", "c", "a"};
  // The platform's words for a press received from the display.
  const std::string received = "-> " + TakenText("a").substr(std::strlen("taken "));
  std::string name = "v";
  bool waiting = false;
  for (int round = 0; round < 5 && !waiting; ++round) {
    const int receivedBefore = program.TraceCount(received), takenBefore = program.TraceCount(TakenText("a"));
    for (const std::string& key : word) {
      desktop.KeyDown(key);
      desktop.KeyUp(key);
      name += key;
    }
    ASSERT_TRUE(PollUntil([&] { return program.TraceCount(received) > receivedBefore; }, {}, Program::kTimeout))
        << program.Diagnostics();
    ASSERT_EQ(kill(program.Pid(), SIGSTOP), 0);
    waiting = program.TraceCount(TakenText("a")) == takenBefore;
    if (!waiting) {
      ASSERT_EQ(kill(program.Pid(), SIGCONT), 0);
      ASSERT_TRUE(PollUntil([&] { return program.TraceCount(TakenText("a")) > takenBefore; }, {}, Program::kTimeout))
          << program.Diagnostics();
    }
  }
  ASSERT_TRUE(waiting) << "the program typed every letter before it could be stopped, five times";
  desktop.StopServer();
  ASSERT_EQ(kill(program.Pid(), SIGCONT), 0);
  const std::optional<ExitStatus> status = program.WaitForExit(Program::kFadeTimeout);
  ASSERT_TRUE(status) << "the program did not end with its display\n" << program.Diagnostics();
  EXPECT_TRUE(status->exited && status->code == 1) << Describe(*status) << "\n" << program.Stderr();
  EXPECT_TRUE(SavedOnce(Scores(), {name})) << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Each, NamePanelEndingTest, ::testing::ValuesIn(kEndings),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// The same ways to end, in the fade between the game's end and the name
// panel (Ctrl+Q pressed at once: in a fade no screen takes keys).
const Ending kEndingsInTheFade[] = {
    {"CtrlQ", [](Desktop&, Program& p) { return PressKeyThenWaitForExit(p, "q", {"Control_L"}); }},
    kEndings[1],
    kEndings[2],
    kEndings[3],
    kEndings[4],
    kEndings[5],
    kEndings[6],
};

class GameOverEndingTest : public EndingTest {};

// The game is over (abandoned), and the program ends before the name panel
// opens: no question is asked about a game in progress, and the player's
// row is saved, once, under the name the panel would have offered.
TEST_P(GameOverEndingTest, TheRowIsSavedUnderTheOfferedName) {
  ASSERT_EQ(AbortAGame(false), "");
  EndTheProgram();
  if (HasFatalFailure()) return;
  ASSERT_EQ(program.TraceCount("ready name panel"), 0) << "it ended at the panel, not in the fade\n" << program.Trace();
  EXPECT_TRUE(SavedOnce(Scores(), {"Testpilot"})) << program.Stderr();
}

INSTANTIATE_TEST_SUITE_P(Each, GameOverEndingTest, ::testing::ValuesIn(kEndingsInTheFade),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

// Both players in the table, the program ended before either answered: both
// rows are saved, under the names offered.
TEST_F(NamePanelEndTest, BothPendingRowsAreSaved) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  EXPECT_TRUE(SavedOnce(Scores(), {"Testpilot", "Pilot Two"})) << program.Stderr();
}

// Player 2's first game (no name to offer): a name typed and rubbed out
// again, then the program ends. The row takes the stand-in for no name,
// with player 2's number; player 1's takes the name offered.
TEST_F(NamePanelEndTest, AnEmptiedFieldWithNothingOfferedIsSavedUnderThePlayersNumber) {
  home.WritePreferences(
      "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t</dict>");
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  for (const char* key : {"z", "BackSpace"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  EXPECT_TRUE(SavedOnce(Scores(), {"Testpilot", "Player 2"})) << program.Stderr();
}

// The save at the panel's OK fails (another writer holds the scores file's
// save lock past the second it waits): the row stays pending, and once the
// lock is let go, the save as the program ends writes it, once.
TEST_F(NamePanelEndTest, ARowWhoseSaveFailedIsSavedAsTheProgramEnds) {
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  const std::string lockPath = home.ConfigHome() + "/Halvane/.Halvane Scores.plist.lock";
  const int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0) << lockPath;
  ASSERT_EQ(flock(lock, LOCK_EX), 0);
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  const bool told =
      PollUntil([&] { return program.Stderr().find("Failed to save the scores file.") != std::string::npos; }, {},
                Program::kTimeout);
  close(lock);
  ASSERT_TRUE(told) << "the failed save was not told\n" << program.Diagnostics();
  ASSERT_FALSE(HoldsName(Scores(), "Testpilot")) << Scores();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  EXPECT_TRUE(SavedOnce(Scores(), {"Testpilot"})) << program.Stderr();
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

// ------------------------------------------------------- the user's files

// The scores file made a link to a named pipe (a user's way of keeping the
// program from keeping scores), after the table was read: Return's save
// fails, is told, and the program goes on, without waiting on the pipe, and
// later ends cleanly. The pipe stays a pipe behind its link, and nothing (a
// lock, a temporary) is made beside the pipe or beside the link.
TEST_F(NamePanelEndTest, AScoresFileLinkedToANamedPipeIsLeftAsItIs) {
  ASSERT_EQ(EndAGameAtTheNamePanels(false), "");
  TempFolder pipes;
  const std::string pipe = pipes / "scores";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  ASSERT_EQ(unlink(home.ScoresFile().c_str()), 0);
  ASSERT_EQ(symlink(pipe.c_str(), home.ScoresFile().c_str()), 0);
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  EXPECT_TRUE(PollUntil([&] { return program.Stderr().find("Failed to save the scores file.") != std::string::npos; },
                        {}, Program::kTimeout))
      << "the failed save was not told\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(EndedCleanly(Signalled(program, SIGTERM), program, "SIGTERM"));
  struct stat st {};
  ASSERT_EQ(lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
  ASSERT_EQ(lstat(home.ScoresFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link was replaced";
  for (const auto& entry : std::filesystem::directory_iterator(pipes.Path()))
    EXPECT_EQ(entry.path().filename(), "scores") << "made beside the pipe";
  for (const auto& entry : std::filesystem::directory_iterator(home.ConfigHome() + "/Halvane"))
    EXPECT_NE(entry.path().filename().string().rfind(".Halvane Scores.plist", 0), 0u) << "made beside the link";
}

// The save's lock file, made beside the scores file by the first save, is
// the user's own even where new files are readable by all (umask 022):
// another user could otherwise open it and hold off every save of this user.
TEST_F(NamePanelEndTest, TheSaveLockFileBesideTheScoresIsTheUsersOwn) {
  const mode_t userMask = umask(022);
  const std::string step = EndAGameAtTheNamePanels(false);
  umask(userMask);
  ASSERT_EQ(step, "");
  const std::string lockPath = home.ConfigHome() + "/Halvane/.Halvane Scores.plist.lock";
  ASSERT_FALSE(std::filesystem::exists(lockPath)) << "a save before the panel's";
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  ASSERT_TRUE(PollUntil([&] { return HoldsName(Scores(), "Testpilot"); }, {}, Program::kTimeout))
      << Scores() << "\n"
      << program.Diagnostics();
  struct stat st {};
  ASSERT_EQ(stat(lockPath.c_str(), &st), 0) << lockPath;
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "mode " << std::oct << (st.st_mode & 0777);
}

// -------------------------------------------------------------- fire keys

// Player 2 still tapping fire (keypad 0, which types '0') into the settled
// panel: the offered name stays, and Return saves it as it was offered.
TEST_F(NamePanelEndTest, Keypad0TappedIntoPlayerTwosPanelLeavesTheOfferedName) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  // Tapped for four seconds from the moment the panel takes keys: past the
  // panel's first moment, in which a game key types nothing anyway.
  ASSERT_GE(TapKeyFor(program, "KP_0", Millis(4000)), 8) << program.Diagnostics();
  ReturnSaves("Pilot Two", {"Testpilot", "Pilot Two"});
  EXPECT_EQ(Scores().find("<string>0"), std::string::npos) << Scores();
}

// Player 2 flies on W A S D. Once the panel has been up a moment, a name
// typed with those letters is saved as typed, every letter in it.
TEST_F(NamePanelEndTest, ANameTypedWithTheLettersAPlayerFliesWithIsSavedAsTyped) {
  PlayerTwoOnWASD();
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  ASSERT_TRUE(WaitUntilSettled("name panel 2"));
  ASSERT_TRUE(Type("Wade West"));
  ReturnSaves("Wade West", {"Testpilot", "Wade West"});
}

// The same player types a name the moment the panel takes keys, in its first
// moment: every letter is in the name, those of the flying keys (S, A, W, D)
// too.
TEST_F(NamePanelEndTest, ANameTypedTheMomentThePanelAppearsIsSavedAsTyped) {
  PlayerTwoOnWASD();
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  // The first two letters, both of flying keys, came in the first moment.
  ASSERT_TRUE(TypedInTheFirstMoment("Sam Ward", "a"));
  ReturnSaves("Sam Ward", {"Testpilot", "Sam Ward"});
}

// The same player types "ada smith" the moment the panel takes keys: the
// blank (player 1's fire) comes among letters of the flying keys, in the
// first moment, and goes into the name with them.
TEST_F(NamePanelEndTest, ANameWithABlankTypedTheMomentThePanelAppearsIsSavedAsTyped) {
  PlayerTwoOnWASD();
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  ASSERT_TRUE(TypedInTheFirstMoment("ada smith", "space"));
  ReturnSaves("ada smith", {"Testpilot", "ada smith"});
}

// With the default keys player 2 flies on the keypad. Once the panel has
// been up a moment, a number typed there is saved as typed, its first digit
// (player 2's left) too.
TEST_F(NamePanelEndTest, ANumberTypedOnTheKeypadIsSavedAsTyped) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  ASSERT_TRUE(WaitUntilSettled("name panel 2"));
  for (const char* key : {"KP_4", "KP_7", "KP_1", "KP_1"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
  ReturnSaves("4711", {"Testpilot", "4711"});
}

// Player 2's panel answered with Return and a letter typed at once after
// it, so fast that the program reads both in one go (it is stopped while
// they are typed): the letter is player 1's, whose name is then typed on.
TEST_F(NamePanelEndTest, ALetterTypedWithTheReturnThatAnswersPlayerTwosPanelIsPlayerOnes) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true), "");
  WadeTypedStraightAfterTheReturnThatAnswersPlayerTwo();
}

// The same, with "w" (no player's key: player 2 flies on the keypad) tapped
// once in play just before the game ended. Nobody read that tap, and the
// key was let go long before the panels opened: it is no key held there,
// and the "w" typed for player 1 straight after player 2's Return is in the
// name.
TEST_F(NamePanelEndTest, ALetterTappedInPlayIsNoKeyHeldAtThePanels) {
  ASSERT_EQ(EndAGameAtTheNamePanels(true, "space", "w"), "");
  WadeTypedStraightAfterTheReturnThatAnswersPlayerTwo();
}

// Player 2 (no name offered) holds fire and keypad 4 (left, which types
// '4') from the menu into the game. The game's first wave forgets the keys
// pressed so far, while the ships fly on the keys held: fire joins player 2
// and is let go. Keypad 4 stays held, the key pressed last, so the keyboard
// goes on repeating it through the game ended from the pause box (paused
// with a click: no key pressed) and into player 2's panel, past its first
// moment. Held so since before the panel opened, it types nothing there;
// let go, then "bob" typed: the row is saved under "bob".
TEST_F(NamePanelEndTest, AKeyHeldAcrossAWavesStartTypesNothingUntilLetGo) {
  home.WritePreferences(
      "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t</dict>");
  ASSERT_EQ(OpenToTheMenu(program), "");
  ASSERT_TRUE(program.HoldKey("KP_0")) << program.Diagnostics();
  ASSERT_TRUE(program.HoldKey("KP_4")) << program.Diagnostics();
  ASSERT_TRUE(GamePlaying(PlayFromTheMenu(program))) << "no game\n" << program.Diagnostics();
  const ScreenImage joined =
      program.WaitForContent([](const ScreenImage& s) { return GamePlaying(s) && ShieldCells(s, 1) > 0; });
  ASSERT_GT(ShieldCells(joined, 1), 0) << "player 2 did not join on the fire held\n" << program.Diagnostics();
  program.LetGoKeys({"KP_0"});
  ASSERT_EQ(AbortTheGameWithAClick(program), "");
  ASSERT_TRUE(program.WaitForReady("name panel 2")) << program.Diagnostics();
  ASSERT_TRUE(WaitUntilSettled("name panel 2"));
  const std::string repeat = RepeatTakenText("KP_4"), released = ReleaseTakenText("KP_4");
  const double settled = program.TraceTime("name panel 2 settled");
  ASSERT_TRUE(PollUntil([&] { return program.TraceTime(repeat, settled) >= 0; }, {}, Program::kTimeout))
      << "keypad 4's repeats did not reach the panel past its first moment\n"
      << program.Diagnostics();
  ASSERT_EQ(program.TraceCount(released), 0) << program.Trace();
  program.LetGoKeys({"KP_4"});
  ASSERT_TRUE(PollUntil([&] { return program.TraceCount(released) > 0; }, {}, Program::kTimeout))
      << "the release of keypad 4 was not taken\n"
      << program.Diagnostics();
  ASSERT_TRUE(Type("bob"));
  ReturnSaves("bob", {"bob"});
}

// Player 1's fire put on F: fire tapped on the panel once it has been up a
// moment types nothing, and a name that starts with F, typed, is saved as
// typed. (How keys in the panel's first moment type depends on the steps
// between them, which only the unit table holds exactly.)
TEST_F(NamePanelEndTest, FireOnALetterLeavesTheNameAsTyped) {
  const int kF = 3;
  home.WritePreferences(
      "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Last Player 1</key>\t<string>Testpilot</string>\t"
      "<key>Custom Keys</key>\t<dict>\t<key>Player 0</key>\t<dict>\t<key>Key 4</key>\t<integer>" +
      std::to_string(kF) + "</integer>\t</dict>\t</dict>\t</dict>");
  ASSERT_EQ(EndAGameAtTheNamePanels(false, "f"), "");
  ASSERT_TRUE(WaitUntilSettled("name panel 1"));
  for (int tap = 0; tap < 3; ++tap) ASSERT_TRUE(program.PressKey("f")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("f", {"Shift_L"})) << program.Diagnostics();
  for (const char* key : {"r", "e", "d"}) ASSERT_TRUE(program.PressKey(key)) << program.Diagnostics();
  ReturnSaves("Fred", {"Fred"});
}

}  // namespace
