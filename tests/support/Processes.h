// Other processes as the system sees them, for tests of what the program's
// children do when it ends.
#pragma once

#include <sys/types.h>

#include <vector>

// Whether the process exists and has not ended: a zombie no one has reaped
// yet (its parent gone) has ended.
bool ProcessRuns(pid_t pid);
// Whether the process is stopped now (by SIGSTOP, say).
bool ProcessStopped(pid_t pid);
// The processes descended from `pid` now: its children, theirs, and so on.
std::vector<pid_t> Descendants(pid_t pid);
