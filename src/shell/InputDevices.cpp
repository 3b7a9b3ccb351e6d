/*
 * Connects a game-controller layer to the byte blocks the game reads. InitInputrix starts the
 * layer and sets ispREADY, which every other entry point checks. InitInputNeeds registers a fixed
 * list of needs whose element codes equal their indices. Each pass, ProcessInputs saves the block
 * into the trigger block, writes stick positions, and applies queued element events to per-control
 * bytes; DoInterruptInput reads the same sticks as pointer motion. SetInputBlocks must supply the
 * blocks before anything is written to them. Force-feedback choices live in the state record and
 * are edited through a dialog whose controls enable one another.
 */
#include "shell/InputDevices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/ErrorDialog.h"
#include "foundation/StringFunctions.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/Events.h"
#include "shell/Menus.h"
#include "shell/StandardDialog.h"
#include "shell/Startup.h"
#include "shell/TaskKeys.h"

InputDevicesState gInputDevicesState;
STATE_RECORD(gInputDevicesState);
bool& ispREADY = gInputDevicesState.ispREADY;
bool& ispTRIED = gInputDevicesState.ispTRIED;
UInt32 (&theElement)[kInputNeeds] = gInputDevicesState.theElement;
UInt8*& inputBLOCK = gInputDevicesState.inputBLOCK;
UInt8*& inputTRIGBLOCK = gInputDevicesState.inputTRIGBLOCK;
char (&axisCOUNTER)[4] = gInputDevicesState.axisCOUNTER;
char (&axisDIRECTION)[4] = gInputDevicesState.axisDIRECTION;
bool& forceFEEDBACK = gInputDevicesState.forceFEEDBACK;
bool& forceREADY = gInputDevicesState.forceREADY;
bool (&forcePLAYER)[2] = gInputDevicesState.forcePLAYER;
bool (&forceDAMAGE)[2] = gInputDevicesState.forceDAMAGE;
char (&forceDEVICE)[2] = gInputDevicesState.forceDEVICE;
SInt16& iShock2COUNT = gInputDevicesState.iShock2COUNT;
void ResetInputDevicesState() { gInputDevicesState = {}; }

