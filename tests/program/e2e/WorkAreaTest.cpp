// A laptop's screen (1366 x 768) with a task bar of 40 pixels along its
// bottom: the windows keep to the part the task bar leaves. The small window
// is centred there; "Large" does not fit with its frame, so it shows at the
// largest size of the picture's shape that does, its title bar and close
// button on the screen and the whole picture (the score and shield bar at
// its foot) above the task bar, from a window, from full screen (the first
// start) or at a start with "Large" kept, while the preferences keep "Large". The program's alert is
// a dialog to the window manager.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "support/Poll.h"
#include "support/TempFolder.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"
#include "support/e2e/WorkArea.h"

using namespace e2e;

namespace {

const char kWindowed[] = "<dict>\t<key>Full Screen</key>\t<false/></dict>";
const char kLargeWindowed[] =
    "<dict>\t<key>Full Screen</key>\t<false/>\t<key>Window Size</key>\t<dict>\t\t<key>H</key>\t\t"
    "<integer>1024</integer>\t\t<key>V</key>\t\t<integer>768</integer>\t</dict></dict>";
constexpr int kScreenWidth = 1366, kScreenHeight = 768, kDock = 40;
// The 640 x 480 content centred on the area the task bar leaves.
const ScreenRect kSmallOnTheWorkArea{(kScreenWidth - 640) / 2, (kScreenHeight - kDock - 480) / 2, 640, 480};

// The menu's button that clears the high scores.
constexpr int kClearScoresX = 640 - 140, kClearScoresY = 122;

class WorkAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dock.WaitUntilKeptFree())
        << "the task bar's strip stayed in the work area: " << Describe(WorkArea(desktop)) << "\n"
        << dock.Describe();
    area = WorkArea(desktop);
    // The alerts as the player sees them, in windows of their own.
    program.SetEnv("HALVANE_DIALOGS", "rendered");
  }

  // Started with a window of the small size, at the menu.
  void OpenWindowedToTheMenu() {
    home.WritePreferences(kWindowed);
    ASSERT_EQ(OpenToTheMenu(program), "");
  }

  // Ctrl+2 at the menu: the window rests larger than the small one, its
  // frame, title bar and close button on the work area and its content
  // above the task bar, at the largest size of the picture's shape there.
  void LargeOnTheWorkArea() {
    ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
    ASSERT_TRUE(program.PressKey("2", {"Control_L"})) << program.Diagnostics();
    LargeRestsOnTheWorkArea();
  }

  // The window, larger than the small one, rests on the work area as above.
  void LargeRestsOnTheWorkArea() {
    ScreenRect content, frame;
    const bool rests = PollUntil([&] {
      content = program.Content();
      frame = FrameRect(desktop, program.Window());
      return content.width > 640 && desktop.IsShown(program.Window()) && LiesWithin(content, frame) &&
             frame.width > content.width && !desktop.GrabShownContent(program.Window()).Empty();
    });
    ASSERT_TRUE(rests) << "no larger framed window: content " << Describe(content) << ", frame " << Describe(frame)
                       << "\n"
                       << program.Diagnostics();
    SCOPED_TRACE("work area " + Describe(area) + ", frame " + Describe(frame) + ", content " + Describe(content));
    EXPECT_TRUE(LiesWithin(frame, area)) << "the frame reaches out of the work area";
    EXPECT_TRUE(LiesWithin(content, area)) << "the picture reaches under the task bar or off the screen";
    const auto close = desktop.CloseButton(program.Window());
    ASSERT_TRUE(close.has_value()) << "no close button\n" << desktop.DescribeFrames(program.Window());
    EXPECT_TRUE(LiesWithin(*close, area)) << "close button at " << Describe(*close);
    // The largest of the picture's shape: the frame fills the area's height.
    EXPECT_EQ(frame.height, area.height);
    EXPECT_NEAR(content.width * 3, content.height * 4, 4) << "not the picture's shape";
  }

  // Waits until the content shows at `wanted`.
  ::testing::AssertionResult ContentAt(const ScreenRect& wanted) {
    ScreenRect shown;
    if (PollUntil([&] { return (shown = program.Content()) == wanted; }, {}, Program::kTimeout))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "content at " << Describe(shown) << ", not " << Describe(wanted) << "\n"
                                         << program.Diagnostics();
  }

  Desktop desktop{kScreenWidth, kScreenHeight};
  BottomDock dock{desktop, kDock};
  ScreenRect area;
  UserHome home;
  Program program{desktop, home};
};

