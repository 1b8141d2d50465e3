// The life of the editor's scene: made from a project, park or the built-in default, torn down,
// and replaced only by close-then-new.
#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/core/World.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/EnvironmentRecord.h"
#include "engine/project/ParkFile.h"
#include "engine/project/Project.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/quadtree/SPTManager.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "engine/water/WaterManager.h"
#include "game/track/Coaster.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/bridge/LibraryRequest.h"
#include "game/core/SceneTerrainScale.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/LibraryFolder.h"
#include "game/editing/SceneItemSelection.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/placement/Terrain.h"
#include "game/placement/Veg.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"

namespace {

constexpr const wchar_t* kDefaultScene = L"Tropical/Default.ttl";
constexpr const wchar_t* kDefaultPark = L"Tropical/Default.cvnprk";
constexpr const wchar_t* kTerrainMaterial = L"Terrain1 Material";
constexpr const wchar_t* kTerrainMesh = L"Terrain1";

template <class T>
T* Argument(std::intptr_t argument) {
    return reinterpret_cast<T*>(argument);
}

void ForgetLoadedModels(Zelta::zeTrainFile& item) {
    item.m_Loaded = 0;
    item.m_LoadedMaterial = nullptr;
    item.m_MeshDescList.clear();
    item.m_PlaceFlags.clear();
}

void ForgetLoadedModels(LibraryFolder& folder) {
    for (Zelta::zeTrainFile& item : folder.files) ForgetLoadedModels(item);
    for (LibraryFolder& sub : folder.subFolders) ForgetLoadedModels(sub);
}

}  // namespace

const std::vector<std::wstring>& zeGame::DefaultTerrainTextures() {
    static const std::vector<std::wstring> textures = {
        L"Textures\\Ground\\grass.tga",
        L"Textures\\blank_normal.tga",
        L"Textures\\Ground\\ggfol.tga",
        L"Textures\\Ground\\grass_90.tga",
        L"Textures\\Ground\\RM\\CSM\\rockbump.tga",
        L"Textures\\Ground\\RM\\CSM\\rockbump_b.tga",
        L"Textures\\Ground\\dirt_grayrocky.dds",
        L"Textures\\Ground\\dirt_grayrocky-mossy.dds",
        L"Textures\\Ground\\Cliff2\\Cliff2_64.tga",
        L"Textures\\Ground\\Cliff2\\Cliff2_64_bump.tga",
        L"Textures\\Ground\\terrain_33.dds",
        L"Textures\\Ground\\grime_scrrng.dds",
    };
    return textures;
}

bool ScaleSceneTerrain(float groundScale, float heightScale) {
    auto* terrains = Zelta::Terrain::GetTerrainManager();
    Zelta::zeITerrain* terrain = terrains ? terrains->FindTerrain(L"Terrain") : nullptr;
    Zelta::zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr;
    if (!data) return false;
    data->SetScale(groundScale, heightScale / 255.0f, groundScale);
    // The patches' boxes changed with the scale: each patch instance takes its patch's box and is
    // filed again where that box now lies.
    Zelta::SPT::zeIQuadTree* tree = Zelta::SPT::FindSceneQuadTree();
    for (std::int32_t i = 0; i < terrain->GetInstanceCount(); ++i)
        if (Zelta::zeIInstance* instance = terrain->GetInstance(i)) {
            instance->SetBoundingBox(*data->GetPatchBounds(i));
            if (tree) tree->InsertNode(instance);
        }
    return true;
}

