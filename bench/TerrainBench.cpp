// The terrain's hot paths, each beside a plain loop: a camera ray over a 513 x 513 ground (200 up,
// 30 degrees down) against testing every one of its 2 x 512 x 512 triangles, and a committing
// brush stroke over 100 x 100 vertices against the stroke's arithmetic on bare arrays (the object
// map read once, then the raise and the clamp of every vertex with its texel written). And a
// stroke's frame on a 256 x 256 ground among 10 placed items beside the same among 1,000: the
// items drawn, the object map of the brush's square drawn from them and read back, and the
// committed stroke; a frame is 33 ms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchEngine.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EventBits.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/Instance.h"
#include "engine/core/FileManager.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/light/LightManager.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshDataPlatform.h"
#include "sys/gfx/DdsCodec.h"
#include "sys/gfx/Image.h"
#include "sys/gfx/RecordingDevice.h"
#include "sys/gfx/Surface.h"
#include "sys/os/FileIO.h"
#include "sys/os/Heap.h"
#include "sys/os/StartFolder.h"

namespace {

using Zelta::Vec3;

constexpr std::uint32_t kSide = 513;

// The program's own heap policy (app/main.cpp), so that a build is measured as the editor runs it.
[[maybe_unused]] const bool kHeapPolicy = (sys::os::RetainFreedHeapMemory(), true);

float Hill(std::uint32_t x, std::uint32_t z) {
    return std::floor(60.0f +
                      40.0f * std::sin(static_cast<float>(x) / 20.0f) * std::cos(static_cast<float>(z) / 25.0f));
}

std::vector<std::uint8_t> Image(std::uint32_t size, bool hills) {
    sys::gfx::Image image;
    image.Allocate(sys::gfx::ImageKind::Texture2D, sys::gfx::D3DFMT_A8R8G8B8, size, size, 1, 1);
    sys::gfx::ImageLevel& level = image.Level(0, 0);
    for (std::uint32_t z = 0; z < size; ++z)
        for (std::uint32_t x = 0; x < size; ++x) {
            const auto grey = static_cast<std::uint8_t>(hills ? Hill(x, z) : 255.0f);
            std::uint8_t* t = level.data.data() + z * level.rowPitch + x * 4;
            t[0] = t[1] = t[2] = grey;
            t[3] = 255;
        }
    std::vector<std::uint8_t> bytes;
    sys::gfx::DdsCodec::Write(image, bytes);
    return bytes;
}

// A folder of the bench's own with "hills.dds", a height map `side` texels square, and the white
// brush image "white.dds".
std::filesystem::path WriteGroundImages(const char* name, std::uint32_t side) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    sys::os::SaveFileAtomic(folder / "hills.dds", Image(side, true));
    sys::os::SaveFileAtomic(folder / "white.dds", Image(4, false));
    return folder;
}

