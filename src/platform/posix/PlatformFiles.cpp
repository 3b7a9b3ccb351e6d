/*
 * Maps the program's file, folder and process-information calls onto POSIX: an FSRef carries a
 * plain path, a fork is an open descriptor number, and a failing call's errno becomes an OSErr
 * through OSErrOfErrno. Folder lookups follow the XDG variables, with defaults under the home
 * folder, and PlatformFindFolder refuses any folder whose path is not absolute. Replacing a fork's
 * content goes through SafeSaveFile and then puts the new file under the caller's descriptor
 * number. Two hooks, the home lookup and the lock call, can be swapped out; each setter answers
 * the one in effect before.
 */
#include "platform/PlatformFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/SafeSave.h"
#include "platform/posix/FileLock.h"

namespace fs = std::filesystem;

namespace {

// noErr when a POSIX call succeeded, else the code of its errno.
OSErr Status(bool ok) { return ok ? OSErr(noErr) : OSErrOfErrno(errno); }

}  // namespace

// Several errno values share one code: ENOTEMPTY from rmdir on a folder with items answers
// fBsyErr, as EBUSY does; any value not listed, EIO among them, answers ioErr.
OSErr OSErrOfErrno(int error) {
  switch (error) {
    case 0: return noErr;
    case ENOENT: return fnfErr;
    case EEXIST: return dupFNErr;
    case EBUSY:
    case ETXTBSY:
    case ENOTEMPTY: return fBsyErr;
    case EINVAL: return paramErr;
    case ENOTDIR: return dirNFErr;
    case ENOSPC:
    case EDQUOT: return dskFulErr;
    case EACCES:
    case EPERM: return permErr;
    case EROFS: return vLckdErr;
    case ENAMETOOLONG: return bdNamErr;
    case EMFILE:
    case ENFILE: return tmfoErr;
    default: return ioErr;
  }
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  // On failure fs::absolute answers an empty path, which normalises to empty as well. A trailing
  // slash is dropped except for the root: "a/../b/" from "/home" gives "/home/b".
  std::string normal = fs::absolute(fs::path(path), ec).lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

std::string ParentPath(const std::string& path) {
  std::string absolute = AbsolutePath(path);
  size_t slash = absolute.rfind('/');
  // Only an empty input reaches here, since a non-empty absolute path always holds a slash.
  if (slash == std::string::npos) return absolute;
  // "/a/b" gives "/a"; both "/a" and "/" give "/".
  return slash == 0 ? "/" : absolute.substr(0, slash);
}

// Works on the text as given, without making it absolute: "a/b/" answers an empty name.
std::string LastComponent(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  // An empty folder answers the bare name, which is a relative path.
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

OSErr PlatformGetCatalogInfo(const FSRef& item, bool follow, FSCatalogInfo* info) {
  if (item.path.empty()) return fnfErr;
  struct stat st;
  // With follow off, a link reports itself rather than its target; permissions below keep the
  // whole st_mode, type bits included.
  int result = follow ? stat(item.path.c_str(), &st) : lstat(item.path.c_str(), &st);
  if (result != 0) return OSErrOfErrno(errno);
  if (info) {
    *info = FSCatalogInfo{};
    info->nodeFlags = S_ISDIR(st.st_mode) ? kCatalogNodeIsFolder : 0;
    info->dataLogicalSize = st.st_size;
    info->permissions = st.st_mode;
  }
  return noErr;
}

OSErr PlatformResolveAlias(const FSRef& item, bool* isAlias, FSRef* target) {
  struct stat st;
  *isAlias = false;
  if (lstat(item.path.c_str(), &st) != 0) return OSErrOfErrno(errno);
  *target = item;
  // Only an item that is itself a link counts as an alias, and target is already the item by here.
  if (!S_ISLNK(st.st_mode)) return noErr;
  *isAlias = true;
  // realpath resolves the whole chain of links; a dangling link answers its errno with isAlias
  // already true.
  char* real = realpath(item.path.c_str(), nullptr);
  if (!real) return OSErrOfErrno(errno);
  target->path = real;
  free(real);
  return noErr;
}

OSErr PlatformListFolder(const FSRef& folder, std::vector<std::string>* names) {
  names->clear();
  DIR* dir = opendir(folder.path.c_str());
  if (!dir) return OSErrOfErrno(errno);
  while (struct dirent* entry = readdir(dir)) {
    if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0) names->push_back(entry->d_name);
  }
  closedir(dir);
  // Sorted by bytes, so the order does not depend on the folder's own listing order.
  std::sort(names->begin(), names->end());
  return noErr;
}

OSErr PlatformCreateFile(const FSRef& item) {
  // O_EXCL makes any existing item, a link included, answer dupFNErr instead of being opened; the
  // mode is reduced by the umask.
  int fd = open(item.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return OSErrOfErrno(errno);
  close(fd);
  return noErr;
}

OSErr PlatformCreateFolder(const FSRef& item) { return Status(mkdir(item.path.c_str(), 0777) == 0); }

OSErr PlatformDelete(const FSRef& item) {
  struct stat st;
  // lstat, so a link is unlinked itself and a link to a folder is never taken for the folder.
  if (lstat(item.path.c_str(), &st) != 0) return OSErrOfErrno(errno);
  return Status((S_ISDIR(st.st_mode) ? rmdir(item.path.c_str()) : unlink(item.path.c_str())) == 0);
}

OSErr PlatformRename(const FSRef& from, const FSRef& to) {
  return Status(rename(from.path.c_str(), to.path.c_str()) == 0);
}

OSErr PlatformMove(const FSRef& from, const FSRef& to) {
  // link() refuses an existing target, which rename() would replace; a
  // folder cannot be linked, so it is checked and renamed.
  if (link(from.path.c_str(), to.path.c_str()) == 0) return Status(unlink(from.path.c_str()) == 0);
  if (errno == EEXIST) return dupFNErr;
  struct stat st;
  // Any other failure of link, such as a folder or another volume, falls to rename only while
  // lstat finds nothing at the target, a dangling link included.
  if (lstat(to.path.c_str(), &st) == 0) return dupFNErr;
  return PlatformRename(from, to);
}

FILE* OpenRegularFileForReading(const std::string& path) {
  // Non-blocking, so that opening a named pipe returns at once; the flag is
  // cleared again for the regular file that is read.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    // Anything but a regular file is reported as a parameter error, paramErr through OSErrOfErrno.
    errno = EINVAL;
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FILE* file = fdopen(fd, "rb");
  // The descriptor is closed here only when fdopen did not take it; after success fclose closes
  // it.
  if (!file) close(fd);
  return file;
}

OSErr PlatformOpenFork(const FSRef& item, bool write, SInt16* fork) {
  // A read never waits for a writer at a named pipe in place of a file.
  int fd = open(item.path.c_str(), (write ? O_RDWR : O_RDONLY | O_NONBLOCK) | O_CLOEXEC);
  if (fd < 0) return OSErrOfErrno(errno);
  // A fork is an SInt16, so a descriptor numbered above INT16_MAX cannot be handed out; it is
  // closed and tmfoErr answered.
  if (fd > INT16_MAX) {
    close(fd);
    return tmfoErr;
  }
  *fork = SInt16(fd);
  return noErr;
}

OSErr PlatformCloseFork(SInt16 fork) {
  // A negative fork is taken as never opened and closing it succeeds.
  if (fork < 0) return noErr;
  return Status(close(fork) == 0);
}

OSErr PlatformForkLength(SInt16 fork, SInt64* length) {
  struct stat st;
  if (fstat(fork, &st) != 0) return OSErrOfErrno(errno);
  *length = st.st_size;
  return noErr;
}

OSErr PlatformReadFork(SInt16 fork, SInt64 offset, void* bytes, SInt64 count) {
  char* at = static_cast<char*>(bytes);
  while (count > 0) {
    // pread leaves the descriptor's offset alone; short reads go on until count bytes are in, and
    // bytes already read stay in the buffer when eofErr ends it early.
    ssize_t n = pread(fork, at, size_t(count), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return OSErrOfErrno(errno);
    if (n == 0) return eofErr;
    at += n;
    offset += n;
    count -= n;
  }
  return noErr;
}

OSErr PlatformReplaceForkContent(SInt16 fork, const FSRef& item, const void* bytes, SInt64 count) {
  int flags = fcntl(fork, F_GETFL);
  if (flags < 0) return OSErrOfErrno(errno);
  // A fork opened for reading is refused before anything is written.
  if ((flags & O_ACCMODE) == O_RDONLY) return wrPermErr;
  OSErr err = SafeSaveFile(item.path, bytes, count);
  if (err != noErr) return err;
  // The descriptor still names the replaced file: reopen the new one under
  // the same number, so the caller's fork stays valid.
  int fd = open(item.path.c_str(), (flags & O_ACCMODE) | O_CLOEXEC);
  if (fd < 0) return OSErrOfErrno(errno);
  // dup3 closes whatever held the fork's number and puts the new file there in one step; the extra
  // descriptor is then closed. If the reopen fails, the new content is on disk while the fork
  // still names the replaced file.
  err = Status(dup3(fd, fork, O_CLOEXEC) >= 0);
  close(fd);
  return err;
}

namespace {

std::string PasswordEntryHome() {
  struct passwd* entry = getpwuid(getuid());
  // Empty when the user has no entry or the entry has no home.
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

PasswordHomeLookup passwordHome = PasswordEntryHome;

}  // namespace

PasswordHomeLookup SetPasswordHomeLookup(PasswordHomeLookup lookup) {
  PasswordHomeLookup before = passwordHome;
  // A null lookup puts back the password-entry lookup.
  passwordHome = lookup ? lookup : PasswordEntryHome;
  return before;
}

std::string HomePath() {
  const char* home = getenv("HOME");
  // HOME counts only when absolute; otherwise the password entry is tried, under the same rule,
  // and empty is answered when neither is absolute.
  if (home && home[0] == '/') return home;
  std::string entry = passwordHome();
  return !entry.empty() && entry[0] == '/' ? entry : "";
}

namespace {

// An XDG base folder: the variable when it holds an absolute path, else
// the default under the home folder.
std::string XdgHome(const char* variable, const char* homeDefault) {
  const char* value = getenv(variable);
  if (value && value[0] == '/') return value;
  std::string home = HomePath();
  // No home folder leaves the XDG folder unknown.
  return home.empty() ? "" : JoinPath(home, homeDefault);
}

// The absolute entries of a colon-separated XDG list; the fallback's when
// the variable holds none (relative entries are ignored).
std::vector<std::string> XdgList(const char* variable, const char* fallback) {
  std::vector<std::string> folders;
  // The variable first, the fallback only when the variable gave no absolute entry:
  // "share:/opt/s::" gives just "/opt/s", while "rel:x" gives the two default folders.
  for (const char* value : {static_cast<const char*>(getenv(variable)), fallback}) {
    std::string list = value ? value : "";
    for (size_t start = 0; start < list.size();) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      if (end > start && list[start] == '/') folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
    if (!folders.empty()) break;
  }
  return folders;
}

constexpr char kDataDirsDefault[] = "/usr/local/share:/usr/share";

}  // namespace

std::string PlatformConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

std::vector<std::string> PlatformDataFolders() {
  std::vector<std::string> folders;
  std::string user = XdgHome("XDG_DATA_HOME", ".local/share");
  // The user's data folder, when known, comes ahead of the system ones.
  if (!user.empty()) folders.push_back(user);
  for (std::string& folder : XdgList("XDG_DATA_DIRS", kDataDirsDefault)) folders.push_back(std::move(folder));
  return folders;
}

std::vector<std::string> PlatformFolderEnvironment() {
  std::vector<std::string> entries;
  // Each variable becomes "NAME=a:b"; empty folders are skipped, and a variable left with none is
  // omitted, so no home folder means no HOME entry.
  auto add = [&](const char* name, const std::vector<std::string>& folders) {
    std::string value;
    for (const std::string& folder : folders) {
      if (folder.empty()) continue;
      value += (value.empty() ? "" : ":") + folder;
    }
    if (!value.empty()) entries.push_back(std::string(name) + "=" + value);
  };
  add("HOME", {HomePath()});
  add("XDG_CONFIG_HOME", {PlatformConfigHome()});
  add("XDG_DATA_HOME", {XdgHome("XDG_DATA_HOME", ".local/share")});
  add("XDG_CONFIG_DIRS", XdgList("XDG_CONFIG_DIRS", "/etc/xdg"));
  add("XDG_DATA_DIRS", XdgList("XDG_DATA_DIRS", kDataDirsDefault));
  return entries;
}

namespace {

bool IsFolder(const std::string& path) {
  struct stat st;
  // stat follows links, so a link to a folder counts as a folder.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DESKTOP_DIR of user-dirs.dirs: a quoted "$HOME/..." or absolute path;
// empty when there is none and no home folder.
std::string XdgDesktop() {
  const std::string home = HomePath();
  std::string desktop = home.empty() ? "" : JoinPath(home, "Desktop");
  const std::string config = PlatformConfigHome();
  // Read through the regular-file opener: a named pipe in the file's place
  // must not hold the program.
  std::string text;
  if (FILE* file = config.empty() ? nullptr : OpenRegularFileForReading(JoinPath(config, "user-dirs.dirs"))) {
    char chunk[4096];
    // The check comes before each read, so at most 65536 plus 4095 bytes are kept.
    for (size_t n; text.size() < 65536 && (n = fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    fclose(file);
  }
  std::istringstream dirs(text);
  std::string line;
  while (std::getline(dirs, line)) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    // An empty line fails the key test first, so back() is never reached on it; a line with
    // anything after the closing quote is skipped. The last matching line wins.
    if (line.compare(0, key.size(), key) != 0 || line.back() != '"') continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) {
      if (home.empty()) continue;
      // "$HOME/Desk" becomes the home path followed by "/Desk".
      value = home + value.substr(5);
    }
    if (!value.empty() && value[0] == '/') desktop = value;
  }
  return desktop;
}

OSErr MakeFolders(const std::string& path) {
  std::error_code ec;
  // Success is judged by whether a folder stands there afterwards, not by the call's own result;
  // something else in the way with no error answers dirNFErr.
  fs::create_directories(path, ec);
  if (IsFolder(path)) return noErr;
  return ec ? OSErrOfErrno(ec.value()) : OSErr(dirNFErr);
}

// The folder's absolute path; empty when the user's folder is unknown (no
// home folder and no absolute XDG value).
std::string FolderPath(PlatformFolder which, bool local) {
  auto inside = [](const std::string& folder, const char* name) {
    return folder.empty() ? "" : JoinPath(folder, name);
  };
  switch (which) {
    case kPreferencesFolderType:
      // front() always has an entry: the "/etc/xdg" fallback is absolute, so XdgList never answers
      // an empty list.
      return inside(local ? XdgList("XDG_CONFIG_DIRS", "/etc/xdg").front() : PlatformConfigHome(), "Halvane");
    case kApplicationSupportFolderType:
      return local ? XdgList("XDG_DATA_DIRS", kDataDirsDefault).front() : XdgHome("XDG_DATA_HOME", ".local/share");
    case kDesktopFolderType: {
      std::string desktop = XdgDesktop();
      // A desktop that is not an existing folder falls back to the home folder.
      return IsFolder(desktop) ? desktop : HomePath();
    }
    case kTrashFolderType: return inside(XdgHome("XDG_DATA_HOME", ".local/share"), "Trash");
    case kTemporaryFolderType: {
      const char* tmp = getenv("TMPDIR");
      // TMPDIR is used only when it is absolute and names an existing folder.
      return tmp && tmp[0] == '/' && IsFolder(tmp) ? tmp : "/tmp";
    }
    case kSharedFolderType: return "/var/tmp";
  }
  // Reached only for a value outside the listed folder types, whose empty path PlatformFindFolder
  // answers with fnfErr.
  return "";
}

}  // namespace

OSErr PlatformFindFolder(PlatformFolder which, bool local, bool create, FSRef* folder) {
  // A folder of the user's is never taken relative to the working folder:
  // without a home it is not found, and nothing is made.
  std::string path = FolderPath(which, local);
  if (path.empty() || path[0] != '/') return fnfErr;
  path = AbsolutePath(path);
  if (create) {
    OSErr err = MakeFolders(path);
    // The trash folder gets the "files" and "info" subfolders of the freedesktop trash layout; the
    // first failure stops the rest.
    if (err == noErr && which == kTrashFolderType) err = MakeFolders(JoinPath(path, "files"));
    if (err == noErr && which == kTrashFolderType) err = MakeFolders(JoinPath(path, "info"));
    if (err != noErr) return err;
  } else if (!IsFolder(path)) {
    return fnfErr;
  }
  folder->path = path;
  return noErr;
}

std::string PlatformExecutablePath() {
  // Empty where /proc/self/exe cannot be resolved.
  char* real = realpath("/proc/self/exe", nullptr);
  if (!real) return "";
  std::string path = real;
  free(real);
  return path;
}

SInt32 PlatformOpenDescriptorCount() {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return 0;
  SInt32 count = 0;
  while (struct dirent* entry = readdir(dir)) {
    if (entry->d_name[0] != '.') count++;
  }
  closedir(dir);
  // Entries starting with '.' are "." and ".."; one more is the descriptor opendir holds. Zero
  // when /proc cannot be listed.
  return count - 1;  // the listing's own descriptor
}

int PlatformChangeWorkingFolder(const std::string& path) { return chdir(path.c_str()); }

namespace {

FileLockCall fileLockCall = nullptr;

}  // namespace

FileLockCall SetFileLockCall(FileLockCall call) {
  // With no hook set, flock itself is answered, so handing the result back later puts the system
  // call in place again; a null call also restores flock.
  FileLockCall before = fileLockCall ? fileLockCall : flock;
  fileLockCall = call;
  return before;
}

int LockFile(int fd, int operation) { return fileLockCall ? fileLockCall(fd, operation) : flock(fd, operation); }

bool PlatformCanOpenForReading(const std::string& path) {
  // Only whether an open succeeds; non-blocking, so a named pipe without a writer answers at once.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

OSErr PlatformVolumeIsReadOnly(const FSRef& item, bool* readOnly) {
  struct statvfs volume;
  if (statvfs(item.path.c_str(), &volume) != 0) return OSErrOfErrno(errno);
  *readOnly = (volume.f_flag & ST_RDONLY) != 0;
  return noErr;
}

OSErr PlatformCheckWritable(const FSRef& item) {
  struct stat st;
  if (stat(item.path.c_str(), &st) != 0) return OSErrOfErrno(errno);
  // No write permission for anyone locks the item, whoever asks (root may
  // write any file).
  if ((st.st_mode & 0222) == 0 || (access(item.path.c_str(), W_OK) != 0 && errno != EROFS)) return fLckdErr;
  struct statvfs volume;
  if (statvfs(item.path.c_str(), &volume) != 0) return OSErrOfErrno(errno);
  return (volume.f_flag & ST_RDONLY) ? OSErr(vLckdErr) : OSErr(noErr);
}
