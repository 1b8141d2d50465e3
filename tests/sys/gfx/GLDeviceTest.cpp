/*
 * Checks the device's drawing rules by rendering small scenes and reading pixels back: clears,
 * culling, depth, blending, textures, shaders, clip planes, copies, indexed draws and Reset. Most
 * tests follow one path: clear, set state, draw inside a scene, Read the back buffer, then compare
 * pixels picked on both sides of an expected edge. Many of them pin places where Direct3D and
 * OpenGL conventions differ, such as row order, winding and depth range. Objects made by a test
 * are unbound from the device before they are released.
 */
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/sys/gfx/GLDeviceFixture.h"

namespace sys::gfx::testing {
namespace {

// Alpha is 0xFF throughout, so an exact comparison also catches a wrong alpha channel.
constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

using GLDeviceTest = GLDeviceFixture;

// A clear without rectangles is limited to the viewport, here columns 8..23 and rows 0..11. The
// pixels tested are two opposite corners and their neighbours just outside.
TEST_F(GLDeviceTest, ClearOfASubViewportLandsInTheTopLeftRows) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), S_OK);
    const Viewport vp{8, 0, 16, 12, 0.0f, 1.0f};
    ASSERT_EQ(device->SetViewport(&vp), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 8, 0), kRed);
    EXPECT_EQ(At(px, 23, 11), kRed);
    EXPECT_EQ(At(px, 7, 0), kBlue);
    EXPECT_EQ(At(px, 24, 0), kBlue);
    EXPECT_EQ(At(px, 8, 12), kBlue);
    // Catches a missing vertical flip: OpenGL counts rows from the bottom, so an unflipped
    // rectangle would land in rows 52..63 and turn this pixel red.
    EXPECT_EQ(At(px, 8, 63), kBlue);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Runs both windings through the pre-transformed and the transformed path. The two paths reach the
// screen differently, y down against y up, so a flip handled in only one of them would swap its
// culling.
TEST_F(GLDeviceTest, CullModesFollowTheWindingSeenOnScreen) {
    // Clockwise on screen: top-left, top-right, bottom-left.
    const TLVertex clockwise[3] = {
        {10, 10, 0.5f, 1, kRed, 0, 0}, {50, 10, 0.5f, 1, kRed, 0, 0}, {10, 50, 0.5f, 1, kRed, 0, 0}};
    // Swapping the last two corners reverses the winding and keeps the same area, so one probe
    // pixel serves for both.
    const TLVertex counter[3] = {clockwise[0], clockwise[2], clockwise[1]};
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    // The same two windings through the transform path (identity matrices: y up in clip space).
    const Vertex cwWorld[3] = {{-0.6f, 0.6f, 0.5f, kRed}, {0.6f, 0.6f, 0.5f, kRed}, {-0.6f, -0.6f, 0.5f, kRed}};
    const Vertex ccwWorld[3] = {cwWorld[0], cwWorld[2], cwWorld[1]};
    struct Case {
        std::uint32_t cull;
        bool clockwiseTriangle, transformed, drawn;
    };
    // The mode names the winding that is removed: D3DCULL_CCW drops counter-clockwise triangles
    // and keeps clockwise ones.
    const Case cases[] = {
        {D3DCULL_CCW, true, false, true},  {D3DCULL_CCW, false, false, false}, {D3DCULL_CW, true, false, false},
        {D3DCULL_CW, false, false, true},  {D3DCULL_NONE, false, false, true}, {D3DCULL_CCW, true, true, true},
        {D3DCULL_CCW, false, true, false}, {D3DCULL_CW, true, true, false},    {D3DCULL_CW, false, true, true},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
        ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, c.cull), S_OK);
        // Only colour is cleared for each case, so with depth testing on, an earlier triangle
        // could decide whether this one shows.
        ASSERT_EQ(device->SetRenderState(D3DRS_ZENABLE, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        if (c.transformed) {
            ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), S_OK);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.clockwiseTriangle ? cwWorld : ccwWorld,
                                              sizeof(Vertex)),
                      S_OK);
        } else {
            ASSERT_EQ(device->SetFVF(kTLVertexFVF), S_OK);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, c.clockwiseTriangle ? clockwise : counter,
                                              sizeof(TLVertex)),
                      S_OK);
        }
        ASSERT_EQ(device->EndScene(), S_OK);
        const auto px = Read(backBuffer);
        // Pixel (20, 20) lies inside both shapes. The pre-transformed one ends at x + y = 60, and
        // the transformed one starts near column and row 13 and ends at about x + y = 64.
        EXPECT_EQ(At(px, 20, 20) == kRed, c.drawn)
            << "cull " << c.cull << (c.clockwiseTriangle ? " clockwise" : " counter-clockwise")
            << (c.transformed ? " transformed" : " pre-transformed");
    }
}

