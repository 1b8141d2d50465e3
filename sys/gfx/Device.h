#pragma once
// The graphics device the engine draws with: Direct3D 9's operations and meanings over our own
// implementations (GLDevice draws with OpenGL 4.5, RecordingDevice records for tests).
//
// Conventions, whatever the implementation:
// - left-handed spaces and row vectors; matrices (SetTransform, constant registers) are taken as
//   given, row by row, so a register holds a matrix row;
// - clip-space depth 0..1; viewports, scissor rectangles, locks and read-backs count rows from
//   the top; A8R8G8B8 texels are the bytes B, G, R, A;
// - pre-transformed (POSITIONT) vertices are in pixels with pixel centres at integer
//   coordinates: a quad from -0.5 to w - 0.5 covers w pixels and maps texels 1:1;
// - constant registers are device state: they keep their values across draws and shader changes;
// - shaders are GLSL (what the device puts before the text: resources/shaders/ShaderRegisters.glsl.in);
// - with no vertex or pixel shader bound, built-in programs stand in for the fixed-function
//   pipeline: world/view/projection transforms or POSITIONT, diffuse colour, texture stage 0, alpha
//   test, fog, clip plane 0. Lighting is not emulated: vertices keep their diffuse colour.
//
// Failures return D3DERR_INVALIDCALL for calls that break the rules (bad sizes, unknown formats,
// locks of what cannot be locked, misplaced BeginScene/EndScene, ranges past a register file or
// buffer), E_OUTOFMEMORY / D3DERR_OUTOFVIDEOMEMORY when storage runs out and E_FAIL for shaders
// that do not compile (their log goes to the error sink).
#include <cstdint>

#include "sys/gfx/CubeTexture.h"
#include "sys/gfx/IndexBuffer.h"
#include "sys/gfx/PixelShader.h"
#include "sys/gfx/Surface.h"
#include "sys/gfx/SwapChain.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/Types.h"
#include "sys/gfx/VertexBuffer.h"
#include "sys/gfx/VertexDeclaration.h"
#include "sys/gfx/VertexShader.h"
#include "sys/gfx/VolumeTexture.h"
#include "sys/gfx/WindowTarget.h"
#include "sys/math/Math.h"

namespace sys::gfx {

class IDevice : public IObject {
public:
    // Device and swap chains.
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual HRESULT GetDeviceCaps(DeviceCaps* caps) const = 0;
    virtual HRESULT GetCreationParameters(PresentParameters* parameters) const = 0;
    // Adapter, kind, focus window and behaviour flags the device was made with.
    virtual HRESULT GetCreationSettings(DeviceCreationParameters* parameters) const = 0;
    // Resizes the implicit swap chain. Fails with D3DERR_INVALIDCALL while the caller still holds
    // default-pool resources or additional swap chains (release them first, recreate them after;
    // the device's own bindings do not count); managed and system-memory resources survive. All
    // states and bindings return to their defaults, failed or not.
    virtual HRESULT Reset(PresentParameters* parameters) = 0;
    virtual HRESULT Present(const Rect* source, const Rect* dest, IWindowTarget* overrideWindow, const void* dirty) = 0;
    virtual HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                                  ISurface** surface) = 0;
    virtual HRESULT CreateAdditionalSwapChain(PresentParameters* parameters, ISwapChain** swapChain) = 0;
    virtual HRESULT GetSwapChain(std::uint32_t index, ISwapChain** swapChain) = 0;
    virtual std::uint32_t GetNumberOfSwapChains() const = 0;

