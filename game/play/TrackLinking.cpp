// Real-time track linking: a glowing bridge from the glider to a nearby track goal, made
// permanent by the link button, which joins the goal's pieces to the current coaster and ends
// the building phase.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Node.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/VirtualPad.h"
#include "engine/material/Texture.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/core/Game.h"
#include "game/core/Options.h"
#include "game/play/ClosestTrack.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/ride/Train.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPreset.h"
#include "sys/math/Math.h"

namespace {

using Zelta::Vec3;

// Chooses a track goal near the glider, shows a bridge to it and turns that bridge into track when
// the player links. UpdateLinkTargets picks the goal: with m_LinkCandidate at -1 it tries the
// current objective, otherwise that value is an index into a list of nearby goals sorted afresh in
// each call. TryLinkTrack then previews or links. A cleared m_Gliding is the sign that a link was
// made, and UpdateLinkTargets reads it straight after the call. The preview piece m_LinkBridge is
// reused between calls, while a link adds a separate piece to the coaster.
constexpr std::size_t kLinkButton = 2;
constexpr std::size_t kMaxCandidates = 10;
// The follower moves speed x 1.4666667 / 30 an update: 30 units, one support spacing.
constexpr float kBridgeSupportSpeed = 613.6363525390625f;

// The caller must know that the spline and its first node exist; the open check in
// UpdateLinkTargets establishes both.
Vec3 NodeStart(zeGame::zeTrackPiece& piece) { return piece.m_SegmentSpline->GetNode(0)->GetPosition(); }

// Shapes a bridge spline from the glider to the target node: node 0 at the glider, the last node
// at the target, both inner handles two thirds of the gap.
void ShapeBridge(zeGame::zeTrackPiece& bridge, Zelta::zeINode& glider, const Vec3& target, const Vec3& targetForward,
                 const Vec3& targetUp, float gap) {
    Zelta::Spline::zeISpline* spline = bridge.m_SegmentSpline;
    if (!spline || spline->GetNodeCount() < 2) return;
    Zelta::Spline::zeISplineNode* first = spline->GetNode(0);
    Zelta::Spline::zeISplineNode* last = spline->GetNode(spline->GetNodeCount() - 1);
    // A gap of 90 gives handles of 60 at both ends, so the curve scales with the distance it has
    // to cover.
    first->SetOutHandleLength(gap * 2.0f / 3.0f);
    spline->GetNode(1)->SetInHandleLength(gap * 2.0f / 3.0f);
    const Vec3 from = glider.GetPosition();
    Vec3 angles{};
    Zelta::DirectionToAngles(*glider.GetDirection(), *glider.GetUp(), angles);
    first->SetPosition(from.x, from.y, from.z);
    first->SetYawPitchRoll(angles.x, angles.y, angles.z);
    Zelta::DirectionToAngles(targetForward, targetUp, angles);
    last->SetPosition(target.x, target.y, target.z);
    last->SetYawPitchRoll(angles.x, angles.y, angles.z);
    // The spline is built after both ends and handles are set, and the loft after the spline,
    // because the mesh follows the built curve.
    spline->Build();
    if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(bridge.m_TrackMesh)) loft->Rebuild(-1);
}

void PutMarkers(zeGame::zeTrackPiece& piece, const Vec3& at, const Vec3& forward, const Vec3& up) {
    for (Zelta::zeIInstance* marker : piece.m_Markers) {
        if (!marker) continue;
        marker->SetPosition(at.x, at.y, at.z);
        marker->SetDirection(forward.x, forward.y, forward.z);
        marker->SetUp(up.x, up.y, up.z);
    }
}

bool CameraToTrainKind(std::int32_t kind) {
    for (std::int32_t k : {34, 43, 49, 61, 73, 74, 76})
        if (kind == k) return true;
    return false;
}

}  // namespace

// Racing stage 8 uses 100 in either kind of flight. Elsewhere free flight halves the reach from
// 150 to 75.
float zeGame::LinkRange() const {
    if (m_ApplicationMode == kModeRacing && g_CurrentStage == 8) return 100.0f;
    return InFreeFlight() ? 75.0f : 150.0f;
}

