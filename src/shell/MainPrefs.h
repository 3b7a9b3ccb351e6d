// The engine's own preferences (full screen, graphics mode, monitor mode),
// kept in one property-list file in the user's Preferences folder together
// with the sound settings and the game's own keys. The game names the file,
// loads it before its window opens and saves it at quit; it hands both calls
// the dictionary that holds its keys.
//
// Engine API the game does not call, kept so that the interface stays whole:
// CheckPrefsLockedVolume, DefaultPrefs, NewOnlinePrefs.
#pragma once

#include <string>

#include "platform/PlatformTypes.h"

class PlistTag;

// The monitor modes the display manager knows: switch without asking, ask,
// never switch.
enum : char { kMonitorModeSwitch = 0, kMonitorModeAsk = 1, kMonitorModeNever = 2 };

class MainPrefs {
 public:
  bool fullScreen = false;
  bool graphicsMode = false;
  std::string fileName;
  // As the program starts, before its file is read: a file that reads whole
  // without a monitor mode (or with a damaged one) leaves the default.
  char monitorMode = kMonitorModeAsk;
  // The file the last load found was too big to read: saving over it is
  // refused, so that it stays as it was.
  bool keepFile = false;

  // The defaults; full screen is set only when `full` is true.
  void Defaults(bool full);
  void SetFileName(const char* name);
  unsigned char FullScreen() const { return fullScreen; }
  // 0 loaded: each setting whose key the file holds, of its type, is taken
  // (a monitor mode outside the three as kMonitorModeAsk; one with no digit
  // in it counts as of another type), the others stay as they were. -1 no
  // file name, -2 no dictionary (both fatal reports first); -3 no file, -4 a
  // file that holds no whole property list (empty, truncated, garbled), -5 a
  // file too big to read (kMostTextBytes): in these the defaults apply, full
  // screen included.
  int Load(PlistTag* dict);
  // 0 saved; -1 and -2 as for Load; -3 the file could not be written, or is
  // one too big to read (the old file then stays as it was).
  int Save(PlistTag* dict);
  // The file's path: the Preferences folder, the name and ".plist".
  std::string Path() const;
  bool operator==(const MainPrefs&) const = default;
};

// The preferences as loaded; ResetMainPrefsState puts a fresh record back.
struct MainPrefsState {
  MainPrefs mainPREFS;
  bool operator==(const MainPrefsState&) const = default;
};
extern MainPrefsState gMainPrefsState;
extern MainPrefs& mainPREFS;
void ResetMainPrefsState();

void DefaultPrefs(bool full);
void LoadOnlinePrefs(PlistTag* dict);
void SaveOnlinePrefs(PlistTag* dict);
void NewOnlinePrefs();
void CheckPrefsLockedVolume();

// Seams to the sound subsystem, empty until it starts: its settings in the
// "Audio Prefs" dictionary of the preferences.
extern void (*loadAudioPrefsProc)(PlistTag* dict);
extern void (*saveAudioPrefsProc)(PlistTag* dict);
