#include "engine/core/EventManager.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/core/EngineError.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZELTA_POISON_ROOMS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELTA_POISON_ROOMS 1
#endif
#endif
#ifdef ZELTA_POISON_ROOMS
#include <sanitizer/asan_interface.h>
#endif

namespace Zelta {
namespace {
// A free room of the entry slabs is poisoned in sanitizer builds, so that a pointer kept to a
// deleted entry is caught as it would be had the entry had memory of its own.
void PoisonRoom([[maybe_unused]] void* hot, [[maybe_unused]] void* cold, [[maybe_unused]] bool poisoned) {
#ifdef ZELTA_POISON_ROOMS
    if (poisoned) {
        ASAN_POISON_MEMORY_REGION(hot, sizeof(zeEventEntry));
        ASAN_POISON_MEMORY_REGION(cold, sizeof(zeEventEntryCold));
    } else {
        ASAN_UNPOISON_MEMORY_REGION(hot, sizeof(zeEventEntry));
        ASAN_UNPOISON_MEMORY_REGION(cold, sizeof(zeEventEntryCold));
    }
#endif
}

float Now() { return ::Zelta::Zelta::GetInstance()->GetTime(); }

// A walk over thousands of entries waits on memory, not on work: ask for the one a few places
// ahead while this one runs.
constexpr size_t kPrefetchAhead = 8;
inline void PrefetchAhead(const zeEventEntry* const* list, size_t size, size_t i) {
    if (i + kPrefetchAhead < size) __builtin_prefetch(list[i + kPrefetchAhead]);
}

// Appends on the per-frame path with the growth kept out of line, so that the callers need no
// spill of registers for a path a warmed-up list never takes.
template <class T, class... Args>
__attribute__((noinline)) void AppendGrowing(std::vector<T>& list, Args... args) {
    list.emplace_back(args...);
}

template <class T, class... Args>
inline __attribute__((always_inline)) void Append(std::vector<T>& list, Args... args) {
    if (list.size() < list.capacity()) [[likely]]
        list.emplace_back(args...);
    else
        AppendGrowing(list, args...);
}

template <class T>
bool EraseFirst(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

// An attached entry's process is its tracker when that is a zeProcess, which lists it by its
// places in the active list: the per-frame path touches nothing but the entry.
inline __attribute__((always_inline)) void zeEventManager::ListWithProcess(zeEventEntry* entry, zeIProcess* process) {
    if (entry->Care() & zeEventEntry::kUntracked) process->AddEventEntry(entry);
}

inline __attribute__((always_inline)) void zeEventManager::UnlistFromProcess(zeEventEntry* entry) {
    if (zeIProcess* process = entry->GetProcess(); process && (entry->Care() & zeEventEntry::kUntracked))
        process->RemoveEventEntry(entry);
}

zeEventManager::~zeEventManager() { ClearEventManager(); }

float zeEventManager::PassClock::operator()() {
    if (!read) {
        now = Now();
        read = true;
    }
    return now;
}

void zeEventManager::QueueGrowing(zeEventEntry* entry) { m_PendingActivations.push_back(entry); }

void zeEventManager::QueueAgain(zeEventEntry* entry) {
    SetQueued(entry, QueuedOf(entry) + 1);
    entry->AddPlaces(1);
}

void zeEventManager::SetQueued(zeEventEntry* entry, std::int32_t queued) const {
    zeEventEntryCold& cold = entry->Cold();
    entry->SetQueuedIn(queued > 0 ? m_Serial : 0);
    cold.moreQueued = queued > 1 ? queued - 1 : 0;
    cold.moreQueuedIn = queued > 1 ? m_Serial : 0;
}

void zeEventManager::SlabRelease::operator()(std::byte* memory) const {
#ifdef ZELTA_POISON_ROOMS
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
#endif
    ::operator delete (memory, std::align_val_t{kSlabAlignment});
}

zeEventManager::EntryRoom zeEventManager::TakeEntryRoom() {
    if (m_FreeEntryRooms.empty()) {
        // Small hubs (every mesh is one) stay small; large ones take few, large slabs. The head
        // takes the first room; the cold parts follow the rooms.
        constexpr size_t kMostRooms = 1024;
        static_assert(kMostRooms <= zeEventEntry::kMaxRooms);
        const size_t count = std::min<size_t>(std::max<size_t>(8, m_EntryRooms), kMostRooms);
        const size_t hot = (count + 1) * sizeof(zeEventEntry);
        const size_t bytes = hot + count * sizeof(zeEventEntryCold);
        auto* memory = static_cast<std::byte*>(::operator new (bytes, std::align_val_t{kSlabAlignment}));
        m_EntrySlabs.emplace_back(memory, SlabRelease{bytes});
        new (memory) zeEventSlab{this, reinterpret_cast<zeEventEntryCold*>(memory + hot)};
        m_EntryRooms += count;
        m_FreeEntryRooms.reserve(m_EntryRooms);
        // Taken from the back: in the order of the addresses.
        for (size_t i = count; i-- > 0;) {
            m_FreeEntryRooms.push_back({memory + (i + 1) * sizeof(zeEventEntry), static_cast<std::uint32_t>(i)});
            PoisonRoom(m_FreeEntryRooms.back().hot, memory + hot + i * sizeof(zeEventEntryCold), true);
        }
    }
    const EntryRoom room = m_FreeEntryRooms.back();
    m_FreeEntryRooms.pop_back();
    const auto* slab = reinterpret_cast<const zeEventSlab*>(room.hot - (room.number + 1) * sizeof(zeEventEntry));
    PoisonRoom(room.hot, slab->cold + room.number, false);
    return room;
}

void zeEventManager::Release(zeEventEntry* entry) {
    auto* manager = static_cast<zeEventManager*>(entry->GetEventManager());
    void* cold = &entry->Cold();
    const EntryRoom room{reinterpret_cast<std::byte*>(entry), entry->Room()};
    entry->~zeEventEntry();
    PoisonRoom(entry, cold, true);
    manager->m_FreeEntryRooms.push_back(room);
}

void zeEventManager::NextSerial() {
    if (++m_Serial != 0) return;
    // Every count queued so far has been moved across.
    for (const std::unique_ptr<zeEventEntry, EntryRelease>& entry : m_EventEntryList) {
        entry->SetQueuedIn(0);
        entry->Cold().moreQueuedIn = 0;
    }
    m_Serial = 1;
}

std::uint16_t zeEventManager::NextWalk() {
    if (++m_Walks == 0) {
        // No entry is retired by an open walk now: the outer ones stopped marking before this one.
        for (const std::unique_ptr<zeEventEntry, EntryRelease>& entry : m_EventEntryList) entry->SetRetiredIn(0);
        m_Walks = 1;
    }
    return m_Walks;
}

zeIEventEntry* zeEventManager::CreateEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                           std::uint32_t userValue, float lifetime, float startTime,
                                           std::int32_t position, bool owned) {
    zeProcess* tracker = dynamic_cast<zeProcess*>(process);
    const EntryRoom room = TakeEntryRoom();
    std::unique_ptr<zeEventEntry, EntryRelease> entry(new (room.hot) zeEventEntry(
        mask, delegate, process, tracker, tracker ? tracker->GetLifeToken() : std::weak_ptr<const void>(), room.number,
        userValue, lifetime, startTime, position, owned));
    zeEventEntry* raw = entry.get();
    if (tracker) tracker->ChainEntry(raw);
    m_ListPlaces.emplace(raw, m_EventEntryList.size());
    m_EventEntryList.push_back(std::move(entry));
    return raw;
}

zeIEventEntry* zeEventManager::RegisterEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                             std::uint32_t userValue, float lifetime, float startTime,
                                             std::int32_t position, bool owned) {
    zeIEventEntry* entry = CreateEvent(mask, delegate, process, userValue, lifetime, startTime, position, owned);
    QueueActivation(static_cast<zeEventEntry*>(entry));
    m_Pending = true;
    return entry;
}

void zeEventManager::DropActivations(zeEventEntry* entry) {
    const std::int32_t queued = QueuedOf(entry);
    if (queued == 0) return;
    entry->AddPlaces(-queued);
    SetQueued(entry, 0);
    std::erase(m_PendingActivations, entry);
}

void zeEventManager::TakeOut(zeEventEntry* entry) {
    StopMarking();
    // Every occurrence in the active list, and every expired one already taken off it, is
    // listed once with the process.
    const std::int32_t active = ActiveOf(entry);
    const auto listed = active + std::count_if(m_ExpiredEntries.begin(), m_ExpiredEntries.end(),
                                               [entry](const Expired& e) { return e.entry == entry; });
    if (active > 0) std::erase(m_ActiveEntries, entry);
    if (m_ActiveEntries.empty()) m_ActiveMasks = 0;
    entry->AddPlaces(-active);
    ++m_ActiveEdits;
    if (zeIProcess* process = entry->GetProcess(); process && (entry->Care() & zeEventEntry::kUntracked))
        for (std::ptrdiff_t i = 0; i < listed; ++i) process->RemoveEventEntry(entry);
    DropActivations(entry);
    // These two may be walked right now: their loops skip the cleared places.
    std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), entry, static_cast<zeEventEntry*>(nullptr));
    for (Expired& expired : m_ExpiredEntries)
        if (expired.entry == entry) expired.entry = nullptr;
}