// The engine on a recording device with the material, light and terrain managers, and a 513 x 513
// ground of gentle hills at the default scale (10 units a grid step).
class Ground {
public:
    Ground() {
        folder = WriteGroundImages("zelta_bench_terrain", kSide);
        previous = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        device = new sys::gfx::RecordingDevice();
        device->logCalls = false;
        Zelta::GetZeltaPlatform()->SetDevice(device);
        Zelta::Zelta::GetInstance()->Initialise();
        Zelta::GetMaterialManager()->Init();
        manager = Zelta::Terrain::zeTerrainManager::GetInstance();
        manager->Init();
        data = dynamic_cast<Zelta::Terrain::zeTerrainMeshDataPlatform*>(
            manager->CreateTerrainMeshData(L"Hills MD", L"hills.dds", L"", L"", 0, nullptr));
        brushImage =
            Zelta::GetMaterialManager()->CreateTextureFromFile(L"white", L"white.dds", -1, nullptr, 0, 0, nullptr);
        lights = Zelta::Light::GetLightManager();
        lights->CreateObjectMap();
        sys::gfx::ISurface* map = lights->GetObjectMapSurface();
        sys::gfx::LockedRect locked;
        if (map && SUCCEEDED(map->LockRect(&locked, nullptr, 0))) {
            for (int row = 0; row < 1024; ++row)
                std::fill_n(reinterpret_cast<float*>(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch),
                            1024, 1.0f);
            map->UnlockRect();
        }
    }
    ~Ground() {
        manager->Shutdown();
        Zelta::Material::zeMaterialManager::GetInstance()->Shutdown();
        if (auto* m = Zelta::Light::zeLightManager::PeekInstance()) m->Shutdown();
        Zelta::GetZelta()->Shutdown();
        if (auto* m = Zelta::Camera::zeCameraManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::RenderState::zeRenderStateManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::File::zeFileManager::PeekInstance()) m->Shutdown();
        if (auto* m = Zelta::Statistics::zeStatisticsManager::PeekInstance()) m->Shutdown();
        if (auto* root = Zelta::Zelta::PeekInstance()) root->Shutdown();
        device->Release();
        sys::os::SetStartFolder(previous);
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder, previous;
    sys::gfx::RecordingDevice* device = nullptr;
    Zelta::Terrain::zeTerrainManager* manager = nullptr;
    Zelta::Terrain::zeTerrainMeshDataPlatform* data = nullptr;
    Zelta::zeITexture* brushImage = nullptr;
    Zelta::Light::zeLightManagerPlatform* lights = nullptr;
};

// From 200 up over the middle, 30 degrees down along +x, 5000 long.
Zelta::zePickRay CameraRay() {
    const Vec3 start{3, 200, 7};
    const Vec3 direction{std::cos(0.5235988f), -std::sin(0.5235988f), 0};
    return {start, start + direction * 5000.0f};
}

void BM_TerrainCameraRay(benchmark::State& state) {
    Ground ground;
    const Zelta::zePickRay ray = CameraRay();
    Zelta::zePickResult result;
    const std::int32_t before = Zelta::Terrain::TerrainCounters()->triangleTests;
    for (auto _ : state) {
        ground.data->IntersectRay(&result, ray);
        benchmark::DoNotOptimize(result.hit);
    }
    state.counters["hit"] = result.hit;
    state.counters["distance"] = result.distance;
    state.counters["triangles"] = static_cast<double>(Zelta::Terrain::TerrainCounters()->triangleTests - before) /
                                  static_cast<double>(state.iterations());
}
BENCHMARK(BM_TerrainCameraRay);

// Every triangle of the grid, the nearest hit within the segment kept.
void BM_TerrainCameraRayBruteForce(benchmark::State& state) {
    std::vector<float> heights(kSide * kSide);
    for (std::uint32_t z = 0; z < kSide; ++z)
        for (std::uint32_t x = 0; x < kSide; ++x) heights[z * kSide + x] = Hill(x, z);
    const Zelta::zePickRay ray = CameraRay();
    Vec3 d = ray.end - ray.start;
    const float length = sys::math::Vec3Length(d);
    d /= length;
    const float half = (kSide - 1) * 10.0f * 0.5f;
    float nearest = 0;
    for (auto _ : state) {
        nearest = 100000.0f;
        for (std::uint32_t z = 0; z + 1 < kSide; ++z)
            for (std::uint32_t x = 0; x + 1 < kSide; ++x) {
                const float X = x * 10.0f - half, Z = z * 10.0f - half;
                const float h00 = heights[z * kSide + x], h10 = heights[z * kSide + x + 1];
                const float h01 = heights[(z + 1) * kSide + x], h11 = heights[(z + 1) * kSide + x + 1];
                float u, v, t;
                if (sys::math::IntersectTriangle({X, h00, Z}, {X, h01, Z + 10}, {X + 10, h10, Z}, ray.start, d, &u, &v,
                                                 &t) &&
                    t <= length)
                    nearest = std::min(nearest, t);
                if (sys::math::IntersectTriangle({X + 10, h11, Z + 10}, {X + 10, h10, Z}, {X, h01, Z + 10}, ray.start,
                                                 d, &u, &v, &t) &&
                    t <= length)
                    nearest = std::min(nearest, t);
            }
        benchmark::DoNotOptimize(nearest);
    }
    state.counters["distance"] = nearest;
    state.counters["triangles"] = 2.0 * (kSide - 1) * (kSide - 1);
}
BENCHMARK(BM_TerrainCameraRayBruteForce);

// 1010 x 1010 units at 10 a step: the inner 100 x 100 vertices, raised by 2.55 (white image, step
// 1) and committed, every patch holding one rebuilt, the normals every fourth stroke.
Zelta::TerrainSettingsRecord Stroke(Zelta::zeITexture* image) {
    Zelta::TerrainSettingsRecord brush;
    brush.m_Construction = 1;
    brush.m_Step = 1;
    brush.m_HeightMap = image;
    brush.m_Scale = brush.m_BaseScale = {1010, 0, 1010};
    brush.m_MaxHeight = 1e9f;
    return brush;
}

void BM_TerrainBrushStroke(benchmark::State& state) {
    Ground ground;
    ground.manager->SetBrush(Stroke(ground.brushImage));
    for (auto _ : state) ground.data->BrushApply(1);
    state.counters["vertices"] = 100 * 100;
}
BENCHMARK(BM_TerrainBrushStroke);

// The same raise and clamp of 100 x 100 grid heights with their texels written, after one pass
// over the object map.
void BM_TerrainBrushStrokeBaseline(benchmark::State& state) {
    std::vector<float> heights(kSide * kSide, 60.0f);
    std::vector<std::uint8_t> texels(kSide * kSide * 4, 60);
    std::vector<float> objectMap(1024 * 1024, 1.0f);
    for (auto _ : state) {
        float lowest = 100000.0f;
        for (float v : objectMap)
            if (v != 1.0f) lowest = std::min(lowest, 1000.0f - 2000.0f * v);
        benchmark::DoNotOptimize(lowest);
        for (std::uint32_t z = 207; z < 307; ++z)
            for (std::uint32_t x = 207; x < 307; ++x) {
                float& h = heights[z * kSide + x];
                h = std::min(std::max(h + std::clamp(255.0f / 100.0f, -20.0f, 20.0f), 0.0f), std::min(1e9f, lowest));
                std::uint8_t* t = &texels[(z * kSide + x) * 4];
                t[0] = t[1] = t[2] = static_cast<std::uint8_t>(std::clamp(h, 0.0f, 255.0f));
                t[3] = 255;
            }
        benchmark::DoNotOptimize(heights.data());
        benchmark::DoNotOptimize(texels.data());
    }
    state.counters["vertices"] = 100 * 100;
}
BENCHMARK(BM_TerrainBrushStrokeBaseline);

// The engine as the application starts it, on a recording device over the sample data: a 257 x 257
// ground of hills (an image of the bench's own) and `items` crates bound for the object map,
// spread over it.
class StrokeScene {
public:
    explicit StrokeScene(int items) : folder(WriteGroundImages("zelta_bench_terrain_stroke", kStrokeSide)) {
        Zelta::GetZelta()->SetObjectMapEnabled(1);
        Zelta::Light::GetLightManager()->CreateObjectMapCamera();
        terrains = Zelta::Terrain::zeTerrainManager::GetInstance();
        data = dynamic_cast<Zelta::Terrain::zeTerrainMeshDataPlatform*>(
            terrains->CreateTerrainMeshData(L"Hills MD", (folder / "hills.dds").wstring(), L"", L"", 0, nullptr));
        Zelta::TerrainSettingsRecord brush = Stroke(
            Zelta::GetMaterialManager()->CreateTextureFromFile(L"white", (folder / "white.dds").wstring(), -1, nullptr, 0, 0,
                                                               nullptr));
        brush.m_Placement = 2;
        terrains->SetBrush(brush);
        Zelta::GetMaterialManager()->CreateMaterial(
            L"Crate Material",
            Zelta::zeMaterialDescription(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader"), 0, 1, 0,
            nullptr);
        crate = Zelta::GetMeshManager()->CreateStaticMesh(L"Crate", L"Models\\Static\\Crate.stm", L"Crate Material",
                                                          nullptr, 0, nullptr);
        if (auto* group = crate && crate->GetMeshGroupCount() > 0
                              ? dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(crate->GetMeshGroup(0))
                              : nullptr)
            group->SetObjectMap(1);
        const float span = static_cast<float>(kStrokeSide - 1) * 10.0f;
        for (int i = 0; crate && i < items; ++i) {
            const float x = (static_cast<float>(i % 32) / 31.0f - 0.5f) * span;
            const float z = (static_cast<float>(i / 32 % 32) / 31.0f - 0.5f) * span;
            if (Zelta::zeIInstance* instance =
                    crate->CreateInstance(L"Crate " + std::to_wstring(i), {x, 60, z}, {10, 10, 10}, {}, 0)) {
                instance->UpdateTransform();
                placed.push_back(instance);
            }
        }
    }
    ~StrokeScene() { std::filesystem::remove_all(folder); }

    // One frame of a held stroke.
    void Frame() {
        for (Zelta::zeIInstance* instance : placed)
            if (Zelta::zeIEventManager* events = instance->GetEventManager()) events->Dispatch(Zelta::ZE_EVENT_RENDER);
        Zelta::GetMeshManager()->Render(L"");
        Zelta::Light::GetLightManager()->RenderObjectMap();
        data->BrushApply(1);
    }

    static constexpr std::uint32_t kStrokeSide = 257;
    std::filesystem::path folder;
    BenchEngine engine;
    Zelta::Terrain::zeTerrainManager* terrains = nullptr;
    Zelta::Terrain::zeTerrainMeshDataPlatform* data = nullptr;
    Zelta::Mesh::zeIStaticMesh* crate = nullptr;
    std::vector<Zelta::zeIInstance*> placed;
};

void BM_TerrainStrokeFrame(benchmark::State& state) {
    StrokeScene scene(static_cast<int>(state.range(0)));
    if (!scene.data || scene.data->GetPatchCount() != 256 || static_cast<std::int64_t>(scene.placed.size()) != state.range(0)) {
        state.SkipWithError("the scene was not made");
        return;
    }
    for (auto _ : state) scene.Frame();
    state.counters["items"] = static_cast<double>(scene.placed.size());
}
BENCHMARK(BM_TerrainStrokeFrame)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
