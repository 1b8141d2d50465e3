#pragma once
// One coaster or path of the scene, owned by the game's coaster list.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/project/CoasterSettings.h"
#include "game/core/Game.h"
#include "game/track/NodeMarkerIndex.h"
#include "game/track/SegmentSplines.h"
#include "game/track/SupportCentreIndex.h"
#include "game/track/SupportPlaceIndex.h"

namespace Zelta {
class zeIInstance;
}  // namespace Zelta
namespace Zelta::Spline {
class zeIFollowSpline;
class zeFollowSplineInstance;
}  // namespace Zelta::Spline

class zeGame::zeCoaster {
public:
    zeCoaster() = default;
    zeCoaster(const zeCoaster&) = default;
    zeCoaster& operator=(const zeCoaster&) = default;
    // Pieces, supports and trains are deleted by the code that removes them, not here.
    virtual ~zeCoaster() = default;

    std::int32_t m_MarkerState = 0;  // 0 not selected, 1 selected, 2 locked
    // "NodeNormal", "NodeSelected", "NodeLocked" and "NodeArrow" of the first node.
    std::array<Zelta::zeIInstance*, 4> m_StartMarkers{};
    // The start node's level side vector.
    Zelta::Vec3 m_Side{-1.0f, 0.0f, 0.0f};
    std::vector<zeTrackPiece*> m_TrackPieceList;  // in track order
    // The pieces' segment splines in track order, for the followers; follows the piece list by itself.
    zeSegmentSplines m_SegmentSplines;
    // The pieces' node markers for a click's tests; follows the piece list by itself.
    zeNodeMarkerIndex m_NodeMarkerIndex;
    std::vector<zeSupportPiece*> m_SupportPieceList;
    // The supports' centres for the ride's distance filter; follows the support list by itself, so
    // reading it leaves the coaster as it was.
    mutable zeSupportCentreIndex m_SupportCentres;
    // Where the supports stand on the track, for the edits that move them; told of each edit.
    zeSupportPlaceIndex m_SupportPlaces;
    std::vector<zeTrain*> m_TrainList;
    std::int32_t m_LastTrackPiece = -1;
    Zelta::zeIInstance* m_SupportPlacementArrow = nullptr;
    Zelta::zeIInstance* m_SupportPlacementNode = nullptr;
    std::int32_t m_LastSupportPiece = -1;
    Zelta::Spline::zeIFollowSpline* m_RideFollower = nullptr;
    // The ride follower's records for the placement node and its arrow; deleted when the scene is
    // cleared.
    Zelta::Spline::zeFollowSplineInstance* m_PlacementNodeFollower = nullptr;
    Zelta::Spline::zeFollowSplineInstance* m_PlacementArrowFollower = nullptr;
    std::int32_t m_GrowthStepCount = 0;  // 100 once the last piece is complete
    std::uint8_t m_ClosedCircuit = 0;
    std::vector<zeTrackPiece*> m_SelectTrackPieceList;  // marker state 1 or 2
    std::vector<zeTrackPiece*> m_UnselectTrackPieceList;
    std::vector<zeSupportPiece*> m_SelectSupportPieceList;
    std::vector<zeSupportPiece*> m_UnselectSupportPieceList;
    Zelta::zeCoasterSettings m_Settings;
    std::uint8_t m_Joined = 0;  // the first piece is joined to a piece of another coaster
    // On the first piece alone, starting at half its length; no followers.
    Zelta::Spline::zeIFollowSpline* m_ExtraFollower = nullptr;
    // The piece the ridden train last entered; null from each departure.
    zeTrackPiece* m_RidePiece = nullptr;
    std::int32_t m_PathObjectKind = 0;  // 0 path, 1 curved fence, 2 straight fence, 3 straight wall, 4 curved wall
};
