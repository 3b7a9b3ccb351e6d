// Tests that check where a window lands, as the X server puts it, run on a
// display without a window manager (./run-tests and CI give them one). A
// window manager frames the window and puts the frame, not the content, where
// the window was asked to go: openbox leaves the content 1 pixel right and
// 20 lower. The e2e tests run the program under such a manager.
#pragma once

// Whether a window manager has announced itself on the display of $DISPLAY.
bool WindowManagerRuns();

inline constexpr const char kPlacedByTheServer[] =
    "checks where the X server puts a window; a window manager places the window's frame there instead "
    "(see WindowManagerCheck.h)";
