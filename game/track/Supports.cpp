// Building supports: one support of cylinders under a point of the track, fitted to the ground,
// kept on the track by its own follow spline; the clearance probes that keep supports out of
// blockers and other tracks; and regenerating or refitting the supports of a changed piece.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/core/SceneMath.h"
#include "engine/core/Zelta.h"
#include "engine/gui/GUIManager.h"
#include "engine/mesh/MeshGroup.h"
#include "engine/mesh/MeshManager.h"
#include "engine/mesh/loft/CrossSectionDesc.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftDesc.h"
#include "engine/mesh/loft/LoftMeshData.h"
#include "engine/mesh/primitive/CylinderDesc.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveGroup.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineManager.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "engine/terrain/Terrain.h"
#include "game/bridge/EditorBridge.h"
#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/PlayMode.h"
#include "game/play/Track.h"
#include "game/track/Coaster.h"
#include "game/track/SupportPiece.h"
#include "game/track/SupportPrimitiveDesc.h"
#include "game/track/SupportTemplates.h"
#include "game/track/TrackLoftDesc.h"
#include "game/track/TrackPiece.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"

using Zelta::Vec3;
using Zelta::Mesh::zeCylinderDesc;

// Turns a configuration into a standing support and keeps the supports of a track piece in step
// with it. BuildSupports takes its frame from a placement or from the coaster's placement node,
// copies the set's cylinders while fitting them to ground and neighbour, repeats the template
// lattice downwards, and records the result in the current coaster's list.
// RebuildTrackPieceSupports either moves existing supports along the changed track or removes them
// and walks the ride follower over the piece, calling BuildSupports at each stop. The current
// coaster, the ride follower's place and the frame factor are shared state that the walk sets
// first. The support list and its place index must change together, because supports are found by
// piece through that index.
std::vector<Zelta::zeINode*> g_SupportBlockers;

namespace {

constexpr float kSupportDrop = 4.2f;         // from the track's point down to the support's top
constexpr float kProbeReach = 10000.0f;      // of probe and ground rays
constexpr float kFlatGround = 60.0f;         // the ground without a terrain
constexpr std::int32_t kGeneratedSet = 20;   // the plain wood set spaced along generated pieces
constexpr float kSpacingStart = 102.27272f;  // 5.0 units in the first update
constexpr float kSpacingStep = 204.54544f;   // 10.0 units per update after it

// Set 24 shares the templates of set 21 but does not count as wood here, so it gets no ground
// extension and no leg tests.
bool IsWood(std::int32_t set) { return set >= 20 && set <= 23; }

// The support's own frame: upright at o, turned only by the yaw.
struct SupportFrame {
    Zelta::Mat4 toWorld;
    Zelta::Mat4 toLocal;
    // Both matrices are made from the same origin, forward and up, so they undo each other: a
    // ground hit found in world space can be brought back into the frame in which the cylinders
    // are described.
    SupportFrame(const Vec3& origin, float yaw) {
        Vec3 forward, up;
        Zelta::AnglesToDirection(Vec3(yaw, 0.0f, 0.0f), forward, up);
        toWorld = Zelta::InverseLookAt(origin, forward, up);
        Zelta::MatrixLookAt(toLocal, origin, origin + forward, up);
    }
    Vec3 Point(const Vec3& p) const { return Zelta::TransformedPoint(p, toWorld); }
    Vec3 Direction(const Vec3& d) const { return Zelta::TransformedNormal(d, toWorld); }
    Vec3 LocalPoint(const Vec3& p) const { return Zelta::TransformedPoint(p, toLocal); }
};

// Relies on a direction of unit length. With the centre at y -10, direction (0, -1, 0) and length
// 8, the start lies at y -6 and the end at y -14.
Vec3 StartOf(const zeCylinderDesc& c) { return c.centre - c.direction * (c.length * 0.5f); }
Vec3 EndOf(const zeCylinderDesc& c) { return c.centre + c.direction * (c.length * 0.5f); }

// Makes the cylinder span from a to b.
void Span(zeCylinderDesc& c, const Vec3& a, const Vec3& b) {
    const Vec3 d = b - a;
    c.length = sys::math::Vec3Length(d);
    c.centre = a + d * 0.5f;
    // Two equal points leave the old direction in place, as there is nothing to normalise; the
    // cylinder then has length 0.
    if (c.length > 0.0f) c.direction = d * (1.0f / c.length);
}

// The leg cylinders whose upper ends are tested against the ground.
bool IsTestedLeg(std::int32_t set, std::size_t i) {
    // The numbers are positions in the set's cylinder list, so reordering a set's templates means
    // changing this function and the ones below it as well.
    if (set == 21) return i == 4 || i == 6;
    if (set == 22 || set == 23) return i == 4 || i == 5;
    return false;
}

// Cylinders that stand or fall with the first or the second tested leg.
bool NeedsFirstLeg(std::int32_t set, std::size_t i) {
    // Sets 22 and 23 list just the dependent pieces here, since their legs 4 and 5 are already
    // dropped by the ground test. In set 21 cylinder 5 is not tested itself and follows the result
    // of 4.
    if (set == 21) return i == 4 || i == 5 || (i >= 12 && i <= 17);
    if (set == 22 || set == 23) return i >= 10 && i <= 12;
    return false;
}
bool NeedsSecondLeg(std::int32_t set, std::size_t i) {
    if (set == 21) return i == 6 || i == 7 || (i >= 18 && i <= 23);
    if (set == 22 || set == 23) return i >= 13 && i <= 15;
    return false;
}
// Linked cross pieces that only reach a neighbour whose first or second leg stands.
bool LinkNeedsFirstLeg(std::int32_t set, std::size_t i) {
    // These are a part of the cylinders in NeedsFirstLeg, so such a cross piece depends on the leg
    // of its own support and on the matching leg of the neighbour.
    if (set == 21) return i == 14 || i == 17;
    if (set == 22 || set == 23) return i == 12;
    return false;
}
bool LinkNeedsSecondLeg(std::int32_t set, std::size_t i) {
    if (set == 21) return i == 20 || i == 23;
    if (set == 22 || set == 23) return i == 15;
    return false;
}

// The legs that a wood support lengthens by its ground extension.
bool IsExtendedLeg(std::int32_t set, std::size_t i) {
    // Set 20 has no entry: its ground extension moves the repeated cylinders but lengthens no leg.
    if (set == 21) return i >= 4 && i <= 7;
    if (set == 22 || set == 23) return i == 4 || i == 5;
    return false;
}

Zelta::Mesh::zeIPrimitiveMeshData* FirstMeshData(Zelta::Mesh::zeIPrimitive* primitive) {
    // Gives null for a missing primitive, an empty one, or mesh data of another kind, so callers
    // test the result before using it.
    if (!primitive || primitive->GetMeshGroupCount() < 1 || !primitive->GetMeshGroup(0)) return nullptr;
    return dynamic_cast<Zelta::Mesh::zeIPrimitiveMeshData*>(primitive->GetMeshGroup(0)->GetMeshData());
}

// Restores the engine's frame factor however the spacing walk ends.
class FrameFactorScope {
public:
    // The initialiser reads the old factor before the body replaces it. Copying is disabled
    // because a second object would write the saved value back again at its own end.
    explicit FrameFactorScope(float factor) : m_Saved(Zelta::Zelta::GetInstance()->GetFrameFactor()) {
        Zelta::Zelta::GetInstance()->SetFrameFactor(factor);
    }
    ~FrameFactorScope() { Zelta::Zelta::GetInstance()->SetFrameFactor(m_Saved); }
    FrameFactorScope(const FrameFactorScope&) = delete;
    FrameFactorScope& operator=(const FrameFactorScope&) = delete;

private:
    float m_Saved;
};

}  // namespace

