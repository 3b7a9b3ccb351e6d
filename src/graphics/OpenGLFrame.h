// The frame: every picture is drawn between OpenGLBeginDraw and
// OpenGLEndDraw, letterboxed into the game window, with the brightness
// overlay of glFADER drawn last.
#pragma once

#include <vector>

#include "foundation/Letterbox.h"
#include "platform/QuickDraw.h"

struct OpenGLContext;

// The overlay colour and opacity, each 0 to 255. Brightness is 255 - alpha.
struct GLFader {
  SInt16 red, green, blue, alpha;
  SInt16 Bright() const { return SInt16(255 - alpha); }
  void SetBright(SInt16 b) { alpha = SInt16(255 - b); }
};
extern GLFader glFADER;

struct GLDrawVars {
  OpenGLContext* context;
  Rect portRect;  // the port's bounds moved to the origin
  Rect windRect;  // the window's content bounds moved to the origin
};
extern GLDrawVars glDrawVars;

// Where the port lands in the window: ComputeLetterbox, shared with the
// pointer's mapping.

// The scissor box (window pixels, y up) of a port rectangle.
struct ScissorBox {
  SInt32 x, y, width, height;
};
ScissorBox PortScissorBox(const Rect& r, const Rect& port, const Rect& wind);
// Whether two boxes share a pixel.
inline bool Meet(const ScissorBox& a, const ScissorBox& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Puts back, as it goes, the scissor box it found.
class ScissorKept {
 public:
  ScissorKept();
  ~ScissorKept();
  ScissorKept(const ScissorKept&) = delete;
  ScissorKept& operator=(const ScissorKept&) = delete;

 private:
  ScissorBox box_;
};

// While one stands, each draw of the images, the colour boxes and the
// window copy is made once inside each of its boxes in turn (the scissor
// set to it), its state set up once for all: drawing a picture in many
// boxes costs the software renderer one change of texture a draw instead
// of one a draw and a box. The boxes must not overlap (a pixel in two would
// be drawn twice); none: nothing is drawn. As it goes it puts back the
// boxes in force before it (those of an enclosing one; the innermost one's
// are drawn in, not where they meet) and the scissor box it found.
class DrawnInBoxes {
 public:
  explicit DrawnInBoxes(const std::vector<ScissorBox>& boxes);
  ~DrawnInBoxes();
  DrawnInBoxes(const DrawnInBoxes&) = delete;
  DrawnInBoxes& operator=(const DrawnInBoxes&) = delete;

 private:
  const std::vector<ScissorBox>* outer_;
  ScissorKept scissor_;
};
// glDrawArrays, once inside each box of the DrawnInBoxes standing, if any;
// with `drawn` (the port rectangle holding all it draws) only in the boxes
// that rectangle's pixels can reach.
void DrawArraysInBoxes(UInt32 mode, SInt32 first, SInt32 count, const Rect* drawn = nullptr);

// Begins a frame whose logical size is the port's bounds.
void OpenGLBeginDraw(GrafPtr port);
void OpenGLEndDraw();

// Kept pictures: what decides a redraw, and who draws only what changed.
//
// A frame starts black, or from the picture the frame before showed for a
// drawer that redraws only what changed. The drawer asks for it during its
// frame (KeepPictureForNextFrame) and takes it in the next one by
// TakeLastPicture before drawing anything; if anything else draws first,
// the frame is cleared to black then, as usual. The next frame keeps the
// picture only when all of these hold:
// - the asker drew first in its frame, and nothing withdrew the ask since:
//   a screen opened or closed (ScreenGL), a drawing that cannot say where
//   it draws (the fade when VisualFXGL draws it, the menu bar, the gamma
//   picture, a world copied into the window);
// - the context and the window's size are those the picture was drawn in;
// - the back buffer was seen to keep a picture across a swap in that
//   context and size (read whole before a swap and after it, once per
//   context and size), and the server says it is one frame old.
// Where anything draws after the ask is noted for the next frame, to be
// drawn over again (DrawnOverLastPicture): each drawing notes the port
// rectangle it covers, images by their quads, boxes drawn in window pixels
// (WindowPieces.h) by their boxes.
//
// Over a kept picture a drawer draws again all it cannot show unchanged.
// What it compares is what its image draws would be (PictureState.h: the
// state of the draws, recorded instead of drawn), never fields of its own:
// state that does not reach a draw does not exist for the redraw. Its sorted
// tiles (where a picture covers, lets through or leaves what is under it)
// hold for the context, the window's size and the pictures they were
// sorted for, and are sorted again for others. The screens that do so:
// - the menu (MainScreen::Draw): the nebula, rocks and frame in tiles, its
//   layers by the state of their draws against the frame shown before; the
//   panels over it (PanelScreens.h: the name panels, the questions and the
//   About box) are drawn by the menu, by the state of their parts' and
//   fields' draws;
// - the title (TitleScreen::Draw): its opaque tiles stand and the rest is
//   drawn again, only where the stars were and are (and where anything
//   was drawn over it) while the background stands still;
// - a paused game under the pause box (and its question or the About box:
//   PausedPictureShown, PauseScreen.h) is not drawn at all while the state
//   of its draws, the frames shown, the context and the window's size are
//   those of the picture it showed (and no fade, display tables or menu bar
//   show over it).
// Every other screen draws whole, each frame.
void KeepPictureForNextFrame();
// Withdraws the ask (a screen opened or closed between the frames).
void WithdrawKeptPicture();
// Whether the frame holds the last frame's picture, for its first drawer
// (an asker that does not draw first asks in vain).
bool TakeLastPicture();
// Clears a frame that kept the last picture but nobody took it; the image
// draws call it.
void ClearUntakenPicture();
// The port rectangles drawn over the kept picture after the ask.
const std::vector<Rect>& DrawnOverLastPicture();
// Called by every drawing that can be drawn over a kept picture, with the
// port rectangle it covers.
void NoteDrawnOverPicture(const Rect& r);
// Frames shown so far (each OpenGLEndDraw swaps one in), however drawn.
UInt32 FramesShown();
void VisualFXGL(Rect* r);
void ClipRectGL(Rect* r);

extern UInt8 vblSYNC;
void EnableVBLSync();
void DisableVBLSync();
UInt8 VBLSyncEnabled();

void MinBright_GL();
void NormBright_GL();
void MaxBright_GL();
int Brightness_GL();
void Brighter_GL(UInt8 step);
void Darker_GL(UInt8 step);
// Block until black or full brightness, one step a tick, each step flushed
// to the screen. A step of 0 counts as 1.
void FadeOut_GL(UInt8 step);
void FadeIn_GL(UInt8 step);

// The display's transfer tables (256 entries a channel) shown over the
// picture in the game window: in full screen the window is all the user
// sees, so the picture faded there is the display faded, and the display's
// own tables are never changed. Each table is drawn as output = offset +
// scale x input, fitted to its first and last entries. Outside a frame (a
// fade blocks the program's frames) the picture is drawn again at once
// through pictureRedrawProc.
void ShowGammaOverPicture(const float* red, const float* green, const float* blue);
// Draws the program's whole picture, one frame (set by the program).
extern void (*pictureRedrawProc)();
// Draws the program's picture again through pictureRedrawProc, for when the
// program's own frames are held (a fade, a dialog up over the game window);
// nothing while a frame is being drawn, or without a game window to draw in.
void RedrawPicture();
// The fitted scale and offset of each channel in force; false when the
// tables leave the picture as it is.
bool PictureGamma(float scale[3], float offset[3]);
