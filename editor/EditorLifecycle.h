#pragma once
// The editor's start-up and shut-down in their fixed orders, over the host's windows: the device
// and the application framework, the engine root, the "Game" class, the managers and their
// subscriptions, the options, the game process "Game Instance", the cameras' aspect, the tool
// dialogs, then the frame shown; at the end the processes, the managers, the root, the drawing
// objects, the device and the window, in that order.
#include <functional>
#include <memory>
#include <string>

#include "editor/EditorHost.h"
#include "engine/framework/ManagerRegistry.h"

namespace sys::gfx {
class Font;
class Line;
}  // namespace sys::gfx

class EditorLifecycle {
public:
    EditorLifecycle(IEditorHost& host, Zelta::Framework::ManagerRegistry& managers);
    ~EditorLifecycle();
    EditorLifecycle(const EditorLifecycle&) = delete;
    EditorLifecycle& operator=(const EditorLifecycle&) = delete;

    // Makes the game's class creatable ("Game"); the game's own registration unless a test
    // observes it.
    std::function<int()> registerGame;

    // True when the editor runs; false once a failure was reported (its cause named) and the
    // program must end.
    bool StartUp();
    // Runs once, after a successful or failed start-up alike; what was not made is skipped.
    void ShutDown();
    bool IsStarted() const { return m_Started; }

private:
    bool Fail(const std::wstring& text);

    IEditorHost& m_Host;
    Zelta::Framework::ManagerRegistry& m_Managers;
    std::unique_ptr<sys::gfx::Font> m_Font;
    std::unique_ptr<sys::gfx::Line> m_Line;
    bool m_Started = false;
    bool m_DeviceMade = false;
    bool m_ShutDown = false;
};
