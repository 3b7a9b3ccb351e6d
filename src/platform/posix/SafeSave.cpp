#include "platform/SafeSave.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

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
    link,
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

// What a wait asks of a process on this machine: its start and the files
// it holds open, read from /proc; its being there at all, from kill where
// /proc cannot be read.
int ProcessStarted(long pid, UInt64* ticks) {
  std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "re");
  if (!stat) return kill(pid_t(pid), 0) != 0 && errno == ESRCH ? 0 : -1;
  char text[1024];
  const size_t n = std::fread(text, 1, sizeof text - 1, stat);
  std::fclose(stat);
  text[n] = '\0';
  // The command's name, in parentheses, may hold anything, blanks and
  // parentheses too: the fields that follow start after the last one.
  // After it: the state (field 3), then 18 fields up to the start (22).
  const char* named = std::strrchr(text, ')');
  const char* const kStateAndStart = " %c %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %*s %llu";
  char state = 0;
  unsigned long long start = 0;
  if (!named || std::sscanf(named + 1, kStateAndStart, &state, &start) != 2) return -1;
  // A process that ended and that its parent has not yet waited for (a
  // zombie) runs no more.
  if (state == 'Z' || state == 'X') return 0;
  *ticks = start;
  return 1;
}

int ProcessHoldsOpen(long pid, int fd, UInt64 device, UInt64 inode) {
  struct stat st;
  const std::string entry = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
  if (stat(entry.c_str(), &st) == 0) return UInt64(st.st_dev) == device && UInt64(st.st_ino) == inode;
  return errno == ENOENT ? 0 : -1;
}

const SaveHoldProcessCalls kSystemProcessCalls = {ProcessStarted, ProcessHoldsOpen};
SaveHoldProcessCalls processCalls = kSystemProcessCalls;

// The first line of a small file of the system's, without its line end.
std::string FirstLine(const char* path) {
  char text[128] = "";
  std::FILE* file = std::fopen(path, "re");
  if (!file) return "";
  const bool read = std::fgets(text, sizeof text, file) != nullptr;
  std::fclose(file);
  std::string line = read ? text : "";
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return line;
}

// The hold's writer, as its line names it beside its machine and process
// number: the process's start (clock ticks after the boot), the boot's id
// and the process's pid namespace. Another process given the number later
// started later; a number read in another pid namespace, or after another
// boot, names no process a wait here can ask about.
struct Writer {
  std::string machine;
  long pid = 0;
  UInt64 start = 0;
  std::string boot;
  UInt64 pidNamespace = 0;
};

// This process's boot and pid namespace; false where /proc does not tell.
bool ThisBootAndNamespace(Writer* writer) {
  writer->boot = FirstLine("/proc/sys/kernel/random/boot_id");
  char link[64];
  const ssize_t n = readlink("/proc/self/ns/pid", link, sizeof link - 1);
  unsigned long long ns = 0;
  if (n <= 0) return false;
  link[n] = '\0';
  if (std::sscanf(link, "pid:[%llu]", &ns) != 1) return false;
  writer->pidNamespace = ns;
  return !writer->boot.empty() && writer->boot.find(' ') == std::string::npos;
}

// What the hold file made by this process holds, its hold open as `fd`:
// "MACHINE PID START BOOT PIDNS FD\n", or "MACHINE PID\n" where /proc cannot
// tell the rest.
std::string ThisHolder(int fd) {
  Writer me;
  me.machine = ThisMachine();
  me.pid = long(getpid());
  std::string line = me.machine + " " + std::to_string(me.pid);
  if (processCalls.started(me.pid, &me.start) == 1 && ThisBootAndNamespace(&me))
    line += " " + std::to_string(me.start) + " " + me.boot + " " + std::to_string(me.pidNamespace) + " " +
            std::to_string(fd);
  return line + "\n";
}

// A number in decimal digits alone.
bool Decimal(const std::string& text, UInt64* value) {
  if (text.empty() || text.size() > 19) return false;
  *value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    *value = *value * 10 + UInt64(c - '0');
  }
  return true;
}

// A number that can name a holder's process: 1 is init (this machine's, or
// a container's, sharing its name), and no process number reaches 2^22.
bool HolderNumber(const std::string& text, long* pid) {
  UInt64 value = 0;
  if (!Decimal(text, &value) || value < 2 || value >= (UInt64(1) << 22)) return false;
  *pid = long(value);
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  for (size_t blank; (blank = line.find(' ', at)) != std::string::npos; at = blank + 1)
    words.push_back(line.substr(at, blank - at));
  words.push_back(line.substr(at));
  return words;
}

