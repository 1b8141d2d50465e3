#pragma once
// The per-object event hub. Subscriptions, removals and process hook-ups asked for while a
// dispatch runs are queued and take effect at the next housekeeping pass (0x100000), so that
// handlers may subscribe and unsubscribe freely.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventEntry.h"
#include "engine/core/EventMessage.h"

namespace Zelta {

class zeIProcess;

class zeIEventManager {
public:
    virtual ~zeIEventManager() = default;
    virtual int Clear() = 0;
    virtual int Dispatch(zeEventMask mask) = 0;
    // A registration that is not active until ActivateEvent.
    virtual zeIEventEntry* CreateEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                       std::uint32_t userValue, float lifetime, float startTime, std::int32_t position,
                                       bool owned) = 0;
    virtual int DeleteEvent(zeIEventEntry* entry) = 0;
    // The usual subscription: active from the next housekeeping pass.
    virtual zeIEventEntry* RegisterEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                         std::uint32_t userValue, float lifetime, float startTime,
                                         std::int32_t position, bool owned) = 0;
    virtual int ActivateEvent(zeIEventEntry* entry) = 0;
    virtual int UnregisterEvent(zeIEventEntry* entry, int deferred) = 0;
    // The process's RegisterEvents runs with this manager at the next housekeeping pass.
    virtual int AddProcess(zeIProcess* process) = 0;
    virtual int ReleaseProcessEvents(zeIProcess* process) = 0;
    virtual int ReleaseProcessEventsByName(const std::wstring& name) = 0;
};

class zeEventManager : public zeIEventManager {
public:
    zeEventManager() = default;
    ~zeEventManager() override;
    zeEventManager(const zeEventManager&) = delete;
    zeEventManager& operator=(const zeEventManager&) = delete;

    int Clear() override;
    int Dispatch(zeEventMask mask) override;
    zeIEventEntry* CreateEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                               std::uint32_t userValue, float lifetime, float startTime, std::int32_t position,
                               bool owned) override;
    int DeleteEvent(zeIEventEntry* entry) override;
    zeIEventEntry* RegisterEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                 std::uint32_t userValue, float lifetime, float startTime, std::int32_t position,
                                 bool owned) override;
    // Inline: a frame's passes activate thousands of one-shot entries.
    int ActivateEvent(zeIEventEntry* entry) override {
        if (zeEventEntry* own = Own(entry)) QueueActivation(own);
        m_Pending = true;
        return 1;
    }
    int UnregisterEvent(zeIEventEntry* entry, int deferred) override;
    int AddProcess(zeIProcess* process) override;
    int ReleaseProcessEvents(zeIProcess* process) override;
    int ReleaseProcessEventsByName(const std::wstring& name) override;
    virtual int PostMessage(zeEventMask mask, float lifetime, float startTime, zeIProcess* target);

    // Set by every queued request, cleared by housekeeping: derived hubs run a housekeeping pass
    // on themselves only when work is waiting.
    bool IsPending() const { return m_Pending; }

    // For inspection (tests, statistics).
    const std::vector<zeEventEntry*>& GetActiveEntries() const { return m_ActiveEntries; }
    const std::vector<std::unique_ptr<zeEventEntry>>& GetEventEntryList() const { return m_EventEntryList; }
    size_t GetMessageCount() const { return m_Messages.size(); }

    // An active registration now answers these bits too.
    void NoteActiveMask(zeEventMask mask) {
        m_ActiveMasks |= mask;
        ++m_MaskNotes;
    }

protected:
    // The base Clear, for classes whose Clear is their Reset.
    int ClearEventManager();

private:
    static void ListWithProcess(zeEventEntry* entry, zeIProcess* process);
    static void UnlistFromProcess(zeEventEntry* entry);
    void Housekeeping();
    // Takes the entry out of the active list (once) and tells its process; deletes it when
    // owned.
    void Retire(zeEventEntry* entry);
    // Deletes an entry after taking every occurrence of it out of the lists that may still
    // name it, so that nothing is left pointing at it.
    void Destroy(zeEventEntry* entry);
    // Takes every occurrence out of the active, queued and expired lists and tells its process.
    void TakeOut(zeEventEntry* entry);
    // `atTheirPlaces`: every expired entry is active once, at the place it was called from.
    void RetireExpired(bool atTheirPlaces);
    zeEventEntry* Own(zeIEventEntry* entry) const {
        // Every entry is a zeEventEntry made by some manager; only ours may be touched here.
        auto* own = static_cast<zeEventEntry*>(entry);
        return own && own->m_Manager == this ? own : nullptr;
    }
    void QueueActivation(zeEventEntry* entry) {
        // The growth stays out of line, so that the callers need no spill of registers.
        if (m_PendingActivations.size() < m_PendingActivations.capacity()) [[likely]] {
            m_PendingActivations.push_back(entry);
            ++entry->m_PendingCount;
        } else
            QueueActivationGrowing(entry);
    }
    __attribute__((noinline)) void QueueActivationGrowing(zeEventEntry* entry);
    // Takes every queued activation of the entry back.
    void DropActivations(zeEventEntry* entry);

    std::vector<std::unique_ptr<zeEventMessage>> m_Messages;
    std::vector<zeEventMessage*> m_ExpiredMessages;
    std::vector<zeEventMessage*> m_TargetedMessages;
    std::vector<zeEventEntry*> m_ActiveEntries;
    std::vector<zeIProcess*> m_PendingProcessReleases;
    std::vector<zeIProcess*> m_PendingProcessAdds;
    std::vector<zeEventEntry*> m_PendingActivations;
    std::vector<zeEventEntry*> m_PendingRemovals;
    std::vector<std::unique_ptr<zeEventEntry>> m_EventEntryList;
    // An entry whose lifetime ran out, and the place in the active list it was called from.
    struct Expired {
        Expired(zeEventEntry* e, size_t place) : entry(e), at(place) {}
        zeEventEntry* entry;
        size_t at;
    };
    std::vector<Expired> m_ExpiredEntries;
    bool m_Pending = false;
    std::uint64_t m_ActiveEdits = 0;  // counts changes of the active list
    // Every bit an active registration answers (and perhaps more): a pass that selects none of
    // them, with no targeted message, walks nothing.
    zeEventMask m_ActiveMasks = 0;
    std::uint64_t m_MaskNotes = 0;  // counts masks raised on active registrations
    // Scratch of the retirement walk when an expired entry may be active more than once.
    std::unordered_map<zeEventEntry*, int> m_ExpiredCounts;
};

}  // namespace Zelta
