/*
 * Keeps dialog windows and their controls in memory and delivers events to them. A WindowRef made
 * here points through its refCon to a DialogWindowRecord, which holds a root user pane whose
 * children form the control tree, the window's handlers, the keyboard focus and a modal-ended
 * flag. An event starts at its target control, goes up through each parent's handlers and ends at
 * the window's, the newest installed first at each level. Any handler can pass it on with
 * CallNextEventHandler, and when every handler declines, the standard key behaviour runs once.
 * Focus changes and text edits are sent as control events along the same path.
 */
#include "platform/DialogModel.h"

#include <algorithm>
#include <cstring>

#include "platform/EventPlatform.h"
#include "platform/KeyCodes.h"

namespace {

// Marks a WindowRef whose refCon is a DialogWindowRecord.
constexpr SInt16 kDialogWindowKind = 2;

// Set by FailNextHandlerInstall: the next handler install returns this error instead of
// installing. Each failure is used by one install only, and zero lets installs go ahead.
OSStatus nextInstallFailure = 0;

// Two procIDs may share a kind. Password fields become edit text and are told apart by the
// password flag set in NewDialogWindowControl. Any procID not listed becomes a user pane.
UInt32 KindOf(SInt16 procID) {
  switch (procID) {
    case kPushButtonProc: return kControlKindPushButton;
    case kCheckBoxProc:
    case kCheckBoxAutoProc: return kControlKindCheckBox;
    case kRadioButtonProc: return kControlKindRadioButton;
    case kStaticTextProc: return kControlKindStaticText;
    case kEditTextProc: return kControlKindEditText;
    case kIconProc:
    case kIconNoTrackProc: return kControlKindIcon;
    case kIconRefProc: return kControlKindIconRef;
    case kGroupBoxCheckProc: return kControlKindGroupBox;
    case kDisclosureProc:
    case kDisclosureProc2: return kControlKindDisclosure;
    case kPopupButtonProc:
    case kPopupMenuProc: return kControlKindPopupButton;
    case kBevelButtonProc: return kControlKindBevelButton;
    case kPasswordProc: return kControlKindEditText;
    case kTabsProc: return kControlKindTabs;
    case kSliderProc: return kControlKindSlider;
    case kProgressBarProc: return kControlKindProgressBar;
    case kPictureProc: return kControlKindPicture;
    case kCellGridProc: return kControlKindCellGrid;
    case kLinkProc: return kControlKindLink;
    case kTextViewProc: return kControlKindTextView;
    default: return kControlKindUserPane;
  }
}

// Deletes every descendant and its handler entries, depth first, but not the control passed in:
// for a window that is the root inside the record, so its children list is emptied instead.
void DisposeControlTree(ControlRef control) {
  for (ControlRef child : control->children) {
    DisposeControlTree(child);
    for (DialogHandlerEntry* entry : child->handlers) delete entry;
    delete child;
  }
  control->children.clear();
}

// A handler runs for an event only when one of its specs matches both the class and the kind
// exactly.
bool Wants(const DialogHandlerEntry* entry, const DialogEvent* event) {
  for (const EventTypeSpec& spec : entry->events)
    if (spec.eventClass == event->eventClass && spec.eventKind == event->eventKind) return true;
  return false;
}

// One delivery of an event: the handlers still to run, then the standard
// behaviour once.
struct EventChain {
  // The handlers in delivery order, copied when delivery starts.
  std::vector<DialogHandlerEntry*> entries;
  // The index of the next entry to try. A handler that calls CallNextEventHandler resumes the walk
  // from here.
  size_t next;
  // Keeps StandardKey to one run, even when handlers re-enter the chain.
  bool standardDone;
};

// Password fields count too, since KindOf gives them the edit-text kind.
bool IsTextField(ControlRef c) { return c && (c->kind == kControlKindEditText) && c->procID != kStaticTextProc; }

// The selection ends may come in either order and out of range, so they are ordered and clamped
// first. Example: text "abcd" (size 4), selStart 3, selEnd 9 gives a=3 and b=4; "d" is erased and
// the caret is left at 3.
void DeleteSelection(ControlRef field) {
  SInt16 size = SInt16(field->text.size());
  SInt16 a = std::clamp<SInt16>(std::min(field->selStart, field->selEnd), 0, size);
  SInt16 b = std::clamp<SInt16>(std::max(field->selStart, field->selEnd), 0, size);
  field->text.erase(size_t(a), size_t(b - a));
  field->selStart = field->selEnd = a;
}

// What the platform does with a key that no handler took.
void StandardKey(WindowRef window, DialogEvent* event) {
  // RunChain calls this at the end of every chain, whatever the event class, so anything but a
  // keyboard event stops here.
  if (event->eventClass != kEventClassKeyboard) return;
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return;
  ControlRef field = record->focus;
  UInt8 c = event->charCode;
  // The first visible, enabled button in tree order with the matching flag is clicked. When there
  // is none, the key does nothing more; it does not reach the field.
  if (c == keychar::kReturn || c == keychar::kEnter || c == keychar::kEscape) {
    // The window's default button answers Return and Enter, its cancel
    // button Escape.
    for (ControlRef button : AllControls(window))
      if ((c == keychar::kEscape ? button->isCancel : button->isDefault) && IsControlVisible(button) &&
          IsControlEnabled(button)) {
        ClickDialogControl(button);
        break;
      }
    return;
  }
  // Tab moves focus to the next usable text field, wrapping round, and selects all its text so
  // that typing replaces it. With no such field, nothing changes.
  if (c == keychar::kTab) {
    ControlRef next = NextFocusField(window, field);
    if (next) {
      SetKeyboardFocus(window, next);
      next->selStart = 0;
      next->selEnd = SInt16(next->text.size());
    }
    return;
  }
  // Every key after this edits the focused field, and needs one.
  if (!IsTextField(field)) return;
  SInt16 size = SInt16(field->text.size());
  if (c == keychar::kBackspace) {
    // With a caret, Backspace widens the selection one place to the left and deletes it. At
    // position 0 nothing is erased, but the change event is still sent.
    if (field->selStart == field->selEnd && field->selStart > 0) field->selStart--;
    DeleteSelection(field);
  } else if (c == keychar::kLeftArrow || c == keychar::kRightArrow) {
    // With a selection, an arrow collapses it to its left or right end. With a caret, the caret
    // moves one place, clamped to the text: a caret at 0 moved left gives -1, which is clamped
    // back to 0.
    SInt16 at =
        c == keychar::kLeftArrow ? std::min(field->selStart, field->selEnd) : std::max(field->selStart, field->selEnd);
    if (field->selStart == field->selEnd) at = SInt16(at + (c == keychar::kLeftArrow ? -1 : 1));
    field->selStart = field->selEnd = std::clamp<SInt16>(at, 0, size);
  } else if (c >= 32 && c != keychar::kForwardDelete) {
    DeleteSelection(field);
    // The text is capped at 255 characters: at that length the typed character is not inserted,
    // though the selection it replaced has already been deleted.
    if (field->text.size() >= 255) return;
    field->text.insert(size_t(field->selStart), 1, char(c));
    field->selStart = field->selEnd = SInt16(field->selStart + 1);
  } else {
    // Other control characters do nothing and send no change event.
    return;
  }
  // Each edit key handled above, even one that changed nothing, sends kEventTextDidChange to the
  // field through its own handler chain.
  DialogEvent changed{kEventClassTextField, kEventTextDidChange, window, field, 0, 0, 0, 0, 0, 0};
  SendControlEvent(field, &changed);
}

// The first status other than eventNotHandledErr ends delivery. Each handler gets the chain itself
// as its call ref, so CallNextEventHandler comes back here at `next`. When the standard behaviour
// runs, the result is still eventNotHandledErr.
OSStatus RunChain(EventChain* chain, DialogEvent* event) {
  while (chain->next < chain->entries.size()) {
    DialogHandlerEntry* entry = chain->entries[chain->next++];
    if (!Wants(entry, event)) continue;
    OSStatus status = entry->proc(chain, event, entry->userData);
    if (status != eventNotHandledErr) return status;
  }
  if (!chain->standardDone) {
    chain->standardDone = true;
    StandardKey(event->window, event);
  }
  return eventNotHandledErr;
}

OSStatus Deliver(WindowRef window, ControlRef control, DialogEvent* event) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return eventNotHandledErr;
  event->window = window;
  // A handler may install or remove others; walk a copy.
  EventChain chain{{}, 0, false};
  // The target's handlers come first, then each ancestor's up to the root. With a null control (no
  // focus), only the window's handlers run.
  for (ControlRef c = control; c; c = c->parent)
    chain.entries.insert(chain.entries.end(), c->handlers.begin(), c->handlers.end());
  chain.entries.insert(chain.entries.end(), record->handlers.begin(), record->handlers.end());
  return RunChain(&chain, event);
}

