// The menu between games: a dark page with the turning nebula, drifting
// rocks and the title artwork; the Play, Help, Sound, Music and Quit buttons
// (lights show whether sound and music are on), the two volume sliders, the
// clear-scores button, the high-score table, the version line and both
// players' key editors. It fades in on opening and out before a game starts
// or the program quits; each time it has faded in it asks whether a player's
// last score entered the table, and if so for the name.
//
// Engine API the game does not call, kept so that the interface stays whole:
// OpenMainScreen.
#pragma once

#include <string>
#include <vector>

#include "frontend/controls/ControlGL.h"
#include "frontend/screens/ScreenGL.h"
#include "graphics/ImageGL.h"
#include "graphics/WindowPieces.h"
#include "sound/CompressedSound.h"

class PlistTag;

class MainScreen final : public ScreenGL {
 public:
  enum { kPlay = 0, kHelp = 1, kSound = 2, kMusic = 3, kQuit = 4, kButtons = 5 };
  // What is drawn over the frame, in order: the buttons, then these. Each
  // has its entry (name, area, drawing) in MainScreen.cpp's table of layers.
  enum {
    kClearScoresLayer = kButtons,
    kSoundLight,
    kMusicLight,
    kFirstSlider,
    kKeysLayer = kFirstSlider + 2,
    kVersionLayer,
    kScoresLayer,
    kStillLayers
  };
  // Values of fadeDirection and leaveAction.
  enum : UInt8 { kFadingIn = 1, kFadingOut = 255, kStay = 255, kLeaveToGame = kPlay, kLeaveToQuit = kQuit };

  ImageGL main;
  ImageGL nebula;
  ImageGL scores;
  ImageGL version;
  Music music;
  Rect nebulaRect, scoresRect, versionRect;
  MSButton buttons[kButtons];
  MSButton clearScoresButton;
  UInt8 fadeDirection;
  UInt8 leaveAction;
  float scale;

  MainScreen();
  void Reset();
  void Open();
  void Process() override;
  void Draw() override;
  const char* TraceName() const override { return "main screen"; }
  bool TakesInput() const override;
  void RenderVersionText();
  void RenderScores();
  // The menu drawn whole: the nebula, the rocks, the frame and every layer
  // over it, in order. Every other way the menu draws itself must come to
  // this picture.
  void DrawWhole();
  // The nebula's turn as drawn: under the panels the menu draws, on a grid
  // of two animation ticks' turning (the darkened nebula drawn turned half
  // as often: each turn drawn costs most of a frame's drawing); else as it
  // is.
  float TurnDrawn() const;
  static const char* StillLayerName(int layer);
  // Lets go of the pictures and the music's data.
  void Dispose();

  // What is drawn over the moving nebula and rocks changes seldom: the
  // panel frame, the controls and the texts. The window's tiles are sorted
  // by what the frame does to them (covers them, leaves them, or lets some
  // through); where the frame covers a tile, what is drawn there does not
  // depend on the nebula, and the picture of such tiles is copied once and
  // drawn back, for as long as what lies in them is unchanged.
  struct Still {
    enum : UInt8 {
      kLeft = kPixelLeft,
      kCovered = kPixelCovered,
      kSeenThrough = kPixelSeenThrough,
      kCopied = 3,
      kOneColour = 4  // seen through, with one colour and opacity all over
    };
    bool sorted = false;
    // What the sorting was done for.
    UInt32 context = 0;  // the serial of the context sorted in
    Rect window{0, 0, 0, 0};
    ScissorBox area{0, 0, 0, 0};
    UInt32 frameTexture = 0, layout = 0;
    std::vector<ScissorBox> coveredBoxes, seenThroughBoxes, copiedBoxes;
    std::vector<ScissorBox> underBoxes;  // where the nebula can be seen
    // Where the frame blends one colour over the nebula: drawn untextured.
    std::vector<ColourBox> colourBoxes;
    std::vector<bool> live;      // by layer: drawn each frame, not copied
    std::vector<bool> outside;   // by layer: drawn outside its area, as the last frame found it
    std::vector<UInt64> copyOf;  // the layers' states when the copy was taken
    WindowCopy copy;
    UInt32 copiesTaken = 0;  // for measuring and tests
    // The tiles by kind (columns by rows of kTile pixels over the area, from
    // its bottom left): what the frame does there, and where the nebula shows.
    static constexpr int kTile = 16;
    int columns = 0, rows = 0;
    std::vector<UInt8> tileKinds, underTiles;
    std::vector<UInt32> tileColours;  // of the tiles of one colour
    // What the last frame showed, for a frame that starts from its picture:
    // the nebula's turn, the layers' states and the tiles the rocks reached.
    bool shown = false;
    float shownTurn = 0.0f;
    UInt32 shownNebula = 0;
    std::vector<UInt64> shownStates;
    std::vector<bool> shownRocks;
    // The panels over the menu the last frame showed (PanelScreens.h):
    // whether there were any, and what their parts and fields drew where.
    bool shownPanels = false;
    // The tiles the panels' parts cover whatever the menu shows there (no
    // change of the menu's is seen in them), and the panels' places they
    // were found for.
    std::vector<bool> hiddenTiles;
    std::vector<Rect> hiddenFor;
    UInt64 shownPartsState = 0, shownFieldsState = 0;
    Rect shownPartsArea{0, 0, 0, 0}, shownFieldsArea{0, 0, 0, 0};
    UInt32 framesKept = 0;  // drawn over the last picture, for measuring and tests
    UInt32 turnsKept = 0;   // of them, those where the nebula turned
    // Each frame drawn over the last picture is then drawn whole and the two
    // compared, a difference written to standard error (set on opening by
    // HALVANE_CHECK_KEPT_FRAMES=1); the frames found differing. The first
    // frame checked after each sorting says so, with the window's size, and
    // so does the first with panels over the menu. A
    // layer drawn outside its area is written there too, each frame.
    bool checkKept = false, checkSaid = false, checkSaidPanels = false;
    UInt32 keptDiffering = 0;
  } still;
  // Forgets the sorting and the copy (the next frame sorts again).
  void ForgetStill();

