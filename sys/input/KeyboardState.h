#pragma once
// The state of the 256 virtual keys as the focused window reports them, read with the semantics
// of the asynchronous key state: the high bit (0x8000) while the key is down, the low bit when
// it was pressed since the last query of that key; the query clears the low bit. A side key
// (left or right Shift, Ctrl, Alt) also moves its generic key; a generic press without a side
// counts as the left key, so that both kinds of reader see it.
#include <array>
#include <cstdint>

namespace sys::input {

class KeyboardState {
public:
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    // The key-event form: KEYEVENTF_KEYUP releases, anything else presses.
    void Inject(int virtualKey, std::uint32_t flags);
    std::int16_t Query(int virtualKey);
    // Down now, without touching the pressed bit.
    bool IsDown(int virtualKey) const;
    // Every key up and no press pending: what a window that loses the focus leaves behind.
    void Clear();

private:
    void Set(int virtualKey, bool down);

    std::array<std::uint8_t, 256> m_Down{};
    std::array<std::uint8_t, 256> m_Pressed{};
};

}  // namespace sys::input
