// wxWidgets key codes as virtual keys.
#include <gtest/gtest.h>

#include <wx/defs.h>

#include "editor/WxKeys.h"
#include "sys/input/VirtualKeys.h"

namespace {

// Runs a table of wx key codes, some with a raw platform code, through VirtualKeyFromWxKey and
// compares each virtual key that comes back.
TEST(WxKeys, KeyCodesMapToVirtualKeys) {
    using namespace sys::input;
    // The raw code tells left from right where wx has one code for both: WXK_SHIFT gives VK_LSHIFT
    // with 0xffe1, VK_RSHIFT with 0xffe2. WXK_F24 expects 0.
    const struct {
        int keyCode;
        std::uint32_t raw;
        int virtualKey;
    } cases[] = {
        {'F', 0, 'F'},           {'f', 0, 'F'},
        {'7', 0, '7'},           {WXK_F5, 0, VK_F1 + 4},
        {WXK_NUMPAD3, 0, VK_NUMPAD0 + 3}, {WXK_RETURN, 0, VK_RETURN},
        {WXK_NUMPAD_ENTER, 0, VK_RETURN}, {WXK_ESCAPE, 0, VK_ESCAPE},
        {WXK_LEFT, 0, VK_LEFT},  {WXK_PAGEDOWN, 0, VK_NEXT},
        {WXK_SHIFT, 0xffe1, VK_LSHIFT}, {WXK_SHIFT, 0xffe2, VK_RSHIFT},
        {WXK_CONTROL, 0xffe4, VK_RCONTROL}, {WXK_ALT, 0xffe9, VK_LMENU},
        {'-', 0, VK_OEM_MINUS},  {WXK_F24, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyCode);
        EXPECT_EQ(VirtualKeyFromWxKey(c.keyCode, c.raw), c.virtualKey);
    }
}

}  // namespace
