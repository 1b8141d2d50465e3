// Particles of a landing part come to rest on the scene's real terrain.
#include "ParticleFixture.h"
#include "engine/project/MeshPart.h"
#include "tests/engine/terrain/TerrainFixture.h"

namespace Zelta::testing {
namespace {

using Particle::zeParticleEmitter;
using Particle::zeParticleGroup;

// Spawns particles beneath or beyond a patch of flat terrain and follows the first slot's state as
// it lands, rests or ends. SetUp makes the ground, the linked element and a mesh whose part box
// has a known height. Each case then sets the shared description and record, moves the element
// with Place, and creates a new emitter that is stepped by direct Update calls. The order matters,
// since the emitter is made from what was set before it.
class ParticleTerrainTest : public TerrainRecordingTest {
protected:
    void SetUp() override {
        TerrainRecordingTest::SetUp();
        sys::os::SRand(1);
        // 2 × 2 patches of flat ground at height 10 round the origin.
        ASSERT_NE(MakeTerrain(L"Terrain", FlatMap("ground.dds", 33, 10)), nullptr);
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked = carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1},
                                                           {0, 0, 0});
        desc.AddPart().m_CollisionFlags = 0x20;
        mesh.data.desc = &desc;
        // Part boxes 4 high: half a box is 2.
        mesh.data.partBox = {{-0.5f, -2.0f, -0.5f}, {0.5f, 2.0f, 0.5f}};
        record.m_BurstCount = 1;
        record.m_EmitLight = 0;
    }
    void TearDown() override {
        // The manager goes first, as its emitters are linked to the carrier's element.
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        TerrainRecordingTest::TearDown();
    }
    // Sets collection and world placement alike, and in full, so nothing carries over from the
    // case before.
    void Place(Vec3 at) {
        linked->SetCollectionPosition(at.x, at.y, at.z);
        linked->SetWorldPosition(at.x, at.y, at.z);
        linked->SetCollectionDirection(0, 0, 1);
        linked->SetWorldDirection(0, 0, 1);
        linked->SetCollectionUp(0, 1, 0);
        linked->SetWorldUp(0, 1, 0);
    }

    MeshDesc desc;
    ParticleMesh mesh{L"pebble"};
    EmitterDescriptionRecord record;
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

TEST_F(ParticleTerrainTest, ParticlesLandOnTheGroundAndRestOrEnd) {
    struct Case {
        const char* what;
        std::int32_t upright;  // the description's byte 432: half is 0.5 instead of half the part box
        std::int32_t keep;
        Vec3 at;
        bool lands;
        float restY;
    };
    // The box runs from -2 to 2, so half of it is 2; at scale 3 that is 6, and 10 + 6 gives 16. An
    // upright mesh uses 0.5 instead, giving 10 + 1.5 = 11.5.
    const Case cases[] = {
        {"rests at 10 + scale.y x half the part box, then ends", 0, 0, {0, 0, 0}, true, 10.0f + 3.0f * 2.0f},
        {"upright meshes rest half a unit up", 1, 0, {0, 0, 0}, true, 10.0f + 3.0f * 0.5f},
        {"kept ones stay lying there", 0, 1, {0, 0, 0}, true, 16.0f},
        {"beyond the ground it ends at once", 0, 0, {1000, 0, 0}, false, 0.0f},
    };
    // Emitters of earlier cases stay in the manager until TearDown, so the number keeps their
    // names distinct.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        desc.m_Upright = c.upright;
        record.m_DontDelete = c.keep;
        Place(c.at);
        auto* e = dynamic_cast<zeParticleEmitter*>(Particle::zeParticleManager::GetInstance()->CreateEmitter(
            L"stones " + std::to_wstring(n++), &record, &mesh, linked, 0, -1, 1, 0, nullptr));
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->GetTerrain(), nullptr);
        e->Update(1.0f / 30.0f);  // spawned at height 6, under the ground
        // Held by reference, so the checks below see what each later Update does to the slot.
        const zeParticleGroup& slot = *e->GetParticleGroup(0);
        ASSERT_EQ(slot.state, 7);
        // The first update only spawned the particle; this one moves it and meets the ground, or
        // finds none.
        e->Update(1.0f / 30.0f);
        if (!c.lands) {
            EXPECT_EQ(slot.state, 0);
            continue;
        }
        EXPECT_EQ(slot.state, 3);  // alive, no longer moving
        EXPECT_FLOAT_EQ(slot.element->GetElementPosition().y, c.restY);
        EXPECT_FLOAT_EQ(slot.element->GetWorldPosition()->y, c.restY);
        e->Update(1.0f / 30.0f);
        // Resting lasts one update unless the record keeps its particles: state 3 then stays,
        // otherwise the slot drops to 0.
        EXPECT_EQ(slot.state, c.keep ? 3 : 0);
        if (c.keep) {
            EXPECT_FLOAT_EQ(slot.element->GetElementPosition().y, c.restY);
        }
    }
}

}  // namespace
}  // namespace Zelta::testing
