// One copy of the game per preferences folder: a second start hands over to
// the copy already running instead of reading and writing the same files.
#pragma once

// Takes the preferences folder for this copy, before any file in it is read
// or written. True when another copy holds it: that copy has been asked to
// bring its window to the front, and this one should end (status 0) without
// touching a file. False when this copy holds the folder now, and also where
// no lock can be had (a read-only folder): the game then runs unguarded.
bool HandedOverToRunningCopy();
// Brings the game window to the front when a later start asked for it.
void AnswerFrontRequests();
