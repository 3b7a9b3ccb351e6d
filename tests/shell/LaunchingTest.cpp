/*
 * Tests the shell's launching calls by replacing the platform's launch and run hooks with
 * recorders. Each test can then compare the exact argument vectors that would have started
 * programs, and can script the status and output of programs that are run and waited for.
 * Fire-and-forget opens such as xdg-open go through the launch hook. Queries such as xdg-mime,
 * gdbus and dbus-send go through the run hook. The fixture clears its recordings before each test
 * and puts both previous hooks back when it is destroyed. The tests that set the run hook to null
 * work against the desktop's real xdg-mime inside private XDG folders.
 */
#include <cstring>
#include <filesystem>
#include <map>

#include "DialogFixture.h"
#include "foundation/FileClass.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformLaunch.h"
#include "shell/Launching.h"
#include "support/TempFolder.h"

namespace {

class LaunchingTest : public DialogTest {
 protected:
  // Each hook setter returns the hook it replaces. The constructor keeps both old hooks so the
  // destructor can reinstall them and the recorders never outlive this fixture.
  LaunchingTest() : previous(SetLaunchProc(Record)), previousRun(SetRunProc(Run)) {}
  ~LaunchingTest() override {
    SetLaunchProc(previous);
    SetRunProc(previousRun);
  }
  // Every launch is recorded whole and answered with the shared code. Setting answer to an error
  // therefore makes every later launch in the test fail with it.
  static OSErr Record(const std::vector<std::string>& argv) {
    launched.push_back(argv);
    return answer;
  }
  // Programs run and waited for: each answers its status and output by its
  // name; a program with no answer cannot be started.
  struct Answer {
    int status;
    std::string output;
  };
  // An unknown program answers 127, which callers read as "could not be started". The output
  // buffer is filled only when the caller passes one, and the last parameter is ignored.
  static int Run(const std::vector<std::string>& argv, std::string* output, int) {
    ran.push_back(argv);
    auto found = runAnswers.find(argv[0]);
    if (found == runAnswers.end()) return 127;
    if (output) *output = found->second.output;
    return found->second.status;
  }
  // These are static because the hooks are plain function pointers that cannot reach a fixture
  // instance. Since they persist across tests, SetUp empties them.
  static inline std::vector<std::vector<std::string>> launched, ran;
  static inline std::map<std::string, Answer> runAnswers;
  static inline OSErr answer = noErr;
  LaunchProc previous;
  RunProc previousRun;
  // Runs once per test, so table-driven tests that need a fresh recording per case clear it
  // themselves.
  void SetUp() override {
    launched.clear();
    ran.clear();
    runAnswers.clear();
    answer = noErr;
  }
};

// Each link or path reaches xdg-open as a single argument, so the quotes, semicolon and $(...) in
// tricky are never seen by a shell. The browser name passed with the mailto link is not used. No
// run answers exist here, so gdbus and dbus-send both answer 127 and RevealInFinder falls back to
// opening the parent folder, /home/player.
TEST_F(LaunchingTest, LinksAndFilesGoToTheOpenerAsOneArgument) {
  const char* tricky = "http://example.invalid/a\"b'c;$(rm -rf x) d";
  EXPECT_EQ(LaunchURL(tricky, nullptr), noErr);
  EXPECT_EQ(LaunchURL("mailto:someone@example.invalid", PStr("Some Browser")), noErr);
  EXPECT_EQ(RevealInFinder("/home/player/Scores \"1\".plist"), noErr);
  EXPECT_EQ(OpenInFinder("/home/player/Scores.plist"), noErr);
  std::vector<std::vector<std::string>> want = {{"xdg-open", tricky},
                                                {"xdg-open", "mailto:someone@example.invalid"},
                                                {"xdg-open", "/home/player"},
                                                {"xdg-open", "/home/player/Scores.plist"}};
  EXPECT_EQ(launched, want);
  // From here every launch fails with fnfErr, and the code comes back unchanged to the caller. An
  // empty link and a null path are refused with paramErr instead.
  answer = fnfErr;
  EXPECT_EQ(LaunchURL("http://example.invalid/", nullptr), fnfErr);
  EXPECT_EQ(LaunchURL("", nullptr), paramErr);
  EXPECT_EQ(RevealInFinder(static_cast<const char*>(nullptr)), paramErr);
}

// Calls with no Linux counterpart answer fixed codes and launch nothing. GetProtocolHelperApp runs
// xdg-mime through the run hook, which has no answer, so it gets 127 and reports fnfErr.
TEST_F(LaunchingTest, WhatHasNoCounterpartAnswersItsCode) {
  Str255 name{0};
  UInt32 creator = 0;
  std::string result = "stale";
  struct Case {
    const char* what;
    OSErr got, want;
  } cases[] = {
      {"helper get without xdg-mime", GetProtocolHelperApp(PStr("http"), name, &creator), fnfErr},
      {"script", RunAppleScript("beep"), unimpErr},
      {"script event", ExecuteAppleScriptEvent("beep", 4, nullptr, &result), paramErr},
      {"process", GetProcessSerialNumber(FOUR_CHAR('a', 'b', 'c', 'd'), nullptr), procNotFound},
      {"quit process", QuitApplicationByCreator(FOUR_CHAR('a', 'b', 'c', 'd')), procNotFound},
      {"launch app", LaunchApp(nullptr, nullptr), -1},
      {"launch local", LaunchLocalApp(PStr("x"), 0), -1},
      {"by creator", LaunchApplicationByCreator(1, 2), 1},
      {"control panel", LaunchControlPanelByCreator(1), 1},
      {"preference pane", LaunchPreferencePane(PStr("com.example.pane")), noErr},
  };
  // Streaming c.what names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
  // The script event call empties the result string rather than leaving "stale" in it.
  EXPECT_EQ(result, "");
  EXPECT_FALSE(InitAppleScript());
  EXPECT_TRUE(launched.empty());
}

// Revealing asks a file manager over D-Bus to select the item. gdbus is tried first and dbus-send
// next; only when neither answers does it fall back to xdg-open on the parent folder.
TEST_F(LaunchingTest, RevealSelectsTheItemInTheFileManagerWhereOneAnswers) {
  const char* path = "/home/player/My \"Scores\", 1.plist";
  // The path becomes a file URI with the blank as %20, each quote as %22 and the comma as %2C,
  // while the slashes stay.
  const std::string uri = "file:///home/player/My%20%22Scores%22%2C%201.plist";
  // The gdbus form passes the URI list as GVariant text and an empty startup id as its last
  // argument.
  const std::vector<std::string> gdbus = {"gdbus",
                                          "call",
                                          "--session",
                                          "--timeout",
                                          "5",
                                          "--dest",
                                          "org.freedesktop.FileManager1",
                                          "--object-path",
                                          "/org/freedesktop/FileManager1",
                                          "--method",
                                          "org.freedesktop.FileManager1.ShowItems",
                                          "['" + uri + "']",
                                          ""};
  // The dbus-send form gives the same call with typed arguments. Its 5000 ms reply timeout matches
  // gdbus's 5 seconds.
  const std::vector<std::string> dbusSend = {"dbus-send",
                                             "--session",
                                             "--print-reply",
                                             "--reply-timeout=5000",
                                             "--dest=org.freedesktop.FileManager1",
                                             "/org/freedesktop/FileManager1",
                                             "org.freedesktop.FileManager1.ShowItems",
                                             "array:string:" + uri,
                                             "string:"};
  // Traced cases: gdbus status 0 ends the reveal. gdbus status 1 means no file manager answered,
  // so dbus-send is not tried and xdg-open opens /home/player. gdbus missing (127) leads to
  // dbus-send, and when that answers 0 nothing is launched. With both missing, the parent folder
  // is opened.
  struct Case {
    const char* what;
    std::map<std::string, Answer> answers;
    std::vector<std::vector<std::string>> ran, launched;
  } cases[] = {
      {"a file manager answers", {{"gdbus", {0, "()"}}}, {gdbus}, {}},
      {"none answers on the bus", {{"gdbus", {1, ""}}}, {gdbus}, {{"xdg-open", "/home/player"}}},
      {"no gdbus: dbus-send", {{"dbus-send", {0, ""}}}, {gdbus, dbusSend}, {}},
      {"neither can be started", {}, {gdbus, dbusSend}, {{"xdg-open", "/home/player"}}},
  };
  // SetUp runs only once for the whole table, so each case clears its own recordings.
  for (const Case& c : cases) {
    ran.clear();
    launched.clear();
    runAnswers = c.answers;
    // Reveal reports noErr in every case, including the fallback to xdg-open.
    EXPECT_EQ(RevealInFinder(path), noErr) << c.what;
    EXPECT_EQ(ran, c.ran) << c.what;
    EXPECT_EQ(launched, c.launched) << c.what;
  }
}

// The helper is found by asking xdg-mime for the scheme's default entry id, then reading Name from
// that entry's [Desktop Entry] group. If the entry cannot be read, the id without ".desktop" is
// used. The name is cut to 31 bytes and converted to the engine's 8-bit text.
TEST_F(LaunchingTest, ProtocolHelperIsTheDesktopsHandlerOfTheScheme) {
  TempFolder data;
  // The action group comes first and has its own Name, so only the Name inside [Desktop Entry] may
  // be taken.
  data.Write("applications/web-browser.desktop",
             "[Desktop Action New]\nName=New Window\n[Desktop Entry]\nType=Application\nName=Web Browser\n");
  // CRLF lines: the trailing \r must not end up in the name.
  data.Write("applications/dos-lines.desktop", "[Desktop Entry]\r\nType=Application\r\nName=Written On DOS\r\n");
  // "A Browser Whose Name Is Longer " is exactly the first 31 bytes, trailing blank included.
  data.Write("applications/long.desktop", "[Desktop Entry]\nName=A Browser Whose Name Is Longer Than Thirty-One\n");
  data.Write("applications/accented.desktop", "[Desktop Entry]\nName=Caf\xC3\xA9 Mail\n");
  // XDG_DATA_DIRS points at a folder that does not exist, so entries installed on the machine are
  // never found.
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", (data.Path() + "/none").c_str());
  // An id with no readable entry gives its own text. For example,
  // "a-very-long-name-for-a-chat-client-entry" is cut to the 31 bytes
  // "a-very-long-name-for-a-chat-cli". Empty output or a nonzero status gives fnfErr and leaves
  // the name and the creator untouched.
  struct Case {
    const char* scheme;
    Answer xdgMime;
    OSErr result;
    std::string name;
  } cases[] = {
      {"https", {0, "web-browser.desktop\n"}, noErr, "Web Browser"},
      {"irc", {0, "chat-client.desktop\n"}, noErr, "chat-client"},  // its entry cannot be read
      {"irc", {0, "a-very-long-name-for-a-chat-client-entry.desktop\n"}, noErr, "a-very-long-name-for-a-chat-cli"},
      {"ftp", {0, "dos-lines.desktop\n"}, noErr, "Written On DOS"},
      {"news", {0, "long.desktop\n"}, noErr, "A Browser Whose Name Is Longer "},
      {"mailto", {0, "accented.desktop\n"}, noErr, "Caf\x8E Mail"},  // in the engine's 8-bit text
      {"gopher", {0, ""}, fnfErr, "(unchanged)"},
      {"gopher", {4, ""}, fnfErr, "(unchanged)"},
  };
  for (const Case& c : cases) {
    runAnswers = {{"xdg-mime", c.xdgMime}};
    ran.clear();
    Str255 name;
    // "\13" is octal 11, the length of "(unchanged)". Twelve bytes copy the length byte plus the
    // 11 characters.
    memcpy(name, "\13(unchanged)", 12);
    // 99 is a sentinel: only a successful lookup writes the creator, and it writes 0.
    UInt32 creator = 99;
    // Builds a Pascal string, a length byte followed by the characters, so "https" becomes
    // "\5https".
    std::string scheme = std::string(1, char(strlen(c.scheme))) + c.scheme;
    EXPECT_EQ(GetProtocolHelperApp((const unsigned char*)scheme.c_str(), name, &creator), c.result) << c.scheme;
    EXPECT_EQ(std::string((char*)name + 1, name[0]), c.name) << c.scheme;
    EXPECT_EQ(creator, c.result == noErr ? 0u : 99u) << c.scheme;
    // Exactly one xdg-mime query is made per lookup.
    ASSERT_EQ(ran.size(), 1u);
    EXPECT_EQ(ran[0],
              (std::vector<std::string>{"xdg-mime", "query", "default", std::string("x-scheme-handler/") + c.scheme}));
  }
  // A scheme must be one: nothing is run for anything else.
  ran.clear();
  // Each value is refused before anything runs. "\5ht tp" holds a blank and "\0" is empty.
  // "\0041abc" is the octal escape \004 followed by "1abc", which starts with a digit. "\4a/.."
  // holds a slash and "\3a'b" holds a quote. Printing bad + 1 skips the length byte.
  for (const char* bad : {"\5ht tp", "\0", "\0041abc", "\4a/..", "\3a'b"})
    EXPECT_EQ(GetProtocolHelperApp((const unsigned char*)bad, nullptr, nullptr), paramErr) << bad + 1;
  EXPECT_TRUE(ran.empty());
}

// Setting a handler goes through the desktop's own xdg-mime into the
// user's settings; removing it takes it out of them again.
TEST_F(LaunchingTest, ProtocolHelperSetGoesThroughXdgMimeForTheUsersOwnSettings) {
  TempFolder data;
  data.Write("applications/viewer.desktop", "[Desktop Entry]\nType=Application\nName=Test Viewer\n");
  data.Write("applications/halvane.desktop", "[Desktop Entry]\nType=Application\nName=Halvane\n");
  ScopedEnv dataHome("XDG_DATA_HOME", data.Path().c_str());
  ScopedEnv dataDirs("XDG_DATA_DIRS", (data.Path() + "/none").c_str());
  // The application's own name. With a null helper name, SetProtocolHelperApp resolves it to
  // halvane.desktop.
  CToPStr("Halvane", APPL.name);
  // The current default is queried first, and the write is skipped when it already names the
  // chosen entry. An unknown name fails with fnfErr before anything runs. A failing query counts
  // as no current handler, so the write is still tried, and the failed write gives ioErr.
  struct Case {
    const char* what;
    const char* name;  // null: the application's own
    std::string current;
    int status;
    OSErr result;
    std::vector<std::vector<std::string>> ran;
  } cases[] = {
      {"a named helper",
       "Test Viewer",
       "",
       0,
       noErr,
       {{"xdg-mime", "query", "default", "x-scheme-handler/halvanetest"},
        {"xdg-mime", "default", "viewer.desktop", "x-scheme-handler/halvanetest"}}},
      {"the application itself",
       nullptr,
       "viewer.desktop\n",
       0,
       noErr,
       {{"xdg-mime", "query", "default", "x-scheme-handler/halvanetest"},
        {"xdg-mime", "default", "halvane.desktop", "x-scheme-handler/halvanetest"}}},
      {"already the handler: nothing written",
       "Test Viewer",
       "viewer.desktop\n",
       0,
       noErr,
       {{"xdg-mime", "query", "default", "x-scheme-handler/halvanetest"}}},
      {"no entry of that name", "No Such Program", "", 0, fnfErr, {}},
      {"xdg-mime fails",
       "Test Viewer",
       "",
       2,
       ioErr,
       {{"xdg-mime", "query", "default", "x-scheme-handler/halvanetest"},
        {"xdg-mime", "default", "viewer.desktop", "x-scheme-handler/halvanetest"}}},
  };
  for (const Case& c : cases) {
    // One answer serves both xdg-mime calls, so in the failing case the query and the write both
    // get status 2.
    runAnswers = {{"xdg-mime", {c.status, c.current}}};
    if (c.status) runAnswers["xdg-mime"].output = "";
    ran.clear();
    Str255 name;
    if (c.name) CToPStr(c.name, name);
    EXPECT_EQ(SetProtocolHelperApp(PStr("halvanetest"), c.name ? name : nullptr, 0), c.result) << c.what;
    EXPECT_EQ(ran, c.ran) << c.what;
  }
  ran.clear();
  // A scheme holding a blank is refused by both calls before xdg-mime runs.
  EXPECT_EQ(SetProtocolHelperApp((const unsigned char*)"\3a b", nullptr, 0), paramErr);
  EXPECT_EQ(RemoveProtocolHelper((const unsigned char*)"\3a b"), paramErr);
  EXPECT_TRUE(ran.empty());
}

// A user's desktop in folders of the test's own: entries in data/, settings
// in config/, and no system folders or desktop names of the machine's.
struct DesktopFolders : TempFolder {
  // HOME is redirected as well, so any fallback to ~/.config also lands inside the test's folder.
  ScopedEnv home{"HOME", (*this / "home").c_str()};
  ScopedEnv dataHome{"XDG_DATA_HOME", (*this / "data").c_str()};
  ScopedEnv dataDirs{"XDG_DATA_DIRS", (*this / "system").c_str()};
  ScopedEnv configHome{"XDG_CONFIG_HOME", (*this / "config").c_str()};
  ScopedEnv configDirs{"XDG_CONFIG_DIRS", (*this / "system-config").c_str()};
  // XDG_CURRENT_DESKTOP is unset, so no desktop-specific mimeapps lists take part.
  ScopedEnv desktop{"XDG_CURRENT_DESKTOP", nullptr};
};

// The whole way with the desktop's real xdg-mime, in folders of the test's
// own: the entry that names the scheme is its handler by default; a helper
// set in the user's settings is the one read back, and once it is removed
// the default is back; the user's other choices stay.
TEST_F(LaunchingTest, AHandlerSetIsReadBackAndRemovedFromTheUsersSettings) {
  // Uses the real xdg-mime. The fixture's destructor puts the previous run hook back.
  SetRunProc(nullptr);
  DesktopFolders home;
  // This entry declares the scheme in MimeType, so xdg-mime finds it as the default before any
  // setting exists. Its CRLF lines check that the name is still read cleanly.
  home.Write("data/applications/halvane-test-viewer.desktop",
             "[Desktop Entry]\r\nType=Application\r\nName=Test Viewer\r\nExec=true %u\r\n"
             "MimeType=x-scheme-handler/halvanetest;\r\n");
  home.Write("data/applications/notes.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=true %u\n");
  // An unrelated choice of the user's that every later write and removal must keep.
  const std::string list = home.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=notes.desktop\n");
  Str255 scheme;
  CToPStr("halvanetest", scheme);
  // Returns the helper's name or "error N". On every call it checks that the creator is set to 0
  // only when the lookup succeeds.
  auto helper = [&] {
    Str255 name;
    name[0] = 0;
    UInt32 creator = 99;
    OSErr error = GetProtocolHelperApp(scheme, name, &creator);
    EXPECT_EQ(creator, error ? 99u : 0u);
    return error ? "error " + std::to_string(error) : std::string((char*)name + 1, name[0]);
  };
  ASSERT_EQ(helper(), "Test Viewer") << "the entry naming the scheme, read through its CRLF lines";

  Str255 notes;
  CToPStr("Notes", notes);
  ASSERT_EQ(SetProtocolHelperApp(scheme, notes, 0), noErr);
  EXPECT_EQ(helper(), "Notes");
  std::string written = ReadWholeFile(list);
  EXPECT_NE(written.find("x-scheme-handler/halvanetest=notes.desktop"), std::string::npos) << written;
  EXPECT_NE(written.find("text/plain=notes.desktop"), std::string::npos) << written;

  // Once the user's setting is removed, the entry naming the scheme is the default again. A second
  // removal finds nothing and answers fnfErr.
  EXPECT_EQ(RemoveProtocolHelper(scheme), noErr);
  EXPECT_EQ(helper(), "Test Viewer");
  written = ReadWholeFile(list);
  EXPECT_EQ(written.find("halvanetest"), std::string::npos) << written;
  EXPECT_NE(written.find("text/plain=notes.desktop"), std::string::npos) << written;
  EXPECT_EQ(RemoveProtocolHelper(scheme), fnfErr) << "nothing left to remove";
  EXPECT_EQ(helper(), "Test Viewer");
}

// A relative XDG_CONFIG_HOME is ignored by the program, and so by the
// desktop's xdg-mime it starts: the handler is set in the user's settings
// that the program reads, and removed from there again.
TEST_F(LaunchingTest, ARelativeConfigFolderNamesNoOtherSettingsForTheHelpers) {
  SetRunProc(nullptr);
  DesktopFolders home;
  // A relative XDG_CONFIG_HOME is ignored, so settings fall back to $HOME/.config, which is
  // home/.config here.
  ScopedEnv relative("XDG_CONFIG_HOME", "config");
  // Restores the working folder on every way out, including an ASSERT's early return.
  struct WorkingFolder {
    std::filesystem::path before = std::filesystem::current_path();
    ~WorkingFolder() { std::filesystem::current_path(before); }
  } keep;
  // The working folder is moved into the test's folder, so a relative "config" would resolve to
  // home/config. The last check proves nothing was written there.
  std::filesystem::current_path(home.Path());
  home.Write("data/applications/notes.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=true %u\n");
  Str255 notes;
  CToPStr("Notes", notes);
  ASSERT_EQ(SetProtocolHelperApp(PStr("halvanetest"), notes, 0), noErr);
  const std::string list = home / "home/.config/mimeapps.list";
  EXPECT_NE(ReadWholeFile(list).find("x-scheme-handler/halvanetest=notes.desktop"), std::string::npos)
      << ReadWholeFile(list);
  EXPECT_EQ(RemoveProtocolHelper(PStr("halvanetest")), noErr);
  EXPECT_EQ(ReadWholeFile(list).find("halvanetest"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(home / "config/mimeapps.list")) << "settings the program never reads";
}

// xdg-mime writes an entry's id through awk, which expands its backslash
// escapes: such an id, or one that splits or lists in the settings file or
// reads as an option, is refused before anything is run, and the user's
// settings stay as they were (the real xdg-mime runs here).
TEST_F(LaunchingTest, AHelperWhoseIdXdgMimeWouldMangleIsRefused) {
  SetRunProc(nullptr);
  DesktopFolders home;
  const std::string settings = "[Default Applications]\ntext/plain=notes.desktop\n";
  const std::string list = home.Write("config/mimeapps.list", settings);
  // Ids holding a backslash escape, ';', a newline, '=' or a leading '-'. The first tries to
  // inject a second https line.
  const char* const ids[] = {
      "bs\\nx-scheme-handler\\057https=evil.desktop",
      "back\\slash.desktop",
      "semi;colon.desktop",
      "new\nline.desktop",
      "equals=sign.desktop",
      "-option.desktop",
  };
  for (const char* id : ids) {
    SCOPED_TRACE(id);
    // The entry's file name is the id that would be handed to xdg-mime.
    const std::string entry = home.Write(std::string("data/applications/") + id,
                                         "[Desktop Entry]\nType=Application\nName=Hostile\nExec=true %u\n");
    Str255 name;
    CToPStr("Hostile", name);
    EXPECT_EQ(SetProtocolHelperApp(PStr("halvanetest"), name, 0), paramErr);
    EXPECT_EQ(ReadWholeFile(list), settings);
    // The entry is removed so the next id is the only one named "Hostile".
    std::filesystem::remove(entry);
  }
}

// The desktop's key-file reader takes a key with blanks around '=', blanks
// before it, any case, and a group header with blanks around it: every such
// line of the scheme leaves; other schemes, other groups and comments stay.
TEST_F(LaunchingTest, RemovingAHelperTakesEveryFormOfItsKey) {
  // Traced results: each matching line is dropped, and surviving lines are rewritten with LF
  // endings, as the group-with-blanks case shows. In "others stay", the comment, the other group,
  // the longer scheme and the localized [de] key all remain. Since nothing is removed, that case
  // answers fnfErr.
  struct Case {
    const char* what;
    std::string before, after;
    OSErr result;
  } cases[] = {
      {"blanks around '='", "[Default Applications]\nx-scheme-handler/halvanetest = b.desktop\n",
       "[Default Applications]\n", noErr},
      {"blanks before the key", "[Default Applications]\n \tx-scheme-handler/halvanetest=b.desktop\n",
       "[Default Applications]\n", noErr},
      {"upper-case key", "[Default Applications]\nX-Scheme-Handler/HalvaneTest=b.desktop\n", "[Default Applications]\n",
       noErr},
      {"blanks around the group", "  [Default Applications]  \r\nx-scheme-handler/halvanetest=b.desktop\r\n",
       "  [Default Applications]  \n", noErr},
      {"each of several forms",
       "[Default Applications]\nx-scheme-handler/halvanetest=a.desktop\ntext/plain=n.desktop\n"
       "x-scheme-handler/halvanetest\t= b.desktop\n",
       "[Default Applications]\ntext/plain=n.desktop\n", noErr},
      {"others stay",
       "# x-scheme-handler/halvanetest=a.desktop\n[Added Associations]\nx-scheme-handler/halvanetest=a.desktop\n"
       "[Default Applications]\nx-scheme-handler/halvanetests=b.desktop\nx-scheme-handler/halvanetest[de]=c.desktop\n",
       "# x-scheme-handler/halvanetest=a.desktop\n[Added Associations]\nx-scheme-handler/halvanetest=a.desktop\n"
       "[Default Applications]\nx-scheme-handler/halvanetests=b.desktop\nx-scheme-handler/halvanetest[de]=c.desktop\n",
       fnfErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets fresh folders, so no case sees another's list.
    DesktopFolders home;
    const std::string list = home.Write("config/mimeapps.list", c.before);
    EXPECT_EQ(RemoveProtocolHelper(PStr("halvanetest")), c.result);
    EXPECT_EQ(ReadWholeFile(list), c.after);
  }
}

// Each desktop the session names has its own settings file in the user's
// configuration folder; a name that would lead out of it is skipped, and
// the file it would name stays untouched.
TEST_F(LaunchingTest, RemovingAHelperNeverLeavesTheConfigFolder) {
  // Only the plain list and each named desktop's list inside config are cleaned.
  DesktopFolders home;
  const std::string handler = "[Default Applications]\nx-scheme-handler/halvanetest=b.desktop\n";
  const std::string outside = home.Write("outside/x-mimeapps.list", handler);
  const std::string above = home.Write("x-mimeapps.list", handler);
  const std::string own = home.Write("config/gnome-mimeapps.list", handler);
  const std::string list = home.Write("config/mimeapps.list", handler);
  // "GNOME" is lowercased to gnome-mimeapps.list and cleaned. "../outside/X" and "../x" would name
  // outside/x-mimeapps.list and the x-mimeapps.list above config, and both stay as they were.
  ScopedEnv desktops("XDG_CURRENT_DESKTOP", "../outside/X:..:../x:outside/X:GNOME");
  EXPECT_EQ(RemoveProtocolHelper(PStr("halvanetest")), noErr);
  EXPECT_EQ(ReadWholeFile(outside), handler);
  EXPECT_EQ(ReadWholeFile(above), handler);
  EXPECT_EQ(ReadWholeFile(own), "[Default Applications]\n");
  EXPECT_EQ(ReadWholeFile(list), "[Default Applications]\n");
}

// The link's own button carries the cancel command. Clicking it launches the link, and the dialog
// still ends as kHICommandCancel.
TEST_F(LaunchingTest, LinkDialogOpensTheLinkAndEndsAsCancel) {
  presenter.ClickControl(kHICommandCancel);
  EXPECT_EQ(LaunchURLDialog(PStr("Get the driver from:"), PStr("http://example.invalid/driver"), PStr("Later"), 1),
            kHICommandCancel);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0][1], "http://example.invalid/driver");
  // Shown as texts and buttons, the link is a button of its own.
  presenter.ClickTitle("Open Link");
  EXPECT_EQ(LaunchURLDialog(PStr("Get it:"), PStr("http://example.invalid/x"), PStr("Later"), 1), kHICommandCancel);
  EXPECT_EQ(launched.size(), 2u);
  // The link button must not answer Escape, or Escape would open the link.
  MessageBoxPlan plan = PlanMessageBox(presenter.shown.back());
  for (const auto& b : plan.buttons) {
    if (presenter.shown.back().buttons[size_t(b.index)].title == "Open Link") {
      EXPECT_FALSE(b.escapeKey);
    }
  }
  // The link is shown as the first text, ahead of the message.
  EXPECT_EQ(presenter.shown.back().texts, (std::vector<std::string>{"http://example.invalid/x", "Get it:"}));
  // Return chooses OK, the "Later" button, which launches nothing, so the count stays at 2.
  presenter.Key(keychar::kReturn);
  EXPECT_EQ(LaunchURLDialog(PStr("m"), PStr("http://example.invalid/"), PStr("Download Later Please"), 1),
            kHICommandOK);
  const DialogView& v = presenter.shown.back();
  ASSERT_EQ(v.buttons.size(), 2u);
  // The first button is sized to its 21-character title: 21 × 7 + 16 = 163.
  EXPECT_EQ(v.buttons[0].bounds.right - v.buttons[0].bounds.left, 21 * 7 + 16);
  EXPECT_EQ(launched.size(), 2u);
  // A hidden menu bar shows for the dialog and hides again afterwards.
  QK_HideMenuBar();
  bool barShown = false;
  // The scripted action records the menu bar's state while the dialog is showing, then presses
  // Return.
  presenter.Do([&](const DialogView&) {
    barShown = IsMenuBarVisible();
    return DialogAction{DialogAction::Key, -1, keychar::kReturn, 0, nullptr, 0};
  });
  EXPECT_EQ(LaunchURLDialog(PStr("m"), PStr("http://example.invalid/"), PStr("OK"), 1), kHICommandOK);
  EXPECT_TRUE(barShown);
  EXPECT_FALSE(IsMenuBarVisible());
}

// A plain TEST with no recorder fixture. "true" has to start, a missing path gives fnfErr, and an
// empty argument list gives paramErr.
TEST(PlatformLaunch, StartsProgramsWithoutAShellAndReportsMissingOnes) {
  EXPECT_EQ(LaunchProgram({"true"}), noErr);
  EXPECT_EQ(LaunchProgram({"/nonexistent/program", "arg"}), fnfErr);
  EXPECT_EQ(LaunchProgram({}), paramErr);
}

// Explorer's creator gets class 'mos!' and id 'ourl', and any other creator gets 'WWW!' and
// 'OURL'. A nonzero newWindow gives a WIND parameter of 0 and zero gives -1. A target the caller
// supplies replaces the one built from the creator.
TEST_F(LaunchingTest, OpenURLEventsNameTheBrowserAndTheWindow) {
  const UInt32 explorer = FOUR_CHAR('M', 'S', 'I', 'E'), other = FOUR_CHAR('O', 'W', 'E', 'B');
  AEAddressDesc given;
  ASSERT_EQ(AECreateDesc(typeApplSignature, "XYZW", 4, &given), noErr);
  struct Case {
    UInt32 creator;
    AEAddressDesc* target;
    unsigned char newWindow;
    UInt32 eventClass, eventID;
    std::string address;
    SInt32 window;
  } cases[] = {
      {explorer, nullptr, 1, FOUR_CHAR('m', 'o', 's', '!'), FOUR_CHAR('o', 'u', 'r', 'l'), "EISM", 0},
      {other, nullptr, 0, FOUR_CHAR('W', 'W', 'W', '!'), FOUR_CHAR('O', 'U', 'R', 'L'), "BEWO", -1},
      {other, &given, 1, FOUR_CHAR('W', 'W', 'W', '!'), FOUR_CHAR('O', 'U', 'R', 'L'), "XYZW", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    AppleEvent event{};
    // The UTF-8 bytes of the link pass into the direct list unchanged.
    ASSERT_EQ(MakeOpenURLEvent("https://example.invalid/\xc3\xa9", &event, c.creator, c.target, c.newWindow), noErr);
    EXPECT_EQ(event.eventClass, c.eventClass);
    EXPECT_EQ(event.eventID, c.eventID);
    EXPECT_EQ(event.target.descriptorType, typeApplSignature);
    // A signature made here is the creator code in memory order.
    std::string address = event.target.data;
    // The expected strings such as "EISM" are those of a little-endian machine. The check instead
    // compares the creator's own bytes in memory order, so it holds on either byte order.
    if (c.target == nullptr) {
      UInt32 code = c.creator;
      EXPECT_EQ(address, std::string(reinterpret_cast<const char*>(&code), 4));
    } else {
      EXPECT_EQ(address, c.address);
    }
    ASSERT_TRUE(event.hasDirectList);
    EXPECT_EQ(event.directList, std::vector<std::string>{"https://example.invalid/\xc3\xa9"});
    ASSERT_EQ(event.params.size(), 1u);
    EXPECT_EQ(event.params[0].first, FOUR_CHAR('W', 'I', 'N', 'D'));
    SInt32 window = 0;
    ASSERT_EQ(event.params[0].second.data.size(), sizeof window);
    std::memcpy(&window, event.params[0].second.data.data(), sizeof window);
    EXPECT_EQ(window, c.window);
  }
  // The caller's target is left to the caller.
  EXPECT_EQ(given.data, "XYZW");
  AppleEvent event{};
  // A null link is refused before any event is built, and nothing is ever launched here.
  EXPECT_EQ(MakeOpenURLEvent(nullptr, &event, other, nullptr, 0), paramErr);
  EXPECT_TRUE(launched.empty());
}

TEST_F(LaunchingTest, AnApplicationFoundByCreatorIsNotLaunchedHere) {
  TempFolder folder;
  FileClass dir;
  // Describes the temporary folder as a valid folder to search.
  dir.ref.path = folder.Path();
  dir.folder = 1;
  dir.valid = 1;
  // Nothing to find, and a file found: neither launches anything.
  EXPECT_NE(LaunchAppByCreator(&dir, kAnyCode, kAnyCode), noErr);
  // The shell script found answers -1 and still launches nothing.
  folder.Write("tool", "#!/bin/sh\n");
  EXPECT_EQ(LaunchAppByCreator(&dir, kAnyCode, kAnyCode), -1);
  EXPECT_NE(LaunchAppByCreator(nullptr, kAnyCode, kAnyCode), noErr);
  EXPECT_TRUE(launched.empty());
}

}  // namespace
