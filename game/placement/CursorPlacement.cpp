// Putting the pending placement under the cursor: the pick along the cursor ray, the grid, the
// turn, and snapping to path edges and pads; and the two probes it shares with the view editors
// (the ground straight below a point, and turning a whole coaster about its start node).
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Element.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/ViewEditingMath.h"
#include "game/editing/ViewPickQuery.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {

// Half a turn in radians. Added to the x angle, it turns a heading round to face the other way.
constexpr float kPi = 3.14159265f;
// How far a pending placement drops when the cursor ray meets nothing, which takes it far below
// the scene.
constexpr float kSunk = 100000.0f;
// Height of a round pad snap above the pad's own position.
constexpr float kPadRise = 0.8f;
// Added to a path edge point when the part flag of that side is set: 16 on the positive side, 8 on
// the other.
constexpr float kFenceRise = 2.0f;

// Height is ignored and the edges count as inside, so a point exactly on a border matches.
bool InsideXZ(const Zelta::BoundingBox& box, float x, float z) {
    return x >= box.min.x && x <= box.max.x && z >= box.min.z && z <= box.max.z;
}

// The horizontal heading of a vector, at unit length. A vertical or zero vector has no heading and
// comes back as good as zero instead of being divided by its tiny length, so a dot product with it
// is about 0.
Vec3 Flat(Vec3 v) {
    v.y = 0.0f;
    if (sys::math::Vec3Length(v) > 1e-6f) sys::math::Vec3Normalize(&v, v);
    return v;
}

// The usage word of a scene item's description: 2 round pad, 3 square pad.
std::int32_t UsageOf(const Zelta::SceneItem* item) {
    if (!item) return 0;
    const Zelta::SceneRecord* scene = CurrentScene();
    // The scene's description at the item's index comes first. The description held by the item's
    // objects is the fallback when that index is out of range or its slot is empty, and 0 means
    // neither exists.
    if (scene && item->m_MeshDescIndex >= 0 && item->m_MeshDescIndex < scene->GetMeshDescCount())
        if (const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)])
            return desc->m_Usage;
    if (item->m_Objects && item->m_Objects->m_MeshDesc) return item->m_Objects->m_MeshDesc->m_Usage;
    return 0;
}

bool IsPad(std::int32_t usage) { return usage == 2 || usage == 3; }

// Switches the world query's helpers for one pass: primitives and the terrain manager's own
// picking off (the terrain is asked directly afterwards), static meshes on.
struct PickPass {
    // The switches hold for the lifetime of the object, so the scope around a dispatch decides
    // which query they affect.
    PickPass() {
        meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        terrains = Zelta::Terrain::zeTerrainManager::PeekInstance();
        if (meshes) meshes->SetPrimitivePicking(0);
        if (terrains) {
            // Remembered because the terrain manager may already be disabled, and the destructor
            // has to leave it that way.
            terrainEnabled = terrains->IsEnabled();
            terrains->SetEnabled(0);
        }
    }
    // The terrain manager gets back the state it had. Primitive and static mesh picking are both
    // set to 1, whatever they were before.
    ~PickPass() {
        if (terrains) terrains->SetEnabled(terrainEnabled);
        if (meshes) {
            meshes->SetPrimitivePicking(1);
            meshes->SetStaticMeshPicking(1);
        }
    }
    // A copy would run the destructor a second time and switch the helpers back too early.
    PickPass(const PickPass&) = delete;
    PickPass& operator=(const PickPass&) = delete;
    decltype(Zelta::Mesh::zeMeshManager::PeekInstance()) meshes = nullptr;
    decltype(Zelta::Terrain::zeTerrainManager::PeekInstance()) terrains = nullptr;
    std::uint8_t terrainEnabled = 1;
};

}  // namespace

// Tells whether the cursor may land on objects or on terrain alone. Library placements (-1) may
// land on objects. For a coaster the track style decides: a path (style -1) skips the world query
// and so rests on the terrain. The value -2 stands for the current coaster, and an index outside
// the list gives false.
bool zeGame::PendingPickRunsWorldQuery() const {
    if (m_PendingCoaster == -1) return true;
    const std::int32_t index = m_PendingCoaster == -2 ? m_CurrentCoaster : m_PendingCoaster;
    if (index < 0 || index >= static_cast<std::int32_t>(m_CoasterList.size())) return false;
    const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(index)];
    return coaster && coaster->m_Settings.m_TrackStyle != -1;
}

