/*
 * Tests the dialog layer that builds windows from the engine's interface description, covering
 * window and control lookup, text conversion, the field handlers that filter typing (numbers,
 * length limits, read-only), button and tab handlers, slider conversions, the progress window,
 * loop timers and the preferences dialogs. Every test runs in the DialogTest fixture. Its
 * presenter plays scripted user actions and records what is shown, and its dialogs object collects
 * error reports. Many tests build a window with FieldWindow, install one handler on its field,
 * feed keys with Type or TypeDialogKey, and then read field->text or the focus.
 */
#include <cstdlib>
#include <functional>
#include <vector>

#include "DialogFixture.h"
#include "foundation/Paths.h"
#include "foundation/Timer.h"
#include "platform/KeyCodes.h"
#include "shell/ControlUtilities.h"
#include "shell/DialogLibrary.h"
#include "shell/NibDialogs.h"
#include "shell/PrefsDialogs.h"
#include "support/FakeTime.h"
#include "support/TempFolder.h"

namespace {

class NibDialogsTest : public DialogTest {};

// Packs a four-character code into the UInt32 that controls carry. Trailing spaces count, as in
// "ok  ".
UInt32 Code(const char* c) { return FOUR_CHAR(c[0], c[1], c[2], c[3]); }

TEST_F(NibDialogsTest, EveryWindowHoldsTheControlsTheCodeLooksFor) {
  ASSERT_NE(QKEngineNIB, nullptr);
  struct Case {
    const char* window;
    std::vector<const char*> commands;
  } cases[] = {
      {"Main Prefs", {"quit", "full", "graf", "inpu", "rumb", "audi", "ok  ", "not!"}},
      {"Online Settings",
       {"tabs", "icon", "port", "camr", "micr", "stng", "spek", "voic", "cvol", "volm", "crat", "rate", "cpch", "ptch",
        "logn", "upnp", "npmp", "ok  ", "not!"}},
      {"Password", {"text", "pass", "ok  ", "not!"}},
      {"Password Wrong", {"text", "ok  "}},
      {"Progress", {"icon", "txt1", "prog"}},
      {"Scale Image", {"ok  ", "not!"}},
      {"Audio Settings", {"icon", "schk", "svol", "sprc", "mchk", "mvol", "mprc", "chan", "ok  ", "not!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    WindowRef w = GetNibWindow(QKEngineNIB, c.window);
    ASSERT_NE(w, nullptr);
    for (const char* command : c.commands) EXPECT_NE(GetControlByCommand(w, Code(command)), nullptr) << command;
    DisposeDialogWindow(w);
  }
  // An unknown window name, or a null nib reference, yields no window.
  EXPECT_EQ(GetNibWindow(QKEngineNIB, "No Such Window"), nullptr);
  EXPECT_EQ(GetNibWindow(nullptr, "Password"), nullptr);
}

// Tab titles and pop-up items come from the description, and its UTF-8 text
// reaches the model as the engine's 8-bit text.
TEST_F(NibDialogsTest, TitlesAndItemsComeFromTheDescription) {
  WindowRef online = GetNibWindow(QKEngineNIB, "Online Settings");
  // The tab control lists its panes' titles in items.
  EXPECT_EQ(GetControlByCommand(online, Code("tabs"))->items, (std::vector<std::string>{"Network", "Voice"}));
  DisposeDialogWindow(online);
  WindowRef audio = GetNibWindow(QKEngineNIB, "Audio Settings");
  EXPECT_EQ(GetControlByCommand(audio, Code("chan"))->items, (std::vector<std::string>{"2", "4", "6", "8"}));
  DisposeDialogWindow(audio);

  TempFolder bundle;
  bundle.MakeFolder("Contents");
  bundle.MakeFolder("Contents/Resources");
  // A minimal bundle whose description holds one window W with one popup. It uses carriage-return
  // line ends and UTF-8 accented text.
  bundle.Write("Contents/Resources/Accents.plist",
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r<plist version=\"1.0\">\r<dict>\r"
               "\t<key>Windows</key>\r\t<dict>\r\t\t<key>W</key>\r\t\t<dict>\r"
               "\t\t\t<key>Title</key>\r\t\t\t<string>R\xC3\xA9glages</string>\r"
               "\t\t\t<key>Controls</key>\r\t\t\t<array>\r\t\t\t\t<dict>\r"
               "\t\t\t\t\t<key>Kind</key>\r\t\t\t\t\t<string>popup</string>\r"
               "\t\t\t\t\t<key>Title</key>\r\t\t\t\t\t<string>Qualit\xC3\xA9</string>\r"
               "\t\t\t\t\t<key>Items</key>\r\t\t\t\t\t<array>\r"
               "\t\t\t\t\t\t<string>\xC3\x87 va</string>\r\t\t\t\t\t</array>\r"
               "\t\t\t\t</dict>\r\t\t\t</array>\r\t\t</dict>\r\t</dict>\r</dict>\r</plist>");
  // The bundle path points CreateNibReference at this folder until it is reset to null at the end.
  SetBundlePathForTesting(bundle.Path().c_str());
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference("Accents", &nib), noErr);
  WindowRef w = GetNibWindow(nib, "W");
  ASSERT_NE(w, nullptr);
  // Each two-byte UTF-8 accent arrives as a single 8-bit byte.
  EXPECT_EQ(Str(DialogRecord(w)->title), "R\x8Eglages");  // Mac Roman
  // The popup is the root control's first child.
  ControlRef popup = GetRootControl(w)->children.at(0);
  EXPECT_EQ(Str(popup->title), "Qualit\x8E");
  EXPECT_EQ(popup->items, std::vector<std::string>{"\x82 va"});
  DisposeDialogWindow(w);
  DisposeNibReference(nib);
  SetBundlePathForTesting(nullptr);
}

TEST_F(NibDialogsTest, MissingOrBrokenInterfaceFileIsRefused) {
  // A missing file returns fnfErr and leaves the already loaded QKEngineNIB in place.
  EXPECT_EQ(LoadQKEngineNibFile("/nonexistent/QK Engine.plist"), fnfErr);
  EXPECT_NE(QKEngineNIB, nullptr);  // the loaded one stays
  // An unknown nib makes StandardDialog answer Cancel and report two failures in order: first the
  // nib reference, then the window.
  EXPECT_EQ(StandardDialog("No Such Nib", "Main Prefs", nullptr, 0), kHICommandCancel);
  ASSERT_EQ(dialogs.Reports().size(), 2u);
  EXPECT_EQ(dialogs.Reports()[0].message, "CreateNibReference() failed.");
  EXPECT_EQ(dialogs.Reports()[1].message, "CreateWindowFromNib() failed.");
}

TEST_F(NibDialogsTest, LookupsFindEmbeddedControls) {
  WindowRef w = GetNibWindow(QKEngineNIB, "Online Settings");
  // The pane is found by signature and index 2, and stng sits inside it. Index 9 matches nothing.
  ControlRef pane = GetControlBySignature(w, Code("tabs"), 2);
  ASSERT_NE(pane, nullptr);
  ControlRef stng = GetControlByCommand(w, Code("stng"));
  EXPECT_EQ(stng->parent, pane);  // a button inside a tab pane
  EXPECT_EQ(GetControlSignature(pane), Code("tabs"));
  EXPECT_EQ(GetControlBySignature(w, Code("tabs"), 9), nullptr);
  GetControlByCommand(w, Code("volm"))->value = 42;
  EXPECT_EQ(GetControlValueByCommand(w, Code("volm")), 42);
  // An unknown command reads as 0.
  EXPECT_EQ(GetControlValueByCommand(w, Code("none")), 0);
  Str255 text;
  CToPStr("untouched", text);
  // An unknown command leaves the caller's buffer as it was. port holds 5000 from the description.
  GetControlTextByCommand(w, Code("none"), text);
  EXPECT_EQ(Str(text), "untouched");
  GetControlTextByCommand(w, Code("port"), text);
  EXPECT_EQ(Str(text), "5000");
  DisposeDialogWindow(w);
}

TEST_F(NibDialogsTest, NumberFieldConstrainsWhenItLosesTheFocus) {
  struct Case {
    const char* typed;
    float min, max;
    bool allowEmpty;
    const char* want;
  } cases[] = {
      {"123", 0, 0, false, "0"}, {"x7y", 0, 100, false, "7"}, {"500", 0, 100, false, "100"},
      {"", 0, 100, true, ""},    {"", 5, 100, false, "5"},    {"2", 1024, 65535, false, "1024"},
  };
  // Letters are dropped while typing, and the value is clamped to min..max only when the focus
  // leaves. For example, 500 with max 100 becomes 100, 123 with max 0 becomes 0, and an empty
  // field becomes the minimum unless allowEmpty is set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FieldWindow();
    NumberParams params;
    params.minimum = c.min;
    params.maximum = c.max;
    params.allowEmpty = c.allowEmpty;
    InstallNumberFieldHandler(field, &params);
    Type(c.typed);
    // Losing the focus is what applies the constraint.
    ClearKeyboardFocus(window);
    EXPECT_EQ(field->text, c.want);
    DisposeDialogWindow(window);
    window = nullptr;
  }
}

TEST_F(NibDialogsTest, RealNumberFieldTakesMinusOnlyBelowZero) {
  struct Case {
    float min;
    UInt8 allowSpace;
    const char* typed;
    const char* kept;
    const char* constrained;
  } cases[] = {
      {-10, 0, "-2.5x", "-2.5", "-2.50"},
      {0, 0, "-2.5", "2.5", "2.50"},
      {0, 1, "1 2", "1 2", "1.00"},
      {-10, 0, "-20", "-20", "-10.00"},
  };
  // Minus is kept only when the minimum is below zero. The constrained text has two decimals. With
  // allowSpace a typed space stays, but the value constrains to the number before it (1 2 becomes
  // 1.00). -20 clamps to -10.00.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    FieldWindow();
    NumberParams params;
    params.minimum = c.min;
    params.maximum = 10;
    params.allowSpace = c.allowSpace;
    InstallRealNumberFieldHandler(field, &params);
    Type(c.typed);
    EXPECT_EQ(field->text, c.kept);
    ClearKeyboardFocus(window);
    EXPECT_EQ(field->text, c.constrained);
    DisposeDialogWindow(window);
    window = nullptr;
  }
}

