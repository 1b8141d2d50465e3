/*
 * Creates the records of a scene with their starting values and links them into their lists: mesh
 * descriptions, parts, the attachments of a part, and textures. A new record is appended and made
 * the current one, and its index is the list's size before the append. Scenes are addressed by
 * their slot in the scene table, and the part functions go through PartAt, which checks the slot,
 * description and part in turn. Texture lookups and additions share one path form from
 * SceneTexturePath, which must stay common to both for matches to be found.
 */
#include "game/builder/SceneRecordBuilders.h"

#include <algorithm>
#include <cstring>

#include "engine/project/AudioAttachment.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/MaterialDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/PhysicsJoint.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "sys/os/ErrorSink.h"
#include "engine/project/SceneItem.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/os/Result.h"
#include "sys/os/Text.h"

namespace {

// Shared defaults for every new part. Callers differ only in the collision flags: 1 for the part a
// description starts with, 2 for parts added later.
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
    // Read before the append, so it is the position the new description will have; it also serves
    // as its id and default name number.
    const std::int32_t index = scene->GetMeshDescCount();

    // The scene's list holds plain pointers, so the record lives until FreeMeshDesc is called on
    // it.
    auto* desc = new Zelta::MeshDesc();
    desc->m_Name = name ? std::wstring(name) : sys::os::FormatW(L"Mesh # %d", index);
    desc->m_Kind = Zelta::MeshDesc::kStaticMesh;
    desc->m_PartList.push_back(NewPart(partFile, 1));
    desc->m_SelectedPart = 0;
    desc->m_Id = index;
    desc->m_Selected = 1;

    Zelta::MaterialDescriptionRecord& pass = desc->AddRenderPass();
    // The preset goes in first, so the texture and blend values set below replace whatever it
    // chose.
    SetRenderPassMaterial(pass, ShaderPresetTable::kDefaultPreset, presets, 0);
    // The fourth texture takes the third slot when given. Textures 3, 5, 7, -1 give slots 3, 5, 7,
    // -1, while 3, 5, 7, 9 give 3, 5, 9, -1.
    pass.m_Textures = {texture1, texture2, texture4 != -1 ? texture4 : texture3, -1};
    pass.m_AlphaBlendEnable = 1;
    pass.m_SrcBlend = 5;
    pass.m_DestBlend = 6;
    pass.m_AlphaTestEnable = 1;
    pass.m_AlphaRef = 64;

    desc->m_Scene = scene;
    scene->meshDescs.push_back(desc);
    scene->SetCurrentMeshDesc(index);
    // No item has been placed from the new description yet, so none can stay selected with it.
    scene->selectedItem = -1;
    return 0;
}

std::int32_t AddMeshPart(std::int32_t sceneIndex, std::int32_t descIndex, const std::wstring& partFile) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene || descIndex < 0 || descIndex >= scene->GetMeshDescCount()) return E_FAIL;
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    if (!desc) return E_FAIL;
    // The count before the append is the index of the part added on the next line.
    desc->m_SelectedPart = desc->GetPartCount();
    desc->m_PartList.push_back(NewPart(partFile, 2));
    return 0;
}

namespace {

// Returns null for a bad scene slot, description or part index, which the callers turn into E_FAIL
// before allocating anything.
Zelta::MeshPart* PartAt(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene || descIndex < 0 || descIndex >= scene->GetMeshDescCount()) return nullptr;
    Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(descIndex)];
    if (!desc || partIndex < 0 || partIndex >= desc->GetPartCount()) return nullptr;
    return desc->m_PartList[static_cast<std::size_t>(partIndex)].get();
}

// Takes ownership of the record and selects it. With three entries in the list, `selected` becomes
// 3, the index the record then occupies.
template <class Record>
std::int32_t Append(std::vector<std::unique_ptr<Record>>& list, std::int32_t& selected, std::unique_ptr<Record> record) {
    selected = static_cast<std::int32_t>(list.size());
    list.push_back(std::move(record));
    return 0;
}

}  // namespace

std::int32_t AddPartEmitter(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex) {
    Zelta::MeshPart* part = PartAt(sceneIndex, descIndex, partIndex);
    if (!part) return E_FAIL;
    auto emitter = std::make_unique<Zelta::EmitterAttachment>();
    // Numbered from the list size before the append, so the first emitter is number 0.
    emitter->m_Name = sys::os::FormatW(L"Particle Emitter # %d", static_cast<int>(part->m_EmitterList.size()));
    return Append(part->m_EmitterList, part->m_SelectedEmitter, std::move(emitter));
}

std::int32_t AddPartJoint(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex) {
    Zelta::MeshPart* part = PartAt(sceneIndex, descIndex, partIndex);
    if (!part) return E_FAIL;
    // The limit is checked before the joint is made, so a full list is left as it was, selection
    // included.
    if (static_cast<std::int32_t>(part->m_JointList.size()) >= Zelta::PhysicsJoint::kMaxPerPart) {
        sys::os::ShowError(L"Joint list table full", L"Error");
        return E_FAIL;
    }
    auto joint = std::make_unique<Zelta::PhysicsJoint>();
    joint->m_Name = sys::os::FormatW(L"Physics Joint # %d", static_cast<int>(part->m_JointList.size()));
    return Append(part->m_JointList, part->m_SelectedJoint, std::move(joint));
}

std::int32_t AddPartLight(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex) {
    Zelta::MeshPart* part = PartAt(sceneIndex, descIndex, partIndex);
    if (!part) return E_FAIL;
    auto light = std::make_unique<Zelta::zeSceneLight>();
    light->name = sys::os::FormatW(L"Light # %d", static_cast<int>(part->m_LightList.size()));
    // The range and its inverse are stored together: 1 / 40 is the 0.025 in the description below,
    // so changing one means changing the other.
    const float range = 40.0f;
    light->attenuation = range;
    light->description = {0, {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 1, 1}, {0.025f, 0.025f, 0.0f}};
    return Append(part->m_LightList, part->m_SelectedLight, std::move(light));
}

