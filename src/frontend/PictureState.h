// What a picture's image draws are, without drawing them: for a drawer that
// redraws only what changed, or shows again nothing that did not.
#pragma once

#include <functional>
#include <vector>

#include "graphics/ImageGL.h"

// The image draws `draw` makes, recorded instead of drawn.
std::vector<ImageDraw> DrawsOf(const std::function<void()>& draw);
// All the pixels of draws depend on: each one's texture, the upload of its
// pixels, how it blends and samples and the part of it shown, and the
// quad's rectangle, tint, opacity, turn and mirroring.
UInt64 StateOfDraws(const std::vector<ImageDraw>& draws);
