/*
 * Keeps a grid with two layers of obstacle keys, finds routes through it and owns the entities
 * that follow them. Marking an obstacle fills its footprint and a wider clearance round it; the
 * search and the free-position test read these together with the cells other entities have
 * reserved. Entities are made and deleted at once or queued, and Update works off the queues after
 * relaying the frame's event. The heap and the nodes are shared by all searches and reused without
 * clearing, so searches must run one at a time.
 */
#include "engine/ai/AIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/ai/FollowPath.h"
#include "engine/core/Element.h"
#include "engine/core/Creator.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/ImageIO.h"
#include "sys/input/SystemInput.h"

namespace Zelta::AI {

namespace {

// Straight-line distance counted in cells, not in world units.
float Distance(std::int32_t c0, std::int32_t r0, std::int32_t c1, std::int32_t r1) {
    const float dc = static_cast<float>(c1 - c0), dr = static_cast<float>(r1 - r0);
    return std::sqrt(dc * dc + dr * dr);
}

}  // namespace

std::vector<zeStatisticsLine> zeAIManager::zeAIStatistics::FormatLines() const {
    return {{L"******************** AI Statistics ********************", 10, 50}};
}

int zeAIManager::zeAIStatistics::Render() { return DrawStatisticsLines(FormatLines()); }

// Entry 0 of the heap stays unused, hence one entry more than there are cells: with the root at 1,
// the parent of position p is p / 2. A manager already in the service slot keeps it.
zeAIManager::zeAIManager()
    : m_Heap(kGridCells + 1, 0), m_Nodes(kGridCells), m_Footprint(kGridCells, 0), m_Clearance(kGridCells, 0) {
    m_Name = L"AIManager";
    if (!GetAIManager()) zeServiceSlot<zeIAIManager>::Register(this);
}

zeAIManager::~zeAIManager() {
    // m_Deferred holds plain pointers to entities in m_Paths, so it is emptied before they are
    // deleted.
    m_Pending.clear();
    m_Deferred.clear();
    // Taken out first: an entity's destructor may look for the others.
    std::vector<std::unique_ptr<zeFollowPath>> going = std::move(m_Paths);
    m_Paths.clear();
    going.clear();
    if (GetAIManager() == this) zeServiceSlot<zeIAIManager>::Register(nullptr);
}

int zeAIManager::Init() {
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeAIStatistics());
    GetZelta()->RegisterCreator(L"zeFollowPath", std::make_unique<zeProcessCreator<zeFollowPath>>());
    ClearGrid();
    // The slot may have been emptied since the constructor ran, so it is tried again.
    if (!GetAIManager()) zeServiceSlot<zeIAIManager>::Register(this);
    return 1;
}

zeIAIManager* EnsureAIManager() {
    if (zeIAIManager* registered = GetAIManager()) return registered;
    return zeAIManager::GetInstance();
}

// An entity that already has the name is returned as it is and the other arguments are ignored. A
// deferred request returns null even when it is accepted, and a second one for a queued name is
// dropped, so the first one's arguments count. Settings, node, target and event manager wait as
// plain pointers and must still be valid when Update runs.
zeIFollowPath* zeAIManager::CreateFollowPath(const std::wstring& name, void* settings, zeINode* node, zeINode* target,
                                             int deferred, zeIEventManager* eventManager) {
    if (!settings || !node) {
        ShowEngineError(L"FollowPath constructor error");
        return nullptr;
    }
    if (zeIFollowPath* existing = FindFollowPath(name)) return existing;
    PendingCreation request{name, settings, node, target, eventManager};
    if (deferred) {
        for (const PendingCreation& pending : m_Pending)
            if (pending.name == name) return nullptr;
        m_Pending.push_back(std::move(request));
        return nullptr;
    }
    return Make(request);
}

// The settings are cast from void* without a check, so the caller must have passed a
// zeFollowPathSettings. m_Paths owns the entity; the event manager and the caller get a plain
// pointer.
zeIFollowPath* zeAIManager::Make(const PendingCreation& request) {
    m_Paths.push_back(std::make_unique<zeFollowPath>(request.name, static_cast<zeFollowPathSettings*>(request.settings),
                                                     request.node, request.target));
    zeFollowPath* path = m_Paths.back().get();
    // Without an event manager of the caller's, the manager's own relays the frame to it: an
    // entity that nothing updates would never move.
    (request.eventManager ? request.eventManager : static_cast<zeIEventManager*>(this))->AddProcess(path);
    return path;
}

