/*
 * Recognises the game's screens by comparing grabbed window content with the bundle's own PNG
 * pictures at chosen points, and chains Program calls into the steps the e2e tests share.
 * Reference pictures and sample grids are built once, in function-local statics, and reused by
 * each later check. Most checks count sample points whose colour lies within a tolerance of the
 * picture's and accept when a set share of them match. The steps that drive the program wait until
 * the current screen reports ready before each press or click, and return "" on success or a
 * reason followed by Program::Diagnostics().
 */
#include "support/e2e/GameScreens.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

int Occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  // Each search restarts one past the last match, so overlapping matches count: "aa" stands twice
  // in "aaa".
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

namespace {

// The panel is its picture at 1 / 1.6, centred across the 640 x 480 game
// picture with its middle at 35% of the height; the question's text and the
// buttons lie on it in two bands, which the samples leave out.
constexpr double kShrink = 1.6;

const ScreenImage& Panel() {
  // Loaded once. When the picture is missing it is Empty, Samples() finds nothing, and
  // QuitQuestionShown is then never true, because it needs at least 8 samples.
  static const ScreenImage panel = LoadPng(DefaultBundle() + "/Contents/Resources/ZadOR/InputScreen.png");
  return panel;
}

// A point in 640 x 480 game coordinates and the colour the panel should show there.
struct Sample {
  int gameX, gameY;
  Rgba colour;  // as it shows over black
};

const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> found;
    const ScreenImage& p = Panel();
    if (p.Empty()) return found;
    // For a 480 x 240 picture the panel shows 300 x 150, so left = 320 - 150 = 170 and top =
    // int(168 - 75) = 93.
    const int w = int(p.Width() / kShrink), h = int(p.Height() / kShrink);
    const int left = 320 - w / 2, top = int(0.35 * 480 - h / 2.0);
    const int r = 4;
    // Rows every 3 px, 3 px inside the edges. The two skipped row ranges are the question-text
    // band and the button band.
    for (int gy = top + 3; gy < top + h - 3; gy += 3) {
      if ((gy >= top + 20 && gy < top + 56) || (gy >= top + h - 54 && gy < top + h - 14)) continue;
      for (int gx = left + 3; gx < left + w - 3; gx += 9) {
        // Maps the centre of a game pixel back into the picture by multiplying by kShrink: gx =
        // left + 3 gives px = int(3.5 * 1.6) = 5.
        const int px = int((gx + 0.5 - left) * kShrink), py = int((gy + 0.5 - top) * kShrink);
        // Skips points whose 9 x 9 neighbourhood (r = 4) would reach past the picture's edge.
        if (px < r || py < r || px >= p.Width() - r || py >= p.Height() - r) continue;
        const Rgba centre = p.At(px, py);
        // A point is kept only if the whole 9 x 9 block is opaque and within 6 of the centre
        // colour. Shrinking the picture then cannot blend a neighbouring colour into the sample.
        bool steady = centre.a == 255;
        for (int dy = -r; dy <= r && steady; ++dy)
          for (int dx = -r; dx <= r && steady; ++dx) {
            const Rgba q = p.At(px + dx, py + dy);
            steady = q.a == 255 && ColourDistance(q, centre) <= 6;
          }
        // The expected colour is the picture's, composited over black.
        if (steady) found.push_back(Sample{gx, gy, OverBlack(centre)});
      }
    }
    return found;
  }();
  return samples;
}

// Points of the game's background picture in patches of nearly one colour,
// on a grid over the whole picture.
const std::vector<Sample>& BackgroundSamples() {
  static const std::vector<Sample> samples = [] {
    std::vector<Sample> found;
    const ScreenImage space = LoadPng(DefaultBundle() + "/Contents/Resources/Background.png");
    // Anything but a 640-wide picture yields no samples. GamePlaying is then always false, since
    // it needs at least 20.
    if (space.Width() != 640) return found;
    const int r = 2;
    // A grid 24 px apart from 12 px in: 26 columns by 19 rows, 494 points at most.
    for (int y = 12; y < 480 - 12; y += 24)
      for (int x = 12; x < 640 - 12; x += 24) {
        const Rgba centre = space.At(x, y);
        bool steady = centre.a == 255;
        for (int dy = -r; dy <= r && steady; ++dy)
          for (int dx = -r; dx <= r && steady; ++dx) steady = ColourDistance(space.At(x + dx, y + dy), centre) <= 6;
        if (steady) found.push_back(Sample{x, y, OverBlack(centre)});
      }
    return found;
  }();
  return samples;
}

}  // namespace

