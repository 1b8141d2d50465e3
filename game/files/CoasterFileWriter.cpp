// Writing the coasters of the open park into the park file's coaster data chunk.
#include <algorithm>
#include <deque>

#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/material/Texture.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/files/CoasterChunk.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/os/BinaryWriter.h"

using Zelta::Vec3;

namespace {

// Copies one spline node into the chunk's node type. A null spline or a missing node yields a
// default Node, so WriteCoasterChunk can call this for a piece that has no segment spline and
// still fill both ends.
CoasterChunk::Node StoredNode(Zelta::Spline::zeISpline* spline, std::int32_t index) {
    CoasterChunk::Node n;
    Zelta::Spline::zeISplineNode* node = spline ? spline->GetNode(index) : nullptr;
    if (!node) return n;
    n.position = node->GetPosition();
    // The angles come through a pointer that may be null; n.angles then keeps its default.
    if (const Vec3* angles = node->GetYawPitchRoll()) n.angles = *angles;
    n.stepCount = node->GetStepCount();
    n.handle1 = node->GetInHandleLength();
    n.handle2 = node->GetOutHandleLength();
    n.shape1 = node->GetRollEaseOut();
    n.shape2 = node->GetRollEaseIn();
    return n;
}

// Shared by the accelerator and the brake of a piece. A field added to zeTrackBlock reaches the
// chunk only if it is also copied here.
CoasterChunk::Block StoredBlock(const zeGame::zeTrackBlock& b) {
    CoasterChunk::Block s;
    s.enabled = b.m_Enabled;
    s.direction = b.m_Direction;
    s.strength = b.m_Strength;
    s.speedLimit = b.m_SpeedLimit;
    s.firstEntry = b.m_FirstEntry;
    s.lastEntry = b.m_LastEntry;
    return s;
}

// Flattens a live cylinder into the chunk's own type, joints and neighbour links included, so the
// chunk holds no pointer to the support's description.
CoasterChunk::Cylinder StoredCylinder(const Zelta::Mesh::zeCylinderDesc& c) {
    CoasterChunk::Cylinder s;
    s.radius = c.radius;
    s.length = c.length;
    s.sideCount = c.sideCount;
    s.centre = c.centre;
    s.direction = c.direction;
    s.reachesGround = c.reachesGround;
    s.startJoint = c.startJoint;
    s.endJoint = c.endJoint;
    s.startNeighbour = c.startNeighbour;
    s.endNeighbour = c.endNeighbour;
    s.startNeighbourLinked = c.startNeighbourLinked;
    s.endNeighbourLinked = c.endNeighbourLinked;
    s.computedStart = c.computedStart;
    s.computedEnd = c.computedEnd;
    s.squareSection = c.squareSection;
    return s;
}

template <typename List, typename T>
std::int32_t PositionIn(const List& list, const T* item, bool last) {
    // A null item and an item that is not in the list both become -1, so the two cases look the
    // same in the chunk.
    if (!item) return -1;
    // With `last` the search runs from the back and the result is turned into a forward index. In
    // a list of 5 with the item at 1 and 3, the reverse search stops one step after rbegin, rend -
    // found is 4, and the result is 3.
    if (last) {
        const auto found = std::find(list.rbegin(), list.rend(), item);
        return found == list.rend() ? -1 : static_cast<std::int32_t>(list.rend() - found - 1);
    }
    const auto found = std::find(list.begin(), list.end(), item);
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}

// Falls back to white when there is no texture or it has no colour. Just the first three floats
// are read.
Vec3 TextureColour(Zelta::zeITexture* texture) {
    const float* c = texture ? texture->GetColour() : nullptr;
    return c ? Vec3(c[0], c[1], c[2]) : Vec3(1, 1, 1);
}

}  // namespace

