#include "platform/sdl/WindowPlacement.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <map>
#include <vector>

#include "platform/FrameOnArea.h"
#include "platform/Trace.h"
#include "platform/sdl/XActiveWindow.h"

namespace {

// How long a window manager is given to show, frame or move a window.
const Uint64 kSettleMs = 500;

struct Wanted {
  int x, y;
};

std::map<SDL_Window*, Wanted>& WantedPlaces() {
  static std::map<SDL_Window*, Wanted>* places = new std::map<SDL_Window*, Wanted>;
  return *places;
}

// The frame each window had when last seen out of full screen: a window in
// full screen, or hidden from it, has none for the while.
std::map<SDL_Window*, FrameMargins>& KnownMargins() {
  static std::map<SDL_Window*, FrameMargins>* margins = new std::map<SDL_Window*, FrameMargins>;
  return *margins;
}

// A property's 32-bit items (cardinals, windows, atoms); Xlib hands them back
// as longs.
std::vector<long> LongProperty(Display* display, ::Window window, const char* name, Atom type) {
  std::vector<long> items;
  const Atom property = XInternAtom(display, name, True);
  if (property == None) return items;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      data && format == 32) {
    const long* longs = reinterpret_cast<const long*>(data);
    items.assign(longs, longs + count);
  }
  if (data) XFree(data);
  return items;
}

// A window manager that follows the desktop's conventions runs on the
// display (it names its check window on the root).
bool ManagerRuns(Display* display) {
  return LongProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW).size() == 1;
}

bool ManagerSupports(Display* display, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  const std::vector<long> supported = LongProperty(display, DefaultRootWindow(display), "_NET_SUPPORTED", XA_ATOM);
  return atom != None && std::find(supported.begin(), supported.end(), long(atom)) != supported.end();
}

// Waits on the X connection until `settled` holds. Each look follows a round
// trip, so it sees the server as it is; between looks the wait is for the
// server's next word (the window manager's moves, maps and property changes
// reach the window as events). False when the deadline comes first.
template <typename Settled>
bool WaitForX(Display* display, Uint64 deadline, Settled settled) {
  for (;;) {
    XSync(display, False);
    if (settled()) return true;
    const Uint64 now = SDL_GetTicks64();
    if (now >= deadline) return false;
    pollfd socket{ConnectionNumber(display), POLLIN, 0};
    poll(&socket, 1, int(deadline - now));
  }
}

// A window as the server has it: shown or not, its size, and where its
// content and its outermost window (the frame, once framed) are.
struct Seen {
  bool viewable = false;
  int width = 0, height = 0;
  int contentX = 0, contentY = 0;
  int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
};

// Holds the server for the few reads of one look: the window manager moves
// a frame and the window in it in steps of its own, and reads taken between
// two of them would pair the frame of one moment with the content of another.
class ServerHeld {
 public:
  explicit ServerHeld(Display* display) : display_(display) { XGrabServer(display_); }
  ~ServerHeld() {
    XUngrabServer(display_);
    XFlush(display_);
  }
  ServerHeld(const ServerHeld&) = delete;
  ServerHeld& operator=(const ServerHeld&) = delete;

 private:
  Display* display_;
};

bool Look(Display* display, ::Window window, Seen* seen) {
  // The frame may go at any moment (the window hidden meanwhile).
  XErrorsIgnored ignored(display);
  const ServerHeld held(display);
  XWindowAttributes own{}, outer{};
  unsigned long frame = 0;
  ::Window child = 0;
  if (!XGetWindowAttributes(display, window, &own) || !OutermostWindow(display, window, &frame) ||
      !XGetWindowAttributes(display, frame, &outer) ||
      !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &seen->contentX, &seen->contentY,
                             &child))
    return false;
  seen->viewable = own.map_state == IsViewable;
  seen->width = own.width;
  seen->height = own.height;
  seen->frameX = outer.x;
  seen->frameY = outer.y;
  seen->frameWidth = outer.width + 2 * outer.border_width;
  seen->frameHeight = outer.height + 2 * outer.border_width;
  return true;
}

FrameMargins MarginsSeen(const Seen& s) {
  return FrameMargins{s.contentY - s.frameY, s.contentX - s.frameX, s.frameY + s.frameHeight - s.contentY - s.height,
                      s.frameX + s.frameWidth - s.contentX - s.width};
}

