// The one routine through which the program writes a whole file
// (preferences, scores, exported property lists, any other save).
//
// SafeSaveFile(path, bytes, count):
//   0. finds the file to replace: `path`, or the end of the chain of
//      symbolic links at `path` (also when that file does not exist yet: a
//      dangling link is written through, never replaced by a file). An
//      existing file without any write permission is not replaced: the save
//      answers -54 and changes nothing. Only a regular file (or nothing
//      yet) is replaced: a save whose file is a named pipe, a device or a
//      folder (also at the end of a link) answers -50 and makes nothing,
//      neither a temporary nor a lock. Temporary files of earlier saves of
//      the same file by processes that no longer exist are removed;
//   1. creates a temporary file beside the file (same folder, so the rename
//      below stays on one file system), with the old file's permissions plus
//      read and write for the owner;
//   2. writes all `count` bytes; a short write is a failure;
//   3. fsync()s and closes it;
//   4. given the stamp of the file as a merging save read it (`asRead`),
//      looks at the file once more and, when it is no longer the file read
//      (another writer saved meanwhile), removes the temporary and answers
//      kFileChangedSinceRead, the file left as the other writer made it;
//      the caller merges again and saves again;
//   5. renames it over `path` (a symbolic link at `path` is followed, so the
//      file it names is replaced and the link kept);
//   6. fsync()s the folder, so that the rename itself is on disk.
// SIGXFSZ is ignored (unless the program handles it), so a save past a
// file-size limit fails with an error instead of ending the program.
// It answers 0, or the error of the step that failed as an engine code
// (-34 disk full, -54 permission, -43 folder missing, -36 other input/output
// errors ...). A failure at steps 1 to 5 removes the temporary file and
// leaves the old file exactly as it was. A failure at step 6 comes after the
// rename: the file then holds the whole new content, but the result is still
// the error, because the save is not known to be durable.
//
// A caller that reports a write failure as -1 (the stream forms of the
// property-list writer) turns any non-zero result into -1.
#pragma once

#include <cstdio>
#include <string>

#include "platform/PlatformTypes.h"

struct stat;

// What a merging save knows of the file its merge read: which file it was
// (device and inode), its size and its times of change to the nanosecond,
// or that there was none. Another writer's save replaces the file (a new
// inode); any other write changes its size or times.
struct FileStamp {
  bool exists = false;
  UInt64 device = 0;
  UInt64 inode = 0;
  SInt64 size = 0;
  SInt64 modifiedNs = 0;
  SInt64 changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};
// The stamp of a file open for reading, taken before it is read; of the file
// at `path` (links followed), or of none when nothing is there.
FileStamp StampOfOpenFile(std::FILE* file);
FileStamp StampOfFile(const std::string& path);

constexpr OSErr kFileChangedSinceRead = -1400;

OSErr SafeSaveFile(const std::string& path, const void* bytes, SInt64 count, const FileStamp* asRead = nullptr);

// A writer's hold on a file against the other writers of it, for a save
// that reads the file, merges and writes it back: held from the read to the
// rename, no other writer's save falls between. It is an flock on a lock
// file beside the file a save of `path` replaces (the end of its chain of
// links): ".NAME.lock", made when missing (readable and writable by the user
// alone) and kept. The hold goes with the process however it ends, and no
// program the process starts inherits it.
// A writer waits for another's hold at most kSaveLockWaitMs, and once a
// quit signal has come at most kSaveLockQuitWaitMs more; Result() is then
// fBsyErr. On a file system without flock (ENOLCK, EOPNOTSUPP, ENOSYS: a
// network home without a lock service) the hold is a file of its own made
// beside the lock file, ".NAME.saving", which one writer at a time can make
// and which names its holder: "MACHINE PID START BOOT PIDNS FD\n" (its
// process's start in clock ticks after the boot, the boot's id, its pid
// namespace, and the descriptor it keeps the hold open by), or
// "MACHINE PID\n" where /proc does not tell the rest. The line is written
// before the hold takes its name (a link), so no hold is ever seen without
// it. The hold is removed when it ends. One left by a writer that ended
// inside its save is stale and removed by the next writer:
//   - a holder on this machine, this boot and pid namespace: when no
//     process of its number runs, started as it did, with the hold open as
//     it named (a number given again to another process is no holder; nor
//     is the waiting process itself, unless it holds that hold still), never
//     by its age (a live holder is waited for however long it holds); a
//     line naming only machine and number, when no process of that number
//     runs or it is the waiter's own;
//   - a holder on another machine, another boot or pid namespace, or a
//     number that names no holder (0, 1, 2^22 and beyond): when the hold
//     is kStaleSaveHoldSeconds old, or as far ahead (a clock set back), by
//     the file system's clock, which a network home's server may keep apart
//     from this machine's;
//   - no whole line (a hold made in place where the file system makes no
//     hard links, its writer killed before its line): when
//     kEmptySaveHoldGraceMs old, or far ahead, on the same clock.
// Only the hold judged stale is removed, never one another writer made in
// its place meanwhile. The
// lock never costs a save where it cannot be had at all: where neither can
// be made and with another user's lock file, Result() is noErr and nothing
// is held; the stamp of the merge's read (SafeSaveFile) then still keeps a
// save from replacing rows it did not read. A file that no
// save may replace (anything but a regular file) answers -50 with no lock
// file made; any other failure (a missing folder, anything but a regular
// file at the lock's place) is the error of the step that failed. A writer
// holds one file at a time: a second hold on the same file in the same
// process waits for the first as another process's would.
class SaveLock {
 public:
  explicit SaveLock(const std::string& path);
  ~SaveLock();
  SaveLock(const SaveLock&) = delete;
  SaveLock& operator=(const SaveLock&) = delete;
  // noErr while held.
  OSErr Result() const { return result_; }

