// Rebuilding coasters from the park file's coaster data chunk. The chunk is decoded and checked
// whole before anything is built, so a damaged file leaves the park as it was.
#include <algorithm>
#include <filesystem>
#include <numbers>

#include "engine/core/Entity.h"
#include "engine/core/FileManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/material/Texture.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftGroup.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"
#include "engine/mesh/primitive/PrimitiveGroup.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "game/track/Coaster.h"
#include "game/files/CoasterChunk.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/core/Game.h"
#include "game/track/LoftEntity.h"
#include "game/bridge/LibraryRequest.h"
#include "game/track/LoftEntityPart.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/ride/Train.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "game/track/TrackPieceEntity.h"
#include "game/track/TrackStyle.h"
#include "sys/os/BinaryReader.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

using Zelta::Vec3;

namespace {

// The support builder hangs a support's frame 4.2 below the track point its markers follow, and
// its primitive 4.2 below that; a read support must stand where the built one stood.
constexpr float kSupportDrop = 4.2f;

// Starts from a copy of `defaults` and overwrites the six stored values, so whatever else a block
// holds keeps the value it had. Callers pass the piece's own block as `defaults`.
zeGame::zeTrackBlock LiveBlock(const CoasterChunk::Block& b, const zeGame::zeTrackBlock& defaults) {
    zeGame::zeTrackBlock block = defaults;
    block.m_Enabled = b.enabled;
    block.m_Direction = b.direction;
    block.m_Strength = b.strength;
    block.m_SpeedLimit = b.speedLimit;
    block.m_FirstEntry = b.firstEntry;
    block.m_LastEntry = b.lastEntry;
    return block;
}

// Follower segment numbers count into this list. They match piece positions as long as no piece is
// skipped for lacking a spline; a skipped piece moves the later ones down by one.
Zelta::Spline::zeSplineList SegmentSplines(const zeGame::zeCoaster& coaster) {
    Zelta::Spline::zeSplineList list;
    for (zeGame::zeTrackPiece* piece : coaster.m_TrackPieceList)
        if (piece && piece->m_SegmentSpline) list.push_back(piece->m_SegmentSpline);
    return list;
}

}  // namespace

// `base` comes back unchanged when it is free. Otherwise numbers from the game-wide name counter
// are tried until one is free: with the counter at 41, a taken "PreBuilt Track Segement 3" becomes
// "PreBuilt Track Segement 3 41" and the counter moves to 42. A registry that does not exist yet
// counts as having no names in use.
std::wstring zeGame::UnusedPieceName(const std::wstring& base, bool support) {
    auto* splines = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    // Only the registries the name goes into: each look-up walks a whole registry.
    auto inUse = [&](const std::wstring& name) {
        if (support) return meshes && meshes->FindPrimitive(name);
        // The " Spline" suffix has to match the one BuildStoredPiece adds when it creates the
        // spline, or the look-up would test a name that is never registered.
        return (splines && splines->FindSpline(name + L" Spline")) || (meshes && meshes->FindLoft(name));
    };
    std::wstring name = base;
    // Creating by a name in use hands back the live object: two pieces would share it.
    while (inUse(name)) name = base + L" " + std::to_wstring(m_NameCounter++);
    return name;
}

