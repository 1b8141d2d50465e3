// The terrain drawn on the GL device off screen through its own programs: a 33 x 33 ground with
// solid-colour textures seen from straight above, probed pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Instance.h"
#include "engine/core/RenderStateManager.h"
#include "engine/material/ShaderPlatform.h"
#include "tests/engine/terrain/TerrainFixture.h"
#include "tests/sys/gfx/OffscreenTarget.h"

namespace Zelta::testing {
namespace {

constexpr std::uint32_t kClear = 0xFF0000FF;  // blue

struct Rgb {
    int r, g, b;
};
Rgb Channels(std::uint32_t argb) {
    return {static_cast<int>(argb >> 16 & 0xFF), static_cast<int>(argb >> 8 & 0xFF), static_cast<int>(argb & 0xFF)};
}

using Textures = std::vector<std::pair<std::string, std::uint32_t>>;

class TerrainProbeTest : public TerrainGLTest {
protected:
    // The twelve solid-colour textures of the terrain's material, in sampler order.
    virtual Textures GroundTextures() const {
        // Grass green, dirt brown, cliff grey; mix-ins, masks and bumps neutral.
        return {{"grass.dds", 0xFF20C020},   {"bump.dds", 0xFF8080FF},    {"neutral.dds", 0xFF808080},
                {"neutral.dds", 0xFF808080}, {"dirt.dds", 0xFFA06020},    {"bump.dds", 0xFF8080FF},
                {"neutral.dds", 0xFF808080}, {"neutral.dds", 0xFF808080}, {"cliff.dds", 0xFF909090},
                {"bump.dds", 0xFF8080FF},    {"neutral.dds", 0xFF808080}, {"neutral.dds", 0xFF808080}};
    }
    // The 33 x 33 height map's grey at (x, z).
    virtual std::uint32_t GroundHeight(std::uint32_t, std::uint32_t) const { return 0; }

    void SetUp() override {
        TerrainGLTest::SetUp();
        std::vector<std::wstring> names;
        for (const auto& [file, colour] : GroundTextures()) {
            const std::uint32_t c = colour;
            Write(file, TerrainImage(4, 4, [c](std::uint32_t, std::uint32_t) { return c; }));
            names.emplace_back(file.begin(), file.end());
        }
        Write("white.dds", TerrainImage(4, 4, [](std::uint32_t, std::uint32_t) { return Grey(255); }));
        const std::wstring heights =
            HeightMap("ground.dds", 33, 33, [this](std::uint32_t x, std::uint32_t z) { return Grey(GroundHeight(x, z)); });
        terrain = MakeTerrain(L"Terrain", heights, names);
        ASSERT_NE(terrain, nullptr);
        ASSERT_EQ(terrain->GetGroupCount(), 1);
        terrain->CreateInstances(L"Terrain Instance", {}, {}, 0, &instances);
        ASSERT_EQ(instances.size(), 4u);

        // From 400 straight above, +x to the right and +z up the picture: the ground's 320 units
        // span about 47 of the 64 pixels.
        auto* cameras = Camera::zeCameraManager::GetInstance();
        zeICamera* camera =
            cameras->CreateCamera(L"Above", {0, 400, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f, 0, nullptr);
        ASSERT_NE(camera, nullptr);
        cameras->SetCurrentCamera(camera);
        Mat4 view, projection;
        sys::math::MatrixLookAtLH(&view, {0, 400, 0}, {0, 0, 0}, {0, 0, 1});
        sys::math::MatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 1000.0f);
        camera->SetViewMatrix(view);
        camera->SetProjectionMatrix(projection);
        zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
        states->Init();
        states->SetLightDirection(0, -1, 0);
        // No scene fog: the probes read the ground's own colours.
        states->SetFogRange(1000000.0f, 1000000.0f);
    }

