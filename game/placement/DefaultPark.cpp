// Opening a scene and dressing the default park.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/placement/CatalogueReader.h"
#include "game/placement/Veg.h"
#include "sys/os/Text.h"

namespace {

using Zelta::Vec3;

constexpr std::array<const wchar_t*, 9> kTreeTypes = {L"SmallTree",   L"LargeTree",   L"PerimeterTree",
                                                      L"MediumTree",  L"MediumTree2", L"YellowFlower",
                                                      L"RedFlower",   L"SmallGreenPlant", L"PurpleTree"};
constexpr std::array<const wchar_t*, 2> kLampAndTrunk = {L"Lamp", L"Trunk1"};
constexpr std::array<const wchar_t*, 5> kStreetFurniture = {L"RailsColor", L"Hydrant", L"StreetLamp", L"Bench",
                                                            L"TrashCan"};

Zelta::zeIEntity* Tree(const wchar_t* name) {
    Zelta::zeIProceduralGardensManager* trees = Zelta::PeekProceduralGardensManager();
    return trees ? trees->FindBranch(name) : nullptr;
}

Zelta::zeIEntity* StaticMesh(const wchar_t* name) {
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    return meshes ? meshes->FindStaticMesh(name) : nullptr;
}

Zelta::zeIEntity* Billboard(const wchar_t* name) {
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    return meshes ? meshes->FindBillboard(name) : nullptr;
}

template <class Each>
void ForEachInstance(Zelta::zeIEntity* entity, Each each) {
    if (!entity) return;
    const std::int32_t count = entity->GetInstanceCount();
    for (std::int32_t i = 0; i < count; ++i)
        if (Zelta::zeIInstance* instance = entity->GetInstance(i)) each(i, *instance);
}

void Record(Zelta::zeIEntity* entity, std::vector<Zelta::Vec3>& positions) {
    ForEachInstance(entity, [&](std::int32_t, Zelta::zeIInstance& instance) {
        const Zelta::Vec3* at = instance.GetInitialPosition();
        positions.push_back(at ? *at : Zelta::Vec3(0, 0, 0));
    });
}

// Puts the recorded positions back in the recording walk's order; instances added since the
// start have none and stay where they are.
void Restore(Zelta::zeIEntity* entity, const std::vector<Zelta::Vec3>& positions, std::size_t& next) {
    ForEachInstance(entity, [&](std::int32_t, Zelta::zeIInstance& instance) {
        if (next >= positions.size()) return;
        const Zelta::Vec3& at = positions[next++];
        instance.SetInitialPosition(at.x, at.y, at.z);
    });
}

void SetShown(Zelta::zeIInstance& instance, int shown) {
    instance.SetInitialVisible(shown);
    instance.SetVisible(shown);
}

void ShowAll(Zelta::zeIEntity* entity, int shown) {
    ForEachInstance(entity, [&](std::int32_t, Zelta::zeIInstance& instance) { SetShown(instance, shown); });
}

// Outside the editor every other instance stays, so the park keeps some of its plants.
void Reduce(Zelta::zeIEntity* entity, bool editor) {
    ForEachInstance(entity, [&](std::int32_t i, Zelta::zeIInstance& instance) {
        if (editor || i % 2 == 0) SetShown(instance, 0);
    });
}

template <class Each>
void ForEachBranch(Each each) {
    Zelta::zeIProceduralGardensManager* trees = Zelta::PeekProceduralGardensManager();
    if (!trees) return;
    const std::int32_t count = trees->GetBranchCount();
    for (std::int32_t i = 0; i < count; ++i) each(trees->GetBranch(i));
}

// Where the theme's default kinds grow: `count` plants round (x, z) within `radius`, each scaled
// between `minScale` and `maxScale`. The groves keep to the park ground's flat corners and its
// rim, clear of the hill and the paths in the middle, where the user builds.
struct Grove {
    const wchar_t* kind;
    float x, z, radius;
    int count;
    float minScale, maxScale;
};
constexpr Grove kGroves[] = {
    {L"LargeTree", -128.0f, 128.0f, 20.0f, 4, 0.9f, 1.2f},   {L"SmallTree", -110.0f, 140.0f, 14.0f, 3, 0.8f, 1.1f},
    {L"MediumTree", 128.0f, 128.0f, 18.0f, 4, 0.8f, 1.1f},   {L"PurpleTree", 142.0f, 100.0f, 10.0f, 2, 0.8f, 1.0f},
    {L"MediumTree2", 132.0f, -130.0f, 18.0f, 4, 0.9f, 1.2f}, {L"LargeTree", -130.0f, -132.0f, 16.0f, 3, 0.9f, 1.1f},
    {L"SmallTree", -142.0f, -100.0f, 10.0f, 2, 0.8f, 1.0f},  {L"PurpleTree", -100.0f, -142.0f, 8.0f, 2, 0.7f, 0.9f},
};
// The perimeter trees stand in a square ring just outside the park ground, one every
// `kPerimeterSpacing` units, named "perimetertree #1500" on. The park set-up hides #1506 to #1518
// in the editor and racing modes; they stand across the ring's near side, between the editor
// camera's start and the park.
constexpr int kFirstPerimeterTree = 1500;
constexpr int kHiddenPerimeterMiddle = 1512;
constexpr float kPerimeterSpacing = 24.0f;
constexpr float kPerimeterOutset = 16.0f;
constexpr const wchar_t* kPerimeterKind = L"PerimeterTree";
// The flat ground round the park lies this far below the lowest point of the park ground's edge.
constexpr float kOuterGroundDrop = 1.0f;
constexpr float kFullTurn = 6.2831855f;

// The game level's scene, whose items are the theme's own; the game's current scene table points
// at it while a scope of this kind lives, as the vegetation loader needs.
class LevelScene {
public:
    explicit LevelScene(Zelta::Project::zeIProject* project)
        : m_Table(project ? project->GetSceneTable() : nullptr), m_Open(Zelta::g_SceneTable) {
        if (!m_Table) return;
        Zelta::g_SceneTable = m_Table;
        for (Zelta::SceneRecord* scene : m_Table->scenes)
            if (scene) {
                m_Scene = scene;
                break;
            }
    }
    ~LevelScene() { Zelta::g_SceneTable = m_Open; }
    LevelScene(const LevelScene&) = delete;
    LevelScene& operator=(const LevelScene&) = delete;
    Zelta::SceneRecord* Get() const { return m_Scene; }

private:
    Zelta::SceneTable* m_Table;
    Zelta::SceneTable* m_Open;
    Zelta::SceneRecord* m_Scene = nullptr;
};

// The kind's description in the level's scene, when the engine made its tree.
std::int32_t FindTreeDescription(const Zelta::SceneRecord& scene, const std::wstring& kind) {
    for (std::int32_t d = 0; d < scene.GetMeshDescCount(); ++d)
        if (const Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(d)];
            desc && desc->m_Name == kind && desc->m_Kind == Zelta::MeshDesc::kVegetation && desc->m_Mesh)
            return d;
    return -1;
}

