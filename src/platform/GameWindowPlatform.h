// What the game window needs of the window system beyond an OpenGL window:
// placing its content area, covering the screen, hiding and showing, and
// hearing when the window system resizes it.
//
// Engine API the game does not call, kept so that the interface stays whole:
// SetWindowTitle.
#pragma once

#include "platform/GLWindow.h"
#include "platform/QuickDraw.h"

// Leaves full screen when on, then sets the content area (global pixels).
// Once the window shows, its frame's title bar is kept on the work area.
void SetWindowContentBounds(WindowRef window, const Rect& content);
// The part of `screen` (global pixels) that the window manager leaves to
// windows, without its panels and docks (its work area); `screen` itself
// where the manager names none, and for a null window.
Rect GetWorkArea(WindowRef window, const Rect& screen);
// How far the window manager's frame reaches beyond the window's content on
// each side (top: the title bar), as widths; asked before the window shows,
// what the manager says its frame will be. Zeros with no frame, or where the
// manager does not say.
Rect GetWindowFrameMargins(WindowRef window);
// Covers the whole screen at the desktop's resolution (the resolution is
// never changed), or goes back to a window. False when the window system
// refuses.
Boolean SetWindowFullScreen(WindowRef window, Boolean on);
Boolean WindowIsFullScreen(WindowRef window);
// The content area in global pixels.
Rect GetWindowContentBounds(WindowRef window);
void HideWindow(WindowRef window);
// Minimises the window (it stays in the window system's task list).
void MinimiseWindow(WindowRef window);
// Lets the window system resize (down to 320 by 240) and maximise the window.
void SetWindowResizable(WindowRef window, Boolean resizable);
// Shows the window and brings it in front of the others.
void SelectWindow(WindowRef window);
// Shows the window (restoring it when minimised), brings it in front and asks
// the window manager to give it the focus as a person's request would: for
// a start of the program that hands over to the copy already running.
void BringWindowToFront(WindowRef window);
// The window is minimised or hidden: nothing it shows can be seen.
Boolean WindowIsMinimised(WindowRef window);
void SetWindowTitle(WindowRef window, const char* title);
// `proc` is called with the window whenever the window system changes its
// size; a null window or proc stops the watch.
void SetWindowResizedProc(WindowRef window, void (*proc)(WindowRef window));
// Hands pending window-system events to their watchers.
void PumpWindowEvents();

// The window's own port: a 32-bit offscreen world of the window's content
// size, made on first use. Null for a null window or when memory runs out.
CGrafPtr GetWindowPort(WindowRef window);
// The colour the window's content shows where nothing is drawn (white until set).
void SetWindowContentColor(WindowRef window, const RGBColor* colour);
RGBColor GetWindowContentColor(WindowRef window);
// Frees the window's port and forgets its colour; before the window goes.
void ForgetWindowPort(WindowRef window);
