#include "platform/EventPlatform.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "platform/MenuModel.h"
#include "platform/SDLEventPlatform.h"
#include "platform/StateRecord.h"
#include "platform/Trace.h"

EventPlatformState gEventPlatformState;
STATE_RECORD(gEventPlatformState);
void ResetEventPlatformState() { gEventPlatformState = {}; }

namespace {

std::deque<PlatformEvent> queue;
EventPlatform* installed = nullptr;
ProgramCommandProc& programCommandProc = gEventPlatformState.programCommandProc;

void TraceEvent(const char* what, const PlatformEvent& e) {
  if (!TraceOn(TraceKind::Input)) return;
  char text[96];
  Trace(TraceKind::Input, "%s %s", what, DescribePlatformEvent(e, text, sizeof text));
}

}  // namespace

UInt16 EventClassOf(const PlatformEvent& e) {
  switch (e.kind) {
    case PlatformEvent::KeyDown: return keyDown;
    case PlatformEvent::KeyRepeat: return autoKey;
    case PlatformEvent::KeyUp: return keyUp;
    case PlatformEvent::MouseDown:
    case PlatformEvent::CloseBox:
    case PlatformEvent::ZoomBox: return mouseDown;
    case PlatformEvent::MouseUp: return mouseUp;
    case PlatformEvent::Update: return updateEvt;
    case PlatformEvent::Quit: return kHighLevelEvent;
    case PlatformEvent::Modifiers: return nullEvent;
    case PlatformEvent::MouseMoved:
    case PlatformEvent::Suspend:
    case PlatformEvent::Resume: break;
  }
  return osEvt;
}

static UInt16 ClassBit(const PlatformEvent& e) {
  UInt16 what = EventClassOf(e);
  return what == kHighLevelEvent ? UInt16(highLevelEventMask) : UInt16(1u << what);
}

void PostPlatformEvent(const PlatformEvent& e) { queue.push_back(e); }

bool NextPlatformEvent(PlatformEvent* e) {
  Platform().Pump();
  if (queue.empty()) return false;
  *e = queue.front();
  queue.pop_front();
  TraceEvent("taken", *e);
  return true;
}

bool NextPlatformEventOf(UInt16 mask, PlatformEvent* e) {
  Platform().Pump();
  auto found =
      std::find_if(queue.begin(), queue.end(), [=](const PlatformEvent& p) { return (ClassBit(p) & mask) != 0; });
  if (found == queue.end()) return false;
  *e = *found;
  queue.erase(found);
  TraceEvent("taken", *e);
  return true;
}

void RemovePlatformEvents(UInt16 mask) { FlushEvents(mask, 0); }

void RemoveMotionEvents() {
  Platform().Pump();
  std::erase_if(queue, [](const PlatformEvent& e) { return e.kind == PlatformEvent::MouseMoved; });
}

bool NextWaitingPlatformEvent(PlatformEvent* e) {
  if (queue.empty()) return false;
  *e = queue.front();
  queue.pop_front();
  TraceEvent("taken", *e);
  return true;
}

int PendingPlatformEvents() {
  Platform().Pump();
  return int(queue.size());
}

bool PlatformEventWaiting(UInt16 mask) {
  Platform().Pump();
  return std::any_of(queue.begin(), queue.end(), [=](const PlatformEvent& e) { return (ClassBit(e) & mask) != 0; });
}

ProgramCommandProc SetProgramCommandProc(ProgramCommandProc proc) {
  ProgramCommandProc previous = programCommandProc;
  programCommandProc = proc;
  return previous;
}

// A command key of the program: a key pressed with Ctrl whose menu item acts
// on the program or its window (quit, the window's sizes, full screen).
static bool IsProgramCommandKey(const PlatformEvent& e) {
  if (e.kind != PlatformEvent::KeyDown || !e.hasModifiers || !programCommandProc) return false;
  const SInt32 choice = MenuKey(char(e.charCode), e.modifiers);
  return choice != 0 && programCommandProc(choice);
}

void FlushEvents(UInt16 whichMask, UInt16 stopMask) {
  Platform().Pump();
  auto stop =
      std::find_if(queue.begin(), queue.end(), [=](const PlatformEvent& e) { return (ClassBit(e) & stopMask) != 0; });
  // A flush drops what was typed or clicked ahead for the screen before.
  // The program's own commands are no such input, whatever screen comes:
  // the window system's close request (a screen opening, as the pause of a
  // suspend, does not drop it), and a command key of the program pressed as
  // a screen opens (Ctrl+Q in the fade before the menu), with its release,
  // which reach the menus from the queue as ever. An edit command (Ctrl+V)
  // is input for the screen before: it goes.
  std::vector<PlatformEvent> kept;
  std::vector<UInt8> commandKeysDown;
  int removed = 0;
  for (auto e = queue.begin(); e != stop; ++e) {
    bool keep = !(ClassBit(*e) & whichMask) || e->kind == PlatformEvent::CloseBox;
    if (!keep && IsProgramCommandKey(*e)) {
      commandKeysDown.push_back(e->keyCode);
      keep = true;
    } else if (!keep && e->kind == PlatformEvent::KeyUp) {
      keep = std::erase(commandKeysDown, e->keyCode) != 0;
    }
    if (keep) {
      if (ClassBit(*e) & whichMask) TraceEvent("kept", *e);
      kept.push_back(*e);
    } else {
      TraceEvent("flushed", *e);
      ++removed;
    }
  }
  Trace(TraceKind::Input, "flush of mask 0x%04x removed %d", whichMask, removed);
  queue.erase(queue.begin(), stop);
  queue.insert(queue.begin(), kept.begin(), kept.end());
}

EventPlatform& Platform() {
  if (!installed) installed = &SDLPlatform();
  return *installed;
}

EventPlatform* SetEventPlatform(EventPlatform* platform) {
  EventPlatform* previous = installed;
  installed = platform;
  return previous;
}
