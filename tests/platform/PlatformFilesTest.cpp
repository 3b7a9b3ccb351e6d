/*
 * Tests the platform file layer against the real file system: errno-to-engine-code mapping, path
 * normalising, well-known folder lookup from HOME and the XDG variables, listing, moving,
 * creating, deleting, link resolution, lock checks, descriptor counts and non-blocking opens. Each
 * test builds its own scratch tree with ScopedHome or TempFolder and sets variables with ScopedEnv
 * before calling the platform functions. Folder cases are table-driven, so a case's arrange step
 * always runs on a fresh home before the lookup. Tests that could block on a named pipe either run
 * the call through CallNeverWaits or NEVER_WAITS, or run it as an ordinary user and expect -1 if
 * it does not end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformFiles.h"
#include "support/NeverWaits.h"
#include "support/OrdinaryUser.h"
#include "support/TempFolder.h"

namespace {

// Each errno is paired with the engine code it must become. EBUSY and ENOTEMPTY both give fBsyErr,
// so a busy item and a non-empty folder look alike to callers. The errno is streamed so a failure
// names its row.
TEST(PlatformFiles, ErrnoValuesBecomeEngineCodes) {
  const struct {
    int error;
    OSErr code;
  } cases[] = {{0, noErr},           {ENOENT, fnfErr},   {EEXIST, dupFNErr},  {EBUSY, fBsyErr},
               {ENOTEMPTY, fBsyErr}, {EINVAL, paramErr}, {ENOTDIR, dirNFErr}, {ENOSPC, dskFulErr},
               {EACCES, permErr},    {EROFS, vLckdErr},  {EMFILE, tmfoErr},   {EIO, ioErr}};
  for (auto c : cases) EXPECT_EQ(OSErrOfErrno(c.error), c.code) << c.error;
}

// A trailing slash and ".." are removed, so "/a/b/../c/" gives "/a/c". An empty path stays empty
// instead of becoming the working folder. A relative "x" is joined to current_path. The parent of
// a top-level item is "/", and JoinPath adds no second slash after the root.
TEST(PlatformFiles, PathsAreAbsoluteAndNormal) {
  EXPECT_EQ(AbsolutePath("/a/b/../c/"), "/a/c");
  EXPECT_EQ(AbsolutePath("/"), "/");
  EXPECT_EQ(AbsolutePath(""), "");
  EXPECT_EQ(AbsolutePath("x"), std::filesystem::current_path().string() + "/x");
  EXPECT_EQ(ParentPath("/a/b"), "/a");
  EXPECT_EQ(ParentPath("/a"), "/");
  EXPECT_EQ(LastComponent("/a/b.txt"), "b.txt");
  EXPECT_EQ(JoinPath("/", "a"), "/a");
  EXPECT_EQ(JoinPath("/x", "a"), "/x/a");
}

// arrange runs on the freshly made home before the lookup, so it can set variables or write files
// there. expected is computed from that same home, because its paths differ from run to run.
struct FolderCase {
  const char* name;
  PlatformFolder which;
  bool local;
  std::function<void(const ScopedHome&)> arrange;
  std::function<std::string(const ScopedHome&)> expected;
};

// Only absolute XDG values count: "rel/conf" falls back to Home/.config. In the local case the
// relative "rel" entry is skipped and the first absolute entry wins, with Halvane appended.
// XDG_DATA_HOME is used as it stands, with no name appended.
TEST(PlatformFiles, WellKnownFoldersFollowTheXdgFolders) {
  const FolderCase cases[] = {
      {"preferences", kPreferencesFolderType, false, [](const ScopedHome&) {},
       [](const ScopedHome& h) { return h.Home() + "/.config/Halvane"; }},
      {"preferences without XDG_CONFIG_HOME", kPreferencesFolderType, false,
       [](const ScopedHome&) { unsetenv("XDG_CONFIG_HOME"); },
       [](const ScopedHome& h) { return h.Home() + "/.config/Halvane"; }},
      {"relative XDG_CONFIG_HOME is ignored", kPreferencesFolderType, false,
       [](const ScopedHome&) { setenv("XDG_CONFIG_HOME", "rel/conf", 1); },
       [](const ScopedHome& h) { return h.Home() + "/.config/Halvane"; }},
      {"local preferences", kPreferencesFolderType, true,
       [](const ScopedHome& h) { setenv("XDG_CONFIG_DIRS", ("rel:" + h.Folder() / "etc" + ":/nowhere").c_str(), 1); },
       [](const ScopedHome& h) { return h.Folder() / "etc/Halvane"; }},
      {"application support", kApplicationSupportFolderType, false,
       [](const ScopedHome& h) { setenv("XDG_DATA_HOME", (h.Folder() / "data").c_str(), 1); },
       [](const ScopedHome& h) { return h.Folder() / "data"; }},
      {"desktop from user-dirs.dirs", kDesktopFolderType, false,
       [](const ScopedHome& h) {
         // The quoted value's $HOME is expanded, giving Home/Bureau, and the leading comment line
         // is skipped.
         h.Folder().Write("home/.config/user-dirs.dirs",
                          "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
         h.Folder().MakeFolder("home/Bureau");
       },
       [](const ScopedHome& h) { return h.Home() + "/Bureau"; }},
      {"configured desktop missing", kDesktopFolderType, false,
       [](const ScopedHome& h) {
         // When the configured desktop does not exist, the answer is the home itself, not the
         // home/Desktop made here.
         h.Folder().Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/no/such/desktop\"\n");
         h.Folder().MakeFolder("home/Desktop");
       },
       [](const ScopedHome& h) { return h.Home(); }},
      {"default desktop", kDesktopFolderType, false, [](const ScopedHome& h) { h.Folder().MakeFolder("home/Desktop"); },
       [](const ScopedHome& h) { return h.Home() + "/Desktop"; }},
      {"no desktop at all", kDesktopFolderType, false, [](const ScopedHome&) {},
       [](const ScopedHome& h) { return h.Home(); }},
      {"trash", kTrashFolderType, false, [](const ScopedHome&) {},
       [](const ScopedHome& h) { return h.Home() + "/.local/share/Trash"; }},
      {"temporary", kTemporaryFolderType, false, [](const ScopedHome&) {},
       [](const ScopedHome& h) { return h.Folder() / "tmp"; }},
      {"missing TMPDIR", kTemporaryFolderType, false, [](const ScopedHome&) { setenv("TMPDIR", "/no/such/tmp", 1); },
       [](const ScopedHome&) { return std::string("/tmp"); }},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedHome home;
    // XDG_CONFIG_DIRS is cleared for every case so the machine's own value cannot decide the local
    // lookup; the local case's arrange sets it after this.
    ScopedEnv dirs("XDG_CONFIG_DIRS", nullptr);
    c.arrange(home);
    FSRef folder;
    // create is true for every kind except the desktop, so desktop cases must find a folder that
    // already exists. is_directory below checks the result exists either way.
    ASSERT_EQ(PlatformFindFolder(c.which, c.local, c.which != kDesktopFolderType, &folder), noErr);
    EXPECT_EQ(folder.path, c.expected(home));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path));
    // A trash folder must also come with its files and info subfolders.
    if (c.which == kTrashFolderType) {
      EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/files"));
      EXPECT_TRUE(std::filesystem::is_directory(folder.path + "/info"));
    }
  }
}

// A named pipe in place of the desktop's settings file is no settings file:
// the search goes on without it, and never waits for a writer.
TEST(PlatformFiles, ANamedPipeInPlaceOfTheDesktopSettingsHoldsNoSearch) {
  ScopedHome home;
  home.Folder().MakeFolder("home/.config");
  // A named pipe stands where user-dirs.dirs is read; opening it for reading with no writer would
  // block.
  ASSERT_EQ(mkfifo((home.Home() + "/.config/user-dirs.dirs").c_str(), 0600), 0);
  home.Folder().MakeFolder("home/Desktop");
  // The home is handed to the ordinary user first, so that user can search it. The work returns 0
  // only when the lookup succeeds and lands on home/Desktop.
  GiveToOrdinaryUser(home.Folder().Path());
  const int found = RunAsOrdinaryUser([&] {
    FSRef folder;
    return PlatformFindFolder(kDesktopFolderType, false, false, &folder) == noErr &&
                   folder.path == home.Home() + "/Desktop"
               ? 0
               : 1;
  });
  EXPECT_EQ(found, 0) << "1: another folder, -1: the search did not end";
}

// Every XDG variable holding a relative path counts as unset: each list
// entry on its own, and a whole variable as a folder. Null leaves a variable
// unset, "~" stands for the home folder and "@" for the test's folder.
TEST(PlatformFiles, XdgBaseFoldersIgnoreRelativeValues) {
  const struct {
    const char* name;
    const char* configHome;
    const char* dataHome;
    const char* dataDirs;
    const char* config;
    std::vector<std::string> data;
  } cases[] = {
      {"unset", nullptr, nullptr, nullptr, "~/.config", {"~/.local/share", "/usr/local/share", "/usr/share"}},
      {"empty", "", "", "", "~/.config", {"~/.local/share", "/usr/local/share", "/usr/share"}},
      {"absolute", "@/conf", "@/data", "@/a:@/b", "@/conf", {"@/data", "@/a", "@/b"}},
      {"relative", "conf", "data", "a:b", "~/.config", {"~/.local/share", "/usr/local/share", "/usr/share"}},
      {"relative entries of a list", "@/conf", "./data", "a::@/b:c", "@/conf", {"~/.local/share", "@/b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedHome home;
    // Every '~' becomes the home and every '@' the test folder, so "@/a:@/b" becomes
    // "<folder>/a:<folder>/b".
    auto path = [&](std::string p) {
      for (auto [mark, folder] : {std::pair{'~', home.Home()}, std::pair{'@', home.Folder().Path()}})
        for (size_t at; (at = p.find(mark)) != std::string::npos;) p.replace(at, 1, folder);
      return p;
    };
    // A null in the table stays nullopt, which the ScopedEnv lines pass on as nullptr.
    auto value = [&](const char* v) { return v ? std::optional<std::string>(path(v)) : std::nullopt; };
    auto config = value(c.configHome), dataHome = value(c.dataHome), dataDirs = value(c.dataDirs);
    ScopedEnv configVar("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
    ScopedEnv dataVar("XDG_DATA_HOME", dataHome ? dataHome->c_str() : nullptr);
    ScopedEnv dirsVar("XDG_DATA_DIRS", dataDirs ? dataDirs->c_str() : nullptr);
    // In the list case "./data" falls back to ~/.local/share. "a::@/b:c" keeps only @/b, dropping
    // the relative and empty entries. Once one entry survives, the system defaults are not added.
    EXPECT_EQ(PlatformConfigHome(), path(c.config));
    std::vector<std::string> data;
    for (const std::string& folder : c.data) data.push_back(path(folder));
    EXPECT_EQ(PlatformDataFolders(), data);
  }
}

// Without an absolute HOME and without a password entry the user's folders
// are unknown: none is found and nothing is made, least of all in the
// working folder; no relative value stands in for a folder. The folders that
// are no one's own are still found.
TEST(PlatformFiles, WithoutAHomeTheUsersFoldersAreNotFoundAndNothingIsMade) {
  ScopedHome home;
  const std::string work = home.Folder().MakeFolder("work");
  home.Folder().MakeFolder("work/Desktop");
  const struct {
    const char* what;
    const char* home;
    std::string (*passwordHome)();
  } homes[] = {
      {"no HOME, no password entry", nullptr, [] { return std::string(); }},
      {"a relative HOME and password entry", "home", [] { return std::string("home"); }},
  };
  // The test moves into work so that anything made from a relative value lands there; before is
  // the folder to return to.
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_EQ(chdir(work.c_str()), 0);
  for (const auto& h : homes) {
    SCOPED_TRACE(h.what);
    ScopedEnv homeVar("HOME", h.home);
    ScopedEnv config("XDG_CONFIG_HOME", "conf");
    ScopedEnv data("XDG_DATA_HOME", "data");
    // SetPasswordHomeLookup returns the lookup it replaces. The loop restores it at the end of
    // each case, so every case starts from the system lookup.
    const PasswordHomeLookup system = SetPasswordHomeLookup(h.passwordHome);
    EXPECT_EQ(HomePath(), "");
    EXPECT_EQ(PlatformConfigHome(), "");
    for (PlatformFolder which :
         {kPreferencesFolderType, kApplicationSupportFolderType, kDesktopFolderType, kTrashFolderType}) {
      SCOPED_TRACE(which);
      for (bool create : {false, true}) {
        FSRef folder;
        // Both with and without create the answer is fnfErr. folder.path is printed to show where
        // a wrong answer pointed.
        EXPECT_EQ(PlatformFindFolder(which, false, create, &folder), fnfErr) << folder.path;
      }
    }
    FSRef folder;
    // The temporary folder does not depend on a home, so it is still found.
    EXPECT_EQ(PlatformFindFolder(kTemporaryFolderType, false, true, &folder), noErr);
    // Only absolute XDG_CONFIG_DIRS or XDG_DATA_DIRS entries may be passed on: no HOME and no
    // relative home variable.
    for (const std::string& entry : PlatformFolderEnvironment())
      EXPECT_TRUE(entry.rfind("XDG_CONFIG_DIRS=/", 0) == 0 || entry.rfind("XDG_DATA_DIRS=/", 0) == 0) << entry;
    SetPasswordHomeLookup(system);
  }
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(work)) made.push_back(entry.path().filename());
  ASSERT_EQ(chdir(before.c_str()), 0);
  // Only the Desktop folder the test itself made may be in the working folder.
  EXPECT_EQ(made, std::vector<std::string>{"Desktop"}) << "made in the working folder";
}

TEST(PlatformFiles, AFolderThatMayNotBeMadeIsNotFound) {
  ScopedHome home;
  FSRef folder;
  // In a fresh home, with create false, the preferences folder not yet made is not found.
  EXPECT_EQ(PlatformFindFolder(kPreferencesFolderType, false, false, &folder), fnfErr);
  home.Folder().Write("blocker", "a file where a folder should be");
  // XDG_CONFIG_HOME points at a regular file, so no folder can be made there; any error code is
  // accepted.
  ScopedEnv config("XDG_CONFIG_HOME", (home.Folder() / "blocker").c_str());
  EXPECT_NE(PlatformFindFolder(kPreferencesFolderType, false, true, &folder), noErr);
}

TEST(PlatformFiles, ItemsAreListedInByteOrderAndMovesNeverReplace) {
  TempFolder folder;
  for (const char* name : {"b", "B", "a", "a b", "_"}) folder.Write(name, name);
  std::vector<std::string> names;
  ASSERT_EQ(PlatformListFolder(FSRef{folder.Path()}, &names), noErr);
  // Names are ordered by byte: 'B' (0x42) comes before '_' (0x5F), which comes before lowercase
  // letters, and "a" comes before "a b" as its prefix.
  EXPECT_EQ(names, (std::vector<std::string>{"B", "_", "a", "a b", "b"}));
  EXPECT_EQ(PlatformListFolder(FSRef{folder / "none"}, &names), fnfErr);

  // Moving onto an existing file fails with dupFNErr and leaves the target's content as it was.
  EXPECT_EQ(PlatformMove(FSRef{folder / "a"}, FSRef{folder / "b"}), dupFNErr);
  EXPECT_EQ(ReadWholeFile(folder / "b"), "b");
  folder.MakeFolder("dir");
  folder.MakeFolder("dir2");
  EXPECT_EQ(PlatformMove(FSRef{folder / "dir"}, FSRef{folder / "dir2"}), dupFNErr);
  EXPECT_EQ(PlatformMove(FSRef{folder / "dir"}, FSRef{folder / "dir3"}), noErr);
  EXPECT_EQ(PlatformMove(FSRef{folder / "a"}, FSRef{folder / "c"}), noErr);
  EXPECT_EQ(ReadWholeFile(folder / "c"), "a");
  EXPECT_EQ(PlatformCreateFile(FSRef{folder / "c"}), dupFNErr);
  EXPECT_EQ(PlatformCreateFolder(FSRef{folder / "dir2"}), dupFNErr);
  folder.Write("dir2/x", "");
  // Deleting a folder that still holds an item answers fBsyErr.
  EXPECT_EQ(PlatformDelete(FSRef{folder / "dir2"}), fBsyErr);
}

TEST(PlatformFiles, LinksResolveAndDanglingOnesAreNotFound) {
  TempFolder folder;
  std::string target = folder.Write("target", "t");
  ASSERT_EQ(symlink(target.c_str(), (folder / "link").c_str()), 0);
  ASSERT_EQ(symlink((folder / "gone").c_str(), (folder / "dangling").c_str()), 0);
  bool alias = false;
  FSRef resolved;
  // Resolving a link reports alias true and gives the target path; resolving a plain file reports
  // alias false.
  ASSERT_EQ(PlatformResolveAlias(FSRef{folder / "link"}, &alias, &resolved), noErr);
  EXPECT_TRUE(alias);
  EXPECT_EQ(resolved.path, target);
  ASSERT_EQ(PlatformResolveAlias(FSRef{target}, &alias, &resolved), noErr);
  EXPECT_FALSE(alias);
  // A link whose target is gone gives fnfErr rather than the link itself.
  EXPECT_EQ(PlatformResolveAlias(FSRef{folder / "dangling"}, &alias, &resolved), fnfErr);
}

TEST(PlatformFiles, LocksOpenDescriptorsAndTheProgramsOwnFile) {
  TempFolder folder;
  std::string path = folder.Write("locked", "x");
  EXPECT_EQ(PlatformCheckWritable(FSRef{path}), noErr);
  // With write permission removed the answer is fLckdErr, not permErr.
  chmod(path.c_str(), 0444);
  EXPECT_EQ(PlatformCheckWritable(FSRef{path}), fLckdErr);
  EXPECT_EQ(PlatformCheckWritable(FSRef{folder / "none"}), fnfErr);

  // The count is compared with a baseline, because the runner may already hold other descriptors.
  SInt32 before = PlatformOpenDescriptorCount();
  int fd = open(path.c_str(), O_RDONLY);
  EXPECT_EQ(PlatformOpenDescriptorCount(), before + 1);
  close(fd);
  EXPECT_EQ(PlatformOpenDescriptorCount(), before);

  // The program path must name the running test binary.
  EXPECT_EQ(LastComponent(PlatformExecutablePath()), "test_platform");
}

TEST(PlatformFiles, ReadingOpensOnlyRegularFilesAndNeverWaits) {
  TempFolder folder;
  std::string file = folder.Write("Prefs.plist", "text");
  std::string pipe = folder / "Pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  // error is the errno expected when the open fails; it is not checked for the file that opens.
  struct Case {
    std::string path;
    bool opens;
    int error;
  } cases[] = {
      {file, true, 0},
      {pipe, false, EINVAL},
      {folder.Path(), false, EINVAL},
      {folder / "Missing", false, ENOENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string call = "OpenRegularFileForReading(" + c.path + ")";
    // A plain open of the pipe would block with no writer. errno is reset first so the captured
    // value comes from this call alone.
    const auto [opened, error] = CallNeverWaits(call.c_str(), [path = c.path] {
      errno = 0;
      FILE* file = OpenRegularFileForReading(path);
      return std::pair(file, errno);
    });
    EXPECT_EQ(opened != nullptr, c.opens);
    if (opened) {
      char text[8] = {};
      // The read asks for 8 bytes and gets all 4 of "text". The zeroed buffer ends the string
      // there.
      EXPECT_EQ(std::fread(text, 1, sizeof text, opened), 4u);
      EXPECT_EQ(std::string(text), "text");
      std::fclose(opened);
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  // A read fork on a named pipe opens at once and holds nothing.
  const auto fork = std::make_shared<SInt16>(-1);
  ASSERT_EQ(NEVER_WAITS(PlatformOpenFork(FSRef{pipe}, false, fork.get())), noErr);
  SInt64 length = -1;
  // Nothing writes to the pipe, so the fork's length is 0.
  EXPECT_EQ(PlatformForkLength(*fork, &length), noErr);
  EXPECT_EQ(length, 0);
  PlatformCloseFork(*fork);
}

}  // namespace
