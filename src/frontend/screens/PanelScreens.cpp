#include "frontend/screens/PanelScreens.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <string>

#include "frontend/ApplicationHooks.h"
#include "frontend/KeyNames.h"
#include "frontend/PictureState.h"
#include "frontend/Preferences.h"
#include "frontend/Resources.h"
#include "frontend/Scores.h"
#include "frontend/screens/AboutScreen.h"
#include "game/GameObjects.h"
#include "game/GameServices.h"
#include "graphics/GameWindow.h"
#include "graphics/ImageBuffer.h"
#include "graphics/OpenGLFrame.h"
#include "graphics/WindowPieces.h"
#include "platform/EventPlatform.h"
#include "platform/KeyCodes.h"
#include "platform/Trace.h"
#include "shell/Events.h"
#include "shell/KeyState.h"

InputScreen enterNameSCREEN[2];
ConfirmScreen confirmSCREEN;

const char* const kClearScoresQuestion = "Are you sure you want to clear the high scores?";
const char* const kQuitQuestion = "Are you sure you want to quit the game in progress?";

void (*renderScoresProc)() = nullptr;

namespace {

// Mouse-down, mouse-up, key-down, key-up and auto-key.
const UInt16 kInputEventsMask = 62;
const float kShrink = 1.6f;
// About a second and a half of steps: as long as a player takes to see the
// panel and stop playing.
const SInt16 kSettleSteps = 90;
// A second of steps: longer than a person takes between the letters of a
// name.
const UInt32 kTypingPause = 60;

void RenderScores() {
  if (renderScoresProc) renderScoresProc();
}

// The prompt line into its picture, and the picture's place on the panel.
void RenderPrompt(ImageGL* prompt, Rect* promptRect, const Rect& bounds, const char* text) {
  imageBUFF.Clear();
  Rect region{0, 0, 36, 740};
  imageBUFF.color.red = 0.85f;
  imageBUFF.color.green = 0.77f;
  imageBUFF.color.blue = 0.96f;
  imageBUFF.color.alpha = 1.0f;
  DrawText(&imageBUFF, text, vagRoundFONT, 1.6f * 12, 4, 26, 0);
  prompt->Update(&imageBUFF, &region);
  prompt->hasAlpha = 1;
  SetRect2(promptRect, bounds.left + 26, bounds.top + 26, SInt16(prompt->Width() / kShrink),
           SInt16(prompt->Height() / kShrink));
}

// The frame (FramesShown) in which the menu drew the panels over it.
UInt32 panelsDrawnByTheMenu = UINT32_MAX;

// The darkening's opacity in bytes, as OpenGL rounds it.
const UInt8 kDarkeningOpacity = UInt8(kPanelDarkening * 255.0f + 0.5f);

void DrawPanel(ImageGL* panel, const Rect& bounds, ImageGL* prompt, Rect* promptRect) {
  Rect r = bounds;
  panel->Draw(&r);
  DrawWithShadow(prompt, promptRect, 2, 2, 1);
}

void PrepareButton(MSButton* button) {
  button->Reset();
  button->pressScale = 0.75f;
  button->pressDepth = 0;
}

}  // namespace

Rect PanelBounds(const ImageGL& panel) {
  SInt16 w = SInt16(panel.Width() / kShrink), h = SInt16(panel.Height() / kShrink);
  Rect r;
  r.left = SInt16(mainRECT.left + (mainRECT.right - mainRECT.left) / 2 - w / 2);
  r.top = SInt16(0.35 * (mainRECT.bottom - mainRECT.top) - h / 2.0);
  r.right = SInt16(r.left + w);
  r.bottom = SInt16(r.top + h);
  return r;
}

void DarkenGamePicture(float alpha) {
  Rect all = mainRECT;
  pixelIMAGE.SetBright(0.0f);
  pixelIMAGE.alpha = alpha;
  pixelIMAGE.Draw(&all);
  pixelIMAGE.alpha = 1.0f;
  pixelIMAGE.SetBright(1.0f);
}

