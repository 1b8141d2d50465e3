/*
 * Plays keyboard, cursor and controller from public fields that a test sets, and records the calls
 * made on them. Key queries and injected keys share one KeyboardState, while the inner controller
 * reads its attachment, reading and forced failure from the owning ScriptedInput.
 */
#include "sys/input/ScriptedInput.h"

#include <algorithm>


namespace sys::input {

ScriptedInput::ScriptedInput() = default;

// Releases are worked out against the previous call's list and come first: going from VK_SHIFT to
// VK_LSHIFT, a later release of the generic key would lift the left key again.
void ScriptedInput::SetKeys(std::initializer_list<int> keys) {
    for (int key : m_Keys)
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) keyboard.KeyUp(key);
    for (int key : keys) keyboard.KeyDown(key);
    m_Keys.assign(keys.begin(), keys.end());
}

bool ScriptedInput::GetCursorPos(CursorPoint* point) {
    if (!point || !cursorReadable) return false;
    *point = cursor;
    return true;
}

bool ScriptedInput::SetCursorPos(int x, int y) {
    // Recorded before the refusal check, so refused warps are listed too.
    warps.push_back({x, y});
    if (!warpWorks) return false;
    cursor = {x, y};
    return true;
}

void ScriptedInput::InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) {
    injected.push_back({virtualKey, scanCode, flags});
    keyboard.Inject(virtualKey, flags);
}

IGameController* ScriptedInput::OpenController() {
    if (!controllerAttached) return nullptr;
    controllerOpen = true;
    return &m_Controller;
}

HRESULT ScriptedInput::Controller::Acquire() {
    ++m_Owner.acquireCalls;
    m_Acquired = m_Owner.controllerAttached;
    return m_Acquired ? S_OK : kInputLost;
}

HRESULT ScriptedInput::Controller::Unacquire() {
    m_Acquired = false;
    return S_OK;
}

HRESULT ScriptedInput::Controller::Poll() {
    ++m_Owner.pollCalls;
    // Unplugging drops the acquisition, so after replugging Poll answers kNotAcquired until
    // Acquire is called.
    if (!m_Owner.controllerAttached) m_Acquired = false;
    if (!m_Acquired) return m_Owner.controllerAttached ? kNotAcquired : kInputLost;
    return S_OK;
}

HRESULT ScriptedInput::Controller::GetState(ControllerState* state) {
    if (!state) return E_POINTER;
    if (!m_Acquired) return kNotAcquired;
    // Checked after the pointer and acquisition tests, so a call failing there does not use up the
    // forced failure.
    if (m_Owner.failNextGetState != S_OK) {
        const HRESULT failure = m_Owner.failNextGetState;
        m_Owner.failNextGetState = S_OK;
        return failure;
    }
    *state = m_Owner.controller;
    return S_OK;
}

}  // namespace sys::input
