#pragma once
// A device that draws nothing: it checks arguments and keeps state exactly as the GL device does
// and records the calls, draws and clears, for tests that need calls and constants, not pixels.
// Lockable resources keep their texels in memory, ColorFill and StretchRect work on them, and
// GetRenderTargetData copies them.
#include <string>
#include <vector>

#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

class RecordingDevice final : public DeviceBase {
public:
    struct DrawRecord {
        DrawCall call;
        IVertexShader* vertexShader;  // not referenced: compare only
        IPixelShader* pixelShader;
        IBaseTexture* texture0;
        std::uint32_t cullMode, alphaBlend, zEnable;
        std::vector<float> vertexConstants;  // the whole file, when snapshotConstants is set
    };
    struct ClearRecord {
        std::uint32_t flags;
        D3DCOLOR color;
        float z;
        std::uint32_t stencil;
        Viewport viewport;
    };

    explicit RecordingDevice(const PresentParameters& parameters = {});
    ~RecordingDevice() override;

    std::vector<std::string> calls;  // method names in order, while logCalls is set
    std::vector<DrawRecord> draws;
    std::vector<ClearRecord> clears;
    unsigned presents = 0;
    bool logCalls = true;
    bool snapshotConstants = false;
    // A failure here is what the next Reset answers (once), after recording the call.
    HRESULT failNextReset = S_OK;
    // While set, switching fog off is refused (after recording the call) and changes nothing.
    bool refuseFogOff = false;

    HRESULT Reset(PresentParameters* parameters) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;

    void ClearLog() {
        calls.clear();
        draws.clear();
        clears.clear();
        presents = 0;
    }

protected:
    HRESULT OnClear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                    std::uint32_t stencil) override;
    HRESULT OnDraw(const DrawCall& call) override;
    HRESULT OnPresent(SwapChainObject& chain, IWindowTarget* window) override;
    void OnCall(const char* name) override;
};

}  // namespace sys::gfx
