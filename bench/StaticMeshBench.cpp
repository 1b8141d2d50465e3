// Reading a ".stm" part and building a static mesh data of about 10,000 triangles, each beside
// a plain loop doing the same work on bare arrays (decode; centre, face frames, tagged copy).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/mesh/static/DescStaticMeshData.h"
#include "engine/mesh/static/StaticMeshDataPlatform.h"
#include "engine/mesh/static/StaticMeshFile.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"

namespace {

using Zelta::Mesh::zeMeshVertex;
using Zelta::Mesh::zeStaticMeshFile;

// The indices are 16 bits wide, so a side may not exceed 256; 72 gives 5,184 vertices.
constexpr int kSide = 72;  // 72 × 72 vertices, 10,082 triangles

// The program's own heap policy (app/main.cpp), so that a build is measured as the editor runs it.
[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

// Vertices are stored row by row, so the one at (x, z) has index z * kSide + x.
zeStaticMeshFile Terrain() {
    zeStaticMeshFile file;
    for (int z = 0; z < kSide; ++z)
        for (int x = 0; x < kSide; ++x) {
            zeMeshVertex v;
            v.position = {static_cast<float>(x), std::sin(x * 0.3f) * std::cos(z * 0.2f), static_cast<float>(z)};
            v.normal = {0, 1, 0};
            v.u = x / 8.0f;
            v.v = z / 8.0f;
            file.vertices.push_back(v);
        }
    for (int z = 0; z + 1 < kSide; ++z)
        for (int x = 0; x + 1 < kSide; ++x) {
            const auto i = static_cast<std::uint16_t>(z * kSide + x);
            // Two triangles share the diagonal of each cell: the first cell gives 0, 72, 73 and 0,
            // 73, 1. This winding makes the face normals point up.
            for (int k : {0, kSide, kSide + 1, 0, kSide + 1, 1})
                file.indices.push_back(static_cast<std::uint16_t>(i + k));
        }
    return file;
}

// The terrain is encoded once, on the first call, and the bytes live until the program ends.
// Callers fetch them before their loops, which keeps the encoding out of the timing.
const std::vector<std::uint8_t>& Bytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        std::vector<std::uint8_t> out;
        Terrain().Encode(out);
        return out;
    }();
    return bytes;
}

