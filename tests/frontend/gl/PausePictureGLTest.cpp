// A paused game left alone is drawn once and then not again: the window
// shows the picture already. Any change over the paused game that the
// player can make or see is drawn in the next frame, and what the window
// shows is then the picture drawn whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "frontend/ApplicationHooks.h"
#include "frontend/GameDrawing.h"
#include "frontend/MainLoop.h"
#include "frontend/controls/SliderGL.h"
#include "frontend/gl/ArtWindowFixture.h"
#include "frontend/gl/PictureSizes.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "frontend/screens/PauseScreen.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "graphics/OpenGLFrame.h"
#include "graphics/gl/GLWindowFixture.h"
#include "platform/GLWindow.h"
#include "sound/AudioPrefs.h"
#include "support/GLServicesInUse.h"

namespace {

class PausePictureGL : public ArtWindowTest, public ::testing::WithParamInterface<PictureSize> {
 protected:
  void SetUp() override {
    if (!OpenWithArt(GetParam(), [] {
          glFADER.SetBright(255);
          StartGame();
          // What a pause before this one left is forgotten once the game runs.
          PausedPictureShown();
          PauseGame();
        }))
      return;
    drawBefore_ = drawFrameProc;
    drawFrameProc = DrawEverything;
  }
  void TearDown() override {
    drawFrameProc = drawBefore_;
    for (ScreenGL* s : std::initializer_list<ScreenGL*>{&aboutSCREEN, &confirmSCREEN, &pauseSCREEN})
      if (s->IsOpen()) s->Close();
    gamePLAY = gamePAUSE = gameFREEZE = 0;
    mainCURS.Hide();
    ArtWindowTest::TearDown();
  }

  // Frames shown by `frames` frames of the main loop.
  int Shown(int frames) {
    const UInt32 before = FramesShown();
    for (int i = 0; i < frames; ++i) ShowFrame();
    return int(FramesShown() - before);
  }

  // The picture the last frame shown left in the window, as its swap took
  // it (read from the back buffer just before the swap).
  static std::vector<UInt8>& ShownPicture() {
    static std::vector<UInt8> shown;
    return shown;
  }
  static const GLServices*& Platform() {
    static const GLServices* platform = nullptr;
    return platform;
  }
  static void SwapKeepingWhatIsShown(WindowPtr window) {
    glFinish();
    const Rect w = glDrawVars.windRect;
    ShownPicture().assign(size_t(w.right) * w.bottom * 4, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w.right, w.bottom, GL_RGBA, GL_UNSIGNED_BYTE, ShownPicture().data());
    Platform()->swapBuffers(window);
  }
  // The picture drawn whole now.
  std::vector<UInt8> DrawnWhole() {
    OpenGLBeginDraw(GamePort());
    DrawPicture();
    VisualFXGL(&glDrawVars.portRect);
    return FinishFrameAndReadWindow();
  }
  // The frame then shown was the whole drawing's: the main loop's next
  // frame is drawn (another frame was shown), and that is the one it holds.
  std::vector<UInt8> WholeThenShownAgain() {
    const std::vector<UInt8> whole = DrawnWhole();
    EXPECT_EQ(Shown(1), 1);
    return whole;
  }

