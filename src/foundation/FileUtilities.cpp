/*
 * Works on files and folders named by FSRef paths and FileClass records: free names, the
 * freedesktop Trash, renaming, writability tests, the open and save dialogs, the application's own
 * files, and Apple-event descriptors. Free names come from one loop: UniqueFileName asks
 * FileNameExists and, while the name is taken, builds the next with NextName, which reads the
 * current count through StripCopyCount. MoveToTrash uses the same numbering through
 * RenameTrashedItem when the Trash already holds the name, then writes the info record. GetNewFile
 * and GetOpenFile reach the user only through the fileDialogs pointer, which starts at choosers
 * that cancel.
 */
#include "foundation/FileUtilities.h"

#include <algorithm>
#include <ctime>
#include <vector>

#include "foundation/ErrorDialog.h"
#include "foundation/Memory.h"
#include "foundation/Paths.h"
#include "foundation/StringFunctions.h"
#include "platform/PlatformFiles.h"
#include "platform/SafeSave.h"

namespace {

// Gives up on a name after this many tries rather than walk for ever.
constexpr int kMaxUniqueTries = 100000;

// The first byte is the count of characters that follow; a null name gives an empty string.
std::string TextOf(const unsigned char* name) {
  return name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
}

void SetText(const std::string& text, unsigned char* name) { CToPStr(text.c_str(), name); }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The numbering step of UniqueFileName on a name without its extension.
std::string NextName(unsigned char* base, unsigned char numbersOnly, const std::string& extension) {
  // StripCopyCount answers -1 for a name ending in " copy" (left whole), the count for one ending
  // in digits (digits cut, " copy " kept before them), or 0. Worked: "Map" gives "Map copy", "Map
  // copy" gives "Map copy 1", "Map copy 1" gives "Map copy 2"; with numbersOnly, "Level" gives
  // "Level 2" and "Level 2" gives "Level 3".
  SInt32 n = StripCopyCount(base, numbersOnly);
  std::string suffix = n < 0 ? " 1" : n > 0 ? std::to_string(n + 1) : numbersOnly ? " 2" : " copy";
  std::string stem = TextOf(base);
  // The " copy" or " copy " that StripCopyCount left belongs to the suffix.
  size_t marker = n < 0 ? 5 : (n > 0 && !numbersOnly ? 6 : 0);
  suffix = stem.substr(stem.size() - marker) + suffix;
  stem.resize(stem.size() - marker);
  std::string tail = extension.empty() ? suffix : suffix + "." + extension;
  // Shorten the name before its suffix so that the suffix always fits in
  // 255 characters; a cut suffix would leave the name unchanged and the
  // search would never end.
  if (stem.size() + tail.size() > 255) stem.resize(tail.size() < 255 ? 255 - tail.size() : 0);
  return (stem + tail).substr(0, 255);
}

// Encodes byte by byte: letters, digits and / - _ . ~ stay, any other byte (a space, each byte of
// a UTF-8 character) becomes % and two upper-case hex digits, so a space gives "%20".
std::string PercentEncoded(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '/' || c == '-' || c == '_' ||
                 c == '.' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// The freedesktop trash info text: the header, the percent-encoded original path, and the deletion
// time in local time with no zone as YYYY-MM-DDThh:mm:ss, saved under the item's Trash name in the
// info folder.
OSErr WriteTrashInfo(const FSRef& trash, const std::string& name, const std::string& original) {
  char date[32];
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  std::string info = "[Trash Info]\nPath=" + PercentEncoded(original) + "\nDeletionDate=" + date + "\n";
  return SafeSaveFile(JoinPath(trash.path, "info/" + name + ".trashinfo"), info.data(), SInt64(info.size()));
}

// Gives the Trash's item of this name a free name, with its info file.
void RenameTrashedItem(const FSRef& trash, const std::string& name) {
  // The item renamed is the one already in the Trash, so the caller can then move the new item
  // under the freed name.
  FSRef item{JoinPath(trash.path, "files/" + name)};
  if (!FSRefIsValid(&item)) return;
  std::string extension;
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) extension = name.substr(dot + 1);
  std::string current = name;
  // Each try numbers the last name tried: "a.txt" goes to "a copy.txt", then "a copy 1.txt", "a
  // copy 2.txt"; after kMaxUniqueTries taken names the item stays as it is.
  for (int tries = 0; tries < kMaxUniqueTries; tries++) {
    Str255 base;
    SetText(extension.empty() ? current : current.substr(0, current.size() - extension.size() - 1), base);
    std::string next = NextName(base, 0, extension);
    Str255 text;
    SetText(next, text);
    FSRef renamed = item;
    OSErr err = FSRefRename255(&renamed, text);
    // Only a taken name moves on; any other failure is reported and ends the search before the
    // info file is touched.
    if (err == dupFNErr) {
      current = next;
      continue;
    }
    if (err != noErr) {
      std::string message = "Unable to rename existing file \"" + name + ".\"";
      ErrorDialog(message.c_str(), "", 0, 1);
      return;
    }
    // The info record follows the item so that the entry in files keeps its record in info under
    // the same name.
    FSRef info{JoinPath(trash.path, "info/" + name + ".trashinfo")};
    PlatformRename(info, FSRef{JoinPath(trash.path, "info/" + next + ".trashinfo")});
    return;
  }
}

// Both choosers answer userCanceledErr, so every dialog is cancelled until SetFileDialogBackEnd
// installs real ones.
OSErr CancelSave(const unsigned char*, const unsigned char*, FSRef*, Str255) { return userCanceledErr; }
OSErr CancelOpen(const OSType*, SInt16, FSRef*) { return userCanceledErr; }
const FileDialogBackEnd cancellingDialogs = {CancelSave, CancelOpen};
const FileDialogBackEnd* fileDialogs = &cancellingDialogs;

void ReportMissing(const char* what, const std::string& name, const char* detail, OSErr code, bool withCode) {
  std::string message = std::string("The ") + what + " \"" + name + "\" could not be found.";
  if (withCode)
    ErrorDialog(message.c_str(), code, 0, 1);
  else
    ErrorDialog(message.c_str(), detail, 0, 1);
}

void ReportUnopened(const std::string& name, const char* detail) {
  std::string message = "The file \"" + name + "\" could not be opened.";
  ErrorDialog(message.c_str(), detail, 0, 1);
}

}  // namespace

