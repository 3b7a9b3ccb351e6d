// With no sound device the program starts with an alert that OpenAL is
// required. Answered with Return, the logo starts; Ctrl+Q about a second into
// the logo ends the program, cleanly each time: nothing that went to the
// alert's window after it had gone (SDL wakes a wait through the window the
// wait was for) ends it on an X error, and no error ends it from inside its
// own way out. The alert is modal: Ctrl+Q while it is up is its own key and
// quits nothing, and once it is answered the program goes on. Its window
// destroyed by another program ends it as its one button does.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

// How many times the start is repeated: where the crash was seen, it came in
// one start of six, and in two of four.
constexpr int kRuns = 10;

// How long the person watches the logo before Ctrl+Q.
constexpr Millis kIntoTheLogo{1000};

// The trace's words for the alert taking a press of Return, and of Q.
const char kReturnAtTheAlert[] = "dialog took sdl KEYDOWN scancode 40 (Return)";
const char kQAtTheAlert[] = "dialog took sdl KEYDOWN scancode 20 (Q)";

// OpenAL's ALSA output asked for a device that no machine has: no sound
// device, whatever the machine holds.
std::string NoSoundDevice(const UserHome& home) {
  const std::string conf = home.Folder().Path() + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=alsa\n[alsa]\ndevice=halvane-no-such-device\n";
  return conf;
}

// A start with no sound device, full screen as a first start or in a window.
// The program's first window is the alert; the game's opens after it.
class NoSoundStart {
 public:
  explicit NoSoundStart(bool windowed) : program_(desktop_, home_) {
    if (windowed) home_.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
    program_.SetEnv("HALVANE_DIALOGS", "rendered");
    program_.SetEnv("ALSOFT_DRIVERS", "alsa");
    program_.SetEnv("ALSOFT_CONF", NoSoundDevice(home_));
    program_.Start();
  }

  Desktop& Screen() { return desktop_; }
  Program& Run() { return program_; }
  XWindow Alert() const { return alert_; }

  // The alert shows, drawn, and holds the focus; no screen of the game takes
  // input meanwhile.
  ::testing::AssertionResult AlertTakesKeys() {
    if (!program_.WaitForWindow()) return Failed("no alert");
    alert_ = program_.Window();
    if (program_.WaitForPicture().OneColour()) return Failed("the alert was not drawn");
    if (!program_.WaitForFocus()) return Failed("the alert did not take the focus");
    if (program_.InputTaker() != "") return Failed("a screen took input while the alert should be up");
    return ::testing::AssertionSuccess();
  }

  // Presses the key once; the trace must show the alert taking the press
  // (`taken`: the trace's words for it).
  ::testing::AssertionResult PressAtTheAlert(const std::string& key, const std::vector<std::string>& modifiers,
                                             const std::string& taken) {
    const int before = program_.TraceCount(taken);
    desktop_.PressKey(key, modifiers);
    if (!PollUntil([&] { return program_.TraceCount(taken) > before; }, {}, Program::kTimeout))
      return Failed("the alert did not take the press (" + taken + ")");
    return ::testing::AssertionSuccess();
  }

  // Once Return has answered the alert: the alert goes, the game's window
  // opens and its logo takes keys. Full screen, the window is hidden and
  // shown again as it is placed: the harness follows it once shown.
  ::testing::AssertionResult LogoAfterTheAlert() {
    if (!PollUntil([&] { return !desktop_.IsShown(alert_); }, {}, Program::kTimeout))
      return Failed("Return did not answer the alert");
    if (!PollUntil(
            [&] { return !program_.Running() || (program_.WaitForWindow(Millis{100}) && program_.Window() != alert_); },
            {}, Program::kFadeTimeout) ||
        !program_.Running())
      return Failed("no game window after the alert");
    if (!program_.WaitForReady("logo")) return Failed("the logo did not come");
    return ::testing::AssertionSuccess();
  }

 private:
  ::testing::AssertionResult Failed(const std::string& what) {
    return ::testing::AssertionFailure() << what << "\n" << program_.Diagnostics();
  }

  Desktop desktop_;
  UserHome home_;
  Program program_;
  XWindow alert_ = 0;
};