// Asks the world first and the terrain second. A world hit is final: its distance is not compared
// with the terrain's. On a miss the function returns false, and callers should not use the
// position in `hit`.
bool zeGame::PickAlong(const Zelta::zePickRay& ray, Zelta::zePickResult& hit) {
    Zelta::IZelta* root = Zelta::GetZelta();
    hit = Zelta::zePickResult{};
    if (root) {
        // The stored result is cleared first, because it is read back below even when the world
        // query is skipped. Without this, the hit of an earlier pick would be returned as a new
        // one.
        root->SetPickResult(Zelta::zePickResult{});
        root->SetPickMode(0);
        root->SetPickRay(ray);
    }
    // The pending objects never find themselves.
    const bool library = m_PendingCoaster == -1 && !m_PendingObjects.empty();
    // The first object's mode stands for the whole group: it is saved here and given back to each
    // pending instance after the query.
    int mode = 0;
    if (library) {
        Zelta::zeInstanceObjects* first = m_PendingObjects.front();
        mode = first && first->m_Instance ? first->m_Instance->GetMode() : 0;
        for (Zelta::zeInstanceObjects* objects : m_PendingObjects)
            if (objects && objects->m_Instance) objects->m_Instance->SetMode(1);
    }
    if (root && m_WorldEvents && PendingPickRunsWorldQuery()) {
        // The block ends right after the dispatch, so the helpers are switched back before the
        // terrain is asked directly.
        PickPass pass;
        m_WorldEvents->Dispatch(Zelta::ZE_EVENT_PICK);
    }
    if (library)
        for (Zelta::zeInstanceObjects* objects : m_PendingObjects)
            if (objects && objects->m_Instance) objects->m_Instance->SetMode(mode);
    if (root) hit = *root->GetPickResult();
    if (hit.hit == 1) return true;
    if (!m_Terrain) return false;
    // Picked into a local, so a terrain miss leaves `hit` as the world query returned it.
    Zelta::zePickResult ground;
    m_Terrain->Pick(&ground, ray);
    if (ground.hit != 1) return false;
    hit = ground;
    return true;
}

// Looks straight down from `from` to a height of -1000. Nothing above the start point is found, so
// callers start a little above the height they expect. `out` stays untouched on a miss. It goes
// through PickAlong, so it also replaces the root's stored pick result.
bool zeGame::PickBelow(const Vec3& from, Vec3& out) {
    Zelta::zePickResult hit;
    if (!PickAlong(Zelta::zePickRay{from, Vec3(from.x, -1000.0f, from.z)}, hit)) return false;
    out = hit.position;
    return true;
}

