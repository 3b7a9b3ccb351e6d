// The input of a window that shows a modal dialog: clicks in its content and
// the pointer's moves over it, typed characters and editing keys, and its
// close box. While a dialog is up
// the input of every other window is dropped (the dialog is modal), except a
// request to quit, which is kept for after it, and the release of a key or
// button held since before the dialog, which the game sees let go (a button
// let go where no window of the program hears it is let go as the display
// holds it). What is pressed while the dialog is up is the dialog's alone,
// a click whose press SDL dropped (it held a button so let go) whole. The
// windows still show: a window of the program that must be drawn again
// (uncovered, moved or resized) is told as input too. The focus is followed as without a dialog,
// and what it means for the program (a switch to another application and
// back) is told once the dialog is gone. Once a termination signal is
// recorded the dialog's window reads as closed. A dialog window that another
// program destroyed reads as gone, once. The program's X troubles
// that end it (its game window destroyed, an X error of its own) end it
// here too while a dialog is up, as the display's end does. A later start of the program
// that asks for the front (platform/InstanceLock.h) while a dialog waits
// brings that dialog's window forward.
#pragma once

#include "platform/PlatformTypes.h"

struct DialogInput {
  // Exposed: the dialog's window must be drawn again; OtherExposed: another
  // window of the program must. Gone: another program destroyed the dialog's
  // window.
  enum Kind { None, MouseDown, MouseUp, Key, Close, MouseMove, Exposed, OtherExposed, Gone } kind;
  SInt16 h, v;     // in the window's content, for the mouse
  UInt8 charCode;  // keys: the character, or 13 Return, 3 Enter, 27 Escape, 9 Tab, 8 Backspace, 28 to 31 arrows (left,
                   // right, up, down)
  UInt8 keyCode;
};

// The next input meant for `window`; false when none waits.
bool NextDialogInput(WindowPtr window, DialogInput* input);
// Waits at most `ms` milliseconds for any input.
void WaitDialogInput(UInt32 ms);
// Puts back the quit request kept while the dialog was up.
void EndDialogInput();
// Puts the content of the window that shows a dialog on the dialog's global
// bounds, makes it transient for `parent` (the game window: kept above it
// while both are open) and shows it; a null parent only places and shows it.
void PlaceDialogWindow(WindowPtr window, const Rect& globalBounds, WindowRef parent);
// After a dialog window has closed: the keyboard focus it took from `parent`
// (the game window) comes back, and the exchange is not taken for a switch
// to another application. A dialog answered in its own window (a key or a
// click there, or its close box while it held the focus) gives the game
// window the focus whatever window the window manager picks; a player who
// went to another window and answered from there, or never came back,
// finds the focus left there, and the program counts itself away.
void TakeBackFocus(WindowRef parent);