namespace {

// Each player's needs lie kPerPlayer apart: player p's need i is p * 7 + i, so player 1's Fire is
// 13.
enum { kDPad = 0, kStick = 1, kUp = 2, kDown = 3, kLeft = 4, kRight = 5, kFire = 6, kPerPlayer = 7 };
// Escape and Return are needs 14 and 15, and their latches are bytes 10 and 11, just after the ten
// control slots.
enum { kEscapeNeed = 14, kReturnNeed = 15, kEscapeByte = 10, kReturnByte = 11 };
// Control numbers within the block.
enum { kCtlLeft = 0, kCtlRight = 1, kCtlUp = 2, kCtlDown = 3, kCtlFire = 4 };

InputNeed needs[kInputNeeds];

InputDeviceLayer& Layer() { return *GetInputDeviceLayer(); }

void Need(SInt32 i, const std::string& name, OSType kind, OSType label) {
  // Each name is stored as a Pascal string: a length byte, then the characters. The longest name
  // built here, "2p Joystick", is 11 characters.
  needs[i].name[0] = UInt8(name.size());
  std::memcpy(needs[i].name + 1, name.data(), name.size());
  needs[i].kind = kind;
  needs[i].label = label;
}

void BuildNeeds() {
  const OSType dpad = FOUR_CHAR('d', 'p', 'a', 'd'), move = FOUR_CHAR('m', 'o', 'v', 'e');
  const OSType butn = FOUR_CHAR('b', 'u', 't', 'n'), none = FOUR_CHAR('n', 'o', 'n', 'e');
  for (SInt32 p = 0; p < 2; p++) {
    std::string who = p ? "2p " : "1p ";
    SInt32 b = p * kPerPlayer;
    Need(b + kDPad, who + "D-Pad", dpad, none);
    Need(b + kStick, who + "Joystick", move, none);
    Need(b + kUp, who + "Up", butn, move);
    Need(b + kDown, who + "Down", butn, move);
    Need(b + kLeft, who + "Left", butn, move);
    Need(b + kRight, who + "Right", butn, move);
    Need(b + kFire, who + "Fire", butn, FOUR_CHAR('f', 'i', 'r', 'e'));
  }
  Need(kEscapeNeed, "Escape", butn, FOUR_CHAR('o', 'p', 't', 'n'));
  Need(kReturnNeed, "Return", butn, FOUR_CHAR('p', 'a', 'u', 's'));
}

// Two bytes per control, player 0 first. Player 1's Fire, for example, is byte 2 * 4 + 1 = 9.
UInt8& Slot(SInt32 control, SInt32 player) { return inputBLOCK[2 * control + player]; }

void SetAxis(SInt32 player, bool horizontal, SInt16 value) {
  // Axis words start at byte 12, four bytes per player: vertical first, then horizontal, each with
  // the low byte first. Player 1's horizontal axis is bytes 18 and 19.
  SInt32 at = 12 + 4 * player + (horizontal ? 2 : 0);
  inputBLOCK[at] = UInt8(UInt16(value) & 0xFF);
  inputBLOCK[at + 1] = UInt8(UInt16(value) >> 8);
}

SInt32 Clamp(SInt32 v, SInt32 limit) { return std::clamp(v, -limit, limit); }

// A joystick axis as a step value: -8 ... 8, the positive half stretched
// to reach 8 as the negative one does.
SInt32 StepAxis(UInt32 axis) {
  // The top seven bits give 0..127, centred to -64..63; the positive side is scaled so that 63
  // becomes 64. For example, a full-scale axis gives 63, then 64, and 64 >> 3 is 8.
  SInt32 v = SInt32(axis >> 25) - 64;
  if (v > 0) v = v * 64 / 63;
  return Clamp(v >> 3, 8);
}

// A joystick axis as pointer motion: -6 ... 6.
SInt32 PointerAxis(UInt32 axis) { return Clamp(SInt32(axis >> 28) - 8, 6); }

// Within -1 ... 1 nothing; beyond, one step toward 0, squared, signed.
SInt32 Accelerate(SInt32 v) {
  // Values of ±1 are a dead zone. Beyond it, a value of 3 becomes 2, then 4; a value of -6 becomes
  // -5, then -25.
  if (v >= -1 && v <= 1) return 0;
  v += v > 0 ? -1 : 1;
  return v > 0 ? v * v : -v * v;
}

// Only the four directions of either player count; Fire does not.
bool AnyDirection() {
  for (SInt32 p = 0; p < 2; p++)
    for (SInt32 k = kCtlLeft; k <= kCtlDown; k++)
      if (Slot(k, p)) return true;
  return false;
}

void DPadEvent(SInt32 player, SInt32 value) {
  for (SInt32 k = kCtlLeft; k <= kCtlDown; k++) Slot(k, player) = 0;
  // Values 1..8 go round the compass from left, and even values set two directions. For example, 2
  // sets left and up, and 5 sets only right. Any other value leaves all four cleared.
  bool left = value == 1 || value == 2 || value == 8;
  bool up = value >= 2 && value <= 4;
  bool right = value >= 4 && value <= 6;
  bool down = value >= 6 && value <= 8;
  Slot(kCtlLeft, player) = left;
  Slot(kCtlUp, player) = up;
  Slot(kCtlRight, player) = right;
  Slot(kCtlDown, player) = down;
}

void ElementEvent(const InputElementEvent& e) {
  // Escape and Return only latch 1 on a press, and are ignored while the device drives the
  // pointer. A release does not clear them here.
  if (e.element == kEscapeNeed || e.element == kReturnNeed) {
    if (e.value && !inputMouseMODE) inputBLOCK[e.element == kEscapeNeed ? kEscapeByte : kReturnByte] = 1;
    return;
  }
  // Element codes outside the players' range are dropped. Stick events land in the default case,
  // because sticks are read by state instead.
  if (e.element < 0 || e.element >= 2 * kPerPlayer) return;
  SInt32 player = e.element / kPerPlayer;
  switch (e.element % kPerPlayer) {
    case kDPad: DPadEvent(player, e.value); break;
    case kUp: Slot(kCtlUp, player) = e.value != 0; break;
    case kDown: Slot(kCtlDown, player) = e.value != 0; break;
    case kLeft: Slot(kCtlLeft, player) = e.value != 0; break;
    case kRight: Slot(kCtlRight, player) = e.value != 0; break;
    case kFire:
      // A Fire press latches the byte; a release leaves it set.
      if (e.value) Slot(kCtlFire, player) = 1;
      break;
    default: break;
  }
}

// The button is still down from the press the program saw: held, with no
// mouse event waiting behind it.
bool StillDown() { return Button() && !PlatformEventWaiting(mDownMask | mUpMask); }

// The mouse button (held now, or still down), or the device's fire while the
// device drives the pointer.
bool PointerButton(bool (*mouseButton)()) {
  SInt16 dh = 0, dv = 0;
  UInt8 fire = 0;
  APPL.DoInterruptInput(&dh, &dv, &fire, nullptr, nullptr);
  // Any stick motion puts the device in pointer mode, and from then on its Fire counts as the
  // mouse button. ProcessInputs leaves pointer mode when a direction is held.
  if (dh || dv) inputMouseMODE = true;
  return mouseButton() || (inputMouseMODE && fire);
}

// Four devices a player can choose; those not found show a disabled dash.
MenuRef DeviceMenu(SInt16 id) {
  MenuRef menu = NewMenu(id, reinterpret_cast<const unsigned char*>(""));
  for (SInt16 i = 1; i <= 4; i++) {
    Str255 text;
    // Only the first iShock2COUNT of the four items get a device name and stay enabled.
    if (i <= iShock2COUNT)
      CToPStr(("iShockll #" + std::to_string(i)).c_str(), text);
    else
      CToPStr("\xD0", text);  // an en dash
    InsertMenuItemText(menu, text, SInt16(i - 1));
    if (i > iShock2COUNT) DisableMenuItem(menu, i);
  }
  return menu;
}

// Command codes of the force-feedback dialog's controls; a player's come
// one after the other.
enum : UInt32 {
  kFeedbackBox = FOUR_CHAR('f', 'f', 'b', 'k'),
  kPlayerBox = FOUR_CHAR('p', 'l', 'y', '1'),
  kDevicePopup = FOUR_CHAR('d', 'e', 'v', '1'),
  kDamageBox = FOUR_CHAR('d', 'm', 'g', '1'),
};

void Activate(ControlRef control, bool active) { control->hilite = active ? kControlActive : kControlInactive; }

// A player's controls follow the feedback box; the device and damage
// choices also follow the player's box. Without a device that can rumble
// the feedback box itself stays off.
void UpdateFeedbackControls(WindowRef window) {
  // The feedback box is usable only when forceREADY is set. Player boxes also need the feedback
  // box checked, and each player's device and damage controls also need that player's box checked.
  ControlRef feedback = GetControlByCommand(window, kFeedbackBox);
  Activate(feedback, forceREADY);
  bool on = forceREADY && feedback->value;
  for (UInt32 p = 0; p < 2; p++) {
    ControlRef player = GetControlByCommand(window, kPlayerBox + p);
    Activate(player, on);
    Activate(GetControlByCommand(window, kDevicePopup + p), on && player->value);
    Activate(GetControlByCommand(window, kDamageBox + p), on && player->value);
  }
}

OSStatus FeedbackHandler(EventHandlerCallRef, EventRef event, void*) {
  ControlRef control = event->control;
  UInt32 c = control->command;
  // Only these three boxes gate other controls, so only their hits re-evaluate the enabling.
  if (c == kFeedbackBox || c == kPlayerBox || c == kPlayerBox + 1) UpdateFeedbackControls(control->window);
  if ((c == kPlayerBox || c == kPlayerBox + 1) && control->value)
    TestDeviceFeedback(char(GetControlByCommand(control->window, kDevicePopup + (c - kPlayerBox))->value - 1));
  if (c == kDevicePopup || c == kDevicePopup + 1) TestDeviceFeedback(char(control->value - 1));
  // The hit is reported as unhandled, so the dialog's own processing of it continues.
  return eventNotHandledErr;
}

}  // namespace

