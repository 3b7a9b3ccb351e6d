/*
 * Builds dialog windows from interface descriptions, which are property-list files whose "Windows"
 * dictionary maps names to window specs with a "Controls" array, and adds the behaviour dialogs
 * need. Installable handlers filter keys in fields, keep a button enabled while a field has text,
 * switch tab panes and pass hits to custom procs; a handler answers noErr to swallow an event and
 * eventNotHandledErr to let it go on to the control. It also converts slider values, drives
 * timer-based loops, and runs one progress dialog at a time, whose window, bar, field and icon
 * stay in gNibDialogsState from OpenProgressDialog to CloseProgressDialog. The engine's own
 * description, QKEngineNIB, provides the Progress and Scale Image windows.
 */
#include "shell/NibDialogs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/ErrorDialog.h"
#include "foundation/MainTimer.h"
#include "foundation/Paths.h"
#include "foundation/PlistTag.h"
#include "foundation/StringFunctions.h"
#include "foundation/TextEncodings.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformFiles.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/ControlUtilities.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/Events.h"

// The engine's description tree; it is owned here and freed through DisposeNibReference when
// LoadQKEngineNibFile replaces it.
IBNibRef QKEngineNIB = nullptr;
NibDialogsState gNibDialogsState;
STATE_RECORD(gNibDialogsState);
WindowRef& progressDLOG = gNibDialogsState.progressDLOG;
ControlRef& progressBAR = gNibDialogsState.progressBAR;
ControlRef& progressFIELD = gNibDialogsState.progressFIELD;
IconRef& applICON = gNibDialogsState.applICON;
void ResetNibDialogsState() { gNibDialogsState = {}; }

namespace {

// The first four characters padded with spaces: "ok" becomes 'ok  ', and anything past four is
// dropped.
UInt32 CodeOf(const std::string& text) {
  char c[4] = {' ', ' ', ' ', ' '};
  memcpy(c, text.data(), std::min<size_t>(4, text.size()));
  return FOUR_CHAR(c[0], c[1], c[2], c[3]);
}

SInt16 ProcOfKind(const std::string& kind) {
  static const struct {
    const char* name;
    SInt16 proc;
  } kinds[] = {{"push", kPushButtonProc},      {"check", kCheckBoxProc},    {"radio", kRadioButtonProc},
               {"stext", kStaticTextProc},     {"edit", kEditTextProc},     {"password", kPasswordProc},
               {"icon", kIconNoTrackProc},     {"bevel", kBevelButtonProc}, {"tabs", kTabsProc},
               {"pane", kUserPaneProc},        {"group", kUserPaneProc},    {"slider", kSliderProc},
               {"progress", kProgressBarProc}, {"popup", kPopupButtonProc}, {"grid", kCellGridProc}};
  for (const auto& k : kinds)
    if (kind == k.name) return k.proc;
  // An unknown or missing kind becomes a user pane, as "pane" and "group" do.
  return kUserPaneProc;
}

SInt32 Number(PlistTag* dict, const char* key, SInt32 fallback) {
  // Seeded with the fallback, which stands when GetNumber leaves the value untouched.
  SInt32 n = fallback;
  dict->GetNumber(key, &n, 0);
  return n;
}

OSStatus LoadNib(const std::string& path, IBNibRef* nib) {
  FILE* file = OpenRegularFileForReading(path);
  if (!file) return fnfErr;
  auto* tree = new PlistTag;
  SInt16 error = tree->LoadFile(file);
  fclose(file);
  // A tree that fails to parse, or has no "Windows" dictionary, is freed here; on success the
  // caller owns it and frees it with DisposeNibReference.
  if (error || !tree->FindDictionary("Windows", 0)) {
    tree->DeleteChildren();
    delete tree;
    return -1;  // not a whole interface file
  }
  *nib = tree;
  return noErr;
}

// Keys of a number field: digits and the editing keys.
bool EditingKey(UInt8 c) {
  using namespace keychar;
  return c == kTab || c == kBackspace || c == kEscape || c == kReturn || c == kEnter || c == kLeftArrow ||
         c == kRightArrow;
}

std::string FieldText(ControlRef field) { return field ? field->text : std::string(); }

void SetFieldText(ControlRef field, const std::string& text) {
  if (!field) return;
  field->text = text;
  // Puts the caret at the end of the text, clamped so that it fits an SInt16.
  field->selStart = field->selEnd = SInt16(std::min<size_t>(text.size(), 32767));
}

bool KeyEvent(EventRef event) { return event->eventClass == kEventClassKeyboard; }
bool FocusLost(EventRef event) {
  // A focus change to part 0 means the field has lost the focus.
  return event->eventClass == kEventClassControl && event->eventKind == kEventControlSetFocusPart && event->part == 0;
}

OSStatus NumberFieldHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* params = static_cast<NumberParams*>(userData);
  if (KeyEvent(event)) {
    UInt8 c = event->charCode;
    // Digits and editing keys go on to the field; every other key is swallowed.
    return (c >= '0' && c <= '9') || EditingKey(c) ? OSStatus(eventNotHandledErr) : OSStatus(noErr);
  }
  if (FocusLost(event)) ConstrainNumberField(event->control, params);
  return eventNotHandledErr;
}

