// Clearing the game's scene when the game goes: every record it built, then the engine's running
// state back to its defaults.
#include <algorithm>
#include <unordered_set>

#include "engine/core/Zelta.h"
#include "engine/gui/GUIManager.h"
#include "engine/light/LightManager.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftLODDesc.h"
#include "engine/mesh/primitive/PrimitiveLODDesc.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/SplineManager.h"
#include "game/core/Game.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/track/Coaster.h"
#include "game/track/SupportConfig.h"
#include "game/track/SupportGroup.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"

namespace {

template <class T>
void DeleteAll(std::vector<T*>& records) {
    for (T* record : records) delete record;
    records.clear();
}

}  // namespace

int zeGame::ClearScene() {
    NoteStep("clear/shutdown event");
    zeEventManager::Dispatch(Zelta::ZE_EVENT_SHUTDOWN);
    ReleaseSceneRecords(true);
    NoteStep("clear/sounds");
    // The sounds themselves are the audio manager's.
    g_GameSounds.clear();
    NoteStep("clear/engine state");
    // The root may be going itself (its shutdown deletes the processes left).
    if (auto* root = Zelta::Zelta::PeekInstance()) {
        root->SetPaused(0);
        root->SetTargetFrameRate(30);
    }
    if (auto* lights = Zelta::Light::zeLightManager::PeekInstance()) lights->SetStaticShadowMap(nullptr);
    return 1;
}

void zeGame::ReleaseSceneRecords(bool noteSteps) {
    static constexpr struct {
        const char* name;
        int (zeGame::*release)();
    } kSteps[] = {
        {"clear/trains", &zeGame::RemoveAllTrains},
        {"clear/supports", &zeGame::DeleteAllSupports},
        {"clear/stage objects and pieces", &zeGame::DeleteStageObjectsAndPieces},
        {"clear/presets", &zeGame::DeleteTrackPresets},
        {"clear/track styles", &zeGame::DeleteTrackStyles},
        {"clear/support descriptions", &zeGame::DeleteSupportDescriptions},
        {"clear/placement followers", &zeGame::DeletePlacementFollowers},
        {"clear/stages", &zeGame::ClearStages},
    };
    for (const auto& step : kSteps) {
        if (noteSteps) NoteStep(step.name);
        (this->*step.release)();
    }
    // The menu goes after the stages; a GUI reset may have taken it already.
    if (m_GameMenu) {
        Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager();
        if (gui && gui->FindMenu(L"GameMenu") == m_GameMenu) gui->DestroyMenu(m_GameMenu, 0);
        m_GameMenu = nullptr;
    }
}

int zeGame::DeleteAllSupports() {
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        DeleteAll(coaster->m_SupportPieceList);
        coaster->m_SelectSupportPieceList.clear();
        coaster->m_UnselectSupportPieceList.clear();
    }
    return 1;
}

// A track goal's pieces sit in a coaster's list too: the goal only lets go of them (clearing their
// stage flag), so that the coaster's clearing deletes each exactly once.
void zeGame::ReleaseObjectiveInstances() {
    // A linked goal's pieces are in a coaster's list, which deletes them; an unlinked goal's
    // pieces are only its own.
    std::unordered_set<const zeTrackPiece*> listed;
    for (const zeCoaster* coaster : m_CoasterList)
        if (coaster) listed.insert(coaster->m_TrackPieceList.begin(), coaster->m_TrackPieceList.end());
    for (zeObjectiveInstance* object : m_ObjectiveInstances) {
        if (auto* track = dynamic_cast<zeTrack*>(object)) {
            for (zeTrackPiece* piece : track->m_TrackPieces) {
                if (!piece) continue;
                if (listed.count(piece)) {
                    piece->m_StagePiece = 0;
                } else {
                    delete piece;
                }
            }
            track->m_TrackPieces.clear();
            DeleteAll(track->m_SupportPieces);
        }
        delete object;
    }
    m_ObjectiveInstances.clear();
    m_ScorePopups.clear();
}

// The station openings are the game's own, whichever coaster lists them.
int zeGame::DeleteStageObjectsAndPieces() {
    ReleaseObjectiveInstances();

    delete m_LinkBridge;
    m_LinkBridge = nullptr;

    const auto isOpening = [this](const zeTrackPiece* piece) {
        return std::find(m_StationOpenings.begin(), m_StationOpenings.end(), piece) != m_StationOpenings.end();
    };
    m_PickedPiece = nullptr;
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        for (zeTrackPiece* piece : coaster->m_TrackPieceList)
            if (piece && !piece->m_StagePiece && !isOpening(piece)) delete piece;
        coaster->m_TrackPieceList.clear();
        // Nothing may keep pointing at the deleted pieces.
        coaster->m_SelectTrackPieceList.clear();
        coaster->m_UnselectTrackPieceList.clear();
    }
    for (zeTrackPiece*& opening : m_StationOpenings) {
        delete opening;
        opening = nullptr;
    }
    return 1;
}

int zeGame::DeleteTrackPresets() {
    DeleteAll(m_TrackPresets);
    return 1;
}

int zeGame::DeleteTrackStyles() {
    DeleteAll(m_TrackStyles);
    DeleteAll(m_TrackLODs);
    DeleteAll(m_PathLODs);
    DeleteAll(m_FollowingLofts);
    return 1;
}

int zeGame::DeleteSupportDescriptions() {
    DeleteAll(m_SupportConfigs);
    DeleteAll(m_SupportGroups);
    for (zeSupportPrimitiveDesc* set : m_SupportPrimitiveSets) {
        if (!set) continue;
        set->DeleteShapes();
        delete set;
    }
    m_SupportPrimitiveSets.clear();
    DeleteAll(m_SupportLODs);
    return 1;
}

// The ride follow spline goes first and with its followers: left to the spline manager, the next
// game would find it again by name, still carrying the followers deleted here.
int zeGame::DeletePlacementFollowers() {
    auto* splines = Zelta::Spline::zeSplineManager::PeekInstance();
    for (zeCoaster* coaster : m_CoasterList) {
        if (!coaster) continue;
        if (coaster->m_RideFollower) {
            if (splines) splines->DeleteFollowSpline(coaster->m_RideFollower, 0);
            coaster->m_RideFollower = nullptr;
        }
        delete coaster->m_PlacementNodeFollower;
        coaster->m_PlacementNodeFollower = nullptr;
        delete coaster->m_PlacementArrowFollower;
        coaster->m_PlacementArrowFollower = nullptr;
    }
    return 1;
}
