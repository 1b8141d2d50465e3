/*
 * Checks the event manager: which handlers a dispatch calls, in what order, and when entries join
 * and leave the active list. Registrations and deferred removals are queued and take effect in a
 * housekeeping pass, which a dispatch runs before its walk when the mask asks for it. A walk then
 * calls the active entries whose mask matches, and entries whose lifetime has run out leave when
 * it ends. Each active place is also listed by its process, so most tests compare the shared log,
 * the manager's lists and the process's lists together.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"

namespace Zelta::testing {
namespace {

using Log = std::vector<std::wstring>;

class EventManagerTest : public EngineTest {
protected:
    // Declared before the probes, so it is destroyed after them and they can still take their
    // entries out of it. The log belongs to the base class and outlives both, which matters
    // because a probe writes to it on destruction.
    zeEventManager hub;
    Probe a{L"a", &log};
    Probe b{L"b", &log};
};

// A process whose handler subscribes another handler on the dispatching hub.
class Subscriber : public Probe {
public:
    using Probe::Probe;
    // Logs 0 whatever its value, then subscribes in the middle of a walk; the new entry must wait
    // for the next housekeeping pass.
    void OnSubscribe(std::uint32_t) {
        OnEvent(0);
        if (target) target->Subscribe(hub, ZE_EVENT_UPDATE, 99);
    }
    zeEventManager* hub = nullptr;
    Probe* target = nullptr;
};

TEST_F(EventManagerTest, QueuedWorkTakesEffectAtTheNextHousekeepingPass) {
    Subscriber s(L"s", &log);
    s.hub = &hub;
    s.target = &b;
    // Lifetime 0 means one call, so the handler does not subscribe the other probe a second time.
    hub.RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&Subscriber::OnSubscribe>(&s), &s, 0, 0.0f, 0.0f, -1, true);
    EXPECT_TRUE(hub.IsPending());
    hub.Dispatch(ZE_EVENT_UPDATE);  // no housekeeping: nothing is active yet
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(hub.IsPending());
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);  // s runs once and subscribes b
    EXPECT_EQ(log, (Log{L"s:0"}));
    EXPECT_TRUE(hub.IsPending());   // set by the handler's RegisterEvent
    hub.Dispatch(ZE_EVENT_UPDATE);  // b's subscription is still queued
    EXPECT_EQ(log, (Log{L"s:0"}));
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log, (Log{L"s:0", L"b:99"}));
    EXPECT_FALSE(hub.IsPending());

    // What sets the flag and what does not.
    struct Case {
        const char* what;
        std::function<void()> run;
        bool pending;
    };
    // Filled by the first case and used by the next ones, so the order of the cases matters.
    zeIEventEntry* made = nullptr;
    const Case cases[] = {
        {"CreateEvent", [&] { made = hub.CreateEvent(0x2, {}, &a, 0, -1, 0, -1, false); }, false},
        {"PostMessage", [&] { hub.PostMessage(0x40, 0, 0, nullptr); }, false},
        {"ActivateEvent", [&] { hub.ActivateEvent(made); }, true},
        {"UnregisterEvent deferred", [&] { hub.UnregisterEvent(made, 1); }, true},
        {"AddProcess", [&] { hub.AddProcess(&a); }, true},
        {"ReleaseProcessEvents", [&] { hub.ReleaseProcessEvents(&a); }, true},
        {"ReleaseProcessEventsByName (unknown)", [&] { hub.ReleaseProcessEventsByName(L"nobody"); }, true},
        {"RegisterEvent", [&] { a.Subscribe(&hub, 0x4, 4); }, true},
    };
    for (const Case& c : cases) {
        // Works off what the case before queued and clears the flag, so each case shows its own
        // effect. No handler is due on this mask, so the empty delegate in the table is not
        // reported.
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
        ASSERT_FALSE(hub.IsPending());
        c.run();
        EXPECT_EQ(hub.IsPending(), c.pending) << c.what;
    }
}

// Housekeeping lets an added process register its events before it activates queued registrations;
// the other way round, the first call would come one pass later.
TEST_F(EventManagerTest, ProcessAddedByAddProcessIsActiveInTheSamePass) {
    a.registerMask = ZE_EVENT_UPDATE;
    hub.AddProcess(&a);
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // The probe passes its mask as the user value, and the update bit is 2.
    EXPECT_EQ(log, (Log{L"a:2"}));
    EXPECT_EQ(a.GetEventEntries().size(), 1u);
}

TEST_F(EventManagerTest, PositionsInsertOrAppend) {
    struct Case {
        std::int32_t position;
        Log expected;
    };
    // The list holds 1 and 2 when 9 arrives. Positions 0 and 1 insert before the entry standing
    // there; -1, the list's length 2 and the too large 50 all append.
    const Case cases[] = {
        {0, {L"a:9", L"a:1", L"a:2"}}, {1, {L"a:1", L"a:9", L"a:2"}},  {-1, {L"a:1", L"a:2", L"a:9"}},
        {2, {L"a:1", L"a:2", L"a:9"}}, {50, {L"a:1", L"a:2", L"a:9"}},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        a.Subscribe(&h, 0x2, 1);
        a.Subscribe(&h, 0x2, 2);
        // Makes the first two active beforehand, so that the position refers to a settled list and
        // not to entries queued with it.
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        a.Subscribe(&h, 0x2, 9, -1.0f, c.position);
        log.clear();
        h.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        EXPECT_EQ(log, c.expected) << c.position;
    }
}

// A lifetime of 0 is measured in calls that happen, not in passes that go by: an entry that is not
// selected stays. After its call an owned entry is deleted, while an unowned one leaves the active
// list but stays registered.
TEST_F(EventManagerTest, LifetimeZeroRunsOnceThenOwnedIsDeletedAndUnownedCanReturn) {
    zeIEventEntry* owned = a.Subscribe(&hub, 0x4, 1, 0.0f, -1, true);
    zeIEventEntry* reusable = hub.CreateEvent(0x4, zeDelegate::Make<&Probe::OnEvent>(&b), &b, 2, 0.0f, 0.0f, -1, false);
    hub.ActivateEvent(reusable);
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);  // not selected: both stay active
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(hub.GetActiveEntries().size(), 2u);
    hub.Dispatch(ZE_EVENT_RENDER);
    // The second render pass finds nothing to call, so the log still shows one call each.
    hub.Dispatch(ZE_EVENT_RENDER);
    EXPECT_EQ(log, (Log{L"a:1", L"b:2"}));
    EXPECT_TRUE(hub.GetActiveEntries().empty());
    ASSERT_EQ(hub.GetEventEntryList().size(), 1u);  // the owned entry is gone
    EXPECT_EQ(hub.GetEventEntryList()[0].get(), reusable);
    EXPECT_TRUE(a.GetEventEntries().empty());
    EXPECT_TRUE(b.GetEventEntries().empty());
    (void)owned;

    // One-shot use: activate again for one more call.
    reusable->SetMask(0x8);
    hub.ActivateEvent(reusable);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER_ADDITIVE);
    EXPECT_EQ(log, (Log{L"a:1", L"b:2", L"b:2"}));
}

// Each activation makes a place of its own, both in the active list and in the process's list, so
// one entry can run several times in a walk.
TEST_F(EventManagerTest, EntryActivatedTwiceIsCalledTwice) {
    zeIEventEntry* entry = hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 5, -1.0f, 0.0f, -1, false);
    hub.ActivateEvent(entry);
    hub.ActivateEvent(entry);
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log, (Log{L"a:5", L"a:5"}));
    EXPECT_EQ(a.GetEventEntries().size(), 2u);
    // Deleting it takes every occurrence out: nothing is left to run or to free twice.
    hub.DeleteEvent(entry);
    EXPECT_TRUE(hub.GetActiveEntries().empty());
    EXPECT_TRUE(a.GetEventEntries().empty());
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, ProcessListsEachWaitingRegistrationOnceUntilItsLastQueuedActivation) {
    // Skips null slots, which the pending list may contain, so that its size alone would not be a
    // reliable count.
    auto count = [](const zeProcess& p) {
        size_t n = 0;
        for (const zeEventEntry* e : p.GetPendingEntries()) n += e != nullptr;
        return n;
    };
    zeIEventEntry* twice = hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 5, 0.0f, 0.0f, -1, false);
    zeIEventEntry* dropped = hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 6, -1.0f, 0.0f, -1, false);
    hub.ActivateEvent(twice);
    hub.ActivateEvent(dropped);
    hub.ActivateEvent(twice);
    // Three activations are queued, but for two different entries, and the process lists a waiting
    // entry once.
    EXPECT_EQ(count(a), 2u);
    hub.DeleteEvent(dropped);  // takes its queued activation back
    EXPECT_EQ(count(a), 1u);
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(count(a), 0u);
    // Lifetime 0 applies per place: both activations of the entry run once, and each place then
    // goes.
    EXPECT_EQ(log, (Log{L"a:5", L"a:5"}));
    EXPECT_TRUE(a.GetEventEntries().empty());  // each call ran its lifetime of 0.0 out
    EXPECT_TRUE(hub.GetActiveEntries().empty());

    // Queued twice by a process that goes before the housekeeping pass: neither activation runs.
    auto gone = std::make_unique<Probe>(L"gone", &log);
    zeIEventEntry* entry =
        hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(gone.get()), gone.get(), 7, 0.0f, 0.0f, -1, false);
    hub.ActivateEvent(entry);
    hub.ActivateEvent(entry);
    EXPECT_EQ(count(*gone), 1u);
    gone.reset();
    // Drops the line the probe wrote on being destroyed, so that what follows shows handler calls
    // alone.
    log.clear();
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(hub.GetActiveEntries().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, OneShotEntriesLeaveTheActiveListAndTheOthersKeepTheirOrder) {
    // 'u': unlimited; 'o': lifetime 0, kept for reuse and activated again for the second frame.
    for (const std::string pattern : {"ouo", "uoouo", "oooo", "uuu", "ouuuo"}) {
        zeEventManager h;
        std::vector<std::unique_ptr<Probe>> probes;
        std::vector<zeIEventEntry*> oneShots;
        Log all, unlimited, shots;
        for (size_t i = 0; i < pattern.size(); ++i) {
            // The index is the name, so a log line such as 2:4 tells which place of the pattern
            // ran.
            probes.push_back(std::make_unique<Probe>(std::to_wstring(i), &log));
            const bool once = pattern[i] == 'o';
            zeIEventEntry* entry = h.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(probes[i].get()),
                                                 probes[i].get(), 4, once ? 0.0f : -1.0f, 0.0f, -1, false);
            h.ActivateEvent(entry);
            if (once) oneShots.push_back(entry);
            all.push_back(std::to_wstring(i) + L":4");
            (once ? shots : unlimited).push_back(all.back());
        }
        // The probes of the previous pattern logged their own deletion at the end of its round.
        log.clear();
        h.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
        // One-shot entries do not disturb the walk they expire in: each entry runs once and in
        // list order.
        EXPECT_EQ(log, all) << pattern;
        ASSERT_EQ(h.GetActiveEntries().size(), unlimited.size()) << pattern;
        for (size_t i = 0, u = 0; i < pattern.size(); ++i) {
            EXPECT_EQ(probes[i]->GetEventEntries().size(), pattern[i] == 'u' ? 1u : 0u) << pattern << " " << i;
            // u counts the places that stayed, so entry u of the active list must belong to the
            // next 'u' of the pattern.
            if (pattern[i] == 'u') {
                EXPECT_EQ(h.GetActiveEntries()[u++]->GetProcess(), probes[i].get()) << pattern;
            }
        }

        // Activated again they come after the entries that stayed, and run once more.
        for (zeIEventEntry* entry : oneShots) h.ActivateEvent(entry);
        log.clear();
        h.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
        h.Dispatch(ZE_EVENT_RENDER);
        // For "ouo" the first pass gives 1, 0, 2, since the reactivated entries are appended, and
        // the second pass gives 1 alone.
        Log expected = unlimited;
        expected.insert(expected.end(), shots.begin(), shots.end());
        expected.insert(expected.end(), unlimited.begin(), unlimited.end());
        EXPECT_EQ(log, expected) << pattern;
        // None of these entries is owned, so running out takes them off the active list but not
        // out of the manager.
        EXPECT_EQ(h.GetEventEntryList().size(), pattern.size()) << pattern;
    }
    EXPECT_TRUE(Errors().empty());
}

// A process whose handler moves another entry's start time back, so that it has run out when it
// is called next.
class StartTimeMover : public Probe {
public:
    using Probe::Probe;
    void OnMove(std::uint32_t value) {
        OnEvent(value);
        // With a lifetime of 1, a start at -5 puts the end at -4, already past when the entry is
        // called next.
        target->SetStartTime(-5.0f);
    }
    zeIEventEntry* target = nullptr;
};

TEST_F(EventManagerTest, EntryActiveTwiceLosesItsFirstPlaceWhenOnlyItsSecondCallRunsOut) {
    // Activated once before and once after the mover, so the active list reads twice, moving,
    // twice. The first call is still within its lifetime and the second is not.
    zeIEventEntry* twice = hub.CreateEvent(0x4, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 1, 1.0f, 0.0f, -1, false);
    StartTimeMover mover(L"m", &log);
    mover.target = twice;
    hub.ActivateEvent(twice);
    zeIEventEntry* moving =
        hub.RegisterEvent(0x4, zeDelegate::Make<&StartTimeMover::OnMove>(&mover), &mover, 2, -1.0f, 0.0f, -1, true);
    hub.ActivateEvent(twice);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
    EXPECT_EQ(log, (Log{L"a:1", L"m:2", L"a:1"}));
    // Retiring an entry takes its first place off the list, wherever it ran out.
    ASSERT_EQ(hub.GetActiveEntries().size(), 2u);
    EXPECT_EQ(hub.GetActiveEntries()[0], moving);
    EXPECT_EQ(hub.GetActiveEntries()[1], twice);
    // Of its two places one is left, and the process's list follows the active list.
    EXPECT_EQ(a.GetEventEntries().size(), 1u);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, OwnedEntryQueuedForRemovalAndExpiredIsFreedOnce) {
    zeIEventEntry* entry = a.Subscribe(&hub, 0x4, 1, 0.0f);
    // Registering queues one activation and the call below queues another, so this owned entry has
    // two places. It must not be freed while the second still has to run.
    zeIEventEntry* twice = hub.RegisterEvent(0x4, zeDelegate::Make<&Probe::OnEvent>(&b), &b, 2, 0.0f, 0.0f, -1, true);
    hub.ActivateEvent(twice);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    hub.UnregisterEvent(entry, 1);
    hub.Dispatch(ZE_EVENT_RENDER);  // expires and is deleted; its queued removal goes with it
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // The second subscription runs from both places in the render pass, then both are gone and the
    // entry is freed. The update pass adds nothing to the log.
    EXPECT_EQ(log, (Log{L"a:1", L"b:2", L"b:2"}));
    EXPECT_TRUE(hub.GetEventEntryList().empty());
    EXPECT_TRUE(b.GetEventEntries().empty());
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, MessagesBroadcastOrTarget) {
    struct Case {
        const char* what;
        float lifetime;
        bool targeted;
        Log expected;  // after three update dispatches
    };
    // A message makes an update pass also call entries subscribed to its mask, for all processes
    // or for the one targeted. With lifetime 0 it lasts for one update pass; unlimited, it works
    // in all three.
    const Case cases[] = {
        {"broadcast, lifetime 0", 0.0f, false, {L"a:64", L"b:64"}},
        {"broadcast, unlimited", -1.0f, false, {L"a:64", L"b:64", L"a:64", L"b:64", L"a:64", L"b:64"}},
        {"targeted at b, unlimited", -1.0f, true, {L"b:64", L"b:64", L"b:64"}},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        // 64 is just the user value that shows up in the log; the handlers do not receive the
        // message's own data.
        a.Subscribe(&h, ZE_EVENT_RESET, 64);
        b.Subscribe(&h, ZE_EVENT_RESET, 64);
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        h.PostMessage(ZE_EVENT_RESET, c.lifetime, 0.0f, c.targeted ? &b : nullptr);
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);  // messages join update dispatches only
        for (int i = 0; i < 3; ++i) h.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        EXPECT_EQ(log, c.expected) << c.what;
        // A message that has run out leaves the manager, while an unlimited one stays until the
        // manager is cleared.
        EXPECT_EQ(h.GetMessageCount(), c.lifetime == 0.0f ? 0u : 1u) << c.what;
    }
}

TEST_F(EventManagerTest, EmptyDelegateIsReportedOnEverySelectionAndStillExpires) {
    // The first dispatch with a selection reports two entries, and this one then expires though
    // nothing was called. The second reports the unlimited entry and the half-empty one, which
    // makes four reports and leaves two entries active.
    hub.RegisterEvent(0x4, zeDelegate{}, &a, 0, 0.0f, 0.0f, -1, true);
    hub.RegisterEvent(0x8, zeDelegate{}, &a, 0, -1.0f, 0.0f, -1, true);
    zeDelegate halfEmpty;  // an object without a function is not called either
    halfEmpty.object = &a;
    hub.RegisterEvent(0x10, halfEmpty, &a, 0, -1.0f, 0.0f, -1, true);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    hub.Dispatch(0x4 | 0x8);
    hub.Dispatch(0x4 | 0x8 | 0x10);
    EXPECT_EQ(Errors(), (Log{L"Delegate is empty", L"Delegate is empty", L"Delegate is empty", L"Delegate is empty"}));
    EXPECT_EQ(hub.GetActiveEntries().size(), 2u);
    EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
}

TEST_F(EventManagerTest, DestroyedProcessRunsNoHandlerEvenWithoutHousekeeping) {
    auto gone = std::make_unique<Probe>(L"gone", &log);
    gone->Subscribe(&hub, 0x2 | 0x4, 7);
    a.Subscribe(&hub, 0x2 | 0x4, 1);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Destroying the process must disarm its active entries at once, because the next walk comes
    // without housekeeping and would otherwise call into freed memory.
    gone.reset();
    log.clear();
    hub.Dispatch(ZE_EVENT_RENDER);  // a render pass: no housekeeping before it
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log, (Log{L"a:1", L"a:1"}));
    // The disarmed entry was retired by the housekeeping of the update pass, not by the render
    // pass before it.
    EXPECT_EQ(hub.GetActiveEntries().size(), 1u);
    EXPECT_TRUE(Errors().empty());

    // Gone before its registrations became active: they are never activated.
    auto early = std::make_unique<Probe>(L"early", &log);
    // One owned registration and one unowned are both still queued when their process goes.
    // Neither may become active, but they differ in whether the manager keeps them.
    early->Subscribe(&hub, 0x2, 8);
    hub.ActivateEvent(
        hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(early.get()), early.get(), 9, -1, 0, -1, false));
    early.reset();
    log.clear();
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log, (Log{L"a:1"}));
    EXPECT_EQ(hub.GetEventEntryList().size(), 2u);  // a's, and the unowned one kept for reuse
    EXPECT_TRUE(Errors().empty());

    // Released while active and queued again, deleted, then the process goes: nothing of the
    // entry is left for the process to touch.
    auto again = std::make_unique<Probe>(L"again", &log);
    zeIEventEntry* entry = again->Subscribe(&hub, 0x2, 5);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // The entry now has an active place and a queued activation at the same time, and releasing
    // has to deal with both.
    hub.ActivateEvent(entry);
    again->ReleaseEventEntries();
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);  // retired and deleted; the queued activation goes too
    again.reset();
    log.clear();
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(log, (Log{L"a:1"}));
}

TEST_F(EventManagerTest, ReleasedEntriesRunUntilHousekeepingWhileTheirProcessLives) {
    struct Case {
        const char* what;
        bool destroy;
        Log beforeHousekeeping;
    };
    // Releasing queues the removal, so the handler goes on running in render passes as long as its
    // object exists. Destroying the process stops the calls immediately.
    const Case cases[] = {
        {"released, still alive", false, {L"a:1", L"p:7", L"a:1", L"p:7"}},
        {"released, then destroyed", true, {L"a:1", L"a:1"}},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        auto p = std::make_unique<Probe>(L"p", &log);
        a.Subscribe(&h, ZE_EVENT_RENDER, 1);
        p->Subscribe(&h, ZE_EVENT_RENDER, 7);
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        p->ReleaseEventEntries();
        // The process's list is empty at once, even though the manager still holds the entries as
        // active.
        EXPECT_TRUE(p->GetEventEntries().empty()) << c.what;
        if (c.destroy) p.reset();
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);  // render passes: no housekeeping before them
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log, c.beforeHousekeeping) << c.what;
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        // Housekeeping has retired the released entry, so both cases end in the same state.
        EXPECT_EQ(log, (Log{L"a:1"})) << c.what;
        EXPECT_EQ(h.GetActiveEntries().size(), 1u) << c.what;
        EXPECT_TRUE(Errors().empty()) << c.what;
        h.Clear();
    }
}

TEST_F(EventManagerTest, RetiringMissingEntriesReportsAndGoesOn) {
    zeIEventEntry* created = hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 3, -1, 0, -1, true);
    // The removal finds no active place to take out, which is reported, and the owned entry is
    // deleted nevertheless.
    hub.UnregisterEvent(created, 1);  // never activated
    a.Subscribe(&hub, 0x2, 1);
    hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    EXPECT_EQ(Errors(), (Log{L"Unable to find event to delete"}));
    EXPECT_EQ(log, (Log{L"a:1"}));
    EXPECT_EQ(hub.GetEventEntryList().size(), 1u);  // the owned entry was deleted all the same

    zeEventManager other;
    zeIEventEntry* foreign = other.CreateEvent(0x2, {}, &a, 0, -1, 0, -1, true);
    sink.Clear();
    hub.DeleteEvent(foreign);  // not ours: reported, left alone
    EXPECT_EQ(Errors(), (Log{L"Unable to find event to delete in m_EventEntryList"}));
    EXPECT_EQ(other.GetEventEntryList().size(), 1u);
}

TEST_F(EventManagerTest, ClearAndImmediateUnregister) {
    zeIEventEntry* reusable = hub.CreateEvent(0x2, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 1, -1, 0, -1, false);
    hub.ActivateEvent(reusable);
    hub.ActivateEvent(reusable);
    b.Subscribe(&hub, 0x2, 2);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    // Takes effect without housekeeping and removes both active places. The entry is unowned, so
    // it stays in the manager's list next to the one of b.
    hub.UnregisterEvent(reusable, 0);  // stays for reuse but no longer runs
    hub.Dispatch(ZE_EVENT_UPDATE);
    EXPECT_EQ(log, (Log{L"b:2"}));
    EXPECT_TRUE(a.GetEventEntries().empty());
    EXPECT_EQ(hub.GetEventEntryList().size(), 2u);

    hub.PostMessage(0x2, -1, 0, nullptr);
    // Drops entries of both kinds, active places and messages, and empties the lists of the
    // processes as well.
    hub.Clear();
    EXPECT_TRUE(hub.GetEventEntryList().empty());
    EXPECT_TRUE(hub.GetActiveEntries().empty());
    EXPECT_EQ(hub.GetMessageCount(), 0u);
    EXPECT_TRUE(b.GetEventEntries().empty());
}


// A process whose handler runs whatever the case asks of it, after logging.
class Hook : public Probe {
public:
    using Probe::Probe;
    // Logs before running the hook, so the hook's own line comes ahead of whatever a nested
    // dispatch logs.
    void OnHook(std::uint32_t value) {
        OnEvent(value);
        if (run) run();
    }
    // Tests set this to null once the walk is over, since it often captures locals by reference.
    std::function<void()> run;
};

// A process that is not a zeProcess: the manager lists its registrations with it.
class ListingProcess : public zeIProcess {
public:
    const std::wstring& GetName() const override { return m_Name; }
    int SetName(const std::wstring& name) override {
        m_Name = name;
        return 1;
    }
    int RegisterEvents(zeIEventManager*) override { return 1; }
    // Called by the manager, once for each active place, so an entry can appear here more than
    // once.
    int AddEventEntry(zeIEventEntry* entry) override {
        listed.push_back(entry);
        return 1;
    }
    int ReleaseEventEntries() override { return 1; }
    // Takes out one occurrence and ignores an entry that is not listed, in step with one place
    // being retired.
    int RemoveEventEntry(zeIEventEntry* entry) override {
        if (auto it = std::find(listed.begin(), listed.end(), entry); it != listed.end()) listed.erase(it);
        return 1;
    }
    const std::wstring& GetWorldName() const override { return m_Name; }
    // Counts instead of logging, as this class has no access to the shared log.
    void OnEvent(std::uint32_t) { ++calls; }

    std::vector<zeIEventEntry*> listed;
    int calls = 0;

private:
    std::wstring m_Name = L"listing";
};

TEST_F(EventManagerTest, DispatchFromAHandlerLeavesTheCallingWalkItsExpiredEntries) {
    // Two one-shot entries run before a handler that dispatches on the same hub, then the rest
    // of the walk must still run, and the one-shot entries leave the list when it ends.
    struct Case {
        const char* what;
        zeEventMask nested;
        Log expected;
    };
    // Both nested masks come while 0 and 1 have run but still hold their places. Retiring them
    // early would shift the list under the outer walk, and u or 2 could be skipped.
    const Case cases[] = {
        {"housekeeping only", ZE_EVENT_HOUSEKEEPING, {L"0:4", L"1:4", L"h:4", L"u:4", L"2:4"}},
        {"a walk of its own", ZE_EVENT_RENDER_ADDITIVE, {L"0:4", L"1:4", L"h:4", L"x:8", L"u:4", L"2:4"}},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        Probe p0(L"0", &log), p1(L"1", &log), p2(L"2", &log), u(L"u", &log), x(L"x", &log);
        Hook hook(L"h", &log);
        // Dispatches on the same manager from within its walk, so the inner call returns before u
        // and 2 are reached.
        hook.run = [&] { h.Dispatch(c.nested); };
        auto oneShot = [&](Probe& p, zeEventMask mask, std::uint32_t value) {
            h.ActivateEvent(
                h.CreateEvent(mask, zeDelegate::Make<&Probe::OnEvent>(&p), &p, value, 0.0f, 0.0f, -1, false));
        };
        oneShot(p0, ZE_EVENT_RENDER, 4);
        oneShot(p1, ZE_EVENT_RENDER, 4);
        h.RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Hook::OnHook>(&hook), &hook, 4, -1.0f, 0.0f, -1, true);
        u.Subscribe(&h, ZE_EVENT_RENDER, 4);
        oneShot(p2, ZE_EVENT_RENDER, 4);
        // Selected by the second case's inner walk alone; the outer render walk steps over it.
        oneShot(x, ZE_EVENT_RENDER_ADDITIVE, 8);
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log, c.expected) << c.what;
        std::vector<zeIProcess*> left;
        for (const zeEventEntry* entry : h.GetActiveEntries()) left.push_back(entry->GetProcess());
        const std::vector<zeIProcess*> kept = {&hook, &u};
        std::vector<zeIProcess*> expectedLeft = kept;
        // When the inner dispatch was housekeeping only, x was not called, so its single run is
        // still to come and it stays active.
        if (c.nested != ZE_EVENT_RENDER_ADDITIVE) expectedLeft.push_back(&x);
        EXPECT_EQ(left, expectedLeft) << c.what;
        for (const Probe* p : {&p0, &p1, &p2}) EXPECT_TRUE(p->GetEventEntries().empty()) << c.what;
        EXPECT_TRUE(Errors().empty()) << c.what;
        hook.run = nullptr;
        h.Clear();
    }
}

TEST_F(EventManagerTest, OneShotEntriesLeaveRightWhenAHandlerChangesTheListMidWalk) {
    // Entries 0 "p" one-shot, 1 "q" unlimited, 2 the hook, 3 "r" one-shot, 4 "s" unlimited: the
    // hook changes the list after one one-shot entry has run and before the other. The walk goes
    // on by index, as it always has.
    Probe late(L"n", &log);
    struct Case {
        const char* what;
        std::function<void(zeEventManager&, std::vector<zeIEventEntry*>&)> edit;
        Log expected;
        std::vector<std::wstring> left;  // the processes still active, in order
    };
    // The hook stands at index 2, and the walk goes on at 3. Taking out an entry before that
    // shifts r down to 2, so r is missed this time and stays active. Taking out s ends the walk
    // after r, and an entry appended by housekeeping within the handler is still reached.
    const Case cases[] = {
        {"unregisters an entry it has not reached",
         [](zeEventManager& h, std::vector<zeIEventEntry*>& e) { h.UnregisterEvent(e[4], 0); },
         {L"p:1", L"q:1", L"h:1", L"r:1"},
         {L"q", L"h"}},
        {"unregisters an entry it has passed",
         [](zeEventManager& h, std::vector<zeIEventEntry*>& e) { h.UnregisterEvent(e[1], 0); },
         {L"p:1", L"q:1", L"h:1", L"s:1"},
         {L"h", L"r", L"s"}},
        {"deletes a one-shot entry that has run",
         [](zeEventManager& h, std::vector<zeIEventEntry*>& e) { h.DeleteEvent(e[0]); },
         {L"p:1", L"q:1", L"h:1", L"s:1"},
         {L"q", L"h", L"r", L"s"}},
        {"activates a queued registration",
         [&late](zeEventManager& h, std::vector<zeIEventEntry*>&) {
             late.Subscribe(&h, ZE_EVENT_RENDER, 1);
             h.Dispatch(ZE_EVENT_HOUSEKEEPING);
         },
         {L"p:1", L"q:1", L"h:1", L"r:1", L"s:1", L"n:1"},
         {L"q", L"h", L"s", L"n"}},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        Probe pp(L"p", &log), pq(L"q", &log), pr(L"r", &log), ps(L"s", &log);
        Hook hook(L"h", &log);
        // Filled in list order, so e[i] is the entry at index i before the hook runs.
        std::vector<zeIEventEntry*> e;
        auto oneShot = [&](Probe& p) {
            e.push_back(
                h.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&p), &p, 1, 0.0f, 0.0f, -1, false));
            h.ActivateEvent(e.back());
        };
        oneShot(pp);
        e.push_back(pq.Subscribe(&h, ZE_EVENT_RENDER, 1));
        e.push_back(
            h.RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Hook::OnHook>(&hook), &hook, 1, -1.0f, 0.0f, -1, true));
        oneShot(pr);
        e.push_back(ps.Subscribe(&h, ZE_EVENT_RENDER, 1));
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // Set after housekeeping; the references it captures stay good for the single walk below.
        hook.run = [&] { c.edit(h, e); };
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        hook.run = nullptr;
        EXPECT_EQ(log, c.expected) << c.what;
        std::vector<std::wstring> left;
        for (const zeEventEntry* entry : h.GetActiveEntries()) left.push_back(entry->GetProcess()->GetName());
        EXPECT_EQ(left, c.left) << c.what;
        // Each process lists exactly its places.
        for (const Probe* p : std::initializer_list<const Probe*>{&pp, &pq, &pr, &ps, &late, &hook}) {
            // An entry that ran out or was removed must not stay listed by its process, and one
            // that was skipped must.
            const auto places = std::count(left.begin(), left.end(), p->GetName());
            EXPECT_EQ(p->GetEventEntries().size(), static_cast<size_t>(places)) << c.what << " " << p->GetName();
        }
        EXPECT_TRUE(Errors().empty()) << c.what;
        // What is left runs once more; the one-shot entries that ran do not.
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log.size(), left.size()) << c.what;
        h.Clear();
    }
}

TEST_F(EventManagerTest, ExpiredEntryKeepsItsPlaceUntilItsWalkEnds) {
    // A later handler of the same walk still finds a one-shot entry that has run active, and
    // listed by its process, until the walk ends.
    Probe once(L"o", &log);
    Hook hook(L"h", &log);
    // The sizes seen from inside the walk, two per frame: places listed by the first process, then
    // the active list.
    std::vector<size_t> seen;
    zeIEventEntry* first =
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&once), &once, 1, 0.0f, 0.0f, -1, false);
    zeIEventEntry* second =
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Hook::OnHook>(&hook), &hook, 2, 0.0f, 0.0f, -1, false);
    hook.run = [&] {
        seen.push_back(once.GetEventEntries().size());
        seen.push_back(hub.GetActiveEntries().size());
    };
    // The second frame reuses both entries, which shows that running out leaves them fit to be
    // activated again.
    for (int frame = 0; frame < 2; ++frame) {
        hub.ActivateEvent(first);
        hub.ActivateEvent(second);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
        hub.Dispatch(ZE_EVENT_RENDER);
        EXPECT_TRUE(once.GetEventEntries().empty());
        EXPECT_TRUE(hub.GetActiveEntries().empty());
    }
    // While the hook runs, the first entry has already been called but still counts as 1 in its
    // process and as one of 2 active places.
    EXPECT_EQ(seen, (std::vector<size_t>{1, 2, 1, 2}));
    EXPECT_EQ(log, (Log{L"o:1", L"h:2", L"o:1", L"h:2"}));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, CountsStayRightPastTheWrapOfTheirSerials) {
    // More frames than the 16-bit serials count: "a" activated once and active throughout, "x" a
    // one-shot entry that runs before the first frame only, "b" a one-shot entry activated each
    // frame; a hook looks at the counts from inside every walk.
    Probe x(L"x", &log);
    Hook hook(L"h", &log);
    ListingProcess listing;
    // On a pass that the loop below does not dispatch: it stays active for all frames without
    // being called, so its count must not change by itself.
    a.Subscribe(&hub, ZE_EVENT_RENDER_ADDITIVE, 1);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    hub.ActivateEvent(
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&x), &x, 1, 0.0f, 0.0f, -1, false));
    zeIEventEntry* oneShot =
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&b), &b, 1, 0.0f, 0.0f, -1, false);
    zeIEventEntry* listed = hub.RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&ListingProcess::OnEvent>(&listing),
                                              &listing, 0, -1.0f, 0.0f, -1, false);
    // Selected by the update and the render walk, so the counts are looked at twice per frame.
    hub.RegisterEvent(ZE_EVENT_UPDATE | ZE_EVENT_RENDER, zeDelegate::Make<&Hook::OnHook>(&hook), &hook, 0, -1.0f, 0.0f,
                      -1, true);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    hub.Dispatch(ZE_EVENT_RENDER);  // x runs out
    int wrong = 0;
    hook.run = [&] {
        // x must read as empty, a as holding one place and nothing waiting, however many passes
        // have gone by since they last changed.
        wrong += !x.GetEventEntries().empty() || a.GetEventEntries().size() != 1u || !a.GetPendingEntries().empty();
    };
    // More than the 65536 values of a 16-bit serial, so a count that relied on the serial alone
    // would match an old one by chance after the wrap.
    const int frames = 70000;
    int calls = 0;
    // Stops at the first wrong frame, so a failure gives one report instead of thousands.
    for (int frame = 0; frame < frames && wrong == 0; ++frame) {
        hub.ActivateEvent(oneShot);
        hub.Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
        // Housekeeping has activated this frame's one-shot entry, and the update pass does not
        // select it.
        wrong += b.GetEventEntries().size() != 1u;
        log.clear();
        hub.Dispatch(ZE_EVENT_RENDER);
        calls += static_cast<int>(std::count(log.begin(), log.end(), L"b:1"));
        // The one-shot entry is gone again, which leaves a, the listing process's entry and the
        // hook.
        wrong += !b.GetEventEntries().empty() || hub.GetActiveEntries().size() != 3u;
        if (wrong) ADD_FAILURE() << "frame " << frame;
    }
    EXPECT_EQ(calls, frames);
    // One update pass per frame selects the listing entry; the render passes do not.
    EXPECT_EQ(listing.calls, frames);
    EXPECT_EQ(listing.listed, (std::vector<zeIEventEntry*>{listed}));
    // Queued twice after all that: listed once as waiting, active twice once housekept.
    zeIEventEntry* waiting =
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&x), &x, 3, -1.0f, 0.0f, -1, false);
    hub.ActivateEvent(waiting);
    hub.ActivateEvent(waiting);
    size_t queued = 0;
    for (const zeEventEntry* e : x.GetPendingEntries()) queued += e == waiting;
    EXPECT_EQ(queued, 1u);
    EXPECT_EQ(static_cast<zeEventEntry*>(waiting)->GetQueuedActivations(), 2);
    hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
    EXPECT_EQ(x.GetEventEntries().size(), 2u);
    EXPECT_TRUE(x.GetPendingEntries().empty());
    EXPECT_TRUE(Errors().empty());
    hook.run = nullptr;
    hub.Clear();  // before the listing process goes
}

TEST_F(EventManagerTest, ProcessThatIsNotAZeProcessListsItsOneShotEntriesWhileActive) {
    // Among a frame's tracked one-shot entries: the listing process sees its entry come and go.
    ListingProcess listing;
    // Handled side by side with an entry of another process type in the same walk, so that both
    // ways of keeping the process's list are used in one pass.
    zeIEventEntry* tracked =
        hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&a), &a, 1, 0.0f, 0.0f, -1, false);
    zeIEventEntry* untracked = hub.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&ListingProcess::OnEvent>(&listing),
                                               &listing, 0, 0.0f, 0.0f, -1, false);
    for (int frame = 0; frame < 2; ++frame) {
        hub.ActivateEvent(tracked);
        hub.ActivateEvent(untracked);
        hub.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // The manager has told the process about its entry during housekeeping, before the handler
        // is called.
        EXPECT_EQ(listing.listed, (std::vector<zeIEventEntry*>{untracked})) << frame;
        EXPECT_EQ(a.GetEventEntries().size(), 1u) << frame;
        hub.Dispatch(ZE_EVENT_RENDER);
        // The entry is taken out of the process's list by the end of the walk it ran in, not at
        // the next housekeeping pass.
        EXPECT_TRUE(listing.listed.empty()) << frame;
        EXPECT_TRUE(a.GetEventEntries().empty()) << frame;
        EXPECT_TRUE(hub.GetActiveEntries().empty()) << frame;
    }
    EXPECT_EQ(listing.calls, 2);
    EXPECT_EQ(log, (Log{L"a:1", L"a:1"}));
}

TEST_F(EventManagerTest, AWalkRetiresItsOneShotEntriesAroundEntriesThatNeedTheLongerWay) {
    // 'o' one-shot kept for reuse, 'O' one-shot owned, 'u' unlimited, 'e' unlimited with an empty
    // delegate, 'd' unlimited and released by its process, which lives on, 'x' unlimited on
    // another pass. The walk calls them in order and only the one-shot entries leave.
    for (const std::string pattern : {"oeo", "oOo", "odo", "oxo", "eooOe", "OdOdO", "uoeoOodxoo"}) {
        zeEventManager h;
        std::vector<std::unique_ptr<Probe>> probes;
        // keptCalls is shorter than kept, since entries with an empty delegate or on another pass
        // stay active without logging anything.
        Log calls, kept, keptCalls;  // kept: the processes of the entries that stay, in order
        size_t empty = 0;
        for (size_t i = 0; i < pattern.size(); ++i) {
            const char kind = pattern[i];
            probes.push_back(
                std::make_unique<Probe>(std::wstring(1, static_cast<wchar_t>(kind)) + std::to_wstring(i), &log));
            Probe* p = probes.back().get();
            const bool once = kind == 'o' || kind == 'O';
            h.ActivateEvent(h.CreateEvent(kind == 'x' ? ZE_EVENT_RENDER_ADDITIVE : ZE_EVENT_RENDER,
                                          kind == 'e' ? zeDelegate{} : zeDelegate::Make<&Probe::OnEvent>(p), p, 1,
                                          once ? 0.0f : -1.0f, 0.0f, -1, kind == 'O'));
            const std::wstring call = p->GetName() + L":1";
            if (kind != 'e' && kind != 'x') calls.push_back(call);
            // A released entry no longer names its process, although the probe lives on, so it is
            // listed under a fixed word.
            if (!once) kept.push_back(kind == 'd' ? L"released" : p->GetName());
            if (kind == 'u' || kind == 'd') keptCalls.push_back(call);
            empty += kind == 'e';
        }
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // Released after housekeeping, so the removal is still waiting when the walk reaches the
        // entry, and its handler is called.
        for (size_t i = 0; i < pattern.size(); ++i)
            if (pattern[i] == 'd') probes[i]->ReleaseEventEntries();
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log, calls) << pattern;
        Log left;
        for (const zeEventEntry* entry : h.GetActiveEntries()) {
            // Gives null for a released entry, which is how the list below comes to hold the word
            // for it.
            const auto* owner = dynamic_cast<const Probe*>(entry->GetProcess());
            left.push_back(owner ? owner->GetName() : L"released");
        }
        EXPECT_EQ(left, kept) << pattern;
        // Owned one-shot entries are deleted by the walk. In "oOo" two of the three entries remain
        // registered.
        EXPECT_EQ(h.GetEventEntryList().size(), pattern.size() - std::count(pattern.begin(), pattern.end(), 'O'))
            << pattern;
        // An entry with an empty delegate or on another pass counts as active for its process like
        // any other. One-shot entries have left, and released ones were dropped from the process's
        // list straight away.
        for (size_t i = 0; i < pattern.size(); ++i)
            EXPECT_EQ(probes[i]->GetEventEntries().size(),
                      std::string("uex").find(pattern[i]) != std::string::npos ? 1u : 0u)
                << pattern << " " << i;
        // One report per empty delegate: "eooOe" gives two.
        EXPECT_EQ(Errors(), Log(empty, L"Delegate is empty")) << pattern;

        // The next walk calls what stayed; housekeeping then retires the released entries.
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log, keptCalls) << pattern;
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        EXPECT_EQ(h.GetActiveEntries().size(), kept.size() - std::count(pattern.begin(), pattern.end(), 'd'))
            << pattern;
        // The second walk reported the empty delegates again; they must not count towards the next
        // pattern.
        sink.Clear();
    }
}

TEST_F(EventManagerTest, ChangesToAnActiveEntryHoldFromTheNextWalk) {
    // Three active entries "a", "t", "b" on the render pass; "t" changes between two walks, or
    // "a" changes it within one.
    const float now = Root::GetInstance()->GetTime();
    struct Case {
        const char* what;
        float lifetime;  // of "t"
        std::function<void(zeIEventEntry*)> change;
        bool withinTheWalk;
        zeEventMask pass;
        Log expected;
        size_t activeAfter;
    };
    const auto offThePass = [](zeIEventEntry* t) { t->SetMask(ZE_EVENT_RENDER_ADDITIVE); };
    // With a lifetime of 1 starting 5 before now, the entry ended 4 ago. It is still called once
    // in the next walk, and that call retires it.
    const auto back = [now](zeIEventEntry* t) { t->SetStartTime(now - 5.0f); };
    // A start ahead of now does not hold back the call. It only keeps even a lifetime of 0 from
    // running out, so the entry stays active.
    const auto ahead = [now](zeIEventEntry* t) { t->SetStartTime(now + 5.0f); };
    const Log all = {L"a:1", L"t:2", L"b:3"}, others = {L"a:1", L"b:3"};
    const Case cases[] = {
        {"mask moved off the pass", -1.0f, offThePass, false, ZE_EVENT_RENDER, others, 3},
        {"mask moved to another pass", -1.0f, offThePass, false, ZE_EVENT_RENDER_ADDITIVE, {L"t:2"}, 3},
        {"mask moved off the pass by an earlier handler", -1.0f, offThePass, true, ZE_EVENT_RENDER, others, 3},
        {"start moved back: its lifetime of 1 has run out", 1.0f, back, false, ZE_EVENT_RENDER, all, 2},
        {"start moved ahead: its lifetime of 0 has not begun", 0.0f, ahead, false, ZE_EVENT_RENDER, all, 3},
    };
    for (const Case& c : cases) {
        zeEventManager h;
        Hook first(L"a", &log);
        Probe target(L"t", &log), last(L"b", &log);
        h.RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Hook::OnHook>(&first), &first, 1, -1.0f, 0.0f, -1, true);
        zeIEventEntry* t = h.RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&target), &target, 2,
                                           c.lifetime, now, -1, false);
        last.Subscribe(&h, ZE_EVENT_RENDER, 3);
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        // Within the walk, the change is made by the handler just before t, so it must already
        // count when the walk arrives at t.
        if (c.withinTheWalk)
            first.run = [&] { c.change(t); };
        else
            c.change(t);
        log.clear();
        h.Dispatch(c.pass);
        first.run = nullptr;
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(h.GetActiveEntries().size(), c.activeAfter) << c.what;
        // Still the manager's own entry, listed by its process while active.
        EXPECT_EQ(t->GetEventManager(), &h) << c.what;
        // t is the only entry that can leave here, so three active entries mean it still has its
        // place.
        EXPECT_EQ(target.GetEventEntries().size(), c.activeAfter == 3 ? 1u : 0u) << c.what;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, EntriesKeepTheirManagerProcessAndCountsWhereverTheirRoomIs) {
    // Two hubs make entries in turn, enough for several slabs each; a third of the first hub's
    // are deleted and made again in the rooms they left.
    zeEventManager first, second;
    std::vector<std::unique_ptr<Probe>> probes;
    std::vector<zeIEventEntry*> ofFirst, ofSecond;
    auto make = [&](zeEventManager& h, size_t i, std::uint32_t value) {
        return h.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(probes[i].get()), probes[i].get(),
                             value, -1.0f, 0.0f, -1, false);
    };
    // Enough entries that one block of storage does not hold them all, so finding an entry's
    // manager is tried across several.
    const size_t count = 70;
    for (size_t i = 0; i < count; ++i) {
        probes.push_back(std::make_unique<Probe>(std::to_wstring(i), &log));
        ofFirst.push_back(make(first, i, static_cast<std::uint32_t>(i)));
        ofSecond.push_back(make(second, i, static_cast<std::uint32_t>(1000 + i)));
    }
    // Indices 0, 3, up to 69 are deleted, 24 in all, and made again with values from 2000, so a
    // stale value in a reused room would show in the log.
    for (size_t i = 0; i < count; i += 3) first.DeleteEvent(ofFirst[i]);
    for (size_t i = 0; i < count; i += 3) ofFirst[i] = make(first, i, static_cast<std::uint32_t>(2000 + i));

    Log expected;
    for (size_t i = 0; i < count; ++i) {
        const auto* entry = static_cast<const zeEventEntry*>(ofFirst[i]);
        EXPECT_EQ(entry->GetEventManager(), &first) << i;
        EXPECT_EQ(ofSecond[i]->GetEventManager(), &second) << i;
        EXPECT_EQ(entry->GetProcess(), probes[i].get()) << i;
        first.ActivateEvent(ofFirst[i]);
        // The entry must be recognised as foreign although both managers made theirs in turn and
        // for the same processes.
        second.ActivateEvent(ofFirst[i]);  // not the second hub's: refused
        expected.push_back(std::to_wstring(i) + L":" + std::to_wstring(i % 3 == 0 ? 2000 + i : i));
    }
    first.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
    second.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_RENDER);
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(second.GetActiveEntries().empty());
    // Each process has an entry in both managers, but just the one in the first was activated.
    for (size_t i = 0; i < count; ++i) EXPECT_EQ(probes[i]->GetEventEntries().size(), 1u) << i;

    // Activated again and again before one housekeeping pass: each activation is a place, whether
    // the entries move across in one block or one by one (an entry that asks for a place).
    struct Case {
        std::int32_t position;
        std::int32_t times;
    };
    // Position -1 appends and 0 asks for the front, which sends the entries through different ways
    // of being moved; the number of places must be the same in both.
    for (const Case c : {Case{-1, 3}, Case{0, 3}, Case{-1, 1}, Case{0, 2}}) {
        zeEventManager h;
        auto* entry = static_cast<zeEventEntry*>(h.CreateEvent(ZE_EVENT_RENDER, zeDelegate::Make<&Probe::OnEvent>(&a),
                                                               &a, 7, -1.0f, 0.0f, c.position, false));
        for (std::int32_t n = 0; n < c.times; ++n) h.ActivateEvent(entry);
        // Queued activations and active places are counted apart. Housekeeping turns the whole of
        // one into the other, for example 3 and 0 into 0 and 3.
        EXPECT_EQ(entry->GetQueuedActivations(), c.times) << c.position;
        EXPECT_EQ(entry->GetActivePlaces(), 0) << c.position;
        h.Dispatch(ZE_EVENT_HOUSEKEEPING);
        EXPECT_EQ(entry->GetQueuedActivations(), 0) << c.position;
        EXPECT_EQ(entry->GetActivePlaces(), c.times) << c.position;
        EXPECT_EQ(a.GetEventEntries().size(), static_cast<size_t>(c.times)) << c.position;
        log.clear();
        h.Dispatch(ZE_EVENT_RENDER);
        EXPECT_EQ(log, Log(static_cast<size_t>(c.times), L"a:7")) << c.position;
        // Removes all the places with one call, in the manager and in the process.
        h.DeleteEvent(entry);
        EXPECT_TRUE(h.GetActiveEntries().empty()) << c.position;
        EXPECT_TRUE(a.GetEventEntries().empty()) << c.position;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(EventManagerTest, ALongListWalkedByItsSelectedPlacesRunsAsAWalkOfEveryPlace) {
    // "a", "t", "x", "b" in that order, "x" on the update pass only; the same walks over that
    // list alone and with 300 update-only fillers around them (long enough for the manager to
    // step over them by its index of the picked places once the list has stood for two passes).
    // In the third pick, "a" changes the list or the masks.
    const float now = Root::GetInstance()->GetTime();
    using Change = std::function<void(zeEventManager&, zeIEventEntry* t, zeIEventEntry* x)>;
    struct Case {
        const char* what;
        Change change;
        Log expected;  // of the third pick
        size_t activeAfter;
        Log next;  // of a pick after housekeeping
    };
    // Lives outside the table because the last case captures it by reference; each round resets
    // it.
    bool nested = false;
    const Log all = {L"a:1", L"t:2", L"b:4"}, withoutT = {L"a:1", L"b:4"};
    // In each case the handler of a makes the change while t, x and b are still ahead, so the
    // expected log shows what the rest of the same walk does with it. A removal at once hides t
    // right away; a queued one, or a lifetime that has run out, still lets it run this time.
    const Case cases[] = {
        {"nothing", nullptr, all, 4, all},
        {"t moved off the pass", [](zeEventManager&, zeIEventEntry* t, zeIEventEntry*) { t->SetMask(ZE_EVENT_UPDATE); },
         withoutT, 4, withoutT},
        {"x moved onto the pass", [](zeEventManager&, zeIEventEntry*, zeIEventEntry* x) { x->SetMask(ZE_EVENT_PICK); },
         {L"a:1", L"t:2", L"x:3", L"b:4"}, 4, {L"a:1", L"t:2", L"x:3", L"b:4"}},
        {"t unregistered at once",
         [](zeEventManager& h, zeIEventEntry* t, zeIEventEntry*) { h.UnregisterEvent(t, 0); }, withoutT, 3, withoutT},
        {"t deleted", [](zeEventManager& h, zeIEventEntry* t, zeIEventEntry*) { h.DeleteEvent(t); }, withoutT, 3,
         withoutT},
        {"t's lifetime of 1 ran out",
         [now](zeEventManager&, zeIEventEntry* t, zeIEventEntry*) { t->SetStartTime(now - 5.0f); }, all, 3, withoutT},
        {"t's removal queued", [](zeEventManager& h, zeIEventEntry* t, zeIEventEntry*) { h.UnregisterEvent(t, 1); },
         all, 4, withoutT},
        {"a pick from within",
         [&nested](zeEventManager& h, zeIEventEntry*, zeIEventEntry*) {
             // The inner pick calls a again, and the flag keeps that call from dispatching once
             // more without end. The inner walk then runs t and b, and the outer one runs them
             // again after it.
             if (!std::exchange(nested, true)) h.Dispatch(ZE_EVENT_PICK);
         },
         {L"a:1", L"a:1", L"t:2", L"b:4", L"t:2", L"b:4"}, 4, all},
    };
    // fill is called three times, so 100 stands for 300 fillers: before a, between a and t, and
    // after b. The expected logs are the same with and without them.
    for (const int fillers : {0, 100}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << ", fillers " << fillers);
            nested = false;
            zeEventManager h;
            Hook first(L"a", &log);
            Probe target(L"t", &log), other(L"x", &log), last(L"b", &log), filler(L"f", &log);
            const auto fill = [&] {
                for (int i = 0; i < fillers; ++i) filler.Subscribe(&h, ZE_EVENT_UPDATE, 0);
            };
            fill();
            h.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&Hook::OnHook>(&first), &first, 1, -1.0f, 0.0f, -1, true);
            fill();
            // A lifetime of 1 from now is not used up by the calls themselves, as no step here
            // moves the clock. t therefore stays until a case moves its start back.
            zeIEventEntry* t = h.RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&Probe::OnEvent>(&target), &target, 2,
                                               1.0f, now, -1, false);
            zeIEventEntry* x = other.Subscribe(&h, ZE_EVENT_UPDATE, 3, -1.0f, -1, false);
            last.Subscribe(&h, ZE_EVENT_PICK, 4);
            fill();
            h.Dispatch(ZE_EVENT_HOUSEKEEPING);
            // Two unchanged picks come first, so that the third meets a list that has settled and
            // any index built for it is in use when the change arrives.
            for (int pass = 0; pass < 2; ++pass) {
                log.clear();
                h.Dispatch(ZE_EVENT_PICK);
                EXPECT_EQ(log, all);
            }
            if (c.change) first.run = [&] { c.change(h, t, x); };
            log.clear();
            h.Dispatch(ZE_EVENT_PICK);
            first.run = nullptr;
            EXPECT_EQ(log, c.expected);
            // The fillers are on the update pass and unlimited, so no pick removes them and they
            // can simply be added to the count.
            EXPECT_EQ(h.GetActiveEntries().size(), c.activeAfter + 3 * static_cast<size_t>(fillers));
            log.clear();
            // Housekeeping carries out what was queued, so the immediate and the deferred removal
            // end in the same list.
            h.Dispatch(ZE_EVENT_HOUSEKEEPING | ZE_EVENT_PICK);
            EXPECT_EQ(log, c.next);
            log.clear();
            h.Clear();
        }
    }
    EXPECT_TRUE(Errors().empty());
}

}  // namespace
}  // namespace Zelta::testing
