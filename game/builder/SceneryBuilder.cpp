/*
 * Keeps shapes, a chosen model file and copied groups of parts waiting at the cursor, and turns
 * them into descriptions, parts and items of the current scene. Buttons and grid edits change the
 * shared m_State, whose object lists hold the records with their engine meshes and instances;
 * PushTransforms sends a record's numbers to its world instance, and CommitObjects writes the
 * current list into the selected compound mesh. A compound's first member is its root and later
 * ones are the root's children, so code that adds, removes or swaps parts first releases the
 * root's whole tree of engine objects and then recreates it. When scenes change, ClearObjects has
 * to run while the old world and materials still exist, and ResetObjects once the new scene is
 * current.
 */
#include "game/builder/SceneryBuilder.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Process.h"
#include "engine/core/World.h"
#include "engine/core/Zelta.h"
#include "engine/core/MaterialDescription.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/physics/Physics.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/ElementObject.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/ThemeScenery.h"
#include "engine/quadtree/SPTManager.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/editing/SceneItemSelection.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

using Zelta::Vec3;
using Zelta::Vec4;

// The folder the next model dialog starts from. ChooseModelFile changes it after a file was
// chosen, so a cancelled dialog leaves it as it was.
std::wstring g_LastModelFolder;

namespace {

constexpr std::int32_t kListCount = BuilderState::kListCount;
// Grey is the colour of shapes at creation and after ResetObjects has given them the scene's first
// material; ApplySelectedMaterial changes the objects to white.
const Vec4 kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The shapes of lists 0 to 5, 7 and 8 and their model files.
struct ShapeFile {
    // Index into m_State.m_ObjectLists, so it has to stay below kListCount.
    std::int32_t list;
    const wchar_t* name;
    const wchar_t* file;
};
// The names are also the mesh manager's names, which must differ from one another: two entries may
// share a model file, but a second mesh of the same name would be answered with the first one. The
// File entry's box stands in its list until CreateFilePreview puts a chosen model there.
constexpr ShapeFile kShapes[] = {
    {BuilderState::kSquare, L"Square", L"Models\\Primitives\\Box.x"},
    {BuilderState::kCylinder, L"Cylinder", L"Models\\Primitives\\Cylinder.x"},
    {BuilderState::kCone, L"Cone", L"Models\\Primitives\\Cone.x"},
    {BuilderState::kSphere, L"Sphere", L"Models\\Primitives\\Sphere.x"},
    {BuilderState::kTriangle, L"Triangle", L"Models\\Primitives\\Triangle.x"},
    {BuilderState::kTorus, L"Torus", L"Models\\Primitives\\Tube.x"},
    {BuilderState::kFile, L"File", L"Models\\BoxUnit.stm"},
    {BuilderState::kCylinderArray, L"CylinderArray", L"Models\\BoxUnit.stm"},
};

// The records of these two lists can hold several elements, each with its own pivot, so a
// transform has to move the whole instance. The other lists are moved through the pivot of element
// 0.
bool IsCopiedList(std::int32_t list) {
    return list == BuilderState::kLoadedObjects || list == BuilderState::kClipboard;
}

// Accepts 0 up to size - 1, so -1, which the scene and the records use for "none", is refused
// along with an index left over from a longer list. A list of 3 accepts 0, 1 and 2.
template <class List>
bool InRange(std::int32_t index, const List& list) {
    return index >= 0 && index < static_cast<std::int32_t>(list.size());
}

// Gives null for a missing instance, group or element instead of failing, which lets callers walk
// parts by number even when the engine instance has fewer elements than the description has parts.
// The group number must not be negative.
Zelta::zeIElement* ElementOf(Zelta::zeIInstance* instance, int k, int group = 0) {
    if (!instance || group >= instance->GetGroupCount()) return nullptr;
    Zelta::zeIGroup* g = instance->GetGroup(group);
    return g && k >= 0 && k < g->GetElementCount() ? g->GetElement(k) : nullptr;
}

// Counts the elements of group 0 alone. A null instance or one without groups counts 0, which
// makes CommitObjects pass over its record.
int ElementCount(Zelta::zeIInstance* instance) {
    Zelta::zeIGroup* g = instance && instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
    return g ? g->GetElementCount() : 0;
}

Zelta::zeIMeshManager* Meshes() { return Zelta::Mesh::zeMeshManager::PeekInstance(); }

// The material the builder's meshes are made with; a new scene then gives them its material 0.
const wchar_t* const kDefaultMaterial = L"Default Material";

// Looks the material up by name first, so it can be called before each mesh creation and makes the
// material once. Without a material manager it does nothing.
void EnsureDefaultMaterial() {
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    if (!materials || materials->FindMaterial(kDefaultMaterial)) return;
    Zelta::zeMaterialDescription description(L"Textures\\white.tga", L"Unlit Vertex Shader", L"Unlit Pixel Shader");
    description.m_Value1 = 1;
    materials->CreateMaterial(kDefaultMaterial, description, 0, 1, 0, nullptr);
}

// Prefers the world registered by name and falls back to g_GameWorld. The cast of a null world
// gives null, so callers have to expect no event manager at all.
Zelta::zeIEventManager* WorldEvents() {
    Zelta::zeIWorld* world = nullptr;
    if (Zelta::IZelta* root = Zelta::GetZelta()) world = root->FindWorld(L"World 1");
    if (!world) world = Zelta::g_GameWorld;
    return dynamic_cast<Zelta::zeIEventManager*>(world);
}

// Additions to and releases from the world are queued; this dispatch is what carries them out, so
// code that relies on either has to call it first.
void Housekeep(Zelta::zeIEventManager* world) {
    if (world) world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
}

// The last project in the manager's list counts as the open one. Null when there is no manager or
// no project, in which case callers either give up or go on without engine objects.
Zelta::Project::zeIProject* Project() {
    auto* manager = dynamic_cast<Zelta::Project::zeProjectManager*>(Zelta::Project::GetProjectManager());
    if (!manager || manager->GetProjects().empty()) return nullptr;
    return dynamic_cast<Zelta::Project::zeIProject*>(manager->GetProjects().back());
}

// Static mesh data of the first mesh group. Null for a null entity, an entity that is not a mesh,
// a mesh without groups or data of another kind, so a freshly created mesh can be passed in
// unchecked.
Zelta::Mesh::zeIStaticMeshData* MeshData0(Zelta::zeIEntity* entity) {
    auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(entity);
    if (!mesh || mesh->GetMeshGroupCount() < 1) return nullptr;
    Zelta::Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(0);
    return group ? dynamic_cast<Zelta::Mesh::zeIStaticMeshData*>(group->GetMeshData()) : nullptr;
}

// The model file of part k of the mesh's first mesh data; empty when it has none.
std::wstring PartFile(Zelta::zeIEntity* mesh, std::int32_t k) {
    Zelta::Mesh::zeIStaticMeshData* data = MeshData0(mesh);
    const std::wstring* name = data && k < data->GetPartCount() ? data->GetPartFileName(k) : nullptr;
    return name ? *name : std::wstring();
}

// The pointer is taken by reference and cleared in each case, even when the mesh is null and
// nothing could be deleted. Callers pass a null world for the preview instance, which was not
// registered there, and the real one for the world instance.
void DeleteInstance(Zelta::zeIEntity* mesh, Zelta::zeIInstance*& instance, Zelta::zeIEventManager* world) {
    if (mesh && instance) {
        if (world)
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) {
                // The release is carried out at the next housekeeping, which must not find the
                // instance gone.
                world->ReleaseProcessEvents(process);
                world->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);
            }
        mesh->DeleteInstance(instance);
    }
    instance = nullptr;
}

// Runs the housekeeping at once, so the instance is registered when the call returns.
// CreateShapeObjects adds its processes by hand instead, to have one pass for all the shapes.
void AddToWorld(Zelta::zeIInstance* instance, Zelta::zeIEventManager* world) {
    if (!instance || !world) return;
    if (auto* process = dynamic_cast<Zelta::zeIProcess*>(instance)) world->AddProcess(process);
    Housekeep(world);
}

// The index is an element of group 0. One that does not exist is ignored, so a part without an
// element costs the caller no check.
void SetColour(Zelta::zeIInstance* instance, const Vec4& c, int k = 0) {
    if (Zelta::zeIElement* e = ElementOf(instance, k)) e->SetColour(c.x, c.y, c.z, c.w);
}

// The material block of a pass: its kind and the 13 words after it.
bool SameMaterialBlock(const Zelta::MaterialDescriptionRecord& a, const Zelta::MaterialDescriptionRecord& b) {
    if (a.m_Kind != b.m_Kind || a.m_ShaderValue2 != b.m_ShaderValue2 || a.m_ShaderValue3 != b.m_ShaderValue3 ||
        a.m_TextureCount != b.m_TextureCount || a.m_Textures != b.m_Textures ||
        a.GetPassValues() != b.GetPassValues() || a.m_PresetIndex != b.m_PresetIndex)
        return false;
    // Colours are compared by x, y and z; two passes that differ in a colour's w alone still count
    // as the same material.
    for (std::size_t c = 0; c < a.m_Colours.size(); ++c)
        if (a.m_Colours[c].x != b.m_Colours[c].x || a.m_Colours[c].y != b.m_Colours[c].y ||
            a.m_Colours[c].z != b.m_Colours[c].z)
            return false;
    return true;
}

// Leaves the record's name and its engine material alone: the pass takes over the look of the
// other record without taking over its identity.
void CopyMaterialBlock(Zelta::MaterialDescriptionRecord& to, const Zelta::MaterialDescriptionRecord& from) {
    to.m_Kind = from.m_Kind;
    to.m_ShaderValue2 = from.m_ShaderValue2;
    to.m_ShaderValue3 = from.m_ShaderValue3;
    to.m_TextureCount = from.m_TextureCount;
    to.m_Textures = from.m_Textures;
    to.m_AlphaBlendEnable = from.m_AlphaBlendEnable;
    to.m_SrcBlend = from.m_SrcBlend;
    to.m_DestBlend = from.m_DestBlend;
    to.m_AlphaTestEnable = from.m_AlphaTestEnable;
    to.m_AlphaRef = from.m_AlphaRef;
    to.m_PresetIndex = from.m_PresetIndex;
    to.m_Colours = from.m_Colours;
}

// The first candidate from `base` that no description of the scene is named, case ignored.
std::wstring UniqueDescName(const Zelta::SceneRecord& scene, const std::wstring& base) {
    // Both sides are lower-cased, so "Wall" is taken when the scene holds "WALL". Empty slots in
    // the list are skipped.
    auto taken = [&scene](const std::wstring& name) {
        const std::wstring lower = sys::os::AsciiLower(name);
        return std::any_of(scene.meshDescs.begin(), scene.meshDescs.end(), [&lower](const Zelta::MeshDesc* desc) {
            return desc && sys::os::AsciiLower(desc->m_Name) == lower;
        });
    };
    // The number is put after the base each time, not after the last attempt: with "Wall" and
    // "Wall # 1" in the scene the result is "Wall # 2". A base that is free is returned unchanged.
    // The loop ends because the scene holds a finite number of names.
    std::wstring candidate = base;
    for (std::int32_t counter = 1; taken(candidate); ++counter)
        candidate = sys::os::FormatW(L"%ls # %d", base.c_str(), counter);
    return candidate;
}

