#include "platform/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/PlatformFiles.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformTime.h"
#include "platform/posix/FileLock.h"

namespace {

SafeSaveStep failingStep = kSafeSaveNoFailure;
int failingError = 0;

const SafeSaveCalls kSystemCalls = {
    [](const char* path) { return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666); },
    [](const char* path) { return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); },
    [](int fd, const void* bytes, unsigned long count) { return long(write(fd, bytes, count)); },
    fsync,
    close,
    rename,
    [](int fd, struct stat* st) { return fstat(fd, st); },
};
SafeSaveCalls calls = kSystemCalls;

// True (with errno set) when the test seam makes this step fail.
bool Injected(SafeSaveStep step) {
  if (step != failingStep) return false;
  errno = failingError;
  return true;
}

// The file a save to `path` replaces: the end of a chain of symbolic links,
// also when that file does not exist yet, so that a dangling link is written
// through rather than replaced by a regular file. False (errno ELOOP) for a
// chain that does not end.
bool SaveTarget(const std::string& path, std::string* target) {
  std::string current = AbsolutePath(path);
  for (int hops = 0; hops < 40; hops++) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    if (char* real = realpath(current.c_str(), nullptr)) {
      *target = real;
      free(real);
      return true;
    }
    char text[PATH_MAX];
    ssize_t n = readlink(current.c_str(), text, sizeof text - 1);
    if (n <= 0) {
      *target = current;
      return true;
    }
    std::string link(text, size_t(n));
    current = AbsolutePath(link[0] == '/' ? link : JoinPath(ParentPath(current), link));
  }
  errno = ELOOP;
  return false;
}

// Whether a save may put a new file at `target`: nothing is there yet, or
// a regular file is. A named pipe, a device or a folder (a link to
// /dev/null keeps a program from keeping its settings) is never replaced;
// false then, with errno EINVAL. Any other trouble reading the place is left
// to the steps that write it, which tell it.
bool TargetIsReplaceable(const std::string& target) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return true;
  errno = EINVAL;
  return false;
}

// Removes the temporaries that saves of `target` by processes that no longer
// exist left behind when they were killed. A live process's temporary (a save
// in progress elsewhere) is left alone.
void RemoveStaleTemporaries(const std::string& target) {
  std::string folder = ParentPath(target);
  std::string prefix = "." + LastComponent(target) + ".tmp-";
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* rest = name.c_str() + prefix.size();
    char* end = nullptr;
    long pid = std::strtol(rest, &end, 10);
    if (end == rest || *end != '-' || pid <= 0 || pid == getpid()) continue;
    if (kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    std::string path = JoinPath(folder, name);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(path.c_str());
  }
  closedir(dir);
}

// A save past a file-size limit must fail with EFBIG, not end the program
// with SIGXFSZ. A handler someone installed is kept.
void IgnoreFileSizeSignal() {
  static bool done = [] {
    struct sigaction old;
    if (sigaction(SIGXFSZ, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGXFSZ, SIG_IGN);
    return true;
  }();
  (void)done;
}

int CreateTemporary(const std::string& target, std::string* tempPath) {
  if (Injected(kSafeSaveCreate)) return -1;
  std::string folder = ParentPath(target);
  std::string base = "." + LastComponent(target) + ".tmp-" + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; attempt++) {
    *tempPath = JoinPath(folder, base + std::to_string(attempt));
    int fd = calls.createFile(tempPath->c_str());
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const char* bytes, SInt64 count) {
  SInt64 limit = count;
  bool fail = Injected(kSafeSaveWrite);
  if (fail) limit = count / 2;
  while (limit > 0) {
    long n = calls.write(fd, bytes, static_cast<unsigned long>(limit));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes += n;
    limit -= n;
    count -= n;
  }
  if (fail) errno = failingError;
  return !fail && count == 0;
}

bool SyncFolder(const std::string& folder) {
  if (Injected(kSafeSaveSyncFolder)) return false;
  int fd = calls.openFolder(folder.c_str());
  if (fd < 0) return false;
  // Some file systems cannot sync a folder; the rename stands all the same.
  bool ok = calls.fsync(fd) == 0 || errno == EINVAL;
  int error = errno;
  calls.close(fd);
  errno = error;
  return ok;
}

// The answer of OpenLockFile when the lock file is another user's, which
// this user may not open: the save goes on without a hold.
constexpr int kLockFileNotOurs = -2;

// The lock file beside `target`, opened without following a link and
// without waiting on what stands there. It is the user's own (0600): no
// other user can open it and hold every save of this user off. -1 with
// errno set when there is none to be had.
int OpenLockFile(const std::string& target) {
  const std::string path = JoinPath(ParentPath(target), "." + LastComponent(target) + ".lock");
  const int flags = O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | flags, 0600);
  // A lock file that cannot be written (the user's own made read-only, or on
  // a file system mounted read-only) locks as well.
  if (fd < 0 && (errno == EACCES || errno == EROFS)) {
    fd = open(path.c_str(), O_RDONLY | flags);
    if (fd < 0 && errno == EACCES) return kLockFileNotOurs;
  }
  struct stat st;
  if (fd >= 0 && (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
    close(fd);
    errno = EINVAL;
    return -1;
  }
  // A lock file of this user's that others may open becomes the user's own.
  if (fd >= 0 && st.st_uid == geteuid() && (st.st_mode & 077) != 0) fchmod(fd, st.st_mode & 0700);
  return fd;
}

// Where the file system offers no flock (a network home without a lock
// service) the hold is a file made with an exclusive create instead.
bool NoLocksHere(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS; }

// kBusy: another writer holds the file; kNoLocksHere: no hold of this kind
// can be had here.
enum class Hold { kHeld, kBusy, kNoLocksHere, kFailed };

Hold TryFlock(int fd) {
  if (LockFile(fd, LOCK_EX | LOCK_NB) == 0) return Hold::kHeld;
  if (NoLocksHere(errno)) return Hold::kNoLocksHere;
  if (errno == EWOULDBLOCK || errno == EINTR) return Hold::kBusy;
  return Hold::kFailed;
}

std::string ThisMachine() {
  char name[256] = "";
  gethostname(name, sizeof name - 1);
  return name;
}

// Whether a process runs: one that ended and that its parent has not yet
// waited for (a zombie) runs no more.
bool ProcessRuns(pid_t pid) {
  if (kill(pid, 0) != 0) return errno != ESRCH;
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!stat) return true;
  char state = 'R';
  const bool read = std::fscanf(stat, "%*d (%*[^)]) %c", &state) == 1;
  std::fclose(stat);
  return !read || state != 'Z';
}

