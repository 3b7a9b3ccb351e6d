#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

#include "platform/Trace.h"
#include "support/TempFolder.h"

namespace {

constexpr unsigned kInput = unsigned(TraceKind::Input), kPlacement = unsigned(TraceKind::Placement),
                   kFocus = unsigned(TraceKind::Focus), kAll = kInput | kPlacement | kFocus;

// The trace costs nothing and says nothing unless asked for; the e2e harness
// asks for it for every program it starts.
TEST(TraceTest, IsOffUnlessAskedForAndThenWritesNothing) {
  if (std::getenv("HALVANE_TRACE")) GTEST_SKIP() << "the trace is switched on for this run";
  EXPECT_FALSE(TraceOn(TraceKind::Input));
  EXPECT_FALSE(TraceOn(TraceKind::Placement));
  EXPECT_FALSE(TraceOn(TraceKind::Focus));
  testing::internal::CaptureStderr();
  Trace(TraceKind::Input, "sdl KEYDOWN scancode %d", 20);
  Trace(TraceKind::Focus, "after a dialog");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Which kinds of lines each setting of the switch asks for.
TEST(TraceTest, TheSwitchNamesTheKindsOfLines) {
  struct Case {
    const char* trace;
    unsigned kinds;
    bool complains;  // a word that names no kind is told
  } const cases[] = {
      {nullptr, 0, false},
      {"", 0, false},
      {"input", kInput, false},
      {"placement", kPlacement, false},
      {"focus", kFocus, false},
      {"input,placement,focus", kAll, false},
      {"placement, focus", kPlacement | kFocus, false},
      {" focus  input ", kFocus | kInput, false},
      {"all", kAll, false},
      {",,placement,", kPlacement, false},
      {"inputs,focus", kFocus, true},
      {"Input", 0, true},
      {"placementfocus", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HALVANE_TRACE=") + (c.trace ? c.trace : "(unset)"));
    testing::internal::CaptureStderr();
    EXPECT_EQ(TraceKindsAskedFor(c.trace), c.kinds);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("is no kind of trace line") != std::string::npos, c.complains) << said;
  }
}

// Each line starts with its kind and the milliseconds since the first line
// ("@" below); only the kinds asked for are written, and "all" asks for
// every kind. Each setting runs in a child started with the switch set,
// since the program reads it once.
TEST(TraceTest, EachLineStartsWithItsKind) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* trace;
    bool inputOn;
    const char* lines;
  } const cases[] = {
      {"placement,focus", false, "placement @ window 7 not shown\nfocus @ after a dialog, with the game window\n"},
      {"all", true,
       "input @ sdl KEYDOWN scancode 20\nplacement @ window 7 not shown\ninput @ taken KeyDown\n"
       "focus @ after a dialog, with the game window\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("HALVANE_TRACE=") + (c.trace ? c.trace : "(unset)"));
    ScopedEnv trace("HALVANE_TRACE", c.trace);
    const std::regex lines(std::regex_replace(std::string(c.lines), std::regex("@"), "[0-9]+\\.[0-9]{3}"));
    EXPECT_EXIT(
        {
          testing::internal::CaptureStderr();
          Trace(TraceKind::Input, "sdl KEYDOWN scancode %d", 20);
          Trace(TraceKind::Placement, "window %d not shown", 7);
          Trace(TraceKind::Input, "taken KeyDown");
          Trace(TraceKind::Focus, "after a dialog, %s", "with the game window");
          const std::string said = testing::internal::GetCapturedStderr();
          std::fputs(said.c_str(), stderr);
          std::exit(std::regex_match(said, lines) && TraceOn(TraceKind::Input) == c.inputOn ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
