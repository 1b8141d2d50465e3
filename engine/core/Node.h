#pragma once
// The transform interface of everything that can be placed in a scene (nodes, elements,
// instances, cameras, collections, splines, bodies), and the plain named transform node.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"

namespace Zelta {

class zeINode {
public:
    virtual ~zeINode() = default;
    virtual const std::wstring& GetName() const = 0;
    // Restores the initial state where the class has one; the argument is not used.
    virtual int Reset(int unused) = 0;
    virtual zeIEventManager* GetEventManager() = 0;
    virtual BoundingBox* GetBoundingBox() = 0;
    virtual Vec3 GetPosition() = 0;
    virtual int SetPosition(float x, float y, float z) = 0;
    virtual Vec3* GetDirection() = 0;
    virtual int SetDirection(float x, float y, float z) = 0;
    virtual Vec3* GetUp() = 0;
    virtual int SetUp(float x, float y, float z) = 0;
    virtual Vec3* GetScale() = 0;
    virtual int SetScale(float x, float y, float z) = 0;
    virtual int GetVisible() = 0;
    virtual int SetVisible(int visible) = 0;
    virtual int GetEnabled() = 0;
    virtual int SetEnabled(int enabled) = 0;
    virtual Vec3 GetLocalPosition() = 0;
    virtual int SetLocalPosition(float x, float y, float z) = 0;
};

// The event manager of a node, or null for no node.
inline zeIEventManager* EventManagerOf(zeINode* node) { return node ? node->GetEventManager() : nullptr; }

class zeNode : public zeINode, public zeProcess, public zeEventManager {
public:
    // From a zeDescNode; without one the node reports it and is not built.
    explicit zeNode(const zeIParameters* descriptor);

    const std::wstring& GetName() const override { return m_Name; }
    int Reset(int) override { return 1; }
    zeIEventManager* GetEventManager() override { return this; }
    BoundingBox* GetBoundingBox() override { return &m_BoundingBox; }
    Vec3 GetPosition() override { return m_Position; }
    int SetPosition(float x, float y, float z) override;
    Vec3* GetDirection() override { return &m_Direction; }
    int SetDirection(float x, float y, float z) override;
    Vec3* GetUp() override { return &m_Up; }
    int SetUp(float x, float y, float z) override;
    Vec3* GetScale() override { return &m_Scale; }
    int SetScale(float x, float y, float z) override;
    int GetVisible() override { return m_Visible; }
    int SetVisible(int visible) override;
    int GetEnabled() override { return m_Enabled; }
    int SetEnabled(int enabled) override;
    Vec3 GetLocalPosition() override { return {}; }
    int SetLocalPosition(float, float, float) override { return 1; }

private:
    int m_Visible = 1;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Scale{1, 1, 1};
    int m_Enabled = 1;
};

}  // namespace Zelta
