#include "frontend/screens/MainScreen.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "foundation/PlistTag.h"
#include "frontend/GameDrawing.h"
#include "frontend/KeyNames.h"
#include "frontend/MainLoop.h"
#include "frontend/PictureState.h"
#include "frontend/Preferences.h"
#include "frontend/Resources.h"
#include "frontend/Scores.h"
#include "frontend/controls/KeyEditor.h"
#include "frontend/controls/SliderGL.h"
#include "frontend/screens/HelpScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "game/GameServices.h"
#include "graphics/GameWindow.h"
#include "graphics/ImageBuffer.h"
#include "graphics/OpenGLContext.h"
#include "graphics/OpenGLFrame.h"
#include "graphics/TextRender.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "sound/AudioPrefs.h"

MainScreen mainSCREEN;

namespace {

const char* const kButtonPictures[MainScreen::kButtons] = {"Interface/Buttons/Play", "Interface/Buttons/Help",
                                                           "Interface/Buttons/Sound", "Interface/Buttons/Music",
                                                           "Interface/Buttons/Quit"};
const UInt8 kFadeStep = 10;
const int kTitleMeteors = 8;
// Text is rendered 1.6 times larger than it is shown, for smooth edges.
const float kTextScale = 1.6f;
const float kRowPitch = 34.08f, kRowTextSize = 28.0f;
// The light of the Sound and Music buttons sits in this gap on their left.
const SInt16 kLightGap = 32;

struct KeyBox {
  SInt16 x, y, width, height;  // centre and size
};
// Left, right, up, down and fire of player 0; player 1's stand 176 right.
const KeyBox kKeyBoxes[kPlayerKeyCount] = {
    {64, 372, 32, 32}, {128, 372, 32, 32}, {96, 340, 32, 32}, {96, 372, 32, 32}, {48, 444, 40, 32}};
const SInt16 kPlayerKeysApart = 176;

void SetTextColour(float r, float g, float b, float a) {
  imageBUFF.color.red = r;
  imageBUFF.color.green = g;
  imageBUFF.color.blue = b;
  imageBUFF.color.alpha = a;
}

void RenderScoresHook() { mainSCREEN.RenderScores(); }

std::string VersionString() {
  return std::string(reinterpret_cast<const char*>(APPL.shortVersion + 1), APPL.shortVersion[0]);
}

}  // namespace

void MakeRoomForLight(MSButton* button) {
  button->bounds.left = SInt16(button->bounds.left + kLightGap);
  button->bounds.right = SInt16(button->bounds.right + kLightGap);
  button->hitRect.right = button->bounds.right;
}

void ToggleSoundSwitch(Rect* bounds) {
  audioPREFS.soundOn = audioPREFS.soundOn ? 0 : 1;
  PlaySound_Game(&mainGUI.buttonSound, NextChan_Game(), bounds, 1.0f, 1.0f, 0);
}

void ToggleMusicSwitch(Music* music) {
  audioPREFS.musicOn = audioPREFS.musicOn ? 0 : 1;
  if (audioPREFS.musicOn)
    PlayMusic(music, 1);
  else
    StopMusic(music);
}

void DrawToggleLight(const MSButton& button, bool on, float scale) {
  SInt8 side = SInt8(scale * radioButtonIMAGE[0].Width());
  Rect r;
  SInt16 centre = SInt16(button.bounds.top + (button.bounds.bottom - button.bounds.top) / 2);
  SetRect2(&r, button.hitRect.left, SInt16(centre - side / 2 - 1), side, side);
  ImageGL& light = radioButtonIMAGE[on ? 1 : 0];
  UInt8 d = button.pressDepth;
  if (button.hilite || d > 0) {
    r.left = SInt16(r.left + d);
    r.right = SInt16(r.right + d);
    r.top = SInt16(r.top + d);
    r.bottom = SInt16(r.bottom + d);
    light.SetBright(1.0f - d / 6.0f);
  } else {
    light.SetBright(1.0f);
  }
  light.Draw(&r);
  light.SetBright(1.0f);
}

// ------------------------------------------------------------- the texts

std::string VersionLine(const char* version) { return std::string(version ? version : "") + "  (c) 2026 Halvane"; }

std::string FitText(const std::string& text, int room, float size, int (*measure)(const char* text, float size)) {
  if (measure(text.c_str(), size) <= room) return text;
  std::string cut = text;
  while (!cut.empty()) {
    cut.pop_back();
    while (!cut.empty() && cut.back() == ' ') cut.pop_back();
    if (measure((cut + "...").c_str(), size) <= room) break;
  }
  return cut + "...";
}

std::vector<ScoreText> ScoreTableTexts(PlistTag* scoresArray, SInt16 rows, SInt16 highlightA, SInt16 highlightB,
                                       SInt16 right, int (*measure)(const char* text, float size)) {
  std::vector<ScoreText> texts;
  if (!scoresArray) return texts;
  for (SInt16 i = 0; i < rows; ++i) {
    PlistTag* row = scoresArray->GetChild(UInt16(i));
    if (!row) continue;  // a short table shows its rows and no more
    std::string name;
    SInt32 score = 0;
    char level = 0;
    row->GetString("Name", &name, 0);
    row->GetLong("Score", &score, 0);
    row->GetChar("Level", &level, 0);
    if (score == 0) continue;
    char scoreText[16], levelText[8];
    snprintf(scoreText, sizeof scoreText, "%d", int(score));
    snprintf(levelText, sizeof levelText, "%d", int(level));
    // The name keeps clear of its score, a gap between them.
    const int kNameLeft = 8, kGap = 16;
    if (measure) {
      const int scoreLeft = right - 32 - measure(scoreText, kRowTextSize);
      name = FitText(name, scoreLeft - kGap - kNameLeft, kRowTextSize, measure);
    }
    const bool highlighted = i == highlightA || i == highlightB;
    struct Pass {
      float offset, r, g, b, a;
    };
    const Pass plain[] = {{0, 0.0f, 1.0f, 0.75f, 0.7f}};
    const Pass bright[] = {{1, 0.5f, 0.25f, 0.0f, 0.65f}, {0, 1.0f, 0.9f, 0.0f, 1.0f}};
    const Pass* passes = highlighted ? &bright[0] : &plain[0];
    const int count = highlighted ? 2 : 1;
    for (int p = 0; p < count; ++p) {
      const Pass& s = passes[p];
      const float o = s.offset, baseline = 24 + i * kRowPitch + o;
      texts.push_back({name, kNameLeft + o, baseline, kRowTextSize, 0, s.r, s.g, s.b, s.a});
      texts.push_back({scoreText, right - 32 + o, baseline, kRowTextSize, 2, s.r, s.g, s.b, s.a});
      texts.push_back({levelText, right - 4 + o, baseline - 1, 0.65f * kRowTextSize, 2, s.r, s.g, s.b, s.a});
    }
  }
  return texts;
}

