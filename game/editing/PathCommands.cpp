// The path properties and path object dialogs' commands: rebuilding path pieces after their
// settings changed, building onto an existing path, and setting the selected items walking.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneFollowPaths.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/builder/SceneObjectLifecycle.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorServices.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/math/Math.h"

namespace {

// Where a world point stands in the camera's view, 0 to 1 from the top left; an axis on which it
// is off the view (or behind the camera) takes the centre.
Zelta::Vec2 ViewFraction(Zelta::zeICamera* camera, const Zelta::Vec3& point) {
    Zelta::Vec2 s(0.5f, 0.5f);
    if (!camera || !camera->GetViewMatrix() || !camera->GetProjectionMatrix()) return s;
    Zelta::Mat4 viewProjection;
    sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
    Zelta::Vec4 clip;
    sys::math::Vec4Transform(&clip, Zelta::Vec4(point.x, point.y, point.z, 1.0f), viewProjection);
    if (clip.w <= 0.0f) return s;
    const float x = clip.x / clip.w * 0.5f + 0.5f, y = clip.y / clip.w * -0.5f + 0.5f;
    if (x > 0.0f && x <= 1.0f) s.x = x;
    if (y >= 0.0f && y <= 1.0f) s.y = y;
    return s;
}

}  // namespace

std::int32_t zeGame::SetSelectionWalking() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    std::vector<std::int32_t> roots;
    for (const Zelta::SceneItem* item : scene->items) {
        if (!item || item->Selected() != 1 || item->m_MeshDescIndex < 0 ||
            item->m_MeshDescIndex >= scene->GetMeshDescCount())
            continue;
        const std::int32_t root = GetRootMeshDescription(*scene, item->m_MeshDescIndex);
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    if (roots.empty()) return 0;
    const std::int32_t walker = Zelta::EnsureWalkerProcess(*scene);
    // The walk is the description's: every item placed from it walks, as the mesh dialog's AI
    // list shows it; rebuilding the description's items gives each its follow path.
    for (const std::int32_t root : roots) {
        std::vector<std::int32_t>& processes = scene->meshDescs[static_cast<std::size_t>(root)]->m_AIProcessList;
        if (std::find(processes.begin(), processes.end(), walker) != processes.end()) continue;
        processes.insert(std::upper_bound(processes.begin(), processes.end(), walker), walker);
        RefreshMeshDescription(root);
    }
    return static_cast<std::int32_t>(roots.size());
}

std::int32_t zeGame::OnPathCommand(std::intptr_t pathCommand) {
    const auto* record = reinterpret_cast<const PathCommandRecord*>(pathCommand);
    if (!record || !m_EditingEnabled || m_SupportEditing || m_EditingBlocked) return 1;
    switch (record->code) {
        case 0:
            // A changed piece reshapes the one after it as well.
            for (std::size_t i = 0; i < m_CoasterList.size(); ++i) {
                zeCoaster* coaster = m_CoasterList[i];
                if (!coaster) continue;
                bool previousSelected = false;
                for (std::size_t j = 0; j < coaster->m_TrackPieceList.size(); ++j) {
                    zeTrackPiece* piece = coaster->m_TrackPieceList[j];
                    if (!piece) {
                        previousSelected = false;
                        continue;
                    }
                    const bool selected = piece->m_MarkerState == 1;
                    if (selected || previousSelected) {
                        RebuildTrackPiece(static_cast<std::int32_t>(i), piece->m_Preset, piece, 0, 0,
                                          coaster->m_Settings.m_TrackStyle);
                        UpdateAttachedObjects(coaster->m_TrackPieceList[j]);
                    }
                    previousSelected = selected;
                }
            }
            break;
        case 1:
        case 2:
            for (std::size_t i = 0; i < m_CoasterList.size(); ++i) {
                zeCoaster* coaster = m_CoasterList[i];
                if (!coaster) continue;
                for (std::size_t k = 0; k < coaster->m_SelectTrackPieceList.size(); ++k) {
                    zeTrackPiece* piece = coaster->m_SelectTrackPieceList[k];
                    if (!piece) continue;
                    if (record->code == 1) {
                        RebuildTrackPieceEntities(static_cast<std::int32_t>(i), piece, piece->m_Preset,
                                                  coaster->m_Settings.m_TrackStyle);
                    } else {
                        RebuildTrackPiece(static_cast<std::int32_t>(i), piece->m_Preset, piece, 0, 0,
                                          coaster->m_Settings.m_TrackStyle);
                        UpdateAttachedObjects(coaster->m_SelectTrackPieceList[k]);
                    }
                }
            }
            break;
        case 3: {
            // Build onto an existing path: a section follows the cursor from the path's end.
            if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size())) return 1;
            PlacePathPiece(14);
            const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
            if (!coaster || coaster->m_TrackPieceList.empty() || !coaster->m_TrackPieceList.back()) return 1;
            m_PendingPosition = MarkerPosition(coaster->m_TrackPieceList.back()->m_Markers[kMarkerNormal]);
            const Zelta::Vec2 s = ViewFraction(ActiveCamera(), m_PendingPosition);
            if (zeIEditorServices* editor = GetEditorServices()) editor->PutCursorInView(s.x, s.y);
            return 1;
        }
        case 4: SetSelectionWalking(); return 1;
        default:
            break;
    }
    RebuildChangedSupports(false, false);
    return 1;
}
