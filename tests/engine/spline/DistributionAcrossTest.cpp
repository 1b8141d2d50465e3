// Distribution across cross-sections, with the lights and emitters of new instances: real
// splines, the sample crate as a static mesh on a recording device, and the scene's records.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/core/Creator.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/World.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/light/LightMap.h"
#include "engine/light/Point.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/particle/ParticleManager.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/EntityGroup.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/DistributeEntityDesc.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "sys/os/Random.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

using Mesh::zeCrossSectionDesc;
using Spline::zeDistributeEntityDesc;
using Spline::zeEntityGroup;
using Spline::zeISpline;

class DistributionAcrossTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        Start(device);
        sys::os::SRand(11);
        meshes = Mesh::zeMeshManager::GetInstance();
        ASSERT_EQ(meshes->Init(), 1);
        GetMaterialManager()->CreateMaterial(
            L"Crate Material",
            zeMaterialDescription(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader"), 0, 0, 0,
            nullptr);
        crate =
            meshes->CreateStaticMesh(L"Crate", L"Models\\Static\\Crate.stm", L"Crate Material", nullptr, 0, nullptr);
        ASSERT_NE(crate, nullptr);
        splines = Spline::zeSplineManager::GetInstance();
        splines->Init();
        // Along +z for 30 units; across, a straight profile from x = -6 to 6 in three segments.
        path = Make(L"Path", {{0, 0, 0}, {0, 0, 30}}, false);
        flat = Make(L"Flat", {{-6, 0, 0}, {-2, 0, 0}, {2, 0, 0}, {6, 0, 0}}, true);
        raised = Make(L"Raised", {{-6, 2, 0}, {-2, 2, 0}, {2, 2, 0}, {6, 2, 0}}, true);
        group.Entities = {crate};
        description.Groups = {&group};
        sink.Clear();
    }
    void TearDown() override {
        g_SceneTable = nullptr;
        g_GameWorld = nullptr;
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        if (auto* m = Spline::zeSplineManager::PeekInstance()) m->Shutdown();
        MaterialRecordingTest::TearDown();
    }

    zeISpline* Make(const std::wstring& name, std::vector<Vec3> points, bool across, float pathHandle = 0.5f) {
        const Vec3 zero{0, 0, 0}, sideways{1.5707964f, 0, 0};
        zeISpline* spline = splines->CreateSpline(name, &zero, &zero, 0, nullptr);
        // Handles a third of the profile's 4-unit segments long: evenly spaced along each.
        const float handle = across ? 4.0f / 3.0f : pathHandle;
        for (size_t i = 0; i < points.size(); ++i)
            spline->CreateNode(std::to_wstring(i), &points[i], across ? &sideways : &zero, 9, handle, handle, 0, 0, 0,
                               0, nullptr);
        spline->Build();
        return spline;
    }
    std::vector<Vec3> Run() {
        std::vector<zeINode*> placed;
        EXPECT_EQ(path->DistributeEntities(&description, &placed, &lights, &emitters), 1);
        std::vector<Vec3> out;
        for (zeINode* node : placed) out.push_back(node->GetPosition());
        return out;
    }

    Mesh::zeMeshManager* meshes = nullptr;
    Spline::zeSplineManager* splines = nullptr;
    Mesh::zeIStaticMesh* crate = nullptr;
    zeISpline* path = nullptr;
    zeISpline* flat = nullptr;
    zeISpline* raised = nullptr;
    zeEntityGroup group{L"Group"};
    zeDistributeEntityDesc description{L"Across"};
    Spline::zePointLightList lights;
    Spline::zeEmitterList emitters;
};

// One cross-section over the whole path, fixed draws, spacing 10 along and 1 across: where each
// mode puts the points across the profile (x), per path point.
TEST_F(DistributionAcrossTest, ModesChooseTheAcrossRange) {
    struct Case {
        std::int32_t mode;
        float start, end;       // across fractions of the profile's 12 units
        float startNode;        // mode 2
        std::vector<float> xs;  // across positions placed at each path point
    } cases[] = {
        {0, 0.0f, 1.0f, 0.0f, {0}},                                // the middle
        {1, 0.25f, 0.75f, 0.0f, {-3, -2, -1, 0, 1, 2, 3}},         // s … e by the spacing
        {2, 0.0f, 1.0f, 1.5f, {0, 1, 2, 3, 4, 5, 6}},              // halfway between nodes 1 and 2
        {8, 0.0f, 1.0f, 0.0f, {-6, -5, -4, -3, -2, -1, 0, 1, 2}},  // node indices 2 … 6 skipped
        {3, 0.0f, 1.0f, 0.0f, {-6}},                               // 0 … 0
    };
    zeCrossSectionDesc section(L"Flat", flat, 0.0f);
    description.CrossSections = {&section};
    description.SpacingMin = description.SpacingMax = {1, 0, 10};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        description.Mode = c.mode;
        description.StartMin.x = description.StartMax.x = c.start;
        description.EndMin.x = description.EndMax.x = c.end;
        description.StartNode = {c.startNode, 0, c.startNode, 0};
        const std::vector<Vec3> placed = Run();
        ASSERT_EQ(placed.size(), 4 * c.xs.size());
        for (size_t i = 0; i < placed.size(); ++i) {
            EXPECT_NEAR(placed[i].x, c.xs[i % c.xs.size()], 0.05f);
            EXPECT_NEAR(placed[i].z, 10.0f * static_cast<float>(i / c.xs.size()), 1e-3f);
        }
    }
}

