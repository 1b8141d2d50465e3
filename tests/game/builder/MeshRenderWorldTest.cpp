// The mesh pane's "Render" page on the started editor game: a picked colour reaches the engine
// material of the description at the next rebuild that makes the material again.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/MeshRenderPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/SceneryBuilder.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/Game.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/EditorWorldFixture.h"
#include "tests/game/ProbeFrame.h"
#include "tests/game/ServiceSpies.h"

namespace {

// Runs the mesh page functions against a started game world instead of bare records. Each test
// adds a description to the current scene, hangs one item on it, has the builder make the engine
// objects and selects the description, because the page functions take no description and work on
// the current one. The results are then read back from the engine material or from drawn pixels.
// The editor spy hands the real builder to the code under test, so a page edit can cause a real
// rebuild.
class MeshRenderWorld : public gametest::EditorWorldTest {
protected:
    void SetUp() override {
        EditorWorldTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before anything is built on the world. TearDown still runs afterwards
        // and copes, since resetting an empty pointer does nothing.
        if (IsSkipped() || HasFatalFailure()) return;
        builder = std::make_unique<zeSceneryBuilder>();
        editor.builderTools = builder.get();
        service = std::make_unique<spies::ScopedService<zeIEditorServices>>(&editor);
        // Drops what starting the world reported, so the closing checks on the sink's texts see
        // only what the test caused.
        sink.Clear();
    }
    void TearDown() override {
        // The service goes first, while the builder that the spy points to still exists; the
        // builder goes before the world it works on.
        service.reset();
        builder.reset();
        EditorWorldTest::TearDown();
    }
    std::unique_ptr<zeSceneryBuilder> builder;
    spies::EditorServicesSpy editor;
    std::unique_ptr<spies::ScopedService<zeIEditorServices>> service;
};

Zelta::Vec4 Colour1(const wchar_t* material) {
    // The -1 values mark a material that was not found: they match none of the expected
    // components, which are 0 or 1, and add up to -3 where white gives 3.
    Zelta::Vec4 colour{-1, -1, -1, -1};
    if (Zelta::zeIMaterial* found = Zelta::GetMaterialManager()->FindMaterial(material)) found->GetColour1(&colour);
    return colour;
}

// The page changes only the record; a texture choice drops the engine material, and the rebuild
// makes it again with the new colour.
TEST_F(MeshRenderWorld, APickedColourReachesTheEngineAtTheNextRebuild) {
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Colour Box", 0, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    const std::int32_t d = scene.GetMeshDescCount() - 1;
    auto* item = new Zelta::SceneItem();
    // The item refers to its description by position and by id, and both are filled in before the
    // rebuild.
    item->m_MeshDescIndex = d;
    item->m_MeshDescId = scene.meshDescs[static_cast<std::size_t>(d)]->m_Id;
    item->m_Name = L"Colour Box #0";
    item->m_Scale = Zelta::Vec3(1, 1, 1);
    scene.items.push_back(item);
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
    scene.SetCurrentMeshDesc(d);
    const Zelta::Vec4 white = Colour1(L"Colour Box Material");
    ASSERT_EQ(white.x + white.y + white.z, 3.0f) << "the description's material was made";

    sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    ASSERT_TRUE(PickPassColour(0));
    // Green is the component that tells the two colours apart: white has 1 there and the picked
    // red has 0, while the red component is 1 in both.
    EXPECT_EQ(Colour1(L"Colour Box Material").y, 1.0f) << "no rebuild yet";

    ASSERT_TRUE(SetPassTextures({0, 0, 0, 0}));
    const Zelta::Vec4 red = Colour1(L"Colour Box Material");
    EXPECT_EQ(red.x, 1.0f);
    EXPECT_EQ(red.y, 0.0f);
    EXPECT_EQ(red.z, 0.0f);
    // The rebuild must leave the selection alone, or the next page edit would land on another
    // description.
    EXPECT_EQ(scene.GetCurrentMeshDesc(), d);
}

// A 4 x 4 picture of one colour (uncompressed true-colour Targa, blue, green, red).
std::wstring WriteSolidTarga(const std::filesystem::path& file, std::uint8_t red, std::uint8_t green,
                             std::uint8_t blue) {
    // The Targa header is 18 bytes, and fields left at zero mean no image id and no colour map.
    // Type 2 is uncompressed true colour; bytes 12 and 14 are the low halves of the 16-bit width
    // and height, and byte 16 is the bits per pixel.
    std::vector<std::uint8_t> bytes(18, 0);
    bytes[2] = 2;
    bytes[12] = 4;
    bytes[14] = 4;
    bytes[16] = 24;
    // 16 pixels of 3 bytes make 48, so the file is 66 bytes long. With a single colour the row
    // order does not matter.
    for (int i = 0; i < 16; ++i) bytes.insert(bytes.end(), {blue, green, red});
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the caller loads it. Binary mode keeps the bytes free of newline translation.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return file.wstring();
}

// A description drawn in two passes shows both: a red first pass, then a blue one added on top
// ("One" + "One"); the box in the middle of the frame has red and blue in it. One pass alone
// leaves it without blue.
TEST_F(MeshRenderWorld, EveryRenderPassIsDrawn) {
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    // The folder name differs from the one in the billboard and tree test, so the two do not write
    // over each other's red.tga and blue.tga.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelta_two_passes";
    const std::int32_t red = AddSceneTexture(WriteSolidTarga(folder / "red.tga", 255, 0, 0), sceneIndex, L"");
    const std::int32_t blue = AddSceneTexture(WriteSolidTarga(folder / "blue.tga", 0, 0, 255), sceneIndex, L"");
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);
    const ShaderPresetTable presets;
    ASSERT_EQ(AddMeshDescription(presets, sceneIndex, L"Two Pass Box", red, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
    const std::int32_t d = scene.GetMeshDescCount() - 1;
    Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(d)];
    auto* item = new Zelta::SceneItem();
    item->m_MeshDescIndex = d;
    item->m_MeshDescId = desc.m_Id;
    item->m_Name = L"Two Pass Box #0";
    item->m_Scale = Zelta::Vec3(1, 1, 1);
    scene.items.push_back(item);
    // The item must already be in the scene here, because this rebuild gives it the engine
    // instance that is drawn below.
    ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0);
    scene.SetCurrentMeshDesc(d);

