// The title drawn for real with the generated art: its picture is drawn
// only in the tiles of the window where it shows, unblended where it covers,
// and the frame is the very one drawn with the picture whole (read back
// from the window, byte for byte in colour).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "frontend/GameDrawing.h"
#include "frontend/Resources.h"
#include "frontend/gl/AllArt.h"
#include "frontend/screens/TitleScreen.h"
#include "game/GameObjects.h"
#include "graphics/ImageGL.h"
#include "graphics/gl/GLWindowFixture.h"
#include "platform/GLWindow.h"

namespace {

struct Size {
  int width, height;
};

class TitlePictureGL : public GLWindowTest, public ::testing::WithParamInterface<Size> {
 protected:
  void SetUp() override {
    SetBundlePathForTesting(std::getenv("HALVANE_BUNDLE"));
    if (!OpenWindow(GetParam().width, GetParam().height)) return;
    testing::internal::CaptureStderr();
    LoadAllArt();
    gamePLAY = 0;
    randomSEED = 5;
    titleSCREEN.Open();
    testing::internal::GetCapturedStderr();
    glFADER.SetBright(255);
  }
  void TearDown() override {
    if (titleSCREEN.IsOpen()) {
      titleSCREEN.Dispose();
      titleSCREEN.Close();
    }
    SetBundlePathForTesting(nullptr);
    GLWindowTest::TearDown();
  }

  std::vector<UInt8> Frame() {
    OpenGLBeginDraw(GamePort());
    titleSCREEN.Draw();
    return FinishFrameAndReadWindow();
  }

  // The title with its picture drawn whole, over the same background and stars.
  std::vector<UInt8> DrawnWhole() {
    TitleScreen& t = titleSCREEN;
    OpenGLBeginDraw(GamePort());
    t.background.Draw(&t.backgroundRect);
    const int side = int(starIMAGE.Width());
    std::vector<ImageQuad> stars;
    for (const SparkF& star : titleSTAR) {
      const float b = float(UInt8(int(4 * (star.level + (4 - star.speed))))) / 31.0f;
      const float x = float(int(star.x)), y = float(int(star.y));
      stars.push_back(ImageQuad{RectF{y, x, y + float(side), x + float(side)}, b, b, b, 1.0f});
    }
    DrawImageQuads(&starIMAGE, stars.data(), int(stars.size()));
    t.title.Draw(&mainRECT);
    return FinishFrameAndReadWindow();
  }
};

TEST_P(TitlePictureGL, DrawnInTilesThePictureIsTheSameAsDrawnWhole) {
  if (!mainWIND) return;
  // The first frame sorts the tiles; the next ones draw from them, as the
  // background scrolls by fractions of a pixel.
  for (int frame = 0; frame < 4; ++frame) {
    const std::vector<UInt8> whole = DrawnWhole(), tiled = Frame();
    EXPECT_EQ(DifferingPixels(whole, tiled), 0) << "frame " << frame;
    EXPECT_TRUE(titleSCREEN.titleTiles.Sorted(titleSCREEN.title, mainRECT));
    OffsetRectF(&titleSCREEN.backgroundRect, -0.33f, 0);
  }
  // The comparison sees the picture: without it, much of the window differs.
  const UInt32 title = titleSCREEN.title.texture;
  titleSCREEN.title.texture = 0;
  const std::vector<UInt8> none = Frame();
  titleSCREEN.title.texture = title;
  EXPECT_GT(DifferingPixels(DrawnWhole(), none), int(none.size() / 4 / 20));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitlePictureGL, ::testing::Values(Size{640, 480}, Size{1000, 700}, Size{517, 411}));

}  // namespace
