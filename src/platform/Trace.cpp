/*
 * Writes opt-in trace lines to standard error. TraceKindsAskedFor turns the HALVANE_TRACE value
 * into a bit set, which KindsOn caches on first use. Trace checks that set and hands the message
 * to WriteLine, which puts the kind word, the milliseconds since the first written line and the
 * text into one buffer. DescribePlatformEvent formats an event into a caller's buffer for use
 * inside such lines.
 */
#include "platform/Trace.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct KindWord {
  const char* word;
  unsigned kinds;
};
// The union of every kind bit, so "all" turns on each kind; a kind left out here is not turned on
// by "all".
constexpr unsigned kAllKinds = unsigned(TraceKind::Input) | unsigned(TraceKind::Placement) | unsigned(TraceKind::Focus);
constexpr KindWord kKindWords[] = {{"input", unsigned(TraceKind::Input)},
                                   {"placement", unsigned(TraceKind::Placement)},
                                   {"focus", unsigned(TraceKind::Focus)},
                                   {"all", kAllKinds}};

const char* WordOf(TraceKind kind) {
  switch (kind) {
    case TraceKind::Input: return "input";
    case TraceKind::Placement: return "placement";
    case TraceKind::Focus: return "focus";
  }
  // Reached only for a value outside the enum, such as TraceKind(8).
  return "trace";
}

unsigned KindsOn() {
  // A function-local static: the environment is read on the first call only, and later changes to
  // it are not seen.
  static const unsigned kinds = TraceKindsAskedFor(std::getenv("HALVANE_TRACE"));
  return kinds;
}

void WriteLine(TraceKind kind, const char* format, va_list args) {
  using Clock = std::chrono::steady_clock;
  // Set on the first WriteLine call, so the first line shows about 0.000.
  static const Clock::time_point start = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  // One write per line, so that lines from other writers never cut into it.
  char line[512];
  int n = std::snprintf(line, sizeof line, "%s %.3f ", WordOf(kind), ms);
  // vsnprintf returns the length it would have written, so n can exceed the buffer when the text
  // is cut.
  if (n >= 0 && n < int(sizeof line)) n += std::vsnprintf(line + n, sizeof line - size_t(n), format, args);
  if (n < 0) return;
  // Keeps room for the newline. For example, text that wants 600 bytes gives n = 510, then
  // line[510] is '\n' and 511 bytes are written.
  if (n > int(sizeof line) - 2) n = int(sizeof line) - 2;
  line[n++] = '\n';
  std::fwrite(line, 1, size_t(n), stderr);
  std::fflush(stderr);
}

const char* KindName(PlatformEvent::Kind kind) {
  switch (kind) {
    case PlatformEvent::KeyDown: return "KeyDown";
    case PlatformEvent::KeyRepeat: return "KeyRepeat";
    case PlatformEvent::KeyUp: return "KeyUp";
    case PlatformEvent::Modifiers: return "Modifiers";
    case PlatformEvent::MouseDown: return "MouseDown";
    case PlatformEvent::MouseUp: return "MouseUp";
    case PlatformEvent::MouseMoved: return "MouseMoved";
    case PlatformEvent::Suspend: return "Suspend";
    case PlatformEvent::Resume: return "Resume";
    case PlatformEvent::CloseBox: return "CloseBox";
    case PlatformEvent::ZoomBox: return "ZoomBox";
    case PlatformEvent::Update: return "Update";
    case PlatformEvent::Quit: return "Quit";
  }
  return "?";
}

}  // namespace

unsigned TraceKindsAskedFor(const char* trace) {
  unsigned kinds = 0;
  // A null value is read as empty, giving no kinds.
  for (const char* at = trace ? trace : ""; *at;) {
    // Each word runs up to the next comma, blank or tab; the empty words left by repeated
    // separators are skipped.
    const size_t length = std::strcspn(at, ", \t");
    if (length) {
      const KindWord* found = nullptr;
      for (const KindWord& k : kKindWords)
        if (std::strlen(k.word) == length && std::strncmp(k.word, at, length) == 0) found = &k;
      if (found)
        kinds |= found->kinds;
      else
        std::fprintf(stderr, "HALVANE_TRACE: \"%.*s\" is no kind of trace line (input, placement, focus, all)\n",
                     int(length), at);
    }
    at += length;
    if (*at) ++at;
  }
  return kinds;
}

bool TraceOn(TraceKind kind) { return (KindsOn() & unsigned(kind)) != 0; }

void Trace(TraceKind kind, const char* format, ...) {
  if (!TraceOn(kind)) return;
  va_list args;
  va_start(args, format);
  WriteLine(kind, format, args);
  va_end(args);
}

const char* DescribePlatformEvent(const PlatformEvent& e, char* buffer, int size) {
  int n = std::snprintf(buffer, size_t(size), "%s", KindName(e.kind));
  // When the kind name alone fills the buffer, it is returned cut short.
  if (n < 0 || n >= size) return buffer;
  switch (e.kind) {
    case PlatformEvent::KeyDown:
    case PlatformEvent::KeyRepeat:
    case PlatformEvent::KeyUp:
      if (e.charCode >= 32 && e.charCode < 127)
        n += std::snprintf(buffer + n, size_t(size - n), " key %u char '%c'", e.keyCode, e.charCode);
      else
        n += std::snprintf(buffer + n, size_t(size - n), " key %u char %u", e.keyCode, e.charCode);
      break;
    case PlatformEvent::MouseMoved: n += std::snprintf(buffer + n, size_t(size - n), " by %d,%d", e.dh, e.dv); break;
    case PlatformEvent::MouseDown:
    case PlatformEvent::MouseUp:
      n += std::snprintf(buffer + n, size_t(size - n), " at %d,%d", e.where.h, e.where.v);
      break;
    default: break;
  }
  // The test on n is needed because a cut snprintf above leaves n at or past size, and size - n
  // would wrap.
  if (n >= 0 && n < size && e.hasModifiers) std::snprintf(buffer + n, size_t(size - n), " mods 0x%04x", e.modifiers);
  return buffer;
}