void SetInputBlocks(UInt8* input, UInt8* trig) {
  inputBLOCK = input;
  inputTRIGBLOCK = trig;
}

int InitInputrix() {
  SInt32 devices = 0;
  // If the layer fails to start or finds no devices, ispREADY stays false and every other entry
  // here either does nothing or falls back to the plain mouse button.
  if (Layer().Startup(&devices) != 0 || devices == 0) return -1;
  iShock2COUNT = SInt16(Layer().RumbleCount());
  forceREADY = iShock2COUNT > 0;
  ispREADY = ispTRIED = true;
  return 0;
}

bool InputSprocketsReady() { return ispREADY; }

bool AnySprocketInput() { return ispREADY && APPL.AnyISInput(); }

void HandleInputs() {
  if (ispREADY) APPL.ProcessInputs();
}

void FlushInputs() {
  if (!ispREADY) return;
  Layer().FlushEvents();
  APPL.ResetInputs();
}

void ISpReset() {
  if (!ispREADY) return;
  DisposeNeeds();
  APPL.InitInputNeeds();
}

void DisposeNeeds() {
  // Only the application's references are dropped: theElement is this module's own storage, and
  // nothing is freed.
  if (!APPL.inputNeeds) return;
  APPL.inputNeeds = nullptr;
  APPL.inputNeedCount = 0;
}

