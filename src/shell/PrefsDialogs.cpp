/*
 * Runs the application's main preferences dialog and its online-settings dialog, both loaded from
 * the engine's nib. MainPrefsDialog loads the panel icons, installs MainPrefsDialogHandler with a
 * pointer to its local result, widens the window and adds a bevel button for each optional panel,
 * then runs the modal loop. The handler stores OK, Cancel or Quit in that result and ends the
 * loop, or opens a sub-dialog without ending it. Control values are copied into mainPREFS only on
 * OK, and afterwards full-screen mode, the menu bar and the cursor are changed or put back.
 * OnlinePrefsDialog follows the same pattern with a handler that accepts only OK and Cancel.
 */
#include "shell/PrefsDialogs.h"

#include <string>

#include "foundation/StringFunctions.h"
#include "shell/ApplInfo.h"
#include "shell/ControlUtilities.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/Events.h"
#include "shell/InputDevices.h"
#include "shell/MainPrefs.h"
#include "shell/NibDialogs.h"
#include "shell/Startup.h"

namespace {

// Both handlers return early for anything but a control hit; MainPrefsDialog installs all three
// entries, OnlinePrefsDialog only the first.
const EventTypeSpec kPrefsEvents[] = {
    {kEventClassControl, kEventControlHit}, {kEventClassKeyboard, kEventRawKeyDown}, {kEventClassWindow, 26}};

SInt16 Width(const Rect& r) { return SInt16(r.right - r.left); }

// Adds a panel button right of `after`, with its icon above its title.
ControlRef AddPanelButton(WindowRef window, ControlRef after, const char* title, UInt32 command, IconRef icon) {
  // The new button has `after`'s size and is shifted right by its own width plus an 8-pixel gap:
  // `after` spanning left 100 to right 164 (width 64) gives 172 to 236.
  Rect r = after->bounds;
  SInt16 w = Width(r);
  r.left = SInt16(r.left + w + 8);
  r.right = SInt16(r.right + w + 8);
  Str255 t;
  // NewDialogWindowControl takes a length-prefixed title, so the C string is converted first.
  CToPStr(title, t);
  ControlRef button = NewDialogWindowControl(window, r, kBevelButtonProc, t, 0, 0, 1);
  // The command is what the handler's switch and GetControlByCommand match on.
  button->command = command;
  SetControlIconRef(button, icon);
  return button;
}

}  // namespace

// `result` is the UInt32 that MainPrefsDialog passed at install. Every path returns
// eventNotHandledErr, including hits it acted on.
OSStatus MainPrefsDialogHandler(EventHandlerCallRef, EventRef event, void* result) {
  if (event->eventClass != kEventClassControl || event->eventKind != kEventControlHit) return eventNotHandledErr;
  auto* answer = static_cast<UInt32*>(result);
  WindowRef window = event->window;
  UInt32 command = event->control->command;
  switch (command) {
    // Only these three commands end the loop. The command is stored through `result` and read by
    // MainPrefsDialog once RunAppModalLoopForWindow returns.
    case kHICommandOK:
    case kHICommandCancel:
    case kCommandQuit:
      *answer = command;
      QuitAppModalLoopForWindow(window);
      break;
    case kCommandGame:
      // Sub-dialogs open over the prefs window, which stays up; the panel flag is checked again
      // although the button is only added when the flag is set.
      if (APPL.gamePanel) APPL.PrefsDialog(window);
      break;
    case kCommandKeys:
      if (APPL.keysPanel) APPL.KeyboardDialog();
      break;
    case kCommandAudio: AudioPrefsDialog(window); break;
    case kCommandRumble:
      // No driver download is offered: the button only says it cannot be used.
      if (!InputSprocketsReady()) Beep();
      break;
    default: break;
  }
  return eventNotHandledErr;
}

