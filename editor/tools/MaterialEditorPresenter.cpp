/*
 * Edits the current scene's material descriptions and keeps a plain view of the current one for
 * the dialog to show. An edit goes first into the description record, then into its engine
 * material if it has one, then through Propagate into the first render pass of the meshes that
 * carry the description's name. InitDialog rebuilds the view from the records, so edits that
 * change which fields are available end by calling it. The scene's currentMaterial index is the
 * shared state: Current looks it up anew each time, and adding, choosing or fetching a material
 * moves it before the view is rebuilt.
 */
#include "editor/tools/MaterialEditorPresenter.h"

#include <algorithm>
#include <optional>
#include <set>

#include "editor/tools/MaterialToolEngine.h"
#include "editor/tools/TextureLibraryPresenter.h"
#include "engine/material/Material.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/MeshRenderPage.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

using Zelta::MaterialDescriptionRecord;
using Zelta::MeshDesc;
using Zelta::SceneRecord;

namespace {

// The row of the first preset group that a new description starts with.
constexpr std::int32_t kBumpPreset = 2;
// Blend values are stored as 1 to 13 while the list rows run from 0 to 12, so reading and writing
// shift by one.
constexpr std::int32_t kBlendCount = 13;

std::int32_t TextureCount(const SceneRecord& scene) { return static_cast<std::int32_t>(scene.textures.size()); }

// A texture index that names an entry of the scene's list; others mean no texture.
bool IsSceneTexture(const SceneRecord& scene, std::int32_t index) {
    // A null entry inside the range counts as no texture too, so callers may dereference the entry
    // once this returns true.
    return index >= 0 && index < TextureCount(scene) && scene.textures[static_cast<std::size_t>(index)];
}

// No texture gives an empty path, which is what CreateMaterial receives for an unused stage.
std::wstring TexturePath(const SceneRecord& scene, std::int32_t index) {
    return IsSceneTexture(scene, index) ? scene.textures[static_cast<std::size_t>(index)]->m_Path : std::wstring();
}

// The two kinds of mesh that PutToSelected may write to; others are passed over.
bool IsMeshKind(std::int32_t kind) { return kind == MeshDesc::kStaticMesh || kind == MeshDesc::kBillboard; }

// Copies the settings but not the name or the engine material pointer, so the pass keeps its own.
// A field added to the description that meshes should receive has to be added here as well as in
// the edit that changes it.
void CopyIntoPass(MaterialDescriptionRecord& pass, const MaterialDescriptionRecord& from) {
    pass.m_Kind = from.m_Kind;
    pass.m_ShaderValue2 = from.m_ShaderValue2;
    pass.m_ShaderValue3 = from.m_ShaderValue3;
    pass.m_TextureCount = from.m_TextureCount;
    pass.m_Textures = from.m_Textures;
    pass.m_AlphaBlendEnable = from.m_AlphaBlendEnable;
    pass.m_SrcBlend = from.m_SrcBlend;
    pass.m_DestBlend = from.m_DestBlend;
    pass.m_AlphaTestEnable = from.m_AlphaTestEnable;
    pass.m_AlphaRef = from.m_AlphaRef;
    pass.m_PresetIndex = from.m_PresetIndex;
    pass.m_Colours = from.m_Colours;
}

}  // namespace

// Null without a scene, with an index outside the list, or where the list holds a null entry, so
// callers need just the one test.
MaterialDescriptionRecord* MaterialEditorPresenter::Current() {
    SceneRecord* scene = CurrentScene();
    if (!scene || scene->currentMaterial < 0 || scene->currentMaterial >= static_cast<std::int32_t>(scene->materials.size()))
        return nullptr;
    return scene->materials[static_cast<std::size_t>(scene->currentMaterial)];
}

