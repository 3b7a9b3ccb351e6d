/*
 * Runs a private X desktop for end-to-end tests. StartXServer starts Xvfb and reads back the
 * display it chose. Desktop then connects to it, checks for XTest, starts openbox with an empty
 * home and waits until it announces itself. Tests fake keys and pointer through XTest on the main
 * connection. They read window state from the manager's EWMH properties and grab screen pixels. A
 * second connection, opened by WatchInput, collects the events of a watched window into a log and
 * into press counts that PressKey checks. Teardown closes both connections before stopping the
 * manager and the server.
 */
#include "support/e2e/Desktop.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "support/Poll.h"
#include "support/e2e/PressLog.h"

namespace e2e {

// In X geometry form: 640 by 480 at 10, 20 gives "640x480+10+20".
std::string Describe(const ScreenRect& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

namespace {

// Bounds both the wait for Xvfb's display number and the wait for the window manager.
const Millis kStartTimeout(15000);

// A window may go away between two requests about it; such errors are
// answers, not reasons to end the test process.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// With False, the atom is created when the server does not know it yet.
Atom Intern(Display* x, const char* name) { return XInternAtom(x, name, False); }

}  // namespace

// Asks for at most `most` 32-bit items of the requested type, from the start of the property.
// Items beyond that are not read.
std::vector<unsigned long> LongProperty(Display* x, XWindow window, const char* name, unsigned long type, long most) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<unsigned long> result;
  // Checking the format keeps 8- and 16-bit data out, since only 32-bit items come back as longs.
  // An absent property or a failed request answers an empty list.
  if (XGetWindowProperty(x, window, Intern(x, name), 0, most, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && format == 32) {
    // Xlib hands 32-bit items back as longs.
    const unsigned long* items = reinterpret_cast<const unsigned long*>(data);
    result.assign(items, items + count);
  }
  if (data) XFree(data);
  return result;
}

namespace {

// Reads the display number that Xvfb writes once it is ready.
std::string ReadDisplayNumber(int fd, ChildProcess& server) {
  // Xvfb writes the number and a newline to the pipe. The loop ends on the newline, on the
  // deadline, or when the server is no longer running.
  std::string text;
  const auto deadline = Clock::now() + kStartTimeout;
  while (text.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<Millis>(deadline - Clock::now()).count();
    if (left <= 0 || !server.Running()) break;
    pollfd p{fd, POLLIN, 0};
    // Polling in slices of at most 100 ms notices a server that died within that time.
    int ready = poll(&p, 1, int(std::min<long long>(left, 100)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    char buffer[32];
    ssize_t n = read(fd, buffer, sizeof buffer);
    // End of file means every write end is closed, as when Xvfb exited before writing.
    if (n <= 0) break;
    text.append(buffer, size_t(n));
  }
  size_t end = text.find('\n');
  // Without a full line the answer is empty, which the caller takes as a failed start.
  return end == std::string::npos ? "" : text.substr(0, end);
}

// EWMH requests go to the root with the substructure masks, so the window manager, which redirects
// the root, receives them. The window field names the window they are about.
void SendClientMessage(Display* x, Window target, const char* type, long a, long b, long c) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = Intern(x, type);
  e.xclient.format = 32;
  e.xclient.data.l[0] = a;
  e.xclient.data.l[1] = b;
  e.xclient.data.l[2] = c;
  XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

std::vector<Window> Children(Display* x, Window w) {
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (XQueryTree(x, w, &root, &parent, &children, &count) && children) result.assign(children, children + count);
  if (children) XFree(children);
  return result;
}

// Answers 0 when the query fails, as for a window that is gone. Loops that climb with it stop on
// 0.
Window Parent(Display* x, Window w) {
  Window root, parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(x, w, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

}  // namespace

std::string StartXServer(ChildProcess& server, const TempFolder& folder, const std::string& screen,
                         const std::vector<std::string>& extra) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of other children. The write end goes to Start along with its
  // number in -displayfd.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> command{"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten",
                                   "tcp",  "-noreset"};
  command.insert(command.end(), extra.begin(), extra.end());
  try {
    server.Start(command, BaseEnvironment(), "", folder / "xvfb.log", fds[1]);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    throw;
  }
  // Closing this process's write end lets the read see end of file once Xvfb's copy closes.
  close(fds[1]);
  std::string number = ReadDisplayNumber(fds[0], server);
  close(fds[0]);
  if (number.empty()) throw std::runtime_error("Xvfb did not start: " + ReadWholeFile(folder / "xvfb.log"));
  // Answers a display name such as ":99".
  return ":" + number;
}

Desktop::Desktop(int width, int height) : width_(width), height_(height) {
  // The handler is process-wide and is set before any connection exists, so no X error aborts the
  // tests.
  XSetErrorHandler(IgnoreXError);
  // 24 bits of depth give 8 bits to each of red, green and blue in grabbed pixels.
  name_ = StartXServer(server_, folder_, std::to_string(width) + "x" + std::to_string(height) + "x24");
  x_ = XOpenDisplay(name_.c_str());
  if (!x_) throw std::runtime_error("cannot open the private display " + name_);
  int event, error, major, minor;
  if (!XTestQueryExtension(x_, &event, &error, &major, &minor))
    throw std::runtime_error("the private display has no XTest extension");

  // The manager's settings are Debian's defaults (its own home is empty).
  const std::string home = folder_.MakeFolder("home");
  // Every place openbox looks for settings is inside the private, empty home, so the user's own
  // configuration never applies.
  auto env = BaseEnvironment();
  env["DISPLAY"] = name_;
  env["HOME"] = home;
  env["XDG_CONFIG_HOME"] = home + "/.config";
  env["XDG_CACHE_HOME"] = home + "/.cache";
  env["XDG_DATA_HOME"] = home + "/.local/share";
  // --sm-disable keeps openbox from connecting to a session manager.
  manager_.Start({"openbox", "--sm-disable"}, env, "", folder_ / "openbox.log");
  WaitForWindowManager();
}

// Tears down the display while the manager is left running. The own windows are destroyed before
// the connection closes, and the connection closes before the server stops. With x_ and watcher_
// null afterwards, the destructor skips them.
void Desktop::StopServer() {
  if (watcher_) XCloseDisplay(watcher_);
  watcher_ = nullptr;
  if (x_) {
    for (XWindow w : ownWindows_) XDestroyWindow(x_, w);
    XCloseDisplay(x_);
    x_ = nullptr;
  }
  ownWindows_.clear();
  server_.Stop(Millis(2000));
}

// Both connections close first, then the manager gets a second to stop before the server gets two.
Desktop::~Desktop() {
  if (watcher_) XCloseDisplay(watcher_);
  if (x_) {
    for (XWindow w : ownWindows_) XDestroyWindow(x_, w);
    XCloseDisplay(x_);
  }
  manager_.Stop(Millis(1000));
  server_.Stop(Millis(2000));
}

void Desktop::WaitForWindowManager() {
  Window root = DefaultRootWindow(x_);
  bool ready = PollUntil(
      [&] {
        // A manager that exited ends the poll at once. The check below then tells this apart from
        // a ready manager.
        if (!manager_.Running()) return true;
        // The manager redirects the root's map requests before it announces itself.
        return !LongProperty(x_, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).empty() &&
               !LongProperty(x_, root, "_NET_SUPPORTED", XA_ATOM).empty();
      },
      {}, kStartTimeout);
  if (!ready || !manager_.Running())
    throw std::runtime_error("the window manager did not start: " + ReadWholeFile(folder_ / "openbox.log"));
}

// XSync waits until the server has handled every request sent so far, not merely until they are
// sent.
void Desktop::Flush() { XSync(x_, False); }

// _NET_CLIENT_LIST is the manager's list of the client windows it manages.
std::vector<XWindow> Desktop::ManagedWindows() {
  auto list = LongProperty(x_, DefaultRootWindow(x_), "_NET_CLIENT_LIST", XA_WINDOW);
  return std::vector<XWindow>(list.begin(), list.end());
}

// The first managed window whose _NET_WM_PID is pid. A client that does not set that property is
// never found, and the answer is then 0.
XWindow Desktop::WindowOfProcess(pid_t pid) {
  for (XWindow w : ManagedWindows()) {
    auto owner = LongProperty(x_, w, "_NET_WM_PID", XA_CARDINAL);
    if (!owner.empty() && pid_t(owner[0]) == pid) return w;
  }
  return 0;
}

bool Desktop::IsShown(XWindow window) {
  XWindowAttributes a;
  // IsViewable needs the window and all its ancestors mapped. A window of 0 is never shown.
  return window && XGetWindowAttributes(x_, window, &a) && a.map_state == IsViewable;
}

// The origin is translated to root coordinates. The size excludes the border. A window that is
// gone gives an empty rect.
ScreenRect Desktop::ContentRect(XWindow window) {
  XWindowAttributes a;
  if (!window || !XGetWindowAttributes(x_, window, &a)) return ScreenRect{};
  int sx = 0, sy = 0;
  Window child;
  if (!XTranslateCoordinates(x_, window, DefaultRootWindow(x_), 0, 0, &sx, &sy, &child)) return ScreenRect{};
  return ScreenRect{sx, sy, a.width, a.height};
}

std::string Desktop::Title(XWindow window) {
  char* name = nullptr;
  std::string title;
  if (window && XFetchName(x_, window, &name) && name) title = name;
  if (name) XFree(name);
  return title;
}

void Desktop::WatchInput(XWindow window) {
  // The watcher is a connection of its own: its event mask on the window is separate from other
  // clients', and its queue holds only watched events. It is opened once and reused for every
  // watched window.
  if (!watcher_) watcher_ = XOpenDisplay(DisplayString(x_));
  if (!watcher_) return;
  XSelectInput(watcher_, window, KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask);
  // Syncing makes the selection take effect before any key is pressed.
  XSync(watcher_, False);
  seen_ += "watching window " + std::to_string(window) + "\n";
}

// Drains whatever events are pending, appends a line for each, and answers the whole log since the
// first watch.
std::string Desktop::InputSeen() {
  static const char* const kDetails[] = {"Ancestor",         "Virtual", "Inferior",    "Nonlinear",
                                         "NonlinearVirtual", "Pointer", "PointerRoot", "None"};
  static const char* const kModes[] = {"Normal", "Grab", "Ungrab", "WhileGrabbed"};
  while (watcher_ && XPending(watcher_)) {
    XEvent e;
    XNextEvent(watcher_, &e);
    char line[160];
    switch (e.type) {
      case KeyPress:
      case KeyRelease:
        // Counts presses per keycode. The count changes only here, as events are drained, and
        // PressKey relies on that.
        if (e.type == KeyPress) keyPressesSeen_[e.xkey.keycode & 0xFF]++;
        std::snprintf(line, sizeof line, "x %s keycode %u state 0x%x time %lu\n",
                      e.type == KeyPress ? "KeyPress" : "KeyRelease", e.xkey.keycode, e.xkey.state, e.xkey.time);
        break;
      case FocusIn:
      case FocusOut:
        // Masking keeps each index inside its table, mode in 0 to 3 and detail in 0 to 7.
        std::snprintf(line, sizeof line, "x %s mode %s detail %s\n", e.type == FocusIn ? "FocusIn" : "FocusOut",
                      kModes[e.xfocus.mode & 3], kDetails[e.xfocus.detail & 7]);
        break;
      case MapNotify: std::snprintf(line, sizeof line, "x Map\n"); break;
      case UnmapNotify: std::snprintf(line, sizeof line, "x Unmap\n"); break;
      case ReparentNotify: std::snprintf(line, sizeof line, "x Reparent to %lu\n", e.xreparent.parent); break;
      case ConfigureNotify:
        std::snprintf(line, sizeof line, "x Configure %dx%d\n", e.xconfigure.width, e.xconfigure.height);
        break;
      // Events of any other kind add nothing to the log.
      default: line[0] = 0;
    }
    seen_ += line;
  }
  return seen_;
}

// Focus often lies on a child of the client or on the manager's frame. Climbing parents finds the
// managed window that holds it, or 0 on reaching the root, PointerRoot or None.
XWindow Desktop::FocusedWindow() {
  Window focus = 0;
  int revert;
  XGetInputFocus(x_, &focus, &revert);
  auto managed = ManagedWindows();
  Window root = DefaultRootWindow(x_);
  for (Window w = focus; w && w != root && w != PointerRoot; w = Parent(x_, w))
    if (std::find(managed.begin(), managed.end(), w) != managed.end()) return w;
  return 0;
}

bool Desktop::IsFullScreen(XWindow window) {
  auto states = LongProperty(x_, window, "_NET_WM_STATE", XA_ATOM);
  return std::find(states.begin(), states.end(), Intern(x_, "_NET_WM_STATE_FULLSCREEN")) != states.end();
}

// Names are keysym names such as "Return" or "a". A name with no keysym, or a keysym on no key of
// the keyboard map, throws.
unsigned char Desktop::KeyCode(const std::string& key) {
  KeySym sym = XStringToKeysym(key.c_str());
  ::KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(x_, sym);
  if (!code) throw std::invalid_argument("no key called " + key);
  return code;
}

bool Desktop::PressKey(const std::string& key, const std::vector<std::string>& modifiers) {
  std::vector<::KeyCode> held;
  // Every code is resolved before any event is sent, so an unknown name throws with no key left
  // held.
  for (const std::string& m : modifiers) held.push_back(KeyCode(m));
  ::KeyCode k = KeyCode(key);
  NotePress(key);
  if (watcher_) {
    Window focus = 0;
    int revert;
    XGetInputFocus(x_, &focus, &revert);
    // Draining first puts earlier events in the log before this press's line.
    InputSeen();
    seen_ +=
        "harness presses " + key + " (keycode " + std::to_string(k) + "), focus on " + std::to_string(focus) + "\n";
  }
  // Modifiers go down in order, around the key, and are released in reverse order.
  for (::KeyCode m : held) XTestFakeKeyEvent(x_, m, True, CurrentTime);
  XTestFakeKeyEvent(x_, k, True, CurrentTime);
  XTestFakeKeyEvent(x_, k, False, CurrentTime);
  for (auto m = held.rbegin(); m != held.rend(); ++m) XTestFakeKeyEvent(x_, *m, False, CurrentTime);
  Flush();
  if (!watcher_) return true;
  // No drain has run since the one above, so this count cannot include the press just sent.
  const unsigned long before = keyPressesSeen_[k];
  // The comma operator drains first and then compares. A count above `before` means the watched
  // window got the press within a second.
  if (PollUntil([&] { return InputSeen(), keyPressesSeen_[k] > before; }, {}, Millis(1000))) return true;
  seen_ += "the server gave the watched window no press of " + key + "\n";
  return false;
}

void Desktop::KeyDown(const std::string& key) {
  NotePress(key);
  // The key stays down until KeyUp, so it may autorepeat.
  XTestFakeKeyEvent(x_, KeyCode(key), True, CurrentTime);
  Flush();
}

void Desktop::KeyUp(const std::string& key) {
  XTestFakeKeyEvent(x_, KeyCode(key), False, CurrentTime);
  Flush();
}

void Desktop::SetKeyRepeat(Millis delay, Millis interval) {
  // Repeat must be on for the XKB delay and interval, both in milliseconds, to have any effect.
  XAutoRepeatOn(x_);
  if (!XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, unsigned(delay.count()), unsigned(interval.count())))
    throw std::runtime_error("the X server took no key repeat rate");
  XSync(x_, False);
}

void Desktop::MovePointer(int x, int y) {
  // A screen of -1 tells XTest to use the current screen.
  XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
  Flush();
}

void Desktop::Click(int x, int y, int button) {
  XTestFakeMotionEvent(x_, -1, x, y, CurrentTime);
  NotePress("button" + std::to_string(button));
  XTestFakeButtonEvent(x_, unsigned(button), True, CurrentTime);
  XTestFakeButtonEvent(x_, unsigned(button), False, CurrentTime);
  Flush();
}

// Presses button 1 at the middle of the rect and is not noted in the press log.
void Desktop::ClickFrameButton(const ScreenRect& button) {
  XTestFakeMotionEvent(x_, -1, button.x + button.width / 2, button.y + button.height / 2, CurrentTime);
  XTestFakeButtonEvent(x_, 1, True, CurrentTime);
  XTestFakeButtonEvent(x_, 1, False, CurrentTime);
  Flush();
}

void Desktop::ButtonDown(int button) {
  NotePress("button" + std::to_string(button));
  XTestFakeButtonEvent(x_, unsigned(button), True, CurrentTime);
  Flush();
}

void Desktop::ButtonUp(int button) {
  XTestFakeButtonEvent(x_, unsigned(button), False, CurrentTime);
  Flush();
}

std::vector<ScreenRect> Desktop::TitleBarButtons(XWindow window) {
  Window root = DefaultRootWindow(x_), frame = window;
  // Climbs to the ancestor just below the root, which is the manager's frame.
  for (Window p = Parent(x_, frame); p && p != root; p = Parent(x_, frame)) frame = p;
  // A window that was never reparented, or a window of 0, has no frame and no buttons.
  if (!frame || frame == window) return {};
  const ScreenRect content = ContentRect(window);
  // The title bar holds the buttons: small square windows above the content.
  std::vector<ScreenRect> buttons;
  for (Window bar : Children(x_, frame)) {
    for (Window button : Children(x_, bar)) {
      if (!IsShown(button)) continue;
      ScreenRect r = ContentRect(button);
      // A button must be square, at least 6 pixels wide, and end at or above the content's top.
      // With content at y 30, a 12 by 12 window at y 8 ends at 20 and is kept.
      if (r.width >= 6 && r.width == r.height && r.y + r.height <= content.y) buttons.push_back(r);
    }
  }
  // Sorted left to right by x.
  std::sort(buttons.begin(), buttons.end(), [](const ScreenRect& a, const ScreenRect& b) { return a.x < b.x; });
  return buttons;
}

std::optional<ScreenRect> Desktop::CloseButton(XWindow window) {
  auto buttons = TitleBarButtons(window);
  if (buttons.empty()) return std::nullopt;
  // The rightmost button found.
  return buttons.back();
}

void Desktop::RequestClose(XWindow window) {
  // The data are a timestamp and source indication 2, which EWMH assigns to pagers and other
  // direct user actions.
  SendClientMessage(x_, window, "_NET_CLOSE_WINDOW", CurrentTime, 2, 0);
  Flush();
}

void Desktop::DestroyWindow(XWindow window) {
  XDestroyWindow(x_, window);
  XSync(x_, False);
}

void Desktop::Activate(XWindow window) {
  // For _NET_ACTIVE_WINDOW the source indication comes first and the timestamp second.
  SendClientMessage(x_, window, "_NET_ACTIVE_WINDOW", 2, CurrentTime, 0);
  Flush();
}

bool Desktop::KeepAskingForFocus(XWindow window, Millis timeout) {
  // `asked` starts at now, so the first activation is sent only after 500 ms. Later ones follow at
  // most every 500 ms until focus arrives or time runs out.
  auto asked = std::chrono::steady_clock::now();
  return PollUntil([&] { return FocusedWindow() == window; },
                   [&] {
                     if (std::chrono::steady_clock::now() - asked < std::chrono::milliseconds(500)) return;
                     asked = std::chrono::steady_clock::now();
                     Activate(window);
                   },
                   timeout);
}

XWindow Desktop::OpenOtherWindow(const ScreenRect& where) {
  Window root = DefaultRootWindow(x_);
  // X refuses windows of zero size, so each side is at least 1.
  Window w = XCreateSimpleWindow(x_, root, where.x, where.y, unsigned(std::max(where.width, 1)),
                                 unsigned(std::max(where.height, 1)), 0, BlackPixel(x_, DefaultScreen(x_)),
                                 WhitePixel(x_, DefaultScreen(x_)));
  XStoreName(x_, w, "Another application");
  XMapWindow(x_, w);
  Flush();
  // Recorded so that teardown destroys it.
  ownWindows_.push_back(w);
  return w;
}

namespace {

// The rect must lie on screen, or the request fails and, with errors ignored, the answer is null.
// Callers clip with OnScreen first.
XImage* ReadScreen(Display* x, const ScreenRect& r) {
  return XGetImage(x, DefaultRootWindow(x), r.x, r.y, unsigned(r.width), unsigned(r.height), AllPlanes, ZPixmap);
}

ScreenImage ToScreenImage(XImage* image) {
  if (!image) return ScreenImage();
  // Scales each colour mask to 0 to 255. For mask 0xf800 the shift is 11 and max is 31, so 31
  // gives 255 and 16 gives 131.
  auto channel = [](unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    unsigned long value = (pixel & mask) >> shift, max = mask >> shift;
    return int(value * 255 / max);
  };
  ScreenImage result(image->width, image->height);
  for (int y = 0; y < result.Height(); ++y)
    for (int x = 0; x < result.Width(); ++x) {
      unsigned long p = XGetPixel(image, x, y);
      result.Set(x, y,
                 Rgba{channel(p, image->red_mask), channel(p, image->green_mask), channel(p, image->blue_mask), 255});
    }
  // The image is consumed here, whatever the caller does next.
  XDestroyImage(image);
  return result;
}

}  // namespace

// The intersection with the screen. On 640 by 480, 100 by 50 at -20, 10 becomes 80 by 50 at 0, 10.
// With no overlap the rect is empty.
ScreenRect Desktop::OnScreen(const ScreenRect& wanted) const {
  const int left = std::max(wanted.x, 0), top = std::max(wanted.y, 0);
  const int right = std::min(wanted.x + wanted.width, width_), bottom = std::min(wanted.y + wanted.height, height_);
  if (right <= left || bottom <= top) return ScreenRect{};
  return ScreenRect{left, top, right - left, bottom - top};
}

ScreenImage Desktop::Grab(const ScreenRect& wanted) {
  const ScreenRect r = OnScreen(wanted);
  return r.width ? ToScreenImage(ReadScreen(x_, r)) : ScreenImage();
}

// While the window manager reframes a window that changes size, the window
// can for a moment be larger than the frame it lies in: the screen outside
// the frame shows what is beneath, not the window.
bool Desktop::WhollyInItsFrames(XWindow window, const ScreenRect& content) {
  // Every ancestor below the root must hold the content rect whole.
  for (Window w = Parent(x_, window); w && w != DefaultRootWindow(x_); w = Parent(x_, w)) {
    const ScreenRect frame = ContentRect(w);
    if (content.x < frame.x || content.y < frame.y || content.x + content.width > frame.x + frame.width ||
        content.y + content.height > frame.y + frame.height)
      return false;
  }
  return true;
}

ScreenImage Desktop::GrabShownContent(XWindow window, std::string* frames) {
  // The grab keeps other clients, the manager among them, from changing windows between the checks
  // and the read. An image is read only for a shown window lying wholly in its frames and partly
  // on screen.
  XGrabServer(x_);
  ScreenRect r;
  if (IsShown(window)) {
    const ScreenRect content = ContentRect(window);
    if (WhollyInItsFrames(window, content)) r = OnScreen(content);
  }
  XImage* image = r.width ? ReadScreen(x_, r) : nullptr;
  // The description is taken under the same grab, so it matches the pixels.
  if (frames) *frames = DescribeFrames(window);
  XUngrabServer(x_);
  // Flushing sends the ungrab at once instead of leaving the server held.
  Flush();
  // Conversion runs after the ungrab, with the pixels already read.
  return ToScreenImage(image);
}

std::string Desktop::DescribeFrames(XWindow window) {
  static const char* const kMapStates[] = {"unmapped", "unviewable", "viewable"};
  std::string frames;
  // Lists the window and each ancestor below the root, such as "window 12 200x100+10+30 viewable
  // in 9 ...". Clamping keeps the map state inside the table.
  for (Window w = window; w && w != DefaultRootWindow(x_); w = Parent(x_, w)) {
    XWindowAttributes a{};
    XGetWindowAttributes(x_, w, &a);
    frames += (frames.empty() ? "window " : " in ") + std::to_string(w) + " " + Describe(ContentRect(w)) + " " +
              kMapStates[std::clamp(a.map_state, 0, 2)];
  }
  return frames;
}

}  // namespace e2e
