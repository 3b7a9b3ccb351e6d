/*
 * Helpers for the end-to-end tests that look past one program window. They run a second copy of
 * the program and judge how it ended, read the root window's active-window property, and ask for a
 * window to be minimised through Xlib. They also total a process's CPU time from procfs, and
 * record a folder as a map from each name to its size, change time and content. The functions
 * share no state, and the X ones use the Desktop's display connection.
 */
#include "support/e2e/Instances.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/TempFolder.h"

namespace e2e {

// An empty string means success. The Program destructor stops this copy if it still runs when the
// function returns.
std::string SecondStartHandsOver(Desktop& desktop, const UserHome& home) {
  Program second(desktop, home);
  second.Start();
  const auto status = second.WaitForExit(Millis(2000));
  // An empty optional from WaitForExit means the process had not ended by the deadline.
  if (!status) return "the second start still runs 2 s after it began\n" + second.Diagnostics();
  if (!status->Clean()) return Describe(*status) + "\n" + second.Diagnostics();
  return "";
}

XWindow ActiveWindow(Desktop& desktop) {
  Display* x = desktop.X();
  Atom type;
  int format;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XWindow active = 0;
  // Reads one item of type WINDOW. Xlib hands back format-32 data as an array of unsigned long, so
  // the cast follows that rule. Any other type, format or count leaves active at 0.
  if (XGetWindowProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_ACTIVE_WINDOW", False), 0, 1, False, XA_WINDOW,
                         &type, &format, &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    active = *reinterpret_cast<const unsigned long*>(data);
  // Freed on every path, including when the property had the wrong shape.
  if (data) XFree(data);
  return active;
}

void Iconify(Desktop& desktop, XWindow window) {
  // XIconifyWindow sends the window manager a WM_CHANGE_STATE message through the root. The flush
  // sends it now rather than with the next request.
  XIconifyWindow(desktop.X(), window, DefaultScreen(desktop.X()));
  XFlush(desktop.X());
}

double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold blanks: fields count from the
  // last ')'; utime and stime are fields 14 and 15.
  const size_t close = text.rfind(')');
  // A missing stat file leaves the text empty, so there is no ')' and the result is -1.
  if (close == std::string::npos) return -1;
  // Adding 2 skips the ')' and the blank after it, so the first token read is field 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::stoull(field);
    if (n == 15) stime = std::stoull(field);
  }
  // If the stream ran out before field 15, it is in a failed state and the result is -1.
  if (!fields) return -1;
  // Converts clock ticks to seconds. Example: at 100 ticks per second, utime 250 and stime 50 give
  // 3.0.
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::map<std::string, std::string> FolderFiles(const std::string& folder) {
  std::map<std::string, std::string> files;
  std::error_code error;
  // The error_code form yields no entries for a missing folder instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link is described as itself rather than as its
    // target.
    if (lstat(entry.path().c_str(), &st) != 0) continue;
    // A pipe's times change with what passes through it: only its kind counts.
    files[entry.path().filename()] =
        S_ISREG(st.st_mode) ? std::to_string(st.st_size) + " bytes, changed " + std::to_string(st.st_ctim.tv_sec) +
                                  "." + std::to_string(st.st_ctim.tv_nsec) + ": " + ReadWholeFile(entry.path())
                            : "not a regular file";
  }
  return files;
}

}  // namespace e2e
