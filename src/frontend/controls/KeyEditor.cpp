/*
 * Edits the players' key bindings held in playerKEY. Each player has a row of boxes, and each box
 * has a rectangle, a rendered key name and a conflict countdown. HandleInput selects the box under
 * a fresh button-down, then binds the first newly held key to it, or flags every other box already
 * bound to that key. Animate steps the blink and the countdowns, and Draw shows the names and
 * borders. Init sizes the rows and must come before the rectangles are set and RenderKey is
 * called; the press and held-key memory lives at namespace scope and is cleared by
 * ResetKeyEditorInput.
 */
#include "frontend/controls/KeyEditor.h"

#include "foundation/StringFunctions.h"
#include "frontend/KeyNames.h"
#include "frontend/Resources.h"
#include "frontend/controls/SkinDrawing.h"
#include "graphics/TextRender.h"
#include "platform/EventPlatform.h"

KeyEditor keyEDIT;

namespace {

// Between passes: whether the next button-down begins a press, and the key
// last seen down, ignored until it is released.
UInt8 firstInput = 1;
// Above every code the scan reaches, so it never equals a scanned code.
const UInt16 kNoKey = 0xFFFF;
UInt16 lastKey = kNoKey;

// The highest key code the editor takes.
const int kLastCode = 142;
// The number of Animate calls a conflict border lasts.
const UInt8 kConflictTicks = 5;

// As a game key, a pause key would pause the game each time it is used.
bool Excluded(int code) { return ReservedKey(UInt8(code)); }

// Rows of playerKEY are kPlayerKeyCount apart whatever numKeys is: player 1, key 2 is index
// kPlayerKeyCount + 2.
UInt8& KeyCode(int p, int k) { return playerKEY[p * kPlayerKeyCount + k]; }

void Play(ALSound* sound, Rect* box) {
  if (sound) PlaySound(sound, NextALSource(true), box, 1.0f, 1.0f, 0);
}

}  // namespace

void ResetKeyEditorInput() {
  firstInput = 1;
  lastKey = kNoKey;
}

KeyEditor::KeyEditor()
    : selectSound(nullptr),
      assignSound(nullptr),
      conflictSound(nullptr),
      numPlayers(0),
      numKeys(0),
      blink(0),
      conflicts(0) {
  Reset();
}

void KeyEditor::Init(char players, char keys) {
  numPlayers = players;
  numKeys = keys;
  player.ManualInit(UInt32(players));
  player.SetName((const unsigned char*)"\x06player", -1);
  for (int p = 0; p < players; ++p) {
    PlayerKey& row = player[UInt32(p)];
    row.image.ManualInit(UInt32(keys));
    row.image.SetName((const unsigned char*)"\x0fplayer[i].image", -1);
    row.rect.ManualInit(UInt32(keys));
    row.rect.SetName((const unsigned char*)"\x0eplayer[i].rect", -1);
    row.conflicted.ManualInit(UInt32(keys));
    row.conflicted.SetName((const unsigned char*)"\x14player[i].conflicted", -1);
  }
  // Clears a selection that may point past the new row sizes.
  Reset();
}

void KeyEditor::Reset() {
  Deselect();
  ClearConflicts();
}

void KeyEditor::Deselect() {
  selectedPlayer = -1;
  selectedKey = -1;
}

void KeyEditor::ClearConflicts() { conflicts = 0; }

void KeyEditor::RenderKey(char p, char key) {
  if (key < 0 || key >= numKeys || p < 0 || p >= numPlayers) return;
  PlayerKey& row = player[UInt32(p)];
  const Rect& box = row.rect[UInt32(key)];
  Rect area;
  // The name is rendered at 1.6 times the box size: a 32 by 32 box gives a 51 by 51 area.
  SetRect2(&area, 0, 0, int(1.6 * (box.right - box.left)), int(1.6 * (box.bottom - box.top)));
  imageBUFF.Clear();
  imageBUFF.color = RGBAColorF();
  SetBright(&imageBUFF.color, 1.0f);
  Str255 name;
  // A name for which GetKeyString returns 0 is uppercased and drawn large; any other is drawn
  // smaller.
  const bool plain = GetKeyString(KeyCode(p, key), name, 0) == 0;
  if (plain) UppercaseString(name);
  char text[256];
  // name is length-prefixed and at most 255 bytes, so it and its terminator fit in text.
  std::memcpy(text, name + 1, name[0]);
  text[name[0]] = 0;
  const float cx = area.right / 2.0f, cy = area.bottom / 2.0f;
  if (plain)
    DrawText(&imageBUFF, text, copperFONT, 22.4f, cx, cy + 6.4f, 1);
  else
    DrawText(&imageBUFF, text, copperFONT, 14.4f, cx, cy + 3.2f, 1);
  row.image[UInt32(key)].Update(&imageBUFF, &area);
}

