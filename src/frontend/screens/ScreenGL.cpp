/*
 * Keeps the open screens in one list in drawing order, and the last one listed is the front
 * screen. Open appends a screen or moves it to the end, then flushes queued mouse and key events.
 * Close removes the screen and makes the new last one the front. ProcessScreens and DrawScreens
 * walk the list from first to last and only touch open screens.
 */
#include "frontend/screens/ScreenGL.h"

#include "foundation/Colors.h"
#include "game/GameObjects.h"
#include "graphics/OpenGLFrame.h"
#include "platform/EventPlatform.h"

LinkedItemListTemplate<ScreenGL>* screenList = nullptr;
ScreenGL* frontScreen = nullptr;

namespace {
// Mouse-down, mouse-up, key-down, key-up and auto-key.
const UInt16 kInputEventsMask = 62;
}  // namespace

// The default bounds are 320 by 240 at (32, 32).
ScreenGL::ScreenGL() : open(0), suspended(0) { SetRect2(&bounds, 32, 32, 320, 240); }

void ScreenGL::Open(UInt8 toFront) {
  WithdrawKeptPicture();
  if (open) {
    // Listing it twice would leave a stale entry behind after one Close.
    MoveToFront();
  } else {
    AddToScreensList(this);
    if (toFront) MoveToFront();
    open = 1;
  }
  // The new screen sees no click or key that was queued before it opened.
  FlushEvents(kInputEventsMask, 0);
}

void ScreenGL::Close() {
  WithdrawKeptPicture();
  RemoveFromScreensList(this);
  open = 0;
  SetFrontScreen();
}

// Removing and re-adding the screen puts it at the end of the list, so it is drawn last.
void ScreenGL::MoveToFront() {
  RemoveFromScreensList(this);
  AddToScreensList(this);
  frontScreen = this;
}

bool ScreenGL::IsFront() const { return open && frontScreen == this; }

void AddToScreensList(ScreenGL* screen) {
  if (!screenList) screenList = new LinkedItemListTemplate<ScreenGL>();
  screenList->AddLastItem(screen);
}

void RemoveFromScreensList(ScreenGL* screen) {
  if (screenList) screenList->RemoveItem(screen);
}

// With an empty or missing list, there is no front screen.
void SetFrontScreen() { frontScreen = screenList ? screenList->LastItem() : nullptr; }

void ProcessScreens() {
  if (!screenList) return;
  // The next link is taken first because Process may close its screen and unlink it.
  for (auto* link = screenList->First(); link;) {
    auto* next = screenList->Next(link);
    if (link->item->open) link->item->Process();
    link = next;
  }
}

void DrawScreens() {
  if (!screenList) return;
  for (auto* link = screenList->First(); link; link = screenList->Next(link)) {
    if (link->item->open) link->item->Draw();
  }
}

Boolean AnyScreenOpen() {
  if (!screenList) return false;
  for (auto* link = screenList->First(); link; link = screenList->Next(link)) {
    if (link->item->open) return true;
  }
  return false;
}

// This is only true outside play, and only for the first open screen in the list.
bool FirstInTheFrame(const ScreenGL* screen) {
  if (gamePLAY || !screenList) return false;
  for (auto* link = screenList->First(); link; link = screenList->Next(link))
    if (link->item->open) return link->item == screen;
  return false;
}
