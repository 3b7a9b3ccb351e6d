// A quit signal ends the program within a second wherever it waits: in the
// demo (which then says it was cut short), on a movie child that stopped answering, and in a plain message box
// (a display without OpenGL), whose window destroyed by another program ends
// it as if closed; and none of its children outlives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ChildProcess.h"
#include "support/Poll.h"
#include "support/Processes.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/Program.h"
#include "support/e2e/Signals.h"

using namespace e2e;
namespace fs = std::filesystem;

namespace {

const Millis kQuitBound{1000};

const char kPreferences[] = "<dict>\t<key>Full Screen</key>\t<false/>\t</dict>";

void Report(const char* what, const SignalledEnd& end) {
  std::printf("%s: ended %lld ms after the signal\n", what, (long long)end.took.count());
}

// Every process of the list has ended, or ends within half a second.
void ExpectAllEnd(const std::vector<pid_t>& processes) {
  for (pid_t p : processes)
    EXPECT_TRUE(PollUntil([p] { return !ProcessRuns(p); }, {}, Millis(500))) << "process " << p << " outlived it";
}

TEST(QuitSignalTest, TheDemoEndsOnEachQuitSignal) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
  Desktop desktop;
  UserHome home;
  home.WritePreferences(kPreferences);
  const std::string demo = ProgramWithArguments(home.Folder(), DefaultBundle(), {"--demo", "100000"});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(desktop, home);
    program.SetExecutable(demo);
    program.Start();
    ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
    // The demo runs once its game shows.
    ScreenImage shown = program.WaitForPicture();
    ASSERT_FALSE(shown.Empty() || shown.OneColour()) << "the demo showed nothing\n" << program.Diagnostics();
    const SignalledEnd end = SignalAndWaitForEnd(program, c.signal, kQuitBound);
    ASSERT_TRUE(end.status) << c.name << " did not end the demo\n" << program.Diagnostics();
    // A demo cut short is no complete run: it ends by itself, with a status
    // that tells it from one, and says why.
    EXPECT_TRUE(end.status->exited && end.status->code != 0) << Describe(*end.status) << "\n" << program.Diagnostics();
    EXPECT_NE(program.Stderr().find("cut short"), std::string::npos) << program.Stderr();
    Report(c.name, end);
  }
}

// The logo movie's decoder child stopped (as a hung decoder is): the program
// still ends on a quit signal, and takes its children with it.
TEST(QuitSignalTest, AStoppedMovieChildDoesNotHoldTheProgram) {
  Desktop desktop;
  UserHome home;
  home.WritePreferences(kPreferences);
  Program program(desktop, home);
  program.Start();
  ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
  ASSERT_TRUE(program.WaitForReady("logo")) << program.Diagnostics();
  std::vector<pid_t> children;
  ASSERT_TRUE(PollUntil([&] {
    children = Descendants(program.Pid());
    for (pid_t p : children)
      if (ProcessRuns(p)) return true;
    return false;
  })) << "the logo plays without a movie child\n"
      << program.Diagnostics();
  for (pid_t p : children) kill(p, SIGSTOP);
  const SignalledEnd end = SignalAndWaitForEnd(program, SIGTERM, kQuitBound);
  ASSERT_TRUE(end.status) << "a stopped child held the program\n" << program.Diagnostics();
  EXPECT_TRUE(end.status->Clean()) << Describe(*end.status) << "\n" << program.Diagnostics();
  Report("SIGTERM with the movie child stopped", end);
  ExpectAllEnd(children);
}

// Starts the program on the display, where no OpenGL window can be made, and
// waits for the plain message box in which it says so.
void StartToTheBox(const DisplayWithoutGL& display, const UserHome& home, ChildProcess& program,
                   const std::string& errors) {
  display.StartProgram(program, home, errors);
  ASSERT_TRUE(PollUntil([&] { return display.ShownWindows() > 0 || !program.Running(); }, {}, Program::kTimeout));
  ASSERT_TRUE(program.Running()) << "it ended without a box: " << ReadWholeFile(errors);
}

// After the program's end: its children and the box have gone with it, and
// the preferences are whole (as written, or saved again whole).
void ExpectNothingLeftAndFilesWhole(const DisplayWithoutGL& display, const UserHome& home,
                                    const std::vector<pid_t>& children) {
  ExpectAllEnd(children);
  EXPECT_TRUE(PollUntil([&] { return display.ShownWindows() == 0; }, {}, Millis(500))) << "the box stayed up";
  const std::string preferences = ReadWholeFile(home.PreferencesFile());
  EXPECT_NE(preferences.find("Full Screen"), std::string::npos) << preferences;
  EXPECT_NE(preferences.find("</dict>"), std::string::npos) << preferences;
  for (const auto& entry : fs::directory_iterator(fs::path(home.PreferencesFile()).parent_path()))
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos)
        << "a half-written file is left: " << entry.path();
}