int Differs(const ScreenImage& shown, const ScreenImage& picture) {
  int differ = 0;
  // 16 columns by 12 rows at 20 + 40k, 192 points. Only opaque picture pixels are compared, with a
  // tolerance of 24.
  for (int y = 20; y < 480; y += 40)
    for (int x = 20; x < 640; x += 40) {
      const Rgba p = picture.At(x, y);
      if (p.a == 255 && ColourDistance(GamePixel(shown, x, y), p) > 24) ++differ;
    }
  return differ;
}

std::vector<std::pair<int, int>> PauseBoxSamples() {
  // Only the picture is cached; the sample list is rebuilt on each call.
  static const ScreenImage box = LoadPng(DefaultBundle() + "/Contents/Resources/Pause/PauseBox.png");
  std::vector<std::pair<int, int>> found;
  for (int y = 4; y < box.Height() - 4; y += 7)
    for (int x = 4; x < box.Width() - 4; x += 11) {
      if (x >= 30 && x < 180) continue;  // the column of buttons
      if (y >= 48 && y < 128) continue;  // the volume lamps beside Sound and Music
      const Rgba c = box.At(x, y);
      bool steady = c.a == 255;
      // Flatness is checked along a plus of radius 2 (the row and the column through the point),
      // not a square.
      for (int d = -2; d <= 2 && steady; ++d)
        steady = ColourDistance(box.At(x + d, y), c) <= 6 && ColourDistance(box.At(x, y + d), c) <= 6;
      if (steady) found.emplace_back(x, y);
    }
  return found;
}

int PauseBoxMatches(const ScreenImage& shown) {
  static const ScreenImage box = LoadPng(DefaultBundle() + "/Contents/Resources/Pause/PauseBox.png");
  static const auto samples = PauseBoxSamples();
  int matches = 0;
  for (auto [x, y] : samples)
    if (ColourDistance(GamePixel(shown, 150 + x, 150 + y), OverBlack(box.At(x, y))) <= 16) ++matches;
  return matches;
}

bool PauseBoxShows(const ScreenImage& shown) {
  const int samples = int(PauseBoxSamples().size());
  // Needs at least 8 samples, so a missing picture never counts as shown. Integer division rounds
  // the threshold down: 50 samples need 45 matches.
  return samples >= 8 && PauseBoxMatches(shown) >= samples * 9 / 10;
}

ScreenImage PauseWithEscape(Program& program, const std::function<bool(const ScreenImage&)>& paused) {
  // When the game never becomes ready, or Escape is not taken, the current grab is returned
  // unchecked, and the caller's own test of it then fails.
  if (!program.WaitForReady("game") || !program.PressKey("Escape")) return program.GrabContent();
  return program.WaitForContent(paused);
}

// The span is checked before each call of `broken`, so the loop may overrun it by up to `every`.
// The reported time is taken after `broken` returns.
std::string HoldsFor(Millis span, const std::function<std::string()>& broken, Millis every) {
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < span) {
    const std::string why = broken();
    if (!why.empty()) {
      const auto after = std::chrono::duration_cast<Millis>(std::chrono::steady_clock::now() - start).count();
      return why + " (" + std::to_string(after) + " ms in)";
    }
    std::this_thread::sleep_for(every);
  }
  return "";
}

std::string OpenToTheMenu(Program& program) {
  program.Start();
  if (!program.WaitForWindow()) return "no window\n" + program.Diagnostics();
  if (!program.WaitForFocus()) return "no focus\n" + program.Diagnostics();
  if (!program.WaitForContentSize(640, 480)) return "not 640 x 480\n" + program.Diagnostics();
  // SkipLogo may give up before the title shows, so its grab is checked again.
  ScreenImage title = program.SkipLogo([](const ScreenImage& s) { return TitleDiffers(s) == 0; });
  if (TitleDiffers(title) != 0) return "no title\n" + program.Diagnostics();
  // The title must take keys before Return is sent, since a screen opening drops keys queued
  // before it.
  if (!program.WaitForReady("title")) return "the title takes no key\n" + program.Diagnostics();
  if (!program.PressKey("Return")) return "Return on the title was not taken\n" + program.Diagnostics();
  ScreenImage main =
      program.WaitForContent([](const ScreenImage& s) { return MainDiffers(s) == 0; }, Program::kFadeTimeout);
  if (MainDiffers(main) != 0) return "no main screen\n" + program.Diagnostics();
  if (!program.WaitForReady("main screen")) return "the main screen takes no click\n" + program.Diagnostics();
  return "";
}

