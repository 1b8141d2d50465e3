// Real-time track growth: while the glider flies off the open end of the current coaster, its
// path becomes the samples of the last piece, a full piece rolls over into a new one, and
// supports are dropped under the glider.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Node.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/track/Coaster.h"
#include "game/track/LoftEntity.h"
#include "game/track/TrackBlock.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "sys/math/Math.h"

namespace {

using Zelta::Vec3;

// Records the glider's flight as spline samples in the coaster's last piece, one slot at a time.
// UpdateTrackGrowth overwrites the slot at m_GrowthStepCount until the glider is far enough from
// m_LastSamplePosition, then moves on to the next slot. At 100 samples it closes the piece, and
// the following call starts a new one from the closed piece's last sample and last node. Supports
// run on their own spacing, measured from m_LastSupportPosition. Growth stops when m_Gliding is
// cleared, which TryLinkTrack does once a link is made.
constexpr std::int32_t kFullPiece = 100;
constexpr float kSampleSpacing = 1.0f;
constexpr float kSupportSpacing = 30.0f;

// Growth switches the block on with its own entry window; the rest stays as the piece had it.
void SetBlockLead(zeGame::zeTrackBlock& block, std::int32_t speedLimit) {
    block.m_Enabled = 1;
    block.m_Direction = 0;
    block.m_Strength = 25;
    block.m_SpeedLimit = speedLimit;
    block.m_FirstEntry = 1;
    block.m_LastEntry = 1000;
}

// The glider's frame as a spline sample; the distance is left to the caller.
Zelta::Spline::zeSplineStep GliderSample(Zelta::zeINode& glider) {
    // The right axis is derived from up and forward and then normalised, so it has unit length
    // even if those two are not quite perpendicular. The matrix is computed last because the
    // position and all three axes must be in place first.
    Zelta::Spline::zeSplineStep sample;
    sample.position = glider.GetPosition();
    sample.forward = *glider.GetDirection();
    sample.up = *glider.GetUp();
    Vec3 right;
    sys::math::Vec3Cross(&right, sample.up, sample.forward);
    sys::math::Vec3Normalize(&sample.right, right);
    sample.ComputeMatrix();
    return sample;
}

void SetNodeFrame(Zelta::Spline::zeISplineNode& node, const Vec3& position, const Vec3& angles,
                  const Zelta::Spline::zeSplineStep& frame) {
    // Writes the orientation twice, as angles and as explicit axes, with the axes last. The caller
    // must pass angles and a frame that describe the same orientation.
    node.SetPosition(position.x, position.y, position.z);
    node.SetYawPitchRoll(angles.x, angles.y, angles.z);
    node.SetDirection(frame.forward.x, frame.forward.y, frame.forward.z);
    node.SetUp(frame.up.x, frame.up.y, frame.up.z);
    node.SetRight(frame.right.x, frame.right.y, frame.right.z);
}

}  // namespace

// Without a glider controller this is false, so growth then shows its pieces and places supports.
bool zeGame::InFreeFlight() const { return m_GliderController && m_GliderController->GetStraight(); }

// Tests five overlapping discs of radius 100 in the x-z plane; height plays no part. A point at x
// -220, z 40 is 20 and about 8 from the first mark, so 400 + 64 is far below 10000 and the support
// is refused. A point exactly 100 away from a mark is not refused by it.
bool zeGame::SupportRefusedOnRacingStage8(const Vec3& at) const {
    if (m_ApplicationMode != kModeRacing || g_CurrentStage != 8) return false;
    static constexpr std::array<std::array<float, 2>, 5> kMarks{
        {{-200.0f, 48.016f}, {-300.0f, 48.016f}, {-200.0f, -51.984f}, {-300.0f, -51.984f}, {-250.0f, -1.984f}}};
    for (const auto& mark : kMarks) {
        const float dx = at.x - mark[0], dz = at.z - mark[1];
        if (dx * dx + dz * dz < 100.0f * 100.0f) return true;
    }
    return false;
}

// Nothing is deleted, so TryLinkTrack can hide the preview bridge with this and show the same
// piece again later.
void zeGame::HidePiece(zeTrackPiece& piece) {
    if (piece.m_MeshInstance) piece.m_MeshInstance->SetVisible(0);
    for (zeTrackPieceEntity* entity : piece.m_Entities)
        if (entity)
            for (Zelta::zeINode* node : entity->m_List1)
                if (node) node->SetVisible(0);
}

