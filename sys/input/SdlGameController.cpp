/*
 * Reads the first attached SDL game controller and converts it to the ControllerState layout.
 * OpenFirst starts the subsystem and opens the device; Acquire then allows polling, Poll samples
 * and maps the device into m_State, and GetState hands out that copy. A lost device ends the
 * acquisition, and the next Acquire looks for a replacement.
 */
#include "sys/input/SdlGameController.h"

#include <SDL.h>

#include <algorithm>

namespace sys::input {

namespace {

// Maps SDL's 16-bit range to -1000 ... 1000, truncating towards zero: 16384 gives 500, and -32768,
// one step further out than the positive end, still gives -1000.
std::int32_t ScaleAxis(std::int32_t value) { return std::clamp(value * 1000 / 32767, -1000, 1000); }

// The first attached device that SDL knows as a game controller, opened; null when none.
SDL_GameController* OpenFirstAttached() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i))
            if (SDL_GameController* controller = SDL_GameControllerOpen(i)) return controller;
    return nullptr;
}

void ReleaseSubsystem() {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    // SDL is shut down entirely only when no other subsystem is running, so a window's video in
    // the same process survives the controller's release.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

}  // namespace

ControllerState SdlGameController::Map(const SdlControllerReading& r) {
    ControllerState s;
    s.lX = ScaleAxis(r.leftX);
    s.lY = ScaleAxis(r.leftY);
    s.lRx = ScaleAxis(r.rightX);
    s.lRy = ScaleAxis(r.rightY);
    // Both triggers share one axis and cancel out: right at 32767 and left at 16384 give 1000 -
    // 500 = 500, and both fully pressed give 0.
    s.lZ = ScaleAxis(r.rightTrigger) - ScaleAxis(r.leftTrigger);
    // Opposite directions held together cancel, so up, down and right read as plain right, 9000.
    // With nothing left over, pov[0] keeps its default kPovCentred.
    const bool up = r.up && !r.down, down = r.down && !r.up;
    const bool left = r.left && !r.right, right = r.right && !r.left;
    if (up)
        s.pov[0] = right ? 4500 : left ? 31500 : 0;
    else if (down)
        s.pov[0] = right ? 13500 : left ? 22500 : 18000;
    else if (right)
        s.pov[0] = 9000;
    else if (left)
        s.pov[0] = 27000;
    // The order here sets the button indices that readers of the state rely on.
    const bool held[10] = {r.a,    r.b,     r.x,         r.y,         r.leftShoulder, r.rightShoulder,
                           r.back, r.start, r.leftStick, r.rightStick};
    for (int i = 0; i < 10; ++i) s.buttons[i] = held[i] ? 0x80 : 0;
    return s;
}

std::unique_ptr<SdlGameController> SdlGameController::OpenFirst() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    // Refreshes SDL's view of the devices before the search.
    SDL_GameControllerUpdate();
    SDL_GameController* controller = OpenFirstAttached();
    if (!controller) {
        // No object exists yet whose destructor would undo the SDL_InitSubSystem above, so it is
        // balanced here.
        ReleaseSubsystem();
        return nullptr;
    }
    return std::unique_ptr<SdlGameController>(new SdlGameController(controller));
}

SdlGameController::~SdlGameController() {
    // The device is closed while its subsystem is still running.
    Close();
    ReleaseSubsystem();
}

void SdlGameController::Close() {
    if (m_Controller) SDL_GameControllerClose(m_Controller);
    m_Controller = nullptr;
    m_Acquired = false;
}

bool SdlGameController::Attached() const {
    return m_Controller && SDL_GameControllerGetAttached(m_Controller) == SDL_TRUE;
}

// Keeps the open device if it is still attached; otherwise the dead handle is closed before
// another is opened, so that it is not leaked.
HRESULT SdlGameController::Acquire() {
    SDL_GameControllerUpdate();
    if (!Attached()) {
        // One look for a controller plugged in since; never a wait.
        Close();
        m_Controller = OpenFirstAttached();
        if (!m_Controller) return kInputLost;
    }
    m_Acquired = true;
    return S_OK;
}

HRESULT SdlGameController::Unacquire() {
    m_Acquired = false;
    return S_OK;
}

HRESULT SdlGameController::Poll() {
    if (!m_Acquired) return kNotAcquired;
    SDL_GameControllerUpdate();
    if (!Attached()) {
        // From here GetState refuses with kNotAcquired instead of repeating the last reading of a
        // device that has gone.
        m_Acquired = false;
        return kInputLost;
    }
    SdlControllerReading r;
    auto axis = [this](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(m_Controller, a); };
    auto button = [this](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(m_Controller, b) != 0; };
    r.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    r.leftY = axis(SDL_CONTROLLER_AXIS_LEFTY);
    r.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    r.rightY = axis(SDL_CONTROLLER_AXIS_RIGHTY);
    r.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    r.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    r.a = button(SDL_CONTROLLER_BUTTON_A);
    r.b = button(SDL_CONTROLLER_BUTTON_B);
    r.x = button(SDL_CONTROLLER_BUTTON_X);
    r.y = button(SDL_CONTROLLER_BUTTON_Y);
    r.back = button(SDL_CONTROLLER_BUTTON_BACK);
    r.start = button(SDL_CONTROLLER_BUTTON_START);
    r.leftStick = button(SDL_CONTROLLER_BUTTON_LEFTSTICK);
    r.rightStick = button(SDL_CONTROLLER_BUTTON_RIGHTSTICK);
    r.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    r.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    r.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    r.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    r.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    r.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    // Replaces the whole stored reading at once; the failing paths above leave it unchanged.
    m_State = Map(r);
    return S_OK;
}

// Makes no SDL call, so repeated calls between two polls return the same reading.
HRESULT SdlGameController::GetState(ControllerState* state) {
    if (!state) return E_POINTER;
    if (!m_Acquired) return kNotAcquired;
    *state = m_State;
    return S_OK;
}

}  // namespace sys::input