int zeGame::NewScene(const std::wstring& file, std::int32_t resetTools) {
    using namespace Zelta;
    auto* projects = Project::GetProjectManager();
    if (!projects) return 1;
    zeIEditorServices* editor = GetEditorServices();
    if (editor) editor->BeginProgress(0);
    if (g_SceneTable) ClearSceneSelection(1);

    Project::zeIProject* project = projects->CreateProject(
        L"Untitled", file, nullptr, Project::zeFileCallback::Make<&zeGame::ReadCoasterChunk>(this),
        Project::zeFileCallback::Make<&zeGame::WriteCoasterChunk>(this),
        Project::zeNameConflictCallback::Make<&zeGame::OnNameConflict>(this), 0, nullptr);
    if (!project) {
        if (editor) editor->EndProgress(0);
        return 1;
    }
    m_Project = project;
    m_SceneProject = project;
    g_SceneTable = project->GetSceneTable();
    m_ProjectFileName = file;

    // Only the exact name is the default scene: another spelling is an ordinary file.
    const bool defaultScene = file == kDefaultScene;
    SceneRecord* scene = g_SceneTable ? g_SceneTable->scenes[0] : nullptr;
    if (defaultScene && editor) editor->AddDefaultTexturesAndMaterials();
    // The default ground's textures are known by these paths, so the terrain texture pane finds
    // the ones it replaces.
    if (defaultScene && scene && scene->mainBlock)
        for (std::size_t i = 0; i < DefaultTerrainTextures().size(); ++i)
            scene->SetMainBlockEntry(SceneRecord::kFirstTerrainTexture + static_cast<std::int32_t>(i),
                                     DefaultTerrainTextures()[i]);
    if (defaultScene && scene && scene->environment) {
        EnvironmentRecord& environment = *scene->environment;
        environment.fogEnd = 15000.0f;
        environment.fogColour[0] = 148.0f / 255.0f;
        environment.fogColour[1] = 170.0f / 255.0f;
        environment.fogColour[2] = 177.0f / 255.0f;
        const std::u16string sky = u"Textures\\Skies\\sky02.dds";
        std::fill(std::begin(environment.textureSlots[0]), std::end(environment.textureSlots[0]), u'\0');
        std::copy(sky.begin(), sky.end(), environment.textureSlots[0]);
    }

    m_World = project->CreateWorld(L"World 1", L"Video #1");
    if (m_World) {
        m_WorldEvents = dynamic_cast<zeIEventManager*>(m_World);
        g_GameWorld = m_World;
    }
    Water::zeIWaterManager* waters = Water::GetWaterManager();
    Water::zeIWater* water = waters ? waters->FindWater(L"Water Level 1") : nullptr;
    m_Water = water ? water->GetData() : nullptr;

    CreateDefaultTerrain();
    if (scene) scene->currentMaterial = 0;

    if (resetTools) {
        if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) builder->ResetBuilderObjects();
        if (g_SceneTable) ClearSceneSelection(1);
        if (editor) editor->ResetPreviewMaterials();
    }
    RefreshModelPanes(true);
    if (editor) {
        editor->SyncTerrainTextureSlots();
        editor->SyncSkyTextures();
    }

    if (defaultScene && scene && scene->terrainSettings) {
        ScaleSceneTerrain(scene->terrainSettings->m_GroundScale, scene->terrainSettings->m_HeightScale);
        if (editor) editor->RebuildTerrain();
        if (m_Water) m_Water->m_HeightLevel = 35.0f;
    }
    if (editor) editor->LoadTextureThumbnails();

    // The park reader leaves the file open at the coaster data; it is never left open past the
    // scene's making, whether or not a reader took the coasters from it.
    if (g_PendingChunkFile) {
        ReadCoasterChunk(g_PendingChunkFile);
        if (auto* files = File::zeFileManager::GetInstance()) files->Close(g_PendingChunkFile);
        g_PendingChunkFile = nullptr;
    }
    // The coasters just read are known now.
    RefreshModelPanes(true);

    // The trees' wind switch follows the options as applying them sets it (street furniture and
    // full vegetation on), so that a tree whose description has its wind on sways in the editor.
    m_VegetationFlag = !m_Options || (m_Options->m_Flags[0] != 0 && m_Options->m_Flags[1] != 0) ? 1 : 0;
    if (Zelta::zeIProceduralGardensManager* trees = Zelta::PeekProceduralGardensManager()) trees->SetFlag(m_VegetationFlag);
    SelectTrackPiece(nullptr, 1, 1);
    if (editor) editor->EndProgress(0);
    return 1;
}

