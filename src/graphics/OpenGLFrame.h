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

// While set, each draw of the images, the colour boxes and the window copy
// is made once inside each of these boxes in turn (the scissor set to it),
// its state set up once for all: drawing a picture in many boxes costs the
// software renderer one change of texture a draw instead of one a draw and
// a box. The boxes must not overlap (a pixel in two would be drawn twice);
// the scissor is left on the last one drawn in. None: nothing is drawn.
extern const std::vector<ScissorBox>* drawInBOXES;
// glDrawArrays, once inside each box of drawInBOXES while it is set; with
// `drawn` (the port rectangle holding all it draws) only in the boxes that
// rectangle's pixels can reach.
void DrawArraysInBoxes(UInt32 mode, SInt32 first, SInt32 count, const Rect* drawn = nullptr);

// Begins a frame whose logical size is the port's bounds.
void OpenGLBeginDraw(GrafPtr port);
void OpenGLEndDraw();

// A frame starts black, or, for a drawer that redraws only what changed,
// from the picture the frame before showed: the drawer asks for it during
// its frame, and the next frame keeps that picture when the back buffer is
// known to hold it and the context and the window's size are the same. The
// drawer takes it by TakeLastPicture before drawing anything; if anything
// else draws first, the frame is cleared to black then, as usual. Where
// anything draws after the ask is noted for the next frame (to be drawn
// over again): each drawing notes the port rectangle it covers, images by
// their quads, boxes drawn in window pixels (WindowPieces.h) by their boxes.
// A drawing that cannot say where it draws withdraws the ask: the fade (when
// VisualFXGL draws it), the menu bar, the gamma picture and a world copied
// into the window.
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
