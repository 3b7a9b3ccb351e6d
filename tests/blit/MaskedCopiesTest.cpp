/*
 * Drives the masked, translated and static-noise copies on small 8-bit maps and checks each pixel
 * against a value worked out in the test. The static routines take their draws from a seed source,
 * so ScopedSeed swaps in a fixed seed for one test and puts the previous source back afterwards.
 * The expected pictures are then rebuilt by stepping NextStaticSeed through the pixels in raster
 * order, as the routines draw them.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "blit/BlitTestPixMap.h"
#include "blit/MaskedCopies.h"

namespace {

// SetStaticSeedSource takes a plain function, so the fixed seed sits in this global, which
// ScopedSeed sets before FixedSeed is installed.
UInt32 fixedSeed = 0;
UInt32 FixedSeed() { return fixedSeed; }

struct ScopedSeed {
  explicit ScopedSeed(UInt32 seed) {
    fixedSeed = seed;
    previous = SetStaticSeedSource(FixedSeed);
  }
  // Restores the source that was active before, so later tests do not go on reading the fixed
  // seed.
  ~ScopedSeed() { SetStaticSeedSource(previous); }
  StaticSeedSource previous;
};

TEST(CopyRectMask, ShowsTheBackgroundWhereTheSourceIsZero) {
  // Three different origins. The background rectangle is in the source's
  // coordinates, (10, 10) being the background's local (0, 0), not its
  // (2, 0); only its top-left counts.
  struct Case {
    const char* what;
    Rect background;
    UInt32 expected[3];
  };
  // The second case traced: the background's left of 11 is one past the source's 10, so
  // destination pixel 0 shows background local pixel 1 (value 2) and pixel 2 shows local pixel 3
  // (value 4); pixel 1 keeps the source's 5.
  const Case cases[] = {
      {"the source's size", RectAt(10, 10, 3, 1), {1, 5, 3}},
      {"another size", RectAt(11, 10, 1, 1), {2, 5, 4}},
  };
  for (const Case& c : cases) {
    // The background is 6 wide so that the offset read of the second case stays inside it; only
    // the source's pixel 1 is non-zero.
    TestPixMap src(8, 3, 1, 0, 10, 10), dst(8, 3, 1, 1), bg(8, 6, 1, 2, 8, 10);
    src.Set(1, 0, 5);
    for (int x = 0; x < 6; ++x) bg.Set(x, 0, UInt32(x + 1));
    const Rect s = RectAt(10, 10, 3, 1), d = RectAt(0, 0, 3, 1), clip = RectAt(0, 0, 3, 1);
    CopyRectMask(src.Handle(), dst.Handle(), bg.Handle(), &s, &d, &c.background, &clip);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.Get(x, 0), c.expected[x]) << c.what << ", pixel " << x;
  }
}

TEST(CopyRectMask, RectanglesOfOtherSizesOrReachingOutsideCopyNothing) {
  TestPixMap src(8, 4, 4), dst(8, 4, 4), bg(8, 4, 4);
  src.Fill(3);
  const TestPixMap before = dst;
  const Rect clip = RectAt(0, 0, 4, 4), four = RectAt(0, 0, 4, 4), three = RectAt(0, 0, 3, 4);
  const Rect shifted = RectAt(1, 0, 4, 4), shiftedThree = RectAt(1, 0, 3, 4);
  // A 3-wide source against a 4-wide destination: the sizes differ.
  CopyRectMask(src.Handle(), dst.Handle(), bg.Handle(), &three, &four, &four, &clip);
  // Shifted one to the right, the source rectangle reaches past the 4 x 4 source map.
  CopyRectMask(src.Handle(), dst.Handle(), bg.Handle(), &shifted, &four, &four, &clip);
  // Here the background rectangle reaches past the background map.
  CopyRectMask(src.Handle(), dst.Handle(), bg.Handle(), &four, &four, &shifted, &clip);
  // The background is read over the destination's size from its top-left.
  CopyRectMask(src.Handle(), dst.Handle(), bg.Handle(), &four, &four, &shiftedThree, &clip);
  EXPECT_EQ(dst.FirstDifference(before), "");
}

TEST(CopyRectTranslateTwice, ChainsTheTablesAndKeepsRowsUnderAClip) {
  const int h = 10;
  TestPixMap src(8, 3, h), dst(8, 3, h, 2, 5, 5);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3; ++x) src.Set(x, y, 10 * y + x);
  UInt8 first[256], second[256];
  for (int i = 0; i < 256; ++i) {
    first[i] = UInt8(i + 1);
    second[i] = UInt8(2 * i);
  }
  const Rect s = RectAt(0, 0, 3, h), d = RectAt(5, 5, 3, h), clip = RectAt(0, 7, 100, h - 5);  // top 2, bottom 3 cut
  CopyRectTranslateTwice(src.Handle(), dst.Handle(), &s, &d, &clip, first, second);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < 3; ++x) {
      // The clip covers rows 7 to 11 of the destination's 5 to 14, so local rows 2 to 6 are drawn;
      // for pixel (1, 3) the source value 31 becomes 32 through the first table and 64 through the
      // second, and rows the clip cuts must still read 0.
      const UInt32 want = (y >= 2 && y <= h - 4) ? UInt32(UInt8(2 * (10 * y + x + 1))) : 0u;
      EXPECT_EQ(dst.Get(x, y), want) << x << "," << y;
    }
}

// Each step multiplies by 331691 modulo 2^32, reduces modulo 199604759 and adds 65089, so the step
// from 0 gives 65089 itself; the static copies compare the low byte of each draw with their level.
TEST(StaticGenerator, SequenceFromZero) {
  UInt32 seed = NextStaticSeed(0);
  EXPECT_EQ(seed, 65089u);
  EXPECT_EQ(seed & 0xFF, 0x41u);
  EXPECT_EQ(NextStaticSeed(seed), UInt32(65089ull * 331691ull % 4294967296ull % 199604759ull + 65089ull));
}

TEST(CopySpriteStatic, LevelsNoneAndAllAndModes) {
  TestPixMap src(8, 4, 4);
  for (int i = 0; i < 16; ++i) src.Set(i % 4, i / 4, i % 3);  // 0, 1, 2, 0, ...
  UInt8 table[256];
  for (int i = 0; i < 256; ++i) table[i] = UInt8(i == 1 ? 0 : i + 100);
  const Rect r = RectAt(0, 0, 4, 4);
  struct Case {
    SInt8 mode;
    bool useTable;
    UInt8 level;
  };
  for (const Case& c : {Case{0, false, 255}, Case{1, false, 255}, Case{2, false, 255}, Case{0, true, 255},
                        Case{1, true, 255}, Case{2, true, 255}, Case{0, false, 0}, Case{3, false, 255}}) {
    TestPixMap dst(8, 4, 4);
    dst.Fill(9);
    TestPixMap expected = dst;
    for (int i = 0; i < 16; ++i) {
      const UInt8 s = UInt8(src.Get(i % 4, i / 4)), v = c.useTable ? table[s] : s;
      // Mode 1 tests the source before the table; mode 2 tests the translated value, and only when
      // there is a table. Since table[1] is 0, mode 1 with the table skips source 0 but writes 0
      // for source 1, while mode 2 writes 100 for source 0 and skips source 1.
      const bool write =
          c.level != 0 && ((c.mode == 0) || (c.mode == 1 && s != 0) || (c.mode == 2 && c.useTable && v != 0));
      if (write) expected.Set(i % 4, i / 4, v);
    }
    CopySpriteStatic(src.Handle(), dst.Handle(), &r, &r, &r, c.mode, c.useTable ? table : nullptr, c.level);
    EXPECT_EQ(dst.FirstDifference(expected), "") << int(c.mode) << " " << c.useTable << " " << int(c.level);
  }
}

TEST(CopySpriteStatic, MiddleLevelFollowsTheDrawsOfTheSeed) {
  ScopedSeed seed(12345);
  TestPixMap src(8, 4, 4), dst(8, 4, 4);
  src.Fill(6);
  src.Set(0, 0, 0);  // mode 1 makes no draw for this pixel
  const Rect r = RectAt(0, 0, 4, 4);
  CopySpriteStatic(src.Handle(), dst.Handle(), &r, &r, &r, 1, nullptr, 128);
  UInt32 s = 12345;
  // Pixel 0 makes no draw, so pixel 1 takes the first step from 12345 and each later pixel takes
  // the next step in raster order.
  for (int i = 1; i < 16; ++i) {
    s = NextStaticSeed(s);
    EXPECT_EQ(dst.Get(i % 4, i / 4), (s & 0xFF) <= 128 ? 6u : 0u) << i;
  }
  EXPECT_EQ(dst.Get(0, 0), 0u);
}

TEST(CopySpriteStatic, AboutHalfGetsThroughAtLevel128) {
  ScopedSeed seed(777);
  TestPixMap src(8, 64, 64), dst(8, 64, 64);
  src.Fill(1);
  const Rect r = RectAt(0, 0, 64, 64);
  CopySpriteStatic(src.Handle(), dst.Handle(), &r, &r, &r, 0, nullptr, 128);
  int written = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) written += dst.Get(x, y) == 1;
  // Level 128 passes 129 of the 256 low-byte values, about 2064 of the 4096 pixels; the bounds
  // allow 1638 to 2457.
  EXPECT_GT(written, 4096 * 40 / 100);
  EXPECT_LT(written, 4096 * 60 / 100);
}

TEST(PaintRectStatic, FillsFromTheDrawsOrTheBlankIndex) {
  UInt8 table[256];
  for (int i = 0; i < 256; ++i) table[i] = UInt8(255 - i);
  struct Case {
    SInt8 mode;
    bool useTable;
    UInt8 level;
  };
  for (const Case& c : {Case{0, false, 255}, Case{1, true, 255}, Case{0, false, 100}, Case{0, true, 100},
                        Case{1, false, 100}, Case{2, false, 100}, Case{2, false, 255}, Case{5, true, 255}}) {
    ScopedSeed seed(42);
    TestPixMap pm(8, 5, 3, 1, 20, 30);
    pm.Fill(9);
    TestPixMap expected = pm;
    UInt32 s = 42;
    if (c.mode == 0 || c.mode == 1 || c.level == 255)  // level 255 draws in any mode
      for (int i = 0; i < 15; ++i) {
        s = NextStaticSeed(s);
        const bool pass = (s & 0xFF) <= c.level;
        // Below level 255, a passing pixel takes a second step and writes that draw's low byte; at
        // 255 the passing draw itself is written.
        if (pass && c.level != 255) s = NextStaticSeed(s);
        // Failed pixels get the blank index, 255 or its table entry, in mode 0 only; mode 1 leaves
        // them as they were.
        const UInt8 drawn = UInt8(s), blank = c.useTable ? table[255] : 255;
        if (pass)
          expected.Set(i % 5, i / 5, c.useTable ? table[drawn] : drawn);
        else if (c.mode == 0)
          expected.Set(i % 5, i / 5, blank);
      }
    const Rect r = RectAt(20, 30, 5, 3);
    PaintRectStatic(pm.Handle(), &r, &r, c.mode, c.useTable ? table : nullptr, c.level);
    EXPECT_EQ(pm.FirstDifference(expected), "") << int(c.mode) << " " << c.useTable << " " << int(c.level);
  }
}

TEST(PaintRectStatic, LevelZeroFillsTheBlankIndexIgnoringTheClipButNotThePixMap) {
  TestPixMap pm(8, 4, 4, 2);
  TestPixMap expected = pm;
  expected.Fill(255);
  // The rectangle overhangs the 4 x 4 map on every side and the clip holds a single pixel, yet all
  // 16 pixels must become 255.
  const Rect r = RectAt(-3, -3, 20, 20), clip = RectAt(0, 0, 1, 1);
  PaintRectStatic(pm.Handle(), &r, &clip, 0, nullptr, 0);
  EXPECT_EQ(pm.FirstDifference(expected), "");
  TestPixMap untouched(8, 4, 4);
  const TestPixMap before = untouched;
  PaintRectStatic(untouched.Handle(), &r, &clip, 1, nullptr, 0);
  EXPECT_EQ(untouched.FirstDifference(before), "");
}

}  // namespace
