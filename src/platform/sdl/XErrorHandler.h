// Inside the SDL implementation: the program's handler of X errors, on every
// X connection it has (SDL's and its own). Xlib's handler is process-wide, so
// one handler serves them all.
//
// An error about a window or drawable that does not exist (BadWindow,
// BadDrawable, and GLX's GLXBadDrawable, GLXBadWindow, GLXBadCurrentWindow
// and GLXBadCurrentDrawable once NoteGLXErrors has told GLX's codes), or a
// focus asked for a window no longer shown (BadMatch of SetInputFocus),
// comes of a request that crossed the window's end: another
// client destroyed it, or the program did on another connection while the
// request was on its way. It is ignored, and written to standard error as
// one line the first time an error of its kind (its code and request) comes:
// a window gone under a program that draws every frame would otherwise
// bring a line a frame.
//
// Any other error comes of the program's own requests (a fault of its own or
// of the server's). Xlib's handler would end the process there and then,
// with what the player made unsaved; a handler may not call Xlib, so the
// error is only recorded here, its line kept, and the program ends on it at
// its next pump as it does when the display goes (EndOnXTrouble,
// XDisplayWatch.h). In a child process of the program (the message box's)
// the error ends the child at once, as Xlib's handler would end it but
// running none of the program's exit handlers.
//
// It is installed as the program loads, before SDL opens a connection: SDL
// chains its own handler to the one it finds, and puts that one back as it
// closes its connections, when an error still unread on them is handled.
#pragma once

// Installs the handler, once; later calls do nothing. True once installed.
bool InstallXErrorHandler();
// Whether this is a child process of the program (the message box's): one
// other than the process that installed the handler.
bool InAChildProcess();
// The line that tells the first error of the program's own (not about a
// gone window), as "X error BadPixmap (invalid Pixmap parameter) of request
// 54.0 (resource 0x...)"; null while none has come.
const char* OwnXError();
// GLX's first error code on the server (glXQueryExtension), once OpenGL
// draws through GLX.
void NoteGLXErrors(int firstError);
