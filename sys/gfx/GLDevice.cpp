/*
 * Carries out a Direct3D 9 style device on OpenGL 4.5. State is held in D3D terms, and bits in
 * dirty_ record which groups GL has yet to receive. A draw claims the context, settles the render
 * targets, applies the changed state, uploads written textures and buffers, sends changed shader
 * registers and then issues the GL call. Registers, state blocks and caller-supplied vertices
 * travel through one mapped ring buffer guarded by fences. Operations that disturb GL state
 * directly, such as clears and blits, set the matching dirty bits so that the next draw restores
 * it.
 */
#include "sys/gfx/GLDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "sys/gfx/IndexBufferObject.h"
#include "sys/gfx/ShaderObject.h"
#include "sys/gfx/SurfaceObject.h"
#include "sys/gfx/SwapChainObject.h"
#include "sys/gfx/TextureStorage.h"
#include "sys/gfx/VertexBufferObject.h"
#include "sys/gfx/VertexDeclarationObject.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Resources.h"
#include "sys/os/Text.h"

namespace sys::gfx {

namespace {

// The device whose objects the current context has bound; GL work by any other claims it first.
const GLDevice* g_ContextUser = nullptr;

#ifndef GL_TEXTURE_MAX_ANISOTROPY
// The EXT and ARB extensions share these values, so one name serves whichever is present.
#define GL_TEXTURE_MAX_ANISOTROPY 0x84FE
#define GL_MAX_TEXTURE_MAX_ANISOTROPY 0x84FF
#endif

// Which GL front face is the on-screen clockwise one. The upper-left clip origin flips y before
// facing is decided, so GL's clockwise is the clockwise seen on screen.
constexpr GLenum kClockwiseFront = GL_CW;

// How a D3D format is stored in GL (internal), how its bytes lie in memory (format and type), and
// which stored channel each shader channel reads (swizzle). An internal of 0 means the format is
// not supported.
struct GLFormat {
    GLenum internal = 0, format = 0, type = 0;
    GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    bool compressed = false;
};

// Unknown formats fall through with internal 0, which OnCreateTexture turns into
// D3DERR_NOTAVAILABLE. Upload, ReadBack and OnGetRenderTargetData use the same table, so bytes go
// in and come out in one layout.
GLFormat FormatOf(D3DFORMAT f) {
    GLFormat g;
    auto set = [&](GLenum i, GLenum fo, GLenum t) {
        g.internal = i;
        g.format = fo;
        g.type = t;
    };
    auto swz = [&](GLint r, GLint gr, GLint b, GLint a) {
        g.swizzle[0] = r;
        g.swizzle[1] = gr;
        g.swizzle[2] = b;
        g.swizzle[3] = a;
    };
    switch (f) {
        // The 32-bit value 0xAARRGGBB lies in memory as B, G, R, A, hence GL_BGRA read as bytes.
        case D3DFMT_A8R8G8B8: set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE); break;
        // The unused byte may hold anything, so alpha is swizzled to 1 instead of being read.
        case D3DFMT_X8R8G8B8:
            set(GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE);
            swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case D3DFMT_A8B8G8R8: set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE); break;
        case D3DFMT_X8B8G8R8:
            set(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
            swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case D3DFMT_R5G6B5: set(GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5); break;
        // The REV types put the first component in the lowest bits: with GL_BGRA that is blue in
        // bits 0 to 4 and alpha in bit 15.
        case D3DFMT_X1R5G5B5:
            set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV);
            swz(GL_RED, GL_GREEN, GL_BLUE, GL_ONE);
            break;
        case D3DFMT_A1R5G5B5: set(GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV); break;
        case D3DFMT_A4R4G4B4: set(GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV); break;
        // The two 10-bit formats differ only in which end holds red: here blue is in the low ten
        // bits, in the next format red is.
        case D3DFMT_A2R10G10B10: set(GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
        case D3DFMT_A2B10G10R10: set(GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV); break;
        case D3DFMT_G16R16:
            set(GL_RG16, GL_RG, GL_UNSIGNED_SHORT);
            swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
            break;
        case D3DFMT_A16B16G16R16: set(GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT); break;
        // The one stored channel is alpha; colour reads as 0.
        case D3DFMT_A8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            swz(GL_ZERO, GL_ZERO, GL_ZERO, GL_RED);
            break;
        case D3DFMT_L8:
            set(GL_R8, GL_RED, GL_UNSIGNED_BYTE);
            swz(GL_RED, GL_RED, GL_RED, GL_ONE);
            break;
        // Luminance is the first byte and alpha the second, so red feeds the three colours and
        // green feeds alpha.
        case D3DFMT_A8L8:
            set(GL_RG8, GL_RG, GL_UNSIGNED_BYTE);
            swz(GL_RED, GL_RED, GL_RED, GL_GREEN);
            break;
        case D3DFMT_V8U8:
            set(GL_RG8_SNORM, GL_RG, GL_BYTE);
            swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
            break;
        // Channels a format lacks read as 1, as they do on the device we stand in for.
        case D3DFMT_R16F:
            set(GL_R16F, GL_RED, GL_HALF_FLOAT);
            swz(GL_RED, GL_ONE, GL_ONE, GL_ONE);
            break;
        case D3DFMT_G16R16F:
            set(GL_RG16F, GL_RG, GL_HALF_FLOAT);
            swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
            break;
        case D3DFMT_A16B16G16R16F: set(GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT); break;
        case D3DFMT_R32F:
            set(GL_R32F, GL_RED, GL_FLOAT);
            swz(GL_RED, GL_ONE, GL_ONE, GL_ONE);
            break;
        case D3DFMT_G32R32F:
            set(GL_RG32F, GL_RG, GL_FLOAT);
            swz(GL_RED, GL_GREEN, GL_ONE, GL_ONE);
            break;
        case D3DFMT_A32B32G32R32F: set(GL_RGBA32F, GL_RGBA, GL_FLOAT); break;
        // Block-compressed data has no format and type pair; uploads pass the internal format and
        // a byte size instead.
        case D3DFMT_DXT1:
            set(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0);
            g.compressed = true;
            break;
        case D3DFMT_DXT3:
            set(GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0);
            g.compressed = true;
            break;
        case D3DFMT_DXT5:
            set(GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0);
            g.compressed = true;
            break;
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE: set(GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT); break;
        case D3DFMT_D24X8: set(GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT); break;
        case D3DFMT_D32: set(GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT); break;
        // The only format in this table with stencil bits, which is why the stencil code elsewhere
        // compares against it by name.
        case D3DFMT_D24S8: set(GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8); break;
        default: break;
    }
    return g;
}

// D3DCMP_ALWAYS and unknown values share the default, so an odd value lets fragments pass rather
// than hiding them.
GLenum CompareOf(std::uint32_t f) {
    switch (f) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
        default: return GL_ALWAYS;
    }
}

GLenum BlendOf(std::uint32_t b) {
    switch (b) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
        case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
        case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
        default: return GL_ONE;
    }
}

// Source and destination factors, with the two "both" values overriding the destination.
void BlendPair(std::uint32_t src, std::uint32_t dst, GLenum& s, GLenum& d) {
    // These two choose both factors from the source alone, so dst is not looked at.
    if (src == D3DBLEND_BOTHSRCALPHA) {
        s = GL_SRC_ALPHA;
        d = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        s = GL_ONE_MINUS_SRC_ALPHA;
        d = GL_SRC_ALPHA;
    } else {
        s = BlendOf(src);
        d = BlendOf(dst);
    }
}

GLenum BlendOpOf(std::uint32_t op) {
    switch (op) {
        case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
        case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
        case D3DBLENDOP_MIN: return GL_MIN;
        case D3DBLENDOP_MAX: return GL_MAX;
        default: return GL_FUNC_ADD;
    }
}

// The names cross over: D3D's INCR wraps and its INCRSAT clamps, while GL's plain GL_INCR is the
// clamping one. Swapping them would change what happens at 0 and 255.
GLenum StencilOpOf(std::uint32_t op) {
    switch (op) {
        case D3DSTENCILOP_ZERO: return GL_ZERO;
        case D3DSTENCILOP_REPLACE: return GL_REPLACE;
        case D3DSTENCILOP_INCRSAT: return GL_INCR;
        case D3DSTENCILOP_DECRSAT: return GL_DECR;
        case D3DSTENCILOP_INVERT: return GL_INVERT;
        case D3DSTENCILOP_INCR: return GL_INCR_WRAP;
        case D3DSTENCILOP_DECR: return GL_DECR_WRAP;
        default: return GL_KEEP;
    }
}

// Wrapping is the default, for D3DTADDRESS_WRAP as well as for unknown values.
GLenum AddressOf(std::uint32_t a) {
    switch (a) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
        case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
        default: return GL_REPEAT;
    }
}

GLenum ModeOf(D3DPRIMITIVETYPE t) {
    switch (t) {
        case D3DPT_POINTLIST: return GL_POINTS;
        case D3DPT_LINELIST: return GL_LINES;
        case D3DPT_LINESTRIP: return GL_LINE_STRIP;
        case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
        case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
        default: return GL_TRIANGLES;
    }
}

