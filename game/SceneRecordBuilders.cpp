/*
 * Builds and edits the mesh descriptions held in a scene record. A new description starts with one
 * part and one render pass and becomes the scene's current one; further parts can then be added to
 * it by its index. Descriptions refer to their material by name, so a rename has to visit them
 * too. The adding functions answer 0 or E_FAIL, and a failed call leaves the scene as it was.
 */
#include "game/SceneRecordBuilders.h"

#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "game/CurrentScene.h"
#include "game/ShaderPresetTable.h"
#include "sys/os/Result.h"
#include "sys/os/Text.h"

namespace {

// Both callers share these defaults and differ only in the collision flags: 1 for a description's
// first part, 2 for a part added later.
std::unique_ptr<Zelta::MeshPart> NewPart(const std::wstring& file, std::int32_t collisionFlags) {
    auto part = std::make_unique<Zelta::MeshPart>();
    part->m_FilePath = file;
    part->m_Weight = 100.0f;
    part->m_TerminalVelocity = 100.0f;
    part->m_CollisionFlags = collisionFlags;
    part->m_ReceivesCollisions = 1;
    return part;
}

}  // namespace

std::int32_t AddMeshDescription(const ShaderPresetTable& presets, std::int32_t sceneIndex, const wchar_t* name,
                                std::int32_t texture1, std::int32_t texture2, std::int32_t texture3,
                                std::int32_t texture4, const std::wstring& partFile) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return E_FAIL;
    // Taken before the push below, so the old count is the new entry's index: with 3 descriptions
    // present the new one is 3.
    const std::int32_t index = scene->GetMeshDescCount();

    auto* desc = new Zelta::MeshDesc();
    desc->m_Name = name ? std::wstring(name) : sys::os::FormatW(L"Mesh # %d", index);
    desc->m_Kind = Zelta::MeshDesc::kStaticMesh;
    desc->m_PartList.push_back(NewPart(partFile, 1));
    desc->m_SelectedPart = 0;
    desc->m_Id = index;
    desc->m_Selected = 1;

    Zelta::MaterialDescriptionRecord& pass = desc->AddRenderPass();
    SetRenderPassMaterial(pass, ShaderPresetTable::kDefaultPreset, presets, 0);
    // Set after the preset, so these values stand whatever it chose. The third slot prefers
    // texture4: with texture3 = 3 and texture4 = 7 it holds 7, with texture4 = -1 it holds 3.
    pass.m_Textures = {texture1, texture2, texture4 != -1 ? texture4 : texture3, -1};
    pass.m_AlphaBlendEnable = 1;
    pass.m_SrcBlend = 5;
    pass.m_DestBlend = 6;
    pass.m_AlphaTestEnable = 1;
    pass.m_AlphaRef = 64;

    desc->m_Scene = scene;
    scene->meshDescs.push_back(desc);
    scene->SetCurrentMeshDesc(index);
    scene->selectedItem = -1;
    return 0;
}

std::int32_t AddMeshPart(std::int32_t sceneIndex, std::int32_t descIndex, const std::wstring& partFile) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene || descIndex < 0 || descIndex >= scene->GetMeshDescCount()) return E_FAIL;
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    if (!desc) return E_FAIL;
    // The count before the push is the index the new part will get.
    desc->m_SelectedPart = desc->GetPartCount();
    desc->m_PartList.push_back(NewPart(partFile, 2));
    return 0;
}

// The description owns its parts and passes, and each part the records of its lists and its
// geometry, so one delete frees each exactly once.
void FreeMeshDesc(Zelta::MeshDesc* desc) { delete desc; }

bool RenameSceneMaterial(Zelta::SceneRecord& scene, std::int32_t index, const std::wstring& name) {
    if (index < 0 || index >= static_cast<std::int32_t>(scene.materials.size())) return false;
    Zelta::MaterialDescriptionRecord* material = scene.materials[static_cast<std::size_t>(index)];
    if (!material) return false;
    // Copied, not referenced: the next line overwrites the name the loop still compares with.
    const std::wstring old = material->m_Name;
    material->m_Name = name;
    for (Zelta::MeshDesc* desc : scene.meshDescs)
        if (desc && desc->m_MaterialName == old) desc->m_MaterialName = name;
    return true;
}