// Meshes are tied to a description by name, not by pointer: each mesh description with the same
// material name is reached, and two descriptions of one name would share their meshes. Only the
// first render pass is handed to the copy, and meshes without passes are skipped.
template <class Copy>
void MaterialEditorPresenter::Propagate(const MaterialDescriptionRecord& description, Copy copy) {
    SceneRecord* scene = CurrentScene();
    if (!scene) return;
    for (MeshDesc* desc : scene->meshDescs)
        if (desc && desc->m_MaterialName == description.m_Name && !desc->m_RenderPasses.empty())
            copy(*desc->m_RenderPasses.front());
}

// Prefers the current description's material and otherwise takes the first one found in the scene,
// so the preview has something to draw while the current description has no material. Null only
// when no description has one.
Zelta::zeIMaterial* MaterialEditorPresenter::PreviewMaterial() {
    if (const MaterialDescriptionRecord* description = Current(); description && description->m_Material)
        return description->m_Material;
    SceneRecord* scene = CurrentScene();
    if (!scene) return nullptr;
    for (const MaterialDescriptionRecord* description : scene->materials)
        if (description && description->m_Material) return description->m_Material;
    return nullptr;
}

// The fourth component is passed on as stored, although the swatches show and edit just the first
// three.
void MaterialEditorPresenter::ApplyColours(const MaterialDescriptionRecord& description) {
    if (Zelta::zeIMaterial* material = description.m_Material) {
        const auto& c = description.m_Colours;
        material->SetColour1(c[0].x, c[0].y, c[0].z, c[0].w);
        material->SetColour2(c[1].x, c[1].y, c[1].z, c[1].w);
        material->SetColour3(c[2].x, c[2].y, c[2].z, c[2].w);
    }
}

// Starts from an empty view, so whatever is not filled below stays disabled and blank. It leaves
// the records as they are but does push the stored colours and the preview material to the engine.
// Edits call it again after changing a record.
int MaterialEditorPresenter::InitDialog() {
    SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    DialogRefreshScope refreshing;
    m_View = {};
    for (const MaterialDescriptionRecord* description : scene->materials)
        m_View.materials.push_back(description ? description->m_Name : std::wstring());
    // Null descriptions were added as empty names, so a row number equals the material's index,
    // and the add entry sits at the row equal to the number of materials.
    m_View.materials.push_back(kAddItem);
    const MaterialDescriptionRecord* description = Current();
    m_View.materialSelection = description ? scene->currentMaterial : static_cast<std::int32_t>(scene->materials.size());
    if (description) {
        const MaterialDescriptionRecord& d = *description;
        m_View.hasDescription = true;
        m_View.shaderEnabled = true;
        const ShaderPresetTable& presets = RenderPagePresets();
        for (std::int32_t row = 0; row < presets.groups[0].count; ++row)
            m_View.shaders.push_back(presets.groups[0].slots[static_cast<std::size_t>(row)].name);
        // A preset index outside the group leaves the list with no selection instead of pointing
        // at a wrong row.
        m_View.shaderSelection = d.m_PresetIndex >= 0 && d.m_PresetIndex < presets.groups[0].count ? d.m_PresetIndex : -1;
        for (std::size_t n = 0; n < 4; ++n) {
            // A slot is offered only if the description's texture count reaches it. With a count
            // of 2, slots 0 and 1 are filled and slots 2 and 3 stay empty and disabled.
            if (d.m_TextureCount < static_cast<std::int32_t>(n) + 1) continue;
            m_View.textureEnabled[n] = true;
            // A null texture still gets a row, with an empty name, because the row number is used
            // as the texture index when a choice comes back.
            for (const Zelta::SceneTexture* texture : scene->textures)
                m_View.textures[n].push_back(texture ? TextureLibraryPresenter::FileNameOf(texture->m_Path) : std::wstring());
            m_View.textures[n].push_back(kNoTexture);
            // An index that names no texture selects the closing row. With five textures the rows
            // 0 to 4 are textures and row 5 means none.
            m_View.textureSelection[n] = IsSceneTexture(*scene, d.m_Textures[n]) ? d.m_Textures[n] : TextureCount(*scene);
        }
        m_View.switchesEnabled = true;
        m_View.alphaBlendChecked = d.m_AlphaBlendEnable == 1;
        m_View.alphaTestChecked = d.m_AlphaTestEnable == 1;
        m_View.blendEnabled = m_View.alphaBlendChecked;
        // The blend lists are filled only while blending is on; otherwise they are empty and the
        // stored blend values wait in the record.
        if (m_View.alphaBlendChecked) {
            for (const wchar_t* name : BlendNames()) {
                m_View.sourceBlends.push_back(name);
                m_View.destBlends.push_back(name);
            }
            // Value 5 selects row 4; values outside 1 to 13, such as 0, select nothing.
            const auto selection = [](std::int32_t value) { return value >= 1 && value <= kBlendCount ? value - 1 : -1; };
            m_View.sourceSelection = selection(d.m_SrcBlend);
            m_View.destSelection = selection(d.m_DestBlend);
        }
        m_View.thresholdEnabled = m_View.alphaTestChecked;
        if (m_View.alphaTestChecked) m_View.threshold = std::to_wstring(d.m_AlphaRef);
        for (std::size_t i = 0; i < 3; ++i)
            m_View.swatches[i] = SwatchOf(d.m_Colours[i].x, d.m_Colours[i].y, d.m_Colours[i].z);
        ApplyColours(d);
    }
    // Done without a current description too, as PreviewMaterial can then find another one.
    if (Zelta::zeIMaterial* material = PreviewMaterial()) m_Engine.SetPreviewMaterial(material);
    return 1;
}

