// The menu drawn for real with the generated art: it leaves out the dark
// page under its nebula when nothing was drawn before it in the frame, and
// the picture is the very one it was with the page (read back whole from
// the window, byte for byte in colour).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/PlistTag.h"
#include "foundation/Random.h"
#include "frontend/GameDrawing.h"
#include "frontend/KeyNames.h"
#include "frontend/Resources.h"
#include "frontend/Scores.h"
#include "frontend/controls/KeyEditor.h"
#include "frontend/controls/SliderGL.h"
#include "frontend/gl/ArtWindowFixture.h"
#include "frontend/gl/PictureSizes.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/MainScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "frontend/screens/ScreenGL.h"
#include "game/Game.h"
#include "game/GameObjects.h"
#include "graphics/ImageGL.h"
#include "graphics/WindowPieces.h"
#include "graphics/gl/GLWindowFixture.h"
#include "platform/GLWindow.h"
#include "shell/ApplInfo.h"
#include "sound/AudioPrefs.h"
#include "support/GLServicesInUse.h"
#include "support/LetterKeys.h"

namespace {

// The menu's own motion, a step a frame: the rocks move every step, the
// nebula turns one step in three. At step 4 a rock goes far, as one that
// leaves by an edge comes back by the other.
void MenuStep(int step) {
  if (step % 3 == 0) {
    mainSCREEN.nebula.rotation -= 0.1f;
    AnimateMeteors();
  }
  MoveMeteors_Title();
  Meteor* far = std::find_if(std::begin(_METEOR), std::end(_METEOR), [](const Meteor& m) { return m.on; });
  if (step != 4 || far == std::end(_METEOR)) return;
  far->centerX += 150;
  far->centerY += 90;
  far->rect = Rect{SInt16(far->rect.top + 90), SInt16(far->rect.left + 150), SInt16(far->rect.bottom + 90),
                   SInt16(far->rect.right + 150)};
}

// A small picture drawn over the menu after it, where a cursor would be,
// moving from frame to frame.
void DrawPointer(int step) {
  Rect r;
  SetRect2(&r, SInt16(100 + 37 * step), SInt16(60 + 23 * step), 20, 28);
  pixelIMAGE.SetBright(1.0f);
  pixelIMAGE.alpha = 0.8f;
  pixelIMAGE.Draw(&r);
  pixelIMAGE.alpha = 1.0f;
}

// A box of one colour blended over the menu after it (not an image: drawn
// in window pixels), moving from frame to frame.
void DrawColourBoxOver(int step) {
  DrawColourBoxes({ColourBox{ScissorBox{40 + 31 * step, 30 + 17 * step, 45, 25}, PackRGBA(90, 20, 60, 160)}});
}

class MainScreenPictureGL : public ArtWindowTest, public ::testing::WithParamInterface<PictureSize> {
 protected:
  void SetUp() override {
    if (!OpenWithArt(GetParam(), [] {
          gamePLAY = 0;
          mainSCREEN.Open();
        }))
      return;
    glFADER.SetBright(255);
  }
  void TearDown() override {
    CloseThePanels();
    if (mainSCREEN.IsOpen()) mainSCREEN.Close();
    imageDrawRecorder = nullptr;
    ArtWindowTest::TearDown();
  }

  static void CloseThePanels() {
    for (ScreenGL* s :
         std::initializer_list<ScreenGL*>{&aboutSCREEN, &enterNameSCREEN[1], &enterNameSCREEN[0], &confirmSCREEN})
      if (s->IsOpen()) s->Close();
    gameFREEZE = 0;  // the About box's
  }

  // The window's colour bytes after a frame of the menu, with the dark page
  // of brightness `page` drawn first when asked.
  std::vector<UInt8> Frame(bool withPage, float page = 0.0f, const std::function<void()>& over = nullptr) {
    OpenGLBeginDraw(GamePort());
    if (withPage) {
      Rect all = mainRECT;
      pixelIMAGE.SetBright(page);
      pixelIMAGE.alpha = 1.0f;
      pixelIMAGE.Draw(&all);
      pixelIMAGE.SetBright(1.0f);
    }
    mainSCREEN.Draw();
    if (over) over();
    return FinishFrameAndReadWindow();
  }

