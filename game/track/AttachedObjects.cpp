// Objects attached at a coaster or path node follow the node, and every move, turn or scale of a
// placed object keeps its instance, initial placement, joints, quad-tree cell and terrain area in
// step.
#include <algorithm>
#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/mesh/static/StaticGroup.h"
#include "engine/mesh/static/StaticMesh.h"
#include "engine/mesh/static/StaticMeshData.h"
#include "engine/physics/Physics.h"
#include "engine/project/ElementObject.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/core/Game.h"
#include "game/placement/ChildCoaster.h"
#include "game/placement/Path.h"
#include "game/placement/Station.h"
#include "game/track/Coaster.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"

using Zelta::Vec3;

namespace {

// Poses placed objects and track nodes, and carries each change on to whatever depends on it. The
// SetPlacedObject functions write the current and initial values first, then re-anchor joints,
// re-file the instance and grow the terrain box, since the later steps read what the earlier ones
// wrote. UpdateAttachedObjects starts from one track node and takes its offsets from the node or
// its catalogue item. From the node's level heading it poses the attached objects, the node
// itself, the node before it and the starts of the joined coasters, in that order.
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scaled(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float Distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Puts all four markers at a point with a frame.
void PlaceMarkers(const std::array<Zelta::zeIInstance*, 4>& markers, const Vec3& at, const Vec3& forward,
                  const Vec3& up) {
    for (Zelta::zeIInstance* marker : markers) {
        if (!marker) continue;
        marker->SetPosition(at.x, at.y, at.z);
        marker->SetDirection(forward.x, forward.y, forward.z);
        marker->SetUp(up.x, up.y, up.z);
    }
}

// Called after PlaceMarkers, so that the tree files the markers by their new positions.
void RefileMarkers(Zelta::SPT::zeIQuadTree* tree, const std::array<Zelta::zeIInstance*, 4>& markers) {
    if (!tree) return;
    for (Zelta::zeIInstance* marker : markers)
        if (marker) tree->VerifyNodePlacement(marker);
}

// The width comes from the first loft description. A piece without one gives 0, which also turns
// the offsets scaled by it into 0.
float LoftWidth(const zeGame::zeTrackPiece& piece) {
    const auto& lofts = piece.m_Loft.m_LoftDescs;
    return lofts.empty() || !lofts[0] ? 0.0f : lofts[0]->m_Width;
}

// Where an attached catalogue item puts its objects and the node before it, and the paths it
// starts at the node.
struct Placement {
    // Added to the node's base height, which for a station is one unit above the ground.
    float nodeHeight = 0.0f;
    // Subtracted along the node's right, up and forward axes, so a positive z puts the previous
    // node behind this one.
    Vec3 previousOffset{0, 0, 0};
    Vec3 previousRotation{0, 0, 0};
    // x and z run along the item's own right and forward axes, y along the world's vertical.
    Vec3 offset{0, 0, 0};
    Vec3 rotation{0, 0, 0};
    // Borrowed from the catalogue item. Entry i places the coaster at position i of the node's
    // joined list.
    const std::vector<zeGame::zeChildCoaster>* children = nullptr;
};

}  // namespace

// Returns 1 even when nothing was done, so the result tells the caller nothing. Without objects or
// an instance the scene is not marked as modified.
int zeGame::SetPlacedObjectPosition(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, float x, float y,
                                    float z, std::uint8_t bindTerrain, std::uint8_t setCentre) {
    if (!objects || !instance) return 1;
    g_SceneModified = 1;
    instance->SetPosition(x, y, z);
    instance->SetInitialPosition(x, y, z);
    if (setCentre) instance->SetCentre(x, y, z);
    // The anchors are computed from the elements' world positions, so the new position has to be
    // set first. An instance with a user pointer skips the joints and the terrain but is still
    // re-filed in the tree.
    if (!instance->GetUserPointer()) ReanchorObjectJoints(objects, instance);
    RefileInstanceTree(instance);
    if (!instance->GetUserPointer() && bindTerrain && objects->m_TerrainBinding != 0)
        AddInstanceToTerrainBounds(instance);
    return 1;
}

int zeGame::SetPlacedObjectScale(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, float x, float y,
                                 float z, std::uint8_t bindTerrain) {
    if (!objects || !instance) return 1;
    g_SceneModified = 1;
    instance->SetScale(x, y, z);
    instance->SetInitialScale(x, y, z);
    // Same order as for a move: the joints, the tree cell and the terrain box all have to see the
    // new scale.
    if (!instance->GetUserPointer()) ReanchorObjectJoints(objects, instance);
    RefileInstanceTree(instance);
    if (!instance->GetUserPointer() && bindTerrain && objects->m_TerrainBinding != 0)
        AddInstanceToTerrainBounds(instance);
    return 1;
}

int zeGame::SetPlacedObjectOrientation(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance,
                                       const Vec3& direction, const Vec3& up, std::uint8_t bindTerrain) {
    if (!objects || !instance) return 1;
    g_SceneModified = 1;
    instance->SetDirection(direction.x, direction.y, direction.z);
    instance->SetUp(up.x, up.y, up.z);
    // The angles are derived from the two vectors, so that rotation and direction describe the
    // same pose. The initial pose is kept as angles alone.
    Vec3 angles;
    Zelta::DirectionToAngles(direction, up, angles);
    instance->SetRotation(angles.x, angles.y, angles.z);
    instance->SetInitialRotation(angles.x, angles.y, angles.z);
    if (!instance->GetUserPointer()) ReanchorObjectJoints(objects, instance);
    RefileInstanceTree(instance);
    if (!instance->GetUserPointer() && bindTerrain && objects->m_TerrainBinding != 0)
        AddInstanceToTerrainBounds(instance);
    return 1;
}

// Works through the child objects first, each with its own instance. Then, for each element object
// that has a body, it shifts the description's joint positions by the element's world position and
// writes them to the body.
int zeGame::ReanchorObjectJoints(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance) {
    if (!objects || !instance) return 1;
    for (Zelta::zeInstanceObjects* child : objects->m_Children)
        if (child) ReanchorObjectJoints(child, child->m_Instance);
    // An empty part list must leave here, because the part is picked below with a remainder by the
    // list's size.
    const Zelta::MeshDesc* desc = objects->m_MeshDesc;
    if (!desc || desc->m_PartList.empty()) return 1;
    Zelta::zeIGroup* group = instance->GetGroupCount() > 0 ? instance->GetGroup(0) : nullptr;
    for (std::size_t i = 0; i < objects->m_ElementObjects.size(); ++i) {
        auto* element = dynamic_cast<Zelta::zeElementObject*>(objects->m_ElementObjects[i]);
        if (!element || element->m_Physics.empty() || !element->m_Physics[0]) continue;
        Zelta::zeIPhysics* body = element->m_Physics[0];
        // Parts repeat when there are more element objects than parts: with 3 parts, object 4 uses
        // part 1.
        const Zelta::MeshPart& part = *desc->m_PartList[i % desc->m_PartList.size()];
        Zelta::zeIElement* placed =
            group && static_cast<int>(i) < group->GetElementCount() ? group->GetElement(static_cast<int>(i)) : nullptr;
        // Without a matching element or world position the shift is zero, and the anchor is the
        // joint's position as described.
        const Vec3 world = placed && placed->GetWorldPosition() ? *placed->GetWorldPosition() : Vec3(0, 0, 0);
        for (std::size_t j = 0; j < part.m_JointList.size(); ++j) {
            const Zelta::PhysicsJoint& joint = *part.m_JointList[j];
            // Skipped joints still count in j, because j is also the joint's number on the body.
            // Filtering the list beforehand would move anchors to the wrong joints.
            if (joint.m_TargetDescription == -1 || joint.m_TargetPart == -1 || joint.m_TargetItem == -1 ||
                joint.m_Type != 0)
                continue;
            // A joint described at (0, 2, 0) on an element standing at (10, 5, 0) is anchored at
            // (10, 7, 0).
            const Vec3 anchor = Add(joint.m_Position, world);
            body->SetJointAnchor(static_cast<std::int32_t>(j), anchor.x, anchor.y, anchor.z);
        }
        body->Update(0);
    }
    return 1;
}

// Visits the child instances before the instance itself. Without a scene root the walk changes
// nothing.
int zeGame::RefileInstanceTree(Zelta::zeIInstance* instance) {
    if (!instance) return 1;
    for (int i = 0; i < instance->GetChildInstanceCount(); ++i) RefileInstanceTree(instance->GetChildInstance(i));
    if (m_SceneRoot) m_SceneRoot->VerifyNodePlacement(instance);
    return 1;
}

// The flag is set on the mesh data, not on the instance: on each level of the entity's first mesh
// group, and likewise for the child objects. An entity that is not a static mesh is passed over.
int zeGame::SetInstanceMeshFlag(Zelta::zeInstanceObjects* objects, Zelta::zeIInstance* instance, std::uint8_t flag) {
    if (!objects || !instance) return 1;
    for (Zelta::zeInstanceObjects* child : objects->m_Children)
        if (child) SetInstanceMeshFlag(child, child->m_Instance, flag);
    if (auto* mesh = dynamic_cast<Zelta::Mesh::zeIStaticMesh*>(objects->m_Entity);
        mesh && mesh->GetMeshGroupCount() > 0)
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIStaticGroup*>(mesh->GetMeshGroup(0)))
            for (std::int32_t level = 0; level < group->GetLevelCount(); ++level)
                if (auto* data = dynamic_cast<Zelta::Mesh::zeIStaticMeshData*>(group->GetLevelMeshData(level)))
                    data->SetMark(flag);
    if (!instance->GetUserPointer() && objects->m_TerrainBinding != 0) AddInstanceToTerrainBounds(instance);
    return 1;
}

