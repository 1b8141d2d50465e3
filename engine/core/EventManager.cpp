#include "engine/core/EventManager.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"

namespace Zelta {
namespace {
float Now() { return ::Zelta::Zelta::GetInstance()->GetTime(); }

// The clock as a pass sees it: read once, when the first entry that can run out asks.
class PassClock {
public:
    float operator()() {
        if (!m_Read) {
            m_Now = Now();
            m_Read = true;
        }
        return m_Now;
    }

private:
    float m_Now = 0.0f;
    bool m_Read = false;
};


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
    if (!entry->m_Tracked) process->AddEventEntry(entry);
}

inline __attribute__((always_inline)) void zeEventManager::UnlistFromProcess(zeEventEntry* entry) {
    if (zeIProcess* process = entry->GetProcess(); process && !entry->m_Tracked) process->RemoveEventEntry(entry);
}

zeEventManager::~zeEventManager() { ClearEventManager(); }

void zeEventManager::QueueActivationGrowing(zeEventEntry* entry) {
    m_PendingActivations.push_back(entry);
    ++entry->m_PendingCount;
}

zeIEventEntry* zeEventManager::CreateEvent(zeEventMask mask, const zeDelegate& delegate, zeIProcess* process,
                                           std::uint32_t userValue, float lifetime, float startTime,
                                           std::int32_t position, bool owned) {
    zeProcess* tracker = dynamic_cast<zeProcess*>(process);
    auto entry = std::make_unique<zeEventEntry>(mask, delegate, process, tracker,
                                                tracker ? tracker->GetLifeToken() : std::weak_ptr<const void>(), this,
                                                userValue, lifetime, startTime, position, owned);
    zeEventEntry* raw = entry.get();
    if (tracker) tracker->ChainEntry(raw);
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
    if (entry->m_PendingCount == 0) return;
    entry->m_PendingCount = 0;
    std::erase(m_PendingActivations, entry);
}

void zeEventManager::TakeOut(zeEventEntry* entry) {
    // Every occurrence in the active list, and every expired one already taken off it, is
    // listed once with the process.
    const auto listed = entry->m_ActiveCount + std::count_if(m_ExpiredEntries.begin(), m_ExpiredEntries.end(),
                                                             [entry](const Expired& e) { return e.entry == entry; });
    if (entry->m_ActiveCount > 0) std::erase(m_ActiveEntries, entry);
    if (m_ActiveEntries.empty()) m_ActiveMasks = 0;
    entry->m_ActiveCount = 0;
    ++m_ActiveEdits;
    if (zeIProcess* process = entry->GetProcess(); process && !entry->m_Tracked)
        for (std::ptrdiff_t i = 0; i < listed; ++i) process->RemoveEventEntry(entry);
    DropActivations(entry);
    // These two may be walked right now: their loops skip the cleared places.
    std::replace(m_PendingRemovals.begin(), m_PendingRemovals.end(), entry, static_cast<zeEventEntry*>(nullptr));
    for (Expired& expired : m_ExpiredEntries)
        if (expired.entry == entry) expired.entry = nullptr;
}

void zeEventManager::Destroy(zeEventEntry* entry) {
    TakeOut(entry);
    auto it = std::find_if(m_EventEntryList.begin(), m_EventEntryList.end(),
                           [entry](const std::unique_ptr<zeEventEntry>& e) { return e.get() == entry; });
    if (it != m_EventEntryList.end()) m_EventEntryList.erase(it);
}

void zeEventManager::Retire(zeEventEntry* entry) {
    UnlistFromProcess(entry);
    if (entry->m_ActiveCount > 0 && EraseFirst(m_ActiveEntries, entry))
        --entry->m_ActiveCount;
    else
        ShowEngineError(L"Unable to find event to delete");
    ++m_ActiveEdits;
    if (!entry->IsOwned()) return;
    auto it = std::find_if(m_EventEntryList.begin(), m_EventEntryList.end(),
                           [entry](const std::unique_ptr<zeEventEntry>& e) { return e.get() == entry; });
    if (it == m_EventEntryList.end()) {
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

    std::vector<zeEventEntry*> orphans;
    for (size_t i = 0; i < m_PendingActivations.size(); ++i) {
        PrefetchAhead(m_PendingActivations.data(), m_PendingActivations.size(), i);
        zeEventEntry* entry = m_PendingActivations[i];
        if (entry->m_PendingCount > 0) --entry->m_PendingCount;
        zeIProcess* process = entry->GetProcess();
        // Its process went before the entry became active: there is nobody to call.
        if (!process) {
            orphans.push_back(entry);
            continue;
        }
        const std::int32_t position = entry->GetPosition();
        if (position < 0 || static_cast<size_t>(position) >= m_ActiveEntries.size())
            Append(m_ActiveEntries, entry);
        else
            m_ActiveEntries.insert(m_ActiveEntries.begin() + position, entry);
        ++entry->m_ActiveCount;
        m_ActiveMasks |= entry->GetMask();
        ListWithProcess(entry, process);
    }
    if (!m_PendingActivations.empty()) ++m_ActiveEdits;
    m_PendingActivations.clear();
    for (zeEventEntry* entry : orphans) {
        const bool listed = std::any_of(m_EventEntryList.begin(), m_EventEntryList.end(),
                                        [entry](const std::unique_ptr<zeEventEntry>& e) { return e.get() == entry; });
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

    // Expired entries are retired after the pass; when every one of them is active only at the
    // place it was called from and the handlers left the list alone, they leave it from there.
    const std::uint64_t editsBefore = m_ActiveEdits;
    const std::uint64_t notesBefore = m_MaskNotes;
    bool atTheirPlaces = true;
    // Handlers post to the messages, never to the targeted ones: this holds for the whole pass.
    const bool targeted = !m_TargetedMessages.empty();
    PassClock now;
    zeEventMask seen = 0;
    const bool walked = targeted || (mask & m_ActiveMasks) != 0;
    for (size_t i = 0; walked && i < m_ActiveEntries.size(); ++i) {
        PrefetchAhead(m_ActiveEntries.data(), m_ActiveEntries.size(), i);
        zeEventEntry* entry = m_ActiveEntries[i];
        seen |= entry->GetMask();
        bool selected = (entry->GetMask() & mask) != 0;
        for (size_t m = 0; targeted && !selected && m < m_TargetedMessages.size(); ++m) {
            const zeEventMessage* message = m_TargetedMessages[m];
            selected = (message->mask & entry->GetMask()) != 0 && message->target == entry->GetProcess();
        }
        if (!selected) continue;
        // A detached entry runs until its queued removal retires it at the next housekeeping
        // pass (a manager that releases its registrations on reset stays bound meanwhile), but
        // not once its process is gone: its handler would run on freed memory.
        if (!entry->IsCallable()) continue;
        const zeDelegate& delegate = entry->GetDelegate();
        if (delegate.IsEmpty())
            ShowEngineError(L"Delegate is empty");
        else
            delegate(entry->GetUserValue());
        // The clock is read only for entries that can run out.
        if (const float lifetime = entry->GetLifetime();
            lifetime != kUnlimitedLifetime && lifetime <= now() - entry->GetStartTime()) {
            Append(m_ExpiredEntries, entry, i);
            atTheirPlaces = atTheirPlaces && entry->m_ActiveCount == 1;
        }
    }
    // A whole walk over a list nobody changed knows every bit exactly.
    if (walked && m_ActiveEdits == editsBefore && m_MaskNotes == notesBefore) m_ActiveMasks = seen;

    RetireExpired(atTheirPlaces && m_ActiveEdits == editsBefore);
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

void zeEventManager::RetireExpired(bool atTheirPlaces) {
    if (m_ExpiredEntries.empty()) return;
    // A render pass may retire thousands of one-shot entries: they leave the active list in one
    // walk instead of a search apiece, and without a lookup table when each is active only once.
    std::unordered_map<zeEventEntry*, int>& remaining = m_ExpiredCounts;
    remaining.clear();
    size_t kept = 0;
    bool owned = !atTheirPlaces;  // whether the walk below has any entry to delete
    if (atTheirPlaces) {
        // Those places are also their first (and only) occurrences.
        kept = m_ExpiredEntries.front().at;
        size_t next = 0;
        // Each entry is visited once: it leaves the process's listing here too, and only an owned
        // one is left for the walk below, which deletes it.
        for (size_t i = kept; i < m_ActiveEntries.size(); ++i) {
            if (next < m_ExpiredEntries.size() && m_ExpiredEntries[next].at == i) {
                if (next + kPrefetchAhead < m_ExpiredEntries.size())
                    __builtin_prefetch(m_ExpiredEntries[next + kPrefetchAhead].entry, 1);
                zeEventEntry* entry = m_ExpiredEntries[next].entry;
                --entry->m_ActiveCount;
                UnlistFromProcess(entry);
                if (entry->IsOwned())
                    owned = true;
                else
                    m_ExpiredEntries[next].entry = nullptr;
                ++next;
            } else
                m_ActiveEntries[kept++] = m_ActiveEntries[i];
        }
    } else {
        // Each expired occurrence takes the first of its entry's occurrences off the list.
        for (const Expired& expired : m_ExpiredEntries)
            if (expired.entry) ++remaining[expired.entry];
        for (zeEventEntry* entry : m_ActiveEntries) {
            auto it = remaining.find(entry);
            if (it != remaining.end() && it->second > 0) {
                --it->second;
                --entry->m_ActiveCount;
                continue;
            }
            m_ActiveEntries[kept++] = entry;
        }
    }
    m_ActiveEntries.resize(kept);
    if (kept == 0) m_ActiveMasks = 0;
    ++m_ActiveEdits;

    for (size_t i = 0; owned && i < m_ExpiredEntries.size(); ++i) {
        if (i + kPrefetchAhead < m_ExpiredEntries.size())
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
        const bool listed = std::any_of(m_EventEntryList.begin(), m_EventEntryList.end(),
                                        [entry](const std::unique_ptr<zeEventEntry>& e) { return e.get() == entry; });
        if (listed)
            Destroy(entry);
        else
            ShowEngineError(L"Unable to find event to delete in m_EventEntryList");
    }
    m_ExpiredEntries.clear();
}

int zeEventManager::Clear() { return ClearEventManager(); }

int zeEventManager::ClearEventManager() {
    m_Messages.clear();
    for (zeEventEntry* entry : m_ActiveEntries) {
        entry->m_ActiveCount = 0;
        UnlistFromProcess(entry);
    }
    m_ActiveEntries.clear();
    m_ActiveMasks = 0;
    ++m_ActiveEdits;
    for (zeEventEntry* entry : m_PendingActivations) entry->m_PendingCount = 0;
    m_PendingActivations.clear();
    m_EventEntryList.clear();
    m_PendingProcessAdds.clear();
    m_PendingProcessReleases.clear();
    m_PendingRemovals.clear();
    m_ExpiredMessages.clear();
    m_TargetedMessages.clear();
    m_ExpiredEntries.clear();
    return 1;
}

}  // namespace Zelta
