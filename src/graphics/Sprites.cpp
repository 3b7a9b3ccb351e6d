/*
 * Keeps every SpriteClass in a global doubly linked list in construction order: the constructor
 * appends the sprite and makes it current, the destructor unlinks it, and a copy joins the list
 * before SetTo copies the other fields. SpriteBase records the frame array a sprite shows, and
 * GetFrame indexes into it from `frames`. The free functions map a frame's hot rectangles, hot
 * points and align points from frame coordinates onto the sprite's rectangle, reflecting them when
 * the sprite is mirrored horizontally. The Align functions move a rectangle so that one align
 * point of its shown frame lands on a target point, using Turn for quarter turns.
 * SetSpriteOldRects and SetSpriteDrawRects walk the list with curSPRITE as their cursor and leave
 * it null.
 */
#include "graphics/Sprites.h"

#include <algorithm>

#include "foundation/ErrorDialog.h"
#include "foundation/StringFunctions.h"

SpriteClass* firstSPRITE = nullptr;
SpriteClass* lastSPRITE = nullptr;
SpriteClass* curSPRITE = nullptr;
UInt16 numSPRITES = 0;

namespace {

// Length-prefixed name given to each sprite's part array, both on construction and whenever SetTo
// resizes the array.
const unsigned char kPartName[] = "\x04part";

SInt16 Width(const Rect& r) { return SInt16(r.right - r.left); }
SInt16 Height(const Rect& r) { return SInt16(r.bottom - r.top); }

// One axis of a fit: the new low edge for a span of `size` anchored on
// [low, high] (0 centred, negative at the high edge, positive at the low).
SInt16 FitLow(SInt16 low, SInt16 high, SInt16 size, SInt8 anchor) {
  // Negative anchor keeps the high edge: with low 10, high 30 and size 8 the span becomes 22..30.
  if (anchor < 0) return SInt16(high - size);
  if (anchor > 0) return low;
  // Centred: 10 + 20 / 2 - 8 / 2 = 16, giving 16..24; both halvings truncate, so odd sizes lean
  // one pixel toward the low edge.
  return SInt16(low + SInt16(high - low) / 2 - size / 2);
}

// Resizes r to width by height while keeping the edge or centre that h and v choose on each axis.
void Fit(Rect* r, SInt16 width, SInt16 height, SInt8 h, SInt8 v) {
  r->left = FitLow(r->left, r->right, width, h);
  r->right = SInt16(r->left + width);
  r->top = FitLow(r->top, r->bottom, height, v);
  r->bottom = SInt16(r->top + height);
}

// Where an align point lies inside its frame as the sprite shows it.
SInt16 OffsetH(Point p, const Frame& f, const SpriteBase& s) {
  // Mirrored, the offset is measured from the frame's right edge instead: with bounds 0..20 and
  // p.h 5 this gives 5, or 15 when mirrored.
  return SInt16(s.mirrorH ? f.bounds.right - p.h : p.h - f.bounds.left);
}
SInt16 OffsetV(Point p, const Frame& f, const SpriteBase& s) {
  return SInt16(s.mirrorV ? f.bounds.bottom - p.v : p.v - f.bounds.top);
}

// A point of a frame turned by quarter turns inside the frame; `base` is the
// left edge it is measured from on odd turns.
Point Turn(Point p, const Rect& f, SInt16 rotation, SInt16 base) {
  // Only the low two bits of rotation count, so 5 acts as 1. Points are built vertical first. Case
  // 2 reflects the point through the frame's centre on both axes; cases 1 and 3 swap the axes.
  // Example for case 1 with bounds top 0, left 0, bottom 10, right 20, p.h 5, p.v 2 and base 0:
  // the result has v 5 and h 8.
  switch (rotation & 3) {
    case 2: return Point{SInt16(f.top + f.bottom - p.v), SInt16(f.left + f.right - p.h)};
    case 3: return Point{SInt16(f.top + f.right - p.h), SInt16(base + p.v - f.top)};
    case 1: return Point{SInt16(f.top + p.h - f.left), SInt16(base + f.bottom - p.v)};
    default: return p;
  }
}

// The screen point of a target's align point q of frame tf on rectangle r.
Point TargetPoint(Point q, const Rect& tf, const Rect& r, const SpriteBase& t) {
  // Offsets from the frame's top-left corner are laid from the rectangle's top-left, or back from
  // its right or bottom edge on a mirrored axis.
  SInt16 x = SInt16(t.mirrorH ? r.right + (tf.left - q.h) : r.left + (q.h - tf.left));
  SInt16 y = SInt16(t.mirrorV ? r.bottom + (tf.top - q.v) : r.top + (q.v - tf.top));
  return Point{y, x};
}

// TargetPoint as sprite part 0 uses it: mirrored offsets are taken from the far edge.
Point PartPoint(Point q, const Rect& tf, const Rect& r, const SpriteBase& t) {
  SInt16 x = SInt16(t.mirrorH ? r.right - (q.h - tf.left) : r.left + (q.h - tf.left));
  SInt16 y = SInt16(t.mirrorV ? r.bottom - (q.v - tf.top) : r.top + (q.v - tf.top));
  return Point{y, x};
}

// Rect fields are in top, left, bottom, right order.
void PlaceAt(Rect* r, SInt16 left, SInt16 top, SInt16 width, SInt16 height) {
  *r = Rect{top, left, SInt16(top + height), SInt16(left + width)};
}

// Null for a null sprite, or when its current frame number lies outside the array GetFrame sees.
Frame* ShownFrame(const SpriteBase* s) { return s ? s->GetFrame(s->frame) : nullptr; }

// The frame numbered `frame` in the sprite's frame array, which a reset
// keeps; null outside the array.
Frame* ArrayFrame(const SpriteBase& s) {
  const FrameArray& a = s.frameArray;
  // Uses frameArray rather than `frames`; a count of 0 is treated as one frame, so frame 0 is
  // still found.
  if (!a.first || s.frame < 0 || s.frame >= std::max<SInt32>(a.count, 1)) return nullptr;
  return a.first + s.frame;
}

// Moves s so that align point ap of its shown frame, after its quarter turns, lands on target.
// Does nothing without a shown frame.
void AlignTo(SpriteBase* s, SInt8 ap, Point target, bool targetMirrored, bool coordinate) {
  Frame* f = ShownFrame(s);
  if (!f) return;
  // On odd turns the turned point is measured from the frame's right edge when the sprite is
  // mirrored.
  Point p = Turn(f->AlignPoint(ap), f->bounds, s->rotation, s->mirrorH ? f->bounds.right : f->bounds.left);
  SInt16 left = SInt16(target.h - OffsetH(p, *f, *s)), top = SInt16(target.v - OffsetV(p, *f, *s));
  SInt16 w = Width(f->bounds), h = Height(f->bounds);
  // With an even number of turns the rectangle keeps the frame's own size.
  if ((s->rotation & 1) == 0) {
    PlaceAt(&s->rect, left, top, w, h);
    return;
  }
  // With an odd number of turns the frame's width and height swap: the rectangle is frame-width
  // tall and frame-height wide.
  s->rect.top = top;
  s->rect.bottom = SInt16(top + w);
  // Only when aligning to a mirrored target, not to a coordinate, does the rectangle extend
  // leftward from the aligned x.
  if (targetMirrored && !coordinate) {
    s->rect.right = left;
    s->rect.left = SInt16(left - h);
  } else {
    s->rect.left = left;
    s->rect.right = SInt16(left + h);
  }
}

}  // namespace