// Unpacks ARGB into the RGBA order GL takes: 0x80FF4000 becomes 1.0, 0.251, 0.0, 0.502.
void ColorToFloats(D3DCOLOR c, float out[4]) {
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Float-valued states are kept as the raw bits of the float: 0x3F800000 is 1.0. A numeric cast
// would give about a billion instead.
float BitsFloat(std::uint32_t v) { return std::bit_cast<float>(v); }

// The device-state block as the shared header lays it out (std140).
struct StateBlock {
    // Filled by ApplyShaderState with 1/width, -1/height and the snap step; the fourth value stays
    // 0.
    float pixelOffset[4];
    float viewport[4];
    float depthRange[4];
    float alphaTest[4];
    float fog[4];
    float fogDensity[4];
    float fogColor[4];
    float clipPlane[4];
    float clipEnabled[4];
    float world[16];
    float view[16];
    float projection[16];
    // x: positions are already transformed; y: the vertices carry a diffuse colour; z: stage 0 has
    // a texture the fixed shader can sample.
    float fixedFlags[4];
    float textureFactor[4];
    std::int32_t stageColor[4];
    std::int32_t stageAlpha[4];
};
// Nine vec4s, three matrices and four more vec4s: 144 + 192 + 64 = 400 bytes. This catches added
// or resized members but not reordered ones, so the order must be kept in step with the shader
// header by hand.
static_assert(sizeof(StateBlock) == 16 * 9 + 64 * 3 + 16 * 4);

// Sixteen registers of four ints per array. std140 gives each array element 16 bytes, so a bool
// register occupies the first int of its four.
struct IntBoolBlock {
    std::int32_t vertexInt[64];
    std::int32_t pixelInt[64];
    std::int32_t vertexBool[64];
    std::int32_t pixelBool[64];
};

// Runs when no usable vertex shader is set. Transformed vertices are mapped back to clip space: in
// an 800 wide viewport at 0, x = 400 gives 400 * 2 / 800 - 1 = 0. The result is multiplied by w
// because GL divides by it again, and depth is rescaled by the viewport's range because
// glDepthRangef applies that range afterwards. A clip distance of 1 keeps the vertex when the
// plane is off.
const char* const kFixedVertex = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 3) in vec4 aDiffuse;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 0) out vec4 vDiffuse;
layout(location = 1) out vec4 vTexCoord0;
void main() {
    vDiffuse = zFixedFlags.y > 0.5 ? aDiffuse : vec4(1.0);
    vTexCoord0 = aTexCoord0;
    if (zFixedFlags.x > 0.5) {
        // Pixels with centres at integers, placed on GL's as transformed vertices are.
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        vec2 ndc = vec2((aPosition.x - zViewport.x) * 2.0 / zViewport.z - 1.0,
                        1.0 - (aPosition.y - zViewport.y) * 2.0 / zViewport.w);
        float range = zDepthRange.y - zDepthRange.x;
        float z = range != 0.0 ? (aPosition.z - zDepthRange.x) / range : 0.0;
        gl_ClipDistance[0] = 1.0;
        gl_Position = zPixelCentres(vec4(ndc * w, z * w, w));
        zFogDepth = 0.0;
    } else {
        vec4 world = vec4(aPosition.xyz, 1.0) * zWorld;
        vec4 eye = world * zView;
        vec4 clip = eye * zProjection;
        gl_ClipDistance[0] = zClipEnabled.x > 0.5 ? dot(world, zClipPlane) : 1.0;
        gl_Position = zPixelCentres(clip);
        zFogDepth = eye.z;
    }
    gl_PointSize = 1.0;
}
)";

// Runs when no usable pixel shader is set and evaluates texture stage 0 only. Masking an argument
// with 15 drops its modifier bits, leaving 2 for the texture, 3 for the texture factor and
// anything else for diffuse. Operations 2 and 3 select an argument, 4 to 6 multiply with a scale
// of 1, 2 or 4, 7 adds and 10 subtracts; others give the diffuse colour.
const char* const kFixedPixel = R"(
layout(binding = 0) uniform sampler2D zTexture0;
layout(location = 0) in vec4 vDiffuse;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;
vec4 zArgument(int a, vec4 texel) {
    a &= 15;
    if (a == 2) return zFixedFlags.z > 0.5 ? texel : vDiffuse;
    if (a == 3) return zTextureFactor;
    return vDiffuse;
}
vec4 zOperate(int op, vec4 a, vec4 b) {
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 4) return a * b;
    if (op == 5) return a * b * 2.0;
    if (op == 6) return a * b * 4.0;
    if (op == 7) return a + b;
    if (op == 10) return a - b;
    return vDiffuse;
}
bool zReadsTexture(ivec4 stage) { return (stage.y & 15) == 2 || (stage.z & 15) == 2; }
void main() {
    bool textured = zFixedFlags.z > 0.5;
    vec4 texel = textured ? texture(zTexture0, vTexCoord0.xy) : vec4(1.0);
    // A stage that reads a texture while none is bound passes the current colour on, so
    // untextured geometry keeps its diffuse colour under the default modulate.
    vec3 rgb = !textured && zReadsTexture(zStageColor)
        ? vDiffuse.rgb
        : zOperate(zStageColor.x, zArgument(zStageColor.y, texel), zArgument(zStageColor.z, texel)).rgb;
    float a = !textured && zReadsTexture(zStageAlpha)
        ? vDiffuse.a
        : zOperate(zStageAlpha.x, zArgument(zStageAlpha.y, texel), zArgument(zStageAlpha.z, texel)).a;
    oColor = zFinish(clamp(vec4(rgb, a), 0.0, 1.0));
}
)";

}  // namespace

HRESULT GLDevice::Create(IContextProvider* provider, PresentParameters* parameters, IDevice** device) {
    // The output is nulled right after this check, so the failure returns below leave the caller
    // with a null device.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // The context has to be current before the version check and everything after it, since they
    // all query or call GL.
    if (!provider || !parameters || !provider->MakeCurrent()) return D3DERR_NOTAVAILABLE;
    if (epoxy_gl_version() < 45 || epoxy_is_desktop_gl() == 0) return D3DERR_NOTAVAILABLE;
    auto* d = new GLDevice(provider);
    if (!d->SetUpGL()) {
        // Dropping the reference also covers a half-built device: the GL delete calls in the
        // destructor ignore names that are still 0.
        d->Release();
        return D3DERR_NOTAVAILABLE;
    }
    // Works on the device's own copy of the parameters; the caller's are updated only on success.
    const HRESULT hr = d->Initialise(*parameters);
    if (FAILED(hr)) {
        d->Release();
        return hr;
    }
    *parameters = d->parameters_;
    *device = d;
    return S_OK;
}

HRESULT GLDevice::Create(std::unique_ptr<IContextProvider> provider, PresentParameters* parameters, IDevice** device) {
    const HRESULT hr = Create(provider.get(), parameters, device);
    // Ownership moves to the device only on success. On failure the provider is freed on return,
    // after the inner Create has released its device, so the context outlives the GL clean-up.
    if (SUCCEEDED(hr)) static_cast<GLDevice*>(*device)->ownedProvider_ = std::move(provider);
    return hr;
}

GLDevice::GLDevice(IContextProvider* provider) : provider_(provider) {}

GLDevice::~GLDevice() {
    // GL calls act on whatever context is current, so ours is restored before anything is deleted.
    provider_->MakeCurrent();
    // Forgotten so that a later device allocated at the same address does not believe its state is
    // already bound.
    if (g_ContextUser == this) g_ContextUser = nullptr;
    Shutdown();
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteFramebuffers(1, &blitRead_);
    glDeleteFramebuffers(1, &blitDraw_);
    glDeleteProgramPipelines(1, &pipeline_);
    glDeleteProgram(fixedVertex_);
    glDeleteProgram(fixedPixel_);
    for (auto& fence : ringFences_)
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
    // The ring stays mapped for the device's whole life, so this is where it is unmapped, before
    // the buffer goes.
    if (ringMemory_) glUnmapNamedBuffer(ring_);
    const GLuint buffers[] = {ring_, upVertices_, upIndices_};
    glDeleteBuffers(3, buffers);
    glDeleteSamplers(kSamplerCount, samplers_);
    DrainErrors();
}

