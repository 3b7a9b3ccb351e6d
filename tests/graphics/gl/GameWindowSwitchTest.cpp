// The real game window under an X server: opening centred on the work area,
// whole with its frame, switching between the two window sizes and full
// screen, falling back to the small window when the context cannot be
// rebuilt, and tearing down.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "DesktopSeen.h"
#include "GameWindowTestSetup.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLContext.h"
#include "platform/GameWindowPlatform.h"
#include "shell/ApplInfo.h"
#include "shell/MainPrefs.h"
#include "shell/Startup.h"
#include "support/Poll.h"
#include "support/RecordingDialogs.h"
#include "support/e2e/Desktop.h"

// Last: Xlib's macros None and Bool clash with names of GoogleTest's.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

struct Size {
  SInt32 width, height;
};

Size Drawable() {
  SInt32 w = 0, h = 0;
  GetWindowContentSize(mainWIND, &w, &h);
  return Size{w, h};
}

SDL_Rect ScreenBounds() {
  SDL_Rect r{};
  SDL_GetDisplayBounds(0, &r);
  return r;
}

// A window of that size centred on the work area, as the test reads it:
// the whole screen without a window manager, the screen less the task bar
// under the harness's (tests/support/wm/under-window-manager.sh).
Rect Centred(SInt16 width, SInt16 height) { return CenteredWindowRect(WorkAreaSeen(), width, height); }

// Whether the window's content lies at `r` and its drawable has r's size.
bool ContentIs(const Rect& r) {
  const Rect bounds = GetWindowContentBounds(mainWIND);
  return bounds.left == r.left && bounds.top == r.top && Drawable().width == r.right - r.left &&
         Drawable().height == r.bottom - r.top;
}

// Sizes and places arrive asynchronously from some servers: pumps the
// window's events until the window has settled as expected.
void Settle(const std::function<bool()>& settled) { EXPECT_TRUE(PollUntil(settled, PumpWindowEvents)); }

// The names the window manager shows its windows under (their
// _NET_WM_VISIBLE_NAME), read on a connection of the test's own.
std::vector<std::string> VisibleNames(Display* display) {
  std::vector<std::string> names;
  for (const unsigned long window :
       e2e::LongProperty(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW)) {
    Atom type = None;
    int format = 0;
    unsigned long length = 0, after = 0;
    unsigned char* text = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_VISIBLE_NAME", False), 0, 1024, False,
                           AnyPropertyType, &type, &format, &length, &after, &text) == Success &&
        text && format == 8)
      names.emplace_back(reinterpret_cast<const char*>(text), length);
    if (text) XFree(text);
  }
  return names;
}

// Under the window manager (openbox), waits until it has dealt with all that
// the program asked of it so far: it shows the window's new title
// (_NET_WM_VISIBLE_NAME) in turn with the moves asked for before. Without a
// manager the server moves windows itself, at once.
bool ManagerCaughtUp() {
  if (!std::getenv("HALVANE_WINDOW_MANAGER")) return true;
  static Display* display = XOpenDisplay(nullptr);
  static int asked = 0;
  const std::string title = "caught up " + std::to_string(++asked);
  SetWindowTitle(mainWIND, title.c_str());
  return display && PollUntil(
                        [&] {
                          const std::vector<std::string> names = VisibleNames(display);
                          return std::find(names.begin(), names.end(), title) != names.end();
                        },
                        PumpWindowEvents);
}

// Stops the window manager for its lifetime, as a busy desktop can hold it
// for longer than the program waits on it; without a manager, nothing.
class ManagerStopped {
 public:
  ManagerStopped() {
    if (const char* pid = std::getenv("HALVANE_WINDOW_MANAGER_PID")) manager_ = std::atoi(pid);
    if (manager_ > 0) kill(manager_, SIGSTOP);
  }
  ~ManagerStopped() {
    if (manager_ > 0) kill(manager_, SIGCONT);
  }
  ManagerStopped(const ManagerStopped&) = delete;
  ManagerStopped& operator=(const ManagerStopped&) = delete;

 private:
  pid_t manager_ = 0;
};