 private:
  void (*drawBefore_)() = nullptr;
};

TEST_P(PausePictureGL, LeftAloneThePauseIsDrawnTwiceThenNotAgain) {
  if (!mainWIND) return;
  ASSERT_TRUE(gamePAUSE && pauseSCREEN.IsOpen());
  // The first frame unrecorded (drawing ends the sprites' flashes), the
  // second recorded.
  EXPECT_EQ(Shown(8), 2);
  EXPECT_TRUE(PausedPictureShown());
}

void Smaller(WindowPtr, SInt32* width, SInt32* height) {
  *width = 517;
  *height = 411;
}

struct Change {
  const char* what;
  std::function<void()> make, undo;
  bool held = true;  // the changed picture, left alone, is held (not during a fade)
  bool seen = true;  // the change shows in the picture
};

std::vector<Change> Changes() {
  MSButton* buttons = pauseSCREEN.buttons;
  return {
      {"Resume pressed", [buttons] { buttons[PauseScreen::kResume].pressDepth = 4; },
       [buttons] { buttons[PauseScreen::kResume].pressDepth = 0; }},
      {"Abort held down",
       [buttons] {
         buttons[PauseScreen::kAbort].hilite = 1;
         buttons[PauseScreen::kAbort].pressDepth = 2;
       },
       [buttons] {
         buttons[PauseScreen::kAbort].hilite = 0;
         buttons[PauseScreen::kAbort].pressDepth = 0;
       }},
      {"the sound switched", [] { audioPREFS.soundOn = audioPREFS.soundOn ? 0 : 1; },
       [] { audioPREFS.soundOn = audioPREFS.soundOn ? 0 : 1; }},
      {"the music's volume", [] { audioSLIDER[1].value = SInt16(audioSLIDER[1].value > 2 ? 1 : 6); },
       [] { audioSLIDER[1].value = SInt16(audioSLIDER[1].value == 1 ? 6 : 1); }},
      {"the pointer moved",
       [] {
         const Point p{140, 260};
         mainCURS.HandleInput(&p);
       },
       [] {
         const Point p{100, 100};
         mainCURS.HandleInput(&p);
       }},
      {"the window-size button fading in", [] { fullScreenBUTTON.titleImage.alpha = 0.6f; },
       [] { fullScreenBUTTON.titleImage.alpha = 0.0f; }},
      {"a fade", [] { glFADER.SetBright(200); }, [] { glFADER.SetBright(255); }, false},
      {"the quit question", [] { confirmSCREEN.Open(kQuitQuestion, kConfirmQuit); }, [] { confirmSCREEN.Close(); }},
      {"the About box", [] { aboutSCREEN.Open(); },
       [] {
         aboutSCREEN.Close();
         --gameFREEZE;
       }},
      {"another frame shown in between (an exposed window drawn)",
       [] {
         OpaqueGrafPtr port{};
         port.portRect = mainRECT;
         OpenGLBeginDraw(&port);
         OpenGLEndDraw();
       },
       [] {}, true, false},
  };
}

// Each change is drawn in the next frame, which shows what the picture
// drawn whole shows; once drawn, it is not drawn again; undone, it is drawn.
TEST_P(PausePictureGL, EachChangeOverThePausedGameIsDrawn) {
  if (!mainWIND) return;
  Platform() = GetGLServices();
  GLServices keeping = *GetGLServices();
  keeping.swapBuffers = SwapKeepingWhatIsShown;
  GLServicesInUse inUse(keeping);
  mainCURS.Show();
  const Point p{100, 100};
  mainCURS.HandleInput(&p);
  Shown(3);
  for (const Change& c : Changes()) {
    SCOPED_TRACE(c.what);
    const std::vector<UInt8> before = WholeThenShownAgain();
    ASSERT_EQ(Shown(1), 0) << "the picture held was drawn again";
    c.make();
    EXPECT_EQ(Shown(1), 1) << "the change was not drawn";
    const std::vector<UInt8> shown = ShownPicture();
    const std::vector<UInt8> whole = WholeThenShownAgain();
    EXPECT_EQ(DifferingPixels(whole, shown), 0) << "the window does not show the picture drawn whole";
    if (c.seen) {
      EXPECT_GT(DifferingPixels(before, whole), 0) << "the change shows nothing";
    }
    if (c.held) {
      EXPECT_EQ(Shown(2), 0) << "the changed picture was drawn again";
    }
    c.undo();
    Shown(3);
  }
}

// Another size of drawable (the window resized) is drawn.
TEST_P(PausePictureGL, AnotherWindowSizeIsDrawn) {
  if (!mainWIND) return;
  Shown(3);
  GLServices smaller = *GetGLServices();
  smaller.drawableSize = Smaller;
  GLServicesInUse inUse(smaller);
  EXPECT_EQ(Shown(1), 1);
  EXPECT_EQ(Shown(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PausePictureGL, ::testing::Values(PictureSize{640, 480}, PictureSize{1000, 700}),
                         SizeName);

}  // namespace