// The row equal to the number of materials is the add entry; a lower one is an existing material.
void MaterialEditorPresenter::OnMaterialChoice(std::int32_t item) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !Zelta::g_SceneTable) return;
    const std::int32_t count = static_cast<std::int32_t>(scene->materials.size());
    if (item == count) {
        // The new description is made current inside this call, so InitDialog must come after it
        // to show the new one.
        AddMaterialDescription(Zelta::g_SceneTable->current);
        InitDialog();
        return;
    }
    // Choosing the current material again changes nothing and skips the rebuild.
    if (item == scene->currentMaterial || item < 0 || item > count) return;
    scene->currentMaterial = item;
    InitDialog();
}

void MaterialEditorPresenter::OnMaterialRename(const std::wstring& typed) {
    SceneRecord* scene = CurrentScene();
    if (!scene || !Current()) return;
    // The record holds the final name after this call, and the view's row is read back from it,
    // not from the typed text.
    RenameSceneMaterial(*scene, scene->currentMaterial, AddEntryList::RenameText(typed));
    m_View.materials[static_cast<std::size_t>(scene->currentMaterial)] = Current()->m_Name;
}

// The first description of a scene gets the fixed name and leaves the counter alone; later ones
// take the next number. The counter belongs to the presenter, so the numbers run on from one scene
// to another. The first two textures of the scene are used where they exist.
std::int32_t MaterialEditorPresenter::AddMaterialDescription(std::int32_t sceneIndex) {
    SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return 0;
    std::wstring name = L"Default Material";
    if (!scene->materials.empty()) name = sys::os::FormatW(L"Material Description # %d", ++m_nDescriptionCounter);
    return AddNamedMaterialDescription(sceneIndex, name, 0, 1);
}