  // The menu drawn whole, as the program draws it when it starts afresh.
  std::vector<UInt8> DrawnWhole(const std::function<void()>& over = nullptr) {
    OpenGLBeginDraw(GamePort());
    mainSCREEN.DrawWhole();
    if (over) over();
    return FinishFrameAndReadWindow();
  }

  // Of the frames of a moving menu, those drawn over the last one's picture,
  // and of them those where the nebula turned.
  struct Kept {
    int frames, turns;
  };

  // What goes with each step of the moving menu: a change before the frame,
  // what is drawn after the menu drawn whole and after the menu as it draws
  // itself, and what is made again before the second pass.
  struct Steps {
    std::function<void(int step)> change, overWhole, overKept;
    std::function<void()> again;
  };

  // Frames of the moving menu, each against the same frame drawn whole; the
  // frames drawn over the last one's picture.
  Kept MovingFramesKept(const Steps& with, const char* what = "") {
    Meteor rocks[kMeteors];
    std::copy(std::begin(_METEOR), std::end(_METEOR), rocks);
    const UInt32 seed = randomSEED;
    const float turn = mainSCREEN.nebula.rotation;
    const int steps = 10;
    std::vector<std::vector<UInt8>> whole;
    for (int step = 0; step < steps; ++step) {
      MenuStep(step);
      if (with.change) with.change(step);
      whole.push_back(DrawnWhole([&] {
        if (with.overWhole) with.overWhole(step);
      }));
    }
    std::copy(std::begin(rocks), std::end(rocks), _METEOR);
    randomSEED = seed;
    mainSCREEN.nebula.rotation = turn;
    if (with.again) with.again();
    const UInt32 kept = mainSCREEN.still.framesKept, turns = mainSCREEN.still.turnsKept;
    for (int step = 0; step < steps; ++step) {
      MenuStep(step);
      if (with.change) with.change(step);
      const std::vector<UInt8> drawn = Frame(false, 0.0f, [&] {
        if (with.overKept) with.overKept(step);
      });
      EXPECT_EQ(DifferingPixels(whole[size_t(step)], drawn), 0) << "step " << step << what;
    }
    return Kept{int(mainSCREEN.still.framesKept - kept), int(mainSCREEN.still.turnsKept - turns)};
  }

  // The same with something drawn over the menu after it at each step.
  Kept MovingFramesKept(const std::function<void(int step)>& over = nullptr, const char* what = "") {
    return MovingFramesKept(Steps{nullptr, over, over, nullptr}, what);
  }

  // Two frames of the menu as it draws itself (the second from whatever the
  // first copied), each the same as the menu drawn whole.
  void ExpectTheSamePicture(const char* what) {
    const std::vector<UInt8> whole = DrawnWhole();
    for (int frame = 0; frame < 2; ++frame)
      EXPECT_EQ(DifferingPixels(whole, Frame(false)), 0) << what << ", frame " << frame;
  }
};

std::vector<ImageDraw> recorded;
void Record(const ImageDraw& d) { recorded.push_back(d); }

TEST_P(MainScreenPictureGL, WithoutTheDarkPageThePictureIsTheSame) {
  if (!mainWIND) return;
  // As the nebula turns, from where it opens to where its corners are furthest in.
  for (float rotation : {0.0f, -12.3f, -45.0f, -90.0f, -137.1f}) {
    mainSCREEN.nebula.rotation = rotation;
    const std::vector<UInt8> before = Frame(true), after = Frame(false);
    EXPECT_EQ(DifferingPixels(before, after), 0) << "with the nebula turned " << rotation;
  }
  // The comparison sees a page wherever one could show: with no nebula over
  // it, a grey page does.
  const UInt32 nebula = mainSCREEN.nebula.texture;
  mainSCREEN.nebula.texture = 0;
  const std::vector<UInt8> grey = Frame(true, 0.3f), none = Frame(false);
  mainSCREEN.nebula.texture = nebula;
  EXPECT_GT(DifferingPixels(grey, none), int(none.size() / 4 / 10));
}

TEST_P(MainScreenPictureGL, TheFirstDrawIsTheNebulaUnlessSomethingIsBeneath) {
  if (!mainWIND) return;
  recorded.clear();
  imageDrawRecorder = Record;
  mainSCREEN.Draw();
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.front().image, &mainSCREEN.nebula);
  // Over a game the page is drawn first, as before.
  recorded.clear();
  gamePLAY = 1;
  mainSCREEN.Draw();
  gamePLAY = 0;
  imageDrawRecorder = nullptr;
  ASSERT_FALSE(recorded.empty());
  EXPECT_EQ(recorded.front().image, &pixelIMAGE);
}

