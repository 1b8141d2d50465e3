// Static meshes drawn on the GL device with the built-in bumped programs whose materials bind a
// third texture: the program must read that stage (cube reflection map, paint mask, light map).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/ShaderRegisters.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "sys/gfx/Device.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::Mesh {
namespace {

using Rgb = std::array<int, 3>;

// A cube map DDS whose faces (+X, -X, +Y, -Y, +Z, -Z) are each one colour.
std::vector<std::uint8_t> MakeCubeDds(const std::array<Rgb, 6>& faces) {
    sys::gfx::Image image;
    EXPECT_TRUE(image.Allocate(sys::gfx::ImageKind::Cube, sys::gfx::D3DFMT_A8R8G8B8, 4, 4, 1, 1));
    for (std::uint32_t face = 0; face < 6; ++face) {
        auto& data = image.Level(face, 0).data;
        const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(faces[face][2]),
                                      static_cast<std::uint8_t>(faces[face][1]),
                                      static_cast<std::uint8_t>(faces[face][0]), 255};
        for (size_t i = 0; i < data.size(); ++i) data[i] = bgra[i % 4];
    }
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(sys::gfx::DdsCodec::Write(image, bytes));
    return bytes;
}

std::vector<std::uint8_t> SolidDds(const Rgb& rgb) {
    const std::uint8_t bgra[4] = {static_cast<std::uint8_t>(rgb[2]), static_cast<std::uint8_t>(rgb[1]),
                                  static_cast<std::uint8_t>(rgb[0]), 255};
    return testing::MakeDds(4, 4, 1, bgra);
}

constexpr std::array<Rgb, 6> kFaces = {
    {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}}};

class MaterialStageProbeTest : public testing::MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        UseOwnFolder();
        Start(device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        manager = GetMeshManager();
        manager->Init();
        Write("Textures/grey.dds", testing::MakeDds(4, 4));
        Write("Textures/white.dds", SolidDds({255, 255, 255}));
        Write("Textures/Steel/Cref_track.dds", MakeCubeDds(kFaces));

        // The eye on the -z axis looking at the origin, where the square stands facing it.
        auto* cameras = Camera::zeCameraManager::GetInstance();
        zeICamera* camera =
            cameras->CreateCamera(L"Probe", {0, 0, -10}, {0, 0, 0}, 1.0f, 100.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, {0, 0, -10}, {0, 0, 0}, {0, 1, 0});
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
        // No sun: what a pixel shows is the ambient term and the third stage's share.
        zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
        states->SetLightColour({0, 0, 0, 0});
        states->SetAmbientColour({0.5f, 0.5f, 0.5f, 0});
        ASSERT_EQ(device->CreateOffscreenPlainSurface(kSize, kSize, sys::gfx::D3DFMT_A8R8G8B8,
                                                      sys::gfx::D3DPOOL_SYSTEMMEM, &copy),
                  S_OK);
    }
    void TearDown() override {
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        for (int stage = 0; stage < 4; ++stage) device->SetTexture(stage, nullptr);
        sys::gfx::SafeRelease(copy);
        parts.clear();
        MaterialGLTest::TearDown();
    }

    zeIMaterial* Material(const std::wstring& name, const std::vector<std::wstring>& textures,
                          const std::wstring& vertexShader, const std::wstring& pixelShader) {
        zeIMaterial* material =
            GetMaterialManager()->CreateMaterialTextures(name, textures, vertexShader, pixelShader, 0, 0, 0, nullptr);
        EXPECT_NE(material, nullptr);
        return material;
    }

    // Draws a square centred on the origin that faces along `normal` (the mesh build takes the
    // normals from the faces), with the material and the element colour, and returns the centre
    // pixel (red, green, blue).
    Rgb Draw(const std::wstring& material, Vec3 normal, Vec4 colour = {1, 1, 1, 1}) {
        const std::wstring name = L"Square" + std::to_wstring(++draws);
        Vec3 right, up;
        sys::math::Vec3Cross(&right, normal, Vec3{0, 1, 0});
        sys::math::Vec3Normalize(&right, right);
        sys::math::Vec3Cross(&up, right, normal);
        zeStaticMeshFile square;
        const float corners[4][2] = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
        for (const auto& c : corners) {
            zeMeshVertex v;
            v.position = {right.x * c[0] + up.x * c[1], right.y * c[0] + up.y * c[1], right.z * c[0] + up.z * c[1]};
            v.u = c[0] > 0 ? 1.0f : 0.0f;
            v.v = c[1] > 0 ? 0.0f : 1.0f;
            square.vertices.push_back(v);
        }
        square.indices = {0, 1, 2, 0, 2, 3};  // clockwise as the eye sees them
        std::filesystem::create_directories(folder / "Models");
        EXPECT_TRUE(square.Save(folder / "Models" / (std::string(name.begin(), name.end()) + ".stm")));

        auto part = std::make_unique<zeMeshPartDescription>();
        part->m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Models\\" + name + L".stm"});
        part->m_Material = material;
        std::vector<zeMeshPartDescription*> list{part.get()};
        parts.push_back(std::move(part));
        zeIStaticMesh* mesh = manager->CreateStaticMeshParts(name, list, 0, nullptr);
        EXPECT_NE(mesh, nullptr);
        if (!mesh) return {};
        zeIInstance* instance = mesh->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
        EXPECT_NE(instance, nullptr);
        if (!instance) return {};
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        instance->GetGroup(0)->GetElement(0)->SetColour(colour.x, colour.y, colour.z, colour.w);
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);

        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        manager->Render(L"");
        device->EndScene();
        manager->DeleteStaticMesh(mesh, 0);

        sys::gfx::ISurface* back = nullptr;
        device->GetRenderTarget(0, &back);
        EXPECT_EQ(device->GetRenderTargetData(back, copy), S_OK);
        back->Release();
        sys::gfx::LockedRect locked;
        copy->LockRect(&locked, nullptr, sys::gfx::D3DLOCK_READONLY);
        const auto* p = static_cast<const std::uint8_t*>(locked.pBits) + (kSize / 2) * locked.Pitch + (kSize / 2) * 4;
        const Rgb rgb = {p[2], p[1], p[0]};
        copy->UnlockRect();
        return rgb;
    }

    zeIMeshManager* manager = nullptr;
    sys::gfx::ISurface* copy = nullptr;
    std::vector<std::unique_ptr<zeMeshPartDescription>> parts;
    int draws = 0;
};

