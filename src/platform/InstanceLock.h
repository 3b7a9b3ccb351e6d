// One running copy of the program per preferences folder, as a desktop
// treats an application: the first copy holds a lock file in the folder for
// its life and listens on a named pipe beside it; a later start that finds
// the lock taken asks that copy, through the pipe, to come to the front.
// Nothing here waits: every open is non-blocking and follows no symbolic
// link.
#pragma once

#include <string>

enum class InstanceClaim {
  kFirst,        // this process now holds the folder's lock
  kAnotherRuns,  // another process holds it
  kUnavailable,  // no lock can be had here (a read-only or missing folder,
                 // or anything but a regular file at the lock's place)
};

// Takes the folder's lock for the rest of the process's life. No program it
// starts inherits it, and the children the platform forks close their copy
// at once, so none keeps the folder taken after the program's end. A claim
// held from before is let go first. The request pipe is a named pipe of the
// folder's own: a link there is not followed, and the holder then hears no
// requests.
InstanceClaim ClaimInstanceFolder(const std::string& folder);
// Asks the copy holding the folder's lock to bring its window to the front.
// Writes to nothing but the holder's pipe; false when no copy listens.
bool AskRunningInstanceToFront(const std::string& folder);
// For the holder, without waiting: whether a later start asked for the front
// since the last call. Each call reads at most kFrontRequestBytesPerCall
// requests (one byte each), so a writer that never pauses cannot hold the
// caller; requests left in the pipe answer the next call.
bool InstanceFrontRequested();
constexpr int kFrontRequestBytesPerCall = 64;
// Lets go of the lock and the pipe; the files stay.
void ReleaseInstanceClaim();
