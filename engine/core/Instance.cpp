/*
 * Maintains one placed instance: its frame, world matrix, box and links to others. UpdateTransform
 * is the hub: it works out the world frame, hands it to the elements, has UpdateBoundingBox gather
 * their boxes, then runs the attached instances, which build on the matrix just set. Box writes
 * raise a counter shared by all instances and reach the watcher through NoteChange. Attachment is
 * recorded on both sides, in the holder's child list and the child's list of holders, so either
 * can be destroyed first.
 */
#include "engine/core/Instance.h"

#include <algorithm>
#include <utility>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/SceneMath.h"

namespace Zelta {

namespace {
std::uint64_t g_InstanceBoxGeneration = 0;
}  // namespace

std::uint64_t InstanceBoxGeneration() { return g_InstanceBoxGeneration; }

// The placement given also becomes the one Reset restores. No transform update runs here, so until
// the first one the box keeps its default of -10 to 10 on each axis.
zeInstance::zeInstance(const std::wstring& name, const Vec3& scale, const Vec3& rotation, int visible,
                       const Vec3& position)
    : m_Position(position),
      m_Rotation(rotation),
      m_Scale(scale),
      m_InitialPosition(position),
      m_InitialRotation(rotation),
      m_InitialScale(scale),
      m_Visible(visible),
      m_InitialVisible(visible),
      m_Centre(position) {
    m_Name = name;
    AnglesToDirection(m_Rotation, m_Direction, m_Up);
    ++g_InstanceBoxGeneration;
}

// The order matters: the watcher is cleared before it is told, so nothing later in the teardown
// can reach it, and the shutdown event goes out while the groups still exist.
zeInstance::~zeInstance() {
    ++g_InstanceBoxGeneration;
    if (zeINodeWatcher* watcher = std::exchange(m_Watcher, nullptr)) watcher->OnNodeGone(this);
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteAllGroups();
    // Nothing may keep walking to this instance once it is gone.
    for (zeInstance* holder : m_ListedBy) std::erase(holder->m_Children, static_cast<zeIInstance*>(this));
    // A zeInstance parent that listed this one has already dropped it in the loop above; this call
    // serves a parent of another kind, which m_ListedBy cannot hold.
    if (m_Parent) m_Parent->RemoveChildInstance(this);
    for (zeIInstance* child : m_Children) {
        if (child->GetParent() == this) child->SetParent(nullptr);
        if (auto* c = dynamic_cast<zeInstance*>(child)) c->ForgetHolder(this);
    }
}

void zeInstance::ForgetHolder(zeInstance* holder) { std::erase(m_ListedBy, holder); }

bool zeInstance::Watch(zeINodeWatcher* watcher) {
    if (m_Watcher && m_Watcher != watcher) return false;
    m_Watcher = watcher;
    m_ChangeNoted = false;
    return true;
}

void zeInstance::Unwatch(zeINodeWatcher* watcher) {
    if (m_Watcher != watcher) return;
    m_Watcher = nullptr;
    m_ChangeNoted = false;
}

int zeInstance::RemoveChildInstance(zeIInstance* child) {
    auto it = std::find(m_Children.begin(), m_Children.end(), child);
    if (it == m_Children.end()) return 1;
    m_Children.erase(it);
    // Only the first listing goes. With a child added twice, the first removal leaves one listing
    // and keeps the holder noted, since the child's destructor must still find this list; the
    // second removal drops both notes. The child's parent pointer is not touched.
    if (auto* c = dynamic_cast<zeInstance*>(child))
        if (std::find(m_Children.begin(), m_Children.end(), child) == m_Children.end()) c->ForgetHolder(this);
    return 1;
}

int zeInstance::AddChildInstance(zeIInstance* child) {
    if (!child) return 1;
    m_Children.push_back(child);
    if (auto* c = dynamic_cast<zeInstance*>(child)) c->NoteListedBy(this);
    return 1;
}

zeIInstance* zeInstance::GetChildInstance(int index) {
    if (index < 0 || index >= static_cast<int>(m_Children.size())) return nullptr;
    return m_Children[static_cast<size_t>(index)];
}

int zeInstance::SetVisible(int visible) {
    m_Visible = visible;
    for (zeIInstance* child : m_Children) child->SetVisible(visible);
    return 1;
}

int zeInstance::SetEnabled(int enabled) {
    m_Enabled = enabled;
    NoteChange();
    for (zeIInstance* child : m_Children) child->SetEnabled(enabled);
    return 1;
}

zeIGroup* zeInstance::CreateGroup(const std::wstring& name) {
    m_Groups.push_back(std::make_unique<zeGroup>(name, this));
    return m_Groups.back().get();
}

zeIGroup* zeInstance::AdoptGroup(std::unique_ptr<zeIGroup> group) {
    m_Groups.push_back(std::move(group));
    return m_Groups.back().get();
}

zeIGroup* zeInstance::GetGroup(int index) {
    if (index < 0 || index >= static_cast<int>(m_Groups.size())) return nullptr;
    return m_Groups[static_cast<size_t>(index)].get();
}

int zeInstance::DeleteAllGroups() {
    m_Groups.clear();
    return 1;
}

Mat4* zeInstance::GetWorldMatrix() {
    if (m_WorldMatrixStale) {
        m_WorldMatrix = FrameMatrix(m_WorldFrame.position, m_WorldFrame.direction, m_WorldFrame.up, m_WorldFrame.scale);
        m_WorldMatrixStale = false;
    }
    return &m_WorldMatrix;
}

int zeInstance::UpdateTransform() {
    // Without a parent the frame is handed down as it stands, not copied: its fields were often
    // written just before, a float at a time, and a wider copy would wait on those stores.
    Vec3 worldP, worldD, worldU, worldS;
    const Vec3* frame[4] = {&m_Position, &m_Direction, &m_Up, &m_Scale};
    if (m_Parent) {
        Vec3& p = worldP;
        Vec3& d = worldD;
        Vec3& u = worldU;
        Vec3& s = worldS;
        // The parent's matrix comes through the getter, which builds it if it is stale. With an
        // unturned, unscaled parent at (10,0,0) and a position of (1,0,0), the origin lands at
        // (11,0,0).
        const Mat4 world = FrameMatrix(m_Position, m_Direction, m_Up, m_Scale) * *m_Parent->GetWorldMatrix();
        p = TransformedPoint({0, 0, 0}, world);
        d = Normalized(TransformedPoint({0, 0, 1}, world) - p);
        u = Normalized(TransformedPoint({0, 1, 0}, world) - p);
        Quat rotation;
        Vec3 translation;
        sys::math::MatrixDecompose(&s, &rotation, &translation, world);
        m_WorldMatrix = world;
        m_WorldMatrixStale = false;
        frame[0] = &p;
        frame[1] = &d;
        frame[2] = &u;
        frame[3] = &s;
    } else {
        m_WorldFrame = {m_Position, m_Direction, m_Up, m_Scale};
        m_WorldMatrixStale = true;
    }
    for (auto& group : m_Groups)
        for (int i = 0; i < group->GetElementCount(); ++i)
            group->GetElement(i)->UpdateTransform(*frame[0], *frame[1], *frame[2], *frame[3], 1, 1);
    // Has to follow the elements, whose fresh world boxes it reads. Attached instances do not
    // count towards this box.
    UpdateBoundingBox();
    for (zeIInstance* child : m_Children) child->UpdateTransform();
    return 1;
}

int zeInstance::UpdateBoundingBox() {
    // Starts inside out so that the first corner replaces both ends: element boxes spanning x 0 to
    // 2 and 5 to 6 give 0 to 6. With no elements the box stays inverted, min above max.
    BoundingBox box{{1000000, 1000000, 1000000}, {-1000000, -1000000, -1000000}};
    for (auto& group : m_Groups)
        for (int i = 0; i < group->GetElementCount(); ++i) {
            const BoundingBox& b = *group->GetElement(i)->GetWorldBoundingBox();
            for (const Vec3& corner : {b.min, b.max}) {
                box.min.x = std::min(box.min.x, corner.x);
                box.min.y = std::min(box.min.y, corner.y);
                box.min.z = std::min(box.min.z, corner.z);
                box.max.x = std::max(box.max.x, corner.x);
                box.max.y = std::max(box.max.y, corner.y);
                box.max.z = std::max(box.max.z, corner.z);
            }
        }
    m_BoundingBox = box;
    ++g_InstanceBoxGeneration;
    NoteChange();
    return 1;
}

int zeInstance::SetBoundingBox(const BoundingBox& box) {
    m_BoundingBox = box;
    ++g_InstanceBoxGeneration;
    NoteChange();
    return 1;
}

int zeInstance::ComputeCentre() {
    Vec3 sum;
    int count = 0;
    for (auto& group : m_Groups)
        for (int i = 0; i < group->GetElementCount(); ++i) {
            sum += group->GetElement(i)->GetLocalPosition();
            ++count;
        }
    if (count > 0) m_ElementCentre = sum / static_cast<float>(count);
    return 1;
}

// Listeners hear of the restore first, so any placement they write is overwritten below. Direction
// and up have no initial copies and are rebuilt from the angles.
int zeInstance::Reset(int) {
    Dispatch(ZE_EVENT_RESTORE);
    m_Position = m_InitialPosition;
    m_Rotation = m_InitialRotation;
    m_Scale = m_InitialScale;
    m_Visible = m_InitialVisible;
    AnglesToDirection(m_Rotation, m_Direction, m_Up);
    for (auto& group : m_Groups)
        for (int i = 0; i < group->GetElementCount(); ++i) {
            zeIElement* element = group->GetElement(i);
            element->Reset(0);
            element->UpdateTransform(m_Position, m_Direction, m_Up, m_Scale, 1, 1);
        }
    UpdateBoundingBox();
    // The elements above got the local frame; running from the topmost parent gives them, and
    // everything attached below it, the world frame. The parent chain must not form a loop, or
    // this walk never ends.
    zeIInstance* top = this;
    while (zeIInstance* parent = top->GetParent()) top = parent;
    top->UpdateTransform();
    return 1;
}

int zeInstance::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeInstance::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Hooks this instance onto a manager: its update and render events arrive at Update and Render,
// which here dispatch on to the instance's own listeners, and its restore event calls Reset.
int zeInstance::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeInstance::OnUpdate>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeInstance::OnRender>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RESTORE, zeDelegate::Make<&zeInstance::OnReset>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

}  // namespace Zelta
