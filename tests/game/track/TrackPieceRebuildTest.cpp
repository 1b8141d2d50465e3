// Rebuilding a built piece: a new loft under a new name, the record replaced everywhere it was
// named, the path pane's parts left out while the pane itself is kept, and what is spread again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/light/LightManager.h"
#include "engine/material/Material.h"
#include "engine/particle/ParticleManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/Spline.h"
#include "game/bridge/EditorArguments.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntity.h"
#include "game/track/LoftEntityPart.h"
#include "game/core/Placement.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"
#include "sys/os/Random.h"
#include "tests/game/CountingMesh.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ServiceSpies.h"
#include "tests/game/TrackLookFixture.h"

namespace {

using zeTrackPiece = zeGame::zeTrackPiece;
using Vec3 = Zelta::Vec3;

using gametest::CountingMesh;

class GliderStub : public Zelta::zeIControllerGlider {
public:
    Zelta::zeINode* GetGliderNode() const override { return nullptr; }
    int SetGliderNode(Zelta::zeINode*) override { return 1; }
    bool GetStraight() const override { return straight; }
    int SetStraight(bool s) override {
        straight = s;
        return 1;
    }
    int Update() override { return 1; }
    bool straight = true;
};

class TrackPieceRebuild : public tracklook::TrackLookTest<Zelta::testing::MaterialRecordingTest> {
protected:
    void SetUp() override {
        TrackLookTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!hasData) GTEST_SKIP() << "no data folder";
        scene = new Zelta::SceneRecord();
        table.scenes[0] = scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        game = Start();
        ASSERT_NE(game, nullptr);
        inspect = std::make_unique<zeGameInspector>(*game);
        preset = inspect->AddPreset(Vec3(0, 0, 60), 20, 10.0f);
    }
    void TearDown() override {
        inspect.reset();
        Zelta::g_SceneTable = nullptr;
        if (scene) Zelta::ReleaseSceneRecord(scene);
        TrackLookTest::TearDown();
    }
    // A current coaster of the style with one piece built at height 80.
    zeGame::zeCoaster* AddCoaster(std::int32_t style, const std::wstring& name) {
        auto* coaster = new zeGame::zeCoaster();
        coaster->m_Settings.m_TrackStyle = style;
        coaster->m_Settings.m_RailColour = {255, 51, 0, 255};
        inspect->Coasters().push_back(coaster);
        inspect->CurrentCoaster() = static_cast<std::int32_t>(inspect->Coasters().size()) - 1;
        zeGame::zePlacement placement;
        placement.m_Position = Vec3(0, 80, 0);
        game->AddTrackPiece(name, preset, 1, 1, &placement, 0, 0, nullptr);
        return coaster;
    }
    std::int32_t Index(zeGame::zeCoaster* coaster) const {
        for (std::size_t c = 0; c < inspect->Coasters().size(); ++c)
            if (inspect->Coasters()[c] == coaster) return static_cast<std::int32_t>(c);
        return -1;
    }
    // A scene mesh description of `mesh` and one path object on the pane naming it.
    void AddPathObject(std::uint32_t flags) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Mesh = &lamp;
        scene->meshDescs.push_back(desc);
        Zelta::zeTrainFileItem object;
        object.meshDescIndex = static_cast<std::int32_t>(scene->meshDescs.size()) - 1;
        object.offsetX = 3.0f;
        object.distance = 12.0f;
        object.enlarge = static_cast<std::uint8_t>(flags & 0xff);
        object.turn = static_cast<std::uint8_t>((flags >> 8) & 0xff);
        object.origin = 1;
        editor.pathSettings.m_PathObjects.push_back(object);
    }

    zeGame* game = nullptr;
    std::unique_ptr<zeGameInspector> inspect;
    std::int32_t preset = 0;
    Zelta::SceneRecord* scene = nullptr;
    Zelta::SceneTable table;
    CountingMesh lamp;
    spies::EditorServicesSpy editor;
    spies::ScopedService<zeIEditorServices> editorService{&editor};
};

