#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frontend/MainLoop.h"
#include "frontend/MainProgram.h"
#include "frontend/Preferences.h"
#include "frontend/Scores.h"
#include "frontend/screens/PanelScreens.h"
#include "platform/SafeSave.h"
#include "support/FailingFlock.h"
#include "support/Fixtures.h"
#include "support/NeverWaits.h"
#include "support/Poll.h"
#include "support/RecordingDialogs.h"
#include "support/SkewedFileSystemClock.h"
#include "support/StateRecords.h"
#include "support/TempFolder.h"

namespace {

class ScoresTest : public ::testing::Test {
 protected:
  ScoresTest() {
    ResetScoresState();
    mainSCORES.SetFileName("Halvane Scores");
    mainSCORES.Init(15, 2);
    mainSCORES.document.DeleteChildren();
    PREFS.Defaults();
  }
  ~ScoresTest() override {
    SetScoresFileNotOpenedProc(nullptr);
    SetScoresFileMissingProc(nullptr);
    SetSafeSaveFailure(kSafeSaveNoFailure, 0);
    mainSCORES.document.DeleteChildren();
    mainSCORES.ClearUpdates();
  }
  std::string File() const { return home.Home() + "/.config/Halvane/Halvane Scores.plist"; }
  // The path below the home's temporary folder.
  static std::string Relative(const std::string&) { return "home/.config/Halvane/Halvane Scores.plist"; }
  PlistTag* Row(int r) { return mainSCORES.document.FindArray("Scores", 0)->GetChild(UInt16(r)); }
  SInt32 ScoreAt(int r) {
    SInt32 v = -1;
    Row(r)->GetLong("Score", &v, 0);
    return v;
  }
  std::string NameAt(int r) {
    std::string s;
    Row(r)->GetString("Name", &s, 0);
    return s;
  }
  // A table whose rows hold the given scores (then zeros), in memory.
  void Table(std::vector<SInt32> scores) {
    mainSCORES.document.DeleteChildren();
    PlistTag* a = mainSCORES.document.NewArray("Scores");
    for (int r = 0; r < 15; ++r) {
      PlistTag* row = a->NewElement();
      row->NewString("Name", ("r" + std::to_string(r)).c_str());
      row->NewLong("Score", r < int(scores.size()) ? scores[r] : 0);
      row->NewChar("Level", char(r));
    }
  }
  void Result(int player, SInt32 score, char level) {
    mainSCORES.checkEntry[UInt32(player)].NewLong("Score", score);
    mainSCORES.checkEntry[UInt32(player)].NewChar("Level", level);
  }
  SInt16 Position(int player) { return mainSCORES.checkEntry[UInt32(player)].position; }
  // A file holding "Old" at 900, loaded, and a new 500-point row for player
  // one that makes the table.
  void OldOnFileAndANewRow();
  // The file as loaded anew holds "Old", "Theirs", then "Ours" at 500.
  void ExpectOldTheirsAndOurs();
  ScopedHome home;
};

std::string ClearedFileText() {
  std::string row =
      "\t\t<dict>\r\t\t\t<key>Name</key>\r\t\t\t<string>-</string>\r\t\t\t<key>Score</key>\r\t\t\t<integer>0</integer>"
      "\r\t\t\t<key>Level</key>\r\t\t\t<integer>0</integer>\r\t\t</dict>\r";
  std::string text = "<dict>\r\t<key>Scores</key>\r\t<array>\r";
  for (int i = 0; i < 15; ++i) text += row;
  return text + "\t</array>\r</dict>";
}

TEST_F(ScoresTest, FirstLoadWritesAndReadsAClearedTable) {
  LoadScores();
  EXPECT_EQ(ReadWholeFile(File()), ClearedFileText());
  EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
  EXPECT_EQ(NameAt(14), "-");
}

struct InsertCase {
  const char* what;
  std::vector<SInt32> table;
  SInt32 p1, p2;  // results; -1 for no second player
  SInt16 found, pos1, pos2;
  std::vector<SInt32> after;  // first rows of the table afterwards
};

class ScoreInsertTest : public ScoresTest, public ::testing::WithParamInterface<InsertCase> {};

TEST_P(ScoreInsertTest, ResultsTakeTheirRows) {
  const InsertCase& c = GetParam();
  Table(c.table);
  Result(0, c.p1, 3);
  if (c.p2 >= 0) Result(1, c.p2, 4);
  EXPECT_EQ(mainSCORES.Check("Score"), c.found) << c.what;
  EXPECT_EQ(Position(0), c.pos1) << c.what;
  EXPECT_EQ(Position(1), c.pos2) << c.what;
  for (size_t r = 0; r < c.after.size(); ++r) EXPECT_EQ(ScoreAt(int(r)), c.after[r]) << c.what << " row " << r;
  EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
}

const std::vector<SInt32> kFull = {150, 140, 130, 120, 110, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10};

INSTANTIATE_TEST_SUITE_P(
    Table, ScoreInsertTest,
    ::testing::Values(
        InsertCase{"zero on cleared table", {}, 0, -1, 0, -1, -1, {0}},
        InsertCase{"one on cleared table", {}, 1, -1, 1, 0, -1, {1, 0}},
        InsertCase{"tie goes below", {50, 40, 30, 20, 10}, 20, -1, 1, 4, -1, {50, 40, 30, 20, 20, 10}},
        InsertCase{"two players, second beats first's new row", {50, 40, 30}, 35, 37, 1, 3, 2, {50, 40, 37, 35, 30}},
        InsertCase{"two players, second below first", {50, 40, 30}, 45, 35, 1, 1, 3, {50, 45, 40, 35, 30}},
        InsertCase{"beats nobody on full table", kFull, 5, -1, 0, -1, -1, {150}},
        InsertCase{"last row", kFull, 15, -1, 1, 14, -1, {150, 140}},
        InsertCase{"pushed off the last row", kFull, 15, 16, 1, -1, 14, {150, 140}},
        InsertCase{"best score shifts everything", kFull, 999, -1, 1, 0, -1, {999, 150, 140}}));

TEST_F(ScoresTest, InsertedRowCopiesTheResultAndLastRowDropsOut) {
  Table(kFull);
  Result(0, 125, 7);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  SInt32 level = -1;
  Row(3)->GetLong("Level", &level, 0);
  EXPECT_EQ(level, 7);
  EXPECT_EQ(NameAt(4), "r3");
  EXPECT_EQ(NameAt(14), "r13");
  EXPECT_EQ(ScoreAt(14), 20);
}

TEST_F(ScoresTest, EntryNameGoesOnlyToTheEntrysRow) {
  Table(kFull);
  Result(0, 125, 1);
  mainSCORES.Check("Score");
  mainSCORES.SetEntryName(2, "Nope");
  mainSCORES.SetEntryName(-1, "Nope");
  mainSCORES.SetEntryName(1, "Nope");  // no row for player 2
  for (int r = 0; r < 15; ++r) EXPECT_NE(NameAt(r), "Nope") << r;
  mainSCORES.SetEntryName(0, "Zed");
  EXPECT_EQ(NameAt(3), "Zed");
}

TEST_F(ScoresTest, NewNameIsSavedRememberedAndMadeSafe) {
  LoadScores();
  Result(1, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  SetNewScoreName(1, "<b>\tNameThatIsFarTooLongForTheTable</b>");
  std::string expected = "bNameThatIsFarTooLongForTheTabl";
  EXPECT_EQ(NameAt(0), expected);
  EXPECT_EQ(PREFS.lastPlayer[1], expected);
  EXPECT_NE(ReadWholeFile(File()).find("<string>" + expected + "</string>"), std::string::npos);
}

TEST_F(ScoresTest, ClearingWritesClearedFileAndForgetsEntries) {
  Table(kFull);
  SaveScores();
  Result(0, 999, 1);
  mainSCORES.Check("Score");
  ClearScores();
  EXPECT_EQ(ReadWholeFile(File()), ClearedFileText());
  EXPECT_EQ(Position(0), -1);
  EXPECT_EQ(ScoreAt(0), 999);  // memory keeps its table until read again
  LoadScores();
  EXPECT_EQ(ScoreAt(0), 0);
}

struct BadFile {
  const char* what;
  std::string text;
};

class BadScoreFileTest : public ScoresTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadScoreFileTest, GivesFifteenRowsThatTakeScores) {
  home.Folder().Write("home/.config/Halvane/Halvane Scores.plist", GetParam().text);
  LoadScores();
  ASSERT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15) << GetParam().what;
  Result(0, 1, 1);
  EXPECT_EQ(mainSCORES.Check("Score"), 1);
  mainSCORES.SetEntryName(0, "Ok");
  EXPECT_EQ(NameAt(Position(0)), "Ok");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadScoreFileTest,
    ::testing::Values(BadFile{"empty", ""}, BadFile{"garbage", "\x01\x02not a plist at all"},
                      BadFile{"truncated", "<dict>\r\t<key>Scores</key>\r\t<array>\r\t\t<dict>"},
                      BadFile{"no Scores array", "<dict>\r\t<key>Other</key>\r\t<integer>3</integer>\r</dict>"},
                      BadFile{"short table",
                              "<dict>\r\t<key>Scores</key>\r\t<array>\r\t\t<dict>\r\t\t\t<key>Score</key>\r\t\t\t"
                              "<integer>100</integer>\r\t\t</dict>\r\t</array>\r</dict>"},
                      BadFile{"rows that are no dictionaries",
                              "<dict>\r\t<key>Scores</key>\r\t<array>\r\t\t<string>x</string>\r\t\t<integer>5"
                              "</integer>\r\t</array>\r</dict>"}));

