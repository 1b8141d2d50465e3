// Coaster construction as far as the editor bridge drives it: stamping palette pieces onto a
// coaster with their splines, markers, lofts and the objects spread along them, and handing them
// to the followers; removing pieces and trains; the terrain height query. Supports are built by
// the construction's own steps, which skip what they do not yet make.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/gui/GUIManager.h"
#include "engine/mesh/Mesh.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftGroup.h"
#include "engine/project/InstanceObjects.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneItemObjects.h"
#include "engine/project/SceneTable.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "game/track/Coaster.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/track/LoftEntity.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/PathCrossSections.h"
#include "game/core/Placement.h"
#include "game/editing/SceneItemSelection.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/track/SupportPiece.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackNode.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackPreset.h"
#include "game/track/TrackStyle.h"

using Zelta::Vec3;


// Adds and removes track pieces and trains while keeping the piece list, the splines, the
// followers and the supports in agreement. AppendTrackPiece decodes a palette entry and calls
// AddTrackPiece, which makes one piece from each pair of neighbouring preset nodes and puts it at
// the end of the list. With a selection, the new pieces are then moved behind the selected one.
// RemoveTrackPiece takes a piece apart in the reverse direction. After either change the followers
// need the new spline list, and supports further along need their segment numbers shifted. Adding
// and removing pieces work on the coaster that m_CurrentCoaster names.
int zeGame::RemoveAllTrains() {
    for (std::size_t c = 0; c < m_CoasterList.size(); ++c) RemoveTrains(static_cast<std::int32_t>(c));
    return 1;
}

// Stops the ride before anything else, even for an index that names no coaster. Each train is then
// taken apart in order: boxes, car items, follower and last the train record.
int zeGame::RemoveTrains(std::int32_t index) {
    StopRide(0);
    if (index < 0 || index >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(index)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(index)];
    // A null builder selects the project's own release further down.
    zeISceneryBuilderTools* builder = Zelta::g_SceneTable ? GetSceneryBuilderTools() : nullptr;
    auto* splines = Zelta::Spline::zeSplineManager::PeekInstance();
    Zelta::zeIPhysicsManager* physics = Zelta::GetPhysicsManager();
    for (zeTrain* train : coaster.m_TrainList) {
        if (!train) continue;
        // The boxes first: they drive the cars' elements, which go with the scene items.
        for (zeTrainPart* part : train->m_Parts)
            if (part && part->m_Physics && physics) {
                physics->DestroyBox(dynamic_cast<Zelta::zeIPhysicsBox*>(part->m_Physics), 0);
                // Cleared at once, so the part does not keep a pointer to a destroyed box.
                part->m_Physics = nullptr;
            }
        for (Zelta::SceneItem* item : train->m_CarObjects) {
            if (!item) continue;
            // Without the editor's tools the project's own release frees what it made.
            if (builder)
                builder->ReleaseSceneItemObject(item->m_Objects.get());
            else
                Zelta::Project::ReleaseInstanceObjects(item->m_Objects.get(), 1, m_SceneRoot);
            delete item;
        }
        // The items are already deleted, so the list is emptied before the train's destructor runs
        // and could meet dangling pointers.
        train->m_CarObjects.clear();
        if (splines && train->m_FollowSpline) splines->DeleteFollowSpline(train->m_FollowSpline, 0);
        delete train;
    }
    // The list still holds the addresses of the deleted trains until this point.
    coaster.m_TrainList.clear();
    return 1;
}

// Gives the current spline list to the first train, the ride follower and those supports whose own
// list no longer fits. To be called after the piece list has changed.
void zeGame::HandSplinesToFollowers(zeCoaster& coaster) {
    const Zelta::Spline::zeSplineList& splineList = coaster.m_SegmentSplines.Of(coaster.m_TrackPieceList);
    // Pieces only appended leave every support's spline where it was: the supports keep their
    // lists (a prefix of the new one) until one is dragged, so growing the track does not copy
    // the whole list into every support.
    const auto prefix = [&](const Zelta::Spline::zeSplineList& old) {
        // An old list {a, b} is a prefix of {a, b, c} but not of {a, x, b}. An empty old list
        // passes too.
        return old.size() <= splineList.size() && std::equal(old.begin(), old.end(), splineList.begin());
    };
    bool appended = false;
    if (!coaster.m_TrainList.empty() && coaster.m_TrainList[0] && coaster.m_TrainList[0]->m_FollowSpline) {
        // The old list has to be compared before SetSplines replaces it. The first train's list is
        // the reference, and the ride follower's is used only when there is no such train.
        appended = prefix(coaster.m_TrainList[0]->m_FollowSpline->GetSplines());
        coaster.m_TrainList[0]->m_FollowSpline->SetSplines(splineList);
        coaster.m_TrainList[0]->m_Standing = 0;
    } else if (coaster.m_RideFollower) {
        appended = prefix(coaster.m_RideFollower->GetSplines());
    }
    if (Zelta::Spline::zeIFollowSpline* ride = coaster.m_RideFollower) {
        ride->SetSplines(splineList);
        // On a track of one piece the ride follower is stopped and updated with no time passing.
        if (coaster.m_TrackPieceList.size() == 1) {
            ride->SetSpeed(0.0f);
            ride->Update(0);
        }
    }
    const auto& supports = coaster.m_SupportPieceList;
    const std::vector<zeSupportPlace>& places = coaster.m_SupportPlaces.Places(supports);
    for (std::size_t i = 0; i < supports.size(); ++i) {
        const zeSupportPlace& own = places[i];
        if (!own.follows) continue;
        // A support may hold a shorter list than the train did, so its own count and ends are
        // tested as well. One with 3 splines in a list of 5 keeps them if its first matches entry
        // 0 and its last entry 2. The count is checked before it is used as an index.
        const bool kept = appended && own.splines > 0 && own.splines <= splineList.size() &&
                          own.first == splineList.front() && own.last == splineList[own.splines - 1];
        if (kept) continue;
        supports[i]->m_Follower->SetSplines(splineList);
        // The place index is told of each edit, because it records the number and the ends of the
        // splines a support holds.
        coaster.m_SupportPlaces.Moved(supports, i);
    }
}