// Appends the description and makes it current. It does not rebuild the view, so several can be
// added in a row and the caller decides when to refresh. The return is 0 whether or not the scene
// was found.
std::int32_t MaterialEditorPresenter::AddNamedMaterialDescription(std::int32_t sceneIndex, const std::wstring& name,
                                                                  std::int32_t texture1, std::int32_t texture2) {
    SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return 0;
    auto* record = new MaterialDescriptionRecord();
    // Cut so that the name stays shorter than kNameUnits; longer names lose their end.
    record->m_Name = name.substr(0, MaterialDescriptionRecord::kNameUnits - 1);
    // The preset goes in first, so that the textures and transparency values set below have the
    // last word.
    SetMaterialDialogValues(*record, kBumpPreset, RenderPagePresets());
    // A texture the scene does not have is none.
    record->m_Textures = {IsSceneTexture(*scene, texture1) ? texture1 : -1,
                          IsSceneTexture(*scene, texture2) ? texture2 : -1, -1, -1};
    record->m_AlphaBlendEnable = 0;
    record->m_SrcBlend = 5;
    record->m_DestBlend = 6;
    record->m_AlphaTestEnable = 0;
    record->m_AlphaRef = 0;
    // Made after the textures are settled, because the paths are looked up from the indices in the
    // record.
    record->m_Material =
        m_Engine.CreateMaterial(record->m_Name, TexturePath(*scene, record->m_Textures[0]), TexturePath(*scene, record->m_Textures[1]));
    // Taken before the push, when the size is the index the new entry is about to get. With three
    // materials the new one is number 3.
    scene->currentMaterial = static_cast<std::int32_t>(scene->materials.size());
    scene->materials.push_back(record);
    return 0;
}

// Settles the record's slots first, then hands the textures to the engine material and to the
// meshes, and rebuilds the view last.
void MaterialEditorPresenter::OnTextureChoice(const std::array<std::int32_t, 4>& selections) {
    SceneRecord* scene = CurrentScene();
    MaterialDescriptionRecord* d = Current();
    if (!scene || !d) return;
    for (std::size_t n = 0; n < 4; ++n) {
        // Slots beyond the description's texture count have a disabled list, so their selection
        // says nothing and the stored index is kept.
        if (d->m_TextureCount < static_cast<std::int32_t>(n) + 1) continue;
        const std::int32_t choice = selections[n];
        // The row after the last texture stores -1. A row that is neither that one nor a texture,
        // such as the -1 of a list without selection, leaves the slot as it was.
        if (choice == TextureCount(*scene)) d->m_Textures[n] = -1;
        else if (IsSceneTexture(*scene, choice)) d->m_Textures[n] = choice;
    }
    for (std::size_t n = 0; n < 4; ++n)
        if (IsSceneTexture(*scene, d->m_Textures[n]) && d->m_Material)
            m_Engine.SetStageTexture(d->m_Material, static_cast<std::int32_t>(n), TexturePath(*scene, d->m_Textures[n]));
    Propagate(*d, [&](MaterialDescriptionRecord& pass) {
        for (std::size_t n = 0; n < 4; ++n)
            if (IsSceneTexture(*scene, d->m_Textures[n])) pass.m_Textures[n] = d->m_Textures[n];
    });
    InitDialog();
}

// Applies a preset to the description. The preset sets the texture count, so the slots are trimmed
// after it and the meshes follow the trimmed result.
void MaterialEditorPresenter::OnShaderChoice(std::int32_t row) {
    MaterialDescriptionRecord* d = Current();
    if (!d || row < 0 || row >= RenderPagePresets().groups[0].count) return;
    SetMaterialDialogValues(*d, row, RenderPagePresets());
    // Slots the preset does not use are emptied. If the count drops from 4 to 2, slots 2 and 3
    // become -1.
    for (std::size_t n = 0; n < 4; ++n)
        if (d->m_TextureCount < static_cast<std::int32_t>(n) + 1) d->m_Textures[n] = -1;
    // The passes that mirror the description follow the preset too, with the cleared textures.
    Propagate(*d, [&](MaterialDescriptionRecord& pass) {
        pass.m_Kind = d->m_Kind;
        pass.m_ShaderValue2 = d->m_ShaderValue2;
        pass.m_ShaderValue3 = d->m_ShaderValue3;
        pass.m_TextureCount = d->m_TextureCount;
        pass.m_PresetIndex = d->m_PresetIndex;
        // Only cleared slots are carried over; where the description still has a texture, the pass
        // keeps the index it had.
        for (std::size_t n = 0; n < 4; ++n)
            if (d->m_Textures[n] == -1) pass.m_Textures[n] = -1;
    });
    InitDialog();
}