// Builds a piece in dependency order: spline and node markers, then the loft that follows the
// spline, then the piece object, which is appended to the coaster, and last its entities. Returns
// null, with the coaster unchanged, when there is no spline manager or the spline cannot be
// created. A piece whose loft cannot be made is still appended, without a mesh, so later piece
// numbers keep their meaning.
zeGame::zeTrackPiece* zeGame::BuildStoredPiece(zeCoaster& coaster, const CoasterChunk::Segment& segment,
                                               const std::wstring& name, bool startMarkers,
                                               const Zelta::zePathSettings* pathSettings) {
    auto* splines = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    if (!splines) return nullptr;
    const bool path = coaster.m_Settings.m_TrackStyle == -1;
    const Vec3 origin(0, 0, 0);
    Zelta::Spline::zeISpline* spline = splines->CreateSpline(name + L" Spline", &origin, &origin, 0, nullptr);
    if (!spline) return nullptr;
    std::array<Zelta::zeIInstance*, 4> endMarkers{};
    for (std::size_t j = 0; j < 2; ++j) {
        const CoasterChunk::Node& node = j == 0 ? segment.start : segment.end;
        spline->CreateNode(j == 0 ? L"0" : L"1", &node.position, &node.angles, node.stepCount, node.handle1,
                           node.handle2, node.shape1, node.shape2, path ? 1 : 0, 0, nullptr);
        // Markers at the first node are made on request, for a coaster's first piece. Other pieces
        // get markers at their end node alone, so a coaster of three pieces has four sets: one in
        // `m_StartMarkers` and one per piece.
        if (j == 0 && !startMarkers) continue;
        std::array<Zelta::zeIInstance*, 4> markers{};
        const std::array<std::pair<Zelta::zeIEntity*, const wchar_t*>, 4> kinds{
            {{j == 0 ? m_NodeStartMesh : m_NodeNormalMesh, L" NodeNormal"},
             {m_NodeSelectedMesh, L" NodeSelected"},
             {m_NodeLockedMesh, L" NodeLocked"},
             {m_NodeArrowMesh, L" NodeArrow"}}};
        for (std::size_t m = 0; m < 4; ++m) {
            // A marker mesh that is not loaded leaves its slot null, so the other markers keep the
            // positions that the kMarker constants index.
            if (!kinds[m].first) continue;
            const float size = m == kMarkerArrow ? 0.01f : 0.5f;
            markers[m] = kinds[m].first->CreateInstance(name + kinds[m].second, node.position, Vec3(size, size, size),
                                                        node.angles, 0);
            if (!markers[m]) continue;
            if (m_SceneRoot) m_SceneRoot->InsertNode(markers[m]);
            if (m == kMarkerNormal || m == kMarkerLocked) markers[m]->SetVisible(0);
        }
        (j == 0 ? coaster.m_StartMarkers : endMarkers) = markers;
    }
    // Build comes before the stored steps are set, so for the steps kind the stored values are the
    // ones that remain. Other kinds keep what Build derives from the two nodes.
    spline->Build();
    bool visible = true;
    if (segment.kind == CoasterChunk::kStepsKind && segment.steps.size() == CoasterChunk::kStoredSteps) {
        for (std::size_t i = 0; i < segment.steps.size(); ++i) spline->SetStep(static_cast<std::int32_t>(i), segment.steps[i]);
        const Zelta::Spline::zeSplineStep& last = segment.steps.back();
        // The last step's distance is the length of the whole segment. The spline and its first
        // node both carry that length and must agree: a last distance of 37.5 sets both to 37.5.
        spline->SetLength(last.distance);
        if (auto* first = spline->GetNode(0)) first->SetSegmentLength(last.distance);
        // Stored steps can end somewhere other than the stored end node, so the end markers are
        // moved to the last step's position and orientation. The end node gets the same treatment
        // below.
        for (Zelta::zeIInstance* marker : endMarkers)
            if (marker) {
                marker->SetPosition(last.position.x, last.position.y, last.position.z);
                marker->SetDirection(last.forward.x, last.forward.y, last.forward.z);
                marker->SetUp(last.up.x, last.up.y, last.up.z);
            }
        if (auto* end = spline->GetNode(1)) {
            Vec3 angles;
            // The node takes yaw, pitch and roll, while a step holds direction vectors, so the
            // angles are derived from forward and up. The right vector is then set directly from
            // the step.
            Zelta::DirectionToAngles(last.forward, last.up, angles);
            end->SetPosition(last.position.x, last.position.y, last.position.z);
            end->SetYawPitchRoll(angles.x, angles.y, angles.z);
            end->SetRight(last.right.x, last.right.y, last.right.z);
        }
        // The visible flag is honoured for the steps kind alone; other kinds stay visible. An
        // invisible piece keeps its loft instance, hidden, and gets no entity group.
        visible = segment.visible != 0;
    }

    zeIEditorServices* editor = GetEditorServices();
    // The path helpers below are handed the editor's live settings, so this piece's values have to
    // be in place first. They are not restored: after a load the editor holds those of the last
    // path piece built.
    if (path && pathSettings && editor && editor->GetPathSettings()) *editor->GetPathSettings() = *pathSettings;
    zeTrackLoftDesc* pathDesc = nullptr;
    const zeTrackLoftDesc* loftDesc = nullptr;
    const std::int32_t variant = segment.variant;
    if (path) {
        // The new piece is not in the list yet, so the index passed is that of the piece before
        // it: 2 when three pieces stand, -1 for the first piece.
        CreateTrackLoftDescriptions(static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) - 1, nullptr, &pathDesc,
                                    nullptr);
        loftDesc = pathDesc;
    } else {
        // The style indexes the table directly, relying on it being between 0 and the style count;
        // -1 has already gone the path way. The variant is checked here, and one outside the
        // style's list leaves `loftDesc` null, so no loft is made.
        const auto& style = *m_TrackStyles[static_cast<std::size_t>(coaster.m_Settings.m_TrackStyle)];
        if (variant >= 0 && static_cast<std::size_t>(variant) < style.m_LoftDescs.size())
            loftDesc = style.m_LoftDescs[static_cast<std::size_t>(variant)];
    }
    Zelta::Mesh::zeILoft* loft = nullptr;
    Zelta::zeIInstance* instance = nullptr;
    if (meshes && loftDesc && !loftDesc->m_LoftDescs.empty())
        loft = meshes->CreateLoftParts(name, spline->GetName(), loftDesc->m_LoftDescs, 0, nullptr);
    if (loft) {
        if (!path && loft->GetMeshGroupCount() > 0)
            if (auto* group = dynamic_cast<Zelta::Mesh::zeILoftGroup*>(loft->GetMeshGroup(0))) group->SetCastsShadow(1);
        instance = loft->CreateInstance(name + L" Instance", origin, Vec3(1, 1, 1), origin, 0);
        if (instance) {
            if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
            if (!path) {
                const auto& rail = coaster.m_Settings.m_RailColour;
                // Settings hold colours as 0 to 255 and the instance takes 0 to 1, so a stored 51
                // becomes 0.2. Paths are left uncoloured.
                instance->SetColour(rail[0] / 255.0f, rail[1] / 255.0f, rail[2] / 255.0f, 1.0f);
            }
            if (!visible) instance->SetVisible(0);
        }
    }
    std::vector<zeTrackPieceEntity*> entities;
    // Binding runs before the parts are listed from the same settings. Without an editor nothing
    // is bound, and the parts come from the settings passed in.
    if (path && editor) BindPathObjectEntries(editor->GetPathSettings());
    std::vector<zeLoftEntityPart*> parts =
        path ? PathObjectParts(editor ? editor->GetPathSettings() : pathSettings) : std::vector<zeLoftEntityPart*>{};
    if (path) {
        // One entity per path part, so that entity and part positions correspond when
        // CreateEntityGroup receives both lists.
        for (std::size_t e = 0; e < parts.size(); ++e) entities.push_back(new zeTrackPieceEntity());
    } else {
        // One entity per definition of the variant. This list is checked separately from the loft
        // list above, so a variant may have a loft and no entities, or the reverse.
        const auto& lists = m_TrackStyles[static_cast<std::size_t>(coaster.m_Settings.m_TrackStyle)]->m_EntityDefinitions;
        if (variant >= 0 && static_cast<std::size_t>(variant) < lists.size())
            for (std::size_t e = 0; e < lists[static_cast<std::size_t>(variant)].size(); ++e)
                entities.push_back(new zeTrackPieceEntity());
    }
    auto* piece = new zeTrackPiece(loft, instance, spline, endMarkers, std::move(entities), segment.kind, variant, 0);
    // A path's loft description is made for this one piece, so the piece keeps a pointer to it.
    // Track pieces use the descriptions of their style and record none here.
    if (pathDesc) piece->m_Loft.m_LoftDescs.push_back(pathDesc);
    zeLoftEntity* loftEntity = nullptr;
    if (path) {
        // `parts` is moved from here on. Later code has to reach the parts through
        // `loftEntity->m_Parts`.
        loftEntity = new zeLoftEntity(std::move(parts));
        piece->m_Loft.m_LoftEntities.push_back(loftEntity);
    }
    if (pathSettings) piece->m_PathSettings = *pathSettings;
    coaster.m_TrackPieceList.push_back(piece);
    if (loft && loftDesc) loftDesc->SetTerrainRaise(*loft, path, piece->m_TerrainBinding == 2);
    if (visible) {
        if (path)
            CreateEntityGroup(variant, piece->m_Entities, spline, &loftEntity->m_Parts, 1.0f, pathDesc, piece);
        else
            CreateEntityGroup(variant, piece->m_Entities, spline, nullptr, 1.0f, nullptr, nullptr);
    }
    return piece;
}