void DisposeInputSprockets() {
  if (!ispREADY) return;
  DisposeNeeds();
  Layer().Shutdown();
  ispREADY = false;
}

// There is no separate device library to close.
void DisposeInputSprocket() {}

bool Button2() { return ispREADY ? PointerButton(Button) : Button(); }

bool StillDown2() { return ispREADY ? PointerButton(StillDown) : StillDown(); }

void InputDevicesDialog(WindowRef parent) {
  if (ispREADY) {
    // Pointer mode is turned off while the layer's configuration runs, and restored afterwards
    // whatever the result.
    bool pointer = inputMouseON;
    inputMouseON = false;
    SInt32 err = Layer().Configure();
    inputMouseON = pointer;
    if (err) AlertDialog("An error occured trying to configure Input Sprockets.", err, "OK");
    return;
  }
  Beep();
  // APPL.name is a Pascal string: a length byte, then the characters.
  std::string name(reinterpret_cast<const char*>(APPL.name + 1), APPL.name[0]);
  std::string text = name +
                     " found no game controller.  Connect a game pad or joystick supported by SDL and start the "
                     "game again to use it.";
  dlogPARAMS.parentWindow = parent;
  AlertDialog(text.c_str(), "", "Later");
}

WindowRef NewForceFeedbackDialog() {
  const SInt16 width = 464, height = 156;
  Rect bounds = DlogPosition(width, height, 0);
  WindowRef window = NewStandardDialog(&bounds, reinterpret_cast<const unsigned char*>("\016Force Feedback"), 0);
  Rect local{0, 0, height, width};
  Rect r = ButtonPosition_Dlog(&local, 0);
  SetDefaultControl(
      NewDialogControl(window, &r, kPushButtonProc, reinterpret_cast<const unsigned char*>("\4Save"), 0, 0, 1), 1);
  r = ButtonPosition_Dlog(&local, 1);
  SetCancelControl(
      NewDialogControl(window, &r, kPushButtonProc, reinterpret_cast<const unsigned char*>("\6Cancel"), 0, 0, 1), 1);
  r = {12, 20, 30, 200};
  NewDialogControl(window, &r, kCheckBoxAutoProc, reinterpret_cast<const unsigned char*>("\016Force Feedback"),
                   forceFEEDBACK, 0, 1)
      ->command = kFeedbackBox;
  for (SInt32 p = 0; p < 2; p++) {
    SInt16 top = SInt16(40 + 30 * p);
    Str255 title;
    CToPStr(("Player #" + std::to_string(p + 1)).c_str(), title);
    r = {top, 40, SInt16(top + 18), 140};
    NewDialogControl(window, &r, kCheckBoxAutoProc, title, forcePLAYER[p], 0, 1)->command = kPlayerBox + UInt32(p);
    r = {top, 150, SInt16(top + 20), 300};
    ControlRef device =
        NewDialogControl(window, &r, kPopupButtonProc, reinterpret_cast<const unsigned char*>(""), 1, 1, 4);
    device->command = kDevicePopup + UInt32(p);
    // Each player's popup gets its own menu, ids 1001 and 1002; DisposeForceFeedbackDialog frees
    // both menus.
    SetControlPopupMenuHandle_(device, DeviceMenu(SInt16(1001 + p)));
    // Devices are stored 0-based, while popup values are 1-based.
    SetControlValue(device, SInt16(forceDEVICE[p] + 1));
    r = {top, 320, SInt16(top + 18), 440};
    NewDialogControl(window, &r, kCheckBoxAutoProc, reinterpret_cast<const unsigned char*>("\013Damage Only"),
                     forceDAMAGE[p], 0, 1)
        ->command = kDamageBox + UInt32(p);
  }
  static const EventTypeSpec hits[] = {{kEventClassControl, kEventControlHit}};
  InstallWindowEventHandler(window, FeedbackHandler, 1, hits, nullptr, nullptr);
  // The enabling is set once before the dialog is shown; after that, FeedbackHandler keeps it up
  // to date.
  UpdateFeedbackControls(window);
  return window;
}

