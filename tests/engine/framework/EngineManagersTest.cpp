// The engine's start-up on the recording device: every manager that exists is made and
// initialised, and subscribed on the root for the passes the application's frame runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ai/AIManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/framework/EngineManagers.h"
#include "engine/framework/InputManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/HDR.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/mesh/MeshManager.h"
#include "engine/particle/ParticleManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/spline/SplineManager.h"
#include "engine/terrain/TerrainManager.h"
#include "tests/engine/core/EngineFixture.h"
#include "tests/engine/material/MaterialFixture.h"

namespace Zelta::testing {
namespace {

// Runs the real managers against the recording device. The device is handed to the platform and
// the root is initialised before a test creates any manager.
class EngineManagersTest : public MaterialRecordingTest {
protected:
    void SetUp() override {
        MaterialRecordingTest::SetUp();
        GetZeltaPlatform()->SetDevice(device);
        Root::GetInstance()->Initialise();
    }
    void TearDown() override {
        // Runs before the base class takes its set-up down. After a test that has already
        // destroyed the managers this is a second call, so DestroyEngineManagers has to accept
        // finding none.
        Framework::DestroyEngineManagers();
        MaterialRecordingTest::TearDown();
    }
    // The root's active subscriptions of the process on that mask.
    static int Subscriptions(zeIProcess* process, zeEventMask mask) {
        // Counts entries, not bits: an entry whose mask shares several bits with the one asked for
        // still adds 1.
        int n = 0;
        for (zeEventEntry* entry : Root::GetInstance()->GetActiveEntries())
            n += entry->GetProcess() == process && (entry->GetMask() & mask) != 0;
        return n;
    }
};

TEST_F(EngineManagersTest, ManagersAreMadeAndSubscribedForTheirPasses) {
    ASSERT_EQ(Framework::CreateEngineManagers(), 1);
    ASSERT_EQ(Framework::RegisterManagerEvents(), 1);
    // Runs before the counts, because Subscriptions looks at the root's active entries alone.
    Root::GetInstance()->Dispatch(ZE_EVENT_HOUSEKEEPING);

    struct Case {
        const char* name;
        zeIProcess* process;
        // The number of subscriptions expected for each pass, 0 meaning that the manager must stay
        // out of it.
        int update, managerUpdate, managerRender, reset;
    };
    auto* lights = Light::zeLightManager::PeekInstance();
    // Stops the test here if there is no light manager, since the table below calls GetHDR on it.
    ASSERT_NE(lights, nullptr);
    // HDR belongs to the light manager and is reached through a cast, which gives null if it is no
    // zeIProcess; the loop's null check would catch that. HDR and statistics run on the plain
    // update and not on the manager update, and statistics is the one entry without a reset.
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
        {"GUI", GUI::zeGUIManager::PeekInstance(), 0, 1, 1, 1},
        {"particle", Particle::zeParticleManager::PeekInstance(), 0, 1, 0, 1},
        {"path finding", AI::zeAIManager::PeekInstance(), 0, 1, 0, 1},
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
    // The first error is shown on failure; the inner test avoids indexing an empty list.
    EXPECT_TRUE(Errors().empty()) << (Errors().empty() ? std::wstring() : Errors()[0]);
}

// PeekInstance reports a missing manager as null instead of making one, so the checks themselves
// bring nothing back.
TEST_F(EngineManagersTest, ShutDownLeavesNoManager) {
    Framework::CreateEngineManagers();
    Framework::RegisterManagerEvents();
    ASSERT_EQ(Framework::DestroyEngineManagers(), 1);
    EXPECT_EQ(SPT::zeSPTManager::PeekInstance(), nullptr);
    EXPECT_EQ(Terrain::zeTerrainManager::PeekInstance(), nullptr);
    EXPECT_EQ(Mesh::zeMeshManager::PeekInstance(), nullptr);
    EXPECT_EQ(Light::zeLightManager::PeekInstance(), nullptr);
    EXPECT_EQ(Input::zeInputManager::PeekInstance(), nullptr);
    EXPECT_EQ(GUI::zeGUIManager::PeekInstance(), nullptr);
    EXPECT_EQ(Particle::zeParticleManager::PeekInstance(), nullptr);
    EXPECT_EQ(AI::zeAIManager::PeekInstance(), nullptr);
    // The root's frame goes on without them.
    Root::GetInstance()->Update();
    // An entry left on the root would call into a destroyed manager during these two passes.
    Root::GetInstance()->Render();
}

// A registry of spies: each slot's manager writes "<operation> <name>" into one log.
class SpyManager : public zeProcess {
public:
    // m_Name belongs to the base class, so it is assigned in the body and not in the initialiser
    // list.
    SpyManager(std::wstring name, std::vector<std::wstring>* log) : m_Log(log) { m_Name = std::move(name); }
    void Note(const wchar_t* operation) { m_Log->push_back(std::wstring(operation) + L" " + m_Name); }
    void Update() { Note(L"update"); }
    void Render() { Note(L"render"); }
    void Reset() { Note(L"reset"); }

private:
    // Borrowed and shared by all the spies, which is what makes the order between managers
    // visible; it has to outlive them.
    std::vector<std::wstring>* m_Log;
};

// Replaces every manager with a spy, so that start, subscription and shutdown order can be read
// from one log without running a real manager.
class ManagerRegistryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Root::GetInstance()->Initialise();
        using Framework::ManagerKind;
        // Listed in the order of ManagerKind, because the loop below turns the index into the
        // kind. A new kind needs its name at the same position, or the names after it shift to the
        // wrong slots.
        const wchar_t* names[Framework::kManagerCount] = {
            L"input",   L"physics", L"quad tree", L"material", L"light",    L"vegetation", L"terrain",     L"mesh",
            L"spline",  L"project", L"GUI",       L"water",    L"particle", L"audio",      L"path finding"};
        for (std::size_t i = 0; i < Framework::kManagerCount; ++i)
            Fill(registry[static_cast<ManagerKind>(i)], names[i]);
        // HDR and statistics have slots of their own outside the indexed ones.
        Fill(registry.hdr, L"HDR");
        Fill(registry.statistics, L"statistics");
    }
    void TearDown() override {
        // The spies are processes with entries on the root, so they go while the base fixture is
        // still up.
        spies.clear();
        EngineTest::TearDown();
    }
    // Every spy offers update, render and reset; the orders decide which are subscribed.
    void Fill(Framework::ManagerSlot& slot, const wchar_t* name) {
        spies.push_back(std::make_unique<SpyManager>(name, &log));
        // The callbacks keep this raw pointer. It stays valid as the vector grows, because the
        // vector moves the owning pointers and not the spies.
        SpyManager* spy = spies.back().get();
        slot.name = name;
        slot.init = [spy] { spy->Note(L"init"); };
        // Called when the events are registered; it ties the three delegates to the spy as the
        // owning process.
        slot.hooks = [spy] {
            return Framework::ManagerHooks{spy, zeDelegate::Make<&SpyManager::Update>(spy),
                                           zeDelegate::Make<&SpyManager::Render>(spy),
                                           zeDelegate::Make<&SpyManager::Reset>(spy)};
        };
        slot.shutdown = [spy] { spy->Note(L"shutdown"); };
    }
    // The log of one dispatch.
    std::vector<std::wstring> Dispatch(zeEventMask mask) {
        // Emptied first, so the returned copy holds nothing from start-up or an earlier pass.
        log.clear();
        Root::GetInstance()->Dispatch(mask);
        return log;
    }
    // Builds the expected log: Prefixed(L"update", {L"HDR"}) gives the single line "update HDR".
    static std::vector<std::wstring> Prefixed(const wchar_t* operation, std::initializer_list<const wchar_t*> names) {
        std::vector<std::wstring> out;
        for (const wchar_t* name : names) out.push_back(std::wstring(operation) + L" " + name);
        return out;
    }

