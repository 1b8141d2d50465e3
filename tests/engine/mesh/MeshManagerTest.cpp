// The mesh manager's registries, creation and deletion through the root, world unloads, Reset,
// Shutdown, its pass dispatch, and what its passes say without a device.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/skinned/Bones.h"
#include "engine/mesh/skinned/BonesAnimation.h"
#include "engine/mesh/skinned/BonesMeshFile.h"
#include "engine/mesh/static/DescStaticMesh.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "tests/engine/mesh/MeshManagerFixture.h"

namespace Zelta::testing {
namespace {

using Mesh::zeMeshKind;

// A second create under a held name is answered from the registry: the new file and material are
// dropped and nothing is built, yet the total still rises. The total therefore follows create
// calls rather than live objects: sphere 1, first Bench 2, second Bench 3, against a registry size
// of 2.
TEST_F(MeshManagerTest, CreatingAKnownNameReturnsTheExistingObjectAndStillCounts) {
    // Init made the sphere.
    EXPECT_EQ(StaticBlock().total, 1);
    ASSERT_NE(Find(zeMeshKind::StaticMesh, L"Omni Sphere"), nullptr);

    // The 0 near the end of the call has the mesh made inside it, so the lookup on the following
    // line already finds it. With 1 there, the creation waits for the next root update.
    manager->CreateStaticMesh(L"Bench", L"Models\\Bench.x", L"Wood", nullptr, 0, nullptr);
    StandInMesh* first = Find(zeMeshKind::StaticMesh, L"Bench");
    manager->CreateStaticMesh(L"Bench", L"Models\\Other.x", L"Stone", nullptr, 0, nullptr);

    EXPECT_EQ(Registry(zeMeshKind::StaticMesh).size(), 2u);
    EXPECT_EQ(Find(zeMeshKind::StaticMesh, L"Bench"), first);
    // The first call's material is kept. Wood here shows that the second call did not overwrite
    // the parts of the existing mesh with Stone.
    EXPECT_EQ(first->m_Parts[0].m_Material, L"Wood");
    EXPECT_EQ(StaticBlock().total, 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Bench:created"), 1);
    // Names are compared exactly.
    EXPECT_EQ(manager->FindObject(zeMeshKind::StaticMesh, L"bench"), nullptr);
}

// One name is given to four objects of different kinds. A create looks for an existing object only
// among its own kind, so none of the later calls is answered with an earlier kind's object.
TEST_F(MeshManagerTest, EachKindLooksOnlyInItsOwnRegistry) {
    manager->CreateStaticMesh(L"Shared", L"a.x", L"M", nullptr, 0, nullptr);
    manager->CreateBillboard(L"Shared", L"M", nullptr, 0, nullptr);
    manager->CreateBones(L"Shared", L"a.bnm", L"M", nullptr, 0, nullptr);
    manager->CreateStaticMeshData(L"Shared", {}, nullptr, 0.0f, 1, 0, nullptr);

    for (zeMeshKind kind :
         {zeMeshKind::StaticMesh, zeMeshKind::Billboard, zeMeshKind::Bones, zeMeshKind::StaticMeshData})
        EXPECT_NE(Find(kind, L"Shared"), nullptr) << static_cast<int>(kind);
    // Four constructor entries under one name mean that four separate objects were built, which
    // the lookups by kind alone would not prove if they shared one.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Shared:created"), 4);
    EXPECT_NE(Find(zeMeshKind::StaticMesh, L"Shared"), Find(zeMeshKind::Billboard, L"Shared"));
    // The statistics are kept per kind too: one billboard and one bones object, whatever else
    // carries the same name.
    EXPECT_EQ(manager->GetStatistics()->m_Billboards.total, 1);
    EXPECT_EQ(manager->GetStatistics()->m_Bones.total, 1);
}

TEST_F(MeshManagerTest, TheCreationRecordsCarryTheParts) {
    // The short form with a single file is widened into the general shape: one part with one level
    // at distance 0 that lists one file.
    manager->CreateStaticMesh(L"One", L"Models\\Primitives\\Sphere.x", L"Mat", nullptr, 0, nullptr);
    const auto& one = Find(zeMeshKind::StaticMesh, L"One")->m_Parts;
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].m_Levels.size(), 1u);
    EXPECT_EQ(one[0].m_Levels[0].m_Distance, 0.0f);
    EXPECT_EQ(one[0].m_Levels[0].m_Files, std::vector<std::wstring>{L"Models\\Primitives\\Sphere.x"});

