/*
 * Queues textured rectangles as four transformed corners each and draws them later in batches.
 * Begin opens a session, Draw and DrawQuad add to the queue, and Flush sets the device state,
 * issues one draw per run of equal textures and empties the queue. End flushes and closes the
 * session. Each queued quad holds a reference to its texture until it is flushed or dropped.
 */
#include "sys/gfx/Sprite.h"

#include <algorithm>

#include "sys/gfx/DeviceStateSaver.h"

namespace sys::gfx {

namespace {
// Must match the field order of Vertex: x, y, z, w, colour, then one pair of texture coordinates.
constexpr std::uint32_t kVertexFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
}

Sprite::Sprite(IDevice* device) : device_(device) {
    if (device_) device_->AddRef();
}

Sprite::~Sprite() {
    for (Quad& q : quads_) SafeRelease(q.texture);
    SafeRelease(device_);
}

HRESULT Sprite::Begin(std::uint32_t flags) {
    // Sessions do not nest: a second Begin before End is refused and leaves the first one's flags
    // in place.
    if (!device_ || begun_) return D3DERR_INVALIDCALL;
    flags_ = flags;
    begun_ = true;
    return S_OK;
}

// Corners run top left, top right, bottom left, bottom right. The transform is applied now, so a
// later SetTransform affects only quads queued after it. A null texture is accepted here, unlike
// in Draw.
HRESULT Sprite::DrawQuad(ITexture* texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                         float v1, D3DCOLOR colour) {
    if (!begun_) return D3DERR_INVALIDCALL;
    Quad q;
    q.texture = texture;
    if (texture) texture->AddRef();
    const float xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
    const float us[4] = {u0, u1, u0, u1}, vs[4] = {v0, v0, v1, v1};
    for (int i = 0; i < 4; ++i) {
        math::Vec3 p;
        math::Vec3TransformCoord(&p, math::Vec3(xs[i], ys[i], 0), transform_);
        // Pre-transformed pixel centres sit half a pixel in: this keeps texels 1:1.
        q.v[i] = Vertex{p.x - 0.5f, p.y - 0.5f, 0.0f, 1.0f, colour, us[i], vs[i]};
    }
    quads_.push_back(q);
    return S_OK;
}

// `centre` is the point of the image that lands on `position`, before the transform. With position
// 100, centre 16 and a 32-wide source, x runs from 84 to 116; a source left edge of 32 in a
// 128-wide texture gives u = 0.25.
HRESULT Sprite::Draw(ITexture* texture, const Rect* source, const math::Vec3* centre, const math::Vec3* position,
                     D3DCOLOR colour) {
    if (!begun_) return D3DERR_INVALIDCALL;
    if (!texture) return D3DERR_INVALIDCALL;
    SurfaceDesc desc;
    texture->GetLevelDesc(0, &desc);
    Rect r = source ? *source : Rect{0, 0, std::int32_t(desc.Width), std::int32_t(desc.Height)};
    const float w = float(r.right - r.left), h = float(r.bottom - r.top);
    const float cx = centre ? centre->x : 0, cy = centre ? centre->y : 0;
    const float px = position ? position->x : 0, py = position ? position->y : 0;
    const float x0 = px - cx, y0 = py - cy;
    return DrawQuad(texture, x0, y0, x0 + w, y0 + h, r.left / float(desc.Width), r.top / float(desc.Height),
                    r.right / float(desc.Width), r.bottom / float(desc.Height), colour);
}

HRESULT Sprite::SetTransform(const math::Mat4& transform) {
    transform_ = transform;
    return S_OK;
}

HRESULT Sprite::GetTransform(math::Mat4* transform) const {
    if (!transform) return D3DERR_INVALIDCALL;
    *transform = transform_;
    return S_OK;
}

// Leaves the session open, so more quads can be queued afterwards.
HRESULT Sprite::Flush() {
    if (!begun_) return D3DERR_INVALIDCALL;
    if (quads_.empty()) return S_OK;
    // Sorting by texture pointer brings equal textures together for fewer draws. It is stable, so
    // quads sharing a texture keep their order, but overlapping quads with different textures may
    // change places.
    if (flags_ & D3DXSPRITE_SORT_TEXTURE)
        std::stable_sort(quads_.begin(), quads_.end(),
                         [](const Quad& a, const Quad& b) { return a.texture < b.texture; });

    DeviceStateSaver saver(device_);
    // Comes before SetFVF and DrawPrimitiveUP, which are called on the device directly and change
    // its vertex input.
    saver.SaveInput();
    saver.SetVertexShader(nullptr);
    saver.SetPixelShader(nullptr);
    if (!(flags_ & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) {
        const bool blend = (flags_ & D3DXSPRITE_ALPHABLEND) != 0;
        saver.SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        if (blend) {
            saver.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            saver.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            saver.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        }
        // With reference 0 and GREATER, blended sprites skip pixels whose alpha is 0.
        saver.SetRenderState(D3DRS_ALPHATESTENABLE, blend);
        saver.SetRenderState(D3DRS_ALPHAREF, 0);
        saver.SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        saver.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        saver.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        saver.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        saver.SetRenderState(D3DRS_FOGENABLE, 0);
        saver.SetRenderState(D3DRS_CLIPPLANEENABLE, 0);
        saver.SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
        saver.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        saver.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        saver.SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        saver.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        saver.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        saver.SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        saver.SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        saver.SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        saver.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        saver.SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        saver.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    }
    device_->SetFVF(kVertexFvf);
    HRESULT result = S_OK;
    // Only neighbours are joined: textures A A B A take three draws unsorted, two when sorted.
    for (std::size_t start = 0; start < quads_.size();) {
        std::size_t end = start;
        batch_.clear();
        while (end < quads_.size() && quads_[end].texture == quads_[start].texture) {
            const Vertex* v = quads_[end].v;
            // Triangles 0-1-2 and 2-1-3 share a diagonal and wind the same way. Three quads give
            // 18 vertices and 6 triangles.
            batch_.insert(batch_.end(), {v[0], v[1], v[2], v[2], v[1], v[3]});
            ++end;
        }
        saver.SetTexture(0, quads_[start].texture);
        const HRESULT hr = device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, std::uint32_t(2 * (end - start)), batch_.data(),
                                                    sizeof(Vertex));
        // A failed batch does not stop the rest, so the textures below are still released; the
        // last failure is returned.
        if (FAILED(hr)) result = hr;
        start = end;
    }
    for (Quad& q : quads_) SafeRelease(q.texture);
    quads_.clear();
    if (flags_ & D3DXSPRITE_DONOTSAVESTATE) saver.Forget();  // the caller keeps what the sprite set
    return result;
}

HRESULT Sprite::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    const HRESULT hr = Flush();
    // Cleared even if the flush failed, so Begin can be called again.
    begun_ = false;
    return hr;
}

HRESULT Sprite::OnLostDevice() {
    // Nothing of ours lives in the default pool; queued sprites are dropped as on the device
    // we stand in for.
    for (Quad& q : quads_) SafeRelease(q.texture);
    quads_.clear();
    begun_ = false;
    return S_OK;
}

HRESULT Sprite::OnResetDevice() { return S_OK; }

}  // namespace sys::gfx