void KeyEditor::HandleInput(UserInput* input) {
  // Releasing re-arms the press, so a held button selects only once.
  if (!input->down) {
    firstInput = 1;
  } else if (firstInput) {
    int foundP = -1, foundK = -1;
    for (int p = 0; p < numPlayers && foundP < 0; ++p)
      for (int k = 0; k < numKeys; ++k)
        if (InsideControlRect(player[UInt32(p)].rect[UInt32(k)], input->where)) {
          foundP = p;
          foundK = k;
          break;
        }
    if (foundP < 0) {
      Deselect();
    } else if (foundP != selectedPlayer || foundK != selectedKey) {
      Play(selectSound, &player[UInt32(foundP)].rect[UInt32(foundK)]);
      selectedPlayer = SInt8(foundP);
      selectedKey = SInt8(foundK);
      blink = 0;
      // The keys pressed so far are not meant for the new box.
      FlushEvents(keyDownMask, 0);
      FlushKeyState();
      ClearConflicts();
      FlushEvents(mDownMask | mUpMask | keyDownMask | keyUpMask | autoKeyMask, 0);
    }
    firstInput = 0;
  }

  if (selectedPlayer >= 0 && selectedKey >= 0) {
    const int sp = selectedPlayer, sk = selectedKey;
    for (int code = 0; code <= kLastCode; ++code) {
      if (!KeyState(UInt8(code))) continue;
      // A key still held from before (lastKey) and a reserved key are passed over.
      if (code != lastKey && !Excluded(code)) {
        for (int p = 0; p < numPlayers; ++p)
          for (int k = 0; k < numKeys; ++k) {
            if ((p == sp && k == sk) || KeyCode(p, k) != code) continue;
            player[UInt32(p)].conflicted[UInt32(k)] = kConflictTicks;
            Play(conflictSound, &player[UInt32(p)].rect[UInt32(k)]);
            player[UInt32(sp)].conflicted[UInt32(sk)] = kConflictTicks;
            conflicts = 1;
          }
        // conflicts stays set until Animate ends a countdown, so no key is bound while a conflict
        // shows.
        if (!conflicts) {
          KeyCode(sp, sk) = UInt8(code);
          Play(assignSound, &player[UInt32(sp)].rect[UInt32(sk)]);
          RenderKey(char(sp), char(sk));
          Deselect();
          // The bound key is remembered, so keeping it held does not count as a new press.
          lastKey = UInt16(code);
          break;
        }
      }
      // Every held code scanned becomes lastKey, so a key that just conflicted is not reported
      // again on the next pass.
      lastKey = UInt16(code);
    }
  }
  if (lastKey != kNoKey && !KeyState(UInt8(lastKey))) lastKey = kNoKey;
}

void KeyEditor::Animate() {
  // blink runs 0 to 10, and Draw shows the selection border on 0 to 4.
  blink = blink > 9 ? 0 : UInt8(blink + 1);
  for (int p = 0; p < numPlayers; ++p)
    for (int k = 0; k < numKeys; ++k) {
      UInt8& c = player[UInt32(p)].conflicted[UInt32(k)];
      if (c > 0 && --c == 0) conflicts = 0;
    }
}

void KeyEditor::Draw() {
  for (int p = 0; p < numPlayers; ++p)
    for (int k = 0; k < numKeys; ++k) {
      PlayerKey& row = player[UInt32(p)];
      Rect* box = &row.rect[UInt32(k)];
      row.image[UInt32(k)].Draw(box);
      const UInt8 count = row.conflicted[UInt32(k)];
      const bool selected = p == selectedPlayer && k == selectedKey;
      if ((selected && blink < 5) || count) DrawKeyBorder(box, count);
    }
}

void KeyEditor::DrawKeyBorder(Rect* box, unsigned char conflictedCount) {
  for (ImageGL& image : border) {
    image.SetBright(1.0f);
    // With green and blue at zero, the border is left red.
    if (conflictedCount) image.green = image.blue = 0.0f;
  }
  DrawThreePart(border, *box, border[0].Width(), border[1].Width(), border[2].Width(), true);
}