void FrameArray::Set(Frame* frame, SInt16 n) {
  first = frame;
  count = n;
  // The name is emptied first, so a null frame leaves an empty name.
  name[0] = 0;
  if (frame) CopyString(frame->arrayName, name);
}

void FrameArray::GetName(unsigned char* out) const { CopyString(name, out); }

// Reset never touches frameArray, so this initialiser is its only clearing here.
SpriteBase::SpriteBase() : on(0), frameArray{0, nullptr, {0}} { Reset(); }

// Clears the images, rectangles, action fields, mirroring and frame pointer. frameArray is
// deliberately kept, which lets ArrayFrame still reach the last array after a reset.
void SpriteBase::Reset() {
  pixMap = alphaMap = nullptr;
  rect = Rect{0, 0, 0, 0};
  oldRect = rect;
  frame = 0;
  action = actionAux = oldAction = actionStep = 0;
  mirrorH = mirrorV = rotation = 0;
  on = 0;
  frames = nullptr;
}

void SpriteBase::SetFrame(Frame* first) {
  if (!first) return;
  frames = first;
  frameArray.Set(first, first->ArraySize());
  // An image is replaced only when the new frame has one, so a frame without one keeps the
  // previous map.
  if (first->pixmap) pixMap = first->pixmap;
  if (first->alphaPixmap) alphaMap = first->alphaPixmap;
}

