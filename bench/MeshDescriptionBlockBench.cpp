// Writing and reading the mesh-description block of a static mesh with three levels of 30,000
// vertices, beside a plain copy of the same bytes into fresh memory.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/Heap.h"

namespace {

using Zelta::MeshDesc;
using Zelta::MeshPart;

constexpr int kVertices = 30000;
constexpr int kIndices = 60000;

// The program's own heap policy (app/main.cpp), so that the block is measured as the editor runs it.
[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

struct Scene : Zelta::SceneRecord {
    ~Scene() {
        for (MeshDesc* d : meshDescs) delete d;
    }
};

// `centred`: the engine's mesh data has centred the levels in place, so the block adds the
// translation back in a copy.
std::unique_ptr<Scene> StaticMesh(bool centred) {
    auto scene = std::make_unique<Scene>();
    auto desc = std::make_unique<MeshDesc>();
    desc->m_Name = L"Rock";
    desc->AddRenderPass().m_Kind = 3;
    MeshPart& part = desc->AddPart();
    part.m_FilePath = L"Models\\Rock.stm";
    for (MeshPart::Geometry& level : part.m_Levels) {
        level.vertices.resize(kVertices);
        for (int v = 0; v < kVertices; ++v) {
            Zelta::Mesh::zeMeshVertex& vertex = level.vertices[static_cast<std::size_t>(v)];
            vertex.position = {static_cast<float>(v % 173), std::sin(v * 0.01f), static_cast<float>(v / 173)};
            vertex.normal = {0, 1, 0};
            vertex.u = vertex.position.x / 8.0f;
            vertex.v = vertex.position.z / 8.0f;
        }
        level.indices.resize(kIndices);
        for (int i = 0; i < kIndices; ++i)
            level.indices[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>((i * 7) % kVertices);
        if (centred) level.centredBy = {86.0f, 0.0f, 86.0f};
    }
    scene->meshDescs.push_back(desc.release());
    return scene;
}

const std::vector<std::uint8_t>& Block() {
    static const std::vector<std::uint8_t> bytes = [] {
        sys::os::BinaryWriter writer;
        Zelta::WriteMeshDescription(*StaticMesh(false), 0, writer);
        return writer.Take();
    }();
    return bytes;
}

void Write(benchmark::State& state, bool centred) {
    const std::unique_ptr<Scene> scene = StaticMesh(centred);
    for (auto _ : state) {
        sys::os::BinaryWriter writer;
        if (!Zelta::WriteMeshDescription(*scene, 0, writer)) state.SkipWithError("the block was not written");
        benchmark::DoNotOptimize(writer.Bytes().data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Block().size()));
}

void BM_MeshBlockWrite(benchmark::State& state) { Write(state, false); }
BENCHMARK(BM_MeshBlockWrite)->Unit(benchmark::kMillisecond);

void BM_MeshBlockWriteCentred(benchmark::State& state) { Write(state, true); }
BENCHMARK(BM_MeshBlockWriteCentred)->Unit(benchmark::kMillisecond);

void BM_MeshBlockRead(benchmark::State& state) {
    const auto& bytes = Block();
    for (auto _ : state) {
        Scene scene;
        sys::os::BinaryReader reader(bytes);
        if (!Zelta::ReadMeshDescription(scene, reader, 2.0f)) state.SkipWithError("the block was not read");
        benchmark::DoNotOptimize(scene.meshDescs.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MeshBlockRead)->Unit(benchmark::kMillisecond);

// The same bytes copied into memory allocated for them.
void BM_MeshBlockMemcpyBaseline(benchmark::State& state) {
    const auto& bytes = Block();
    for (auto _ : state) {
        std::vector<std::uint8_t> copy(bytes.size());
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_MeshBlockMemcpyBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
