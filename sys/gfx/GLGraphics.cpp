/*
 * Asks OpenGL, on a throwaway 16x16 off-screen context, what the machine can draw, and turns the
 * answers into a table that a graphics object serves. The probe makes a temporary device, reads
 * its caps, tests lists of candidate formats and then drops the device before its context. Display
 * modes, desktop and monitor are copied from the caller. The table also carries a maker function,
 * which later creates devices on the focus window's own context or on a new off-screen one.
 */
#include "sys/gfx/GLGraphics.h"

#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/TableGraphics.h"

namespace sys::gfx {

namespace {

// Pairs a D3D format with the GL format that is asked about in its place. Several D3D formats may
// share one GL format and so get the same answers, as A8R8G8B8 and X8R8G8B8 do with GL_RGBA8.
struct Candidate {
    D3DFORMAT format;
    GLenum internal;
};

constexpr Candidate kColourFormats[] = {
    {D3DFMT_A8R8G8B8, GL_RGBA8}, {D3DFMT_X8R8G8B8, GL_RGBA8},   {D3DFMT_A2R10G10B10, GL_RGB10_A2},
    {D3DFMT_R5G6B5, GL_RGB565},  {D3DFMT_A1R5G5B5, GL_RGB5_A1}, {D3DFMT_X1R5G5B5, GL_RGB5_A1},
};
// Not only float formats: 8, 10 and 16 bit normalized ones are here too. What passes is listed as
// a texture format, not as a back buffer format.
constexpr Candidate kFloatFormats[] = {
    {D3DFMT_R16F, GL_R16F},      {D3DFMT_G16R16F, GL_RG16F},        {D3DFMT_A16B16G16R16F, GL_RGBA16F},
    {D3DFMT_R32F, GL_R32F},      {D3DFMT_G32R32F, GL_RG32F},        {D3DFMT_A32B32G32R32F, GL_RGBA32F},
    {D3DFMT_G16R16, GL_RG16},    {D3DFMT_A16B16G16R16, GL_RGBA16},  {D3DFMT_A8B8G8R8, GL_RGBA8},
    {D3DFMT_X8B8G8R8, GL_RGBA8}, {D3DFMT_A2B10G10R10, GL_RGB10_A2}, {D3DFMT_A4R4G4B4, GL_RGBA4},
};
constexpr Candidate kDepthFormats[] = {
    {D3DFMT_D16, GL_DEPTH_COMPONENT16},
    {D3DFMT_D24X8, GL_DEPTH_COMPONENT24},
    {D3DFMT_D24S8, GL_DEPTH24_STENCIL8},
    {D3DFMT_D32, GL_DEPTH_COMPONENT32},
};
// Listed as texture formats without asking GL, and given no multisample entry.
constexpr D3DFORMAT kTextureOnly[] = {D3DFMT_A8, D3DFMT_L8, D3DFMT_A8L8, D3DFMT_V8U8, D3DFMT_D16_LOCKABLE};

GLint Query(GLenum internal, GLenum what) {
    // Zero stays in place if GL rejects the query and writes nothing, so a failure reads as "not
    // supported" or "no sample counts".
    GLint value = 0;
    glGetInternalformativ(GL_RENDERBUFFER, internal, what, 1, &value);
    return value;
}

bool Renderable(GLenum internal) {
    // Only full support counts; a format GL can render with caveats is left out.
    return Query(internal, GL_INTERNALFORMAT_SUPPORTED) == GL_TRUE &&
           Query(internal, GL_FRAMEBUFFER_RENDERABLE) == GL_FULL_SUPPORT;
}

// Multisample types of a format: NONE always, each sample count GL offers, and the non-maskable
// type with one quality level per offered count.
std::map<std::uint32_t, std::uint32_t> MultiSampleLevels(GLenum internal) {
    std::map<std::uint32_t, std::uint32_t> levels{{D3DMULTISAMPLE_NONE, 1}};
    const GLint count = Query(internal, GL_NUM_SAMPLE_COUNTS);
    if (count <= 0) return levels;
    std::vector<GLint> samples(static_cast<std::size_t>(count));
    glGetInternalformativ(GL_RENDERBUFFER, internal, GL_SAMPLES, count, samples.data());
    std::uint32_t usable = 0;
    for (GLint n : samples) {
        // D3D multisample types 2 to 16 equal their sample count, while 1 is the non-maskable
        // type, so a count of 1 must not become a key. If GL offers 32, 8, 4 and 2, then 8, 4 and
        // 2 get one level each and non-maskable gets 3.
        if (n < 2 || n > 16) continue;
        levels[static_cast<std::uint32_t>(n)] = 1;
        ++usable;
    }
    if (usable) levels[D3DMULTISAMPLE_NONMASKABLE] = usable;
    return levels;
}

// Probing makes its own context current; whatever EGL context the caller had is put back.
class CurrentContextKeeper {
public:
    CurrentContextKeeper()
        : display_(eglGetCurrentDisplay()),
          draw_(eglGetCurrentSurface(EGL_DRAW)),
          read_(eglGetCurrentSurface(EGL_READ)),
          context_(eglGetCurrentContext()) {}
    ~CurrentContextKeeper() {
        if (context_ != EGL_NO_CONTEXT) eglMakeCurrent(display_, draw_, read_, context_);
    }

private:
    EGLDisplay display_;
    EGLSurface draw_, read_;
    EGLContext context_;
};

HRESULT MakeGLDevice(std::uint32_t adapter, D3DDEVTYPE type, IWindowTarget* focus, std::uint32_t behaviorFlags,
                     PresentParameters* parameters, IDevice** device) {
    HRESULT hr;
    // A null focus also fails this cast and takes the off-screen path.
    if (auto* provider = dynamic_cast<IContextProvider*>(focus)) {
        hr = GLDevice::Create(provider, parameters, device);
    } else {
        // A back buffer size of 0 is raised to 1 for the off-screen surface only; parameters keeps
        // its 0.
        auto own = std::make_unique<EglContextProvider>(std::max<std::uint32_t>(parameters->BackBufferWidth, 1),
                                                        std::max<std::uint32_t>(parameters->BackBufferHeight, 1));
        if (!own->IsValid()) return D3DERR_NOTAVAILABLE;
        hr = GLDevice::Create(std::move(own), parameters, device);
    }
    // The device pointer is used only after success.
    if (SUCCEEDED(hr)) static_cast<DeviceBase*>(*device)->SetCreationSettings({adapter, type, focus, behaviorFlags});
    return hr;
}

}  // namespace

bool ProbeGLCapabilities(const DisplaySetup& displays, CapabilityTable* table) {
    if (!table) return false;
    // Declared before the provider so that it is destroyed after it, on the early returns too.
    CurrentContextKeeper keep;
    CapabilityTable::Adapter adapter;
    CapabilityTable::Device hal;
    {
        EglContextProvider provider(16, 16);
        if (!provider.IsValid()) return false;
        PresentParameters pp;
        pp.BackBufferWidth = pp.BackBufferHeight = 16;
        IDevice* device = nullptr;
        if (FAILED(GLDevice::Create(&provider, &pp, &device))) return false;
        device->GetDeviceCaps(&hal.caps);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        // Copying one byte less than the zeroed array holds keeps the terminator, even when the
        // text is cut.
        if (version) std::strncpy(adapter.identifier.Driver, version, sizeof adapter.identifier.Driver - 1);
        std::strncpy(adapter.identifier.Description, hal.caps.Renderer, sizeof adapter.identifier.Description - 1);
        std::strncpy(adapter.identifier.DeviceName, "GL0", sizeof adapter.identifier.DeviceName - 1);

        for (const auto& c : kColourFormats) {
            if (!Renderable(c.internal)) continue;
            adapter.backBufferFormats.push_back(c.format);
            if (Query(c.internal, GL_FRAMEBUFFER_BLEND) == GL_FULL_SUPPORT)
                adapter.blendableFormats.push_back(c.format);
            adapter.multiSample[c.format] = MultiSampleLevels(c.internal);
        }
        for (const auto& c : kFloatFormats) {
            if (!Renderable(c.internal)) continue;
            adapter.textureFormats.push_back(c.format);
            if (Query(c.internal, GL_FRAMEBUFFER_BLEND) == GL_FULL_SUPPORT)
                adapter.blendableFormats.push_back(c.format);
            adapter.multiSample[c.format] = MultiSampleLevels(c.internal);
        }
        for (const auto& c : kDepthFormats) {
            if (!Renderable(c.internal)) continue;
            adapter.depthFormats.push_back(c.format);
            adapter.multiSample[c.format] = MultiSampleLevels(c.internal);
        }
        for (D3DFORMAT f : kTextureOnly) adapter.textureFormats.push_back(f);
        if (hal.caps.CompressedTextures)
            for (D3DFORMAT f : {D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5}) adapter.textureFormats.push_back(f);
        // The device was given a plain pointer to the provider, so it must go while the provider
        // still lives, before this block ends.
        device->Release();
    }
    adapter.desktop = displays.desktop;
    adapter.modes = displays.modes;
    adapter.monitor = displays.monitor;
    adapter.devices.push_back(hal);
    // Replaces any adapters already there. The table is first written here, so a failed probe
    // leaves it as it was.
    table->adapters.assign(1, adapter);
    table->makeDevice = MakeGLDevice;
    return true;
}

// The caller receives a new object, or null when the probe fails.
IGraphics* CreateGLGraphics(const DisplaySetup& displays) {
    CapabilityTable table;
    if (!ProbeGLCapabilities(displays, &table)) return nullptr;
    return new TableGraphics(std::move(table));
}

}  // namespace sys::gfx