// Null when no compound mesh is selected (-1), when the index lies past the list, and when the
// slot itself is empty; callers treat these alike.
Zelta::CompoundMeshRecord* CurrentCompound(Zelta::SceneRecord& scene) {
    return InRange(scene.currentCompoundMesh, scene.compoundMeshes)
               ? scene.compoundMeshes[static_cast<std::size_t>(scene.currentCompoundMesh)]
               : nullptr;
}

// The checked way to turn a stored description index into a pointer. Stored indices can be -1, and
// the result can be null even for an index in range.
Zelta::MeshDesc* DescAt(Zelta::SceneRecord& scene, std::int32_t index) {
    return InRange(index, scene.meshDescs) ? scene.meshDescs[static_cast<std::size_t>(index)] : nullptr;
}

// The walk over the selected parts of the compound meshes: fn(compound, desc, descIndex, part, k).
template <class Fn>
void ForEachSelectedPart(Zelta::SceneRecord& scene, Fn fn) {
    // The loops run over the scene's own lists, so the function passed in must not add or remove
    // compound meshes or members. A part is visited when both it and its description are selected;
    // k is its place in the part list and also the number of its element in the engine instances.
    for (Zelta::CompoundMeshRecord* compound : scene.compoundMeshes) {
        if (!compound) continue;
        for (const auto& member : compound->m_Members) {
            Zelta::MeshDesc* desc = DescAt(scene, member.meshDescIndex);
            if (!desc || !desc->m_Selected || desc->GetPartCount() <= 0) continue;
            for (std::int32_t k = 0; k < desc->GetPartCount(); ++k) {
                Zelta::MeshPart* part = desc->m_PartList[static_cast<std::size_t>(k)].get();
                if (part && part->m_Selected) fn(*compound, *desc, member.meshDescIndex, *part, k);
            }
        }
    }
}

// The builder's state and the elements' pivots hold radians, while a part's m_Rotation holds
// degrees. This is the step between them when parts are committed; ApplyTransform makes the same
// conversion itself.
Vec3 Degrees(const Vec3& radians) {
    const float d = zeSceneryBuilder::kDegreesPerRadian;
    return {radians.x * d, radians.y * d, radians.z * d};
}

void FreeClipboardDesc(Zelta::MeshDesc* desc) {
    if (desc) FreeMeshDesc(desc);
}

}  // namespace

// Assigns the whole part first and then corrects each geometry level. For a static mesh the centre
// that was taken off is added back: a vertex at (1, 2, 3) with centredBy (10, 0, 5) becomes (11,
// 2, 8). The source part is not changed, and the result is 1 in each case. As everything in the
// target is overwritten, callers set their own offset, selection and link after this call.
int CopyMeshPartWithGeometry(Zelta::MeshPart& part, const Zelta::MeshDesc& sourceDesc, std::int32_t index,
                             const Zelta::MeshPart& source) {
    part = source;
    (void)index;
    for (std::int32_t g = 0; g < Zelta::MeshPart::kLevelCount; ++g) {
        Zelta::MeshPart::Geometry& level = part.m_Levels[static_cast<std::size_t>(g)];
        // A level without vertices is reset altogether, so the copy carries no indices or centre
        // of a geometry that is not there.
        if (level.VertexCount() == 0) {
            level = {};
            continue;
        }
        // The static mesh data draws a description's own arrays centred on the part and keeps what
        // it took off; the copy holds the part's own coordinates.
        if (sourceDesc.m_Kind == Zelta::MeshDesc::kStaticMesh) {
            const Vec3 centre = source.m_Levels[static_cast<std::size_t>(g)].centredBy;
            for (Zelta::Mesh::zeMeshVertex& v : level.vertices) {
                v.position.x += centre.x;
                v.position.y += centre.y;
                v.position.z += centre.z;
            }
        }
        // The vertices now stand at their own coordinates, so nothing is left to add back. A
        // clipboard copy keeps its source's m_Kind and is copied again by CommitObjects; a centre
        // left here would then be added a second time.
        level.centredBy = {0, 0, 0};
    }
    return 1;
}

// Writes path on success alone. False means either no current scene or a cancelled dialog, and
// callers leave everything as it is in both cases.
bool ChooseModelFile(std::wstring& path) {
    if (!CurrentScene()) return false;
    sys::os::FileRequest request;
    request.title = L"Open Mesh File";
    request.filterText = L"Mesh Files (.x;.stm)";
    request.filterPattern = L"*.x;*.stm";
    request.folder = sys::os::DialogFolder(g_LastModelFolder, L"Models");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return false;
    g_LastModelFolder = sys::os::ChosenFolder(*chosen);
    path = *chosen;
    return true;
}

// Sizing the lists here makes each list constant of BuilderState a valid index from the start,
// before any shape is loaded. The host may be null; its uses are checked.
zeSceneryBuilder::zeSceneryBuilder(Host* host) : m_Host(host) { m_State.m_ObjectLists.resize(kListCount); }

// The m_SourceDesc pointers of the loaded-objects list lead to descriptions that belong to the
// scene, so freeing those here as well would free them twice.
zeSceneryBuilder::~zeSceneryBuilder() {
    // The engine objects are their managers'; the clipboard's description copies are the builder's.
    if (m_State.m_ObjectLists.size() > static_cast<std::size_t>(BuilderState::kClipboard))
        for (EditorInstanceRecord& record : m_State.m_ObjectLists[BuilderState::kClipboard])
            FreeClipboardDesc(record.m_SourceDesc);
    ReleasePreviewResources();
}

Zelta::SceneRecord* zeSceneryBuilder::Scene() const { return CurrentScene(); }

void zeSceneryBuilder::RefreshPropertyValues() {
    if (m_Host) m_Host->RefreshPropertyValues();
}

// The first call with a scene table makes the engine objects; later ones only bring the controls
// up to date. That is why the other operations can end with this call whenever the mode, list or
// scene has changed.
void zeSceneryBuilder::InitDialog() {
    if (!Zelta::g_SceneTable) return;
    // The flag is set before the work, so a call that comes back here while the host is being told
    // about the pane goes straight on to the refresh.
    if (!m_Initialised) {
        m_Initialised = true;
        CreateShapeObjects();
        CreateImposterPreview();
        m_SubObjectChecked = true;
        if (m_bShown)
            OnBuilderShown();
        else
            OnBuilderHidden();
    }
    // The check state goes into the computation and is taken back from its result, so the stored
    // flag and what the host shows agree.
    m_Refresh = ComputeBuilderRefresh(m_State, Scene(), m_SubObjectChecked);
    m_SubObjectChecked = m_Refresh.subObjectChecked;
    ShowCurrentList();
    if (m_Host) m_Host->InitDialog();
}

void zeSceneryBuilder::CallOnShow() {
    if (m_Host) m_Host->OnShow();
}

// The flag is recorded even before a scene table exists; InitDialog reads it later to tell the
// host whether the pane is open.
void zeSceneryBuilder::OnBuilderShown() {
    m_bShown = true;
    if (Zelta::g_SceneTable) CallOnShow();
}

void zeSceneryBuilder::OnBuilderHidden() {
    m_bShown = false;
    if (!Zelta::g_SceneTable) return;
    // World mode has to be set before ShowCurrentList, because it is the mode that decides whether
    // the objects at the cursor are visible.
    m_State.m_Mode = BuilderState::kWorld;
    // Nothing waits at the cursor of a hidden builder.
    ShowCurrentList();
    CallOnShow();
}

// True means the command goes no further. The ignored commands are swallowed, as are delete and
// copy while there is no scene table; false leaves a command to whoever asked.
bool zeSceneryBuilder::OnPaneCommand(std::int32_t id) {
    const bool ignored = std::find(std::begin(kIgnoredPaneCommands), std::end(kIgnoredPaneCommands), id) !=
                         std::end(kIgnoredPaneCommands);
    if (id != kPaneDelete && id != kEditCopy && !ignored) return false;
    if (ignored || !Zelta::g_SceneTable) return true;
    if (id == kPaneDelete)
        DeleteCompoundMesh();
    else
        CopySelectedParts();
    return true;
}

void zeSceneryBuilder::OnCloseButton() {
    m_State.m_Mode = BuilderState::kWorld;
    if (m_Host) m_Host->HideLibraryPanes();
}

// Button 1023 is the one whose check is stored. OnBuilderButton reads this flag to choose between
// editing parts and World mode, so the check must be passed on before the press.
void zeSceneryBuilder::SetBuilderButtonChecked(std::int32_t button, bool checked) {
    if (button == 1023) m_SubObjectChecked = checked;
}

int zeSceneryBuilder::OnPropertyChanged(std::int32_t data, std::int32_t number, const std::wstring& text) {
    if (!Zelta::g_SceneTable) return 0;
    // A full copy from before the change. ApplyTransform works with the difference between it and
    // the new state, so the copy has to be taken before ChangeNumber or ChangeText writes
    // anything.
    const BuilderState previous = m_State;
    const BuilderGridValues::Apply apply = data <= builder_grid::kScaleV
                                               ? BuilderGridValues::ChangeNumber(m_State, data, number)
                                               : BuilderGridValues::ChangeText(m_State, data, text);
    if (apply == BuilderGridValues::Apply::Transform) ApplyTransform(previous);
    if (apply == BuilderGridValues::Apply::PartType) ApplyPartType();
    // The limits may have changed what was typed: the grid shows what is stored.
    if (apply != BuilderGridValues::Apply::Nothing) RefreshPropertyValues();
    return 0;
}

// Choosing the entry that is already current does nothing. An index outside the list, negative or
// past its end, asks for a new scenery object rather than for an existing one.
void zeSceneryBuilder::OnSceneryListChanged(std::int32_t index) {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return;
    const auto count = [scene] { return static_cast<std::int32_t>(scene->compoundMeshes.size()); };
    if (index >= 0 && index == scene->currentCompoundMesh) return;
    if (index >= 0 && index < count()) {
        DeleteSelectedCompoundIfEmpty();
        // The entry was counted in the list as it stood before an empty object left it.
        scene->currentCompoundMesh = index < count() ? index : count() - 1;
    } else {
        AddSceneryObject(Zelta::g_SceneTable->current);
    }
    InitDialog();
}

// The name as kept is handed back in stored so that the caller can show the cut version. It is not
// compared with the names of other compound meshes. Without a selected compound mesh the result is
// false and stored is untouched.
bool zeSceneryBuilder::OnSceneryNameEdited(const std::wstring& name, std::wstring& stored) {
    Zelta::SceneRecord* scene = Scene();
    Zelta::CompoundMeshRecord* compound = scene ? CurrentCompound(*scene) : nullptr;
    if (!compound) return false;
    // The name field holds 50 characters with its terminator.
    stored = name.substr(0, 49);
    compound->m_Name = stored;
    return true;
}

