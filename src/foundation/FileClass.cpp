/*
 * Maps Mac-style file calls onto Linux paths. A FileClass carries a path reference, an open data
 * fork and flags, and the lookups, OpenFile and CloseFile keep those flags up to date. FindFile
 * and the find-or-make forms walk a folder listing through FolderIterator and read each
 * candidate's catalog information from the platform layer, while CreateFile and CreateFolder go
 * through MakeItem. Files sit in fileLIST from OpenFile until CloseFile. SetUpHomeFile fills the
 * home globals once, from the application record set by SetHomeApplication or from the default
 * record.
 */
#include "foundation/FileClass.h"

#include <string>

#include "foundation/ErrorDialog.h"
#include "foundation/Paths.h"
#include "foundation/StringFunctions.h"

FileClass homeFILE, homeFOLD, supportFOLD, desktopFOLD, resourcesFOLD, qkelFILE;
Boolean qkelMODE = 0;
// Set by SetUpHomeFile before its folder lookups, so the setup runs only once even when those
// lookups fail.
Boolean homeFileSetup = 0;
LinkedItemListTemplate<FileClass> fileLIST;

namespace {

// Names arrive as Pascal strings with the length byte first, so "\7Halvane" yields the 7
// characters after that byte; a null name gives an empty string.
std::string TextOf(const unsigned char* name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

Boolean DefaultIsBundle() { return 1; }
const unsigned char* DefaultName() { return reinterpret_cast<const unsigned char*>("\7Halvane"); }
OSType DefaultCreator() { return FOUR_CHAR('H', 'L', 'V', 'N'); }
const HomeApplication defaultApplication = {DefaultIsBundle, DefaultName, DefaultName, DefaultCreator};
// Never null, because SetHomeApplication puts the default back when given null.
const HomeApplication* application = &defaultApplication;

// A name Linux can hold as one item of a folder.
bool ValidItemName(const std::string& name) {
  // The NUL check is needed because a name taken from a Pascal string can carry NUL bytes, which a
  // path cannot.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// result is written only after the platform has made the item, so a failed call leaves it as it
// was.
OSErr MakeItem(FileClass* result, const unsigned char* name, FileClass* folder, bool makeFolder) {
  std::string text = TextOf(name);
  if (!result || !folder) return paramErr;
  if (!ValidItemName(text)) return bdNamErr;
  FSRef item{JoinPath(folder->ref.path, text)};
  OSErr err = makeFolder ? PlatformCreateFolder(item) : PlatformCreateFile(item);
  if (err != noErr) return err;
  result->ref = item;
  result->folder = makeFolder;
  result->aliased = 0;
  return noErr;
}

void FatalFolder(const char* message, OSErr err) { ErrorDialog(message, err, 0, 1); }

void NoNewFolderSeen(const FSRef&) {}
NewFolderMissingProc newFolderMissingProc = NoNewFolderSeen;

OSErr FindFolder(FileClass* folder, PlatformFolder which, bool local, bool create) {
  OSErr err = PlatformFindFolder(which, local, create, &folder->ref);
  if (err == noErr) BlessFolder(folder);
  return err;
}

}  // namespace

FileClass::FileClass() : ref(), fork(-1), info(), flag2(0), catalog() { Init(); }

// Delegating first gives the copy a default catalog, which operator= never overwrites.
FileClass::FileClass(const FileClass& other) : FileClass() { *this = other; }

FileClass& FileClass::operator=(const FileClass& other) {
  ref = other.ref;
  info = other.info;
  open = other.open;
  flag2 = other.flag2;
  fork = other.fork;
  folder = other.folder;
  aliased = other.aliased;
  spare = other.spare;
  valid = other.valid;
  return *this;
}

void FileClass::Init() {
  open = 0;
  valid = 0;
  spare = 0;
  folder = 0;
  aliased = 0;
}

// The alias is resolved before the catalog read, so type, creator and the folder flag describe the
// target while ref still names the link; aliased is updated even when the read then fails.
OSErr FileClass::GetInfo(FileInfo* out) {
  bool isAlias = false;
  FSRef target;
  OSErr err = PlatformResolveAlias(ref, &isAlias, &target);
  if (err != noErr) return err;
  aliased = isAlias;
  err = PlatformGetCatalogInfo(target, false, &catalog);
  // An item that vanished since it was listed is simply not found.
  if (err == fnfErr) return fnfErr;
  if (err != noErr) {
    std::string message = "FSGetCatalogInfo() failed with the error " + std::to_string(err);
    ErrorDialog(message.c_str(), "GetFileInfo()", 0, 1);
    return err;
  }
  folder = (catalog.nodeFlags & kCatalogNodeIsFolder) != 0;
  FileInfo* to = out ? out : &info;
  // Type and creator are the first and second groups of four finder-info bytes, first byte
  // highest: bytes 0x41 0x42 0x43 0x44 give 0x41424344.
  to->fileType = OSType(catalog.finderInfo[0]) << 24 | OSType(catalog.finderInfo[1]) << 16 |
                 OSType(catalog.finderInfo[2]) << 8 | catalog.finderInfo[3];
  to->fileCreator = OSType(catalog.finderInfo[4]) << 24 | OSType(catalog.finderInfo[5]) << 16 |
                    OSType(catalog.finderInfo[6]) << 8 | catalog.finderInfo[7];
  return noErr;
}

OSErr FileClass::GetName(Str255 out) { return FSRefGetName(&ref, out); }

FolderIterator::FolderIterator() : whichInfo(0), iterator(), info(), item(), open(0) {}

FolderIterator::FolderIterator(FileClass* folder) : FolderIterator() {
  if (folder) Init(&folder->ref);
}

FolderIterator::~FolderIterator() { Dispose(); }

// Disposing first lets one iterator be aimed at another folder; the whole listing is read now and
// walked by index in Next.
OSErr FolderIterator::Init(FSRef* folder) {
  Dispose();
  iterator.folder = *folder;
  iterator.next = 0;
  OSErr err = PlatformListFolder(*folder, &iterator.names);
  open = err == noErr;
  return err;
}

// Each call reads catalog information only for the item it returns. On an error other than fnfErr
// the item is still returned and the index has already moved past it, so the next call goes on
// with the following name.
OSErr FolderIterator::Next(FSRef* out) {
  if (!open) return -1;
  while (iterator.next < iterator.names.size()) {
    FSRef next{JoinPath(iterator.folder.path, iterator.names[iterator.next++])};
    OSErr err = PlatformGetCatalogInfo(next, false, &info);
    if (err == fnfErr) continue;  // removed since the folder was listed
    item = next;
    if (out) *out = item;
    return err;
  }
  if (out) *out = item;
  return errFSNoMoreItems;
}

void FolderIterator::Dispose() {
  iterator.names.clear();
  open = 0;
}

SInt16 FileListCount() { return SInt16(fileLIST.Size()); }

Boolean FSRefIsValid(const FSRef* ref) { return ref && PlatformGetCatalogInfo(*ref, false, nullptr) == noErr; }

OSErr FSRefGetName(const FSRef* ref, Str255 out) {
  if (!ref || !FSRefIsValid(ref)) return fnfErr;
  std::string name = ref->path == "/" ? "/" : LastComponent(ref->path);
  CToPStr(name.c_str(), out);
  return noErr;
}

// An own code of 0 matches any wanted code, so items without codes pass every filter.
Boolean CodeMatches(OSType own, OSType wanted) { return wanted == kAnyCode || own == wanted || own == 0; }

// The dialog appears when the folder flag is clear, or when the catalog read succeeds and says the
// item is not a folder; a failed read with the flag set passes with no dialog.
SInt16 GetSubDirectory(FileClass* file) {
  FSCatalogInfo info;
  bool notFolder = !file->folder || (PlatformGetCatalogInfo(file->ref, true, &info) == noErr &&
                                     !(info.nodeFlags & kCatalogNodeIsFolder));
  if (notFolder) ErrorDialog("The FileClass is not a folder.", "GetSubDirectory()", 0, 1);
  return 0;
}

SInt16 GetFolderName() { return 0; }

// The flags are set before the check, so an item that fails it stays marked as a valid folder
// after the dialog.
void BlessFolder(FileClass* file) {
  file->folder = 1;
  file->valid = 1;
  GetSubDirectory(file);
}

// Paths name their folders here, so a folder has no parent id to look up.
void GetFolderParentID(FileClass*) {}

// parent is written only when the path AbsolutePath gives for item + "/.." reads back without
// error.
OSErr GetFolderParent(const FSRef* item, FSRef* parent) {
  if (!item || item->path.empty()) return fnfErr;
  FSRef up{AbsolutePath(item->path + "/..")};
  OSErr err = PlatformGetCatalogInfo(up, true, nullptr);
  if (err == noErr) *parent = up;
  return err;
}

OSErr GetParentFolder(const FSRef* item, FileClass* parent) {
  OSErr err = GetFolderParent(item, &parent->ref);
  if (err == noErr) BlessFolder(parent);
  return err;
}

OSErr WalkFolderForItem(FileClass* result, const unsigned char* name, FileClass* folder, OSType creator, OSType type,
                        char kind, bool strict) {
  if (!folder) return -1;
  std::string wanted = TextOf(name);
  FolderIterator walk(folder);
  FSRef item;
  while (walk.Next(&item) == noErr) {
    // result->ref follows each item examined, so a search that fails leaves result naming the last
    // item tried.
    result->ref = item;
    // An item of another name is not read: reading follows links, and a
    // link that loops, or one into a folder the user cannot search, beside
    // the item sought must not end the search.
    const bool sameName = LastComponent(item.path) == wanted;
    if (!strict && !wanted.empty() && !sameName) continue;
    OSErr err = result->GetInfo(nullptr);
    if (err == fnfErr && !strict) continue;
    if (err != noErr) return err;
    if ((kind == kFindFileOnly && result->folder) || (kind == kFindFolderOnly && !result->folder)) continue;
    // An empty name accepts the first item that is not a folder; a non-empty name must equal the
    // item's last path component.
    bool named = wanted.empty() ? !result->folder : sameName;
    if (!named) continue;
    if (result->folder) {
      BlessFolder(result);
      return noErr;
    }
    if (!CodeMatches(result->info.fileType, type) || !CodeMatches(result->info.fileCreator, creator)) continue;
    bool isAlias = false;
    FSRef target;
    FSCatalogInfo info;
    // GetInfo read the alias target but left ref on the link; here ref moves to the target and the
    // folder flag is worked out again from the target.
    result->folder = 0;
    if (PlatformResolveAlias(item, &isAlias, &target) == noErr && isAlias) {
      result->ref = target;
      result->aliased = 1;
      result->folder = PlatformGetCatalogInfo(target, true, &info) == noErr && (info.nodeFlags & kCatalogNodeIsFolder);
    }
    result->valid = 1;
    return noErr;
  }
  // Also reached at once when the folder could not be listed, because Next then answers -1.
  return -1;
}

OSErr FindFile(FileClass* result, const unsigned char* name, FileClass* folder, OSType creator, OSType type,
               char kind) {
  if (!folder || !FSRefIsValid(&folder->ref)) return -1;
  return WalkFolderForItem(result, name, folder, creator, type, kind, false);
}

OSErr FindFile(FileClass* result, const char* name, FileClass* folder, OSType creator, OSType type, char kind) {
  Str255 text;
  CToPStr(name ? name : "", text);
  return FindFile(result, text, folder, creator, type, kind);
}

OSErr CreateFile(FileClass* result, const unsigned char* name, FileClass* folder, OSType, OSType) {
  return MakeItem(result, name, folder, false);
}

OSErr CreateFolder(FileClass* result, const unsigned char* name, FileClass* parent) {
  OSErr err = MakeItem(result, name, parent, true);
  if (err == noErr) BlessFolder(result);
  return err;
}

OSErr CreateFilePackage(FileClass* result, const unsigned char* name, FileClass* parent) {
  return CreateFolder(result, name, parent);
}

OSErr FindNewFile(FileClass* result, const unsigned char* name, FileClass* folder, OSType creator, OSType type,
                  unsigned char* created) {
  if (created) *created = 0;
  // Only files are searched for, with any codes; a folder of that name leads on to CreateFile,
  // whose platform error is then returned.
  if (FindFile(result, name, folder, kAnyCode, kAnyCode, kFindFileOnly) == noErr) return noErr;
  OSErr err = CreateFile(result, name, folder, creator, type);
  if (err == noErr && created) *created = 1;
  return err;
}

OSErr FindNewFile(FileClass* result, const char* name, FileClass* folder, OSType creator, OSType type,
                  unsigned char* created) {
  Str255 text;
  CToPStr(name ? name : "", text);
  return FindNewFile(result, text, folder, creator, type, created);
}

OSErr FindNewFolder(FileClass* result, const unsigned char* name, FileClass* parent, unsigned char* created) {
  if (created) *created = 0;
  if (FindFile(result, name, parent, kAnyCode, kAnyCode, kFindFolderOnly) == noErr) return noErr;
  // The hook gets the path of the folder about to be made; with no parent it is skipped, and
  // CreateFolder then returns paramErr.
  if (parent) newFolderMissingProc(FSRef{JoinPath(parent->ref.path, TextOf(name))});
  OSErr err = CreateFolder(result, name, parent);
  // *created is set only when this call made the folder; in the dupFNErr case below it stays 0.
  if (err == noErr && created) *created = 1;
  // Made meanwhile by someone else: the folder is there all the same.
  if (err == dupFNErr && FindFile(result, name, parent, kAnyCode, kAnyCode, kFindFolderOnly) == noErr) return noErr;
  return err;
}

NewFolderMissingProc SetNewFolderMissingProc(NewFolderMissingProc proc) {
  const NewFolderMissingProc before = newFolderMissingProc;
  newFolderMissingProc = proc ? proc : NoNewFolderSeen;
  return before;
}

OSErr FindNewFolder(FileClass* result, const char* name, FileClass* parent, unsigned char* created) {
  Str255 text;
  CToPStr(name ? name : "", text);
  return FindNewFolder(result, text, parent, created);
}

// A file that is already open is left alone, so a later call cannot switch it to writing; the
// third argument is ignored.
OSErr OpenFile(FileClass* file, unsigned char write, unsigned char) {
  if (!file) return 1;
  if (file->open) return noErr;
  OSErr err = PlatformOpenFork(file->ref, write, &file->fork);
  if (err != noErr) return err;
  file->open = 1;
  file->valid = 1;
  fileLIST.AddLastItem(file);
  return noErr;
}

OSErr CloseFile(FileClass* file) {
  if (!file) return 1;
  if (!file->open) return noErr;
  OSErr err = PlatformCloseFork(file->fork);
  // When the close fails, the file stays open and stays on fileLIST.
  if (err != noErr) return err;
  file->fork = -1;
  file->open = 0;
  file->valid = 0;
  fileLIST.RemoveItem(file);
  return noErr;
}

// A failed close returns before the delete, so the item stays in place.
OSErr DeleteFile(FileClass* file) {
  OSErr err = CloseFile(file);
  if (err != noErr) return err;
  return PlatformDelete(file->ref);
}

void DefaultFile(FileClass* file) {
  // The result of the close is dropped; the file then takes all of homeFILE's flags, including its
  // open flag.
  CloseFile(file);
  *file = homeFILE;
}

OSErr FindPreferencesFolder(FileClass* folder, unsigned char local) {
  OSErr err = FindFolder(folder, kPreferencesFolderType, local, true);
  if (err != noErr) FatalFolder("Unable to locate the Preferences folder.", err);
  return err;
}

// A failed look-up answers 0 even where the FileClass held a folder before.
Boolean FindApplicationSupportFolder(FileClass* folder, unsigned char local) {
  // valid is cleared here because FindFolder blesses the folder only on success.
  if (FindFolder(folder, kApplicationSupportFolderType, local, true) != noErr) folder->valid = 0;
  return folder->valid;
}

OSErr FindDesktopFolder(FileClass* folder) {
  OSErr err = FindFolder(folder, kDesktopFolderType, false, false);
  if (err != noErr) FatalFolder("Unable to locate the Desktop folder.", err);
  return err;
}

// Made when missing, in the machine's domain (local is true); the call returns noErr even after
// the dialog.
OSErr FindSharedFolder(FileClass* folder) {
  if (FindFolder(folder, kSharedFolderType, true, true) != noErr)
    ErrorDialog("Unable to locate the Shared folder.", "", 0, 1);
  return noErr;
}

OSErr FindTemporaryFolder(FileClass* folder) {
  if (FindFolder(folder, kTemporaryFolderType, false, true) != noErr) {
    ErrorDialog("Unable to locate the Temporary folder.", "", 0, 1);
  }
  return noErr;
}

void SetHomeApplication(const HomeApplication* next) { application = next ? next : &defaultApplication; }

const HomeApplication* HomeApplicationRecord() { return application; }

OSErr SetUpHomeFile() {
  if (homeFileSetup) return noErr;
  homeFILE.fork = -1;
  // homeFILE is marked open with no fork, so OpenFile returns at once for it and it never enters
  // fileLIST.
  homeFILE.open = 1;
  if (application->isBundle()) {
    homeFILE.ref.path = MacOSGetBundlePath();
    BlessFolder(&homeFILE);
  }
  // The copy into qkelFILE is taken before homeFOLD and supportFOLD are looked up.
  if (!qkelMODE) qkelFILE = homeFILE;
  homeFileSetup = 1;
  // Its error is ignored; homeFOLD is blessed only when the parent is found.
  GetParentFolder(&homeFILE.ref, &homeFOLD);

  FileClass support;
  // Without an Application Support folder, supportFOLD is left untouched and the call still
  // returns noErr.
  if (!FindApplicationSupportFolder(&support, 0)) return noErr;
  // The folder is named with the application's full name, not its short name.
  if (FindNewFolder(&supportFOLD, application->name(), &support, nullptr) != noErr) {
    ErrorDialog("Couldn't create the application's folder in Application Support", "", 0, 1);
  }
  return noErr;
}