void zeEventManager::Destroy(zeEventEntry* entry) {
    TakeOut(entry);
    const auto found = m_ListPlaces.find(entry);
    if (found == m_ListPlaces.end()) return;
    // The last entry takes its place: the list's order means nothing.
    const size_t place = found->second;
    m_ListPlaces.erase(found);
    // Deleted once the list is whole again: deleting an entry may reach this manager.
    std::unique_ptr<zeEventEntry, EntryRelease> doomed = std::move(m_EventEntryList[place]);
    if (place + 1 != m_EventEntryList.size()) {
        m_EventEntryList[place] = std::move(m_EventEntryList.back());
        m_ListPlaces[m_EventEntryList[place].get()] = place;
    }
    m_EventEntryList.pop_back();
}

bool zeEventManager::Listed(const zeEventEntry* entry) const { return m_ListPlaces.contains(entry); }

void zeEventManager::Retire(zeEventEntry* entry) {
    StopMarking();
    UnlistFromProcess(entry);
    if (ActiveOf(entry) > 0 && EraseFirst(m_ActiveEntries, entry))
        entry->AddPlaces(-1);
    else
        ShowEngineError(L"Unable to find event to delete");
    ++m_ActiveEdits;
    if (!entry->IsOwned()) return;
    if (!Listed(entry)) {
        // Not ours (or gone already): never delete what we do not own.
        ShowEngineError(L"Unable to find event to delete in m_EventEntryList");
        return;
    }
    Destroy(entry);
}

