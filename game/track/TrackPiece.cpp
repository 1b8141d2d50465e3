/*
 * Keeps the records of pieces made and deleted, carries state from a replaced piece to its
 * successor, and answers small questions about a piece's loft, marker and handles. Making and
 * deleting both raise one event count; a deletion also leaves its address in a ring of 32. A cache
 * of piece pointers can compare counts first and then ask which addresses have gone.
 */
#include "game/track/TrackPiece.h"

#include <array>
#include <atomic>
#include <cstddef>

#include "engine/core/Instance.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftMeshData.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/track/TrackPieceEntity.h"

namespace {
std::atomic<std::uint64_t> g_LifetimeEvents{0};
std::uint64_t g_Deletions = 0;
constexpr std::size_t kDeletionsKept = 32;
// Addresses for comparison only: the pieces are gone and must not be dereferenced. Deletion n sits
// in slot n % 32, so deletion 33 overwrites deletion 1.
std::array<const zeGame::zeTrackPiece*, kDeletionsKept> g_Deleted{};
}  // namespace

zeGame::zeTrackPiece::zeTrackPiece(Zelta::Mesh::zeIMesh* trackMesh, Zelta::zeIInstance* meshInstance,
                                   Zelta::Spline::zeISpline* segmentSpline,
                                   const std::array<Zelta::zeIInstance*, 4>& markers,
                                   std::vector<zeTrackPieceEntity*> entities, std::int32_t kind, std::int32_t preset,
                                   std::uint8_t stagePiece)
    : m_TrackMesh(trackMesh),
      m_MeshInstance(meshInstance),
      m_SegmentSpline(segmentSpline),
      m_Markers(markers),
      m_Entities(std::move(entities)),
      m_Kind(kind),
      m_Preset(preset),
      m_StagePiece(stagePiece) {
    // Without a normal marker the start point stays at its zero default.
    if (m_Markers[0] != nullptr) m_StartPoint = m_Markers[0]->GetPosition();
    g_LifetimeEvents.fetch_add(1, std::memory_order_relaxed);
}

// Deletes the entities here, while the loft frees its own contents as a member. Mesh, instance,
// spline and markers are left alone.
zeGame::zeTrackPiece::~zeTrackPiece() {
    for (zeTrackPieceEntity* entity : m_Entities) delete entity;
    g_LifetimeEvents.fetch_add(1, std::memory_order_relaxed);
    g_Deleted[++g_Deletions % kDeletionsKept] = this;
}

std::uint64_t zeGame::zeTrackPiece::Deletions() { return g_Deletions; }

bool zeGame::zeTrackPiece::DeletedSince(std::uint64_t since, std::vector<const zeTrackPiece*>& pieces) {
    // With 40 deletions, a count of 8 still works and yields 9 to 40; a count of 7 fails, as
    // deletion 8 was overwritten by 40. On failure the list is left untouched.
    if (since > g_Deletions || g_Deletions - since > kDeletionsKept) return false;
    for (std::uint64_t deletion = since + 1; deletion <= g_Deletions; ++deletion)
        pieces.push_back(g_Deleted[deletion % kDeletionsKept]);
    return true;
}

std::uint64_t zeGame::zeTrackPiece::LifetimeEvents() { return g_LifetimeEvents.load(std::memory_order_relaxed); }

// The mesh, spline, markers, entities, kind, preset and loft stay the new piece's own. The old
// piece is only read, so it must still exist during the call.
void zeGame::zeTrackPiece::TakeOver(const zeTrackPiece& old) {
    m_MarkerState = old.m_MarkerState;
    m_StagePiece = old.m_StagePiece;
    m_SecondFlag = old.m_SecondFlag;
    m_StationIndex = old.m_StationIndex;
    m_AttachedItems = old.m_AttachedItems;
    m_Accelerator = old.m_Accelerator;
    m_Brake = old.m_Brake;
    m_EntryCounter = old.m_EntryCounter;
    m_Hidden = old.m_Hidden;
    m_Alternate = old.m_Alternate;
    m_AttachmentKind = old.m_AttachmentKind;
    m_JoinedCoasters = old.m_JoinedCoasters;
    m_LinkedPiece = old.m_LinkedPiece;
    m_PathSettings = old.m_PathSettings;
    m_PartMask = old.m_PartMask;
    m_KeepHeight = old.m_KeepHeight;
    m_TerrainBinding = old.m_TerrainBinding;
    m_StartPoint = old.m_StartPoint;
    m_Side = old.m_Side;
    m_Direction = old.m_Direction;
    m_Up = old.m_Up;
    m_AttachmentValues = old.m_AttachmentValues;
    m_Bolted = old.m_Bolted;
}

// Only the first mesh group is asked. A null mesh or one that is not a loft fails the cast and
// gives no value.
std::optional<std::int32_t> zeGame::zeTrackPiece::VisibleStepLimit() const {
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(m_TrackMesh);
    if (!loft || loft->GetMeshGroupCount() < 1) return std::nullopt;
    Zelta::Mesh::zeIMeshGroup* group = loft->GetMeshGroup(0);
    auto* data = group ? dynamic_cast<Zelta::Mesh::zeILoftMeshData*>(group->GetMeshData()) : nullptr;
    if (!data) return std::nullopt;
    return data->GetVisibleStepLimit();
}

Zelta::Vec3 MarkerPosition(Zelta::zeIInstance* marker) {
    return marker ? marker->GetPosition() : Zelta::Vec3(0, 0, 0);
}

void SetSegmentHandles(Zelta::Spline::zeISpline* spline, float chord) {
    if (!spline) return;
    // A chord of 30 gives 30 * 1.5 / 3 = 15. Only the lengths are set; the spline is not built
    // here.
    const float handle = chord * 1.5f / 3.0f;
    if (Zelta::Spline::zeISplineNode* start = spline->GetNode(0)) start->SetOutHandleLength(handle);
    if (Zelta::Spline::zeISplineNode* end = spline->GetNode(1)) end->SetInHandleLength(handle);
}
