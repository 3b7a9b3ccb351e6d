#include "frontend/SingleCopy.h"

#include "graphics/GameWindow.h"
#include "platform/GameWindowPlatform.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformFiles.h"

bool HandedOverToRunningCopy() {
  // Found without the engine's folder calls, which report a missing folder
  // as fatal: start-up reports that itself, later.
  FSRef folder;
  if (PlatformFindFolder(kPreferencesFolderType, false, true, &folder) != noErr) return false;
  if (ClaimInstanceFolder(folder.path) != InstanceClaim::kAnotherRuns) return false;
  AskRunningInstanceToFront(folder.path);
  return true;
}

void AnswerFrontRequests() {
  if (InstanceFrontRequested()) BringWindowToFront(mainWIND);
}
