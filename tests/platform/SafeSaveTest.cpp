#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/PlatformFiles.h"
#include "platform/PlatformSystem.h"
#include "platform/SafeSave.h"
#include "support/FailingFlock.h"
#include "support/NeverWaits.h"
#include "support/NotRegularFiles.h"
#include "support/OrdinaryUser.h"
#include "support/SkewedFileSystemClock.h"
#include "support/TempFolder.h"

namespace {

struct InjectedFailure {
  SafeSaveStep step;
  int error;
  OSErr expected;
  bool replaced;  // the new content is in place despite the failure
};

class SafeSave : public testing::Test {
 protected:
  void TearDown() override {
    SetSafeSaveFailure(kSafeSaveNoFailure, 0);
    SetSafeSaveCalls(nullptr);
    SetSaveHoldProcessCalls(nullptr);
  }
  size_t FolderItems() const {
    size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder.Path()); it != std::filesystem::directory_iterator();
         ++it)
      n++;
    return n;
  }
  TempFolder folder;
};

TEST_F(SafeSave, WritesANewFileAndReplacesAnOldOneKeepingItsPermissions) {
  std::string path = folder / "Scores.plist";
  ASSERT_EQ(SafeSaveFile(path, "first", 5), noErr);
  EXPECT_EQ(ReadWholeFile(path), "first");
  chmod(path.c_str(), 0640);
  ASSERT_EQ(SafeSaveFile(path, "second text", 11), noErr);
  EXPECT_EQ(ReadWholeFile(path), "second text");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  ASSERT_EQ(SafeSaveFile(path, "", 0), noErr);
  EXPECT_EQ(ReadWholeFile(path), "");
  EXPECT_EQ(FolderItems(), 1u);  // no temporary file left behind
}

// The system calls of a save, recorded in order by what they act on: "the
// temporary" (a file made in the folder of the file saved), "the folder", or
// the saved file's name.
struct CallLog {
  std::string folder;
  std::map<int, std::string> opened;  // descriptor -> what it is
  std::vector<std::string> calls;
  SafeSaveCalls system{};

  std::string Of(int fd) const { return opened.count(fd) ? opened.at(fd) : "descriptor " + std::to_string(fd); }
  std::string Name(const char* path) const {
    const std::string p = path;
    if (ParentPath(p) != folder) return p;
    return LastComponent(p).rfind(".Scores.plist.tmp-", 0) == 0 ? "the temporary" : LastComponent(p);
  }
};
CallLog* callLog = nullptr;

const SafeSaveCalls kRecordingCalls = {
    [](const char* path) {
      const int fd = callLog->system.createFile(path);
      callLog->calls.push_back("create " + callLog->Name(path));
      if (fd >= 0) callLog->opened[fd] = callLog->Name(path);
      return fd;
    },
    [](const char* path) {
      const int fd = callLog->system.openFolder(path);
      const bool ours = AbsolutePath(path) == callLog->folder;
      callLog->calls.push_back(std::string("open ") + (ours ? "the folder" : path));
      if (fd >= 0) callLog->opened[fd] = ours ? "the folder" : path;
      return fd;
    },
    [](int fd, const void* bytes, unsigned long count) {
      callLog->calls.push_back("write " + callLog->Of(fd));
      return callLog->system.write(fd, bytes, count);
    },
    [](int fd) {
      callLog->calls.push_back("fsync " + callLog->Of(fd));
      return callLog->system.fsync(fd);
    },
    [](int fd) {
      callLog->calls.push_back("close " + callLog->Of(fd));
      callLog->opened.erase(fd);
      return callLog->system.close(fd);
    },
    [](const char* from, const char* to) {
      callLog->calls.push_back("rename " + callLog->Name(from) + " to " + callLog->Name(to));
      return callLog->system.rename(from, to);
    },
    [](int fd, struct stat* st) {
      callLog->calls.push_back("fstat " + callLog->Of(fd));
      return callLog->system.fstat(fd, st);
    },
    [](const char* from, const char* to) {
      callLog->calls.push_back("link " + callLog->Name(from) + " to " + callLog->Name(to));
      return callLog->system.link(from, to);
    },
};

// The new content is on the disk before it takes the old file's place, and
// the rename is on the disk before the save answers: a crash at any moment
// leaves the old file or the new one, whole.
TEST_F(SafeSave, SyncsTheTemporaryBeforeTheRenameAndTheFolderAfterIt) {
  const std::string path = folder / "Scores.plist";
  folder.Write("Scores.plist", "old");
  CallLog log;
  log.folder = AbsolutePath(folder.Path());
  callLog = &log;
  log.system = SetSafeSaveCalls(&kRecordingCalls);
  const OSErr saved = SafeSaveFile(path, "new", 3);
  SetSafeSaveCalls(nullptr);
  callLog = nullptr;
  ASSERT_EQ(saved, noErr);
  EXPECT_EQ(ReadWholeFile(path), "new");
  const std::vector<std::string> expected = {
      "create the temporary",
      "write the temporary",
      "fsync the temporary",
      "close the temporary",
      "rename the temporary to Scores.plist",
      "open the folder",
      "fsync the folder",
      "close the folder",
  };
  EXPECT_EQ(log.calls, expected);
}

TEST_F(SafeSave, EveryFailingStepKeepsTheOldFileWholeAndLeavesNoTemporary) {
  const InjectedFailure cases[] = {
      {kSafeSaveCreate, EACCES, permErr, false}, {kSafeSaveWrite, ENOSPC, dskFulErr, false},
      {kSafeSaveSync, EIO, ioErr, false},        {kSafeSaveClose, EIO, ioErr, false},
      {kSafeSaveRename, EXDEV, ioErr, false},    {kSafeSaveSyncFolder, EIO, ioErr, true},
  };
  std::string old(10000, 'o');
  std::string fresh(20000, 'n');
  for (const InjectedFailure& c : cases) {
    SCOPED_TRACE(c.step);
    std::string path = folder.Write("Prefs.plist", old);
    SetSafeSaveFailure(c.step, c.error);
    EXPECT_EQ(SafeSaveFile(path, fresh.data(), SInt64(fresh.size())), c.expected);
    EXPECT_EQ(ReadWholeFile(path), c.replaced ? fresh : old);
    EXPECT_EQ(FolderItems(), 1u);
  }
}

TEST_F(SafeSave, AShortWriteIsAFailureNeverASuccess) {
  std::string path = folder.Write("Prefs.plist", "old");
  SetSafeSaveFailure(kSafeSaveWrite, ENOSPC);
  EXPECT_NE(SafeSaveFile(path, "abcdefgh", 8), noErr);
  EXPECT_EQ(ReadWholeFile(path), "old");
}

