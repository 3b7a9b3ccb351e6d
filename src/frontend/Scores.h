// The high-score table: one property-list file in the Preferences folder,
// held in memory as the tree that is written back, plus one check entry per
// player that carries the result of the game just ended until it has been
// compared with the table.
//
// The file's root holds the array "Scores", best first, each row a
// dictionary of "Name" (string), "Score" (integer) and "Level" (integer,
// the wave reached).
//
// Engine API the game does not call, kept so that the interface stays whole:
// CheckScores, ShowScores, Scores::TestHighScore.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Array.h"
#include "foundation/PlistTag.h"

class ScoreEntry : public PlistTag {
 public:
  SInt16 position;  // the row this result took, -1 for none
  UInt8 newEntry;   // set while the table is being updated for it
};

class Scores {
 public:
  FILE* file;
  PlistTag document;
  Array<ScoreEntry> checkEntry;
  SInt16 numScores;
  SInt16 numCheck;
  std::string fileName;

  Scores(SInt16 scores, SInt16 checks);
  // Values of 0 or less keep the current count.
  void Init(SInt16 scores, SInt16 checks);
  void ClearUpdates();
  void SetFileName(const char* name);
  SInt16 NumScores() const { return numScores; }
  std::string Path() const;
  FILE* FindScoresFile(const char* mode);
  // Places each check entry that beats a row (strictly) into the table; 1 when
  // any did.
  SInt16 Check(const char* key);
  void Update();
  void SetEntryName(char player, const char* name);
  SInt16 TestHighScore(const char* name);
  SInt16 Save() { return 0; }
  void Delete() {}
  SInt16 Load(unsigned char);
  void TestFile();
  // The "Scores" array, made with numScores cleared rows when missing, padded
  // with cleared rows when short and cut when long, so the table always has
  // exactly numScores rows.
  PlistTag* Normalise();
};

extern Scores mainSCORES;

// What tells one row of the file from another.
struct ScoreRowValues {
  std::string name;
  SInt32 score = 0;
  SInt32 level = 0;
  bool operator==(const ScoreRowValues&) const = default;
};

// The writer's own state beside the table, reset with the front end's.
struct ScoresState {
  // Whether the table in memory may replace the file: false while the file
  // is there but could not be read, so that a save never overwrites scores
  // it has not seen.
  bool tableFromFile = true;
  // The player hears of failed saves once, not at every new score.
  bool saveFailureShown = false;
  // The rows the file held when it was last read or written, as far as the
  // table keeps them; none when no file was read. A row of the file that
  // matches none of them was written there by another writer since.
  std::vector<ScoreRowValues> rowsAsRead;
  // The table in memory holds rows that no save has written yet (placed by
  // Check, named by SetEntryName, or kept when their save failed): the next
  // save writes them, and so does the one as the program ends.
  bool rowsPending = false;
  // The check entries hold the results of a game that Check has not yet
  // compared with the table.
  bool resultsToPlace = false;
  bool operator==(const ScoresState&) const = default;
};
extern ScoresState gScoresState;
void ResetScoresState();

inline constexpr char kScoresSaveFailed[] = "Failed to save the scores file.";

// Reads the file; a corrupt or short one gives a cleared table, and so does
// a missing one, which is also written as such where there is still no file
// once the save lock is held (a file another copy saved meanwhile is read
// instead). A file that could not be opened is opened once more after the
// look whether it is missing, so that one another copy saved between the
// two is read. A file that is there but cannot be read is left alone: the
// table in memory stays (cleared rows at start-up) and the non-fatal
// "Failed to load the scores file." is shown; when there was no file and
// the new one could not be written, the non-fatal "Failed to save the
// scores file." instead.
void LoadScores();
// Test seam: called as a load finds no scores file, before the cleared
// table is made (where another copy may save its rows). The setter returns
// the one set before; null puts back the default, which does nothing.
using ScoresFileMissingProc = void (*)();
ScoresFileMissingProc SetScoresFileMissingProc(ScoresFileMissingProc proc);
// Test seam: called as a load that could not open the scores file looks
// whether the file is missing, right before the look and after anything the
// load does before it (where another copy may save its rows).
// The setter returns the one set before; null puts back the default, which
// does nothing.
using ScoresFileNotOpenedProc = void (*)();
ScoresFileNotOpenedProc SetScoresFileNotOpenedProc(ScoresFileNotOpenedProc proc);
// Writes the in-memory table through the safe save: a failed save leaves the
// old file whole, and its rows pending for the next save. Rows the file gained since the last LoadScores read it
// (another writer's) are first placed into the table as new results would
// be, so no one's row is wiped. The file's save lock (SaveLock) is held from
// that read to the rename, as by every writer of the file, so two writers
// saving at once lose no row. 0, or -1 when it failed, when the lock could
// not be had in a short while, or when the file is there but was not read by
// the last LoadScores (its scores are not overwritten unseen). What a save
// wrote counts as read: a second save finds no row gained.
SInt16 SaveScores();
// Writes a cleared table to the file, holding its save lock, over the rows
// it holds (the in-memory one stays until the next LoadScores), and forgets
// the check entries' places. 0, or -1 when the file could not be written
// (the old one stays whole).
SInt16 ClearScores();
// The player's Clear Scores: the file is cleared, a failure is told with the
// non-fatal "Failed to save the scores file.", and the table is read back
// from the file, so that it shows what the file holds either way.
void ClearScoresAndReload();
// The name of the player's new row, also remembered as that player's last
// name; then the table is saved and read back. When the save fails the
// table stays in memory, its rows pending (the next save, and the one as
// the program ends, write them) and the first such failure shows the
// non-fatal "Failed to save the scores file.".
void SetNewScoreName(char player, const char* name);
void ShowScores();
void CheckScores();
void DrawScores();
