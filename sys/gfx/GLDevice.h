#pragma once
// The device drawing with OpenGL 4.5 core on the context a provider hands it. Every target,
// texture and read-back keeps row 0 at the top: the clip control puts the origin in the upper
// left with depth 0..1, so GL memory row 0 is the top row everywhere; only Present into a window
// flips. State is cached and sent to GL just before a draw, in the groups that changed.
#include <cstdint>
#include <memory>

#include "sys/gfx/ContextProvider.h"
#include "sys/gfx/DeviceBase.h"

namespace sys::gfx {

class GLDevice final : public DeviceBase {
public:
    // Makes the device on the provider's context (made current here). D3DERR_NOTAVAILABLE when
    // the context is not OpenGL 4.5 core or the provider failed.
    static HRESULT Create(IContextProvider* provider, PresentParameters* parameters, IDevice** device);
    // The same, the device keeping the provider (an off-screen context made just for it).
    static HRESULT Create(std::unique_ptr<IContextProvider> provider, PresentParameters* parameters, IDevice** device);

    ~GLDevice() override;

    void ReadBack(TextureStorage& storage, std::uint32_t face, std::uint32_t level) override;
    // Draws and state changes made since the device was created (for benchmarks and tests).
    std::uint64_t DrawCount() const { return draws_; }

protected:
    HRESULT OnCreateBuffer(BufferStorage& storage, bool index) override;
    HRESULT OnCreateTexture(TextureStorage& storage) override;
    HRESULT OnCreateShader(ShaderCore& core) override;
    HRESULT OnCreateDeclaration(VertexDeclarationObject& declaration) override;
    void OnDestroyBuffer(BufferStorage& storage) override;
    void OnDestroyTexture(TextureStorage& storage) override;
    void OnDestroyShader(ShaderCore& core) override;
    void OnDestroyDeclaration(VertexDeclarationObject& declaration) override;
    HRESULT OnClear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                    std::uint32_t stencil) override;
    HRESULT OnDraw(const DrawCall& call) override;
    HRESULT OnStretchRect(SurfaceObject& source, const Rect& sourceRect, SurfaceObject& dest, const Rect& destRect,
                          D3DTEXTUREFILTERTYPE filter) override;
    HRESULT OnColorFill(SurfaceObject& surface, const Rect& rect, D3DCOLOR color) override;
    HRESULT OnGetRenderTargetData(SurfaceObject& source, SurfaceObject& dest) override;
    HRESULT OnPresent(SwapChainObject& chain, IWindowTarget* window) override;
    void DefaultBackBufferSize(std::uint32_t& width, std::uint32_t& height) const override;

private:
    explicit GLDevice(IContextProvider* provider);
    bool SetUpGL();
    // The context's own bindings: the clip convention, pixel packing, this device's framebuffer,
    // pipeline and samplers.
    void BindContextState();
    // Takes the context back when another device last worked on it (devices may share one
    // context: a trial device made and dropped on the same window rebinds the framebuffer,
    // pipeline and samplers, then deletes its own): rebinds this device's objects and sends its
    // whole state again with the next draw.
    void ClaimContext();
    unsigned CompileProgram(bool pixel, const std::string& source, bool report);
    void Upload(TextureStorage& storage);
    void Upload(BufferStorage& storage);
    HRESULT ApplyTargets();
    void ApplyState();
    void ApplyShaderState();
    void ApplySamplers();
    void Attach(unsigned framebuffer, unsigned attachment, SurfaceObject* surface);
    void DrainErrors();
    std::intptr_t PushRing(const void* data, std::uint32_t bytes);

    IContextProvider* provider_;
    std::unique_ptr<IContextProvider> ownedProvider_;  // outlives the GL clean-up in the destructor
    unsigned framebuffer_ = 0, blitRead_ = 0, blitDraw_ = 0;
    unsigned pipeline_ = 0;
    unsigned fixedVertex_ = 0, fixedPixel_ = 0;
    // Register files, device-state blocks and caller-memory draws go to a persistently mapped
    // ring; a fence per segment keeps writes off data that queued draws still read.
    static constexpr std::intptr_t kRingBytes = 4 << 20;
    static constexpr std::intptr_t kRingSegments = 4;
    unsigned ring_ = 0;
    std::uint8_t* ringMemory_ = nullptr;
    void* ringFences_[kRingSegments] = {};
    std::intptr_t ringHead_ = 0, ringAlign_ = 256, upIndexOffset_ = 0;
    unsigned samplers_[kSamplerCount] = {};
    std::uint32_t appliedSamplers_[kSamplerCount][kSamplerStateCount] = {};
    unsigned upVertices_ = 0, upIndices_ = 0;
    std::uint32_t upVertexSize_ = 0, upIndexSize_ = 0;
    unsigned boundVao_ = 0;
    unsigned textureMask_ = 0;  // stages with a texture bound
    unsigned boundTargets_[kSamplerCount] = {};  // the GL target each unit's texture sits on, 0 for none
    bool targetsComplete_ = false;
    float snapStep_ = 1.0f / 256.0f;  // the grid GL snaps window positions to, in pixels
    std::uint64_t draws_ = 0;
    std::string headerText_;
};

}  // namespace sys::gfx