// A deferred call only queues the path, once, and only if this manager owns it; Update later
// deletes it through the immediate branch.
int zeAIManager::DestroyFollowPath(zeIFollowPath* path, int deferred) {
    if (!path) return 1;
    if (deferred) {
        const bool owned =
            std::any_of(m_Paths.begin(), m_Paths.end(), [path](const auto& made) { return made.get() == path; });
        if (owned && std::find(m_Deferred.begin(), m_Deferred.end(), path) == m_Deferred.end())
            m_Deferred.push_back(path);
        return 1;
    }
    // A path deleted at once may also be queued. Left there, it would be a pointer to a deleted
    // entity.
    std::erase(m_Deferred, path);
    // Taken out of the list first, so that whatever its destructor does finds it gone.
    const auto it =
        std::find_if(m_Paths.begin(), m_Paths.end(), [path](const auto& made) { return made.get() == path; });
    if (it == m_Paths.end()) return 1;
    std::unique_ptr<zeFollowPath> going = std::move(*it);
    m_Paths.erase(it);
    going.reset();
    return 1;
}

zeIFollowPath* zeAIManager::GetFollowPath(std::int32_t index) const {
    if (index < 0 || index >= GetFollowPathCount()) return nullptr;
    return m_Paths[static_cast<std::size_t>(index)].get();
}

zeIFollowPath* zeAIManager::FindFollowPath(const std::wstring& name) const {
    for (const auto& path : m_Paths)
        if (path->GetName() == name) return path.get();
    return nullptr;
}

// The event goes out before the queues are worked off, so an entity made below on the manager's
// own events first runs at the next Update.
int zeAIManager::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // The requests are moved out first, so one queued while an entity is being made waits for the
    // next Update and does not disturb the loop. The name is looked up again because an entity
    // with it may have been made at once after the request was queued.
    std::vector<PendingCreation> pending = std::move(m_Pending);
    m_Pending.clear();
    for (const PendingCreation& request : pending)
        if (!FindFollowPath(request.name)) Make(request);
    // Each pointer leaves the queue before its entity is deleted, and the front is read anew each
    // time, so deletions queued by a destructor are done in the same pass.
    while (!m_Deferred.empty()) {
        zeIFollowPath* path = m_Deferred.front();
        m_Deferred.erase(m_Deferred.begin());
        DestroyFollowPath(path, 0);
    }
    constexpr int kKeyF2 = 0x71;
    // While the key is held the image is written on every Update, and a failed write makes Update
    // return 0.
    if (sys::input::SystemKeyboard().IsDown(kKeyF2)) return WriteDebugImage(L"astar_path.bmp");
    return 1;
}

int zeAIManager::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeAIManager::WriteDebugImage(const std::wstring& path) const {
    sys::gfx::Image image;
    if (!image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_X8R8G8B8, kGridColumns, kGridRows, 1, 1))
        return 0;
    const std::vector<std::uint8_t> rgb = DebugPixels();
    sys::gfx::ImageLevel& level = image.Level(0, 0);
    for (std::int32_t r = 0; r < kGridRows; ++r)
        for (std::int32_t c = 0; c < kGridColumns; ++c) {
            // The source packs 3 bytes a cell without gaps, while the image has 4 bytes a pixel
            // and its own row pitch, so the two offsets are worked out separately. Red, 255, 0, 0
            // in the source, is written as 0, 0, 255, 255.
            const std::size_t from = static_cast<std::size_t>(CellIndex(c, r)) * 3;
            std::uint8_t* to = level.data.data() + static_cast<std::size_t>(r) * level.rowPitch + c * 4;
            to[0] = rgb[from + 2];  // blue, green, red, unused
            to[1] = rgb[from + 1];
            to[2] = rgb[from];
            to[3] = 255;
        }
    std::wstring error;
    if (!sys::gfx::ImageIO::SaveFile(path, image, sys::gfx::ImageFileFormat::Bmp, &error)) {
        ShowEngineError(error.empty() ? L"astar_path.bmp could not be written" : error);
        return 0;
    }
    return 1;
}

int zeAIManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    const auto* root = ::Zelta::Zelta::PeekInstance();
    const std::wstring world = root ? root->GetWorldName() : std::wstring();
    // Deletion is deferred because doing it at once would erase from m_Paths while this loop walks
    // it.
    for (const auto& path : m_Paths)
        if (path->GetWorldName() == world) DestroyFollowPath(path.get(), 1);
    return 1;
}

// The event is relayed while the entities still exist, and the queues are emptied after it, so
// requests made in answer to it are dropped too.
int zeAIManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    m_Pending.clear();
    m_Deferred.clear();
    std::vector<std::unique_ptr<zeFollowPath>> going = std::move(m_Paths);
    m_Paths.clear();
    going.clear();
    ClearEventManager();
    ReleaseEventEntries();
    ClearGrid();
    return 1;
}

// The manager must have been made with new, and the caller must not touch it afterwards.
int zeAIManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    delete this;
    return 1;
}

void zeAIManager::ClearGrid() {
    std::fill(m_Footprint.begin(), m_Footprint.end(), 0);
    std::fill(m_Clearance.begin(), m_Clearance.end(), 0);
}

void zeAIManager::Fill(std::vector<std::uint16_t>& layer, float x0, float z0, float x1, float z1, std::uint16_t key,
                       bool clear) {
    // Corners outside the grid are clipped to it; a rectangle wholly outside fills nothing.
    const auto column = [](float x) {
        // The value is clamped while still a float, since converting one beyond the range of int
        // is undefined. -1 and kGridColumns stand for beyond the left and right edges.
        const float c = std::trunc((x + kGridOriginX) / kCellSize);
        return static_cast<std::int32_t>(std::clamp(c, -1.0f, static_cast<float>(kGridColumns)));
    };
    const auto row = [](float z) {
        const float r = std::trunc((z + kGridOriginZ) / kCellSize);
        return static_cast<std::int32_t>(std::clamp(r, -1.0f, static_cast<float>(kGridRows)));
    };
    if (std::isnan(x0) || std::isnan(z0) || std::isnan(x1) || std::isnan(z1)) return;
    // A rectangle far to the left has both columns at -1, so c0 is 0 and c1 is -1; far to the
    // right both are 512, so c0 is 512 and c1 is 511. Either way the loop does not run.
    const std::int32_t c0 = std::max(column(x0), 0), c1 = std::min(column(x1), kGridColumns - 1);
    const std::int32_t r0 = std::max(row(z0), 0), r1 = std::min(row(z1), kGridRows - 1);
    for (std::int32_t r = r0; r <= r1; ++r)
        for (std::int32_t c = c0; c <= c1; ++c) {
            std::uint16_t& cell = layer[static_cast<std::size_t>(CellIndex(c, r))];
            // The last key marked holds the cell. Clearing takes a key off only where it is still
            // the one held, so another obstacle's later mark survives.
            if (!clear)
                cell = key;
            else if (cell == key)
                cell = 0;
        }
}

// Only the low 16 bits of the key are kept and 0 means a free cell, so keys must lie between 1 and
// 65535. Clearing works the cells out again from the instance's present boxes, so it has to come
// before the instance moves, or marks stay behind at the old place.
int zeAIManager::MarkObstacle(zeIInstance* instance, const Vec3* point, std::int32_t, std::int32_t key,
                              std::int32_t clear) {
    const auto k = static_cast<std::uint16_t>(key);
    if (point) {
        zeCell cell;
        if (!CellOf(point->x, point->z, cell)) return 1;
        // A point has no extent, so both layers get the same single cell, without a margin.
        Fill(m_Footprint, point->x, point->z, point->x, point->z, k, clear != 0);
        Fill(m_Clearance, point->x, point->z, point->x, point->z, k, clear != 0);
        return 1;
    }
    if (!instance) return 1;
    for (int g = 0; g < instance->GetGroupCount(); ++g) {
        zeIGroup* group = instance->GetGroup(g);
        if (!group) continue;
        for (int e = 0; e < group->GetElementCount(); ++e) {
            zeIElement* element = group->GetElement(e);
            if (!element) continue;
            const BoundingBox& box = *element->GetWorldBoundingBox();
            const float x0 = std::min(box.min.x, box.max.x), x1 = std::max(box.min.x, box.max.x);
            const float z0 = std::min(box.min.z, box.max.z), z1 = std::max(box.min.z, box.max.z);
            Fill(m_Footprint, x0, z0, x1, z1, k, clear != 0);
            // The clearance is a square round the centre of the box, reaching half the box's
            // diagonal plus 10 units each way. A box of 30 by 40 has a half diagonal of 25, so r
            // is 35 and the square is 70 wide.
            const float cx = (x0 + x1) / 2, cz = (z0 + z1) / 2;
            const float hx = (x1 - x0) / 2, hz = (z1 - z0) / 2;
            const float r = std::sqrt(hx * hx + hz * hz) + 10.0f;
            Fill(m_Clearance, cx - r, cz - r, cx + r, cz + r, k, clear != 0);
        }
    }
    return 1;
}