std::int32_t zeGame::GetSupportLimit() const {
    // Applies where the caller passes checkLimit; supports generated along a piece pass 0 and are
    // not counted against it.
    return m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing ? 10000 : 200;
}

int zeGame::AddSupportPiece(std::int32_t paletteIndex) {
    if (m_SupportPaletteKinds.empty()) return 1;
    const auto last = static_cast<std::int32_t>(m_SupportPaletteKinds.size()) - 1;
    // An index outside the palette picks the nearest entry: with five entries, -1 gives the first
    // and 9 the last. The empty palette has to be turned away before this, as last would be -1 and
    // the clamp range invalid.
    const std::int32_t code = m_SupportPaletteKinds[static_cast<std::size_t>(std::clamp(paletteIndex, 0, last))];
    // Raised before the build, so a number is used up even when no support comes of it.
    ++m_SupportPieceCounter;
    BuildSupports(code, nullptr, L"Support Piece " + std::to_wstring(m_SupportPieceCounter), 1, nullptr, 0, -1, -1);
    return 1;
}

// Each path returns 1, whether or not a support was made. A caller that needs to know compares the
// size of m_SupportPieceList before and after, as the spacing walk does.
int zeGame::BuildSupports(std::int32_t configuration, const std::vector<Zelta::Spline::zeISpline*>* splines,
                          const std::wstring& name, std::uint8_t checkLimit, const zePlacement* placement,
                          std::uint8_t probe, std::int32_t neighbour, std::int32_t pieceIndex) {
    if (m_CurrentCoaster < 0 || m_CurrentCoaster >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
    // A configuration outside the sets would be read out of bounds: nothing is built.
    if (configuration < 0 || configuration >= static_cast<std::int32_t>(m_SupportPrimitiveSets.size()) ||
        !m_SupportPrimitiveSets[static_cast<std::size_t>(configuration)])
        return 1;
    // The set is shared by the supports made from it and stays unchanged; the cylinders are copied
    // before they are fitted.
    const zeSupportPrimitiveDesc& set = *m_SupportPrimitiveSets[static_cast<std::size_t>(configuration)];
    // The set's own number selects the leg rules, section and templates, while the configuration
    // is its position in m_SupportPrimitiveSets and is what the new support piece is given.
    const std::int32_t setNumber = set.m_Index;
    // With a limit of 200, the 200th support is still built and the next request shows the page
    // instead.
    if (checkLimit && static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) >= GetSupportLimit()) {
        if (Zelta::GUI::zeIGUIManager* gui = Zelta::GUI::GetGUIManager())
            gui->ShowPage(m_GuiRoot + L"MaxSupport/MaxSupport.xml", 0.0f);
        return 1;
    }
    Zelta::Spline::zeIFollowSpline* ride = coaster.m_RideFollower;
    // With a placement the ride follower may be missing, which is why the later uses of ride test
    // it again.
    if (!placement && (!coaster.m_SupportPlacementNode || !ride)) return 1;
    auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
    auto* splineManager = Zelta::Spline::zeSplineManager::PeekInstance();
    if (!meshes || !splineManager) return 1;
    const std::int32_t style = coaster.m_Settings.m_TrackStyle;

    // The base frame: the placement, or below the support placement node.
    Vec3 p, angles;
    if (placement) {
        p = placement->m_Position;
        angles = placement->m_Rotation;
    } else {
        Zelta::zeIInstance* node = coaster.m_SupportPlacementNode;
        const Vec3 q = node->GetPosition();
        const Vec3 f = *node->GetDirection(), u = *node->GetUp();
        // The support's origin o is taken another drop below p. For an upright node at y 100, and
        // a style without a correction, p lies at 95.8 and o at 91.6.
        p = q - u * kSupportDrop;
        Zelta::DirectionToAngles(f, u, angles);
        // Lowers the base as the track banks: nothing at an up.y of 1, 2 units at 0.6 and 5 at 0.
        // The absolute value treats an inverted track like an upright one.
        if (style == 6) p.y -= (1.0f - std::fabs(u.y)) * 5.0f;
        if (style == -1) p.y += 3.0f;
    }
    // The support itself turns by the yaw alone and stays upright; pitch and roll remain in angles
    // for the markers and for the up vector.
    const float yaw = angles.x;

    // Runs before anything is created, so a blocked place can return without cleaning up. The
    // markers do not exist yet, so the up vector comes from the angles.
    if (probe) {
        Vec3 forward, up;
        Zelta::AnglesToDirection(angles, forward, up);
        const SupportFrame frame(p - up * kSupportDrop, yaw);
        // Confirmed once for every leg: nothing the probes read moves between them.
        const std::vector<zeProbeBox>& tracks = ProbeBoxes();
        // The probes' rays are whole lines: they would meet the piece the support holds up, where
        // the ride follower stands, so it is left out.
        const Zelta::Spline::zeISpline* supported = nullptr;
        if (ride) {
            const Zelta::Spline::zeSplineList& rideSplines = ride->GetSplines();
            const std::int32_t at = ride->GetSplineIndex();
            if (at >= 0 && at < static_cast<std::int32_t>(rideSplines.size()))
                supported = rideSplines[static_cast<std::size_t>(at)];
        }
        for (const Zelta::Mesh::zePrimitiveDesc* group : set.m_Groups) {
            if (!group) continue;
            for (const Zelta::Mesh::zePrimitiveDataDesc* shape : group->shapes) {
                const auto* c = dynamic_cast<const zeCylinderDesc*>(shape);
                // Cylinders that do not reach the ground are not probed, so a cross piece alone
                // does not reject a place.
                if (!c || !c->reachesGround) continue;
                const Vec3 m = frame.Point(c->centre);
                const Vec3 d = Zelta::Normalized(frame.Direction(c->direction));
                const Vec3 start = m - d * (c->length * 0.5f), end = m + d * kProbeReach;
                if (ProbeTrackBoxes(tracks, start, end, supported) || ProbeSupportBlockers(start, end)) return 1;
            }
        }
    }

    // Creating by a name in use hands back the live follow spline or primitive; two supports
    // sharing one would leave the other dangling once either is removed.
    std::wstring base = name;
    // Both names must be free, as the follow spline's name is made from the same base. Each retry
    // starts again from name, so the numbers do not pile up: "Support Piece 7 3" is followed by
    // "Support Piece 7 4".
    while (splineManager->FindFollowSpline(base + L" Follow Spline ") || meshes->FindPrimitive(base))
        base = name + L" " + std::to_wstring(m_NameCounter++);

    // The base node's markers.
    std::array<Zelta::zeIInstance*, 4> markers{};
    // The order must agree with the kMarker indices, because the position in this array is also
    // the position in markers.
    const std::array<std::pair<Zelta::zeIEntity*, const wchar_t*>, 4> kinds{
        {{m_SupportNodeNormalMesh, L" NodeNormal"},
         {m_SupportNodeSelectedMesh, L" NodeSelected"},
         {m_SupportNodeLockedMesh, L" NodeLocked"},
         {m_SupportNodeArrowMesh, L" NodeArrow"}}};
    for (std::size_t k = 0; k < 4; ++k) {
        // A missing marker mesh leaves a null entry and the build goes on; later steps test a
        // marker before reading it.
        if (!kinds[k].first) continue;
        const float size = k == kMarkerArrow ? 0.01f : 0.5f;
        markers[k] = kinds[k].first->CreateInstance(base + kinds[k].second, p, Vec3(size, size, size), angles, 0);
        if (!markers[k]) continue;
        if (m_SceneRoot) m_SceneRoot->InsertNode(markers[k]);
        markers[k]->SetVisible(0);
    }
    // Used by the failure exits below. A marker is taken out of the scene before its entity
    // deletes it, so the scene does not keep a node that is gone.
    auto releaseMarkers = [&] {
        for (std::size_t k = 0; k < 4; ++k) {
            if (!markers[k]) continue;
            if (m_SceneRoot) m_SceneRoot->RemoveNode(markers[k]);
            kinds[k].first->DeleteInstance(markers[k]);
        }
    };

    // The follow spline that keeps the markers on the track.
    Zelta::Spline::zeSplineList splineList;
    // The caller's list comes first, then the list set up by a running spacing walk for this same
    // coaster, which spares gathering the pieces again at each stop. Otherwise the splines are
    // collected in track order, leaving out pieces without one.
    if (splines) {
        splineList = *splines;
    } else if (m_WalkSplines && m_WalkCoaster == &coaster) {
        splineList = *m_WalkSplines;
    } else {
        for (zeTrackPiece* piece : coaster.m_TrackPieceList)
            if (piece && piece->m_SegmentSpline) splineList.push_back(piece->m_SegmentSpline);
    }
    std::vector<Zelta::Spline::zeFollowSplineInstance*> followers;
    for (Zelta::zeIInstance* marker : markers) {
        // One follower is made per marker, even for a null marker, so the followers keep the order
        // of the markers.
        auto* follower = new Zelta::Spline::zeFollowSplineInstance();
        follower->target = marker;
        followers.push_back(follower);
    }
    // The support takes its place on the track from the ride follower: the same spline index and
    // the same distance, or the start of the first spline when there is no ride follower.
    Zelta::Spline::zeIFollowSpline* follow = splineManager->CreateFollowSpline(
        base + L" Follow Spline ", splineList, followers, ride ? ride->GetSplineIndex() : 0,
        ride ? ride->GetDistance() : 0.0f, 0.0f, 0, nullptr);
    // Nothing has taken over the followers or the markers at this point, so both are released
    // here.
    if (!follow) {
        for (auto* follower : followers) delete follower;
        releaseMarkers();
        return 1;
    }
    // Puts the markers on the track at once, so that the up vector read next is the track's own. A
    // given placement keeps its own position and angles.
    if (!placement) follow->Update(0);

    // From here on the support hangs below its marker's up.
    Vec3 up;
    {
        Vec3 forward;
        Zelta::AnglesToDirection(angles, forward, up);
        if (markers[kMarkerNormal] && markers[kMarkerNormal]->GetUp()) up = *markers[kMarkerNormal]->GetUp();
    }
    const Vec3 o = p - up * kSupportDrop;
    const SupportFrame frame(o, yaw);
    const SupportSection section = SupportTemplates::Section(setNumber);

    // The wood sets reach down to the next whole section below the ground.
    float e = 0.0f;
    if (IsWood(setNumber)) {
        const float h = o.y - section.topHeight;
        const float g = TerrainHeightAt(Vec3(o.x, h, o.z));
        // Rounds the height above ground up to whole sections of 10. With h 47 and ground 23, 47 -
        // 3 = 44 leaves 4, so e is 6 and the 24 units above ground become 30. An exact fit, such
        // as h 43 over 23, gives e = 10, one more full section.
        e = 10.0f - std::fmod(h - std::fmod(g, 10.0f), 10.0f);
    }
    // Flags for the first and the second tested leg. They start at 0 and are stored in the
    // finished support, where the next support's linked pieces read them.
    std::array<std::uint8_t, 2> legs{};

    // An index of -1 or one outside the list means no neighbour: linked cylinders then get no
    // linked part, and the tests against a neighbour are passed over.
    const zeSupportPiece* previous =
        neighbour >= 0 && neighbour < static_cast<std::int32_t>(coaster.m_SupportPieceList.size())
            ? coaster.m_SupportPieceList[static_cast<std::size_t>(neighbour)]
            : nullptr;
    // Which cylinders are left out, by the legs standing here and at the neighbour.
    auto skipped = [&](std::size_t i, bool linked) {
        // The loop over the set's cylinders and the lattice loop over the templates both ask with
        // their own index, so the two lists must number the same cylinder alike.
        if (!legs[0] && NeedsFirstLeg(setNumber, i)) return true;
        if (!legs[1] && NeedsSecondLeg(setNumber, i)) return true;
        if (linked && previous) {
            if (LinkNeedsFirstLeg(setNumber, i) && !previous->m_LegFlags[0]) return true;
            if (LinkNeedsSecondLeg(setNumber, i) && !previous->m_LegFlags[1]) return true;
        }
        return false;
    };

    // A path's supports are as wide as its surface where they stand.
    float widthFactor = 1.0f;
    const bool pathWidth = style == -1 && pieceIndex >= 0 &&
                           pieceIndex < static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) &&
                           coaster.m_TrackPieceList[static_cast<std::size_t>(pieceIndex)];
    if (pathWidth) {
        const zeTrackPiece& piece = *coaster.m_TrackPieceList[static_cast<std::size_t>(pieceIndex)];
        const Zelta::Mesh::zeLoftDesc* loft = !piece.m_Loft.m_LoftDescs.empty() && piece.m_Loft.m_LoftDescs[0] &&
                                                      !piece.m_Loft.m_LoftDescs[0]->m_LoftDescs.empty()
                                                  ? piece.m_Loft.m_LoftDescs[0]->m_LoftDescs[0]
                                                  : nullptr;
        auto lengthOf = [&](std::size_t k) {
            return loft && k < loft->CrossSections.size() && loft->CrossSections[k] && loft->CrossSections[k]->Shape
                       ? loft->CrossSections[k]->Shape->GetLength()
                       : 0.0f;
        };
        float length = lengthOf(0);
        // Blends from the first cross section's length to the second's by the ride follower's step
        // out of 100. With lengths 8 and 12 at step 50 the surface measures 10.
        if (loft && loft->CrossSections.size() > 1 && ride)
            length += (lengthOf(1) - length) * (static_cast<float>(ride->GetStepIndex()) / 100.0f);
        // A length of 8 leaves the set at its own width; a length of 10 gives the factor 1.25.
        widthFactor = 0.125f * length;
    }
    auto widen = [&](zeCylinderDesc& c) {
        // Scales x in the support's own frame at both ends and derives the cylinder again from
        // them, so a slanted brace gets a new length and slope and still meets the widened legs.
        // With a factor of 1.25 an end at x -4 moves to -5.
        if (!pathWidth) return;
        Vec3 a = StartOf(c), b = EndOf(c);
        a.x *= widthFactor;
        b.x *= widthFactor;
        Span(c, a, b);
    };

    // Where a ray meets the ground: the terrain, else the scene's pick query.
    auto groundHit = [&](const Vec3& start, const Vec3& end, Vec3& hit) {
        // Writes hit only on success, so a leg whose ray misses keeps the length it has in its
        // set.
        if (m_Terrain) {
            Zelta::zePickResult result{};
            m_Terrain->Pick(&result, Zelta::zePickRay{start, end});
            if (result.hit != 1) return false;
            hit = result.position;
            return true;
        }
        if (!m_WorldEvents) return false;
        auto* root = Zelta::Zelta::GetInstance();
        // The pick result is shared by the whole engine, so an earlier hit is cleared before the
        // event is sent; otherwise a ray that meets nothing could return the last query's point.
        root->SetPickResult(Zelta::zePickResult{});
        root->SetPickMode(1);
        root->SetPickRay(Zelta::zePickRay{start, end});
        m_WorldEvents->Dispatch(Zelta::ZE_EVENT_PICK);
        const Zelta::zePickResult* result = root->GetPickResult();
        if (!result || result->hit != 1) return false;
        hit = result->position;
        return true;
    };

    std::vector<Zelta::Mesh::zePrimitiveDesc*> groups;
    for (const Zelta::Mesh::zePrimitiveDesc* group : set.m_Groups) {
        if (!group) continue;
        std::vector<Zelta::Mesh::zePrimitiveDataDesc*> shapes;
        // The index i counts skipped entries too, so it remains the number in the set and not the
        // position in the new list.
        for (std::size_t i = 0; i < group->shapes.size(); ++i) {
            const auto* c = dynamic_cast<const zeCylinderDesc*>(group->shapes[i]);
            if (!c) continue;
            // The flags are filled while the list is walked, so a tested leg has to come before
            // the cylinders that depend on it, as 4 comes before 12 to 17 in set 21.
            if (IsTestedLeg(setNumber, i)) {
                const Vec3 top = frame.Point(StartOf(*c));
                if (TerrainHeightAt(top) > top.y) continue;  // wholly below the ground
                legs[0] = 1;
                if (i != 4) legs[1] = 1;
            }
            const bool linked = c->startNeighbourLinked != 0 || c->endNeighbourLinked != 0;
            if (skipped(i, linked)) continue;

            auto* copy = new zeCylinderDesc(*c);
            // Widening comes before the ground fit, as the ray has to start at the leg's final
            // place.
            widen(*copy);
            // The leg keeps its upper end and gets a new lower one. The ray runs in world space,
            // so the hit is turned back into the support's frame before the cylinder is spanned.
            if (copy->reachesGround) {
                const Vec3 start = frame.Point(StartOf(*copy));
                const Vec3 direction = Zelta::Normalized(frame.Direction(copy->direction));
                Vec3 hit;
                if (groundHit(start, start + direction * kProbeReach, hit))
                    Span(*copy, StartOf(*copy), frame.LocalPoint(hit));
            }
            if (linked && previous) {
                Zelta::Mesh::zeIPrimitiveMeshData* data = FirstMeshData(previous->m_Primitive);
                copy->linkedPart = data ? data->GetPart(0) : nullptr;
            }
            // Lifts the section that will be repeated by e, and the lattice below starts with an
            // offset of -e to match. With e 6 and sections of 10, a cylinder at y -20 moves to -14
            // and its first repeat lies at -24, one section lower.
            if (IsWood(setNumber) && section.sectionHeight >= 1.0f &&
                static_cast<std::int32_t>(i) >= section.firstRepeated)
                copy->centre.y += e;
            // Adding e to the length and half of it to the centre moves one end of an upright leg
            // only. A leg from y 0 to -20 with e 6 becomes 26 long around -7, so it spans 6 to
            // -20.
            if (IsExtendedLeg(setNumber, i)) {
                copy->length += e;
                copy->centre.y += e * 0.5f;
            }
            if (linked && previous && previous->m_PrimitiveDesc && !previous->m_PrimitiveDesc->m_Groups.empty() &&
                previous->m_PrimitiveDesc->m_Groups[0] && previous->m_Markers[kMarkerNormal]) {
                const auto& theirs = previous->m_PrimitiveDesc->m_Groups[0]->shapes;
                // When both ends are linked, the start's neighbour is the one compared. The index
                // refers to the neighbour's own built cylinders, whose number can differ, so it is
                // checked against that list.
                const std::int32_t index = c->startNeighbourLinked == 0 ? c->endNeighbour : c->startNeighbour;
                const auto* other = index >= 0 && index < static_cast<std::int32_t>(theirs.size())
                                        ? dynamic_cast<const zeCylinderDesc*>(theirs[static_cast<std::size_t>(index)])
                                        : nullptr;
                if (other) {
                    // Drops a link that would hang above the neighbour's cylinder, with 1 unit of
                    // tolerance. A marker at 50 with a cylinder centred at -10 and 8 long gives
                    // 45; a copy centred at -5 under p.y 60 lies at 55 and is left out.
                    const float top = previous->m_Markers[kMarkerNormal]->GetPosition().y + other->centre.y +
                                      other->length * 0.5f + 1.0f;
                    if (top < copy->centre.y + p.y) {
                        // The copy is not in a list yet, so this is the one place that can free
                        // it.
                        delete copy;
                        continue;
                    }
                }
            }
            shapes.push_back(copy);
        }

        // The lattice repeated down to the ground.
        if (section.sectionHeight > 0.0f) {
            const Vec3 bottom(o.x, o.y - kProbeReach, o.z);
            bool found = false;
            Vec3 hit;
            // The ground is picked where there is a terrain or in racing mode. Otherwise it is the
            // flat ground height, and an origin below that gets no lattice.
            if (m_Terrain || m_ApplicationMode == kModeRacing) {
                found = groundHit(o, bottom, hit);
            } else if (o.y >= kFlatGround) {
                found = true;
                hit = Vec3(o.x, kFlatGround, o.z);
            }
            if (found) {
                float length = sys::math::Vec3Length(o - hit);
                if (IsWood(setNumber)) length += e;
                // The set already contains one section, so that one and the top are taken off
                // first. With a top of 5, sections of 10 and ground 24 below the top, e is 6 and
                // the length 35, so n is 2 and three sections stand. A result of 0 or less adds
                // nothing.
                const auto n = static_cast<std::int32_t>(
                    std::floor((length - section.sectionHeight - section.topHeight) / section.sectionHeight));
                const auto templates = SupportTemplates::Set(setNumber);
                float offset = IsWood(setNumber) ? -e : 0.0f;
                for (std::int32_t k = 0; k < n; ++k) {
                    offset += section.sectionHeight;
                    for (std::size_t t = static_cast<std::size_t>(std::max(section.firstRepeated, 0));
                         t < templates.size(); ++t) {
                        const SupportCylinderTemplate& tp = templates[t];
                        // A link of -2 in a template becomes a linked flag of -1 in the cylinder
                        // made below; the other values become 0.
                        const bool linked = tp.startLink == -2 || tp.endLink == -2;
                        if (skipped(t, linked)) continue;
                        const Vec3 a(static_cast<float>(tp.start[0]), static_cast<float>(tp.start[1]),
                                     static_cast<float>(tp.start[2]));
                        const Vec3 b(static_cast<float>(tp.end[0]), static_cast<float>(tp.end[1]),
                                     static_cast<float>(tp.end[2]));
                        const Vec3 d = b - a;
                        const float length3 = sys::math::Vec3Length(d);
                        // A template whose ends coincide points straight down, which avoids a
                        // division by zero.
                        const Vec3 direction = length3 > 0.0f ? d * (1.0f / length3) : Vec3(0, -1, 0);
                        Vec3 middle = a + d * 0.5f;
                        middle.y -= offset;
                        // The templates give diameters while the cylinder takes a radius, hence
                        // the half. The segment count is raised to at least 8.
                        auto* copy = new zeCylinderDesc(
                            static_cast<float>(tp.diameter * 0.5), length3, std::max(tp.segments, 8), middle.x,
                            middle.y, middle.z, direction.x, direction.y, direction.z, tp.ground != 0 ? 1 : 0,
                            tp.startJoint, tp.endJoint, tp.startNeighbour, tp.endNeighbour, tp.startLink == -2 ? -1 : 0,
                            tp.endLink == -2 ? -1 : 0, nullptr, IsWood(setNumber) ? 1 : 0);
                        widen(*copy);
                        shapes.push_back(copy);
                    }
                }
            }
        }
        groups.push_back(new Zelta::Mesh::zePrimitiveDesc(group->name, std::move(shapes), group->levels,
                                                          group->materialName, group->uvKind));
    }

    // The description holds the same group pointers as the local vector and owns them from here
    // on. The vector is copied and not moved, as the primitive is created from it next.
    auto* description = new zeSupportPrimitiveDesc(groups, setNumber);
    // The legs were fitted to the ground above; the primitive's own fitting asks the game's
    // terrain, given at creation so that its first build is its last, and the scene's pick query
    // only where there is none.
    Zelta::Mesh::zeIPrimitive* primitive = meshes->CreatePrimitiveParts(
        base, o, Vec3(yaw, 0.0f, 0.0f), groups, m_Terrain ? nullptr : m_WorldEvents, 0, nullptr, m_Terrain);
    // The instance stands at the origin without rotation, because the primitive was already
    // created at o with the yaw; a position here would be applied on top of that.
    Zelta::zeIInstance* instance =
        primitive ? primitive->CreateInstance(base + L" Instance", Vec3(0, 0, 0), Vec3(1, 1, 1), Vec3(0, 0, 0), 0)
                  : nullptr;
    // Undone from the outside in: the primitive goes before the descriptions it was built from,
    // the cylinders before the groups through which DeleteShapes finds them, and the follow spline
    // before its followers.
    if (!instance) {
        if (primitive) meshes->DeletePrimitive(primitive, 0);
        description->DeleteShapes();
        delete description;
        splineManager->DeleteFollowSpline(follow, 0);
        for (auto* follower : followers) delete follower;
        releaseMarkers();
        return 1;
    }
    if (primitive->GetMeshGroupCount() > 0)
        if (auto* group = dynamic_cast<Zelta::Mesh::zeIPrimitiveGroup*>(primitive->GetMeshGroup(0))) {
            group->SetCastsShadow(1);
            group->SetReflected(1);
            group->SetRefracted(1);
        }
    if (m_SceneRoot) m_SceneRoot->InsertNode(instance);
    const auto& colour = coaster.m_Settings.m_SupportColour;
    // The stored components run from 0 to 255 and the instance takes 0 to 1, so 51 becomes 0.2.
    instance->SetColour(colour[0] / 255.0f, colour[1] / 255.0f, colour[2] / 255.0f, 1.0f);

    // A support built on a list of splines from the caller is marked with -1 in place of the
    // current time.
    const float created = splines ? -1.0f : Zelta::Zelta::GetInstance()->GetTime();
    auto* support =
        new zeSupportPiece(primitive, instance, markers, configuration, follow, followers, description, created);
    support->m_LegFlags = legs;
    coaster.m_SupportPieceList.push_back(support);
    // The place index is told right after the list grows, since the two are matched by position.
    coaster.m_SupportPlaces.Appended(coaster.m_SupportPieceList);
    SelectSupportPiece(support, 1);
    coaster.m_LastSupportPiece = static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) - 1;
    // Fitted by the scene's pick query, the legs are fitted again now that the support stands in
    // the scene.
    if (!m_Terrain) primitive->Rebuild();
    // Comes after the last fitting, which can change how far the legs reach.
    if (m_SceneRoot) m_SceneRoot->VerifyNodePlacement(instance);
    return 1;
}

