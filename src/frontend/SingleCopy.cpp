#include "frontend/SingleCopy.h"

#include "graphics/GameWindow.h"
#include "platform/GameWindowPlatform.h"
#include "platform/InstanceLock.h"
#include "platform/PlatformFiles.h"

bool ClaimPreferencesFolder() {
  // Found without the engine's folder calls, which report a missing folder
  // as fatal: start-up reports that itself, later.
  FSRef folder;
  if (PlatformFindFolder(kPreferencesFolderType, false, true, &folder) != noErr) return true;
  if (ClaimInstanceFolder(folder.path) != InstanceClaim::kAnotherRuns) return true;
  AskRunningInstanceToFront(folder.path);
  return false;
}

void AnswerFrontRequests() {
  if (InstanceFrontRequested()) BringWindowToFront(mainWIND);
}
