/*
 * A one-line text field: press handling, editing at a caret, and drawing. HandleInput first tracks
 * the mouse press through pressedCONTROL and press memory shared by every field. Then, when the
 * field is selectedCONTROL, it applies the key: a deletion, a caret move, or InsertText, which
 * filters and caps what goes in. Every change to the text calls Render, which draws the text into
 * mainGUI.imageBuff and from there into textImage. Draw places that image, slid to keep the caret
 * in view, with the skin, selection band, caret and highlight; widths come from Measure, and a
 * paste goes to the selected field.
 */
#include "frontend/controls/TextFieldGL.h"

#include <algorithm>

#include "foundation/ErrorDialog.h"
#include "frontend/Resources.h"
#include "frontend/controls/SkinDrawing.h"
#include "graphics/GameWindow.h"
#include "graphics/ImageBuffer.h"
#include "graphics/OpenGLFrame.h"
#include "graphics/TextRender.h"
#include "platform/Clipboard.h"
#include "platform/KeyCodes.h"

// Measure's cache is keyed on this pointer, so after it is replaced no width from the old function
// is returned.
int (*textFieldMeasure)(const char* text, FT_Face face, float size) = DrawTextWidth;

namespace {
// The field's own press memory; a press may begin on it without a click.
bool goodOrigin = true;
ControlGL* firstControl = nullptr;

bool Ignored(UInt8 key) {
  // Home, enter, end, tab, page up, page down, return, escape: the owner's.
  static const UInt8 kIgnored[] = {1, keychar::kEnter, 4, keychar::kTab, 11, 12, keychar::kReturn, keychar::kEscape};
  return std::find(std::begin(kIgnored), std::end(kIgnored), key) != std::end(kIgnored);
}

// The band behind a selected text.
const float kSelectionRed = 0.2f, kSelectionGreen = 0.4f, kSelectionBlue = 0.85f;

float TextSize() { return mainGUI.textFieldTextSize * mainGUI.textScale; }

// A field measures its text and the text before its caret at every draw:
// the last two widths are kept for the same text, face, size and measure.
int Measure(const std::string& s) {
  // The empty text is neither measured nor kept.
  if (s.empty()) return 0;
  struct Measured {
    std::string text;
    FT_Face face = nullptr;
    float size = 0.0f;
    int (*measure)(const char*, FT_Face, float) = nullptr;
    int width = 0;
  };
  // Two slots are overwritten in turn: a draw measures the whole text and the caret's prefix, and
  // both hit the cache on the next draw unless the text changed.
  static Measured kept[2];
  static int older = 0;
  const float size = TextSize();
  for (const Measured& m : kept)
    if (m.measure == textFieldMeasure && m.face == mainGUI.textFieldFont && m.size == size && m.text == s)
      return m.width;
  Measured& m = kept[older];
  older = 1 - older;
  m = Measured{s, mainGUI.textFieldFont, size, textFieldMeasure,
               std::max(0, textFieldMeasure(s.c_str(), mainGUI.textFieldFont, size))};
  return m.width;
}

void TintSkin(ImageGL* skin, const RGBColorF* tint, float alpha) {
  for (int k = 0; k < 3; ++k) {
    // With no tint the three parts go to brightness 1; alpha is set either way.
    if (tint) {
      skin[k].red = tint->red;
      skin[k].green = tint->green;
      skin[k].blue = tint->blue;
    } else {
      skin[k].SetBright(1.0f);
    }
    skin[k].alpha = alpha;
  }
}

// The three parts scaled to the rectangle's height, as the middle image
// gives it.
void DrawScaledSkin(ImageGL* skin, const Rect& r) {
  // A middle image without height would make the scale divide by zero.
  if (skin[1].Height() <= 0) return;
  // A 30-high rectangle over a 60-high middle image gives 0.5, which halves each part's width.
  const float s = float(r.bottom - r.top) / skin[1].Height();
  DrawThreePart(skin, r, int(skin[0].Width() * s), int(skin[1].Width() * s), int(skin[2].Width() * s), false);
}

}  // namespace

void ResetTextFieldPress() {
  goodOrigin = true;
  firstControl = nullptr;
}

// Printable ASCII from space to tilde, without the angle brackets.
bool TextFieldAccepts(unsigned char c) { return c >= 32 && c <= 126 && c != '<' && c != '>'; }

TextFieldGL::TextFieldGL()
    : keySound(nullptr), deleteSound(nullptr), textRect{0, 0, 0, 0}, caret(0), blink(0), flash(0), allSelected(false) {
  type = kTextField;
  skin = mainGUI.textFieldSkin;
  secondResource = mainGUI.fieldHiliteSkin;
}

void TextFieldGL::Select() {
  selectedCONTROL = this;
  caret = SInt16(text.size());
  blink = 0;
  allSelected = false;
}

