/*
 * Works out everything a selection drags along and renumbers it for a file. Collecting only sets
 * one flag per scene index, so a record reached by several routes is taken once and the order of
 * collecting does not matter. Finish then turns each row of flags into an ascending list and its
 * inverse map; until it has run, the lists and maps are empty and IsEmpty says true.
 */
#include "engine/project/ObjectExport.h"

#include <utility>

#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"

namespace Zelta {

namespace {

constexpr std::int32_t kNone = -1;

bool IsSceneryKind(const MeshDesc& desc) {
    return desc.m_Kind == MeshDesc::kStaticMesh || desc.m_Kind == MeshDesc::kBillboard;
}
bool IsRoot(const MeshDesc& desc) { return desc.m_ParentIndex == kNone; }

// Null for -1, for an index past the end and for an empty slot alike, so callers need a single
// test.
template <class T>
const T* At(const std::vector<T*>& list, std::int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : nullptr;
}

// The members in ascending index, and each index's position among them.
void Order(const std::vector<std::uint8_t>& members, std::vector<std::int32_t>& list, std::vector<std::int32_t>& map) {
    // Flags {1, 0, 1, 1} give the list {0, 2, 3} and the map {0, -1, 1, 2}.
    list.clear();
    map.assign(members.size(), kNone);
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!members[i]) continue;
        map[i] = static_cast<std::int32_t>(list.size());
        list.push_back(static_cast<std::int32_t>(i));
    }
}

}  // namespace

// The flags are sized once, here, while At checks an index against the scene's current lists:
// those must not grow before collecting is done, or a flag would be written past the end.
zeObjectExport::zeObjectExport(const SceneRecord& scene)
    : m_Scene(scene),
      m_InMeshes(scene.meshDescs.size()),
      m_InTextures(scene.textures.size()),
      m_InEmitters(scene.emitterDescriptions.size()),
      m_InItems(scene.items.size()),
      m_Roots(scene.meshDescs.size()) {}

void zeObjectExport::CollectSelection() {
    for (std::size_t i = 0; i < m_Scene.items.size(); ++i) {
        const SceneItem* item = m_Scene.items[i];
        if (!item || item->Selected() != 1) continue;
        const MeshDesc* desc = At(m_Scene.meshDescs, item->m_MeshDescIndex);
        if (!desc || !IsRoot(*desc) || !IsSceneryKind(*desc)) continue;
        m_InItems[i] = 1;
        CollectMeshDescription(item->m_MeshDescIndex, true);
    }
    for (std::size_t i = 0; i < m_Scene.meshDescs.size(); ++i) {
        const MeshDesc* desc = m_Scene.meshDescs[i];
        if (desc && desc->m_Selected == 1 && IsRoot(*desc) && IsSceneryKind(*desc))
            CollectMeshDescription(static_cast<std::int32_t>(i), true);
    }
    // Unlike in the two passes above, the kind is not tested: a current root of any kind goes
    // along.
    const std::int32_t current = m_Scene.GetCurrentMeshDesc();
    if (const MeshDesc* desc = At(m_Scene.meshDescs, current); desc && IsRoot(*desc))
        CollectMeshDescription(current, true);
    Finish();
}

// A work list rather than recursion: children and particle meshes may chain deep, or in a circle.
void zeObjectExport::CollectMeshDescription(std::int32_t index, bool isRoot) {
    std::vector<std::pair<std::int32_t, bool>> pending{{index, isRoot}};
    while (!pending.empty()) {
        const auto [at, root] = pending.back();
        pending.pop_back();
        const MeshDesc* desc = At(m_Scene.meshDescs, at);
        if (!desc) continue;
        const auto slot = static_cast<std::size_t>(at);
        // Comes before the membership test: a root first pulled in as a particle mesh and selected
        // later is already a member, and would otherwise miss its mark.
        if (root && IsRoot(*desc)) m_Roots[slot] = 1;
        if (m_InMeshes[slot]) continue;
        // Set before anything is queued, which ends circles: if 2 leads to 5 and 5 back to 2, the
        // second visit to 2 stops at the test above.
        m_InMeshes[slot] = 1;

        if (const MaterialDescriptionRecord* pass = desc->FirstPass()) {
            for (const std::int32_t texture : pass->m_Textures) {
                // The first -1 ends the list: {4, -1, 7} takes texture 4 only.
                if (texture == kNone) break;
                if (At(m_Scene.textures, texture)) m_InTextures[static_cast<std::size_t>(texture)] = 1;
            }
        }
        for (const auto& part : desc->m_PartList) {
            for (const auto& attachment : part->m_EmitterList) {
                const std::int32_t emitter = attachment->m_EmitterDescription;
                const EmitterDescriptionRecord* record = At(m_Scene.emitterDescriptions, emitter);
                if (!record) continue;
                m_InEmitters[static_cast<std::size_t>(emitter)] = 1;
                // Queued unchecked, as a bad index is dropped when popped; unlike a child, a
                // particle mesh may be of any kind.
                pending.emplace_back(record->m_ParticleMesh, false);
            }
        }
        for (const std::int32_t child : desc->m_ChildList)
            if (const MeshDesc* childDesc = At(m_Scene.meshDescs, child); childDesc && IsSceneryKind(*childDesc))
                pending.emplace_back(child, false);
    }
}

void zeObjectExport::Finish() {
    Order(m_InMeshes, m_Meshes, m_MeshMap);
    Order(m_InTextures, m_Textures, m_TextureMap);
    Order(m_InEmitters, m_Emitters, m_EmitterMap);
    Order(m_InItems, m_Items, m_ItemMap);
}

std::int32_t zeObjectExport::RootMark(std::int32_t sceneIndex) const {
    return sceneIndex >= 0 && static_cast<std::size_t>(sceneIndex) < m_Roots.size() &&
                   m_Roots[static_cast<std::size_t>(sceneIndex)]
               ? 1
               : 0;
}

}  // namespace Zelta