// One step of the pending placement: pick, grid, optional turn, then snap. m_PendingCoaster picks
// the case: -1 for library objects, -2 for the next node of the current coaster, 0 or more for a
// whole coaster not yet laid. Returns 1 when something snapped to a target; 0 covers both a free
// position and a miss. The position itself is left in the m_Pending members.
int zeGame::PlaceAtCursor(std::uint8_t turn, const Vec3& angles) {
    const auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? const_cast<Zelta::Input::zeInputManager*>(input)->GetPadState(0) : nullptr;
    zeView::zeCursorRay ray;
    // Without input or a view ray nothing is changed, so the last pending position stands.
    if (!pad || !zeView::ViewRay(ActiveCamera(), *pad, ray)) return 0;
    const bool library = m_PendingCoaster == -1;

    Zelta::zePickResult hit;
    const bool found = PickAlong(Zelta::zePickRay{ray.origin, ray.end}, hit);
    m_PickedObject = nullptr;
    m_PickedPiece = nullptr;
    if (found && hit.instance) m_PickedObject = hit.instance;
    // Tells the rest of the game that the pending position is the sunk one and not a place under
    // the cursor.
    m_PendingSunk = found ? 0 : 1;
    if (!found) {
        // Out of sight until the cursor is over something again.
        m_PendingPosition.y -= kSunk;
        // Repeated misses lower it further, which does no harm, since the next hit assigns both
        // positions afresh.
        m_PendingRawPosition.y -= kSunk;
        return 0;
    }

    m_PendingPosition = hit.position;
    // The raw position does not follow the grid. The snap search uses it, so a path edge is judged
    // from where the cursor really is.
    m_PendingRawPosition = hit.position;
    if (m_SnapToGrid) {
        zeIToolWindows* tools = GetToolWindows();
        // Paths whose dialog has part flag 1 set use a coarser grid. The size is set back to 10
        // below, so 50 lasts for this one placement.
        if (!library && tools && (tools->PathDialogSettings().m_PartFlags & 1)) m_GridSize = 50.0f;
        Vec3 snapped = hit.position;
        snapped.x = Zelta::SnapToGrid(hit.position.x, m_GridSize);
        snapped.z = Zelta::SnapToGrid(hit.position.z, m_GridSize);
        // Once the grid has moved the point sideways, the height under the cursor no longer
        // belongs to it. The new height is looked up from 10 above the hit, and the hit's height
        // is kept if nothing lies below.
        if (snapped.x != hit.position.x || snapped.z != hit.position.z) {
            Vec3 below;
            if (PickBelow(Vec3(snapped.x, hit.position.y + 10.0f, snapped.z), below)) snapped.y = below.y;
        }
        m_PendingPosition = snapped;
        m_GridSize = 10.0f;
    }
    if (!library) {
        // Track nodes stay at least 1 above the hit. With a hit at 61, grid ground at 58 gives 62,
        // while grid ground at 65 stays at 65.
        m_PendingPosition.y = std::max(m_PendingPosition.y, hit.position.y + 1.0f);
        m_PendingRawPosition.y = std::max(m_PendingRawPosition.y, hit.position.y + 1.0f);
    }

    zeCoaster* current = m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size())
                             ? m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)]
                             : nullptr;
    zeTrackPiece* firstSelected =
        current && !current->m_SelectTrackPieceList.empty() ? current->m_SelectTrackPieceList.front() : nullptr;
    // With `turn` set, the angles are applied before snapping, so a snap found later in the same
    // call overrides them.
    if (turn) {
        m_PendingRotation = angles;
        m_PendingRotationSum = angles;
        Vec3 direction, up;
        Zelta::AnglesToDirection(m_PendingRotation, direction, up);
        if (m_PendingCoaster == -2) {
            if (firstSelected && firstSelected->m_SegmentSpline && firstSelected->m_SegmentSpline->GetNodeCount() >= 2) {
                Zelta::Spline::zeISpline* spline = firstSelected->m_SegmentSpline;
                // The horizontal run of the selected segment from its first node to its second,
                // against which the new heading is checked.
                const Vec3 segment = Flat(spline->GetNode(1)->GetPosition() - spline->GetNode(0)->GetPosition());
                Vec3 back, backUp;
                Zelta::AnglesToDirection(Vec3(angles.x + kPi, angles.y, angles.z), back, backUp);
                // Refuses a turn that would fold the path back on itself. The dot product is 1
                // straight on, 0 sideways and -1 straight back; the limit of -0.9 rules out
                // headings within about 26 degrees of straight back. The markers then keep their
                // old direction.
                if (Zelta::Vec3Dot(Flat(back), segment) > -0.9f) {
                    m_PendingRotation.x += kPi;
                    m_PendingRotationSum.x += kPi;
                    Zelta::AnglesToDirection(m_PendingRotation, direction, up);
                    if (Zelta::zeIInstance* normal = firstSelected->m_Markers[kMarkerNormal])
                        normal->SetRotation(m_PendingRotation.x, m_PendingRotation.y, m_PendingRotation.z);
                    // The markers of a node share one frame, so all of them are turned together.
                    for (Zelta::zeIInstance* marker : firstSelected->m_Markers)
                        if (marker) {
                            marker->SetDirection(direction.x, direction.y, direction.z);
                            marker->SetUp(up.x, up.y, up.z);
                        }
                }
            }
        } else if (m_PendingCoaster >= 0) {
            m_PendingRotation.x += kPi;
            // TurnCoaster takes an absolute heading and not a step, so passing the same angles
            // again does not add up.
            TurnCoaster(m_PendingCoaster, m_PendingRotation);
        } else {
            for (std::size_t i = 0; i < m_PendingObjects.size(); ++i) {
                Zelta::zeInstanceObjects* objects = m_PendingObjects[i];
                if (!objects) continue;
                SetPlacedObjectOrientation(objects, objects->m_Instance, direction, up, 0);
                // The scene item keeps its own copy of the rotation, which must match the
                // instance. The item list runs parallel to the object list but may be shorter.
                if (i < m_PendingItems.size() && m_PendingItems[i]) m_PendingItems[i]->m_Rotation = m_PendingRotation;
            }
        }
    }

    const Vec3 worldUp(0, 1, 0);
    if (library) {
        bool any = false;
        for (std::size_t i = 0; i < m_PendingObjects.size(); ++i) {
            Zelta::zeInstanceObjects* objects = m_PendingObjects[i];
            Zelta::zeIInstance* self = objects ? objects->m_Instance : nullptr;
            Vec3 point, direction;
            // Each object passes its own instance, along with the unsnapped cursor position. The
            // result is cut to its low byte because m_SnapFound is a byte.
            m_SnapFound = static_cast<std::uint8_t>(FindSnapTarget(point, direction, self, m_PendingRawPosition) & 0xFF);
            if (!m_SnapFound) continue;
            any = true;
            Vec3 below;
            // Puts the object on whatever lies under the edge point. If nothing does, the height
            // of the path edge stands.
            if (PickBelow(point, below)) point = below;
            Vec3 facing;
            Zelta::DirectionToAngles(direction, worldUp, facing);
            m_PendingRotation = facing;
            m_PendingRotationSum = facing;
            Zelta::SceneItem* item = i < m_PendingItems.size() ? m_PendingItems[i] : nullptr;
            SetPlacedObjectOrientation(objects, self, direction, worldUp, 0);
            if (item) item->m_Rotation = facing;
            m_PendingPosition = point;
            // The next object in the list searches from this snapped point and no longer from the
            // cursor. With several objects, the last one that snaps leaves its values in the
            // pending members.
            m_PendingRawPosition = point;
            SetPlacedObjectPosition(objects, self, point.x, point.y, point.z, 0, 1);
            if (item) item->m_Position = point;
        }
        return any ? 1 : 0;
    }

    // Snapping is for the open end of a path: the current coaster must not be a fence or wall, and
    // its first selected piece must be its last one.
    if (!current || current->m_PathObjectKind != 0 || current->m_TrackPieceList.empty() ||
        firstSelected != current->m_TrackPieceList.back())
        return 0;
    if (m_PendingCoaster == -2) {
        Vec3 point, direction;
        m_SnapFound = static_cast<std::uint8_t>(
            FindSnapTarget(point, direction, firstSelected->m_Markers[kMarkerNormal], m_PendingRawPosition) & 0xFF);
        if (!m_SnapFound) return 0;
        // The snap direction points away from the target. The end node has to run into the target,
        // so the direction is reversed here, while the start of a new coaster below uses it as it
        // is.
        const Vec3 outwards = direction * -1.0f;
        Vec3 facing;
        Zelta::DirectionToAngles(outwards, worldUp, facing);
        m_PendingRotation = facing;
        m_PendingRotationSum = facing;
        m_PendingPosition = point;
        m_PendingRawPosition = point;
        for (Zelta::zeIInstance* marker : firstSelected->m_Markers)
            if (marker) {
                marker->SetPosition(point.x, point.y, point.z);
                marker->SetDirection(outwards.x, outwards.y, outwards.z);
                marker->SetUp(worldUp.x, worldUp.y, worldUp.z);
            }
        if (Zelta::zeIInstance* normal = firstSelected->m_Markers[kMarkerNormal])
            normal->SetRotation(facing.x, facing.y, facing.z);
        // The piece keeps its start point apart from the markers, so it has to follow them before
        // the supports are rebuilt.
        firstSelected->m_StartPoint = point;
        RebuildChangedSupports(false, false);
        return 1;
    }
    if (m_PendingCoaster >= 0 && m_PendingCoaster < static_cast<std::int32_t>(m_CoasterList.size())) {
        zeCoaster* placed = m_CoasterList[static_cast<std::size_t>(m_PendingCoaster)];
        if (!placed) return 0;
        Vec3 point, direction;
        m_SnapFound = static_cast<std::uint8_t>(
            FindSnapTarget(point, direction, placed->m_StartMarkers[kMarkerNormal], m_PendingRawPosition) & 0xFF);
        if (!m_SnapFound) return 0;
        Vec3 facing;
        Zelta::DirectionToAngles(direction, worldUp, facing);
        m_PendingRotation = facing;
        m_PendingRotationSum = facing;
        // Turn first, then move: the turn pivots on the start node where it stands now, and the
        // move takes the turned coaster to the snap point.
        TurnCoaster(m_PendingCoaster, facing);
        m_PendingPosition = point;
        m_PendingRawPosition = point;
        MoveCoaster(m_PendingCoaster, point);
        return 1;
    }
    return 0;
}

