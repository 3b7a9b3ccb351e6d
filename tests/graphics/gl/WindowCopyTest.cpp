// Boxes of the window copied into a texture and drawn back where they were,
// pixel for pixel.
#include <vector>

#include "GLWindowFixture.h"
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

TEST_F(WindowCopies, DrawnBackPixelForPixelAndTakenAgainIntoTheSameTexture) {
  if (!BeginGradient()) return;
  const std::vector<ScissorBox> boxes = {{10, 20, 100, 50}, {300, 200, 33, 77}};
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
  const std::vector<UInt8> back = FinishFrameAndReadWindow();
  int wrong = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      bool inside = false;
      for (const ScissorBox& b : boxes)
        inside = inside || (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height);
      const size_t i = (size_t(y) * 640 + size_t(x)) * 4;
      for (int c = 0; c < 3; ++c)
        if (back[i + size_t(c)] != (inside ? gradient[i + size_t(c)] : 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0);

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

}  // namespace
