#include <gtest/gtest.h>

#include <string>

#include "blit/MaskedCopies.h"
#include "graphics/ClutFading.h"
#include "graphics/PixMapRegistry.h"
#include "graphics/PixmapText.h"
#include "graphics/Ports.h"

namespace {

constexpr RGBColor kRed{65535, 0, 0};

bool SameColour(const RGBColor& a, const RGBColor& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A game table of distinct colours, red its entry 0; a registered 8-bit
// pixmap at (10, 20)-(18, 36) filled with 9, whose world clips to
// (11, 24)-(16, 40) and paints red; another world current.
struct Scene {
  Scene() {
    DisposePixMaps();
    InitPixMaps();
    for (int i = 0; i < 256; ++i)
      (*game)->ctTable[i] = {SInt16(i), {UInt16((255 - i) * 257), UInt16(i * 257), UInt16(i % 2 * 65535)}};
    mainCLUT = game;
    Rect bounds{10, 20, 18, 36};
    if (CreatePixMap(8, &pm, &bounds, 0, 0, 0) != noErr) return;
    for (int v = 0; v < 8; ++v)
      for (int h = 0; h < 16; ++h) Pixel(h, v) = 9;
    const Rect clip{11, 24, 16, 40}, other{0, 0, 4, 4};
    NewGWorld(&current, 8, &other, nullptr, nullptr, 0);
    GetGWorld(&oldPort, &oldDevice);
    world = GetPixMapGWorld(pm);
    SetGWorld(world, nullptr);
    ClipRect(&clip);
    RGBForeColor(&kRed);
    SetGWorld(current, nullptr);
    GetGWorld(&currentPort, &currentDevice);
  }
  ~Scene() {
    SetGWorld(oldPort, oldDevice);
    DisposeGWorld(current);
    DestroyPixMap(&pm);
    mainCLUT = oldCLUT;
    DisposeCTable(game);
  }
  UInt8& Pixel(int h, int v) { return reinterpret_cast<UInt8*>((*pm)->baseAddr)[v * GetPixRowBytes(pm) + h]; }

  CTabHandle oldCLUT = mainCLUT, game = NewColorTable(256);
  PixMapHandle pm = nullptr;
  GWorldPtr world = nullptr, current = nullptr, oldPort = nullptr, currentPort = nullptr;
  GDHandle oldDevice = nullptr, currentDevice = nullptr;
};

// Level 0 paints the rectangle through the pixmap's world: cut to that
// port's clip, in the game table's colour of entry 255 (of table[255] with a
// table), leaving the port's fore colour at entry 255; with no game table in
// the fore colour it finds, which stays. The current port comes back.
TEST(StaticBlank, LevelZeroPaintsThroughThePixMapsWorld) {
  UInt8 table[256];
  for (int i = 0; i < 256; ++i) table[i] = UInt8(i / 2);
  struct Case {
    const char* what;
    SInt8 mode;
    bool withTable, withGameTable;
    bool paints;
    UInt8 painted;  // 0 is red, the fore colour found
    bool foreAtEntry255;
  };
  const Case cases[] = {
      {"entry 255", 0, false, true, true, 255, true},
      {"the table's entry 255", 0, true, true, true, 127, true},
      {"no game table: the fore colour", 0, false, false, true, 0, false},
      {"mode 1: nothing", 1, true, true, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene scene;
    ASSERT_NE(scene.world, nullptr);
    ASSERT_EQ(scene.world->fgColor, 0u);
    if (!c.withGameTable) mainCLUT = nullptr;
    const SInt16 saved = PortStackSize();
    const Rect r{12, 18, 30, 30}, clip{0, 0, 100, 100};
    PaintRectStatic(scene.pm, &r, &clip, c.mode, c.withTable ? table : nullptr, 0);
    std::string wrong;
    for (int v = 10; v < 18; ++v)
      for (int h = 20; h < 36; ++h) {
        const bool inside = c.paints && v >= 12 && v < 16 && h >= 24 && h < 30;
        const int got = scene.Pixel(h - 20, v - 10);
        if (got != (inside ? c.painted : 9))
          wrong += " (" + std::to_string(h) + "," + std::to_string(v) + ")=" + std::to_string(got);
      }
    EXPECT_EQ(wrong, "");
    EXPECT_TRUE(SameColour(scene.world->rgbFgColor, c.foreAtEntry255 ? (*scene.game)->ctTable[255].rgb : kRed));
    CGrafPtr port;
    GDHandle device;
    GetGWorld(&port, &device);
    EXPECT_EQ(port, scene.currentPort);
    EXPECT_EQ(device, scene.currentDevice);
    EXPECT_EQ(PortStackSize(), saved);
  }
}

}  // namespace