TEST_F(SafeSave, FollowsALinkAndRefusesBadArguments) {
  std::string target = folder.Write("real/Prefs.plist", "old");
  std::string link = folder / "Prefs.plist";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_EQ(SafeSaveFile(link, "new", 3), noErr);
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(ReadWholeFile(target), "new");

  EXPECT_EQ(SafeSaveFile("", "x", 1), paramErr);
  EXPECT_EQ(SafeSaveFile(folder / "a", nullptr, 1), paramErr);
  EXPECT_EQ(SafeSaveFile(folder / "missing/folder/a", "x", 1), fnfErr);
}

TEST_F(SafeSave, AnOpenForkReadsTheNewContentAfterTheSave) {
  FSRef item{folder.Write("Scores.plist", "old content")};
  SInt16 fork = -1;
  ASSERT_EQ(PlatformOpenFork(item, true, &fork), noErr);
  ASSERT_EQ(PlatformReplaceForkContent(fork, item, "new", 3), noErr);
  SInt64 length = 0;
  ASSERT_EQ(PlatformForkLength(fork, &length), noErr);
  EXPECT_EQ(length, 3);
  char bytes[3];
  ASSERT_EQ(PlatformReadFork(fork, 0, bytes, 3), noErr);
  EXPECT_EQ(std::string(bytes, 3), "new");
  EXPECT_EQ(PlatformReadFork(fork, 2, bytes, 2), eofErr);

  SetSafeSaveFailure(kSafeSaveRename, EIO);
  EXPECT_EQ(PlatformReplaceForkContent(fork, item, "lost", 4), ioErr);
  EXPECT_EQ(ReadWholeFile(item.path), "new");
  EXPECT_EQ(PlatformCloseFork(fork), noErr);

  ASSERT_EQ(PlatformOpenFork(item, false, &fork), noErr);
  EXPECT_EQ(PlatformReplaceForkContent(fork, item, "x", 1), wrPermErr);
  PlatformCloseFork(fork);
}

// A process id that belonged to a process that has ended.
pid_t DeadPid() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(SafeSave, TemporariesOfKilledSavesAreRemovedByTheNextSave) {
  std::string path = folder.Write("Prefs.plist", "old");
  std::string dead = std::to_string(DeadPid());
  std::string stale = folder.Write(".Prefs.plist.tmp-" + dead + "-0", "half");
  std::string staleToo = folder.Write(".Prefs.plist.tmp-" + dead + "-7", "half");
  std::string live = folder.Write(".Prefs.plist.tmp-" + std::to_string(getppid()) + "-0", "in progress");
  std::string other = folder.Write(".Scores.plist.tmp-" + dead + "-0", "not ours to judge");
  std::string odd = folder.Write(".Prefs.plist.tmp-x-0", "no process id");
  ASSERT_EQ(SafeSaveFile(path, "new", 3), noErr);
  EXPECT_EQ(ReadWholeFile(path), "new");
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(staleToo));
  EXPECT_TRUE(std::filesystem::exists(live));
  EXPECT_TRUE(std::filesystem::exists(other));
  EXPECT_TRUE(std::filesystem::exists(odd));
}

TEST_F(SafeSave, AFileWithoutWritePermissionIsNotReplaced) {
  struct Case {
    mode_t mode;
    OSErr expected;
    mode_t after;
  } cases[] = {
      {0444, permErr, 0444},
      {0000, permErr, 0000},
      {0200, noErr, 0600},  // the owner can read back what was saved
      {0604, noErr, 0604},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    std::string path = folder.Write("Prefs.plist", "old");
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(SafeSaveFile(path, "new", 3), c.expected);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, c.after);
    chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadWholeFile(path), c.expected == noErr ? "new" : "old");
    EXPECT_EQ(FolderItems(), 1u);
    std::filesystem::remove(path);
  }
}

TEST_F(SafeSave, ADanglingLinkIsWrittenThroughAndKept) {
  std::filesystem::create_directories(folder / "real");
  struct Case {
    const char* what;
    std::string link;    // the link at the saved path
    std::string target;  // where the content must land
  } cases[] = {
      {"relative", "real/Prefs.plist", folder / "real/Prefs.plist"},
      {"absolute", folder / "real/Abs.plist", folder / "real/Abs.plist"},
      {"chain", "Middle", folder / "real/Chained.plist"},
  };
  ASSERT_EQ(symlink("real/Chained.plist", (folder / "Middle").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = folder / "Saved.plist";
    std::filesystem::remove(path);
    ASSERT_EQ(symlink(c.link.c_str(), path.c_str()), 0);
    ASSERT_EQ(SafeSaveFile(path, "new", 3), noErr);
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(ReadWholeFile(c.target), "new");
  }
  // A loop of links has no file to write: nothing is made.
  std::string a = folder / "LoopA", b = folder / "LoopB";
  ASSERT_EQ(symlink(b.c_str(), a.c_str()), 0);
  ASSERT_EQ(symlink(a.c_str(), b.c_str()), 0);
  EXPECT_NE(SafeSaveFile(a, "x", 1), noErr);
  EXPECT_TRUE(std::filesystem::is_symlink(a));
  EXPECT_TRUE(std::filesystem::is_symlink(b));
}

// A writer's hold on a file keeps every other hold waiting (in this process
// as in another), through a link too: the lock is beside the file a save
// replaces. The wait gives up in a short while, and sooner once a quit
// signal has come.
TEST_F(SafeSave, ASaveLockKeepsOtherWritersOutForAShortWhile) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string link = folder / "Linked.plist";
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  auto elapsedMs = [](std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count();
  };
  {
    const auto holder = NEVER_WAITS(std::make_unique<SaveLock>(path));
    ASSERT_EQ(holder->Result(), noErr);
    EXPECT_EQ(NEVER_WAITS(SaveLock(link).Result()), fBsyErr);
    WatchTerminationSignals();
    raise(SIGTERM);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr);
    EXPECT_LT(elapsedMs(start), kSaveLockWaitMs) << "the quit signal did not cut the wait short";
    UnwatchTerminationSignals();
  }
  EXPECT_EQ(NEVER_WAITS(SaveLock(link).Result()), noErr) << "the hold goes with its holder";
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / ".Scores.plist.lock"));
}

// Anything but a regular file at the lock's place is no lock: the hold
// fails at once, never waiting on what stands there (a named pipe the user
// cannot write would wait for a writer), as an ordinary user.
TEST_F(SafeSave, NothingButARegularFileIsASaveLock) {
  const std::vector<NotRegularFileCase> cases = PlaceEachNotRegularFile(folder, ".Scores.plist.lock");
  for (const NotRegularFileCase& c : cases) std::ofstream(c.place + "/Scores.plist") << "rows";
  GiveToOrdinaryUser(folder.Path());
  for (const NotRegularFileCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.place + "/Scores.plist";
    EXPECT_EQ(RunAsOrdinaryUser([&] { return SaveLock(path).Result() == noErr ? 1 : 0; }), 0)
        << "1: held, -1: the hold did not end";
  }
}