// Returns 1 when the goal is within range, whether the bridge was merely previewed or really
// linked, and 0 when it is out of range or something needed is absent. Callers have to look at
// m_Gliding to tell a preview from a link.
int zeGame::TryLinkTrack(zeTrack* track, zeTrackPiece* firstPiece) {
    if (!track || !firstPiece || !m_GliderNode) return 0;
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size()) return 0;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    Zelta::Spline::zeISpline* targetSpline = firstPiece->m_SegmentSpline;
    if (!coaster || coaster->m_TrackPieceList.empty() || !targetSpline || targetSpline->GetNodeCount() < 1) return 0;
    Zelta::Spline::zeISplineNode* targetNode = targetSpline->GetNode(0);
    const Vec3 target = targetNode->GetPosition();
    const Vec3 targetForward = *targetNode->GetDirection();
    const Vec3 targetUp = *targetNode->GetUp();
    const float gap = sys::math::Vec3Length(m_GliderNode->GetPosition() - target);
    if (gap >= LinkRange()) return 0;

    // The preview.
    bool wasShown = false;
    if (zeTrackPiece* bridge = m_LinkBridge) {
        // Read before the bridge is made visible below; afterwards it would be true for any bridge
        // with a mesh and the button check would lose its meaning.
        wasShown = bridge->m_MeshInstance && bridge->m_MeshInstance->GetVisible();
        if (bridge->m_MeshInstance) bridge->m_MeshInstance->SetVisible(1);
        PutMarkers(*bridge, target, targetForward, targetUp);
        ShapeBridge(*bridge, *m_GliderNode, target, targetForward, targetUp, gap);
        if (bridge->m_MeshInstance && m_SceneRoot) m_SceneRoot->VerifyNodePlacement(bridge->m_MeshInstance);
        if (bridge->m_SegmentSpline)
            CreateEntityGroup(bridge->m_Preset, bridge->m_Entities, bridge->m_SegmentSpline, nullptr, 1.0f, nullptr,
                              nullptr);
    }

    // The button must go down while the bridge was already shown, so a press held from before
    // the bridge appeared never links.
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    const bool pressed = pad && pad->m_Buttons[kLinkButton] && !pad->m_PreviousButtons[kLinkButton];
    // A pending m_LinkRequested links at once, without the button and without an earlier preview,
    // but still only within range.
    if (!m_LinkRequested && !(pressed && wasShown)) return 1;

    m_BuildState = 0;
    track->Complete();
    // The preview makes way for the permanent piece built below along the same curve.
    if (m_LinkBridge) HidePiece(*m_LinkBridge);
    m_LinkRequested = 0;

    // The growing piece is finished where the glider got to.
    FinishTrackPieceGrowth();
    std::vector<zeTrackPiece*>& pieces = coaster->m_TrackPieceList;
    Zelta::Spline::zeSplineStep end;
    // The index is capped at 99, the last slot of a full piece. A piece cut short at 40 steps
    // yields step 39.
    if (Zelta::Spline::zeISpline* grown = pieces.back()->m_SegmentSpline; grown && grown->GetStepCount() > 0)
        end = *grown->GetStep(std::min(grown->GetStepCount(), 100) - 1);

    // The bridge becomes a piece of the coaster.
    const std::size_t before = pieces.size();
    // The piece may be refused, so the list size is compared before anything is written to the new
    // last entry.
    AddTrackPiece(L"Track Piece " + std::to_wstring(++m_TrackPieceCounter), 1, 0, 1, nullptr, 0, 0, nullptr);
    if (pieces.size() > before && pieces.back()) {
        ++g_TrackCounter;
        zeTrackPiece& bridge = *pieces.back();
        if (Zelta::Spline::zeISpline* spline = bridge.m_SegmentSpline; spline && spline->GetNodeCount() > 0) {
            Zelta::Spline::zeISplineNode* first = spline->GetNode(0);
            // The bridge takes its starting axes from the last track sample, so it continues the
            // frame of the piece it leaves.
            first->SetDirection(end.forward.x, end.forward.y, end.forward.z);
            first->SetUp(end.up.x, end.up.y, end.up.z);
            first->SetRight(end.right.x, end.right.y, end.right.z);
        }
        PutMarkers(bridge, target, targetForward, targetUp);
        bridge.m_StartPoint = target;
        ShapeBridge(bridge, *m_GliderNode, target, targetForward, targetUp, gap);
        if (bridge.m_MeshInstance && m_SceneRoot) m_SceneRoot->VerifyNodePlacement(bridge.m_MeshInstance);
        if (bridge.m_SegmentSpline)
            CreateEntityGroup(bridge.m_Preset, bridge.m_Entities, bridge.m_SegmentSpline, nullptr, 1.0f, nullptr,
                              nullptr);
    }

    // The goal's track joins on.
    const Vec3& colour = GetOptions().m_TrackColour;
    for (zeTrackPiece* piece : track->m_TrackPieces) {
        if (!piece) continue;
        // The goal keeps its own pointers too, so from here on both lists refer to the same
        // pieces.
        pieces.push_back(piece);
        if (track->m_Highlighted && piece->m_MeshInstance)
            piece->m_MeshInstance->SetColour(colour.x, colour.y, colour.z, 1.0f);
    }
    coaster->m_LastTrackPiece = static_cast<std::int32_t>(pieces.size()) - 1;
    // Runs once the list is complete and before the follower below is pointed at the bridge by its
    // index.
    HandSplinesToFollowers(*coaster);

    // Supports 30 apart along the bridge, where the ride follower carries the placement node.
    const auto bridgeIndex =
        static_cast<std::int32_t>(pieces.size()) - 1 - static_cast<std::int32_t>(track->m_TrackPieces.size());
    Zelta::Spline::zeIFollowSpline* follower = coaster->m_RideFollower;
    if (follower && bridgeIndex >= 0 && pieces.size() > before) {
        Zelta::Spline::zeISpline* spline = pieces[static_cast<std::size_t>(bridgeIndex)]->m_SegmentSpline;
        follower->SetSplineIndex(bridgeIndex);
        follower->SetDistance(0.0f);
        follower->SetSpeed(kBridgeSupportSpeed);
        // This first update moves the follower off the joint, so the first support stands 30 units
        // in and not at 0.
        follower->Update(0);
        // Tested once, at the end of the grown track, and the answer holds for the whole bridge.
        const bool refused = SupportRefusedOnRacingStage8(end.position);
        float lastDistance = -1.0f;
        // Stops at the end of the track, on entering the next piece, or when an update brings no
        // progress, which would otherwise loop for ever. On a bridge of 80 units supports stand at
        // 30 and 60, and the next move goes past its end.
        while (spline && !follower->IsAtEnd() && follower->GetSplineIndex() == bridgeIndex &&
               follower->GetDistance() > lastDistance) {
            lastDistance = follower->GetDistance();
            const std::int32_t step = follower->GetStepIndex();
            std::int32_t kind = 0;
            if (step >= 2 && step < spline->GetStepCount())
                kind = ChooseSupportKind(*spline->GetStep(step), *spline->GetStep(step - 2));
            const std::wstring name = L"Support Piece " + std::to_wstring(++m_SupportPieceCounter);
            // No placement is passed, unlike in UpdateTrackGrowth, because the follower has
            // already moved the placement node.
            if (!refused) BuildSupports(kind, nullptr, name, 0, nullptr, 1, -1, -1);
            follower->Update(0);
        }
    }

    // Stops UpdateTrackGrowth and tells UpdateLinkTargets that the link went through.
    m_Gliding = 0;
    if (!coaster->m_TrainList.empty() && coaster->m_TrainList.front() && coaster->m_TrainList.front()->m_FollowSpline)
        if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController))
            coaster->m_TrainList.front()->m_FollowSpline->SetSpeed(glider->GetSpeed());
    // The circuit counts as closed when the goal's last piece is the designated final piece.
    if (m_FinalPiece && !track->m_TrackPieces.empty() && track->m_TrackPieces.back() == m_FinalPiece)
        coaster->m_ClosedCircuit = 1;
    if (m_GliderController) m_GliderController->SetStraight(false);
    return 1;
}