TEST_F(ScoresTest, FailedSaveLeavesTheOldFileWhole) {
  Table(kFull);
  SaveScores();
  std::string before = ReadWholeFile(File());
  Table({1});
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  EXPECT_EQ(SaveScores(), -1);
  EXPECT_EQ(ClearScores(), -1) << "a clear that was not written says so";
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  EXPECT_EQ(ReadWholeFile(File()), before);
  EXPECT_EQ(ClearScores(), 0);
}

TEST_F(ScoresTest, UnwritableFolderStillGivesATable) {
  std::string folder = home.Home() + "/.config/Halvane";
  home.Folder().MakeFolder("home/.config/Halvane");
  chmod(folder.c_str(), 0500);
  LoadScores();
  chmod(folder.c_str(), 0700);
  EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
}

// Only a missing file is replaced by a cleared table. A file that is there
// but cannot be read is left as it is, the game plays on with a table in
// memory, and the player is told.
TEST_F(ScoresTest, AFileThatCannotBeReadIsLeftAloneAndTold) {
  const std::string kept = "<dict>\r\t<key>Scores</key>\r\t<array>\r\t</array>\r</dict>kept";
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"no permission to read",
       [&](const std::string& f) { home.Folder().Write(Relative(f), kept), chmod(f.c_str(), 0200); }},
      {"a named pipe", [](const std::string& f) { mkfifo(f.c_str(), 0600); }},
      {"a folder", [](const std::string& f) { mkdir(f.c_str(), 0700); }},
      {"a link to itself", [](const std::string& f) { symlink(f.c_str(), f.c_str()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.Folder().MakeFolder("home/.config/Halvane");
    c.make(File());
    struct stat before {};
    ASSERT_EQ(lstat(File().c_str(), &before), 0);
    if (S_ISREG(before.st_mode) && access(File().c_str(), R_OK) == 0) {
      std::filesystem::remove_all(File());
      continue;  // the superuser reads any file
    }
    RecordingDialogs dialogs;
    NEVER_WAITS(LoadScores());
    ASSERT_EQ(dialogs.Reports().size(), 1u);
    EXPECT_EQ(dialogs.Reports()[0].message, "Failed to load the scores file.");
    EXPECT_FALSE(dialogs.Reports()[0].fatal);
    ASSERT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
    // A new score is placed in memory; saving it would replace scores
    // nobody has seen, so the file stays as it is.
    Result(0, 10, 1);
    EXPECT_EQ(mainSCORES.Check("Score"), 1);
    NEVER_WAITS(SetNewScoreName(0, "Ann"));
    EXPECT_EQ(NameAt(0), "Ann");
    struct stat after {};
    ASSERT_EQ(lstat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    if (S_ISREG(before.st_mode)) {
      chmod(File().c_str(), 0600);
      EXPECT_EQ(ReadWholeFile(File()), kept);
    }
    std::filesystem::remove_all(File());
    mainSCORES.document.DeleteChildren();
    mainSCORES.ClearUpdates();
  }
}

// A file of 2 GiB or more is more than a table can be read from: it is told
// as a file that cannot be read, and a new score saved leaves it as it was.
TEST_F(ScoresTest, AFileTooBigToReadIsLeftAloneAndTold) {
  for (const off_t size : {(off_t(1) << 31) + 1, off_t(1) << 32}) {
    SCOPED_TRACE(size);
    home.Folder().Write(Relative(File()), "<dict>\r\t<key>Scores</key>\r\t<array>\r");
    ASSERT_EQ(truncate(File().c_str(), size), 0);  // sparse: no disk is used
    struct stat before {};
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    RecordingDialogs dialogs;
    LoadScores();
    ASSERT_EQ(dialogs.Reports().size(), 1u);
    EXPECT_EQ(dialogs.Reports()[0].message, "Failed to load the scores file.");
    Result(0, 10, 1);
    EXPECT_EQ(mainSCORES.Check("Score"), 1);
    SetNewScoreName(0, "Ann");
    struct stat after {};
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    std::filesystem::remove(File());
    mainSCORES.document.DeleteChildren();
    mainSCORES.ClearUpdates();
  }
}

// A save that fails keeps the new row in memory, tells the player once, and
// the next save writes it.
TEST_F(ScoresTest, AFailedSaveKeepsTheTableAndIsToldOnce) {
  LoadScores();
  RecordingDialogs dialogs;
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  Result(0, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  SetNewScoreName(0, "Ann");
  EXPECT_EQ(NameAt(0), "Ann");
  EXPECT_EQ(ScoreAt(0), 500);
  ASSERT_EQ(dialogs.Reports().size(), 1u);
  EXPECT_EQ(dialogs.Reports()[0].message, "Failed to save the scores file.");
  EXPECT_FALSE(dialogs.Reports()[0].fatal);
  mainSCORES.ClearUpdates();
  Result(1, 400, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  SetNewScoreName(1, "Bob");
  EXPECT_EQ(NameAt(1), "Bob");
  EXPECT_EQ(dialogs.Reports().size(), 1u) << "told once";
  EXPECT_EQ(ReadWholeFile(File()).find("Ann"), std::string::npos);
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  mainSCORES.ClearUpdates();
  Result(0, 300, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  SetNewScoreName(0, "Cy");
  std::string saved = ReadWholeFile(File());
  EXPECT_NE(saved.find("<string>Ann</string>"), std::string::npos);
  EXPECT_NE(saved.find("<string>Bob</string>"), std::string::npos);
  EXPECT_NE(saved.find("<string>Cy</string>"), std::string::npos);
  EXPECT_EQ(dialogs.Reports().size(), 1u);
}

// A table with negative scores places only the player who played: the
// other's check entry holds no result.
TEST_F(ScoresTest, NegativeScoresPlaceOnlyThePlayerWhoPlayed) {
  // The fixture is a harness input: 8 bytes of its own, then the file,
  // whose table begins at its "Scores" key.
  std::string text = FixtureBytes("scores-negative-rows.bin").substr(8);
  text = text.substr(text.find("<dict>\r\t<key>Scores"));
  home.Folder().Write("home/.config/Halvane/Halvane Scores.plist", text);
  LoadScores();
  ASSERT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
  ASSERT_LT(ScoreAt(0), 0);
  Result(0, 0, 1);
  EXPECT_EQ(mainSCORES.Check("Score"), 1);
  EXPECT_EQ(Position(0), 0);
  EXPECT_EQ(Position(1), -1) << "the second player did not play";
  for (int r = 1; r < 15; ++r) EXPECT_LT(ScoreAt(r), 0) << r;
}

// A long file is cut to the table's rows, its first rows kept in order,
// whatever its length (a row count of 65,536 or more included).
TEST_F(ScoresTest, ALongFileIsCutToTheFirstRows) {
  for (int rows : {16, 20000, 65536, 65551}) {
    SCOPED_TRACE(rows);
    std::string text = "<dict><key>Scores</key><array>";
    for (int r = 0; r < rows; ++r)
      text += "<dict><key>Name</key><string>n" + std::to_string(r) + "</string><key>Score</key><integer>" +
              std::to_string(100000 - r) + "</integer></dict>";
    home.Folder().Write("home/.config/Halvane/Halvane Scores.plist", text + "</array></dict>");
    LoadScores();
    ASSERT_EQ(mainSCORES.document.FindArray("Scores", 0)->children.Size(), 15u);
    EXPECT_EQ(NameAt(0), "n0");
    EXPECT_EQ(NameAt(14), "n14");
    EXPECT_EQ(ScoreAt(14), 100000 - 14);
  }
}

// A file longer than the table (another version's, or one made by hand)
// whose cut rows would enter it: a save keeps them cut, as the load did,
// and keeps the rows the table shows.
TEST_F(ScoresTest, ASaveKeepsTheRowsALoadCutCut) {
  std::string text = FixtureBytes("sixteen-rows-late-5000.bin").substr(8);
  text = text.substr(text.find("<dict>\r\t<key>Scores"));
  ASSERT_NE(text.find("<string>Late</string>"), std::string::npos);
  home.Folder().Write(Relative(File()), text);
  LoadScores();
  ASSERT_EQ(NameAt(0), "Row0");
  for (int save = 0; save < 2; ++save) {
    ASSERT_EQ(SaveScores(), 0);
    mainSCORES.document.DeleteChildren();
    LoadScores();
    EXPECT_EQ(NameAt(0), "Row0") << "save " << save;
    EXPECT_EQ(NameAt(14), "Row14") << "save " << save;
    EXPECT_EQ(ReadWholeFile(File()).find("Late"), std::string::npos) << ReadWholeFile(File());
  }
}

// A save notes what it wrote as read: saves made one after the other with
// no load between leave each row once.
TEST_F(ScoresTest, SavesInARowLeaveEachRowOnce) {
  LoadScores();
  Result(0, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  mainSCORES.SetEntryName(0, "T-0");
  EXPECT_EQ(SaveScores(), 0);
  EXPECT_EQ(SaveScores(), 0);
  EXPECT_EQ(SaveScores(), 0);
  mainSCORES.document.DeleteChildren();
  LoadScores();
  int named = 0;
  for (int r = 0; r < 15; ++r) named += NameAt(r) == "T-0";
  EXPECT_EQ(named, 1);
  EXPECT_EQ(NameAt(1), "-");
}

// The end of the program writes only rows no save has written yet: after a
// save that wrote them it writes nothing, so a save at the end that would
// fail tells no failure. A row whose save failed is still written by it.
TEST_F(ScoresTest, TheEndWritesOnlyRowsNoSaveHasWritten) {
  RecordingDialogs dialogs;
  struct Case {
    const char* name;
    std::function<void()> before;  // from a table just read
    bool placesARow;
    bool pending;  // the end has a row to write
  };
  auto placed = [this] {
    Result(0, 500, 2);
    ASSERT_EQ(mainSCORES.Check("Score"), 1);
    mainSCORES.SetEntryName(0, "Ann");
  };
  auto failing = [](const std::function<void()>& f) {
    SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
    f();
    SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  };
  const Case cases[] = {
      {"nothing placed", [] {}, false, false},
      {"a row placed and saved",
       [&] {
         placed();
         EXPECT_EQ(SaveScores(), 0);
       },
       true, false},
      {"a row named at its panel (saved, the table read back)",
       [&] {
         Result(0, 500, 2);
         ASSERT_EQ(mainSCORES.Check("Score"), 1);
         SetNewScoreName(0, "Ann");
       },
       true, false},
      {"a row placed, its save failed",
       [&] {
         placed();
         failing([] { EXPECT_EQ(SaveScores(), -1); });
       },
       true, true},
      {"a row whose failed save was made again",
       [&] {
         placed();
         failing([] { EXPECT_EQ(SaveScores(), -1); });
         EXPECT_EQ(SaveScores(), 0);
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearScores();
    LoadScores();
    c.before();
    dialogs.Clear();
    // With the save failing, the end tells a failure only of a row to write.
    failing([&] { EXPECT_EQ(SaveScoresAtTheEnd(), c.pending ? -1 : 0); });
    // And with it working, the file is replaced only to write one.
    struct stat before {};
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    EXPECT_EQ(SaveScoresAtTheEnd(), 0);
    struct stat after {};
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(after.st_ino != before.st_ino, c.pending) << "the file written again";
    EXPECT_EQ(ReadWholeFile(File()).find("<string>Ann</string>") != std::string::npos, c.placesARow);
    mainSCORES.ClearUpdates();
  }
  dialogs.Clear();
}

// The front end's records of state, each as the reset test dirties it and
// asks it fresh. A record registered by a front-end file and missing here
// fails the test below by its name.
const std::vector<StateRecordTest> kFrontEndStateRecords = {
    STATE_RECORD_TEST(gScoresState),
    STATE_RECORD_TEST(gMainLoopState),
};

// The front end's records of state (the writer's and the main loop's among
// them) go back to fresh records with the front end's reset, whichever
// field a run changed.
TEST_F(ScoresTest, TheFrontEndResetGivesEveryStateRecordBackFresh) {
  ExpectTheResetGivesEveryStateRecordBackFresh("frontend", kFrontEndStateRecords,
                                               "kFrontEndStateRecords (ScoresTest.cpp)", ResetFrontEndState);
}

// Each record of state the front end's headers declare (`extern Type name;`,
// its type compared with `==`, whatever it is named) registered, and so is
// dirtied by the test above.
TEST(FrontEndStateRecords, EachIsRegistered) { ExpectEveryStateRecordDeclaredIsRegistered("frontend"); }

TEST_F(ScoresTest, InitKeepsCountsForNonPositiveValues) {
  mainSCORES.Init(0, -1);
  EXPECT_EQ(mainSCORES.NumScores(), 15);
  EXPECT_EQ(mainSCORES.checkEntry.Size(), 2u);
  EXPECT_EQ(mainSCORES.Load(0), -1);
  EXPECT_EQ(mainSCORES.NumScores(), 10);
  mainSCORES.Init(15, 2);
}

}  // namespace

namespace {

struct FileRow {
  std::string name;
  SInt32 score;
  SInt32 level = 3;
};

// A scores file of 15 rows: the given ones in score order (those of an equal
// score in the order given), then cleared ones.
std::string ScoresFileWith(std::vector<FileRow> rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.score > b.score; });
  rows.resize(15, {"-", 0});
  std::string text = "<dict><key>Scores</key><array>";
  for (const auto& [name, score, level] : rows)
    text += "<dict><key>Name</key><string>" + name + "</string><key>Score</key><integer>" + std::to_string(score) +
            "</integer><key>Level</key><integer>" + std::to_string(level) + "</integer></dict>";
  return text + "</array></dict>";
}

// Another writer (a second copy of the game) saved a row after this copy
// read the file, and this copy then saves its own: both rows stay, in score
// order, the table keeps its 15 rows, and this copy's entry moves with the
// rows.
TEST_F(ScoresTest, ASaveKeepsTheRowsAnotherWriterAdded) {
  struct Case {
    SInt32 theirs;
    int theirRow;  // -1: beats no row
    int ourRow;
  } cases[] = {
      {14550, 1, 3},  // above ours
      {6900, 3, 2},   // equal to ours: below it, as a new result goes
      {9000, 2, 3},   // equal to a row read before: below that row
      {5000, 3, 2},   // below ours
      {0, -1, 2},     // beats no row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theirs);
    home.Folder().Write(Relative(File()), ScoresFileWith({{"Top", 30000}, {"Mid", 9000}}));
    LoadScores();
    home.Folder().Write(Relative(File()), ScoresFileWith({{"Top", 30000}, {"Mid", 9000}, {"CopyA", c.theirs}}));
    Result(0, 6900, 2);
    ASSERT_EQ(mainSCORES.Check("Score"), 1);
    ASSERT_EQ(Position(0), 2);
    SetNewScoreName(0, "CopyB");
    // What the file holds now, read back as a restart would.
    mainSCORES.document.DeleteChildren();
    LoadScores();
    ASSERT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
    EXPECT_EQ(NameAt(0), "Top");
    EXPECT_EQ(NameAt(c.ourRow), "CopyB");
    EXPECT_EQ(ScoreAt(c.ourRow), 6900);
    if (c.theirRow >= 0) {
      EXPECT_EQ(NameAt(c.theirRow), "CopyA");
      EXPECT_EQ(ScoreAt(c.theirRow), c.theirs);
    }
    int copyA = 0;
    for (int r = 0; r < 15; ++r) copyA += NameAt(r) == "CopyA";
    EXPECT_EQ(copyA, c.theirRow >= 0 ? 1 : 0);
    for (int r = 1; r < 15; ++r) EXPECT_LE(ScoreAt(r), ScoreAt(r - 1)) << r;
    mainSCORES.ClearUpdates();
  }
}

// Two players named in turn while another writer's row came in between
// their rows: the lower player's row moved down with it, and each name goes
// to its own row, whichever player is named first (named second, the lower
// player names the row the merge moved).
TEST_F(ScoresTest, ASecondPlayerNamedAfterAMergeNamesTheirOwnRow) {
  for (const bool lowerFirst : {true, false}) {
    SCOPED_TRACE(lowerFirst ? "the lower player named first" : "the upper player named first");
    std::filesystem::remove(File());
    mainSCORES.document.DeleteChildren();
    mainSCORES.ClearUpdates();
    LoadScores();
    Result(0, 500, 2);
    Result(1, 400, 2);
    ASSERT_EQ(mainSCORES.Check("Score"), 1);
    ASSERT_EQ(Position(0), 0);
    ASSERT_EQ(Position(1), 1);
    home.Folder().Write(Relative(File()), ScoresFileWith({{"Other", 450}}));
    const std::pair<char, const char*> upper{0, "Ann"}, lower{1, "Bob"};
    for (const auto& [player, name] : lowerFirst ? std::vector{lower, upper} : std::vector{upper, lower})
      SetNewScoreName(player, name);
    EXPECT_EQ(NameAt(0), "Ann");
    EXPECT_EQ(NameAt(1), "Other");
    EXPECT_EQ(NameAt(2), "Bob");
    EXPECT_EQ(ScoreAt(2), 400);
  }
}

// Rows that differ only in their level are two rows: another writer's row
// that matches one this copy read in all but its level is a row gained, and
// the save keeps both.
TEST_F(ScoresTest, RowsThatDifferOnlyInTheirLevelAreKeptBoth) {
  struct Case {
    const char* what;
    std::vector<FileRow> after;  // the file once the other writer saved
  } cases[] = {
      {"listed before the row read", {{"Sam", 700, 5}, {"Sam", 700, 3}}},
      {"in place of the row read", {{"Sam", 700, 5}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    home.Folder().Write(Relative(File()), ScoresFileWith({{"Sam", 700, 3}}));
    mainSCORES.document.DeleteChildren();
    LoadScores();
    home.Folder().Write(Relative(File()), ScoresFileWith(c.after));
    ASSERT_EQ(SaveScores(), 0);
    mainSCORES.document.DeleteChildren();
    LoadScores();
    std::vector<SInt32> levels;
    for (int r = 0; r < 15; ++r) {
      if (NameAt(r) != "Sam") continue;
      SInt32 level = -1;
      Row(r)->GetLong("Level", &level, 0);
      EXPECT_EQ(ScoreAt(r), 700);
      levels.push_back(level);
    }
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<SInt32>{3, 5}));
  }
}

// A save that failed after placing another writer's row, made again,
// places that row once.
TEST_F(ScoresTest, AGainedRowIsPlacedOnceThoughTheFirstSaveFailed) {
  LoadScores();
  home.Folder().Write(Relative(File()), ScoresFileWith({{"Other", 450}}));
  Result(0, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  RecordingDialogs dialogs;
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  SetNewScoreName(0, "Ann");
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  ASSERT_EQ(SaveScores(), 0);
  mainSCORES.document.DeleteChildren();
  LoadScores();
  EXPECT_EQ(NameAt(0), "Ann");
  EXPECT_EQ(NameAt(1), "Other");
  EXPECT_EQ(NameAt(2), "-");
}

// With no scores file yet, a new table that cannot be written is a failed
// save, and is told as one.
TEST_F(ScoresTest, ANewTableThatCannotBeWrittenIsToldAsAFailedSave) {
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
  } cases[] = {
      {"a full disk", [] { SetSafeSaveFailure(kSafeSaveWrite, ENOSPC); },
       [] { SetSafeSaveFailure(kSafeSaveNoFailure, 0); }},
      {"a folder that cannot be written",
       [&] {
         home.Folder().MakeFolder("home/.config/Halvane");
         chmod((home.Home() + "/.config/Halvane").c_str(), 0500);
       },
       [&] { chmod((home.Home() + "/.config/Halvane").c_str(), 0700); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    RecordingDialogs dialogs;
    LoadScores();
    c.undo();
    if (access(File().c_str(), F_OK) == 0) {  // the superuser writes anywhere
      std::filesystem::remove(File());
      continue;
    }
    ASSERT_EQ(dialogs.Reports().size(), 1u);
    EXPECT_EQ(dialogs.Reports()[0].message, "Failed to save the scores file.");
    EXPECT_FALSE(dialogs.Reports()[0].fatal);
    EXPECT_EQ(mainSCORES.document.FindArray("Scores", 0)->NumChildren(), 15);
  }
}

// A save that cannot take the file's save lock in a short while (another
// writer holds it) fails as a failed save does: told once, the old file
// whole, the table kept for the next save. Clearing fails the same way.
TEST_F(ScoresTest, ASaveThatCannotTakeTheLockFailsAsAFailedSave) {
  LoadScores();
  const std::string before = ReadWholeFile(File());
  Result(0, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  RecordingDialogs dialogs;
  {
    SaveLock otherWriter(File());
    ASSERT_EQ(otherWriter.Result(), noErr);
    SetNewScoreName(0, "Ann");
    EXPECT_EQ(ClearScores(), -1) << "the clearing writes through the lock too";
    EXPECT_TRUE(ReadWholeFile(File()) == before) << "the file changed";
  }
  ASSERT_EQ(dialogs.Reports().size(), 1u);
  EXPECT_EQ(dialogs.Reports()[0].message, "Failed to save the scores file.");
  ASSERT_EQ(SaveScores(), 0);
  mainSCORES.document.DeleteChildren();
  LoadScores();
  EXPECT_EQ(NameAt(0), "Ann");
}

// The file another copy of the game saves while this copy's save stands
// between its merge's read and its rename (at its temporary's fsync).
std::string theirSave, theirFile;
int AnotherCopySaves(int fd) {
  SetSafeSaveCalls(nullptr);
  EXPECT_EQ(SafeSaveFile(theirFile, theirSave.data(), SInt64(theirSave.size())), noErr);
  return fsync(fd);
}

void ScoresTest::OldOnFileAndANewRow() {
  home.Folder().Write(Relative(File()), ScoresFileWith({{"Old", 900}}));
  LoadScores();
  Result(0, 500, 2);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
}

void ScoresTest::ExpectOldTheirsAndOurs() {
  mainSCORES.document.DeleteChildren();
  LoadScores();
  EXPECT_EQ(NameAt(0), "Old");
  EXPECT_EQ(NameAt(1), "Theirs");
  EXPECT_EQ(NameAt(2), "Ours");
  EXPECT_EQ(ScoreAt(2), 500);
}

// This copy saves the name "Ours" for a new 500-point row over a file
// holding "Old" at 900, while another copy saves the file with "Theirs"
// at 700 too at the fsyncs `anotherCopy` chooses.
void SaveOursWhileAnotherCopySaves(const std::string& file, int (*anotherCopy)(int)) {
  theirSave = ScoresFileWith({{"Old", 900}, {"Theirs", 700}});
  theirFile = file;
  SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
  calls.fsync = anotherCopy;
  SetSafeSaveCalls(&calls);
  SetNewScoreName(0, "Ours");
  SetSafeSaveCalls(nullptr);
}

// Where flock is missing (a network home without a lock service), a row
// another copy saved between this copy's read and its rename is kept: the
// save merges again, both rows are in the file, and nothing is told.
TEST_F(ScoresTest, WithoutFlockARowSavedBetweenTheReadAndTheRenameIsKept) {
  ASSERT_NO_FATAL_FAILURE(OldOnFileAndANewRow());
  const FailingFlock fails(ENOLCK);
  RecordingDialogs dialogs;
  SaveOursWhileAnotherCopySaves(File(), AnotherCopySaves);
  EXPECT_TRUE(dialogs.Reports().empty());
  ExpectOldTheirsAndOurs();
}

// Another copy of the game saves its rows as a copy does, under the save
// lock.
void AnotherCopySavesUnderTheLock() {
  SaveLock hold(theirFile);
  ASSERT_EQ(hold.Result(), noErr);
  EXPECT_EQ(SafeSaveFile(theirFile, theirSave.data(), SInt64(theirSave.size())), noErr);
}

// This copy's first load finds no scores file, and another copy saves its
// rows meanwhile: right before this one's look whether the file is missing
// (after every open the load makes before that look), as this one takes the
// save lock to write a cleared table, or inside that write (a writer that
// holds no lock). The load reads the other
// copy's rows, nothing is told, and a save in the same run keeps them.
TEST_F(ScoresTest, AFirstLoadKeepsTheRowsAnotherCopySavedMeanwhile) {
  enum class When { kBetweenTheOpenAndTheLook, kBetweenTheLookAndTheLock, kInsideTheWrite };
  const struct {
    const char* what;
    When when;
  } cases[] = {{"between the open and the look", When::kBetweenTheOpenAndTheLook},
               {"between the look and the lock", When::kBetweenTheLookAndTheLock},
               {"inside the write of the cleared table", When::kInsideTheWrite}};
  for (const auto& [what, when] : cases) {
    SCOPED_TRACE(what);
    std::filesystem::remove(File());
    mainSCORES.document.DeleteChildren();
    theirSave = ScoresFileWith({{"Theirs", 700}, {"Also", 300}});
    theirFile = File();
    RecordingDialogs dialogs;
    switch (when) {
      case When::kBetweenTheOpenAndTheLook: {
        const ScoresFileNotOpenedProc before = SetScoresFileNotOpenedProc(AnotherCopySavesUnderTheLock);
        LoadScores();
        SetScoresFileNotOpenedProc(before);
        break;
      }
      case When::kBetweenTheLookAndTheLock: {
        const ScoresFileMissingProc before = SetScoresFileMissingProc(AnotherCopySavesUnderTheLock);
        LoadScores();
        SetScoresFileMissingProc(before);
        break;
      }
      case When::kInsideTheWrite: {
        SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
        calls.fsync = AnotherCopySaves;
        SetSafeSaveCalls(&calls);
        LoadScores();
        SetSafeSaveCalls(nullptr);
        break;
      }
    }
    for (const auto& told : dialogs.Reports()) ADD_FAILURE() << "told as it loaded: " << told.message;
    EXPECT_TRUE(ReadWholeFile(File()) == theirSave) << "the other copy's rows were written over";
    EXPECT_EQ(NameAt(0), "Theirs");
    EXPECT_EQ(NameAt(1), "Also");
    dialogs.Clear();
    Result(0, 500, 2);
    ASSERT_EQ(mainSCORES.Check("Score"), 1);
    SetNewScoreName(0, "Ours");
    for (const auto& told : dialogs.Reports()) ADD_FAILURE() << "told as it saved: " << told.message;
    mainSCORES.document.DeleteChildren();
    LoadScores();
    EXPECT_EQ(NameAt(0), "Theirs");
    EXPECT_EQ(NameAt(1), "Ours");
    EXPECT_EQ(NameAt(2), "Also");
    mainSCORES.ClearUpdates();
  }
}

// Another copy of the game that saves the scores file at every fsync of
// a file by this copy's save (between its merge's read and its rename):
// the file keeps changing. It stops after kTheirSavesAtMost, so that a save
// that merged again without end still ends, and the test tells it.
constexpr int kTheirSavesAtMost = 50;
int theirSaves = 0;
int AnotherCopyKeepsSaving(int fd) {
  struct stat st;
  if (theirSaves < kTheirSavesAtMost && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    ++theirSaves;
    const SafeSaveCalls ours = SetSafeSaveCalls(nullptr);
    EXPECT_EQ(SafeSaveFile(theirFile, theirSave.data(), SInt64(theirSave.size())), noErr);
    SetSafeSaveCalls(&ours);
  }
  return fsync(fd);
}

// Where flock is missing and another copy saves the file at every try of
// this copy's save, the save ends after a few merges, told as a failed
// save; the file is left as the other copy saved it, the new row waits in
// the table, and the next save, the other copy quiet, writes it.
TEST_F(ScoresTest, ASaveEndsThoughTheFileKeepsChanging) {
  ASSERT_NO_FATAL_FAILURE(OldOnFileAndANewRow());
  const FailingFlock fails(ENOLCK);
  theirSaves = 0;
  RecordingDialogs dialogs;
  SaveOursWhileAnotherCopySaves(File(), AnotherCopyKeepsSaving);
  EXPECT_GT(theirSaves, 1) << "no merge made again";
  EXPECT_LT(theirSaves, kTheirSavesAtMost) << "the save merged again and again";
  ASSERT_EQ(dialogs.Reports().size(), 1u) << "the failed save was not told";
  EXPECT_EQ(dialogs.Reports()[0].message, "Failed to save the scores file.");
  EXPECT_TRUE(ReadWholeFile(File()) == theirSave) << "the file is not as the other copy saved it";
  std::set<std::string> names;
  for (int r = 0; r < 15; ++r) names.insert(NameAt(r));
  EXPECT_TRUE(names.count("Ours")) << "the row is not kept";
  ASSERT_EQ(SaveScores(), 0);
  ExpectOldTheirsAndOurs();
  EXPECT_EQ(NameAt(3), "-");
}

// Two processes saving rows into one scores file at once.
struct WriterRow {
  std::string name;
  SInt32 score;
  SInt32 level;
  bool operator<(const WriterRow& o) const { return name < o.name; }
};

constexpr int kRowsEach = 120;
constexpr int kTableRows = 2 * kRowsEach + 10;

WriterRow RowOf(int writer, int i) {
  return {std::string(1, char('A' + writer)) + std::to_string(i), 1000 + 2 * i + writer, 1 + (i + writer) % 90};
}

// The save of a writer to be killed inside it: its write stops half-way,
// tells the test (a row number of -1) and waits to be killed.
int killReport = -1;
long WriteAndWaitToBeKilled(int fd, const void* bytes, unsigned long count) {
  const long n = long(write(fd, bytes, count / 2));
  const int inside = -1;
  if (write(killReport, &inside, sizeof inside) == sizeof inside)
    for (;;) pause();
  return n;
}

// A first load that found no scores file waits, before it takes the save
// lock, until the first writer has saved its last row: nothing of the first
// writer's would then save its rows again.
void WaitForTheFirstWritersRows() {
  const std::string path = mainSCORES.Path();
  const std::string last = "<string>" + RowOf(0, kRowsEach - 1).name + "</string>";
  if (!PollUntil([&] { return ReadWholeFile(path).find(last) != std::string::npos; }, {}, std::chrono::minutes(1)))
    _exit(5);
}

// In a child process: the game's own flow for each row (a result checked
// into the table, named, saved and read back; a save that failed, the other
// writer holding the file too long, is made again), each row saved reported
// by its number. With killAt, the save of
// that row is stopped inside its write until the child is killed. With
// heldUp, a first load that finds no file waits as WaitForTheFirstWritersRows
// says before it goes on.
[[noreturn]] void WriteRows(int writer, int report, int killAt, bool heldUp) {
  RecordingDialogs dialogs;
  mainSCORES.Init(kTableRows, 1);
  if (heldUp) SetScoresFileMissingProc(WaitForTheFirstWritersRows);
  LoadScores();
  SetScoresFileMissingProc(nullptr);
  killReport = report;
  for (int i = 0; i < kRowsEach; ++i) {
    const WriterRow row = RowOf(writer, i);
    mainSCORES.checkEntry[0].NewLong("Score", row.score);
    mainSCORES.checkEntry[0].NewChar("Level", char(row.level));
    if (mainSCORES.Check("Score") != 1) _exit(2);
    if (i == killAt) {
      const SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
      SafeSaveCalls stopping = calls;
      stopping.write = WriteAndWaitToBeKilled;
      SetSafeSaveCalls(&stopping);
    }
    mainSCORES.SetEntryName(0, row.name.c_str());
    for (int tries = 0; SaveScores() != 0; ++tries)
      if (tries == 20) _exit(3);
    LoadScores();
    mainSCORES.ClearUpdates();
    if (write(report, &i, sizeof i) != sizeof i) _exit(4);
  }
  _exit(0);
}

// No row lost, none doubled, none torn: every row a writer reported saved
// is in the file once with its own score and level, nothing else is, the
// table keeps its rows in score order, and the file is whole. Also with one
// writer killed inside a save: its rows saved before stay, the one it was
// saving is not there, and the other writer goes on; also where flock is
// missing and the file system's clock is behind this machine's; also where
// there is no scores file yet and the second writer's first load, having
// found none, is held up until the first writer has saved all its rows.
TEST_F(ScoresTest, TwoWritersSavingAtOnceLoseNoRow) {
  const struct {
    bool killOne;
    bool noFlock;
    int skewSeconds;  // the file system's clock against this machine's
    bool noFileYet;
  } cases[] = {{false, false, 0, false}, {true, false, 0, false}, {false, true, 0, false}, {true, true, 0, false},
               {true, true, -20, false}, {false, false, 0, true}, {false, true, 0, true}};
  for (const auto& [killOne, noFlock, skewSeconds, noFileYet] : cases) {
    SCOPED_TRACE(killOne ? "the second writer killed inside a save" : "both writers whole");
    SCOPED_TRACE(noFlock ? "where flock is missing" : "with flock");
    SCOPED_TRACE("the file system's clock off by " + std::to_string(skewSeconds) + " s");
    SCOPED_TRACE(noFileYet ? "no scores file yet, the second writer held up after its look" : "a scores file there");
    const auto fails = noFlock ? std::make_unique<FailingFlock>(ENOLCK) : nullptr;
    const SkewedFileSystemClock skew(skewSeconds);
    std::filesystem::remove(File());
    mainSCORES.Init(kTableRows, 1);
    RecordingDialogs dialogs;
    if (!noFileYet) LoadScores();
    ASSERT_TRUE(dialogs.Reports().empty());
    pid_t writers[2];
    pollfd reports[2];
    for (int w = 0; w < 2; ++w) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      writers[w] = fork();
      if (writers[w] == 0) {
        close(ends[0]);
        WriteRows(w, ends[1], killOne && w == 1 ? kRowsEach / 3 : -1, noFileYet && w == 1);
      }
      close(ends[1]);
      reports[w] = {ends[0], POLLIN, 0};
    }
    std::set<WriterRow> saved;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while ((reports[0].fd >= 0 || reports[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
      if (poll(reports, 2, 100) <= 0) continue;
      for (int w = 0; w < 2; ++w) {
        if (!(reports[w].revents & (POLLIN | POLLHUP))) continue;
        int i = 0;
        if (read(reports[w].fd, &i, sizeof i) != sizeof i) {
          close(reports[w].fd);
          reports[w].fd = -1;
        } else if (i < 0) {
          killed = kill(writers[w], SIGKILL) == 0;
        } else {
          saved.insert(RowOf(w, i));
        }
      }
    }
    int status[2];
    for (int w = 0; w < 2; ++w) {
      if (reports[w].fd >= 0) {
        close(reports[w].fd);
        kill(writers[w], SIGKILL);
      }
      waitpid(writers[w], &status[w], 0);
    }
    ASSERT_TRUE(WIFEXITED(status[0]) && WEXITSTATUS(status[0]) == 0) << "the first writer did not end well";
    ASSERT_EQ(killed, killOne);
    if (!killOne) {
      ASSERT_TRUE(WIFEXITED(status[1]) && WEXITSTATUS(status[1]) == 0) << "the second writer did not end well";
    }
    EXPECT_EQ(saved.size(), killOne ? size_t(kRowsEach + kRowsEach / 3) : size_t(2 * kRowsEach));

    const std::string text = ReadWholeFile(File());
    size_t rows = 0;
    for (size_t at = 0; (at = text.find("<key>Name</key>", at)) != std::string::npos; ++at) ++rows;
    EXPECT_EQ(rows, size_t(kTableRows)) << "a torn file";
    mainSCORES.document.DeleteChildren();
    LoadScores();
    std::map<std::string, int> seen;
    for (int r = 0; r < kTableRows; ++r) {
      if (r > 0) {
        EXPECT_LE(ScoreAt(r), ScoreAt(r - 1)) << r;
      }
      const std::string name = NameAt(r);
      if (name == "-") continue;
      auto found = saved.find({name, 0, 0});
      if (found == saved.end()) {
        ADD_FAILURE() << "row " << r << " is " << name << ", which no save wrote";
        continue;
      }
      SInt32 level = -1;
      Row(r)->GetLong("Level", &level, 0);
      EXPECT_EQ(ScoreAt(r), found->score) << name;
      EXPECT_EQ(level, found->level) << name;
      EXPECT_EQ(++seen[name], 1) << name << " doubled";
    }
    EXPECT_EQ(seen.size(), saved.size()) << "rows lost";
  }
}

}  // namespace
