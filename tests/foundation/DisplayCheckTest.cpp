// Whether a test that finds no display or OpenGL fails or skips: it fails
// where the run promised them (./run-tests, CI), and skips elsewhere.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "support/DisplayCheck.h"
#include "support/TempFolder.h"

namespace {

struct TestRun {
  const char* what;
  const char* ci;        // CI, or null when unset
  const char* required;  // HALVANE_REQUIRE_DISPLAY, or null when unset
  bool fails;
};

TEST(DisplayCheck, NoDisplayFailsWhereTheRunPromisedOneAndSkipsElsewhere) {
  const TestRun runs[] = {
      {"a plain ctest", nullptr, nullptr, false},
      {"./run-tests", nullptr, "1", true},
      {"CI", "true", nullptr, true},
      {"asked not to require one", nullptr, "0", false},
      {"an empty value", nullptr, "", false},
  };
  for (const TestRun& r : runs) {
    SCOPED_TRACE(r.what);
    ScopedEnv ci("CI", r.ci);
    ScopedEnv required("HALVANE_REQUIRE_DISPLAY", r.required);
    EXPECT_EQ(DisplayRequired(), r.fails);
    if (r.fails) EXPECT_FATAL_FAILURE(ReportNoDisplay("no display here"), "no display here");
  }
}

}  // namespace