TEST_F(DistributionAcrossTest, TwoCrossSectionsBlendAndTheChoiceOnlyMovesOn) {
    zeCrossSectionDesc low(L"Low", flat, 0.0f), high(L"High", raised, 1.0f);
    description.CrossSections = {&low, &high};
    // Mode 0: the middle of the blended profile, rising from y 0 to 2 along the path.
    std::vector<Vec3> placed = Run();
    ASSERT_EQ(placed.size(), 4u);
    for (int p = 0; p < 4; ++p) EXPECT_NEAR(placed[static_cast<size_t>(p)].y, 2.0f * p / 3.0f, 1e-3f);

    // Before the first entry's position nothing is chosen yet: the points stay on the path; once
    // chosen the last entry stands for the rest.
    zeCrossSectionDesc late(L"Late", raised, 0.5f);
    description.CrossSections = {&late};
    placed = Run();
    ASSERT_EQ(placed.size(), 4u);
    EXPECT_NEAR(placed[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(placed[1].y, 0.0f, 1e-4f);
    EXPECT_NEAR(placed[2].y, 2.0f, 1e-3f);
    EXPECT_NEAR(placed[3].y, 2.0f, 1e-3f);

    // The middle outside [s, e] skips the group.
    description.CrossSections = {&low, &high};
    description.StartMin.x = description.StartMax.x = 0.6f;
    EXPECT_TRUE(Run().empty());
}

TEST_F(DistributionAcrossTest, FitCheckKeepsTheFootprintInsideBothRanges) {
    zeCrossSectionDesc section(L"Flat", flat, 0.0f);
    group.FitCheck = 1;  // the crate: one unit each way
    description.Mode = 1;
    description.SpacingMin = description.SpacingMax = {1, 0, 10};
    struct Case {
        bool withSection;
        float start, end;
        size_t count;
    } cases[] = {
        // s … e = 3 … 9: h = 3 … 9, of which 4 … 8 fit; along, d = 0 and 30 do not.
        {true, 0.25f, 0.75f, 2 * 5},
        // A range narrower than the crate places nothing.
        {true, 0.48f, 0.52f, 0},
        // Without a cross-section the across range is 0 … 0: no footprint fits.
        {false, 0.25f, 0.75f, 0},
    };
    for (const Case& c : cases) {
        description.CrossSections.clear();
        if (c.withSection) description.CrossSections = {&section};
        description.StartMin.x = description.StartMax.x = c.start;
        description.EndMin.x = description.EndMax.x = c.end;
        const std::vector<Vec3> placed = Run();
        EXPECT_EQ(placed.size(), c.count);
        for (const Vec3& p : placed) {
            EXPECT_GE(p.x, -3.0f + 0.5f - 1e-3f);
            EXPECT_LE(p.x, 3.0f - 0.5f + 1e-3f);
        }
    }
    // Without the check the narrow range places one per path point.
    group.FitCheck = 0;
    description.CrossSections = {&section};
    description.StartMin.x = description.StartMax.x = 0.48f;
    description.EndMin.x = description.EndMax.x = 0.52f;
    EXPECT_EQ(Run().size(), 4u);
}

// Mode 4 takes each point's up from the profile: on a flat profile or a 45° climb no group is
// placed; at a crest (level, then dropping steeply) and at a foot (a steep drop, then climbing
// gently) one is, near the turn.
TEST_F(DistributionAcrossTest, Mode4PlacesOnlyWhereTheProfileTurns) {
    zeISpline* climb = Make(L"Climb", {{-8, 0, 0}, {-4, 0, 0}, {0, 0, 0}, {4, 4, 0}, {8, 8, 0}}, true);
    zeISpline* crest = Make(L"Crest", {{-8, 0, 0}, {-4, 0, 0}, {0, 0, 0}, {1, -4, 0}, {2, -8, 0}}, true);
    zeISpline* foot = Make(L"Foot", {{-2, 8, 0}, {-1, 4, 0}, {0, 0, 0}, {4, 0.5f, 0}, {8, 1, 0}}, true);
    description.Mode = 4;
    description.SpacingMin = description.SpacingMax = {0.5f, 0, 10};
    struct Case {
        zeISpline* shape;
        bool places;
    } cases[] = {{flat, false}, {climb, false}, {crest, true}, {foot, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(dynamic_cast<zeIProcess*>(c.shape)->GetName());
        zeCrossSectionDesc section(L"Profile", c.shape, 0.0f);
        description.CrossSections = {&section};
        const std::vector<Vec3> placed = Run();
        EXPECT_EQ(!placed.empty(), c.places);
        for (const Vec3& p : placed) EXPECT_LT(std::abs(p.x), 4.0f);
    }
}

// The scene's records an attachment reads: two emitter descriptions (the second naming a mesh
// description that does not exist) and the crate's mesh description.
class DistributionAttachmentTest : public DistributionAcrossTest {
protected:
    void SetUp() override {
        DistributionAcrossTest::SetUp();
        crateDesc.m_Name = L"Crate";
        crateDesc.m_Kind = MeshDesc::kStaticMesh;
        missingDesc.m_Name = L"Nowhere";
        missingDesc.m_Kind = MeshDesc::kBillboard;
        good.m_ParticleMesh = 0;
        good.m_EmitLight = 0;  // only the scene lights are counted below
        noMesh.m_ParticleMesh = 5;
        billboard.m_ParticleMesh = 1;
        scene.emitterDescriptions = {&good, &noMesh, &billboard};
        scene.meshDescs = {&crateDesc, &missingDesc};
        table.scenes[0] = &scene;
        table.count = 1;
        g_SceneTable = &table;
        ASSERT_EQ(Light::GetLightManager()->Init(), 1);
        GetZelta()->RegisterCreator(L"zeWorld", std::make_unique<zeProcessCreator<zeWorld>>());
        world = GetZelta()->CreateWorld(L"Distribution World");
        ASSERT_NE(world, nullptr);
        g_GameWorld = world;
        lamp.name = L"Lamp";
        lamp.description.colour = {1.0f, 0.5f, 0.25f};
        lamp.description.attenuation = {0.02f, 0, 0};
        lamp.description.offset = {0, 2, 0};
        sparks.m_Name = L"Sparks";
        sparks.m_EmitterDescription = 0;
        sparks.m_StartMode = 0;
        group.Light = &lamp;
        group.Emitter = &sparks;
        sink.Clear();
    }
    void TearDown() override {
        scene.emitterDescriptions.clear();
        scene.meshDescs.clear();
        DistributionAcrossTest::TearDown();
    }

    SceneRecord scene;
    SceneTable table;
    MeshDesc crateDesc, missingDesc;
    EmitterDescriptionRecord good, noMesh, billboard;
    zeIWorld* world = nullptr;
    zeSceneLight lamp;
    EmitterAttachment sparks;
};

TEST_F(DistributionAttachmentTest, NewInstancesGetANumberedLightAndEmitter) {
    std::vector<zeINode*> placed;
    ASSERT_EQ(path->DistributeEntities(&description, &placed, &lights, &emitters), 1);
    ASSERT_EQ(placed.size(), 4u);
    ASSERT_EQ(lights.size(), 4u);
    ASSERT_EQ(emitters.size(), 4u);
    auto* map = dynamic_cast<Light::zeLightMap*>(Light::GetLightManager()->GetLightMap());
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->GetLightCount(), 4);
    EXPECT_NE(Particle::GetParticleManager(), nullptr);

    // One counter numbers both, emitter first; names join the element's and the record's.
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        auto* instance = dynamic_cast<zeIInstance*>(placed[i]);
        ASSERT_NE(instance, nullptr);
        zeIElement* element = instance->GetGroup(0)->GetElement(0);
        const std::wstring emitterName = element->GetName() + L"Sparks " + std::to_wstring(2 * i);
        const std::wstring lightName = element->GetName() + L"Lamp " + std::to_wstring(2 * i + 1);
        auto* emitter = dynamic_cast<Particle::zeParticleEmitter*>(emitters[i]);
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetName(), emitterName);
        EXPECT_EQ(emitter->GetCreation().description, &good);
        EXPECT_EQ(emitter->GetCreation().mesh, static_cast<zeIEntity*>(crate));
        EXPECT_EQ(emitter->GetLinkedNode(), element);
        EXPECT_EQ(emitter->IsActive(), 1);
        auto* point = dynamic_cast<zeIProcess*>(lights[i]);
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->GetName(), lightName);
        EXPECT_EQ(lights[i]->GetColour(), (Vec4{1.0f, 0.5f, 0.25f, 1.0f}));
        EXPECT_EQ(lights[i]->GetAttenuation(), (Vec3{0.02f, 0, 0}));
        // On the light map with the record and its vectors, hanging on the element.
        const Light::zeLightEntry* entry = map->GetEntry(static_cast<std::int32_t>(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->key, lights[i]);
        EXPECT_EQ(entry->node, element);
        EXPECT_EQ(entry->description, &lamp.description);
        EXPECT_EQ(entry->position, (Vec3{0, 2, 0}));
    }
    auto* points = dynamic_cast<Light::zeLightManager*>(Light::zeLightManager::PeekInstance());
    EXPECT_EQ(points->GetPointList().size(), 4u);

    // The emitters were handed to the world: its next housekeeping takes them on.
    auto* worldEvents = dynamic_cast<zeIEventManager*>(world);
    ASSERT_NE(worldEvents, nullptr);
    worldEvents->Dispatch(ZE_EVENT_HOUSEKEEPING);
    for (Particle::zeIParticleEmitter* e : emitters)
        EXPECT_EQ(dynamic_cast<Particle::zeParticleEmitter*>(e)->GetWorld(), worldEvents);

    // A rerun reuses the instances and attaches nothing more.
    ASSERT_EQ(path->DistributeEntities(&description, &placed, &lights, &emitters), 1);
    EXPECT_EQ(lights.size(), 4u);
    EXPECT_EQ(emitters.size(), 4u);
}

