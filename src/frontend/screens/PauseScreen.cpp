#include "frontend/screens/PauseScreen.h"

#include "frontend/ApplicationHooks.h"
#include "frontend/GameDrawing.h"
#include "frontend/MainLoop.h"
#include "frontend/PictureState.h"
#include "frontend/Resources.h"
#include "frontend/controls/SliderGL.h"
#include "frontend/screens/AboutScreen.h"
#include "frontend/screens/MainScreen.h"
#include "frontend/screens/PanelScreens.h"
#include "game/GameObjects.h"
#include "game/GameServices.h"
#include "graphics/GameWindow.h"
#include "graphics/OpenGLContext.h"
#include "graphics/OpenGLFrame.h"
#include "platform/GLWindow.h"
#include "platform/KeyCodes.h"
#include "shell/AllEvents.h"
#include "shell/ApplInfo.h"
#include "shell/Events.h"
#include "shell/Startup.h"
#include "sound/AudioPrefs.h"
#include "sound/CompressedSound.h"

PauseScreen pauseSCREEN;

namespace {

const char* const kButtonPictures[PauseScreen::kButtons] = {"Pause/Resume", "Graphics/Interface/Buttons/Sound",
                                                            "Graphics/Interface/Buttons/Music", "Pause/Abort"};

// Leaving the pause forgets the Escape or Return the keyboard saw, so that
// the loop's pause trigger does not take it for a new pause request.
void LeavePause() {
  pauseSCREEN.Close();
  gamePAUSE = 0;
  mainCURS.Hide();
  mainINPUT[kInputEscape] = 0;
  mainINPUT[kInputReturn] = 0;
}

// The picture last drawn over a paused game, and what it was drawn for.
struct ShownPicture {
  UInt32 framesDrawn = 0;  // since the game was last seen paused
  bool held = false;
  UInt64 draws = 0;
  UInt32 frame = 0;  // FramesShown() once it was shown
  UInt32 context = 0;
  SInt32 width = 0, height = 0;
};
ShownPicture shownPicture;

// Nothing but the pause box, its question and the About box stands over the
// paused game.
bool OnlyThePauseOpen() {
  if (!pauseSCREEN.IsOpen() || !screenList) return false;
  for (auto* link = screenList->First(); link; link = screenList->Next(link))
    if (link->item->open && link->item != &pauseSCREEN && link->item != &confirmSCREEN && link->item != &aboutSCREEN)
      return false;
  return true;
}

}  // namespace

bool PausedPictureShown() {
  ShownPicture& s = shownPicture;
  float scale[3], offset[3];
  const bool still = gamePLAY && gamePAUSE && OnlyThePauseOpen() && Brightness_GL() == 255 &&
                     !PictureGamma(scale, offset) && !(IsMenuBarVisible() && AllEventsEnabled());
  if (!still) {
    s = ShownPicture{};
    return false;
  }
  // Drawing ends the one-frame flashes of the game's sprites, and so would
  // recording the draws: the first frame of a pause is drawn unrecorded,
  // and after it the stopped game has none left.
  if (s.framesDrawn++ == 0) return false;
  SInt32 width = 0, height = 0;
  GetWindowContentSize(mainWIND, &width, &height);
  const UInt64 draws = StateOfDraws(DrawsOf(DrawPicture));
  if (s.held && s.draws == draws && s.frame == FramesShown() && s.context == CurrentContextSerial() &&
      s.width == width && s.height == height)
    return true;
  s.held = true;
  s.draws = draws;
  s.frame = FramesShown() + 1;
  s.context = CurrentContextSerial();
  s.width = width;
  s.height = height;
  return false;
}

void PauseScreen::Open() {
  scale = 0.75f;
  if (!loaded) {
    LoadImage(&box, "Pause/PauseBox", 1);
    SInt16 cx = SInt16(mainRECT.left + (mainRECT.right - mainRECT.left) / 2);
    SInt16 cy = SInt16(mainRECT.top + (mainRECT.bottom - mainRECT.top) / 2);
    SetRect2(&bounds, SInt16(cx - box.Width() / 2), SInt16(cy - box.Height() / 2), box.Width(), box.Height());
    for (int i = 0; i < kButtons; ++i) LoadImage(&buttons[i].titleImage, kButtonPictures[i], 1);
    loaded = 1;
  }
  for (int i = 0; i < kButtons; ++i) {
    MSButton& b = buttons[i];
    SetRect2(&b.bounds, SInt16(bounds.left + 40), SInt16(bounds.top + 18 + 36 * i), SInt16(0.75 * b.titleImage.Width()),
             SInt16(0.75 * b.titleImage.Height()));
    b.pressDepth = 0;
    b.hitRect = b.bounds;
    if (i == kSound || i == kMusic) MakeRoomForLight(&b);
  }
  // The screen sounds the Sound button's click itself, after the toggle.
  buttons[kSound].secondResource = nullptr;
  SetupAudioSliders(&buttons[kSound], &buttons[kMusic], scale);
  EnableAllEvents();
  ScreenGL::Open(1);
}

void PauseScreen::Process() {
  // A question in front of the box (quit the game?) takes the keys and the
  // pointer until it is answered.
  if (!IsFront()) return;
  UserInput input{};
  GetUserInput(&input);
  if (theEVENT.what == keyDown && EventKey(&theEVENT, nullptr) == keycode::kEscape) buttons[kResume].Press();
  for (int i = 0; i < kButtons; ++i) {
    MSButton& b = buttons[i];
    if (b.pressDepth) --b.pressDepth;
    if (!b.HandleInput(&input, 4, 0)) continue;
    switch (i) {
      case kResume: LeavePause(); break;
      case kSound: ToggleSoundSwitch(&b.bounds); break;
      case kMusic: ToggleMusicSwitch(&gameMUSIC); break;
      case kAbort:
        LeavePause();
        QuitGame();
        break;
    }
  }
  HandleAudioSliders(&input);
}

void PauseScreen::Draw() {
  box.Draw(&bounds);
  for (MSButton& b : buttons) b.Draw();
  DrawToggleLight(buttons[kSound], audioPREFS.soundOn != 0, 0.75f);
  DrawToggleLight(buttons[kMusic], audioPREFS.musicOn != 0, 0.75f);
  for (AudioSlider& s : audioSLIDER) s.Draw(scale);
}
