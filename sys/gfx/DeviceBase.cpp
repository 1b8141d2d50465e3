/*
 * Implements the device-independent half of a Direct3D 9 style device: it checks arguments,
 * records state and creates objects, and leaves the real work to On... hooks such as OnDraw and
 * OnClear. Setters store values and raise bits in dirty_; draws are checked by PrepareDraw and
 * then pass through Carry, which calls OnDraw or folds the whole state into a fingerprint. Each
 * created buffer, texture storage, shader, declaration and swap chain sits in a registry set, so
 * Shutdown can cut loose what callers still hold. Initialise must succeed before use, since it
 * builds the implicit swap chain that presenting and the default targets rely on.
 */
#include "sys/gfx/DeviceBase.h"

#include <algorithm>
#include <bit>
#include <bit>
#include <cstring>
#include <memory>

#include "sys/gfx/CubeTextureObject.h"
#include "sys/gfx/IndexBufferObject.h"
#include "sys/gfx/ShaderObject.h"
#include "sys/gfx/SurfaceObject.h"
#include "sys/gfx/SwapChainObject.h"
#include "sys/gfx/TextureObject.h"
#include "sys/gfx/VertexBufferObject.h"
#include "sys/gfx/VertexDeclarationObject.h"
#include "sys/gfx/VolumeTextureObject.h"

