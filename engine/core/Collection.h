#pragma once
// A named transform that places its member nodes relative to itself on each update: instances
// (from their initial placement, only when something changed), nested collections and
// collection arrays. The collection owns its member wrappers, never the members.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace Zelta {

class zeICollection : public zeINode {
public:
    // Appends a member and marks the collection dirty.
    virtual int AddNode(zeINode* node) = 0;
    // Null when the index is out of range.
    virtual zeINode* GetNode(int index) = 0;
    virtual int GetNodeCount() = 0;
    // The collection's place inside a parent collection.
    virtual Vec3* GetMemberPosition() = 0;
    virtual int SetMemberPosition(float x, float y, float z) = 0;
    virtual Vec3* GetMemberRotation() = 0;
    virtual int SetMemberRotation(float yaw, float pitch, float roll) = 0;
    virtual Vec3* GetMemberScale() = 0;
    virtual int SetMemberScale(float x, float y, float z) = 0;
    virtual int Update() = 0;
    virtual int MarkDirty() = 0;
    // The suspend flag: stops the collection's own update and render handlers.
    virtual std::uint8_t GetFlag() = 0;
    virtual int SetFlag(std::uint8_t flag) = 0;
};

class zeCollection : public zeICollection, public zeProcess, public zeEventManager {
public:
    class zeCollectionNode {
    public:
        explicit zeCollectionNode(zeINode* node) : m_Node(node) {}
        virtual ~zeCollectionNode() = default;
        zeINode* m_Node;
    };

    // From a zeDescCollection; without one the collection reports it and is not built.
    explicit zeCollection(const zeIParameters* descriptor);
    ~zeCollection() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override { return Change(m_Position, {x, y, z}); }
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override { return Change(m_Direction, {x, y, z}); }
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override { return Change(m_Up, {x, y, z}); }
    Vec3* GetScale() override { return &m_Scale; }
    int SetScale(float x, float y, float z) override { return Change(m_Scale, {x, y, z}); }
    int GetVisible() override { return m_Visible; }
    int SetVisible(int visible) override { return Change(m_Visible, visible); }
    int GetEnabled() override { return m_Enabled; }
    int SetEnabled(int enabled) override { return Change(m_Enabled, enabled); }
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

    int AddNode(zeINode* node) override;
    zeINode* GetNode(int index) override;
    int GetNodeCount() override { return static_cast<int>(m_Members.size()); }
    Vec3* GetMemberPosition() override { return &m_MemberPosition; }
    int SetMemberPosition(float x, float y, float z) override { return Change(m_MemberPosition, {x, y, z}); }
    Vec3* GetMemberRotation() override { return &m_MemberRotation; }
    int SetMemberRotation(float yaw, float pitch, float roll) override {
        return Change(m_MemberRotation, {yaw, pitch, roll});
    }
    Vec3* GetMemberScale() override { return &m_MemberScale; }
    int SetMemberScale(float x, float y, float z) override { return Change(m_MemberScale, {x, y, z}); }
    int Update() override;
    int MarkDirty() override;
    std::uint8_t GetFlag() override { return m_Suspended; }
    int SetFlag(std::uint8_t flag) override;

    int GetState() { return m_State; }
    int SetState(int state) { return Change(m_State, state); }
    bool IsDirty() const { return m_Dirty != 0; }

    int RegisterEvents(zeIEventManager* manager) override;

private:
    template <class T>
    int Change(T& field, const T& value) {
        if (field == value) return 1;
        field = value;
        m_Dirty = 1;
        return 1;
    }
    void OnUpdate(std::uint32_t);
    void OnRender(std::uint32_t);

    int m_Visible = 1;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Position;
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Scale{1, 1, 1};
    int m_Enabled = 1;
    std::vector<std::unique_ptr<zeCollectionNode>> m_Members;
    Vec3 m_MemberPosition;
    Vec3 m_MemberRotation;
    Vec3 m_MemberScale{1, 1, 1};
    int m_State = 1;
    std::uint8_t m_Dirty = 1;
    std::uint8_t m_Suspended = 0;
};

}  // namespace Zelta
