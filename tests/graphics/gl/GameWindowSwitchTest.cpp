// The real game window under an X server: opening centred, switching between
// the two window sizes and full screen, falling back to the small window when
// the context cannot be rebuilt, and tearing down.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "GameWindowTestSetup.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLContext.h"
#include "platform/GameWindowPlatform.h"
#include "shell/ApplInfo.h"
#include "shell/MainPrefs.h"
#include "support/Poll.h"
#include "support/RecordingDialogs.h"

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

// A window of that size centred on the screen.
Rect Centred(const SDL_Rect& screen, SInt16 width, SInt16 height) {
  return CenteredWindowRect(
      Rect{SInt16(screen.y), SInt16(screen.x), SInt16(screen.y + screen.h), SInt16(screen.x + screen.w)}, width,
      height);
}

// Whether the window's content lies at `r` and its drawable has r's size.
bool ContentIs(const Rect& r) {
  const Rect bounds = GetWindowContentBounds(mainWIND);
  return bounds.left == r.left && bounds.top == r.top && Drawable().width == r.right - r.left &&
         Drawable().height == r.bottom - r.top;
}

// Sizes and places arrive asynchronously from some servers: pumps the
// window's events until the window has settled as expected.
void Settle(const std::function<bool()>& settled) { EXPECT_TRUE(PollUntil(settled, PumpWindowEvents)); }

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
  const Rect expected = Centred(screen, 640, 480);
  Settle([&] { return ContentIs(expected); });
  Rect r = GetWindowContentBounds(mainWIND);
  EXPECT_EQ(r.left, expected.left);
  EXPECT_EQ(r.top, expected.top);
  EXPECT_EQ(Drawable().width, 640);
  EXPECT_EQ(Drawable().height, 480);
  EXPECT_TRUE(FlushingEnabled());
  EXPECT_FALSE(IsFullScreen());

  // The Window menu's "Large": record the size, re-centre.
  AdjustWindowSize(1024, 768);
  const Rect large = Centred(screen, 1024, 768);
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