// A styled piece gets a loft named by the next counter value, the old loft leaves the mesh
// manager, and the new record takes the old one's place in every list and link; it carries the
// old record's state over, and a hidden rebuild stays hidden.
TEST_F(TrackPieceRebuild, StyledPieceIsReplacedEverywhere) {
    zeGame::zeCoaster* coaster = AddCoaster(0, L"Styled");
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
    zeTrackPiece* old = coaster->m_TrackPieceList[0];
    const std::wstring oldName = old->m_TrackMesh->GetName();
    // Another coaster's piece linked to it, and the selection lists naming it.
    zeGame::zeCoaster* other = AddCoaster(0, L"Other");
    other->m_TrackPieceList[0]->m_LinkedPiece = old;
    coaster->m_UnselectTrackPieceList = {old};
    old->m_MarkerState = 2;
    old->m_SecondFlag = 0;
    old->m_StationIndex = 4;
    old->m_Accelerator = zeGame::zeTrackBlock{7, 8};
    old->m_EntryCounter = 9;
    old->m_AttachmentKind = 1;
    old->m_JoinedCoasters = {3};
    old->m_PartMask = 0x10;
    old->m_KeepHeight = 1;
    old->m_TerrainBinding = 1;
    old->m_PathSettings.m_Width = 21.0f;
    inspect->TrackPieceCounter() = 6;

    game->RebuildTrackPiece(Index(coaster), old->m_Preset, old, 1, 1, 0);
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    ASSERT_NE(piece, old);
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    ASSERT_NE(piece->m_TrackMesh, nullptr);
    EXPECT_EQ(piece->m_TrackMesh->GetName(), L"Track Piece 7 Segement 7");
    EXPECT_EQ(meshes->FindLoft(L"Track Piece 7 Segement 7"), piece->m_TrackMesh);
    ASSERT_NE(piece->m_MeshInstance, nullptr);
    EXPECT_EQ(piece->m_MeshInstance->GetName(), L"Track Piece 7 Segement 7 Instance");
    EXPECT_EQ(piece->m_MeshInstance->GetVisible(), 0);
    EXPECT_EQ(other->m_TrackPieceList[0]->m_LinkedPiece, piece);
    EXPECT_EQ(coaster->m_UnselectTrackPieceList, std::vector<zeTrackPiece*>{piece});
    // The old loft goes at the next frame.
    Zelta::testing::Root::GetInstance()->Update();
    EXPECT_EQ(meshes->FindLoft(oldName), nullptr);

    struct Carried {
        const char* field;
        bool kept;
    };
    const Carried carried[] = {
        {"marker state", piece->m_MarkerState == 2},
        {"second flag", piece->m_SecondFlag == 0},
        {"station index", piece->m_StationIndex == 4},
        {"accelerator", piece->m_Accelerator.m_Strength == 7 && piece->m_Accelerator.m_SpeedLimit == 8},
        {"entry counter", piece->m_EntryCounter == 9},
        {"attachment kind", piece->m_AttachmentKind == 1},
        {"joined coasters", piece->m_JoinedCoasters == std::vector<std::int32_t>{3}},
        {"part mask", piece->m_PartMask == 0x10},
        {"keep height", piece->m_KeepHeight == 1},
        {"terrain binding", piece->m_TerrainBinding == 1},
        {"path settings", piece->m_PathSettings.m_Width == 21.0f},
        {"hidden", piece->m_Hidden == 1},
        {"alternate", piece->m_Alternate == 1},
    };
    for (const Carried& c : carried) EXPECT_TRUE(c.kept) << c.field;

    // A style the list does not hold leaves the piece as it is.
    inspect->TrackPieceCounter() = 20;
    game->RebuildTrackPiece(Index(coaster), piece->m_Preset, piece, 0, 0, 5);
    EXPECT_EQ(coaster->m_TrackPieceList[0], piece);
    EXPECT_EQ(inspect->TrackPieceCounter(), 20);
}