// Makes a mesh, a preview instance and a world instance for each shape, once in the builder's
// life. Without a mesh manager it returns 0 and leaves m_ShapesMade unset, so another call can
// still do the work; otherwise the result is 1, even when some models did not load.
int zeSceneryBuilder::CreateShapeObjects() {
    if (m_ShapesMade) return 1;
    Zelta::zeIMeshManager* meshes = Meshes();
    if (!meshes) return 0;
    m_ShapesMade = true;
    EnsureDefaultMaterial();
    m_State.m_ObjectLists.resize(kListCount);
    Zelta::zeIEventManager* world = WorldEvents();
    const Vec3 zero(0, 0, 0), one(1, 1, 1);
    // The preview looks down at the shape from 30 degrees above.
    const Vec3 direction(0.0f, -0.5f, 0.8660254f), up(0.0f, -0.8660254f, -0.5f);
    for (const ShapeFile& shape : kShapes) {
        Zelta::Mesh::zeIStaticMesh* mesh =
            meshes->CreateStaticMesh(shape.name, shape.file, kDefaultMaterial, nullptr, 0, nullptr);
        // A model that did not load (the mesh loader has said why) leaves its list empty, so that
        // no mode starts with it.
        const Zelta::Mesh::zeIStaticMeshData* data = MeshData0(mesh);
        if (mesh && (!data || data->GetPartCount() < 1 || data->GetPartVertexCount(0) < 1)) {
            meshes->DeleteStaticMesh(mesh, 0);
            mesh = nullptr;
        }
        if (!mesh) continue;
        // Drawn in the normal pass alone: no water reflection, refraction or shadow of a shape
        // that waits at the cursor.
        if (mesh->GetMeshGroupCount() > 0)
            if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0))) {
                group->SetReflection(0);
                group->SetRefraction(0);
                group->SetShadows(0);
            }
        EditorInstanceRecord record;
        record.m_pMesh = mesh;
        // The two instances have different places: m_pInstance is the one for the preview and gets
        // the tilted view, m_pInstance2 is the one that is registered with the world and moved by
        // PushTransforms.
        record.m_pInstance = mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
        record.m_pInstance2 = mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
        SetColour(record.m_pInstance, kGrey);
        SetColour(record.m_pInstance2, kGrey);
        if (record.m_pInstance) {
            // Both vectors have unit length and stand at right angles: -0.5 * -0.8660254 +
            // 0.8660254 * -0.5 is 0. Changing the viewing angle means changing both together.
            record.m_pInstance->SetDirection(direction.x, direction.y, direction.z);
            record.m_pInstance->SetUp(up.x, up.y, up.z);
        }
        // The record starts with the state's own numbers, since LoadListIntoState later copies
        // them back and an unset record would wipe the position and scale.
        record.m_Position = m_State.m_Position;
        record.m_Rotation = m_State.m_Rotation;
        record.m_Scale = m_State.m_Scale;
        record.m_TextureScale[0] = m_State.m_TextureScale[0];
        record.m_TextureScale[1] = m_State.m_TextureScale[1];
        // Replaces the whole list, so a shape's list holds exactly one record, or none when its
        // model could not be used.
        m_State.m_ObjectLists[static_cast<std::size_t>(shape.list)] = {record};
    }
    // The world instances register with the world together; one housekeeping pass makes it so.
    if (world) {
        for (const std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
            for (const EditorInstanceRecord& record : list)
                if (auto* process = dynamic_cast<Zelta::zeIProcess*>(record.m_pInstance2)) world->AddProcess(process);
        Housekeep(world);
    }
    ShowCurrentList();
    return 1;
}

// Walks all the lists and not just the current one, because the list that was left has to be
// hidden too. It has to be called after each change of mode or of current list, and after
// instances have been made, since their visibility is not derived anywhere else.
void zeSceneryBuilder::ShowCurrentList() {
    // Only the current list's objects, at the cursor and in the preview, show, and only while
    // placing.
    const bool placing = m_State.m_Mode == BuilderState::kPlace || m_State.m_Mode == BuilderState::kPlaceThenEdit;
    for (std::int32_t list = 0; list < static_cast<std::int32_t>(m_State.m_ObjectLists.size()); ++list) {
        const int visible = placing && list == m_State.m_CurrentList ? 1 : 0;
        for (EditorInstanceRecord& record : m_State.m_ObjectLists[static_cast<std::size_t>(list)])
            for (Zelta::zeIInstance* instance : {record.m_pInstance, record.m_pInstance2})
                if (instance) instance->SetVisible(visible);
    }
}

// The first record speaks for the whole list. The Ref values are set to the same numbers, so a
// comparison with them starts from no change. An empty list or an index outside the lists leaves
// the state as it was; the material index is not part of what is loaded.
void zeSceneryBuilder::LoadListIntoState(std::int32_t list) {
    if (!InRange(list, m_State.m_ObjectLists) || m_State.m_ObjectLists[static_cast<std::size_t>(list)].empty()) return;
    const EditorInstanceRecord& r = m_State.m_ObjectLists[static_cast<std::size_t>(list)].front();
    m_State.m_Position = m_State.m_PositionRef = r.m_Position;
    m_State.m_Rotation = m_State.m_RotationRef = r.m_Rotation;
    m_State.m_Scale = m_State.m_ScaleRef = r.m_Scale;
    m_State.m_TextureScale[0] = r.m_TextureScale[0];
    m_State.m_TextureScale[1] = r.m_TextureScale[1];
    m_State.m_ObjectType = r.m_ObjectType;
    m_State.m_PartType = r.m_PartType;
}

// SelectShape and this method call each other: a shape button goes to SelectShape, which comes
// back with kPlaceButton. That case does not call SelectShape again, so the round ends there. The
// cases that return have either changed no list or mode, or have passed the press on to another
// button.
void zeSceneryBuilder::OnBuilderButton(std::int32_t button) {
    if (!Zelta::g_SceneTable) return;
    std::vector<std::vector<EditorInstanceRecord>>& lists = m_State.m_ObjectLists;
    auto currentEmpty = [&] {
        return !InRange(m_State.m_CurrentList, lists) || lists[static_cast<std::size_t>(m_State.m_CurrentList)].empty();
    };
    switch (button) {
        case kColourButton: PickColor(); return;
        case kSquareButton: SelectShape(BuilderState::kSquare); break;
        case kCylinderButton: SelectShape(BuilderState::kCylinder); break;
        case kConeButton: SelectShape(BuilderState::kCone); break;
        case kSphereButton: SelectShape(BuilderState::kSphere); break;
        case kTriangleButton: SelectShape(BuilderState::kTriangle); break;
        case kTorusButton: SelectShape(BuilderState::kTorus); break;
        case kCopyButton:
            // Refused before the clipboard is touched, so an earlier copy survives a press with
            // nothing selected.
            if (m_State.m_SelectedMesh == -1 || m_State.m_SelectedPart == -1) {
                sys::os::ShowMessage({L"Please Select A Group Of Objects To Copy", L"Select Objects",
                                      sys::os::MessageIcon::None, sys::os::MessageButtons::Ok});
                return;
            }
            CopySelectedParts();
            SelectShape(BuilderState::kClipboard);
            break;
        case kClipboardButton: SelectShape(BuilderState::kClipboard); break;
        // The press becomes one of two other buttons according to the stored check, which
        // therefore must already hold the new value.
        case 1023: OnBuilderButton(m_SubObjectChecked ? kEditPartsButton : kWorldButton); return;
        case kPlaceButton:
        case kPlaceThenEditButton:
        case kEditPartsButton: {
            m_SubObjectChecked = true;
            // Placing falls back to the square when the current list has nothing to show, for
            // example an empty clipboard. The other two buttons do not fall back, and if the list
            // is still empty the mode stays what it was.
            if (button == kPlaceButton && currentEmpty()) m_State.m_CurrentList = BuilderState::kSquare;
            if (currentEmpty()) return;
            m_State.m_Mode = button == kPlaceButton           ? BuilderState::kPlace
                             : button == kPlaceThenEditButton ? BuilderState::kPlaceThenEdit
                                                              : BuilderState::kEditParts;
            // The numbers of the new list go into the state before the objects are shown and the
            // grid is filled; otherwise the grid would show those of the list used before.
            LoadListIntoState(m_State.m_CurrentList);
            ShowCurrentList();
            CallOnShow();
            break;
        }
        // Going back to World also drops a compound mesh that was added but never given a member,
        // so unused entries do not pile up in the scenery list.
        case kWorldButton:
            m_SubObjectChecked = false;
            m_State.m_Mode = BuilderState::kWorld;
            ShowCurrentList();
            DeleteSelectedCompoundIfEmpty();
            break;
        default: break;
    }
    InitDialog();
}

// The list is stored first because both helpers read m_CurrentList. While parts are being edited,
// choosing a shape swaps the model of the selected parts; otherwise choosing the file shape asks
// for a model. Either way the call ends in placing, through kPlaceButton. An index outside the
// lists changes nothing.
void zeSceneryBuilder::SelectShape(std::int32_t shape) {
    if (!InRange(shape, m_State.m_ObjectLists)) return;
    m_State.m_CurrentList = shape;
    if (m_State.m_Mode == BuilderState::kEditParts)
        FindObjectMesh();
    else if (shape == BuilderState::kFile)
        CreateFilePreview();
    LoadListIntoState(shape);
    OnBuilderButton(kPlaceButton);
}

// Gives the new compound mesh the lowest free number: with "Scenery # 1" and "scenery # 3" present
// it is named "Scenery # 2". The scene's list holds the record from then on, and it has no members
// until the first commit.
void zeSceneryBuilder::AddSceneryObject(std::int32_t sceneIndex) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return;
    auto taken = [scene](const std::wstring& name) {
        const std::wstring lower = sys::os::AsciiLower(name);
        return std::any_of(
            scene->compoundMeshes.begin(), scene->compoundMeshes.end(),
            [&lower](const Zelta::CompoundMeshRecord* c) { return c && sys::os::AsciiLower(c->m_Name) == lower; });
    };
    std::wstring name;
    for (std::int32_t counter = 1;; ++counter) {
        name = sys::os::FormatW(L"Scenery # %d", counter);
        if (!taken(name)) break;
    }
    auto* record = new Zelta::CompoundMeshRecord();
    record->m_Name = name;
    // Taken before the append, when the size is still the index the new record will get.
    scene->currentCompoundMesh = static_cast<std::int32_t>(scene->compoundMeshes.size());
    scene->compoundMeshes.push_back(record);
}

void zeSceneryBuilder::DeleteSelectedCompoundIfEmpty() {
    Zelta::SceneRecord* scene = Scene();
    Zelta::CompoundMeshRecord* compound = scene ? CurrentCompound(*scene) : nullptr;
    if (compound && compound->m_Members.empty()) DeleteCompoundMesh();
}

void zeSceneryBuilder::ShowBuilderPane() {
    if (m_Host) m_Host->ShowPane();
}

// ---- Engine objects of descriptions and items ----

