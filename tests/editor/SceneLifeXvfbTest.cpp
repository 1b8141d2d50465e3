// The scene's life on the real main frame: the default scene the start opens, File › New's reset,
// closing, and opening files that do or do not decode.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/Actions.h"
#include "editor/FileDialogs.h"
#include "editor/MainFrame.h"
#include "editor/ZeltaDesignerApp.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/EditorOptions.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "game/core/Game.h"
#include "game/bridge/LibraryRequest.h"
#include "sys/os/FileIO.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ViewProbe.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

constexpr std::int32_t kOptionsCommand = 33013, kReflectScenery = 1242;

class SceneLifeXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A new user's view: through the HDR pass, with the sun's shadows.
        InProcessEditor::DrawsEveryEffect() = true;
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_scene_life", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
        ASSERT_NE(game, nullptr);
        g_Sink.Clear();
    }
    void TearDown() override { EXPECT_TRUE(g_Sink.unscripted.empty()); }

    static Zelta::SceneRecord* Scene0() { return Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr; }

    // The default scene as the start and File › New without levelling leave it.
    void ExpectDefaultScene() {
        EXPECT_EQ(game->GetProjectFileName(), L"Tropical/Default.ttl");
        ASSERT_NE(game->GetSceneProject(), nullptr);
        EXPECT_EQ(game->GetProject(), game->GetSceneProject());
        EXPECT_EQ(Zelta::g_SceneTable, game->GetSceneProject()->GetSceneTable());
        Zelta::SceneRecord* scene = Scene0();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->environment, nullptr);
        EXPECT_EQ(scene->environment->fogEnd, 15000.0f);
        EXPECT_FLOAT_EQ(scene->environment->fogColour[0], 148.0f / 255.0f);
        EXPECT_FLOAT_EQ(scene->environment->fogColour[1], 170.0f / 255.0f);
        EXPECT_FLOAT_EQ(scene->environment->fogColour[2], 177.0f / 255.0f);
        EXPECT_EQ(scene->environment->GetSlotName(0), L"Textures\\Skies\\sky02.dds");
        EXPECT_EQ(scene->currentMaterial, 0);
        ASSERT_NE(game->GetWater(), nullptr);
        EXPECT_EQ(game->GetWater()->m_HeightLevel, 35.0f);

        auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
        ASSERT_TRUE(meshes && materials);
        Zelta::Mesh::zeIStaticMesh* terrain = meshes->FindStaticMesh(L"Terrain1");
        ASSERT_NE(terrain, nullptr);
        EXPECT_NE(materials->FindMaterial(L"Terrain1 Material"), nullptr);
        Zelta::zeIInstance* instance = game->GetDefaultTerrainInstance();
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(terrain->FindInstance(L"Terrain1 Instance"), instance);
        const Zelta::Vec3 scale = *instance->GetScale();
        EXPECT_FLOAT_EQ(scale.x, 0.92f);
        EXPECT_FLOAT_EQ(scale.y, 1.0f);
        EXPECT_FLOAT_EQ(scale.z, 0.92f);
    }

    // The default path from path model 0: one white path coaster, placed (not pending), its
    // first node where the first path of an empty scene starts, nothing selected.
    void ExpectDefaultPath() {
        ASSERT_EQ(game->GetCoasterCount(), 1u);
        const zeGame::zeCoaster* path = game->GetCoasters()[0];
        ASSERT_NE(path, nullptr);
        EXPECT_EQ(path->m_Settings.m_TrackStyle, -1);
        EXPECT_EQ(path->m_Settings.m_PathSettings.m_PartFlags, 0x1);
        EXPECT_EQ(path->m_Settings.m_RailColour, (Zelta::zeCoasterSettings::Colour{255, 255, 255, 0}));
        EXPECT_EQ(game->GetPendingCoaster(), -1);
        EXPECT_TRUE(path->m_SelectTrackPieceList.empty());
        ASSERT_FALSE(path->m_TrackPieceList.empty());
        const zeGame::zeTrackPiece* first = path->m_TrackPieceList.front();
        ASSERT_TRUE(first && first->m_SegmentSpline && first->m_SegmentSpline->GetNode(0));
        const Zelta::Vec3 start = first->m_SegmentSpline->GetNode(0)->GetPosition();
        EXPECT_NEAR(start.x, 100.0f, 0.01f);
        EXPECT_NEAR(start.z, -1300.0f, 0.01f);
        EXPECT_NEAR(LandHeightNear(LandVertices(game), start.x, start.z), start.y - 1.0f, 1.0f)
            << "the path lies on the land";
        EXPECT_EQ(path->m_PathObjectKind, 0);
    }

    // The land's model as "Terrain1 Instance" draws it: the vertices of the data folder's model,
    // scaled as the instance is. Read once: the data folder does not change while the tests run.
    static const std::vector<Zelta::Vec3>& LandVertices(zeGame* game) {
        static const std::vector<Zelta::Vec3> land = ReadLandVertices(game);
        return land;
    }
    static std::vector<Zelta::Vec3> ReadLandVertices(zeGame* game) {
        std::vector<Zelta::Vec3> out;
        std::vector<std::uint8_t> bytes;
        Zelta::zeIInstance* land = game->GetDefaultTerrainInstance();
        const char* data = std::getenv("ZELTA_DATA_DIR");
        if (!land || !data ||
            !sys::os::ReadWholeFile(std::filesystem::path(data) / "Models" / "TerrainExpansion2.stm", bytes) ||
            bytes.size() < 8)
            return out;
        std::uint32_t count = 0;
        std::memcpy(&count, bytes.data(), 4);
        constexpr std::size_t kVertexBytes = 60;
        if (bytes.size() < 8 + count * kVertexBytes) return out;
        const Zelta::Vec3 scale = *land->GetScale();
        for (std::uint32_t i = 0; i < count; ++i) {
            float p[3];
            std::memcpy(p, bytes.data() + 8 + i * kVertexBytes, sizeof p);
            out.emplace_back(p[0] * scale.x, p[1] * scale.y, p[2] * scale.z);
        }
        return out;
    }
    // The land's height at its vertex nearest to (x, z).
    static float LandHeightNear(const std::vector<Zelta::Vec3>& land, float x, float z) {
        const auto distance = [&](const Zelta::Vec3& v) { return std::hypot(v.x - x, v.z - z); };
        return std::min_element(land.begin(), land.end(),
                                [&](const Zelta::Vec3& a, const Zelta::Vec3& b) { return distance(a) < distance(b); })
            ->y;
    }

    // The lower middle of the view is ground, not sky or the clear colour.
    static bool ViewShowsGround() {
        InProcessEditor::Pump(3);
        const wxImage view = editor_test::ReadWindow(InProcessEditor::Frame()->GetView());
        if (!view.IsOk()) return false;
        const int x = view.GetWidth() / 2, y = view.GetHeight() * 3 / 4;
        const int r = view.GetRed(x, y), g = view.GetGreen(x, y), b = view.GetBlue(x, y);
        return g > b && g > r && g > 20;
    }

    zeGame* game = nullptr;
};

