/*
 * Checks the installed error and alert dialogs through a scripted presenter: the texts and layout
 * they show, the beep an error makes, the one-shot dlogPARAMS settings, and the fatal path. On the
 * fatal path the error trap and Shutdown run, and the report ends by throwing ProcessExit, which
 * the fixture catches to read the status. A last test runs the real dialogs in a death-test child
 * with no display.
 */
#include "ShellFixture.h"
#include "foundation/ErrorDialog.h"
#include "platform/KeyCodes.h"
#include "shell/ControlUtilities.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/ShellReports.h"
#include "shell/StandardDialog.h"
#include "support/ScriptedDialogPresenter.h"

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

class ErrorAlertDialogsTest : public ShellTest {
 protected:
  ErrorAlertDialogsTest() {
    // errorShutdown is cleared because, once it is set, every error only reaches the trap. With no
    // window and a 1024×768 screen, the dialog's position can be predicted.
    errorShutdown = false;
    traps = 0;
    dlogPARAMS.Reset();
    platform.hasWindow = false;
    platform.screen = Rect{0, 0, 768, 1024};
    InstallErrorAlertDialogs();
  }
  ~ErrorAlertDialogsTest() override {
    errorShutdown = false;
    dlogPARAMS.Reset();
  }

  // Runs a report that should end the program; answers the exit status.
  template <typename F>
  int ExitStatus(F report) {
    try {
      report();
    } catch (const ProcessExit& exit) {
      return exit.status;
    }
    ADD_FAILURE() << "the report returned";
    return -1;
  }

  // Static so that capture-less lambdas stored in APPL.errorTrap can count calls.
  static inline int traps;
  ScriptedDialogPresenter presenter;
};

TEST_F(ErrorAlertDialogsTest, ErrorDialogShowsItsTextsIconAndButtonThenBeeps) {
  presenter.ClickTitle("OK");
  ErrorDialog("Couldn't load the image.", "LoadPNG()", 1, 0);
  ASSERT_EQ(presenter.shown.size(), 1u);
  const DialogView& v = presenter.shown[0];
  // The error dialog is 400 by 160, and its left edge, 312 = (1024 − 400) / 2, centres it across
  // the screen.
  EXPECT_TRUE(SameRect(v.bounds, Rect{223, 312, 383, 712}));
  EXPECT_EQ(v.icon, 2);
  ASSERT_EQ(v.texts.size(), 2u);
  EXPECT_EQ(v.texts[0], "Error:  Couldn't load the image.");
  EXPECT_EQ(v.texts[1], "LoadPNG()");
  ASSERT_EQ(v.buttons.size(), 1u);  // the flag adds no button
  EXPECT_EQ(v.buttons[0].title, "OK");
  EXPECT_TRUE(v.buttons[0].isDefault);
  EXPECT_TRUE(SameRect(v.buttons[0].bounds, Rect{120, 310, 140, 380}));
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_FALSE(errorShutdown);
}

TEST_F(ErrorAlertDialogsTest, ErrorTextForms) {
  struct Case {
    void (*report)();
    const char* text;
    const char* detail;
  } cases[] = {
      {[] { ErrorDialog("Out of range", SInt16(-43), 0, 0); }, "Error:  Out of range", "-43"},
      {[] { ErrorDialog((const unsigned char*)"\3abc", SInt16(7), 0, 0); }, "Error:  abc", "7"},
      {[] { ErrorDialog("Empty detail", "", 0, 0); }, "Error:  Empty detail", ""},
      {[] { ErrorDialog(std::string(250, 'm').c_str(), "x", 0, 0); }, nullptr, "x"},
  };
  for (const Case& c : cases) {
    presenter.Key(keychar::kReturn);
    c.report();
    const DialogView& v = presenter.shown.back();
    ASSERT_EQ(v.texts.size(), 2u);
    // A 250-character message is cut so that the 8-character prefix and 247 characters of the
    // message fit.
    if (c.text)
      EXPECT_EQ(v.texts[0], c.text);
    else
      EXPECT_EQ(v.texts[0], "Error:  " + std::string(247, 'm'));  // 255 characters in all
    EXPECT_EQ(v.texts[1], c.detail);
  }
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(ErrorAlertDialogsTest, IconIdLastsForOneErrorDialog) {
  // The iconID applies to the first error only; the second error shows the usual error icon, 2.
  // Escape and Enter each close one of the two dialogs.
  dlogPARAMS.iconID = 0;
  presenter.Key(keychar::kEscape);
  presenter.Key(keychar::kEnter);
  ErrorDialog("First", "", 0, 0);
  ErrorDialog("Second", "", 0, 0);
  EXPECT_EQ(presenter.shown[0].icon, 0);
  EXPECT_EQ(presenter.shown[1].icon, 2);
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(ErrorAlertDialogsTest, FatalErrorRunsTheTrapShutsDownAndExitsWithOne) {
  // Shutdown raises another fatal error. That error reaches the trap but shows no second dialog,
  // so only one view is recorded and the exit status stays 1.
  APPL.errorTrap = [] { return SInt32(++traps); };
  APPL.shutdown = [] { ErrorDialog("Raised in Shutdown", "", 0, 1); };
  presenter.ClickTitle("OK");
  EXPECT_EQ(ExitStatus([] { ErrorDialog("Out of memory, couldn't create array", "Array", 0, 1); }), 1);
  EXPECT_TRUE(errorShutdown);
  EXPECT_EQ(traps, 2);  // the fatal error's own, and the one raised inside Shutdown
  EXPECT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(platform.beeps, 1);

  // Once shut down, every report only reaches the trap: no dialog, no beep.
  ErrorDialog("Later", "", 0, 0);
  presenter.ClickTitle("OK");
  AlertDialog("Still shown", "", "OK");
  EXPECT_EQ(traps, 3);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(presenter.shown.size(), 2u);  // alerts are not errors
}

TEST_F(ErrorAlertDialogsTest, TheThreeArgumentFormShowsTheErrorBeforeEnding) {
  presenter.ClickTitle("OK");
  // The three-argument Pascal form always ends the process once the error has been shown.
  EXPECT_EQ(ExitStatus([] { ErrorDialog((const unsigned char*)"\4Gone", (const unsigned char*)"\4here", 0); }), 1);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].texts[0], "Error:  Gone");
  EXPECT_EQ(presenter.shown[0].texts[1], "here");
}