class GameWindowSwitch : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PrepareGameWindowTest()) return;
    DisableFlushing();
    InitGameWindow();
    if (!mainWIND) ReportNoDisplay("no game window");
  }
  void TearDown() override {
    DisposeGameWindow();
    SetGLServices(nullptr);
  }
  RecordingDialogs dialogs;
};

TEST_F(GameWindowSwitch, OpensCentredAndSwitchesSizesAndFullScreen) {
  ASSERT_NE(mainWIND, nullptr);
  SDL_Rect screen = ScreenBounds();
  const Rect expected = Centred(640, 480);
  Settle([&] { return ContentIs(expected); });
  Rect r = GetWindowContentBounds(mainWIND);
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
  EXPECT_EQ(Drawable().width, 640);
  EXPECT_EQ(Drawable().height, 480);
  EXPECT_TRUE(FlushingEnabled());
  EXPECT_FALSE(IsFullScreen());
  // The build world is left the current port, in the window's font.
  CGrafPtr port = nullptr;
  GetGWorld(&port, nullptr);
  EXPECT_EQ(port, buildWORLD);
  EXPECT_EQ(GetPortTextFont(port), chicagoFONT);

  // The Window menu's "Large": record the size, re-centre.
  AdjustWindowSize(1024, 768);
  const Rect large = Centred(1024, 768);
  Settle([&] { return ContentIs(large); });
  r = GetWindowContentBounds(mainWIND);
  EXPECT_EQ(r.left, large.left);
  EXPECT_EQ(r.top, large.top);
  EXPECT_EQ(Drawable().width, 1024);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);

  FullScreenMode(1);
  Settle([&] { return Drawable().width == screen.w && Drawable().height == screen.h; });
  EXPECT_TRUE(IsFullScreen());
  EXPECT_TRUE(WindowIsFullScreen(mainWIND));
  EXPECT_TRUE(mainPREFS.fullScreen);
  EXPECT_EQ(Drawable().width, screen.w);
  EXPECT_EQ(Drawable().height, screen.h);
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], screen.w);
  EXPECT_EQ(viewport[3], screen.h);
  FlushToScreen(nullptr);

  // Back to the window at the recorded size, in its place.
  FullScreenMode(0);
  Settle([&] { return ContentIs(large); });
  EXPECT_FALSE(IsFullScreen());
  EXPECT_FALSE(mainPREFS.fullScreen);
  EXPECT_EQ(Drawable().width, 1024);
  EXPECT_EQ(Drawable().height, 768);
  r = GetWindowContentBounds(mainWIND);
  EXPECT_EQ(r.left, large.left);
  EXPECT_EQ(r.top, large.top);

  // The maximise button asks for full screen; 255 re-applies the preference.
  ZoomEventHandler(8);
  Settle([&] { return IsFullScreen() && Drawable().width == screen.w; });
  EXPECT_TRUE(IsFullScreen());
  FullScreenMode(255);
  EXPECT_TRUE(IsFullScreen());
  EXPECT_TRUE(dialogs.Reports().empty());
}

// Asked for with its content at the screen's top left corner, the window
// keeps its frame on the screen: under a window manager the content comes
// down by the title bar and right by the frame's edge.
TEST_F(GameWindowSwitch, AWindowAskedForAtTheScreensCornerKeepsItsTitleBarOnTheScreen) {
  ASSERT_NE(mainWIND, nullptr);
  SetWindowContentBounds(mainWIND, Rect{0, 0, 480, 640});
  const Rect margins = GetWindowFrameMargins(mainWIND);
  if (std::getenv("HALVANE_WINDOW_MANAGER")) {
    EXPECT_GT(margins.top, 0) << "no title bar under the window manager";
  }
  Settle([&] {
    const Rect r = GetWindowContentBounds(mainWIND);
    return r.top == margins.top && r.left == margins.left;
  });
  const Rect r = GetWindowContentBounds(mainWIND);
  EXPECT_EQ(r.top, margins.top);
  EXPECT_EQ(r.left, margins.left);
}