// Walks the folder until the iterator stops answering noErr, comparing last path components byte
// for byte, so "Map" and "map" differ. A null name or folder answers 0.
Boolean FileNameExists(const unsigned char* name, FileClass* folder) {
  if (!name || !folder) return 0;
  std::string wanted = TextOf(name);
  FolderIterator walk(folder);
  FSRef item;
  while (walk.Next(&item) == noErr) {
    if (LastComponent(item.path) == wanted) return 1;
  }
  return 0;
}

// Works in place and shortens the name only when it returns a count. Worked: "Map copy 12" ends in
// two digits after " copy ", so it becomes "Map copy " and 12 is returned; "Map copy" returns -1
// unchanged; four characters or fewer return 0.
SInt32 StripCopyCount(unsigned char* name, unsigned char numbersOnly) {
  if (!name || name[0] <= 4) return 0;
  int length = name[0];
  if (length >= 5 && TextOf(name).compare(length - 5, 5, " copy") == 0) return -1;
  // Digits must lie after the sixth character, so that " copy " fits
  // before them.
  int last = length;
  while (last >= 1 && IsDigit(name[last])) {
    if (last <= 6) return 0;
    last--;
  }
  int digits = length - last;
  // Without numbersOnly digits count only after " copy "; with it, a name without digits falls
  // through with value 0 and keeps its length.
  if (!numbersOnly && (digits == 0 || TextOf(name).compare(last - 6, 6, " copy ") != 0)) return 0;
  SInt32 value = 0;
  for (int i = last + 1; i <= length; i++) value = value * 10 + (name[i] - '0');
  name[0] = UInt8(last);
  return value;
}

void UniqueFileName(unsigned char* name, FileClass* folder, unsigned char numbersOnly) {
  if (!folder || !FSRefIsValid(&folder->ref)) {
    ErrorDialog("Source folder is invalid.", "UniqueFileName()", 0, 1);
    return;
  }
  if (!name) {
    ErrorDialog("The file name is nil.", "UniqueFileName()", 0, 1);
    return;
  }
  std::string text = TextOf(name);
  size_t dot = text.rfind('.');
  // The extension is taken once, after the starting name's last dot, and put back after each new
  // suffix, so "Map.txt" becomes "Map copy.txt" rather than "Map.txt copy".
  std::string extension = dot == std::string::npos ? "" : text.substr(dot + 1);
  // Ends at the first name FileNameExists does not find, or at the name built on the last of
  // kMaxUniqueTries tries.
  for (int tries = 0; tries < kMaxUniqueTries && FileNameExists(name, folder); tries++) {
    text = TextOf(name);
    if (!extension.empty() && text.size() > extension.size()) text.resize(text.size() - extension.size() - 1);
    Str255 base;
    SetText(text, base);
    SetText(NextName(base, numbersOnly, extension), name);
  }
}