namespace {

// The top of a description's parent chain: the items show it, and their objects carry the
// instances of its children.
std::int32_t RootOf(Zelta::SceneRecord& scene, std::int32_t index) {
    // The step count is limited by the number of descriptions, so parents that lead back to each
    // other cannot keep the walk going; one that is its own parent ends it too. With 5 under 2, 2
    // under 0 and 0 without a parent, the root of 5 is 0.
    std::int32_t root = index;
    for (std::int32_t guard = 0; guard < scene.GetMeshDescCount(); ++guard) {
        const Zelta::MeshDesc* desc = DescAt(scene, root);
        if (!desc || !InRange(desc->m_ParentIndex, scene.meshDescs) || desc->m_ParentIndex == root) break;
        root = desc->m_ParentIndex;
    }
    return root;
}

}  // namespace

// Works on the whole tree whichever of its descriptions is given. The items' objects go first,
// because they carry instances of the meshes that are deleted after them. The descriptions and
// items themselves stay, ready for RecreateMeshDescriptionObjects. Returns -1 when there is no
// scene or no such index.
int zeSceneryBuilder::ReleaseMeshDescriptionObjects(std::int32_t index) {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || !InRange(index, scene->meshDescs)) return -1;
    const std::int32_t root = RootOf(*scene, index);
    for (Zelta::SceneItem* item : scene->items)
        if (item && item->m_MeshDescIndex == root) ReleaseSceneItemObject(item->m_Objects.get());
    // Addresses are noted before the release, as the descriptions may no longer hold them
    // afterwards. They serve for comparison and are not followed once the entities are gone.
    std::vector<Zelta::zeIEntity*> deleted;
    for (const std::int32_t d : MeshTreeOrder(*scene, root)) {
        if (const Zelta::MeshDesc* desc = DescAt(*scene, d); desc && desc->m_Mesh) deleted.push_back(desc->m_Mesh);
        ReleaseMeshDescriptionMesh(d);
    }
    // Leaf clusters stay out of the walk but draw with their tree's entity: none may keep
    // pointing at one just deleted.
    for (Zelta::MeshDesc* desc : scene->meshDescs)
        if (desc && desc->m_Kind == Zelta::MeshDesc::kVegetationBillboard &&
            std::find(deleted.begin(), deleted.end(), desc->m_Mesh) != deleted.end())
            desc->m_Mesh = nullptr;
    return 0;
}

// Releases one description's entity and not those of its children. For a child it clears the items
// of the root itself; for a root that is left to the caller, which ReleaseMeshDescriptionObjects
// does before its walk.
int zeSceneryBuilder::ReleaseMeshDescriptionMesh(std::int32_t index) {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || !InRange(index, scene->meshDescs)) return -1;
    // A child's instances hang under the objects of its root's items: those go first, or they
    // would keep instances of a mesh that is gone.
    if (const std::int32_t root = RootOf(*scene, index); root != index)
        for (Zelta::SceneItem* item : scene->items)
            if (item && item->m_MeshDescIndex == root) ReleaseSceneItemObject(item->m_Objects.get());
    // No open project is allowed here: the entity is then released without an object list to take
    // it from.
    Zelta::Project::zeIProject* project = Project();
    Zelta::Project::ReleaseMeshDescriptionEntity(scene->meshDescs[static_cast<std::size_t>(index)],
                                                 project ? project->GetObjectList() : nullptr);
    g_MeshObjectsChanged = 1;
    return 0;
}

// Builds what is missing for the tree of the given description: those that still have a mesh, and
// items that still have an instance, are passed over, so calling it twice makes nothing twice.
// Returns -1 without a scene, a project or a valid index, and also when the description itself was
// among the pending deletions.
int zeSceneryBuilder::RecreateMeshDescriptionObjects(std::int32_t index) {
    Zelta::SceneRecord* scene = Scene();
    Zelta::Project::zeIProject* project = Project();
    if (!scene || !InRange(index, scene->meshDescs) || !project) return -1;
    if (!g_PendingMeshDeletes.empty()) {
        // Remembered by address because the index can move: with index 5 and description 2
        // deleted, the same description is found again at 4.
        const Zelta::MeshDesc* target = DescAt(*scene, index);
        // The queue is moved out and emptied before the first deletion, so a call that comes back
        // here from DeleteMesh finds nothing pending and does not start the same deletions again.
        const std::vector<Zelta::MeshDesc*> pending = std::move(g_PendingMeshDeletes);
        g_PendingMeshDeletes.clear();
        for (Zelta::MeshDesc* desc : pending) {
            // One queued twice, or deleted since, is gone already.
            if (std::find(scene->meshDescs.begin(), scene->meshDescs.end(), desc) == scene->meshDescs.end()) continue;
            // Cleared before each deletion, so no item stays selected by a number from before it.
            m_State.m_SelectedItem = -1;
            DeleteMesh(desc, 1, 0);
            g_MeshObjectsChanged = 1;
        }
        // The deletions renumber the descriptions after them.
        const auto at = std::find(scene->meshDescs.begin(), scene->meshDescs.end(), target);
        if (at == scene->meshDescs.end()) return -1;
        index = static_cast<std::int32_t>(at - scene->meshDescs.begin());
    }
    Zelta::zeIEventManager* world = WorldEvents();
    // A description that already has a mesh is left alone. The scene pointer is set before
    // PopulateScenery is called with the description.
    auto build = [&](std::int32_t i) {
        Zelta::MeshDesc* desc = DescAt(*scene, i);
        if (!desc || desc->m_Mesh) return;
        desc->m_Scene = scene;
        project->PopulateScenery(Zelta::g_GameWorld, scene, desc, i);
        // Each mesh's registrations take effect before a child's objects or the items use it.
        Housekeep(world);
        g_MeshObjectsChanged = 1;
    };
    const std::int32_t rootIndex = RootOf(*scene, index);
    Zelta::MeshDesc* root = DescAt(*scene, rootIndex);
    for (const std::int32_t d : MeshTreeOrder(*scene, rootIndex)) build(d);
    // Items come after the whole tree, since their objects take instances of the root's children
    // as well as of the root. An item whose objects still have an instance was not released and is
    // skipped.
    for (Zelta::SceneItem* item : scene->items)
        if (item && item->m_MeshDescIndex == rootIndex && item->m_Objects && !item->m_Objects->m_Instance)
            project->PopulateThemeScenery(world, root, item, scene, Zelta::SPT::FindSceneQuadTree(),
                                          item->m_Objects.get(), nullptr, 0, 0, nullptr, nullptr, 0);
    Housekeep(world);
    return 0;
}

int zeSceneryBuilder::ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) {
    if (objects) Zelta::Project::ReleaseInstanceObjects(objects, 1, Zelta::SPT::FindSceneQuadTree());
    return 0;
}

// ---- Transforms and the commit ----

void zeSceneryBuilder::PushTransforms() {
    // Writes the numbers of the current list's records to their world instances; the preview
    // instances are not moved. It reads the records and not the state, so a changed value has to
    // reach the record first.
    const std::int32_t list = m_State.m_CurrentList;
    if (!InRange(list, m_State.m_ObjectLists)) return;
    for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(list)]) {
        // A copied group moves as one instance and its elements keep their pivots, which hold the
        // layout of the parts within the group. For a shape the instance stays put and element 0
        // is moved by its pivot, scale and rotation instead, together with the texture scale.
        if (IsCopiedList(list)) {
            if (!r.m_pInstance2) continue;
            r.m_pInstance2->SetPosition(r.m_Position.x, r.m_Position.y, r.m_Position.z);
            r.m_pInstance2->SetScale(r.m_Scale.x, r.m_Scale.y, r.m_Scale.z);
            Vec3 direction(0, 0, 1), up(0, 1, 0);
            Zelta::AnglesToDirection(r.m_Rotation, direction, up);
            r.m_pInstance2->SetDirection(direction.x, direction.y, direction.z);
            r.m_pInstance2->SetUp(up.x, up.y, up.z);
            r.m_pInstance2->UpdateTransform();
        } else if (Zelta::zeIElement* e = ElementOf(r.m_pInstance2, 0)) {
            e->SetPivotOffset(r.m_Position.x, r.m_Position.y, r.m_Position.z);
            e->SetPivotScale(r.m_Scale.x, r.m_Scale.y, r.m_Scale.z);
            e->SetPivotRotation(r.m_Rotation.x, r.m_Rotation.y, r.m_Rotation.z);
            e->SetPair(r.m_TextureScale[0], r.m_TextureScale[1]);
            // The setters before this change the pivot values; the update brings the instance's
            // transforms in line with them.
            r.m_pInstance2->UpdateTransform();
        }
    }
}

// Without a selected compound mesh nothing is sent to the engine. Numbers already stored in the
// records are kept and go out with the next PushTransforms.
void zeSceneryBuilder::ApplyObjectTransforms() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || !CurrentCompound(*scene)) return;
    PushTransforms();
    RefreshPropertyValues();
}