// ------------------------------------------------------------- the screen

MainScreen::MainScreen() : scale(1.0f) {
  nebulaRect = scoresRect = versionRect = Rect{0, 0, 0, 0};
  Reset();
}

void MainScreen::Reset() {
  leaveAction = kStay;
  fadeDirection = kFadingIn;
}

void MainScreen::Open() {
  ++layoutsDone;
  scale = 0.75f;
  bounds = mainRECT;
  nebulaRect = bounds;
  viewRECT = bounds;
  SetRect2(&scoresRect, 379, 142, 241, 318);
  renderScoresProc = RenderScoresHook;
  const char* check = std::getenv("HALVANE_CHECK_KEPT_FRAMES");
  still.checkKept = check && std::strcmp(check, "1") == 0;

  MinBright_GL();
  LoadImage(&nebula, "Main/Nebula", 0);
  LoadImage(&main, "Main/Main", 1);
  LoadMusic(&music, "Music/Main");

  LoadImage_3Part(keyEDIT.border, "ZadOR/Key Border", 1);
  keyEDIT.selectSound = &blipSND;
  keyEDIT.assignSound = &dinkSND;
  keyEDIT.conflictSound = &metalSND[0];

  const SInt16 nw = nebula.Width(), nh = nebula.Height();
  SetRect2(&nebulaRect, SInt16(bounds.left + (bounds.right - bounds.left) / 2 - nw / 2),
           SInt16(bounds.top + (bounds.bottom - bounds.top) / 2 - nh / 2), nw, nh);

  RenderVersionText();
  RenderScores();

  for (int i = 0; i < kButtons; ++i) {
    MSButton& b = buttons[i];
    LoadGameImage(&b.titleImage, kButtonPictures[i], 1);
    SetRect2(&b.bounds, 52, SInt16(110 + 32 * i), SInt16(0.75 * b.titleImage.Width()),
             SInt16(0.75 * b.titleImage.Height()));
    b.hitRect = b.bounds;
    if (i == kSound || i == kMusic) MakeRoomForLight(&b);
  }
  // The screen sounds the Sound button's click itself, after the toggle.
  buttons[kSound].secondResource = nullptr;

  LoadImage(&clearScoresButton.titleImage, "ZadOR/HighScores", 1);
  {
    const SInt16 w = SInt16(0.75 * clearScoresButton.titleImage.Width());
    const SInt16 h = SInt16(0.75 * clearScoresButton.titleImage.Height());
    SetRect2(&clearScoresButton.bounds, SInt16(bounds.right - w / 2 - 140), SInt16(bounds.top - h / 2 + 122), w, h);
    clearScoresButton.hitRect = clearScoresButton.bounds;
  }

  SetupAudioSliders(&buttons[kSound], &buttons[kMusic], scale);

  keyEDIT.Init(2, kPlayerKeyCount);
  for (int p = 0; p < 2; ++p)
    for (int k = 0; k < kPlayerKeyCount; ++k) {
      const KeyBox& box = kKeyBoxes[k];
      Rect& r = keyEDIT.player[UInt32(p)].rect[UInt32(k)];
      SetRect2(&r, SInt16(box.x + kPlayerKeysApart * p - box.width / 2), SInt16(box.y - box.height / 2), box.width,
               box.height);
      keyEDIT.RenderKey(char(p), char(k));
    }

  for (int i = 0; i < kTitleMeteors; ++i) NewMeteor_Title(1);

  Reset();
  // The menu's music goes round until the menu is left.
  SetMusicLoop(&music, 1);
  SetMusicVolume(&music, 255);
  PlayMusic(&music, 1);
  EnableAllEvents();
  ShowCursorGL();
  ResetSpeedManager();
  ScreenGL::Open(1);
}

void MainScreen::Process() {
  if (animateDELAY == 0.0f) {
    nebula.rotation -= 0.1f;
    AnimateMeteors();
    for (MSButton& b : buttons) b.Animate();
    clearScoresButton.Animate();
    keyEDIT.Animate();
  }
  MoveMeteors_Title();

  // A panel in front of the menu (help, a question, name entry) takes the
  // input; the menu then neither fades nor leaves.
  if (!IsFront() || IsSuspended()) return;

  if (Brightness_GL() == 255) {
    UserInput input{};
    GetUserInput(&input);
    HandleButtons(&input);
  }

  if (leaveAction != kStay && Brightness_GL() == 0) {
    if (leaveAction == kLeaveToGame) {
      StopMusic(&music);
      Dispose();
      ScreenGL::Close();
      StartGame();
      ResetSpeedManager();
      return;
    }
    if (leaveAction == kLeaveToQuit) applQUIT = 1;
  }
  Fade();
}

// The buttons answer at full brightness only, and not once the menu is
// leaving for a game or the end.
bool MainScreen::TakesInput() const { return !IsSuspended() && leaveAction == kStay && Brightness_GL() == 255; }

void MainScreen::HandleButtons(UserInput* input) {
  for (int i = 0; i < kButtons; ++i) {
    MSButton& b = buttons[i];
    if (!b.HandleInput(input, 4, 0)) continue;
    switch (i) {
      case kPlay:
        HideCursorGL();
        StartGame_MainScreen();
        break;
      case kHelp: helpSCREEN.Open(); break;
      case kSound: ToggleSoundSwitch(&b.bounds); break;
      case kMusic: ToggleMusicSwitch(&music); break;
      case kQuit:
        leaveAction = kLeaveToQuit;
        fadeDirection = kFadingOut;
        break;
    }
  }
  if (clearScoresButton.ControlGL::HandleInput(input, 4, 0))
    confirmSCREEN.Open(kClearScoresQuestion, kConfirmClearScores);
  HandleAudioSliders(input);
  keyEDIT.HandleInput(input);
}

