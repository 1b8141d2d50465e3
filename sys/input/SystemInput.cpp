/*
 * Routes cursor, key and controller requests to the devices that serve them, and chooses the input
 * source that callers receive. The singleton holds the keyboard state and the open controller; a
 * source installed beside it replaces it in GetInputSource, while SystemKeyboard still reads the
 * singleton.
 */
#include "sys/input/SystemInput.h"

#include "sys/input/SdlGameController.h"

namespace sys::input {

namespace {

IInputSource* g_Installed = nullptr;

}  // namespace

SystemInput& SystemInput::Get() {
    static SystemInput input;
    return input;
}

// Chosen anew on each call, so a window's device takes over as soon as it is set.
ICursorDevice* SystemInput::Cursor() {
    if (m_Cursor) return m_Cursor;
    return SdlCursorDevice::Available() ? &m_SdlCursor : nullptr;
}

bool SystemInput::GetCursorPos(CursorPoint* point) {
    ICursorDevice* cursor = Cursor();
    return point && cursor && cursor->GetPosition(point);
}

bool SystemInput::SetCursorPos(int x, int y) {
    ICursorDevice* cursor = Cursor();
    return cursor && cursor->SetPosition(x, y);
}

void SystemInput::ShowCursor(bool show) {
    if (ICursorDevice* cursor = Cursor()) cursor->Show(show);
}

void SystemInput::InjectKey(std::uint8_t virtualKey, std::uint8_t, std::uint32_t flags) {
    m_Keyboard.Inject(virtualKey, flags);
}

IGameController* SystemInput::OpenController() {
    // A failed open leaves the pointer null, so the next call tries again.
    if (!m_Controller) m_Controller = SdlGameController::OpenFirst();
    return m_Controller.get();
}

void SystemInput::CloseController() { m_Controller.reset(); }

KeyboardState& SystemKeyboard() { return SystemInput::Get().Keyboard(); }

IInputSource& GetInputSource() { return g_Installed ? *g_Installed : SystemInput::Get(); }

void SetInputSource(IInputSource* source) { g_Installed = source; }

}  // namespace sys::input