// Moves the item into the home Trash's files folder under its own name; only on success does
// file->ref follow it and the info record get written for the original path.
OSErr MoveToTrash(FileClass* file) {
  FSRef trash;
  if (PlatformFindFolder(kTrashFolderType, false, true, &trash) != noErr) {
    ErrorDialog("Unable to locate the trash folder.", "MoveToTrash()", 0, 1);
    return fnfErr;
  }
  std::string name = LastComponent(file->ref.path);
  std::string original = file->ref.path;
  FSRef destination{JoinPath(trash.path, "files/" + name)};
  OSErr err = PlatformMove(file->ref, destination);
  // A taken name is freed by renaming the older trashed item; the move is retried once.
  if (err == dupFNErr) {
    RenameTrashedItem(trash, name);
    err = PlatformMove(file->ref, destination);
  }
  if (err != noErr) return err;
  file->ref = destination;
  // The info write decides the result even though the item has already moved.
  return WriteTrashInfo(trash, name, original);
}

OSErr FSRefRename255(FSRef* item, const unsigned char* name) {
  std::string text = TextOf(name);
  // Empty, ".", ".." or a name holding '/' would leave the parent folder, so they get bdNamErr
  // before anything moves.
  if (!item || text.empty() || text == "." || text == ".." || text.find('/') != std::string::npos) return bdNamErr;
  FSRef renamed{JoinPath(ParentPath(item->path), text)};
  OSErr err = PlatformMove(*item, renamed);
  if (err == noErr) *item = renamed;
  return err;
}

OSErr QKCheckLock(const FSRef* item) { return item ? PlatformCheckWritable(*item) : OSErr(paramErr); }

// Any answer but noErr counts as locked; CheckFileLockedVolume runs the same test.
Boolean IsFileLocked(FileClass* file) { return QKCheckLock(&file->ref) != noErr; }

Boolean CheckFileLockedVolume(FileClass* file) { return QKCheckLock(&file->ref) != noErr; }

Boolean IsVolumeLocked(SInt16) {
  // Starts at true, so the volume reads as locked unless the query stores false; the volume number
  // is not used.
  bool readOnly = true;
  PlatformVolumeIsReadOnly(DefaultFolder(), &readOnly);
  return readOnly;
}

SInt16 LockFileName(FileClass*, unsigned char) {
  DebugDialog("LockFileName() is broken in OS X.  We need to update it.", "", 0);
  return 0;
}

void SetFileDialogBackEnd(const FileDialogBackEnd* backEnd) { fileDialogs = backEnd ? backEnd : &cancellingDialogs; }

// Writes 8 + 4 × count bytes into a zeroed block of 12 + 4 × count, so the last four stay zero; a
// count of zero or below writes no codes. Worked: one code gives a 16-byte block of creator, 0, 1,
// the code and four zero bytes.
Handle NewTypeList(const UInt32* types, char count) {
  int n = count > 0 ? count : 0;
  Handle list = QKNewHandleClear(12 + 4 * n);
  if (!list) {
    ErrorDialog("Sorry, a memory error has occured.", "NewTypeList()", 0, 1);
    return nullptr;
  }
  char* p = *list;
  PtrWrite_Long(p, SInt32(HomeApplicationRecord()->creator()));
  PtrWrite_Short(p, 0);
  PtrWrite_Short(p, SInt16(n));
  for (int i = 0; i < n; i++) PtrWrite_Long(p, SInt32(types[i]));
  return list;
}

Handle NewTypeList(UInt32 type) { return NewTypeList(&type, 1); }

