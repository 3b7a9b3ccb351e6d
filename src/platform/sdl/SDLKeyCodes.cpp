#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_scancode.h>
#include <SDL2/SDL_video.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include <cstring>

#include "platform/KeyCodes.h"
#include "platform/sdl/DisplayKeys.h"

namespace {

// Each SDL scancode that has a virtual key code, and the Linux input code
// of the key (0 where the key has none of its own): X servers and XWayland
// number a key by its input code plus 8.
struct ScancodeKey {
  SDL_Scancode scancode;
  UInt8 keyCode;
  int inputCode;
};

const ScancodeKey scancodeKeys[] = {
    {SDL_SCANCODE_A, 0, KEY_A},
    {SDL_SCANCODE_S, 1, KEY_S},
    {SDL_SCANCODE_D, 2, KEY_D},
    {SDL_SCANCODE_F, 3, KEY_F},
    {SDL_SCANCODE_H, 4, KEY_H},
    {SDL_SCANCODE_G, 5, KEY_G},
    {SDL_SCANCODE_Z, 6, KEY_Z},
    {SDL_SCANCODE_X, 7, KEY_X},
    {SDL_SCANCODE_C, 8, KEY_C},
    {SDL_SCANCODE_V, 9, KEY_V},
    {SDL_SCANCODE_NONUSBACKSLASH, 10, KEY_102ND},
    {SDL_SCANCODE_B, 11, KEY_B},
    {SDL_SCANCODE_Q, 12, KEY_Q},
    {SDL_SCANCODE_W, 13, KEY_W},
    {SDL_SCANCODE_E, 14, KEY_E},
    {SDL_SCANCODE_R, 15, KEY_R},
    {SDL_SCANCODE_Y, 16, KEY_Y},
    {SDL_SCANCODE_T, 17, KEY_T},
    {SDL_SCANCODE_1, 18, KEY_1},
    {SDL_SCANCODE_2, 19, KEY_2},
    {SDL_SCANCODE_3, 20, KEY_3},
    {SDL_SCANCODE_4, 21, KEY_4},
    {SDL_SCANCODE_6, 22, KEY_6},
    {SDL_SCANCODE_5, 23, KEY_5},
    {SDL_SCANCODE_EQUALS, 24, KEY_EQUAL},
    {SDL_SCANCODE_9, 25, KEY_9},
    {SDL_SCANCODE_7, 26, KEY_7},
    {SDL_SCANCODE_MINUS, 27, KEY_MINUS},
    {SDL_SCANCODE_8, 28, KEY_8},
    {SDL_SCANCODE_0, 29, KEY_0},
    {SDL_SCANCODE_RIGHTBRACKET, 30, KEY_RIGHTBRACE},
    {SDL_SCANCODE_O, 31, KEY_O},
    {SDL_SCANCODE_U, 32, KEY_U},
    {SDL_SCANCODE_LEFTBRACKET, 33, KEY_LEFTBRACE},
    {SDL_SCANCODE_I, 34, KEY_I},
    {SDL_SCANCODE_P, 35, KEY_P},
    {SDL_SCANCODE_RETURN, 36, KEY_ENTER},
    {SDL_SCANCODE_RETURN2, 36, 0},
    {SDL_SCANCODE_L, 37, KEY_L},
    {SDL_SCANCODE_J, 38, KEY_J},
    {SDL_SCANCODE_APOSTROPHE, 39, KEY_APOSTROPHE},
    {SDL_SCANCODE_K, 40, KEY_K},
    {SDL_SCANCODE_SEMICOLON, 41, KEY_SEMICOLON},
    {SDL_SCANCODE_BACKSLASH, 42, KEY_BACKSLASH},
    {SDL_SCANCODE_NONUSHASH, 42, 0},
    {SDL_SCANCODE_COMMA, 43, KEY_COMMA},
    {SDL_SCANCODE_SLASH, 44, KEY_SLASH},
    {SDL_SCANCODE_N, 45, KEY_N},
    {SDL_SCANCODE_M, 46, KEY_M},
    {SDL_SCANCODE_PERIOD, 47, KEY_DOT},
    {SDL_SCANCODE_TAB, 48, KEY_TAB},
    {SDL_SCANCODE_SPACE, 49, KEY_SPACE},
    {SDL_SCANCODE_GRAVE, 50, KEY_GRAVE},
    {SDL_SCANCODE_BACKSPACE, 51, KEY_BACKSPACE},
    {SDL_SCANCODE_ESCAPE, 53, KEY_ESC},
    {SDL_SCANCODE_LCTRL, 55, KEY_LEFTCTRL},
    {SDL_SCANCODE_RCTRL, 55, KEY_RIGHTCTRL},
    {SDL_SCANCODE_LSHIFT, 56, KEY_LEFTSHIFT},
    {SDL_SCANCODE_RSHIFT, 56, KEY_RIGHTSHIFT},
    {SDL_SCANCODE_CAPSLOCK, 57, KEY_CAPSLOCK},
    {SDL_SCANCODE_LALT, 58, KEY_LEFTALT},
    {SDL_SCANCODE_RALT, 58, KEY_RIGHTALT},
    {SDL_SCANCODE_LGUI, 59, KEY_LEFTMETA},
    {SDL_SCANCODE_RGUI, 59, KEY_RIGHTMETA},
    {SDL_SCANCODE_F17, 64, KEY_F17},
    {SDL_SCANCODE_KP_PERIOD, 65, KEY_KPDOT},
    {SDL_SCANCODE_KP_MULTIPLY, 67, KEY_KPASTERISK},
    {SDL_SCANCODE_KP_PLUS, 69, KEY_KPPLUS},
    {SDL_SCANCODE_NUMLOCKCLEAR, 71, KEY_NUMLOCK},
    {SDL_SCANCODE_VOLUMEUP, 72, KEY_VOLUMEUP},
    {SDL_SCANCODE_VOLUMEDOWN, 73, KEY_VOLUMEDOWN},
    {SDL_SCANCODE_MUTE, 74, KEY_MUTE},
    {SDL_SCANCODE_KP_DIVIDE, 75, KEY_KPSLASH},
    {SDL_SCANCODE_KP_ENTER, 76, KEY_KPENTER},
    {SDL_SCANCODE_KP_MINUS, 78, KEY_KPMINUS},
    {SDL_SCANCODE_F18, 79, KEY_F18},
    {SDL_SCANCODE_F19, 80, KEY_F19},
    {SDL_SCANCODE_KP_EQUALS, 81, KEY_KPEQUAL},
    {SDL_SCANCODE_KP_0, 82, KEY_KP0},
    {SDL_SCANCODE_KP_1, 83, KEY_KP1},
    {SDL_SCANCODE_KP_2, 84, KEY_KP2},
    {SDL_SCANCODE_KP_3, 85, KEY_KP3},
    {SDL_SCANCODE_KP_4, 86, KEY_KP4},
    {SDL_SCANCODE_KP_5, 87, KEY_KP5},
    {SDL_SCANCODE_KP_6, 88, KEY_KP6},
    {SDL_SCANCODE_KP_7, 89, KEY_KP7},
    {SDL_SCANCODE_F20, 90, KEY_F20},
    {SDL_SCANCODE_KP_8, 91, KEY_KP8},
    {SDL_SCANCODE_KP_9, 92, KEY_KP9},
    {SDL_SCANCODE_INTERNATIONAL3, 93, KEY_YEN},
    {SDL_SCANCODE_INTERNATIONAL1, 94, KEY_RO},
    {SDL_SCANCODE_KP_COMMA, 95, KEY_KPCOMMA},
    {SDL_SCANCODE_F5, 96, KEY_F5},
    {SDL_SCANCODE_F6, 97, KEY_F6},
    {SDL_SCANCODE_F7, 98, KEY_F7},
    {SDL_SCANCODE_F3, 99, KEY_F3},
    {SDL_SCANCODE_F8, 100, KEY_F8},
    {SDL_SCANCODE_F9, 101, KEY_F9},
    {SDL_SCANCODE_LANG2, 102, KEY_HANJA},
    {SDL_SCANCODE_F11, 103, KEY_F11},
    {SDL_SCANCODE_LANG1, 104, KEY_HANGEUL},
    {SDL_SCANCODE_F13, 105, KEY_F13},
    {SDL_SCANCODE_PRINTSCREEN, 105, KEY_SYSRQ},
    {SDL_SCANCODE_F16, 106, KEY_F16},
    {SDL_SCANCODE_F14, 107, KEY_F14},
    {SDL_SCANCODE_SCROLLLOCK, 107, KEY_SCROLLLOCK},
    {SDL_SCANCODE_F10, 109, KEY_F10},
    {SDL_SCANCODE_APPLICATION, 110, KEY_COMPOSE},
    {SDL_SCANCODE_F12, 111, KEY_F12},
    {SDL_SCANCODE_F15, 113, KEY_F15},
    {SDL_SCANCODE_PAUSE, 113, KEY_PAUSE},
    {SDL_SCANCODE_INSERT, 114, KEY_INSERT},
    {SDL_SCANCODE_HOME, 115, KEY_HOME},
    {SDL_SCANCODE_PAGEUP, 116, KEY_PAGEUP},
    {SDL_SCANCODE_DELETE, 117, KEY_DELETE},
    {SDL_SCANCODE_F4, 118, KEY_F4},
    {SDL_SCANCODE_END, 119, KEY_END},
    {SDL_SCANCODE_F2, 120, KEY_F2},
    {SDL_SCANCODE_PAGEDOWN, 121, KEY_PAGEDOWN},
    {SDL_SCANCODE_F1, 122, KEY_F1},
    {SDL_SCANCODE_LEFT, 123, KEY_LEFT},
    {SDL_SCANCODE_RIGHT, 124, KEY_RIGHT},
    {SDL_SCANCODE_DOWN, 125, KEY_DOWN},
    {SDL_SCANCODE_UP, 126, KEY_UP},
    {SDL_SCANCODE_POWER, 127, KEY_POWER},
};

constexpr int kXKeyCodeOffset = 8;

// The X key code of a virtual key code: the first key of the table with it
// (the left one of a pair of modifiers); 0 for none.
int XKeyCode(UInt8 keyCode) {
  for (const ScancodeKey& k : scancodeKeys)
    if (k.keyCode == keyCode && k.inputCode) return k.inputCode + kXKeyCodeOffset;
  return 0;
}

// The program's own connection to the X server, for what SDL does not tell;
// null under another video driver or when none opens.
Display* XConnection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return nullptr;
  static Display* display = XOpenDisplay(nullptr);
  return display;
}