TEST_F(WorkAreaTest, LargeShowsWhollyAboveTheTaskBarWithItsTitleBarOnTheScreen) {
  OpenWindowedToTheMenu();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(ContentAt(kSmallOnTheWorkArea));
  LargeOnTheWorkArea();
  if (HasFatalFailure()) return;

  // Back to the small window, in its place.
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("1", {"Control_L"})) << program.Diagnostics();
  EXPECT_TRUE(ContentAt(kSmallOnTheWorkArea));
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("2", {"Control_L"})) << program.Diagnostics();
  EXPECT_TRUE(PollUntil([&] { return program.Content().width > 640; }, {}, Program::kTimeout));
  // Every placement settled in its time: the window manager's answers were
  // seen as they came.
  const std::string trace = program.Trace();
  EXPECT_EQ(("\n" + trace).find("\nplacement "), std::string::npos) << trace;
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));

  // The preference is still "Large": a larger screen shows it whole.
  const std::string preferences = ReadWholeFile(home.PreferencesFile());
  EXPECT_NE(preferences.find("<integer>1024</integer>"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("<integer>768</integer>"), std::string::npos) << preferences;
}

// "Large" kept from an earlier session on a larger screen: the first
// placement leaves room for the frame the window has once it shows (one the
// player may resize, with a grip along its foot), so the whole frame opens on
// the work area, as Ctrl+2 later in the session puts it.
TEST_F(WorkAreaTest, LargeStoredOpensWhollyAboveTheTaskBar) {
  home.WritePreferences(kLargeWindowed);
  ASSERT_EQ(StartPastTheTitle(program), "");
  LargeRestsOnTheWorkArea();
  if (HasFatalFailure()) return;
  const std::string trace = program.Trace();
  EXPECT_EQ(trace.find("placement:"), std::string::npos) << trace;
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

// The first start is in full screen; Ctrl+2 from there is the same window.
TEST_F(WorkAreaTest, LargeFromFullScreenShowsWhollyAboveTheTaskBar) {
  ASSERT_EQ(StartPastTheTitle(program), "");
  ASSERT_TRUE(PollUntil([&] { return desktop.IsFullScreen(program.Window()); }, {}, Program::kTimeout))
      << program.Diagnostics();
  LargeOnTheWorkArea();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

TEST_F(WorkAreaTest, TheAlertIsADialogOnTheWorkArea) {
  OpenWindowedToTheMenu();
  if (HasFatalFailure()) return;
  // A scores file nobody may write: clearing the table fails, which an alert
  // tells.
  EXPECT_TRUE(ContentAt(kSmallOnTheWorkArea));
  ASSERT_EQ(chmod(home.ScoresFile().c_str(), 0444), 0);
  ASSERT_TRUE(program.ClickGame(kClearScoresX, kClearScoresY)) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("clear scores question")) << program.Diagnostics();
  ASSERT_TRUE(program.PressKey("Return")) << program.Diagnostics();
  XWindow alert = 0;
  PollUntil(
      [&] {
        for (XWindow w : desktop.ManagedWindows())
          if (w != program.Window() && w != dock.Window() && desktop.IsShown(w)) alert = w;
        return alert != 0;
      },
      {}, Program::kTimeout);
  ASSERT_NE(alert, 0u) << "no alert for the failed clearing\n" << program.Diagnostics();

  const auto types = WindowTypes(desktop, alert);
  ASSERT_FALSE(types.empty()) << "the alert names no window type";
  EXPECT_EQ(types.front(), "_NET_WM_WINDOW_TYPE_DIALOG");
  ScreenRect frame;
  EXPECT_TRUE(PollUntil([&] { return LiesWithin(frame = FrameRect(desktop, alert), area); }, {}, Program::kTimeout))
      << "alert's frame at " << Describe(frame) << ", work area " << Describe(area);
  ASSERT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

}  // namespace