// Each record at the cursor either adds parts to the member with the same material or becomes a
// new description. The first description of an empty compound mesh is its root and gets a scene
// item; later ones become children of that root and are drawn through its item. The result is 1 in
// each case, also when nothing was committed.
int zeSceneryBuilder::CommitObjects() {
    Zelta::SceneRecord* scene = Scene();
    Zelta::CompoundMeshRecord* compound = scene ? CurrentCompound(*scene) : nullptr;
    const std::int32_t list = m_State.m_CurrentList;
    if (!compound || !InRange(list, m_State.m_ObjectLists)) return 1;
    const std::int32_t sceneIndex = SceneIndexOf(scene);
    Zelta::Project::zeIProject* project = Project();
    Zelta::zeIEventManager* world = WorldEvents();

    // The offset of appended parts is measured from the root's item; a root without one stops the
    // commit before anything changes.
    Zelta::MeshDesc* rootAtStart =
        compound->m_Members.empty() ? nullptr : DescAt(*scene, compound->m_Members.front().meshDescIndex);
    // An empty compound mesh passes, as there is no root to measure from yet.
    if (!compound->m_Members.empty() &&
        (!rootAtStart || !rootAtStart->m_Mesh || rootAtStart->m_Mesh->GetInstanceCount() < 1))
        return 1;

    // Made at the first commit and shared by the later ones.
    static const ShaderPresetTable presets;
    // One number for the whole commit: all parts written below carry it as m_LinkId, which marks
    // them as placed together.
    const std::int32_t link = ++compound->m_LinkCounter;
    Vec3 offset(0, 0, 0);
    bool rootReleased = false;
    // Runs at most once in a commit, at the first record that touches an existing tree. The offset
    // has to be read before the release, which takes the root's instance away: with the cursor at
    // (10, 0, 5) and the root at (4, 0, 5) it is (6, 0, 0), and later records use the same value.
    auto releaseRoot = [&] {
        if (rootReleased) return;
        const std::int32_t rootIndex = compound->m_Members.front().meshDescIndex;
        Zelta::MeshDesc* root = DescAt(*scene, rootIndex);
        if (root && root->m_Mesh && root->m_Mesh->GetInstanceCount() > 0)
            if (Zelta::zeIInstance* first = root->m_Mesh->GetInstance(0))
                offset = m_State.m_Position - first->GetPosition();
        ReleaseMeshDescriptionObjects(rootIndex);
        rootReleased = true;
    };
    // Fills a part that AddMeshDescription or AddMeshPart has just appended. The offset o is zero
    // for a founding description, since its item carries the position, and the distance from the
    // root otherwise.
    const auto fillPart = [&](Zelta::MeshDesc& desc, Zelta::MeshPart& part, const EditorInstanceRecord& r,
                              std::int32_t k, const Vec3& o) {
        if (IsCopiedList(list)) {
            const Zelta::MeshDesc* source = r.m_SourceDesc;
            if (source && k < source->GetPartCount() && source->m_PartList[static_cast<std::size_t>(k)]) {
                const Zelta::MeshPart& from = *source->m_PartList[static_cast<std::size_t>(k)];
                // This overwrites the whole part, so everything placement decides is written after
                // it. The source's usage then replaces the object type the description was given
                // from the state, because a copy keeps its own.
                CopyMeshPartWithGeometry(part, *source, k, from);
                desc.m_Usage = source->m_Usage;
                part.m_PartType = from.m_PartType;
            } else {
                part.m_PartType = m_State.m_PartType;
            }
            if (Zelta::zeIElement* e = ElementOf(r.m_pInstance2, k)) {
                Zelta::Mat4 q;
                // The element's offset is its place within the group. It is turned by the cursor's
                // rotation before o is added, so the group turns as one body; adding first would
                // swing it around the root instead.
                sys::math::MatrixRotationYawPitchRoll(&q, m_State.m_Rotation.x, m_State.m_Rotation.y,
                                                      -m_State.m_Rotation.z);
                Vec3 at = *e->GetPivotOffset();
                Zelta::Vec3TransformCoord(at, q);
                part.m_Offset = at + o;
                part.m_Rotation = Degrees(m_State.m_Rotation + *e->GetPivotRotation());
                // Rotations add up but scales multiply by component: a cursor scale of (2, 2, 2)
                // on an element scaled (1, 3, 1) gives (2, 6, 2).
                part.m_Scale = Zelta::Vec3Modulate(m_State.m_Scale, *e->GetPivotScale());
                float u = 1.0f, v = 1.0f;
                e->GetPair(u, v);
                part.m_Tiling = {u, v};
                part.m_Colour = *e->GetColour();
            }
        } else {
            part.m_Rotation = Degrees(m_State.m_Rotation);
            part.m_Scale = m_State.m_Scale;
            part.m_Offset = o;
            part.m_Tiling = {m_State.m_TextureScale[0], m_State.m_TextureScale[1]};
            part.m_PartType = m_State.m_PartType;
            // The colour is read from the element, where SetObjectColour and ApplySelectedMaterial
            // put it; the record has no colour of its own.
            if (Zelta::zeIElement* e = ElementOf(r.m_pInstance2, 0)) part.m_Colour = *e->GetColour();
        }
        // New parts start out selected, so that an edit right after the placement can reach them.
        part.m_Selected = 1;
        part.m_LinkId = link;
    };
    // A material index of 0 or more names a scene material, and if that is missing the description
    // keeps what AddMeshDescription gave it. With -1 the material comes from the record's source
    // description, name and first pass alike. A shape without either changes nothing.
    const auto giveMaterial = [&](Zelta::MeshDesc& desc, const EditorInstanceRecord& r) {
        Zelta::MaterialDescriptionRecord* pass = desc.m_RenderPasses.empty() ? nullptr : desc.m_RenderPasses[0].get();
        if (r.m_MaterialIndex >= 0) {
            if (!InRange(r.m_MaterialIndex, scene->materials)) return;
            const Zelta::MaterialDescriptionRecord* material =
                scene->materials[static_cast<std::size_t>(r.m_MaterialIndex)];
            if (!material) return;
            desc.m_MaterialName = material->m_Name;
            if (pass) CopyMaterialBlock(*pass, *material);
        } else if (r.m_SourceDesc) {
            desc.m_MaterialName = r.m_SourceDesc->m_MaterialName;
            if (pass && r.m_SourceDesc->FirstPass()) CopyMaterialBlock(*pass, *r.m_SourceDesc->FirstPass());
        }
    };
    // A member that has a scene material is matched by that index alone. A member with -1 has no
    // index to compare, so the contents of the first passes decide, and the record needs a source
    // description for that. Member {0, 7} takes a record with material 0, while member {-1, 9}
    // takes a copy whose pass equals that of description 9.
    const auto matches = [&](const Zelta::CompoundMeshRecord::Member& m, const EditorInstanceRecord& r) {
        if (m.materialIndex != -1) return m.materialIndex == r.m_MaterialIndex;
        if (!r.m_SourceDesc) return false;
        const Zelta::MeshDesc* desc = DescAt(*scene, m.meshDescIndex);
        const Zelta::MaterialDescriptionRecord* a = desc ? desc->FirstPass() : nullptr;
        const Zelta::MaterialDescriptionRecord* b = r.m_SourceDesc->FirstPass();
        return a && b && SameMaterialBlock(*a, *b);
    };

    std::vector<EditorInstanceRecord>& objects = m_State.m_ObjectLists[static_cast<std::size_t>(list)];
    for (const EditorInstanceRecord& r : objects) {
        const std::int32_t elements = ElementCount(r.m_pInstance2);
        // A record without a mesh or elements has nothing to commit, as with a model that could
        // not be created.
        if (elements < 1 || !r.m_pMesh) continue;
        const auto member = std::find_if(compound->m_Members.begin(), compound->m_Members.end(),
                                         [&](const auto& m) { return matches(m, r); });
        if (member != compound->m_Members.end()) {
            const std::int32_t index = member->meshDescIndex;
            Zelta::MeshDesc* desc = DescAt(*scene, index);
            if (!desc) continue;
            // The tree is released before the part list grows, so that no engine object goes on
            // using the old list; the recreation after the loop shows the new parts.
            releaseRoot();
            scene->SetCurrentMeshDesc(index);
            desc->m_Usage = m_State.m_ObjectType;
            for (std::int32_t k = 0; k < elements; ++k) {
                // A part that could not be added is skipped before fillPart, which would otherwise
                // overwrite the last existing part.
                if (AddMeshPart(sceneIndex, index, PartFile(r.m_pMesh, k)) != 0) continue;
                fillPart(*desc, *desc->m_PartList.back(), r, k, offset);
            }
            m_State.m_SelectedMesh = index;
            m_State.m_SelectedPart = desc->GetPartCount() - 1;
            continue;
        }
        // Asked again for each record: once the first has founded the compound mesh, the next one
        // joins it or becomes its child.
        const bool founding = compound->m_Members.empty();
        std::wstring name;
        if (founding) {
            name = UniqueDescName(*scene, compound->m_Name);
        } else {
            releaseRoot();
            const Zelta::MeshDesc* root = DescAt(*scene, compound->m_Members.front().meshDescIndex);
            // The counter gives names such as "Scenery # 1 Child # 2" when the root is called
            // "Scenery # 1"; UniqueDescName still adds a number if a name has been used elsewhere.
            ++compound->m_ChildCounter;
            name = UniqueDescName(*scene, sys::os::FormatW(L"%ls Child # %d", root ? root->m_Name.c_str() : L"",
                                                           compound->m_ChildCounter));
        }
        // For a copied child this path lasts until fillPart copies the source part over it; a
        // shape or a founding record gives the model file of its first part.
        const std::wstring firstFile = !founding && IsCopiedList(list) ? L"Custom Part" : PartFile(r.m_pMesh, 0);
        // The count before the append is the index the new description gets, and it is used for
        // the parts, the members and the parent links below.
        const std::int32_t index = scene->GetMeshDescCount();
        if (AddMeshDescription(presets, sceneIndex, name.c_str(), 0, 1, -1, -1, firstFile) != 0) continue;
        Zelta::MeshDesc* desc = DescAt(*scene, index);
        desc->m_Usage = m_State.m_ObjectType;
        for (std::int32_t k = 0; k < elements; ++k) {
            // Part 0 was already made together with the description, so further parts are added
            // from the second element on.
            if (k > 0 && AddMeshPart(sceneIndex, index, PartFile(r.m_pMesh, k)) != 0) continue;
            fillPart(*desc, *desc->m_PartList.back(), r, k, founding ? Vec3(0, 0, 0) : offset);
        }
        desc->m_Scene = scene;
        giveMaterial(*desc, r);
        // The mesh is made and registered before the item is populated, because the item's objects
        // are instances of it. Without a project the records are still added to the scene, just
        // without engine objects.
        if (founding) {
            if (project) project->PopulateScenery(Zelta::g_GameWorld, scene, desc, index);
            Housekeep(world);
            auto* item = new Zelta::SceneItem();
            item->m_MeshDescId = desc->m_Id;
            item->m_Position = m_State.m_Position;
            item->m_Scale = Vec3(1, 1, 1);
            item->m_Rotation = Vec3(0, 0, 0);
            item->m_Kind = Zelta::SceneItem::kPlaced;
            item->m_Name = sys::os::FormatW(L"%ls #%d", desc->m_Name.c_str(), scene->GetItemCount());
            item->m_MeshDescIndex = index;
            item->m_LinkGroup = 0;
            item->m_LinkId = -1;
            item->m_Bolted = 0;
            // Set before the append, when the count is the new item's index. SetItemSelected
            // follows once the item is in the list.
            scene->selectedItem = scene->GetItemCount();
            scene->items.push_back(item);
            scene->SetItemSelected(*item, 1);
            if (project)
                project->PopulateThemeScenery(world, desc, item, scene, Zelta::SPT::FindSceneQuadTree(),
                                              item->m_Objects.get(), nullptr, 0, 0, nullptr, nullptr, 0);
            Housekeep(world);
            compound->m_Members.push_back({r.m_MaterialIndex, index});
            if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshToolDialogs();
        } else {
            // The child is linked in both directions: the root lists it and it names the root as
            // its parent, which RootOf follows. No mesh is made here, since the recreation after
            // the loop builds each description of the tree that lacks one.
            const std::int32_t rootIndex = compound->m_Members.front().meshDescIndex;
            if (Zelta::MeshDesc* root = DescAt(*scene, rootIndex)) root->m_ChildList.push_back(index);
            desc->m_ParentIndex = rootIndex;
            compound->m_Members.push_back({r.m_MaterialIndex, index});
        }
        m_State.m_SelectedMesh = index;
        m_State.m_SelectedPart = desc->GetPartCount() - 1;
    }
    // Done once after all the records, so a group of several materials rebuilds the tree a single
    // time. A commit that only founded the compound mesh has released nothing and skips this.
    if (rootReleased) RecreateMeshDescriptionObjects(compound->m_Members.front().meshDescIndex);
    if (zeIEditorServices* editor = GetEditorServices()) {
        editor->RefreshToolDialogs();
        editor->RefreshCarMeshLists();
    }
    PushTransforms();
    // Comes after the parts exist and are selected, as the next thing the user does in this mode
    // is edit them.
    if (m_State.m_Mode == BuilderState::kPlaceThenEdit) OnBuilderButton(kEditPartsButton);
    RefreshPropertyValues();
    return 1;
}

