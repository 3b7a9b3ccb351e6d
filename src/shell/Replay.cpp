/*
 * Implements the replay recorder declared in Replay.h, plus free functions that pass input through
 * mainREPLAY. Value does the core work: while recording, it packs each live value's low bits into
 * the buffer at bitPosition, and CheckWrite writes out whole chunks as they fill. While playing,
 * CheckRead slides consumed chunks out and refills from the stream, and Value returns the recorded
 * bits in place of the live ones. Record and Play work only from the idle state, with the stream
 * already open. Advance and CheckReplay_Trace write or compare seed and bit-count checkpoints and
 * note the last checked place for ReplayErrorDialog.
 */
#include "shell/Replay.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/DataUtils.h"
#include "foundation/ErrorDialog.h"
#include "foundation/Random.h"
#include "foundation/StringFunctions.h"
#include "platform/StateRecord.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/StandardDialog.h"
#include "shell/Startup.h"

Replay mainREPLAY;
ReplayState gReplayState;
STATE_RECORD(gReplayState);
// These references alias fields of gReplayState, so assigning a fresh record resets them too.
Str255& replayLastFileSTR = gReplayState.replayLastFileSTR;
Str255& replayLastFuncSTR = gReplayState.replayLastFuncSTR;
SInt32& replayLastLineNUM = gReplayState.replayLastLineNUM;

// Reset only makes the recorder idle and clears endFlag; the buffer, stream and trace file stay.
void ResetReplayState() {
  gReplayState = {};
  mainREPLAY.Reset();
}

namespace {

const SInt16 kCautionIconID = 2;

// Written big-endian, high byte first, matching ReadWord.
void WriteWord(std::FILE* f, UInt32 v) {
  const unsigned char bytes[4] = {UInt8(v >> 24), UInt8(v >> 16), UInt8(v >> 8), UInt8(v)};
  std::fwrite(bytes, 1, 4, f);
}

// On a short read, *v is left unchanged.
bool ReadWord(std::FILE* f, UInt32* v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = UInt32(b[0]) << 24 | UInt32(b[1]) << 16 | UInt32(b[2]) << 8 | b[3];
  return true;
}

// Returns the text after the last slash, the whole path if there is none, and "" for a null path.
const char* FileName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : path ? path : "";
}

// Texts longer than 255 bytes are cut to 255.
void SetPString(unsigned char* p, const std::string& s) {
  size_t n = std::min<size_t>(s.size(), 255);
  p[0] = UInt8(n);
  std::memcpy(p + 1, s.data(), n);
}

// "file\rLine #n\rfunction()".
std::string Place(const std::string& file, SInt32 line, const std::string& function) {
  // Place("a.cpp", 12, "Run") gives "a.cpp\rLine #12\rRun()".
  return file + "\rLine #" + std::to_string(line) + "\r" + function + "()";
}

}  // namespace

Replay::Replay()
    : name1{},
      name2{},
      stream(nullptr),
      trace(nullptr),
      bytesUsed(0),
      state(kIdle),
      bitPosition(0),
      spot(0),
      seed(0),
      bufferSize(0),
      chunkSize(1),
      buffer(nullptr),
      bitsLoaded(0),
      endFlag(false) {}

Replay::~Replay() { delete[] buffer; }

// Positions and counts are not cleared here; the next Record or Play clears them through
// NewBuffer.
void Replay::Reset() {
  state = kIdle;
  endFlag = false;
}

// The recorder may fill the buffer up to a 32-bit value begun in the last
// bit of its first chunk, and the player keeps whole chunks in it and stops
// reading a chunk short of its end, so a value may begin in the last bit of
// the first chunk with one chunk left unread: the buffer holds at least as
// many whole chunks as reach past two chunks and 4 bytes, so that every
// value recorded can be played back.
void Replay::NewBuffer() {
  if (chunkSize == 0) chunkSize = 1;
  // With chunkSize 4 this is (8 + 4 + 3) / 4 = 3 chunks, so at least 12 bytes; with chunkSize 1 it
  // is 6 chunks, raised to the floor of 8 bytes.
  UInt64 chunks = (2 * UInt64(chunkSize) + 4 + chunkSize - 1) / chunkSize;
  UInt64 least = std::max<UInt64>(8, chunks * chunkSize);
  // A larger bufferSize already set is kept; the result is clamped to 32 bits.
  bufferSize = UInt32(std::min<UInt64>(std::max<UInt64>(bufferSize, least), 0xFFFFFFFFu));
  delete[] buffer;
  // The buffer is zero-filled, so bits after the last value of a padded chunk are 0.
  buffer = new UInt8[bufferSize]();
  bitPosition = 0;
  spot = 0;
  bitsLoaded = 0;
}

