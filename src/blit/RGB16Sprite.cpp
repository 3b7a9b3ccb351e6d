/*
 * Runs 16-bit sprite blits with per-channel tinting, opacity and an optional 8-bit alpha map. Each
 * public entry point hands its jump table to RunRGB16Blit. That function plans the blit, folds the
 * fill colour and lookup, and turns the RGBA colour into levels with DeriveRGB16Params. It then
 * walks the alpha map in step with the source and builds a slot index from RGB16TintSlotBits plus
 * the mask, colour, lookup and alpha flags. The slot picks the kernel, which receives the whole
 * plan in one call; the scaled path fills the shared scale table first.
 */
#include "blit/RGB16Sprite.h"

#include "blit/BasicDispatch.h"
#include "blit/KernelBuild.h"

// Each table comes from ChosenBuildTable, given the baseline and the wide build of the same kernel
// family.
const JumpTable<RGB16Kernel> CopySpriteRGB16Jump =
    ChosenBuildTable<RGB16Kernel, KernelFamily::CopyRGB16, kJumpSlots, blit_baseline::CopySpriteRGB16Jump,
                     BLIT_WIDE_BUILD::CopySpriteRGB16Jump>();
const JumpTable<RGB16Kernel> ScaleSpriteRGB16Jump =
    ChosenBuildTable<RGB16Kernel, KernelFamily::ScaleRGB16, kJumpSlots, blit_baseline::ScaleSpriteRGB16Jump,
                     BLIT_WIDE_BUILD::ScaleSpriteRGB16Jump>();

