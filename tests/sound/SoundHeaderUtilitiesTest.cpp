/*
 * Builds 'snd ' resources byte by byte in handles of exactly their size and checks the header
 * accessors against them. A Resource lays out a format 1 or format 2 list, then a header whose
 * encoding byte is set, then 32 bytes of samples, and may cut the whole short. Its List and Header
 * views both point into the one handle. The tests check where the header is found behind each list
 * and that fields written through the header read back through the list, and the reverse. They
 * also check that unknown formats, short resources, memory of unknown size and unsupported
 * encodings each end in a fatal report, recorded by RecordingDialogs and thrown as FatalReport.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/Memory.h"
#include "sound/SoundHeaderUtilities.h"
#include "support/RecordingDialogs.h"

namespace {

// Big-endian 16-bit values, as a 'snd ' resource holds its counts.
std::vector<UInt8> BE16(UInt16 v) { return {UInt8(v >> 8), UInt8(v)}; }

// Takes its left side by value and appends to that copy, so chains like BE16(1) + BE16(n) + ...
// build a list left to right without altering any operand.
std::vector<UInt8> operator+(std::vector<UInt8> a, const std::vector<UInt8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The lists before the header: format 1 with its data formats (6 bytes each)
// and commands (8 bytes each), format 2 with a reference count and commands.
std::vector<UInt8> Format1(UInt16 dataFormats, UInt16 commands) {
  // Format1(1, 2) is 2 + 2 + 6 + 2 + 16 = 28 bytes, the header offset the first row of the table
  // below expects; the fill bytes 0x11 and 0x22 only take up room.
  return BE16(1) + BE16(dataFormats) + std::vector<UInt8>(6u * dataFormats, 0x11) + BE16(commands) +
         std::vector<UInt8>(8u * commands, 0x22);
}
std::vector<UInt8> Format2(UInt16 commands) {
  // The reference count is always 1, so Format2(1) is 2 + 2 + 2 + 8 = 14 bytes and Format2(2) is
  // 22.
  return BE16(2) + BE16(1) + BE16(commands) + std::vector<UInt8>(8u * commands, 0x22);
}

// A resource in a handle of just its size, as a loaded one is: the list, a
// 64-byte header of the given encoding and 32 bytes of samples, the whole cut
// to `size` bytes when given.
struct Resource {
  Handle handle = nullptr;
  // Offset of the header in the handle, the list's length, kept even when `size` cuts the resource
  // before it.
  size_t headerAt;
  Resource(const std::vector<UInt8>& list, unsigned char encode, SInt32 size = -1) : headerAt(list.size()) {
    std::vector<UInt8> bytes = list + std::vector<UInt8>(64 + 32, 0);
    // The encoding byte sits 20 bytes into the header and is written before any cut, so a size of
    // headerAt + 20 drops it, as the "header's encoding past the end" row needs.
    bytes[headerAt + 20] = encode;
    if (size >= 0) bytes.resize(size_t(size));
    // The handle gets exactly the bytes kept, so a cut resource shows as a short handle to the
    // accessors.
    handle = NewHandle(SInt32(bytes.size()));
    std::memcpy(*handle, bytes.data(), bytes.size());
  }
  explicit Resource(unsigned char encode) : Resource(Format1(1, 2), encode) {}
  ~Resource() { DisposeHandle(handle); }
  // Each Resource disposes its handle in the destructor, so a copy would dispose the same handle
  // twice.
  Resource(const Resource&) = delete;
  Resource& operator=(const Resource&) = delete;
  SndListResource* List() { return reinterpret_cast<SndListResource*>(*handle); }
  SoundHeader* Header() { return reinterpret_cast<SoundHeader*>(*handle + headerAt); }
};

// The accessors see the header the resource holds, past either list.
TEST(PlatformSoundHeaders, TheHeaderIsFoundBehindEitherFormatsList) {
  // Format1(0, 1) is 2 + 2 + 2 + 8 = 14 bytes, which is why it shares its offset with Format2(1).
  const struct {
    const char* name;
    std::vector<UInt8> list;
    size_t headerAt;
  } rows[] = {
      {"format 1, one data format, two commands", Format1(1, 2), 28},
      {"format 1, no data format, one command", Format1(0, 1), 14},
      {"format 2, one command", Format2(1), 14},
      {"format 2, two commands", Format2(2), 22},
  };
  for (const auto& row : rows) {
    RecordingDialogs dialogs;
    Resource r(row.list, 255);
    SoundHeader* found = nullptr;
    // A FatalReport is turned into a failure for this row only, so the loop goes on to the
    // remaining rows.
    try {
      found = GetSoundHeader(r.List());
    } catch (const FatalReport& report) {
      ADD_FAILURE() << row.name << ": " << report.message;
      continue;
    }
    ASSERT_EQ(found, reinterpret_cast<SoundHeader*>(*r.handle + row.headerAt)) << row.name;
    // Fields written in the header read back through the resource.
    SetSoundHeaderNumChannels(r.Header(), 2);
    SetSoundHeaderSampleSize(r.Header(), 16);
    SetSoundHeaderNumFrames(r.Header(), 8);
    SetSoundHeaderSampleRate(r.Header(), 22050u << 16);
    EXPECT_EQ(GetSoundNumChannels(r.List()), 2u) << row.name;
    EXPECT_EQ(GetSoundSampleSize(r.List()), 16) << row.name;
    EXPECT_EQ(GetSoundNumFrames(r.List()), 8u) << row.name;
    EXPECT_EQ(GetSoundSampleRate(r.List()), 22050u << 16) << row.name;
    // 8 frames of 2 channels at 16 bits is 8 × 2 × 2 = 32 bytes, exactly the sample bytes the
    // Resource appends.
    EXPECT_EQ(GetSoundSampleLengthInBytes(r.List()), 32u) << row.name;
    // Encoding 255 gives the 64-byte header, so the samples begin 64 bytes past it.
    EXPECT_EQ(static_cast<Ptr>(GetSoundSamples(r.List())), *r.handle + row.headerAt + 64) << row.name;
    SetSoundNumFrames(r.List(), 5);
    EXPECT_EQ(GetSoundHeaderNumFrames(r.Header()), 5u) << row.name;
    EXPECT_TRUE(dialogs.Reports().empty()) << row.name;
  }
}

// Refused resources are fatal reports, nothing read outside the resource.
TEST(PlatformSoundHeaders, ResourcesItCannotReadAreFatal) {
  const char* const kShort = "Sound resource too short for its header!";
  const char* const kUnknown = "Unknown sound resource format!";
  // Format 2's list after its format: reference count, one command.
  const std::vector<UInt8> afterFormat = BE16(1) + BE16(1) + std::vector<UInt8>(8, 0x22);
  // Each size cuts inside a different part: "format only" keeps 3 bytes; 40 data formats need 240
  // bytes but get 60; "extended header cut" keeps 63 of the 64 header bytes behind a 14-byte list;
  // "standard header cut" keeps 21 of the 22 bytes that encoding 0 takes.
  const struct {
    const char* name;
    std::vector<UInt8> list;
    SInt32 size;
    unsigned char encode;
    const char* message;
  } rows[] = {
      {"format 0", BE16(0) + afterFormat, -1, 255, kUnknown},
      {"format 3", BE16(3) + afterFormat, -1, 255, kUnknown},
      {"format 0xFFFF", BE16(0xFFFF) + afterFormat, -1, 255, kUnknown},
      {"format only", Format1(0, 0), 3, 255, kShort},
      {"data formats past the end", Format1(40, 0), 60, 255, kShort},
      {"format 1 commands past the end", Format1(0, 40), 100, 255, kShort},
      {"format 2 before its command count", Format2(0), 5, 255, kShort},
      {"format 2 commands past the end", Format2(100), 200, 255, kShort},
      {"header's encoding past the end", Format2(1), 14 + 20, 255, kShort},
      {"extended header cut", Format2(1), 14 + 63, 255, kShort},
      {"standard header cut", Format2(1), 14 + 21, 0, kShort},
  };
  for (const auto& row : rows) {
    Resource r(row.list, row.encode, row.size);
    RecordingDialogs dialogs;
    // The frame count is asked through the list, and the report's detail names GetSoundHeader(),
    // so the refusal comes while the header is being located.
    EXPECT_THROW(GetSoundNumFrames(r.List()), FatalReport) << row.name;
    if (dialogs.Reports().size() != 1u) {
      ADD_FAILURE() << row.name << ": " << dialogs.Reports().size() << " reports";
      continue;
    }
    EXPECT_EQ(dialogs.Reports()[0].message, row.message) << row.name;
    EXPECT_EQ(dialogs.Reports()[0].detail, "GetSoundHeader()") << row.name;
    EXPECT_TRUE(dialogs.Reports()[0].fatal) << row.name;
  }
}

// A resource whose size no one knows is not read at all.
TEST(PlatformSoundHeaders, MemoryOfUnknownSizeIsFatal) {
  // A plain vector has no handle behind it, so its size cannot be learnt, whatever bytes it holds.
  std::vector<UInt8> bytes = Format2(1) + std::vector<UInt8>(64, 0);
  RecordingDialogs dialogs;
  EXPECT_THROW(GetSoundHeader(reinterpret_cast<SndListResource*>(bytes.data())), FatalReport);
  ASSERT_EQ(dialogs.Reports().size(), 1u);
  EXPECT_EQ(dialogs.Reports()[0].message, "Sound resource of unknown size!");
}

// Encoding 255 keeps 1000 samples of 2 channels as 500 frames of 4 bytes, 2000 bytes, and 400
// bytes set back give 400 / 4 = 100 frames. Encoding 0 reads back 1 channel and 8 bits whatever
// was set, so its 300 frames are 300 bytes.
TEST(PlatformSoundHeaders, ExtendedAndStandardForms) {
  Resource ext(255), std_(0);
  SetSoundNumChannels(ext.List(), 2);
  SetSoundSampleSize(ext.List(), 16);
  SetSoundNumSamples(ext.List(), 1000);
  SetSoundSampleRate(ext.List(), 22050u << 16);
  EXPECT_EQ(GetSoundNumFrames(ext.List()), 500u);
  EXPECT_EQ(GetSoundNumSamples(ext.List()), 1000u);
  EXPECT_EQ(GetSoundSampleLengthInBytes(ext.List()), 2000u);
  EXPECT_EQ(GetSoundSampleRate(ext.List()), 22050u << 16);
  EXPECT_EQ(GetSoundHeaderLength(ext.Header()), 64);
  EXPECT_EQ(static_cast<unsigned char*>(GetSoundSamples(ext.List())) - ext.Header()->bytes, 64);
  SetSoundSampleLengthInBytes(ext.List(), 400);
  EXPECT_EQ(GetSoundNumFrames(ext.List()), 100u);

  SetSoundNumChannels(std_.List(), 2);
  SetSoundSampleSize(std_.List(), 16);
  SetSoundNumFrames(std_.List(), 300);
  EXPECT_EQ(GetSoundNumChannels(std_.List()), 1u);
  EXPECT_EQ(GetSoundSampleSize(std_.List()), 8);
  EXPECT_EQ(GetSoundNumFrames(std_.List()), 300u);
  EXPECT_EQ(GetSoundHeaderLength(std_.Header()), 22);
  EXPECT_EQ(GetSoundSampleLengthInBytes(std_.List()), 300u);
  EXPECT_EQ(GetSoundHeaderSampleRate(nullptr), 0u);
  EXPECT_NE(SoundManagerVersion(), 0u);
}

// Encoding 254 and the unrecognised 7 are refused with separate messages.
TEST(PlatformSoundHeaders, CompressedAndUnknownFormsAreFatal) {
  struct Case {
    unsigned char encode;
    const char* message;
  } cases[] = {{254, "Compressed sound header format unsupported."}, {7, "Unknown sound header format!"}};
  for (const Case& k : cases) {
    RecordingDialogs dialogs;
    Resource r(k.encode);
    EXPECT_THROW(GetSoundNumFrames(r.List()), FatalReport);
    ASSERT_FALSE(dialogs.Reports().empty());
    EXPECT_EQ(dialogs.Reports()[0].message, k.message);
    EXPECT_TRUE(dialogs.Reports()[0].fatal);
  }
}

}  // namespace
