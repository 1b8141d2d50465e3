/*
 * Keeps a list of lights and, on each update, works out where they are, files them in the grid and
 * paints the near ones through the drawing calls a derived class supplies. AddLight and MoveLight
 * only store values; UpdateLights turns them into world frames, and FindLights reads the grid as
 * the last update left it. m_Lights owns the entries while the cells hold plain pointers to them,
 * so an entry has to leave its cell before it is destroyed. A light with a description is either
 * painted or found by FindLights, while one without is both.
 */
#include "engine/light/LightMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Element.h"
#include "engine/core/Node.h"
#include "engine/light/Point.h"
#include "engine/project/SceneTable.h"
#include "engine/project/EnvironmentRecord.h"

namespace Zelta::Light {
namespace {
constexpr float kHiddenY = -100000.0f;
constexpr float kHiddenY2 = -10000.0f;
// The grid's origin and cell edge in world units, and the painted radius around the camera.
constexpr float kGridOffset = 2555.0f;
// Sixteen cells of 320 span 5120 units, from -2555 to 2565 on each axis.
constexpr float kCellSize = 320.0f;
constexpr float kPaintRadius = 2048.0f;
constexpr std::int32_t kNightTime = 1800;

// The comparison is exact, so a light is hidden only by setting one of these very heights, not by
// being merely far below ground.
bool HiddenY(float y) { return y == kHiddenY || y == kHiddenY2; }

// The painted reach, 1 / attenuation.x, no farther than across the grid: an attenuation of 0
// (no finite range) reaches everywhere with a quad that still has corners. A negative range
// only mirrors the quad.
float PaintedRange(float attenuation) {
    constexpr float kLimit = static_cast<float>(zeLightMap::kGridWidth) * kCellSize;
    const float range = 1.0f / attenuation;
    // Tested on its own because clamp would hand a NaN straight through. An attenuation of 0.01
    // gives 100, and 0 gives infinity, which is cut to 5120.
    if (std::isnan(range)) return kLimit;
    return std::clamp(range, -kLimit, kLimit);
}

// Lights are painted at night only; without an open scene there is no time of day to ask.
bool IsNight() {
    SceneTable* table = g_SceneTable;
    if (!table) return true;
    SceneRecord** slot = table->CurrentSlot();
    if (!slot || !*slot || !(*slot)->environment) return true;
    return (*slot)->environment->time >= kNightTime;
}
}  // namespace

zeLightMap::zeLightMap() : m_Grid(static_cast<size_t>(kGridWidth * kGridHeight)) { m_Name = L"LightMap"; }

zeLightMap::~zeLightMap() {
    // Handlers of this event run while the lights and the grid are still whole.
    Dispatch(ZE_EVENT_SHUTDOWN);
    DeleteAllLights();
    m_Grid.clear();
}

std::int32_t zeLightMap::CellOf(float value, std::int32_t cells) {
    const float cell = (value + kGridOffset) / kCellSize;
    // Truncation toward zero, clamped; a non-finite coordinate lands in an edge cell.
    if (!(cell >= 0.0f)) return 0;
    // Compared as floats before the cast, since converting a float too large for the integer is
    // undefined. For example, x = 0 gives 2555 / 320 = 7.98 and cell 7, while x = 5 gives exactly
    // 8.
    if (cell >= static_cast<float>(cells)) return cells - 1;
    return std::min(static_cast<std::int32_t>(cell), cells - 1);
}

zeLightEntry* zeLightMap::GetEntry(std::int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Lights.size()) return nullptr;
    return m_Lights[static_cast<size_t>(index)].get();
}

// Adding a key twice makes two entries. Key, description and node are kept as plain pointers, so
// they have to outlive the entry.
int zeLightMap::AddLight(zeIPoint* key, const zeLightDescription* description, zeINode* node, const Vec3& position,
                         const Vec3& direction, const Vec3& up) {
    auto entry = std::make_unique<zeLightEntry>();
    entry->description = description;
    entry->node = node;
    entry->key = key;
    entry->position = position;
    entry->direction = direction;
    entry->up = up;
    // Each entry is allocated by itself, so its address holds when the vector grows; the cells
    // depend on that.
    m_Lights.push_back(std::move(entry));
    ++m_LightCount;
    return 1;
}

bool zeLightMap::LeaveCell(zeLightEntry& entry) {
    if (entry.cellX < 0 || entry.cellZ < 0) return true;
    zeCell& cell = m_Grid[static_cast<size_t>(entry.cellZ * m_Width + entry.cellX)];
    auto end = cell.entries.begin() + cell.count;
    auto it = std::find(cell.entries.begin(), end, &entry);
    if (it == end) return false;
    // Closes the gap and keeps the order: a, b, c without b becomes a, c, and the freed last slot
    // is set to null.
    std::copy(it + 1, end, it);
    --cell.count;
    cell.entries[static_cast<size_t>(cell.count)] = nullptr;
    entry.cellX = entry.cellZ = -1;
    return true;
}

