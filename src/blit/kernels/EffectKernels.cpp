// The effect kernels of one build and their tables.
#include "blit/BasicKernels.h"
#include "blit/KernelBuild.h"

namespace BLIT_ISA {

namespace {

// An effect kernel is the lookup member (slot 8) or the lookup-and-mask
// member (slot 9) of the scale kernels, without the translucency table.
template <class T, unsigned Slot>
void EffectScaleKernel(SInt32 mode, T* srcStart, T* dstStart, T* maskStart, SInt32 srcPixStep, SInt32 srcRowPixels,
                       SInt32 dstRowPixels, SInt32 maskRowPixels, SInt32 srcRowStep, SInt32 scaleSrc, SInt32 scaleDst,
                       T* dstEnd, SInt32 width, SInt32 rowDir, SInt32 xShrink, SInt32 scaleErr, T* lookup,
                       SInt32 color) {
  // Slot is ORed onto kFlagLookup to choose which of the two members runs; the final nullptr fills
  // the translucency-table parameter, which effect kernels never pass.
  ScaleKernel<T, kFlagLookup | Slot>(mode, srcStart, dstStart, maskStart, srcPixStep, srcRowPixels, dstRowPixels,
                                     maskRowPixels, srcRowStep, scaleSrc, scaleDst, dstEnd, width, rowDir, xShrink,
                                     scaleErr, lookup, color, nullptr);
}

// Wraps EffectScaleKernel for MakeJumpTable the same way CopyKernelOf does for the copy kernels,
// with one kFn per slot.
template <class T>
struct EffectKernelOf {
  template <unsigned Slot>
  struct Slot_ {
    static constexpr EffectKernel<T> kFn = &EffectScaleKernel<T, Slot>;
  };
};

// Builds a two-slot table for family F; the template keyword is needed because Slot_ is a member
// template of a type that depends on T.
template <class T, KernelFamily F>
constexpr JumpTable<EffectKernel<T>> EffectTable() {
  return MakeJumpTable<EffectKernel<T>, F, 2, EffectKernelOf<T>::template Slot_>();
}

}  // namespace

// The copy and scale effect tables hold the same two kernels; only the family passed to
// MakeJumpTable differs.
const JumpTable<EffectKernel<UInt8>> CopySpriteFX8Jump = EffectTable<UInt8, KernelFamily::CopyFX8>();
const JumpTable<EffectKernel<UInt16>> CopySpriteFX16Jump = EffectTable<UInt16, KernelFamily::CopyFX16>();
const JumpTable<EffectKernel<UInt32>> CopySpriteFX32Jump = EffectTable<UInt32, KernelFamily::CopyFX32>();
const JumpTable<EffectKernel<UInt8>> ScaleSpriteFX8Jump = EffectTable<UInt8, KernelFamily::ScaleFX8>();
const JumpTable<EffectKernel<UInt16>> ScaleSpriteFX16Jump = EffectTable<UInt16, KernelFamily::ScaleFX16>();
const JumpTable<EffectKernel<UInt32>> ScaleSpriteFX32Jump = EffectTable<UInt32, KernelFamily::ScaleFX32>();

}  // namespace BLIT_ISA
