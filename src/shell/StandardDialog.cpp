/*
 * Builds and runs the shell's modal dialogs. Layout helpers compute the rectangles, and
 * NewStandardDialog and NewDialogControl create the window and its controls. RunStandardDialog
 * installs StandardDialogHandler with a local DialogHandler, shows the window and calls
 * RunAppModalLoopForWindow. Each round, that loop rebuilds a DialogView of the title, texts, icon
 * and buttons from the control tree, passes it to Presenter().Present, and applies the answer by
 * clicking a control or typing a key. The resulting control hit reaches the handler, which stores
 * the command and may end the loop. dlogPARAMS holds settings for the next dialog and is reset as
 * soon as RunStandardDialog reads them.
 */
#include "shell/StandardDialog.h"

#include <algorithm>
#include <cstring>

#include "foundation/ErrorDialog.h"
#include "foundation/MainTimer.h"
#include "foundation/StringFunctions.h"
#include "foundation/StringLibrary.h"
#include "foundation/TextEncodings.h"
#include "foundation/Timer.h"
#include "platform/KeyCodes.h"
#include "platform/QuickDrawPicture.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/ControlUtilities.h"
#include "shell/Events.h"
#include "shell/Startup.h"

StandardDialogState gStandardDialogState;
STATE_RECORD(gStandardDialogState);
// These references alias fields of gStandardDialogState, so ResetStandardDialogState resets them
// too.
DialogParams& dlogPARAMS = gStandardDialogState.dlogPARAMS;
ControlParams& ctrlPARAMS = gStandardDialogState.ctrlPARAMS;
void ResetStandardDialogState() { gStandardDialogState = {}; }

