/*
 * Drives one copy of the program under test. UserHome gives it a private home and XDG folders, and
 * Program starts it with an input trace written to stderr, then sends keys and clicks through the
 * Desktop. Each input is judged by counting trace lines before and after it: a "taken" line that
 * grows means the program took it, and a "flushed" line means the program threw it away. Anything
 * else fails the test with inputProblem_ explaining why. InputTaker follows the "ready" and "busy"
 * lines to know which screen takes input. Start must come before WaitForWindow, which sets
 * window_, the window that the focus, content and grab calls use. Re-presses of keys the X server
 * lost are counted in file-level state and reported per test and per run through gtest listeners.
 */
#include "support/e2e/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/Poll.h"
#include "support/e2e/PressLog.h"

namespace fs = std::filesystem;

namespace e2e {

namespace {

// The last `count` lines of a text, with a note of how many came before.
std::string LastLines(const std::string& text, size_t count) {
  // Collects the start offset of each line, and a trailing newline adds no empty line. Example:
  // "a\nb\nc" with count 2 gives "(1 earlier lines)\nb\nc".
  std::vector<size_t> starts;
  for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
    starts.push_back(at);
    // Without this break, find would return npos, npos + 1 would wrap to 0, and the loop would
    // start over.
    if (text.find('\n', at) == std::string::npos) break;
  }
  // A text of count lines or fewer comes back unchanged, with no note.
  if (starts.size() <= count) return text;
  const size_t first = starts.size() - count;
  return "(" + std::to_string(first) + " earlier lines)\n" + text.substr(starts[first]);
}

// Counts re-presses for the whole run and is never reset. testRepresses is cleared at each test's
// start by RepressReport.
int represses = 0;
// The keys given again in the running test, in order.
std::string testRepresses;

// Each test that gave a press again says so as it ends, with the keys; the
// test process says its whole count at its end, none included, so that a
// run's logs add up to the run's count.
class RepressReport : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { testRepresses.clear(); }
  // Silent for tests with no re-press, so the log names only tests that had one.
  void OnTestEnd(const ::testing::TestInfo& test) override {
    if (testRepresses.empty()) return;
    std::printf("harness re-presses in %s.%s:%s\n", test.test_suite_name(), test.name(), testRepresses.c_str());
    std::fflush(stdout);
  }
};

class RepressTotal : public ::testing::Environment {
  // Prints at the end of the whole run, even when the count is zero.
  void TearDown() override {
    std::printf("harness re-presses: %d\n", represses);
    std::fflush(stdout);
  }
};

// Registered as the harness is linked in, before the tests run.
[[maybe_unused]] const bool repressReportsRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RepressReport);
  ::testing::AddGlobalTestEnvironment(new RepressTotal);
  // The lambda runs during static initialisation. gtest takes ownership of the listener and the
  // environment it is given.
  return true;
}();

void NoteRepress(const std::string& key) {
  ++represses;
  testRepresses += " " + key;
  std::printf("harness re-press: the X server gave the window no press of %s; pressing it again\n", key.c_str());
  std::fflush(stdout);
  // Appends one line per re-press, with the test name and key, to the file the variable names, so
  // separate test processes can add to one log.
  if (const char* log = std::getenv("HALVANE_E2E_REPRESS_LOG"); log && *log)
    std::ofstream(log, std::ios::app) << RunningTestName() << " " << key << "\n";
}