std::string TrimBlanks(const std::string& name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

namespace {

// The event the panels read: the pass's record, else the last one taken.
const EventRecord& PanelEvent() { return gEventREC ? *gEventREC : theEVENT; }

// The key code of the event record's key event, else kNoKeyCode.
UInt8 EventKeyCode() {
  const EventRecord& e = PanelEvent();
  if (e.what != keyDown && e.what != autoKey && e.what != keyUp) return kNoKeyCode;
  return UInt8((e.message >> 8) & 0x7F);
}

// Whether the event record holds the key's release.
bool IsReleaseOf(UInt8 code) { return PanelEvent().what == keyUp && EventKeyCode() == code; }

// The keys down now, by key code, as the display holds them (its key map).
// Nothing is taken from KeyState's counts: a key tapped and let go that no
// one has read since is no key held, and its tap stays its reader's.
void KeysDownNow(bool down[128]) {
  UInt8 map[16];
  Platform().GetKeys(map);
  for (int code = 0; code < 128; ++code) down[code] = (map[code >> 3] >> (code & 7)) & 1;
}

}  // namespace

char PanelKey() {
  const EventRecord& e = PanelEvent();
  if (e.what != keyDown && e.what != autoKey) return 0;
  if (ModifierEvent(136, nullptr)) return 0;
  return char(e.message & 0xFF);
}

bool PanelsDrawnByTheMenu() { return panelsDrawnByTheMenu == FramesShown(); }

// ---------------------------------------------------------------- name entry

void InputScreen::Open(char who, const char* name) {
  LoadImage(&panel, "ZadOR/InputScreen", 1);
  bounds = PanelBounds(panel);
  if (who == 1 && enterNameSCREEN[0].IsOpen()) {
    bounds.top += 96;
    bounds.bottom += 96;
  }

  PrepareButton(&okButton);
  LoadImage(&okButton.titleImage, "ZadOR/OK", 1);
  SInt16 w = SInt16(okButton.titleImage.Width() / kShrink), h = SInt16(okButton.titleImage.Height() / kShrink);
  SetRect2(&okButton.bounds, bounds.right - w / 2 - 50, bounds.top - h / 2 + 72, w, h);
  okButton.hitRect = okButton.bounds;

  SetRect2(&nameField.bounds, bounds.left + 234, bounds.top + 56, 200, 32);
  nameField.hitRect = nameField.bounds;
  nameField.text.clear();
  nameField.caret = 0;
  nameField.allSelected = false;
  nameField.InsertText(name ? name : "");
  nameField.textRect = nameField.bounds;
  nameField.textRect.left += 4;
  nameField.textRect.top += 4;
  nameField.textRect.right -= 4;
  nameField.textRect.bottom -= 4;
  nameField.keySound = &dinkSND;
  nameField.deleteSound = &bounceSND;
  nameField.Render();
  okButton.enabled = TrimBlanks(nameField.text).empty() ? 0 : 1;

  RenderText(who);
  // The last game's name stands selected: typing replaces it, Return keeps it.
  nameField.SelectAll();
  offered = nameField.text;
  nameTouched = false;
  run = Run{};
  closingKey = kNoKeyCode;
  stepsUp = 0;
  player = UInt8(who);
  settleSteps = kSettleSteps;
  FlushEvents(kInputEventsMask, 0);
  // The flush left no key event queued, so the key map holds what every key
  // did last, a press it flushed included: the keys down now (fire still
  // down as the game ended) are held; a key tapped in play and let go is
  // none.
  KeysDownNow(keysDown);
  std::copy(std::begin(keyUps), std::begin(keyUps) + std::size(releasesCounted), releasesCounted);
  HoldTheKeysDown();
  eventsSeen = EventsTaken();
  ScreenGL::Open(1);
}

namespace {

bool IsGameKey(UInt8 code) {
  for (UInt8 k : playerKEY)
    if (k == code) return true;
  return false;
}

bool IsFireKey(UInt8 code) {
  return playerKEY[kActionFire] == code || playerKEY[int(kPlayerKeyCount) + kActionFire] == code;
}

// A character the field can take, and one that can start a name.
bool IsCharacter(char c) { return UInt8(c) >= ' ' && UInt8(c) != 127; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || UInt8(c) >= 128; }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// The kinds of key the name panel tells apart (the rows of the table at
// TypedKey), and the states of its field (the columns).
enum KeyKind { kHeldKey, kFireKey, kGameCharacter, kGameControl, kOtherCharacter, kEditingKey, kReturnKey, kKinds };
enum FieldState { kFirstMoment, kOfferedName, kLettersWaiting, kNameTouched, kStates };

KeyKind KindOfKey(bool held, UInt8 code, char key) {
  if (held) return kHeldKey;
  if (IsGameKey(code)) {
    if (!IsCharacter(key)) return kGameControl;
    return IsFireKey(code) && !IsLetter(key) ? kFireKey : kGameCharacter;
  }
  if (IsCharacter(key)) return kOtherCharacter;
  return key == keychar::kReturn || key == keychar::kEnter ? kReturnKey : kEditingKey;
}

// What a key does: nothing, wait with the letters, or act on the field
// (type, edit, Return's OK); and with letters waiting, what it makes of
// them (the three conditional cells are decided at TypedKey).
enum Does { kNothing, kWaits, kActs, kPlay, kTyping, kWaitsOrTyping, kTypingWithACapital, kBlankWaits };

// By kind of key (rows) and state of the field (columns: first moment,
// offered name, letters waiting, name touched).
const Does kWhatKeysDo[kKinds][kStates] = {
    {kNothing, kNothing, kNothing, kNothing},    // held
    {kNothing, kNothing, kBlankWaits, kActs},    // fire
    {kWaits, kWaits, kWaitsOrTyping, kActs},     // game char
    {kNothing, kActs, kPlay, kActs},             // game control
    {kActs, kActs, kTyping, kActs},              // character
    {kActs, kActs, kPlay, kActs},                // editing key
    {kActs, kActs, kTypingWithACapital, kActs},  // Return
};

// The waiting letters as they start a name: the presses of one key in a
// row as typed when once or twice, only the last when more.
std::string LettersTyped(const std::vector<InputScreen::Run::Press>& presses) {
  std::string letters;
  for (size_t first = 0; first < presses.size();) {
    size_t end = first;
    while (end < presses.size() && presses[end].code == presses[first].code) ++end;
    for (size_t i = end - first > 2 ? end - 1 : first; i < end; ++i) letters += presses[i].letter;
    first = end;
  }
  return letters;
}

}  // namespace

// Whether a key types into the name. A player may still be at the controls
// as the panel opens; what tells play from typing is when and how keys
// come, never the key alone: play is what is held from the game and one key
// tapped or repeated again and again; once a person is typing, every
// character typed is in the name. One table decides.
//
// The key, by the first that fits:
//   held          down as the panel opened or came in front, no release
//                 of it taken since (HoldTheKeysDown)
//   fire          a fire key whose character is no letter (a blank, keypad 0)
//   game char     any other character of a game key: a letter, a digit,
//                 the keypad's digits too
//   game control  a game key that types no character (arrows)
//   character     a character of a key no player uses
//   editing key   any other key but Return (arrows, delete, Tab, Escape)
//   Return        Return or Enter
//
// What it does in each state of the field:
//                 first moment  offered name  letters waiting        name touched
//   held          nothing       nothing       nothing                nothing
//   fire          nothing       nothing       a blank waits with     types
//                                             them, else play
//   game char     waits         waits         waits with them (1),   types
//                                             else typing
//   game control  nothing       acts          play                   acts
//   character     types         types         typing                 types
//   editing key   acts          acts          play                   acts
//   Return        OK            OK            typing with a capital  OK
//                                             among them, else play
//
// - The first moment is the panel's first second and a half, the offered
//   name the field as it opened after that; letters waiting are game
//   characters pressed onto either; the name is touched once typed into,
//   erased or its caret moved.
// - Waits: the key's character is held back, with those after it, until a
//   key tells what they were. (1) It waits with them when it is the same
//   key as the last, or another game key in the first moment while no
//   capital is among them or is this one. A fire key's blank among waiting
//   letters is the blank between the words of a name as often as a shot:
//   it waits with them, and goes into the name with them once typing
//   shows.
// - Typing: the waiting letters go into the name, one key pressed once or
//   twice as typed, pressed more only its last press (fire tapped on, then
//   the name); then the key does what it does on a touched name.
// - Play: the letters are dropped; then the key does what it does in the
//   first moment or on the offered name. Where no name was offered, play is
//   typing: with no name to keep, nothing typed is thrown away.
// - Letters waiting from the first moment with no capital among them are
//   play when no key comes within a pause after the last (a last tap,
//   flying), where a name was offered.
// - A capital is a letter typed with Shift where Shift is no player's key;
//   where Shift is one, it is play like the rest.
// - Wherever a key types, a blank over the selected name or at the field's
//   start types nothing: blanks there are trimmed, and it would only
//   destroy the name.
char InputScreen::TypedKey() {
  eventsSeen = EventsTaken();
  LookAtKeys();
  if (nameField.text != offered || nameField.allSelected != !offered.empty() ||
      nameField.caret != SInt16(offered.size()))
    nameTouched = true;
  const char key = PanelKey();
  if (!key) return 0;
  const UInt8 code = EventKeyCode();
  const KeyKind kind = KindOfKey(held[code], code, key);
  if (kind == kHeldKey) return 0;
  const bool settling = settleSteps > 0;
  const bool nameOffered = !TrimBlanks(offered).empty();
  const bool capital = IsCapital(key) && (PanelEvent().modifiers & shiftKey) && !IsGameKey(kKeyShift);
  if (nameOffered && run.inFirstMoment && !run.capital && stepsUp - run.lastAt > kTypingPause) run = Run{};

  const auto waits = [&] {
    run.presses.push_back({code, key});
    run.lastAt = stepsUp;
    run.inFirstMoment = settling;
    run.capital = run.capital || capital;
    return char(0);
  };
  if (!run.presses.empty()) {
    // Letters left waiting when the name was touched otherwise (a click, a
    // paste) were typed before it.
    Does letters = nameTouched ? kTyping : kWhatKeysDo[kind][kLettersWaiting];
    if (letters == kWaitsOrTyping)
      letters = code == run.presses.back().code || (settling && !run.capital && !capital) ? kWaits : kTyping;
    if (letters == kTypingWithACapital) letters = run.capital ? kTyping : kPlay;
    if (letters == kBlankWaits) letters = key == ' ' ? kWaits : kPlay;
    if (letters == kPlay && !nameOffered) letters = kTyping;
    if (letters == kWaits) return waits();
    if (letters == kTyping && selectedCONTROL == &nameField) {
      nameField.InsertText(LettersTyped(run.presses).c_str());
      nameTouched = true;
    }
    run = Run{};
  }
  switch (kWhatKeysDo[kind][nameTouched ? kNameTouched : settling ? kFirstMoment : kOfferedName]) {
    case kWaits: return waits();
    case kActs:
      if (key == ' ' && (nameField.allSelected || nameField.caret == 0)) return 0;
      return key;
    default: return 0;
  }
}

void InputScreen::RenderText(char who) {
  int p = who == 1 ? 1 : 0;
  char text[96];
  snprintf(text, sizeof text, "Player #%d got a new high score of %d!", p + 1, int(playerSCORE[p]));
  RenderPrompt(&prompt, &promptRect, bounds, text);
}

void InputScreen::Process() {
  if (animateDELAY == 0.0f) {
    nameField.Animate();
    okButton.Animate();
  }
  // The end of the panel's first moment goes into the input trace.
  if (settleSteps > 0 && --settleSteps == 0) Trace(TraceKind::Input, "%s settled", TraceName());
  ++stepsUp;
  if (!IsFront()) {
    eventsSeen = EventsTaken();
    LookAtKeys();
    return;
  }
  UserInput input{};
  GetUserInput(&input);
  TakeKey(&input);
  // Blanks around a name are not kept; a name of blanks only is no name.
  const std::string name = TrimBlanks(nameField.text);
  okButton.enabled = name.empty() ? 0 : 1;
  if (!okButton.ControlGL::HandleInput(&input, 4, 0)) return;
  SetNewScoreName(char(player), name.c_str());
  RenderScores();
  ScreenGL::Close();
  InputScreen& next = enterNameSCREEN[0];
  if (player != 1 || !next.IsOpen()) {
    FlushEvents(kInputEventsMask, 0);
    RenderScores();
    return;
  }
  // Player one's panel, now in front, takes what was typed after the key
  // that answered this one, a key this pass took included; clicks made
  // ahead go. What is left of that key's press is no one's: until its
  // release it is a key held as the panel came in front, whose repeats
  // type nothing.
  FlushEvents(mDownMask | mUpMask, 0);
  next.ComeInFront();
  if (closingKey != kNoKeyCode && !IsReleaseOf(closingKey)) next.held[closingKey] = true;
  if (PanelKey() && EventKeyCode() != closingKey) {
    UserInput none{};
    next.TakeKey(&none);
  }
}

void InputScreen::ComeInFront() {
  // Keys typed ahead are not flushed here: they are this panel's. The key
  // map runs ahead of them, and would hold a key pressed for this panel
  // whose press is still to come: what is down is what the panel has seen
  // taken, this pass's press aside.
  LookAtKeys();
  HoldTheKeysDown();
  if (PanelEvent().what == keyDown) held[EventKeyCode()] = false;
  nameField.SelectAll();
}

// What a panel holds as held, the one rule: a key down as the panel takes
// the keyboard (it opens, or comes in front) is held from that moment until
// a release of it is taken, whatever the counts of the keys knew of it
// before. They can know nothing of a key down: a wave's start forgets them
// while the ships fly on what the display holds, and a press the opening
// flushed was never counted. A key tapped and let go before the moment is
// no key down.
void InputScreen::HoldTheKeysDown() { std::copy(std::begin(keysDown), std::end(keysDown), held); }

void InputScreen::LookAtKeys() {
  for (size_t code = 0; code < std::size(releasesCounted); ++code)
    if (keyUps[code] != releasesCounted[code]) {
      releasesCounted[code] = keyUps[code];
      keysDown[code] = held[code] = false;
    }
  const UInt8 code = EventKeyCode();
  if (code == kNoKeyCode) return;
  if (PanelEvent().what == keyDown) keysDown[code] = true;
  if (PanelEvent().what == keyUp) keysDown[code] = held[code] = false;
}

void InputScreen::TakeKey(UserInput* input) {
  const char key = TypedKey();
  // Letters the key put into the field count for its Return at once.
  okButton.enabled = TrimBlanks(nameField.text).empty() ? 0 : 1;
  if (key == keychar::kTab) nameField.Select();
  if ((key == keychar::kReturn || key == keychar::kEnter) && okButton.enabled) {
    selectedCONTROL = nullptr;
    okButton.Press();
    closingKey = EventKeyCode();
  }
  nameField.HandleInput(input, key);
}

void InputScreen::KeepWaitingLetters() {
  if (!run.presses.empty() && (nameTouched || TrimBlanks(offered).empty()))
    nameField.InsertText(LettersTyped(run.presses).c_str());
  run = Run{};
}

bool InputScreen::TakeKeyAtTheEnd() {
  const char key = TypedKey();
  if (key == keychar::kReturn || key == keychar::kEnter) return !TrimBlanks(nameField.text).empty();
  if (key == keychar::kTab) nameField.Select();
  // No pointer: nothing is asked of the display.
  UserInput none{};
  nameField.HandleInput(&none, key);
  return false;
}

namespace {

// Player p's open panel at the program's end: the row takes the name OK
// would save (the offered one when the field holds none), remembered as the
// player's, and the panel closes.
void NameTheRowAtTheEnd(int p) {
  InputScreen& s = enterNameSCREEN[p];
  s.KeepWaitingLetters();
  const std::string name = NameAtTheEnd(p, s.nameField.text, s.offered);
  mainSCORES.SetEntryName(char(p), name.c_str());
  // A name the player gave (typed or offered) is remembered; the stand-in
  // for no name is not.
  if (!TrimBlanks(s.nameField.text).empty() || !TrimBlanks(s.offered).empty()) PREFS.lastPlayer[p] = name;
  s.Close();
}

}  // namespace

void TakeTheKeysNotYetSeen() {
  // The key of a Return that answered a panel, until its release: its
  // repeats answer nothing more.
  UInt8 answeredBy = kNoKeyCode;
  do {
    int front = -1;
    for (int p = 0; p < 2; ++p)
      if (enterNameSCREEN[p].IsFront()) front = p;
    if (front < 0) return;
    InputScreen& s = enterNameSCREEN[front];
    const UInt8 code = EventKeyCode();
    if (answeredBy != kNoKeyCode && code == answeredBy) {
      if (IsReleaseOf(code)) answeredBy = kNoKeyCode;
    } else if (s.eventsSeen != EventsTaken() && s.TakeKeyAtTheEnd()) {
      NameTheRowAtTheEnd(front);
      answeredBy = code;
      // As when OK closes it: player 1's panel takes the keys.
      if (enterNameSCREEN[0].IsOpen()) enterNameSCREEN[0].ComeInFront();
    }
    for (InputScreen& panel : enterNameSCREEN)
      if (panel.IsOpen()) panel.LookAtKeys();
  } while (TakeQueuedEvent());
}

std::string NameAtTheEnd(int player, const std::string& field, const std::string& offered) {
  std::string name = TrimBlanks(field);
  if (name.empty()) name = TrimBlanks(offered);
  if (name.empty()) name = player == 1 ? "Player 2" : "Player 1";
  return PrintableText(name.c_str());
}

SInt16 SaveScoresAtTheEnd() {
  // The panels the menu would open, answered with the names they offer.
  if (gScoresState.resultsToPlace && mainSCORES.Check("Score"))
    for (int p = 0; p < 2 && UInt32(p) < mainSCORES.checkEntry.Size(); ++p)
      if (mainSCORES.checkEntry[UInt32(p)].position != -1)
        mainSCORES.SetEntryName(char(p), NameAtTheEnd(p, "", PREFS.lastPlayer[p]).c_str());
  for (int p = 0; p < 2; ++p)
    if (enterNameSCREEN[p].IsOpen()) NameTheRowAtTheEnd(p);
  return gScoresState.rowsPending ? SaveScores() : 0;
}

void InputScreen::Draw() {
  if (PanelsDrawnByTheMenu()) return;
  DarkenGamePicture(kPanelDarkening);
  DrawParts();
  DrawField();
}

void InputScreen::DrawParts() {
  DrawPanel(&panel, bounds, &prompt, &promptRect);
  okButton.Draw();
}

void InputScreen::DrawField() { nameField.Draw(); }

// -------------------------------------------------------------- confirmation

void ConfirmScreen::Open(const char* text, ConfirmTag t) {
  tag = t;
  LoadImage(&panel, "ZadOR/InputScreen", 1);
  bounds = PanelBounds(panel);
  for (MSButton& b : buttons) PrepareButton(&b);
  LoadImage(&buttons[kConfirm].titleImage,
            tag == kConfirmQuit ? "Graphics/Interface/Buttons/Quit" : "Graphics/Interface/Buttons/Clear", 1);
  LoadImage(&buttons[kCancel].titleImage, "ZadOR/Cancel", 1);
  MSButton& yes = buttons[kConfirm];
  SInt16 w = SInt16(yes.titleImage.Width() / kShrink), h = SInt16(yes.titleImage.Height() / kShrink);
  SetRect2(&yes.bounds, SInt16(bounds.right - 30 - yes.titleImage.Width() / kShrink), bounds.bottom - 48, w, h);
  MSButton& no = buttons[kCancel];
  SetRect2(&no.bounds, bounds.right - 280, bounds.bottom - 48, SInt16(no.titleImage.Width() / kShrink),
           SInt16(no.titleImage.Height() / kShrink));
  for (MSButton& b : buttons) b.hitRect = b.bounds;
  RenderText(text);
  ScreenGL::Open(1);
}

void ConfirmScreen::RenderText(const char* text) { RenderPrompt(&prompt, &promptRect, bounds, text ? text : ""); }

void ConfirmScreen::Process() {
  for (MSButton& b : buttons) b.Animate();
  UserInput input{};
  GetUserInput(&input);
  char key = PanelKey();
  if (key == keychar::kReturn || key == keychar::kEnter) buttons[kConfirm].Press();
  if (key == keychar::kEscape) buttons[kCancel].Press();
  for (int i = 0; i < 2; ++i) {
    if (!buttons[i].HandleInput(&input, 4, 0)) continue;
    if (tag == kConfirmClearScores) {
      if (i == kConfirm) {
        Rect centre = mainRECT;
        PlayControlSound(&powerSND, &centre);
        ClearScoresAndReload();
        RenderScores();
      }
    } else {
      if (i == kConfirm) {
        applQUIT = 1;
        gameOVER = 1;
      }
      if (gameFREEZE) --gameFREEZE;
      QuitQuestionClosed();
      // The Escape or Return that answered must not reach the loop's pause
      // trigger as a new request once the game runs again.
      mainINPUT[kInputEscape] = 0;
      mainINPUT[kInputReturn] = 0;
    }
    ScreenGL::Close();
    return;
  }
}

void ConfirmScreen::Draw() {
  if (PanelsDrawnByTheMenu()) return;
  DarkenGamePicture(kPanelDarkening);
  DrawParts();
}

void ConfirmScreen::DrawParts() {
  DrawPanel(&panel, bounds, &prompt, &promptRect);
  for (MSButton& b : buttons) b.Draw();
}

// ------------------------------------------------------- over the menu

namespace {

bool IsNamePanel(const ScreenGL* s) { return s == &enterNameSCREEN[0] || s == &enterNameSCREEN[1]; }
bool IsPanel(const ScreenGL* s) { return s == &confirmSCREEN || s == &aboutSCREEN || IsNamePanel(s); }

void DrawPartsOf(ScreenGL* s) {
  if (s == &confirmSCREEN)
    confirmSCREEN.DrawParts();
  else if (s == &aboutSCREEN)
    aboutSCREEN.DrawParts();
  else
    static_cast<InputScreen*>(s)->DrawParts();
}

void DrawFieldOf(ScreenGL* s) {
  if (IsNamePanel(s)) static_cast<InputScreen*>(s)->DrawField();
}

// The state of the draws of `draw`, and the port rectangle holding them.
void DrawsAndArea(const std::function<void()>& draw, UInt64* state, Rect* area) {
  const std::vector<ImageDraw> draws = DrawsOf(draw);
  *state = StateOfDraws(draws);
  for (size_t i = 0; i < draws.size(); ++i) {
    const Rect r = DrawnArea(draws[i].rect, draws[i].rotation);
    Rect& a = *area;
    a = i == 0 ? r
               : Rect{std::min(a.top, r.top), std::min(a.left, r.left), std::max(a.bottom, r.bottom),
                      std::max(a.right, r.right)};
  }
}

}  // namespace

std::vector<ScreenGL*> PanelsOver(const ScreenGL* beneath) {
  std::vector<ScreenGL*> panels;
  if (!screenList) return panels;
  bool over = false;
  for (auto* link = screenList->First(); link; link = screenList->Next(link)) {
    ScreenGL* s = link->item;
    if (!s->open) continue;
    if (s == beneath) {
      over = true;
      continue;
    }
    if (!over) continue;
    if (!IsPanel(s)) return {};
    panels.push_back(s);
  }
  return panels;
}

PanelParts PanelPartsOf(const std::vector<ScreenGL*>& panels) {
  PanelParts p;
  DrawsAndArea(
      [&panels] {
        for (ScreenGL* s : panels) DrawPartsOf(s);
      },
      &p.partsState, &p.partsArea);
  DrawsAndArea(
      [&panels] {
        for (ScreenGL* s : panels) DrawFieldOf(s);
      },
      &p.fieldsState, &p.fieldsArea);
  return p;
}

void DrawPanelsInBoxes(const std::vector<ScreenGL*>& panels, const std::vector<ScissorBox>& boxes,
                       const std::vector<ScissorBox>& coveredBoxes, const ScissorBox& partsReach,
                       const ScissorBox* fieldsBox) {
  auto meet = [&partsReach](const ScissorBox& b) { return Meet(b, partsReach); };
  panelsDrawnByTheMenu = FramesShown();
  // The darkening in all the boxes at once, untextured: the same pixels.
  std::vector<ColourBox> darkening;
  for (const ScissorBox& b : boxes) darkening.push_back(ColourBox{b, PackRGBA(0, 0, 0, kDarkeningOpacity)});
  // The parts where the boxes meet them, each part drawn in all those boxes
  // before the next (the boxes do not overlap: each pixel sees the parts
  // in their order).
  std::vector<ScissorBox> meeting;
  std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(meeting), meet);
  std::vector<ScissorBox> firstMeeting = meeting;
  std::copy_if(coveredBoxes.begin(), coveredBoxes.end(), std::back_inserter(firstMeeting), meet);
  // A panel's parts and field leave the scissor on a box of theirs: each
  // darkening is drawn under the scissor the panels found.
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  for (ScreenGL* s : panels) {
    glScissor(scissor[0], scissor[1], scissor[2], scissor[3]);
    DrawColourBoxes(darkening);
    const std::vector<ScissorBox>& in = s == panels.front() ? firstMeeting : meeting;
    if (!in.empty()) {
      const DrawnInBoxes inBoxes(in);
      DrawPartsOf(s);
    }
    if (!fieldsBox) continue;
    glScissor(fieldsBox->x, fieldsBox->y, fieldsBox->width, fieldsBox->height);
    DrawFieldOf(s);
  }
}

void DrawPanelsWhole(const std::vector<ScreenGL*>& panels) {
  panelsDrawnByTheMenu = FramesShown();
  for (ScreenGL* s : panels) {
    DarkenGamePicture(kPanelDarkening);
    DrawPartsOf(s);
    DrawFieldOf(s);
  }
}