// Empties GL's error flags so that a later glGetError reports only newer calls. The limit of 16
// keeps it from spinning when GL keeps returning an error, as it may without a working context.
void GLDevice::DrainErrors() {
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

void GLDevice::DefaultBackBufferSize(std::uint32_t& width, std::uint32_t& height) const {
    provider_->GetSize(width, height);
}

// Queries the limits, creates the objects every draw shares, binds the fixed context state and
// compiles the two fixed-function programs. The order matters: BindContextState needs the
// framebuffer, pipeline and samplers, and CompileProgram needs headerText_. Returns false when a
// needed limit, the ring mapping, the shader header or a program is lacking.
bool GLDevice::SetUpGL() {
    // Errors left by earlier users of the context would otherwise fail the check at the end.
    DrainErrors();
    GLint v = 0;
    // Starts from 0, so a query GL rejects reads as 0, and a negative answer is raised to 0.
    auto get = [&](GLenum e) {
        v = 0;
        glGetIntegerv(e, &v);
        return static_cast<std::uint32_t>(std::max(v, 0));
    };
    caps_.MaxTextureWidth = caps_.MaxTextureHeight = get(GL_MAX_TEXTURE_SIZE);
    caps_.MaxVolumeExtent = get(GL_MAX_3D_TEXTURE_SIZE);
    caps_.MaxCubeExtent = get(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    // Stays 1 without the extension, and ApplySamplers then never touches the anisotropy
    // parameter.
    GLfloat aniso = 1.0f;
    if (epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &aniso);
    caps_.MaxAnisotropy = static_cast<std::uint32_t>(aniso);
    caps_.MaxPrimitiveCount = 0x7FFFFFFF;
    caps_.MaxVertexIndex = 0xFFFFFFFF;
    caps_.MaxStreamStride = std::min<std::uint32_t>(get(GL_MAX_VERTEX_ATTRIB_STRIDE), 2048);
    caps_.VertexShaderVersion = 0xFFFE0300;
    caps_.PixelShaderVersion = 0xFFFF0300;
    caps_.MaxVertexShaderConst = kVertexFloatRegisters;
    caps_.MaxPixelShaderConst = kPixelFloatRegisters;
    caps_.MaxSamplers = caps_.MaxSimultaneousTextures =
        std::min<std::uint32_t>(get(GL_MAX_TEXTURE_IMAGE_UNITS), kSamplerCount);
    caps_.NumSimultaneousRTs = std::min<std::uint32_t>(get(GL_MAX_DRAW_BUFFERS), 4);
    // At most one plane is offered, in line with the single clip distance the fixed vertex shader
    // writes.
    caps_.MaxUserClipPlanes = std::min<std::uint32_t>(get(GL_MAX_CLIP_DISTANCES), 1);
    caps_.MaxMultiSampleSamples = std::max<std::uint32_t>(get(GL_MAX_SAMPLES), 1);
    GLfloat points[2] = {1, 1};
    glGetFloatv(GL_ALIASED_POINT_SIZE_RANGE, points);
    caps_.MaxPointSize = points[1];
    caps_.CompressedTextures = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
    caps_.FloatRenderTargets = true;
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (renderer) std::strncpy(caps_.Renderer, renderer, sizeof caps_.Renderer - 1);
    // The vertex register file is bound as one uniform block at 16 bytes a register, and
    // ApplyState fills all kSamplerCount units, so less than either rules the device out.
    if (caps_.MaxSamplers < kSamplerCount || get(GL_MAX_UNIFORM_BLOCK_SIZE) < kVertexFloatRegisters * 16) return false;
    // The shaders move vertices on pixel centres by one step of this grid (GL asks for 4 bits at least).
    snapStep_ = std::ldexp(1.0f, -static_cast<int>(std::clamp<std::uint32_t>(get(GL_SUBPIXEL_BITS), 4, 16)));

    glCreateFramebuffers(1, &framebuffer_);
    glCreateFramebuffers(1, &blitRead_);
    glCreateFramebuffers(1, &blitDraw_);
    glCreateProgramPipelines(1, &pipeline_);
    // Register files and the device-state blocks live in slices of one ring (see PushRing).
    GLuint buffers[3];
    glCreateBuffers(3, buffers);
    ring_ = buffers[0];
    upVertices_ = buffers[1];
    upIndices_ = buffers[2];
    // A persistent, coherent mapping lets PushRing write while GL reads other parts, with no
    // unmapping or flushing. The storage and the mapping need the same flags.
    const GLbitfield ringFlags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glNamedBufferStorage(ring_, kRingBytes, nullptr, ringFlags);
    ringMemory_ = static_cast<std::uint8_t*>(glMapNamedBufferRange(ring_, 0, kRingBytes, ringFlags));
    // Uniform ranges must start on the driver's alignment; at least 16 also keeps vertex and index
    // data on whole registers.
    ringAlign_ = std::max<GLintptr>(get(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT), 16);
    if (!ringMemory_) return false;
    glCreateSamplers(kSamplerCount, samplers_);
    // An all-ones pattern stands for "nothing applied yet", so the first ApplySamplers sends its
    // settings.
    std::fill(&appliedSamplers_[0][0], &appliedSamplers_[0][0] + kSamplerCount * kSamplerStateCount, 0xFFFFFFFFu);
    BindContextState();
    g_ContextUser = this;

    const os::Resource* header = os::FindResource(L"Shaders", 1000);
    if (!header) return false;
    // Kept as text, since CompileProgram puts it in front of each shader.
    headerText_.assign(reinterpret_cast<const char*>(header->data.data()), header->data.size());
    fixedVertex_ = CompileProgram(false, kFixedVertex, true);
    fixedPixel_ = CompileProgram(true, kFixedPixel, true);
    const bool ok = fixedVertex_ && fixedPixel_ && glGetError() == GL_NO_ERROR;
    DrainErrors();
    return ok;
}

// Sets what the device relies on but does not track with dirty bits. It runs at set-up and
// whenever ClaimContext finds that another device used the context.
void GLDevice::BindContextState() {
    // Takes D3D's clip conventions, with depth from 0 to 1 and row 0 of a target at the top, so
    // that viewports, scissors and readbacks need no flipping.
    glClipControl(GL_UPPER_LEFT, GL_ZERO_TO_ONE);
    // Rows in our byte arrays are tightly packed. With GL's default of 4, a 16-bit texture 3
    // texels wide would be read as 8 bytes a row instead of 6.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    glFrontFace(kClockwiseFront);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glBindProgramPipeline(pipeline_);
    for (unsigned i = 0; i < kSamplerCount; ++i) glBindSampler(i, samplers_[i]);
}

// Returns at once when this device used the context last. Otherwise it rebinds the fixed state and
// marks everything to be sent again, because the values remembered here describe bindings the
// other device may have replaced. It does not make the context current.
void GLDevice::ClaimContext() {
    if (g_ContextUser == this) return;
    g_ContextUser = this;
    BindContextState();
    // What the other device may have bound in between is unknown: every unit is cleared before
    // its texture goes back, and the register files, input and targets are sent again.
    std::fill(std::begin(boundTargets_), std::end(boundTargets_), ~0u);
    // No VAO counts as bound, so the next draw binds its own and, through kDirtyInput, its
    // buffers.
    boundVao_ = 0;
    vertexDirtyBegin_ = pixelDirtyBegin_ = 0;
    vertexDirtyEnd_ = kVertexFloatRegisters;
    pixelDirtyEnd_ = kPixelFloatRegisters;
    intBoolDirty_ = true;
    dirty_ = kDirtyAll;
}

// Puts the version, a stage define and the shared header in front of the source, then compiles and
// links it as a separable program. The #line directives restart numbering, so errors in the header
// carry string number 1 and errors in the shader number 0 with its own line numbers. Returns 0 on
// failure and shows the log when `report` is set.
unsigned GLDevice::CompileProgram(bool pixel, const std::string& source, bool report) {
    const std::string text = std::string("#version 450 core\n") +
                             (pixel ? "#define ZELTA_PIXEL_SHADER 1\n" : "#define ZELTA_VERTEX_SHADER 1\n") +
                             "#line 1 1\n" + headerText_ + "\n#line 1 0\n" + source;
    const char* strings[] = {text.c_str()};
    // Compiles and links in one call; compile errors end up in the program's info log, so one log
    // covers both.
    const GLuint program = glCreateShaderProgramv(pixel ? GL_FRAGMENT_SHADER : GL_VERTEX_SHADER, 1, strings);
    GLint linked = GL_FALSE;
    if (program) glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (program && linked == GL_TRUE) return program;
    if (report) {
        std::string log;
        if (program) {
            GLint length = 0;
            glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
            log.resize(static_cast<std::size_t>(std::max(length, 1)));
            glGetProgramInfoLog(program, length, nullptr, log.data());
            while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
        }
        os::ShowError(
            (pixel ? L"Pixel shader does not compile:\n" : L"Vertex shader does not compile:\n") + os::Utf8ToWide(log),
            L"Zelta Error");
    }
    if (program) glDeleteProgram(program);
    // The failure is already reported by the 0, so leftover GL errors must not be blamed on a
    // later call.
    DrainErrors();
    return 0;
}

// Resources.

HRESULT GLDevice::OnCreateBuffer(BufferStorage& storage, bool) {
    // These pools live in our memory alone; with no GL name, Upload passes over them.
    if (storage.pool == D3DPOOL_SYSTEMMEM || storage.pool == D3DPOOL_SCRATCH) return S_OK;
    glCreateBuffers(1, &storage.glName);
    // Only reserves the space. The contents follow from storage.bytes when a draw calls Upload.
    glNamedBufferData(storage.glName, static_cast<GLsizeiptr>(storage.bytes.size()), nullptr,
                      (storage.usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    if (glGetError() != GL_NO_ERROR) {
        DrainErrors();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    return S_OK;
}

void GLDevice::OnDestroyBuffer(BufferStorage& storage) {
    if (!storage.glName) return;
    // A stream may still refer to the buffer, so the bindings are redone; GL is free to give the
    // deleted name to a new buffer.
    for (auto& s : streams_)
        if (s.buffer && &s.buffer->storage == &storage) dirty_ |= kDirtyInput;
    glDeleteBuffers(1, &storage.glName);
    storage.glName = 0;
}

// Sends the bytes written since the last upload, choosing the cheapest way the lock flags allow.
// TakeDirty supplies the range and the flags; with nothing to take, or no GL buffer, nothing
// happens.
void GLDevice::Upload(BufferStorage& storage) {
    std::uint32_t begin = 0, end = 0, flags = 0;
    if (!storage.glName || !storage.TakeDirty(begin, end, flags)) return;
    // Rewriting a buffer that queued draws read makes the rasteriser finish them first; the lock
    // flags say when that is not needed.
    if (flags & D3DLOCK_DISCARD) {
        // New storage for the whole buffer: queued draws keep the old one.
        glNamedBufferData(storage.glName, static_cast<GLsizeiptr>(storage.bytes.size()), storage.bytes.data(),
                          GL_DYNAMIC_DRAW);
    } else if (flags & D3DLOCK_NOOVERWRITE) {
        // The caller promises queued draws do not read these bytes.
        void* p = glMapNamedBufferRange(storage.glName, begin, end - begin,
                                        GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        // The mapped range starts at `begin`, so p already points at the first changed byte while
        // the source still needs the offset. If mapping fails, the ordinary update does the same
        // job.
        if (p) {
            std::memcpy(p, storage.bytes.data() + begin, end - begin);
            glUnmapNamedBuffer(storage.glName);
        } else {
            glNamedBufferSubData(storage.glName, begin, end - begin, storage.bytes.data() + begin);
        }
    } else {
        // Without a promise from the caller GL must keep the order, so this may wait for queued
        // draws.
        glNamedBufferSubData(storage.glName, begin, end - begin, storage.bytes.data() + begin);
    }
}

// Creates a renderbuffer for multisampled surfaces and an immutable texture for the rest. Only
// storage is made here; contents arrive later through Upload.
HRESULT GLDevice::OnCreateTexture(TextureStorage& s) {
    if (s.pool == D3DPOOL_SYSTEMMEM || s.pool == D3DPOOL_SCRATCH) return S_OK;
    const GLFormat f = FormatOf(s.format);
    // Refuses formats FormatOf does not know, and compressed ones when the driver lacks S3TC.
    if (!f.internal || (f.compressed && !caps_.CompressedTextures)) return D3DERR_NOTAVAILABLE;
    // Cleared first, so the error read after creation belongs to it.
    DrainErrors();
    // A renderbuffer can be drawn to and blitted from but not sampled, so it needs neither mip
    // levels nor a swizzle. Its glName stays 0, which other methods test for.
    if (s.multiSample != D3DMULTISAMPLE_NONE) {
        glCreateRenderbuffers(1, &s.glRenderbuffer);
        glNamedRenderbufferStorageMultisample(s.glRenderbuffer, static_cast<GLsizei>(s.multiSample), f.internal,
                                              s.width, s.height);
    } else {
        const auto levels = static_cast<GLsizei>(s.levels);
        switch (s.kind) {
            case StorageKind::Cube:
                s.glTarget = GL_TEXTURE_CUBE_MAP;
                glCreateTextures(s.glTarget, 1, &s.glName);
                glTextureStorage2D(s.glName, levels, f.internal, s.width, s.height);
                break;
            case StorageKind::Volume:
                s.glTarget = GL_TEXTURE_3D;
                glCreateTextures(s.glTarget, 1, &s.glName);
                glTextureStorage3D(s.glName, levels, f.internal, s.width, s.height, s.depth);
                break;
            default:
                s.glTarget = GL_TEXTURE_2D;
                glCreateTextures(s.glTarget, 1, &s.glName);
                glTextureStorage2D(s.glName, levels, f.internal, s.width, s.height);
                break;
        }
        // Fixed on the texture itself, so shaders see D3D's channels without knowing the format.
        glTextureParameteriv(s.glName, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    }
    const GLenum error = glGetError();
    DrainErrors();
    if (error == GL_OUT_OF_MEMORY) return D3DERR_OUTOFVIDEOMEMORY;
    return error == GL_NO_ERROR ? S_OK : D3DERR_NOTAVAILABLE;
}

void GLDevice::OnDestroyTexture(TextureStorage& s) {
    // Any stage still holding the texture is bound again at the next draw.
    for (auto* t : textures_)
        if (t && &t->Storage() == &s) dirty_ |= kDirtyTextures;
    if (s.glName) glDeleteTextures(1, &s.glName);
    if (s.glRenderbuffer) glDeleteRenderbuffers(1, &s.glRenderbuffer);
    s.glName = s.glRenderbuffer = 0;
    // Set without checking whether the storage was a target; an unneeded ApplyTargets costs
    // little, while a stale attachment would name a deleted object.
    dirty_ |= kDirtyTargets;
}

// Sends the levels whose bytes changed. anyDirty is a quick gate that draws test; it is cleared
// first and set again if a locked level has to wait.
void GLDevice::Upload(TextureStorage& s) {
    if (!s.anyDirty) return;
    s.anyDirty = false;
    // System-memory and multisampled storage have no texture to fill.
    if (!s.glName) return;
    const GLFormat f = FormatOf(s.format);
    for (std::uint32_t face = 0; face < s.Faces(); ++face)
        for (std::uint32_t level = 0; level < s.levels; ++level) {
            TextureStorage::Level& l = s.At(face, level);
            if (!l.dirty || l.bytes.empty()) continue;
            if (l.locked) {
                s.anyDirty = true;  // still being written: upload after UnlockRect
                continue;
            }
            l.dirty = false;
            const auto w = static_cast<GLsizei>(s.LevelWidth(level)), h = static_cast<GLsizei>(s.LevelHeight(level));
            const auto size = static_cast<GLsizei>(l.bytes.size());
            // Volumes pass the level's depth as a slice count. Cube faces go through the same 3D
            // call with the face as the z offset and a depth of 1, since the direct-access
            // functions treat a cube map as six layers.
            if (s.kind == StorageKind::Volume) {
                const auto d = static_cast<GLsizei>(s.LevelDepth(level));
                if (f.compressed)
                    glCompressedTextureSubImage3D(s.glName, level, 0, 0, 0, w, h, d, f.internal, size, l.bytes.data());
                else
                    glTextureSubImage3D(s.glName, level, 0, 0, 0, w, h, d, f.format, f.type, l.bytes.data());
            } else if (s.kind == StorageKind::Cube) {
                if (f.compressed)
                    glCompressedTextureSubImage3D(s.glName, level, 0, 0, face, w, h, 1, f.internal, size,
                                                  l.bytes.data());
                else
                    glTextureSubImage3D(s.glName, level, 0, 0, face, w, h, 1, f.format, f.type, l.bytes.data());
            } else {
                if (f.compressed)
                    glCompressedTextureSubImage2D(s.glName, level, 0, 0, w, h, f.internal, size, l.bytes.data());
                else
                    glTextureSubImage2D(s.glName, level, 0, 0, w, h, f.format, f.type, l.bytes.data());
            }
        }
}

// Copies what GL rendered back into the CPU bytes of one level, then clears gpuNewer to show that
// the two agree. Compressed formats and storage without a texture are left alone.
void GLDevice::ReadBack(TextureStorage& s, std::uint32_t face, std::uint32_t level) {
    if (!s.glName || IsCompressedFormat(s.format)) return;
    ClaimContext();
    const GLFormat f = FormatOf(s.format);
    auto& bytes = s.Bytes(face, level);
    const auto w = static_cast<GLsizei>(s.LevelWidth(level)), h = static_cast<GLsizei>(s.LevelHeight(level));
    // For a cube the z offset picks the face. The byte count bounds the write, so GL raises an
    // error rather than run past the array.
    glGetTextureSubImage(s.glName, level, 0, 0, s.kind == StorageKind::Cube ? face : 0, w, h, 1, f.format, f.type,
                         static_cast<GLsizei>(bytes.size()), bytes.data());
    s.At(face, level).gpuNewer = false;
}

HRESULT GLDevice::OnCreateShader(ShaderCore& core) {
    // A program of 0 means failure; CompileProgram has already shown the log by then.
    core.glProgram = CompileProgram(core.pixel, core.source, true);
    return core.glProgram ? S_OK : E_FAIL;
}

void GLDevice::OnDestroyShader(ShaderCore& core) {
    if (core.glProgram) glDeleteProgram(core.glProgram);
    core.glProgram = 0;
    // The pipeline may still use the deleted program, so the next draw selects its stages again.
    dirty_ |= kDirtyPrograms;
}

// Turns the declaration into a vertex array object: slot numbers are attribute locations and
// stream numbers are buffer binding points. The layout is fixed here, and OnDraw later attaches
// only buffers, offsets and strides.
HRESULT GLDevice::OnCreateDeclaration(VertexDeclarationObject& d) {
    glCreateVertexArrays(1, &d.glVao);
    for (unsigned slot = 0; slot < kSlotCount; ++slot) {
        const AttributeFormat& a = d.slots[slot];
        if (!a.enabled) continue;
        glEnableVertexArrayAttrib(d.glVao, slot);
        glVertexArrayAttribBinding(d.glVao, slot, a.stream);
        // The default of four plain floats covers D3DDECLTYPE_FLOAT4, so the cases below change
        // only what differs.
        GLint size = 4;
        GLenum type = GL_FLOAT;
        GLboolean normalised = GL_FALSE;
        switch (a.type) {
            case D3DDECLTYPE_FLOAT1: size = 1; break;
            case D3DDECLTYPE_FLOAT2: size = 2; break;
            case D3DDECLTYPE_FLOAT3: size = 3; break;
            case D3DDECLTYPE_D3DCOLOR:
                // Not a count: GL_BGRA makes GL reorder the B, G, R, A bytes into RGBA, and it is
                // accepted only for normalised data.
                size = GL_BGRA;
                type = GL_UNSIGNED_BYTE;
                normalised = GL_TRUE;
                break;
            // Reaches the shader unscaled, so a byte of 255 reads as 255.0; the UBYTE4N form below
            // reads it as 1.0.
            case D3DDECLTYPE_UBYTE4: type = GL_UNSIGNED_BYTE; break;
            case D3DDECLTYPE_UBYTE4N:
                type = GL_UNSIGNED_BYTE;
                normalised = GL_TRUE;
                break;
            case D3DDECLTYPE_SHORT2:
                size = 2;
                type = GL_SHORT;
                break;
            case D3DDECLTYPE_SHORT4: type = GL_SHORT; break;
            case D3DDECLTYPE_SHORT2N:
                size = 2;
                type = GL_SHORT;
                normalised = GL_TRUE;
                break;
            case D3DDECLTYPE_SHORT4N:
                type = GL_SHORT;
                normalised = GL_TRUE;
                break;
            case D3DDECLTYPE_USHORT2N:
                size = 2;
                type = GL_UNSIGNED_SHORT;
                normalised = GL_TRUE;
                break;
            case D3DDECLTYPE_USHORT4N:
                type = GL_UNSIGNED_SHORT;
                normalised = GL_TRUE;
                break;
            case D3DDECLTYPE_FLOAT16_2:
                size = 2;
                type = GL_HALF_FLOAT;
                break;
            case D3DDECLTYPE_FLOAT16_4: type = GL_HALF_FLOAT; break;
            default: break;
        }
        glVertexArrayAttribFormat(d.glVao, slot, size, type, normalised, a.offset);
    }
    return S_OK;
}

void GLDevice::OnDestroyDeclaration(VertexDeclarationObject& d) {
    if (d.glVao) {
        // GL unbinds a deleted VAO and may reuse its name, which would then wrongly look bound.
        if (boundVao_ == d.glVao) boundVao_ = 0;
        glDeleteVertexArrays(1, &d.glVao);
    }
    d.glVao = 0;
}

// Targets and state.

void GLDevice::Attach(unsigned framebuffer, unsigned attachment, SurfaceObject* surface) {
    // Texture 0 detaches whatever is there, renderbuffer or texture.
    if (!surface) {
        glNamedFramebufferTexture(framebuffer, attachment, 0, 0);
        return;
    }
    TextureStorage& s = surface->Storage();
    // Bytes written by the CPU go in first; uploaded later, they would overwrite what is rendered.
    Upload(s);
    if (s.glRenderbuffer)
        glNamedFramebufferRenderbuffer(framebuffer, attachment, GL_RENDERBUFFER, s.glRenderbuffer);
    else if (s.kind == StorageKind::Cube)
        glNamedFramebufferTextureLayer(framebuffer, attachment, s.glName, surface->Level(), surface->Face());
    else
        glNamedFramebufferTexture(framebuffer, attachment, s.glName, surface->Level());
}

// Rebuilds the framebuffer's attachments when a target changed and otherwise repeats the last
// result, so a bad combination keeps failing without new GL calls. It must run before ApplyState,
// because it marks depth and stencil state dirty.
HRESULT GLDevice::ApplyTargets() {
    if (!(dirty_ & kDirtyTargets)) return targetsComplete_ ? S_OK : D3DERR_INVALIDCALL;
    dirty_ &= ~kDirtyTargets;
    GLenum drawBuffers[4];
    for (unsigned i = 0; i < 4; ++i) {
        Attach(framebuffer_, GL_COLOR_ATTACHMENT0 + i, renderTargets_[i]);
        // Empty slots draw to nothing, which keeps shader output i on target i when there are
        // gaps.
        drawBuffers[i] = renderTargets_[i] ? GL_COLOR_ATTACHMENT0 + i : GL_NONE;
    }
    glNamedFramebufferDrawBuffers(framebuffer_, 4, drawBuffers);
    const bool stencil = depthStencil_ && depthStencil_->Format() == D3DFMT_D24S8;
    // Both the depth and the stencil points are emptied first. Going from D24S8 to a depth-only
    // surface would otherwise leave the old stencil attached and the framebuffer incomplete.
    glNamedFramebufferTexture(framebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, 0, 0);
    glNamedFramebufferRenderbuffer(framebuffer_, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    if (depthStencil_) Attach(framebuffer_, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT, depthStencil_);
    targetsComplete_ = glCheckNamedFramebufferStatus(framebuffer_, GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    dirty_ |= kDirtyDepth | kDirtyStencil;  // depth test depends on whether there is a depth surface
    return targetsComplete_ ? S_OK : D3DERR_INVALIDCALL;
}

// Gathers the device state the shaders read into one block, pushes it to the ring and binds it at
// uniform slot 2. The whole block is rebuilt at each change, so a queued draw keeps its own copy.
void GLDevice::ApplyShaderState() {
    StateBlock b{};
    // One pixel is two units of clip space, so these are half-pixel steps: 0.00125 for a width of
    // 800.
    b.pixelOffset[0] = 1.0f / static_cast<float>(viewport_.Width);
    b.pixelOffset[1] = -1.0f / static_cast<float>(viewport_.Height);
    // The size of one subpixel step from SetUpGL: with 8 subpixel bits it is 1/256 of a pixel.
    b.pixelOffset[2] = snapStep_;
    b.viewport[0] = static_cast<float>(viewport_.X);
    b.viewport[1] = static_cast<float>(viewport_.Y);
    b.viewport[2] = static_cast<float>(viewport_.Width);
    b.viewport[3] = static_cast<float>(viewport_.Height);
    b.depthRange[0] = viewport_.MinZ;
    b.depthRange[1] = viewport_.MaxZ;
    b.alphaTest[0] = renderStates_[D3DRS_ALPHATESTENABLE] ? 1.0f : 0.0f;
    b.alphaTest[1] = static_cast<float>(renderStates_[D3DRS_ALPHAFUNC]);
    // Only the low eight bits count: a reference of 128 becomes 128 / 255, about 0.502.
    b.alphaTest[2] = static_cast<float>(renderStates_[D3DRS_ALPHAREF] & 0xFF) / 255.0f;
    b.fog[0] = renderStates_[D3DRS_FOGENABLE] ? 1.0f : 0.0f;
    // Table fog wins; the vertex fog mode is used only when the table mode is 0.
    const std::uint32_t mode =
        renderStates_[D3DRS_FOGTABLEMODE] ? renderStates_[D3DRS_FOGTABLEMODE] : renderStates_[D3DRS_FOGVERTEXMODE];
    b.fog[1] = static_cast<float>(mode);
    b.fog[2] = BitsFloat(renderStates_[D3DRS_FOGSTART]);
    b.fog[3] = BitsFloat(renderStates_[D3DRS_FOGEND]);
    b.fogDensity[0] = BitsFloat(renderStates_[D3DRS_FOGDENSITY]);
    ColorToFloats(renderStates_[D3DRS_FOGCOLOR], b.fogColor);
    std::memcpy(b.clipPlane, clipPlane_, sizeof clipPlane_);
    // Bit 0 alone is honoured, for the one plane that caps_ offers.
    b.clipEnabled[0] = (renderStates_[D3DRS_CLIPPLANEENABLE] & 1) ? 1.0f : 0.0f;
    std::memcpy(b.world, world_.Data(), 64);
    std::memcpy(b.view, view_.Data(), 64);
    std::memcpy(b.projection, projection_.Data(), 64);
    b.fixedFlags[0] = declaration_ && declaration_->positionT ? 1.0f : 0.0f;
    b.fixedFlags[1] = declaration_ && declaration_->slots[kSlotColor0].enabled ? 1.0f : 0.0f;
    // The fixed pixel shader samples a 2D texture, so a cube or volume on stage 0 counts as no
    // texture.
    b.fixedFlags[2] = textures_[0] && textures_[0]->Storage().kind != StorageKind::Volume &&
                              textures_[0]->Storage().kind != StorageKind::Cube
                          ? 1.0f
                          : 0.0f;
    ColorToFloats(renderStates_[D3DRS_TEXTUREFACTOR], b.textureFactor);
    b.stageColor[0] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_COLOROP]);
    b.stageColor[1] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_COLORARG1]);
    b.stageColor[2] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_COLORARG2]);
    b.stageAlpha[0] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_ALPHAOP]);
    b.stageAlpha[1] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_ALPHAARG1]);
    b.stageAlpha[2] = static_cast<std::int32_t>(stageStates_[0][D3DTSS_ALPHAARG2]);
    glBindBufferRange(GL_UNIFORM_BUFFER, 2, ring_, PushRing(&b, sizeof b), sizeof b);
    // GL ignores gl_ClipDistance[0] unless it is enabled, whatever the shader writes.
    if (renderStates_[D3DRS_CLIPPLANEENABLE] & 1)
        glEnable(GL_CLIP_DISTANCE0);
    else
        glDisable(GL_CLIP_DISTANCE0);
}

