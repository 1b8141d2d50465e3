#pragma once
// Per-frame input for the game's view handlers, through the real path: the test sets keys and the
// cursor on a ScriptedInput and the mouse buttons as the view's window messages do; the real
// input manager then reads them into pad 0, as the program's frame does before the handlers run.
#include <initializer_list>
#include <memory>

#include "engine/framework/D3DApp.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/InputManagerPlatform.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/VirtualPad.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/window/Messages.h"
#include "sys/window/RecordingWindow.h"
#include "sys/window/Window.h"

namespace viewtest {

class ScriptedFrames {
public:
    // The view: a frameless window at the screen's origin, so the cursor's pixel over its size
    // is the pad's 0..1 position; wide enough that the scripts' smallest cursor steps survive
    // the whole pixels.
    static constexpr int kViewSize = 100000;

    ScriptedFrames() {
        sys::input::SetInputSource(&input);
        Zelta::D3DAppSetFocusWindow(view);
        Zelta::g_MouseOverView = 1;
        // The manager takes its source when made: the one the started game made reads the system's.
        delete Zelta::Input::zeInputManager::PeekInstance();
        manager = Zelta::Input::zeInputManager::GetInstance();
        manager->Init();
        pad = manager->GetPadState(0);
    }
    ~ScriptedFrames() {
        Buttons(false);
        delete Zelta::Input::zeInputManager::PeekInstance();
        Zelta::D3DAppSetFocusWindow(nullptr);
        Zelta::g_MouseOverView = 0;
        sys::input::SetInputSource(nullptr);
    }
    ScriptedFrames(const ScriptedFrames&) = delete;
    ScriptedFrames& operator=(const ScriptedFrames&) = delete;

    // One frame's input: the cursor at (x, y) across the view, the left button, exactly these keys.
    void Frame(float x, float y, bool left, std::initializer_list<int> keys = {}) {
        input.cursor = {Pixel(x), Pixel(y)};
        Buttons(left);
        input.SetKeys(keys);
        manager->Update();
    }

    sys::input::ScriptedInput input;
    Zelta::Input::zeInputManager* manager = nullptr;
    Zelta::zeVirtualPad* pad = nullptr;

private:
    static int Pixel(float f) { return static_cast<int>(f * kViewSize + (f >= 0 ? 0.5f : -0.5f)); }
    static void Buttons(bool left) {
        Zelta::D3DAppWndProc(nullptr, left ? sys::window::WM_LBUTTONDOWN : sys::window::WM_LBUTTONUP,
                             left ? sys::window::MK_LBUTTON : 0u, 0);
    }

    std::shared_ptr<sys::window::RecordingWindow> view =
        std::make_shared<sys::window::RecordingWindow>(kViewSize, kViewSize, sys::window::WS_POPUP);
};

}  // namespace viewtest