TEST_P(MainScreenPictureGL, DrawnFromItsCopyThePictureIsTheSameAsDrawnWhole) {
  if (!mainWIND) return;
  Frame(false);
  const UInt32 taken = mainSCREEN.still.copiesTaken;
  // The score table stands on the opaque panel: it is copied, not drawn.
  EXPECT_FALSE(mainSCREEN.still.copiedBoxes.empty());
  EXPECT_FALSE(mainSCREEN.still.live[MainScreen::kScoresLayer]);
  // The glass of the left panels is one colour: blended untextured.
  EXPECT_FALSE(mainSCREEN.still.colourBoxes.empty());
  for (float rotation : {0.0f, -12.3f, -45.0f, -137.1f}) {
    mainSCREEN.nebula.rotation = rotation;
    ExpectTheSamePicture("with the nebula turned");
  }
  EXPECT_EQ(mainSCREEN.still.copiesTaken, taken) << "a picture that did not change was copied again";
  // The copy is what is seen there: a copy of a black picture shows black.
  const std::vector<UInt8> whole = DrawnWhole();
  OpenGLBeginDraw(GamePort());
  mainSCREEN.still.copy.Take(mainSCREEN.still.copiedBoxes);
  FinishFrameAndReadWindow();
  EXPECT_GT(DifferingPixels(whole, Frame(false)), 100 * 100);
  mainSCREEN.ForgetStill();
}

// Each change of what was copied is drawn: a hover or press of the buttons,
// the lights, a volume, a key, a new score, another size of window.
TEST_P(MainScreenPictureGL, AChangeOfWhatWasCopiedIsDrawn) {
  if (!mainWIND) return;
  MainScreen& m = mainSCREEN;
  ExpectTheSamePicture("at first");
  UInt32 taken = m.still.copiesTaken;

  m.clearScoresButton.hilite = 1;
  m.clearScoresButton.pressDepth = 4;
  ExpectTheSamePicture("with the clear-scores button pressed");
  EXPECT_GT(m.still.copiesTaken, taken);
  m.clearScoresButton.hilite = 0;
  m.clearScoresButton.pressDepth = 2;
  ExpectTheSamePicture("with the clear-scores button springing back");
  m.clearScoresButton.pressDepth = 0;
  ExpectTheSamePicture("with the clear-scores button back");

  m.buttons[MainScreen::kPlay].hilite = 1;
  m.buttons[MainScreen::kPlay].pressDepth = 4;
  ExpectTheSamePicture("with Play pressed");
  m.buttons[MainScreen::kPlay].hilite = 0;
  m.buttons[MainScreen::kPlay].pressDepth = 0;

  audioPREFS.soundOn = audioPREFS.soundOn ? 0 : 1;
  ExpectTheSamePicture("with the sound switched");
  audioPREFS.soundOn = audioPREFS.soundOn ? 0 : 1;
  const SInt16 volume = audioSLIDER[0].value;
  audioSLIDER[0].value = SInt16(volume > 2 ? 1 : 6);
  ExpectTheSamePicture("with the volume changed");
  audioSLIDER[0].value = volume;
  keyEDIT.selectedPlayer = 1;
  keyEDIT.selectedKey = 2;
  keyEDIT.blink = 0;
  ExpectTheSamePicture("with a key selected");
  keyEDIT.selectedPlayer = -1;

  // A new best score, rendered into the table.
  PlistTag* table = mainSCORES.Normalise();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->GetChild(0), nullptr);
  SInt32 best = 0;
  table->GetChild(0)->GetLong("Score", &best, 0);
  table->GetChild(0)->SetLong("Score", best + 987654);
  taken = m.still.copiesTaken;
  m.RenderScores();
  ExpectTheSamePicture("with a new score");
  EXPECT_GT(m.still.copiesTaken, taken);
  table->GetChild(0)->SetLong("Score", best);
  m.RenderScores();
  ExpectTheSamePicture("with the score back");
}

