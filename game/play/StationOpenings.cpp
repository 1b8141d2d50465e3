// The play modes' openings coaster: the station the ride leaves from, the lift and drop that
// carry the train to the open end where the player's track grows.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Instance.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/Project.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/SplineManager.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/placement/Station.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"

namespace {

struct OpeningPiece {
    std::int32_t preset;
    std::int32_t variant;  // 0 steel, 1 steel with the lift chain
};
// Each side's pair: the station and the lift out of it. The station is a piece the ride rolls
// trains along at 20 mph, so a train standing in it reaches the lift's chain.
constexpr std::array<OpeningPiece, 2> kOpeningPair{{{25, 0}, {4, 1}}};
// Behind the pair a level run-out at the lift's top, so that building starts on the track. The
// drop preset starts 100 above the piece it follows, which would leave a gap in the track.
constexpr std::array<OpeningPiece, 1> kOpeningRun{{{1, 0}}};
constexpr const wchar_t* kSides[] = {L"West", L"North", L"East", L"South"};
// The game level's model of the openings train's one car.
constexpr const wchar_t* kOpeningsCar = L"Openings Car";

Zelta::MeshDesc* FindOpeningsCar(Zelta::Project::zeIProject* level) {
    Zelta::SceneTable* table = level ? level->GetSceneTable() : nullptr;
    if (!table) return nullptr;
    for (const Zelta::SceneRecord* scene : table->scenes)
        if (scene)
            for (Zelta::MeshDesc* desc : scene->meshDescs)
                if (desc && desc->m_Name == kOpeningsCar) return desc;
    return nullptr;
}

}  // namespace

int zeGame::BuildStationOpenings() {
    // Track pieces are splines: without the spline manager there is no coaster to build.
    if (!Zelta::Spline::zeSplineManager::PeekInstance()) return 1;
    auto* coaster = new zeCoaster();
    coaster->m_Settings.m_TrackStyle = 0;
    m_CoasterList.push_back(coaster);
    m_CurrentCoaster = static_cast<std::int32_t>(m_CoasterList.size()) - 1;
    CreatePlacementFollowers(*coaster);

    // The station catalogue is the editor's: the openings stand at a default station. Its train
    // starts at the station piece's beginning: the ride ends where a train crosses that point
    // below 10 mph, and the rolling station piece never lets one slow to that, so a train
    // coming round off the stage's final piece stops as it enters.
    auto* openingsStation = new zeStation();
    openingsStation->m_Dimensions[14] = 0.0f;
    m_StationList.push_back(openingsStation);
    const auto station = static_cast<std::int32_t>(m_StationList.size()) - 1;

    zePlacement start;
    start.m_Position = Zelta::Vec3(59.632004f, 82.5f, 48.016f);
    start.m_Triple = {1, 1, 1};
    auto& pieces = coaster->m_TrackPieceList;
    // Every side's pair starts at the same place, so the run behind it follows whichever pair the
    // park sets up for the stage.
    for (std::size_t side = 0; side < 4; ++side) {
        const std::size_t before = pieces.size();
        for (std::size_t k = 0; k < kOpeningPair.size(); ++k)
            AddTrackPiece(L"Track Piece Opening " + std::wstring(kSides[side]) + L" " + std::to_wstring(++m_TrackPieceCounter),
                          kOpeningPair[k].preset, kOpeningPair[k].variant, 0, k == 0 ? &start : nullptr, 0, 1, nullptr);
        if (pieces.size() != before + kOpeningPair.size()) continue;
        m_StationOpenings[2 * side] = pieces[before];
        m_StationOpenings[2 * side + 1] = pieces[before + 1];
        pieces[before]->m_AttachmentKind = 0;
        pieces[before]->m_StationIndex = station;
        // Only the first pair stays listed; the park swaps in the stage's own.
        if (side > 0) pieces.resize(before);
    }
    for (const OpeningPiece& piece : kOpeningRun)
        AddTrackPiece(L"Track Piece " + std::to_wstring(++m_TrackPieceCounter), piece.preset, piece.variant, 0, nullptr,
                      0, 0, nullptr);
    coaster->m_LastTrackPiece = static_cast<std::int32_t>(pieces.size()) - 1;
    HandSplinesToFollowers(*coaster);
    // A level without the model leaves the coaster without a train: nothing to ride, no fault.
    // The level's scene is the current one while its car is placed; no park scene is open yet.
    if (Zelta::MeshDesc* car = FindOpeningsCar(m_Project)) {
        // The model's parts are its frame: only frame, seat and axle parts feel the track's
        // slope, and a car that nothing slows never comes to a stop in the station.
        for (const auto& part : car->m_PartList)
            if (part && part->m_PartType == 0) part->m_PartType = 1;
        Zelta::SceneTable* open = Zelta::g_SceneTable;
        Zelta::g_SceneTable = m_Project->GetSceneTable();
        BuildTrain({car});
        Zelta::g_SceneTable = open;
    }
    return 1;
}
