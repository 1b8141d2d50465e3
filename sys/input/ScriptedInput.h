#pragma once
// An input source for tests: the test sets keys, cursor and controller before each frame and
// reads back what the code under test did (cursor warps, shown state, injected keys, acquire
// and poll calls). The controller answers as a real one would: while it is unplugged, polls and
// acquires report kInputLost; once plugged in again one Acquire brings it back.
#include <initializer_list>
#include <vector>

#include "sys/input/InputSource.h"
#include "sys/input/KeyboardState.h"

namespace sys::input {

class ScriptedInput final : public IInputSource {
public:
    ScriptedInput();

    // Exactly these keys are down now: newly listed keys count as pressed, unlisted keys go up.
    void SetKeys(std::initializer_list<int> keys);

    std::int16_t GetAsyncKeyState(int virtualKey) override { return keyboard.Query(virtualKey); }
    bool GetCursorPos(CursorPoint* point) override;
    bool SetCursorPos(int x, int y) override;
    void ShowCursor(bool show) override { cursorShown = show; }
    void InjectKey(std::uint8_t virtualKey, std::uint8_t scanCode, std::uint32_t flags) override;
    IGameController* OpenController() override;
    void CloseController() override { controllerOpen = false; }

    KeyboardState keyboard;
    bool cursorReadable = true;
    CursorPoint cursor;
    // False: warps are refused and the cursor stays where it is.
    bool warpWorks = true;
    bool cursorShown = true;
    std::vector<CursorPoint> warps;

    struct Injected {
        std::uint8_t virtualKey, scanCode;
        std::uint32_t flags;
    };
    std::vector<Injected> injected;

    // Whether a controller is attached, and its reading.
    bool controllerAttached = false;
    ControllerState controller;
    bool controllerOpen = false;
    int acquireCalls = 0, pollCalls = 0;
    // Forces the next GetState to fail with this code once (S_OK: no failure).
    HRESULT failNextGetState = S_OK;

private:
    class Controller final : public IGameController {
    public:
        explicit Controller(ScriptedInput& owner) : m_Owner(owner) {}
        HRESULT Acquire() override;
        HRESULT Unacquire() override;
        HRESULT Poll() override;
        HRESULT GetState(ControllerState* state) override;

    private:
        ScriptedInput& m_Owner;
        bool m_Acquired = false;
    };

    Controller m_Controller{*this};
    std::vector<int> m_Keys;
};

}  // namespace sys::input
