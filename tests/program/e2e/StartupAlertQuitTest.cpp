// With no sound device the program starts with an alert that OpenAL is
// required. Answered with Return, the logo starts; Ctrl+Q about a second into
// the logo ends the program, cleanly each time: nothing that went to the
// alert's window after it had gone (SDL wakes a wait through the window the
// wait was for) ends it on an X error, and no error ends it from inside its
// own way out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>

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

// The trace's words for the alert taking the press of Return.
const char kReturnAtTheAlert[] = "dialog took sdl KEYDOWN scancode 40 (Return)";

// OpenAL's ALSA output asked for a device that no machine has: no sound
// device, whatever the machine holds.
std::string NoSoundDevice(const UserHome& home) {
  const std::string conf = home.Folder().Path() + "/alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=alsa\n[alsa]\ndevice=halvane-no-such-device\n";
  return conf;
}

// One start as the person's: the alert, Return, a second of the logo,
// Ctrl+Q. The end goes in `ended`; a failure ends the run there, with the
// program's diagnostics.
void RunOnce(bool windowed, std::string* ended) {
  Desktop desktop;
  UserHome home;
  if (windowed) home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
  Program program(desktop, home);
  program.SetEnv("HALVANE_DIALOGS", "rendered");
  program.SetEnv("ALSOFT_DRIVERS", "alsa");
  program.SetEnv("ALSOFT_CONF", NoSoundDevice(home));
  program.Start();

  // The alert is the program's first window: the game's opens after it.
  ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
  const XWindow alert = program.Window();
  ASSERT_FALSE(program.WaitForPicture().OneColour()) << "the alert was not drawn\n" << program.Diagnostics();
  ASSERT_TRUE(program.WaitForFocus()) << "the alert did not take the focus\n" << program.Diagnostics();
  ASSERT_EQ(program.InputTaker(), "") << "a screen took input while the alert should be up\n" << program.Diagnostics();

  // Return, once, taken by the alert; the alert goes.
  const int before = program.TraceCount(kReturnAtTheAlert);
  desktop.PressKey("Return");
  ASSERT_TRUE(PollUntil([&] { return program.TraceCount(kReturnAtTheAlert) > before; }, {}, Program::kTimeout))
      << "the alert did not take the press of Return\n"
      << program.Diagnostics();
  ASSERT_TRUE(PollUntil([&] { return !desktop.IsShown(alert); }, {}, Program::kTimeout))
      << "Return did not answer the alert\n"
      << program.Diagnostics();

  // The game's window, and its logo taking keys. Full screen, the window is
  // hidden and shown again as it is placed: the harness follows it once shown.
  ASSERT_TRUE(PollUntil([&] { return program.WaitForWindow(Millis{100}) && program.Window() != alert; }, {},
                        Program::kFadeTimeout))
      << "no game window after the alert\n"
      << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("logo")) << program.Diagnostics();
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

}  // namespace
