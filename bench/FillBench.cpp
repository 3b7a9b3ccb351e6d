// What drawing costs on the display the bench runs on (under Xvfb, Mesa's
// software renderer), CPU of the whole process a frame: a screen of pixels by
// the way it is drawn (flags: 1 texels in B, G, R, A order, 2 linear
// sampling, 4 blended, 8 turned, 16 multiplied by a colour, 32 a texture
// of the window's own size; each frame fills
// the 640 x 480 window four times); many small draws by what changes between
// them; the window copied into a texture; and a picture of the window's size
// kept and put back by each way OpenGL has. Needs DISPLAY; run:
// build/bench/bench_fill
#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "graphics/GameWindow.h"
#include "graphics/ImageGL.h"
#include "graphics/OpenGLContext.h"
#include "graphics/OpenGLFrame.h"
#include "graphics/WindowPieces.h"
#include "platform/GLWindow.h"

namespace {

bool OpenOnce() {
  static int state = 0;
  if (state) return state > 0;
  mainRECT = Rect{0, 0, 480, 640};
  mainWIND = NewGLWindow("Halvane fill bench", 640, 480, true);
  state = mainWIND && QK_BuildGLForWindow(mainWIND) ? 1 : -1;
  return state > 0;
}

enum Flags { kBGRA = 1, kLinear = 2, kBlend = 4, kTurned = 8, kModulate = 16, kOwnSize = 32 };

void Fill(benchmark::State& state) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  const int flags = int(state.range(0));
  std::vector<UInt8> pixels(1024 * 512 * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    const UInt8 a = UInt8((i / 4) % 251);
    pixels[i] = UInt8(a * ((i / 7) % 256) / 255);
    pixels[i + 1] = UInt8(a / 2);
    pixels[i + 2] = UInt8(a / 3);
    pixels[i + 3] = a;
  }
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  const bool npot = (flags & kOwnSize) != 0;
  const int tw = npot ? 640 : 1024, th = npot ? 480 : 512;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 1024);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tw, th, 0, (flags & kBGRA) ? GL_BGRA : GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV,
               pixels.data());
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  const GLint filter = (flags & kLinear) ? GL_LINEAR : GL_NEAREST;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  OpenGLEndDraw();
  const GLfloat vertices[12] = {0, 0, 0, 640, 0, 0, 0, 480, 0, 640, 480, 0};
  const float sw = 640.0f / float(tw), sh = 480.0f / float(th);
  const GLfloat coords[8] = {0, 0, sw, 0, 0, sh, sw, sh};
  for (auto _ : state) {
    OpenGLBeginDraw(&port);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (flags & kModulate) ? GL_MODULATE : GL_REPLACE);
    glColor4f(1, 1, 1, 1);
    if (flags & kBlend) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    for (int i = 0; i < 4; ++i) {
      if (flags & kTurned) {
        glPushMatrix();
        glTranslatef(320, 240, 0);
        glRotatef(float(i) * 0.1f + 1.0f, 0, 0, 1);
        glTranslatef(-320, -240, 0);
      }
      glVertexPointer(3, GL_FLOAT, 0, vertices);
      glTexCoordPointer(2, GL_FLOAT, 0, coords);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      if (flags & kTurned) glPopMatrix();
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    OpenGLEndDraw();
    glFinish();
  }
  glDeleteTextures(1, &texture);
}
BENCHMARK(Fill)->ArgName("flags")->DenseRange(0, 63, 1)->MeasureProcessCPUTime()->UseRealTime()->Unit(
    benchmark::kMillisecond);