// The character the key types with Shift in the X server's current layout
// and group; 0 when it types none of ASCII or the server cannot be asked.
// SDL tells only a key's unshifted character, so the server's own map is
// read (each time: the layout may change while the program runs).
UInt8 XShiftedCharacter(UInt8 keyCode) {
  const int xKeyCode = keyCode <= 50 ? XKeyCode(keyCode) : 0;
  Display* display = xKeyCode ? XConnection() : nullptr;
  if (!display) return 0;
  XkbStateRec state;
  if (XkbGetState(display, XkbUseCoreKbd, &state) != Success) return 0;
  XkbDescPtr map = XkbGetMap(display, XkbKeyTypesMask | XkbKeySymsMask, XkbUseCoreKbd);
  if (!map) return 0;
  unsigned int modifiers = 0;
  KeySym symbol = NoSymbol;
  const unsigned int shiftInGroup = ShiftMask | (unsigned(state.group) << 13);
  const bool found = XkbTranslateKeyCode(map, KeyCode(xKeyCode), shiftInGroup, &modifiers, &symbol);
  XkbFreeKeyboard(map, 0, True);
  return found && symbol >= 0x21 && symbol <= 0x7E ? UInt8(symbol) : 0;
}

}  // namespace

UInt8 VirtualKeyCode(int sdlScancode) {
  for (const ScancodeKey& k : scancodeKeys)
    if (k.scancode == sdlScancode) return k.keyCode;
  return kNoKeyCode;
}