Frame* SpriteBase::GetFrame(SInt16 index) const {
  // A lone frame (array size 0) is an array of one.
  if (!frames || index < 0 || index >= std::max<SInt16>(frames->ArraySize(), 1)) return nullptr;
  // Frames of one array lie contiguously: with ArraySize 3, indices 0 through 2 are valid.
  return frames + index;
}

void SpriteBase::ActionString(unsigned char* out) const {
  // Emptied first, so a sprite without frames yields an empty string.
  out[0] = 0;
  if (frames) frames->GetArrayName(out);
}

void SpritePart::Reset() {
  SpriteBase::Reset();
  // Hides SpriteBase::Reset (which is not virtual) and also clears the part's own byte.
  partByte = 0;
}

SpriteClass::SpriteClass() : next(nullptr), prev(nullptr), type(-1) {
  // The new sprite becomes current and joins the tail of the list; when the list is empty it also
  // becomes the head.
  curSPRITE = this;
  prev = lastSPRITE;
  if (lastSPRITE)
    lastSPRITE->next = this;
  else
    firstSPRITE = this;
  lastSPRITE = this;
  numSPRITES++;
  // Each sprite starts with kSpriteParts parts, and Reset then resets every one of them.
  part.ManualInit(kSpriteParts);
  part.SetName(kPartName, -1);
  Reset();
}

// Delegates to the default constructor so that the copy links itself into the list before its
// fields are copied.
SpriteClass::SpriteClass(const SpriteClass& source) : SpriteClass() { SetTo(source); }

SpriteClass::~SpriteClass() {
  // Unlinks the sprite from its neighbours. At an end, the global head or tail pointer moves only
  // if it still points here.
  if (prev)
    prev->next = next;
  else if (firstSPRITE == this)
    firstSPRITE = next;
  if (next)
    next->prev = prev;
  else if (lastSPRITE == this)
    lastSPRITE = prev;
  // Destroying the current sprite moves curSPRITE to the successor, or to null at the tail.
  if (curSPRITE == this) curSPRITE = next;
  numSPRITES--;
}

SpriteClass& SpriteClass::operator=(const SpriteClass& source) {
  // Self-assignment is skipped; SetTo leaves next and prev alone, so the sprite keeps its place in
  // the list.
  if (this != &source) SetTo(source);
  return *this;
}

SInt32 SpriteClass::ClassSize() const { return SInt32(sizeof(SpriteClass)); }

void SpriteClass::Reset() {
  SpriteBase::Reset();
  rect = Rect{0, 0, 0, 0};
  // Every rectangle starts empty at the origin.
  realRect = lastRect = spareRect = clipRect = oldClipRect = area = homeRect = rect;
  std::fill(std::begin(stateBytes), std::end(stateBytes), 0);
  stateBytes[12] = 24;
  // Direction starts at 1, so AlignNextStep steps forward by default.
  stateBytes[kStateByteDirection] = 1;
  std::fill(std::begin(stateShorts), std::end(stateShorts), 0);
  std::fill(std::begin(stateLongs), std::end(stateLongs), 0);
  // The scale long starts at 65536; all other state longs start at 0.
  stateLongs[kStateLongScale] = 65536;
  spareByte = -1;
  spareLongs[0] = spareLongs[1] = 0;
  color.Reset();
  spareShort = 0;
  // Resets every part, whatever size SetTo may have given the array.
  for (UInt32 i = 0; i < part.Size(); i++) part[i].Reset();
  spareShorts[0] = spareShorts[1] = 0;
  copyOn = 0;
  spareFlag = 0;
}