// The rocks move over the last frame's picture and the nebula turns under
// it, and a picture drawn over the menu moves too: each frame is the one
// drawn whole, and all but the first start from the last picture, those
// where the nebula turned too.
TEST_P(MainScreenPictureGL, FromTheLastPictureEachFrameIsTheSameAsDrawnWhole) {
  if (!mainWIND) return;
  ExpectTheSamePicture("at first");
  struct Over {
    const char* what;
    std::function<void(int step)> draw;
  };
  const Over overs[] = {
      {"", nullptr}, {", a pointer over it", DrawPointer}, {", a box of one colour over it", DrawColourBoxOver}};
  for (const Over& over : overs) {
    const Kept kept = MovingFramesKept(over.draw, over.what);
    EXPECT_EQ(kept.frames, 9) << over.what;
    EXPECT_EQ(kept.turns, 3) << over.what;
  }
}

int UnknownBackBuffer(WindowPtr) { return 0; }

// Where the back buffer is not known to keep the picture, every frame is
// drawn whole from black.
TEST_P(MainScreenPictureGL, WithoutAKeptBackBufferEveryFrameIsDrawnWhole) {
  if (!mainWIND) return;
  GLServices unknown = *GetGLServices();
  unknown.backBufferAge = UnknownBackBuffer;
  GLServicesInUse inUse(unknown);
  ExpectTheSamePicture("at first");
  EXPECT_EQ(MovingFramesKept(DrawPointer).frames, 0);
}

// The window as a smaller one, inside the real drawable.
void SmallerDrawable(WindowPtr, SInt32* width, SInt32* height) {
  *width = 517;
  *height = 411;
}

TEST_P(MainScreenPictureGL, AnotherWindowSizeIsSortedAgain) {
  if (!mainWIND) return;
  ExpectTheSamePicture("at first");
  const ScissorBox before = mainSCREEN.still.area;
  GLServices smaller = *GetGLServices();
  smaller.drawableSize = SmallerDrawable;
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  {
    GLServicesInUse inUse(smaller);
    glViewport(0, 0, 517, 411);
    ExpectTheSamePicture("in a smaller window");
    EXPECT_NE(mainSCREEN.still.area.width, before.width);
  }
  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  ExpectTheSamePicture("back in its own size");
}

// Each layer over the frame changed between two frames, the second drawn
// over the first one's picture: the picture is the menu drawn whole, for a
// layer the frame copies as for one drawn each frame. The cases change
// every layer there is. In every frame each layer draws inside its area.
struct LayerChange {
  const char* what;
  int layer;
  std::function<void()> change, back;
  // The state changed from, when it is not the menu's as it opens (back
  // puts that back too).
  std::function<void()> from = nullptr;
};

// Adds to the table's first score and renders the table again.
void AddToTheBestScore(SInt32 points) {
  PlistTag* best = mainSCORES.Normalise()->GetChild(0);
  SInt32 score = 0;
  best->GetLong("Score", &score, 0);
  best->SetLong("Score", score + points);
  mainSCREEN.RenderScores();
}

