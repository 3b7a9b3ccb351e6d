// The two 16-bit test kernels of one build.
#include "blit/BasicKernels.h"
#include "blit/KernelBuild.h"
#include "blit/TestSprite.h"

namespace BLIT_ISA {

namespace {

constexpr UInt16 K = kKey16;

// With no mask every pixel passes; modes 16 and up draw only where the mask pixel is not K, lower
// modes only where it is K.
bool MaskLets(bool masked, SInt32 mode, UInt16 m) { return !masked || (mode >= 16 ? m != K : m == K); }

// Each channel of a 1-5-5-5 pixel times level / 32, rounded down.
UInt16 Darken16(UInt16 d, UInt32 level) {
  // Example, d = 0x7FFF and level 16: green moves up to bits 21-25 so that each channel has room
  // for its product, the result is shifted down 5 and masked back to the three fields, and each 31
  // becomes 15, giving 0x3DEF.
  const UInt32 spread = (UInt32(d) & 0xFC1F) | ((UInt32(d) & 0x3E0) << 16);
  const UInt32 x = ((spread * level) >> 5) & 0x03E07C1F;
  return UInt16((x & 0x7C1F) | ((x >> 16) & 0x3E0));
}

}  // namespace

// Copy-walk test kernel: a negative key from TestKeyLoop, or key 3 without a lookup table, draws
// nothing. Key 1 skips source pixels equal to K, key 2 also keeps destination pixels equal to K,
// and key 3 skips pixels whose lookup entry is K. The unnamed scale parameters are ignored.
void TEST16___lookup___color___trans___mask(SInt32 mode, UInt16* srcStart, UInt16* dstStart, UInt16* maskStart,
                                            SInt32 srcPixStep, SInt32, SInt32 dstRowPixels, SInt32 maskRowPixels,
                                            SInt32 srcRowStep, SInt32, SInt32, UInt16* dstEnd, SInt32 width, SInt32,
                                            SInt32, SInt32, UInt16* lookup, SInt32 color, UInt16* transTable) {
  const int key = TestKeyLoop(mode);
  if (key < 0 || (key == 3 && !lookup)) return;
  const bool masked = maskStart != nullptr;
  auto px = [&](UInt16 s, UInt16 d, UInt16 m, unsigned char) -> UInt16 {
    if (!MaskLets(masked, mode, m)) return d;
    if ((key == 1 || key == 2) && s == K) return d;
    if (key == 2 && d == K) return d;
    UInt32 v;
    if (key == 3) {
      const UInt16 found = lookup[s];
      if (found == K) return d;
      v = color != -1 ? UInt32(color) : found;
      // For key 3 the color replaces the looked-up value instead of being looked up itself; with a
      // translucency table the result is its entry at v times 256 plus the destination, so v 2
      // over d 5 reads entry 517.
      return transTable ? transTable[(v << 8) + d] : UInt16(v);
    }
    v = color != -1 ? UInt32(color) : s;
    const UInt32 w = lookup ? lookup[UInt16(v)] : v;
    return transTable ? transTable[(w << 8) + d] : UInt16(w);
  };
  const CopyWalkArgs args{srcPixStep, dstRowPixels, maskRowPixels, srcRowStep, width, 0, 0};
  if (masked)
    CopyWalk<UInt16, true, false>(px, srcStart, dstStart, maskStart, nullptr, dstEnd, args);
  else
    CopyWalk<UInt16, false, false>(px, srcStart, dstStart, nullptr, nullptr, dstEnd, args);
}

// Scale-walk test kernel that needs both lookup and scaleTABLE; it returns for key 3, and the
// color argument is ignored.
void TEST16___lookup___color___mask(SInt32 mode, UInt16* srcStart, UInt16* dstStart, UInt16* maskStart,
                                    SInt32 srcPixStep, SInt32 srcRowPixels, SInt32 dstRowPixels, SInt32 maskRowPixels,
                                    SInt32, SInt32 scaleSrc, SInt32 scaleDst, UInt16* dstEnd, SInt32 width,
                                    SInt32 rowDir, SInt32 xShrink, SInt32 scaleErr, UInt16* lookup, SInt32) {
  const int key = TestKeyLoop(mode);
  if (key < 0 || key == 3 || !lookup || !scaleTABLE) return;
  const bool masked = maskStart != nullptr;
  auto px = [&](UInt16 s, UInt16 d, UInt16 m, unsigned char) -> UInt16 {
    if (!MaskLets(masked, mode, m)) return d;
    if (key != 0 && s == K) return d;
    if (key == 2 && d == K) return d;
    const UInt16 e = lookup[s];
    // A lookup entry with its top bit clear passes the source pixel through unchanged; with the
    // bit set, its low 15 bits are a darkening level applied to the destination instead.
    if (!(e & 0x8000)) return s;
    // Levels above 32 would spill one channel into the next.
    return Darken16(d, std::min<UInt32>(e & 0x7FFF, 32));
  };
  const ScaleWalkArgs args{srcPixStep, srcRowPixels, dstRowPixels, maskRowPixels, scaleSrc, scaleDst,
                           width,      rowDir,       xShrink,      scaleErr,      0,        0};
  if (masked)
    ScaleWalk<UInt16, true, false, RunEnds::Relative, false>(px, srcStart, dstStart, maskStart, nullptr, dstEnd,
                                                             scaleTABLE, args);
  else
    ScaleWalk<UInt16, false, false, RunEnds::Relative, false>(px, srcStart, dstStart, nullptr, nullptr, dstEnd,
                                                              scaleTABLE, args);
}

}  // namespace BLIT_ISA
