#pragma once
// The input manager on the program's devices (sys/input): the keyboard state, the cursor of the
// focused window and the first game controller.
#include "engine/core/MathHelpers.h"
#include "engine/framework/InputManager.h"
#include "sys/input/InputSource.h"

namespace Zelta {

class zeIInputManagerPlatform {
public:
    virtual ~zeIInputManagerPlatform() = default;
    // The devices the manager reads.
    virtual sys::input::IInputSource* GetInputSource() = 0;
    // The game controller, null without one.
    virtual sys::input::IGameController*& GetPadDevice() = 0;
};

namespace Input {

class zeInputManagerPlatform : public zeInputManager, public zeIInputManagerPlatform {
public:
    int Init() override;
    // 1, or E_FAIL when the game controller could not be read (the pad is then unchanged).
    int Update() override;
    int Shutdown() override;
    // Setting it re-centres the cursor at once.
    int SetMouseCapture(bool capture) override;

    sys::input::IInputSource* GetInputSource() override { return m_Source; }
    sys::input::IGameController*& GetPadDevice() override { return m_PadDevice; }

    sys::input::CursorPoint GetLastCursor() const { return m_LastCursor; }
    Vec2 GetSmoothedDelta() const { return m_SmoothedDelta; }

protected:
    zeInputManagerPlatform();

private:
    friend class zeSingleton<zeInputManager, zeInputManagerPlatform>;

    // Opens the first controller: device kind 1 with one, 0 without.
    HRESULT SetUpDevices();
    // 1 with pad 0 filled; 0 with the pad unchanged after a failed poll (one Acquire attempt);
    // a failed read is returned.
    HRESULT PollController();
    void FillKeyboardMode0();
    void FillKeyboardMode1();
    void FillKeyboardMode2();
    // The cursor motion since the last frame, re-centred and smoothed into m_SmoothedDelta.
    void MouseLook();
    void Recentre();
    // Digit keys 1, 2, 3 override the sticks; true when one was down.
    bool DigitOverride();

    bool Key(int virtualKey);
    bool PressedSinceLastQuery(int virtualKey);

    sys::input::IInputSource* m_Source = nullptr;
    sys::input::IGameController* m_PadDevice = nullptr;
    sys::input::CursorPoint m_LastCursor;
    Vec2 m_SmoothedDelta;
    float m_Smoothing = 2.0f;
};

}  // namespace Input
}  // namespace Zelta
