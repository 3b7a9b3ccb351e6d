#include "sound/SoundHeaderUtilities.h"

#include <cstdint>
#include <cstring>

#include "foundation/ErrorDialog.h"
#include "foundation/Memory.h"

namespace {

// Packed offsets: the extended header's frame count follows the base note
// directly, and its sample size sits at 48.
enum : int {
  kLength = 4,  // standard: bytes; extended: channels
  kRate = 8,
  kEncode = 20,
  kExtFrames = 22,
  kExtSampleSize = 48,
  kStandardLength = 22,
  kExtendedLength = 64,
};

enum Form { kStandard, kExtended, kNone };

UInt32 Get32(const SoundHeader* h, int at) {
  UInt32 v;
  std::memcpy(&v, h->bytes + at, 4);
  return v;
}
void Set32(SoundHeader* h, int at, UInt32 v) { std::memcpy(h->bytes + at, &v, 4); }

// The header's form; a form the accessors cannot read is reported fatally.
// No header (a resource GetSoundHeader refused) has no form.
Form FormOf(const SoundHeader* h) {
  if (!h) return kNone;
  switch (h->bytes[kEncode]) {
    case 0: return kStandard;
    case 255: return kExtended;
    case 254: ErrorDialog("Compressed sound header format unsupported.", "", 0, 1); return kNone;
    default: ErrorDialog("Unknown sound header format!", "", 0, 1); return kNone;
  }
}

// The counts of a 'snd ' resource are big-endian.
UInt16 GetBE16(const unsigned char* p) { return UInt16(p[0] << 8 | p[1]); }

// The resource's size: it is a handle's data, as a loaded resource is, or a
// pointer block; -1 for memory the memory manager did not give.
SInt32 ResourceSize(SndListResource* resource) {
  Ptr p = reinterpret_cast<Ptr>(resource);
  if (Handle h = RecoverHandle(p)) return GetHandleSize(h);
  const SInt32 size = GetPtrSize(p);
  return MemError() == noErr ? size : -1;
}

SoundHeader* RefuseResource(const char* message) {
  ErrorDialog(message, "GetSoundHeader()", 0, 1);
  return nullptr;
}

}  // namespace

void* GetSoundHeaderSamples(SoundHeader* h) {
  switch (FormOf(h)) {
    case kStandard: return h->bytes + kStandardLength;
    case kExtended: return h->bytes + kExtendedLength;
    default: return nullptr;
  }
}

UInt32 GetSoundHeaderNumFrames(SoundHeader* h) {
  switch (FormOf(h)) {
    case kStandard: return Get32(h, kLength);
    case kExtended: return Get32(h, kExtFrames);
    default: return 0;
  }
}

void SetSoundHeaderNumFrames(SoundHeader* h, UInt32 frames) {
  switch (FormOf(h)) {
    case kStandard: Set32(h, kLength, frames); break;
    case kExtended: Set32(h, kExtFrames, frames); break;
    default: break;
  }
}

UInt32 GetSoundHeaderNumChannels(SoundHeader* h) {
  switch (FormOf(h)) {
    case kStandard: return 1;
    case kExtended: return Get32(h, kLength);
    default: return 0;
  }
}

void SetSoundHeaderNumChannels(SoundHeader* h, UInt32 channels) {
  if (FormOf(h) == kExtended) Set32(h, kLength, channels);
}

UInt32 GetSoundHeaderSampleRate(SoundHeader* h) { return FormOf(h) == kNone ? 0 : Get32(h, kRate); }

void SetSoundHeaderSampleRate(SoundHeader* h, UInt32 rate) {
  if (FormOf(h) != kNone) Set32(h, kRate, rate);
}

UInt16 GetSoundHeaderSampleSize(SoundHeader* h) {
  switch (FormOf(h)) {
    case kStandard: return 8;
    case kExtended: {
      UInt16 v;
      std::memcpy(&v, h->bytes + kExtSampleSize, 2);
      return v;
    }
    default: return 0;
  }
}

void SetSoundHeaderSampleSize(SoundHeader* h, UInt16 size) {
  if (FormOf(h) == kExtended) std::memcpy(h->bytes + kExtSampleSize, &size, 2);
}

SInt16 GetSoundHeaderLength(SoundHeader* h) {
  switch (FormOf(h)) {
    case kStandard: return kStandardLength;
    case kExtended: return kExtendedLength;
    default: return 0;
  }
}

