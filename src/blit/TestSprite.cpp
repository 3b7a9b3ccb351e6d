/*
 * Defines the 16-bit test blits. Their jump tables send each filled slot to one general kernel,
 * and KernelChoice picks that kernel's baseline or wide build at each call. TestSprite16 rejects
 * modes the kernel does not list before handing off to RunBasicBlit. TestSpriteFX16 runs the
 * effect set-up at scaled size with no colour and no transparency table.
 */
#include "blit/TestSprite.h"

#include "blit/BasicDispatch.h"
#include "blit/KernelBuild.h"

namespace {

// Builds a table whose slots below filled hold kernel and whose other slots are null; the index
// sequence sets the table's length.
template <class Table, size_t... I>
constexpr Table AllSlots(typename Table::value_type kernel, size_t filled, std::index_sequence<I...>) {
  return Table{(I < filled ? kernel : nullptr)...};
}

}  // namespace

void TEST16___lookup___color___trans___mask(SInt32 mode, UInt16* srcStart, UInt16* dstStart, UInt16* maskStart,
                                            SInt32 srcPixStep, SInt32 srcRowPixels, SInt32 dstRowPixels,
                                            SInt32 maskRowPixels, SInt32 srcRowStep, SInt32 scaleSrc, SInt32 scaleDst,
                                            UInt16* dstEnd, SInt32 width, SInt32 rowDir, SInt32 xShrink,
                                            SInt32 scaleErr, UInt16* lookup, SInt32 color, UInt16* transTable) {
  // Forwards each argument unchanged to the baseline or wide build of the general kernel,
  // whichever KernelChoice picks.
  KernelChoice<BlitKernel<UInt16>>::Call<&blit_baseline::TEST16___lookup___color___trans___mask,
                                         &BLIT_WIDE_BUILD::TEST16___lookup___color___trans___mask>(
      mode, srcStart, dstStart, maskStart, srcPixStep, srcRowPixels, dstRowPixels, maskRowPixels, srcRowStep, scaleSrc,
      scaleDst, dstEnd, width, rowDir, xShrink, scaleErr, lookup, color, transTable);
}

void TEST16___lookup___color___mask(SInt32 mode, UInt16* srcStart, UInt16* dstStart, UInt16* maskStart,
                                    SInt32 srcPixStep, SInt32 srcRowPixels, SInt32 dstRowPixels, SInt32 maskRowPixels,
                                    SInt32 srcRowStep, SInt32 scaleSrc, SInt32 scaleDst, UInt16* dstEnd, SInt32 width,
                                    SInt32 rowDir, SInt32 xShrink, SInt32 scaleErr, UInt16* lookup, SInt32 color) {
  KernelChoice<EffectKernel<UInt16>>::Call<&blit_baseline::TEST16___lookup___color___mask,
                                           &BLIT_WIDE_BUILD::TEST16___lookup___color___mask>(
      mode, srcStart, dstStart, maskStart, srcPixStep, srcRowPixels, dstRowPixels, maskRowPixels, srcRowStep, scaleSrc,
      scaleDst, dstEnd, width, rowDir, xShrink, scaleErr, lookup, color);
}

// Slots 0-15 reach the general kernel, and any slots past 15 are null.
const JumpTable<BlitKernel<UInt16>> TestSprite16Jump = AllSlots<JumpTable<BlitKernel<UInt16>>>(
    &TEST16___lookup___color___trans___mask, 16, std::make_index_sequence<kJumpSlots>{});
// Only slots 0 and 1 hold the effect kernel; every other slot is null.
const JumpTable<EffectKernel<UInt16>> TestSpriteFX16Jump = AllSlots<JumpTable<EffectKernel<UInt16>>>(
    &TEST16___lookup___color___mask, 2, std::make_index_sequence<kJumpSlots>{});

void TestSprite16(BLIT_DISPATCH_PARAMS) {
  // A mode the test kernel does not list draws nothing, before the set-up
  // could fold it (-1 would otherwise become 17).
  if (TestKeyLoop(mode) < 0) return;
  RunBasicBlit<UInt16>(TestSprite16Jump, BasicKind::Basic, BlitSize::Same, BLIT_REQUEST,
                       {mode, color, lookup, transTable});
}

void TestSpriteFX16(BLIT_DISPATCH_PARAMS) {
  (void)color;
  (void)transTable;
  // Colour is fixed at -1 and the transparency table at null, whatever the caller passes.
  RunBasicBlit<UInt16>(TestSpriteFX16Jump, BasicKind::Effect, BlitSize::Scaled, BLIT_REQUEST,
                       {mode, -1, lookup, nullptr});
}
