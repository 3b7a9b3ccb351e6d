// The flock(2) through which the save lock and the preferences folder's lock
// take their holds: the system's own, or the one a test put in its place
// (SetFileLockCall in PlatformFiles.h).
#pragma once

int LockFile(int fd, int operation);