// A reservation counts from one unit behind its own entity's clock onward: with that clock at 10,
// 9 and 30 count and 8.5 does not. 0 means no reservation. A null asker leaves no entity out.
bool zeAIManager::ReservedAhead(const zeFollowPath* asker, std::int32_t index) const {
    for (const auto& path : m_Paths) {
        if (path.get() == asker) continue;
        const float r = path->GetReservation(index);
        if (r != 0.0f && r - path->GetClock() >= -1.0f) return true;
    }
    return false;
}

// Unlike ReservedAhead this window has an end: with the clock at 10, only 9 to 11 count, so a
// route may cross a cell reserved for much later.
bool zeAIManager::ReservedNear(const zeFollowPath& asker, std::int32_t index) const {
    for (const auto& path : m_Paths) {
        if (path.get() == &asker) continue;
        const float r = path->GetReservation(index);
        if (r != 0.0f && std::fabs(r - path->GetClock()) <= 1.0f) return true;
    }
    return false;
}

// The centre must lie in the grid, but neighbours beyond its edge are skipped: in a corner the
// block is judged by its four cells inside.
int zeAIManager::IsPositionFree(const Vec3& position, std::int32_t area, const zeFollowPath* asker) const {
    zeCell centre;
    if (!CellOf(position.x, position.z, centre)) return 0;
    const std::int32_t reach = area == 1 ? 1 : 0;
    for (std::int32_t r = centre.row - reach; r <= centre.row + reach; ++r)
        for (std::int32_t c = centre.column - reach; c <= centre.column + reach; ++c) {
            if (!InGrid(c, r)) continue;
            const std::int32_t index = CellIndex(c, r);
            if (m_Clearance[static_cast<std::size_t>(index)] != 0) return 0;
            if (ReservedAhead(asker, index)) return 0;
        }
    return 1;
}

// The heap holds cell indices ordered by the estimates in m_Nodes, so a cell's estimate must be
// written before it is sifted. From position 5 the climb compares with 2, then 1. It stops only at
// a strictly smaller parent, so a new cell passes older ones with an equal estimate.
void zeAIManager::SiftUp(std::int32_t position) {
    while (position > 1) {
        const std::int32_t parent = position / 2;
        const auto& child = m_Nodes[static_cast<std::size_t>(m_Heap[static_cast<std::size_t>(position)])];
        const auto& above = m_Nodes[static_cast<std::size_t>(m_Heap[static_cast<std::size_t>(parent)])];
        if (above.estimate < child.estimate) break;
        std::swap(m_Heap[static_cast<std::size_t>(position)], m_Heap[static_cast<std::size_t>(parent)]);
        position = parent;
    }
}

// Restores the order after the last entry was moved to the root; m_OpenCount must already be
// lowered. Of two equal children the right one is taken.
void zeAIManager::SiftDown() {
    std::int32_t position = 1;
    const auto estimate = [this](std::int32_t at) {
        return m_Nodes[static_cast<std::size_t>(m_Heap[static_cast<std::size_t>(at)])].estimate;
    };
    for (;;) {
        const std::int32_t left = position * 2, right = left + 1;
        if (left > m_OpenCount) break;
        std::int32_t child = left;
        if (right <= m_OpenCount && estimate(right) <= estimate(left)) child = right;
        if (estimate(child) > estimate(position)) break;
        std::swap(m_Heap[static_cast<std::size_t>(position)], m_Heap[static_cast<std::size_t>(child)]);
        position = child;
    }
}