std::string StartPastTheTitle(Program& program) {
  program.Start();
  // Focus and the 640 x 480 size are not awaited here, since a first start is in full screen.
  if (!program.WaitForWindow()) return "no window\n" + program.Diagnostics();
  ScreenImage title = program.SkipLogo([](const ScreenImage& s) { return TitleDiffers(s) == 0; });
  if (TitleDiffers(title) != 0) return "no title\n" + program.Diagnostics();
  if (!program.WaitForReady("title")) return "the title takes no key\n" + program.Diagnostics();
  if (!program.PressKey("Return")) return "Return on the title was not taken\n" + program.Diagnostics();
  return "";
}

int TitleDiffers(const ScreenImage& shown) {
  static const ScreenImage title = LoadPng(DefaultBundle() + "/Contents/Resources/Title/Title.png");
  return Differs(shown, title);
}

int MainDiffers(const ScreenImage& shown) {
  static const ScreenImage main = LoadPng(DefaultBundle() + "/Contents/Resources/Main/Main.png");
  return Differs(shown, main);
}

bool GamePlaying(const ScreenImage& shown) {
  const auto& samples = BackgroundSamples();
  if (shown.Empty() || samples.size() < 20) return false;
  int matches = 0;
  for (const Sample& s : samples)
    if (ColourDistance(GamePixel(shown, s.gameX, s.gameY), s.colour) <= 12) ++matches;
  // 80% of the samples must match within 12: 395 of 494.
  return matches >= int(samples.size()) * 8 / 10;
}

ScreenImage PlayFromTheMenu(Program& program) {
  // The menu takes clicks once fully bright, a shade after it looks so.
  if (!program.WaitForReady("main screen") || !program.ClickGame(kPlayX, kPlayY)) return program.GrabContent();
  // The wait ends on the first grab that passes GamePlaying, or on timeout.
  return program.WaitForContent(GamePlaying, Program::kFadeTimeout);
}

