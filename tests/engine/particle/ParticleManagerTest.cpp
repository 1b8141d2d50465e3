// The particle manager as a process: the "zeParticleEmitter" creator and statistics page it
// registers, the frame it relays to the emitters subscribed on its own event manager, deferred
// creation, and the events its lifecycle operations send.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/StatisticsManager.h"
#include "tests/engine/particle/ParticleFixture.h"

namespace Zelta::testing {
namespace {

using Particle::zeDescParticleEmitter;
using Particle::zeParticleEmitter;
using Particle::zeParticleManager;

// Writes its mask into a shared log whenever the event it was subscribed to arrives.
class MaskSpy : public zeProcess {
public:
    MaskSpy(zeEventMask mask, std::vector<zeEventMask>* log) : m_Mask(mask), m_Log(log) { m_Name = L"spy"; }
    int RegisterEvents(zeIEventManager*) override { return 1; }
    void On(std::uint32_t) { m_Log->push_back(m_Mask); }

private:
    zeEventMask m_Mask;
    std::vector<zeEventMask>* m_Log;
};

class ParticleManagerTest : public ParticleTest {
protected:
    zeParticleManager* manager = zeParticleManager::GetInstance();
};

TEST_F(ParticleManagerTest, InitRegistersTheCreatorAndTheStatisticsPage) {
    EXPECT_EQ(manager->GetName(), L"ParticleManager");
    auto* statistics = Statistics::zeStatisticsManager::GetInstance();
    const std::size_t pages = statistics->GetStatisticsCount();
    ASSERT_EQ(manager->Init(), 1);
    EXPECT_EQ(statistics->GetStatisticsCount(), pages + 1);
    const auto lines = zeParticleManager::zeParticleEmittertatistics().FormatLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"******************** Particle Statistics ********************");
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].y, 50);

    // The root's factory builds emitters from the record; without one, or with a count out of
    // range, it reports and builds nothing.
    zeProcessList made;
    const zeDescParticleEmitter desc({L"fountain", &record, &mesh, linked, 0, -1, 1});
    auto* emitter =
        dynamic_cast<zeParticleEmitter*>(GetZelta()->CreateProcess(L"zeParticleEmitter", &desc, nullptr, &made));
    ASSERT_NE(emitter, nullptr);
    EXPECT_EQ(emitter->GetSlotCount(), record.m_MaxParticles);
    EXPECT_EQ(static_cast<Particle::zeIParticleEmitter*>(emitter)->GetName(), L"fountain");
    EXPECT_TRUE(sink.messages.empty());

    EmitterDescriptionRecord tooMany;
    tooMany.m_MaxParticles = 5000;
    const zeDescParticleEmitter bad({L"too many", &tooMany, &mesh, linked, 0, -1, 1});
    const zeDescParticleEmitter empty({L"no record", nullptr, &mesh, linked, 0, -1, 1});
    for (const zeDescParticleEmitter* d : {&bad, &empty}) {
        sink.Clear();
        EXPECT_EQ(GetZelta()->CreateProcess(L"zeParticleEmitter", d, nullptr, &made), nullptr);
        EXPECT_EQ(sink.messages.size(), 1u);
    }
    EXPECT_EQ(made.size(), 1u);
    GetZelta()->DeleteProcess(emitter, 0, &made);
}

TEST_F(ParticleManagerTest, UpdateRunsSubscribedEmittersAndMakesDeferredOnes) {
    // Deferred: nothing now, the emitter at the next update, subscribed on the manager.
    EXPECT_EQ(manager->CreateEmitter(L"later", &record, &mesh, linked, 0, -1, 1, 1, manager), nullptr);
    EXPECT_EQ(manager->CreateEmitter(L"later", &record, &mesh, linked, 0, -1, 1, 1, manager), nullptr);
    EXPECT_EQ(manager->GetEmitterCount(), 0);
    EXPECT_EQ(manager->GetPendingCreationCount(), 1);
    manager->Update();
    EXPECT_EQ(manager->GetEmitterCount(), 1);
    EXPECT_EQ(manager->GetPendingCreationCount(), 0);
    auto* later = dynamic_cast<zeParticleEmitter*>(manager->FindEmitter(L"later"));
    ASSERT_NE(later, nullptr);

    // A record the manager refuses is refused at once, not queued.
    EmitterDescriptionRecord none;
    none.m_MaxParticles = 0;
    EXPECT_EQ(manager->CreateEmitter(L"never", &none, &mesh, linked, 0, -1, 1, 1, manager), nullptr);
    EXPECT_EQ(manager->GetPendingCreationCount(), 0);

    // The manager's update is the emitters' frame: within a few frames the emitter spawns.
    for (int k = 0; k < 30 && Alive(*later) == 0; ++k) manager->Update();
    EXPECT_GT(Alive(*later), 0);
}

TEST_F(ParticleManagerTest, OperationsSendTheirEventsOnTheManagersOwnEventManager) {
    std::vector<zeEventMask> log;
    std::vector<std::unique_ptr<MaskSpy>> spies;
    const zeEventMask masks[] = {ZE_EVENT_UPDATE, ZE_EVENT_RENDER, ZE_EVENT_LOAD_WORLD, ZE_EVENT_RESET,
                                 ZE_EVENT_SHUTDOWN};
    auto subscribe = [&] {
        spies.clear();
        for (zeEventMask mask : masks) {
            spies.push_back(std::make_unique<MaskSpy>(mask, &log));
            manager->RegisterEvent(mask, zeDelegate::Make<&MaskSpy::On>(spies.back().get()), spies.back().get(), 0,
                                   kUnlimitedLifetime, 0.0f, -1, true);
        }
        manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
        log.clear();
    };
    subscribe();
    struct Case {
        const char* operation;
        int (zeParticleManager::*call)();
        zeEventMask mask;
    };
    for (const Case c : {Case{"Update", &zeParticleManager::Update, ZE_EVENT_UPDATE},
                         Case{"Render", &zeParticleManager::Render, ZE_EVENT_RENDER},
                         Case{"LoadWorld", &zeParticleManager::LoadWorld, ZE_EVENT_LOAD_WORLD},
                         Case{"Reset", &zeParticleManager::Reset, ZE_EVENT_RESET}}) {
        SCOPED_TRACE(c.operation);
        log.clear();
        EXPECT_EQ((manager->*c.call)(), 1);
        EXPECT_EQ(log, std::vector<zeEventMask>{c.mask});
    }
    // Reset let go of every subscription on the manager.
    log.clear();
    manager->Update();
    manager->Render();
    EXPECT_TRUE(log.empty());

    subscribe();
    manager->Shutdown();
    EXPECT_EQ(log, std::vector<zeEventMask>{ZE_EVENT_SHUTDOWN});
    EXPECT_EQ(zeParticleManager::PeekInstance(), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
