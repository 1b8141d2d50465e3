// The mesh programs of the built-in table, drawn on the GL device: how a vertex's batch tag picks
// its element's world matrix and colour, and the depth the shadow program hands on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/ShaderRegisters.h"
#include "engine/material/ShaderPlatform.h"
#include "engine/mesh/BuiltInShaders.h"
#include "sys/gfx/Device.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// Shows what the vertex program put out: its colour, or texture coordinate 0 for the shadow
// program.
constexpr const char* kShowColour = R"(
layout(location = 0) in vec4 vColour;
layout(location = 0) out vec4 oColor;
void main() { oColor = vColour; }
)";
constexpr const char* kShowTexCoord = R"(
layout(location = 1) in vec4 vTexCoord0;
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(vTexCoord0.x, vTexCoord0.y, 0.0, 1.0); }
)";

class MeshProgramTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Start(device);
        Mesh::RegisterBuiltInShaders(nullptr);
        ASSERT_EQ(device->CreatePixelShader(kShowColour, &showColour), S_OK);
        ASSERT_EQ(device->CreatePixelShader(kShowTexCoord, &showTexCoord), S_OK);
        // The 60-byte mesh vertex.
        const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
                                          {0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 36, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
                                          {0, 48, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
                                          kDeclEnd};
        ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
        ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A32B32G32R32F, D3DPOOL_DEFAULT, &target),
                  S_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), S_OK);
        ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A32B32G32R32F, D3DPOOL_SYSTEMMEM, &copy), S_OK);
        // The colour a plain texture on stage 0 uploads: the unlit program tints by it.
        const float white[4] = {1, 1, 1, 1};
        device->SetVertexShaderConstantF(kRegTextureColour, white, 1);
    }
    void TearDown() override {
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        SafeRelease(copy);
        SafeRelease(targetSurface);
        SafeRelease(target);
        SafeRelease(declaration);
        SafeRelease(showTexCoord);
        SafeRelease(showColour);
        MaterialGLTest::TearDown();
    }

    void SetMatrix(std::uint32_t first, const float rows[16]) { device->SetVertexShaderConstantF(first, rows, 4); }
    // A transposed translation: rows (1 0 0 x), (0 1 0 y), (0 0 1 z), (0 0 0 1).
    void SetTranslation(std::uint32_t first, float x, float y, float z) {
        const float rows[16] = {1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1};
        SetMatrix(first, rows);
    }

    // Draws one screen-covering triangle of tagged vertices at depth z with the named vertex
    // program and returns the centre pixel (red, green, blue, alpha), cleared to zero first.
    Vec4 Draw(const wchar_t* vertexProgram, IPixelShader* pixel, float tag, float z = 0.5f) {
        ISurface* backBuffer = nullptr;
        device->GetRenderTarget(0, &backBuffer);
        device->SetRenderTarget(0, targetSurface);
        Viewport viewport;
        viewport.Width = viewport.Height = 4;
        device->SetViewport(&viewport);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        GetMaterialManager()->FindShader(vertexProgram)->Apply(0);
        device->SetPixelShader(pixel);
        device->SetVertexDeclaration(declaration);
        float vertices[3][15] = {};
        const float corners[3][2] = {{-1, -1}, {-1, 3}, {3, -1}};
        for (int i = 0; i < 3; ++i) {
            vertices[i][0] = corners[i][0];
            vertices[i][1] = corners[i][1];
            vertices[i][2] = z;
            vertices[i][3] = tag;
            vertices[i][6] = -1.0f;  // normal
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, sizeof vertices[0]);
        device->EndScene();
        device->SetRenderTarget(0, backBuffer);
        backBuffer->Release();
        EXPECT_EQ(device->GetRenderTargetData(targetSurface, copy), S_OK);
        LockedRect locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        Vec4 value;
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + 2 * locked.Pitch + 2 * 16, 16);
        copy->UnlockRect();
        return value;
    }

    IPixelShader* showColour = nullptr;
    IPixelShader* showTexCoord = nullptr;
    IVertexDeclaration* declaration = nullptr;
    ITexture* target = nullptr;
    ISurface* targetSurface = nullptr;
    ISurface* copy = nullptr;
};

TEST_F(MeshProgramTest, TheBatchTagPicksTheElementsMatrixAndColour) {
    SetTranslation(8, 0, 0, 0);  // view-projection: identity
    // Slot 0 moves the triangle off the screen; slot 2 leaves it in place.
    SetTranslation(40, 10, 0, 0);
    SetTranslation(48, 0, 0, 0);
    const float green[4] = {0, 1, 0, 1}, red[4] = {1, 0, 0, 1};
    device->SetVertexShaderConstantF(148, green, 1);
    device->SetVertexShaderConstantF(150, red, 1);

    struct Case {
        float tag;
        Vec4 expected;
    };
    const Case cases[] = {
        {3.0f, Vec4(1, 0, 0, 1)},  // tag 3: slot 2
        {1.0f, Vec4(0, 0, 0, 0)},  // tag 1: slot 0, off the screen
        {0.0f, Vec4(0, 0, 0, 0)},  // untagged vertices use slot 0 as well
    };
    for (const wchar_t* program : {L"Unlit Vertex Shader", L"Bumped Vertex Shader", L"Bumped Vertex Shader 2 UV"})
        for (const Case& c : cases)
            EXPECT_EQ(Draw(program, showColour, c.tag), c.expected) << std::wstring(program) << " tag " << c.tag;
}

// The programs the track is drawn with tint the element colour by the colour of the texture on
// stage 0 (how the game's option colours reach the rails); a white texture leaves it as it is.
TEST_F(MeshProgramTest, TrackProgramsTintTheElementColourByTheTextureColour) {
    SetTranslation(kRegViewProjection, 0, 0, 0);
    SetTranslation(kRegBatchWorld, 0, 0, 0);
    const float element[4] = {0.5f, 1, 1, 1};
    device->SetVertexShaderConstantF(kRegBatchColours, element, 1);
    struct Case {
        Vec4 texture, expected;
    };
    const Case cases[] = {
        {Vec4(0, 0, 1, 1), Vec4(0, 0, 1, 1)},
        {Vec4(1, 0, 0, 1), Vec4(0.5f, 0, 0, 1)},
        {Vec4(1, 1, 1, 1), Vec4(0.5f, 1, 1, 1)},
    };
    for (const wchar_t* program : {L"Unlit Vertex Shader", L"Bumped Vertex Shader", L"CREF Bumped Vertex Shader"})
        for (const Case& c : cases) {
            device->SetVertexShaderConstantF(kRegTextureColour, &c.texture.x, 1);
            EXPECT_EQ(Draw(program, showColour, 1.0f), c.expected)
                << std::wstring(program) << " texture " << c.texture.x << ", " << c.texture.y << ", " << c.texture.z;
        }
}

TEST_F(MeshProgramTest, TheStaticShadowProgramHandsOnDepthAndW) {
    SetTranslation(8, 0, 0, 0);
    SetTranslation(40, 0, 0, 0);
    const Vec4 out = Draw(L"Static Shadow Vertex Shader", showTexCoord, 1.0f, 0.25f);
    EXPECT_FLOAT_EQ(out.x, 0.25f);
    EXPECT_FLOAT_EQ(out.y, 1.0f);
}

}  // namespace
}  // namespace Zelta::testing