SInt64 ModifiedNs(const struct stat& st) { return SInt64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

// Makes a new file of this process's own for a wait at `base`, or at
// `base`-1, -2, ... where something stands there already (what does is
// never opened): an exclusive create, readable and writable by the user
// alone. The descriptor, or -1 with errno set.
int CreateOwnFile(const std::string& base, std::string* made) {
  for (int attempt = 0; attempt < 100; attempt++) {
    *made = attempt == 0 ? base : base + "-" + std::to_string(attempt);
    const int fd = open(made->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The clock by which a hold file's age is told: the file system's, which
// stamped the hold (a network home's server, whose clock may be apart from
// this machine's by any amount, either way). It is read once a wait needs
// it, as the time of a file the wait makes beside the hold, so that the
// file system stamps it as it stamped the hold. A file of the wait's own,
// new (an exclusive create: a file linked at its name elsewhere keeps its
// time): the folder's times move only when something in it is made or
// removed, and another file's time may have been set by hand. From there
// this machine's monotonic clock carries it on for the rest of the wait, a
// second or so.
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
    std::string made;
    const int fd = CreateOwnFile(probe_, &made);
    if (fd < 0) return false;
    struct stat st;
    const bool stamped = futimens(fd, nullptr) == 0 && calls.fstat(fd, &st) == 0;
    probedAtMs_ = SystemMonotonicMs();
    close(fd);
    unlink(made.c_str());
    if (stamped) atProbeNs_ = ModifiedNs(st);
    return stamped;
  }

  std::string probe_;
  bool read_ = false;
  bool known_ = false;
  SInt64 atProbeNs_ = 0;
  SInt64 probedAtMs_ = 0;
};

// Whether a hold file `st` describes, which the wait could not judge by its
// holder, is no save's in progress, by its age on the file system's clock:
// a whole line (a writer elsewhere, or one this machine cannot ask about)
// once kStaleSaveHoldSeconds old, no whole line (a hold made in place where
// no hard link can be made, its writer killed before its line) after a
// short grace; and a hold as far ahead of that clock (the clock set back
// since) at once.
bool HoldIsOld(const struct stat& st, SaveHoldJudged judged, FileSystemClock* clock) {
  SInt64 now = 0;
  if (!clock->NowNs(&now)) return false;
  const SInt64 age = now - ModifiedNs(st);
  const SInt64 limit = judged == SaveHoldJudged::kByAge ? SInt64(kStaleSaveHoldSeconds) * 1000000000
                                                        : SInt64(kEmptySaveHoldGraceMs) * 1000000;
  return age >= limit || age <= -SInt64(kStaleSaveHoldSeconds) * 1000000000;
}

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

bool SameHold(const struct stat& a, const std::string& aLine, const struct stat& b, const std::string& bLine) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && ModifiedNs(a) == ModifiedNs(b) &&
         aLine == bLine;
}

// Removes the hold at `path` that was judged as `judged`, holding `holder`
// (stale, or this process's own as it lets go), and nothing else. Another
// waiter may have removed it and made its own hold there meanwhile, on the
// very inode just freed; so the hold is first moved to `aside`, a name of
// this process's own (a rename takes whatever stands there, at once), and
// removed only when it is the one judged: the same file, line and time.
// Anything else is put back where it was, unless a new hold took the place
// meanwhile (a third writer, which then holds beside it: the stamp of each
// merge's read still keeps either save from replacing rows it did not
// read). A hold put back after its holder let go names a writer that holds
// it open no more, which the next look on this machine tells.
void RemoveHold(const std::string& path, const std::string& aside, const struct stat& judged,
                const std::string& holder) {
  if (calls.rename(path.c_str(), aside.c_str()) != 0) return;
  struct stat moved;
  std::string line;
  const bool same = ReadHoldFile(aside, &moved, &line) && SameHold(moved, line, judged, holder);
  // A file system without hard links puts it back by a rename.
  if (!same && calls.link(aside.c_str(), path.c_str()) != 0 && errno != EEXIST) rename(aside.c_str(), path.c_str());
  unlink(aside.c_str());
}

// The hold file at `path`, and what a wait for it needs: a name for the
// file its line is written in before it takes the hold's name, one to move
// a stale hold aside to, and the file system's clock.
struct HoldFile {
  std::string path;
  std::string own;
  std::string aside;
  FileSystemClock clock;
};

// Where no hard link can be made, a file system answers one of these.
bool NoHardLinks(int error) { return error == EPERM || error == EOPNOTSUPP || error == ENOSYS; }

// Writes the hold's line, which names the descriptor `fd` the hold is kept
// open by.
bool WriteHolder(int fd, std::string* holder) {
  *holder = ThisHolder(fd);
  return calls.write(fd, holder->data(), holder->size()) == long(holder->size());
}

// Makes the hold, whole from the moment it has its name: its line is
// written into a new file of this wait's own, which is then linked at the
// hold's name (an exclusive create that a network file system makes safely
// too) and its own name removed. Where the file system makes no hard links,
// the hold is made in place and its line written after, as a waiter that
// meets it empty in between judges by the grace of a hold without a line.
// On kHeld, the hold stays open as `*fd` for as long as it is held: a waiter
// on this machine sees in /proc that its holder still holds it.
Hold MakeHold(const HoldFile& hold, int* fd, std::string* holder) {
  std::string own;
  *fd = CreateOwnFile(hold.own, &own);
  if (*fd < 0) return Hold::kNoLocksHere;
  int error = WriteHolder(*fd, holder) ? 0 : EIO;
  if (error == 0 && calls.link(own.c_str(), hold.path.c_str()) != 0) {
    error = errno;
    // A link made whose answer was lost (a network file system's request
    // sent again) shows in the file's count of names.
    struct stat st;
    if (fstat(*fd, &st) == 0 && st.st_nlink == 2) error = 0;
  }
  unlink(own.c_str());
  if (error != 0) close(*fd);
  if (error == 0) return Hold::kHeld;
  if (error == EEXIST) return Hold::kBusy;
  if (!NoHardLinks(error)) return Hold::kNoLocksHere;
  *fd = open(hold.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (*fd < 0) return errno == EEXIST ? Hold::kBusy : Hold::kNoLocksHere;
  if (WriteHolder(*fd, holder)) return Hold::kHeld;
  unlink(hold.path.c_str());
  close(*fd);
  return Hold::kNoLocksHere;
}

// Makes the hold file, or removes one found stale (the next try makes it).
Hold TryHoldFile(HoldFile* hold, int* fd, std::string* holder) {
  struct stat st;
  std::string line;
  if (!ReadHoldFile(hold->path, &st, &line)) {
    if (errno == ENOENT) return MakeHold(*hold, fd, holder);
    return errno == EINVAL ? Hold::kFailed : Hold::kNoLocksHere;
  }
  const SaveHoldJudged judged = JudgeSaveHold(line, UInt64(st.st_dev), UInt64(st.st_ino));
  if (judged == SaveHoldJudged::kLeftOver || (judged != SaveHoldJudged::kHeld && HoldIsOld(st, judged, &hold->clock)))
    RemoveHold(hold->path, hold->aside, st, line);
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
  // A name to move a hold aside to that no other hold of this process
  // shares, however many there are.
  static std::atomic<int> asides{0};
  holdAside_ = ours + "-aside-" + std::to_string(++asides);
  HoldFile file{name + ".saving", ours + "-hold", holdAside_, FileSystemClock(ours + "-clock")};
  const Hold made = WaitFor([&] { return TryHoldFile(&file, &holdFd_, &holdLine_); });
  if (made == Hold::kHeld) holdFile_ = file.path;
  if (made == Hold::kFailed) result_ = OSErrOfErrno(errno);
}

// Closing the only descriptor of the lock file lets go of the lock. The hold
// file goes while it is still this process's (a hold kept past
// kStaleSaveHoldSeconds may have been taken over), and with it the
// descriptor a waiter sees it held by.
SaveLock::~SaveLock() {
  if (fd_ >= 0) close(fd_);
  if (holdFile_.empty()) return;
  struct stat mine;
  if (calls.fstat(holdFd_, &mine) == 0) RemoveHold(holdFile_, holdAside_, mine, holdLine_);
  close(holdFd_);
}

SaveHoldJudged JudgeSaveHold(const std::string& line, UInt64 device, UInt64 inode) {
  if (line.empty() || line.back() != '\n') return SaveHoldJudged::kUnfinished;
  const std::vector<std::string> words = Words(line.substr(0, line.size() - 1));
  long pid = 0;
  if (words.size() < 2 || words[0] != ThisMachine() || !HolderNumber(words[1], &pid)) return SaveHoldJudged::kByAge;
  UInt64 start = 0;
  // A line naming no more than a machine and a number, as a writer without
  // /proc makes it: this process's number there is an earlier process's.
  if (words.size() == 2) {
    if (pid == long(getpid())) return SaveHoldJudged::kLeftOver;
    return processCalls.started(pid, &start) == 0 ? SaveHoldJudged::kLeftOver : SaveHoldJudged::kHeld;
  }
  Writer me;
  UInt64 pidNamespace = 0;
  UInt64 fd = 0;
  if (words.size() != 6 || !Decimal(words[2], &start) || !Decimal(words[4], &pidNamespace) || !Decimal(words[5], &fd) ||
      fd > UInt64(INT_MAX) || !ThisBootAndNamespace(&me) || words[3] != me.boot || pidNamespace != me.pidNamespace)
    return SaveHoldJudged::kByAge;
  // Its writer holds still when a process of its number runs, started as
  // it did, and has the hold open as it named (one that let go of it may
  // find it put back by a waiter that moved it aside meanwhile). What /proc
  // cannot tell counts as held.
  UInt64 running = 0;
  const int runs = processCalls.started(pid, &running);
  if (runs == 0 || (runs == 1 && running != start)) return SaveHoldJudged::kLeftOver;
  return processCalls.holdsOpen(pid, int(fd), device, inode) == 0 ? SaveHoldJudged::kLeftOver : SaveHoldJudged::kHeld;
}

SaveHoldProcessCalls SetSaveHoldProcessCalls(const SaveHoldProcessCalls* replacement) {
  const SaveHoldProcessCalls before = processCalls;
  processCalls = replacement ? *replacement : kSystemProcessCalls;
  return before;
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
