// Trees on the off-screen GL device, through the vegetation's own programs: the sample tree shows
// its brown bark and green leaves, a leaf keeps its size on screen as the camera circles it, a
// bending wind moves the picture from one frame to the next, and grass sways with the grass wind.
// The frames are saved as PNG files among the test outputs.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StopWatch.h"
#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/Shader.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/MeshDataBranch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/VegetationSettings.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/os/FileIO.h"
#include "tests/engine/material/MaterialFixture.h"
#include "tests/engine/proceduralgardens/TreeFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

using namespace ProceduralGardens;
using namespace sys::gfx;

std::filesystem::path OutputFolder(const std::filesystem::path& start) {
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) return folder;
    return start / "test_outputs";
}

// One strand whose speed the test sets.
class Gust : public zeIWind, public zeIWindInstance {
public:
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() const override { return 1; }
    zeIWindInstance* GetInstance(std::int32_t) const override { return const_cast<Gust*>(this); }
    float GetDirection() const override { return 1.2f; }
    float GetTilt() const override { return 0.0f; }
    float GetSpeed() const override { return speed; }
    float speed = 0.0f;

private:
    std::wstring m_Name = L"Gust";
};

class VegetationRenderTest : public MaterialGLTest {
protected:
    void SetUp() override {
        MaterialGLTest::SetUp();
        Start(device);
        ::Zelta::Zelta::GetInstance()->Initialise();
        UseOwnFolder();
        // The material manager's own start wants files of the data folder; ours come from the
        // program's resources.
        sink.Clear();
        const std::uint8_t brown[4] = {20, 60, 120, 255};
        const std::uint8_t green[4] = {30, 200, 40, 255};
        Write("Textures/bark.dds", MakeDds(4, 4, 1, brown));
        Write("Textures/leaves.dds", MakeDds(4, 4, 1, green));
        for (const char* file : {"Trees/SampleTree.tdf", "Trees/SmallPlant.tdf", "Textures/Trees/bark.dds",
                                 "Textures/Trees/leaves.dds"})
            CopyDataFile(file);
        manager = zeProceduralGardensManager::GetInstance();
        ASSERT_EQ(manager->Init(), 1);
        ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Bark", {L"Textures\\bark.dds"},
                                                               L"Vegetation Vertex Shader", L"Vegetation Pixel Shader",
                                                               0, 0, 0, nullptr),
                  nullptr);
        ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Leaves", {L"Textures\\leaves.dds"},
                                                               L"Vegetation Billboard Vertex Shader",
                                                               L"Vegetation Billboard Pixel Shader", 0, 0, 0, nullptr),
                  nullptr);
        auto* cameras = Camera::zeCameraManager::GetInstance();
        camera = cameras->CreateCamera(L"Eye", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        cameras->SetCurrentCamera(camera);
        // The vegetation's programs compiled.
        for (const std::wstring& error : Errors()) ADD_FAILURE() << std::string(error.begin(), error.end());
        sink.Clear();
    }

    void CopyDataFile(const std::string& relative) {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr) << "ZELTA_DATA_DIR names the built data folder";
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(sys::os::ReadWholeFile(std::filesystem::path(data) / relative, bytes)) << relative;
        Write(relative, bytes);
    }
    void Look(const Vec3& eye, const Vec3& target) {
        camera->SetPosition(eye.x, eye.y, eye.z);
        Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, eye, target, {0, 1, 0});
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 0.5f, 1000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
    }
    // A frame of the engine: the wind moves the trees once a frame, not once a draw.
    std::vector<std::uint32_t> Frame(zeIInstance* instance) {
        GetZelta()->Update();
        return Pass(instance);
    }
    // One more render pass of the same frame.
    std::vector<std::uint32_t> Pass(zeIInstance* instance) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
        device->BeginScene();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        manager->Render(L"");
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    void Save(const std::string& name) {
        const auto out = OutputFolder(previousCurrent);
        std::filesystem::create_directories(out);
        ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        EXPECT_EQ(TextureLoader::SaveSurfaceToFile(out / name, ImageFileFormat::Png, back), S_OK);
        back->Release();
    }
    // Pixels mostly green (leaves) or brownish (bark: red over green over blue).
    static int Count(const std::vector<std::uint32_t>& pixels, bool leaves) {
        int n = 0;
        for (std::uint32_t p : pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (leaves ? (g > r + 40 && g > b + 40) : (r > g + 8 && g > b + 4 && r > 25)) ++n;
        }
        return n;
    }

    zeProceduralGardensManager* manager = nullptr;
    zeICamera* camera = nullptr;
    trees::Definition d;
    zeVegetationSettings settings;
};

