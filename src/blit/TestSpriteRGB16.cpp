/*
 * Provides the general RGB16 test kernel as a wrapper that picks the baseline or wide build at
 * each call. It also builds a jump table with that wrapper in every slot, so TestSpriteRGB16
 * reaches the wrapper whatever tint, alpha, lookup, colour or mask flags the set-up sets.
 */
#include "blit/KernelBuild.h"
#include "blit/RGB16Sprite.h"

void TEST16___bright___mapping___alpha___lookup___color___trans___mask(
    SInt32 mode, UInt16* srcStart, UInt16* dstStart, UInt16* maskStart, SInt32 srcPixStep, SInt32 srcRowPixels,
    SInt32 dstRowPixels, SInt32 maskRowPixels, SInt32 srcRowStep, SInt32 scaleSrc, SInt32 scaleDst, UInt16* dstEnd,
    SInt32 width, SInt32 rowDir, SInt32 xShrink, SInt32 scaleErr, UInt16* lookup, SInt32 color, UInt8* alpha,
    SInt32 alphaStep, SInt32 alphaRowBytes, SInt32 alphaRowStep, UInt32 redLevel, UInt32 greenLevel, UInt32 blueLevel,
    UInt32 opacity, UInt32 redAdd, UInt32 greenAdd, UInt32 blueAdd, UInt32 brightLevel, UInt32 brightAdd) {
  // Forwards each argument unchanged to whichever build KernelChoice selects.
  KernelChoice<RGB16Kernel>::Call<&blit_baseline::TEST16___bright___mapping___alpha___lookup___color___trans___mask,
                                  &BLIT_WIDE_BUILD::TEST16___bright___mapping___alpha___lookup___color___trans___mask>(
      mode, srcStart, dstStart, maskStart, srcPixStep, srcRowPixels, dstRowPixels, maskRowPixels, srcRowStep, scaleSrc,
      scaleDst, dstEnd, width, rowDir, xShrink, scaleErr, lookup, color, alpha, alphaStep, alphaRowBytes, alphaRowStep,
      redLevel, greenLevel, blueLevel, opacity, redAdd, greenAdd, blueAdd, brightLevel, brightAdd);
}

namespace {

template <size_t... I>
constexpr JumpTable<RGB16Kernel> EverySlot(std::index_sequence<I...>) {
  return JumpTable<RGB16Kernel>{((void)I, &TEST16___bright___mapping___alpha___lookup___color___trans___mask)...};
}

}  // namespace

const JumpTable<RGB16Kernel> TestSpriteRGB16Jump = EverySlot(std::make_index_sequence<kJumpSlots>{});
