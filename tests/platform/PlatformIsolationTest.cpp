// Work run in a child process: its verdict comes back, and neither a fault
// nor a loop nor what it changes reaches the caller.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

#include "platform/ChildProcess.h"
#include "platform/PlatformSystem.h"
#include "support/Poll.h"
#include "support/Processes.h"

namespace {

int changed = 0;
volatile int zero = 0;
// Written by the endless work: a volatile store is a side effect, so the
// compiler must keep the loop (an empty endless loop may be dropped).
volatile int spins = 0;

bool NeverEnds(void*) {
  for (;;) {
    spins = spins + 1;
    changed = spins;
  }
  return true;
}

TEST(PlatformIsolation, OnlyWorkThatReturnsTrueInTimeSucceeds) {
  struct Case {
    const char* what;
    bool (*work)(void*);
    bool expected;
  } cases[] = {
      {"returns true", [](void*) { return true; }, true},
      {"returns false", [](void*) { return false; }, false},
      {"divides by zero", [](void*) { return 1 / zero == 7; }, false},
      {"writes through a null pointer",
       [](void*) {
         *static_cast<volatile int*>(nullptr) = 1;
         return true;
       },
       false},
      {"aborts",
       [](void*) {
         std::abort();
         return true;
       },
       false},
      {"never ends", NeverEnds, false},
      {"changes the caller's memory",
       [](void*) {
         changed = 42;
         return true;
       },
       true},
  };
  for (const Case& c : cases) {
    changed = 0;
    EXPECT_EQ(PlatformRunIsolated(c.work, nullptr, 0.5), c.expected) << c.what;
    EXPECT_EQ(changed, 0) << c.what;
  }
}

TEST(PlatformIsolation, TheWorkGetsItsData) {
  int value = 5;
  EXPECT_TRUE(PlatformRunIsolated([](void* data) { return *static_cast<int*>(data) == 5; }, &value, 5.0));
  value = 6;
  EXPECT_FALSE(PlatformRunIsolated([](void* data) { return *static_cast<int*>(data) == 5; }, &value, 5.0));
}

// A zombie among this process's children: its pid, or 0 when there is none
// (the child stays a zombie: it is looked at, not reaped).
pid_t ZombieChild() {
  siginfo_t info{};
  if (waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) != 0) return 0;
  return info.si_pid;
}

bool Quick(void*) { return true; }
bool Refuses(void*) { return false; }

// The limit bounds the wait for a child still at work, not the age of a
// check: a verdict written in time is read however late it is asked for.
TEST(PlatformIsolation, AVerdictWrittenInTimeIsReadWhenAskedForAfterTheLimit) {
  for (bool verdict : {true, false}) {
    IsolatedRun* run = PlatformStartIsolated(verdict ? Quick : Refuses, nullptr, 10);
    ASSERT_NE(run, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_EQ(PlatformFinishIsolated(run, 0.5), verdict) << verdict;
  }
  // Work still running when the limit has passed fails at once: the limit
  // counts from the start, so asking after it waits for nothing. The limit
  // is long, so that a wait counted from the asking (3 s) stands far apart
  // from the answer at once, however busy the machine.
  IsolatedRun* looping = PlatformStartIsolated(NeverEnds, nullptr, 10);
  ASSERT_NE(looping, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(3100));
  auto asked = std::chrono::steady_clock::now();
  EXPECT_FALSE(PlatformFinishIsolated(looping, 3.0));
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(1500));
}