// Prepares the builder for a newly opened scene and expects ClearObjects to have run when the last
// one closed. It empties both copied lists, registers the shapes with the current world, gives the
// objects the scene's first material and goes back to the square with no compound mesh selected.
// Without a current scene it changes nothing.
int zeSceneryBuilder::ResetObjects() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return 1;
    m_State.m_ObjectLists.resize(kListCount);
    // The close released their engine objects; copies still held are the builder's own memory.
    for (EditorInstanceRecord& r : m_State.m_ObjectLists[BuilderState::kClipboard]) FreeClipboardDesc(r.m_SourceDesc);
    m_State.m_ObjectLists[BuilderState::kClipboard].clear();
    m_State.m_ObjectLists[BuilderState::kLoadedObjects].clear();
    m_State.m_MaterialIndex = 0;
    // A scene without materials keeps the objects' materials and colours as they are.
    const Zelta::MaterialDescriptionRecord* first = scene->materials.empty() ? nullptr : scene->materials.front();
    // The shapes wait at the cursor in the new scene's world too.
    Zelta::zeIEventManager* world = WorldEvents();
    for (const ShapeFile& shape : kShapes)
        for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(shape.list)])
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(r.m_pInstance2); process && world) {
                // Released and carried out before the instance is added again, so that the world
                // does not hold the same process twice.
                world->ReleaseProcessEvents(process);
                Housekeep(world);
                AddToWorld(r.m_pInstance2, world);
            }
    // Their previous material is one that outlived the last scene (ClearObjects), so it may be
    // replaced: keeping its draw handlers would draw each shape twice.
    if (first)
        for (std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
            for (EditorInstanceRecord& r : list) {
                r.m_MaterialIndex = 0;
                if (r.m_pMesh) r.m_pMesh->SetMaterial(first->m_Material, 1);
                if (r.m_SourcePart) r.m_SourcePart->m_Colour = kGrey;
                SetColour(r.m_pInstance, kGrey);
                SetColour(r.m_pInstance2, kGrey);
            }
    scene->currentCompoundMesh = -1;
    m_State.m_CurrentList = BuilderState::kSquare;
    LoadListIntoState(BuilderState::kSquare);
    ShowCurrentList();
    return 1;
}

// For each copy the instances go first, then their mesh, then the description. The mesh was
// created with that description, so freeing it earlier would leave the mesh with a description
// that is gone. The pointers are cleared on the way and the list is empty at the end.
void zeSceneryBuilder::ReleaseClipboard() {
    Zelta::zeIMeshManager* meshes = Meshes();
    Zelta::zeIEventManager* world = WorldEvents();
    for (EditorInstanceRecord& r : m_State.m_ObjectLists[BuilderState::kClipboard]) {
        DeleteInstance(r.m_pMesh, r.m_pInstance, nullptr);
        DeleteInstance(r.m_pMesh, r.m_pInstance2, world);
        if (r.m_pMesh && meshes) meshes->DeleteStaticMesh(r.m_pMesh, 0);
        r.m_pMesh = nullptr;
        FreeClipboardDesc(r.m_SourceDesc);
        r.m_SourceDesc = nullptr;
    }
    m_State.m_ObjectLists[BuilderState::kClipboard].clear();
}

int zeSceneryBuilder::ClearObjects() {
    m_State.m_ObjectLists.resize(kListCount);
    Zelta::zeIEventManager* world = WorldEvents();
    for (EditorInstanceRecord& r : m_State.m_ObjectLists[BuilderState::kLoadedObjects]) {
        // A loaded object may have no mesh of its own and then shows the mesh of its source
        // description. Only the instances are deleted here: the mesh and the description belong to
        // the scene.
        Zelta::zeIEntity* mesh = r.m_pMesh ? r.m_pMesh : (r.m_SourceDesc ? r.m_SourceDesc->m_Mesh : nullptr);
        DeleteInstance(mesh, r.m_pInstance, nullptr);
        DeleteInstance(mesh, r.m_pInstance2, world);
    }
    ReleaseClipboard();
    // The shapes outlive the scene, its world and its materials: their world instances leave the
    // world before it goes, and their meshes take a material of the engine's own, which the
    // closing scene does not free.
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    // Null when the manager has no base materials; the shapes then keep the material they have.
    Zelta::zeIMaterial* lasting =
        materials && materials->GetBaseMaterialCount() > 0 ? materials->GetMaterial(0) : nullptr;
    for (const ShapeFile& shape : kShapes)
        for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(shape.list)]) {
            if (auto* process = dynamic_cast<Zelta::zeIProcess*>(r.m_pInstance2); process && world)
                world->ReleaseProcessEvents(process);
            if (r.m_pMesh && lasting) r.m_pMesh->SetMaterial(lasting, 1);
        }
    // One pass carries out the releases queued for all the shapes above, and it has to happen
    // while the old world still exists.
    Housekeep(world);
    m_State.m_ObjectLists[BuilderState::kLoadedObjects].clear();
    return 1;
}

// To be called before a description is freed, while it still holds its parts: m_SourcePart is
// recognised by comparing addresses with that part list. Clipboard records need this too, since
// their m_SourcePart points into the scene and not into their own copy.
void zeSceneryBuilder::ForgetMeshDescription(const Zelta::MeshDesc* desc) {
    if (!desc) return;
    for (std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
        for (EditorInstanceRecord& r : list) {
            if (r.m_SourcePart && std::any_of(desc->m_PartList.begin(), desc->m_PartList.end(),
                                              [&r](const auto& part) { return part.get() == r.m_SourcePart; }))
                r.m_SourcePart = nullptr;
            // List 6 shows the scene's own descriptions: their objects go with them.
            if (r.m_SourceDesc == desc) r.m_SourceDesc = nullptr;
        }
}

// ---- Operations ----

void zeSceneryBuilder::ApplySelectedMaterial() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || scene->currentCompoundMesh == -1) return;
    // An index without a material leaves the objects alone and just refreshes the dialog.
    if (!InRange(m_State.m_MaterialIndex, scene->materials) ||
        !scene->materials[static_cast<std::size_t>(m_State.m_MaterialIndex)]) {
        InitDialog();
        return;
    }
    Zelta::zeIMaterial* material = scene->materials[static_cast<std::size_t>(m_State.m_MaterialIndex)]->m_Material;
    // Goes through all the lists, not just the current one, so a shape chosen later already has
    // the material. The index stored in the record is what CommitObjects uses to find a matching
    // member.
    for (std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
        for (EditorInstanceRecord& r : list) {
            r.m_MaterialIndex = m_State.m_MaterialIndex;
            if (r.m_pMesh) r.m_pMesh->SetMaterial(material, 1);
            // This is a part of the scene itself, so its stored colour changes along with the
            // objects in the builder's lists.
            if (r.m_SourcePart) r.m_SourcePart->m_Colour = kWhite;
            SetColour(r.m_pInstance, kWhite);
            SetColour(r.m_pInstance2, kWhite);
        }
    InitDialog();
}

int zeSceneryBuilder::SetObjectColour(float r, float g, float b, float a) {
    if (!Scene()) return 1;
    const Vec4 colour{r, g, b, a};
    // Colours the objects of all the lists, so the choice holds when another shape is selected.
    // Committed parts get the colour later, when CommitObjects reads it from the element.
    for (std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
        for (EditorInstanceRecord& record : list) {
            if (record.m_SourcePart) record.m_SourcePart->m_Colour = colour;
            SetColour(record.m_pInstance, colour);
            SetColour(record.m_pInstance2, colour);
        }
    return 1;
}

int zeSceneryBuilder::PickColor() {
    const std::optional<sys::os::Colour> chosen = sys::os::AskColour({0, 0, 0});
    if (!chosen) return 1;
    // The dialog gives 0 to 255 for each channel and the engine takes 0 to 1: 255 becomes 1 and 51
    // becomes 0.2. Alpha is fixed at 1.
    const Vec4 c{(*chosen)[0] / 255.0f, (*chosen)[1] / 255.0f, (*chosen)[2] / 255.0f, 1.0f};
    if (m_State.m_Mode == BuilderState::kPlace || m_State.m_Mode == BuilderState::kPlaceThenEdit)
        return SetObjectColour(c.x, c.y, c.z, c.w);
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return 1;
    const bool direct = m_State.m_Mode == BuilderState::kEditParts;
    ForEachSelectedPart(*scene, [&](Zelta::CompoundMeshRecord&, Zelta::MeshDesc& desc, std::int32_t,
                                    Zelta::MeshPart& part, std::int32_t k) {
        // Parts with the link-group mark are left out while parts are being edited, but are
        // coloured with the rest in World mode.
        if (direct && part.m_LinkMark == Zelta::MeshPart::kLinkGroupMark) return;
        part.m_Colour = c;
        if (!desc.m_Mesh) return;
        // Element k belongs to part k in each instance of the mesh, so all copies standing in the
        // scene change at once and nothing has to be rebuilt.
        for (std::int32_t i = 0; i < desc.m_Mesh->GetInstanceCount(); ++i) SetColour(desc.m_Mesh->GetInstance(i), c, k);
    });
    return 1;
}

// Applies the difference between the old and new state and not the new values, so several selected
// parts keep their places relative to each other: typing 12 over an x of 10 moves a part at 3 to 5
// and one at 8 to 10. While placing it changes the records at the cursor, otherwise the selected
// parts of the scene.
int zeSceneryBuilder::ApplyTransform(const BuilderState& previous) {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return 1;
    const Vec3 dp = m_State.m_Position - previous.m_Position;
    const Vec3 dr = m_State.m_Rotation - previous.m_Rotation;
    const Vec3 ds = m_State.m_Scale - previous.m_Scale;
    const float du = m_State.m_TextureScale[0] - previous.m_TextureScale[0];
    const float dv = m_State.m_TextureScale[1] - previous.m_TextureScale[1];
    if (m_State.m_Mode == BuilderState::kPlace || m_State.m_Mode == BuilderState::kPlaceThenEdit) {
        if (InRange(m_State.m_CurrentList, m_State.m_ObjectLists))
            for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(m_State.m_CurrentList)]) {
                r.m_Rotation = r.m_Rotation + dr;
                r.m_Scale = r.m_Scale + ds;
                r.m_TextureScale[0] += du;
                r.m_TextureScale[1] += dv;
            }
        ApplyObjectTransforms();
        return 1;
    }
    ForEachSelectedPart(*scene, [&](Zelta::CompoundMeshRecord&, Zelta::MeshDesc& desc, std::int32_t,
                                    Zelta::MeshPart& part, std::int32_t k) {
        // The difference is in radians and the part holds degrees, hence the factor here and the
        // division further down when the element is set.
        part.m_Rotation = part.m_Rotation + dr * kDegreesPerRadian;
        part.m_Scale = part.m_Scale + ds;
        part.m_Offset = part.m_Offset + dp;
        part.m_Tiling[0] += du;
        part.m_Tiling[1] += dv;
        // The engine elements are changed in place, so an edit needs no release and recreation of
        // the tree. An instance without this element is skipped; the stored part has its new
        // values already.
        for (Zelta::zeInstanceObjects* objects : desc.m_InstanceObjects) {
            Zelta::zeIElement* e = objects ? ElementOf(objects->m_Instance, k) : nullptr;
            if (!e) continue;
            e->SetPivotOffset(part.m_Offset.x, part.m_Offset.y, part.m_Offset.z);
            e->SetPivotRotation(part.m_Rotation.x / kDegreesPerRadian, part.m_Rotation.y / kDegreesPerRadian,
                                part.m_Rotation.z / kDegreesPerRadian);
            e->SetPivotScale(part.m_Scale.x, part.m_Scale.y, part.m_Scale.z);
            e->SetPair(part.m_Tiling[0], part.m_Tiling[1]);
            if (!InRange(k, objects->m_ElementObjects)) continue;
            auto* record =
                dynamic_cast<Zelta::zeElementObject*>(objects->m_ElementObjects[static_cast<std::size_t>(k)]);
            if (!record || record->m_Physics.empty() || !record->m_Physics.front()) continue;
            // The world position is read right after this, and without the update it would still
            // be the one from before the edit.
            objects->m_Instance->UpdateTransform();
            const Vec3 at = *e->GetWorldPosition();
            record->m_Physics.front()->SetPosition(at.x, at.y, at.z);
            // The body takes the element's turn without its scale: a scaled matrix read as a
            // rotation turns the body by another angle.
            Zelta::Mat4 turn = *e->GetRotationScaleMatrix();
            Vec3 scale, moved;
            Zelta::Quat rotation;
            // When the matrix cannot be taken apart, turn keeps the full matrix and the body is
            // given that.
            if (sys::math::MatrixDecompose(&scale, &rotation, &moved, turn))
                sys::math::MatrixRotationQuaternion(&turn, rotation);
            record->m_Physics.front()->SetRotation(turn);
        }
    });
    return 1;
}