// One start as the person's: the alert, Return, a second of the logo,
// Ctrl+Q. The end goes in `ended`; a failure ends the run there, with the
// program's diagnostics.
void RunOnce(bool windowed, std::string* ended) {
  NoSoundStart start(windowed);
  Program& program = start.Run();
  ASSERT_TRUE(start.AlertTakesKeys());
  ASSERT_TRUE(start.PressAtTheAlert("Return", {}, kReturnAtTheAlert));
  ASSERT_TRUE(start.LogoAfterTheAlert());
  // The person watches the logo a moment.
  const auto seen = std::chrono::steady_clock::now();
  PollUntil([&] { return std::chrono::steady_clock::now() - seen >= kIntoTheLogo; }, {}, Program::kTimeout);

  const std::optional<ExitStatus> status = QuitWithCtrlQ(program);
  *ended = status ? Describe(*status) : "not ended";
  ASSERT_TRUE(EndedCleanly(status, program, "Ctrl+Q a second into the logo"));
  EXPECT_EQ(program.Stderr().find("X Error"), std::string::npos) << program.Stderr();
}

TEST(StartupAlertQuitTest, CtrlQOnTheLogoAfterTheNoSoundAlertEndsCleanlyEveryTime) {
  int clean = 0;
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " of " + std::to_string(kRuns));
    // Every other run in a window; the others full screen, as a first start.
    std::string ended = "failed before the end";
    RunOnce(run % 2 == 0, &ended);
    std::printf("run %d (%s): %s\n", run, run % 2 == 0 ? "windowed" : "full screen", ended.c_str());
    std::fflush(stdout);
    clean += ended == "exited with status 0";
  }
  std::printf("%d of %d runs ended cleanly\n", clean, kRuns);
}

// While the alert is up, Ctrl+Q is the alert's: it neither answers the alert
// nor quits, then or once the alert is answered. The person answers with
// Return and the program goes on to its logo, where Ctrl+Q quits.
TEST(StartupAlertQuitTest, CtrlQAtTheNoSoundAlertQuitsNothingAndTheProgramGoesOnOnceAnswered) {
  NoSoundStart start(false);
  Program& program = start.Run();
  ASSERT_TRUE(start.AlertTakesKeys());

  ASSERT_TRUE(start.PressAtTheAlert("q", {"Control_L"}, kQAtTheAlert));
  ASSERT_TRUE(program.Running()) << "Ctrl+Q at the alert ended the program\n" << program.Diagnostics();
  ASSERT_TRUE(start.Screen().IsShown(start.Alert())) << "Ctrl+Q answered the alert\n" << program.Diagnostics();
  // The alert still takes keys after Ctrl+Q: the next key, Return, is its
  // too, and answers it.
  ASSERT_TRUE(start.PressAtTheAlert("Return", {}, kReturnAtTheAlert));
  ASSERT_TRUE(start.LogoAfterTheAlert());

  EXPECT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q at the logo after the alert"));
}

// Another program destroys the alert's window the moment it takes keys: the
// alert ends as its one button ends it, the program goes on to its logo and
// Ctrl+Q ends it cleanly. OpenGL's drawing into the window just destroyed
// crashed the program in every such run; a second later it did not.
TEST(StartupAlertQuitTest, TheNoSoundAlertsWindowDestroyedAsItTakesKeysEndsItAndTheProgramGoesOn) {
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run) + " of " + std::to_string(kRuns));
    NoSoundStart start(run % 2 == 0);
    Program& program = start.Run();
    ASSERT_TRUE(start.AlertTakesKeys());
    start.Screen().DestroyWindow(start.Alert());
    ASSERT_TRUE(start.LogoAfterTheAlert());
    const std::optional<ExitStatus> status = QuitWithCtrlQ(program);
    std::printf("run %d (%s): %s\n", run, run % 2 == 0 ? "windowed" : "full screen",
                status ? Describe(*status).c_str() : "not ended");
    std::fflush(stdout);
    ASSERT_TRUE(EndedCleanly(status, program, "Ctrl+Q on the logo after the alert's window was destroyed"));
  }
}

}  // namespace