// A stopped recorder ignores this until Reset makes it idle. bytesUsed starts at the file's
// current length because recording appends to the end.
void Replay::Record() {
  if (state != kIdle || !stream) return;
  APPL.SaveReplayPrefs();
  state = kRecording;
  std::fseek(stream, 0, SEEK_END);
  long length = std::ftell(stream);
  bytesUsed = length > 0 ? UInt32(length) : 0;
  seed = randomSEED;
  WriteWord(stream, seed);
  bytesUsed += 4;
  // Recording always uses the smallest buffer NewBuffer allows.
  bufferSize = chunkSize;
  NewBuffer();
}

// Play reads the seed at the stream's current position and keeps any earlier bufferSize as a lower
// bound.
void Replay::Play() {
  if (!stream) {
    ErrorDialog("Must load a replay first", "", 0, 1);
    return;
  }
  if (state != kIdle) return;
  APPL.SaveReplayPrefs();
  state = kPlaying;
  // If the seed cannot be read, randomSEED is left unchanged.
  if (ReadWord(stream, &seed)) randomSEED = seed;
  NewBuffer();
}

// Files are closed only after recording; after playback the stream stays open. Either way the
// state becomes kStopped, and Reset is needed before the next Record or Play.
void Replay::Stop() {
  if (state != kRecording && state != kPlaying) return;
  if (state == kRecording) {
    // Flushing pads and writes the partly filled last chunk.
    CheckWrite(true);
    std::fclose(stream);
    stream = nullptr;
    if (trace) std::fclose(trace);
    trace = nullptr;
  }
  state = kStopped;
  APPL.RestoreReplayPrefs();
}

void Replay::CheckWrite(unsigned char flush) {
  const UInt32 chunkBits = chunkSize * 8;
  // A flush rounds up to a chunk boundary: with chunkSize 2 (16 bits), bitPosition 21 becomes 32
  // and two chunks are written. At 0 nothing is written.
  if (flush && bitPosition % chunkBits) bitPosition += chunkBits - bitPosition % chunkBits;
  bool wrote = false;
  while (bitPosition >= chunkBits) {
    std::fwrite(buffer, 1, chunkSize, stream);
    // Each written chunk slides the rest of the buffer down and zeroes the freed tail, so
    // bitPosition stays relative to the buffer's start.
    std::memmove(buffer, buffer + chunkSize, bufferSize - chunkSize);
    std::memset(buffer + bufferSize - chunkSize, 0, chunkSize);
    bytesUsed += chunkSize;
    bitPosition -= chunkBits;
    wrote = true;
  }
  if (wrote) std::fflush(stream);
}

void Replay::CheckRead() {
  if (state != kPlaying) return;
  const UInt32 chunkBits = chunkSize * 8;
  // Consumed whole chunks are dropped; bitsLoaded shrinks with them but never below 0.
  while (bitPosition >= chunkBits) {
    std::memmove(buffer, buffer + chunkSize, bufferSize - chunkSize);
    std::memset(buffer + bufferSize - chunkSize, 0, chunkSize);
    bitPosition -= chunkBits;
    bitsLoaded -= std::min(bitsLoaded, chunkBits);
  }
  // Refills one chunk at a time at the end of the loaded data, always leaving the last chunk
  // unread: with bufferSize 8 and chunkSize 1, reading stops at 7 bytes. A short read counts its
  // bytes and sets endFlag, which stops all later refills.
  while (!endFlag && bitsLoaded / 8 + chunkSize < bufferSize) {
    size_t got = stream ? std::fread(buffer + bitsLoaded / 8, 1, chunkSize, stream) : 0;
    bitsLoaded += UInt32(got) * 8;
    if (got < chunkSize) endFlag = true;
  }
}

bool Replay::Room(UInt32 bits) const {
  // Recording is limited by the buffer's size, playback by the bits actually loaded.
  if (state == kRecording) return bitPosition + bits <= bufferSize * 8;
  if (state == kPlaying) return bitPosition + bits <= bitsLoaded;
  return false;
}