void MainScreen::Fade() {
  if (fadeDirection != kFadingIn) {
    Darker_GL(kFadeStep);
    SetMusicVolume(&music, glFADER.Bright());
    return;
  }
  if (Brightness_GL() >= 255) return;
  Brighter_GL(kFadeStep);
  if (Brightness_GL() != 255) return;
  // Fully bright: did the game just ended put a player in the table?
  if (mainSCORES.Check("Score")) {
    Rect centre = mainRECT;
    PlaySound_Game(&powerSND, NextChan_Game(), &centre, 1.0f, 1.0f, 0);
    EnterScoreName();
  }
  RenderScores();
}

// ------------------------------------------------- what lies over the nebula

namespace {

Rect Grown(Rect r, SInt16 right, SInt16 down) {
  r.right = SInt16(r.right + right);
  r.bottom = SInt16(r.bottom + down);
  return r;
}
Rect Union(const Rect& a, const Rect& b) {
  return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
              std::max(a.right, b.right)};
}
// A button's picture moves down and right by its press, four at most.
SInt16 PressRoom(const MSButton& b) { return SInt16(b.pressScale * 6 + 2); }
Rect PressedArea(const Rect& r, const MSButton& b) { return Grown(r, PressRoom(b), PressRoom(b)); }

Rect LightArea(const MSButton& b) {
  const SInt8 side = SInt8(0.75f * radioButtonIMAGE[0].Width());
  const SInt16 centre = SInt16(b.bounds.top + (b.bounds.bottom - b.bounds.top) / 2);
  Rect r;
  SetRect2(&r, b.hitRect.left, SInt16(centre - side / 2 - 1), side, side);
  return PressedArea(r, b);
}

Rect KeysArea() {
  Rect all = keyEDIT.player[0].rect[0];
  for (int p = 0; p < keyEDIT.numPlayers; ++p)
    for (int k = 0; k < keyEDIT.numKeys; ++k) all = Union(all, keyEDIT.player[UInt32(p)].rect[UInt32(k)]);
  return all;
}

// What is drawn over the frame, in the order of MainScreen's layers: the
// port rectangle a layer can paint in any of its states, and its drawing.
// A layer's state is what its draws were (StateOfDraws), so a new layer
// brings its state with it.
struct StillLayer {
  int layer;  // its value in MainScreen's enum, which is its row
  const char* name;
  Rect (*area)(const MainScreen& m);
  void (*draw)(MainScreen& m);
};

template <int B>
Rect ButtonArea(const MainScreen& m) {
  return PressedArea(m.buttons[B].bounds, m.buttons[B]);
}
template <int B>
void DrawButton(MainScreen& m) {
  m.buttons[B].Draw();
}
template <int B>
Rect ButtonLightArea(const MainScreen& m) {
  return LightArea(m.buttons[B]);
}
template <int S>
Rect SliderArea(const MainScreen&) {
  return audioSLIDER[S].bounds;
}
template <int S>
void DrawSlider(MainScreen& m) {
  audioSLIDER[S].Draw(m.scale);
}

constexpr StillLayer kStillLayerTable[] = {
    {MainScreen::kPlay, "Play button", ButtonArea<MainScreen::kPlay>, DrawButton<MainScreen::kPlay>},
    {MainScreen::kHelp, "Help button", ButtonArea<MainScreen::kHelp>, DrawButton<MainScreen::kHelp>},
    {MainScreen::kSound, "Sound button", ButtonArea<MainScreen::kSound>, DrawButton<MainScreen::kSound>},
    {MainScreen::kMusic, "Music button", ButtonArea<MainScreen::kMusic>, DrawButton<MainScreen::kMusic>},
    {MainScreen::kQuit, "Quit button", ButtonArea<MainScreen::kQuit>, DrawButton<MainScreen::kQuit>},
    {MainScreen::kClearScoresLayer, "clear-scores button",
     [](const MainScreen& m) { return PressedArea(m.clearScoresButton.bounds, m.clearScoresButton); },
     [](MainScreen& m) { m.clearScoresButton.Draw(); }},
    {MainScreen::kSoundLight, "sound light", ButtonLightArea<MainScreen::kSound>,
     [](MainScreen& m) { DrawToggleLight(m.buttons[MainScreen::kSound], audioPREFS.soundOn != 0, 0.75f); }},
    {MainScreen::kMusicLight, "music light", ButtonLightArea<MainScreen::kMusic>,
     [](MainScreen& m) { DrawToggleLight(m.buttons[MainScreen::kMusic], audioPREFS.musicOn != 0, 0.75f); }},
    {int(MainScreen::kFirstSlider) + kEffectsSlider, "sound volume", SliderArea<kEffectsSlider>,
     DrawSlider<kEffectsSlider>},
    {int(MainScreen::kFirstSlider) + kMusicSlider, "music volume", SliderArea<kMusicSlider>, DrawSlider<kMusicSlider>},
    {MainScreen::kKeysLayer, "key boxes", [](const MainScreen&) { return KeysArea(); },
     [](MainScreen&) { keyEDIT.Draw(); }},
    {MainScreen::kVersionLayer, "version line", [](const MainScreen& m) { return Grown(m.versionRect, 2, 2); },
     [](MainScreen& m) { DrawWithShadow(&m.version, &m.versionRect, 2, 2, 1); }},
    {MainScreen::kScoresLayer, "score table", [](const MainScreen& m) { return Grown(m.scoresRect, 2, 2); },
     [](MainScreen& m) { DrawWithShadow(&m.scores, &m.scoresRect, 2, 2, 1); }},
};
// The rows are indexed by the layers' values: each row stands at its own,
// and each layer has one.
constexpr bool EachLayerAtItsRow() {
  for (size_t i = 0; i < std::size(kStillLayerTable); ++i)
    if (kStillLayerTable[i].layer != int(i)) return false;
  return std::size(kStillLayerTable) == MainScreen::kStillLayers;
}
static_assert(EachLayerAtItsRow(), "the table of layers has a row for each layer of MainScreen, in the enum's order");

// Whether each quad of the draws lies inside the port rectangle.
bool DrawnInside(const std::vector<ImageDraw>& draws, const Rect& area) {
  return std::all_of(draws.begin(), draws.end(), [&area](const ImageDraw& d) {
    const Rect r = DrawnArea(d.rect, d.rotation);
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
  });
}

std::vector<UInt8> RockFlashes() {
  std::vector<UInt8> flashes;
  for (const Meteor& m : _METEOR) flashes.push_back(m.flashOn);
  return flashes;
}
void SetRockFlashes(const std::vector<UInt8>& flashes) {
  for (size_t i = 0; i < flashes.size(); ++i) _METEOR[i].flashOn = flashes[i];
}

