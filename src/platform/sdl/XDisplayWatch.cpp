// What the program watches on the X display, besides SDL's own reading:
// - the connection SDL opens breaking: Xlib's own handling calls exit(),
//   whose handlers (SDL_Quit among them) talk to the dead server and never
//   return, so the program's handler takes its place (a child of the
//   program, the message box's, ends alone);
// - the wait for SDL's next event, on the connection's socket and another;
// - the program's windows destroyed by another client, on a connection of
//   their own, and with an X error of the program's own, what ends the
//   program at its next pump (the game window gone);
// - the message box's window, which a child process shows: told by the X
//   client that made it (or by its title where the server names no
//   processes), on a connection of its own, until it is destroyed.
#include "platform/sdl/XDisplayWatch.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/DisplayLost.h"
#include "platform/sdl/XActiveWindow.h"
#include "platform/sdl/XClientProcess.h"
#include "platform/sdl/XErrorHandler.h"

namespace {

int OnXConnectionLost(Display*) {
  // A child of the program (the message box's) shares the handler; the end
  // of its own connection, with the display, is not the program's to run in
  // it (its line, its save, its exit handlers): the program hears of the
  // display on its own connections. The child ends at once.
  if (InAChildProcess()) _exit(1);
  DisplayLost();
}

// The connection the program's windows are watched on (opened with the
// first watch), each SDL window's X window as watched, the X windows
// destroyed meanwhile, and the game window.
struct DestructionWatch {
  Display* display = nullptr;
  std::map<SDL_Window*, unsigned long> watched;
  std::vector<unsigned long> destroyed;
  SDL_Window* game = nullptr;
};
DestructionWatch destruction;

bool Holds(const std::vector<unsigned long>& windows, unsigned long w) {
  return std::find(windows.begin(), windows.end(), w) != windows.end();
}

void Forget(std::vector<unsigned long>& windows, unsigned long w) {
  windows.erase(std::remove(windows.begin(), windows.end(), w), windows.end());
}

// Takes what came on the watch's connection: each watched window destroyed.
void TakeDestructions() {
  if (!destruction.display) return;
  while (XPending(destruction.display) > 0) {
    XEvent e;
    XNextEvent(destruction.display, &e);
    if (e.type != DestroyNotify) continue;
    for (const auto& [sdl, x] : destruction.watched)
      if (x == e.xdestroywindow.window) destruction.destroyed.push_back(x);
  }
}

}  // namespace

void WatchXDisplayConnection() {
  InstallXErrorHandler();
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(OnXConnectionLost);
}

void WaitForXEvents(SDL_Window* window, Uint32 ms, int alsoWatched) {
  unsigned long x = 0;
  Display* display = XDisplayOf(window, &x);
  if (!display) {
    SDL_Delay(std::min<Uint32>(ms, 10));
    return;
  }
  // What the requests still to send bring back is waited for too; events
  // already read wait in Xlib's queue, out of the socket's sight.
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  pollfd sockets[2] = {{ConnectionNumber(display), POLLIN, 0}, {alsoWatched, POLLIN, 0}};
  poll(sockets, alsoWatched >= 0 ? 2 : 1, int(ms));
}

void WatchForDestruction(SDL_Window* window) {
  unsigned long x = 0;
  Display* sdl = XDisplayOf(window, &x);
  if (!sdl || !x) return;
  const auto found = destruction.watched.find(window);
  if (found != destruction.watched.end() && found->second == x) return;
  if (!destruction.display) destruction.display = XOpenDisplay(DisplayString(sdl));
  if (!destruction.display) return;
  destruction.watched[window] = x;
  // Many clients may each ask for a window's structure events; the
  // window's end is one of them.
  XSelectInput(destruction.display, x, StructureNotifyMask);
  XFlush(destruction.display);
}

void WatchGameWindow(SDL_Window* window) {
  destruction.game = window;
  if (window) WatchForDestruction(window);
}

void ForgetDestructionWatch(SDL_Window* window) {
  const auto found = destruction.watched.find(window);
  if (found == destruction.watched.end()) return;
  // Its end, when it comes, is the program's own, and goes unheeded.
  const unsigned long x = found->second;
  destruction.watched.erase(found);
  Forget(destruction.destroyed, x);
  if (destruction.game == window) destruction.game = nullptr;
}

bool DestroyedElsewhere(SDL_Window* window) {
  if (!destruction.watched.count(window)) return false;
  WatchForDestruction(window);
  TakeDestructions();
  return Holds(destruction.destroyed, destruction.watched[window]);
}

void EndOnXTrouble() {
  if (const char* error = OwnXError()) DisplayLost(error);
  if (destruction.game && DestroyedElsewhere(destruction.game))
    DisplayLost("the game window was destroyed by another program");
}