// The program's key codes (the engine's, by position on a US keyboard) for
// the X keysyms of the keys the tests press.
int ProgramKeyCode(const std::string& key) {
  static const std::pair<const char*, int> codes[] = {
      {"a", 0},     {"s", 1},     {"d", 2},      {"f", 3},       {"h", 4},          {"g", 5},       {"z", 6},
      {"x", 7},     {"c", 8},     {"v", 9},      {"b", 11},      {"q", 12},         {"w", 13},      {"e", 14},
      {"r", 15},    {"y", 16},    {"t", 17},     {"1", 18},      {"2", 19},         {"3", 20},      {"4", 21},
      {"6", 22},    {"5", 23},    {"9", 25},     {"7", 26},      {"8", 28},         {"0", 29},      {"o", 31},
      {"u", 32},    {"i", 34},    {"p", 35},     {"Return", 36}, {"l", 37},         {"j", 38},      {"k", 40},
      {"n", 45},    {"m", 46},    {"Tab", 48},   {"space", 49},  {"BackSpace", 51}, {"Escape", 53}, {"KP_0", 82},
      {"KP_1", 83}, {"KP_2", 84}, {"KP_3", 85},  {"KP_4", 86},   {"KP_5", 87},      {"KP_6", 88},   {"KP_7", 89},
      {"KP_8", 91}, {"KP_9", 92}, {"Left", 123}, {"Right", 124}, {"Down", 125},     {"Up", 126}};
  // A key not in the table gives -1, which TakenText turns into a match on any KeyDown line.
  std::string name = key;
  // A capital letter is its key with Shift.
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') name[0] = char(name[0] - 'A' + 'a');
  for (const auto& [sym, code] : codes)
    if (name == sym) return code;
  return -1;
}