// Compares each stage's wanted state with what was last sent and updates only the samplers that
// differ. The copy at the end must cover the whole row, or a changed stage would be sent at every
// call.
void GLDevice::ApplySamplers() {
    for (unsigned i = 0; i < kSamplerCount; ++i) {
        const std::uint32_t* want = samplerStates_[i];
        std::uint32_t* have = appliedSamplers_[i];
        if (std::equal(want, want + kSamplerStateCount, have)) continue;
        const GLuint s = samplers_[i];
        const std::uint32_t minF = want[D3DSAMP_MINFILTER], mip = want[D3DSAMP_MIPFILTER];
        // GL has no anisotropic filter name: it is linear filtering with a higher anisotropy
        // limit, set further down.
        const bool linear = minF == D3DTEXF_LINEAR || minF == D3DTEXF_ANISOTROPIC;
        GLenum minFilter;
        // D3D sets the mip filter apart, while GL folds it into the minifying filter. With none,
        // the two names without MIPMAP read the base level only.
        if (mip == D3DTEXF_NONE)
            minFilter = linear ? GL_LINEAR : GL_NEAREST;
        else if (mip == D3DTEXF_POINT)
            minFilter = linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
        else
            minFilter = linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
        glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        // Linear and the filters numbered above it all magnify linearly.
        glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER,
                            want[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
        glSamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressOf(want[D3DSAMP_ADDRESSU])));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressOf(want[D3DSAMP_ADDRESSV])));
        glSamplerParameteri(s, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressOf(want[D3DSAMP_ADDRESSW])));
        float border[4];
        ColorToFloats(want[D3DSAMP_BORDERCOLOR], border);
        glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, border);
        glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, BitsFloat(want[D3DSAMP_MIPMAPLODBIAS]));
        // D3D's value is the largest mip level allowed, counted from 0 as the biggest, so it is a
        // lower limit for GL: 2 keeps levels 0 and 1 from being used.
        glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, static_cast<float>(want[D3DSAMP_MAXMIPLEVEL]));
        if (caps_.MaxAnisotropy > 1) {
            // With a device limit of 8, a request of 16 becomes 8 and a request of 0 becomes 1.
            // Stages without anisotropic filtering are put back to 1.
            const float aniso =
                minF == D3DTEXF_ANISOTROPIC || want[D3DSAMP_MAGFILTER] == D3DTEXF_ANISOTROPIC
                    ? static_cast<float>(std::clamp<std::uint32_t>(want[D3DSAMP_MAXANISOTROPY], 1, caps_.MaxAnisotropy))
                    : 1.0f;
            glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY, aniso);
        }
        std::copy(want, want + kSamplerStateCount, have);
    }
}

