/*
 * Tests the pixmap registry. InitPixMaps installs hook functions into the QKEL table, after which
 * CreatePixMap makes registered pixmaps, each with its own world, erased pixels, names and flags.
 * After DisposePixMaps with the hooks cleared, only bare pixmaps are made. Every test runs between
 * SetUp, which calls InitPixMaps, and TearDown, which undoes it, so QKEL and the pixmap list carry
 * nothing from one test into the next. RecordingDialogs captures failures, and each report is
 * checked for message, detail and whether it is fatal; a fatal report reaches the test as a
 * FatalReport exception.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "foundation/HashTable.h"
#include "graphics/ClutFading.h"
#include "graphics/GameWindow.h"
#include "graphics/PixMapRegistry.h"
#include "platform/GameWindowPlatform.h"
#include "shell/ApplInfo.h"
#include "support/RecordingDialogs.h"

namespace {

// Turns a length-prefixed string into a std::string: byte 0 holds the length and the characters
// follow, so {3, 'a', 'b', 'c'} gives "abc".
std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Builds a length-prefixed string in one static buffer, so each call overwrites the last result
// and the pointer is only good until the next call.
const unsigned char* P(const char* text) {
  static unsigned char buffer[256];
  buffer[0] = static_cast<unsigned char>(std::char_traits<char>::length(text));
  std::char_traits<char>::copy(reinterpret_cast<char*>(buffer + 1), text, buffer[0]);
  return buffer;
}

class PixMapRegistry : public ::testing::Test {
 protected:
  void SetUp() override { InitPixMaps(); }
  void TearDown() override {
    // Empties the hook slots from pixmap creation through buffered-world creation, then drops the
    // registry and the current world, so the next test's InitPixMaps starts from nothing.
    for (int slot = kQKELCreatePixMap; slot <= kQKELCreateBufferedGWorld; slot++) QKEL[slot] = nullptr;
    DisposePixMaps();
    SetGWorld(nullptr, nullptr);
  }
  // The most recent report; only called where a report is expected, since back() on an empty
  // vector is undefined.
  const DialogReport& LastReport() { return dialogs.Reports().back(); }
  RecordingDialogs dialogs;
};

}  // namespace

TEST_F(PixMapRegistry, InitPixMapsFillsTheHookSlotsOnce) {
  EXPECT_EQ(QKEL[kQKELCreatePixMap], reinterpret_cast<QKELProc>(CreatePixMap_Graphics));
  EXPECT_EQ(QKEL[kQKELCreateBufferedGWorld], reinterpret_cast<QKELProc>(CreateBufferedGWorld_Graphics));
  // Clearing one slot shows whether a repeated InitPixMaps writes the table again.
  QKEL[kQKELSetPort] = nullptr;
  InitPixMaps();
  EXPECT_EQ(QKEL[kQKELSetPort], nullptr);  // already installed: untouched
  DisposePixMaps();
  InitPixMaps();
  EXPECT_EQ(QKEL[kQKELSetPort], reinterpret_cast<QKELProc>(SetPort_PixMap));
}

TEST_F(PixMapRegistry, RegisteredPixMapsHaveTheirWorldAndErasedPixels) {
  struct Case {
    char depth;
    SInt16 width;
    unsigned char aligned;
    SInt32 rowBytes;
  } cases[] = {{32, 33, 1, 256}, {32, 33, 0, 132}, {16, 33, 1, 128}, {16, 5, 0, 12}, {8, 40, 1, 64}, {8, 40, 0, 40}};
  // Indexed pixmaps take the game's colour table.
  CTabHandle game = NewColorTable(256);
  // Entry i gets red i * 257, spanning 0 to 65535, so entry 1 has red 257, which the 8-bit cases
  // look for in their own table.
  for (int i = 0; i < 256; i++) (*game)->ctTable[i] = {SInt16(i), {UInt16(i * 257), 0, 0}};
  mainCLUT = game;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.depth) << " bits, " << c.width << " wide, aligned " << int(c.aligned));
    Rect r{0, 0, 3, c.width};
    PixMapHandle pm = nullptr;
    // With a fourth argument of 0, a failure returns an error and does not report; the fifth
    // argument is the case's alignment flag.
    ASSERT_EQ(CreatePixMap(c.depth, &pm, &r, 0, c.aligned, 1), noErr);
    ASSERT_NE(pm, nullptr);
    // Aligned rows grow to a power of two and unaligned ones to a multiple of four: 33 pixels at
    // 32 bits need 132 bytes and get 256 aligned, while 5 pixels at 16 bits need 10 bytes and get
    // 12.
    EXPECT_EQ(GetPixRowBytes(pm), c.rowBytes);
    EXPECT_EQ((*pm)->pixelSize, c.depth);
    if (c.aligned) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(GetPixBaseAddr(pm)) % 32, 0u);
    }
    GWorldPtr world = GetPixMapGWorld(pm);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(GetGWorldPixMap(world), pm);
    EXPECT_EQ(world->flags, 264u);
    // The rectangle is three rows tall, so the last row starts two strides past the base; its last
    // pixel proves the erase covered the whole image.
    Ptr lastRow = GetPixBaseAddr(pm) + 2 * c.rowBytes;
    if (c.depth == 32) {
      // White at 32 bits; at 16 bits it is 0x7FFF, all three 5-bit components set.
      EXPECT_EQ(reinterpret_cast<UInt32*>(lastRow)[c.width - 1], 0x00FFFFFFu);
    }
    if (c.depth == 16) {
      EXPECT_EQ(reinterpret_cast<UInt16*>(lastRow)[c.width - 1], 0x7FFF);
    }
    if (c.depth == 8) {
      // An indexed pixmap's table carries the game table's colours, so entry 1 has red 257 and
      // green 0.
      CTabHandle table = (*pm)->pmTable;
      ASSERT_NE(table, nullptr);
      EXPECT_EQ((*table)->ctTable[1].rgb.red, 257);
      EXPECT_EQ((*table)->ctTable[1].rgb.green, 0);
    }

    unsigned char name[256];
    GetPixMapName(pm, name);
    EXPECT_EQ(Text(name), "(unnamed pixmap)");
    GetPixMapPictName(pm, name);
    EXPECT_EQ(Text(name), "");
    EXPECT_EQ(GetPixMapInUse(pm), 0);
    EXPECT_EQ(GetPixMapAlpha(pm), nullptr);

    // Passing a pixmap to SetPort_ makes its world current, as GetGWorld then shows.
    SetPort_(pm, nullptr);
    CGrafPtr port;
    GetGWorld(&port, nullptr);
    EXPECT_EQ(port, world);

    DestroyPixMap(&pm);
    EXPECT_EQ(pm, nullptr);
  }
  // Clears the global before disposing the table so nothing still points at freed memory.
  mainCLUT = nullptr;
  DisposeCTable(game);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(PixMapRegistry, NamesAndFlagsRoundTrip) {
  Rect r{0, 0, 4, 4};
  PixMapHandle pm = nullptr;
  ASSERT_EQ(CreatePixMap(32, &pm, &r, 1, 0, 0), noErr);
  unsigned char name[256];
  // The name is read back before the next call to P reuses its buffer.
  SetPixMapName(pm, P("build pixmap"));
  GetPixMapName(pm, name);
  EXPECT_EQ(Text(name), "build pixmap");
  SetPixMapPictName(pm, P("Title"));
  GetPixMapPictName(pm, name);
  EXPECT_EQ(Text(name), "Title");
  SetPixMapInUse(pm, 1);
  EXPECT_EQ(GetPixMapInUse(pm), 1);
  SetClutUpdate(pm, 1);
  EXPECT_EQ(GetClutUpdate(pm), 1);
  DestroyPixMap(&pm);
}

TEST_F(PixMapRegistry, PixMapsMissingFromTheListAreFatal) {
  Rect r{0, 0, 2, 2};
  PixMapHandle pm = nullptr;
  ASSERT_EQ(CreatePixMap(32, &pm, &r, 1, 0, 0), noErr);
  // Keeps the handle's value so it can probe the registry after the record is gone.
  PixMapHandle gone = pm;
  DestroyPixMap(&pm);
  PixMapHandle none = nullptr;
  DestroyPixMap(&none);  // a nil handle does nothing
  EXPECT_TRUE(dialogs.Reports().empty());

  // The game window's port is found without a record.
  WindowRecord window{};
  mainWIND = &window;
  CGrafPtr port = GetWindowPort(mainWIND);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetPixMapGWorld(GetPortPixMap(port)), port);
  // Forgets the port before clearing mainWIND so nothing refers to the stack window after the
  // test.
  ForgetWindowPort(mainWIND);
  mainWIND = nullptr;
  EXPECT_TRUE(dialogs.Reports().empty());

  unsigned char name[256];
  struct Case {
    const char* what;
    void (*call)(PixMapHandle, unsigned char*);
    const char* message;
    const char* detail;
  } cases[] = {
      {"destroy", [](PixMapHandle p, unsigned char*) { DestroyPixMap(&p); }, "Pixmap was not located in the list!",
       "DestroyPixMap()"},
      {"alpha", [](PixMapHandle p, unsigned char*) { GetPixMapAlpha(p); }, "Pixmap was not located in the list!",
       "GetPixMapAlpha()"},
      {"set name", [](PixMapHandle p, unsigned char* n) { SetPixMapName(p, n); }, "Pixmap was not located in the list!",
       "SetPixMapName()"},
      {"set pict name", [](PixMapHandle p, unsigned char* n) { SetPixMapPictName(p, n); },
       "Pixmap was not located in the list!", "SetPixMapPictName()"},
      {"set in use", [](PixMapHandle p, unsigned char*) { SetPixMapInUse(p, 1); },
       "Pixmap was not located in the list!", "SetPixMapInUse()"},
      {"set clut update", [](PixMapHandle p, unsigned char*) { SetClutUpdate(p, 1); },
       "Pixmap was not located in the list!", "SetClutUpdate()"},
      {"get clut update", [](PixMapHandle p, unsigned char*) { GetClutUpdate(p); },
       "Pixmap was not located in the list!", "GetClutUpdate()"},
      {"get name", [](PixMapHandle p, unsigned char* n) { GetPixMapName(p, n); }, "That pixmap was not in the list.",
       "GetPixMapName()"},
      {"get pict name", [](PixMapHandle p, unsigned char* n) { GetPixMapPictName(p, n); },
       "That pixmap was not in the list.", "GetPixMapPictName()"},
      {"get in use", [](PixMapHandle p, unsigned char*) { GetPixMapInUse(p); }, "That pixmap was not in the list.",
       "GetInUse()"},
      {"world", [](PixMapHandle p, unsigned char*) { GetPixMapGWorld(p); }, "GetPixMapGWorld() failed.", ""},
  };
  // name[0] = 0 gives the setters an empty string to work with. Each call must throw and leave a
  // fatal report. The getters of names and of the in-use flag use a different message from the
  // other calls, and the world lookup has an empty detail.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    name[0] = 0;
    EXPECT_THROW(c.call(gone, name), FatalReport);
    EXPECT_EQ(LastReport().message, c.message);
    EXPECT_EQ(LastReport().detail, c.detail);
    EXPECT_TRUE(LastReport().fatal);
  }
}

TEST_F(PixMapRegistry, AlphaMasksComeAndGoWithTheirPixMap) {
  Rect r{0, 0, 8, 8};
  PixMapHandle pm = nullptr;
  // With these arguments the pixmap gets an 8-bit alpha mask that is itself registered, since it
  // has a world.
  ASSERT_EQ(CreatePixMap2(16, &pm, &r, 1, 1, 1), noErr);
  PixMapHandle alpha = GetPixMapAlpha(pm);
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ((*alpha)->pixelSize, 8);
  EXPECT_NE(GetPixMapGWorld(alpha), nullptr);
  DestroyPixMap(&pm);
  // Destroying the owner removes the mask's record too, so a query on the mask is fatal.
  EXPECT_THROW(GetPixMapInUse(alpha), FatalReport);  // destroyed with its pixmap
}

TEST_F(PixMapRegistry, FailedCreationIsQuietOrFatalByRequest) {
  Rect r{0, 0, 4, 4};
  // The handle is seeded with a non-null value to prove a failure writes nullptr.
  PixMapHandle pm = reinterpret_cast<PixMapHandle>(1);
  EXPECT_EQ(CreatePixMap(24, &pm, &r, 0, 0, 0), paramErr);  // no such depth
  EXPECT_EQ(pm, nullptr);
  Rect wide{0, 0, 2, 9000};
  pm = reinterpret_cast<PixMapHandle>(1);
  EXPECT_EQ(CreatePixMap(32, &pm, &wide, 0, 1, 0), paramErr);  // aligned rows too long for the stride
  EXPECT_EQ(pm, nullptr);
  EXPECT_TRUE(dialogs.Reports().empty());

  // A fourth argument of 1 turns the same failure into a fatal report whose detail is paramErr's
  // value as text.
  EXPECT_THROW(CreatePixMap(24, &pm, &r, 1, 0, 0), FatalReport);
  EXPECT_EQ(LastReport().message, "CreatePixMap() failed.");
  EXPECT_EQ(LastReport().detail, "-50");
}

// Without the registry, depths 8 and 16 become 16-bit pixels with 5-bit components, and 24 and 32
// become 32-bit pixels with 8-bit components. The pixmaps have no table and no world.
TEST_F(PixMapRegistry, WithoutTheRegistryBarePixMapsAreMade) {
  DisposePixMaps();
  for (int slot = kQKELCreatePixMap; slot <= kQKELCreateBufferedGWorld; slot++) QKEL[slot] = nullptr;
  struct Case {
    char depth;
    SInt16 pixelSize, cmpSize;
  } cases[] = {{8, 16, 5}, {16, 16, 5}, {24, 32, 8}, {32, 32, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.depth));
    Rect r{0, 0, 3, 10};
    PixMapHandle pm = nullptr;
    ASSERT_EQ(CreatePixMap(c.depth, &pm, &r, 1, 1, 1), noErr);
    EXPECT_EQ((*pm)->pixelSize, c.pixelSize);
    EXPECT_EQ(SInt32((*pm)->pixelFormat), c.pixelSize);
    EXPECT_EQ((*pm)->cmpSize, c.cmpSize);
    EXPECT_EQ((*pm)->cmpCount, 1);
    EXPECT_EQ((*pm)->pmTable, nullptr);
    // The alignment flag set at 228 has no effect here: rows are exactly 10 × 2 = 20 or 10 × 4 =
    // 40 bytes.
    EXPECT_EQ(GetPixRowBytes(pm), c.pixelSize * 10 / 8);
    // The stored field carries kRowBytesFlag, while GetPixRowBytes returns the count without it.
    EXPECT_TRUE((*pm)->rowBytes & kRowBytesFlag);
    if (c.pixelSize == 32) {
      EXPECT_EQ(reinterpret_cast<UInt32*>(GetPixBaseAddr(pm))[9], 0x00FFFFFFu);
    }
    EXPECT_EQ(GetPixMapGWorld(pm), nullptr);
    DestroyPixMap(&pm);
    EXPECT_EQ(pm, nullptr);
  }
  Rect tooWide{0, 0, 1, 8192};  // 32,768 bytes a row
  PixMapHandle pm = nullptr;
  EXPECT_EQ(CreatePixMap(32, &pm, &tooWide, 1, 0, 0), paramErr);
  EXPECT_EQ(pm, nullptr);
}

TEST_F(PixMapRegistry, BufferedWorldsKeepTheirOwnPixels) {
  // A 64-pixel-wide, 32-bit world has 64 × 4 = 256 bytes a row, erased to white.
  GWorldPtr world = CreateBufferedGWorld(nullptr, 32, 64, 48);
  ASSERT_NE(world, nullptr);
  PixMapHandle pm = GetGWorldPixMap(world);
  EXPECT_EQ(GetPixRowBytes(pm), 256);
  EXPECT_EQ(reinterpret_cast<UInt32*>(GetPixBaseAddr(pm))[0], 0x00FFFFFFu);
  // With no window, the buffer address is null and realigning, saving and restoring all return 0.
  EXPECT_EQ(GetWindowBufferBaseAddr(nullptr), nullptr);
  EXPECT_EQ(RealignBufferedGWorld(&world, nullptr), 0);
  EXPECT_EQ(SaveBufferedGWorld(world, nullptr), 0);
  EXPECT_EQ(RestoreBufferedGWorld(world, nullptr), 0);
  DestroyBufferedGWorld(&world);
  EXPECT_EQ(world, nullptr);
  // Destroying the world also removes its pixmap's record.
  EXPECT_THROW(GetPixMapInUse(pm), FatalReport);
}

TEST_F(PixMapRegistry, LockingWalksEveryRecordAndCallsTheApplicationsHooks) {
  // Static counters because only captureless lambdas convert to the hook's plain function type.
  static int locks, unlocks;
  locks = unlocks = 0;
  APPL.lockLocalPixMaps = [] { return SInt32(++locks); };
  APPL.unlockLocalPixMaps = [] { return SInt32(++unlocks); };
  Rect r{0, 0, 2, 2};
  PixMapHandle a = nullptr, b = nullptr;
  ASSERT_EQ(CreatePixMap(32, &a, &r, 1, 0, 0), noErr);
  ASSERT_EQ(CreatePixMap(32, &b, &r, 1, 1, 0), noErr);
  LockPixMaps();
  UnlockPixMaps();
  // Two records exist, yet each application hook runs exactly once per lock or unlock.
  EXPECT_EQ(locks, 1);
  EXPECT_EQ(unlocks, 1);
  APPL.lockLocalPixMaps = nullptr;
  APPL.unlockLocalPixMaps = nullptr;
  DestroyPixMap(&a);
  DestroyPixMap(&b);
  // Destroying both records leaves the list empty.
  EXPECT_EQ(pixmapLIST.First(), nullptr);
}