// Ends the program with SIGTERM, which ends it at the box within a second.
void EndAtTheBox(ChildProcess& program, const std::string& errors) {
  const SignalledEnd end = SignalAndWaitForEnd(program, SIGTERM, kQuitBound);
  ASSERT_TRUE(end.status) << "SIGTERM left the box up\n" << ReadWholeFile(errors);
}

// Where no OpenGL window can be made, the program says so in a plain message
// box, and ends. A quit signal ends it there within a second, its files
// whole; killed there, the box goes with it.
TEST(QuitSignalTest, TheMessageBoxOfADisplayWithoutOpenGLEndsOnAQuitSignal) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}, {SIGKILL, "SIGKILL"}};
  DisplayWithoutGL display;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    UserHome home;
    home.WritePreferences(kPreferences);
    ChildProcess program;
    const std::string errors = home.Folder() / "stderr.txt";
    ASSERT_NO_FATAL_FAILURE(StartToTheBox(display, home, program, errors));
    std::vector<pid_t> children = Descendants(program.Pid());
    const SignalledEnd end = SignalAndWaitForEnd(program, c.signal, kQuitBound);
    ASSERT_TRUE(end.status) << c.name << " left the box up\n" << ReadWholeFile(errors);
    if (c.signal == SIGKILL) {
      EXPECT_EQ(end.status->signal, SIGKILL);
    } else {
      // Ended by itself, as after a click on the box's OK: with the fatal
      // error's status.
      EXPECT_TRUE(end.status->exited) << Describe(*end.status) << "\n" << ReadWholeFile(errors);
      EXPECT_NE(ReadWholeFile(errors).find("ending on a signal"), std::string::npos) << ReadWholeFile(errors);
    }
    Report(c.name, end);
    ExpectNothingLeftAndFilesWhole(display, home, children);
  }
}

// Starts the program until, at one start, the X server is held at the first
// moment `ready` holds with no top-level window made yet (the box's is not),
// and runs `whileHeld` then, before letting the server go: until then no
// other client's request is carried out, and so no window made or heard of.
// A start where the box's window came first is ended and made again, up to
// ten times; each start says how it went.
void StartHoldingTheServerBeforeTheBox(const DisplayWithoutGL& display, const UserHome& home,
                                       std::optional<ChildProcess>& program, const std::string& errors,
                                       const std::function<bool(ChildProcess&)>& ready,
                                       const std::function<void(ChildProcess&)>& whileHeld) {
  for (int start = 1; start <= 10; ++start) {
    program.emplace();
    display.StartProgram(*program, home, errors);
    ASSERT_TRUE(PollUntil([&] { return ready(*program) || !program->Running(); }, {}, Program::kTimeout))
        << ReadWholeFile(errors);
    ASSERT_TRUE(program->Running()) << "it ended without a box: " << ReadWholeFile(errors);
    display.HoldServer();
    const bool first = display.TopLevelWindows().empty();
    if (first) whileHeld(*program);
    display.LetServerGo();
    std::printf("start %d: the server held %s the box's window\n", start, first ? "before" : "after");
    if (first || ::testing::Test::HasFatalFailure()) return;
    ASSERT_NO_FATAL_FAILURE(EndAtTheBox(*program, errors));
  }
  FAIL() << "the box's window came first in every start";
}

// The box's child runs: it leads a process group of its own (other
// children, a sound's decoder, do not).
bool BoxChildRuns(ChildProcess& program) {
  for (pid_t child : Descendants(program.Pid()))
    if (getpgid(child) == child) return true;
  return false;
}

