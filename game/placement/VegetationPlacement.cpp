// A click on a tree or hedge of the vegetation catalogue: its descriptions (a spline-mesh trunk
// with a leaf-cluster child per entry), textures and tree definitions brought into the scene once,
// then one object per entry left pending at the cursor with a random heading.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/MathHelpers.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/TreeDefinition.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneNameLists.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryRequest.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"
#include "game/placement/Veg.h"
#include "game/placement/XMLChild.h"
#include "game/placement/XMLVeg.h"
#include "sys/os/Text.h"

namespace {

using Zelta::Vec3;

// Trunk and leaf descriptions are both created with this part file; the tree's shape is tied to
// them through m_TreeDefinition.
constexpr const wchar_t* kVegetationPart = L"Models\\default.x";
// The preset groups whose first entries give the trunk the vegetation programs (shader kind 4) and
// the leaves the leaf-cluster programs (kind 5); the groups before them hold billboard and bones
// kinds, with which a tree draws nothing.
constexpr std::int32_t kTrunkPresetGroup = 5;
constexpr std::int32_t kLeafPresetGroup = 6;
// Headings of new trees: up to just short of a full turn.
constexpr float kFullTurn = 6.2831855f;

// Null for -1 or an index past the end, so callers can pass an entry's index unchecked and skip
// unbound entries by testing the result.
Zelta::MeshDesc* DescAt(Zelta::SceneRecord& scene, std::int32_t index) {
    return index >= 0 && index < scene.GetMeshDescCount() ? scene.meshDescs[static_cast<std::size_t>(index)] : nullptr;
}

// The scene's tree definition read from `file` (case ignored), read and appended when there is
// none; -1 when the file does not load, so that nothing refers to a missing definition. The
// vegetation manager's staging list is emptied: the scene alone owns the record.
std::int32_t FindOrLoadTreeDefinition(Zelta::SceneRecord& scene, const std::wstring& file) {
    const std::wstring wanted = sys::os::AsciiLower(file);
    for (std::size_t k = 0; k < scene.treeDefinitions.size(); ++k)
        if (scene.treeDefinitions[k] && sys::os::AsciiLower(scene.treeDefinitions[k]->m_Name) == wanted)
            return static_cast<std::int32_t>(k);
    Zelta::zeIProceduralGardensManager* vegetation = Zelta::GetProceduralGardensManager();
    if (!vegetation) return -1;
    Zelta::zeTreeDesc* tree = vegetation->LoadTreeDefinition(file);
    std::vector<Zelta::zeTreeDesc*>* staging = vegetation->GetRecord();
    if (!tree) return -1;
    // The scene takes the record out of the manager's list before anything can release it there.
    if (staging) staging->erase(std::remove(staging->begin(), staging->end(), tree), staging->end());
    // The name becomes the requested file, since the search above compares against it. A second
    // entry with the same file then finds this record instead of loading another.
    tree->m_Name = file;
    scene.treeDefinitions.push_back(tree);
    if (staging) staging->clear();
    Zelta::FillSceneNameLists(scene);
    return static_cast<std::int32_t>(scene.treeDefinitions.size()) - 1;
}

// Trunk and leaves share the same wind setup and differ only in stream and randomize value.
void SetWind(Zelta::MeshDesc& desc, std::int32_t stream, std::int32_t randomize) {
    desc.m_WindEnabled = 1;
    desc.m_RealTimeWind = 0;
    desc.m_WindStream = stream;
    desc.m_WindTurbulence = 1;
    desc.m_WindRandomize = randomize;
}

}  // namespace

