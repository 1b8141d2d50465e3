/*
 * Turns a billboard description into quads in memory, either copies of one unit quad or a field of
 * randomly placed grass blades. The constructor only copies and limits the settings; BuildGeometry
 * does the generating and must run after it, because it divides by the cell and blade counts. It
 * sets the totals first, then asks the device part for an index buffer and for one locked vertex
 * buffer per cell, and writes the corners straight into that memory. The blade positions are also
 * kept in the cell records, so that blades can later be matched with the ground.
 */
#include "engine/mesh/billboard/BillboardMeshData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/project/MeshDesc.h"
#include "sys/os/Random.h"
#include "sys/os/Text.h"

namespace Zelta::Mesh {
namespace {

// Start value for inverted boxes, with the minimum at +1000000 and the maximum at -1000000. The
// first point given to Grow replaces both ends, and a minimum still above the maximum means that
// no point was added.
constexpr float kEmpty = 1000000.0f;
// Texture coordinates of the four corners, per corner preset.
constexpr float kCornerPresets[4][8] = {
    {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 0.2f, 0.0f, 0.0f, 0.2f, 0.0f, 0.2f, 0.2f},
};

// A random number of 32767 gives exactly 1.0, so code that turns the result into an index has to
// allow for the upper end.
float Unit() { return static_cast<float>(sys::os::Rand()) / 32767.0f; }

void Grow(BoundingBox& box, const Vec3& p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

}  // namespace

// Copies the settings but builds no geometry, since the buffer operations are pure virtual here
// and cannot be reached from this constructor.
zeBillboardMeshData::zeBillboardMeshData(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescBillboardMeshData*>(parameters);
    // The one part is made before the descriptor is checked, because PartOrFirst falls back on
    // part 0 and needs it to exist even after a failed construction.
    m_Parts.resize(1);
    if (!descriptor) {
        // Without the record there is nothing to generate: one empty part, no buffers.
        ShowEngineError(L"BillboardMeshData constructor error");
        return;
    }
    m_Name = descriptor->m_Name;
    m_ScreenSpace = descriptor->m_ScreenSpace;
    m_MeshDescription = descriptor->m_MeshDescription;
    if (MeshDesc* desc = m_MeshDescription) {
        // A billboard description keeps its grass field in the copy settings: the grid flag, the
        // grid's cells and copies and the random scale range.
        m_Parts[0].partValue = desc->m_BillboardPartValue;
        m_DescValue5 = desc->m_S4;
        m_DescValue3 = desc->m_S2;
        m_DescValue1 = desc->m_S1;
        m_DescValue2 = desc->m_Kind;
        m_ShaderValues = desc->m_F;
        m_Hidden = desc->m_Hidden;
        // Four corners per copy and 16-bit indices leave room for 65536 / 4 = 16384 copies; a
        // description asking for 20000 gets 16384, and one asking for 0 gets 1.
        m_Copies = std::clamp(desc->m_Copies, 1, 65536 / 4);
        m_Upright = desc->m_Upright;
        m_TextureLayout = desc->m_BillboardOffset;
        m_Grass = desc->m_GridAligned;
        // In a field the blades take the place of the copies. The copy count must be 1, as the
        // vertex total already includes every blade and is multiplied by the copies when a buffer
        // is sized.
        if (m_Grass == 1) {
            m_Copies = 1;
            m_CellsX = desc->m_SectionsX;
            m_CellsZ = desc->m_SectionsY;
            m_BladesX = desc->m_CopiesX;
            m_BladesZ = desc->m_CopiesY;
            m_BladeMinSize = desc->m_ScaleMin;
            m_BladeMaxSize = desc->m_ScaleMax;
            // The limits come first because the cell records are sized from the products of these
            // counts.
            LimitGrassField();
            AllocateGrassCells();
        }
        m_DescValue4 = 1;
        if (const MaterialDescriptionRecord* first = desc->FirstPass()) {
            // The pass values are copied before the switch, so kinds 18 and 19 replace the first
            // three and keep the last two.
            m_PartRender = first->GetPassValues();
            switch (first->m_Kind) {
                case 10:
                case 12:
                case 14: m_KindFlagA = 1; break;
                case 11:
                case 17: m_KindFlagB = 1; break;
                case 18:
                case 19:
                    m_PartRender[0] = 1;
                    m_PartRender[1] = 5;
                    m_PartRender[2] = 6;
                    break;
                default: break;
            }
        }
    }
}

zeBillboardMeshData::~zeBillboardMeshData() = default;

// An index outside the range yields part 0 rather than an error, so callers can take references
// and addresses without a check. The count and value getters below return 0 in that case instead.
const zeBillboardMeshData::zeBillboardMeshDataPart& zeBillboardMeshData::PartOrFirst(std::int32_t part) const {
    return m_Parts[HasPart(part) ? static_cast<std::size_t>(part) : 0];
}

std::int32_t zeBillboardMeshData::GetPartVertexCount(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].vertexCount : 0;
}
std::int32_t zeBillboardMeshData::GetPartTriangleCount(std::int32_t part, std::int32_t) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].triangleCount : 0;
}
std::int32_t zeBillboardMeshData::GetPartValue0(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].partValue : 0;
}
// A part outside the range is left alone and reported with 0; the other two setters work the same
// way.
int zeBillboardMeshData::SetPartValue0(std::int32_t part, std::int32_t value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].partValue = value;
    return 1;
}
float zeBillboardMeshData::GetPartValue1(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].factorA : 0.0f;
}
int zeBillboardMeshData::SetPartValue1(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].factorA = value;
    return 1;
}
float zeBillboardMeshData::GetPartValue2(std::int32_t part) const {
    return HasPart(part) ? m_Parts[static_cast<std::size_t>(part)].factorB : 0.0f;
}
int zeBillboardMeshData::SetPartValue2(std::int32_t part, float value) {
    if (!HasPart(part)) return 0;
    m_Parts[static_cast<std::size_t>(part)].factorB = value;
    return 1;
}

