// Stage placement: the played stages' objectives put into the world, with the builders it uses
// for track goal supports and simple generic props.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Element.h"
#include "engine/core/Entity.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/gui/Radar.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/Arrow.h"
#include "game/play/Generic.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/ObjectiveInstance.h"
#include "game/play/PlayMode.h"
#include "game/play/StageFactories.h"
#include "game/play/Token.h"
#include "game/play/Track.h"
#include "game/track/Coaster.h"
#include "game/track/SupportConfig.h"
#include "game/track/TrackPiece.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Random.h"

using Zelta::Vec3;

// Keeps generated box names apart. The single body of shape 7 takes its name suffix from it, and a
// brick whose name is already taken gets the next number appended.
std::int32_t g_PhysicsBoxCounter = 0;

namespace {

// Feet per second in one mile per hour, 5280 / 3600. SpacingSpeed divides by it and multiplies by
// 30: a spacing of 30 gives about 613.6, which is 900 feet per second, or 30 feet in a thirtieth
// of a second.
constexpr float kFeetPerSecondPerMph = 1.4666667f;
constexpr float kDefaultSupportSpacing = 30.0f;
// An index into m_ObjectiveGroups: the racing files 0 to 10 come first and LoadStage appends the
// extra group after them.
constexpr std::int32_t kAllSegmentsStage = 11;

// The follower speed that moves it `spacing` units in one update at frame factor 1.
float SpacingSpeed(float spacing) { return spacing / kFeetPerSecondPerMph * 30.0f; }

void RemoveBlip(Zelta::zeIInstance* instance) {
    if (g_HUDRadar && instance) g_HUDRadar->RemoveBlip(instance);
}

// Hidden and back at its start, with its blip gone when it is counted.
void HideProp(zeGame::zeObjectiveInstance& instance, Zelta::SPT::zeIQuadTree* world) {
    // A prop that is already invisible is left alone, so taking it back twice neither resets it
    // again nor removes its blip again.
    if (!instance.m_MainInstance || !instance.m_MainInstance->GetVisible()) return;
    instance.Reset(world, nullptr);
    // True hides the instance here; PlaceStageItems passes false when it brings the instance back.
    instance.Show(true);
    if (instance.m_Objective && instance.m_Objective->m_Counted) RemoveBlip(instance.m_MainInstance);
}

// Gives null when the instance, its first group or that group's first element is missing.
// BuildGenericProp then keeps the instance but makes no body for it.
Zelta::zeIElement* FirstElement(Zelta::zeIInstance* instance) {
    Zelta::zeIGroup* group = instance ? instance->GetGroup(0) : nullptr;
    return group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
}

}  // namespace