TEST_F(NibDialogsTest, CharacterLimitRefusesTheNextLetterButNotEditing) {
  // The field starts at its 31-character limit.
  FieldWindow(std::string(31, 'a').c_str());
  CharLimitParams limit(31);
  InstallCharLimitHandler(field, &limit);
  Type("b");
  EXPECT_EQ(field->text.size(), 31u);
  // Left then Backspace removes one a before the last one, leaving 30 characters with the caret
  // after the 29th a. b then fits to make 31, and c is refused.
  TypeDialogKey(window, keychar::kLeftArrow, 0);
  TypeDialogKey(window, keychar::kBackspace, 0);
  EXPECT_EQ(field->text.size(), 30u);
  Type("bc");
  EXPECT_EQ(field->text, std::string(29, 'a') + "b" + "a");
  // Text set directly past the limit is cut back to 31 when the focus leaves.
  field->text = std::string(40, 'z');
  ClearKeyboardFocus(window);
  EXPECT_EQ(field->text.size(), 31u);
}

TEST_F(NibDialogsTest, ReadOnlyFieldRefusesTypingAndPastingButPassesTab) {
  FieldWindow("fixed");
  Rect r{70, 75, 86, 277};
  // A second field gives Tab somewhere to go.
  ControlRef other = NewDialogControl(window, &r, kEditTextProc, PStr(""), 0, 0, 0);
  InstallReadOnlyHandler(field);
  Type("xy");
  TypeDialogKey(window, keychar::kBackspace, 0);
  // A repeated key is refused as well as a first press.
  TypeDialogKey(window, 'q', 0, kEventRawKeyRepeat);
  EXPECT_EQ(field->text, "fixed");
  DialogEvent paste{kEventClassCommand, kEventCommandProcess, window, nullptr, 0, 0, 0, 0, Code("past"), 0};
  // The paste command is answered noErr, as handled.
  EXPECT_EQ(SendDialogEvent(window, &paste), noErr);
  // Tab moves the focus on. A click gives it back and puts the selection start at 0.
  TypeDialogKey(window, keychar::kTab, 0);
  EXPECT_EQ(GetKeyboardFocus(window), other);
  ClickDialogControl(field);
  EXPECT_EQ(GetKeyboardFocus(window), field);
  EXPECT_EQ(field->selStart, 0);
}

