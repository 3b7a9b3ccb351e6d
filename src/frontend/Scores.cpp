#include "frontend/Scores.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/ErrorDialog.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/TextBuffer.h"
#include "frontend/Preferences.h"
#include "platform/PlatformFiles.h"
#include "platform/SafeSave.h"
#include "platform/StateRecord.h"

Scores mainSCORES(10, 1);
ScoresState gScoresState;
STATE_RECORD(gScoresState);

void ResetScoresState() { gScoresState = {}; }

namespace {

const char kLoadFailed[] = "Failed to load the scores file.";
constexpr int kScoresMerges = 5;

const unsigned char kCheckEntryName[] =
    "\x0a"
    "checkEntry";

void AddClearedRow(PlistTag* scores) {
  PlistTag* row = scores->NewElement();
  row->NewString("Name", "-");
  row->NewLong("Score", 0);
  row->NewChar("Level", 0);
}

SInt32 ValueOf(PlistTag* tag, const char* key) {
  SInt32 v = 0;
  tag->GetLong(key, &v, 0);
  return v;
}

// Replaces dst's values with copies of src's, keeping dst's own type and key.
void CopyValues(PlistTag* src, PlistTag* dst) {
  Str31 type, key;
  memcpy(type, dst->type, sizeof type);
  memcpy(key, dst->key, sizeof key);
  dst->DeleteChildren();
  src->CopyTo(dst);
  memcpy(dst->type, type, sizeof type);
  memcpy(dst->key, key, sizeof key);
}

ScoreRowValues ValuesOf(PlistTag* row) {
  ScoreRowValues v;
  row->GetString("Name", &v.name, 0);
  v.score = ValueOf(row, "Score");
  v.level = ValueOf(row, "Level");
  return v;
}

bool IsDictionary(PlistTag* tag) { return tag->type[0] == 4 && memcmp(tag->type + 1, "dict", 4) == 0; }

// The rows of the file the table keeps (the first numScores) are noted as
// read; those past them the table never shows, so they are never taken for
// rows gained.
void NoteRowsAsRead(PlistTag* scores, SInt16 kept) {
  std::vector<ScoreRowValues>& rows = gScoresState.rowsAsRead;
  rows.clear();
  if (!scores) return;
  for (UInt16 r = 0; r < scores->NumChildren() && r < kept; ++r) rows.push_back(ValuesOf(scores->GetChild(r)));
}

// Each row the file gained since it was read (another copy of the game, or
// any other writer, saved a score meanwhile) goes into the table in memory
// as a new result would: below the rows of a greater or equal score, the
// rows after it moving down one and the last dropping out, and the check
// entries' rows moving with them. Answers the stamp of the file it read.
FileStamp MergeRowsGainedSinceRead(Scores& s) {
  PlistTag* table = s.document.FindArray("Scores", 0);
  FILE* file = table ? OpenRegularFileForReading(s.Path()) : nullptr;
  if (!file) return StampOfFile(s.Path());
  const FileStamp read = StampOfOpenFile(file);
  PlistTag onDisk;
  onDisk.LoadFile(file);
  fclose(file);
  PlistTag* rows = onDisk.FindArray("Scores", 0);
  std::vector<ScoreRowValues> unmatched = gScoresState.rowsAsRead;
  // Only the rows a load keeps are compared: a row past them was cut by the
  // load, not added by a writer.
  for (UInt16 i = 0; rows && i < rows->NumChildren() && i < s.numScores; ++i) {
    PlistTag* gained = rows->GetChild(i);
    if (!IsDictionary(gained)) continue;
    const ScoreRowValues v = ValuesOf(gained);
    auto known = std::find(unmatched.begin(), unmatched.end(), v);
    if (known != unmatched.end()) {
      unmatched.erase(known);
      continue;
    }
    const SInt32 n = table->NumChildren();
    SInt32 p = 0;
    while (p < n && ValueOf(table->GetChild(UInt16(p)), "Score") >= v.score) ++p;
    if (p >= n) continue;
    for (SInt32 r = n - 1; r > p; --r) CopyValues(table->GetChild(UInt16(r - 1)), table->GetChild(UInt16(r)));
    CopyValues(gained, table->GetChild(UInt16(p)));
    for (UInt32 j = 0; j < s.checkEntry.Size(); ++j) {
      SInt16& at = s.checkEntry[j].position;
      if (at < p) continue;
      at = SInt16(at + 1);
      if (at >= n || at >= s.numScores) at = -1;
    }
  }
  // The table now holds what the file holds: a save that fails and is made
  // again does not place the same rows twice.
  NoteRowsAsRead(rows, s.numScores);
  onDisk.DeleteChildren();
  return read;
}

OSErr WriteTree(PlistTag* tree, const std::string& path, const FileStamp* asRead = nullptr) {
  TextBuffer text;
  tree->SaveBuffer(&text);
  return SafeSaveFile(path, text.Start(), text.DataSize(), asRead);
}

void NoScoresFileSeen() {}
ScoresFileMissingProc scoresFileMissingProc = NoScoresFileSeen;
ScoresFileNotOpenedProc scoresFileNotOpenedProc = NoScoresFileSeen;

// The look whether the file is missing, once it could not be opened. The
// seam is part of the look, so that whatever the load did before the look
// (opening the file again, say) comes before it too.
bool MissingAfterTheOpenFailed(const Scores& s) {
  scoresFileNotOpenedProc();
  return PlatformGetCatalogInfo(FSRef{s.Path()}, true, nullptr) == fnfErr;
}

enum class ClearedTable { kWritten, kFileThere, kFailed };

// Writes a table of cleared rows under the file's save lock. With
// onlyWhereMissing, only where there is still no file once the lock is held:
// another copy may have saved its rows since this one looked, and the save
// also refuses a file made after that look by a writer that holds no lock.
ClearedTable WriteClearedTable(Scores& s, bool onlyWhereMissing) {
  PlistTag tree;
  PlistTag* scores = tree.NewArray("Scores");
  for (SInt16 i = 0; i < s.numScores; ++i) AddClearedRow(scores);
  ClearedTable made = ClearedTable::kFailed;
  {
    SaveLock hold(s.Path());
    const FileStamp none;
    if (hold.Result() == noErr && onlyWhereMissing && StampOfFile(s.Path()) != none) {
      made = ClearedTable::kFileThere;
    } else if (hold.Result() == noErr) {
      const OSErr saved = WriteTree(&tree, s.Path(), onlyWhereMissing ? &none : nullptr);
      made = saved == noErr                   ? ClearedTable::kWritten
             : saved == kFileChangedSinceRead ? ClearedTable::kFileThere
                                              : ClearedTable::kFailed;
    }
  }
  tree.DeleteChildren();
  s.ClearUpdates();
  return made;
}

}  // namespace