// What stands at the path, links followed, in words.
std::string KindOf(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISREG(st.st_mode)) return "a regular file";
  if (S_ISFIFO(st.st_mode)) return "a named pipe";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISCHR(st.st_mode)) return "a device";
  return "something else";
}

// The names in a folder.
std::set<std::string> Items(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

// A save never puts a file in the place of what is not a regular file (a
// named pipe, a device, a folder), also at the end of a link: it fails as a
// failed save before any lock or temporary is made, and what was there stays
// what it was.
TEST_F(SafeSave, ASaveNeverReplacesWhatIsNotARegularFile) {
  const std::string elsewhere = folder.MakeFolder("elsewhere");
  const std::string saved = folder.MakeFolder("saved");
  const std::string pipe = elsewhere + "/Pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::string shelf = folder.MakeFolder("elsewhere/Shelf");
  folder.Write("elsewhere/Shelf/kept", "kept");
  // The null device's numbers, on a node of the test's own.
  const std::string device = elsewhere + "/Null";
  const bool haveDevice = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  struct Case {
    const char* what;
    std::string path;    // the file saved
    std::string target;  // what stands at the end of its links
    const char* kind;
  } cases[] = {
      {"a named pipe", pipe, pipe, "a named pipe"},
      {"a folder", shelf, shelf, "a folder"},
      {"a link to a named pipe", saved + "/Scores.plist", pipe, "a named pipe"},
      {"a link to a folder", saved + "/Folder.plist", shelf, "a folder"},
      {"a link to a device", saved + "/Prefs.plist", device, "a device"},
  };
  for (const Case& c : cases) {
    if (c.target == device && !haveDevice) continue;
    SCOPED_TRACE(c.what);
    if (c.path != c.target) {
      ASSERT_EQ(symlink(c.target.c_str(), c.path.c_str()), 0);
    }
    const auto savedBefore = Items(saved), elsewhereBefore = Items(elsewhere);
    EXPECT_EQ(NEVER_WAITS(SaveLock(c.path).Result()), paramErr);
    EXPECT_EQ(NEVER_WAITS(SafeSaveFile(c.path, "new", 3)), paramErr);
    EXPECT_EQ(KindOf(c.target), c.kind);
    EXPECT_EQ(Items(saved), savedBefore) << "something was made beside the link";
    EXPECT_EQ(Items(elsewhere), elsewhereBefore) << "something was made beside the target";
  }
  EXPECT_EQ(ReadWholeFile(shelf + "/kept"), "kept");
}

// Where the file system offers no flock (a network home without a lock
// service) a save still goes through, held by a hold file of its own (the
// test below); a lock held by another writer, or any other failure of the
// lock, still fails the save as before.
TEST_F(SafeSave, ASaveGoesOnWhereFlockIsNotAvailable) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const struct {
    int error;
    OSErr hold;
  } cases[] = {
      {ENOLCK, noErr}, {EOPNOTSUPP, noErr}, {ENOSYS, noErr}, {EWOULDBLOCK, fBsyErr}, {EBADF, ioErr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    const FailingFlock fails(c.error);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), c.hold);
  }
  // Without flock, the save itself goes through.
  {
    const FailingFlock fails(ENOLCK);
    SaveLock hold(path);
    EXPECT_EQ(hold.Result(), noErr);
    EXPECT_EQ(SafeSaveFile(path, "new rows", 8), noErr);
  }
  EXPECT_EQ(ReadWholeFile(path), "new rows");
}

// What another writer does to the file while a save stands between its
// merge's read and its rename: set by a test, done once, at the first fsync
// of that save (its temporary's).
std::function<void()> betweenReadAndRename;
int BetweenReadAndRename(int fd) {
  if (betweenReadAndRename) {
    auto change = std::move(betweenReadAndRename);
    betweenReadAndRename = nullptr;
    SetSafeSaveCalls(nullptr);
    change();
  }
  return fsync(fd);
}

// Rows kept one a line, read and merged as a merging save does.
std::string ReadRows(const std::string& path, FileStamp* stamp) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  *stamp = file ? StampOfOpenFile(file) : StampOfFile(path);
  std::string rows;
  if (!file) return rows;
  for (int c; (c = std::fgetc(file)) != EOF;) rows += char(c);
  std::fclose(file);
  return rows;
}

// A merging save: read, add the row, save only over the file read; merged
// again when another writer saved meanwhile. The save's answer.
OSErr SaveRow(const std::string& path, const std::string& row) {
  for (int merges = 0; merges < 5; ++merges) {
    FileStamp read;
    const std::string rows = ReadRows(path, &read) + row + "\n";
    const OSErr saved = SafeSaveFile(path, rows.data(), SInt64(rows.size()), &read);
    if (saved != kFileChangedSinceRead) return saved;
  }
  return kFileChangedSinceRead;
}