TEST_F(NibDialogsTest, ButtonEnablerFollowsTheField) {
  FieldWindow();
  Rect r{80, 200, 100, 270};
  ControlRef ok = NewDialogControl(window, &r, kPushButtonProc, PStr("OK"), 0, 0, 1);
  ButtonEnabler enabler;
  // The enabler keeps OK on only while the field holds text.
  InstallButtonEnabler(&enabler, ok, field);
  Type("a");
  EXPECT_TRUE(IsControlEnabled(ok));
  TypeDialogKey(window, keychar::kBackspace, 0);
  EXPECT_FALSE(IsControlEnabled(ok));
}

TEST_F(NibDialogsTest, FieldMonitorAndButtonHandler) {
  FieldWindow();
  static int changes;
  changes = 0;
  FieldMonitor monitor;
  monitor.proc = [](ControlRef, void* data) { ++*static_cast<int*>(data); };
  // The monitor's proc gets the data pointer given at install, here changes, once for each typed
  // character.
  InstallFieldMonitor(&monitor, field, &changes);
  Type("ab");
  EXPECT_EQ(changes, 2);

  Rect r{80, 200, 100, 270};
  ControlRef button = NewDialogControl(window, &r, kPushButtonProc, PStr("Go"), 0, 0, 1);
  static int calls;
  calls = 0;
  static bool passed;
  passed = false;
  static const EventTypeSpec hit[] = {{kEventClassControl, kEventControlHit}};
  // A window-level hit handler that notes it was reached and then declines the event.
  InstallWindowEventHandler(
      window,
      [](EventHandlerCallRef, EventRef, void*) -> OSStatus {
        passed = true;
        return eventNotHandledErr;
      },
      1, hit, nullptr, nullptr);
  // The button handler answers 0 on its first call, which keeps the hit from the window handler,
  // and 1 on its second, which lets the hit through.
  InstallButtonHandler(button, [](ControlRef) -> SInt16 { return ++calls == 1 ? 0 : 1; });
  ClickDialogControl(button);
  EXPECT_FALSE(passed);  // swallowed
  ClickDialogControl(button);
  EXPECT_TRUE(passed);
  EXPECT_EQ(calls, 2);
}