// The port rectangles the rocks paint, as DrawMeteors would draw them now.
std::vector<Rect> RockAreas() {
  // Drawing a flashing rock ends its flash: recording it must not.
  const std::vector<UInt8> flashes = RockFlashes();
  const std::vector<ImageDraw> draws = DrawsOf(DrawMeteors);
  SetRockFlashes(flashes);
  std::vector<Rect> areas;
  for (const ImageDraw& d : draws) areas.push_back(DrawnArea(d.rect, d.rotation));
  return areas;
}

bool Inside(int x, int y, const ScissorBox& b) {
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

// The tiles of `kinds` of the kind given, where `marked` is set; the others
// left.
std::vector<UInt8> OfKindWhereMarked(const std::vector<UInt8>& kinds, UInt8 kind, const std::vector<bool>& marked) {
  std::vector<UInt8> out(kinds.size(), kPixelLeft);
  for (size_t t = 0; t < kinds.size(); ++t)
    if (marked[t] && kinds[t] == kind) out[t] = kind;
  return out;
}

// The pixels of the frame over the sorted area, as PixelKinds sorted them.
struct FramePixels {
  ScissorBox area;
  std::vector<UInt8> kind;
  std::vector<UInt32> colour;
  size_t At(int x, int y) const { return size_t(y) * size_t(area.width) + size_t(x); }
  // Every pixel of the window box is inside the area and covered.
  bool AllCovered(const ScissorBox& r) const {
    if (r.x < area.x || r.y < area.y || r.x + r.width > area.x + area.width || r.y + r.height > area.y + area.height)
      return false;
    for (int y = r.y - area.y; y < r.y - area.y + r.height; ++y)
      for (int x = r.x - area.x; x < r.x - area.x + r.width; ++x)
        if (kind[At(x, y)] != MainScreen::Still::kCovered) return false;
    return true;
  }
};

// A layer is copied when all it can reach is covered and no layer drawn
// each frame reaches into it; the others are drawn each frame, and so is
// the key editor, whose names are rendered again in place.
std::vector<bool> LiveLayers(const FramePixels& frame, const std::vector<ScissorBox>& reach) {
  std::vector<bool> live(reach.size(), false);
  live[MainScreen::kKeysLayer] = true;
  for (size_t i = 0; i < reach.size(); ++i)
    if (!frame.AllCovered(reach[i])) live[i] = true;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 0; i < reach.size(); ++i) {
      if (live[i]) continue;
      for (size_t j = 0; j < reach.size() && !live[i]; ++j)
        if (live[j] && Meet(reach[i], reach[j])) live[i] = changed = true;
    }
  }
  return live;
}

// The pixels in cells of 4 whose pixels are all covered and that no live
// layer reaches: those are copied.
std::vector<bool> PixelsInCopiedCells(const FramePixels& frame, const std::vector<ScissorBox>& reach,
                                      const std::vector<bool>& live) {
  const ScissorBox& area = frame.area;
  const int cell = 4;
  std::vector<bool> copied(frame.kind.size(), false);
  for (int y0 = 0; y0 < area.height; y0 += cell)
    for (int x0 = 0; x0 < area.width; x0 += cell) {
      const ScissorBox c{area.x + x0, area.y + y0, std::min(cell, area.width - x0), std::min(cell, area.height - y0)};
      bool isCopied = frame.AllCovered(c);
      for (size_t i = 0; i < reach.size() && isCopied; ++i)
        if (live[i] && Meet(c, reach[i])) isCopied = false;
      if (!isCopied) continue;
      for (int y = y0; y < y0 + c.height; ++y)
        for (int x = x0; x < x0 + c.width; ++x) copied[frame.At(x, y)] = true;
    }
  return copied;
}

// What is copied: the pixels of the copied cells and all each copied layer
// reaches, pixel by pixel so that no pixel is copied twice.
std::vector<bool> CopiedPixels(const FramePixels& frame, const std::vector<ScissorBox>& reach,
                               const std::vector<bool>& live, const std::vector<bool>& inCopiedCells) {
  std::vector<bool> copied = inCopiedCells;
  const ScissorBox& area = frame.area;
  for (size_t i = 0; i < reach.size(); ++i) {
    if (live[i]) continue;
    const ScissorBox& r = reach[i];
    for (int y = r.y - area.y; y < r.y - area.y + r.height; ++y)
      for (int x = r.x - area.x; x < r.x - area.x + r.width; ++x) copied[frame.At(x, y)] = true;
  }
  return copied;
}

std::vector<UInt8> KindsOfMarks(const std::vector<bool>& marks, UInt8 kind) {
  std::vector<UInt8> kinds(marks.size(), kPixelLeft);
  for (size_t p = 0; p < marks.size(); ++p)
    if (marks[p]) kinds[p] = kind;
  return kinds;
}

// The tiles where the nebula is needed (seen through): where the frame is
// not drawn unblended and not all is copied.
std::vector<UInt8> NebulaTiles(const std::vector<UInt8>& frameTiles, const std::vector<bool>& inCopiedCells,
                               const ScissorBox& area) {
  const std::vector<UInt8> allCopied =
      TileKinds(KindsOfMarks(inCopiedCells, kPixelCovered), area, MainScreen::Still::kTile);
  std::vector<UInt8> under(frameTiles.size(), MainScreen::Still::kLeft);
  for (size_t t = 0; t < frameTiles.size(); ++t)
    if (frameTiles[t] != MainScreen::Still::kCovered && allCopied[t] != kPixelCovered)
      under[t] = MainScreen::Still::kSeenThrough;
  return under;
}

// Seen-through tiles where the frame has one colour and opacity all over
// (and nothing is copied) are blended untextured: they become kOneColour,
// and their colours are given.
std::vector<UInt32> OneColourTiles(const FramePixels& frame, const std::vector<bool>& copiedPixels, int columns,
                                   std::vector<UInt8>* kinds) {
  const ScissorBox& area = frame.area;
  const int tile = MainScreen::Still::kTile;
  std::vector<UInt32> colours(kinds->size(), 0);
  for (size_t t = 0; t < kinds->size(); ++t) {
    if ((*kinds)[t] != MainScreen::Still::kSeenThrough) continue;
    const int c = int(t % size_t(columns)), row = int(t / size_t(columns));
    colours[t] = frame.colour[frame.At(c * tile, row * tile)];
    bool one = colours[t] != 0;
    for (int y = row * tile; one && y < std::min((row + 1) * tile, area.height); ++y)
      for (int x = c * tile; one && x < std::min((c + 1) * tile, area.width); ++x) {
        const size_t p = frame.At(x, y);
        one = frame.kind[p] == MainScreen::Still::kSeenThrough && frame.colour[p] == colours[t] && !copiedPixels[p];
      }
    if (one) (*kinds)[t] = MainScreen::Still::kOneColour;
  }
  return colours;
}

}  // namespace