// The ground the theme's trees stand on: the park ground's terrain, and round it the flat ground
// that lies a step below the lowest point of its edge. Measured once, as each planting reads it.
class Ground {
public:
    explicit Ground(Zelta::zeITerrain* terrain) : m_Terrain(terrain) {
        Zelta::zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
        if (!data) return;
        for (std::int32_t p = 0; p < data->GetPatchCount(); ++p)
            if (const Zelta::BoundingBox* box = data->GetPatchBounds(p)) {
                minX = std::min(minX, box->min.x);
                minZ = std::min(minZ, box->min.z);
                maxX = std::max(maxX, box->max.x);
                maxZ = std::max(maxZ, box->max.z);
            }
        if (!Known()) return;
        constexpr float kInside = 0.5f, kStep = 5.0f;
        float lowest = 1e30f;
        for (float u = minX + kInside; u <= maxX - kInside; u += kStep)
            for (const float v : {minZ + kInside, maxZ - kInside}) lowest = std::min(lowest, OnTerrain(u, v));
        for (float v = minZ + kInside; v <= maxZ - kInside; v += kStep)
            for (const float u : {minX + kInside, maxX - kInside}) lowest = std::min(lowest, OnTerrain(u, v));
        m_Outer = lowest - kOuterGroundDrop;
    }
    // False without a terrain: then nothing stands anywhere.
    bool Known() const { return minX <= maxX && minZ <= maxZ; }
    float HeightAt(float x, float z) const {
        const float on = OnTerrain(x, z);
        return on > kOff ? on : m_Outer;
    }