    // Several files do not become several parts or levels. They go together, in the given order,
    // into the one level of a single part.
    manager->CreateBonesFromFiles(L"Files", {L"a.bnm", L"b.bnm", L"c.bnm"}, L"Mat", nullptr, 0, nullptr);
    const auto& files = Find(zeMeshKind::Bones, L"Files")->m_Parts;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].m_Levels[0].m_Files, (std::vector<std::wstring>{L"a.bnm", L"b.bnm", L"c.bnm"}));

    // Three parts keep their order, their levels' distances and files.
    std::vector<std::unique_ptr<Mesh::zeMeshPartDescription>> owned;
    // These are borrowed pointers into the objects held by the owning vector, so that vector must
    // stay filled until the create call has returned.
    std::vector<Mesh::zeMeshPartDescription*> parts;
    for (int p = 0; p < 3; ++p) {
        auto part = std::make_unique<Mesh::zeMeshPartDescription>();
        // Levels get the distances 0, 400 and 800 and files named part_level, such as 2_1 for the
        // middle level of the last part, so a swapped part or level shows up in the comparison.
        for (int level = 0; level < 3; ++level)
            part->m_Levels.emplace_back(400.0f * static_cast<float>(level),
                                        std::vector<std::wstring>{std::to_wstring(p) + L"_" + std::to_wstring(level)});
        part->m_Material = L"M" + std::to_wstring(p);
        parts.push_back(part.get());
        owned.push_back(std::move(part));
    }
    parts.insert(parts.begin() + 1, nullptr);
    manager->CreateStaticMeshParts(L"Parts", parts, 0, nullptr);
    owned.clear();  // the record made its own copies
    const auto& copied = Find(zeMeshKind::StaticMesh, L"Parts")->m_Parts;
    // The size is asserted before the loop because the loop indexes three parts. A shorter copy
    // then ends the test instead of reading past the end.
    ASSERT_EQ(copied.size(), 3u);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(copied[p].m_Material, L"M" + std::to_wstring(p));
        ASSERT_EQ(copied[p].m_Levels.size(), 3u);
        for (int level = 0; level < 3; ++level) {
            EXPECT_EQ(copied[p].m_Levels[level].m_Distance, 400.0f * static_cast<float>(level));
            EXPECT_EQ(copied[p].m_Levels[level].m_Files[0], std::to_wstring(p) + L"_" + std::to_wstring(level));
        }
    }
}

// Deletion by kind does two separate things: it lowers that kind's total, and it removes the
// object if that kind's registry holds it. The three cases take these apart with a held object, a
// null one and one held by another kind.
TEST_F(MeshManagerTest, DeletionGoesThroughTheKindsRegistryAndCounts) {
    manager->CreateStaticMesh(L"Gone", L"a.x", L"M", nullptr, 0, nullptr);
    zeIProcess* gone = manager->FindObject(zeMeshKind::StaticMesh, L"Gone");
    ASSERT_EQ(StaticBlock().total, 2);

    // With 0 the deletion happens inside the call, so the pointer is dead afterwards and the
    // checks go by name and by the log.
    EXPECT_EQ(manager->DeleteObject(zeMeshKind::StaticMesh, gone, 0), 1);
    EXPECT_EQ(StaticBlock().total, 1);
    EXPECT_EQ(manager->FindObject(zeMeshKind::StaticMesh, L"Gone"), nullptr);
    EXPECT_EQ(log.back(), L"Gone:deleted");

    // A null object changes only the count.
    EXPECT_EQ(manager->DeleteStaticMesh(nullptr, 0), 1);
    // The total was 1 for the sphere and falls to 0 with no object removed, just as a repeated
    // create raises it with no object added.
    EXPECT_EQ(StaticBlock().total, 0);
    EXPECT_TRUE(Errors().empty());

    // An object of another registry is not deleted.
    manager->CreateBillboard(L"Tree", L"M", nullptr, 0, nullptr);
    zeIProcess* tree = manager->FindObject(zeMeshKind::Billboard, L"Tree");
    // The billboard is offered to the static mesh registry, which does not hold it. The object
    // stays alive under its own kind, and the mismatch is reported as one error.
    manager->DeleteObject(zeMeshKind::StaticMesh, tree, 0);
    EXPECT_EQ(manager->FindObject(zeMeshKind::Billboard, L"Tree"), tree);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_EQ(
        Errors()[0],
        L"Unable to find process to delete.  This could happen if an object is deleted that was in the delete que");
}

