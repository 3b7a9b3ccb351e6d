#include "frontend/screens/TitleScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/Random.h"
#include "frontend/GameDrawing.h"
#include "frontend/MainLoop.h"
#include "frontend/Resources.h"
#include "frontend/screens/MainScreen.h"
#include "game/GameObjects.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLFrame.h"
#include "shell/Events.h"

TitleScreen titleSCREEN;

void OpenTitleScreen() { titleSCREEN.Open(); }

namespace {
UInt32 RandomBelow(SInt32 n) {
  UInt32 r = SubRandom();
  return n > 0 ? r % UInt32(n) : 0;
}
}  // namespace

void TitleScreen::Open() {
  backgroundRect = RectF{float(mainRECT.top), float(mainRECT.left), float(mainRECT.bottom), float(mainRECT.right)};
  // Wider than the picture by the distance it will scroll.
  backgroundRect.right += float(countdown + 32);
  MinBright_GL();
  LoadImage(&title, "Title/Title", 1);
  LoadImage(&background, "Title/Background", 0);
  LoadMusic(&music, "Music/Title");
  const SInt32 w = mainRECT.right - mainRECT.left, h = mainRECT.bottom - mainRECT.top;
  for (int i = 0; i < kTitleStars; ++i) {
    SparkF& star = titleSTAR[i];
    star.x = float(RandomBelow(w));
    star.y = float(RandomBelow(h));
    star.speed = float(0.33334 * (i / 128 + 1));
    star.level = UInt8(SubRandom() & 7);
    star.direction = UInt8(SubRandom() & 1);
  }
  // The title music loops until the title leaves.
  SetMusicLoop(&music, 1);
  SetMusicVolume(&music, 255);
  PlayMusic(&music, 1);
  ResetSpeedManager();
  ScreenGL::Open(1);
}

void TitleScreen::Twinkle() {
  for (SparkF& star : titleSTAR) star.Twinkle();
}

void TitleScreen::Drift() {
  for (SparkF& star : titleSTAR) {
    star.x -= star.speed;
    if (star.x < 0) {
      star.x = float(mainRECT.right);
      star.y = float(RandomBelow(mainRECT.bottom - mainRECT.top));
    }
  }
  OffsetRectF(&backgroundRect, -0.33f, 0);
}

void TitleScreen::Process() {
  // A key or click that came and went between two steps counts as well.
  if (Button() || AnyKey() || theEVENT.what == keyDown || theEVENT.what == mouseDown) leaving = fast = 1;
  music.channel.Idle();
  if (animateDELAY == 0.0f) {
    Twinkle();
    if (countdown) countdown--;
    if (!countdown) leaving = 1;
  }
  Drift();
  if (!leaving) {
    if (Brightness_GL() < 255) Brighter_GL(5);
  } else {
    if (Brightness_GL() <= 0) {
      Dispose();
      ScreenGL::Close();
      StopMusic(&music);
      mainSCREEN.Open();
      return;
    }
    Darker_GL(fast ? 5 : 2);
    SetMusicVolume(&music, SInt16(Brightness_GL()));
  }
}

RectF TitleScreen::BackgroundShown() const {
  const Rect& port = glDrawVars.portRect;
  const Rect& window = glDrawVars.windRect;
  const Letterbox box = ComputeLetterbox(port.right - port.left, port.bottom - port.top, window.right - window.left,
                                         window.bottom - window.top);
  if (box.s < 1.0f || box.s != std::floor(box.s) || box.mx != std::floor(box.mx) || box.my != std::floor(box.my))
    return backgroundRect;
  RectF shown = backgroundRect;
  shown.left = std::round(backgroundRect.left);
  shown.right = shown.left + std::round(backgroundRect.right - backgroundRect.left);
  shown.top = std::round(backgroundRect.top);
  shown.bottom = shown.top + std::round(backgroundRect.bottom - backgroundRect.top);
  return shown;
}

