// Running a helper program and waiting for it: its output, its status, a
// program that cannot be started, and one that takes too long.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/PlatformFiles.h"
#include "platform/PlatformLaunch.h"
#include "platform/PlatformSystem.h"
#include "support/Poll.h"
#include "support/TempFolder.h"

namespace {

TEST(RunProgram, AnswersStatusAndOutputAndGivesUpOnTime) {
  struct Case {
    std::vector<std::string> argv;
    int status;
    std::string output;
  } cases[] = {
      {{"printf", "web-browser.desktop\\n"}, 0, "web-browser.desktop\n"},
      {{"sh", "-c", "echo no >&2; exit 3"}, 3, ""},  // standard error is not output
      {{"halvane-no-such-program"}, 127, ""},
      {{}, 127, ""},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunProgram(c.argv, &output, 5000), c.status) << (c.argv.empty() ? "" : c.argv[0]);
    EXPECT_EQ(output, c.output);
  }
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram({"sleep", "30"}, nullptr, 200), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "it was not killed";
}

// Whether the process has ended and been reaped, by the deadline; a
// process that has not is killed, so that no test leaves it behind.
bool Gone(pid_t pid) {
  const bool gone = PollUntil([pid] { return kill(pid, 0) != 0 && errno == ESRCH; });
  if (!gone) kill(pid, SIGKILL);
  return gone;
}

// A helper that starts a child of its own and hangs: on the time-out the
// child ends too, instead of living on after the helper.
TEST(RunProgram, OnTheTimeOutTheHelpersOwnChildrenEndWithIt) {
  std::string output;
  EXPECT_EQ(RunProgram({"sh", "-c", "sleep 300 & echo $!; wait"}, &output, 500), -1);
  const pid_t grandchild = pid_t(std::stol(output));
  ASSERT_GT(grandchild, 0) << output;
  // Once its parent is gone it is reaped by whoever adopts it.
  EXPECT_TRUE(Gone(grandchild)) << "process " << grandchild << " outlived the helper";
}

// A helper that answers, closes its output and runs on: the limit still
// bounds the whole run, and the helper's group is ended when it passes.
TEST(RunProgram, AHelperThatClosesItsOutputAndRunsOnIsEndedAtTheLimit) {
  TempFolder folder;
  const std::string helper = folder / "helper";
  const std::string pidFile = folder / "pid";
  folder.Write("helper",
               "#!/bin/sh\n"
               "echo web-browser.desktop\n"
               "exec >&-\n"
               "sleep 30 &\n"
               "echo $! > \"$1\"\n"
               "wait\n");
  ASSERT_EQ(chmod(helper.c_str(), 0755), 0);
  std::string output;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram({helper, pidFile}, &output, 500), -1) << "ran past the limit";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the wait outlived the limit";
  EXPECT_EQ(output, "web-browser.desktop\n");
  const pid_t grandchild = pid_t(std::stol(ReadWholeFile(pidFile)));
  ASSERT_GT(grandchild, 0);
  EXPECT_TRUE(Gone(grandchild)) << "process " << grandchild << " outlived the helper";
}

// A quit signal while a helper runs: the wait ends within a second, as at
// the limit, and the helper with it.
TEST(RunProgram, AQuitSignalEndsTheWaitForAHelper) {
  WatchTerminationSignals();
  std::thread signaller([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGTERM);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunProgram({"sleep", "30"}, nullptr, 5000), -1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << "the quit signal was not honoured";
  signaller.join();
  UnwatchTerminationSignals();
}

// The programs started read the folders the program uses: a relative XDG
// value, which the program ignores, reaches none of them; the absolute
// folders take its place. Also for a program started and not waited for.
TEST(RunProgram, HelpersGetTheFoldersTheProgramUses) {
  TempFolder folder;
  ScopedEnv home("HOME", (folder / "home").c_str());
  ScopedEnv configHome("XDG_CONFIG_HOME", "relative/config");
  ScopedEnv dataHome("XDG_DATA_HOME", "relative/data");
  ScopedEnv configDirs("XDG_CONFIG_DIRS", "relative:/etc/halvane-test");
  ScopedEnv dataDirs("XDG_DATA_DIRS", "relative");
  const std::string expected[] = {
      "HOME=" + folder / "home",
      "XDG_CONFIG_HOME=" + folder / "home/.config",
      "XDG_DATA_HOME=" + folder / "home/.local/share",
      "XDG_CONFIG_DIRS=/etc/halvane-test",
      "XDG_DATA_DIRS=/usr/local/share:/usr/share",
  };
  std::string waited;
  ASSERT_EQ(RunProgram({"env"}, &waited, 5000), 0);
  const std::string written = folder / "env";
  ASSERT_EQ(LaunchProgram({"sh", "-c", "env > \"$0.part\" && mv \"$0.part\" \"$0\"", written}), noErr);
  ASSERT_TRUE(PollUntil([&] { return std::filesystem::exists(written); }));
  const std::pair<const char*, std::string> runs[] = {{"waited for", waited},
                                                      {"not waited for", ReadWholeFile(written)}};
  for (const auto& [what, environment] : runs) {
    SCOPED_TRACE(what);
    for (const std::string& entry : expected)
      EXPECT_NE(("\n" + environment).find("\n" + entry + "\n"), std::string::npos) << entry << "\n" << environment;
  }
}

// Without a home the program has no folder of the user's, and a helper gets
// none either: no HOME, and no folder variable with a relative value, which
// the helper would take from its working folder. Absolute entries and other
// variables pass as they are.
TEST(RunProgram, WithoutAHomeNoRelativeFolderReachesAHelper) {
  ScopedEnv home("HOME", nullptr);
  const PasswordHomeLookup system = SetPasswordHomeLookup([] { return std::string(); });
  ScopedEnv configHome("XDG_CONFIG_HOME", "relative/config");
  ScopedEnv dataHome("XDG_DATA_HOME", "relative/data");
  ScopedEnv cacheHome("XDG_CACHE_HOME", "relative/cache");
  ScopedEnv runtime("XDG_RUNTIME_DIR", "relative/run");
  ScopedEnv desktopDir("XDG_DESKTOP_DIR", "Desktop");
  ScopedEnv stateHome("XDG_STATE_HOME", "/state");
  ScopedEnv dataDirs("XDG_DATA_DIRS", "relative:/data/dirs");
  ScopedEnv desktop("XDG_CURRENT_DESKTOP", "Test");
  std::string environment;
  const int status = RunProgram({"env"}, &environment, 5000);
  SetPasswordHomeLookup(system);
  ASSERT_EQ(status, 0);
  std::map<std::string, std::string> variables;
  std::istringstream lines(environment);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals != std::string::npos) variables[line.substr(0, equals)] = line.substr(equals + 1);
  }
  for (const char* gone :
       {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR", "XDG_DESKTOP_DIR"})
    EXPECT_EQ(variables.count(gone), 0u) << gone << "=" << variables[gone];
  const std::pair<const char*, const char*> kept[] = {
      {"XDG_STATE_HOME", "/state"}, {"XDG_DATA_DIRS", "/data/dirs"}, {"XDG_CURRENT_DESKTOP", "Test"}};
  for (const auto& [name, value] : kept) EXPECT_EQ(variables[name], value) << name;
}

}  // namespace
