#pragma once
// The quad tree that divides a world's ground plane into square cells, so that objects are drawn
// only when their cell and their own box are in view, and a pick ray reaches only the objects
// near it.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/NodeWatcher.h"
#include "engine/core/Process.h"
#include "engine/quadtree/QuadSlots.h"

namespace Zelta {
class zeICamera;
class zeIEventEntry;
class zeIEventManager;
class zeINode;
class zeInstance;
class zeIParameters;
}  // namespace Zelta

namespace Zelta::SPT {

class zeSPTManager;
struct zeSPTCounters;

class zeIQuadTree {
public:
    virtual ~zeIQuadTree() = default;
    virtual const std::wstring& GetName() const = 0;
    // Marks the cells outside the current camera's view.
    virtual int Cull() = 0;
    // Sends the render event to the objects of the cells in view whose own box is in view.
    virtual int Render() = 0;
    // Files the object in the deepest cell that holds its box on x and z, the root when none
    // does; an object filed already is moved instead of being listed twice. 0 for no object.
    virtual int InsertNode(zeINode* node) = 0;
    // After the object moved: files it in the cell that now holds it. 0 for an object that is
    // not in the tree.
    virtual int VerifyNodePlacement(zeINode* node) = 0;
    // 0 for an object that is not in the tree (never inserted, or removed already).
    virtual int RemoveNode(zeINode* node) = 0;
    // 1: every object of a cell in view is drawn without its own view test.
    virtual int SetDrawAll(std::uint8_t drawAll) = 0;
    virtual std::uint8_t GetDrawAll() = 0;
    // The game clears it after every frame.
    virtual void SetFlag(bool flag) = 0;
};

// One square of the tree; every cell spans the tree's whole height.
struct zeQuadCell {
    // Not owned, in insertion order. A long list leaves a null in the place of an object taken
    // out (a gap, its slot kSkip) until gaps make up a quarter of it, then closes them up.
    std::vector<zeINode*> objects;
    std::size_t gaps = 0;
    zeQuadSlots slots;              // one beside each object
    // Null in leaves; the quadrants (-x, -z), (+x, -z), (-x, +z), (+x, +z).
    zeQuadCell* children[4] = {};
    std::int32_t culled = 0;  // outside the view at the last cull
    BoundingBox box{};
    std::int32_t visited = 0;  // reached by the current ray walk
    zeQuadCell* parent = nullptr;
};

class zeQuadTree : public zeIQuadTree, public zeProcess, private zeINodeWatcher {
public:
    static constexpr float kCellBottom = -200.0f;
    static constexpr float kCellHeight = 2000.0f;
    // A box reaching over a cell's side by less than this still lies in the cell.
    static constexpr float kContainTolerance = 0.001f;
    // 128 × 128 leaves; a deeper tree would ask for memory without bound.
    static constexpr std::int32_t kMaxLevels = 8;

    // From a zeDescQuadTree of 1 to kMaxLevels levels over a positive extent; without one the
    // tree reports it and is not built.
    explicit zeQuadTree(const zeIParameters* descriptor);
    ~zeQuadTree() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Cull() override;
    int Render() override;
    int InsertNode(zeINode* node) override;
    int VerifyNodePlacement(zeINode* node) override;
    int RemoveNode(zeINode* node) override;
    int SetDrawAll(std::uint8_t drawAll) override;
    std::uint8_t GetDrawAll() override { return m_DrawAll; }
    void SetFlag(bool flag) override { m_Flag = flag; }

    // The world's update (0x2) and render (0x4) arm this frame's cull and drawing, which run in
    // the manager's own passes; its pick event (0x2000) walks the root's pick ray.
    int RegisterEvents(zeIEventManager* manager) override;
    // Sends the pick event to every enabled object along the root's pick ray (or, in box mode,
    // near it and overlapping the pick box) whose box the segment can reach.
    int WalkPickRay();