void zeBillboardMeshData::LimitGrassField() {
    // A cell's blades share one buffer of 16-bit indices, and the cells one table of buffers.
    const auto limited = [](std::int32_t value, std::int32_t most) { return std::clamp(value, 1, most); };
    // The lower limit of 1 keeps BuildGeometry from dividing by zero. At the upper one, 128 x 128
    // blades with 4 corners use 65536 vertices, so a request for 200 blades across becomes 128.
    const std::int32_t cellsX = limited(m_CellsX, kMaxGrassCells), cellsZ = limited(m_CellsZ, kMaxGrassCells);
    const std::int32_t bladesX = limited(m_BladesX, kMaxGrassBlades), bladesZ = limited(m_BladesZ, kMaxGrassBlades);
    if (cellsX == m_CellsX && cellsZ == m_CellsZ && bladesX == m_BladesX && bladesZ == m_BladesZ) return;
    ShowEngineError(
        sys::os::FormatW(L"Grass field %s: %d x %d cells of %d x %d blades cannot be built; using %d x %d "
                         L"cells of %d x %d blades",
                         m_Name, m_CellsX, m_CellsZ, m_BladesX, m_BladesZ, cellsX, cellsZ, bladesX, bladesZ));
    m_CellsX = cellsX;
    m_CellsZ = cellsZ;
    m_BladesX = bladesX;
    m_BladesZ = bladesZ;
}

void zeBillboardMeshData::AllocateGrassCells() {
    // Gives each cell room for all its blades up front; BuildGeometry then writes the positions by
    // index and never grows the lists.
    m_Cells.assign(static_cast<std::size_t>(m_CellsX * m_CellsZ), GrassCellRecord{});
    for (GrassCellRecord& cell : m_Cells) cell.blades.assign(static_cast<std::size_t>(m_BladesX * m_BladesZ), {});
}

