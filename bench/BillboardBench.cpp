// Building a grass field of 16 cells x 256 blades (8,192 triangles), beside a plain loop that
// places and writes the same quads into a bare array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/mesh/billboard/BillboardMeshDataPlatform.h"
#include "engine/mesh/billboard/DescBillboardMeshData.h"
#include "engine/project/MeshDesc.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/os/Random.h"

namespace {

using Zelta::Mesh::zeBillboardVertex;

// Both counts are per side: 4 x 4 cells of 16 x 16 blades give 4,096 quads, so the baseline's
// array holds 16,384 vertices.
constexpr int kCells = 4, kBlades = 16;

void BM_BuildGrassField(benchmark::State& state) {
    auto* device = new sys::gfx::RecordingDevice();
    device->logCalls = false;
    // The platform gets its device before the mesh data is made, and the call log is off so that
    // logging does not add to the measured time.
    Zelta::GetZeltaPlatform()->SetDevice(device);
    Zelta::MeshDesc desc;
    desc.m_GridAligned = 1;
    desc.m_SectionsX = desc.m_SectionsY = kCells;
    desc.m_CopiesX = desc.m_CopiesY = kBlades;
    desc.m_ScaleMin = {0.5f, 1.0f, 0};
    desc.m_ScaleMax = {1.0f, 2.0f, 0};
    const Zelta::Mesh::zeDescBillboardMeshData record(L"Grass MD", 0, &desc);
    Zelta::Mesh::zeBillboardMeshDataPlatform data(&record);
    for (auto _ : state) benchmark::DoNotOptimize(data.Rebuild(0));
    state.counters["triangles"] = static_cast<double>(data.GetTotalTriangles() * kCells * kCells);
    Zelta::GetZelta()->Shutdown();
    device->Release();
}
BENCHMARK(BM_BuildGrassField);

void BM_BuildGrassFieldBaseline(benchmark::State& state) {
    std::vector<zeBillboardVertex> out(static_cast<std::size_t>(kCells * kCells * kBlades * kBlades * 4));
    const float spacing = 160.0f / kCells / kBlades;
    for (auto _ : state) {
        std::size_t v = 0;
        for (int cell = 0; cell < kCells * kCells; ++cell)
            for (int i = 0; i < kBlades * kBlades; ++i) {
                // With a spacing of 160 / 4 / 16 = 2.5, blade 17 falls in column 1, row 1 and
                // starts at 2.5 on both axes, plus 1.5 times a random fraction. The cell number
                // does not enter, so the cells cover the same ground.
                const float x = (i % kBlades) * spacing + (spacing - 1) * sys::os::Rand() / 32767.0f;
                const float z = (i / kBlades) * spacing + (spacing - 1) * sys::os::Rand() / 32767.0f;
                const float w = 0.5f + 0.5f * sys::os::Rand() / 32767.0f, h = 1.0f + sys::os::Rand() / 32767.0f;
                // Four draws are used above; these five are thrown away, so a blade costs nine
                // calls of the generator.
                for (int k = 0; k < 5; ++k) sys::os::Rand();
                const float wind = std::fmod(0.5f * z, 18.0f);
                const float corners[4][2] = {{-w / 2, -h / 2}, {-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}};
                // The centre sits at half the height and the corners reach half the height either
                // way, so the quad stands from 0 to h.
                for (const auto& c : corners)
                    out[v++] = {x, h / 2, z, wind, 1, 1, 1, float(i % 10), 0, 0, 0, 1, c[0], c[1]};
            }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BuildGrassFieldBaseline);

}  // namespace
