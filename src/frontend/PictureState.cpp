/*
 * Captures a drawing call's image draws through imageDrawRecorder instead of drawing them, and
 * folds a list of draws into one 64-bit value by mixing every field of each draw in order.
 */
#include "frontend/PictureState.h"

#include <cstring>

namespace {

std::vector<ImageDraw>* recording = nullptr;
void Record(const ImageDraw& d) { recording->push_back(d); }

UInt64 Mix(UInt64 h, UInt64 v) { return (h ^ v) * 1099511628211ull; }
UInt64 MixFloat(UInt64 h, float f) {
  UInt32 bits;
  std::memcpy(&bits, &f, sizeof bits);
  return Mix(h, bits);
}

}  // namespace

std::vector<ImageDraw> DrawsOf(const std::function<void()>& draw) {
  std::vector<ImageDraw> draws;
  // The outer recording and recorder are kept and put back, so a DrawsOf made inside another's
  // draw returns only its own draws.
  std::vector<ImageDraw>* outer = recording;
  void (*recorder)(const ImageDraw&) = imageDrawRecorder;
  recording = &draws;
  imageDrawRecorder = Record;
  draw();
  imageDrawRecorder = recorder;
  recording = outer;
  return draws;
}

UInt64 StateOfDraws(const std::vector<ImageDraw>& draws) {
  UInt64 h = 14695981039346656037ull;
  for (const ImageDraw& d : draws) {
    const ImageGL& i = *d.image;
    for (UInt64 v : {UInt64(i.texture), UInt64(i.generation), UInt64(i.hasAlpha), UInt64(UInt32(i.filter)),
                     UInt64(d.bright), UInt64(d.mirrorH), UInt64(d.mirrorV)})
      h = Mix(h, v);
    // Floats go in by their bit pattern, so 0 and -0 give different values.
    for (float f : {d.rect.top, d.rect.left, d.rect.bottom, d.rect.right, d.red, d.green, d.blue, d.alpha, d.rotation})
      h = MixFloat(h, f);
    for (float t : i.texCoords) h = MixFloat(h, t);
  }
  return Mix(h, draws.size());
}