std::vector<LayerChange> LayerChanges() {
  MainScreen& m = mainSCREEN;
  std::vector<LayerChange> changes;
  for (int b = 0; b < MainScreen::kButtons; ++b) {
    MSButton& button = m.buttons[b];
    changes.push_back({"a button pressed", b,
                       [&button] {
                         button.hilite = 1;
                         button.pressDepth = 4;
                       },
                       [&button] {
                         button.hilite = 0;
                         button.pressDepth = 0;
                       }});
    changes.push_back({"a button disabled", b, [&button] { button.enabled = 0; }, [&button] { button.enabled = 1; }});
    // Only the rectangle of its draw changes: pushed half as far, as dim.
    changes.push_back({"a pressed button moved", b, [&button] { button.pressScale = 0.5f; },
                       [&button] {
                         button.pressScale = 1.0f;
                         button.hilite = 0;
                         button.pressDepth = 0;
                       },
                       [&button] {
                         button.hilite = 1;
                         button.pressDepth = 4;
                       }});
  }
  changes.push_back({"the clear-scores button springing back", MainScreen::kClearScoresLayer,
                     [] { mainSCREEN.clearScoresButton.pressDepth = 2; },
                     [] { mainSCREEN.clearScoresButton.pressDepth = 0; }});
  auto flip = [](UInt8* on) { *on = *on ? 0 : 1; };
  changes.push_back({"the sound switched", MainScreen::kSoundLight, [=] { flip(&audioPREFS.soundOn); },
                     [=] { flip(&audioPREFS.soundOn); }});
  changes.push_back({"the music switched", MainScreen::kMusicLight, [=] { flip(&audioPREFS.musicOn); },
                     [=] { flip(&audioPREFS.musicOn); }});
  for (int s = 0; s < 2; ++s) {
    AudioSlider& slider = audioSLIDER[s];
    const SInt16 volume = slider.value;
    changes.push_back({"a volume changed", MainScreen::kFirstSlider + s,
                       [&slider, volume] { slider.value = SInt16(volume > 2 ? 1 : 6); },
                       [&slider, volume] { slider.value = volume; }});
  }
  changes.push_back({"a key selected", MainScreen::kKeysLayer,
                     [] {
                       keyEDIT.selectedPlayer = 1;
                       keyEDIT.selectedKey = 2;
                       keyEDIT.blink = 0;
                     },
                     [] { keyEDIT.selectedPlayer = -1; }});
  changes.push_back({"a key in conflict", MainScreen::kKeysLayer, [] { keyEDIT.player[0].conflicted[3] = 5; },
                     [] { keyEDIT.player[0].conflicted[3] = 0; }});
  const UInt8 code = playerKEY[kPlayerKeyCount + 1];
  changes.push_back({"a key's name rendered again in place", MainScreen::kKeysLayer,
                     [] {
                       playerKEY[kPlayerKeyCount + 1] = keycode::kQ;
                       keyEDIT.RenderKey(1, 1);
                     },
                     [code] {
                       playerKEY[kPlayerKeyCount + 1] = code;
                       keyEDIT.RenderKey(1, 1);
                     }});
  const std::vector<UInt8> version(APPL.shortVersion, APPL.shortVersion + 256);
  changes.push_back({"the version line rendered again in place", MainScreen::kVersionLayer,
                     [] {
                       const UInt8 other[] = {5, '9', '.', '8', '.', '7'};
                       std::copy(std::begin(other), std::end(other), APPL.shortVersion);
                       mainSCREEN.RenderVersionText();
                     },
                     [version] {
                       std::copy(version.begin(), version.end(), APPL.shortVersion);
                       mainSCREEN.RenderVersionText();
                     }});
  changes.push_back({"a new best score", MainScreen::kScoresLayer, [] { AddToTheBestScore(987654); },
                     [] { AddToTheBestScore(-987654); }});
  return changes;
}

