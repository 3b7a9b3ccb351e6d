/*
 * Builds the menu bar and turns menu choices into engine actions. InitMenuBar builds the Apple
 * menu once, sets the procs that the event code calls for command keys, choices and the capture,
 * and measures the bar. Choices made with the pointer (MenuBarMouseDown/Up on the bar over the
 * game window) or with command keys all end in HandleMenu, which sets menuCLICKED, theMENU and
 * theITEM for the application's CustomEvents. CaptureMenus saves which menus and system commands
 * were enabled, then disables them and adds items that take the system's shortcuts; the release
 * puts them back. All the state lives in gMenusState, reached through the reference globals.
 */
#include "shell/Menus.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/QK_MathUtils.h"
#include "platform/DialogModel.h"
#include "platform/EventPlatform.h"
#include "platform/StateRecord.h"
#include "shell/AllEvents.h"
#include "shell/ApplInfo.h"
#include "shell/AppleEvents.h"
#include "shell/Events.h"
#include "shell/Startup.h"

MenusState gMenusState;
STATE_RECORD(gMenusState);
bool& menuBarINIT = gMenusState.menuBarINIT;
SInt16& menuBarHeight = gMenusState.menuBarHeight;
Rect& menuBarRECT = gMenusState.menuBarRECT;
Rect& gMenuBarRECT = gMenusState.gMenuBarRECT;
SInt16& windowMenuID = gMenusState.windowMenuID;
SInt16& fullScreenItemID = gMenusState.fullScreenItemID;
bool& menusEnabled = gMenusState.menusEnabled;
bool (&isEnabled)[20] = gMenusState.isEnabled;
SInt16& hideItemId = gMenusState.hideItemId;
SInt16& hideOthersItemId = gMenusState.hideOthersItemId;
void (*&setWindowSizeProc)(Point size) = gMenusState.setWindowSizeProc;
void (*&adjustWindowSizeProc)() = gMenusState.adjustWindowSizeProc;
void (*&minimiseWindowProc)() = gMenusState.minimiseWindowProc;
void ResetMenusState() { gMenusState = {}; }