// Finishes a coaster once its pieces stand. The train, ride follower and existing supports first
// get the new spline list, then the ride follower's place is restored, then the stored supports
// are built, and last the shared colours and stage time are set. Calling it before the last piece
// is appended would leave the followers with a track that is too short.
void zeGame::BuildStoredTail(zeCoaster& coaster, const CoasterChunk::Tail& tail, const std::wstring& prefix) {
    const Zelta::Spline::zeSplineList splines = SegmentSplines(coaster);
    // Gives -1 for a coaster without pieces.
    coaster.m_LastTrackPiece = static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) - 1;
    if (!coaster.m_TrainList.empty() && coaster.m_TrainList[0] && coaster.m_TrainList[0]->m_FollowSpline)
        coaster.m_TrainList[0]->m_FollowSpline->SetSplines(splines);
    if (coaster.m_RideFollower) {
        coaster.m_RideFollower->SetSplines(splines);
        if (coaster.m_TrackPieceList.size() == 1) {
            coaster.m_RideFollower->SetSpeed(0.0f);
            coaster.m_RideFollower->Update(0);
        }
    }
    // Supports that stood before this call still follow the old list. Those built below receive
    // the new one when their follow spline is created.
    for (zeSupportPiece* support : coaster.m_SupportPieceList)
        if (support && support->m_Follower) support->m_Follower->SetSplines(splines);
    coaster.m_SupportPlaces.Forget();

    coaster.m_ClosedCircuit = tail.closed1 != 0 ? 1 : 0;
    coaster.m_ClosedCircuit = tail.closed2 != 0 ? 1 : 0;
    if (coaster.m_RideFollower) {
        // The segment number counts into the list set above, so SetSplines must come first. With
        // speed 0 and a time step of 0, Update applies the position without advancing along the
        // track.
        coaster.m_RideFollower->SetSplineIndex(tail.followerSegment);
        coaster.m_RideFollower->SetDistance(tail.followerDistance);
        coaster.m_RideFollower->SetSpeed(0.0f);
        coaster.m_RideFollower->Update(0);
    }

    auto* splineManager = Zelta::Spline::GetSplineManager();
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    for (const CoasterChunk::Support& stored : tail.supports) {
        if (!splineManager || !meshes) break;
        // The new support's position in the coaster's list. It includes supports that were there
        // before, as when a pre-built track is added, and is the base that the stored links are
        // counted back from.
        const std::size_t i = coaster.m_SupportPieceList.size();
        std::array<Zelta::zeIInstance*, 4> markers{};
        const std::array<std::pair<Zelta::zeIEntity*, const wchar_t*>, 4> kinds{
            {{m_SupportNodeNormalMesh, L" NodeNormal"},
             {m_SupportNodeSelectedMesh, L" NodeSelected"},
             {m_SupportNodeLockedMesh, L" NodeLocked"},
             {m_SupportNodeArrowMesh, L" NodeArrow"}}};
        for (std::size_t k = 0; k < 4; ++k) {
            if (!kinds[k].first) continue;
            const float size = k == kMarkerArrow ? 0.01f : 0.5f;
            markers[k] =
                kinds[k].first->CreateInstance(prefix + kinds[k].second, stored.base, Vec3(size, size, size), stored.angles, 0);
            if (!markers[k]) continue;
            if (m_SceneRoot) m_SceneRoot->InsertNode(markers[k]);
            if (k == kMarkerNormal || k == kMarkerLocked) markers[k]->SetVisible(0);
        }
        const std::wstring base = UnusedPieceName(prefix + L" Support " + std::to_wstring(i), true);
        std::vector<Zelta::Spline::zeFollowSplineInstance*> followers;
        // Each of the four markers gets a follower, even a null one, so followers and markers
        // correspond by position. The follow spline is what moves the markers along the track.
        for (Zelta::zeIInstance* marker : markers) {
            auto* follower = new Zelta::Spline::zeFollowSplineInstance();
            follower->target = marker;
            followers.push_back(follower);
        }
        // UnusedPieceName does not look at follow splines, so this name is checked on its own and
        // gets a counter number if it is taken.
        std::wstring followName = prefix + L" Follow Spline " + std::to_wstring(i);
        if (splineManager->FindFollowSpline(followName)) followName += L" " + std::to_wstring(m_NameCounter++);
        Zelta::Spline::zeIFollowSpline* follow = splineManager->CreateFollowSpline(
            followName, splines, followers, stored.followerSegment, stored.followerDistance, 0.0f, 0, nullptr);
        if (follow) follow->Update(0);

        // A negative configuration turns into a huge unsigned number and fails the range test,
        // giving no template set instead of a bad index.
        const std::size_t configuration = static_cast<std::size_t>(stored.configuration);
        const zeSupportPrimitiveDesc* set =
            configuration < m_SupportPrimitiveSets.size() ? m_SupportPrimitiveSets[configuration] : nullptr;
        std::vector<Zelta::Mesh::zePrimitiveDesc*> groups;
        for (std::size_t g = 0; g < stored.groups.size(); ++g) {
            std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
            for (const CoasterChunk::Cylinder& c : stored.groups[g]) {
                // A cylinder description takes a single linked part, so the start link wins and
                // the end link is used when the start has none.
                std::int32_t link = c.startNeighbourLinked != 0 ? c.startNeighbourLinked : c.endNeighbourLinked;
                Zelta::Mesh::zePrimitiveMeshDataBasePart* linked = nullptr;
                // Links count back from this support. For support 5, a link of -1 gives 4 and -5
                // gives 0, while -6 gives -1 and is refused. Positive links are refused too, since
                // they would name this support or one not built yet. The 64-bit sum cannot
                // overflow.
                const std::int64_t target = static_cast<std::int64_t>(link) + static_cast<std::int64_t>(i);
                if (link != 0 && target >= 0 && target < static_cast<std::int64_t>(i))
                    if (zeSupportPiece* other = coaster.m_SupportPieceList[static_cast<std::size_t>(target)])
                        if (other->m_Primitive && other->m_Primitive->GetMeshGroupCount() > 0 &&
                            other->m_Primitive->GetMeshGroup(0))
                            if (auto* data = dynamic_cast<Zelta::Mesh::zeIPrimitiveMeshData*>(
                                    other->m_Primitive->GetMeshGroup(0)->GetMeshData()))
                                linked = data->GetPart(0);
                auto* shape = new Zelta::Mesh::zeCylinderDesc(
                    c.radius, c.length, c.sideCount, c.centre.x, c.centre.y, c.centre.z, c.direction.x, c.direction.y,
                    c.direction.z, c.reachesGround, c.startJoint, c.endJoint, c.startNeighbour, c.endNeighbour,
                    c.startNeighbourLinked, c.endNeighbourLinked, linked, c.squareSection);
                // The constructor does not take the computed end points, so they are restored
                // afterwards.
                shape->computedStart = c.computedStart;
                shape->computedEnd = c.computedEnd;
                shapes.push_back(shape);
            }
            // The template supplies the name, detail levels, material and texture mapping, which
            // the chunk does not store. A group with no counterpart in the set falls back to an
            // empty name and material and the general support detail levels.
            const Zelta::Mesh::zePrimitiveDesc* templ =
                set && g < set->m_Groups.size() ? set->m_Groups[g] : nullptr;
            groups.push_back(templ ? new Zelta::Mesh::zePrimitiveDesc(templ->name, std::move(shapes), templ->levels,
                                                                      templ->materialName, templ->uvKind)
                                   : new Zelta::Mesh::zePrimitiveDesc(L"", std::move(shapes), m_SupportLODs, L"", 0));
        }
        // The description and the primitive below are given the same group objects, so a change to
        // a group is seen through both.
        auto* description = new zeSupportPrimitiveDesc(groups, set ? set->m_Index : stored.configuration);
        // With an upright frame and a base height of 20, the primitive stands at 20 - 4.2 - 4.2 =
        // 11.6. Only the yaw is passed on; pitch and roll are set to zero.
        Zelta::Mesh::zeIPrimitive* primitive =
            meshes->CreatePrimitiveParts(base, (stored.base - stored.up * kSupportDrop) - stored.up * kSupportDrop, Vec3(stored.angles.x, 0, 0), groups,
                                         m_Terrain ? nullptr : m_WorldEvents, 0, nullptr);
        Zelta::zeIInstance* instance =
            primitive ? primitive->CreateInstance(base + L" Instance", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0)
                      : nullptr;
        if (primitive && primitive->GetMeshGroupCount() > 0)
            if (auto* group = dynamic_cast<Zelta::Mesh::zeIPrimitiveGroup*>(primitive->GetMeshGroup(0))) {
                group->SetCastsShadow(1);
                group->SetReflected(1);
                group->SetRefracted(1);
            }
        if (instance) {
            if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
            if (coaster.m_Settings.m_TrackStyle != -1) {
                const auto& colour = coaster.m_Settings.m_SupportColour;
                instance->SetColour(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);
            }
        }
        // The support is appended even when its primitive or instance could not be made. Leaving
        // it out would shift the positions that the links of later supports count on.
        auto* support = new zeSupportPiece(primitive, instance, markers, stored.configuration, follow, followers,
                                           description, Zelta::Zelta::GetInstance()->GetTime());
        coaster.m_SupportPieceList.push_back(support);
        coaster.m_LastSupportPiece = static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) - 1;
        // Rebuild comes after the support is in the list and before the next one is read, which
        // may link to this primitive's first part. The instance entered the scene tree before this
        // rebuild, so its placement there is checked again afterwards.
        if (primitive) primitive->Rebuild();
        if (instance && m_SceneRoot) m_SceneRoot->VerifyNodePlacement(instance);
    }

    // Tail colours go to the texture unscaled, unlike the 0 to 255 colours of the settings. No
    // coaster is passed to the look-up, so when several coasters are read each tail sets these
    // colours again. A texture that is not there is skipped.
    const auto colour = [&](std::size_t which, const Vec3& c) {
        if (Zelta::zeITexture* texture = GetColourTexture(which)) texture->SetColour(c.x, c.y, c.z, 1.0f);
    };
    colour(kRailTexture, tail.railColour);
    colour(kRailBridgeTexture, tail.railColour);
    colour(kSupportTexture, tail.supportColour);
    colour(kTieTexture, tail.tieColour);
    colour(kTieBridgeTexture, tail.tieColour);
    // Other modes keep the stage time they already have.
    if (m_ApplicationMode == kModeFreeRide || m_ApplicationMode == kModeEditor) m_StageTime = tail.stageTime;
}