std::int32_t zeGame::GetTrackPieceLimit() const {
    return m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing ? 30000 : 10000;
}

// Gives 60 when the scene has no terrain and -1 when the point lies off it. A caller that must
// tell -1 from a real height has to ask the terrain itself.
float zeGame::TerrainHeightAt(const Vec3& point) {
    if (!m_Terrain) return 60.0f;
    float height = 0.0f, slope = 0.0f;
    return m_Terrain->GetHeightAt(&height, &slope, point.x, point.z) == 1 ? height : -1.0f;
}

// Without a selection the piece goes to the end of the track, with the limit checked. With one it
// is built from the selected piece's end and then moved into the list behind it.
int zeGame::AppendTrackPiece(std::int32_t paletteIndex) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)] || m_TrackPaletteCodes.empty())
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    // Measured before the track changes, so the distance still refers to the old end.
    UpdateFollowDistance(coaster);
    const auto last = static_cast<std::int32_t>(m_TrackPaletteCodes.size()) - 1;
    // An index outside the palette takes the nearest entry: with 5 codes, 9 picks the last and -1
    // the first. The test for an empty palette above keeps the clamp's upper bound from being
    // negative.
    const std::int32_t code = m_TrackPaletteCodes[static_cast<std::size_t>(std::clamp(paletteIndex, 0, last))];
    // A code of 305 means variant 3 of preset 5.
    const std::int32_t variant = code / 100, preset = code % 100;
    const std::wstring name = L"Track Piece " + std::to_wstring(++m_TrackPieceCounter);
    if (coaster.m_SelectTrackPieceList.empty()) {
        AddTrackPiece(name, preset, variant, 1, nullptr, 0, 0, nullptr);
        UpdateBuildPoint(coaster);
        return 1;
    }

    // After the selected piece: the last one in state 1, else the latest selected.
    zeTrackPiece* anchor = nullptr;
    for (auto it = coaster.m_TrackPieceList.rbegin(); it != coaster.m_TrackPieceList.rend() && !anchor; ++it)
        if (*it && (*it)->m_MarkerState == 1) anchor = *it;
    if (!anchor) anchor = coaster.m_SelectTrackPieceList.back();
    zePlacement placement;
    // The placement starts where the anchor's segment ends: node 1, as the segments made here have
    // the nodes 0 and 1.
    if (anchor && anchor->m_SegmentSpline)
        if (Zelta::Spline::zeISplineNode* end = anchor->m_SegmentSpline->GetNode(1)) {
            placement.m_Position = end->GetPosition();
            if (const Vec3* angles = end->GetYawPitchRoll()) placement.m_Rotation = *angles;
        }
    placement.m_Triple = {1, 1, 1};
    // AddTrackPiece appends, so the entries from this count onwards are the new pieces.
    const std::size_t before = coaster.m_TrackPieceList.size();
    AddTrackPiece(name, preset, variant, 0, &placement, 0, 0, anchor);
    auto& track = coaster.m_TrackPieceList;
    // Searched after the call, because appending can move the vector's storage. If the anchor is
    // not in the track, the new pieces stay at the end.
    const auto at = std::find(track.begin(), track.end(), anchor);
    if (at == track.end() || before > track.size()) return 1;
    // The new pieces go just after the anchor, in their order, each selected.
    std::vector<zeTrackPiece*> added(track.begin() + static_cast<std::ptrdiff_t>(before), track.end());
    // This drops only the pointers from the list. The pieces themselves live on through the copy
    // in added.
    track.resize(before);
    const auto anchorAt = std::find(track.begin(), track.end(), anchor);
    const auto anchorIndex = static_cast<std::int32_t>(anchorAt - track.begin());
    // With track A B C, anchor A and new pieces X Y, the list goes from A B C X Y to A X Y B C.
    track.insert(anchorAt + 1, added.begin(), added.end());
    for (std::size_t i = 0; i < added.size(); ++i) SelectTrackPiece(added[i], i == 0 ? 1 : 0, 1);
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(track.size()) - 1;
    if (variant != 3) {
        HandSplinesToFollowers(coaster);
        // Supports on the pieces after the anchor moved up by the pieces put in before them.
        const auto& supports = coaster.m_SupportPieceList;
        // Read after the followers were handed the longer list, so that the raised numbers lie
        // within it.
        const std::vector<zeSupportPlace>& places = coaster.m_SupportPlaces.Places(supports);
        for (std::size_t i = 0; i < supports.size(); ++i) {
            if (!places[i].follows || places[i].segment <= anchorIndex) continue;
            // With the anchor at index 2 and two pieces added, a support on segment 4 moves to 6,
            // while one on segment 2 stays.
            supports[i]->m_Follower->SetSplineIndex(places[i].segment + static_cast<std::int32_t>(added.size()));
            coaster.m_SupportPlaces.Moved(supports, i);
        }
    }
    // The pieces around the insertion are re-shaped; supports and terrain wait for the next pass.
    const std::int32_t dragged = m_DraggedNode;
    // RebuildChangedSupports skips supports and terrain for a value other than -1. The former
    // value is put back afterwards, so a drag in progress is not lost.
    m_DraggedNode = -2;
    RebuildChangedSupports(false, false);
    m_DraggedNode = dragged;
    UpdateBuildPoint(coaster);
    return 1;
}

