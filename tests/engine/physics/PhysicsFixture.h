/*
 * Starts the physics manager before each test and shuts it down afterwards, with shortcuts for
 * making boxes, stepping the world and reaching the ODE handles behind an object. SetUp fills
 * manager and platform, two views of one object, and the helpers that create, step or count rely
 * on it having run. TestNode stands apart from the fixture: it is a node that returns to a chosen
 * pose and counts how often it was told to.
 */
#pragma once
// Physics tests: an initialised manager on a fresh root, shut down after every test, and ways to
// reach an object's simulation handles.
#include <ode/ode.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/DescNode.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsCylinder.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/physics/PhysicsPlatform.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

using Physics::zePhysics;
using Physics::zePhysicsManager;
using Physics::zePhysicsManagerPlatform;
using Physics::zePhysicsPlatform;

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        manager = zePhysicsManager::GetInstance();
        ASSERT_NE(manager, nullptr);
        manager->Init();
        platform = dynamic_cast<zePhysicsManagerPlatform*>(manager);
        ASSERT_NE(platform, nullptr);
    }
    void TearDown() override {
        // Asks for the current instance instead of using the member, since a test may already have
        // shut the manager down.
        if (zePhysicsManager* m = zePhysicsManager::PeekInstance()) m->Shutdown();
        EngineTest::TearDown();
    }

    // Gives null for a null object or one that is not a zePhysics. BodyOf and GeometryOf use the
    // result unchecked, so they need a real physics object.
    static zePhysicsPlatform* PlatformOf(zeIPhysics* object) {
        auto* physics = dynamic_cast<zePhysics*>(object);
        return physics ? physics->Platform() : nullptr;
    }
    static dBodyID BodyOf(zeIPhysics* object) { return PlatformOf(object)->GetBody(); }
    static dGeomID GeometryOf(zeIPhysics* object) { return PlatformOf(object)->GetGeometry(); }

    zeIPhysicsBox* Box(const std::wstring& name, const Vec3& size, std::uint8_t dynamic, float mass = 1.0f,
                       zeINode* node = nullptr, zeIEventManager* events = nullptr) {
        // CreateBox takes mass before the dynamic flag, the reverse of this helper; both are
        // numbers, so a swap would still compile.
        return manager->CreateBox(name, size, mass, dynamic, node, 0, events);
    }
    // Steps the world `frames` times.
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) manager->Update();
    }
    std::size_t ObjectCount() const {
        return manager->GetBoxList()->size() + manager->GetCylinderList()->size() + manager->GetMeshList()->size();
    }

    zePhysicsManager* manager = nullptr;
    zePhysicsManagerPlatform* platform = nullptr;
};

// A plain node that remembers what it was given; Reset puts it back where it started.
class TestNode : public zeNode {
public:
    // The base takes a pointer, and the address of a temporary cannot be taken directly; Record
    // passes it back as a reference. The temporary lives only until the base constructor returns.
    explicit TestNode(const std::wstring& name) : zeNode(&Record(zeDescNode(name))) {}
    // Ignores its argument and applies the start pose as it stands at the time of the call, so a
    // test may change it beforehand.
    int Reset(int) override {
        ++resets;
        SetPosition(start.x, start.y, start.z);
        SetDirection(startDirection.x, startDirection.y, startDirection.z);
        SetUp(startUp.x, startUp.y, startUp.z);
        return 1;
    }
    Vec3 start, startDirection{0, 0, 1}, startUp{0, 1, 0};
    int resets = 0;

private:
    static const zeDescNode& Record(const zeDescNode& record) { return record; }
};

}  // namespace Zelta::testing
