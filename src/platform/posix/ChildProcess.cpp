#include "platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#include "platform/PlatformSystem.h"
#include "platform/posix/ChildSetup.h"

struct ChildLink {
  int fd;
  pid_t pid;  // 0 in the child
};

ChildLink* StartChild(void (*serve)(ChildLink* link, void* data), void* data) {
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return nullptr;
  const pid_t parent = getpid();
  pid_t child = ForkWithChannel(ends);
  if (child < 0) return nullptr;
  if (child == 0) {
    close(ends[0]);
    PrepareChild(parent);
    ChildLink link{ends[1], 0};
    serve(&link, data);
    // An ordinary exit would run the program's own exit handlers and checks
    // (a sanitizer's leak check sees the program's live memory as leaked).
    raise(SIGKILL);
    _exit(0);
  }
  close(ends[1]);
  return new ChildLink{ends[0], child};
}

namespace {

// How long the program waits for a child that sends or takes nothing.
const int kSilenceMs = 10000;

// Waits until the link is ready for `events`. In the child: as long as it
// takes. In the program: false once the child has been silent for
// kSilenceMs or a termination signal has come, so that a child that hangs
// (or was stopped) cannot hold the program.
bool WaitForLink(ChildLink* link, short events) {
  for (int silent = 0;;) {
    if (link->pid > 0 && TerminationSignalled()) return false;
    pollfd ready{link->fd, events, 0};
    const int slice = link->pid > 0 ? kQuitCheckMs : -1;
    const int n = poll(&ready, 1, slice);
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
    if (n == 0 && (silent += slice) >= kSilenceMs) return false;
  }
}

}  // namespace

bool SendToLink(ChildLink* link, const void* bytes, size_t count) {
  if (!link) return false;
  const char* p = static_cast<const char*>(bytes);
  while (count > 0) {
    if (!WaitForLink(link, POLLOUT)) return false;
    ssize_t n = send(link->fd, p, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
  }
  return true;
}

bool ReceiveFromLink(ChildLink* link, void* bytes, size_t count) {
  if (!link) return false;
  char* p = static_cast<char*>(bytes);
  while (count > 0) {
    if (!WaitForLink(link, POLLIN)) return false;
    ssize_t n = recv(link->fd, p, count, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
  }
  return true;
}

void EndChild(ChildLink* link) {
  if (!link) return;
  close(link->fd);
  if (link->pid > 0) {
    // A child is given a second to end by itself, unless the program is
    // asked to end now.
    bool ended = false;
    for (int i = 0; i < 1000 && !ended && !TerminationSignalled(); ++i) {
      pid_t r = waitpid(link->pid, nullptr, WNOHANG);
      ended = r == link->pid || (r < 0 && errno != EINTR);
      if (!ended) {
        const timespec pause{0, 1000000};
        nanosleep(&pause, nullptr);
      }
    }
    if (!ended) {
      kill(link->pid, SIGKILL);
      while (waitpid(link->pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
  }
  delete link;
}

namespace {

// In a child that leads a group: whatever its work started goes with it. A
// child that could not lead one ends alone, never taking the program's
// group with it.
void EndTheGroup(int) {
  if (getpgrp() == getpid())
    kill(0, SIGKILL);
  else
    raise(SIGKILL);
}

}  // namespace

bool RunInChildGroup(int (*work)(void* data), void* data, int* answer, const ChildWatch* watch) {
  int channel[2];
  if (pipe2(channel, O_CLOEXEC) != 0) return false;
  const pid_t parent = getpid();
  const pid_t child = ForkWithChannel(channel);
  if (child < 0) return false;
  if (child == 0) {
    close(channel[0]);
    setpgid(0, 0);
    PrepareChild(parent);
    // The program's end ends the group, not only this child: the work may
    // have started children of its own.
    signal(SIGTERM, EndTheGroup);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) EndTheGroup(0);
    const int result = work(data);
    if (write(channel[1], &result, sizeof result) != sizeof result) _exit(1);
    // Not an ordinary exit: the program's exit handlers are not the child's.
    EndTheGroup(0);
    _exit(0);
  }
  close(channel[1]);
  // Set from both sides, so that the group exists before either goes on.
  setpgid(child, child);
  bool answered = false;
  int graceLeft = -1;  // from the watch's word on
  while (!TerminationSignalled()) {
    // The watch's socket only until it has spoken: unread, it stays ready.
    const bool watching = watch && graceLeft < 0;
    pollfd ready[2] = {{channel[0], POLLIN, 0}, {watching ? watch->socket : -1, POLLIN, 0}};
    const int n = poll(ready, watching && watch->socket >= 0 ? 2 : 1, kQuitCheckMs);
    if (n < 0 && errno != EINTR) break;
    if (n > 0 && ready[0].revents) {
      answered = read(channel[0], answer, sizeof *answer) == sizeof *answer;
      break;
    }
    if (watching && watch->ended(watch->state, int(child))) {
      graceLeft = kWatchGraceMs;
    } else if (graceLeft >= 0 && n == 0 && (graceLeft -= kQuitCheckMs) <= 0) {
      *answer = watch->answer;
      answered = true;
      break;
    }
  }
  close(channel[0]);
  if (kill(-child, SIGKILL) != 0) kill(child, SIGKILL);
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
  return answered;
}