// Where flock is missing, a save given the stamp of its merge's read never
// replaces a file that another writer changed before its rename (replaced by
// a save of its own, written to, removed, made where none was; also to the
// same size, which the size alone does not tell): the save
// answers that the file changed, leaves it as the other writer did and no
// temporary behind, and the merge made again keeps both writers' rows.
TEST_F(SafeSave, ASaveNeverReplacesAFileChangedSinceItsMergeRead) {
  const std::string path = folder / "Scores.plist";
  const struct {
    const char* what;
    bool before;  // a file there at the read
    std::function<void(const std::string&)> change;
    std::string left;  // the file after the first save, as the change left it
  } cases[] = {
      {"another writer's save", true, [](const std::string& p) { ASSERT_EQ(SaveRow(p, "theirs"), noErr); },
       "first\ntheirs\n"},
      {"a row written onto the file", true, [](const std::string& p) { std::ofstream(p, std::ios::app) << "theirs\n"; },
       "first\ntheirs\n"},
      {"the file removed", true, [](const std::string& p) { std::filesystem::remove(p); }, "none"},
      {"a file saved where there was none", false, [](const std::string& p) { ASSERT_EQ(SaveRow(p, "theirs"), noErr); },
       "theirs\n"},
      {"another writer's save of the same size", true,
       [](const std::string& p) { ASSERT_EQ(SafeSaveFile(p, "other\n", 6), noErr); }, "other\n"},
      // Written again until its time of change moves on: a write within the
      // file system's tick leaves its times as they were.
      {"a row of the same size written over the file", true,
       [](const std::string& p) {
         const FileStamp before = StampOfFile(p);
         do {
           std::ofstream(p, std::ios::in | std::ios::out) << "other\n";
         } while (StampOfFile(p) == before);
       },
       "other\n"},
  };
  const FailingFlock fails(ENOLCK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path);
    if (c.before) folder.Write("Scores.plist", "first\n");
    const size_t items = FolderItems();
    FileStamp read;
    const std::string rows = ReadRows(path, &read) + "ours\n";
    betweenReadAndRename = [&] { c.change(path); };
    SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
    calls.fsync = BetweenReadAndRename;
    SetSafeSaveCalls(&calls);
    EXPECT_EQ(SafeSaveFile(path, rows.data(), SInt64(rows.size()), &read), kFileChangedSinceRead);
    SetSafeSaveCalls(nullptr);
    EXPECT_EQ(std::filesystem::exists(path) ? ReadWholeFile(path) : "none", c.left);
    EXPECT_EQ(FolderItems(), items + (c.before ? 0 : 1) - (c.left == "none" ? 1 : 0)) << "a temporary left";
    ASSERT_EQ(SaveRow(path, "ours"), noErr);
    const std::string after = ReadWholeFile(path);
    EXPECT_NE(after.find("ours\n"), std::string::npos) << after;
    if (c.left != "none") {
      EXPECT_EQ(after.find(c.left), 0u) << after;
    }
  }
  // A file as it was read is replaced as before.
  FileStamp read;
  const std::string rows = ReadRows(path, &read) + "last\n";
  EXPECT_EQ(SafeSaveFile(path, rows.data(), SInt64(rows.size()), &read), noErr);
  EXPECT_EQ(ReadWholeFile(path), rows);
}

// Where flock is missing, the hold is a file of its own beside the lock
// file: a second hold waits for it and gives up as with flock, the hold
// file goes with its holder, and one left by a process that ended inside
// its save costs the next save nothing.
TEST_F(SafeSave, WithoutFlockAHoldFileKeepsOtherWritersOut) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const FailingFlock fails(ENOLCK);
  {
    const auto holder = NEVER_WAITS(std::make_unique<SaveLock>(path));
    ASSERT_EQ(holder->Result(), noErr);
    EXPECT_TRUE(std::filesystem::is_regular_file(holdFile));
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr);
  }
  EXPECT_FALSE(std::filesystem::exists(holdFile)) << "the hold file outlived its hold";
  // A hold file of a process that no longer runs, on this machine.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  char machine[256] = "";
  gethostname(machine, sizeof machine - 1);
  folder.Write(".Scores.plist.saving", std::string(machine) + " " + std::to_string(gone) + "\n");
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr);
  // One of a writer elsewhere, too old for any save.
  folder.Write(".Scores.plist.saving", "elsewhere 1\n");
  const timespec old[2] = {{time(nullptr) - kStaleSaveHoldSeconds - 1, 0},
                           {time(nullptr) - kStaleSaveHoldSeconds - 1, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, holdFile.c_str(), old, 0), 0);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr);
  // A hold kept so long that a writer elsewhere took it over is theirs: its
  // end leaves their hold file, and it is waited for.
  {
    const auto holder = NEVER_WAITS(std::make_unique<SaveLock>(path));
    ASSERT_EQ(holder->Result(), noErr);
    folder.Write(".Scores.plist.saving", "elsewhere 1\n");
  }
  EXPECT_EQ(ReadWholeFile(holdFile), "elsewhere 1\n");
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr);
}

// This machine's name, as a hold file names its holder's.
std::string ThisMachine() {
  char machine[256] = "";
  gethostname(machine, sizeof machine - 1);
  return machine;
}

// A process that runs until killed, for a live holder on this machine.
class LiveProcess {
 public:
  LiveProcess() : pid_(fork()) {
    if (pid_ == 0)
      for (;;) pause();
  }
  ~LiveProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  LiveProcess(const LiveProcess&) = delete;
  LiveProcess& operator=(const LiveProcess&) = delete;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_;
};

