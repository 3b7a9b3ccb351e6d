// The two small panels over a half-darkened picture: InputScreen asks a
// player who made the high-score table for a name; ConfirmScreen asks a
// yes/no question and acts on the answer by its tag (clear the high scores,
// or quit the game in progress).
#pragma once

#include <string>
#include <vector>

#include "frontend/controls/ControlGL.h"
#include "frontend/controls/TextFieldGL.h"
#include "frontend/screens/ScreenGL.h"
#include "graphics/OpenGLFrame.h"
#include "platform/KeyCodes.h"

class InputScreen final : public ScreenGL {
 public:
  ImageGL panel;
  ImageGL prompt;
  MSButton okButton;
  TextFieldGL nameField;
  Rect promptRect;
  UInt8 player = 0;
  // The keys down as the panel knows them, by key code: the display's key
  // map as the panel opened, then the presses and releases taken since
  // (LookAtKeys).
  bool keysDown[128] = {};
  // What TypedKey decides by: the keys down as the panel opened (fire still
  // down as the game ended) or came in front (a key held through the answer
  // to the panel before, the key that answered it too). Each is held until
  // a release of it is taken after that moment, and types nothing till then.
  bool held[128] = {};
  // keyUps as the panel last looked: a count that moved since is a release
  // the event layer counted.
  UInt8 releasesCounted[128] = {};
  // Steps left of the panel's first moment.
  SInt16 settleSteps = 0;
  // The name offered as the panel opened, and whether the player has
  // changed the field since (typed, erased or moved the caret).
  std::string offered;
  bool nameTouched = false;
  // Steps since the panel opened.
  UInt32 stepsUp = 0;
  // EventsTaken() when the panel last saw the event record (as it opened,
  // and at each pass): a later count is an event it has not seen.
  UInt32 eventsSeen = 0;
  // The characters of game keys pressed onto the field as offered (the
  // waiting letters, digits too), waiting for a key to tell play from
  // typing: each press's key and character in order, the step of the last
  // press and whether it came in the first moment, and whether a capital
  // typed with Shift is among them.
  struct Run {
    struct Press {
      UInt8 code = 0;
      char letter = 0;
    };
    std::vector<Press> presses;
    UInt32 lastAt = 0;
    bool inFirstMoment = false;
    bool capital = false;
  } run;
  // The key whose press pressed OK (kNoKeyCode: none, or a click).
  UInt8 closingKey = kNoKeyCode;

  // The panel for player 0 or 1 with the name offered; player 1's stands 96
  // pixels lower while player 0's is open.
  void Open(char player, const char* name);
  void Process() override;
  void Draw() override;
  // Over the darkening: the panel's picture, prompt and button, then its
  // field (which does not overlap them).
  void DrawParts();
  void DrawField();
  const char* TraceName() const override { return player == 1 ? "name panel 2" : "name panel 1"; }
  // As the program ends: the letters still waiting go into the field where
  // they would have gone with the next key but Return (no name offered, or
  // the name touched since they were typed), so nothing typed is lost.
  void KeepWaitingLetters();
  // The key in the event record as the pass takes it at the program's end
  // (TakeTheKeysNotYetSeen), with no pointer: true for a Return that OK
  // would take, which the end answers as OK would.
  bool TakeKeyAtTheEnd();
  void RenderText(char player);
  // Player 1's panel as player 2's is answered: its name stands selected,
  // and it looks again at what is held. A key down before this moment (held
  // from play, or pressed for player 2's panel) and not let go since is
  // held; one whose press is still to come, this pass's included, is the
  // panel's.
  void ComeInFront();
  // The key events taken since the panel last looked, into keysDown and
  // held: the event record's press or release, and any release the event
  // layer counted (a key-up it never queued, lost to a dialog or a change
  // of focus). Each open panel looks at every pass, in front or not.
  void LookAtKeys();

 private:
  // The key in the event record as the pass takes it: into the field, Tab,
  // or Return's press of OK.
  void TakeKey(UserInput* input);
  // Whether this pass's key types (the rule is at its definition): puts
  // into the field the waiting letters the key shows typed, and answers the
  // key the panel and its field then take (0 for none).
  char TypedKey();
  // Every key down now is held (the rule is at its definition).
  void HoldTheKeysDown();
};

extern InputScreen enterNameSCREEN[2];

