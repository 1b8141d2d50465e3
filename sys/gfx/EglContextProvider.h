#pragma once
// An off-screen OpenGL 4.5 core context through EGL on Mesa: the surfaceless platform when it is
// there, else the default display with a small pbuffer. Needs no X or Wayland display.
#include <cstdint>
#include <string>

#include "sys/gfx/ContextProvider.h"

namespace sys::gfx {

class EglContextProvider final : public IContextProvider {
public:
    // width and height: the size GetSize reports (the device's default back buffer size).
    EglContextProvider(std::uint32_t width = 640, std::uint32_t height = 480);
    ~EglContextProvider() override;
    EglContextProvider(const EglContextProvider&) = delete;
    EglContextProvider& operator=(const EglContextProvider&) = delete;

    bool IsValid() const { return context_ != nullptr; }
    bool IsOffscreen() const override { return true; }
    std::wstring GetError() const override { return error_; }
    bool MakeCurrent() override;
    void GetSize(std::uint32_t& width, std::uint32_t& height) const override;
    void SwapBuffers() override {}

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* surface_ = nullptr;
    std::uint32_t width_, height_;
    std::wstring error_;
};

}  // namespace sys::gfx
