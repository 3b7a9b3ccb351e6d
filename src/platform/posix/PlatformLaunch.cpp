#include "platform/PlatformLaunch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <string>

#include "platform/PlatformFiles.h"
#include "platform/PlatformSystem.h"
#include "platform/PlatformTime.h"
#include "platform/posix/ChildSetup.h"

namespace {

// Whether the variable names folders: HOME, and the XDG variables of
// folders (XDG_CONFIG_HOME, XDG_DATA_DIRS, XDG_RUNTIME_DIR, ...).
bool IsFolderVariable(const std::string& name) {
  auto endsWith = [&](const char* end) {
    const size_t n = std::char_traits<char>::length(end);
    return name.size() >= n && name.compare(name.size() - n, n, end) == 0;
  };
  return name == "HOME" || (name.rfind("XDG_", 0) == 0 && (endsWith("_HOME") || endsWith("_DIR") || endsWith("_DIRS")));
}

// A folder variable's value with its relative entries left out (a list's
// entries are separated by colons); empty when none is absolute.
std::string AbsoluteEntries(const std::string& value) {
  std::string kept;
  for (size_t start = 0; start <= value.size();) {
    size_t end = value.find(':', start);
    if (end == std::string::npos) end = value.size();
    if (end > start && value[start] == '/') kept += (kept.empty() ? "" : ":") + value.substr(start, end - start);
    start = end + 1;
  }
  return kept;
}

// The environment of a program the process starts: its own, with the
// folders as the program uses them in place of what the variables say. No
// folder variable goes with a relative value: the helper would take it from
// its working folder, a folder the program never uses.
std::vector<std::string> HelperEnvironment() {
  std::vector<std::string> entries = PlatformFolderEnvironment();
  std::set<std::string> given;
  for (const std::string& entry : entries) given.insert(entry.substr(0, entry.find('=')));
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const size_t equals = entry.find('=');
    const std::string name = entry.substr(0, equals);
    if (given.count(name)) continue;
    if (!IsFolderVariable(name)) {
      entries.push_back(entry);
    } else if (name != "HOME" && equals != std::string::npos) {
      const std::string value = AbsoluteEntries(entry.substr(equals + 1));
      if (!value.empty()) entries.push_back(name + "=" + value);
    }
  }
  return entries;
}

// The strings as an argument or environment list, ending with null. Made
// before a fork: the child of a process with threads must not allocate.
std::vector<char*> NullEnded(const std::vector<std::string>& strings) {
  std::vector<char*> list;
  for (const std::string& s : strings) list.push_back(const_cast<char*>(s.c_str()));
  list.push_back(nullptr);
  return list;
}

// Forks twice so that the opener is never left a zombie: the child starts
// the grandchild and leaves at once; a pipe closed on exec tells whether the
// grandchild's exec worked.
OSErr SpawnDetached(const std::vector<std::string>& args) {
  if (args.empty()) return paramErr;
  std::vector<char*> argv = NullEnded(args);
  const std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp = NullEnded(environment);
  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) return fnfErr;
  pid_t child = ForkWithChannel(status);
  if (child < 0) return fnfErr;
  if (child == 0) {
    close(status[0]);
    pid_t grandchild = fork();
    if (grandchild == 0) {
      int devnull = open("/dev/null", O_RDWR);
      if (devnull >= 0) {
        dup2(devnull, 0);
        dup2(devnull, 1);
      }
      execvpe(argv[0], argv.data(), envp.data());
      char failed = 1;
      ssize_t ignored = write(status[1], &failed, 1);
      (void)ignored;
      _exit(127);
    }
    _exit(grandchild < 0 ? 1 : 0);
  }
  close(status[1]);
  // Both waits are short (the child leaves at once, the grandchild's exec
  // closes the pipe), and a quit signal ends them all the same.
  int childStatus = 0;
  pid_t reaped;
  while (((reaped = waitpid(child, &childStatus, WNOHANG)) == 0 || (reaped < 0 && errno == EINTR)) &&
         !TerminationSignalled()) {
    const timespec pause{0, 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  char failed = 0;
  ssize_t n = 0;
  while (!TerminationSignalled()) {
    pollfd ready{status[0], POLLIN, 0};
    const int r = poll(&ready, 1, kQuitCheckMs);
    if (r == 0 || (r < 0 && errno == EINTR)) continue;
    if (r > 0) n = read(status[0], &failed, 1);
    break;
  }
  close(status[0]);
  if (reaped != child || !WIFEXITED(childStatus) || WEXITSTATUS(childStatus) != 0) return fnfErr;
  return n == 1 ? fnfErr : noErr;
}

LaunchProc current = nullptr;
RunProc currentRun = nullptr;

int RunAndWait(const std::vector<std::string>& args, std::string* output, int timeoutMs) {
  if (args.empty()) return 127;
  std::vector<char*> argv = NullEnded(args);
  const std::vector<std::string> environment = HelperEnvironment();
  std::vector<char*> envp = NullEnded(environment);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return 127;
  const pid_t parent = getpid();
  pid_t child = ForkWithChannel(out);
  if (child < 0) return 127;
  if (child == 0) {
    // A group of its own, so that whatever it starts ends with it; the
    // helper itself ends with the program.
    setpgid(0, 0);
    PrepareChild(parent);
    int devnull = open("/dev/null", O_RDWR);
    if (devnull >= 0) {
      dup2(devnull, 0);
      dup2(devnull, 2);
    }
    dup2(out[1], 1);
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  // Set from both sides, so that the group exists before either goes on.
  setpgid(child, child);
  const SInt64 until = SystemMonotonicMs() + timeoutMs;
  bool timedOut = false;
  char buffer[4096];
  // A quit signal ends the run as the limit does.
  for (;;) {
    const SInt64 left = until - SystemMonotonicMs();
    if (left <= 0 || TerminationSignalled()) {
      timedOut = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    int ready = poll(&p, 1, int(std::min(left, SInt64(kQuitCheckMs))));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    if (ready < 0) break;
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    if (output && output->size() < 65536) output->append(buffer, size_t(n));
  }
  close(out[0]);
  // The limit bounds the whole run: a helper that closed its output may
  // still run on.
  int status = 0;
  bool ended = false;
  while (!timedOut && !ended) {
    const pid_t r = waitpid(child, &status, WNOHANG);
    ended = r == child || (r < 0 && errno != EINTR);
    if (ended) break;
    if (SystemMonotonicMs() >= until || TerminationSignalled()) {
      timedOut = true;
    } else {
      const timespec pause{0, 5 * 1000 * 1000};
      nanosleep(&pause, nullptr);
    }
  }
  // The helper's own children go with it: one that still holds the output
  // (or hangs on) would outlive the helper and keep running unseen.
  if (timedOut && kill(-child, SIGKILL) != 0) kill(child, SIGKILL);
  while (!ended && waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace

OSErr LaunchProgram(const std::vector<std::string>& argv) { return current ? current(argv) : SpawnDetached(argv); }

LaunchProc SetLaunchProc(LaunchProc proc) {
  LaunchProc previous = current;
  current = proc;
  return previous;
}

int RunProgram(const std::vector<std::string>& argv, std::string* output, int timeoutMs) {
  return currentRun ? currentRun(argv, output, timeoutMs) : RunAndWait(argv, output, timeoutMs);
}

RunProc SetRunProc(RunProc proc) {
  RunProc previous = currentRun;
  currentRun = proc;
  return previous;
}
