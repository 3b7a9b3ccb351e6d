// A child process serving over its channel: what is sent arrives whole and
// in order both ways, a child's memory is its own, closing the channel ends
// the serving, a child that does not end is killed, and a child gone makes
// sends and receives fail instead of ending the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "platform/ChildProcess.h"
#include "platform/PlatformSystem.h"
#include "support/Poll.h"
#include "support/Processes.h"
#include "support/SpinForever.h"

namespace {

int touched = 0;

// Answers each number with its double, and a block with its byte sum, until
// the channel closes.
void Doubler(ChildLink* link, void*) {
  touched = 99;
  for (char request; ReceiveFromLink(link, &request, 1);) {
    if (request == 'n') {
      int n = 0;
      if (!ReceiveFromLink(link, &n, sizeof n)) return;
      n *= 2;
      if (!SendToLink(link, &n, sizeof n)) return;
    } else if (request == 'b') {
      std::vector<unsigned char> block(3u << 20);
      if (!ReceiveFromLink(link, block.data(), block.size())) return;
      unsigned sum = 0;
      for (unsigned char c : block) sum += c;
      // Sent back whole too: bigger than the channel holds at once.
      if (!SendToLink(link, &sum, sizeof sum) || !SendToLink(link, block.data(), block.size())) return;
    }
  }
}

TEST(ChildProcess, ServesWholeMessagesBothWaysUntilClosed) {
  ChildLink* link = StartChild(Doubler, nullptr);
  ASSERT_NE(link, nullptr);
  for (int n : {1, -7, 21000}) {
    ASSERT_TRUE(SendToLink(link, "n", 1));
    ASSERT_TRUE(SendToLink(link, &n, sizeof n));
    int doubled = 0;
    ASSERT_TRUE(ReceiveFromLink(link, &doubled, sizeof doubled));
    EXPECT_EQ(doubled, 2 * n);
  }
  std::vector<unsigned char> block(3u << 20), back(block.size());
  unsigned sum = 0;
  for (size_t i = 0; i < block.size(); ++i) sum += (block[i] = (unsigned char)(i * 31 + i / 4096));
  ASSERT_TRUE(SendToLink(link, "b", 1));
  ASSERT_TRUE(SendToLink(link, block.data(), block.size()));
  unsigned got = 0;
  ASSERT_TRUE(ReceiveFromLink(link, &got, sizeof got));
  EXPECT_EQ(got, sum);
  ASSERT_TRUE(ReceiveFromLink(link, back.data(), back.size()));
  EXPECT_EQ(back, block);
  // What the child changed stays in the child.
  EXPECT_EQ(touched, 0);
  const auto start = std::chrono::steady_clock::now();
  EndChild(link);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << "closing ends it";
}

void Stubborn(ChildLink*, void*) { SpinForever(); }

void Quitter(ChildLink*, void*) {}

TEST(ChildProcess, AChildThatStaysIsKilledAndOneGoneFailsTheChannel) {
  ChildLink* stubborn = StartChild(Stubborn, nullptr);
  ASSERT_NE(stubborn, nullptr);
  const auto start = std::chrono::steady_clock::now();
  EndChild(stubborn);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::seconds(5));

  ChildLink* quitter = StartChild(Quitter, nullptr);
  ASSERT_NE(quitter, nullptr);
  int n = 0;
  EXPECT_FALSE(ReceiveFromLink(quitter, &n, sizeof n));
  // Sending to a child gone fails; it does not end this process.
  std::vector<char> big(1u << 20);
  bool sent = true;
  for (int i = 0; i < 8 && sent; ++i) sent = SendToLink(quitter, big.data(), big.size());
  EXPECT_FALSE(sent);
  EndChild(quitter);
  EXPECT_FALSE(SendToLink(nullptr, "x", 1));
  EXPECT_FALSE(ReceiveFromLink(nullptr, &n, 1));
  EndChild(nullptr);
}