// A child that has ended is reaped when looked at, so none stays behind as a
// zombie while its verdict waits to be asked for; the verdict is kept.
TEST(PlatformIsolation, AnEndedRunLeavesNoZombieAndKeepsItsVerdict) {
  for (bool verdict : {true, false}) {
    IsolatedRun* run = PlatformStartIsolated(verdict ? Quick : Refuses, nullptr, 10);
    ASSERT_NE(run, nullptr);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool ended = false;
    while (!(ended = PlatformIsolatedEnded(run)) && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(ended);
    EXPECT_EQ(ZombieChild(), 0);
    EXPECT_TRUE(PlatformIsolatedEnded(run));
    EXPECT_EQ(PlatformFinishIsolated(run, 0.1), verdict) << verdict;
  }
  // A child at work has not ended.
  IsolatedRun* looping = PlatformStartIsolated(NeverEnds, nullptr, 10);
  ASSERT_NE(looping, nullptr);
  EXPECT_FALSE(PlatformIsolatedEnded(looping));
  EXPECT_FALSE(PlatformFinishIsolated(looping, 0));
  EXPECT_TRUE(PlatformIsolatedEnded(nullptr));
}

bool SleepsTenSeconds(void*) {
  sleep(10);
  return true;
}

// A quit signal while the caller waits for a verdict: the wait gives up
// (the work counts as failed) instead of holding the program to the limit.
TEST(PlatformIsolation, AWaitForAVerdictGivesUpOnAQuitSignal) {
  WatchTerminationSignals();
  IsolatedRun* run = PlatformStartIsolated(SleepsTenSeconds, nullptr, 20);
  ASSERT_NE(run, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);  // to the process: any of its threads may take it
  });
  const bool verdict = PlatformFinishIsolated(run, 20);
  const auto waited = std::chrono::steady_clock::now() - start;
  signaller.join();
  EXPECT_FALSE(verdict);
  EXPECT_TRUE(TerminationSignalled());
  EXPECT_LT(waited, std::chrono::seconds(1)) << "the wait outlived the quit signal";
  UnwatchTerminationSignals();
}

// A check no one asks about again (the caller went on, or forgot it) ends
// at its own limit.
TEST(PlatformIsolation, ACheckEndsAtItsLimitUnasked) {
  int pids[2];
  ASSERT_EQ(pipe(pids), 0);
  IsolatedRun* run = PlatformStartIsolated(
      [](void* data) {
        const pid_t self = getpid();
        if (write(*static_cast<int*>(data), &self, sizeof self) != sizeof self) return false;
        return NeverEnds(nullptr);
      },
      &pids[1], 0.5);
  ASSERT_NE(run, nullptr);
  pid_t child = 0;
  ASSERT_EQ(read(pids[0], &child, sizeof child), ssize_t(sizeof child));
  EXPECT_TRUE(PollUntil([&] { return PlatformIsolatedEnded(run); }, {}, std::chrono::milliseconds(1500)))
      << "the check ran past its limit";
  EXPECT_FALSE(ProcessRuns(child));
  EXPECT_FALSE(PlatformFinishIsolated(run, 0.5));
  close(pids[0]);
  close(pids[1]);
}

// The program's children go with it, however it ends: killed, its checks
// and its movie child stop running at once.
TEST(PlatformIsolation, ChildrenDoNotOutliveAKilledProgram) {
  int pids[2];
  ASSERT_EQ(pipe(pids), 0);
  const pid_t program = fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    close(pids[0]);
    PlatformStartIsolated(
        [](void* data) {
          const int fd = *static_cast<int*>(data);
          const pid_t self = getpid();
          return write(fd, &self, sizeof self) == sizeof self && NeverEnds(nullptr);
        },
        &pids[1], 60);
    StartChild(
        [](ChildLink*, void* data) {
          const int fd = *static_cast<int*>(data);
          const pid_t self = getpid();
          if (write(fd, &self, sizeof self) == sizeof self) NeverEnds(nullptr);
        },
        &pids[1]);
    for (;;) pause();
  }
  close(pids[1]);
  pid_t children[2] = {0, 0};
  for (pid_t& child : children) ASSERT_EQ(read(pids[0], &child, sizeof child), ssize_t(sizeof child));
  close(pids[0]);
  for (pid_t child : children) EXPECT_TRUE(ProcessRuns(child)) << child;
  kill(program, SIGKILL);
  while (waitpid(program, nullptr, 0) < 0 && errno == EINTR) {
  }
  for (pid_t child : children)
    EXPECT_TRUE(PollUntil([&] { return !ProcessRuns(child); }, {}, std::chrono::milliseconds(500)))
        << "child " << child << " still runs";
}

}  // namespace