const char* MainScreen::StillLayerName(int layer) { return kStillLayerTable[layer].name; }

Rect MainScreen::StillLayerArea(int layer) const { return kStillLayerTable[layer].area(*this); }

void MainScreen::DrawStillLayer(int layer) { kStillLayerTable[layer].draw(*this); }

// Each layer's state as it would draw now (a copied layer whose state
// differs from the copy's makes a new copy), and the layers whose draws
// leave their areas noted; with the check on, said on standard error.
std::vector<UInt64> MainScreen::StillLayerStates() {
  std::vector<UInt64> states(static_cast<size_t>(kStillLayers));
  still.outside.assign(static_cast<size_t>(kStillLayers), false);
  for (int i = 0; i < kStillLayers; ++i) {
    const std::vector<ImageDraw> draws = DrawsOf([this, i] { DrawStillLayer(i); });
    states[size_t(i)] = StateOfDraws(draws);
    if (DrawnInside(draws, StillLayerArea(i))) continue;
    still.outside[size_t(i)] = true;
    if (still.checkKept)
      std::fprintf(stderr, "layer drawn outside its area (%s, %s)\n", TraceName(), StillLayerName(i));
  }
  return states;
}

namespace {

// While it stands, the nebula is at its turn as drawn; then at its own.
class TurnedAsDrawn {
 public:
  explicit TurnedAsDrawn(MainScreen* menu) : nebula_(menu->nebula), own_(menu->nebula.rotation) {
    nebula_.rotation = menu->TurnDrawn();
  }
  ~TurnedAsDrawn() { nebula_.rotation = own_; }
  TurnedAsDrawn(const TurnedAsDrawn&) = delete;
  TurnedAsDrawn& operator=(const TurnedAsDrawn&) = delete;

 private:
  ImageGL& nebula_;
  const float own_;
};

}  // namespace

float MainScreen::TurnDrawn() const {
  if (PanelsOver(this).empty()) return nebula.rotation;
  const float grid = 0.2f;
  return grid * std::floor(nebula.rotation / grid + 0.25f);
}

void MainScreen::DrawWhole() {
  const TurnedAsDrawn turned(this);
  nebula.Draw(&nebulaRect);
  DrawMeteors();
  main.Draw(&bounds);
  for (int i = 0; i < kStillLayers; ++i) DrawStillLayer(i);
}

void MainScreen::ForgetStill() {
  still.copy.Forget();
  still.sorted = false;
}

// On the black the frame was cleared to: sorts the window's pixels by what
// the panel frame does to them. The picture is black again afterwards.
void MainScreen::SortStillTiles() {
  still.copy.Forget(still.context == CurrentContextSerial());
  still.shown = false;
  still.checkSaid = still.checkSaidPanels = false;
  still.hiddenFor.clear();
  GLint scissor[4];
  glGetIntegerv(GL_SCISSOR_BOX, scissor);
  FramePixels frame;
  frame.area = ScissorBox{scissor[0], scissor[1], scissor[2], scissor[3]};
  frame.kind = PixelKinds(
      frame.area, [this] { main.Draw(&bounds); }, &frame.colour);
  const ScissorBox& area = frame.area;

  std::vector<ScissorBox> reach;
  for (int i = 0; i < kStillLayers; ++i) reach.push_back(ReachOf(StillLayerArea(i)));
  still.live = LiveLayers(frame, reach);

  const std::vector<bool> inCopiedCells = PixelsInCopiedCells(frame, reach, still.live);
  const std::vector<bool> copiedPixels = CopiedPixels(frame, reach, still.live, inCopiedCells);
  still.copiedBoxes =
      BoxesOfKind(KindsOfMarks(copiedPixels, Still::kCopied), area.width, area.height, 1, area, Still::kCopied);

  // The frame is drawn in larger tiles: unblended where all it shows is
  // covered, blended where it lets something through, not at all where it
  // leaves all as it was or all is copied over it. A few tiles between
  // blended ones are drawn blended too (over pixels it leaves, that changes
  // nothing) for fewer draws.
  const int tile = Still::kTile;
  const int columns = (area.width + tile - 1) / tile, rows = (area.height + tile - 1) / tile;
  std::vector<UInt8> kinds = TileKinds(frame.kind, area, tile, &inCopiedCells);
  std::vector<UInt8> under = NebulaTiles(kinds, inCopiedCells, area);
  const std::vector<UInt32> tileColours = OneColourTiles(frame, copiedPixels, columns, &kinds);
  JoinSeenThroughGaps(&kinds, columns, rows, 2);
  JoinSeenThroughGaps(&under, columns, rows, 2);

  still.underBoxes = BoxesOfKind(under, columns, rows, tile, area, Still::kSeenThrough);
  still.coveredBoxes = BoxesOfKind(kinds, columns, rows, tile, area, Still::kCovered);
  still.seenThroughBoxes = BoxesOfKind(kinds, columns, rows, tile, area, Still::kSeenThrough);
  still.colourBoxes = ColourBoxesOfKind(kinds, tileColours, columns, rows, tile, area, Still::kOneColour);
  still.columns = columns;
  still.rows = rows;
  still.tileKinds = kinds;
  still.underTiles = under;
  still.tileColours = tileColours;
  still.area = area;
  still.context = CurrentContextSerial();
  still.window = glDrawVars.windRect;
  still.frameTexture = main.texture;
  still.layout = layoutsDone;
  still.sorted = true;
}