// Parents come before their children, in child order; AllControls, and so default-button search
// and Tab order, follow this order.
void CollectControls(ControlRef control, std::vector<ControlRef>* out) {
  for (ControlRef child : control->children) {
    out->push_back(child);
    CollectControls(child, out);
  }
}

void Detach(ControlRef control) {
  // The root, and a control already detached, have no list to leave.
  if (!control->parent) return;
  auto& siblings = control->parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), control), siblings.end());
  control->parent = nullptr;
}

}  // namespace

// The record embeds the window, and refCon points back to the record so that DialogRecord can find
// it from the WindowRef. The title is a Pascal string: its length byte plus that many bytes are
// copied.
WindowRef NewDialogWindow(const Rect& globalBounds, const unsigned char* title, UInt32 windowClass) {
  auto* record = new DialogWindowRecord{};
  record->window.kind = kDialogWindowKind;
  record->window.refCon = record;
  record->bounds = globalBounds;
  memcpy(record->title, title, size_t(title[0]) + 1);
  record->windowClass = windowClass;
  record->root.window = &record->window;
  record->root.procID = kUserPaneProc;
  record->root.kind = kControlKindUserPane;
  record->root.visible = true;
  return &record->window;
}

// Deleting the record also frees the window inside it, so the WindowRef must not be used
// afterwards.
void DisposeDialogWindow(WindowRef window) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return;
  DisposeControlTree(&record->root);
  for (DialogHandlerEntry* entry : record->handlers) delete entry;
  delete record;
}

