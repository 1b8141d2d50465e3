/*
 * Ties an event registration to its manager and process: destruction unchains it, while detaching
 * and mask changes are passed on to the manager.
 */
#include "engine/core/EventEntry.h"

#include <cstddef>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {

zeEventEntry::~zeEventEntry() {
    // Slab() steps back (room + 1) * 3 units of 16 bytes, so room 2 finds the head 144 bytes
    // before it.
    static_assert(sizeof(zeEventEntry) == 48, "three entries to two cache lines");
    static_assert(sizeof(zeEventSlab) <= sizeof(zeEventEntry), "a slab's head fits the room before its first entry");
    if (Cold().tracker) Cold().tracker->UnchainEntry(this);
    // Ended by hand, as the constructor placed it in the slab.
    std::destroy_at(&Cold());
}

namespace {
// Every entry is made by a zeEventManager.
zeEventManager* ManagerOf(const zeEventEntry* entry) { return static_cast<zeEventManager*>(entry->GetEventManager()); }
}  // namespace

std::int32_t zeEventEntry::GetActivePlaces() const { return ManagerOf(this)->ActiveOf(this); }

std::int32_t zeEventEntry::GetQueuedActivations() const { return ManagerOf(this)->QueuedOf(this); }

int zeIEventEntry::Detach() {
    auto* self = static_cast<zeEventEntry*>(this);
    // The tracker and life token stay, so IsCallable() holds until a tracked process is destroyed.
    self->Cold().process = nullptr;
    self->m_Bits |= zeEventEntry::CareBits(zeEventEntry::kDetached);
    ManagerOf(self)->NoteDetached(self);
    return 1;
}

int zeIEventEntry::SetMask(zeEventMask mask) {
    auto* self = static_cast<zeEventEntry*>(this);
    self->SetMaskBits(mask);
    zeEventManager* manager = ManagerOf(self);
    // Otherwise Dispatch could skip a pass that only the new bits answer.
    if (manager->ActiveOf(self) > 0) manager->NoteActiveMask(mask);
    if (manager->QueuedOf(self) > 0) manager->NoteQueuedMask(mask);
    return 1;
}

}  // namespace Zelta