void MainScreen::Draw() {
  // The menu's draws are textured but for the blended boxes of one colour,
  // which turn texturing off themselves.
  KeepTexturing keep;
  const TurnedAsDrawn turned(this);
  // Over a game or a screen beneath, everything is drawn whole, the dark
  // page first; and so it is while the draws are being recorded.
  const bool first = FirstInTheFrame(this);
  if (imageDrawRecorder || !first) {
    ForgetStill();
    // The dark page: over the black a frame starts with, it would change no
    // pixel.
    if (!first) {
      Rect page = bounds;
      pixelIMAGE.SetBright(0.0f);
      pixelIMAGE.alpha = 1.0f;
      pixelIMAGE.Draw(&page);
      pixelIMAGE.SetBright(1.0f);
    }
    DrawWhole();
    return;
  }
  // Sorting needs the area black: the frame was cleared to it, or starts
  // from the last picture and is cleared here.
  const bool onLast = TakeLastPicture();
  if (!still.sorted || still.context != CurrentContextSerial() || !EqualRect(&still.window, &glDrawVars.windRect) ||
      still.frameTexture != main.texture || still.layout != layoutsDone) {
    if (onLast) glClear(GL_COLOR_BUFFER_BIT);
    SortStillTiles();
  }
  DrawStill(onLast);
}

void MainScreen::DrawStill(bool onLast) {
  // Panels over the menu are drawn by it, over what it draws.
  const std::vector<ScreenGL*> panels = PanelsOver(this);
  const PanelParts parts = panels.empty() ? PanelParts{} : PanelPartsOf(panels);
  const std::vector<UInt64> states = StillLayerStates();
  const bool copyGood = CopyHolds(states);
  const std::vector<bool> rocks = TilesMeeting(RockAreas());
  const bool changesOnly = onLast && copyGood && still.shown && still.shownNebula == nebula.texture &&
                           still.shownStates == states && still.shownPanels == !panels.empty();
  // Not drawn over the last picture: that is cleared first.
  if (onLast && !changesOnly) glClear(GL_COLOR_BUFFER_BIT);
  if (!changesOnly && !panels.empty()) SortHiddenTiles(panels);
  if (!copyGood) {
    // Drawn whole once, and the copied tiles taken from it.
    DrawWhole();
    still.copy.Take(still.copiedBoxes);
    still.copyOf = states;
    ++still.copiesTaken;
    if (!panels.empty()) DrawPanelsWhole(panels);
  } else if (changesOnly) {
    const std::vector<UInt8> flashes = RockFlashes();
    DrawChanges(rocks, still.shownTurn != nebula.rotation, panels, parts);
    if (still.checkKept) CheckKeptFrame(flashes, panels);
  } else {
    DrawAll();
    if (!panels.empty()) DrawPanelsWhole(panels);
  }
  NoteShown(states, rocks, parts, !panels.empty());
  // With nothing in front of it but the panels it draws, the next frame can
  // start from this picture.
  if ((IsFront() || !panels.empty()) && !IsSuspended()) KeepPictureForNextFrame();
}

// Whether the copied tiles hold what the copied layers draw, in their
// states now.
bool MainScreen::CopyHolds(const std::vector<UInt64>& states) const {
  if (!still.copy.Held() && !still.copiedBoxes.empty()) return false;
  for (int i = 0; i < kStillLayers; ++i)
    if (!still.live[size_t(i)] &&
        (still.copyOf.size() != states.size() || still.copyOf[size_t(i)] != states[size_t(i)]))
      return false;
  return true;
}

// What the frame shows, for the next one drawn over its picture.
void MainScreen::NoteShown(const std::vector<UInt64>& states, const std::vector<bool>& rocks, const PanelParts& parts,
                           bool panels) {
  still.shown = true;
  still.shownTurn = nebula.rotation;
  still.shownNebula = nebula.texture;
  still.shownStates = states;
  still.shownRocks = rocks;
  still.shownPanels = panels;
  still.shownPartsState = parts.partsState;
  still.shownFieldsState = parts.fieldsState;
  still.shownPartsArea = parts.partsArea;
  still.shownFieldsArea = parts.fieldsArea;
}

// On the black the frame was cleared to, for panels at places not sorted
// yet: the tiles where what the panels draw covers every pixel (PixelKinds).
void MainScreen::SortHiddenTiles(const std::vector<ScreenGL*>& panels) {
  std::vector<Rect> places;
  for (const ScreenGL* s : panels) places.push_back(s->bounds);
  if (places.size() == still.hiddenFor.size() &&
      std::equal(places.begin(), places.end(), still.hiddenFor.begin(),
                 [](const Rect& a, const Rect& b) { return EqualRect(&a, &b); }))
    return;
  const std::vector<UInt8> tiles =
      TileKinds(PixelKinds(still.area, [&panels] { DrawPanelsWhole(panels); }), still.area, Still::kTile);
  still.hiddenTiles.assign(tiles.size(), false);
  for (size_t t = 0; t < tiles.size(); ++t) still.hiddenTiles[t] = tiles[t] == kPixelCovered;
  still.hiddenFor = places;
}

// The frame just drawn over the last picture against the menu drawn whole
// (which it leaves in the frame): the differing pixels are reported with
// the layer most of them lie in.
void MainScreen::CheckKeptFrame(const std::vector<UInt8>& flashesBefore, const std::vector<ScreenGL*>& panels) {
  const ScissorBox& area = still.area;
  const int ww = glDrawVars.windRect.right - glDrawVars.windRect.left;
  const int wh = glDrawVars.windRect.bottom - glDrawVars.windRect.top;
  if (!still.checkSaid) std::fprintf(stderr, "kept frames checked (%s, %d x %d)\n", TraceName(), ww, wh);
  still.checkSaid = true;
  if (!panels.empty() && !still.checkSaidPanels)
    std::fprintf(stderr, "kept frames checked under the panels (%s, %d x %d)\n", TraceName(), ww, wh);
  still.checkSaidPanels = still.checkSaidPanels || !panels.empty();
  const std::vector<UInt8> kept = ReadWindowPixels(ww, wh);
  const std::vector<UInt8> flashesAfter = RockFlashes();
  SetRockFlashes(flashesBefore);
  glScissor(area.x, area.y, area.width, area.height);
  glClear(GL_COLOR_BUFFER_BIT);
  DrawWhole();
  if (!panels.empty()) DrawPanelsWhole(panels);
  SetRockFlashes(flashesAfter);
  const std::vector<UInt8> whole = ReadWindowPixels(ww, wh);
  std::vector<int> byLayer(kStillLayers + 1, 0);  // the last: under the layers
  std::vector<ScissorBox> reach;
  for (int i = 0; i < kStillLayers; ++i) reach.push_back(ReachOf(StillLayerArea(i)));
  int differing = 0;
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, wh); ++y)
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, ww); ++x) {
      const size_t p = (size_t(y) * size_t(ww) + size_t(x)) * 4;
      if (std::memcmp(&kept[p], &whole[p], 3) == 0) continue;
      ++differing;
      int layer = kStillLayers;
      for (int i = kStillLayers - 1; i >= 0 && layer == kStillLayers; --i)
        if (Inside(x, y, reach[size_t(i)])) layer = i;
      ++byLayer[size_t(layer)];
    }
  if (differing == 0) return;
  ++still.keptDiffering;
  const int worst = int(std::max_element(byLayer.begin(), byLayer.end()) - byLayer.begin());
  std::fprintf(stderr, "kept frame differs: %d pixels (%s, %s%s)\n", differing, TraceName(),
               worst < kStillLayers ? StillLayerName(worst) : "nebula, rocks and frame",
               panels.empty() ? "" : ", under the panels");
}