// Works in two passes: it first takes back what earlier placements of all groups put into the
// world, then places the played groups afresh, so it can be called again for a new stage. Without
// a valid current coaster it returns before changing anything.
int zeGame::PlaceStageItems() {
    zeCoaster* coaster = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    if (!coaster) return 1;
    Zelta::SPT::zeIQuadTree* world = m_SceneRoot;
    const bool racing = m_ApplicationMode == kModeRacing;
    const bool allSegments = racing && g_CurrentStage == kAllSegmentsStage;
    // The flag is written both ways on each racing call, so leaving the all-segments stage makes
    // the objectives of stage 0 visible to the placement loop again.
    if (racing && !m_ObjectiveGroups.empty() && m_ObjectiveGroups.front())
        for (zeObjective* objective : m_ObjectiveGroups.front()->m_Objectives)
            if (objective) objective->m_Hidden = allSegments ? 1 : 0;
    coaster->m_ClosedCircuit = 0;

    // Take back whatever an earlier placement put into the world.
    for (zeObjectiveGroup* group : m_ObjectiveGroups) {
        if (!group) continue;
        for (zeObjective* objective : group->m_Objectives) {
            if (!objective) continue;
            for (zeObjectiveInstance* instance : objective->m_Instances) {
                if (!instance) continue;
                if (auto* track = dynamic_cast<zeTrack*>(instance)) {
                    // An empty piece list means that nothing of this goal stands in the world, so
                    // there is nothing to take back. The token, arrow and generic branches use
                    // their own lists in the same way.
                    if (track->m_TrackPieces.empty()) continue;
                    track->Reset(world, nullptr);
                    // The blip is found by the first piece's mesh instance, so it has to go before
                    // the pieces are removed.
                    if (track->m_TrackPieces.front()) RemoveBlip(track->m_TrackPieces.front()->m_MeshInstance);
                    for (zeTrackPiece* piece : track->m_TrackPieces) {
                        if (!piece) continue;
                        // A goal's piece goes the way of the coaster's own pieces: unlocked and
                        // no longer a stage piece, which the removal would only unlist.
                        piece->m_MarkerState = 0;
                        piece->m_StagePiece = 0;
                        // PlaceTrackGoal cut the goal's pieces out of the coaster's list. Each one
                        // is put back just before its removal, so that RemoveTrackPiece meets it
                        // as a listed piece.
                        coaster->m_TrackPieceList.push_back(piece);
                        RemoveTrackPiece(piece, 1);
                    }
                    track->m_TrackPieces.clear();
                    for (zeSupportPiece* support : track->m_SupportPieces) RemoveSupportPiece(support);
                    track->m_SupportPieces.clear();
                } else if (auto* token = dynamic_cast<zeToken*>(instance)) {
                    if (token->m_Tokens.empty()) continue;
                    token->Reset(world, nullptr);
                    // The first token is the key of the blip, so this comes before
                    // DeleteInstances.
                    if (objective->m_Counted) RemoveBlip(token->m_Tokens.front());
                    token->DeleteInstances(world);
                } else if (auto* arrow = dynamic_cast<zeArrow*>(instance)) {
                    if (arrow->m_Arrows.empty()) continue;
                    arrow->Reset(world, nullptr);
                    arrow->DeleteInstances(world);
                } else if (auto* prop = dynamic_cast<zeGeneric*>(instance)) {
                    if (!prop->m_PlacedInstances.empty()) {
                        prop->Reset(world, nullptr);
                        prop->DeleteInstances(world);
                    }
                    // BuildGenericProp makes instances for shapes 7 and 8 alone. A prop of shape
                    // -1 is shown through its main instance, which is hidden here and kept for the
                    // next placement.
                    if (prop->m_Shape == -1) HideProp(*prop, world);
                } else {
                    HideProp(*instance, world);
                }
            }
        }
    }
    g_SupportBlockers.clear();
    if (m_WorldEvents) m_WorldEvents->Dispatch(Zelta::ZE_EVENT_HOUSEKEEPING);

    // Stage 0 and the stage being played, or the all-segments stage alone. A stage number past
    // the list (FreeRide starts at 21) plays the last stage, the one guidance and linking look at.
    const std::int32_t count = static_cast<std::int32_t>(m_ObjectiveGroups.size());
    std::vector<std::int32_t> stages;
    if (allSegments) {
        if (kAllSegmentsStage < count) stages.push_back(kAllSegmentsStage);
    } else if (count > 0) {
        stages.push_back(0);
        // With 12 groups, stage 21 becomes 11. The test for more than 0 keeps group 0 from being
        // listed twice when it is the one group loaded or the current stage is 0.
        if (const std::int32_t played = std::min(g_CurrentStage, count - 1); played > 0) stages.push_back(played);
    }

    for (const std::int32_t stage : stages) {
        zeObjectiveGroup* group = m_ObjectiveGroups[static_cast<std::size_t>(stage)];
        if (!group) continue;
        // Stage 0 is handled first, so the values of the played stage overwrite its values here
        // and in the next line. FreeRide takes 120 whatever the file says.
        if (m_ApplicationMode == kModeCampaign || racing) m_StageTrackValue = static_cast<float>(group->m_StageValue);
        m_StageTime = m_ApplicationMode == kModeFreeRide ? 120.0f : static_cast<float>(group->m_TimeLimit);

        // Holds the indices of the placements not yet used. Each instance takes one out, so no two
        // instances share a placement. In a group without random placement the front index is
        // taken each time, which hands the placements out in file order.
        std::vector<std::int32_t> free(group->m_Placements.size());
        for (std::size_t i = 0; i < free.size(); ++i) free[i] = static_cast<std::int32_t>(i);
        bool stationEntranceSeen = false;
        for (zeObjective* objective : group->m_Objectives) {
            if (free.empty()) break;
            if (!objective || objective->m_Hidden) continue;
            bool entranceGoal = false;
            for (zeObjectiveInstance* instance : objective->m_Instances) {
                if (free.empty()) break;
                std::size_t at = 0;
                // The factor 0.999 keeps the result below the list's size. With 10 free placements
                // the top random value 32767 gives 9.99 and so position 9; without the factor it
                // would give 10, one past the end.
                if (group->m_RandomPlacement)
                    at = static_cast<std::size_t>(static_cast<double>(sys::os::Rand()) / 32767.0 * 0.999 *
                                                  static_cast<double>(free.size()));
                const std::int32_t index = at < free.size() ? free[at] : -1;
                if (index < 0 || index >= static_cast<std::int32_t>(group->m_Placements.size()) ||
                    !group->m_Placements[static_cast<std::size_t>(index)]) {
                    // The message is shown once per game object, not for each failing instance.
                    // The break leaves the instances of this objective alone, and the next
                    // objective still gets its turn.
                    if (!m_PlacementIndexReported) {
                        m_PlacementIndexReported = 1;
                        sys::os::ShowError(L"Failed finding placement index", L"Zelta Error");
                    }
                    break;
                }
                // A copy, so the shift for the all-segments stage and the castle floor's move do
                // not pile up in the group's own placement from one call to the next.
                zePlacement placement = *group->m_Placements[static_cast<std::size_t>(index)];
                if (allSegments) placement.m_Position = placement.m_Position + Vec3(0.0f, 10.0f, -50.0f);
                if (!instance) {
                    // A missing instance still uses up its placement, so the instances after it
                    // keep the placements meant for them.
                    free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
                    continue;
                }

                if (auto* track = dynamic_cast<zeTrack*>(instance)) {
                    // The placement goes in by reference: when the castle floor is moved, the
                    // Reset below gets the moved position too.
                    PlaceTrackGoal(*track, *group, placement, stationEntranceSeen);
                    if (track->m_PieceCode == zeTrack::kStationEntrance) entranceGoal = true;
                } else if (auto* token = dynamic_cast<zeToken*>(instance)) {
                    token->m_Placement = placement;
                    BuildTokenPattern(*token, world);
                } else if (dynamic_cast<zeArrow*>(instance)) {
                    if (GetStageFactories().PlaceArrow) GetStageFactories().PlaceArrow(*instance, placement, world);
                } else if (auto* prop = dynamic_cast<zeGeneric*>(instance)) {
                    prop->m_Placement = placement;
                    BuildGenericProp(m_WorldEvents, prop, world);
                }
                instance->Show(false);
                // Taking back passes null to Reset, placing passes the placement. For an instance
                // that fits none of the types above, this is the one step that receives it.
                instance->Reset(world, &placement);
                free.erase(free.begin() + static_cast<std::ptrdiff_t>(at));
            }
            // Set after all instances of the objective are done, so the entrance itself is not
            // highlighted but the objectives after it are. The flag starts anew with each group.
            if (entranceGoal) stationEntranceSeen = true;
        }
    }
    // Emptied at the very end, after pieces have been both removed and added, so neither step
    // leaves an entry behind in the selection lists.
    coaster->m_SelectTrackPieceList.clear();
    coaster->m_UnselectTrackPieceList.clear();
    coaster->m_SelectSupportPieceList.clear();
    coaster->m_UnselectSupportPieceList.clear();
    return 1;
}