// Returns 0 as soon as a buffer cannot be had. Each call draws new random numbers, so a rebuilt
// field has its blades in other places.
int zeBillboardMeshData::BuildGeometry() {
    const std::int32_t parts = GetPartCount();
    const bool grass = m_Grass == 1;
    const std::int32_t g = grass ? m_BladesX * m_BladesZ : m_Copies;
    // With 4 cells and 8 blades across, a cell is 160 / 4 = 40 units wide and its blades stand 40
    // / 8 = 5 units apart.
    const float cellX = kFieldSize / static_cast<float>(m_CellsX), cellZ = kFieldSize / static_cast<float>(m_CellsZ);
    const float spacingX = cellX / static_cast<float>(m_BladesX), spacingZ = cellZ / static_cast<float>(m_BladesZ);

    m_TotalVertices = m_TotalTriangles = 0;
    const BoundingBox empty{{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
    for (zeBillboardMeshDataPart& part : m_Parts) {
        // A field of 8 x 8 blades counts 256 vertices here, while a billboard counts the 4 of a
        // single quad however many copies its buffer holds.
        part.vertexCount = 4 * (grass ? g : 1);
        part.triangleCount = 2 * (grass ? g : 1);
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
        part.corners.assign(static_cast<std::size_t>(part.vertexCount), zeBillboardVertex{});
        part.box = grass ? empty : BoundingBox{{-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}};
        part.centre = {};
    }
    m_Box = empty;
    // Has to follow the loop above, as the index buffer is sized from the triangle total.
    if (!CreateIndexBuffer(g)) return 0;

    const std::int32_t preset = (m_TextureLayout == 2.0f) ? 3 : 2;
    const std::int32_t rows = grass ? m_CellsZ : 1, columns = grass ? m_CellsX : 1;
    // The points each part's quads reach, kept apart from the part boxes (a billboard part's box
    // starts at its fixed size, the mesh data's box does not).
    std::vector<BoundingBox> reached(m_Parts.size(), empty);
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t cell = grass ? c + m_CellsX * r : -1;
            zeBillboardVertex* out = CreateVertexBuffer(m_Copies, cell);
            if (!out) return 0;
            std::array<float, 2>* blades = grass ? m_Cells[static_cast<std::size_t>(cell)].blades.data() : nullptr;
            const float left = static_cast<float>(c) * cellX, near = static_cast<float>(r) * cellZ;
            std::int32_t column = 0, row = 0;  // of the blade in its cell
            std::int32_t slot = 0;             // (i * parts + p) mod 10, kept running
            for (std::int32_t i = 0; i < g; ++i) {
                float x = 0.0f, z = 0.0f, width = 1.0f, height = 1.0f;
                if (grass) {
                    // Leaves one unit of the spacing free: at 5 units the shift runs from 0 to 4.
                    // Below a spacing of 1 the factor is negative and the blade moves back
                    // instead.
                    const float jx = (spacingX - 1.0f) * Unit();
                    const float jz = (spacingZ - 1.0f) * Unit();
                    x = static_cast<float>(column) * spacingX + jx + left;
                    z = static_cast<float>(row) * spacingZ + jz + near;
                    // Stored in the order in which the quads are written, so that a second vertex
                    // stream can be filled blade by blade to match.
                    blades[i] = {x, z};
                    width = m_BladeMinSize.x + (m_BladeMaxSize.x - m_BladeMinSize.x) * Unit();
                    height = m_BladeMinSize.y + (m_BladeMaxSize.y - m_BladeMinSize.y) * Unit();
                    // These four results are dropped, yet they advance the random sequence;
                    // without them, the same seed would give different blades from here on.
                    for (int k = 0; k < 4; ++k) sys::os::Rand();
                    if (++column == m_BladesX) column = 0, ++row;
                }
                // Raising the centre by half the height puts the blade's lower edge at 0, its foot
                // on the ground.
                const float y = grass ? height * 0.5f : 0.0f;
                // Repeats every 36 units along z: a blade at z = 40 gets 20 mod 18 = 2.
                const float wind = std::fmod(0.5f * z, 18.0f);
                const float halfWidth = width / 2, halfHeight = height / 2;
                // Corner k sits at (x + w_k, y + h_k, z + w_k): the quad reaches from the smaller
                // to the larger of the two offsets on each axis.
                const Vec3 low{x + std::min(-halfWidth, halfWidth), y + std::min(-halfHeight, halfHeight),
                               z + std::min(-halfWidth, halfWidth)};
                const Vec3 high{x + std::max(-halfWidth, halfWidth), y + std::max(-halfHeight, halfHeight),
                                z + std::max(-halfWidth, halfWidth)};
                for (std::int32_t p = 0; p < parts; ++p) {
                    // The factor 1.99 keeps the index at 0 or 1 even for a fraction of 1.0, so
                    // each blade shows the left or the right half of the texture, mirrored.
                    const float* uv = kCornerPresets[grass ? static_cast<int>(Unit() * 1.99f) : preset];
                    const auto slotValue = static_cast<float>(slot);
                    // With one part, copies 0 to 9 take slots 0 to 9 and copy 10 starts at 0
                    // again.
                    if (++slot == kMaxSlots) slot = 0;
                    const float offsets[4][2] = {{-halfWidth, -halfHeight},
                                                 {-halfWidth, halfHeight},
                                                 {halfWidth, halfHeight},
                                                 {halfWidth, -halfHeight}};
                    for (int k = 0; k < 4; ++k)
                        *out++ = {x,
                                  y,
                                  z,
                                  wind,
                                  1.0f,
                                  1.0f,
                                  1.0f,
                                  slotValue,
                                  uv[2 * k],
                                  uv[2 * k + 1],
                                  0.0f,
                                  1.0f,
                                  offsets[k][0],
                                  offsets[k][1]};
                    if (i == 0) std::copy(out - 4, out, m_Parts[static_cast<std::size_t>(p)].corners.begin());
                    BoundingBox& box = reached[static_cast<std::size_t>(p)];
                    Grow(box, low);
                    Grow(box, high);
                }
            }
            UnlockVertexBuffer(cell);
        }
    }
    for (std::size_t p = 0; p < m_Parts.size(); ++p) {
        // Growing by an inverted box would stretch the result to a million units each way, so
        // parts without quads are left out.
        if (reached[p].min.x > reached[p].max.x) continue;  // no quad
        Grow(m_Box, reached[p].min);
        Grow(m_Box, reached[p].max);
        // A billboard quad reaches 0.5 from its centre, so the part box stays at 1.5 each way
        // while the box of the whole data becomes 0.5.
        Grow(m_Parts[p].box, reached[p].min);
        Grow(m_Parts[p].box, reached[p].max);
    }
    return 1;
}

}  // namespace Zelta::Mesh