int zeEventManager::UnregisterEvent(zeIEventEntry* entry, int deferred) {
    zeEventEntry* own = Own(entry);
    if (!own) {
        if (entry) ShowEngineError(L"Unable to find event to delete");
        return 1;
    }
    if (deferred) {
        m_PendingRemovals.push_back(own);
        m_Pending = true;
        return 1;
    }
    const bool owned = own->IsOwned();
    Retire(own);
    // Retire deleted an owned entry and every reference to it; one kept for reuse leaves every
    // list that would still run or retire it.
    if (!owned) TakeOut(own);
    return 1;
}

int zeEventManager::DeleteEvent(zeIEventEntry* entry) {
    if (!entry) return 1;
    zeEventEntry* own = Own(entry);
    if (!own) {
        ShowEngineError(L"Unable to find event to delete in m_EventEntryList");
        return 1;
    }
    Destroy(own);
    return 1;
}

int zeEventManager::AddProcess(zeIProcess* process) {
    m_PendingProcessAdds.push_back(process);
    m_Pending = true;
    return 1;
}

int zeEventManager::ReleaseProcessEvents(zeIProcess* process) {
    m_PendingProcessReleases.push_back(process);
    m_Pending = true;
    return 1;
}

int zeEventManager::ReleaseProcessEventsByName(const std::wstring& name) {
    if (zeIProcess* process = ::Zelta::Zelta::GetInstance()->FindProcess(name, nullptr))
        m_PendingProcessReleases.push_back(process);
    m_Pending = true;
    return 1;
}

int zeEventManager::PostMessage(zeEventMask mask, float lifetime, float startTime, zeIProcess* target) {
    m_Messages.push_back(std::make_unique<zeEventMessage>(zeEventMessage{mask, lifetime, startTime, target}));
    return 1;
}

