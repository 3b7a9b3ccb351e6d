/*
 * Builds the public 8-, 16- and 32-bit copy tables and their entry points, and picks an entry by
 * the destination's pixel depth. Each slot picks the baseline or wide build at the moment of the
 * call. Each entry passes its table to RunBasicBlit as a same-size basic blit.
 */
#include "blit/CopySprite.h"

#include "blit/BasicDispatch.h"
#include "blit/KernelBuild.h"

// Filled is 16, so slots 0-15 cover the mask, trans, colour and lookup flags. Slots 12-15, where
// lookup and colour are both set, hold stubs that alert and draw nothing. Slots 16 and above are
// null.
const JumpTable<BlitKernel<UInt8>> CopySprite8Jump =
    ChosenBuildTable<BlitKernel<UInt8>, KernelFamily::Copy8, 16, blit_baseline::CopySprite8Jump,
                     BLIT_WIDE_BUILD::CopySprite8Jump>();
const JumpTable<BlitKernel<UInt16>> CopySprite16Jump =
    ChosenBuildTable<BlitKernel<UInt16>, KernelFamily::Copy16, 16, blit_baseline::CopySprite16Jump,
                     BLIT_WIDE_BUILD::CopySprite16Jump>();
const JumpTable<BlitKernel<UInt32>> CopySprite32Jump =
    ChosenBuildTable<BlitKernel<UInt32>, KernelFamily::Copy32, 16, blit_baseline::CopySprite32Jump,
                     BLIT_WIDE_BUILD::CopySprite32Jump>();

void CopySprite8(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt8>(CopySprite8Jump, BasicKind::Basic, BlitSize::Same, BLIT_REQUEST,
                      {mode, color, lookup, transTable});
}

void CopySprite16(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt16>(CopySprite16Jump, BasicKind::Basic, BlitSize::Same, BLIT_REQUEST,
                       {mode, color, lookup, transTable});
}

void CopySprite32(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt32>(CopySprite32Jump, BasicKind::Basic, BlitSize::Same, BLIT_REQUEST,
                       {mode, color, lookup, transTable});
}

void CopySprite(BLIT_DISPATCH_PARAMS) {
  // The depth is read from the destination record, so both the handle and the record must be
  // non-null.
  if (!dst || !*dst) return;
  switch ((*dst)->pixelSize) {
    case 8:
      CopySprite8(src, dst, mask, srcRect, dstRect, clipRect, mode, color, lookup, transTable, hFlip, vFlip, turn,
                  maskRect);
      break;
    case 16:
      CopySprite16(src, dst, mask, srcRect, dstRect, clipRect, mode, color, lookup, transTable, hFlip, vFlip, turn,
                   maskRect);
      break;
    case 32:
      CopySprite32(src, dst, mask, srcRect, dstRect, clipRect, mode, color, lookup, transTable, hFlip, vFlip, turn,
                   maskRect);
      break;
    // Any depth other than 8, 16 or 32 draws nothing and raises no alert.
    default: break;
  }
}
