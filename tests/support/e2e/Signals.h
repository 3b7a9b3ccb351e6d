// Ending the program by signals, as a session, a terminal or `kill` does:
// the time from a signal to the end, the program started with arguments,
// and a display on which no OpenGL window can be made (the program then
// shows its dialogs as plain message boxes).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/e2e/Process.h"

struct _XDisplay;

namespace e2e {

class UserHome;

// A script in the folder that starts the bundle's program with the
// arguments, for Program::SetExecutable; it execs the program, so the
// process keeps the script's pid.
std::string ProgramWithArguments(const TempFolder& folder, const std::string& bundle,
                                 const std::vector<std::string>& arguments);

// How a signalled process ended, and how long after the signal.
struct SignalledEnd {
  std::optional<ExitStatus> status;  // nothing when it did not end in time
  Millis took{0};
};
// Sends the signal to the process (a Program or a ChildProcess) and waits up
// to `timeout` for its end.
template <class Process>
SignalledEnd SignalAndWaitForEnd(Process& process, int signal, Millis timeout) {
  const auto sent = Clock::now();
  process.Signal(signal);
  SignalledEnd end;
  end.status = process.WaitForExit(timeout);
  end.took = std::chrono::duration_cast<Millis>(Clock::now() - sent);
  return end;
}

// A private X server without the GLX extension, and no window manager.
class DisplayWithoutGL {
 public:
  // Throws std::runtime_error when the server cannot be started.
  DisplayWithoutGL();
  ~DisplayWithoutGL();
  DisplayWithoutGL(const DisplayWithoutGL&) = delete;
  DisplayWithoutGL& operator=(const DisplayWithoutGL&) = delete;

  const std::string& DisplayName() const { return name_; }
  // Starts the bundle's program on this display with the user's folders, as
  // Program::Start does but with its dialogs shown for real; its standard
  // error goes to the file.
  void StartProgram(ChildProcess& program, const UserHome& home, const std::string& stderrFile) const;
  // How many top-level windows show on the display now.
  int ShownWindows() const;
  // The title (WM_NAME) of a top-level window shown; "" when none shows.
  std::string ShownWindowTitle() const;
  // Whether some client listens for the top-level windows made on the
  // display (structure events of the root window's children).
  bool NewWindowsHeard() const;
  // All top-level windows, shown or not.
  std::vector<unsigned long> TopLevelWindows() const;
  // Holds the X server for this display's own connection alone: the
  // requests of every other client wait until it is let go.
  void HoldServer() const;
  void LetServerGo() const;
  // Makes a top-level window as another program would, titled (WM_NAME and
  // _NET_WM_NAME) unless `title` is empty, shows it and destroys it.
  void ShowAndDestroyAWindow(const std::string& title) const;
  // Destroys each top-level window shown, as another client may; answers
  // how many.
  int DestroyShownWindows() const;

 private:
  std::vector<unsigned long> Shown() const;

  TempFolder folder_;
  ChildProcess server_;
  std::string name_;
  _XDisplay* x_ = nullptr;
};

}  // namespace e2e