int zeGame::UpdateTrackGrowth() {
    if (!m_Gliding || !m_GliderNode) return 1;
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size()) return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    if (!coaster || coaster->m_TrackPieceList.empty() || !coaster->m_TrackPieceList.back()) return 1;
    std::vector<zeTrackPiece*>& pieces = coaster->m_TrackPieceList;
    // A reference, so the changes below are stored in the coaster and carry over to the next call.
    std::int32_t& grown = coaster->m_GrowthStepCount;
    const bool freeFlight = InFreeFlight();

    // Roll-over: the full last piece is shown whole and a new piece starts at its end.
    if (grown >= kFullPiece) {
        zeTrackPiece& full = *pieces.back();
        Zelta::Spline::zeISpline* fullSpline = full.m_SegmentSpline;
        if (!fullSpline || fullSpline->GetStepCount() < 1 || fullSpline->GetNodeCount() < 1) return 1;
        if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(full.m_TrackMesh)) loft->SetVisibleStepLimit(-1);
        Zelta::Spline::zeSplineStep copy = *fullSpline->GetStep(fullSpline->GetStepCount() - 1);
        // These angles were written to the last node when the piece reached 100 samples, further
        // down. The new piece takes them over so that the two meet without a kink.
        const Vec3 endAngles = *fullSpline->GetNode(fullSpline->GetNodeCount() - 1)->GetYawPitchRoll();
        const std::wstring name = L"Track Piece " + std::to_wstring(++m_TrackPieceCounter);
        const std::size_t before = pieces.size();
        AddTrackPiece(name, 2, m_BuildState == 3 ? 0 : m_BuildState, 1, nullptr, 0, 0, nullptr);
        // A refused piece shows only as an unchanged list size. The count then stays at 100 and
        // nothing more is sampled into the full piece.
        if (pieces.size() == before || !pieces.back()) return 1;  // the piece limit stops the growth
        ++g_TrackCounter;
        zeTrackPiece& fresh = *pieces.back();
        // Build state 2 gives the new piece an accelerator block with limit 150, state 4 a brake
        // block with limit 10. In other states both blocks stay as AddTrackPiece left them.
        if (m_BuildState == 2) SetBlockLead(fresh.m_Accelerator, 150);
        if (m_BuildState == 4) SetBlockLead(fresh.m_Brake, 10);
        auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(fresh.m_TrackMesh);
        if (loft) loft->SetVisibleStepLimit(0);
        Zelta::Spline::zeISpline* spline = fresh.m_SegmentSpline;
        if (spline && spline->GetNodeCount() > 0 && spline->GetStepCount() > 0) {
            spline->SetLength(0.0f);
            SetNodeFrame(*spline->GetNode(0), copy.position, endAngles, copy);
            // Distances count from the start of their own piece, so the shared joint sample must
            // restart at 0 here.
            copy.distance = 0.0f;
            spline->SetStep(0, copy);
            if (loft) loft->Rebuild(0);
        }
        // Slot 0 already holds the joint, so the glider's next sample goes into slot 1.
        grown = 1;
        if (freeFlight && fresh.m_MeshInstance) fresh.m_MeshInstance->SetVisible(0);
    }

    zeTrackPiece& piece = *pieces.back();
    Zelta::Spline::zeISpline* spline = piece.m_SegmentSpline;
    // Guards the slot index for a spline with fewer than 100 steps, and makes sure that the first
    // and last nodes are different ones.
    if (!spline || grown < 0 || grown >= spline->GetStepCount() || spline->GetNodeCount() < 2) return 1;
    auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece.m_TrackMesh);

    // This frame's sample at the growing end; the next frame overwrites it until the glider has
    // flown on far enough to commit it.
    Zelta::Spline::zeSplineStep sample = GliderSample(*m_GliderNode);
    // If the previous slot is at 12.4 and the glider has flown 0.6 since, this slot gets 13.0.
    // Next frame, at 1.1 flown, it is overwritten with 13.5 and committed, and 13.5 becomes the
    // base for the next slot.
    const float base = grown > 0 ? spline->GetStep(grown - 1)->distance : 0.0f;
    const float flown = sys::math::Vec3Length(sample.position - m_LastSamplePosition);
    sample.distance = base + flown;
    spline->SetStep(grown, sample);
    if (loft) {
        loft->Rebuild(grown);
        loft->SetVisibleStepLimit(grown);
    }
    if (piece.m_MeshInstance && m_SceneRoot) m_SceneRoot->VerifyNodePlacement(piece.m_MeshInstance);
    spline->SetLength(sample.distance);
    spline->GetNode(0)->SetSegmentLength(sample.distance);

    if (!freeFlight) {
        if (coaster->m_Settings.m_TrackStyle == -1) {
            zeLoftEntity* entity = piece.m_Loft.m_LoftEntities.empty() ? nullptr : piece.m_Loft.m_LoftEntities.front();
            CreateEntityGroup(piece.m_Preset, piece.m_Entities, spline, entity ? &entity->m_Parts : nullptr, 1.0f,
                              piece.m_Loft.m_LoftDescs.empty() ? nullptr : piece.m_Loft.m_LoftDescs.front(), &piece);
        } else {
            CreateEntityGroup(piece.m_Preset, piece.m_Entities, spline, nullptr, 1.0f, nullptr, nullptr);
        }
    }

    // One call commits at most one sample, so a fast glider leaves samples more than 1 unit apart.
    // The distance is the straight line from the last committed position, not the path flown.
    if (flown > kSampleSpacing) {
        m_LastSamplePosition = sample.position;
        ++grown;
        // The end markers and the last node are placed now, while the final sample is at hand; the
        // roll-over in the next call reads that node.
        if (grown >= kFullPiece) {
            for (Zelta::zeIInstance* marker : piece.m_Markers) {
                if (!marker) continue;
                marker->SetPosition(sample.position.x, sample.position.y, sample.position.z);
                marker->SetDirection(sample.forward.x, sample.forward.y, sample.forward.z);
                marker->SetUp(sample.up.x, sample.up.y, sample.up.z);
            }
            piece.m_StartPoint = sample.position;
            Vec3 angles{};
            Zelta::DirectionToAngles(sample.forward, sample.up, angles);
            SetNodeFrame(*spline->GetNode(spline->GetNodeCount() - 1), sample.position, angles, sample);
            if (m_SceneRoot)
                for (Zelta::zeIInstance* marker : piece.m_Markers)
                    if (marker) m_SceneRoot->VerifyNodePlacement(marker);
        } else if (grown < spline->GetStepCount()) {
            // Fills the next slot with a copy, so that the support choice below does not read a
            // stale step after the count has moved on.
            spline->SetStep(grown, sample);
        }
    }

    if (freeFlight) return 1;
    const Vec3 at = sample.position;
    if (sys::math::Vec3Length(at - m_LastSupportPosition) <= kSupportSpacing) return 1;
    // Moved before the refusal checks, so a refused spot uses up its 30 units and the next attempt
    // comes a full spacing later.
    m_LastSupportPosition = at;
    std::int32_t kind = 0;
    // Compares two steps that are two slots apart, such as 40 and 38. A piece that is just
    // starting or just full has no such pair to offer and keeps kind 0.
    if (grown > 1 && grown < kFullPiece && grown < spline->GetStepCount())
        kind = ChooseSupportKind(*spline->GetStep(grown), *spline->GetStep(grown - 2));
    if (Zelta::Spline::zeIFollowSpline* follower = coaster->m_RideFollower) {
        // Puts the ride follower at the current end of the growing piece, which is the last in the
        // list.
        follower->SetSplineIndex(static_cast<std::int32_t>(pieces.size()) - 1);
        follower->SetDistance(spline->GetLength());
    }
    const std::wstring name = L"Support Piece " + std::to_wstring(++m_SupportPieceCounter);
    if (SupportRefusedOnRacingStage8(at) || !m_SupportEditing) return 1;
    zePlacement placement;
    placement.m_Position = at;
    Zelta::DirectionToAngles(sample.forward, sample.up, placement.m_Rotation);
    placement.m_Triple = {1.0f, 1.0f, 1.0f};
    BuildSupports(kind, nullptr, name, 0, &placement, 1, -1, -1);
    return 1;
}
