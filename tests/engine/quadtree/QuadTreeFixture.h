#pragma once
// Quad-tree tests: a started quad-tree manager on the engine fixture, objects whose box,
// visibility and enabled state a test sets and which record what the tree asks of them, and a
// camera whose view test answers from a rule the test gives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/DescCamera.h"
#include "engine/core/EventManager.h"
#include "engine/core/Node.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "tests/engine/core/EngineFixture.h"

namespace Zelta::testing {

// An object with a box: counts the events sent to it and the enabled queries (the ray walk asks
// every object of a cell it reaches).
class BoxObject : public zeINode, public zeEventManager {
public:
    BoxObject(std::wstring name, const BoundingBox& box) : box(box), m_Name(std::move(name)) {}

    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &box; }
    Vec3 GetPosition() override { return (box.min + box.max) * 0.5f; }
    int SetPosition(float, float, float) override { return 1; }
    Vec3* GetDirection() override { return &m_Axis; }
    int SetDirection(float, float, float) override { return 1; }
    Vec3* GetUp() override { return &m_Axis; }
    int SetUp(float, float, float) override { return 1; }
    Vec3* GetScale() override { return &m_Axis; }
    int SetScale(float, float, float) override { return 1; }
    int GetVisible() override { return visible; }
    int SetVisible(int value) override { return visible = value, 1; }
    int GetEnabled() override { return ++enabledQueries, enabled; }
    int SetEnabled(int value) override { return enabled = value, 1; }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    int Dispatch(zeEventMask mask) override {
        events.push_back(mask);
        return 1;
    }
    int Count(zeEventMask mask) const {
        int count = 0;
        for (zeEventMask m : events) count += m == mask;
        return count;
    }

    BoundingBox box;
    int visible = 1;
    int enabled = 1;
    int enabledQueries = 0;
    std::vector<zeEventMask> events;

private:
    std::wstring m_Name;
    Vec3 m_Axis{0, 1, 0};
};

// Sees exactly the boxes its rule accepts.
class RuleCamera : public Camera::zeCamera {
public:
    RuleCamera() : zeCamera(Descriptor()) {}
    bool IsInFrustum(const BoundingBox* box) override { return box && rule && rule(*box); }
    std::function<bool(const BoundingBox&)> rule;

private:
    static const Camera::zeDescCamera* Descriptor() {
        static const Camera::zeDescCamera record(L"Rule Camera", {0, 0, 0}, {0, 0, 0}, 1.0f, 1000.0f, 1.0f, 1.0f);
        return &record;
    }
};

class QuadTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = Root::GetInstance();
        manager = SPT::zeSPTManager::GetInstance();
        manager->Init();
    }
    void TearDown() override {
        if (auto* m = SPT::zeSPTManager::PeekInstance()) m->Shutdown();
        camera.reset();
        EngineTest::TearDown();
    }

    // The default world's tree: 4 levels over 10240 × 10240 around the origin, leaves of 1280.
    SPT::zeQuadTree* MakeTree(std::int32_t levels = 4, std::int32_t sizeX = 10240, std::int32_t sizeZ = 10240,
                              float centreX = 0, float centreZ = 0, zeIEventManager* world = nullptr) {
        return dynamic_cast<SPT::zeQuadTree*>(
            manager->CreateQuadTree(L"QuadTree Level 1", levels, sizeX, sizeZ, centreX, centreZ, 0, world));
    }
    void UseCamera(std::function<bool(const BoundingBox&)> rule) {
        if (!camera) camera = std::make_unique<RuleCamera>();
        camera->rule = std::move(rule);
        Camera::zeCameraManager::GetInstance()->SetCurrentCamera(camera.get());
    }
    SPT::zeSPTCounters& Counters() { return manager->GetCounters(); }

    Root* root = nullptr;
    SPT::zeSPTManager* manager = nullptr;
    std::unique_ptr<RuleCamera> camera;
};

// A small box around (x, z) on the ground.
inline BoundingBox BoxAt(float x, float z, float half = 5.0f) {
    return {{x - half, 0, z - half}, {x + half, 10, z + half}};
}

}  // namespace Zelta::testing