OSStatus RealNumberFieldHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* params = static_cast<NumberParams*>(userData);
  if (KeyEvent(event)) {
    UInt8 c = event->charCode;
    // A minus sign is allowed only when the minimum is negative; with allowSpace, a space and
    // character code 1 also pass.
    bool pass = (c >= '0' && c <= '9') || c == '.' || (c == '-' && params->minimum < 0) || EditingKey(c) ||
                (params->allowSpace && (c == ' ' || c == 1));
    return pass ? OSStatus(eventNotHandledErr) : OSStatus(noErr);
  }
  if (FocusLost(event)) ConstrainRealNumberField(event->control, params);
  return eventNotHandledErr;
}

OSStatus CharLimitHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* params = static_cast<CharLimitParams*>(userData);
  if (KeyEvent(event)) {
    ControlRef field = params->field;
    // A typed key replaces a selection, so a full field with text selected
    // still takes it.
    bool replaces = field && field->selStart != field->selEnd;
    // Example: with a limit of 5 and "abcde" unselected, a typed letter is swallowed, but
    // Backspace still goes through.
    if (!EditingKey(event->charCode) && !replaces && SInt32(FieldText(field).size()) >= params->limit) return noErr;
    return eventNotHandledErr;
  }
  // Text pasted past the limit is cut back when the field loses the focus.
  if (FocusLost(event)) LimitCharsInField(params->field, &params->limit);
  return eventNotHandledErr;
}

OSStatus LettersOnlyHandler(EventHandlerCallRef, EventRef event, void*) {
  if (!KeyEvent(event)) return eventNotHandledErr;
  UInt8 c = event->charCode;
  bool pass = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ' ' || EditingKey(c);
  return pass ? OSStatus(eventNotHandledErr) : OSStatus(noErr);
}

OSStatus ButtonHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto callback = reinterpret_cast<ButtonCallback>(userData);
  // A callback result of 1 lets the hit go on; any other result consumes it.
  return callback(event->control) == 1 ? OSStatus(eventNotHandledErr) : OSStatus(noErr);
}

OSStatus ButtonEnablerHandler(EventHandlerCallRef call, EventRef event, void* userData) {
  auto* enabler = static_cast<ButtonEnabler*>(userData);
  // The next handler runs first, so the field already holds the key's effect when its emptiness is
  // checked.
  OSStatus status = CallNextEventHandler(call, event);
  if (FieldText(enabler->field).empty())
    DisableControl(enabler->button);
  else
    EnableControl(enabler->button);
  return status;
}

