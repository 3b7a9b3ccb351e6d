/*
 * Exercises the styled text editor: how runs follow editing, line layout and caret placement,
 * caret blinking, the style commands and the dialogs they open, colour blends, clipboard round
 * trips and loading 'styl' resources. The fixture installs RecordDraw as the draw proc so tests
 * can read what was drawn from `drawn`. It also links EditorPresenter to EditorPlatform so that
 * dismissing a dialog releases the next batch of input queued with Then. Edit runs EditInfoText
 * until Enter, and the result is read back from styledScrapText and styledScrapRuns. ResultStyle
 * loads that result into a fresh StyledText to ask for one character's style.
 */
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>

#include "ShellFixture.h"
#include "foundation/Paths.h"
#include "platform/DialogModel.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformTime.h"
#include "platform/QuickDraw.h"
#include "platform/QuickDrawColor.h"
#include "shell/DialogLibrary.h"
#include "shell/StandardDialog.h"
#include "shell/StyledText.h"
#include "support/FakeClipboard.h"
#include "support/FakeTime.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogPresenter.h"
#include "support/TempFolder.h"

namespace {

// Key code posted as held down around a letter by Command.
const UInt8 kCommandKey = 55;

struct Drawn {
  std::string text;
  TextStyle style;
};
// Global because RecordDraw is a plain function pointer with no context; the fixture constructor
// clears it for each test.
std::vector<Drawn> drawn;
// Copies exactly count bytes, so the text need not be null-terminated; the two position arguments
// are ignored.
void RecordDraw(const char* text, SInt32 count, const TextStyle& style, SInt16, SInt16) {
  drawn.push_back({std::string(text, size_t(count)), style});
}

// The keyboard and mouse as the editor meets them. The editor and each
// dialog flush the input typed before they start, as the system's do, so
// the user's input is held back in batches: the first arrives once the
// editor waits for input, each next one once a dialog has been dismissed and
// the editor looks at the mouse button again. An editor that keeps asking
// for input that never comes is ended through applQUIT and the platform
// notes that it starved, so no test can hang.
struct EditorPlatform : FakeEventPlatform {
  // Pumps allowed in one Edit before the editor counts as starved.
  static constexpr int kPumpLimit = 200000;
  std::deque<std::function<void()>> batches;
  bool ready = true;  // the next batch may come
  bool starved = false;
  int pumps = 0;

  // starved is set only when the limit passes and applQUIT is still clear, so an editor that has
  // already quit is not counted as starved.
  void Pump() override {
    if (++pumps > kPumpLimit && !applQUIT) {
      starved = true;
      applQUIT = 1;
    }
  }
  // The button as it was when asked; a batch posted now is what follows.
  bool Button() override {
    // Read before a batch runs, so a button change made by that batch is seen only from the next
    // call.
    bool down = button;
    if (ready && !batches.empty()) {
      // Cleared first so each dismissal releases exactly one batch; the front is copied before
      // pop_front so the function outlives its queue slot while it runs.
      ready = false;
      std::function<void()> next = batches.front();
      batches.pop_front();
      next();
    }
    return down;
  }
};

struct EditorPresenter : ScriptedDialogPresenter {
  EditorPlatform* platform = nullptr;
  // Each dismissed dialog lets the next queued batch arrive at the editor's next Button call.
  void Dismiss(WindowRef) override { platform->ready = true; }
};

class StyledTextTest : public ShellTest {
 protected:
  // Every test starts with recorded drawing, no drawn pieces, reset dialog parameters and the
  // presenter able to reach the platform.
  StyledTextTest() {
    styledTextDrawProc = RecordDraw;
    drawn.clear();
    dlogPARAMS.Reset();
    presenter.platform = &platform;
  }
  // Clears the draw proc so later code does not push into `drawn`.
  ~StyledTextTest() override {
    styledTextDrawProc = nullptr;
    dlogPARAMS.Reset();
  }
  // Key code 0 with the character itself; a down and an up for each character.
  void Type(char c) {
    platform.PostKey(PlatformEvent::KeyDown, 0, UInt8(c));
    platform.PostKey(PlatformEvent::KeyUp, 0, UInt8(c));
  }
  void Type(const std::string& text) {
    for (char c : text) Type(c);
  }
  // The letter is typed while kCommandKey is down, so the editor sees it as a command.
  void Command(char c) {
    platform.PostKey(PlatformEvent::KeyDown, kCommandKey);
    Type(c);
    platform.PostKey(PlatformEvent::KeyUp, kCommandKey);
  }
  // The user's next batch of input: at the editor's start, then after each
  // dialog.
  void Then(std::function<void()> batch) { platform.batches.push_back(std::move(batch)); }
  // Runs the editor until Enter; false when it starved first.
  bool Edit() {
    // ready lets the first batch through at the editor's first Button call, and pumps restarts the
    // limit for each run; starved is not cleared, so after one starved run every later Edit in the
    // same test returns false.
    platform.ready = true;
    platform.pumps = 0;
    Rect r = view;
    // Works on a copy so view stays unchanged for ResultStyle.
    EditInfoText(&r, nullptr);
    return !platform.starved;
  }
  // The style of one character of the editor's result.
  TextStyle ResultStyle(SInt32 offset) {
    // Inserts the scrap text with its runs into a StyledText of the same view, so StyleAt reports
    // the style each character had in the result.
    StyledText t(view);
    t.Insert(styledScrapText, styledScrapRuns);
    return t.StyleAt(offset);
  }
  static RGBColor TableColor(SInt16 index) {
    RGBColor c;
    Index2Color(index, &c);
    return c;
  }

