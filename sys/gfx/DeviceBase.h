/*
 * Declares the layer of a graphics device in which the public calls are overridden once and the
 * part that differs between implementations is left to protected virtual hooks. State calls have
 * one shared record to work on: plain arrays, matrices and bound-object pointers, with dirty bits
 * and register ranges that tell an implementation what to send again. A draw travels as a
 * DrawCall, which PrepareDraw may still change and which Carry then takes as const, to be drawn or
 * folded into a fingerprint. Created objects are tracked in registries and leave them through the
 * Forget methods. An implementation constructs the base first and calls Initialise from its own
 * constructor once its hooks can run.
 */
#pragma once
// What every device implementation shares: argument checks, the state record with its defaults,
// reference keeping of bound objects, register files and the resource registry. The GL device
// and the recording device add what happens on the GPU (or in the record) through the hooks.
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "sys/gfx/Device.h"
#include "sys/gfx/RefCounted.h"
#include "sys/gfx/TextureStorage.h"

namespace sys::gfx {

// Pointers and references are enough for the declarations below, so these types stay incomplete
// here. Code that looks inside one of them must include its full definition.
class BufferStorage;
class TextureStorage;
class SurfaceObject;
class SwapChainObject;
class VertexBufferObject;
class IndexBufferObject;
class VertexDeclarationObject;
struct ShaderCore;

// Groups of state the GL device re-sends when they change.
enum DirtyBits : std::uint32_t {
    // Each group has a bit of its own, so changes can be gathered with OR and tested with AND.
    // Blend and raster changing together give 1 | 4 = 5.
    kDirtyBlend = 1u << 0,
    kDirtyDepth = 1u << 1,
    kDirtyRaster = 1u << 2,  // cull, fill, depth bias
    kDirtyStencil = 1u << 3,
    kDirtyColorMask = 1u << 4,
    kDirtyScissor = 1u << 5,
    kDirtyViewport = 1u << 6,
    kDirtyTargets = 1u << 7,
    kDirtyShaderState = 1u << 8,  // the device-state uniform block: alpha test, fog, clip, transforms
    kDirtyTextures = 1u << 9,
    kDirtySamplers = 1u << 10,
    kDirtyInput = 1u << 11,
    kDirtyPrograms = 1u << 12,
    // Sets all 32 bits, not just the 13 named ones, so a group added later is covered without a
    // change here. Clearing the named bits one by one would leave 0xFFFFE000 behind, so test
    // single bits rather than comparing the whole mask with zero.
    kDirtyAll = 0xFFFFFFFFu,
};

// One record serves indexed and plain draws, from bound buffers or from caller memory. The two up
// pointers are borrowed: the record does not free them, and the memory must stay valid until the
// draw has read it.
struct DrawCall {
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    bool indexed = false;
    // Signed because it is added to each index and may move it downwards: index 10 with a base of
    // -4 reads vertex 6.
    std::int32_t baseVertex = 0;
    std::uint32_t startVertex = 0;  // non-indexed
    // minIndex and numVertices describe the span of vertices that the indices refer to, before
    // baseVertex is added: 4 and 8 mean indices 4 to 11. startIndex counts indices, not bytes.
    std::uint32_t minIndex = 0, numVertices = 0, startIndex = 0;
    std::uint32_t primitiveCount = 0;
    // Follows from the primitive type and count: 2 primitives are 6 elements in a triangle list,
    // but 4 in a triangle strip.
    std::uint32_t elementCount = 0;  // vertices or indices the GL draw reads
    // Caller memory (the UP draws).
    const void* upVertices = nullptr;
    std::uint32_t upStride = 0;
    const void* upIndices = nullptr;
    std::uint32_t upIndexSize = 0;
};

// The default, a null buffer with zero offset and stride, stands for an unbound stream. The
// pointer is raw, so code that overwrites it must settle the reference counts itself.
struct StreamBinding {
    VertexBufferObject* buffer = nullptr;
    std::uint32_t offset = 0, stride = 0;
};

// The hooks have default bodies rather than being pure, so an implementation overrides just those
// it needs. The destructor is protected, which keeps outside code from deleting a device through
// this type; its lifetime goes through the reference count.
class DeviceBase : public RefCounted<IDevice> {
public:
    // Registry upkeep, called by the objects as they go.
    void ForgetBuffer(BufferStorage& storage);
    void ForgetTexture(TextureStorage& storage);
    void ForgetShader(ShaderCore& core);
    void ForgetDeclaration(VertexDeclarationObject& declaration);
    void ForgetSwapChain(SwapChainObject& chain);
    // Brings rendered texels into the CPU copy of a level (GL device); the base has nothing to do.
    virtual void ReadBack(TextureStorage& storage, std::uint32_t face, std::uint32_t level);
    // Takes the chain as an argument, so the implicit chain and additional ones can share one path
    // to the protected OnPresent hook.
    HRESULT PresentChain(SwapChainObject& chain, const Rect* source, const Rect* dest, IWindowTarget* window);