// Resets every limit before filling it. Without a current scene the mesh and item counts stay 0.
// `basePieces` stays 0 too, so a caller that needs it has to set it after this call.
void zeGame::FillCoasterFileLimits(CoasterChunk::Limits& limits) const {
    limits = {};
    if (const Zelta::SceneRecord* scene = CurrentScene()) {
        limits.meshCount = scene->meshDescs.size();
        limits.itemCount = scene->items.size();
    }
    // A station number may be up to the longer of the two lists: 3 stations and 5 paths give a
    // limit of 5. Passing this check therefore does not prove that a number fits the shorter list.
    limits.stationCount = std::max(m_StationList.size(), m_PathList.size());
    limits.styleCount = static_cast<std::int32_t>(m_TrackStyles.size());
    limits.configurationCount = m_SupportPrimitiveSets.size();
}

// Returns 1 when the chunk was decoded and handed to the builder, 0 with `m_CoasterFileError` set
// otherwise. A decode failure puts the handle back where it was on entry. After success it stands
// at the reserved tail: if 9000 bytes were read from position 1000 and 2500 remain undecoded, it
// ends at 7500.
int zeGame::ReadCoasterChunk(Zelta::zeFile* file) {
    auto* files = Zelta::File::zeFileManager::GetInstance();
    m_CoasterFileError.clear();
    if (!file || !files) {
        m_CoasterFileError = "no coaster data to read";
        return 0;
    }
    // Everything from the handle's position to the file's end: the chunk and the tail after it.
    const std::int64_t size = files->GetSize(file);
    const std::int64_t at = files->Tell(file);
    if (size < 0 || at < 0 || at > size) {
        m_CoasterFileError = "no coaster data to read";
        return 0;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size - at));
    // Cut to the number of bytes really read, so a short read reaches the decoder as short input.
    // The seeks below also rely on this size matching how far the handle moved.
    bytes.resize(bytes.empty() ? 0 : files->Read(file, bytes.data(), 1, bytes.size()));
    sys::os::BinaryReader reader(bytes);
    CoasterChunk::Chunk chunk;
    CoasterChunk::Limits limits;
    FillCoasterFileLimits(limits);
    if (!CoasterChunk::DecodeChunk(reader, limits, chunk, m_CoasterFileError)) {
        // Mode 1 seeks from the current position, so going back by the bytes read returns to the
        // start of the chunk.
        files->Seek(file, -static_cast<std::int64_t>(bytes.size()), 1);
        return 0;
    }
    // The caller finds the reserved tail next.
    files->Seek(file, -static_cast<std::int64_t>(reader.Remaining()), 1);
    BuildCoasterChunk(chunk);
    return 1;
}

