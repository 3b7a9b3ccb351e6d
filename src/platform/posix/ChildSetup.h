// What every child process the program forks does first, and how the
// program waits on them.
#pragma once

#include <sys/types.h>

// How often the program's waits on a child look at the quit flag: a quit
// signal handled on another thread wakes no wait of the main thread.
constexpr int kQuitCheckMs = 50;

// In a child just forked from `parent`: the default actions for faults, quit
// signals and a broken pipe (a fault ends the child at once), no signal
// blocked, and the child killed when the program goes, however it ends. A
// parent that went before the child could ask for that ends the child here.
void PrepareChild(pid_t parent);
// fork() for a child that talks over the two descriptors `ends`: where the
// fork fails, both are closed and -1 is answered. The child leaves the
// preferences folder's lock to the program (CloseInstanceClaimInChild), so
// that a child still running after the program's end keeps no one out.
pid_t ForkWithChannel(const int ends[2]);
// In a child: closes its copies of the instance lock's descriptors
// (InstanceLock.cpp); the program's lock stays held.
void CloseInstanceClaimInChild();
// In a child: it is killed once `seconds` have passed, whatever it is doing
// and whether or not anyone still waits for it.
void LimitChild(double seconds);
