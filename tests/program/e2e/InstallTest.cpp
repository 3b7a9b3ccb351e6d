// The program installed as a Linux application: the build's install script,
// run into a prefix of its own, lays out the bundle, the launcher, the
// desktop entry and the icon theme's icons, and the installed launcher starts
// the game, whose window carries the application's icon.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

// Last: X11's macros (None, Success, ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// The width and height a PNG file's header gives; 0 by 0 for anything else.
std::pair<int, int> PngSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  if (!in || std::string(reinterpret_cast<char*>(header) + 1, 3) != "PNG") return {0, 0};
  auto word = [&](int at) { return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3]; };
  return {word(16), word(20)};
}

// The window's icon as the window manager reads it: width, height, then
// one ARGB value a pixel.
std::vector<unsigned long> WindowIcon(Desktop& desktop, XWindow window) {
  return LongProperty(desktop.X(), window, "_NET_WM_ICON", XA_CARDINAL, 1 << 20);
}

// The top-level entries of a folder, with the time each last changed.
using Entries = std::map<std::string, fs::file_time_type>;
Entries EntriesOf(const std::string& folder) {
  Entries entries;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    entries[e.path().filename()] = e.last_write_time();
  return entries;
}

// The names of the entries made, removed or changed between two looks.
std::string Changed(const Entries& before, const Entries& after) {
  std::string names;
  for (const auto& [name, time] : after)
    if (!before.count(name) || before.at(name) != time) names += " " + name;
  for (const auto& [name, time] : before)
    if (!after.count(name)) names += " " + name;
  return names;
}

// Installs the build into `prefix` as `cmake --install <build> --prefix` does,
// but with the list of installed files written into `staging`: cmake --install
// writes it into the build folder, which a test leaves alone. "" when
// installed, else why not.
std::string InstallInto(const std::string& build, const std::string& prefix, const TempFolder& staging) {
  std::string script = ReadWholeFile(build + "/cmake_install.cmake");
  const std::string manifest = "file(WRITE \"" + build + "/${CMAKE_INSTALL_MANIFEST}\"";
  const size_t at = script.find(manifest);
  if (at == std::string::npos || script.find(manifest, at + 1) != std::string::npos)
    return "the install script does not write its manifest as expected:\n" + script;
  script.replace(at, manifest.size(), "file(WRITE \"" + staging.Path() + "/${CMAKE_INSTALL_MANIFEST}\"");
  const std::string copy = staging.Write("cmake_install.cmake", script);
  const std::string command =
      "cmake -DCMAKE_INSTALL_PREFIX='" + prefix + "' -P '" + copy + "' >'" + staging.Path() + "/install.log' 2>&1";
  if (std::system(command.c_str()) != 0) return ReadWholeFile(staging / "install.log");
  return "";
}

TEST(Install, TheInstalledLauncherStartsTheGameWithItsIcon) {
  const std::string build = fs::path(DefaultBundle()).parent_path();
  TempFolder staging;
  const std::string usr = staging / "usr";
  const Entries before = EntriesOf(build);
  ASSERT_EQ(InstallInto(build, usr, staging), "");
  // Nothing was written beside the build; the manifest lists what went in.
  EXPECT_EQ(Changed(before, EntriesOf(build)), "") << "the install wrote into the build folder " << build;
  EXPECT_NE(ReadWholeFile(staging / "install_manifest.txt").find(usr + "/share/applications/halvane.desktop"),
            std::string::npos);

  // The launcher leads to the bundle's program; the bundle is whole.
  const std::string launcher = usr + "/bin/halvane";
  ASSERT_TRUE(fs::is_symlink(launcher));
  EXPECT_EQ(fs::canonical(launcher), fs::canonical(usr + "/share/halvane/Halvane.app/Contents/bin/halvane"));
  EXPECT_TRUE(fs::is_regular_file(usr + "/share/halvane/Halvane.app/Contents/Info.plist"));
  EXPECT_TRUE(fs::is_regular_file(usr + "/share/halvane/Halvane.app/Contents/Resources/Fonts/VAG Rounded BT.ttf"));

  const std::string entry = ReadWholeFile(usr + "/share/applications/halvane.desktop");
  for (const char* line : {"[Desktop Entry]", "Type=Application", "Name=Halvane", "Exec=halvane", "Icon=halvane",
                           "Categories=Game;ArcadeGame;"})
    EXPECT_NE(entry.find(std::string(line) + "\n"), std::string::npos) << line << " in\n" << entry;
  // The desktop's own checker takes the entry as it is installed: no error,
  // no warning (an unknown Version is an error to it).
  const std::string validate = "desktop-file-validate '" + usr + "/share/applications/halvane.desktop' >'" +
                               staging.Path() + "/validate.log' 2>&1";
  EXPECT_EQ(std::system(validate.c_str()), 0) << ReadWholeFile(staging / "validate.log");
  EXPECT_EQ(ReadWholeFile(staging / "validate.log"), "") << "desktop-file-validate has remarks";
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const std::string icon =
        usr + "/share/icons/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps/halvane.png";
    EXPECT_EQ(PngSize(icon), std::make_pair(size, size)) << icon;
  }

  Desktop desktop;
  UserHome home;
  home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
  Program program(desktop, home, usr + "/share/halvane/Halvane.app");
  program.SetExecutable(launcher);
  program.Start();
  ASSERT_TRUE(program.WaitForWindow()) << program.Diagnostics();
  program.WaitForPicture();
  // The installed bundle's pictures reach the screen.
  EXPECT_TRUE(TitleShows(program.SkipLogo())) << program.Diagnostics();

  const std::vector<unsigned long> icon = WindowIcon(desktop, program.Window());
  ASSERT_GE(icon.size(), 2u) << "the window has no icon";
  EXPECT_EQ(icon[0], 128u);
  EXPECT_EQ(icon[1], 128u);
  ASSERT_EQ(icon.size(), 2 + 128u * 128u);
  // The ship's hull is opaque and light, a corner outside the tile clear.
  const unsigned long middle = icon[2 + 80 * 128 + 64] & 0xFFFFFFFFu, corner = icon[2] & 0xFFFFFFFFu;
  EXPECT_EQ(middle >> 24, 0xFFu);
  EXPECT_GT((middle >> 8) & 0xFF, 0x80u) << std::hex << middle;
  EXPECT_EQ(corner >> 24, 0u) << std::hex << corner;

  ASSERT_TRUE(EndedCleanly(QuitWithCtrlQ(program), program, "Ctrl+Q"));
}

}  // namespace
