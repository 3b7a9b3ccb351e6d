// Game window rules that need no screen: centring on the main device (from
// the fake display services) and the full-screen state answers.
#include <gtest/gtest.h>

#include "graphics/GameWindow.h"
#include "platform/GameWindowPlatform.h"
#include "shell/ApplInfo.h"
#include "shell/MainPrefs.h"
#include "support/FakeDisplayServices.h"
#include "support/RecordingDialogs.h"

namespace {

// CenteredWindowRect halves the device and the window separately, truncating each. For the
// 1001-square device and a 641 × 481 window this gives left 500 − 320 = 180 and top 500 − 240 =
// 260. A window larger than the device gets negative offsets: 400 − 512 = −112.
TEST(GameWindowPlacement, CentresOnTheDeviceWithTruncatingHalves) {
  struct {
    Rect device;
    SInt16 width, height;
    SInt16 left, top;
  } cases[] = {
      {{0, 0, 1080, 1920}, 640, 480, 640, 300},   {{0, 0, 1080, 1920}, 1024, 768, 448, 156},
      {{0, -1280, 1024, 0}, 640, 480, -960, 272},  // a screen left of the origin
      {{0, 0, 1001, 1001}, 641, 481, 180, 260},    // odd sizes: both halves truncate
      {{0, 0, 600, 800}, 1024, 768, -112, -84},    // larger than the screen
  };
  for (const auto& c : cases) {
    // Rects run top, left, bottom, right, so {0, 0, 1080, 1920} is 1920 wide. The window's left is
    // (1920 − 640) / 2 = 640 and its top is (1080 − 480) / 2 = 300.
    Rect r = CenteredWindowRect(c.device, c.width, c.height);
    EXPECT_EQ(r.left, c.left) << c.width;
    EXPECT_EQ(r.top, c.top) << c.width;
    EXPECT_EQ(r.right - r.left, c.width);
    EXPECT_EQ(r.bottom - r.top, c.height);
  }

  // The fake main device must centre the same way: its origin plus half its 1280 by 1024 size,
  // minus half the window.
  FakeDisplayServices fake;
  fake.AddDisplay(1, {100, 50, 1280, 1024}, {FakeDisplayServices::Mode(1, 1280, 1024, 32)});
  Rect r = CenteredWindowRect((*GetMainDevice())->gdRect, 640, 480);
  EXPECT_EQ(r.left, 100 + 640 - 320);
  EXPECT_EQ(r.top, 50 + 512 - 240);
}

// FittedWindowRect centres the content in the work area when it fits with its frame. Otherwise it
// takes the largest rect of the window's shape inside the margins. For 1024 × 768 on a 728-high
// area with a 24-high frame, that is 704 high by 938 wide, top at the 20 of the title bar, left
// (1366 − 938) / 2 = 214.
TEST(GameWindowPlacement, FitsTheWorkAreaWithTheFrameItsTitleBarFirst) {
  const Rect noFrame{0, 0, 0, 0}, frame{20, 2, 4, 2};  // top (the title bar), left, bottom, right
  const Rect laptopLessDock{0, 0, 728, 1366};
  struct {
    const char* what;
    Rect area, margins;
    SInt16 width, height;
    Rect expected;
  } cases[] = {
      {"fits: centred as on the device", {0, 0, 1024, 1280}, noFrame, 640, 480, {272, 320, 752, 960}},
      {"fits: centred on the area above a dock", laptopLessDock, frame, 640, 480, {124, 363, 604, 1003}},
      {"fits exactly", {0, 0, 768, 1366}, noFrame, 1024, 768, {0, 171, 768, 1195}},
      {"too high with its frame: the largest of its shape, the title bar on the area",
       laptopLessDock,
       frame,
       1024,
       768,
       {20, 214, 724, 1152}},
      {"an area below a top panel, on a screen left of the origin",
       {30, -1280, 1024, 0},
       {20, 1, 1, 1},
       640,
       480,
       {287, -960, 767, -320}},
      {"too wide for the area", {0, 0, 600, 500}, frame, 640, 480, {114, 2, 486, 498}},
      {"never below 320 by 240: the title bar's corner stays",
       {0, 0, 200, 300},
       {20, 0, 0, 0},
       640,
       480,
       {20, 0, 260, 320}},
  };
  // In the too-wide case, the 500-wide area less 2 + 2 of frame leaves 496. That gives a height of
  // 372, centred at (600 − 372) / 2 = 114. The smallest case is held at 320 by 240 with its corner
  // just below the title bar.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect r = FittedWindowRect(c.area, c.margins, c.width, c.height);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.bottom, c.expected.bottom);
    EXPECT_EQ(r.right, c.expected.right);
  }
}