void MaterialEditorPresenter::OnAlphaSwitches(bool blend, bool test) {
    // Filling the check boxes is not a user's edit and must not write to the record.
    if (g_bRefreshingDialogs) return;
    MaterialDescriptionRecord* d = Current();
    if (!d) return;
    d->m_AlphaBlendEnable = blend ? 1 : 0;
    d->m_AlphaTestEnable = test ? 1 : 0;
    if (d->m_Material) {
        d->m_Material->SetAlphaBlendEnable(static_cast<std::uint32_t>(d->m_AlphaBlendEnable));
        d->m_Material->SetAlphaTestEnable(static_cast<std::uint32_t>(d->m_AlphaTestEnable));
    }
    Propagate(*d, [&](MaterialDescriptionRecord& pass) {
        pass.m_AlphaBlendEnable = d->m_AlphaBlendEnable;
        pass.m_AlphaTestEnable = d->m_AlphaTestEnable;
    });
    // Rebuilt because the switches decide whether the blend lists and the threshold are filled and
    // enabled.
    InitDialog();
}

void MaterialEditorPresenter::OnBlendChoice(std::int32_t source, std::int32_t destination) {
    if (g_bRefreshingDialogs) return;
    MaterialDescriptionRecord* d = Current();
    if (!d) return;
    // Row 4 is stored as value 5. A row of -1, from a list without selection, keeps the value
    // already stored.
    if (source >= 0 && source < kBlendCount) d->m_SrcBlend = source + 1;
    if (destination >= 0 && destination < kBlendCount) d->m_DestBlend = destination + 1;
    if (d->m_Material) {
        d->m_Material->SetSrcBlend(static_cast<std::uint32_t>(d->m_SrcBlend));
        d->m_Material->SetDestBlend(static_cast<std::uint32_t>(d->m_DestBlend));
    }
    Propagate(*d, [&](MaterialDescriptionRecord& pass) {
        pass.m_SrcBlend = d->m_SrcBlend;
        pass.m_DestBlend = d->m_DestBlend;
    });
}

// Writes whatever was typed as a whole number within 0 and kMaxThreshold; text that is not a
// number counts as 0.
void MaterialEditorPresenter::OnThresholdText(const std::wstring& text) {
    if (g_bRefreshingDialogs) return;
    MaterialDescriptionRecord* d = Current();
    if (!d) return;
    double value = 0.0;
    if (!ParseField(text, value)) value = 0.0;
    // Clamped while still a double, so a huge number cannot overflow the cast. The cast drops the
    // fraction: 12.7 becomes 12, and -3 has already become 0.
    d->m_AlphaRef = static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(kMaxThreshold)));
    if (d->m_Material) d->m_Material->SetAlphaRef(static_cast<std::uint32_t>(d->m_AlphaRef));
    Propagate(*d, [&](MaterialDescriptionRecord& pass) { pass.m_AlphaRef = d->m_AlphaRef; });
    if (m_View.hasDescription) m_View.threshold = std::to_wstring(d->m_AlphaRef);
}

// Only works out the text for the next value, held within 0 and kMaxThreshold. The record stays
// unchanged here; OnThresholdText is what writes it. Empty means there is no current description.
std::wstring MaterialEditorPresenter::StepThreshold(int delta) {
    const MaterialDescriptionRecord* d = Current();
    if (!d) return {};
    const double value = UpDownStep(d->m_AlphaRef, delta, 1.0, 0.0, kMaxThreshold);
    return std::to_wstring(static_cast<std::int32_t>(value));
}