void zeEventManager::Housekeeping() {
    StopMarking();
    m_Pending = false;
    // Each list is walked by index: a step may append to its own list, and those run too.
    for (size_t i = 0; i < m_PendingProcessReleases.size(); ++i)
        if (zeIProcess* process = m_PendingProcessReleases[i]) process->ReleaseEventEntries();
    m_PendingProcessReleases.clear();

    for (size_t i = 0; i < m_PendingRemovals.size(); ++i)
        if (zeEventEntry* entry = m_PendingRemovals[i]) Retire(entry);
    m_PendingRemovals.clear();

    for (size_t i = 0; i < m_PendingProcessAdds.size(); ++i)
        if (zeIProcess* process = m_PendingProcessAdds[i]) process->RegisterEvents(this);
    m_PendingProcessAdds.clear();

    if (m_PendingActivations.empty())
        m_QueuedBits = 0;
    else if (m_QueuedBits & zeEventEntry::CareBits(zeEventEntry::kActivatesAlone))
        ActivateOneByOne();
    else {
        // A frame's one-shot requests, attached, listed by their places and appended, move
        // across in one block; their counts follow by the serial.
        if (m_ActiveEntries.empty())
            m_ActiveEntries.swap(m_PendingActivations);
        else
            m_ActiveEntries.insert(m_ActiveEntries.end(), m_PendingActivations.begin(), m_PendingActivations.end());
        m_ActiveMasks |= static_cast<zeEventMask>(m_QueuedBits);
        ActivationsMoved();
    }
}

void zeEventManager::ActivationsMoved() {
    m_PendingActivations.clear();
    m_QueuedBits = 0;
    ++m_ActiveEdits;
    NextSerial();
}

void zeEventManager::ActivateOneByOne() {
    std::vector<zeEventEntry*> orphans;
    for (size_t i = 0; i < m_PendingActivations.size(); ++i) {
        PrefetchAhead(m_PendingActivations.data(), m_PendingActivations.size(), i);
        zeEventEntry* entry = m_PendingActivations[i];
        const std::int32_t queued = QueuedOf(entry);
        if (queued > 0) SetQueued(entry, queued - 1);
        zeIProcess* process = entry->GetProcess();
        // Its process went before the entry became active: there is nobody to call.
        if (!process) {
            if (queued > 0) entry->AddPlaces(-1);
            orphans.push_back(entry);
            continue;
        }
        const std::int32_t position = entry->GetPosition();
        if (position < 0 || static_cast<size_t>(position) >= m_ActiveEntries.size())
            Append(m_ActiveEntries, entry);
        else
            m_ActiveEntries.insert(m_ActiveEntries.begin() + position, entry);
        if (queued == 0) entry->AddPlaces(1);
        m_ActiveMasks |= entry->GetMask();
        ListWithProcess(entry, process);
    }
    // What the orphans' deletion queues waits for the next pass.
    ActivationsMoved();
    for (zeEventEntry* entry : orphans) {
        const bool listed =
            Listed(entry);
        if (listed && entry->IsOwned()) Destroy(entry);
    }
}

