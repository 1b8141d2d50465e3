/*
 * Fills pad 0 from the first game controller or, without one, from the keyboard and mouse. Init
 * opens the controller and thereby picks the device kind; after the base class's work, Update
 * either polls the controller or runs the fill method of the current emulation mode. Mouse look
 * ties several methods together: Recentre records where the cursor was left, and MouseLook
 * measures the next motion from there and smooths it into a delta that modes 0 and 2 turn into
 * stick values.
 */
#include "engine/framework/InputManagerPlatform.h"

#include <algorithm>

#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/ProgramGlobals.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace Zelta::Input {

using namespace sys::input;

namespace {

// Stick deflection for a direction key held without Shift; mode 1 uses 1.0 with Shift.
constexpr float kKeyStick = 0.51f;

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// -240 ... 240 is the dead zone; beyond it the left stick starts from 0 and reaches 1.0 at 1000.
float LeftAxis(std::int32_t v) {
    // Taking off the dead zone avoids a jump at its edge: 241 gives about 0.001, 620 gives 0.5.
    if (v > 240) return static_cast<float>(v - 240) / 760.0f;
    if (v < -240) return static_cast<float>(v + 240) / 760.0f;
    return 0.0f;
}

// Unlike the left stick, the dead zone is not subtracted, so the value jumps at its edge: 240
// gives 0, 241 gives 0.241 and 1000 gives 1.0.
float RightAxis(std::int32_t v) { return (v >= -240 && v <= 240) ? 0.0f : static_cast<float>(v) / 1000.0f; }

// One axis from two keys: 0 unless exactly one is down.
float KeyAxis(bool negative, bool positive, float magnitude) {
    if (negative == positive) return 0.0f;
    return negative ? -magnitude : magnitude;
}

}  // namespace

zeInputManager* GetInputManager() { return zeInputManager::GetInstance(); }

zeInputManagerPlatform::zeInputManagerPlatform() : m_Source(&sys::input::GetInputSource()) {}

// Any nonzero state counts, including the low bit that PressedSinceLastQuery tests alone, so a
// short tap between two frames can still register.
bool zeInputManagerPlatform::Key(int virtualKey) { return m_Source->GetAsyncKeyState(virtualKey) != 0; }

bool zeInputManagerPlatform::PressedSinceLastQuery(int virtualKey) {
    return (m_Source->GetAsyncKeyState(virtualKey) & 1) != 0;
}

// A missing controller is no failure: the kind falls back to keyboard and mouse and the result is
// still S_OK.
HRESULT zeInputManagerPlatform::SetUpDevices() {
    m_PadDevice = m_Source->OpenController();
    m_DeviceKind = m_PadDevice ? kInputDeviceController : kInputDeviceKeyboardMouse;
    return S_OK;
}

int zeInputManagerPlatform::Init() {
    // Must come first, because it resets the pads and would otherwise wipe the values set below.
    zeInputManager::Init();
    m_Source = &sys::input::GetInputSource();
    if (FAILED(SetUpDevices())) return E_FAIL;
    if (m_DeviceKind == kInputDeviceController) {
        // The result is not needed here, since PollController tries to acquire again whenever a
        // poll fails.
        m_PadDevice->Acquire();
        return 1;
    }
    for (zeVirtualPad& pad : m_Pads) {
        std::fill(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), 0);
        std::fill(std::begin(pad.m_PreviousButtons), std::end(pad.m_PreviousButtons), 0);
        pad.m_Reserved = -1.0f;
    }
    if (m_DeviceKind == kInputDeviceKeyboardMouse) {
        // Starting from the real cursor position keeps the first mouse-look frame from seeing a
        // jump.
        m_Source->GetCursorPos(&m_LastCursor);
        m_SmoothedDelta = {};
        m_Smoothing = 2.0f;
    }
    return 1;
}

// Repeats the base steps instead of calling the base method, which would delete the object before
// the devices are released. Subscribers and controllers go first, while the devices still exist.
int zeInputManagerPlatform::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteControllers(L"", 0);
    m_Source->CloseController();
    m_PadDevice = nullptr;
    m_Source->ShowCursor(true);
    delete this;
    return 1;
}

int zeInputManagerPlatform::SetMouseCapture(bool capture) {
    m_MouseCapture = capture ? 1 : 0;
    // Moves the reference point along with the cursor, so the jump to the centre does not count as
    // mouse motion.
    if (capture) Recentre();
    return 1;
}

