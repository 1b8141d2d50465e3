// The path-finding manager as a process: the "zeFollowPath" creator and statistics page it
// registers, the frame it relays to the entities subscribed on its own event manager, deferred
// creation and deletion, and the events its lifecycle operations send.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/ai/AIManager.h"
#include "engine/ai/FollowPath.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/Instance.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::AI {
namespace {

// Writes its mask into a shared log whenever the event it was subscribed to arrives.
class MaskSpy : public zeProcess {
public:
    // The log is borrowed and must outlive the spy. Several spies can share one, since each writes
    // its own mask.
    MaskSpy(zeEventMask mask, std::vector<zeEventMask>* log) : m_Mask(mask), m_Log(log) { m_Name = L"spy"; }
    int RegisterEvents(zeIEventManager*) override { return 1; }
    void On(std::uint32_t) { m_Log->push_back(m_Mask); }
    // The housekeeping dispatch follows the registration on the same event manager, so the
    // subscription is in force before the caller sends the event it wants logged.
    void SubscribeOn(zeIEventManager& events) {
        events.RegisterEvent(m_Mask, zeDelegate::Make<&MaskSpy::On>(this), this, 0, kUnlimitedLifetime, 0.0f, -1, true);
        events.Dispatch(ZE_EVENT_HOUSEKEEPING);
    }

private:
    zeEventMask m_Mask;
    std::vector<zeEventMask>* m_Log;
};

class AIManagerTest : public ::testing::Test {
protected:
    // The manager goes before the root, and while the settings and node that entities were given
    // still exist. PeekInstance is used because a test may already have shut the manager down, and
    // GetInstance would make a new one.
    void TearDown() override {
        if (auto* m = zeAIManager::PeekInstance()) m->Shutdown();
        if (auto* root = ::Zelta::Zelta::PeekInstance()) root->Shutdown();
    }

    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
    // Initialised after the scoped sink, so errors reported while the manager is made are recorded
    // too.
    zeAIManager* ai = zeAIManager::GetInstance();
    zeFollowPathSettings settings;
    zeInstance node{L"walker", Vec3(1, 1, 1), Vec3(0, 0, 0), 1, Vec3(0, 0, 0)};
    std::vector<zeEventMask> log;
};

TEST_F(AIManagerTest, InitRegistersTheCreatorAndTheStatisticsPageAndEmptiesTheGrid) {
    EXPECT_EQ(ai->GetName(), L"AIManager");
    const Vec3 point{0, 0, 0};
    // An obstacle at the origin puts 7 into cell (255, 127), which gives Init something to clear.
    ai->MarkObstacle(nullptr, &point, 0, 7, 0);
    ASSERT_EQ(ai->GetClearance(255, 127), 7);
    auto* statistics = Statistics::zeStatisticsManager::GetInstance();
    const std::size_t pages = statistics->GetStatisticsCount();
    ASSERT_EQ(ai->Init(), 1);
    EXPECT_EQ(statistics->GetStatisticsCount(), pages + 1);
    EXPECT_EQ(ai->GetClearance(255, 127), 0);
    const auto lines = zeAIManager::zeAIStatistics().FormatLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, L"******************** AI Statistics ********************");
    EXPECT_EQ(lines[0].x, 10);
    EXPECT_EQ(lines[0].y, 50);

    zeProcessList made;
    const zeDescFollowPath desc(L"roamer", &settings, &node, nullptr);
    auto* path = dynamic_cast<zeFollowPath*>(GetZelta()->CreateProcess(L"zeFollowPath", &desc, nullptr, &made));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetName(), L"roamer");
    EXPECT_TRUE(sink.messages.empty());
    // Missing settings make the creator fail: it returns null, reports one error and adds nothing
    // to the list, so the list still holds only the first entity.
    const zeDescFollowPath noSettings(L"lost", nullptr, &node, nullptr);
    EXPECT_EQ(GetZelta()->CreateProcess(L"zeFollowPath", &noSettings, nullptr, &made), nullptr);
    ASSERT_EQ(sink.Texts().size(), 1u);
    EXPECT_EQ(sink.Texts()[0], L"FollowPath constructor error");
    EXPECT_EQ(made.size(), 1u);
    GetZelta()->DeleteProcess(path, 0, &made);
}