TEST_F(ErrorAlertDialogsTest, WithNoUserTheDefaultButtonIsTakenAndTheTextsGoToStderr) {
  // With no presenter, the default button is taken, and each text goes to standard error followed
  // by a newline.
  SetDialogPresenter(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ExitStatus([] { ErrorDialog("No display", "main()", 0, 1); }), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error:  No display\nmain()\n");
  SetDialogPresenter(&presenter);
}

TEST_F(ErrorAlertDialogsTest, AlertDialogLayoutAndForms) {
  presenter.ClickTitle("OK");
  // An alert is 360 by 120, shows icon 1 and does not beep.
  AlertDialog("OpenAL is required for sound playback.", "", "OK");
  const DialogView& v = presenter.shown.back();
  EXPECT_EQ(v.bounds.right - v.bounds.left, 360);
  EXPECT_EQ(v.bounds.bottom - v.bounds.top, 120);
  EXPECT_EQ(v.icon, 1);
  EXPECT_EQ(v.texts, (std::vector<std::string>{"OpenAL is required for sound playback.", ""}));
  ASSERT_EQ(v.buttons.size(), 1u);
  EXPECT_TRUE(SameRect(v.buttons[0].bounds, Rect{80, 270, 100, 340}));
  EXPECT_EQ(platform.beeps, 0);

  // extraWidth widens the alert from 360 to 400 and is cleared after one alert.
  dlogPARAMS.extraWidth = 40;
  dlogPARAMS.iconID = 0;
  presenter.ClickTitle("Later");
  AlertDialog(SInt32(12), SInt32(-34), "Later");
  EXPECT_EQ(presenter.shown.back().bounds.right - presenter.shown.back().bounds.left, 400);
  EXPECT_EQ(presenter.shown.back().icon, 0);
  EXPECT_EQ(presenter.shown.back().texts, (std::vector<std::string>{"12", "-34"}));
  EXPECT_EQ(dlogPARAMS.extraWidth, 0);

  // An icon chosen by type shows the icon number registered for it.
  ASSERT_EQ(RegisterIconCode(FOUR_CHAR('w', 'a', 'r', 'n'), 2), noErr);
  dlogPARAMS.iconType = FOUR_CHAR('w', 'a', 'r', 'n');
  presenter.ClickTitle("OK");
  AlertDialog("Careful.", "", "OK");
  EXPECT_EQ(presenter.shown.back().icon, 2);

  size_t shown = presenter.shown.size();
  // These Pascal-string alerts and DebugDialog calls record no view here, so the count of views is
  // unchanged.
  AlertDialog((const unsigned char*)"\1x", (const unsigned char*)"\1y");
  AlertDialog((const unsigned char*)"\1x", (const unsigned char*)"\1y", 1);
  DebugDialog("a", "b", 0);
  DebugDialog(SInt32(1), SInt32(2), 0);
  EXPECT_EQ(presenter.shown.size(), shown);
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(ErrorAlertDialogsTest, AnInstalledBeepBackEndSoundsInsteadOfThePlatform) {
  static int sounded;
  sounded = 0;
  // SetBeepBackEnd answers the back end it replaced, which is null at first. Both the error's beep
  // and Beep() reach the installed back end. Removing it sends beeps back to the platform.
  EXPECT_EQ(SetBeepBackEnd([] { ++sounded; }), nullptr);
  presenter.ClickTitle("OK");
  ErrorDialog("Loud", "here", 0, 0);
  Beep();
  EXPECT_EQ(sounded, 2);
  EXPECT_EQ(platform.beeps, 0);
  EXPECT_NE(SetBeepBackEnd(nullptr), nullptr);
  Beep();
  EXPECT_EQ(sounded, 2);
  EXPECT_EQ(platform.beeps, 1);
}

TEST_F(ErrorAlertDialogsTest, AlertAsASheetOfItsParentWindow) {
  WindowRecord parent{nullptr, nullptr, 0};
  // The presenter sees the parent window, and both sheet settings are cleared after the alert.
  dlogPARAMS.sheet = 1;
  dlogPARAMS.parentWindow = &parent;
  presenter.ClickTitle("OK");
  AlertDialog("Sheet", "", "OK");
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_EQ(presenter.shown[0].parent, &parent);
  EXPECT_EQ(dlogPARAMS.sheet, 0);
  EXPECT_EQ(dlogPARAMS.parentWindow, nullptr);
}

}  // namespace

namespace {

// The program as it runs, on the real platform: with no display the error
// goes to standard error, and the process ends with status 1.
TEST(RunningProgram, AFatalErrorIsShownThenEndsTheProcessWithStatusOne) {
  // The threadsafe style starts the statement in a fresh child process, so the unset display
  // variables and the installed dialogs affect only that child. The expected output is a regular
  // expression, hence the escaped dot.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        InstallUserDialogs();
        ErrorDialog("Couldn't open the game window.", "InitGameWindow()", 0, 1);
      },
      testing::ExitedWithCode(1), "Error:  Couldn't open the game window\\.\nInitGameWindow");
}

}  // namespace
