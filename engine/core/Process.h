#pragma once
// The base of every engine object and manager: a name, the registrations of it that are active
// on some event manager, and the world it was created in.
#include <memory>
#include <string>
#include <vector>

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
    int AddEventEntry(zeIEventEntry* entry) override;
    int ReleaseEventEntries() override;
    int RemoveEventEntry(zeIEventEntry* entry) override;
    const std::wstring& GetWorldName() const override { return m_WorldName; }

    // False when construction reported a missing record.
    bool IsConstructed() const { return !m_ConstructionFailed; }
    const std::vector<zeIEventEntry*>& GetEventEntries() const { return m_EventEntryList; }
    const std::vector<zeEventEntry*>& GetPendingEntries() const { return m_PendingEntries; }

    // Kept by the event managers: registrations of this process that wait for activation.
    void AddPendingEntry(zeEventEntry* entry) { m_PendingEntries.push_back(entry); }
    void RemovePendingEntry(zeEventEntry* entry);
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
    std::vector<zeIEventEntry*> m_EventEntryList;  // not owned
    // Detached by the destructor, so that no hub activates (and later calls) a process that is
    // gone before its registrations became active.
    std::vector<zeEventEntry*> m_PendingEntries;
    std::shared_ptr<const void> m_Life;  // made when the first registration asks for it
    std::wstring m_WorldName;
    bool m_ConstructionFailed = false;
};

}  // namespace Zelta
