// Rebuilding a coaster support in place (what an editing step costs per support): the rings of
// four legs and four braces of 12 sides, the joints onto the legs, centring and the copy into
// the vertex buffer, against a plain loop doing the same arithmetic on flat arrays (sines and
// cosines, two frame transforms per vertex, a normal and a binormal, box growth, the copy).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/SceneMath.h"
#include "engine/core/Zelta.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/DescPrimitiveMeshData.h"
#include "engine/mesh/primitive/PrimitiveGeometry.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"

using namespace Zelta;
using namespace Zelta::Mesh;

namespace {

// Times the engine's rebuild of one support and, beside it, hand-written loops over arrays.
// MemoryMeshData gives the engine's build code plain vectors where it expects vertex and index
// buffers, so no graphics device is needed. Support creates the shapes and does the first full
// build; the benchmark then moves one leg and rebuilds the same object in every pass.
constexpr int kSides = 12;

class MemoryMeshData : public zePrimitiveMeshData {
public:
    using zePrimitiveMeshData::zePrimitiveMeshData;
    int Update() override { return 1; }
    int UpdateList() override { return 1; }
    int CreateIndexBuffers(std::int32_t copies) override {
        // Three indices per triangle, for each copy of each level: a single level of 100 triangles
        // with 2 copies needs 600. The vector is sized before the write because
        // WritePrimitiveIndices gets only a bare pointer.
        std::size_t count = 0;
        for (const auto& level : Levels()) count += static_cast<std::size_t>(copies * level->triangleCount * 3);
        indices.resize(count);
        if (!Levels().empty()) WritePrimitiveIndices(*this, copies, 0, indices.data());
        return 1;
    }
    zeMeshVertex* CreateVertexBuffer(std::int32_t copies, std::int32_t) override {
        // Replaces the old contents with cleared vertices and may move the storage, so a pointer
        // from an earlier call must not be kept.
        vertices.assign(static_cast<std::size_t>(copies * GetTotalVertices()), zeMeshVertex{});
        return vertices.data();
    }
    // Hands back the existing storage without resizing it, so CreateVertexBuffer must have run
    // first with room for all that will be written.
    zeMeshVertex* LockVertexBuffer(std::int32_t) override { return vertices.data(); }
    int UnlockVertexBuffer(std::int32_t) override { return 1; }
    int BuildBuffers(std::int32_t flag) override { return FillPrimitiveBuffers(*this, flag); }

    std::vector<zeMeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

// Owns everything the mesh is built from. The part holds raw pointers to the level and the shapes,
// and members are destroyed in reverse order, so data and part go before what they refer to. Keep
// the declaration order.
struct Support {
    std::vector<std::unique_ptr<zeCylinderDesc>> shapes;
    std::unique_ptr<zePrimitiveLODDesc> level = std::make_unique<zePrimitiveLODDesc>(L"Support LOD Desc 1", 0.0f, 1.0f);
    std::unique_ptr<zePrimitiveDesc> part;
    std::unique_ptr<MemoryMeshData> data;

