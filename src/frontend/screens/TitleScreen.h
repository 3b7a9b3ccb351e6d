// The title: the game's title picture over a slowly scrolling background
// and 512 twinkling stars drifting right to left, with the title music
// looping. After 200 animation ticks (10 seconds), or sooner at a key or a
// click (with a faster fade), it fades out with its music and opens the
// main screen. It opens once per run, after the logo.
//
// Engine API the game does not call, kept so that the interface stays whole:
// OpenTitleScreen.
#pragma once

#include "foundation/Colors.h"
#include "frontend/screens/ScreenGL.h"
#include "graphics/ImageGL.h"
#include "graphics/WindowPieces.h"
#include "sound/CompressedSound.h"

class TitleScreen final : public ScreenGL {
 public:
  ImageGL title;
  ImageGL background;
  Music music;
  UInt8 leaving = 0;
  UInt8 fast = 0;
  SInt16 countdown = 200;  // not reset by Open: the title opens once
  RectF backgroundRect{};
  // The title picture is mostly clear: it is drawn only where it shows.
  TiledImage titleTiles;

  void Open();
  // Each star one step brighter or dimmer, once an animation tick.
  void Twinkle();
  // The stars and the background one step left, every step.
  void Drift();
  void Process() override;
  void Draw() override;
  // The stars in one draw, but those `over` hides when it is given.
  void DrawStars(const TiledImage* over) const;
  const char* TraceName() const override { return "title"; }
  bool TakesInput() const override { return !leaving; }
  void Dispose();
};

extern TitleScreen titleSCREEN;
// Opens the title screen; start-up reaches it through the logo screen.
void OpenTitleScreen();
