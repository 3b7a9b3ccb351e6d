// The box over the frozen game while it is paused: Resume (or Escape) goes
// back to the game, Sound and Music switch effects and music on or off (a
// light beside each shows which, a volume slider beside each sets how loud),
// Abort ends the game.
#pragma once

#include "frontend/controls/ControlGL.h"
#include "frontend/screens/ScreenGL.h"

class PauseScreen final : public ScreenGL {
 public:
  enum { kResume = 0, kSound = 1, kMusic = 2, kAbort = 3, kButtons = 4 };
  ImageGL box;
  MSButton buttons[kButtons];
  UInt8 loaded = 0;  // the pictures are loaded at the first opening and kept
  float scale = 1.0f;

  void Open();
  void Process() override;
  void Draw() override;
  const char* TraceName() const override { return "pause box"; }
};

extern PauseScreen pauseSCREEN;

// A paused game under the pause box (and the question it can raise, and the
// About box) shows
// the same picture frame after frame until the player acts: whether the
// picture this frame would draw is the one the window shows already, so
// that it need not be drawn. The picture is known by its image draws
// (recorded, not drawn); it is drawn whenever anything not among them may
// differ (the fade, the display's tables, the menu bar, the window's size
// or context) or another frame was shown since (an exposed window is drawn
// again that way). False means the frame is to be drawn now.
bool PausedPictureShown();