OSStatus ReadOnlyHandler(EventHandlerCallRef, EventRef event, void*) {
  if (event->eventClass == kEventClassCommand)
    return event->command == FOUR_CHAR('c', 'u', 't', ' ') || event->command == FOUR_CHAR('p', 'a', 's', 't')
               ? OSStatus(noErr)
               : OSStatus(eventNotHandledErr);
  if (KeyEvent(event)) {
    // Held keys never repeat into the field; of single presses, only the keys that move between or
    // close controls pass.
    if (event->eventKind == kEventRawKeyRepeat) return noErr;
    UInt8 c = event->charCode;
    using namespace keychar;
    return c == kTab || c == kReturn || c == kEnter || c == kEscape ? OSStatus(eventNotHandledErr) : OSStatus(noErr);
  }
  if (event->eventClass == kEventClassControl && event->eventKind == kEventControlHit) {
    // A click selects all the text (32767 reaches past any end) and gives the field the focus,
    // ready for copying.
    event->control->selStart = 0;
    event->control->selEnd = 32767;
    SetKeyboardFocus(event->control->window, event->control);
  }
  return eventNotHandledErr;
}

// Negative seconds count as zero.
UInt32 Milliseconds(double seconds) { return UInt32(std::max(0.0, seconds) * 1000.0); }

// A timer fires first on the pass after it is installed. A loop with a first
// delay runs a timer of that period whose first firing is skipped; when the
// delay has run out, the loop fires and goes on with a timer of its interval,
// whose first firing is skipped in turn.
void TimerFired(Timer* timer) {
  auto* loop = static_cast<WindowEventLoop*>(timer->data);
  if (loop->skipNext) {
    loop->skipNext = false;
    return;
  }
  if (loop->delaying) {
    loop->delaying = false;
    loop->skipNext = true;
    // The timer restarts at the loop's interval; its first firing is skipped as well, so the next
    // call of proc comes one interval later.
    timer->Init(TimerFired, Milliseconds(loop->interval), loop);
  }
  if (loop->proc) loop->proc(loop);
}

void InstallLoopTimer(WindowEventLoop& loop, WindowEventLoopProc proc, double firstDelay) {
  // A loop that is reinstalled loses its old timer first.
  if (loop.timer) delete loop.timer;
  loop.proc = proc;
  // Both flags are set only for a positive delay. Example: a delay of 0.5 and an interval of 0.1
  // give a 500 ms timer whose first firing is skipped; its next one switches to 100 ms and calls
  // proc.
  loop.delaying = loop.skipNext = firstDelay > 0.0;
  loop.timer = new Timer(TimerFired, Milliseconds(loop.delaying ? firstDelay : loop.interval), &loop);
}

}  // namespace

// Two decimals by default; the range 0 to 0 clamps every number field to 0 until the caller sets
// it.
NumberParams::NumberParams() : minimum(0), maximum(0), allowEmpty(0), allowSpace(0), decimals(2) {}

// The description named "QK Engine" in the resources folder.
OSStatus LoadQKEngineNib() { return CreateNibReference("QK Engine", &QKEngineNIB); }

OSStatus LoadQKEngineNibFile(const char* path) {
  IBNibRef nib = nullptr;
  OSStatus error = LoadNib(path, &nib);
  // The loaded description is replaced only on success; a failed load keeps the current one.
  if (!error) {
    DisposeNibReference(QKEngineNIB);
    QKEngineNIB = nib;
  }
  return error;
}

OSStatus CreateNibReference(const char* name, IBNibRef* nib) {
  *nib = nullptr;
  return LoadNib(GetResourcesPath() + "/" + name + ".plist", nib);
}

void DisposeNibReference(IBNibRef nib) {
  // Null is accepted and does nothing.
  if (!nib) return;
  nib->DeleteChildren();
  delete nib;
}

