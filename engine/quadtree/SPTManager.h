#pragma once
// The spatial-partition manager: creates, finds and deletes the quad trees by name, and runs
// their culling and drawing inside its own update and render.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/quadtree/QuadTree.h"

namespace Zelta::SPT {

// The name of the scene's quad tree.
inline constexpr const wchar_t* kSceneQuadTreeName = L"QuadTree Level 1";

class zeISPTManager {
public:
    virtual ~zeISPTManager() = default;
    virtual const std::wstring& GetName() const = 0;
    // The statistics page, the "zeQuadTree" class; the manager is found from then on.
    virtual int Init() = 0;
    // The trees' culls run here.
    virtual int Update(std::uint32_t unused) = 0;
    // The trees' drawing runs here.
    virtual int Render(std::uint32_t unused) = 0;
    // The trees of the root's current world go at the start of the next frame.
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(std::uint32_t unused) = 0;
    // Deletes the trees and the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
    // The quad tree of exactly that name, or null.
    virtual zeIQuadTree* FindQuadTree(const std::wstring& name) = 0;
    // Null when deferred or when the creation failed; a name in use returns that tree.
    virtual zeIQuadTree* CreateQuadTree(const std::wstring& name, std::int32_t levels, std::int32_t sizeX,
                                        std::int32_t sizeZ, float centreX, float centreZ, int deferred,
                                        zeIEventManager* eventManager) = 0;
    virtual int DeleteQuadTree(zeIQuadTree* tree, int deferred) = 0;
};

// What the trees count for the statistics page. Shared by the manager, its trees and the page,
// so that any of them may go first.
struct zeSPTCounters {
    std::int32_t treesCulled = 0;
    std::int32_t cellsCulled = 0;
    std::int32_t objectsTested = 0;
    std::int32_t objectsDrawn = 0;
    std::int32_t rays = 0;
    std::int32_t boxTests = 0;
    std::int32_t objectsHit = 0;
};

class zeSPTManager : public zeISPTManager, public zeProcess, public zeEventManager, public zeSingleton2<zeSPTManager> {
public:
    class zeSPTStatistics : public zeIStatistics {
    public:
        explicit zeSPTStatistics(std::shared_ptr<zeSPTCounters> counters) : m_Counters(std::move(counters)) {}
        int Reset() override;
        int Render() override;
        using Line = zeStatisticsLine;
        // The page as Render writes it.
        std::vector<Line> FormatLines() const;

    private:
        std::shared_ptr<zeSPTCounters> m_Counters;
    };

    ~zeSPTManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(std::uint32_t unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(std::uint32_t unused) override;
    int Shutdown() override;
    zeIQuadTree* FindQuadTree(const std::wstring& name) override;
    zeIQuadTree* CreateQuadTree(const std::wstring& name, std::int32_t levels, std::int32_t sizeX, std::int32_t sizeZ,
                                float centreX, float centreZ, int deferred, zeIEventManager* eventManager) override;
    int DeleteQuadTree(zeIQuadTree* tree, int deferred) override;

    int RegisterEvents(zeIEventManager*) override { return 1; }
    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(0); }

    const zeProcessList& GetQuadTrees() const { return m_Trees; }
    zeSPTCounters& GetCounters() { return *m_Counters; }
    const std::shared_ptr<zeSPTCounters>& ShareCounters() const { return m_Counters; }
    // Every tree alive, in the registry or not: their registrations live on this hub.
    void AttachTree(zeQuadTree* tree);
    void DetachTree(zeQuadTree* tree);

protected:
    zeSPTManager();

private:
    friend class zeSingleton2<zeSPTManager>;

    zeProcessList m_Trees;
    std::shared_ptr<zeSPTCounters> m_Counters;
    std::vector<zeQuadTree*> m_LiveTrees;
};

// Null until a quad-tree manager is initialised.
inline zeISPTManager* GetSPTManager() { return zeServiceSlot<zeISPTManager>::Get(); }

// The scene's quad tree; null without a manager or without that tree.
inline zeIQuadTree* FindSceneQuadTree() {
    zeISPTManager* manager = GetSPTManager();
    return manager ? manager->FindQuadTree(kSceneQuadTreeName) : nullptr;
}

}  // namespace Zelta::SPT