// A child that stops answering (stopped, as by SIGSTOP) cannot hold the
// program once a quit signal comes: the receive gives up, and the child is
// ended at once instead of after its second of grace.
TEST(ChildProcess, AQuitSignalEndsAWaitOnAStoppedChild) {
  WatchTerminationSignals();
  ChildLink* stopped = StartChild([](ChildLink*, void*) { raise(SIGSTOP); }, nullptr);
  ASSERT_NE(stopped, nullptr);
  const auto start = std::chrono::steady_clock::now();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  int n = 0;
  EXPECT_FALSE(ReceiveFromLink(stopped, &n, sizeof n));
  signaller.join();
  EXPECT_TRUE(TerminationSignalled());
  std::vector<char> big(1u << 20);
  EXPECT_FALSE(SendToLink(stopped, big.data(), big.size()) && SendToLink(stopped, big.data(), big.size()))
      << "a send the stopped child never takes";
  EndChild(stopped);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the quit signal was not honoured";
  UnwatchTerminationSignals();
}

// Work in a child group that answers: its answer comes back.
TEST(ChildProcess, AChildGroupsAnswerComesBack) {
  int answer = 0;
  int given = 21;
  EXPECT_TRUE(RunInChildGroup([](void* data) { return *static_cast<int*>(data) * 2; }, &given, &answer));
  EXPECT_EQ(answer, 42);
  EXPECT_FALSE(RunInChildGroup(
      [](void*) {
        raise(SIGSEGV);
        return 1;
      },
      nullptr, &answer))
      << "a child that faults has no answer";
}

// Work in a child group that never answers, and started a child of its own
// (as a toolkit's message box does): a quit signal ends the wait within a
// second, and the whole group with it.
TEST(ChildProcess, AQuitSignalEndsAChildGroupThatNeverAnswers) {
  WatchTerminationSignals();
  int pids[2];
  ASSERT_EQ(pipe(pids), 0);
  const auto start = std::chrono::steady_clock::now();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  int answer = 0;
  const bool answered = RunInChildGroup(
      [](void* data) {
        const int fd = *static_cast<int*>(data);
        if (fork() == 0) {
          const pid_t self = getpid();
          if (write(fd, &self, sizeof self) == sizeof self) SpinForever();
          _exit(0);
        }
        SpinForever();
        return 1;
      },
      &pids[1], &answer);
  const auto took = std::chrono::steady_clock::now() - start;
  signaller.join();
  EXPECT_FALSE(answered);
  EXPECT_LT(took, std::chrono::seconds(1)) << "the quit signal was not honoured";
  pid_t grandchild = 0;
  ASSERT_EQ(read(pids[0], &grandchild, sizeof grandchild), ssize_t(sizeof grandchild));
  EXPECT_TRUE(PollUntil([&] { return !ProcessRuns(grandchild); }, {}, std::chrono::milliseconds(500)))
      << "the work's own child " << grandchild << " outlived the group";
  kill(grandchild, SIGKILL);
  close(pids[0]);
  close(pids[1]);
  UnwatchTerminationSignals();
}

// A watch that says the work ended where the child cannot tell (a box's
// window destroyed under it): work that never answers is ended with the
// watch's answer, well within a second, and its group with it; an answer
// that comes just after the watch's word (a box clicked shuts its window
// just before its answer comes) is the one taken.
TEST(ChildProcess, AWatchEndsAChildGroupWithItsAnswerUnlessTheWorkAnswersInTime) {
  const struct {
    const char* name;
    int answersAfterMs;  // -1: never
    int expected;
  } cases[] = {{"never answers", -1, 7}, {"answers just after the watch", 100, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int pids[2];
    ASSERT_EQ(pipe(pids), 0);
    struct Work {
      int fd, answersAfterMs;
    } work{pids[1], c.answersAfterMs};
    const ChildWatch watch{[](void*, int) { return true; }, nullptr, -1, 7};
    const auto start = std::chrono::steady_clock::now();
    int answer = 0;
    const bool answered = RunInChildGroup(
        [](void* data) {
          const Work& w = *static_cast<Work*>(data);
          const pid_t self = getpid();
          if (write(w.fd, &self, sizeof self) != sizeof self) return 0;
          if (w.answersAfterMs < 0) SpinForever();
          std::this_thread::sleep_for(std::chrono::milliseconds(w.answersAfterMs));
          return 5;
        },
        &work, &answer, &watch);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(answered);
    EXPECT_EQ(answer, c.expected);
    pid_t child = 0;
    ASSERT_EQ(read(pids[0], &child, sizeof child), ssize_t(sizeof child));
    EXPECT_TRUE(PollUntil([&] { return !ProcessRuns(child); }, {}, std::chrono::milliseconds(500)));
    close(pids[0]);
    close(pids[1]);
  }
}

}  // namespace