UInt8 SystemLayoutCharacter(UInt8 keyCode, bool shift) {
  const UInt8 us = KeyCharacterCode(keyCode, shift);
  // The main block's printing keys (key codes 0 to 50), the ISO key (10)
  // among them.
  constexpr UInt8 kLastMainBlockKey = 50;
  if (keyCode > kLastMainBlockKey || keyCode == keycode::kReturn || keyCode == keycode::kTab ||
      keyCode == keycode::kSpace)
    return us;
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  for (const ScancodeKey& k : scancodeKeys)
    if (k.keyCode == keyCode) {
      scancode = k.scancode;
      break;
    }
  const SDL_Keycode key = SDL_GetKeyFromScancode(scancode);
  if (key < 33 || key > 126) return us;
  if (!shift) return UInt8(key);
  if (UInt8 shifted = XShiftedCharacter(keyCode)) return shifted;
  if (key >= 'a' && key <= 'z') return UInt8(key - 'a' + 'A');
  // Without the server's map: where the layout puts the US character, the
  // US shifted one goes with it; elsewhere the plain one stands.
  return key == KeyCharacterCode(keyCode, false) ? us : UInt8(key);
}

bool ReadDisplayKeys(UInt8 map[16]) {
  Display* display = XConnection();
  if (!display) return false;
  // The keys are found by the input codes the server numbers them by; a
  // server that numbers them otherwise cannot be read so.
  static const bool inputNumbering = XKeysymToKeycode(display, XK_Left) == KEY_LEFT + kXKeyCodeOffset &&
                                     XKeysymToKeycode(display, XK_Escape) == KEY_ESC + kXKeyCodeOffset;
  if (!inputNumbering) return false;
  char held[32];
  XQueryKeymap(display, held);
  std::memset(map, 0, 16);
  for (const ScancodeKey& k : scancodeKeys) {
    const int x = k.inputCode + kXKeyCodeOffset;
    if (k.inputCode && (held[x >> 3] & (1 << (x & 7)))) map[k.keyCode >> 3] |= UInt8(1 << (k.keyCode & 7));
  }
  return true;
}