    // One frame in which every patch is seen.
    std::vector<std::uint32_t> Frame() {
        device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
        device->BeginScene();
        RenderState::zeRenderStateManager::GetInstance()->Render();
        for (zeIInstance* instance : instances) instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
        manager->Render(0);
        device->EndScene();
        return sys::gfx::testing::ReadBackBufferPixels(device);
    }
    // The pixel over the ground point (x, z) at height y.
    static std::uint32_t At(const std::vector<std::uint32_t>& pixels, float x, float z, float y = 0.0f) {
        const float k = 32.0f / ((400.0f - y) * std::tan(0.5f));
        const auto px = static_cast<std::uint32_t>(32.0f + x * k), py = static_cast<std::uint32_t>(32.0f - z * k);
        return pixels[py * kSize + px];
    }

    Terrain::zeTerrain* terrain = nullptr;
    std::vector<zeIInstance*> instances;
};

TEST_F(TerrainProbeTest, TheGroundShowsOverThePatchesAndTheClearColourBeyond) {
    for (const wchar_t* name :
         {L"Terrain Vertex Shader", L"Terrain Pixel Shader", L"Terrain Vertex Shader 3", L"Terrain Pixel Shader 3"}) {
        auto* shader = dynamic_cast<Material::zeShaderPlatform*>(GetMaterialManager()->FindShader(name));
        ASSERT_NE(shader, nullptr) << name;
        EXPECT_TRUE(shader->GetVertexShader() || shader->GetPixelShader()) << name << " did not compile";
    }
    const std::vector<std::uint32_t> pixels = Frame();
    for (auto [x, z] : {std::pair{0.0f, 0.0f}, {-120.0f, 100.0f}, {140.0f, -140.0f}}) {
        const Rgb c = Channels(At(pixels, x, z));
        EXPECT_GT(c.g, 150) << x << "," << z;
        EXPECT_LT(c.r, 80) << x << "," << z;
        EXPECT_LT(c.b, 80) << x << "," << z;
    }
    EXPECT_EQ(pixels[1 * kSize + 1], kClear);
    EXPECT_EQ(pixels[62 * kSize + 62], kClear);
    EXPECT_EQ(pixels[32 * kSize + 1], kClear);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(TerrainProbeTest, ACommittedRaiseChangesTheProbedPixels) {
    // Ground above 100 shows dirt; the brush levels a square around the middle up to 200.
    TerrainSettingsRecord brush;
    brush.m_HeightThresholds = {100, 10000};
    manager->SetBrush(brush);
    const Rgb before = Channels(At(Frame(), 0, 0));
    EXPECT_GT(before.g, 150);
    brush.m_Construction = 2;
    brush.m_Position = {0, 200, 0};
    brush.m_Step = 200;
    brush.m_Scale = brush.m_BaseScale = {100, 0, 100};
    brush.m_Apply = 1;
    manager->SetBrush(brush);
    Frame();  // the request is carried out at this draw
    const std::vector<std::uint32_t> pixels = Frame();
    const Rgb raised = Channels(At(pixels, 0, 0));
    EXPECT_GT(raised.r, raised.g + 40) << "dirt";
    const Rgb aside = Channels(At(pixels, -120, -120));
    EXPECT_GT(aside.g, 150) << "grass";
}

TEST_F(TerrainProbeTest, APlacedBrushTintsOnlyItsRectangle) {
    TerrainSettingsRecord brush;
    brush.m_Placement = 2;
    brush.m_HeightMap = GetMaterialManager()->CreateTextureFromFile(L"white", L"white.dds", -1, nullptr, 0, 0, nullptr);
    brush.m_Position = {80, 0, 80};
    brush.m_Scale = brush.m_BaseScale = {100, 0, 100};
    manager->SetBrush(brush);
    const std::vector<std::uint32_t> pixels = Frame();
    const Rgb inside = Channels(At(pixels, 80, 80));
    EXPECT_GT(inside.r, 150);
    EXPECT_LT(inside.g, 150);
    for (auto [x, z] : {std::pair{-80.0f, 80.0f}, {80.0f, -80.0f}, {0.0f, 0.0f}}) {
        const Rgb outside = Channels(At(pixels, x, z));
        EXPECT_LT(outside.r, 80) << x << "," << z;
        EXPECT_GT(outside.g, 150) << x << "," << z;
    }
}

TEST_F(TerrainProbeTest, TheShadowMapDarkensTheGroundBehindACaster) {
    // Every point of the view falls on the middle of the light's map at depth one half.
    Mat4 toLight;
    for (auto& row : toLight.m)
        for (float& v : row) v = 0.0f;
    toLight.m[0][0] = toLight.m[1][1] = 1e-6f;
    toLight.m[3][2] = 0.5f;
    toLight.m[3][3] = 1.0f;
    RenderState::zeRenderStateManager::GetInstance()->SetShadowMatrix(toLight);
    sys::gfx::ITexture* shadow = nullptr;
    ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, sys::gfx::D3DFMT_R32F, sys::gfx::D3DPOOL_MANAGED, &shadow), S_OK);
    const auto fill = [&](float depth) {
        sys::gfx::LockedRect locked;
        ASSERT_EQ(shadow->LockRect(0, &locked, nullptr, 0), S_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch)[x] = depth;
        shadow->UnlockRect(0);
    };
    device->SetTexture(13, shadow);
    fill(0.9f);  // the caster lies beyond the ground: lit
    const Rgb lit = Channels(At(Frame(), 0, 0));
    fill(0.1f);  // nearer the light: in its shadow, only the ambient light is left
    const Rgb shaded = Channels(At(Frame(), 0, 0));
    device->SetTexture(13, nullptr);
    shadow->Release();
    EXPECT_GT(lit.g, 200);
    EXPECT_LT(shaded.g, 80);
    EXPECT_GT(shaded.g, 20);
}

// Ground textures of one flat colour each, as plain sample content has them: every mix-in, mask and
// bump a shade of green. A ridge along z, its two sides facing the sun and away from it.
class FlatColouredGroundProbeTest : public TerrainProbeTest {
protected:
    Textures GroundTextures() const override {
        Textures textures;
        for (std::uint32_t i = 0; i < 12; ++i)
            textures.emplace_back("ground" + std::to_string(i) + ".dds", 0xFF000000 | 60u << 16 | (90 + 10 * i) << 8 | 40u);
        return textures;
    }
    // 100 grey levels on the ridge at x = 16, falling by 6 a step on either side.
    std::uint32_t GroundHeight(std::uint32_t x, std::uint32_t) const override {
        return 100 - 6 * static_cast<std::uint32_t>(std::abs(static_cast<int>(x) - 16));
    }
};

TEST_F(FlatColouredGroundProbeTest, FlatMapsNeitherTintNorBrightenAndTheSlopesAreLitByTheirNormals) {
    // The sun shines down towards +x: the side rising towards the ridge faces it.
    RenderState::zeRenderStateManager::GetInstance()->SetLightDirection(1, -1, 0);
    const std::vector<std::uint32_t> pixels = Frame();
    // Grid column 8 (x = -80) and 24 (x = 80), 52 grey levels up.
    const Rgb sunny = Channels(At(pixels, -80, 0, 52)), shaded = Channels(At(pixels, 80, 0, 52));
    for (const Rgb& c : {sunny, shaded}) {
        EXPECT_LT(c.g, 250) << "not over-bright";
        // The diffuse maps' hue (red about two thirds of green, blue under half), not the product of
        // every green map.
        EXPECT_NEAR(static_cast<double>(c.r) / c.g, 0.55, 0.2) << c.r << "," << c.g << "," << c.b;
        EXPECT_NEAR(static_cast<double>(c.b) / c.g, 0.35, 0.15) << c.r << "," << c.g << "," << c.b;
    }
    EXPECT_GT(sunny.g, shaded.g + 25) << "the side facing the sun is the brighter";
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