// Writes a hold file holding `line` whose time is `ageSeconds` before now
// (after it, when negative) on this machine's clock.
void WriteHoldFile(const TempFolder& folder, const std::string& name, const std::string& line, int ageSeconds) {
  const std::string path = folder.Write(name, line);
  timespec made{};
  clock_gettime(CLOCK_REALTIME, &made);
  made.tv_sec -= ageSeconds;
  const timespec times[2] = {made, made};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// The words of the line that names a hold's writer: machine, process
// number, start, boot, pid namespace and the descriptor it holds it by.
enum HolderWord { kMachineWord, kPidWord, kStartWord, kBootWord, kNamespaceWord, kFdWord };
using HolderWords = std::vector<std::string>;

// The words of the line a hold of this process makes.
HolderWords OwnHolderWords() {
  const TempFolder own;
  const FailingFlock fails(ENOLCK);
  const SaveLock hold(own / "Own.plist");
  std::istringstream line(ReadWholeFile(own / ".Own.plist.saving"));
  HolderWords words;
  for (std::string word; line >> word;) words.push_back(word);
  return words;
}

// This process's line with the number, start and descriptor of another
// writer of this machine, boot and pid namespace.
HolderWords WriterWords(const HolderWords& own, long pid, UInt64 start, int fd) {
  HolderWords words = own;
  words[kPidWord] = std::to_string(pid);
  words[kStartWord] = std::to_string(start);
  words[kFdWord] = std::to_string(fd);
  return words;
}

HolderWords With(HolderWords words, HolderWord which, const std::string& word) {
  words[which] = word;
  return words;
}

std::string LineOf(const HolderWords& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line + "\n";
}

// Process `pid`'s start, as the system tells it.
UInt64 StartOf(pid_t pid) {
  const SaveHoldProcessCalls system = SetSaveHoldProcessCalls(nullptr);
  UInt64 ticks = 0;
  EXPECT_EQ(system.started(pid, &ticks), 1) << pid;
  return ticks;
}

// Where flock is missing, a hold file is judged by its holder and by its
// age on the file system's clock, whatever this machine's reads (a network
// home's server keeps its own time, behind or ahead): a live holder on this
// machine is waited for however old or new its hold reads, a gone one's
// hold is taken over at once, and so is one naming a process of its number
// that is not its writer (started later, or no longer holding it open) or
// the waiting process itself in the line of a writer without /proc;
// another machine's is taken over once kStaleSaveHoldSeconds old or as far
// ahead, and so is one of another boot or pid namespace, or naming a number
// that is no holder's (init, or past any process number); a hold with no
// whole line once a short grace has passed. A hold waited for is left as it
// was; one taken over goes, and so does every file the wait made.
TEST_F(SafeSave, WithoutFlockAHoldIsJudgedByItsHolderAndTheFileSystemsClock) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const LiveProcess live;
  const std::string here = ThisMachine();
  const std::string liveHere = here + " " + std::to_string(live.Pid()) + "\n";
  const std::string goneHere = here + " " + std::to_string(DeadPid()) + "\n";
  const std::string elsewhere = "elsewhere 1\n";
  const std::string ownNumber = here + " " + std::to_string(getpid()) + "\n";
  const HolderWords own = OwnHolderWords();
  ASSERT_EQ(own.size(), 6u) << LineOf(own);
  const UInt64 started = StartOf(live.Pid());
  // The live process, named as a writer holding the hold by descriptor 3,
  // which it does not.
  const HolderWords liveWriter = WriterWords(own, live.Pid(), started, 3);
  const std::string letGo = LineOf(liveWriter);
  const std::string startedLater = LineOf(With(liveWriter, kStartWord, std::to_string(started + 1)));
  const std::string otherBoot = LineOf(With(liveWriter, kBootWord, "0f0e0d0c-0b0a-0908-0706-050403020100"));
  const std::string otherNamespace = LineOf(With(liveWriter, kNamespaceWord, "1"));
  constexpr int kHour = 3600;
  // The ages of holds waited for stay short of kStaleSaveHoldSeconds by
  // more than the wait.
  const struct {
    const char* what;
    std::string line;
    int ageSeconds;   // on the file system's clock; negative: ahead of it
    int skewSeconds;  // the file system's clock against this machine's
    OSErr hold;
  } cases[] = {
      {"another machine's hold just made, the server's clock 20 s behind", elsewhere, 0, -20, fBsyErr},
      {"another machine's hold just made, the server's clock an hour ahead", elsewhere, 0, kHour, fBsyErr},
      {"another machine's hold 8 s old", elsewhere, 8, 0, fBsyErr},
      {"another machine's hold 3 s ahead", elsewhere, -3, 0, fBsyErr},
      {"another machine's hold 11 s old, the server's clock 20 s behind", elsewhere, 11, -20, noErr},
      {"another machine's hold 11 s old, the server's clock an hour ahead", elsewhere, 11, kHour, noErr},
      {"another machine's hold an hour ahead (a clock set back since)", elsewhere, -kHour, 0, noErr},
      {"a live holder here, an hour old", liveHere, kHour, 0, fBsyErr},
      {"a live holder here, an hour ahead", liveHere, -kHour, 0, fBsyErr},
      {"a live holder here, the server's clock 20 s behind", liveHere, 0, -20, fBsyErr},
      {"a gone holder here, just made", goneHere, 0, 0, noErr},
      {"a gone holder here, the server's clock an hour ahead", goneHere, 0, kHour, noErr},
      {"an empty hold 1 s old (its writer killed before its line)", "", 1, 0, noErr},
      {"an empty hold 1 s old, the server's clock 20 s behind", "", 1, -20, noErr},
      {"an empty hold an hour ahead", "", -kHour, 0, noErr},
      {"a half-written line 1 s old", here, 1, 0, noErr},
      {"this process's own number (an earlier process's), just made", ownNumber, 0, 0, noErr},
      {"a live process of the number that started after its writer", startedLater, 0, 0, noErr},
      {"a live process started as named that holds it open no more", letGo, 0, 0, noErr},
      {"init's number here (a copy in a container of its own), just made", here + " 1\n", 0, 0, fBsyErr},
      {"init's number here, 11 s old", here + " 1\n", 11, 0, noErr},
      {"a number that wraps to -1, 11 s old", here + " 4294967295\n", 11, 0, noErr},
      {"a number that wraps to 0, 11 s old", here + " 4294967296\n", 11, 0, noErr},
      {"another boot's writer, just made", otherBoot, 0, 0, fBsyErr},
      {"another boot's writer, 11 s old", otherBoot, 11, 0, noErr},
      {"another pid namespace's writer, just made", otherNamespace, 0, 0, fBsyErr},
      {"another pid namespace's writer, 11 s old", otherNamespace, 11, 0, noErr},
  };
  const FailingFlock fails(ENOLCK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHoldFile(folder, ".Scores.plist.saving", c.line, c.ageSeconds);
    const SkewedFileSystemClock skew(c.skewSeconds);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), c.hold);
    if (c.hold == noErr) {
      EXPECT_FALSE(std::filesystem::exists(holdFile)) << "the hold outlived its taker's";
    } else {
      EXPECT_EQ(ReadWholeFile(holdFile), c.line) << "the hold waited for changed";
    }
    std::filesystem::remove(holdFile);
    EXPECT_EQ(FolderItems(), 2u) << "a file of the wait left behind";
  }
  // An empty hold just made is its writer's, about to write its line: it
  // is taken over only after the grace.
  const auto start = std::chrono::steady_clock::now();
  WriteHoldFile(folder, ".Scores.plist.saving", "", 0);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kEmptySaveHoldGraceMs));
}

// What another waiter does between this one's judging a hold stale and its
// taking it over: set by a test, done once, at the takeover's rename.
std::function<void(const std::string&)> beforeTakeover;
int RenameAfterAnotherWaiter(const char* from, const char* to) {
  if (beforeTakeover && std::string(from).ends_with(".saving")) {
    const auto act = std::move(beforeTakeover);
    beforeTakeover = nullptr;
    act(from);
  }
  return rename(from, to);
}

// Two waiters judge one stale hold at once. The first takes it over and
// makes a hold of its own, which the file system may put on the very inode
// just freed; the second's takeover then finds a hold that is not the one
// it judged (the same file, another line and time) and leaves it in place:
// it waits for it. One removed and not made again yet is taken at once.
// Nothing of the takeover is left behind.
TEST_F(SafeSave, WithoutFlockATakeoverRemovesOnlyTheHoldItJudgedStale) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const LiveProcess live;
  const std::string theirs = ThisMachine() + " " + std::to_string(live.Pid()) + "\n";
  const struct {
    const char* what;
    std::function<void(const std::string&)> otherWaiter;
    OSErr hold;
  } cases[] = {
      {"the other waiter's hold on the inode just freed",
       [&](const std::string& p) { std::ofstream(p, std::ios::trunc) << theirs; }, fBsyErr},
      {"the other waiter's hold on a new inode",
       [&](const std::string& p) {
         std::filesystem::remove(p);
         std::ofstream(p) << theirs;
       },
       fBsyErr},
      {"the stale hold removed by the other waiter", [](const std::string& p) { std::filesystem::remove(p); }, noErr},
  };
  const FailingFlock fails(ENOLCK);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteHoldFile(folder, ".Scores.plist.saving", "elsewhere 1\n", kStaleSaveHoldSeconds + 1);
    beforeTakeover = c.otherWaiter;
    SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
    calls.rename = RenameAfterAnotherWaiter;
    SetSafeSaveCalls(&calls);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), c.hold);
    SetSafeSaveCalls(nullptr);
    EXPECT_FALSE(beforeTakeover) << "no takeover came";
    beforeTakeover = nullptr;
    if (c.hold == fBsyErr) {
      EXPECT_EQ(ReadWholeFile(holdFile), theirs) << "the other waiter's hold was removed";
    } else {
      EXPECT_FALSE(std::filesystem::exists(holdFile));
    }
    std::filesystem::remove(holdFile);
    EXPECT_EQ(FolderItems(), 2u) << "a file of the takeover left behind";
  }
}

