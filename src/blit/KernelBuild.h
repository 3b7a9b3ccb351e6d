// The two builds of the kernels and the choice between them. The kernel
// files (src/blit/kernels and the generated ones) are compiled once for every
// x86-64 processor, into namespace blit_baseline, and, with gcc on x86-64,
// once more for x86-64-v3 processors (AVX2, FMA, BMI2), into namespace
// blit_wide (HALVANE_BLIT_HAS_WIDE). Each build has its own kernel tables;
// the public tables and test kernels hand every call to the build chosen at
// that moment: the wide one on a processor that runs it, unless a test
// forces the baseline.
#pragma once

#include <type_traits>

#include "blit/KernelTypes.h"
#include "blit/RGB16KernelSlots.h"

enum class KernelBuild { Baseline, Wide };

// Tests set this to run the baseline kernels on a processor that has the
// wide ones.
inline bool forceBaselineKernels = false;

// Whether this program has the wide build and this processor runs it.
bool WideKernelsAvailable();

// Whether a kernel called now runs the wide build.
bool KernelsRunWide();

// The build the next kernel call runs, as that build itself says.
KernelBuild RunningKernelBuild();

// The namespace of the wide build; without one both choices are the baseline.
#if defined(HALVANE_BLIT_HAS_WIDE)
#define BLIT_WIDE_BUILD blit_wide
#else
#define BLIT_WIDE_BUILD blit_baseline
#endif

// Declares a kernel, a kernel table or a function of each build.
#define BLIT_IN_EACH_BUILD(...) \
  namespace blit_baseline {     \
  __VA_ARGS__;                  \
  }                             \
  namespace blit_wide {         \
  __VA_ARGS__;                  \
  }

BLIT_IN_EACH_BUILD(KernelBuild ThisKernelBuild())
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt8>> CopySprite8Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt16>> CopySprite16Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt32>> CopySprite32Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt8>> ScaleSprite8Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt16>> ScaleSprite16Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<BlitKernel<UInt32>> ScaleSprite32Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt8>> CopySpriteFX8Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt16>> CopySpriteFX16Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt32>> CopySpriteFX32Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt8>> ScaleSpriteFX8Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt16>> ScaleSpriteFX16Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<EffectKernel<UInt32>> ScaleSpriteFX32Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<RGB16Kernel> CopySpriteRGB16Jump)
BLIT_IN_EACH_BUILD(extern const JumpTable<RGB16Kernel> ScaleSpriteRGB16Jump)
BLIT_IN_EACH_BUILD(std::remove_pointer_t<BlitKernel<UInt16>> TEST16___lookup___color___trans___mask)
BLIT_IN_EACH_BUILD(std::remove_pointer_t<EffectKernel<UInt16>> TEST16___lookup___color___mask)
BLIT_IN_EACH_BUILD(std::remove_pointer_t<RGB16Kernel> TEST16___bright___mapping___alpha___lookup___color___trans___mask)

// Calls into the build chosen at the moment of the call: a function, or a
// slot of a kernel table.
template <class Fn>
struct KernelChoice;
template <class R, class... Args>
struct KernelChoice<R (*)(Args...)> {
  using Fn = R (*)(Args...);

  template <Fn Baseline, Fn Wide>
  static R Call(Args... args) {
    return (KernelsRunWide() ? Wide : Baseline)(args...);
  }

  template <const JumpTable<Fn>& Baseline, const JumpTable<Fn>& Wide>
  struct Slots {
    template <unsigned Slot>
    static R Call(Args... args) {
      return (KernelsRunWide() ? Wide : Baseline)[Slot](args...);
    }
    template <unsigned Slot>
    struct Slot_ {
      static constexpr Fn kFn = &Call<Slot>;
    };
  };
};

// A family's public table: the working slots below `filled` call the same
// slot of the chosen build's table; stubs and empty slots as MakeJumpTable
// makes them.
template <class Fn, KernelFamily F, unsigned Filled, const JumpTable<Fn>& Baseline, const JumpTable<Fn>& Wide>
constexpr JumpTable<Fn> ChosenBuildTable() {
  return MakeJumpTable<Fn, F, Filled, KernelChoice<Fn>::template Slots<Baseline, Wide>::template Slot_>();
}