namespace {

// A presenter that keeps answering without ending the dialog is given up on.
constexpr int kMaxPresenterRounds = 4096;

// Only mouse and keyboard events are flushed around a dialog.
constexpr UInt16 kMouseAndKeyMask = mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask;

// The dialog font's width of a title, in the model: 7 pixels a character.
SInt16 TitleWidth(const unsigned char* title) { return SInt16(7 * title[0]); }

// Used for the fixed button labels in DialogParams::Reset.
void SetPString(unsigned char* to, const char* text) {
  size_t n = strlen(text);
  to[0] = UInt8(n);
  memcpy(to + 1, text, n);
}

// The length-prefixed string is made into a C string before the Unicode conversion.
std::string Unicode(const unsigned char* p) {
  return ConvertCStrToUnicode(std::string((const char*)p + 1, p[0]).c_str());
}

// Horizontally centred over `area`, the top two thirds of the way down to
// the centred position; computed relative to the area, then made global.
Rect PlaceOver(const Rect& area, SInt16 width, SInt16 height, SInt16 extra) {
  // Area at left 100, top 50, 800 by 600, dialog 400 by 200, extra 0: left 200, top 200 lifted by
  // a third to 134, then offset to top 184, left 300.
  SInt16 left = SInt16((area.right - area.left) / 2 - width / 2);
  SInt16 top = SInt16((area.bottom - area.top) / 2 - (height + extra) / 2);
  top = SInt16(top - top / 3);
  left = SInt16(left + area.left);
  top = SInt16(top + area.top);
  return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// Windows with no dialog record count as visible.
bool WindowVisible(WindowRef window) {
  if (DialogWindowRecord* record = DialogRecord(window)) return record->visible;
  return true;
}

// The content of a window in global coordinates.
bool WindowBounds(WindowRef window, Rect* bounds) {
  // A dialog's bounds come from its record and the main window's from the platform; any other
  // window gives false.
  if (DialogWindowRecord* record = DialogRecord(window)) {
    *bounds = record->bounds;
    return true;
  }
  return window && window == MainWindow() && Platform().WindowContent(bounds);
}

bool EndsOnHit(const ControlRef control, const DialogHandler* handler) {
  // Push and round buttons always end the dialog, and bevel buttons do when the handler allows it.
  // Any other control ends it only with an OK or Cancel command, such as a checkbox given OK.
  if (control->kind == kControlKindPushButton || control->kind == kControlKindRoundButton) return true;
  if (control->kind == kControlKindBevelButton) return handler->bevelDismisses != 0;
  return control->command == kHICommandOK || control->command == kHICommandCancel;
}

// Depth-first: a hidden control is skipped along with its whole subtree, and the first icon found
// wins. `buttons` grows alongside view.buttons, so a button index from the presenter names its
// control.
void CollectView(ControlRef control, DialogView* view, std::vector<ControlRef>* buttons) {
  for (ControlRef c : control->children) {
    if (!c->visible) continue;
    if (c->kind == kControlKindStaticText) view->texts.push_back(ConvertCStrToUnicode(c->text.c_str()));
    if (c->kind == kControlKindIcon && view->icon < 0) view->icon = c->value;
    // An icon reference given an icon number shows it; one with a file of
    // its own (or none) stands as the note to a presenter of texts and buttons.
    if (c->kind == kControlKindIconRef && view->icon < 0)
      view->icon = c->iconType && c->iconPath.empty() ? c->value : SInt16(1);
    if (c->kind == kControlKindLink) {
      // A presenter of texts and buttons shows the link as text and offers a
      // button that follows it; Escape never does.
      view->texts.push_back(Unicode(c->title));
      // The link's button is neither the default nor the cancel button.
      view->buttons.push_back(
          DialogView::Button{"Open Link", c->command, c->bounds, c->hilite == kControlActive, false, false});
      buttons->push_back(c);
    }
    if (c->kind == kControlKindPushButton || c->kind == kControlKindRoundButton || c->kind == kControlKindBevelButton) {
      view->buttons.push_back(DialogView::Button{Unicode(c->title), c->command, c->bounds, c->hilite == kControlActive,
                                                 c->command == kHICommandOK, c->command == kHICommandCancel});
      buttons->push_back(c);
    }
    CollectView(c, view, buttons);
  }
}

// The view of a dialog, and the button controls in the view's order.
DialogView BuildView(WindowRef window, std::vector<ControlRef>* buttons) {
  // An icon of -1 means none. A window without a dialog record gives this empty view.
  DialogView view{};
  view.icon = -1;
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return view;
  // An empty window title falls back to the application's name, and a missing parent to the main
  // window.
  view.title = Unicode(record->title[0] ? record->title : APPL.name);
  view.bounds = record->bounds;
  view.parent = record->parent ? record->parent : MainWindow();
  view.window = window;
  CollectView(&record->root, &view, buttons);
  return view;
}

void Apply(WindowRef window, const DialogAction& action, const std::vector<ControlRef>& buttons) {
  // An out-of-range index and a control from another window are ignored. For a cell grid, the
  // chosen part becomes the value before the click.
  if (action.kind == DialogAction::Click && action.button >= 0 && size_t(action.button) < buttons.size()) {
    ClickDialogControl(buttons[size_t(action.button)]);
  } else if (action.kind == DialogAction::Control && action.control && action.control->window == window) {
    if (action.control->kind == kControlKindCellGrid) action.control->value = action.part;
    ClickDialogControl(action.control);
  } else if (action.kind == DialogAction::Key) {
    TypeDialogKey(window, action.charCode, action.keyCode);
  }
}

}  // namespace

DialogView DialogViewOf(WindowRef window) {
  std::vector<ControlRef> buttons;
  return BuildView(window, &buttons);
}

DialogParams::DialogParams() { Reset(); }

// Defaults for the next dialog: OK and Cancel labels, no third button, cancel shown, no icon, no
// sheet or parent, and bevel buttons dismiss.
void DialogParams::Reset() {
  extraWidth = extraHeight = buttonWiden = 0;
  iconID = -1;
  charLimit = 0;
  iconType = kNoIconType;
  showCancel = 1;
  SetPString(button1, "OK");
  SetPString(button2, "Cancel");
  button3[0] = 0;
  numbersOnly = lettersOnly = confirmFlag = 0;
  parentWindow = nullptr;
  sheet = 0;
  bevelDismisses = 1;
}

ControlParams::ControlParams() { Reset(); }

void ControlParams::Reset() {
  flags = 255;
  font = style = mode = just = 0;
  size = 12;
  foreColor = RGBColor{0, 0, 0};
  // Black text on a white background, 12-point.
  backColor = RGBColor{65535, 65535, 65535};
}

DialogHandler::DialogHandler()
    : upp(nullptr), result(0), bevelDismisses(1), customProc(nullptr), controlProc(nullptr) {}
DialogHandler::~DialogHandler() { Dispose(); }
// Dispose only clears upp.
void DialogHandler::Dispose() { upp = nullptr; }

// A visible, unminimised main window with known content gets the dialog centred over it. Otherwise
// the main screen is used: on 1920 by 1080, a 400 by 200 dialog gets top 460 lifted to 314, left
// 760.
Rect DlogPosition(SInt16 width, SInt16 height, SInt16 extra) {
  Rect content;
  WindowRef main = MainWindow();
  if (main && !Platform().WindowMinimised() && WindowVisible(main) && Platform().WindowContent(&content))
    return PlaceOver(content, width, height, extra);
  Rect screen = Platform().MainScreen();
  SInt16 left = SInt16(screen.left + (screen.right - screen.left) / 2 - width / 2);
  SInt16 top = SInt16(screen.top + (screen.bottom - screen.top) / 2 - (height + extra) / 2 + 20);
  top = SInt16(top - (top - 20) / 3);
  return Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// The dialog keeps its size; nothing changes if either window's bounds are unknown.
void CenterDialogInWindow(WindowRef dialog, WindowRef window) {
  DialogWindowRecord* record = DialogRecord(dialog);
  Rect over;
  if (!record || !WindowBounds(window, &over)) return;
  record->bounds = PlaceOver(over, SInt16(record->bounds.right - record->bounds.left),
                             SInt16(record->bounds.bottom - record->bounds.top), 0);
}

// Buttons are 70 by 20, with their bottoms 20 pixels above the dialog's bottom; each index moves
// 82 pixels left. For 408 by 152, index 0 is {112, 318, 132, 388} and index 1 is {112, 236, 132,
// 306}.
Rect ButtonPosition_Dlog(const Rect* dialog, char index) {
  SInt16 width = SInt16(dialog->right - dialog->left), height = SInt16(dialog->bottom - dialog->top);
  return Rect{SInt16(height - 40), SInt16(width - 90 - 82 * index), SInt16(height - 20),
              SInt16(width - 20 - 82 * index)};
}

// A fixed 32-pixel square at left 20, top 10, beside the text area that starts at 75.
Rect IconPosition() { return Rect{10, 20, 42, 52}; }

// For 408 by 152 this is {10, 75, 105, 385}: the text stops 47 pixels above the bottom, clear of
// the buttons.
Rect TextPosition(const Rect* dialog) {
  return Rect{10, 75, SInt16(dialog->bottom - dialog->top - 47), SInt16(dialog->right - dialog->left - 23)};
}

Rect InfoPosition(const Rect* dialog) {
  SInt16 height = SInt16(dialog->bottom - dialog->top);
  return Rect{SInt16(height - 28), 75, SInt16(height - 12), SInt16(dialog->right - dialog->left - 92)};
}

Rect ButtonPosition_Wind(const Rect* window, char index, char width, char margin) {
  SInt16 w = SInt16(window->right - window->left), h = SInt16(window->bottom - window->top);
  // Buttons of `width` run leftward from the right margin, 12 pixels apart, each 20 tall above the
  // bottom margin.
  SInt16 left = SInt16(w - margin - width - index * (width + 12));
  return Rect{SInt16(h - margin - 20), left, SInt16(h - margin), SInt16(left + width)};
}

Rect FoldDownPosition(const Rect* dialog) {
  SInt16 top = SInt16(dialog->bottom - dialog->top - 56);
  return Rect{top, 8, SInt16(top + 12), 20};
}

// Only this control's own bounds move; its children's are left as they are.
void OffsetControl(ControlRef control, SInt16 dh, SInt16 dv) {
  Rect& r = control->bounds;
  r = Rect{SInt16(r.top + dv), SInt16(r.left + dh), SInt16(r.bottom + dv), SInt16(r.right + dh)};
}

WindowRef NewStandardDialog(const Rect* bounds, const unsigned char* title, unsigned char sheet) {
  return NewDialogWindow(*bounds, title, sheet ? kSheetAlertWindowClass : kMovableAlertWindowClass);
}

ControlRef NewDialogControl(WindowRef window, Rect* bounds, SInt16 procID, const unsigned char* title, SInt16 value,
                            SInt16 min, SInt16 max) {
  // A checkbox or radio button is sized from its title, at 7 pixels a character plus 12 plus 16
  // for the box: "Fast" gives 56. A one-line static text, 16 tall with zero width, gets no extra
  // 16.
  bool checkOrRadio = procID == kCheckBoxProc || procID == kRadioButtonProc || procID == kCheckBoxAutoProc;
  bool oneLineText = procID == kStaticTextProc && bounds->bottom - bounds->top == 16 && bounds->right == bounds->left;
  if (checkOrRadio || oneLineText)
    bounds->right = SInt16(bounds->left + TitleWidth(title) + 12 + (procID == kStaticTextProc ? 0 : 16));
  // Two-state controls always get the range 0 to 1, whatever the caller passed.
  if (checkOrRadio || procID == kPushButtonProc || procID == kGroupBoxCheckProc || procID == kDisclosureProc ||
      procID == kDisclosureProc2) {
    min = 0;
    max = 1;
  }
  ControlRef control = NewDialogWindowControl(window, *bounds, procID, title, value, min, max);
  // Edit and static text controls show the title as their text.
  if (control && (procID == kEditTextProc || procID == kStaticTextProc)) SetControlText(control, title);
  if (control && procID == kPopupButtonProc) SetControlValue(control, value);
  return control;
}

void SetControlText(ControlRef control, const unsigned char* text) {
  if (!control || !text) {
    ErrorDialog("SetControlText() failed.", SInt16(paramErr), 0, 0);
    return;
  }
  control->text.assign((const char*)text + 1, text[0]);
}

// Text longer than 255 bytes is cut to fit the length byte.
void GetControlText(ControlRef control, unsigned char* text) {
  if (!control) {
    ErrorDialog("GetControlText() failed.", SInt16(paramErr), 0, 0);
    return;
  }
  size_t n = std::min<size_t>(control->text.size(), 255);
  text[0] = UInt8(n);
  memcpy(text + 1, control->text.data(), n);
}

// The icon registered for the application's creator and the type (an icon
// file), else the icon number RegisterIconCode noted for the type. A type
// with neither is reported, and the control shows the note icon: a missing
// icon never ends the program.
void SetControlIconCode(ControlRef control, UInt32 type) {
  if (!control) return;
  control->iconType = type;
  control->data[FOUR_CHAR('s', 'c', 'a', 'l')] = 1;
  IconRef icon = nullptr;
  OSErr error = GetIconRef(kOnSystemDisk, APPL.creator, type, &icon);
  if (error == noErr) {
    control->iconPath = icon->path;
    // When the icon is found, only its path is kept and the reference is released.
    ReleaseIconRef(icon);
    return;
  }
  control->iconPath.clear();
  SInt16 number = RegisteredIcon(type);
  control->value = number >= 0 ? number : 1;
  if (number >= 0) return;
  // The report is a dialog of its own: the one being built keeps its settings.
  DialogParams building = dlogPARAMS;
  ErrorDialog("GetIconRef() failed.", SInt16(error), 0, 0);
  dlogPARAMS = building;
}

void SetDefaultControl(ControlRef control, unsigned char isDefault) {
  control->isDefault = isDefault != 0;
  // Even with isDefault 0 the command becomes OK, and that command is what Return and Enter look
  // up.
  control->command = kHICommandOK;
}

void SetCancelControl(ControlRef control, unsigned char isCancel) {
  control->isCancel = isCancel != 0;
  control->command = kHICommandCancel;
}

// Depth-first, first match wins; the starting control itself is not tested.
ControlRef SearchSubControlsByCommand(ControlRef control, UInt32 command) {
  for (ControlRef child : control->children) {
    if (child->command == command) return child;
    if (ControlRef found = SearchSubControlsByCommand(child, command)) return found;
  }
  return nullptr;
}

ControlRef GetControlByCommand(WindowRef window, UInt32 command) {
  ControlRef root = GetRootControl(window);
  return root ? SearchSubControlsByCommand(root, command) : nullptr;
}

void PostControlClickEvent(ControlRef control, char value) {
  // Null or inactive controls are ignored; otherwise the value is set and the hit is sent straight
  // to the control.
  if (!control || control->hilite != kControlActive) return;
  SetControlValue(control, value);
  DialogEvent hit{kEventClassControl, kEventControlHit, control->window, control, 0, 0, 0, 0, 0, 0};
  SendControlEvent(control, &hit);
}

// Round-tripping each static text of the root's direct children through Str255 cuts any text past
// 255 bytes; nested controls are untouched.
void FixParamText(WindowRef window) {
  ControlRef root = GetRootControl(window);
  if (!root) return;
  Str255 text;
  for (ControlRef c : root->children) {
    if (c->kind != kControlKindStaticText) continue;
    GetControlText(c, text);
    SetControlText(c, text);
  }
}

OSStatus StandardDialogHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* handler = static_cast<DialogHandler*>(userData);
  if (event->eventClass == kEventClassKeyboard) {
    if (event->what != keyDown && event->what != autoKey) return eventNotHandledErr;
    ControlRef target = nullptr;
    // Escape presses the Cancel button, or OK if there is none; Return and Enter press OK. Keys
    // that press a button answer noErr, and all others are left unhandled.
    if (event->charCode == keychar::kEscape) {
      target = GetControlByCommand(event->window, kHICommandCancel);
      if (!target) target = GetControlByCommand(event->window, kHICommandOK);
    } else if (event->charCode == keychar::kReturn || event->charCode == keychar::kEnter) {
      target = GetControlByCommand(event->window, kHICommandOK);
    }
    if (!target) return eventNotHandledErr;
    PostControlClickEvent(target, 1);
    return noErr;
  }
  // Anything that is not a keyboard event is taken as a control hit, the only other event type
  // RunStandardDialog installs.
  ControlRef control = event->control;
  handler->result = control->command;
  if (EndsOnHit(control, handler)) QuitAppModalLoopForWindow(control->window);
  return eventNotHandledErr;
}

bool RunAppModalLoopForWindow(WindowRef window) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return false;
  record->modalEnded = false;
  // At most kMaxPresenterRounds rounds run, and an Abandon action stops the loop early. Timers and
  // audio are serviced each round.
  for (int round = 0; !record->modalEnded && round < kMaxPresenterRounds; ++round) {
    ServiceTimers();
    IdleAudio();
    std::vector<ControlRef> buttons;
    DialogView view = BuildView(window, &buttons);
    DialogAction action = Presenter().Present(view);
    if (action.kind == DialogAction::Abandon) break;
    Apply(window, action, buttons);
  }
  // The presenter is dismissed however the loop ends; the answer is whether a handler ended it.
  Presenter().Dismiss(window);
  return record->modalEnded;
}

