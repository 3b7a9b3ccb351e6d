/*
 * Tests the helpers built on FileClass: unique copy names, the home trash, renaming and lock
 * checks, and the save and open choosers. Further tests cover game files and bundles, picture
 * files, item queries, big-endian writers, type lists and coercing descriptors to references.
 * Tests that can end in a fatal report hold a RecordingDialogs so that the thrown FatalReport's
 * message and detail can be checked. The Dialogs fixture installs a scripted chooser back end in
 * SetUp and removes it in TearDown, and the shared script decides each chooser's answer.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "foundation/FileUtilities.h"
#include "foundation/Memory.h"
#include "foundation/StringFunctions.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Reads a length-prefixed string: byte 0 is the length, so the bytes 3, 'a', 'b', 'c' give "abc".
std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Keeps its own storage, so several names can be alive in one call.
struct PStr255 {
  explicit PStr255(const std::string& text) { CToPStr(text.c_str(), p); }
  Str255 p;
};

FileClass FolderAt(const std::string& path) {
  FileClass folder;
  folder.ref.path = path;
  // Marks a path as a valid folder without checking the disk.
  folder.folder = folder.valid = 1;
  return folder;
}

TEST(UniqueNames, StripCopyCountReadsTheEndOfTheName) {
  const struct {
    const char* name;
    unsigned char numbersOnly;
    SInt32 result;
    const char* after;
  } cases[] = {
      {"Notes copy", 0, -1, "Notes copy"},
      {"Notes copy 12", 0, 12, "Notes copy "},
      {"Notes 12", 0, 0, "Notes 12"},
      {"Notes 12", 1, 12, "Notes "},
      {"Notes", 1, 0, "Notes"},
      {"Notes copy", 1, -1, "Notes copy"},
      {"abcd", 0, 0, "abcd"},
      {"Note5", 1, 0, "Note5"},
      {"Report 123456", 1, 123456, "Report "},
      {"1234567", 1, 0, "1234567"},
      {"Notes xcopy 3", 0, 0, "Notes xcopy 3"},
      {"", 0, 0, ""},
  };
  // "Notes copy 12" gives 12 and leaves "Notes copy ", while "Notes copy" gives -1 unchanged. A
  // bare number is stripped only with numbersOnly and only after a space, so "Note5" and "1234567"
  // give 0 and stay as they were.
  for (auto c : cases) {
    PStr255 name(c.name);
    EXPECT_EQ(StripCopyCount(name.p, c.numbersOnly), c.result) << c.name;
    EXPECT_EQ(Text(name.p), c.after) << c.name;
  }
  // A null name answers 0.
  EXPECT_EQ(StripCopyCount(nullptr, 0), 0);
}

TEST(UniqueNames, NamesCountUpUntilFree) {
  TempFolder folder;
  FileClass dir = FolderAt(folder.Path());
  const struct {
    const char* start;
    unsigned char numbersOnly;
    const char* sequence[3];
  } cases[] = {
      {"Notes.txt", 0, {"Notes copy.txt", "Notes copy 1.txt", "Notes copy 2.txt"}},
      {"Notes.txt", 1, {"Notes 2.txt", "Notes 3.txt", "Notes 4.txt"}},
      {"Readme", 0, {"Readme copy", "Readme copy 1", "Readme copy 2"}},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.start);
    // The folder is emptied for each case, so each sequence starts with only the starting file
    // present.
    fs::remove_all(folder.Path());
    fs::create_directories(folder.Path());
    folder.Write(c.start, "");
    // Each name found is then written, so the next call must count past it: "Notes.txt" gives
    // "Notes copy.txt", then "Notes copy 1.txt", with the extension kept after the suffix.
    for (const char* expected : c.sequence) {
      PStr255 name(c.start);
      UniqueFileName(name.p, &dir, c.numbersOnly);
      EXPECT_EQ(Text(name.p), expected);
      folder.Write(Text(name.p), "");
    }
  }
  // A free name is left as it is.
  PStr255 free("Free.txt");
  UniqueFileName(free.p, &dir, 0);
  EXPECT_EQ(Text(free.p), "Free.txt");
}

TEST(UniqueNames, ALongNameMakesRoomForItsSuffix) {
  TempFolder folder;
  FileClass dir = FolderAt(folder.Path());
  std::string longName = std::string(251, 'N') + ".txt";  // 255 characters
  folder.Write(longName, "");
  // Each result keeps within 255 by shortening the stem: " copy.txt" is 9 characters, leaving room
  // for at most 246 N's.
  for (const char* suffix : {" copy.txt", " copy 1.txt", " copy 2.txt"}) {
    PStr255 name(longName);
    UniqueFileName(name.p, &dir, 0);
    std::string found = Text(name.p);
    EXPECT_LE(found.size(), 255u);
    EXPECT_TRUE(found.ends_with(suffix)) << found;
    EXPECT_FALSE(fs::exists(folder / found));
    folder.Write(found, "");
  }
}

TEST(UniqueNames, AnInvalidFolderOrNameIsFatal) {
  RecordingDialogs dialogs;
  TempFolder folder;
  FileClass missing = FolderAt(folder / "none"), dir = FolderAt(folder.Path());
  PStr255 name("x");
  // A folder whose path is missing is fatal, and so is a null name.
  EXPECT_THROW(UniqueFileName(name.p, &missing, 0), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Source folder is invalid.");
  EXPECT_EQ(dialogs.Reports().back().detail, "UniqueFileName()");
  EXPECT_THROW(UniqueFileName(nullptr, &dir, 0), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "The file name is nil.");
}

TEST(Trash, ItemsMoveToTheHomeTrashWithTheirInfo) {
  ScopedHome home;
  // The trash is .local/share/Trash under the home.
  std::string trash = home.Home() + "/.local/share/Trash";
  FileClass file;
  file.ref.path = home.Folder().Write("work/My Notes.txt", "first");
  ASSERT_EQ(MoveToTrash(&file), noErr);
  EXPECT_FALSE(fs::exists(home.Folder() / "work/My Notes.txt"));
  EXPECT_EQ(ReadWholeFile(trash + "/files/My Notes.txt"), "first");
  std::string info = ReadWholeFile(trash + "/info/My Notes.txt.trashinfo");
  // The original path is percent-encoded, so the space becomes %20.
  EXPECT_TRUE(info.starts_with("[Trash Info]\nPath=" + home.Folder().Path() + "/work/My%20Notes.txt\nDeletionDate="))
      << info;
  // The info ends right after the date: 13 characters for "DeletionDate=", 19 for the date and 1
  // for the newline.
  EXPECT_EQ(info.size(), info.find("DeletionDate=") + 13 + 19 + 1);  // YYYY-MM-DDThh:mm:ss

  file.ref.path = home.Folder().Write("work/My Notes.txt", "second");
  ASSERT_EQ(MoveToTrash(&file), noErr);
  // With the name already taken in the trash, the newest item takes the plain name and the earlier
  // one is found under "My Notes copy.txt", each with its own info file.
  EXPECT_EQ(ReadWholeFile(trash + "/files/My Notes.txt"), "second");
  EXPECT_EQ(ReadWholeFile(trash + "/files/My Notes copy.txt"), "first");
  EXPECT_TRUE(fs::exists(trash + "/info/My Notes copy.txt.trashinfo"));
  EXPECT_TRUE(fs::exists(trash + "/info/My Notes.txt.trashinfo"));

  FileClass missing;
  missing.ref.path = home.Folder() / "work/none";
  // A missing item gives fnfErr.
  EXPECT_EQ(MoveToTrash(&missing), fnfErr);
}

TEST(Trash, AMissingTrashThatCannotBeMadeIsFatal) {
  ScopedHome home;
  RecordingDialogs dialogs;
  std::string blocker = home.Folder().Write("blocker", "");
  // A file as the data home means the trash cannot be made, which is fatal.
  ScopedEnv data("XDG_DATA_HOME", blocker.c_str());
  FileClass file;
  file.ref.path = home.Folder().Write("x", "");
  EXPECT_THROW(MoveToTrash(&file), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Unable to locate the trash folder.");
  EXPECT_EQ(dialogs.Reports().back().detail, "MoveToTrash()");
}

TEST(RenameAndLocks, RenameNeverReplacesAndLocksAreReported) {
  TempFolder folder;
  FSRef item{folder.Write("a", "a")};
  folder.Write("b", "b");
  // A rename never replaces: an existing name gives dupFNErr, and a slash or an empty name gives
  // bdNamErr.
  EXPECT_EQ(FSRefRename255(&item, PStr255("b").p), dupFNErr);
  EXPECT_EQ(FSRefRename255(&item, PStr255("x/y").p), bdNamErr);
  EXPECT_EQ(FSRefRename255(&item, PStr255("").p), bdNamErr);
  ASSERT_EQ(FSRefRename255(&item, PStr255("c").p), noErr);
  // On success the reference follows the new path and the content is kept.
  EXPECT_EQ(item.path, folder / "c");
  EXPECT_EQ(ReadWholeFile(folder / "c"), "a");

  FileClass file;
  file.ref = item;
  EXPECT_EQ(QKCheckLock(&item), noErr);
  EXPECT_EQ(IsFileLocked(&file), 0);
  // Without write permission the file counts as locked for each check, while volume 0 does not.
  chmod(item.path.c_str(), 0444);
  EXPECT_EQ(QKCheckLock(&item), fLckdErr);
  EXPECT_EQ(IsFileLocked(&file), 1);
  EXPECT_EQ(CheckFileLockedVolume(&file), 1);
  EXPECT_EQ(IsVolumeLocked(0), 0);
  // A null reference gives paramErr.
  EXPECT_EQ(QKCheckLock(nullptr), paramErr);
  RecordingDialogs dialogs;
  EXPECT_EQ(LockFileName(&file, 1), 0);
}

// A chooser that answers from a script.
struct Script {
  // Cancel is the default answer until a test scripts another.
  OSErr result = userCanceledErr;
  std::string folder, name;
} script;
// Fills in the chosen folder and name from the script and answers its result.
OSErr ScriptedSave(const unsigned char*, const unsigned char*, FSRef* folder, Str255 name) {
  folder->path = script.folder;
  CToPStr(script.name.c_str(), name);
  return script.result;
}
// Answers the folder and name joined into one path.
OSErr ScriptedOpen(const OSType*, SInt16, FSRef* item) {
  item->path = JoinPath(script.folder, script.name);
  return script.result;
}
// The save chooser first, then the open chooser.
const FileDialogBackEnd scripted = {ScriptedSave, ScriptedOpen};

class Dialogs : public testing::Test {
 protected:
  void SetUp() override { SetFileDialogBackEnd(&scripted); }
  // The file is closed here too, in case a test left it open.
  void TearDown() override {
    SetFileDialogBackEnd(nullptr);
    CloseFile(&file);
  }
  TempFolder folder;
  FileClass file;
  RecordingDialogs dialogs;
};

TEST_F(Dialogs, SaveDialogCreatesReplacesOrKeeps) {
  const OSType TEXT = FOUR_CHAR('T', 'E', 'X', 'T');
  script = {userCanceledErr, folder.Path(), "Saved"};
  // A cancel gives 2, a choice gives 1 with the new file open.
  EXPECT_EQ(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 0), 2);
  script.result = noErr;
  EXPECT_EQ(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 0), 1);
  EXPECT_EQ(file.open, 1);
  EXPECT_EQ(file.ref.path, folder / "Saved");
  CloseFile(&file);

  folder.Write("Old", "keep me");
  script.name = "Old";
  // Choosing an existing name with the last argument 0 leaves it closed and its contents kept;
  // with 1 the file is emptied and opened.
  EXPECT_EQ(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 0), 1);
  EXPECT_EQ(file.open, 0);
  EXPECT_EQ(ReadWholeFile(folder / "Old"), "keep me");
  EXPECT_EQ(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 1), 1);
  EXPECT_EQ(file.open, 1);
  EXPECT_EQ(ReadWholeFile(folder / "Old"), "");
  CloseFile(&file);

  script.folder = folder / "none";
  // A folder that does not exist gives 3.
  EXPECT_EQ(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 0), 3);
  script.result = -36;
  // A chooser error other than cancel is fatal.
  EXPECT_THROW(GetNewFile(TEXT, 0, &file, nullptr, nullptr, 0), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "NavChooseFile() failed.");
}

TEST_F(Dialogs, OpenDialogOpensOrSaysWhyNot) {
  folder.Write("Level.plist", "x");
  script = {userCanceledErr, folder.Path(), "Level.plist"};
  // A cancel gives 2, and an opened file gives 1.
  EXPECT_EQ(GetOpenFile(nullptr, 2, &file, 0, 0), 2);
  script.result = noErr;
  EXPECT_EQ(GetOpenFile(nullptr, 0, &file, 0, 0), 1);
  EXPECT_EQ(file.open, 1);
  CloseFile(&file);
  script.name = "Gone.plist";
  // A chosen file that is missing gives 0, with a report naming the file and an OK button.
  EXPECT_EQ(GetOpenFile(nullptr, 0, &file, 1, 0), 0);
  EXPECT_EQ(
      dialogs.Reports().back().message,
      "The file \"Gone.plist\" cannot be opened.  It may be locked, have the wrong permissions, or have no resource "
      "fork.");
  EXPECT_EQ(dialogs.Reports().back().button, "OK");
}

TEST(ApplicationFiles, GameFilesPackagesAndBundles) {
  RecordingDialogs dialogs;
  TempFolder folder;
  // homeFOLD is swapped for the temporary folder and restored once the game-file checks are done.
  FileClass savedHome = homeFOLD;
  homeFOLD = FolderAt(folder.Path());
  folder.Write("Halvane Data", "data");
  FileClass file;
  // Game files are sought with "Halvane " before the name, so "Data" opens "Halvane Data".
  EXPECT_EQ(OpenGameFile(&file, PStr255("Data").p, 0), noErr);
  EXPECT_EQ(file.open, 1);
  CloseFile(&file);
  EXPECT_THROW(OpenGameFile(&file, PStr255("Levels").p, 0), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "The file \"Halvane Levels\" could not be found.");

  folder.MakeFolder("Extras");
  folder.Write("Extras/Tune", "");
  // SwitchFileName opens Tune inside Extras as qkelFILE.
  EXPECT_EQ(SwitchFileName(PStr255("Tune").p, PStr255("Extras").p, 1), noErr);
  EXPECT_EQ(qkelFILE.ref.path, folder / "Extras/Tune");
  CloseFile(&qkelFILE);
  // A missing file answers an error, while the missing folder below is fatal.
  EXPECT_NE(SwitchFileName(PStr255("Nothing").p, PStr255("").p, 0), noErr);
  EXPECT_THROW(SwitchFileName(PStr255("Tune").p, PStr255("Nowhere").p, 1), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "The folder \"Nowhere\" could not be found.");
  homeFOLD = savedHome;

  folder.MakeFolder("Game.app/Contents/bin");
  FileClass dir = FolderAt(folder.Path()), found;
  EXPECT_EQ(FindApplicationPackage(&found, PStr255("Game.app").p, 0, 0, &dir), noErr);
  EXPECT_EQ(found.folder, 1);
  FileClass bundle = found;
  SInt16 before = FileListCount();
  // Opening the bundle's resource file adds one entry to the open-file list.
  EXPECT_EQ(OpenBundleResourceFile(&bundle), noErr);
  EXPECT_EQ(bundle.open, 1);
  EXPECT_EQ(FileListCount(), before + 1);
  EXPECT_EQ(CloseFile(&bundle), noErr);
  FileClass notBundle = FolderAt(folder / "Extras");
  // A plain folder is no bundle, so this is fatal.
  EXPECT_THROW(OpenBundleResourceFile(&notBundle), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Couldn't create bundle ref.");

  symlink((folder / "gone").c_str(), (folder / "A dangling link").c_str());
  // With the dangling link present, the search for Game.app answers fnfErr although Game.app
  // exists.
  EXPECT_EQ(FindApplicationPackage(&found, PStr255("Game.app").p, 0, 0, &dir), fnfErr);
  FileClass none = FolderAt(folder / "none");
  EXPECT_EQ(FindApplicationPackage(&found, PStr255("Game.app").p, 0, 0, &none), -1);
}

TEST(ApplicationFiles, PictureFilesGetAHeaderOf512ZeroBytes) {
  RecordingDialogs dialogs;
  TempFolder folder;
  FileClass dir = FolderAt(folder.Path());
  Handle picture = QKNewHandle(3);
  memcpy(*picture, "PIC", 3);
  EXPECT_EQ(SavePictFile(picture, PStr255("Shot").p, &dir), noErr);
  // The file gets a .pct name, with 512 zero bytes before the handle's data.
  EXPECT_EQ(ReadWholeFile(folder / "Shot.pct"), std::string(512, '\0') + "PIC");
  EXPECT_EQ(SavePictFile(picture, PStr255("Shot").p, &dir), noErr);
  // A second save replaces the file: 512 + 3 = 515 bytes.
  EXPECT_EQ(fs::file_size(folder / "Shot.pct"), 515u);
  QKDisposeHandle(picture);
  // A null handle is fatal.
  EXPECT_THROW(SavePictFile(nullptr, PStr255("Shot").p, &dir), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "The picHandle is nil");
}

TEST(Queries, ItemsFilesAndOpenFiles) {
  TempFolder folder;
  std::string tool = folder.Write("tool", "");
  chmod(tool.c_str(), 0755);
  folder.Write("game.desktop", "");
  folder.Write("notes", "");
  folder.MakeFolder("Game.app/Contents/bin");
  folder.MakeFolder("Data.pkg/Contents");
  const struct {
    const char* name;
    Boolean isApp, isPackage;
  } cases[] = {{"tool", 1, 0}, {"game.desktop", 1, 0}, {"notes", 0, 0}, {"Game.app", 1, 1}, {"Data.pkg", 0, 1}};
  for (auto c : cases) {
    Boolean isApp = 9, isPackage = 9;
    FSRef item{folder / c.name};
    EXPECT_EQ(LSIsApplication(&item, &isApp, &isPackage), noErr);
    EXPECT_EQ(isApp, c.isApp) << c.name;
    EXPECT_EQ(isPackage, c.isPackage) << c.name;
  }
  FSRef missing{folder / "none"};
  Boolean isApp, isPackage;
  EXPECT_EQ(LSIsApplication(&missing, &isApp, &isPackage), fnfErr);
  UInt32 type = 1, creator = 1;
  FSRef notes{folder / "notes"};
  EXPECT_EQ(LSGetApplicationTypeCreator(&notes, &type, &creator), noErr);
  // A plain file gets type and creator 0.
  EXPECT_EQ(type + creator, 0u);

  // What fopen "rb" opens: a folder too; a named pipe answers without
  // waiting for a writer.
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0600), 0);
  const struct {
    const char* name;
    Boolean exists;
  } paths[] = {{"notes", 1}, {"Game.app", 1}, {"pipe", 1}, {"none", 0}, {"notes/inside", 0}};
  // "notes/inside" does not exist, because notes is a file.
  for (auto p : paths) EXPECT_EQ(FileExists(folder / p.name), p.exists) << p.name;

  SInt32 before = OpenFileCount();
  FileClass file;
  file.ref = notes;
  ASSERT_EQ(OpenFile(&file, 0, 0), noErr);
  // Opening adds one to OpenFileCount and closing takes it back off.
  EXPECT_EQ(OpenFileCount(), before + 1);
  CloseFile(&file);
  EXPECT_EQ(OpenFileCount(), before);

  FSRef untouched{"/x"};
  EXPECT_EQ(FindOnDiskByCreator(0, 'HLVN', 'APPL', &untouched), fnfErr);
  // When nothing is found the reference is left as it was.
  EXPECT_EQ(untouched.path, "/x");
  // The closed file's creation date answers -1.
  EXPECT_EQ(GetFileCreationDate(&file), -1);
}

TEST(Queries, BigEndianWritersAndTypeLists) {
  char bytes[6];
  char* p = bytes;
  // Each writer stores big-endian and moves p past what it wrote: -2 becomes FF FE, then four
  // bytes follow, so p ends 6 bytes on.
  PtrWrite_Short(p, -2);
  PtrWrite_Long(p, 0x01020304);
  EXPECT_EQ(p, bytes + 6);
  EXPECT_EQ(std::string(bytes, 6), std::string("\xFF\xFE\x01\x02\x03\x04", 6));

  const UInt32 types[2] = {FOUR_CHAR('T', 'E', 'X', 'T'), FOUR_CHAR('P', 'I', 'C', 'T')};
  // The list is a 4-byte code, a 4-byte count, the types, then 4 zero bytes: 4 + 4 + 8 + 4 = 20
  // for two types and 16 for one.
  Handle list = NewTypeList(types, 2);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(QKGetHandleSize(list), 20);
  EXPECT_EQ(std::string(*list, 20), std::string("HLVN\0\0\0\2TEXTPICT", 16) + std::string(4, '\0'));
  QKDisposeHandle(list);
  list = NewTypeList(FOUR_CHAR('T', 'E', 'X', 'T'));
  EXPECT_EQ(QKGetHandleSize(list), 16);
  QKDisposeHandle(list);
}

}  // namespace

TEST(FileDescriptors, ReferenceRoundTripsAndCoercions) {
  FSRef ref{"/tmp/some file"};
  AEDesc desc;
  ASSERT_EQ(GetAEDescFromFSRef(&desc, &ref), noErr);
  // A reference becomes a descriptor tagged typeFSRef.
  EXPECT_EQ(desc.descriptorType, typeFSRef);
  struct Case {
    DescType type;
    std::string data;
    OSErr result;
    std::string path;
  };
  // FSRef and FSS data hold the path as it is, and a file URL is turned into its path. Another URL
  // scheme or another type fails with errAECoercionFail.
  const Case cases[] = {
      {typeFSRef, "/tmp/some file", noErr, "/tmp/some file"},
      {typeFSS, "/a/b", noErr, "/a/b"},
      {typeFileURL, "file:///c/d", noErr, "/c/d"},
      {typeFileURL, "http://x/y", errAECoercionFail, ""},
      {FOUR_CHAR('T', 'E', 'X', 'T'), "/e", errAECoercionFail, ""},
  };
  for (const Case& c : cases) {
    AEDesc d;
    AECreateDesc(c.type, c.data.data(), c.data.size(), &d);
    FSRef out{"unchanged"};
    EXPECT_EQ(GetFSRefFromAEDesc(&out, &d), c.result) << c.data;
    // A failed coercion leaves the reference unchanged.
    EXPECT_EQ(out.path, c.result ? "unchanged" : c.path) << c.data;
  }
}
