// Library items taken into the scenery builder on the started game: the item's models become the
// builder's object list 6, a train's wheels fitted to the track, read once per scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/SplineManager.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/CurrentScene.h"
#include "game/track/Coaster.h"
#include "sys/os/Text.h"
#include "tests/game/EditorSpies.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using Zelta::zeIInstance;

class BuilderItems : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        mesh = meshes->CreateStaticMesh(L"Car", L"Models\\Node.stm", L"Track Node Normal Material", nullptr, 0, nullptr);
        ASSERT_NE(mesh, nullptr);
        const Zelta::BoundingBox* box = mesh->GetMeshGroup(0)->GetMeshData()->GetBoundingBox();
        ASSERT_NE(box, nullptr);
        meshBox = *box;
        editor.toolWindows = &tools;
        editor.builderTools = &builder;
        tools.choices = &editor.toolState;
    }
    void TearDown() override {
        inspect.reset();
        if (game) tracklook::Root::GetInstance()->DeleteProcess(game, 0);
        game = nullptr;
        Zelta::g_SceneTable = nullptr;
        if (scene) {
            // The descriptions' mesh is the mesh manager's, not the scene's.
            for (Zelta::MeshDesc* desc : scene->meshDescs)
                if (desc) desc->m_Mesh = nullptr;
            Zelta::ReleaseSceneRecord(scene);
        }
        TrackLookTest::TearDown();
    }

    // A description of the car mesh with one part of `type`.
    Zelta::MeshDesc* Desc(const std::wstring& name, std::int32_t usage, std::int32_t type, std::int32_t parent = -1) {
        auto& desc = owned.emplace_back(std::make_unique<Zelta::MeshDesc>());
        desc->m_Name = name;
        desc->m_Mesh = mesh;
        desc->m_Usage = usage;
        desc->m_ParentIndex = parent;
        Zelta::MeshPart& part = desc->AddPart();
        part.m_PartType = type;
        part.m_Tiling = {2.0f, 3.0f};
        part.m_Colour = {0.5f, 0.25f, 1.0f, 1.0f};
        return desc.get();
    }
    std::vector<EditorInstanceRecord>& List6() { return builder.state.m_ObjectLists[BuilderState::kLoadedObjects]; }
    static Zelta::zeIElement* Element(zeIInstance* instance) { return instance->GetGroup(0)->GetElement(0); }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    Zelta::SceneTable table;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::Mesh::zeIStaticMesh* mesh = nullptr;
    Zelta::BoundingBox meshBox;
    std::vector<std::unique_ptr<Zelta::MeshDesc>> owned;
    std::vector<std::string> log;
    spies::ToolWindowsSpy tools{&log};
    spies::BuilderToolsSpy builder{&log};
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
};

// The wheels' and axles' offset by the first part's type: dx = −g (mirrored by "_wor", "_wir" or
// "_axr" in any description's name, any case), the top and bottom wheels raised and lowered by
// hy + c, the outer and inner wheels moved out and in by hx + c; not a train, no offset. The
// preview stands centred on the origin on its lowest point.
TEST_F(BuilderItems, TrainPartsTakeTheWheelFit) {
    const float c = 1.5f, g = 2.0f;
    const float hx = (meshBox.max.x - meshBox.min.x) * 0.5f * 0.8f;
    const float hy = (meshBox.max.y - meshBox.min.y) * 0.5f * 0.8f;
    const struct {
        std::int32_t usage, type;
        const wchar_t* other;
        float dx, dy;
    } cases[] = {
        {1, 3, L"seat", -g, 0.0f},           {1, 3, L"Car_WOR", g, 0.0f},        {1, 3, L"car_axr2", g, 0.0f},
        {1, 4, L"seat", -g, hy + c},         {1, 5, L"seat", -g, -(hy + c)},     {1, 6, L"seat", -g + hx + c, 0.0f},
        {1, 7, L"seat", -g - (hx + c), 0.0f}, {1, 7, L"x_WiR", g - (hx + c), 0.0f}, {1, 1, L"Car_WOR", 0.0f, 0.0f},
        {0, 4, L"seat", 0.0f, 0.0f},
    };
    for (const auto& c0 : cases) {
        SCOPED_TRACE(testing::Message() << c0.usage << " " << c0.type << " " << sys::os::WideToUtf8(c0.other));
        // The child comes first: the head is the first description without a parent.
        const std::vector<Zelta::MeshDesc*> descs = {Desc(c0.other, c0.usage, 1, 0), Desc(L"car", c0.usage, c0.type)};
        EXPECT_EQ(game->NameTrainParts(descs, builder, nullptr, c, g), 1);
        ASSERT_EQ(List6().size(), 2u);
        for (const EditorInstanceRecord& record : List6()) {
            const Zelta::Vec3 world = *Element(record.m_pInstance2)->GetPivotOffset();
            EXPECT_FLOAT_EQ(world.x, c0.dx);
            EXPECT_FLOAT_EQ(world.y, c0.dy);
            EXPECT_FLOAT_EQ(world.z, 0.0f);
            const Zelta::Vec3 preview = *Element(record.m_pInstance)->GetPivotOffset();
            EXPECT_FLOAT_EQ(preview.x, -(meshBox.min.x + (meshBox.max.x - meshBox.min.x) / 2.0f));
            EXPECT_FLOAT_EQ(preview.y, -meshBox.min.y);
            EXPECT_FLOAT_EQ(preview.z, -(meshBox.min.z + (meshBox.max.z - meshBox.min.z) / 2.0f));
        }
    }
    // Each call replaced the list: only the last call's instances are left.
    EXPECT_EQ(mesh->GetInstanceCount(), 4);
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());
}