TEST_P(MainScreenPictureGL, EachLayerChangedBetweenKeptFramesIsDrawn) {
  if (!mainWIND) return;
  MainScreen& m = mainSCREEN;
  ASSERT_NE(mainSCORES.Normalise(), nullptr);
  ASSERT_NE(mainSCORES.Normalise()->GetChild(0), nullptr);
  std::vector<bool> changed(MainScreen::kStillLayers, false);
  auto eachInsideItsArea = [&](const char* frame) {
    ASSERT_EQ(m.still.outside.size(), size_t(MainScreen::kStillLayers));
    for (int layer = 0; layer < MainScreen::kStillLayers; ++layer)
      EXPECT_FALSE(m.still.outside[size_t(layer)])
          << "the " << MainScreen::StillLayerName(layer) << " drawn outside its area, " << frame;
  };
  for (const LayerChange& c : LayerChanges()) {
    SCOPED_TRACE(std::string(c.what) + ", layer " + MainScreen::StillLayerName(c.layer));
    changed[size_t(c.layer)] = true;
    if (c.from) c.from();
    const std::vector<UInt8> before = DrawnWhole();
    Frame(false);
    const UInt32 kept = m.still.framesKept;
    Frame(false);
    ASSERT_EQ(m.still.framesKept, kept + 1) << "the second frame was not drawn over the first one's picture";
    eachInsideItsArea("before the change");
    c.change();
    const std::vector<UInt8> drawn = Frame(false);
    eachInsideItsArea("after the change");
    const std::vector<UInt8> whole = DrawnWhole();
    EXPECT_GT(DifferingPixels(before, whole), 0) << "the change shows nothing";
    EXPECT_EQ(DifferingPixels(whole, drawn), 0);
    c.back();
  }
  for (int layer = 0; layer < MainScreen::kStillLayers; ++layer)
    EXPECT_TRUE(changed[size_t(layer)]) << "no case changes the " << MainScreen::StillLayerName(layer);
}

// With the check on, a frame drawn over the last picture that differs from
// the menu drawn whole is reported, with the layer where it differs; one
// that does not, is not. Here the fault is a drawing over the menu that
// noted nowhere where it drew (a clear of a box, straight to OpenGL).
TEST_P(MainScreenPictureGL, TheCheckReportsAKeptFrameThatDiffers) {
  if (!mainWIND) return;
  MainScreen& m = mainSCREEN;
  m.still.checkKept = true;
  const UInt32 before = m.still.keptDiffering;
  testing::internal::CaptureStderr();
  Frame(false);
  MovingFramesKept(DrawPointer);
  const UInt32 differing = m.still.keptDiffering;
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(differing, before) << said;
  EXPECT_EQ(said.find("kept frame differs"), std::string::npos) << said;
  EXPECT_EQ(said.find("outside its area"), std::string::npos) << said;

  // A box cleared to red where the Quit button is, unnoted; no rock is
  // there to have its tiles drawn again.
  for (Meteor& rock : _METEOR) rock.on = 0;
  const ScissorBox quit = ReachOf(m.buttons[MainScreen::kQuit].bounds);
  testing::internal::CaptureStderr();
  Frame(false, 0.0f, [&] {
    glScissor(quit.x + 4, quit.y + 4, 10, 6);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
    glScissor(m.still.area.x, m.still.area.y, m.still.area.width, m.still.area.height);
  });
  const UInt32 kept = m.still.framesKept;
  Frame(false);
  said = testing::internal::GetCapturedStderr();
  ASSERT_EQ(m.still.framesKept, kept + 1);
  EXPECT_EQ(m.still.keptDiffering, differing + 1);
  EXPECT_NE(said.find("kept frame differs: 60 pixels (main screen, Quit button)"), std::string::npos) << said;
  // The check left the picture drawn whole.
  EXPECT_EQ(DifferingPixels(DrawnWhole(), Frame(false)), 0);
  m.still.checkKept = false;
}

// With the check on, a layer whose draws leave its area is named on
// standard error in each frame it does, and no other. Here the Play button
// is pushed further than its area's room for a press.
TEST_P(MainScreenPictureGL, TheCheckNamesALayerDrawnOutsideItsArea) {
  if (!mainWIND) return;
  MainScreen& m = mainSCREEN;
  m.still.checkKept = true;
  MSButton& play = m.buttons[MainScreen::kPlay];
  testing::internal::CaptureStderr();
  Frame(false);
  play.hilite = 1;
  play.pressDepth = 20;
  Frame(false);
  play.hilite = 0;
  play.pressDepth = 0;
  Frame(false);
  const std::string said = testing::internal::GetCapturedStderr();
  m.still.checkKept = false;
  const std::string outside = "layer drawn outside its area (main screen, Play button)";
  const size_t at = said.find(outside);
  EXPECT_NE(at, std::string::npos) << said;
  EXPECT_EQ(said.find("outside its area", at + outside.size()), std::string::npos) << "said more than once:\n" << said;
  EXPECT_FALSE(m.still.outside[MainScreen::kPlay]);
}

