/*
 * Tests the shell's menu bar: building the application and game menus, Command-key lookup, the
 * capture that turns menus off while a game plays, press and release tracking on the bar, showing
 * the bar under the pointer, and the Apple event handlers that raise the quit, preferences and URL
 * requests. Each test runs in the MenusTest fixture. The fixture clears the bar and installs
 * GameMenus as the local-menus hook. It also routes the full-screen, window-size and custom-event
 * hooks into one shared calls list, so a test can compare that list with the sequence it expects.
 * Most tests call InitMenuBar first. The fixture's destructor cancels tracking, shows and clears
 * the bar and removes the Apple event handlers, so later tests start without them.
 */
#include "ShellFixture.h"
#include "platform/KeyCodes.h"
#include "shell/AppleEvents.h"
#include "shell/ErrorAlertDialogs.h"
#include "shell/Menus.h"
#include "support/LetterKeys.h"
#include "support/ScriptedDialogPresenter.h"

namespace {

// Menu text is a Pascal string whose first byte is its length, so the copy starts one byte in and
// takes exactly that many characters.
std::string ItemText(MenuRef menu, SInt16 item) {
  Str255 text;
  GetMenuItemText(menu, item, text);
  return std::string((char*)text + 1, text[0]);
}

// The game's own menus, as its local-menus hook adds them.
void GameMenus() {
  // Each literal begins with an octal length byte, Pascal style.
  MenuRef edit = NewMenu(130, (const unsigned char*)"\4Edit");
  // In the item list, semicolons separate items, a leading ( disables an item, (- makes a disabled
  // dividing line and /X gives the Command key. The Edit menu therefore holds six items, with Undo
  // disabled and Paste fifth, as the tests below rely on.
  AppendMenu(edit, (const unsigned char*)"\45(Undo/Z;(-;Cut/X;Copy/C;Paste/V;Clear");
  // Inserting before 0 appends Edit after the menus already on the bar, so it follows the
  // application menu.
  InsertMenu(edit, 0);
  // The Window menu takes ID 131. The tests expect four items: the sizes at 1 and 2 on Command-1
  // and Command-2, and Full Screen at 4 on Command-F.
  InsertWindowMenu(131);
}

class MenusTest : public ShellTest {
 protected:
  // Every hook is a captureless lambda so that it converts to a plain function pointer. That is
  // why fullScreen and calls are static members that the lambdas can reach without capturing the
  // fixture.
  MenusTest() {
    ClearMenuBar();
    fullScreen = false;
    calls.clear();
    APPL.SetName("Halvane", "Halvane");
    APPL.initLocalMenus = GameMenus;
    // The QKEL table stores untyped procs. Each lambda is cast to its typed proc pointer first and
    // then reinterpreted to the table's type, so the shell has to call it back through the same
    // typed pointer.
    QKEL[kQKELIsFullScreen] = reinterpret_cast<QKELProc>(static_cast<IsFullScreenProc>([] { return fullScreen; }));
    QKEL[kQKELFullScreenMode] = reinterpret_cast<QKELProc>(static_cast<FullScreenModeProc>(
        [](unsigned char mode) { calls.push_back("full screen " + std::to_string(mode)); }));
    setWindowSizeProc = [](Point size) {
      calls.push_back("size " + std::to_string(size.h) + "x" + std::to_string(size.v));
    };
    adjustWindowSizeProc = [] { calls.push_back("adjust"); };
    // Recording whether fullScreenEVENT is up at this moment lets WindowMenuSizesAndFullScreen
    // tell the pass raised by Full Screen from the plain pass that follows it.
    APPL.customEvents = [] {
      calls.push_back(fullScreenEVENT ? "custom full" : "custom");
      // What the game does with a quit request while no game is in play.
      if (quitEVENT) {
        // Clearing the flag before setting applQUIT keeps a later pass from handling the same
        // request again.
        quitEVENT = false;
        applQUIT = 1;
      }
    };
  }
  // Undoes what any test may leave behind: an open menu, a hidden bar, the menus themselves, and
  // the handlers that InitAppleEvents installs for the core events, the URL event and the script
  // event.
  ~MenusTest() override {
    MenuTrackCancel();
    QK_ShowMenuBar();
    ClearMenuBar();
    for (UInt32 c : {kAEOpenApplication, kAEPrintDocuments, kAEQuitApplicationID, kAEShowPreferences})
      AERemoveEventHandler(kAECoreEventClass, c);
    AERemoveEventHandler(kInternetEventClass, kAEGetURL);
    AERemoveEventHandler(kSimpleEventClass, kSimpleEventID);
  }