// A WindowRef not made by NewDialogWindow gives null, and most functions here then quietly do
// nothing.
DialogWindowRecord* DialogRecord(WindowRef window) {
  if (!window || window->kind != kDialogWindowKind) return nullptr;
  return static_cast<DialogWindowRecord*>(window->refCon);
}

// A new control goes last under the root. The default style is size 12, black on white.
ControlRef NewDialogWindowControl(WindowRef window, const Rect& bounds, SInt16 procID, const unsigned char* title,
                                  SInt16 value, SInt16 minimum, SInt16 maximum) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return nullptr;
  auto* control = new OpaqueControlRef{};
  control->window = window;
  control->procID = procID;
  control->kind = KindOf(procID);
  control->bounds = bounds;
  memcpy(control->title, title, size_t(title[0]) + 1);
  control->minimum = minimum;
  control->maximum = maximum;
  control->value = value;
  control->visible = true;
  control->parent = &record->root;
  control->fontStyle = ControlFontStyleRec{0, 0, 12, 0, 0, 0, RGBColor{0, 0, 0}, RGBColor{65535, 65535, 65535}};
  if (procID == kPasswordProc) control->password = true;
  record->root.children.push_back(control);
  return control;
}

ControlRef GetRootControl(WindowRef window) {
  DialogWindowRecord* record = DialogRecord(window);
  return record ? &record->root : nullptr;
}

// The control is appended last under its new parent, so it follows its new siblings in tree order
// and in Tab order.
void EmbedControl(ControlRef control, ControlRef parent) {
  Detach(control);
  control->parent = parent;
  parent->children.push_back(control);
}

void SetControlValue(ControlRef control, SInt16 value) {
  // The upper bound is never below the minimum. With minimum 5 and maximum 2, any value becomes 5;
  // with 0 and 10, a value of 7 stays 7.
  control->value = std::clamp(value, control->minimum, std::max(control->minimum, control->maximum));
}

