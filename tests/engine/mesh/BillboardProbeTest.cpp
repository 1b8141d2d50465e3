// Billboard quads drawn on the GL device through the billboard program: they face the camera
// from every side.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/Shader.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/mesh/MeshManager.h"
#include "sys/gfx/Device.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// Writes one in each channel without reading a texture or an input, so a pixel's colour says only
// whether the quad covered it.
constexpr const char* kWhite = R"(
layout(location = 0) out vec4 oColor;
void main() { oColor = vec4(1.0); }
)";

// Holds the off-screen target, its system-memory copy and the camera that the drawing uses. A
// fatal failure in SetUp skips the test body but not TearDown, which is why the pointers start as
// null.
class BillboardProbeTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Start(device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        GetMeshManager()->Init();
        ASSERT_EQ(device->CreatePixelShader(kWhite, &white), S_OK);
        ASSERT_EQ(
            device->CreateTexture(kSize, kSize, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
            S_OK);
        ASSERT_EQ(target->GetSurfaceLevel(0, &targetSurface), S_OK);
        ASSERT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy), S_OK);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Probe", {0, 0, -10}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
    }
    // Bindings are cleared before the objects are released, so the device keeps no released object
    // bound. The mesh manager is shut down before the base fixture takes the rest apart.
    void TearDown() override {
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        device->SetVertexDeclaration(nullptr);
        device->SetStreamSource(0, nullptr, 0, 0);
        device->SetIndices(nullptr);
        SafeRelease(copy);
        SafeRelease(targetSurface);
        SafeRelease(target);
        SafeRelease(white);
        if (auto* m = Mesh::zeMeshManager::PeekInstance()) m->Shutdown();
        MaterialGLTest::TearDown();
    }

    // Draws a 4 x 4 quad at the origin seen from `eye` and returns the centre row's coverage.
    std::vector<bool> DrawFrom(Mesh::zeBillboardMeshDataPlatform& data, const Vec3& eye) {
        Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, eye, {0, 0, 0}, {0, 1, 0});
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
        // The mesh data's Prepare works with the current camera, so both matrices must be in place
        // before it is called below.
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);

        ISurface* backBuffer = nullptr;
        device->GetRenderTarget(0, &backBuffer);
        device->SetRenderTarget(0, targetSurface);
        Viewport viewport;
        viewport.Width = viewport.Height = kSize;
        device->SetViewport(&viewport);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        // Counter-clockwise triangles are dropped, so a quad that turned its back to the eye would
        // leave the row empty and fail the test.
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
        device->BeginScene();
        GetMaterialManager()->FindShader(L"Billboard 3D Vertex Shader")->Apply(0);
        // Set after Apply, so the white shader is the one in use for the draw whatever Apply has
        // bound.
        device->SetPixelShader(white);
        data.Prepare(0);
        // One quad in constant slot 0: no offset, 4 units wide and high, with the whole texture.
        // Registers 36, 46 and 56 each start a block of ten, one register for each slot.
        const float offset[4] = {0, 0, 0, 0}, scale[4] = {4, 4, 0, 1}, uv[4] = {0, 0, 1, 1};
        device->SetVertexShaderConstantF(36, offset, 1);
        device->SetVertexShaderConstantF(46, scale, 1);
        device->SetVertexShaderConstantF(56, uv, 1);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        device->SetRenderTarget(0, backBuffer);
        // GetRenderTarget handed out a reference, which is given back once the old target is bound
        // again.
        backBuffer->Release();
        EXPECT_EQ(device->GetRenderTargetData(targetSurface, copy), S_OK);
        LockedRect locked;
        copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
        std::vector<bool> row(kSize);
        // Rows are stepped by the pitch, since a locked surface may pad its rows beyond four bytes
        // a pixel.
        const auto* line = static_cast<const std::uint8_t*>(locked.pBits) + (kSize / 2) * locked.Pitch;
        // One channel is enough, because the clear leaves 0 and the shader writes 255. The
        // threshold lies in between.
        for (std::uint32_t x = 0; x < kSize; ++x) row[x] = line[4 * x] > 128;
        copy->UnlockRect();
        return row;
    }

    IPixelShader* white = nullptr;
    ITexture* target = nullptr;
    ISurface* targetSurface = nullptr;
    ISurface* copy = nullptr;
    zeICamera* camera = nullptr;
};

TEST_F(BillboardProbeTest, TheQuadFacesTheCameraFromEverySide) {
    Mesh::zeDescBillboardMeshData record(L"Probe MD", 0, nullptr);
    Mesh::zeBillboardMeshDataPlatform data(&record);
    ASSERT_NE(data.GetDeclaration(), nullptr);
    // 2 units of half-width at distance 10 with a 1-radian field: about 11.7 pixels each side.
    const Vec3 eyes[] = {{0, 0, -10}, {10, 0, 0}, {-7.0710678f, 0, 7.0710678f}, {0, 6, -8}};
    // Each eye is 10 units from the origin, for example 6 and 8 give 36 + 64 = 100, so one set of
    // columns fits them. With the centre at 32 the quad spans about 20.3 to 43.7: columns 22, 32
    // and 41 must be covered, 17 and 46 must not.
    for (const Vec3& eye : eyes) {
        const std::vector<bool> row = DrawFrom(data, eye);
        for (std::uint32_t x : {32u - 10u, 32u, 32u + 9u})
            EXPECT_TRUE(row[x]) << eye.x << "," << eye.y << "," << eye.z << " pixel " << x;
        for (std::uint32_t x : {32u - 15u, 32u + 14u})
            EXPECT_FALSE(row[x]) << eye.x << "," << eye.y << "," << eye.z << " pixel " << x;
    }
}

}  // namespace
}  // namespace Zelta::testing
