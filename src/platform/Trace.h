// An opt-in record on standard error of what the program did with its input
// and its windows, so that a key that went missing, a window that ended in
// the wrong place or a focus that did not come back can be followed. One
// switch, read once, off by default, names the kinds of lines wanted:
//
//   HALVANE_TRACE=input,placement,focus   (or "all"; words split by commas
//                                          or blanks)
//
//   input      each input event the platform receives and what became of
//              it (queued, taken by the program, flushed, ignored), and
//              which screen takes input
//   placement  a window the window manager did not show, frame or move in
//              its time
//   focus      where the focus went when a dialog handed it back
//
// Each line starts with its kind, then milliseconds since the first line:
//
//   input 1234.567 sdl KEYDOWN scancode 20 (Q) -> KeyDown key 12 char 'q' mods 0x0100
#pragma once

#include "platform/EventPlatform.h"

enum class TraceKind : unsigned { Input = 1, Placement = 2, Focus = 4 };

// The kinds (a set of TraceKind bits) that the switch's value asks for (null
// when it is not set). A word that names no kind is told on standard error;
// the others still count.
unsigned TraceKindsAskedFor(const char* trace);

// Whether lines of the kind are written (the environment is read once).
bool TraceOn(TraceKind kind);
// Writes one "<kind> <ms> " line; nothing when the kind is off.
void Trace(TraceKind kind, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A platform event in a few words: kind, key code, character, modifiers.
const char* DescribePlatformEvent(const PlatformEvent& e, char* buffer, int size);