// The SInt16 argument is unused. Full screen, menu-bar visibility and cursor visibility are
// captured before anything changes, so they can be compared and restored once the dialog closes.
UInt32 MainPrefsDialog(SInt16) {
  bool full = mainPREFS.fullScreen;
  bool menuBar = IsMenuBarVisible();
  bool cursorWasVisible = cursorVIS;
  // The panels' icons; a missing one leaves its button with its title alone.
  const UInt32 kIconFamily = FOUR_CHAR('i', 'c', 'n', 's');
  IconRef inputs, rumble, audio, online;
  LoadBundleIcon(kInputsIconFile, kIconFamily, &inputs);
  LoadBundleIcon(kRumbleIconFile, kIconFamily, &rumble);
  LoadBundleIcon(kAudioIconFile, kIconFamily, &audio);
  LoadBundleIcon(kOnlineIconFile, kIconFamily, &online);
  // Releases all four icons when the function exits, including the early return after a failed
  // handler install.
  struct Icons {
    IconRef* icons[4];
    ~Icons() {
      for (IconRef* icon : icons) ReleaseIconRef(*icon);
    }
  } release{{&inputs, &rumble, &audio, &online}};
  // The menu bar is shown for the dialog; it is hidden again only if it was hidden on entry and
  // the game is still full screen.
  QK_ShowMenuBar();
  Platform().ArrowCursor();
  // Without its window the handler cannot be installed either: that failure
  // is the one reported.
  WindowRef window = GetNibWindow(QKEngineNIB, "Main Prefs");
  // Starts as OK and is overwritten by the handler; a loop that ends without the handler stopping
  // it is turned into Cancel further down.
  UInt32 result = kHICommandOK;
  // The count 3 covers all of kPrefsEvents. On failure the window is disposed and 0 is returned,
  // which matches none of the commands the caller tests for.
  if (OSStatus error = InstallWindowEventHandler(window, MainPrefsDialogHandler, 3, kPrefsEvents, &result, nullptr)) {
    AlertDialog("InstallWindowEventHandler() failed.", SInt32(error), "OK");
    DisposeDialogWindow(window);
    return 0;
  }
  DialogWindowRecord* record = DialogRecord(window);
  Str255 title;
  // Both strings are length-prefixed: the application name is copied with its length byte, "
  // Preferences" is appended, and the result becomes the window title.
  memcpy(title, APPL.name, size_t(APPL.name[0]) + 1);
  AddString255((const unsigned char*)"\014 Preferences", title);
  memcpy(record->title, title, size_t(title[0]) + 1);
  // Quit is hidden here; the push-button offset loop below skips it too.
  HideControl(GetControlByCommand(window, kCommandQuit));
  ControlRef fullBox = GetControlByCommand(window, kCommandFull);
  ControlRef graf = GetControlByCommand(window, kCommandGraphics);
  // Inputs and Rumble are shown disabled but still get their icons.
  DisableControl(GetControlByCommand(window, kCommandInputs));
  DisableControl(GetControlByCommand(window, kCommandRumble));
  SetControlIconRef(GetControlByCommand(window, kCommandInputs), inputs);
  SetControlIconRef(GetControlByCommand(window, kCommandRumble), rumble);
  // `last` tracks the rightmost panel button, and each added button is placed after it. If there
  // is no Audio control, no panel buttons are added.
  ControlRef last = GetControlByCommand(window, kCommandAudio);
  SetControlIconRef(last, audio);
  // 64 pixels for each optional panel: with the online and keys panels it is 128.
  SInt16 extra = SInt16((APPL.onlinePanel ? 64 : 0) + (APPL.gamePanel ? 64 : 0) + (APPL.keysPanel ? 64 : 0));
  // The widened size is placed again, centred over the main window or the screen, so the bounds
  // from the nib are replaced.
  Rect bounds =
      DlogPosition(SInt16(Width(record->bounds) + extra), SInt16(record->bounds.bottom - record->bounds.top), 0);
  record->bounds = bounds;
  // The buttons along the bottom right keep their place at the right edge.
  for (ControlRef c : AllControls(window))
    if (c->kind == kControlKindPushButton && c->command != kCommandQuit) OffsetControl(c, extra, 0);
  // The Game button shows the icon the application keeps in its record.
  IconRef keyboard;
  // Unlike the four icons above, this one is released as soon as the buttons exist.
  LoadBundleIcon(kKeyboardIconFile, kIconFamily, &keyboard);
  if (last && APPL.onlinePanel) last = AddPanelButton(window, last, "Online", kCommandOnline, online);
  if (last && APPL.gamePanel)
    last = AddPanelButton(window, last, "Game", kCommandGame, static_cast<IconRef>(APPL.icon));
  if (last && APPL.keysPanel) last = AddPanelButton(window, last, "Keys", kCommandKeys, keyboard);
  ReleaseIconRef(keyboard);
  // Controls start from mainPREFS: the graphics group's first child is selected when graphicsMode
  // is false, the second when it is true.
  if (fullBox) fullBox->value = mainPREFS.fullScreen ? 1 : 0;
  if (graf && graf->children.size() >= 2) {
    graf->children[0]->value = mainPREFS.graphicsMode ? 0 : 1;
    graf->children[1]->value = mainPREFS.graphicsMode ? 1 : 0;
  }
  record->visible = true;
  if (!cursorVIS) {
    Platform().ShowCursor(true);
    cursorVIS = true;
  }
  // A false return means the loop was not ended by a handler, so the dialog counts as cancelled.
  if (!RunAppModalLoopForWindow(window)) result = kHICommandCancel;
  if (result == kHICommandOK) {
    // Full screen is kept in the local until the window is gone so fullChanged can compare it with
    // the stored pref; graphicsMode is written at once.
    if (fullBox) full = fullBox->value != 0;
    if (graf && graf->children.size() >= 2) mainPREFS.graphicsMode = graf->children[1]->value != 0;
  }
  bool fullChanged = result == kHICommandOK && full != mainPREFS.fullScreen;
  if (result == kHICommandOK) mainPREFS.fullScreen = full;
  DisposeDialogWindow(window);
  FlushEvents(62, 0);
  APPL.UpdateLocalMenus();
  Platform().ArrowCursor();
  // The pref is saved on OK either way, but the display mode switches only when it changed, the
  // window is not minimised and a main window exists.
  if (fullChanged && !Platform().WindowMinimised() && MainWindow()) FullScreenMode(full ? 1 : 0);
  if (!menuBar && IsFullScreen() && !Platform().WindowMinimised()) QK_HideMenuBar();
  // The cursor is hidden again only if it was hidden on entry and is still visible now.
  if (!cursorWasVisible && cursorVIS) {
    Platform().ShowCursor(false);
    cursorVIS = false;
  }
  // Quit shuts down only after the window, menus, menu bar and cursor have been handled.
  if (result == kCommandQuit) Shutdown(0);
  return result;
}

