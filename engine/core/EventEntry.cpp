#include "engine/core/EventEntry.h"

#include <cstddef>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

zeEventEntry::~zeEventEntry() {
    static_assert(offsetof(zeEventEntry, m_Owned) < 64, "the per-frame fields share one cache line");
    if (m_Tracker) m_Tracker->UnchainEntry(this);
}

int zeIEventEntry::SetMask(zeEventMask mask) {
    auto* self = static_cast<zeEventEntry*>(this);
    self->m_Mask = mask;
    // Every entry is made by a zeEventManager.
    if (self->m_ActiveCount > 0) static_cast<zeEventManager*>(self->m_Manager)->NoteActiveMask(mask);
    return 1;
}

}  // namespace Zelta