SInt64 ModifiedNs(const struct stat& st) { return SInt64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

// The clock by which a hold file's age is told: the file system's, which
// stamped the hold (a network home's server, whose clock may be apart from
// this machine's by any amount, either way). It is read once a wait needs
// it, as the time of a file the wait makes beside the hold and touches
// without giving a time, so that the file system stamps it as it stamped
// the hold's write. A file of the wait's own: the folder's times move only
// when something in it is made or removed, and another file's time may
// have been set by hand. From there this machine's monotonic clock carries
// it on for the rest of the wait, a second or so.
class FileSystemClock {
 public:
  explicit FileSystemClock(std::string probe) : probe_(std::move(probe)) {}
  // False where no file can be made there to read it by (nor could a save
  // make its temporary there).
  bool NowNs(SInt64* now) {
    if (!read_) {
      read_ = true;
      known_ = Probe();
    }
    *now = atProbeNs_ + (SystemMonotonicMs() - probedAtMs_) * 1000000;
    return known_;
  }

 private:
  bool Probe() {
    const int fd = open(probe_.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat st;
    const bool stamped = futimens(fd, nullptr) == 0 && calls.fstat(fd, &st) == 0;
    probedAtMs_ = SystemMonotonicMs();
    close(fd);
    unlink(probe_.c_str());
    if (stamped) atProbeNs_ = ModifiedNs(st);
    return stamped;
  }

  std::string probe_;
  bool read_ = false;
  bool known_ = false;
  SInt64 atProbeNs_ = 0;
  SInt64 probedAtMs_ = 0;
};

// Whether the hold file `st` describes, holding `holder`, was left by a
// writer that ended inside its save. A holder on this machine is asked
// first: its process is gone, or it holds still, however old its hold reads.
// Any other hold is judged by its age on the file system's clock: the
// writer on another machine by kStaleSaveHoldSeconds, a hold with no whole
// line (its writer killed between the create and the write) by a short
// grace; and a hold as far ahead of that clock (the clock set back since)
// is no save's in progress either.
bool HoldIsStale(const struct stat& st, const std::string& holder, FileSystemClock* clock) {
  const bool whole = !holder.empty() && holder.back() == '\n';
  const size_t blank = holder.find(' ');
  if (whole && blank != std::string::npos && holder.substr(0, blank) == ThisMachine()) {
    const long pid = std::strtol(holder.c_str() + blank + 1, nullptr, 10);
    if (pid > 0) return !ProcessRuns(pid_t(pid));
  }
  SInt64 now = 0;
  if (!clock->NowNs(&now)) return false;
  const SInt64 age = now - ModifiedNs(st);
  const SInt64 limit = whole ? SInt64(kStaleSaveHoldSeconds) * 1000000000 : SInt64(kEmptySaveHoldGraceMs) * 1000000;
  return age >= limit || age <= -SInt64(kStaleSaveHoldSeconds) * 1000000000;
}

// What the hold file of this process holds: its machine and process.
std::string ThisHolder() { return ThisMachine() + " " + std::to_string(getpid()) + "\n"; }

// What the hold file at `path` holds, read without following a link or
// waiting on what stands there; false for anything but a regular file.
bool ReadHoldFile(const std::string& path, struct stat* st, std::string* holder) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[300];
  const bool regular = calls.fstat(fd, st) == 0 && S_ISREG(st->st_mode);
  const ssize_t n = regular ? read(fd, text, sizeof text - 1) : 0;
  close(fd);
  holder->assign(text, size_t(n > 0 ? n : 0));
  if (!regular) errno = EINVAL;
  return regular;
}

// Removes the hold at `path` that was judged stale as `judged`, holding
// `holder`, and nothing else. Another waiter may have judged it too,
// removed it and made its own hold there meanwhile, on the very inode just
// freed; so the hold is first moved to `aside`, a name of this process's
// own (a rename takes whatever stands there, at once), and removed only
// when it is the one judged: the same file, line and time. Anything else is
// put back where it was, unless a new hold took the place meanwhile (a
// third writer, which then holds beside it: the stamp of each merge's read
// still keeps either save from replacing rows it did not read).
void TakeOverStaleHold(const std::string& path, const std::string& aside, const struct stat& judged,
                       const std::string& holder) {
  if (calls.rename(path.c_str(), aside.c_str()) != 0) return;
  struct stat moved;
  std::string line;
  const bool same = ReadHoldFile(aside, &moved, &line) && moved.st_dev == judged.st_dev &&
                    moved.st_ino == judged.st_ino && moved.st_size == judged.st_size &&
                    ModifiedNs(moved) == ModifiedNs(judged) && line == holder;
  // A file system without hard links puts it back by a rename.
  if (!same && link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST) rename(aside.c_str(), path.c_str());
  unlink(aside.c_str());
}

// The hold file at `path`, and what a wait for it needs: a name to move a
// stale hold aside to, and the file system's clock.
struct HoldFile {
  std::string path;
  std::string aside;
  FileSystemClock clock;
};

// Makes the hold file, or removes one found stale (the next try makes it).
Hold TryHoldFile(HoldFile* hold) {
  const std::string& path = hold->path;
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    const std::string holder = ThisHolder();
    const bool written = write(fd, holder.data(), holder.size()) == ssize_t(holder.size());
    close(fd);
    if (written) return Hold::kHeld;
    unlink(path.c_str());
    return Hold::kNoLocksHere;
  }
  if (errno != EEXIST) return Hold::kNoLocksHere;
  struct stat st;
  std::string holder;
  if (!ReadHoldFile(path, &st, &holder)) {
    if (errno == ENOENT) return Hold::kBusy;
    return errno == EINVAL ? Hold::kFailed : Hold::kNoLocksHere;
  }
  if (HoldIsStale(st, holder, &hold->clock)) TakeOverStaleHold(path, hold->aside, st, holder);
  return Hold::kBusy;
}

