// What the tests of a second copy and of a minimised window read beyond one
// program's window: which window the window manager calls active, a window
// minimised as its title bar button does it, a process's CPU time, and a
// folder's files as they stand.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>

#include "support/e2e/Desktop.h"
#include "support/e2e/Program.h"

namespace e2e {

// The window the window manager calls active (the root's
// _NET_ACTIVE_WINDOW), or 0.
XWindow ActiveWindow(Desktop& desktop);
// Starts another copy of the program on the same home folder and waits for
// it to hand over to the running copy and end: "" when it ended cleanly
// within 2 s, else what went wrong, with its diagnostics.
std::string SecondStartHandsOver(Desktop& desktop, const UserHome& home);
// Asks the window manager to minimise the window (ICCCM iconic state).
void Iconify(Desktop& desktop, XWindow window);
// The CPU time (user and system) the process has used, in seconds; negative
// when it cannot be read.
double CpuSeconds(pid_t pid);
// Each item directly in the folder, a regular file with its size, change
// time and content: two looks are equal only when no file was made, removed
// or written between them.
std::map<std::string, std::string> FolderFiles(const std::string& folder);

}  // namespace e2e