// Tries path edges first, then pads, and takes the first match, not the nearest. On 1, `point` and
// `direction` are set; on 0 both are untouched. `self` is the instance being placed, which must
// not become its own target.
int zeGame::FindSnapTarget(Vec3& point, Vec3& direction, Zelta::zeIInstance* self, const Vec3& at) {
    // The pieces' boxes come from one flat copy, in coaster and piece order; only the few that hold
    // the point are looked at further.
    for (const zeProbeBox& probe : ProbeBoxes()) {
        if (!InsideXZ(probe.box, at.x, at.z)) continue;
        zeTrackPiece* piece = probe.piece;
        Zelta::zeIInstance* loft = piece ? piece->m_MeshInstance : nullptr;
        if (!loft || !loft->GetVisible()) continue;
        // A probe box knows its piece but not its owner, so the owning coaster is searched for.
        // Each `break` below gives up on this piece and goes on to the next box.
        for (std::size_t c = 0; c < m_CoasterList.size(); ++c) {
            zeCoaster* coaster = m_CoasterList[c];
            if (!coaster) continue;
            const auto& track = coaster->m_TrackPieceList;
            const auto found = std::find(track.begin(), track.end(), piece);
            if (found == track.end()) continue;
            if (coaster->m_Settings.m_TrackStyle != -1) break;
            if (self && coaster->m_StartMarkers[kMarkerNormal] == self) break;
            const std::size_t k = static_cast<std::size_t>(found - track.begin());
            // Never onto the node itself, nor onto the sections it bends.
            if (self && (piece->m_Markers[kMarkerNormal] == self ||
                         (k > 0 && track[k - 1] && track[k - 1]->m_Markers[kMarkerNormal] == self) ||
                         (k + 1 < track.size() && track[k + 1] && track[k + 1]->m_Markers[kMarkerNormal] == self)))
                break;
            if (SnapToPathEdge(point, direction, at, piece, static_cast<std::int32_t>(c), self) & 0xFF) {
                m_PickedPiece = piece;
                return 1;
            }
            break;
        }
    }
    // Library objects snap to path edges alone; pads are targets for track nodes.
    if (m_PendingCoaster == -1) return 0;

    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    for (Zelta::SceneItem* item : scene->items) {
        Zelta::zeIInstance* pad = item && item->m_Objects ? item->m_Objects->m_Instance : nullptr;
        if (!pad || pad == self || !pad->GetVisible() || !pad->GetBoundingBox() ||
            !InsideXZ(*pad->GetBoundingBox(), at.x, at.z))
            continue;
        const std::int32_t usage = UsageOf(item);
        if (!IsPad(usage)) continue;
        m_PickedObject = pad;
        Zelta::zeIGroup* group = pad->GetGroup(0);
        // A pad may consist of several elements. The one whose world box holds the point supplies
        // the centre and the size.
        for (int e = 0; group && e < group->GetElementCount(); ++e) {
            Zelta::zeIElement* element = group->GetElement(e);
            const Zelta::BoundingBox* box = element ? element->GetWorldBoundingBox() : nullptr;
            if (!box || !InsideXZ(*box, at.x, at.z)) continue;
            const Vec3 centre = (box->min + box->max) * 0.5f;
            if (usage == 2) {
                // The rim of a round pad, a little inside its edge and just above its top.
                const float r = std::max((box->max.x - box->min.x) * 0.5f - 5.0f, 1.0f);
                // The rim point lies on the line from the centre through the cursor. For a box 40
                // wide the radius is 40 / 2 - 5 = 15, and a cursor 3 and 4 off the centre gives
                // the direction (0.6, 0, 0.8) and a point 9 and 12 off it. A cursor on the centre
                // has no direction, so +Z is used.
                Vec3 d(at.x - centre.x, 0.0f, at.z - centre.z);
                if (sys::math::Vec3Length(d) > 1e-6f)
                    sys::math::Vec3Normalize(&d, d);
                else
                    d = Vec3(0, 0, 1);
                point = Vec3(centre.x + r * d.x, pad->GetPosition().y + kPadRise, centre.z + r * d.z);
                direction = d;
                return 1;
            }
            // A square pad: the middle of the side nearest the point, facing out.
            const Vec3 eye = pad->GetPosition();
            const Vec3 forward = pad->GetDirection() ? *pad->GetDirection() : Vec3(0, 0, 1);
            Zelta::Mat4 toLocal, toWorld;
            // In the pad's own frame its sides line up with the axes, so a turned pad needs no
            // special case.
            sys::math::MatrixLookAtLH(&toLocal, eye, eye + forward, Vec3(0, 1, 0));
            sys::math::MatrixLookAtInverseLH(&toWorld, eye, eye + forward, Vec3(0, 1, 0));
            Vec3 local = at;
            Zelta::Vec3TransformCoord(local, toLocal);
            const Zelta::BoundingBox* own = element->GetBoundingBox();
            const Vec3 scale = element->GetScale() ? *element->GetScale() : Vec3(1, 1, 1);
            // The element's own box is scaled to world size. The world box is the substitute,
            // though for a turned pad it is larger than the pad itself.
            const float width = own ? (own->max.x - own->min.x) * scale.x : box->max.x - box->min.x;
            const float depth = own ? (own->max.z - own->min.z) * scale.z : box->max.z - box->min.z;
            Vec3 side;
            // Compares the cursor's angle with that of the pad's corner. With width 40 and depth
            // 20 the corner is at about 63 degrees: a cursor at (10, 8) is at 51, so it takes the
            // +Z side and the point (0, 0, 10). A cursor at (15, 5) is at 72 and takes the +X side
            // and the point (20, 0, 0).
            if (std::atan2(width, depth) > std::atan2(std::fabs(local.x), std::fabs(local.z)))
                side = local.z >= 0.0f ? Vec3(0, 0, 1) : Vec3(0, 0, -1);
            else
                side = local.x >= 0.0f ? Vec3(1, 0, 0) : Vec3(-1, 0, 0);
            Vec3 snapped(side.x * width * 0.5f, 0.0f, side.z * depth * 0.5f);
            Vec3 outwards = side;
            Zelta::Vec3TransformCoord(snapped, toWorld);
            // Transformed as a direction, so the pad's position is not added to it as it is to the
            // point.
            Zelta::Vec3TransformNormal(outwards, toWorld);
            point = snapped;
            direction = outwards;
            return 1;
        }
    }
    return 0;
}