Scores::Scores(SInt16 scores, SInt16 checks)
    : file(nullptr), checkEntry(0, kCheckEntryName), numScores(0), numCheck(0) {
  Init(scores, checks);
}

void Scores::Init(SInt16 scores, SInt16 checks) {
  if (scores > 0) numScores = scores;
  if (checks > 0) numCheck = checks;
  for (UInt32 i = 0; i < checkEntry.Size(); ++i) checkEntry[i].DeleteChildren();
  checkEntry.ManualInit(UInt32(numCheck));
  checkEntry.SetName(kCheckEntryName, -1);
  ClearUpdates();
  gScoresState.saveFailureShown = false;
}

void Scores::ClearUpdates() {
  for (UInt32 i = 0; i < checkEntry.Size(); ++i) {
    checkEntry[i].DeleteChildren();
    checkEntry[i].position = -1;
    checkEntry[i].newEntry = 0;
  }
  gScoresState.resultsToPlace = false;
}

void Scores::SetFileName(const char* name) { fileName = name ? name : ""; }

std::string Scores::Path() const { return GetPreferencesPath() + "/" + fileName + ".plist"; }

FILE* Scores::FindScoresFile(const char* mode) {
  if (fileName.empty()) ErrorDialog("Must call Scores::SetFileName() before Scores:FindScoresFile()", "", 0, 1);
  // Reading never waits on a named pipe or a device in the file's place.
  if (mode && mode[0] == 'r') return OpenRegularFileForReading(Path());
  return fopen(Path().c_str(), mode);
}

PlistTag* Scores::Normalise() {
  PlistTag* scores = document.FindArray("Scores", 1);
  if (!scores) return nullptr;
  // Rows beyond the table are let go of at once: a long file is cut in
  // linear time.
  UInt32 rows = UInt32(numScores > 0 ? numScores : 0);
  if (scores->children.Size() > rows) {
    for (UInt32 r = rows; r < scores->children.Size(); ++r) {
      scores->children[r]->parent = nullptr;
      delete scores->children[r];
    }
    scores->children.Resize(rows, 0);
  }
  while (scores->NumChildren() < UInt16(numScores)) AddClearedRow(scores);
  // A row that is no dictionary could not take a name: it becomes a cleared one.
  for (UInt16 r = 0; r < scores->NumChildren(); ++r) {
    PlistTag* row = scores->GetChild(r);
    if (IsDictionary(row)) continue;
    row->DeleteChildren();
    row->type[0] = 4;
    memcpy(row->type + 1, "dict", 4);
    row->value[0] = 0;
    row->NewString("Name", "-");
    row->NewLong("Score", 0);
    row->NewChar("Level", 0);
  }
  return scores;
}