// Returns 1 if a goal was in range during this call, including the call that links it. At most one
// goal is linked per call.
int zeGame::UpdateLinkTargets() {
    bool inRange = false;
    const bool playMode =
        m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing || m_ApplicationMode == kModeFreeRide;
    zeObjectiveGroup* stage = nullptr;
    if (!m_ObjectiveGroups.empty()) {
        const auto last = static_cast<std::int32_t>(m_ObjectiveGroups.size()) - 1;
        // A stage number outside the list falls back to the first or the last group.
        stage = m_ObjectiveGroups[static_cast<std::size_t>(std::clamp(g_CurrentStage, 0, last))];
    }
    const bool freeFlight = InFreeFlight();
    // A track whose first piece only a free flight may reach.
    auto reachable = [this, freeFlight](const zeTrackPiece& first) {
        const bool known = first.m_Kind >= 0 && static_cast<std::size_t>(first.m_Kind) < m_TrackPresets.size() &&
                           m_TrackPresets[static_cast<std::size_t>(first.m_Kind)];
        return freeFlight || !known || m_TrackPresets[static_cast<std::size_t>(first.m_Kind)]->m_Value != 2;
    };
    auto open = [](const zeTrack* track) {
        // These checks cover the later uses of the first piece and its node 0, which are not
        // tested again.
        return track && !track->m_Done && !track->m_TrackPieces.empty() && track->m_TrackPieces.front() &&
               track->m_TrackPieces.front()->m_SegmentSpline &&
               track->m_TrackPieces.front()->m_SegmentSpline->GetNodeCount() > 0;
    };
    // Kind 25 swings the camera once the goal is joined, the others as soon as it is in range.
    auto cameraRule = [this](const zeTrack& track) {
        if ((track.m_PieceCode == 25 && !m_Gliding) || CameraToTrainKind(track.m_PieceCode)) m_CameraToTrain = 1;
    };

    if (playMode && m_Gliding && stage && m_GliderNode) {
        const auto& objectives = stage->m_Objectives;
        if (m_LinkCandidate == -1 && m_CurrentObjective >= 0 &&
            static_cast<std::size_t>(m_CurrentObjective) < objectives.size()) {
            const zeObjective* objective = objectives[static_cast<std::size_t>(m_CurrentObjective)];
            // An objective whose first instance is not a track gives null here, which open turns
            // down.
            auto* track = objective && !objective->m_Instances.empty()
                              ? dynamic_cast<zeTrack*>(objective->m_Instances.front())
                              : nullptr;
            if (open(track) && reachable(*track->m_TrackPieces.front()) &&
                TryLinkTrack(track, track->m_TrackPieces.front()) == 1) {
                inRange = true;
                cameraRule(*track);
            }
        }
        // m_Gliding is tested again because the attempt above may have just made a link.
        if (m_Gliding && m_LinkCandidate != -1 && !inRange) {
            std::array<zeClosestTrack, kMaxCandidates> candidates{};
            std::size_t count = 0;
            // The list reaches half as far again as a link does: 225 for a range of 150. A chosen
            // goal between the two is kept as the choice but gets no bridge yet.
            const float reach = 1.5f * LinkRange();
            const Vec3 glider = m_GliderNode->GetPosition();
            for (std::size_t o = 0; o < objectives.size() && count < kMaxCandidates; ++o) {
                const zeObjective* objective = objectives[o];
                if (!objective) continue;
                for (zeObjectiveInstance* instance : objective->m_Instances) {
                    auto* track = dynamic_cast<zeTrack*>(instance);
                    if (!open(track) || !reachable(*track->m_TrackPieces.front())) continue;
                    zeTrackPiece& first = *track->m_TrackPieces.front();
                    float distance = sys::math::Vec3Length(NodeStart(first) - glider);
                    if (distance >= reach) continue;
                    // The current objective's own track and the station entrance are offered last.
                    if (static_cast<std::int32_t>(o) == m_CurrentObjective)
                        distance = 100001.0f;
                    else if (first.m_Kind == 60)
                        distance = 100000.0f;
                    candidates[count++] = {distance, track, static_cast<std::int32_t>(o)};
                    // The list holds the first ten goals met in objective order, which need not be
                    // the ten nearest.
                    if (count == kMaxCandidates) break;
                }
            }
            // In place and stable: equal distances (two station entrances) keep the order met.
            for (std::size_t i = 1; i < count; ++i)
                for (std::size_t j = i; j > 0 && candidates[j].m_Distance < candidates[j - 1].m_Distance; --j)
                    std::swap(candidates[j], candidates[j - 1]);
            if (count > 0) {
                Zelta::zeITexture* bridgeColour = GetColourTexture(kRailBridgeTexture);
                // The list can shrink as the glider moves. Index 3 with two candidates left goes
                // back to 0, the front of the sorted list, and the bridge turns blue.
                if (m_LinkCandidate < 0 || static_cast<std::size_t>(m_LinkCandidate) >= count) {
                    m_LinkCandidate = 0;
                    if (bridgeColour) bridgeColour->SetColour(0, 0, 1, 1);
                }
                const zeClosestTrack chosen = candidates[static_cast<std::size_t>(m_LinkCandidate)];
                if (TryLinkTrack(chosen.m_Track, chosen.m_Track->m_TrackPieces.front()) == 1) {
                    inRange = true;
                    cameraRule(*chosen.m_Track);
                }
                // Reached with m_Gliding cleared only if the call above linked. Linking the
                // current objective, or a goal that is not highlighted, returns the choice to -1
                // and the bridge to red. A highlighted goal of another objective leaves the
                // current objective and the choice as they are.
                if (!m_Gliding) {
                    bool follow = chosen.m_Objective == m_CurrentObjective;
                    if (!chosen.m_Track->m_Highlighted) {
                        m_CurrentObjective = chosen.m_Objective;
                        follow = true;
                    }
                    if (follow) {
                        if (bridgeColour) bridgeColour->SetColour(1, 0, 0, 1);
                        m_LinkCandidate = -1;
                    }
                }
            }
        }
    }

    // Covers a glider that has left the range or has no goal to offer. After a link TryLinkTrack
    // has already hidden the bridge.
    if (m_Gliding && !inRange && m_LinkBridge && m_LinkBridge->m_MeshInstance &&
        m_LinkBridge->m_MeshInstance->GetVisible())
        HidePiece(*m_LinkBridge);
    return inRange ? 1 : 0;
}
