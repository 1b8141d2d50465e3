#pragma once
// One registration on an event manager: which bits call which handler, for which process, for
// how long. Only its manager creates and deletes it.
#include <cstddef>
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
// table pointer takes room in the entry a frame's dispatch reads.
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

// What a frame's passes do not read of a registration: kept beside it, off the lines they walk.
struct zeEventEntryCold {
    zeIProcess* process;
    zeProcess* tracker;
    std::weak_ptr<const void> life;
    zeEventEntry* chainPrev = nullptr;
    zeEventEntry* chainNext = nullptr;
    std::int32_t position;
    // Activations queued beyond the first since the manager's housekeeping serial `moreQueuedIn`:
    // an entry queued twice before a housekeeping pass is rare, and the first costs no count here.
    std::int32_t moreQueued = 0;
    std::uint16_t moreQueuedIn = 0;
};

// The head of a slab of entries, in the room before its first one: every entry finds its manager
// and its cold part from here by its room number, so that neither takes room in the entry.
struct zeEventSlab {
    zeIEventManager* manager;
    zeEventEntryCold* cold;  // one per room, in the order of the rooms
};

class zeEventEntry final : public zeIEventEntry {
public:
    // `tracker`: the process as a zeProcess (when it is one), which chains the entry for its
    // life and detaches it when it goes first; `life`: its token, expired once the process is
    // destroyed; `room`: the entry's number in its slab, where the entry makes and ends its cold
    // part.
    zeEventEntry(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process, zeProcess* tracker,
                 std::weak_ptr<const void> life, std::uint32_t room, std::uint32_t userValue, float lifetime,
                 float startTime, std::int32_t position, bool owned)
        : m_Bits(mask | static_cast<std::uint64_t>((room + 1) * kRoomUnits) << kHeadShift |
                 CareBits((tracker ? 0 : kUntracked) | (position >= 0 ? kPlaced : 0) | (process ? 0 : kDetached) |
                          (owned ? kOwned : 0) | (delegate.IsEmpty() ? kEmptyDelegate : 0))),
          m_Delegate(delegate),
          m_UserValue(userValue),
          m_Lifetime(lifetime),
          m_StartTime(startTime) {
        new (&Cold()) zeEventEntryCold{process, tracker, std::move(life), nullptr, nullptr, position};
    }

    // Leaves its tracking process's chain.
    ~zeEventEntry();

    // Its process is being destroyed.
    void ForgetTracker() {
        Cold().tracker = nullptr;
        m_Bits |= CareBits(kUntracked);
    }

    zeEventMask GetMask() const { return static_cast<zeEventMask>(m_Bits); }
    const zeDelegate& GetDelegate() const { return m_Delegate; }
    zeIProcess* GetProcess() const { return Cold().process; }
    zeProcess* GetTracker() const { return Cold().tracker; }
    // Attached, or detached by a process that still exists: its handler may run. Without a
    // process that can vouch for itself, a detached entry may not.
    bool IsCallable() const { return Cold().process || !Cold().life.expired(); }
    float GetLifetime() const { return m_Lifetime; }
    float GetStartTime() const { return m_StartTime; }
    std::uint32_t GetUserValue() const { return m_UserValue; }
    std::int32_t GetPosition() const { return Cold().position; }
    bool IsOwned() const { return (Care() & kOwned) != 0; }
    // Lifetime run out at `now`; an unlimited entry never expires.
    bool IsExpired(float now) const { return m_Lifetime != kUnlimitedLifetime && m_Lifetime <= now - m_StartTime; }
    // Places held in the manager's active list, and activations queued there.
    std::int32_t GetActivePlaces() const;
    std::int32_t GetQueuedActivations() const;

    // Rooms in a slab, besides its head's.
    static constexpr std::uint32_t kMaxRooms = (std::uint32_t{1} << 24) / 3 - 1;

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
    static constexpr std::uint32_t kUntracked = 1;  // its process lists it (or there is none)
    static constexpr std::uint32_t kPlaced = 2;     // asks for a place in the active list
    static constexpr std::uint32_t kDetached = 4;   // no process: may be an orphan, may not be callable
    static constexpr std::uint32_t kOwned = 8;
    static constexpr std::uint32_t kEmptyDelegate = 16;
    static constexpr std::uint32_t kActivatesAlone = kUntracked | kPlaced | kDetached;
    static constexpr std::uint32_t kCallsWithChecks = kDetached | kEmptyDelegate;
    static constexpr std::uint32_t kRetiresAfterWalk = kUntracked | kOwned;

