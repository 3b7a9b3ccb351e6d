// A dialog whose window another program destroys (any X client may destroy
// any window) can no longer be answered there: it ends as Escape ends it
// (its cancel button, or its one button), and the program goes on. The
// window is destroyed from an X connection of the test's own once the
// dialog has been drawn.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "foundation/StringLibrary.h"
#include "shell/DialogLibrary.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/StandardDialog.h"
#include "support/RenderedDialogDriver.h"
// Last: Xlib's macros (None, Bool) would break the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

class GoneDialogWindowTest : public RenderedDialogDriver {
 protected:
  // Once the dialog is drawn, another client destroys its window. Nothing
  // answers it then but the driver's Escape after `idleLimit` drawings.
  void DestroyOnceDrawn() {
    steps.push_back([this] {
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      Display* other = XOpenDisplay(nullptr);
      ASSERT_NE(other, nullptr);
      ASSERT_TRUE(SDL_GetWindowWMInfo(reinterpret_cast<SDL_Window*>(surface->platform), &info) &&
                  info.subsystem == SDL_SYSWM_X11);
      XDestroyWindow(other, info.info.x11.window);
      XSync(other, False);
      XCloseDisplay(other);
      destroyed = true;
    });
  }
  bool destroyed = false;
};

struct Case {
  const char* name;
  // Shows the dialog; its answer as the case reads it.
  std::function<std::string()> show;
  std::string answer;
};

TEST_F(GoneDialogWindowTest, ADialogWhoseWindowAnotherProgramDestroysEndsAsEscapeEndsIt) {
  if (skip) return;
  idleLimit = 100;
  const Case cases[] = {
      {"a question: its cancel button",
       [] { return ConfirmDialog("Replace the file?", 0) == kHICommandCancel ? "cancel" : "another answer"; },
       "cancel"},
      {"an alert: its one button",
       [] {
         ShowAlertDialog(PStr("OpenAL is required for sound playback."), PStr(""), "OK");
         return "ended";
       },
       "ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    destroyed = false;
    idle = 0;
    DestroyOnceDrawn();
    EXPECT_EQ(c.show(), c.answer);
    EXPECT_TRUE(destroyed) << "the dialog was not drawn";
    EXPECT_LE(idle, idleLimit) << "ended by the driver's Escape, not for its gone window";
    EXPECT_EQ(presenter.SurfaceOf(dialog), nullptr) << "its window was kept";
    steps.clear();
  }
}

}  // namespace