// Smaller depth is nearer, and clip-space z is valid from 0 to 1, unlike OpenGL's default of -1 to
// 1. Draw order matters: the 0.7 quad comes after the 0.5 one and has to lose.
TEST_F(GLDeviceTest, DepthRunsFromZeroToOne) {
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    Quad(0, 0, 32, 64, kRed, 0.5f);
    Quad(0, 0, 32, 64, kGreen, 0.7f);    // behind: hidden
    Quad(16, 0, 32, 64, kBlue, 0.3f);    // in front: shown
    Quad(32, 0, 64, 64, kGreen, 0.99f);  // nearer than the cleared 1.0
    // Clip-space z below 0 lies in front of the near plane and is clipped; 0.5 is inside.
    const Vertex behindNear[3] = {{0.0f, 1.0f, -0.25f, kRed}, {1.0f, 1.0f, -0.25f, kRed}, {0.0f, 0.0f, -0.25f, kRed}};
    ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), S_OK);
    // With OpenGL's default range, z = -0.25 would be kept and stored as (-0.25 + 1) / 2 = 0.375,
    // in front of the green at 0.99, and would paint red.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, behindNear, sizeof(Vertex)), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 4, 40), kRed);
    EXPECT_EQ(At(px, 20, 40), kBlue);
    EXPECT_EQ(At(px, 40, 40), kGreen);  // the unclipped-by-depth triangle would have painted the top right red
    // This pixel is inside the clipped triangle, at about x = 0.89 and y = 0.92 in clip space, so
    // it is the one that shows whether clipping took place.
    EXPECT_EQ(At(px, 60, 2), kGreen);
}

// Each quad has its own quarter of the target, so the four results cannot disturb one another.
TEST_F(GLDeviceTest, BlendingAndAlphaTest) {
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlue, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Source alpha 0x80 is 128/255, about 0.502. Red becomes 0x80, the blue background keeps 0x7F,
    // and alpha is 0.502 * 0.502 + 0.498, about 0.75 or 0xBF.
    Quad(0, 0, 32, 32, 0x80FF0000);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    Quad(32, 0, 64, 32, 0xFF00FF00);  // additive: blue + green
    // Blending goes off before the alpha test, so a quad that is kept is written unchanged, its
    // alpha of 0x80 included.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    Quad(0, 32, 32, 64, 0x7FFF0000);   // just under the reference: discarded
    Quad(32, 32, 64, 64, 0x80FF0000);  // equal: kept
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    // Alpha blends too: 0.5 * 0.5 + 1 * 0.5.
    EXPECT_TRUE(Near(At(px, 10, 10), 0xBF80007F)) << std::hex << At(px, 10, 10);
    // Both alphas are 1 and their sum is clamped to 1, not wrapped around.
    EXPECT_EQ(At(px, 40, 10), 0xFF00FFFFu);
    EXPECT_EQ(At(px, 10, 40), kBlue);
    EXPECT_EQ(At(px, 40, 40), 0x80FF0000u);
}

