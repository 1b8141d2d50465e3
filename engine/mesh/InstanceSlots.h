#pragma once
// An event's user value is a number, not a pointer, so each instance's subscriptions name it by a
// slot. Slots are never reused: an event still pending for a deleted instance finds no instance.
#include <algorithm>
#include <cstdint>
#include <vector>

namespace Zelta {
class zeIInstance;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeInstanceSlots {
public:
    std::uint32_t Add(zeIInstance* instance) {
        m_Slots.push_back(instance);
        return static_cast<std::uint32_t>(m_Slots.size() - 1);
    }
    zeIInstance* Find(std::uint32_t slot) const { return slot < m_Slots.size() ? m_Slots[slot] : nullptr; }
    void Forget(zeIInstance* instance) {
        std::replace(m_Slots.begin(), m_Slots.end(), instance, static_cast<zeIInstance*>(nullptr));
    }

private:
    std::vector<zeIInstance*> m_Slots;
};

}  // namespace Zelta::Mesh