// The process a hold's line names, as the system tells of it in the table
// below: whether it runs (1, 0, or -1 where the system cannot tell), its
// start, and whether it holds the hold open by the descriptor named.
struct NamedProcess {
  int runs;
  UInt64 start;
  int holdsOpen;
};
NamedProcess namedProcess{};
constexpr UInt64 kHoldDevice = 0x801;
constexpr UInt64 kHoldInode = 4242;
constexpr int kHoldFd = 7;
const SaveHoldProcessCalls kNamedProcessCalls = {
    [](long, UInt64* ticks) {
      *ticks = namedProcess.start;
      return namedProcess.runs;
    },
    [](long, int fd, UInt64 device, UInt64 inode) {
      if (namedProcess.holdsOpen != 1) return namedProcess.holdsOpen;
      return int(fd == kHoldFd && device == kHoldDevice && inode == kHoldInode);
    },
};

// Where flock is missing, a hold of this machine is held while its writer
// runs: a process of its number, started as it was, holding it open by the
// descriptor named; any other process of that number holds nothing, the
// waiting process too. What the system cannot tell counts as held. A number
// that can be no holder's, and one read in another boot or pid namespace,
// leave the hold to its age, as another machine's; a hold without a whole
// line is left to the grace. A line that names only a machine and a number
// (a writer without /proc) is judged by its number, and the waiting
// process's own there is an earlier process's.
TEST_F(SafeSave, WithoutFlockAHoldIsHeldOnlyByTheWriterItNames) {
  const HolderWords own = OwnHolderWords();
  ASSERT_EQ(own.size(), 6u) << LineOf(own);
  const std::string here = own[kMachineWord];
  constexpr long kOther = 4242;
  constexpr UInt64 kStart = 700;
  const NamedProcess holding{1, kStart, 1};
  const NamedProcess letGo{1, kStart, 0};
  const NamedProcess startedLater{1, kStart + 90, 0};
  const NamedProcess gone{0, 0, 0};
  auto writer = [&](long pid) { return WriterWords(own, pid, kStart, kHoldFd); };
  const std::string other = LineOf(writer(kOther));
  const std::string self = LineOf(writer(getpid()));
  auto numberAlone = [&](const std::string& number) { return here + " " + number + "\n"; };
  using J = SaveHoldJudged;
  const struct {
    const char* what;
    std::string line;
    NamedProcess process;
    SaveHoldJudged judged;
  } cases[] = {
      {"its writer, holding it", other, holding, J::kHeld},
      {"its writer, having let go (a hold put back after its end)", other, letGo, J::kLeftOver},
      {"its writer, holding another file by that descriptor", LineOf(With(writer(kOther), kFdWord, "9")), holding,
       J::kLeftOver},
      {"a process given the number since", other, startedLater, J::kLeftOver},
      {"a process given the number since, what it holds open cannot be told",
       other,
       {1, kStart + 90, -1},
       J::kLeftOver},
      {"no process of the number", other, gone, J::kLeftOver},
      {"a process whose start cannot be told, holding it", other, {-1, 0, 1}, J::kHeld},
      {"a process whose start cannot be told, holding it not", other, {-1, 0, 0}, J::kLeftOver},
      {"its writer, what it holds open cannot be told", other, {1, kStart, -1}, J::kHeld},
      {"this process, holding it (a second hold of one process waits)", self, holding, J::kHeld},
      {"this process, holding it no more", self, letGo, J::kLeftOver},
      {"an earlier process of this process's number", self, startedLater, J::kLeftOver},
      {"a writer of another boot", LineOf(With(writer(kOther), kBootWord, "another-boot")), holding, J::kByAge},
      {"a writer of another pid namespace", LineOf(With(writer(kOther), kNamespaceWord, "1")), holding, J::kByAge},
      {"init (a container's)", LineOf(writer(1)), holding, J::kByAge},
      {"a number past any process's", LineOf(writer(1 << 22)), holding, J::kByAge},
      {"a writer of another machine", LineOf(With(writer(kOther), kMachineWord, "elsewhere")), holding, J::kByAge},
      {"a start that is no number", LineOf(With(writer(kOther), kStartWord, "-700")), holding, J::kByAge},
      {"a word too many", LineOf(With(writer(kOther), kFdWord, "7 7")), holding, J::kByAge},
      {"a number alone, running", numberAlone("4242"), holding, J::kHeld},
      {"a number alone, running, what it is cannot be told", numberAlone("4242"), {-1, 0, -1}, J::kHeld},
      {"a number alone, gone", numberAlone("4242"), gone, J::kLeftOver},
      {"a number alone, this process's", numberAlone(std::to_string(getpid())), holding, J::kLeftOver},
      {"a number alone, init", numberAlone("1"), holding, J::kByAge},
      {"a number alone, 0", numberAlone("0"), holding, J::kByAge},
      {"a number alone, -1", numberAlone("-1"), holding, J::kByAge},
      {"a number alone, wrapping to -1", numberAlone("4294967295"), holding, J::kByAge},
      {"a number alone, wrapping to 0", numberAlone("4294967296"), holding, J::kByAge},
      {"a number alone, past 64 bits", numberAlone("18446744073709551617"), holding, J::kByAge},
      {"a number and a word", numberAlone("4242 x"), holding, J::kByAge},
      {"no number", here + "\n", holding, J::kByAge},
      {"nothing", "", holding, J::kUnfinished},
      {"no line end", other.substr(0, other.size() - 1), holding, J::kUnfinished},
  };
  SetSaveHoldProcessCalls(&kNamedProcessCalls);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ": " + c.line);
    namedProcess = c.process;
    EXPECT_EQ(int(JudgeSaveHold(c.line, kHoldDevice, kHoldInode)), int(c.judged));
  }
}