PlacementArea ScreenOf(SDL_Window* window) {
  SDL_Rect r{};
  const int index = SDL_GetWindowDisplayIndex(window);
  if (SDL_GetDisplayBounds(index < 0 ? 0 : index, &r) != 0) return PlacementArea{};
  return PlacementArea{r.x, r.y, r.w, r.h};
}

// The place nearest `wanted` at which the frame seen lies on the area, the
// title bar first.
Wanted OnArea(Wanted wanted, const Seen& s, const PlacementArea& area) {
  const FrameMargins m = MarginsSeen(s);
  const Rect placed = ContentWithFrameOnArea(
      Rect{SInt16(wanted.y), SInt16(wanted.x), SInt16(wanted.y + s.height), SInt16(wanted.x + s.width)},
      Rect{SInt16(m.top), SInt16(m.left), SInt16(m.bottom), SInt16(m.right)},
      Rect{SInt16(area.y), SInt16(area.x), SInt16(area.y + area.height), SInt16(area.x + area.width)});
  return Wanted{placed.left, placed.top};
}

// Asks the window manager to keep the content where a move puts it: the
// frame grows around the content, wherever the frame is.
void KeepContentOnMoves(Display* display, ::Window window) {
  XSizeHints* hints = XAllocSizeHints();
  if (!hints) return;
  long supplied = 0;
  XGetWMNormalHints(display, window, hints, &supplied);
  if (!(hints->flags & PWinGravity) || hints->win_gravity != StaticGravity) {
    hints->flags |= PWinGravity;
    hints->win_gravity = StaticGravity;
    XSetWMNormalHints(display, window, hints);
  }
  XFree(hints);
}

