/*
 * Edits the render passes of the scene's selected mesh description and supplies the texts its
 * lists show. An edit finds the current pass through RenderPageCurrentPass, writes the user's
 * choice into that record, and in most cases calls RefreshMeshDescription so that the engine
 * objects are built again from it. The record is therefore written first and the rebuild comes
 * after. List positions double as stored indices or values, so the functions that fill the lists
 * and those that take a selection back must keep the same order. Replacing textures takes more
 * care, because other meshes may be drawing with the material that has to go.
 */
#include "game/builder/MeshRenderPage.h"

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <optional>
#include <vector>

#include "engine/material/Material.h"
#include "engine/material/MaterialManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/MeshPartsPage.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/builder/ShaderPresetTable.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"

namespace {

using Zelta::MeshDesc;
using RenderPass = Zelta::MeshDesc::RenderPass;

// Equals the number of entries in a pass's m_Textures, so a slot below this limit can index that
// array.
constexpr std::int32_t kTextureSlots = 4;

// The slots a pass uses: its texture count, held to the four it has.
std::int32_t UsedSlots(const RenderPass& pass) { return std::clamp(pass.m_TextureCount, 0, kTextureSlots); }

// Does nothing without a scene. The index is read at the time of the call, so a caller that
// changes the current description must do so before calling this.
void RefreshCurrentDescription() {
    if (Zelta::SceneRecord* scene = CurrentScene()) RefreshMeshDescription(scene->GetCurrentMeshDesc());
}

// The static meshes still drawing with `material` once the description's own objects are gone
// (the material editor's preview sphere shows the description's material): each takes the
// engine's lasting material, so that none draws with one deleted.
std::vector<Zelta::Mesh::zeIStaticMesh*> LendLastingMaterial(Zelta::zeIMaterial* material) {
    std::vector<Zelta::Mesh::zeIStaticMesh*> borrowers;
    Zelta::zeIMaterialManager* materials = Zelta::GetMaterialManager();
    Zelta::zeIMaterial* lasting =
        materials && materials->GetBaseMaterialCount() > 0 ? materials->GetMaterial(0) : nullptr;
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    // With nothing to lend, or when the material to be deleted is itself material 0, no mesh is
    // touched and the caller gets an empty list.
    if (!lasting || lasting == material || !meshes) return borrowers;
    for (std::int32_t i = 0; i < meshes->GetStaticMeshCount(); ++i) {
        Zelta::Mesh::zeIStaticMesh* mesh = meshes->GetStaticMesh(i);
        // A mesh is judged by its first group alone; a mesh without groups is passed over.
        Zelta::Mesh::zeIMeshGroup* group = mesh && mesh->GetMeshGroupCount() > 0 ? mesh->GetMeshGroup(0) : nullptr;
        if (!group || group->GetMaterial() != material) continue;
        mesh->SetMaterial(lasting, 1);
        borrowers.push_back(mesh);
    }
    // The caller keeps this list so that it can hand these same meshes the material made by the
    // rebuild.
    return borrowers;
}

}  // namespace

const ShaderPresetTable& RenderPagePresets() {
    // Built on the first call and shared from then on, so references into the table stay good for
    // the rest of the program.
    static const ShaderPresetTable presets;
    return presets;
}

// Kind 2 gives code 0 and kind 5 gives code 3. Preset lookups take this code, not the
// description's raw kind.
std::int32_t ShaderKindCode(std::int32_t kind) { return kind - 2; }

// Checks the stored index against the pass list on each call. An index in range can still give
// null when its entry holds no pass, so callers test the pointer.
RenderPass* RenderPageCurrentPass() {
    MeshDesc* desc = PartsPageDescription();
    if (!desc || desc->m_CurrentPass < 0 ||
        desc->m_CurrentPass >= static_cast<std::int32_t>(desc->m_RenderPasses.size()))
        return nullptr;
    return desc->m_RenderPasses[static_cast<std::size_t>(desc->m_CurrentPass)].get();
}

bool OffersPassChoice(const MeshDesc& desc) { return desc.m_Value852 == -1; }

std::vector<std::wstring> PassListEntries(const MeshDesc& desc) {
    std::vector<std::wstring> entries;
    // Passes are numbered from 1 for display, while the entry's position in the list stays the
    // pass index from 0.
    for (std::size_t i = 1; i <= desc.m_RenderPasses.size(); ++i) {
        wchar_t text[48];
        std::swprintf(text, std::size(text), L"       ---  Pass %d  ---", static_cast<int>(i));
        entries.emplace_back(text);
    }
    entries.emplace_back(kAddRenderPassEntry);
    return entries;
}