// Another copy of the program in a process of its own: it takes the hold on
// the file at `path` when told (answering what the hold answered) and lets
// go of it when told, and runs on until this ends.
class OtherCopy {
 public:
  explicit OtherCopy(const std::string& path) {
    int orders[2];
    int answers[2];
    if (pipe(orders) != 0 || pipe(answers) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(orders[1]);
      close(answers[0]);
      std::unique_ptr<SaveLock> hold;
      for (char order; read(orders[0], &order, 1) == 1;) {
        if (order == 't') hold = std::make_unique<SaveLock>(path);
        if (order == 'l') hold.reset();
        const OSErr answer = hold ? hold->Result() : OSErr(noErr);
        if (write(answers[1], &answer, sizeof answer) != sizeof answer) break;
      }
      for (;;) pause();
    }
    close(orders[0]);
    close(answers[1]);
    orders_ = orders[1];
    answers_ = answers[0];
  }
  ~OtherCopy() {
    close(orders_);
    close(answers_);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;
  pid_t Pid() const { return pid_; }
  OSErr Take() { return Ask('t'); }
  void LetGo() { Ask('l'); }

 private:
  OSErr Ask(char order) {
    OSErr answer = ioErr;
    if (write(orders_, &order, 1) != 1 || read(answers_, &answer, sizeof answer) != sizeof answer) return ioErr;
    return answer;
  }

  pid_t pid_ = -1;
  int orders_ = -1;
  int answers_ = -1;
};

// What another copy does as a wait puts a hold it moved aside back: set by
// a test, done once, before the put-back's link.
std::function<void()> beforePutBack;
int LinkAfterTheHolder(const char* from, const char* to) {
  if (beforePutBack && std::string(from).find("-aside-") != std::string::npos) {
    const auto act = std::move(beforePutBack);
    beforePutBack = nullptr;
    act();
  }
  return link(from, to);
}

// A waiter moves a live hold aside at the worst moment: it judged a hold
// stale, which was removed meanwhile, and another copy has just made its
// own, which the waiter's takeover moves aside; the copy ends its save and
// lets go while its hold stands aside, and the waiter puts the hold back.
// The hold then names a copy that runs on and holds nothing: it is taken
// over at once, by the waiter or the next save, and nothing of it stays.
// A copy killed while holding leaves a hold taken over at once too.
TEST_F(SafeSave, WithoutFlockAHoldItsWriterLetGoOfIsTakenOverAtOnce) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const FailingFlock fails(ENOLCK);
  {
    OtherCopy copy(path);
    ASSERT_EQ(copy.Take(), noErr);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr) << "a live copy's hold was taken";
    copy.LetGo();
    EXPECT_FALSE(std::filesystem::exists(holdFile));
    ASSERT_EQ(copy.Take(), noErr);
    kill(copy.Pid(), SIGKILL);
    waitpid(copy.Pid(), nullptr, 0);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr) << "a killed copy's hold was not taken";
  }
  OtherCopy copy(path);
  WriteHoldFile(folder, ".Scores.plist.saving", "elsewhere 1\n", kStaleSaveHoldSeconds + 1);
  OSErr copyTook = ioErr;
  bool letGo = false;
  beforeTakeover = [&](const std::string& p) {
    std::filesystem::remove(p);
    copyTook = copy.Take();
  };
  beforePutBack = [&] {
    copy.LetGo();
    letGo = true;
  };
  SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
  calls.rename = RenameAfterAnotherWaiter;
  calls.link = LinkAfterTheHolder;
  SetSafeSaveCalls(&calls);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr) << "the hold put back refused the save";
  SetSafeSaveCalls(nullptr);
  EXPECT_EQ(copyTook, noErr);
  EXPECT_TRUE(letGo) << "no hold was put back";
  beforeTakeover = nullptr;
  beforePutBack = nullptr;
  EXPECT_EQ(kill(copy.Pid(), 0), 0) << "the copy ended";
  EXPECT_EQ(copy.Take(), noErr) << "the copy's own next save was refused";
  copy.LetGo();
  EXPECT_FALSE(std::filesystem::exists(holdFile));
  EXPECT_EQ(FolderItems(), 2u) << "a file of the takeover left behind";
}

// What happens at each step that makes a hold: set by a test, done before
// each write and after each link of it.
std::function<void()> atHoldStep;
long WriteAtHoldStep(int fd, const void* bytes, unsigned long count) {
  if (atHoldStep) atHoldStep();
  return long(write(fd, bytes, count));
}
int LinkAtHoldStep(const char* from, const char* to) {
  const int linked = link(from, to);
  if (atHoldStep) atHoldStep();
  return linked;
}

// Where flock is missing, a hold is whole from the moment it has its name:
// another copy that waits for it at any step of its making (before each
// write and after each link) finds none, or one whose writer holds it, and
// never takes it over, whether the file system's clock is behind this
// machine's or ahead of it.
TEST_F(SafeSave, WithoutFlockAHoldIsNeverSeenHalfMade) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const FailingFlock fails(ENOLCK);
  for (const int skewSeconds : {-20, 3600}) {
    SCOPED_TRACE("the file system's clock off by " + std::to_string(skewSeconds) + " s");
    const SkewedFileSystemClock skew(skewSeconds);
    OtherCopy waiter(path);
    std::vector<OSErr> waits;
    atHoldStep = [&] {
      if (!std::filesystem::exists(holdFile)) return;
      waits.push_back(waiter.Take());
      waiter.LetGo();
    };
    const SafeSaveCalls skewed = SetSafeSaveCalls(nullptr);
    SafeSaveCalls calls = skewed;
    calls.write = WriteAtHoldStep;
    calls.link = LinkAtHoldStep;
    SetSafeSaveCalls(&calls);
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr);
    SetSafeSaveCalls(&skewed);
    atHoldStep = nullptr;
    EXPECT_FALSE(waits.empty()) << "no step left a hold to wait for";
    for (const OSErr waited : waits) EXPECT_EQ(waited, fBsyErr) << "a hold being made was taken over";
    EXPECT_FALSE(std::filesystem::exists(holdFile));
  }
}

// Where flock is missing and the file system makes no hard links either,
// the hold is made in place and holds as well: its line whole, another
// writer kept out, and gone with its hold.
TEST_F(SafeSave, WithoutFlockOrHardLinksAHoldIsMadeInPlace) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const std::string holdFile = folder / ".Scores.plist.saving";
  const FailingFlock fails(ENOLCK);
  SafeSaveCalls calls = SetSafeSaveCalls(nullptr);
  calls.link = [](const char*, const char*) {
    errno = EPERM;
    return -1;
  };
  SetSafeSaveCalls(&calls);
  {
    const auto holder = NEVER_WAITS(std::make_unique<SaveLock>(path));
    ASSERT_EQ(holder->Result(), noErr);
    const std::string line = ReadWholeFile(holdFile);
    EXPECT_EQ(line.find(ThisMachine() + " " + std::to_string(getpid()) + " "), 0u) << line;
    EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr);
  }
  EXPECT_FALSE(std::filesystem::exists(holdFile)) << "the hold file outlived its hold";
  EXPECT_EQ(FolderItems(), 2u) << "a file of the hold left behind";
}

