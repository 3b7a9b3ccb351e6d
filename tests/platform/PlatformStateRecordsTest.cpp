// The platform's records of run-time state and their reset.
#include <gtest/gtest.h>

#include <vector>

#include "platform/EventPlatform.h"
#include "support/StateRecords.h"

namespace {

// The platform's records, each as the reset test dirties it and asks it
// fresh. The event layer's is the only one, so its reset is the platform's;
// a second record needs a reset of the platform's that puts back both.
const std::vector<StateRecordTest> kPlatformStateRecords = {
    STATE_RECORD_TEST(gEventPlatformState),
};

TEST(PlatformStateRecords, TheResetGivesEachBackFresh) {
  ExpectTheResetGivesEveryStateRecordBackFresh("platform", kPlatformStateRecords,
                                               "kPlatformStateRecords (PlatformStateRecordsTest.cpp)",
                                               ResetEventPlatformState);
}

TEST(PlatformStateRecords, EachIsRegistered) { ExpectEveryStateRecordDeclaredIsRegistered("platform"); }

}  // namespace