TEST_F(NibDialogsTest, MissingHandlerDataIsFatal) {
  DialogEvent hit{kEventClassControl, kEventControlHit, nullptr, nullptr, 0, 0, 0, 0, 0, 0};
  // Each handler needs its data. Null data, or a DialogHandler with nothing set, throws
  // FatalReport.
  EXPECT_THROW(CustomControlHandler(nullptr, &hit, nullptr), FatalReport);
  DialogHandler handler;
  EXPECT_THROW(CustomControlHandler(nullptr, &hit, &handler), FatalReport);
  EXPECT_THROW(FieldMonitorHandler(nullptr, &hit, nullptr), FatalReport);
}

TEST_F(NibDialogsTest, CustomDialogHandlerForwardsAndStoresTheCommand) {
  FieldWindow();
  Rect r{80, 200, 100, 270};
  ControlRef go = NewDialogControl(window, &r, kCheckBoxProc, PStr("Go"), 0, 0, 1);
  go->command = Code("go  ");
  static UInt32 seen;
  seen = 0;
  DialogHandler handler;
  handler.customProc = [](WindowRef, UInt32 command, SInt16) { seen = command; };
  InstallCustomDialogHandler(&handler, window);
  // The check box click passes its command to customProc, stores it in handler.result and toggles
  // the box to 1.
  ClickDialogControl(go);
  EXPECT_EQ(seen, Code("go  "));
  EXPECT_EQ(handler.result, Code("go  "));
  EXPECT_EQ(go->value, 1);
  // The part hit reaches the caller's function.
  static SInt16 part;
  part = 0;
  handler.customProc = [](WindowRef, UInt32, SInt16 hit) { part = hit; };
  // The last DialogEvent field carries the part hit, 11 here, which reaches customProc as its
  // third argument.
  DialogEvent hit{kEventClassControl, kEventControlHit, window, go, 0, 0, 0, 0, 0, 11};
  CustomDialogHandler(nullptr, &hit, &handler);
  EXPECT_EQ(part, 11);
}

