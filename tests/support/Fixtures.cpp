/*
 * Builds paths to fixture files and source-tree files, and reads a fixture whole as bytes.
 */
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

std::string FixturePath(const std::string& name) {
  const char* folder = std::getenv("HALVANE_FIXTURES");
  EXPECT_NE(folder, nullptr) << "HALVANE_FIXTURES is not set";
  // When the variable is unset the test fails above, yet a path under the relative tests/fixtures
  // still comes back.
  return std::string(folder ? folder : "tests/fixtures") + "/" + name;
}

std::string SourceTreePath(const std::string& relative) { return std::string(HALVANE_SOURCE_TREE) + "/" + relative; }

std::string FixtureBytes(const std::string& name) {
  std::ifstream in(FixturePath(name), std::ios::binary);
  EXPECT_TRUE(in) << "no fixture " << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}
