// Boxes of the window copied into a texture and drawn back where they were,
// pixel for pixel; and boxes of one colour blended as an image of that
// colour is.
#include <gtest/gtest-spi.h>

#include <functional>
#include <vector>

#include "GLWindowFixture.h"
#include "graphics/ImageGL.h"
#include "graphics/WindowPieces.h"

namespace {

class WindowCopies : public GLWindowTest {
 protected:
  // A frame whose window is a gradient: each pixel its own colour.
  bool BeginGradient() {
    if (!mainWIND && !OpenWindow(640, 480)) return false;
    OpenGLBeginDraw(GamePort());
    glDisable(GL_SCISSOR_TEST);
    std::vector<UInt8> pixels(640 * 480 * 4);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        UInt8* p = &pixels[(size_t(y) * 640 + size_t(x)) * 4];
        p[0] = UInt8(x);
        p[1] = UInt8(y);
        p[2] = UInt8(x ^ y);
        p[3] = 255;
      }
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2i(0, 0);
    glDrawPixels(640, 480, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_SCISSOR_TEST);
    return true;
  }
};

bool Inside(int x, int y, const std::vector<ScissorBox>& boxes) {
  for (const ScissorBox& b : boxes)
    if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return true;
  return false;
}

// The colour bytes of `drawn` that are not the gradient's where `shown`
// holds, or not black elsewhere.
int WrongPixels(const std::vector<UInt8>& drawn, const std::vector<UInt8>& gradient, bool (*shown)(int x, int y)) {
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c)
        if (drawn[i + size_t(c)] != (shown(x, y) ? gradient[i + size_t(c)] : 0)) ++wrong;
    }
  return wrong;
}

const std::vector<ScissorBox> kCopied = {{10, 20, 100, 50}, {300, 200, 33, 77}};

TEST_F(WindowCopies, DrawnBackPixelForPixelAndTakenAgainIntoTheSameTexture) {
  if (!BeginGradient()) return;
  const std::vector<ScissorBox>& boxes = kCopied;
  WindowCopy copy;
  copy.Take(boxes);
  const UInt32 first = copy.Texture();
  ASSERT_NE(first, 0u);
  // Every texel is read where it lies; repeating, which a texture with sides
  // no powers of two makes dear, is not asked for.
  glBindTexture(GL_TEXTURE_2D, first);
  GLint wrap = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
  const std::vector<UInt8> gradient = FinishFrameAndReadWindow();

  // Over a black window the boxes come back exactly, and nothing else.
  OpenGLBeginDraw(GamePort());
  copy.Draw();
  EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), gradient, [](int x, int y) { return Inside(x, y, kCopied); }), 0);

  // Taken again over the same span: the same texture, the new picture.
  OpenGLBeginDraw(GamePort());
  copy.Take(boxes);
  EXPECT_EQ(copy.Texture(), first);
  OpenGLEndDraw();
  OpenGLBeginDraw(GamePort());
  copy.Draw();
  const std::vector<UInt8> black = FinishFrameAndReadWindow();
  const size_t inBox = (size_t(30) * 640 + size_t(40)) * 4;
  EXPECT_EQ(black[inBox], 0) << "the copy of a black window is black";
  // Another span makes a texture of its size.
  OpenGLBeginDraw(GamePort());
  copy.Take({ScissorBox{0, 0, 16, 16}});
  GLint width = 0;
  glBindTexture(GL_TEXTURE_2D, copy.Texture());
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
  EXPECT_EQ(width, 16);
  OpenGLEndDraw();
  copy.Forget();
}

// Drawn back within other boxes: only the copied pixels inside them come
// back, exactly, in one draw.
TEST_F(WindowCopies, DrawnBackWithinBoxesOnlyTheirPartsComeBack) {
  if (!BeginGradient()) return;
  WindowCopy copy;
  copy.Take(kCopied);
  const std::vector<UInt8> gradient = FinishFrameAndReadWindow();
  // Across a corner of the first box, inside the second, and off both.
  static const std::vector<ScissorBox> within = {{0, 0, 40, 30}, {305, 210, 10, 10}, {500, 400, 20, 20}};
  OpenGLBeginDraw(GamePort());
  const UInt32 draws = gImageDrawCounts.draws;
  copy.DrawWithin(within);
  EXPECT_EQ(gImageDrawCounts.draws - draws, 1u);
  EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), gradient,
                        [](int x, int y) { return Inside(x, y, kCopied) && Inside(x, y, within); }),
            0);
  copy.Forget();
}

// A translucent image of one colour over the gradient, and the colour and
// opacity PixelKinds finds for it blended over the gradient untextured: the
// same bytes. A colour box's opacity counts: a box of the same colour less
// opaque differs.
// A triangle drawn in window pixels beyond what the boxes it noted can reach
// would leave a trail over a kept picture: it is told, and the fixture fails
// the test that draws it. One inside is not told.
TEST_F(WindowCopies, AStrayWindowPixelTriangleIsTold) {
  if (!BeginGradient()) return;
  {
    const WindowPixelProjection pixels({ScissorBox{100, 100, 40, 30}});
    pixels.DrawTriangles({100, 100, 0, 140, 100, 0, 100, 130, 0});
    EXPECT_NONFATAL_FAILURE(pixels.DrawTriangles({300, 300, 0, 320, 300, 0, 300, 310, 0}),
                            "a draw in window pixels outside the boxes it noted: 20 x 10 at (300, 300)");
    EXPECT_NONFATAL_FAILURE(pixels.DrawTriangles({100, 100, 0, 150, 100, 0, 100, 130, 0}),
                            "outside the boxes it noted: 50 x 30 at (100, 100)");
  }
  OpenGLEndDraw();
}