// Whatever size is asked for and wherever, the whole frame, title bar to
// foot, lies on the work area: above the harness's task bar, and with room
// for the frame the manager puts around a window it may resize. Read from the
// server on the test's own connection once the manager has dealt with all
// that was asked.
TEST_F(GameWindowSwitch, WhereverAskedForTheWholeFrameLiesOnTheWorkArea) {
  ASSERT_NE(mainWIND, nullptr);
  const Rect area = WorkAreaSeen();
  const SInt16 areaWidth = SInt16(area.right - area.left), areaHeight = SInt16(area.bottom - area.top);
  struct {
    const char* what;
    // A place asked for: without a window manager the window is put exactly
    // there (nothing frames it, and no panel is in the way).
    bool place;
    std::function<void()> ask;
  } cases[] = {
      {"a size whose content fits the work area, but not with its frame", false,
       [&] { AdjustWindowSize(areaWidth, SInt16(areaHeight - 8)); }},
      {"the whole screen's size", false, [&] { AdjustWindowSize(SInt16(ScreenBounds().w), SInt16(ScreenBounds().h)); }},
      {"the small size over the task bar", true,
       [&] {
         SetWindowContentBounds(mainWIND, Rect{SInt16(area.bottom - 200), 300, SInt16(area.bottom + 280), 940});
       }},
      {"the small size off the screen's right", true,
       [&] {
         SetWindowContentBounds(mainWIND, Rect{100, SInt16(area.right - 300), 580, SInt16(area.right + 340)});
       }},
      {"a size too large for the work area, out of full screen", false,
       [&] {
         FullScreenMode(1);
         windSIZE = Point{SInt16(areaHeight), SInt16(areaWidth)};
         FullScreenMode(0);
       }},
  };
  const bool managed = std::getenv("HALVANE_WINDOW_MANAGER") != nullptr;
  for (const auto& c : cases) {
    if (c.place && !managed) continue;
    SCOPED_TRACE(c.what);
    c.ask();
    ASSERT_TRUE(ManagerCaughtUp());
    PumpWindowEvents();
    SDL_Window* window = reinterpret_cast<SDL_Window*>(mainWIND->platform);
    const Rect frame = FrameSeen(window), content = GetWindowContentBounds(mainWIND);
    EXPECT_TRUE(WhollyWithin(frame, area))
        << "frame " << Describe(frame) << ", content " << Describe(content) << ", work area " << Describe(area);
    EXPECT_TRUE(WhollyWithin(content, frame)) << "frame " << Describe(frame) << ", content " << Describe(content);
  }
}

// A size kept from a larger screen that does not fit this one's work area
// with its frame: the window opens at once with its whole frame on the
// work area, the frame it has once shown (one the player may resize, with
// a grip along its foot) and not the one it would have had before.
TEST(GameWindowOpening, AtASizeTooLargeForTheWorkAreaWithTheWholeFrameOnIt) {
  RecordingDialogs dialogs;
  if (!PrepareGameWindowTest()) return;
  const Rect area = WorkAreaSeen();
  windSIZE = Point{SInt16(area.bottom - area.top), SInt16(area.right - area.left)};
  DisableFlushing();
  InitGameWindow();
  ASSERT_NE(mainWIND, nullptr);
  ASSERT_TRUE(ManagerCaughtUp());
  PumpWindowEvents();
  const Rect frame = FrameSeen(reinterpret_cast<SDL_Window*>(mainWIND->platform));
  const Rect content = GetWindowContentBounds(mainWIND);
  EXPECT_TRUE(WhollyWithin(frame, area)) << "frame " << Describe(frame) << ", content " << Describe(content)
                                         << ", work area " << Describe(area);
  DisposeGameWindow();
  windSIZE = Point{0, 0};
  EXPECT_TRUE(dialogs.Reports().empty());
}

// Where a window asked for at `asked` ends: there, but for a window asked
// for at the screen's corner, which keeps its frame's title bar on it.
struct Place {
  Rect asked;
  SInt16 left, top;
};

