/*
 * Tests FileClass records and searches against real temporary folders. The searches find items by
 * name, kind and codes, make missing files and folders, open and close with the open-file list,
 * delete, and walk a folder. Other tests locate the user's well-known folders and the program's
 * home bundle. Each fixture test starts from the same folder of files, a subfolder and two links,
 * and records dialogs so that fatal reports can be checked. AnotherCopyMeanwhile installs a seam
 * that makes an item between FindNewFolder's look and its making, as a second running copy would.
 * Tests of SetUpHomeFile reset homeFileSetup and the bundle path before and after, because a
 * set-up that has run keeps its result across calls.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "foundation/FileClass.h"
#include "foundation/Paths.h"
#include "foundation/StringFunctions.h"
#include "platform/PlatformFiles.h"
#include "support/OrdinaryUser.h"
#include "support/RecordingDialogs.h"
#include "support/TempFolder.h"

namespace {

// The four-character code used as a file type when searching and creating.
const OSType TEXT = FOUR_CHAR('T', 'E', 'X', 'T');

// Marks a path as a valid folder without touching the disk, so tests can also point one at a
// folder that does not exist.
FileClass FolderAt(const std::string& path) {
  FileClass folder;
  folder.ref.path = path;
  folder.folder = 1;
  folder.valid = 1;
  return folder;
}

// A length-prefixed copy of a text, valid until the next call.
const unsigned char* P(const char* text) {
  // Static so the pointer outlives the call; each call overwrites it, so a P result must be used
  // before the next P.
  static Str255 buffer;
  CToPStr(text, buffer);
  return buffer;
}

// What another copy of the program makes between FindNewFolder's look for a
// folder and its making of it.
enum class MadeMeanwhile { kNothing, kFolder, kFile };
// Read by AnotherCopyMakes and set only by AnotherCopyMeanwhile's constructor.
MadeMeanwhile madeMeanwhile = MadeMeanwhile::kNothing;
// Counts the seam's calls, one for each look that found no item; the tests expect exactly one for
// each FindNewFolder of a missing name.
int looksThatFoundNone = 0;

// Called with the item FindNewFolder is about to make, it makes a folder or a file at that path,
// as madeMeanwhile says, or nothing; the temporary ofstream is closed at the end of its statement.
void AnotherCopyMakes(const FSRef& item) {
  ++looksThatFoundNone;
  if (madeMeanwhile == MadeMeanwhile::kFolder) std::filesystem::create_directory(item.path);
  if (madeMeanwhile == MadeMeanwhile::kFile) std::ofstream(item.path) << "another copy's file";
}

// AnotherCopyMakes at FindNewFolder's seam for as long as it lives.
class AnotherCopyMeanwhile {
 public:
  // Installs the seam and keeps the proc it replaces, then zeroes the shared state so that each
  // scope counts its own looks.
  explicit AnotherCopyMeanwhile(MadeMeanwhile made) : before(SetNewFolderMissingProc(AnotherCopyMakes)) {
    madeMeanwhile = made;
    looksThatFoundNone = 0;
  }
  // Puts the earlier proc back so the seam does not outlive the scope.
  ~AnotherCopyMeanwhile() { SetNewFolderMissingProc(before); }
  // Copying is deleted so that only one object restores the earlier proc.
  AnotherCopyMeanwhile(const AnotherCopyMeanwhile&) = delete;
  AnotherCopyMeanwhile& operator=(const AnotherCopyMeanwhile&) = delete;

 private:
  NewFolderMissingProc before;
};

class FileClassTest : public testing::Test {
 protected:
  void SetUp() override {
    // The walk test relies on this folder coming first, ahead of a.txt.
    folder.MakeFolder("A folder");
    folder.Write("a.txt", "a");
    folder.Write("b.txt", "b");
    folder.MakeFolder("sub");
    // "link" resolves to b.txt, so a search for it reports the target with aliased set; "dangling"
    // points at "gone", which never exists.
    symlink((folder / "b.txt").c_str(), (folder / "link").c_str());
    symlink((folder / "gone").c_str(), (folder / "dangling").c_str());
    // dir is the temporary folder itself, the parent for every search.
    dir = FolderAt(folder.Path());
  }
  TempFolder folder;
  FileClass dir;
  RecordingDialogs dialogs;
};

TEST_F(FileClassTest, FindFileMatchesByNameKindAndCodes) {
  const struct {
    const char* name;
    char kind;
    OSType type;
    OSErr result;
    const char* found;  // path inside the folder
    bool isFolder;
    bool aliased;
  } cases[] = {
      {"", kFindFileOnly, kAnyCode, noErr, "a.txt", false, false},  // first file, folders skipped
      {"", kFindAnyItem, TEXT, noErr, "a.txt", false, false},
      {"b.txt", kFindAnyItem, TEXT, noErr, "b.txt", false, false},
      {"sub", kFindFolderOnly, kAnyCode, noErr, "sub", true, false},
      {"sub", kFindAnyItem, kAnyCode, noErr, "sub", true, false},
      {"sub", kFindFileOnly, kAnyCode, -1, nullptr, false, false},
      {"a.txt", kFindFolderOnly, kAnyCode, -1, nullptr, false, false},
      {"link", kFindFileOnly, kAnyCode, noErr, "b.txt", false, true},
      {"dangling", kFindAnyItem, kAnyCode, -1, nullptr, false, false},
      {"A.TXT", kFindAnyItem, kAnyCode, -1, nullptr, false, false},
  };
  // A failing case checks only its result. On noErr the path, kind, aliased flag and validity are
  // checked. An empty name with kFindFileOnly skips "A folder" and gives a.txt, and "A.TXT" finds
  // nothing because names match case by case.
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    FileClass result;
    EXPECT_EQ(FindFile(&result, c.name, &dir, kAnyCode, c.type, c.kind), c.result);
    if (c.result != noErr) continue;
    EXPECT_EQ(result.ref.path, folder / c.found);
    EXPECT_EQ(result.folder, c.isFolder);
    EXPECT_EQ(result.aliased, c.aliased);
    EXPECT_EQ(result.valid, 1);
  }
  // A folder whose path is missing and a null folder both answer -1 rather than a file-system
  // error.
  FileClass result, invalid = FolderAt(folder / "none");
  EXPECT_EQ(FindFile(&result, "a.txt", &invalid, kAnyCode, kAnyCode, kFindAnyItem), -1);
  EXPECT_EQ(FindFile(&result, "a.txt", nullptr, kAnyCode, kAnyCode, kFindAnyItem), -1);
}

TEST_F(FileClassTest, CodesMatchEqualWildcardOrUnknown) {
  // CodeMatches holds when the codes are equal, when the wanted code is kAnyCode, or when the
  // item's own code is 0.
  const OSType PICT = FOUR_CHAR('P', 'I', 'C', 'T');
  EXPECT_TRUE(CodeMatches(TEXT, TEXT));
  EXPECT_TRUE(CodeMatches(PICT, kAnyCode));
  EXPECT_TRUE(CodeMatches(0, TEXT));  // a file with no code of its own
  EXPECT_FALSE(CodeMatches(PICT, TEXT));
}

TEST_F(FileClassTest, FindNewMakesWhatIsMissingAndReportsIt) {
  FileClass result;
  // Preset to 9 so the test sees it written on both paths: 0 when the item already existed, 1 when
  // it was made.
  unsigned char created = 9;
  EXPECT_EQ(FindNewFolder(&result, "sub", &dir, &created), noErr);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(FindNewFolder(&result, "new folder", &dir, &created), noErr);
  EXPECT_EQ(created, 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "new folder"));
  EXPECT_EQ(result.folder, 1);
  EXPECT_EQ(FindNewFile(&result, "a.txt", &dir, kAnyCode, TEXT, &created), noErr);
  EXPECT_EQ(created, 0);
  EXPECT_EQ(FindNewFile(&result, "c.txt", &dir, kAnyCode, TEXT, &created), noErr);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(result.ref.path, folder / "c.txt");
  // A null created pointer is accepted.
  EXPECT_EQ(FindNewFile(&result, "d.txt", &dir, kAnyCode, TEXT, nullptr), noErr);
}

// Another copy of the program makes the item between FindNewFolder's look
// and its making: a folder is found, not made by this copy; a file of that
// name is still no folder; with nothing made meanwhile the folder is made.
TEST_F(FileClassTest, FindNewFolderFindsAFolderMadeBetweenItsLookAndItsMaking) {
  // A file made meanwhile gives dupFNErr with created 0, so it is not taken for the folder.
  const struct {
    const char* name;
    MadeMeanwhile made;
    OSErr result;
    unsigned char created;
  } cases[] = {
      {"folder made meanwhile", MadeMeanwhile::kFolder, noErr, 0},
      {"file made meanwhile", MadeMeanwhile::kFile, dupFNErr, 0},
      {"nothing made meanwhile", MadeMeanwhile::kNothing, noErr, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FileClass result;
    unsigned char created = 9;
    {
      // Scoped so that the destructor restores the seam before the checks and before the next
      // case.
      const AnotherCopyMeanwhile another(c.made);
      EXPECT_EQ(FindNewFolder(&result, c.name, &dir, &created), c.result);
      // In every case the seam ran once, so FindNewFolder looked once, found nothing, and went on
      // to make the folder.
      EXPECT_EQ(looksThatFoundNone, 1);
    }
    EXPECT_EQ(created, c.created);
    // The folder exists exactly when the result is noErr; in the file case that path holds the
    // other copy's regular file.
    EXPECT_EQ(std::filesystem::is_directory(folder / c.name), c.result == noErr);
    if (c.result != noErr) continue;
    EXPECT_EQ(result.ref.path, folder / c.name);
    EXPECT_EQ(result.folder, 1);
    EXPECT_EQ(result.valid, 1);
  }
  // None of the cases is reported through a dialog.
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(FileClassTest, CreateRefusesExistingAndImpossibleNames) {
  FileClass result;
  // An existing name gives dupFNErr for files and folders alike; nothing is replaced.
  EXPECT_EQ(CreateFile(&result, P("a.txt"), &dir, kAnyCode, TEXT), dupFNErr);
  EXPECT_EQ(CreateFolder(&result, P("sub"), &dir), dupFNErr);
  // The empty name, ".", ".." and a name holding a slash all give bdNamErr.
  for (const char* bad : {"", ".", "..", "a/b"}) EXPECT_EQ(CreateFile(&result, P(bad), &dir, 0, 0), bdNamErr) << bad;
  FileClass missing = FolderAt(folder / "none");
  // A missing parent folder gives fnfErr before any name check that passes.
  EXPECT_EQ(CreateFile(&result, P("x"), &missing, 0, 0), fnfErr);
  // A package is made as a folder, so the result is marked as one.
  EXPECT_EQ(CreateFilePackage(&result, P("Game.app"), &dir), noErr);
  EXPECT_EQ(result.folder, 1);
}

TEST_F(FileClassTest, OpenAndCloseKeepTheOpenFileList) {
  FileClass file;
  ASSERT_EQ(FindFile(&file, "a.txt", &dir, kAnyCode, kAnyCode, kFindFileOnly), noErr);
  SInt16 before = FileListCount();
  // The first open adds one entry to the open-file list.
  ASSERT_EQ(OpenFile(&file, 0, 0), noErr);
  SInt16 fork = file.fork;
  // Opening an open file again keeps its fork and adds no entry, so the count is before + 1 after
  // both opens.
  EXPECT_EQ(OpenFile(&file, 1, 0), noErr);
  EXPECT_EQ(file.fork, fork);
  EXPECT_EQ(FileListCount(), before + 1);
  EXPECT_EQ(file.open, 1);
  // Closing clears open and valid and removes the list entry; closing it again still answers
  // noErr.
  EXPECT_EQ(CloseFile(&file), noErr);
  EXPECT_EQ(file.open, 0);
  EXPECT_EQ(file.valid, 0);
  EXPECT_EQ(FileListCount(), before);
  EXPECT_EQ(CloseFile(&file), noErr);
  // Null records answer 1 from both OpenFile and CloseFile.
  EXPECT_EQ(OpenFile(nullptr, 0, 0), 1);
  EXPECT_EQ(CloseFile(nullptr), 1);
  FileClass missing;
  missing.ref.path = folder / "none";
  // A failed open leaves the list as it was.
  EXPECT_EQ(OpenFile(&missing, 0, 0), fnfErr);
  EXPECT_EQ(FileListCount(), before);
}

TEST_F(FileClassTest, DeleteClosesAnOpenFileFirst) {
  FileClass file;
  ASSERT_EQ(FindFile(&file, "a.txt", &dir, kAnyCode, kAnyCode, kFindFileOnly), noErr);
  SInt16 before = FileListCount();
  ASSERT_EQ(OpenFile(&file, 1, 0), noErr);
  // Deleting an open file closes it first, so the list count is back to before.
  EXPECT_EQ(DeleteFile(&file), noErr);
  EXPECT_EQ(file.open, 0);
  EXPECT_EQ(FileListCount(), before);
  EXPECT_FALSE(std::filesystem::exists(folder / "a.txt"));
  // The file is gone, so a second delete gives fnfErr.
  EXPECT_EQ(DeleteFile(&file), fnfErr);
}

TEST_F(FileClassTest, AnItemRemovedDuringAWalkIsSkippedNotFatal) {
  FolderIterator walk(&dir);
  FSRef item;
  // The first item is "A folder".
  ASSERT_EQ(walk.Next(&item), noErr);
  EXPECT_EQ(item.path, folder / "A folder");
  // a.txt is removed after the walk has begun; the next item is b.txt and no dialog reports the
  // vanished item.
  std::filesystem::remove(folder / "a.txt");
  ASSERT_EQ(walk.Next(&item), noErr);
  EXPECT_EQ(item.path, folder / "b.txt");
  FileClass vanished;
  vanished.ref.path = folder / "a.txt";
  EXPECT_EQ(vanished.GetInfo(nullptr), fnfErr);
  EXPECT_TRUE(dialogs.Reports().empty());
  // The remaining items are drained: dangling, link, then sub.
  while (walk.Next(&item) == noErr) {
  }
  // Past the end, Next answers errFSNoMoreItems and the item still holds the last one found, sub.
  EXPECT_EQ(walk.Next(&item), errFSNoMoreItems);
  EXPECT_EQ(item.path, folder / "sub");
  walk.Dispose();
  // After Dispose, Next answers -1, and Init on a missing folder gives fnfErr.
  EXPECT_EQ(walk.Next(&item), -1);
  FSRef none{folder / "none"};
  EXPECT_EQ(walk.Init(&none), fnfErr);
}

// An item that cannot be read, named to come first in the walk, beside the
// items sought: a link that loops, or a link into a folder the user cannot
// search (the searches run as an ordinary user, whom a folder's mode
// stops). The folder and the file after it are found, the folder not made
// again; a search for the item itself answers its own error.
TEST_F(FileClassTest, AnUnreadableItemOfAnotherNameEndsNoSearch) {
  struct Unreadable {
    const char* what;
    const char* name;
    const char* target;
    OSErr itsOwnError;
  };
  // Aloop points at itself and answers ioErr; Alink points into Alocked and answers permErr.
  const Unreadable cases[] = {
      {"a link that loops", "Aloop", "Aloop", ioErr},
      {"a link into a folder the user cannot search", "Alink", "Alocked/inner", permErr},
  };
  // Made before ownership moves to the ordinary user, whose mode-0 Alocked then cannot be
  // searched.
  folder.MakeFolder("Alocked/inner");
  GiveToOrdinaryUser(folder.Path());
  ASSERT_EQ(chmod((folder / "Alocked").c_str(), 0), 0);
  // Each search takes the case so that the last one can compare its result with that item's own
  // error.
  const struct {
    const char* what;
    std::function<bool(const Unreadable& item)> answersAsItShould;
  } searches[] = {
      {"FindFile of the folder",
       [&](const Unreadable&) {
         FileClass result;
         return FindFile(&result, "sub", &dir, kAnyCode, kAnyCode, kFindFolderOnly) == noErr &&
                result.ref.path == folder / "sub" && result.folder == 1;
       }},
      {"FindNewFolder of the folder: found, not made",
       [&](const Unreadable&) {
         FileClass result;
         unsigned char created = 9;
         return FindNewFolder(&result, "sub", &dir, &created) == noErr && created == 0 &&
                result.ref.path == folder / "sub";
       }},
      {"FindNewFile of a file: found, not made",
       [&](const Unreadable&) {
         FileClass result;
         unsigned char created = 9;
         return FindNewFile(&result, "b.txt", &dir, kAnyCode, TEXT, &created) == noErr && created == 0 &&
                result.ref.path == folder / "b.txt";
       }},
      {"FindFile of the item itself: its own error",
       [&](const Unreadable& item) {
         FileClass result;
         return FindFile(&result, item.name, &dir, kAnyCode, kAnyCode, kFindAnyItem) == item.itsOwnError;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One unreadable link is made for each case and removed afterwards, so only one is present at
    // a time.
    ASSERT_EQ(symlink((folder / c.target).c_str(), (folder / c.name).c_str()), 0);
    // Each search runs as the ordinary user, and its bool becomes 0 for success to be compared
    // with 0.
    for (const auto& search : searches)
      EXPECT_EQ(RunAsOrdinaryUser([&] { return search.answersAsItShould(c) ? 0 : 1; }), 0) << search.what;
    std::filesystem::remove(folder / c.name);
  }
  // Alocked is given back its owner's permissions before the test ends.
  ASSERT_EQ(chmod((folder / "Alocked").c_str(), 0700), 0);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(FileClassTest, AssignmentCopiesTheListedFields) {
  FileClass a;
  a.ref.path = "/x";
  a.fork = 7;
  a.info.fileType = TEXT;
  a.open = a.flag2 = a.folder = a.aliased = a.valid = 1;
  a.spare = 5;
  // The catalog is not copied: b's dataLogicalSize stays 0 although a's was 99, while each other
  // field set here is copied.
  a.catalog.dataLogicalSize = 99;
  FileClass b;
  b = a;
  EXPECT_EQ(b.ref.path, "/x");
  EXPECT_EQ(b.fork, 7);
  EXPECT_EQ(b.info.fileType, TEXT);
  EXPECT_EQ(b.open + b.flag2 + b.folder + b.aliased + b.valid, 5);
  EXPECT_EQ(b.spare, 5);
  EXPECT_EQ(b.catalog.dataLogicalSize, 0);
  FileClass fresh;
  // A fresh record has fork -1 and every flag 0.
  EXPECT_EQ(fresh.fork, -1);
  EXPECT_EQ(fresh.open + fresh.valid + fresh.folder + fresh.aliased, 0);
}

TEST_F(FileClassTest, FoldersAndParents) {
  FileClass parent;
  FSRef sub{folder / "sub"};
  // The parent of sub is the temporary folder, marked a folder.
  ASSERT_EQ(GetParentFolder(&sub, &parent), noErr);
  EXPECT_EQ(parent.ref.path, folder.Path());
  EXPECT_EQ(parent.folder, 1);
  FSRef none{folder / "none/x"};
  // A path below a missing folder gives fnfErr.
  EXPECT_EQ(GetFolderParent(&none, &sub), fnfErr);
  Str255 name;
  ASSERT_EQ(dir.GetName(name), noErr);
  // The name is length-prefixed: byte 0 holds the length and the text follows it.
  EXPECT_EQ(std::string((char*)name + 1, name[0]), LastComponent(folder.Path()));

  FileClass file;
  file.ref.path = folder / "a.txt";
  // Asking a file for a subdirectory is fatal, with the function's name as the report's detail.
  EXPECT_THROW(GetSubDirectory(&file), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "The FileClass is not a folder.");
  EXPECT_EQ(dialogs.Reports().back().detail, "GetSubDirectory()");
}

TEST(WellKnownFolders, PreferencesSupportDesktopTemporaryAndShared) {
  ScopedHome home;
  RecordingDialogs dialogs;
  FileClass f;
  EXPECT_EQ(FindPreferencesFolder(&f, 0), noErr);
  // With ScopedHome the preferences folder is .config/Halvane under the home.
  EXPECT_EQ(f.ref.path, home.Home() + "/.config/Halvane");
  EXPECT_EQ(f.folder + f.valid, 2);
  FileClass support;
  // Success here answers 1, not noErr, and the path is the data folder without the program's own
  // folder.
  EXPECT_EQ(FindApplicationSupportFolder(&support, 0), 1);
  EXPECT_EQ(support.ref.path, home.Home() + "/.local/share");
  FileClass desktop;
  EXPECT_EQ(FindDesktopFolder(&desktop), noErr);
  EXPECT_EQ(desktop.ref.path, home.Home());
  FileClass temporary;
  EXPECT_EQ(FindTemporaryFolder(&temporary), noErr);
  // The temporary folder is tmp under ScopedHome's folder, not under the home.
  EXPECT_EQ(temporary.ref.path, home.Folder() / "tmp");
  FileClass shared;
  EXPECT_EQ(FindSharedFolder(&shared), noErr);
  EXPECT_EQ(shared.valid, 1);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST(WellKnownFolders, FoldersThatCannotBeFoundAreFatal) {
  ScopedHome home;
  RecordingDialogs dialogs;
  // A file, so that no folder below it can be made.
  std::string blocker = home.Folder().Write("blocker", "");
  FileClass f;
  {
    ScopedEnv config("XDG_CONFIG_HOME", blocker.c_str());
    // A file as the config home makes the preferences folder fatal, with detail -120.
    EXPECT_THROW(FindPreferencesFolder(&f, 0), FatalReport);
    EXPECT_EQ(dialogs.Reports().back().message, "Unable to locate the Preferences folder.");
    EXPECT_EQ(dialogs.Reports().back().detail, "-120");
  }
  {
    // Found once, then not: the second look answers 0, not what it held.
    FileClass support;
    ASSERT_EQ(FindApplicationSupportFolder(&support, 0), 1);
    ScopedEnv data("XDG_DATA_HOME", (blocker + "/x").c_str());
    EXPECT_EQ(FindApplicationSupportFolder(&support, 0), 0);
  }
  ScopedEnv noHome("HOME", (home.Folder() / "no-such-home").c_str());
  // A HOME that does not exist makes the Desktop fatal, with detail -43.
  EXPECT_THROW(FindDesktopFolder(&f), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Unable to locate the Desktop folder.");
  EXPECT_EQ(dialogs.Reports().back().detail, "-43");
}

// Without an absolute HOME and without a password entry the user's folders
// are unknown: finding them is the fatal report, and nothing is made, in the
// working folder least of all.
TEST(WellKnownFolders, WithoutAHomeTheUsersFoldersAreFatalAndNothingIsMade) {
  ScopedHome home;
  RecordingDialogs dialogs;
  const std::string work = home.Folder().MakeFolder("work");
  ScopedEnv noHome("HOME", nullptr);
  ScopedEnv noConfig("XDG_CONFIG_HOME", nullptr);
  ScopedEnv noData("XDG_DATA_HOME", nullptr);
  // The password lookup answers an empty string, so it gives no home either; the earlier lookup is
  // restored at the end.
  const PasswordHomeLookup system = SetPasswordHomeLookup([] { return std::string(); });
  const std::filesystem::path before = std::filesystem::current_path();
  // Any folder made from a relative path would land in the empty work folder.
  ASSERT_EQ(chdir(work.c_str()), 0);
  auto lastReport = [&] { return dialogs.Reports().empty() ? "none" : dialogs.Reports().back().message; };
  FileClass f;
  EXPECT_THROW(FindPreferencesFolder(&f, 0), FatalReport);
  EXPECT_EQ(lastReport(), "Unable to locate the Preferences folder.");
  EXPECT_THROW(FindDesktopFolder(&f), FatalReport);
  EXPECT_EQ(lastReport(), "Unable to locate the Desktop folder.");
  FileClass support;
  // The support folder does not throw; it answers 0.
  EXPECT_EQ(FindApplicationSupportFolder(&support, 0), 0);
  const bool empty = std::filesystem::is_empty(work);
  ASSERT_EQ(chdir(before.c_str()), 0);
  SetPasswordHomeLookup(system);
  EXPECT_TRUE(empty) << "something was made in the working folder";
}

TEST(HomeFile, SetUpFindsTheBundleItsFolderAndTheSupportFolderOnce) {
  ScopedHome home;
  RecordingDialogs dialogs;
  std::string bundle = home.Folder().MakeFolder("Apps/Game.app/Contents/Resources");
  // SetUpHomeFile takes the bundle from this path.
  SetBundlePathForTesting((home.Folder() / "Apps/Game.app").c_str());
  // Zeroed so that set-up runs again instead of keeping an earlier result.
  homeFileSetup = 0;
  EXPECT_EQ(SetUpHomeFile(), noErr);
  EXPECT_EQ(homeFILE.ref.path, home.Folder() / "Apps/Game.app");
  EXPECT_EQ(homeFILE.folder, 1);
  // The bundle is a folder, marked open with no fork.
  EXPECT_EQ(homeFILE.open, 1);
  EXPECT_EQ(homeFILE.fork, -1);
  EXPECT_EQ(homeFOLD.ref.path, home.Folder() / "Apps");
  // qkelFILE starts as the bundle itself.
  EXPECT_EQ(qkelFILE.ref.path, homeFILE.ref.path);
  EXPECT_EQ(supportFOLD.ref.path, home.Home() + "/.local/share/Halvane");
  EXPECT_TRUE(std::filesystem::is_directory(supportFOLD.ref.path));

  // A second call with another bundle keeps the first result, because homeFileSetup is now set.
  SetBundlePathForTesting((home.Folder() / "Elsewhere.app").c_str());
  EXPECT_EQ(SetUpHomeFile(), noErr);
  EXPECT_EQ(homeFILE.ref.path, home.Folder() / "Apps/Game.app");
  // Closing homeFILE with fork -1 answers noErr.
  EXPECT_EQ(CloseFile(&homeFILE), noErr);  // no fork to close

  FileClass file;
  file.ref.path = home.Folder() / "x";
  // DefaultFile replaces the record with homeFILE.
  DefaultFile(&file);
  EXPECT_EQ(file.ref.path, homeFILE.ref.path);
  // Both are reset so that later tests start set-up from scratch.
  SetBundlePathForTesting(nullptr);
  homeFileSetup = 0;
}

// A second copy started at the same moment on a first start makes the
// application's folder while this one looks for it: start-up goes on with it.
TEST(HomeFile, ASupportFolderMadeMeanwhileByAnotherCopyIsUsed) {
  ScopedHome home;
  RecordingDialogs dialogs;
  // Only Contents exists, without Resources, and set-up still goes on.
  home.Folder().MakeFolder("Apps/Game.app/Contents");
  SetBundlePathForTesting((home.Folder() / "Apps/Game.app").c_str());
  homeFileSetup = 0;
  {
    // The seam makes the support folder between set-up's look and its making.
    const AnotherCopyMeanwhile another(MadeMeanwhile::kFolder);
    EXPECT_NO_THROW(SetUpHomeFile());
    EXPECT_EQ(looksThatFoundNone, 1);
  }
  // Each recorded dialog fails the test and names its message.
  for (const auto& told : dialogs.Reports()) ADD_FAILURE() << "told: " << told.message;
  EXPECT_EQ(supportFOLD.ref.path, home.Home() + "/.local/share/Halvane");
  EXPECT_EQ(supportFOLD.folder, 1);
  EXPECT_TRUE(std::filesystem::is_directory(supportFOLD.ref.path));
  SetBundlePathForTesting(nullptr);
  homeFileSetup = 0;
}

TEST(HomeFile, ASupportFolderThatCannotBeMadeIsFatal) {
  ScopedHome home;
  RecordingDialogs dialogs;
  home.Folder().MakeFolder("Apps/Game.app/Contents");
  // A file in the support folder's place, so the folder cannot be made and set-up is fatal with an
  // empty detail.
  home.Folder().Write("home/.local/share/Halvane", "a file in the way");
  SetBundlePathForTesting((home.Folder() / "Apps/Game.app").c_str());
  homeFileSetup = 0;
  EXPECT_THROW(SetUpHomeFile(), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Couldn't create the application's folder in Application Support");
  EXPECT_EQ(dialogs.Reports().back().detail, "");
  SetBundlePathForTesting(nullptr);
  homeFileSetup = 0;
}

}  // namespace