    float minX = 1e30f, minZ = 1e30f, maxX = -1e30f, maxZ = -1e30f;

private:
    static constexpr float kOff = -1e29f;
    float OnTerrain(float x, float z) const {
        float height = 0.0f, slope = 0.0f;
        return m_Terrain->GetHeightAt(&height, &slope, x, z) == 1 ? height : kOff;
    }

    Zelta::zeITerrain* m_Terrain;
    float m_Outer = 0.0f;
};

}  // namespace

void zeGame::PlantDefaultTree(Zelta::SceneRecord& scene, std::int32_t descIndex, const std::wstring& name, float x,
                              float ground, float z, float scale, float heading) {
    Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(descIndex)];
    auto* item = new Zelta::SceneItem();
    item->m_MeshDescId = desc->m_Id;
    item->m_MeshDescIndex = descIndex;
    // Lifted kinds stand on the ground all the same.
    item->m_Position = Vec3(x, ground - Zelta::Project::TreeLift(*desc, scene), z);
    item->m_Scale = Vec3(scale, scale, scale);
    item->m_Rotation = Vec3(heading, 0.0f, 0.0f);
    item->m_Kind = Zelta::SceneItem::kPlaced;
    item->m_Name = name;
    item->m_LinkId = -1;
    scene.items.push_back(item);
    if (m_Project)
        m_Project->PopulateThemeScenery(m_WorldEvents, desc, item, &scene, m_SceneRoot, item->m_Objects.get(),
                                        m_Terrain, 0, 0, nullptr, nullptr, 0);
}

// The theme's default trees and plants: a vegetation file per kind in the theme's
// "DefaultVegetation" folder, each brought into the game level's scene under its kind's name (the
// name the park's dressing finds it by), and planted in groves. A theme without the folder has none.
int zeGame::CreateDefaultVegetation() {
    LevelScene level(m_Project);
    Zelta::SceneRecord* scene = level.Get();
    const Ground ground(m_Terrain);
    if (!scene || !ground.Known()) return 1;
    std::vector<zeVeg*> read;
    zeCatalogue::ReadCatalogueInto(L".\\" + m_Theme + L"\\DefaultVegetation", read, &zeCatalogue::ReadVeg);
    std::vector<std::unique_ptr<zeVeg>> kinds(read.begin(), read.end());
    for (const std::unique_ptr<zeVeg>& kind : kinds) LoadVegetationItem(*kind, *scene, m_Project, m_World);

    // The same park every start: the groves' own draws, not the program's random numbers.
    std::mt19937 draws(20261215u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int serial = 1000;
    for (const Grove& grove : kGroves) {
        const std::int32_t desc = FindTreeDescription(*scene, grove.kind);
        if (desc < 0) continue;
        const std::wstring prefix = sys::os::AsciiLower(grove.kind) + L" #";
        for (int i = 0; i < grove.count; ++i) {
            const float angle = kFullTurn * unit(draws), reach = grove.radius * std::sqrt(unit(draws));
            const float scale = grove.minScale + (grove.maxScale - grove.minScale) * unit(draws);
            const float x = grove.x + reach * std::cos(angle), z = grove.z + reach * std::sin(angle);
            PlantDefaultTree(*scene, desc, prefix + std::to_wstring(serial++), x, ground.HeightAt(x, z), z, scale,
                             kFullTurn * unit(draws));
        }
    }
    return 1;
}

int zeGame::PlacePerimeterTrees() {
    LevelScene level(m_Project);
    Zelta::SceneRecord* scene = level.Get();
    const Ground ground(m_Terrain);
    if (!scene || !ground.Known()) return 1;
    const std::int32_t desc = FindTreeDescription(*scene, kPerimeterKind);
    if (desc < 0) return 1;
    const float minX = ground.minX - kPerimeterOutset, minZ = ground.minZ - kPerimeterOutset;
    const float maxX = ground.maxX + kPerimeterOutset, maxZ = ground.maxZ + kPerimeterOutset;
    const float width = maxX - minX, depth = maxZ - minZ, ring = 2.0f * (width + depth);
    // A point `s` along the ring, which runs from its near corner (least x and z, the side the
    // editor camera starts on) along x, then along z, and back.
    const auto at = [&](float s) {
        s = std::fmod(std::fmod(s, ring) + ring, ring);
        if (s < width) return Vec3(minX + s, 0, minZ);
        if ((s -= width) < depth) return Vec3(maxX, 0, minZ + s);
        if ((s -= depth) < width) return Vec3(maxX - s, 0, maxZ);
        return Vec3(minX, 0, maxZ - (s - width));
    };
    // The stretch the set-up hides is centred on the near side.
    const int count = static_cast<int>(ring / kPerimeterSpacing);
    const float first =
        width / 2.0f - static_cast<float>(kHiddenPerimeterMiddle - kFirstPerimeterTree) * kPerimeterSpacing;
    std::mt19937 draws(1500u);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int k = 0; k < count; ++k) {
        const Vec3 p = at(first + static_cast<float>(k) * kPerimeterSpacing);
        PlantDefaultTree(*scene, desc, L"perimetertree #" + std::to_wstring(kFirstPerimeterTree + k), p.x,
                         ground.HeightAt(p.x, p.z), p.z, 0.8f + 0.4f * unit(draws), kFullTurn * unit(draws));
    }
    return 1;
}

