// A minimised game draws nothing: its steps and music go on, at a small part
// of what drawing the menu costs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Instances.h"
#include "support/e2e/Program.h"
#include "support/e2e/WindowState.h"

using namespace e2e;

namespace {

// The CPU the process uses over a span, in seconds per second.
double CpuRate(pid_t pid, std::chrono::milliseconds span) {
  const auto start = std::chrono::steady_clock::now();
  const double before = CpuSeconds(pid);
  std::this_thread::sleep_for(span);
  const double used = CpuSeconds(pid) - before;
  return used / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(MinimisedTest, AMinimisedWindowCostsFarLessThanTheMenu) {
  Desktop desktop;
  UserHome home;
  home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
  Program program(desktop, home);
  ASSERT_EQ(OpenToTheMenu(program), "");
  const auto span = std::chrono::milliseconds(2000);
  const double menu = CpuRate(program.Pid(), span);
  ASSERT_GT(menu, 0.0) << "no CPU time read";

  Iconify(desktop, program.Window());
  ASSERT_TRUE(PollUntil([&] { return IsIconic(desktop, program.Window()); }, {}, Program::kTimeout))
      << program.Diagnostics();
  // Measured in spans until one shows the program at rest (it may take a
  // moment to learn that it is minimised).
  double minimised = menu;
  PollUntil(
      [&] {
        minimised = CpuRate(program.Pid(), span);
        return minimised < menu / 4;
      },
      {}, std::chrono::milliseconds(20000));
  std::printf("CPU on the menu %.3f, minimised %.3f (seconds per second)\n", menu, minimised);
  EXPECT_LT(minimised, menu / 4) << program.Diagnostics();
  ASSERT_TRUE(program.Running()) << program.Diagnostics();

  // Brought back, it draws again.
  desktop.Activate(program.Window());
  ASSERT_TRUE(program.WaitForFocus()) << program.Diagnostics();
  const ScreenImage back = program.WaitForContent([](const ScreenImage& s) { return MainDiffers(s) <= 15; });
  EXPECT_LE(MainDiffers(back), 15) << "the menu did not show again\n" << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("main screen")) << program.Diagnostics();
  const auto end = QuitWithCtrlQ(program);
  ASSERT_TRUE(end) << program.Diagnostics();
  EXPECT_TRUE(end->Clean()) << Describe(*end);
}

}  // namespace