void SpriteClass::SetTo(const SpriteClass& s) {
  // Copies the SpriteBase fields, including its image and frame pointers.
  static_cast<SpriteBase&>(*this) = s;
  realRect = s.realRect, lastRect = s.lastRect, spareRect = s.spareRect;
  clipRect = s.clipRect, oldClipRect = s.oldClipRect;
  std::copy(std::begin(s.stateBytes), std::end(s.stateBytes), stateBytes);
  std::copy(std::begin(s.stateShorts), std::end(s.stateShorts), stateShorts);
  std::copy(std::begin(s.stateLongs), std::end(s.stateLongs), stateLongs);
  spareByte = s.spareByte;
  spareLongs[0] = s.spareLongs[0], spareLongs[1] = s.spareLongs[1];
  color = s.color;
  spareShort = s.spareShort;
  // The part array is rebuilt and renamed only when the sizes differ, then every part is copied
  // over.
  if (part.Size() != s.part.Size()) {
    part.ManualInit(s.part.Size());
    part.SetName(kPartName, -1);
  }
  for (UInt32 i = 0; i < s.part.Size(); i++) part[i] = s.part[i];
  spareShorts[0] = s.spareShorts[0], spareShorts[1] = s.spareShorts[1];
  copyOn = s.copyOn;
  area = s.area;
  spareFlag = s.spareFlag;
  homeRect = s.homeRect;
  type = s.type;
}

void SpriteClass::SetDrawRect() {
  // Does nothing while the sprite is off. Saves the rectangle and clip as the previous ones, and
  // does the same for each part that is on.
  if (!on) return;
  oldRect = rect;
  oldClipRect = clipRect;
  for (UInt32 i = 0; i < part.Size(); i++)
    if (part[i].on) part[i].oldRect = part[i].rect;
}

void SpriteClass::DisableParts() {
  for (UInt32 i = 0; i < part.Size(); i++) part[i].on = 0;
}

void SpriteClass::MakeArea() {
  // Union of the current and last rectangles: rect (10,10,20,20) with lastRect (15,5,25,18) gives
  // (10,5,25,20).
  area = Rect{std::min(rect.top, lastRect.top), std::min(rect.left, lastRect.left),
              std::max(rect.bottom, lastRect.bottom), std::max(rect.right, lastRect.right)};
}

void SpriteClass::TurnOffCopy() {
  // Clears copyOn only for a sprite that is off.
  if (!on) copyOn = 0;
}

void SpriteClass::SetClip(const Rect* r) {
  // A null pointer leaves the clip unchanged.
  if (r) clipRect = *r;
}

void SetSpriteOldRects() {
  // Uses the global curSPRITE as the loop cursor, so afterwards it is null. Only sprites that are
  // on have lastRect updated.
  for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next)
    if (curSPRITE->on) curSPRITE->lastRect = curSPRITE->rect;
}

void SetSpriteDrawRects() {
  // Same walk as above, but calls SetDrawRect, which saves oldRect and the clip.
  for (curSPRITE = firstSPRITE; curSPRITE; curSPRITE = curSPRITE->next)
    if (curSPRITE->on) curSPRITE->SetDrawRect();
}

void MapPt(Point* p, const Rect* from, const Rect* to) {
  SInt32 sw = Width(*from), sh = Height(*from);
  // Scales by the two widths in 32-bit arithmetic and truncates: mapping from 0..100 onto 50..250
  // sends h 25 to 50 + 25 * 200 / 100 = 100. A source of zero or negative width only translates.
  p->h = SInt16(sw > 0 ? to->left + (p->h - from->left) * SInt32(Width(*to)) / sw : p->h + to->left - from->left);
  p->v = SInt16(sh > 0 ? to->top + (p->v - from->top) * SInt32(Height(*to)) / sh : p->v + to->top - from->top);
}

void MapRect(Rect* r, const Rect* from, const Rect* to) {
  // Maps the top-left and bottom-right corners independently; points are vertical first.
  Point a{r->top, r->left}, b{r->bottom, r->right};
  MapPt(&a, from, to);
  MapPt(&b, from, to);
  *r = Rect{a.v, a.h, b.v, b.h};
}

// A rectangle of zero or negative width or height counts as empty.
Boolean EmptyRect(const Rect* r) { return r->right <= r->left || r->bottom <= r->top; }

Rect GetHotRect(SpriteClass* s, SInt8 i) {
  Frame* f = ShownFrame(s);
  // An index outside the frame's hot rectangles, or a missing frame, gives the zero rectangle.
  if (!f || i < 0 || i >= f->HotRectCount()) return Rect{0, 0, 0, 0};
  Rect hot = f->HotRect(i);
  MapRect(&hot, &f->bounds, &s->rect);
  if (s->mirrorH) {
    // Reflects the mapped rectangle inside the sprite rect: with rect 0..100 and hot 10..30, d =
    // 70 - 10 = 60, giving 70..90.
    SInt16 d = SInt16((s->rect.right - hot.right) - (hot.left - s->rect.left));
    hot.left = SInt16(hot.left + d);
    hot.right = SInt16(hot.right + d);
  }
  return hot;
}