bool IsModifierKey(const std::string& key) {
  for (const char* m :
       {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Super_L", "Super_R", "Caps_Lock"})
    if (key == m) return true;
  return false;
}

// The same words after "flushed " instead of "taken ".
std::string FlushedText(const std::string& taken) { return "flushed " + taken.substr(std::string("taken ").size()); }

}  // namespace

std::string TakenText(const std::string& key) {
  // A modifier is matched by the event kind alone.
  if (IsModifierKey(key)) return "taken Modifiers ";
  const int code = ProgramKeyCode(key);
  // The trailing blank keeps the search for key 1 from also matching key 12 in TraceCount's
  // substring search.
  return code < 0 ? "taken KeyDown " : "taken KeyDown key " + std::to_string(code) + " ";
}

int HarnessRepresses() { return represses; }

std::string DefaultBundle() {
  const char* bundle = getenv("HALVANE_BUNDLE");
  // Throws instead of guessing a path, so a run with the variable unset fails at once.
  if (!bundle || !*bundle) throw std::runtime_error("HALVANE_BUNDLE is not set");
  return bundle;
}

void CopyBundle(const std::string& from, const std::string& to) {
  fs::create_directories(to);
  // overwrite_existing lets a copy go over an earlier copy at the same place.
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

UserHome::UserHome() {
  folder_.MakeFolder("home/.config");
  folder_.MakeFolder("home/.local/share");
}

void UserHome::WritePreferences(const std::string& text) const {
  // Creates the parent folders first, as the file's folder need not exist yet.
  fs::create_directories(fs::path(PreferencesFile()).parent_path());
  std::ofstream(PreferencesFile(), std::ios::binary) << text;
}

void UserHome::WriteScores(const std::string& text) const {
  fs::create_directories(fs::path(ScoresFile()).parent_path());
  std::ofstream(ScoresFile(), std::ios::binary) << text;
}

ScreenPoint GameToContent(double gameX, double gameY, int contentWidth, int contentHeight) {
  // Letterboxes a 640×480 picture: the smaller scale makes it fit, and the space left over is
  // split evenly on both sides. Example: for content 1280×800, s = min(2, 1.667) = 1.667 and the
  // picture is 1066.7 wide, so game 0,0 maps to 106.7,0.
  const double s = std::min(contentWidth / 640.0, contentHeight / 480.0);
  return ScreenPoint{(contentWidth - 640.0 * s) / 2.0 + gameX * s, (contentHeight - 480.0 * s) / 2.0 + gameY * s};
}

Rgba GamePixel(const ScreenImage& content, int gameX, int gameY) {
  // Adding 0.5 targets the centre of the game pixel, so truncating the result lands inside that
  // pixel at any scale.
  ScreenPoint p = GameToContent(gameX + 0.5, gameY + 0.5, content.Width(), content.Height());
  return content.At(int(p.x), int(p.y));
}

bool TitleShows(const ScreenImage& shown) {
  // Loaded once per process from the bundle, and DefaultBundle throws if the variable is unset.
  static const ScreenImage title = LoadPng(DefaultBundle() + "/Contents/Resources/Title/Title.png");
  int compared = 0, differ = 0;
  // Samples every sixth pixel from 2,2 and skips any title pixel that is not fully opaque. The
  // title counts as shown only when at least 50 samples were compared and none differs by more
  // than 24.
  for (int y = 2; y < 480; y += 6)
    for (int x = 2; x < 640; x += 6) {
      const Rgba p = title.At(x, y);
      if (p.a != 255) continue;
      ++compared;
      if (ColourDistance(GamePixel(shown, x, y), p) > 24) ++differ;
    }
  return compared >= 50 && differ == 0;
}

std::map<std::string, std::string> UserHome::Environment(const std::string& display) const {
  // Starts from BaseEnvironment and replaces the display and home variables, so every XDG path
  // points inside this home.
  auto env = BaseEnvironment();
  env["DISPLAY"] = display;
  env["HOME"] = Home();
  env["XDG_CONFIG_HOME"] = ConfigHome();
  env["XDG_DATA_HOME"] = DataHome();
  env["XDG_CACHE_HOME"] = Home() + "/.cache";
  // Never the silent off-screen fallback; sound to OpenAL's null output.
  env["SDL_VIDEODRIVER"] = "x11";
  env["ALSOFT_DRIVERS"] = "null";
  return env;
}

Program::Program(Desktop& desktop, const UserHome& home, std::string bundle)
    : desktop_(desktop), home_(home), bundle_(std::move(bundle)) {}

Program::~Program() { process_.Stop(Millis(2000)); }

void Program::Start() {
  // Settings are layered in order: the home's environment, then the harness's settings, then
  // extraEnv_, so a test's own variables win.
  auto env = home_.Environment(desktop_.DisplayName());
  // A dialog is written to stderr instead of waiting for a click.
  env["LP_NUM_THREADS"] = "2";
  env["HALVANE_DIALOGS"] = "stderr";
  // Every input event and what became of it, and which screen takes input:
  // the harness waits on it, and a failure's diagnostics show it.
  env["HALVANE_TRACE"] = "all";
  // A run that proves the tests notice a lost press preloads the shim that
  // loses one (tests/support/losepress/lost-press-run.sh).
  const char* lose = getenv("HALVANE_LOSE_PRESS");
  const char* shim = getenv("HALVANE_LOSE_PRESS_LIBRARY");
  // Both variables must be set and non-empty, otherwise neither is passed on.
  if (lose && *lose && shim && *shim) {
    env["HALVANE_LOSE_PRESS"] = lose;
    env["LD_PRELOAD"] = shim;
  }
  for (const auto& [name, value] : extraEnv_) env[name] = value;
  // Cleared so that a restarted Program waits for its new window instead of using the old one.
  window_ = 0;
  // When executable_ is set, it replaces the bundle's binary. Output goes to files under logs_,
  // which Stdout, Stderr and Trace read back.
  process_.Start({executable_.empty() ? bundle_ + "/Contents/bin/halvane" : executable_}, env, logs_ / "stdout.txt",
                 logs_ / "stderr.txt");
}

bool Program::WaitForWindow(Millis timeout) {
  PollUntil(
      [this] {
        // Ends the poll early when the process has died, and the result below then reports
        // failure.
        if (!process_.Running()) return true;
        XWindow w = desktop_.WindowOfProcess(process_.Pid());
        // Only a shown window counts. Once one is found, input watching starts on it and the poll
        // ends.
        if (w && desktop_.IsShown(w)) {
          window_ = w;
          desktop_.WatchInput(w);
        }
        return window_ != 0;
      },
      {}, timeout);
  // True only when a window was found and the program still runs.
  return window_ != 0 && process_.Running();
}

ScreenRect Program::Content() { return desktop_.ContentRect(window_); }

bool Program::WaitForContentSize(int width, int height, Millis timeout) {
  return PollUntil(
      [&] {
        ScreenRect r = Content();
        return r.width == width && r.height == height;
      },
      {}, timeout);
}

bool Program::WaitForFocus(Millis timeout) {
  // Stays false until WaitForWindow has set window_.
  return PollUntil([this] { return window_ && desktop_.FocusedWindow() == window_; }, {}, timeout);
}

ScreenImage Program::GrabContent() { return desktop_.GrabShownContent(window_); }

ScreenImage Program::WaitForContent(const std::function<bool(const ScreenImage&)>& shows, Millis timeout) {
  ScreenImage last;
  PollUntil(
      [&] {
        // Keeps the last grab, so a caller that timed out still gets the last picture to report.
        last = GrabContent();
        return !last.Empty() && shows(last);
      },
      {}, timeout);
  return last;
}

ScreenImage Program::WaitForPicture(Millis timeout) {
  return WaitForContent([](const ScreenImage& shown) { return !shown.OneColour(); }, timeout);
}

// Keys that come before the logo screen opens are dropped, so the key waits
// for the logo to take input. The logo leaves by itself only seconds later,
// so the key reaches the logo, never the title.
ScreenImage Program::SkipLogo(const std::function<bool(const ScreenImage&)>& titleShows, Millis timeout) {
  // If the logo never takes input or the press fails, the current picture is returned for the
  // caller to judge. InputNotTaken has already failed the test when the press was not taken.
  if (!WaitForReady("logo") || !PressKey("x")) return GrabContent();
  return WaitForContent(titleShows, timeout);
}

namespace {

// The rest of a trace line after its prefix and time: "ready pause box".
std::string TraceWords(const std::string& line) {
  // Skips the prefix and the time. Example: "input 1.25 ready pause box" gives "ready pause box".
  // A line with fewer than two blanks gives "".
  size_t space = line.find(' ', line.find(' ') + 1);
  return space == std::string::npos ? "" : line.substr(space + 1);
}

}  // namespace

std::string Program::InputTaker() const {
  const std::string trace = Trace();
  std::string taker;
  size_t start = 0;
  // Reads the whole trace so the latest line wins. Example: "ready box" then "busy" gives "", and
  // a later "ready game" gives "game".
  while (start < trace.size()) {
    size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    const std::string words = TraceWords(trace.substr(start, end - start));
    // rfind at position 0 tests whether the words start with "ready ".
    if (words.rfind("ready ", 0) == 0)
      taker = words.substr(6);
    else if (words == "busy")
      taker.clear();
    start = end + 1;
  }
  return taker;
}

bool Program::WaitForTaker(const std::function<bool(const std::string&)>& wanted, const std::string& what,
                           Millis timeout) {
  bool ready = false;
  PollUntil(
      [&] {
        ready = wanted(InputTaker());
        // Also stops when the process has ended, so a dead program fails at once instead of after
        // the timeout.
        return ready || !process_.Running();
      },
      {}, timeout);
  // Asks for the taker again, so the message shows the latest one.
  if (!ready)
    std::printf("the program's input trace did not say %s (last: \"%s\")\n", what.c_str(), InputTaker().c_str());
  return ready;
}

bool Program::WaitForReady(const std::string& taker, Millis timeout) {
  return WaitForTaker([&](const std::string& now) { return now == taker; }, "\"ready " + taker + "\"", timeout);
}

bool Program::WaitForAnyReady(Millis timeout) {
  return WaitForTaker([](const std::string& now) { return !now.empty(); }, "\"ready\"", timeout);
}

bool Program::WaitForTaken(const std::string& what, const std::vector<std::string>& taken,
                           const std::vector<int>& takenBefore, const std::vector<std::string>& flushed,
                           const std::vector<int>& flushedBefore) {
  // Each expected line must have grown past its count from before the input. The order between the
  // lines is not checked.
  auto allTaken = [&] {
    for (size_t i = 0; i < taken.size(); ++i)
      if (TraceCount(taken[i]) <= takenBefore[i]) return false;
    return true;
  };
  auto thrownAway = [&]() -> std::string {
    for (size_t i = 0; i < flushed.size(); ++i)
      if (TraceCount(flushed[i]) > flushedBefore[i]) return flushed[i];
    return "";
  };
  // The poll ends at the first of these: all taken, any flushed, the process gone, or kTimeout.
  PollUntil([&] { return allTaken() || !thrownAway().empty() || !process_.Running(); }, {}, kTimeout);
  // The program may end on the input it took (Ctrl+Q): its trace is whole.
  if (allTaken()) {
    inputProblem_.clear();
    return true;
  }
  // A flush is reported ahead of an exit or a timeout.
  if (std::string lost = thrownAway(); !lost.empty())
    inputProblem_ = "the program threw away " + what + " (\"" + lost + "\" in its input trace)";
  else if (!process_.Running())
    inputProblem_ = "the program ended without taking " + what;
  else
    inputProblem_ =
        "the program was given " + what + " and did not take it within " + std::to_string(kTimeout.count()) + " ms";
  return InputNotTaken();
}

bool Program::InputNotTaken() {
  std::printf("%s\n", inputProblem_.c_str());
  std::fflush(stdout);
  // Whatever the caller makes of the answer (a picture may come by itself,
  // as the title does after the logo), a press not taken fails the test.
  ADD_FAILURE() << inputProblem_ << "\nthe end of the input trace:\n" << LastLines(Trace(), 40);
  // ADD_FAILURE does not stop the test, which goes on with the false result.
  return false;
}

bool Program::PressKey(const std::string& key, const std::vector<std::string>& modifiers) {
  // With otherLayout_ set, a non-modifier key is matched by any KeyDown line, without its code.
  const std::string taken = otherLayout_ && !IsModifierKey(key) ? "taken KeyDown " : TakenText(key),
                    flushed = FlushedText(taken);
  const std::string what = "the press of " + key;
  // A key pressed while the window manager has the focus elsewhere (the
  // window is being placed again) would go to nobody, so the press waits
  // for the focus. A key the server gave no client watching the window,
  // though it had the focus, never reached the program: that one, and only
  // that one, is pressed again (logged and counted).
  for (int tries = 0;; ++tries) {
    if (!WaitForFocus()) {
      inputProblem_ = "the window did not get the focus for " + what;
      return InputNotTaken();
    }
    // Counts are taken just before each try, so a line from an earlier try is not counted again.
    const int takenBefore = TraceCount(taken), flushedBefore = TraceCount(flushed);
    // A true result from the Desktop, or a taken or flushed line that already grew, means the
    // press arrived. Only then is the program's answer awaited.
    if (desktop_.PressKey(key, modifiers) || TraceCount(taken) > takenBefore || TraceCount(flushed) > flushedBefore)
      return WaitForTaken(what, {taken}, {takenBefore}, {flushed}, {flushedBefore});
    // tries runs 0, 1, 2, so at most three presses are made.
    if (!process_.Running() || tries == 2) {
      inputProblem_ = "the X server gave the window no press of " + key + " in three tries";
      return InputNotTaken();
    }
    // Counted and logged before the loop presses again.
    NoteRepress(key);
  }
}

bool Program::HoldKeysInPlay(const std::vector<std::string>& keys) {
  if (!WaitForFocus()) {
    inputProblem_ = "the window did not get the focus for the keys held in play";
    return InputNotTaken();
  }
  std::vector<std::string> taken;
  std::vector<int> before;
  std::string what = "the press of";
  for (const std::string& key : keys) {
    taken.push_back(TakenText(key));
    before.push_back(TraceCount(taken.back()));
    what += " " + key;
  }
  // All keys go down before any is waited on, so they are held together.
  for (const std::string& key : keys) desktop_.KeyDown(key);
  auto allTaken = [&] {
    for (size_t i = 0; i < taken.size(); ++i)
      if (TraceCount(taken[i]) <= before[i]) return false;
    return true;
  };
  // If input moves off the game screen while the program runs, the hold also counts as taken.
  PollUntil([&] { return allTaken() || InputTaker() != "game" || !process_.Running(); }, {}, kTimeout);
  if (allTaken() || (process_.Running() && InputTaker() != "game")) {
    inputProblem_.clear();
    return true;
  }
  inputProblem_ = process_.Running() ? "the game in play was given " + what + " and did not take it within " +
                                           std::to_string(kTimeout.count()) + " ms"
                                     : "the program ended without taking " + what;
  return InputNotTaken();
}

void Program::LetGoKeys(const std::vector<std::string>& keys) {
  // Releases the keys without reading the trace, since nothing waits for a key-up line.
  for (const std::string& key : keys) desktop_.KeyUp(key);
}

bool Program::HoldKey(const std::string& key) {
  // Works like PressKey, but the key stays down and is tried only once, with no re-press.
  const std::string taken = otherLayout_ && !IsModifierKey(key) ? "taken KeyDown " : TakenText(key),
                    flushed = FlushedText(taken);
  const std::string what = "the press of " + key + ", held";
  if (!WaitForFocus()) {
    inputProblem_ = "the window did not get the focus for " + what;
    return InputNotTaken();
  }
  const int takenBefore = TraceCount(taken), flushedBefore = TraceCount(flushed);
  desktop_.KeyDown(key);
  return WaitForTaken(what, {taken}, {takenBefore}, {flushed}, {flushedBefore});
}

ScreenPoint Program::GamePointOnScreen(double gameX, double gameY) {
  ScreenRect r = Content();
  // Maps game coordinates through the letterbox mapping, then adds the content's screen origin.
  ScreenPoint p = GameToContent(gameX, gameY, r.width, r.height);
  return ScreenPoint{r.x + p.x, r.y + p.y};
}

bool Program::Click(const std::string& what, bool down, bool up) {
  std::vector<std::string> taken, flushed;
  // A full click expects both lines, while ButtonDown and ButtonUp expect one each.
  if (down) taken.push_back("taken MouseDown ");
  if (up) taken.push_back("taken MouseUp ");
  for (const std::string& t : taken) flushed.push_back(FlushedText(t));
  std::vector<int> takenBefore, flushedBefore;
  for (const std::string& t : taken) takenBefore.push_back(TraceCount(t));
  for (const std::string& f : flushed) flushedBefore.push_back(TraceCount(f));
  if (down) desktop_.ButtonDown();
  if (up) desktop_.ButtonUp();
  return WaitForTaken(what, taken, takenBefore, flushed, flushedBefore);
}

bool Program::ClickGame(double gameX, double gameY) {
  ScreenPoint p = GamePointOnScreen(gameX, gameY);
  // The conversion to int truncates toward zero.
  desktop_.MovePointer(int(p.x), int(p.y));
  return Click("the click at " + std::to_string(int(gameX)) + ", " + std::to_string(int(gameY)) + " of the picture",
               true, true);
}

bool Program::ButtonDown() { return Click("the button's press", true, false); }
bool Program::ButtonUp() { return Click("the button's release", false, true); }

void Program::MovePointerToGame(double gameX, double gameY) {
  ScreenPoint p = GamePointOnScreen(gameX, gameY);
  desktop_.MovePointer(int(p.x), int(p.y));
}

bool Program::ClickCloseButton() {
  // Empty when the frame has no close button.
  auto button = desktop_.CloseButton(window_);
  if (!button) {
    inputProblem_ = "the window has no close button";
    return InputNotTaken();
  }
  const std::string taken = "taken CloseBox", flushed = FlushedText(taken);
  const int takenBefore = TraceCount(taken), flushedBefore = TraceCount(flushed);
  desktop_.ClickFrameButton(*button);
  return WaitForTaken("the close button's request", {taken}, {takenBefore}, {flushed}, {flushedBefore});
}

namespace {

// A line of the trace begins with its kind: the input's, or the window
// placement's and the focus's, which the harness's switch asks for too.
bool IsTraceLine(const std::string& line) {
  // Matches the kind only at the start of a line.
  for (const char* kind : {kInputTracePrefix, "placement ", "focus "})
    if (line.rfind(kind, 0) == 0) return true;
  return false;
}

// The lines of a text that are (or are not) lines of the input trace.
std::string TraceLines(const std::string& text, bool trace) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // end includes the newline, so kept lines keep theirs, and a last line without one is kept as
    // it is.
    end = end == std::string::npos ? text.size() : end + 1;
    const std::string line = text.substr(start, end - start);
    if (IsTraceLine(line) == trace) kept += line;
    start = end;
  }
  return kept;
}

}  // namespace

