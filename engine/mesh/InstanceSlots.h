#pragma once
// An event's user value is a number, not a pointer, so each instance's subscriptions name it by a
// slot. Slots are never reused: an event still pending for a deleted instance finds no instance.
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Zelta {
class zeIInstance;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeInstanceSlots {
public:
    std::uint32_t Add(zeIInstance* instance) {
        m_Slots.push_back(instance);
        const auto slot = static_cast<std::uint32_t>(m_Slots.size() - 1);
        m_Held.emplace(instance, slot);
        return slot;
    }
    zeIInstance* Find(std::uint32_t slot) const { return slot < m_Slots.size() ? m_Slots[slot] : nullptr; }
    // Empties every slot of the instance. Found through the held slots, not by walking them all:
    // the slots of every instance ever made stay, and editing makes and deletes many.
    void Forget(zeIInstance* instance) {
        const auto [first, last] = m_Held.equal_range(instance);
        for (auto it = first; it != last; ++it) m_Slots[it->second] = nullptr;
        m_Held.erase(first, last);
    }

private:
    std::vector<zeIInstance*> m_Slots;
    std::unordered_multimap<zeIInstance*, std::uint32_t> m_Held;  // the slots not yet forgotten
};

}  // namespace Zelta::Mesh
