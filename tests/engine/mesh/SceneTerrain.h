#pragma once
// A stand-in for the scene's terrain, created through the process factory into the terrain
// manager's registry under the scene terrain's name, as the real terrain is: a ramp whose height
// is base + slope * z over the square |x|, |z| <= extent, with no ground outside it.
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Creator.h"
#include "engine/core/Parameters.h"
#include "engine/core/PickResult.h"
#include "engine/core/Process.h"
#include "engine/core/Zelta.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"

namespace Zelta::testing {

class RampTerrain : public zeITerrain, public zeProcess {
public:
    class Record : public zeIParameters {
    public:
        explicit Record(std::wstring name_) : name(std::move(name_)) {}
        const std::wstring& GetName() const override { return name; }
        std::wstring name;
    };

    explicit RampTerrain(const zeIParameters* record) : zeProcess(record) {}

    int GetHeightAt(float* height, float* second, float x, float z, Vec3*) override {
        ++heightQueries;
        if (!Covers(x, z)) return 0;
        *height = Height(z);
        *second = 0.0f;
        return 1;
    }
    zePickResult* Pick(zePickResult* result, const zePickRay& ray) override {
        ++rayTests;
        const Vec3 &start = ray.start, &end = ray.end;
        *result = zePickResult{};
        // Where y - slope * z - base changes sign along the segment.
        const float a = start.y - Height(start.z), b = end.y - Height(end.z);
        if (a == b || (a > 0) == (b > 0)) return result;
        const float t = a / (a - b);
        const Vec3 p{start.x + (end.x - start.x) * t, 0.0f, start.z + (end.z - start.z) * t};
        if (!Covers(p.x, p.z)) return result;
        result->hit = 1;
        result->position = {p.x, Height(p.z), p.z};
        result->normal = {0.0f, 1.0f, 0.0f};
        return result;
    }

    float Height(float z) const { return base + slope * z; }
    bool Covers(float x, float z) const { return std::fabs(x) <= extent && std::fabs(z) <= extent; }

    float base = 2.0f, slope = 0.1f, extent = 100.0f;
    int heightQueries = 0, rayTests = 0;
};

// Registers the ramp as the scene's terrain.
inline RampTerrain* MakeSceneTerrain() {
    IZelta* root = GetZelta();
    root->RegisterCreator(L"RampTerrain", std::make_unique<zeProcessCreator<RampTerrain>>());
    RampTerrain::Record record(Terrain::kSceneTerrainName);
    return dynamic_cast<RampTerrain*>(root->CreateProcess(L"RampTerrain", &record, nullptr,
                                                          Terrain::zeTerrainManager::GetInstance()->GetTerrainList()));
}

inline void ShutDownTerrainManager() {
    if (auto* manager = Terrain::zeTerrainManager::PeekInstance()) manager->Shutdown();
}

}  // namespace Zelta::testing
