#pragma once
// Screen-space line strips of a width in pixels, in one colour: a one-pixel line is drawn as a
// line strip, a wider one as a quad along each segment.
#include <cstdint>
#include <memory>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/math/Math.h"

namespace sys::gfx {

class DeviceStateSaver;

class Line {
public:
    explicit Line(IDevice* device);
    ~Line();
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;

    HRESULT SetWidth(float width);
    float GetWidth() const { return width_; }
    HRESULT SetAntialias(bool antialias);
    bool GetAntialias() const { return antialias_; }

    // Begin/End bracket several Draw calls; a Draw outside them brackets itself.
    HRESULT Begin();
    // Points in pixels from the top-left corner; count >= 2.
    HRESULT Draw(const math::Vec2* points, std::uint32_t count, D3DCOLOR colour);
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
    };
    void ApplyStates();

    IDevice* device_;
    float width_ = 1.0f;
    bool antialias_ = false;
    bool begun_ = false;
    std::unique_ptr<DeviceStateSaver> saver_;  // while begun
    std::vector<Vertex> vertices_;
};

}  // namespace sys::gfx
