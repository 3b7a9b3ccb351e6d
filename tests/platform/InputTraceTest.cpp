#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/InputTrace.h"
#include "support/TempFolder.h"

namespace {

constexpr unsigned kInput = unsigned(TraceKind::Input), kPlacement = unsigned(TraceKind::Placement),
                   kFocus = unsigned(TraceKind::Focus), kAll = kInput | kPlacement | kFocus;

// The trace costs nothing and says nothing unless asked for; the e2e harness
// asks for it for every program it starts.
TEST(InputTraceTest, IsOffUnlessAskedForAndThenWritesNothing) {
  if (std::getenv("HALVANE_TRACE_INPUT") || std::getenv("HALVANE_TRACE"))
    GTEST_SKIP() << "the trace is switched on for this run";
  EXPECT_FALSE(InputTraceOn());
  EXPECT_FALSE(TraceOn(TraceKind::Placement));
  EXPECT_FALSE(TraceOn(TraceKind::Focus));
  testing::internal::CaptureStderr();
  TraceInput("sdl KEYDOWN scancode %d", 20);
  Trace(TraceKind::Focus, "after a dialog");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Which kinds of lines each setting of the switches asks for; the older
// switch asks for all of them.
TEST(InputTraceTest, TheSwitchNamesTheKindsOfLines) {
  struct Case {
    const char* trace;
    const char* traceInput;
    unsigned kinds;
    bool complains;  // a word that names no kind is told
  } const cases[] = {
      {nullptr, nullptr, 0, false},
      {"", "", 0, false},
      {"input", nullptr, kInput, false},
      {"placement", nullptr, kPlacement, false},
      {"focus", nullptr, kFocus, false},
      {"input,placement,focus", nullptr, kAll, false},
      {"placement, focus", nullptr, kPlacement | kFocus, false},
      {" focus  input ", nullptr, kFocus | kInput, false},
      {"all", nullptr, kAll, false},
      {",,placement,", nullptr, kPlacement, false},
      {"inputs,focus", nullptr, kFocus, true},
      {"Input", nullptr, 0, true},
      {"placementfocus", nullptr, 0, true},
      {nullptr, "1", kAll, false},
      {nullptr, "yes", kAll, false},
      {nullptr, "0", 0, false},
      {"focus", "0", kFocus, false},
      {"focus", "1", kAll, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HALVANE_TRACE=") + (c.trace ? c.trace : "(unset)") +
                 " HALVANE_TRACE_INPUT=" + (c.traceInput ? c.traceInput : "(unset)"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TraceKindsAskedFor(c.trace, c.traceInput), c.kinds);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("is no kind of trace line") != std::string::npos, c.complains) << said;
  }
}

// Each line starts with its kind and the milliseconds since the first line
// ("@" below); only the kinds asked for are written, and the older switch
// asks for every kind, the input's lines as before. Each setting runs in a
// child started with the switches set, since the program reads them once.
TEST(InputTraceTest, EachLineStartsWithItsKind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* trace;
    const char* traceInput;
    bool inputOn;
    const char* lines;
  } const cases[] = {
      {"placement,focus", nullptr, false,
       "placement @ window 7 not shown\nfocus @ after a dialog, with the game window\n"},
      {nullptr, "1", true,
       "input @ sdl KEYDOWN scancode 20\nplacement @ window 7 not shown\ninput @ taken KeyDown\n"
       "focus @ after a dialog, with the game window\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HALVANE_TRACE=") + (c.trace ? c.trace : "(unset)") +
                 " HALVANE_TRACE_INPUT=" + (c.traceInput ? c.traceInput : "(unset)"));
    ScopedEnv trace("HALVANE_TRACE", c.trace);
    ScopedEnv input("HALVANE_TRACE_INPUT", c.traceInput);
    const std::regex lines(std::regex_replace(std::string(c.lines), std::regex("@"), "[0-9]+\\.[0-9]{3}"));
    EXPECT_EXIT(
        {
          testing::internal::CaptureStderr();
          TraceInput("sdl KEYDOWN scancode %d", 20);
          Trace(TraceKind::Placement, "window %d not shown", 7);
          Trace(TraceKind::Input, "taken KeyDown");
          Trace(TraceKind::Focus, "after a dialog, %s", "with the game window");
          const std::string said = testing::internal::GetCapturedStderr();
          std::fputs(said.c_str(), stderr);
          std::exit(std::regex_match(said, lines) && InputTraceOn() == c.inputOn ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
