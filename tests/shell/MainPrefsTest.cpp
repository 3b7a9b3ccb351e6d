/*
 * Tests how MainPrefs loads and saves the preferences file under the home's .config/Halvane
 * folder, with the audio hooks replaced by counters and save failures injected through SafeSave.
 * Load fills the caller's dictionary with the file's keys and sets fullScreen, graphicsMode and
 * monitorMode. Save writes the caller's keys, then those settings and the audio prefs the save
 * hook adds. Load answers 0 for a file read whole, -3 for no file, -4 for one that does not read
 * and -5 for one too big. Save answers -3 on failure. The global mainPREFS is reset both before
 * and after each test so no state leaks between them.
 */
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>

#include "ShellFixture.h"
#include "foundation/PlistTag.h"
#include "platform/SafeSave.h"
#include "shell/MainPrefs.h"
#include "support/NeverWaits.h"
#include "support/TempFolder.h"

namespace {

// A root frees its nodes only when emptied.
struct Dict : PlistTag {
  // Frees the nodes that Load and the save hook added to a dictionary held on the stack.
  ~Dict() { DeleteChildren(); }
};

class MainPrefsTest : public ShellTest {
 protected:
  // The file name must be set before Load or Save, or either raises a fatal report. The hooks are
  // captureless lambdas, which is why the counters are static.
  MainPrefsTest() {
    mainPREFS = MainPrefs();
    mainPREFS.SetFileName("Halvane Preferences");
    audioLoads = audioSaves = 0;
    loadAudioPrefsProc = [](PlistTag* dict) {
      ++audioLoads;
      EXPECT_NE(dict, nullptr);
    };
    saveAudioPrefsProc = [](PlistTag* dict) {
      ++audioSaves;
      // Each save adds an Audio Prefs dictionary holding Volume 7, written after the game's keys
      // and settings.
      dict->FindDictionary("Audio Prefs", 1)->SetLong("Volume", 7);
    };
  }
  // Clears the hooks and the failure injection, so neither reaches later tests.
  ~MainPrefsTest() override {
    loadAudioPrefsProc = saveAudioPrefsProc = nullptr;
    SetSafeSaveFailure(kSafeSaveNoFailure, 0);
    mainPREFS = MainPrefs();
  }

  std::string PrefsFile() const { return home.Home() + "/.config/Halvane/Halvane Preferences.plist"; }
  void WritePrefs(const std::string& text) {
    home.Folder().Write("home/.config/Halvane/Halvane Preferences.plist", text);
  }