// A new loft type in the Properties pane: each piece is torn down as the old type built it (the old
// style's ties go) and built again in the new one: its rails in the new style's material and its
// ties from the new style's mesh.
TEST_F(TrackPieceRebuild, ALoftTypeChangeBuildsTheNewLook) {
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    Zelta::Mesh::zeIStaticMesh* steelTie = meshes->FindStaticMesh(L"Steel Tie");
    Zelta::Mesh::zeIStaticMesh* mavTie = meshes->FindStaticMesh(L"Mav Tie");
    ASSERT_NE(steelTie, nullptr);
    ASSERT_NE(mavTie, nullptr);
    const std::int32_t steelBefore = steelTie->GetInstanceCount(), mavBefore = mavTie->GetInstanceCount();
    zeGame::zeCoaster* coaster = AddCoaster(0, L"Restyled");
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
    ASSERT_GT(steelTie->GetInstanceCount(), steelBefore);
    coaster->m_MarkerState = 1;  // the coaster the pane shows
    zeTrackPiece* old = coaster->m_TrackPieceList[0];

    Zelta::zeCoasterSettings edited = coaster->m_Settings;
    edited.m_TrackStyle = 7;
    PropertyRecord record{1, &edited};
    game->ApplyCoasterProperties(reinterpret_cast<std::intptr_t>(&record));
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    ASSERT_NE(piece, old);
    ASSERT_NE(piece->m_TrackMesh, nullptr);
    ASSERT_GT(piece->m_TrackMesh->GetMeshGroupCount(), 0);
    Zelta::zeIMaterial* rails = piece->m_TrackMesh->GetMeshGroup(0)->GetMaterial();
    ASSERT_NE(rails, nullptr);
    EXPECT_EQ(rails->GetName(), L"Mav Track Material");
    EXPECT_EQ(piece->m_Entities.size(), inspect->TrackStyles()[7]->m_EntityDefinitions[piece->m_Preset].size());
    EXPECT_EQ(steelTie->GetInstanceCount(), steelBefore);
    EXPECT_GT(mavTie->GetInstanceCount(), mavBefore);
}

// A selected path piece leaves out the parts its mask names but never the pane's last one; the
// pane is the same afterwards. Path objects become parts with the enlarge and turn flags.
TEST_F(TrackPieceRebuild, PathPieceLeavesOutMaskedPartsAndKeepsThePane) {
    struct Case {
        std::int32_t paneFlags, mask, expected;
    };
    const Case cases[] = {
        {0x1 | 0x2 | 0x4, 0x2, 0x1 | 0x4},
        {0x1 | 0x2 | 0x4, 0x2 | 0x4, 0x1},
        {0x1, 0x1, 0x1},
        {0x2 | 0x4, 0x2 | 0x4, 0x2},
    };
    zeGame::zeCoaster* coaster = AddCoaster(-1, L"Path");
    coaster->m_Settings.m_TieColour = {0, 255, 0, 255};
    ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        editor.pathSettings.m_PartFlags = c.paneFlags;
        const Zelta::zePathSettings before = editor.pathSettings;
        zeTrackPiece* old = coaster->m_TrackPieceList[0];
        old->m_MarkerState = 1;
        old->m_PartMask = c.mask;
        game->RebuildTrackPiece(Index(coaster), old->m_Preset, old, 0, 0, -1);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        ASSERT_EQ(piece->m_Loft.m_LoftDescs.size(), 1u);
        EXPECT_EQ(piece->m_Loft.m_LoftDescs[0]->m_PartFlags, c.expected);
        EXPECT_EQ(piece->m_PathSettings.m_PartFlags, c.expected);
        EXPECT_EQ(editor.pathSettings.m_PartFlags, before.m_PartFlags);
        EXPECT_EQ(editor.pathSettings.m_Width, before.m_Width);
        EXPECT_EQ(editor.pathSettings.m_PathObjects.size(), before.m_PathObjects.size());
        EXPECT_NE(piece->m_TrackMesh, nullptr);
    }

    editor.pathSettings.m_PartFlags = 0x1;
    AddPathObject(0x1);    // enlarged
    AddPathObject(0x100);  // turned
    sys::os::SRand(1);
    zeTrackPiece* old = coaster->m_TrackPieceList[0];
    game->RebuildTrackPiece(Index(coaster), old->m_Preset, old, 0, 0, -1);
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    ASSERT_EQ(piece->m_Loft.m_LoftEntities.size(), 1u);
    const auto& parts = piece->m_Loft.m_LoftEntities[0]->m_Parts;
    ASSERT_EQ(parts.size(), 2u);
    ASSERT_EQ(piece->m_Entities.size(), 2u);
    EXPECT_EQ(parts[0]->m_Entity, &lamp);
    EXPECT_EQ(parts[0]->m_ScaleMin.x, 1.0f);
    EXPECT_EQ(parts[0]->m_ScaleMax.x, 1.5f);
    EXPECT_EQ(parts[0]->m_ScaleMax.y, 1.5f);
    EXPECT_EQ(parts[0]->m_ScaleMax.z, 1.5f);
    EXPECT_EQ(parts[0]->m_RotationMax.x, 0.0f);
    EXPECT_EQ(parts[1]->m_ScaleMax.x, 1.0f);
    EXPECT_NEAR(parts[1]->m_RotationMax.x, 2.0f * std::numbers::pi_v<float>, 1e-6f);
    EXPECT_EQ(parts[0]->m_Offset.x, 3.0f);
    EXPECT_EQ(parts[0]->m_Spacing, 12.0f);
    EXPECT_EQ(parts[0]->m_SideKind, 1);
    // The groups spread the objects, not in the tie colour.
    EXPECT_FALSE(piece->m_Entities[0]->m_List1.empty());
    for (Zelta::zeINode* node : piece->m_Entities[0]->m_List1)
        if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(node)) {
            ASSERT_NE(instance->GetColour(), nullptr);
            EXPECT_NE(instance->GetColour()->y, 1.0f);
        }

    // A rebuild frees what the old piece spread.
    const std::size_t spread = piece->m_Entities[0]->m_List1.size() + piece->m_Entities[1]->m_List1.size();
    lamp.deleted.clear();
    game->RebuildTrackPiece(Index(coaster), piece->m_Preset, piece, 0, 0, -1);
    EXPECT_EQ(lamp.deleted.size(), spread);
}

