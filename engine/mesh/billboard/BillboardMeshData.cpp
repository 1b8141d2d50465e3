#include "engine/mesh/billboard/BillboardMeshData.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/project/MeshDesc.h"
#include "sys/os/Random.h"

namespace Zelta::Mesh {
namespace {

constexpr float kEmpty = 1000000.0f;
// Texture coordinates of the four corners, per corner preset.
constexpr float kCornerPresets[4][8] = {
    {0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f},
    {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f},
    {0.0f, 0.2f, 0.0f, 0.0f, 0.2f, 0.0f, 0.2f, 0.2f},
};

float Unit() { return static_cast<float>(sys::os::Rand()) / 32767.0f; }

void Grow(BoundingBox& box, const Vec3& p) {
    box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
    box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
}

}  // namespace

zeBillboardMeshData::zeBillboardMeshData(const zeIParameters* parameters) {
    const auto* descriptor = dynamic_cast<const zeDescBillboardMeshData*>(parameters);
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
        m_Parts[0].partValue = desc->parts.empty() ? 0 : static_cast<std::int32_t>(desc->parts[0].size);
        m_DescValue5 = desc->s4;
        m_DescValue3 = desc->s2;
        m_DescValue1 = desc->tagKind;
        m_DescValue2 = desc->s1;
        m_ShaderValues = desc->f;
        m_Hidden = desc->hidden;
        m_Copies = std::clamp(desc->copies, 1, 65536 / 4);
        m_DescValue4 = 1;
        if (!desc->renderPasses.empty()) {
            const MeshDesc::RenderPass& first = desc->renderPasses[0];
            m_PartRender = first.values;
            switch (first.preset) {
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

int zeBillboardMeshData::SetGrassField(std::int32_t cellsX, std::int32_t cellsZ, std::int32_t bladesX,
                                       std::int32_t bladesZ, const Vec3& bladeMinSize, const Vec3& bladeMaxSize) {
    const std::int64_t perCell = std::int64_t{bladesX} * bladesZ * GetPartCount() * 4;
    // A cell's blades share one buffer of 16-bit indices.
    if (cellsX < 1 || cellsZ < 1 || bladesX < 1 || bladesZ < 1 || perCell > 65536 ||
        std::int64_t{cellsX} * cellsZ > 4096)
        return 0;
    m_Grass = 1;
    m_Copies = 1;
    m_CellsX = cellsX;
    m_CellsZ = cellsZ;
    m_BladesX = bladesX;
    m_BladesZ = bladesZ;
    m_BladeMinSize = bladeMinSize;
    m_BladeMaxSize = bladeMaxSize;
    AllocateGrassCells();
    return 1;
}

void zeBillboardMeshData::AllocateGrassCells() {
    m_Cells.assign(static_cast<std::size_t>(m_CellsX * m_CellsZ), GrassCellRecord{});
    for (GrassCellRecord& cell : m_Cells) cell.blades.assign(static_cast<std::size_t>(m_BladesX * m_BladesZ), {});
}

int zeBillboardMeshData::BuildGeometry() {
    const std::int32_t parts = GetPartCount();
    const bool grass = m_Grass == 1;
    const std::int32_t g = grass ? m_BladesX * m_BladesZ : m_Copies;
    const float cellX = kFieldSize / static_cast<float>(m_CellsX), cellZ = kFieldSize / static_cast<float>(m_CellsZ);
    const float spacingX = cellX / static_cast<float>(m_BladesX), spacingZ = cellZ / static_cast<float>(m_BladesZ);

    m_TotalVertices = m_TotalTriangles = 0;
    const BoundingBox empty{{kEmpty, kEmpty, kEmpty}, {-kEmpty, -kEmpty, -kEmpty}};
    for (zeBillboardMeshDataPart& part : m_Parts) {
        part.vertexCount = 4 * (grass ? g : 1);
        part.triangleCount = 2 * (grass ? g : 1);
        m_TotalVertices += part.vertexCount;
        m_TotalTriangles += part.triangleCount;
        part.corners.assign(static_cast<std::size_t>(part.vertexCount), zeBillboardVertex{});
        part.box = grass ? empty : BoundingBox{{-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}};
        part.centre = {};
    }
    m_Box = empty;
    if (!CreateIndexBuffer(g)) return 0;

    const std::int32_t preset = (m_TextureLayout == 2.0f) ? 3 : 2;
    const std::int32_t rows = grass ? m_CellsZ : 1, columns = grass ? m_CellsX : 1;
    for (std::int32_t r = 0; r < rows; ++r) {
        for (std::int32_t c = 0; c < columns; ++c) {
            const std::int32_t cell = grass ? c + m_CellsX * r : -1;
            zeBillboardVertex* out = CreateVertexBuffer(m_Copies, cell);
            if (!out) return 0;
            std::size_t v = 0;
            for (std::int32_t i = 0; i < g; ++i) {
                float x = 0.0f, z = 0.0f, width = 1.0f, height = 1.0f;
                if (grass) {
                    const float jx = (spacingX - 1.0f) * Unit();
                    const float jz = (spacingZ - 1.0f) * Unit();
                    x = static_cast<float>(i % m_BladesX) * spacingX + jx + static_cast<float>(c) * cellX;
                    z = static_cast<float>(i / m_BladesX) * spacingZ + jz + static_cast<float>(r) * cellZ;
                    m_Cells[static_cast<std::size_t>(cell)].blades[static_cast<std::size_t>(i)] = {x, z};
                    width = m_BladeMinSize.x + (m_BladeMaxSize.x - m_BladeMinSize.x) * Unit();
                    height = m_BladeMinSize.y + (m_BladeMaxSize.y - m_BladeMinSize.y) * Unit();
                    for (int k = 0; k < 4; ++k) sys::os::Rand();
                }
                const float y = grass ? height * 0.5f : 0.0f;
                const float wind = std::fmod(0.5f * z, 18.0f);
                for (std::int32_t p = 0; p < parts; ++p) {
                    const float* uv = kCornerPresets[grass ? static_cast<int>(Unit() * 1.99f) : preset];
                    const float slot = std::trunc(std::fmod(static_cast<float>(i * parts + p), 10.0f));
                    const float offsets[4][2] = {{-width / 2, -height / 2},
                                                 {-width / 2, height / 2},
                                                 {width / 2, height / 2},
                                                 {width / 2, -height / 2}};
                    zeBillboardMeshDataPart& part = m_Parts[static_cast<std::size_t>(p)];
                    for (int k = 0; k < 4; ++k) {
                        const zeBillboardVertex corner{x,
                                                       y,
                                                       z,
                                                       wind,
                                                       1.0f,
                                                       1.0f,
                                                       1.0f,
                                                       slot,
                                                       uv[2 * k],
                                                       uv[2 * k + 1],
                                                       0.0f,
                                                       1.0f,
                                                       offsets[k][0],
                                                       offsets[k][1]};
                        out[v++] = corner;
                        if (i == 0) part.corners[static_cast<std::size_t>(k)] = corner;
                        const Vec3 point{x + offsets[k][0], y + offsets[k][1], z + offsets[k][0]};
                        Grow(m_Box, point);
                        Grow(part.box, point);
                    }
                }
            }
            UnlockVertexBuffer(cell);
        }
    }
    return 1;
}

}  // namespace Zelta::Mesh