// Another program destroys the box's window (any X client may): the box ends
// as if closed, as its OK ends it, within a second, and the program goes on:
// with no OpenGL it then ends with the fatal error's status. The program
// tells the box's window by the X client that made it, the box's process,
// which the X server names also once the window is gone: the window is
// destroyed with the program at rest, or while the program is stopped from
// before the box's window is made until the window is gone (the server is
// held from a moment the box's child runs without a window until the
// program is stopped, so the program hears of the window only once it is
// gone). The end is given a few times the second it takes at rest, as a
// loaded machine may be slow to run the program; the time it took is
// printed.
TEST(QuitSignalTest, TheMessageBoxDestroyedByAnotherProgramEndsAsIfClosed) {
  DisplayWithoutGL display;
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "the program stopped while the box shows" : "the program at rest");
    UserHome home;
    home.WritePreferences(kPreferences);
    std::optional<ChildProcess> program;
    const std::string errors = home.Folder() / "stderr.txt";
    std::vector<pid_t> children;
    if (slow) {
      ASSERT_NO_FATAL_FAILURE(
          StartHoldingTheServerBeforeTheBox(display, home, program, errors, BoxChildRuns, [](ChildProcess& p) {
            ASSERT_EQ(kill(p.Pid(), SIGSTOP), 0);
            ASSERT_TRUE(PollUntil([&] { return ProcessStopped(p.Pid()); })) << "the program did not stop";
          }));
      children = Descendants(program->Pid());
      ASSERT_TRUE(PollUntil([&] { return display.ShownWindows() > 0; }, {}, Program::kTimeout))
          << "no box\n"
          << ReadWholeFile(errors);
    } else {
      program.emplace();
      ASSERT_NO_FATAL_FAILURE(StartToTheBox(display, home, *program, errors));
      children = Descendants(program->Pid());
    }
    const auto destroyed = Clock::now();
    ASSERT_EQ(display.DestroyShownWindows(), 1);
    if (slow) {
      ASSERT_EQ(kill(program->Pid(), SIGCONT), 0);
    }
    const std::optional<ExitStatus> status = program->WaitForExit(5 * kQuitBound);
    const auto took = std::chrono::duration_cast<Millis>(Clock::now() - destroyed);
    ASSERT_TRUE(status) << "the program waits on a box that is gone\n" << ReadWholeFile(errors);
    EXPECT_TRUE(status->exited && status->code != 0) << Describe(*status) << "\n" << ReadWholeFile(errors);
    EXPECT_EQ(ReadWholeFile(errors).find("ending on a signal"), std::string::npos) << ReadWholeFile(errors);
    std::printf("the box's window destroyed: the program ended %lld ms after\n", (long long)took.count());
    ExpectNothingLeftAndFilesWhole(display, home, children);
  }
}

// Another program's window shown and gone as the box opens, titled as the
// box is or untitled, is not the box: the box stays up, and destroyed then it
// ends as if closed. The other window is made, shown and destroyed while the
// test holds the X server, from the moment the program listens for new
// windows (its watch for the box) and before the box's window is made, so
// that the program hears of it first and finds it gone when it looks. The
// box is left a few times the time a box taken for gone takes to end
// (kWatchGraceMs).
TEST(QuitSignalTest, AnotherProgramsWindowShownAndGoneAsTheBoxOpensIsNotTheBox) {
  DisplayWithoutGL display;
  UserHome home;
  home.WritePreferences(kPreferences);
  const std::string errors = home.Folder() / "stderr.txt";
  std::string title;
  {
    ChildProcess first;
    ASSERT_NO_FATAL_FAILURE(StartToTheBox(display, home, first, errors));
    title = display.ShownWindowTitle();
    ASSERT_NO_FATAL_FAILURE(EndAtTheBox(first, errors));
  }
  ASSERT_FALSE(title.empty()) << "the box has no title";
  ASSERT_TRUE(PollUntil([&] { return display.TopLevelWindows().empty(); }, {}, Program::kTimeout));
  for (const bool titled : {true, false}) {
    SCOPED_TRACE(titled ? "titled \"" + title + "\"" : "untitled");
    std::optional<ChildProcess> program;
    ASSERT_NO_FATAL_FAILURE(StartHoldingTheServerBeforeTheBox(
        display, home, program, errors, [&](ChildProcess&) { return display.NewWindowsHeard(); },
        [&](ChildProcess&) { display.ShowAndDestroyAWindow(titled ? title : ""); }));
    ASSERT_TRUE(PollUntil([&] { return display.ShownWindows() > 0 || !program->Running(); }, {}, Program::kTimeout));
    const std::vector<pid_t> children = Descendants(program->Pid());
    EXPECT_FALSE(
        PollUntil([&] { return display.ShownWindows() == 0 || !program->Running(); }, {}, Millis(3 * kWatchGraceMs)))
        << "the other window was taken for the box\n"
        << ReadWholeFile(errors);
    ASSERT_TRUE(program->Running()) << ReadWholeFile(errors);
    ASSERT_EQ(display.DestroyShownWindows(), 1);
    const std::optional<ExitStatus> status = program->WaitForExit(5 * kQuitBound);
    ASSERT_TRUE(status) << "the program waits on a box that is gone\n" << ReadWholeFile(errors);
    EXPECT_TRUE(status->exited && status->code != 0) << Describe(*status) << "\n" << ReadWholeFile(errors);
    ExpectNothingLeftAndFilesWhole(display, home, children);
  }
}

}  // namespace
