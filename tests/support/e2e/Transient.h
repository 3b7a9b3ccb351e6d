// Which window a dialog belongs to, as the window manager is told
// (WM_TRANSIENT_FOR).
#pragma once

#include "support/e2e/Desktop.h"

namespace e2e {

// The window the window is transient for; 0 when it names none.
XWindow TransientFor(Desktop& desktop, XWindow window);

}  // namespace e2e
