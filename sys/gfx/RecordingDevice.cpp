/*
 * Stands in for a drawing device by filling in fixed capabilities and appending each clear, draw
 * and present to in-memory logs or counters. State handling stays in DeviceBase; the hooks here
 * read that state to store it beside the call. SetRenderState and Reset go on to DeviceBase unless
 * a test has asked for a failure.
 */
#include "sys/gfx/RecordingDevice.h"

#include <cstring>

namespace sys::gfx {

RecordingDevice::RecordingDevice(const PresentParameters& parameters) {
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = 16384;
    caps_.MaxVolumeExtent = 2048;
    caps_.MaxCubeExtent = 16384;
    caps_.MaxAnisotropy = 16;
    caps_.MaxPrimitiveCount = 0x7FFFFFFF;
    caps_.MaxVertexIndex = 0xFFFFFFFF;
    caps_.MaxStreamStride = 2048;
    caps_.VertexShaderVersion = 0xFFFE0300;
    caps_.PixelShaderVersion = 0xFFFF0300;
    caps_.MaxVertexShaderConst = kVertexFloatRegisters;
    caps_.MaxPixelShaderConst = kPixelFloatRegisters;
    caps_.MaxSimultaneousTextures = caps_.MaxSamplers = kSamplerCount;
    caps_.NumSimultaneousRTs = 4;
    caps_.MaxMultiSampleSamples = 16;
    caps_.MaxPointSize = 64.0f;
    caps_.CompressedTextures = caps_.FloatRenderTargets = true;
    std::strncpy(caps_.Renderer, "recording", sizeof caps_.Renderer - 1);
    Initialise(parameters);
}

// Called here rather than left to the base destructor, because a virtual call made from there
// would no longer reach this class's overrides.
RecordingDevice::~RecordingDevice() { Shutdown(); }

void RecordingDevice::OnCall(const char* name) {
    if (logCalls) calls.emplace_back(name);
}

HRESULT RecordingDevice::OnClear(std::uint32_t, const Rect*, std::uint32_t flags, D3DCOLOR color, float z,
                                 std::uint32_t stencil) {
    // The viewport is copied as it stands now; the rectangle list is not kept.
    clears.push_back({flags, color, z, stencil, viewport_});
    return S_OK;
}

HRESULT RecordingDevice::OnDraw(const DrawCall& call) {
    DrawRecord r{call,
                 vertexShader_,
                 pixelShader_,
                 textures_[0],
                 renderStates_[D3DRS_CULLMODE],
                 renderStates_[D3DRS_ALPHABLENDENABLE],
                 renderStates_[D3DRS_ZENABLE],
                 {}};
    // Caller memory is gone after the call.
    r.call.upVertices = r.call.upIndices = nullptr;
    if (snapshotConstants) r.vertexConstants.assign(std::begin(vertexF_), std::end(vertexF_));
    draws.push_back(std::move(r));
    return S_OK;
}

HRESULT RecordingDevice::OnPresent(SwapChainObject&, IWindowTarget*) {
    ++presents;
    return S_OK;
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    if (refuseFogOff && state == D3DRS_FOGENABLE && value == 0) {
        // This path returns before DeviceBase is reached, so it logs the call itself and leaves
        // the stored state alone.
        OnCall("SetRenderState");
        return D3DERR_INVALIDCALL;
    }
    return DeviceBase::SetRenderState(state, value);
}

HRESULT RecordingDevice::Reset(PresentParameters* parameters) {
    if (FAILED(failNextReset)) {
        OnCall("Reset");
        // Copied before the field is cleared, so one request fails one Reset and the next goes
        // through.
        const HRESULT hr = failNextReset;
        failNextReset = S_OK;
        return hr;
    }
    return DeviceBase::Reset(parameters);
}

}  // namespace sys::gfx
