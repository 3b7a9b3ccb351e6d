/*
 * Checks the rectangle transforms behind turned and mirrored placements, then the round-cornered
 * copies. CopyRoundRect and HiliteRoundRect draw a source rectangle into a 16-bit destination
 * inside the rounded corners or, inverted, only at the corners, and inverted they keep to the main
 * rectangle that SetBlitMainRect and ResetBlitMainRect control. Several tests share RoundCanvas,
 * whose destination starts as 0x0001 around the placed source so that copied and untouched pixels
 * can be told apart. HiliteRoundRect also scales brightness by its level and raises a fatal report
 * for 32-bit destinations.
 */
#include <gtest/gtest.h>

#include <random>

#include "blit/BlitTestPixMap.h"
#include "blit/MainRect.h"
#include "blit/RoundRects.h"
#include "support/RecordingDialogs.h"

namespace {

bool SameRect(const Rect& a, const Rect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

TEST(TransformRect, OddTurnsSwapTheSidesAroundTheCentre) {
  struct Case {
    Rect in;
    SInt8 turn;
    Rect out;
  };
  // The braces give top, left, bottom, right. The last case traced: the rectangle is 7 tall and 13
  // wide around the centre (8.5, 13.5), and a quarter turn makes it 13 tall and 7 wide about the
  // same centre, so top 2, left 10, bottom 15, right 17.
  const Case cases[] = {
      {{0, 0, 10, 30}, 1, {-10, 10, 20, 20}},
      {{0, 0, 10, 30}, 2, {0, 0, 10, 30}},
      {{0, 0, 10, 30}, 0, {0, 0, 10, 30}},
      {{5, 7, 12, 20}, 3, {2, 10, 15, 17}},
  };
  for (const Case& c : cases) {
    Rect out;
    TransformRect(&c.in, &out, c.turn);
    EXPECT_TRUE(SameRect(out, c.out)) << int(c.turn) << ": " << out.top << "," << out.left << "," << out.bottom << ","
                                      << out.right;
  }
}

TEST(TransformSubRect, PlacesThePartAfterMirrorAndTurn) {
  struct Case {
    Rect placement;
    UInt8 hMirror, vMirror;
    SInt8 turn;
    Rect out;
  };
  const Rect whole{0, 0, 20, 40}, part{0, 0, 10, 10};
  // The part is the whole's top-left 10 x 10. The mirrors move it to the right or bottom edge of
  // the placement and a half turn to the bottom-right corner; in the 40-tall, 20-wide placement,
  // turn 1 moves it to the bottom-left and turn 3 to the top-right.
  const Case cases[] = {
      {{100, 100, 120, 140}, 0, 0, 0, {100, 100, 110, 110}},
      {{100, 100, 120, 140}, 1, 0, 0, {100, 130, 110, 140}},
      {{100, 100, 120, 140}, 0, 1, 0, {110, 100, 120, 110}},
      {{100, 100, 120, 140}, 0, 0, 2, {110, 130, 120, 140}},
      {{100, 100, 140, 120}, 0, 0, 1, {130, 100, 140, 110}},
      {{100, 100, 140, 120}, 0, 0, 3, {100, 110, 110, 120}},
      // An odd turn exchanges the mirror flags before they apply.
      {{100, 100, 140, 120}, 1, 0, 1, {100, 100, 110, 110}},
  };
  for (const Case& c : cases) {
    Rect out;
    TransformSubRect(&whole, &part, &c.placement, &out, c.hMirror, c.vMirror, c.turn);
    EXPECT_TRUE(SameRect(out, c.out)) << int(c.hMirror) << int(c.vMirror) << " turn " << int(c.turn) << ": " << out.top
                                      << "," << out.left << "," << out.bottom << "," << out.right;
  }
}

// A 16-bit destination of 100 x 60 at its own origin, and a 70 x 40 source
// of bit-15-clear pixels placed at (10, 10) in it.
struct RoundCanvas {
  // The map's coordinates start at (200, 100), the top-left of srcRect.
  TestPixMap src{16, 70, 40, 1, 200, 100};
  TestPixMap dst{16, 100, 60, 2};
  Rect srcRect = RectAt(200, 100, 70, 40);
  Rect dstRect = RectAt(10, 10, 70, 40);
  RoundCanvas() {
    std::mt19937 rng(5);
    src.Randomize(rng, 0, 0, 0x7FFF);
    dst.Fill(0x0001);
  }
  // Source pixel (x, y) lands at destination (10 + x, 10 + y), the top-left of dstRect.
  bool Copied(int x, int y) const { return dst.Get(10 + x, 10 + y) == src.Get(x, y); }
  bool Untouched(int x, int y) const { return dst.Get(x, y) == 0x0001; }
};

TEST(CopyRoundRect, CopiesInsideTheRoundCornersOnly) {
  RoundCanvas c;
  CopyRoundRect(c.src.Handle(), c.dst.Handle(), &c.srcRect, &c.dstRect, srcCopy, 16, 0);
  EXPECT_TRUE(c.Copied(35, 20));  // centre
  EXPECT_TRUE(c.Copied(35, 0));   // straight edges
  EXPECT_TRUE(c.Copied(0, 20));
  EXPECT_TRUE(c.Copied(69, 20));
  EXPECT_TRUE(c.Copied(35, 39));
  // With corner 16 the outermost corner pixels fall outside the rounding, while (9, 30) and (80,
  // 30) lie just outside the destination rectangle's columns 10 to 79.
  for (auto [x, y] : {std::pair{0, 0}, {69, 0}, {0, 39}, {69, 39}}) EXPECT_TRUE(c.Untouched(10 + x, 10 + y)) << x;
  EXPECT_TRUE(c.Untouched(9, 30));
  EXPECT_TRUE(c.Untouched(80, 30));
}

TEST(CopyRoundRect, InvertedCopiesOnlyTheCorners) {
  RoundCanvas c;
  CopyRoundRect(c.src.Handle(), c.dst.Handle(), &c.srcRect, &c.dstRect, srcCopy, 16, 1);
  EXPECT_TRUE(c.Untouched(10 + 35, 10 + 20));
  EXPECT_TRUE(c.Untouched(10 + 35, 10));
  // Inverted, the corner pixels that the plain copy leaves alone are the ones copied.
  for (auto [x, y] : {std::pair{0, 0}, {69, 0}, {0, 39}, {69, 39}}) EXPECT_TRUE(c.Copied(x, y)) << x;
  EXPECT_TRUE(c.Untouched(9, 30));
}

TEST(HiliteRoundRect, LevelTwentyFourCopiesEveryTileUnchanged) {
  RoundCanvas c;
  HiliteRoundRect(c.src.Handle(), c.dst.Handle(), &c.srcRect, &c.dstRect, 16, 24, 0);
  // 70 x 40 takes tiles 32, 32, 6 wide and 32, 8 high: every row and column is copied.
  for (int y = 8; y < 32; ++y)
    for (int x = 0; x < 70; ++x) ASSERT_TRUE(c.Copied(x, y)) << x << "," << y;
  // The top and bottom rows are copied only away from their rounded ends.
  for (int x = 8; x < 62; ++x) ASSERT_TRUE(c.Copied(x, 0) && c.Copied(x, 39)) << x;
  for (auto [x, y] : {std::pair{0, 0}, {69, 0}, {0, 39}, {69, 39}}) EXPECT_TRUE(c.Untouched(10 + x, 10 + y)) << x;
  // Rows 9 and 50 lie just above and below the destination rectangle's rows 10 to 49.
  for (int x = 0; x < 100; ++x) ASSERT_TRUE(c.Untouched(x, 9) && c.Untouched(x, 50)) << x;
}

// Inverted, both copies keep to the main rectangle, however large the
// destination: a 700 x 500 one with the round rectangle (corner 32) on all of
// it, under the starting 640 x 480 main rectangle and under one of its own size.
class InvertedRoundRect : public ::testing::Test {
 protected:
  // Tests here change the main rectangle, so it is put back for whatever runs next.
  void TearDown() override { ResetBlitMainRect(); }
};

TEST_F(InvertedRoundRect, CopiesOnlyWithinTheMainRectangle) {
  using RoundCopy = void (*)(PixMapHandle, PixMapHandle, const Rect*);
  const std::pair<const char*, RoundCopy> routines[] = {
      {"CopyRoundRect",
       [](PixMapHandle src, PixMapHandle dst, const Rect* r) { CopyRoundRect(src, dst, r, r, srcCopy, 32, 1); }},
      {"HiliteRoundRect",
       [](PixMapHandle src, PixMapHandle dst, const Rect* r) { HiliteRoundRect(src, dst, r, r, 32, 24, 1); }},
  };
  const struct {
    bool mainIsTheDestination;
    std::vector<std::pair<int, int>> copied, untouched;
  } rows[] = {
      // Corners of the round rectangle outside the main one, and a point
      // inside the round rectangle beyond the main one's right edge.
      {false, {{3, 3}}, {{696, 3}, {3, 496}, {699, 499}, {660, 250}, {320, 240}}},
      {true, {{3, 3}, {696, 3}, {3, 496}, {699, 499}}, {{660, 250}, {320, 240}}},
  };
  const Rect all = RectAt(0, 0, 700, 500);
  for (const auto& [name, copy] : routines)
    for (const auto& row : rows) {
      // Reset for each row, so that the first row of the second routine does not see the whole-map
      // main rectangle that the first routine's second row set.
      ResetBlitMainRect();
      if (row.mainIsTheDestination) SetBlitMainRect(all);
      TestPixMap src(16, 700, 500), dst(16, 700, 500);
      std::mt19937 rng(7);
      src.Randomize(rng, 0, 0, 0x7FFF);
      dst.Fill(0x8000);  // no source pixel
      copy(src.Handle(), dst.Handle(), &all);
      const std::string where =
          std::string(name) + (row.mainIsTheDestination ? ", main 700 x 500" : ", main 640 x 480");
      for (auto [x, y] : row.copied) EXPECT_EQ(dst.Get(x, y), src.Get(x, y)) << where << ": " << x << "," << y;
      for (auto [x, y] : row.untouched) EXPECT_EQ(dst.Get(x, y), 0x8000u) << where << ": " << x << "," << y;
    }
}

TEST(HiliteRoundRect, LevelsDarkenAndBrighten) {
  struct Case {
    SInt16 level;
    UInt16 pixel, expected;
  };
  // Level 24 leaves pixels as they are, level 0 turns them black and level 48 white; at level 12
  // the red of 0x7C00 goes from 31 to 15.
  for (const Case& k : {Case{12, 0x7C00, 0x3C00}, Case{0, 0x7FFF, 0x0000}, Case{48, 0x0000, 0x7FFF}}) {
    RoundCanvas c;
    c.src.Fill(k.pixel);
    HiliteRoundRect(c.src.Handle(), c.dst.Handle(), &c.srcRect, &c.dstRect, 0, k.level, 0);
    EXPECT_EQ(c.dst.Get(45, 30), k.expected) << k.level;
    EXPECT_EQ(c.dst.Get(10, 10), k.expected) << k.level;  // no corners
  }
}

TEST(HiliteRoundRect, ThirtyTwoBitDestinationsAreAFatalReport) {
  TestPixMap src(32, 4, 4), dst(32, 4, 4);
  const Rect r = RectAt(0, 0, 4, 4);
  // Fatal reports are recorded as well as thrown, so the count at the end shows that the call with
  // the empty rectangle raised none.
  RecordingDialogs dialogs;
  try {
    HiliteRoundRect(src.Handle(), dst.Handle(), &r, &r, 2, 24, 0);
    ADD_FAILURE() << "no fatal report";
  } catch (const FatalReport& report) {
    EXPECT_EQ(report.message, "HiliteRoundRect needs to be finished for 32 bits");
    EXPECT_EQ(report.detail, "");
  }
  // The report comes with the first tile: a destination rectangle with no
  // tile is no report.
  const Rect empty = RectAt(0, 0, 0, 4);
  EXPECT_NO_THROW(HiliteRoundRect(src.Handle(), dst.Handle(), &empty, &empty, 2, 24, 0));
  EXPECT_EQ(dialogs.Reports().size(), 1u);
}

}  // namespace