// Works in passes: mesh names, then the coasters one by one, then the links between them, then
// selection and path objects. Links need the later passes because a coaster may be joined to one
// stored after it. The chunk must already have been checked by DecodeChunk against the current
// scene, since mesh numbers are used here without a further range check.
void zeGame::BuildCoasterChunk(const CoasterChunk::Chunk& chunk) {
    Zelta::SceneRecord* scene = CurrentScene();
    // The table holds names lower-cased. A description whose own name gives its entry keeps that
    // name: its mesh was made under it and is found by it, so the cars of a train built from it
    // (and any scenery placed from it later) would otherwise find no mesh.
    if (scene)
        for (std::size_t m = 0; m < chunk.meshNames.size() && m < scene->meshDescs.size(); ++m)
            if (Zelta::MeshDesc* desc = scene->meshDescs[m];
                desc && CoasterChunk::StoredMeshEntry(desc->m_Name) != chunk.meshNames[m])
                desc->m_Name = chunk.meshNames[m];
    zeIEditorServices* editor = GetEditorServices();
    // The prefix changes after the first piece of each coaster and is not reset for the next one.
    // If n is 7, the first piece is "PreBuilt Track Segement 7" and the names that follow begin
    // with "Custom Trainb Follow Spline 7".
    std::wstring prefix = L"PreBuilt Track";
    const std::size_t count = chunk.coasters.size();
    // Coasters from this position on come from the chunk. The later passes start here and leave
    // the ones already in the park alone.
    const std::size_t first = m_CoasterList.size();
    // The coaster made for each stored one, null where placing it failed: joins name stored indices.
    std::vector<zeCoaster*> built(count, nullptr);
    for (std::size_t k = 0; k < count; ++k) {
        const CoasterChunk::Coaster& stored = chunk.coasters[k];
        // Runs from 75 towards 100. For the second of four coasters, -25 * 0.25 is -6.25, cut to
        // -6, which gives 81.
        if (editor) editor->SetProgress(75 - static_cast<std::int32_t>(-25.0f * (static_cast<float>(k) / static_cast<float>(count))));
        // The coaster, its train, placement node, arrow and ride follower are made as for a placed
        // library item, from a description marked loaded so that no file is opened for it.
        std::vector<Zelta::zeTrainFile> dummy{Zelta::zeTrainFile(L"Dummy")};
        Zelta::zeTrainFile& item = dummy[0];
        item.m_Loaded = 1;
        item.m_Settings = stored.settings;
        std::vector<Zelta::MeshDesc*> cars;
        // The first negative entry ends the train, so 4, -1, 7 gives one car. The item's mesh list
        // receives each car followed by its direct children, without those of kind 7.
        for (std::int32_t car : stored.cars) {
            if (car < 0 || !scene) break;
            Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(car)];
            cars.push_back(desc);
            item.m_MeshDescList.push_back(car);
            if (!desc) continue;
            for (std::int32_t part : desc->m_ChildList)
                if (part >= 0 && static_cast<std::size_t>(part) < scene->meshDescs.size() &&
                    scene->meshDescs[static_cast<std::size_t>(part)] &&
                    scene->meshDescs[static_cast<std::size_t>(part)]->m_Kind != 7)
                    item.m_MeshDescList.push_back(part);
        }
        // The request carries the address of the vector itself, not of its element, so `dummy` has
        // to stay alive until PlaceCoasterItem returns.
        const zeLibraryRequest request{0, reinterpret_cast<std::intptr_t>(&dummy)};
        const std::size_t before = m_CoasterList.size();
        m_InteractivePlacement = 0;
        PlaceCoasterItem(reinterpret_cast<std::intptr_t>(&request));
        m_InteractivePlacement = 1;
        m_DraggedNode = -1;
        // Nothing read is waiting to be placed.
        m_PendingCoaster = -1;
        // Success means exactly one new, non-null coaster. A null entry is removed first; after a
        // failure `built[k]` stays null and joins to this coaster are ignored later.
        if (m_CoasterList.size() == before + 1 && !m_CoasterList.back()) m_CoasterList.pop_back();
        if (m_CoasterList.size() != before + 1) continue;
        zeCoaster* coaster = m_CoasterList.back();
        built[k] = coaster;
        coaster->m_ClosedCircuit = stored.closed;
        coaster->m_Settings = stored.settings;
        coaster->m_Joined = stored.joinedFlag;
        // These follow the assignment of the whole settings, which would otherwise overwrite the
        // pointers with the stored zeros. Cars beyond the end of the train are null.
        coaster->m_Settings.m_Car1Mesh = cars.size() > 0 ? cars[0] : nullptr;
        coaster->m_Settings.m_Car2Mesh = cars.size() > 1 ? cars[1] : nullptr;
        coaster->m_Settings.m_Car3Mesh = cars.size() > 2 ? cars[2] : nullptr;
        for (std::size_t o = 0; o < stored.pieces.size(); ++o) {
            const CoasterChunk::Piece& p = stored.pieces[o];
            const std::int32_t n = m_NameCounter++;
            const std::wstring name = UnusedPieceName(prefix + L" Segement " + std::to_wstring(n));
            zeTrackPiece* piece = BuildStoredPiece(*coaster, p.segment, name, o == 0, &p.pathSettings);
            if (!piece) continue;
            piece->m_StationIndex = p.station;
            piece->m_Accelerator = LiveBlock(p.accelerator, piece->m_Accelerator);
            piece->m_Brake = LiveBlock(p.brake, piece->m_Brake);
            piece->m_Hidden = p.hidden;
            piece->m_Alternate = p.alternate;
            piece->m_AttachmentKind = p.attachmentKind;
            // These are still positions in the chunk. They are turned into coasters after the
            // loop, through `built`.
            piece->m_JoinedCoasters = p.joined;
            piece->m_PartMask = p.partMask;
            piece->m_KeepHeight = p.keepHeight;
            piece->m_TerrainBinding = p.terrainBinding;
            piece->m_AttachmentValues = p.attachmentValues;
            piece->m_Bolted = p.bolted;
            for (std::int32_t item : p.attached)
                if (scene && item >= 0 && static_cast<std::size_t>(item) < scene->items.size())
                    piece->m_AttachedItems.push_back(scene->items[static_cast<std::size_t>(item)]);
            if (o == 0) {
                prefix = L"Custom Trainb Follow Spline " + std::to_wstring(n);
                if (auto* splines = Zelta::Spline::GetSplineManager()) {
                    std::wstring extra = prefix;
                    if (splines->FindFollowSpline(extra)) extra += L" " + std::to_wstring(m_NameCounter++);
                    // The extra follower starts halfway along the first piece: 15 for a length of
                    // 30. It has no targets to move and a speed of 0.
                    const float half = piece->m_SegmentSpline ? piece->m_SegmentSpline->GetLength() * 0.5f : 0.0f;
                    coaster->m_ExtraFollower =
                        splines->CreateFollowSpline(extra, {piece->m_SegmentSpline}, {}, 0, half, 0.0f, 0, nullptr);
                }
                // Set before the toggle so that it starts from the same state whatever the user
                // had switched on.
                m_SupportEditing = 1;
                ToggleSupportEditing();
                AttachRideCameras();
            }
        }
        BuildStoredTail(*coaster, stored.tail, prefix);
        // Supports of these styles are regenerated from the finished pieces. The call names the
        // coaster through `m_CurrentCoaster`, not through `coaster`, so the one just placed has to
        // be the current one at this point.
        if (!CoasterChunk::StylesSupportsAreStored(coaster->m_Settings.m_TrackStyle))
            for (std::size_t o = 0; o < coaster->m_TrackPieceList.size(); ++o)
                RebuildTrackPieceSupports(m_CurrentCoaster, static_cast<std::int32_t>(o));
    }
    // Joined coasters, once every coaster stands.
    for (std::size_t k = first; k < m_CoasterList.size(); ++k) {
        auto& pieces = m_CoasterList[k]->m_TrackPieceList;
        for (std::size_t j = 0; j < pieces.size(); ++j)
            for (std::int32_t w : pieces[j]->m_JoinedCoasters) {
                // A join ties two pieces to this one: the piece before it in its own coaster, and
                // the first piece of the joined coaster. The first piece of a coaster has none
                // before it.
                if (j > 0) pieces[j - 1]->m_LinkedPiece = pieces[j];
                // The number is a position in the chunk, not in `m_CoasterList`. With two coasters
                // already in the park, stored coaster 1 stands at position 3, or lower if an
                // earlier one failed, hence the look-up in `built`.
                zeCoaster* target = w >= 0 && static_cast<std::size_t>(w) < count ? built[static_cast<std::size_t>(w)] : nullptr;
                if (target && !target->m_TrackPieceList.empty()) target->m_TrackPieceList[0]->m_LinkedPiece = pieces[j];
            }
    }
    for (std::size_t k = first; k < m_CoasterList.size(); ++k) {
        // Everything read starts out unselected: the marker states are cleared and the unselected
        // list becomes a copy of the full piece list.
        for (zeTrackPiece* piece : m_CoasterList[k]->m_TrackPieceList) piece->m_MarkerState = 0;
        m_CoasterList[k]->m_SelectTrackPieceList.clear();
        m_CoasterList[k]->m_UnselectTrackPieceList = m_CoasterList[k]->m_TrackPieceList;
    }
    // The first coaster read becomes the current one; a chunk without coasters leaves none
    // current.
    m_CurrentCoaster = count == 0 ? -1 : static_cast<std::int32_t>(first);
    for (std::size_t k = first; k < m_CoasterList.size(); ++k)
        if (m_CoasterList[k]->m_Settings.m_TrackStyle == -1)
            for (zeTrackPiece* piece : m_CoasterList[k]->m_TrackPieceList) UpdateAttachedObjects(piece);
}