// With the deferral argument at 1, both creation and deletion are queued in the root and carried
// out by its next update. Until then a lookup gives the state from before the request.
TEST_F(MeshManagerTest, DeferredRequestsWaitForTheNextFrame) {
    // The queued creation owns its record, so it outlives the call.
    EXPECT_EQ(manager->CreateStaticMesh(L"Later", L"a.x", L"M", nullptr, 1, nullptr), nullptr);
    EXPECT_EQ(manager->FindObject(zeMeshKind::StaticMesh, L"Later"), nullptr);
    // This update performs the queued creation. The create call itself returned null, so the mesh
    // has to be fetched by name afterwards.
    GetZelta()->Update();
    StandInMesh* later = Find(zeMeshKind::StaticMesh, L"Later");
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->m_Parts[0].m_Levels[0].m_Files[0], L"a.x");

    // A queued deletion leaves the object alive and findable until the update. After that update
    // the pointer is dangling, so the last check looks the name up and does not touch the object.
    manager->DeleteObject(zeMeshKind::StaticMesh, later, 1);
    EXPECT_EQ(Find(zeMeshKind::StaticMesh, L"Later"), later);
    GetZelta()->Update();
    EXPECT_EQ(manager->FindObject(zeMeshKind::StaticMesh, L"Later"), nullptr);
}

// Entities belong to the world whose name was set when they were created. The test fills two
// worlds, unloads one, and checks that the other world's mesh and the mesh data stay.
TEST_F(MeshManagerTest, AWorldUnloadRemovesOnlyThatWorldsEntities) {
    GetZelta()->SetWorldName(L"Park");
    manager->CreateStaticMesh(L"ParkBench", L"a.x", L"M", nullptr, 0, nullptr);
    manager->CreateBillboard(L"ParkTree", L"M", nullptr, 0, nullptr);
    manager->CreateStaticMeshData(L"ParkBench0 MD", {}, nullptr, 0.0f, 1, 0, nullptr);
    // One mesh is made under another world name, to be the one that has to survive.
    GetZelta()->SetWorldName(L"Menu");
    manager->CreateStaticMesh(L"MenuLogo", L"a.x", L"M", nullptr, 0, nullptr);
    // The name is set back before the unload because the entities removed are those of the world
    // that is current at that moment.
    GetZelta()->SetWorldName(L"Park");
    // Taken before the unload for comparison. The removal does not go through the counting delete
    // calls, so the total still includes the bench after it is gone.
    const std::int32_t total = StaticBlock().total;

    manager->LoadWorld(L"");
    EXPECT_NE(manager->FindObject(zeMeshKind::StaticMesh, L"ParkBench"), nullptr);  // queued only
    GetZelta()->Update();

    EXPECT_EQ(manager->FindObject(zeMeshKind::StaticMesh, L"ParkBench"), nullptr);
    EXPECT_EQ(manager->FindObject(zeMeshKind::Billboard, L"ParkTree"), nullptr);
    EXPECT_NE(manager->FindObject(zeMeshKind::StaticMesh, L"MenuLogo"), nullptr);
    // Mesh data belong to the entities that made them.
    EXPECT_NE(manager->FindObject(zeMeshKind::StaticMeshData, L"ParkBench0 MD"), nullptr);
    EXPECT_EQ(StaticBlock().total, total);

    // An empty name removes every entity at once.
    manager->DestroyObjects(L"", 0);
    EXPECT_TRUE(Registry(zeMeshKind::StaticMesh).empty());
    // The mesh data outlive this wider removal as well, since it covers entities only.
    EXPECT_EQ(Registry(zeMeshKind::StaticMeshData).size(), 1u);
}