std::int32_t AddPartAudio(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex) {
    Zelta::MeshPart* part = PartAt(sceneIndex, descIndex, partIndex);
    if (!part) return E_FAIL;
    auto audio = std::make_unique<Zelta::AudioAttachment>();
    audio->m_Name = sys::os::FormatW(L"Audio # %d", static_cast<int>(part->m_AudioList.size()));
    return Append(part->m_AudioList, part->m_SelectedAudio, std::move(audio));
}

std::wstring SceneTexturePath(const std::wstring& path, const std::wstring& dataRoot) {
    std::wstring stored = sys::os::AsciiLower(path);
    std::wstring root = sys::os::AsciiLower(dataRoot);
    while (!root.empty() && (root.back() == L'/' || root.back() == L'\\')) root.pop_back();
    // The character after the root must be a separator or the end of the path, so C:\Game2\a.dds
    // keeps its full path under root C:\Game. A path equal to the root becomes empty.
    if (!root.empty() && stored.compare(0, root.size(), root) == 0 &&
        (stored.size() == root.size() || stored[root.size()] == L'/' || stored[root.size()] == L'\\'))
        stored.erase(0, std::min(stored.size(), root.size() + 1));
    return stored;
}

// Stored paths are lower-cased for the comparison, so entries with capitals match too. Empty slots
// are skipped, and the first of several equal entries is returned.
std::int32_t FindSceneTexture(const Zelta::SceneRecord& scene, const std::wstring& path, const std::wstring& dataRoot) {
    const std::wstring wanted = SceneTexturePath(path, dataRoot);
    for (std::size_t t = 0; t < scene.textures.size(); ++t)
        if (scene.textures[t] && sys::os::AsciiLower(scene.textures[t]->m_Path) == wanted)
            return static_cast<std::int32_t>(t);
    return -1;
}

// Appends without looking for an existing entry; FindOrAddSceneTexture does that search first.
// Returns the new index, or -1 without a scene.
std::int32_t AddSceneTexture(const std::wstring& path, std::int32_t sceneIndex, const std::wstring& dataRoot) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return -1;
    auto* entry = new Zelta::SceneTexture();
    const std::wstring stored = SceneTexturePath(path, dataRoot);
    entry->m_Path = stored;
    entry->m_ScaleU = entry->m_ScaleV = 1.0f;
    const auto startsWith = [&](std::wstring_view prefix) { return stored.compare(0, prefix.size(), prefix) == 0; };
    // Tested on the stored form, after the data root is removed; an absolute path would not start
    // with these folders.
    const bool builtIn = startsWith(L"textures") || startsWith(L"system") || startsWith(L"paths\\") ||
                         startsWith(L"paths/");
    entry->m_Custom = builtIn ? 0 : 1;
    scene->textures.push_back(entry);
    scene->currentTexture = static_cast<std::int32_t>(scene->textures.size()) - 1;
    return scene->currentTexture;
}

// The description owns its parts and passes, and each part the records of its lists and its
// geometry, so one delete frees each exactly once.
void FreeMeshDesc(Zelta::MeshDesc* desc) { delete desc; }

// Descriptions refer to a material by name, so the new name has to be carried into each one that
// used the old.
bool RenameSceneMaterial(Zelta::SceneRecord& scene, std::int32_t index, const std::wstring& name) {
    if (index < 0 || index >= static_cast<std::int32_t>(scene.materials.size())) return false;
    Zelta::MaterialDescriptionRecord* material = scene.materials[static_cast<std::size_t>(index)];
    if (!material) return false;
    // A copy is needed, because the record's name is overwritten before the descriptions are
    // compared with the old one.
    const std::wstring old = material->m_Name;
    material->m_Name = name;
    for (Zelta::MeshDesc* desc : scene.meshDescs)
        if (desc && desc->m_MaterialName == old) desc->m_MaterialName = name;
    return true;
}

// The number is kept whole and the name gives way. For count 12 the suffix takes 4 characters, so
// the name is cut to the room less 4, or dropped if the suffix fills the room.
std::wstring SceneItemName(const std::wstring& name, std::size_t count) {
    const std::wstring suffix = L" #" + std::to_wstring(count);
    const std::size_t room = Zelta::SceneItem::kNameUnits - 1;
    return name.substr(0, room > suffix.size() ? room - suffix.size() : 0) + suffix;
}

std::int32_t SceneIndexOf(const Zelta::SceneRecord* scene) {
    // A null scene is refused here; otherwise it would match the first empty slot of the table.
    if (!Zelta::g_SceneTable || !scene) return -1;
    for (std::int32_t i = 0; i < Zelta::SceneTable::kCapacity; ++i)
        if (Zelta::g_SceneTable->scenes[i] == scene) return i;
    return -1;
}

// The search uses `scene` and the addition uses `sceneIndex`, so both must denote the same scene.
std::int32_t FindOrAddSceneTexture(Zelta::SceneRecord& scene, std::int32_t sceneIndex, const std::wstring& name) {
    const std::wstring dataRoot = sys::os::PathToWide(sys::os::StartFolder());
    if (const std::int32_t found = FindSceneTexture(scene, name, dataRoot); found >= 0) return found;
    const std::int32_t added = AddSceneTexture(name, sceneIndex, dataRoot);
    // The callback runs for a texture that was really added, not for one found or for a failed
    // addition.
    if (added >= 0 && g_TextureAddedCallback) g_TextureAddedCallback(scene, added);
    return added;
}