int zeSceneryBuilder::ApplyPartType() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return 1;
    if (m_State.m_Mode == BuilderState::kPlace || m_State.m_Mode == BuilderState::kPlaceThenEdit) {
        if (InRange(m_State.m_CurrentList, m_State.m_ObjectLists))
            for (EditorInstanceRecord& r : m_State.m_ObjectLists[static_cast<std::size_t>(m_State.m_CurrentList)]) {
                r.m_ObjectType = m_State.m_ObjectType;
                r.m_PartType = m_State.m_PartType;
            }
    } else {
        // This has its own walk because the usage belongs to the description: it is set for a
        // selected description even when none of its parts is selected, which ForEachSelectedPart
        // would pass over.
        for (Zelta::CompoundMeshRecord* compound : scene->compoundMeshes) {
            if (!compound) continue;
            for (const auto& member : compound->m_Members) {
                Zelta::MeshDesc* desc = DescAt(*scene, member.meshDescIndex);
                if (!desc || !desc->m_Selected) continue;
                desc->m_Usage = m_State.m_ObjectType;
                for (auto& part : desc->m_PartList)
                    if (part && part->m_Selected) part->m_PartType = m_State.m_PartType;
            }
        }
    }
    if (zeIEditorServices* editor = GetEditorServices()) editor->RefreshCarMeshLists();
    return 1;
}

// Gives the selected parts the model of the first record in the current list. Only compound meshes
// with a part that really changes are released and rebuilt. An empty list means there is no model
// to take, and nothing happens.
int zeSceneryBuilder::ReplaceSelectedPartModels() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene || !InRange(m_State.m_CurrentList, m_State.m_ObjectLists)) return 1;
    const std::vector<EditorInstanceRecord>& list =
        m_State.m_ObjectLists[static_cast<std::size_t>(m_State.m_CurrentList)];
    if (list.empty()) return 1;
    const std::wstring file = sys::os::AsciiLower(PartFile(list.front().m_pMesh, 0));
    for (Zelta::CompoundMeshRecord* compound : scene->compoundMeshes) {
        if (!compound || compound->m_Members.empty()) continue;
        const std::int32_t root = compound->m_Members.front().meshDescIndex;
        bool changed = false;
        for (const auto& member : compound->m_Members) {
            Zelta::MeshDesc* desc = DescAt(*scene, member.meshDescIndex);
            if (!desc || !desc->m_Selected || desc->GetPartCount() <= 0) continue;
            for (auto& part : desc->m_PartList) {
                if (!part || !part->m_Selected) continue;
                // Both paths are lower-cased before the comparison, so a difference in case alone
                // does not count as another model. The stored path stays lower-cased even when the
                // model is the same.
                part->m_FilePath = sys::os::AsciiLower(part->m_FilePath);
                if (part->m_FilePath == file) continue;
                // Released at the first real change, while the old parts still match the engine
                // objects, and not again for the later ones in this compound mesh.
                if (!changed) ReleaseMeshDescriptionObjects(root);
                changed = true;
                part->m_FilePath = file;
            }
        }
        if (changed) RecreateMeshDescriptionObjects(root);
    }
    return 1;
}

int zeSceneryBuilder::FindObjectMesh() {
    ReplaceSelectedPartModels();
    if (zeIEditorServices* editor = GetEditorServices()) editor->ReinitMeshDialog();
    return 1;
}

// Each selected description with selected parts becomes one clipboard record with its own
// description copy, mesh and two instances. Afterwards the whole group is moved so that it stands
// around the origin, ready to be placed at the cursor. The scene itself is not changed.
int zeSceneryBuilder::CopySelectedParts() {
    Zelta::SceneRecord* scene = Scene();
    if (!scene) return 1;
    Zelta::zeIMeshManager* meshes = Meshes();
    Zelta::zeIEventManager* world = WorldEvents();
    // The limits start the wrong way round, so the first bounding box replaces them all.
    Vec3 low(1000000.0f, 1000000.0f, 1000000.0f), high(-1000000.0f, -1000000.0f, -1000000.0f);
    bool cleared = false;
    bool copied = false;
    std::vector<EditorInstanceRecord>& clipboard = m_State.m_ObjectLists[BuilderState::kClipboard];
    const Vec3 zero(0, 0, 0), one(1, 1, 1);
    for (Zelta::CompoundMeshRecord* compound : scene->compoundMeshes) {
        if (!compound || compound->m_Members.empty()) continue;
        const Zelta::MeshDesc* root = DescAt(*scene, compound->m_Members.front().meshDescIndex);
        // Copies are placed relative to the root's item; without one the copy ends here, as it
        // stands, un-centred.
        if (!root || !root->m_Mesh || root->m_Mesh->GetInstanceCount() < 1) return 1;
        for (const auto& member : compound->m_Members) {
            Zelta::MeshDesc* desc = DescAt(*scene, member.meshDescIndex);
            if (!desc || !desc->m_Selected) continue;
            std::vector<std::int32_t> picked;
            for (std::int32_t k = 0; k < desc->GetPartCount(); ++k)
                if (desc->m_PartList[static_cast<std::size_t>(k)] &&
                    desc->m_PartList[static_cast<std::size_t>(k)]->m_Selected)
                    picked.push_back(k);
            if (picked.empty()) continue;
            // The old clipboard goes when the first part to copy has been found, so a copy with
            // nothing selected keeps what was there.
            if (!cleared) {
                ReleaseClipboard();
                cleared = true;
            }
            std::wstring materialName;
            if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(desc->m_Mesh)) {
                // A leaf cluster draws with its tree's entity and takes its material from group 1;
                // the other kinds use group 0.
                const std::int32_t g = desc->m_Kind == Zelta::MeshDesc::kVegetationBillboard ? 1 : 0;
                if (g < mesh->GetMeshGroupCount())
                    if (Zelta::Mesh::zeIMeshGroup* group = mesh->GetMeshGroup(g))
                        if (Zelta::zeIMaterial* material = group->GetMaterial()) materialName = material->GetName();
            }
            if (Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
                materialName.empty() || !materials || !materials->FindMaterial(materialName)) {
                EnsureDefaultMaterial();
                materialName = kDefaultMaterial;
            }
            auto* copy = new Zelta::MeshDesc();
            *copy = *desc;
            // The list is filled again with the picked parts alone, in their order: picking parts
            // 1 and 3 makes them parts 0 and 1 of the copy. The files collected beside them keep
            // the same order.
            copy->m_PartList.clear();
            std::vector<std::wstring> files;
            for (const std::int32_t k : picked) {
                const Zelta::MeshPart& from = *desc->m_PartList[static_cast<std::size_t>(k)];
                Zelta::MeshPart& part = *copy->m_PartList.emplace_back(std::make_unique<Zelta::MeshPart>());
                CopyMeshPartWithGeometry(part, *desc, k, from);
                part.m_PartType = from.m_PartType;
                part.m_Colour = from.m_Colour;
                files.push_back(from.m_FilePath);
            }
            // The copy must not refer to the scene's entity; it gets its own mesh once that has
            // been created.
            copy->m_Mesh = nullptr;
            // Every clipboard mesh has a name of its own: the mesh manager answers a second creation
            // by an existing name with the first mesh, which would then be deleted twice.
            const std::wstring meshName = sys::os::FormatW(L"Clipboard %d", m_ClipboardCounter++);
            Zelta::Mesh::zeIStaticMesh* mesh =
                meshes ? meshes->CreateStaticMeshFromFiles(meshName, files, materialName, copy, 0, nullptr) : nullptr;
            // A description whose mesh cannot be made is left out and the others are still copied.
            // No record holds the copy yet, so it has to be freed here.
            if (!mesh) {
                FreeClipboardDesc(copy);
                continue;
            }
            copy->m_Mesh = mesh;
            EditorInstanceRecord record;
            // Kept from the member, so that CommitObjects puts the copy back with parts of the
            // same material.
            record.m_MaterialIndex = member.materialIndex;
            record.m_pMesh = mesh;
            record.m_pInstance = mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
            record.m_pInstance2 = mesh->CreateInstance(L"Square Preview Instance", zero, one, zero, 0);
            record.m_SourceDesc = copy;
            // The last picked part, and the scene's own rather than the copy's. ForgetMeshPart and
            // ForgetMeshDescription clear this pointer when the part goes.
            record.m_SourcePart = desc->m_PartList[static_cast<std::size_t>(picked.back())].get();
            const std::size_t n = copy->m_PartList.size();
            for (int g = 0; record.m_pInstance && g < record.m_pInstance->GetGroupCount(); ++g) {
                Zelta::zeIGroup* group = record.m_pInstance->GetGroup(g);
                for (int k = 0; group && k < group->GetElementCount(); ++k) {
                    // A group can have more elements than there are parts, so the part number
                    // wraps: with 2 parts, elements 0 to 3 take parts 0, 1, 0 and 1.
                    const Zelta::MeshPart& part = *copy->m_PartList[static_cast<std::size_t>(k) % n];
                    for (Zelta::zeIInstance* instance : {record.m_pInstance, record.m_pInstance2})
                        if (Zelta::zeIElement* e = ElementOf(instance, k, g)) {
                            e->SetPair(part.m_Tiling[0], part.m_Tiling[1]);
                            e->SetColour(part.m_Colour.x, part.m_Colour.y, part.m_Colour.z, part.m_Colour.w);
                        }
                }
            }
            // The bounding boxes read next depend on up-to-date transforms.
            if (record.m_pInstance2) record.m_pInstance2->UpdateTransform();
            for (std::size_t i = 0; i < n; ++i)
                if (Zelta::zeIElement* e = ElementOf(record.m_pInstance2, static_cast<int>(i)))
                    if (const Zelta::BoundingBox* box = e->UpdateBoundingBox() ? e->GetWorldBoundingBox() : nullptr)
                        for (const Vec3& c : {box->min, box->max}) {
                            low = {std::min(low.x, c.x), std::min(low.y, c.y), std::min(low.z, c.z)};
                            high = {std::max(high.x, c.x), std::max(high.y, c.y), std::max(high.z, c.z)};
                        }
            AddToWorld(record.m_pInstance2, world);
            clipboard.push_back(record);
            copied = true;
        }
    }
    if (!copied) return 1;

    // The group stands on its lowest point, its centre on the grid point nearest it.
    const float cx = low.x + (high.x - low.x) * 0.5f, cz = low.z + (high.z - low.z) * 0.5f;
    // The half step takes the sign of the centre because fmod cuts towards zero; this rounds to
    // the nearest grid point on both sides. With a grid of 10, a centre of 17 gives 17 - (2 - 5) =
    // 20, and -17 gives -17 - (-2 + 5) = -20.
    const float hx = cx < 0.0f ? -kGridSize * 0.5f : kGridSize * 0.5f;
    const float hz = cz < 0.0f ? -kGridSize * 0.5f : kGridSize * 0.5f;
    const float sx = cx - (std::fmod(cx + hx, kGridSize) - hx);
    const float sz = cz - (std::fmod(cz + hz, kGridSize) - hz);
    for (EditorInstanceRecord& r : clipboard) {
        const int count = ElementCount(r.m_pInstance2);
        for (int k = 0; k < count; ++k) {
            Zelta::zeIElement* world0 = ElementOf(r.m_pInstance2, k);
            const Vec3 at = *world0->GetPivotOffset();
            // The same shift goes to all elements of all records, which keeps the group's layout.
            // With a lowest point of 4, an offset of 7 in y becomes 3 and the group's underside
            // lies at 0.
            const Vec3 moved(at.x - sx, at.y - low.y, at.z - sz);
            world0->SetPivotOffset(moved.x, moved.y, moved.z);
            if (Zelta::zeIElement* preview = ElementOf(r.m_pInstance, k))
                preview->SetPivotOffset(moved.x, moved.y, moved.z);
        }
    }
    // New instances have had no visibility set yet, so outside placing they are hidden by hand;
    // while placing, SelectShape shows the right list.
    if (m_State.m_Mode != BuilderState::kPlace && m_State.m_Mode != BuilderState::kPlaceThenEdit) {
        for (EditorInstanceRecord& r : clipboard)
            for (Zelta::zeIInstance* instance : {r.m_pInstance, r.m_pInstance2})
                if (instance) instance->SetVisible(0);
    } else {
        SelectShape(m_State.m_CurrentList);
        ApplyObjectTransforms();
    }
    return 1;
}