// Falls back to the editor's camera, which may itself be null, so callers test the result.
Zelta::zeICamera* zeGame::ActiveCamera() const {
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    Zelta::zeICamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    return camera ? camera : m_EditorCamera;
}

// Chooses the point the camera's distance is measured to: the camera target once there is a build
// point, else the end of the latest selected piece, else the nearest piece end.
void zeGame::UpdateFollowDistance(const zeCoaster& coaster) {
    Zelta::zeICamera* camera = ActiveCamera();
    if (!camera) return;
    const Vec3 eye = camera->GetPosition();
    auto distanceTo = [&eye](const Vec3& p) { return std::hypot(p.x - eye.x, p.y - eye.y, p.z - eye.z); };
    auto endOf = [](const zeTrackPiece* piece) -> Zelta::zeIInstance* {
        return piece ? piece->m_Markers[kMarkerNormal] : nullptr;
    };
    // A build point whose height is -100000 or less counts as not set.
    if (m_BuildPoint.y > -100000.0f) {
        m_CameraFollowDistance = distanceTo(m_CameraTarget);
    } else if (coaster.m_SelectTrackPieceList.empty() && !coaster.m_TrackPieceList.empty()) {
        // The start value is also the ceiling: with the nearest end 620 away the distance stays
        // 500.
        float nearest = 500.0f;
        for (const zeTrackPiece* piece : coaster.m_TrackPieceList)
            if (Zelta::zeIInstance* end = endOf(piece)) nearest = std::min(nearest, distanceTo(end->GetPosition()));
        m_CameraFollowDistance = nearest;
    } else if (!coaster.m_SelectTrackPieceList.empty()) {
        if (Zelta::zeIInstance* end = endOf(coaster.m_SelectTrackPieceList.back()))
            m_CameraFollowDistance = distanceTo(end->GetPosition());
    }
}

// Stores the end of the last piece as the build point, and moves the camera only when that point
// is out of its view.
void zeGame::UpdateBuildPoint(const zeCoaster& coaster) {
    if (coaster.m_TrackPieceList.empty() || !coaster.m_TrackPieceList.back()) return;
    Zelta::zeIInstance* end = coaster.m_TrackPieceList.back()->m_Markers[kMarkerNormal];
    if (!end) return;
    const Vec3 point = end->GetPosition();
    Zelta::zeICamera* camera = ActiveCamera();
    // A box with both corners at the same point lets the frustum test serve for a single point.
    const Zelta::BoundingBox at{point, point};
    m_BuildPoint = point;
    if (!camera || camera->IsInFrustum(&at)) return;
    m_CameraMovePending = {1, 1};
    if (point.x != m_CameraTarget.x || point.y != m_CameraTarget.y || point.z != m_CameraTarget.z) {
        // The point seen from the camera turned only about the vertical: its height and depth
        // there give the distance the camera keeps.
        const Vec3 eye = camera->GetPosition();
        Vec3 forward = camera->GetDirection() ? *camera->GetDirection() : Vec3(0, 0, 1);
        forward.y = 0.0f;
        const float length = std::hypot(forward.x, forward.z);
        // A camera looking straight up or down has no level direction. The length test avoids a
        // division by zero and takes the z axis instead.
        forward = length > 1e-6f ? Vec3(forward.x / length, 0.0f, forward.z / length) : Vec3(0, 0, 1);
        Zelta::Mat4 view;
        Zelta::MatrixLookAt(view, eye, eye + forward, Vec3(0, 1, 0));
        Vec3 local = point;
        Zelta::Vec3TransformCoord(local, view);
        // Sideways distance is left out: a point 30 below the camera and 40 ahead gives 50,
        // however far it lies to the side.
        m_CameraFollowDistance = std::hypot(local.y, local.z);
        m_CameraTarget = point;
    }
    FocusCameraOnSelection();
}