    // The bits word: the mask, the care flags, and how far back the slab's head is (in 16-byte
    // units, so that finding it is a shift). An activation reads it and the places word, the first
    // 16 bytes of the entry, which never straddle two cache lines.
    static constexpr int kCareShift = 32;
    static constexpr int kHeadShift = 40;
    static constexpr std::uint32_t kRoomUnits = 3;  // 48 bytes
    static constexpr std::uint64_t kMaskPart = 0xFFFFFFFF;
    static constexpr std::uint64_t CareBits(std::uint32_t care) {
        return static_cast<std::uint64_t>(care) << kCareShift;
    }
    std::uint32_t Care() const { return static_cast<std::uint32_t>(m_Bits >> kCareShift) & 0xFF; }
    std::uint32_t Room() const { return static_cast<std::uint32_t>(m_Bits >> kHeadShift) / kRoomUnits - 1; }
    void SetMaskBits(zeEventMask mask) { m_Bits = (m_Bits & ~kMaskPart) | mask; }
    const zeEventSlab& Slab() const {
        return *reinterpret_cast<const zeEventSlab*>(reinterpret_cast<const std::byte*>(this) -
                                                     static_cast<std::size_t>(m_Bits >> kHeadShift) * 16);
    }
    zeEventEntryCold& Cold() const { return Slab().cold[Room()]; }

    // The places word: places in the active list plus queued activations (an activation the
    // manager moves across stays counted), the housekeeping serial of the first activation
    // queued since its last pass, and the dispatch walk that retired the entry ahead of leaving
    // the list. One word, so that activating an entry, or retiring it within a walk, is one store.
    static constexpr std::uint64_t kPlacesPart = 0xFFFFFFFF;
    static constexpr int kQueuedInShift = 32;
    static constexpr int kRetiredInShift = 48;
    static constexpr std::uint64_t kQueuedInPart = std::uint64_t{0xFFFF} << kQueuedInShift;
    static constexpr std::uint64_t kRetiredInPart = std::uint64_t{0xFFFF} << kRetiredInShift;
    std::int32_t Places() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_Word)); }
    std::uint16_t QueuedIn() const { return static_cast<std::uint16_t>(m_Word >> kQueuedInShift); }
    std::uint16_t RetiredIn() const { return static_cast<std::uint16_t>(m_Word >> kRetiredInShift); }
    void SetPlaces(std::int32_t places) { m_Word = (m_Word & ~kPlacesPart) | static_cast<std::uint32_t>(places); }
    void AddPlaces(std::int32_t places) { SetPlaces(Places() + places); }
    void SetQueuedIn(std::uint16_t serial) {
        m_Word = (m_Word & ~kQueuedInPart) | static_cast<std::uint64_t>(serial) << kQueuedInShift;
    }
    void SetRetiredIn(std::uint16_t walk) {
        m_Word = (m_Word & ~kRetiredInPart) | static_cast<std::uint64_t>(walk) << kRetiredInShift;
    }

    // All that a frame's activation and dispatch read, 48 bytes: a frame's walk over entries
    // made one after another reads three lines for every four entries. A frame's housekeeping
    // and retirement do not come here: they move the counts by the manager's serials. Whether it
    // has a process is in the care flags.
    std::uint64_t m_Bits;
    std::uint64_t m_Word = 0;
    zeDelegate m_Delegate;
    std::uint32_t m_UserValue;
    float m_Lifetime;
    float m_StartTime;
};

inline zeIEventManager* zeIEventEntry::GetEventManager() const {
    return static_cast<const zeEventEntry*>(this)->Slab().manager;
}

inline int zeIEventEntry::SetStartTime(float seconds) {
    static_cast<zeEventEntry*>(this)->m_StartTime = seconds;
    return 1;
}

}  // namespace Zelta