// Collects all coasters into an in-memory chunk, serialises it, then hands the bytes to the file
// manager in a single call. Returns 1 when that write reports 1, and 0 for a null file, an absent
// file manager or a failed write.
int zeGame::WriteCoasterChunk(Zelta::zeFile* file) {
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (!file || !files) return 0;
    Zelta::SceneRecord* scene = CurrentScene();
    // The empty lists are static so that the references below can bind to them without copying.
    // With no scene each lookup through PositionIn then gives -1.
    static const std::vector<Zelta::MeshDesc*> kNoMeshes;
    static const std::deque<Zelta::SceneItem*> kNoItems;
    const std::vector<Zelta::MeshDesc*>& meshes = scene ? scene->meshDescs : kNoMeshes;
    const std::deque<Zelta::SceneItem*>& items = scene ? scene->items : kNoItems;

    // A kind-2 last piece may still be growing: its steps are stored complete.
    if (m_CurrentCoaster >= 0 && static_cast<std::size_t>(m_CurrentCoaster) < m_CoasterList.size())
        if (const zeCoaster* current = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
            current && !current->m_TrackPieceList.empty() && current->m_TrackPieceList.back() &&
            current->m_TrackPieceList.back()->m_Kind == CoasterChunk::kStepsKind)
            FinishTrackPieceGrowth();

    // Filled only after the growth step above, because the pieces' steps are copied out of their
    // splines below.
    CoasterChunk::Chunk chunk;
    // A null mesh still adds an empty name. Skipping it would shift the later names away from the
    // mesh indices stored in c.cars.
    for (const Zelta::MeshDesc* mesh : meshes) chunk.meshNames.push_back(mesh ? mesh->m_Name : std::wstring());

    // The three colours belong to the park, not to one coaster, so they are looked up once and
    // repeated in each coaster's tail.
    const Vec3 rail = TextureColour(GetColourTexture(kRailTexture));
    const Vec3 support = TextureColour(GetColourTexture(kSupportTexture));
    const Vec3 tie = TextureColour(GetColourTexture(kTieBridgeTexture));
    // The stage time is kept in free ride and editor mode; any other mode stores a fixed 60.0.
    const float stageTime =
        m_ApplicationMode == kModeFreeRide || m_ApplicationMode == kModeEditor ? m_StageTime : 60.0f;

    for (const zeCoaster* coaster : m_CoasterList) {
        // The reference stays valid for the whole pass because nothing else is added to
        // chunk.coasters until the next one. The same holds for p, s and cylinders in their own
        // lists.
        CoasterChunk::Coaster& c = chunk.coasters.emplace_back();
        // Cars are stored as indices into the mesh list, matched by pointer; -1 marks a car
        // without a listed mesh.
        c.cars = {PositionIn(meshes, coaster->m_Settings.m_Car1Mesh, false),
                  PositionIn(meshes, coaster->m_Settings.m_Car2Mesh, false),
                  PositionIn(meshes, coaster->m_Settings.m_Car3Mesh, false)};
        c.closed = coaster->m_ClosedCircuit;
        c.settings = coaster->m_Settings;
        // The path objects are dropped from the copy only; the coaster's own settings stay as they
        // are.
        c.settings.m_PathSettings.m_PathObjects.clear();
        c.joinedFlag = coaster->m_Joined;
        for (const zeTrackPiece* piece : coaster->m_TrackPieceList) {
            CoasterChunk::Piece& p = c.pieces.emplace_back();
            // Nodes 0 and 1 of the segment spline are the two ends of the piece.
            p.segment.start = StoredNode(piece->m_SegmentSpline, 0);
            p.segment.end = StoredNode(piece->m_SegmentSpline, 1);
            p.segment.kind = piece->m_Kind;
            p.segment.variant = piece->m_Preset;
            if (piece->m_Kind == CoasterChunk::kStepsKind) {
                // The step count in the chunk is fixed. A spline with fewer steps leaves the
                // remaining entries at their defaults, and GetStep is not called with an index at
                // or past GetStepCount.
                p.segment.steps.resize(CoasterChunk::kStoredSteps);
                for (std::size_t i = 0; i < CoasterChunk::kStoredSteps; ++i) {
                    const Zelta::Spline::zeSplineStep* step =
                        piece->m_SegmentSpline && static_cast<std::int32_t>(i) < piece->m_SegmentSpline->GetStepCount()
                            ? piece->m_SegmentSpline->GetStep(static_cast<std::int32_t>(i))
                            : nullptr;
                    if (step) p.segment.steps[i] = *step;
                }
                // Set for step pieces only; a piece without a mesh instance is stored as not
                // visible.
                p.segment.visible = piece->m_MeshInstance && piece->m_MeshInstance->GetVisible() ? 1 : 0;
            }
            p.pathSettings = piece->m_PathSettings;
            p.station = piece->m_StationIndex;
            p.accelerator = StoredBlock(piece->m_Accelerator);
            p.brake = StoredBlock(piece->m_Brake);
            p.hidden = piece->m_Hidden;
            p.alternate = piece->m_Alternate;
            p.attachmentKind = piece->m_AttachmentKind;
            p.joined = piece->m_JoinedCoasters;
            p.partMask = piece->m_PartMask;
            p.keepHeight = piece->m_KeepHeight;
            p.terrainBinding = piece->m_TerrainBinding;
            p.attachmentValues = piece->m_AttachmentValues;
            p.bolted = piece->m_Bolted;
            // An item attached more than once stands at its last place in the scene's list.
            for (const Zelta::SceneItem* item : piece->m_AttachedItems) p.attached.push_back(PositionIn(items, item, true));
        }
        // Both tail flags repeat the value already stored in c.closed.
        c.tail.closed1 = c.tail.closed2 = coaster->m_ClosedCircuit ? 1 : 0;
        // Without a ride follower the segment and distance keep the tail's defaults.
        if (coaster->m_RideFollower) {
            c.tail.followerSegment = coaster->m_RideFollower->GetSplineIndex();
            c.tail.followerDistance = coaster->m_RideFollower->GetDistance();
        }
        // For other track styles the support list in the tail stays empty.
        if (CoasterChunk::StylesSupportsAreStored(coaster->m_Settings.m_TrackStyle)) {
            for (const zeSupportPiece* support : coaster->m_SupportPieceList) {
                CoasterChunk::Support& s = c.tail.supports.emplace_back();
                s.configuration = support->m_Configuration;
                // Base, up vector and angles come from the normal marker. The angles need both
                // direction and up, so if either is null they keep their default while the base is
                // still stored.
                if (Zelta::zeIInstance* marker = support->m_Markers[kMarkerNormal]) {
                    s.base = marker->GetPosition();
                    const Vec3* direction = marker->GetDirection();
                    const Vec3* up = marker->GetUp();
                    if (up) s.up = *up;
                    if (direction && up) Zelta::DirectionToAngles(*direction, *up, s.angles);
                }
                if (support->m_Follower) {
                    s.followerSegment = support->m_Follower->GetSplineIndex();
                    s.followerDistance = support->m_Follower->GetDistance();
                }
                if (support->m_PrimitiveDesc)
                    for (const Zelta::Mesh::zePrimitiveDesc* group : support->m_PrimitiveDesc->m_Groups) {
                        // The group is added before the null check, so a null group becomes an
                        // empty one and the groups after it keep their positions.
                        std::vector<CoasterChunk::Cylinder>& cylinders = s.groups.emplace_back();
                        if (!group) continue;
                        // Shapes that are not cylinders are left out, as is a null shape, since
                        // dynamic_cast gives null for both.
                        for (const Zelta::Mesh::zePrimitiveDataDesc* shape : group->shapes)
                            if (const auto* cylinder = dynamic_cast<const Zelta::Mesh::zeCylinderDesc*>(shape))
                                cylinders.push_back(StoredCylinder(*cylinder));
                    }
            }
        }
        c.tail.railColour = rail;
        c.tail.supportColour = support;
        c.tail.tieColour = tie;
        c.tail.stageTime = stageTime;
    }

    sys::os::BinaryWriter writer;
    CoasterChunk::WriteChunk(writer, chunk);
    // A short write fails the save; the handle then leaves the old park in place.
    return files->Write(file, writer.Bytes().data(), writer.Size()) == 1 ? 1 : 0;
}