TEST_F(SceneLifeXvfb, StartUpOpensTheDefaultSceneOverTerrain1) {
    ExpectDefaultScene();
    EXPECT_EQ(Zelta::Mesh::zeMeshManager::PeekInstance()->FindStaticMesh(L"Terrain1")->GetMeshGroupCount(), 1);
    const std::vector<std::wstring> twelve = {
        L"Textures\\Ground\\grass.tga",
        L"Textures\\blank_normal.tga",
        L"Textures\\Ground\\ggfol.tga",
        L"Textures\\Ground\\grass_90.tga",
        L"Textures\\Ground\\RM\\CSM\\rockbump.tga",
        L"Textures\\Ground\\RM\\CSM\\rockbump_b.tga",
        L"Textures\\Ground\\dirt_grayrocky.dds",
        L"Textures\\Ground\\dirt_grayrocky-mossy.dds",
        L"Textures\\Ground\\Cliff2\\Cliff2_64.tga",
        L"Textures\\Ground\\Cliff2\\Cliff2_64_bump.tga",
        L"Textures\\Ground\\terrain_33.dds",
        L"Textures\\Ground\\grime_scrrng.dds",
    };
    EXPECT_EQ(zeGame::DefaultTerrainTextures(), twelve);
    // Each of them was read for the terrain's material.
    for (const std::wstring& texture : twelve)
        EXPECT_NE(Zelta::Material::zeMaterialManager::PeekInstance()->FindTexture(texture), nullptr)
            << wxString(texture).ToStdString();
    EXPECT_TRUE(ViewShowsGround());
    ExpectDefaultPath();
    EXPECT_EQ(game->GetPathModels().size(), 8u);
    // After the default scale every patch of the scene's terrain carries its patch's box; the land
    // round the park lies below every patch where it meets the park's ground, so that it never
    // covers the park's edges.
    const std::vector<Zelta::Vec3>& land = LandVertices(game);
    ASSERT_FALSE(land.empty());
    const float landTop = std::max_element(land.begin(), land.end(), [](const Zelta::Vec3& a, const Zelta::Vec3& b) {
                              return a.y < b.y;
                          })->y;
    float nearPark = -1e9f;
    for (const Zelta::Vec3& v : land)
        if (std::abs(v.x) < 260.0f && std::abs(v.z) < 260.0f) nearPark = std::max(nearPark, v.y);
    EXPECT_GT(landTop, nearPark + 100.0f) << "hills round the park";
    std::int32_t patches = 0;
    if (auto* terrains = Zelta::Terrain::GetTerrainManager())
        if (Zelta::zeITerrain* terrain = terrains->FindTerrain(L"Terrain"))
            if (Zelta::zeITerrainMeshData* data = terrain->GetTerrainMeshData())
                for (std::int32_t i = 0; i < terrain->GetInstanceCount(); ++i, ++patches) {
                    const Zelta::BoundingBox& box = *terrain->GetInstance(i)->GetBoundingBox();
                    const Zelta::BoundingBox& patch = *data->GetPatchBounds(i);
                    EXPECT_EQ(box.min.y, patch.min.y) << i;
                    EXPECT_EQ(box.max.y, patch.max.y) << i;
                    EXPECT_EQ(box.max.x, patch.max.x) << i;
                    EXPECT_LT(nearPark, box.min.y) << i;
                }
    EXPECT_GT(patches, 0);
}

