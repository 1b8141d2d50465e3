#pragma once
// One registration on an event manager: which bits call which handler, for which process, for
// how long. Only its manager creates and deletes it.
#include <cstdint>
#include <memory>
#include <new>

#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"

namespace Zelta {

class zeIEventManager;
class zeIProcess;
class zeProcess;
class zePendingEntries;
class zeEventEntry;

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

// What a frame's passes do not read of a registration: kept beside it, off its cache line.
struct zeEventEntryCold {
    zeIProcess* process;
    zeProcess* tracker;
    std::weak_ptr<const void> life;
    zeEventEntry* chainPrev = nullptr;
    zeEventEntry* chainNext = nullptr;
    std::int32_t position;
};

class alignas(64) zeEventEntry final : public zeIEventEntry {
public:
    // `tracker`: the process as a zeProcess (when it is one), which chains the entry for its
    // life and detaches it when it goes first; `life`: its token, expired once the process is
    // destroyed; `cold`: room for a zeEventEntryCold, which the entry makes and ends.
    zeEventEntry(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process, zeProcess* tracker,
                 std::weak_ptr<const void> life, zeIEventManager* manager, std::uint32_t userValue, float lifetime,
                 float startTime, std::int32_t position, bool owned, void* cold)
        : m_Mask(mask),
          m_UserValue(userValue),
          m_Delegate(delegate),
          m_Manager(manager),
          m_Cold(new (cold) zeEventEntryCold{process, tracker, std::move(life), nullptr, nullptr, position}),
          m_Lifetime(lifetime),
          m_StartTime(startTime),
          m_Care(static_cast<std::uint8_t>((tracker ? 0 : kUntracked) | (position >= 0 ? kPlaced : 0) |
                                           (process ? 0 : kDetached) | (owned ? kOwned : 0) |
                                           (delegate.IsEmpty() ? kEmptyDelegate : 0))) {}

    // Leaves its tracking process's chain.
    ~zeEventEntry();

    // Its process is being destroyed.
    void ForgetTracker() {
        m_Cold->tracker = nullptr;
        m_Care |= kUntracked;
    }

    zeEventMask GetMask() const { return m_Mask; }
    const zeDelegate& GetDelegate() const { return m_Delegate; }
    zeIProcess* GetProcess() const { return m_Cold->process; }
    zeProcess* GetTracker() const { return m_Cold->tracker; }
    // Attached, or detached by a process that still exists: its handler may run. Without a
    // process that can vouch for itself, a detached entry may not.
    bool IsCallable() const { return m_Cold->process || !m_Cold->life.expired(); }
    float GetLifetime() const { return m_Lifetime; }
    float GetStartTime() const { return m_StartTime; }
    std::uint32_t GetUserValue() const { return m_UserValue; }
    std::int32_t GetPosition() const { return m_Cold->position; }
    bool IsOwned() const { return (m_Care & kOwned) != 0; }
    // Lifetime run out at `now`; an unlimited entry never expires.
    bool IsExpired(float now) const { return m_Lifetime != kUnlimitedLifetime && m_Lifetime <= now - m_StartTime; }
    // Places held in the manager's active list, and activations queued there.
    std::int32_t GetActivePlaces() const;
    std::int32_t GetQueuedActivations() const;

private:
    // The manager keeps the counts; the tracking process chains its entries through them for
    // their whole life and lists an attached one by its places in the active list, so that
    // queueing, activating and retiring touch nothing but the entry.
    friend class zeIEventEntry;
    friend class zeEventManager;
    friend class zeProcess;
    friend class zePendingEntries;

    // The care flags: what sends an entry the longer way. Housekeeping moves a frame's
    // activations across in one block unless one is untracked, placed or detached; a walk calls
    // an entry without further checks unless it is detached or its delegate empty, and retires
    // it on the spot unless it is untracked or owned.
    static constexpr std::uint8_t kUntracked = 1;  // its process lists it (or there is none)
    static constexpr std::uint8_t kPlaced = 2;     // asks for a place in the active list
    static constexpr std::uint8_t kDetached = 4;   // no process: may be an orphan, may not be callable
    static constexpr std::uint8_t kOwned = 8;
    static constexpr std::uint8_t kEmptyDelegate = 16;
    static constexpr std::uint8_t kActivatesAlone = kUntracked | kPlaced | kDetached;
    static constexpr std::uint8_t kCallsWithChecks = kDetached | kEmptyDelegate;
    static constexpr std::uint8_t kRetiresAfterWalk = kUntracked | kOwned;

    // All that a frame's activation and dispatch read: the entry is one cache line. A frame's
    // housekeeping and retirement do not come here: they move the counts by the manager's
    // serials. Whether it has a process is in the care flags.
    zeEventMask m_Mask;
    std::uint32_t m_UserValue;
    zeDelegate m_Delegate;
    zeIEventManager* m_Manager;
    zeEventEntryCold* m_Cold;
    float m_Lifetime;
    float m_StartTime;
    // Places in the active list plus queued activations: an activation the manager moves across
    // stays counted, and the queued part is only what was queued since its last housekeeping.
    std::int32_t m_Places = 0;
    std::int32_t m_Queued = 0;
    std::uint16_t m_QueuedIn = 0;   // the manager's housekeeping serial when m_Queued was counted
    std::uint16_t m_RetiredIn = 0;  // the dispatch walk that retired it ahead of leaving the list
    std::uint8_t m_Care;
};

inline zeIEventManager* zeIEventEntry::GetEventManager() const {
    return static_cast<const zeEventEntry*>(this)->m_Manager;
}

inline int zeIEventEntry::SetStartTime(float seconds) {
    static_cast<zeEventEntry*>(this)->m_StartTime = seconds;
    return 1;
}

}  // namespace Zelta
