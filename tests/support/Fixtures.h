// Small hand-made inputs kept in tests/fixtures/ (HALVANE_FIXTURES names the
// folder for every test program).
#pragma once

#include <string>

// The path of the fixture file; the test fails (and the path is still
// returned) when HALVANE_FIXTURES is not set.
std::string FixturePath(const std::string& name);
// The whole fixture file.
std::string FixtureBytes(const std::string& name);

// A file of the source tree by its path from the tree's top
// ("resources/QK Engine.plist"): the tree the build was configured from,
// wherever the build folder is (the compiler cache makes __FILE__ relative
// to the build folder, so it names no place a test could read).
std::string SourceTreePath(const std::string& relative);
// The engine's interface file, which the dialog tests load.
inline std::string EngineNibPath() { return SourceTreePath("resources/QK Engine.plist"); }