TEST_F(AIManagerTest, UpdateRunsSubscribedEntitiesAndCarriesOutDeferredRequests) {
    // The 1 defers the creation, so null here means queued, not failed. Asking again under the
    // same name leaves one request pending, and the next update makes one entity.
    EXPECT_EQ(ai->CreateFollowPath(L"later", &settings, &node, nullptr, 1, ai), nullptr);
    EXPECT_EQ(ai->CreateFollowPath(L"later", &settings, &node, nullptr, 1, ai), nullptr);
    EXPECT_EQ(ai->GetFollowPathCount(), 0);
    EXPECT_EQ(ai->GetPendingCreationCount(), 1);
    ai->Update();
    ASSERT_EQ(ai->GetFollowPathCount(), 1);
    auto* path = dynamic_cast<zeFollowPath*>(ai->FindFollowPath(L"later"));
    ASSERT_NE(path, nullptr);
    path->SetEnabled(0);

    // The manager's update is the entity's frame (the entity relays it on its own hub).
    MaskSpy seen(ZE_EVENT_UPDATE, &log);
    seen.SubscribeOn(*path);
    ai->Update();  // subscribes the entity
    // Drops whatever the subscribing update logged, so that the next one is measured alone.
    log.clear();
    ai->Update();
    // The entity was disabled above, yet it still relays the frame, exactly once.
    EXPECT_EQ(log, std::vector<zeEventMask>{ZE_EVENT_UPDATE});

    // A deferred deletion waits for the next update.
    ai->DestroyFollowPath(path, 1);
    EXPECT_EQ(ai->GetFollowPathCount(), 1);
    ai->Update();
    EXPECT_EQ(ai->GetFollowPathCount(), 0);
}

// The scene's items make their entities without an event manager of their own: the manager's
// frame is theirs, and they set off on it.
TEST_F(AIManagerTest, AnEntityMadeWithoutAnEventManagerMovesOnTheManagersUpdate) {
    settings.roamMin = settings.roamMax = 60.0f;
    // The 0 creates the entity at once, so the pointer is usable straight away. The final null is
    // the event manager.
    auto* path = dynamic_cast<zeFollowPath*>(ai->CreateFollowPath(L"stroller", &settings, &node, nullptr, 0, nullptr));
    ASSERT_NE(path, nullptr);
    MaskSpy seen(ZE_EVENT_UPDATE, &log);
    seen.SubscribeOn(*path);
    ai->Update();  // subscribes the entity
    log.clear();
    ai->Update();
    EXPECT_EQ(log, std::vector<zeEventMask>{ZE_EVENT_UPDATE});
    EXPECT_EQ(path->GetState(), 0) << "it has planned a way";
    // Planning alone need not move the node, so a few more frames are run before its position is
    // compared.
    for (int frame = 0; frame < 5; ++frame) ai->Update();
    EXPECT_NE(node.GetPosition(), Vec3(0, 0, 0)) << "and walks it";
}

TEST_F(AIManagerTest, OperationsSendTheirEventsOnTheManagersOwnEventManager) {
    std::vector<std::unique_ptr<MaskSpy>> spies;
    // Builds a new set of spies on each call, because Reset drops the subscriptions and they are
    // needed again for Shutdown. The log is emptied last, so the setup leaves no entries behind.
    auto subscribe = [&] {
        spies.clear();
        for (zeEventMask mask :
             {ZE_EVENT_UPDATE, ZE_EVENT_RENDER, ZE_EVENT_LOAD_WORLD, ZE_EVENT_RESET, ZE_EVENT_SHUTDOWN}) {
            spies.push_back(std::make_unique<MaskSpy>(mask, &log));
            spies.back()->SubscribeOn(*ai);
        }
        log.clear();
    };
    subscribe();
    struct Case {
        const char* operation;
        int (zeAIManager::*call)();
        zeEventMask mask;
    };
    // Reset has to stay last, since the spies hear nothing after it. Shutdown is tested apart
    // because it ends the instance.
    for (const Case c :
         {Case{"Update", &zeAIManager::Update, ZE_EVENT_UPDATE}, Case{"Render", &zeAIManager::Render, ZE_EVENT_RENDER},
          Case{"LoadWorld", &zeAIManager::LoadWorld, ZE_EVENT_LOAD_WORLD},
          Case{"Reset", &zeAIManager::Reset, ZE_EVENT_RESET}}) {
        SCOPED_TRACE(c.operation);
        log.clear();
        EXPECT_EQ((ai->*c.call)(), 1);
        // Comparing the whole log also proves that the operation sent none of the other four
        // watched events.
        EXPECT_EQ(log, std::vector<zeEventMask>{c.mask});
    }
    log.clear();
    ai->Update();
    ai->Render();
    EXPECT_TRUE(log.empty()) << "reset lets go of the subscriptions on the manager";

    subscribe();
    // The manager is gone after this call, so the test looks it up through PeekInstance and no
    // longer uses its pointer.
    ai->Shutdown();
    EXPECT_EQ(log, std::vector<zeEventMask>{ZE_EVENT_SHUTDOWN});
    EXPECT_EQ(zeAIManager::PeekInstance(), nullptr);
}

}  // namespace
}  // namespace Zelta::AI