struct ChildWindowWatch {
  Display* display = nullptr;
  int processQuery = 0;  // XClientProcessQuery; 0: windows are told by their title
  std::string title;
  // Told by the process: the top-level windows the child made, and of those
  // the ones shown.
  std::vector<::Window> childWindows;
  std::vector<::Window> shown;
  // Told by the title: the top-level windows made since the watch began,
  // until one has the title (`found`).
  std::vector<::Window> made;
  ::Window found = None;
  bool destroyed = false;
};

namespace {

enum class Title { kGone, kNone, kOther, kSame };

// The window's title as the toolkits set it (UTF-8 in _NET_WM_NAME, and
// WM_NAME), compared with `title`.
Title TitleOf(Display* display, ::Window window, const std::string& title) {
  unsigned char* data = nullptr;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(display, window, name, 0, 1024, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) != Success)
    return Title::kGone;
  const std::string utf8 = data && format == 8 ? std::string(reinterpret_cast<char*>(data), count) : "";
  if (data) XFree(data);
  char* plain = nullptr;
  const std::string latin1 = XFetchName(display, window, &plain) && plain ? plain : "";
  if (plain) XFree(plain);
  if (utf8 == title || latin1 == title) return Title::kSame;
  return utf8.empty() && latin1.empty() ? Title::kNone : Title::kOther;
}

// Where the server says no processes: reads the title of a window made since
// the watch began, at once (it may be gone by the next event).
void LookAtTitle(ChildWindowWatch* watch, ::Window w) {
  if (watch->processQuery || watch->found || !Holds(watch->made, w)) return;
  if (TitleOf(watch->display, w, watch->title) == Title::kSame) watch->found = w;
}

// The window was made by the child or a process it started (its process
// group, which the child leads).
bool MadeByTheChild(ChildWindowWatch* watch, ::Window w, int child) {
  const long process = XClientProcessOf(watch->display, watch->processQuery, w);
  return process > 0 && (process == child || getpgid(pid_t(process)) == child);
}

// Takes what came, telling each window made whose it is.
void TakeWhatCame(ChildWindowWatch* watch, int child) {
  Display* display = watch->display;
  // Any window looked at here may be gone by then.
  XErrorsIgnored ignored(display);
  while (!watch->destroyed && XPending(display) > 0) {
    XEvent e;
    XNextEvent(display, &e);
    if (e.type == CreateNotify && e.xcreatewindow.parent == DefaultRootWindow(display) &&
        !e.xcreatewindow.override_redirect) {
      // Its end is heard wherever it is (a window manager moves it from the
      // root into a frame), and, by title, its title as it is set.
      const ::Window w = e.xcreatewindow.window;
      if (watch->processQuery) {
        if (!MadeByTheChild(watch, w, child)) continue;
        XSelectInput(display, w, StructureNotifyMask);
        watch->childWindows.push_back(w);
      } else if (!watch->found) {
        XSelectInput(display, w, StructureNotifyMask | PropertyChangeMask);
        watch->made.push_back(w);
        LookAtTitle(watch, w);
      }
    } else if (e.type == PropertyNotify) {
      LookAtTitle(watch, e.xproperty.window);
    } else if (e.type == MapNotify) {
      if (Holds(watch->childWindows, e.xmap.window)) watch->shown.push_back(e.xmap.window);
    } else if (e.type == DestroyNotify) {
      const ::Window gone = e.xdestroywindow.window;
      // The child's window, once shown (a toolkit's windows for its own use
      // are never shown), or the one of the title.
      if (gone == watch->found || Holds(watch->shown, gone)) watch->destroyed = true;
      Forget(watch->made, gone);
      Forget(watch->childWindows, gone);
      Forget(watch->shown, gone);
    }
  }
  if (watch->found) watch->made.clear();
}

}  // namespace

ChildWindowWatch* WatchForChildWindow(const char* title) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") != 0) return nullptr;
  // The display SDL opens for a message box.
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  // Heard from here on: the window is made after this returns.
  XSync(display, False);
  ChildWindowWatch* watch = new ChildWindowWatch;
  watch->display = display;
  watch->processQuery = XClientProcessQuery(display);
  watch->title = title;
  return watch;
}

int ChildWindowWatchSocket(ChildWindowWatch* watch) { return watch ? ConnectionNumber(watch->display) : -1; }

bool ChildWindowDestroyed(ChildWindowWatch* watch, int child) {
  if (!watch) return false;
  // Until Xlib's queue is empty, so that the socket tells of the next event
  // (the looks read what comes meanwhile into the queue).
  while (!watch->destroyed) {
    TakeWhatCame(watch, child);
    if (XEventsQueued(watch->display, QueuedAlready) == 0) break;
  }
  return watch->destroyed;
}

void EndChildWindowWatch(ChildWindowWatch* watch) {
  if (!watch) return;
  XCloseDisplay(watch->display);
  delete watch;
}
