/*
 * Maps a wx key code to a virtual key code, without keeping any state. Runs of consecutive codes
 * are handled first by arithmetic, and the switch takes the single keys. The raw key value matters
 * only for Shift, Control and Alt, where wx has one code for both sides. A key with no counterpart
 * gives 0, so callers must treat 0 as no key.
 */
#include "editor/WxKeys.h"

#include <wx/defs.h>

#include "sys/input/VirtualKeys.h"

namespace {

// GDK's key values of the side keys.
enum : std::uint32_t {
    kGdkShiftL = 0xffe1,
    kGdkShiftR = 0xffe2,
    kGdkControlL = 0xffe3,
    kGdkControlR = 0xffe4,
    kGdkAltL = 0xffe9,
    kGdkAltR = 0xffea,
};

}  // namespace

int VirtualKeyFromWxKey(int keyCode, std::uint32_t rawKeyCode) {
    using namespace sys::input;
    // Virtual key codes of letters and digits equal their ASCII capitals and digits, so these pass
    // through. Small letters are raised first: 'q' is 113 - 97 + 65 = 81, which is 'Q'.
    if (keyCode >= 'A' && keyCode <= 'Z') return keyCode;
    if (keyCode >= 'a' && keyCode <= 'z') return keyCode - 'a' + 'A';
    if (keyCode >= '0' && keyCode <= '9') return keyCode;
    // Relies on both sets numbering the keys in sequence: F5 is four past WXK_F1 and becomes VK_F1
    // + 4. F13 and above fall through to the switch and give 0.
    if (keyCode >= WXK_F1 && keyCode <= WXK_F12) return VK_F1 + (keyCode - WXK_F1);
    if (keyCode >= WXK_NUMPAD0 && keyCode <= WXK_NUMPAD9) return VK_NUMPAD0 + (keyCode - WXK_NUMPAD0);
    switch (keyCode) {
        case WXK_RETURN:
        // The keypad's Enter and navigation keys share the result of their main-block twins, so a
        // caller cannot tell them apart; keypad digits and operators keep codes of their own.
        case WXK_NUMPAD_ENTER: return VK_RETURN;
        case WXK_ESCAPE: return VK_ESCAPE;
        case WXK_BACK: return VK_BACK;
        case WXK_TAB: return VK_TAB;
        case WXK_SPACE: return VK_SPACE;
        case WXK_DELETE:
        case WXK_NUMPAD_DELETE: return VK_DELETE;
        case WXK_INSERT:
        case WXK_NUMPAD_INSERT: return VK_INSERT;
        case WXK_HOME:
        case WXK_NUMPAD_HOME: return VK_HOME;
        case WXK_END:
        case WXK_NUMPAD_END: return VK_END;
        case WXK_PAGEUP:
        case WXK_NUMPAD_PAGEUP: return VK_PRIOR;
        case WXK_PAGEDOWN:
        case WXK_NUMPAD_PAGEDOWN: return VK_NEXT;
        case WXK_LEFT:
        case WXK_NUMPAD_LEFT: return VK_LEFT;
        case WXK_RIGHT:
        case WXK_NUMPAD_RIGHT: return VK_RIGHT;
        case WXK_UP:
        case WXK_NUMPAD_UP: return VK_UP;
        case WXK_DOWN:
        case WXK_NUMPAD_DOWN: return VK_DOWN;
        case WXK_PAUSE: return VK_PAUSE;
        case WXK_CAPITAL: return VK_CAPITAL;
        case WXK_NUMLOCK: return VK_NUMLOCK;
        case WXK_SCROLL: return VK_SCROLL;
        case WXK_WINDOWS_LEFT: return VK_LWIN;
        case WXK_WINDOWS_RIGHT: return VK_RWIN;
        case WXK_NUMPAD_ADD:
        case WXK_ADD: return VK_ADD;
        case WXK_NUMPAD_SUBTRACT:
        case WXK_SUBTRACT: return VK_SUBTRACT;
        case WXK_NUMPAD_MULTIPLY:
        case WXK_MULTIPLY: return VK_MULTIPLY;
        case WXK_NUMPAD_DIVIDE:
        case WXK_DIVIDE: return VK_DIVIDE;
        case WXK_NUMPAD_DECIMAL:
        case WXK_DECIMAL: return VK_DECIMAL;
        // Only the right-hand raw value selects the right key; any other value, 0 included, counts
        // as the left one.
        case WXK_SHIFT: return rawKeyCode == kGdkShiftR ? VK_RSHIFT : VK_LSHIFT;
        case WXK_CONTROL: return rawKeyCode == kGdkControlR ? VK_RCONTROL : VK_LCONTROL;
        case WXK_ALT: return rawKeyCode == kGdkAltR ? VK_RMENU : VK_LMENU;
        // Punctuation is matched by its unshifted US character, so '-' is found here but '_' gives
        // 0. This minus differs from the keypad's, which is VK_SUBTRACT above.
        case '-': return VK_OEM_MINUS;
        case '=': return VK_OEM_PLUS;
        case '[': return VK_OEM_4;
        case ']': return VK_OEM_6;
        case '\\': return VK_OEM_5;
        case ';': return VK_OEM_1;
        case '\'': return VK_OEM_7;
        case '`': return VK_OEM_3;
        case ',': return VK_OEM_COMMA;
        case '.': return VK_OEM_PERIOD;
        case '/': return VK_OEM_2;
        default: return 0;
    }
}