void TextFieldGL::SelectAll() {
  Select();
  // An empty text is never marked selected, so a later key acts at the caret.
  allSelected = !text.empty();
}

void TextFieldGL::Animate() {
  // blink runs 0 to 8, and the caret shows on 0 to 3.
  blink = blink > 7 ? 0 : UInt8(blink + 1);
  if (flash > 0) --flash;
}

int TextFieldGL::InsertText(const char* s) {
  // A selected text gives up its room to what replaces it.
  const size_t kept = allSelected ? 0 : text.size();
  std::string accepted;
  for (; *s && kept + accepted.size() < size_t(kMaxLength); ++s)
    if (TextFieldAccepts(UInt8(*s))) accepted += *s;
  // If nothing is accepted, the text, caret and selection stay as they were, and the 0 tells
  // HandleInput not to sound.
  if (accepted.empty()) return 0;
  if (allSelected) {
    text.clear();
    caret = 0;
    allSelected = false;
  }
  text.insert(size_t(caret), accepted);
  Render();
  caret = SInt16(caret + accepted.size());
  return int(accepted.size());
}

void TextFieldGL::Render() {
  ImageBuffer* buffer = mainGUI.imageBuff;
  if (!buffer) ErrorDialog("mainGUI.imageBuff is nil.", "TextFieldGL::Render()", 0, 1);
  const float scale = mainGUI.textScale, size = TextSize();
  // Never wider than the composition buffer.
  const int needed = std::min(int(6.0f * scale + Measure(text)), int(buffer->Width()));
  const int shown = int(scale * (textRect.right - textRect.left));
  Rect area;
  // The image is at least as wide as the box; a longer text makes it wider, and Draw clips it.
  SetRect2(&area, 0, 0, needed > shown ? needed : shown, int(scale * (textRect.bottom - textRect.top)));
  buffer->Clear();
  buffer->color = RGBAColorF();
  SetBright(&buffer->color, 1.0f);
  // The baseline is half way down plus 0.35 of the text size.
  const float baseline = float(area.top + (area.bottom - area.top) / 2) + 0.35f * size;
  DrawText(buffer, text.c_str(), mainGUI.textFieldFont, size, 4.0f, baseline, 0);
  textImage.Update(buffer, &area);
  // Drawn blended: the field's skin and a selection band show around the
  // letters.
  textImage.hasAlpha = 1;
}

Rect TextFieldGL::GetCaret() {
  const float scale = mainGUI.textScale;
  const int w = Measure(text.substr(0, size_t(caret)));
  Rect r;
  // Widths are in rendered pixels and are divided by the scale for the window. With scale 1.6, a
  // prefix 80 wide puts the caret 50 right of the 4-unit inset, and the caret is int(3.2) = 3
  // wide.
  SetRect2(&r, textRect.left + 4 + int(w / scale), textRect.top, int(2 * scale), textRect.bottom - textRect.top);
  return r;
}

SInt16 TextFieldGL::GetOffset() {
  // How far the text overruns the box, times 0.6, and never below zero.
  const int over = int(0.6 * (Measure(text) - mainGUI.textScale * (textRect.right - textRect.left)));
  return SInt16(std::max(over, 0));
}

ControlGL* TextFieldGL::HandleInput(UserInput* input, char key) {
  if (!enabled) return nullptr;
  // An empty hit rectangle falls back to the bounds.
  if (EmptyControlRect(hitRect)) hitRect = bounds;
  if (input->down == 0) {
    if (pressedCONTROL == this) {
      hilite = 0;
      pressedCONTROL = nullptr;
    }
    firstControl = nullptr;
    goodOrigin = true;
  } else if (input->down == 1) {
    // A press begun in the field, while no other control holds the press, takes it and selects the
    // field with the caret at the end.
    if (goodOrigin && InsideControlRect(hitRect, input->where)) {
      if (!pressedCONTROL || pressedCONTROL == this) {
        pressedCONTROL = this;
        Select();
      }
    } else {
      hilite = 0;
      // Only the field first to see this press clears goodOrigin, and only when no control holds
      // the press, so a press begun outside selects no field it moves onto.
      if (firstControl == this && !pressedCONTROL) goodOrigin = false;
    }
  }
  if (input->down && !firstControl) firstControl = this;

  // Taken before the edit, so the sound plays where the caret stood.
  Rect where = GetCaret();
  const UInt8 code = UInt8(key);
  if (selectedCONTROL != this || code == 0) return this;
  // Any key restarts the blink, so the caret shows at once.
  blink = 0;
  // With all the text selected, a deletion clears it and an arrow drops the selection at one end;
  // any other key goes on to the switch below.
  if (allSelected) {
    switch (code) {
      case keychar::kBackspace:
      case keychar::kForwardDelete:
        // The selection goes as one.
        text.clear();
        caret = 0;
        allSelected = false;
        Render();
        PlayControlSound(deleteSound, &where);
        return this;
      case keychar::kLeftArrow:
      case keychar::kUpArrow:
        caret = 0;
        allSelected = false;
        return this;
      case keychar::kRightArrow:
      case keychar::kDownArrow:
        caret = SInt16(text.size());
        allSelected = false;
        return this;
      default: break;  // a character replaces it in InsertText
    }
  }
  switch (code) {
    case keychar::kBackspace:
      if (caret > 0) {
        text.erase(size_t(caret - 1), 1);
        Render();
        --caret;
        PlayControlSound(deleteSound, &where);
      }
      break;
    case keychar::kForwardDelete:
      if (size_t(caret) < text.size()) {
        text.erase(size_t(caret), 1);
        Render();
        PlayControlSound(deleteSound, &where);
      }
      break;
    case keychar::kLeftArrow:
      if (caret > 0) --caret;
      break;
    case keychar::kRightArrow:
      if (size_t(caret) < text.size()) ++caret;
      break;
    case keychar::kUpArrow: caret = 0; break;
    case keychar::kDownArrow: caret = SInt16(text.size()); break;
    default:
      // These keys are left to the field's owner.
      if (Ignored(code)) break;
      // A character the field refuses, or one past the limit, only restarts
      // the blink.
      const char typed[2] = {char(code), 0};
      if (InsertText(typed)) PlayControlSound(keySound, &where);
      break;
  }
  return this;
}

