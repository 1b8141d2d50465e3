/*
 * Keeps the quad trees by name and is itself the event hub on which they register their culling
 * and drawing: Update and Render dispatch an event, and the trees' armed entries run inside that
 * call. Trees are built from a descriptor by the class name that Init registers, so Init comes
 * before CreateQuadTree. m_Trees is the registry for lookup and deletion, while m_LiveTrees lists
 * the attached trees, registered or not, that must hear when the hub is cleared or destroyed.
 */
#include "engine/quadtree/SPTManager.h"

#include <algorithm>
#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/EventBits.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/quadtree/DescQuadTree.h"
#include "sys/os/Text.h"

namespace Zelta::SPT {

namespace {
IZelta* Root() { return ::Zelta::Zelta::GetInstance(); }
}  // namespace

// Overwrites the counters in place instead of swapping the pointer, so the manager and the trees
// that share them see the zeros too.
int zeSPTManager::zeSPTStatistics::Reset() {
    *m_Counters = zeSPTCounters{};
    return 1;
}

std::vector<zeSPTManager::zeSPTStatistics::Line> zeSPTManager::zeSPTStatistics::FormatLines() const {
    const zeSPTCounters& c = *m_Counters;
    std::vector<Line> lines;
    lines.push_back({L"******************** SPT Statistics ********************", 10, 50});
    int y = 100;
    // Captures y by reference, so each call lands 20 below the last: the seven counters stand at
    // 100, 120 and so on to 220.
    const auto add = [&](const wchar_t* format, std::int32_t value) {
        lines.push_back({sys::os::FormatW(format, value), 10, y});
        y += 20;
    };
    add(L"QuadTrees Culled: %d", c.treesCulled);
    add(L"QuadTree Cells Culled: %d", c.cellsCulled);
    add(L"QuadTree Nodes Culled: %d", c.objectsTested);
    add(L"QuadTree Nodes Rendered: %d", c.objectsDrawn);
    add(L"iQuadTree Rays Collided: %d", c.rays);
    add(L"QuadTree Intersect Ray BoundingBox Tests: %d", c.boxTests);
    add(L"QuadTree Nodes Collided: %d", c.objectsHit);
    return lines;
}

int zeSPTManager::zeSPTStatistics::Render() { return DrawStatisticsLines(FormatLines()); }

zeSPTManager::zeSPTManager() : m_Counters(std::make_shared<zeSPTCounters>()) { m_Name = L"SPTManager"; }

zeSPTManager::~zeSPTManager() {
    DestroyProcesses(m_Trees, L"", 0);
    // Trees made outside the registry outlive the hub their registrations were on.
    for (zeQuadTree* tree : m_LiveTrees) tree->ForgetManager();
    m_LiveTrees.clear();
    // Empties the slot only while it still names this manager, so a manager registered since stays
    // reachable.
    if (zeServiceSlot<zeISPTManager>::Get() == this) zeServiceSlot<zeISPTManager>::Register(nullptr);
}

int zeSPTManager::Init() {
    *m_Counters = zeSPTCounters{};
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeSPTStatistics(m_Counters));
    Root()->RegisterCreator(L"zeQuadTree", std::make_unique<zeProcessCreator<zeQuadTree>>());
    zeServiceSlot<zeISPTManager>::Register(this);
    return 1;
}

int zeSPTManager::Update(std::uint32_t) {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeSPTManager::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeSPTManager::LoadWorld(const std::wstring&) {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    // The argument goes unread: the root's current world name picks the trees.
    DestroyProcesses(m_Trees, Root()->GetWorldName(), 1);
    return 1;
}

int zeSPTManager::Reset(std::uint32_t) {
    Dispatch(ZE_EVENT_RESET);
    DestroyProcesses(m_Trees, L"", 0);
    ClearEventManager();
    ReleaseEventEntries();
    // Trees still attached lost their entries to the clearing above. Recreating them any earlier
    // would wipe the new entries as well.
    for (zeQuadTree* tree : m_LiveTrees) tree->RecreateEntries();
    return 1;
}

int zeSPTManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyRegistry(m_Trees);
    // Needs a manager allocated with new. No member may be touched after this, nor the pointer
    // used by the caller.
    delete this;
    return 1;
}

zeIQuadTree* zeSPTManager::FindQuadTree(const std::wstring& name) {
    // A cast across to a separate base of zeQuadTree, hence dynamic; a null result stays null.
    return dynamic_cast<zeIQuadTree*>(Root()->FindProcess(name, &m_Trees));
}

zeIQuadTree* zeSPTManager::CreateQuadTree(const std::wstring& name, std::int32_t levels, std::int32_t sizeX,
                                          std::int32_t sizeZ, float centreX, float centreZ, int deferred,
                                          zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescQuadTree>();
    record->m_Name = name;
    record->m_Levels = levels;
    record->m_SizeX = sizeX;
    record->m_SizeZ = sizeZ;
    record->m_CentreX = centreX;
    record->m_CentreZ = centreZ;
    return dynamic_cast<zeIQuadTree*>(
        Root()->CreateProcess(L"zeQuadTree", std::move(record), deferred, eventManager, &m_Trees));
}

int zeSPTManager::DeleteQuadTree(zeIQuadTree* tree, int deferred) {
    return Root()->DeleteProcess(dynamic_cast<zeIProcess*>(tree), deferred, &m_Trees);
}

void zeSPTManager::AttachTree(zeQuadTree* tree) { m_LiveTrees.push_back(tree); }

void zeSPTManager::DetachTree(zeQuadTree* tree) { std::erase(m_LiveTrees, tree); }

}  // namespace Zelta::SPT
