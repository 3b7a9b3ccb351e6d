// The watch on quit signals: every signal is recorded, and a handler that
// was there before goes on being called.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// A write to a pipe whose reader has gone, as to an X server that went
// away: the writer is told, not killed. In a child, so that the test
// program's own handling stays as it was.
TEST(TerminationSignals, AWriteToAPipeWithoutAReaderFailsInsteadOfEndingTheProgram) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    IgnoreBrokenPipes();
    int ends[2];
    if (pipe(ends) != 0) _exit(2);
    close(ends[0]);
    const char byte = 0;
    _exit(write(ends[1], &byte, 1) == -1 && errno == EPIPE ? 0 : 3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