TEST_F(WindowCopies, AColourBoxBlendsAsAnImageOfItsColourAndOpacity) {
  if (!BeginGradient()) return;
  OpenGLEndDraw();
  std::vector<UInt8> texels(32 * 32 * 4);
  for (size_t i = 0; i < texels.size(); i += 4) {
    texels[i] = 4;
    texels[i + 1] = 7;
    texels[i + 2] = 26;
    texels[i + 3] = 140;
  }
  ImageGL image;
  const Rect source{0, 0, 32, 32};
  image.Update(texels.data(), 32 * 4, 32, &source);
  image.hasAlpha = 1;
  // Port rows 100 to 164, columns 200 to 264: window rows 316 to 380.
  Rect place;
  SetRect2(&place, 200, 100, 64, 64);
  const ScissorBox box{200, 316, 64, 64};

  OpenGLBeginDraw(GamePort());
  std::vector<UInt32> colours;
  const std::vector<UInt8> kinds = PixelKinds(
      box, [&] { image.Draw(&place); }, &colours);
  OpenGLEndDraw();
  ASSERT_EQ(kinds.size(), size_t(64 * 64));
  EXPECT_EQ(kinds[0], kPixelSeenThrough);
  const UInt32 found = colours[size_t(32 * 64 + 32)];
  EXPECT_EQ(found, PackRGBA(4, 7, 26, 140));

  BeginGradient();
  image.Draw(&place);
  const std::vector<UInt8> drawn = FinishFrameAndReadWindow();
  BeginGradient();
  DrawColourBoxes({ColourBox{box, found}});
  EXPECT_EQ(DifferingPixels(drawn, FinishFrameAndReadWindow()), 0);
  BeginGradient();
  DrawColourBoxes({ColourBox{box, PackRGBA(4, 7, 26, 120)}});
  EXPECT_EQ(DifferingPixels(drawn, FinishFrameAndReadWindow()), 64 * 64);
  image.Dispose();
}

// Each draw made while boxes are given for it (an image, a run of its
// quads, colour boxes, the window copy) shows inside each box exactly as
// drawn whole, and changes nothing outside them; with no box it draws
// nothing.
TEST_F(WindowCopies, DrawnInBoxesEachDrawShowsInsideThemOnly) {
  if (!BeginGradient()) return;
  WindowCopy copy;
  copy.Take({ScissorBox{0, 0, 640, 480}});
  const std::vector<UInt8> gradient = FinishFrameAndReadWindow();
  ImageGL image;
  const Rect source{0, 0, 480, 640};
  image.Update(gradient.data(), 640 * 4, 32, &source);
  image.hasAlpha = 1;
  image.alpha = 0.7f;
  Rect place;
  SetRect2(&place, 20, 30, 500, 400);
  const ImageQuad quads[] = {{RectF{40, 10, 200, 300}, 1.0f, 0.5f, 1.0f, 1.0f},
                             {RectF{250, 320, 470, 630}, 0.3f, 1.0f, 1.0f, 0.8f}};
  struct Case {
    const char* what;
    std::function<void()> draw;
  };
  const Case cases[] = {
      {"an image", [&] { image.Draw(&place); }},
      {"a run of quads", [&] { DrawImageQuads(&image, quads, 2); }},
      {"colour boxes",
       [] {
         DrawColourBoxes({ColourBox{ScissorBox{5, 5, 600, 400}, PackRGBA(60, 30, 90, 200)}});
       }},
      {"the window copy", [&] { copy.Draw(); }},
  };
  // Across a corner of the window, in its middle, and a thin strip.
  static const std::vector<ScissorBox> boxes = {{0, 0, 40, 30}, {200, 150, 120, 90}, {400, 10, 3, 460}};
  static const std::vector<ScissorBox> none;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenGLBeginDraw(GamePort());
    c.draw();
    const std::vector<UInt8> whole = FinishFrameAndReadWindow();
    OpenGLBeginDraw(GamePort());
    {
      const DrawnInBoxes inBoxes(boxes);
      c.draw();
    }
    EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), whole, [](int x, int y) { return Inside(x, y, boxes); }), 0);
    OpenGLBeginDraw(GamePort());
    {
      const DrawnInBoxes inBoxes(none);
      c.draw();
    }
    EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), whole, [](int, int) { return false; }), 0);
  }
  image.Dispose();
  copy.Forget();
}

ScissorBox ScissorInForce() {
  GLint box[4];
  glGetIntegerv(GL_SCISSOR_BOX, box);
  return ScissorBox{box[0], box[1], box[2], box[3]};
}

