#include <gtest/gtest.h>

#include <cstring>

#include "tests/sys/gfx/GLDeviceFixture.h"

namespace sys::gfx::testing {
namespace {

constexpr D3DCOLOR kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kBlack = 0xFF000000;

using GLDevicePipelineTest = GLDeviceFixture;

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
        ASSERT_EQ(device->SetTexture(0, nullptr), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLOROP, c.op), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLORARG1, c.arg1), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_COLORARG2, c.arg2), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAOP, c.op), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG1, c.arg1), S_OK);
        ASSERT_EQ(device->SetTextureStageState(0, D3DTSS_ALPHAARG2, c.arg2), S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        Quad(0, 0, 16, 16, kHalf);
        ASSERT_EQ(device->EndScene(), S_OK);
        EXPECT_TRUE(Near(At(Read(backBuffer), 8, 8), kHalf)) << "colour op " << c.op << " read "
                                                               << std::hex << At(Read(backBuffer), 8, 8);
    }
}

TEST_F(GLDevicePipelineTest, FixedFunctionTransformsUseRowVectors) {
    // World moves right by 0.5, view moves up by 0.5, projection halves x and y: a unit quad
    // around the origin ends at x 0.25 +- 0.25, y 0.25 +- 0.25 in clip space.
    const math::Mat4 world(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1);
    const math::Mat4 view(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.5f, 0, 1);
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
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, kBlack, 1.0f, 0);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    device->EndScene();
    const auto px = Read(backBuffer);
    // Clip x 0..0.5 is pixels 32..47; clip y 0..0.5 is rows 16..31 (y up).
    EXPECT_EQ(At(px, 33, 17), kRed);
    EXPECT_EQ(At(px, 46, 30), kRed);
    EXPECT_EQ(At(px, 30, 20), kBlack);
    EXPECT_EQ(At(px, 40, 33), kBlack);
    EXPECT_EQ(At(px, 40, 14), kBlack);
}

TEST_F(GLDevicePipelineTest, TwoStreamsAndDeclarationTypes) {
    struct Position {
        float x, y, z, rhw;
    };
    struct Colour {
        D3DCOLOR diffuse;
        std::uint8_t bytes[4];  // UBYTE4 on texture coordinate 0: read as 0..255
    };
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
    positions->Lock(0, 0, reinterpret_cast<void**>(&p), 0);
    p[0] = {-0.5f, -0.5f, 0.5f, 1};
    p[1] = {63.5f, -0.5f, 0.5f, 1};
    p[2] = {-0.5f, 63.5f, 0.5f, 1};
    p[3] = {63.5f, 63.5f, 0.5f, 1};
    positions->Unlock();
    Colour* c = nullptr;
    colours->Lock(0, 0, reinterpret_cast<void**>(&c), 0);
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
    EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL);
    device->EndScene();
    EXPECT_EQ(At(Read(backBuffer), 32, 32), 0xFF204060u);
    device->SetPixelShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    ps->Release();
    colours->Release();
    positions->Release();
    decl->Release();
}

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
    std::memcpy(locked.pBits, texels, sizeof texels);
    texture->UnlockRect(0);
    struct Case {
        D3DTEXTUREADDRESS address;
        D3DTEXTUREFILTERTYPE filter;
        float u;
        D3DCOLOR expected;
    };
    const Case cases[] = {
        {D3DTADDRESS_WRAP, D3DTEXF_POINT, 1.25f, 0xFF000000},    // wraps to the first texel
        {D3DTADDRESS_CLAMP, D3DTEXF_POINT, 1.25f, 0xFFFFFFFF},   // stays on the last
        {D3DTADDRESS_MIRROR, D3DTEXF_POINT, 1.25f, 0xFFFFFFFF},  // mirrored back onto the last
        {D3DTADDRESS_BORDER, D3DTEXF_POINT, 1.25f, 0xFF0000FF},  // the border colour
        {D3DTADDRESS_CLAMP, D3DTEXF_LINEAR, 0.5f, 0xFF808080},   // halfway between the two
        {D3DTADDRESS_CLAMP, D3DTEXF_POINT, 0.3f, 0xFF000000},
    };
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_BORDERCOLOR, kBlue);
    for (const Case& c : cases) {
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, c.address);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, c.filter);
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, c.filter);
        const TLVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {63.5f, -0.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {-0.5f, 63.5f, 0.5f, 1, 0, c.u, 0.5f},
                                  {63.5f, 63.5f, 0.5f, 1, 0, c.u, 0.5f}};
        device->BeginScene();
        device->SetFVF(kTLVertexFVF);
        ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TLVertex)), S_OK);
        device->EndScene();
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
    const Vertex quad[4] = {{-1, 1, 0.0f, kRed}, {1, 1, 0.0f, kRed}, {-1, -1, 0.0f, kRed}, {1, -1, 0.0f, kRed}};
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kBlack, 1.0f, 0);
    const Viewport deep{0, 0, 64, 64, 0.5f, 1.0f};
    ASSERT_EQ(device->SetViewport(&deep), S_OK);
    device->BeginScene();
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);  // depth 0.5
    const Viewport full{0, 0, 64, 64, 0.0f, 1.0f};
    device->SetViewport(&full);
    Quad(0, 0, 32, 64, kGreen, 0.6f);  // behind 0.5: hidden
    Quad(32, 0, 64, 64, kBlue, 0.4f);  // in front: shown
    device->EndScene();
    const auto px = Read(backBuffer);
    EXPECT_EQ(At(px, 10, 10), kRed);
    EXPECT_EQ(At(px, 40, 10), kBlue);
}

}  // namespace
}  // namespace sys::gfx::testing
