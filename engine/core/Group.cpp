/*
 * Owns a list of elements and turns update, render and shutdown into events on its own event
 * manager. Element pointers it returns survive growth of the list, because the list holds owning
 * pointers and not the elements themselves; they die with DeleteAllElements or the group.
 */
#include "engine/core/Group.h"

#include "engine/core/Element.h"

namespace Zelta {

zeGroup::zeGroup(const std::wstring& name, zeIInstance* owner) : m_OwnerInstance(owner) { m_Name = name; }

zeGroup::~zeGroup() {
    // Sent before the elements are deleted, so that they still exist while the event is handled.
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteAllElements();
}

int zeGroup::SetFlag(int flag) {
    m_Flag = flag;
    return 1;
}

zeIElement* zeGroup::CreateElement(const std::wstring& name, const Vec3& localPosition, const Vec3& localRotation,
                                   const BoundingBox& localBox, const Vec3& pivotRotationDegrees,
                                   const Vec3& pivotScale, const Vec3& pivotOffset) {
    m_Elements.push_back(std::make_unique<zeElement>(name, this, localPosition, localRotation, pivotRotationDegrees,
                                                     localBox, pivotScale, pivotOffset));
    return m_Elements.back().get();
}

// Takes ownership from the caller. Unlike CreateElement, it does not pass this group to the
// element.
zeIElement* zeGroup::AdoptElement(std::unique_ptr<zeIElement> element) {
    m_Elements.push_back(std::move(element));
    return m_Elements.back().get();
}

zeIElement* zeGroup::GetElement(int index) {
    // The negative test must come before the cast, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(m_Elements.size())) return nullptr;
    return m_Elements[static_cast<size_t>(index)].get();
}

int zeGroup::DeleteAllElements() {
    m_Elements.clear();
    return 1;
}

int zeGroup::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeGroup::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

}  // namespace Zelta
