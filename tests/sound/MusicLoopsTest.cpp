// A looping music at its loop points. Damaged files that the check lets
// through (a build without memory checks lets through what the decoder
// survives there) are played through two loop points without reading
// outside the decoder's buffers, which the asan build would report; decoder
// states outside the buffers, forged, rewind without the lap; a stream the
// decoder cannot ready past its first section stops; the bundle's own music
// joins its end to its start exactly as the decoder's lapped seek joins
// them, without a step.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "sound/CompressedSound.h"
#include "support/Fixtures.h"
#include "support/OggWriter.h"
#include "support/TempFolder.h"
#include "support/openal/FakeOpenAL.h"

namespace {

namespace fs = std::filesystem;

// Every whole page's checksum made right, as the sound fuzz harness makes
// them before decoding: a damaged page then reaches the decoder instead of
// being dropped.
std::string WithPageChecksumsMended(std::string bytes) {
  size_t at = 0;
  while ((at = bytes.find("OggS", at)) != std::string::npos && at + 27 <= bytes.size()) {
    auto* page = reinterpret_cast<unsigned char*>(&bytes[at]);
    const size_t header = 27 + size_t(page[26]);
    if (at + header > bytes.size()) break;
    size_t body = 0;
    for (size_t s = 27; s < header; ++s) body += page[s];
    if (at + header + body > bytes.size()) break;
    ogg_page og{page, long(header), page + header, long(body)};
    ogg_page_checksum_set(&og);
    at += header + body;
  }
  return bytes;
}

// What the check of a build without memory checks answers for each of the
// sound harness's regression inputs (checksums mended): it refuses the
// files that end the decoding process with a division by zero. Most of the
// others made the decoder read outside its buffers at a loop point.
const std::map<std::string, bool>& PlainBuildVerdicts() {
  static const std::map<std::string, bool> verdicts = {
      {"blip-granule-500M.ogg", true},
      {"lapped-seek-negative-copy-1.ogg", true},
      {"lapped-seek-negative-copy-2.ogg", true},
      {"lapped-seek-negative-copy-3.ogg", true},
      {"position-wraps-negative.ogg", true},
      {"rewound-stream-longer-1.ogg", true},
      {"rewound-stream-longer-2.ogg", true},
      {"vorbis-fpe.ogg", false},
      {"vorbis-longer-than-claimed-lap-at-end-2.ogg", true},
      {"vorbis-longer-than-claimed-lap-at-end.ogg", true},
      {"vorbis-seek-lap-negative-memcpy.ogg", true},
      {"vorbis-seek-lap-small.ogg", false},
      {"vorbisfile-failed-open-leaks-headers.ogg", true},
      {"vorbisfile-leak-16B.ogg", true},
      {"vorbisfile-leak-8B.ogg", true},
  };
  return verdicts;
}

bool PlainBuildCheck(bool (*)(const char*), const char* path, double) {
  auto found = PlainBuildVerdicts().find(fs::path(path).filename().string());
  return found != PlainBuildVerdicts().end() && found->second;
}

// The fixtures' folder is tests/fixtures in the source tree.
fs::path RegressionInputs() {
  return fs::path(FixturePath("")).parent_path().parent_path().parent_path() / "fuzz/regressions/sound";
}

// The bytes of one pass of the stream, decoded in the player's blocks.
SInt64 OnePass(const std::string& path) {
  CompressedSound sound;
  if (!sound.Open(path.c_str())) return 0;
  std::vector<char> block(kMusicBlockBytes);
  SInt64 total = 0;
  for (SInt32 n; (n = sound.GetNextBuffer(block.data(), kMusicBlockBytes)) > 0 && total < (SInt64(1) << 28);)
    total += n;
  return total;
}

class MusicLoops : public ::testing::Test {
 protected:
  MusicLoops() { ForgetSoundChecks(); }
  ~MusicLoops() override {
    SetSoundCheckRunnerForTesting(nullptr);
    ForgetSoundChecks();
  }
  FakeOpenAL al;
  TempFolder folder;

  // Plays the music looped, each servicing finding that the source has
  // played all it was handed and handing it the next blocks, until it has
  // been handed more than `most` bytes or stops. The bytes handed.
  SInt64 PlayLooped(Music& m, SInt64 most) {
    m.loop = 1;
    PlayMusic(&m, 1);
    SInt64 handed = 0;
    for (int servicing = 0; servicing < 10000 && m.Playing() && handed <= most; ++servicing) {
      FakeSource& source = al.Source(m.channel.channel->al->source);
      for (ALuint b : source.queue) handed += SInt64(al.buffers[b].data.size());
      al.Play(m.channel.channel->al->source, int(source.queue.size()));
      ProcessCompressedSoundChannels_Sound();
    }
    return handed;
  }

