/*
 * Hands test files and test work to the ordinary user, so that a run as the superuser meets the
 * same checks an ordinary user would. GiveToOrdinaryUser changes the owner of a whole tree.
 * RunAsOrdinaryUser forks, drops rights in the child and waits for it until a deadline, killing
 * and reaping it when time runs out.
 */
#include "support/OrdinaryUser.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "support/Poll.h"

void GiveToOrdinaryUser(const std::string& path) {
  if (geteuid() != 0) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  // lchown changes a link itself and never its target, so links in the tree keep pointing where
  // they did.
  lchown(path.c_str(), kOrdinaryUserId, kOrdinaryUserId);
  // The walk stops quietly at the first error, leaving the rest of the tree as it was.
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    lchown(it->path().c_str(), kOrdinaryUserId, kOrdinaryUserId);
}

int RunAsOrdinaryUser(const std::function<int()>& work, std::chrono::milliseconds deadline) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kOrdinaryUserId) != 0 || setuid(kOrdinaryUserId) != 0))
      _exit(255);
    // Even after the calls succeed, a child still holding superuser rights ends with 255 and never
    // runs work.
    if (geteuid() == 0) _exit(255);
    // An exit status carries only the low eight bits, so a work result of 256 would read back as
    // 0.
    _exit(work() & 255);
  }
  int status = 0;
  bool ended = PollUntil([&] { return waitpid(child, &status, WNOHANG) == child; }, {}, deadline);
  if (!ended) {
    kill(child, SIGKILL);
    // Waiting after the kill reaps the child, so no zombie outlives the test.
    waitpid(child, &status, 0);
    return -1;
  }
  if (!WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
