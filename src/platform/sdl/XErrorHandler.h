// Inside the SDL implementation: the program's handler of X errors, on every
// X connection it has (SDL's and its own). Xlib's handler is process-wide, so
// one handler serves them all.
//
// An error about a window or drawable that does not exist (BadWindow,
// BadDrawable), or a focus asked for a window no longer shown (BadMatch of
// SetInputFocus), comes of a request that crossed the window's end: another
// client destroyed it, or the program did on another connection while the
// request was on its way. It is written to standard error as one line and
// otherwise ignored. Every other error goes to the handler that was there
// before this one (Xlib's own writes it out and ends the process).
//
// It is installed as the program loads, before SDL opens a connection: SDL
// chains its own handler to the one it finds, and puts that one back as it
// closes its connections, when an error still unread on them is handled.
#pragma once

// Installs the handler, once; later calls do nothing. True once installed.
bool InstallXErrorHandler();
