// The window sizes the picture suites draw at. The cases are named by size
// (Sizes/TitlePictureGL.DrawnInTilesThePictureIsTheSameAsDrawnWhole/517x411),
// and a failure shows the size it was drawn at.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

struct PictureSize {
  int width, height;
};

inline void PrintTo(const PictureSize& size, std::ostream* os) { *os << size.width << "x" << size.height; }

inline std::string SizeName(const ::testing::TestParamInfo<PictureSize>& info) {
  return ::testing::PrintToString(info.param);
}