OSStatus InstallWindowEventHandler(WindowRef window, EventHandlerProcPtr proc, UInt32 count,
                                   const EventTypeSpec* events, void* userData, EventHandlerRef* outRef) {
  DialogWindowRecord* record = DialogRecord(window);
  // A window that is not a dialog fails before the pending failure is looked at, so that failure
  // is kept for the next install.
  if (!record) return paramErr;
  if (nextInstallFailure) {
    OSStatus error = nextInstallFailure;
    nextInstallFailure = 0;
    return error;
  }
  auto* entry = new DialogHandlerEntry{proc, std::vector<EventTypeSpec>(events, events + count), userData};
  // Inserted at the front, so it runs before handlers installed earlier.
  record->handlers.insert(record->handlers.begin(), entry);
  if (outRef) *outRef = entry;
  return noErr;
}

// Only the window's own list is searched; a handler that is not found there is left undeleted.
void RemoveEventHandler(WindowRef window, EventHandlerRef handler) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return;
  auto& list = record->handlers;
  auto it = std::find(list.begin(), list.end(), handler);
  if (it == list.end()) return;
  list.erase(it);
  delete handler;
}

void FailNextHandlerInstall(OSStatus error) { nextInstallFailure = error; }

OSStatus SendDialogEvent(WindowRef window, DialogEvent* event) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record) return eventNotHandledErr;
  // Keyboard and command events go to the focused control; other events go to the control named in
  // the event.
  bool toFocus = event->eventClass == kEventClassKeyboard || event->eventClass == kEventClassCommand;
  ControlRef target = toFocus ? record->focus : event->control;
  return Deliver(window, target, event);
}

OSStatus SendControlEvent(ControlRef control, DialogEvent* event) {
  if (!control) return eventNotHandledErr;
  event->control = control;
  return Deliver(control->window, control, event);
}

// The call ref is the EventChain given to the running handler, so the walk resumes just after that
// handler.
OSStatus CallNextEventHandler(EventHandlerCallRef call, EventRef event) {
  if (!call) return eventNotHandledErr;
  return RunChain(static_cast<EventChain*>(call), event);
}

OSStatus InstallControlEventHandler(ControlRef control, EventHandlerProcPtr proc, UInt32 count,
                                    const EventTypeSpec* events, void* userData, EventHandlerRef* outRef) {
  if (!control) return paramErr;
  if (nextInstallFailure) {
    OSStatus error = nextInstallFailure;
    nextInstallFailure = 0;
    return error;
  }
  auto* entry = new DialogHandlerEntry{proc, std::vector<EventTypeSpec>(events, events + count), userData};
  control->handlers.insert(control->handlers.begin(), entry);
  if (outRef) *outRef = entry;
  return noErr;
}

// The event carries no control; SendDialogEvent routes it to the focused control.
OSStatus TypeDialogKey(WindowRef window, UInt8 charCode, UInt8 keyCode, UInt32 kind) {
  DialogEvent key{kEventClassKeyboard,
                  kind,
                  window,
                  nullptr,
                  UInt16(kind == kEventRawKeyRepeat ? 5 : 3),
                  charCode,
                  keyCode,
                  0,
                  0,
                  0};
  return SendDialogEvent(window, &key);
}

void SetKeyboardFocus(WindowRef window, ControlRef control) {
  DialogWindowRecord* record = DialogRecord(window);
  // Setting the same control again sends nothing. Otherwise the old focus gets its lost-focus
  // event (last field 0) before the new one gets its gained event (1).
  if (!record || record->focus == control) return;
  ClearKeyboardFocus(window);
  record->focus = control;
  if (control) {
    DialogEvent gained{kEventClassControl, kEventControlSetFocusPart, window, control, 0, 0, 0, 0, 0, 1};
    SendControlEvent(control, &gained);
  }
}

