// The water on the off-screen GL device: a red box above the water and a green box below it,
// drawn through the mesh manager's passes. The reflection holds only the upper box, mirrored in the
// water plane; the refraction only the lower one; the frame shows the surface. The frame and both
// targets are saved as PNG files among the test outputs; F4 writes the targets into the working
// folder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/framework/EditorOptions.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshPartDescription.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/Texture.h"
#include "sys/gfx/TextureLoader.h"
#include "sys/input/ScriptedInput.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "tests/engine/water/WaterFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

using namespace sys::gfx;

struct Rgb {
    int r, g, b;
};

// `start` is the working folder the test began in (it works in a folder of its own).
std::filesystem::path OutputFolder(const std::filesystem::path& start) {
    if (const char* folder = std::getenv("ZELTA_TEST_OUTPUT_DIR")) return folder;
    return start / "test_outputs";
}

std::vector<std::uint8_t> Solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    const std::uint8_t bgra[4] = {b, g, r, 255};
    return MakeDds(4, 4, 1, bgra);
}

// The colour of a texel of a target, read back whole.
class TargetPixels {
public:
    explicit TargetPixels(ITexture* texture) {
        EXPECT_EQ(TextureLoader::ReadTexture(texture, image), S_OK);
        width = image.levels.empty() ? 0 : image.levels[0].width;
    }
    Rgb At(float u, float v) const {
        const auto& level = image.levels[0];
        const auto x = std::min(static_cast<std::uint32_t>(u * level.width), level.width - 1);
        const auto y = std::min(static_cast<std::uint32_t>(v * level.height), level.height - 1);
        const std::uint8_t* p = level.data.data() + y * level.rowPitch + x * 4;
        return {p[2], p[1], p[0]};
    }
    // How many texels are mostly red or mostly green.
    int Count(bool red) const {
        const auto& level = image.levels[0];
        int n = 0;
        for (std::uint32_t y = 0; y < level.height; ++y)
            for (std::uint32_t x = 0; x < level.width; ++x) {
                const std::uint8_t* p = level.data.data() + y * level.rowPitch + x * 4;
                const int r = p[2], g = p[1], b = p[0];
                if (red ? (r > 150 && g < 80 && b < 80) : (g > 150 && r < 80 && b < 80)) ++n;
            }
        return n;
    }
    Image image;
    std::uint32_t width = 0;
};

class WaterRenderTest : public WaterGLTest {
protected:
    void SetUp() override {
        WaterGLTest::SetUp();
        meshes = GetMeshManager();
        meshes->Init();
        // The mesh manager's start misses the data files of its own models here.
        sink.Clear();
        water = StartManager();
        CopyDataFile("Models/Static/Crate.stm");
        Write("Textures/red.dds", Solid(255, 0, 0));
        Write("Textures/green.dds", Solid(0, 255, 0));
        Write("Textures/yellow.dds", Solid(255, 255, 0));
        for (auto [name, texture] :
             {std::pair{L"Red", L"Textures\\red.dds"}, std::pair{L"Green", L"Textures\\green.dds"},
              std::pair{L"Yellow", L"Textures\\yellow.dds"}})
            ASSERT_NE(GetMaterialManager()->CreateMaterialTextures(name, {texture}, L"Unlit Vertex Shader",
                                                                   L"Unlit Pixel Shader", 0, 0, 0, nullptr),
                      nullptr);
        // Everything takes part in the water's passes; the park's water lies at y = 0.
        g_Options.reflectScenery = 1;
        g_Options.refractScenery = 1;
        GetZelta()->SetWaterEffects(1);
        GetZelta()->SetReflectMeshes(1);
        GetZelta()->SetRefractMeshes(1);
        settings = WaterSettings();
        settings.m_WaterFogColour = {0.0f, 0.0f, 1.0f};
        scene.water = &settings;
        table.scenes[0] = &scene;
        table.count = 1;
        g_SceneTable = &table;

        upper = Box(L"Upper", L"Red", {-2.0f, 3.0f, 0.0f});
        lower = Box(L"Lower", L"Green", {2.0f, -2.0f, 0.0f});
        // A post through the water, from y = -6 to 2.
        post = Box(L"Post", L"Yellow", {-5.0f, -2.0f, 0.0f}, {2, 8, 2});
        Look(kEye, {0, 0, 0});
        surface = dynamic_cast<Water::zeWaterPlatform*>(water->CreateWater(Water::kSceneWaterName, &settings, 0, &hub));
        ASSERT_NE(surface, nullptr);
        // The water's programs compile on the device.
        for (const std::wstring& error : Errors()) ADD_FAILURE() << std::string(error.begin(), error.end());
        sink.Clear();
    }
    void TearDown() override {
        sys::input::SetInputSource(nullptr);
        g_SceneTable = nullptr;
        GetZelta()->SetWaterEffects(0);
        parts.clear();
        WaterGLTest::TearDown();
    }