bool TapFire(Program& program, int times) {
  for (int shot = 0; shot < times; ++shot) {
    if (!program.HoldKeysInPlay({"space"})) return false;
    // Each press is held 150 ms and followed by 150 ms up, so four shots take about 1.2 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    program.LetGoKeys({"space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  return true;
}

int TapKeyFor(Program& program, const std::string& key, Millis span) {
  const std::string taken = TakenText(key);
  // Presses taken are counted from the program's trace: lines of TakenText(key) after the taps,
  // minus those before.
  const int before = program.TraceCount(taken);
  const auto until = std::chrono::steady_clock::now() + span;
  while (std::chrono::steady_clock::now() < until) {
    if (!program.PressKey(key)) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return program.TraceCount(taken) - before;
}

std::string PlayUntilScored(Program& program, const std::function<bool(const ScreenImage&)>& scored,
                            const std::function<bool(const ScreenImage&)>& menuBack) {
  // At most 120 rounds and three games. Each round holds Left or Right in turn while firing four
  // shots.
  for (int i = 0, games = 1; i < 120 && games <= 3; ++i) {
    const std::string side = i % 2 ? "Right" : "Left";
    if (!program.HoldKeysInPlay({side})) return program.Diagnostics();
    const bool fired = TapFire(program, 4);
    // The side key is let go even when firing failed, so it is not left held.
    program.LetGoKeys({side});
    if (!fired) return program.Diagnostics();
    const ScreenImage now = program.GrabContent();
    if (scored(now)) return "";
    if (menuBack(now)) {
      ++games;
      // A new game is started from the menu, and one shot is fired to join it.
      if (!GamePlaying(PlayFromTheMenu(program))) return "no new game\n" + program.Diagnostics();
      if (!TapFire(program, 1)) return program.Diagnostics();
    }
  }
  return "no score in three games of play\n" + program.Diagnostics();
}

namespace {

// Abort is the fourth of the pause box's buttons.
std::string ClickAbort(Program& program) {
  // Abort is at x = 250, y = 183 + 3 * 36 = 291.
  if (!program.ClickGame(kResumeX, kResumeY + 3 * 36)) return "Abort was not taken\n" + program.Diagnostics();
  return "";
}

}  // namespace

std::string AbortTheGame(Program& program) {
  if (!program.WaitForReady("game")) return "the game takes no keys\n" + program.Diagnostics();
  if (!program.PressKey("Escape")) return "Escape was not taken\n" + program.Diagnostics();
  // WaitForContent can return on timeout, so its last grab is checked again.
  if (!PauseBoxShows(program.WaitForContent(PauseBoxShows))) return "no pause box\n" + program.Diagnostics();
  if (!program.WaitForReady("pause box")) return "the pause box takes no click\n" + program.Diagnostics();
  return ClickAbort(program);
}

std::string AbortTheGameWithAClick(Program& program) {
  if (!program.WaitForReady("game")) return "the game takes no clicks\n" + program.Diagnostics();
  // The box opens at the press and throws away what is queued then: the
  // button is let go once the box takes clicks.
  program.MovePointerToGame(320, kBoxTop / 2);
  if (!program.ButtonDown()) return "the press on the game was not taken\n" + program.Diagnostics();
  if (!program.WaitForReady("pause box")) return "the pause box takes no click\n" + program.Diagnostics();
  if (!program.ButtonUp()) return "the release over the pause box was not taken\n" + program.Diagnostics();
  if (!PauseBoxShows(program.WaitForContent(PauseBoxShows))) return "no pause box\n" + program.Diagnostics();
  return ClickAbort(program);
}

int QuitPanelSamples() { return int(Samples().size()); }

int QuitPanelMatches(const ScreenImage& shown) {
  if (shown.Empty()) return 0;
  int matches = 0;
  for (const Sample& s : Samples())
    if (ColourDistance(GamePixel(shown, s.gameX, s.gameY), s.colour) <= 20) ++matches;
  return matches;
}

bool QuitQuestionShown(const ScreenImage& shown) {
  const int samples = QuitPanelSamples();
  // 90% of the samples, and at least 8 of them so that a missing picture never passes.
  return samples >= 8 && QuitPanelMatches(shown) >= samples * 9 / 10;
}

std::optional<ExitStatus> PressKeyThenWaitForExit(Program& program, const std::string& key,
                                                  const std::vector<std::string>& modifiers) {
  if (!program.PressKey(key, modifiers)) return std::nullopt;
  return program.WaitForExit(Program::kFadeTimeout);
}

std::optional<ExitStatus> QuitWithCtrlQ(Program& program) {
  // A screen opening throws away the keys queued while the program was busy.
  if (!program.WaitForAnyReady()) return std::nullopt;
  // Control_L is held around the press of q.
  return PressKeyThenWaitForExit(program, "q", {"Control_L"});
}

std::optional<ExitStatus> QuitGameInProgress(Program& program) {
  if (!program.PressKey("q", {"Control_L"})) return std::nullopt;
  ScreenImage asked = program.WaitForContent(QuitQuestionShown);
  // The question must show before Return, or Return would answer nothing.
  if (!QuitQuestionShown(asked)) return std::nullopt;
  // A Return that came while the panel opened would be dropped with the
  // rest of the keys queued then; once taken, the program fades out.
  if (!program.WaitForReady("quit question")) return std::nullopt;
  return PressKeyThenWaitForExit(program, "Return");
}

std::optional<ExitStatus> EndWithSigterm(Program& program) {
  program.Signal(SIGTERM);
  // Waits as long as a quit by key, since the program fades out either way.
  return program.WaitForExit(Program::kFadeTimeout);
}

::testing::AssertionResult EndedCleanly(const std::optional<ExitStatus>& status, Program& program,
                                        const std::string& how) {
  // nullopt means no press was taken or no exit came in time. An exit that is not Clean is
  // reported with its description.
  if (!status) return ::testing::AssertionFailure() << how << " did not end the program\n" << program.Diagnostics();
  if (!status->Clean())
    return ::testing::AssertionFailure() << how << ": " << Describe(*status) << "\n" << program.Diagnostics();
  return ::testing::AssertionSuccess();
}

int BarWidth(const ScreenImage& content) {
  // Row 2 holds no ink: the bar's fill, or a lit title's.
  constexpr Rgba lit{51, 97, 199};
  auto onBar = [&](int x) {
    const Rgba c = content.At(x, 2);
    // Row 2 matches either the plain fill or a lit title's colour, each within 3.
    return ColourDistance(c, kBarColour) <= 3 || ColourDistance(c, lit) <= 3;
  };
  int x = 2;
  while (x < content.Width() && onBar(x)) ++x;
  // Returns the first column off the bar, so a fill running to x = 399 gives 400. It returns 0
  // when column 2 is already off the bar.
  return x > 2 ? x : 0;
}

bool BarShows(const ScreenImage& content) {
  const int width = BarWidth(content);
  // Bars narrower than 100 px do not count.
  if (width < 100) return false;
  int bar = 0, samples = 0;
  for (int x = 2; x < width - 2; x += 7, ++samples)
    if (ColourDistance(content.At(x, 2), kBarColour) <= 3) ++bar;
  // Every 7th column is sampled, and 90% must be the plain fill, so a bar mostly covered by a lit
  // title fails.
  return bar >= samples * 9 / 10;
}

std::vector<std::pair<int, int>> Titles(const ScreenImage& content) {
  std::vector<std::pair<int, int>> titles;
  int gap = 1000;
  const int width = BarWidth(content);
  for (int x = 3; x < width - 3; ++x) {
    bool ink = false;
    // A column is ink when any pixel in rows 4 to kBarHeight - 4 sums below 400.
    for (int y = 4; y < kBarHeight - 3 && !ink; ++y) {
      const Rgba c = content.At(x, y);
      ink = c.r + c.g + c.b < 400;
    }
    // A title starts at ink that follows more than 8 blank columns, and gap starts at 1000 so the
    // first ink opens one. Ink at 10–30, 15 blank columns, then ink at 46 gives two titles; a gap
    // of 5 would join them.
    if (ink && gap > 8) titles.push_back({x, x});
    if (ink) titles.back().second = x;
    gap = ink ? 0 : gap + 1;
  }
  return titles;
}

bool MenuDown(const ScreenImage& content, int x) {
  if (content.Empty()) return false;
  int fill = 0;
  // 13 rows from y = 24 to 60, every 3 px; 8 must be near-white.
  for (int y = kBarHeight + 2; y < kBarHeight + 40; y += 3)
    if (ColourDistance(content.At(x, y), Rgba{250, 250, 250}) <= 3) ++fill;
  return fill >= 8;
}

// 75% of the samples, lower than the 90% of QuitQuestionShown.
bool PanelAsks(const ScreenImage& s) { return QuitPanelMatches(s) >= QuitPanelSamples() * 3 / 4; }

int ScoreDigits(const ScreenImage& s, int player) {
  int n = 0;
  // Player 0 reads columns 30–149; any other player reads 350–469. Rows 445–474 in both cases.
  const int from = player == 0 ? 30 : 350, to = player == 0 ? 150 : 470;
  for (int y = 445; y < 475; ++y)
    for (int x = from; x < to; ++x) {
      const Rgba c = GamePixel(s, x, y);
      // An orange test: strong red, middling green, little blue, and red above green.
      if (c.r > 120 && c.g > 70 && c.b < 60 && c.r > c.g) ++n;
    }
  return n;
}

int ShieldCells(const ScreenImage& s, int player) {
  // The bar's 8 x 8 cells lie 8 apart from 152 px into the player's panel
  // (32 or 352 px in, 256 wide), 8 px below the top of the strip under the
  // play field; a lit one is pale gold at its centre.
  int n = 0;
  // The cells begin at 184 for player 0 and at 504 for any other player.
  const int left = (player == 0 ? 32 : 352) + 152;
  for (int cell = 0; cell < 12; ++cell) {
    // Each cell is read at its centre: x = left + 8 * cell + 4, y = 460.
    const Rgba c = GamePixel(s, left + 8 * cell + 4, 448 + 8 + 4);
    // A lit cell is pale gold: red and green high, and blue at least 40 below red.
    if (c.r > 120 && c.g > 100 && c.b + 40 < c.r) ++n;
  }
  return n;
}

std::string TableAnyGameEnters() {
  const std::string row =
      "\t\t<dict>\r\t\t\t<key>Name</key>\r\t\t\t<string>-</string>\r\t\t\t<key>Score</key>\r\t\t\t<integer>-1</integer>"
      "\r\t\t\t<key>Level</key>\r\t\t\t<integer>0</integer>\r\t\t</dict>\r";
  std::string text = "<dict>\r\t<key>Scores</key>\r\t<array>\r";
  // Fifteen identical rows, each with name "-", score -1 and level 0, in a plist dict separated by
  // carriage returns and tabs.
  for (int i = 0; i < 15; ++i) text += row;
  return text + "\t</array>\r</dict>";
}

}  // namespace e2e