void TextFieldGL::Draw() {
  // A disabled field's skin is drawn at a third of full opacity.
  TintSkin(skin, nullptr, enabled ? 1.0f : 0.33f);
  DrawScaledSkin(skin, bounds);

  ClipRectGL(&textRect);
  const float scale = mainGUI.textScale;
  Rect shownText;
  // textImage is rendered at text scale, so its shown size is its size over the scale.
  SetRect2(&shownText, textRect.left, textRect.top, int(textImage.Width() / scale), int(textImage.Height() / scale));
  if (flash) {
    textImage.red = mainGUI.flashColor.red;
    textImage.green = mainGUI.flashColor.green;
    textImage.blue = mainGUI.flashColor.blue;
  } else {
    textImage.SetBright(1.0f);
  }
  const bool selected = selectedCONTROL == this;
  Rect caretRect = GetCaret();
  // Keep the caret in view: slide the text left by what it overshoots.
  const int shift = selected && caretRect.right > textRect.right ? caretRect.right - textRect.right : 0;
  shownText = OffsetControlRect(shownText, -shift, 0);
  if (selected && allSelected) {
    // The selected text stands on a band of the selection colour.
    Rect band;
    SetRect2(&band, textRect.left + 2 - shift, textRect.top, 4 + int(Measure(text) / scale),
             textRect.bottom - textRect.top);
    // The caret's image serves as the band; its colour is set again before the caret is drawn.
    ImageGL& pixel = mainGUI.caretImage;
    pixel.red = kSelectionRed;
    pixel.green = kSelectionGreen;
    pixel.blue = kSelectionBlue;
    pixel.Draw(&band);
  }
  textImage.Draw(&shownText);
  // The clip returns to the whole window for the caret and the highlight.
  ClipRectGL(&mainRECT);

  if (!selected) return;
  if (blink < 4) {
    ImageGL& caretImage = mainGUI.caretImage;
    if (flash) {
      caretImage.red = mainGUI.flashColor.red;
      caretImage.green = mainGUI.flashColor.green;
      caretImage.blue = mainGUI.flashColor.blue;
    } else {
      caretImage.SetBright(1.0f);
    }
    Rect r = OffsetControlRect(caretRect, -shift, 0);
    caretImage.Draw(&r);
  }
  DrawHilite();
}

void TextFieldGL::DrawHilite() {
  ImageGL* hiliteSkin = static_cast<ImageGL*>(secondResource);
  // The highlight takes the flash colour while the flash runs.
  TintSkin(hiliteSkin, flash ? &mainGUI.flashColor : nullptr, 1.0f);
  DrawScaledSkin(hiliteSkin, bounds);
}

void PasteTextGL(const char* s) {
  // The text goes through InsertText, so it is filtered, capped, and replaces a full selection.
  if (selectedCONTROL && selectedCONTROL->Type() == ControlGL::kTextField)
    static_cast<TextFieldGL*>(selectedCONTROL)->InsertText(s);
}

void PasteClipboardGL() {
  if (!selectedCONTROL || selectedCONTROL->Type() != ControlGL::kTextField) return;
  std::string text;
  // If the clipboard gives no text, nothing is pasted.
  if (Clipboard().GetText(&text)) PasteTextGL(text.c_str());
}