  // A stereo tone that ends half way through a period, so that its end
  // does not join its start (after whole periods the lap would be the
  // start's own samples, and a loop joined with it as one joined without).
  std::string ToneWithAStepAtItsLoopPoint() {
    const std::string path = folder / "tone.ogg";
    EXPECT_TRUE(WriteOggFile(path, SineTone(44150, 2, 44100, 441, 9000), 2, 44100));
    return path;
  }
};

TEST_F(MusicLoops, DamagedFilesTheCheckLetsThroughPlayThroughTwoLoopPoints) {
  std::vector<std::string> inputs;
  for (const auto& entry : fs::directory_iterator(RegressionInputs())) inputs.push_back(entry.path().string());
  std::sort(inputs.begin(), inputs.end());
  ASSERT_FALSE(inputs.empty()) << RegressionInputs();
  SetSoundCheckRunnerForTesting(PlainBuildCheck);
  for (const std::string& input : inputs) {
    const std::string name = fs::path(input).filename().string();
    SCOPED_TRACE(name);
    ASSERT_TRUE(PlainBuildVerdicts().count(name)) << "a regression input without its verdict here";
    const std::string path = folder.Write(name, WithPageChecksumsMended(ReadWholeFile(input)));
    const SInt64 pass = OnePass(path);
    Music m;
    if (LoadMusicFile(&m, path.c_str()) != 0) continue;
    const SInt64 handed = PlayLooped(m, 2 * pass + kMusicBlockBytes);
    if (m.Playing()) {
      EXPECT_GT(handed, 2 * pass);
    }
    DisposeMusic(&m);
  }
}

// 16-bit samples of one pass, from where the stream stands to its end.
std::vector<SInt16> DecodePass(CompressedSound& sound) {
  std::vector<SInt16> samples;
  std::vector<char> block(kMusicBlockBytes);
  for (SInt32 n; (n = sound.GetNextBuffer(block.data(), kMusicBlockBytes)) > 0;) {
    const auto* from = reinterpret_cast<const SInt16*>(block.data());
    samples.insert(samples.end(), from, from + n / 2);
  }
  return samples;
}

// The file opened twice and each decoded to its end: the pass, the same
// from both (empty when either cannot open it).
std::vector<SInt16> BothToTheEnd(const std::string& path, CompressedSound& one, CompressedSound& other) {
  if (!one.Open(path.c_str()) || !other.Open(path.c_str())) return {};
  const std::vector<SInt16> pass = DecodePass(one);
  EXPECT_EQ(DecodePass(other), pass);
  return pass;
}

// The decoder's state at a loop point as a damaged stream can leave it: the
// samples given out end past its buffers, so the lap it would give has a
// negative length. The loop rewinds without the lap, as a stop rewinds.
TEST_F(MusicLoops, ADecoderStateOutsideItsBuffersRewindsWithoutTheLap) {
  const std::string path = ToneWithAStepAtItsLoopPoint();
  CompressedSound stopped, looped;
  ASSERT_FALSE(BothToTheEnd(path, stopped, looped).empty());
  stopped.Rewind();
  looped.state.vd.pcm_returned = 2 * looped.state.vd.pcm_storage;
  looped.Reset();
  EXPECT_EQ(DecodePass(looped), DecodePass(stopped));
}

// Decoder states at the end of a stream, each with one count of the lap it
// would give outside the decoder's buffers: no lap is taken.
TEST_F(MusicLoops, NoLapIsTakenFromOutsideTheDecodersBuffers) {
  const std::string path = ToneWithAStepAtItsLoopPoint();
  struct Case {
    const char* name;
    void (*forge)(vorbis_dsp_state* vd, long longHalfBlock);
  } cases[] = {
      // The samples given out end past the buffers: the trailing half block
      // has a negative length.
      {"given out past the buffers", [](vorbis_dsp_state* vd, long) { vd->pcm_returned = 2 * vd->pcm_storage; }},
      // Nothing given out and the buffer wrapped: once unwrapped, the
      // trailing half block starts before the buffers.
      {"trailing samples before the buffers",
       [](vorbis_dsp_state* vd, long longHalfBlock) {
         vd->centerW = longHalfBlock;
         vd->pcm_returned = vd->pcm_current = 0;
       }},
      // The trailing half block ends past the samples the decoder stores.
      {"trailing samples past those stored", [](vorbis_dsp_state* vd, long) { vd->pcm_storage = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CompressedSound stopped, looped;
    ASSERT_FALSE(BothToTheEnd(path, stopped, looped).empty());
    c.forge(&looped.state.vd, vorbis_info_blocksize(looped.info, 1) / 2);
    MusicLap lap;
    EXPECT_FALSE(TakeMusicLap(&looped.state, &lap));
  }
}

// After the seek to the start, a decoder state whose first samples lie past
// those it stores: the lap is not spliced into them, and the loop joins as
// a stop rewinds.
TEST_F(MusicLoops, ALapIsNotSplicedPastTheSamplesTheDecoderStores) {
  const std::string path = ToneWithAStepAtItsLoopPoint();
  CompressedSound stopped, looped;
  ASSERT_FALSE(BothToTheEnd(path, stopped, looped).empty());
  stopped.Rewind();
  MusicLap lap;
  ASSERT_TRUE(TakeMusicLap(&looped.state, &lap));
  ASSERT_EQ(ov_raw_seek(&looped.state, 0), 0);
  float** pcm = nullptr;
  int section = 0;
  ASSERT_EQ(ov_read_float(&looped.state, &pcm, 0, &section), 0);  // readies the decoder
  const int stored = looped.state.vd.pcm_storage;
  looped.state.vd.pcm_storage = 0;
  EXPECT_FALSE(SpliceMusicLap(&looped.state, lap));
  looped.state.vd.pcm_storage = stored;
  EXPECT_EQ(DecodePass(looped), DecodePass(stopped));
}

// Two sections, the second of which the decoder cannot be readied for (its
// setup is that of a file the open refuses): the check lets the stream
// through; it gives its first section, and then nothing, rewound or not,
// never going back to the decoder that the failed section left half made
// (on which the lapped seek divides by zero). Looped, it stops.
TEST_F(MusicLoops, AStreamUnreadablePastItsFirstSectionGivesThatSectionAndStops) {
  const std::string first = folder / "first.ogg";
  ASSERT_TRUE(WriteOggFile(first, SineTone(44100, 2, 44100, 441, 9000), 2, 44100));
  const std::string path =
      folder.Write("chained.ogg", ReadWholeFile(first) + FixtureBytes("vorbis-seek-lap-small.ogg"));
  CompressedSound sound;
  ASSERT_TRUE(sound.Load(path.c_str())) << "the check's decoding faulted";
  EXPECT_EQ(SInt64(DecodePass(sound).size()) * 2, OnePass(first));
  std::vector<char> block(kMusicBlockBytes);
  const ogg_int64_t where = ov_raw_tell(&sound.state);
  sound.Reset();
  EXPECT_EQ(ov_raw_tell(&sound.state), where);
  EXPECT_EQ(sound.GetNextBuffer(block.data(), kMusicBlockBytes), 0);
  sound.Rewind();
  EXPECT_EQ(ov_raw_tell(&sound.state), where);
  EXPECT_EQ(sound.GetNextBuffer(block.data(), kMusicBlockBytes), 0);

  Music m;
  ASSERT_EQ(LoadMusicFile(&m, path.c_str()), 0);
  PlayLooped(m, 4 * OnePass(first));
  EXPECT_FALSE(m.Playing());
  DisposeMusic(&m);
}

// A stream without samples is left where it is, rewound or not: it has
// nothing to start again.
TEST_F(MusicLoops, AStreamWithoutSamplesIsNotRewound) {
  const std::string path = folder / "empty.ogg";
  ASSERT_TRUE(WriteOggFile(path, {}, 2, 44100));
  CompressedSound sound;
  ASSERT_TRUE(sound.Load(path.c_str())) << "the check's decoding faulted";
  std::vector<char> block(kMusicBlockBytes);
  EXPECT_EQ(sound.GetNextBuffer(block.data(), kMusicBlockBytes), 0);
  const ogg_int64_t end = ov_raw_tell(&sound.state);
  sound.Reset();
  EXPECT_EQ(ov_raw_tell(&sound.state), end);
  sound.Rewind();
  EXPECT_EQ(ov_raw_tell(&sound.state), end);
}

// Each music of the bundle loops exactly as with the decoder's own lapped
// seek (the pass after the loop point is the same, sample for sample), and
// the step from its last frame to its first is no larger than the largest
// step between two frames inside it.
TEST_F(MusicLoops, TheBundlesMusicJoinsAtItsLoopPointAsTheLappedSeekJoinsIt) {
  const char* built = std::getenv("HALVANE_BUNDLE");
  if (!built) GTEST_SKIP() << "HALVANE_BUNDLE is set by CTest";
  SetBundlePathForTesting(built);
  const fs::path folderOfMusic = fs::path(GetResourcesPath()) / "Music";
  SetBundlePathForTesting(nullptr);
  int musics = 0;
  for (const auto& entry : fs::directory_iterator(folderOfMusic)) {
    if (entry.path().extension() != ".ogg") continue;
    SCOPED_TRACE(entry.path().filename().string());
    ++musics;
    const std::string path = entry.path().string();
    CompressedSound ours, library;
    const std::vector<SInt16> pass = BothToTheEnd(path, ours, library);
    ours.Reset();
    ASSERT_EQ(ov_raw_seek_lap(&library.state, 0), 0);
    const std::vector<SInt16> next = DecodePass(ours);
    EXPECT_EQ(next, DecodePass(library));

    const size_t channels = size_t(ours.Channels());
    ASSERT_GT(pass.size(), 2 * channels);
    ASSERT_GT(next.size(), channels);
    for (size_t c = 0; c < channels; ++c) {
      int largest = 0;
      for (size_t i = c + channels; i < pass.size(); i += channels)
        largest = std::max(largest, std::abs(pass[i] - pass[i - channels]));
      EXPECT_LE(std::abs(next[c] - pass[pass.size() - channels + c]), largest) << "channel " << c;
    }
  }
  EXPECT_GT(musics, 0) << folderOfMusic;
}

}  // namespace