// Before any request, IsFullScreen_Displays answers from mainPREFS.fullScreen. A request with no
// window sets fullScreenTried to 1, answers false and writes false back to the preference.
// FullScreenModeGL then leaves fullScreenMode at 0.
TEST(GameWindowState, FullScreenAnswersBeforeAndAfterTheFirstRequest) {
  RecordingDialogs dialogs;
  ASSERT_EQ(mainWIND, nullptr);
  fullScreenMode = fullScreenTried = 0;
  mainPREFS.fullScreen = true;
  // Until a request, the preference answers.
  EXPECT_TRUE(IsFullScreen_Displays());
  mainPREFS.fullScreen = false;
  EXPECT_FALSE(IsFullScreen_Displays());
  // Without a window nothing moves, but the request counts.
  mainPREFS.fullScreen = true;
  FullScreenMode_Displays(255);
  EXPECT_EQ(fullScreenTried, 1);
  EXPECT_FALSE(IsFullScreen_Displays());
  EXPECT_FALSE(mainPREFS.fullScreen) << "the mode in force is written back";
  FullScreenModeGL(7);
  EXPECT_EQ(fullScreenMode, 0);

  // Presenting: nothing while flushing is off, and nothing without a window.
  DisableFlushing();
  EXPECT_EQ(FlushingEnabled(), 0);
  // A null window must be passed over without a report whether flushing is off or on.
  FlushToScreen_Displays(nullptr);
  EnableFlushing();
  FlushToScreen_Displays(nullptr);
  DisableFlushing();
  DisposeGameWindow();
  EXPECT_TRUE(dialogs.Reports().empty());
  // fullScreenTried is global and is reset so later tests start before any request.
  fullScreenTried = 0;
}