UInt32 Replay::Value(UInt32 live, UInt32 bits) {
  if (state == kRecording) {
    // After each value, CheckWrite leaves less than one chunk in the buffer, and NewBuffer's
    // minimum leaves room for a 32-bit value past that, so this branch is a guard.
    if (bitPosition + bits > bufferSize * 8) {
      ErrorDialog("Replay buffer overrun.", "", 0, 1);
      return live;
    }
    SetBits(buffer, SInt32(bitPosition), bits, live);
    bitPosition += bits;
    // spot counts every bit consumed since NewBuffer and is not reduced when chunks slide out;
    // checkpoints compare it.
    spot += bits;
    CheckWrite(false);
    return live;
  }
  if (state == kPlaying) {
    CheckRead();
    if (bitPosition + bits <= bitsLoaded) {
      UInt32 v = ReadBits(buffer, SInt32(bitPosition), bits);
      bitPosition += bits;
      spot += bits;
      return v;
    }
    // When the recorded data runs out, playback stops and this and every later value passes
    // through live.
    Stop();
  }
  return live;
}

SInt32 Replay::Long(SInt32 value) { return SInt32(Value(UInt32(value), 32)); }
// The value passes through UInt16 so only its own 16 bits are stored, and the cast back restores
// the sign.
SInt16 Replay::Short(SInt16 value) { return SInt16(Value(UInt16(value), 16)); }
char Replay::Char(char value) { return char(Value(UInt8(value), 8)); }
// Any nonzero input is stored as 1.
UInt8 Replay::Bit(UInt8 value) { return UInt8(Value(value ? 1 : 0, 1)); }

// Past the end of the checkpoint stream there is nothing to compare.
void Replay::Advance(const char* file, SInt32 line, const char* function) {
  // Without a trace file, checkpoints do nothing in either mode.
  if (!trace) return;
  if (state == kRecording) {
    // Each checkpoint is flushed as soon as it is written.
    WriteWord(trace, randomSEED);
    WriteWord(trace, spot);
    std::fflush(trace);
  } else if (state == kPlaying) {
    UInt32 traceSeed, traceSpot;
    // When the trace runs out, comparison stops silently.
    if (!ReadWord(trace, &traceSeed) || !ReadWord(trace, &traceSpot)) return;
    // endFlag is set before the report, so each desync is reported at most once; it also stops
    // CheckRead's refills, so playback ends once the loaded bits are used up.
    if (!endFlag && traceSpot != spot) {
      endFlag = true;
      ReplayErrorDialog(reinterpret_cast<const unsigned char*>("\035Replay spot is out of sync!\r\r"), file, line,
                        function);
    }
    if (!endFlag && traceSeed != randomSEED) {
      endFlag = true;
      ReplayErrorDialog(reinterpret_cast<const unsigned char*>("\035Replay seed is out of sync!\r\r"), file, line,
                        function);
    }
  }
}

SInt32 ReplayLong(SInt32 value) { return mainREPLAY.Long(value); }
SInt16 ReplayShort(SInt16 value) { return mainREPLAY.Short(value); }
char ReplayChar(char value) { return mainREPLAY.Char(value); }
UInt8 ReplayBit(UInt8 value) { return mainREPLAY.Bit(value); }

// Each axis is recorded as its own 16-bit value.
Point ReplayMouseDelta() {
  Point d = GetMouseDelta();
  d.h = ReplayShort(d.h);
  d.v = ReplayShort(d.v);
  return d;
}

void ReplayMouse(Point* where) {
  GetMouse(where);
  where->h = ReplayShort(where->h);
  where->v = ReplayShort(where->v);
}

bool ReplayMouseState() { return ReplayBit(GetMouseState()); }

bool ReplayClick(SInt16* h, SInt16* v) {
  bool clicked = ClickEvent(h, v);
  SInt16 state = mainREPLAY.GetState();
  // 33 bits is two 16-bit coordinates plus the click bit: either all three go through the stream
  // or none do, so later values stay aligned. During playback this checks only bits already
  // loaded.
  if ((state == Replay::kRecording || state == Replay::kPlaying) && mainREPLAY.Room(33)) {
    *h = ReplayShort(*h);
    *v = ReplayShort(*v);
    clicked = ReplayBit(clicked);
  }
  return clicked;
}

