#pragma once
// The base of every engine object and manager: a name, the registrations of it that are active
// on some event manager, and the world it was created in.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventEntry.h"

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

// An ordered list of processes; the root and the managers own the processes in theirs.
using zeProcessList = std::vector<zeIProcess*>;

// The registrations of a process that wait for activation, each listed once, in the order they
// were first queued.
class zePendingEntries {
public:
    class iterator {
    public:
        explicit iterator(zeEventEntry* entry) : m_Entry(entry) {}
        zeEventEntry* operator*() const { return m_Entry; }
        iterator& operator++() {
            m_Entry = m_Entry->m_PendingNext;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Entry == other.m_Entry; }
        bool operator!=(const iterator& other) const { return m_Entry != other.m_Entry; }

    private:
        zeEventEntry* m_Entry;
    };
    explicit zePendingEntries(zeEventEntry* first) : m_First(first) {}
    iterator begin() const { return iterator(m_First); }
    iterator end() const { return iterator(nullptr); }
    bool empty() const { return m_First == nullptr; }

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
    // Final, so that the event managers' per-frame calls on a zeProcess are direct.
    int AddEventEntry(zeIEventEntry* entry) final {
        m_EventEntryList.push_back(entry);
        return 1;
    }
    int ReleaseEventEntries() override;
    int RemoveEventEntry(zeIEventEntry* entry) final;
    const std::wstring& GetWorldName() const override { return m_WorldName; }

    // False when construction reported a missing record.
    bool IsConstructed() const { return !m_ConstructionFailed; }
    const std::vector<zeIEventEntry*>& GetEventEntries() const { return m_EventEntryList; }
    zePendingEntries GetPendingEntries() const { return zePendingEntries(m_PendingFirst); }

    // Kept by the event managers: registrations of this process that wait for activation, once
    // per queued activation.
    void AddPendingEntry(zeEventEntry* entry) {
        if (entry->m_PendingCount++ == 0) LinkPending(entry);
    }
    void RemovePendingEntry(zeEventEntry* entry) {
        if (entry->m_PendingCount > 0 && --entry->m_PendingCount == 0) UnlinkPending(entry);
    }
    // Every queued activation of the entry at once.
    void DropPendingEntry(zeEventEntry* entry) {
        if (entry->m_PendingCount > 0) {
            entry->m_PendingCount = 0;
            UnlinkPending(entry);
        }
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
    void LinkPending(zeEventEntry* entry) {
        entry->m_PendingPrev = m_PendingLast;
        entry->m_PendingNext = nullptr;
        (m_PendingLast ? m_PendingLast->m_PendingNext : m_PendingFirst) = entry;
        m_PendingLast = entry;
    }
    void UnlinkPending(zeEventEntry* entry) {
        (entry->m_PendingPrev ? entry->m_PendingPrev->m_PendingNext : m_PendingFirst) = entry->m_PendingNext;
        (entry->m_PendingNext ? entry->m_PendingNext->m_PendingPrev : m_PendingLast) = entry->m_PendingPrev;
        entry->m_PendingPrev = entry->m_PendingNext = nullptr;
    }

    std::vector<zeIEventEntry*> m_EventEntryList;  // not owned
    // Detached by the destructor, so that no hub activates (and later calls) a process that is
    // gone before its registrations became active.
    zeEventEntry* m_PendingFirst = nullptr;
    zeEventEntry* m_PendingLast = nullptr;
    std::shared_ptr<const void> m_Life;  // made when the first registration asks for it
    std::wstring m_WorldName;
    bool m_ConstructionFailed = false;
};

inline int zeProcess::RemoveEventEntry(zeIEventEntry* entry) {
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
