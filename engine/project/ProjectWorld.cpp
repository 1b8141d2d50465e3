/*
 * Turns a project's first scene into an engine world and takes it down again. CreateWorld loads
 * textures and materials, fills the follow paths, then hands over to BuildDefaultWorld or
 * DressExistingWorld, depending on whether a world of that name is already there; pending heights
 * come last. Both variants use the same helpers for scenery, radar, items and lights, and pass the
 * quad tree and terrain along as pointers that may be null. DeleteWorld empties the world but
 * leaves it standing, so a later CreateWorld can find it. The global g_RenderScene ties the render
 * event to the current scene.
 */
#include "engine/project/ProjectWorld.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/core/MaterialDescription.h"
#include "engine/core/RenderStateManager.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/Radar.h"
#include "engine/light/Directional.h"
#include "engine/light/LightManagerPlatform.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneLightObjects.h"
#include "engine/project/SceneNameLists.h"
#include "engine/project/SceneFollowPaths.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/water/Water.h"
#include "engine/water/WaterManager.h"

namespace Zelta::Project {

namespace {

constexpr std::int32_t kQuadTreeLevels = 4;
constexpr std::int32_t kQuadTreeSize = 10240;
constexpr float kSunDistance = 1000.0f;
constexpr const wchar_t* kDummyTexture = L"Textures/dummy.dds";
constexpr const wchar_t* kUnlitVertexShader = L"Unlit Vertex Shader";
constexpr const wchar_t* kUnlitPixelShader = L"Unlit Pixel Shader";
constexpr float kSkyDrawDistance = 100000.0f;
constexpr std::uint32_t kPointFilter = 1;
constexpr std::uint32_t kBlendSrcAlpha = 5;
constexpr std::uint32_t kBlendInvSrcAlpha = 6;
constexpr std::int32_t kNoTexture = -1;

// The environment's texture slots (256 wide characters from 648).
constexpr std::size_t kSkyDomeSlot = 0;
// One piece of the sky. The name is the stem of its mesh, material and instance names, the slot
// picks its texture from the environment, and dome tells in which of the two sky modes it shows.
struct SkyMesh {
    const wchar_t* name;
    const wchar_t* model;
    std::size_t slot;
    bool dome;
};
// The slots do not follow the side numbers: side 4 reads slot 2, while side 1 reads slot 4.
// Reordering the rows is harmless, but renumbering the slots would put textures on the wrong
// sides.
constexpr std::array<SkyMesh, 7> kSkyMeshes{{
    {L"Sky Side 4", L"Common\\Models\\Skybox_Side04.stm", 2, false},
    {L"Sky Side 2", L"Common\\Models\\Skybox_Side02.stm", 3, false},
    {L"Sky Side 1", L"Common\\Models\\Skybox_Side01.stm", 4, false},
    {L"Sky Side 3", L"Common\\Models\\Skybox_Side03.stm", 5, false},
    {L"Sky Top", L"Common\\Models\\Skybox_Top.stm", 6, false},
    {L"Sky Side 5", L"Common\\Models\\Skybox_Bottom.stm", 7, false},
    {L"Sky", L"Models\\s1_sky.stm", kSkyDomeSlot, true},
}};

// Main-block entries for the terrain textures when the terrain draws nothing; -1 is the dummy.
constexpr std::array<std::int32_t, SceneRecord::kTerrainTextureCount> kNoRenderTerrainEntries{-1, -1, 6,  7,  -1, 9,
                                                                                              6,  7,  -1, -1, 14, 15};

// Gives null for a null world and for one that does not implement the event interface, so users of
// the result have to test it.
zeIEventManager* EventsOf(zeIWorld* world) { return dynamic_cast<zeIEventManager*>(world); }

// Takes null on either side, so callers can pass the result of a create or find call unchecked. An
// object that does not implement zeIProcess is skipped silently.
template <class T>
void AddProcessTo(zeIEventManager* events, T* object) {
    if (!events || !object) return;
    if (auto* process = dynamic_cast<zeIProcess*>(object)) events->AddProcess(process);
}

// Copies unit by unit up to the first zero or 256 units, so a slot filled to its end without a
// terminator is still read within its bounds. A slot that starts with zero gives an empty string.
std::wstring SlotText(const EnvironmentRecord& environment, std::size_t slot) {
    const char16_t* text = environment.textureSlots[slot];
    std::wstring out;
    for (std::size_t i = 0; i < 256 && text[i] != 0; ++i) out.push_back(static_cast<wchar_t>(text[i]));
    return out;
}

// The callback is called without a test, so it has to be set before a world is created.
void ReportProgress(std::int32_t percent) { g_ProgressCallback(percent); }

// The render event's copy of the rendered scene's lighting: the delegate's value cannot carry a
// pointer, so the handler reads the one global.
void ApplyRenderSceneEnvironment(void* states, std::uint32_t) {
    // The states get the address of the global pointer, not the scene itself. Pointing the global
    // at another scene is therefore enough, and the pointer can be null once DeleteWorld has
    // cleared it.
    static_cast<RenderState::zeRenderStateManager*>(states)->SetEnvironment(&g_RenderScene);
}

// A height map that would come from the loader's fallback image makes no terrain.
bool HasHeightMap(const SceneRecord& scene) {
    // Without the main block there is no entry 0 to ask for, so this test has to come first.
    if (!scene.mainBlock) return false;
    const std::wstring heightMap = scene.GetMainBlockEntry(0);
    return !heightMap.empty() && File::zeFileManager::GetInstance()->Exists(heightMap);
}

// Returns null when the scene has no usable height map. The terrain is made in either render mode,
// but its patches are instanced and put into the tree only when the terrain is drawn.
zeITerrain* BuildTerrain(SceneRecord* scene, SPT::zeIQuadTree* tree) {
    if (!HasHeightMap(*scene)) return nullptr;
    Terrain::zeITerrainManager* terrains = Terrain::GetTerrainManager();
    const bool noRender = terrains->IsNoRender() != 0;
    std::vector<std::wstring> textures;
    textures.reserve(SceneRecord::kTerrainTextureCount);
    for (std::int32_t t = 0; t < SceneRecord::kTerrainTextureCount; ++t) {
        // With drawing off, the table picks the entry: texture 2 takes main-block entry 6, and
        // texture 0 has -1 and so takes the dummy. With drawing on, texture t takes the entry t
        // places after kFirstTerrainTexture.
        const std::int32_t entry =
            noRender ? kNoRenderTerrainEntries[static_cast<std::size_t>(t)] : SceneRecord::kFirstTerrainTexture + t;
        textures.push_back(entry < 0 ? std::wstring(kDummyTexture) : scene->GetMainBlockEntry(entry));
    }
    // The terrain refers to its material by name, so the material is made first.
    GetMaterialManager()->CreateMaterialTextures(L"Terrain Material", textures, L"Terrain Vertex Shader",
                                                 L"Terrain Pixel Shader", 1, 1, 0, nullptr);
    zeITerrain* terrain =
        terrains->CreateTerrain(Terrain::kSceneTerrainName, scene->GetMainBlockEntry(0), L"Terrain Material",
                                scene->GetMainBlockEntry(2), scene->GetMainBlockEntry(3), 0, nullptr);
    if (terrain && !noRender) {
        std::vector<zeIInstance*> patches;
        terrain->CreateInstances(L"Terrain Instance", Vec3{}, Vec3{}, 0, &patches);
        if (tree)
            for (zeIInstance* patch : patches) tree->InsertNode(patch);
    }
    return terrain;
}

void PlaceItems(zeProject* project, zeIEventManager* events, SceneRecord* scene, SPT::zeIQuadTree* tree,
                zeITerrain* terrain) {
    const auto descCount = static_cast<std::int32_t>(scene->meshDescs.size());
    for (SceneItem* item : scene->items) {
        // The index comes from the scene's data, so it is checked before use. With 3 descriptions
        // only 0, 1 and 2 pass; an item with any other index gets no objects.
        if (!item || item->m_MeshDescIndex < 0 || item->m_MeshDescIndex >= descCount) continue;
        MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
        // The item keeps ownership of its m_Objects and only lends the pointer here. DeleteWorld
        // later releases the placed objects through the same member.
        project->PopulateThemeScenery(events, desc, item, scene, tree, item->m_Objects.get(), terrain, 0, 0, nullptr,
                                      nullptr, 0);
    }
}

// A park's lights as read: each gets its engine light as a light placed in the editor does.
void PlaceLights(zeProject* project, zeIWorld* world, SceneRecord* scene, SPT::zeIQuadTree* tree) {
    for (zeSceneLight* light : scene->lights)
        if (light) project->CreateLightObject(world, scene, light, tree);
}

// Both variants end alike: the radar joins the world, and the queued additions take effect.
void FinishWorld(zeProject* project, zeIEventManager* events) {
    if (events) {
        // The radar instance is null when the scene names no usable radar textures; AddProcessTo
        // then adds nothing.
        AddProcessTo(events, project->GetRadarInstance());
        events->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
}

// Builds one sky piece as a chain of names: "Sky Top" gives "Sky Top Material", the mesh "Sky Top"
// and "Sky Top Instance". The mesh finds its material by name, so the material has to exist first.
void BuildSkyMesh(const SkyMesh& sky, const EnvironmentRecord& environment, zeProject* project,
                  zeIEventManager* events) {
    zeIMaterialManager* materials = GetMaterialManager();
    const std::wstring texture = SlotText(environment, sky.slot);
    const std::wstring name = sky.name;
    zeMaterialDescription description(texture, kUnlitVertexShader, kUnlitPixelShader);
    description.m_Value1 = 1;
    materials->CreateMaterial(name + L" Material", description, 0, 1, 0, nullptr);
    // An empty slot has no texture to look up, and a texture that is not found just keeps the
    // material without the filter change.
    if (zeITexture* loaded = texture.empty() ? nullptr : materials->FindTexture(texture)) {
        loaded->SetMipFilter(kPointFilter);
        loaded->SetMinFilter(kPointFilter);
        loaded->SetMagFilter(kPointFilter);
    }
    Mesh::zeIStaticMesh* mesh =
        GetMeshManager()->CreateStaticMesh(name, sky.model, name + L" Material", nullptr, 0, nullptr);
    // Without a mesh nothing is recorded in the world objects, so DeleteWorld never meets a null
    // there. The material made above goes with its sweep of scene materials.
    if (!mesh) return;
    if (auto* group = dynamic_cast<Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) {
        group->SetShadows(1);
        group->SetReflection(0);
    }
    mesh->SetDrawDistance(kSkyDrawDistance);
    // The box pieces are scaled by 50000 and lowered by half of that, 25000; the dome keeps its
    // model's own size and place.
    const Vec3 position = sky.dome ? Vec3{0, 0, 0} : Vec3{0, -25000, 0};
    const Vec3 scale = sky.dome ? Vec3{1, 1, 1} : Vec3{50000, 50000, 50000};
    if (zeIInstance* instance = mesh->CreateInstance(name + L" Instance", position, scale, Vec3{}, 0)) {
        // Nothing moves the sky later, so its transform is made here once.
        instance->UpdateTransform();
        AddProcessTo(events, instance);
        const bool domeOn = environment.skyMode != 0;
        // Every piece is built whatever the mode, and only visibility differs. With skyMode 0 the
        // six box pieces show and the dome is hidden; with any other value it is the reverse.
        instance->SetVisible(sky.dome == domeOn ? 1 : 0);
    }
    // Recorded so that DeleteWorld can delete the mesh. A sky mesh left out here would outlive its
    // scene.
    project->GetWorldObjects().push_back(mesh);
}

}  // namespace

// Returns 1 even when there is no scene or no audio manager, and does not report a sound that
// could not be made.
int CreateSceneSounds(SceneRecord* scene, zeProject* project) {
    Audio::zeIAudioManager* audio = Audio::GetAudioManager();
    if (!scene || !audio) return 1;
    for (std::int32_t i = 0; i < scene->GetSoundCount(); ++i) {
        // Loading a file can take a while, so the loading screen is refreshed before each one.
        if (project) project->RefreshLoadingScreen();
        const std::wstring file = scene->GetSoundFileName(i);
        audio->CreateSound(file, file, scene->audioElements[static_cast<std::size_t>(i)], 0, nullptr);
    }
    return 1;
}

int CreateSceneSound(const AudioDescriptionRecord* record) {
    Audio::zeIAudioManager* audio = Audio::GetAudioManager();
    if (!record || !audio) return 0;
    const std::wstring file = record->GetSourcePath();
    if (file.empty()) return 0;
    // Checked before creating, so calling this twice for one file does not make a second sound of
    // the same name.
    if (audio->FindSound(file)) return 1;
    return audio->CreateSound(file, file, record, 0, nullptr) ? 1 : 0;
}

// Sounds are looked up by file name, not by a kept pointer, so the records must still hold the
// names the sounds were created with. A name without a sound is passed over.
int DeleteSceneSounds(SceneRecord* scene) {
    Audio::zeIAudioManager* audio = Audio::GetAudioManager();
    if (!scene || !audio) return 1;
    for (std::int32_t i = 0; i < scene->GetSoundCount(); ++i)
        if (Audio::zeISound* sound = audio->FindSound(scene->GetSoundFileName(i))) audio->DestroySound(sound, 0);
    return 1;
}

int PopulateAllScenery(zeProject* project, zeIWorld* world, SceneRecord* scene) {
    const std::int32_t count = scene->GetMeshDescCount();
    for (std::int32_t i = 0; i < count; ++i) {
        project->PopulateScenery(world, scene, scene->meshDescs[static_cast<std::size_t>(i)], i);
        // The share is multiplied out in floating point, since i / count in integers would be 0
        // throughout. With 4 descriptions the reports are 25, 37, 50 and 62. An empty list never
        // enters the loop, so there is no division by zero.
        const float share = 50.0f * static_cast<float>(i) / static_cast<float>(count);
        ReportProgress(25 + static_cast<std::int32_t>(std::floor(share)));
    }
    return 1;
}

int SetUpRadar(SceneRecord* scene, zeProject* project) {
    GUI::zeIGUIManager* gui = GUI::GetGUIManager();
    GUI::zeIRadar* radar = gui ? gui->FindRadar(L"Radar") : nullptr;
    // A radar from an earlier world is taken over as it is, without reading the scene's radar
    // textures.
    if (radar) {
        project->SetRadar(radar, radar->FindInstance(L"Radar Instance"));
        return 1;
    }
    // Cleared before the checks below, so an early return leaves the project with no radar rather
    // than an old pointer.
    project->SetRadar(nullptr, nullptr);
    const std::int32_t mapIndex = scene->GetRadarMapTexture();
    const std::int32_t blipIndex = scene->GetRadarBlipTexture();
    const auto textureCount = static_cast<std::int32_t>(scene->textures.size());
    // Rejects -1, an index past the end and an empty entry in the texture list. Both textures must
    // pass, or no radar is made.
    const auto valid = [&](std::int32_t index) {
        return index != kNoTexture && index >= 0 && index < textureCount && scene->textures[index];
    };
    if (!gui || !valid(mapIndex) || !valid(blipIndex)) return 1;
    zeIMaterialManager* materials = GetMaterialManager();
    for (const auto& [name, index] :
         {std::pair{L"Radar Material", mapIndex}, std::pair{L"Radar Blip Material", blipIndex}}) {
        const std::vector<std::wstring> textures{scene->textures[static_cast<std::size_t>(index)]->m_Path};
        if (zeIMaterial* material = materials->CreateMaterialTextures(name, textures, kUnlitVertexShader,
                                                                      kUnlitPixelShader, 1, 1, 0, nullptr)) {
            // Source-alpha blending lets the picture's transparent parts show the scene, and with
            // the depth test off the radar is not hidden by geometry already drawn.
            material->SetAlphaBlendEnable(1);
            material->SetSrcBlend(kBlendSrcAlpha);
            material->SetDestBlend(kBlendInvSrcAlpha);
            material->SetZEnable(0);
        }
    }
    radar = gui->CreateRadar(L"Radar", L"Radar Material", L"Radar Blip Material", L"", 0, nullptr);
    zeIInstance* instance =
        radar ? radar->CreateInstance(L"Radar Instance", Vec3{}, Vec3{1, 1, 1}, Vec3{}, 0) : nullptr;
    project->SetRadar(radar, instance);
    return 1;
}

// The order matters: the quad tree exists before the terrain patches, items and lights that are
// handed to it, and the terrain before the items that receive it. Mesh descriptions are populated
// before the items that refer to them by index.
int BuildDefaultWorld(zeIWorld* world, SceneRecord* scene, zeProject* project) {
    zeIEventManager* events = EventsOf(world);
    SPT::zeIQuadTree* tree = SPT::GetSPTManager() ? SPT::GetSPTManager()->CreateQuadTree(
                                                        SPT::kSceneQuadTreeName, kQuadTreeLevels, kQuadTreeSize,
                                                        kQuadTreeSize, 0.0f, 0.0f, 0, nullptr)
                                                  : nullptr;
    AddProcessTo(events, tree);

    auto* states = RenderState::zeRenderStateManager::GetInstance();
    if (events && states) {
        zeDelegate apply;
        apply.object = states;
        apply.function = &ApplyRenderSceneEnvironment;
        // Registered with an unlimited lifetime and only for a newly built world.
        // DressExistingWorld just changes g_RenderScene; registering again there would run the
        // handler twice per render.
        events->RegisterEvent(ZE_EVENT_RENDER, apply, states, 0, kUnlimitedLifetime, 0.0f, -1, true);
    }
    g_RenderScene = scene;

    if (const EnvironmentRecord* environment = scene->environment) {
        const float* colour = environment->lightColour;
        const float* direction = environment->lightDirection;
        if (Light::zeIDirectional* sun = Light::GetLightManager()->CreateDirectional(L"Sun", colour[0], colour[1],
                                                                                     colour[2], 1.0f, 0, nullptr)) {
            // The sun is a point 1000 units from the origin along the light direction when that
            // has length 1: (0, -0.6, 0.8) gives (0, -600, 800). The direction itself is set
            // separately below.
            const Vec3 position{kSunDistance * direction[0], kSunDistance * direction[1], kSunDistance * direction[2]};
            if (zeIInstance* instance = sun->CreateInstance(L"Sun Instance", position, Vec3{1, 1, 1}, Vec3{}, 0)) {
                instance->SetDirection(direction[0], direction[1], direction[2]);
                // The transform is updated only after direction and up vector are set, so that it
                // is made from both.
                instance->SetUp(0.0f, 0.0f, 1.0f);
                instance->UpdateTransform();
                AddProcessTo(events, instance);
            }
        }
    }

    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    for (const wchar_t* name :
         {ProceduralGardens::kWindGrass, ProceduralGardens::kWindTreeTurbulence, ProceduralGardens::kWindTreeBend})
        if (ProceduralGardens::zeIWind* wind = vegetation ? vegetation->FindWind(name) : nullptr)
            AddProcessTo(events, wind);

    CreateSceneSounds(scene, project);
    zeITerrain* terrain = BuildTerrain(scene, tree);
    ReportProgress(25);
    PopulateAllScenery(project, world, scene);
    SetUpRadar(scene, project);
    PlaceItems(project, events, scene, tree, terrain);
    PlaceLights(project, world, scene, tree);

    if (Water::zeIWaterManager* water = Water::GetWaterManager())
        water->CreateWater(Water::kSceneWaterName, scene->water, 0, events);
    FinishWorld(project, events);
    return 1;
}

// Finds the quad tree, terrain and water by name instead of making them, and sets the render scene
// before anything else of the scene is built. The steps from scenery to lights keep the order
// BuildDefaultWorld uses.
int DressExistingWorld(zeIWorld* world, SceneRecord* scene, zeProject* project) {
    zeIEventManager* events = EventsOf(world);
    SPT::zeIQuadTree* tree = SPT::FindSceneQuadTree();
    g_RenderScene = scene;
    CreateSceneSounds(scene, project);
    ::Zelta::Zelta::GetInstance()->SetClearColor(0.5f, 0.5f, 0.5f, 1.0f);

    if (const EnvironmentRecord* environment = scene->environment)
        for (const SkyMesh& sky : kSkyMeshes) BuildSkyMesh(sky, *environment, project, events);

    zeITerrain* terrain = Terrain::GetTerrainManager()->FindTerrain(Terrain::kSceneTerrainName);
    ReportProgress(25);
    PopulateAllScenery(project, world, scene);
    SetUpRadar(scene, project);
    PlaceItems(project, events, scene, tree, terrain);
    PlaceLights(project, world, scene, tree);

    Water::zeIWaterManager* waters = Water::GetWaterManager();
    if (Water::zeIWater* water = waters ? waters->FindWater(Water::kSceneWaterName) : nullptr) {
        // A scene without water passes null here, which also drops the data of the scene before.
        // The three switches below then keep their last values.
        water->SetData(scene->water);
        if (const Water::zeWaterData* data = scene->water) {
            IZelta* root = ::Zelta::Zelta::GetInstance();
            // Only the value 1 switches an effect on; a stored 2 or -1 counts as off, like 0.
            root->SetWaterEffects(data->m_Enabled == 1 ? 1 : 0);
            root->SetReflectMeshes(data->m_ReflectMeshes == 1 ? 1 : 0);
            root->SetRefractMeshes(data->m_RefractMeshes == 1 ? 1 : 0);
        }
    }
    FinishWorld(project, events);
    return 1;
}

int ApplyPendingHeights(zeProject* project) {
    if (project->m_PendingHeights.empty()) return 1;
    zeITerrain* terrain = Terrain::GetTerrainManager()->FindTerrain(Terrain::kSceneTerrainName);
    if (zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr) {
        float grid[2] = {0.0f, 0.0f};
        data->GetGridSize(grid);
        const std::int32_t width = project->m_PendingWidth;
        const std::int32_t depth = project->m_PendingDepth;
        float* heights = data->GetHeights();
        // The third test ties the buffer's real length to the two sizes, so the index in the loops
        // cannot run past its end. The product is taken as size_t, which keeps large grids from
        // overflowing 32 bits.
        const bool sizeMatches = static_cast<std::int32_t>(grid[0]) == width &&
                                 static_cast<std::int32_t>(grid[1]) == depth &&
                                 project->m_PendingHeights.size() == static_cast<std::size_t>(width) * depth;
        if (heights && sizeMatches) {
            std::uint8_t* texels = nullptr;
            std::int32_t pitch = 0;
            // If the lock gives no texels, the loops still store the float heights and leave only
            // the image as it was.
            data->LockHeightMap(&texels, &pitch);
            const std::uint32_t texelBytes = data->GetHeightMapTexelBytes();
            for (std::int32_t r = 0; r < depth; ++r)
                for (std::int32_t c = 0; c < width; ++c) {
                    const std::size_t index = static_cast<std::size_t>(r) * width + c;
                    const float height = project->m_PendingHeights[index];
                    heights[index] = height;
                    if (!texels) continue;
                    // The image holds bytes; the grid keeps the float.
                    const float clamped = std::isnan(height) ? 0.0f : std::clamp(height, 0.0f, 255.0f);
                    const auto level = static_cast<std::uint8_t>(clamped);
                    // The pitch is the byte distance between rows and can exceed the row's own
                    // width. With pitch 1024 and 4-byte texels, row 2, column 3 starts at 2048 +
                    // 12 = 2060.
                    std::uint8_t* texel = texels + static_cast<std::ptrdiff_t>(r) * pitch +
                                          static_cast<std::ptrdiff_t>(c) * (texelBytes == 1 ? 1 : 4);
                    if (texelBytes == 1) {
                        texel[0] = level;
                    } else {
                        // A 4-byte texel gets the height in its first three bytes, as a grey
                        // level, and 255 in the fourth.
                        texel[0] = texel[1] = texel[2] = level;
                        texel[3] = 255;
                    }
                }
            if (texels) data->UnlockHeightMap();
        }
        // Also runs when the sizes differ; the patches are then rebuilt from the heights the
        // terrain already had.
        data->RebuildPatches();
    }
    project->m_PendingHeights.clear();
    project->m_PendingHeights.shrink_to_fit();
    project->m_PendingWidth = project->m_PendingDepth = 0;
    return 1;
}

}  // namespace Zelta::Project

namespace Zelta::Project {

// Returns null when the project has no scene or the engine makes no world. Textures and materials
// are ready before the world is built or dressed.
zeIWorld* zeProject::CreateWorld(const std::wstring& name, const std::wstring&) {
    m_SphereMesh = GetMeshManager()->FindStaticMesh(L"Omni Sphere");
    SceneRecord* scene = GetFirstScene();
    IZelta* root = ::Zelta::Zelta::GetInstance();
    if (!scene) return nullptr;

    zeIMaterialManager* materials = GetMaterialManager();
    const auto textureCount = static_cast<std::int32_t>(scene->textures.size());
    for (std::int32_t i = 0; i < textureCount; ++i) {
        if (const SceneTexture* texture = scene->textures[static_cast<std::size_t>(i)])
            materials->CreateTextureFromFile(texture->m_Path, texture->m_Path, -1, nullptr, 0, 0, nullptr);
        // The first stage covers 0 up to, but not including, 20 percent: 4 textures report 0, 5,
        // 10 and 15. Empty entries count as well.
        ReportProgress(static_cast<std::int32_t>(20.0f * static_cast<float>(i) / static_cast<float>(textureCount)));
    }
    // A record that already has its material keeps it. DeleteWorld sets these pointers back to
    // null, so the next call here makes them anew.
    for (MaterialDescriptionRecord* record : scene->materials)
        if (record && !record->m_Material)
            record->m_Material = CreateMaterialForRecord(nullptr, nullptr, this, scene, -1, record);
    // Selects the last material; an empty list gives -1.
    scene->currentMaterial = static_cast<std::int32_t>(scene->materials.size()) - 1;

    // The items' follow paths are made as the world places them.
    FillSceneFollowPaths(*scene);
    zeIWorld* world = root->FindWorld(name);
    const bool reused = world != nullptr;
    if (reused) {
        DressExistingWorld(world, scene, this);
    } else {
        world = root->CreateWorld(name);
        if (world) BuildDefaultWorld(world, scene, this);
    }
    FillSceneNameLists(*scene);
    // The reused terrain still holds the heights the last scene gave it: a file without heights of
    // its own starts from the height map's.
    if (reused && m_PendingHeights.empty()) {
        zeITerrain* terrain = Terrain::GetTerrainManager()->FindTerrain(Terrain::kSceneTerrainName);
        if (zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr) data->ReloadHeightMap();
    }
    ApplyPendingHeights(this);
    return world;
}

// Returns the emptied world, which still exists, or null if there was none. Users go before what
// they use: items and scenery first, then the sky meshes, then materials, and textures last.
zeIWorld* zeProject::DeleteWorld(const std::wstring& name) {
    zeIWorld* world = ::Zelta::Zelta::GetInstance()->FindWorld(name);
    if (!world) return nullptr;
    zeIEventManager* events = EventsOf(world);
    SPT::zeIQuadTree* tree = SPT::FindSceneQuadTree();
    SceneRecord* scene = GetFirstScene();
    if (scene) {
        for (SceneItem* item : scene->items)
            if (item) ReleaseInstanceObjects(item->m_Objects.get(), 1, tree);
        ReleaseMeshDescriptionEntities(scene, GetObjectList());
        DeleteSceneSounds(scene);
        // The records stay; a world built again gives them new engine lights.
        ReleaseSceneLightObjects(scene);
    }
    zeIMeshManager* meshes = GetMeshManager();
    // These are the sky meshes BuildSkyMesh recorded; the list is cleared at once so that no
    // deleted pointer stays in it.
    for (Mesh::zeIStaticMesh* mesh : m_WorldObjects) meshes->DeleteStaticMesh(mesh, 0);
    m_WorldObjects.clear();

    // What the scene made lies above the entries the material manager marked as its own.
    zeIMaterialManager* materials = GetMaterialManager();
    const std::int32_t baseMaterials = materials->GetBaseMaterialCount();
    // The index stays at the base because each deletion moves the next entry into its place. A
    // null entry or a failed deletion ends the loop, which would otherwise never finish.
    while (materials->GetMaterialCount() > baseMaterials) {
        zeIMaterial* material = materials->GetMaterial(baseMaterials);
        if (!material || !materials->DeleteMaterial(material, 0)) break;
    }
    // The materials were just deleted, so the records' pointers would dangle, and CreateWorld
    // would take them for finished materials.
    if (scene)
        for (MaterialDescriptionRecord* record : scene->materials)
            if (record) record->m_Material = nullptr;
    const std::int32_t baseTextures = materials->GetBaseTextureCount();
    while (materials->GetTextureCount() > baseTextures) {
        zeITexture* texture = materials->GetTexture(baseTextures);
        if (!texture || !materials->DeleteTexture(texture, 0)) break;
    }
    // The world's render hook and the water would otherwise read this scene after the project
    // is gone.
    Water::zeIWaterManager* waters = Water::GetWaterManager();
    Water::zeIWater* water = waters ? waters->FindWater(Water::kSceneWaterName) : nullptr;
    // Goes through every scene of the project, not just the first. Water data and a render scene
    // that belong to another project are left alone.
    for (std::int32_t i = 0; i < m_SceneTable.count; ++i) {
        const SceneRecord* own = m_SceneTable.scenes[i];
        if (g_RenderScene && g_RenderScene == own) g_RenderScene = nullptr;
        if (water && own && own->water && water->GetData() == own->water) water->SetData(nullptr);
    }
    // Housekeeping runs last, when all the releases above have been made.
    if (events) events->Dispatch(ZE_EVENT_HOUSEKEEPING);
    return world;
}

}  // namespace Zelta::Project
