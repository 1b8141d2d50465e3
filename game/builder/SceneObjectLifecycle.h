#pragma once
// Rebuilding what the engine shows of a mesh description after an edit of its records: the scene
// objects of its root's items and the engine meshes of the root's tree are released and built
// again through the scenery builder tools, keeping the scene's selection.
#include <cstdint>
#include <functional>
#include <vector>

namespace Zelta {
struct SceneRecord;
}

// The root of the description's parent chain. A chain that loops or leaves the list stops after
// at most as many steps as there are descriptions, at the last description reached.
std::int32_t GetRootMeshDescription(const Zelta::SceneRecord& scene, std::int32_t index);
// The description and its children in the order their meshes are released and built: children
// first, depth first, leaf clusters (kind 7) and their subtrees left out, each description once
// however the child lists loop.
std::vector<std::int32_t> MeshTreeOrder(const Zelta::SceneRecord& scene, std::int32_t index);
// Releases and rebuilds every engine object that depends on the current scene's description
// `index`; the scene's selected description and item are what they were (the item -1 when no
// description was selected). Returns 0.
std::int32_t RefreshMeshDescription(std::int32_t index);
// The same, running `whileReleased` between the release and the rebuild: engine objects that the
// released ones used (a material) can go then.
std::int32_t RefreshMeshDescription(std::int32_t index, const std::function<void()>& whileReleased);
// Has the open project build the objects of the current scene's item `item` from the root of
// description `desc`. Item -1 is refused with "WARNING - ERROR IN ADD MESH ARRAY". Returns 0.
std::int32_t CreateSceneItemObject(std::int32_t item, std::int32_t desc);
// Has the open project build the engine mesh of the current scene's description `index`, which
// becomes the scene's selected description. 0, or E_FAIL without a scene, the description or a
// project.
std::int32_t RecreateMeshDescriptionMesh(std::int32_t index);