// The records: both instances of the description's mesh, tiling and colour from its parts, the
// world copies carried by the follow spline; hidden outside placing, shape 6 made current inside.
// A list without a top-level description leaves list 6 as it was.
TEST_F(BuilderItems, RecordsFollowTheSplineAndTheBuildersMode) {
    auto* splines = Zelta::Spline::GetSplineManager();
    Zelta::Spline::zeIFollowSpline* follower =
        splines->CreateFollowSpline(L"Custom Trainb Follow Spline 99", {}, {}, 0, 0.0f, 0.0f, 0, nullptr);
    ASSERT_NE(follower, nullptr);
    const struct {
        std::int32_t mode;
        bool shown;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        builder.state.m_Mode = c.mode;
        builder.state.m_CurrentList = BuilderState::kLoadedObjects;
        log.clear();
        Zelta::MeshDesc* empty = Desc(L"no parts", 1, 1);
        empty->m_PartList.clear();
        const std::vector<Zelta::MeshDesc*> descs = {Desc(L"car", 1, 1), empty, Desc(L"wheel", 1, 4, 0)};
        EXPECT_EQ(game->NameTrainParts(descs, builder, follower, 0.0f, 0.0f), 1);
        EXPECT_EQ(builder.state.m_TrainFollower, follower);
        ASSERT_EQ(List6().size(), 2u);
        ASSERT_EQ(follower->GetFollowers().size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            const EditorInstanceRecord& record = List6()[i];
            EXPECT_EQ(record.m_SourceDesc, descs[i == 0 ? 0 : 2]);
            EXPECT_EQ(record.m_MaterialIndex, -1);
            EXPECT_EQ(record.m_pMesh, mesh);
            EXPECT_EQ(record.m_pInstance->GetName(), L"Square Preview Instance");
            EXPECT_EQ(follower->GetFollowers()[i]->target, record.m_pInstance2);
            for (zeIInstance* instance : {record.m_pInstance, record.m_pInstance2}) {
                EXPECT_EQ(instance->GetVisible() != 0, c.shown);
                EXPECT_EQ(Element(instance)->GetColour()->y, 0.25f);
            }
        }
        const auto count = [&](const std::string& line) { return std::count(log.begin(), log.end(), line); };
        EXPECT_EQ(count("select shape 6"), c.shown ? 1 : 0);
        EXPECT_EQ(count("apply transforms"), c.shown ? 1 : 0);
    }
    const std::vector<EditorInstanceRecord> before = List6();
    EXPECT_EQ(game->NameTrainParts({Desc(L"child", 1, 1, 0)}, builder, nullptr, 0.0f, 0.0f), 1);
    ASSERT_EQ(List6().size(), before.size());
    EXPECT_EQ(List6()[0].m_pInstance, before[0].m_pInstance);
    EXPECT_EQ(builder.state.m_TrainFollower, nullptr);
    follower->SetFollowers({});
}

