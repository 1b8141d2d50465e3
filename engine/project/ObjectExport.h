#pragma once
// What an export of the selection takes from a scene: the chosen mesh descriptions with everything
// they refer to (textures, emitter descriptions, further descriptions) and the selected items, each
// list in ascending scene index, with maps from scene indices to positions in the file. Collecting
// only reads the scene.
#include <cstdint>
#include <span>
#include <vector>

namespace Zelta {

struct SceneRecord;

class zeObjectExport {
public:
    explicit zeObjectExport(const SceneRecord& scene);

    // The selection, then Finish: selected items whose description is a root of kind 2 or 3 (their
    // descriptions as roots), selected root descriptions of kind 2 or 3, and the scene's current
    // description when it is a root.
    void CollectSelection();
    // Adds the description and its closure: the textures of its first render pass, the emitter
    // descriptions its parts start with each one's particle mesh, and its children of kind 2 or
    // 3. A description collected as root whose parent is -1 carries the root mark. Indices outside
    // the scene's lists are left out.
    void CollectMeshDescription(std::int32_t index, bool isRoot);
    // Orders what was collected and builds the maps; call once collecting is done.
    void Finish();

    bool IsEmpty() const { return m_Meshes.empty(); }
    // Scene indices in file order (ascending).
    const std::vector<std::int32_t>& Meshes() const { return m_Meshes; }
    const std::vector<std::int32_t>& Textures() const { return m_Textures; }
    const std::vector<std::int32_t>& Emitters() const { return m_Emitters; }
    const std::vector<std::int32_t>& Items() const { return m_Items; }
    // Scene index to file position; -1 for anything the file does not hold.
    std::span<const std::int32_t> MeshMap() const { return m_MeshMap; }
    std::span<const std::int32_t> TextureMap() const { return m_TextureMap; }
    std::span<const std::int32_t> EmitterMap() const { return m_EmitterMap; }
    std::span<const std::int32_t> ItemMap() const { return m_ItemMap; }
    // 1 for a description collected as a root, 0 for one pulled in by another.
    std::int32_t RootMark(std::int32_t sceneIndex) const;

private:
    const SceneRecord& m_Scene;
    // Membership by scene index while collecting.
    std::vector<std::uint8_t> m_InMeshes, m_InTextures, m_InEmitters, m_InItems, m_Roots;
    std::vector<std::int32_t> m_Meshes, m_Textures, m_Emitters, m_Items;
    std::vector<std::int32_t> m_MeshMap, m_TextureMap, m_EmitterMap, m_ItemMap;
};

}  // namespace Zelta