    Zelta::Mat4 view, projection;
    const auto middle = [&] {
        probe::LookAt({0, 1.5f, -3}, {0, 0, 0}, {0, 1, 0}, 1.0f, view, projection);
        // The instance is looked up through the item on every call, so one replaced by a rebuild
        // between two calls is not used again.
        const std::vector<std::uint32_t> pixels = probe::DrawInstances(device, {item->m_Objects->m_Instance});
        // Row kSize / 2 times the row length, plus column kSize / 2: a 4 x 4 frame would give 2 *
        // 4 + 2 = 10.
        return pixels.at(static_cast<std::size_t>(kSize / 2 * kSize + kSize / 2));
    };
    const std::uint32_t one = middle();
    // Red sits in bits 16 to 23 and blue in bits 0 to 7, so pure red 0xFFFF0000 reads as 255 and
    // 0. The limits leave room for shading.
    EXPECT_GT((one >> 16) & 0xFF, 128u) << std::hex << one << ": the first pass is red";
    EXPECT_LT(one & 0xFF, 64u) << std::hex << one;

    // With one pass present, position 1 is the entry after the last pass, so choosing it adds a
    // pass and selects it. The page calls below then edit the new pass and leave the first one as
    // it was.
    ASSERT_TRUE(SelectRenderPass(1)) << "<Add Render Pass>";
    ASSERT_EQ(desc.m_RenderPasses.size(), 2u);
    ASSERT_TRUE(SetPassSwitches(true, false));
    // Source and target are both taken whole and added: blue (0, 0, 255) on red (255, 0, 0) gives
    // (255, 0, 255), so both passes can be seen in one pixel.
    ASSERT_TRUE(SetPassBlend(1, 1));  // "One", "One"
    ASSERT_TRUE(SetPassTextures({blue, blue, blue, blue}));
    ASSERT_EQ(desc.m_RenderPasses[1]->m_Textures[0], blue);
    const std::uint32_t two = middle();
    EXPECT_GT((two >> 16) & 0xFF, 128u) << std::hex << two << ": the first pass still shows";
    EXPECT_GT(two & 0xFF, 128u) << std::hex << two << ": the second pass is drawn over it";
    EXPECT_TRUE(sink.Texts().empty());
}