// Builds each segment in turn: spline, markers, loft, piece record and the objects along it. With
// a placement the preset starts there, otherwise at the end of the track, and on an empty track
// its coordinates are used as they are. The result is 1 whether or not a piece was made.
int zeGame::AddTrackPiece(const std::wstring& name, std::int32_t presetNumber, std::int32_t variant,
                          std::uint8_t checkLimit, const zePlacement* placement, std::uint8_t stagePiece,
                          std::uint8_t startMarkers, zeTrackPiece* anchorPiece) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)] || presetNumber < 0 ||
        presetNumber >= static_cast<std::int32_t>(m_TrackPresets.size()) ||
        !m_TrackPresets[static_cast<std::size_t>(presetNumber)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    const zeTrackPreset& preset = *m_TrackPresets[static_cast<std::size_t>(presetNumber)];
    const bool path = coaster.m_Settings.m_TrackStyle == -1;
    if (!path) {
        // A style or variant the list does not hold would be read out of bounds: no piece.
        const std::int32_t style = coaster.m_Settings.m_TrackStyle;
        if (style < 0 || style >= static_cast<std::int32_t>(m_TrackStyles.size()) ||
            !m_TrackStyles[static_cast<std::size_t>(style)] || variant < 0 ||
            variant >= static_cast<std::int32_t>(m_TrackStyles[static_cast<std::size_t>(style)]->m_LoftDescs.size()) ||
            !m_TrackStyles[static_cast<std::size_t>(style)]->m_LoftDescs[static_cast<std::size_t>(variant)])
            return 1;
    }
    // Tested once for the whole preset, and only when the caller asks for it, not for each
    // segment.
    if (checkLimit && static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) >= GetTrackPieceLimit()) {
        if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
            gui->ShowPage(m_GuiRoot + L"MaxTrack/MaxTrack.xml", 0.0f);
        return 1;
    }
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) - 1;

    Zelta::Spline::zeISplineNode* anchor = nullptr;
    // Chosen once, before the loop. All the preset's nodes are given relative to this one frame,
    // so it must not move on as segments are added.
    if (!placement && coaster.m_LastTrackPiece >= 0)
        if (zeTrackPiece* last = coaster.m_TrackPieceList.back(); last && last->m_SegmentSpline)
            anchor = last->m_SegmentSpline->GetNode(last->m_SegmentSpline->GetNodeCount() - 1);
    // With 1 a node may stand above the ground, with other values it is put on the ground. Track
    // with a style uses 1. A path takes over the value of its anchor piece, or 0 without one.
    const std::int32_t keepHeight = path ? (anchorPiece ? anchorPiece->m_KeepHeight : 0) : 1;
    if (preset.m_Nodes.size() < 2) return 1;

    auto* splines = Zelta::Spline::GetSplineManager();
    zeIEditorServices* editor = GetEditorServices();
    const std::int32_t binding = editor && editor->GetToolState() ? editor->GetToolState()->terrainBinding : 2;
    const bool editorShape = m_ApplicationMode == kModeRacing || m_ApplicationMode == kModeEditor || m_EditorActive;
    zeTrackPiece* lastAdded = nullptr;
    // A preset of 4 nodes makes 3 pieces, from the pairs 0-1, 1-2 and 2-3.
    for (std::size_t i = 0; i + 1 < preset.m_Nodes.size(); ++i) {
        std::wstring base = name + L" Segement " + std::to_wstring(i);
        // Creating by a name in use hands back the live spline; two pieces must never share one.
        if (splines && splines->FindSpline(base + L" Spline")) base += L" " + std::to_wstring(m_NameCounter++);
        const Vec3 origin(0, 0, 0);
        Zelta::Spline::zeISpline* spline =
            splines ? splines->CreateSpline(base + L" Spline", &origin, &origin, 0, nullptr) : nullptr;
        std::array<Zelta::zeIInstance*, 4> endMarkers{};
        for (std::size_t j = 0; j < 2; ++j) {
            const zeTrackNode& source = *preset.m_Nodes[i + j];
            Vec3 p = source.m_Position;
            Vec3 angles(source.m_Yaw, path ? 0.0f : source.m_Pitch, path ? 0.0f : source.m_Roll);
            if (editorShape && presetNumber == 21) {
                p.x = -p.x;
                p.y -= 110.0f;
                // Both cases are the same preset node, once as the end of segment 0 and once as
                // the start of segment 1. They must be turned alike, or the two segments would not
                // meet smoothly.
                if ((i == 0 && j == 1) || (i == 1 && j == 0)) {
                    angles.x = -angles.x;
                    angles.z = -angles.z;
                }
            } else if (editorShape && presetNumber == 32) {
                p.y -= 230.0f;
            }
            // The attachment frame: the anchor node, or the placement.
            bool framed = false;
            Vec3 framePosition, frameAngles;
            if (anchor) {
                framePosition = anchor->GetPosition();
                frameAngles = anchor->GetYawPitchRoll() ? *anchor->GetYawPitchRoll() : Vec3(0, 0, 0);
                framed = true;
            } else if (placement) {
                framePosition = placement->m_Position;
                frameAngles = placement->m_Rotation;
                if (m_EditorActive && presetNumber != 3) frameAngles.y = 0.0f;
                framed = true;
            }
            if (framed) {
                Vec3 forward, up, right;
                // Roll is left out of the axes, so a banked track end does not swing the new
                // segment off to the side.
                Zelta::AnglesToDirection(Vec3(frameAngles.x, frameAngles.y, 0.0f), forward, up);
                Zelta::Vec3Cross(right, up, forward);
                // Turns preset coordinates into world ones. With the frame at (100, 20, 0) and
                // forward (1, 0, 0), right is (0, 0, -1), and the point (2, 0, 10) lands at (110,
                // 20, -2).
                p = Vec3(framePosition.x + p.x * right.x + p.y * up.x + p.z * forward.x,
                         framePosition.y + p.x * right.y + p.y * up.y + p.z * forward.y,
                         framePosition.z + p.x * right.z + p.y * up.z + p.z * forward.z);
                angles.x += frameAngles.x;
                angles.y += frameAngles.y;
                // The first node alone takes over the frame's roll, which continues the bank at
                // the joint. The nodes after it have the preset's own roll.
                if (i == 0 && j == 0) angles.z += frameAngles.z;
            }
            // The height steps run from water to clamp to slope to terrain, and a later one can
            // override an earlier one. A water level of 10 lifts the node to at least 13.
            if (m_Water && m_Water->m_Enabled && p.y < m_Water->m_HeightLevel + 3.0f)
                p.y = m_Water->m_HeightLevel + 3.0f;
            p.y = std::clamp(p.y, 1.0f, 500.0f);
            // Keeps a path within 10 degrees of its anchor. With the anchor at height 20 and 100
            // away, a node at 60 is lowered to about 37.6. The terrain step below may still change
            // this.
            if (path && anchor) {
                const Vec3 from = anchor->GetPosition();
                const float h = std::hypot(p.x - from.x, p.z - from.z);
                const float slope = std::atan2(p.y - from.y, h) * 57.295776f;
                const float limit = h * std::tan(10.0f * std::numbers::pi_v<float> / 180.0f);
                if (slope > 10.0f) p.y = from.y + limit;
                if (slope < -10.0f) p.y = from.y - limit;
            }
            // A point off the terrain keeps the height the water and clamp steps gave it, rather
            // than going to 0.0 and under the water.
            float height = 0.0f, slope = 0.0f;
            if (!m_Terrain || m_Terrain->GetHeightAt(&height, &slope, p.x, p.z) == 1) {
                const float ground = TerrainHeightAt(p) + 1.0f;
                // With the terrain at 40, a node at 30 is raised to 41 in both cases. A node at 80
                // stays there when heights are kept and otherwise drops to 41.
                p.y = keepHeight != 1 ? ground : std::max(p.y, ground);
            }
            if (spline)
                spline->CreateNode(j == 0 ? L"0" : L"1", &p, &angles, source.m_StepCount, source.m_Handle1,
                                   source.m_Handle2, source.m_Shape1, source.m_Shape2, path ? 1 : 0, 0, nullptr);
            // Only the first preset node carries the start markers; later segments would replace them.
            if (j == 1 || (startMarkers && i == 0)) {
                std::array<Zelta::zeIInstance*, 4> markers{};
                // The order must match the marker indices. RemoveTrackPiece relies on the same
                // order to return each marker to the mesh that made it.
                const std::array<std::pair<Zelta::zeIEntity*, const wchar_t*>, 4> kinds{
                    {{m_NodeNormalMesh, L" NodeNormal"},
                     {m_NodeSelectedMesh, L" NodeSelected"},
                     {m_NodeLockedMesh, L" NodeLocked"},
                     {m_NodeArrowMesh, L" NodeArrow"}}};
                for (std::size_t m = 0; m < 4; ++m) {
                    if (!kinds[m].first) continue;
                    const float size = m == kMarkerArrow ? 0.01f : kArrowFullSize;
                    markers[m] =
                        kinds[m].first->CreateInstance(base + kinds[m].second, p, Vec3(size, size, size), angles, 0);
                    if (!markers[m]) continue;
                    if (m_SceneRoot) m_SceneRoot->InsertNode(markers[m]);
                    markers[m]->SetVisible(0);
                }
                if (j == 0)
                    coaster.m_StartMarkers = markers;
                else
                    endMarkers = markers;
            }
        }
        if (path && spline && spline->GetNode(0) && spline->GetNode(1)) {
            // The handle lengths of a path follow the straight distance between its final nodes,
            // after water, slope and terrain have moved them.
            const Vec3 a = spline->GetNode(0)->GetPosition(), b = spline->GetNode(1)->GetPosition();
            SetSegmentHandles(spline, std::hypot(b.x - a.x, b.y - a.y, b.z - a.z));
        }
        if (coaster.m_PathObjectKind == 2 || coaster.m_PathObjectKind == 3)
            if (spline && spline->GetNode(0) && spline->GetNode(1)) {
                // Handles of length zero make the segment straight. This comes after
                // SetSegmentHandles, which would otherwise set the lengths again.
                spline->GetNode(0)->SetOutHandleLength(0.0f);
                spline->GetNode(1)->SetInHandleLength(0.0f);
            }
        // Built only when the last handle is set, and before the loft is made along the spline.
        if (spline) spline->Build();

        // The loft along the segment: the path's own description, or the style's for the variant.
        zeTrackLoftDesc* pathDesc = nullptr;
        const zeTrackLoftDesc* loftDesc = nullptr;
        if (path) {
            CreateTrackLoftDescriptions(static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) - 1, nullptr,
                                        &pathDesc, nullptr);
            loftDesc = pathDesc;
        } else {
            loftDesc = m_TrackStyles[static_cast<std::size_t>(coaster.m_Settings.m_TrackStyle)]
                           ->m_LoftDescs[static_cast<std::size_t>(variant)];
        }
        Zelta::Mesh::zeILoft* loft = nullptr;
        Zelta::zeIInstance* instance = nullptr;
        auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        // Without a spline or a description there is no loft and no instance, but the piece is
        // still added. Later steps therefore test both.
        if (meshes && spline && loftDesc && !loftDesc->m_LoftDescs.empty())
            loft = meshes->CreateLoftParts(base, spline->GetName(), loftDesc->m_LoftDescs, 0, nullptr);
        if (loft) {
            if (!path && loft->GetMeshGroupCount() > 0)
                if (auto* group = dynamic_cast<Zelta::Mesh::zeILoftGroup*>(loft->GetMeshGroup(0)))
                    group->SetCastsShadow(1);
            // The spline's nodes already hold world positions, so the instance stays at the origin
            // with unit scale.
            instance = loft->CreateInstance(base + L" Instance", origin, Vec3(1, 1, 1), origin, 0);
            if (instance) {
                if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
                if (!path) {
                    const auto& rail = coaster.m_Settings.m_RailColour;
                    // Colours are stored from 0 to 255 and handed over from 0 to 1, so 51 becomes
                    // 0.2.
                    instance->SetColour(rail[0] / 255.0f, rail[1] / 255.0f, rail[2] / 255.0f, 1.0f);
                }
            }
            loftDesc->SetTerrainRaise(*loft, path, binding == 2);
        }

        // One entry per style definition spread along the piece; a path's come with its objects.
        std::vector<zeTrackPieceEntity*> entities;
        if (path && editor) BindPathObjectEntries(editor->GetPathSettings());
        std::vector<zeLoftEntityPart*> parts = path ? PathObjectParts(editor ? editor->GetPathSettings() : nullptr)
                                                    : std::vector<zeLoftEntityPart*>{};
        if (path) {
            // One record for each part. The count has to be taken here, because the parts are
            // moved into the loft entity below.
            for (std::size_t e = 0; e < parts.size(); ++e) entities.push_back(new zeTrackPieceEntity());
        } else {
            const auto& lists =
                m_TrackStyles[static_cast<std::size_t>(coaster.m_Settings.m_TrackStyle)]->m_EntityDefinitions;
            // A variant without an entry in the lists gets no records, so nothing is spread along
            // the piece.
            if (static_cast<std::size_t>(variant) < lists.size())
                for (std::size_t e = 0; e < lists[static_cast<std::size_t>(variant)].size(); ++e)
                    entities.push_back(new zeTrackPieceEntity());
        }
        auto* piece = new zeTrackPiece(loft, instance, spline, endMarkers, std::move(entities), presetNumber, variant,
                                       stagePiece);
        // A path's description was made for this piece and goes with it. A style's description is
        // shared and stays with the style.
        if (pathDesc) piece->m_Loft.m_LoftDescs.push_back(pathDesc);
        zeLoftEntity* loftEntity = nullptr;
        if (path) {
            loftEntity = new zeLoftEntity(std::move(parts));
            piece->m_Loft.m_LoftEntities.push_back(loftEntity);
        }
        piece->m_KeepHeight = keepHeight;
        if (path)
            piece->m_PathSettings =
                editor && editor->GetPathSettings() ? *editor->GetPathSettings() : Zelta::zePathSettings{};
        piece->m_TerrainBinding = binding;
        if (coaster.m_PathObjectKind == 2 || coaster.m_PathObjectKind == 3) piece->m_SecondFlag = 0;
        // The piece is in the list before it is selected, and the next segment's loft description
        // is asked for with an index taken from the longer list.
        coaster.m_TrackPieceList.push_back(piece);
        SelectTrackPiece(piece, i == 0 ? 1 : 0, 1);
        if (!GliderSuppressesEntityGroups()) {
            if (path)
                CreateEntityGroup(variant, piece->m_Entities, spline, &loftEntity->m_Parts, 1.0f, pathDesc, piece);
            else
                CreateEntityGroup(variant, piece->m_Entities, spline, nullptr, 1.0f, nullptr, nullptr);
        }
        lastAdded = piece;
    }
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) - 1;
    // This call covers pieces added at the end. For an insertion AppendTrackPiece hands the list
    // over again once the order is final.
    if (variant != 3 && !stagePiece && !coaster.m_TrainList.empty()) HandSplinesToFollowers(coaster);
    if (binding != 0 && lastAdded && lastAdded->m_MeshInstance) AddInstanceToTerrainBounds(lastAdded->m_MeshInstance);
    return 1;
}

