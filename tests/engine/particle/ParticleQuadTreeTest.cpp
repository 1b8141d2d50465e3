// Particles whose part collides ask the world's real quad tree along each step: an object the
// ray walk reaches answers as a mesh hit would.
#include "ParticleFixture.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneRecord.h"
#include "tests/engine/quadtree/QuadTreeFixture.h"

namespace Zelta::testing {
namespace {

using Particle::zeParticleEmitter;
using Particle::zeParticleGroup;

// A box in the tree that, when the ray walk reaches it, leaves the hit it is given, as a mesh's
// ray test does.
class HitBox final : public BoxObject {
public:
    using BoxObject::BoxObject;
    int Dispatch(zeEventMask mask) override {
        BoxObject::Dispatch(mask);
        if (mask == ZE_EVENT_PICK) ::Zelta::Zelta::GetInstance()->SetPickResult(hit);
        return 1;
    }
    zePickResult hit;
};

class ParticleQuadTreeTest : public QuadTreeTest {
protected:
    void SetUp() override {
        QuadTreeTest::SetUp();
        sys::os::SRand(1);
        tree = MakeTree(4, 10240, 10240, 0, 0, &world);
        ASSERT_NE(tree, nullptr);
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked = carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1},
                                                           {0, 0, 0});
        linked->SetWorldDirection(0, 0, 1);
        linked->SetWorldUp(0, 1, 0);
        linked->SetCollectionDirection(0, 0, 1);
        linked->SetCollectionUp(0, 1, 0);
        // Description 0 is the particles' mesh, 1 the one the collision children draw with; the
        // scene's one emitter description makes those children.
        scene = new SceneRecord();
        for (ParticleMesh* m : {&mesh, &sparks}) {
            auto* d = new MeshDesc();
            d->m_Scene = scene;
            d->m_Mesh = m;
            d->AddPart();
            m->data.desc = d;
            scene->meshDescs.push_back(d);
        }
        auto* sparkRecord = new EmitterDescriptionRecord();
        sparkRecord->m_ParticleMesh = 1;
        sparkRecord->m_MaxParticles = 2;
        sparkRecord->m_EmitLight = 0;
        sparkRecord->m_BurstCount = 3;  // limited and active: the children count as living
        scene->emitterDescriptions.push_back(sparkRecord);
        record.m_EmitLight = 0;
        record.m_MaxParticles = 1;
        record.m_BurstCount = 1;
    }
    void TearDown() override {
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        QuadTreeTest::TearDown();
        ReleaseSceneRecord(scene);
    }
    static void StartOnCollision(MeshDesc& desc) {
        auto& a = *desc.m_PartList[0]->m_EmitterList.emplace_back(std::make_unique<EmitterAttachment>());
        a.m_EmitterDescription = 0;
        a.m_StartMode = 1;
    }
    MeshDesc& DescOf(ParticleMesh& m) { return *m.data.desc; }

    zeEventManager world;
    SPT::zeQuadTree* tree = nullptr;
    SceneRecord* scene = nullptr;
    ParticleMesh mesh{L"shot"}, sparks{L"spark"}, wall{L"wall"};
    EmitterDescriptionRecord record;
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

// The particle flies along +z from (-1, 6, 0) at 7 to 11 units a frame into a wall 20 units ahead:
// the wall's part starts its collision children where it was hit, the particle's part its own,
// and the particle ends. Without the collision flag the tree is never asked.
TEST_F(ParticleQuadTreeTest, AParticleCrossingAnObjectStartsTheCollisionChildrenAndEnds) {
    struct Case {
        std::int32_t flags;
        bool asks;
    };
    for (const Case c : {Case{4, true}, Case{1, false}}) {
        SCOPED_TRACE(c.flags);
        DescOf(mesh).m_PartList[0]->m_CollisionFlags = c.flags;
        StartOnCollision(DescOf(mesh));
        auto wallDesc = std::make_unique<MeshDesc>();
        wallDesc->m_Scene = scene;
        wallDesc->AddPart();
        StartOnCollision(*wallDesc);
        wall.data.desc = wallDesc.get();
        zeInstance wallInstance(L"wall Instance", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 5, 25));
        zeIElement* wallElement = wallInstance.CreateGroup(L"g")->CreateElement(
            L"wall element", {0, 5, 25}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1}, {0, 0, 0});
        wallElement->SetWorldPosition(0, 5, 25);
        wallElement->SetWorldDirection(0, 0, 1);
        wallElement->SetWorldUp(0, 1, 0);
        HitBox box(L"wall box", {{-5, 0, 20}, {5, 10, 30}});
        box.hit.instance = &wallInstance;
        box.hit.element = wallElement;
        box.hit.hit = 1;
        box.hit.position = {-1, 6, 20};
        box.hit.object = &wall;
        box.hit.part = 0;
        ASSERT_EQ(tree->InsertNode(&box), 1);
        world.Dispatch(ZE_EVENT_HOUSEKEEPING);

        auto* manager = Particle::zeParticleManager::GetInstance();
        auto* e = dynamic_cast<zeParticleEmitter*>(
            manager->CreateEmitter(L"gun", &record, &mesh, linked, 0, -1, 1, 0, nullptr));
        ASSERT_NE(e, nullptr);
        e->RegisterEvents(&world);
        world.Dispatch(ZE_EVENT_HOUSEKEEPING);
        e->Update(1.0f / 30.0f);
        const zeParticleGroup& slot = *e->GetParticleGroup(0);
        ASSERT_EQ(slot.state, 7);
        int frames = 0;
        while ((slot.state & zeParticleGroup::kMoving) && frames < 10) {
            e->Update(1.0f / 30.0f);
            ++frames;
        }
        if (c.asks) {
            EXPECT_EQ(box.Count(ZE_EVENT_PICK), 1);
            EXPECT_LE(frames, 4);
            // Hit in front of the wall: the particle stops where its step crossed it.
            EXPECT_LT(slot.element->GetElementPosition().z, 45.0f);
            ASSERT_EQ(slot.impact.size(), 1u);
            EXPECT_EQ(slot.impact[0]->IsActive(), 1);
            EXPECT_EQ(slot.state, 2);  // hidden while its impact child runs
            EXPECT_EQ(slot.element->GetVisible(), 0);
            EXPECT_EQ(manager->GetEmitterCount(), 3);  // the gun, the wall's sparks, the shot's sparks
            // The wall was no particle: its children have no parent.
            auto* wallSparks = manager->GetEmitter(1);
            ASSERT_NE(wallSparks, nullptr);
            EXPECT_EQ(wallSparks->GetParent(), nullptr);
            EXPECT_EQ(wallSparks->GetLinkedNode(), wallElement);
            EXPECT_EQ(wallSparks->IsActive(), 1);
        } else {
            EXPECT_EQ(box.Count(ZE_EVENT_PICK), 0);
            EXPECT_EQ(manager->GetEmitterCount(), 1);
        }
        tree->RemoveNode(&box);
        manager->Reset();
        DescOf(mesh).m_PartList[0]->m_EmitterList.clear();
    }
}

}  // namespace
}  // namespace Zelta::testing
