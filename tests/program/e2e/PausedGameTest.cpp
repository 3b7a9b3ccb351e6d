// A paused game left alone is not drawn again while its picture stands;
// a window of another program that passes over it and goes leaves the
// game window showing that picture again, pause box and all.
#include <gtest/gtest.h>

#include <string>

#include "support/Poll.h"
#include "support/e2e/Desktop.h"
#include "support/e2e/GameScreens.h"
#include "support/e2e/OtherWindows.h"
#include "support/e2e/Program.h"

using namespace e2e;

namespace {

// A colour nothing of the program's shows.
constexpr Rgba kCover{255, 0, 255};

class PausedGameTest : public ::testing::Test {
 protected:
  PausedGameTest() { home.WritePreferences("<dict>\t<key>Full Screen</key>\t<false/></dict>"); }

  // A game started from the menu and paused with Escape; the paused
  // picture once it has stood unchanged for a second, or empty.
  ScreenImage PausedAndSettled() {
    if (std::string problem = OpenToTheMenu(program); !problem.empty()) {
      ADD_FAILURE() << problem;
      return {};
    }
    if (!GamePlaying(PlayFromTheMenu(program))) {
      ADD_FAILURE() << "no game\n" << program.Diagnostics();
      return {};
    }
    if (!PauseBoxShows(PauseWithEscape(program)) || !program.WaitForReady("pause box")) {
      ADD_FAILURE() << "no pause box\n" << program.Diagnostics();
      return {};
    }
    ScreenImage last, settled;
    PollUntil(
        [&] {
          const ScreenImage now = program.GrabContent();
          const int changed = ChangedPixels(now, last, {0, 0, now.Width(), now.Height()});
          last = now;
          if (changed != 0 || !PauseBoxShows(now)) return false;
          const std::string moved = HoldsFor(Millis(1000), [&] {
            const int n = ChangedPixels(program.GrabContent(), now, {0, 0, now.Width(), now.Height()});
            return n == 0 ? std::string() : std::to_string(n) + " pixels changed";
          });
          if (moved.empty()) settled = now;
          return moved.empty();
        },
        {}, Program::kFadeTimeout);
    if (settled.Empty()) ADD_FAILURE() << "the paused picture did not settle\n" << program.Diagnostics();
    return settled;
  }

  Desktop desktop;
  UserHome home;
  Program program{desktop, home};
};

// A window passes over the pause box and the game around it, and goes.
TEST_F(PausedGameTest, WhatAWindowPassingOverCoveredIsDrawnAgain) {
  const ScreenImage paused = PausedAndSettled();
  if (paused.Empty()) return;
  const ScreenRect content = program.Content();
  const ScreenRect coverInGame{80, 100, 480, 280};
  const ScreenRect cover{content.x + coverInGame.x, content.y + coverInGame.y, coverInGame.width, coverInGame.height};
  ScreenImage covered;
  {
    CoveringWindow passing(desktop, cover, kCover);
    ASSERT_TRUE(passing.WaitUntilShown()) << "the covering window did not show";
    covered = program.GrabContent();
    ASSERT_EQ(covered.At(coverInGame.x + 10, coverInGame.y + 10), kCover) << "the window did not cover the game";
  }

  ScreenImage after;
  const bool back = PollUntil([&] {
    after = program.GrabContent();
    return ChangedPixels(after, paused, coverInGame) == 0;
  });
  EXPECT_TRUE(back) << ChangedPixels(after, paused, coverInGame)
                    << " pixels of the paused game where the window passed differ from its picture before\n"
                    << program.Diagnostics();
  if (!back) {
    const std::string folder = ::testing::TempDir();
    paused.SavePng(folder + "/paused-before.png");
    covered.SavePng(folder + "/paused-covered.png");
    after.SavePng(folder + "/paused-after.png");
  }
  // Still paused, and the box still answers.
  EXPECT_TRUE(program.WaitForReady("pause box")) << program.Diagnostics();
  EXPECT_TRUE(EndedCleanly(EndWithSigterm(program), program, "SIGTERM"));
}

}  // namespace
