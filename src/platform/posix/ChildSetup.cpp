#include "platform/posix/ChildSetup.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <initializer_list>

void PrepareChild(pid_t parent) {
  for (int s : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGALRM})
    signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended between the fork and the line above: the
  // child then belongs to another process already and no death signal comes.
  if (getppid() != parent) raise(SIGKILL);
}

void LimitChild(double seconds) {
  if (!(seconds > 0)) seconds = 0.001;
  itimerval limit{};
  const double whole = std::floor(seconds);
  limit.it_value.tv_sec = time_t(whole);
  limit.it_value.tv_usec = suseconds_t((seconds - whole) * 1e6);
  if (limit.it_value.tv_sec == 0 && limit.it_value.tv_usec == 0) limit.it_value.tv_usec = 1;
  // SIGALRM's default action ends the process.
  setitimer(ITIMER_REAL, &limit, nullptr);
}

pid_t ForkWithChannel(const int ends[2]) {
  const pid_t child = fork();
  if (child == 0) CloseInstanceClaimInChild();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
  }
  return child;
}