// The first picture the user sees, probed where the scene puts its parts: the sky above, the
// hill's textured ground, the hills round the park, the towers standing on the hill, the lake
// in front of the park and the default path in front. Saved as
// "DefaultSceneAtStart.png" among the test outputs.
TEST_F(SceneLifeXvfb, TheFirstPictureShowsSkyTexturedHillTowersAndPath) {
    const wxImage view = editor_test::ViewPicture("DefaultSceneAtStart.png");
    ASSERT_TRUE(view.IsOk());
    struct Rgb {
        int r, g, b;
    };
    const auto at = [&](const wxPoint& p) {
        return Rgb{view.GetRed(p.x, p.y), view.GetGreen(p.x, p.y), view.GetBlue(p.x, p.y)};
    };
    const auto inside = [&](const std::optional<wxPoint>& p) {
        return p && p->x >= 0 && p->y >= 0 && p->x < view.GetWidth() && p->y < view.GetHeight();
    };
    // Grey as the distance and the cool ambient light leave it: far from the ground's green and the
    // sky's blue.
    const auto grey = [](const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 40; };
    const Rgb sky = at({view.GetWidth() / 2, 4});
    EXPECT_GT(sky.b, sky.r + 40) << "the sky is blue";
    EXPECT_GT(sky.b, sky.g);

    Zelta::zeITerrain* terrain = Zelta::Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
    ASSERT_NE(terrain, nullptr);
    const auto ground = [&](float x, float z) {
        float height = 0.0f, slope = 0.0f;
        terrain->GetHeightAt(&height, &slope, x, z);
        return Zelta::Vec3(x, height, z);
    };
    // The colours where points show in the view: their means and how far they spread.
    struct Colours {
        int samples = 0;
        double mean[3] = {};
        double spread = 0.0;
    };
    const auto colours = [&](const std::vector<Zelta::Vec3>& points) {
        Colours out;
        double squares[3] = {};
        for (const Zelta::Vec3& point : points)
            if (const std::optional<wxPoint> p = editor_test::ViewPixel(game, point); inside(p)) {
                const Rgb c = at(*p);
                const int channels[3] = {c.r, c.g, c.b};
                for (int k = 0; k < 3; ++k) {
                    out.mean[k] += channels[k];
                    squares[k] += double(channels[k]) * channels[k];
                }
                ++out.samples;
            }
        for (int k = 0; k < 3 && out.samples; ++k) {
            out.mean[k] /= out.samples;
            out.spread += std::sqrt(std::max(0.0, squares[k] / out.samples - out.mean[k] * out.mean[k]));
        }
        return out;
    };
    // The hill's ground: lit and layered, so its colours vary, and no one saturated colour.
    std::vector<Zelta::Vec3> hill;
    for (float x = -120.0f; x <= 120.0f; x += 10.0f)
        for (float z = -120.0f; z <= 0.0f; z += 10.0f) hill.push_back(ground(x, z));
    const Colours hillColours = colours(hill);
    ASSERT_GT(hillColours.samples, 100);
    EXPECT_GT(hillColours.spread, 20.0) << "the hill's ground is textured, not one flat colour";

    // The land round the park: hills behind it, lit by their slopes.
    std::vector<Zelta::Vec3> hills;
    for (const Zelta::Vec3& v : LandVertices(game))
        if (v.z > 600.0f && std::abs(v.x) < 1500.0f && v.y > 100.0f) hills.push_back(v);
    const Colours hillsColours = colours(hills);
    ASSERT_GT(hillsColours.samples, 30);
    // Green, though the distance's haze lends them its blue.
    EXPECT_GT(hillsColours.mean[1], hillsColours.mean[0] + 20) << "green";
    EXPECT_GT(hillsColours.spread, 12.0) << "the hills are textured and lit, not one flat colour";

    // Each tower, grey, a little above where it stands.
    int towers = 0;
    for (const Zelta::SceneItem* item : Scene0()->items) {
        if (item->m_Name.rfind(L"Tower #", 0) != 0) continue;
        ++towers;
        const std::optional<wxPoint> p = editor_test::ViewPixel(game, item->m_Position + Zelta::Vec3(0, 8.0f, 0));
        ASSERT_TRUE(inside(p));
        const Rgb tower = at(*p);
        EXPECT_TRUE(grey(tower)) << wxString(item->m_Name).ToStdString() << " " << tower.r << "," << tower.g << ","
                                 << tower.b;
    }
    EXPECT_EQ(towers, 2);

    // The lake in front of the park: water, bluer than the land round it. From this far its
    // surface shows its fog colour alone.
    Zelta::Water::zeWaterData* water = game->GetWater();
    ASSERT_TRUE(water && water->m_Enabled);
    const float surface = water->m_HeightLevel;
    const std::optional<wxPoint> lake = editor_test::ViewPixel(game, Zelta::Vec3(-60.0f, surface, -420.0f));
    ASSERT_TRUE(inside(lake));
    const Rgb lakeColour = at(*lake);
    EXPECT_GT(lakeColour.b, lakeColour.r + 20)
        << "water " << lakeColour.r << "," << lakeColour.g << "," << lakeColour.b;

    // The default path: grey where its first piece lies.
    ASSERT_EQ(game->GetCoasterCount(), 1u);
    const zeGame::zeTrackPiece* first = game->GetCoasters()[0]->m_TrackPieceList.front();
    ASSERT_TRUE(first && first->m_SegmentSpline);
    const Zelta::Vec3 start = first->m_SegmentSpline->GetNode(0)->GetPosition();
    const Zelta::Vec3 end = first->m_SegmentSpline->GetNode(1)->GetPosition();
    const std::optional<wxPoint> path = editor_test::ViewPixel(game, (start + end) * 0.5f);
    ASSERT_TRUE(inside(path));
    const Rgb deck = at(*path);
    EXPECT_TRUE(grey(deck)) << deck.r << "," << deck.g << "," << deck.b;
    EXPECT_LT(deck.g, at({path->x, view.GetHeight() - 2}).g) << "the path stands out from the green ground";
}