namespace {

// While it stands, texels of no opacity are passed over rather than
// blended. A premultiplied texel of no opacity has no colour either, so
// blending it changes no pixel, and the software renderer then skips
// reading and writing the pixels it covers.
class ClearTexelsPassedOver {
 public:
  ClearTexelsPassedOver() {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  }
  ~ClearTexelsPassedOver() {
    glAlphaFunc(GL_ALWAYS, 0.0f);
    glDisable(GL_ALPHA_TEST);
  }
  ClearTexelsPassedOver(const ClearTexelsPassedOver&) = delete;
  ClearTexelsPassedOver& operator=(const ClearTexelsPassedOver&) = delete;
};

bool SameRect(const RectF& a, const RectF& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

void TitleScreen::Draw() {
  // Sorting the title's tiles needs the black the frame starts with; the
  // draws being recorded are those of the whole picture.
  const bool tiled = !imageDrawRecorder;
  const bool first = tiled && FirstInTheFrame(this);
  // Over the last frame's picture the title's opaque tiles stand as they
  // were drawn: everything else is drawn again, as the background scrolls.
  const bool keep = first && CoveredTilesStand();
  const bool sorted = tiled && titleTiles.Sorted(title, mainRECT);
  const RectF shown = BackgroundShown();
  const bool backgroundStill = keep && sorted && !shownStars.empty() && SameRect(shown, shownBackground);
  if (first) shownBackground = shown;
  if (backgroundStill && DrawStarsAgain(shown)) {
    ++framesPatched;
    coveredStand = true;
    KeepPictureWhenFront();
    return;
  }
  if (first) shownStars = StarSquares();
  const std::vector<ScissorBox> mend = DrawBackgroundAndStars(shown, sorted, keep);
  if (!tiled) {
    title.Draw(&mainRECT);
    return;
  }
  DrawTitleInTiles(keep, mend);
  coveredStand = first && sorted;
  if (coveredStand) KeepPictureWhenFront();
}

bool TitleScreen::CoveredTilesStand() {
  const bool onLast = TakeLastPicture();
  const bool wasSorted = titleTiles.Sorted(title, mainRECT);
  const bool keep = onLast && wasSorted && coveredStand;
  if (onLast && !keep) glClear(GL_COLOR_BUFFER_BIT);
  if (keep) ++framesKept;
  if (!wasSorted) titleTiles.Sort(&title, mainRECT);
  return keep;
}

std::vector<ScissorBox> TitleScreen::DrawBackgroundAndStars(const RectF& shown, bool sorted, bool keep) {
  // No background is drawn where the title's opaque tiles cover it.
  if (sorted)
    DrawImageInBoxes(&background, &shown, titleTiles.Uncovered());
  else
    background.Draw(&shown);
  // No star is drawn where those tiles hide it; where one reaches into them,
  // they are drawn there again over it, as where anything was drawn over
  // the last picture after the title.
  std::vector<ScissorBox> mend;
  if (keep)
    for (const Rect& r : DrawnOverLastPicture()) MendCovered(r, &mend);
  DrawStars(sorted ? &titleTiles : nullptr, keep ? &mend : nullptr);
  return mend;
}

void TitleScreen::DrawTitleInTiles(bool keep, const std::vector<ScissorBox>& mend) {
  // The tiles the title lets show through are mostly clear texels.
  {
    const ClearTexelsPassedOver passed;
    titleTiles.Draw(&title, mainRECT, !keep);
  }
  if (mend.empty()) return;
  const DrawnUnblended unblended(&title);
  // In one draw where the boxes are whole port pixels and the title lays a
  // texel on each, else a draw a box.
  bool whole = false;
  const std::vector<Rect> parts = PortRectsOfBoxes(mend, &whole);
  if (!whole || !DrawImageParts(&title, WholeTitle(), parts)) DrawImageInBoxes(&title, &mainRECT, mend);
}

void TitleScreen::KeepPictureWhenFront() {
  // With nothing in front of it, the next frame can start from this picture.
  if (IsFront() && !IsSuspended()) KeepPictureForNextFrame();
}

RectF TitleScreen::WholeTitle() {
  return RectF{float(mainRECT.top), float(mainRECT.left), float(mainRECT.bottom), float(mainRECT.right)};
}

namespace {

// The parts of the rectangles inside `within`, as rectangles that do not
// overlap (a pixel in two would be blended twice), whole rows of runs.
std::vector<Rect> Disjoint(const std::vector<Rect>& rects, const Rect& within) {
  const int height = within.bottom - within.top;
  std::vector<std::vector<std::pair<int, int>>> rows(size_t(std::max(height, 0)));
  for (const Rect& r : rects) {
    const SInt16 left = std::max(r.left, within.left), right = std::min(r.right, within.right);
    const SInt16 top = std::max(r.top, within.top), bottom = std::min(r.bottom, within.bottom);
    if (left >= right || top >= bottom) continue;
    for (int y = top; y < bottom; ++y) rows[size_t(y - within.top)].push_back({left, right});
  }
  // Each row's runs in order, those that overlap or touch made one.
  for (std::vector<std::pair<int, int>>& row : rows) {
    std::sort(row.begin(), row.end());
    std::vector<std::pair<int, int>> runs;
    for (const auto& run : row)
      if (!runs.empty() && run.first <= runs.back().second)
        runs.back().second = std::max(runs.back().second, run.second);
      else
        runs.push_back(run);
    row = std::move(runs);
  }
  std::vector<Rect> done;
  for (const RunBox& b : StackRuns(rows))
    done.push_back(Rect{SInt16(within.top + b.firstRow), SInt16(b.from), SInt16(within.top + b.endRow), SInt16(b.to)});
  return done;
}

}  // namespace

std::vector<Rect> TitleScreen::StarSquares() const {
  const int side = int(starIMAGE.Width());
  std::vector<Rect> squares;
  squares.reserve(kTitleStars);
  for (const SparkF& star : titleSTAR) {
    Rect r;
    SetRect2(&r, int(star.x), int(star.y), side, side);
    squares.push_back(r);
  }
  return squares;
}

bool TitleScreen::DrawStarsAgain(const RectF& shown) {
  const RectF all = WholeTitle();
  if (!DrawImageParts(&background, shown, {}) || !DrawImageParts(&title, all, {})) return false;
  const std::vector<Rect> stars = StarSquares();
  std::vector<Rect> again = shownStars;
  again.insert(again.end(), stars.begin(), stars.end());
  const std::vector<Rect>& over = DrawnOverLastPicture();
  again.insert(again.end(), over.begin(), over.end());
  const std::vector<Rect> parts = Disjoint(again, mainRECT);
  DrawImageParts(&background, shown, parts);
  // Every star drawn whole, each over its square drawn again; those the
  // title's opaque tiles hide are not drawn (the title is drawn over them).
  DrawStars(&titleTiles);
  // As over the tiles it lets show through (where it covers, its opaque
  // texels blended are the texels themselves).
  {
    const ClearTexelsPassedOver passed;
    DrawImageParts(&title, all, parts);
  }
  shownStars = stars;
  return true;
}

void TitleScreen::MendCovered(const Rect& r, std::vector<ScissorBox>* mend) const {
  const ScissorBox reach = ReachOf(r);
  for (const ScissorBox& c : titleTiles.Covered()) {
    const SInt32 left = std::max(reach.x, c.x), right = std::min(reach.x + reach.width, c.x + c.width);
    const SInt32 bottom = std::max(reach.y, c.y), top = std::min(reach.y + reach.height, c.y + c.height);
    if (left < right && bottom < top) mend->push_back(ScissorBox{left, bottom, right - left, top - bottom});
  }
}

// Slower, farther stars are brighter at the same phase.
void TitleScreen::DrawStars(const TiledImage* over, std::vector<ScissorBox>* mend) const {
  const int side = int(starIMAGE.Width());
  // All the stars in one batch: one bind, one draw.
  static ImageQuad quads[kTitleStars];
  int n = 0;
  for (const SparkF& star : titleSTAR) {
    const float b = float(UInt8(int(4 * (star.level + (4 - star.speed))))) / 31.0f;
    Rect r;
    SetRect2(&r, int(star.x), int(star.y), side, side);
    if (over && over->Hides(r)) continue;
    quads[n++] = ImageQuad{RectF{float(r.top), float(r.left), float(r.bottom), float(r.right)}, b, b, b, 1.0f};
    if (mend && over == &titleTiles) MendCovered(r, mend);
  }
  DrawImageQuads(&starIMAGE, quads, n);
}

void TitleScreen::Dispose() {
  titleTiles.Forget();
  coveredStand = false;
  shownStars.clear();
  title.Dispose();
  background.Dispose();
  DisposeMusic(&music);
}
