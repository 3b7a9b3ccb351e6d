/*
 * Builds the public effect tables, copy and scale at 8, 16 and 32 bits, and one entry point for
 * each. Every entry hands its table to RunBasicBlit as a BasicKind::Effect blit with
 * BlitSize::Scaled. Each table slot calls the same slot of the build chosen at the moment of the
 * call.
 */
#include "blit/EffectSprite.h"

#include "blit/BasicDispatch.h"
#include "blit/KernelBuild.h"

// Filled is 2, so only slot 0 and slot 1 (mask flag clear or set) are filled. Both forward,
// because IsStubSlot never marks a CopyFX or ScaleFX slot as a stub. Slots 2-127 are null.
const JumpTable<EffectKernel<UInt8>> CopySpriteFX8Jump =
    ChosenBuildTable<EffectKernel<UInt8>, KernelFamily::CopyFX8, 2, blit_baseline::CopySpriteFX8Jump,
                     BLIT_WIDE_BUILD::CopySpriteFX8Jump>();
const JumpTable<EffectKernel<UInt16>> CopySpriteFX16Jump =
    ChosenBuildTable<EffectKernel<UInt16>, KernelFamily::CopyFX16, 2, blit_baseline::CopySpriteFX16Jump,
                     BLIT_WIDE_BUILD::CopySpriteFX16Jump>();
const JumpTable<EffectKernel<UInt32>> CopySpriteFX32Jump =
    ChosenBuildTable<EffectKernel<UInt32>, KernelFamily::CopyFX32, 2, blit_baseline::CopySpriteFX32Jump,
                     BLIT_WIDE_BUILD::CopySpriteFX32Jump>();
const JumpTable<EffectKernel<UInt8>> ScaleSpriteFX8Jump =
    ChosenBuildTable<EffectKernel<UInt8>, KernelFamily::ScaleFX8, 2, blit_baseline::ScaleSpriteFX8Jump,
                     BLIT_WIDE_BUILD::ScaleSpriteFX8Jump>();
const JumpTable<EffectKernel<UInt16>> ScaleSpriteFX16Jump =
    ChosenBuildTable<EffectKernel<UInt16>, KernelFamily::ScaleFX16, 2, blit_baseline::ScaleSpriteFX16Jump,
                     BLIT_WIDE_BUILD::ScaleSpriteFX16Jump>();
const JumpTable<EffectKernel<UInt32>> ScaleSpriteFX32Jump =
    ChosenBuildTable<EffectKernel<UInt32>, KernelFamily::ScaleFX32, 2, blit_baseline::ScaleSpriteFX32Jump,
                     BLIT_WIDE_BUILD::ScaleSpriteFX32Jump>();

// The entry keeps the shared dispatch parameter list, but it drops color and transTable. It passes
// colour -1 and a null table, since an EffectKernel takes no translucency table.
#define EFFECT_ENTRY(name, T, table)                                                                        \
  void name(BLIT_DISPATCH_PARAMS) {                                                                         \
    (void)color;                                                                                            \
    (void)transTable;                                                                                       \
    RunBasicBlit<T>(table, BasicKind::Effect, BlitSize::Scaled, BLIT_REQUEST, {mode, -1, lookup, nullptr}); \
  }
// Six entries, one per table, named after it.
EFFECT_ENTRY(CopySpriteFX8, UInt8, CopySpriteFX8Jump)
EFFECT_ENTRY(CopySpriteFX16, UInt16, CopySpriteFX16Jump)
EFFECT_ENTRY(CopySpriteFX32, UInt32, CopySpriteFX32Jump)
EFFECT_ENTRY(ScaleSpriteFX8, UInt8, ScaleSpriteFX8Jump)
EFFECT_ENTRY(ScaleSpriteFX16, UInt16, ScaleSpriteFX16Jump)
EFFECT_ENTRY(ScaleSpriteFX32, UInt32, ScaleSpriteFX32Jump)