  static inline int audioLoads, audioSaves;
  ScopedHome home;
};

// With no file, the defaults are taken with full screen on, and the audio load hook is never
// called.
TEST_F(MainPrefsTest, FirstRunTakesTheDefaultsWithFullScreen) {
  Dict dict;
  EXPECT_EQ(mainPREFS.Load(&dict), -3);
  EXPECT_TRUE(mainPREFS.fullScreen);
  EXPECT_TRUE(mainPREFS.graphicsMode);
  EXPECT_EQ(mainPREFS.monitorMode, 1);
  EXPECT_EQ(audioLoads, 0);
}

TEST_F(MainPrefsTest, SaveThenLoadRoundTripsByteForByte) {
  Dict game;
  game.SetString("Last Player 1", "ACE");
  game.SetBoolean("First Play", 0);
  mainPREFS.fullScreen = false;
  mainPREFS.graphicsMode = true;
  mainPREFS.monitorMode = 2;
  ASSERT_EQ(mainPREFS.Save(&game), 0);
  EXPECT_EQ(audioSaves, 1);
  std::string first = ReadWholeFile(PrefsFile());
  EXPECT_NE(first.find("<key>Full Screen</key>"), std::string::npos);
  // The game's keys come before the settings, so their order is part of the file's bytes.
  EXPECT_LT(first.find("Last Player 1"), first.find("Monitor Mode"));  // the game's keys first
  EXPECT_LT(first.find("Graphics Mode"), first.find("Audio Prefs"));

  // Resetting the global simulates a fresh start that reads the saved file.
  mainPREFS = MainPrefs();
  mainPREFS.SetFileName("Halvane Preferences");
  Dict loaded;
  ASSERT_EQ(mainPREFS.Load(&loaded), 0);
  EXPECT_FALSE(mainPREFS.fullScreen);
  EXPECT_TRUE(mainPREFS.graphicsMode);
  EXPECT_EQ(mainPREFS.monitorMode, 2);
  EXPECT_EQ(audioLoads, 1);
  std::string name;
  EXPECT_NE(loaded.GetString("Last Player 1", &name, 0), nullptr);
  EXPECT_EQ(name, "ACE");
  ASSERT_EQ(mainPREFS.Save(&loaded), 0);
  // Saving what was loaded reproduces the first file byte for byte.
  EXPECT_EQ(ReadWholeFile(PrefsFile()), first);
}

struct Settings {
  bool fullScreen, graphicsMode;
  char monitorMode;
  bool operator==(const Settings&) const = default;
  // Lets gtest print a Settings value when a comparison fails.
  friend void PrintTo(const Settings& s, std::ostream* out) {
    *out << "full screen " << s.fullScreen << ", graphics mode " << s.graphicsMode << ", monitor mode "
         << int(s.monitorMode);
  }
};

// The three settings as a load leaves them: a file that reads whole sets
// those of its keys it holds with their type and leaves the others as they
// were before the load; no file, or one that does not read, gives the
// defaults with full screen.
TEST_F(MainPrefsTest, EachFileLeavesTheSettingsAsItHoldsThem) {
  // Traced cases: a key of the wrong type, such as Full Screen as a string or Graphics Mode as an
  // integer, is skipped. Monitor mode 9 or -1 becomes 1. "x", an empty value and a lone "-" leave
  // the previous value, while " 2 " reads as 2. A damaged number under another key does not stop
  // Monitor Mode from being read.
  const Settings kDefaults = {true, true, 1};
  const Settings kOff = {false, false, 0};
  // CR line endings; half of it forms the truncated case.
  const std::string valid =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<plist version=\"1.0\">\r<dict>\r"
      "\t<key>Full Screen</key>\r\t<false/>\r\t<key>Monitor Mode</key>\r\t<integer>0</integer>\r</dict>\r</plist>";
  struct Case {
    const char* what;
    Settings before;
    int result;
    Settings after;
    std::optional<std::string> text;  // none: no file
  } cases[] = {
      {"no file", kOff, -3, kDefaults, std::nullopt},
      {"no file, other settings before", {true, false, 2}, -3, kDefaults, std::nullopt},
      {"empty", kOff, -4, kDefaults, ""},
      {"garbled", kOff, -4, kDefaults, "not a property list at all"},
      {"truncated", kOff, -4, kDefaults, valid.substr(0, valid.size() / 2)},
      {"whole, without graphics mode", {true, true, 2}, 0, {false, true, 0}, valid},
      {"only the game's keys", kOff, 0, kOff, "<dict><key>Last Player 1</key><string>Ann</string></dict>"},
      {"full screen and monitor mode, without graphics mode",
       kOff,
       0,
       {true, false, 2},
       "<dict><key>Full Screen</key><true/><key>Monitor Mode</key><integer>2</integer></dict>"},
      {"full screen as a string",
       {true, false, 2},
       0,
       {true, false, 2},
       "<dict><key>Full Screen</key><string>false</string></dict>"},
      {"monitor mode as a string", kOff, 0, kOff, "<dict><key>Monitor Mode</key><string>1</string></dict>"},
      {"graphics mode as an integer",
       {true, true, 2},
       0,
       {false, true, 2},
       "<dict><key>Graphics Mode</key><integer>0</integer><key>Full Screen</key><false/></dict>"},
      {"both stored false",
       {true, true, 2},
       0,
       {false, false, 2},
       "<dict><key>Graphics Mode</key><false/><key>Full Screen</key><false/></dict>"},
      {"monitor mode out of range",
       kOff,
       0,
       {false, false, 1},
       "<dict><key>Monitor Mode</key><integer>9</integer></dict>"},
      {"negative monitor mode",
       {true, true, 2},
       0,
       {true, true, 1},
       "<dict><key>Monitor Mode</key><integer>-1</integer></dict>"},
      {"monitor mode holding no number",
       {true, true, 2},
       0,
       {true, true, 2},
       "<dict><key>Monitor Mode</key><integer>x</integer></dict>"},
      {"monitor mode empty",
       {true, false, 2},
       0,
       {true, false, 2},
       "<dict><key>Monitor Mode</key><integer></integer></dict>"},
      {"monitor mode a lone sign",
       {false, true, 1},
       0,
       {false, true, 1},
       "<dict><key>Monitor Mode</key><integer>-</integer></dict>"},
      {"monitor mode with blanks around it",
       kOff,
       0,
       {false, false, 2},
       "<dict><key>Monitor Mode</key><integer> 2 </integer></dict>"},
      {"a damaged number among the game's keys",
       kOff,
       0,
       {false, false, 2},
       "<dict><key>Ad Screen</key><integer>x</integer><key>Monitor Mode</key><integer>2</integer></dict>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removed first so each case starts from either no file or its own text.
    std::filesystem::remove(PrefsFile());
    if (c.text) WritePrefs(*c.text);
    mainPREFS.fullScreen = c.before.fullScreen;
    mainPREFS.graphicsMode = c.before.graphicsMode;
    mainPREFS.monitorMode = c.before.monitorMode;
    Dict dict;
    EXPECT_EQ(mainPREFS.Load(&dict), c.result);
    EXPECT_EQ((Settings{mainPREFS.fullScreen, mainPREFS.graphicsMode, mainPREFS.monitorMode}), c.after);
  }
}

// As the program starts (nothing set before the file is read), a file that
// reads whole without a monitor mode, or with one that holds no number,
// leaves the default: the program asks before it would switch the display.
TEST_F(MainPrefsTest, AtTheStartAMonitorModeMissingOrDamagedIsTheDefault) {
  const struct {
    const char* what;
    const char* text;
  } cases[] = {
      {"missing", "<dict><key>Full Screen</key><false/></dict>"},
      {"holding no number", "<dict><key>Monitor Mode</key><integer>x</integer></dict>"},
      {"empty", "<dict><key>Monitor Mode</key><integer></integer></dict>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WritePrefs(c.text);
    // A fresh MainPrefs stands for the program's start, with nothing set before the load.
    mainPREFS = MainPrefs();
    mainPREFS.SetFileName("Halvane Preferences");
    Dict dict;
    ASSERT_EQ(mainPREFS.Load(&dict), 0);
    EXPECT_EQ(int(mainPREFS.monitorMode), int(kMonitorModeAsk));
  }
}

// Files that load must save and load again at every later start; files that
// do not load leave the defaults and are replaced by the next save.
TEST_F(MainPrefsTest, HostileFilesNeverCostTheSettingsOfALaterStart) {
  struct Case {
    const char* what;
    std::string text;
    int firstLoad;
  } cases[] = {
      {"boolean holding no word",
       "<dict><key>Monitor Mode</key><integer>2</integer><key>Flag</key><boolean></boolean></dict>", 0},
      {"NUL inside an array's word", std::string("<dict><key>A</key><array><array\0></array></dict>", 48), -4},
      {"NUL inside a key's word", std::string("<dict><key>M<key\0></dict>", 25), -4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WritePrefs(c.text);
    {
      Dict dict;
      EXPECT_EQ(mainPREFS.Load(&dict), c.firstLoad);
      mainPREFS.monitorMode = 2;
      // Monitor mode 2 is saved over whatever the file held. Both later starts must read it back
      // with result 0.
      ASSERT_EQ(mainPREFS.Save(&dict), 0);
    }
    for (int start = 0; start < 2; start++) {
      Dict dict;
      mainPREFS.monitorMode = 0;
      EXPECT_EQ(mainPREFS.Load(&dict), 0) << "start " << start;
      EXPECT_EQ(mainPREFS.monitorMode, 2);
      ASSERT_EQ(mainPREFS.Save(&dict), 0);
    }
  }
  EXPECT_TRUE(dialogs.Reports().empty());
}

// A file too big to read (sparse here: no disk cost) gives the defaults and
// is never replaced by them: the save is refused and the file stays as it
// was, to the byte.
TEST_F(MainPrefsTest, AFileOfTwoGiBOrMoreIsKeptAsItIs) {
  const std::uintmax_t kGiB = std::uintmax_t(1) << 30;
  const std::string start = "<dict><key>Monitor Mode</key><integer>2</integer></dict>";
  // Sizes just over and well over 2 GiB. resize_file extends the file with zero bytes after the
  // original text.
  for (std::uintmax_t size : {2 * kGiB + 1, 4 * kGiB}) {
    SCOPED_TRACE(size);
    WritePrefs(start);
    std::filesystem::resize_file(PrefsFile(), size);
    Dict dict;
    mainPREFS.monitorMode = 0;
    // Too big to read: -5, with monitor mode back at 1 and full screen on.
    EXPECT_EQ(mainPREFS.Load(&dict), -5);
    EXPECT_EQ(mainPREFS.monitorMode, 1);
    EXPECT_TRUE(mainPREFS.fullScreen);
    // The save is refused with -3, and both the size and the leading bytes are checked unchanged.
    EXPECT_EQ(mainPREFS.Save(&dict), -3);
    EXPECT_EQ(std::filesystem::file_size(PrefsFile()), size);
    FILE* f = std::fopen(PrefsFile().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::string head(start.size(), '\0');
    EXPECT_EQ(std::fread(head.data(), 1, head.size(), f), head.size());
    std::fclose(f);
    EXPECT_EQ(head, start);
  }
  // Once the file is gone, the next start saves again.
  std::filesystem::remove(PrefsFile());
  Dict dict;
  EXPECT_EQ(mainPREFS.Load(&dict), -3);
  EXPECT_EQ(mainPREFS.Save(&dict), 0);
}

TEST_F(MainPrefsTest, ANamedPipeInPlaceOfTheFileIsNeitherAWaitNorReplaced) {
  // Creates the Halvane folder so mkfifo has a parent to make the pipe in.
  home.Folder().Write("home/.config/Halvane/placeholder", "");
  ASSERT_EQ(mkfifo(PrefsFile().c_str(), 0600), 0);
  const auto dict = std::make_shared<Dict>();
  // The pipe is read as no file: -3, with the defaults.
  EXPECT_EQ(NEVER_WAITS(mainPREFS.Load(dict.get())), -3);
  EXPECT_TRUE(mainPREFS.fullScreen);
  EXPECT_EQ(mainPREFS.monitorMode, 1);
  // Nor is it replaced: a pipe (or a device) there keeps the settings from
  // being kept, on purpose. The save fails as a failed save and leaves it.
  EXPECT_EQ(NEVER_WAITS(mainPREFS.Save(dict.get())), -3);
  struct stat st;
  ASSERT_EQ(lstat(PrefsFile().c_str(), &st), 0);
  // lstat checks the name itself, so a pipe swapped for a file would show up here.
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
}

TEST_F(MainPrefsTest, AFailedSaveLeavesTheOldFileWhole) {
  Dict dict;
  ASSERT_EQ(mainPREFS.Save(&dict), 0);
  std::string old = ReadWholeFile(PrefsFile());
  // Each step of the safe save fails in turn with code 28. fullScreen is flipped every time, so
  // any save that got through would change the file.
  for (SafeSaveStep step : {kSafeSaveCreate, kSafeSaveWrite, kSafeSaveRename}) {
    SetSafeSaveFailure(step, 28);  // no space left
    mainPREFS.fullScreen = !mainPREFS.fullScreen;
    EXPECT_EQ(mainPREFS.Save(&dict), -3) << step;
    EXPECT_EQ(ReadWholeFile(PrefsFile()), old) << step;
  }
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(MainPrefsTest, MissingNameOrDictionaryIsFatal) {
  struct Case {
    const char* fileName;
    bool withDict;
    bool save;
    int result;
    const char* message;
  } cases[] = {
      {"", true, false, -1, "Must call MainPrefs::SetFileName() before MainPrefs:Load()"},
      {"", true, true, -1, "Must call MainPrefs::SetFileName() before MainPrefs:Load()"},
      {"P", false, false, -2, "MainPrefs:Load() requires a valid PLIST dictionary to return custom prefs."},
      {"P", false, true, -2, "MainPrefs:Load() requires a valid PLIST dictionary to return custom prefs."},
  };
  for (const Case& c : cases) {
    dialogs.Clear();
    mainPREFS.SetFileName(c.fileName);
    Dict dict;
    PlistTag* d = c.withDict ? &dict : nullptr;
    // Save raises the same fatal report as Load, with Load's message text.
    EXPECT_THROW(c.save ? mainPREFS.Save(d) : mainPREFS.Load(d), FatalReport);
    ASSERT_EQ(dialogs.Reports().size(), 1u);
    EXPECT_EQ(dialogs.Reports()[0].message, c.message);
    EXPECT_TRUE(dialogs.Reports()[0].fatal);
  }
}

TEST_F(MainPrefsTest, OnlinePanelAddsItsEmptyDictionary) {
  // With the online panel on, Save adds an Online Prefs dictionary to the caller's dictionary
  // itself.
  APPL.onlinePanel = 1;
  Dict dict;
  ASSERT_EQ(mainPREFS.Save(&dict), 0);
  EXPECT_NE(dict.FindDictionary("Online Prefs", 0), nullptr);
}

}  // namespace