// Uses the coaster's lists as a workbench: the track and support builders append to them, and the
// new tail is then moved into the goal. The current coaster index is used unchecked, so the caller
// must have tested it, as PlaceStageItems does.
void zeGame::PlaceTrackGoal(zeTrack& track, const zeObjectiveGroup& group, zePlacement& placement,
                            bool afterStationEntrance) {
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    // The castle floor stands under the fifth objective of stage 1; without one it keeps its own
    // placement.
    if (track.m_Name == L"CastleFloor" && m_ObjectiveGroups.size() > 1 && m_ObjectiveGroups[1] &&
        m_ObjectiveGroups[1]->m_Objectives.size() > 4) {
        const zeObjective* fifth = m_ObjectiveGroups[1]->m_Objectives[4];
        const zeObjectiveInstance* first = fifth && !fifth->m_Instances.empty() ? fifth->m_Instances.front() : nullptr;
        if (first && first->m_MainInstance) {
            const Vec3 at = first->m_MainInstance->GetPosition();
            // Moves the position alone; rotation and scale stay those of the floor's own
            // placement.
            placement.m_Position = at + Vec3(0.0f, 0.0f, 1.75f);
        }
    }

    // The running counter keeps the names of repeated goals apart: with the counter at 7, a goal
    // named Loop becomes Loop8.
    const std::wstring name = track.m_Name + std::to_wstring(++m_TrackPieceCounter);
    auto& pieces = coaster.m_TrackPieceList;
    const std::size_t before = pieces.size();
    AddTrackPiece(name, track.m_PieceCode, track.m_TrackStyle, 0, &placement, 1, 0, nullptr);
    track.m_Placement = placement;
    if (pieces.size() > before) {
        // If the list held 12 pieces and the call added 3, entries 12 to 14 are copied to the goal
        // and the list shrinks back to 12. The copy must come first, since the resize drops the
        // pointers.
        track.m_TrackPieces.insert(track.m_TrackPieces.end(), pieces.begin() + static_cast<std::ptrdiff_t>(before),
                                   pieces.end());
        pieces.resize(before);
    }
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(pieces.size()) - 1;

    // The group's setting clears the final piece for each of its goals. Otherwise a station
    // entrance replaces it with its last piece, and other goals leave it as it was. Stage 0 is
    // placed first, so the played stage has the last word.
    if (group.m_NoFinalPiece) m_FinalPiece = nullptr;
    else if (track.m_PieceCode == zeTrack::kStationEntrance && !track.m_TrackPieces.empty())
        m_FinalPiece = track.m_TrackPieces.back();

    if (afterStationEntrance) {
        track.m_Highlighted = 1;
        for (zeTrackPiece* piece : track.m_TrackPieces)
            if (piece && piece->m_MeshInstance) piece->m_MeshInstance->SetColour(0.0f, 0.0f, 1.0f, 1.0f);
    }

    auto& supports = coaster.m_SupportPieceList;
    const std::size_t supportsBefore = supports.size();
    track.PlaceSupports(*this);
    if (supports.size() > supportsBefore) {
        track.m_SupportPieces.insert(track.m_SupportPieces.end(),
                                     supports.begin() + static_cast<std::ptrdiff_t>(supportsBefore), supports.end());
        supports.resize(supportsBefore);
    }
    coaster.m_LastSupportPiece = static_cast<std::int32_t>(supports.size()) - 1;
}