// Billboards and trees draw every pass too: the description, made a billboard or a tree of the
// data folder's sample definition, shows red where its first pass draws alone; a second pass
// adding blue ("One" + "One") turns those pixels magenta.
TEST_F(MeshRenderWorld, BillboardsAndTreesDrawEveryRenderPass) {
    Zelta::SceneRecord& scene = *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current];
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zelta_two_pass_kinds";
    const std::int32_t red = AddSceneTexture(WriteSolidTarga(folder / "red.tga", 255, 0, 0), sceneIndex, L"");
    const std::int32_t blue = AddSceneTexture(WriteSolidTarga(folder / "blue.tga", 0, 0, 255), sceneIndex, L"");
    ASSERT_GE(red, 0);
    ASSERT_GE(blue, 0);

    Zelta::zeIProceduralGardensManager* vegetation = Zelta::GetProceduralGardensManager();
    ASSERT_NE(vegetation, nullptr);
    Zelta::zeTreeDesc* definition = vegetation->LoadTreeDefinition(L"Trees\\SampleTree.tdf");
    ASSERT_NE(definition, nullptr);
    // The scene owns the definition from here on.
    if (std::vector<Zelta::zeTreeDesc*>* staging = vegetation->GetRecord()) std::erase(*staging, definition);
    // The definition was taken off the manager's staging list first, so the same pointer does not
    // stay in both lists.
    scene.treeDefinitions.push_back(definition);
    const auto tree = static_cast<std::int32_t>(scene.treeDefinitions.size()) - 1;

    // Each pass with the kind's own shaders, as its shader list offers them.
    const struct {
        const wchar_t* name;
        std::int32_t kind, shaders;
        Zelta::Vec3 scale;
        float distance;
    } cases[] = {
        {L"Two Pass Billboard", Zelta::MeshDesc::kBillboard, 8, {10, 10, 10}, 30.0f},
        {L"Two Pass Tree", Zelta::MeshDesc::kVegetation, 4, {1, 1, 1}, 40.0f},
    };
    for (const auto& c : cases) {
        const ShaderPresetTable presets;
        ASSERT_EQ(AddMeshDescription(presets, sceneIndex, c.name, red, -1, -1, -1, L"Models\\BoxUnit.stm"), 0);
        const std::int32_t d = scene.GetMeshDescCount() - 1;
        Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(d)];
        // The description starts out as an ordinary box mesh. Kind, tree definition and shaders
        // are written straight to the record and must be set before the rebuild below, which makes
        // the objects from them.
        desc.m_Kind = c.kind;
        desc.m_TreeDefinition = tree;
        desc.m_RenderPasses[0]->m_Kind = c.shaders;
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = d;
        item->m_MeshDescId = desc.m_Id;
        item->m_Name = std::wstring(c.name) + L" #0";
        item->m_Scale = c.scale;
        scene.items.push_back(item);
        ASSERT_EQ(builder->RecreateMeshDescriptionObjects(d), 0) << c.name;
        scene.SetCurrentMeshDesc(d);

        Zelta::Mat4 view, projection;
        // From `distance` in front of the instance's middle: how many pixels show red alone, and
        // how many red with blue added.
        const auto draw = [&] {
            // EXPECT is used with a null check because ASSERT returns without a value and cannot
            // stand in a lambda that returns the counts.
            Zelta::zeIInstance* instance = item->m_Objects ? item->m_Objects->m_Instance : nullptr;
            EXPECT_NE(instance, nullptr) << c.name;
            if (instance) {
                // The transform comes before the box, so that the box, and the camera aimed at its
                // middle, follow the item's scale.
                instance->UpdateTransform();
                instance->UpdateBoundingBox();
                const Zelta::BoundingBox box = *instance->GetBoundingBox();
                const Zelta::Vec3 middle = (box.min + box.max) * 0.5f;
                // The camera stands back along negative z: for a middle of (0, 5, 0) and a
                // distance of 30 the eye is at (0, 5, -30).
                probe::LookAt(middle - Zelta::Vec3(0, 0, c.distance), middle, {0, 1, 0}, 1.0f, view, projection);
                instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_RENDER);
            }
            device->Clear(0, nullptr, sys::gfx::D3DCLEAR_TARGET | sys::gfx::D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
            device->BeginScene();
            // Both managers draw in both cases, so the same steps serve the billboard and the
            // tree.
            Zelta::GetMeshManager()->Render(L"");
            vegetation->Render(L"");
            device->EndScene();
            std::pair<int, int> counts{0, 0};
            for (const std::uint32_t p : sys::gfx::testing::ReadBackBufferPixels(device)) {
                const std::uint32_t r = (p >> 16) & 0xFF, b = p & 0xFF;
                // A pixel counts in one group at most: red 200 with blue 10 is red alone, and red
                // 200 with blue 150 is both. Blue from 40 to 100 counts in neither, which leaves
                // out half-blended pixels.
                if (r > 100 && b < 40) ++counts.first;
                if (r > 100 && b > 100) ++counts.second;
            }
            return counts;
        };
        const auto one = draw();
        EXPECT_GT(one.first, 20) << c.name << ": the first pass is red";
        EXPECT_EQ(one.second, 0) << c.name;

        ASSERT_TRUE(SelectRenderPass(1)) << "<Add Render Pass>";
        ASSERT_EQ(desc.m_RenderPasses.size(), 2u);
        // The added pass needs the kind's shaders as well, set before the texture choice below
        // rebuilds the description.
        desc.m_RenderPasses[1]->m_Kind = c.shaders;
        ASSERT_TRUE(SetPassSwitches(true, false));
        ASSERT_TRUE(SetPassBlend(1, 1));  // "One", "One"
        ASSERT_TRUE(SetPassTextures({blue, blue, blue, blue}));
        const auto two = draw();
        // The limits scale with the first drawing: 400 red pixels before ask for more than 200
        // magenta and fewer than 200 plain red ones now. The slack allows for pixels that fall
        // between the two groups.
        EXPECT_GT(two.second, one.first / 2) << c.name << ": the second pass is drawn over the first";
        EXPECT_LT(two.first, one.first / 2) << c.name;
        // The scene is shared by both cases, so the finished instance is hidden to keep its pixels
        // out of the next case's counts.
        item->m_Objects->m_Instance->SetVisible(0);
    }
    EXPECT_TRUE(sink.Texts().empty());
}

}  // namespace
