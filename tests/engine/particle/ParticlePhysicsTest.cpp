// A rigid body a caller hangs on a particle slot, on the real physics world.
#include "ParticleFixture.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace Zelta::testing {
namespace {

using Particle::zeParticleEmitter;

class ParticlePhysicsTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        sys::os::SRand(1);
        carrier = std::make_unique<zeInstance>(L"carrier", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0));
        linked = carrier->CreateGroup(L"g")->CreateElement(L"e", {0, 0, 0}, {0, 0, 0}, kUnitBox, {0, 0, 0}, {1, 1, 1},
                                                           {0, 0, 0});
        linked->SetWorldDirection(0, 0, 1);
        linked->SetWorldUp(0, 1, 0);
        linked->SetCollectionDirection(0, 0, 1);
        linked->SetCollectionUp(0, 1, 0);
        record.m_EmitLight = 0;
        record.m_MaxParticles = 1;
        record.m_BurstCount = 1;
    }
    void TearDown() override {
        if (auto* m = Particle::zeParticleManager::PeekInstance()) m->Shutdown();
        carrier.reset();
        PhysicsTest::TearDown();
    }

    ParticleMesh mesh{L"crate"};
    EmitterDescriptionRecord record;
    std::unique_ptr<zeInstance> carrier;
    zeIElement* linked = nullptr;
};

// The particle flies level along +z: the box it carries is sized to the particle and sent the
// same way, not up, as it would go with the velocity's y and z exchanged once too often.
TEST_F(ParticlePhysicsTest, ABoxOnASlotIsSentOffAlongTheParticlesDirection) {
    auto* e = dynamic_cast<zeParticleEmitter*>(Particle::zeParticleManager::GetInstance()->CreateEmitter(
        L"crates", &record, &mesh, linked, 0, -1, 1, 0, nullptr));
    ASSERT_NE(e, nullptr);
    zeIPhysicsBox* box = Box(L"crate box", {1, 1, 1}, 1);
    ASSERT_NE(box, nullptr);
    e->GetParticleGroup(0)->body = box;
    e->Update(1.0f / 30.0f);
    const Particle::zeParticleMotion& m = *e->GetMotion(0);
    const float speed = m.horizontalSpeed;
    ASSERT_GT(speed, 7.0f);
    const Vec3 start = box->GetPosition();
    EXPECT_NEAR(start.z, 0.0f, 1e-4f);
    EXPECT_NEAR(start.y, 6.0f, 1e-4f);
    const Vec3 size = box->GetSize();
    EXPECT_NEAR(size.x, 3.0f, 1e-4f);  // the unit part box at the particle's scale 3
    EXPECT_NEAR(size.y, 3.0f, 1e-4f);
    const Vec3 v = box->GetLinearVelocity();
    EXPECT_NEAR(v.z, speed, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);

    Step(10);
    const Vec3 now = box->GetPosition();
    EXPECT_GT(now.z - start.z, 0.5f);
    EXPECT_LE(now.y, start.y + 1e-3f);  // falls, never rises
    EXPECT_NEAR(now.x, start.x, 1e-3f);
    e->GetParticleGroup(0)->body = nullptr;
}

}  // namespace
}  // namespace Zelta::testing
