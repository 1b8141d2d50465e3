// What the three compiled built-in pixel programs compute, read back from a 32-bit float target.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/material/ShaderPlatform.h"
#include "sys/gfx/Device.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// Feeds texture coordinates 0 and 1 to the pixel stage, positions already in clip space.
constexpr const char* kPassThrough = R"(
layout(location = 0) in vec4 aPosition;
layout(location = 8) in vec4 aTexCoord0;
layout(location = 9) in vec4 aTexCoord1;
layout(location = 1) out vec4 vTexCoord0;
layout(location = 2) out vec4 vTexCoord1;
void main() {
    vTexCoord0 = aTexCoord0;
    vTexCoord1 = aTexCoord1;
    zEmit(aPosition);
}
)";

// Runs one built-in pixel program at a time over a 4x4 float target, so its output comes back as a
// plain number, not rounded to 8 bits. Tests set any texture or constant first, then call Draw,
// which leaves those bindings alone.
class BuiltInShaderTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        manager = Start(device);
        ASSERT_EQ(device->CreateVertexShader(kPassThrough, &passThrough), S_OK);
        // Three float4 values at offsets 0, 16 and 32 make a 48-byte vertex. This must agree with
        // the twelve floats per vertex that Draw fills in.
        const VertexElement elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
                                          {0, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
                                          kDeclEnd};
        ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
        ASSERT_EQ(device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F, D3DPOOL_DEFAULT, &target), S_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), S_OK);
        // The copy matches the target in size and format and lies in system memory, as
        // GetRenderTargetData requires.
        ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_R32F, D3DPOOL_SYSTEMMEM, &copy), S_OK);
    }
    void TearDown() override {
        // The device lets go of the shaders, declaration and texture before the fixture drops its
        // own references.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        device->SetTexture(0, nullptr);
        SafeRelease(copy);
        SafeRelease(targetSurface);
        SafeRelease(target);
        SafeRelease(declaration);
        SafeRelease(passThrough);
        MaterialGLTest::TearDown();
    }

    // Draws the whole target with the built-in named and the two coordinates, cleared to -1
    // first; returns the value at the centre.
    float Draw(const wchar_t* builtIn, const float t0[4], const float t1[4]) {
        // The current target is kept so that it can be put back after drawing; its added reference
        // is released there.
        ISurface* backBuffer = nullptr;
        device->GetRenderTarget(0, &backBuffer);
        device->SetRenderTarget(0, targetSurface);
        Viewport viewport;
        viewport.Width = viewport.Height = 4;
        // Set after the target, because SetRenderTarget resets the viewport to the size of the new
        // target.
        device->SetViewport(&viewport);
        // Without the depth test, no earlier depth contents can reject the quad.
        device->SetRenderState(D3DRS_ZENABLE, 0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        // The fill leaves 0 in the target, so a pixel that the program discards reads back as 0.0.
        device->ColorFill(targetSurface, nullptr, 0);
        device->BeginScene();
        device->SetVertexShader(passThrough);
        device->SetVertexDeclaration(declaration);
        manager->FindShader(builtIn)->Apply(0);
        float vertices[4][12];
        // In strip order these corners form two triangles that cover all of clip space.
        const float corners[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
        for (int i = 0; i < 4; ++i) {
            // All four vertices carry the same coordinates, so interpolation yields one constant
            // input across the target and the choice of pixel does not matter.
            const float v[12] = {corners[i][0], corners[i][1], 0.5f,  1,     t0[0], t0[1],
                                 t0[2],         t0[3],         t1[0], t1[1], t1[2], t1[3]};
            std::memcpy(vertices[i], v, sizeof v);
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, sizeof vertices[0]);
        device->EndScene();
        device->SetRenderTarget(0, backBuffer);
        backBuffer->Release();
        EXPECT_EQ(device->GetRenderTargetData(targetSurface, copy), S_OK);
        LockedRect locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        float value;
        // Steps two rows down and two 4-byte texels across, to texel (2, 2).
        std::memcpy(&value, static_cast<const std::uint8_t*>(locked.pBits) + 2 * locked.Pitch + 2 * 4, 4);
        copy->UnlockRect();
        return value;
    }

    zeIMaterialManager* manager = nullptr;
    IVertexShader* passThrough = nullptr;
    IVertexDeclaration* declaration = nullptr;
    ITexture* target = nullptr;
    ISurface* targetSurface = nullptr;
    ISurface* copy = nullptr;
};

TEST_F(BuiltInShaderTest, ShadowAndObjectMapWriteDepthOverW) {
    // Depth 0.6 over w 2.0 gives 0.3. The second coordinate holds 0 over 1, so a program reading
    // that one instead would return 0.
    const float t0[4] = {0.6f, 2.0f, 0, 0};
    const float none[4] = {0, 1, 0, 0};
    EXPECT_FLOAT_EQ(Draw(L"Shadow Pixel Shader", t0, none), 0.3f);

    const float firstClass[4] = {0, 0, 0, 0};
    const float secondClass[4] = {0, 0, 0, 1};
    // The last component of constant 4 selects the half of the range. The expected values fit
    // depth / 2 + class / 2: 0.3 / 2 = 0.15 for class 0, and 0.15 + 0.5 = 0.65 for class 1.
    device->SetPixelShaderConstantF(4, firstClass, 1);
    EXPECT_FLOAT_EQ(Draw(L"Object Map Pixel Shader", t0, none), 0.15f);
    device->SetPixelShaderConstantF(4, secondClass, 1);
    EXPECT_FLOAT_EQ(Draw(L"Object Map Pixel Shader", t0, none), 0.65f);
}

TEST_F(BuiltInShaderTest, VegetationShadowDiscardsAlphaBelowOnePercent) {
    struct Case {
        std::uint8_t alpha;
        bool drawn;
    };
    const Case cases[] = {{0, false}, {2, false}, {3, true}, {255, true}};  // 2/255 < 0.01 < 3/255
    for (const Case& c : cases) {
        ITexture* diffuse = nullptr;
        ASSERT_EQ(device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &diffuse), S_OK);
        LockedRect locked;
        diffuse->LockRect(0, &locked, nullptr, 0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                // All four texels get the same alpha, so filtering cannot change the value that is
                // tested.
                auto* p = static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
                p[0] = p[1] = p[2] = 200;
                p[3] = c.alpha;
            }
        diffuse->UnlockRect(0);
        device->SetTexture(0, diffuse);
        const float t0[4] = {0.5f, 0.5f, 0, 0};
        // The first coordinate is taken by the texture lookup here, so depth and w travel in the
        // second: 0.6 / 2.0 = 0.3 when drawn, and the cleared 0 when discarded.
        const float t1[4] = {0.6f, 2.0f, 0, 0};
        EXPECT_FLOAT_EQ(Draw(L"Vegetation Billboard Shadow Pixel Shader", t0, t1), c.drawn ? 0.3f : 0.0f)
            << int(c.alpha);
        // Unbound before the release, so the next case starts with an empty stage.
        device->SetTexture(0, nullptr);
        diffuse->Release();
    }
}

}  // namespace
}  // namespace Zelta::testing