// A name panel (or two, the clear-scores question or the About box) over the
// moving menu:
// the menu keeps its picture and draws the panels over what it draws again.
// Each frame, with the panel changing as a player makes it (the caret
// blinking, a name typed, OK pressed, a pointer over the panel), is the one
// drawn whole: the menu, then each panel's darkening and parts. The panels'
// own Draw draws nothing in a frame the menu drew them in.
struct PanelCase {
  const char* what;
  std::function<void()> open;
  std::function<void(int step)> change;  // before each frame
  bool pointer;                          // a pointer drawn over the panel after the menu
  bool rocks = false;                    // rocks go on moving, under the panels too
};

std::vector<PanelCase> PanelCases() {
  auto namePanel = [] { enterNameSCREEN[0].Open(0, "Pilot One"); };
  return {
      // First, while the menu's rocks are there.
      {"rocks moving under the name panel", namePanel, nullptr, false, true},
      {"the name panel left alone", namePanel, nullptr, false},
      {"the caret blinking", namePanel, [](int step) { enterNameSCREEN[0].nameField.blink = UInt8(step % 2 ? 0 : 5); },
       false},
      {"a name typed", namePanel, [](int step) { enterNameSCREEN[0].nameField.InsertText(step % 2 ? "x" : "Z"); },
       false},
      {"OK pressed and let go", namePanel,
       [](int step) {
         MSButton& ok = enterNameSCREEN[0].okButton;
         ok.hilite = UInt8(step % 4 == 1);
         ok.pressDepth = UInt8(step % 4 == 1 ? 4 : step % 4 == 2 ? 2 : 0);
       },
       false},
      {"a pointer moving over the panel", namePanel, nullptr, true},
      {"two name panels, the second one typed in",
       [namePanel] {
         namePanel();
         enterNameSCREEN[1].Open(1, "Pilot Two");
       },
       [](int step) { enterNameSCREEN[1].nameField.InsertText(step % 3 ? "y" : "Q"); }, false},
      {"two name panels left alone, rocks moving under them",
       [namePanel] {
         namePanel();
         enterNameSCREEN[1].Open(1, "Pilot Two");
       },
       nullptr, false, true},
      {"the clear-scores question, Cancel pressed",
       [] { confirmSCREEN.Open(kClearScoresQuestion, kConfirmClearScores); },
       [](int step) { confirmSCREEN.buttons[ConfirmScreen::kCancel].pressDepth = UInt8(step % 3 == 1 ? 4 : 0); },
       false},
      {"rocks moving under the About box", [] { aboutSCREEN.Open(); }, nullptr, false, true},
      {"the About box left alone", [] { aboutSCREEN.Open(); }, nullptr, false},
      {"a pointer moving over the About box", [] { aboutSCREEN.Open(); }, nullptr, true},
      {"the About box over the name panel, its caret blinking",
       [namePanel] {
         namePanel();
         aboutSCREEN.Open();
       },
       [](int step) { enterNameSCREEN[0].nameField.blink = UInt8(step % 2 ? 0 : 5); }, false, true},
  };
}