const std::array<zeGame::zeLightMappedMaterial, 27>& zeGame::LightMappedMaterials() {
    static const std::array<zeLightMappedMaterial, 27> materials = {{
        {L"Walkway LM Material", L"\\Textures\\walkwayb.tga", L"\\Textures\\walkwaybn.tga"},
        {L"WalkwayConcrete LM Material", L"\\Textures\\walkwayc.tga", L"\\Textures\\walkwaycn.tga"},
        {L"TSArch LM Material", L"\\Textures\\tsarch.tga", L"\\Textures\\tsarchn.tga"},
        {L"TSBrick LM Material", L"\\Textures\\tsbrick.tga", L"\\Textures\\tsbrickn.tga"},
        {L"TSControls LM Material", L"\\Textures\\tscontrol.tga", L"Textures\\blank_normal.tga"},
        {L"TSExrails LM Material", L"\\Textures\\tsexrails.tga", L"\\Textures\\tsexrailsn.tga"},
        {L"TSFlrlattice LM Material", L"\\Textures\\tsflrlattice.tga", L"Textures\\blank_normal.tga"},
        {L"TSInasphalt LM Material", L"\\Textures\\tsasphalt.tga", L"\\Textures\\tsasphaltn.tga"},
        {L"TSInconc LM Material", L"\\Textures\\tsconc.tga", L"\\Textures\\tsconcn.tga"},
        {L"TSRails LM Material", L"\\Textures\\tsrailing.tga", L"\\Textures\\tsrailingn.tga"},
        {L"TSRidedrs LM Material", L"\\Textures\\tstrains.tga", L"\\Textures\\tstrainsn.tga"},
        {L"TSRWStripe LM Material", L"\\Textures\\tsstripes.tga", L"\\Textures\\tsstripesn.tga"},
        {L"TSSideconc LM Material", L"\\Textures\\tssideconc.tga", L"\\Textures\\tssideconcn.tga"},
        {L"TSSignage LM Material", L"\\Textures\\tsbrick.tga", L"\\Textures\\tsbrickn.tga"},
        {L"TSTurnstile LM Material", L"\\Textures\\tsturnstile.tga", L"\\Textures\\tsturnstilen.tga"},
        {L"TSWdpost LM Material", L"\\Textures\\tswd.tga", L"\\Textures\\tswdn.tga"},
        {L"TSWdshed LM Material", L"\\Textures\\tsshedwd.tga", L"\\Textures\\tsshedwdn.tga"},
        {L"TSYBStripe LM Material", L"\\Textures\\tsybstripe.tga", L"\\Textures\\tsybstripen.tga"},
        {L"TSBenchwd LM Material", L"\\Textures\\tsbenchwd.tga", L"\\Textures\\tsbenchwdn.tga"},
        {L"TSLightBulb LM Material", L"\\Textures\\tslightbtm.tga", L"\\Textures\\tslightbtmn.tga"},
        {L"TSMisc LM Material", L"\\Textures\\tsmisc.tga", L"\\Textures\\tsmiscn.tga"},
        {L"TSLauncharch LM Material", L"\\Textures\\tsarch.tga", L"\\Textures\\tsarchn.tga"},
        {L"TSLaunchasph LM Material", L"\\Textures\\tsasphalt.tga", L"\\Textures\\tsasphaltn.tga"},
        {L"TSLaunchbrk LM Material", L"\\Textures\\tsbrick.tga", L"\\Textures\\tsbrickn.tga"},
        {L"TSLaunchlb LM Material", L"\\Textures\\tslightbtm.tga", L"\\Textures\\tslightbtmn.tga"},
        {L"TSLaunchrail LM Material", L"\\Textures\\tsrailing.tga", L"\\Textures\\tsrailingn.tga"},
        {L"TSLaunchstco LM Material", L"\\Textures\\TSStucco.tga", L"\\Textures\\TSStuccoN.tga"},
    }};
    return materials;
}

