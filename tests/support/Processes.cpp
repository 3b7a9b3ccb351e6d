/*
 * Reads the system's view of processes from /proc. Each process's stat file gives its state letter
 * and its parent, and from those come whether a process runs, whether it is stopped, and the whole
 * tree below it.
 */
#include "support/Processes.h"

#include <dirent.h>

#include <cstdlib>
#include <map>
#include <string>

#include "support/TempFolder.h"

namespace {

// The state letter and the parent of a process, from /proc; false when the
// process is gone.
bool StateOf(pid_t pid, char* state, pid_t* parent) {
  // The stat text reads "pid (name) state parent ...". An unreadable file, as for a process that
  // is gone, ends at the check below.
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  // The name in parentheses may hold blanks and parentheses itself.
  const size_t close = stat.rfind(')');
  // Past the last ')' come a blank, the state letter, a blank and the parent. For "7 (a) b) S 1",
  // close is 7, the state is at 9 and the parent at 11.
  if (close == std::string::npos || close + 4 >= stat.size()) return false;
  *state = stat[close + 2];
  *parent = pid_t(std::strtol(stat.c_str() + close + 4, nullptr, 10));
  return true;
}

}  // namespace

bool ProcessRuns(pid_t pid) {
  char state = 0;
  pid_t parent = 0;
  return StateOf(pid, &state, &parent) && state != 'Z' && state != 'X';
}

bool ProcessStopped(pid_t pid) {
  char state = 0;
  pid_t parent = 0;
  return StateOf(pid, &state, &parent) && state == 'T';
}

// Takes one snapshot of every process's parent and then walks it, so processes that start or end
// during the scan may be missed.
std::vector<pid_t> Descendants(pid_t pid) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long id = std::strtol(entry->d_name, &end, 10);
      char state = 0;
      pid_t parent = 0;
      // Only entries whose whole name is a positive number are processes. The others, such as
      // "self" or "net", are skipped.
      if (id > 0 && *end == 0 && StateOf(pid_t(id), &state, &parent)) children.emplace(parent, pid_t(id));
    }
    closedir(proc);
  }
  std::vector<pid_t> found;
  std::vector<pid_t> next{pid};
  // A depth-first walk: each child found is both answered and searched in turn for children of its
  // own.
  while (!next.empty()) {
    const pid_t p = next.back();
    next.pop_back();
    auto [from, to] = children.equal_range(p);
    for (auto it = from; it != to; ++it) {
      found.push_back(it->second);
      next.push_back(it->second);
    }
  }
  return found;
}