namespace {

// Twenty ids, one per isEnabled slot; the Apple menu's id 128 is the first, so the disable and
// enable loops cover it too.
constexpr SInt16 kFirstMenuID = 128, kLastMenuID = 147;
// Id of the capture's menu that takes Command-Shift-Q; it lies outside the 128 to 147 range, so
// DisableAllMenus leaves it alone.
constexpr SInt16 kSwallowMenuID = 1000;

const UInt32 kCapturedCommands[] = {kHICommandPreferences, kHICommandHide, kHICommandHideOthers, kHICommandQuit};
// Sized from the command list so that one flag lines up with each command, index for index.
bool (&commandWasEnabled)[std::size(kCapturedCommands)] = gMenusState.commandWasEnabled;

// Pascal-string concatenation: the C string `a`, the Pascal string `b`, then the C string `c`,
// each cut to the room left under 255 bytes. For example, "Hide " with the name "\4Game" gives a
// length byte of 9 and the text "Hide Game".
void Join(unsigned char* to, const char* a, const unsigned char* b, const char* c) {
  to[0] = 0;
  auto add = [to](const unsigned char* s, size_t n) {
    n = std::min<size_t>(n, size_t(255 - to[0]));
    memcpy(to + 1 + to[0], s, n);
    to[0] = UInt8(to[0] + n);
  };
  add((const unsigned char*)a, strlen(a));
  add(b + 1, b[0]);
  add((const unsigned char*)c, strlen(c));
}

// Inserting after index CountMenuItems puts the text last, so a second count gives the new item's
// number for the key, modifier and command calls that follow.
void AppendItem(MenuRef menu, const unsigned char* text, char key, UInt8 modifiers, UInt32 command) {
  InsertMenuItemText(menu, text, CountMenuItems(menu));
  SInt16 item = CountMenuItems(menu);
  SetMenuItemCommandKey(menu, item, key);
  SetMenuItemModifiers(menu, item, modifiers);
  SetMenuItemCommandID(menu, item, command);
}

// A one-character Pascal string holding a dash, which the menu model takes as a separator line.
void AppendSeparator(MenuRef menu) { AppendMenu(menu, (const unsigned char*)"\1-"); }

// The items that act on the program or its window, whose command keys outlive
// a screen's flush of typed-ahead input: Quit, Hide, and the Window menu's
// sizes and full screen. The edit items act on the screen in front.
bool IsProgramCommand(SInt32 choice) {
  // A choice packs the menu id in its high 16 bits and the item number in its low 16.
  const SInt16 menu = SInt16(choice >> 16), item = SInt16(choice & 0xFFFF);
  if (windowMenuID && menu == windowMenuID) return true;
  if (menu != kAppleMenuID) return false;
  const UInt32 command = GetMenuItemCommandID(GetMenuHandle(menu), item);
  return command == kHICommandQuit || command == kHICommandHide;
}

// The commands that the system puts in every application's menu.
void AppendSystemItems(MenuRef menu) {
  // One buffer serves both Joins; each Join starts it afresh at length 0.
  Str255 text;
  AppendSeparator(menu);
  AppendItem(menu, (const unsigned char*)"\14Preferences\xC9", ',', kMenuNoModifiers, kHICommandPreferences);
  // Preferences is added disabled; the capture records this state and restores it.
  DisableMenuItem(menu, CountMenuItems(menu));
  AppendSeparator(menu);
  Join(text, "Hide ", APPL.name, "");
  AppendItem(menu, text, 'H', kMenuNoModifiers, kHICommandHide);
  AppendItem(menu, (const unsigned char*)"\13Hide Others", 'H', kMenuOptionModifier, kHICommandHideOthers);
  AppendSeparator(menu);
  Join(text, "Quit ", APPL.name, "");
  AppendItem(menu, text, 'Q', kMenuNoModifiers, kHICommandQuit);
}

// The flag is 1 only while CustomEvents runs, so the application can tell this event apart from
// the others.
void RaiseForCustomEvents(UInt8* flag) {
  *flag = 1;
  APPL.CustomEvents();
  *flag = 0;
}

// Point holds v first, so height comes first here. In full screen, the size is only recorded and
// full screen is left; in a window, the window is resized at once.
void ChooseWindowSize(SInt16 width, SInt16 height) {
  if (setWindowSizeProc) setWindowSizeProc(Point{height, width});
  if (!IsFullScreen()) {
    if (adjustWindowSizeProc) adjustWindowSizeProc();
  } else {
    FullScreenMode(0);
  }
}

SInt32 MenuKeyOfEvent(const EventRecord* event) {
  // The character code is the low byte of the event's message.
  return MenuKey(char(event->message & charCodeMask), event->modifiers);
}

// Case-insensitive for A to Z; a name that is a prefix of another first.
int Fold(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Example: "\5apple" against "\11Apple Pie": the first five folded characters are equal, so the
// longer name sorts after.
bool SortsAfter(const unsigned char* a, const unsigned char* b) {
  size_t n = std::min(a[0], b[0]);
  for (size_t i = 1; i <= n; ++i)
    if (Fold(a[i]) != Fold(b[i])) return Fold(a[i]) > Fold(b[i]);
  return a[0] > b[0];
}

}  // namespace

void InitMenuBar(unsigned char hideMenuBar) {
  // A game window always shows the bar, whatever the caller asked for.
  if (APPL.gameWindow) hideMenuBar = 0;
  // The menus and procs are built only on the first call; later calls only redraw, measure and
  // maybe hide the bar again.
  if (!menuBarINIT) {
    MenuRef apple = NewMenu(kAppleMenuID, (const unsigned char*)"\1\x14");
    InsertMenu(apple, 0);
    Str255 about;
    // The About item goes in at index 0 and so becomes item 1, which HandleMenu opens as the About
    // dialog.
    Join(about, "About ", APPL.name, "\xC9");  // Mac Roman ellipsis
    InsertMenuItemText(apple, about, 0);
    SetApplicationMenuTitle(APPL.name);
    AppendSystemItems(apple);
    APPL.InitLocalMenus();
    menuKeyProc = MenuKeyOfEvent;
    handleMenuProc = HandleMenu;
    captureMenusProc = CaptureMenus;
    SetProgramCommandProc(IsProgramCommand);
  }
  menuBarINIT = true;
  DrawMenuBar();
  // The height must be read before GetMenuBarBounds, which uses it for the bar's bottom edge.
  menuBarHeight = GetMBarHeight();
  GetMenuBarBounds(&menuBarRECT);
  if (hideMenuBar) QK_HideMenuBar();
}

void HandleMenu(SInt16 menu, SInt16 item) {
  // These globals stay set only while CustomEvents runs below; they are cleared before return.
  menuCLICKED = 1;
  theMENU = menu;
  theITEM = item;
  if (menu == kAppleMenuID) {
    UInt32 command = GetMenuItemCommandID(GetMenuHandle(menu), item);
    if (item == 1)
      APPL.AboutDialog();
    else if (command == kHICommandQuit)
      SendCoreEvent(kAEQuitApplicationID);
    else if (command == kHICommandHide && minimiseWindowProc)
      minimiseWindowProc();
    else if (command == kHICommandPreferences)
      SendCoreEvent(kAEShowPreferences);
  } else if (windowMenuID && menu == windowMenuID) {
    // Items 1 and 2 are the Small and Large entries that InsertWindowMenu appends; item 3 is its
    // separator.
    if (item == 1)
      ChooseWindowSize(640, 480);
    else if (item == 2)
      ChooseWindowSize(1024, 768);
    else if (item == fullScreenItemID && APPL.gameWindow) {
      // Full screen is toggled only when a game window exists; fullScreenEVENT is raised after the
      // switch, so the application sees the new mode.
      FullScreenMode(IsFullScreen() ? 0 : 1);
      RaiseForCustomEvents(&fullScreenEVENT);
    }
  }
  APPL.CustomEvents();
  menuCLICKED = 0;
  // Takes the highlight off the chosen menu's title.
  HiliteMenu(0);
}

void InsertWindowMenu(SInt16 id) {
  windowMenuID = id;
  MenuRef menu = NewMenu(id, (const unsigned char*)"\6Window");
  InsertMenu(menu, 0);
  AppendMenu(menu, (const unsigned char*)"\7Small/1");
  AppendMenu(menu, (const unsigned char*)"\7Large/2");
  AppendSeparator(menu);
  AppendMenu(menu, (const unsigned char*)"\15Full Screen/F");
  // The fourth item: two sizes and a separator come before it.
  fullScreenItemID = 4;
  CheckMenuItem(menu, fullScreenItemID, IsFullScreen());
}

void GetMenuBarBounds(Rect* bounds) {
  Rect area = Platform().MainScreen();
  Rect content;
  if (MainWindow() && Platform().WindowContent(&content)) {
    area = content;
    // Example: content from left 100 to right 900 with titles 300 wide gives a bar from 100 to
    // 400.
    area.right = SInt16(std::min(int(content.right), content.left + MenuBarWidth()));
  }
  *bounds = Rect{area.top, area.left, SInt16(area.top + menuBarHeight), area.right};
}

// The window moves and changes size, and its bar with it.
void GlobalizeMenuBar() {
  Rect content;
  if (!MainWindow() || !Platform().WindowContent(&content)) return;
  if (menuBarINIT) GetMenuBarBounds(&menuBarRECT);
  // Window coordinates: for example, a bar at global top 50, left 100 over content at top 50, left
  // 100 becomes 0, 0.
  gMenuBarRECT = Rect{SInt16(menuBarRECT.top - content.top), SInt16(menuBarRECT.left - content.left),
                      SInt16(menuBarRECT.bottom - content.top), SInt16(menuBarRECT.right - content.left)};
}

bool MenuBarOverGame(const Rect& game) {
  GlobalizeMenuBar();
  return RectsOverlap(&gMenuBarRECT, &game);
}

namespace {

// Makes a global point relative to the bar's top left, as the tracking calls expect.
Point BarPoint(Point global) { return Point{SInt16(global.v - menuBarRECT.top), SInt16(global.h - menuBarRECT.left)}; }

}  // namespace

bool MenuBarMouseDown(Point global) { return MenuTrackDown(BarPoint(global)); }

void MenuBarMouseUp(Point global) {
  // A choice of 0 means the release chose no item.
  SInt32 choice = MenuTrackUp(BarPoint(global));
  if (choice) HandleMenu(SInt16(choice >> 16), SInt16(choice & 0xFFFF));
}

void MenuBarPointer(Point global) { MenuTrackMove(BarPoint(global)); }

bool MenuBarHasPointer() {
  if (!menuBarINIT || !IsMenuBarVisible()) return false;
  if (MenuTracking().openMenu) return true;
  Point p = Platform().GlobalMouse();
  // Half-open on both axes: the bottom row and the right column lie outside the bar.
  return p.v >= menuBarRECT.top && p.v < menuBarRECT.bottom && p.h >= menuBarRECT.left && p.h < menuBarRECT.right;
}

SInt16 FreeMenuID() {
  // The first unused id from 128 upward; once the bar is built, 128 is the Apple menu's, so the
  // search starts past it. The search has no upper bound.
  SInt16 id = kFirstMenuID;
  while (GetMenuHandle(id)) ++id;
  return id;
}

MenuRef FindAppleMenu() { return nullptr; }

SInt16 FindMenuItemByText(MenuRef menu, const unsigned char* text, SInt16 first) {
  Str255 itemText;
  // A `first` below 1 starts at item 1; -1 means no item matched.
  for (SInt16 item = std::max<SInt16>(first, 1); item <= CountMenuItems(menu); ++item) {
    GetMenuItemText(menu, item, itemText);
    // Compares the length byte and every character exactly, so case matters here, unlike in
    // BuildMenuAlphabetic.
    if (memcmp(itemText, text, size_t(text[0]) + 1) == 0) return item;
  }
  return -1;
}

SInt16 CheckMenuItemByText(MenuRef menu, const unsigned char* text, unsigned char checked, SInt16 first) {
  SInt16 item = FindMenuItemByText(menu, text, first);
  if (item != -1) CheckMenuItem(menu, item, checked != 0);
  return item;
}

SInt16 EnableMenuItemByText(MenuRef menu, const unsigned char* text, SInt16 first) {
  SInt16 item = FindMenuItemByText(menu, text, first);
  if (item != -1) EnableMenuItem(menu, item);
  return item;
}

SInt16 DisableMenuItemByText(MenuRef menu, const unsigned char* text, SInt16 first) {
  SInt16 item = FindMenuItemByText(menu, text, first);
  if (item != -1) DisableMenuItem(menu, item);
  return item;
}

void AddMenuItems(MenuRef from, MenuRef* to) {
  Str255 text;
  for (SInt16 i = 1; i <= CountMenuItems(from); ++i) {
    GetMenuItemText(from, i, text);
    // Item i of the source is inserted after item i of the target, keeping the source's order.
    InsertMenuItemText(*to, text, i);
  }
}

void BuildMenuAlphabetic(MenuRef menu, const std::vector<const unsigned char*>& names) {
  // Sorts indices rather than names, so the caller's array stays as it was; a bubble pass repeats
  // until one makes no swap.
  std::vector<SInt16> index(names.size());
  for (size_t i = 0; i < index.size(); ++i) index[i] = SInt16(i);
  for (bool swapped = true; swapped;) {
    swapped = false;
    for (size_t j = 0; j + 1 < index.size(); ++j) {
      if (SortsAfter(names[size_t(index[j])], names[size_t(index[j + 1])]) && index[j] < index[j + 1]) {
        std::swap(index[j], index[j + 1]);
        swapped = true;
      }
    }
  }
  for (SInt16 i : index) InsertMenuItemText(menu, names[size_t(i)], CountMenuItems(menu));
}

void SetControlPopupMenuHandle_(OpaqueControlRef* control, MenuRef menu) {
  control->popupMenu = menu;
  control->minimum = 0;
  // The pop-up's value range runs from 0 to the menu's item count.
  control->maximum = CountMenuItems(menu);
}

void DisableAllMenus() {
  // In OSX mode a second disable does nothing, so the saved states are not overwritten with
  // all-off.
  if (OSXMode() && !menusEnabled) return;
  for (SInt16 id = kFirstMenuID; id <= kLastMenuID; ++id) {
    MenuRef menu = GetMenuHandle(id);
    if (!menu) continue;
    // Item 0 stands for the whole menu; its state is saved so that EnableAllMenus turns on only
    // the menus that were on before.
    isEnabled[id - kFirstMenuID] = IsMenuItemEnabled(menu, 0);
    DisableMenuItem(menu, 0);
  }
  menusEnabled = false;
}

void EnableAllMenus() {
  if (OSXMode() && menusEnabled) return;
  for (SInt16 id = kFirstMenuID; id <= kLastMenuID; ++id) {
    MenuRef menu = GetMenuHandle(id);
    if (menu && isEnabled[id - kFirstMenuID]) EnableMenuItem(menu, 0);
  }
  menusEnabled = true;
}

// No system call hides the system's interface here, so the capture swallows
// the shortcuts with items of its own: Command-Shift-Q, Command-H and
// Command-Option-H.
void CaptureMenus(bool capture) {
  MenuRef apple = GetMenuHandle(kAppleMenuID);
  if (capture) {
    // A command that was off before the capture (the game disables
    // Preferences, which it ignores) stays off after the release.
    for (size_t i = 0; i < std::size(kCapturedCommands); ++i) {
      MenuRef menu = nullptr;
      SInt16 item = 0;
      // True only when the command is found and its item is enabled; a command missing from the
      // menu counts as off.
      commandWasEnabled[i] = GetIndMenuItemWithCommandID(apple, kCapturedCommands[i], 1, &menu, &item) == noErr &&
                             menu && IsMenuItemEnabled(menu, item);
    }
    // An open menu is closed first, so no choice made during the capture goes through.
    MenuTrackCancel();
    DisableAllMenus();
    MenuRef swallow = NewMenu(kSwallowMenuID, (const unsigned char*)"");
    // A blank item with the key Q, given the Shift modifier below, so Command-Shift-Q picks this
    // inert item.
    AppendMenu(swallow, (const unsigned char*)"\3 /Q");
    SetMenuItemModifiers(swallow, 1, kMenuShiftModifier);
    InsertMenu(swallow, 0);
    for (UInt32 command : kCapturedCommands) DisableMenuCommand(apple, command);
    if (!apple) return;
    AppendMenu(apple, (const unsigned char*)"\6hide/H");
    // The two item numbers are kept for the release; "hide others" gets Option, so it takes
    // Command-Option-H.
    hideItemId = CountMenuItems(apple);
    AppendMenu(apple, (const unsigned char*)"\15hide others/H");
    hideOthersItemId = CountMenuItems(apple);
    SetMenuItemModifiers(apple, hideOthersItemId, kMenuOptionModifier);
  } else {
    EnableAllMenus();
    DisposeMenu(GetMenuHandle(kSwallowMenuID));
    for (size_t i = 0; i < std::size(kCapturedCommands); ++i)
      if (commandWasEnabled[i]) EnableMenuCommand(apple, kCapturedCommands[i]);
    if (!apple) return;
    DeleteMenuItem(apple, hideItemId);
    // Deleting the hide item moves hide others up into its number, so the same index is deleted
    // twice.
    DeleteMenuItem(apple, hideItemId);
  }
}