WindowRef GetNibWindow(IBNibRef nib, const char* name) {
  if (!nib) return nullptr;
  PlistTag* windows = nib->FindDictionary("Windows", 0);
  PlistTag* spec = windows ? windows->FindDictionary(name, 0) : nullptr;
  if (!spec) return nullptr;
  std::string title;
  spec->GetString("Title", &title, 0);
  // The title is UTF-8 in the description and converted for the Pascal string.
  title = ConvertUnicodeToCStr(title.c_str());
  Str255 ptitle;
  CToPStr(title.c_str(), ptitle);
  // A window spec without a size is 300 by 120.
  SInt16 width = SInt16(Number(spec, "Width", 300)), height = SInt16(Number(spec, "Height", 120));
  Rect bounds = DlogPosition(width, height, 0);
  WindowRef window = NewStandardDialog(&bounds, ptitle, 0);
  PlistTag* controls = spec->FindArray("Controls", 0);
  std::vector<ControlRef> made;
  for (UInt16 i = 0; controls && i < controls->NumElements(); ++i) {
    PlistTag* c = controls->GetElement(i);
    std::string kind, ctitle, command, signature;
    c->GetString("Kind", &kind, 0);
    c->GetString("Title", &ctitle, 0);
    c->GetString("Command", &command, 0);
    c->GetString("Signature", &signature, 0);
    // The description is UTF-8; the model keeps Mac Roman.
    ctitle = ConvertUnicodeToCStr(ctitle.c_str());
    Str255 pt;
    CToPStr(ctitle.c_str(), pt);
    Rect r{SInt16(Number(c, "Top", 0)), SInt16(Number(c, "Left", 0)), SInt16(Number(c, "Bottom", 0)),
           SInt16(Number(c, "Right", 0))};
    SInt16 proc = ProcOfKind(kind);
    ControlRef control =
        NewDialogWindowControl(window, r, proc, pt, 0, SInt16(Number(c, "Min", 0)), SInt16(Number(c, "Max", 1)));
    control->value = SInt16(Number(c, "Value", 0));
    // Text controls show their title as their text.
    if (proc == kStaticTextProc || proc == kEditTextProc || proc == kPasswordProc) control->text = ctitle;
    if (!command.empty()) control->command = CodeOf(command);
    // The tabs' titles, or the items of a pop-up, as the description lists them.
    if (PlistTag* items = c->FindArray("Items", 0))
      for (UInt16 k = 0; k < items->NumElements(); ++k) {
        const unsigned char* item = items->GetElement(k)->value;
        // Each element's value is read as a length-prefixed string and converted from UTF-8.
        control->items.push_back(ConvertUnicodeToCStr(std::string((const char*)item + 1, item[0]).c_str()));
      }
    if (!signature.empty()) {
      control->signature = CodeOf(signature);
      // The id is read only with a signature, so panes and groups can be found by the pair through
      // GetControlBySignature.
      control->id = Number(c, "ID", 0);
    }
    if (!Number(c, "Enabled", 1)) DisableControl(control);
    if (!Number(c, "Visible", 1)) HideControl(control);
    control->isDefault = Number(c, "Default", 0) != 0;
    control->isCancel = Number(c, "Cancel", 0) != 0;
    SInt32 parent = Number(c, "Parent", -1);
    // Parent is an index into this Controls array and must name an earlier entry; -1, a forward
    // index or one out of range leaves the control unembedded.
    if (parent >= 0 && size_t(parent) < made.size()) EmbedControl(control, made[size_t(parent)]);
    made.push_back(control);
  }
  return window;
}

UInt32 StandardDialog(const char* nibName, const char* windowName, WindowRef parent, unsigned char sheet) {
  IBNibRef nib = nullptr;
  OSStatus error = CreateNibReference(nibName, &nib);
  // After the report the run goes on; a null nib gives no window, so the branch below answers
  // cancel.
  if (error) AlertDialog("CreateNibReference() failed.", SInt32(error), "OK");
  WindowRef window = GetNibWindow(nib, windowName);
  if (!window) {
    AlertDialog("CreateWindowFromNib() failed.", SInt32(-1), "OK");
    DisposeNibReference(nib);
    return kHICommandCancel;
  }
  // Runs until a command ends the dialog, then frees the window and the description before
  // returning that command.
  UInt32 command = RunStandardDialog(window, parent, sheet);
  DisposeDialogWindow(window);
  DisposeNibReference(nib);
  return command;
}

ControlRef GetControlBySignature(WindowRef window, UInt32 signature, SInt32 id) {
  // The first match in AllControls order.
  for (ControlRef c : AllControls(window))
    if (c->signature == signature && c->id == id) return c;
  return nullptr;
}

UInt32 GetControlSignature(ControlRef control) { return control ? control->signature : 0; }

