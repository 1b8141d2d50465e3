/*
 * Turns leaf placements into quads of four corners, with their texture coordinates, shade and
 * bounding boxes. The constructor copies the descriptor's items into parts that point at
 * placements owned elsewhere. FillBuffers sizes the parts, creates the buffers and writes the
 * corner stream; UpdateWind later refreshes the positions when the wind is on. Render hands the
 * drawing to whoever subscribed to the render event.
 */
#include "engine/proceduralgardens/MeshDataLeaf.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/RenderStateManager.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/VegetationSettings.h"

namespace Zelta::ProceduralGardens {
namespace {

// Start value for an inverted box, so the first point grown into it sets both ends. It works for
// coordinates within a million of the origin.
constexpr float kEmpty = 1000000.0f;
// The order is tied to the atlas data: corner c takes the floats 2c and 2c + 1 of its preset.
constexpr float kCorners[4][2] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};

void Grow(BoundingBox& box, const Vec3& p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

}  // namespace

zeMeshDataLeaf::zeMeshDataLeaf(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescMeshDataLeaf*>(parameters);
    if (!descriptor) {
        ShowEngineError(L"MeshDataLeaf constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = descriptor->m_Name;
    m_Level = descriptor->m_Level;
    m_LevelDistance = descriptor->m_Distance;
    for (const zeGrowthItem& item : descriptor->m_Items) {
        zeMeshDataLeafBasePart& part = m_Parts.emplace_back();
        part.name = item.name;
        part.offset = item.offset;
        part.tree = item.tree;
        part.settings = item.settings;
        // The vector is borrowed and its length is read once, here. It must outlive this part and
        // must not shrink, since FillBuffers indexes it by the stored count.
        part.placements = item.placements;
        part.placementCount = item.placements ? static_cast<std::int32_t>(item.placements->size()) : 0;
        // An item without settings starts with its wind off, which also stops UpdateWind for the
        // other parts.
        part.windEnabled = item.settings ? item.settings->windEnabled : 0;
    }
}

zeMeshDataLeaf::~zeMeshDataLeaf() { Dispatch(ZE_EVENT_SHUTDOWN); }

// The static empty part gives callers a valid reference when there are no parts. The setters below
// test the index themselves and return 0, so a bad index does not change the first part.
const zeMeshDataLeaf::zeMeshDataLeafBasePart& zeMeshDataLeaf::PartOrFirst(std::int32_t part) const {
    static const zeMeshDataLeafBasePart none;
    if (HasPart(part)) return m_Parts[static_cast<std::size_t>(part)];
    return m_Parts.empty() ? none : m_Parts.front();
}

std::int32_t zeMeshDataLeaf::GetPartVertexCount(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].vertexCount : 0;
}

std::int32_t zeMeshDataLeaf::GetPartTriangleCount(std::int32_t part, std::int32_t) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].triangleCount : 0;
}

std::int32_t zeMeshDataLeaf::GetWindEnabled(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].windEnabled : 0;
}

int zeMeshDataLeaf::SetWindEnabled(std::int32_t part, std::int32_t value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].windEnabled = value;
    return 1;
}

float zeMeshDataLeaf::GetSwayScale(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].swayScale : 0.0f;
}

int zeMeshDataLeaf::SetSwayScale(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].swayScale = value;
    return 1;
}

float zeMeshDataLeaf::GetBendScale(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].bendScale : 0.0f;
}

int zeMeshDataLeaf::SetBendScale(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].bendScale = value;
    return 1;
}

int zeMeshDataLeaf::Render(std::uint32_t) {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Returns 1 even when nothing moved, so the result does not tell whether the positions were
// refreshed.
int zeMeshDataLeaf::UpdateWind() {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    if (!manager || manager->GetFlag() == 0) return 1;
    // One still part keeps them all still.
    for (const zeMeshDataLeafBasePart& part : m_Parts)
        if (part.windEnabled == 0) return 1;
    FillPositions();
    return 1;
}

int zeMeshDataLeaf::FillBuffers() {
    m_TotalVertices = m_TotalTriangles = 0;
    m_Box = {{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
    std::int32_t placements = 0;
    for (zeMeshDataLeafBasePart& part : m_Parts) {
        part.vertexCount = 4 * part.placementCount;
        part.triangleCount = 2 * part.placementCount;
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
        placements += part.placementCount;
        // m_Box is still inverted here, as it grows only in the loop further down, so each part
        // starts from an empty box.
        part.box = m_Box;
        part.centre = {};
    }
    // 16-bit indices reach this many quads.
    if (placements * m_Copies > kMaxPlacements) return 0;
    // No leaves is a success without buffers, and the boxes stay inverted.
    if (placements == 0) return 1;
    if (!CreateIndexBuffer(m_Copies)) return 0;
    zeLeafCornerVertex* out = CreateVertexBuffers(m_Copies, -1);
    if (!out) return 0;
    zeIRenderStateManager* states = RenderState::zeRenderStateManager::GetInstance();
    // Copies repeat the same corners, so they add vertices but leave the boxes as the first copy
    // made them.
    for (std::int32_t copy = 0; copy < m_Copies; ++copy)
        for (zeMeshDataLeafBasePart& part : m_Parts)
            for (std::int32_t q = 0; q < part.placementCount; ++q) {
                const zeLeafPlacement& leaf = (*part.placements)[static_cast<std::size_t>(q)];
                // Without a preset the texture coordinates fall back to 0.
                const float* atlas = states->GetPreset(leaf.variant);
                for (int c = 0; c < 4; ++c) {
                    const float ox = kCorners[c][0] * leaf.size, oy = kCorners[c][1] * leaf.size;
                    *out++ = {atlas ? atlas[2 * c] : 0.0f, atlas ? atlas[2 * c + 1] : 0.0f, leaf.fade, 1.0f, ox, oy};
                    // The x offset serves for z as well, giving the box depth although the corner
                    // offset is flat. A leaf of size 2 at (10, 5, 3) spans (9, 4, 2) to (11, 6,
                    // 4), half its size to either side on the three axes.
                    const Vec3 corner{leaf.position.x + ox, leaf.position.y + oy, leaf.position.z + ox};
                    Grow(part.box, corner);
                    Grow(m_Box, corner);
                }
            }
    return UnlockCornerStream(-1);
}

}  // namespace Zelta::ProceduralGardens