void ClearKeyboardFocus(WindowRef window) {
  DialogWindowRecord* record = DialogRecord(window);
  if (!record || !record->focus) return;
  ControlRef lost = record->focus;
  // The focus is cleared before the event is sent, so a handler of the losing control already sees
  // no focus.
  record->focus = nullptr;
  DialogEvent event{kEventClassControl, kEventControlSetFocusPart, window, lost, 0, 0, 0, 0, 0, 0};
  SendControlEvent(lost, &event);
}

ControlRef GetKeyboardFocus(WindowRef window) {
  DialogWindowRecord* record = DialogRecord(window);
  return record ? record->focus : nullptr;
}

std::vector<ControlRef> AllControls(WindowRef window) {
  std::vector<ControlRef> out;
  if (ControlRef root = GetRootControl(window)) CollectControls(root, &out);
  return out;
}

// Only visible, enabled text fields count, in tree order. The result wraps to the first field when
// `from` is the last one, is not a field, or is null. Example: with fields A, B, C and from C, the
// result is A.
ControlRef NextFocusField(WindowRef window, ControlRef from) {
  std::vector<ControlRef> all = AllControls(window);
  std::vector<ControlRef> fields;
  for (ControlRef c : all)
    if (IsTextField(c) && IsControlVisible(c) && IsControlEnabled(c)) fields.push_back(c);
  if (fields.empty()) return nullptr;
  auto it = std::find(fields.begin(), fields.end(), from);
  if (it == fields.end() || ++it == fields.end()) return fields.front();
  return *it;
}

void HiliteControl(ControlRef control, UInt8 state) {
  if (control) control->hilite = state;
}
void EnableControl(ControlRef control) { HiliteControl(control, kControlActive); }
void DisableControl(ControlRef control) { HiliteControl(control, kControlInactive); }
void HideControl(ControlRef control) {
  if (control) control->visible = false;
}
void ShowControl(ControlRef control) {
  if (control) control->visible = true;
}
// Enabled means a hilite of exactly kControlActive; any other value counts as disabled.
bool IsControlEnabled(ControlRef control) { return control && control->hilite == kControlActive; }
// A control is shown only when it and every ancestor are visible; null is never visible.
bool IsControlVisible(ControlRef control) {
  for (ControlRef c = control; c; c = c->parent)
    if (!c->visible) return false;
  return control != nullptr;
}
void SetControlMinimum(ControlRef control, SInt16 minimum) {
  if (control) control->minimum = minimum;
}
void SetControlMaximum(ControlRef control, SInt16 maximum) {
  if (control) control->maximum = maximum;
}

void ClickDialogControl(ControlRef control) {
  // Clicks on disabled or hidden controls are ignored and send no hit.
  if (!control || control->hilite != kControlActive || !IsControlVisible(control)) return;
  if (control->kind == kControlKindCheckBox) {
    // A checkbox toggles between 0 and 1, clamped by its range: with both minimum and maximum at
    // 0, it stays 0.
    SetControlValue(control, control->value ? 0 : 1);
  } else if (control->kind == kControlKindRadioButton) {
    // Every radio button under the same parent is cleared before this one is set, so exactly one
    // of them ends up at 1.
    if (control->parent)
      for (ControlRef sibling : control->parent->children)
        if (sibling->kind == kControlKindRadioButton) sibling->value = 0;
    SetControlValue(control, 1);
  }
  DialogEvent hit{kEventClassControl, kEventControlHit, control->window, control, 0, 0, 0, 0, 0, 0};
  SendControlEvent(control, &hit);
}

void QuitAppModalLoopForWindow(WindowRef window) {
  // This only sets the record's flag; the window itself is left as it is.
  if (DialogWindowRecord* record = DialogRecord(window)) record->modalEnded = true;
}

// Return or Enter on a keyDown reports item 1. Every other event returns false and leaves itemHit
// untouched.
bool StdFilterProc(WindowRef, const EventRecord* event, SInt16* itemHit) {
  if (!event || !itemHit || event->what != keyDown) return false;
  const UInt8 c = UInt8(event->message & charCodeMask);
  if (c != keychar::kReturn && c != keychar::kEnter) return false;
  *itemHit = 1;
  return true;
}