// Reset is checked from several sides: entities go, the built-in sphere is there again, mesh data
// stay, the event hub is emptied, and the material side is neither drained nor doubled.
TEST_F(MeshManagerTest, ResetLeavesTheBuiltInsAndTheSurvivingMeshData) {
    manager->CreateStaticMesh(L"Bench", L"a.x", L"M", nullptr, 0, nullptr);
    manager->CreateBones(L"Guest", L"a.bnm", L"M", nullptr, 0, nullptr);
    manager->CreateStaticMeshData(L"Bench0 MD", {}, nullptr, 0.0f, 1, 0, nullptr);
    // The probe writes its name and the number it was subscribed with, so a call from the hub
    // would appear in the log as probe:7.
    Probe probe(L"probe", &log);
    probe.Subscribe(manager, ZE_EVENT_RENDER, 7);
    manager->Update(0);
    auto* materials = Material::zeMaterialManager::PeekInstance();
    // Remembered so that the count after Reset can be compared with it. Making the built-ins again
    // must not add shaders to those already there, nor lose any.
    const std::int32_t shaders = materials->GetShaderCount();
    // Cleared so that the counts below cover only what happens from Reset onwards. Otherwise the
    // sphere made by Init would be counted along with the one made by Reset.
    log.clear();

    EXPECT_EQ(manager->Reset(L""), 1);
    manager->Update(0);
    manager->Render(L"");

    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(Registry(zeMeshKind::StaticMesh).size(), 1u);
    EXPECT_EQ(Registry(zeMeshKind::StaticMesh)[0]->GetName(), L"Omni Sphere");
    EXPECT_TRUE(Registry(zeMeshKind::Bones).empty());
    EXPECT_NE(manager->FindObject(zeMeshKind::StaticMeshData, L"Bench0 MD"), nullptr);
    EXPECT_EQ(materials->GetShaderCount(), shaders);
    EXPECT_NE(materials->FindMaterial(L"Omni Light 777 Material"), nullptr);
    // The hub was cleared: the probe is no longer called.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"probe:7"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Omni Sphere:created"), 1);
}

// Shutdown destroys the manager itself, so the fixture's pointer must not be used after it. The
// checks rely on the log, which belongs to the fixture, and on the static accessors.
TEST_F(MeshManagerTest, ShutdownDeletesTheEntitiesAndTheManager) {
    manager->CreateStaticMesh(L"Bench", L"a.x", L"M", nullptr, 0, nullptr);
    manager->CreateBonesMeshData(L"Orphan MD", {}, nullptr, 0.0f, 0, nullptr);
    EXPECT_EQ(manager->Shutdown(), 1);
    // PeekInstance only looks and can give null, whereas GetInstance would build a new manager and
    // hide that the old one is gone.
    EXPECT_EQ(Mesh::zeMeshManager::PeekInstance(), nullptr);
    EXPECT_NE(std::find(log.begin(), log.end(), L"Bench:deleted"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), L"Omni Sphere:deleted"), log.end());
    // Mesh data that no entity deleted go with the registries.
    EXPECT_NE(std::find(log.begin(), log.end(), L"Orphan MD:deleted"), log.end());
    // A later use builds a new, uninitialised manager.
    auto* fresh = Mesh::zeMeshManager::GetInstance();
    // The statistics do not exist before Init, so the fixture's StaticBlock, which dereferences
    // them, cannot be used on this manager. The mesh count can be asked for and is 0.
    EXPECT_EQ(fresh->GetStatistics(), nullptr);
    EXPECT_EQ(fresh->GetStaticMeshCount(), 0);
}

// A world unload leaves deletion requests in the root's queue that refer to the manager's
// registries. Shutdown has to settle them before those registries disappear, or a later root
// update would work on freed memory.
TEST_F(MeshManagerTest, ShutdownCarriesOutTheDeletionsAWorldUnloadQueued) {
    GetZelta()->SetWorldName(L"Park");
    manager->CreateStaticMesh(L"Bench", L"a.x", L"M", nullptr, 0, nullptr);
    manager->LoadWorld(L"");
    // Makes sure that a request really is pending. With an empty queue the rest of the test would
    // pass without showing anything.
    ASSERT_GT(Root::PeekInstance()->GetDeleteQueueSize(), 0u);

    manager->Shutdown();
    // Nothing is left in the root's queue that names the registries gone with the manager.
    EXPECT_EQ(Root::PeekInstance()->GetDeleteQueueSize(), 0u);
    // Exactly one deletion: the queued request and the removal of entities at shutdown must not
    // both destroy the bench.
    EXPECT_EQ(std::count(log.begin(), log.end(), L"Bench:deleted"), 1);
    // One more root update shows that no stale request is left, since a request whose object
    // cannot be found is reported as an error.
    GetZelta()->Update();
    EXPECT_TRUE(Errors().empty());
}