// A search over the eight neighbours of each cell, taking the open cell with the lowest estimate
// first. With avoid 0 neither obstacles nor reservations are looked at. RouteCount is set only on
// kRouteFound, so the answer must be checked before the route is used.
int zeAIManager::FindRoute(zeFollowPath& entity, const Vec3& start, const Vec3& goal, int avoid) {
    // One count for every search: marks left by one entity's search never pass for another's.
    const std::int32_t search = ++m_SearchCount;
    entity.SetSearchNumber(search);
    zeCell s, g;
    if (!CellOf(start.x, start.z, s) || !CellOf(goal.x, goal.z, g)) return kNoRoute;
    if (s == g) return kNoRoute;
    const std::int32_t startIndex = CellIndex(s.column, s.row), goalIndex = CellIndex(g.column, g.row);
    std::uint16_t startKey = 0;
    if (avoid) {
        // A start on an obstacle's footprint fails, but one merely in a clearance does not, so an
        // entity standing close to an obstacle can still leave. startKey records whose clearance
        // that is.
        if (m_Clearance[static_cast<std::size_t>(startIndex)] != 0 &&
            m_Footprint[static_cast<std::size_t>(startIndex)] != 0)
            return kRouteBlocked;
        if (m_Clearance[static_cast<std::size_t>(goalIndex)] != 0) return kRouteBlocked;
        if (ReservedAhead(&entity, goalIndex)) return kRouteBlocked;
        startKey = m_Clearance[static_cast<std::size_t>(startIndex)];
    }
    // With no other entity there is nothing to find, and the reservation scans for each neighbour
    // are skipped.
    const bool others =
        std::any_of(m_Paths.begin(), m_Paths.end(), [&entity](const auto& p) { return p.get() != &entity; });
    // With a start in the clearance of key 201, cells with clearance 201 and no footprint may be
    // entered, while those with clearance 202 may not. With startKey 0 every cell that has a
    // clearance key is refused.
    const auto refused = [&](std::int32_t c, std::int32_t r) {
        const std::int32_t index = CellIndex(c, r);
        const std::uint16_t key = m_Clearance[static_cast<std::size_t>(index)];
        return key != 0 && (key != startKey || m_Footprint[static_cast<std::size_t>(index)] != 0);
    };
    Node& first = m_Nodes[static_cast<std::size_t>(startIndex)];
    first.startDistance = 0;
    first.pathCost = 0;
    first.estimate = Distance(s.column, s.row, g.column, g.row);
    // A node is open or closed only when its stamp equals this search's number, so the nodes need
    // no clearing between searches. 0 serves as neither, since the numbers start at 1.
    first.open = search;
    first.parentColumn = s.column;
    first.parentRow = s.row;
    m_Heap[1] = startIndex;
    m_OpenCount = 1;
    int visited = 0;
    while (m_OpenCount > 0) {
        const std::int32_t current = m_Heap[1];
        Node& c = m_Nodes[static_cast<std::size_t>(current)];
        c.open = 0;
        m_Heap[1] = m_Heap[static_cast<std::size_t>(m_OpenCount)];
        --m_OpenCount;
        if (m_OpenCount > 0) SiftDown();
        const std::int32_t cc = current % kGridColumns, cr = current / kGridColumns;
        if (current == goalIndex) {
            // The route, goal first, back along the parents to the start.
            std::int32_t count = 0;
            std::int32_t at = goalIndex;
            auto& route = entity.Route();
            for (;;) {
                // Tested before the write, so 1000 cells fit, start and goal included, and a
                // further one ends the search.
                if (count >= kMaxRoute) return kRouteBlocked;
                route[static_cast<std::size_t>(count++)] = {at % kGridColumns, at / kGridColumns};
                if (at == startIndex) break;
                const Node& n = m_Nodes[static_cast<std::size_t>(at)];
                at = CellIndex(n.parentColumn, n.parentRow);
            }
            entity.RouteCount() = count;
            entity.ResetPathPosition();
            return kRouteFound;
        }
        for (std::int32_t nr = cr - 1; nr <= cr + 1; ++nr)
            for (std::int32_t nc = cc - 1; nc <= cc + 1; ++nc) {
                // Every position of the 3 × 3 block counts, even the centre and those outside the
                // grid, so an expanded cell uses up 9. After 555 cells the count is 4995, and the
                // next one ends the search at its sixth position.
                if (++visited > kMaxVisited) return kNoRoute;
                if ((nc == cc && nr == cr) || !InGrid(nc, nr)) continue;
                const bool diagonal = nc != cc && nr != cr;
                const std::int32_t index = CellIndex(nc, nr);
                if (avoid) {
                    if (refused(nc, nr)) continue;
                    // A diagonal step must not cut a corner: from (4, 4) to (5, 5), both (5, 4)
                    // and (4, 5) must be passable too. The reservation test below follows the same
                    // rule.
                    if (diagonal && (refused(nc, cr) || refused(cc, nr))) continue;
                    if (others &&
                        (ReservedNear(entity, index) || (diagonal && (ReservedNear(entity, CellIndex(nc, cr)) ||
                                                                      ReservedNear(entity, CellIndex(cc, nr))))))
                        continue;
                }
                Node& n = m_Nodes[static_cast<std::size_t>(index)];
                const float cost = c.pathCost + (diagonal ? 1.414213f : 1.0f);
                const float fromStart = Distance(s.column, s.row, nc, nr);
                const bool wasOpen = n.open == search;
                if ((wasOpen || n.closed == search) && fromStart >= n.startDistance) continue;
                n.startDistance = fromStart;
                n.pathCost = cost;
                n.parentColumn = cc;
                n.parentRow = cr;
                n.closed = 0;
                // The sum of two straight lines, start to cell and cell to goal: smallest on the
                // direct line between them and larger the further a cell lies off it.
                n.estimate = fromStart + Distance(nc, nr, g.column, g.row);
                if (wasOpen) {
                    for (std::int32_t k = 1; k <= m_OpenCount; ++k)
                        if (m_Heap[static_cast<std::size_t>(k)] == index) {
                            SiftUp(k);
                            break;
                        }
                } else {
                    m_Heap[static_cast<std::size_t>(++m_OpenCount)] = index;
                    n.open = search;
                    SiftUp(m_OpenCount);
                }
            }
        c.closed = search;
    }
    return kNoRoute;
}