SInt16 Scores::Check(const char* key) {
  gScoresState.resultsToPlace = false;
  if (checkEntry.Size() == 0) return 0;
  PlistTag* scores = document.FindArray("Scores", 1);
  if (!scores) return 0;
  SInt16 found = 0;
  for (UInt32 i = 0; i < checkEntry.Size(); ++i) {
    ScoreEntry& e = checkEntry[i];
    // An entry without a result stands for a player who did not play: it
    // takes no row, whatever the table holds (even negative scores).
    if (!e.FindLong(key, 0)) continue;
    SInt32 v = ValueOf(&e, key);
    for (UInt16 r = 0; r < scores->NumChildren(); ++r) {
      if (v > ValueOf(scores->GetChild(r), key)) {
        e.position = SInt16(r);
        e.newEntry = 1;
        found = 1;
        break;
      }
    }
    if (found) {
      Update();
      e.newEntry = 0;
    }
  }
  if (found) gScoresState.rowsPending = true;
  return found;
}

void Scores::Update() {
  PlistTag* scores = document.FindArray("Scores", 0);
  if (checkEntry.Size() == 0 || !scores) return;
  for (UInt32 i = 0; i < checkEntry.Size(); ++i) {
    ScoreEntry& e = checkEntry[i];
    if (!e.newEntry) continue;
    SInt32 p = e.position;
    SInt32 n = scores->NumChildren();
    for (SInt32 r = n - 1; r >= p; --r) {
      if (r != p) {
        PlistTag* to = scores->GetChild(UInt16(r));
        PlistTag* from = scores->GetChild(UInt16(r - 1));
        if (!to || !from) ErrorDialog("Failed to get entry.", "Score::Update()", 0, 1);
        CopyValues(from, to);
      }
      for (UInt32 j = 0; j < checkEntry.Size(); ++j) {
        if (j == i || checkEntry[j].position != r) continue;
        checkEntry[j].position = SInt16(r + 1);
        if (checkEntry[j].position >= numScores) checkEntry[j].position = -1;
      }
    }
    if (PlistTag* row = scores->GetChild(UInt16(p))) CopyValues(&e, row);
  }
}

void Scores::SetEntryName(char player, const char* name) {
  if (player < 0 || UInt32(player) >= checkEntry.Size()) return;
  PlistTag* scores = document.FindArray("Scores", 0);
  if (!scores) return;
  SInt16 p = checkEntry[UInt32(player)].position;
  if (p < 0 || p >= scores->NumChildren()) return;
  scores->GetChild(UInt16(p))->SetString("Name", PrintableText(name).c_str());
  gScoresState.rowsPending = true;
}

SInt16 Scores::TestHighScore(const char* name) {
  ClearUpdates();
  if (checkEntry.Size() == 0) return 0;
  checkEntry[0].NewString("Name", PrintableText(name).c_str());
  checkEntry[0].NewLong("Score", SInt32(SubRandom() % 10000));
  return Check("Score");
}

SInt16 Scores::Load(unsigned char) {
  Init(10, 1);
  return -1;
}

void Scores::TestFile() {
  static const SInt32 kSample[10] = {138459, 98620, 76325, 30025, 13528, 8620, 3520, 2300, 1250, 869};
  static const char* const kNames[10] = {"Ada", "Bram", "Cleo", "Dov", "Esme", "Finn", "Gus", "Hana", "Ivo", "Juno"};
  PlistTag tree;
  PlistTag* scores = tree.NewArray("Scores");
  for (int i = 0; i < 10; ++i) {
    PlistTag* row = scores->NewElement();
    row->NewString("Name", kNames[i]);
    row->NewLong("Score", kSample[i]);
  }
  if (fileName.empty()) ErrorDialog("Must call Scores::SetFileName() before Scores:FindScoresFile()", "", 0, 1);
  {
    SaveLock hold(Path());
    if (hold.Result() != noErr || WriteTree(&tree, Path()) != noErr)
      ErrorDialog("Failed to located the scores file.", "", 0, 1);
  }
  tree.DeleteChildren();
}