  static inline bool fullScreen;
  static inline std::vector<std::string> calls;
};

TEST_F(MenusTest, InitMenuBarBuildsTheAppleMenuAndTheGameMenus) {
  // The titles test shows the order this builds: the application menu first, then the hook's Edit
  // and Window menus.
  InitMenuBar(0);
  MenuRef apple = GetMenuHandle(kAppleMenuID);
  ASSERT_NE(apple, nullptr);
  EXPECT_EQ(ItemText(apple, 1), "About Halvane\xC9");
  MenuRef menu;
  SInt16 item;
  // A null menu searches every menu on the bar for the command. The 1 picks the first item that
  // carries it.
  ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kHICommandPreferences, 1, &menu, &item), noErr);
  EXPECT_EQ(menu, apple);
  // Preferences is built disabled.
  EXPECT_FALSE(IsMenuItemEnabled(apple, item));
  ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kHICommandQuit, 1, &menu, &item), noErr);
  EXPECT_EQ(ItemText(apple, item), "Quit Halvane");
  // A command that no item carries returns menuItemNotFoundErr.
  EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, FOUR_CHAR('n', 'o', 'n', 'e'), 1, &menu, &item), menuItemNotFoundErr);

  MenuRef window = GetMenuHandle(131);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(CountMenuItems(window), 4);
  EXPECT_EQ(ItemText(window, 4), "Full Screen");
  // Full Screen starts unchecked because the fixture's full-screen hook reports false.
  EXPECT_FALSE(IsMenuItemChecked(window, 4));
  EXPECT_EQ(CountMenuItems(GetMenuHandle(130)), 6);
  // The application menu takes 128 and the game's menus take 130 and 131, so the ID that
  // FreeMenuID reports is 129, the gap between them.
  EXPECT_EQ(FreeMenuID(), 129);
  // InitMenuBar also records the bar's height and marks the bar as built.
  EXPECT_EQ(menuBarHeight, kMenuBarHeight);
  EXPECT_TRUE(menuBarINIT);
}

// The capture turns the system commands off while a game plays; its release
// turns back on only those that were on: Preferences, which the game
// ignores, stays off for good.
TEST_F(MenusTest, ReleasingTheCaptureLeavesADisabledCommandDisabled) {
  InitMenuBar(0);
  // If no item carries the command, menu stays null and the lambda answers false instead of
  // querying a null menu.
  auto enabled = [](UInt32 command) {
    MenuRef menu = nullptr;
    SInt16 item = 0;
    EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, command, 1, &menu, &item), noErr);
    return menu && IsMenuItemEnabled(menu, item);
  };
  ASSERT_FALSE(enabled(kHICommandPreferences));
  // Two rounds check that a release restores the state from before the capture. If it did not, the
  // second capture would remember Preferences as on, and the second release would turn it on.
  for (int round = 0; round < 2; ++round) {
    CaptureMenus(true);
    EXPECT_FALSE(enabled(kHICommandPreferences)) << round;
    EXPECT_FALSE(enabled(kHICommandQuit)) << round;
    CaptureMenus(false);
    EXPECT_FALSE(enabled(kHICommandPreferences)) << "round " << round;
    EXPECT_TRUE(enabled(kHICommandQuit)) << round;
    EXPECT_TRUE(enabled(kHICommandHide)) << round;
  }
}

TEST_F(MenusTest, CommandKeysReachTheirItems) {
  InitMenuBar(0);
  // The octal length byte counts the twelve characters of the quit item's text.
  SInt16 quitItem = FindMenuItemByText(GetMenuHandle(kAppleMenuID), (const unsigned char*)"\14Quit Halvane", 1);
  // choice packs the menu ID into the high 16 bits and the item into the low 16 bits, or is 0 when
  // the key chooses nothing.
  struct Case {
    char key;
    UInt16 modifiers;
    SInt32 choice;
  } cases[] = {
      {'q', cmdKey, kAppleMenuID << 16 | quitItem},
      {'Q', cmdKey, kAppleMenuID << 16 | quitItem},
      {'q', 0, 0},                  // no Command (Ctrl)
      {'q', cmdKey | shiftKey, 0},  // modifiers must match exactly
      {'1', cmdKey, 131 << 16 | 1},
      {'2', cmdKey, 131 << 16 | 2},
      {'f', cmdKey, 131 << 16 | 4},
      {'v', cmdKey, 130 << 16 | 5},
      {'z', cmdKey, 0},  // Undo is disabled
      {',', cmdKey, 0},  // so are the preferences
      {'h', cmdKey | optionKey, kAppleMenuID << 16 | (quitItem - 2)},
  };
  // The 'Q' case shows that letters match either case. The last case reaches item 6 (quit at 8,
  // minus 2), the item whose key text reads Ctrl+Alt+H in TheBarShowsTitlesItemsAndTheirKeys.
  for (const Case& c : cases) EXPECT_EQ(MenuKey(c.key, c.modifiers), c.choice) << c.key << " " << c.modifiers;
}

TEST_F(MenusTest, CtrlQAndTheSystemsQuitRequestEndTheMainLoop) {
  // Apple event handlers go in first, for the system's quit request in the second half.
  InitAppleEvents();
  InitMenuBar(0);
  platform.SetKey(keycode::kCommand, true);  // Ctrl
  platform.PostKey(PlatformEvent::KeyDown, keycode::kQ, 'q');
  // The loop stops when the quit lands or the fake platform runs out of events, so a broken path
  // ends the loop instead of spinning forever.
  while (!applQUIT && PendingPlatformEvents()) {
    GetEvent(0, nullptr);
    HandleEvents();
  }
  // applQUIT is set by the fixture's customEvents hook. menuCLICKED staying 0 shows that the quit
  // item is not left pending as a menu click.
  EXPECT_EQ(applQUIT, 1);
  EXPECT_EQ(menuCLICKED, 0);

  // Resetting the flag lets the second half prove that the system request sets it again on its
  // own.
  applQUIT = 0;
  platform.Post(PlatformEvent::Quit);  // a signal or the session ending
  // GetEvent alone raises quitEVENT. HandleEvents then runs customEvents, which turns it into
  // applQUIT.
  GetEvent(0, nullptr);
  EXPECT_TRUE(quitEVENT);
  HandleEvents();
  EXPECT_EQ(applQUIT, 1);
}