int zeEventManager::Dispatch(zeEventMask mask) {
    if (mask & ZE_EVENT_HOUSEKEEPING) Housekeeping();

    if (mask & ZE_EVENT_UPDATE) {
        for (size_t i = 0; i < m_Messages.size(); ++i) {
            zeEventMessage* message = m_Messages[i].get();
            if (message->target)
                m_TargetedMessages.push_back(message);
            else
                mask |= message->mask;
            if (message->IsExpired(Now())) m_ExpiredMessages.push_back(message);
        }
    }

    // Handlers post to the messages, never to the targeted ones: this holds for the whole pass.
    const bool targeted = !m_TargetedMessages.empty();
    const bool walked = targeted || (mask & m_ActiveMasks) != 0;
    if (walked) {
        // Expired entries are retired after the walk; when every one of them is active only at
        // the place it was called from and the handlers left the list alone, they leave it from
        // there. A walk that a handler begins retires only what it finds itself: the walk that
        // called the handler goes on over its list and retires its own at its end.
        const std::uint64_t editsBefore = m_ActiveEdits;
        const std::uint64_t notesBefore = m_MaskNotes;
        const std::uint16_t outer = m_OpenWalk;
        const size_t outerFirst = m_OpenFirst;
        StopMarking();
        const std::uint16_t walk = m_OpenWalk = NextWalk();
        m_OpenFirst = m_ExpiredEntries.size();
        m_ExpiredPlaces.assign(m_ActiveEntries.size(), 0);
        m_Marking = true;
        bool atTheirPlaces = true;
        PassClock now;
        zeEventMask seen = 0;
        // With an index the walk steps from one selected place to the next for as long as the
        // list and its masks stay as they were; after a change it goes on place by place.
        PlaceIndex* index = targeted ? nullptr : IndexFor(mask);
        if (index) ++index->walks;
        size_t cursor = 0;  // the first indexed place not yet passed
        const auto indexed = [&] { return index && m_ActiveEdits == editsBefore && m_MaskNotes == notesBefore; };
        const auto nextPlace = [&](size_t place) {
            if (!indexed()) return place + 1;
            while (cursor < index->places.size() && index->places[cursor] <= place) ++cursor;
            return cursor < index->places.size() ? static_cast<size_t>(index->places[cursor]) : m_ActiveEntries.size();
        };
        size_t first = 0;
        if (index) first = index->places.empty() ? m_ActiveEntries.size() : index->places[0];
        for (size_t i = first;; i = nextPlace(i)) {
            // Stretches of the walk in which no handler changed the list and no entry needs
            // care run on their own, without the checks of the step below.
            zeEventEntry* entry = nullptr;  // called by the stretch, its expiry still to test
            if (!targeted && m_Marking) {
                const Stretch stretch =
                    indexed() ? WalkMarkingIndexed(*index, cursor, walk, now) : WalkMarking(i, mask, walk, now, seen);
                i = stretch.place;
                entry = stretch.called;
            }
            if (!entry) {
                if (i >= m_ActiveEntries.size()) break;
                PrefetchAhead(m_ActiveEntries.data(), m_ActiveEntries.size(), i);
                entry = m_ActiveEntries[i];
                const zeEventMask entryMask = entry->GetMask();
                seen |= entryMask;
                bool selected = (entryMask & mask) != 0;
                for (size_t m = 0; targeted && !selected && m < m_TargetedMessages.size(); ++m) {
                    const zeEventMessage* message = m_TargetedMessages[m];
                    selected = (message->mask & entryMask) != 0 && message->target == entry->GetProcess();
                }
                if (!selected) continue;
                if ((entry->Care() & zeEventEntry::kCallsWithChecks) == 0)
                    entry->m_Delegate(entry->m_UserValue);
                else {
                    // A detached entry runs until its queued removal retires it at the next
                    // housekeeping pass (a manager that releases its registrations on reset
                    // stays bound meanwhile), but not once its process is gone: its handler
                    // would run on freed memory.
                    if (!entry->IsCallable()) continue;
                    if (entry->m_Delegate.IsEmpty())
                        ShowEngineError(L"Delegate is empty");
                    else
                        entry->m_Delegate(entry->m_UserValue);
                }
            }
            // The clock is read only for entries that can run out.
            const float lifetime = entry->m_Lifetime;
            if (lifetime == kUnlimitedLifetime || lifetime > now() - entry->m_StartTime) continue;
            if (m_Marking && RetiresOnTheSpot(entry, m_Serial)) {
                GiveUpPlace(entry, walk);
                m_ExpiredPlaces[i] = 1;
                continue;
            }
            const std::int32_t active = ActiveOf(entry);
            if (m_Marking) m_ExpiredPlaces[i] = 1;
            Append(m_ExpiredEntries, entry, i, entry->IsOwned());
            atTheirPlaces = atTheirPlaces && active == 1;
        }
        // A whole walk over a list nobody changed knows every bit exactly.
        if (m_ActiveEdits == editsBefore && m_MaskNotes == notesBefore) m_ActiveMasks = index ? index->all : seen;
        if (index) --index->walks;
        RetireExpired(atTheirPlaces && m_ActiveEdits == editsBefore, outer, outerFirst);
    }
    m_TargetedMessages.clear();

    for (zeEventMessage* message : m_ExpiredMessages) {
        auto it = std::find_if(m_Messages.begin(), m_Messages.end(),
                               [message](const std::unique_ptr<zeEventMessage>& m) { return m.get() == message; });
        if (it == m_Messages.end())
            ShowEngineError(L"Unable to find message to delete");
        else
            m_Messages.erase(it);
    }
    m_ExpiredMessages.clear();
    return 1;
}