int zeInputManagerPlatform::Update() {
    zeInputManager::Update();
    // While the application is inactive the pad keeps its last device state, though queued changes
    // and the update event have already been handled above.
    if (!g_AppActive) return 1;
    if (m_DeviceKind == kInputDeviceController) {
        if (!m_PadDevice) return 1;
        // PollController returns 0 after a failed poll, which FAILED would take for success, hence
        // the test for exactly 1.
        return PollController() == 1 ? 1 : E_FAIL;
    }
    zeVirtualPad& pad = m_Pads[0];
    // Saved before the clearing below, so that comparing the two arrays shows which buttons have
    // just gone down or up.
    std::copy(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), std::begin(pad.m_PreviousButtons));
    std::fill(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), 0);
    switch (m_EmulationMode) {
        case 0: FillKeyboardMode0(); break;
        case 1: FillKeyboardMode1(); break;
        case 2: FillKeyboardMode2(); break;
        default: break;  // an unknown mode leaves the buttons cleared and fills nothing
    }
    return 1;
}

HRESULT zeInputManagerPlatform::PollController() {
    if (FAILED(m_PadDevice->Poll())) {
        // One attempt a frame: an unplugged controller must not hold the frame up.
        m_PadDevice->Acquire();
        return 0;
    }
    ControllerState state;
    const HRESULT read = m_PadDevice->GetState(&state);
    if (FAILED(read)) return read;

    zeVirtualPad& pad = m_Pads[0];
    pad.m_LeftStickX = LeftAxis(state.lX);
    pad.m_LeftStickY = -LeftAxis(state.lY);
    pad.m_RightStickX = RightAxis(state.lRx);
    pad.m_RightStickY = -RightAxis(state.lRy);

    // Happens only after a successful read, so a failed one leaves both the current and the
    // previous buttons alone.
    std::copy(std::begin(pad.m_Buttons), std::end(pad.m_Buttons), std::begin(pad.m_PreviousButtons));
    auto held = [&](int button) { return (state.buttons[button] & 0x80) ? 1 : 0; };
    for (int i = 0; i < 4; ++i) pad.m_Buttons[i] = held(i);
    // The hat angle is in hundredths of a degree, clockwise from up. Each diagonal is folded into
    // one neighbouring direction, so at most one of buttons 4 to 7 is set: 4500 (up and right)
    // sets only 7, and 13500 (down and right) only 5.
    const std::uint32_t pov = state.pov[0];
    pad.m_Buttons[4] = pov == 18000 || pov == 22500;
    pad.m_Buttons[5] = pov == 9000 || pov == 13500;
    pad.m_Buttons[6] = pov == 27000 || pov == 31500;
    pad.m_Buttons[7] = pov == 0 || pov == 4500;
    pad.m_Buttons[8] = held(5);
    pad.m_Buttons[9] = held(4);
    pad.m_Buttons[10] = held(7);
    pad.m_Buttons[11] = held(6);

    pad.m_Reserved = 0.0f;
    pad.m_LeftTrigger = 0.0f;
    pad.m_RightTrigger = 0.0f;
    // One axis carries both triggers, its sign choosing the side, so at most one is nonzero. The
    // value stays in device units: -500 gives a left trigger of 500.
    const float z = static_cast<float>(state.lZ);
    if (z > 0.1f)
        pad.m_RightTrigger = z;
    else if (z < -0.1f)
        pad.m_LeftTrigger = -z;

    // Undoes the negation made above: a raw lY of 1000 gives -1.0 normally and 1.0 with the flag
    // set.
    if (m_InvertY) pad.m_LeftStickY = -pad.m_LeftStickY;
    return 1;
}

void zeInputManagerPlatform::Recentre() {
    const D3DAppWindow window = D3DAppGetDeviceWindow();
    const sys::window::MonitorHandle monitor =
        D3DAppMonitorFromWindow(window.get(), sys::window::MONITOR_DEFAULTTONEAREST);
    sys::window::MonitorInfo info;
    // Without monitor data neither the cursor nor the reference point moves.
    if (!D3DAppGetMonitorInfo(monitor, &info)) return;
    // Averaging the edges also works for a monitor that does not start at 0: 1920 to 3840 gives
    // 2880.
    const CursorPoint centre{(info.monitor.left + info.monitor.right) / 2,
                             (info.monitor.top + info.monitor.bottom) / 2};
    m_Source->SetCursorPos(centre.x, centre.y);
    // Where the toolkit cannot warp, the cursor stays put; measuring from where it really is
    // keeps the next frame free of motion that never happened.
    CursorPoint readBack;
    m_LastCursor = m_Source->GetCursorPos(&readBack) ? readBack : centre;
}