// 2 when the chooser cancels or fails, 1 once file points at the chosen item, 3 when creation
// fails, or the error of a failed replace.
SInt16 GetNewFile(OSType type, OSType creator, FileClass* file, const unsigned char* message,
                  const unsigned char* defaultName, unsigned char replace) {
  FileClass folder;
  Str255 name;
  OSErr err = fileDialogs->chooseSave(message, defaultName, &folder.ref, name);
  if (err == userCanceledErr) return 2;
  if (err != noErr) {
    ErrorDialog("NavChooseFile() failed.", "", 0, 1);
    return 2;
  }
  CloseFile(file);
  FileClass made;
  err = CreateFile(&made, name, &folder, creator, type);
  // Without replace an existing file is only pointed at and left closed, and 1 is still returned.
  if (err == dupFNErr && !replace) {
    file->ref = FSRef{JoinPath(folder.ref.path, TextOf(name))};
    file->open = 0;
    return 1;
  }
  // With replace the old item is deleted and created anew; a failed delete or second creation
  // returns its error.
  if (err == dupFNErr) {
    FileClass old;
    old.ref.path = JoinPath(folder.ref.path, TextOf(name));
    err = DeleteFile(&old);
    if (err == noErr) err = CreateFile(&made, name, &folder, creator, type);
    if (err != noErr) return err;
  } else if (err != noErr) {
    return 3;
  }
  file->ref = made.ref;
  OpenFile(file, 1, 0);
  return 1;
}

SInt16 GetOpenFile(char*, char count, FileClass* file, unsigned char write, unsigned char) {
  std::vector<OSType> types(size_t(count > 0 ? count : 0), 0);
  FSRef item;
  OSErr err = fileDialogs->chooseOpen(types.data(), SInt16(types.size()), &item);
  if (err == userCanceledErr) return 2;
  if (err != noErr) {
    ErrorDialog("NavChooseFile() failed.", "", 0, 1);
    return 2;
  }
  // file is closed and pointed at the chosen item before opening, so after a failed open it still
  // names that item.
  CloseFile(file);
  file->ref = item;
  if (OpenFile(file, write, 0) == noErr) return 1;
  std::string message = "The file \"" + LastComponent(item.path) +
                        "\" cannot be opened.  It may be locked, have the wrong permissions, or have no resource fork.";
  AlertDialog(message.c_str(), "", "OK");
  return 0;
}

// Opens a file into the shared qkelFILE, found in homeFOLD or, when folderName is given and not
// empty, in that folder inside homeFOLD.
OSErr SwitchFileName(const unsigned char* fileName, const unsigned char* folderName, unsigned char report) {
  // A step that fails stops here: going on would open whatever item the
  // failed search walked last.
  FileClass folder = homeFOLD;
  if (folderName && folderName[0]) {
    OSErr err = FindFile(&folder, folderName, &homeFOLD, kAnyCode, kAnyCode, kFindFolderOnly);
    if (err != noErr && report) ReportMissing("folder", TextOf(folderName), "", err, true);
    if (err != noErr) return err;
  }
  OSErr err = FindFile(&qkelFILE, fileName, &folder, kAnyCode, kAnyCode, kFindFileOnly);
  if (err != noErr && report) ReportMissing("file", TextOf(fileName), "SwitchFileName()", err, false);
  if (err != noErr) return err;
  err = OpenFile(&qkelFILE, 1, 0);
  if (err != noErr && report) ReportUnopened(TextOf(fileName), "SwitchFileName()");
  return err;
}

OSErr SavePictFile(Handle picture, const unsigned char* name, FileClass* folder) {
  if (!picture || !*picture) {
    ErrorDialog("The picHandle is nil", "SavePictFile()", 0, 1);
    return paramErr;
  }
  Str255 fileName;
  SetText(TextOf(name) + ".pct", fileName);
  FileClass file;
  OSErr err =
      FindNewFile(&file, fileName, folder, FOUR_CHAR('o', 'g', 'l', 'e'), FOUR_CHAR('P', 'I', 'C', 'T'), nullptr);
  if (err == noErr) err = OpenFile(&file, 1, 0);
  if (err != noErr) return err;
  // The fork is replaced by 512 zero bytes followed by the handle's bytes; the file is closed
  // whatever the write returned.
  SInt32 size = QKGetHandleSize(picture);
  std::vector<char> content(512 + size_t(size), 0);
  std::copy(*picture, *picture + size, content.begin() + 512);
  err = PlatformReplaceForkContent(file.fork, file.ref, content.data(), SInt64(content.size()));
  CloseFile(&file);
  return err;
}

// A short name "Game" and suffix "Prefs" look for "Game Prefs" in homeFOLD with the application's
// creator and the given type.
OSErr OpenGameFile(FileClass* file, const unsigned char* suffix, OSType type) {
  std::string name = TextOf(HomeApplicationRecord()->shortName()) + " " + TextOf(suffix);
  Str255 text;
  SetText(name, text);
  if (FindFile(file, text, &homeFOLD, HomeApplicationRecord()->creator(), type, kFindFileOnly) != noErr) {
    ReportMissing("file", name, "", 0, false);
    return fnfErr;
  }
  OSErr err = OpenFile(file, 1, 0);
  if (err != noErr) ReportUnopened(name, "");
  return err;
}