void MainScreen::DrawAll() {
  // The nebula only where something lets it be seen; the rocks are small,
  // and what covers them is drawn over them.
  DrawImageInBoxes(&nebula, &nebulaRect, still.underBoxes);
  DrawMeteors();
  DrawFrameInBoxes(still.coveredBoxes, still.seenThroughBoxes, still.colourBoxes);
  still.copy.Draw();
  for (int i = 0; i < kStillLayers; ++i)
    if (still.live[size_t(i)]) DrawStillLayer(i);
}

// The frame where it covers, unblended; where it lets the nebula through,
// blended, untextured where it is one colour; nowhere else.
void MainScreen::DrawFrameInBoxes(const std::vector<ScissorBox>& covered, const std::vector<ScissorBox>& seenThrough,
                                  const std::vector<ColourBox>& oneColour) {
  {
    const DrawnUnblended unblended(&main);
    DrawImageInBoxes(&main, &bounds, covered);
  }
  DrawImageInBoxes(&main, &bounds, seenThrough);
  DrawColourBoxes(oneColour);
}

// The tiles a port rectangle can reach: columns [c0, c1) of rows [r0, r1).
MainScreen::TileSpan MainScreen::TilesReached(const Rect& a) const {
  const int tile = Still::kTile;
  // The tile, counted from the area's start, that a window pixel lies in.
  auto of = [](int from) { return from >= 0 ? from / tile : -((tile - 1 - from) / tile); };
  const ScissorBox r = ReachOf(a);
  if (r.width <= 0 || r.height <= 0) return TileSpan{0, 0, 0, 0};
  return TileSpan{std::max(of(r.x - still.area.x), 0),
                  std::min(of(r.x + r.width - 1 - still.area.x) + 1, still.columns),
                  std::max(of(r.y - still.area.y), 0), std::min(of(r.y + r.height - 1 - still.area.y) + 1, still.rows)};
}

// The tiles that any of the port rectangles can reach.
std::vector<bool> MainScreen::TilesMeeting(const std::vector<Rect>& areas) const {
  std::vector<bool> met(still.tileKinds.size(), false);
  for (const Rect& a : areas) {
    const TileSpan s = TilesReached(a);
    for (int row = s.r0; row < s.r1; ++row)
      for (int c = s.c0; c < s.c1; ++c) met[size_t(row) * size_t(still.columns) + size_t(c)] = true;
  }
  return met;
}

// The boxes over the marked tiles that are of `kind` by `kinds`.
std::vector<ScissorBox> MainScreen::TileBoxes(const std::vector<UInt8>& kinds, UInt8 kind,
                                              const std::vector<bool>& marked) const {
  return BoxesOfKind(OfKindWhereMarked(kinds, kind, marked), still.columns, still.rows, Still::kTile, still.area, kind);
}

// The boxes over the marked tiles, whatever their kind.
std::vector<ScissorBox> MainScreen::TileBoxes(const std::vector<bool>& marked) const {
  return TileBoxes(std::vector<UInt8>(marked.size(), Still::kCovered), Still::kCovered, marked);
}

// What a frame drawn over the last picture draws again.
struct MainScreen::ChangedTiles {
  std::vector<bool> again;    // by tile: all the menu has there
  std::vector<bool> covered;  // by tile: only the panel's parts (it covers every pixel there)
  bool hiding = false;        // the tiles the panels cover are known for their places
  bool fieldsAgain = false;   // the panels' fields, their area whole
};

// The tiles where the rocks are or were, those drawn over after the menu,
// and, when the nebula turned, those where it can be seen; with panels
// over the menu, also what their changes reach.
MainScreen::ChangedTiles MainScreen::TilesChanged(const std::vector<bool>& rocks, bool turned,
                                                  const std::vector<ScreenGL*>& panels, const PanelParts& parts) const {
  ChangedTiles t;
  t.again = TilesMeeting(DrawnOverLastPicture());
  // Where the panels cover every pixel, nothing beneath them shows: neither
  // the nebula's turn nor the rocks change those tiles.
  t.hiding = !panels.empty() && still.hiddenTiles.size() == t.again.size();
  for (size_t i = 0; i < t.again.size(); ++i)
    t.again[i] = t.again[i] || ((rocks[i] || still.shownRocks[i] || (turned && still.underTiles[i] != Still::kLeft)) &&
                                !(t.hiding && still.hiddenTiles[i]));
  if (!panels.empty()) t.fieldsAgain = AddPanelChanges(parts, &t.again);
  // Under one panel, where what it draws covers every pixel nothing beneath
  // shows: there only its parts are drawn again.
  t.covered.assign(t.again.size(), false);
  if (t.hiding && panels.size() == 1)
    for (size_t i = 0; i < t.again.size(); ++i) {
      t.covered[i] = t.again[i] && still.hiddenTiles[i];
      t.again[i] = t.again[i] && !still.hiddenTiles[i];
    }
  return t;
}

// What the panels' parts and fields covered and cover is drawn again when
// they changed; the fields' whole area also when anything under it did.
// Whether the fields are drawn again.
bool MainScreen::AddPanelChanges(const PanelParts& parts, std::vector<bool>* again) const {
  const std::vector<bool> partsTiles = TilesMeeting({parts.partsArea, still.shownPartsArea});
  const std::vector<bool> fieldsTiles = TilesMeeting({parts.fieldsArea, still.shownFieldsArea});
  const bool partsChanged = parts.partsState != still.shownPartsState;
  bool fieldsAgain = parts.fieldsState != still.shownFieldsState;
  std::vector<bool>& a = *again;
  for (size_t t = 0; t < a.size(); ++t) {
    a[t] = a[t] || (partsChanged && partsTiles[t]);
    fieldsAgain = fieldsAgain || (a[t] && fieldsTiles[t]);
  }
  if (fieldsAgain)
    for (size_t t = 0; t < a.size(); ++t) a[t] = a[t] || fieldsTiles[t];
  return fieldsAgain;
}