 private:
  int fd_ = -1;
  // Where flock is missing: the ".NAME.saving" made, the descriptor it is
  // held open by, its line, and a name to move it aside to as it goes.
  std::string holdFile_;
  int holdFd_ = -1;
  std::string holdLine_;
  std::string holdAside_;
  OSErr result_;
};
constexpr int kSaveLockWaitMs = 1000;
constexpr int kSaveLockQuitWaitMs = 200;
constexpr int kStaleSaveHoldSeconds = 10;
constexpr int kEmptySaveHoldGraceMs = 500;

// What a wait makes of a hold file (device, inode) holding `line`, before
// its age is read: held by a live writer (waited for), left over (taken over
// at once), or to be judged by its age, as a whole line or as none.
enum class SaveHoldJudged { kHeld, kLeftOver, kByAge, kUnfinished };
SaveHoldJudged JudgeSaveHold(const std::string& line, UInt64 device, UInt64 inode);

// Test seam: what a wait learns of a process of this machine that a hold
// names. Each answers 1 or 0, or -1 where the system cannot tell (no /proc,
// a process it may not look into). The setter returns the calls in use
// before; null puts back the system's own.
struct SaveHoldProcessCalls {
  // 1, with its start (clock ticks after the boot, field 22 of
  // /proc/PID/stat), while process `pid` runs; 0 when none of that number
  // runs (a zombie runs no more).
  int (*started)(long pid, UInt64* ticks);
  // Whether process `pid` has descriptor `fd` open on the file (`device`,
  // `inode`).
  int (*holdsOpen)(long pid, int fd, UInt64 device, UInt64 inode);
};
SaveHoldProcessCalls SetSaveHoldProcessCalls(const SaveHoldProcessCalls* calls);

// Test seam: makes the given step of every later save fail with `error`
// (an errno value) until reset with kSafeSaveNoFailure. An injected write
// failure first writes half of the bytes, as a full disk would.
enum SafeSaveStep {
  kSafeSaveNoFailure,
  kSafeSaveCreate,
  kSafeSaveWrite,
  kSafeSaveSync,
  kSafeSaveClose,
  kSafeSaveRename,
  kSafeSaveSyncFolder,
};
void SetSafeSaveFailure(SafeSaveStep step, int error);

// Test seam: the system calls through which a save touches the disk, so that
// a test can see which it makes, on what and in what order. Each answers as
// the call it stands for (-1 with errno set on failure). The setter returns
// the calls in use before; null puts back the system's own.
struct SafeSaveCalls {
  // open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666)
  int (*createFile)(const char* path);
  // open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC)
  int (*openFolder)(const char* path);
  long (*write)(int fd, const void* bytes, unsigned long count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  // rename(from, to): a temporary onto the file; a hold file judged stale
  // aside, to be removed
  int (*rename)(const char* from, const char* to);
  // fstat(fd, st): where a hold file's time and the file system's clock are
  // read (a test shifts them as a server's clock apart from this machine's)
  int (*fstat)(int fd, struct stat* st);
  // link(from, to): a hold's line, written into a file of the wait's own,
  // given the hold's name; a hold moved aside put back
  int (*link)(const char* from, const char* to);
};
SafeSaveCalls SetSafeSaveCalls(const SafeSaveCalls* calls);
