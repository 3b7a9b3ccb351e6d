// Inside the SDL implementation: the X connection SDL reads, and what ends
// the program's use of the display.
#pragma once

#include <SDL.h>

// Routes a broken X connection to DisplayLost (platform/DisplayLost.h). Does
// nothing under another video driver; safe to call again (SDL may install
// handlers of its own).
void WatchXDisplayConnection();
// Waits until the X connection of `window` has something for SDL's pump to
// read (on its socket, or already read into Xlib's queue with a reply), or
// the other socket `alsoWatched` (when not -1) has data, at most `ms`
// milliseconds; returns at once when something is there. Under another
// video driver, with no connection to wait on, it waits 10 ms at most.
void WaitForXEvents(SDL_Window* window, Uint32 ms, int alsoWatched = -1);

// Another X client may destroy a window of the program (any client may
// destroy any window). SDL takes no note of that, so the program's windows
// are watched for their end on an X connection of their own, where SDL's
// is left as SDL set it up. Nothing is watched under another video driver.
//
// Watches the window (again, when SDL has given it another X window); each
// window of the program is watched from its making, before another client
// can know of it. The game window is the one EndOnXTrouble asks about
// (null: none).
void WatchForDestruction(SDL_Window* window);
void WatchGameWindow(SDL_Window* window);
// The window is no longer watched: the program destroys it itself, or has
// heeded its end.
void ForgetDestructionWatch(SDL_Window* window);
// Whether a watched window has been destroyed (by another client: the
// program forgets a window before it destroys it); false for a window not
// watched.
bool DestroyedElsewhere(SDL_Window* window);
// Ends the program as the display's end does (DisplayLost: what the player
// made saved, status 1) once an X error of the program's own has come
// (OwnXError, XErrorHandler.h) or the game window has been destroyed by
// another client, saying which; otherwise returns. Called where the program
// reads its input, so that it ends at its next pump or dialog input.
void EndOnXTrouble();

// The window that a child process of the program shows (the message box),
// told by the X client that made it: the X server says the process of each
// client (XClientProcess.h), and the child's window is one made by the child
// or by a process it started (the process group it leads). A window of
// another client is never taken for it, whatever its title, also when it is
// gone before the program could look at it. The top-level windows made after
// the watch began are heard of on a connection of its own, so that the end
// of the child's window is seen, whoever ends it. Where the server cannot
// say a client's process (a display reached over the network), the window is
// told by its title alone, read as soon as the window is heard of and again
// as it changes, and a window gone before its title could be read is not
// taken. What the watch heard is taken whenever its socket has data. Null
// under another video driver, or where no connection can be opened.
struct ChildWindowWatch;
ChildWindowWatch* WatchForChildWindow(const char* title);
// The watch's connection's socket (-1 for none).
int ChildWindowWatchSocket(ChildWindowWatch* watch);
// Takes what the watch heard: whether the window of `child` (the process,
// leading its group, that RunInChildGroup started) has been destroyed.
bool ChildWindowDestroyed(ChildWindowWatch* watch, int child);
void EndChildWindowWatch(ChildWindowWatch* watch);
