// An offscreen world shown in the game window and read back: 1:1 with
// glDrawPixels, tiled textures scaled up, tiles read back from the frame,
// and the black margins of a letterboxed window.
#include <vector>

#include "GLWindowFixture.h"
#include "graphics/OffscreenCopy.h"
#include "shell/ApplInfo.h"
#include "shell/MainPrefs.h"

namespace {

// Red grows with x and green with y across the whole world.
int RedAt(int x) { return x * 255 / 639; }
// Both channels span 0..255 with integer division, so x = 320 gives 320 * 255 / 639 = 127 and x =
// 639 gives 255.
int GreenAt(int y) { return y * 255 / 479; }

// Builds a 640 by 480 GWorld at the given depth, with red set by column, green by row and blue
// always zero.
GWorldPtr GradientWorld(SInt16 depth) {
  GWorldPtr world = nullptr;
  Rect bounds{0, 0, 480, 640};
  EXPECT_EQ(NewGWorld(&world, depth, &bounds, nullptr, nullptr, 0), noErr);
  PixMapHandle pm = GetGWorldPixMap(world);
  UInt8* base = reinterpret_cast<UInt8*>(GetPixBaseAddr(pm));
  // Rows are stepped by rowBytes rather than width times pixel size, because a row may hold
  // padding past its last pixel.
  SInt32 rowBytes = GetPixRowBytes(pm);
  for (int y = 0; y < 480; y++) {
    for (int x = 0; x < 640; x++) {
      UInt32 r = UInt32(RedAt(x)), g = UInt32(GreenAt(y));
      // At depth 32 a pixel is opaque with red in bits 16..23 and green in bits 8..15; any other
      // depth is written as 16 bits, keeping each channel's top five bits at bits 10 and 5, so a
      // channel can lose up to 7.
      if (depth == 32)
        reinterpret_cast<UInt32*>(base + y * rowBytes)[x] = 0xFF000000u | r << 16 | g << 8;
      else
        reinterpret_cast<UInt16*>(base + y * rowBytes)[x] = UInt16((r >> 3) << 10 | (g >> 3) << 5);
    }
  }
  return world;
}

struct CopyCase {
  const char* name;
  bool textures;  // graphics mode 1
  SInt32 ww, wh;
  SInt16 depth;
  int tolerance;
  // The number of the context's texture names that are live textures after a copy; 0 when
  // glDrawPixels is used.
  int tilesUsed;
};

void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class OffscreenCopy : public GLWindowTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(OffscreenCopy, ReadsBackTheWorld) {
  const CopyCase c = GetParam();
  if (!OpenWindow(c.ww, c.wh)) return;
  GWorldPtr world = GradientWorld(c.depth);
  // The bool becomes graphics mode 1 for the texture path and 0 otherwise.
  mainPREFS.graphicsMode = c.textures;
  OpenGLContext* context = static_cast<OpenGLContext*>(GetWRefCon(mainWIND));
  OpenGLBeginDraw(world);
  CopyGWorldToWindowGL(world, mainWIND, context);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  const int xs[] = {2, 10, 253, 254, 255, 300, 507, 508, 509, 630, 637};
  const int ys[] = {2, 10, 253, 254, 255, 400, 477};
  for (int y : ys) {
    for (int x : xs) {
      RGBA8 p = PortPixel(float(x), float(y));
      // With tolerance 0, the 1:1 case must give every sampled pixel exactly.
      EXPECT_NEAR(p.r, RedAt(x), c.tolerance) << c.name << " at " << x << "," << y;
      EXPECT_NEAR(p.g, GreenAt(y), c.tolerance) << c.name << " at " << x << "," << y;
      EXPECT_LE(p.b, c.tolerance) << c.name << " at " << x << "," << y;
    }
  }
  // Letterbox margins are black.
  Letterbox box = ComputeLetterbox(640, 480, c.ww, c.wh);
  // A margin is sampled only when it is at least 2 pixels wide, at its middle; at 1600 by 960 the
  // port scales by 2 to 1280 wide, so mx is 160 and the samples fall at x = 80 and x = 1519.
  if (box.mx >= 2) {
    RGBA8 left = WindowPixel(int(box.mx) / 2, c.wh / 2), right = WindowPixel(c.ww - 1 - int(box.mx) / 2, c.wh / 2);
    EXPECT_RGB_NEAR(left, 0, 0, 0);
    EXPECT_RGB_NEAR(right, 0, 0, 0);
  }
  // The tiles take the window's texture names in order, and no more.
  int used = 0;
  for (int i = 0; i < kContextTextureCount; i++) used += glIsTexture(context->textures[i]) ? 1 : 0;
  EXPECT_EQ(used, c.tilesUsed) << c.name;
  // Released, no tile holds a texture; the next copy makes them again.
  ReleaseWorldTiles(context);
  // Every texture name must be freed, including names the copy never used.
  for (int i = 0; i < kContextTextureCount; i++) EXPECT_FALSE(glIsTexture(context->textures[i])) << c.name << " " << i;
  // The copy after the release must build its tiles again and still draw the gradient.
  CopyGWorldToWindowGL(world, mainWIND, context);
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  RGBA8 again = PortPixel(300.0f, 400.0f);
  EXPECT_NEAR(again.r, RedAt(300), c.tolerance) << c.name;
  EXPECT_NEAR(again.g, GreenAt(400), c.tolerance) << c.name;
  OpenGLEndDraw();
  DisposeGWorld(world);
}

INSTANTIATE_TEST_SUITE_P(Modes, OffscreenCopy,
                         ::testing::Values(CopyCase{"draw pixels 1:1", false, 640, 480, 32, 0, 0},
                                           CopyCase{"textures 1024x768", true, 1024, 768, 32, 2, 6},
                                           CopyCase{"frame tiles 1024x768", false, 1024, 768, 32, 2, 6},
                                           CopyCase{"textures letterboxed", true, 1600, 960, 32, 2, 6},
                                           CopyCase{"16-bit textures", true, 1024, 768, 16, 9, 6}),
                         [](const ::testing::TestParamInfo<CopyCase>& info) {
                           // Turns each case name into a valid test name, so "draw pixels 1:1"
                           // becomes "draw_pixels_1_1".
                           std::string n = info.param.name;
                           for (char& ch : n)
                             if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// Each row gives a port width and height with its expected tile texture size and tile count; the
// 640 by 480 row expects 6, the tilesUsed of the tiled cases above.
TEST(TileGrid, SizesAndCounts) {
  struct {
    SInt32 pw, ph, tw, count;
  } cases[] = {{640, 480, 256, 6}, {200, 100, 256, 1}, {256, 256, 256, 4}, {2, 100, 2, 0}, {3, 3, 4, 4}, {1, 1, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(TileTextureSize(c.pw), c.tw) << c.pw;
    EXPECT_EQ(TileCount(c.pw, c.ph), c.count) << c.pw << "x" << c.ph;
  }
}

}  // namespace
