// A child process that serves the program over a two-way channel of bytes,
// for work whose libraries should never be mapped in the program itself:
// they are loaded in the child, and go with it. The child starts as a copy
// of the program (its memory as it was, no other thread) and runs the
// serving function until that returns, then ends at once.
#pragma once

#include <cstddef>

struct ChildLink;

// Null when no child can be made. In the child, serve gets the child's end
// of the channel; it should return when a receive fails (the program has
// closed its end).
ChildLink* StartChild(void (*serve)(ChildLink* link, void* data), void* data);
// Whole messages only: false when the other side has gone, also when it
// goes half-way through. The program's side also gives up (false) on a
// child that sends or takes nothing for 10 s, and at once on a termination
// signal (PlatformSystem.h); the child waits for the program as long as it
// takes.
bool SendToLink(ChildLink* link, const void* bytes, size_t count);
bool ReceiveFromLink(ChildLink* link, void* bytes, size_t count);
// The program's end: the channel is closed, which ends the serving, and the
// child is waited for (killed if it does not end within a second, or at
// once after a termination signal).
void EndChild(ChildLink* link);

// Runs work(data) in a child process that leads a process group of its own,
// for work that blocks where no signal reaches it (a message box in a
// toolkit's own loop), while the program waits and looks at the quit flag.
// True with the work's answer; false when the child ended without one, or
// when a termination signal came first: the child's group is then killed at
// once. The group also goes when the program goes, however it ends.
//
// `watch`, when given, is asked as the program waits whether the work has
// ended in a way the child cannot tell (a message box's window destroyed by
// another program leaves the toolkit's loop waiting for ever), and told the
// child's process id (its group's): as often as the quit flag is looked at,
// and whenever its socket (when not -1) has data. Once it says so the child
// is given kWatchGraceMs more to answer, as it does when its work ended by
// itself at that moment (a box clicked shuts its window just before its
// answer comes); then its group is killed and the call is true with the
// watch's answer.
struct ChildWatch {
  bool (*ended)(void* state, int child);
  void* state;
  int socket;
  int answer;
};
// Long enough for a clicked box's answer on a busy machine, short enough
// that a box destroyed from outside ends within a second.
constexpr int kWatchGraceMs = 700;
bool RunInChildGroup(int (*work)(void* data), void* data, int* answer, const ChildWatch* watch = nullptr);
