#pragma once
// Selecting the current scene's items, mesh descriptions and parts, and deleting items,
// descriptions and compound meshes with everything that refers to them. The mesh pane, the Select
// menu, the scenery builder and the view call these; without a scene table they do nothing.
#include <cstdint>
#include <string>

#include "sys/os/Result.h"

namespace Zelta {
struct MeshDesc;
struct SceneItem;
}  // namespace Zelta

// Select menu modes.
inline constexpr std::int32_t kSelectByName = 0, kSelectInvert = 1, kSelectAll = 2, kSelectNone = 3;

// Selects item `item` (-1 none), description `desc` and part `part` (-1 none). With an item and a
// part the scenery builder takes the part's transform and the edit palette the item's binding and
// bolt state. Indices outside the scene change nothing. Returns 0.
std::int32_t SelectSceneItem(std::int32_t item, std::int32_t desc, std::int32_t part);
// The Select menu: by name prefix (case-sensitive), invert, all or none. Without Ctrl the
// selection is cleared first. Returns 0.
std::int32_t SelectSceneItems(std::int32_t mode, const std::wstring& name);
// Clears every selection flag and index; with resetBuilder the builder's transform and
// selection too. Returns 0.
std::int32_t ClearSceneSelection(std::uint8_t resetBuilder);
// Selecting by the scenery builder's link groups. When the part belongs to a link group of a
// compound mesh that lists its description, that compound mesh becomes current, the part is
// selected (through SelectSceneItem with selectItem) and every other unselected part of the group
// is selected with the link mark; false otherwise.
bool SelectLinkedParts(std::int32_t item, std::int32_t desc, std::int32_t part, bool selectItem);
// Every part of every member of the current compound mesh is selected directly (no link mark).
bool IsCompoundMeshFullySelected();

// The deletions return 0, or E_FAIL when releasing an engine object fails; what was deleted before
// stays deleted. Items named "(object map)" belong to compound meshes and are never deleted.
HRESULT DeleteSelectedSceneItems();
HRESULT DeleteSceneItem(Zelta::SceneItem* item);
// The items whose name holds "(object map)" (any case), of every description (-1) or of
// description `meshIndex` only, after marking the current description selected; nothing without
// a current description.
HRESULT RemoveObjectMapItems(std::int32_t meshIndex);
// The selected descriptions' items, then the selected top-level descriptions.
HRESULT DeleteMeshWithItems();
// A description and its children (leaf clusters excepted), renumbering every reference to the
// descriptions after it. With keepIfUsed a description an item shows stays.
HRESULT DeleteMesh(Zelta::MeshDesc* desc, std::uint8_t release, std::uint8_t keepIfUsed);
// The scene's current compound mesh. Returns 1.
std::int32_t DeleteCompoundMesh();
