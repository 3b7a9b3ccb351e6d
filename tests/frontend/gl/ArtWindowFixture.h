// A window of a picture suite's size with every picture of the bundle
// loaded into its context, for the tests that draw the screens with the
// generated art.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "foundation/Paths.h"
#include "frontend/gl/AllArt.h"
#include "frontend/gl/PictureSizes.h"
#include "graphics/gl/GLWindowFixture.h"

class ArtWindowTest : public GLWindowTest {
 protected:
  // Opens the window from the bundle at `size`, loads the art and does
  // `then` (opening the screen under test); what they tell on standard
  // error is dropped. False (and reported) when no window can be opened.
  bool OpenWithArt(const PictureSize& size, const std::function<void()>& then) {
    SetBundlePathForTesting(std::getenv("HALVANE_BUNDLE"));
    if (!OpenWindow(size.width, size.height)) return false;
    testing::internal::CaptureStderr();
    LoadAllArt();
    then();
    testing::internal::GetCapturedStderr();
    return true;
  }
  void TearDown() override {
    SetBundlePathForTesting(nullptr);
    GLWindowTest::TearDown();
  }
};