int zeGame::CreateDefaultTerrain() {
    auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    if (!materials || !meshes) return 1;
    if (Zelta::zeIMaterial* material =
            materials->CreateMaterialTextures(kTerrainMaterial, DefaultTerrainTextures(), L"Terrain Bumped Vertex Shader",
                                              L"Terrain Bumped No Shadow Pixel Shader", 1, 1, 0, nullptr))
        material->SetShaderSwitchB(0);
    Zelta::Mesh::zeIStaticMesh* mesh =
        meshes->CreateStaticMesh(kTerrainMesh, L"Models\\TerrainExpansion2.stm", kTerrainMaterial, nullptr, 0, nullptr);
    if (!mesh) return 1;
    m_DefaultTerrainInstance = mesh->CreateInstance(L"Terrain1 Instance", Zelta::Vec3(0, 0, 0),
                                                    Zelta::Vec3(0.92f, 1.0f, 0.92f), Zelta::Vec3(0, 0, 0), 0);
    if (!m_DefaultTerrainInstance) return 1;
    m_DefaultTerrainInstance->UpdateTransform();
    if (m_WorldEvents)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(m_DefaultTerrainInstance))
            m_WorldEvents->AddProcess(process);
    return 1;
}

int zeGame::DeleteDefaultTerrain() {
    auto* materials = Zelta::Material::zeMaterialManager::PeekInstance();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    // The instance goes with its mesh; the world must not run it after that.
    if (m_DefaultTerrainInstance && m_WorldEvents)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(m_DefaultTerrainInstance))
            m_WorldEvents->ReleaseProcessEvents(process);
    if (m_DefaultTerrainInstance && m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
    m_DefaultTerrainInstance = nullptr;
    if (meshes)
        if (Zelta::Mesh::zeIStaticMesh* mesh = meshes->FindStaticMesh(kTerrainMesh)) meshes->DeleteStaticMesh(mesh, 0);
    if (materials)
        if (Zelta::zeIMaterial* material = materials->FindMaterial(kTerrainMaterial))
            materials->DeleteMaterial(material, 0);
    return 1;
}

int zeGame::DeleteAllCoasters() {
    while (!m_CoasterList.empty()) {
        const std::size_t before = m_CoasterList.size();
        DeleteCoaster(0, 1);
        // A slot DeleteCoaster refuses (a null entry) must not hold the loop.
        if (m_CoasterList.size() == before) m_CoasterList.erase(m_CoasterList.begin());
    }
    m_CurrentCoaster = -1;
    return 1;
}

int zeGame::CloseScene() {
    using namespace Zelta;
    auto* projects = Project::GetProjectManager();
    if (zeIEditorServices* editor = GetEditorServices())
        if (zeISceneryBuilderTools* builder = editor->GetSceneryBuilderTools()) {
            builder->ClearBuilderObjects();
            // A library item's objects are instances of this scene's meshes and go with them; the
            // preview follow spline goes with its coaster.
            BuilderState& state = builder->GetBuilderState();
            if (state.m_ObjectLists.size() > static_cast<std::size_t>(BuilderState::kLoadedObjects))
                state.m_ObjectLists[BuilderState::kLoadedObjects].clear();
            state.m_TrainFollower = nullptr;
        }
    DeleteAllCoasters();
    DeleteDefaultTerrain();
    // Objects still pending at the cursor belong to the scene that goes: forget them, so that no
    // later cancel deletes them a second time.
    m_PendingObjects.clear();
    m_PendingItems.clear();
    m_SelectionLock = 0;
    // What the last placement snapped to was this scene's.
    m_PickedObject = nullptr;
    m_PickedPiece = nullptr;
    // Last before the world and the materials go: the deletions above refresh the panes, which
    // hand the scene's materials out again.
    if (zeIEditorServices* editor = GetEditorServices()) editor->ReleaseScenePreviews();
    if (m_SceneProject) {
        m_SceneProject->DeleteWorld(L"World 1");
        if (projects)
            if (auto* process = dynamic_cast<zeIProcess*>(m_SceneProject)) projects->DeleteProject(process, 0);
        if (m_Project == m_SceneProject) m_Project = nullptr;
        m_SceneProject = nullptr;
    }
    g_SceneTable = nullptr;
    m_ProjectFileName = L"Untitled";
    if (m_WorldEvents) m_WorldEvents->Dispatch(ZE_EVENT_HOUSEKEEPING);

    for (zeTerrain* terrain : m_TerrainList)
        if (terrain) terrain->m_Loaded = 0;
    // The entries' descriptions were the closed scene's: none of their indices holds in the next.
    for (zeVeg* veg : m_VegList)
        if (veg) {
            veg->m_Loaded = 0;
            for (zeXMLVeg& entry : veg->m_Vegs) entry.m_MeshDescIndex = -1;
        }
    for (zeStation* station : m_StationList)
        if (station) station->m_Loaded = 0;
    for (zePath* path : m_PathList)
        if (path) path->m_Loaded = 0;
    if (zeIEditorServices* editor = GetEditorServices())
        for (std::int32_t entry = 0; entry < zeIEditorServices::kLibraryEntryCount; ++entry) {
            if (LibraryFolder* tree = editor->GetLibraryTree(entry)) ForgetLoadedModels(*tree);
            if (LibraryFolder* list = editor->GetLibraryList(entry)) ForgetLoadedModels(*list);
        }
    for (zeTrainFile& model : m_PathModelList) ForgetLoadedModels(model);
    return 1;
}