  EditorPlatform platform;
  EditorPresenter presenter;
  Rect view{0, 0, 100, 60};
};

// Compares only the three RGB channels.
bool SameColor(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST_F(StyledTextTest, ReturnBreaksTheLineAndOnlyEnterEnds) {
  Then([this] {
    for (char c : std::string("ab")) Type(c);
    Type('\r');
    Type('c');
    // Character 3 ends the edit; the '\r' typed before it stays in the text as a line break.
    Type(3);
  });
  ASSERT_TRUE(Edit());
  EXPECT_EQ(styledScrapText, "ab\rc");
}

TEST_F(StyledTextTest, CommandKeysStyleTheSelection) {
  Then([this] {
    for (char c : std::string("word")) Type(c);
    // Command-a selects all, so the next two commands style the whole word, leaving one run with
    // both faces.
    Command('a');
    Command('b');
    Command('i');
    Type(3);
  });
  ASSERT_TRUE(Edit());
  ASSERT_EQ(styledScrapRuns.size(), 1u);
  EXPECT_EQ(styledScrapRuns[0].style.tsFace, kBoldFace | kItalicFace);
  // Each Edit starts from empty text, so this run's result holds only "xy".
  Then([this] {
    for (char c : std::string("xy")) Type(c);
    Command('a');
    Command('b');
    Command('p');  // plain takes the bold away again
    Type(3);
  });
  ASSERT_TRUE(Edit());
  EXPECT_EQ(styledScrapText, "xy");
  EXPECT_EQ(styledScrapRuns[0].style.tsFace, kPlainFace);
  Then([this] {
    for (char c : std::string("gone")) Type(c);
    Command('s');  // saves nothing
    Command('l');  // starts again from empty text
    Type('k');
    Type(3);
  });
  ASSERT_TRUE(Edit());
  // Only the text typed after Command-l remains.
  EXPECT_EQ(styledScrapText, "k");
}

TEST_F(StyledTextTest, RunsFollowEditing) {
  StyledText t(view);
  t.SetText("hello world");
  t.SetSelect(0, 5);
  TextStyle big;
  big.tsSize = 24;
  // Setting size 24 on offsets 0..5 splits the text into a big run at 0 and a size 12 run starting
  // at 5.
  t.SetStyle(doSize, big);
  ASSERT_EQ(t.Runs().size(), 2u);
  EXPECT_EQ(t.Runs()[1].start, 5);
  t.SetSelect(2, 2);
  // Inserting one character inside the big run shifts the following run's start from 5 to 6.
  t.Key('X');  // typed in the style around it
  EXPECT_EQ(t.Text(), "heXllo world");
  EXPECT_EQ(t.StyleAt(2).tsSize, 24);
  EXPECT_EQ(t.Runs()[1].start, 6);
  t.SetSelect(4, 8);
  // From "heXllo world", offsets 4..8 are "lo w": "lo" still size 24 and " w" size 12, so the
  // scrap holds two runs with the second starting at 2.
  t.Cut();
  EXPECT_EQ(styledScrapText, "lo w");
  EXPECT_EQ(t.Text(), "heXlorld");
  ASSERT_EQ(styledScrapRuns.size(), 2u);
  EXPECT_EQ(styledScrapRuns[1].start, 2);
  t.SetSelect(0, 0);
  // Pasting at 0 brings the runs along: "lo" at 24, the blank at 12, and the old text from "he" on
  // at 24 again.
  t.Paste();
  EXPECT_EQ(t.Text(), "lo wheXlorld");
  EXPECT_EQ(t.StyleAt(0).tsSize, 24);
  EXPECT_EQ(t.StyleAt(2).tsSize, 12);
  EXPECT_EQ(t.StyleAt(4).tsSize, 24);
  t.SetSelect(4, 4);
  // Backspace at caret 4 deletes the character before it, the 'w' at offset 3.
  t.Key(keychar::kBackspace);
  EXPECT_EQ(t.Text(), "lo heXlorld");
}

TEST_F(StyledTextTest, LinesBreakAtBlanksAndAlign) {
  // view's right edge is 60, so lines may be 60 pixels wide.
  StyledText t(view);  // 60 wide; 7 pixels a character at size 12
  t.SetText("one two three four\rfive");
  std::vector<TextLine> lines = t.Lines();
  ASSERT_EQ(lines.size(), 4u);
  // "one two " is 8 characters (56 pixels) and still fits, but the reported width 49 is 7
  // characters, so the trailing blank is not counted; "three four" at 70 would not fit and breaks
  // after "three ".
  EXPECT_EQ(t.Text().substr(size_t(lines[0].start), size_t(lines[0].end - lines[0].start)), "one two ");
  EXPECT_EQ(lines[0].width, 49);
  EXPECT_EQ(t.Text().substr(size_t(lines[3].start)), "five");
  t.SetAlignment(teFlushRight);
  // "five" is 4 characters, 28 pixels: flush right puts it at 32, centred at 16.
  EXPECT_EQ(t.Lines()[3].left, 60 - 28);
  t.SetAlignment(teCenter);
  EXPECT_EQ(t.Lines()[3].left, (60 - 28) / 2);
  t.Draw();
  // The drawn piece keeps the trailing blank that the width leaves out.
  EXPECT_EQ(drawn.front().text, "one two ");
}

// The characters the layout measures, at one pixel each whatever the style.
SInt32 measuredCharacters = 0;
// With every character one pixel wide, a view width equals a count of characters, and the sum
// tells how much measuring the layout did.
SInt32 CountingWidth(const char*, SInt32 count, const TextStyle&) {
  measuredCharacters += count;
  return count;
}

// The lines as the layout means them, measured character by character.
std::vector<std::pair<SInt32, SInt32>> ReferenceLines(const std::string& text, SInt32 maxWidth) {
  // Each line stops at a Return or at the first character that would pass maxWidth, but only once
  // at least one character is on the line, so a word wider than the view still advances.
  std::vector<std::pair<SInt32, SInt32>> lines;
  SInt32 size = SInt32(text.size());
  // Runs at least once, so empty text gives one line {0, 0}; text ending in a Return gets no empty
  // last line here.
  for (SInt32 start = 0; start < size || lines.empty();) {
    SInt32 end = start, lastBreak = -1;
    while (end < size && text[size_t(end)] != '\r') {
      if (end + 1 - start > maxWidth && end > start) break;
      // lastBreak is the offset just after the last blank or tab seen on this line.
      if (text[size_t(end)] == ' ' || text[size_t(end)] == '\t') lastBreak = end + 1;
      end++;
    }
    SInt32 next = end;
    // The Return ends the line but is not part of it; the next line starts after it.
    if (end < size && text[size_t(end)] == '\r')
      next = end + 1;
    else if (end < size && lastBreak > start)
      end = next = lastBreak;
    lines.push_back({start, end});
    // Stops if no character could be placed, so the loop cannot spin.
    if (next == start) break;
    start = next;
  }
  return lines;
}

// A long line is laid out in n log n measured characters, not n squared,
// and breaks where measuring each character would break it.
TEST_F(StyledTextTest, LongLinesAreLaidOutWithoutMeasuringEachPrefix) {
  std::string bytes = FixtureBytes("styled-text-4000-chars-size1.bin");
  // The long line is taken from the fixture starting at its first 'x'.
  std::string longLine = bytes.substr(bytes.find('x'));
  ASSERT_GE(longLine.size(), 4000u);
  // Cleared after the loop so later tests measure normally.
  styledTextWidthProc = CountingWidth;
  struct Case {
    const char* what;
    std::string text;
    SInt16 width;
  } cases[] = {
      {"one line of the fixture's characters", longLine, 30000},
      {"the same broken every 7", longLine, 7},
      {"words", "one two three four five six seven eight nine ten eleven twelve", 13},
      {"a word wider than the view", "abcdefghijklmnopqrstuvwxyz tail", 5},
      {"returns and blanks", "a\r\rbb  cc\r  ddd eee\r", 3},
      {"one character a line", "abc def", 1},
      {"empty", "", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The right edge is the case's width, which with CountingWidth is also the number of
    // characters a line can hold.
    StyledText t(Rect{0, 0, 100, c.width});
    t.SetText(c.text);
    measuredCharacters = 0;
    std::vector<TextLine> lines = t.Lines();
    std::vector<std::pair<SInt32, SInt32>> got;
    for (const TextLine& line : lines) got.push_back({line.start, line.end});
    EXPECT_EQ(got, ReferenceLines(c.text, c.width));
    // At least 1, so empty text still gets a nonzero bound; measuring every prefix of a 4000
    // character line would cost about 2000 times n, far above 40 times n.
    SInt32 n = std::max<SInt32>(SInt32(c.text.size()), 1);
    EXPECT_LT(measuredCharacters, 40 * n) << "measured " << measuredCharacters << " characters for " << n;
  }
  styledTextWidthProc = nullptr;
}

TEST_F(StyledTextTest, ClicksPlaceTheCaret) {
  StyledText t(view);
  t.SetText("abcdef");
  // h 15 lies nearest the boundary at 14, two characters of 7 pixels.
  t.Click({5, 15}, false);  // between b and c
  EXPECT_EQ(t.SelStart(), 2);
  // Extending keeps the anchor at 2 and takes the boundary nearest h 36, 35 pixels or offset 5.
  t.Click({5, 36}, true);
  EXPECT_EQ(t.SelStart(), 2);
  EXPECT_EQ(t.SelEnd(), 5);
}

// Estimated widths: 7 pixels a character at size 12, lines 15 high.
TEST_F(StyledTextTest, TheCaretStandsAtTheInsertionPoint) {
  struct Case {
    const char* name;
    const char* text;
    SInt32 start, end;
    SInt16 alignment;
    // Carets are one pixel wide and one line (15 pixels) high.
    Rect caret;  // empty: none
  };
  // Centred "ab" is 14 wide, starting at (60 - 14) / 2 = 23, so its end is at 37; flush right it
  // starts at 60 - 14 = 46.
  const Case cases[] = {
      {"empty text", "", 0, 0, teFlushLeft, {0, 0, 15, 1}},
      {"after the text", "ab", 2, 2, teFlushLeft, {0, 14, 15, 15}},
      {"inside", "abc", 1, 1, teFlushLeft, {0, 7, 15, 8}},
      {"before a Return", "ab\rcd", 2, 2, teFlushLeft, {0, 14, 15, 15}},
      {"after a Return", "ab\rcd", 3, 3, teFlushLeft, {15, 0, 30, 1}},
      {"on the second line", "ab\rcd", 4, 4, teFlushLeft, {15, 7, 30, 8}},
      {"after a final Return", "ab\r", 3, 3, teFlushLeft, {15, 0, 30, 1}},
      {"at a soft break", "aaaa bbbb", 5, 5, teFlushLeft, {15, 0, 30, 1}},  // 63 pixels wrap in 60
      {"centred", "ab", 2, 2, teCenter, {0, 37, 15, 38}},
      {"flush right", "ab", 0, 0, teFlushRight, {0, 46, 15, 47}},
      {"a selected range", "abc", 0, 2, teFlushLeft, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyledText t(view);
    t.SetText(c.text);
    t.SetAlignment(c.alignment);
    t.SetSelect(c.start, c.end);
    const Rect r = t.CaretRect();
    EXPECT_EQ(r.top, c.caret.top);
    EXPECT_EQ(r.left, c.caret.left);
    EXPECT_EQ(r.bottom, c.caret.bottom);
    EXPECT_EQ(r.right, c.caret.right);
  }
}

// The editor shows the caret after each key, blinks it while nothing
// happens (30 ticks on, 30 off) and takes it away at the end.
struct Inversion {
  SInt16 left;
  UInt32 tick;
};
std::vector<Inversion> inversions;
// Global because RecordInversion is a plain function pointer; it lets that function post the
// Enter.
FakeEventPlatform* caretPlatform;
void RecordInversion(const Rect& r) {
  inversions.push_back({r.left, TickCount()});
  // Enter once the caret after "ab" has blinked off and on again twice.
  if (std::count_if(inversions.begin(), inversions.end(), [](const Inversion& i) { return i.left == 14; }) == 5) {
    // Ends the edit once the caret at 14 has been inverted five times.
    caretPlatform->PostKey(PlatformEvent::KeyDown, keycode::kEnter, keychar::kEnter);
    caretPlatform->PostKey(PlatformEvent::KeyUp, keycode::kEnter, keychar::kEnter);
  }
}

TEST_F(StyledTextTest, TheEditorBlinksTheCaret) {
  FakeTime clock(1000);  // a millisecond at every reading
  styledInvertProc = RecordInversion;
  caretPlatform = &platform;
  inversions.clear();
  // Only "ab" is typed; the Enter comes from RecordInversion.
  Then([this] { Type("ab"); });
  const bool ended = Edit();
  styledInvertProc = nullptr;
  ASSERT_TRUE(ended);
  EXPECT_EQ(styledScrapText, "ab");
  // On and off at 0 and at 7 around the keys, then at 14 until Enter.
  std::vector<SInt16> lefts;
  for (const Inversion& i : inversions) lefts.push_back(i.left);
  // Two inversions around each key's caret, then the caret at 14 turned on, blinked four times and
  // turned off as the editor ends.
  EXPECT_EQ(lefts, (std::vector<SInt16>{0, 0, 7, 7, 14, 14, 14, 14, 14, 14}));
  ASSERT_EQ(inversions.size(), 10u);
  // The gaps between the blinking inversions at 14 must each be kCaretTicks, allowing one tick
  // over.
  for (size_t i = 5; i < 9; i++) {
    const UInt32 gap = inversions[i].tick - inversions[i - 1].tick;
    EXPECT_GE(gap, kCaretTicks);
    EXPECT_LE(gap, kCaretTicks + 1);
  }
}

TEST(StyleCommands, TableAndBlends) {
  struct Case {
    char key;
    char command;
    UInt8 face;
  };
  // Face keys, in either case, return 'p' and set their face bit; 'v' and '2' return themselves
  // with no face; an unknown key returns 0.
  for (const Case& c : {Case{'b', 'p', kBoldFace}, Case{'B', 'p', kBoldFace}, Case{',', 'p', kCondenseFace},
                        Case{'.', 'p', kExtendFace}, Case{'h', 'p', kShadowFace}, Case{'v', 'v', 0}, Case{'2', '2', 0},
                        Case{'z', 0, 0}}) {
    UInt8 face = 0;
    EXPECT_EQ(StyleCommand(c.key, &face), c.command) << c.key;
    EXPECT_EQ(face, c.face) << c.key;
  }
  std::vector<RGBColor> ramp = BlendColors({0, 0, 0}, {65535, 300, 0}, 4);
  // Four steps include both ends, so each step is a third: 65535 / 3 = 21845; the last step equals
  // the end colour.
  EXPECT_EQ(ramp[1].red, 21845);
  EXPECT_EQ(ramp[3].green, 300);
  // Each word blends on its own: "ab" gets 0 and 100, "cde" gets 0, 50 and 100.
  std::vector<RGBColor> words = BlendWordColors("ab cde", {0, 0, 0}, {100, 0, 0});
  EXPECT_EQ(words[0].red, 0);
  EXPECT_EQ(words[1].red, 100);
  EXPECT_EQ(words[3].red, 0);
  EXPECT_EQ(words[4].red, 50);
}

TEST_F(StyledTextTest, DrawingErasesOnlyWhenAsked) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 4, 4};
  ASSERT_EQ(NewGWorld(&world, 32, &bounds, nullptr, nullptr, 0), noErr);
  SetGWorld(world, nullptr);
  auto* pixel = reinterpret_cast<UInt32*>(GetPixBaseAddr(GetGWorldPixMap(world)));
  *pixel = 0x123456;
  TextStyle style;
  style.tsFace = kBoldFace;
  Rect area{0, 0, 20, 40};
  // A length-prefixed string; with the last argument 0 the text is drawn and the marked pixel is
  // left alone.
  DrawText(reinterpret_cast<const unsigned char*>("\2Hi"), &area, &style, teCenter, 0);
  EXPECT_EQ(*pixel, 0x123456u);
  EXPECT_EQ(drawn.back().text, "Hi");
  // With the last argument 1 the area is erased first, leaving the pixel white.
  DrawText(reinterpret_cast<const unsigned char*>("\2Hi"), &area, &style, teCenter, 1);
  EXPECT_EQ(*pixel, 0x00FFFFFFu);
  SetGWorld(nullptr, nullptr);
  DisposeGWorld(world);
}

TEST_F(StyledTextTest, StyleResources) {
  TempFolder folder;
  SetBundlePathForTesting(folder.Path().c_str());
  std::filesystem::create_directories(GetResourcesPath());
  Rect r = view;
  // With no 'styl' file a FatalReport is thrown and reported with PlaceText() as its detail.
  EXPECT_THROW(PlaceText(reinterpret_cast<const unsigned char*>("\4info"), &r), FatalReport);
  EXPECT_EQ(dialogs.Reports().back().message, "Failed to load 'styl' resource.");
  EXPECT_EQ(dialogs.Reports().back().detail, "PlaceText()");
  // A two-byte count of 1 followed by one 20-byte element, all zero apart from the count.
  std::string one(22, '\0');
  one[1] = 1;
  folder.Write(GetResourcesPath().substr(folder.Path().size() + 1) + "/info.styl", one);
  PlaceText(reinterpret_cast<const unsigned char*>("\4info"), &r);
  SetBundlePathForTesting(nullptr);
}

// Each asking command on a selected "ab cd": what the dialog is told, what
// comes of it, and a beep for answers that cannot be used.
TEST_F(StyledTextTest, AskingCommandsStyleTheSelection) {
  struct Case {
    const char* name;
    char key;
    std::function<void(ScriptedDialogPresenter&)> answer;
    SInt16 size, font;
    SInt16 colourIndex;  // -1: the colour stays black
    int beeps;
  };
  auto typeAndReturn = [](const char* text) {
    return [text](ScriptedDialogPresenter& p) {
      p.Type(text);
      p.Key(keychar::kReturn);
    };
  };
  auto escape = [](ScriptedDialogPresenter& p) { p.Key(keychar::kEscape, keycode::kEscape); };
  // Typed letters in a size are ignored; sizes 0 and 999 beep and leave 12; font names match
  // ignoring case and outer blanks; Return on the offered font gives font 3.
  const Case cases[] = {
      {"size", 't', typeAndReturn("18"), 18, 0, -1, 0},
      {"size typed with letters", 't', typeAndReturn("1a8"), 18, 0, -1, 0},
      {"size zero", 't', typeAndReturn("0"), 12, 0, -1, 1},
      {"size too large", 't', typeAndReturn("999"), 12, 0, -1, 1},
      {"size cancelled", 't', escape, 12, 0, -1, 0},
      {"font", 'f', typeAndReturn("Monaco"), 12, 4, -1, 0},
      {"font in other case with blanks", 'f', typeAndReturn(" monaco "), 12, 4, -1, 0},
      {"font offered", 'f', [](ScriptedDialogPresenter& p) { p.Key(keychar::kReturn); }, 12, 3, -1, 0},
      {"unknown font", 'f', typeAndReturn("Nowhere Sans"), 12, 0, -1, 1},
      {"font cancelled", 'f', escape, 12, 0, -1, 0},
      {"colour", 'r', [](ScriptedDialogPresenter& p) { p.ClickControl(kCommandColorGrid, 37); }, 12, 0, 37, 0},
      {"colour cancelled", 'r', escape, 12, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    presenter.shown.clear();
    platform.beeps = 0;
    // Captures c by reference, which holds because Edit runs within the same iteration.
    Then([&] {
      Type("ab cd");
      Command('a');
      Command(c.key);
    });
    // Queued on the presenter before Edit, so it answers the first dialog shown.
    c.answer(presenter);
    // Released once that dialog is dismissed; character 3 then ends the edit.
    Then([this] { Type(3); });
    ASSERT_TRUE(Edit());
    EXPECT_EQ(presenter.misses, 0);
    EXPECT_EQ(platform.beeps, c.beeps);
    EXPECT_EQ(styledScrapText, "ab cd");
    ASSERT_EQ(styledScrapRuns.size(), 1u);  // the whole selection alike
    TextStyle style = styledScrapRuns[0].style;
    EXPECT_EQ(style.tsSize, c.size);
    EXPECT_EQ(style.tsFont, c.font);
    EXPECT_TRUE(SameColor(style.tsColor, c.colourIndex < 0 ? RGBColor{0, 0, 0} : TableColor(c.colourIndex)));
    ASSERT_FALSE(presenter.shown.empty());
    const DialogView& dialog = presenter.shown[0];
    // The colour dialog has no prompt text to check, only its width.
    if (c.key == 'r') {
      EXPECT_EQ(dialog.bounds.right - dialog.bounds.left, 388);
      continue;
    }
    ASSERT_FALSE(dialog.texts.empty());
    EXPECT_EQ(dialog.texts[0], c.key == 't' ? "Set font size to:" : "Set text font to:");
    // The size and font dialogs share the same bounds.
    EXPECT_EQ(dialog.bounds.right - dialog.bounds.left, 300 + 256);
    EXPECT_EQ(dialog.bounds.bottom - dialog.bounds.top, 120 + 96);
  }
}

TEST_F(StyledTextTest, DialogsOfferTheDefaultsAndTheCurrentColour) {
  std::vector<std::string> fields;
  SInt16 offered = -2;
  auto field = [&](const DialogView& view) {
    for (ControlRef c : AllControls(view.window))
      if (c->command == kCommandInput) fields.push_back(c->text);
    // Every dialog is answered with a key action carrying character 27, the ASCII escape.
    return DialogAction{DialogAction::Key, -1, 27, 53, nullptr, 0};
  };
  Then([this] {
    Type("x");
    Command('a');
    Command('t');
  });
  presenter.Do(field);
  Then([this] { Command('f'); });
  presenter.Do(field);
  Then([this] { Command('r'); });
  presenter.Do([&](const DialogView& view) {
    for (ControlRef c : AllControls(view.window))
      if (c->command == kCommandColorGrid) offered = c->value;
    return DialogAction{DialogAction::Key, -1, 27, 53, nullptr, 0};
  });
  Then([this] { Type(3); });
  int arrows = platform.arrowCursors;
  ASSERT_TRUE(Edit());
  // The size field offers 12 and the font field Geneva.
  EXPECT_EQ(fields, (std::vector<std::string>{"12", "Geneva"}));
  RGBColor black{0, 0, 0};
  EXPECT_EQ(offered, Color2Index(&black));       // the text's colour
  // Counted from before Edit, so only this run's arrow cursors are included.
  EXPECT_GE(platform.arrowCursors - arrows, 4);  // at the start and after each command
}

// Two colours per character across the selection, or from the first to the
// second within each word; either dialog cancelled leaves the colours.
TEST_F(StyledTextTest, ColourBlends) {
  struct Case {
    const char* name;
    char key;
    bool cancelSecond;
    bool buttonHeld;  // the mouse button goes down while the blend runs
  };
  for (const Case& c :
       {Case{"per character", '1', false, false}, Case{"per word", '2', false, false},
        Case{"second colour cancelled", '1', true, false}, Case{"per word stopped by the button", '2', false, true}}) {
    SCOPED_TRACE(c.name);
    Then([&] {
      Type("ab cde");
      Command('a');
      Command(c.key);
    });
    // The first colour dialog is answered with grid cell 5, the second with 200 unless cancelled.
    presenter.ClickControl(kCommandColorGrid, 5);
    if (c.cancelSecond)
      presenter.Key(keychar::kEscape, keycode::kEscape);
    else
      presenter.Do([&](const DialogView& view) {
        // Set while the second dialog is answered, so the button is already down when the blend
        // runs.
        platform.button = c.buttonHeld;
        for (ControlRef ctl : AllControls(view.window))
          if (ctl->command == kCommandColorGrid) return DialogAction{DialogAction::Control, -1, 0, 0, ctl, 200};
        return DialogAction{DialogAction::Abandon, -1, 0, 0, nullptr, 0};
      });
    Then([this] {
      // A mouse up is posted before character 3 ends the edit.
      platform.PostMouse(PlatformEvent::MouseUp, Point{0, 0});
      Type(3);
    });
    ASSERT_TRUE(Edit());
    EXPECT_EQ(presenter.misses, 0);
    std::vector<RGBColor> expected(6, RGBColor{0, 0, 0});
    // Only a finished per-character blend changes the six colours, from cell 5 to cell 200.
    if (!c.cancelSecond && !c.buttonHeld && c.key == '1') expected = BlendColors(TableColor(5), TableColor(200), 6);
    if (!c.cancelSecond && !c.buttonHeld && c.key == '2') {
      std::vector<RGBColor> two = BlendColors(TableColor(5), TableColor(200), 2),
                            three = BlendColors(TableColor(5), TableColor(200), 3);
      expected = {two[0], two[1], RGBColor{0, 0, 0}, three[0], three[1], three[2]};  // the blank keeps its colour
    }
    for (SInt32 i = 0; i < 6; i++) EXPECT_TRUE(SameColor(ResultStyle(i).tsColor, expected[size_t(i)])) << i;
  }
}

// The result leaves as text for other programs; a paste takes the styled
// form back while the clipboard still holds it, and another program's text
// otherwise.
TEST_F(StyledTextTest, ClipboardCarriesTheResult) {
  FakeClipboard clipboard;
  Then([this] {
    Type(
        "\x8E"
        "t\x8E\rfin");  // Mac Roman e acute
    Command('a');
    Command('b');
    Type(3);
  });
  ASSERT_TRUE(Edit());
  // The clipboard gets Unicode text, with the Return written as a newline.
  EXPECT_EQ(clipboard.text, "\u00E9t\u00E9\nfin");
  EXPECT_EQ(styledScrapText,
            "\x8E"
            "t\x8E\rfin");

  struct Case {
    const char* name;
    std::function<void()> before, after;  // what happens to the clipboard around the copy
    std::string pasted;
    UInt8 face;
  };
  const std::string styled =
      "\x8E"
      "t\x8E\rfin";
  auto nothing = [] {};
  const Case cases[] = {
      {"own text", nothing, nothing, styled, kBoldFace},
      {"another program's text", nothing, [&] { clipboard.text = "na\u00EFve\r\nx"; }, "na\x95ve\rx", kPlainFace},
      {"unreadable", [&] { clipboard.readable = false; }, nothing, styled, kBoldFace},
      {"not writable",
       [&] {
         clipboard.writable = false;
         clipboard.text = "older";
       },
       nothing, styled, kBoldFace},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a readable, writable, empty clipboard.
    clipboard.readable = clipboard.writable = true;
    clipboard.text.clear();
    TextStyle bold;
    bold.tsFace = kBoldFace;
    StyledText source(view);
    source.Insert(styled, {{0, bold}});
    source.SelectAll();
    c.before();
    source.Copy();
    c.after();
    StyledText t(view);
    t.Paste();
    EXPECT_EQ(t.Text(), c.pasted);
    EXPECT_EQ(t.StyleAt(0).tsFace, c.face);
  }
}

TEST_F(StyledTextTest, StyleResourcesTakeTheirTextFromTheCompanionFile) {
  TempFolder folder;
  SetBundlePathForTesting(folder.Path().c_str());
  std::filesystem::create_directories(GetResourcesPath());
  std::string resources = GetResourcesPath().substr(folder.Path().size() + 1);
  // One element: start, height, ascent, font, face + filler, size, colour.
  auto element = [](UInt32 start, UInt8 face, SInt16 size, UInt16 red) {
    std::string e(20, '\0');
    // start is written big-endian into the first four bytes, size at 12 and red at 14, as the
    // comment above lays out.
    for (int i = 0; i < 4; i++) e[size_t(i)] = char(start >> (24 - 8 * i));
    e[10] = char(face);
    e[12] = char(UInt16(size) >> 8);
    e[13] = char(size);
    e[14] = char(red >> 8);
    e[15] = char(red);
    return e;
  };
  struct Case {
    const char* name;
    std::string styles;
    const char* text;  // null: no text file
    std::vector<std::string> pieces;
    std::vector<SInt16> sizes;
  };
  const Case cases[] = {
      {"two runs over two lines",
       std::string("\0\2", 2) + element(0, kBoldFace, 12, 0) + element(6, 0, 18, 65535),
       "\xEF\xBB\xBFHello w\u00F6rld\nnext",
       {"Hello ", "w\x9Arld", "next"},
       {12, 18, 18}},
      {"count past the data", std::string("\0\5", 2) + element(0, 0, 14, 0), "one", {"one"}, {14}},
      {"sizes out of range",
       std::string("\0\2", 2) + element(0, 0, 0, 0) + element(2, 0, 30000, 0),
       "abcd",
       {"ab", "cd"},
       {12, kMaxTextSize}},
      {"no text", std::string("\0\1", 2) + element(0, 0, 12, 0), nullptr, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write(resources + "/note.styl", c.styles);
    // Removes the previous case's text file so the case without text has none.
    std::filesystem::remove(GetResourcesPath() + "/note.text");
    if (c.text) folder.Write(resources + "/note.text", c.text);
    // Cleared so only this case's pieces are compared.
    drawn.clear();
    Rect r{0, 0, 400, 600};
    PlaceText(reinterpret_cast<const unsigned char*>("\4note"), &r);
    ASSERT_EQ(drawn.size(), c.pieces.size());
    for (size_t i = 0; i < drawn.size(); i++) {
      EXPECT_EQ(drawn[i].text, c.pieces[i]);
      EXPECT_EQ(drawn[i].style.tsSize, c.sizes[i]);
    }
  }
  SetBundlePathForTesting(nullptr);
}

}  // namespace
