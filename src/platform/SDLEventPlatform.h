// The SDL implementation of the event platform. SDL's own keyboard and mouse
// state do not follow events pushed into its queue, so this layer keeps its
// own key map, button and focus (InputFocusState), fed from the events it
// translates.
#pragma once

#include "platform/EventPlatform.h"
#include "platform/InputFocusState.h"

struct SDL_Window;

// The SDL platform, started (SDL video, or only SDL events when no display
// can be opened) on first use.
EventPlatform& SDLPlatform();
// The window whose focus, close and maximise buttons and content the events
// refer to; the game window sets itself here when it opens (null when it closes).
void SetSDLEventWindow(PlatformWindow* window);
// The program hides the window itself (to place it again or to switch it to
// or from full screen): the focus loss this brings, until the focus comes
// back, is neither a suspend nor, when it ends, a resume.
void NoteWindowHiddenByProgram(PlatformWindow* window);
// Which keys the display holds right now, as a 128-bit key map (as
// EventPlatform::GetKeys fills one); false when it cannot say. When a dialog
// of the program goes, the keys it says are held are held in the game
// (the focus the dialog took made SDL let them go), and the others let go,
// except those pressed at the dialog. The platform asks the X server
// (XQueryKeymap); tests install their own. Null restores the X server's;
// answers the reader installed before.
DisplayKeysReader SetDisplayKeysReader(DisplayKeysReader reader);
// Whether the display holds the left button down right now; false when it
// cannot say. While a dialog of the program is up, and as it goes, a button
// held since before it that the display no longer holds is let go in the
// game: the release may have come where the program could not hear it (the
// dialog's focus ends SDL's hold on the pointer). The platform asks the X
// server (XQueryPointer); tests install their own. Null restores the X
// server's; answers the reader installed before.
DisplayButtonReader SetDisplayButtonReader(DisplayButtonReader reader);
// The window record's handle of a window SDL made, for programs that drive
// SDL themselves (tests, fuzzers); the back end's headers stay its own.
PlatformWindow* PlatformWindowOfSDL(SDL_Window* window);
