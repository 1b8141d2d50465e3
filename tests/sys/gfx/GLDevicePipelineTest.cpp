/*
 * Draws small shapes through the device and reads pixels back to check the fixed-function stages,
 * vertex declarations, shader registers, samplers, viewport depth and triangle fill rules. Most
 * tests follow one path: set state, clear, draw inside a scene, then compare pixels of the 64 by
 * 64 target. The fixture supplies a new device for each test, so state need not be restored
 * between tests, but loops within a test must reset whatever their next pass depends on. Objects
 * that a test creates are unbound where they were bound and released before the device goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/sys/gfx/GLDeviceFixture.h"

namespace sys::gfx::testing {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

using GLDevicePipelineTest = GLDeviceFixture;

// With no texture bound, the stage must pass the diffuse colour through, even where its arguments
// name the texture.
TEST_F(GLDevicePipelineTest, UntexturedGeometryKeepsItsDiffuseColourUnderEveryStageSetting) {
    // Half intensities would show a squared colour (0x40 instead of 0x80) if the stage multiplied
    // the diffuse colour by itself for want of a texture.
    constexpr D3DCOLOR kHalf = 0x80804020;
    struct Case {
        std::uint32_t op, arg1, arg2;
    };
    const Case cases[] = {{D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
                          {D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_CURRENT},
                          {D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE}};
    for (const Case& c : cases) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
        // Nothing is bound at stage 0, so the first two cases select or multiply by a texture that
        // is not there. The third picks the diffuse colour directly and serves as the plain
        // reference.
        ASSERT_EQ(device->SetTexture(0, nullptr), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, c.op), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2), S_OK);
        // Alpha gets the same operation as colour because kHalf has an alpha of 0x80, which would
        // also drop to 0x40 if squared. The comparison covers all four channels.
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.arg2), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        // Depth is not cleared between passes, so later quads lie at the same depth, 0.5, as the
        // first. They show because Direct3D's default depth test passes equal values.
        Quad(0, 0, 16, 16, kHalf);
        ASSERT_EQ(device->EndScene(), S_OK);
        EXPECT_TRUE(Near(At(Read(backBuffer), 8, 8), kHalf))
            << "colour op " << c.op << " read " << std::hex << At(Read(backBuffer), 8, 8);
    }
}

// Checks both the matrix layout and the order in which the three transforms apply.
TEST_F(GLDevicePipelineTest, FixedFunctionTransformsUseRowVectors) {
    // World moves right by 0.5, view moves up by 0.5, projection halves x and y: a unit quad
    // around the origin ends at x 0.25 +- 0.25, y 0.25 +- 0.25 in clip space.
    const math::Mat4 world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    const math::Mat4 view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1);
    // The halving must come last. Applied before the translations it would put the x edges at 0.25
    // and 0.75 instead of 0 and 0.5.
    const math::Mat4 projection(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_EQ(device->SetTransform(D3DTS_WORLD, &world), S_OK);
    ASSERT_EQ(device->SetTransform(D3DTS_VIEW, &view), S_OK);
    ASSERT_EQ(device->SetTransform(D3DTS_PROJECTION, &projection), S_OK);
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    const Vertex quad[4] = {
        {-0.5f, 0.5f, 0.5f, kRed}, {0.5f, 0.5f, 0.5f, kRed}, {-0.5f, -0.5f, 0.5f, kRed}, {0.5f, -0.5f, 0.5f, kRed}};
    // Culling is off so that the winding of the strip cannot hide the quad.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    device->EndScene();
    const auto px = Read(backBuffer);
    // Clip x 0..0.5 is pixels 32..47; clip y 0..0.5 is rows 16..31 (y up).
    EXPECT_EQ(At(px, 33, 17), kRed);
    // The two red samples sit one pixel inside opposite corners. The black ones below lie just
    // past the left, bottom and top edges.
    EXPECT_EQ(At(px, 46, 30), kRed);
    EXPECT_EQ(At(px, 30, 20), kBlack);
    EXPECT_EQ(At(px, 40, 33), kBlack);
    EXPECT_EQ(At(px, 40, 14), kBlack);
}

TEST_F(GLDevicePipelineTest, TwoStreamsAndDeclarationTypes) {
    struct Position {
        float x, y, z, rhw;
    };
    // Eight bytes per vertex: the colour at offset 0 and the four bytes at offset 4, which the
    // stream 1 elements below must match.
    struct Colour {
        D3DCOLOR diffuse;
        std::uint8_t bytes[4];  // UBYTE4 on texture coordinate 0: read as 0..255
    };
    // POSITIONT marks positions already in screen space, so no transform is applied. Stream 0
    // carries them, and stream 1 carries the rest.
    const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITIONT, 0},
                                      {1, 0, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                      {1, 4, D3DDECLTYPE_UBYTE4, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                      kDeclEnd};
    IVertexDeclaration* decl = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), S_OK);
    IVertexBuffer* positions = nullptr;
    IVertexBuffer* colours = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(Position), 0, 0, D3DPOOL_MANAGED, &positions, nullptr), S_OK);
    ASSERT_EQ(device->CreateVertexBuffer(4 * sizeof(Colour), 0, 0, D3DPOOL_MANAGED, &colours, nullptr), S_OK);
    Position* p = nullptr;
    // A size of 0 locks the whole buffer.
    positions->Lock(0, 0, reinterpret_cast<void**>(&p), 0);
    // Pixel centres are at whole numbers, so a quad over all 64 pixels runs from -0.5 to 63.5.
    p[0] = {-0.5f, -0.5f, 0.5f, 1};
    p[1] = {63.5f, -0.5f, 0.5f, 1};
    p[2] = {-0.5f, 63.5f, 0.5f, 1};
    p[3] = {63.5f, 63.5f, 0.5f, 1};
    positions->Unlock();
    Colour* c = nullptr;
    colours->Lock(0, 0, reinterpret_cast<void**>(&c), 0);
    // The second byte arrives as y of the texture coordinate. UBYTE4 is not normalised, so the
    // shader must see 255.0; scaled to 1.0 it would fail the comparison and give magenta.
    for (int i = 0; i < 4; ++i) c[i] = {0xFF204060, {0, 255, 0, 0}};
    colours->Unlock();
    // A pixel shader on the fixed-function vertex stage: diffuse at location 0, texture
    // coordinate 0 at location 1.
    IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreatePixelShader(R"(
layout(location = 0) in vec4 vDiffuse;
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(vTexCoord0.y == 255.0 ? vDiffuse : vec4(1.0, 0.0, 1.0, 1.0)); }
)",
                                        &ps),
              S_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->BeginScene();
    device->SetVertexDeclaration(decl);
    device->SetPixelShader(ps);
    device->SetStreamSource(0, positions, 0, sizeof(Position));
    device->SetStreamSource(1, colours, 0, sizeof(Colour));
    ASSERT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), S_OK);
    // Stream 1 unset: the declaration reads it, so the draw fails.
    device->SetStreamSource(1, nullptr, 0, 0);
    // The failed draw must leave the target alone, so the pixel read below still comes from the
    // first draw.
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    EXPECT_EQ(At(Read(backBuffer), 32, 32), 0xFF204060u);
    // Everything is unbound before the references are released, so the device is not left pointing
    // at objects the test has given up.
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    ps->Release();
    colours->Release();
    positions->Release();
    decl->Release();
}

// The shader paints green if bool register 3 is set and y of integer register 2 is 7, and red
// otherwise. The blue of the quads would appear only if the shader were not used.
TEST_F(GLDevicePipelineTest, IntegerAndBoolRegistersReachTheShader) {
    IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreatePixelShader(R"(
layout(location = 0) out vec4 oColor;
void main() {
    oColor = zFinish(zPixelBool[3].x != 0 && zPixelInt[2].y == 7 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, 1.0));
}
)",
                                        &ps),
              S_OK);
    const int ints[4] = {0, 7, 0, 0};
    const int yes = 1;
    ASSERT_EQ(device->SetPixelShaderConstantI(2, ints, 1), S_OK);
    ASSERT_EQ(device->SetPixelShaderConstantB(3, &yes, 1), S_OK);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->BeginScene();
    device->SetPixelShader(ps);
    Quad(0, 0, 64, 64, kBlue);
    const int no = 0;
    // Changed between two draws of the same scene. The first quad must keep the old value and the
    // second take the new one, so rows 0 to 31 stay green and rows 32 to 63 turn red.
    device->SetPixelShaderConstantB(3, &no, 1);
    Quad(0, 32, 64, 64, kBlue);
    device->EndScene();
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 10), kGreen);
    EXPECT_EQ(At(px, 10, 40), kRed);
    device->SetPixelShader(nullptr);
    ps->Release();
}

TEST_F(GLDevicePipelineTest, SamplerAddressAndFilterStates) {
    // Two texels: black, white.
    ITexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    LockedRect locked;
    texture->LockRect(0, &locked, nullptr, 0);
    const std::uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};
    // The texture is a single row, so the pitch between rows does not matter for this copy.
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);
    struct Case {
        D3DTEXTUREADDRESS address;
        D3DTEXTUREFILTERTYPE filter;
        float u;
        D3DCOLOR expected;
    };
    // On two texels, u 1.25 wraps to 0.25, which is texel 0, and mirrors to 0.75, which is texel
    // 1. With linear filtering, u 0.5 lies midway between the texel centres at 0.25 and 0.75,
    // giving (0 + 255) / 2, about 0x80.
    const Case cases[] = {
        {D3DTADDRESS_WRAP, D3DTEXF_POINT, 1.25f, 0xFF000000},    // wraps to the first texel
        {D3DTADDRESS_CLAMP, D3DTEXF_POINT, 1.25f, 0xFFFFFFFF},   // stays on the last
        {D3DTADDRESS_MIRROR, D3DTEXF_POINT, 1.25f, 0xFFFFFFFF},  // mirrored back onto the last
        {D3DTADDRESS_BORDER, D3DTEXF_POINT, 1.25f, 0xFF0000FF},  // the border colour
        {D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, 0.5f, 0xFF808080},   // halfway between the two
        {D3DTADDRESS_CLAMP, D3DTEXF_POINT, 0.3f, 0xFF000000},
    };
    device->SetTexture(0, texture);
    // Selects the texture alone. The vertices below have colour 0, so multiplying by it would make
    // every case black.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBlue);
    for (const Case& c : cases) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        // Both filters are set because u and v do not change across the quad, and the result
        // should not depend on whether that counts as shrinking or enlarging.
        device->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        // All four corners share one texture coordinate, so whichever pixel is read samples the
        // same point.
        const TLVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {63.5f, -0.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {-0.5f, 63.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {63.5f, 63.5f, 0.5f, 1, 0, c.u, 0.5f}};
        device->BeginScene();
        device->SetFVF(kTLVertexFVF);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), S_OK);
        device->EndScene();
        // A tolerance of 1 lets the halfway grey round to 0x7F or 0x80.
        EXPECT_TRUE(Near(At(Read(backBuffer), 5, 5), c.expected, 1))
            << "address " << c.address << " filter " << c.filter << " u " << c.u;
    }
    device->SetTexture(0, nullptr);
    texture->Release();
}

TEST_F(GLDevicePipelineTest, ViewportDepthRangeMapsClipDepth) {
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    // No transforms are set, so these are clip coordinates: the quad fills the viewport at clip
    // depth 0.
    const Vertex quad[4] = {{-1, 1, 0.0f, kRed}, {1, 1, 0.0f, kRed}, {-1, -1, 0.0f, kRed}, {1, -1, 0.0f, kRed}};
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    // Clip depth 0 maps to 0.5 + 0 * (1.0 - 0.5) = 0.5. Were the range ignored, red would be
    // stored at 0 and would hide the blue quad at 0.4 too.
    const Viewport deep{0, 0, 64, 64, 0.5f, 1.0f};
    ASSERT_EQ(device->SetViewport(&deep), S_OK);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);  // depth 0.5
    const Viewport full{0, 0, 64, 64, 0.0f, 1.0f};
    // The full range returns before the two test quads so that their 0.6 and 0.4 are compared as
    // they stand.
    device->SetViewport(&full);
    Quad(0, 0, 32, 64, kGreen, 0.6f);  // behind 0.5: hidden
    Quad(32, 0, 64, 64, kBlue, 0.4f);  // in front: shown
    device->EndScene();
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 10), kRed);
    EXPECT_EQ(At(px, 40, 10), kBlue);
}

// Draws triangles given by screen positions (pixel centres at integers) by one of the device's
// three vertex paths.
enum class VertexPath { PreTransformed, FixedFunction, Shader };

// Coordinates in pixels with y pointing down; a whole number is the centre of a pixel.
struct ScreenPoint {
    float x, y;
};

const char* const kClipVertex = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(aPosition); }
)";
const char* const kRedPixel = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(vec4(1.0, 0.0, 0.0, 1.0)); }
)";

// Extends the fixture with a pass-through vertex shader, a plain red pixel shader and a
// declaration for clip-space positions, so that Draw can send the same screen shape down three
// vertex paths.
class GLDeviceFillRuleTest : public GLDeviceFixture {
protected:
    void SetUp() override {
        // The base class creates the device, so it has to run before anything here uses it.
        GLDeviceFixture::SetUp();
        ASSERT_EQ(device->CreateVertexShader(kClipVertex, &vs_), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kRedPixel, &ps_), S_OK);
        // Describes just the four position floats. Draw's vertices also carry a colour after them,
        // which the stride steps over.
        const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0}, kDeclEnd};
        ASSERT_EQ(device->CreateVertexDeclaration(elements, &clipDecl_), S_OK);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        // Coverage alone should decide the pixels, and the test clears colour but not depth
        // between shapes.
        device->SetRenderState(D3DRS_ZENABLE, 0);
        // With all three transforms set to identity, the fixed-function path takes the clip
        // positions unchanged, as the shader does.
        const math::Mat4 identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &identity);
        device->SetTransform(D3DTS_PROJECTION, &identity);
    }
    void TearDown() override {
        // The objects made in SetUp go first; the base TearDown then releases the device and
        // expects its count to reach 0.
        device->SetVertexDeclaration(nullptr);
        SafeRelease(clipDecl_);
        SafeRelease(ps_);
        SafeRelease(vs_);
        GLDeviceFixture::TearDown();
    }

    // Draws a triangle list given in screen positions. The viewport must be the one currently set,
    // since it is used to undo the mapping that the device will apply. The caller opens and closes
    // the scene.
    void Draw(VertexPath path, const Viewport& vp, const std::vector<ScreenPoint>& corners) {
        const auto triangles = static_cast<std::uint32_t>(corners.size() / 3);
        if (path == VertexPath::PreTransformed) {
            std::vector<TLVertex> v;
            for (const ScreenPoint& p : corners) v.push_back({p.x, p.y, 0.5f, 1, kRed, 0, 0});
            device->SetFVF(kTLVertexFVF);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, v.data(), sizeof(TLVertex)), S_OK);
            return;
        }
        // Screen position to clip space through the viewport; the shader path uses w = 2.
        struct ClipVertex {
            float x, y, z, w;
            D3DCOLOR color;
        };
        // Multiplying x, y and z by w gives the same point after the divide. With w = 2, any
        // offset the device adds in clip space shows as an error unless it is scaled by w as well.
        const float w = path == VertexPath::Shader ? 2.0f : 1.0f;
        std::vector<ClipVertex> v;
        for (const ScreenPoint& p : corners) {
            // Inverts the viewport mapping. For x = 20 the full viewport gives 20 * 2 / 64 - 1 =
            // -0.375, and one starting at 8 with width 48 gives 12 * 2 / 48 - 1 = -0.5. The y line
            // is negated because clip y points up.
            const float nx = (p.x - float(vp.X)) * 2.0f / float(vp.Width) - 1.0f;
            const float ny = 1.0f - (p.y - float(vp.Y)) * 2.0f / float(vp.Height);
            v.push_back({nx * w, ny * w, 0.5f * w, w, kRed});
        }
        if (path == VertexPath::FixedFunction) {
            device->SetFVF(D3DFVF_XYZW | D3DFVF_DIFFUSE);
        } else {
            device->SetVertexDeclaration(clipDecl_);
            device->SetVertexShader(vs_);
            device->SetPixelShader(ps_);
        }
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, triangles, v.data(), sizeof(ClipVertex)), S_OK);
        // Shaders are cleared so that the next call on another path gets the fixed-function stages
        // again.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
    }

    IVertexShader* vs_ = nullptr;
    IPixelShader* ps_ = nullptr;
    IVertexDeclaration* clipDecl_ = nullptr;
};

// Every shape is drawn on two targets, with two viewports and by three vertex paths, and the whole
// target is compared with a coverage function worked out by hand.
TEST_F(GLDeviceFillRuleTest, EdgesThroughPixelCentresFollowTheTopLeftRule) {
    // A pixel is covered when its centre is inside, or on a top edge or a left edge (one that is
    // not horizontal and has the inside to its right); never on a right or bottom edge.
    struct Shape {
        std::string what;
        std::vector<ScreenPoint> corners;  // a triangle list
        // Says whether the centre of pixel (x, y) should be red, in target coordinates whatever
        // the viewport.
        std::function<bool(int x, int y)> covered;
    };
    std::vector<Shape> shapes;
    // Rectangles [x0, x1) x [y0, y1) cover the columns and rows whose centres lie in them.
    const float rectangles[][4] = {
        {0, 0, 5, 5},     {20, 10, 24, 11},     {20, 10, 24, 12},       {10, 30, 11, 34},
        {40, 40, 42, 43}, {2.5f, 20, 4.5f, 21}, {30, 3.25f, 31, 5.75f}, {50.5f, 50.5f, 52.5f, 51.5f},
    };
    // The half-open test also covers fractional edges: 2.5 to 4.5 takes columns 3 and 4, and 3.25
    // to 5.75 takes rows 4 and 5.
    for (const auto& r : rectangles) {
        const float x0 = r[0], y0 = r[1], x1 = r[2], y1 = r[3];
        std::ostringstream what;
        what << "rectangle (" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << ")";
        // Two triangles share the diagonal from (x1, y0) to (x0, y1). A pixel centre on it belongs
        // to one of them, so a gap there would show as black.
        shapes.push_back({what.str(), {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}}, [=](int x, int y) {
                              return x >= x0 && x < x1 && y >= y0 && y < y1;
                          }});
    }
    // Right triangles at (20, 20) whose 45-degree sides run through pixel centres, both ways.
    shapes.push_back({"triangle, long side a right edge going up", {{20, 20}, {28, 20}, {20, 28}}, [](int x, int y) {
                          // The long side is x + y = 48. Here it is a right edge, so a centre on
                          // it such as (24, 24) stays black.
                          return x >= 20 && y >= 20 && x + y < 48;
                      }});
    shapes.push_back({"triangle, long side a left edge going up", {{28, 20}, {28, 28}, {20, 28}}, [](int x, int y) {
                          // The same line as a left edge now owns (24, 24). Together with the
                          // previous triangle this fills the square from 20 to 27 with no pixel
                          // claimed twice.
                          return x < 28 && y < 28 && x + y >= 48;
                      }});
    shapes.push_back({"triangle, long side a right edge going down", {{20, 20}, {28, 28}, {20, 28}}, [](int x, int y) {
                          // The long side is x = y with the inside to its left, so centres on it
                          // are left out; the next triangle takes them.
                          return x >= 20 && y < 28 && x < y;
                      }});
    shapes.push_back({"triangle, long side a left edge going down", {{20, 20}, {28, 20}, {28, 28}}, [](int x, int y) {
                          return y >= 20 && x < 28 && x >= y;
                      }});

    const Viewport full{0, 0, kSize, kSize, 0.0f, 1.0f};
    // Spans columns 8 to 55 and rows 16 to 55. Its offset and unequal sides expose a mapping that
    // ignores the origin or mixes up width and height.
    const Viewport inner{8, 16, 48, 40, 0.0f, 1.0f};
    ITexture* texture = nullptr;
    // A texture target is tried besides the back buffer because a difference in row order between
    // them would swap top and bottom edges, and with them the rule for centres on an edge.
    ASSERT_EQ(device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                    nullptr),
              S_OK);
    ISurface* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), S_OK);
    // Indexed by the enum value, so the order must match VertexPath.
    const char* const pathNames[] = {"pre-transformed", "fixed-function", "vertex shader"};
    for (ISurface* target : {backBuffer, level}) {
        ASSERT_EQ(device->SetRenderTarget(0, target), S_OK);
        for (const Viewport& vp : {full, inner}) {
            for (VertexPath path : {VertexPath::PreTransformed, VertexPath::FixedFunction, VertexPath::Shader}) {
                for (const Shape& shape : shapes) {
                    // Shapes reaching past the viewport would be cut, and the coverage functions
                    // know nothing of that. The inner viewport therefore skips the rectangle at
                    // (0, 0), for example, but keeps all four triangles.
                    const bool outside = std::any_of(shape.corners.begin(), shape.corners.end(), [&](ScreenPoint p) {
                        return p.x < vp.X || p.y < vp.Y || p.x > vp.X + vp.Width || p.y > vp.Y + vp.Height;
                    });
                    if (outside) continue;
                    // Clear is limited to the current viewport, so the full one is set first.
                    // Otherwise red left outside the inner viewport by an earlier shape would be
                    // counted as wrong.
                    ASSERT_EQ(device->SetViewport(&full), S_OK);
                    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
                    ASSERT_EQ(device->SetViewport(&vp), S_OK);
                    ASSERT_EQ(device->BeginScene(), S_OK);
                    Draw(path, vp, shape.corners);
                    ASSERT_EQ(device->EndScene(), S_OK);
                    const auto px = Read(target);
                    int wrong = 0;
                    for (int y = 0; y < int(kSize); ++y)
                        for (int x = 0; x < int(kSize); ++x)
                            wrong += At(px, x, y) != (shape.covered(x, y) ? kRed : kBlack);
                    // One check per shape, on the number of mismatched pixels, keeps a failure to
                    // a single message instead of one for each pixel.
                    EXPECT_EQ(wrong, 0) << shape.what << ", " << pathNames[int(path)]
                                        << (target == backBuffer ? ", back buffer" : ", texture") << ", viewport at "
                                        << vp.X << ", " << vp.Y;
                }
            }
        }
    }
    // The back buffer is bound again before the texture and its level are released.
    device->SetRenderTarget(0, backBuffer);
    level->Release();
    texture->Release();
}

}  // namespace
}  // namespace sys::gfx::testing