void GetHotPoint(SpriteClass* s, SInt8 i, Point* out) {
  Frame* f = ShownFrame(s);
  *out = Point{0, 0};
  if (!f) return;
  *out = f->HotPoint(i);
  MapPt(out, &f->bounds, &s->rect);
  // Reflects across the sprite rect's vertical centre line.
  if (s->mirrorH) out->h = SInt16(s->rect.left + s->rect.right - out->h);
}

Boolean IsValidAlignPoint(SpriteClass* s, SInt8 i) {
  Frame* f = ShownFrame(s);
  if (!f) return false;
  Point p = f->AlignPoint(i);
  // An align point at (0,0) counts as absent.
  return p.h != 0 || p.v != 0;
}

Point GetAlignPoint(SpriteClass* s, SInt8 i) {
  Frame* f = ShownFrame(s);
  if (!f) return Point{0, 0};
  Point p = f->AlignPoint(i);
  // An absent point comes back as (0,0), unmapped, so callers can still recognise it.
  if (p.h == 0 && p.v == 0) return p;
  MapPt(&p, &f->bounds, &s->rect);
  if (s->mirrorH) p.h = SInt16(s->rect.left + s->rect.right - p.h);
  return p;
}

void SetSpriteReal(SpriteClass* s, UInt8 useRect) {
  if (!s) return;
  // Hot rectangle 0 becomes the real rectangle, or the zero rectangle when there is none.
  s->realRect = GetHotRect(s, 0);
  // With useRect, an empty result, including a missing frame, falls back to the whole sprite
  // rectangle.
  if (useRect && EmptyRect(&s->realRect)) s->realRect = s->rect;
}

void SetRectToFrame_Angle(Rect* r, const Frame& f, SInt8 h, SInt8 v) {
  Fit(r, Width(f.bounds), Height(f.bounds), h, v);
}

void SetRectToFrame2(SpriteClass& s, const Frame& f, SInt8 h, SInt8 v) {
  bool turned = (s.rotation & 1) != 0;
  // An odd number of quarter turns fits the rectangle with the frame's width and height swapped.
  Fit(&s.rect, turned ? Height(f.bounds) : Width(f.bounds), turned ? Width(f.bounds) : Height(f.bounds), h, v);
}

void ResizeSprite_Angle(SpriteBase& s, SInt8 h, SInt8 v) {
  // Uses the frame reached through frameArray and does nothing when the frame number falls outside
  // that array.
  if (Frame* f = ArrayFrame(s)) SetRectToFrame_Angle(&s.rect, *f, h, v);
}

// Changes the sprite's frame while keeping align point ap fixed on screen; the offsets allow for
// mirroring only. Example: left 100, point 6 in from the old frame's edge and 10 in from the new
// one's gives a new left of 96.
void AlignNextStep(SpriteClass* s, SInt8 ap, SInt8 next) {
  if (!s) return;
  // A direction of 0 is reported and the step is abandoned.
  if (s->Direction() == 0) {
    ErrorDialog("The sprite has an animation direction value of 0.", "AlignNextStep()", 0, 1);
    return;
  }
  // A negative next means the frame one direction step away, cast to SInt8.
  if (next < 0) next = SInt8(s->frame + s->Direction());
  Frame *cf = s->GetFrame(s->frame), *nf = s->GetFrame(next);
  if (!cf || !nf) return;
  Point a = cf->AlignPoint(ap), b = nf->AlignPoint(ap);
  SInt16 left = SInt16(s->rect.left + OffsetH(a, *cf, *s) - OffsetH(b, *nf, *s));
  SInt16 top = SInt16(s->rect.top + OffsetV(a, *cf, *s) - OffsetV(b, *nf, *s));
  s->frame = next;
  PlaceAt(&s->rect, left, top, Width(nf->bounds), Height(nf->bounds));
}