// A file that does not decode leaves the open scene as it is: the scene is given up only for one
// that will replace it.
bool zeGame::ReplaceScene(const std::wstring& file, bool ownFile) {
    std::wstring reason;
    if (!Zelta::Project::zeProjectManager::CheckFile(file, reason)) {
        sys::os::ShowError(sys::os::FileNamePart(file) + L" could not be opened: " + reason, L"Zelta Error");
        return false;
    }
    CloseScene();
    NewScene(file, 1);
    if (m_SceneOpened) m_SceneOpened(ownFile ? file : std::wstring());
    return true;
}

std::int32_t zeGame::OpenProjectFile(std::intptr_t argument) {
    const auto* path = Argument<const wchar_t>(argument);
    if (!path) return 1;
    // 0 tells the editor the file was refused and the scene kept.
    return ReplaceScene(std::wstring(path), true) ? 1 : 0;
}

std::int32_t zeGame::ResetScene(std::intptr_t levelTerrain) {
    CloseScene();
    if (levelTerrain) {
        NewScene(kDefaultPark, 1);
        SelectTrackPiece(nullptr, 1, 1);
    } else {
        NewScene(kDefaultScene, 1);
        CreateDefaultCoaster();
    }
    // The default files are the program's: a save of this scene asks for a name.
    if (m_SceneOpened) m_SceneOpened(std::wstring());
    return 1;
}

std::int32_t zeGame::OpenSceneFromLibrary(std::intptr_t argument) {
    const auto* request = Argument<const zeLibraryRequest>(argument);
    const auto* items = request ? Argument<const std::vector<Zelta::zeTrainFile>>(request->items) : nullptr;
    if (!items) return 1;
    const sys::os::MessageResult answer = sys::os::ShowMessage(
        {L"Delete Current Scene?", L"Delete Scene", sys::os::MessageIcon::Question, sys::os::MessageButtons::YesNo});
    if (answer != sys::os::MessageResult::Yes) return 1;
    const std::int32_t index = request->index >= 10000 ? request->index - 10000 : request->index;
    if (index < 0 || index >= static_cast<std::int32_t>(items->size())) return 1;
    // A library item is a starting point, not the user's project: saving must not write over it.
    ReplaceScene((*items)[static_cast<std::size_t>(index)].m_FileName, false);
    return 1;
}

std::int32_t zeGame::OnNameConflict(std::int32_t kind) {
    // The dialog has the keyboard: no key typed into it moves the view.
    g_TextInputActive = 1;
    const std::size_t slot = kind == 0 ? 0 : kind == 1 ? 1 : 2;
    Zelta::NameConflictAnswer answer = Zelta::g_NameConflictAnswers[slot];
    if (m_NameConflictDialog) m_NameConflictDialog(static_cast<std::int32_t>(slot), answer);
    Zelta::g_NameConflictAnswers[slot] = answer;
    return 1;
}