// Tries for a hold until the wait runs out: the holder is another writer in
// the middle of a save, which ends soon or not at all.
template <typename Try>
Hold WaitFor(Try tryOnce) {
  SInt64 deadline = SystemMonotonicMs() + kSaveLockWaitMs;
  bool quitSeen = false;
  for (;;) {
    const Hold hold = tryOnce();
    if (hold != Hold::kBusy) return hold;
    const SInt64 now = SystemMonotonicMs();
    if (!quitSeen && TerminationSignalled()) {
      quitSeen = true;
      if (deadline > now + kSaveLockQuitWaitMs) deadline = now + kSaveLockQuitWaitMs;
    }
    if (now >= deadline) {
      errno = EBUSY;
      return Hold::kFailed;
    }
    const timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = UInt64(st.st_dev);
  stamp.inode = UInt64(st.st_ino);
  stamp.size = SInt64(st.st_size);
  stamp.modifiedNs = SInt64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.changedNs = SInt64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return stamp;
}

OSErr Fail(int fd, const std::string& tempPath) {
  int error = errno;
  if (fd >= 0) calls.close(fd);
  unlink(tempPath.c_str());
  return OSErrOfErrno(error);
}

}  // namespace

void SetSafeSaveFailure(SafeSaveStep step, int error) {
  failingStep = step;
  failingError = error;
}

