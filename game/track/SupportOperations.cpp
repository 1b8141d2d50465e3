// Removing supports: one with everything the engine made for it, or the current coaster's
// selection.
#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/SplineManager.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"

// Takes down the engine objects first, while the support still holds the pointers to them, then
// unlists the support, deletes it and tells the place index. A null support counts as done.
int zeGame::RemoveSupportPiece(zeSupportPiece* support) {
    if (!support) return 1;
    if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance(); splines && support->m_Follower)
        splines->DeleteFollowSpline(support->m_Follower, 0);
    // Listed in the order of m_Markers, so index m pairs a marker with the mesh that deletes it.
    const std::array<Zelta::zeIEntity*, 4> markerMeshes{m_SupportNodeNormalMesh, m_SupportNodeSelectedMesh,
                                                        m_SupportNodeLockedMesh, m_SupportNodeArrowMesh};
    for (std::size_t m = 0; m < 4; ++m) {
        Zelta::zeIInstance* marker = support->m_Markers[m];
        if (!marker) continue;
        if (m_SceneRoot) m_SceneRoot->RemoveNode(marker);
        if (markerMeshes[m]) markerMeshes[m]->DeleteInstance(marker);
    }
    // The instance leaves the scene before it is deleted, and goes before the primitive, since the
    // primitive is what deletes it.
    if (support->m_Instance) {
        if (m_SceneRoot) m_SceneRoot->RemoveNode(support->m_Instance);
        if (support->m_Primitive) support->m_Primitive->DeleteInstance(support->m_Instance);
    }
    if (auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance(); meshes && support->m_Primitive)
        meshes->DeletePrimitive(support->m_Primitive, 0);
    // Without a valid current coaster the lists and the place index are left alone, but the
    // support is still deleted.
    zeCoaster* coaster = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    // The position has to be found before the erase below; it stays npos when the list no longer
    // holds the support.
    std::size_t listedAt = zeSupportPlaceIndex::npos;
    if (coaster) {
        std::erase(coaster->m_SelectSupportPieceList, support);
        std::erase(coaster->m_UnselectSupportPieceList, support);
        // A caller that left it in the support list would keep a dangling pointer there.
        auto& list = coaster->m_SupportPieceList;
        if (const auto at = std::find(list.begin(), list.end(), support); at != list.end())
            listedAt = static_cast<std::size_t>(at - list.begin());
        std::erase(list, support);
        coaster->m_LastSupportPiece = static_cast<std::int32_t>(coaster->m_SupportPieceList.size()) - 1;
    }
    delete support;
    // Comes after the delete, because the destructor raises the generation by one and the index
    // expects exactly that step.
    if (coaster) coaster->m_SupportPlaces.Deleted(coaster->m_SupportPieceList, listedAt);
    return 1;
}

// Splits the support list in two by marker state and removes the selected part one by one; an
// invalid current coaster leaves nothing to do.
int zeGame::DeleteSelectedSupports() {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    // Generated supports are remade with their piece; only placed ones are deleted by hand.
    if (coaster.m_Settings.m_TrackStyle == 6 || coaster.m_Settings.m_TrackStyle == -1) return 1;
    std::vector<zeSupportPiece*> kept, gone;
    // Marker states 1 and 2 go; other states and null entries are kept in their order.
    for (zeSupportPiece* support : coaster.m_SupportPieceList)
        (support && (support->m_MarkerState == 1 || support->m_MarkerState == 2) ? gone : kept).push_back(support);
    // With the list already shortened, RemoveSupportPiece finds none of these supports in it and
    // reports npos for each.
    coaster.m_SupportPieceList = kept;
    // The list was replaced by hand, so the index is dropped; the Deleted calls that follow leave
    // it unbuilt until the next reading.
    coaster.m_SupportPlaces.Forget();
    for (zeSupportPiece* support : gone) RemoveSupportPiece(support);
    // Gives -1 for an empty list, and also covers the case where nothing was selected.
    coaster.m_LastSupportPiece = static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) - 1;
    return 1;
}