// Item 2 sizes the window to 1024 x 768 and item 1 to 640 x 480. In full screen a size first
// leaves full screen (full screen 0) instead of asking for an adjust. Full Screen switches to the
// other mode, and the next custom pass sees fullScreenEVENT. Without a game window, only the plain
// custom pass runs.
TEST_F(MenusTest, WindowMenuSizesAndFullScreen) {
  struct Case {
    bool gameWindow, fullScreen;
    SInt16 item;
    std::vector<std::string> calls;
  } cases[] = {
      {true, false, 2, {"size 1024x768", "adjust", "custom"}},
      {true, true, 2, {"size 1024x768", "full screen 0", "custom"}},
      {true, true, 1, {"size 640x480", "full screen 0", "custom"}},
      {true, false, 4, {"full screen 1", "custom full", "custom"}},
      {true, true, 4, {"full screen 0", "custom full", "custom"}},
      {false, false, 4, {"custom"}},
  };
  InitMenuBar(0);
  for (const Case& c : cases) {
    APPL.gameWindow = c.gameWindow;
    fullScreen = c.fullScreen;
    calls.clear();
    // After handling, the chosen menu and item are left in theMENU and theITEM, checked below.
    HandleMenu(131, c.item);
    EXPECT_EQ(calls, c.calls) << c.item;
    EXPECT_EQ(theMENU, 131);
    EXPECT_EQ(theITEM, c.item);
  }
}

// Bar coordinates with every character 7 pixels wide: the titles "Halvane"
// (8 to 77), "Edit" (77 to 125) and "Window" (125 to 187); the application
// menu's items About 26-46 (the frame above it, 22-26, counting as About), a
// line, Preferences (disabled) 56-76, ...; the Window menu's Small 26-46 and
// Large 46-66.
TEST_F(MenusTest, PressesAndReleasesOnTheBarChooseItems) {
  // Points are written vertical first, since Point is {v, h}. For example, appTitle lies at h 20
  // inside the title span 8 to 77, about at v 36 inside 26 to 46, and aboveAbout at v 22 in the
  // frame above About.
  InitMenuBar(0);
  const Point appTitle{10, 20}, editTitle{10, 90}, windowTitle{10, 130}, about{36, 30}, line{50, 30}, prefs{66, 30},
      large{56, 140}, outside{300, 400}, aboveAbout{22, 30}, aboveSmall{25, 140};
  struct Step {
    bool down;
    Point at;
  };
  // choice is the packed menu and item from the last release that chose something. stillDown is
  // the menu left open afterwards, or 0 for none.
  struct Case {
    const char* name;
    std::vector<Step> steps;
    SInt32 choice;
    SInt16 stillDown;
  } cases[] = {
      {"click on the title, then on the item",
       {{1, appTitle}, {0, appTitle}, {1, about}, {0, about}},
       128 << 16 | 1,
       0},
      {"drag from the title to the item", {{1, windowTitle}, {0, large}}, 131 << 16 | 2, 0},
      {"a click on the title leaves the menu down", {{1, windowTitle}, {0, windowTitle}}, 0, 131},
      {"a second click on the title takes it away", {{1, windowTitle}, {0, windowTitle}, {1, windowTitle}}, 0, 0},
      {"a click in the frame above the first item chooses it",
       {{1, appTitle}, {0, appTitle}, {1, aboveAbout}, {0, aboveAbout}},
       128 << 16 | 1,
       0},
      {"a drag from the title into that frame", {{1, windowTitle}, {0, aboveSmall}}, 131 << 16 | 1, 0},
      {"a disabled item chooses nothing", {{1, appTitle}, {0, prefs}}, 0, 0},
      {"a line chooses nothing", {{1, appTitle}, {0, appTitle}, {1, line}, {0, line}}, 0, 0},
      {"a press elsewhere takes the menu away", {{1, appTitle}, {0, appTitle}, {1, outside}, {0, outside}}, 0, 0},
      {"a drag let go elsewhere", {{1, appTitle}, {0, outside}}, 0, 0},
      {"a drag over to another title", {{1, appTitle}, {0, editTitle}}, 0, 0},
  };
  for (const Case& c : cases) {
    // Cancelling first means no menu stays open from the case before.
    MenuTrackCancel();
    SInt32 choice = 0;
    // Every press in these cases lands on a title or on an open menu, so the bar must take each
    // one. A release that chooses nothing returns 0 and leaves choice as it was.
    for (const Step& s : c.steps) {
      if (s.down)
        EXPECT_TRUE(MenuTrackDown(s.at)) << c.name;
      else if (SInt32 chosen = MenuTrackUp(s.at))
        choice = chosen;
    }
    EXPECT_EQ(choice, c.choice) << c.name;
    EXPECT_EQ(MenuTracking().openMenu, c.stillDown) << c.name;
  }
  MenuTrackCancel();
  // With nothing open, a press below the bar is refused, so the caller can pass it on.
  EXPECT_FALSE(MenuTrackDown(outside)) << "with no menu down a press below the bar is the game's";
}