// Over the last frame's picture, with every layer as it was: only the
// changed tiles are drawn again, each as DrawAll draws it; where the frame
// covers the nebula nothing changed.
void MainScreen::DrawChanges(const std::vector<bool>& rocks, bool turned, const std::vector<ScreenGL*>& panels,
                             const PanelParts& parts) {
  // What is drawn in boxes below leaves the scissor on a box; the frame's
  // comes back at the end.
  const ScissorKept scissor;
  const ChangedTiles changed = TilesChanged(rocks, turned, panels, parts);
  ++still.framesKept;
  if (turned) ++still.turnsKept;
  const std::vector<ScissorBox> changedBoxes = TileBoxes(changed.again);
  if (!changedBoxes.empty()) {
    DrawUnderLayersInTiles(changed, changedBoxes);
    DrawLiveLayersInTiles(changed.again, changedBoxes);
  }
  // The panels are the menu's to draw, over what changed and where only
  // their parts are drawn again.
  if (panels.empty()) return;
  const ScissorBox fieldsBox = ReachOf(parts.fieldsArea);
  DrawPanelsInBoxes(panels, changedBoxes, TileBoxes(changed.covered), ReachOf(parts.partsArea),
                    changed.fieldsAgain ? &fieldsBox : nullptr);
}

// In the changed tiles, the nebula, the rocks, the frame and the copy, as
// DrawAll draws them. The rocks reach changed tiles only, and are drawn
// once, whole; under panels, inside the changed tiles only.
void MainScreen::DrawUnderLayersInTiles(const ChangedTiles& changed, const std::vector<ScissorBox>& changedBoxes) {
  DrawImageInBoxes(&nebula, &nebulaRect, TileBoxes(still.underTiles, Still::kSeenThrough, changed.again));
  if (changed.hiding) {
    const DrawnInBoxes inBoxes(changedBoxes);
    DrawMeteors();
  } else {
    DrawMeteors();
  }
  DrawFrameInBoxes(
      TileBoxes(still.tileKinds, Still::kCovered, changed.again),
      TileBoxes(still.tileKinds, Still::kSeenThrough, changed.again),
      ColourBoxesOfKind(OfKindWhereMarked(still.tileKinds, Still::kOneColour, changed.again), still.tileColours,
                        still.columns, still.rows, Still::kTile, still.area, Still::kOneColour));
  still.copy.DrawWithin(changedBoxes);
}

// The layers drawn each frame that reach a changed tile: whole where all
// the tiles they reach changed, else inside the changed boxes they reach.
void MainScreen::DrawLiveLayersInTiles(const std::vector<bool>& again, const std::vector<ScissorBox>& changedBoxes) {
  for (int i = 0; i < kStillLayers; ++i) {
    if (!still.live[size_t(i)]) continue;
    const TileSpan s = TilesReached(StillLayerArea(i));
    bool meets = false, all = true;
    for (int row = s.r0; row < s.r1; ++row)
      for (int c = s.c0; c < s.c1; ++c) {
        const bool t = again[size_t(row) * size_t(still.columns) + size_t(c)];
        meets = meets || t;
        all = all && t;
      }
    if (!meets) continue;
    if (all) {
      DrawStillLayer(i);
      continue;
    }
    const ScissorBox reach = ReachOf(StillLayerArea(i));
    std::vector<ScissorBox> meeting;
    std::copy_if(changedBoxes.begin(), changedBoxes.end(), std::back_inserter(meeting),
                 [&reach](const ScissorBox& b) { return Meet(b, reach); });
    const DrawnInBoxes inBoxes(meeting);
    DrawStillLayer(i);
  }
}

void MainScreen::RenderVersionText() {
  const std::string text = VersionLine(VersionString().c_str());
  imageBUFF.Clear();
  SetTextColour(0.75f, 0.6f, 1.0f, 1.0f);
  Rect region{0, 0, 32, 400};
  DrawText(&imageBUFF, text.c_str(), vagRoundFONT, 24, 394, 24, 2);
  version.Update(&imageBUFF, &region);
  version.hasAlpha = 1;
  SetRect2(&versionRect, SInt16(bounds.right - 270), 76, SInt16(version.Width() / kTextScale),
           SInt16(version.Height() / kTextScale));
}

void MainScreen::RenderScores() {
  Rect region{0, 0, SInt16(kTextScale * (scoresRect.bottom - scoresRect.top)),
              SInt16(kTextScale * (scoresRect.right - scoresRect.left))};
  imageBUFF.Clear();
  PlistTag* table = mainSCORES.document.FindArray("Scores", 0);
  if (!table) return;  // the old picture stays
  SInt16 highlight[2] = {-1, -1};
  for (UInt32 p = 0; p < 2 && p < mainSCORES.checkEntry.Size(); ++p) highlight[p] = mainSCORES.checkEntry[p].position;
  auto measure = [](const char* text, float size) { return DrawTextWidth(text, vagRoundFONT, size); };
  for (const ScoreText& t :
       ScoreTableTexts(table, mainSCORES.NumScores(), highlight[0], highlight[1], region.right, measure)) {
    SetTextColour(t.red, t.green, t.blue, t.alpha);
    DrawText(&imageBUFF, t.text.c_str(), vagRoundFONT, t.size, t.x, t.y, t.align);
  }
  scores.Update(&imageBUFF, &region);
  scores.hasAlpha = 1;
}

void MainScreen::Dispose() {
  ForgetStill();
  main.Dispose();
  nebula.Dispose();
  DisposeMusic(&music);
}

void StartGame_MainScreen() {
  mainSCREEN.leaveAction = MainScreen::kLeaveToGame;
  mainSCREEN.fadeDirection = MainScreen::kFadingOut;
}

void OpenMainScreen() { mainSCREEN.Open(); }

void EnterScoreName() {
  for (UInt32 p = 0; p < 2 && p < mainSCORES.checkEntry.Size(); ++p) {
    if (mainSCORES.checkEntry[p].position == -1) continue;
    enterNameSCREEN[p].Open(char(p), PREFS.lastPlayer[p].c_str());
  }
}
