// The tables of one build's basic scale kernels, which are built in the
// generated kernel files (ScaleKernelSlots.h).
#include "blit/KernelBuild.h"
#include "blit/ScaleKernelSlots.h"

namespace BLIT_ISA {

namespace {

template <class T>
struct ScaleKernelOf {
  template <unsigned Slot>
  struct Slot_ {
    static constexpr BlitKernel<T> kFn = &ScaleKernel<T, Slot>;
  };
};

}  // namespace

const JumpTable<BlitKernel<UInt8>> ScaleSprite8Jump =
    MakeJumpTable<BlitKernel<UInt8>, KernelFamily::Scale8, 16, ScaleKernelOf<UInt8>::Slot_>();
const JumpTable<BlitKernel<UInt16>> ScaleSprite16Jump =
    MakeJumpTable<BlitKernel<UInt16>, KernelFamily::Scale16, 16, ScaleKernelOf<UInt16>::Slot_>();
const JumpTable<BlitKernel<UInt32>> ScaleSprite32Jump =
    MakeJumpTable<BlitKernel<UInt32>, KernelFamily::Scale32, 16, ScaleKernelOf<UInt32>::Slot_>();

}  // namespace BLIT_ISA
