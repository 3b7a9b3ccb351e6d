// The title: the game's title picture over a slowly scrolling background
// and 512 twinkling stars drifting right to left, with the title music
// looping. After 200 animation ticks (10 seconds), or sooner at a key or a
// click (with a faster fade), it fades out with its music and opens the
// main screen. It opens once per run, after the logo.
//
// Engine API the game does not call, kept so that the interface stays whole:
// OpenTitleScreen.
#pragma once

#include <vector>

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
  // The last frame drew the title's opaque tiles from the tiles as sorted.
  bool coveredStand = false;
  // Frames drawn over the last one, the opaque tiles left standing.
  UInt32 framesKept = 0;
  // Of them, those drawn again only where the stars were and are (the
  // background where it was), for measuring and tests.
  UInt32 framesPatched = 0;
  // The background's place and the stars' squares in the last frame.
  RectF shownBackground{};
  std::vector<Rect> shownStars;

  void Open();
  // Each star one step brighter or dimmer, once an animation tick.
  void Twinkle();
  // The stars and the background one step left, every step.
  void Drift();
  void Process() override;
  // Where the background is drawn in the frame: where a port pixel is a
  // window pixel or a whole square of them, at the whole port pixel nearest
  // its place, as the stars are (so the frames between its steps can be
  // drawn again only where the stars were and are); elsewhere at its place.
  RectF BackgroundShown() const;
  void Draw() override;
  // The squares the stars are drawn in, at whole pixels.
  std::vector<Rect> StarSquares() const;
  // Over the last picture with the background where it was, a port pixel
  // a window pixel or a whole square of them: the background, the stars and
  // the title drawn again where the stars were and are and where something
  // was drawn over the picture after the title, and nowhere else. False,
  // drawing nothing, where the pictures do not lay a texel on each port
  // pixel at whole window pixels.
  bool DrawStarsAgain(const RectF& background);
  // The stars in one draw, but those `over` hides when it is given; with
  // `mend`, the parts of `over`'s covered boxes the stars drawn reach.
  void DrawStars(const TiledImage* over, std::vector<ScissorBox>* mend = nullptr) const;
  // Adds the parts of the title's covered boxes a port rectangle reaches.
  void MendCovered(const Rect& r, std::vector<ScissorBox>* mend) const;
  const char* TraceName() const override { return "title"; }
  bool TakesInput() const override { return !leaving; }
  void Dispose();

 private:
  // In a frame it draws first: whether the title's opaque tiles stand from
  // the last picture (the frame is black otherwise); the tiles are sorted
  // when they do not fit.
  bool CoveredTilesStand();
  // The background (but where the title's opaque tiles cover it, when they
  // are `sorted`) and the stars; with the tiles that `keep` standing, the
  // boxes of them to draw again over what was drawn into them.
  std::vector<ScissorBox> DrawBackgroundAndStars(const RectF& shown, bool sorted, bool keep);
  // The title in its tiles (those it lets show through only, when `keep`),
  // then inside `mend`.
  void DrawTitleInTiles(bool keep, const std::vector<ScissorBox>& mend);
  void KeepPictureWhenFront();
  static RectF WholeTitle();
};

extern TitleScreen titleSCREEN;
// Opens the title screen; start-up reaches it through the logo screen.
void OpenTitleScreen();