    zeIInstance* Box(const std::wstring& name, const std::wstring& material, const Vec3& at,
                     const Vec3& scale = {2, 2, 2}) {
        auto part = std::make_unique<Mesh::zeMeshPartDescription>();
        part->m_Levels.emplace_back(0.0f, std::vector<std::wstring>{L"Models\\Static\\Crate.stm"});
        part->m_Material = material;
        std::vector<Mesh::zeMeshPartDescription*> list{part.get()};
        parts.push_back(std::move(part));
        Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMeshParts(name, list, 0, nullptr);
        EXPECT_NE(mesh, nullptr);
        if (!mesh) return nullptr;
        zeIInstance* instance = mesh->CreateInstance(L"I", at, scale, {0, 0, 0}, 1);
        EXPECT_NE(instance, nullptr);
        if (!instance) return nullptr;
        instance->UpdateTransform();
        instance->UpdateBoundingBox();
        return instance;
    }

    // One frame in the application's order: the culling shows both boxes (which arms their
    // passes), the world's render arms the water, the water renders its passes and its surface,
    // the meshes draw.
    void Frame() {
        hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        water->Update(0);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF808080, 1.0f, 0);
        device->BeginScene();
        for (zeIInstance* box : {upper, lower, post}) box->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        hub.Dispatch(ZE_EVENT_RENDER);
        water->Render(0);
        meshes->Render(L"");
        device->EndScene();
    }
    void Save(const std::string& name, ISurface* surface) {
        const auto folder = OutputFolder(previousCurrent);
        std::filesystem::create_directories(folder);
        EXPECT_EQ(TextureLoader::SaveSurfaceToFile(folder / name, ImageFileFormat::Png, surface), S_OK);
    }
    void SaveFrame(const std::string& name) {
        ISurface* back = nullptr;
        ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
        Save(name, back);
        back->Release();
    }
    void SaveTexture(const std::string& name, ITexture* texture) {
        const auto folder = OutputFolder(previousCurrent);
        std::filesystem::create_directories(folder);
        EXPECT_EQ(TextureLoader::SaveTextureToFile(folder / name, ImageFileFormat::Png, texture), S_OK);
    }
    // Where a world point lies in a target that the camera's view covers (u, v from the top left).
    std::pair<float, float> ScreenOf(const Vec3& point) const {
        Mat4 viewProjection;
        sys::math::MatrixMultiply(&viewProjection, view, projection);
        Vec3 clip;
        sys::math::Vec3TransformCoord(&clip, point, viewProjection);
        return {(clip.x + 1.0f) * 0.5f, (1.0f - clip.y) * 0.5f};
    }

    const Vec3 kEye{0.0f, 4.0f, -12.0f};
    zeIMeshManager* meshes = nullptr;
    zeWaterManager* water = nullptr;
    Water::zeWaterPlatform* surface = nullptr;
    zeEventManager hub;
    zeWaterData settings;
    SceneRecord scene;
    SceneTable table;
    zeIInstance* upper = nullptr;
    zeIInstance* lower = nullptr;
    zeIInstance* post = nullptr;
    std::vector<std::unique_ptr<Mesh::zeMeshPartDescription>> parts;
};