// Both split the same stderr file: Stderr is what remains once the trace lines are removed.
std::string Program::Stderr() const { return TraceLines(ReadWholeFile(logs_ / "stderr.txt"), false); }
std::string Program::Trace() const { return TraceLines(ReadWholeFile(logs_ / "stderr.txt"), true); }

int Program::TraceCount(const std::string& text) const {
  const std::string trace = Trace();
  int count = 0;
  // Each search restarts one past the last match, so overlapping matches count: "aa" occurs twice
  // in "aaa".
  for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) ++count;
  return count;
}
// Returns the time of the first occurrence whose line time is greater than `after`, or -1 when
// there is none.
double Program::TraceTime(const std::string& text, double after) const {
  const std::string trace = Trace();
  for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) {
    const size_t line = trace.rfind('\n', at);
    // start is one past the line's first blank, where the time begins.
    const size_t begin = line == std::string::npos ? 0 : line + 1, start = trace.find(' ', begin) + 1;
    const double time = std::strtod(trace.c_str() + start, nullptr);
    if (time > after) return time;
  }
  return -1;
}

std::string Program::Stdout() const { return ReadWholeFile(logs_ / "stdout.txt"); }

std::string Program::Stacks() {
  // A process that has ended has no stacks to show.
  if (!process_.Running()) return "";
  ChildProcess gdb;
  try {
    // -nx skips gdb's init files, and -batch exits after the one command, which writes every
    // thread's backtrace to stacks.txt.
    gdb.Start({"gdb", "-p", std::to_string(process_.Pid()), "-batch", "-nx", "-ex", "thread apply all bt"},
              BaseEnvironment(), logs_ / "stacks.txt", logs_ / "gdb.txt");
  } catch (const std::exception&) {
    // A failed start of gdb gives a note instead of breaking the diagnostics.
    return "(no gdb to show them)\n";
  }
  // The 30 s bound keeps a hung gdb from stalling the test.
  if (!gdb.WaitForExit(Millis(30000))) return "(gdb took too long)\n";
  return ReadWholeFile(logs_ / "stacks.txt");
}

