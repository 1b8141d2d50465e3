#pragma once
// The object view's outline of the current scene, without a window: every mesh description with,
// below it, its child descriptions (vegetation billboards left out) or, when it has none, the
// scene items placed from it; and what choosing an entry selects.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Zelta {
struct SceneTable;
}

inline constexpr std::int32_t kObjectTreeDescriptionBase = 1000000;

struct ObjectTreeNode {
    std::wstring label;
    // 1000000 + description index, an item index, or -1 for the root.
    std::int32_t data = -1;
    std::vector<ObjectTreeNode> children;
};

// The root "Mesh Objects" with a branch per description of the current scene, in order; none
// without a scene table, an empty root without a current scene.
std::optional<ObjectTreeNode> BuildObjectTree(const Zelta::SceneTable* table);

// What selecting an entry with that data does: a description with no item and no part, an item
// with its description and no part, the root nothing. False when nothing was selected.
using SelectSceneItemFn = std::function<std::int32_t(std::int32_t item, std::int32_t desc, std::int32_t part)>;
bool SelectObjectTreeEntry(const Zelta::SceneTable* table, std::int32_t data, const SelectSceneItemFn& select);
