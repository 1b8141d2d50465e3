// The light pane's edits on the running light map (off-screen GL): a placed light of the scene is
// painted from its record, so a "Light Color" edit with no light selected shows as that colour
// under the light at the light map's next update, with nothing rebuilt; an "Offset X" edit moves
// the lit patch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "editor/tools/LightToolEngine.h"
#include "editor/tools/LightToolPresenter.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/gfx/TextureLoader.h"
#include "tests/engine/light/LightFixture.h"

namespace Zelta::testing {
namespace {

class LightToolLightMap : public LightTest<MaterialGLTest> {};

// Blue, green, red of the light map's texel (x, y).
std::vector<int> Texel(Light::zeLightMapPlatform* map, std::uint32_t x, std::uint32_t y) {
    sys::gfx::Image image;
    EXPECT_EQ(sys::gfx::TextureLoader::ReadSurface(map->GetSurface(), image), S_OK);
    if (image.levels.empty()) return {};
    const std::uint8_t* p = image.levels[0].data.data() + (static_cast<std::size_t>(y) * 512 + x) * 4;
    return {p[0], p[1], p[2]};
}

// One scene in the scene table, holding one light as the tool places it 100 units above the origin.
struct OneLightScene {
    explicit OneLightScene(float attenuation) {
        table.scenes[0] = &scene;
        table.count = 1;
        g_SceneTable = &table;
        LightToolState placing;
        placing.m_Position = Vec3(0, 100, 0);
        placing.m_Attenuation = attenuation;
        scene.lights.push_back(new zeSceneLight(placing.MakeSceneLight(0)));
    }
    ~OneLightScene() {
        g_SceneTable = nullptr;
        for (zeSceneLight* light : scene.lights) delete light;
    }
    OneLightScene(const OneLightScene&) = delete;
    OneLightScene& operator=(const OneLightScene&) = delete;
    SceneTable table;
    SceneRecord scene;
};

TEST_F(LightToolLightMap, AColourEditReddensTheLightMapUnderAPlacedLight) {
    LightManager* lights = StartLights(device, {0, 100, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_TRUE(map->IsReady());

    // A light placed by the tool, attached to the light map by its record.
    OneLightScene placed(100.0f);
    const zeSceneLight& light = *placed.scene.lights[0];
    map->AddLight(nullptr, &light.description, nullptr, light.description.offset, light.description.direction,
                  light.description.up);
    // The shared constant c1 that every frame's render states set.
    const float c1[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(1, c1, 1);
    lights->Update();
    const std::vector<int> white = Texel(map, 256, 256);
    ASSERT_EQ(white.size(), 3u);
    EXPECT_GT(white[0], 200) << "lit white under the light";
    EXPECT_GT(white[1], 200);
    EXPECT_GT(white[2], 200);

    LightToolPresenter tool(nullptr);
    tool.m_State.m_Attenuation = 100.0f;
    ASSERT_EQ(tool.m_State.m_ToolMode, 0);
    tool.ChangeColour(0x0000FF);
    EXPECT_EQ(light.description.colour, Vec3(1, 0, 0));
    lights->Update();
    const std::vector<int> red = Texel(map, 256, 256);
    ASSERT_EQ(red.size(), 3u);
    EXPECT_LT(red[0], 10) << "blue gone";
    EXPECT_LT(red[1], 10) << "green gone";
    EXPECT_GT(red[2], 200) << "red stays";
    EXPECT_EQ(Texel(map, 0, 0), (std::vector<int>{0, 0, 0})) << "far from the light";

    map->RemoveLight(nullptr);
}

// The light as the editor places it (its engine light made from the record), then "Offset X" 200
// with it selected: the patch leaves the old spot and lights the new one, 25 texels (200 units) on.
TEST_F(LightToolLightMap, AnOffsetEditMovesTheLitPatch) {
    LightManager* lights = StartLights(device, {0, 100, 0});
    auto* map = static_cast<Light::zeLightMapPlatform*>(lights->GetLightMap());
    ASSERT_TRUE(map->IsReady());
    OneLightScene placed(40.0f);
    SceneRecord& scene = placed.scene;
    ASSERT_TRUE(CreateSceneLightObject(&scene, scene.lights[0]));
    const float c1[4] = {1.0f, 0.5f, 0.99f, 0.005f};
    device->SetVertexShaderConstantF(1, c1, 1);
    lights->Update();
    const auto lit = [&](std::uint32_t x) {
        const std::vector<int> texel = Texel(map, x, 256);
        return texel.size() == 3 && texel[0] > 150 && texel[1] > 150 && texel[2] > 150;
    };
    EXPECT_TRUE(lit(256)) << "under the light";
    EXPECT_FALSE(lit(281));

    EngineLightTool engine;
    LightToolPresenter tool(&engine);
    tool.m_State.m_Attenuation = 40.0f;
    tool.SelectLight(0);
    tool.ChangeNumber(light_grid::kOffsetX, 200);
    ASSERT_EQ(scene.lights[0]->description.offset.x, 200.0f);
    lights->Update();
    EXPECT_FALSE(lit(256)) << "the old spot is dark";
    EXPECT_TRUE(lit(281)) << "the new one is lit";

    ReleaseSceneLightObjects(&scene);
}

}  // namespace
}  // namespace Zelta::testing