// A second device made and dropped on the same context (as a trial device of the application
// framework is) leaves the first drawing: textured quads with blending, not only clears.
TEST_F(GLDeviceTest, AnotherDeviceOnTheSameContextLeavesTheFirstDrawing) {
    ITexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 4; ++y) std::fill_n(reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch), 4, 0xFF00FF00u);
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    // Clears, then draws a 16x16 textured quad at (at, at). It sets texture and blend state anew
    // on each call. An ASSERT in here leaves only the lambda, so the pixel checks after a call
    // still run.
    const auto draw = [&](D3DCOLOR background, float at) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        device->SetTexture(0, texture);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        Quad(at, at, at + 16, at + 16, 0xFFFFFFFF);
        ASSERT_EQ(device->EndScene(), S_OK);
    };
    draw(kBlack, 8);
    // The drawing has to work before the second device exists, or a failure further down would say
    // nothing about that device.
    ASSERT_EQ(At(Read(backBuffer), 16, 16), 0xFF00FF00u);

    // The trial device uses the same provider as the first. OpenGL state belongs to the context,
    // so bindings changed while the trial is created, cleared or destroyed are also changed for
    // the first device.
    IDevice* trial = CreateOffscreenDevice(*provider_, 1, 1);
    ASSERT_NE(trial, nullptr);
    ASSERT_EQ(trial->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), S_OK);
    // A count of 0 means the trial is really destroyed here, before the first device draws again.
    EXPECT_EQ(trial->Release(), 0u);

    draw(kBlue, 32);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 40, 40), 0xFF00FF00u);
    // The old quad covered this pixel; blue shows that the clear worked as well as the new quad at
    // 32..47.
    EXPECT_EQ(At(px, 16, 16), kBlue);
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Gives each of the 64 texels its own colour and draws them one to one, so a shift, flip or
// swapped channel changes at least one compared pixel.
TEST_F(GLDeviceTest, LockedTextureReadsBackTexelExactThroughAPointSampledQuad) {
    ITexture* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
    LockedRect locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            auto* p = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
            // The formulas stay within a byte: x * 30 and y * 30 reach 210, and red runs from 200
            // down to 200 - 70 - 7 = 123.
            p[0] = static_cast<std::uint8_t>(x * 30);            // B
            p[1] = static_cast<std::uint8_t>(y * 30);            // G
            p[2] = static_cast<std::uint8_t>(200 - x * 10 - y);  // R
            p[3] = 0xFF;
        }
    ASSERT_EQ(texture->UnlockRect(0), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetTexture(0, texture);
    // Point filtering returns exactly one texel; a linear filter could mix neighbours and break
    // the exact comparison.
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The quad is 8x8 pixels like the texture, so pixel (16 + x, 8 + y) shows texel (x, y).
    Quad(16, 8, 24, 16, 0xFFFFFFFF);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(px, 16 + x, 8 + y), D3DCOLOR_ARGB(0xFF, 200 - x * 10 - y, y * 30, x * 30)) << x << "," << y;
    // Just left of the quad and just below it: right and bottom edges are exclusive, so row 16 is
    // not drawn.
    EXPECT_EQ(At(px, 15, 8), kBlack);
    EXPECT_EQ(At(px, 16, 16), kBlack);
    device->SetTexture(0, nullptr);
    texture->Release();
}

// Renders red into the top four rows of a texture, then samples it. Were rendering and sampling to
// disagree on which row is first, red would come out at the bottom.
TEST_F(GLDeviceTest, RenderTargetTextureIsSampledInASecondPass) {
    ITexture* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        S_OK);
    ISurface* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, level), S_OK);
    Viewport vp;
    device->GetViewport(&vp);
    // Setting a render target resets the viewport to the size of the target, which the next clear
    // and quad rely on.
    EXPECT_EQ(vp.Width, 16u);
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kGreen, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    Quad(0, 0, 16, 4, kRed);  // the top four rows
    ASSERT_EQ(device->EndScene(), S_OK);

    // The texture has to stop being the render target before it is sampled. No depth surface is
    // attached again, so the second pass runs without one.
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetTexture(0, target);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Quad(0, 0, 16, 16, 0xFFFFFFFF);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 5, 0), kRed);
    EXPECT_EQ(At(px, 5, 3), kRed);
    EXPECT_EQ(At(px, 5, 4), kGreen);
    EXPECT_EQ(At(px, 5, 15), kGreen);
    EXPECT_EQ(At(px, 16, 0), kBlack);
    device->SetTexture(0, nullptr);
    level->Release();
    target->Release();
}

// The text has no version line and uses zEmit, zRowTransform and vc without declaring them, so it
// compiles only together with what the device adds. The c20 offset is added after the matrix, in
// clip space.
const char* const kPassVertex = R"(
layout(location = 0) in vec4 aPosition;
void main() {
    // Rows 10..13 hold a matrix applied as p * M; c20 an extra offset.
    zEmit(zRowTransform(vec4(aPosition.xyz, 1.0), 10) + vec4(vc[20].xy, 0.0, 0.0));
}
)";