SaveLock::SaveLock(const std::string& path) : result_(noErr) {
  std::string target;
  if (path.empty()) {
    result_ = paramErr;
    return;
  }
  // What no save may replace needs no lock beside it, and gets none.
  if (!SaveTarget(path, &target) || !TargetIsReplaceable(target)) {
    result_ = OSErrOfErrno(errno);
    return;
  }
  fd_ = OpenLockFile(target);
  if (fd_ == kLockFileNotOurs) {
    fd_ = -1;
    return;
  }
  if (fd_ < 0) {
    result_ = OSErrOfErrno(errno);
    return;
  }
  const Hold hold = WaitFor([this] { return TryFlock(fd_); });
  if (hold == Hold::kHeld) return;
  if (hold == Hold::kFailed) result_ = OSErrOfErrno(errno);
  close(fd_);
  fd_ = -1;
  if (hold == Hold::kFailed) return;
  // The files of a wait are named as a save's temporaries are, so that
  // those of a writer killed inside one go with them.
  const std::string name = JoinPath(ParentPath(target), "." + LastComponent(target));
  const std::string ours = name + ".tmp-" + std::to_string(getpid());
  HoldFile file{name + ".saving", ours + "-stale-hold", FileSystemClock(ours + "-clock")};
  const Hold made = WaitFor([&file] { return TryHoldFile(&file); });
  if (made == Hold::kHeld) holdFile_ = file.path;
  if (made == Hold::kFailed) result_ = OSErrOfErrno(errno);
}

// Closing the only descriptor of the lock file lets go of the lock. The hold
// file goes while it is still this process's (a hold kept past
// kStaleSaveHoldSeconds may have been taken over).
SaveLock::~SaveLock() {
  if (fd_ >= 0) close(fd_);
  struct stat st;
  std::string holder;
  if (!holdFile_.empty() && ReadHoldFile(holdFile_, &st, &holder) && holder == ThisHolder()) unlink(holdFile_.c_str());
}

FileStamp StampOfOpenFile(std::FILE* file) {
  struct stat st;
  return file && fstat(fileno(file), &st) == 0 ? StampOf(st) : FileStamp{};
}

FileStamp StampOfFile(const std::string& path) {
  struct stat st;
  // An open asks a network file system for the file's attributes afresh
  // (close-to-open), where a stat may answer from the client's cache.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd >= 0) {
    const bool known = fstat(fd, &st) == 0;
    close(fd);
    return known ? StampOf(st) : FileStamp{};
  }
  return stat(path.c_str(), &st) == 0 ? StampOf(st) : FileStamp{};
}

SafeSaveCalls SetSafeSaveCalls(const SafeSaveCalls* replacement) {
  SafeSaveCalls before = calls;
  calls = replacement ? *replacement : kSystemCalls;
  return before;
}

OSErr SafeSaveFile(const std::string& path, const void* bytes, SInt64 count, const FileStamp* asRead) {
  if (path.empty() || count < 0 || (count > 0 && !bytes)) return paramErr;
  IgnoreFileSizeSignal();
  std::string target;
  if (!SaveTarget(path, &target) || !TargetIsReplaceable(target)) return OSErrOfErrno(errno);
  struct stat old;
  bool exists = stat(target.c_str(), &old) == 0;
  // A file that nobody may write was protected on purpose: it is not
  // replaced, even by an owner who could.
  if (exists && S_ISREG(old.st_mode) && (old.st_mode & 0222) == 0) return permErr;
  RemoveStaleTemporaries(target);
  std::string tempPath;
  int fd = CreateTemporary(target, &tempPath);
  if (fd < 0) return OSErrOfErrno(errno);

  // The old permissions are kept, except that the owner can always read
  // back what was saved.
  if (exists) fchmod(fd, (old.st_mode & 0777) | S_IRUSR | S_IWUSR);
  if (!WriteAll(fd, static_cast<const char*>(bytes), count)) return Fail(fd, tempPath);
  if (Injected(kSafeSaveSync) || calls.fsync(fd) != 0) return Fail(fd, tempPath);
  int closed = calls.close(fd);
  if (Injected(kSafeSaveClose) || closed != 0) return Fail(-1, tempPath);
  // The last look comes as late as it can, just before the rename. What
  // remains is the time between the two: a writer that takes no hold and
  // renames its save into place there is still replaced unseen, as no call
  // of the file system renames only over the file it was given.
  if (asRead && StampOfFile(target) != *asRead) {
    unlink(tempPath.c_str());
    return kFileChangedSinceRead;
  }
  if (Injected(kSafeSaveRename) || calls.rename(tempPath.c_str(), target.c_str()) != 0) return Fail(-1, tempPath);
  if (!SyncFolder(ParentPath(target))) return OSErrOfErrno(errno);
  return noErr;
}