void zeInputManagerPlatform::MouseLook() {
    Vec2 delta;
    CursorPoint cursor;
    if (m_Source->GetCursorPos(&cursor))
        delta = {static_cast<float>(cursor.x - m_LastCursor.x), static_cast<float>(cursor.y - m_LastCursor.y)};
    // Must follow the measurement, because it overwrites m_LastCursor.
    Recentre();
    // Weighted mean of new and old motion. With a smoothing of 2, k is 0.5, so a single motion of
    // 100 followed by rest gives 50, 25, 12.5 and so on.
    const float k = 1.0f / m_Smoothing;
    m_SmoothedDelta = delta * k + m_SmoothedDelta * (1.0f - k);
}

// The keys are tested in order, so 1 wins over 2 and 2 over 3. Callers set the triggers from A and
// D beforehand; called earlier, the 1000 set here would be overwritten.
bool zeInputManagerPlatform::DigitOverride() {
    zeVirtualPad& pad = m_Pads[0];
    if (Key('1')) {
        // Drops leftover motion, so that old smoothing does not push the stick once the key is
        // released.
        m_SmoothedDelta = {};
        pad.m_RightTrigger = 1000.0f;
    } else if (Key('2')) {
        m_SmoothedDelta = {};
        pad.m_LeftStickX = 0.0f;
    } else if (Key('3')) {
        m_SmoothedDelta = {};
        pad.m_LeftTrigger = 1000.0f;
    } else {
        return false;
    }
    pad.m_LeftStickY = Key(VK_SHIFT) ? 1.0f : -1.0f;
    pad.m_RightStickX = 0.0f;
    pad.m_RightStickY = 0.0f;
    return true;
}

// Without capture the cursor position becomes the pointer and the sticks keep their values; with
// capture, mouse motion drives the left stick and moves the pointer relatively. Update has already
// cleared the buttons, so indexes not set here read 0.
void zeInputManagerPlatform::FillKeyboardMode0() {
    zeVirtualPad& pad = m_Pads[0];
    int* b = pad.m_Buttons;
    const bool capture = m_MouseCapture != 0;
    const bool left = D3DAppIsMouseButtonDown(1), right = D3DAppIsMouseButtonDown(2);
    b[0] = capture ? Key('W') : (left || Key(VK_RETURN));
    b[1] = Key('S');
    b[2] = Key(VK_SPACE);
    b[5] = Key('V');
    b[8] = Key(VK_LMENU) || Key(VK_RMENU);
    b[10] = Key(VK_PAUSE) || Key('P');
    b[11] = Key(VK_OEM_MINUS);
    b[18] = Key(VK_ESCAPE);
    b[19] = left;
    pad.m_RightTrigger = Key('A') ? 1000.0f : 0.0f;
    pad.m_LeftTrigger = Key('D') ? 1000.0f : 0.0f;

    if (!capture) {
        CursorPoint cursor;
        const auto& root = *::Zelta::Zelta::GetInstance();
        const float width = static_cast<float>(root.GetWidth()), height = static_cast<float>(root.GetHeight());
        // The size checks prevent a division by zero; if one fails, the pointer and its previous
        // position stay as they were.
        if (m_Source->GetCursorPos(&cursor) && width > 0 && height > 0) {
            pad.m_PreviousMouseX = pad.m_MouseX;
            pad.m_PreviousMouseY = pad.m_MouseY;
            pad.m_MouseX = Clamp01(static_cast<float>(cursor.x) / width);
            pad.m_MouseY = Clamp01(static_cast<float>(cursor.y) / height);
        }
        return;
    }
    if (DigitOverride()) return;

    MouseLook();
    pad.m_RightStickX = 0.0f;
    pad.m_RightStickY = 0.0f;
    b[3] = right;
    const float sx = m_SmoothedDelta.x / 100.0f, sy = m_SmoothedDelta.y / 100.0f;
    const float ySign = m_InvertY ? 1.0f : -1.0f;
    // Holding the left button adds the motion up, so the stick stays deflected when the mouse
    // stops; otherwise it falls back as the smoothed delta fades. A steady 10 per frame adds 0.1
    // each time.
    if (left) {
        pad.m_LeftStickX += sx;
        pad.m_LeftStickY += ySign * sy;
    } else {
        pad.m_LeftStickX = sx;
        pad.m_LeftStickY = ySign * sy;
    }
    // Clamping the stored sum stops it from growing past full deflection, so a reverse motion acts
    // at once.
    pad.m_LeftStickX = Clamp1(pad.m_LeftStickX);
    pad.m_LeftStickY = Clamp1(pad.m_LeftStickY);
    if (pad.m_LeftStickY > -0.01f && pad.m_LeftStickY < 0.01f) pad.m_LeftStickY = 0.0f;
    pad.m_PreviousMouseX = pad.m_MouseX;
    pad.m_PreviousMouseY = pad.m_MouseY;
    pad.m_MouseX = Clamp01(pad.m_MouseX + m_SmoothedDelta.x / 1000.0f);
    pad.m_MouseY = Clamp01(pad.m_MouseY + m_SmoothedDelta.y / 1000.0f);
}