// Any other control, such as the tabs, is left to its own handler and does not end the loop.
OSStatus OnlineDialogHandler(EventHandlerCallRef, EventRef event, void* result) {
  if (event->eventClass != kEventClassControl || event->eventKind != kEventControlHit) return eventNotHandledErr;
  UInt32 command = event->control->command;
  if (command == kHICommandOK || command == kHICommandCancel) {
    *static_cast<UInt32*>(result) = command;
    QuitAppModalLoopForWindow(event->window);
  }
  return eventNotHandledErr;
}

UInt32 OnlinePrefsDialog(WindowRef parent) {
  WindowRef window = GetNibWindow(QKEngineNIB, "Online Settings");
  // Without its nib window the dialog answers Cancel and changes nothing.
  if (!window) return kHICommandCancel;
  // Starts as Cancel, so a loop that ends other than through OK or Cancel counts as Cancel.
  UInt32 result = kHICommandCancel;
  // The count 1 installs only the control-hit entry of kPrefsEvents; the install status is not
  // checked.
  InstallWindowEventHandler(window, OnlineDialogHandler, 1, kPrefsEvents, &result, nullptr);
  IconRef online;
  LoadBundleIcon(kOnlineIconFile, FOUR_CHAR('i', 'c', 'n', 's'), &online);
  SetControlIconRef(GetControlByCommand(window, FOUR_CHAR('i', 'c', 'o', 'n')), online);
  ReleaseIconRef(online);
  ControlRef tabs = GetControlByCommand(window, FOUR_CHAR('t', 'a', 'b', 's'));
  if (tabs) {
    InstallTabsControlHandler(tabs);
    // The first tab is selected and shown when the dialog opens.
    tabs->value = 1;
    SwitchTabControl(window, tabs, 1);
  }
  NumberParams port;
  // The port field accepts only 1024 to 65535.
  port.minimum = 1024;
  port.maximum = 65535;
  InstallNumberFieldHandler(GetControlByCommand(window, FOUR_CHAR('p', 'o', 'r', 't')), &port);
  static const char* const hidden[] = {"camr", "micr", "stng", "spek", "voic", "cvol", "volm", "crat",
                                       "rate", "cpch", "ptch", "port", "logn", "upnp", "npmp"};
  // Each four-character name becomes the command of a control to hide.
  for (const char* h : hidden) HideControl(GetControlByCommand(window, FOUR_CHAR(h[0], h[1], h[2], h[3])));
  // The parent is set as both parent and sheet parent, so the dialog runs as a sheet on `parent`.
  DialogRecord(window)->parent = parent;
  DialogRecord(window)->sheetParent = parent;
  DialogRecord(window)->visible = true;
  if (!RunAppModalLoopForWindow(window)) result = kHICommandCancel;
  DisposeDialogWindow(window);
  return result;
}