// An item's models come from the scene when their source file is the item's, so a second take
// reads nothing and replaces list 6; an item whose file gives nothing only resets the tools,
// stays unloaded and leaves the builder alone.
TEST_F(BuilderItems, AnItemIsTakenFromTheSceneAndAnEmptyOneOnlyResetsTheTools) {
    auto* desc = new Zelta::MeshDesc();
    desc->m_Name = L"crate";
    desc->m_Mesh = mesh;
    desc->m_SourceFile = L"system\\build sets\\crate.cvnscn";
    desc->AddPart();
    scene->meshDescs.push_back(desc);
    const std::int32_t index = scene->GetMeshDescCount() - 1;
    std::vector<Zelta::zeTrainFile> items;
    items.emplace_back(L"System\\Build Sets\\Crate.cvnscn");
    items.emplace_back(L"System\\Build Sets\\Missing.cvnscn");
    builder.state.m_Mode = 1;
    for (int take = 0; take < 2; ++take) {
        log.clear();
        inspect->PlaceDelayFrames() = 0;  // the clicks are frames apart
        const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&items)};
        EXPECT_EQ(game->PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request)), 1);
        EXPECT_EQ(items[0].m_Loaded, 1);
        EXPECT_EQ(items[0].m_MeshDescList, std::vector<std::int32_t>{index});
        ASSERT_EQ(List6().size(), 1u);
        EXPECT_EQ(List6()[0].m_SourceDesc, desc);
        // Placing with list 0 current, then shape 6 made the current one.
        EXPECT_EQ(std::count(log.begin(), log.end(), "select shape 0"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "select shape 6"), 1);
    }
    EXPECT_EQ(mesh->GetInstanceCount(), 2);
    EXPECT_TRUE(Errors().empty()) << sys::os::WideToUtf8(Errors().empty() ? L"" : Errors().front());

    inspect->PendingCoaster() = 3;
    tools.brush.m_Placement = 2;
    const zeLibraryRequest missing{1, reinterpret_cast<std::intptr_t>(&items)};
    const zeIInstance* kept = List6()[0].m_pInstance;
    EXPECT_EQ(game->AddLibraryItemToBuilder(reinterpret_cast<std::intptr_t>(&missing)), 1);
    EXPECT_EQ(items[1].m_Loaded, 0);
    EXPECT_EQ(inspect->PendingCoaster(), -1);
    EXPECT_EQ(tools.brush.m_Placement, 0);
    ASSERT_EQ(List6().size(), 1u);
    EXPECT_EQ(List6()[0].m_pInstance, kept);
}

// A train item rides the current coaster's train preview spline; deleting the coaster lets the
// follower records go with the spline.
TEST_F(BuilderItems, ATrainRidesTheCurrentCoastersPreviewSpline) {
    std::vector<Zelta::zeTrainFile> paths(1, Zelta::zeTrainFile(L"Models\\Path.cvntrn"));
    paths[0].m_Settings.m_TrackStyle = -1;
    paths[0].m_Settings.m_PathSettings.m_PartFlags = 0x1;
    const zeLibraryRequest place{0, reinterpret_cast<std::intptr_t>(&paths)};
    EXPECT_EQ(game->PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&place)), 1);
    ASSERT_EQ(game->GetCoasterCount(), 1u);
    const zeGame::zeCoaster* coaster = game->GetCoasters().back();
    ASSERT_NE(coaster->m_ExtraFollower, nullptr);

    auto* desc = new Zelta::MeshDesc();
    desc->m_Name = L"car";
    desc->m_Mesh = mesh;
    desc->m_Usage = 1;
    desc->m_SourceFile = L"system\\trains\\car.cvntrn";
    desc->AddPart();
    scene->meshDescs.push_back(desc);
    std::vector<Zelta::zeTrainFile> trains(1, Zelta::zeTrainFile(L"System\\Trains\\Car.cvntrn"));
    builder.state.m_Mode = 1;
    const zeLibraryRequest take{0, reinterpret_cast<std::intptr_t>(&trains)};
    EXPECT_EQ(game->AddLibraryItemToBuilder(reinterpret_cast<std::intptr_t>(&take)), 1);
    EXPECT_EQ(builder.state.m_TrainFollower, coaster->m_ExtraFollower);
    ASSERT_EQ(List6().size(), 1u);
    ASSERT_EQ(coaster->m_ExtraFollower->GetFollowers().size(), 1u);
    EXPECT_EQ(coaster->m_ExtraFollower->GetFollowers()[0]->target, List6()[0].m_pInstance2);
    EXPECT_EQ(game->DeleteCoaster(0, 1), 1);
    EXPECT_EQ(game->GetCoasterCount(), 0u);
}

}  // namespace
