// Saving and loading a park with a 513 x 513 terrain grid, 8 MB of embedded textures and 100,000
// level-of-detail vertices, beside writing and reading the same bytes raw through the same file
// manager: the floor. Each should stay within 3x of its floor. The engine textures of the embedded
// files are made by the first load; later loads find them, so the file's reading is measured, not
// the material manager's image decoding.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/FileManager.h"
#include "engine/material/MaterialManager.h"
#include "engine/project/DescProject.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/ParkFile.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/os/FileIO.h"
#include "sys/os/Heap.h"

namespace {

// MakeTerrain ends the run unless the terrain reports exactly this side back. The side also sets
// part of the least size a saved park may have: 513 * 513 * 4 = 1,052,676 bytes of grid beside the
// textures.
constexpr std::uint32_t kGridSide = 513;
constexpr int kTextures = 8;
constexpr std::uint32_t kTextureSide = 512;  // 1 MB of A8R8G8B8 each
// 100,000 vertices in all. Each level stays below 65,536 because its indices are stored as 16-bit
// numbers: the highest index of the largest level is 49,999.
constexpr int kLevelVertices[3] = {50000, 35000, 15000};

// The comma expression makes the call while the program's statics are set up, before any benchmark
// runs; the bool exists only to carry it.
[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

// The seed shifts every byte, so the eight textures differ though they share a pattern: byte 20 is
// 20 * 13 = 260, kept modulo 256 as 4 with seed 0 and as 5 with seed 1.
std::vector<std::uint8_t> Dds(std::uint32_t side, std::uint8_t seed) {
    sys::gfx::Image image;
    image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, side, side, 1, 1);
    sys::gfx::ImageLevel& level = image.Level(0, 0);
    for (std::size_t i = 0; i < level.data.size(); ++i) level.data[i] = static_cast<std::uint8_t>(i * 13 + seed);
    std::vector<std::uint8_t> bytes;
    sys::gfx::DdsCodec::Write(image, bytes);
    return bytes;
}

std::unique_ptr<Zelta::Project::zeProject> MakeProject() {
    Zelta::Project::zeDescProject record;
    record.m_Name = L"Untitled";
    auto project = std::make_unique<Zelta::Project::zeProject>(&record);
    if (project->GetSceneTable()->count == 0) project->AppendScene();
    return project;
}

// The engine on a recording device, the scene terrain and the park built in a folder of its own.
class Park {
    BenchEngine engine;  // first: started before the rest, shut down after it

public:
    Park() {
        folder = std::filesystem::temp_directory_path() / ("zelta_park_file_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The terrain comes first, so that whatever textures it makes exist when MarkBaseTextures
        // takes its mark, and so that its grid is there for SaveParkFile to write.
        MakeTerrain();
        Zelta::GetMaterialManager()->MarkBaseTextures();
        source = MakeProject();
        Zelta::SceneRecord& scene = *source->GetFirstScene();
        for (int i = 0; i < kTextures; ++i) {
            const std::filesystem::path file = folder / ("embedded" + std::to_string(i) + ".dds");
            // The image is on disk before the scene refers to it: the texture record is given only
            // a path, and the bytes are fetched when the park is saved.
            sys::os::SaveFileAtomic(file, Dds(kTextureSide, static_cast<std::uint8_t>(i)));
            auto* texture = new Zelta::SceneTexture();
            texture->m_Path = file.wstring();
            texture->m_Custom = 1;
            scene.textures.push_back(texture);
        }
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = L"Rock";
        desc->m_Scene = &scene;
        desc->AddRenderPass().m_Kind = 3;
        Zelta::MeshPart& part = desc->AddPart();
        part.m_FilePath = L"Models\\Rock.stm";
        for (int l = 0; l < 3; ++l) {
            auto& level = part.m_Levels[static_cast<std::size_t>(l)];
            level.vertices.resize(static_cast<std::size_t>(kLevelVertices[l]));
            for (std::size_t v = 0; v < level.vertices.size(); ++v)
                level.vertices[v].position = {static_cast<float>(v), static_cast<float>(l), 0.5f};
            // Consecutive triples with no shared vertex. 50,000 vertices give 16,666 triangles and
            // 49,998 indices, with the last two vertices left out; 15,000 divide evenly into 5,000
            // triangles.
            for (std::size_t v = 0; v + 2 < level.vertices.size(); v += 3)
                level.indices.insert(level.indices.end(), {static_cast<std::uint16_t>(v), static_cast<std::uint16_t>(v + 1),
                                                           static_cast<std::uint16_t>(v + 2)});
        }
        scene.meshDescs.push_back(desc);
        // Stays set after the constructor, because BM_SavePark saves again with the same options;
        // the destructor puts the defaults back.
        Zelta::g_ExportOptions.bytes[1] = 1;
        path = (folder / "bench.cvnprj").wstring();
        if (Zelta::Project::SaveParkFile(path, source.get(), 0) != 0) std::abort();
        Zelta::File::zeFileManager::GetInstance()->ReadWholeFile(path, std::uint64_t(1) << 31, bytes);
        // Proof that the textures and the grid went into the file: at least 8 * 1,048,576 +
        // 1,052,676 = 9,441,284 bytes. A smaller file, or a read that brought nothing, ends the
        // run instead of timing an emptier park.
        if (bytes.size() < kTextures * kTextureSide * kTextureSide * 4 + kGridSide * kGridSide * 4) std::abort();
    }
    // The project goes before the folder its textures came from, and both before the engine, which
    // as the first member is destroyed last. The error code keeps a failed removal from throwing
    // out of the destructor.
    ~Park() {
        source.reset();
        Zelta::g_ExportOptions = {};
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::filesystem::path folder;
    std::wstring path;
    std::unique_ptr<Zelta::Project::zeProject> source;
    // The saved park as it lies on disk: the payload of BM_RawWrite, and the size by which all
    // four benchmarks state their throughput.
    std::vector<std::uint8_t> bytes;

private:
    void MakeTerrain() {
        const std::filesystem::path map = folder / "heights.dds";
        sys::os::SaveFileAtomic(map, Dds(kGridSide, 7));
        Zelta::GetMaterialManager()->CreateMaterialTextures(L"Terrain Material", {}, L"Terrain Vertex Shader",
                                                            L"Terrain Pixel Shader", 0, 0, 0, nullptr);
        Zelta::Terrain::GetTerrainManager()->CreateTerrain(Zelta::Terrain::kSceneTerrainName, map.wstring(),
                                                           L"Terrain Material", L"", L"", 0, nullptr);
        Zelta::zeITerrain* terrain = Zelta::Terrain::FindSceneTerrain();
        Zelta::zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
        float grid[2] = {0, 0};
        // 513 is exact in a float, so the comparison needs no tolerance. The tests run left to
        // right, so missing mesh data is caught before it is used.
        if (!data || !data->GetGridSize(grid) || grid[0] != kGridSide || !data->GetHeights()) std::abort();
    }
};

// Built on the first call and shared by the four benchmarks. Each calls it ahead of its timed
// loop, so the set-up is never timed.
Park& GetPark() {
    static Park park;
    return park;
}

void BM_SavePark(benchmark::State& state) {
    Park& park = GetPark();
    // A name of its own, so park.path stays as BM_LoadPark and BM_RawRead expect it.
    const std::wstring path = (park.folder / "saved.cvnprj").wstring();
    for (auto _ : state)
        if (Zelta::Project::SaveParkFile(path, park.source.get(), 0) != 0) state.SkipWithError("not saved");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(park.bytes.size()));
}
BENCHMARK(BM_SavePark)->Unit(benchmark::kMillisecond);

void BM_RawWrite(benchmark::State& state) {
    Park& park = GetPark();
    const std::wstring path = (park.folder / "raw.cvnprj").wstring();
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    for (auto _ : state) {
        Zelta::zeFileHandle handle = nullptr;
        files->Open(path, &handle, false, nullptr);
        if (!handle || files->Write(handle, park.bytes.data(), park.bytes.size()) != 1 || files->Close(handle) != 1)
            state.SkipWithError("not written");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(park.bytes.size()));
}
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond);

void BM_LoadPark(benchmark::State& state) {
    Park& park = GetPark();
    auto target = MakeProject();
    for (auto _ : state) {
        if (Zelta::Project::LoadParkFile(target.get(), park.path) != 1) {
            state.SkipWithError("not loaded");
            break;
        }
        // A load may leave its file open in g_PendingChunkFile. It is closed off the clock and the
        // pointer cleared, so each load begins with none pending and no handle is closed twice.
        state.PauseTiming();
        if (Zelta::g_PendingChunkFile) Zelta::File::zeFileManager::GetInstance()->Close(Zelta::g_PendingChunkFile);
        Zelta::g_PendingChunkFile = nullptr;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(park.bytes.size()));
}
BENCHMARK(BM_LoadPark)->Unit(benchmark::kMillisecond);

void BM_RawRead(benchmark::State& state) {
    Park& park = GetPark();
    Zelta::zeIFileManager* files = Zelta::File::zeFileManager::GetInstance();
    std::vector<std::uint8_t> bytes;
    for (auto _ : state)
        if (files->ReadWholeFile(park.path, std::uint64_t(1) << 31, bytes) != Zelta::zeReadResult::Read)
            state.SkipWithError("not read");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(park.bytes.size()));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

}  // namespace
