// Task keys: key presses and releases sampled from the keyboard map by a
// periodic task, so that a game polling at a lower rate still sees every
// tap. The counters are indexed by bit index of the 128-bit keyboard map
// (a key's keyToCode entry), never pass 100, and change by atomic byte
// additions. Here the task is an event-loop timer of one frame (16 ms)
// that samples the keys and the device pointer.
#pragma once

#include "platform/PlatformTypes.h"

// The task's counts and samples; ResetTaskKeysState removes the task and
// puts a fresh record back.
struct TaskKeysState {
  UInt8 keydownsPTR[128]{}, keyupsPTR[128]{}, keytrigsPTR[128]{};
  // The keyboard map sampled outside OS X mode.
  UInt8 keysVal[16]{};
  // Pointer emulation by an input device active now (inputMouseON, kept with
  // the start-up state, allows it).
  bool inputMouseMODE = false;
  // The device pointer's remembered button, Return and Escape states.
  bool inputMouseButton = false, inputMouseReturn = false, inputMouseEscape = false;
  bool operator==(const TaskKeysState&) const = default;
};
extern TaskKeysState gTaskKeysState;
extern UInt8 (&keydownsPTR)[128];
extern UInt8 (&keyupsPTR)[128];
extern UInt8 (&keytrigsPTR)[128];
extern UInt8 (&keysVal)[16];
extern bool& inputMouseMODE;
extern bool &inputMouseButton, &inputMouseReturn, &inputMouseEscape;
void ResetTaskKeysState();
// Whether the task runs.
extern bool taskInstalled;

// Fatal when no display exists.
void InstallTaskKeys();
void RemoveTaskKeys();
void VBLRoutines();
void KeyTasks();
bool TaskKey_Displays(char index);
void MouseTasks();