// Only the start and the direction enter the test, not the distance, so a box beyond the end point
// or behind the start also counts. Blockers without a bounding box are passed over.
bool zeGame::ProbeSupportBlockers(const Vec3& start, const Vec3& end) {
    const Vec3 direction = Zelta::Normalized(end - start);
    for (Zelta::zeINode* blocker : g_SupportBlockers) {
        if (!blocker || !blocker->GetBoundingBox()) continue;
        const Zelta::BoundingBox& box = *blocker->GetBoundingBox();
        if (sys::math::IntersectLineBox(box.min, box.max, start, direction)) return true;
    }
    return false;
}

// The result refers to the cache itself, so a later call that gathers again replaces the contents
// under a reference that is still held.
const std::vector<zeGame::zeProbeBox>& zeGame::ProbeBoxes() {
    zeProbeBoxes& cache = m_ProbeBoxes;
    // The pieces the coasters and the stage's track goals still to be reached list, in order.
    auto listed = [&](auto&& visit) {
        for (zeCoaster* coaster : m_CoasterList)
            if (coaster && !visit(coaster->m_TrackPieceList)) return false;
        for (zeObjectiveInstance* object : m_ObjectiveInstances) {
            auto* goal = dynamic_cast<zeTrack*>(object);
            if (goal && goal->m_Done != 1 && !visit(goal->m_TrackPieces)) return false;
        }
        return true;
    };
    // The copied boxes are reused while the instance box generation is unchanged and the lists
    // still name the same pieces in the same order. Either change alone causes a new gathering.
    bool holds = cache.gathered && cache.generation == Zelta::InstanceBoxGeneration();
    if (holds) {
        std::size_t at = 0;
        holds =
            listed([&](const std::vector<zeTrackPiece*>& pieces) {
                // The size is compared first so that std::equal cannot run past the cached pieces.
                // Since at never exceeds their number, the subtraction does not wrap. The final
                // comparison with at catches lists that have become shorter.
                if (pieces.size() > cache.pieces.size() - at ||
                    !std::equal(pieces.begin(), pieces.end(), cache.pieces.begin() + static_cast<std::ptrdiff_t>(at)))
                    return false;
                at += pieces.size();
                return true;
            }) &&
            at == cache.pieces.size();
    }
    if (holds) return cache.boxes;

    cache.pieces.clear();
    listed([&](const std::vector<zeTrackPiece*>& pieces) {
        cache.pieces.insert(cache.pieces.end(), pieces.begin(), pieces.end());
        return true;
    });
    // The boxes live in the instances, scattered over the heap; one short copying loop lets the
    // misses of many pieces overlap.
    cache.boxes.clear();
    // Null pieces and pieces without a mesh stay in the piece list, so that the next comparison
    // matches, but add no box; the two lists can therefore differ in length.
    for (zeTrackPiece* piece : cache.pieces)
        if (piece && piece->m_MeshInstance)
            if (const Zelta::BoundingBox* box = piece->m_MeshInstance->GetBoundingBox())
                cache.boxes.push_back({*box, piece});
    cache.generation = Zelta::InstanceBoxGeneration();
    cache.gathered = true;
    return cache.boxes;
}

