#pragma once
// The first game controller through SDL2's game-controller subsystem, polled each frame, read as
// a ControllerState (the mapping is written down in ControllerState.h). SDL serves controllers
// only; the keyboard and the cursor come from the focused window.
#include <memory>

#include "sys/input/GameController.h"

struct _SDL_GameController;

namespace sys::input {

// A controller reading in SDL's units: sticks -32768 ... 32767 (down positive), triggers
// 0 ... 32767.
struct SdlControllerReading {
    std::int16_t leftX = 0, leftY = 0, rightX = 0, rightY = 0, leftTrigger = 0, rightTrigger = 0;
    bool a = false, b = false, x = false, y = false, back = false, start = false;
    bool leftStick = false, rightStick = false, leftShoulder = false, rightShoulder = false;
    bool up = false, down = false, left = false, right = false;
};

class SdlGameController final : public IGameController {
public:
    // Starts SDL's game-controller subsystem and opens the first attached controller; null, with
    // the subsystem released again, when none is attached or SDL cannot start.
    static std::unique_ptr<SdlGameController> OpenFirst();
    ~SdlGameController() override;
    SdlGameController(const SdlGameController&) = delete;
    SdlGameController& operator=(const SdlGameController&) = delete;

    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT Poll() override;
    HRESULT GetState(ControllerState* state) override;

    static ControllerState Map(const SdlControllerReading& reading);

private:
    explicit SdlGameController(_SDL_GameController* controller) : m_Controller(controller) {}
    bool Attached() const;
    void Close();

    _SDL_GameController* m_Controller;
    bool m_Acquired = false;
    ControllerState m_State;
};

}  // namespace sys::input