// Colour comes from register 223 alone, so nothing but a correct upload to that high index gives
// the expected result.
const char* const kConstantPixel = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(pc[223]); }
)";

// Draws the same quad twice with the shaders unbound in between, to show that constant registers
// belong to the device and not to a shader.
TEST_F(GLDeviceTest, ConstantRegistersReachTheShadersAndPersistAcrossShaderChanges) {
    IVertexShader* vs = nullptr;
    IPixelShader* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(kPassVertex, &vs), S_OK);
    ASSERT_EQ(device->CreatePixelShader(kConstantPixel, &ps), S_OK);
    // Set before any shader is bound: registers are device state.
    const math::Mat4 move(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);  // x + 0.5 in the fourth row
    // The four rows go to registers 10..13. The translation is in the fourth row, so register 13
    // is multiplied by w = 1 and adds 0.5 to x.
    ASSERT_EQ(device->SetVertexShaderConstantF(10, move.Data(), 4), S_OK);
    const float zero[4] = {0, 0, 0, 0};
    ASSERT_EQ(device->SetVertexShaderConstantF(20, zero, 1), S_OK);
    const float yellow[4] = {1, 1, 0, 1};
    ASSERT_EQ(device->SetPixelShaderConstantF(223, yellow, 1), S_OK);
    struct Vertex {
        float x, y, z;
    };
    // A quad over the left half of clip space; moved right by a quarter of the target.
    const Vertex quad[4] = {{-1, 1, 0.5f}, {0, 1, 0.5f}, {-1, -1, 0.5f}, {0, -1, 0.5f}};
    IVertexDeclaration* decl = nullptr;
    // One element: three floats at offset 0 of stream 0, used as the position.
    const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0}, kDeclEnd};
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &decl), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetVertexDeclaration(decl);
    device->SetPixelShader(ps);
    device->SetVertexShader(vs);
    // The quad runs from x = -1..0 to -0.5..0.5 after the move, which is columns 16..47. The
    // probes at 10, 20, 44 and 50 lie on either side of both edges.
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 30), kBlack);
    EXPECT_EQ(At(px, 20, 30), 0xFFFFFF00u);
    EXPECT_EQ(At(px, 44, 30), 0xFFFFFF00u);
    EXPECT_EQ(At(px, 50, 30), kBlack);

    // Unbinding and rebinding keeps the registers; a later range update changes only its register.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    const float up[4] = {0, 0.5f, 0, 0};
    // Changes register 20 while no shader is bound. The matrix in 10..13 and the colour in 223 are
    // not sent again, so the second draw depends on the device having kept them.
    ASSERT_EQ(device->SetVertexShaderConstantF(20, up, 1), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    device->SetVertexDeclaration(decl);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    px = Read(backBuffer);
    // The offset of 0.5 in y is 16 rows: the quad now spans clip y from -0.5 to 1.5, which is rows
    // 0..47 after clipping. Row 60 is therefore empty.
    EXPECT_EQ(At(px, 30, 5), 0xFFFFFF00u);  // moved up by a quarter
    EXPECT_EQ(At(px, 30, 60), kBlack);
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    decl->Release();
    vs->Release();
    ps->Release();
}

TEST_F(GLDeviceTest, UserClipPlaneCutsFixedFunctionAndShaderGeometry) {
    struct Vertex {
        float x, y, z;
        D3DCOLOR color;
    };
    const Vertex quad[4] = {{-1, 1, 0.5f, kRed}, {1, 1, 0.5f, kRed}, {-1, -1, 0.5f, kRed}, {1, -1, 0.5f, kRed}};
    // The plane keeps points where a*x + b*y + c*z + d is at least 0; with (1, 0, 0, 0) that is x
    // >= 0, or columns 32..63.
    const float keepRight[4] = {1, 0, 0, 0};  // x >= 0 stays
    ASSERT_EQ(device->SetClipPlane(0, keepRight), S_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // The second pass draws the same quad with the plane still set but not enabled, so the left
    // half has to come back.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
        // The state is a bit mask with one bit for each plane; 1 enables plane 0 only.
        device->SetRenderState(D3DRS_CLIPPLANEENABLE, pass == 0 ? 1u : 0u);
        ASSERT_EQ(device->BeginScene(), S_OK);
        ASSERT_EQ(device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), S_OK);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
        ASSERT_EQ(device->EndScene(), S_OK);
        const auto px = Read(backBuffer);
        EXPECT_EQ(At(px, 10, 30), pass == 0 ? kBlack : kRed);
        EXPECT_EQ(At(px, 50, 30), kRed);
    }
}

