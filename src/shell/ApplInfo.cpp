/*
 * Holds the application record and the sixteen hook slots in one state record, with references
 * that alias it. Names are stored as length-prefixed byte strings, filled by CopyText and
 * AppendText. Each ApplInfo method calls its function-pointer field when one is set; an empty
 * field does nothing, and methods that return a value give 0. The free dispatchers read their QKEL
 * slot, convert it back to the slot's own signature and call it. When a slot is empty they do
 * nothing or return false.
 */
#include "shell/ApplInfo.h"

#include <cstring>

#include "foundation/MainTimer.h"
#include "platform/StateRecord.h"

ApplInfoState gApplInfoState;
STATE_RECORD(gApplInfoState);
ApplInfo& APPL = gApplInfoState.APPL;
QKELProc (&QKEL)[16] = gApplInfoState.QKEL;
void ResetApplInfoState() { gApplInfoState = {}; }

// These are plain globals outside ApplInfoState, so ResetApplInfoState leaves them as they were.
WindowRef (*mainWindowProc)();
void (*flushWindowProc)(WindowRef window);

namespace {

// Writes the length byte and then the characters, with no terminator. A null text gives length 0,
// and longer text is cut to capacity; "8.6" becomes 3, '8', '.', '6'.
void CopyText(unsigned char* to, const char* text, size_t capacity) {
  size_t n = text ? strlen(text) : 0;
  if (n > capacity) n = capacity;
  to[0] = UInt8(n);
  memcpy(to + 1, text, n);
}

// Appends and cuts at capacity. With a 28-character short name, " Scores" (7 characters) would
// reach 35, so only 3 characters go in and the length byte becomes 31.
void AppendText(unsigned char* to, const char* text, size_t capacity) {
  size_t n = strlen(text);
  if (to[0] + n > capacity) n = capacity - to[0];
  memcpy(to + 1 + to[0], text, n);
  to[0] = UInt8(to[0] + n);
}

}  // namespace

// Every field the defaults leave alone is zero, wherever the record lives.
ApplInfo::ApplInfo() {
  memset(static_cast<void*>(this), 0, sizeof *this);
  Init();
}

// Sets only these fields and leaves the rest as they are; from the constructor the rest are zero.
void ApplInfo::Init() {
  gameWidth = gameWidth2 = 640;
  gameHeight = gameHeight2 = 480;
  bundle = 1;
  CopyText(engineVersion, "8.6", 31);
}

void ApplInfo::SetName(const char* newName, const char* newShortName) {
  CopyText(name, newName, 31);
  // A null or empty short name is replaced by the full name.
  CopyText(shortName, newShortName && *newShortName ? newShortName : newName, 31);
  // Copies the length byte together with the characters it counts.
  memcpy(scoresName, shortName, size_t(shortName[0]) + 1);
  AppendText(scoresName, " Scores", 31);
}

void ApplInfo::SetCreatorCode(UInt32 code) {
  creator = code;
  creatorText[0] = 4;
  // The most significant byte comes first: code 0x01020304 gives bytes 1, 2, 3, 4, after the
  // length 4.
  for (int i = 0; i < 4; ++i) creatorText[1 + i] = UInt8(code >> (24 - 8 * i));
}