int zeLightMap::RemoveLight(zeIPoint* key) {
    auto it = std::find_if(m_Lights.begin(), m_Lights.end(),
                           [key](const std::unique_ptr<zeLightEntry>& e) { return e->key == key; });
    if (it == m_Lights.end()) return 1;
    // Has to come before the erase, or the cell would keep a pointer to a destroyed entry.
    LeaveCell(**it);
    m_Lights.erase(it);
    --m_LightCount;
    return 1;
}

int zeLightMap::MoveLight(zeIPoint* key, const Vec3& position, const Vec3& direction, const Vec3& up) {
    auto it = std::find_if(m_Lights.begin(), m_Lights.end(),
                           [key](const std::unique_ptr<zeLightEntry>& e) { return e->key == key; });
    if (it == m_Lights.end()) return 1;
    (*it)->position = position;
    (*it)->direction = direction;
    (*it)->up = up;
    return 1;
}

void zeLightMap::DeleteAllLights() {
    for (zeCell& cell : m_Grid) {
        cell.count = 0;
        cell.entries.fill(nullptr);
    }
    m_Lights.clear();
    m_LightCount = 0;
}

// The light's own height counts even when it hangs on a node, so MoveLight can hide an attached
// light too.
bool zeLightMap::IsHidden(const zeLightEntry& entry) {
    if (HiddenY(entry.position.y)) return true;
    return entry.node && HiddenY(entry.node->GetPosition().y);
}

void zeLightMap::PlaceEntry(zeLightEntry& entry) {
    const std::int32_t cx = CellOf(entry.worldPosition.x, m_Width);
    const std::int32_t cz = CellOf(entry.worldPosition.z, m_Height);
    if (entry.cellX >= 0 && entry.cellZ >= 0) {
        if (entry.cellX == cx && entry.cellZ == cz) return;
        LeaveCell(entry);
    }
    zeCell& cell = m_Grid[static_cast<size_t>(cz * m_Width + cx)];
    // A full cell leaves the light out of the grid: still painted, but not found.
    if (cell.count < kCellCapacity) {
        cell.entries[static_cast<size_t>(cell.count++)] = &entry;
        entry.cellX = cx;
        entry.cellZ = cz;
    } else {
        // A cell of -1 gets past the early return above, so the next update tries again and the
        // light enters once there is room.
        entry.cellX = entry.cellZ = -1;
    }
}

bool zeLightMap::IsPainted(const zeLightEntry& entry) {
    if (entry.description && entry.description->perObject != 0) return false;
    return !IsHidden(entry);
}