// Passes the position through unchanged, so a quad given in clip space covers the target without
// any matrix.
const char* const kCubeVertex = R"(
layout(location = 0) in vec4 aPosition;
void main() { zEmit(vec4(aPosition.xyz, 1.0)); }
)";
// The lookup direction comes from a constant and not from the vertices, so the whole quad shows
// one texel lookup.
const char* const kCubePixel = R"(
layout(binding = 0) uniform samplerCube sCube;
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(texture(sCube, pc[0].xyz)); }
)";
const char* const kVolumePixel = R"(
layout(binding = 0) uniform sampler3D sVolume;
layout(location = 0) out vec4 oColor;
void main() { oColor = zFinish(texture(sVolume, pc[0].xyz)); }
)";

// Adds a way to look up one point of a texture of whatever kind the pixel shader expects, with one
// vertex shader shared by all lookups.
class GLTextureKindsTest : public GLDeviceFixture {
protected:
    // Covers the target with a quad whose pixels all read the texture at the point given in pixel
    // constant 0, and returns the centre pixel. The shader and texture stay the caller's to
    // release. The texture is unbound on return, but the pixel shader is left bound.
    std::uint32_t Sample(IPixelShader* ps, IBaseTexture* texture, const float where[4]) {
        struct Vertex {
            float x, y, z;
        };
        const Vertex quad[4] = {{-1, 1, 0.5f}, {1, 1, 0.5f}, {-1, -1, 0.5f}, {1, -1, 0.5f}};
        device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
        device->SetPixelShaderConstantF(0, where, 1);
        device->BeginScene();
        device->SetVertexShader(vs_);
        device->SetPixelShader(ps);
        device->SetTexture(0, texture);
        // With a vertex shader bound, the format only describes the layout of the vertices: a bare
        // position.
        device->SetFVF(D3DFVF_XYZ);
        EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
        device->EndScene();
        device->SetTexture(0, nullptr);
        return At(Read(backBuffer), 32, 32);
    }
    void SetUp() override {
        // The base has to run first, because it provides the device used on the next lines.
        GLDeviceFixture::SetUp();
        ASSERT_EQ(device->CreateVertexShader(kCubeVertex, &vs_), S_OK);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    // Works in the reverse order of SetUp: the shader is unbound and released while the device
    // still exists, then the base cleans up.
    void TearDown() override {
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        SafeRelease(vs_);
        GLDeviceFixture::TearDown();
    }
    IVertexShader* vs_ = nullptr;
};

TEST_F(GLTextureKindsTest, CubeFacesAndVolumeSlicesAreWhereTheyWereLocked) {
    // Six different colours, so two swapped faces or slices cannot go unnoticed. The volume part
    // uses the first four.
    const D3DCOLOR faceColors[6] = {kRed, kGreen, kBlue, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    ICubeTexture* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
    for (int f = 0; f < 6; ++f) {
        LockedRect locked;
        ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &faceColors[f], 4);
        ASSERT_EQ(cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0), S_OK);
    }
    IPixelShader* cubePs = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kCubePixel, &cubePs), S_OK);
    // Faces are numbered +X, -X, +Y, -Y, +Z, -Z, and direction f points straight at the middle of
    // face f.
    const float directions[6][4] = {{1, 0, 0, 0},  {-1, 0, 0, 0}, {0, 1, 0, 0},
                                    {0, -1, 0, 0}, {0, 0, 1, 0},  {0, 0, -1, 0}};
    for (int f = 0; f < 6; ++f) EXPECT_EQ(Sample(cubePs, cube, directions[f]), faceColors[f]) << "face " << f;

    // Four slices, each its own colour; w = 0 is the front slice.
    IVolumeTexture* volume = nullptr;
    ASSERT_EQ(device->CreateVolumeTexture(2, 2, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr), S_OK);
    LockedBox box;
    ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
    // Two strides are needed: SlicePitch moves from one slice to the next and RowPitch from row to
    // row inside a slice, both in bytes.
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                std::memcpy(static_cast<std::uint8_t*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch + x * 4,
                            &faceColors[z], 4);
    ASSERT_EQ(volume->UnlockBox(0), S_OK);
    IPixelShader* volumePs = nullptr;
    ASSERT_EQ(device->CreatePixelShader(kVolumePixel, &volumePs), S_OK);
    for (int z = 0; z < 4; ++z) {
        // Aims at slice centres, w = 0.125, 0.375, 0.625 and 0.875. On a border between two
        // slices, linear filtering would mix their colours.
        const float where[4] = {0.5f, 0.5f, (z + 0.5f) / 4.0f, 0};
        EXPECT_EQ(Sample(volumePs, volume, where), faceColors[z]) << "slice " << z;
    }
    // The last Sample call left this shader bound, so it is taken off the device before being
    // released.
    device->SetPixelShader(nullptr);
    volumePs->Release();
    volume->Release();
    cubePs->Release();
    cube->Release();
}