    Support() {
        // The corners run round the square, so neighbours in the list are 4 apart and share a
        // side.
        const float corners[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
        // A leg 12 long centred at height 6 stands from 0 to 12. The -1, -1 sits where a brace
        // gives the numbers of its two legs. Legs go in first, so those numbers, 0 to 3, match
        // their places in the list.
        for (const auto& c : corners)
            shapes.push_back(std::make_unique<zeCylinderDesc>(0.3f, 12.0f, kSides, c[0], 6.0f, c[1], 0.0f, 1.0f, 0.0f,
                                                              0, 0, 0, -1, -1, 0, 0, nullptr, 0));
        // Each brace spans one side at height 9. For i = 0 it runs from (-2, -2) to (2, -2):
        // direction (1, 0, 0), midpoint (0, 9, -2). The remainder makes the last brace join corner
        // 3 back to corner 0.
        for (int i = 0; i < 4; ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % 4];
            const Vec3 direction = Normalized(Vec3{b[0] - a[0], 0.0f, b[1] - a[1]});
            auto brace = std::make_unique<zeCylinderDesc>(0.2f, 4.0f, kSides, (a[0] + b[0]) / 2, 9.0f,
                                                          (a[1] + b[1]) / 2, direction.x, direction.y, direction.z, 0,
                                                          2, 2, i, (i + 1) % 4, 0, 0, nullptr, 0);
            shapes.push_back(std::move(brace));
        }
        std::vector<zePrimitiveDataDesc*> list;
        for (auto& s : shapes) list.push_back(s.get());
        part = std::make_unique<zePrimitiveDesc>(L"Support", list, std::vector<zePrimitiveLODDesc*>{level.get()},
                                                 L"Support Material", 2);
        zeDescPrimitiveMeshData record(L"Support 0 MD", {100, 0, 40}, {0.3f, 0, 0}, {part.get()}, nullptr, nullptr);
        data = std::make_unique<MemoryMeshData>(&record);
        // The first build happens here, outside the timed loop, which then measures rebuilds only.
        data->Build(0);
    }
};

void BM_RebuildSupport(benchmark::State& state) {
    Support support;
    float x = 0.0f;
    for (auto _ : state) {
        // Moves the first leg by 0.001 a pass, to -1.999, then -1.998, so every rebuild has new
        // input.
        support.shapes[0]->centre.x = -2.0f + 0.001f * (x += 1.0f);
        support.data->Build(kPrimitiveRebuild);
        benchmark::DoNotOptimize(support.data->vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(support.data->GetTotalVertices());
    GetZelta()->Shutdown();
}
BENCHMARK(BM_RebuildSupport);

// The same work as plain loops: per shape two frames, per vertex a sine and cosine, a point
// through its ring frame, a normal through the start frame, a cross product, box growth, then
// centring and the copy into the buffer.
void BM_RebuildSupportBaseline(benchmark::State& state) {
    constexpr int kShapes = 8;
    // Two rings of 12 for each of 8 shapes: 192 vertices.
    constexpr int kVertices = kShapes * 2 * kSides;
    std::vector<zeMeshVertex> vertices(kVertices), buffer(kVertices);
    Mat4 frames[kShapes][2];
    for (int s = 0; s < kShapes; ++s) {
        const Vec3 start{static_cast<float>(s), 0, 0};
        frames[s][0] = InverseLookAt(start, {0, 1, 0}, {0, 0, 1});
        frames[s][1] = InverseLookAt(start + Vec3{0, 12, 0}, {0, 1, 0}, {0, 0, 1});
    }
    float radius = 0.3f;
    for (auto _ : state) {
        // Changing the radius in each pass stops the compiler from working out the vertices once,
        // ahead of the loop.
        radius += 1e-6f;
        // The box starts inside out, so the first vertex sets both corners; this holds for
        // coordinates within a million of zero.
        BoundingBox box{{1e6f, 1e6f, 1e6f}, {-1e6f, -1e6f, -1e6f}};
        int v = 0;
        for (int s = 0; s < kShapes; ++s) {
            for (int s2 = 0; s2 < 2; ++s2) frames[s][s2][3][0] += 1e-7f;
            // Transforming the zero point gives the frame's own position. Subtracting it from a
            // transformed normal leaves only the rotation, so the normal must go through this same
            // frame, whichever ring it belongs to.
            const Vec3 origin = TransformedPoint({}, frames[s][0]);
            for (int r = 0; r < 2; ++r) {
                for (int k = 0; k < kSides; ++k) {
                    // Steps of 30 degrees: k = 3 gives 90 degrees, with sine 1 and cosine about 0.
                    const float theta = (6.2831855f / kSides) * static_cast<float>(k);
                    const float sn = std::sin(theta), cs = std::cos(theta);
                    zeMeshVertex& out = vertices[static_cast<std::size_t>(v++)];
                    out.position = TransformedPoint({sn * radius, cs * radius, 0}, frames[s][r]);
                    out.normal = Normalized(TransformedPoint({sn, cs, 0}, frames[s][0]) - origin);
                    out.tangent = {0, 1, 0};
                    Vec3 binormal;
                    Vec3Cross(binormal, out.normal, out.tangent);
                    out.binormal = Normalized(binormal);
                    out.u = static_cast<float>(r) * 3.0f;
                    // Dividing by 11 rather than 12 makes v run from 0 at the first side to
                    // exactly 1 at the last; it needs more than one side.
                    out.v = static_cast<float>(k) / (kSides - 1);
                    sys::math::Vec3Minimize(&box.min, box.min, out.position);
                    sys::math::Vec3Maximize(&box.max, box.max, out.position);
                }
            }
        }
        // The centre is known only once every vertex has grown the box, hence the second loop.
        // With shapes at x = 0 to 7 and a radius near 0.3, the x centre is about 3.5.
        const Vec3 centre = box.min + (box.max - box.min) / 2.0f;
        for (int i = 0; i < kVertices; ++i) {
            vertices[static_cast<std::size_t>(i)].position -= centre;
            buffer[static_cast<std::size_t>(i)] = vertices[static_cast<std::size_t>(i)];
            buffer[static_cast<std::size_t>(i)].w = 1.0f;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["vertices"] = kVertices;
}
BENCHMARK(BM_RebuildSupportBaseline);

}  // namespace
