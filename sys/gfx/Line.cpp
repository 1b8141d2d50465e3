/*
 * Draws line strips in screen pixels with vertices rebuilt on the CPU for each call. Begin creates
 * a state saver and sets the drawing states through it; End destroys the saver, which puts the old
 * states back. Draw uses an open bracket or opens and closes its own.
 */
#include "sys/gfx/Line.h"

#include <cmath>

#include "sys/gfx/DeviceStateSaver.h"

namespace sys::gfx {

Line::Line(IDevice* device) : device_(device) {
    if (device_) device_->AddRef();
}

Line::~Line() {
    // Must come before the release: restoring the states still needs the device.
    if (begun_) End();
    SafeRelease(device_);
}

HRESULT Line::SetWidth(float width) {
    // Written as a negated test so that NaN is refused along with zero and negative widths.
    if (!(width > 0.0f)) return D3DERR_INVALIDCALL;
    width_ = width;
    return S_OK;
}

HRESULT Line::SetAntialias(bool antialias) {
    // Read when Begin applies the states, so a change inside a bracket waits for the next one.
    antialias_ = antialias;
    return S_OK;
}

HRESULT Line::Begin() {
    // Brackets do not nest; a second saver would record the line states as the ones to restore.
    if (!device_ || begun_) return D3DERR_INVALIDCALL;
    saver_ = std::make_unique<DeviceStateSaver>(device_);
    begun_ = true;
    ApplyStates();
    return S_OK;
}

void Line::ApplyStates() {
    DeviceStateSaver& s = *saver_;
    s.SaveInput();
    s.SetVertexShader(nullptr);
    s.SetPixelShader(nullptr);
    s.SetTexture(0, nullptr);
    s.SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    s.SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    s.SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    s.SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    s.SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    // Both triangles of a wide segment run counter-clockwise on screen, which the default cull
    // mode would drop.
    s.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    s.SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    s.SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    s.SetRenderState(D3DRS_FOGENABLE, 0);
    s.SetRenderState(D3DRS_ANTIALIASEDLINEENABLE, antialias_);
    s.SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    s.SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    s.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    s.SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
}

HRESULT Line::Draw(const math::Vec2* points, std::uint32_t count, D3DCOLOR colour) {
    if (!points || count < 2) return D3DERR_INVALIDCALL;
    const bool own = !begun_;
    if (own && FAILED(Begin())) return D3DERR_INVALIDCALL;
    vertices_.clear();
    HRESULT hr;
    if (width_ <= 1.0f) {
        // Pixel centres: a line through x + 0.5 lights pixel x.
        for (std::uint32_t i = 0; i < count; ++i) vertices_.push_back({points[i].x, points[i].y, 0.0f, 1.0f, colour});
        hr = device_->DrawPrimitiveUP(D3DPT_LINESTRIP, count - 1, vertices_.data(), sizeof(Vertex));
    } else {
        const float half = width_ * 0.5f;
        for (std::uint32_t i = 0; i + 1 < count; ++i) {
            const math::Vec2 a = points[i], b = points[i + 1];
            math::Vec2 d = b - a;
            const float length = math::Vec2Length(d);
            // Coincident points have no direction and would divide by zero below.
            if (length <= 0.0f) continue;
            const math::Vec2 n(-d.y / length * half, d.x / length * half);
            // Width 4 from (10,20) to (30,20) gives n = (0,2) and edges at y 22 and 18; the shift
            // below makes them 21.5 and 17.5, covering rows 18 to 21.
            const math::Vec2 q[4] = {a + n, b + n, a - n, b - n};
            // Half a pixel up and left: the edges fall between pixel centres, so a line of
            // width w covers w rows whatever the rasteriser does with centres on an edge.
            for (int k : {0, 1, 2, 2, 1, 3}) vertices_.push_back({q[k].x - 0.5f, q[k].y - 0.5f, 0.0f, 1.0f, colour});
        }
        // When no segment has length there is nothing to draw, which counts as success.
        hr = vertices_.empty() ? S_OK
                               : device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, std::uint32_t(vertices_.size() / 3),
                                                          vertices_.data(), sizeof(Vertex));
    }
    if (own) End();
    return hr;
}

HRESULT Line::End() {
    if (!begun_) return D3DERR_INVALIDCALL;
    saver_.reset();  // restores the states
    begun_ = false;
    return S_OK;
}

HRESULT Line::OnLostDevice() {
    // The bracket is closed here, so the caller's own End afterwards returns D3DERR_INVALIDCALL.
    if (begun_) End();
    return S_OK;
}

HRESULT Line::OnResetDevice() { return S_OK; }

}  // namespace sys::gfx