namespace {

// Levels above 32 fold back down: 40 becomes 24 and 64 becomes 0, while 32 and below stay as they
// are.
UInt32 FoldLevel(UInt32 level) { return level > 32 ? 64 - level : level; }

// The per-channel add that goes with a folded level, so that a level above 32 blends toward full
// intensity. Level 40 folds to 24 and adds 8 << 5, so channel 0 gives (0 x 24 + 256) >> 5 = 8 and
// channel 31 gives (744 + 256) >> 5 = 31. At 64 the add is 0x3E0 rather than 32 << 5, whose result
// of 32 would wrap to 0 under the channel mask.
UInt32 LevelAdd(UInt32 level) {
  if (level <= 32) return 0;
  const UInt32 folded = FoldLevel(level);
  return folded == 0 ? 0x3E0 : (32 - folded) << 5;
}

// The tint applied once to a fill colour: each channel (c x level + add) >> 5.
SInt32 TintColor(UInt32 c, const RGB16Levels& l) {
  // Channels are 5 bits each at bits 10, 5 and 0. The & 31 keeps each result inside its own field,
  // and bit 15 of c is not carried into the result.
  const UInt32 red = ((((c >> 10) & 31) * l.redLevel + l.redAdd) >> 5) & 31;
  const UInt32 green = ((((c >> 5) & 31) * l.greenLevel + l.greenAdd) >> 5) & 31;
  const UInt32 blue = (((c & 31) * l.blueLevel + l.blueAdd) >> 5) & 31;
  return SInt32((red << 10) | (green << 5) | blue);
}

// Where the alpha map starts for the trimmed source, and how far to move per pixel and per row; a
// null start means no alpha map.
struct AlphaWalk {
  UInt8* start = nullptr;
  SInt32 step = 0, rowBytes = 0, rowStep = 0;
};

// The alpha map walked like the source: over the alpha rectangle (or the
// source rectangle's own coordinates), trimmed as the source was.
bool PlanAlpha(const BlitPlan& p, PixMapHandle alphaMap, const Rect* alphaRect, AlphaWalk* walk) {
  // A missing alpha map is not a failure: the walk keeps its null start and the blit runs without
  // the alpha flag.
  if (!alphaMap) return true;
  if (!*alphaMap || (*alphaMap)->pixelSize != 8 || !(*alphaMap)->baseAddr) return false;
  Rect area = p.srcLocal;
  if (alphaRect && !MakeLocal(*alphaRect, alphaMap, &area)) return false;
  const Rect& s = p.srcLocal;
  // An alpha area whose size differs from the untrimmed source rejects the whole blit.
  if (area.right - area.left != s.right - s.left || area.bottom - area.top != s.bottom - s.top) return false;
  if (!RectInsidePixMap(area, alphaMap, 1)) return false;
  const Rect& t = p.srcTrimmed;
  // Each edge shifts by the source's own trim, so alpha and source pixels stay paired. For a
  // source trimmed 2 from the top and 3 from the left, an alpha area at top 100, left 50 starts at
  // 102, 53.
  const Rect trimmed{SInt16(area.top + (t.top - s.top)), SInt16(area.left + (t.left - s.left)),
                     SInt16(area.bottom - (s.bottom - t.bottom)), SInt16(area.right - (s.right - t.right))};
  walk->rowBytes = RowElements(alphaMap, 1);
  // Reusing the plan's start corner and direction codes reads the alpha map in the same order as
  // the source, flipped or turned alike.
  const WalkSteps w = WalkFromCodes(trimmed, walk->rowBytes, p.startCorner, p.pixDir, p.rowBack, p.rowDir);
  walk->start = reinterpret_cast<UInt8*>((*alphaMap)->baseAddr) + w.start;
  walk->step = w.pixStep;
  walk->rowStep = w.rowStep;
  return true;
}

void RunRGB16Blit(const JumpTable<RGB16Kernel>& table, BlitSize size, const BlitRequest& q, SInt32 mode, SInt32 color,
                  void* lookupArg, const RGBAColor16* rgba, PixMapHandle alphaMap, const Rect* alphaRect) {
  BlitPlan p;
  if (!PlanBlit(q, 16, size, &p)) return;
  UInt16* lookup = static_cast<UInt16*>(lookupArg);
  bool hasColor = false;
  // These calls may rewrite mode, colour and lookup; nothing is drawn if planning or folding
  // fails.
  if (!FoldColorAndLookup<UInt16>(&mode, &color, &hasColor, &lookup, 65536)) return;
  RGB16Levels l = DeriveRGB16Params(rgba);
  // Only levels other than 32 tint a fill colour: at 32 it is drawn as it
  // stands, bit 15 included.
  if (hasColor && (l.redLevel != 32 || l.greenLevel != 32 || l.blueLevel != 32)) {
    // The colour is tinted here and then all levels are set to 32. RGB16TintSlotBits below can
    // then set at most the opacity bit, so the kernel does not tint a second time.
    color = TintColor(UInt32(color) & 0xFFFF, l);
    l.redLevel = l.greenLevel = l.blueLevel = l.brightLevel = 32;
  }
  AlphaWalk alpha;
  // A bad alpha map stops the blit after the tint work, and nothing is drawn.
  if (!PlanAlpha(p, alphaMap, alphaRect, &alpha)) return;

  // The slot index is the union of the tint bits and one flag for each option in use.
  unsigned slot = RGB16TintSlotBits(l);
  if (q.mask) slot |= kFlagMask;
  if (hasColor) slot |= kFlagColor;
  if (lookup) slot |= kFlagLookup;
  if (alpha.start) slot |= kFlagAlpha;
  SInt32 scaleErr = 0, scaleSrc = 0, scaleDst = 0;
  if (size == BlitSize::Scaled) {
    // Members with an alpha map move source and alpha by plain counts.
    bool ok = false;
    scaleErr = PrepareScaleTable(p, alpha.start ? 1 : p.srcPixStep, &ok);
    if (!ok) return;
    scaleSrc = p.scaleSrc;
    scaleDst = p.scaleDst;
  }
  UInt16* srcStart = PixelAt<UInt16>(p.srcBase, p.srcStart);
  UInt16* dstStart = PixelAt<UInt16>(p.dstBase, p.dstStart);
  UInt16* maskStart = q.mask ? PixelAt<UInt16>(p.maskBase, p.maskStart) : nullptr;
  // Points one row past the last destination row: with 320 pixels a row and a height of 10, it is
  // 3200 pixels past dstStart.
  UInt16* dstEnd = dstStart + ptrdiff_t(p.dstRowPixels) * p.height;
  table[slot](mode, srcStart, dstStart, maskStart, p.srcPixStep, p.srcRowPixels, p.dstRowPixels, p.maskRowPixels,
              p.srcRowStep, scaleSrc, scaleDst, dstEnd, p.width, p.rowDir, p.xShrink, scaleErr, lookup, color,
              alpha.start, alpha.step, alpha.rowBytes, alpha.rowStep, l.redLevel, l.greenLevel, l.blueLevel, l.opacity,
              l.redAdd, l.greenAdd, l.blueAdd, l.brightLevel, l.brightAdd);
}

}  // namespace