std::string Program::Diagnostics() {
  std::string text = inputProblem_.empty() ? "" : inputProblem_ + "\n";
  text += "window " + std::to_string(window_) + " content " + Describe(Content());
  const bool running = process_.Running();
  // A running program is marked as running, and an ended one has its exit status described when
  // one is known.
  if (running)
    text += ", running";
  else if (process_.Status())
    text += ", " + Describe(*process_.Status());
  // The trace keeps its last 300 lines and the X input its last 60, each with a note of the lines
  // cut.
  text += "\nstderr:\n" + Stderr() + "stdout:\n" + Stdout() + "input trace:\n" + LastLines(Trace(), 300) +
          "the window's input as the X server delivered it:\n" + LastLines(desktop_.InputSeen(), 60);
  // A program that still runs but did not do what was asked: where it is.
  if (running) text += "threads:\n" + Stacks();
  return text;
}

std::string Program::SaveForLater(const ScreenImage& picture, const std::string& what) {
  // The pid keeps the names from several runs within one test apart. Any character other than a
  // letter, a digit, '.' or '-' becomes '-'.
  std::string name = RunningTestName() + "-" + what + "-" + std::to_string(Pid());
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') c = '-';
  const std::string stem = ::testing::TempDir() + name;
  const std::string image = stem + ".png", output = stem + ".stderr.txt";
  const bool imageSaved = picture.SavePng(image);
  // Writes the whole stderr, trace lines included, next to the picture.
  const bool outputSaved =
      static_cast<bool>(std::ofstream(output, std::ios::binary) << ReadWholeFile(logs_ / "stderr.txt"));
  // Says which of the two files could not be written, and reports an empty grab separately from a
  // failed write.
  const std::string picturePart = imageSaved        ? image
                                  : picture.Empty() ? "no picture (the grab was empty: the window not shown whole)"
                                                    : "no picture (" + image + " could not be written)";
  return "saved: " + picturePart + ", " + (outputSaved ? output : "no output (" + output + " could not be written)");
}

}  // namespace e2e