TEST_F(DistributionAttachmentTest, EmitterLookupsAndStartModes) {
    group.Light = nullptr;
    struct Case {
        const char* what;
        std::int32_t startMode;
        std::int32_t descriptionIndex;
        bool table, world;
        size_t emitters;
        std::uint8_t active;
    } cases[] = {
        {"flag on", 0, 0, true, true, 4, 1},
        {"flag off", 2, 0, true, true, 4, 0},
        {"started on a collision", 1, 0, true, true, 0, 0},
        {"description out of range", 0, 3, true, true, 0, 0},
        {"mesh description out of range", 0, 1, true, true, 0, 0},
        {"billboard not found", 0, 2, true, true, 0, 0},
        {"no scene table", 0, 0, false, true, 0, 0},
        {"no world: listed all the same", 0, 0, true, false, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sparks.m_StartMode = c.startMode;
        sparks.m_EmitterDescription = c.descriptionIndex;
        g_SceneTable = c.table ? &table : nullptr;
        g_GameWorld = c.world ? world : nullptr;
        emitters.clear();
        Run();
        ASSERT_EQ(emitters.size(), c.emitters);
        for (Particle::zeIParticleEmitter* e : emitters) EXPECT_EQ(e->IsActive(), c.active);
    }
    EXPECT_TRUE(Errors().empty());
}

// The walk over the steps uses every tenth point found across the cross-section, counted across
// runs, and places it on the profile turned into the path's frame.
TEST_F(DistributionAcrossTest, StepWalkAcrossCrossSections) {
    zeCrossSectionDesc low(L"Low", flat, 0.0f), high(L"High", raised, 0.5f);
    description.CrossSections = {&low, &high};
    // Across: from 0 to 12 units of the profile in steps of 1: 13 points per path point.
    description.StartMin.x = description.StartMax.x = 0.0f;
    description.EndMin.x = description.EndMax.x = 0.4f;
    description.SpacingMin = description.SpacingMax = {1, 0, 10};
    // Handles a third of the path long: its steps evenly spaced, so the steps walked measure the
    // distance.
    auto* spline = dynamic_cast<Spline::zeSpline*>(Make(L"Even", {{0, 0, 0}, {0, 0, 30}}, false, 10.0f));
    splines->CrossSectionPointCounter() = 0;
    std::vector<zeINode*> placed;
    ASSERT_EQ(spline->DistributeEntitiesByStep(&description, &placed), 1);
    ASSERT_FALSE(placed.empty());
    for (zeINode* node : placed) {
        const Vec3 p = node->GetPosition();
        EXPECT_GE(p.x, -6.0f - 1e-3f);
        EXPECT_LE(p.x, 6.0f + 1e-3f);
        EXPECT_GE(p.y, -1e-3f);
        EXPECT_LE(p.y, 2.0f + 1e-3f);
        EXPECT_GE(p.z, -1e-3f);
        EXPECT_LE(p.z, 30.0f + 1e-3f);
        // Blended towards the raised profile up to half way, on it from there.
        if (p.z < 14.0f) {
            EXPECT_NEAR(p.y, 2.0f * p.z / 15.0f, 0.2f);
        }
        if (p.z > 16.0f) {
            EXPECT_NEAR(p.y, 2.0f, 1e-3f);
        }
    }
    // Thirteen points across at each point along: at least one of every path point's is used.
    EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [](zeINode* n) {
        const Vec3 p = n->GetPosition();
        return p.z > 5.0f && p.z < 14.0f && p.y > 0.5f;
    }));
    // Every tenth point: what is left over carries into the next run.
    const std::int32_t left = splines->CrossSectionPointCounter();
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 10);
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
