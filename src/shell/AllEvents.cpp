/*
 * Keeps the all-events capture state in one record, with references that alias its fields, and
 * fills hook slots 10 to 12 with this file's functions. DisableAllEvents_Displays starts the
 * capture and EnableAllEvents_Displays ends it. Starting the capture saves the pointer's global
 * position, hides the cursor, switches to relative mouse motion and parks the pointer. Ending it
 * puts the saved position back. Both check allEvents first, so only the first of two calls in a
 * row acts.
 */
#include "shell/AllEvents.h"

#include <algorithm>

#include "platform/EventPlatform.h"
#include "platform/PlatformTime.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/GameMouse.h"
#include "shell/Menus.h"
#include "shell/Startup.h"

AllEventsState gAllEventsState;
STATE_RECORD(gAllEventsState);
// These bind to the fields of gAllEventsState, so they also see the values that
// ResetAllEventsState assigns to the whole record.
bool& allEvents = gAllEventsState.allEvents;
bool& allEventsInited = gAllEventsState.allEventsInited;
Point& globalMouse = gAllEventsState.globalMouse;
void (*&captureMenusProc)(bool capture) = gAllEventsState.captureMenusProc;
void ResetAllEventsState() { gAllEventsState = {}; }

namespace {

void HideCursorIfShown() {
  if (!cursorVIS) return;
  Platform().ShowCursor(false);
  cursorVIS = false;
}

}  // namespace

// Our pointer functions always exist, so the capture is always available.
void InitAllEvents() {
  if (allEventsInited) return;
  QKEL[kQKELEnableAllEvents] = EnableAllEvents_Displays;
  QKEL[kQKELDisableAllEvents] = DisableAllEvents_Displays;
  // The slot holds the function converted to QKELProc; AllEventsEnabled converts it back to
  // AllEventsEnabledProc before calling it.
  QKEL[kQKELAllEventsEnabled] =
      reinterpret_cast<QKELProc>(static_cast<AllEventsEnabledProc>(AllEventsEnabled_Displays));
  allEventsInited = true;
}

Point AllEventsParkingPoint() {
  Rect screen = Platform().MainScreen();
  Rect area = screen;
  Platform().WindowContent(&area);
  SInt16 width = SInt16(screen.right - screen.left), height = SInt16(screen.bottom - screen.top);
  SInt16 h = SInt16((area.left + area.right) / 2), v = SInt16((area.top + area.bottom) / 2);
  // Point takes v before h. For a 1024 by 768 screen whose area centre is (h 1020, v 400), v stays
  // 400 and h is clamped to 1018.
  return Point{std::clamp<SInt16>(v, 6, SInt16(height - 6)), std::clamp<SInt16>(h, 6, SInt16(width - 6))};
}

void DisableAllEvents_Displays() {
  // Without this guard a second call would overwrite the saved position with the parked point.
  if (!allEvents) return;
  if (captureMenusProc) captureMenusProc(true);
  HideCursorIfShown();
  Delay(2);
  // This is read before parking, so EnableAllEvents_Displays can bring the pointer back where the
  // player left it.
  globalMouse = GetGlobalMouse();
  Point park = AllEventsParkingPoint();
  Platform().SetRelativeMouse(true);
  SetGlobalMouse(park);
  // Clears the motion counted so far once the pointer has been moved to the park point.
  ClearMouseDelta();
  allEvents = false;
}

// The cursor stays hidden: ShowInterface brings it back.
void EnableAllEvents_Displays() {
  // Returns when there is no capture to end, so the saved position is restored only once after
  // each capture.
  if (allEvents) return;
  if (captureMenusProc) captureMenusProc(false);
  Platform().SetRelativeMouse(false);
  SetGlobalMouse(globalMouse);
  ClearMouseDelta();
  allEvents = true;
}

bool AllEventsEnabled_Displays() { return allEvents; }

// The engine's bar is drawn over the window's top: it goes wherever it lies
// over the game picture, and always in full screen.
void HideInterface() {
  HideCursorIfShown();
  if (MenuBarOverGame(GameRect()) || IsFullScreen()) QK_HideMenuBar();
}

void ShowInterface() {
  // cursorVIS mirrors the platform cursor, so ShowCursor is called only when the state changes.
  if (cursorVIS) return;
  Platform().ShowCursor(true);
  cursorVIS = true;
}
