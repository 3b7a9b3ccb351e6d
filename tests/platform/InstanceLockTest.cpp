// One copy per folder: the lock the first copy takes, what a second start
// finds, and the request to come to the front.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/InstanceLock.h"
#include "support/Poll.h"
#include "support/TempFolder.h"

namespace {

// What a claim of the folder answers in another process (as a second start
// of the program would); -1 when the child did not end normally.
int ClaimInAnotherProcess(const std::string& folder) {
  pid_t child = fork();
  if (child == 0) _exit(int(ClaimInstanceFolder(folder)));
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

bool AskInAnotherProcess(const std::string& folder) {
  pid_t child = fork();
  if (child == 0) _exit(AskRunningInstanceToFront(folder) ? 0 : 1);
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class InstanceLockTest : public ::testing::Test {
 protected:
  ~InstanceLockTest() override { ReleaseInstanceClaim(); }
  TempFolder folder;
};

TEST_F(InstanceLockTest, TheFirstTakerHoldsTheFolderAndASecondIsRefused) {
  ASSERT_EQ(ClaimInstanceFolder(folder.Path()), InstanceClaim::kFirst);
  EXPECT_EQ(ClaimInAnotherProcess(folder.Path()), int(InstanceClaim::kAnotherRuns));
  ReleaseInstanceClaim();
  EXPECT_EQ(ClaimInAnotherProcess(folder.Path()), int(InstanceClaim::kFirst)) << "the lock ends with its holder";
}

TEST_F(InstanceLockTest, ASecondStartAsksTheHolderToComeToTheFront) {
  ASSERT_EQ(ClaimInstanceFolder(folder.Path()), InstanceClaim::kFirst);
  EXPECT_FALSE(InstanceFrontRequested());
  EXPECT_TRUE(AskInAnotherProcess(folder.Path()));
  EXPECT_TRUE(AskInAnotherProcess(folder.Path()));
  EXPECT_TRUE(InstanceFrontRequested());
  EXPECT_FALSE(InstanceFrontRequested()) << "a request is answered once";
  ReleaseInstanceClaim();
  EXPECT_FALSE(AskInAnotherProcess(folder.Path())) << "no copy listens";
}

// A program the game starts (a link opened in a browser) outlives it at
// times; it must not keep the folder taken.
TEST_F(InstanceLockTest, NoChildProgramInheritsTheLock) {
  ASSERT_EQ(ClaimInstanceFolder(folder.Path()), InstanceClaim::kFirst);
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.needsUser && geteuid() == 0) continue;  // the superuser writes anywhere
    EXPECT_EQ(ClaimInstanceFolder(c.path), InstanceClaim::kUnavailable);
    EXPECT_FALSE(InstanceFrontRequested());
    EXPECT_FALSE(AskRunningInstanceToFront(c.path));
  }
}

}  // namespace