namespace sys::gfx {

namespace {

std::uint32_t FloatBits(float f) { return std::bit_cast<std::uint32_t>(f); }

// Replaces a counted reference held in a slot. The new value is referenced before the old one is
// released, so assigning an object to the slot that already holds it cannot drop its count to zero
// in between. Either side may be null.
template <class T>
void Assign(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

// Accepts only rectangles that are non-empty and lie wholly inside the given size. Right and
// bottom are exclusive, so 0,0,640,480 fits a 640 by 480 surface exactly. The casts to 64 bits
// make the comparison signed on both sides.
bool RectInside(const Rect& r, std::uint32_t width, std::uint32_t height) {
    return r.left >= 0 && r.top >= 0 && r.right > r.left && r.bottom > r.top &&
           static_cast<std::int64_t>(r.right) <= width && static_cast<std::int64_t>(r.bottom) <= height;
}

// Relies on D3DPOOL_SCRATCH being the highest pool value the device accepts.
bool KnownPool(D3DPOOL pool) { return pool <= D3DPOOL_SCRATCH; }

}  // namespace

// Turns a primitive count into the number of vertices, or of indices for an indexed draw, that it
// consumes. Twelve triangles take 36 as a list, but 14 as a strip or fan because each one after
// the first adds a single vertex. An unknown type gives 0. PrepareDraw stores the result as
// elementCount and bases its bounds checks on it.
std::uint32_t VerticesForPrimitives(D3DPRIMITIVETYPE type, std::uint32_t n) {
    switch (type) {
        case D3DPT_POINTLIST: return n;
        case D3DPT_LINELIST: return n * 2;
        case D3DPT_LINESTRIP: return n + 1;
        case D3DPT_TRIANGLELIST: return n * 3;
        case D3DPT_TRIANGLESTRIP:
        case D3DPT_TRIANGLEFAN: return n + 2;
        default: return 0;
    }
}

// Hands out the owning device with a new reference that the caller must release. After the device
// has shut down storage.device is null, so the call fails and leaves a null result.
HRESULT GetStorageDevice(TextureStorage& storage, IDevice** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = storage.device;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return S_OK;
}

// Follows the same rule as GetStorageDevice: the caller owns one reference on success, and a
// buffer that has outlived its device reports an error.
HRESULT VertexBufferObject::GetDevice(IDevice** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = storage.device;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return S_OK;
}

HRESULT IndexBufferObject::GetDevice(IDevice** device) {
    if (!device) return D3DERR_INVALIDCALL;
    *device = storage.device;
    if (!*device) return D3DERR_INVALIDCALL;
    (*device)->AddRef();
    return S_OK;
}

// The null check covers shaders that outlive the device: Shutdown has already run OnDestroyShader
// for them and cleared core.device, so there is no registry left to leave.
void ForgetShaderCore(ShaderCore& core) {
    if (core.device) core.device->ForgetShader(core);
}

DeviceBase::DeviceBase() = default;

DeviceBase::~DeviceBase() {
    // Implementations call Shutdown while their hooks still work; this is the safety net.
    Shutdown();
}

// Builds the implicit swap chain and then puts every state at its default. MakeSwapChain fills in
// missing sizes and formats in parameters_ itself, so the stored copy describes what was really
// created. On failure the defaults are never set.
HRESULT DeviceBase::Initialise(const PresentParameters& parameters) {
    parameters_ = parameters;
    const HRESULT hr = MakeSwapChain(parameters_, &implicitChain_);
    if (FAILED(hr)) return hr;
    // Marks the device's own surfaces so LiveDefaultPoolResources leaves them out; otherwise they
    // would count as caller resources and Reset could never succeed.
    if (implicitChain_->backBuffer) implicitChain_->backBuffer->Storage().internal = true;
    if (implicitChain_->depth) implicitChain_->depth->Storage().internal = true;
    SetDefaultState();
    return S_OK;
}

void DeviceBase::Shutdown() {
    // The flag is never cleared, so a second call, such as the one from the destructor after an
    // implementation has already shut down, returns at once.
    if (shuttingDown_) return;
    shuttingDown_ = true;
    // The device drops its own references first: bindings, cached FVF declarations, then the
    // implicit chain. What is still registered after that is kept alive by someone else.
    ReleaseBindings();
    DropFVFDeclarations();
    SafeRelease(implicitChain_);
    // Objects the caller still holds outlive the device: cut them loose.
    for (BufferStorage* b : buffers_) {
        // The hook runs while the storage still points at its device, and the pointer is cleared
        // right after. Hooks called from these loops must not erase from the set being walked,
        // since that would invalidate the loop's iterator.
        OnDestroyBuffer(*b);
        b->device = nullptr;
    }
    for (TextureStorage* t : textureStorages_) {
        OnDestroyTexture(*t);
        t->device = nullptr;
    }
    for (ShaderCore* s : shaders_) {
        OnDestroyShader(*s);
        s->device = nullptr;
    }
    for (VertexDeclarationObject* d : declarations_) {
        OnDestroyDeclaration(*d);
        d->device = nullptr;
    }
    // Swap chains have no destroy hook of their own; they only lose the pointer back to the
    // device.
    for (SwapChainObject* c : swapChains_) c->device = nullptr;
    buffers_.clear();
    textureStorages_.clear();
    shaders_.clear();
    declarations_.clear();
    swapChains_.clear();
}

// Drops each reference the device holds through its bindings and leaves the slots empty. It raises
// no dirty bits itself; Reset follows it with SetDefaultState, which marks everything dirty.
void DeviceBase::ReleaseBindings() {
    for (auto& t : textures_) SafeRelease(t);
    for (auto& s : streams_) {
        if (s.buffer) s.buffer->Release();
        // Clears the offset and stride along with the pointer, so no stale layout remains on an
        // unbound stream.
        s = {};
    }
    SafeRelease(indices_);
    SafeRelease(declaration_);
    SafeRelease(vertexShader_);
    SafeRelease(pixelShader_);
    for (auto& rt : renderTargets_) SafeRelease(rt);
    SafeRelease(depthStencil_);
}

// The cache owns one reference to each declaration that SetFVF built, separate from the one held
// by declaration_. A declaration that is still bound elsewhere therefore survives this.
void DeviceBase::DropFVFDeclarations() {
    for (auto& [fvf, decl] : fvfDeclarations_) decl->Release();
    fvfDeclarations_.clear();
}

// The destroy hook runs only if the storage was still registered, so it cannot run twice for one
// registration. The other Forget methods for textures, shaders and declarations follow the same
// pattern.
void DeviceBase::ForgetBuffer(BufferStorage& storage) {
    if (buffers_.erase(&storage)) OnDestroyBuffer(storage);
}
void DeviceBase::ForgetTexture(TextureStorage& storage) {
    if (textureStorages_.erase(&storage)) OnDestroyTexture(storage);
}
void DeviceBase::ForgetShader(ShaderCore& core) {
    if (shaders_.erase(&core)) OnDestroyShader(core);
}
void DeviceBase::ForgetDeclaration(VertexDeclarationObject& declaration) {
    if (declarations_.erase(&declaration)) OnDestroyDeclaration(declaration);
}
void DeviceBase::ForgetSwapChain(SwapChainObject& chain) { swapChains_.erase(&chain); }

void DeviceBase::ReadBack(TextureStorage&, std::uint32_t, std::uint32_t) {}

// Fallback size for a swap chain that has neither a complete size nor a window to measure;
// MakeSwapChain takes from it only the dimension that was left at zero.
void DeviceBase::DefaultBackBufferSize(std::uint32_t& width, std::uint32_t& height) const {
    width = 640;
    height = 480;
}

// Counts the resources that block a Reset: buffers and textures in the default pool, apart from
// the surfaces marked internal. Each comparison adds 0 or 1. Back buffers of additional swap
// chains are not marked internal and so are counted.
std::size_t DeviceBase::LiveDefaultPoolResources() const {
    std::size_t n = 0;
    for (const BufferStorage* b : buffers_) n += b->pool == D3DPOOL_DEFAULT;
    for (const TextureStorage* t : textureStorages_) n += t->pool == D3DPOOL_DEFAULT && !t->internal;
    return n;
}

// Puts recorded state back to its starting values without calling the setters, so OnCall sees none
// of it. Textures, streams, shaders and the declaration are not touched here, which is why Reset
// calls ReleaseBindings first. Any state not listed below stays zero.
void DeviceBase::SetDefaultState() {
    std::fill(std::begin(renderStates_), std::end(renderStates_), 0u);
    auto rs = [&](D3DRENDERSTATETYPE s, std::uint32_t v) { renderStates_[s] = v; };
    // Depth testing starts enabled only when the swap chain was asked to create a depth buffer of
    // its own.
    rs(D3DRS_ZENABLE, parameters_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, 1);
    rs(D3DRS_LASTPIXEL, 1);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGEND, FloatBits(1.0f));
    rs(D3DRS_FOGDENSITY, FloatBits(1.0f));
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFFu);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFFu);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFFu);
    rs(D3DRS_CLIPPING, 1);
    rs(D3DRS_LIGHTING, 1);
    rs(D3DRS_COLORVERTEX, 1);
    rs(D3DRS_POINTSIZE, FloatBits(1.0f));
    rs(D3DRS_POINTSIZE_MIN, FloatBits(1.0f));
    rs(D3DRS_POINTSIZE_MAX, FloatBits(64.0f));
    rs(D3DRS_MULTISAMPLEANTIALIAS, 1);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFFu);
    // The low four bits enable writing to all four colour channels.
    rs(D3DRS_COLORWRITEENABLE, 0xF);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFFu);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);
    for (auto& sampler : samplerStates_) {
        std::fill(std::begin(sampler), std::end(sampler), 0u);
        sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (std::uint32_t stage = 0; stage < kTextureStageCount; ++stage) {
        std::uint32_t* states = stageStates_[stage];
        std::fill(states, states + kTextureStageStateCount, 0u);
        // Only stage 0 starts active, multiplying the texture by the current colour; the later
        // stages start disabled.
        states[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        states[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        states[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        states[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        states[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        states[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage starts out reading the texture coordinate set with its own number, so stage 2
        // reads set 2.
        states[D3DTSS_TEXCOORDINDEX] = stage;
    }
    world_ = view_ = projection_ = math::Mat4();
    fvf_ = 0;
    std::fill(std::begin(vertexF_), std::end(vertexF_), 0.0f);
    std::fill(std::begin(pixelF_), std::end(pixelF_), 0.0f);
    std::fill(std::begin(vertexI_), std::end(vertexI_), 0);
    std::fill(std::begin(pixelI_), std::end(pixelI_), 0);
    std::fill(std::begin(vertexB_), std::end(vertexB_), 0);
    std::fill(std::begin(pixelB_), std::end(pixelB_), 0);
    // The whole float register range is marked dirty because the files were just zeroed, and a
    // backend holding older values must receive all of them again. The ranges are half-open, from
    // begin up to but not including end.
    vertexDirtyBegin_ = 0;
    vertexDirtyEnd_ = kVertexFloatRegisters;
    pixelDirtyBegin_ = 0;
    pixelDirtyEnd_ = kPixelFloatRegisters;
    intBoolDirty_ = true;
    std::fill(std::begin(clipPlane_), std::end(clipPlane_), 0.0f);
    inScene_ = false;
    // Binds the implicit chain's surfaces as the default targets. Assign takes a reference of the
    // device's own on each, and a chain without a depth surface leaves the depth slot empty.
    // Viewport and scissor then cover the full back buffer.
    if (implicitChain_) {
        Assign(renderTargets_[0], implicitChain_->backBuffer);
        Assign(depthStencil_, implicitChain_->depth);
        viewport_ = {0, 0, implicitChain_->backBuffer->Width(), implicitChain_->backBuffer->Height(), 0.0f, 1.0f};
        scissor_ = {0, 0, static_cast<std::int32_t>(viewport_.Width), static_cast<std::int32_t>(viewport_.Height)};
    }
    // Every group is marked, whether or not its values changed, so the next draw cannot rely on
    // anything set up earlier.
    dirty_ = kDirtyAll;
}

HRESULT DeviceBase::GetDeviceCaps(DeviceCaps* caps) const {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = caps_;
    return S_OK;
}

// Returns the parameters as completed by MakeSwapChain, so a size or format the caller left open
// shows up here with its chosen value.
HRESULT DeviceBase::GetCreationParameters(PresentParameters* parameters) const {
    if (!parameters) return D3DERR_INVALIDCALL;
    *parameters = parameters_;
    return S_OK;
}

HRESULT DeviceBase::GetCreationSettings(DeviceCreationParameters* parameters) const {
    if (!parameters) return D3DERR_INVALIDCALL;
    *parameters = creation_;
    return S_OK;
}

// Rebuilds the implicit swap chain with new parameters and returns all state to its defaults. It
// refuses while the caller still holds default pool resources or an additional swap chain. Managed
// and system memory resources, shaders and declarations are not recreated and stay registered.
HRESULT DeviceBase::Reset(PresentParameters* parameters) {
    OnCall("Reset");
    if (!parameters) return D3DERR_INVALIDCALL;
    // The device's own bindings do not hold a resource alive across a reset; the caller's do.
    ReleaseBindings();
    // The implicit chain is itself in swapChains_, so a size above 1 means an additional chain is
    // alive.
    if (LiveDefaultPoolResources() > 0 || swapChains_.size() > 1) {
        // The bindings are already gone by now, so the defaults are applied to bind the unchanged
        // implicit targets again before the refusal is reported.
        SetDefaultState();
        return D3DERR_INVALIDCALL;
    }
    // Works on a copy, because MakeSwapChain writes into its argument. The caller's structure and
    // parameters_ are updated only once the new chain exists.
    PresentParameters wanted = *parameters;
    SafeRelease(implicitChain_);
    SwapChainObject* chain = nullptr;
    HRESULT hr = MakeSwapChain(wanted, &chain);
    if (FAILED(hr)) {
        // Keep a usable device with the old parameters.
        PresentParameters old = parameters_;
        if (FAILED(MakeSwapChain(old, &chain))) return D3DERR_DEVICELOST;
        implicitChain_ = chain;
    } else {
        implicitChain_ = chain;
        parameters_ = wanted;
        *parameters = wanted;
    }
    // The chain was just rebuilt, so its surfaces are new objects and need the internal mark
    // again.
    implicitChain_->backBuffer->Storage().internal = true;
    if (implicitChain_->depth) implicitChain_->depth->Storage().internal = true;
    SetDefaultState();
    // After a fallback this is still the error from the first attempt, although the device works
    // on with its old parameters. The caller sees a failed Reset but has lost its bindings and
    // state all the same.
    return hr;
}

HRESULT DeviceBase::Present(const Rect* source, const Rect* dest, IWindowTarget* window, const void*) {
    OnCall("Present");
    // Source and destination rectangles are passed along, but PresentChain ignores them: the hook
    // receives only the chain and the window.
    return PresentChain(*implicitChain_, source, dest, window);
}

HRESULT DeviceBase::PresentChain(SwapChainObject& chain, const Rect*, const Rect*, IWindowTarget* window) {
    return OnPresent(chain, window);
}

HRESULT DeviceBase::GetBackBuffer(std::uint32_t swapChain, std::uint32_t index, D3DBACKBUFFER_TYPE type,
                                  ISurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only the implicit chain can be reached by index, and its index is 0. Additional chains are
    // reached through the pointer CreateAdditionalSwapChain returned.
    if (swapChain != 0) return D3DERR_INVALIDCALL;
    return implicitChain_->GetBackBuffer(index, type, surface);
}

HRESULT DeviceBase::GetSwapChain(std::uint32_t index, ISwapChain** swapChain) {
    if (!swapChain) return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    if (index != 0) return D3DERR_INVALIDCALL;
    implicitChain_->AddRef();
    *swapChain = implicitChain_;
    return S_OK;
}

// Creates the back buffer, an optional depth surface of the same size and sample count, and the
// chain that holds them. The parameters are completed in place, so callers learn the size, format
// and count that were used. Serves the implicit chain as well as additional ones.
HRESULT DeviceBase::MakeSwapChain(PresentParameters& parameters, SwapChainObject** out) {
    *out = nullptr;
    // A dimension left at zero is taken from the window, or from DefaultBackBufferSize when there
    // is none. A request of 800 by 0 without a window becomes 800 by 480 with the default size. A
    // window reporting zero, as a minimised one may, yields 1, because CheckTextureArgs rejects
    // empty surfaces.
    if (parameters.BackBufferWidth == 0 || parameters.BackBufferHeight == 0) {
        std::uint32_t w = 0, h = 0;
        if (parameters.hDeviceWindow)
            parameters.hDeviceWindow->GetSize(w, h);
        else
            DefaultBackBufferSize(w, h);
        if (parameters.BackBufferWidth == 0) parameters.BackBufferWidth = w ? w : 1;
        if (parameters.BackBufferHeight == 0) parameters.BackBufferHeight = h ? h : 1;
    }
    if (parameters.BackBufferFormat == D3DFMT_UNKNOWN) parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (parameters.BackBufferCount == 0) parameters.BackBufferCount = 1;
    SurfaceObject* back = nullptr;
    HRESULT hr = MakeSurface(parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.BackBufferFormat,
                             D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, parameters.MultiSampleType,
                             (parameters.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, &back);
    if (FAILED(hr)) return hr;
    SurfaceObject* depth = nullptr;
    if (parameters.EnableAutoDepthStencil) {
        hr = MakeSurface(parameters.BackBufferWidth, parameters.BackBufferHeight, parameters.AutoDepthStencilFormat,
                         D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, parameters.MultiSampleType,
                         parameters.AutoDepthStencilFormat == D3DFMT_D16_LOCKABLE, &depth);
        if (FAILED(hr)) {
            // The back buffer has no chain to own it yet, so it has to be released here or it
            // would leak.
            back->Release();
            return hr;
        }
    }
    *out = new SwapChainObject(this, parameters, back, depth);
    // Registration lets Reset notice surviving chains and lets Shutdown clear their device
    // pointer.
    swapChains_.insert(*out);
    return S_OK;
}

HRESULT DeviceBase::CreateAdditionalSwapChain(PresentParameters* parameters, ISwapChain** swapChain) {
    OnCall("CreateAdditionalSwapChain");
    if (!parameters || !swapChain) return D3DERR_INVALIDCALL;
    *swapChain = nullptr;
    SwapChainObject* chain = nullptr;
    // The caller's structure is passed by reference, so the defaults chosen by MakeSwapChain are
    // written back into it.
    const HRESULT hr = MakeSwapChain(*parameters, &chain);
    if (FAILED(hr)) return hr;
    *swapChain = chain;
    return S_OK;
}

// Resources.

HRESULT DeviceBase::CreateVertexBuffer(std::uint32_t length, std::uint32_t usage, std::uint32_t fvf, D3DPOOL pool,
                                       IVertexBuffer** buffer, void*) {
    // OnCall comes before validation, so the hook also sees calls that are then rejected. The
    // creation methods share this order, and each one with a valid output pointer leaves it null
    // on failure.
    OnCall("CreateVertexBuffer");
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // The limit of 0x40000000 bytes is 1 GiB. Target usages make sense only for textures and
    // surfaces, so they are refused here.
    if (length == 0 || length > 0x40000000u || !KnownPool(pool) ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    auto* vb = new VertexBufferObject(this, length, usage, fvf, pool);
    // The storage is registered before the hook runs, because ForgetBuffer acts only on registered
    // storage. The false passed to the hook marks a vertex buffer; CreateIndexBuffer passes true.
    buffers_.insert(&vb->storage);
    const HRESULT hr = OnCreateBuffer(vb->storage, false);
    if (FAILED(hr)) {
        vb->Release();
        return hr;
    }
    *buffer = vb;
    return S_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(std::uint32_t length, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                      IIndexBuffer** buffer, void*) {
    OnCall("CreateIndexBuffer");
    if (!buffer) return D3DERR_INVALIDCALL;
    *buffer = nullptr;
    // Adds one rule to those for vertex buffers: the format has to be one of the two index
    // formats, since index size and the bounds checks at draw time depend on it.
    if (length == 0 || length > 0x40000000u || !KnownPool(pool) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)))
        return D3DERR_INVALIDCALL;
    auto* ib = new IndexBufferObject(this, length, usage, format, pool);
    buffers_.insert(&ib->storage);
    const HRESULT hr = OnCreateBuffer(ib->storage, true);
    if (FAILED(hr)) {
        ib->Release();
        return hr;
    }
    *buffer = ib;
    return S_OK;
}

HRESULT DeviceBase::CheckTextureArgs(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                     std::uint32_t usage, D3DFORMAT format, D3DPOOL pool, StorageKind kind) const {
    // Shared rules for textures, cubes, volumes and standalone surfaces. Callers pass a depth of 1
    // for anything but a volume, so the zero check applies to all kinds alike.
    if (width == 0 || height == 0 || depth == 0 || !KnownPool(pool)) return D3DERR_INVALIDCALL;
    // A format with a size of zero is one the device does not know. Index formats have a size but
    // describe buffers, not texels.
    if (FormatBytes(format) == 0 || format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
    // Cubes and volumes have limits of their own; plain textures and standalone surfaces share
    // MaxTextureWidth, which is applied to the height too.
    const std::uint32_t limit = kind == StorageKind::Volume ? caps_.MaxVolumeExtent
                                : kind == StorageKind::Cube ? caps_.MaxCubeExtent
                                                            : caps_.MaxTextureWidth;
    if (width > limit || height > limit || (kind == StorageKind::Volume && depth > limit)) return D3DERR_INVALIDCALL;
    const bool rt = usage & D3DUSAGE_RENDERTARGET, ds = usage & D3DUSAGE_DEPTHSTENCIL;
    if (rt && ds) return D3DERR_INVALIDCALL;
    // Render targets and depth surfaces may live only in the default pool.
    if ((rt || ds) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Usage and format have to agree: depth usage needs a depth format, and a render target must
    // not have one. The next line closes the remaining case, a depth format without depth usage.
    if (ds != IsDepthFormat(format) && (ds || rt)) return D3DERR_INVALIDCALL;
    if (IsDepthFormat(format) && !ds) return D3DERR_INVALIDCALL;
    if (rt && IsCompressedFormat(format)) return D3DERR_INVALIDCALL;
    // A managed resource cannot be dynamic as well.
    if ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
    if (kind == StorageKind::Volume && (rt || ds || IsDepthFormat(format))) return D3DERR_INVALIDCALL;
    if (kind == StorageKind::Cube && IsDepthFormat(format)) return D3DERR_INVALIDCALL;
    return S_OK;
}

namespace {

// Common last step for the three texture kinds: registers the storage, wraps it in its public
// object and runs the backend's creation hook. The output is written only on success, so the
// callers' null start value is what they return after a failure.
template <class Object>
HRESULT FinishTexture(std::set<TextureStorage*>& registry, std::unique_ptr<TextureStorage> storage, Object** out,
                      auto&& create) {
    // The raw pointer is taken before the unique_ptr is moved into the object, since the registry
    // and the hook both need it afterwards.
    TextureStorage* raw = storage.get();
    registry.insert(raw);
    auto* object = new Object(std::move(storage));
    const HRESULT hr = create(*raw);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    *out = object;
    return S_OK;
}

}  // namespace

HRESULT DeviceBase::CreateTexture(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t usage,
                                  D3DFORMAT format, D3DPOOL pool, ITexture** texture, void*) {
    OnCall("CreateTexture");
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = CheckTextureArgs(width, height, 1, usage, format, pool, StorageKind::Texture2D);
    if (FAILED(hr)) return hr;
    const std::uint32_t full = TextureStorage::FullChain(width, height, 1);
    // Zero asks for the full mip chain, and larger requests are cut to it. With a full chain of 9
    // levels, 0 and 12 both become 9, while 4 stays 4.
    if (levels == 0 || levels > full) levels = full;
    // Must come after the clamp, which would turn a request of 0 into the full chain. With
    // automatic mipmaps only the top level is kept in the storage, whatever the caller asked for.
    if (usage & D3DUSAGE_AUTOGENMIPMAP) levels = 1;
    auto storage =
        std::make_unique<TextureStorage>(this, StorageKind::Texture2D, format, width, height, 1, levels, usage, pool);
    TextureObject* object = nullptr;
    hr = FinishTexture(textureStorages_, std::move(storage), &object,
                       [this](TextureStorage& s) { return OnCreateTexture(s); });
    *texture = object;
    return hr;
}

HRESULT DeviceBase::CreateCubeTexture(std::uint32_t edge, std::uint32_t levels, std::uint32_t usage, D3DFORMAT format,
                                      D3DPOOL pool, ICubeTexture** texture, void*) {
    OnCall("CreateCubeTexture");
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = CheckTextureArgs(edge, edge, 1, usage, format, pool, StorageKind::Cube);
    if (FAILED(hr)) return hr;
    // All six faces are square and share one chain length, so the edge is used for both
    // dimensions.
    const std::uint32_t full = TextureStorage::FullChain(edge, edge, 1);
    if (levels == 0 || levels > full) levels = full;
    auto storage =
        std::make_unique<TextureStorage>(this, StorageKind::Cube, format, edge, edge, 1, levels, usage, pool);
    CubeTextureObject* object = nullptr;
    hr = FinishTexture(textureStorages_, std::move(storage), &object,
                       [this](TextureStorage& s) { return OnCreateTexture(s); });
    *texture = object;
    return hr;
}

HRESULT DeviceBase::CreateVolumeTexture(std::uint32_t width, std::uint32_t height, std::uint32_t depth,
                                        std::uint32_t levels, std::uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                        IVolumeTexture** texture, void*) {
    OnCall("CreateVolumeTexture");
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    HRESULT hr = CheckTextureArgs(width, height, depth, usage, format, pool, StorageKind::Volume);
    if (FAILED(hr)) return hr;
    // Depth takes part in the chain length as well, so a volume that is deeper than it is wide can
    // still have levels for its depth.
    const std::uint32_t full = TextureStorage::FullChain(width, height, depth);
    if (levels == 0 || levels > full) levels = full;
    auto storage =
        std::make_unique<TextureStorage>(this, StorageKind::Volume, format, width, height, depth, levels, usage, pool);
    VolumeTextureObject* object = nullptr;
    hr = FinishTexture(textureStorages_, std::move(storage), &object,
                       [this](TextureStorage& s) { return OnCreateTexture(s); });
    *texture = object;
    return hr;
}

// Creates every standalone surface: back buffers, render targets, depth surfaces and plain
// offscreen surfaces. Such a surface has one level and a depth of 1.
HRESULT DeviceBase::MakeSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format, std::uint32_t usage,
                                D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, bool lockable, SurfaceObject** out) {
    *out = nullptr;
    HRESULT hr = CheckTextureArgs(width, height, 1, usage, format, pool, StorageKind::Surface);
    if (FAILED(hr)) return hr;
    // The non-maskable type names no sample count, so it is treated as 4 samples. This happens
    // before the checks below, so a device limited to 2 samples answers it with
    // D3DERR_NOTAVAILABLE.
    if (multiSample == D3DMULTISAMPLE_NONMASKABLE) multiSample = static_cast<D3DMULTISAMPLE_TYPE>(4);
    if (multiSample > 16 || (multiSample > 1 && multiSample > caps_.MaxMultiSampleSamples)) return D3DERR_NOTAVAILABLE;
    // A multisampled surface cannot be locked, so asking for both is an error and not a silent
    // downgrade.
    if (multiSample > 1 && lockable) return D3DERR_INVALIDCALL;
    auto storage =
        std::make_unique<TextureStorage>(this, StorageKind::Surface, format, width, height, 1, 1, usage, pool);
    // Counts of 0 and 1 are both stored as D3DMULTISAMPLE_NONE, so later code can test for
    // multisampling with one comparison.
    storage->multiSample = multiSample > 1 ? multiSample : D3DMULTISAMPLE_NONE;
    // The caller's flag matters only for default pool render targets and depth surfaces. Any other
    // surface is lockable regardless.
    storage->lockable =
        lockable || pool != D3DPOOL_DEFAULT || !(usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL));
    TextureStorage* raw = storage.get();
    textureStorages_.insert(raw);
    auto* surface = new SurfaceObject(std::move(storage));
    hr = OnCreateTexture(*raw);
    if (FAILED(hr)) {
        surface->Release();
        return hr;
    }
    *out = surface;
    return S_OK;
}

HRESULT DeviceBase::CreateRenderTarget(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                       D3DMULTISAMPLE_TYPE multiSample, std::uint32_t, bool lockable,
                                       ISurface** surface, void*) {
    OnCall("CreateRenderTarget");
    if (!surface) return D3DERR_INVALIDCALL;
    SurfaceObject* s = nullptr;
    const HRESULT hr =
        MakeSurface(width, height, format, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, multiSample, lockable, &s);
    *surface = s;
    return hr;
}

HRESULT DeviceBase::CreateDepthStencilSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                              D3DMULTISAMPLE_TYPE multiSample, std::uint32_t, bool, ISurface** surface,
                                              void*) {
    OnCall("CreateDepthStencilSurface");
    if (!surface) return D3DERR_INVALIDCALL;
    SurfaceObject* s = nullptr;
    // Whether a depth surface can be locked follows from its format alone; the boolean argument of
    // this method is ignored.
    const HRESULT hr = MakeSurface(width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, multiSample,
                                   format == D3DFMT_D16_LOCKABLE, &s);
    *surface = s;
    return hr;
}

HRESULT DeviceBase::CreateOffscreenPlainSurface(std::uint32_t width, std::uint32_t height, D3DFORMAT format,
                                                D3DPOOL pool, ISurface** surface, void*) {
    OnCall("CreateOffscreenPlainSurface");
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Plain surfaces cannot be managed, and depth formats have to go through
    // CreateDepthStencilSurface.
    if (pool == D3DPOOL_MANAGED || IsDepthFormat(format)) return D3DERR_INVALIDCALL;
    SurfaceObject* s = nullptr;
    const HRESULT hr = MakeSurface(width, height, format, 0, pool, D3DMULTISAMPLE_NONE, true, &s);
    *surface = s;
    return hr;
}

HRESULT DeviceBase::CreateVertexDeclaration(const VertexElement* elements, IVertexDeclaration** declaration) {
    OnCall("CreateVertexDeclaration");
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = nullptr;
    // Create returns null for elements it cannot accept, which is reported as an invalid call.
    // Nothing has been registered at that point, so there is nothing to undo.
    VertexDeclarationObject* decl = VertexDeclarationObject::Create(this, elements);
    if (!decl) return D3DERR_INVALIDCALL;
    declarations_.insert(decl);
    const HRESULT hr = OnCreateDeclaration(*decl);
    if (FAILED(hr)) {
        decl->Release();
        return hr;
    }
    *declaration = decl;
    return S_OK;
}

HRESULT DeviceBase::CreateVertexShader(const char* source, IVertexShader** shader) {
    OnCall("CreateVertexShader");
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    // Shader source is text; a null pointer and an empty string are both refused before an object
    // is made.
    if (!source || !*source) return D3DERR_INVALIDCALL;
    auto* object = new VertexShaderObject(this, source);
    shaders_.insert(&object->core);
    const HRESULT hr = OnCreateShader(object->core);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    *shader = object;
    return S_OK;
}

HRESULT DeviceBase::CreatePixelShader(const char* source, IPixelShader** shader) {
    OnCall("CreatePixelShader");
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = nullptr;
    if (!source || !*source) return D3DERR_INVALIDCALL;
    auto* object = new PixelShaderObject(this, source);
    shaders_.insert(&object->core);
    const HRESULT hr = OnCreateShader(object->core);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    *shader = object;
    return S_OK;
}

// Copies and fills.

HRESULT DeviceBase::GetRenderTargetData(ISurface* renderTarget, ISurface* destination) {
    // Copies a render target into a system memory surface of the same size and format.
    // Multisampled sources are refused, and so is a destination that is currently locked, as its
    // bytes are in the caller's hands.
    OnCall("GetRenderTargetData");
    if (!renderTarget || !destination || renderTarget == destination) return D3DERR_INVALIDCALL;
    auto& src = *static_cast<SurfaceObject*>(renderTarget);
    auto& dst = *static_cast<SurfaceObject*>(destination);
    if (!src.Storage().IsRenderTarget() || src.Storage().multiSample != D3DMULTISAMPLE_NONE ||
        dst.Storage().pool != D3DPOOL_SYSTEMMEM || src.Width() != dst.Width() || src.Height() != dst.Height() ||
        src.Format() != dst.Format() || dst.Storage().At(dst.Face(), dst.Level()).locked)
        return D3DERR_INVALIDCALL;
    return OnGetRenderTargetData(src, dst);
}

HRESULT DeviceBase::OnGetRenderTargetData(SurfaceObject& src, SurfaceObject& dst) {
    // Default version, which copies the bytes kept in the storages. Equal size and format were
    // checked by the caller, so the destination has room for all of them.
    const auto& from = src.Storage().Bytes(src.Face(), src.Level());
    auto& to = dst.Storage().Bytes(dst.Face(), dst.Level());
    std::copy(from.begin(), from.end(), to.begin());
    return S_OK;
}

HRESULT DeviceBase::StretchRect(ISurface* source, const Rect* sourceRect, ISurface* dest, const Rect* destRect,
                                D3DTEXTUREFILTERTYPE filter) {
    // Checks a scaled copy between two default pool surfaces and settles the rectangles, where a
    // null one means the whole surface. The hook therefore receives two non-empty rectangles that
    // lie inside their surfaces.
    OnCall("StretchRect");
    if (!source || !dest) return D3DERR_INVALIDCALL;
    auto& src = *static_cast<SurfaceObject*>(source);
    auto& dst = *static_cast<SurfaceObject*>(dest);
    const Rect full{0, 0, static_cast<std::int32_t>(src.Width()), static_cast<std::int32_t>(src.Height())};
    const Rect fullDest{0, 0, static_cast<std::int32_t>(dst.Width()), static_cast<std::int32_t>(dst.Height())};
    const Rect s = sourceRect ? *sourceRect : full;
    const Rect d = destRect ? *destRect : fullDest;
    if (src.Storage().pool != D3DPOOL_DEFAULT || dst.Storage().pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (!RectInside(s, src.Width(), src.Height()) || !RectInside(d, dst.Width(), dst.Height()))
        return D3DERR_INVALIDCALL;
    if (filter > D3DTEXF_LINEAR) return D3DERR_INVALIDCALL;
    // A copy within the same face and level of one storage is refused, so source and destination
    // bytes never overlap. Copying between two levels of the same texture is allowed.
    if (&src.Storage() == &dst.Storage() && src.Level() == dst.Level() && src.Face() == dst.Face())
        return D3DERR_INVALIDCALL;
    const bool depth = src.Storage().IsDepthStencil();
    if (depth != dst.Storage().IsDepthStencil()) return D3DERR_INVALIDCALL;
    // Depth data can only be copied as a whole surface and without converting the format.
    if (depth && (sourceRect || destRect || src.Format() != dst.Format())) return D3DERR_INVALIDCALL;
    // A format change needs a render target as destination; any other colour surface takes only
    // its own format.
    if (!dst.Storage().IsRenderTarget() && !depth && src.Format() != dst.Format()) return D3DERR_INVALIDCALL;
    if (IsCompressedFormat(src.Format()) || IsCompressedFormat(dst.Format())) return D3DERR_INVALIDCALL;
    return OnStretchRect(src, s, dst, d, filter);
}

HRESULT DeviceBase::OnStretchRect(SurfaceObject& src, const Rect& s, SurfaceObject& dst, const Rect& d,
                                  D3DTEXTUREFILTERTYPE) {
    if (src.Format() != dst.Format()) return S_OK;  // the record keeps no converted texels
    // Default version, working on the stored bytes with nearest-texel sampling; the filter is
    // ignored. Rectangles and formats were checked by StretchRect, so the divisions below never
    // see a zero size.
    const unsigned bpp = FormatBytes(src.Format());
    const auto& from = src.Storage().Bytes(src.Face(), src.Level());
    auto& to = dst.Storage().Bytes(dst.Face(), dst.Level());
    const unsigned sp = src.Storage().RowPitch(src.Level()), dp = dst.Storage().RowPitch(dst.Level());
    const int dw = d.right - d.left, dh = d.bottom - d.top, sw = s.right - s.left, sh = s.bottom - s.top;
    for (int y = 0; y < dh; ++y) {
        const int sy = s.top + y * sh / dh;
        for (int x = 0; x < dw; ++x) {
            // Maps each destination texel back to a source texel with integer division that rounds
            // down. Stretching 2 texels to 4 gives the offsets 0, 0, 1, 1, and shrinking 4 to 2
            // picks 0 and 2.
            const int sx = s.left + x * sw / dw;
            std::memcpy(&to[(d.top + y) * dp + (d.left + x) * bpp], &from[sy * sp + sx * bpp], bpp);
        }
    }
    // The bytes changed on the CPU side, so the storage is told of the write, the level is marked
    // dirty and anyDirty is raised for the storage as a whole.
    dst.Storage().Written();
    dst.Storage().At(dst.Face(), dst.Level()).dirty = true;
    dst.Storage().anyDirty = true;
    return S_OK;
}

HRESULT DeviceBase::ColorFill(ISurface* surface, const Rect* rect, D3DCOLOR color) {
    OnCall("ColorFill");
    if (!surface) return D3DERR_INVALIDCALL;
    auto& s = *static_cast<SurfaceObject*>(surface);
    // Fills apply to single-sampled, uncompressed colour surfaces in the default pool. A null
    // rectangle covers the whole surface.
    if (s.Storage().pool != D3DPOOL_DEFAULT || s.Storage().IsDepthStencil() || IsCompressedFormat(s.Format()) ||
        s.Storage().multiSample != D3DMULTISAMPLE_NONE)
        return D3DERR_INVALIDCALL;
    const Rect full{0, 0, static_cast<std::int32_t>(s.Width()), static_cast<std::int32_t>(s.Height())};
    const Rect r = rect ? *rect : full;
    if (!RectInside(r, s.Width(), s.Height())) return D3DERR_INVALIDCALL;
    return OnColorFill(s, r, color);
}

HRESULT DeviceBase::OnColorFill(SurfaceObject& s, const Rect& r, D3DCOLOR color) {
    const unsigned bpp = FormatBytes(s.Format());
    auto& bytes = s.Storage().Bytes(s.Face(), s.Level());
    const unsigned pitch = s.Storage().RowPitch(s.Level());
    // Takes the colour apart from its low byte up. A colour of 0xFF102030 is written as the bytes
    // 30 20 10 FF, which is blue, green, red, alpha order in memory.
    std::uint8_t texel[4] = {static_cast<std::uint8_t>(color), static_cast<std::uint8_t>(color >> 8),
                             static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 24)};
    if (bpp != 4) return S_OK;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) std::memcpy(&bytes[y * pitch + x * 4], texel, 4);
    s.Storage().Written();
    s.Storage().At(s.Face(), s.Level()).dirty = true;
    s.Storage().anyDirty = true;
    return S_OK;
}

HRESULT DeviceBase::UpdateSurface(ISurface* source, const Rect* sourceRect, ISurface* dest, const void* destPoint) {
    OnCall("UpdateSurface");
    if (!source || !dest || sourceRect || destPoint) return D3DERR_INVALIDCALL;  // whole surfaces only
    auto& src = *static_cast<SurfaceObject*>(source);
    auto& dst = *static_cast<SurfaceObject*>(dest);
    // Copies from system memory to the default pool only. Format and size have to match because
    // the whole byte array is assigned below with no conversion or row handling.
    if (src.Storage().pool != D3DPOOL_SYSTEMMEM || dst.Storage().pool != D3DPOOL_DEFAULT ||
        src.Format() != dst.Format() || src.Width() != dst.Width() || src.Height() != dst.Height())
        return D3DERR_INVALIDCALL;
    dst.Storage().Bytes(dst.Face(), dst.Level()) = src.Storage().Bytes(src.Face(), src.Level());
    dst.Storage().Written();
    dst.Storage().At(dst.Face(), dst.Level()).dirty = true;
    // The full level has just been replaced from the CPU side, so a copy on the GPU no longer
    // counts as the newer one.
    dst.Storage().At(dst.Face(), dst.Level()).gpuNewer = false;
    dst.Storage().anyDirty = true;
    return S_OK;
}

HRESULT DeviceBase::UpdateTexture(IBaseTexture* source, IBaseTexture* dest) {
    OnCall("UpdateTexture");
    if (!source || !dest) return D3DERR_INVALIDCALL;
    TextureStorage& src = source->Storage();
    TextureStorage& dst = dest->Storage();
    // The source may have more levels than the destination but not fewer. Both have the same top
    // size, so level n of one matches level n of the other and the extra source levels are simply
    // not read.
    if (src.pool != D3DPOOL_SYSTEMMEM || dst.pool != D3DPOOL_DEFAULT || src.kind != dst.kind ||
        src.format != dst.format || src.width != dst.width || src.height != dst.height || src.depth != dst.depth ||
        src.levels < dst.levels)
        return D3DERR_INVALIDCALL;
    for (std::uint32_t f = 0; f < dst.Faces(); ++f)
        for (std::uint32_t l = 0; l < dst.levels; ++l) {
            dst.Bytes(f, l) = src.Bytes(f, l);
            dst.Written();
            dst.At(f, l).dirty = true;
            dst.At(f, l).gpuNewer = false;
        }
    dst.anyDirty = true;
    return S_OK;
}

// Targets and frame.

HRESULT DeviceBase::SetRenderTarget(std::uint32_t index, ISurface* surface) {
    OnCall("SetRenderTarget");
    // Target 0 can be replaced but never unset, since viewport checks and the default rectangles
    // depend on it. The other slots accept null.
    if (index >= caps_.NumSimultaneousRTs || (index == 0 && !surface)) return D3DERR_INVALIDCALL;
    auto* s = static_cast<SurfaceObject*>(surface);
    if (s && !s->Storage().IsRenderTarget()) return D3DERR_INVALIDCALL;
    Assign(renderTargets_[index], s);
    if (index == 0) {
        // A new first target resets the viewport and scissor rectangle to its size.
        viewport_ = {0, 0, s->Width(), s->Height(), 0.0f, 1.0f};
        scissor_ = {0, 0, static_cast<std::int32_t>(s->Width()), static_cast<std::int32_t>(s->Height())};
        dirty_ |= kDirtyViewport | kDirtyScissor | kDirtyShaderState;
    }
    // Raised even when the same surface is set again; there is no early exit here as there is in
    // SetTexture.
    dirty_ |= kDirtyTargets;
    return S_OK;
}

HRESULT DeviceBase::GetRenderTarget(std::uint32_t index, ISurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    if (index >= 4) return D3DERR_INVALIDCALL;
    // An empty slot is reported as not found, which differs from the invalid call given for a bad
    // index or pointer.
    if (!renderTargets_[index]) return D3DERR_NOTFOUND;
    renderTargets_[index]->AddRef();
    *surface = renderTargets_[index];
    return S_OK;
}

HRESULT DeviceBase::SetDepthStencilSurface(ISurface* surface) {
    OnCall("SetDepthStencilSurface");
    auto* s = static_cast<SurfaceObject*>(surface);
    // Null is allowed and removes the depth surface; depth or stencil clears then fail until
    // another is set.
    if (s && !s->Storage().IsDepthStencil()) return D3DERR_INVALIDCALL;
    Assign(depthStencil_, s);
    dirty_ |= kDirtyTargets;
    return S_OK;
}

HRESULT DeviceBase::GetDepthStencilSurface(ISurface** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = depthStencil_;
    if (!depthStencil_) return D3DERR_NOTFOUND;
    depthStencil_->AddRef();
    return S_OK;
}

// Scenes cannot be nested, and PrepareDraw refuses draws outside one. A Clear is allowed at any
// time.
HRESULT DeviceBase::BeginScene() {
    OnCall("BeginScene");
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return S_OK;
}

HRESULT DeviceBase::EndScene() {
    OnCall("EndScene");
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return S_OK;
}

HRESULT DeviceBase::Clear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                          std::uint32_t stencil) {
    OnCall("Clear");
    // Only the lowest three flag bits have a meaning, and at least one must be set. A count above
    // zero needs rectangles; a count of zero needs none.
    if ((count > 0 && !rects) || flags == 0 || (flags & ~7u)) return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
    // D3DFMT_D24S8 is the only depth format here that carries stencil bits.
    if ((flags & D3DCLEAR_STENCIL) && depthStencil_->Format() != D3DFMT_D24S8) return D3DERR_INVALIDCALL;
    // Written as a negated range test so that a NaN fails it as well; comparing with z < 0 or z >
    // 1 would let NaN through.
    if (!(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
    if (count > 0 && !rects) return D3DERR_INVALIDCALL;
    // While fingerprinting, a clear adds its targets, arguments and rectangles to the hash. It
    // reaches the backend only if BeginFingerprint was told to carry the work out; otherwise it
    // reports success with nothing cleared.
    if (fingerprinting_) {
        FoldTargets();
        const std::uint32_t args[] = {count, flags, color, std::bit_cast<std::uint32_t>(z), stencil};
        Fold(args, sizeof args);
        if (count) Fold(rects, sizeof(Rect) * count);
        if (!fingerprintCarries_) return S_OK;
    }
    return OnClear(count, rects, flags, color, z, stencil);
}

HRESULT DeviceBase::SetViewport(const Viewport* viewport) {
    OnCall("SetViewport");
    // The viewport is checked against the first render target, so there has to be one.
    if (!viewport || !renderTargets_[0]) return D3DERR_INVALIDCALL;
    const Viewport& v = *viewport;
    // The sums are made in 64 bits because 32 could wrap: X = 0xFFFFFFFF with Width = 2 would come
    // out as 1 and pass the test below.
    const std::uint64_t right = std::uint64_t(v.X) + v.Width, bottom = std::uint64_t(v.Y) + v.Height;
    if (v.Width == 0 || v.Height == 0 || right > renderTargets_[0]->Width() || bottom > renderTargets_[0]->Height() ||
        !(v.MinZ >= 0.0f && v.MinZ <= 1.0f) || !(v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    viewport_ = v;
    // The shader state group is marked too, as it also is when SetRenderTarget changes the
    // viewport.
    dirty_ |= kDirtyViewport | kDirtyShaderState;
    return S_OK;
}

HRESULT DeviceBase::GetViewport(Viewport* viewport) const {
    if (!viewport) return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return S_OK;
}

HRESULT DeviceBase::SetScissorRect(const Rect* rect) {
    OnCall("SetScissorRect");
    // An empty rectangle is allowed, an inverted one is not. The rectangle is not compared with
    // the target size.
    if (!rect || rect->right < rect->left || rect->bottom < rect->top) return D3DERR_INVALIDCALL;
    scissor_ = *rect;
    dirty_ |= kDirtyScissor;
    return S_OK;
}

HRESULT DeviceBase::GetScissorRect(Rect* rect) const {
    if (!rect) return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return S_OK;
}

HRESULT DeviceBase::SetClipPlane(std::uint32_t index, const float* plane) {
    OnCall("SetClipPlane");
    if (index >= caps_.MaxUserClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::memcpy(clipPlane_, plane, sizeof clipPlane_);
    dirty_ |= kDirtyShaderState;
    return S_OK;
}

HRESULT DeviceBase::GetClipPlane(std::uint32_t index, float* plane) const {
    if (index >= caps_.MaxUserClipPlanes || !plane) return D3DERR_INVALIDCALL;
    std::memcpy(plane, clipPlane_, sizeof clipPlane_);
    return S_OK;
}

// States.

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, std::uint32_t value) {
    // Stores a render state and marks the group of backend state that depends on it, so a draw
    // needs to refresh only what changed.
    OnCall("SetRenderState");
    if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
    // Setting a value again costs nothing, which matters because callers often repeat states
    // before each draw.
    if (renderStates_[state] == value) return S_OK;
    renderStates_[state] = value;
    switch (state) {
        case D3DRS_ALPHABLENDENABLE:
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
        case D3DRS_BLENDOP:
        case D3DRS_SEPARATEALPHABLENDENABLE:
        case D3DRS_SRCBLENDALPHA:
        case D3DRS_DESTBLENDALPHA:
        case D3DRS_BLENDOPALPHA:
        case D3DRS_BLENDFACTOR: dirty_ |= kDirtyBlend; break;
        case D3DRS_ZENABLE:
        case D3DRS_ZWRITEENABLE:
        case D3DRS_ZFUNC: dirty_ |= kDirtyDepth; break;
        case D3DRS_CULLMODE:
        case D3DRS_FILLMODE:
        case D3DRS_DEPTHBIAS:
        case D3DRS_SLOPESCALEDEPTHBIAS:
        case D3DRS_POINTSIZE: dirty_ |= kDirtyRaster; break;
        case D3DRS_STENCILENABLE:
        case D3DRS_STENCILFAIL:
        case D3DRS_STENCILZFAIL:
        case D3DRS_STENCILPASS:
        case D3DRS_STENCILFUNC:
        case D3DRS_STENCILREF:
        case D3DRS_STENCILMASK:
        case D3DRS_STENCILWRITEMASK:
        case D3DRS_TWOSIDEDSTENCILMODE:
        case D3DRS_CCW_STENCILFAIL:
        case D3DRS_CCW_STENCILZFAIL:
        case D3DRS_CCW_STENCILPASS:
        // Stencil states mark the rasteriser group as well as their own, so both are refreshed
        // together.
        case D3DRS_CCW_STENCILFUNC: dirty_ |= kDirtyStencil | kDirtyRaster; break;
        case D3DRS_COLORWRITEENABLE: dirty_ |= kDirtyColorMask; break;
        case D3DRS_SCISSORTESTENABLE: dirty_ |= kDirtyScissor; break;
        case D3DRS_ALPHATESTENABLE:
        case D3DRS_ALPHAREF:
        case D3DRS_ALPHAFUNC:
        case D3DRS_FOGENABLE:
        case D3DRS_FOGCOLOR:
        case D3DRS_FOGSTART:
        case D3DRS_FOGEND:
        case D3DRS_FOGDENSITY:
        case D3DRS_FOGTABLEMODE:
        case D3DRS_FOGVERTEXMODE:
        case D3DRS_CLIPPLANEENABLE:
        // Alpha test, fog, clip plane and texture factor states are passed on as shader state and
        // not as pipeline state.
        case D3DRS_TEXTUREFACTOR: dirty_ |= kDirtyShaderState; break;
        // The remaining states are stored and can be read back, but mark no group as dirty.
        default: break;
    }
    return S_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, std::uint32_t* value) const {
    if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
    *value = renderStates_[state];
    return S_OK;
}

HRESULT DeviceBase::SetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t value) {
    OnCall("SetSamplerState");
    if (sampler >= kSamplerCount || type >= kSamplerStateCount) return D3DERR_INVALIDCALL;
    // All samplers share one dirty bit, so a change to any of them flags the whole group.
    if (samplerStates_[sampler][type] != value) {
        samplerStates_[sampler][type] = value;
        dirty_ |= kDirtySamplers;
    }
    return S_OK;
}

HRESULT DeviceBase::GetSamplerState(std::uint32_t sampler, D3DSAMPLERSTATETYPE type, std::uint32_t* value) const {
    if (sampler >= kSamplerCount || type >= kSamplerStateCount || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates_[sampler][type];
    return S_OK;
}

HRESULT DeviceBase::SetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type, std::uint32_t value) {
    OnCall("SetTextureStageState");
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount) return D3DERR_INVALIDCALL;
    if (stageStates_[stage][type] != value) {
        stageStates_[stage][type] = value;
        // The fixed-function fallback draws with stage 0 alone.
        if (stage == 0) dirty_ |= kDirtyShaderState;
    }
    return S_OK;
}

HRESULT DeviceBase::GetTextureStageState(std::uint32_t stage, D3DTEXTURESTAGESTATETYPE type,
                                         std::uint32_t* value) const {
    if (stage >= kTextureStageCount || type >= kTextureStageStateCount || !value) return D3DERR_INVALIDCALL;
    *value = stageStates_[stage][type];
    return S_OK;
}

HRESULT DeviceBase::SetTexture(std::uint32_t sampler, IBaseTexture* texture) {
    OnCall("SetTexture");
    if (sampler >= kSamplerCount) return D3DERR_INVALIDCALL;
    if (textures_[sampler] != texture) {
        Assign(textures_[sampler], texture);
        dirty_ |= kDirtyTextures;
        // Texture 0 also marks the shader state, because the fixed-function fallback draws with
        // stage 0 and depends on what is bound there.
        if (sampler == 0) dirty_ |= kDirtyShaderState;
    }
    return S_OK;
}

HRESULT DeviceBase::GetTexture(std::uint32_t sampler, IBaseTexture** texture) {
    if (sampler >= kSamplerCount || !texture) return D3DERR_INVALIDCALL;
    *texture = textures_[sampler];
    if (*texture) (*texture)->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const math::Mat4* matrix) {
    OnCall("SetTransform");
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
        case D3DTS_WORLD: world_ = *matrix; break;
        case D3DTS_VIEW: view_ = *matrix; break;
        case D3DTS_PROJECTION: projection_ = *matrix; break;
        default:
            // Texture matrices are accepted so callers do not see an error, but they are not
            // stored, and GetTransform refuses to return them.
            if (state >= D3DTS_TEXTURE0 && state < D3DTS_TEXTURE0 + 8) return S_OK;  // not used by the fallback
            return D3DERR_INVALIDCALL;
    }
    dirty_ |= kDirtyShaderState;
    return S_OK;
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, math::Mat4* matrix) const {
    if (!matrix) return D3DERR_INVALIDCALL;
    switch (state) {
        case D3DTS_WORLD: *matrix = world_; return S_OK;
        case D3DTS_VIEW: *matrix = view_; return S_OK;
        case D3DTS_PROJECTION: *matrix = projection_; return S_OK;
        default: return D3DERR_INVALIDCALL;
    }
}

// Input.

HRESULT DeviceBase::SetStreamSource(std::uint32_t stream, IVertexBuffer* buffer, std::uint32_t offset,
                                    std::uint32_t stride) {
    OnCall("SetStreamSource");
    // A bound buffer needs a stride, while unbinding with null may pass 0. Strides above 2048
    // bytes are refused.
    if (stream >= kMaxVertexStreams || (buffer && stride == 0) || stride > 2048) return D3DERR_INVALIDCALL;
    auto* vb = static_cast<VertexBufferObject*>(buffer);
    StreamBinding& s = streams_[stream];
    // Offset and stride are updated even if the buffer stays the same, since callers often move
    // through one buffer by changing only the offset.
    if (s.buffer != vb) Assign(s.buffer, vb);
    s.offset = offset;
    s.stride = stride;
    dirty_ |= kDirtyInput;
    return S_OK;
}

HRESULT DeviceBase::GetStreamSource(std::uint32_t stream, IVertexBuffer** buffer, std::uint32_t* offset,
                                    std::uint32_t* stride) {
    if (stream >= kMaxVertexStreams || !buffer || !offset || !stride) return D3DERR_INVALIDCALL;
    *buffer = streams_[stream].buffer;
    if (*buffer) (*buffer)->AddRef();
    *offset = streams_[stream].offset;
    *stride = streams_[stream].stride;
    return S_OK;
}

HRESULT DeviceBase::SetIndices(IIndexBuffer* indices) {
    OnCall("SetIndices");
    auto* ib = static_cast<IndexBufferObject*>(indices);
    if (indices_ != ib) {
        Assign(indices_, ib);
        dirty_ |= kDirtyInput;
    }
    return S_OK;
}

HRESULT DeviceBase::GetIndices(IIndexBuffer** indices) {
    if (!indices) return D3DERR_INVALIDCALL;
    *indices = indices_;
    if (indices_) indices_->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetVertexDeclaration(IVertexDeclaration* declaration) {
    OnCall("SetVertexDeclaration");
    auto* decl = static_cast<VertexDeclarationObject*>(declaration);
    if (declaration_ != decl) {
        Assign(declaration_, decl);
        dirty_ |= kDirtyInput | kDirtyShaderState | kDirtyPrograms;
    }
    // An explicit declaration ends the use of any FVF code, even if it is the same object that
    // SetFVF had bound, so GetFVF then returns 0.
    fvf_ = 0;
    return S_OK;
}

HRESULT DeviceBase::GetVertexDeclaration(IVertexDeclaration** declaration) {
    if (!declaration) return D3DERR_INVALIDCALL;
    *declaration = declaration_;
    if (declaration_) declaration_->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetFVF(std::uint32_t fvf) {
    // Translates an FVF code into a vertex declaration and binds it. Each code is translated once
    // and then kept in fvfDeclarations_, which DropFVFDeclarations empties at shutdown.
    OnCall("SetFVF");
    // A zero code only clears the remembered value; the bound declaration stays in place.
    if (fvf == 0) {
        fvf_ = 0;
        return S_OK;
    }
    // The declaration is checked too, because ReleaseBindings can clear it while fvf_ still holds
    // the code.
    if (fvf == fvf_ && declaration_) return S_OK;
    auto found = fvfDeclarations_.find(fvf);
    VertexDeclarationObject* decl = nullptr;
    if (found != fvfDeclarations_.end()) {
        decl = found->second;
    } else {
        decl = VertexDeclarationObject::FromFVF(this, fvf);
        if (!decl) return D3DERR_INVALIDCALL;
        declarations_.insert(decl);
        if (FAILED(OnCreateDeclaration(*decl))) {
            decl->Release();
            return D3DERR_INVALIDCALL;
        }
        // The map keeps the reference that came with the new object, and Assign below takes a
        // second one for the binding.
        fvfDeclarations_[fvf] = decl;
    }
    if (declaration_ != decl) {
        Assign(declaration_, decl);
        dirty_ |= kDirtyInput | kDirtyShaderState | kDirtyPrograms;
    }
    fvf_ = fvf;
    return S_OK;
}

HRESULT DeviceBase::GetFVF(std::uint32_t* fvf) const {
    if (!fvf) return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return S_OK;
}

// Shaders and constants.

HRESULT DeviceBase::SetVertexShader(IVertexShader* shader) {
    OnCall("SetVertexShader");
    // Programs and shader state are marked together, since changing the shader affects which
    // program is used and the constants it needs. Null is allowed and unbinds the shader.
    if (vertexShader_ != shader) {
        Assign(vertexShader_, shader);
        dirty_ |= kDirtyPrograms | kDirtyShaderState;
    }
    return S_OK;
}

HRESULT DeviceBase::GetVertexShader(IVertexShader** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = vertexShader_;
    if (vertexShader_) vertexShader_->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetPixelShader(IPixelShader* shader) {
    OnCall("SetPixelShader");
    if (pixelShader_ != shader) {
        Assign(pixelShader_, shader);
        dirty_ |= kDirtyPrograms | kDirtyShaderState;
    }
    return S_OK;
}

HRESULT DeviceBase::GetPixelShader(IPixelShader** shader) {
    if (!shader) return D3DERR_INVALIDCALL;
    *shader = pixelShader_;
    if (pixelShader_) pixelShader_->AddRef();
    return S_OK;
}

// Copies constants into one of the six register files. The width is the number of values per
// register: 4 for float and integer registers, 1 for booleans. While fingerprinting, the write is
// folded into the hash as well.
template <class T>
HRESULT DeviceBase::SetRegisters(T* file, std::uint32_t registers, std::uint32_t width, std::uint32_t start,
                                 const T* data, std::uint32_t count) {
    if (count == 0) return S_OK;
    // Subtracting avoids a sum that could wrap. With 16 registers, start 14 leaves room for 2, so
    // a count of 3 is refused; a huge count cannot slip past either.
    if (!data || start >= registers || count > registers - start) return D3DERR_INVALIDCALL;
    std::memcpy(file + std::size_t(start) * width, data, sizeof(T) * width * count);
    if (fingerprinting_) {
        // Folded as set: with the files as they were at the start, this stands for their content.
        const std::uint64_t where[] = {reinterpret_cast<std::uintptr_t>(file), start, count};
        // The address tells the six register files apart, and start and count tell where in the
        // file the data went.
        Fold(where, sizeof where);
        Fold(data, sizeof(T) * width * count);
    }
    return S_OK;
}

namespace {

// Reads any register file back as raw bytes, with the same range rules as SetRegisters. The size
// per register is 16 bytes for four floats or integers and 4 for a boolean.
HRESULT GetRegisters(const void* file, std::uint32_t registers, std::size_t registerBytes, std::uint32_t start,
                     void* data, std::uint32_t count) {
    if (count == 0) return S_OK;
    if (!data || start >= registers || count > registers - start) return D3DERR_INVALIDCALL;
    std::memcpy(data, static_cast<const std::uint8_t*>(file) + start * registerBytes, registerBytes * count);
    return S_OK;
}

// Grows a half-open dirty range so that it covers a new write. An empty range is replaced;
// otherwise the result spans both, including any gap. Adding 2 registers at 10 to the range 0 to 4
// gives 0 to 12, so registers 4 to 9 are covered although unchanged.
void Widen(std::uint32_t& begin, std::uint32_t& end, std::uint32_t start, std::uint32_t count) {
    if (end <= begin) {
        begin = start;
        end = start + count;
    } else {
        begin = std::min(begin, start);
        end = std::max(end, start + count);
    }
}

}  // namespace

HRESULT DeviceBase::SetVertexShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    OnCall("SetVertexShaderConstantF");
    const HRESULT hr = SetRegisters(vertexF_, kVertexFloatRegisters, 4, start, data, count);
    // The count is tested because SetRegisters succeeds for zero registers. Widening 0 to 4 by
    // nothing at 50 would otherwise stretch it to 0 to 50.
    if (hr == S_OK && count) Widen(vertexDirtyBegin_, vertexDirtyEnd_, start, count);
    return hr;
}
HRESULT DeviceBase::GetVertexShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const {
    return GetRegisters(vertexF_, kVertexFloatRegisters, 16, start, data, count);
}
HRESULT DeviceBase::SetVertexShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) {
    OnCall("SetVertexShaderConstantI");
    // One flag covers the integer and boolean files of both shader types; they are not tracked by
    // range as the float files are. It is raised before the arguments are checked.
    intBoolDirty_ = true;
    return SetRegisters(vertexI_, kIntRegisters, 4, start, data, count);
}
HRESULT DeviceBase::GetVertexShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const {
    return GetRegisters(vertexI_, kIntRegisters, 16, start, data, count);
}
HRESULT DeviceBase::SetVertexShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) {
    OnCall("SetVertexShaderConstantB");
    intBoolDirty_ = true;
    return SetRegisters(vertexB_, kBoolRegisters, 1, start, data, count);
}
HRESULT DeviceBase::GetVertexShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const {
    return GetRegisters(vertexB_, kBoolRegisters, 4, start, data, count);
}
HRESULT DeviceBase::SetPixelShaderConstantF(std::uint32_t start, const float* data, std::uint32_t count) {
    OnCall("SetPixelShaderConstantF");
    const HRESULT hr = SetRegisters(pixelF_, kPixelFloatRegisters, 4, start, data, count);
    // Pixel constants have a dirty range of their own, so a change here does not cause vertex
    // registers to be sent again.
    if (hr == S_OK && count) Widen(pixelDirtyBegin_, pixelDirtyEnd_, start, count);
    return hr;
}
HRESULT DeviceBase::GetPixelShaderConstantF(std::uint32_t start, float* data, std::uint32_t count) const {
    return GetRegisters(pixelF_, kPixelFloatRegisters, 16, start, data, count);
}
HRESULT DeviceBase::SetPixelShaderConstantI(std::uint32_t start, const int* data, std::uint32_t count) {
    OnCall("SetPixelShaderConstantI");
    intBoolDirty_ = true;
    return SetRegisters(pixelI_, kIntRegisters, 4, start, data, count);
}
HRESULT DeviceBase::GetPixelShaderConstantI(std::uint32_t start, int* data, std::uint32_t count) const {
    return GetRegisters(pixelI_, kIntRegisters, 16, start, data, count);
}
HRESULT DeviceBase::SetPixelShaderConstantB(std::uint32_t start, const int* data, std::uint32_t count) {
    OnCall("SetPixelShaderConstantB");
    intBoolDirty_ = true;
    return SetRegisters(pixelB_, kBoolRegisters, 1, start, data, count);
}
HRESULT DeviceBase::GetPixelShaderConstantB(std::uint32_t start, int* data, std::uint32_t count) const {
    return GetRegisters(pixelB_, kBoolRegisters, 4, start, data, count);
}

// Drawing.

HRESULT DeviceBase::PrepareDraw(DrawCall& call) {
    // Checks a draw against the bound state and fills in call.elementCount. All four draw methods
    // run it before Carry, so a hook gets only draws whose declared vertex and index ranges fit
    // the bound buffers.
    if (!inScene_ || !declaration_) return D3DERR_INVALIDCALL;
    if (call.type < D3DPT_POINTLIST || call.type > D3DPT_TRIANGLEFAN) return D3DERR_INVALIDCALL;
    if (call.primitiveCount > caps_.MaxPrimitiveCount) return D3DERR_INVALIDCALL;
    call.elementCount = VerticesForPrimitives(call.type, call.primitiveCount);
    // The vertices the draw may read, per stream.
    std::uint64_t firstVertex = 0, vertexCount = 0;
    if (call.indexed) {
        // The base vertex may be negative as long as the lowest vertex is not: base -4 with
        // minimum index 10 starts at vertex 6. The sum is made in signed 64 bits before it is
        // converted.
        firstVertex = std::uint64_t(std::int64_t(call.baseVertex) + call.minIndex);
        // Tested on the signed inputs, because firstVertex is already unsigned. Base -10 with
        // minimum index 4 would give -6, which shows up there as a huge number.
        if (call.baseVertex < 0 && std::int64_t(call.minIndex) < -std::int64_t(call.baseVertex))
            return D3DERR_INVALIDCALL;
        vertexCount = call.numVertices;
    } else {
        firstVertex = call.startVertex;
        vertexCount = call.elementCount;
    }
    if (call.upVertices) {
        // Caller memory supplies stream 0 only, so a declaration that uses any other stream cannot
        // be drawn this way. The size of that memory is unknown, so only the stride is checked,
        // and the buffer checks below are skipped.
        if (declaration_->streamMask & ~1u) return D3DERR_INVALIDCALL;
        if (call.upStride < declaration_->streamEnd[0]) return D3DERR_INVALIDCALL;
        return S_OK;
    }
    for (unsigned s = 0; s < kMaxVertexStreams; ++s) {
        // Streams the declaration does not use may be empty or too small without harm, so they are
        // skipped.
        if (!(declaration_->streamMask & (1u << s))) continue;
        const StreamBinding& b = streams_[s];
        if (!b.buffer) return D3DERR_INVALIDCALL;
        const std::uint64_t size = b.buffer->storage.bytes.size();
        // The last vertex needs only the bytes the declaration reads, not a full stride. With
        // offset 0, 3 vertices, stride 32 and a used size of 24, the need is 2 * 32 + 24 = 88
        // bytes, not 96. No vertices need no bytes, which also keeps the subtraction from going
        // below zero.
        const std::uint64_t need =
            vertexCount == 0 ? 0 : b.offset + (firstVertex + vertexCount - 1) * b.stride + declaration_->streamEnd[s];
        if (need > size) return D3DERR_INVALIDCALL;
    }
    if (call.indexed) {
        if (!indices_) return D3DERR_INVALIDCALL;
        // Compares the end of the index range in bytes: starting at 6 and reading 36 indices of 2
        // bytes needs 84 bytes.
        const std::uint64_t end = (std::uint64_t(call.startIndex) + call.elementCount) * indices_->IndexSize();
        if (end > indices_->storage.bytes.size()) return D3DERR_INVALIDCALL;
    }
    return S_OK;
}

HRESULT DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, std::uint32_t startVertex, std::uint32_t primitiveCount) {
    OnCall("DrawPrimitive");
    DrawCall call;
    call.type = type;
    call.startVertex = startVertex;
    call.primitiveCount = primitiveCount;
    const HRESULT hr = PrepareDraw(call);
    // A draw without primitives is still validated, then ends with success and never reaches the
    // backend or the fingerprint.
    if (FAILED(hr) || primitiveCount == 0) return hr;
    return Carry(call);
}

HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, std::int32_t baseVertex, std::uint32_t minIndex,
                                         std::uint32_t numVertices, std::uint32_t startIndex,
                                         std::uint32_t primitiveCount) {
    OnCall("DrawIndexedPrimitive");
    DrawCall call;
    call.type = type;
    call.indexed = true;
    call.baseVertex = baseVertex;
    call.minIndex = minIndex;
    // The range from minIndex over numVertices is what the caller declares. PrepareDraw checks
    // this range against the streams and does not read the indices themselves.
    call.numVertices = numVertices;
    call.startIndex = startIndex;
    call.primitiveCount = primitiveCount;
    const HRESULT hr = PrepareDraw(call);
    if (FAILED(hr) || primitiveCount == 0) return hr;
    return Carry(call);
}

HRESULT DeviceBase::DrawPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t primitiveCount, const void* vertices,
                                    std::uint32_t stride) {
    OnCall("DrawPrimitiveUP");
    // Checked here because PrepareDraw recognises a caller-memory draw by a non-null upVertices;
    // with null it would test the bound streams instead.
    if (!vertices || stride == 0) return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.primitiveCount = primitiveCount;
    call.upVertices = vertices;
    call.upStride = stride;
    HRESULT hr = PrepareDraw(call);
    if (SUCCEEDED(hr) && primitiveCount) hr = Carry(call);
    if (SUCCEEDED(hr)) {
        // As with the device we stand in for, stream 0 and the indices are unset afterwards.
        SetStreamSource(0, nullptr, 0, 0);
        SetIndices(nullptr);
    }
    return hr;
}

HRESULT DeviceBase::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, std::uint32_t minIndex, std::uint32_t numVertices,
                                           std::uint32_t primitiveCount, const void* indices, D3DFORMAT indexFormat,
                                           const void* vertices, std::uint32_t stride) {
    OnCall("DrawIndexedPrimitiveUP");
    if (!vertices || !indices || stride == 0 || (indexFormat != D3DFMT_INDEX16 && indexFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    DrawCall call;
    call.type = type;
    call.indexed = true;
    call.minIndex = minIndex;
    call.numVertices = numVertices;
    call.primitiveCount = primitiveCount;
    call.upVertices = vertices;
    call.upStride = stride;
    call.upIndices = indices;
    // The index size is taken from the format argument, since no index buffer object is involved
    // that could supply it.
    call.upIndexSize = indexFormat == D3DFMT_INDEX32 ? 4 : 2;
    HRESULT hr = PrepareDraw(call);
    if (SUCCEEDED(hr) && primitiveCount) hr = Carry(call);
    if (SUCCEEDED(hr)) {
        // Unbinding goes through the public setters, so the input group is marked dirty and OnCall
        // sees these calls too. It also happens after a successful draw of zero primitives, but
        // not after a failed one.
        SetStreamSource(0, nullptr, 0, 0);
        SetIndices(nullptr);
    }
    return hr;
}

// Fingerprints.

void DeviceBase::Fold(const void* data, std::size_t bytes) {
    // Mixes a block of memory into the running hash. Each step depends on the value before it, so
    // the order of calls matters as much as their content.
    const auto* p = static_cast<const std::uint8_t*>(data);
    std::uint64_t h = fingerprint_;
    for (; bytes >= 8; bytes -= 8, p += 8) {
        std::uint64_t word;
        // Copied with memcpy because the data may not be aligned for a 64-bit read.
        std::memcpy(&word, p, 8);
        h = (h ^ word) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    // Takes what is left after the 8-byte words one byte at a time. The 20 bytes of arguments in
    // Clear are handled as two words and four single bytes.
    for (; bytes > 0; --bytes, ++p) h = (h ^ *p) * 0x100000001B3ull;
    fingerprint_ = h;
}

void DeviceBase::FoldValue(std::uint64_t value) { Fold(&value, sizeof value); }

// Shared by Clear and Carry, since both depend on where they draw. Surfaces are identified by
// address, so fingerprints can be compared only within one run of the program.
void DeviceBase::FoldTargets() {
    for (SurfaceObject* target : renderTargets_) FoldValue(reinterpret_cast<std::uintptr_t>(target));
    FoldValue(reinterpret_cast<std::uintptr_t>(depthStencil_));
    Fold(&viewport_, sizeof viewport_);
    Fold(&scissor_, sizeof scissor_);
}

// Starts a fingerprint of the clears and draws that follow. If carryOut is false they are hashed
// but not executed, while state setters go on working as usual.
void DeviceBase::BeginFingerprint(bool carryOut) {
    fingerprinting_ = true;
    fingerprintCarries_ = carryOut;
    fingerprint_ = 0xCBF29CE484222325ull;
    // The register files are hashed once here, and SetRegisters then adds each later write. Carry
    // can therefore leave them out instead of hashing every file again for each draw.
    Fold(vertexF_, sizeof vertexF_);
    Fold(pixelF_, sizeof pixelF_);
    Fold(vertexI_, sizeof vertexI_);
    Fold(pixelI_, sizeof pixelI_);
    Fold(vertexB_, sizeof vertexB_);
    Fold(pixelB_, sizeof pixelB_);
}

// Returns the hash and goes back to normal drawing. Without the reset, later clears and draws
// would still be hashed and might not be executed.
std::uint64_t DeviceBase::EndFingerprint() {
    fingerprinting_ = false;
    fingerprintCarries_ = false;
    return fingerprint_;
}

// Last stop of each draw. Normally it goes straight to the backend; while fingerprinting it hashes
// everything the picture depends on, and calls OnDraw only if the work is to be carried out as
// well.
HRESULT DeviceBase::Carry(const DrawCall& call) {
    if (!fingerprinting_) return OnDraw(call);
    FoldTargets();
    Fold(renderStates_, sizeof renderStates_);
    Fold(samplerStates_, sizeof samplerStates_);
    Fold(stageStates_, sizeof stageStates_);
    for (IBaseTexture* texture : textures_) {
        FoldValue(reinterpret_cast<std::uintptr_t>(texture));
        // The address says which texture is bound and the version says which content it had, so
        // one texture drawn before and after a change can be told apart. Buffers are treated the
        // same way below.
        if (texture) FoldValue(texture->Storage().version);
    }
    Fold(&world_, sizeof world_);
    Fold(&view_, sizeof view_);
    Fold(&projection_, sizeof projection_);
    Fold(clipPlane_, sizeof clipPlane_);
    for (const StreamBinding& stream : streams_) {
        // Widening all fields to 64 bits gives an array without padding, so no undefined bytes
        // enter the hash. An unbound stream folds zeros for its address and version.
        const std::uint64_t s[] = {reinterpret_cast<std::uintptr_t>(stream.buffer),
                                   stream.buffer ? stream.buffer->storage.version : 0, stream.offset, stream.stride};
        Fold(s, sizeof s);
    }
    const std::uint64_t bound[] = {reinterpret_cast<std::uintptr_t>(indices_),
                                   indices_ ? indices_->storage.version : 0,
                                   reinterpret_cast<std::uintptr_t>(declaration_),
                                   fvf_,
                                   reinterpret_cast<std::uintptr_t>(vertexShader_),
                                   reinterpret_cast<std::uintptr_t>(pixelShader_)};
    Fold(bound, sizeof bound);
    // The base vertex is widened as a signed value first, so -1 keeps its sign and cannot be
    // confused with 4294967295.
    const std::uint64_t c[] = {std::uint64_t(call.type), call.indexed, std::uint64_t(std::int64_t(call.baseVertex)),
                               call.startVertex, call.minIndex, call.numVertices, call.startIndex,
                               call.primitiveCount};
    Fold(c, sizeof c);
    // Caller memory is read now, as the draw would read it.
    if (call.upVertices) {
        // The pointer refers to vertex 0 even in an indexed draw, so the range runs from there to
        // the last declared vertex. With minimum index 4, 8 vertices and a stride of 16, 12
        // vertices or 192 bytes are hashed.
        const std::uint64_t vertices = call.indexed ? std::uint64_t(call.minIndex) + call.numVertices : call.elementCount;
        Fold(call.upVertices, vertices * call.upStride);
    }
    // Index memory is hashed by the number of indices consumed: 12 listed triangles with 2-byte
    // indices give 36 * 2 = 72 bytes.
    if (call.upIndices) Fold(call.upIndices, std::uint64_t(call.elementCount) * call.upIndexSize);
    return fingerprintCarries_ ? OnDraw(call) : S_OK;
}

}  // namespace sys::gfx