int zeLightMap::UpdateLights(std::uint32_t) {
    Vec3 centre{0, 0, 0};
    if (zeICamera* camera = Camera::zeCameraManager::GetInstance()->GetCurrentCamera()) centre = camera->GetPosition();
    // The matrix and the quads below both use this snapped centre; using the raw camera position
    // in one of them would shift the painted lights against the ground.
    centre.x = Zelta::SnapToGrid(centre.x, kCameraGrid);
    centre.z = Zelta::SnapToGrid(centre.z, kCameraGrid);

    for (const std::unique_ptr<zeLightEntry>& owned : m_Lights) {
        zeLightEntry& entry = *owned;
        if (IsHidden(entry)) {
            // A light missing from the cell it claims ends the whole update here, before the
            // matrix is rebuilt.
            if (!LeaveCell(entry)) return 0;
            entry.cellX = entry.cellZ = -1;
            continue;
        }
        if (entry.node) {
            zeINode* node = entry.node;
            entry.worldDirection = *node->GetDirection();
            entry.worldUp = *node->GetUp();
            entry.worldPosition = node->GetPosition();
            if (entry.description) {
                Vec3 right;
                // The offset is given in the node's own axes. With up (0, 1, 0) and direction (0,
                // 0, 1), right is (1, 0, 0), and an offset of (2, 3, 0) moves the light 2 along x
                // and 3 up.
                sys::math::Vec3Cross(&right, entry.worldUp, entry.worldDirection);
                sys::math::Vec3Normalize(&right, right);
                const Vec3& offset = entry.description->offset;
                entry.worldPosition += right * offset.x + entry.worldUp * offset.y + entry.worldDirection * offset.z;
            }
        } else {
            entry.worldPosition = entry.position;
            entry.worldDirection = entry.direction;
            entry.worldUp = entry.up;
        }
        entry.fade = entry.intensity;
        if (entry.description) {
            entry.colour = entry.description->colour;
            entry.attenuation = entry.description->attenuation;
        } else {
            // Without a description the colour comes from the node if it is an element, else from
            // the key; with neither, the entry keeps the colour it had.
            if (auto* element = dynamic_cast<zeIElement*>(entry.node)) {
                const Vec4 c = *element->GetColour();
                entry.colour = {c.x, c.y, c.z};
            } else if (entry.key) {
                const Vec4 c = entry.key->GetColour();
                entry.colour = {c.x, c.y, c.z};
            }
            if (entry.key) entry.attenuation = entry.key->GetAttenuation();
        }
        PlaceEntry(entry);
    }

    Mat4 translation, scaling;
    // The centre maps to 2048 / 4096 = 0.5, and points 2048 units to either side map to 0 and 1.
    // Height passes through unchanged.
    sys::math::MatrixTranslation(&translation, kPaintRadius - centre.x, 0.0f, kPaintRadius - centre.z);
    sys::math::MatrixScaling(&scaling, 1.0f / 4096.0f, 1.0f, 1.0f / 4096.0f);
    m_Matrix = translation * scaling;

    // By day both calls still run, just with no light drawn between them. If BeginRender fails,
    // the grid and the matrix are up to date all the same.
    if (BeginRender()) {
        const bool night = IsNight();
        for (const std::unique_ptr<zeLightEntry>& owned : m_Lights) {
            const zeLightEntry& entry = *owned;
            if (!night || !IsPainted(entry)) continue;
            const Vec3 d = entry.worldPosition - centre;
            // The length includes height, measured from the camera's own. Written as a negated
            // test so that a NaN distance is skipped as well.
            if (!(sys::math::Vec3Length(d) < kPaintRadius)) continue;
            // An offset of 1024 becomes (128 + 256) / 256 - 1 = 0.5 in clip space, and a range of
            // 256 becomes a half-size of 0.125.
            DrawLight({(d.x * 0.125f + 256.0f) / 256.0f - 1.0f, (d.z * 0.125f + 256.0f) / 256.0f - 1.0f,
                       PaintedRange(entry.attenuation.x) * 0.125f / 256.0f, entry.fade},
                      {entry.colour.x, entry.colour.y, entry.colour.z, 1.0f});
        }
        EndRender();
    }
    return 1;
}

int zeLightMap::FindLights(zeINode* node, std::vector<zeLightEntry*>& list) {
    if (!node) return 1;
    const BoundingBox box = *node->GetBoundingBox();
    const float hx = (box.max.x - box.min.x) / 2.0f;
    const float hz = (box.max.z - box.min.z) / 2.0f;
    const float x = box.min.x + hx;
    const float z = box.min.z + hz;
    const float radius = std::sqrt(hx * hx + hz * hz);
    const std::int32_t cx = CellOf(x, m_Width);
    const std::int32_t cz = CellOf(z, m_Height);
    // Looks at the centre's cell and its direct neighbours only, so a light filed farther off is
    // not returned, however long its range.
    for (std::int32_t gz = cz - 1; gz <= cz + 1; ++gz) {
        for (std::int32_t gx = cx - 1; gx <= cx + 1; ++gx) {
            if (gx < 0 || gz < 0 || gx >= m_Width || gz >= m_Height) continue;
            const zeCell& cell = GetCell(gx, gz);
            for (std::int32_t i = 0; i < cell.count; ++i) {
                zeLightEntry* entry = cell.entries[static_cast<size_t>(i)];
                if (entry->description && entry->description->perObject == 0) continue;
                const float dx = entry->worldPosition.x - x;
                const float dz = entry->worldPosition.z - z;
                // Measured on the ground plane: a 6 by 8 box has a radius of 5, so a light with
                // attenuation 0.05, a range of 20, counts up to 25 units away. Attenuation 0 gives
                // an infinite range and passes. The list is appended to, never emptied here.
                if (std::sqrt(dx * dx + dz * dz) <= radius + 1.0f / entry->attenuation.x) list.push_back(entry);
            }
        }
    }
    return 1;
}

int zeLightMap::RelayUpdate(std::uint32_t) {
    // Dispatched before the update, so whatever the handlers move is placed and painted in the
    // same call.
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return UpdateLights(0);
}

int zeLightMap::RelayRender(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

int zeLightMap::RelayReset(std::uint32_t) {
    // Handlers see the lights still in place; they are dropped afterwards.
    Dispatch(ZE_EVENT_RESET);
    DeleteAllLights();
    return 1;
}

}  // namespace Zelta::Light
