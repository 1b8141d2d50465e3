// The skinning programs compile and skin: a triangle weighted to bone 0 follows the palette.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/mesh/skinned/SkinnedVertex.h"
#include "sys/os/Resources.h"
#include "tests/sys/gfx/GLDeviceFixture.h"

namespace Zelta::Mesh {
namespace {

using sys::gfx::testing::GLDeviceFixture;

// The length is passed explicitly, so the bytes need no terminator of their own; the string adds
// the one that c_str() callers rely on. An unknown id gives an empty string, which ProgramsCompile
// checks for before compiling.
std::string ShaderText(int id) {
    const sys::os::Resource* resource = sys::os::FindResource(L"Shaders", id);
    return resource ? std::string(reinterpret_cast<const char*>(resource->data.data()), resource->data.size()) : "";
}

// A test creates vertexShader first, then calls DrawShifted, which binds it for one draw and
// unbinds it again. The shader stays owned by the fixture, so one test can draw several times with
// it.
class SkinningShader : public GLDeviceFixture {
protected:
    // Draws the triangle with bone 0 moved right by `shift` in clip space; true when drawn.
    void DrawShifted(float shift) {
        // The corners span x from -0.9 to -0.1, so a shift of 1 puts them at 0.1 to 0.9 and the
        // two positions never overlap. A failed ASSERT in here leaves only this helper, not the
        // calling test.
        SkinnedVertex v[3];
        const float corners[3][2] = {{-0.9f, -0.9f}, {-0.1f, -0.9f}, {-0.5f, 0.9f}};
        for (int i = 0; i < 3; ++i) {
            v[i].x = corners[i][0], v[i].y = corners[i][1], v[i].z = 0.5f;
            v[i].w = 1.0f;  // batch tag, not read by the bones programs
            v[i].nz = -1.0f;
            v[i].boneWeight[0] = 1.0f;
        }
        sys::gfx::IVertexBuffer* buffer = nullptr;
        ASSERT_EQ(device->CreateVertexBuffer(sizeof v, sys::gfx::D3DUSAGE_WRITEONLY, 0, sys::gfx::D3DPOOL_MANAGED,
                                             &buffer, nullptr),
                  S_OK);
        void* memory = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &memory, 0), S_OK);
        std::memcpy(memory, v, sizeof v);
        buffer->Unlock();
        sys::gfx::IVertexDeclaration* declaration = nullptr;
        ASSERT_EQ(device->CreateVertexDeclaration(kSkinnedVertexDeclaration, &declaration), S_OK);

        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Each register holds one matrix row, so the shift sits at the end of the first: x = -0.5
        // with a shift of 1 becomes -0.5 + 1 = 0.5.
        const float bone[16] = {1, 0, 0, shift, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // transposed
        const float light[4] = {0, 0, 1, 0};
        // With no ambient term, the white the test looks for has to come from the light and the
        // normals.
        const float ambient[4] = {0, 0, 0, 0};
        device->SetVertexShaderConstantF(8, identity, 4);
        device->SetVertexShaderConstantF(24, identity, 4);
        device->SetVertexShaderConstantF(32, bone, 4);
        device->SetVertexShaderConstantF(2, light, 1);
        device->SetVertexShaderConstantF(4, ambient, 1);
        // Culling is off, so the winding of the corners cannot hide the triangle.
        device->SetRenderState(sys::gfx::D3DRS_CULLMODE, sys::gfx::D3DCULL_NONE);
        device->SetVertexDeclaration(declaration);
        device->SetStreamSource(0, buffer, 0, kSkinnedVertexStride);
        device->SetVertexShader(vertexShader);
        ASSERT_EQ(
            device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0),
            S_OK);
        ASSERT_EQ(device->BeginScene(), S_OK);
        ASSERT_EQ(device->DrawPrimitive(sys::gfx::D3DPT_TRIANGLELIST, 0, 1), S_OK);
        ASSERT_EQ(device->EndScene(), S_OK);
        device->SetVertexShader(nullptr);
        declaration->Release();
        buffer->Release();
    }

    void TearDown() override {
        // The shader has to go before the base class takes the device down.
        if (vertexShader) vertexShader->Release();
        GLDeviceFixture::TearDown();
    }

    sys::gfx::IVertexShader* vertexShader = nullptr;
};

TEST_F(SkinningShader, ProgramsCompile) {
    // Program 200 is compiled as a pixel shader, the other two as vertex shaders.
    for (int id : {200, 201, 206}) {
        const std::string text = ShaderText(id);
        ASSERT_FALSE(text.empty()) << id;
        if (id == 200) {
            sys::gfx::IPixelShader* pixel = nullptr;
            EXPECT_EQ(device->CreatePixelShader(text.c_str(), &pixel), S_OK);
            if (pixel) pixel->Release();
        } else {
            sys::gfx::IVertexShader* vertex = nullptr;
            EXPECT_EQ(device->CreateVertexShader(text.c_str(), &vertex), S_OK) << id;
            if (vertex) vertex->Release();
        }
    }
}

TEST_F(SkinningShader, TriangleFollowsItsBone) {
    ASSERT_EQ(device->CreateVertexShader(ShaderText(201).c_str(), &vertexShader), S_OK);
    // Left half at rest; clip x -0.5 is pixel 16, +0.5 pixel 48, y -0.5 is row 48.
    DrawShifted(0.0f);
    auto pixels = Read(backBuffer);
    // Row 40 is about y = -0.25, well inside the triangle at its middle column. The mask drops
    // alpha, leaving colour alone to compare.
    EXPECT_EQ(At(pixels, 16, 40) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(At(pixels, 48, 40) & 0xFFFFFF, 0u);
    DrawShifted(1.0f);
    pixels = Read(backBuffer);
    // DrawShifted clears the target first, so black here shows that the triangle moved and not
    // merely that a second one appeared.
    EXPECT_EQ(At(pixels, 16, 40) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(pixels, 48, 40) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace Zelta::Mesh