// Widens the pending terrain box until it also encloses the instance's box, and marks it dirty. It
// never shrinks here: a maximum x of 10 and an instance reaching to 14 give 14, while one reaching
// to 8 leaves 10. An instance without a box leaves the dirty flag alone.
void zeGame::AddInstanceToTerrainBounds(Zelta::zeINode* instance) {
    if (!instance || !instance->GetBoundingBox()) return;
    const Zelta::BoundingBox& box = *instance->GetBoundingBox();
    m_TerrainBoundsMin = {std::min(m_TerrainBoundsMin.x, box.min.x), std::min(m_TerrainBoundsMin.y, box.min.y),
                          std::min(m_TerrainBoundsMin.z, box.min.z)};
    m_TerrainBoundsMax = {std::max(m_TerrainBoundsMax.x, box.max.x), std::max(m_TerrainBoundsMax.y, box.max.y),
                          std::max(m_TerrainBoundsMax.z, box.max.z)};
    m_TerrainBoundsDirty = 1;
}

// Re-poses everything that hangs on a node once the node has moved. It reads the normal marker as
// the node's current pose, so the caller must have moved that marker already. It returns 1 in each
// case, also when editing is off or the node belongs to no coaster.
int zeGame::UpdateAttachedObjects(zeTrackPiece* node) {
    if (!node || !m_EditingEnabled || m_SupportEditing || m_EditingBlocked) return 1;
    // Linked pieces lead forward along a track; a damaged file could close them into a ring.
    static int s_Depth = 0;
    // The counter holds the number of calls now running. With 10 coasters the limit is 74, so a
    // call made while 75 are running returns at once.
    if (s_Depth > static_cast<int>(m_CoasterList.size()) + 64) return 1;
    // The destructor lowers the counter on each of the returns below, which a plain decrement at
    // the end would miss.
    struct DepthGuard {
        DepthGuard() { ++s_Depth; }
        ~DepthGuard() { --s_Depth; }
    } guard;
    // Done before this node's marker is read below, so a pose that the linked update gives the
    // marker is the one used here.
    if (node->m_LinkedPiece && !node->m_AttachedItems.empty()) UpdateAttachedObjects(node->m_LinkedPiece);
    if (node->m_AttachedItems.empty() && node->m_JoinedCoasters.empty()) return 1;

    zeCoaster* coaster = nullptr;
    std::size_t k = 0;
    // The search also yields the node's place k in the track, which the steps for the node before
    // it need.
    for (zeCoaster* c : m_CoasterList) {
        if (!c) continue;
        const auto it = std::find(c->m_TrackPieceList.begin(), c->m_TrackPieceList.end(), node);
        if (it != c->m_TrackPieceList.end()) {
            coaster = c;
            k = static_cast<std::size_t>(it - c->m_TrackPieceList.begin());
            break;
        }
    }
    // The index is cast to an unsigned type below, so a negative one has to be turned away here.
    if (!coaster || node->m_StationIndex < 0) return 1;
    Zelta::zeIInstance* normal = node->m_Markers[kMarkerNormal];
    if (!normal) return 1;

    // Placement values: a station file's offset when it has one, else the catalogue item's.
    const bool station = node->m_AttachmentKind == 0;
    const bool intersection = (node->m_PartMask & zeTrackPiece::kIntersection) != 0;
    Placement place;
    place.nodeHeight = node->m_AttachmentValues.y;
    place.previousOffset.z = node->m_AttachmentValues.z;
    // One non-zero component is enough to use the node's own values. (0, 12, 30) gives a node
    // height of 12 and a previous node 30 behind, while the item's offset and rotation stay zero.
    // The x component counts only in this test.
    const bool fromFile =
        node->m_AttachmentValues.x != 0.0f || node->m_AttachmentValues.y != 0.0f || node->m_AttachmentValues.z != 0.0f;
    const auto index = static_cast<std::size_t>(node->m_StationIndex);
    if (station && index < m_StationList.size() && m_StationList[index]) {
        const zeStation& item = *m_StationList[index];
        // Set whether or not the node has its own values, so joined coasters take their offsets
        // from the catalogue in both cases.
        place.children = &item.m_Children;
        if (!fromFile) {
            const auto& d = item.m_Dimensions;
            place.nodeHeight = d[1];
            place.previousOffset = {d[2], d[3], d[4]};
            place.offset = {d[8], d[9], d[10]};
            place.rotation = {d[11], d[12], d[13]};
        }
    } else if (!station && index < m_PathList.size() && m_PathList[index]) {
        const zePath& item = *m_PathList[index];
        place.children = &item.m_Children;
        if (!fromFile) {
            place.nodeHeight = item.m_NodeHeight;
            place.previousOffset = item.m_PrevNodeOffsetPosition;
            place.previousRotation = item.m_PrevNodeOffsetAngles;
            place.offset = item.m_OffsetPosition;
            place.rotation = item.m_OffsetAngles;
            // At an intersection the previous node lies one loft width behind. Paths that start
            // here are later set back by half that distance.
            if (intersection) place.previousOffset.z = LoftWidth(*node);
        }
    } else {
        // An index outside its catalogue names nothing to place by.
        return 1;
    }

    // The node's frame, level: the direction loses its vertical part.
    const Vec3 p = normal->GetPosition();
    const Vec3 heading = *normal->GetDirection();
    Vec3 forward;
    // A heading of (0.6, 0.8, 0) becomes (1, 0, 0), so whatever is placed from it stands upright
    // on a sloping track.
    Zelta::Vec3Normalize(forward, Vec3(heading.x, 0.0f, heading.z));
    const Vec3 up(0, 1, 0);
    Vec3 angles;
    Zelta::DirectionToAngles(forward, up, angles);
    Vec3 right;
    // The order of the operands fixes the side: forward (0, 0, 1) gives right (1, 0, 0).
    Zelta::Vec3Cross(right, up, forward);

    // A station stands on the terrain; off it there is no ground to stand on, and the station keeps
    // its node's height rather than sinking to the off-terrain height, under the land and water.
    float stationGround = 0.0f, slope = 0.0f;
    // Off the terrain the ground is worked back from the node, so that adding 1 and the node
    // height returns the same height. A node at 50 with a node height of 12 gives 37, and 37 + 1 +
    // 12 is 50 again.
    if (!m_Terrain)
        stationGround = TerrainHeightAt(p);
    else if (m_Terrain->GetHeightAt(&stationGround, &slope, p.x, p.z) != 1)
        stationGround = p.y - place.nodeHeight - 1.0f;

    // The attached objects.
    Vec3 base = p;
    // A station's objects stand one unit above the ground, a path's one unit below the node.
    base.y = station ? stationGround + 1.0f : p.y - 1.0f;
    const Vec3 itemAngles = Add(angles, place.rotation);
    Vec3 itemForward, itemUp, itemRight;
    Zelta::AnglesToDirection(itemAngles, itemForward, itemUp);
    Zelta::Vec3Cross(itemRight, itemUp, itemForward);
    Zelta::Vec3Normalize(itemRight, itemRight);
    const Vec3 at = Add(Add(Add(base, Vec3(0, place.offset.y, 0)), Scaled(itemForward, place.offset.z)),
                        Scaled(itemRight, place.offset.x));
    // While Ctrl is held, the objects still move but do not widen the terrain box.
    const std::uint8_t bindTerrain = IsKeyDown(sys::input::VK_CONTROL) ? 0 : 1;
    for (Zelta::SceneItem* item : node->m_AttachedItems) {
        if (!item) continue;
        Zelta::zeInstanceObjects* objects = item->m_Objects.get();
        Zelta::zeIInstance* instance = objects ? objects->m_Instance : nullptr;
        // Both calls ignore missing objects or a missing instance. The item's own position and
        // rotation are recorded even then.
        SetPlacedObjectPosition(objects, instance, at.x, at.y, at.z, bindTerrain, 1);
        SetPlacedObjectOrientation(objects, instance, itemForward, itemUp, bindTerrain);
        item->m_Position = at;
        item->m_Rotation = itemAngles;
    }

    // The node itself.
    Vec3 q = p;
    // With the ground at 20 and a node height of 12, a station's node ends up at 33.
    if (station) q.y = stationGround + 1.0f;
    q.y += place.nodeHeight;
    PlaceMarkers(node->m_Markers, q, forward, up);
    node->m_StartPoint = q;
    RefileMarkers(m_SceneRoot, node->m_Markers);

    // The node before it.
    const Vec3 previous = Add(Add(Add(q, Scaled(right, -place.previousOffset.x)), Scaled(up, -place.previousOffset.y)),
                              Scaled(forward, -place.previousOffset.z));
    Vec3 previousForward, previousUp;
    Zelta::AnglesToDirection(Add(angles, place.previousRotation), previousForward, previousUp);
    // The node before the first piece is the coaster's start node, which has markers but no piece
    // of its own.
    if (k == 0) {
        PlaceMarkers(coaster->m_StartMarkers, previous, previousForward, previousUp);
        RefileMarkers(m_SceneRoot, coaster->m_StartMarkers);
    } else if (zeTrackPiece* before = coaster->m_TrackPieceList[k - 1]) {
        PlaceMarkers(before->m_Markers, previous, previousForward, previousUp);
        before->m_StartPoint = previous;
        RefileMarkers(m_SceneRoot, before->m_Markers);
        // The segment that ends at the moved node begins one node earlier: at the start markers
        // when k is 1, else at piece k - 2. Its handle lengths are set from the new distance
        // between the two.
        Zelta::zeIInstance* start = k == 1 ? coaster->m_StartMarkers[kMarkerNormal]
                                    : coaster->m_TrackPieceList[k - 2]
                                        ? coaster->m_TrackPieceList[k - 2]->m_Markers[kMarkerNormal]
                                        : nullptr;
        SetSegmentHandles(before->m_SegmentSpline, Distance(previous, MarkerPosition(start)));
    }

    // The paths it starts at the node.
    const std::size_t childCount = place.children ? place.children->size() : 0;
    // Joined coasters and catalogue entries are paired by index, and whatever is left over on
    // either side is not placed.
    for (std::size_t i = 0; i < node->m_JoinedCoasters.size() && i < childCount; ++i) {
        const std::int32_t joined = node->m_JoinedCoasters[i];
        if (joined < 0 || joined >= static_cast<std::int32_t>(m_CoasterList.size())) continue;
        zeCoaster* child = m_CoasterList[static_cast<std::size_t>(joined)];
        if (!child) continue;
        const zeChildCoaster& entry = (*place.children)[i];
        Vec3 offset = entry.m_OffsetPosition;
        // A coaster joined at a station leaves along the node's heading. One joined at a path item
        // is also turned by its entry's angles.
        const Vec3 rotation =
            station ? Vec3(0, 0, 0) : Vec3(entry.m_OffsetYaw, entry.m_OffsetPitch, entry.m_OffsetRoll);
        if (!station && intersection) offset.z = place.previousOffset.z / 2.0f;
        // Without attached items the side offset is scaled to the loft, with 40 as the unit: a
        // loft 20 wide halves it.
        if (node->m_AttachedItems.empty()) offset.x *= LoftWidth(*node) / 40.0f;
        const Vec3 s = Add(Add(Add(q, Scaled(right, -offset.x)), Scaled(up, -offset.y)), Scaled(forward, -offset.z));
        Vec3 childForward, childUp;
        Zelta::AnglesToDirection(Add(angles, rotation), childForward, childUp);
        PlaceMarkers(child->m_StartMarkers, s, childForward, childUp);
        if (child->m_TrackPieceList.empty() || !child->m_TrackPieceList[0]) continue;
        zeTrackPiece* first = child->m_TrackPieceList[0];
        // A lone node below the ground is pulled out ahead of the joint.
        if (child->m_TrackPieceList.size() == 1 && MarkerPosition(first->m_Markers[kMarkerNormal]).y < 0.0f) {
            const Vec3 ahead = Add(s, Scaled(childForward, 50.0f));
            PlaceMarkers(first->m_Markers, ahead, childForward, childUp);
            first->m_StartPoint = ahead;
            RefileMarkers(m_SceneRoot, first->m_Markers);
        }
        // The handles are set once both ends are in their final place, and before the rebuild of
        // the piece along this spline.
        SetSegmentHandles(first->m_SegmentSpline, Distance(MarkerPosition(child->m_StartMarkers[kMarkerNormal]),
                                                           MarkerPosition(first->m_Markers[kMarkerNormal])));
        RebuildTrackPiece(joined, first->m_Preset, first, 0, 0, child->m_Settings.m_TrackStyle);
    }

    // Testing k first keeps k - 1 in range, since the start node of a coaster is no piece that
    // could be selected.
    if (k > 0 && (node->m_PartMask & (zeTrackPiece::kIntersection | zeTrackPiece::kMeshHolder)))
        SelectTrackPiece(coaster->m_TrackPieceList[k - 1], 0, 1);
    return 1;
}