// Later paint covers earlier: obstacles come first, then each entity's route, waypoints and path
// points, so a cell that has all of them shows the red of the path.
std::vector<std::uint8_t> zeAIManager::DebugPixels() const {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(kGridCells) * 3, 0);
    const auto paint = [&rgb](std::int32_t c, std::int32_t r, std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        if (!InGrid(c, r)) return;
        const std::size_t at = static_cast<std::size_t>(CellIndex(c, r)) * 3;
        rgb[at] = red;
        rgb[at + 1] = green;
        rgb[at + 2] = blue;
    };
    for (std::int32_t r = 0; r < kGridRows; ++r)
        for (std::int32_t c = 0; c < kGridColumns; ++c) {
            const std::uint16_t footprint = GetFootprint(c, r);
            if (footprint == 201)
                paint(c, r, 0, 255, 255);
            else if (footprint == 202)
                paint(c, r, 255, 255, 0);
            else if (footprint != 0)
                paint(c, r, 0, 0, 255);
            else if (GetClearance(c, r) != 0)
                paint(c, r, 255, 255, 255);
        }
    for (const auto& path : m_Paths) {
        auto& entity = *path;
        for (std::int32_t k = 0; k < entity.RouteCount(); ++k) {
            const zeCell cell = entity.Route()[static_cast<std::size_t>(k)];
            paint(cell.column, cell.row, 0, 255, 0);
        }
        for (std::int32_t k = 0; k < entity.GetWaypointCount(); ++k)
            paint(entity.GetWaypoints()[k].cell.column, entity.GetWaypoints()[k].cell.row, 128, 0, 128);
        for (std::int32_t k = 0; k < entity.GetPathPointCount(); ++k) {
            // Path points are already in cell units, so the cast alone picks the cell: (12.7, 5.2)
            // paints column 12, row 5. paint drops those outside the grid.
            const Vec2 p = entity.GetPathPoints()[k].position;
            paint(static_cast<std::int32_t>(p.x), static_cast<std::int32_t>(p.y), 255, 0, 0);
        }
    }
    return rgb;
}

}  // namespace Zelta::AI
