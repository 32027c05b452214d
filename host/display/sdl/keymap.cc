// SDL scancodes to the platform's raw key codes, and SDL's modifier state to qualifier bits.
#include "host/display/sdl/keymap.h"

#include <SDL2/SDL.h>

namespace qiro::display {

// Translates keyboard state from SDL's terms into the platform's, with two functions that keep no
// state. One maps a scancode to a raw key code: letters, digits and F1 to F10 are computed from
// their position in a run, and the scattered rest goes through a switch. The other rebuilds the
// qualifier bits from SDL's modifier mask. Scancodes name key positions, so the raw code does not
// depend on the user's keyboard layout. Callers must test for -1 before they combine the code with
// other bits.
int rawKeyFromScancode(int sc) {
  // Letters in keyboard rows, as the platform numbers them.
  static const char *const rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  // Code of the first key in each row; the others count up from it. S stands at index 1 of the
  // second row, so it gives 0x20 + 1 = 0x21.
  static const int rowBase[] = {0x10, 0x20, 0x31};
  // SDL numbers its letter scancodes alphabetically, so the offset from A yields the letter, which
  // is then searched for in the rows.
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    const char c = char('a' + (sc - SDL_SCANCODE_A));
    for (int r = 0; r < 3; ++r)
      for (int i = 0; rows[r][i]; ++i)
        if (rows[r][i] == c)
          return rowBase[r] + i;
  }
  // SDL places 0 after 9, so the 0 key ends this range: its offset of 9 gives 0x0A.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
    return 0x01 + (sc - SDL_SCANCODE_1);
  // Ends at 0x59 for F10; F11 and F12 have codes outside this run and are handled in the switch.
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
    return 0x50 + (sc - SDL_SCANCODE_F1);
  switch (sc) {
    case SDL_SCANCODE_GRAVE:
      return 0x00;
    case SDL_SCANCODE_MINUS:
      return 0x0B;
    case SDL_SCANCODE_EQUALS:
      return 0x0C;
    case SDL_SCANCODE_BACKSLASH:
      return 0x0D;
    case SDL_SCANCODE_KP_0:
      return 0x0F;
    case SDL_SCANCODE_LEFTBRACKET:
      return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET:
      return 0x1B;
    case SDL_SCANCODE_KP_1:
      return 0x1D;
    case SDL_SCANCODE_KP_2:
      return 0x1E;
    case SDL_SCANCODE_KP_3:
      return 0x1F;
    case SDL_SCANCODE_SEMICOLON:
      return 0x29;
    case SDL_SCANCODE_APOSTROPHE:
      return 0x2A;
    case SDL_SCANCODE_NONUSHASH:
      return 0x2B;
    case SDL_SCANCODE_KP_4:
      return 0x2D;
    case SDL_SCANCODE_KP_5:
      return 0x2E;
    case SDL_SCANCODE_KP_6:
      return 0x2F;
    case SDL_SCANCODE_NONUSBACKSLASH:
      return 0x30;
    case SDL_SCANCODE_COMMA:
      return 0x38;
    case SDL_SCANCODE_PERIOD:
      return 0x39;
    case SDL_SCANCODE_SLASH:
      return 0x3A;
    case SDL_SCANCODE_KP_PERIOD:
      return 0x3C;
    case SDL_SCANCODE_KP_7:
      return 0x3D;
    case SDL_SCANCODE_KP_8:
      return 0x3E;
    case SDL_SCANCODE_KP_9:
      return 0x3F;
    case SDL_SCANCODE_SPACE:
      return 0x40;
    case SDL_SCANCODE_BACKSPACE:
      return 0x41;
    case SDL_SCANCODE_TAB:
      return 0x42;
    case SDL_SCANCODE_KP_ENTER:
      return 0x43;
    case SDL_SCANCODE_RETURN:
      return 0x44;
    case SDL_SCANCODE_ESCAPE:
      return 0x45;
    case SDL_SCANCODE_DELETE:
      return 0x46;
    case SDL_SCANCODE_INSERT:
      return 0x47;
    case SDL_SCANCODE_PAGEUP:
      return 0x48;
    case SDL_SCANCODE_PAGEDOWN:
      return 0x49;
    case SDL_SCANCODE_KP_MINUS:
      return 0x4A;
    case SDL_SCANCODE_F11:
      return 0x4B;
    case SDL_SCANCODE_UP:
      return 0x4C;
    case SDL_SCANCODE_DOWN:
      return 0x4D;
    case SDL_SCANCODE_RIGHT:
      return 0x4E;
    case SDL_SCANCODE_LEFT:
      return 0x4F;
    case SDL_SCANCODE_KP_LEFTPAREN:
      return 0x5A;
    case SDL_SCANCODE_KP_RIGHTPAREN:
      return 0x5B;
    case SDL_SCANCODE_KP_DIVIDE:
      return 0x5C;
    case SDL_SCANCODE_KP_MULTIPLY:
      return 0x5D;
    case SDL_SCANCODE_KP_PLUS:
      return 0x5E;
    case SDL_SCANCODE_HELP:
      return 0x5F;
    case SDL_SCANCODE_LSHIFT:
      return 0x60;
    case SDL_SCANCODE_RSHIFT:
      return 0x61;
    case SDL_SCANCODE_CAPSLOCK:
      return 0x62;
    // Both Ctrl keys share one code, whereas Shift, Alt and GUI keep left and right apart.
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
      return 0x63;
    case SDL_SCANCODE_LALT:
      return 0x64;
    case SDL_SCANCODE_RALT:
      return 0x65;
    case SDL_SCANCODE_LGUI:
      return 0x66;
    case SDL_SCANCODE_RGUI:
      return 0x67;
    case SDL_SCANCODE_F12:
      return 0x6F;
    case SDL_SCANCODE_HOME:
      return 0x70;
    case SDL_SCANCODE_END:
      return 0x71;
  }
  return -1;
}

// The tests are independent, so held modifiers add up; 0 means none is active.
uint16_t qualifierFromModifiers(int mod) {
  uint16_t q = 0;
  if (mod & KMOD_LSHIFT)
    q |= qualifier::LShift;
  if (mod & KMOD_RSHIFT)
    q |= qualifier::RShift;
  if (mod & KMOD_CAPS)
    q |= qualifier::CapsLock;
  // KMOD_CTRL is SDL's mask for both Ctrl keys, and either one sets the single Control bit.
  if (mod & KMOD_CTRL)
    q |= qualifier::Control;
  if (mod & KMOD_LALT)
    q |= qualifier::LAlt;
  if (mod & KMOD_RALT)
    q |= qualifier::RAlt;
  if (mod & KMOD_LGUI)
    q |= qualifier::LCommand;
  if (mod & KMOD_RGUI)
    q |= qualifier::RCommand;
  return q;
}

}  // namespace qiro::display