TEST_F(NibDialogsTest, TabsSkipADisabledPaneWithABeep) {
  WindowRef w = GetNibWindow(QKEngineNIB, "Online Settings");
  ControlRef tabs = GetControlByCommand(w, Code("tabs"));
  InstallTabsControlHandler(tabs);
  ControlRef pane1 = GetControlBySignature(w, Code("tabs"), 1);
  ControlRef pane2 = GetControlBySignature(w, Code("tabs"), 2);
  tabs->value = 2;
  // Setting the value and then clicking acts as choosing tab 2: its pane shows and the other
  // hides.
  ClickDialogControl(tabs);
  EXPECT_TRUE(pane2->visible);
  EXPECT_FALSE(pane1->visible);
  DisableControl(pane1);
  tabs->value = 1;
  // With pane 1 disabled, choosing tab 1 beeps once and sets the value back to 2, so pane 2 stays
  // shown.
  ClickDialogControl(tabs);
  EXPECT_EQ(platform.beeps, 1);
  EXPECT_EQ(tabs->value, 2);
  EXPECT_TRUE(pane2->visible);
  DisposeDialogWindow(w);
}

TEST_F(NibDialogsTest, SliderConversions) {
  FieldWindow();
  Rect r{80, 20, 96, 200};
  // The slider starts at value 5 in the range 0 to 10.
  ControlRef slider = NewDialogControl(window, &r, kSliderProc, PStr(""), 5, 0, 10);
  struct Case {
    SInt16 min, max, value, low, high, real;
  } cases[] = {
      {0, 10, 5, 0, 100, 50},
      {0, 10, 10, 0, 100, 100},
      {5, 5, 5, 20, 80, 20},   // no range: the low end
      {0, 100, 50, 0, 10, 5},  // a real range narrower than the slider's
  };
  // The value maps linearly from min..max onto low..high. For example, (5 - 0) / (10 - 0) of
  // 0..100 gives 50, and an empty range 5..5 gives low, 20.
  for (const Case& c : cases) {
    SetControlValues(slider, c.value, c.min, c.max);
    EXPECT_EQ(SliderToRealValue(slider, c.low, c.high), c.real);
  }
  SetControlValues(slider, 0, 0, 10);
  // The reverse maps a real value onto the slider's range and also sets the slider. 50 of 0..100
  // on 0..10 gives 5. With the range 5..5 the answer is 5. 5 of 0..10 on 0..100 gives 50. A null
  // slider gives 0 both ways.
  EXPECT_EQ(RealValueToSlider(50, slider, 0, 100), 5);
  EXPECT_EQ(slider->value, 5);
  SetControlValues(slider, 0, 5, 5);
  EXPECT_EQ(RealValueToSlider(50, slider, 0, 100), 5);
  SetControlValues(slider, 0, 0, 100);
  EXPECT_EQ(RealValueToSlider(5, slider, 0, 10), 50);
  EXPECT_EQ(SliderToRealValue(nullptr, 0, 10), 0);
  EXPECT_EQ(RealValueToSlider(3, nullptr, 0, 10), 0);
}