zeEventManager::Stretch zeEventManager::WalkMarking(size_t place, zeEventMask mask, std::uint16_t walk,
                                                    PassClock& clock, zeEventMask& seen) {
    // While the walk marks, no handler has changed the list, its marks or the serial: they are
    // read once, and the stretch ends at the first call after which it marks no more.
    zeEventEntry* const* const list = m_ActiveEntries.data();
    const size_t size = m_ActiveEntries.size();
    std::uint8_t* const marks = m_ExpiredPlaces.data();
    const std::uint16_t serial = m_Serial;
    PassClock now = clock;
    zeEventMask bits = 0;
    Stretch stop{size, nullptr};
    for (size_t i = place; i < size; ++i) {
        PrefetchAhead(list, size, i);
        zeEventEntry* entry = list[i];
        const std::uint64_t entryBits = entry->m_Bits;
        bits |= static_cast<zeEventMask>(entryBits);
        if ((entryBits & mask) == 0) continue;
        if (entryBits & zeEventEntry::CareBits(zeEventEntry::kCallsWithChecks)) {
            stop = {i, nullptr};
            break;
        }
        entry->m_Delegate(entry->m_UserValue);
        if (!m_Marking) {
            stop = {i, entry};
            break;
        }
        const float lifetime = entry->m_Lifetime;
        if (lifetime == kUnlimitedLifetime || lifetime > now() - entry->m_StartTime) continue;
        if (!RetiresOnTheSpot(entry, serial)) {
            stop = {i, entry};
            break;
        }
        GiveUpPlace(entry, walk);
        marks[i] = 1;
    }
    clock = now;
    seen |= bits;
    return stop;
}

zeEventManager::PlaceIndex* zeEventManager::IndexFor(zeEventMask mask) {
    // A short list is walked faster than an index is kept.
    constexpr size_t kIndexedLength = 64;
    const size_t size = m_ActiveEntries.size();
    if (size < kIndexedLength) return nullptr;
    if (!m_PlaceIndexes) m_PlaceIndexes = std::make_unique<PlaceIndexes>();
    PlaceIndexes& indexes = *m_PlaceIndexes;
    for (PlaceIndex& index : indexes.slots)
        if (index.built && index.mask == mask && index.edits == m_ActiveEdits && index.notes == m_MaskNotes)
            return index.dense ? nullptr : &index;
    // A list that changes between passes (a frame's one-shot entries) would pay for an index it
    // never reads again.
    if (indexes.plainMask != mask || indexes.plainEdits != m_ActiveEdits || indexes.plainNotes != m_MaskNotes) {
        indexes.plainMask = mask;
        indexes.plainEdits = m_ActiveEdits;
        indexes.plainNotes = m_MaskNotes;
        return nullptr;
    }
    PlaceIndex* slot = nullptr;
    for (size_t tried = 0; tried < PlaceIndexes::kSlots && !slot; ++tried) {
        PlaceIndex& candidate = indexes.slots[indexes.next];
        indexes.next = (indexes.next + 1) % PlaceIndexes::kSlots;
        if (candidate.walks == 0) slot = &candidate;
    }
    if (!slot) return nullptr;
    slot->mask = mask;
    slot->edits = m_ActiveEdits;
    slot->notes = m_MaskNotes;
    slot->built = true;
    slot->places.clear();
    zeEventMask all = 0;
    const zeEventEntry* const* list = m_ActiveEntries.data();
    for (size_t i = 0; i < size; ++i) {
        PrefetchAhead(list, size, i);
        const zeEventMask bits = static_cast<zeEventMask>(list[i]->m_Bits);
        all |= bits;
        if (bits & mask) slot->places.push_back(static_cast<std::uint32_t>(i));
    }
    slot->all = all;
    slot->dense = slot->places.size() > size / 4;
    return slot->dense ? nullptr : slot;
}