// Turns each dirty group of D3D state into GL calls. Groups are independent blocks, so unchanged
// ones cost nothing, and a new state must set the bit of the block that reads it. Targets and
// input are left to ApplyTargets and OnDraw.
void GLDevice::ApplyState() {
    const std::uint32_t d = dirty_;
    const std::uint32_t* rs = renderStates_;
    if (d & kDirtyViewport) {
        glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
                   static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
        glDepthRangef(viewport_.MinZ, viewport_.MaxZ);
    }
    if (d & kDirtyScissor) {
        if (rs[D3DRS_SCISSORTESTENABLE]) {
            glEnable(GL_SCISSOR_TEST);
            // GL wants a size where D3D has edges. The top edge is used as it stands, because row
            // 0 of our targets is the top.
            glScissor(scissor_.left, scissor_.top, scissor_.right - scissor_.left, scissor_.bottom - scissor_.top);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    if (d & kDirtyBlend) {
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
            GLenum s, t, sa, ta;
            BlendPair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], s, t);
            // Otherwise the colour factors and operation serve alpha as well.
            if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
                BlendPair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], sa, ta);
                glBlendFuncSeparate(s, t, sa, ta);
                glBlendEquationSeparate(BlendOpOf(rs[D3DRS_BLENDOP]), BlendOpOf(rs[D3DRS_BLENDOPALPHA]));
            } else {
                glBlendFunc(s, t);
                glBlendEquation(BlendOpOf(rs[D3DRS_BLENDOP]));
            }
            float factor[4];
            ColorToFloats(rs[D3DRS_BLENDFACTOR], factor);
            glBlendColor(factor[0], factor[1], factor[2], factor[3]);
        } else {
            glDisable(GL_BLEND);
        }
    }
    if (d & kDirtyDepth) {
        // Needs a surface as well as the state, which is why ApplyTargets marks this group dirty
        // when the targets change.
        if (rs[D3DRS_ZENABLE] && depthStencil_) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        glDepthMask(rs[D3DRS_ZWRITEENABLE] && depthStencil_ ? GL_TRUE : GL_FALSE);
    }
    if (d & kDirtyRaster) {
        const std::uint32_t cull = rs[D3DRS_CULLMODE];
        // D3D names the winding to remove. Clockwise is GL's front face here, so D3DCULL_CCW
        // removes the back faces and D3DCULL_CW the front.
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glCullFace(cull == D3DCULL_CCW ? GL_BACK : GL_FRONT);
        } else {
            glDisable(GL_CULL_FACE);
        }
        const std::uint32_t fill = rs[D3DRS_FILLMODE];
        glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_WIREFRAME ? GL_LINE
                                         : fill == D3DFILL_POINT   ? GL_POINT
                                                                   : GL_FILL);
        // The D3D bias is a depth value, while GL counts in steps of the depth buffer, taken here
        // as 2^24 over the range. A bias of 0.0001 becomes about 1678 steps; the slope factor
        // needs no scaling.
        const float bias = BitsFloat(rs[D3DRS_DEPTHBIAS]), slope = BitsFloat(rs[D3DRS_SLOPESCALEDEPTHBIAS]);
        if (bias != 0.0f || slope != 0.0f) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            glEnable(GL_POLYGON_OFFSET_LINE);
            glPolygonOffset(slope, bias * 16777216.0f);
        } else {
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_POLYGON_OFFSET_LINE);
        }
        glPointSize(std::clamp(BitsFloat(rs[D3DRS_POINTSIZE]), 1.0f, caps_.MaxPointSize));
    }
    if (d & kDirtyStencil) {
        // Of the depth formats only D24S8 has stencil bits, so the test stays off with the others.
        if (rs[D3DRS_STENCILENABLE] && depthStencil_ && depthStencil_->Format() == D3DFMT_D24S8) {
            glEnable(GL_STENCIL_TEST);
            const GLint ref = static_cast<GLint>(rs[D3DRS_STENCILREF] & 0xFF);
            const GLuint mask = rs[D3DRS_STENCILMASK];
            // The clockwise face is GL's front face.
            glStencilFuncSeparate(GL_FRONT, CompareOf(rs[D3DRS_STENCILFUNC]), ref, mask);
            glStencilOpSeparate(GL_FRONT, StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                                StencilOpOf(rs[D3DRS_STENCILPASS]));
            // GL keeps separate settings for back faces, so they are written even when two-sided
            // mode is off, then with the same values as the front.
            const bool two = rs[D3DRS_TWOSIDEDSTENCILMODE] != 0;
            glStencilFuncSeparate(GL_BACK, CompareOf(rs[two ? D3DRS_CCW_STENCILFUNC : D3DRS_STENCILFUNC]), ref, mask);
            glStencilOpSeparate(GL_BACK, StencilOpOf(rs[two ? D3DRS_CCW_STENCILFAIL : D3DRS_STENCILFAIL]),
                                StencilOpOf(rs[two ? D3DRS_CCW_STENCILZFAIL : D3DRS_STENCILZFAIL]),
                                StencilOpOf(rs[two ? D3DRS_CCW_STENCILPASS : D3DRS_STENCILPASS]));
            glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
    }
    if (d & kDirtyColorMask) {
        // Bits 0 to 3 are red, green, blue and alpha: 7 writes colour and leaves alpha alone. The
        // mask applies to every target.
        const std::uint32_t m = rs[D3DRS_COLORWRITEENABLE];
        glColorMask((m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0);
    }
    if (d & kDirtyPrograms) {
        // A missing shader, or one without a program, falls back to the fixed-function program for
        // that stage, so the two stages can be mixed.
        auto* vs = static_cast<VertexShaderObject*>(vertexShader_);
        auto* ps = static_cast<PixelShaderObject*>(pixelShader_);
        glUseProgramStages(pipeline_, GL_VERTEX_SHADER_BIT,
                           vs && vs->core.glProgram ? vs->core.glProgram : fixedVertex_);
        glUseProgramStages(pipeline_, GL_FRAGMENT_SHADER_BIT,
                           ps && ps->core.glProgram ? ps->core.glProgram : fixedPixel_);
    }
    if (d & kDirtyShaderState) ApplyShaderState();
    if (d & kDirtySamplers) ApplySamplers();
    if (d & kDirtyTextures) {
        // Rebuilt with one bit per stage that holds a texture; OnDraw walks it to find textures
        // with pending uploads.
        textureMask_ = 0;
        for (unsigned i = 0; i < kSamplerCount; ++i) {
            GLuint name = 0;
            unsigned target = 0;
            if (textures_[i]) {
                name = textures_[i]->Storage().glName;
                // Storage without a GL texture binds name 0, and a target of 0 records the unit as
                // empty.
                target = name ? textures_[i]->Storage().glTarget : 0;
                textureMask_ |= 1u << i;
            }
            // A stage holds one texture. GL keeps one per target on a unit, so a texture of another
            // kind must clear the unit first, or a sampler of the old kind would still find the old one.
            if (name && boundTargets_[i] && boundTargets_[i] != target) glBindTextureUnit(i, 0);
            glBindTextureUnit(i, name);
            boundTargets_[i] = target;
        }
    }
    // Everything handled above is clean now. Targets and input keep their bits because other
    // methods deal with them.
    dirty_ &= kDirtyTargets | kDirtyInput;
}

// Frame.

HRESULT GLDevice::OnClear(std::uint32_t count, const Rect* rects, std::uint32_t flags, D3DCOLOR color, float z,
                          std::uint32_t stencil) {
    // Clears through the framebuffer, limited to an area by the scissor test. GL's write masks are
    // opened here without going through the tracked state, so the dirty bits at the end make the
    // next draw put them back.
    ClaimContext();
    if (FAILED(ApplyTargets())) return D3DERR_INVALIDCALL;
    GLbitfield bits = 0;
    if (flags & D3DCLEAR_TARGET) {
        float c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        // glClear obeys the colour mask, but a D3D clear ignores the write-enable states. The
        // depth and stencil masks are opened below for the same reason.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        glClearDepthf(z);
        glDepthMask(GL_TRUE);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & D3DCLEAR_STENCIL) {
        glClearStencil(static_cast<GLint>(stencil & 0xFF));
        glStencilMask(0xFF);
        bits |= GL_STENCIL_BUFFER_BIT;
    }
    // Only the viewport, cut by the scissor rectangle when it is on, and by the caller's rectangles.
    Rect area{static_cast<std::int32_t>(viewport_.X), static_cast<std::int32_t>(viewport_.Y),
              static_cast<std::int32_t>(viewport_.X + viewport_.Width),
              static_cast<std::int32_t>(viewport_.Y + viewport_.Height)};
    // Intersects two rectangles: 0,0,800,600 with 100,100,900,500 gives 100,100,800,500.
    // Rectangles that do not overlap come out with right <= left or bottom <= top.
    auto cut = [](Rect a, const Rect& b) {
        a.left = std::max(a.left, b.left);
        a.top = std::max(a.top, b.top);
        a.right = std::min(a.right, b.right);
        a.bottom = std::min(a.bottom, b.bottom);
        return a;
    };
    if (renderStates_[D3DRS_SCISSORTESTENABLE]) area = cut(area, scissor_);
    // glClear pays no heed to the viewport, so the scissor test is turned on even when the
    // device's own scissor state is off.
    glEnable(GL_SCISSOR_TEST);
    // With no rectangles the loop runs once over the whole area.
    const std::uint32_t n = count ? count : 1;
    for (std::uint32_t i = 0; i < n; ++i) {
        const Rect r = count ? cut(area, rects[i]) : area;
        // An empty overlap clears nothing, and a negative size would be a GL error.
        if (r.right <= r.left || r.bottom <= r.top) continue;
        glScissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
        glClear(bits);
    }
    for (auto* rt : renderTargets_)
        if (rt) rt->Storage().MarkGpuWritten(rt->Face(), rt->Level());
    if (depthStencil_) depthStencil_->Storage().MarkGpuWritten(0, 0);
    // The scissor and the masks were changed behind the tracked state.
    dirty_ |= kDirtyScissor | kDirtyColorMask | kDirtyDepth | kDirtyStencil;
    return S_OK;
}

// Brings GL up to date and issues one draw. ApplyTargets comes first because it may dirty depth
// and stencil state, and ApplyState must precede the texture loop because it builds textureMask_.
// The declaration, a buffer for each stream it uses and, for indexed draws from buffers, indices_
// must already be set.
HRESULT GLDevice::OnDraw(const DrawCall& call) {
    ClaimContext();
    HRESULT hr = ApplyTargets();
    if (FAILED(hr)) return hr;
    // Targets are settled and input is handled below, so those two bits alone do not call for a
    // state pass.
    if (dirty_ & ~(kDirtyTargets | kDirtyInput)) ApplyState();
    // Visits the set bits only: mask & (mask - 1) drops the lowest, so binary 101 visits stages 0
    // and 2. The check is made at each draw because a texture can be written while it stays bound.
    for (unsigned mask = textureMask_; mask; mask &= mask - 1) {
        TextureStorage& s = textures_[std::countr_zero(mask)]->Storage();
        if (s.anyDirty) Upload(s);
    }
    // Registers: a changed file goes whole into a fresh slice of the ring, so a draw still queued
    // keeps the values it was given and nothing waits for it (rewriting one buffer in place
    // makes the software rasteriser finish every queued draw first).
    if (vertexDirtyEnd_ > vertexDirtyBegin_) {
        // The whole file is bound even if one register changed, since a fresh slice has none of
        // the old values.
        glBindBufferRange(GL_UNIFORM_BUFFER, 0, ring_, PushRing(vertexF_, kVertexFloatRegisters * 16),
                          kVertexFloatRegisters * 16);
        vertexDirtyBegin_ = vertexDirtyEnd_ = 0;
    }
    if (pixelDirtyEnd_ > pixelDirtyBegin_) {
        glBindBufferRange(GL_UNIFORM_BUFFER, 1, ring_, PushRing(pixelF_, kPixelFloatRegisters * 16),
                          kPixelFloatRegisters * 16);
        pixelDirtyBegin_ = pixelDirtyEnd_ = 0;
    }
    // Integer and bool registers share one small block, so a change to either kind resends both.
    if (intBoolDirty_) {
        IntBoolBlock b{};
        std::memcpy(b.vertexInt, vertexI_, sizeof vertexI_);
        std::memcpy(b.pixelInt, pixelI_, sizeof pixelI_);
        // Each bool goes into the first int of its four, matching the 16-byte array stride.
        for (unsigned i = 0; i < kBoolRegisters; ++i) {
            b.vertexBool[i * 4] = vertexB_[i] != 0;
            b.pixelBool[i * 4] = pixelB_[i] != 0;
        }
        glBindBufferRange(GL_UNIFORM_BUFFER, 3, ring_, PushRing(&b, sizeof b), sizeof b);
        intBoolDirty_ = false;
    }
    // Input.
    const GLuint vao = declaration_->glVao;
    // Buffer bindings are part of a VAO, so a newly bound one may hold old streams and has its
    // input set again.
    if (vao != boundVao_) {
        glBindVertexArray(vao);
        boundVao_ = vao;
        dirty_ |= kDirtyInput;
    }
    // Indices from the caller take precedence over the bound index buffer; a draw without indices
    // gets 0.
    const std::uint32_t indexSize = call.upIndices             ? call.upIndexSize
                                    : indices_ && call.indexed ? indices_->IndexSize()
                                                               : 0;
    // The vertices come straight from the caller's memory, which may change after the call, so
    // they are copied into the ring or a spare buffer.
    if (call.upVertices) {
        // Indices count from the start of the caller's array, so the vertices before minIndex are
        // copied too: a minIndex of 10 with 4 vertices copies 14.
        const std::uint64_t vertices =
            call.indexed ? std::uint64_t(call.minIndex) + call.numVertices : call.elementCount;
        const auto bytes = static_cast<std::uint32_t>(vertices * call.upStride);
        std::intptr_t at = PushRing(call.upVertices, bytes);
        GLuint source = ring_;
        if (at < 0) {  // larger than a ring segment: a buffer of its own
            // The spare buffer only ever grows. When it is large enough, invalidating it lets GL
            // give queued draws the old contents without waiting.
            if (bytes > upVertexSize_) {
                upVertexSize_ = bytes;
                glNamedBufferData(upVertices_, upVertexSize_, nullptr, GL_STREAM_DRAW);
            } else {
                glInvalidateBufferData(upVertices_);
            }
            glNamedBufferSubData(upVertices_, 0, bytes, call.upVertices);
            source = upVertices_;
            at = 0;
        }
        // Caller-supplied vertices are bound as stream 0, at their offset in the ring.
        glVertexArrayVertexBuffer(vao, 0, source, at, static_cast<GLsizei>(call.upStride));
        if (call.upIndices) {
            const std::uint32_t ibytes = call.elementCount * call.upIndexSize;
            // Kept in a member because the draw call below needs it as the base of the index
            // offset.
            upIndexOffset_ = PushRing(call.upIndices, ibytes);
            source = ring_;
            if (upIndexOffset_ < 0) {
                if (ibytes > upIndexSize_) {
                    upIndexSize_ = ibytes;
                    glNamedBufferData(upIndices_, upIndexSize_, nullptr, GL_STREAM_DRAW);
                } else {
                    glInvalidateBufferData(upIndices_);
                }
                glNamedBufferSubData(upIndices_, 0, ibytes, call.upIndices);
                source = upIndices_;
                upIndexOffset_ = 0;
            }
            glVertexArrayElementBuffer(vao, source);
        }
        dirty_ |= kDirtyInput;  // the caller's memory is bound now; rebind the streams next time
    } else {
        // Only streams the declaration reads are visited. Their contents are checked at each draw,
        // while the binding is repeated only when the input changed.
        for (unsigned s = 0; s < kMaxVertexStreams; ++s) {
            if (!(declaration_->streamMask & (1u << s))) continue;
            BufferStorage& storage = streams_[s].buffer->storage;
            Upload(storage);
            if (dirty_ & kDirtyInput)
                glVertexArrayVertexBuffer(vao, s, storage.glName, streams_[s].offset,
                                          static_cast<GLsizei>(streams_[s].stride));
        }
        if (call.indexed) {
            Upload(indices_->storage);
            if (dirty_ & kDirtyInput) glVertexArrayElementBuffer(vao, indices_->storage.glName);
        }
        // Cleared after the index buffer as well, since both bindings depend on the same bit.
        dirty_ &= ~kDirtyInput;
    }
    const GLenum mode = ModeOf(call.type);
    const auto count = static_cast<GLsizei>(call.elementCount);
    if (call.indexed) {
        const GLenum type = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        const std::uintptr_t base = call.upIndices ? static_cast<std::uintptr_t>(upIndexOffset_) : 0;
        // GL takes a byte offset in the form of a pointer: start index 6 with 16-bit indices is 12
        // bytes past the base.
        const auto offset = reinterpret_cast<const void*>(base + std::uintptr_t(call.startIndex) * indexSize);
        glDrawElementsBaseVertex(mode, count, type, offset, call.baseVertex);
    } else {
        // Copied vertices start at 0 of their slice, so startVertex matters only for bound
        // streams.
        glDrawArrays(mode, static_cast<GLint>(call.upVertices ? 0 : call.startVertex), count);
    }
    ++draws_;
    // Records that GL has drawn into each target's level, so the storage can know its CPU bytes
    // are out of date.
    for (auto* rt : renderTargets_)
        if (rt) rt->Storage().MarkGpuWritten(rt->Face(), rt->Level());
    return S_OK;
}

// Copies data into the ring and returns its offset, or -1 when it is larger than one segment. A
// push never straddles two segments: if it does not fit in the current one it starts at the next.
// Fences on each segment keep the CPU from overwriting data that GL has yet to read.
std::intptr_t GLDevice::PushRing(const void* data, std::uint32_t bytes) {
    constexpr std::intptr_t segment = kRingBytes / kRingSegments;
    if (bytes > segment) return -1;
    // Rounds up to the alignment: a head of 100 with an alignment of 16 gives 115 / 16 * 16 = 112.
    std::intptr_t at = (ringHead_ + ringAlign_ - 1) / ringAlign_ * ringAlign_;
    // The segment of the last byte written: a push that ended exactly on a segment's end (the
    // ring's end too) has not yet moved on, so the next one fences it and waits for the next.
    const std::intptr_t current = (ringHead_ > 0 ? ringHead_ - 1 : 0) / segment;
    if (at + bytes > (current + 1) * segment) {
        // Leaving a segment: fence what was drawn from it, and before writing the next one wait
        // until the draws that read it last time round are done.
        ringFences_[current] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        // After the last segment comes the first again, which makes the buffer a ring.
        const std::intptr_t next = (current + 1) % kRingSegments;
        if (ringFences_[next]) {
            // The flush flag makes sure the fence itself has been sent to GL, or the wait could
            // not end early. The timeout is in nanoseconds, so one second.
            glClientWaitSync(static_cast<GLsync>(ringFences_[next]), GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
            glDeleteSync(static_cast<GLsync>(ringFences_[next]));
            ringFences_[next] = nullptr;
        }
        at = next * segment;
    }
    // The mapping is coherent, so commands issued after this see the bytes without a flush.
    std::memcpy(ringMemory_ + at, data, bytes);
    ringHead_ = at + bytes;
    return at;
}

HRESULT GLDevice::OnStretchRect(SurfaceObject& src, const Rect& s, SurfaceObject& dst, const Rect& d,
                                D3DTEXTUREFILTERTYPE filter) {
    // Copies between two surfaces through a pair of private framebuffers, so the render target
    // framebuffer keeps its attachments. Depth surfaces blit their depth, and with D24S8 their
    // stencil too; other surfaces blit colour.
    ClaimContext();
    Upload(src.Storage());
    // The destination is brought up to date as well, because the blit may cover only part of it
    // and a later upload would undo the copy.
    Upload(dst.Storage());
    const bool depth = src.Storage().IsDepthStencil();
    const GLenum attachment = depth ? (src.Format() == D3DFMT_D24S8 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT)
                                    : GL_COLOR_ATTACHMENT0;
    Attach(blitRead_, attachment, &src);
    Attach(blitDraw_, attachment, &dst);
    if (!depth) {
        glNamedFramebufferReadBuffer(blitRead_, GL_COLOR_ATTACHMENT0);
        glNamedFramebufferDrawBuffer(blitDraw_, GL_COLOR_ATTACHMENT0);
    }
    HRESULT hr = S_OK;
    if (glCheckNamedFramebufferStatus(blitRead_, GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE ||
        glCheckNamedFramebufferStatus(blitDraw_, GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        hr = D3DERR_INVALIDCALL;
    } else {
        const GLbitfield mask = depth
                                    ? (GL_DEPTH_BUFFER_BIT | (src.Format() == D3DFMT_D24S8 ? GL_STENCIL_BUFFER_BIT : 0))
                                    : GL_COLOR_BUFFER_BIT;
        // The scissor test would cut the blit to the device's scissor rectangle.
        glDisable(GL_SCISSOR_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // A multisampled source resolves at its own size; scaling needs a second step.
        const bool resolve = src.Storage().multiSample != D3DMULTISAMPLE_NONE;
        // Compares sizes, not positions: a 64 by 64 source may resolve to another place but not to
        // 32 by 32.
        const bool sameSize = s.right - s.left == d.right - d.left && s.bottom - s.top == d.bottom - d.top;
        if (resolve && !sameSize) {
            hr = D3DERR_INVALIDCALL;
        } else {
            // GL allows only nearest filtering for depth, so the caller's filter counts for colour
            // alone.
            glBlitNamedFramebuffer(blitRead_, blitDraw_, s.left, s.top, s.right, s.bottom, d.left, d.top, d.right,
                                   d.bottom, mask, filter == D3DTEXF_LINEAR && !depth ? GL_LINEAR : GL_NEAREST);
        }
        dirty_ |= kDirtyScissor | kDirtyColorMask;
        dst.Storage().MarkGpuWritten(dst.Face(), dst.Level());
    }
    // Detached at once, so the blit framebuffers hold nothing between calls and no old attachment
    // mixes with the next kind.
    Attach(blitRead_, attachment, nullptr);
    Attach(blitDraw_, attachment, nullptr);
    // Turns a refusal by GL, for instance of formats that cannot be blitted, into an error for the
    // caller.
    if (glGetError() != GL_NO_ERROR) {
        DrainErrors();
        hr = D3DERR_INVALIDCALL;
    }
    return hr;
}

HRESULT GLDevice::OnColorFill(SurfaceObject& surface, const Rect& r, D3DCOLOR color) {
    ClaimContext();
    TextureStorage& s = surface.Storage();
    // System-memory and multisampled surfaces have no texture to clear, so the base class handles
    // them.
    if (!s.glName) return DeviceBase::OnColorFill(surface, r, color);
    // Pending CPU writes go first; sent later, they would cover the fill.
    Upload(s);
    float c[4];
    ColorToFloats(color, c);
    // Clears the texture directly, without a framebuffer, so neither scissor nor masks apply and
    // no state needs restoring. GL converts the float colour to the texture's format.
    glClearTexSubImage(s.glName, surface.Level(), r.left, r.top, s.kind == StorageKind::Cube ? surface.Face() : 0,
                       r.right - r.left, r.bottom - r.top, 1, GL_RGBA, GL_FLOAT, c);
    s.MarkGpuWritten(surface.Face(), surface.Level());
    return S_OK;
}

HRESULT GLDevice::OnGetRenderTargetData(SurfaceObject& src, SurfaceObject& dst) {
    ClaimContext();
    // Reads the source texture straight into the destination's CPU bytes. They are written in the
    // source's format and size, so the destination level must have the same layout.
    TextureStorage& s = src.Storage();
    Upload(s);
    if (!s.glName) return DeviceBase::OnGetRenderTargetData(src, dst);
    const GLFormat f = FormatOf(s.format);
    auto& bytes = dst.Storage().Bytes(dst.Face(), dst.Level());
    glGetTextureSubImage(s.glName, src.Level(), 0, 0, s.kind == StorageKind::Cube ? src.Face() : 0,
                         static_cast<GLsizei>(src.Width()), static_cast<GLsizei>(src.Height()), 1, f.format, f.type,
                         static_cast<GLsizei>(bytes.size()), bytes.data());
    dst.Storage().Written();
    // If the destination has a GL texture of its own, it is now behind the CPU bytes, and these
    // flags make Upload send them.
    dst.Storage().At(dst.Face(), dst.Level()).dirty = true;
    dst.Storage().anyDirty = true;
    return S_OK;
}

HRESULT GLDevice::OnPresent(SwapChainObject& chain, IWindowTarget* window) {
    // Shows the back buffer in a window: picks the target, makes its context current, blits with a
    // flip and swaps. The window is the one passed in, else the chain's, else the provider itself.
    ClaimContext();
    IWindowTarget* target = window ? window : chain.parameters.hDeviceWindow;
    // With no window to show, flushing is enough to get the queued commands started.
    if (!target && provider_->IsOffscreen()) {
        glFlush();
        return S_OK;
    }
    if (!target) target = provider_;
    SurfaceObject* back = chain.backBuffer;
    // The window may have a context of its own, so from here until the provider is made current
    // again GL state belongs to that window.
    if (!target->MakeCurrent()) return D3DERR_DEVICELOST;
    std::uint32_t w = 0, h = 0;
    target->GetSize(w, h);
    // Mesa's window buffers take a new window size only when the window framebuffer's viewport is
    // set: without it a window made shorter keeps a buffer of its old height, whose top rows are
    // never presented into.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    // Framebuffer objects are not shared between contexts: make one for this blit.
    GLuint read = 0;
    glCreateFramebuffers(1, &read);
    // A multisampled back buffer lives in a renderbuffer, any other in a texture.
    if (back->Storage().glRenderbuffer)
        glNamedFramebufferRenderbuffer(read, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, back->Storage().glRenderbuffer);
    else
        glNamedFramebufferTexture(read, GL_COLOR_ATTACHMENT0, back->Storage().glName, 0);
    // The blit must fill the window whatever scissor the drawing left behind.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Our row 0 is the top; the window's is the bottom.
    glBlitNamedFramebuffer(read, 0, 0, 0, static_cast<GLint>(back->Width()), static_cast<GLint>(back->Height()), 0,
                           static_cast<GLint>(h), static_cast<GLint>(w), 0, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glDeleteFramebuffers(1, &read);
    target->SwapBuffers();
    // Later GL work expects the provider's context, which is still current when the provider is
    // the target.
    if (target != provider_) provider_->MakeCurrent();
    // Framebuffer 0 was bound above, and if the window shares our context that replaced the
    // drawing framebuffer.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    // The same holds for the viewport, scissor and colour mask, so the next draw sends them again.
    dirty_ |= kDirtyScissor | kDirtyColorMask | kDirtyViewport;
    DrainErrors();
    return S_OK;
}

}  // namespace sys::gfx
