/*
 * Builds and tears down the engine objects behind a scene's mesh descriptions. PopulateScenery
 * drops what the theme rules exclude, finds or makes the first pass's material, then the later
 * passes' materials, then the static mesh, billboard or tree that draws with them, and keeps the
 * result in m_Mesh. ReleaseMeshDescriptionEntity undoes this and finds the later materials again
 * by name, so both directions depend on one naming scheme. Materials are shared by name, and a new
 * one made for a description also gets a record in a scene's material list.
 */
#include "engine/project/ThemeScenery.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/Animation.h"
#include "engine/core/Delegate.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/billboard/Billboard.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/proceduralgardens/Branch.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/Wind.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDescriptionBlock.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"

namespace Zelta::Project {

namespace {

// Made only by the two base libraries of the "Tropical" theme.
constexpr std::array<std::wstring_view, 8> kGardenPieces{L"YellowFlower",   L"RedFlower",          L"SmallGreenPlant",
                                                         L"HedgeArcWide",   L"HedgeArc1Flower",    L"HedgeArc2Flower",
                                                         L"HedgeRectangle", L"HedgeArcSmallFlower"};
// Never made as scenery.
constexpr std::array<std::wstring_view, 5> kCastleAndRailPieces{L"CastleLFBlue", L"CastleLFOrange", L"CastleLFYellow",
                                                                L"CastleLFRed", L"RailAlpha"};
constexpr std::wstring_view kTrunk = L"Trunk1";

// Material kinds with a meaning of their own.
constexpr std::int32_t kTerrainTexturedKind = 14;
constexpr std::int32_t kWaterfallKind = 18;
constexpr std::int32_t kMistKind = 19;
constexpr float kWaterfallScrollSpeed = 1.0f / 90.0f;
constexpr float kWaterfallFadeSpeed = 1.0f / 120.0f;
// Destination blend 2 (one): additive, drawn without depth writes.
constexpr std::int32_t kAdditiveDestBlend = 2;
constexpr std::uint32_t kAlphaGreaterEqual = 7;
constexpr float kTerrainBillboardDrawDistance = 1000.0f;
// The levels of a static mesh whose parts carry further levels of detail.
constexpr float kSecondLevelDistance = 400.0f;
constexpr float kThirdLevelDistance = 800.0f;
constexpr std::int32_t kModeTerrainBound = 1;

template <std::size_t N>
bool IsOneOf(const std::wstring& name, const std::array<std::wstring_view, N>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Shader switches by material kind. The two lists share no kind, so MakeMaterial turns on at most
// one: kind 14 gives B on and A off, kind 11 the reverse, kind 18 neither.
bool SwitchBOn(std::int32_t kind) { return kind == 10 || kind == 12 || kind == 14 || kind == 26; }
bool SwitchAOn(std::int32_t kind) { return kind == 11 || kind == 17; }

// The numeric part of a material record or render pass, as a new material takes it.
void ApplyNumericFields(zeIMaterial& material, const MaterialDescriptionRecord& fields) {
    const auto& c = fields.m_Colours;
    material.SetColour1(c[0].x, c[0].y, c[0].z, c[0].w);
    material.SetColour2(c[1].x, c[1].y, c[1].z, c[1].w);
    material.SetColour3(c[2].x, c[2].y, c[2].z, c[2].w);
    material.SetAlphaBlendEnable(static_cast<std::uint32_t>(fields.m_AlphaBlendEnable));
    material.SetSrcBlend(static_cast<std::uint32_t>(fields.m_SrcBlend));
    material.SetDestBlend(static_cast<std::uint32_t>(fields.m_DestBlend));
    material.SetAlphaTestEnable(static_cast<std::uint32_t>(fields.m_AlphaTestEnable));
    material.SetAlphaRef(static_cast<std::uint32_t>(fields.m_AlphaRef));
    // Depth writes are only turned off here, not back on, so this expects a newly made material
    // that still has its initial setting.
    if (fields.m_DestBlend == kAdditiveDestBlend) material.SetZWriteEnable(0);
}

// The scene whose material records receive the ones made for descriptions: the first of the
// shared table, else the project's own first scene.
SceneRecord* MaterialRecordScene(zeProject* project) {
    if (g_SceneTable && g_SceneTable->count > 0 && g_SceneTable->scenes[0]) return g_SceneTable->scenes[0];
    return project ? project->GetFirstScene() : nullptr;
}

// The leaf material of a tree from its first child, when that is a leaf cluster; empty otherwise.
std::wstring CreateLeafMaterial(zeProject* project, SceneRecord* scene, MeshDesc& tree) {
    if (tree.m_ChildList.empty()) return {};
    const std::int32_t index = tree.m_ChildList.front();
    // The child index is stored data and may lie outside the scene's table; the tree is then built
    // with an empty leaf material name.
    if (index < 0 || index >= scene->GetMeshDescCount()) return {};
    MeshDesc* leaves = scene->meshDescs[static_cast<std::size_t>(index)];
    if (!leaves || leaves->m_Kind != MeshDesc::kVegetationBillboard) return {};
    const std::wstring name = tree.m_Name + L" Leaf Material";
    // The name above is only a fallback: leaves that already have a material name keep it. For a
    // tree "Oak" with unnamed leaves the material becomes "Oak Leaf Material", and that name is
    // also stored in the leaves' description.
    zeIMaterial* material = CreateMaterialForRecord(leaves, &name, project, scene, index, nullptr);
    if (!material) return {};
    const MaterialDescriptionRecord settings = leaves->FirstPass() ? *leaves->FirstPass() : MaterialDescriptionRecord{};
    const auto& c = settings.m_Colours;
    // Set again although a newly made material already has these values, because the call may have
    // returned an existing material with other settings.
    material->SetColour1(c[0].x, c[0].y, c[0].z, c[0].w);
    material->SetColour2(c[1].x, c[1].y, c[1].z, c[1].w);
    material->SetColour3(c[2].x, c[2].y, c[2].z, c[2].w);
    // Without render passes the blend and alpha-test state stays as found, while the colours above
    // come from a default record.
    if (!leaves->m_RenderPasses.empty()) {
        material->SetAlphaBlendEnable(static_cast<std::uint32_t>(settings.m_AlphaBlendEnable));
        material->SetSrcBlend(static_cast<std::uint32_t>(settings.m_SrcBlend));
        material->SetDestBlend(static_cast<std::uint32_t>(settings.m_DestBlend));
        material->SetAlphaTestEnable(static_cast<std::uint32_t>(settings.m_AlphaTestEnable));
        material->SetAlphaRef(static_cast<std::uint32_t>(settings.m_AlphaRef));
        if (settings.m_DestBlend == kAdditiveDestBlend) material->SetZWriteEnable(0);
    }
    material->SetAlphaFunc(kAlphaGreaterEqual);
    material->SetShaderSwitchA(0);
    material->SetShaderSwitchB(0);
    // The material found may bear the leaves' own name rather than the one asked for.
    return material->GetName();
}

// Each render pass draws the whole mesh again with its own material, after the passes before it:
// one mesh group per pass, in pass order (billboards and trees do the same).
zeIEntity* CreateStaticMeshEntity(MeshDesc& desc, const std::wstring& material,
                                  const std::vector<std::wstring>& laterPasses) {
    std::vector<std::wstring> files;
    for (const auto& part : desc.m_PartList) files.push_back(part->m_FilePath);
    zeIMeshManager* meshes = GetMeshManager();
    const MeshPart* first = desc.m_PartList.empty() ? nullptr : desc.m_PartList.front().get();
    // The first part's further levels decide whether the mesh switches detail with distance.
    const std::int32_t secondLevel = first ? first->m_Levels[1].VertexCount() : 0;
    const std::int32_t thirdLevel = first ? first->m_Levels[2].VertexCount() : 0;
    if (secondLevel < 1 && laterPasses.empty())
        return meshes->CreateStaticMeshFromFiles(desc.m_Name, files, material, &desc, 0, nullptr);
    // Sized once, before addresses are taken: parts points into this vector, so growing it later
    // would leave those pointers dangling.
    std::vector<Mesh::zeMeshPartDescription> passes(laterPasses.size() + 1);
    std::vector<Mesh::zeMeshPartDescription*> parts;
    for (std::size_t p = 0; p < passes.size(); ++p) {
        Mesh::zeMeshPartDescription& part = passes[p];
        // Every level names the same files and differs only in its distance. With vertices in the
        // second level, none in the third and one later pass, there are two part descriptions,
        // each with levels at 0 and 400.
        part.m_Levels.emplace_back(0.0f, files);
        if (secondLevel > 0) part.m_Levels.emplace_back(kSecondLevelDistance, files);
        if (secondLevel > 0 && thirdLevel > 0) part.m_Levels.emplace_back(kThirdLevelDistance, files);
        // Pass p takes the name at p - 1, since laterPasses starts with the second pass.
        part.m_Material = p == 0 ? material : laterPasses[p - 1];
        part.m_UserData = &desc;
        parts.push_back(&part);
    }
    Mesh::zeIStaticMesh* mesh = meshes->CreateStaticMeshParts(desc.m_Name, parts, 0, nullptr);
    // A later pass draws the same triangles again: only the first answers picking, and only it
    // casts a shadow.
    for (std::int32_t g = 1; mesh && g < mesh->GetMeshGroupCount(); ++g)
        if (auto* group = dynamic_cast<Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(g))) {
            group->SetPickable(0);
            group->SetShadows(0);
        }
    return mesh;
}

// The engine material of render pass `pass` (1 or more) of a description whose first pass draws
// with `material`.
std::wstring PassMaterialName(const std::wstring& material, std::size_t pass) {
    // Pass indexes count from 0 but the names from 1: material "Stone" with pass 1 gives "Stone
    // Pass 2". Creation and release both call this, which lets release find the materials without
    // a stored list.
    return material + L" Pass " + std::to_wstring(pass + 1);
}

// Makes a material without looking for one of the same name; both callers do that first. The
// textures come by value because the terrain kind replaces them. Returns null when the manager
// makes none.
zeIMaterial* MakeMaterial(const std::wstring& name, const MaterialDescriptionRecord& fields,
                          std::vector<std::wstring> textures, const std::wstring& vertexShader,
                          const std::wstring& pixelShader, const SceneRecord& scene) {
    const std::int32_t kind = fields.m_Kind;
    // Terrain-textured materials ignore the caller's textures and take the scene's terrain entries
    // in index order. Without a main block the caller's list stands.
    if (kind == kTerrainTexturedKind && scene.mainBlock) {
        textures.clear();
        for (std::int32_t i = 0; i < SceneRecord::kTerrainTextureCount; ++i)
            textures.push_back(scene.GetMainBlockEntry(SceneRecord::kFirstTerrainTexture + i));
    }
    zeIMaterialManager* materials = GetMaterialManager();
    zeIMaterial* material = nullptr;
    if (kind == kWaterfallKind)
        material = materials->CreateWaterFallMaterial(name, textures, vertexShader, pixelShader, 1,
                                                      kWaterfallScrollSpeed, kWaterfallFadeSpeed, 0, nullptr);
    else if (kind == kMistKind)
        material = materials->CreateMistMaterial(name, textures, vertexShader, pixelShader, 0, nullptr);
    else
        material = materials->CreateMaterialTextures(name, textures, vertexShader, pixelShader, 1, 1, 0, nullptr);
    if (!material) return nullptr;
    ApplyNumericFields(*material, fields);
    material->SetAlphaFunc(kAlphaGreaterEqual);
    material->SetShaderSwitchB(SwitchBOn(kind) ? 1 : 0);
    material->SetShaderSwitchA(SwitchAOn(kind) ? 1 : 0);
    return material;
}

// The materials of a description's passes after the first, made from the passes as they are now
// (they live as long as the description's engine object); their names, in pass order.
std::vector<std::wstring> CreatePassMaterials(const SceneRecord& scene, const MeshDesc& desc,
                                              const std::wstring& material) {
    // The list can be shorter than the later passes, because a null pass or one whose material
    // cannot be made is skipped. Names still follow the pass index: with a null second pass, the
    // third remains "Stone Pass 3" but comes first here.
    std::vector<std::wstring> names;
    zeIMaterialManager* materials = GetMaterialManager();
    for (std::size_t p = 1; p < desc.m_RenderPasses.size(); ++p) {
        const MaterialDescriptionRecord* pass = desc.m_RenderPasses[p].get();
        if (!pass) continue;
        const std::wstring name = PassMaterialName(material, p);
        // A material already under this name is used unchanged, so edited pass values take effect
        // only after release has deleted the old one.
        if (!materials->FindMaterial(name)) {
            std::wstring vertexShader, pixelShader;
            std::vector<std::wstring> textures;
            GetRenderPassShaders(desc, p, textures, vertexShader, pixelShader, scene);
            if (!MakeMaterial(name, *pass, textures, vertexShader, pixelShader, scene)) continue;
        }
        names.push_back(name);
    }
    return names;
}

zeIEntity* CreateBillboardEntity(MeshDesc& desc, const std::wstring& material,
                                 const std::vector<std::wstring>& laterPasses, bool grassWind) {
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    Mesh::zeIBillboard* billboard =
        GetMeshManager()->CreateBillboard(desc.m_Name, material, &desc, 0, nullptr, laterPasses);
    if (!billboard) return nullptr;
    if (desc.m_AutoInstancing == kModeTerrainBound) billboard->SetDrawDistance(kTerrainBillboardDrawDistance);
    // Each billboard tells the vegetation which wind it sways with just before it draws.
    auto* events = dynamic_cast<zeIEventManager*>(billboard);
    if (events && vegetation) {
        // Grass wind needs all three: the grass wind exists, the description has wind on, and its
        // real-time wind is off. Other billboards still register, with kWindValueNone, so each
        // states its own choice before drawing.
        const bool grass = grassWind && desc.m_WindEnabled == 1 && desc.m_RealTimeWind == 0;
        const std::uint32_t value = grass ? ProceduralGardens::kWindValueGrass : ProceduralGardens::kWindValueNone;
        events->RegisterEvent(ZE_EVENT_RENDER, zeDelegate::Make<&zeIProceduralGardensManager::SelectWind>(vegetation),
                              dynamic_cast<zeIProcess*>(vegetation), value, kUnlimitedLifetime, 0.0f, 0, true);
        events->Dispatch(ZE_EVENT_HOUSEKEEPING);
    }
    return billboard;
}

zeIEntity* CreateTreeEntity(zeProject* project, SceneRecord* scene, MeshDesc& desc, const std::wstring& material,
                            const std::vector<std::wstring>& laterPasses) {
    const std::wstring leafMaterial = CreateLeafMaterial(project, scene, desc);
    const std::int32_t definition = desc.m_TreeDefinition;
    if (definition < 0 || definition >= static_cast<std::int32_t>(scene->treeDefinitions.size())) return nullptr;
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    if (!vegetation) return nullptr;
    return vegetation->CreateBranch(desc.m_Name, scene->treeDefinitions[static_cast<std::size_t>(definition)], material,
                                    leafMaterial, project->FillVegetationSettings(desc), 0, nullptr, laterPasses);
}

// Drops every entry equal to the address without touching the object; a null list means there is
// nothing to update.
void ForgetCreatedObject(std::vector<void*>* createdObjects, void* object) {
    if (createdObjects) std::erase(*createdObjects, object);
}

}  // namespace

ProceduralGardens::zeVegetationSettings* zeProject::FillVegetationSettings(const MeshDesc& desc) {
    // One settings object per description, keyed by the description's address and made on first
    // use. Later calls refill the same object, so its address holds for as long as the map entry
    // does.
    auto& settings = m_VegetationSettings[&desc];
    if (!settings) settings = std::make_unique<ProceduralGardens::zeVegetationSettings>();
    settings->windEnabled = desc.m_WindEnabled;
    settings->swayStrength = desc.m_TurbulenceMultiplier;
    settings->bendStrength = desc.m_BendMultiplier;
    settings->shadows = desc.m_CastShadows;
    // Nothing of a description hides the trunk.
    settings->hideTrunk = 0;
    return settings.get();
}

// True means the description gets no entity. Leaf clusters already fail the kind test, as they are
// drawn through their tree. A piece such as "HedgeRectangle" is dropped unless the project file is
// one of the two Tropical libraries; even there, a terrain-bound one still needs the second theme
// flag.
bool IsSceneryFiltered(const zeProject& project, const MeshDesc& desc) {
    const std::int32_t kind = desc.m_Kind;
    if (kind != MeshDesc::kStaticMesh && kind != MeshDesc::kBillboard && kind != MeshDesc::kVegetation) return true;
    if (project.GetThemeFlag1() == 0 && (kind == MeshDesc::kVegetation || desc.m_Name == kTrunk)) return true;
    const std::wstring& file = project.GetFileName();
    if (file != kTropicalBaseLibrary && file != kTropicalBuilderLibrary && IsOneOf(desc.m_Name, kGardenPieces))
        return true;
    if (IsOneOf(desc.m_Name, kCastleAndRailPieces)) return true;
    return project.GetThemeFlag2() == 0 && desc.m_AutoInstancing == kModeTerrainBound;
}

// Returns 1 even when nothing is made, so only m_Mesh shows the outcome, and a filtered
// description leaves that untouched. Release an earlier entity before calling again: the
// assignment at the end replaces the pointer without deleting anything.
int zeProject::PopulateScenery(zeIWorld*, SceneRecord* scene, MeshDesc* desc, std::int32_t index) {
    if (!scene || !desc) return 1;
    zeIProceduralGardensManager* vegetation = GetProceduralGardensManager();
    const ProceduralGardens::zeIWind* grassWind =
        vegetation ? vegetation->FindWind(ProceduralGardens::kWindGrass) : nullptr;
    if (IsSceneryFiltered(*this, *desc)) return 1;

    RefreshLoadingScreen();
    // Comes before the later passes' materials because their names are built from this one's. If
    // no material results, m_MaterialName serves instead; the call has filled it in if it was
    // empty.
    zeIMaterial* material = CreateMaterialForRecord(desc, nullptr, this, scene, index, nullptr);
    const std::wstring materialName = material ? material->GetName() : desc->m_MaterialName;
    zeIEntity* entity = nullptr;
    const std::vector<std::wstring> laterPasses = CreatePassMaterials(*scene, *desc, materialName);
    switch (desc->m_Kind) {
        case MeshDesc::kStaticMesh: entity = CreateStaticMeshEntity(*desc, materialName, laterPasses); break;
        case MeshDesc::kBillboard:
            entity = CreateBillboardEntity(*desc, materialName, laterPasses, grassWind != nullptr);
            break;
        case MeshDesc::kVegetation: entity = CreateTreeEntity(this, scene, *desc, materialName, laterPasses); break;
        default: break;
    }
    desc->m_Mesh = entity;
    return 1;
}

// Finds or makes the material for a record or, when record is null, for a description. If both are
// given the record wins and desc and nameOverride go unread. Null comes back without a scene,
// without either source, or when creation fails.
zeIMaterial* CreateMaterialForRecord(MeshDesc* desc, const std::wstring* nameOverride, zeProject* project,
                                     SceneRecord* scene, std::int32_t index, MaterialDescriptionRecord* record) {
    if (!scene || (!desc && !record)) return nullptr;
    MaterialDescriptionRecord fields;
    std::wstring name, vertexShader, pixelShader;
    std::vector<std::wstring> textures;
    if (record) {
        fields = *record;
        name = record->m_Name;
        GetMaterialRecordShaders(*record, textures, vertexShader, pixelShader, *scene);
    } else {
        // The description's own name wins over nameOverride, which wins over the default: an
        // unnamed material of "Bench" becomes "Bench Material". The choice is written back because
        // release builds the later passes' names from it.
        if (!desc->m_MaterialName.empty()) {
            name = desc->m_MaterialName;
        } else {
            name = nameOverride ? *nameOverride : desc->m_Name + L" Material";
            desc->m_MaterialName = name;
        }
        GetMeshDescriptionShaders(desc, index, textures, vertexShader, pixelShader, *scene);
        if (const MaterialDescriptionRecord* pass = desc->FirstPass()) fields = *pass;
    }
    // An existing material is returned with its settings untouched and gets no new record, which
    // keeps repeated calls from adding duplicates to the scene's list.
    if (zeIMaterial* existing = GetMaterialManager()->FindMaterial(name)) return existing;
    zeIMaterial* material = MakeMaterial(name, fields, textures, vertexShader, pixelShader, *scene);
    if (!material) return nullptr;

    if (!record) {
        if (SceneRecord* target = MaterialRecordScene(project)) {
            // The scene's list holds this raw pointer from here on. The new record also becomes
            // the current one: with five records before, currentMaterial is set to 5.
            auto* made = new MaterialDescriptionRecord(fields);
            made->m_Name = name;
            made->m_Material = material;
            target->materials.push_back(made);
            target->currentMaterial = static_cast<std::int32_t>(target->materials.size()) - 1;
        }
    }
    return material;
}

int ReleaseMeshDescriptionEntities(SceneRecord* scene, std::vector<void*>* createdObjects) {
    if (!scene) return 1;
    for (MeshDesc* desc : scene->meshDescs) ReleaseMeshDescriptionEntity(desc, createdObjects);
    return 1;
}

// Deletes the animations, then the entity, then the later passes' materials; the first pass's
// material stays with the manager. Pointers are cleared on the way, so a second call finds nothing
// to delete.
int ReleaseMeshDescriptionEntity(MeshDesc* desc, std::vector<void*>* createdObjects) {
    if (!desc) return 1;
    IZelta* root = ::Zelta::Zelta::GetInstance();
    const auto release = [&](zeIAnimation*& animation) {
        if (!animation) return;
        ForgetCreatedObject(createdObjects, animation);
        root->DeleteAnimation(animation, 0);
        animation = nullptr;
    };
    release(desc->m_Animation);
    for (auto& part : desc->m_PartList) release(part->m_Animation);
    zeIEntity* entity = desc->m_Mesh;
    // Cleared before the switch, so that a leaf cluster also drops its pointer although the shared
    // entity is not deleted through it.
    desc->m_Mesh = nullptr;
    if (!entity) return 1;
    switch (desc->m_Kind) {
        case MeshDesc::kStaticMesh:
            GetMeshManager()->DeleteStaticMesh(dynamic_cast<Mesh::zeIStaticMesh*>(entity), 0);
            break;
        case MeshDesc::kBillboard:
            GetMeshManager()->DeleteBillboard(dynamic_cast<Mesh::zeIBillboard*>(entity), 0);
            break;
        case MeshDesc::kVegetation:
            if (zeIProceduralGardensManager* vegetation = GetProceduralGardensManager())
                vegetation->DeleteBranch(dynamic_cast<ProceduralGardens::zeIBranch*>(entity), 0);
            break;
        // A leaf cluster shares its tree's entity.
        default: return 1;
    }
    // The later passes' materials go with the entity: the next build makes them from the passes
    // as they are then.
    zeIMaterialManager* materials = GetMaterialManager();
    // Runs to the fixed maximum and not to the present pass count, because passes may have been
    // removed since the materials were made; names without a material are just not found. The
    // entity goes first, since it draws with these materials.
    for (std::size_t p = 1; p < MeshDesc::kMaxRenderPasses; ++p)
        if (zeIMaterial* pass = materials->FindMaterial(PassMaterialName(desc->m_MaterialName, p)))
            materials->DeleteMaterial(pass, 0);
    return 1;
}

}  // namespace Zelta::Project