// Low over the lake, as a user flies there: the park's hill shows in it upside down, where a
// point of the hill's mirror image below the surface lies, and the water beside that image (where
// only the land round the park, scenery that a new user's options do not reflect, stands) is dark.
// Then the towers' images once the user ticks "Reflect Scenery". Saved as "LakeReflection.png" and
// "LakeReflectsTowers.png".
TEST_F(SceneLifeXvfb, TheLakeReflectsTheHillAndTheTowersOnceSceneryIsReflected) {
    Zelta::Water::zeWaterData* water = game->GetWater();
    ASSERT_TRUE(water && water->m_Enabled);
    const float surface = water->m_HeightLevel;
    Zelta::zeICamera* camera = game->GetEditorCamera();
    ASSERT_NE(camera, nullptr);
    const Zelta::Vec3 position = camera->GetPosition(), rotation = *camera->GetRotation();
    struct Restore {
        Zelta::zeICamera* camera;
        Zelta::Vec3 position, rotation;
        ~Restore() {
            camera->SetPosition(position.x, position.y, position.z);
            camera->SetRotation(&rotation);
            InProcessEditor::Pump(3);
        }
    } restore{camera, position, rotation};
    camera->SetPosition(15.0f, surface + 8.0f, -470.0f);
    const Zelta::Vec3 level(0.0f, 0.0f, 0.0f);
    camera->SetRotation(&level);
    const wxImage view = editor_test::ViewPicture("LakeReflection.png");
    ASSERT_TRUE(view.IsOk());

    Zelta::zeITerrain* terrain = Zelta::Terrain::GetTerrainManager()->FindTerrain(L"Terrain");
    ASSERT_NE(terrain, nullptr);
    float height = 0.0f, slope = 0.0f;
    ASSERT_EQ(terrain->GetHeightAt(&height, &slope, 0.0f, -60.0f), 1);
    const auto mirrored = [&](float x) {
        return editor_test::ViewPixel(game, Zelta::Vec3(x, 2.0f * surface - height, -60.0f));
    };
    const std::optional<wxPoint> hill = mirrored(0.0f), beside = mirrored(250.0f);
    ASSERT_TRUE(hill && beside && wxRect(view.GetSize()).Contains(*hill) && wxRect(view.GetSize()).Contains(*beside));
    const auto colour = [&](const wxPoint& p) {
        return std::array<int, 3>{view.GetRed(p.x, p.y), view.GetGreen(p.x, p.y), view.GetBlue(p.x, p.y)};
    };
    const auto image = colour(*hill), plain = colour(*beside);
    EXPECT_GT(image[1], plain[1] + 40) << "the hill's green in the water: " << image[0] << "," << image[1] << ","
                                       << image[2] << " against " << plain[0] << "," << plain[1] << "," << plain[2];

    // "Reflect Scenery" ticked in the options: the towers on the hill show in the lake too, under
    // the hill's image, where the water showed nothing of them before. Saved as
    // "LakeReflectsTowers.png".
    struct RestoreOption {
        ~RestoreOption() { Zelta::g_Options.reflectScenery = 0; }
    } restoreOption;
    ASSERT_EQ(Zelta::g_Options.reflectScenery, 0) << "a new user's options";
    wxCheckBox* reflectScenery = editor_test::OptionInSight(kReflectScenery);
    ASSERT_NE(reflectScenery, nullptr) << "Reflect Scenery in sight";
    editor_test::ClickCheck(reflectScenery);
    ASSERT_TRUE(InProcessEditor::PumpUntil([] { return Zelta::g_Options.reflectScenery == 1; }));
    ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(kOptionsCommand)));
    ASSERT_TRUE(
        InProcessEditor::PumpUntil([&] { return !InProcessEditor::Frame()->GetOptionsDialog()->IsShownOnScreen(); }));
    const wxImage withTowers = editor_test::ViewPicture("LakeReflectsTowers.png");
    ASSERT_TRUE(withTowers.IsOk());
    // The mean light down a tower's mirror image (from just under its foot's image to near its
    // top's) in a picture, `dx` along x from the tower: the image is pale against the dark water
    // beside it, and a strip evens out the glints of the moving water.
    const auto light = [&](const wxImage& picture, const Zelta::Vec3& foot, float dx) {
        int sum = 0, count = 0;
        for (float up = 3.0f; up <= 25.0f; up += 1.0f)
            if (const std::optional<wxPoint> p =
                    editor_test::ViewPixel(game, {foot.x + dx, 2.0f * surface - foot.y - up, foot.z});
                p && wxRect(picture.GetSize()).Contains(*p)) {
                sum += picture.GetRed(p->x, p->y) + picture.GetGreen(p->x, p->y) + picture.GetBlue(p->x, p->y);
                ++count;
            }
        return count > 10 ? sum / count : -1000;
    };
    int towers = 0;
    for (const Zelta::SceneItem* item : Scene0()->items) {
        if (item->m_Name.rfind(L"Tower #", 0) != 0) continue;
        ++towers;
        const std::string name = wxString(item->m_Name).ToStdString();
        const Zelta::Vec3 foot = item->m_Position;
        const int with = light(withTowers, foot, 0.0f) - light(withTowers, foot, -15.0f);
        const int without = light(view, foot, 0.0f) - light(view, foot, -15.0f);
        EXPECT_GT(with, 45) << name << "'s image against the water beside it";
        EXPECT_LT(without, 45) << name << " mirrored without the option";
    }
    EXPECT_EQ(towers, 2);
}

