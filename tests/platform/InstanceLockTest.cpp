// One copy per folder: the lock the first copy takes, what a second start
// finds, and the request to come to the front.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ChildProcess.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformFiles.h"
#include "platform/PlatformSystem.h"
#include "support/FailingFlock.h"
#include "support/NeverWaits.h"
#include "support/NotRegularFiles.h"
#include "support/OrdinaryUser.h"
#include "support/Poll.h"
#include "support/TempFolder.h"

namespace {

// What a claim of the folder answers in another process (as a second start
// of the program would); -1 when the child did not end normally, or not
// within the deadline of a call that never waits.
int ClaimInAnotherProcess(const std::string& folder) {
  pid_t child = fork();
  if (child == 0) _exit(int(ClaimInstanceFolder(folder)));
  return ChildExitWithin(child);
}

bool AskInAnotherProcess(const std::string& folder) {
  pid_t child = fork();
  if (child == 0) _exit(AskRunningInstanceToFront(folder) ? 0 : 1);
  return ChildExitWithin(child) == 0;
}

// The claim of the folder, which never waits.
InstanceClaim ClaimNeverWaiting(const std::string& folder) { return NEVER_WAITS(ClaimInstanceFolder(folder)); }

class InstanceLockTest : public ::testing::Test {
 protected:
  ~InstanceLockTest() override { ReleaseInstanceClaim(); }
  TempFolder folder;
};

TEST_F(InstanceLockTest, TheFirstTakerHoldsTheFolderAndASecondIsRefused) {
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  EXPECT_EQ(ClaimInAnotherProcess(folder.Path()), int(InstanceClaim::kAnotherRuns));
  ReleaseInstanceClaim();
  EXPECT_EQ(ClaimInAnotherProcess(folder.Path()), int(InstanceClaim::kFirst)) << "the lock ends with its holder";
}

TEST_F(InstanceLockTest, ASecondStartAsksTheHolderToComeToTheFront) {
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested()));
  EXPECT_TRUE(AskInAnotherProcess(folder.Path()));
  EXPECT_TRUE(AskInAnotherProcess(folder.Path()));
  EXPECT_TRUE(NEVER_WAITS(InstanceFrontRequested()));
  EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested())) << "a request is answered once";
  ReleaseInstanceClaim();
  EXPECT_FALSE(AskInAnotherProcess(folder.Path())) << "no copy listens";
}

// A program the game starts (a link opened in a browser) outlives it at
// times; it must not keep the folder taken.
TEST_F(InstanceLockTest, NoChildProgramInheritsTheLock) {
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  pid_t sleeper = fork();
  if (sleeper == 0) {
    execlp("sleep", "sleep", "30", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(sleeper, 0);
  // Until it runs the new program, the child holds what it was forked with.
  ASSERT_TRUE(PollUntil([&] { return ReadWholeFile("/proc/" + std::to_string(sleeper) + "/comm") == "sleep\n"; }, {},
                        std::chrono::milliseconds(5000)));
  ReleaseInstanceClaim();
  const int claim = ClaimInAnotherProcess(folder.Path());
  kill(sleeper, SIGKILL);
  waitpid(sleeper, nullptr, 0);
  EXPECT_EQ(claim, int(InstanceClaim::kFirst));
}

// Where no lock can be had the program runs as it would without one.
TEST_F(InstanceLockTest, NoLockWithoutAFolderToHoldItIn) {
  folder.Write("a file", "x");
  struct Case {
    const char* what;
    std::string path;
    bool needsUser;
  } cases[] = {
      {"a missing folder", folder.Path() + "/missing", false},
      {"a file in the folder's place", folder.Path() + "/a file", false},
      {"a read-only folder", folder.Path() + "/read-only", true},
  };
  mkdir((folder.Path() + "/read-only").c_str(), 0500);
  GiveToOrdinaryUser(folder.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The superuser writes anywhere: a read-only folder is tried as a user.
    auto check = [&] {
      return (ClaimInstanceFolder(c.path) == InstanceClaim::kUnavailable ? 0 : 1) | (InstanceFrontRequested() ? 2 : 0) |
             (AskRunningInstanceToFront(c.path) ? 4 : 0);
    };
    EXPECT_EQ(c.needsUser ? RunAsOrdinaryUser(check) : CallNeverWaits("the claim, the look and the ask", check), 0)
        << "1: a claim, 2: a request heard, 4: a request sent, -1: the check did not end";
  }
}

// Where the file system has no flock (a network home without a lock service)
// the folder has no lock and the program runs as it would without one; a
// lock another holds is told as such.
TEST_F(InstanceLockTest, WithoutFlockTheFolderHasNoLock) {
  const struct {
    int error;
    InstanceClaim claim;
  } cases[] = {
      {ENOLCK, InstanceClaim::kUnavailable},
      {EOPNOTSUPP, InstanceClaim::kUnavailable},
      {ENOSYS, InstanceClaim::kUnavailable},
      {EWOULDBLOCK, InstanceClaim::kAnotherRuns},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    {
      const FailingFlock fails(c.error);
      EXPECT_EQ(ClaimNeverWaiting(folder.Path()), c.claim);
    }
    EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested()));
  }
  EXPECT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst) << "the system's flock is back";
}

