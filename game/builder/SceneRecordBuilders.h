#pragma once
// Adding mesh descriptions and parts to a scene of the open project, freeing a description, and
// renaming a scene material. Scenes are given by their index in g_SceneTable.
#include <cstddef>
#include <cstdint>
#include <string>

struct ShaderPresetTable;
namespace Zelta {
struct MeshDesc;
struct SceneRecord;
}  // namespace Zelta

// A new description with one part for `partFile` and one render pass ("Bump 2", blended, alpha
// tested, textures 1 and 2 and the last of 3 and 4 that is not -1), named `name` or "Mesh # %d"
// with the scene's description count. It becomes the scene's selected description and its
// identifier is its index; the scene's selected item becomes -1. Returns 0, or E_FAIL when the
// scene does not exist.
std::int32_t AddMeshDescription(const ShaderPresetTable& presets, std::int32_t sceneIndex, const wchar_t* name,
                                std::int32_t texture1, std::int32_t texture2, std::int32_t texture3,
                                std::int32_t texture4, const std::wstring& partFile);
// A further part for `partFile`; it becomes the description's selected part. Returns 0, or E_FAIL
// when the scene or description does not exist.
std::int32_t AddMeshPart(std::int32_t sceneIndex, std::int32_t descIndex, const std::wstring& partFile);
// The records that hang under a part: each is named by its kind, " # " and the part's count of
// them before the append, becomes the part's selected one and is appended. 0, or E_FAIL when the
// scene, description or part does not exist; a part that holds the most joints refuses another
// with "Joint list table full" ("Error").
std::int32_t AddPartEmitter(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex);
std::int32_t AddPartJoint(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex);
std::int32_t AddPartLight(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex);
std::int32_t AddPartAudio(std::int32_t sceneIndex, std::int32_t descIndex, std::int32_t partIndex);
// A texture entry for `path`, lower-cased and stored relative to `dataRoot` when it lies under it;
// custom unless it lies in the root's textures, system or paths folders. Returns the new entry's
// index, which becomes the scene's current texture, or -1 when the scene does not exist.
std::int32_t AddSceneTexture(const std::wstring& path, std::int32_t sceneIndex, const std::wstring& dataRoot);
// The path such an entry stores for `path`: lower-cased, relative to `dataRoot` under it.
std::wstring SceneTexturePath(const std::wstring& path, const std::wstring& dataRoot);
// The scene's entry that AddSceneTexture would store for `path` (case ignored), or -1.
std::int32_t FindSceneTexture(const Zelta::SceneRecord& scene, const std::wstring& path, const std::wstring& dataRoot);
// Frees a description with its parts, passes and every record they hold. The caller takes it
// out of its scene first; its engine mesh is released separately.
void FreeMeshDesc(Zelta::MeshDesc* desc);
// Renames scene material `index` and every description of the scene that named it. False for an
// index outside the scene's materials.
bool RenameSceneMaterial(Zelta::SceneRecord& scene, std::int32_t index, const std::wstring& name);
// "<name> #<n>" within a scene item's name field: the name is cut so that the number always fits.
std::wstring SceneItemName(const std::wstring& name, std::size_t count);
// The scene's index in g_SceneTable, or -1.
std::int32_t SceneIndexOf(const Zelta::SceneRecord* scene);
// The scene's texture entry for `name` (case ignored); added, and the texture callback told, when
// there is none.
std::int32_t FindOrAddSceneTexture(Zelta::SceneRecord& scene, std::int32_t sceneIndex, const std::wstring& name);