SInt8 GetControlValueByCommand(WindowRef window, UInt32 command) {
  ControlRef control = GetControlByCommand(window, command);
  // The value is narrowed to SInt8; a missing control reads as 0.
  return control ? SInt8(control->value) : 0;
}

void GetControlTextByCommand(WindowRef window, UInt32 command, unsigned char* text) {
  if (ControlRef control = GetControlByCommand(window, command)) GetControlText(control, text);
}

namespace {
// Key presses to filter and focus changes to check the field on exit.
const EventTypeSpec kFieldEvents[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                      {kEventClassControl, kEventControlSetFocusPart}};
// Repeats count too, so a held Backspace updates the button on each repeat.
const EventTypeSpec kKeyEvents[] = {{kEventClassKeyboard, kEventRawKeyDown}, {kEventClassKeyboard, kEventRawKeyRepeat}};
const EventTypeSpec kHitEvent[] = {{kEventClassControl, kEventControlHit}};
}  // namespace

OSStatus InstallNumberFieldHandler(ControlRef field, NumberParams* params) {
  return InstallControlEventHandler(field, NumberFieldHandler, 2, kFieldEvents, params, nullptr);
}

OSStatus InstallRealNumberFieldHandler(ControlRef field, NumberParams* params) {
  return InstallControlEventHandler(field, RealNumberFieldHandler, 2, kFieldEvents, params, nullptr);
}

OSStatus InstallCharLimitHandler(ControlRef field, CharLimitParams* params) {
  // The parameters are kept by pointer, so they must outlive the handler; the field is stored so
  // that the handler can read its text.
  params->field = field;
  return InstallControlEventHandler(field, CharLimitHandler, 2, kFieldEvents, params, nullptr);
}

OSStatus InstallLettersOnlyHandler(ControlRef field) {
  return InstallControlEventHandler(field, LettersOnlyHandler, 2, kFieldEvents, nullptr, nullptr);
}

OSStatus InstallButtonHandler(ControlRef button, ButtonCallback callback) {
  return InstallControlEventHandler(button, ButtonHandler, 1, kHitEvent, reinterpret_cast<void*>(callback), nullptr);
}

OSStatus InstallButtonEnabler(ButtonEnabler* enabler, ControlRef button, ControlRef field) {
  enabler->button = button;
  enabler->field = field;
  return InstallControlEventHandler(field, ButtonEnablerHandler, 2, kKeyEvents, enabler, nullptr);
}

OSStatus InstallFieldMonitor(FieldMonitor* monitor, ControlRef field, void* data) {
  static const EventTypeSpec events[] = {{kEventClassTextField, kEventTextAccepted},
                                         {kEventClassTextField, kEventTextDidChange}};
  monitor->field = field;
  monitor->data = data;
  // The caller sets monitor->proc before the field's first event; FieldMonitorHandler reports a
  // null proc as fatal.
  monitor->upp = FieldMonitorHandler;
  return InstallControlEventHandler(field, FieldMonitorHandler, 2, events, monitor, nullptr);
}

OSStatus FieldMonitorHandler(EventHandlerCallRef, EventRef, void* userData) {
  auto* monitor = static_cast<FieldMonitor*>(userData);
  if (!monitor) {
    ErrorDialog("FieldMonitor pointer is nil.", "FieldMonitorHandler()", 0, 1);
    return -1;
  }
  if (!monitor->proc) {
    ErrorDialog("CustomProc pointer is nil.", "FieldMonitorHandler()", 0, 1);
    return -2;
  }
  monitor->proc(monitor->field, monitor->data);
  // Returns not handled, so the field's own processing still runs after the proc.
  return eventNotHandledErr;
}

OSStatus InstallReadOnlyHandler(ControlRef field) {
  static const EventTypeSpec events[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                         {kEventClassKeyboard, kEventRawKeyRepeat},
                                         {kEventClassCommand, kEventCommandProcess},
                                         {kEventClassControl, kEventControlHit}};
  if (field) field->readOnly = true;
  return InstallControlEventHandler(field, ReadOnlyHandler, 4, events, nullptr, nullptr);
}