// Many small draws of 16 x 16 pixels, with what changes between them in
// the bits of "toggles": 1 blending turned on and off, 2 texturing turned on
// and off, 4 the blend function, colour, texture environment and the same
// texture set again, 8 another of five textures bound. 0: all share one state.
void SmallDraws(benchmark::State& state) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  const int toggles = int(state.range(0));
  const int count = int(state.range(1));
  std::vector<UInt8> pixels(64 * 64 * 4, 200);
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  GLuint textures[5] = {};
  glGenTextures(5, textures);
  for (GLuint texture : textures) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  const GLuint texture = textures[0];
  OpenGLEndDraw();
  const GLfloat coords[8] = {0, 0, 0.25f, 0, 0, 0.25f, 0.25f, 0.25f};
  for (auto _ : state) {
    OpenGLBeginDraw(&port);
    {
      glEnable(GL_TEXTURE_2D);
      glEnable(GL_BLEND);
      glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    for (int i = 0; i < count; ++i) {
      if (toggles & 2) glEnable(GL_TEXTURE_2D);
      if (toggles & 1) glEnable(GL_BLEND);
      if (toggles & 8) glBindTexture(GL_TEXTURE_2D, textures[i % 5]);
      if (toggles & 4) {
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      }
      const float x = float((i * 16) % 640), y = float((i * 16) / 640 * 16);
      const GLfloat vertices[12] = {x, y, 0, x + 16, y, 0, x, y + 16, 0, x + 16, y + 16, 0};
      glVertexPointer(3, GL_FLOAT, 0, vertices);
      glTexCoordPointer(2, GL_FLOAT, 0, coords);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      if (toggles & 1) glDisable(GL_BLEND);
      if (toggles & 2) glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    OpenGLEndDraw();
    glFinish();
  }
  glDeleteTextures(5, textures);
}
BENCHMARK(SmallDraws)
    ->ArgNames({"toggles", "draws"})
    ->ArgsProduct({{0, 1, 2, 4, 8, 15}, {160}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The whole window copied into a texture once a frame, by the texture's
// byte order.
void CopyWindow(benchmark::State& state) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  const bool bgra = state.range(0) != 0;
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, bgra ? GL_BGRA : GL_RGBA,
               bgra ? GL_UNSIGNED_INT_8_8_8_8_REV : GL_UNSIGNED_BYTE, nullptr);
  OpenGLEndDraw();
  for (auto _ : state) {
    OpenGLBeginDraw(&port);
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 640, 480);
    OpenGLEndDraw();
    glFinish();
  }
  glDeleteTextures(1, &texture);
}
BENCHMARK(CopyWindow)
    ->ArgName("bgra")
    ->DenseRange(0, 1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A copy of the whole window drawn back four times a frame, as the menu
// draws its copies (arg 1: in boxes of 16 x 16 pixels).
void CopyDrawnBack(benchmark::State& state) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  std::vector<ScissorBox> boxes;
  if (state.range(0))
    for (int y = 0; y < 480; y += 16)
      for (int x = 0; x < 640; x += 16) boxes.push_back(ScissorBox{x, y, 16, 16});
  else
    boxes.push_back(ScissorBox{0, 0, 640, 480});
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  WindowCopy copy;
  copy.Take(boxes);
  OpenGLEndDraw();
  for (auto _ : state) {
    OpenGLBeginDraw(&port);
    for (int i = 0; i < 4; ++i) copy.Draw();
    OpenGLEndDraw();
    glFinish();
  }
}
BENCHMARK(CopyDrawnBack)
    ->ArgName("tiles")
    ->DenseRange(0, 1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Framebuffer objects and blits, from OpenGL 3.0 or the extension.
bool FramebufferBlits() {
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  return (version && std::atoi(version) >= 3) || (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"));
}

// The ways to put back or keep a picture of the whole window, once a frame:
// "way" 0 nothing (the frame's own cost), 1 a textured draw whose rows run
// up the window as a copy of it does, 2 the same with the rows running down,
// 3 a blit from a framebuffer object, 4 the same turned over, 5 the window
// copied into a texture, 6 blitted into a framebuffer object, 7 the same
// turned over; "bgra": the texture's texels in B, G, R, A order.
void PutBack(benchmark::State& state) {
  if (!OpenOnce()) return state.SkipWithError("no OpenGL window");
  const int way = int(state.range(0));
  const bool bgra = state.range(1) != 0;
  OpaqueGrafPtr port{};
  port.portRect = mainRECT;
  OpenGLBeginDraw(&port);
  if (!FramebufferBlits()) {
    OpenGLEndDraw();
    return state.SkipWithError("no framebuffer objects");
  }
  std::vector<UInt8> pixels(640 * 480 * 4, 100);
  GLuint texture = 0, framebuffer = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 640, 480, 0, bgra ? GL_BGRA : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  OpenGLEndDraw();
  const GLfloat vertices[12] = {0, 0, 0, 640, 0, 0, 0, 480, 0, 640, 480, 0};
  const GLfloat up[8] = {0, 0, 1, 0, 0, 1, 1, 1}, down[8] = {0, 1, 1, 1, 0, 0, 1, 0};
  for (auto _ : state) {
    OpenGLBeginDraw(&port);
    glDisable(GL_SCISSOR_TEST);
    if (way == 1 || way == 2) {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0, 640, 0, 480, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glVertexPointer(3, GL_FLOAT, 0, vertices);
      glTexCoordPointer(2, GL_FLOAT, 0, way == 1 ? up : down);
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      glDisable(GL_TEXTURE_2D);
    } else if (way == 3 || way == 4) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
      glBlitFramebuffer(0, way == 3 ? 0 : 480, 640, way == 3 ? 480 : 0, 0, 0, 640, 480, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    } else if (way == 5) {
      glBindTexture(GL_TEXTURE_2D, texture);
      glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 640, 480);
    } else if (way == 6 || way == 7) {
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
      glBlitFramebuffer(0, 0, 640, 480, 0, way == 6 ? 0 : 480, 640, way == 6 ? 480 : 0, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    }
    glEnable(GL_SCISSOR_TEST);
    OpenGLEndDraw();
    glFinish();
  }
  glDeleteFramebuffers(1, &framebuffer);
  glDeleteTextures(1, &texture);
}
BENCHMARK(PutBack)
    ->ArgNames({"way", "bgra"})
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