void SaveForceFeedbackDialog(WindowRef window) {
  forceFEEDBACK = GetControlByCommand(window, kFeedbackBox)->value != 0;
  for (UInt32 p = 0; p < 2; p++) {
    forcePLAYER[p] = GetControlByCommand(window, kPlayerBox + p)->value != 0;
    // The popup value is kept within devices 0..3 before it is stored.
    forceDEVICE[p] = char(std::clamp<SInt32>(GetControlByCommand(window, kDevicePopup + p)->value - 1, 0, 3));
    forceDAMAGE[p] = GetControlByCommand(window, kDamageBox + p)->value != 0;
  }
}

void DisposeForceFeedbackDialog(WindowRef window) {
  // The menus are read from the controls before the window is disposed, because the controls go
  // with the window.
  MenuRef menus[2] = {GetControlByCommand(window, kDevicePopup)->popupMenu,
                      GetControlByCommand(window, kDevicePopup + 1)->popupMenu};
  DisposeDialogWindow(window);
  for (MenuRef menu : menus) DisposeMenu(menu);
}

// The game's picture is drawn again behind the dialog, except for an 8-bit
// build buffer.
void ForceFeedbackDialog() {
  WindowRef window = NewForceFeedbackDialog();
  if (RunStandardDialog(window, nullptr, 0) == kHICommandOK) SaveForceFeedbackDialog(window);
  DisposeForceFeedbackDialog(window);
  if (!(APPL.buildDepth == 8 && OSXMode())) QK_UpdateWindow(MainWindow());
}

// Choosing a device or a player in the feedback dialog calls this, and it
// does nothing: a rumble starts only from the game.
void TestDeviceFeedback(char) {}

// Keyboard and mouse always stay the game's inputs here; nothing to switch.
void SetKeyboardMouseActivation(unsigned char) {}

bool AnyHIDInput() { return false; }

void InitInputNeeds() {
  if (!ispREADY) return;
  BuildNeeds();
  // Each element code equals its need index, which is how ElementEvent and the state reads find a
  // need.
  for (SInt32 i = 0; i < kInputNeeds; i++) theElement[i] = UInt32(i);
  APPL.inputNeeds = theElement;
  APPL.inputNeedCount = kInputNeeds;
  // The layer is given the needs only after the application's references point at them.
  Layer().Init(needs, kInputNeeds);
}

void ResetInputs() {
  std::memset(axisCOUNTER, 0, sizeof axisCOUNTER);
  std::memset(axisDIRECTION, 0, sizeof axisDIRECTION);
  if (inputBLOCK) std::memset(inputBLOCK, 0, kInputBlockBytes);
  if (inputTRIGBLOCK) std::memset(inputTRIGBLOCK, 0, kInputBlockBytes);
}

