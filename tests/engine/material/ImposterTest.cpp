/*
 * Captures an entity from several angles into the slices of a volume texture and checks the
 * resulting DDS file, the engine state left behind, the file numbering and the refusals.
 * ColourEntity turns its instance's direction into a flat colour, so one texel per slice tells
 * which way the instance faced. RenderImposter creates and removes the instance through the
 * entity's interface, and the drawing reaches Draw as a render event of the mesh manager. SetUp
 * must have the volume on disk before the material manager creates the texture from it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/material/TexturePlatform.h"
#include "sys/gfx/DdsCodec.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

// An entity of at most one instance, drawn through the mesh manager's hub as a quad over the
// whole target whose colour follows the instance's direction.
class ColourEntity : public zeIEntity, public zeProcess {
public:
    ColourEntity(std::wstring name, IDevice* device) : m_Device(device) { m_Name = std::move(name); }

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return m_Instance ? 1 : 0; }
    zeIInstance* FindInstance(const std::wstring& name) override {
        return m_Instance && m_Instance->GetName() == name ? m_Instance.get() : nullptr;
    }
    zeIInstance* GetInstance(std::int32_t index) override { return index == 0 ? m_Instance.get() : nullptr; }
    // Replaces any instance already held, which keeps the entity to at most one. The caller gets a
    // borrowed pointer that dies with DeleteInstance or the next creation.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t) override {
        m_Instance = std::make_unique<zeInstance>(name, scale, rotation, 1, position);
        m_Instance->SetBoundingBox({{-1, 0, -2}, {1, 4, 2}});
        ++created;
        return m_Instance.get();
    }
    int DeleteInstance(zeIInstance* instance) override {
        if (instance == m_Instance.get()) m_Instance.reset();
        return 1;
    }

    void Draw(std::uint32_t) {
        if (!m_Instance) return;
        const Vec3 d = *m_Instance->GetDirection();
        // Maps a component from -1..1 onto 0..254, rounding to nearest: -1 gives 0, 0 gives 127
        // and 1 gives 254. A direction of (1, 0, 0) thus becomes the colour 0xFFFE007F, with x in
        // red and z in blue.
        const auto channel = [](float v) { return static_cast<std::uint32_t>((v + 1.0f) * 127.0f + 0.5f); };
        const D3DCOLOR colour = 0xFF000000u | channel(d.x) << 16 | channel(d.z);
        struct V {
            float x, y, z, rhw;
            D3DCOLOR colour;
        };
        // Already transformed vertices, shifted by half a pixel so that under Direct3D 9 rules the
        // quad covers the pixel centres 0 to 63 both ways.
        const V quad[4] = {{-0.5f, -0.5f, 0.5f, 1, colour},
                           {63.5f, -0.5f, 0.5f, 1, colour},
                           {-0.5f, 63.5f, 0.5f, 1, colour},
                           {63.5f, 63.5f, 0.5f, 1, colour}};
        // Without shaders and with only the diffuse argument selected, the vertex colour reaches
        // the target unchanged; the depth test is off so that earlier depth values cannot reject
        // the quad.
        m_Device->SetVertexShader(nullptr);
        m_Device->SetPixelShader(nullptr);
        m_Device->SetRenderState(D3DRS_ZENABLE, 0);
        m_Device->SetTexture(0, nullptr);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
        m_Device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(V));
    }

    // Counts creations over the entity's life, so a test can tell a refused capture from one whose
    // instance has already been deleted.
    int created = 0;

private:
    IDevice* m_Device;
    std::unique_ptr<zeInstance> m_Instance;
};

class ImposterTest : public MaterialGLTest {
protected:
    static constexpr std::uint32_t kEdge = 8;
    static constexpr int kViews = 4;

    void SetUp() override {
        MaterialGLTest::SetUp();
        UseOwnFolder();
        Write("Imposter.dds", MakeDds(kEdge, kEdge, kViews));
        manager = Start(device);
        cameras = Camera::zeCameraManager::GetInstance();
        cameras->Init();
        camera = cameras->CreateCamera(L"Camera 1", {0, 0, -10}, {0, 0, 0}, 1, 100, 1, 1, 0, nullptr);
        cameras->SetCurrentCamera(camera);
        // Three different values that are not of unit length, so a restore that swaps or
        // normalises them shows up.
        RenderState::zeRenderStateManager::GetInstance()->SetLightDirection(1, 2, 3);
        texture = dynamic_cast<::Zelta::Material::zeTexturePlatform*>(
            manager->CreateTexture(L"Imposter", {L"Imposter.dds", L"2", L"3", L"4"}, -1, nullptr, 0, 0, nullptr));
        ASSERT_NE(texture, nullptr);
        ASSERT_NE(texture->GetVolumeTexture(), nullptr);
    }
    // The entities go while the mesh manager they are registered with still exists; the base
    // TearDown shuts that manager down afterwards.
    void TearDown() override {
        for (auto& entity : entities) entity.reset();
        MaterialGLTest::TearDown();
    }
    ColourEntity* Entity(const wchar_t* name) {
        auto& entity = entities.emplace_back(std::make_unique<ColourEntity>(name, device));
        auto* meshes = Mesh::zeMeshManager::GetInstance();
        meshes->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&ColourEntity::Draw>(entity.get()), entity.get(), 0,
                              kUnlimitedLifetime, 0.0f, -1, true);
        meshes->Dispatch(ZE_EVENT_HOUSEKEEPING);
        return entity.get();
    }

    zeIMaterialManager* manager = nullptr;
    zeICameraManager* cameras = nullptr;
    zeICamera* camera = nullptr;
    ::Zelta::Material::zeTexturePlatform* texture = nullptr;
    std::vector<std::unique_ptr<ColourEntity>> entities;
};

TEST_F(ImposterTest, EachSliceShowsItsViewAngleAndEverythingIsRestored) {
    ColourEntity* entity = Entity(L"Thing");
    ISurface* target = nullptr;
    // GetRenderTarget adds a reference, which is why both this surface and the one read back
    // afterwards are released below.
    device->GetRenderTarget(0, &target);
    float extent[2] = {0, 0};
    ASSERT_EQ(texture->RenderImposter(entity, kViews, extent), 1);
    EXPECT_EQ(entity->created, 1);
    EXPECT_EQ(entity->GetInstanceCount(), 0);  // the capture's instance is gone

    // Restored: target, viewport, camera, light direction; the capture camera is deleted.
    ISurface* after = nullptr;
    device->GetRenderTarget(0, &after);
    EXPECT_EQ(after, target);
    after->Release();
    target->Release();
    Viewport viewport;
    device->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 64u);
    EXPECT_EQ(viewport.Height, 64u);
    EXPECT_EQ(cameras->GetCurrentCamera(), camera);
    EXPECT_EQ(cameras->FindCamera(L"Imposter Camera"), nullptr);
    const Vec4 light = *RenderState::zeRenderStateManager::GetInstance()->GetLightDirection();
    EXPECT_EQ(light.x, 1.0f);
    EXPECT_EQ(light.y, 2.0f);
    EXPECT_EQ(light.z, 3.0f);
    EXPECT_EQ(GetZelta()->IsPreviewPass(), 0);

    std::vector<std::uint8_t> bytes;
    // The serial in the file name counts captures over the whole process, so 1 holds only when no
    // earlier capture has run in it.
    ASSERT_TRUE(sys::os::ReadWholeFile(folder / "Thing1.dds", bytes));
    Image image;
    ASSERT_TRUE(DdsCodec::Read(bytes, image));
    ASSERT_EQ(image.info.kind, ImageKind::Volume);
    ASSERT_EQ(image.info.depth, static_cast<std::uint32_t>(kViews));
    // View i faces (sin a, 0, cos a), a = i / 4 turns: red carries x, blue carries z.
    const std::uint8_t expected[kViews][2] = {{127, 254}, {254, 127}, {127, 0}, {0, 127}};
    const ImageLevel& level = image.levels[0];
    for (int slice = 0; slice < kViews; ++slice) {
        // Picks the texel at row 4, column 4, just past the middle of an 8 x 8 slice, at four
        // bytes each in B, G, R, A order. With tight pitches of 32 and 256 bytes, slice 2 is read
        // at 2 * 256 + 4 * 32 + 16 = 656.
        const std::uint8_t* texel = level.data.data() + slice * level.slicePitch + 4 * level.rowPitch + 4 * 4;
        EXPECT_NEAR(texel[2], expected[slice][0], 1) << slice;  // red
        EXPECT_NEAR(texel[0], expected[slice][1], 1) << slice;  // blue
        EXPECT_EQ(texel[3], 255) << slice;
    }
}

TEST_F(ImposterTest, EachCaptureTakesTheNextNumber) {
    ColourEntity* thing = Entity(L"Thing");
    ColourEntity* tree = Entity(L"SmallTree");
    float extent[2] = {0, 0};
    ASSERT_EQ(texture->RenderImposter(thing, kViews, extent), 1);
    // The serial is the program's: 1 in a fresh process, further on after other tests' captures.
    int first = 0;
    // The folder is this test's own, so the one file beginning with Thing carries the starting
    // serial, with its digits from index 5 on. Without such a file, first stays 0 and the
    // assertion below ends the test.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().stem().string();
        if (name.starts_with("Thing")) first = std::stoi(name.substr(5));
    }
    ASSERT_GT(first, 0);
    // Nine captures take the serials first + 1 to first + 9. Starting from 1 that is
    // SmallTree2.dds to SmallTree10.dds, so the number is neither padded nor counted separately
    // for each entity.
    for (int i = 2; i <= 10; ++i) ASSERT_EQ(texture->RenderImposter(tree, kViews, extent), 1);
    const auto treeFile = [&](int serial) { return folder / ("SmallTree" + std::to_string(serial) + ".dds"); };
    EXPECT_TRUE(std::filesystem::exists(treeFile(first + 9)));
    EXPECT_FALSE(std::filesystem::exists(treeFile(first)));
    EXPECT_TRUE(std::filesystem::exists(treeFile(first + 1)));
}

TEST_F(ImposterTest, ANewMaterialManagerGoesOnNumberingTheCaptures) {
    ColourEntity* thing = Entity(L"Thing");
    float extent[2] = {0, 0};
    ASSERT_EQ(texture->RenderImposter(thing, kViews, extent), 1);
    // Shutdown ends the manager that owns the texture, so both pointers have to be fetched again
    // before the second capture.
    manager->Shutdown();
    manager = Start(device);
    texture = dynamic_cast<::Zelta::Material::zeTexturePlatform*>(
        manager->CreateTexture(L"Imposter", {L"Imposter.dds", L"2", L"3", L"4"}, -1, nullptr, 0, 0, nullptr));
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->RenderImposter(thing, kViews, extent), 1);
    // Two captures, two files: the second did not overwrite the first.
    std::vector<std::string> captures;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Thing")) captures.push_back(entry.path().filename());
    EXPECT_EQ(captures.size(), 2u);
}

TEST_F(ImposterTest, AVolumeThatCannotHoldTheViewsCapturesNothing) {
    ColourEntity* entity = Entity(L"Thing");
    float extent[2] = {0, 0};
    EXPECT_EQ(texture->RenderImposter(entity, kViews + 1, extent), 0);  // more views than slices
    auto* flat = dynamic_cast<::Zelta::Material::zeTexturePlatform*>(
        manager->CreateTextureFromFile(L"Flat", L"Textures/blank_normal.dds", -1, nullptr, 0, 0, nullptr));
    EXPECT_EQ(flat->RenderImposter(entity, 1, extent), 0);  // no volume at all
    // A count of zero shows that the refusal comes before any instance is made.
    EXPECT_EQ(entity->created, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "Thing1.dds"));
    EXPECT_EQ(cameras->GetCurrentCamera(), camera);
}

}  // namespace
}  // namespace Zelta::testing
