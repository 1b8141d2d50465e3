#pragma once
// One piece (segment) of a coaster or path, owned by the coaster's piece list and deleted by the
// code that removes it. Engine objects are only referenced.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/PathSettings.h"
#include "game/core/Game.h"
#include "game/track/TrackBlock.h"
#include "game/track/TrackLoft.h"

namespace Zelta {
class zeIInstance;
struct SceneItem;
}  // namespace Zelta
namespace Zelta::Mesh {
class zeIMesh;
}  // namespace Zelta::Mesh
namespace Zelta::Spline {
class zeISpline;
}  // namespace Zelta::Spline

class zeGame::zeTrackPiece {
public:
    // Bits of the part mask: path parts left out, and kinds that get no entity groups.
    static constexpr std::int32_t kNoLeftWall = 0x2;
    static constexpr std::int32_t kNoRightWall = 0x4;
    static constexpr std::int32_t kNoLeftVerge = 0x8;
    static constexpr std::int32_t kNoRightVerge = 0x10;
    static constexpr std::int32_t kIntersection = 0x40;
    static constexpr std::int32_t kMeshHolder = 0x80;

    // Markers: normal, selected, locked, arrow. The start point is the normal marker's position.
    zeTrackPiece(Zelta::Mesh::zeIMesh* trackMesh, Zelta::zeIInstance* meshInstance, Zelta::Spline::zeISpline* segmentSpline,
                 const std::array<Zelta::zeIInstance*, 4>& markers, std::vector<zeTrackPieceEntity*> entities,
                 std::int32_t kind, std::int32_t preset, std::uint8_t stagePiece);
    zeTrackPiece(const zeTrackPiece&) = delete;
    zeTrackPiece& operator=(const zeTrackPiece&) = delete;
    virtual ~zeTrackPiece();

    // What a rebuilt piece takes over from the piece it replaces.
    void TakeOver(const zeTrackPiece& old);
    // Nothing of a catalogue stands at the node any more: its index and its kind go back to none
    // together, so the piece never reads as holding a station or path object it does not hold.
    void ClearAttachment() {
        m_StationIndex = -1;
        m_AttachmentKind = -1;
    }
    // Whether the line through start and end meets the boxes around this piece's built steps.
    bool ProbePieceSteps(const Zelta::Vec3& start, const Zelta::Vec3& end);
    // The step up to which the piece's loft is drawn (a piece still growing shows only its first
    // steps; -1 stands for all of them); none when the piece has no loft data to tell.
    std::optional<std::int32_t> VisibleStepLimit() const;
    // How many pieces have been made or deleted so far: a changed count tells a cache of piece
    // pointers that an address it holds may now name another piece.
    static std::uint64_t LifetimeEvents();
    // How many pieces have been deleted so far, and the last few of them: those deleted after
    // count `since` appended to `pieces`, or false when they are no longer all remembered.
    static std::uint64_t Deletions();
    static bool DeletedSince(std::uint64_t since, std::vector<const zeTrackPiece*>& pieces);

    Zelta::Mesh::zeIMesh* m_TrackMesh;
    Zelta::zeIInstance* m_MeshInstance;
    // Two nodes, start and end; fixed for the piece's life: the coaster's list of them relies on it.
    Zelta::Spline::zeISpline* const m_SegmentSpline;
    // Fixed for the piece's life: the click's marker index relies on it.
    const std::array<Zelta::zeIInstance*, 4> m_Markers;
    // Side by side: the changed-piece pass reads both of every piece of the park.
    std::int32_t m_MarkerState = 0;               // 0 not selected, 1 selected, 2 locked
    std::int32_t m_AttachmentKind = -1;           // -1 none, 0 a station, 1 a path piece
    std::vector<zeTrackPieceEntity*> m_Entities;  // owned
    std::int32_t m_Kind;                          // the preset the piece was stamped from
    std::int32_t m_Preset;                        // the piece variant within the track style
    std::uint8_t m_StagePiece;
    // The node's handles follow the chord when it is dragged: always on paths, once on a ride's
    // link and library pieces; clear on straight fences and walls, which keep no handles.
    std::uint8_t m_SecondFlag = 1;
    std::int32_t m_StationIndex = -1;  // in the station or path catalogue, by the attachment kind
    // The scene's items placed at the node; not owned.
    std::vector<Zelta::SceneItem*> m_AttachedItems;
    zeTrackBlock m_Accelerator{25, 150};
    zeTrackBlock m_Brake{25, 10};
    std::int32_t m_EntryCounter = 0;
    std::uint8_t m_Hidden = 0;
    std::uint8_t m_Alternate = 0;
    std::vector<std::int32_t> m_JoinedCoasters;
    zeTrackPiece* m_LinkedPiece = nullptr;
    zeTrackLoft m_Loft;
    Zelta::zePathSettings m_PathSettings;
    std::int32_t m_PartMask = 0;
    std::int32_t m_KeepHeight = 0;
    std::int32_t m_TerrainBinding = 2;  // 0 none, 1 clear, 2 clear and raise
    Zelta::Vec3 m_StartPoint{};
    Zelta::Vec3 m_Side{-1.0f, 0.0f, 0.0f};  // the node's level side vector
    // The node's direction and up as the node dialog last read them from the normal marker.
    Zelta::Vec3 m_Direction{};
    Zelta::Vec3 m_Up{};
    Zelta::Vec3 m_AttachmentValues{};
    std::uint8_t m_Bolted = 0;
    // Raised with Shift in the view: the node neither follows the ground nor sticks to it.
    std::int32_t m_Lifted = 0;
};

// Where a node marker stands; the origin when there is none.
Zelta::Vec3 MarkerPosition(Zelta::zeIInstance* marker);
// A segment spline's two inner handles, each half of the chord between its ends (a curve of
// thirds over the chord's one and a half).
void SetSegmentHandles(Zelta::Spline::zeISpline* spline, float chord);