    // IDevice
    HRESULT TestCooperativeLevel() override { return S_OK; }
    HRESULT GetDeviceCaps(DeviceCaps* caps) const override;
    HRESULT GetCreationParameters(PresentParameters* parameters) const override;
    HRESULT GetCreationSettings(DeviceCreationParameters* parameters) const override;
    // Set by whoever makes the device (the graphics object, a host); defaults: adapter 0, HAL,
    // hardware vertex processing.
    void SetCreationSettings(const DeviceCreationParameters& parameters) { creation_ = parameters; }
    HRESULT Reset(PresentParameters* parameters) override;
    HRESULT Present(const Rect* source, const Rect* dest, IWindowTarget* overrideWindow, const void* dirty) override;
    HRESULT GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                          ISurface** surface) override;
    HRESULT CreateAdditionalSwapChain(PresentParameters* parameters, ISwapChain** swapChain) override;
    HRESULT GetSwapChain(std::uint32_t index, ISwapChain** swapChain) override;
    // Constant, whatever CreateAdditionalSwapChain has made: additional chains are not counted, so
    // a loop up to this number visits index 0 alone.
    std::uint32_t GetNumberOfSwapChains() const override { return 1; }

    HRESULT CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                               IVertexBuffer** buffer, void* shared) override;
    HRESULT CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                              IIndexBuffer** buffer, void* shared) override;
    HRESULT CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                          D3DFORMAT format, D3DPOOL pool, ITexture** texture, void* shared) override;
    HRESULT CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                              D3DPOOL pool, ICubeTexture** texture, void* shared) override;
    HRESULT CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t levels,
                                std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, IVolumeTexture** texture,
                                void* shared) override;
    HRESULT CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                               D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool lockable,
                               ISurface** surface, void* shared) override;
    HRESULT CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, std::uint32_t quality, bool discard,
                                      ISurface** surface, void* shared) override;
    HRESULT CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, D3DPOOL pool,
                                        ISurface** surface, void* shared) override;
    // No element count is passed, so the array must end with the terminating element, as
    // D3DDECL_END does in Direct3D 9.
    HRESULT CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) override;
    // Shaders arrive as text rather than as bytecode tokens. There is no length argument, so the
    // string must be null-terminated.
    HRESULT CreateVertexShader(const char* source, IVertexShader** shader) override;
    HRESULT CreatePixelShader(const char* source, IPixelShader** shader) override;

    HRESULT GetRenderTargetData(ISurface* renderTarget, ISurface* destination) override;
    HRESULT StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest, const Rect* destRect,
                        D3DTEXTUREFILTERTYPE filter) override;
    HRESULT ColorFill(ISurface* surface, const Rect* rect, D3DCOLOR color) override;
    HRESULT UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest, const void* destPoint) override;
    HRESULT UpdateTexture(IBaseTexture* source, IBaseTexture* dest) override;

    HRESULT SetRenderTarget(std::uint32_t index, ISurface* surface) override;
    HRESULT GetRenderTarget(std::uint32_t index, ISurface** surface) override;
    HRESULT SetDepthStencilSurface(ISurface* surface) override;
    HRESULT GetDepthStencilSurface(ISurface** surface) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                  std::uint32_t stencil) override;
    HRESULT SetViewport(const Viewport* viewport) override;
    HRESULT GetViewport(Viewport* viewport) const override;
    HRESULT SetScissorRect(const Rect* rect) override;
    HRESULT GetScissorRect(Rect* rect) const override;
    HRESULT SetClipPlane(std::uint32_t index, const float* plane) override;
    HRESULT GetClipPlane(std::uint32_t index, float* plane) const override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) const override;
    HRESULT SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) override;
    HRESULT GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) const override;
    HRESULT SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) override;
    HRESULT GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                 std::uint32_t* value) const override;
    HRESULT SetTexture(std::uint32_t sampler, IBaseTexture* texture) override;
    HRESULT GetTexture(std::uint32_t sampler, IBaseTexture** texture) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const math::Mat4* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, math::Mat4* matrix) const override;

    HRESULT SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer, std::uint32_t offset,
                            std::uint32_t stride) override;
    HRESULT GetStreamSource(std::uint32_t stream, IVertexBuffer** buffer, std::uint32_t* offset,
                            std::uint32_t* stride) override;
    HRESULT SetIndices(IIndexBuffer* indices) override;
    HRESULT GetIndices(IIndexBuffer** indices) override;
    HRESULT SetVertexDeclaration(IVertexDeclaration* declaration) override;
    HRESULT GetVertexDeclaration(IVertexDeclaration** declaration) override;
    HRESULT SetFVF(std::uint32_t fvf) override;
    HRESULT GetFVF(std::uint32_t* fvf) const override;

    HRESULT SetVertexShader(IVertexShader* shader) override;
    HRESULT GetVertexShader(IVertexShader** shader) override;
    HRESULT SetPixelShader(IPixelShader* shader) override;
    HRESULT GetPixelShader(IPixelShader** shader) override;
    // start and count are in registers of four floats, not in floats: a count of 3 needs 12 floats
    // at data.
    HRESULT SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override;
    HRESULT GetVertexShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const override;
    HRESULT SetVertexShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) override;
    HRESULT GetVertexShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const override;
    // A boolean register is one int wide, so a count of 4 covers 4 ints here, against 16 for the
    // integer registers.
    HRESULT SetVertexShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) override;
    HRESULT GetVertexShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const override;
    HRESULT SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) override;
    HRESULT GetPixelShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const override;
    HRESULT SetPixelShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) override;
    HRESULT GetPixelShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const override;
    HRESULT SetPixelShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) override;
    HRESULT GetPixelShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertex, std::uint32_t minIndex,
                                 std::uint32_t numVertices, std::uint32_t startIndex,
                                 std::uint32_t primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                            std::uint32_t stride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex, std::uint32_t numVertices,
                                   std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                   const void* vertices, std::uint32_t stride) override;

    // Read access for the implementations and for tests.
    std::uint32_t RenderState(std::uint32_t state) const {
        // The index is a plain integer, so values past the table can arrive; they read as 0. A
        // result of 0 therefore does not tell an unknown state from one that is set to 0.
        return state < kRenderStateCount ? renderStates_[state] : 0;
    }
    // Opens a span that EndFingerprint closes, returning the 64-bit value folded up in between.
    // The two calls belong in pairs.
    void BeginFingerprint(bool carryOut) override;
    std::uint64_t EndFingerprint() override;

    // Indexes directly: s must be below kSamplerCount and t below kSamplerStateCount.
    std::uint32_t SamplerState(std::uint32_t s, std::uint32_t t) const { return samplerStates_[s][t]; }
    // Reads stage 0 alone; values of the other stages are reached through GetTextureStageState. t
    // must be below kTextureStageStateCount.
    std::uint32_t StageState(std::uint32_t t) const { return stageStates_[0][t]; }
    bool InScene() const { return inScene_; }
    std::size_t LiveDefaultPoolResources() const;

