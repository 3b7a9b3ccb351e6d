// For tests that need a display (SDL's video, a window, an OpenGL context).
#pragma once

#include <string>

// DISPLAY names an X display.
bool DisplayNamed();

// Reports that what the test needs could not be opened. A fatal failure when
// the run promised a display: CI set, or HALVANE_REQUIRE_DISPLAY (which
// ./run-tests sets for every test it runs, as it starts an X server of its
// own); else a skip, so that a plain ctest or an IDE on a machine with no
// display or OpenGL passes over these tests. Either way the test body does
// not run when this is called from SetUp; the caller returns.
void ReportNoDisplay(const std::string& why);

// True when a missing display or OpenGL is a failure (see ReportNoDisplay).
bool DisplayRequired();