// Sends the coaster's ride follower along the goal's own splines, one spacing per update, and
// builds a support at each stop. The goal's pieces must already be in m_TrackPieces, which is why
// PlaceTrackGoal calls this after moving them.
int zeGame::zeTrack::PlaceSupports(zeGame& game) {
    if (game.m_ApplicationMode == kModeEditor) {
        if (!game.m_PlaceSupportsReported) {
            game.m_PlaceSupportsReported = 1;
            sys::os::ShowError(L"Why is this being called", L"");
        }
        return 1;
    }
    if (game.m_CurrentCoaster < 0 || game.m_CurrentCoaster >= static_cast<std::int32_t>(game.m_CoasterList.size()))
        return 1;
    zeCoaster* coaster = game.m_CoasterList[static_cast<std::size_t>(game.m_CurrentCoaster)];
    Zelta::Spline::zeIFollowSpline* follower = coaster ? coaster->m_RideFollower : nullptr;
    if (!follower) return 1;

    // The follower is borrowed from the ride; its splines are kept here and given back after the
    // loop. The early returns all lie above the swap.
    const Zelta::Spline::zeSplineList kept = follower->GetSplines();
    std::vector<Zelta::Spline::zeISpline*> splines;
    for (zeTrackPiece* piece : m_TrackPieces)
        if (piece && piece->m_SegmentSpline) splines.push_back(piece->m_SegmentSpline);
    follower->SetSplines(splines);
    follower->SetSplineIndex(0);
    follower->SetDistance(0.0f);
    follower->SetStepIndex(0);
    // With speed 0 the update settles the follower at the start of the new splines without moving
    // it along them.
    follower->SetSpeed(0.0f);
    follower->Update(0);

    // An empty configuration has no item to space by: the generated spacing stands in.
    const zeSupportConfig* config =
        m_SupportConfiguration >= 0 && m_SupportConfiguration < static_cast<std::int32_t>(game.m_SupportConfigs.size())
            ? game.m_SupportConfigs[static_cast<std::size_t>(m_SupportConfiguration)]
            : nullptr;
    // The loop reads the items without testing them and divides by their number, so a list that is
    // empty or holds a null is treated as no configuration.
    if (config && (config->m_Items.empty() || std::find(config->m_Items.begin(), config->m_Items.end(), nullptr) !=
                                                  config->m_Items.end()))
        config = nullptr;
    std::size_t k = 0;
    // Starts below zero, so that even a stop at distance 0 on the first spline counts as progress.
    float lastDistance = -1.0f;
    std::int32_t lastSpline = 0;
    // The follower moves before the first support is built, so that support stands one spacing
    // into the track and not at its start.
    follower->SetSpeed(SpacingSpeed(config ? config->m_Items[0]->m_Length : kDefaultSupportSpacing));
    follower->Update(0);
    while (!follower->IsAtEnd() && !splines.empty()) {
        const std::int32_t s = follower->GetSplineIndex();
        const float d = follower->GetDistance();
        // Ends the walk when the follower has not moved forward. An item of length 0 gives speed
        // 0, and without this test the loop would build supports on the same spot forever.
        if (!(s > lastSpline || (s == lastSpline && d > lastDistance))) break;
        std::int32_t kind = 0;
        if (config) {
            kind = config->m_Items[k]->m_Primitive;
        } else if (const std::int32_t step = follower->GetStepIndex();
                   step >= 2 && s >= 0 && s < static_cast<std::int32_t>(splines.size())) {
            // Without a configuration the kind is chosen by comparing the current step with the
            // one two before it, hence the test for step 2 or more. When either is missing, kind 0
            // stays.
            Zelta::Spline::zeISpline* spline = splines[static_cast<std::size_t>(s)];
            const Zelta::Spline::zeSplineStep* a = spline ? spline->GetStep(step) : nullptr;
            const Zelta::Spline::zeSplineStep* b = spline ? spline->GetStep(step - 2) : nullptr;
            if (a && b) kind = game.ChooseSupportKind(*a, *b);
        }
        const std::wstring name = L"Support Piece " + std::to_wstring(++game.m_SupportPieceCounter);
        game.BuildSupports(kind, &splines, name, 0, nullptr, 0, -1, -1);
        lastDistance = d;
        lastSpline = s;
        if (config) {
            // The items repeat in a ring: three items give 0, 1, 2, 0. The speed is set from the
            // item about to be built, so an item's length is the gap in front of its own support.
            k = (k + 1) % config->m_Items.size();
            follower->SetSpeed(SpacingSpeed(config->m_Items[k]->m_Length));
        }
        follower->Update(0);
    }
    follower->SetSplines(kept);
    return 1;
}