TEST_F(VegetationRenderTest, TheSampleTreeShowsBarkAndLeaves) {
    // The sample tree of the data folder with its own bark and leaf atlas.
    zeTreeDesc* sample = manager->LoadTreeDefinition(L"Trees\\SampleTree.tdf");
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Sample Bark", {L"Textures\\Trees\\bark.dds"},
                                                           L"Vegetation Vertex Shader", L"Vegetation Pixel Shader", 0,
                                                           0, 0, nullptr),
              nullptr);
    ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(L"Sample Leaves", {L"Textures\\Trees\\leaves.dds"},
                                                           L"Vegetation Billboard Vertex Shader",
                                                           L"Vegetation Billboard Pixel Shader", 0, 0, 0, nullptr),
              nullptr);
    zeIBranch* tree = manager->CreateBranch(L"Sample", sample, L"Sample Bark", L"Sample Leaves", &settings, 0, nullptr);
    ASSERT_NE(tree, nullptr);
    zeIInstance* instance = tree->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    Look({0, 14, -40}, {0, 14, 0});
    const auto pixels = Frame(instance);
    Save("VegetationTree.png");
    EXPECT_GT(Count(pixels, false), 10) << "bark";
    EXPECT_GT(Count(pixels, true), 10) << "leaves";
    EXPECT_TRUE(Errors().empty());
}

