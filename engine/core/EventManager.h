#pragma once
// The per-object event hub. Subscriptions, removals and process hook-ups asked for while a
// dispatch runs are queued and take effect at the next housekeeping pass (0x100000), so that
// handlers may subscribe and unsubscribe freely.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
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
    // Ends an entry and gives its room back to its manager.
    struct EntryRelease {
        void operator()(zeEventEntry* entry) const { Release(entry); }
    };
    using EntryList = std::vector<std::unique_ptr<zeEventEntry, EntryRelease>>;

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
        if (!m_Pending) m_Pending = true;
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
    const EntryList& GetEventEntryList() const { return m_EventEntryList; }
    size_t GetMessageCount() const { return m_Messages.size(); }

    // An active registration now answers these bits too.
    void NoteActiveMask(zeEventMask mask) {
        m_ActiveMasks |= mask;
        ++m_MaskNotes;
    }
    // A queued activation now brings these bits.
    void NoteQueuedMask(zeEventMask mask) { m_QueuedBits |= mask; }
    // A queued activation of the entry may have lost its process.
    void NoteDetached(const zeEventEntry* entry) {
        if (QueuedOf(entry) > 0) m_QueuedBits |= zeEventEntry::CareBits(zeEventEntry::kDetached);
    }

    // The entry's counts as they stand. A housekeeping pass that moves a frame's activations
    // across in one block, and a walk that retires an entry while it has the entry's line at
    // hand, settle their part of the counts by serials instead of visiting each entry again.
    std::int32_t QueuedOf(const zeEventEntry* entry) const {
        if (entry->QueuedIn() != m_Serial) return 0;
        const zeEventEntryCold& cold = entry->Cold();
        return 1 + (cold.moreQueuedIn == m_Serial ? cold.moreQueued : 0);
    }
    std::int32_t ActiveOf(const zeEventEntry* entry) const {
        // Retired by the open walk: it keeps its place until the walk ends.
        return entry->Places() - QueuedOf(entry) + (m_OpenWalk != 0 && entry->RetiredIn() == m_OpenWalk);
    }

protected:
    // The base Clear, for classes whose Clear is their Reset.
    int ClearEventManager();

