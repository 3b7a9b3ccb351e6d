// The input state around the focus and the program's dialogs, with no
// display: the display's keys, the clock and the pointer are the test's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/InputFocusState.h"
#include "platform/KeyCodes.h"

namespace {

UInt8 displayKeys[16];
bool displayTells = true;
int displayAsked = 0;
bool ReadDisplayKeys(UInt8 map[16]) {
  ++displayAsked;
  for (int i = 0; i < 16; ++i) map[i] = displayKeys[i];
  return displayTells;
}
UInt64 now = 0;

constexpr UInt32 kGame = 1, kDialog = 2;
constexpr UInt8 kLeft = keycode::kLeftArrow, kReturn = keycode::kReturn;

// One thing that happens, as the SDL platform turns it into a transition.
struct Step {
  enum What {
    Press,          // a key pressed at the game window (SDL's event)
    Repeat,         // a repeat of a key SDL holds
    Release,        // released there (SDL's, its own release at a focus loss too)
    Lost,           // the focus leaves a window of the program
    Gained,         // the focus comes to a window of the program
    Wait,           // time passes (ms)
    Pump,           // the end of a pump, the queue empty
    DialogUp,       // a dialog of the program's takes the input
    DialogPress,    // a key pressed at it
    DialogRelease,  // a key let go at it (SDL's own release at the focus change too)
    DialogGone,
    DisplayHolds,   // the display holds the key from now on
    DisplayLetsGo,  // and lets it go
  } what;
  UInt32 value = 0;  // the key, the window or the time
};

struct Case {
  const char* name;
  std::vector<Step> steps;
  bool leftHeld, returnHeld;
  std::vector<PlatformEvent::Kind> told;  // the suspends and resumes out
  int asksAtTheEnd;                       // the display asked by the last step (a pump)
  std::vector<std::string> keysOut;       // the key events out: "down Left", "repeat Left", "up Left"
};

std::string KeyEventName(const PlatformEvent& e) {
  const char* kind = e.kind == PlatformEvent::KeyDown     ? "down "
                     : e.kind == PlatformEvent::KeyRepeat ? "repeat "
                                                          : "up ";
  return kind + std::string(e.keyCode == kLeft ? "Left" : e.keyCode == kReturn ? "Return" : "?");
}

TEST(InputFocusState, KeysFollowTheDisplayAcrossDialogsAndFocusChanges) {
  using S = Step;
  const std::vector<Step> heldThroughAMoment = {{S::Press, kLeft}, {S::Lost, kGame},         {S::Release, kLeft},
                                                {S::Wait, 150},    {S::DisplayHolds, kLeft}, {S::Gained, kGame}};
  const std::vector<Step> heldThroughADialog = {
      {S::Press, kLeft}, {S::DialogUp}, {S::DialogRelease, kLeft}, {S::DisplayHolds, kLeft}, {S::DialogGone}};
  auto then = [](std::vector<Step> a, const std::vector<Step>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {"a key held through a dialog, held after it",
       then(heldThroughADialog, {{S::Pump}}),
       true,
       false,
       {},
       1,
       {"down Left"}},
      {"a key held through a dialog, let go after it",
       then(heldThroughADialog, {{S::Pump}, {S::DisplayLetsGo, kLeft}, {S::Pump}}),
       false,
       false,
       {},
       1,
       {"down Left"}},
      {"a key held through a dialog, let go after it, then pumps",
       then(heldThroughADialog, {{S::Pump}, {S::DisplayLetsGo, kLeft}, {S::Pump}, {S::Pump}}),
       false,
       false,
       {},
       0,
       {"down Left"}},
      {"a key held through a dialog, let go and pressed again in SDL's sight",
       then(heldThroughADialog, {{S::Release, kLeft}, {S::Press, kLeft}, {S::Pump}}),
       true,
       false,
       {},
       0,
       {"down Left", "up Left", "down Left"}},
      {"a key let go during a dialog",
       {{S::Press, kLeft}, {S::DialogUp}, {S::DialogRelease, kLeft}, {S::DialogGone}},
       false,
       false,
       {},
       1,
       {"down Left"}},
      {"no key held: a pump asks nothing", {{S::Pump}}, false, false, {}, 0, {}},
      {"a pump while a dialog is up asks nothing",
       {{S::Press, kLeft}, {S::DialogUp}, {S::DialogRelease, kLeft}, {S::DisplayHolds, kLeft}, {S::Pump}},
       false,
       false,
       {},
       0,
       {"down Left"}},
      {"Return pressed at a dialog and held after it stays the dialog's",
       {{S::DialogUp}, {S::DialogPress, kReturn}, {S::DisplayHolds, kReturn}, {S::DialogGone}, {S::Pump}},
       false,
       false,
       {},
       0,
       {}},
      {"a key held while another window had the focus a moment",
       then(heldThroughAMoment, {{S::Pump}}),
       true,
       false,
       {},
       1,
       {"down Left", "up Left"}},
      {"a key held through a moment away, let go after it",
       then(heldThroughAMoment, {{S::Pump}, {S::DisplayLetsGo, kLeft}, {S::Pump}}),
       false,
       false,
       {},
       1,
       {"down Left", "up Left"}},
      {"a key let go while another window had the focus",
       {{S::Press, kLeft}, {S::Lost, kGame}, {S::Release, kLeft}, {S::Gained, kGame}, {S::Pump}},
       false,
       false,
       {},
       0,
       {"down Left", "up Left"}},
      {"a key held through a switch away and back",
       {{S::Press, kLeft},
        {S::Lost, kGame},
        {S::Release, kLeft},
        {S::Wait, 300},
        {S::Pump},
        {S::DisplayHolds, kLeft},
        {S::Gained, kGame},
        {S::Pump}},
       true,
       false,
       {PlatformEvent::Suspend, PlatformEvent::Resume},
       1,
       {"down Left", "up Left"}},
      {"the focus passed from a window of the program to another",
       {{S::Gained, kGame}, {S::Press, kLeft}, {S::Gained, kDialog}, {S::Lost, kGame}, {S::Pump}},
       true,
       false,
       {PlatformEvent::Resume},
       0,
       {"down Left"}},
      // SDL counts a key held as the focus came let go, so the display's
      // first repeat of it comes as SDL's press: a repeat still. A key
      // pressed meanwhile, or the held one pressed after a release the
      // display showed, is a new press.
      {"a key held from before the start: its first press from SDL is a repeat, another key a press",
       {{S::DisplayHolds, kLeft},
        {S::Gained, kGame},
        {S::Pump},
        {S::Press, kLeft},
        {S::Repeat, kLeft},
        {S::Press, kReturn},
        {S::Release, kLeft},
        {S::Pump}},
       false,
       true,
       {PlatformEvent::Resume},
       0,
       {"repeat Left", "repeat Left", "down Return", "up Left"}},
      // The display is asked as the focus gain is taken, after the events
      // behind it were read: a press among them may be a new one.
      {"a key pressed just as the focus came, in the pump that brought the focus, is a press",
       {{S::DisplayHolds, kLeft}, {S::Gained, kGame}, {S::Press, kLeft}, {S::Pump}, {S::Repeat, kLeft}},
       true,
       false,
       {PlatformEvent::Resume},
       0,
       {"down Left", "repeat Left"}},
      {"a key held from before the start, let go as the display holds it, pressed anew",
       {{S::DisplayHolds, kLeft},
        {S::Gained, kGame},
        {S::Pump},
        {S::DisplayLetsGo, kLeft},
        {S::Pump},
        {S::DisplayHolds, kLeft},
        {S::Press, kLeft},
        {S::Pump}},
       true,
       false,
       {PlatformEvent::Resume},
       0,
       {"down Left"}},
      {"a key held through a moment away: its first press from SDL is a repeat",
       then(heldThroughAMoment, {{S::Pump}, {S::Press, kLeft}, {S::Pump}}),
       true,
       false,
       {},
       0,
       {"down Left", "up Left", "repeat Left"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (UInt8& b : displayKeys) b = 0;
    displayTells = true;
    now = 1000;
    InputFocusState state;
    state.world.displayKeys = ReadDisplayKeys;
    state.world.nowMs = [] { return now; };
    std::vector<PlatformEvent> out;
    for (const Step& s : c.steps) {
      displayAsked = 0;
      const UInt8 code = UInt8(s.value);
      switch (s.what) {
        case S::Press: state.Key(code, true, false, kGame, &out); break;
        case S::Repeat: state.Key(code, true, true, kGame, &out); break;
        case S::Release: state.Key(code, false, false, kGame, &out); break;
        case S::Lost: state.FocusLost(s.value); break;
        case S::Gained: state.FocusGained(s.value, &out); break;
        case S::Wait: now += s.value; break;
        case S::Pump:
          state.EndOfPump(&out);
          state.FollowDisplayButton();
          state.LetGoWhatTheDisplayLetGo();
          break;
        case S::DialogUp: state.HoldFocusChanges(); break;
        case S::DialogPress: state.DialogKey(code, true); break;
        case S::DialogRelease: state.DialogKey(code, false); break;
        case S::DialogGone: state.ReleaseFocusChanges(false, &out); break;
        case S::DisplayHolds: displayKeys[code >> 3] |= UInt8(1 << (code & 7)); break;
        case S::DisplayLetsGo: displayKeys[code >> 3] &= UInt8(~(1 << (code & 7))); break;
      }
    }
    EXPECT_EQ(state.KeyHeld(kLeft), c.leftHeld);
    EXPECT_EQ(state.KeyHeld(kReturn), c.returnHeld);
    std::vector<PlatformEvent::Kind> told;
    for (const PlatformEvent& e : out)
      if (e.kind == PlatformEvent::Suspend || e.kind == PlatformEvent::Resume) told.push_back(e.kind);
    EXPECT_EQ(told, c.told);
    std::vector<std::string> keysOut;
    for (const PlatformEvent& e : out)
      if (e.kind == PlatformEvent::KeyDown || e.kind == PlatformEvent::KeyRepeat || e.kind == PlatformEvent::KeyUp)
        keysOut.push_back(KeyEventName(e));
    EXPECT_EQ(keysOut, c.keysOut);
    EXPECT_EQ(displayAsked, c.asksAtTheEnd) << "the display asked by the last step";
  }
}

}  // namespace
