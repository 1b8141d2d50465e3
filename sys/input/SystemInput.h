#pragma once
// The program's input: one keyboard state that the focused window feeds with its key events and
// that any code may read (render code reads F1, F4 and F5 this way), the cursor through the
// focused window's toolkit, injected keys into the same keyboard state, and the first game
// controller through SDL2.
#include <memory>

#include "sys/input/InputSource.h"
#include "sys/input/KeyboardState.h"
#include "sys/input/SdlCursorDevice.h"

namespace sys::input {

class SystemInput final : public IInputSource {
public:
    static SystemInput& Get();

    KeyboardState& Keyboard() { return m_Keyboard; }
    // The focused window's cursor functions, not owned; null falls back to SDL's while its video
    // runs.
    void SetCursorDevice(ICursorDevice* device) { m_Cursor = device; }

    std::int16_t GetAsyncKeyState(int virtualKey) override { return m_Keyboard.Query(virtualKey); }
    bool GetCursorPos(CursorPoint* point) override;
    bool SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override;
    void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    IGameController* OpenController() override;
    void CloseController() override;

private:
    SystemInput() = default;
    ICursorDevice* Cursor();

    KeyboardState m_Keyboard;
    ICursorDevice* m_Cursor = nullptr;
    SdlCursorDevice m_SdlCursor;
    std::unique_ptr<IGameController> m_Controller;
};

// The keyboard state of the program (SystemInput's).
KeyboardState& SystemKeyboard();
// The source the input manager reads: the program's unless another was installed (tests).
IInputSource& GetInputSource();
// Null restores the program's source.
void SetInputSource(IInputSource* source);

}  // namespace sys::input
