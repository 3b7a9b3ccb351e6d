// A dialog's wait for input sends nothing to the dialog's window. SDL wakes a
// wait of its own by an event sent to a window of the program, on a second
// connection it reads only as it closes; sent to a dialog that goes at that
// moment, it comes back as an error about a gone window as the program ends.
// Here the window SDL would wake the wait through goes for certain: another
// client destroys it right after the event that ends the wait.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "platform/DialogSurface.h"
#include "platform/SDLEventPlatform.h"
#include "support/DisplayCheck.h"
#include "support/Poll.h"
// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

// The thread is blocked in poll() for a second or more, as a wait for input
// is (Xlib's own polls, for a reply or room to write, have no time limit).
bool WaitsInPoll(long thread) {
  std::ifstream in("/proc/self/task/" + std::to_string(thread) + "/syscall");
  long number = -1;
  std::string fds, count, timeout;
  in >> number >> fds >> count >> timeout;
  if (number != SYS_poll || timeout.empty()) return false;
  const int ms = int(std::stoul(timeout, nullptr, 16));
  return ms >= 1000;
}

class DialogWait : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!DisplayNamed()) ReportNoDisplay("no display named");
  }
};

// The dialog waits for input; meanwhile its window gets an event, and the
// window SDL would wake the wait through goes. Then SDL closes its
// connections, and reads what came back on them. Says on standard error
// whether anything was sent to the gone window.
[[noreturn]] void WaitWhileAWindowGoes() {
  SDLPlatform();
  // Every X event becomes an SDL event, so that the one that ends the
  // wait is queued from inside it.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_Window* dialog = SDL_CreateWindow("dialog", 0, 0, 200, 100, SDL_WINDOW_SHOWN);
  // A window another client made, which SDL takes as one of the
  // program's; the newest, the one SDL would wake its wait through.
  Display* other = XOpenDisplay(nullptr);
  if (!dialog || !other) std::_Exit(3);
  const Window foreign = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 50, 50, 0, 0, 0);
  XSync(other, False);
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_CreateWindowFrom(reinterpret_cast<void*>(foreign)) || !SDL_GetWindowWMInfo(dialog, &info) ||
      info.subsystem != SDL_SYSWM_X11)
    std::_Exit(3);
  WindowRecord record{PlatformWindowOfSDL(dialog), nullptr, 0};
  DialogInput input{};

  // Once the dialog waits, its window gets an event, and the other
  // client's window goes.
  const long waiting = syscall(SYS_gettid);
  std::atomic<bool> nudged{false};
  std::thread nudge([&] {
    if (!PollUntil([&] { return WaitsInPoll(waiting); }, {}, std::chrono::seconds(20))) std::_Exit(4);
    nudged = true;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = info.info.x11.window;
    e.xclient.message_type = XInternAtom(other, "HALVANE_NUDGE", False);
    e.xclient.format = 32;
    XSendEvent(other, info.info.x11.window, False, NoEventMask, &e);
    XDestroyWindow(other, foreign);
    XSync(other, False);
  });
  testing::internal::CaptureStderr();
  // The windows' own events (shown, exposed) may still be coming: each
  // ends a wait, so the dialog drains and waits again until the nudge came.
  do {
    while (NextDialogInput(&record, &input)) {
    }
    WaitDialogInput(10000);
  } while (!nudged);
  nudge.join();
  // SDL closes its connections, and reads what came back on them.
  SDL_Quit();
  const std::string said = testing::internal::GetCapturedStderr();
  std::fprintf(stderr, "%s", said.c_str());
  std::fprintf(stderr, said.find("request 25.") == std::string::npos ? "nothing sent to the gone window\n"
                                                                     : "an event sent to the gone window\n");
  std::_Exit(0);
}

}  // namespace

TEST_F(DialogWait, SendsNothingToAWindowOfTheProgramWhichMayBeGoneByThen) {
  EXPECT_EXIT(WaitWhileAWindowGoes(), ::testing::ExitedWithCode(0), "nothing sent to the gone window");
}