// The environment's fog over the sample tree 40 units away: a range that ends short of it turns
// the tree into the fog colour, one beyond it leaves the bark and leaves as they are, and fog
// switched off (the range pushed out of sight) the same.
TEST_F(VegetationRenderTest, TheSceneFogTurnsAFarTreeIntoTheFogColour) {
    zeTreeDesc* sample = manager->LoadTreeDefinition(L"Trees\\SampleTree.tdf");
    ASSERT_NE(sample, nullptr);
    zeIBranch* tree = manager->CreateBranch(L"Sample", sample, L"Bark", L"Leaves", &settings, 0, nullptr);
    ASSERT_NE(tree, nullptr);
    zeIInstance* instance = tree->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    Look({0, 14, -40}, {0, 14, 0});
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    states->SetFogColour(1.0f, 0.0f, 1.0f, 1.0f);
    const auto magenta = [](const std::vector<std::uint32_t>& pixels) {
        int n = 0;
        for (std::uint32_t p : pixels) {
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            n += r > 200 && b > 200 && g < 60;
        }
        return n;
    };
    const struct {
        float start, end;
        bool fogged;
    } cases[] = {{0.0f, 20.0f, true}, {100.0f, 200.0f, false}, {1000000.0f, 1000000.0f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        states->SetFogRange(c.start, c.end);
        // The shared constants go to the device once a frame, before the scene draws.
        GetZelta()->Update();
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
        device->BeginScene();
        states->Render();
        instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        manager->Render(L"");
        device->EndScene();
        const auto pixels = sys::gfx::testing::ReadBackBufferPixels(device);
        if (c.fogged) {
            Save("VegetationFog.png");
            EXPECT_GT(magenta(pixels), 40);
            EXPECT_EQ(Count(pixels, true), 0) << "leaves";
        } else {
            EXPECT_EQ(magenta(pixels), 0);
            EXPECT_GT(Count(pixels, true), 10) << "leaves";
        }
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(VegetationRenderTest, TheDataFilesGrowAndTheLeafAtlasFillsFourCells) {
    for (const wchar_t* file : {L"Trees\\SampleTree.tdf", L"Trees\\SmallPlant.tdf"}) {
        zeTreeDesc* definition = manager->LoadTreeDefinition(file);
        ASSERT_NE(definition, nullptr);
        const std::vector<zeGrowthItem> items{{L"Data", {}, definition, &settings, nullptr}};
        manager->ClearRandomStreams();
        for (int level = 1; level <= 3; ++level) {
            auto* data = dynamic_cast<zeMeshDataBranch*>(manager->CreateMeshDataBranch(
                std::wstring(file) + std::to_wstring(level), items, static_cast<float>(level), 0.0f, 0, nullptr));
            ASSERT_NE(data, nullptr);
            EXPECT_GT(data->GetPartTriangleCount(0), 0);
            EXPECT_FALSE(data->GetLeafPlacements(0)->empty());
        }
    }
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(sys::os::ReadWholeFile(folder / "Textures/Trees/leaves.dds", bytes));
    Image atlas;
    ASSERT_TRUE(DdsCodec::Read(bytes, atlas));
    const auto& level = atlas.levels[0];
    const auto alpha = [&](std::uint32_t x, std::uint32_t y) { return level.data[y * level.rowPitch + x * 4 + 3]; };
    // Each preset's cell has a leaf at its middle and clear corners.
    for (int preset = 5; preset <= 8; ++preset) {
        const float* uv = RenderState::zeRenderStateManager::GetInstance()->GetPreset(preset);
        const float u = (uv[0] + uv[4]) * 0.5f, v = (uv[1] + uv[5]) * 0.5f;
        const float u0 = std::min(uv[0], uv[4]), v0 = std::min(uv[1], uv[5]);
        EXPECT_EQ(alpha(static_cast<std::uint32_t>(u * 64), static_cast<std::uint32_t>(v * 64)), 255) << preset;
        EXPECT_EQ(alpha(static_cast<std::uint32_t>(u0 * 64), static_cast<std::uint32_t>(v0 * 64)), 0) << preset;
    }
}

TEST_F(VegetationRenderTest, ALeafKeepsItsScreenSizeAsTheCameraCircles) {
    // One leaf of size 3 half way up a trunk that is not drawn.
    zeLeafDesc& leaf = d.Leaves(d.Trunk(), 1);
    leaf.m_FirstLeafMin = leaf.m_FirstLeafMax = 5.0f;
    leaf.m_SpacingMin = leaf.m_SpacingMax = 100.0f;
    leaf.m_LeafSize = 3.0f;
    settings.hideTrunk = 1;
    zeIBranch* tree = manager->CreateBranch(L"Leaf", &d.tree, L"Bark", L"Leaves", &settings, 0, nullptr);
    ASSERT_NE(tree, nullptr);
    zeIInstance* instance = tree->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    std::vector<int> sizes;
    for (float angle : {0.0f, 0.7f, 1.6f, 2.9f, 4.4f}) {
        Look({20.0f * std::sin(angle), 5.0f, -20.0f * std::cos(angle)}, {0, 5, 0});
        sizes.push_back(Count(Frame(instance), true));
        if (angle == 0.0f) Save("VegetationLeaf.png");
    }
    ASSERT_GT(sizes[0], 20);
    for (int size : sizes) EXPECT_NEAR(size, sizes[0], sizes[0] / 10 + 2);
}

TEST_F(VegetationRenderTest, ABendingWindMovesTheTreeFromFrameToFrame) {
    d.Trunk().m_TexU1 = d.Trunk().m_TexV1 = 1.0f;
    d.Trunk().m_BendSensitivity = 1.0f;
    d.Trunk().m_RadiusRatio = 0.04f;
    zeIBranch* tree = manager->CreateBranch(L"Windy", &d.tree, L"Bark", L"", &settings, 0, nullptr);
    ASSERT_NE(tree, nullptr);
    Gust gust;
    for (int k = 1; k <= 3; ++k) {
        auto* level = dynamic_cast<zeMeshDataBranch*>(manager->FindMeshDataBranch(L"Windy" + std::to_wstring(k) + L" MD"));
        ASSERT_NE(level, nullptr);
        level->GetPart(0).bend = &gust;
    }
    zeIInstance* instance = tree->CreateInstance(L"T", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
    Look({0, 6, -18}, {0, 6, 0});
    gust.speed = 0.0f;
    const auto still = Frame(instance);
    const auto again = Frame(instance);
    EXPECT_EQ(still, again);
    gust.speed = 150.0f;
    const auto bent = Frame(instance);
    Save("VegetationWind.png");
    EXPECT_NE(bent, still);
    // Another pass of the same frame draws the tree as the first did, whatever the wind does now.
    gust.speed = -150.0f;
    EXPECT_EQ(Pass(instance), bent);
    // With the switch off the tree stands still whatever the wind does.
    manager->SetFlag(0);
    gust.speed = -150.0f;
    EXPECT_EQ(Frame(instance), bent);
    manager->SetFlag(1);
    EXPECT_NE(Frame(instance), bent);
}

// A grass quad drawn through the billboard program while "Wind Grass" runs as the world runs it,
// each frame named current the way a grass billboard names it before it draws: the blades move
// from every frame to the next, and stand still in still air. A larger target than the back
// buffer keeps a frame's sway above a pixel.
TEST_F(VegetationRenderTest, GrassSwaysWithTheGrassWindFromFrameToFrame) {
    ASSERT_EQ(GetMeshManager()->Init(), 1);
    constexpr std::uint32_t kTarget = 256;
    IPixelShader* white = nullptr;
    ASSERT_EQ(device->CreatePixelShader("layout(location = 0) out vec4 oColor;\nvoid main() { oColor = vec4(1.0); }\n",
                                        &white),
              S_OK);
    ITexture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(kTarget, kTarget, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                    &target),
              S_OK);
    ISurface* surface = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), S_OK);
    ISurface* backBuffer = nullptr;
    ISurface* depth = nullptr;
    device->GetRenderTarget(0, &backBuffer);
    device->GetDepthStencilSurface(&depth);

    zeIWind* grass = manager->FindWind(kWindGrass);
    ASSERT_NE(grass, nullptr);
    zeEventManager world;
    dynamic_cast<zeIProcess*>(grass)->RegisterEvents(&world);
    world.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // A billboard that sways with the grass wind and one that does not, as the scenery sets them up.
    zeEventManager swaying, upright;
    for (auto [billboard, choice] : {std::pair{&swaying, kWindValueGrass}, std::pair{&upright, kWindValueNone}}) {
        billboard->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIProceduralGardensManager::SelectWind>(manager),
                                 manager, choice, kUnlimitedLifetime, 0.0f, 0, true);
        billboard->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    zeEventManager* billboard = &upright;
    Mesh::zeDescBillboardMeshData record(L"Grass MD", 0, nullptr);
    Mesh::zeBillboardMeshDataPlatform data(&record);
    Look({0, 3, -10}, {0, 3, 0});
    auto* root = ::Zelta::Zelta::GetInstance();
    root->SetFrameFactor(1.0f);
    const auto frame = [&] {
        clock.AdvanceSeconds(1.0 / 30);
        root->GetSystemStopWatch()->GetElapsed();
        world.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        manager->Update(0);
        device->SetRenderTarget(0, surface);
        device->SetDepthStencilSurface(nullptr);
        Viewport viewport;
        viewport.Width = viewport.Height = kTarget;
        device->SetViewport(&viewport);
        device->SetRenderState(D3DRS_ZENABLE, 0);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        billboard->Dispatch(ZE_EVENT_RENDER);
        GetMaterialManager()->FindShader(L"Billboard Vertex Shader")->Apply(0);
        device->SetPixelShader(white);
        data.Prepare(0);
        const float offset[4] = {0, 2, 0, 0}, scale[4] = {6, 6, 0, 1}, uv[4] = {0, 0, 1, 1};
        device->SetVertexShaderConstantF(36, offset, 1);
        device->SetVertexShaderConstantF(46, scale, 1);
        device->SetVertexShaderConstantF(56, uv, 1);
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2);
        device->EndScene();
        device->SetRenderTarget(0, backBuffer);
        device->SetDepthStencilSurface(depth);
        return sys::gfx::testing::ReadSurfacePixels(device, surface);
    };

    const auto still = frame();
    EXPECT_EQ(manager->GetValue(), nullptr);
    EXPECT_EQ(frame(), still);
    billboard = &swaying;
    // The quad sways with the first strand: its speed, heading and tilt after each frame.
    const zeIWindInstance* strand = grass->GetInstance(0);
    std::vector<std::vector<std::uint32_t>> frames;
    std::vector<std::array<float, 3>> strands;
    for (int i = 0; i < 30; ++i) {
        frames.push_back(frame());
        strands.push_back({strand->GetSpeed(), strand->GetDirection(), strand->GetTilt()});
    }
    EXPECT_EQ(manager->GetValue(), grass);
    EXPECT_EQ(TextureLoader::SaveSurfaceToFile(OutputFolder(previousCurrent) / "VegetationGrass.png",
                                               ImageFileFormat::Png, surface),
              S_OK);
    EXPECT_NE(frames[0], still);
    // Every frame in which the wind moved shows it; the wind rests only for the update in which a
    // strand takes its next key.
    int moved = 0;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        if (strands[i] == strands[i - 1]) continue;
        ++moved;
        EXPECT_NE(frames[i], frames[i - 1]) << "frame " << i;
    }
    EXPECT_GE(moved, 25);

    device->SetPixelShader(nullptr);
    device->SetVertexShader(nullptr);
    device->SetVertexDeclaration(nullptr);
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    backBuffer->Release();
    if (depth) depth->Release();
    surface->Release();
    target->Release();
    white->Release();
    if (auto* meshes = Mesh::zeMeshManager::PeekInstance()) meshes->Shutdown();
}

}  // namespace
}  // namespace Zelta::testing
