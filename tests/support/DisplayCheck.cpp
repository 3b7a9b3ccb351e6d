/*
 * Reads the environment to decide whether a missing display fails the test or skips it.
 */
#include "support/DisplayCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display && *display;
}

bool DisplayRequired() {
  const char* required = std::getenv("HALVANE_REQUIRE_DISPLAY");
  return std::getenv("CI") || (required && *required && std::string(required) != "0");
}

void ReportNoDisplay(const std::string& why) {
  // FAIL and GTEST_SKIP return from their enclosing function, here the lambda.
  if (DisplayRequired())
    [&] { FAIL() << why; }();
  else
    [&] { GTEST_SKIP() << why; }();
}
