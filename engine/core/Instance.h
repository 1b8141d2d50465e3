#pragma once
// One placed copy of something in the scene: its placement and the initial placement Reset
// restores, a world matrix, a box covering its elements, the groups it owns and the instances
// attached to it. A placement change hands the world frame down to every element and then
// updates the attached instances.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/NodeWatcher.h"

namespace Zelta {

class zeIEntity;
class zeIGroup;

// Changes whenever an instance is made or destroyed or its box is written (every placement
// writes it), so boxes copied out of instances under one value still hold while it stays the same.
std::uint64_t InstanceBoxGeneration();

class zeIInstance : public zeINode {
public:
    virtual int GetGroupCount() = 0;
    virtual zeIGroup* CreateGroup(const std::wstring& name) = 0;
    // Null when the index is out of range.
    virtual zeIGroup* GetGroup(int index) = 0;
    virtual int DeleteAllGroups() = 0;
    virtual int UpdateTransform() = 0;
    virtual int GetValue() = 0;
    virtual int SetValue(int value) = 0;
    virtual int SetMode(int mode) = 0;
    virtual int GetMode() = 0;
    // Attaching B under A takes A.AddChildInstance(B) and B.SetParent(A); neither owns the other.
    virtual int SetParent(zeIInstance* parent) = 0;
    virtual zeIInstance* GetParent() = 0;
    virtual int AddChildInstance(zeIInstance* child) = 0;
    // Null when the index is out of range.
    virtual zeIInstance* GetChildInstance(int index) = 0;
    virtual int GetChildInstanceCount() = 0;
    virtual Vec3* GetInitialPosition() = 0;
    virtual int SetInitialPosition(float x, float y, float z) = 0;
    virtual Vec3* GetInitialRotation() = 0;
    virtual int SetInitialRotation(float yaw, float pitch, float roll) = 0;
    virtual Vec3* GetInitialScale() = 0;
    virtual int SetInitialScale(float x, float y, float z) = 0;
    virtual int GetInitialVisible() = 0;
    virtual int SetInitialVisible(int visible) = 0;
    virtual int SetTag(int tag) = 0;
    virtual int GetTag() = 0;
    virtual Vec4* GetColour() = 0;
    virtual int SetColour(float r, float g, float b, float a) = 0;
    virtual int SetBoundingBox(const BoundingBox& box) = 0;
    // Stored only: direction and up follow the angles at the next Reset.
    virtual Vec3* GetRotation() = 0;
    virtual int SetRotation(float yaw, float pitch, float roll) = 0;
    virtual Mat4* GetWorldMatrix() = 0;
    virtual int UpdateBoundingBox() = 0;
    virtual Vec3 GetCentre() = 0;
    virtual int SetCentre(float x, float y, float z) = 0;
    // Detaches a child without deleting it; nothing happens when it is not attached here.
    virtual int RemoveChildInstance(zeIInstance* child) = 0;
    // One pointer the instance keeps for its owner (null at first); the instance never reads it.
    virtual void* GetUserPointer() = 0;
    virtual int SetUserPointer(void* pointer) = 0;
};

class zeInstance : public zeIInstance, public zeProcess, public zeEventManager {
public:
    zeInstance(const std::wstring& name, const Vec3& scale, const Vec3& rotation, int visible, const Vec3& position);
    // Leaves the lists of the instances it is attached to and detaches its children.
    ~zeInstance() override;

    // zeINode
    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int unused) override;
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override { return StoreAndUpdate(m_Position, {x, y, z}); }
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override { return StoreAndUpdate(m_Direction, {x, y, z}); }
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override { return StoreAndUpdate(m_Up, {x, y, z}); }
    Vec3* GetScale() override { return &m_Scale; }
    int SetScale(float x, float y, float z) override { return StoreAndUpdate(m_Scale, {x, y, z}); }
    int GetVisible() override { return m_Visible; }
    int SetVisible(int visible) override;
    int GetEnabled() override { return m_Enabled; }
    int SetEnabled(int enabled) override;
    Vec3 GetLocalPosition() override { return m_ElementCentre; }
    int SetLocalPosition(float x, float y, float z) override { return Store(m_ElementCentre, {x, y, z}); }