bool zeGame::ProbeTracks(const Vec3& start, const Vec3& end) { return ProbeTrackBoxes(ProbeBoxes(), start, end); }

bool zeGame::ProbeTrackBoxes(const std::vector<zeProbeBox>& boxes, const Vec3& start, const Vec3& end,
                             const Zelta::Spline::zeISpline* skipped) {
    // The cheap test against the piece's whole box comes first; the walk over its steps runs just
    // for pieces whose box the line meets and which do not carry the skipped spline.
    const Vec3 direction = Zelta::Normalized(end - start);
    for (const zeProbeBox& c : boxes)
        if (sys::math::IntersectLineBox(c.box.min, c.box.max, start, direction) &&
            (!skipped || c.piece->m_SegmentSpline != skipped) && c.piece->ProbePieceSteps(start, end))
            return true;
    return false;
}

bool zeGame::zeTrackPiece::ProbePieceSteps(const Vec3& start, const Vec3& end) {
    if (!m_SegmentSpline || m_SegmentSpline->GetNodeCount() < 2) return false;
    // Added on both sides in x and z, so that the box around the centre line also covers room
    // beside it. With a margin of 5, steps from x 2 to 6 are tested as -3 to 11.
    const float margin = m_Preset == 1 || m_Preset == 2 || m_Preset == 4 ? 10.0f : 5.0f;
    // Without loft data every step counts as built.
    const std::int32_t built = VisibleStepLimit().value_or(std::numeric_limits<std::int32_t>::max());
    const Vec3 direction = Zelta::Normalized(end - start);
    // The last node is left out, as the loop needs a node following the one whose steps it reads.
    for (std::int32_t n = 0; n + 1 < m_SegmentSpline->GetNodeCount(); ++n) {
        Zelta::Spline::zeISplineNode* node = m_SegmentSpline->GetNode(n);
        if (!node) continue;
        const std::int32_t steps = node->GetStepCount();
        Zelta::BoundingBox box = sys::math::EmptyBox();
        for (std::int32_t k = 0; k < steps; ++k) {
            if (const Zelta::Spline::zeSplineStep* step = node->GetStep(k)) {
                box.min = Vec3(std::min(box.min.x, step->position.x), std::min(box.min.y, step->position.y),
                               std::min(box.min.z, step->position.z));
                box.max = Vec3(std::max(box.max.x, step->position.x), std::max(box.max.y, step->position.y),
                               std::max(box.max.z, step->position.z));
            }
            const bool reachedBuilt = k >= built;
            // Steps are tested in runs of ten, which follow a curve more closely than one box
            // around it. A node with 23 steps gives the runs 0 to 9, 10 to 19 and 20 to 22;
            // reaching the built limit closes the current run early.
            if (k % 10 == 9 || k == steps - 1 || reachedBuilt) {
                const Vec3 lo(box.min.x - margin, box.min.y, box.min.z - margin);
                const Vec3 hi(box.max.x + margin, box.max.y + 3.0f, box.max.z + margin);
                // An empty box has its minimum above its maximum, so a run in which no step was
                // found is not tested. Headroom of 3 is added above the track and none below.
                if (box.min.x <= box.max.x && sys::math::IntersectLineBox(lo, hi, start, direction)) return true;
                box = sys::math::EmptyBox();
            }
            if (reachedBuilt) break;
        }
    }
    return false;
}