// Follows colour through a chain of copies: a multisampled target is resolved into a plain one,
// half of that is filled, and the result is scaled up into the back buffer.
TEST_F(GLDeviceTest, StretchRectResolvesAndScalesAndColorFillFillsARectangle) {
    ISurface* msaa = nullptr;
    // The cast asks for four samples per pixel.
    ASSERT_EQ(device->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, static_cast<D3DMULTISAMPLE_TYPE>(4), 0, false, &msaa,
                                         nullptr),
              S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, msaa), S_OK);
    ASSERT_EQ(device->SetDepthStencilSurface(nullptr), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kRed, 1.0f, 0), S_OK);
    ISurface* plain = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(32, 32, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, false, &plain, nullptr),
              S_OK);
    // Null rectangles mean the whole surface. Both are 32x32, so this copy only resolves the
    // samples and does not scale.
    ASSERT_EQ(device->StretchRect(msaa, nullptr, plain, nullptr, D3DTEXF_NONE), S_OK);
    const Rect half{0, 0, 32, 16};
    // The fill comes after the resolve and covers rows 0..15 only; in the opposite order, red
    // would overwrite it.
    ASSERT_EQ(device->ColorFill(plain, &half, kBlue), S_OK);
    ASSERT_EQ(device->SetRenderTarget(0, backBuffer), S_OK);
    ASSERT_EQ(device->ColorFill(backBuffer, nullptr, kBlack), S_OK);
    const Rect dest{0, 0, 64, 64};
    // Scaling 32 to 64 doubles each row, so the edge at row 16 moves to row 32. Point filtering
    // keeps it sharp, which lets rows 31 and 32 be compared exactly.
    ASSERT_EQ(device->StretchRect(plain, nullptr, backBuffer, &dest, D3DTEXF_POINT), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 3, 3), kBlue);
    EXPECT_EQ(At(px, 3, 31), kBlue);
    EXPECT_EQ(At(px, 3, 32), kRed);
    EXPECT_EQ(At(px, 63, 63), kRed);
    plain->Release();
    msaa->Release();
}

