#pragma once
// The base of every engine object and manager: a name, the registrations of it that are active
// on some event manager, and the world it was created in.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventEntry.h"
#include "engine/core/ProcessList.h"

namespace Zelta {

class zeIEventManager;
class zeIEventEntry;
class zeEventEntry;
class zeIParameters;

class zeIProcess {
public:
    virtual ~zeIProcess() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int SetName(const std::wstring& name) = 0;
    // Subscribes the process's handlers on the given manager.
    virtual int RegisterEvents(zeIEventManager* manager) = 0;
    virtual int AddEventEntry(zeIEventEntry* entry) = 0;
    virtual int ReleaseEventEntries() = 0;
    virtual int RemoveEventEntry(zeIEventEntry* entry) = 0;
    virtual const std::wstring& GetWorldName() const = 0;
};


// The registrations of a process that wait for activation, each listed once.
class zePendingEntries {
public:
    class iterator {
    public:
        explicit iterator(zeEventEntry* entry) : m_Entry(Waiting(entry)) {}
        zeEventEntry* operator*() const { return m_Entry; }
        iterator& operator++() {
            m_Entry = Waiting(m_Entry->Cold().chainNext);
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Entry == other.m_Entry; }
        bool operator!=(const iterator& other) const { return m_Entry != other.m_Entry; }

    private:
        // The first entry of the chain from `entry` on with a queued activation.
        static zeEventEntry* Waiting(zeEventEntry* entry) {
            while (entry && entry->GetQueuedActivations() == 0) entry = entry->Cold().chainNext;
            return entry;
        }
        zeEventEntry* m_Entry;
    };
    explicit zePendingEntries(zeEventEntry* first) : m_First(first) {}
    iterator begin() const { return iterator(m_First); }
    iterator end() const { return iterator(nullptr); }
    bool empty() const { return begin() == end(); }

private:
    zeEventEntry* m_First;
};

class zeProcess : public zeIProcess {
public:
    // The base part of every engine object: no name, the root's current world.
    zeProcess();
    // From a creation record: its name. A missing record is reported and marks the object as
    // not constructed, so that its creator yields nothing.
    explicit zeProcess(const zeIParameters* descriptor);
    ~zeProcess() override;
    zeProcess(const zeProcess&) = delete;
    zeProcess& operator=(const zeProcess&) = delete;

    const std::wstring& GetName() const override { return m_Name; }
    int SetName(const std::wstring& name) override;
    int RegisterEvents(zeIEventManager* manager) override;
    // Final, so that the event managers' per-frame calls on a zeProcess are direct. A
    // registration made for this process is listed by its places in its manager's active list:
    // listing and unlisting it cost nothing.
    int AddEventEntry(zeIEventEntry* entry) final {
        if (entry && !Chained(entry)) m_EventEntryList.push_back(entry);
        return 1;
    }
    int ReleaseEventEntries() override;
    int RemoveEventEntry(zeIEventEntry* entry) final;
    const std::wstring& GetWorldName() const override { return m_WorldName; }

    // False when construction reported a missing record.
    bool IsConstructed() const { return !m_ConstructionFailed; }
    // The registrations active on some event manager, once per place they hold there.
    std::vector<zeIEventEntry*> GetEventEntries() const;
    zePendingEntries GetPendingEntries() const { return zePendingEntries(m_ChainFirst); }

    // Every registration made for this process, chained from its creation by an event manager
    // until it is deleted, so that the process can detach them all when it goes first.
    void ChainEntry(zeEventEntry* entry) {
        zeEventEntryCold& links = entry->Cold();
        links.chainPrev = m_ChainLast;
        links.chainNext = nullptr;
        (m_ChainLast ? m_ChainLast->Cold().chainNext : m_ChainFirst) = entry;
        m_ChainLast = entry;
    }
    void UnchainEntry(zeEventEntry* entry) {
        zeEventEntryCold& links = entry->Cold();
        (links.chainPrev ? links.chainPrev->Cold().chainNext : m_ChainFirst) = links.chainNext;
        (links.chainNext ? links.chainNext->Cold().chainPrev : m_ChainLast) = links.chainPrev;
        links.chainPrev = links.chainNext = nullptr;
    }
    // Expires when the process is destroyed: a registration it released while alive may still
    // run until its hub's next housekeeping pass, one of a destroyed process may not.
    std::weak_ptr<const void> GetLifeToken();

protected:
    struct zeRootProcessTag {};
    // The engine root's own process part: it cannot ask the root for a world name.
    explicit zeProcess(zeRootProcessTag);
    void MarkConstructionFailed() { m_ConstructionFailed = true; }

    std::wstring m_Name;

private:
    // The entry, when it is one chained to this process.
    zeEventEntry* Chained(zeIEventEntry* entry) const {
        // Every registration is a zeEventEntry.
        auto* own = static_cast<zeEventEntry*>(entry);
        return own && own->GetTracker() == this ? own : nullptr;
    }

    std::vector<zeIEventEntry*> m_EventEntryList;  // listed entries of other processes; not owned
    // Detached by the destructor, so that no hub activates, calls or lists a process that is
    // gone while its registrations live on.
    zeEventEntry* m_ChainFirst = nullptr;
    zeEventEntry* m_ChainLast = nullptr;
    std::shared_ptr<const void> m_Life;  // made when the first registration asks for it
    std::wstring m_WorldName;
    bool m_ConstructionFailed = false;
};

inline int zeProcess::RemoveEventEntry(zeIEventEntry* entry) {
    if (Chained(entry)) return 1;
    // Any occurrence leaves the same list as the first: search from the end, where the entry
    // activated last (a one-shot request) is.
    if (!m_EventEntryList.empty() && m_EventEntryList.back() == entry) {
        m_EventEntryList.pop_back();
        return 1;
    }
    for (auto it = m_EventEntryList.end(); it != m_EventEntryList.begin();) {
        if (*--it == entry) {
            m_EventEntryList.erase(it);
            break;
        }
    }
    return 1;
}

}  // namespace Zelta