std::vector<std::wstring> ShaderPresetNames(std::int32_t kind) {
    std::vector<std::wstring> names;
    const std::int32_t group = ShaderPresetTable::GroupOfKind(ShaderKindCode(kind));
    // A kind without a preset group gives an empty list; the test must come before the group
    // number is used as an index.
    if (group < 0) return names;
    const ShaderPresetTable::Group& presets = RenderPagePresets().groups[static_cast<std::size_t>(group)];
    for (std::int32_t i = 0; i < presets.count; ++i) names.push_back(presets.slots[static_cast<std::size_t>(i)].name);
    return names;
}

const std::array<const wchar_t*, 13>& BlendNames() {
    static const std::array<const wchar_t*, 13> kNames{
        L"Zero",        L"One",          L"SrcColor",       L"InvSrcColor", L"SrcAlpha",
        L"InvSrcAlpha", L"DestAlpha",    L"InvDestAlpha",   L"DestColor",   L"InvDestColor",
        L"SrcAlphaSat", L"BothSrcAlpha", L"BothInvSrcAlpha"};
    return kNames;
}

std::vector<std::wstring> TextureListEntries() {
    std::vector<std::wstring> entries;
    // A null texture still gets an empty entry. Leaving it out would shift the later names, and
    // SetPassTextures stores the list position as the texture index.
    if (const Zelta::SceneRecord* scene = CurrentScene())
        for (const Zelta::SceneTexture* texture : scene->textures)
            entries.push_back(texture ? PartFileName(texture->m_Path) : std::wstring());
    entries.emplace_back(kNoTextureEntry);
    return entries;
}

bool SelectRenderPass(std::int32_t n) {
    MeshDesc* desc = PartsPageDescription();
    // Choosing the pass that is already current counts as no change.
    if (!desc || n < 0 || n == desc->m_CurrentPass) return false;
    const auto count = static_cast<std::int32_t>(desc->m_RenderPasses.size());
    if (n < count) {
        desc->m_CurrentPass = n;
        return true;
    }
    // Only the position straight after the passes appends: with three passes, 3 adds one and 4 is
    // refused.
    if (n > count || desc->m_RenderPasses.size() >= MeshDesc::kMaxRenderPasses) return false;
    RenderPass& pass = desc->AddRenderPass();
    SetRenderPassMaterial(pass, 0, RenderPagePresets(), ShaderKindCode(desc->m_Kind));
    pass.m_Textures = {-1, -1, -1, -1};
    pass.m_AlphaBlendEnable = 0;
    // Blend values are one above their position in BlendNames: 5 is entry 4, SrcAlpha, and 6 is
    // entry 5, InvSrcAlpha. They are set although blending starts switched off, so switching it on
    // has usable factors.
    pass.m_SrcBlend = 5;
    pass.m_DestBlend = 6;
    pass.m_AlphaTestEnable = 0;
    pass.m_AlphaRef = 0;
    // The count was taken before the append, so it is now the new pass's index. It must be set
    // before the page looks up the current pass again.
    desc->m_CurrentPass = count;
    RefreshCurrentDescription();
    return true;
}

bool ChooseShaderPreset(std::int32_t preset) {
    Zelta::SceneRecord* scene = CurrentScene();
    const MeshDesc* current = PartsPageDescription();
    if (!scene || !current || !RenderPageCurrentPass() || preset < 0) return false;
    // The pass index comes from the current description and is applied to each selected one,
    // whatever pass is current there.
    const std::int32_t p = current->m_CurrentPass;
    for (std::int32_t d = 0; d < scene->GetMeshDescCount(); ++d) {
        MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(d)];
        if (!desc || desc->m_Selected != 1 || static_cast<std::int32_t>(desc->m_RenderPasses.size()) <= p) continue;
        RenderPass* pass = desc->m_RenderPasses[static_cast<std::size_t>(p)].get();
        if (!pass) continue;
        if (pass->m_PresetIndex == preset) return false;
        SetRenderPassMaterial(*pass, preset, RenderPagePresets(), ShaderKindCode(desc->m_Kind));
        // Runs after the preset is applied, using the pass's texture count at that point. With a
        // count of 2, slots 2 and 3 become -1; a negative count starts at 0 so the index stays
        // valid.
        for (std::int32_t slot = std::max(pass->m_TextureCount, 0); slot < kTextureSlots; ++slot)
            pass->m_Textures[static_cast<std::size_t>(slot)] = -1;
        RefreshMeshDescription(d);
    }
    return true;
}