TEST_F(MenusTest, ThePointerPullsMenusDownAndLightsItsItem) {
  InitMenuBar(0);
  // A press and release on the title leaves the menu down with its title lit.
  ASSERT_TRUE(MenuTrackDown(Point{10, 20}));
  MenuTrackUp(Point{10, 20});
  EXPECT_EQ(HilitedMenu(), kAppleMenuID);
  MenuTrackMove(Point{36, 30});
  EXPECT_EQ(MenuTracking().hotItem, 1);
  // Like the click test, the frame between the bar and About (v 22 to 26) counts as About.
  MenuTrackMove(Point{23, 30});  // the frame between the bar and About lights About
  EXPECT_EQ(MenuTracking().hotItem, 1);
  MenuTrackMove(Point{66, 30});  // Preferences is disabled
  EXPECT_EQ(MenuTracking().hotItem, 0);
  // Moving onto another title while a menu is open switches menus without a press.
  MenuTrackMove(Point{10, 130});
  EXPECT_EQ(MenuTracking().openMenu, 131);
  EXPECT_EQ(HilitedMenu(), 131);
  MenuTrackMove(Point{56, 140});
  EXPECT_EQ(MenuTracking().hotItem, 2);

  // The release chooses through HandleMenu, which puts the title out.
  calls.clear();
  APPL.gameWindow = 1;
  fullScreen = false;
  ASSERT_TRUE(MenuTrackDown(Point{56, 140}));
  // MenuBarMouseUp takes the point in the frame that menuBarRECT is measured in, while the
  // MenuTrack calls take bar-relative points. Both name Large, and the recorded calls match the
  // Large case of the window menu test.
  MenuBarMouseUp(Point{SInt16(menuBarRECT.top + 56), SInt16(menuBarRECT.left + 140)});
  EXPECT_EQ(calls, (std::vector<std::string>{"size 1024x768", "adjust", "custom"}));
  EXPECT_EQ(HilitedMenu(), 0);
  EXPECT_EQ(MenuTracking().openMenu, 0);
}

TEST_F(MenusTest, TheBarShowsTitlesItemsAndTheirKeys) {
  InitMenuBar(0);
  std::vector<std::string> titles;
  // MenuBarShownMenus lists only the menus that have a place on the bar.
  for (MenuRef m : MenuBarShownMenus()) titles.push_back(MenuTitleText(m));
  EXPECT_EQ(titles, (std::vector<std::string>{"Halvane", "Edit", "Window"}));
  MenuRef apple = GetMenuHandle(kAppleMenuID);
  // The displayed text rewrites the stored About text's last 8-bit character as three dots.
  EXPECT_EQ(MenuDisplayText(apple->items[0].text), "About Halvane...");
  struct Case {
    SInt16 menu, item;
    std::string keys;
  } cases[] = {{kAppleMenuID, 1, ""},
               {kAppleMenuID, 5, "Ctrl+H"},
               {kAppleMenuID, 6, "Ctrl+Alt+H"},
               {kAppleMenuID, 8, "Ctrl+Q"},
               {131, 4, "Ctrl+F"}};
  // items is zero-based while menu items are numbered from 1, hence item - 1. In key text, Command
  // shows as Ctrl and Option as Alt.
  for (const Case& c : cases)
    EXPECT_EQ(MenuKeyText(GetMenuHandle(c.menu)->items[size_t(c.item - 1)]), c.keys) << c.menu << "/" << c.item;
  // The capture's own menu has no title and no place on the bar.
  CaptureMenus(true);
  // The capture's menu is the one with ID 1000 in TheCaptureDisablesTheMenusAndPutsThemBack.
  EXPECT_EQ(MenuBarShownMenus().size(), 3u);
  CaptureMenus(false);
}