// File › New answered No to levelling: the application's holder with 0 gives the same scene in a
// new project.
TEST_F(SceneLifeXvfb, ResetWithoutLevellingGivesTheDefaultSceneAgain) {
    // Marks on the old scene that a new one does not carry (a freed project's address may be
    // taken again, so the pointers prove nothing).
    ASSERT_NE(Scene0(), nullptr);
    Scene0()->currentMaterial = 5;
    Scene0()->environment->fogEnd = 1.0f;
    CZeltaDesignerApp* app = InProcessEditor::App();
    ASSERT_FALSE(app->m_ResetScene.IsEmpty());
    EXPECT_EQ(app->m_ResetScene(0), 1);
    ExpectDefaultScene();
    ExpectDefaultPath();
    EXPECT_TRUE(ViewShowsGround());
    // Twice more: nothing of the closed scenes is left to pile up.
    EXPECT_EQ(app->m_ResetScene(0), 1);
    EXPECT_EQ(app->m_ResetScene(0), 1);
    ExpectDefaultScene();
    ExpectDefaultPath();
}

TEST_F(SceneLifeXvfb, CloseClearsTheSceneAndTheLoadedFlags) {
    EXPECT_EQ(game->CloseScene(), 1);
    EXPECT_EQ(Zelta::g_SceneTable, nullptr);
    EXPECT_EQ(game->GetSceneProject(), nullptr);
    EXPECT_EQ(game->GetProjectFileName(), L"Untitled");
    EXPECT_EQ(Zelta::Mesh::zeMeshManager::PeekInstance()->FindStaticMesh(L"Terrain1"), nullptr);
    EXPECT_EQ(Zelta::Material::zeMaterialManager::PeekInstance()->FindMaterial(L"Terrain1 Material"), nullptr);
    EXPECT_EQ(game->GetCoasterCount(), 0u);
    // A second close with no scene open changes nothing.
    EXPECT_EQ(game->CloseScene(), 1);
    EXPECT_EQ(Zelta::g_SceneTable, nullptr);
    EXPECT_EQ(game->NewScene(L"Tropical/Default.ttl", 1), 1);
    ExpectDefaultScene();
}

// Only the exact name is the default scene: another spelling opens the same file without the
// default's water height.
TEST_F(SceneLifeXvfb, DefaultNameInAnotherCaseIsAnOrdinaryScene) {
    game->CloseScene();
    EXPECT_EQ(game->NewScene(L"tropical/default.TTL", 1), 1);
    ASSERT_NE(Scene0(), nullptr);
    EXPECT_EQ(game->GetProjectFileName(), L"tropical/default.TTL");
    ASSERT_NE(game->GetWater(), nullptr);
    EXPECT_NE(game->GetWater()->m_HeightLevel, 35.0f);
    game->CloseScene();
    game->NewScene(L"Tropical/Default.ttl", 1);
    ExpectDefaultScene();
}

// File › New answered Yes to levelling: the default park, nothing selected.
TEST_F(SceneLifeXvfb, ResetWithLevellingOpensTheDefaultPark) {
    EXPECT_EQ(InProcessEditor::App()->m_ResetScene(1), 1);
    EXPECT_EQ(game->GetProjectFileName(), L"Tropical/Default.cvnprk");
    EXPECT_NE(Zelta::g_SceneTable, nullptr);
    EXPECT_NE(Zelta::Mesh::zeMeshManager::PeekInstance()->FindStaticMesh(L"Terrain1"), nullptr);
    EXPECT_TRUE(ViewShowsGround());
    InProcessEditor::App()->m_ResetScene(0);
    ExpectDefaultScene();
}

// A file that does not decode is refused before the scene is given up; the default park opens in
// place of the scene.
TEST_F(SceneLifeXvfb, OpenKeepsTheSceneUnlessTheFileDecodes) {
    const std::filesystem::path cut = InProcessEditor::Home() / "documents" / "Half.cvnprk";
    {
        const char* data = std::getenv("ZELTA_DATA_DIR");
        ASSERT_NE(data, nullptr);
        std::ifstream in(std::filesystem::path(data) / "Tropical" / "Default.cvnprk", std::ios::binary);
        const std::vector<char> park{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_GT(park.size(), 100u);
        std::ofstream(cut, std::ios::binary).write(park.data(), static_cast<std::streamsize>(park.size() / 2));
    }
    Zelta::Project::zeIProject* before = game->GetSceneProject();
    const std::wstring path = cut.wstring();
    EXPECT_EQ(game->OpenProjectFile(reinterpret_cast<std::intptr_t>(path.c_str())), 0);
    EXPECT_EQ(game->GetSceneProject(), before);
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text.rfind(L"Half.cvnprk could not be opened: ", 0), 0u);
    g_Sink.Clear();

    const std::wstring park = L"Tropical/Default.cvnprk";
    EXPECT_EQ(game->OpenProjectFile(reinterpret_cast<std::intptr_t>(park.c_str())), 1);
    EXPECT_EQ(game->GetProjectFileName(), park);
    EXPECT_NE(Zelta::g_SceneTable, nullptr);
    EXPECT_NE(Zelta::Mesh::zeMeshManager::PeekInstance()->FindStaticMesh(L"Terrain1"), nullptr);
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    InProcessEditor::App()->m_ResetScene(0);
    ExpectDefaultScene();
}

