/*
 * Keeps the audio preferences. It sets defaults, writes them to the "Audio Prefs" dictionary and
 * reads them back with checks. A snapshot taken after each save or load lets Revert undo later
 * edits. It also fits the values to what a freshly opened sound channel reports and picks the
 * mixer type from sample size and stereo.
 */
#include "sound/AudioPrefs.h"

#include "foundation/PlistTag.h"
#include "sound/SoundChannels.h"

AudioPrefs audioPREFS;
Boolean _audioPrefsLoaded;

namespace {

// The fourteen stored fields as last saved or loaded.
struct StoredAudioPrefs {
  UInt8 soundOn, musicOn;
  SInt16 soundVolume, musicVolume;
  char sampleSize;
  UnsignedFixed sampleRate;
  UInt8 stereo;
  char preset, numChannels;
  UInt8 interpolation, smoothing, soundEchos, musicEchos, fakeStereo;
};
// Filled by Backup at the end of Save and Load and read only by Revert.
StoredAudioPrefs backup;

// An integer key's value, or false when the key is missing or holds no
// number. Read 64 bits wide: a rate may be stored in either sign.
bool ReadInteger(PlistTag* dict, const char* key, SInt64* value) { return dict->GetStoredNumber(key, value); }

void ReadBoolean(PlistTag* dict, const char* key, UInt8* field) {
  // Starts from the field's current value, so the field keeps it whenever GetBoolean leaves the
  // flag untouched.
  unsigned char flag = *field;
  dict->GetBoolean(key, &flag, 0);
  *field = flag;
}

template <class T>
void ReadRange(PlistTag* dict, const char* key, T* field, SInt64 low, SInt64 high, bool clamp) {
  SInt64 value;
  if (!ReadInteger(dict, key, &value)) return;
  // With clamp a volume of 300 becomes 255. Without it a Preset of 200 is skipped and the field
  // stays as it was.
  if (value < low || value > high) {
    if (!clamp) return;
    value = value < low ? low : high;
  }
  *field = T(value);
}

}  // namespace

AudioPrefs::AudioPrefs() {
  Defaults();
  sixteenBitSupported = 0;
  stereoSupported = sixteenBitSupported;
  maxRate = kRate44khz;
  // Mixer type 3 is the one Init picks for 16-bit stereo, matching the defaults.
  mixerType = 3;
}

void AudioPrefs::Defaults() {
  soundOn = 1;
  musicOn = 1;
  soundVolume = 192;
  musicVolume = 192;
  sampleSize = 16;
  sampleRate = kRate44khz;
  stereo = 1;
  preset = 4;
  numChannels = 8;
  interpolation = 1;
  smoothing = 0;
  soundEchos = 1;
  musicEchos = 1;
  fakeStereo = 0;
}

// "Sample Rate" is the 16.16 value as a signed 32-bit number (44,100 Hz is
// -1404829696), as the file has always held it.
void AudioPrefs::Save(PlistTag* document) {
  PlistTag* dict = document->NewDictionary("Audio Prefs");
  if (dict) {
    dict->NewBoolean("Sound On", soundOn);
    dict->NewBoolean("Music On", musicOn);
    dict->NewShort("Sound Volume", soundVolume);
    dict->NewShort("Music Volume", musicVolume);
    dict->NewChar("Sample Size", sampleSize);
    dict->NewLong("Sample Rate", SInt32(sampleRate));
    dict->NewBoolean("Stereo", stereo);
    dict->NewChar("Num Channels", numChannels);
    dict->NewBoolean("Interpolation", interpolation);
    dict->NewBoolean("Smoothing", smoothing);
    dict->NewBoolean("Sound Echos", soundEchos);
    dict->NewBoolean("Music Echos", musicEchos);
    dict->NewBoolean("Fake Stereo", fakeStereo);
    dict->NewChar("Preset", preset);
  }
  // Runs even when no dictionary could be made, so Revert then returns to the values held in
  // memory.
  Backup();
}