void zeInputManagerPlatform::FillKeyboardMode1() {
    zeVirtualPad& pad = m_Pads[0];
    int* b = pad.m_Buttons;
    const bool capture = m_MouseCapture != 0;
    const bool left = D3DAppIsMouseButtonDown(1), right = D3DAppIsMouseButtonDown(2);
    // While the left button is down Enter is not queried at all, because the test stops at the
    // first true operand.
    b[0] = capture ? Key('W') : (left || PressedSinceLastQuery(VK_RETURN));
    b[1] = capture && Key('S');
    b[2] = Key(VK_SPACE) || (!capture && right);
    b[3] = Key(VK_CONTROL);
    // Without capture, W and S join the up and down arrows as buttons 7 and 4; with capture they
    // are buttons 0 and 1 instead.
    b[4] = !capture && (Key(VK_DOWN) || Key('S'));
    b[5] = Key('Z');
    b[7] = !capture && (Key(VK_UP) || Key('W'));
    b[8] = Key(VK_LMENU) || Key(VK_RMENU);
    b[10] = Key(VK_PAUSE) || Key('P');
    b[11] = Key(VK_OEM_MINUS);
    b[18] = Key(VK_ESCAPE);
    b[19] = left && g_MouseOverView;
    b[20] = right && g_MouseOverView;
    pad.m_RightTrigger = Key('A') ? 1000.0f : 0.0f;
    pad.m_LeftTrigger = Key('D') ? 1000.0f : 0.0f;

    if (!DigitOverride()) {
        const float magnitude = Key(VK_SHIFT) ? 1.0f : kKeyStick;
        pad.m_LeftStickX = KeyAxis(Key(VK_LEFT), Key(VK_RIGHT), magnitude);
        pad.m_LeftStickY = KeyAxis(Key(VK_UP), Key(VK_DOWN), magnitude);
        pad.m_RightStickX = KeyAxis(Key('A'), Key('D'), magnitude);
        pad.m_RightStickY = KeyAxis(Key('W'), Key('S'), magnitude);
        // Applies only to the key-driven sticks; the digit keys keep their fixed direction.
        if (m_InvertY) {
            pad.m_LeftStickY = -pad.m_LeftStickY;
            pad.m_RightStickY = -pad.m_RightStickY;
        }
    }

    CursorPoint cursor;
    if (!m_Source->GetCursorPos(&cursor)) return;
    // The pointer is relative to the focused window: with its left edge at 100 and a width of 800,
    // a cursor at 300 gives 0.25. Without a focused window only the raw cursor fields below are
    // updated.
    if (const D3DAppWindow window = D3DAppGetFocusWindow()) {
        const sys::window::Rect r = window->GetWindowRect();
        const float width = static_cast<float>(r.right - r.left), height = static_cast<float>(r.bottom - r.top);
        if (width > 0 && height > 0) {
            pad.m_PreviousMouseX = pad.m_MouseX;
            pad.m_PreviousMouseY = pad.m_MouseY;
            pad.m_MouseX = Clamp01(static_cast<float>(cursor.x - r.left) / width);
            pad.m_MouseY = Clamp01(static_cast<float>(cursor.y - r.top) / height);
        }
    }
    pad.m_PreviousCursorX = pad.m_CursorX;
    pad.m_PreviousCursorY = pad.m_CursorY;
    pad.m_CursorX = static_cast<float>(cursor.x);
    pad.m_CursorY = static_cast<float>(cursor.y);
}

// Runs mouse look whatever the capture flag says, so the cursor is re-centred on every call.
// Triggers, right stick and pointer are not written and keep their last values.
void zeInputManagerPlatform::FillKeyboardMode2() {
    zeVirtualPad& pad = m_Pads[0];
    MouseLook();
    pad.m_LeftStickX = Clamp1(m_SmoothedDelta.x / 100.0f);
    pad.m_LeftStickY = Clamp1(-m_SmoothedDelta.y / 100.0f);
    int* b = pad.m_Buttons;
    // Asked before button 20 reads the same key, since that read is itself a query and could use
    // up the press.
    b[0] = PressedSinceLastQuery(VK_RETURN);
    b[2] = D3DAppIsMouseButtonDown(2);
    b[19] = D3DAppIsMouseButtonDown(1);
    b[20] = Key(VK_RETURN);
}

}  // namespace Zelta::Input
