/*
 * Relays one transform, visibility and the update and render events to a single selected member
 * out of a list. Setters only store values; Update copies them into the selected collection and
 * lets it place its own members. The events go to the selected member's hub, not to the array's
 * own, and the other members receive nothing from here.
 */
#include "engine/core/CollectionArray.h"

#include "engine/core/Collection.h"
#include "engine/core/DescCollectionArray.h"
#include "engine/core/EngineError.h"

namespace Zelta {

zeCollectionArray::zeCollectionArray(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescCollectionArray*>(descriptor);
    if (!record) {
        ShowEngineError(L"CollectionArray constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->GetName();
    m_Position = record->m_Position;
    AnglesToDirection(record->m_Rotation, m_Direction, m_Up);
    m_Scale = record->m_Scale;
}

zeCollectionArray::~zeCollectionArray() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Members.clear();
}

// Like the other setters here, this keeps no dirty flag. The new value reaches the selected
// collection at the next Update, and that collection's own setters detect whether anything
// changed.
int zeCollectionArray::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    return 1;
}

int zeCollectionArray::SetDirection(float x, float y, float z) {
    m_Direction = {x, y, z};
    return 1;
}

int zeCollectionArray::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    return 1;
}

int zeCollectionArray::SetScale(float x, float y, float z) {
    m_Scale = {x, y, z};
    return 1;
}

int zeCollectionArray::SetVisible(int visible) {
    m_Visible = visible;
    return 1;
}

int zeCollectionArray::SetEnabled(int enabled) {
    m_Enabled = enabled;
    return 1;
}

// The selected index starts at 0, so the first node added is the one that gets driven.
int zeCollectionArray::AddNode(zeINode* node) {
    m_Members.push_back(std::make_unique<zeCollectionArrayNode>(node));
    return 1;
}

zeINode* zeCollectionArray::GetNode(int index) {
    if (index < 0 || index >= static_cast<int>(m_Members.size())) return nullptr;
    return m_Members[static_cast<size_t>(index)]->m_Node;
}

// Null while the array is empty, which callers have to check.
zeINode* zeCollectionArray::Selected() { return GetNode(m_Selected); }

// The cast fails for an empty array or a member that is not a collection, and the call then does
// nothing but still returns 1. The collection's position is replaced by the array's, without
// adding its member offset.
int zeCollectionArray::Update() {
    if (auto* collection = dynamic_cast<zeCollection*>(Selected())) {
        collection->SetPosition(m_Position.x, m_Position.y, m_Position.z);
        collection->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
        collection->SetUp(m_Up.x, m_Up.y, m_Up.z);
        collection->SetScale(m_Scale.x, m_Scale.y, m_Scale.z);
        collection->SetVisible(m_Visible);
        collection->Update();
    }
    return 1;
}

// The transform is copied before the dispatch so that the member's subscribers work with this
// frame's placement. The collection's own OnUpdate is not involved, so its suspend flag is not
// consulted on this path.
void zeCollectionArray::OnUpdate(std::uint32_t) {
    zeINode* selected = Selected();
    if (!selected) return;
    Update();
    if (zeIEventManager* hub = selected->GetEventManager()) hub->Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
}

void zeCollectionArray::OnRender(std::uint32_t) {
    zeINode* selected = Selected();
    if (!selected) return;
    if (zeIEventManager* hub = selected->GetEventManager()) hub->Dispatch(ZE_EVENT_RENDER);
}

// With a null hub the array stays unsubscribed. A parent collection can still move it by calling
// Update, but that call alone dispatches nothing on the selected member's hub.
int zeCollectionArray::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeCollectionArray::OnUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeCollectionArray::OnRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta
