#pragma once
// A batch of textured, coloured screen quads with a transform: Begin, Draw any number of sprites,
// End (or Flush) draws them, grouped by texture when asked to sort. The device's states are put
// back at End unless the caller says not to save them.
#include <cstdint>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/math/Math.h"

namespace sys::gfx {

enum : std::uint32_t {
    D3DXSPRITE_DONOTSAVESTATE = 0x1,
    D3DXSPRITE_DONOTMODIFY_RENDERSTATE = 0x2,
    D3DXSPRITE_ALPHABLEND = 0x10,
    D3DXSPRITE_SORT_TEXTURE = 0x20,
};

class Sprite {
public:
    explicit Sprite(IDevice* device);
    ~Sprite();
    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;

    HRESULT Begin(std::uint32_t flags);
    // Queues the texture's `source` rectangle (null: all of it) with its `centre` (null: the
    // top-left corner) at `position` (null: the origin), moved by the transform; the colour
    // modulates the texels.
    HRESULT Draw(ITexture* texture, const Rect* source, const math::Vec3* centre, const math::Vec3* position,
                 D3DCOLOR colour);
    // A quad already in screen pixels with texture coordinates 0..1 (what text is made of); the
    // transform applies to it as well.
    HRESULT DrawQuad(ITexture* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
                     D3DCOLOR colour);
    HRESULT SetTransform(const math::Mat4& transform);
    HRESULT GetTransform(math::Mat4* transform) const;
    HRESULT Flush();
    HRESULT End();
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

    bool InBegin() const { return begun_; }
    std::size_t QueuedQuads() const { return quads_.size(); }

private:
    struct Vertex {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    struct Quad {
        ITexture* texture;  // referenced while queued
        Vertex v[4];        // top-left, top-right, bottom-left, bottom-right
    };

    IDevice* device_;
    math::Mat4 transform_;
    std::vector<Quad> quads_;
    std::vector<Vertex> batch_;
    std::uint32_t flags_ = 0;
    bool begun_ = false;
};

}  // namespace sys::gfx
