#pragma once
// One registration on an event manager: which bits call which handler, for which process, for
// how long. Only its manager creates and deletes it.
#include <cstdint>
#include <memory>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"

namespace Zelta {

class zeIEventManager;
class zeIProcess;
class zeProcess;
class zePendingEntries;

// What callers see of a registration. It has one kind only, so its operations are direct: no
// table pointer takes room on the cache line a frame's dispatch reads.
class zeIEventEntry {
public:
    zeIEventManager* GetEventManager() const;
    // Forgets the owning process.
    int Detach();
    // Tells the manager, which skips passes no active registration can answer.
    int SetMask(zeEventMask mask);
    int SetStartTime(float seconds);

protected:
    zeIEventEntry() = default;
    ~zeIEventEntry() = default;
};

class alignas(64) zeEventEntry final : public zeIEventEntry {
public:
    // `tracker`: the process as a zeProcess (when it is one), which chains the entry for its
    // life and detaches it when it goes first; `life`: its token, expired once the process is
    // destroyed.
    zeEventEntry(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process, zeProcess* tracker,
                 std::weak_ptr<const void> life, zeIEventManager* manager, std::uint32_t userValue, float lifetime,
                 float startTime, std::int32_t position, bool owned)
        : m_Mask(mask),
          m_UserValue(userValue),
          m_Delegate(delegate),
          m_Process(process),
          m_Manager(manager),
          m_Lifetime(lifetime),
          m_StartTime(startTime),
          m_Position(position),
          m_Tracked(tracker != nullptr),
          m_Owned(owned),
          m_Tracker(tracker),
          m_Life(std::move(life)) {}

    // Leaves its tracking process's chain.
    ~zeEventEntry();

    // Its process is being destroyed.
    void ForgetTracker() {
        m_Tracker = nullptr;
        m_Tracked = false;
    }

    zeEventMask GetMask() const { return m_Mask; }
    const zeDelegate& GetDelegate() const { return m_Delegate; }
    zeIProcess* GetProcess() const { return m_Process; }
    zeProcess* GetTracker() const { return m_Tracker; }
    // Attached, or detached by a process that still exists: its handler may run. Without a
    // process that can vouch for itself, a detached entry may not.
    bool IsCallable() const { return m_Process || !m_Life.expired(); }
    float GetLifetime() const { return m_Lifetime; }
    float GetStartTime() const { return m_StartTime; }
    std::uint32_t GetUserValue() const { return m_UserValue; }
    std::int32_t GetPosition() const { return m_Position; }
    bool IsOwned() const { return m_Owned; }
    // Lifetime run out at `now`; an unlimited entry never expires.
    bool IsExpired(float now) const { return m_Lifetime != kUnlimitedLifetime && m_Lifetime <= now - m_StartTime; }

private:
    // The manager keeps the counts; the tracking process chains its entries through them for
    // their whole life and lists an attached one by its places in the active list, so that
    // queueing, activating and retiring touch nothing but the entry.
    friend class zeIEventEntry;
    friend class zeEventManager;
    friend class zeProcess;
    friend class zePendingEntries;

    // All that a frame's activation, housekeeping, dispatch and retirement read: one cache line.
    zeEventMask m_Mask;
    std::uint32_t m_UserValue;
    zeDelegate m_Delegate;
    zeIProcess* m_Process;
    zeIEventManager* m_Manager;
    float m_Lifetime;
    float m_StartTime;
    std::int32_t m_ActiveCount = 0;   // places held in the manager's active list
    std::int32_t m_PendingCount = 0;  // queued activations
    std::int32_t m_Position;
    bool m_Tracked;  // its process is its tracker while attached: listed by the active count
    bool m_Owned;
    zeProcess* m_Tracker;
    std::weak_ptr<const void> m_Life;
    zeEventEntry* m_ChainPrev = nullptr;
    zeEventEntry* m_ChainNext = nullptr;
};

inline zeIEventManager* zeIEventEntry::GetEventManager() const {
    return static_cast<const zeEventEntry*>(this)->m_Manager;
}

inline int zeIEventEntry::Detach() {
    static_cast<zeEventEntry*>(this)->m_Process = nullptr;
    return 1;
}

inline int zeIEventEntry::SetStartTime(float seconds) {
    static_cast<zeEventEntry*>(this)->m_StartTime = seconds;
    return 1;
}

}  // namespace Zelta