// Every value is checked: volumes are held to 0..255; a sample size other
// than 8 or 16, a channel count other than 2, 4, 6 or 8, or a rate below
// 8,000 Hz is ignored.
void AudioPrefs::Load(PlistTag* document) {
  PlistTag* dict = document ? document->FindDictionary("Audio Prefs", 0) : nullptr;
  if (dict) {
    ReadBoolean(dict, "Sound On", &soundOn);
    ReadBoolean(dict, "Music On", &musicOn);
    ReadRange(dict, "Sound Volume", &soundVolume, 0, 255, true);
    ReadRange(dict, "Music Volume", &musicVolume, 0, 255, true);
    SInt64 size;
    if (ReadInteger(dict, "Sample Size", &size) && (size == 8 || size == 16)) sampleSize = char(size);
    SInt64 rate;
    // The bounds accept the value stored signed or unsigned. The top 16 bits are whole hertz:
    // -1404829696 becomes 2890137600 as UInt32, and shifting by 16 gives 44100.
    if (ReadInteger(dict, "Sample Rate", &rate) && rate >= INT32_MIN && rate <= SInt64(UINT32_MAX) &&
        (UInt32(rate) >> 16) >= 8000)
      sampleRate = UInt32(rate);
    ReadBoolean(dict, "Stereo", &stereo);
    SInt64 channels;
    if (ReadInteger(dict, "Num Channels", &channels) &&
        (channels == 2 || channels == 4 || channels == 6 || channels == 8))
      numChannels = char(channels);
    ReadBoolean(dict, "Interpolation", &interpolation);
    ReadBoolean(dict, "Smoothing", &smoothing);
    ReadBoolean(dict, "Sound Echos", &soundEchos);
    ReadBoolean(dict, "Music Echos", &musicEchos);
    ReadBoolean(dict, "Fake Stereo", &fakeStereo);
    ReadRange(dict, "Preset", &preset, -128, 127, false);
  }
  // Fits to the device before Init, so the mixer type and the snapshot reflect any lowered size,
  // rate or stereo setting.
  CheckSupport();
  _audioPrefsLoaded = 1;
  Init();
  Backup();
}

void AudioPrefs::New(PlistTag* document) {
  Defaults();
  // Saves the defaults before fitting them, so the file and the snapshot hold the unfitted
  // defaults.
  Save(document);
  CheckSupport();
}

void AudioPrefs::Backup() {
  backup = StoredAudioPrefs{soundOn, musicOn,     soundVolume,   musicVolume, sampleSize, sampleRate, stereo,
                            preset,  numChannels, interpolation, smoothing,   soundEchos, musicEchos, fakeStereo};
}

void AudioPrefs::Revert() {
  soundOn = backup.soundOn;
  musicOn = backup.musicOn;
  soundVolume = backup.soundVolume;
  musicVolume = backup.musicVolume;
  sampleSize = backup.sampleSize;
  sampleRate = backup.sampleRate;
  stereo = backup.stereo;
  preset = backup.preset;
  numChannels = backup.numChannels;
  interpolation = backup.interpolation;
  smoothing = backup.smoothing;
  soundEchos = backup.soundEchos;
  musicEchos = backup.musicEchos;
  fakeStereo = backup.fakeStereo;
  CheckSupport();
  Init();
}

void AudioPrefs::Init() {
  // A sample size other than 8 or 16 leaves the mixer type as it was. The four types are 8-bit
  // mono 0, 8-bit stereo 1, 16-bit mono 2 and 16-bit stereo 3.
  if (sampleSize == 8)
    mixerType = stereo ? 1 : 0;
  else if (sampleSize == 16)
    mixerType = stereo ? 3 : 2;
}

void AudioPrefs::CheckSupport() {
  SInt16 channels = 2, size = 16;
  // These stand when the channel cannot be opened, because GetSoundQuality then returns before
  // writing any of them.
  UnsignedFixed rate = kRate44khz;
  GetSoundQuality(&channels, &size, &rate);
  FitToOutput(channels, size, rate);
}

// A rate above what the device offers comes down to the device's own.
void AudioPrefs::FitToOutput(SInt16 channels, SInt16 size, UnsignedFixed rate) {
  stereoSupported = channels == 2;
  sixteenBitSupported = size == 16;
  // Any reported rate other than kRate44khz caps the rate at kRate22khz.
  maxRate = rate == kRate44khz ? kRate44khz : kRate22khz;
  if (!sixteenBitSupported) sampleSize = 8;
  if (sampleRate > maxRate) {
    if (maxRate < kRate22khz)
      sampleRate = kRate11khz;
    else if (maxRate < kRate44khz)
      sampleRate = kRate22khz;
    else
      sampleRate = maxRate;
  }
  if (!stereoSupported) stereo = 0;
}

UInt8 MusicOnPref() { return audioPREFS.musicOn; }

void SaveAudioPrefs(PlistTag* document) { audioPREFS.Save(document); }
void LoadAudioPrefs(PlistTag* document) { audioPREFS.Load(document); }
void NewAudioPrefs(PlistTag* document) { audioPREFS.New(document); }

OSErr GetSoundQuality(SInt16* channels, SInt16* sampleSize, UnsignedFixed* rate) {
  QKSndChannel* channel = nullptr;
  // Opens a throwaway sampled-synth channel only to ask it for its channel count, sample size and
  // rate, then disposes of it. The disposal result is what is returned.
  OSErr err = QKSndNewChannel(&channel, sampledSynth, 0, nullptr);
  if (err != 0) return err;
  QKSndGetInfo(channel, FOUR_CHAR('c', 'h', 'a', 'n'), channels);
  QKSndGetInfo(channel, FOUR_CHAR('s', 's', 'i', 'z'), sampleSize);
  QKSndGetInfo(channel, FOUR_CHAR('s', 'r', 'a', 't'), rate);
  return QKSndDisposeChannel(channel, true);
}
