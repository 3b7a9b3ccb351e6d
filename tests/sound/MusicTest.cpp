/*
 * Tests Ogg music streamed through a fake OpenAL. Load decodes into a channel's ring of blocks,
 * each servicing of ProcessCompressedSoundChannels_Sound decodes a bounded slice into the ring,
 * and blocks are queued on the fake source, eight at a time at the start. The tests cover looping
 * across a short last block, topping up to fourteen blocks, stopping at the end, a pending next
 * sound, fades and the two volume settings, music turned off, pause and stop, missing and bundled
 * files, disposal and reloading, and running with no device. The fake source only takes blocks off
 * its queue when the test calls al.Play for it.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "foundation/Paths.h"
#include "sound/AudioPrefs.h"
#include "sound/CompressedSound.h"
#include "support/FakeTime.h"
#include "support/OggWriter.h"
#include "support/TempFolder.h"
#include "support/openal/FakeOpenAL.h"

namespace {

class MusicStreaming : public ::testing::Test {
 protected:
  FakeOpenAL al;
  FakeTime time;
  TempFolder folder;

  // A stereo 44.1 kHz file of `frames` frames.
  std::string Tune(const char* name, long frames, double hertz = 441) {
    // A stereo 16-bit frame is 4 bytes, so 6000 frames decode to 24000 bytes.
    std::string path = folder / name;
    EXPECT_TRUE(WriteOggFile(path, SineTone(frames, 2, 44100, hertz, 9000), 2, 44100));
    return path;
  }
  FakeSource& Source(Music& m) { return al.Source(m.channel.channel->al->source); }
  // The main timer's passes, until the channel's queue is full.
  void FillRing(Music& m) {
    QKSndChannel* chan = m.channel.channel;
    // Stops once qHead meets qTail, which the tests treat as a full ring, or after four
    // servicings.
    for (int i = 0; i < 4 && chan->qHead != chan->qTail; i++) ProcessCompressedSoundChannels_Sound();
  }
  // Bytes of the blocks handed to OpenAL so far, in order.
  std::vector<size_t> Handed(Music& m) {
    std::vector<size_t> sizes;
    // Sizes of the buffers still on the fake source's queue, in the order they were queued.
    for (ALuint b : Source(m).queue) sizes.push_back(al.buffers[b].data.size());
    return sizes;
  }
};

TEST_F(MusicStreaming, ALoopingMusicGoesFromItsShortLastBlockStraightToItsStart) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("loop.ogg", 6000).c_str()), 0);
  EXPECT_EQ(m.Length(), 24000);
  m.loop = 1;
  PlayMusic(&m, 1);
  EXPECT_TRUE(m.Playing());
  EXPECT_TRUE(m.IsActive());
  std::vector<size_t> sizes = Handed(m);
  // A 24000-byte pass spans several blocks, and eight blocks hold more than one pass.
  ASSERT_EQ(sizes.size(), 8u);
  std::vector<size_t> sums(sizes.size());
  std::partial_sum(sizes.begin(), sizes.end(), sums.begin());
  // Running sums that hit 24000 and 48000 show that each pass ends exactly on a block boundary:
  // the short last block is not padded and is not merged with the start of the next pass.
  EXPECT_NE(std::find(sums.begin(), sums.end(), 24000u), sums.end());
  EXPECT_NE(std::find(sums.begin(), sums.end(), 48000u), sums.end());
  for (size_t s : sizes) EXPECT_GT(s, 0u);
  // The ring holds fourteen blocks.
  EXPECT_EQ(m.channel.channel->qLength, 14);
}

TEST_F(MusicStreaming, TheQueueIsToppedUpToFourteenBlocks) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("long.ogg", 44100 * 4).c_str()), 0);
  PlayMusic(&m, 1);
  QKSndChannel* chan = m.channel.channel;
  // Only eight of the blocks go to OpenAL at the start; two more servicings fill the ring.
  EXPECT_EQ(Source(m).queue.size(), 8u);  // what OpenAL plays from the start
  ProcessCompressedSoundChannels_Sound();
  ProcessCompressedSoundChannels_Sound();
  EXPECT_EQ(chan->qHead, chan->qTail);  // full
  EXPECT_TRUE(m.channel.blockReady);
  EXPECT_EQ(Source(m).queue.size(), 8u);
  // Lets the source play three queued blocks; the next servicing and idle pass must refill the
  // ring.
  al.Play(chan->al->source, 3);
  ProcessCompressedSoundChannels_Sound();
  IdleAudio_Sound();
  EXPECT_EQ(chan->qHead, chan->qTail);
}

// Starting a music decodes a bounded slice (the whole ring and OpenAL's
// buffers at once before), and so does each servicing after it, until the
// ring is full.
TEST_F(MusicStreaming, OneServicingDecodesAtMostABoundedSlice) {
  // A block may end short of its size by less than one of the decoder's
  // reads (1,024 bytes).
  const SInt32 slice = SInt32(kMusicBlocksPerIdle) * kMusicBlockBytes, shortfall = kMusicBlocksPerIdle * 1024;
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("long.ogg", 44100 * 8).c_str()), 0);
  PlayMusic(&m, 1);
  // The first slice may fall short of kMusicBlocksPerIdle full blocks, but by less than one
  // 1024-byte read per block.
  EXPECT_LE(m.Position(), slice);
  EXPECT_GT(m.Position(), slice - shortfall);
  QKSndChannel* chan = m.channel.channel;
  for (int pass = 0; pass < 2; pass++) {
    const SInt32 before = m.Position();
    ProcessCompressedSoundChannels_Sound();
    EXPECT_LE(m.Position() - before, slice) << pass;
  }
  EXPECT_EQ(chan->qHead, chan->qTail);
}

TEST_F(MusicStreaming, AMusicThatDoesNotLoopStopsAtItsEndRewound) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("once.ogg", 3000).c_str()), 0);
  PlayMusic(&m, 1);
  // 3000 frames are 12000 bytes, which fit in the first slice. So the music has ended and rewound
  // to position 0 before PlayMusic returns, with all its bytes handed to the source.
  EXPECT_FALSE(m.Playing());
  EXPECT_FALSE(m.IsActive());
  EXPECT_EQ(m.Position(), 0);
  std::vector<size_t> sizes = Handed(m);
  EXPECT_EQ(std::accumulate(sizes.begin(), sizes.end(), size_t(0)), 12000u);
}

TEST_F(MusicStreaming, APendingSoundBecomesCurrentAtTheEndAndStopsWithoutPlaying) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("first.ogg", 44100 * 2).c_str()), 0);
  CompressedSound next;
  ASSERT_TRUE(next.Load(Tune("next.ogg", 2000).c_str()));
  PlayMusic(&m, 1);
  // The second sound waits in nextSound while the first remains the channel's sound.
  m.channel.Play(&next, false);
  EXPECT_EQ(m.channel.nextSound, &next);
  EXPECT_EQ(m.channel.Sound(), static_cast<CompressedSound*>(&m));
  // Play the whole first file through.
  for (int i = 0; i < 40 && m.Playing(); i++) {
    al.Play(m.channel.channel->al->source, 8);
    ProcessCompressedSoundChannels_Sound();
    IdleAudio_Sound();
  }
  EXPECT_FALSE(m.Playing());
  EXPECT_EQ(m.channel.Sound(), &next);
  EXPECT_EQ(m.channel.nextSound, nullptr);
  // The next sound becomes current but is not started, so its position stays 0.
  EXPECT_EQ(next.Position(), 0);
}

TEST_F(MusicStreaming, AnEmptyLoopingStreamStopsInsteadOfSpinning) {
  Music m;
  std::string path = folder / "empty.ogg";
  ASSERT_TRUE(WriteOggFile(path, {}, 2, 44100));
  ASSERT_EQ(LoadMusicFile(&m, path.c_str()), 0);
  m.loop = 1;
  PlayMusic(&m, 1);
  // A looping stream with no samples would wrap forever without producing a byte, so it stops at
  // once, and a later servicing queues nothing.
  EXPECT_FALSE(m.Playing());
  ProcessCompressedSoundChannels_Sound();
  EXPECT_TRUE(Source(m).queue.empty());
}

TEST_F(MusicStreaming, AFadeOfTwoSecondsIsHalfWayAfterOneAndEndsAtTwo) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("fade.ogg", 1000).c_str()), 0);
  EXPECT_EQ(m.channel.GetVolume(), 256);
  m.channel.SetVolume(0, 2.0f);
  time.AdvanceMicros(1000000);
  m.channel.FX();
  // Halfway through a two-second fade from 256 to 0, the channel volume is 128.
  EXPECT_EQ(m.channel.GetVolume(), 128);
  // The music setting of 192 scaled by 128/256 gives 96, so the gain is 96/256 = 0.375.
  EXPECT_FLOAT_EQ(Source(m).gain, float((192 * 128 / 256 + 192 * 128 / 256) / 2) / 256.0f);
  time.AdvanceMicros(1000000);
  m.channel.FX();
  EXPECT_EQ(m.channel.GetVolume(), 0);
  EXPECT_EQ(Source(m).gain, 0.0f);
  // A finished fade clears its end time.
  EXPECT_EQ(m.channel.fadeEndTime, 0.0);
}

TEST_F(MusicStreaming, TheMusicVolumeSettingActsTwice) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("vol.ogg", 1000).c_str()), 0);
  // The default gain is 192/256 = 0.75.
  EXPECT_FLOAT_EQ(Source(m).gain, 0.75f);
  SetMusicVolume(&m, 255);
  // 0.5625 is 0.75 squared: the music setting of 192 scales the sound twice, even though the
  // channel's own volume reads 255.
  EXPECT_FLOAT_EQ(Source(m).gain, 0.5625f);
  EXPECT_EQ(m.channel.RealVolume(), 255);
  audioPREFS.musicVolume = 255;
  UpdateMusicVolume();
  // With the setting at 255, the gain is 255·255/256, cut to 254 in integer arithmetic, over 256;
  // the first term is zero.
  EXPECT_FLOAT_EQ(Source(m).gain, 255.0f / 256.0f * 0 + float(255 * 255 / 256) / 256.0f);
}

TEST_F(MusicStreaming, MusicOffMakesALoopingMusicActiveWithoutPlayingIt) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("off.ogg", 44100).c_str()), 0);
  m.loop = 1;
  audioPREFS.musicOn = 0;
  PlayMusic(&m, 1);
  // The looping music stays active, so UnPauseMusic can start it once musicOn returns to 1.
  EXPECT_TRUE(m.IsActive());
  EXPECT_FALSE(m.Playing());
  UnPauseMusic(&m);
  EXPECT_FALSE(m.Playing());
  audioPREFS.musicOn = 1;
  UnPauseMusic(&m);
  EXPECT_TRUE(m.Playing());
}

TEST_F(MusicStreaming, PauseHoldsTheStreamAndUnPauseGoesOn) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("pause.ogg", 44100 * 3).c_str()), 0);
  PlayMusic(&m, 1);
  PauseMusic(&m);
  EXPECT_TRUE(m.channel.Paused());
  // The channel's wait flag is set while paused and cleared by unpausing.
  EXPECT_TRUE(m.channel.channel->wait);
  UnPauseMusic(&m);
  EXPECT_TRUE(m.Playing());
  EXPECT_FALSE(m.channel.channel->wait);
}

TEST_F(MusicStreaming, AfterAPauseLongEnoughToRunDryOnlyNewBlocksAreHeard) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("dry.ogg", 44100 * 3).c_str()), 0);
  PlayMusic(&m, 1);
  FillRing(m);
  PauseMusic(&m);
  FakeSource& source = Source(m);
  std::vector<std::vector<unsigned char>> old;
  for (ALuint b : source.queue) old.push_back(al.buffers[b].data);
  // The source plays all eight blocks it was given, runs dry and stops while the music is paused.
  al.Play(m.channel.channel->al->source, 8);
  ASSERT_EQ(source.state, AL_STOPPED);
  UnPauseMusic(&m);
  IdleAudio_Sound();  // the main timer's next pass
  EXPECT_EQ(source.state, AL_PLAYING);
  // After unpausing, one fresh block is queued and played. Its data differs from every block that
  // was queued before the pause, so none of those is heard again.
  ASSERT_EQ(source.queue.size(), 1u);
  EXPECT_EQ(source.heard.back(), source.queue.front());
  for (const auto& data : old) EXPECT_NE(al.buffers[source.queue.front()].data, data);
}

TEST_F(MusicStreaming, StoppingSilencesTheSourceAndASecondStopChangesNothing) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("stop.ogg", 44100 * 3).c_str()), 0);
  PlayMusic(&m, 1);
  PauseMusic(&m);
  // Stopping a paused music empties the source's queue, clears wait and rewinds the position; a
  // second stop leaves that state as it is.
  StopMusic(&m);
  EXPECT_TRUE(m.channel.Stopped());
  EXPECT_EQ(Source(m).state, AL_STOPPED);
  EXPECT_TRUE(Source(m).queue.empty());
  EXPECT_FALSE(m.channel.channel->wait);
  EXPECT_EQ(m.Position(), 0);
  StopMusic(&m);
  EXPECT_TRUE(m.channel.Stopped());
  EXPECT_TRUE(Source(m).queue.empty());
}

TEST_F(MusicStreaming, AMissingFileLeavesTheMusicStoppedAndClosed) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("ok.ogg", 1000).c_str()), 0);
  EXPECT_EQ(LoadMusicFile(&m, (folder / "none.ogg").c_str()), -1);
  // A failed load leaves no format, yet fileName still names the earlier file, and playing does
  // nothing.
  EXPECT_EQ(m.Format(), 0);
  EXPECT_EQ(m.fileName, folder / "ok.ogg");
  PlayMusic(&m, 1);
  EXPECT_FALSE(m.Playing());
}

TEST_F(MusicStreaming, LoadMusicFindsTheFileInTheBundleAndKeepsTheShortName) {
  folder.MakeFolder("Contents/Resources/Music");
  ASSERT_TRUE(WriteOggFile(folder / "Contents/Resources/Music/Title.ogg", SineTone(500, 2, 44100, 441, 100), 2, 44100));
  SetBundlePathForTesting(folder.Path().c_str());
  Music m;
  // LoadMusic finds "Music/Title" as Title.ogg under the bundle's Contents/Resources and keeps the
  // short name; a name with no file gives −1.
  EXPECT_EQ(LoadMusic(&m, "Music/Title"), 0);
  EXPECT_EQ(m.fileName, "Music/Title");
  EXPECT_EQ(LoadMusic(&m, "Music/Nothing"), -1);
  // Clears the bundle path so later tests do not resolve into this temporary folder.
  SetBundlePathForTesting(nullptr);
}

TEST_F(MusicStreaming, StopAndStartActiveMusicBringBackWhatWasPlaying) {
  Music a, b;
  ASSERT_EQ(LoadMusicFile(&a, Tune("a.ogg", 44100 * 3).c_str()), 0);
  ASSERT_EQ(LoadMusicFile(&b, Tune("b.ogg", 44100 * 3).c_str()), 0);
  PlayMusic(&a, 1);
  StopActiveMusic();
  EXPECT_FALSE(a.Playing());
  // The active-music count is set by hand before StartActiveMusic, which then restarts only the
  // music that was playing. The count is put back to 0 at the end.
  activeMusicCount = 1;
  StartActiveMusic();
  EXPECT_TRUE(a.Playing());
  EXPECT_FALSE(b.Playing());
  CheckActiveMusic();
  activeMusicCount = 0;
}

TEST_F(MusicStreaming, DisposingGivesBackTheSourceItsBlocksAndTheRingAndTheMusicLoadsAgain) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("screen.ogg", 44100 * 3).c_str()), 0);
  m.loop = 1;
  PlayMusic(&m, 1);
  const size_t handed = Handed(m).size();
  ASSERT_GT(handed, 0u);
  ASSERT_FALSE(al.buffers.empty());
  DisposeMusic(&m);
  // Disposal returns the fake's sources and buffers and clears the channel and ring pointers.
  EXPECT_TRUE(al.sources.empty());
  EXPECT_TRUE(al.buffers.empty());
  EXPECT_EQ(m.channel.channel, nullptr);
  EXPECT_EQ(m.channel.ring, nullptr);
  EXPECT_FALSE(m.IsActive());
  // A servicing after disposal must not reach the freed channel.
  ProcessCompressedSoundChannels_Sound();
  ASSERT_EQ(LoadMusicFile(&m, Tune("again.ogg", 44100 * 3).c_str()), 0);
  PlayMusic(&m, 1);
  EXPECT_TRUE(m.Playing());
  // The reloaded music hands the source as many blocks as before, so disposal left nothing behind
  // that changes a new start.
  EXPECT_EQ(Handed(m).size(), handed);
  EXPECT_EQ(Source(m).state, AL_PLAYING);
}

TEST_F(MusicStreaming, DurationIsHeldToWhatTheRingCanTime) {
  Music m;
  ASSERT_EQ(LoadMusicFile(&m, Tune("d.ogg", 100).c_str()), 0);
  // A duration longer than the ring can time is held to 1486; a short one is kept as given.
  EXPECT_EQ(m.channel.SetDuration(5000.0f), 1486.0f);
  EXPECT_EQ(m.channel.SetDuration(3.5f), 3.5f);
}

TEST(MusicWithoutOpenAL, EveryCallDoesNothing) {
  FakeOpenAL al;
  al.noDevice = true;
  TempFolder folder;
  std::string path = folder / "t.ogg";
  ASSERT_TRUE(WriteOggFile(path, SineTone(1000, 2, 44100, 441, 100), 2, 44100));
  Music m;
  // Loading still succeeds with no device, but no channel is made, so play, volume and servicing
  // change nothing.
  EXPECT_EQ(LoadMusicFile(&m, path.c_str()), 0);
  m.loop = 1;
  PlayMusic(&m, 1);
  SetMusicVolume(&m, 100);
  ProcessCompressedSoundChannels_Sound();
  EXPECT_FALSE(m.Playing());
  EXPECT_EQ(m.channel.channel, nullptr);
}

TEST(CompressedSoundFiles, ForeignFilesAreRefusedAndClosed) {
  TempFolder folder;
  CompressedSound s;
  // Neither 5000 bytes of 'x' nor a missing file opens. Afterwards every query answers 0, and
  // reading gives no bytes.
  EXPECT_FALSE(s.Load(folder.Write("x.ogg", std::string(5000, 'x')).c_str()));
  EXPECT_FALSE(s.Load((folder / "missing.ogg").c_str()));
  EXPECT_EQ(s.Channels(), 0);
  EXPECT_EQ(s.Rate(), 0u);
  EXPECT_EQ(s.Length(), 0);
  char buffer[16];
  EXPECT_EQ(s.GetNextBuffer(buffer, 16), 0);
  EXPECT_EQ(s.GetBufferSize(), 0);
}

}  // namespace
