// The watch on quit signals: every signal is recorded, and a handler that
// was there before goes on being called.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/PlatformSystem.h"

namespace {

volatile sig_atomic_t libraryCalls = 0;

// As a library of the old kind handles a signal (SDL's does): it puts
// itself back with signal() each time it runs.
void ResettingHandler(int signal) {
  libraryCalls = libraryCalls + 1;
  std::signal(signal, ResettingHandler);
}

TEST(TerminationSignals, EachSignalIsRecordedAfterAHandlerThatPutsItselfBack) {
  UnwatchTerminationSignals();
  const auto before = std::signal(SIGTERM, ResettingHandler);
  libraryCalls = 0;
  WatchTerminationSignals();
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    ClearTerminationSignal();
    raise(SIGTERM);
    EXPECT_TRUE(TerminationSignalled());
    EXPECT_EQ(libraryCalls, i);
  }
  UnwatchTerminationSignals();
  std::signal(SIGTERM, before);
}

}  // namespace