// A park library item answered No leaves the scene; Yes opens the item's file.
TEST_F(SceneLifeXvfb, ParkLibraryItemAsksBeforeReplacing) {
    std::vector<Zelta::zeTrainFile> items{Zelta::zeTrainFile(L"Tropical/Default.cvnprk")};
    const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
    Zelta::Project::zeIProject* before = game->GetSceneProject();
    g_Sink.answers = {sys::os::MessageResult::No};
    EXPECT_EQ(game->OpenSceneFromLibrary(reinterpret_cast<std::intptr_t>(&request)), 1);
    EXPECT_EQ(game->GetSceneProject(), before);
    EXPECT_EQ(game->GetProjectFileName(), L"Tropical/Default.ttl");
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Delete Current Scene?");
    EXPECT_EQ(g_Sink.messages[0].caption, L"Delete Scene");
    g_Sink.Clear();
    g_Sink.answers = {sys::os::MessageResult::Yes};
    EXPECT_EQ(game->OpenSceneFromLibrary(reinterpret_cast<std::intptr_t>(&request)), 1);
    EXPECT_EQ(game->GetProjectFileName(), L"Tropical/Default.cvnprk");
    g_Sink.Clear();
    InProcessEditor::App()->m_ResetScene(0);
    ExpectDefaultScene();
}

// Every scene that replaces the open one says which file a save of it may write: only a project or
// park the user opened is its own; the default scene and park and a library item are untitled. A
// file refused keeps the scene and says nothing.
TEST_F(SceneLifeXvfb, EachNewSceneSaysWhichFileItsSaveMayWrite) {
    const std::filesystem::path brokenFile = InProcessEditor::Home() / "documents" / "Broken.cvnprk";
    std::ofstream(brokenFile, std::ios::binary) << "not a park";
    const std::wstring broken = brokenFile.wstring();
    const std::wstring park = L"Tropical/Default.cvnprk";
    std::vector<Zelta::zeTrainFile> items{Zelta::zeTrainFile(park)};
    const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
    const auto application = game->m_SceneOpened;
    std::vector<std::wstring> told;
    game->m_SceneOpened = [&](const std::wstring& savePath) { told.push_back(savePath); };
    const struct {
        const char* what;
        std::function<void()> run;
        std::vector<std::wstring> told;
    } cases[] = {
        {"a park opened", [&] { game->OpenProjectFile(reinterpret_cast<std::intptr_t>(park.c_str())); }, {park}},
        {"a park library item",
         [&] {
             g_Sink.answers = {sys::os::MessageResult::Yes};
             game->OpenSceneFromLibrary(reinterpret_cast<std::intptr_t>(&request));
         },
         {L""}},
        {"the default scene", [&] { game->ResetScene(0); }, {L""}},
        {"the default park", [&] { game->ResetScene(1); }, {L""}},
        {"a file that does not decode",
         [&] { game->OpenProjectFile(reinterpret_cast<std::intptr_t>(broken.c_str())); },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        c.run();
        EXPECT_EQ(told, c.told);
    }
    game->m_SceneOpened = application;
    g_Sink.Clear();
    InProcessEditor::App()->m_ResetScene(0);
    ExpectDefaultScene();
}

// The answer is stored per kind; any kind but 0 and 1 is the emitters' (2).
TEST_F(SceneLifeXvfb, NameConflictStoresTheAnswerPerKind) {
    const struct {
        std::int32_t kind;
        std::size_t slot;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {-1, 2}};
    const auto application = game->m_NameConflictDialog;
    for (const auto& c : cases) {
        Zelta::g_NameConflictAnswers = {};
        game->m_NameConflictDialog = [&](std::int32_t kind, Zelta::NameConflictAnswer& answer) {
            EXPECT_EQ(kind, static_cast<std::int32_t>(c.slot));
            answer = {3, 1, L"Old", L"New " + std::to_wstring(c.kind)};
        };
        EXPECT_EQ(game->OnNameConflict(c.kind), 1);
        for (std::size_t slot = 0; slot < 3; ++slot) {
            const Zelta::NameConflictAnswer& stored = Zelta::g_NameConflictAnswers[slot];
            if (slot == c.slot) {
                EXPECT_EQ(stored.choice, 3) << c.kind;
                EXPECT_EQ(stored.repeat, 1) << c.kind;
                EXPECT_EQ(stored.existingName, L"Old") << c.kind;
                EXPECT_EQ(stored.newName, L"New " + std::to_wstring(c.kind)) << c.kind;
            } else {
                EXPECT_EQ(stored.choice, 0) << c.kind << " slot " << slot;
                EXPECT_TRUE(stored.newName.empty()) << c.kind << " slot " << slot;
            }
        }
    }
    game->m_NameConflictDialog = application;
    Zelta::g_NameConflictAnswers = {};
}

// Each kind's "Conflict" dialog names what clashes.
TEST_F(SceneLifeXvfb, TheConflictDialogNamesWhatClashes) {
    const struct {
        std::int32_t kind;
        const wchar_t* message;
    } cases[] = {{0, L"A MESH by this name already exists!"},
                 {1, L"A TEXTURE by this name already exists!"},
                 {2, L"A PARTICLE EMITTER by this name already exists!"},
                 {7, L"A PARTICLE EMITTER by this name already exists!"}};
    Zelta::g_NameConflictAnswers = {};
    for (const auto& c : cases) {
        std::wstring shown;
        dialogs::s_Script = [&shown](wxDialog& dialog) {
            dialog.Show();
            InProcessEditor::Pump();
            if (auto* message = dynamic_cast<wxStaticText*>(dialog.FindWindow(1193)))
                shown = message->GetLabel().ToStdWstring();
            dialog.Hide();
            return static_cast<int>(wxID_OK);
        };
        EXPECT_EQ(game->OnNameConflict(c.kind), 1);
        EXPECT_EQ(shown, c.message) << c.kind;
    }
    dialogs::s_Script = nullptr;
    Zelta::g_NameConflictAnswers = {};
}

// The application answers through the "Conflict" dialog of the kind, which shows the clashing
// name and keeps its last answer for the next question of that kind.
TEST_F(SceneLifeXvfb, NameConflictIsAnsweredInTheConflictDialog) {
    ASSERT_TRUE(game->m_NameConflictDialog);
    Zelta::g_NameConflictAnswers = {};
    Zelta::g_NameConflictAnswers[2].existingName = L"Sparks";
    int shown = 0;
    dialogs::s_Script = [&shown](wxDialog& dialog) {
        auto* conflict = dynamic_cast<dialogs::CDuplicateObject*>(&dialog);
        if (!conflict) return static_cast<int>(wxID_CANCEL);
        ++shown;
        EXPECT_EQ(conflict->GetTitle(), "Conflict");
        EXPECT_TRUE(conflict->radios[0]->GetValue());
        EXPECT_FALSE(conflict->newName->IsEnabled());
        // Answered by hand: the fourth choice clicked, the new name typed, OK clicked.
        dialog.Show();
        EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return conflict->radios[3]->IsShownOnScreen(); }));
        editor_test::ClickCheck(conflict->radios[3]);
        EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return conflict->newName->IsEnabled(); }));
        EXPECT_TRUE(editor_test::TypeIntoField(conflict->newName, "Sparks 2"));
        EXPECT_TRUE(editor_test::ClickControl(dialog.FindWindow(wxID_OK)));
        // Shown without a modal loop, OK hides the dialog.
        return static_cast<int>(InProcessEditor::PumpUntil([&] { return !dialog.IsShown(); }) ? wxID_OK : wxID_CANCEL);
    };
    EXPECT_EQ(game->OnNameConflict(9), 1);
    EXPECT_EQ(shown, 1);
    const Zelta::NameConflictAnswer& emitters = Zelta::g_NameConflictAnswers[2];
    EXPECT_EQ(emitters.choice, 3);
    EXPECT_EQ(emitters.repeat, 1);
    EXPECT_EQ(emitters.existingName, L"Sparks");
    EXPECT_EQ(emitters.newName, L"Sparks 2");
    EXPECT_EQ(Zelta::g_NameConflictAnswers[0].choice, 0);
    EXPECT_TRUE(Zelta::g_NameConflictAnswers[0].newName.empty());

    dialogs::s_Script = [&shown](wxDialog& dialog) {
        auto* conflict = dynamic_cast<dialogs::CDuplicateObject*>(&dialog);
        if (!conflict) return static_cast<int>(wxID_CANCEL);
        ++shown;
        EXPECT_TRUE(conflict->radios[3]->GetValue());
        EXPECT_EQ(conflict->newName->GetValue(), "Sparks 2");
        return static_cast<int>(wxID_OK);
    };
    EXPECT_EQ(game->OnNameConflict(2), 1);
    EXPECT_EQ(shown, 2);
    dialogs::s_Script = nullptr;
    Zelta::g_NameConflictAnswers = {};
}

}  // namespace