zeEventManager::Stretch zeEventManager::WalkMarkingIndexed(const PlaceIndex& index, size_t& cursor,
                                                           std::uint16_t walk, PassClock& clock) {
    // As WalkMarking; every indexed entry is selected, and a handler that changes a mask ends the
    // stretch, after which the walk goes on place by place.
    zeEventEntry* const* const list = m_ActiveEntries.data();
    const std::uint32_t* const places = index.places.data();
    const size_t count = index.places.size();
    std::uint8_t* const marks = m_ExpiredPlaces.data();
    const std::uint16_t serial = m_Serial;
    const std::uint64_t notes = m_MaskNotes;
    PassClock now = clock;
    Stretch stop{m_ActiveEntries.size(), nullptr};
    for (; cursor < count; ++cursor) {
        if (cursor + kPrefetchAhead < count) __builtin_prefetch(list[places[cursor + kPrefetchAhead]]);
        const size_t i = places[cursor];
        zeEventEntry* entry = list[i];
        if (entry->m_Bits & zeEventEntry::CareBits(zeEventEntry::kCallsWithChecks)) {
            stop = {i, nullptr};
            break;
        }
        entry->m_Delegate(entry->m_UserValue);
        if (!m_Marking || m_MaskNotes != notes) {
            stop = {i, entry};
            break;
        }
        const float lifetime = entry->m_Lifetime;
        if (lifetime == kUnlimitedLifetime || lifetime > now() - entry->m_StartTime) continue;
        if (!RetiresOnTheSpot(entry, serial)) {
            stop = {i, entry};
            break;
        }
        GiveUpPlace(entry, walk);
        marks[i] = 1;
    }
    clock = now;
    return stop;
}

void zeEventManager::RecordMarked() {
    // The list is as the walk found it, so every marked place still holds its entry. Those
    // retired on the spot get their places back and a record each, in the order of the places,
    // among the walk's other records.
    const size_t recorded = m_ExpiredEntries.size();
    for (size_t place = 0; place < m_ExpiredPlaces.size(); ++place) {
        if (!m_ExpiredPlaces[place]) continue;
        zeEventEntry* entry = m_ActiveEntries[place];
        if (entry->RetiredIn() != m_OpenWalk) continue;  // it has its record
        entry->SetRetiredIn(0);
        entry->AddPlaces(1);
        m_ExpiredEntries.emplace_back(entry, place, false);
    }
    std::inplace_merge(m_ExpiredEntries.begin() + static_cast<std::ptrdiff_t>(m_OpenFirst),
                       m_ExpiredEntries.begin() + static_cast<std::ptrdiff_t>(recorded), m_ExpiredEntries.end(),
                       [](const Expired& a, const Expired& b) { return a.at < b.at; });
}

size_t zeEventManager::SqueezeMarked() {
    // Eight marks at a time: a frame's one-shot entries come in runs, and so do kept ones.
    zeEventEntry** list = m_ActiveEntries.data();
    const std::uint8_t* marks = m_ExpiredPlaces.data();
    const size_t size = m_ActiveEntries.size();
    // A pass that retired nothing (a pick over a world of permanent entries) marked nothing.
    if (size == 0 || !std::memchr(marks, 1, size)) return size;
    constexpr std::uint64_t kAll = 0x0101010101010101;
    size_t kept = 0;
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t run;
        std::memcpy(&run, marks + i, sizeof run);
        if (run == kAll) continue;
        if (run == 0) {
            if (kept != i) std::copy(list + i, list + i + 8, list + kept);
            kept += 8;
            continue;
        }
        for (size_t j = i; j < i + 8; ++j)
            if (!marks[j]) list[kept++] = list[j];
    }
    for (; i < size; ++i)
        if (!marks[i]) list[kept++] = list[i];
    return kept;
}