// Each call records the park standing now: positions of an earlier park are dropped, so a later
// restore never moves an instance to where another park's stood.
int zeGame::PrepareDefaultScenery() {
    for (auto* list : {&m_TreePositions, &m_MeshPositions, &m_LampLFPositions, &m_TSLaunchLFPositions,
                       &m_TSLF1Positions, &m_TSLF2Positions})
        list->clear();
    for (const wchar_t* name : kTreeTypes) Record(Tree(name), m_TreePositions);
    for (const wchar_t* name : kLampAndTrunk) Record(StaticMesh(name), m_MeshPositions);
    Record(Billboard(L"LampLF"), m_LampLFPositions);
    if (m_ApplicationMode == kModeRacing || m_ApplicationMode == kModeEditor)
        if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance()) {
            const auto themed = [this](const wchar_t* path) {
                const std::wstring text = path;
                return text.rfind(L"\\Textures", 0) == 0 ? m_Theme + text : text;
            };
            for (const zeLightMappedMaterial& row : LightMappedMaterials())
                materials->CreateMaterial(row.name,
                                          Zelta::zeMaterialDescription(themed(row.colour), themed(row.normal),
                                                                       L"LightMap Vertex Shader",
                                                                       L"LightMap Pixel Shader"),
                                          1, 0, 0, nullptr);
        }
    Record(Billboard(L"TSLaunchLF"), m_TSLaunchLFPositions);
    Record(Billboard(L"TSLF1"), m_TSLF1Positions);
    Record(Billboard(L"TSLF2"), m_TSLF2Positions);
    return 1;
}

int zeGame::ReduceDefaultVegetation() {
    const bool editor = m_ApplicationMode == kModeEditor;
    Reduce(StaticMesh(L"Trunk1"), editor);
    ForEachBranch([editor](Zelta::zeIEntity* branch) { Reduce(branch, editor); });
    ShowAll(Billboard(L"Grass"), 0);
    ShowAll(Billboard(L"LampLF"), 0);
    return 1;
}

int zeGame::ShowDefaultVegetation() {
    ShowAll(StaticMesh(L"Trunk1"), 1);
    ForEachBranch([](Zelta::zeIEntity* branch) { ShowAll(branch, 1); });
    ShowAll(Billboard(L"Grass"), 1);
    ShowAll(Billboard(L"LampLF"), 1);
    return 1;
}

int zeGame::ShowStreetFurniture(std::uint8_t show) {
    for (const wchar_t* name : kStreetFurniture) ShowAll(StaticMesh(name), show ? 1 : 0);
    return 1;
}

int zeGame::RestoreDefaultSceneryPositions() {
    std::size_t next = 0;
    for (const wchar_t* name : kTreeTypes) Restore(Tree(name), m_TreePositions, next);
    next = 0;
    for (const wchar_t* name : kLampAndTrunk) Restore(StaticMesh(name), m_MeshPositions, next);
    next = 0;
    Restore(Billboard(L"LampLF"), m_LampLFPositions, next);
    return 1;
}
