// A shell with the scripted presenter and the engine's interface file loaded.
#pragma once

#include <string>

#include "ShellFixture.h"
#include "foundation/StringLibrary.h"
#include "platform/DialogModel.h"
#include "shell/NibDialogs.h"
#include "support/Fixtures.h"
#include "support/ScriptedDialogPresenter.h"

// Each test starts from reset dialog and control settings. The engine's interface file is loaded
// only while QKEngineNIB is still unset, so later tests reuse the copy already loaded.
class DialogTest : public ShellTest {
 protected:
  DialogTest() {
    dlogPARAMS.Reset();
    ctrlPARAMS.Reset();
    if (!QKEngineNIB) LoadQKEngineNibFile(EngineNibPath().c_str());
  }
  // Resetting again here keeps a one-shot setting that a test left unused from reaching the next
  // test.
  ~DialogTest() override { dlogPARAMS.Reset(); }

  // Reads a Pascal string, whose first byte is its length, so "\3abc" gives "abc".
  static std::string Str(const unsigned char* p) { return std::string((const char*)p + 1, p[0]); }

  // A dialog window with one edit field that has the focus.
  WindowRef FieldWindow(const char* text = "") {
    Rect bounds{0, 0, 120, 300};
    window = NewStandardDialog(&bounds, PStr("Field"), 0);
    Rect r{42, 75, 58, 277};
    field = NewDialogControl(window, &r, kEditTextProc, PStr(text), 0, 0, 0);
    SetKeyboardFocus(window, field);
    // Puts the caret after the starting text, so typed keys are added to it rather than replacing
    // it.
    field->selStart = field->selEnd = SInt16(field->text.size());
    return window;
  }
  void Type(const std::string& keys) {
    for (char c : keys) TypeDialogKey(window, UInt8(c), 0);
  }
  void TearDown() override {
    // Only the window made by FieldWindow is disposed here; tests that make their own windows
    // dispose of them.
    if (window) DisposeDialogWindow(window);
  }

  WindowRef window = nullptr;
  ControlRef field = nullptr;
  ScriptedDialogPresenter presenter;
};
