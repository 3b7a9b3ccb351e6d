// The user's data folder holds more than the game's own folder: another
// program's link that loops, named to come before "Halvane", lies beside
// it. A start with the game's folder already there (every start after the
// first) goes past its folders to the menu and ends cleanly, with nothing
// to tell, and leaves the link alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

TEST(UnrelatedItemsTest, ALinkThatLoopsBesideTheGamesFolderStopsNoStart) {
  Desktop desktop;
  UserHome home;
  home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>");
  const std::string folder = home.DataHome() + "/Halvane";
  const std::string loop = home.DataHome() + "/Aloop";
  std::filesystem::create_directories(folder);
  ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);

  Program program(desktop, home);
  ASSERT_EQ(OpenToTheMenu(program), "");
  const auto end = QuitWithCtrlQ(program);
  ASSERT_TRUE(end) << program.Diagnostics();
  EXPECT_TRUE(end->Clean()) << Describe(*end) << "\n" << program.Diagnostics();
  EXPECT_EQ(program.Stderr(), "");
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_TRUE(std::filesystem::is_symlink(loop));
}

}  // namespace
