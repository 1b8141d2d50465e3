#pragma once
// Path finding: the grid over the ground plane in which obstacles are marked by key, and the
// entities that follow paths over it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/ai/PathGrid.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {
class zeIEventManager;
class zeIInstance;
class zeINode;
}  // namespace Zelta

namespace Zelta::AI {

class zeIFollowPath;
class zeFollowPath;

class zeIAIManager {
public:
    virtual ~zeIAIManager() = default;
    // An entity moving the node with the behaviour settings that the owner keeps (not owned),
    // keeping away from the target: name, settings owner, node, target, deferred, event manager.
    // Null when none is made; until path finding exists, none is.
    virtual zeIFollowPath* CreateFollowPath(const std::wstring&, void*, zeINode*, zeINode*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Returns 1.
    virtual int DestroyFollowPath(zeIFollowPath*, int) { return 1; }
    // Marks the cell of the point, or without one every cell under the instance's elements, with
    // the key; with `clear`, takes that key off the same cells instead: instance, point, (not
    // used), key, clear. Returns 1.
    virtual int MarkObstacle(zeIInstance*, const Vec3*, std::int32_t, std::int32_t, std::int32_t) { return 1; }
    // 1 when the cell of the position (area 1: the 3 × 3 block round it) is clear of obstacles
    // and of every entity's reservations.
    virtual int IsPositionFree(const Vec3&, std::int32_t) { return 1; }
};

// Null until a path-finding manager is registered.
inline zeIAIManager* GetAIManager() { return zeServiceSlot<zeIAIManager>::Get(); }

// Search answers.
inline constexpr int kRouteFound = 0;
inline constexpr int kNoRoute = -1;
inline constexpr int kRouteBlocked = -2;

// The grid, its search storage (fixed, so a search allocates nothing) and the entities; a process
// whose own event manager relays the frame to the entities subscribed on it. While it exists it
// fills the service slot, unless another manager got there first.
class zeAIManager : public zeIAIManager, public zeProcess, public zeEventManager, public zeSingleton2<zeAIManager> {
public:
    class zeAIStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
        std::vector<zeStatisticsLine> FormatLines() const;
    };

    static constexpr int kMaxVisited = 5000;
    static constexpr std::int32_t kMaxRoute = 1000;

    ~zeAIManager() override;

    // Registers the statistics page and the creator "zeFollowPath" with the root; empties the grid.
    int Init();

    zeIFollowPath* CreateFollowPath(const std::wstring& name, void* settings, zeINode* node, zeINode* target,
                                    int deferred, zeIEventManager* eventManager) override;
    int DestroyFollowPath(zeIFollowPath* path, int deferred) override;
    int MarkObstacle(zeIInstance* instance, const Vec3* point, std::int32_t, std::int32_t key,
                     std::int32_t clear) override;
    int IsPositionFree(const Vec3& position, std::int32_t area) override {
        return IsPositionFree(position, area, nullptr);
    }
    // The same on behalf of an entity, whose own reservations do not count.
    int IsPositionFree(const Vec3& position, std::int32_t area, const zeFollowPath* asker) const;

    // Relays update with housekeeping on its own event manager (the entities subscribed there
    // run), makes the entities whose creation was deferred and deletes those whose deletion was;
    // with F2 down writes "astar_path.bmp" into the current folder.
    int Update();
    // Relays render on its own event manager.
    int Render();
    int Shutdown();
    // The entities made in the root's current world go at the next update.
    int LoadWorld();
    // Every entity goes at once, its own subscriptions go and the grid is emptied.
    int Reset();
    // The manager is started and subscribed by the application, never as a child.
    int RegisterEvents(zeIEventManager*) override { return 1; }
    std::int32_t GetPendingCreationCount() const { return static_cast<std::int32_t>(m_Pending.size()); }
    // Empties both layers.
    void ClearGrid();
    std::int32_t GetFollowPathCount() const { return static_cast<std::int32_t>(m_Paths.size()); }
    zeIFollowPath* GetFollowPath(std::int32_t index) const;
    zeIFollowPath* FindFollowPath(const std::wstring& name) const;

    // The grid search for an entity from `start` to `goal`: 0 with the route written goal first,
    // −1 no route (same cell, nothing left to try, more than 5000 positions visited, outside the
    // grid), −2 start or goal blocked or a route over 1000 cells.
    int FindRoute(zeFollowPath& entity, const Vec3& start, const Vec3& goal, int avoid);

    std::uint16_t GetFootprint(std::int32_t column, std::int32_t row) const {
        return m_Footprint[static_cast<std::size_t>(CellIndex(column, row))];
    }
    std::uint16_t GetClearance(std::int32_t column, std::int32_t row) const {
        return m_Clearance[static_cast<std::size_t>(CellIndex(column, row))];
    }
    // Rows of pixels as red, green, blue bytes, one a cell: obstacles and every entity's route,
    // waypoints and path; what the debug image holds.
    std::vector<std::uint8_t> DebugPixels() const;
    const std::vector<std::unique_ptr<zeFollowPath>>& GetPaths() const { return m_Paths; }
    // DebugPixels as a 512 × 256 BMP, one pixel a cell, row r of the grid on image row r.
    int WriteDebugImage(const std::wstring& path) const;

protected:
    zeAIManager();

private:
    friend class zeSingleton2<zeAIManager>;
    struct Node {
        std::int32_t parentColumn = 0, parentRow = 0;
        std::int32_t open = 0, closed = 0;
        float estimate = 0, startDistance = 0, pathCost = 0;
    };
    void Fill(std::vector<std::uint16_t>& layer, float x0, float z0, float x1, float z1, std::uint16_t key, bool clear);
    // Another entity's reservation at the cell within one time unit of its clock.
    bool ReservedNear(const zeFollowPath& asker, std::int32_t index) const;
    bool ReservedAhead(const zeFollowPath* asker, std::int32_t index) const;
    void SiftUp(std::int32_t position);
    void SiftDown();

    std::int32_t m_SearchCount = 0;
    std::int32_t m_OpenCount = 0;
    std::vector<std::int32_t> m_Heap;  // 1-based
    std::vector<Node> m_Nodes;
    std::vector<std::uint16_t> m_Footprint, m_Clearance;
    std::vector<std::unique_ptr<zeFollowPath>> m_Paths;
    struct PendingCreation {
        std::wstring name;
        void* settings;
        zeINode* node;
        zeINode* target;
        zeIEventManager* eventManager;
    };
    std::vector<PendingCreation> m_Pending;
    std::vector<zeIFollowPath*> m_Deferred;  // still in m_Paths
    zeIFollowPath* Make(const PendingCreation& request);
};

// The registered manager, or this one made and registered now.
zeIAIManager* EnsureAIManager();

}  // namespace Zelta::AI