int zeGame::LoadPrebuiltTrack(std::int32_t number) {
    return LoadPrebuiltTrack(L"Tracks/Track" + std::to_wstring(number) + L".qmx");
}

// Appends the track to the current coaster. Returns 1 on success, or 0 after showing an error. The
// checks run from cheapest to most detailed, and building begins after the last of them.
int zeGame::LoadPrebuiltTrack(const std::wstring& path) {
    m_CoasterFileError.clear();
    // Nothing is built before the whole file has decoded and fits the coaster: a refused file
    // leaves the scene as it was, with one message naming the file.
    const auto refuse = [&](const char* reason) {
        // A null reason keeps the message that the decoder has already written.
        if (reason) m_CoasterFileError = reason;
        sys::os::ShowError(
            sys::os::FileNamePart(path) + L" could not be loaded: " + sys::os::Utf8ToWide(m_CoasterFileError),
            L"Zelta Error");
        return 0;
    };
    auto* files = Zelta::File::zeFileManager::GetInstance();
    if (m_CurrentCoaster < 0 || static_cast<std::size_t>(m_CurrentCoaster) >= m_CoasterList.size() ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)] || !files)
        return refuse("there is no coaster to add the track to");
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    constexpr std::uint64_t kMaxTrackFileBytes = 64u << 20;
    std::vector<std::uint8_t> bytes;
    if (files->ReadWholeFile(path, kMaxTrackFileBytes, bytes) != Zelta::zeReadResult::Read)
        return refuse("the file could not be read");
    CoasterChunk::Limits limits;
    FillCoasterFileLimits(limits);
    // Set after FillCoasterFileLimits, which clears it. The track's pieces are numbered on from
    // those the coaster already has.
    limits.basePieces = coaster.m_TrackPieceList.size();
    CoasterChunk::TrackFile track;
    sys::os::BinaryReader reader(bytes);
    if (!CoasterChunk::DecodeTrackFile(reader, limits, track, m_CoasterFileError)) return refuse(nullptr);
    // Every mode reads the editor's layout; outside the editor the first segment is left out.
    const bool editorMode = m_ApplicationMode == kModeEditor;
    const std::size_t skipped = editorMode || track.segments.empty() ? 0 : 1;
    // The piece count once the track is added. With 4 pieces standing and 6 segments in the file,
    // the editor gets 10 and other modes 4 + 6 - 1 = 9, so follower segments there may run from 0
    // to 8.
    const std::size_t pieces = coaster.m_TrackPieceList.size() + track.segments.size() - skipped;
    // The count used here leaves out the skipped segment, so a follower on the last piece of the
    // full layout can be refused outside the editor. With no pieces at all, 0 is the one accepted
    // value.
    auto fits = [&](std::int32_t segment) {
        return pieces == 0 ? segment == 0 : segment >= 0 && static_cast<std::size_t>(segment) < pieces;
    };
    bool ok = fits(track.tail.followerSegment);
    for (const CoasterChunk::Support& s : track.tail.supports) ok = ok && fits(s.followerSegment);
    if (!ok) return refuse("follower segment out of range");
    for (std::size_t r = skipped; r < track.segments.size(); ++r) {
        // Record r holds segment r + 1: segment 0 is the coaster's own start.
        const std::wstring name = UnusedPieceName(L"PreBuilt Track Segement " + std::to_wstring(r + 1));
        // No start markers are made, as the track continues from the coaster's own start, and no
        // path settings are passed because a track file stores none.
        BuildStoredPiece(coaster, track.segments[r], name, false, nullptr);
    }
    BuildStoredTail(coaster, track.tail, L"PreBuilt Track");
    // The track is the user's change to the park: closing asks to save it.
    g_SceneModified = 1;
    if (!editorMode) StartInstructionsReplay();
    return 1;
}