OSStatus InstallTabsControlHandler(ControlRef tabs) {
  return InstallControlEventHandler(tabs, TabsControlHandler, 1, kHitEvent, tabs, nullptr);
}

OSStatus TabsControlHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto tabs = static_cast<ControlRef>(userData);
  if (event->control != tabs) return eventNotHandledErr;
  SInt16 tab = tabs->value;
  auto paneDisabled = [&](SInt16 n) {
    ControlRef pane = GetControlBySignature(tabs->window, tabs->signature, n);
    return pane && pane->hilite != kControlActive;
  };
  if (paneDisabled(tab)) {
    Beep();
    while (paneDisabled(tab) && tab < tabs->maximum) ++tab;
    tabs->value = tab;
  }
  SwitchTabControl(tabs->window, tabs, tab);
  return noErr;
}

void SwitchTabControl(WindowRef window, ControlRef tabs, SInt16 tab) {
  // Panes are the controls with the tabs' signature and ids 1 to maximum.
  for (SInt16 n = 1; n <= tabs->maximum; ++n)
    if (n != tab) HideControl(GetControlBySignature(window, tabs->signature, n));
  // The focus is cleared so that a field on a now hidden pane keeps no keys.
  ClearKeyboardFocus(window);
  ShowControl(GetControlBySignature(window, tabs->signature, tab));
}

OSStatus InstallCustomControlHandler(DialogHandler* handler, ControlRef control) {
  handler->upp = CustomControlHandler;
  return InstallControlEventHandler(control, CustomControlHandler, 1, kHitEvent, handler, nullptr);
}

OSStatus InstallCustomDialogHandler(DialogHandler* handler, WindowRef window) {
  static const EventTypeSpec events[] = {{kEventClassControl, kEventControlHit},
                                         {kEventClassKeyboard, kEventRawKeyDown}};
  handler->upp = CustomDialogHandler;
  return InstallWindowEventHandler(window, CustomDialogHandler, 2, events, handler, nullptr);
}

OSStatus CustomControlHandler(EventHandlerCallRef, EventRef event, void* userData) {
  auto* handler = static_cast<DialogHandler*>(userData);
  if (!handler) {
    ErrorDialog("DialogHandler pointer is nil.", "CustomControlHandler()", 0, 1);
    return -1;
  }
  if (!handler->controlProc) {
    ErrorDialog("ControlProc pointer is nil.", "CustomControlHandler()", 0, 1);
    return -2;
  }
  return handler->controlProc(event->control);
}

OSStatus CustomDialogHandler(EventHandlerCallRef call, EventRef event, void* userData) {
  auto* handler = static_cast<DialogHandler*>(userData);
  if (!handler) {
    ErrorDialog("DialogHandler pointer is nil.", "CustomDialogHandler()", 0, 1);
    return -1;
  }
  // Keys go to the standard handling (Return, Escape and the like); only hits reach the custom
  // proc.
  if (event->eventClass == kEventClassKeyboard) return StandardDialogHandler(call, event, handler);
  if (!handler->customProc) {
    ErrorDialog("CustomProc pointer is nil.", "CustomDialogHandler()", 0, 1);
    return -2;
  }
  handler->customProc(event->control->window, event->control->command, event->part);
  // The hit's command is recorded for the caller, and the hit goes on as not handled.
  handler->result = event->control->command;
  return eventNotHandledErr;
}

void ConstrainNumberField(ControlRef field, NumberParams* params) {
  if (!field) return;
  if (field->text.empty() && params->allowEmpty) return;
  // Text with no leading number reads as 0 before clamping. Example: a range of 1 to 10 turns "42"
  // into "10", and "" without allowEmpty into "1".
  long n = strtol(field->text.c_str(), nullptr, 10);
  n = std::max(n, long(params->minimum));
  n = std::min(n, long(params->maximum));
  SetFieldText(field, std::to_string(n));
}

