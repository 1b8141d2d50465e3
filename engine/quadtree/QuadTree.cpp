#include "engine/quadtree/QuadTree.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Node.h"
#include "engine/core/Zelta.h"
#include "engine/quadtree/DescQuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "sys/math/Math.h"

namespace Zelta::SPT {

namespace {

IZelta* Root() { return ::Zelta::Zelta::GetInstance(); }

bool Contains(const BoundingBox& box, const zeQuadCell& cell) {
    return BoundingBoxContainsXZ(box, cell.box, zeQuadTree::kContainTolerance) != 0;
}

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Inside(const Vec3& p, const BoundingBox& box) {
    return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
           p.z <= box.max.z;
}

bool Overlap(const BoundingBox& a, const BoundingBox& b) {
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y && a.min.z <= b.max.z &&
           a.max.z >= b.min.z;
}

// Tall thin objects (poles, trees) are tested as if as wide as they are high, so that one
// seen past the edge of the view is not dropped while its top still shows.
BoundingBox Widened(BoundingBox box) {
    const float height = box.max.y - box.min.y;
    if (box.max.x - box.min.x < height) {
        const float centre = (box.min.x + box.max.x) * 0.5f;
        box.min.x = centre - height * 0.5f;
        box.max.x = centre + height * 0.5f;
    }
    if (box.max.z - box.min.z < height) {
        const float centre = (box.min.z + box.max.z) * 0.5f;
        box.min.z = centre - height * 0.5f;
        box.max.z = centre + height * 0.5f;
    }
    return box;
}

// The box of the segment's end points, widened by rounding's reach: a box wholly beyond one of
// its sides lies clear of the segment by more than the exact tests can err.
BoundingBox SegmentReach(const Vec3& start, const Vec3& end) {
    const float largest = std::max({std::fabs(start.x), std::fabs(start.y), std::fabs(start.z), std::fabs(end.x),
                                    std::fabs(end.y), std::fabs(end.z)});
    const float margin = 1e-3f + largest * 1e-4f;
    return {{std::min(start.x, end.x) - margin, std::min(start.y, end.y) - margin, std::min(start.z, end.z) - margin},
            {std::max(start.x, end.x) + margin, std::max(start.y, end.y) + margin, std::max(start.z, end.z) + margin}};
}

zeInstance* WatchNode(zeINodeWatcher* watcher, zeINode* node) {
    auto* instance = dynamic_cast<zeInstance*>(node);
    return instance && instance->Watch(watcher) ? instance : nullptr;
}

bool IsUsable(const zeDescQuadTree& record) {
    return record.m_Levels >= 1 && record.m_Levels <= zeQuadTree::kMaxLevels && record.m_SizeX > 0 &&
           record.m_SizeZ > 0 && std::isfinite(record.m_CentreX) && std::isfinite(record.m_CentreZ);
}

}  // namespace

zeQuadTree::zeQuadTree(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescQuadTree*>(descriptor);
    m_Manager = zeSPTManager::GetInstance();
    if (!record || !IsUsable(*record) || !m_Manager) {
        m_Manager = nullptr;
        ShowEngineError(L"QuadTree constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Levels = record->m_Levels;
    m_SizeX = record->m_SizeX;
    m_SizeZ = record->m_SizeZ;
    m_CentreX = record->m_CentreX;
    m_CentreZ = record->m_CentreZ;
    m_LeavesPerSide = 1 << (m_Levels - 1);
    BuildCells(m_CentreX - static_cast<float>(m_SizeX) * 0.5f, m_CentreZ - static_cast<float>(m_SizeZ) * 0.5f);
    m_Counters = m_Manager->ShareCounters();
    m_Manager->AttachTree(this);
    CreateEntries();
}

zeQuadTree::~zeQuadTree() {
    for (auto& [node, filing] : m_Placement)
        if (filing.watched) filing.watched->Unwatch(this);
    if (!m_Manager) return;
    m_Manager->DeleteEvent(m_UpdateEntry);
    m_Manager->DeleteEvent(m_RenderEntry);
    m_Manager->DetachTree(this);
}

void zeQuadTree::BuildCells(float minX, float minZ) {
    // 1 + 4 + 16 + ... cells; each level follows the one above it, each parent's four children
    // side by side, so that a walk through the array goes level by level.
    size_t cellCount = 0;
    for (std::int32_t level = 0; level < m_Levels; ++level) cellCount += size_t{1} << (2 * level);
    m_Cells.resize(cellCount);
    m_LeafGrid.assign(static_cast<size_t>(m_LeavesPerSide) * static_cast<size_t>(m_LeavesPerSide), nullptr);
    struct GridPlace {
        std::int32_t column, row, span;  // span: leaves per side of the cell
    };
    std::vector<GridPlace> places(cellCount);
    places[0] = {0, 0, m_LeavesPerSide};
    m_Cells[0].box = {
        {minX, kCellBottom, minZ},
        {minX + static_cast<float>(m_SizeX), kCellBottom + kCellHeight, minZ + static_cast<float>(m_SizeZ)}};
    size_t next = 1;
    for (size_t i = 0; i < cellCount; ++i) {
        zeQuadCell& cell = m_Cells[i];
        const GridPlace place = places[i];
        if (place.span == 1) {
            m_LeafGrid[static_cast<size_t>(place.row * m_LeavesPerSide + place.column)] = &cell;
            continue;
        }
        // Children share their parent's mid lines exactly.
        const float midX = cell.box.min.x + (cell.box.max.x - cell.box.min.x) * 0.5f;
        const float midZ = cell.box.min.z + (cell.box.max.z - cell.box.min.z) * 0.5f;
        const std::int32_t half = place.span / 2;
        for (int quadrant = 0; quadrant < 4; ++quadrant) {
            const bool plusX = (quadrant & 1) != 0, plusZ = (quadrant & 2) != 0;
            zeQuadCell& child = m_Cells[next];
            child.parent = &cell;
            cell.children[quadrant] = &child;
            child.box = {{plusX ? midX : cell.box.min.x, kCellBottom, plusZ ? midZ : cell.box.min.z},
                         {plusX ? cell.box.max.x : midX, kCellBottom + kCellHeight, plusZ ? cell.box.max.z : midZ}};
            places[next] = {place.column + (plusX ? half : 0), place.row + (plusZ ? half : 0), half};
            ++next;
        }
    }
}

void zeQuadTree::CreateEntries() {
    const zeDelegate cull = zeDelegate::Make<&zeQuadTree::OnCullEntry>(this);
    const zeDelegate draw = zeDelegate::Make<&zeQuadTree::OnRenderEntry>(this);
    const float now = Root()->GetTime();
    // Lifetime 0: each activation runs once.
    m_UpdateEntry = m_Manager->CreateEvent(ZE_EVENT_UPDATE, cull, this, 0, 0.0f, now, -1, false);
    m_RenderEntry = m_Manager->CreateEvent(ZE_EVENT_RENDER, draw, this, 0, 0.0f, now, -1, false);
    m_UpdateArmed = m_RenderArmed = false;
}

void zeQuadTree::RecreateEntries() {
    if (m_Manager) CreateEntries();
}

void zeQuadTree::ForgetManager() {
    m_Manager = nullptr;
    m_UpdateEntry = m_RenderEntry = nullptr;
}

int zeQuadTree::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeQuadTree::OnWorldUpdate>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeQuadTree::OnWorldRender>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    manager->RegisterEvent(ZE_EVENT_PICK, zeDelegate::Make<&zeQuadTree::OnPick>(this), this, 0, kUnlimitedLifetime,
                           0.0f, -1, true);
    return 1;
}

void zeQuadTree::Arm(zeIEventEntry* entry, bool& armed) {
    if (!m_Manager || !entry || armed) return;
    armed = true;
    entry->SetStartTime(Root()->GetTime());
    m_Manager->ActivateEvent(entry);
    // Active at once: the manager's render pass later in this frame housekeeps nothing.
    m_Manager->Dispatch(ZE_EVENT_HOUSEKEEPING);
}

void zeQuadTree::OnCullEntry(std::uint32_t) {
    m_UpdateArmed = false;
    Cull();
}

void zeQuadTree::OnRenderEntry(std::uint32_t) {
    m_RenderArmed = false;
    Render();
}

const zeQuadCell* zeQuadTree::GetLeaf(std::int32_t column, std::int32_t row) const {
    if (column < 0 || row < 0 || column >= m_LeavesPerSide || row >= m_LeavesPerSide) return nullptr;
    return m_LeafGrid[static_cast<size_t>(row * m_LeavesPerSide + column)];
}

const zeQuadCell* zeQuadTree::FindNodeCell(zeINode* node) const {
    auto it = m_Placement.find(node);
    return it == m_Placement.end() ? nullptr : it->second.cell;
}

zeQuadCell* zeQuadTree::PlacementCell(zeINode* node) {
    zeQuadCell* cell = &m_Cells[0];
    const BoundingBox* box = node->GetBoundingBox();
    if (!box || !Contains(*box, *cell)) return cell;
    // The first quadrant that holds the box wins at every level.
    for (;;) {
        zeQuadCell* holder = nullptr;
        for (zeQuadCell* child : cell->children)
            if (child && Contains(*box, *child)) {
                holder = child;
                break;
            }
        if (!holder) return cell;
        cell = holder;
    }
}

size_t zeQuadTree::Locate(Filing& filing, zeINode* node) {
    const std::vector<zeINode*>& objects = filing.cell->objects;
    if (filing.hint < objects.size() && objects[filing.hint] == node) return filing.hint;
    filing.hint = static_cast<size_t>(std::find(objects.begin(), objects.end(), node) - objects.begin());
    return filing.hint;
}

void zeQuadTree::Unlist(Filing& filing, zeINode* node) {
    zeQuadCell& cell = *filing.cell;
    const size_t at = Locate(filing, node);
    if (at == cell.objects.size()) {
        ShowEngineError(L"Unable to find node in branch list to delete");
        return;
    }
    // A short list closes up at once; in a long one (thousands of items placed on one spot) the
    // place is left as a gap, so that a removal moves nothing.
    constexpr size_t kShortList = 64;
    if (cell.objects.size() <= kShortList) {
        cell.objects.erase(cell.objects.begin() + static_cast<std::ptrdiff_t>(at));
        cell.slots.Erase(at);
        if (cell.gaps > 0) CloseGaps(cell);
        return;
    }
    cell.objects[at] = nullptr;
    cell.slots.SetGap(at);
    ++cell.gaps;
    if (cell.gaps * 4 > cell.objects.size()) CloseGaps(cell);
}

void zeQuadTree::CloseGaps(zeQuadCell& cell) {
    // Places held by a running walk or drawing stay where they are; a later removal closes them.
    if (m_Walking > 0 || m_Drawing > 0 || cell.gaps == 0) return;
    std::vector<size_t> kept;
    kept.reserve(cell.objects.size() - cell.gaps);
    for (size_t i = 0; i < cell.objects.size(); ++i) {
        zeINode* node = cell.objects[i];
        if (!node) continue;
        if (kept.size() != i) {
            cell.objects[kept.size()] = node;
            if (auto it = m_Placement.find(node); it != m_Placement.end()) it->second.hint = kept.size();
        }
        kept.push_back(i);
    }
    cell.objects.resize(kept.size());
    cell.slots.Keep(kept);
    cell.gaps = 0;
}

void zeQuadTree::Refile(Filing& filing, zeINode* node, zeQuadCell* cell) {
    if (filing.cell == cell) return;
    Unlist(filing, node);
    filing.cell = cell;
    filing.hint = cell->objects.size();
    cell->objects.push_back(node);
    cell->slots.Append();
}

void zeQuadTree::ReadSlot(Filing& filing, zeINode* node) {
    if (filing.gone) {
        // Another object now stands at the address of the one destroyed.
        filing.gone = false;
        filing.watched = WatchNode(this, node);
    }
    const size_t at = Locate(filing, node);
    if (at == filing.cell->slots.size()) return;
    zeInstance* instance = filing.watched;
    if (!instance) {
        filing.cell->slots.Set(at, {});
        return;
    }
    filing.cell->slots.Set(
        at, {*instance->GetBoundingBox(), instance->GetEnabled() ? zeQuadSlot::kTest : zeQuadSlot::kSkip});
    instance->ClearChangeNote();
}

void zeQuadTree::ReadChanges() {
    // By index: reading a slot tells nothing, but stay safe should it ever.
    for (size_t i = 0; i < m_Changed.size(); ++i) {
        auto it = m_Placement.find(m_Changed[i]);
        // Removed since (and perhaps destroyed): nothing to read.
        if (it == m_Placement.end() || !it->second.watched) continue;
        ReadSlot(it->second, it->first);
    }
    m_Changed.clear();
}

void zeQuadTree::OnNodeChanged(zeINode* node) {
    m_Changed.push_back(node);
    // A walk reads what it meets as it stands; without walks the list stays bounded.
    if (m_Walking > 0 || m_Changed.size() > 2 * m_Placement.size() + 64) ReadChanges();
}

void zeQuadTree::OnNodeGone(zeINode* node) {
    auto it = m_Placement.find(node);
    if (it == m_Placement.end()) return;
    Filing& filing = it->second;
    filing.watched = nullptr;
    filing.gone = true;
    const size_t at = Locate(filing, node);
    if (at < filing.cell->slots.size()) filing.cell->slots.SetState(at, zeQuadSlot::kSkip);
}

int zeQuadTree::InsertNode(zeINode* node) {
    if (!node || m_Cells.empty()) return 0;
    zeQuadCell* cell = PlacementCell(node);
    auto [it, added] = m_Placement.try_emplace(node);
    Filing& filing = it->second;
    if (added) {
        filing.cell = cell;
        filing.hint = cell->objects.size();
        filing.watched = WatchNode(this, node);
        cell->objects.push_back(node);
        cell->slots.Append();
        // The change notes are bounded by the filed objects: their room grows with the filing, so
        // that noting a moved object (every frame for a reshaped piece) never allocates.
        const size_t bound = 2 * m_Placement.size() + 65;
        if (m_Changed.capacity() < bound) m_Changed.reserve(std::max(bound, 2 * m_Changed.capacity()));
    } else
        Refile(filing, node, cell);
    ReadSlot(filing, node);
    return 1;
}

int zeQuadTree::VerifyNodePlacement(zeINode* node) {
    auto it = node ? m_Placement.find(node) : m_Placement.end();
    if (it == m_Placement.end()) {
        ShowEngineError(L"Node not found in VerifyNodePlacement");
        return 0;
    }
    // An object moved off the tree's ground goes to the root, where an insertion would put it.
    Refile(it->second, node, PlacementCell(node));
    ReadSlot(it->second, node);
    return 1;
}

int zeQuadTree::RemoveNode(zeINode* node) {
    auto it = node ? m_Placement.find(node) : m_Placement.end();
    if (it == m_Placement.end()) {
        ShowEngineError(L"Node not found in VerifyNodePlacement");
        return 0;
    }
    Unlist(it->second, node);
    // Any note of a change left in m_Changed is passed over once the node is not filed.
    if (it->second.watched) it->second.watched->Unwatch(this);
    // Forgotten: a later VerifyNodePlacement must not file an object that may be gone.
    m_Placement.erase(it);
    return 1;
}

int zeQuadTree::SetDrawAll(std::uint8_t drawAll) {
    m_DrawAll = drawAll;
    return 1;
}

bool zeQuadTree::InView(const BoundingBox& box) const { return m_Camera && m_Camera->IsInFrustum(&box); }

int zeQuadTree::Cull() {
    m_Camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ++m_Counters->treesCulled;
    // Each cell on its own box: a parent's flag does not decide its children's.
    for (zeQuadCell& cell : m_Cells) {
        ++m_Counters->cellsCulled;
        cell.culled = InView(cell.box) ? 0 : 1;
    }
    return 1;
}

int zeQuadTree::Render() {
    m_Camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera();
    ++m_Drawing;
    for (const zeQuadCell& cell : m_Cells)
        if (!cell.culled) DrawObjects(cell);
    --m_Drawing;
    return 1;
}

void zeQuadTree::DrawObjects(const zeQuadCell& cell) {
    zeSPTCounters& counters = *m_Counters;
    counters.objectsTested += static_cast<std::int32_t>(cell.objects.size() - cell.gaps);
    // By index: a handler may take its object out of the tree.
    for (size_t i = 0; i < cell.objects.size(); ++i) {
        zeINode* node = cell.objects[i];
        if (!node || !node->GetVisible()) continue;
        if (!m_DrawAll) {
            const BoundingBox* box = node->GetBoundingBox();
            if (!box || !InView(Widened(*box))) continue;
        }
        ++counters.objectsDrawn;
        if (zeIEventManager* events = node->GetEventManager()) events->Dispatch(ZE_EVENT_RENDER);
    }
}

int zeQuadTree::WalkPickRay() {
    if (m_Cells.empty()) return 1;
    IZelta* root = Root();
    ++m_Counters->rays;
    const zePickRay ray = *root->GetPickRay();
    Vec3 direction = ray.end - ray.start;
    const float length = sys::math::Vec3Length(direction);
    // NaN or overflowing coordinates give no segment to walk.
    if (!IsFinite(ray.start) || !IsFinite(ray.end) || !std::isfinite(length)) return 1;
    BoundingBox pickBox{};
    const bool boxMode = root->IsPickBoxUsed() == 1;
    if (boxMode)
        root->GetPickBox(pickBox);
    else if (length == 0.0f)
        return 1;  // a segment of no length meets nothing
    if (length > 0.0f) direction = direction * (1.0f / length);

    const std::int32_t n = m_LeavesPerSide;
    const float width = static_cast<float>(m_SizeX) / static_cast<float>(n);
    const float depth = static_cast<float>(m_SizeZ) / static_cast<float>(n);
    // Grid-relative walk point; a start off the grid begins in the border cell.
    float x = ray.start.x - m_CentreX + static_cast<float>(m_SizeX) * 0.5f;
    float z = ray.start.z - m_CentreZ + static_cast<float>(m_SizeZ) * 0.5f;
    const float last = static_cast<float>(n - 1);
    std::int32_t column = static_cast<std::int32_t>(std::clamp(std::trunc(x / width), 0.0f, last));
    std::int32_t row = static_cast<std::int32_t>(std::clamp(std::trunc(z / depth), 0.0f, last));

    for (zeQuadCell& cell : m_Cells) cell.visited = 0;
    ReadChanges();
    ++m_Walking;
    const BoundingBox reach = SegmentReach(ray.start, ray.end);
    const std::int32_t stepX = direction.x > 0 ? 1 : -1;
    const std::int32_t stepZ = direction.z > 0 ? 1 : -1;
    float remaining = length;
    for (;;) {
        // The leaf and its ancestors, each once per walk: an object filed high up is tested once
        // however many leaves below it the ray crosses.
        for (zeQuadCell* cell = m_LeafGrid[static_cast<size_t>(row * n + column)]; cell && !cell->visited;
             cell = cell->parent) {
            cell->visited = 1;
            TestObjects(*cell, ray.start, ray.end, direction, reach, boxMode ? &pickBox : nullptr);
        }
        const float nextX = static_cast<float>(direction.x > 0 ? column + 1 : column) * width;
        const float nextZ = static_cast<float>(direction.z > 0 ? row + 1 : row) * depth;
        const float toX = direction.x != 0 ? (nextX - x) / direction.x : INFINITY;
        const float toZ = direction.z != 0 ? (nextZ - z) / direction.z : INFINITY;
        const float step = std::min(toX, toZ);
        // Also ends a vertical ray, which never leaves its leaf.
        if (!(step <= remaining)) break;
        remaining -= step;
        x += direction.x * step;
        z += direction.z * step;
        if (toX <= toZ) column += stepX;
        if (toZ <= toX) row += stepZ;
        if (column < 0 || column >= n || row < 0 || row >= n) break;
    }
    --m_Walking;
    return 1;
}

void zeQuadTree::TestObjects(const zeQuadCell& cell, const Vec3& start, const Vec3& end, const Vec3& direction,
                             const BoundingBox& reach, const BoundingBox* pickBox) {
    zeSPTCounters& counters = *m_Counters;
    // By index: a handler may take its object out of the tree (or move it and others, which
    // reads their slots at once while a walk runs).
    for (size_t i = 0; i < cell.objects.size(); ++i) {
        if (!pickBox) {
            // Most of a large cell lies clear of the segment: passed over on the flat copies
            // alone, in a run that calls nothing, so that the list cannot change during it.
            i = cell.slots.NextMayMeet(i, reach);
            if (i == cell.slots.size()) break;
        }
        const zeQuadSlot::State state = cell.slots.GetState(i);
        BoundingBox slotBox;
        const BoundingBox* box;
        if (state == zeQuadSlot::kTest) {
            // In ray mode the run above stopped at it: it may meet the segment.
            slotBox = cell.slots.GetBox(i);
            box = &slotBox;
        } else if (state == zeQuadSlot::kSkip)
            continue;
        else {
            zeINode* node = cell.objects[i];
            if (!node->GetEnabled()) continue;
            box = node->GetBoundingBox();
            if (!box) continue;
        }
        zeINode* node = cell.objects[i];
        if (pickBox) {
            if (!Overlap(*box, *pickBox)) continue;
        } else {
            ++counters.boxTests;
            if (!sys::math::IntersectBox(box->min, box->max, start, direction, nullptr)) continue;
            ++counters.boxTests;
            // The box lies wholly beyond the segment's end.
            if (!Inside(end, *box) && sys::math::IntersectBox(box->min, box->max, end, direction, nullptr)) continue;
        }
        ++counters.objectsHit;
        if (zeIEventManager* events = node->GetEventManager()) events->Dispatch(ZE_EVENT_PICK);
    }
}

}  // namespace Zelta::SPT