// Three passes: make a trunk and a leaf description per entry, link children by name, then build.
// An entry's m_MeshDescIndex carries the result from pass to pass, and -1 takes the entry out of
// the later ones.
void LoadVegetationItem(zeGame::zeVeg& veg, Zelta::SceneRecord& scene, Zelta::Project::zeIProject* project,
                        Zelta::zeIWorld* world) {
    static const ShaderPresetTable presets;
    const std::int32_t sceneIndex = SceneIndexOf(&scene);
    // Loaded once anything is in the scene for it: an item that made nothing is tried again.
    veg.m_Loaded = 0;
    for (std::size_t e = 0; e < veg.m_Vegs.size(); ++e) {
        zeGame::zeXMLVeg& entry = veg.m_Vegs[e];
        // Only the first entry's name is looked up. On a match the entry is bound to the
        // description already there and the function returns before anything is added, which keeps
        // a second copy out of the scene.
        if (e == 0) {
            const std::wstring wanted = sys::os::AsciiLower(entry.m_Name);
            for (std::int32_t d = 0; d < scene.GetMeshDescCount(); ++d)
                if (scene.meshDescs[static_cast<std::size_t>(d)] &&
                    sys::os::AsciiLower(scene.meshDescs[static_cast<std::size_t>(d)]->m_Name) == wanted) {
                    entry.m_MeshDescIndex = d;
                    veg.m_Loaded = 1;
                    return;
                }
        }
        entry.m_MeshDescIndex = -1;
        std::vector<std::int32_t> textures;
        for (const std::wstring& name : entry.m_BranchTextures)
            textures.push_back(FindOrAddSceneTexture(scene, sceneIndex, name));
        for (const std::wstring& name : entry.m_LeafTextures)
            textures.push_back(FindOrAddSceneTexture(scene, sceneIndex, name));
        // Padding with -1 makes slots 0 to 3 readable however few textures are named. Two branch
        // and two leaf textures fill them exactly: 0 and 1 go to the trunk, 2 and 3 to the leaves.
        // A longer list keeps its length.
        textures.resize(std::max<std::size_t>(textures.size(), 4), -1);

        // Taken before the call because the new description is appended: the old count is its
        // index.
        const std::int32_t branchIndex = scene.GetMeshDescCount();
        if (AddMeshDescription(presets, sceneIndex, entry.m_Name.c_str(), textures[0], textures[1], -1, -1,
                               kVegetationPart) != 0)
            continue;
        veg.m_Loaded = 1;
        const std::int32_t tree = FindOrLoadTreeDefinition(scene, entry.m_FileName);
        Zelta::MeshDesc* branch = DescAt(scene, branchIndex);
        if (!branch) continue;
        branch->m_Kind = Zelta::MeshDesc::kVegetation;
        branch->m_TreeDefinition = tree;
        branch->m_S2 = 2;
        branch->m_Upright = 0;
        SetWind(*branch, 2, 3);
        if (!branch->m_RenderPasses.empty())
            SetRenderPassMaterial(*branch->m_RenderPasses[0], 0, presets, kTrunkPresetGroup);
        branch->m_Scene = &scene;
        // Without its tree definition the entry shows nothing: it stays unbound.
        if (tree >= 0) entry.m_MeshDescIndex = branchIndex;

        const std::int32_t leafIndex = scene.GetMeshDescCount();
        // The suffix gives the leaf a name of its own that children can refer to: an entry "Oak"
        // makes "Oak" and "Oak Leaf". Nothing ties the two together here; the link comes from the
        // entry's child list in the next pass. If this call fails, the trunk stays bound without
        // leaves.
        if (AddMeshDescription(presets, sceneIndex, (entry.m_Name + L" Leaf").c_str(), textures[2], textures[3], -1, -1,
                               kVegetationPart) != 0)
            continue;
        if (Zelta::MeshDesc* leaf = DescAt(scene, leafIndex)) {
            leaf->m_Kind = Zelta::MeshDesc::kVegetationBillboard;
            leaf->m_TreeDefinition = tree;
            leaf->m_S2 = 9;
            leaf->m_Upright = 3;
            SetWind(*leaf, 0, 0);
            if (!leaf->m_RenderPasses.empty()) {
                Zelta::MaterialDescriptionRecord& pass = *leaf->m_RenderPasses[0];
                SetRenderPassMaterial(pass, 0, presets, kLeafPresetGroup);
                // Leaves are cut out by the alpha test rather than blended, so each texel is
                // either drawn whole or dropped. These values come after the preset material
                // because both write to the same pass.
                pass.m_AlphaBlendEnable = 0;
                pass.m_SrcBlend = 5;
                pass.m_DestBlend = 6;
                pass.m_AlphaTestEnable = 1;
                pass.m_AlphaRef = 64;
            }
            leaf->m_Scene = &scene;
        }
    }
    // Linking waits until every entry has its descriptions, so a child may belong to an entry
    // further down the list.
    for (const zeGame::zeXMLVeg& entry : veg.m_Vegs) {
        Zelta::MeshDesc* parent = DescAt(scene, entry.m_MeshDescIndex);
        if (!parent) continue;
        scene.SetCurrentMeshDesc(entry.m_MeshDescIndex);
        for (const zeGame::zeXMLChild& child : entry.m_Children) {
            const std::wstring wanted = sys::os::AsciiLower(child.m_Name);
            for (std::int32_t c = 0; c < scene.GetMeshDescCount(); ++c) {
                Zelta::MeshDesc* desc = scene.meshDescs[static_cast<std::size_t>(c)];
                // Skips the parent itself, so a child of the same name can't make a description
                // its own parent. The first match ends the search; a name found nowhere is passed
                // over without a notice.
                if (c == entry.m_MeshDescIndex || !desc || sys::os::AsciiLower(desc->m_Name) != wanted) continue;
                parent->m_ChildList.push_back(c);
                desc->m_ParentIndex = entry.m_MeshDescIndex;
                desc->m_Placement912[0] = child.m_Position;
                desc->m_Placement912[1] = child.m_Scale;
                break;
            }
        }
    }
    // Only the entries' own descriptions are handed over. Leaves are not passed themselves and are
    // reached through the child list, which is why linking has to be finished first.
    for (const zeGame::zeXMLVeg& entry : veg.m_Vegs)
        if (Zelta::MeshDesc* desc = DescAt(scene, entry.m_MeshDescIndex)) {
            scene.SetCurrentMeshDesc(entry.m_MeshDescIndex);
            if (project) project->PopulateScenery(world, &scene, desc, entry.m_MeshDescIndex);
        }
}