void BM_StmParse(benchmark::State& state) {
    const auto& bytes = Bytes();
    for (auto _ : state) {
        // A new file object each time makes its allocation and release part of the measurement, as
        // the vectors are in the plain loop.
        zeStaticMeshFile file;
        zeStaticMeshFile::Parse(bytes, file);
        benchmark::DoNotOptimize(file.vertices.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StmParse);

// The same decode as straight copies with the bound checks only.
void BM_StmParseBaseline(benchmark::State& state) {
    const auto& bytes = Bytes();
    for (auto _ : state) {
        // The layout read here is two 32-bit counts, then 60 bytes for each vertex, then three
        // 16-bit indices for each triangle.
        std::uint32_t v = 0, t = 0;
        std::memcpy(&v, bytes.data(), 4);
        std::memcpy(&t, bytes.data() + 4, 4);
        std::vector<zeMeshVertex> vertices(v);
        // The block copy relies on zeMeshVertex being 60 bytes and laid out as in the file.
        std::memcpy(vertices.data(), bytes.data() + 8, v * 60u);
        std::vector<std::uint16_t> indices(t * 3u);
        // With 5,184 vertices the indices start at byte 8 + 311,040 = 311,048.
        std::memcpy(indices.data(), bytes.data() + 8 + v * 60u, t * 6u);
        bool ok = true;
        // The result is accumulated without an early exit, so every index is compared.
        for (std::uint16_t i : indices) ok &= i < v;
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StmParseBaseline);

// The mesh is saved under a temporary folder that becomes the start folder, so that the part's
// relative name can be found there. The previous start folder is put back at the end.
void BM_BuildStaticMeshData(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "zelta_bench_static_mesh";
    std::filesystem::create_directories(folder / "Models");
    Terrain().Save(folder / "Models" / "Terrain.stm");
    const auto previous = sys::os::StartFolder();
    sys::os::SetStartFolder(folder);
    auto* device = new sys::gfx::RecordingDevice();
    device->logCalls = false;
    Zelta::GetZeltaPlatform()->SetDevice(device);
    std::vector<Zelta::Mesh::zeMeshDataPartRecord> parts(1);
    parts[0].m_FileName = L"Models\\Terrain.stm";
    const Zelta::Mesh::zeDescStaticMeshData record(L"Terrain0 MD", parts, nullptr, 0.0f, 1);
    for (auto _ : state) {
        // The object is built and destroyed inside the loop, so its teardown is timed too.
        Zelta::Mesh::zeStaticMeshDataPlatform data(&record);
        benchmark::DoNotOptimize(data.IsValid());
    }
    state.counters["triangles"] = static_cast<double>(Terrain().TriangleCount());
    // The engine is shut down before the device is released, since the platform was given that
    // device.
    Zelta::GetZelta()->Shutdown();
    device->Release();
    sys::os::SetStartFolder(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_BuildStaticMeshData);

// Box, centring, flat frames and one tagged copy on bare arrays, from the decoded file.
void BM_BuildStaticMeshDataBaseline(benchmark::State& state) {
    const zeStaticMeshFile source = Terrain();
    std::vector<zeMeshVertex> out(source.vertices.size());
    for (auto _ : state) {
        // Centring and the normals change the vertices, so each iteration starts from a fresh
        // copy; otherwise later ones would work on an already centred mesh.
        std::vector<zeMeshVertex> v = source.vertices;
        float lo[3] = {1e6f, 1e6f, 1e6f}, hi[3] = {-1e6f, -1e6f, -1e6f};
        for (const auto& p : v)
            for (int k = 0; k < 3; ++k) {
                // Indexing from x relies on x, y and z lying next to each other as floats.
                const float c = (&p.position.x)[k];
                lo[k] = std::min(lo[k], c);
                hi[k] = std::max(hi[k], c);
            }
        // Subtracts the middle of the box: x runs from 0 to 71, so 35.5 is taken off and the
        // result runs from -35.5 to 35.5.
        for (auto& p : v)
            for (int k = 0; k < 3; ++k) (&p.position.x)[k] -= lo[k] + (hi[k] - lo[k]) * 0.5f;
        for (std::size_t t = 0; t < source.indices.size(); t += 3) {
            // These point into v, so a vertex shared by several triangles keeps the normal of the
            // last one that uses it.
            zeMeshVertex* c[3] = {&v[source.indices[t]], &v[source.indices[t + 1]], &v[source.indices[t + 2]]};
            const Zelta::Vec3 e{c[0]->position.x - c[1]->position.x, c[0]->position.y - c[1]->position.y,
                                c[0]->position.z - c[1]->position.z};
            const Zelta::Vec3 f{c[0]->position.x - c[2]->position.x, c[0]->position.y - c[2]->position.y,
                                c[0]->position.z - c[2]->position.z};
            // Cross product of two edges from the first corner. On a level cell, e = (0, 0, -1)
            // and f = (-1, 0, -1) give (0, 1, 0).
            Zelta::Vec3 n{e.y * f.z - e.z * f.y, e.z * f.x - e.x * f.z, e.x * f.y - e.y * f.x};
            const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            // A triangle without area keeps its zero normal instead of dividing by zero.
            if (len > 0) n = {n.x / len, n.y / len, n.z / len};
            for (auto* corner : c) corner->normal = corner->binormal = n;
        }
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The target was allocated before the loop, so this step times the copy and not an
            // allocation.
            out[i] = v[i];
            out[i].w = 1.0f;
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BuildStaticMeshDataBaseline);

}  // namespace