// As the program ends with its display gone: the key taken into the event
// record that the name panel in front has not yet seen, then each key event
// the event layer still holds (delivered before the end), go into the
// fields as the panels' passes would have put them, with nothing drawn on
// the display or asked of it. A Return that OK would take gives the panel's
// row the name the end saves and closes the panel; the keys after it (but
// its own repeats) go to the panel then in front.
void TakeTheKeysNotYetSeen();

enum ConfirmTag : SInt32 { kConfirmClearScores = 1, kConfirmQuit = 2 };

class ConfirmScreen final : public ScreenGL {
 public:
  enum { kConfirm = 0, kCancel = 1 };
  ImageGL panel;
  ImageGL prompt;
  MSButton buttons[2];
  Rect promptRect;
  ConfirmTag tag = kConfirmClearScores;

  void Open(const char* text, ConfirmTag tag);
  void Process() override;
  void Draw() override;
  void DrawParts();
  const char* TraceName() const override { return tag == kConfirmQuit ? "quit question" : "clear scores question"; }
  void RenderText(const char* text);
};

extern ConfirmScreen confirmSCREEN;

// For a program that ends: a game over whose results the table has not yet
// taken (the fade to the menu) is completed as the menu would, each result
// that enters placed under the name its panel would offer; each name panel
// still open gives its player's new row the name its OK would save (the
// offered name when the field holds none) and closes; then every row not
// yet written (those of a save that failed too) is saved once. A row that
// would have no name is saved under "Player 1" or "Player 2". 0 when
// nothing was pending or the save went through, else -1 (the save failed).
SInt16 SaveScoresAtTheEnd();
// The name a player's row takes when the program ends: the field's name
// without its surrounding blanks, else the offered one, else "Player N".
std::string NameAtTheEnd(int player, const std::string& field, const std::string& offered);

// The questions the callers ask.
extern const char* const kClearScoresQuestion;
extern const char* const kQuitQuestion;

// Redraws the main screen's score table after the table changed; the main
// screen installs it (null draws nothing).
extern void (*renderScoresProc)();

// The panel's place: its picture's size / 1.6, centred across the game
// rectangle, its middle at 35% of the height.
Rect PanelBounds(const ImageGL& panel);
// The character of a key-down or auto-key event not typed with the Command
// key alone held, else 0.
char PanelKey();
// Darkens the whole game picture behind a screen by `alpha` (0 to 1).
void DarkenGamePicture(float alpha);
// How much a panel darkens the picture beneath it.
constexpr float kPanelDarkening = 0.5f;

// Panels over the menu (the name panels, the questions and the About box).
// Each panel darkens the whole picture beneath it by kPanelDarkening,
// then draws its parts in a small area: those any clip holds to (DrawParts)
// and its text field if it has one (DrawField), which sets its own clip and draws its
// caret unclipped. A menu that keeps its picture from frame to frame draws
// the panels over it itself: the darkening and the parts only where it
// draws again, the fields only when their area is drawn again whole; the
// panels' own Draw then draws nothing in that frame.
//
// The panels open over `beneath`, in drawing order; none unless every screen
// open over it is a panel.
std::vector<ScreenGL*> PanelsOver(const ScreenGL* beneath);
// Whether the menu drew the panels over it in this frame: their own Draw
// then draws nothing.
bool PanelsDrawnByTheMenu();
// What the panels draw over their darkening: the state of the draws of
// their parts and of their fields (as StateOfDraws), and the port
// rectangles holding each (empty when there are none).
struct PanelParts {
  UInt64 partsState = 0, fieldsState = 0;
  Rect partsArea{0, 0, 0, 0}, fieldsArea{0, 0, 0, 0};
};
PanelParts PanelPartsOf(const std::vector<ScreenGL*>& panels);
// Each panel in turn: inside each box its darkening, and its parts inside
// those of the boxes that meet `partsReach` (the window pixels they can
// reach), then its field inside `fieldsBox` when given (which must have
// been drawn again whole). The first panel's parts are also drawn inside
// `coveredBoxes`, where nothing was drawn under them: boxes where what the
// panels draw covers every pixel, with no darkening. The scissor is left as
// the last of these set it.
void DrawPanelsInBoxes(const std::vector<ScreenGL*>& panels, const std::vector<ScissorBox>& boxes,
                       const std::vector<ScissorBox>& coveredBoxes, const ScissorBox& partsReach,
                       const ScissorBox* fieldsBox);
// The panels drawn whole, as their own Draw draws them.
void DrawPanelsWhole(const std::vector<ScreenGL*>& panels);