// A null piece means the last one. The piece leaves the list first, then the links to it are cut,
// what belongs to it is released, and at the end the followers and supports are moved to the
// shorter track.
int zeGame::RemoveTrackPiece(zeTrackPiece* piece, std::uint8_t allowLast) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    auto& track = coaster.m_TrackPieceList;
    if (track.empty() || (!allowLast && track.size() < 2)) return 1;
    const auto it = piece ? std::find(track.begin(), track.end(), piece) : track.end() - 1;
    if (it == track.end()) return 1;
    // Both values are taken before the erase, which invalidates the iterator. The index is needed
    // later to find the supports on the piece and to shift those behind it.
    const std::size_t s = static_cast<std::size_t>(it - track.begin());
    zeTrackPiece* removed = *it;
    if (piece && !piece->m_AttachedItems.empty()) {
        // Deleting an item detaches it from this very list; work on a copy.
        const std::vector<Zelta::SceneItem*> items = piece->m_AttachedItems;
        for (Zelta::SceneItem* item : items) DeleteSceneItem(item);
        if (zeIEditorServices* editor = GetEditorServices(); editor && editor->GetMeshPage() == 3)
            editor->ReinitMeshDialog();
        piece->m_AttachedItems.clear();
        piece->ClearAttachment();
    }
    track.erase(it);
    // The previous piece may link to this one and would be left with a dangling pointer.
    if (s > 0 && track[s - 1] && track[s - 1]->m_LinkedPiece == removed) track[s - 1]->m_LinkedPiece = nullptr;
    // A slot of the list may hold null, in which case there are no joined coasters to visit.
    for (std::int32_t joined : removed ? removed->m_JoinedCoasters : std::vector<std::int32_t>{}) {
        if (joined < 0 || joined >= static_cast<std::int32_t>(m_CoasterList.size())) continue;
        zeCoaster* child = m_CoasterList[static_cast<std::size_t>(joined)];
        if (!child) continue;
        // The joined coaster stands on its own from now on. While this flag is set, NeedsRebuild
        // has all its pieces re-shaped in each pass.
        child->m_Joined = 0;
        if (!child->m_TrackPieceList.empty() && child->m_TrackPieceList[0]) {
            zeTrackPiece* first = child->m_TrackPieceList[0];
            if (first->m_LinkedPiece == removed) first->m_LinkedPiece = nullptr;
            first->m_PartMask = 0;
            if (first->m_AttachedItems.empty()) first->ClearAttachment();
        }
    }
    // For a stage piece the work ends here: it is off the list, but its record, markers and spline
    // are not released.
    if (!removed || removed->m_StagePiece) {
        coaster.m_LastTrackPiece = static_cast<std::int32_t>(track.size()) - 1;
        return 1;
    }

    // Its supports, markers, instance and spline.
    auto& supports = coaster.m_SupportPieceList;
    // Collected first and removed afterwards, because removal changes the list that the places are
    // indexed by.
    std::vector<zeSupportPiece*> onPiece;
    {
        const std::vector<zeSupportPlace>& places = coaster.m_SupportPlaces.Places(supports);
        for (std::size_t i = 0; i < supports.size(); ++i)
            if (places[i].follows && places[i].segment == static_cast<std::int32_t>(s)) onPiece.push_back(supports[i]);
    }
    for (zeSupportPiece* support : onPiece) RemoveSupportPiece(support);
    coaster.m_LastSupportPiece = static_cast<std::int32_t>(supports.size()) - 1;
    // What was spread along the piece leaves the scene with it.
    const std::vector<zeLoftEntityPart*>* definitions = nullptr;
    // A path keeps its definitions in the piece's own loft entity, a coaster with a style keeps
    // them in the style's lists.
    if (coaster.m_Settings.m_TrackStyle == -1) {
        if (!removed->m_Loft.m_LoftEntities.empty() && removed->m_Loft.m_LoftEntities.front())
            definitions = &removed->m_Loft.m_LoftEntities.front()->m_Parts;
    } else if (const std::int32_t style = coaster.m_Settings.m_TrackStyle;
               style >= 0 && style < static_cast<std::int32_t>(m_TrackStyles.size()) &&
               m_TrackStyles[static_cast<std::size_t>(style)]) {
        const auto& lists = m_TrackStyles[static_cast<std::size_t>(style)]->m_EntityDefinitions;
        if (removed->m_Preset >= 0 && removed->m_Preset < static_cast<std::int32_t>(lists.size()))
            definitions = &lists[static_cast<std::size_t>(removed->m_Preset)];
    }
    // Must come before the piece is deleted, as the definitions of a path are part of it.
    ReleaseTrackPieceEntities(*removed, definitions);
    const std::array<Zelta::zeIEntity*, 4> markerMeshes{m_NodeNormalMesh, m_NodeSelectedMesh, m_NodeLockedMesh,
                                                        m_NodeArrowMesh};
    for (std::size_t m = 0; m < 4; ++m) {
        Zelta::zeIInstance* marker = removed->m_Markers[m];
        if (!marker) continue;
        // The tree has to let go of a marker before its mesh deletes it, or it would keep a
        // pointer to freed memory.
        if (m_SceneRoot) m_SceneRoot->RemoveNode(marker);
        if (markerMeshes[m]) markerMeshes[m]->DeleteInstance(marker);
    }
    if (removed->m_MeshInstance) {
        if (m_SceneRoot) m_SceneRoot->RemoveNode(removed->m_MeshInstance);
        if (removed->m_TrackMesh) removed->m_TrackMesh->DeleteInstance(removed->m_MeshInstance);
    }
    // The loft was made along the spline, so it goes first and the spline after it.
    if (auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance())
        if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(removed->m_TrackMesh)) meshes->DeleteLoft(loft, 0);
    if (auto* splines = Zelta::Spline::zeSplineManager::PeekInstance(); splines && removed->m_SegmentSpline)
        splines->DeleteSpline(removed->m_SegmentSpline, 0);
    // These lists hold plain pointers and do not notice that the piece is deleted.
    std::erase(coaster.m_SelectTrackPieceList, removed);
    std::erase(coaster.m_UnselectTrackPieceList, removed);
    // The last placement may have snapped to this piece or picked one of its instances.
    if (m_PickedPiece == removed) m_PickedPiece = nullptr;
    if (m_PickedObject && (m_PickedObject == removed->m_MeshInstance ||
                           std::find(removed->m_Markers.begin(), removed->m_Markers.end(), m_PickedObject) !=
                               removed->m_Markers.end()))
        m_PickedObject = nullptr;
    delete removed;
    // After removing the last piece by a null argument, the new last one is selected.
    if (!piece && !track.empty()) SelectTrackPiece(track.back(), 1, 1);
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(track.size()) - 1;

    // The followers run on the remaining segments.
    const Zelta::Spline::zeSplineList& splineList = coaster.m_SegmentSplines.Of(track);
    if (!coaster.m_TrainList.empty() && coaster.m_TrainList[0] && coaster.m_TrainList[0]->m_FollowSpline)
        coaster.m_TrainList[0]->m_FollowSpline->SetSplines(splineList);
    if (Zelta::Spline::zeIFollowSpline* ride = coaster.m_RideFollower) {
        ride->SetSplines(splineList);
        // A ride follower on segment 7 when the last one is now 6 is put on 6 at nine tenths of
        // its length, for example 90 on a segment of 100, and stopped there.
        if (!track.empty() && ride->GetSplineIndex() > coaster.m_LastTrackPiece) {
            ride->SetSplineIndex(coaster.m_LastTrackPiece);
            if (track.back() && track.back()->m_SegmentSpline)
                ride->SetDistance(0.9f * track.back()->m_SegmentSpline->GetLength());
            ride->SetSpeed(0.0f);
            ride->Update(0);
        }
    }
    for (std::size_t i = 0; i < supports.size(); ++i) {
        zeSupportPiece* support = supports[i];
        if (!support || !support->m_Follower) continue;
        support->m_Follower->SetSplines(splineList);
        // With piece 2 removed, a support on segment 5 moves to 4 and one on segment 1 stays.
        // Supports on the piece itself are already gone, so equal numbers need no case.
        if (support->m_Follower->GetSplineIndex() > static_cast<std::int32_t>(s))
            support->m_Follower->SetSplineIndex(support->m_Follower->GetSplineIndex() - 1);
        coaster.m_SupportPlaces.Moved(supports, i);
    }
    return 1;
}

