// The title drawn for real with the generated art: its picture is drawn
// only in the tiles of the window where it shows, unblended where it covers,
// nothing is drawn under those it covers, and the frame is the very one
// drawn with the picture, the background and the stars whole (read back
// from the window, byte for byte in colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "frontend/GameDrawing.h"
#include "frontend/Resources.h"
#include "frontend/gl/ArtWindowFixture.h"
#include "frontend/gl/PictureSizes.h"
#include "frontend/screens/TitleScreen.h"
#include "game/GameObjects.h"
#include "graphics/ImageGL.h"
#include "graphics/gl/GLWindowFixture.h"
#include "platform/GLWindow.h"

namespace {

class TitlePictureGL : public ArtWindowTest, public ::testing::WithParamInterface<PictureSize> {
 protected:
  void SetUp() override {
    if (!OpenWithArt(GetParam(), [] {
          gamePLAY = 0;
          randomSEED = 5;
          titleSCREEN.Open();
        }))
      return;
    glFADER.SetBright(255);
  }
  void TearDown() override {
    if (titleSCREEN.IsOpen()) {
      titleSCREEN.Dispose();
      titleSCREEN.Close();
    }
    ArtWindowTest::TearDown();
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
    const RectF background = t.BackgroundShown();
    t.background.Draw(&background);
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
  // The first frame sorts the tiles; the next ones draw from them, and draw
  // no background and no star where the title's opaque tiles hide them, as
  // the background scrolls by fractions of a pixel and the stars drift and
  // twinkle.
  for (int frame = 0; frame < 6; ++frame) {
    const std::vector<UInt8> whole = DrawnWhole();
    gImageDrawCounts = ImageDrawCounts{};
    const std::vector<UInt8> tiled = Frame();
    EXPECT_EQ(DifferingPixels(whole, tiled), 0) << "frame " << frame;
    EXPECT_TRUE(titleSCREEN.titleTiles.Sorted(titleSCREEN.title, mainRECT));
    // Where a window pixel is a port pixel, the title's tiles of a kind are
    // one draw (the covered tiles, the seen-through ones), and so are the
    // stars; the background is a draw a box the covered tiles leave.
    if (GetParam().width == 640 && frame > 0) {
      EXPECT_EQ(gImageDrawCounts.draws, 3u + titleSCREEN.titleTiles.Uncovered().size()) << "frame " << frame;
    }
    if (frame % 3 == 0) titleSCREEN.Twinkle();
    titleSCREEN.Drift();
  }
  // The comparison sees the picture: without it, much of the window differs.
  const UInt32 title = titleSCREEN.title.texture;
  titleSCREEN.title.texture = 0;
  const std::vector<UInt8> none = Frame();
  titleSCREEN.title.texture = title;
  EXPECT_GT(DifferingPixels(DrawnWhole(), none), int(none.size() / 4 / 20));
}

// Frames drawn one over the other leave the title's opaque tiles standing
// and draw the rest again: each is the very frame drawn whole with the
// background, the stars and the title as they were, the tiles a star
// reaches into and those something else drew over included.
TEST_P(TitlePictureGL, KeptFramesAreTheSameAsDrawnWhole) {
  if (!mainWIND) return;
  struct Shown {
    std::vector<SparkF> stars;
    RectF background;
    std::vector<UInt8> picture;
  };
  std::vector<Shown> shown;
  titleSCREEN.framesKept = titleSCREEN.framesPatched = 0;
  for (int frame = 0; frame < 12; ++frame) {
    Shown s{std::vector<SparkF>(std::begin(titleSTAR), std::end(titleSTAR)), titleSCREEN.backgroundRect, {}};
    OpenGLBeginDraw(GamePort());
    titleSCREEN.Draw();
    if (frame == 5) {
      // Drawn over the whole picture after the title: the next frame draws
      // the covered tiles again.
      s.picture = FinishFrameAndReadWindow();
      OpenGLBeginDraw(GamePort());
      titleSCREEN.Draw();
      Rect all = mainRECT;
      pixelIMAGE.SetBright(1.0f);
      pixelIMAGE.alpha = 1.0f;
      pixelIMAGE.Draw(&all);
      FinishFrameAndReadWindow();
    } else {
      s.picture = FinishFrameAndReadWindow();
    }
    shown.push_back(s);
    if (frame % 3 == 0) titleSCREEN.Twinkle();
    titleSCREEN.Drift();
  }
  EXPECT_GE(titleSCREEN.framesKept, 10u);
  // A port pixel a window pixel or a whole square of them, the background
  // moves a whole port pixel one step in three: the frames between draw only
  // where the stars were and are.
  if (GetParam().width == 640 || GetParam().width == 1280) {
    EXPECT_GE(titleSCREEN.framesPatched, 5u);
  } else {
    EXPECT_EQ(titleSCREEN.framesPatched, 0u);
  }
  for (size_t f = 0; f < shown.size(); ++f) {
    std::copy(shown[f].stars.begin(), shown[f].stars.end(), titleSTAR);
    titleSCREEN.backgroundRect = shown[f].background;
    EXPECT_EQ(DifferingPixels(DrawnWhole(), shown[f].picture), 0) << "frame " << f;
  }
}

// Stars the title's opaque tiles are said to hide, drawn at full brightness
// under the title at every place a few pixels apart: the picture is the
// title's alone.
TEST_P(TitlePictureGL, WhatTheOpaqueTilesHideChangesNoPixel) {
  if (!mainWIND) return;
  Frame();
  TitleScreen& t = titleSCREEN;
  const int side = int(starIMAGE.Width());
  std::vector<ImageQuad> hidden;
  OpenGLBeginDraw(GamePort());
  for (int y = -side; y < mainRECT.bottom; y += 3)
    for (int x = -side; x < mainRECT.right; x += 3) {
      Rect r;
      SetRect2(&r, x, y, side, side);
      if (t.titleTiles.Hides(r))
        hidden.push_back(ImageQuad{RectF{float(y), float(x), float(y + side), float(x + side)}, 1, 1, 1, 1});
    }
  OpenGLEndDraw();
  EXPECT_GT(hidden.size(), 100u);
  auto titleOverStars = [&](int stars) {
    OpenGLBeginDraw(GamePort());
    DrawImageQuads(&starIMAGE, hidden.data(), stars);
    t.titleTiles.Draw(&t.title, mainRECT);
    return FinishFrameAndReadWindow();
  };
  EXPECT_EQ(DifferingPixels(titleOverStars(0), titleOverStars(int(hidden.size()))), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitlePictureGL,
                         ::testing::Values(PictureSize{640, 480}, PictureSize{1000, 700}, PictureSize{517, 411},
                                           PictureSize{1280, 960}),
                         SizeName);

}  // namespace