void LoadScores() {
  Scores& s = mainSCORES;
  FILE* file = s.FindScoresFile("rb");
  // Only a missing file is replaced by a cleared table; one that is there
  // but cannot be read (no permission, not a regular file, a passing error)
  // is left alone, and the game plays on with the table in memory.
  // A new table that cannot be written (a full disk, a read-only folder) is
  // a failed save: nothing failed to load.
  bool newTableUnsaved = false;
  if (!file) {
    // The cleared table is made only where there is still no file once the
    // save lock is held: a file another copy saved meanwhile is read instead.
    if (MissingAfterTheOpenFailed(s)) {
      scoresFileMissingProc();
      newTableUnsaved = WriteClearedTable(s, true) == ClearedTable::kFailed;
    }
    // Opened once more: the new table, or a file another copy saved between
    // the open and the look, which is neither missing nor unreadable.
    file = s.FindScoresFile("rb");
  }
  // A file too big to read is not read as an empty table, which a save
  // would then write over it: it is left as one that cannot be read.
  if (file && (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) > kMostTextBytes)) {
    fclose(file);
    file = nullptr;
  }
  if (file) std::rewind(file);
  if (!file) {
    gScoresState.tableFromFile = PlatformGetCatalogInfo(FSRef{s.Path()}, true, nullptr) == fnfErr;
    gScoresState.rowsAsRead.clear();
    s.Normalise();
    ErrorDialog(newTableUnsaved ? kScoresSaveFailed : kLoadFailed, "", 0, 0);
    return;
  }
  s.document.DeleteChildren();
  s.file = file;
  s.document.LoadFile(file);
  fclose(file);
  s.file = nullptr;
  gScoresState.tableFromFile = true;
  gScoresState.rowsPending = false;
  NoteRowsAsRead(s.Normalise(), s.numScores);
}

SInt16 SaveScores() {
  Scores& s = mainSCORES;
  if (s.fileName.empty()) ErrorDialog("Must call Scores::SetFileName() before Scores:FindScoresFile()", "", 0, 1);
  // Held from the merge's read to the rename: another writer's save falls
  // before the read or after the rename, never between.
  SaveLock hold(s.Path());
  ScoresState& state = gScoresState;
  if (hold.Result() != noErr) return -1;
  if (!state.tableFromFile && PlatformGetCatalogInfo(FSRef{s.Path()}, true, nullptr) == fnfErr)
    state.tableFromFile = true;
  if (!state.tableFromFile) return -1;
  // Where no hold could be had, another writer may still save between the
  // read and the rename: the save then merges again, a few times at most.
  for (int merges = 1;; ++merges) {
    const FileStamp read = MergeRowsGainedSinceRead(s);
    const OSErr saved = WriteTree(&s.document, s.Path(), &read);
    if (saved == noErr) break;
    if (saved != kFileChangedSinceRead || merges == kScoresMerges) return -1;
  }
  // The file now holds the table: its rows count as read, so the next save
  // takes none of them for another writer's.
  NoteRowsAsRead(s.document.FindArray("Scores", 0), s.numScores);
  state.rowsPending = false;
  return 0;
}

SInt16 ClearScores() {
  Scores& s = mainSCORES;
  if (s.fileName.empty()) ErrorDialog("Must call Scores::SetFileName() before Scores:FindScoresFile()", "", 0, 1);
  return WriteClearedTable(s, false) == ClearedTable::kWritten ? 0 : -1;
}

ScoresFileMissingProc SetScoresFileMissingProc(ScoresFileMissingProc proc) {
  const ScoresFileMissingProc before = scoresFileMissingProc;
  scoresFileMissingProc = proc ? proc : NoScoresFileSeen;
  return before;
}

ScoresFileNotOpenedProc SetScoresFileNotOpenedProc(ScoresFileNotOpenedProc proc) {
  const ScoresFileNotOpenedProc before = scoresFileNotOpenedProc;
  scoresFileNotOpenedProc = proc ? proc : NoScoresFileSeen;
  return before;
}

void ClearScoresAndReload() {
  if (ClearScores() != 0) ErrorDialog(kScoresSaveFailed, "", 0, 0);
  LoadScores();
}

// A table that could not be saved stays in memory, new row and all, and
// the next save tries again; the player is told the first time.
void SetNewScoreName(char player, const char* name) {
  std::string clean = PrintableText(name ? name : "");
  mainSCORES.SetEntryName(player, clean.c_str());
  if (player == 0 || player == 1) PREFS.lastPlayer[int(player)] = clean;
  if (SaveScores() != 0) {
    if (!gScoresState.saveFailureShown) ErrorDialog(kScoresSaveFailed, "", 0, 0);
    gScoresState.saveFailureShown = true;
    return;
  }
  gScoresState.saveFailureShown = false;
  LoadScores();
}

void ShowScores() {}
void CheckScores() {}
void DrawScores() {}
