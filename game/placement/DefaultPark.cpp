// Opening a scene and dressing the default park.
#include <array>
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
#include "game/core/Game.h"
#include "game/core/Options.h"

namespace {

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

}  // namespace

int zeGame::CreateDefaultVegetation() { return 1; }
int zeGame::PlacePerimeterTrees() { return 1; }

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