void ConstrainRealNumberField(ControlRef field, NumberParams* params) {
  if (!field) return;
  double n;
  if (field->text.empty()) {
    if (params->allowEmpty) return;
    n = params->minimum;
  } else {
    n = strtod(field->text.c_str(), nullptr);
    // The upper bound is never below the minimum. Example: a range of 0 to 1 with 2 decimals turns
    // "1.234" into "1.00".
    n = std::clamp(n, double(params->minimum), std::max(double(params->minimum), double(params->maximum)));
  }
  char text[64];
  snprintf(text, sizeof text, "%.*f", int(params->decimals), n);
  SetFieldText(field, text);
}

void LimitCharsInField(ControlRef field, SInt16* limit) {
  // A null or negative limit leaves the field as it is.
  if (!field || !limit || *limit < 0) return;
  if (field->text.size() > size_t(*limit)) SetFieldText(field, field->text.substr(0, size_t(*limit)));
}

// A slider without a range answers the low end; a real range narrower than
// the slider's is converted in proportion instead of by a whole-number step.
SInt16 SliderToRealValue(ControlRef slider, SInt16 low, SInt16 high) {
  if (!slider) return 0;
  SInt32 span = slider->maximum - slider->minimum;
  if (span == 0) return low;
  // The whole-number real units per slider step. Example: slider 0 to 10 with a range of 0 to 100
  // gives a step of 10, so value 3 maps to 30.
  SInt32 step = (high - low) / span;
  // Example: slider 0 to 100 with a range of 0 to 10 gives a step of 0, so value 37 maps to
  // lround(3.7), which is 4.
  if (step == 0) return SInt16(std::lround(low + double(high - low) * (slider->value - slider->minimum) / span));
  return SInt16(low + step * (slider->value - slider->minimum));
}

SInt16 RealValueToSlider(SInt16 value, ControlRef slider, SInt16 low, SInt16 high) {
  if (!slider) return 0;
  SInt32 span = slider->maximum - slider->minimum;
  SInt16 result;
  if (span == 0) {
    result = slider->minimum;
  } else {
    SInt32 step = (high - low) / span;
    if (step == 0)
      result = high == low ? slider->minimum
                           : SInt16(std::lround(slider->minimum + double(value - low) * span / double(high - low)));
    else
      result = SInt16(slider->minimum + (value - low) / step);
  }
  // The slider itself is moved as well as the value returned.
  slider->value = result;
  return result;
}

void OpenProgressDialog(const char* title, unsigned char indeterminate, const char* text) {
  if (progressDLOG) {
    // Only one progress dialog exists; a second open only changes its text and makes the bar
    // indeterminate.
    UpdateProgressDialog(text, -1);
    return;
  }
  progressDLOG = GetNibWindow(QKEngineNIB, "Progress");
  if (!progressDLOG) {
    ErrorDialog("GetNibWindow() failed.", SInt16(-1), 0, 1);
    return;
  }
  DialogWindowRecord* record = DialogRecord(progressDLOG);
  CToPStr(title ? title : "", record->title);
  if (dlogPARAMS.parentWindow) CenterDialogInWindow(progressDLOG, dlogPARAMS.parentWindow);
  // The parent centres this one dialog only; the parameters are cleared for the next.
  dlogPARAMS.Reset();
  progressBAR = GetControlByCommand(progressDLOG, FOUR_CHAR('p', 'r', 'o', 'g'));
  progressFIELD = GetControlByCommand(progressDLOG, FOUR_CHAR('t', 'x', 't', '1'));
  if (progressFIELD) progressFIELD->text = text ? text : "";
  // The system's icon for the application (a PNG file of the bundle) is held
  // while the window is open; the window shows the icon the application keeps
  // in its record.
  if (OSErr error = LoadBundleIcon(kApplicationIconFile, FOUR_CHAR('A', 'P', 'P', 'L'), &applICON)) {
    ErrorDialog("GetIconRef() failed.", SInt16(error), 0, 1);
    return;
  }
  SetControlIconRef(GetControlByCommand(progressDLOG, FOUR_CHAR('i', 'c', 'o', 'n')), static_cast<IconRef>(APPL.icon));
  if (progressBAR) {
    // With the range 0 to 0 set here, UpdateProgressDialog's step leaves the value at 0 until the
    // maximum is raised.
    progressBAR->value = progressBAR->minimum = progressBAR->maximum = 0;
    progressBAR->data[FOUR_CHAR('i', 'n', 'd', 'e')] = indeterminate;
  }
  record->visible = true;
  Presenter().Refresh(DialogViewOf(progressDLOG));
  // The window is drawn, and the idle calls run before control goes back to the caller's work.
  SystemIdle();
  IdleAudio();
}

