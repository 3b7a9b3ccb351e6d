// The waits on real processes and files run on the system's monotonic clock,
// never on the replaceable time source: a test that runs time by hand, or
// holds it still, does not make them wait for ever.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformLaunch.h"
#include "platform/SafeSave.h"
#include "support/FakeTime.h"
#include "support/NeverWaits.h"
#include "support/TempFolder.h"

namespace {

TEST(SystemClock, WaitsOnProcessesAndFilesEndWhileATestsClockStandsStill) {
  const FakeTime stillTime;
  const TempFolder folder;
  const std::string path = folder.Write("Scores.plist", "rows");
  const auto holder = NEVER_WAITS(std::make_unique<SaveLock>(path));
  ASSERT_EQ(holder->Result(), noErr);
  EXPECT_EQ(NEVER_WAITS(SaveLock(path).Result()), fBsyErr) << "a save lock's wait for another writer";
  EXPECT_EQ(CallNeverWaits("RunProgram",
                           [] {
                             return RunProgram({"sleep", "30"}, nullptr, 200);
                           }),
            -1)
      << "a helper's time limit";
}

}  // namespace