    // Its callbacks point at the spies without owning them, so it must not be run once the spies
    // are cleared.
    Framework::ManagerRegistry registry;
    std::vector<std::unique_ptr<SpyManager>> spies;
};

TEST_F(ManagerRegistryTest, EachManagerStartsOnceInOrderBeforeAnySubscription) {
    // The root may have entries of its own, so the test compares with this count and not with
    // zero.
    const std::size_t entriesBefore = Root::GetInstance()->GetActiveEntries().size();
    ASSERT_EQ(Framework::CreateEngineManagers(registry), 1);
    // HDR and statistics were given an init as well, yet neither appears: creating the managers
    // runs the indexed slots alone.
    EXPECT_EQ(log, Prefixed(L"init", {L"input", L"physics", L"quad tree", L"material", L"light", L"vegetation",
                                      L"terrain", L"mesh", L"spline", L"project", L"GUI", L"water", L"particle",
                                      L"audio", L"path finding"}));
    // Without this pass, entries still waiting to become active would escape the count below.
    Root::GetInstance()->Dispatch(ZE_EVENT_HOUSEKEEPING);
    EXPECT_EQ(Root::GetInstance()->GetActiveEntries().size(), entriesBefore);
}

TEST_F(ManagerRegistryTest, SubscriptionsFollowTheTable) {
    Framework::CreateEngineManagers(registry);
    ASSERT_EQ(Framework::RegisterManagerEvents(registry), 1);
    Root::GetInstance()->Dispatch(ZE_EVENT_HOUSEKEEPING);

    EXPECT_EQ(Dispatch(ZE_EVENT_UPDATE), Prefixed(L"update", {L"HDR"}));
    // Material, spline and project offer an update too but are left out; the table decides, not
    // the hooks.
    EXPECT_EQ(Dispatch(ZE_EVENT_MANAGER_UPDATE),
              Prefixed(L"update", {L"input", L"physics", L"quad tree", L"light", L"vegetation", L"terrain", L"mesh",
                                   L"GUI", L"water", L"particle", L"audio", L"path finding"}));
    // The render order is a list of its own: water comes right after the light here, though it
    // follows the GUI in the update.
    EXPECT_EQ(Dispatch(ZE_EVENT_MANAGER_RENDER),
              Prefixed(L"render", {L"quad tree", L"light", L"water", L"vegetation", L"terrain", L"mesh", L"GUI",
                                   L"audio", L"statistics"}));
    // HDR resets first and water moves between terrain and mesh. Statistics has a reset hook that
    // is never subscribed.
    EXPECT_EQ(Dispatch(ZE_EVENT_RESET),
              Prefixed(L"reset", {L"HDR", L"input", L"physics", L"quad tree", L"material", L"light", L"vegetation",
                                  L"terrain", L"water", L"mesh", L"spline", L"project", L"GUI", L"particle", L"audio",
                                  L"path finding"}));
    // Each entry unlimited, value 0, owned by its manager's process.
    int spyEntries = 0;
    for (zeEventEntry* entry : Root::GetInstance()->GetActiveEntries()) {
        // Skips entries that belong to the root or to other processes.
        if (!dynamic_cast<SpyManager*>(entry->GetProcess())) continue;
        ++spyEntries;
        EXPECT_EQ(entry->GetLifetime(), kUnlimitedLifetime);
        EXPECT_EQ(entry->GetUserValue(), 0u);
    }
    // One update, 12 manager updates, 9 renders and 16 resets make 38 entries. A hook subscribed
    // twice, or to one pass too many, changes the sum.
    EXPECT_EQ(spyEntries, 1 + 12 + 9 + 16);
}