void UpdateProgressDialog(const char* text, char step) {
  if (!progressDLOG) return;
  if (progressBAR) {
    // A negative step makes the bar indeterminate, a positive one determinate and one further; 0
    // changes only the text.
    if (step < 0) progressBAR->data[FOUR_CHAR('i', 'n', 'd', 'e')] = 1;
    if (step > 0) {
      progressBAR->data[FOUR_CHAR('i', 'n', 'd', 'e')] = 0;
      // A bar never runs past its end.
      progressBAR->value = SInt16(std::min<SInt32>(progressBAR->value + 1, progressBAR->maximum));
    }
  }
  if (progressFIELD) progressFIELD->text = text ? text : "";
  Presenter().Refresh(DialogViewOf(progressDLOG));
  SystemIdle();
  IdleAudio();
}

void CloseProgressDialog() {
  if (!progressDLOG) return;
  Presenter().Dismiss(progressDLOG);
  DisposeDialogWindow(progressDLOG);
  progressDLOG = nullptr;
  // The icon held since the open is released, and every global is cleared so that the next open
  // builds afresh.
  ReleaseIconRef(applICON);
  applICON = nullptr;
  progressBAR = progressFIELD = nullptr;
}

bool ProgressDialogVisible() { return progressDLOG != nullptr; }

void InstallWindowEventLoop(WindowEventLoop& loop, WindowRef window, WindowEventLoopProc proc) {
  loop.window = window;
  // A window loop has no first delay; its proc runs on the timer's second firing.
  InstallLoopTimer(loop, proc, 0.0);
}

void InstallControlEventLoop(WindowEventLoop& loop, ControlRef control, WindowEventLoopProc proc) {
  loop.control = control;
  // A control loop waits loop.delay before its first run, as with a repeating button.
  InstallLoopTimer(loop, proc, loop.delay);
}

void RemoveWindowEventLoop(WindowEventLoop& loop) {
  delete loop.timer;
  loop.timer = nullptr;
  loop.proc = nullptr;
}

// Without its window the run reports that its handler cannot be installed
// and answers 'not!'.
UInt32 ScaleDimensionsDialog(const unsigned char*, char, unsigned char*, Rect* size, Rect* target, WindowRef parent) {
  WindowRef window = GetNibWindow(QKEngineNIB, "Scale Image");
  // Runs as a sheet over the parent.
  UInt32 command = RunStandardDialog(window, parent, 1);
  if (command == kHICommandOK) {
    ControlRef group = GetControlBySignature(window, FOUR_CHAR('m', 't', 'h', 'd'), 0);
    SInt16 method = 0;
    if (group)
      for (size_t i = 0; i < group->children.size(); ++i)
        if (group->children[i]->value) method = SInt16(i + 1);
    SInt32 w = size->right - size->left, h = size->bottom - size->top;
    SInt32 tw = target->right - target->left, th = target->bottom - target->top;
    // Method 2 takes the target exactly. Methods 1 and 3 keep the aspect and the top left: for 200
    // by 100 into 100 by 100, method 1 (larger ratio, 1.0) gives 200 by 100 and method 3 (smaller,
    // 0.5) gives 100 by 50.
    if (method == 2) {
      *size = *target;
    } else if ((method == 1 || method == 3) && w > 0 && h > 0) {
      double rw = double(tw) / w, rh = double(th) / h;
      double r = method == 1 ? std::max(rw, rh) : std::min(rw, rh);
      size->right = SInt16(size->left + SInt32(w * r));
      size->bottom = SInt16(size->top + SInt32(h * r));
    }
  }
  DisposeDialogWindow(window);
  return command;
}
