#pragma once
// A named transform that drives one of its members (the selected one, which must be a
// collection) with its own transform and visibility, and forwards update and render to it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"

namespace Zelta {

class zeICollectionArray : public zeINode {
public:
    virtual int AddNode(zeINode* node) = 0;
    // Null when the index is out of range.
    virtual zeINode* GetNode(int index) = 0;
    virtual int GetNodeCount() = 0;
    virtual int Update() = 0;
};

class zeCollectionArray : public zeICollectionArray, public zeProcess, public zeEventManager {
public:
    class zeCollectionArrayNode {
    public:
        explicit zeCollectionArrayNode(zeINode* node) : m_Node(node) {}
        virtual ~zeCollectionArrayNode() = default;
        zeINode* m_Node;
    };

    // From a zeDescCollectionArray; without one the array reports it and is not built.
    explicit zeCollectionArray(const zeIParameters* descriptor);
    ~zeCollectionArray() override;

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

    int AddNode(zeINode* node) override;
    zeINode* GetNode(int index) override;
    int GetNodeCount() override { return static_cast<int>(m_Members.size()); }
    int Update() override;

    int GetSelectedIndex() const { return m_Selected; }
    int RegisterEvents(zeIEventManager* manager) override;

private:
    zeINode* Selected();
    void OnUpdate(std::uint32_t);
    void OnRender(std::uint32_t);

    int m_Visible = 1;
    BoundingBox m_BoundingBox{{-10, -10, -10}, {10, 10, 10}};
    Vec3 m_Position;
    Vec3 m_Direction{0, 0, 1};
    Vec3 m_Up{0, 1, 0};
    Vec3 m_Scale{1, 1, 1};
    int m_Enabled = 1;
    std::vector<std::unique_ptr<zeCollectionArrayNode>> m_Members;
    int m_Selected = 0;  // nothing chooses another member yet
};

}  // namespace Zelta
