// Inside the SDL implementation: the event platform's following of the
// focus, the keys and the button while a dialog of the program's own takes
// the input from SDL's queue itself.
#pragma once

#include <SDL.h>

// From now until ReleaseFocusChanges the focus is followed but the suspend
// or resume it means is held (calling it again changes nothing).
void HoldFocusChanges();
// Tells the program the one suspend or resume that the focus changes held
// since HoldFocusChanges came to, if any. `takenBack`: the program has just
// asked for the focus back, so a loss counts as a suspend only if it lasts
// from now on. The keys are then held as the display holds them (see
// SetDisplayKeysReader), and a button it no longer holds is let go (see
// SetDisplayButtonReader).
void ReleaseFocusChanges(bool takenBack);
// A window event the dialog's loop took from the queue, for the platform to
// follow as its own pump does.
void FollowWindowEvent(const SDL_Event& e);
// Any event the dialog's loop took from the queue: a key's or the button's
// release reaches the key map and the button (until the dialog goes and the
// display is asked), a press stays the dialog's (its repeats and release
// after the dialog are dropped too).
void FollowDialogInput(const SDL_Event& e);
// While a dialog is up, with its input queue empty: a button held since
// before the dialog that the display no longer holds is let go.
void FollowDisplayButton();
// Whether `e`, which the dialog's loop took from the queue, shows a press
// that SDL dropped because it still held the button the display let go: a
// release with no press before it (the press comes first) or a move with
// the button down (the move is the press). Asked before FollowDialogInput.
bool PressSDLDropped(const SDL_Event& e);
