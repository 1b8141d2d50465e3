/*
 * Checks how Root creates, finds and deletes named processes, and the worlds among them. A class
 * name and a descriptor go through a registered creator into a process list, either at once or by
 * way of a queue that Update runs; deletion has the same two forms. Tracked counts its living
 * instances, which shows whether a process was really destroyed, and Errors() shows what was
 * reported on the way.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineFixture.h"
#include "engine/core/DescWorld.h"
#include "engine/core/ProcessEventManager.h"
#include "engine/core/World.h"

namespace Zelta::testing {
namespace {

using Log = std::vector<std::wstring>;
// Compared for equality with the logged text, so it has to match the engine's message letter for
// letter, spelling included.
constexpr const wchar_t* kNotInList =
    L"Unable to find process to delete.  This could happen if an object is deleted that was in the delete que";

// A creatable class that counts its instances and subscribes to the update event.
class Tracked : public zeProcess {
public:
    explicit Tracked(const zeIParameters* descriptor) : zeProcess(descriptor) { ++alive; }
    ~Tracked() override { --alive; }
    // Root calls this when a process is created with an event manager. The subscription becomes
    // active only at the manager's next housekeeping, which the deferred creation test relies on.
    int RegisterEvents(zeIEventManager* manager) override {
        manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&Tracked::OnUpdate>(this), this, 0, -1.0f, 0.0f, -1,
                               true);
        return 1;
    }
    void OnUpdate() { ++updates; }

    // Shared by the whole program, so SetUp puts it back to 0 before a test counts anything.
    static inline int alive = 0;
    int updates = 0;
};

// Reports its own destruction through a counter owned by the test. That counter must outlive the
// creator, which lives until the factory is cleared.
class CountingCreator : public zeICreator<zeIProcess> {
public:
    explicit CountingCreator(int* destroyed) : m_Destroyed(destroyed) {}
    ~CountingCreator() override { ++*m_Destroyed; }
    zeIProcess* Create(const zeIParameters* descriptor) override { return new Tracked(descriptor); }

private:
    int* m_Destroyed;
};

class RootTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Tracked::alive = 0;
        root = Root::GetInstance();
        root->Initialise();
        root->RegisterCreator(L"Tracked", std::make_unique<zeProcessCreator<Tracked>>());
        sink.Clear();
    }
    // The descriptor is a local, which suits the immediate form because it is only needed during
    // the call. A deferred creation takes a unique_ptr instead, since its descriptor has to last
    // until the queue runs. A null list means the default list.
    zeIProcess* Make(const std::wstring& name, zeProcessList* list = nullptr, zeIEventManager* hub = nullptr) {
        zeDescWorld record(name);
        return root->CreateProcess(L"Tracked", &record, hub, list);
    }
    Root* root = nullptr;
};

// A name is unique within one list only. Creating it again there returns the existing process,
// while the same name in another list makes a second one.
TEST_F(RootTest, CreateFindsByExactNameInTheTargetList) {
    zeProcessList other;
    zeIProcess* first = Make(L"Thing");
    EXPECT_EQ(Make(L"Thing"), first);
    EXPECT_EQ(root->FindProcess(L"Thing"), first);
    EXPECT_EQ(root->FindProcess(L"thing"), nullptr);
    zeIProcess* second = Make(L"Thing", &other);
    EXPECT_NE(second, first);
    EXPECT_EQ(Tracked::alive, 2);
    EXPECT_EQ(root->FindProcess(L"Thing", &other), second);
    // The deletion has to name the list that holds the process, as the default list does not
    // contain it.
    root->DeleteProcess(second, 0, &other);
    EXPECT_EQ(Tracked::alive, 1);

    // Class names are exact too.
    zeDescWorld record(L"x");
    EXPECT_EQ(root->CreateProcess(L"tracked", &record), nullptr);
    EXPECT_EQ(Errors(), (Log{L"Creator Class Not Found In EntityFactory.Create"}));
}

TEST_F(RootTest, SecondCreatorUnderOneNameIsDeletedAndTheFirstStays) {
    int destroyed = 0;
    EXPECT_EQ(root->RegisterCreator(L"Counted", std::make_unique<CountingCreator>(&destroyed)), 1);
    // The return value is 1 here too, so it does not tell a duplicate from a first registration;
    // the destroyed creator does.
    EXPECT_EQ(root->RegisterCreator(L"Counted", std::make_unique<CountingCreator>(&destroyed)), 1);
    EXPECT_EQ(destroyed, 1);
    // The name is already taken by the built-in creator. Had this one replaced it, CreateWorld
    // would have been given a Tracked, which is not a world.
    EXPECT_EQ(root->RegisterCreator(L"zeWorld", std::make_unique<zeProcessCreator<Tracked>>()), 1);
    EXPECT_NE(root->CreateWorld(L"Still a world"), nullptr);
    root->Shutdown();  // clears the factory
    EXPECT_EQ(destroyed, 2);
}

TEST_F(RootTest, MissingRecordsAreReportedAndCreateNothing) {
    struct Case {
        const wchar_t* className;
        const wchar_t* error;
    };
    const Case cases[] = {{L"zeWorld", L"World constructor error"},
                          {L"zeProcess", L"Process constructor error"},
                          {L"zeProcessEventManager", L"ProcessEventManager constructor error"},
                          {L"NoSuchClass", L"Creator Class Not Found In EntityFactory.Create"}};
    const size_t before = root->GetDefaultProcessList().size();
    for (const Case& c : cases) {
        sink.Clear();
        // The cast selects the immediate form, which takes a bare descriptor pointer.
        EXPECT_EQ(root->CreateProcess(c.className, static_cast<const zeIParameters*>(nullptr)), nullptr);
        EXPECT_EQ(Errors(), (Log{c.error})) << c.className;
    }
    // An unchanged size shows that a failed creation leaves no entry behind in the list.
    EXPECT_EQ(root->GetDefaultProcessList().size(), before);

    // With a record each is a named process.
    zeDescWorld record(L"Hub");
    auto* hub = dynamic_cast<zeIProcessEventManager*>(root->CreateProcess(L"zeProcessEventManager", &record));
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->GetName(), record.GetName());
    zeDescWorld plain(L"Plain");
    EXPECT_EQ(root->CreateProcess(L"zeProcess", &plain)->GetName(), L"Plain");
}

TEST_F(RootTest, DeferredCreationRunsAtTheNextUpdateAndSubscribesThere) {
    zeProcessEventManager* hub = nullptr;
    {
        zeDescWorld record(L"Hub");
        hub = dynamic_cast<zeProcessEventManager*>(root->CreateProcess(L"zeProcessEventManager", &record));
    }
    // Nothing exists yet to return, hence the null. The queue takes over the descriptor and also
    // keeps the hub, to subscribe the process once it is made.
    EXPECT_EQ(root->CreateProcess(L"Tracked", std::make_unique<zeDescWorld>(L"Later"), 1, hub), nullptr);
    EXPECT_EQ(root->FindProcess(L"Later"), nullptr);
    EXPECT_EQ(root->GetCreateQueueSize(), 1u);
    root->Update();
    auto* later = dynamic_cast<Tracked*>(root->FindProcess(L"Later"));
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(hub->IsPending());
    hub->Dispatch(ZE_EVENT_UPDATE);  // no housekeeping yet
    EXPECT_EQ(later->updates, 0);
    // The same dispatch first activates the pending subscription and then reaches it, so updates
    // goes from 0 to 1 in one call.
    hub->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(later->updates, 1);

    // The immediate form with a manager subscribes at once (active at its next housekeeping).
    auto* now = dynamic_cast<Tracked*>(Make(L"Now", nullptr, hub));
    hub->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(now->updates, 1);
}

// The order inside Update matters. If creations ran first, the name \"Same\" would still find the
// old process and nothing new would be made; the deletion would then remove it and leave 0 alive
// instead of 1.
TEST_F(RootTest, DeferredDeletionsRunBeforeCreations) {
    zeIProcess* old = Make(L"Same");
    root->DeleteProcess(old, 1);
    root->CreateProcess(L"Tracked", std::make_unique<zeDescWorld>(L"Same"), 1);
    EXPECT_EQ(root->FindProcess(L"Same"), old);  // still working until the queue runs
    root->Update();
    EXPECT_EQ(Tracked::alive, 1);
    int named = 0;
    for (zeIProcess* p : root->GetDefaultProcessList()) named += p->GetName() == L"Same";
    EXPECT_EQ(named, 1);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(RootTest, SecondDeferredDeleteOfOneProcessIsReported) {
    zeIProcess* p = Make(L"Once");
    root->DeleteProcess(p, 1);
    root->DeleteProcess(p, 1);
    // The queue holds the process twice. The first entry destroys it, and the second no longer
    // finds it in the list and reports that.
    root->ProcessDeleteQueue();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(Errors(), (Log{kNotInList}));
    EXPECT_EQ(root->DeleteProcess(nullptr, 0), 1);
}

// An empty world name covers the whole default list, the system stop watch included, and an
// immediate call drops both queues as well.
TEST_F(RootTest, DeletingEveryWorldEmptiesTheListsAndQueues) {
    zeProcessList other;
    Make(L"One");
    zeIProcess* queued = Make(L"Two");
    root->DeleteProcess(queued, 1);
    root->CreateProcess(L"Tracked", std::make_unique<zeDescWorld>(L"Three"), 1);
    Make(L"Four", &other);
    root->DeleteWorldProcesses(L"", 0);
    EXPECT_TRUE(root->GetDefaultProcessList().empty());  // the system stop watch went too
    EXPECT_EQ(root->GetDeleteQueueSize(), 0u);
    EXPECT_EQ(root->GetCreateQueueSize(), 0u);
    EXPECT_EQ(Tracked::alive, 1);      // the one in a list of someone else's
    EXPECT_EQ(root->GetTime(), 0.0f);  // no clock without the stop watch
    root->Update();
    EXPECT_TRUE(Errors().empty());
    // The sweep did not reach this list, so the test deletes the process itself before the list
    // goes out of scope.
    root->DeleteProcess(other[0], 0, &other);
}

TEST_F(RootTest, DeletingEveryWorldDropsBothQueuesDeferredOrNot) {
    struct Case {
        const char* what;
        int deferred;
        int alive;  // of "One" and "Two"
    };
    // Deferred, the deletions of "" join the queue and are dropped with it: both stay.
    const Case cases[] = {{"deferred", 1, 2}, {"immediate", 0, 0}};
    for (const Case& c : cases) {
        // The deferred round leaves its two processes alive, so a round begins by emptying the
        // default list and resetting the count.
        root->DeleteWorldProcesses(L"", 0);
        Tracked::alive = 0;
        Make(L"One");
        root->DeleteProcess(Make(L"Two"), 1);
        root->CreateProcess(L"Tracked", std::make_unique<zeDescWorld>(L"Three"), 1);
        root->DeleteWorldProcesses(L"", c.deferred);
        EXPECT_EQ(root->GetDeleteQueueSize(), 0u) << c.what;
        EXPECT_EQ(root->GetCreateQueueSize(), 0u) << c.what;
        EXPECT_EQ(Tracked::alive, c.alive) << c.what;
        // An Update would run whatever was still queued. The unchanged count shows that the
        // requests were dropped, not merely delayed.
        root->Update();
        EXPECT_EQ(Tracked::alive, c.alive) << c.what;  // nothing queued ran
        EXPECT_EQ(root->FindProcess(L"Three"), nullptr) << c.what;
        EXPECT_TRUE(Errors().empty()) << c.what;
    }
}

TEST_F(RootTest, LoadWorldQueuesOnlyTheCurrentWorldsProcesses) {
    root->SetWorldName(L"Park");
    Make(L"InPark");
    root->SetWorldName(L"Other");
    Make(L"Elsewhere");
    root->SetWorldName(L"");
    // Processes are chosen by the name passed in, matched against the world that was current when
    // they were made. The root's own world name is empty at this point and stays so, yet InPark is
    // queued and Elsewhere is not.
    root->LoadWorld(L"Park");
    EXPECT_EQ(root->GetWorldName(), L"");
    EXPECT_NE(root->FindProcess(L"InPark"), nullptr);  // queued, not yet deleted
    EXPECT_EQ(root->GetDeleteQueueSize(), 1u);
    root->Update();
    EXPECT_EQ(root->FindProcess(L"InPark"), nullptr);
    EXPECT_NE(root->FindProcess(L"Elsewhere"), nullptr);
    EXPECT_NE(root->FindProcess(L"System StopWatch"), nullptr);
}

TEST_F(RootTest, WorldsAreNamedProcessesOfTheDefaultList) {
    EXPECT_EQ(root->FindWorld(L"Tropical"), nullptr);
    zeIWorld* world = root->CreateWorld(L"Tropical");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetName(), L"Tropical");
    EXPECT_EQ(root->FindWorld(L"Tropical"), world);
    EXPECT_EQ(root->CreateWorld(L"Tropical"), world);
    Make(L"NotAWorld");
    // The name exists in the default list, but the process behind it is not a world, so the lookup
    // gives null.
    EXPECT_EQ(root->FindWorld(L"NotAWorld"), nullptr);
    // A process made while a world is current remembers it; the root's own part does not.
    root->SetWorldName(L"Tropical");
    EXPECT_EQ(Make(L"Placed")->GetWorldName(), L"Tropical");
    EXPECT_EQ(static_cast<zeIProcess*>(root)->GetWorldName(), L"Tropical");
    // An empty name finds the first unnamed process.
    zeProcess unnamed;
    zeProcessList list{&unnamed};
    EXPECT_EQ(root->FindProcess(L"", &list), &unnamed);
}

}  // namespace
}  // namespace Zelta::testing