TEST_F(NibDialogsTest, ProgressWindowOpensUpdatesAndCloses) {
  const char* bundle = getenv("HALVANE_BUNDLE");
  // The test needs the built bundle, named by an environment variable that CTest sets, and is
  // skipped without it.
  if (!bundle) GTEST_SKIP() << "HALVANE_BUNDLE is set by CTest";
  SetBundlePathForTesting(bundle);
  IconRef own;
  // The bundle's online icon becomes the application's icon record.
  ASSERT_EQ(LoadBundleIcon(kOnlineIconFile, Code("icns"), &own), noErr);
  APPL.icon = own;
  // Each change lets the system run once: its events are taken in.
  struct CountingPlatform : FakeEventPlatform {
    // Counts each time the system is let run.
    void Pump() override { ++pumps; }
    int pumps = 0;
  } counting;
  OpenProgressDialog("Loading", 0, "Reading files");
  EXPECT_EQ(counting.pumps, 1);
  ASSERT_NE(applICON, nullptr);  // the system's icon for the application, held while the window is open
  EXPECT_EQ(GetControlByCommand(progressDLOG, Code("icon"))->iconPath, own->path) << "the record's icon is shown";
  ASSERT_TRUE(ProgressDialogVisible());
  EXPECT_EQ(progressFIELD->text, "Reading files");
  // The inde data entry is 0 after the first open and 1 after the second. An update once the bar
  // has a maximum sets it back to 0.
  EXPECT_EQ(progressBAR->data[Code("inde")], 0);
  OpenProgressDialog("Again", 0, "Still reading");
  EXPECT_EQ(progressFIELD->text, "Still reading");
  EXPECT_EQ(progressBAR->data[Code("inde")], 1);
  UpdateProgressDialog("Step", 1);
  // With a maximum of 0, the value stays at 0.
  EXPECT_EQ(progressBAR->value, 0);  // a bar of no length stays at its end
  progressBAR->maximum = 3;
  UpdateProgressDialog("Step", 1);
  EXPECT_EQ(progressBAR->value, 1);
  EXPECT_EQ(progressBAR->data[Code("inde")], 0);
  // Four shows come from two opens and two updates, each with one pump.
  ASSERT_EQ(presenter.refreshed.size(), 4u);  // shown at each change
  EXPECT_EQ(counting.pumps, 4);
  // The window keeps the first open's title, and the last update's text replaces the earlier ones.
  EXPECT_EQ(presenter.refreshed.back().title, "Loading");
  EXPECT_EQ(presenter.refreshed.back().texts, std::vector<std::string>{"Step"});
  CloseProgressDialog();
  EXPECT_FALSE(ProgressDialogVisible());
  EXPECT_EQ(applICON, nullptr);
  // Updating and closing are accepted again while the window is closed.
  UpdateProgressDialog("closed", 1);
  CloseProgressDialog();
  APPL.icon = nullptr;
  ReleaseIconRef(own);
  SetBundlePathForTesting(nullptr);
}

// Without the application's icon the window cannot be shown: a fatal error.
TEST_F(NibDialogsTest, ProgressWindowWithoutTheApplicationIconIsFatal) {
  TempFolder empty;
  // An empty bundle has no application icon.
  SetBundlePathForTesting(empty.Path().c_str());
  try {
    OpenProgressDialog("Loading", 0, "Reading files");
    ADD_FAILURE() << "no fatal report";
  } catch (const FatalReport& report) {
    EXPECT_EQ(report.message, "GetIconRef() failed.");
  }
  // The failed open leaves no icon held, and closing afterwards is still accepted.
  EXPECT_EQ(applICON, nullptr);
  CloseProgressDialog();
  SetBundlePathForTesting(nullptr);
}

// A window's loop fires at once, a control's once its first delay has run
// out; both then every interval (an interval of 0 fires once), and not once
// removed.
TEST_F(NibDialogsTest, LoopTimersFireAfterTheirFirstDelayThenEveryInterval) {
  FakeTime time;
  static int fired;
  struct Step {
    UInt64 advanceMicros;
    int fired;
  };
  struct Case {
    const char* what;
    bool control;
    // Both times are in seconds, while the steps advance in microseconds.
    double interval, delay;
    std::vector<Step> steps;
  } cases[] = {
      {"window", false, 1.0, 0.5, {{0, 1}, {500000, 1}, {500000, 2}, {1000000, 3}}},
      {"control", true, 1.0, 0.5, {{0, 0}, {400000, 0}, {100000, 1}, {900000, 1}, {100000, 2}, {1000000, 3}}},
      {"control without a delay", true, 1.0, 0.0, {{0, 1}, {999999, 1}, {1, 2}}},
      {"window with no interval: once", false, 0.0, 0.0, {{0, 1}, {0, 1}, {1000000, 1}}},
  };
  // For example, control 1.0 / 0.5 fires nothing at 0 s or 0.4 s, fires at 0.5 s and then at 1.5 s
  // and 2.5 s. The window case fires at 0 s, then at 1.0 s and 2.0 s.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fired = 0;
    WindowEventLoop loop;
    loop.interval = c.interval;
    loop.delay = c.delay;
    auto count = [](WindowEventLoop*) { ++fired; };
    if (c.control)
      InstallControlEventLoop(loop, nullptr, count);
    else
      InstallWindowEventLoop(loop, nullptr, count);
    for (const Step& step : c.steps) {
      FakeTime::AdvanceMicros(step.advanceMicros);
      ServiceTimers();
      EXPECT_EQ(fired, step.fired) << "after " << step.advanceMicros << " more microseconds";
    }
    // Once removed, the loop does not fire even ten seconds later, and a second removal is
    // accepted.
    RemoveWindowEventLoop(loop);
    FakeTime::AdvanceMicros(10000000);
    ServiceTimers();
    EXPECT_EQ(fired, c.steps.back().fired);
    RemoveWindowEventLoop(loop);
  }
}