// Shown in a window of its own: the windows PlaceByContent places.
bool ShownWindowed(SDL_Window* window) {
  return !(SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

}  // namespace

void MoveContentTo(SDL_Window* window, int x, int y) {
  if (!window) return;
  WantedPlaces()[window] = Wanted{x, y};
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  const bool managed = display && ManagerRuns(display);
  if (managed) KeepContentOnMoves(display, own);
  // A shown window under a manager is moved by PlaceByContent alone: a move
  // asked for here would still be on its way to a busy manager when
  // PlaceByContent looks, and would be taken for the manager's answer to
  // its own move, or land after it.
  if (managed && ShownWindowed(window)) return;
  // SDL keeps the place as the window's own; it moves the frame by what it
  // last knew of it, which a window manager that honours the gravity above
  // takes for the content's place.
  SDL_SetWindowPosition(window, x, y);
  if (!managed) return;
  XMoveWindow(display, own, x, y);
  XFlush(display);
}

void ForgetWantedPlace(SDL_Window* window) {
  WantedPlaces().erase(window);
  KnownMargins().erase(window);
}

void PlaceByContent(SDL_Window* window) {
  auto found = WantedPlaces().find(window);
  if (found == WantedPlaces().end()) return;
  if (!ShownWindowed(window)) return;
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  // Without a window manager the window itself is placed, exactly.
  if (!display || !ManagerRuns(display)) return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  Seen seen;
  // Shown at its size (a manager that frames its windows shows them framed):
  // the frame around the content is final.
  const bool shown = WaitForX(display, SDL_GetTicks64() + kSettleMs, [&] {
    return Look(display, own, &seen) && seen.viewable && seen.width == width && seen.height == height;
  });
  if (!shown) {
    Trace(TraceKind::Placement, "window %lu not shown at %dx%d within %d ms (%s at %dx%d)", own, width, height,
          int(kSettleMs), seen.viewable ? "shown" : "not shown", seen.width, seen.height);
    // The manager puts the content on the wanted place once it comes to it.
    XMoveWindow(display, own, found->second.x, found->second.y);
    XFlush(display);
    SDL_PumpEvents();
    return;
  }
  KnownMargins()[window] = MarginsSeen(seen);
  const Wanted target = OnArea(found->second, seen, WorkAreaWithin(window, ScreenOf(window)));
  auto at = [&](const Wanted& place) {
    return Look(display, own, &seen) && seen.contentX == place.x && seen.contentY == place.y;
  };
  bool placed = at(target);
  bool answered = true;
  if (!placed) {
    // The gravity of its size hints makes a move name the content's place.
    const Seen before = seen;
    XMoveWindow(display, own, target.x, target.y);
    answered = WaitForX(display, SDL_GetTicks64() + kSettleMs, [&] {
      return Look(display, own, &seen) && (seen.contentX != before.contentX || seen.contentY != before.contentY);
    });
    placed = at(target);
  }
  // Only a manager seen to answer the move elsewhere is moved again: one that
  // has not answered yet may still put the content where asked.
  if (!placed && answered) {
    // A manager that puts the frame on the place asked for: the frame goes
    // as far as the content is off.
    XMoveWindow(display, own, seen.frameX + target.x - seen.contentX, seen.frameY + target.y - seen.contentY);
    placed = WaitForX(display, SDL_GetTicks64() + kSettleMs, [&] { return at(target); });
  }
  if (!placed)
    Trace(TraceKind::Placement, "window %lu not at %d,%d within %d ms (content at %d,%d)", own, target.x, target.y,
          int(kSettleMs), seen.contentX, seen.contentY);
  // SDL learns the new place from the window manager's notice.
  SDL_PumpEvents();
}

PlacementArea WorkAreaWithin(SDL_Window* window, const PlacementArea& screen) {
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  if (!display) return screen;
  const ::Window root = DefaultRootWindow(display);
  const std::vector<long> areas = LongProperty(display, root, "_NET_WORKAREA", XA_CARDINAL);
  const std::vector<long> desktop = LongProperty(display, root, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  const size_t first = desktop.size() == 1 && desktop[0] >= 0 ? size_t(desktop[0]) * 4 : 0;
  if (areas.size() < first + 4) return screen;
  const long left = std::max<long>(screen.x, areas[first]), top = std::max<long>(screen.y, areas[first + 1]);
  const long right = std::min<long>(screen.x + screen.width, areas[first] + areas[first + 2]);
  const long bottom = std::min<long>(screen.y + screen.height, areas[first + 1] + areas[first + 3]);
  // A work area that leaves nothing of this screen says nothing of it.
  if (right - left < 1 || bottom - top < 1) return screen;
  return PlacementArea{int(left), int(top), int(right - left), int(bottom - top)};
}

FrameMargins FrameMarginsOf(SDL_Window* window) {
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  if (!display || !ManagerRuns(display)) return FrameMargins{};
  auto known = KnownMargins().find(window);
  if (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
    return known == KnownMargins().end() ? FrameMargins{} : known->second;
  std::vector<long> extents;
  auto said = [&] {
    extents = LongProperty(display, own, "_NET_FRAME_EXTENTS", XA_CARDINAL);
    return extents.size() == 4;
  };
  XWindowAttributes attributes{};
  const bool shown = XGetWindowAttributes(display, own, &attributes) && attributes.map_state != IsUnmapped;
  if (!shown && ManagerSupports(display, "_NET_REQUEST_FRAME_EXTENTS")) {
    // Asked before the window shows, the manager says what its frame will
    // be; what was said of an earlier frame goes first.
    XDeleteProperty(display, own, XInternAtom(display, "_NET_FRAME_EXTENTS", False));
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = own;
    e.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    if (!WaitForX(display, SDL_GetTicks64() + kSettleMs, said))
      Trace(TraceKind::Placement, "window %lu: no frame extents within %d ms", own, int(kSettleMs));
  } else {
    said();
  }
  if (extents.size() != 4) return known == KnownMargins().end() ? FrameMargins{} : known->second;
  // _NET_FRAME_EXTENTS: left, right, top, bottom.
  const FrameMargins margins{int(extents[2]), int(extents[0]), int(extents[3]), int(extents[1])};
  KnownMargins()[window] = margins;
  return margins;
}

void WaitUntilUnframed(SDL_Window* window) {
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  if (!display) return;
  unsigned long outermost = 0;
  WaitForX(display, SDL_GetTicks64() + kSettleMs,
           [&] { return !OutermostWindow(display, own, &outermost) || outermost == own; });
}

void TypeAsDialog(SDL_Window* window) {
  unsigned long own = 0;
  Display* display = XDisplayOf(window, &own);
  if (!display) return;
  const Atom dialog = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, own, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&dialog), 1);
  XFlush(display);
}