// Turns an RGBA colour into channel levels, adds, an opacity and, for equal channels, a brightness
// level; a null colour returns the initial set unchanged.
RGB16Levels DeriveRGB16Params(const RGBAColor16* rgba) {
  RGB16Levels l{32, 32, 32, 32, 0, 0, 0, 32, 0};
  if (!rgba) return l;
  // Levels past 64 and opacities outside 0-32 would spill between channels.
  const UInt32 red = std::min<UInt32>(rgba->red, 64), green = std::min<UInt32>(rgba->green, 64);
  const UInt32 blue = std::min<UInt32>(rgba->blue, 64);
  // The alpha byte is read as signed and clamped to 0-32: 20 stays 20, 40 gives 32, and 200 (-56
  // when signed) gives 0.
  l.opacity = UInt32(std::clamp<int>(SInt8(rgba->alpha), 0, 32));
  // With every channel at 32, only the opacity can differ from the initial set.
  if (red == 32 && green == 32 && blue == 32) return l;
  l.redLevel = FoldLevel(red);
  l.greenLevel = FoldLevel(green);
  l.blueLevel = FoldLevel(blue);
  l.redAdd = LevelAdd(red);
  l.greenAdd = LevelAdd(green);
  l.blueAdd = LevelAdd(blue);
  // Equal channels also get a single brightness level, which RGB16TintSlotBits prefers to the
  // per-channel mapping. For 40 the level is 24 and k is 8, so brightAdd is 8 | 8 << 10 | 8 << 21.
  // At 64 it is kSpreadMask, and at 32 or below it is 0.
  if (red == green && green == blue) {
    l.brightLevel = l.redLevel;
    const UInt32 k = 32 - l.redLevel;
    l.brightAdd = red <= 32 ? 0 : l.redLevel == 0 ? kSpreadMask : k | k << 10 | k << 21;
  }
  return l;
}

unsigned RGB16TintSlotBits(const RGB16Levels& l) {
  unsigned bits = 0;
  // Trans is set when the opacity is not 32 and bright when the brightness level is not 32. Only
  // when bright is clear does a channel level other than 32 set mapping, so bright and mapping are
  // never both set.
  if (l.opacity != 32) bits |= kFlagTrans;
  if (l.brightLevel != 32)
    bits |= kFlagBright;
  else if (l.redLevel != 32 || l.greenLevel != 32 || l.blueLevel != 32)
    bits |= kFlagMapping;
  return bits;
}

// The shared parameter list of the four public RGB16 entry points below.
#define RGB16_PARAMS                                                                                              \
  PixMapHandle src, PixMapHandle dst, PixMapHandle mask, const Rect *srcRect, const Rect *dstRect,                \
      const Rect *clipRect, SInt32 mode, SInt32 color, void *lookup, RGBAColor16 *rgba, UInt8 hFlip, UInt8 vFlip, \
      char turn, const Rect *maskRect, PixMapHandle alphaMap, const Rect *alphaRect

void CopySpriteRGB16(RGB16_PARAMS) {
  RunRGB16Blit(CopySpriteRGB16Jump, BlitSize::Same, BLIT_REQUEST, mode, color, lookup, rgba, alphaMap, alphaRect);
}

void ScaleSpriteRGB16(RGB16_PARAMS) {
  // Takes the same path as the copy but with the scaled size, so RunRGB16Blit builds the scale
  // table before calling the kernel.
  RunRGB16Blit(ScaleSpriteRGB16Jump, BlitSize::Scaled, BLIT_REQUEST, mode, color, lookup, rgba, alphaMap, alphaRect);
}

void TestSpriteRGB16(RGB16_PARAMS) {
  // Modes outside 0-3 and 16-19 draw nothing, before the set-up could fold
  // them (15 would otherwise become 1).
  if (!((mode >= 0 && mode <= 3) || (mode >= 16 && mode <= 19))) return;
  RunRGB16Blit(TestSpriteRGB16Jump, BlitSize::Same, BLIT_REQUEST, mode, color, lookup, rgba, alphaMap, alphaRect);
}

void CopySpriteRGB(RGB16_PARAMS) {
  // Only a 16-bit destination is drawn; any other depth, or a missing destination pixmap, draws
  // nothing.
  if (!dst || !*dst || (*dst)->pixelSize != 16) return;
  CopySpriteRGB16(src, dst, mask, srcRect, dstRect, clipRect, mode, color, lookup, rgba, hFlip, vFlip, turn, maskRect,
                  alphaMap, alphaRect);
}