void MaterialEditorPresenter::OnColourSwatch(std::int32_t which) {
    MaterialDescriptionRecord* d = Current();
    if (!d || which < 0 || which > 2) return;
    // A cancelled choice skips the block, and the steps below then repeat the stored colours.
    // Bytes become fractions, so 255 is stored as 1.0 and 51 as 0.2; the fourth component is not
    // touched.
    if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0})) {
        Zelta::Vec4& c = d->m_Colours[static_cast<std::size_t>(which)];
        c.x = (*colour)[0] / 255.0f;
        c.y = (*colour)[1] / 255.0f;
        c.z = (*colour)[2] / 255.0f;
    }
    for (std::size_t i = 0; i < 3; ++i) m_View.swatches[i] = SwatchOf(d->m_Colours[i].x, d->m_Colours[i].y, d->m_Colours[i].z);
    ApplyColours(*d);
    Propagate(*d, [&](MaterialDescriptionRecord& pass) { pass.m_Colours = d->m_Colours; });
}

// Finds which description the selected mesh uses by comparing engine material pointers, not names.
// The first match becomes current; without a match the current description stays.
void MaterialEditorPresenter::GetFromSelected() {
    SceneRecord* scene = CurrentScene();
    if (!scene) return;
    const std::int32_t selected = scene->GetCurrentMeshDesc();
    if (selected < 0 || selected >= scene->GetMeshDescCount() || !scene->meshDescs[static_cast<std::size_t>(selected)]) return;
    const MeshDesc& desc = *scene->meshDescs[static_cast<std::size_t>(selected)];
    Zelta::zeIMaterial* material =
        m_Engine.GetMeshMaterial(desc.m_Mesh, desc.m_Kind == MeshDesc::kVegetationBillboard ? 1 : 0);
    if (!material) return;
    for (std::size_t i = 0; i < scene->materials.size(); ++i)
        if (scene->materials[i] && scene->materials[i]->m_Material == material) {
            scene->currentMaterial = static_cast<std::int32_t>(i);
            InitDialog();
            return;
        }
}

// Gives the current description to the meshes the user has picked. A valid current mesh
// description is required even when items are selected; without one nothing is written.
void MaterialEditorPresenter::PutToSelected() {
    SceneRecord* scene = CurrentScene();
    const MaterialDescriptionRecord* d = Current();
    if (!scene || !d) return;
    const std::int32_t count = scene->GetMeshDescCount();
    const std::int32_t selected = scene->GetCurrentMeshDesc();
    if (selected < 0 || selected >= count || !scene->meshDescs[static_cast<std::size_t>(selected)]) return;
    const auto descAt = [&](std::int32_t i) {
        return i >= 0 && i < count ? scene->meshDescs[static_cast<std::size_t>(i)] : nullptr;
    };
    // A set, because the same mesh description can be picked in more than one way below and should
    // be written once.
    std::set<std::int32_t> targets;
    // Several selected items may share one mesh description. The material is stored there, so
    // unselected items of the same mesh change with them.
    for (const Zelta::SceneItem* item : scene->items)
        if (item && item->Selected() == 1)
            if (const MeshDesc* desc = descAt(item->m_MeshDescIndex); desc && IsMeshKind(desc->m_Kind))
                targets.insert(item->m_MeshDescIndex);
    for (std::int32_t i = 0; i < count; ++i) {
        const MeshDesc* desc = descAt(i);
        if (!desc || !IsMeshKind(desc->m_Kind) || !desc->m_Selected) continue;
        // A selected mesh description counts only if at least one of its parts is picked and that
        // part does not carry the link group mark.
        const bool partPicked = std::any_of(desc->m_PartList.begin(), desc->m_PartList.end(), [](const auto& part) {
            return part && part->m_Selected && part->m_LinkMark != Zelta::MeshPart::kLinkGroupMark;
        });
        if (partPicked) targets.insert(i);
    }
    // The entry cannot be null here, as the check at the top has already turned that case away.
    if (IsMeshKind(descAt(selected)->m_Kind)) targets.insert(selected);
    for (const std::int32_t i : targets) {
        MeshDesc& desc = *descAt(i);
        if (!desc.m_RenderPasses.empty()) CopyIntoPass(*desc.m_RenderPasses.front(), *d);
        // Set even for a mesh without render passes. This name is what Propagate looks for, so
        // from now on edits of the description reach this mesh's first pass.
        desc.m_MaterialName = d->m_Name;
        if (d->m_Material) m_Engine.SetMeshMaterial(desc.m_Mesh, d->m_Material);
    }
}