// A negative argument means load the item but place nothing, with the catalogue index folded in:
// -1 is item 0, -3 is item 2. Otherwise the item is loaded if need be and one object per top-level
// entry is left pending at m_PendingPosition. The result is 1 on every path.
std::int32_t zeGame::PlaceVegetation(std::intptr_t vegIndex) {
    const bool loadOnly = vegIndex < 0;
    const std::intptr_t index = loadOnly ? -1 - vegIndex : vegIndex;
    if (index >= static_cast<std::intptr_t>(m_VegList.size()) || !m_VegList[static_cast<std::size_t>(index)]) return 1;
    zeVeg& veg = *m_VegList[static_cast<std::size_t>(index)];
    const auto itemIndex = static_cast<std::int32_t>(index);

    // When the path object tool takes the item by name, nothing is loaded or placed here and the
    // pending state stays as it is.
    if (!loadOnly && HandToPathObjectTool(0, veg.m_Name)) return 1;

    // Picking the item that is already pending keeps its rotation and scale, so a series of trees
    // can share them. Another item drops the pending objects first, then starts again from no
    // rotation and scale 1.
    const bool same = itemIndex == m_PendingLibraryIndex && m_PendingLibraryKind == 0;
    if (!m_PendingObjects.empty() && !same) DropPendingPlacement();
    if (!same) {
        m_PendingRotation = m_PendingRotationSum = Vec3(0, 0, 0);
        m_PendingScale = m_PendingScaleSum = Vec3(1, 1, 1);
        m_SelectionLock = 0;
        m_PendingLibraryData = nullptr;
    }

    if (CurrentScene()) ClearSceneSelection(1);
    // Loading alone leaves the track selection in place.
    if (!loadOnly) SelectTrackPiece(nullptr, 1, 1);
    SelectSupportPiece(nullptr, 1);
    m_PendingCoaster = -1;
    PutBrushAndLightsAway();
    Zelta::SceneRecord* scene = CurrentScene();
    if (zeIToolWindows* tools = GetToolWindows()) tools->ToolChoices().transformMode = 0;
    SetTransformMode(0);

    if (!veg.m_Loaded && scene) LoadVegetationItem(veg, *scene, m_Project, m_World);

    // A pending position below zero blocks new objects only while some are already pending. With y
    // at -1 and an empty list the objects are still made; with one pending they are not.
    const bool createObjects = !loadOnly && scene && !(m_PendingPosition.y < 0.0f && !m_PendingObjects.empty());
    if (createObjects) {
        // Only the two pending lists are emptied here; this step takes nothing out of
        // scene->items.
        m_PendingObjects.clear();
        m_PendingItems.clear();
        for (const zeXMLVeg& entry : veg.m_Vegs) {
            Zelta::MeshDesc* desc = DescAt(*scene, entry.m_MeshDescIndex);
            if (!desc) continue;
            scene->SetCurrentMeshDesc(entry.m_MeshDescIndex);
            // An entry linked under another gets no object of its own.
            if (desc->m_ParentIndex >= 0) continue;

            auto* item = new Zelta::SceneItem();
            item->m_MeshDescId = desc->m_Id;
            item->m_Position = m_PendingPosition;
            item->m_Scale = m_PendingScale;
            item->m_Rotation =
                Vec3(Zelta::RandomInRange(0.0f, 0.999f * kFullTurn), m_PendingRotation.y, m_PendingRotation.z);
            item->m_Kind = Zelta::SceneItem::kPlaced;
            item->m_Name = SceneItemName(desc->m_Name, scene->items.size());
            item->m_MeshDescIndex = entry.m_MeshDescIndex;
            item->m_LinkGroup = 0;
            item->m_LinkId = -1;
            item->m_Bolted = 0;
            scene->items.push_back(item);
            scene->SetItemSelected(*item, 1);
            scene->selectedItem = scene->GetItemCount() - 1;
            if (m_Project)
                m_Project->PopulateThemeScenery(m_WorldEvents, desc, item, scene, m_SceneRoot, item->m_Objects.get(),
                                                nullptr, 0, 0, nullptr, nullptr, 0);
            // The new object joins the list further down, so this is false for the first object
            // and true from the second on.
            if (!m_PendingObjects.empty()) {
                m_FocusTarget = m_PendingPosition;
                m_OrbitPivot = m_PendingPosition;
                m_HasFocusTarget = 1;
                if (Zelta::zeICamera* camera = ActiveCamera()) {
                    const Vec3 d = camera->GetPosition() - m_PendingPosition;
                    // The camera's distance to the new tree, held to 2000: an offset of (300, 400,
                    // 0) gives 500, one of 5000 gives 2000.
                    m_CameraDistance = std::min(2000.0f, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
                }
            }
            // Remembers which item is pending; the next call compares against this pair to tell a
            // repeat from a change. Kind 0 is the value vegetation uses in that comparison.
            m_PendingLibraryIndex = itemIndex;
            m_PendingLibraryKind = 0;
            m_PendingLibraryData = nullptr;
            m_SelectionLock = 1;
            m_PendingObjects.push_back(item->m_Objects.get());
            m_PendingItems.push_back(item);
        }
        BoltPlacedObject();
    }
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
    return 1;
}

// The message parameter carries a pointer to the request. A null one is ignored; otherwise the
// item value is passed straight on, so a negative one keeps its load-only meaning.
std::int32_t zeGame::PlaceVegetationFromLibrary(std::intptr_t libraryRequest) {
    // The pane's first value is its kind, which says nothing here.
    const auto* request = reinterpret_cast<const zeLibraryRequest*>(libraryRequest);
    return request ? PlaceVegetation(request->items) : 1;
}