TEST_F(ManagerRegistryTest, EmptySlotsAreSkippedAndShutDownRunsInItsOwnOrder) {
    // Assigning an empty slot drops its name and callbacks, so this manager must be skipped at
    // start, registration and shutdown.
    registry[Framework::ManagerKind::Physics] = {};
    registry[Framework::ManagerKind::Audio] = {};
    Framework::CreateEngineManagers(registry);
    Framework::RegisterManagerEvents(registry);
    Root::GetInstance()->Dispatch(ZE_EVENT_HOUSEKEEPING);
    EXPECT_EQ(Dispatch(ZE_EVENT_MANAGER_RENDER),
              Prefixed(L"render", {L"quad tree", L"light", L"water", L"vegetation", L"terrain", L"mesh", L"GUI",
                                   L"statistics"}));
    log.clear();
    ASSERT_EQ(Framework::DestroyEngineManagers(registry), 1);
    // This is not the start order reversed: mesh follows vegetation, and project, started tenth,
    // ends last. The 15 slots less the two emptied ones give 13 lines; HDR and statistics get no
    // shutdown call here.
    EXPECT_EQ(log, Prefixed(L"shutdown", {L"path finding", L"particle", L"GUI", L"spline", L"water", L"terrain",
                                          L"vegetation", L"mesh", L"light", L"material", L"quad tree", L"input",
                                          L"project"}));
}

}  // namespace
}  // namespace Zelta::testing