 private:
  void HandleButtons(UserInput* input);
  void Fade();
  Rect StillLayerArea(int layer) const;
  std::vector<UInt64> StillLayerStates();
  void DrawStillLayer(int layer);
  void SortStillTiles();
  void DrawStill(bool onLast);
  bool CopyHolds(const std::vector<UInt64>& states) const;
  void NoteShown(const std::vector<UInt64>& states, const std::vector<bool>& rocks, const struct PanelParts& parts,
                 bool panels);
  void SortHiddenTiles(const std::vector<ScreenGL*>& panels);
  void CheckKeptFrame(const std::vector<UInt8>& flashesBefore, const std::vector<ScreenGL*>& panels);
  void DrawAll();
  void DrawFrameInBoxes(const std::vector<ScissorBox>& covered, const std::vector<ScissorBox>& seenThrough,
                        const std::vector<ColourBox>& oneColour);
  // Drawing over the last picture (MainScreen.cpp says what is drawn again).
  struct ChangedTiles;
  void DrawChanges(const std::vector<bool>& rocks, bool turned, const std::vector<ScreenGL*>& panels,
                   const struct PanelParts& parts);
  ChangedTiles TilesChanged(const std::vector<bool>& rocks, bool turned, const std::vector<ScreenGL*>& panels,
                            const struct PanelParts& parts) const;
  bool AddPanelChanges(const struct PanelParts& parts, std::vector<bool>* again) const;
  void DrawUnderLayersInTiles(const ChangedTiles& changed, const std::vector<ScissorBox>& changedBoxes);
  void DrawLiveLayersInTiles(const std::vector<bool>& again, const std::vector<ScissorBox>& changedBoxes);
  std::vector<ScissorBox> TileBoxes(const std::vector<UInt8>& kinds, UInt8 kind, const std::vector<bool>& marked) const;
  std::vector<ScissorBox> TileBoxes(const std::vector<bool>& marked) const;
  struct TileSpan {
    int c0, c1, r0, r1;
  };
  TileSpan TilesReached(const Rect& area) const;
  std::vector<bool> TilesMeeting(const std::vector<Rect>& areas) const;
  UInt32 layoutsDone = 0;
};

extern MainScreen mainSCREEN;

// Play, as the Play button does it: fade out, then start the game.
void StartGame_MainScreen();
void OpenMainScreen();
// The on/off light in the gap left of a Sound or Music button, side
// scale x the light picture's width, pushed and dimmed with the button.
void DrawToggleLight(const MSButton& button, bool on, float scale);
// Moves a Sound or Music button right by the gap where its light stands;
// its hit rectangle keeps its left edge, so a click on the light counts.
void MakeRoomForLight(MSButton* button);
// The Sound and Music switches of the menu and the pause box. The click is
// played after the toggle, so it is heard only when sound was switched on.
void ToggleSoundSwitch(Rect* bounds);
void ToggleMusicSwitch(Music* music);
// Opens a name-entry panel for each player whose last score took a row of
// the table, offering the name that player last entered.
void EnterScoreName();

// One piece of text of the rendered score table.
struct ScoreText {
  std::string text;
  float x, y;  // start, end or centre (by align) and baseline, in canvas pixels
  float size;
  char align;  // 0 left, 2 right
  float red, green, blue, alpha;
};
// The texts of the table drawn into a canvas `right` pixels wide: for each
// row with a score, name, score and level; rows at highlightA or highlightB
// (-1 for none) twice, a dark shadow first.
// With `measure` (a text's width in canvas pixels at a size), a name too
// long for the room left of its score is cut and ends in "...".
std::vector<ScoreText> ScoreTableTexts(PlistTag* scoresArray, SInt16 rows, SInt16 highlightA, SInt16 highlightB,
                                       SInt16 right, int (*measure)(const char* text, float size) = nullptr);
// The longest start of `text` that, followed by "...", is at most `room`
// wide; the text itself when it fits.
std::string FitText(const std::string& text, int room, float size, int (*measure)(const char* text, float size));
// The line under the title: the version, then our credit.
std::string VersionLine(const char* version);