// A pointer crossing the panel, drawn after the menu as the program's is.
// Under the panels the menu draws, the nebula is drawn turned every second
// animation tick, twice as far, never more than a tick and a half's turn
// from its own;
// alone, at its own turn every tick. Drawing leaves its own turn as it was.
TEST_P(MainScreenPictureGL, UnderItsPanelsTheNebulaIsDrawnTurnedEverySecondTick) {
  if (!mainWIND) return;
  auto drawnTurn = [] {
    recorded.clear();
    imageDrawRecorder = Record;
    mainSCREEN.Draw();
    imageDrawRecorder = nullptr;
    for (const ImageDraw& d : recorded)
      if (d.image == &mainSCREEN.nebula) return d.rotation;
    ADD_FAILURE() << "no nebula drawn";
    return 0.0f;
  };
  struct Case {
    const char* what;
    float start;
    bool panel;
  };
  const Case cases[] = {{"alone", 0.0f, false},
                        {"under the name panel", 0.0f, true},
                        {"under the name panel, turned from elsewhere", 3.05f, true},
                        {"under the name panel, turned far", -1234.56f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.panel) enterNameSCREEN[0].Open(0, "Pilot One");
    mainSCREEN.nebula.rotation = c.start;
    float last = drawnTurn();
    int changes = 0;
    for (int tick = 1; tick <= 12; ++tick) {
      mainSCREEN.nebula.rotation -= 0.1f;
      const float own = mainSCREEN.nebula.rotation;
      const float drawn = drawnTurn();
      EXPECT_EQ(mainSCREEN.nebula.rotation, own) << "tick " << tick;
      EXPECT_LE(std::fabs(drawn - own), 0.1501f) << "tick " << tick;
      if (!c.panel) {
        EXPECT_EQ(drawn, own) << "tick " << tick;
      } else if (drawn != last) {
        ++changes;
        EXPECT_NEAR(last - drawn, 0.2f, 1e-3f) << "tick " << tick;
      }
      last = drawn;
    }
    if (c.panel) {
      EXPECT_EQ(changes, 6);
    }
    if (enterNameSCREEN[0].IsOpen()) enterNameSCREEN[0].Close();
  }
}

void DrawPointerOverPanel(int step) {
  Rect r;
  SetRect2(&r, SInt16(150 + 41 * step), SInt16(120 + 7 * step), 20, 28);
  pixelIMAGE.SetBright(1.0f);
  pixelIMAGE.alpha = 0.8f;
  pixelIMAGE.Draw(&r);
  pixelIMAGE.alpha = 1.0f;
}

TEST_P(MainScreenPictureGL, WithPanelsOverItEachKeptFrameIsTheSameAsDrawnWhole) {
  if (!mainWIND) return;
  for (const PanelCase& c : PanelCases()) {
    SCOPED_TRACE(c.what);
    c.open();
    const std::vector<ScreenGL*> panels = PanelsOver(&mainSCREEN);
    ASSERT_FALSE(panels.empty());
    // But where asked, no rock passes under the panels: between the nebula's
    // turns, what changes under them is theirs alone.
    if (!c.rocks)
      for (Meteor& rock : _METEOR) rock.on = 0;
    // Each step's picture drawn whole, then the same steps as the menu
    // draws them; the panels' state is made again by each step's change.
    auto nameFieldsAgain = [&panels] {
      for (ScreenGL* s : panels) {
        if (s != &enterNameSCREEN[0] && s != &enterNameSCREEN[1]) continue;
        InputScreen* p = static_cast<InputScreen*>(s);
        p->nameField.text = p == &enterNameSCREEN[0] ? "Pilot One" : "Pilot Two";
        p->nameField.caret = SInt16(p->nameField.text.size());
        p->nameField.Render();
        p->nameField.SelectAll();
      }
    };
    const Kept kept = MovingFramesKept(Steps{c.change,
                                             [&](int step) {
                                               DrawPanelsWhole(panels);
                                               if (c.pointer) DrawPointerOverPanel(step);
                                             },
                                             [&](int step) {
                                               // As DrawScreens goes on after the menu: the panels draw nothing.
                                               for (ScreenGL* s : panels) s->Draw();
                                               if (c.pointer) DrawPointerOverPanel(step);
                                             },
                                             nameFieldsAgain});
    EXPECT_EQ(kept.frames, 9) << "frames not drawn over the last picture";
    CloseThePanels();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, MainScreenPictureGL, ::testing::Values(PictureSize{640, 480}, PictureSize{1000, 700}),
                         SizeName);

}  // namespace