TEST_F(WaterRenderTest, ReflectionHoldsTheUpperBoxMirroredAndRefractionTheLowerOne) {
    Frame();
    Water::CXBoxSample* effect = surface->GetEffect();
    ASSERT_NE(effect, nullptr);
    const TargetPixels reflection(effect->GetReflection().target.texture);
    const TargetPixels refraction(effect->GetRefraction().target.texture);
    SaveTexture("WaterReflection.png", effect->GetReflection().target.texture);
    SaveTexture("WaterRefraction.png", effect->GetRefraction().target.texture);
    EXPECT_EQ(reflection.width, 1024u);
    EXPECT_EQ(refraction.width, 512u);

    // The reflection: red where the upper box's mirror image lies, nothing green anywhere, black
    // where the lower box's mirror image would be.
    EXPECT_GT(reflection.Count(true), 1000);
    EXPECT_EQ(reflection.Count(false), 0);
    auto [mu, mv] = ScreenOf({-2.0f, -3.0f, 0.0f});
    const Rgb mirrored = reflection.At(mu, mv);
    EXPECT_GT(mirrored.r, 150);
    EXPECT_LT(mirrored.g, 80);
    auto [lu, lv] = ScreenOf({2.0f, 2.0f, 0.0f});
    const Rgb empty = reflection.At(lu, lv);
    EXPECT_LT(empty.r + empty.g + empty.b, 30) << "cleared to black";

    // The refraction: green where the lower box lies, nothing red, the water's fog colour (blue)
    // elsewhere.
    EXPECT_GT(refraction.Count(false), 200);
    EXPECT_EQ(refraction.Count(true), 0);
    auto [gu, gv] = ScreenOf({2.0f, -2.0f, 0.0f});
    const Rgb green = refraction.At(gu, gv);
    EXPECT_GT(green.g, 150);
    EXPECT_LT(green.r, 80);
    auto [uu, uv] = ScreenOf({-2.0f, 3.0f, 0.0f});
    const Rgb fog = refraction.At(uu, uv);
    EXPECT_GT(fog.b, 200);
    EXPECT_LT(fog.r + fog.g, 30);
    // The post through the water: the refraction keeps only what lies below y = 0.5, the
    // reflection only what lies above it (seen mirrored).
    const auto yellow = [](const Rgb& c) { return c.r > 150 && c.g > 150 && c.b < 80; };
    auto [pu, pv] = ScreenOf({-5.0f, -1.0f, 0.0f});
    EXPECT_TRUE(yellow(refraction.At(pu, pv)));
    auto [qu, qv] = ScreenOf({-5.0f, 1.5f, 0.0f});
    EXPECT_FALSE(yellow(refraction.At(qu, qv)));
    auto [ru, rv] = ScreenOf({-5.0f, -1.2f, 0.0f});
    EXPECT_TRUE(yellow(reflection.At(ru, rv))) << "the post's upper part, mirrored";
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? "" : std::string(Errors()[0].begin(), Errors()[0].end()));
}

TEST_F(WaterRenderTest, TheFrameShowsTheSurfaceWhereTheWaterLies) {
    water->SetFlag(0);
    Frame();
    const std::vector<std::uint32_t> dry = sys::gfx::testing::ReadBackBufferPixels(device);
    water->SetFlag(1);
    Frame();
    const std::vector<std::uint32_t> wet = sys::gfx::testing::ReadBackBufferPixels(device);
    SaveFrame("WaterFrame.png");
    ASSERT_EQ(dry.size(), wet.size());
    ASSERT_EQ(dry.size(), static_cast<std::size_t>(kSize * kSize));
    // Rows below the horizon change; the rows at the top (sky above the water) do not.
    const auto changed = [&](std::uint32_t y0, std::uint32_t y1) {
        int n = 0;
        for (std::uint32_t y = y0; y < y1; ++y)
            for (std::uint32_t x = 0; x < kSize; ++x) n += dry[y * kSize + x] != wet[y * kSize + x];
        return n;
    };
    EXPECT_GT(changed(kSize * 3 / 4, kSize), static_cast<int>(kSize * kSize / 4) * 9 / 10);
    EXPECT_EQ(changed(0, 4), 0);
    // Not empty: the surface pixels are neither the clear grey nor all one value.
    int grey = 0;
    for (std::uint32_t y = kSize * 3 / 4; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) grey += (wet[y * kSize + x] & 0xFFFFFF) == 0x808080;
    EXPECT_EQ(grey, 0);
    EXPECT_TRUE(Errors().empty());
}