::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tolerance = 2) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "(" << got[0] << ", " << got[1] << ", " << got[2] << ") is not ("
                                                 << want[0] << ", " << want[1] << ", " << want[2] << ")";
    return ::testing::AssertionSuccess();
}

Rgb Plus(const Rgb& a, const Rgb& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Rgb Quarter(const Rgb& c) { return {(c[0] + 2) / 4, (c[1] + 2) / 4, (c[2] + 2) / 4}; }

TEST_F(MaterialStageProbeTest, TheReflectionMapAddsTheFaceTheViewIsReflectedInto) {
    const std::wstring vs = L"CREF Bumped Vertex Shader", ps = L"CREF Bumped Pixel Shader";
    Material(L"Plain Chrome", {L"Textures\\grey.dds", L"Textures\\blank_normal.dds"}, vs, ps);
    Material(L"Chrome", {L"Textures\\grey.dds", L"Textures\\blank_normal.dds", L"Textures\\Steel\\Cref_track.dds"}, vs,
             ps);
    // A plain 2-D image where the cube map belongs: nothing to reflect.
    Material(L"Flat Chrome", {L"Textures\\grey.dds", L"Textures\\blank_normal.dds", L"Textures\\white.dds"}, vs, ps);

    // Without a reflection map the square shows its lit colour only: grey at half ambient.
    const Rgb lit = Draw(L"Plain Chrome", {0, 0, -1});
    EXPECT_TRUE(Near(lit, {64, 64, 64}));

    // The view runs along +z; the normal turns the reflected ray towards one face, whose colour
    // the program adds at a quarter strength.
    const float s = 0.70710678f;
    struct Case {
        Vec3 normal;
        int face;
    } cases[] = {
        {{0, 0, -1}, 5},   // straight back at the eye: -Z
        {{-s, 0, -s}, 1},  // -X
        {{s, 0, -s}, 0},   // +X
        {{0, s, -s}, 2},   // +Y
        {{0, -s, -s}, 3},  // -Y
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Near(Draw(L"Chrome", c.normal), Plus(lit, Quarter(kFaces[c.face])))) << "face " << c.face;

    // A 2-D image on the stage, even right after the cube map sat there, reflects nothing.
    EXPECT_TRUE(Near(Draw(L"Flat Chrome", {0, 0, -1}), lit));
    EXPECT_TRUE(Near(Draw(L"Chrome", {0, 0, -1}), Plus(lit, Quarter(kFaces[5]))));
}

TEST_F(MaterialStageProbeTest, TheMaskMapSaysWhereTheElementColourPaints) {
    Write("Textures/masked.dds", SolidDds({255, 255, 255}));
    Write("Textures/unmasked.dds", SolidDds({0, 0, 0}));
    const std::wstring vs = L"Bumped Vertex Shader", ps = L"Bumped Masked Pixel Shader";
    Material(L"Painted", {L"Textures\\grey.dds", L"Textures\\blank_normal.dds", L"Textures\\masked.dds"}, vs, ps);
    Material(L"Bare", {L"Textures\\grey.dds", L"Textures\\blank_normal.dds", L"Textures\\unmasked.dds"}, vs, ps);
    // The grey's alpha is opaque: it no longer decides the painting.
    EXPECT_TRUE(Near(Draw(L"Painted", {0, 0, -1}, {1, 0, 0, 1}), {64, 0, 0}));
    EXPECT_TRUE(Near(Draw(L"Bare", {0, 0, -1}, {1, 0, 0, 1}), {64, 64, 64}));
}

TEST_F(MaterialStageProbeTest, TheLightMapIsReadFromTheStageAfterColourAndNormalMap) {
    // The light map's place taken by a texture of the material's own: the light manager binds its
    // map on the same stage, the one after the material's two textures.
    Write("Textures/light.dds", SolidDds({128, 64, 0}));
    const float origin[16] = {};
    device->SetVertexShaderConstantF(kRegLightMapMatrix, origin, 4);
    Material(L"Station", {L"Textures\\white.dds", L"Textures\\blank_normal.dds", L"Textures\\light.dds"},
             L"LightMap Vertex Shader", L"LightMap Pixel Shader");
    // Ambient half plus the light map: (0.5 + 0.5, 0.5 + 0.25, 0.5 + 0) of white.
    EXPECT_TRUE(Near(Draw(L"Station", {0, 0, -1}), {255, 191, 128}));
}

}  // namespace
}  // namespace Zelta::Mesh