// Finds the spline step nearest to `at` and moves out from it to the edge on the cursor's side.
// Works for paths alone and while Ctrl is held. `point` and `direction` are written just before
// returning 1, so a 0 leaves them as they were.
int zeGame::SnapToPathEdge(Vec3& point, Vec3& direction, const Vec3& at, zeTrackPiece* piece, std::int32_t coasterIndex,
                           Zelta::zeIInstance* self) {
    (void)self;
    if (!piece || coasterIndex < 0 || coasterIndex >= static_cast<std::int32_t>(m_CoasterList.size())) return 0;
    const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    if (!coaster || coaster->m_Settings.m_TrackStyle != -1) return 0;
    if (!IsKeyDown(sys::input::VK_CONTROL)) return 0;
    const zeTrackLoftDesc* desc = piece->m_Loft.m_LoftDescs.empty() ? nullptr : piece->m_Loft.m_LoftDescs[0];
    Zelta::Spline::zeISpline* spline = piece->m_SegmentSpline;
    if (!desc || !spline) return 0;

    const std::int32_t flags = desc->m_PartFlags;
    // Full widths, not half: `surface` is the walkway and `w` adds one verge for each side that
    // has one. With width 30, verge 5 and flags 1, 8 and 16 set, `surface` is 30 and `w` is 40.
    // Library objects then start 15 from the middle, and track nodes 20.
    const float surface = (flags & 1) ? desc->m_Width : 0.0f;
    float w = surface;
    if (flags & 8) w += desc->m_VergeWidth;
    if (flags & 16) w += desc->m_VergeWidth;
    const bool library = m_PendingCoaster == -1;
    float offset = library ? surface : w;

    // Coarse samples first, fine steps only near a close one: linear in the segments.
    const Zelta::Spline::zeSplineStep* best = nullptr;
    float bestDistance = 100000.0f;
    const std::int32_t nodes = spline->GetNodeCount();
    for (std::int32_t n = 0; n + 1 < nodes; ++n) {
        Zelta::Spline::zeISplineNode* node = spline->GetNode(n);
        const std::int32_t steps = node ? node->GetStepCount() : 0;
        // The segment is sampled in tenths, so fewer than 10 steps would make a tenth of zero
        // length.
        if (steps <= 9) continue;
        const float stepLength = node->GetSegmentLength() / static_cast<float>(steps);
        // The margin of five steps lets a sample in the middle of its tenth still count when the
        // nearest step is at the tenth's end.
        const float coarse = w + 5.0f * stepLength;
        const std::int32_t tenth = steps / 10;
        for (std::int32_t s = 0; s < 10; ++s) {
            // With 100 steps the samples are 5, 15 and so on to 95, and a close sample at 25 opens
            // steps 20 to 29.
            const std::int32_t middle = s * tenth + tenth / 2;
            if (middle >= steps) break;
            const Zelta::Spline::zeSplineStep* sample = node->GetStep(middle);
            if (!sample) continue;
            const float dx = sample->position.x - at.x, dz = sample->position.z - at.z;
            if (std::sqrt(dx * dx + dz * dz) >= coarse) continue;
            for (std::int32_t f = s * tenth; f < std::min(s * tenth + 10, steps); ++f) {
                const Zelta::Spline::zeSplineStep* step = node->GetStep(f);
                if (!step) continue;
                const float fx = step->position.x - at.x, fz = step->position.z - at.z;
                const float d = std::sqrt(fx * fx + fz * fz);
                // The cursor must be over the path itself, within half its full width. Among such
                // steps the nearest wins.
                if (d < w * 0.5f && d < bestDistance) {
                    bestDistance = d;
                    best = step;
                }
            }
        }
    }
    if (!best) return 0;

    std::int32_t usage = 0;
    if (library && !m_PendingItems.empty()) usage = UsageOf(m_PendingItems.front());
    if (library && !m_PendingObjects.empty() && m_PendingObjects.front() && m_PendingObjects.front()->m_Instance) {
        // The object stands beside the edge, not across it.
        Zelta::zeIInstance* own = m_PendingObjects.front()->m_Instance;
        Zelta::zeIGroup* group = own->GetGroup(0);
        Zelta::zeIElement* element = group && group->GetElementCount() > 0 ? group->GetElement(0) : nullptr;
        if (element && element->GetBoundingBox()) {
            const Zelta::BoundingBox& box = *element->GetBoundingBox();
            const Vec3 scale = own->GetScale() ? *own->GetScale() : Vec3(1, 1, 1);
            const Vec3 local = element->GetLocalScale() ? *element->GetLocalScale() : Vec3(1, 1, 1);
            // The offset is halved further down, so adding the full depth moves the object out by
            // half of it. With a surface of 30 and a depth of 4 the offset is 34, which puts the
            // object's middle 17 from the path's middle: 15 of path and 2 of object.
            offset += (box.max.z - box.min.z) * scale.z * local.z;
        }
    }

    const Vec3 forward = Flat(best->forward);
    Vec3 side;
    Zelta::Vec3Cross(side, Vec3(0, 1, 0), forward);
    if (sys::math::Vec3Length(side) > 1e-6f) sys::math::Vec3Normalize(&side, side);
    // The sign tells which side of the path the cursor is on. Zero, the exact middle, counts as
    // the positive side.
    const float across = Zelta::Vec3Dot(at - best->position, side);
    const bool positive = across >= 0.0f;
    point = positive ? best->position + side * (offset * 0.5f) : best->position - side * (offset * 0.5f);
    if ((positive && (flags & 16)) || (!positive && (flags & 8))) point.y += kFenceRise;
    // Track nodes face away from the path, pads line up along it, and other library objects face
    // towards it.
    if (!library)
        direction = positive ? side : side * -1.0f;
    else if (IsPad(usage))
        direction = best->forward;
    else
        direction = positive ? side * -1.0f : side;
    return 1;
}