// Removes the selected parts of the current compound mesh but keeps at least one part in its root.
// Child descriptions whose single part is selected go as a whole. The engine objects are released
// before the first removal and rebuilt at the end; if nothing could be removed they are not
// touched.
int zeSceneryBuilder::DeleteSelectedParts() {
    Zelta::SceneRecord* scene = Scene();
    Zelta::CompoundMeshRecord* compound = scene ? CurrentCompound(*scene) : nullptr;
    if (!compound || compound->m_Members.empty()) return 1;
    bool removed = false, warned = false;
    std::vector<Zelta::MeshDesc*> doomed;
    // Held by address, as are the descriptions to delete, because each deletion can shift the
    // indices.
    Zelta::MeshDesc* root = DescAt(*scene, compound->m_Members.front().meshDescIndex);
    auto releaseOnce = [&] {
        if (!removed) ReleaseMeshDescriptionObjects(compound->m_Members.front().meshDescIndex);
        removed = true;
    };
    // One message for each call at most: the first reason found is shown, and later ones are
    // dropped.
    auto warn = [&](const wchar_t* text) {
        if (warned) return;
        sys::os::ShowMessage({text, L"Delete Objects", sys::os::MessageIcon::None, sys::os::MessageButtons::Ok});
        warned = true;
    };
    for (std::size_t i = 0; i < compound->m_Members.size(); ++i) {
        Zelta::MeshDesc* desc = DescAt(*scene, compound->m_Members[i].meshDescIndex);
        if (!desc || !desc->m_Selected) continue;
        const bool single = desc->GetPartCount() == 1;
        // A lone part with the link-group mark comes in here as well; the loop needs two parts to
        // run, so it stays without a message.
        if (!single ||
            (desc->GetPartCount() == 1 && desc->m_PartList[0]->m_LinkMark == Zelta::MeshPart::kLinkGroupMark)) {
            // Stops when one part is left, even if that one is selected: of three selected parts
            // the first two go. After an erase p stays, since the next part has moved into its
            // place.
            for (std::size_t p = 0; p < desc->m_PartList.size() && desc->GetPartCount() >= 2;) {
                Zelta::MeshPart* part = desc->m_PartList[p].get();
                if (!part || !part->m_Selected || part->m_LinkMark != 0) {
                    ++p;
                    continue;
                }
                releaseOnce();
                // Has to come before the erase, which frees the part the records may still point
                // to.
                ForgetMeshPart(part);
                desc->m_PartList.erase(desc->m_PartList.begin() + static_cast<std::ptrdiff_t>(p));
                desc->m_SelectedPart = 0;
                m_State.m_SelectedPart = -1;
            }
        } else if (compound->m_Members.size() == 1) {
            warn(
                L"At least 1 part must be present.  To delete the entire object, enter 'World' mode and press "
                L"delete");
        } else if (i > 0) {
            // The description is just noted here. Deleting it at once would change the member list
            // this loop is running over.
            releaseOnce();
            doomed.push_back(desc);
        } else {
            warn(
                L"This is a parent object.  At least 1 part must be present.  To replace this part first add a "
                L"new part, then deletion of this part will be permitted");
        }
    }
    if (removed) {
        // Deleting a description renumbers every reference to those after it, the compound's
        // members included, whatever their order.
        for (Zelta::MeshDesc* desc : doomed) DeleteMesh(desc, 0, 0);
        // The root is looked up again because its index may have moved with the deletions.
        const auto rootAt = std::find(scene->meshDescs.begin(), scene->meshDescs.end(), root);
        if (rootAt != scene->meshDescs.end())
            RecreateMeshDescriptionObjects(static_cast<std::int32_t>(rootAt - scene->meshDescs.begin()));
    }
    if (zeIEditorServices* editor = GetEditorServices()) {
        editor->RefreshToolDialogs();
        editor->RefreshCarMeshLists();
    }
    RefreshPropertyValues();
    return 1;
}

// Compares addresses only, and must run before the part is freed. The record's source description
// stays as it is, since the description outlives the part.
void zeSceneryBuilder::ForgetMeshPart(const Zelta::MeshPart* part) {
    for (std::vector<EditorInstanceRecord>& list : m_State.m_ObjectLists)
        for (EditorInstanceRecord& r : list)
            if (r.m_SourcePart == part) r.m_SourcePart = nullptr;
}

// ---- The model-file shape ----

int zeSceneryBuilder::CreateFilePreview() {
    // SelectShape stores the list before calling, so this check holds for the file shape alone.
    if (!Scene() || m_State.m_CurrentList != BuilderState::kFile) return 1;
    std::vector<EditorInstanceRecord>& list = m_State.m_ObjectLists[BuilderState::kFile];
    std::wstring path;
    if (!ChooseModelFile(path)) return 1;
    Zelta::zeIMeshManager* meshes = Meshes();
    if (!meshes) return 1;
    EnsureDefaultMaterial();
    // The file must read as a model before the old object goes: a file that does not keeps it.
    Zelta::Mesh::zeIStaticMesh* mesh =
        meshes->CreateStaticMesh(L"File Candidate", path, kDefaultMaterial, nullptr, 0, nullptr);
    Zelta::Mesh::zeIStaticMeshData* data = MeshData0(mesh);
    if (!mesh || !data || data->GetPartCount() < 1 || data->GetPartVertexCount(0) < 1) {
        // The mesh loader has said why.
        if (mesh) meshes->DeleteStaticMesh(mesh, 0);
        return 1;
    }
    // The candidate was made to test the file and goes again at once; the mesh that is kept is
    // created below under its lasting name.
    meshes->DeleteStaticMesh(mesh, 0);
    // The list is empty when the box model did not load at the start. Otherwise the existing
    // record is reused, and with it the position, rotation and scale the user had set.
    if (list.empty()) list.emplace_back();
    EditorInstanceRecord& r = list.front();
    Zelta::zeIEventManager* world = WorldEvents();
    DeleteInstance(r.m_pMesh, r.m_pInstance, nullptr);
    DeleteInstance(r.m_pMesh, r.m_pInstance2, world);
    // The old mesh has to go before the new one is created, because the manager would answer the
    // name "File" with the old mesh.
    if (r.m_pMesh) meshes->DeleteStaticMesh(r.m_pMesh, 0);
    r.m_pMesh = meshes->CreateStaticMesh(L"File", path, kDefaultMaterial, nullptr, 0, nullptr);
    // Both instances were cleared above, so the record stays in the list without engine objects,
    // and code that walks the lists skips it.
    if (!r.m_pMesh) return 1;
    const Vec3 zero(0, 0, 0), one(1, 1, 1);
    r.m_pInstance = r.m_pMesh->CreateInstance(L"File Preview Instance", zero, one, zero, 0);
    r.m_pInstance2 = r.m_pMesh->CreateInstance(L"File Preview Instance", zero, one, zero, 0);
    // Only the second instance is registered with the world, as with the other shapes.
    AddToWorld(r.m_pInstance2, world);
    Zelta::SceneRecord* scene = Scene();
    // An index outside the scene's materials leaves the created material on the mesh.
    if (InRange(m_State.m_MaterialIndex, scene->materials) &&
        scene->materials[static_cast<std::size_t>(m_State.m_MaterialIndex)])
        r.m_pMesh->SetMaterial(scene->materials[static_cast<std::size_t>(m_State.m_MaterialIndex)]->m_Material, 1);
    // The new instances have had neither visibility nor transforms from the builder so far: the
    // first call sets whether they show in the present mode, the second gives the world instance
    // the record's numbers.
    ShowCurrentList();
    ApplyObjectTransforms();
    return 1;
}