OSErr OpenBundleResourceFile(FileClass* bundle) {
  FSRef contents{JoinPath(bundle->ref.path, "Contents")};
  FSCatalogInfo info;
  if (bundle->ref.path.empty() || PlatformGetCatalogInfo(contents, true, &info) != noErr ||
      !(info.nodeFlags & kCatalogNodeIsFolder)) {
    ErrorDialog("Couldn't create bundle ref.", "OpenBundleResourceFile()", 0, 1);
    return fnfErr;
  }
  // Bundles keep their resources as plain files: there is no fork to open.
  bundle->fork = -1;
  bundle->open = 1;
  // The bundle joins fileLIST once; a repeated call finds it and adds nothing.
  if (!fileLIST.FindItem(bundle)) fileLIST.AddLastItem(bundle);
  return noErr;
}

OSErr FindApplicationPackage(FileClass* result, const unsigned char* name, OSType creator, OSType type,
                             FileClass* folder) {
  return WalkFolderForItem(result, name, folder, creator, type, kFindAnyItem, true);
}

// A folder with Contents is a package, and an application when it also has Contents/bin; a
// non-folder is an application when any execute bit (0111) is set or its path ends in ".desktop".
// On a catalog error the outputs are left unset.
OSErr LSIsApplication(const FSRef* item, Boolean* isApp, Boolean* isPackage) {
  FSCatalogInfo info;
  OSErr err = PlatformGetCatalogInfo(*item, true, &info);
  if (err != noErr) return err;
  bool folder = info.nodeFlags & kCatalogNodeIsFolder;
  FSRef contents{JoinPath(item->path, "Contents")};
  FSRef programs{JoinPath(item->path, "Contents/bin")};
  bool package = folder && FSRefIsValid(&contents);
  bool program = !folder && ((info.permissions & 0111) != 0 || item->path.ends_with(".desktop"));
  if (isApp) *isApp = program || (package && FSRefIsValid(&programs));
  if (isPackage) *isPackage = package;
  return noErr;
}

OSErr LSGetApplicationTypeCreator(const FSRef* item, UInt32* type, UInt32* creator) {
  OSErr err = PlatformGetCatalogInfo(*item, true, nullptr);
  if (err != noErr) return err;
  if (type) *type = 0;
  if (creator) *creator = 0;
  return noErr;
}

Boolean FileExists(std::string path) { return PlatformCanOpenForReading(path); }

SInt32 OpenFileCount() { return PlatformOpenDescriptorCount(); }

SInt32 GetFileCreationDate(FileClass*) { return -1; }

void GetFolderNameFromDirID(FileClass*, unsigned char*) {}

void FindInFolderByCreator(SInt16, SInt32, OSType, OSType, FSRef*) {}

OSErr FindOnDiskByCreator(SInt16, OSType, OSType, FSRef*) { return fnfErr; }

// Big-endian, advancing p; the caller must have room. Worked: 0x1234 writes 0x12 then 0x34.
void PtrWrite_Short(char*& p, SInt16 value) {
  p[0] = char(UInt16(value) >> 8);
  p[1] = char(value);
  p += 2;
}

void PtrWrite_Long(char*& p, SInt32 value) {
  p[0] = char(UInt32(value) >> 24);
  p[1] = char(UInt32(value) >> 16);
  p[2] = char(UInt32(value) >> 8);
  p[3] = char(value);
  p += 4;
}

OSErr GetAEDescFromFSRef(AEDesc* desc, const FSRef* ref) {
  if (!desc || !ref) return paramErr;
  return AECreateDesc(typeFSRef, ref->path.data(), ref->path.size(), desc);
}

// Any error from the first coercion leads to the second, whose error is the one returned.
OSErr GetFSRefFromAEDesc(FSRef* ref, const AEDesc* desc) {
  if (!ref || !desc) return paramErr;
  AEDesc coerced;
  OSErr err = AECoerceDesc(desc, typeFSRef, &coerced);
  if (err) err = AECoerceDesc(desc, typeFSS, &coerced);
  if (err) return err;
  ref->path = coerced.data;
  return noErr;
}
