#include "engine/core/EventEntry.h"

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

zeEventEntry::~zeEventEntry() {
    if (m_Tracker) m_Tracker->UnchainEntry(this);
}

int zeEventEntry::SetMask(zeEventMask mask) {
    m_Mask = mask;
    // Every entry is made by a zeEventManager.
    if (m_ActiveCount > 0) static_cast<zeEventManager*>(m_Manager)->NoteActiveMask(mask);
    return 1;
}

}  // namespace Zelta