bool SameBox(const ScissorBox& a, const ScissorBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Boxes stand as long as their guard does: an inner guard's boxes are drawn
// in while it stands, the outer one's again once it goes, and none once
// that goes too (a draw after shows whole); each guard puts back the
// scissor box it found.
TEST_F(WindowCopies, BoxesStandWhileTheirGuardDoes) {
  if (!BeginGradient()) return;
  FinishFrameAndReadWindow();
  auto draw = [] { DrawColourBoxes({ColourBox{ScissorBox{0, 0, 640, 480}, PackRGBA(200, 100, 50, 255)}}); };
  OpenGLBeginDraw(GamePort());
  draw();
  const std::vector<UInt8> whole = FinishFrameAndReadWindow();
  static const std::vector<ScissorBox> outer = {{0, 0, 40, 30}, {400, 10, 3, 460}}, inner = {{200, 150, 120, 90}};
  OpenGLBeginDraw(GamePort());
  const ScissorBox found = ScissorInForce();
  {
    const DrawnInBoxes outerBoxes(outer);
    {
      const DrawnInBoxes innerBoxes(inner);
      draw();
    }
    EXPECT_TRUE(SameBox(ScissorInForce(), found)) << "the inner guard left the scissor on a box of its own";
    draw();
  }
  EXPECT_TRUE(SameBox(ScissorInForce(), found)) << "the outer guard left the scissor on a box of its own";
  EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), whole,
                        [](int x, int y) { return Inside(x, y, outer) || Inside(x, y, inner); }),
            0);
  OpenGLBeginDraw(GamePort());
  draw();
  EXPECT_EQ(WrongPixels(FinishFrameAndReadWindow(), whole, [](int, int) { return true; }), 0)
      << "a draw after the guards went is still held to their boxes";
}

// Tiles of one colour are joined into boxes as BoxesOfKind joins them;
// tiles of another colour, or of another kind, are not.
TEST(ColourBoxes, JoinTilesOfOneColourOnly) {
  const UInt32 red = PackRGBA(100, 0, 0, 200), blue = PackRGBA(0, 0, 90, 90);
  // Two rows of four 8-pixel tiles, bottom row first.
  const std::vector<UInt8> kinds = {4, 4, 4, 0, 4, 4, 2, 0};
  const std::vector<UInt32> colours = {red, red, blue, 0, red, red, red, 0};
  const ScissorBox area{10, 20, 32, 16};
  std::vector<ColourBox> boxes = ColourBoxesOfKind(kinds, colours, 4, 2, 8, area, 4);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].rgba, red);
  EXPECT_EQ(boxes[0].box.x, 10);
  EXPECT_EQ(boxes[0].box.y, 20);
  EXPECT_EQ(boxes[0].box.width, 16);
  EXPECT_EQ(boxes[0].box.height, 16);
  EXPECT_EQ(boxes[1].rgba, blue);
  EXPECT_EQ(boxes[1].box.x, 26);
  EXPECT_EQ(boxes[1].box.y, 20);
  EXPECT_EQ(boxes[1].box.width, 8);
  EXPECT_EQ(boxes[1].box.height, 8);
}

// A tile's kind from its pixels': covered only when every pixel counted is,
// left only when every one is, else seen through; the pixels not counted
// (the copied ones, for the menu) have no say. Pixels and tiles are written
// row by row from the bottom: '.' left, '#' covered, '~' seen through; 'x'
// marks a pixel not counted.
struct TileCase {
  const char* what;
  int width, height;
  const char* pixels;
  const char* ignored;  // "" for none
  const char* tiles;
};

TEST(TileKinds, FollowTheRuleForEveryMixOfPixels) {
  const TileCase cases[] = {
      {"a tile all left", 2, 2, "....", "", "."},
      {"a tile all covered", 2, 2, "####", "", "#"},
      {"covered and left pixels", 2, 2, "###.", "", "~"},
      {"left and covered pixels", 2, 2, ".###", "", "~"},
      {"one pixel seen through", 2, 2, "#~##", "", "~"},
      {"the left pixel not counted", 2, 2, "###.", "___x", "#"},
      {"the covered pixels not counted", 2, 2, "##..", "xx__", "."},
      {"no pixel counted", 2, 2, "~~~~", "xxxx", "."},
      {"a narrower last column and row", 3, 3, "##~##~#..", "", "#~~."},
  };
  for (const TileCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto kindOf = [](char ch) { return ch == '#' ? kPixelCovered : ch == '~' ? kPixelSeenThrough : kPixelLeft; };
    std::vector<UInt8> pixels;
    std::vector<bool> ignored;
    for (int p = 0; p < c.width * c.height; ++p) {
      pixels.push_back(kindOf(c.pixels[p]));
      ignored.push_back(c.ignored[0] && c.ignored[p] == 'x');
    }
    std::vector<UInt8> expected;
    for (const char* t = c.tiles; *t; ++t) expected.push_back(kindOf(*t));
    const ScissorBox area{5, 7, c.width, c.height};
    EXPECT_EQ(TileKinds(pixels, area, 2, c.ignored[0] ? &ignored : nullptr), expected);
  }
}

}  // namespace
