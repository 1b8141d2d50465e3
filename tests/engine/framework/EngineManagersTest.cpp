// The engine's start-up on the recording device: every manager that exists is made and
// initialised, and subscribed on the root for the passes the application's frame runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/mesh/MeshManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/TerrainManager.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

class EngineManagersTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        GetZeltaPlatform()->SetDevice(device);
        Root::GetInstance()->Initialise();
    }
    void TearDown() override {
        Framework::DestroyEngineManagers();
        MaterialRecordingTest::TearDown();
    }
    // The root's active subscriptions of the process on that mask.
    static int Subscriptions(zeIProcess* process, zeEventMask mask) {
        int n = 0;
        for (zeEventEntry* entry : Root::GetInstance()->GetActiveEntries())
            n += entry->GetProcess() == process && (entry->GetMask() & mask) != 0;
        return n;
    }
};

TEST_F(EngineManagersTest, ManagersAreMadeAndSubscribedForTheirPasses) {
    ASSERT_EQ(Framework::CreateEngineManagers(), 1);
    ASSERT_EQ(Framework::RegisterManagerEvents(), 1);
    Root::GetInstance()->Dispatch(ZE_EVENT_HOUSEKEEPING);

    struct Case {
        const char* name;
        zeIProcess* process;
        int update, managerUpdate, managerRender, reset;
    };
    auto* lights = Light::zeLightManager::PeekInstance();
    ASSERT_NE(lights, nullptr);
    const std::vector<Case> cases{
        {"input", Input::zeInputManager::PeekInstance(), 0, 1, 0, 1},
        {"quad tree", SPT::zeSPTManager::PeekInstance(), 0, 1, 1, 1},
        {"material", Material::zeMaterialManager::PeekInstance(), 0, 0, 0, 1},
        {"light", lights, 0, 1, 1, 1},
        {"HDR", dynamic_cast<zeIProcess*>(lights->GetHDR()), 1, 0, 0, 1},
        {"vegetation", ProceduralGardens::zeProceduralGardensManager::PeekInstance(), 0, 1, 1, 1},
        {"terrain", Terrain::zeTerrainManager::PeekInstance(), 0, 1, 1, 1},
        {"mesh", Mesh::zeMeshManager::PeekInstance(), 0, 1, 1, 1},
        {"spline", Spline::zeSplineManager::PeekInstance(), 0, 0, 0, 1},
        {"project", Project::zeProjectManager::PeekInstance(), 0, 0, 0, 1},
        {"statistics", Statistics::zeStatisticsManager::PeekInstance(), 1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.process, nullptr);
        EXPECT_EQ(Subscriptions(c.process, ZE_EVENT_UPDATE), c.update);
        EXPECT_EQ(Subscriptions(c.process, ZE_EVENT_MANAGER_UPDATE), c.managerUpdate);
        EXPECT_EQ(Subscriptions(c.process, ZE_EVENT_MANAGER_RENDER), c.managerRender);
        EXPECT_EQ(Subscriptions(c.process, ZE_EVENT_RESET), c.reset);
    }
    // The frame runs through them without a complaint.
    Root::GetInstance()->Update();
    Root::GetInstance()->Render();
    Root::GetInstance()->Dispatch(ZE_EVENT_RESET);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EngineManagersTest, ShutDownLeavesNoManager) {
    Framework::CreateEngineManagers();
    Framework::RegisterManagerEvents();
    ASSERT_EQ(Framework::DestroyEngineManagers(), 1);
    EXPECT_EQ(SPT::zeSPTManager::PeekInstance(), nullptr);
    EXPECT_EQ(Terrain::zeTerrainManager::PeekInstance(), nullptr);
    EXPECT_EQ(Mesh::zeMeshManager::PeekInstance(), nullptr);
    EXPECT_EQ(Light::zeLightManager::PeekInstance(), nullptr);
    EXPECT_EQ(Input::zeInputManager::PeekInstance(), nullptr);
    // The root's frame goes on without them.
    Root::GetInstance()->Update();
    Root::GetInstance()->Render();
}

}  // namespace
}  // namespace Zelta::testing