    // zeIInstance
    int GetGroupCount() override { return static_cast<int>(m_Groups.size()); }
    zeIGroup* CreateGroup(const std::wstring& name) override;
    zeIGroup* GetGroup(int index) override;
    int DeleteAllGroups() override;
    int UpdateTransform() override;
    int GetValue() override { return m_Value; }
    int SetValue(int value) override { return Store(m_Value, value); }
    int SetMode(int mode) override { return Store(m_Mode, mode); }
    int GetMode() override { return m_Mode; }
    int SetParent(zeIInstance* parent) override { return Store(m_Parent, parent); }
    zeIInstance* GetParent() override { return m_Parent; }
    int AddChildInstance(zeIInstance* child) override;
    zeIInstance* GetChildInstance(int index) override;
    int GetChildInstanceCount() override { return static_cast<int>(m_Children.size()); }
    Vec3* GetInitialPosition() override { return &m_InitialPosition; }
    int SetInitialPosition(float x, float y, float z) override { return Store(m_InitialPosition, {x, y, z}); }
    Vec3* GetInitialRotation() override { return &m_InitialRotation; }
    int SetInitialRotation(float yaw, float pitch, float roll) override {
        return Store(m_InitialRotation, {yaw, pitch, roll});
    }
    Vec3* GetInitialScale() override { return &m_InitialScale; }
    int SetInitialScale(float x, float y, float z) override { return Store(m_InitialScale, {x, y, z}); }
    int GetInitialVisible() override { return m_InitialVisible; }
    int SetInitialVisible(int visible) override { return Store(m_InitialVisible, visible); }
    int SetTag(int tag) override { return Store(m_Tag, tag); }
    int GetTag() override { return m_Tag; }
    Vec4* GetColour() override { return &m_Colour; }
    int SetColour(float r, float g, float b, float a) override { return Store(m_Colour, {r, g, b, a}); }
    int SetBoundingBox(const BoundingBox& box) override;
    Vec3* GetRotation() override { return &m_Rotation; }
    int SetRotation(float yaw, float pitch, float roll) override { return Store(m_Rotation, {yaw, pitch, roll}); }
    Mat4* GetWorldMatrix() override;
    int UpdateBoundingBox() override;
    Vec3 GetCentre() override { return m_Centre; }
    int SetCentre(float x, float y, float z) override { return Store(m_Centre, {x, y, z}); }
    int RemoveChildInstance(zeIInstance* child) override;
    void* GetUserPointer() override { return m_UserPointer; }
    int SetUserPointer(void* pointer) override { return Store(m_UserPointer, pointer); }

    // zeInstance
    virtual int Update();
    virtual int Render();
    int SetInstanceRotation(float yaw, float pitch, float roll) { return SetRotation(yaw, pitch, roll); }
    Vec3* GetInstanceRotation() { return GetRotation(); }
    // The mean local position of the elements; left as it is when there are none.
    int ComputeCentre();
    // The mesh entity that made the instance and owns it; null for an instance made otherwise.
    zeIEntity* GetOwnerEntity() const { return m_OwnerEntity; }
    void SetOwnerEntity(zeIEntity* entity) { m_OwnerEntity = entity; }

    int RegisterEvents(zeIEventManager* manager) override;

    // One watcher at a time, told of box and enabled-flag changes: false when another watches
    // already. Unwatch by any other watcher does nothing.
    bool Watch(zeINodeWatcher* watcher);
    void Unwatch(zeINodeWatcher* watcher);
    // The watcher has read the box and flag: the next change is told again.
    void ClearChangeNote() { m_ChangeNoted = false; }
    bool IsChangeNoted() const { return m_ChangeNoted; }

protected:
    // Takes a group of a derived kind into the list; returns it.
    zeIGroup* AdoptGroup(std::unique_ptr<zeIGroup> group);

private:
    template <class T>
    static int Store(T& field, const T& value) {
        field = value;
        return 1;
    }
    template <class T>
    int StoreAndUpdate(T& field, const T& value) {
        field = value;
        return UpdateTransform();
    }
    void OnUpdate(std::uint32_t) { Update(); }
    void OnRender(std::uint32_t) { Render(); }
    void OnReset(std::uint32_t value) { Reset(static_cast<int>(value)); }
    // Instances whose child lists name this one (its parent usually among them).
    void NoteListedBy(zeInstance* holder) { m_ListedBy.push_back(holder); }
    void ForgetHolder(zeInstance* holder);
    void NoteChange() {
        if (m_Watcher && !m_ChangeNoted) {
            m_ChangeNoted = true;
            m_Watcher->OnNodeChanged(this);
        }
    }

    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Position;
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Rotation;
    Vec3 m_Scale{1, 1, 1};
    int m_Mode = 3;
    zeIInstance* m_Parent = nullptr;
    std::vector<zeIInstance*> m_Children;
    Vec3 m_InitialPosition, m_InitialRotation, m_InitialScale;
    int m_Visible = 1;
    int m_InitialVisible = 1;
    std::vector<std::unique_ptr<zeIGroup>> m_Groups;
    int m_Value = 0;
    int m_Enabled = 1;
    Vec3 m_ElementCentre;
    int m_Tag = 0;
    Vec4 m_Colour{-1, -1, -1, -1};
    Mat4 m_WorldMatrix;
    // Without a parent the world matrix is made from the frame of the last transform update when
    // first asked for: the elements take the frame itself, and a turn alone needs no inverse.
    struct {
        Vec3 position, direction, up, scale;
    } m_WorldFrame;
    bool m_WorldMatrixStale = false;
    Vec3 m_Centre;
    std::vector<zeInstance*> m_ListedBy;
    void* m_UserPointer = nullptr;  // not owned
    zeIEntity* m_OwnerEntity = nullptr;  // not owned
    zeINodeWatcher* m_Watcher = nullptr;  // not owned
    bool m_ChangeNoted = false;
};

}  // namespace Zelta