// Anything but a regular file at the lock's place leaves the folder without
// a lock, at once: no open there waits, not even on a named pipe that the
// user cannot write (opened for reading, it would wait for a writer). As an
// ordinary user, for whom permissions hold.
TEST_F(InstanceLockTest, NothingButARegularFileAtTheLocksPlaceIsALock) {
  for (const NotRegularFileCase& c : PlaceEachNotRegularFile(folder, "Halvane.lock")) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RunAsOrdinaryUser([&] { return int(ClaimInstanceFolder(c.place)); }), int(InstanceClaim::kUnavailable))
        << "-1: the claim did not end";
  }
}

// The request pipe is the folder's own: a link at its place (to another
// program's pipe) is never followed, so nothing is read from there and the
// holder hears no requests.
TEST_F(InstanceLockTest, TheRequestPipeIsNeverReadThroughALink) {
  const std::string theirs = folder / "their pipe";
  ASSERT_EQ(mkfifo(theirs.c_str(), 0600), 0);
  const int theirFd = open(theirs.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(theirFd, 0);
  ASSERT_EQ(symlink(theirs.c_str(), (folder / "Halvane.front").c_str()), 0);
  ASSERT_EQ(write(theirFd, "xy", 2), 2);
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested()));
  EXPECT_FALSE(AskInAnotherProcess(folder.Path()));
  char left[4] = {};
  EXPECT_EQ(read(theirFd, left, sizeof left), 2) << "their pipe was drained";
  EXPECT_EQ(std::string(left), "xy");
  close(theirFd);
}

// A writer that never pauses cannot hold the holder's loop: each call reads
// a bounded number of requests, and what is left answers the next call.
TEST_F(InstanceLockTest, EachLookAtThePipeReadsABoundedNumberOfRequests) {
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  const int pipe = open((folder / "Halvane.front").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  const std::string requests(kFrontRequestBytesPerCall + 1, 'f');
  ASSERT_EQ(write(pipe, requests.data(), requests.size()), ssize_t(requests.size()));
  close(pipe);
  EXPECT_TRUE(NEVER_WAITS(InstanceFrontRequested()));
  EXPECT_TRUE(NEVER_WAITS(InstanceFrontRequested())) << "the first call read more than its share";
  EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested()));
}

// Whether this process holds a descriptor of the file at `path`.
bool HoldsDescriptorOf(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd", ec)) {
    std::error_code unreadable;
    if (fs::read_symlink(entry.path(), unreadable) == path) return true;
  }
  return false;
}

std::string lockPath;

void ServeWhetherHeld(ChildLink* link, void*) {
  const char held = HoldsDescriptorOf(lockPath) ? 1 : 0;
  SendToLink(link, &held, 1);
}

// The children the platform forks (a movie's decoder, a message box, a check
// run apart) hold no copy of the lock, so none keeps the folder taken after
// the program's end; the program's own lock stays held all the same.
TEST_F(InstanceLockTest, NoChildThePlatformForksHoldsTheLock) {
  ASSERT_EQ(ClaimNeverWaiting(folder.Path()), InstanceClaim::kFirst);
  lockPath = folder / "Halvane.lock";
  ASSERT_TRUE(HoldsDescriptorOf(lockPath));
  struct Case {
    const char* what;
    std::function<int()> heldInChild;  // 1 held, 0 not, -1 no answer
  } cases[] = {
      {"a child serving over a channel",
       [] {
         ChildLink* link = StartChild(ServeWhetherHeld, nullptr);
         char held = -1;
         if (!ReceiveFromLink(link, &held, 1)) held = -1;
         EndChild(link);
         return int(held);
       }},
      {"a child group",
       [] {
         int held = -1;
         if (!RunInChildGroup([](void*) { return HoldsDescriptorOf(lockPath) ? 1 : 0; }, nullptr, &held)) held = -1;
         return held;
       }},
      {"a run apart",
       [] { return PlatformRunIsolated([](void*) { return !HoldsDescriptorOf(lockPath); }, nullptr, 10) ? 0 : 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.heldInChild(), 0);
  }
  EXPECT_EQ(ClaimInAnotherProcess(folder.Path()), int(InstanceClaim::kAnotherRuns));
}

}  // namespace