namespace {

// Paths, fences and walls from the built-in models, on the default scene.
TEST_F(SceneLifeXvfb, PathModelsMakeWhitePathsWithTheirBarrierKinds) {
    InProcessEditor::App()->m_ResetScene(0);
    auto* splines = Zelta::Spline::GetSplineManager();
    ASSERT_NE(splines, nullptr);
    const struct {
        std::int32_t model, barrier, flags;
    } cases[] = {{0, 0, 0x1}, {2, 0, 0x19}, {4, 2, 0x6}, {5, 1, 0x6}, {6, 3, 0x6}, {7, 4, 0x6}};
    for (const auto& c : cases) {
        const std::size_t before = game->GetCoasterCount();
        EXPECT_EQ(game->CreatePathFromModel(c.model), 1);
        ASSERT_EQ(game->GetCoasterCount(), before + 1) << c.model;
        const zeGame::zeCoaster* made = game->GetCoasters().back();
        EXPECT_EQ(made->m_PathObjectKind, c.barrier) << c.model;
        EXPECT_EQ(made->m_Settings.m_PathSettings.m_PartFlags, c.flags) << c.model;
        EXPECT_EQ(made->m_Settings.m_TieColour, (Zelta::zeCoasterSettings::Colour{255, 255, 255, 0})) << c.model;
        EXPECT_EQ(game->GetPendingCoaster(), static_cast<std::int32_t>(before)) << c.model;
        // A later path starts at the build point, not where the first path of a scene does.
        ASSERT_FALSE(made->m_TrackPieceList.empty()) << c.model;
        const Zelta::Vec3 start = made->m_TrackPieceList.front()->m_SegmentSpline->GetNode(0)->GetPosition();
        EXPECT_NEAR(start.x, 59.632004f, 0.01f) << c.model;
        EXPECT_NEAR(start.z, 48.016f, 0.01f) << c.model;
        // The placement markers start hidden, 77 along the splines.
        ASSERT_TRUE(made->m_SupportPlacementNode && made->m_SupportPlacementArrow) << c.model;
        EXPECT_EQ(made->m_SupportPlacementNode->GetVisible(), 0) << c.model;
        EXPECT_EQ(made->m_SupportPlacementArrow->GetVisible(), 0) << c.model;
        ASSERT_NE(made->m_RideFollower, nullptr) << c.model;
        EXPECT_EQ(made->m_RideFollower->GetDistance(), 77.0f) << c.model;
        EXPECT_NE(made->m_ExtraFollower, nullptr) << c.model;
    }
    InProcessEditor::App()->m_ResetScene(0);
    ExpectDefaultPath();
}

}  // namespace

