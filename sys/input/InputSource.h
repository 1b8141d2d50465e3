#pragma once
// The devices the input manager reads once a frame: the keyboard state, the cursor and the first
// game controller, and the key injection with which the program presses keys itself. The
// program's source is SystemInput; tests script a ScriptedInput.
#include <cstdint>

#include "sys/input/CursorDevice.h"
#include "sys/input/GameController.h"

namespace sys::input {

class IInputSource {
public:
    virtual ~IInputSource() = default;
    // 0x8000 while down, bit 0 when pressed since the last query of that key (cleared by it).
    virtual std::int16_t GetAsyncKeyState(int virtualKey) = 0;
    virtual bool GetCursorPos(CursorPoint* point) = 0;
    virtual bool SetCursorPos(int x, int y) = 0;
    virtual void ShowCursor(bool show) = 0;
    // A key press, or its release with KEYEVENTF_KEYUP, as if typed.
    virtual void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) = 0;
    // The first attached game controller, owned by the source; null when none is attached.
    virtual IGameController* OpenController() = 0;
    virtual void CloseController() = 0;
};

}  // namespace sys::input