// After the manager has dealt with all that was asked: the content is at the
// place, at the size asked for.
void ExpectPlaced(const Place& place, const std::string& when) {
  ASSERT_TRUE(ManagerCaughtUp());
  const Rect wanted{place.top, place.left, SInt16(place.top + place.asked.bottom - place.asked.top),
                    SInt16(place.left + place.asked.right - place.asked.left)};
  Settle([&] { return ContentIs(wanted); });
  const Rect r = GetWindowContentBounds(mainWIND);
  const std::string asked = std::to_string(place.asked.left) + "," + std::to_string(place.asked.top);
  ASSERT_EQ(r.left, place.left) << when << ", asked at " << asked;
  ASSERT_EQ(r.top, place.top) << when << ", asked at " << asked;
  ASSERT_EQ(Drawable().width, place.asked.right - place.asked.left) << when << ", asked at " << asked;
}

// Placed again and again, the window ends each time where it was asked for,
// under a manager slow to answer too (the harness's busy manager): neither a
// look at the frame and the content taken while the manager moves them, nor
// a move still on its way to the manager, is taken for its answer.
TEST_F(GameWindowSwitch, AWindowPlacedAgainAndAgainEndsEachTimeWhereAsked) {
  ASSERT_NE(mainWIND, nullptr);
  const Rect margins = GetWindowFrameMargins(mainWIND);
  const Rect centred = Centred(640, 480);
  const Place places[] = {
      {Rect{0, 0, 480, 640}, margins.left, margins.top},
      {centred, centred.left, centred.top},
      {Rect{100, 200, 580, 840}, 200, 100},
  };
  for (int round = 0; round < 4; ++round) {
    for (const Place& place : places) {
      SetWindowContentBounds(mainWIND, place.asked);
      ExpectPlaced(place, "round " + std::to_string(round));
      if (HasFatalFailure()) return;
    }
  }
}

// Placed while the manager answers nothing, for longer than the program
// waits on it, the window ends where it was asked for once the manager goes
// on: the program neither moves it again on a guess made before the manager
// answered, nor leaves the move undone when the manager had not yet shown
// the window at its new size.
TEST_F(GameWindowSwitch, AWindowPlacedWhileTheManagerIsHeldEndsWhereAskedOnceItGoesOn) {
  ASSERT_NE(mainWIND, nullptr);
  const Rect margins = GetWindowFrameMargins(mainWIND);
  const Place places[] = {
      {Rect{100, 200, 580, 840}, 200, 100},
      {Rect{0, 0, 480, 640}, margins.left, margins.top},
      {Rect{50, 60, 818, 1084}, 60, 50},  // a new size as well
      {Rect{300, 500, 780, 1140}, 500, 300},
  };
  for (const Place& place : places) {
    {
      const ManagerStopped held;
      SetWindowContentBounds(mainWIND, place.asked);
    }
    ExpectPlaced(place, "held");
    if (HasFatalFailure()) return;
  }
}

// A context that cannot be rebuilt for full screen: the small window instead.
const GLServices* realGL = nullptr;
GLServices noFullScreenGL;
GLContextRef NoFullScreenContext(WindowPtr window) {
  return WindowIsFullScreen(window) ? nullptr : realGL->createContext(window);
}

TEST_F(GameWindowSwitch, FullScreenFallsBackToTheSmallWindow) {
  ASSERT_NE(mainWIND, nullptr);
  AdjustWindowSize(1024, 768);
  QK_DisposeGLForWindow(mainWIND);
  realGL = GetGLServices();
  noFullScreenGL = *realGL;
  noFullScreenGL.createContext = NoFullScreenContext;
  SetGLServices(&noFullScreenGL);
  FullScreenModeGL(1);
  Settle([&] { return Drawable().width == 640; });
  EXPECT_EQ(fullScreenMode, 0);
  EXPECT_FALSE(WindowIsFullScreen(mainWIND));
  EXPECT_EQ(Drawable().width, 640);
  EXPECT_EQ(Drawable().height, 480);
  EXPECT_NE(GetWRefCon(mainWIND), nullptr);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(GameWindowSwitch, DisposingStopsFlushing) {
  ASSERT_NE(mainWIND, nullptr);
  DisposeGameWindow();
  EXPECT_EQ(mainWIND, nullptr);
  EXPECT_FALSE(FlushingEnabled());
  EnableFlushing();
  FlushToScreen(nullptr);  // no window: nothing happens
  DisableFlushing();
  EXPECT_TRUE(dialogs.Reports().empty());
}

}  // namespace