// The fake window's content is (100, 200) to (580, 840) on the screen: the
// bar is its top 22 rows.
TEST_F(MenusTest, TheBarShowsUnderThePointerAndItsHidingAsksForTheGameAgain) {
  // Static, so that the captureless customEvents and aboutDialog lambdas can write to it.
  static std::vector<std::string> seen;
  seen.clear();
  InitMenuBar(0);
  // The main-window hook returns a fixed non-null window reference. It is cleared at the end,
  // because the fixture's destructor does not reset it.
  mainWindowProc = [] { return reinterpret_cast<WindowRef>(0x1234); };
  APPL.gameWindow = 1;
  APPL.gameWidth = 640;
  APPL.gameHeight = 480;
  APPL.customEvents = [] {
    WindowRef w;
    Rect r;
    if (UpdateEvent(&w, &r))
      seen.push_back("update " + std::to_string(r.top) + "," + std::to_string(r.left) + "," + std::to_string(r.bottom) +
                     "," + std::to_string(r.right));
  };
  APPL.aboutDialog = [] { seen.push_back("about"); };
  auto step = [] {
    GetEvent(0, nullptr);
    HandleEvents();
  };
  // Screen points, vertical first, over a window whose content starts at (100, 200). onBar is 5
  // rows down, onAppTitle is 20 columns in, and onAbout falls at v 36, h 40 once the origin is
  // taken off, which is inside the About item.
  const Point away{300, 300}, onBar{105, 300}, onAppTitle{110, 220}, onAbout{136, 240};
  // A click on the application's title pulls its menu down.
  auto clickAppTitle = [&] {
    platform.PostMouse(PlatformEvent::MouseDown, onAppTitle);
    step();
    platform.PostMouse(PlatformEvent::MouseUp, onAppTitle);
    step();
  };

  platform.mouse = away;
  step();
  // The first step, with the pointer away, leaves the bar hidden.
  EXPECT_FALSE(IsMenuBarVisible());
  seen.clear();
  platform.mouse = onBar;
  step();
  EXPECT_TRUE(IsMenuBarVisible());
  WindowRef window;
  EXPECT_EQ(FindWindow(onBar, &window), inMenuBar);
  EXPECT_EQ(FindWindow(away, &window), inContent);
  platform.mouse = away;
  step();
  EXPECT_FALSE(IsMenuBarVisible());
  // Hiding the bar asks the game for a redraw of the whole game, 0,0 to 480,640 in game
  // coordinates, not only the 22 rows the bar covered.
  EXPECT_EQ(seen, (std::vector<std::string>{"update 0,0,480,640"}));

  // Pulled down, the menu keeps the bar while the pointer is below it, and a
  // click there reaches the item, not the game.
  seen.clear();
  platform.mouse = onBar;
  step();
  clickAppTitle();
  EXPECT_EQ(MenuTracking().openMenu, kAppleMenuID);
  platform.PostMouse(PlatformEvent::MouseDown, onAbout);
  step();
  EXPECT_TRUE(IsMenuBarVisible());
  SInt16 h, v;
  // While a menu is down the press belongs to the bar: ClickEvent reports no click, and
  // GetUserInput shows the button up.
  EXPECT_FALSE(ClickEvent(&h, &v));
  UserInput input;
  GetUserInput(&input);
  EXPECT_FALSE(input.down) << "the button held on a menu is not the game's";
  platform.PostMouse(PlatformEvent::MouseUp, onAbout);
  step();
  // The release on About runs the aboutDialog hook and closes the menu.
  EXPECT_EQ(seen, (std::vector<std::string>{"about"}));
  EXPECT_EQ(MenuTracking().openMenu, 0);

  // A key takes a menu away.
  clickAppTitle();
  ASSERT_EQ(MenuTracking().openMenu, kAppleMenuID);
  platform.PostKey(PlatformEvent::KeyDown, keycode::kEscape, keychar::kEscape);
  step();
  EXPECT_EQ(MenuTracking().openMenu, 0);
  EXPECT_EQ(HilitedMenu(), 0);

  // The capture keeps the bar away.
  platform.mouse = away;
  step();
  // allEvents false is the capture's state. Moving onto the bar then does not show it.
  allEvents = false;
  platform.mouse = onBar;
  step();
  EXPECT_FALSE(IsMenuBarVisible());
  allEvents = true;

  // While the application bars it (a game in play), the bar neither comes
  // under the pointer nor stays, and a pulled-down menu goes with it.
  static bool allowed;
  allowed = true;
  menuBarAllowedProc = [] { return allowed; };
  platform.mouse = onBar;
  step();
  clickAppTitle();
  ASSERT_EQ(MenuTracking().openMenu, kAppleMenuID);
  allowed = false;
  // One step after barring is enough to hide the bar and close the open menu.
  step();
  EXPECT_FALSE(IsMenuBarVisible()) << "a barred bar stays";
  EXPECT_EQ(MenuTracking().openMenu, 0);
  step();
  EXPECT_FALSE(IsMenuBarVisible()) << "a barred bar came under the pointer";
  // While barred, FindWindow also reports the bar's rows as game content.
  EXPECT_EQ(FindWindow(onBar, &window), inContent);
  allowed = true;
  step();
  EXPECT_TRUE(IsMenuBarVisible()) << "the bar is back once allowed";
  menuBarAllowedProc = nullptr;
  mainWindowProc = nullptr;
}