bool ReplayModifier(SInt32 modifiers) { return ReplayBit(ModifierEvent(modifiers, nullptr)); }
bool ReplayAuto(SInt32 key) { return ReplayBit(AutoKeyEvent(key)); }
bool ReplayEvent(SInt32 key, SInt32 modifiers) { return ReplayBit(KeyEvent(key, modifiers, nullptr)); }

bool ReplayKey_Trace(char key, const char* file, SInt32 line, const char* function) {
  // The key bit is recorded or played before the checkpoint, so the checkpoint's bit count
  // includes it.
  bool down = ReplayBit(KeyState(UInt8(key)));
  CheckReplay_Trace(file, line, function);
  return down;
}

void AdvanceReplay_Trace(const char* file, SInt32 line, const char* function) {
  // Unlike CheckReplay_Trace, this does not note the place for the error dialog.
  mainREPLAY.Advance(FileName(file), line, function);
}

// The place is noted after Advance compares, so a report shows the previous checkpoint as "last"
// and this one as "now".
void CheckReplay_Trace(const char* file, SInt32 line, const char* function) {
  if (!mainREPLAY.trace) return;
  mainREPLAY.Advance(FileName(file), line, function);
  SetPString(replayLastFileSTR, FileName(file));
  SetPString(replayLastFuncSTR, function ? function : "");
  replayLastLineNUM = line;
}

void ReplayErrorDialog(const unsigned char* message, const char* file, SInt32 line, const char* function) {
  // Centred on the main screen, wherever the game window is.
  const SInt16 width = 408, height = 152;
  const Rect screen = Platform().MainScreen();
  const SInt16 left = SInt16(screen.left + (screen.right - screen.left - width) / 2),
               top = SInt16(screen.top + (screen.bottom - screen.top - height) / 2);
  // Rect fields run top, left, bottom, right.
  Rect bounds{top, left, SInt16(top + height), SInt16(left + width)};
  WindowRef window = NewStandardDialog(&bounds, reinterpret_cast<const unsigned char*>(""), 0);
  Rect local{0, 0, height, width};
  // Index 0 is the rightmost button slot and index 1 the slot to its left.
  Rect r = ButtonPosition_Dlog(&local, 0);
  SetDefaultControl(
      NewDialogControl(window, &r, kPushButtonProc, reinterpret_cast<const unsigned char*>("\2OK"), 0, 0, 1), 1);
  r = ButtonPosition_Dlog(&local, 1);
  ControlRef quit =
      NewDialogControl(window, &r, kPushButtonProc, reinterpret_cast<const unsigned char*>("\4Quit"), 0, 0, 1);
  SetCancelControl(quit, 1);
  // This replaces the Cancel command that SetCancelControl set, so Escape, which looks for Cancel
  // and then OK, presses OK and never quits.
  quit->command = FOUR_CHAR('q', 'u', 'i', 't');
  r = IconPosition();
  NewDialogControl(window, &r, kIconProc, reinterpret_cast<const unsigned char*>(""), kCautionIconID, 0, 0);
  r = TextPosition(&local);
  NewDialogControl(window, &r, kStaticTextProc, message, 0, 0, 0);
  Str255 last, now;
  SetPString(last, Place(std::string(reinterpret_cast<const char*>(replayLastFileSTR + 1), replayLastFileSTR[0]),
                         replayLastLineNUM,
                         std::string(reinterpret_cast<const char*>(replayLastFuncSTR + 1), replayLastFuncSTR[0])));
  SetPString(now, Place(FileName(file), line, function ? function : ""));
  r = TextPosition(&local);
  // The last and current places sit in two 144-pixel columns, 8 pixels apart, 40 pixels below the
  // message's top.
  Rect box{SInt16(r.top + 40), r.left, SInt16(r.top + 84), SInt16(r.left + 144)};
  NewDialogControl(window, &box, kStaticTextProc, last, 0, 0, 0);
  box.left = SInt16(box.right + 8);
  box.right = SInt16(box.left + 144);
  NewDialogControl(window, &box, kStaticTextProc, now, 0, 0, 0);
  UInt32 command = RunStandardDialog(window, nullptr, 0);
  DisposeDialogWindow(window);
  // RunStandardDialog answers the command of the control that ended it.
  if (command == FOUR_CHAR('q', 'u', 'i', 't')) Shutdown(0);
}