namespace {

// An item with only the right sidewalk gets both, as does the path pane; a file that gives no
// descriptions still makes the coaster and leaves the item unloaded for the next click.
TEST_F(SceneLifeXvfb, RightSidewalkGivesBothAndAnEmptyItemStaysUnloaded) {
    InProcessEditor::App()->m_ResetScene(0);
    std::vector<Zelta::zeTrainFile> items{Zelta::zeTrainFile(L"Models\\NoSuchPath.cvntrn")};
    items[0].m_Settings.m_TrackStyle = -1;
    items[0].m_Settings.m_PathSettings.m_PartFlags = 0x11;
    const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
    EXPECT_EQ(game->PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request)), 1);
    ASSERT_EQ(game->GetCoasterCount(), 2u);
    EXPECT_EQ(game->GetCoasters().back()->m_Settings.m_PathSettings.m_PartFlags, 0x19);
    EXPECT_EQ(items[0].m_Loaded, 0);
    EXPECT_TRUE(items[0].m_MeshDescList.empty());
    EXPECT_EQ(items[0].m_FileName, L"models\\nosuchpath.cvntrn");
    g_Sink.Clear();
    InProcessEditor::App()->m_ResetScene(0);
}

}  // namespace

namespace {

// Files opened from the File menu: the scene's towers exported as a train file and as a scenery
// file. The train file opened twice makes two coasters but is read once; a scenery file's items
// join whatever is pending.
TEST_F(SceneLifeXvfb, TrainAndSceneryFilesFromTheFileMenu) {
    InProcessEditor::App()->m_ResetScene(0);
    Zelta::SceneRecord* scene = Scene0();
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->items.empty());
    for (Zelta::MeshDesc* desc : scene->meshDescs) desc->m_Selected = 1;
    for (Zelta::SceneItem* item : scene->items) scene->SetItemSelected(*item, 1);
    const std::filesystem::path folder = InProcessEditor::Home() / "documents";
    const std::wstring train = (folder / "Towers.cvntrn").wstring();
    const std::wstring scenery = (folder / "Towers.cvnscn").wstring();
    Zelta::zeCoasterSettings settings;
    settings.m_TrackStyle = 0;
    settings.m_RailColour = {10, 20, 30, 0};
    ASSERT_EQ(game->GetSceneProject()->SaveObjectFile(train, &settings, 0, 0, 0), 0);
    ASSERT_EQ(game->GetSceneProject()->SaveObjectFile(scenery, nullptr, 0, 0, 0), 0);
    for (Zelta::MeshDesc* desc : scene->meshDescs) desc->m_Selected = 0;
    scene->ClearItemSelection();

    // The towers' descriptions come back under names in use: each question is answered OK
    // (Auto Rename).
    int questions = 0;
    dialogs::s_Script = [&questions](wxDialog&) {
        ++questions;
        return static_cast<int>(wxID_OK);
    };
    const std::size_t descs = scene->meshDescs.size(), coasters = game->GetCoasterCount();
    EXPECT_EQ(game->LoadTrainFile(reinterpret_cast<std::intptr_t>(train.c_str())), 1);
    const std::size_t afterFirst = scene->meshDescs.size();
    EXPECT_GT(afterFirst, descs);
    EXPECT_EQ(game->GetCoasterCount(), coasters + 1);
    EXPECT_EQ(game->GetCoasters().back()->m_Settings.m_RailColour, settings.m_RailColour);
    EXPECT_EQ(game->LoadTrainFile(reinterpret_cast<std::intptr_t>(train.c_str())), 1);
    EXPECT_EQ(scene->meshDescs.size(), afterFirst);
    EXPECT_EQ(game->GetCoasterCount(), coasters + 2);
    // The second coaster took a new item's settings: the file was not read for it.
    EXPECT_EQ(game->GetCoasters().back()->m_Settings.m_RailColour, Zelta::zeCoasterSettings{}.m_RailColour);
    EXPECT_GE(questions, 1);

    const std::size_t items = scene->items.size();
    EXPECT_EQ(game->LoadSceneryFile(reinterpret_cast<std::intptr_t>(scenery.c_str())), 1);
    const std::size_t added = scene->items.size() - items;
    EXPECT_GT(added, 0u);
    EXPECT_EQ(game->GetPendingLibraryKind(), 4);
    ASSERT_EQ(game->GetPendingItems().size(), added);
    EXPECT_EQ(game->GetPendingItems().front(), scene->items[items]);
    EXPECT_EQ(game->LoadSceneryFile(reinterpret_cast<std::intptr_t>(scenery.c_str())), 1);
    ASSERT_EQ(game->GetPendingItems().size(), 2 * added);
    EXPECT_EQ(game->GetPendingItems().front(), scene->items[items]);
    EXPECT_EQ(game->GetPendingItems().back(), scene->items.back());
    dialogs::s_Script = nullptr;
    g_Sink.Clear();
    // Closing the scene forgets the pending objects with it: the new scene's first placement
    // cancels nothing of the old one.
    InProcessEditor::App()->m_ResetScene(0);
    EXPECT_TRUE(game->GetPendingItems().empty());
    ExpectDefaultPath();
}

}  // namespace