    // Resources.
    virtual HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                                       IVertexBuffer** buffer, void* shared = nullptr) = 0;
    virtual HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      IIndexBuffer** buffer, void* shared = nullptr) = 0;
    // levels 0: the full chain down to 1x1.
    virtual HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, ITexture** texture, void* shared = nullptr) = 0;
    virtual HRESULT CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, ICubeTexture** texture, void* shared = nullptr) = 0;
    virtual HRESULT CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                        std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                        IVolumeTexture** texture, void* shared = nullptr) = 0;
    virtual HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool lockable,
                                       ISurface** surface, void* shared = nullptr) = 0;
    virtual HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool discard,
                                              ISurface** surface, void* shared = nullptr) = 0;
    // pool D3DPOOL_SYSTEMMEM or D3DPOOL_DEFAULT; always lockable.
    virtual HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, ISurface** surface, void* shared = nullptr) = 0;
    virtual HRESULT CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) = 0;
    // GLSL source of the stage (no #version line; the device puts the shared header first).
    virtual HRESULT CreateVertexShader(const char* source, IVertexShader** shader) = 0;
    virtual HRESULT CreatePixelShader(const char* source, IPixelShader** shader) = 0;

    // Copies and fills.
    // Copies a render target (or a level of a render-target texture) into a system-memory
    // surface of the same size and format.
    virtual HRESULT GetRenderTargetData(ISurface* renderTarget, ISurface* destination) = 0;
    // Copies between default-pool surfaces, scaling with filter (D3DTEXF_POINT or _LINEAR); a
    // multisampled source is resolved.
    virtual HRESULT StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest, const Rect* destRect,
                                D3DTEXTUREFILTERTYPE filter) = 0;
    virtual HRESULT ColorFill(ISurface* surface, const Rect* rect, D3DCOLOR color) = 0;
    virtual HRESULT UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest, const void* destPoint) = 0;
    virtual HRESULT UpdateTexture(IBaseTexture* source, IBaseTexture* dest) = 0;

    // Targets and frame.
    virtual HRESULT SetRenderTarget(std::uint32_t index, ISurface* surface) = 0;
    virtual HRESULT GetRenderTarget(std::uint32_t index, ISurface** surface) = 0;
    virtual HRESULT SetDepthStencilSurface(ISurface* surface) = 0;
    virtual HRESULT GetDepthStencilSurface(ISurface** surface) = 0;
    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    // rects null (count 0): the whole viewport. Honours the scissor rectangle when enabled.
    virtual HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                          std::uint32_t stencil) = 0;
    virtual HRESULT SetViewport(const Viewport* viewport) = 0;
    virtual HRESULT GetViewport(Viewport* viewport) const = 0;
    virtual HRESULT SetScissorRect(const Rect* rect) = 0;
    virtual HRESULT GetScissorRect(Rect* rect) const = 0;
    // Plane 0 only: in world space for the fixed-function path, in clip space for shaders.
    virtual HRESULT SetClipPlane(std::uint32_t index, const float* plane) = 0;
    virtual HRESULT GetClipPlane(std::uint32_t index, float* plane) const = 0;

    // States.
    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) const = 0;
    virtual HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) = 0;
    virtual HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) const = 0;
    virtual HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) = 0;
    virtual HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t* value) const = 0;
    virtual HRESULT SetTexture(std::uint32_t sampler, IBaseTexture* texture) = 0;
    virtual HRESULT GetTexture(std::uint32_t sampler, IBaseTexture** texture) = 0;
    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const math::Mat4* matrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, math::Mat4* matrix) const = 0;

    // Input.
    virtual HRESULT SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer, std::uint32_t offset,
                                    std::uint32_t stride) = 0;
    virtual HRESULT GetStreamSource(std::uint32_t stream, IVertexBuffer** buffer, std::uint32_t* offset,
                                    std::uint32_t* stride) = 0;
    virtual HRESULT SetIndices(IIndexBuffer* indices) = 0;
    virtual HRESULT GetIndices(IIndexBuffer** indices) = 0;
    virtual HRESULT SetVertexDeclaration(IVertexDeclaration* declaration) = 0;
    virtual HRESULT GetVertexDeclaration(IVertexDeclaration** declaration) = 0;
    // Sets a declaration equivalent to the code (and remembers the code for GetFVF).
    virtual HRESULT SetFVF(std::uint32_t fvf) = 0;
    virtual HRESULT GetFVF(std::uint32_t* fvf) const = 0;

    // Shaders and constants.
    virtual HRESULT SetVertexShader(IVertexShader* shader) = 0;
    virtual HRESULT GetVertexShader(IVertexShader** shader) = 0;
    virtual HRESULT SetPixelShader(IPixelShader* shader) = 0;
    virtual HRESULT GetPixelShader(IPixelShader** shader) = 0;
    virtual HRESULT SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual HRESULT GetVertexShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const = 0;
    virtual HRESULT SetVertexShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) = 0;
    virtual HRESULT GetVertexShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const = 0;
    virtual HRESULT SetVertexShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) = 0;
    virtual HRESULT GetVertexShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const = 0;
    virtual HRESULT SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) = 0;
    virtual HRESULT GetPixelShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const = 0;
    virtual HRESULT SetPixelShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) = 0;
    virtual HRESULT GetPixelShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const = 0;
    virtual HRESULT SetPixelShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) = 0;
    virtual HRESULT GetPixelShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const = 0;

    // Drawing.
    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertex, std::uint32_t minIndex,
                                         std::uint32_t numVertices, std::uint32_t startIndex,
                                         std::uint32_t primitiveCount) = 0;
    // Draws from caller memory; afterwards stream 0 and the index buffer are unset.
    virtual HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                    std::uint32_t stride) = 0;
    virtual HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex, std::uint32_t numVertices,
                                           std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, std::uint32_t stride) = 0;

    // Fingerprints, an addition of ours: between the two calls clears and draws are folded, with
    // every state, register, buffer and texture version they read, into one value, and carried
    // out only when `carryOut` is set. Two runs of a pass from the same state with the same value
    // draw the same pixels, so a target they fill need not be drawn again.
    virtual void BeginFingerprint(bool carryOut) = 0;
    virtual std::uint64_t EndFingerprint() = 0;
};

// Vertices a primitive count needs (0 for an unknown type).
std::uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount);

}  // namespace sys::gfx