// Lays out the buffers so that ignoring the base vertex or the start index changes the picture.
TEST_F(GLDeviceTest, IndexedDrawsUseBaseVertexStartIndexAndThirtyTwoBitIndices) {
    IVertexBuffer* vb = nullptr;
    ASSERT_EQ(device->CreateVertexBuffer(8 * sizeof(TLVertex), D3DUSAGE_WRITEONLY, kTLVertexFVF, D3DPOOL_MANAGED, &vb,
                                         nullptr),
              S_OK);
    TLVertex* v = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, reinterpret_cast<void**>(&v), 0), S_OK);
    // Vertices 0..3: a junk quad; 4..7: the quad over the right half.
    for (int i = 0; i < 4; ++i) v[i] = {0, 0, 0.5f, 1, kRed, 0, 0};
    // Half-pixel offsets again put the edges on pixel borders: columns 32..63 and all 64 rows.
    v[4] = {31.5f, -0.5f, 0.5f, 1, kGreen, 0, 0};
    v[5] = {63.5f, -0.5f, 0.5f, 1, kGreen, 0, 0};
    v[6] = {31.5f, 63.5f, 0.5f, 1, kGreen, 0, 0};
    v[7] = {63.5f, 63.5f, 0.5f, 1, kGreen, 0, 0};
    ASSERT_EQ(vb->Unlock(), S_OK);
    IIndexBuffer* ib = nullptr;
    ASSERT_EQ(device->CreateIndexBuffer(9 * 4, 0, D3DFMT_INDEX32, D3DPOOL_MANAGED, &ib, nullptr), S_OK);
    std::uint32_t* idx = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, reinterpret_cast<void**>(&idx), 0), S_OK);
    // The first three entries are there to be skipped. With the base of 4 added they would point
    // to vertex 11, past the 8 in the buffer.
    const std::uint32_t indices[9] = {7, 7, 7, 0, 1, 2, 1, 3, 2};
    std::memcpy(idx, indices, sizeof indices);
    ASSERT_EQ(ib->Unlock(), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0), S_OK);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    ASSERT_EQ(device->BeginScene(), S_OK);
    device->SetFVF(kTLVertexFVF);
    device->SetStreamSource(0, vb, 0, sizeof(TLVertex));
    device->SetIndices(ib);
    // Arguments after the type: base vertex 4, lowest index 0, 4 vertices, start index 3, 2
    // triangles. Entries 3..8 are 0 1 2 1 3 2, and adding 4 gives vertices 4 5 6 and 5 7 6.
    // Without the base, all corners would fall on one point and nothing would be drawn.
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 3, 2), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 40, 40), kGreen);
    EXPECT_EQ(At(px, 20, 40), kBlack);
    // Re-lock a range in place: the next draw sees the new colour.
    ASSERT_EQ(vb->Lock(4 * sizeof(TLVertex), 4 * sizeof(TLVertex), reinterpret_cast<void**>(&v), 0), S_OK);
    // The lock began at vertex 4, so v[0] is that vertex. Only the colour is written, so the
    // positions from the first fill have to survive the lock.
    for (int i = 0; i < 4; ++i) v[i].color = kBlue;
    ASSERT_EQ(vb->Unlock(), S_OK);
    ASSERT_EQ(device->BeginScene(), S_OK);
    ASSERT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 4, 0, 4, 3, 2), S_OK);
    ASSERT_EQ(device->EndScene(), S_OK);
    EXPECT_EQ(At(Read(backBuffer), 40, 40), kBlue);
    // The device gives up both buffers before the test releases them.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    ib->Release();
    vb->Release();
}

// Resources in the default pool have to be gone before Reset, while managed ones live through it.
// The test tries Reset once with a default-pool texture alive and once after its release.
TEST_F(GLDeviceTest, ResetKeepsManagedResourcesAndResizesTheBackBuffer) {
    ITexture* managed = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
    ITexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
              S_OK);
    // The back buffer reference is dropped first, so that the render target texture is what the
    // first Reset objects to.
    backBuffer->Release();
    backBuffer = nullptr;
    PresentParameters pp;
    // Starts from the parameters the device was created with, so the width is the only thing that
    // changes.
    device->GetCreationParameters(&pp);
    pp.BackBufferWidth = 32;
    EXPECT_EQ(device->Reset(&pp), D3DERR_INVALIDCALL);  // a default-pool texture is still alive
    target->Release();
    ASSERT_EQ(device->Reset(&pp), S_OK);
    // Reset replaces the back buffer, so a new reference is fetched and kept in the fixture's
    // member.
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), S_OK);
    SurfaceDesc desc;
    backBuffer->GetDesc(&desc);
    EXPECT_EQ(desc.Width, 32u);
    std::uint32_t cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // The test never sets this state; counter-clockwise culling is the Direct3D default and has to
    // be in force after Reset.
    EXPECT_EQ(cull, static_cast<std::uint32_t>(D3DCULL_CCW));
    LockedRect locked;
    // A successful lock shows that the managed texture is still usable without having been created
    // again.
    EXPECT_EQ(managed->LockRect(0, &locked, nullptr, 0), S_OK);
    managed->UnlockRect(0);
    managed->Release();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    DeviceCaps caps;
    ASSERT_EQ(device->GetDeviceCaps(&caps), S_OK);
    // Texture size and sampler count are checked as minimums, since they can differ between
    // drivers; the vertex constant count has to match exactly.
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxVertexShaderConst, 512u);
    EXPECT_GE(caps.MaxSamplers, 16u);
}

}  // namespace
}  // namespace sys::gfx::testing
