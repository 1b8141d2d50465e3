/*
 * Ties a process to its event registrations and undoes that tie when the process goes.
 * Registrations made for the process hang on its chain, those of other processes sit in
 * m_EventEntryList, and releasing gathers both before unregistering them from their managers.
 */
#include "engine/core/Process.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/EventEntry.h"
#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Zelta.h"

namespace Zelta {

zeProcess::zeProcess() : m_WorldName(::Zelta::Zelta::GetInstance()->GetWorldName()) {}

zeProcess::zeProcess(zeRootProcessTag) {}

zeProcess::zeProcess(const zeIParameters* descriptor) : zeProcess() {
    if (!descriptor) {
        ShowEngineError(L"Process constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->GetName();
}

zeProcess::~zeProcess() {
    ReleaseEventEntries();
    // Entries not active anywhere are missed by the release above, so the whole chain is detached
    // too. The next link is read first because the loop clears the links.
    for (zeEventEntry* entry = m_ChainFirst; entry;) {
        zeEventEntry* next = entry->Cold().chainNext;
        entry->Detach();
        entry->ForgetTracker();
        entry->Cold().chainPrev = entry->Cold().chainNext = nullptr;
        entry = next;
    }
}

std::weak_ptr<const void> zeProcess::GetLifeToken() {
    // The process holds the owning pointer, so the weak copies expire with it; the value 0 carries
    // no meaning.
    if (!m_Life) m_Life = std::make_shared<const char>(0);
    return m_Life;
}

int zeProcess::SetName(const std::wstring& name) {
    m_Name = name;
    // Makes name indexes built earlier count as stale at their next Find.
    NoteProcessRenamed();
    return 1;
}

int zeProcess::RegisterEvents(zeIEventManager*) { return 1; }

std::vector<zeIEventEntry*> zeProcess::GetEventEntries() const {
    std::vector<zeIEventEntry*> entries;
    for (zeEventEntry* entry = m_ChainFirst; entry; entry = entry->Cold().chainNext)
        if (entry->GetProcess() == this)
            entries.insert(entries.end(), static_cast<size_t>(entry->GetActivePlaces()), entry);
    entries.insert(entries.end(), m_EventEntryList.begin(), m_EventEntryList.end());
    return entries;
}

int zeProcess::ReleaseEventEntries() {
    // The managers retire the entries at their next housekeeping pass; until then a dispatch
    // still calls a detached entry while this process exists.
    std::vector<zeIEventEntry*> entries = GetEventEntries();
    // Cleared only after the snapshot above, which reads this list.
    m_EventEntryList.clear();
    for (zeIEventEntry* entry : entries) {
        entry->Detach();
        if (zeIEventManager* manager = entry->GetEventManager()) manager->UnregisterEvent(entry, 1);
    }
    return 1;
}

}  // namespace Zelta
