// Calls that must never wait (a lock taken without blocking, a look at a
// pipe, an open that must not stop at a named pipe), run under a deadline of
// their own: a fault that makes one wait fails the test by its name in
// seconds, instead of holding the run until CTest's limit for the label.
//
//   EXPECT_FALSE(NEVER_WAITS(InstanceFrontRequested()));
//
// The call runs on a thread of its own. When it has not returned by the
// deadline the test fails there (a C++ exception that GoogleTest reports in
// the test's name, saying which call waited) and the thread is left behind,
// still waiting, for as long as the program runs. So the call holds copies
// of what it names: NEVER_WAITS captures by value, and the copies live with
// the thread, whatever becomes of the test's scope (a lambda given to
// CallNeverWaits captures by value too). A TempFolder cannot be copied (the
// compiler says so): name its path instead. The copies are const, so an
// out-parameter cannot be a local of the test; give the call one held by a
// shared pointer it copies (`auto dict = std::make_shared<Dict>();
// NEVER_WAITS(Load(dict.get()))`). The test fixture is no copy, and `this`
// is refused (a warning, an error in the build with HALVANE_WERROR): call
// the fixture's member before, and pass what it answers. What the call
// reaches through the program's globals it shares with the tests after it;
// a call that waits is stopped in the system (an open of a named pipe, a
// lock held elsewhere), most often until the program ends.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>

constexpr std::chrono::seconds kNeverWaitsDeadline{3};

template <typename Call>
auto CallNeverWaits(const char* what, Call call, std::chrono::milliseconds deadline = kNeverWaitsDeadline)
    -> std::invoke_result_t<Call> {
  using Result = std::invoke_result_t<Call>;
  auto task = std::make_shared<std::packaged_task<Result()>>(std::move(call));
  std::future<Result> answer = task->get_future();
  std::thread worker([task] { (*task)(); });
  if (answer.wait_for(deadline) != std::future_status::ready) {
    worker.detach();
    throw std::runtime_error(std::string(what) + " did not return within " + std::to_string(deadline.count()) +
                             " ms: it waits");
  }
  // A call that returned is joined: no thread of it is still ending when
  // the program exits (where a leak check stops every thread).
  worker.join();
  return answer.get();
}

#define NEVER_WAITS(call) CallNeverWaits(#call, [=] { return call; })

// The exit status of a forked child that runs such a call, waited for at
// most the deadline: -1 when it did not end normally by then (a child still
// running is killed).
inline int ChildExitWithin(pid_t child, std::chrono::milliseconds deadline = kNeverWaitsDeadline) {
  if (child < 0) return -1;
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0) return -1;
    if (std::chrono::steady_clock::now() >= end) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return -1;
    }
    const timespec pause{0, 2 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}
