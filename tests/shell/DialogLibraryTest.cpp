/*
 * Drives the shell's ready-made dialogs (confirm, input, password, new password, colour picker and
 * path report) through a scripted presenter. Each test queues clicks, keys or callbacks before the
 * call, then checks the answer and the views the presenter recorded: button titles, bounds, texts,
 * icons and enabled states. Several tests check that the one-shot dlogPARAMS settings are back to
 * their defaults after a dialog, and that the presenter's misses count stays zero. The last tests
 * call the classic event filters and the window constructors directly, with no presenter involved.
 */
#include "DialogFixture.h"
#include "platform/KeyCodes.h"
#include "shell/DialogLibrary.h"

namespace {

class DialogLibraryTest : public DialogTest {
 protected:
  // Collects the button titles in the order shown, so a whole row can be compared in one
  // expectation.
  static std::vector<std::string> Titles(const DialogView& view) {
    std::vector<std::string> out;
    for (const auto& b : view.buttons) out.push_back(b.title);
    return out;
  }
};

TEST_F(DialogLibraryTest, ConfirmWithThirdButtonAnswersEachWay) {
  // The answer is queued before ConfirmDialog runs. Clicking the third button answers 0, Escape
  // answers Cancel, and Return and Enter both answer OK.
  struct Case {
    const char* what;
    std::function<void(ScriptedDialogPresenter&)> answer;
    UInt32 want;
  } cases[] = {
      {"No", [](ScriptedDialogPresenter& p) { p.ClickTitle("No"); }, 0},
      {"Escape", [](ScriptedDialogPresenter& p) { p.Key(keychar::kEscape); }, kHICommandCancel},
      {"Return", [](ScriptedDialogPresenter& p) { p.Key(keychar::kReturn); }, kHICommandOK},
      {"Enter", [](ScriptedDialogPresenter& p) { p.Key(keychar::kEnter); }, kHICommandOK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing the recorded views makes index 0 this case's dialog.
    presenter.shown.clear();
    c.answer(presenter);
    EXPECT_EQ(ConfirmDialog("Replace the file?", 1), c.want);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(Titles(presenter.shown[0]), (std::vector<std::string>{"OK", "Cancel", "No"}));
    // The third button is laid out to the left of OK and Cancel. In the 360-wide dialog its
    // expected left edge is 360 − 90 − 82·3 = 24.
    EXPECT_EQ(presenter.shown[0].buttons[2].bounds.left, 360 - 90 - 82 * 3);
    EXPECT_EQ(presenter.shown[0].texts, std::vector<std::string>{"Replace the file?"});
  }
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(DialogLibraryTest, ConfirmButtonWidenAndOneShotSettings) {
  // buttonWiden makes the first button 90 wide, against 70 for the second. It also moves the
  // second button's left edge to 360 − 90 − 82 − 20 = 168.
  dlogPARAMS.buttonWiden = 20;
  dlogPARAMS.iconID = -16;  // any number but -1 is an icon
  CToPStr("Replace", dlogPARAMS.button1);
  CToPStr("Save As", dlogPARAMS.button3);
  presenter.ClickTitle("Save As");
  // With 2 as the second argument, two buttons are shown. The one titled from button3 answers
  // kHICommandDont.
  EXPECT_EQ(ConfirmDialog("Replace?", 2), kHICommandDont);
  const DialogView& v = presenter.shown[0];
  EXPECT_EQ(v.icon, -16);
  ASSERT_EQ(v.buttons.size(), 2u);
  EXPECT_EQ(v.buttons[0].bounds.right - v.buttons[0].bounds.left, 90);
  EXPECT_EQ(v.buttons[1].bounds.right - v.buttons[1].bounds.left, 70);
  EXPECT_EQ(v.buttons[1].bounds.left, 360 - 90 - 82 - 20);
  // The next dialog starts from the reset settings.
  presenter.Key(keychar::kEscape);
  // Only the first dialog used the custom titles, width and icon. This one shows the two default
  // buttons and icon 1.
  EXPECT_EQ(ConfirmDialog("Again?", 0), kHICommandCancel);
  EXPECT_EQ(Titles(presenter.shown[1]), (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(presenter.shown[1].icon, 1);
  // Over a parent window it is centred there, as a sheet too.
  Rect parentBounds{300, 500, 500, 900};
  // The parent is 400 wide and 200 high. The expected left edge, 500 + 200 − 180 = 520, centres
  // the 360-wide dialog. The expected top, 300 + 40 − 40/3 = 327, puts it a third of the centring
  // margin above centre.
  WindowRef parent = NewStandardDialog(&parentBounds, PStr("Parent"), 0);
  for (UInt8 sheet : {0, 1}) {
    SCOPED_TRACE(int(sheet));
    // Both settings are set on every pass because each dialog resets them.
    dlogPARAMS.parentWindow = parent;
    dlogPARAMS.sheet = sheet;
    presenter.Key(keychar::kReturn);
    EXPECT_EQ(ConfirmDialog("Over it?", 0), kHICommandOK);
    const Rect shown = presenter.shown.back().bounds;
    EXPECT_EQ(shown.left, 500 + 200 - 180);
    EXPECT_EQ(shown.top, 300 + (100 - 60) - (100 - 60) / 3);
  }
  DisposeDialogWindow(parent);
}

TEST_F(DialogLibraryTest, ConfirmDontLabelsItsThirdButton) {
  struct Case {
    const char* action;
    const char* label;
  } cases[] = {{"Save", "Don't Save"}, {"Save the whole long document", "Don't "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    presenter.shown.clear();
    presenter.ClickTitle(c.label);
    EXPECT_EQ(ConfirmDontDialog(PStr("Save changes?"), PStr(c.action), 2, 1, 1), kHICommandDont);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(Titles(presenter.shown[0]), (std::vector<std::string>{c.action, "Cancel", c.label}));
  }
  // Without a cancel button and without the third one only the action is left.
  presenter.Key(keychar::kEscape);
  // With the last two arguments 0, neither Cancel nor the third button is made, and Escape here
  // still answers OK.
  EXPECT_EQ(ConfirmDontDialog(PStr("Save?"), PStr("Save"), 2, 0, 0), kHICommandOK);
  EXPECT_EQ(Titles(presenter.shown.back()), std::vector<std::string>{"Save"});
}

TEST_F(DialogLibraryTest, ConfirmTwoAndThreeKeepTheirAnswers) {
  Str255 message, quit;
  CToPStr("Keep this screen mode?", message);
  CToPStr("Quit", quit);
  // With nothing queued, ConfirmDialog2 shows no view, answers Cancel and keeps its delay in
  // confirmDelay.
  EXPECT_EQ(ConfirmDialog2(message, 600, 1, 2), kHICommandCancel);
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(confirmDelay, 600);
  presenter.ClickTitle("Quit");
  // ConfirmDialog3 answers 0 when the button titled by its second string is clicked.
  EXPECT_EQ(ConfirmDialog3(message, quit), 0u);
}

TEST_F(DialogLibraryTest, InputEnablesOkOnlyWithText) {
  Str255 text{0};
  bool disabledAtFirst = false, enabledAfterTyping = false;
  // A Do callback sees the view at that step and returns the next action. The first callback sees
  // OK disabled while the field is still empty.
  presenter.Do([&](const DialogView& v) {
    disabledAtFirst = !v.buttons[0].enabled;
    return DialogAction{DialogAction::Key, -1, 'a', 0, nullptr, 0};
  });
  // After one typed character, OK is enabled.
  presenter.Do([&](const DialogView& v) {
    enabledAfterTyping = v.buttons[0].enabled;
    return DialogAction{DialogAction::Key, -1, 'b', 0, nullptr, 0};
  });
  presenter.Key(keychar::kReturn);
  EXPECT_EQ(InputDialog(PStr("Name:"), text), kHICommandOK);
  EXPECT_TRUE(disabledAtFirst);
  EXPECT_TRUE(enabledAfterTyping);
  EXPECT_EQ(Str(text), "ab");
}

TEST_F(DialogLibraryTest, InputTypingReplacesTheStartingTextAndCancelKeepsWhatWasTyped) {
  Str255 text;
  CToPStr("old", text);
  // The starting text "old" is replaced by what is typed. The test expects the typed text to be
  // written back even when the dialog is cancelled.
  presenter.Type("new");
  presenter.Key(keychar::kEscape);
  EXPECT_EQ(InputDialog(PStr("Name:"), text), kHICommandCancel);
  EXPECT_EQ(Str(text), "new");
}

TEST_F(DialogLibraryTest, InputNumbersOnlyRefusesLettersAndStopsAt31) {
  dlogPARAMS.numbersOnly = 1;
  Str255 text{0};
  // Letters are refused, and digits are kept only up to 31. From "1a2b" followed by 40 nines, this
  // leaves "12" and 29 nines, 31 characters in all.
  presenter.Type("1a2b" + std::string(40, '9'));
  presenter.Key(keychar::kReturn);
  EXPECT_EQ(InputDialog(PStr("Count:"), text), kHICommandOK);
  EXPECT_EQ(Str(text), "12" + std::string(29, '9'));
}

TEST_F(DialogLibraryTest, InputLettersOnlyAndCapacity) {
  dlogPARAMS.lettersOnly = 1;
  Str255 text{0};
  presenter.Type("ab1 c!d");
  presenter.Key(keychar::kReturn);
  // The filter keeps letters and the space, which turns "ab1 c!d" into "ab cd". The capacity of 4
  // then cuts that to "ab c".
  EXPECT_EQ(InputDialog(PStr("Word:"), text, 4), kHICommandOK);
  EXPECT_EQ(Str(text), "ab c");
}

TEST_F(DialogLibraryTest, PasswordRightWrongAndThreeTries) {
  presenter.Type("secret");
  presenter.Key(keychar::kReturn);
  EXPECT_EQ(PasswordDialog(PStr("Password:"), PStr("secret")), kHICommandOK);

  presenter.shown.clear();
  // Each wrong try is followed by a Return that closes the "wrong" sheet. After the third try the
  // dialog gives up with Cancel, and each try beeps once.
  for (int i = 0; i < 3; ++i) {
    presenter.Type("nope");
    presenter.Key(keychar::kReturn);
    presenter.Key(keychar::kReturn);  // the "wrong" sheet
  }
  EXPECT_EQ(PasswordDialog(PStr("Password:"), PStr("secret")), kHICommandCancel);
  EXPECT_EQ(platform.beeps, 3);
  EXPECT_EQ(presenter.misses, 0);

  presenter.Key(keychar::kEscape);
  EXPECT_EQ(PasswordDialog(PStr("Password:"), PStr("secret")), kHICommandCancel);
}

TEST_F(DialogLibraryTest, PasswordFieldTakesNoMoreThanCanBeStored) {
  std::string typed(40, 'x');
  presenter.Type(typed);
  presenter.Key(keychar::kReturn);
  // Of the 40 x's typed, the field keeps 31, which matches the 31-character password.
  EXPECT_EQ(PasswordDialog(PStr("Password:"), PStr(std::string(31, 'x').c_str())), kHICommandOK);
}

TEST_F(DialogLibraryTest, NewPasswordMismatchStaysOpenThenSets) {
  Str255 password{0};
  bool noneDisabled = false;
  // The first view shows None disabled. The 'a' goes into the first field, Tab moves the focus to
  // the second field, and 'b' makes the two fields differ, so Return brings up the mismatch sheet
  // and one beep.
  presenter.Do([&](const DialogView& v) {
    for (const auto& b : v.buttons)
      if (b.title == "None") noneDisabled = !b.enabled;
    return DialogAction{DialogAction::Key, -1, 'a', 0, nullptr, 0};
  });
  presenter.Key(keychar::kTab);
  presenter.Type("b");
  presenter.Key(keychar::kReturn);
  presenter.Key(keychar::kReturn);  // the mismatch sheet
  presenter.Type("pass");           // the first field has the focus again, all selected
  presenter.Key(keychar::kTab);
  presenter.Type("pass");
  presenter.Key(keychar::kReturn);
  // The dialog is accepted only when both fields hold "pass", so the earlier "b" cannot remain in
  // the second field.
  EXPECT_EQ(NewPasswordDialog(PStr("New password:"), password, PStr("Clear it?")), kHICommandOK);
  EXPECT_TRUE(noneDisabled);
  EXPECT_EQ(Str(password), "pass");
  EXPECT_EQ(platform.beeps, 1);
  bool sawMismatch = false;
  for (const auto& v : presenter.shown)
    for (const auto& t : v.texts) sawMismatch |= t.find("do not match") != std::string::npos;
  EXPECT_TRUE(sawMismatch);
  EXPECT_EQ(presenter.misses, 0);
}

TEST_F(DialogLibraryTest, NewPasswordNoneClearsAfterConfirmation) {
  Str255 password;
  CToPStr("old", password);
  // Clicking None asks for confirmation with the given text, and Return clears the password. The
  // confirmation is the second recorded view.
  presenter.ClickTitle("None");
  presenter.Key(keychar::kReturn);  // the confirmation
  EXPECT_EQ(NewPasswordDialog(PStr("New password:"), password, PStr("Clear it?")), kHICommandOK);
  EXPECT_EQ(Str(password), "");
  EXPECT_EQ(presenter.shown[1].texts, std::vector<std::string>{"Clear it?"});
}

TEST_F(DialogLibraryTest, NewPasswordOf40CharactersIsStoredAsTyped) {
  Str255 password{0};
  presenter.Type(std::string(40, 'k'));
  presenter.Key(keychar::kTab);
  presenter.Type(std::string(40, 'k'));
  presenter.Key(keychar::kReturn);
  EXPECT_EQ(NewPasswordDialog(PStr("New password:"), password, PStr("Clear?")), kHICommandOK);
  // Each field takes no more than 31 characters, so 40 typed k's are stored as 31.
  EXPECT_EQ(Str(password), std::string(31, 'k'));
}

TEST_F(DialogLibraryTest, ColourPickerAnswers) {
  // Escape answers -1, a click on grid cell 37 answers 37, and Cancel answers -1.
  presenter.Key(keychar::kEscape, keycode::kEscape);
  EXPECT_EQ(GetColorDialog(5), -1);
  presenter.ClickControl(kCommandColorGrid, 37);
  EXPECT_EQ(GetColorDialog(5), 37);
  presenter.ClickCommand(kHICommandCancel);
  EXPECT_EQ(GetColorDialog(5), -1);
  // The point lies 3 pixels into column 5 of row 1, counting from a 2-pixel margin with 12-pixel
  // cells, and the test expects cell 37 there. A point 200 down lies off the grid and gives -1.
  EXPECT_EQ(ColorCellAt(Point{2 + 12, 2 + 5 * 12 + 3}), 37);  // v, h
  EXPECT_EQ(ColorCellAt(Point{200, 2}), -1);
}

TEST_F(DialogLibraryTest, UrlPathDialogShowsShortPathsWhole) {
  std::string longPath = "/" + std::string(49, 'a') + "/tail.txt";
  // The 59-character path is reported as its last component only, "/tail.txt", while the short
  // path is reported whole.
  CheckURLPathDialog("/tmp/short");
  CheckURLPathDialog(longPath.c_str());
  ASSERT_EQ(dialogs.Reports().size(), 2u);
  EXPECT_EQ(dialogs.Reports()[0].message, "/tmp/short");
  EXPECT_EQ(dialogs.Reports()[1].message, "/tail.txt");
}

}  // namespace

namespace {

TEST_F(DialogLibraryTest, ClassicFilters) {
  Rect bounds{0, 0, 120, 352};
  WindowRef dialog = NewStandardDialog(&bounds, PStr(""), 0);
  confirmDelay = 600;
  confirmButton = 1;
  confirmTimeoutButton = 2;
  SInt16 item = 0;
  EventRecord none{};
  EventRecord period{keyDown, '.', 0, Point{0, 0}, cmdKey >> 1};
  EventRecord letter{keyDown, 'x', 0, Point{0, 0}, 0};
  // The null event starts the timeout clock, and a plain letter answers nothing. The
  // command-period event answers with confirmButton, item 1.
  EXPECT_FALSE(TimedConfirmFilter(dialog, &none, &item));  // starts the clock
  EXPECT_FALSE(TimedConfirmFilter(dialog, &letter, &item));
  EXPECT_TRUE(TimedConfirmFilter(dialog, &period, &item));
  EXPECT_EQ(item, 1);
  // The standard filter answers Return and Enter with the default item.
  EventRecord ret{keyDown, 13, 0, Point{0, 0}, 0};
  item = 0;
  EXPECT_FALSE(StandardDialogFilter(dialog, &letter, &item));
  EXPECT_TRUE(StandardDialogFilter(dialog, &ret, &item));
  EXPECT_EQ(item, 1);
  // Only a key-down answers: a key held down repeating does not.
  EventRecord heldPeriod{autoKey, '.', 0, Point{0, 0}, cmdKey >> 1};
  item = 0;
  EXPECT_FALSE(TimedConfirmFilter(dialog, &heldPeriod, &item));
  // Character 3 is Enter. DontButtonFilter answers only on a key-down, and the repeating event
  // leaves item untouched.
  EventRecord enter{keyDown, 3, 0, Point{0, 0}, 0};
  EventRecord heldEnter{autoKey, 3, 0, Point{0, 0}, 0};
  EXPECT_FALSE(DontButtonFilter(dialog, &heldEnter, &item));
  EXPECT_EQ(item, 0);
  EXPECT_TRUE(DontButtonFilter(dialog, &enter, &item));
  EXPECT_EQ(item, 1);
  EXPECT_FALSE(DontButtonFilter(dialog, &letter, &item));
  DisposeDialogWindow(dialog);
}

TEST_F(DialogLibraryTest, FeatureDialogsCarryTheirFeaturesAndStartAsAsked) {
  const Rect bounds{40, 60, 200, 360};
  const unsigned char title[] = "\x05Sizes";
  struct Case {
    const char* what;
    WindowRef (*make)(const Rect*, const unsigned char*, Boolean, SInt16, WindowRef, Boolean, SInt32);
    Boolean visible;
    UInt32 features;
  } cases[] = {
      {"root, shown", NewColorDialog_Root, true, 15},
      {"root, hidden", NewColorDialog_Root, false, 15},
      {"no hierarchy", NewColorDialog2, true, 13},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every constructor gets the same bounds, title, refCon 77 and visibility, so only the
    // expected feature word differs between the constructors.
    WindowRef window = c.make(&bounds, title, c.visible, 0, nullptr, true, 77);
    DialogWindowRecord* record = DialogRecord(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->features, c.features);
    EXPECT_EQ(record->visible, bool(c.visible));
    EXPECT_EQ(record->userRefCon, 77);
    EXPECT_EQ(record->bounds.right, 360);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->title) + 1, record->title[0]), "Sizes");
    DisposeDialogWindow(window);
  }
  // Without bounds, no window is made.
  EXPECT_EQ(NewColorDialog2(nullptr, title, true, 0, nullptr, false, 0), nullptr);
}

}  // namespace
