/*
 * Keeps the shared scale table that the scaled kernels read, and provides the 8-, 16- and 32-bit
 * scaled sprite blits through their jump tables. PrepareScaleTable grows scaleTABLE when needed,
 * fills it with BuildScaleTable from a blit plan and returns the starting row error for the
 * kernel. Two per-thread scratch buffers grow on demand and never shrink.
 */
#include "blit/ScaleSprite.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "blit/BasicDispatch.h"
#include "blit/BlitGather.h"
#include "blit/KernelBuild.h"

// Shared by all scaled blits, so a table built for one blit stays in place until the next one
// rebuilds it.
SInt32* scaleTABLE = nullptr;
size_t scaleTABLECount = 0;

SInt32* ScaleColumnScratch(size_t count) {
  // Grows only. The pointer stays good until a larger request on the same thread, and old contents
  // are not cleared.
  thread_local std::vector<SInt32> scratch;
  if (scratch.size() < count) scratch.resize(count);
  return scratch.data();
}

unsigned char* GatherScratch(size_t bytes) {
  thread_local std::vector<unsigned long long> scratch;
  // Rounded up to whole 8-byte words, with one word spare even when bytes is already a whole
  // number of words.
  if (scratch.size() * sizeof(unsigned long long) < bytes) scratch.resize(bytes / sizeof(unsigned long long) + 1);
  return reinterpret_cast<unsigned char*>(scratch.data());
}

namespace {

constexpr size_t kInitialScaleEntries = 1024;

}  // namespace

void InitScaleTable() {
  DisposeScaleTable();
  // A failed allocation leaves no table and a count of 0, so a later EnsureScaleTable tries again.
  scaleTABLE = static_cast<SInt32*>(std::calloc(kInitialScaleEntries, sizeof(SInt32)));
  scaleTABLECount = scaleTABLE ? kInitialScaleEntries : 0;
}

void DisposeScaleTable() {
  std::free(scaleTABLE);
  scaleTABLE = nullptr;
  scaleTABLECount = 0;
}

bool EnsureScaleTable(size_t entries) {
  if (scaleTABLE && scaleTABLECount >= entries) return true;
  const size_t count = std::max(entries, kInitialScaleEntries);
  // The old table is freed only after the new one exists, so a failed growth leaves the old table
  // in place; its entries are not copied.
  SInt32* grown = static_cast<SInt32*>(std::calloc(count, sizeof(SInt32)));
  if (!grown) return false;
  std::free(scaleTABLE);
  scaleTABLE = grown;
  scaleTABLECount = count;
  return true;
}

void BuildScaleTable(const Rect* srcRect, const Rect* dstRect, const Rect* visRect, SInt32 turn, SInt32 step,
                     SInt32* table, SInt32* rowErr) {
  if (!visRect) visRect = dstRect;
  SInt32 srcW = srcRect->right - srcRect->left, srcH = srcRect->bottom - srcRect->top;
  if (turn == 1 || turn == 3) std::swap(srcW, srcH);
  const SInt32 dstW = dstRect->right - dstRect->left, dstH = dstRect->bottom - dstRect->top;
  const SInt32 visW = visRect->right - visRect->left;
  *rowErr = 0;
  if (dstW <= 0 || dstH <= 0) return;
  // The remainders of whole source columns and rows before the visible part,
  // plus half a source pixel; CalcRectStart trims the whole ones.
  SInt32 e = SInt32(SInt64(visRect->left - dstRect->left) * srcW % dstW) + srcW / 2;
  table[0] = 0;
  // Enlarging: table[k] counts the destination columns that show source column k. For 2 source
  // columns across 5, with nothing hidden, e starts at 1 and the table becomes 2, 3, 0. Because k
  // can reach visW, visW + 1 entries are written.
  if (srcW <= dstW) {
    SInt32 k = 0;
    for (SInt32 i = 0; i < visW; ++i) {
      e += srcW;
      ++table[k];
      if (e >= dstW) {
        e -= dstW;
        table[++k] = 0;
      }
    }
  } else {
    // Shrinking: table[i] is step times the number of source columns to advance after destination
    // column i. For 5 source columns onto 2, e starts at 2 and each column advances 3, giving 3 x
    // step, 3 x step.
    for (SInt32 i = 0; i < visW; ++i) {
      table[i] = 0;
      e += srcW;
      while (e >= dstW) {
        e -= dstW;
        table[i] += step;
      }
    }
  }
  *rowErr = SInt32(SInt64(visRect->top - dstRect->top) * srcH % dstH) + srcH / 2;
}

SInt32 PrepareScaleTable(const BlitPlan& p, SInt32 step, bool* ok) {
  SInt32 rowErr = 0;
  *ok = EnsureScaleTable(size_t(p.width) + 2);
  if (*ok) BuildScaleTable(&p.srcLocal, &p.dstLocal, &p.visible, p.turn, step, scaleTABLE, &rowErr);
  return rowErr;
}

const JumpTable<BlitKernel<UInt8>> ScaleSprite8Jump =
    ChosenBuildTable<BlitKernel<UInt8>, KernelFamily::Scale8, 16, blit_baseline::ScaleSprite8Jump,
                     BLIT_WIDE_BUILD::ScaleSprite8Jump>();
const JumpTable<BlitKernel<UInt16>> ScaleSprite16Jump =
    ChosenBuildTable<BlitKernel<UInt16>, KernelFamily::Scale16, 16, blit_baseline::ScaleSprite16Jump,
                     BLIT_WIDE_BUILD::ScaleSprite16Jump>();
const JumpTable<BlitKernel<UInt32>> ScaleSprite32Jump =
    ChosenBuildTable<BlitKernel<UInt32>, KernelFamily::Scale32, 16, blit_baseline::ScaleSprite32Jump,
                     BLIT_WIDE_BUILD::ScaleSprite32Jump>();

void ScaleSprite8(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt8>(ScaleSprite8Jump, BasicKind::Basic, BlitSize::Scaled, BLIT_REQUEST,
                      {mode, color, lookup, transTable});
}

void ScaleSprite16(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt16>(ScaleSprite16Jump, BasicKind::Basic, BlitSize::Scaled, BLIT_REQUEST,
                       {mode, color, lookup, transTable});
}

void ScaleSprite32(BLIT_DISPATCH_PARAMS) {
  RunBasicBlit<UInt32>(ScaleSprite32Jump, BasicKind::Basic, BlitSize::Scaled, BLIT_REQUEST,
                       {mode, color, lookup, transTable});
}