private:
    static void Release(zeEventEntry* entry);
    // Room for an entry (and, after its slab's rooms, for its cold part), and its number there.
    struct EntryRoom {
        std::byte* hot;
        std::uint32_t number;
    };
    EntryRoom TakeEntryRoom();
    static void ListWithProcess(zeEventEntry* entry, zeIProcess* process);
    static void UnlistFromProcess(zeEventEntry* entry);
    void Housekeeping();
    // Activates the queued entries one by one: positions, orphans, process listings.
    void ActivateOneByOne();
    // The queue is empty and every count it held is an active place.
    void ActivationsMoved();
    // Takes the entry out of the active list (once) and tells its process; deletes it when
    // owned.
    void Retire(zeEventEntry* entry);
    // Deletes an entry after taking every occurrence of it out of the lists that may still
    // name it, so that nothing is left pointing at it.
    void Destroy(zeEventEntry* entry);
    // Takes every occurrence out of the active, queued and expired lists and tells its process.
    void TakeOut(zeEventEntry* entry);
    // Retires what the walk just ended found expired (its records and the places it marked)
    // and reopens the walk `outer`, whose records begin at `outerFirst`. `atTheirPlaces`: every
    // expired entry is active once, at the place it was called from.
    void RetireExpired(bool atTheirPlaces, std::uint16_t outer, size_t outerFirst);
    // Leaves the places of the entries that the open walk retired on the spot (the marked ones)
    // and squeezes the list up.
    size_t SqueezeMarked();
    // Whether the entry is in this manager's list of entries.
    bool Listed(const zeEventEntry* entry) const;
    zeEventEntry* Own(zeIEventEntry* entry) const {
        // Every entry is a zeEventEntry made by some manager; only ours may be touched here.
        auto* own = static_cast<zeEventEntry*>(entry);
        return own && own->GetEventManager() == this ? own : nullptr;
    }
    void QueueActivation(zeEventEntry* entry) {
        // A frame's one-shot requests come here by the thousand, and stores cost them more than
        // loads: one for the queue's end, one for the entry's place, none where nothing changes;
        // growth out of line.
        if (m_PendingActivations.size() != m_PendingActivations.capacity()) [[likely]]
            m_PendingActivations.push_back(entry);
        else
            QueueGrowing(entry);
        const std::uint64_t word = entry->m_Word;
        const std::uint64_t queuedIn = static_cast<std::uint16_t>(word >> zeEventEntry::kQueuedInShift);
        if (queuedIn != m_Serial) [[likely]] {
            // The first activation since the last housekeeping pass: one place more, queued once.
            // Adding the difference puts the serial in place of the stale one: the sum wraps
            // within the word and borrows from no other field.
            entry->m_Word = word + ((m_Serial - queuedIn) << zeEventEntry::kQueuedInShift) + 1;
        } else
            QueueAgain(entry);
        if (const std::uint64_t bits = m_QueuedBits | entry->m_Bits; bits != m_QueuedBits) m_QueuedBits = bits;
    }
    void QueueGrowing(zeEventEntry* entry);
    // A further activation of an entry queued since the last housekeeping pass.
    void QueueAgain(zeEventEntry* entry);
    // Sets how many activations of the entry are queued since the last housekeeping pass.
    void SetQueued(zeEventEntry* entry, std::int32_t queued) const;
    // Takes every queued activation of the entry back.
    void DropActivations(zeEventEntry* entry);
    // Before anything changes the active list (or a walk of a handler begins), the open walk
    // stops marking places: the places it marked are counted again and recorded, so that they
    // leave the list the way of a walk whose list was changed.
    void StopMarking() {
        if (m_Marking) RecordMarked();
        m_Marking = false;
    }
    void RecordMarked();
    // The clock as a pass sees it: read once, when the first entry that can run out asks.
    struct PassClock {
        float now = 0.0f;
        bool read = false;
        float operator()();
    };
    // Where a stretch of a walk stopped: the end of the list, or the place of an entry that
    // needs the walk's general step, and the entry when the stretch has called it already.
    struct Stretch {
        size_t place;
        zeEventEntry* called;
    };
    // Walks from `place` while the walk marks and no entry needs care: it calls the selected
    // entries and retires the simple expired ones on the spot.
    Stretch WalkMarking(size_t place, zeEventMask mask, std::uint16_t walk, PassClock& clock, zeEventMask& seen);
    // The places of the active list that a mask selects, kept for a list that stays as it is
    // over many passes: a world's picks walk thousands of entries to call a few.
    struct PlaceIndex {
        zeEventMask mask = 0;
        std::uint64_t edits = 0, notes = 0;  // the list it was made for
        bool built = false;
        bool dense = false;  // selects too many for the index to pay
        int walks = 0;       // walks reading it now: it is not remade under them
        zeEventMask all = 0;  // every bit the list answers
        std::vector<std::uint32_t> places;
    };
    struct PlaceIndexes {
        static constexpr size_t kSlots = 4;
        PlaceIndex slots[kSlots];
        size_t next = 0;
        // The last pass that walked the whole list: the same mask over the same list again
        // makes an index.
        zeEventMask plainMask = 0;
        std::uint64_t plainEdits = ~std::uint64_t{0}, plainNotes = 0;
    };
    // The index for the mask over the list as it stands, or null (walk it all).
    PlaceIndex* IndexFor(zeEventMask mask);
    // As WalkMarking, over the indexed places from `cursor` on, while the list and the masks
    // stay as the index found them.
    Stretch WalkMarkingIndexed(const PlaceIndex& index, size_t& cursor, std::uint16_t walk, PassClock& clock);
    // An expired entry active at this place only, listed by its places and with nothing
    // queued gives its place up within the walk, while its line is at hand, and leaves the list
    // with the others when the walk ends.
    static bool RetiresOnTheSpot(const zeEventEntry* entry, std::uint16_t serial) {
        const std::uint64_t word = entry->m_Word;
        return (entry->Care() & zeEventEntry::kRetiresAfterWalk) == 0 && static_cast<std::uint32_t>(word) == 1 &&
               static_cast<std::uint16_t>(word >> zeEventEntry::kQueuedInShift) != serial;
    }
    static void GiveUpPlace(zeEventEntry* entry, std::uint16_t walk) {
        const std::uint64_t retiredIn = static_cast<std::uint64_t>(walk) << zeEventEntry::kRetiredInShift;
        entry->m_Word = (entry->m_Word & zeEventEntry::kQueuedInPart) | retiredIn;
    }
    // The serials wrap: every entry's stamp is cleared first, so that no old one matches again.
    void NextSerial();
    std::uint16_t NextWalk();

    // A manager's entries sit side by side in slabs, 48 bytes each, in the order they were made:
    // a frame walks them as they were made, and the lines the memory system fetches ahead are
    // the next entries rather than their cold parts. A slab starts on a cache line, with its head.
    // Declared before the entry list, which gives its rooms back here.
    static constexpr size_t kSlabAlignment = 64;
    struct SlabRelease {
        void operator()(std::byte* memory) const;
        size_t bytes;
    };
    std::vector<std::unique_ptr<std::byte, SlabRelease>> m_EntrySlabs;
    std::vector<EntryRoom> m_FreeEntryRooms;  // reserved for every room: never grows on release
    size_t m_EntryRooms = 0;

    std::vector<std::unique_ptr<zeEventMessage>> m_Messages;
    std::vector<zeEventMessage*> m_ExpiredMessages;
    std::vector<zeEventMessage*> m_TargetedMessages;
    std::vector<zeEventEntry*> m_ActiveEntries;
    std::vector<zeIProcess*> m_PendingProcessReleases;
    std::vector<zeIProcess*> m_PendingProcessAdds;
    std::vector<zeEventEntry*> m_PendingActivations;
    std::vector<zeEventEntry*> m_PendingRemovals;
    EntryList m_EventEntryList;
    // Each listed entry's place in m_EventEntryList (never read through the pointer, which may
    // be one already deleted).
    std::unordered_map<const zeEventEntry*, size_t> m_ListPlaces;
    // An entry whose lifetime ran out, and the place in the active list it was called from.
    struct Expired {
        Expired(zeEventEntry* e, size_t place, bool isOwned)
            : entry(e), at(static_cast<std::uint32_t>(place)), owned(isOwned) {}
        zeEventEntry* entry;
        std::uint32_t at;
        bool owned;
    };
    std::vector<Expired> m_ExpiredEntries;
    // One mark per place of the open walk's list: expired there. Set only while it marks.
    std::vector<std::uint8_t> m_ExpiredPlaces;
    bool m_Pending = false;
    // The bits words of the queued activations together: every bit they may bring, and their
    // care flags (with any of zeEventEntry::kActivatesAlone, they are activated one by one). The
    // rest of the word is not read.
    std::uint64_t m_QueuedBits = 0;
    // The open walk marks the places where entries expire, and retires the simple ones on the
    // spot; a change of the list stops it.
    bool m_Marking = false;
    std::uint16_t m_Serial = 1;       // counts housekeeping passes; entries start stale at 0
    std::uint16_t m_Walks = 0;        // the last walk's serial
    std::uint16_t m_OpenWalk = 0;     // the walk now calling handlers, if any
    size_t m_OpenFirst = 0;           // its first expired record
    std::uint64_t m_ActiveEdits = 0;  // counts changes of the active list
    // Every bit an active registration answers (and perhaps more): a pass that selects none of
    // them, with no targeted message, walks nothing.
    zeEventMask m_ActiveMasks = 0;
    std::uint64_t m_MaskNotes = 0;  // counts masks raised on active registrations
    std::unique_ptr<PlaceIndexes> m_PlaceIndexes;  // made for lists long enough to need one
    // Scratch of the retirement walk when an expired entry may be active more than once.
    std::unordered_map<zeEventEntry*, int> m_ExpiredCounts;
};

}  // namespace Zelta