bool SetPassTextures(const std::array<std::int32_t, 4>& selections) {
    Zelta::SceneRecord* scene = CurrentScene();
    MeshDesc* desc = PartsPageDescription();
    RenderPass* pass = RenderPageCurrentPass();
    if (!scene || !desc || !pass) return false;
    const auto textures = static_cast<std::int32_t>(scene->textures.size());
    for (std::int32_t slot = 0; slot < UsedSlots(*pass); ++slot) {
        const std::int32_t chosen = selections[static_cast<std::size_t>(slot)];
        // With five textures in the scene, 0 to 4 are stored as they are, 5 becomes -1, and -1 or
        // 6 leaves the slot unchanged.
        if (chosen < 0 || chosen > textures) continue;
        pass->m_Textures[static_cast<std::size_t>(slot)] = chosen == textures ? -1 : chosen;
    }
    // The engine material keeps the textures it was built with: it goes, and the rebuild makes it
    // again from the pass. It goes while the description's objects are released, not before: they
    // draw with it until then.
    // Other meshes drawing with it take the one made again.
    const std::wstring name = desc->m_Name + L" Material";
    std::vector<Zelta::Mesh::zeIStaticMesh*> borrowers;
    RefreshMeshDescription(scene->GetCurrentMeshDesc(), [&name, &borrowers] {
        if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance())
            if (Zelta::zeIMaterial* material = materials->FindMaterial(name)) {
                // The borrowers must be moved to the lasting material before the delete on the
                // next line, or they would keep drawing with a deleted one.
                borrowers = LendLastingMaterial(material);
                materials->DeleteMaterial(material, 0);
            }
    });
    // The material is looked up by name again because the earlier pointer was deleted. If the
    // rebuild made none of that name, the borrowers stay on the lasting material.
    if (auto* materials = Zelta::Material::zeMaterialManager::PeekInstance())
        if (Zelta::zeIMaterial* made = materials->FindMaterial(name))
            for (Zelta::Mesh::zeIStaticMesh* mesh : borrowers) mesh->SetMaterial(made, 1);
    return true;
}

bool SetPassBlend(std::int32_t source, std::int32_t destination) {
    RenderPass* pass = RenderPageCurrentPass();
    if (!pass) return false;
    const auto count = static_cast<std::int32_t>(BlendNames().size());
    // Turns a list position into a blend value: position 4 stores 5. A position outside the list
    // leaves that factor alone, and the other is still applied.
    if (source >= 0 && source < count) pass->m_SrcBlend = source + 1;
    if (destination >= 0 && destination < count) pass->m_DestBlend = destination + 1;
    RefreshCurrentDescription();
    return true;
}

bool SetPassSwitches(bool blend, bool alphaTest) {
    RenderPass* pass = RenderPageCurrentPass();
    if (!pass) return false;
    pass->m_AlphaBlendEnable = blend ? 1 : 0;
    pass->m_AlphaTestEnable = alphaTest ? 1 : 0;
    RefreshCurrentDescription();
    return true;
}

bool SetAlphaThreshold(std::int64_t value) {
    RenderPass* pass = RenderPageCurrentPass();
    if (!pass) return false;
    // Clamped while still 64 bits wide, so a huge typed number becomes 100 instead of wrapping
    // when narrowed.
    pass->m_AlphaRef = static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxAlphaThreshold));
    RefreshCurrentDescription();
    return true;
}

std::int32_t StepAlphaThreshold(std::int32_t delta) {
    const RenderPass* pass = RenderPageCurrentPass();
    if (!pass) return -1;
    // A positive delta lowers the threshold: 50 with delta 1 gives 49. The subtraction is done in
    // 64 bits so it cannot overflow. Nothing is stored here; SetAlphaThreshold does that.
    const std::int64_t value = static_cast<std::int64_t>(pass->m_AlphaRef) - delta;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxAlphaThreshold));
}

bool PickPassColour(std::int32_t colour) {
    // Tested before the dialog opens, so the user is not asked for a colour that has nowhere to
    // go.
    if (colour < 0 || colour >= 3 || !RenderPageCurrentPass()) return false;
    const std::optional<sys::os::Colour> picked = sys::os::AskColour({0, 0, 0});
    // The dialog is modal: look the pass up again in case the scene changed under it.
    RenderPass* pass = RenderPageCurrentPass();
    if (!picked || !pass) return false;
    Zelta::Vec4& stored = pass->m_Colours[static_cast<std::size_t>(colour)];
    // Scales the dialog's 0 to 255 range to 0 to 1: 255 becomes 1.0 and 51 becomes 0.2. The fourth
    // component, w, is not written.
    stored.x = (*picked)[0] / 255.0f;
    stored.y = (*picked)[1] / 255.0f;
    stored.z = (*picked)[2] / 255.0f;
    return true;
}