// Each wrapper from here to ErrorTrap works this way: it calls the field of the same name only
// when it is set.
void ApplInfo::InitLocalMenus() {
  if (initLocalMenus) initLocalMenus();
}
void ApplInfo::UpdateLocalMenus() {
  if (updateLocalMenus) updateLocalMenus();
}
void ApplInfo::InitLocalAppleEvents() {
  if (initLocalAppleEvents) initLocalAppleEvents();
}
void ApplInfo::CustomEvents() {
  if (customEvents) customEvents();
}
void ApplInfo::AboutDialog() {
  if (aboutDialog) aboutDialog();
}
void ApplInfo::VideoFadeIn() {
  if (videoFadeIn) videoFadeIn();
}
void ApplInfo::VideoFadeOut() {
  if (videoFadeOut) videoFadeOut();
}
// An empty hook gives 0, the same value as a hook that reports nothing.
SInt32 ApplInfo::GWorldFX() { return gWorldFX ? gWorldFX() : 0; }
void ApplInfo::OpenGLFX() {
  if (openGLFX) openGLFX();
}
void ApplInfo::CustomGLDraw() {
  if (customGLDraw) customGLDraw();
}
void ApplInfo::Shutdown() {
  if (shutdown) shutdown();
}
SInt32 ApplInfo::LockLocalPixMaps() { return lockLocalPixMaps ? lockLocalPixMaps() : 0; }
SInt32 ApplInfo::UnlockLocalPixMaps() { return unlockLocalPixMaps ? unlockLocalPixMaps() : 0; }
SInt32 ApplInfo::RealignBuildPixMap() { return realignBuildPixMap ? realignBuildPixMap() : 0; }
void ApplInfo::SaveReplayPrefs() {
  if (saveReplayPrefs) saveReplayPrefs();
}
SInt32 ApplInfo::RestoreReplayPrefs() { return restoreReplayPrefs ? restoreReplayPrefs() : 0; }
void ApplInfo::KeyboardDialog() {
  if (keyboardDialog) keyboardDialog();
}
SInt8 ApplInfo::PrefsDialog(WindowRef parent) { return prefsDialog ? prefsDialog(parent) : 0; }
void ApplInfo::AE_OpenFilesDone() {
  if (aeOpenFilesDone) aeOpenFilesDone();
}
void ApplInfo::AE_GetURL(const char* url) {
  if (aeGetURL) aeGetURL(url);
}
void ApplInfo::InitInputNeeds() {
  if (initInputNeeds) initInputNeeds();
}
void ApplInfo::ResetInputs() {
  if (resetInputs) resetInputs();
}
UInt8 ApplInfo::AnyISInput() { return anyISInput ? anyISInput() : 0; }
void ApplInfo::ProcessInputs() {
  if (processInputs) processInputs();
}
void ApplInfo::DoInterruptInput(SInt16* dh, SInt16* dv, UInt8* button, UInt8* second, UInt8* third) {
  if (doInterruptInput) doInterruptInput(dh, dv, button, second, third);
}
SInt32 ApplInfo::ErrorTrap() { return errorTrap ? errorTrap() : 0; }

// Null until the graphics layer fills mainWindowProc.
WindowRef MainWindow() { return mainWindowProc ? mainWindowProc() : nullptr; }

void NormBright() {
  // Slot 0 holds a plain QKELProc, so it is called with no conversion.
  if (QKEL[kQKELNormBright]) QKEL[kQKELNormBright]();
}

void FlushToScreen(WindowRef window) {
  // Sound is serviced on every call, even when neither flush is set.
  IdleAudio();
  if (!window) window = MainWindow();
  // Slot 7 takes precedence over flushWindowProc. The window passed can still be null when
  // MainWindow has none.
  if (QKEL[kQKELFlushToScreen])
    reinterpret_cast<FlushToScreenProc>(QKEL[kQKELFlushToScreen])(window);
  else if (flushWindowProc)
    flushWindowProc(window);
}

// An empty slot reads as not full screen.
bool IsFullScreen() { return QKEL[kQKELIsFullScreen] && reinterpret_cast<IsFullScreenProc>(QKEL[kQKELIsFullScreen])(); }

void FullScreenMode(unsigned char mode) {
  if (QKEL[kQKELFullScreenMode]) reinterpret_cast<FullScreenModeProc>(QKEL[kQKELFullScreenMode])(mode);
}

// InitAllEvents fills slots 10 to 12 with AllEvents.cpp's functions; before that these calls do
// nothing, and AllEventsEnabled returns false.
void EnableAllEvents() {
  if (QKEL[kQKELEnableAllEvents]) QKEL[kQKELEnableAllEvents]();
}

void DisableAllEvents() {
  if (QKEL[kQKELDisableAllEvents]) QKEL[kQKELDisableAllEvents]();
}

bool AllEventsEnabled() {
  return QKEL[kQKELAllEventsEnabled] && reinterpret_cast<AllEventsEnabledProc>(QKEL[kQKELAllEventsEnabled])();
}

bool AudioPrefsDialog(WindowRef parent) {
  // An empty slot gives false, the same as a dialog that reports false.
  return QKEL[kQKELAudioPrefsDialog] && reinterpret_cast<AudioPrefsDialogProc>(QKEL[kQKELAudioPrefsDialog])(parent);
}

void DisposeSoundMixer() {
  if (QKEL[kQKELDisposeSoundMixer]) QKEL[kQKELDisposeSoundMixer]();
}
