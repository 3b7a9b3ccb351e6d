/*
 * Helpers for ending the program by signals and for a bare X display. A wrapper script starts the
 * program with arguments. DisplayWithoutGL runs its own X server with GLX switched off, keeps one
 * connection to it, and uses that connection to list, name, make and destroy top-level windows and
 * to grab the server. Nothing here waits for a window manager, since this display has none.
 */
#include "support/e2e/Signals.h"

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

#include "support/e2e/Desktop.h"
#include "support/e2e/Program.h"

namespace e2e {

std::string ProgramWithArguments(const TempFolder& folder, const std::string& bundle,
                                 const std::vector<std::string>& arguments) {
  // Each argument is wrapped in single quotes so that the shell passes spaces and other special
  // characters through as they are; exec replaces the shell with the program.
  std::string script = "#!/bin/sh\nexec '" + bundle + "/Contents/bin/halvane'";
  for (const std::string& a : arguments) script += " '" + a + "'";
  const std::string path = folder.Write("halvane-with-arguments", script + "\n");
  // The script must be executable so that Program::SetExecutable can start it directly.
  chmod(path.c_str(), 0755);
  return path;
}

DisplayWithoutGL::DisplayWithoutGL() {
  // Starting the server with "-extension GLX" removes GLX, so the program cannot make an OpenGL
  // window on this display.
  name_ = StartXServer(server_, folder_, "1024x768x24", {"-extension", "GLX"});
  x_ = XOpenDisplay(name_.c_str());
  if (!x_) throw std::runtime_error("cannot open the display " + name_);
  // A window may go between being listed and being looked at.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
}

DisplayWithoutGL::~DisplayWithoutGL() {
  if (x_) XCloseDisplay(x_);
  server_.Stop();
}

void DisplayWithoutGL::StartProgram(ChildProcess& program, const UserHome& home, const std::string& stderrFile) const {
  auto env = home.Environment(name_);
  // The program is set to show its dialogs as real windows, so a test can find them with
  // ShownWindows and ShownWindowTitle.
  env["HALVANE_DIALOGS"] = "shown";
  program.Start({DefaultBundle() + "/Contents/bin/halvane"}, env, "", stderrFile);
}

std::vector<unsigned long> DisplayWithoutGL::Shown() const {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  // If the tree cannot be read, the answer is empty: no window shows.
  if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return {};
  std::vector<unsigned long> shown;
  for (unsigned int i = 0; i < count; ++i) {
    XWindowAttributes a;
    // Only mapped and viewable windows count. A child destroyed after XQueryTree makes
    // XGetWindowAttributes fail, and the error handler set in the constructor ignores it, so that
    // child is skipped.
    if (XGetWindowAttributes(x_, children[i], &a) && a.map_state == IsViewable) shown.push_back(children[i]);
  }
  if (children) XFree(children);
  return shown;
}

int DisplayWithoutGL::ShownWindows() const { return int(Shown().size()); }

std::string DisplayWithoutGL::ShownWindowTitle() const {
  for (unsigned long w : Shown()) {
    char* name = nullptr;
    // Windows without a WM_NAME are passed over, and the first named one wins, so the answer is ""
    // only when no shown window has a name.
    if (XFetchName(x_, w, &name) && name) {
      const std::string title = name;
      XFree(name);
      return title;
    }
  }
  return "";
}

bool DisplayWithoutGL::NewWindowsHeard() const {
  XWindowAttributes a;
  // all_event_masks joins the masks that every client has selected on the root, so any listener
  // for SubstructureNotify counts, not just this connection.
  return XGetWindowAttributes(x_, DefaultRootWindow(x_), &a) && (a.all_event_masks & SubstructureNotifyMask);
}

std::vector<unsigned long> DisplayWithoutGL::TopLevelWindows() const {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return {};
  std::vector<unsigned long> all(children, children + count);
  if (children) XFree(children);
  return all;
}

void DisplayWithoutGL::HoldServer() const {
  XGrabServer(x_);
  // The sync makes the grab take effect before the call returns, so other clients are held from
  // then on.
  XSync(x_, False);
}

void DisplayWithoutGL::LetServerGo() const {
  XUngrabServer(x_);
  XSync(x_, False);
}

void DisplayWithoutGL::ShowAndDestroyAWindow(const std::string& title) const {
  const Window w = XCreateSimpleWindow(x_, DefaultRootWindow(x_), 10, 10, 200, 100, 0, 0, 0);
  if (!title.empty()) {
    XStoreName(x_, w, title.c_str());
    XChangeProperty(x_, w, XInternAtom(x_, "_NET_WM_NAME", False), XInternAtom(x_, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
  }
  XMapWindow(x_, w);
  XDestroyWindow(x_, w);
  // The sync sends the create, map and destroy together and waits until the server has handled all
  // three; anyone listening sees a window appear and vanish.
  XSync(x_, False);
}

int DisplayWithoutGL::DestroyShownWindows() const {
  const std::vector<unsigned long> shown = Shown();
  // Each window is destroyed without waiting in between, and one sync at the end flushes them all.
  for (unsigned long w : shown) XDestroyWindow(x_, w);
  XSync(x_, False);
  return int(shown.size());
}

}  // namespace e2e