// The utilities on a window record with no window system behind it.
TEST(GameWindowUtilities, PortLocksAndContentColours) {
  // A bare record: SetPort_Window gives it a port, which becomes current and whose bounds read
  // back with right 1.
  WindowRecord window{nullptr, nullptr, 0};
  SetPort_Window(&window, nullptr);
  CGrafPtr port = nullptr;
  GDHandle device = nullptr;
  GetGWorld(&port, &device);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(port, GetWindowPort(&window));
  Rect bounds;
  GetPortBounds(port, &bounds);
  EXPECT_EQ(bounds.right, 1);
  LockWindow(&window);
  UnlockWindow(&window);
  // Setting a null port and then the window makes the window's port current again. A null window
  // then leaves the current port alone.
  SetPort_(static_cast<CGrafPtr>(nullptr), nullptr);
  SetPort_(&window, nullptr);
  GetGWorld(&port, &device);
  EXPECT_EQ(port, GetWindowPort(&window));
  SetPort_Window(nullptr, nullptr);  // no window: the port stays
  GetGWorld(&port, &device);
  EXPECT_EQ(port, GetWindowPort(&window));

  // Each paint starts from a 4-entry grey table with seed, flags and size set. It must zero the
  // header and entry 1, give entry 0 its colour with value 0, and set the window's content colour
  // to match.
  CTabHandle table = NewColorTable(4);
  const RGBColor grey{0x5555, 0x5555, 0x5555}, black{0, 0, 0}, white{0xFFFF, 0xFFFF, 0xFFFF};
  const struct {
    void (*paint)(WindowRef, CTabHandle);
    RGBColor colour;
  } cases[] = {{BlackenWindow, black}, {UnBlackenWindow, white}};
  for (const auto& c : cases) {
    (*table)->ctSeed = 77;
    (*table)->ctFlags = 0x8000;
    (*table)->ctSize = 3;
    for (int i = 0; i < 4; i++) (*table)->ctTable[i] = ColorSpec{SInt16(i), grey};
    c.paint(&window, table);
    const ColorTable& t = **table;
    EXPECT_EQ(t.ctSeed, 0);
    EXPECT_EQ(t.ctFlags, 0);
    EXPECT_EQ(t.ctSize, 0);
    EXPECT_EQ(t.ctTable[0].value, 0);
    EXPECT_EQ(t.ctTable[0].rgb.red, c.colour.red);
    EXPECT_EQ(t.ctTable[0].rgb.blue, c.colour.blue);
    EXPECT_EQ(t.ctTable[1].value, 0);
    EXPECT_EQ(t.ctTable[1].rgb.green, 0);
    EXPECT_EQ(t.ctTable[2].value, 2) << "past the first 12 words nothing changes";
    EXPECT_EQ(t.ctTable[2].rgb.red, grey.red);
    EXPECT_EQ(GetWindowContentColor(&window).green, c.colour.green);
  }
  // Without a table, BlackenWindow still sets the content colour. ShowWindowBlack with a table
  // gives black as well.
  BlackenWindow(&window, nullptr);  // no table: the window still turns black
  EXPECT_EQ(GetWindowContentColor(&window).red, 0);
  ShowWindowBlack(&window, table);
  EXPECT_EQ(GetWindowContentColor(&window).red, 0);
  DisposeCTable(table);

  // ForgetWindowPort frees the port, so the current port becomes null and the content colour goes
  // back to white.
  ForgetWindowPort(&window);
  GetGWorld(&port, &device);
  EXPECT_EQ(port, nullptr) << "the freed port is no longer current";
  EXPECT_EQ(GetWindowContentColor(&window).red, 0xFFFF);
  EXPECT_EQ(GetWindowPort(nullptr), nullptr);
}

// These are Pascal strings whose first byte is the length. "Small;Large" adds two items, so
// "Full/" becomes item 3 with its slash kept as plain text. A null menu gives 0.
TEST(GameWindowUtilities, AppendMenuItemAddsPlainTextLast) {
  const unsigned char title[] = "\006Window";
  MenuRef menu = NewMenu(300, title);
  AppendMenu(menu, reinterpret_cast<const unsigned char*>("\013Small;Large"));
  EXPECT_EQ(AppendMenuItem(menu, reinterpret_cast<const unsigned char*>("\005Full/")), 3);
  Str255 text;
  GetMenuItemText(menu, 3, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "Full/");
  EXPECT_EQ(AppendMenuItem(nullptr, text), 0);
  DisposeMenu(menu);
}

// Each call must throw a FatalReport carrying the listed message and detail; returning normally
// fails the case.
TEST(GameWindowUtilities, BlackScreenAndMainWindowNeedTheirWindows) {
  RecordingDialogs dialogs;
  ASSERT_EQ(blackWind, nullptr);
  InitBlackWindow();
  const struct {
    void (*call)();
    const char* message;
    const char* detail;
  } cases[] = {
      {BlackenScreen, "Black window is not initialized!", "BlackenScreen()"},
      {UnBlackenScreen, "Black window is not initialized!", "UnBlackenScreen()"},
      {[] { SetMainWindow(640, 480); }, "Program Error:  InitWindow() must be called once before SetMainWindow().", ""},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.detail << " went on";
    } catch (const FatalReport& report) {
      EXPECT_EQ(report.message, c.message);
      EXPECT_EQ(report.detail, c.detail);
    }
  }
}

}  // namespace