    bool GetFlag() const { return m_Flag; }
    std::int32_t GetLevels() const { return m_Levels; }
    std::int32_t GetLeavesPerSide() const { return m_LeavesPerSide; }
    // Root first, then level by level, each parent's four children in quadrant order.
    const std::vector<zeQuadCell>& GetCells() const { return m_Cells; }
    const zeQuadCell* GetRoot() const { return m_Cells.empty() ? nullptr : &m_Cells[0]; }
    // Null outside the leaf grid.
    const zeQuadCell* GetLeaf(std::int32_t column, std::int32_t row) const;
    // The cell the object is filed in, or null.
    const zeQuadCell* FindNodeCell(zeINode* node) const;

    // The manager's hub was cleared: the tree's registrations there are gone and are made anew.
    void RecreateEntries();
    // The manager goes before the tree.
    void ForgetManager();

private:
    struct Filing {
        zeQuadCell* cell = nullptr;
        size_t hint = 0;                // where the node last stood in the cell's list
        zeInstance* watched = nullptr;  // null: read at every walk
        bool gone = false;              // destroyed while filed
    };
    void CreateEntries();
    void BuildCells(float minX, float minZ);
    zeQuadCell* PlacementCell(zeINode* node);
    // The node's place in its cell's list.
    static size_t Locate(Filing& filing, zeINode* node);
    // Takes the node out of its cell's list, keeping the order of the rest.
    void Unlist(Filing& filing, zeINode* node);
    // Closes the cell's gaps up, keeping the order, once no walk or drawing holds places in it.
    void CloseGaps(zeQuadCell& cell);
    void Refile(Filing& filing, zeINode* node, zeQuadCell* cell);
    // Copies the node's box and flag into its slot.
    void ReadSlot(Filing& filing, zeINode* node);
    // Brings the slots of the instances that told of a change up to date.
    void ReadChanges();
    void OnNodeChanged(zeINode* node) override;
    void OnNodeGone(zeINode* node) override;
    bool InView(const BoundingBox& box) const;
    void DrawObjects(const zeQuadCell& cell);
    void TestObjects(const zeQuadCell& cell, const Vec3& start, const Vec3& end, const Vec3& direction,
                     const BoundingBox& reach, const BoundingBox* pickBox);
    void Arm(zeIEventEntry* entry, bool& armed);
    void OnWorldUpdate(std::uint32_t) { Arm(m_UpdateEntry, m_UpdateArmed); }
    void OnWorldRender(std::uint32_t) { Arm(m_RenderEntry, m_RenderArmed); }
    void OnCullEntry(std::uint32_t);
    void OnRenderEntry(std::uint32_t);
    void OnPick(std::uint32_t) { WalkPickRay(); }

    std::int32_t m_Levels = 0;
    std::int32_t m_SizeX = 0;
    std::int32_t m_SizeZ = 0;
    float m_CentreX = 0;
    float m_CentreZ = 0;
    std::vector<zeQuadCell> m_Cells;  // never resized after construction: cells point at each other
    zeICamera* m_Camera = nullptr;    // read at each cull and render
    std::unordered_map<zeINode*, Filing> m_Placement;
    // Told of a change since the last read; may name nodes removed since.
    std::vector<zeINode*> m_Changed;
    std::int32_t m_Walking = 0;  // ray walks running (a handler may start another)
    std::int32_t m_Drawing = 0;  // render passes running
    std::int32_t m_LeavesPerSide = 0;
    std::vector<zeQuadCell*> m_LeafGrid;  // at leaves per side × row + column
    zeSPTManager* m_Manager = nullptr;
    std::shared_ptr<zeSPTCounters> m_Counters;
    zeIEventEntry* m_UpdateEntry = nullptr;
    zeIEventEntry* m_RenderEntry = nullptr;
    // Activated and not run yet: a world that dispatches twice in a frame still culls and draws
    // once.
    bool m_UpdateArmed = false;
    bool m_RenderArmed = false;
    std::uint8_t m_DrawAll = 0;
    bool m_Flag = false;
};

}  // namespace Zelta::SPT