// Each pass must send its own events and no others. Render sends three, in a fixed order, while
// each of the other passes sends one.
TEST_F(MeshManagerTest, PassOperationsDispatchTheirMasksInOrder) {
    // Each row holds a plain function pointer, which a lambda converts to only if it captures
    // nothing. The manager is therefore passed in as an argument.
    struct Case {
        const char* name;
        int (*run)(Mesh::zeMeshManager*);
        std::vector<std::wstring> expected;
    };
    const Case cases[] = {
        {"Render", [](Mesh::zeMeshManager* m) { return m->Render(L""); }, {L"p:4", L"p:8", L"p:524288"}},
        {"RenderShadowMap", [](Mesh::zeMeshManager* m) { return m->RenderShadowMap(0); }, {L"p:1024"}},
        {"RenderReflection", [](Mesh::zeMeshManager* m) { return m->RenderReflection(0); }, {L"p:2048"}},
        {"RenderRefraction", [](Mesh::zeMeshManager* m) { return m->RenderRefraction(0); }, {L"p:4096"}},
        {"RenderObjectMap", [](Mesh::zeMeshManager* m) { return m->RenderObjectMap(nullptr); }, {L"p:8388608"}},
    };
    // The probe is subscribed with the mask itself as its number, so p:4 in the log names
    // ZE_EVENT_RENDER, p:8 the additive event and p:524288 the one without depth.
    Probe probe(L"p", &log);
    // Subscribed in the reverse of the dispatch order.
    for (zeEventMask mask :
         {ZE_EVENT_RENDER_OBJECT_MAP, ZE_EVENT_RENDER_REFRACTION, ZE_EVENT_RENDER_REFLECTION,
          ZE_EVENT_RENDER_SHADOW_MAP, ZE_EVENT_RENDER_NO_DEPTH, ZE_EVENT_RENDER_ADDITIVE, ZE_EVENT_RENDER})
        probe.Subscribe(manager, mask, mask);
    manager->Update(0);
    for (const Case& c : cases) {
        // Emptied for each row, because the comparison below is with the whole log: an extra,
        // missing or misplaced event fails the row.
        log.clear();
        EXPECT_EQ(c.run(manager), 1) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
    // Reset empties the hub, which sets up the last case of a pass with nobody listening.
    ASSERT_EQ(manager->Reset(L""), 1);
    // Nothing subscribed: the passes still run.
    EXPECT_EQ(manager->Render(L""), 1);
}

// The three switches are separate values: turning two of them off leaves static mesh picking as it
// was.
TEST_F(MeshManagerTest, PickingSwitchesStartOnAndKeepWhatIsSet) {
    EXPECT_EQ(manager->GetStaticMeshPicking(), 1);
    EXPECT_EQ(manager->GetLoftPicking(), 1);
    EXPECT_EQ(manager->GetPrimitivePicking(), 1);
    manager->SetPrimitivePicking(0);
    manager->SetLoftPicking(0);
    EXPECT_EQ(manager->GetPrimitivePicking(), 0);
    EXPECT_EQ(manager->GetLoftPicking(), 0);
    EXPECT_EQ(manager->GetStaticMeshPicking(), 1);
}

TEST_F(MeshManagerTest, TypedOperationsOfAnUnregisteredKindFindNothing) {
    // The stand-ins are not the kinds' classes: the typed forms hand nothing out for them.
    manager->CreateStaticMesh(L"Bench", L"a.x", L"M", nullptr, 0, nullptr);
    ASSERT_NE(manager->FindObject(zeMeshKind::StaticMesh, L"Bench"), nullptr);
    EXPECT_EQ(manager->FindStaticMesh(L"Bench"), nullptr);
    // The count covers the whole registry, the sphere and the bench, without regard to whether the
    // typed lookup would hand them out.
    EXPECT_EQ(manager->GetStaticMeshCount(), 2);
}

// The bone animations are made by their own class here.
class MeshManagerRealKindTest : public MeshManagerTest {
protected:
    bool StandsIn(zeMeshKind kind) const override { return kind != zeMeshKind::BonesAnimation; }
};

// With the real class in place the typed calls return usable pointers, and create, find and access
// by index must agree on the same object.
TEST_F(MeshManagerRealKindTest, TypedOperationsHandOutTheKindsInterface) {
    const std::wstring file = L"Models\\Bones\\GuestSway.ban";
    Mesh::zeIBonesAnimation* sway = manager->CreateBonesAnimation(L"Sway", file, 0, nullptr);
    // On failure the first logged error is printed as the reason. The list is tested for emptiness
    // first, since a failure need not have logged anything.
    ASSERT_NE(sway, nullptr) << (Errors().empty() ? std::wstring() : Errors()[0]);
    EXPECT_EQ(sway->GetName(), L"Sway");
    EXPECT_EQ(manager->CreateBonesAnimation(L"Sway", file, 0, nullptr), sway);
    EXPECT_EQ(manager->FindBonesAnimation(L"Sway"), sway);
    EXPECT_EQ(manager->GetBonesAnimationCount(), 1);
    EXPECT_EQ(manager->GetBonesAnimation(0), sway);
    EXPECT_EQ(manager->FindBonesAnimation(L"sway"), nullptr);

    // The pointer is dead after this immediate deletion, so only the count and the error list are
    // looked at.
    EXPECT_EQ(manager->DeleteBonesAnimation(sway, 0), 1);
    EXPECT_EQ(manager->GetBonesAnimationCount(), 0);
    EXPECT_TRUE(Errors().empty());
}

// Every kind made by its own class.
class MeshManagerDrawingTest : public MeshManagerTest {
protected:
    // No kind is replaced, so SetUp registers no creator and each mesh below runs its real drawing
    // code.
    bool StandsIn(zeMeshKind) const override { return false; }
};

// Frames drawn without a device: each object on the drawing path says so once, not once a frame,
// and once more after a device came and went.
TEST_F(MeshManagerDrawingTest, WithoutADeviceEachDrawingObjectReportsOncePerEpisode) {
    UseOwnFolder();
    Mesh::zeStaticMeshFile square;
    for (const Vec3& p : {Vec3{-1, 0, -1}, Vec3{-1, 0, 1}, Vec3{1, 0, 1}, Vec3{1, 0, -1}}) {
        Mesh::zeMeshVertex v;
        v.position = p;
        square.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from corner 0 to corner 2.
    square.indices = {0, 1, 2, 0, 2, 3};
    std::vector<std::uint8_t> stm;
    ASSERT_TRUE(square.Encode(stm));
    Write("Square.stm", stm);
    Mesh::zeBonesMeshFile::Image triangle;
    triangle.vertices = {{{0, 0, 0}, {0, 0, 1}, {0, 0}, {0, 0, 0}, {1, 0, 0}},
                         {{1, 0, 0}, {0, 0, 1}, {1, 0}, {0, 0, 0}, {1, 0, 0}},
                         {{0, 1, 0}, {0, 0, 1}, {0, 1}, {0, 0, 0}, {1, 0, 0}}};
    triangle.indices = {0, 1, 2};
    // The single bone has the same name as the second frame below, and the palette's only entry
    // refers to it by index 0.
    triangle.bones = {{"Arm", Mat4{}}};
    triangle.palette = {0};
    triangle.frames = {{"Root", -1, Mat4{}}, {"Arm", 0, Mat4{}}};
    Write("Arm.bnm", Mesh::zeBonesMeshFile::Write(triangle));
    WriteText("Plain.vsh", "void main() {}");
    WriteText("Plain.psh", "void main() {}");
    zeIMaterialManager* materials = GetMaterialManager();
    const std::vector<std::wstring> texture{L"Textures\\blank_normal.dds"};
    // A default description names neither textures nor programs, so this material leaves out two
    // of the reporters that the others bring.
    ASSERT_NE(materials->CreateMaterial(L"Plain", zeMaterialDescription{}, 0, 0, 0, nullptr), nullptr);
    ASSERT_NE(materials->CreateMaterial(L"Shaded", zeMaterialDescription(texture, L"Plain.vsh", L"Plain.psh"), 0, 0, 0,
                                        nullptr),
              nullptr);
    ASSERT_NE(materials->CreateWaterFallMaterial(L"Water", texture, L"", L"", 1, 0.1f, 0.1f, 0, nullptr), nullptr);
    ASSERT_NE(materials->CreateMistMaterial(L"Mist", texture, L"", L"", 0, nullptr), nullptr);

    enum class Kind { Static, Skinned, Billboard };
    struct Case {
        const char* name;
        Kind kind;
        const wchar_t* material;
        // Each object that reaches for the device in a frame: the mesh's draw and its data's
        // per-level step, the material's own step, its programs (or fragment) and its textures.
        std::size_t reporters;
    };
    // The plain rows expect 3 reports: the draw, the data's level step and the material's step.
    // The other materials also bring programs and textures, which makes 5.
    const Case cases[] = {
        {"static mesh", Kind::Static, L"Plain", 3},  {"skinned mesh", Kind::Skinned, L"Plain", 3},
        {"billboard", Kind::Billboard, L"Plain", 3}, {"textured and programmed", Kind::Static, L"Shaded", 5},
        {"waterfall", Kind::Static, L"Water", 5},    {"mist", Kind::Static, L"Mist", 5},
    };
    // The return type is spelled out because the branches return pointers to different interfaces.
    // Entities take their material's name; three rows share Plain, which works because they are of
    // different kinds.
    const auto make = [&](const Case& c) -> zeIEntity* {
        const std::wstring name(c.material);
        switch (c.kind) {
            case Kind::Static: return manager->CreateStaticMesh(name, L"Square.stm", c.material, nullptr, 0, nullptr);
            case Kind::Skinned: return manager->CreateBones(name, L"Arm.bnm", c.material, nullptr, 0, nullptr);
            case Kind::Billboard: return manager->CreateBillboard(name, c.material, nullptr, 0, nullptr);
        }
        return nullptr;
    };
    // Gone with its row, so that no later frame draws it.
    const auto remove = [&](const Case& c, zeIEntity* entity) {
        switch (c.kind) {
            case Kind::Static: return manager->DeleteStaticMesh(dynamic_cast<Mesh::zeIStaticMesh*>(entity), 0);
            case Kind::Skinned: return manager->DeleteBones(dynamic_cast<Mesh::zeIBones*>(entity), 0);
            case Kind::Billboard: return manager->DeleteBillboard(dynamic_cast<Mesh::zeIBillboard*>(entity), 0);
        }
        return 0;
    };
    // The exact text each reporter must write. The last comparison of a row checks each error
    // against it, so an unrelated error cannot make up the number.
    constexpr const wchar_t* kNoDevice = L"d3dDevice not initialized - Please call ZeltaInitDirectX";
    IZeltaPlatform* root = GetZeltaPlatform();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts with a device set, so the mesh and its resources are created normally
        // and only drawing is tried without one.
        root->SetDevice(device);
        zeIEntity* entity = make(c);
        ASSERT_NE(entity, nullptr);
        zeIInstance* instance = entity->CreateInstance(L"I", {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 1);
        ASSERT_NE(instance, nullptr);
        // A frame first sends the render event to the instance's own event manager and then runs
        // the manager's pass inside a scene. The scene calls go straight to the recording device,
        // which still exists while the root has been told there is none.
        const auto frames = [&](int count) {
            for (int frame = 0; frame < count; ++frame) {
                instance->GetEventManager()->Dispatch(ZE_EVENT_RENDER);
                device->BeginScene();
                manager->Render(L"");
                device->EndScene();
            }
        };
        device->draws.clear();
        frames(1);
        // Proves that the object really is drawn while a device is set, so the reports counted
        // later come from an object on the drawing path.
        EXPECT_EQ(device->draws.size(), 1u);
        // Errors are counted from here and not cleared again within the row, so the three checks
        // below are running totals.
        sink.Clear();
        root->SetDevice(nullptr);
        frames(3);
        // Three frames without a device give one report from each reporter, not three: a plain
        // static mesh gives 3 errors, not 9.
        EXPECT_EQ(Errors().size(), c.reporters);
        root->SetDevice(device);
        // A frame drawn with a device adds no report, but it ends the episode, so the next loss is
        // reported afresh.
        frames(1);
        EXPECT_EQ(Errors().size(), c.reporters);
        root->SetDevice(nullptr);
        frames(2);
        // The second loss adds one more report from each reporter, so a plain mesh goes 3, 3, 6
        // over the three checks, and two frames again count once.
        EXPECT_EQ(Errors(), std::vector<std::wstring>(2 * c.reporters, kNoDevice));
        root->SetDevice(device);
        EXPECT_EQ(remove(c, entity), 1);
    }
}

}  // namespace
}  // namespace Zelta::testing