// A window missing from the interface file: the dialog reports that its
// handler could not be installed (on no window) and answers as that failure
// does, showing nothing.
TEST_F(NibDialogsTest, ADialogWithoutItsWindowReportsItsHandlerAndAnswers) {
  Rect size{0, 0, 10, 10}, target{0, 0, 20, 20};
  struct Case {
    const char* what;
    std::function<UInt32()> run;
    UInt32 answer;
  } cases[] = {
      {"Main Prefs", [] { return MainPrefsDialog(0); }, 0},
      {"Password", [] { return PasswordDialog(PStr("Password:"), PStr("secret")); }, 0},
      {"Scale Image", [&] { return ScaleDimensionsDialog(PStr(""), 0, nullptr, &size, &target, nullptr); },
       kHICommandCancel},
  };
  IBNibRef nib = QKEngineNIB;
  // Without the nib no window is built, so each dialog reports InstallWindowEventHandler failing
  // with detail -50.
  QKEngineNIB = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dialogs.Clear();
    EXPECT_EQ(c.run(), c.answer);
    EXPECT_EQ(dialogs.Reports().size(), 1u);
    // Skipping here keeps the checks below from reading an empty list.
    if (dialogs.Reports().empty()) continue;
    EXPECT_EQ(dialogs.Reports()[0].message, "InstallWindowEventHandler() failed.");
    EXPECT_EQ(dialogs.Reports()[0].detail, "-50");
  }
  // The nib is put back. Nothing was presented, and size kept its right edge of 10, so Scale Image
  // changed nothing.
  QKEngineNIB = nib;
  EXPECT_TRUE(presenter.shown.empty());
  EXPECT_EQ(size.right, 10);
}

TEST_F(NibDialogsTest, ScaleDimensionsAppliesTheChosenMethod) {
  struct Case {
    int radio;  // 0, 1, 2: methods 1, 2, 3
    Rect want;
  } cases[] = {{0, Rect{10, 10, 310, 310}}, {1, Rect{0, 0, 100, 300}}, {2, Rect{10, 10, 110, 110}}};
  for (const Case& c : cases) {
    Rect size{10, 10, 110, 110}, target{0, 0, 100, 300};
    // The presenter's scripted action clicks the chosen radio in the mthd group, and Return then
    // confirms with OK.
    presenter.Do([&](const DialogView& v) {
      ControlRef group = GetControlBySignature(v.window, Code("mthd"), 0);
      return DialogAction{DialogAction::Control, -1, 0, 0, group->children[size_t(c.radio)], 0};
    });
    presenter.Key(keychar::kReturn);
    // The size is 100 x 100 and the target is 300 wide and 100 high. Method 1 scales by 3 keeping
    // the top-left (10,10 to 310,310). Method 2 takes the target rect. Method 3 leaves the size as
    // it was.
    EXPECT_EQ(ScaleDimensionsDialog(PStr(""), 0, nullptr, &size, &target, nullptr), kHICommandOK);
    EXPECT_EQ(size.top, c.want.top);
    EXPECT_EQ(size.left, c.want.left);
    EXPECT_EQ(size.bottom, c.want.bottom) << c.radio;
    EXPECT_EQ(size.right, c.want.right) << c.radio;
  }
}

}  // namespace