int zeGame::RebuildTrackPieceSupports(std::int32_t coasterIndex, std::int32_t pieceIndex) {
    if (coasterIndex < 0 || coasterIndex >= static_cast<std::int32_t>(m_CoasterList.size()) ||
        !m_CoasterList[static_cast<std::size_t>(coasterIndex)])
        return 1;
    zeCoaster& coaster = *m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    if (pieceIndex < 0 || pieceIndex >= static_cast<std::int32_t>(coaster.m_TrackPieceList.size()) ||
        !coaster.m_TrackPieceList[static_cast<std::size_t>(pieceIndex)])
        return 1;
    zeTrackPiece& piece = *coaster.m_TrackPieceList[static_cast<std::size_t>(pieceIndex)];
    const std::int32_t style = coaster.m_Settings.m_TrackStyle;
    auto& supports = coaster.m_SupportPieceList;
    zeSupportPlaceIndex& places = coaster.m_SupportPlaces;
    auto onPiece = [&](std::size_t i) {
        // The index is asked again at each use, because the loops that call this also report
        // changes to it.
        const zeSupportPlace& place = places.Places(supports)[i];
        return place.follows && place.segment == pieceIndex;
    };

    // Supports of these styles keep their identity and are moved. Styles 6 and -1 go on to the
    // second half, where they are removed and generated again.
    if (style != 6 && style != -1) {
        // Placed supports follow the changed track.
        for (std::size_t i = 0; i < supports.size(); ++i) {
            if (!onPiece(i)) continue;
            zeSupportPiece* support = supports[i];
            // With a speed of 0 the update keeps the support at its distance and just places the
            // markers anew on the changed spline.
            support->m_Follower->SetSpeed(0.0f);
            support->m_Follower->Update(0);
            Zelta::zeIInstance* marker = support->m_Markers[kMarkerNormal];
            // Without a usable marker there is no new pose to apply, but the follower has been
            // updated, so the place index still has to be told.
            if (!marker || !marker->GetDirection() || !marker->GetUp()) {
                places.Moved(supports, i);
                continue;
            }
            const Vec3 u = *marker->GetUp();
            const Vec3 top = marker->GetPosition() - u * kSupportDrop;
            Vec3 angles;
            Zelta::DirectionToAngles(*marker->GetDirection(), u, angles);
            if (Zelta::Mesh::zeIPrimitiveMeshData* data = FirstMeshData(support->m_Primitive)) {
                data->SetPosition(top.x, top.y, top.z);
                data->SetRotation(angles.x, angles.y, angles.z);
            }
            // The new position and rotation are set first, so that the rebuild works from the new
            // pose.
            if (support->m_Primitive) support->m_Primitive->Rebuild();
            zeSupportPiece::NoteRebuilt();
            places.Rebuilt(supports, i);
            if (m_SceneRoot && support->m_Instance) m_SceneRoot->VerifyNodePlacement(support->m_Instance);
        }
        return 1;
    }

    // BuildSupports works on the current coaster, so it is switched for the rest of the method.
    // There is no early return before it is set back at the end; a new one would have to restore
    // it too.
    const std::int32_t savedCurrent = m_CurrentCoaster;
    m_CurrentCoaster = coasterIndex;
    // Generated supports are made afresh.
    std::vector<zeSupportPiece*> gone;
    // The supports to remove are marked in a separate pass, as onPiece looks them up by position
    // and the positions shift once the list is compacted.
    std::vector<bool> goes(supports.size(), false);
    for (std::size_t i = 0; i < supports.size(); ++i)
        if (onPiece(i)) {
            goes[i] = true;
            gone.push_back(supports[i]);
        }
    if (!gone.empty()) {
        // Keeps the order of those that remain: of A, B, C and D with B and D on the piece, A and
        // C are left. The place index gets the flags in the old numbering to drop the same
        // entries.
        std::size_t to = 0;
        for (std::size_t i = 0; i < supports.size(); ++i)
            if (!goes[i]) supports[to++] = supports[i];
        supports.resize(to);
        places.Kept(supports, goes);
    }
    // Runs after the list and its index have let go of these supports.
    for (zeSupportPiece* support : gone) RemoveSupportPiece(support);
    coaster.m_LastSupportPiece = static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) - 1;

    // Finds the last support before this piece, to which the first new one is linked. For piece 4
    // and supports at segment and step (2, 80), (3, 10), (3, 60) and (5, 0), it is (3, 60).
    // Without one it stays -1.
    std::int32_t neighbour = -1;
    std::int32_t bestSegment = -1, bestStep = -1;
    const std::vector<zeSupportPlace>& placed = places.Places(supports);
    for (std::size_t s = 0; s < supports.size(); ++s) {
        if (!placed[s].follows) continue;
        const std::int32_t segment = placed[s].segment;
        const std::int32_t step = placed[s].step;
        if (segment >= pieceIndex) continue;
        if (segment > bestSegment || (segment == bestSegment && step > bestStep)) {
            bestSegment = segment;
            bestStep = step;
            neighbour = static_cast<std::int32_t>(s);
        }
    }

    // Holding Control while a piece is rebuilt removes its generated supports without making new
    // ones.
    bool build = !IsKeyDown(sys::input::VK_CONTROL);
    if (build && style == -1) {
        if (auto* loft = dynamic_cast<Zelta::Mesh::zeILoft*>(piece.m_TrackMesh); loft && loft->GetMeshGroupCount() > 0)
            if (Zelta::Mesh::zeIMeshGroup* group = loft->GetMeshGroup(0))
                if (Zelta::Mesh::zeIMeshData* data = group->GetMeshData(); data && data->GetIntValue() != 0)
                    build = false;
        if (build && piece.m_KeepHeight == 0 && piece.m_SegmentSpline && piece.m_SegmentSpline->GetNode(0) &&
            piece.m_Markers[kMarkerNormal]) {
            // A path piece that does not keep its height and whose marker is less than 1 unit
            // above or below its first node gets no supports.
            const float rise =
                piece.m_Markers[kMarkerNormal]->GetPosition().y - piece.m_SegmentSpline->GetNode(0)->GetPosition().y;
            if (std::fabs(rise) < 1.0f) build = false;
        }
    }
    Zelta::Spline::zeIFollowSpline* ride = coaster.m_RideFollower;
    if (build && ride && pieceIndex < static_cast<std::int32_t>(ride->GetSplines().size())) {
        const float length = piece.m_SegmentSpline ? piece.m_SegmentSpline->GetLength() : 0.0f;
        // The follower is put at the very start of the piece, since BuildSupports reads the spline
        // index, distance and step from it at each stop.
        ride->SetSplineIndex(pieceIndex);
        ride->SetDistance(0.0f);
        ride->SetStepIndex(0);
        ride->SetSpeed(kSpacingStart);
        // The two spacing speeds give steps of 5 and 10 units at a frame factor of 1. The first
        // update leads to 5 and the later ones to 15, 25 and so on, so a piece 32 units long gets
        // three supports.
        const FrameFactorScope unitFrames(1.0f);
        ride->Update(0);
        ride->SetSpeed(kSpacingStep);
        const Zelta::Spline::zeSplineList& walkSplines = coaster.m_SegmentSplines.Of(coaster.m_TrackPieceList);
        struct WalkScope {
            zeGame& game;
            WalkScope(zeGame& g, const zeCoaster& c, const Zelta::Spline::zeSplineList& s) : game(g) {
                // Lets BuildSupports use this list for the length of the walk. The destructor
                // clears both pointers, so that a later build does not read a list that may have
                // changed or gone.
                game.m_WalkCoaster = &c;
                game.m_WalkSplines = &s;
            }
            ~WalkScope() {
                game.m_WalkCoaster = nullptr;
                game.m_WalkSplines = nullptr;
            }
            WalkScope(const WalkScope&) = delete;
            WalkScope& operator=(const WalkScope&) = delete;
        } const walkScope(*this, coaster, walkSplines);
        // A follower that cannot move would never leave the piece: the walk also ends once its
        // distance passes the piece's length or stops growing.
        float walked = -1.0f;
        while (!ride->IsAtEnd() && ride->GetSplineIndex() == pieceIndex && ride->GetDistance() <= length &&
               ride->GetDistance() > walked) {
            walked = ride->GetDistance();
            ++m_SupportPieceCounter;
            const std::size_t before = coaster.m_SupportPieceList.size();
            // Passes neither the limit check nor the probes. The piece index lets a path's support
            // take its width from this piece.
            BuildSupports(kGeneratedSet, nullptr, L"Support Piece " + std::to_wstring(m_SupportPieceCounter), 0,
                          nullptr, 0, neighbour, pieceIndex);
            ride->Update(0);
            // The next support links to this one only if it was really built; otherwise the last
            // one that stands remains the neighbour.
            if (coaster.m_SupportPieceList.size() > before)
                neighbour = static_cast<std::int32_t>(coaster.m_SupportPieceList.size()) - 1;
        }
    }
    m_CurrentCoaster = savedCurrent;
    return 1;
}