// Switches the sprite to frame newFrame of action newAction, keeping the screen spot of align
// point ap of the current frame on align point nap of the new frame (nap < 0 reuses ap).
void AlignNextAction(SpriteClass* s, SInt16 newAction, SInt8 newFrame, SInt8 ap, SInt8 nap) {
  if (!s) return;
  Frame* cf = s->GetFrame(s->frame);
  // head, looked up with frame 0, becomes the sprite's frame array via SetFrame; nf supplies the
  // new size and align point.
  Frame* head = GetArrayFrame(newAction, 0, 0, 0);
  Frame* nf = GetArrayFrame(newAction, newFrame, 0, 0);
  if (!cf || !head || !nf) return;
  if (nap < 0) nap = ap;
  Point a = cf->AlignPoint(ap), b = nf->AlignPoint(nap);
  SInt16 left = SInt16(s->rect.left + OffsetH(a, *cf, *s) - OffsetH(b, *nf, *s));
  SInt16 top = SInt16(s->rect.top + OffsetV(a, *cf, *s) - OffsetV(b, *nf, *s));
  // The previous action is recorded, actionStep restarts at 0 and every part is switched off.
  s->oldAction = s->action;
  s->SetFrame(head);
  s->action = newAction;
  s->frame = newFrame;
  s->actionStep = 0;
  s->DisableParts();
  PlaceAt(&s->rect, left, top, Width(nf->bounds), Height(nf->bounds));
}

// Places s so that its align point ap lands on align point tap of t's part 0, read from the part's
// shown frame and rectangle with t's own mirror flags. Needs t to have at least one part.
void AlignSprite2(SpriteClass* s, SInt8 ap, SpriteClass* t, SInt8 tap) {
  if (!s || !t || t->part.Size() == 0) return;
  SpritePart& p0 = t->part[0];
  Frame *f = ShownFrame(s), *tf = ShownFrame(&p0);
  if (!f || !tf) return;
  Point a = f->AlignPoint(ap);
  Point at = PartPoint(tf->AlignPoint(tap), tf->bounds, p0.rect, *t);
  PlaceAt(&s->rect, SInt16(at.h - OffsetH(a, *f, *s)), SInt16(at.v - OffsetV(a, *f, *s)), Width(f->bounds),
          Height(f->bounds));
}

// Places part n of s so that its align point ap lands on t's align point tap. Offsets inside the
// part's frame use s's mirror flags.
void AlignSprite2to1(SpriteClass* s, SInt8 ap, SpriteClass* t, SInt8 tap, SInt8 n) {
  if (!s || !t || n < 0 || UInt32(n) >= s->part.Size()) return;
  SpritePart& p = s->part[UInt32(n)];
  Frame *pf = ShownFrame(&p), *tf = ShownFrame(t);
  if (!pf || !tf) return;
  Point a = pf->AlignPoint(ap);
  // Before the part is placed, s's own rectangle is first refitted, centred, to its array frame.
  ResizeSprite_Angle(*s, 0, 0);
  Point at = PartPoint(tf->AlignPoint(tap), tf->bounds, t->rect, *t);
  PlaceAt(&p.rect, SInt16(at.h - OffsetH(a, *pf, *s)), SInt16(at.v - OffsetV(a, *pf, *s)), Width(pf->bounds),
          Height(pf->bounds));
}

void AlignSprite(SpriteBase* s, SInt8 ap, SpriteBase* t, SInt8 tap) {
  Frame* tf = ShownFrame(t);
  if (!s || !tf) return;
  // The target's point is turned by the target's rotation, measured from the left edge, then laid
  // onto its rectangle.
  Point q = Turn(tf->AlignPoint(tap), tf->bounds, t->rotation, tf->bounds.left);
  AlignTo(s, ap, TargetPoint(q, tf->bounds, t->rect, *t), t->mirrorH != 0, false);
}

void AlignSpriteToCoord(SpriteBase* s, SInt8 ap, SInt16 x, SInt16 y) {
  // Coordinate mode: on odd turns the rectangle always extends rightward from x.
  if (s) AlignTo(s, ap, Point{y, x}, false, true);
}

void AlignPart(SpriteBase* part, SInt8 ap, SpriteBase* t, SInt8 tap) {
  if (!part || !t) return;
  // The part first takes the target's mirroring and rotation, so it is shown and aligned the same
  // way.
  part->mirrorH = t->mirrorH;
  part->mirrorV = t->mirrorV;
  part->rotation = t->rotation;
  AlignSprite(part, ap, t, tap);
}

void AlignSpriteToPart(SpriteBase* s, SInt8 ap, SpriteClass* t, SInt8 tap, SInt8 n) {
  // A part index outside t's part array does nothing.
  if (!t || n < 0 || UInt32(n) >= t->part.Size()) return;
  AlignSprite(s, ap, &t->part[UInt32(n)], tap);
}