void zeEventManager::RetireExpired(bool atTheirPlaces, std::uint16_t outer, size_t outerFirst) {
    const size_t first = m_OpenFirst;
    // A handler may have cleared the manager, expired records and all.
    const size_t count = m_ExpiredEntries.size() > first ? m_ExpiredEntries.size() - first : 0;
    const bool squeeze = m_Marking && atTheirPlaces;
    if (!squeeze) StopMarking();
    std::unordered_map<zeEventEntry*, int>& remaining = m_ExpiredCounts;
    remaining.clear();
    bool owned = !atTheirPlaces;  // whether the walk below has any entry to delete
    if (squeeze || count > 0) {
        // A render pass may retire thousands of one-shot entries: they leave the active list in
        // one walk instead of a search apiece, and without a lookup table when each is active
        // only once.
        Expired* expired = m_ExpiredEntries.data() + first;
        size_t kept = 0;
        if (squeeze) {
            // Every expired place is marked; those retired on the spot need nothing more, the
            // recorded ones leave the process's listing here.
            kept = SqueezeMarked();
            for (size_t j = 0; j < count; ++j) {
                if (j + kPrefetchAhead < count) __builtin_prefetch(expired[j + kPrefetchAhead].entry, 1);
                expired[j].entry->AddPlaces(-1);
                UnlistFromProcess(expired[j].entry);
                owned = owned || expired[j].owned;
            }
        } else if (atTheirPlaces) {
            // Those places are also their first (and only) occurrences.
            kept = expired[0].at;
            size_t next = 0;
            // Each entry is visited once: it leaves the process's listing here too, and only an
            // owned one is left for the walk below, which deletes it.
            for (size_t i = kept; i < m_ActiveEntries.size(); ++i) {
                if (next < count && expired[next].at == i) {
                    if (next + kPrefetchAhead < count) __builtin_prefetch(expired[next + kPrefetchAhead].entry, 1);
                    zeEventEntry* entry = expired[next++].entry;
                    entry->AddPlaces(-1);
                    UnlistFromProcess(entry);
                    owned = owned || entry->IsOwned();
                } else
                    m_ActiveEntries[kept++] = m_ActiveEntries[i];
            }
        } else {
            // Each expired occurrence takes the first of its entry's occurrences off the list.
            for (size_t j = 0; j < count; ++j)
                if (expired[j].entry) ++remaining[expired[j].entry];
            for (zeEventEntry* entry : m_ActiveEntries) {
                auto it = remaining.find(entry);
                if (it != remaining.end() && it->second > 0) {
                    --it->second;
                    entry->AddPlaces(-1);
                    continue;
                }
                m_ActiveEntries[kept++] = entry;
            }
        }
        // A pass that retired nothing leaves the list as it was, and its place indexes with it.
        if (kept != m_ActiveEntries.size()) {
            m_ActiveEntries.resize(kept);
            ++m_ActiveEdits;
        }
        if (kept == 0) m_ActiveMasks = 0;
    }
    // The entries retired on the spot have left the list: their places are not counted now.
    m_Marking = false;
    m_OpenWalk = outer;
    m_OpenFirst = outerFirst;

    // By index: deleting an entry may run a dispatch, which appends to the records.
    for (size_t i = first; owned && i < first + count; ++i) {
        if (i + kPrefetchAhead < first + count)
            if (const zeEventEntry* ahead = m_ExpiredEntries[i + kPrefetchAhead].entry) __builtin_prefetch(ahead);
        zeEventEntry* entry = m_ExpiredEntries[i].entry;
        if (!entry) continue;
        m_ExpiredEntries[i].entry = nullptr;
        if (!atTheirPlaces) UnlistFromProcess(entry);
        if (!remaining.empty()) {
            if (int& missing = remaining[entry]; missing > 0) {
                --missing;
                ShowEngineError(L"Unable to find event to delete");
            }
        }
        if (!entry->IsOwned()) continue;
        const bool listed =
            Listed(entry);
        if (listed)
            Destroy(entry);
        else
            ShowEngineError(L"Unable to find event to delete in m_EventEntryList");
    }
    if (m_ExpiredEntries.size() > first)
        m_ExpiredEntries.erase(m_ExpiredEntries.begin() + static_cast<std::ptrdiff_t>(first), m_ExpiredEntries.end());
}

int zeEventManager::Clear() { return ClearEventManager(); }

int zeEventManager::ClearEventManager() {
    m_Messages.clear();
    StopMarking();
    for (zeEventEntry* entry : m_ActiveEntries) {
        entry->SetPlaces(0);
        UnlistFromProcess(entry);
    }
    m_ActiveEntries.clear();
    m_ActiveMasks = 0;
    ++m_ActiveEdits;
    for (zeEventEntry* entry : m_PendingActivations) {
        entry->SetPlaces(0);
        SetQueued(entry, 0);
    }
    m_PendingActivations.clear();
    m_QueuedBits = 0;
    m_EventEntryList.clear();
    m_ListPlaces.clear();
    m_PendingProcessAdds.clear();
    m_PendingProcessReleases.clear();
    m_PendingRemovals.clear();
    m_ExpiredMessages.clear();
    m_TargetedMessages.clear();
    m_ExpiredEntries.clear();
    return 1;
}

}  // namespace Zelta