// Adds the eight standard descriptions to the current scene. The default textures have to be in
// the scene beforehand, since their indices are looked up here and stored. The last one added ends
// up current, and the view is not rebuilt.
void MaterialEditorPresenter::AddDefaultMaterials() {
    SceneRecord* scene = CurrentScene();
    if (!scene || !Zelta::g_SceneTable) return;
    const std::int32_t sceneIndex = Zelta::g_SceneTable->current;
    const std::wstring root = sys::os::PathToWide(sys::os::StartFolder());
    // Each default texture where the default textures put it, -1 where they did not.
    const auto texture = [&](std::size_t i) {
        return FindSceneTexture(*scene, TextureLibraryPresenter::kDefaultTextures[i], root);
    };
    struct Row {
        const wchar_t* name;
        std::size_t texture1, texture2;
    };
    // The numbers are positions in kDefaultTextures, not scene texture indices; the lambda above
    // translates them. Several rows share entry 1 as their second texture.
    static constexpr Row kRows[] = {
        {L"Default Material", 0, 1},       {L"Path Material", 2, 3},           {L"Path Wall Material", 4, 5},
        {L"Path Wall Top Material", 6, 7}, {L"Path Fence Material", 8, 1},     {L"Path Fence Top Material", 0, 1},
        {L"Path Sidewalk Material", 9, 10}, {L"Grass Entrance Material", 11, 1},
    };
    for (const Row& row : kRows) {
        AddNamedMaterialDescription(sceneIndex, row.name, texture(row.texture1), texture(row.texture2));
        // Only the fence gets transparency; the text is compared because comparing the pointers
        // would not compare the names.
        if (std::wstring(row.name) != L"Path Fence Material") continue;
        // The call above appends its record, so the last entry is the one just made.
        MaterialDescriptionRecord& fence = *scene->materials.back();
        fence.m_AlphaBlendEnable = 1;
        fence.m_SrcBlend = 5;
        fence.m_DestBlend = 6;
        fence.m_AlphaTestEnable = 1;
        fence.m_AlphaRef = 64;
        // The engine material was created before these values were set, so it has to be given each
        // of them separately to match the record.
        if (Zelta::zeIMaterial* material = fence.m_Material) {
            material->SetAlphaBlendEnable(1);
            material->SetSrcBlend(5);
            material->SetDestBlend(6);
            material->SetAlphaTestEnable(1);
            material->SetAlphaRef(64);
        }
    }
}

// Puts the preview on the scene's first material, whichever one is current, and clears the object
// map selection. Without a material there, the preview keeps what it has.
void MaterialEditorPresenter::ResetPreviewMaterials() {
    SceneRecord* scene = CurrentScene();
    if (!scene) return;
    if (!scene->materials.empty() && scene->materials.front() && scene->materials.front()->m_Material)
        m_Engine.SetPreviewMaterial(scene->materials.front()->m_Material);
    scene->currentObjectMapList = -1;
}

// Works from the records and not from the view. Each entry carries its slot, as slots without a
// texture are left out: with textures 3, -1 and 5 and a count of 3, the result has two entries,
// for slots 0 and 2.
std::vector<MaterialEditorPresenter::Thumbnail> MaterialEditorPresenter::Thumbnails() const {
    std::vector<Thumbnail> thumbnails;
    SceneRecord* scene = CurrentScene();
    const MaterialDescriptionRecord* d = Current();
    if (!scene || !d) return thumbnails;
    for (std::int32_t i = 0; i < 4 && i < d->m_TextureCount; ++i) {
        const std::int32_t index = d->m_Textures[static_cast<std::size_t>(i)];
        if (!IsSceneTexture(*scene, index)) continue;
        thumbnails.push_back({i, scene->textures[static_cast<std::size_t>(index)]->m_Preview});
    }
    return thumbnails;
}