void ProcessInputs() {
  if (!inputBLOCK) return;
  // Before this pass changes anything, the trigger block receives the block as the previous pass
  // left it.
  if (inputTRIGBLOCK) std::memcpy(inputTRIGBLOCK, inputBLOCK, kInputBlockBytes);
  for (SInt32 p = 0; p < 2; p++) {
    UInt32 axes[2];
    Layer().ComplexState(p * kPerPlayer + kStick, axes);
    SetAxis(p, true, SInt16(StepAxis(axes[0])));
    SetAxis(p, false, SInt16(StepAxis(axes[1])));
  }
  // The Return latch lasts a single pass; Escape is not cleared here.
  inputBLOCK[kReturnByte] = 0;
  InputElementEvent e;
  while (Layer().NextEvent(&e)) {
    ElementEvent(e);
    // The check runs after every event, so holding any direction ends pointer mode as soon as it
    // is seen.
    if (AnyDirection()) inputMouseMODE = false;
  }
}

void DoInterruptInput(SInt16* dh, SInt16* dv, UInt8* fire, UInt8* returnKey, UInt8* escapeKey) {
  SInt32 h = 0, v = 0;
  for (SInt32 p = 0; p < 2; p++) {
    UInt32 axes[2];
    Layer().ComplexState(p * kPerPlayer + kStick, axes);
    SInt32 ah = PointerAxis(axes[0]), av = PointerAxis(axes[1]);
    if (inputBLOCK) {
      // These writes put pointer-scale values (±6) into the same axis bytes where ProcessInputs
      // writes step values (±8).
      SetAxis(p, true, SInt16(ah));
      SetAxis(p, false, SInt16(av));
    }
    h += Accelerate(ah);
    // The vertical axis is negated before it is accelerated. Both players' motions are added, so
    // each axis can reach ±50.
    v += Accelerate(-av);
  }
  *dh = SInt16(h);
  *dv = SInt16(v);
  *fire = Layer().SimpleState(kFire) || Layer().SimpleState(kPerPlayer + kFire);
  if (returnKey) *returnKey = Layer().SimpleState(kReturnNeed) != 0;
  if (escapeKey) *escapeKey = Layer().SimpleState(kEscapeNeed) != 0;
}

UInt8 AnyISInput() {
  if (!inputBLOCK) return 0;
  // Bytes 0..11 cover the control slots and the Escape and Return latches; the axis words are not
  // counted.
  for (SInt32 i = 0; i < 12; i++)
    if (inputBLOCK[i]) return 1;
  return 0;
}

void UseAnalog(char value, UInt8* low, UInt8* high, char* direction, char* accumulator) {
  // Within the dead zone, a held direction resets the direction, both outputs and the accumulator.
  // With no direction held, the outputs are left as they were.
  if (value >= -1 && value <= 1) {
    if (*direction) *direction = *low = *high = *accumulator = 0;
    return;
  }
  *low = *high = 0;
  // A reversal of direction is treated as a new push, so the accumulator is preloaded to ±6 and
  // the first pass emits a pulse.
  if ((value < -1 && *direction > 0) || (value >= 2 && *direction < 0)) *direction = 0;
  if (!*direction) *accumulator = char(value < 0 ? -6 : 6);
  *direction = char(value < 0 ? -1 : 1);
  // Each pass emits at most one pulse, then adds the value (held to ±6). For example, a value of 3
  // from rest goes: accumulator 6, pulse high, 0, then 3; the next pass has no pulse and reaches
  // 6; the pass after pulses again. So 3 pulses every other pass, and 6 pulses every pass.
  if (*accumulator < -5) {
    *low = 1;
    *accumulator = char(*accumulator + 6);
  } else if (*accumulator > 5) {
    *high = 1;
    *accumulator = char(*accumulator - 6);
  }
  *accumulator = char(*accumulator + std::clamp<SInt32>(value, -6, 6));
}

void InstallInputHooks() {
  // The application calls these functions through the installed pointers, and not by name.
  APPL.initInputNeeds = InitInputNeeds;
  APPL.resetInputs = ResetInputs;
  APPL.processInputs = ProcessInputs;
  APPL.doInterruptInput = DoInterruptInput;
  APPL.anyISInput = AnyISInput;
}