UInt32 GetSoundHeaderNumSamples(SoundHeader* h) { return GetSoundHeaderNumFrames(h) * GetSoundHeaderNumChannels(h); }

void SetSoundHeaderNumSamples(SoundHeader* h, UInt32 samples) {
  UInt32 channels = GetSoundHeaderNumChannels(h);
  if (channels) SetSoundHeaderNumFrames(h, samples / channels);
}

UInt32 GetSoundHeaderSampleLengthInBytes(SoundHeader* h) {
  return GetSoundHeaderNumFrames(h) * GetSoundHeaderNumChannels(h) * (GetSoundHeaderSampleSize(h) / 8u);
}

void SetSoundHeaderSampleLengthInBytes(SoundHeader* h, UInt32 bytes) {
  UInt32 frameBytes = GetSoundHeaderNumChannels(h) * (GetSoundHeaderSampleSize(h) / 8u);
  if (frameBytes) SetSoundHeaderNumFrames(h, bytes / frameBytes);
}

// The header's offset is measured as the platform measures it, each count
// read only once the resource is known to hold it.
SoundHeader* GetSoundHeader(SndListResource* resource) {
  const char* const kTooShort = "Sound resource too short for its header!";
  const SInt32 size = ResourceSize(resource);
  if (size < 0) return RefuseResource("Sound resource of unknown size!");
  const unsigned char* p = resource->bytes;
  if (size < 2) return RefuseResource(kTooShort);
  SInt32 offset = 0;
  switch (GetBE16(p)) {
    case 1:  // format, data format count, data formats, command count, commands
      if (size < 4) return RefuseResource(kTooShort);
      offset = 4 + 6 * GetBE16(p + 2);
      if (size < offset + 2) return RefuseResource(kTooShort);
      offset += 2 + 8 * GetBE16(p + offset);
      break;
    case 2:  // format, reference count, command count, commands
      if (size < 6) return RefuseResource(kTooShort);
      offset = 6 + 8 * GetBE16(p + 4);
      break;
    default: return RefuseResource("Unknown sound resource format!");
  }
  // The encoding, then the whole header of its form; the accessors refuse
  // any other form having read only its encoding.
  if (size < offset + kEncode + 1) return RefuseResource(kTooShort);
  const UInt8 encode = p[offset + kEncode];
  const SInt32 length = encode == 0 ? kStandardLength : encode == 255 ? kExtendedLength : kEncode + 1;
  if (size < offset + length) return RefuseResource(kTooShort);
  return reinterpret_cast<SoundHeader*>(reinterpret_cast<uintptr_t>(resource) + uintptr_t(offset));
}

UInt16 GetSoundSampleSize(SndListResource* r) { return GetSoundHeaderSampleSize(GetSoundHeader(r)); }
void SetSoundSampleSize(SndListResource* r, UInt16 v) { SetSoundHeaderSampleSize(GetSoundHeader(r), v); }
UInt32 GetSoundSampleRate(SndListResource* r) { return GetSoundHeaderSampleRate(GetSoundHeader(r)); }
void SetSoundSampleRate(SndListResource* r, UInt32 v) { SetSoundHeaderSampleRate(GetSoundHeader(r), v); }
UInt32 GetSoundNumChannels(SndListResource* r) { return GetSoundHeaderNumChannels(GetSoundHeader(r)); }
void SetSoundNumChannels(SndListResource* r, UInt32 v) { SetSoundHeaderNumChannels(GetSoundHeader(r), v); }
UInt32 GetSoundNumFrames(SndListResource* r) { return GetSoundHeaderNumFrames(GetSoundHeader(r)); }
void SetSoundNumFrames(SndListResource* r, UInt32 v) { SetSoundHeaderNumFrames(GetSoundHeader(r), v); }
UInt32 GetSoundNumSamples(SndListResource* r) { return GetSoundHeaderNumSamples(GetSoundHeader(r)); }
void SetSoundNumSamples(SndListResource* r, UInt32 v) { SetSoundHeaderNumSamples(GetSoundHeader(r), v); }
UInt32 GetSoundSampleLengthInBytes(SndListResource* r) { return GetSoundHeaderSampleLengthInBytes(GetSoundHeader(r)); }
void SetSoundSampleLengthInBytes(SndListResource* r, UInt32 v) {
  SetSoundHeaderSampleLengthInBytes(GetSoundHeader(r), v);
}
void* GetSoundSamples(SndListResource* r) { return GetSoundHeaderSamples(GetSoundHeader(r)); }

UInt32 SoundManagerVersion() { return 0x03600000; }