// The surface itself in the frame: where the upper box's mirror image lies the water is redder
// with the reflection drawn than without it, and no water pixel near the eye is the surface fog
// colour.
TEST_F(WaterRenderTest, TheSurfaceShowsTheMirroredBoxNotTheFogColour) {
    // Low over the water, which reflects more the flatter it is seen.
    Look({0.0f, 1.0f, -14.0f}, {0.0f, 0.5f, 0.0f});
    Frame();
    const std::vector<std::uint32_t> wet = sys::gfx::testing::ReadBackBufferPixels(device);
    SaveFrame("WaterSurfaceMirror.png");
    settings.m_ReflectMeshes = 0;
    Frame();
    const std::vector<std::uint32_t> unreflected = sys::gfx::testing::ReadBackBufferPixels(device);
    ASSERT_EQ(wet.size(), static_cast<std::size_t>(kSize * kSize));
    // The mean red of the 5 x 5 pixels around (u, v).
    const auto red = [&](const std::vector<std::uint32_t>& pixels, float u, float v) {
        const int cx = static_cast<int>(u * kSize), cy = static_cast<int>(v * kSize);
        int sum = 0, n = 0;
        for (int y = std::max(cy - 2, 0); y <= std::min(cy + 2, static_cast<int>(kSize) - 1); ++y)
            for (int x = std::max(cx - 2, 0); x <= std::min(cx + 2, static_cast<int>(kSize) - 1); ++x, ++n)
                sum += static_cast<int>(pixels[static_cast<std::size_t>(y) * kSize + x] >> 16 & 0xFF);
        return n ? sum / n : 0;
    };
    auto [mu, mv] = ScreenOf({-2.0f, -3.0f, 0.0f});
    EXPECT_GT(red(wet, mu, mv), red(unreflected, mu, mv) + 20) << "the mirrored box";
    auto [gu, gv] = ScreenOf({2.0f, -2.5f, 0.0f});
    EXPECT_NEAR(red(wet, gu, gv), red(unreflected, gu, gv), 12) << "nothing mirrored over the lower box";
    const std::uint32_t fog = Water::CWater::FogColour(settings) & 0xFFFFFF;
    int fogged = 0;
    for (std::uint32_t y = kSize * 3 / 4; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) fogged += (wet[y * kSize + x] & 0xFFFFFF) == fog;
    EXPECT_EQ(fogged, 0);
}

// Two surface fog colours: from near the water nothing close to the eye changes; from high above
// all the water does, the far water more than the near.
TEST_F(WaterRenderTest, SurfaceFogTintsTheWaterByItsDistanceFromTheEye) {
    const auto frameWithFog = [&](float r, float g, float b) {
        settings.m_SurfaceFogColour = {r, g, b};
        Frame();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    };
    // Summed channel differences of row y between two frames.
    const auto rowChange = [&](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b,
                               std::uint32_t y) {
        long sum = 0;
        for (std::uint32_t x = 0; x < kSize; ++x)
            for (int shift : {0, 8, 16})
                sum += std::abs(static_cast<int>(a[y * kSize + x] >> shift & 0xFF) -
                                static_cast<int>(b[y * kSize + x] >> shift & 0xFF));
        return sum;
    };
    std::vector<std::uint32_t> black = frameWithFog(0, 0, 0), white = frameWithFog(255, 255, 255);
    for (std::uint32_t y = kSize * 3 / 4; y < kSize; ++y) EXPECT_EQ(rowChange(black, white, y), 0) << "row " << y;

    Look({0.0f, 200.0f, -200.0f}, {0.0f, 0.0f, 0.0f});
    black = frameWithFog(0, 0, 0);
    white = frameWithFog(255, 255, 255);
    const long nearRow = rowChange(black, white, kSize - 2), farRow = rowChange(black, white, 2);
    EXPECT_GT(nearRow, 0);
    EXPECT_GT(farRow, nearRow * 2);
}

TEST_F(WaterRenderTest, HoldingF4WritesBothTargetsIntoTheWorkingFolder) {
    sys::input::ScriptedInput input;
    sys::input::SetInputSource(&input);
    Frame();
    for (const char* file : {"waterreflection.dds", "waterrefraction.bmp"})
        EXPECT_FALSE(std::filesystem::exists(folder / file)) << file;
    input.SetKeys({sys::input::VK_F1 + 3});
    Frame();
    struct Case {
        const char* file;
        std::uint32_t size;
    };
    for (const Case& c : {Case{"waterreflection.dds", 1024}, Case{"waterreflection.bmp", 1024},
                          Case{"waterrefraction.dds", 512}, Case{"waterrefraction.bmp", 512}}) {
        ASSERT_TRUE(std::filesystem::exists(std::filesystem::current_path() / c.file)) << c.file;
        Image image;
        ASSERT_EQ(TextureLoader::LoadImageFile(std::filesystem::current_path() / c.file, image), S_OK) << c.file;
        EXPECT_EQ(image.levels[0].width, c.size) << c.file;
        EXPECT_EQ(image.levels[0].height, c.size) << c.file;
    }
    // The refraction dump holds the lower box too.
    Image refraction;
    ASSERT_EQ(TextureLoader::LoadImageFile(std::filesystem::current_path() / "waterrefraction.bmp", refraction), S_OK);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