// Turns the coaster so that its start node heads along angles.x; the other two angles are not
// used. A coaster that is joined, has no pieces or whose marker state is not 1 is left as it is.
// The result is 1 in every case, so it does not tell whether anything turned.
int zeGame::TurnCoaster(std::int32_t index, const Vec3& angles) {
    if (index < 0 || index >= static_cast<std::int32_t>(m_CoasterList.size())) return 1;
    zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(index)];
    const bool qualifies =
        coaster && coaster->m_MarkerState == 1 && !coaster->m_Joined && !coaster->m_TrackPieceList.empty();
    if (qualifies && coaster->m_StartMarkers[kMarkerNormal]) {
        Zelta::zeIInstance* start = coaster->m_StartMarkers[kMarkerNormal];
        const Vec3 heading = start->GetDirection() ? Flat(*start->GetDirection()) : Vec3(0, 0, 1);
        // The turn is the wanted heading less the present one, where 0 is +Z. A start facing +X
        // (90 degrees) asked for 180 turns by 90, and (1, 0, 0) becomes (0, 0, -1).
        const float turn = angles.x - std::atan2(heading.x, heading.z);
        // Taken as a copy before the loops, because the start marker is itself moved by them and
        // every later point must still turn about the old place.
        const Vec3 pivot = start->GetPosition();
        const float c = std::cos(turn), s = std::sin(turn);
        auto rotate = [&](Vec3 v, bool point) {
            if (point) v = v - pivot;
            const Vec3 r(v.x * c + v.z * s, v.y, -v.x * s + v.z * c);
            return point ? r + pivot : r;
        };
        const bool water = m_Water && m_Water->m_Enabled;
        const float waterHeight = m_Water ? m_Water->m_HeightLevel : 0.0f;
        auto place = [&](Zelta::zeIInstance* marker, std::int32_t binding) -> Vec3 {
            Vec3 p = rotate(marker->GetPosition(), true);
            p.y = zeView::LimitNodeHeight(p.y, water, waterHeight);
            // Comes after the water limit, so the terrain has the last word: a node with binding 0
            // ends at least 1 above the ground at its turned position.
            if (binding == 0) p.y = std::max(p.y, TerrainHeightAt(p) + 1.0f);
            const Vec3 d = marker->GetDirection() ? rotate(*marker->GetDirection(), false) : Vec3(0, 0, 1);
            const Vec3 u = marker->GetUp() ? rotate(*marker->GetUp(), false) : Vec3(0, 1, 0);
            marker->SetDirection(d.x, d.y, d.z);
            marker->SetUp(u.x, u.y, u.z);
            marker->SetPosition(p.x, p.y, p.z);
            return p;
        };
        // The start markers belong to the coaster and have no binding of their own, so the first
        // piece's is used. Without a first piece, 2 keeps them off the terrain rule.
        const std::int32_t firstBinding =
            coaster->m_TrackPieceList.front() ? coaster->m_TrackPieceList.front()->m_TerrainBinding : 2;
        for (Zelta::zeIInstance* marker : coaster->m_StartMarkers)
            if (marker) place(marker, firstBinding);
        for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
            if (!piece) continue;
            for (Zelta::zeIInstance* marker : piece->m_Markers)
                if (marker) piece->m_StartPoint = place(marker, piece->m_TerrainBinding);
            // A second pass, once the piece's markers have all moved, so that each is checked at
            // its final position.
            if (m_SceneRoot)
                for (Zelta::zeIInstance* marker : piece->m_Markers)
                    if (marker) m_SceneRoot->VerifyNodePlacement(marker);
            // Runs after the markers and the start point are in place, since the attached objects
            // follow the piece.
            UpdateAttachedObjects(piece);
        }
    }
    // Reached even when nothing was turned; `qualifies` passes on whether the coaster was fit to
    // turn.
    RebuildChangedSupports(qualifies, false);
    return 1;
}