// No entity groups while the glider flies straight or for a hidden piece; the entities alone are
// rebuilt for paths only.
TEST_F(TrackPieceRebuild, GroupsAndEntitiesRebuild) {
    zeGame::zeCoaster* coaster = AddCoaster(-1, L"Path");
    editor.pathSettings.m_PartFlags = 0x1;
    AddPathObject(0);
    GliderStub glider;
    struct Case {
        std::uint8_t flag, straight, hidden;
        bool groups;
    };
    const Case cases[] = {{0, 1, 0, true}, {1, 0, 0, true}, {1, 1, 0, false}, {0, 0, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.flag) << int(c.straight) << int(c.hidden));
        inspect->GliderControllerFlag() = c.flag;
        inspect->GliderController() = &glider;
        glider.straight = c.straight;
        zeTrackPiece* old = coaster->m_TrackPieceList[0];
        game->RebuildTrackPiece(Index(coaster), old->m_Preset, old, c.hidden, 0, -1);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        ASSERT_EQ(piece->m_Entities.size(), 1u);
        EXPECT_EQ(!piece->m_Entities[0]->m_List1.empty(), c.groups);
        EXPECT_EQ(piece->m_Hidden, c.hidden);
        if (c.hidden) {
            EXPECT_EQ(piece->m_MeshInstance->GetVisible(), 0);
        }
    }
    inspect->GliderControllerFlag() = 0;
    inspect->GliderController() = nullptr;

    // The entities alone: a second pane object gives a second part, the loft and record stay.
    zeTrackPiece* piece = coaster->m_TrackPieceList[0];
    Zelta::Mesh::zeIMesh* loft = piece->m_TrackMesh;
    AddPathObject(0x1);
    game->RebuildTrackPieceEntities(Index(coaster), piece, piece->m_Preset, -1);
    EXPECT_EQ(coaster->m_TrackPieceList[0], piece);
    EXPECT_EQ(piece->m_TrackMesh, loft);
    ASSERT_EQ(piece->m_Loft.m_LoftEntities.size(), 1u);
    EXPECT_EQ(piece->m_Loft.m_LoftEntities[0]->m_Parts.size(), 2u);
    ASSERT_EQ(piece->m_Entities.size(), 2u);
    EXPECT_FALSE(piece->m_Entities[1]->m_List1.empty());
    EXPECT_EQ(piece->m_PathSettings.m_PathObjects.size(), 2u);

    // A styled piece is left alone.
    zeGame::zeCoaster* styled = AddCoaster(0, L"Styled");
    zeTrackPiece* track = styled->m_TrackPieceList[0];
    const auto entities = track->m_Entities;
    game->RebuildTrackPieceEntities(Index(styled), track, track->m_Preset, 0);
    EXPECT_EQ(track->m_Entities, entities);
    EXPECT_TRUE(track->m_Loft.m_LoftEntities.empty());
}