// Over the window the bar reaches as far as its titles: the pointer brings it
// there and a press there pulls a menu down; the strip beyond is the game's,
// where the full-screen button (35 x 35 about game point 628, 16) answers a
// press on its top rows at every window size.
TEST_F(MenusTest, BeyondItsTitlesTheBarsStripIsTheGames) {
  InitMenuBar(0);
  mainWindowProc = [] { return reinterpret_cast<WindowRef>(0x1234); };
  APPL.gameWindow = 1;
  APPL.gameWidth = 640;
  APPL.gameHeight = 480;
  // MenuBarWidth is where the bar ends, in window columns. lastTitleEnd is the right edge of the
  // Window title.
  const SInt16 end = MenuBarWidth(), lastTitleEnd = MenuTitleRect(GetMenuHandle(131)).right;
  ASSERT_GT(lastTitleEnd, 0);
  // 611 is about half of 35 columns left of the button's centre at 628, so the titles must stop
  // before the button begins.
  ASSERT_LT(end, 611) << "the titles reach the button";
  // Content rects as top, left, bottom, right: windows of 640 x 480 and 1024 x 768 at (100, 200),
  // and a 1280 x 1024 full screen at the origin.
  const Rect small{100, 200, 580, 840}, large{100, 200, 868, 1224}, full{0, 0, 1024, 1280};
  struct Case {
    const char* name;
    Rect content;
    bool full;
    Point at;  // in the window's content
    bool onBar;
    SInt16 menu;  // pulled down by a press there
  } cases[] = {
      {"640 x 480, the first title", small, false, {5, 20}, true, kAppleMenuID},
      {"640 x 480, the last title's end", small, false, {5, SInt16(lastTitleEnd - 1)}, true, 131},
      {"640 x 480, the bar's last column", small, false, {5, SInt16(end - 1)}, true, 0},
      {"640 x 480, just past the bar", small, false, {5, end}, false, 0},
      {"640 x 480, the button's centre", small, false, {16, 628}, false, 0},
      {"640 x 480, the button's top rows", small, false, {1, 628}, false, 0},
      {"1024 x 768, the first title", large, false, {5, 20}, true, kAppleMenuID},
      {"1024 x 768, the button's top rows", large, false, {2, 1004}, false, 0},
      {"full screen, the first title", full, true, {5, 20}, true, kAppleMenuID},
      {"full screen, the strip at the right", full, true, {5, 1260}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform.window = c.content;
    fullScreen = c.full;
    // Case points are in content coordinates and are shifted by the content's origin into screen
    // coordinates.
    const Point at{SInt16(c.content.top + c.at.v), SInt16(c.content.left + c.at.h)};
    auto step = [] {
      GetEvent(0, nullptr);
      HandleEvents();
    };
    // Each case starts with the pointer well inside the content, so the bar begins hidden.
    platform.mouse = Point{SInt16(c.content.top + 300), SInt16(c.content.left + 300)};
    step();
    ASSERT_FALSE(IsMenuBarVisible());

    platform.mouse = at;
    step();
    EXPECT_EQ(IsMenuBarVisible(), c.onBar);
    EXPECT_EQ(MenuBarHasPointer(), c.onBar);
    WindowRef window;
    EXPECT_EQ(FindWindow(at, &window), c.onBar ? inMenuBar : inContent);

    platform.PostMouse(PlatformEvent::MouseDown, at);
    step();
    SInt16 h = 0, v = 0;
    // ClickEvent reports a press only when the game got it. On failure, the message names where
    // the press went by mistake.
    EXPECT_EQ(ClickEvent(&h, &v), !c.onBar) << "the press went to the " << (c.onBar ? "game" : "bar");
    EXPECT_EQ(MenuTracking().openMenu, c.menu);
    platform.PostMouse(PlatformEvent::MouseUp, at);
    step();
    // Cancelling closes any menu the press opened before the next case.
    MenuTrackCancel();
  }
  // Shown under the pointer on a title, the bar gives a press beyond its
  // titles (the pointer gone there with it) to the game.
  platform.window = small;
  fullScreen = false;
  platform.mouse = Point{105, 220};
  GetEvent(0, nullptr);
  HandleEvents();
  ASSERT_TRUE(IsMenuBarVisible());
  // The press is at h 828 (game column 628) and v 104 (game row 4), past the titles. The bar
  // hides, and the game gets the click in game coordinates as 628, 4.
  platform.PostMouse(PlatformEvent::MouseDown, Point{104, 828});
  GetEvent(0, nullptr);
  HandleEvents();
  EXPECT_FALSE(IsMenuBarVisible());
  SInt16 h = 0, v = 0;
  ASSERT_TRUE(ClickEvent(&h, &v));
  EXPECT_EQ(h, 628);
  EXPECT_EQ(v, 4);
  mainWindowProc = nullptr;
}

// Whether the bar lies over the game: on both axes the start of one within
// the other's span; touching edges are no overlap.
TEST_F(MenusTest, TheBarOverTheGameByTheEnginesOverlap) {
  // The bar is set to 0,0 to 22,200 (top, left, bottom, right).
  gMenuBarRECT = Rect{0, 0, 22, 200};
  struct Case {
    const char* name;
    Rect game;
    bool over;
  } cases[] = {
      {"the bar over the game's top", {0, 0, 480, 640}, true},
      {"the game one row under the bar's top", {21, 0, 501, 640}, true},
      {"the game's top on the bar's bottom", {22, 0, 502, 640}, false},
      {"the game's bottom on the bar's top", {-480, 0, 0, 640}, false},
      {"the game's left on the bar's right", {0, 200, 480, 840}, false},
      {"the game's right on the bar's left", {0, -640, 480, 0}, false},
      {"the game's left one column inside", {0, 199, 480, 839}, true},
      {"the bar within the game's span, starting inside it", {-10, -10, 480, 640}, true},
  };
  // For example, a game top of 21 lies inside the bar's rows because 21 is less than the bottom
  // 22, so it overlaps. At 22 the edges only touch.
  for (const Case& c : cases) EXPECT_EQ(MenuBarOverGame(c.game), c.over) << c.name;
}

// Sent behind another program from full screen, the program leaves full
// screen, which shows the bar over the window's top; behind, the desktop's
// menus are the other program's, and the bar goes wherever the pointer is.
// In front again the bar answers the pointer as before.
TEST_F(MenusTest, BehindAnotherProgramTheBarHides) {
  // Static, for the captureless customEvents lambda.
  static std::vector<std::string> seen;
  struct Case {
    const char* name;
    Point pointer;    // where the pointer rests as the program goes behind
    bool pulledDown;  // a menu pulled down from the bar then
    bool captured;    // a game in play holds the input
  };
  const Point away{300, 300}, onBar{105, 230}, onAppTitle{110, 220};
  const Case cases[] = {
      {"pointer far away", away, false, false},
      {"pointer on the bar", onBar, false, false},
      {"a menu pulled down", onBar, true, false},
      {"a game in play holds the input", away, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case resets the shell and rebuilds the bar and hooks, since earlier cases leave an open
    // menu, a capture or a suspended state behind.
    ResetShellState();
    ClearMenuBar();
    APPL.SetName("Halvane", "Halvane");
    InitMenuBar(0);
    InitAllEvents();
    allEvents = true;
    QKEL[kQKELIsFullScreen] = reinterpret_cast<QKELProc>(static_cast<IsFullScreenProc>([] { return false; }));
    mainWindowProc = [] { return reinterpret_cast<WindowRef>(0x1234); };
    APPL.gameWindow = 1;
    APPL.gameWidth = 640;
    APPL.gameHeight = 480;
    // Leaving full screen shows the bar, as the game window's switch does.
    QKEL[kQKELFullScreenMode] = reinterpret_cast<QKELProc>(static_cast<FullScreenModeProc>([](unsigned char mode) {
      if (mode == 0) QK_ShowMenuBar();
    }));
    APPL.customEvents = [] {
      WindowRef w;
      Rect r;
      if (UpdateEvent(&w, &r)) seen.push_back("update");
    };
    auto step = [] {
      GetEvent(0, nullptr);
      // Under capture, the step only takes events in without handling them.
      if (AllEventsEnabled()) HandleEvents();
    };
    platform.mouse = c.pointer;
    step();
    if (c.pulledDown) {
      platform.PostMouse(PlatformEvent::MouseDown, onAppTitle);
      step();
      platform.PostMouse(PlatformEvent::MouseUp, onAppTitle);
      step();
      ASSERT_EQ(MenuTracking().openMenu, kAppleMenuID);
    }
    // The capture is set after the pull-down, so the pull-down case can still open its menu.
    allEvents = !c.captured;
    seen.clear();

    // Suspend sends the program behind. Leaving full screen shows the bar, yet it must end hidden
    // with the menu closed, and exactly one update reaches the game.
    platform.Post(PlatformEvent::Suspend);
    step();
    ASSERT_FALSE(isFrontProcess);
    EXPECT_FALSE(IsMenuBarVisible()) << "the bar stays over the window behind another program";
    EXPECT_EQ(MenuTracking().openMenu, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"update"})) << "the picture under the bar is not asked for";
    platform.mouse = onBar;
    step();
    EXPECT_FALSE(IsMenuBarVisible()) << "the bar came under the pointer behind another program";

    allEvents = true;
    platform.Post(PlatformEvent::Resume);
    // Resume with the pointer on the bar. The first step brings the program to the front, and the
    // second shows the bar under the pointer.
    step();
    ASSERT_TRUE(isFrontProcess);
    step();
    EXPECT_TRUE(IsMenuBarVisible()) << "in front again, the bar does not show under the pointer";
    // Moving away hides the bar again, as it does before any suspend.
    platform.mouse = away;
    step();
    EXPECT_FALSE(IsMenuBarVisible());
    mainWindowProc = nullptr;
  }
}

