#pragma once
// The 3-D view's OpenGL context as the device's context provider: the view's wxGLCanvas with its
// one 4.5 core wxGLContext. The device is made on it and presents into the canvas; the context
// stands in for the device's focus window too.
#include <functional>
#include <string>

#include "sys/gfx/ContextProvider.h"

class wxGLCanvas;
class wxGLContext;

class ViewContext final : public sys::gfx::IContextProvider {
public:
    // requestClose: what the engine's close request does (closing the frame).
    ViewContext(wxGLCanvas& canvas, std::function<void()> requestClose);

    // The canvas's context once it is made; null with `error` set when it could not be.
    void SetContext(wxGLContext* context, std::wstring error);
    wxGLContext* GetContext() const { return m_Context; }

    bool IsOffscreen() const override { return false; }
    std::wstring GetError() const override { return m_Error; }
    bool MakeCurrent() override;
    // The canvas's client size in pixels (client size x content scale).
    void GetSize(std::uint32_t& width, std::uint32_t& height) const override;
    void SwapBuffers() override;
    // Through GLX_EXT_swap_control or GLX_MESA_swap_control when the display offers one.
    void SetSwapInterval(int interval) override;
    void RequestClose() override;

private:
    wxGLCanvas& m_Canvas;
    wxGLContext* m_Context = nullptr;
    std::wstring m_Error;
    std::function<void()> m_RequestClose;
};