// The lights and emitters spread along a piece go when it is rebuilt or removed: the lights back
// to the light manager, the emitters to the particle manager.
TEST_F(TrackPieceRebuild, ReleasesLightsAndEmittersOfAPiece) {
    auto* lightManager = Zelta::Light::zeLightManager::PeekInstance();
    ASSERT_NE(lightManager, nullptr);
    spies::ParticleManagerSpy particles;
    spies::ScopedService<Zelta::Particle::zeIParticleManager> particleService{&particles};
    for (const bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "removed" : "rebuilt");
        const std::wstring name = remove ? L"Removed" : L"Rebuilt";
        zeGame::zeCoaster* coaster = AddCoaster(0, name);
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        auto* entity = new zeGame::zeTrackPieceEntity();
        piece->m_Entities.push_back(entity);
        Zelta::Light::zeIPoint* light =
            lightManager->CreatePoint(name + L" Lamp", 1, 1, 1, 1, 1, 0, 0, 0, nullptr);
        ASSERT_NE(light, nullptr);
        spies::ParticleEmitterSpy emitter;
        entity->m_List2.push_back(light);
        entity->m_List3.push_back(&emitter);
        particles.destroyed.clear();
        if (remove)
            game->RemoveTrackPiece(piece, 1);
        else
            game->RebuildTrackPiece(Index(coaster), 1, piece, 0, 0, 0);
        EXPECT_EQ(lightManager->FindPoint(name + L" Lamp"), nullptr);
        EXPECT_EQ(particles.destroyed, (std::vector<Zelta::Particle::zeIParticleEmitter*>{&emitter}));
    }
}

// An added path piece takes the pane's objects as its loft entity and spreads them along it, unless
// the glider flies straight; styled pieces added then get no groups either. Removing the piece
// deletes what was spread.
TEST_F(TrackPieceRebuild, AddedPathPiecesSpreadThePanesObjects) {
    editor.pathSettings.m_PartFlags = 0x1;
    AddPathObject(0);
    GliderStub glider;
    inspect->GliderController() = &glider;
    for (const std::uint8_t straight : {0, 1}) {
        SCOPED_TRACE(int(straight));
        inspect->GliderControllerFlag() = 1;
        glider.straight = straight != 0;
        const std::size_t before = lamp.made.size();
        zeGame::zeCoaster* coaster = AddCoaster(-1, straight ? L"Gliding Path" : L"Path");
        ASSERT_EQ(coaster->m_TrackPieceList.size(), 1u);
        zeTrackPiece* piece = coaster->m_TrackPieceList[0];
        ASSERT_EQ(piece->m_Loft.m_LoftEntities.size(), 1u);
        ASSERT_EQ(piece->m_Loft.m_LoftEntities[0]->m_Parts.size(), 1u);
        EXPECT_EQ(piece->m_Loft.m_LoftEntities[0]->m_Parts[0]->m_Entity, &lamp);
        ASSERT_EQ(piece->m_Entities.size(), 1u);
        const std::vector<Zelta::zeINode*> spread = piece->m_Entities[0]->m_List1;
        EXPECT_EQ(spread.empty(), straight != 0);
        EXPECT_EQ(lamp.made.size() - before, spread.size());
        inspect->GliderControllerFlag() = 0;
        game->RemoveTrackPiece(piece, 1);
        for (Zelta::zeINode* node : spread)
            EXPECT_NE(std::find(lamp.deleted.begin(), lamp.deleted.end(), node), lamp.deleted.end());
    }
    inspect->GliderController() = nullptr;
}

}  // namespace