protected:
    // While this constructor runs, virtual calls still resolve to the base versions, so work that
    // depends on an implementation's hooks has to wait for Initialise.
    DeviceBase();
    ~DeviceBase() override;
    // Makes the implicit swap chain and sets the default state; call from the constructor of
    // the implementation once its hooks work.
    HRESULT Initialise(const PresentParameters& parameters);
    // Separate from the destructor because the derived part is already gone when ~DeviceBase runs,
    // and hooks called from there would be the empty base versions. An implementation that frees
    // GPU objects in its OnDestroy hooks needs this called while it is still whole, from its own
    // destructor.
    void Shutdown();
    // The zero-filled arrays are not a usable default by themselves: a cull mode of 0, for
    // example, is no D3DCULL value, as those start at 1.
    void SetDefaultState();

    // Hooks.
    virtual HRESULT OnCreateBuffer(BufferStorage&, bool /*index*/) { return S_OK; }
    // The creation hooks return a result so that an implementation can report that its side of the
    // object could not be made. The default accepts the object without doing anything.
    virtual HRESULT OnCreateTexture(TextureStorage&) { return S_OK; }
    virtual HRESULT OnCreateShader(ShaderCore&) { return S_OK; }
    virtual HRESULT OnCreateDeclaration(VertexDeclarationObject&) { return S_OK; }
    // The destroy hooks return nothing: an object that is going away cannot be refused, so an
    // implementation has to deal with failures itself.
    virtual void OnDestroyBuffer(BufferStorage&) {}
    virtual void OnDestroyTexture(TextureStorage&) {}
    virtual void OnDestroyShader(ShaderCore&) {}
    virtual void OnDestroyDeclaration(VertexDeclarationObject&) {}
    virtual HRESULT OnClear(std::uint32_t, const Rect*, std::uint32_t, D3DCOLOR, float, std::uint32_t) { return S_OK; }
    // Succeeds without output by default, so a device without an override accepts draws and shows
    // nothing.
    virtual HRESULT OnDraw(const DrawCall&) { return S_OK; }
    // Rectangles come by reference, unlike the pointers of the public call, so a null rectangle
    // must be turned into a real one before the hook is reached.
    virtual HRESULT OnStretchRect(SurfaceObject& source, const Rect& sourceRect, SurfaceObject& dest,
                                  const Rect& destRect, D3DTEXTUREFILTERTYPE filter);
    virtual HRESULT OnColorFill(SurfaceObject& surface, const Rect& rect, D3DCOLOR color);
    virtual HRESULT OnGetRenderTargetData(SurfaceObject& source, SurfaceObject& dest);
    virtual HRESULT OnPresent(SwapChainObject&, IWindowTarget*) { return S_OK; }
    virtual void OnCall(const char* /*name*/) {}
    // The size of the default back buffer when the parameters leave it 0.
    virtual void DefaultBackBufferSize(std::uint32_t& width, std::uint32_t& height) const;

    // Yields the concrete SurfaceObject, the type that the target slots and copy hooks work with,
    // where the public calls hand out ISurface.
    HRESULT MakeSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, std::uint32_t usage, D3DPOOL pool,
                        D3DMULTISAMPLE_TYPE multiSample, bool lockable, SurfaceObject** out);
    // The parameters are a non-const reference and may be changed, so pass a copy if the original
    // record must stay as it was.
    HRESULT MakeSwapChain(PresentParameters& parameters, SwapChainObject** out);
    // Const and apart from creation, so bad arguments can be refused before anything is allocated
    // or registered.
    HRESULT CheckTextureArgs(std::uint32_t width, std::uint32_t height, std::uint32_t depth, std::uint32_t usage,
                             D3DFORMAT format, D3DPOOL pool, StorageKind kind) const;
    // Works on the call in place, so it belongs before Carry, which takes the finished record as
    // const.
    HRESULT PrepareDraw(DrawCall& call);
    // The draw, or its fold into the open fingerprint.
    HRESULT Carry(const DrawCall& call);

    // State.
    PresentParameters parameters_;
    DeviceCaps caps_;
    DeviceCreationParameters creation_;
    std::uint32_t renderStates_[kRenderStateCount] = {};
    std::uint32_t samplerStates_[kSamplerCount][kSamplerStateCount] = {};
    std::uint32_t stageStates_[kTextureStageCount][kTextureStageStateCount] = {};
    // Raw pointers, null when nothing is bound. Nothing is released automatically when a slot is
    // overwritten, so a new reference has to be taken and the old one given back by hand; taking
    // the new one first keeps rebinding the same object from destroying it.
    IBaseTexture* textures_[kSamplerCount] = {};
    // There is room for a single world matrix, so further world matrices have no slot of their
    // own.
    math::Mat4 world_, view_, projection_;
    StreamBinding streams_[kMaxVertexStreams];
    IndexBufferObject* indices_ = nullptr;
    VertexDeclarationObject* declaration_ = nullptr;
    std::uint32_t fvf_ = 0;
    IVertexShader* vertexShader_ = nullptr;
    IPixelShader* pixelShader_ = nullptr;
    // Registers lie flat, four values each: register 5 occupies elements 20 to 23.
    float vertexF_[kVertexFloatRegisters * 4] = {};
    float pixelF_[kPixelFloatRegisters * 4] = {};
    int vertexI_[kIntRegisters * 4] = {};
    int pixelI_[kIntRegisters * 4] = {};
    int vertexB_[kBoolRegisters] = {};
    int pixelB_[kBoolRegisters] = {};
    // Register ranges changed since the implementation last took them: [begin, end).
    std::uint32_t vertexDirtyBegin_ = 0, vertexDirtyEnd_ = 0, pixelDirtyBegin_ = 0, pixelDirtyEnd_ = 0;
    // One flag covers the integer and boolean files of both shader stages, without ranges. It
    // starts true so that their initial contents count as changed, while the float ranges start
    // empty.
    bool intBoolDirty_ = true;
    Viewport viewport_;
    Rect scissor_;
    // Holds the four coefficients of a single plane.
    float clipPlane_[4] = {};
    SurfaceObject* renderTargets_[4] = {};
    SurfaceObject* depthStencil_ = nullptr;
    bool inScene_ = false;
    // Starts with everything marked, because nothing has been sent yet and the GPU side cannot be
    // assumed to match the record.
    std::uint32_t dirty_ = kDirtyAll;
    SwapChainObject* implicitChain_ = nullptr;

    // The registries hold plain addresses and do not keep the objects alive. An object must be
    // taken out before its memory is freed, or a later walk over the set would follow a dangling
    // pointer. Being sets, they ignore a second insertion of the same object.
    std::set<BufferStorage*> buffers_;
    std::set<TextureStorage*> textureStorages_;
    std::set<ShaderCore*> shaders_;
    std::set<VertexDeclarationObject*> declarations_;
    std::set<SwapChainObject*> swapChains_;
    // Keyed by the FVF code, so that setting the same code again can reuse its declaration instead
    // of building another. DropFVFDeclarations is the counterpart that gives them up.
    std::map<std::uint32_t, VertexDeclarationObject*> fvfDeclarations_;
    bool shuttingDown_ = false;
    bool fingerprinting_ = false;
    bool fingerprintCarries_ = false;
    std::uint64_t fingerprint_ = 0;

private:
    // Takes raw bytes, so a struct with padding is a poor argument: padding has no defined
    // content, and equal values could then give different fingerprints. Fold such structs member
    // by member.
    void Fold(const void* data, std::size_t bytes);
    void FoldValue(std::uint64_t value);
    void FoldTargets();
    void ReleaseBindings();
    void DropFVFDeclarations();
    // Shared form for register files of different element type and width, where width is the
    // number of values per register: start 2, count 3 and width 4 cover elements 8 to 19. The body
    // is not in this header, so the instantiations must come from the source file that defines it.
    template <class T>
    HRESULT SetRegisters(T* file, std::uint32_t registers, std::uint32_t width, std::uint32_t start, const T* data,
                         std::uint32_t count);
};

}  // namespace sys::gfx
