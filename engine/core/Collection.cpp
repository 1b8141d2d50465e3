/*
 * Places a group of nodes relative to one shared transform. Setters and AddNode raise a dirty
 * flag; Update turns the transform into a frame matrix and angles, applies them to each member
 * according to its runtime type, and clears the flag. Nested collections and arrays are updated
 * recursively in the same pass. Once RegisterEvents has been called, a hub drives this through
 * OnUpdate and OnRender, which pass the events on to the collection's own subscribers.
 */
#include "engine/core/Collection.h"

#include "engine/core/CollectionArray.h"
#include "engine/core/DescCollection.h"
#include "engine/core/EngineError.h"
#include "engine/core/Instance.h"
#include "engine/core/SceneMath.h"

namespace Zelta {

zeCollection::zeCollection(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescCollection*>(descriptor);
    if (!record) {
        ShowEngineError(L"Collection constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->GetName();
    m_Position = record->m_Position;
    AnglesToDirection(record->m_Rotation, m_Direction, m_Up);
    m_Scale = record->m_Scale;
    // The descriptor's placement is kept a second time because a parent collection overwrites
    // m_Position and its companions on each update. These copies remain the offset it starts from.
    m_MemberPosition = record->m_Position;
    m_MemberRotation = record->m_Rotation;
    m_MemberScale = record->m_Scale;
    m_State = m_Visible;
}

zeCollection::~zeCollection() {
    // Sent while the wrappers still exist, so a handler can still reach the members through
    // GetNode.
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Members.clear();
}

// The node is held as a raw pointer and must stay alive as long as Update can run. A null node is
// accepted, and Update passes over it because every cast fails.
int zeCollection::AddNode(zeINode* node) {
    m_Members.push_back(std::make_unique<zeCollectionNode>(node));
    m_Dirty = 1;
    return 1;
}

zeINode* zeCollection::GetNode(int index) {
    if (index < 0 || index >= static_cast<int>(m_Members.size())) return nullptr;
    return m_Members[static_cast<size_t>(index)]->m_Node;
}

int zeCollection::MarkDirty() {
    m_Dirty = 1;
    return 1;
}

int zeCollection::SetFlag(std::uint8_t flag) {
    m_Suspended = flag;
    return 1;
}

// Members are handled in the order they were added. The nesting must contain no cycle, since a
// collection that reached itself would recurse without end.
int zeCollection::Update() {
    const Mat4 frame = FrameMatrix(m_Position, m_Direction, m_Up, m_Scale);
    Vec3 angles;
    DirectionToAngles(m_Direction, m_Up, angles);
    for (const auto& member : m_Members) {
        zeINode* node = member->m_Node;
        if (auto* instance = dynamic_cast<zeIInstance*>(node)) {
            // Instances are re-placed only when this collection changed, from their initial placement.
            if (!m_Dirty) continue;
            // Starting from the initial values keeps repeated updates from piling up: with a
            // collection scale of 2 and an initial scale of 3, the instance gets 6 on every pass,
            // never 12.
            const Vec3 p = TransformedPoint(*instance->GetInitialPosition(), frame);
            instance->SetPosition(p.x, p.y, p.z);
            Vec3 d, u;
            // Rotations combine by adding angles component by component, so a yaw of 0.5 here and
            // 0.25 on the instance gives 0.75.
            AnglesToDirection(angles + *instance->GetInitialRotation(), d, u);
            instance->SetDirection(d.x, d.y, d.z);
            instance->SetUp(u.x, u.y, u.z);
            const Vec3 s = MultiplyComponents(m_Scale, *instance->GetInitialScale());
            instance->SetScale(s.x, s.y, s.z);
            instance->SetVisible(m_Visible);
        } else if (auto* collection = dynamic_cast<zeCollection*>(node)) {
            // Runs even when this collection is clean, because the nested one may have changed.
            // Its setters ignore equal values, so an unmoved child does not become dirty.
            const Vec3 p = TransformedPoint(*collection->GetMemberPosition(), frame);
            collection->SetPosition(p.x, p.y, p.z);
            Vec3 d, u;
            AnglesToDirection(angles + *collection->GetMemberRotation(), d, u);
            collection->SetDirection(d.x, d.y, d.z);
            collection->SetUp(u.x, u.y, u.z);
            const Vec3 s = MultiplyComponents(m_Scale, *collection->GetMemberScale());
            collection->SetScale(s.x, s.y, s.z);
            // Passes the change down even when every setter above found an equal value, so that
            // the child's instances are placed again.
            if (m_Dirty) collection->MarkDirty();
            collection->Update();
        } else if (auto* array = dynamic_cast<zeCollectionArray*>(node)) {
            // An array has no offset of its own: it takes this transform as it is and relays it to
            // its selected collection.
            array->SetPosition(m_Position.x, m_Position.y, m_Position.z);
            array->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
            array->SetUp(m_Up.x, m_Up.y, m_Up.z);
            array->SetScale(m_Scale.x, m_Scale.y, m_Scale.z);
            array->SetVisible(m_Visible);
            array->Update();
        }
    }
    // Cleared only after the loop, since the branches above read it for each member.
    m_Dirty = 0;
    return 1;
}

// Members are placed before the event goes out, so subscribers see this frame's positions. The
// suspend flag is checked here and not in Update, so a parent can still move a suspended
// collection.
void zeCollection::OnUpdate(std::uint32_t) {
    if (m_Suspended) return;
    Update();
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
}

void zeCollection::OnRender(std::uint32_t) {
    if (m_Suspended) return;
    Dispatch(ZE_EVENT_RENDER);
    Dispatch(ZE_EVENT_RENDER_NO_DEPTH);
}

// A null hub counts as success and leaves the collection unsubscribed.
int zeCollection::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeCollection::OnUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeCollection::OnRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

}  // namespace Zelta