TEST_F(MenusTest, HideMinimisesTheWindow) {
  InitMenuBar(0);
  static int minimised;
  minimised = 0;
  // The hook counts its calls, so the test can check that Hide minimises exactly once.
  minimiseWindowProc = [] { ++minimised; };
  SInt16 item = 0;
  MenuRef menu = nullptr;
  ASSERT_EQ(GetIndMenuItemWithCommandID(nullptr, kHICommandHide, 1, &menu, &item), noErr);
  // Hide is found by its command, so the test does not depend on the item's position.
  HandleMenu(kAppleMenuID, item);
  EXPECT_EQ(minimised, 1);
  minimiseWindowProc = nullptr;
}

TEST_F(MenusTest, TheCaptureDisablesTheMenusAndPutsThemBack) {
  InitMenuBar(0);
  InitAllEvents();
  // Item 0 addresses the whole menu, so this turns Edit off before the capture.
  DisableMenuItem(GetMenuHandle(130), 0);
  MenuRef apple = GetMenuHandle(kAppleMenuID);
  SInt16 appleItems = CountMenuItems(apple);
  DisableAllEvents();
  // The second DisableAllEvents must not record menus that are already off as off before the
  // capture. Otherwise the single EnableAllEvents below would leave the Window menu off.
  DisableAllEvents();
  EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(131), 0));
  EXPECT_EQ(MenuKey('q', cmdKey), 0);
  EXPECT_NE(GetMenuHandle(1000), nullptr);
  // The capture adds menu 1000, whose item 1 answers Command-Shift-Q, so that key is taken by the
  // menu and kept from the game.
  EXPECT_EQ(MenuKey('q', cmdKey | shiftKey), 1000 << 16 | 1);  // swallowed
  EnableAllEvents();
  EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(131), 0));
  EXPECT_FALSE(IsMenuItemEnabled(GetMenuHandle(130), 0));  // disabled before, disabled after
  // The release removes menu 1000, leaves the application menu with its former item count, and
  // lets Command-Q choose Quit again.
  EXPECT_EQ(GetMenuHandle(1000), nullptr);
  EXPECT_EQ(CountMenuItems(apple), appleItems);
  EXPECT_NE(MenuKey('q', cmdKey), 0);
}

TEST_F(MenusTest, ItemsByTextAlphabeticAndCopied) {
  MenuRef menu = NewMenu(140, (const unsigned char*)"\1M");
  // Three items: a, b and a again.
  AppendMenu(menu, (const unsigned char*)"\5a;b;a");
  EXPECT_EQ(FindMenuItemByText(menu, (const unsigned char*)"\1a", 1), 1);
  // The last argument picks the nth match. The second a is item 3. Asking for the fourth a, or for
  // A, returns -1, so matching is case-sensitive.
  EXPECT_EQ(FindMenuItemByText(menu, (const unsigned char*)"\1a", 2), 3);
  EXPECT_EQ(FindMenuItemByText(menu, (const unsigned char*)"\1a", 4), -1);
  EXPECT_EQ(FindMenuItemByText(menu, (const unsigned char*)"\1A", 1), -1);
  // CheckMenuItemByText returns the item it checked, and -1 when no item has the text.
  EXPECT_EQ(CheckMenuItemByText(menu, (const unsigned char*)"\1b", 1, 1), 2);
  EXPECT_TRUE(IsMenuItemChecked(menu, 2));
  EXPECT_EQ(DisableMenuItemByText(menu, (const unsigned char*)"\1c", 1), -1);

  MenuRef sorted = NewMenu(141, (const unsigned char*)"\1S");
  // An empty list leaves the menu with no items.
  BuildMenuAlphabetic(sorted, {});
  EXPECT_EQ(CountMenuItems(sorted), 0);
  // Sorted by byte value with a prefix before its longer forms: A (65) before a (97), and a before
  // ab.
  BuildMenuAlphabetic(sorted, {(const unsigned char*)"\1b", (const unsigned char*)"\1A", (const unsigned char*)"\1a",
                               (const unsigned char*)"\2ab", (const unsigned char*)"\1c"});
  std::vector<std::string> order;
  for (SInt16 i = 1; i <= CountMenuItems(sorted); ++i) order.push_back(ItemText(sorted, i));
  EXPECT_EQ(order, (std::vector<std::string>{"A", "a", "ab", "b", "c"}));

  MenuRef target = NewMenu(142, (const unsigned char*)"\1T");
  AppendMenu(target, (const unsigned char*)"\3x;y");
  // The source menu's three items land between target's x and y.
  AddMenuItems(menu, &target);
  order.clear();
  for (SInt16 i = 1; i <= CountMenuItems(target); ++i) order.push_back(ItemText(target, i));
  EXPECT_EQ(order, (std::vector<std::string>{"x", "a", "b", "a", "y"}));
  for (MenuRef m : {menu, sorted, target}) DisposeMenu(m);
}

TEST_F(MenusTest, AppleEventHandlersRaiseFlagsAndChain) {
  static SInt32 earlierRefCon;
  // An earlier quit handler with refCon 77 is installed before InitAppleEvents. The shell's
  // handler must raise quitEVENT and still pass the event on, so its result is that handler's -42.
  AEInstallEventHandler(
      kAECoreEventClass, kAEQuitApplicationID,
      [](const AppleEvent*, AppleEvent*, SInt32 refCon) -> OSErr {
        earlierRefCon = refCon;
        return -42;
      },
      77);
  InitAppleEvents();
  AppleEvent quit{kAECoreEventClass, kAEQuitApplicationID, false, {}, {}, {}};
  EXPECT_EQ(AEProcessAppleEvent(&quit), -42);  // the earlier handler's answer
  EXPECT_TRUE(quitEVENT);
  EXPECT_EQ(earlierRefCon, 77);

  struct Case {
    UInt32 eventClass, eventID;
    OSErr result;
  } cases[] = {
      {kAECoreEventClass, kAEOpenApplication, noErr},
      {kAECoreEventClass, kAEPrintDocuments, errAEEventNotHandled},
      {kAECoreEventClass, kAEShowPreferences, noErr},
      {kInternetEventClass, kAEGetURL, errAEDescNotFound},  // no list: an error, not the end
      {FOUR_CHAR('x', 'x', 'x', 'x'), kAEGetURL, errAEEventNotHandled},
  };
  // Print and an unknown class answer errAEEventNotHandled. A GetURL event with no list fails with
  // errAEDescNotFound instead of ending the program.
  for (const Case& c : cases) {
    AppleEvent e{c.eventClass, c.eventID, false, {}, {}, {}};
    EXPECT_EQ(AEProcessAppleEvent(&e), c.result);
  }
  // The preferences event raises prefsEVENT, and no case leaves a dialog report.
  EXPECT_TRUE(prefsEVENT);
  EXPECT_TRUE(dialogs.Reports().empty());
}

TEST_F(MenusTest, GetURLHandsEachItemToTheHookCutToItsBuffer) {
  static std::vector<std::string> urls;
  urls.clear();
  APPL.aeGetURL = [](const char* url) { urls.push_back(url); };
  InitAppleEvents();
  AppleEvent e{kInternetEventClass, kAEGetURL, true, {"https://example.org/a", std::string(1100, 'u')}, {}, {}};
  // Each item in the event's list goes to the aeGetURL hook in order.
  EXPECT_EQ(AEProcessAppleEvent(&e), noErr);
  ASSERT_EQ(urls.size(), 2u);
  EXPECT_EQ(urls[0], "https://example.org/a");
  // The 1100-character item reaches the hook cut to 1099 characters.
  EXPECT_EQ(urls[1], std::string(1099, 'u'));
}

TEST_F(MenusTest, TheScriptEventShowsItsAlert) {
  InitAppleEvents();
  AppleEvent e{kSimpleEventClass, kSimpleEventID, false, {}, {}, {}};
  EXPECT_EQ(AEProcessAppleEvent(&e), noErr);
  // The script event shows exactly one alert.
  ASSERT_EQ(dialogs.Reports().size(), 1u);
  EXPECT_EQ(dialogs.Reports()[0].kind, DialogReport::Alert);
  EventRecord null{};
  SInt32 sleep = 5;
  // After the alert, idleProc with a null event answers false and sets the sleep time to 0.
  EXPECT_FALSE(idleProc(&null, &sleep, nullptr));
  EXPECT_EQ(sleep, 0);
}

}  // namespace