// Builds one body for shape 7 and a stepped wall of bricks for shape 8; other shapes get nothing.
int zeGame::BuildGenericProp(Zelta::zeIEventManager* events, zeGeneric* prop, Zelta::SPT::zeIQuadTree* world) {
    if (!prop || !prop->m_Entity) return 1;
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    const zePlacement& placement = prop->m_Placement;

    // One brick or body: its instance, and a box over its first element's scaled bounds.
    auto build = [&](const Vec3& position, const Vec3& scale, const Vec3& rotation, const std::wstring& suffix,
                     bool dynamic) {
        Zelta::zeIInstance* instance = prop->m_Entity->CreateInstance(L"Generic", position, scale, rotation, 0);
        if (!instance) return;
        // Recorded before the body is made, so an instance that ends up without one is still in
        // the list that PlaceStageItems checks when taking the prop back.
        prop->m_PlacedInstances.push_back(instance);
        Zelta::zeIElement* element = FirstElement(instance);
        if (element && physics) {
            const Zelta::BoundingBox& box = *element->GetBoundingBox();
            const Vec3& s = *element->GetScale();
            // Each corner is scaled before the subtraction: bounds from -1 to 1 at scale 2 give a
            // size of 4 on that axis.
            const Vec3 size = Zelta::Vec3Modulate(box.max, s) - Zelta::Vec3Modulate(box.min, s);
            std::wstring name = instance->GetName() + L" PhysicsBox " + suffix;
            // The physics manager hands back a body of the same name instead of making one: a
            // second pyramid's bricks would share the first one's bodies.
            if (physics->FindBox(name)) name += L" #" + std::to_wstring(++g_PhysicsBoxCounter);
            Zelta::zeIPhysicsBox* body = physics->CreateBox(name, size, 1.0f, dynamic ? 1 : 0, element, 0, events);
            if (body) {
                prop->m_PlacedBodies.push_back(body);
                const Vec3 at = *element->GetWorldPosition();
                body->SetPosition(at.x, at.y, at.z);
                Zelta::Mat4 rotationMatrix = *element->GetWorldMatrix();
                // The fourth row of the matrix holds the translation. The position was set just
                // above, so it is cleared to leave it out of the rotation.
                rotationMatrix.m[3][0] = rotationMatrix.m[3][1] = rotationMatrix.m[3][2] = 0.0f;
                body->SetRotation(rotationMatrix);
                // The body starts switched off, and nothing in this function turns it on.
                body->SetPhysicsEnabled(0);
            }
        }
        if (world) world->InsertNode(instance);
    };

    if (prop->m_Shape == 7) {
        build(placement.m_Position, placement.m_Triple, placement.m_Rotation, std::to_wstring(++g_PhysicsBoxCounter),
              prop->m_Physics != 1);
    } else if (prop->m_Shape == 8) {
        auto* mesh = dynamic_cast<Zelta::Mesh::zeIMesh*>(prop->m_Entity);
        Zelta::Mesh::zeIMeshGroup* group = mesh && mesh->GetMeshGroupCount() > 0 ? mesh->GetMeshGroup(0) : nullptr;
        Zelta::Mesh::zeIMeshData* data = group ? group->GetMeshData() : nullptr;
        const Zelta::BoundingBox* bounds = data ? data->GetBoundingBox() : nullptr;
        // The brick's height and depth set the spacing, so without bounds no wall can be laid out.
        if (!bounds) return 1;
        const float h = bounds->max.y - bounds->min.y, d = bounds->max.z - bounds->min.z;
        const Vec3& p = placement.m_Position;
        constexpr int kRows = 12;
        // Row t holds 12 - t bricks, from 12 at the bottom to 1 at the top, 78 in all.
        for (int t = 0; t < kRows; ++t)
            for (int u = t; u < kRows; ++u) {
                // Neighbours stand 1.1 depths apart, and each row starts half that further on,
                // which centres it on the row below. With depth 1 and the placement at z 0, the
                // bottom row runs from -6.6 to 5.5 and the next from -6.05 to 4.95.
                const float z = p.z - 6.0f * 1.1f * d + static_cast<float>(t) * 0.55f * d +
                                static_cast<float>(u - t) * 1.1f * d;
                const Vec3 at(p.x, p.y + static_cast<float>(t) * 1.01f * h, z);
                // The bottom row is never dynamic, and the rows above are unless m_Physics is 1.
                // Scale 1 matches the unscaled bounds used for the spacing; of the placement, just
                // the position is used.
                build(at, Vec3(1, 1, 1), Vec3(0, 0, 0), std::to_wstring(t) + L" " + std::to_wstring(u),
                      t != 0 && prop->m_Physics != 1);
            }
    }
    return 1;
}
