// One running copy of the program per preferences folder, as a desktop
// treats an application: the first copy holds a lock file in the folder for
// its life and listens on a named pipe beside it; a later start that finds
// the lock taken asks that copy, through the pipe, to come to the front.
#pragma once

#include <string>

enum class InstanceClaim {
  kFirst,        // this process now holds the folder's lock
  kAnotherRuns,  // another process holds it
  kUnavailable,  // no lock can be had here (a read-only or missing folder)
};

// Takes the folder's lock for the rest of the process's life (no child
// process inherits it). A claim held from before is let go first.
InstanceClaim ClaimInstanceFolder(const std::string& folder);
// Asks the copy holding the folder's lock to bring its window to the front.
// Writes to nothing but the holder's pipe; false when no copy listens.
bool AskRunningInstanceToFront(const std::string& folder);
// For the holder, without waiting: whether a later start asked for the front
// since the last call.
bool InstanceFrontRequested();
// Lets go of the lock and the pipe; the files stay.
void ReleaseInstanceClaim();
