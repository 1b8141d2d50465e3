/*
 * Flattens the current scene's description and item lists into a tree of labelled nodes, and turns
 * a node's number back into a selection. Both directions share one encoding, in which numbers from
 * kObjectTreeDescriptionBase up mean descriptions and smaller ones from 0 mean items. The numbers
 * are positions in the scene's lists, so a tree must be built again once those lists change.
 */
#include "editor/ObjectTree.h"

#include <algorithm>
#include <type_traits>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"

namespace {

const Zelta::SceneRecord* CurrentScene(const Zelta::SceneTable* table) {
    if (!table || table->current < 0 || table->current >= Zelta::SceneTable::kCapacity) return nullptr;
    return table->scenes[table->current];
}

// Null both for an index out of range and for an empty slot, so callers need one test.
template <typename List>
const std::remove_pointer_t<typename List::value_type>* At(const List& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

// `path` holds the descriptions above this one: a child list that leads back to one of them
// would never end, so such a child is left out.
ObjectTreeNode MeshBranch(const Zelta::SceneRecord& scene, std::int32_t index, std::vector<std::int32_t>& path) {
    // Dereferenced without a test: callers pass only an index whose slot they have found filled.
    const Zelta::MeshDesc& desc = *scene.meshDescs[static_cast<std::size_t>(index)];
    ObjectTreeNode node{desc.m_Name, kObjectTreeDescriptionBase + index, {}};
    if (!desc.m_ChildList.empty()) {
        // If 3 lists 5 and 5 lists 3, the path is {3, 5} when 5's children are read, and the
        // second 3 is skipped. Because the entry is popped afterwards, a description shared by two
        // parents still appears under both.
        path.push_back(index);
        for (const std::int32_t child : desc.m_ChildList) {
            const Zelta::MeshDesc* childDesc = At(scene.meshDescs, child);
            if (!childDesc || childDesc->m_Kind == Zelta::MeshDesc::kVegetationBillboard) continue;
            if (std::find(path.begin(), path.end(), child) != path.end()) continue;
            node.children.push_back(MeshBranch(scene, child, path));
        }
        path.pop_back();
        return node;
    }
    // Reached only with an empty child list. Empty slots are skipped but still counted, so j stays
    // the item's index.
    for (std::size_t j = 0; j < scene.items.size(); ++j) {
        const Zelta::SceneItem* item = scene.items[j];
        if (item && item->m_MeshDescIndex == index)
            node.children.push_back({item->m_Name, static_cast<std::int32_t>(j), {}});
    }
    return node;
}

}  // namespace

std::optional<ObjectTreeNode> BuildObjectTree(const Zelta::SceneTable* table) {
    if (!table) return std::nullopt;
    ObjectTreeNode root{L"Mesh Objects", -1, {}};
    const Zelta::SceneRecord* scene = CurrentScene(table);
    if (!scene) return root;
    std::vector<std::int32_t> path;
    for (std::size_t i = 0; i < scene->meshDescs.size(); ++i)
        if (scene->meshDescs[i]) root.children.push_back(MeshBranch(*scene, static_cast<std::int32_t>(i), path));
    return root;
}

bool SelectObjectTreeEntry(const Zelta::SceneTable* table, std::int32_t data, const SelectSceneItemFn& select) {
    const Zelta::SceneRecord* scene = CurrentScene(table);
    if (!scene || !select) return false;
    // 1000007 selects description 7. The root's -1 falls through to At, which rejects it.
    if (data >= kObjectTreeDescriptionBase) {
        select(-1, data - kObjectTreeDescriptionBase, -1);
        return true;
    }
    const Zelta::SceneItem* item = At(scene->items, data);
    if (!item) return false;
    select(data, item->m_MeshDescIndex, -1);
    return true;
}
