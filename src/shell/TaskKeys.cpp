/*
 * Counts each key's presses and releases from a sampled keyboard map on a 16 ms event-loop timer,
 * so a slower poll still sees every tap. KeyTasks fills the counters and TaskKey_Displays consumes
 * them. MouseTasks clears the device pointer's states. All state lives in gTaskKeysState.
 */
#include "shell/TaskKeys.h"

#include "foundation/Atomic.h"
#include "foundation/DataUtils.h"
#include "foundation/ErrorDialog.h"
#include "foundation/Timer.h"
#include "platform/EventPlatform.h"
#include "platform/QuickDraw.h"
#include "platform/StateRecord.h"
#include "shell/Startup.h"

// The names below are references into this one record, so assigning a fresh record in
// ResetTaskKeysState also clears what they show.
TaskKeysState gTaskKeysState;
STATE_RECORD(gTaskKeysState);
UInt8 (&keydownsPTR)[128] = gTaskKeysState.keydownsPTR;
UInt8 (&keyupsPTR)[128] = gTaskKeysState.keyupsPTR;
UInt8 (&keytrigsPTR)[128] = gTaskKeysState.keytrigsPTR;
UInt8 (&keysVal)[16] = gTaskKeysState.keysVal;
bool& inputMouseMODE = gTaskKeysState.inputMouseMODE;
bool& inputMouseButton = gTaskKeysState.inputMouseButton;
bool& inputMouseReturn = gTaskKeysState.inputMouseReturn;
bool& inputMouseEscape = gTaskKeysState.inputMouseEscape;
bool taskInstalled;

namespace {

const UInt32 kFrameMS = 16;
const UInt8 kMaxCount = 100;

Timer keyTask;

void Add(UInt8* counter, SInt8 amount) { AtomicAdd8(amount, reinterpret_cast<SInt8*>(counter)); }

void TaskFunc(Timer*) { VBLRoutines(); }

}  // namespace

void InstallTaskKeys() {
  if (!GetMainDevice()) {
    ErrorDialog("There is no display to run the key task on.", "InstallTaskKeys()", 0, 1);
    return;
  }
  if (taskInstalled) return;
  // Calls VBLRoutines every kFrameMS; the flag check above makes a second install do nothing.
  keyTask.Init(TaskFunc, kFrameMS, nullptr);
  taskInstalled = true;
}

void RemoveTaskKeys() {
  if (!taskInstalled) return;
  keyTask.Init(nullptr, 0, nullptr);
  taskInstalled = false;
}

void ResetTaskKeysState() {
  RemoveTaskKeys();
  gTaskKeysState = {};
}

void VBLRoutines() {
  KeyTasks();
  MouseTasks();
}

void KeyTasks() {
  UInt8 live[16];
  const UInt8* map = keysVal;
  if (OSXMode()) {
    Platform().GetKeys(live);
    map = live;
  }
  for (SInt32 i = 0; i < 128; i++) {
    bool down = TestBit(const_cast<UInt8*>(map), i);
    // A release counts only while a press is pending (ups below downs), and a press only once ups
    // equal downs. So downs minus ups stays 0 or 1, a tap between polls leaves one of each, and
    // both stop at kMaxCount.
    if (!down && keyupsPTR[i] < keydownsPTR[i] && keyupsPTR[i] < kMaxCount)
      Add(&keyupsPTR[i], 1);
    else if (down && keydownsPTR[i] == keyupsPTR[i] && keydownsPTR[i] < kMaxCount)
      Add(&keydownsPTR[i], 1);
  }
}

bool TaskKey_Displays(char index) {
  if (index < 0) return false;
  SInt32 i = index;
  bool answer;
  // A tap (downs 1, ups 1, trig 0) answers true and sets trig. The next poll takes the pair off
  // and answers false. A held key (downs 1, ups 0) answers true each poll.
  if (keydownsPTR[i] == 0) {
    keytrigsPTR[i] = 0;
    answer = false;
  } else if (keyupsPTR[i] && keytrigsPTR[i]) {
    keytrigsPTR[i] = 0;
    Add(&keydownsPTR[i], -1);
    Add(&keyupsPTR[i], -1);
    answer = false;
  } else {
    keytrigsPTR[i] = 1;
    answer = true;
  }
  return taskInstalled && answer;
}

void MouseTasks() {
  if (inputMouseON) {
    inputMouseButton = inputMouseReturn = inputMouseEscape = false;
  } else {
    inputMouseMODE = false;
  }
}
