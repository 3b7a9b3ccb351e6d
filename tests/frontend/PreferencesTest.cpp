/*
 * Tests loading and saving the preferences file that a temporary home folder holds under
 * .config/Halvane. The fixture resets mainPREFS, PREFS and the player keys before and after each
 * test, because these are shared globals. Tests either write raw plist text with WritePrefs and
 * then call LoadPreferences, or call SavePreferences and read the file back. They cover first-run
 * defaults, the order of written keys, byte-exact round trips, damaged or out-of-range values,
 * cutting of names, entity-like text and a failed save.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "frontend/KeyNames.h"
#include "frontend/Preferences.h"
#include "frontend/Scores.h"
#include "game/GameServices.h"
#include "graphics/GameWindow.h"
#include "platform/SafeSave.h"
#include "shell/MainPrefs.h"
#include "support/Fixtures.h"
#include "support/TempFolder.h"

namespace {

// The ten key codes expected after DefaultKeys, player 1's five then player 2's, indexed as
// playerKEY is.
const UInt8 kDefaults[10] = {123, 124, 126, 125, 49, 86, 88, 91, 87, 82};

class PreferencesTest : public ::testing::Test {
 protected:
  // Point is vertical then horizontal, so the starting window is 640 wide and 480 high.
  PreferencesTest() {
    mainPREFS = MainPrefs();
    mainPREFS.SetFileName("Halvane Preferences");
    PREFS.Defaults();
    DefaultKeys();
    windSIZE = Point{480, 640};
  }
  ~PreferencesTest() override {
    mainPREFS = MainPrefs();
    PREFS.Defaults();
    DefaultKeys();
  }
  // Must match the file name given to SetFileName in the constructor, with the .plist ending
  // added.
  std::string File() const { return home.Home() + "/.config/Halvane/Halvane Preferences.plist"; }
  // Wraps the body in a dict with carriage-return line ends, the same ends the saved file uses.
  void WritePrefs(const std::string& body) {
    home.Folder().Write("home/.config/Halvane/Halvane Preferences.plist", "<dict>\r" + body + "\r</dict>");
  }
  ScopedHome home;
};

// The first start (no file) opens full screen with the engine's defaults,
// from a record all off as at start.
TEST_F(PreferencesTest, FirstRunGivesDefaultsAndDefaultKeys) {
  // Clears these values first, so the test shows that LoadPreferences sets them rather than the
  // fixture.
  PREFS.effects = 0;
  PREFS.firstPlay = 0;
  for (UInt8& k : playerKEY) k = 0;
  LoadPreferences();
  EXPECT_EQ(PREFS.effects, 1);
  EXPECT_EQ(PREFS.firstPlay, 1);
  EXPECT_EQ(PREFS.sharedScore, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(playerKEY[i], kDefaults[i]) << i;
  EXPECT_TRUE(mainPREFS.FullScreen());
  EXPECT_TRUE(mainPREFS.graphicsMode);
  EXPECT_EQ(mainPREFS.monitorMode, kMonitorModeAsk);
}

TEST_F(PreferencesTest, KeysAreWrittenInOrderBeforeTheShellsOwn) {
  PREFS.lastPlayer[0] = "Ann";
  PREFS.lastPlayer[1] = "Bo";
  PREFS.lastCommand = "go";
  PREFS.firstPlay = 0;
  PREFS.adScreen = -1;
  windSIZE = Point{768, 1024};
  SavePreferences();
  std::string text = ReadWholeFile(File());
  // Each piece is searched for from the end of the one before, so the text must hold them in
  // exactly this order.
  std::vector<std::string> order = {
      "<key>Last Player 1</key>\r\t<string>Ann</string>",
      "<key>Last Player 2</key>\r\t<string>Bo</string>",
      "<key>Last Command</key>\r\t<string>go</string>",
      "<key>First Play</key>\r\t<false/>",
      "<key>Ad Screen</key>\r\t<integer>-1</integer>",
      "<key>Window Size</key>\r\t<dict>\r\t\t<key>H</key>\r\t\t<integer>1024</integer>\r\t\t"
      "<key>V</key>\r\t\t<integer>768</integer>",
      "<key>Custom Keys</key>\r\t<dict>\r\t\t<key>Player 0</key>\r\t\t<dict>\r\t\t\t"
      "<key>Key 0</key>\r\t\t\t<integer>123</integer>",
      "<key>Player 1</key>",
      "<key>Key 4</key>\r\t\t\t<integer>82</integer>",
      "<key>Monitor Mode</key>"};
  // Moving past the whole match stops two pieces from being found at the same place.
  size_t at = 0;
  for (const std::string& piece : order) {
    size_t found = text.find(piece, at);
    ASSERT_NE(found, std::string::npos) << piece;
    at = found + piece.size();
  }
}

TEST_F(PreferencesTest, RoundTripIsByteExact) {
  PREFS.lastPlayer[0] = "Ann";
  PREFS.lastPlayer[1] = "Bo";
  PREFS.lastCommand = "cmd";
  PREFS.firstPlay = 0;
  PREFS.adScreen = -1;
  windSIZE = Point{768, 1024};
  // Codes above 127 check that bytes past the signed range come back unchanged.
  const UInt8 keys[10] = {0, 1, 2, 3, 136, 140, 138, 192, 127, 12};
  for (int i = 0; i < 10; ++i) playerKEY[i] = keys[i];
  SavePreferences();
  std::string first = ReadWholeFile(File());

  // Resets everything before loading, so every checked value can only have come from the file.
  PREFS.Defaults();
  DefaultKeys();
  windSIZE = Point{480, 640};
  LoadPreferences();
  EXPECT_EQ(PREFS.lastPlayer[0], "Ann");
  EXPECT_EQ(PREFS.lastPlayer[1], "Bo");
  EXPECT_EQ(PREFS.lastCommand, "cmd");
  EXPECT_EQ(PREFS.firstPlay, 0);
  EXPECT_EQ(PREFS.adScreen, -1);
  EXPECT_EQ(windSIZE.h, 1024);
  EXPECT_EQ(windSIZE.v, 768);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(playerKEY[i], keys[i]) << i;
  // A second save of the loaded values must give the same bytes as the first save.
  SavePreferences();
  EXPECT_EQ(ReadWholeFile(File()), first);
}

// A file of the game's keys only is read, and leaves the engine's settings
// as they were.
TEST_F(PreferencesTest, FileWithoutCustomKeysGivesDefaultKeys) {
  WritePrefs("\t<key>First Play</key>\r\t<false/>");
  mainPREFS.graphicsMode = true;
  LoadPreferences();
  EXPECT_EQ(PREFS.firstPlay, 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(playerKEY[i], kDefaults[i]) << i;
  // With a file present that has no entries for the shell's own settings, FullScreen reads false,
  // while graphicsMode and monitorMode keep the values they held before loading.
  EXPECT_FALSE(mainPREFS.FullScreen());
  EXPECT_TRUE(mainPREFS.graphicsMode);
  EXPECT_EQ(mainPREFS.monitorMode, kMonitorModeAsk);
}

TEST_F(PreferencesTest, OnlyTheSecondPlayersKeysReadWhenOnlyTheyAreStored) {
  // Only the Player 1 dict is stored, and it fills playerKEY 5 to 9; Player 0's slots keep their
  // defaults.
  WritePrefs(
      "\t<key>Custom Keys</key>\r\t<dict>\r\t\t<key>Player 1</key>\r\t\t<dict>\r"
      "\t\t\t<key>Key 0</key>\r\t\t\t<integer>0</integer>\r"
      "\t\t\t<key>Key 4</key>\r\t\t\t<integer>-120</integer>\r\t\t</dict>\r\t</dict>");
  LoadPreferences();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(playerKEY[i], kDefaults[i]) << i;
  EXPECT_EQ(playerKEY[5], 0);
  // A key missing from the stored dict keeps its default, here 88.
  EXPECT_EQ(playerKEY[6], 88);
  // -120 taken as an unsigned byte is 256 - 120 = 136.
  EXPECT_EQ(playerKEY[9], 136);  // a key stored as a signed byte
}

// Escape or Return stored as a game key (as the key editor once took them)
// would pause the game at each use: such a key stays the default one.
TEST_F(PreferencesTest, StoredPauseKeysAreNotTakenAsGameKeys) {
  // Keys 2 and 3 hold the two pause codes and fall back to the defaults 126 and 125, while key 4
  // holds an ordinary code.
  WritePrefs(
      "\t<key>Custom Keys</key>\r\t<dict>\r\t\t<key>Player 0</key>\r\t\t<dict>\r"
      "\t\t\t<key>Key 2</key>\r\t\t\t<integer>53</integer>\r"
      "\t\t\t<key>Key 3</key>\r\t\t\t<integer>36</integer>\r"
      "\t\t\t<key>Key 4</key>\r\t\t\t<integer>1</integer>\r\t\t</dict>\r\t</dict>");
  LoadPreferences();
  EXPECT_EQ(playerKEY[2], 126);
  EXPECT_EQ(playerKEY[3], 125);
  EXPECT_EQ(playerKEY[4], 1);  // an ordinary key is taken
}

// A number of the game's keys stored damaged (no digit in it) counts as a
// key of another type: its setting keeps the value it had. A number with
// blanks around it is read.
TEST_F(PreferencesTest, ADamagedNumberKeepsItsSetting) {
  const std::string player0 = "\t<key>Custom Keys</key>\r\t<dict>\r\t\t<key>Player 0</key>\r\t\t<dict>\r";
  const std::string end = "\t\t</dict>\r\t</dict>";
  struct Case {
    const char* what;
    std::string body;
    SInt8 adScreen;
    SInt16 width, height;
    UInt8 key0, key4;
  } cases[] = {
      {"Ad Screen holding no number", "\t<key>Ad Screen</key>\r\t<integer>x</integer>", 3, 1024, 768, 123, 49},
      {"a window width left empty",
       "\t<key>Window Size</key>\r\t<dict>\r\t\t<key>H</key>\r\t\t<integer></integer>\r\t\t<key>V</key>\r"
       "\t\t<integer>480</integer>\r\t</dict>",
       3, 1024, 768, 123, 49},
      {"player keys holding a word and a lone sign",
       player0 +
           "\t\t\t<key>Key 0</key>\r\t\t\t<integer>x</integer>\r\t\t\t<key>Key 4</key>\r\t\t\t<integer>-</integer>\r" +
           end,
       3, 1024, 768, 123, 49},
      {"numbers with blanks around them",
       "\t<key>Ad Screen</key>\r\t<integer> -1 </integer>\r" + player0 +
           "\t\t\t<key>Key 0</key>\r\t\t\t<integer> 12 </integer>\r" + end,
       -1, 1024, 768, 12, 49},
  };
  // Before each case the ad screen is set to 3, the window to 1024 by 768 and the keys to their
  // defaults, so a value the file fails to give shows as one of these.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PREFS.adScreen = 3;
    windSIZE = Point{768, 1024};
    DefaultKeys();
    WritePrefs(c.body);
    LoadPreferences();
    EXPECT_EQ(PREFS.adScreen, c.adScreen);
    EXPECT_EQ(windSIZE.h, c.width);
    EXPECT_EQ(windSIZE.v, c.height);
    EXPECT_EQ(playerKEY[0], c.key0);
    EXPECT_EQ(playerKEY[4], c.key4);
  }
}

// H and V are the raw strings written into the file; width and height are what windSIZE must hold
// afterwards.
struct SizeCase {
  const char* h;
  const char* v;
  SInt16 width, height;
};

class WindowSizeTest : public PreferencesTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WindowSizeTest, OnlyTheTwoWindowSizesAreTaken) {
  const SizeCase& c = GetParam();
  windSIZE = Point{0, 0};
  WritePrefs(std::string("\t<key>Window Size</key>\r\t<dict>\r\t\t<key>H</key>\r\t\t<integer>") + c.h +
             "</integer>\r\t\t<key>V</key>\r\t\t<integer>" + c.v + "</integer>\r\t</dict>");
  LoadPreferences();
  EXPECT_EQ(windSIZE.h, c.width);
  EXPECT_EQ(windSIZE.v, c.height);
}

// Only the exact pairs 640 by 480 and 1024 by 768 are taken. A mixed pair, zero, a negative value
// or a value too large falls back to 640 by 480, not to the 0 by 0 the test set.
INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest,
                         ::testing::Values(SizeCase{"640", "480", 640, 480}, SizeCase{"1024", "768", 1024, 768},
                                           SizeCase{"1024", "480", 640, 480}, SizeCase{"0", "0", 640, 480},
                                           SizeCase{"-5", "99999", 640, 480}, SizeCase{"30000", "30000", 640, 480}));

TEST_F(PreferencesTest, StoredNamesAreCutToPrintableText) {
  // The control character is dropped and the rest is cut to 31 characters, ending on the blank
  // after "well".
  WritePrefs("\t<key>Last Player 1</key>\r\t<string>A\x01very long name that goes well past the limit</string>");
  LoadPreferences();
  EXPECT_EQ(PREFS.lastPlayer[0], "Avery long name that goes well ");
}

TEST_F(PreferencesTest, NameEnteredForAScoreIsSavedAsThatPlayersLastName) {
  // Sets up a 15-row table for two players and records player index 1's score of 1200 at level 3,
  // so that Check reports one entry.
  mainSCORES.SetFileName("Halvane Scores");
  mainSCORES.Init(15, 2);
  LoadScores();
  Scores_SetCheck(1, 1200, 3);
  ASSERT_EQ(mainSCORES.Check("Score"), 1);
  // Player index 1's name is written under the key "Last Player 2", as the find below expects.
  SetNewScoreName(1, "Zoe");
  SavePreferences();
  EXPECT_NE(ReadWholeFile(File()).find("<key>Last Player 2</key>\r\t<string>Zoe</string>"), std::string::npos);
  // Clears the table and its pending updates, so the score state does not carry into later tests.
  mainSCORES.ClearUpdates();
  mainSCORES.document.DeleteChildren();
}

// Names holding text that looks like an entity come back from a save as
// they were, load after load.
TEST_F(PreferencesTest, NamesThatLookLikeEntitiesSurviveSaveAndLoad) {
  // The fixture file stores the second player's name so that it loads as the literal text "&lt;".
  home.Folder().Write("home/.config/Halvane/Halvane Preferences.plist", FixtureBytes("prefs-amp-lt.min"));
  LoadPreferences();
  const std::string first = PREFS.lastPlayer[1];
  EXPECT_EQ(first, "&lt;");
  for (const char* name : {"&lt;", "A&gt;B", "&amp;", "R&D", "&&lt;;"}) {
    PREFS.lastPlayer[0] = name;
    // Three rounds show that saving again does not escape the text a second time and that loading
    // does not decode it twice.
    for (int round = 0; round < 3; ++round) {
      SavePreferences();
      PREFS.lastPlayer[0].clear();
      PREFS.lastPlayer[1].clear();
      LoadPreferences();
      EXPECT_EQ(PREFS.lastPlayer[0], name) << "round " << round;
      EXPECT_EQ(PREFS.lastPlayer[1], first) << "round " << round;
    }
  }
}

// A save that fails says so, and leaves the old file whole.
TEST_F(PreferencesTest, AFailedSaveIsReportedToTheCaller) {
  PREFS.lastPlayer[0] = "Old";
  // A successful save returns 0, and its file is the one that must survive.
  ASSERT_EQ(SavePreferences(), 0);
  const std::string before = ReadWholeFile(File());
  PREFS.lastPlayer[0] = "New";
  // Makes the rename step fail with EIO: SavePreferences must return -1, and the file written
  // before must be left as it was.
  SetSafeSaveFailure(kSafeSaveRename, EIO);
  EXPECT_EQ(SavePreferences(), -1);
  // Turns the forced failure off, so later saves in the run succeed.
  SetSafeSaveFailure(kSafeSaveNoFailure, 0);
  EXPECT_EQ(ReadWholeFile(File()), before);
}

TEST_F(PreferencesTest, UnreadableFileGivesDefaults) {
  PREFS.firstPlay = 0;
  playerKEY[0] = 5;
  // A file cut off inside a key cannot be read, so loading gives the defaults: firstPlay 1 and key
  // 0 back at 123.
  home.Folder().Write("home/.config/Halvane/Halvane Preferences.plist", "<dict>\r\t<key>First");
  LoadPreferences();
  EXPECT_EQ(PREFS.firstPlay, 1);
  EXPECT_EQ(playerKEY[0], 123);
}

}  // namespace
