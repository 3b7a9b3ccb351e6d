// The basic same-size kernels of one build and their tables.
#include "blit/BasicKernels.h"
#include "blit/KernelBuild.h"

namespace BLIT_ISA {

namespace {

// CopyKernelOf<T>::Slot_ fits CopyKernel to the per-slot template MakeJumpTable takes: each slot
// number becomes a Slot_ whose kFn is the matching instantiation.
template <class T>
struct CopyKernelOf {
  template <unsigned Slot>
  struct Slot_ {
    static constexpr BlitKernel<T> kFn = &CopyKernel<T, Slot>;
  };
};

}  // namespace

// Each table has 16 slots, each holding one CopyKernel instantiation, for 8-, 16- and 32-bit
// pixels.
const JumpTable<BlitKernel<UInt8>> CopySprite8Jump =
    MakeJumpTable<BlitKernel<UInt8>, KernelFamily::Copy8, 16, CopyKernelOf<UInt8>::Slot_>();
const JumpTable<BlitKernel<UInt16>> CopySprite16Jump =
    MakeJumpTable<BlitKernel<UInt16>, KernelFamily::Copy16, 16, CopyKernelOf<UInt16>::Slot_>();
const JumpTable<BlitKernel<UInt32>> CopySprite32Jump =
    MakeJumpTable<BlitKernel<UInt32>, KernelFamily::Copy32, 16, CopyKernelOf<UInt32>::Slot_>();

}  // namespace BLIT_ISA