// Where flock is missing, the wait reads the file system's clock off a new
// file of its own: a file elsewhere, linked at the name the wait's file
// would take, keeps its time, and the link stays.
TEST_F(SafeSave, WithoutFlockTheWaitsClockFileIsItsOwn) {
  const std::string path = folder.Write("Scores.plist", "rows");
  const TempFolder elsewhere;
  const std::string kept = elsewhere.Write("kept", "kept");
  const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, kept.c_str(), old, 0), 0);
  const std::string linked = folder / (".Scores.plist.tmp-" + std::to_string(getpid()) + "-clock");
  ASSERT_EQ(link(kept.c_str(), linked.c_str()), 0);
  // Another machine's hold, which the wait judges by the clock.
  WriteHoldFile(folder, ".Scores.plist.saving", "elsewhere 1\n", 5);
  const FailingFlock fails(ENOLCK);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr);
  struct stat st;
  ASSERT_EQ(stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000) << "the linked file's time was set";
  EXPECT_EQ(ReadWholeFile(kept), "kept");
  EXPECT_TRUE(std::filesystem::exists(linked));
  EXPECT_EQ(FolderItems(), 4u) << "a file of the wait left behind";
}

// `writerCount` processes save 150 rows each into the file at `path` where
// flock is missing, each row merged into what the file holds; the file then
// holds every row once.
void SaveRowsInProcesses(const std::string& path, int writerCount) {
  constexpr int kRows = 150;
  const FailingFlock fails(ENOLCK);
  std::vector<pid_t> writers(static_cast<size_t>(writerCount));
  for (int w = 0; w < writerCount; ++w) {
    writers[size_t(w)] = fork();
    if (writers[size_t(w)] == 0) {
      for (int i = 0; i < kRows; ++i) {
        OSErr saved;
        for (int tries = 0; tries < 20; ++tries) {
          SaveLock hold(path);
          saved = hold.Result() == noErr ? SaveRow(path, std::to_string(w) + "-" + std::to_string(i)) : hold.Result();
          if (saved == noErr) break;
        }
        if (saved != noErr) _exit(1);
      }
      _exit(0);
    }
  }
  for (const pid_t writer : writers) EXPECT_EQ(ChildExitWithin(writer, std::chrono::minutes(2)), 0);
  std::ifstream file(path);
  std::set<std::string> rows;
  for (std::string row; std::getline(file, row);) EXPECT_TRUE(rows.insert(row).second) << row << " doubled";
  EXPECT_EQ(rows.size(), size_t(writerCount * kRows)) << "rows lost";
}

// No row answered as saved is lost, with two writers or three, also where
// the file system's clock is far from this machine's.
TEST_F(SafeSave, TwoWritersWithoutFlockLoseNoRow) {
  for (const int skewSeconds : {0, -20, 3600}) {
    SCOPED_TRACE("the file system's clock off by " + std::to_string(skewSeconds) + " s");
    const SkewedFileSystemClock skew(skewSeconds);
    SaveRowsInProcesses(folder / ("Rows" + std::to_string(skewSeconds)), 2);
  }
}
TEST_F(SafeSave, ThreeWritersWithoutFlockLoseNoRow) {
  for (const int skewSeconds : {0, -20, 3600}) {
    SCOPED_TRACE("the file system's clock off by " + std::to_string(skewSeconds) + " s");
    const SkewedFileSystemClock skew(skewSeconds);
    SaveRowsInProcesses(folder / ("Rows" + std::to_string(skewSeconds)), 3);
  }
}

// The lock file is the user's own: no other user can open it and hold this
// user's saves off, whatever the umask. One made before open to others
// becomes the user's own at the next hold.
TEST_F(SafeSave, TheSaveLockFileIsTheUsersOwn) {
  const std::string path = folder / "Scores.plist";
  const std::string lock = folder / ".Scores.plist.lock";
  auto modeOf = [](const std::string& path) {
    struct stat st;
    char octal[8] = "none";
    if (stat(path.c_str(), &st) == 0) std::snprintf(octal, sizeof octal, "%04o", unsigned(st.st_mode & 07777));
    return std::string(octal);
  };
  for (const mode_t mask : {mode_t(022), mode_t(0)}) {
    SCOPED_TRACE(mask == 0 ? "umask 0" : "umask 022");
    std::filesystem::remove(lock);
    const mode_t before = umask(mask);
    const OSErr hold = NEVER_WAITS(SaveLock(path).Result());
    umask(before);
    EXPECT_EQ(hold, noErr);
    EXPECT_EQ(modeOf(lock), "0600");
  }
  ASSERT_EQ(chmod(lock.c_str(), 0644), 0);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), noErr);
  EXPECT_EQ(modeOf(lock), "0600");
}

// Another user's lock file beside a file this user may write (a table two
// users share) is one this user cannot open: the save goes on unguarded
// rather than fail every time.
TEST_F(SafeSave, AnotherUsersLockFileCostsNoSave) {
  if (geteuid() != 0) GTEST_SKIP() << "needs the superuser to stand for another user";
  const std::string path = folder.Write("Scores.plist", "rows");
  GiveToOrdinaryUser(folder.Path());
  const std::string lock = folder.Write(".Scores.plist.lock", "");
  ASSERT_EQ(chown(lock.c_str(), 0, 0), 0);
  ASSERT_EQ(chmod(lock.c_str(), 0600), 0);
  const int result = RunAsOrdinaryUser([&] {
    SaveLock hold(path);
    if (hold.Result() != noErr) return 1;
    return SafeSaveFile(path, "new rows", 8) == noErr ? 0 : 2;
  });
  EXPECT_EQ(result, 0) << "1: the hold failed, 2: the save failed, -1: it did not end";
  EXPECT_EQ(ReadWholeFile(path), "new rows");
}

TEST(SafeSaveDeathTest, ASavePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempFolder folder;
  std::string path = folder.Write("Prefs.plist", "old");
  EXPECT_EXIT(
      {
        struct rlimit limit;
        limit.rlim_cur = limit.rlim_max = 1000;
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string big(5000, 'b');
        OSErr err = SafeSaveFile(path, big.data(), SInt64(big.size()));
        bool kept = ReadWholeFile(path) == "old";
        _exit(err != noErr && kept ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(ReadWholeFile(path), "old");
  size_t items = 0;
  for (auto it = std::filesystem::directory_iterator(folder.Path()); it != std::filesystem::directory_iterator(); ++it)
    items++;
  EXPECT_EQ(items, 1u);
}

}  // namespace