UInt32 RunStandardDialog(WindowRef window, WindowRef parent, unsigned char sheet) {
  DialogWindowRecord* record = DialogRecord(window);
  DialogHandler handler;
  // dlogPARAMS is read and then reset before anything can fail, so the next dialog starts from
  // defaults even if this one does not run.
  if (!parent) parent = dlogPARAMS.parentWindow;
  handler.bevelDismisses = dlogPARAMS.bevelDismisses;
  dlogPARAMS.Reset();
  static const EventTypeSpec events[] = {{kEventClassControl, kEventControlHit},
                                         {kEventClassKeyboard, kEventRawKeyDown}};
  EventHandlerRef installed = nullptr;
  // The handler gets the address of the local DialogHandler and is removed before returning. If
  // the install fails, the answer is Cancel and the window is left as it is.
  OSStatus error = InstallWindowEventHandler(window, StandardDialogHandler, 2, events, &handler, &installed);
  if (error) {
    AlertDialog("InstallWindowEventHandler() failed.", SInt32(error), "OK");
    return kHICommandCancel;
  }
  handler.upp = StandardDialogHandler;
  FixParamText(window);
  // Mouse and key events are flushed before and after the dialog.
  FlushEvents(kMouseAndKeyMask, 0);
  if (parent && !sheet) CenterDialogInWindow(window, parent);
  record->parent = parent;
  record->sheetParent = parent && sheet ? parent : nullptr;
  record->visible = true;
  // Whether all events were enabled is noted so the same setting is restored afterwards.
  bool released = AllEventsEnabled();
  EnableAllEvents();
  Platform().ArrowCursor();
  // The cursor is shown only if it was hidden, and hidden again afterwards only in that case.
  bool showedCursor = !cursorVIS;
  if (showedCursor) {
    Platform().ShowCursor(true);
    cursorVIS = true;
  }
  if (!RunAppModalLoopForWindow(window)) handler.result = kHICommandCancel;
  record->focus = nullptr;
  FlushEvents(kMouseAndKeyMask, 0);
  if (showedCursor && cursorVIS) {
    Platform().ShowCursor(false);
    cursorVIS = false;
  }
  if (!released) DisableAllEvents();
  RemoveEventHandler(window, installed);
  return handler.result;
}
