#pragma once
// What the editor's start-up and shut-down need of its windows: the device made on the view, the
// view as the framework's window and as the device's drawable, the frame's title, panes, tool
// dialogs and showing. The main frame and view implement it; tests implement it with spies.
#include <cstdint>
#include <memory>
#include <string>

namespace sys::gfx {
class IWindowTarget;
}
namespace sys::window {
class IWindow;
}
namespace Zelta {
class zeICamera;
}

enum class FrameShow { Hidden, Minimised, Maximised };

class IEditorHost {
public:
    virtual ~IEditorHost() = default;

    // Makes the device on the view's context into g_EditorDevice (the host keeps that reference);
    // false with the reason when it cannot.
    virtual bool CreateDevice(std::wstring& error) = 0;
    // Releases the host's reference to the device, with its context current.
    virtual void ReleaseDevice() = 0;
    virtual std::shared_ptr<sys::window::IWindow> GetViewWindow() = 0;
    virtual sys::gfx::IWindowTarget* GetViewTarget() = 0;
    virtual sys::gfx::IWindowTarget* GetFrameTarget() = 0;
    virtual void GetViewClientSize(std::int32_t& width, std::int32_t& height) = 0;
    virtual void SetTitle(const std::wstring& title) = 0;

    // Reads the options file and re-runs the options dialog's initialiser.
    virtual void LoadOptions() = 0;
    // The view keeps the cameras whose aspect follows it.
    virtual void SetViewCameras(Zelta::zeICamera* first, Zelta::zeICamera* second) = 0;
    virtual void RefreshToolDialogs() = 0;
    // The view's first sizing: its swap chain for its client size.
    virtual void SizeViewSwapChain() = 0;
    virtual void UpdateToolbarImages() = 0;
    virtual void ShowFrame(FrameShow how) = 0;
    virtual void SyncPaneVisibility() = 0;
    virtual void AcceptDroppedFiles() = 0;
    virtual bool IsFrameMaximised() = 0;

    // Shut-down: the view's swap chain and depth surface go before the device.
    virtual void ReleaseViewSurfaces() = 0;
    // Last: the frame's window goes.
    virtual void DestroyFrame() = 0;
};
