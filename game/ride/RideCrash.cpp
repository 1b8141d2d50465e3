// The ride's collisions and crash: the front car probes the track, the supports ahead of it and
// those of the stage's track goals; a crashed train's cars become free bodies held on the ground
// by contacts at their box corners.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "engine/audio/SoundInstance.h"
#include "engine/core/Instance.h"
#include "engine/core/PickRay.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/Controller.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/physics/PhysicsBox.h"
#include "engine/terrain/Terrain.h"
#include "game/track/Coaster.h"
#include "game/core/Game.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/Track.h"
#include "game/ride/Ride.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineNode.h"
#include "engine/spline/SplineStep.h"
#include "game/track/SupportPiece.h"
#include "game/track/TrackPiece.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"

using Zelta::Vec3;

namespace {

// Whether the ray from `origin` along `direction` meets the box (its near side at or ahead of the
// origin, or the origin inside).
bool RayMeetsBox(const Vec3& origin, const Vec3& direction, const Zelta::BoundingBox& box) {
    // Narrows the stretch of the ray lying between the box's planes, axis by axis. Starting near
    // at 0 rules out boxes behind the origin: along one axis from 0 with direction 1, a box from 2
    // to 5 leaves 2..5 and is met, while one from -5 to -2 leaves near 0 above far -2 and is
    // missed.
    float near = 0.0f, far = 1e30f;
    const float o[3] = {origin.x, origin.y, origin.z}, d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.min.x, box.min.y, box.min.z}, hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to these planes never crosses them, and dividing by the tiny component
        // would give useless values. The origin must then lie between the planes already.
        if (std::fabs(d[k]) < 1e-12f) {
            if (o[k] < lo[k] || o[k] > hi[k]) return false;
            continue;
        }
        float t0 = (lo[k] - o[k]) / d[k], t1 = (hi[k] - o[k]) / d[k];
        // A negative direction component enters through the high plane, so the two crossings are
        // put in order first.
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return false;
    }
    return true;
}

}  // namespace

// Tells whether a ridden train's front car has run into something. With a coaster given just that
// one is probed, otherwise all ridden ones until the first hit. It is not a pure query: supports
// in the way may be removed during the test. Outside the construction ride it works in free ride
// and the editor alone.
bool zeGame::CheckRideCollision(const zeCoaster* only) {
    const bool construction = g_TrackRide == 0 && !m_ResultsShown;
    if (!construction && m_ApplicationMode != kModeFreeRide && m_ApplicationMode != kModeEditor) return false;
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!root) return false;
    // The ride's frame asks for one coaster at a time.
    auto probeCoaster = [&](const zeCoaster* coaster) {
        zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (!train || train->m_Parts.empty() || !train->m_Parts.front()->target) return false;
        Zelta::zeINode* node = train->m_Parts.front()->target;
        const Vec3 direction = *node->GetDirection();
        const Vec3 up = *node->GetUp();
        // Three probes are used: one 1.5 above the front car's node, and one 1.5 to either side of
        // it.
        const Vec3 p = node->GetPosition() + up * 1.5f;
        Vec3 side;
        sys::math::Vec3Cross(&side, direction, up);
        sys::math::Vec3Normalize(&side, side);
        const std::array<Vec3, 3> probes{p, p + side * 1.5f, p - side * 1.5f};

        // Track against train is tested in the construction ride alone; the coaster's supports
        // further down are tested in both cases.
        if (construction) {
            // A coaster missing from the list gives an index equal to the list's size, which
            // CheckTrackHit turns away.
            const auto index = static_cast<std::int32_t>(
                std::find(m_CoasterList.begin(), m_CoasterList.end(), coaster) - m_CoasterList.begin());
            for (zeTrackPiece* piece : coaster->m_TrackPieceList) {
                if (!piece || piece->m_Kind <= 1 || piece->m_Kind == 60 || piece->m_Kind == 74 || piece->m_Kind == 76 ||
                    !piece->m_MeshInstance || !piece->m_MeshInstance->GetVisible())
                    continue;
                // The box test on the middle probe is a cheap filter ahead of CheckTrackHit's walk
                // along the spline steps.
                const Zelta::BoundingBox& box = *piece->m_MeshInstance->GetBoundingBox();
                if (p.x < box.min.x || p.y < box.min.y || p.z < box.min.z || p.x > box.max.x || p.y > box.max.y ||
                    p.z > box.max.z)
                    continue;
                if (CheckTrackHit(index, p, piece)) return true;
            }
        }
        // One support whose box lies ahead of a probe: 1 on a hit, 2 when the test removed it (the
        // list it stood in changed, so that list is not walked further this frame), else 0.
        auto probeSupport = [&](zeSupportPiece* support, const Zelta::BoundingBox& box) {
            // One probe with the box ahead is enough to go on; the exact pick below is then tried
            // from all three.
            bool ahead = false;
            for (const Vec3& probe : probes) ahead = ahead || RayMeetsBox(probe, direction, box);
            if (!ahead) return 0;
            for (const Vec3& probe : probes) {
                // The probed coaster is made current for the duration of CheckSupportHit, which
                // may remove a support. The old index goes back before either return, so the
                // caller's selection survives.
                const std::int32_t current = m_CurrentCoaster;
                for (std::size_t c = 0; c < m_CoasterList.size(); ++c)
                    if (m_CoasterList[c] == coaster) m_CurrentCoaster = static_cast<std::int32_t>(c);
                bool removed = false;
                // The pick runs from the probe to a point 5 behind it, so it looks for a support
                // the car has just reached, whereas the box test above looked forward.
                const bool hit = CheckSupportHit(probe, probe - direction * 5.0f, support, &removed);
                m_CurrentCoaster = current;
                if (hit) return 1;
                if (removed) return 2;
            }
            return 0;
        };
        // The centres run parallel to the support list: index s names the same support in the
        // coordinates, the boxes and the list.
        const zeSupportCentres& centres = coaster->m_SupportCentres.Centres(coaster->m_SupportPieceList);
        const float* xs = centres.x.data();
        const float* zs = centres.z.data();
        auto near = [&](std::size_t i) {
            const float dx = xs[i] - p.x, dz = zs[i] - p.z;
            // Within 20 across the ground; a support without a box has no centre and never is.
            return dx * dx + dz * dz <= 400.0f;
        };
        // Blocks far from p are passed over by a count without branches, which vectorises.
        constexpr std::size_t kBlock = zeSupportCentres::kBlock;
        // The arrays are longer than the number of supports so that the last block can be read
        // whole. The inner walk stops at centres.count, so the padding never indexes the support
        // list.
        const std::size_t padded = centres.x.size();
        int result = 0;
        for (std::size_t i = 0; i < padded && result == 0; i += kBlock) {
            int nearby = 0;
            for (std::size_t k = 0; k < kBlock; ++k) nearby += near(i + k);
            if (nearby == 0) continue;
            // Any result other than 0 ends both loops, as after a removal the indices no longer
            // match the list.
            for (std::size_t s = i; s < std::min(i + kBlock, centres.count) && result == 0; ++s)
                if (near(s)) result = probeSupport(coaster->m_SupportPieceList[s], centres.boxes[s]);
        }
        // A removal is not a crash, and the search goes on with the goals' supports, which stand
        // in lists of their own.
        if (result == 1) return true;

        // The supports of the stage's track goals stand in the way as the coaster's own do; the
        // station entrance's goal is where the track begins.
        zeObjectiveGroup* stage = construction ? CurrentStageGroup() : nullptr;
        // The conditional yields a copy of the vector, and the loop holds that copy until it ends;
        // the same goes for the instances below.
        for (zeObjective* objective : stage ? stage->m_Objectives : std::vector<zeObjective*>{}) {
            for (zeObjectiveInstance* instance :
                 objective ? objective->m_Instances : std::vector<zeObjectiveInstance*>{}) {
                auto* goal = dynamic_cast<zeTrack*>(instance);
                if (!goal || goal->m_PieceCode == zeTrack::kStationEntrance) continue;
                // Taken by reference, unlike the lists above, because a removed support must be
                // erased from the goal itself.
                auto& supports = goal->m_SupportPieces;
                for (std::size_t s = 0; s < supports.size(); ++s) {
                    zeSupportPiece* support = supports[s];
                    const Zelta::BoundingBox* box =
                        support && support->m_Instance ? support->m_Instance->GetBoundingBox() : nullptr;
                    if (!box) continue;
                    const Vec3 centre = sys::math::BoxCentre(*box);
                    const float dx = centre.x - p.x, dz = centre.z - p.z;
                    // The same reach of 20 across the ground as for the coaster's own supports,
                    // compared squared to avoid a root: 12 and 16 apart give exactly 400 and still
                    // count.
                    if (dx * dx + dz * dz > 400.0f) continue;
                    const int outcome = probeSupport(support, *box);
                    if (outcome == 1) return true;
                    // RemoveSupportPiece has run on this support, so its pointer has to leave the
                    // goal's list at once. Probing then ends for this coaster, with no hit
                    // reported.
                    if (outcome == 2) {
                        // Gone with its objects: the goal no longer holds it.
                        supports.erase(supports.begin() + static_cast<std::ptrdiff_t>(s));
                        return false;
                    }
                }
            }
        }
        return false;
    };
    if (only) return probeCoaster(only);
    for (const zeCoaster* coaster : RiddenCoasters())
        if (probeCoaster(coaster)) return true;
    return false;
}

// Returns true when the support should crash the ride. A struck support that should not is removed
// instead and reported through the flag; the caller must then drop its pointer to it.
bool zeGame::CheckSupportHit(const Vec3& start, const Vec3& end, zeSupportPiece* support, bool* removed) {
    if (removed) *removed = false;
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!root || !support || !support->m_Instance) return false;
    // The pick result is shared through the root, so it is cleared first; otherwise a hit left
    // from an earlier pick could be taken for this one.
    root->SetPickResult(Zelta::zePickResult{});
    root->SetPickMode(3);
    root->SetPickRay(Zelta::zePickRay{start, end});
    // Dispatching on the support's own event manager limits the pick to that support instead of
    // the whole world.
    support->m_Instance->GetEventManager()->Dispatch(Zelta::ZE_EVENT_PICK);
    if (root->GetPickResult()->hit != 1) return false;
    // Only campaign and racing can crash on a support. At time 104 one created at 100 has age 4
    // and is removed; at 112 its age is 12 and it crashes the ride. A creation time of 0 counts as
    // old. In other modes a struck support is removed whatever its age.
    if (m_ApplicationMode == kModeCampaign || m_ApplicationMode == kModeRacing) {
        const float age = root->GetTime() - support->m_CreationTime;
        // A support built a moment ago in the train's way goes rather than crashing the ride.
        if (!(age < 10.0f && support->m_CreationTime > 0.0f)) return true;
    }
    RemoveSupportPiece(support);
    if (removed) *removed = true;
    return false;
}

// Turns the first train of each ridden coaster from a guided train into loose bodies. Every body
// is placed where its part stands before it is released, so the wreck starts from the visible
// pose.
int zeGame::BeginCrash() {
    if (m_GliderController) m_GliderController->SetStraight(false);
    for (zeCoaster* coaster : RiddenCoasters()) {
        zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (!train || train->m_Parts.empty()) continue;
        std::size_t plain = 0;
        for (zeTrainPart* part : train->m_Parts) {
            Zelta::zeIPhysics* body = part ? part->m_Physics : nullptr;
            if (!body) continue;
            body->SetAngularVelocity(0, 0, 0);
            if (part->target) {
                const Vec3 p = part->target->GetPosition();
                body->SetPosition(p.x, p.y, p.z);
                const Vec3 d = *part->target->GetDirection(), u = *part->target->GetUp();
                // The node's up vector may not be square to its direction, so up is rebuilt from
                // the other two axes. With up (0,1,0) and direction (0,0,1), side is (1,0,0) and
                // up comes out unchanged, which gives the identity.
                Vec3 side;
                sys::math::Vec3Cross(&side, u, d);
                sys::math::Vec3Normalize(&side, side);
                Vec3 up;
                sys::math::Vec3Cross(&up, d, side);
                body->SetRotation(
                    Zelta::Mat4(side.x, side.y, side.z, 0, up.x, up.y, up.z, 0, d.x, d.y, d.z, 0, 0, 0, 0, 1));
            }
            body->SetCategoryBits(1);
            // Every second plain part passes through the others, so a heap of cars can settle.
            if (part->m_Role != zeTrainPart::kPlain)
                body->SetCollideBits(2);
            else if (plain++ % 2 == 1)
                body->SetCollideBits(1);
            // Comes after the pose and the collision bits, since from here on the physics moves
            // the body.
            body->SetKinematic(0);
        }
        for (std::size_t k = 0; k < train->m_Sounds.size(); ++k)
            if (auto* sound = TrainSound(*train, k)) sound->Stop();
        // Goes with stopping the sounds above, so the flag does not claim a lift sound that has
        // been silenced.
        train->m_LiftSounding = 0;
        train->m_StateTimer = 0.0f;
        train->m_RideState = 101;
    }
    m_Gliding = 0;
    if (auto* glider = dynamic_cast<Zelta::zeIController*>(m_GliderController)) glider->SetSpeed(0.0f);
    return 1;
}

// Caps the speed of each body of the wrecked trains, then tests the eight corners of those that
// are boxes for ground contact. Bodies of another shape get the speed cap alone.
int zeGame::KeepCrashOnTerrain() {
    for (zeCoaster* coaster : RiddenCoasters()) {
        zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (!train) continue;
        for (zeTrainPart* part : train->m_Parts) {
            Zelta::zeIPhysics* body = part ? part->m_Physics : nullptr;
            if (!body) continue;
            LimitBodySpeed(body, 5.0f);
            auto* box = dynamic_cast<Zelta::zeIPhysicsBox*>(body);
            if (!box) continue;
            const Vec3 half = box->GetSize() * 0.5f;
            const Zelta::Mat4 rotation = body->GetRotation();
            const Vec3 centre = body->GetPosition();
            for (int corner = 0; corner < 8; ++corner) {
                // The three bits of the counter choose the signs: corner 5, binary 101, is +x, -y,
                // +z.
                Vec3 p{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y, corner & 4 ? half.z : -half.z};
                // Rotates the offset in place without translation; the body's centre is added in
                // the call below.
                Zelta::Vec3TransformNormal(p, rotation);
                TerrainContact(body, centre + p, *train, 0.1f, 0.0f);
            }
        }
    }
    return 1;
}

// Finds the ground under a point from whichever source the stage has and adds a contact if the
// point is below it. It returns 1 in every case, so the result does not tell whether there was
// contact.
int zeGame::TerrainContact(Zelta::zeIPhysics* body, const Vec3& point, zeTrain& train, float softness, float bounce) {
    if (!body) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    // Starts 20 above the point, so ground is still found when the corner has already sunk below
    // the surface.
    const Zelta::zePickRay ray{point + Vec3{0, 20.0f, 0}, point - Vec3{0, 20.0f, 0}};
    Zelta::zePickResult hit{};
    float height = 0.0f, slope = 0.0f;
    if (m_Terrain && m_Terrain->GetHeightAt(&height, &slope, point.x, point.z) != 1) {
        // Beyond the terrain's edge lies the level ground the glider skims there: a wreck that
        // came down out there settles on it rather than falling for ever.
        const float ground = TerrainHeightAt(point);
        if (point.y <= ground) {
            hit.hit = 1;
            hit.position = {point.x, ground, point.z};
            hit.normal = {0, 1, 0};
        }
    } else if (m_Terrain) {
        m_Terrain->Pick(&hit, ray);
        if (hit.hit == 2) {
            // Shown once a ride; the corner gets no contact.
            m_TerrainErrorWarning.Show(L"WARNING - THERE WAS AN ERROR IN THE TERRAIN COLLISION", L"Zelta Error");
            return 1;
        }
    } else if (m_ApplicationMode == kModeRacing) {
        // Racing without a terrain object has its ground among the world's pickable objects, so
        // the pick goes to all of them, again through the shared result.
        if (root && m_WorldEvents) {
            root->SetPickResult(Zelta::zePickResult{});
            root->SetPickMode(0);
            root->SetPickRay(ray);
            m_WorldEvents->Dispatch(Zelta::ZE_EVENT_PICK);
            hit = *root->GetPickResult();
        }
    } else if (point.y <= 60.0f) {
        // With no terrain outside racing, the ground is a level plane at 60: a corner at 58 gets a
        // contact 2 deep.
        hit.hit = 1;
        hit.position = {point.x, 60.0f, point.z};
        hit.normal = {0, 1, 0};
    }
    // Ground below the point means the corner is still in the air, so no contact is made.
    if (hit.hit != 1 || hit.position.y < point.y) return 1;
    Vec3 velocity = body->GetLinearVelocity();
    sys::math::Vec3Normalize(&velocity, velocity);
    body->AddContact(hit.position, hit.normal, hit.position.y - point.y, softness, bounce, 0.7f, velocity);
    // The sound is tied to the front car, and to a speed above 10, so a wreck at rest on the
    // ground stays quiet.
    if (!train.m_Parts.empty() && train.m_Parts.front() && train.m_Parts.front()->m_Physics == body &&
        sys::math::Vec3Length(body->GetLinearVelocity()) > 10.0f)
        if (auto* sound = TrainSound(train, kCrashSound)) sound->Play();
    return 1;
}

// Scales the velocity down to a cap without changing its direction. The cap shrinks as the frame
// factor grows: a limit of 5 gives 50 at factor 1 and 25 at factor 2. A factor of zero or less
// returns early, as it would break the division.
int zeGame::LimitBodySpeed(Zelta::zeIPhysics* body, float limit) {
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;
    if (!body || f <= 0.0f) return 1;
    const float cap = limit * 10.0f / f;
    const Vec3 v = body->GetLinearVelocity();
    const float speed = sys::math::Vec3Length(v);
    if (speed > cap) {
        const Vec3 capped = v * (cap / speed);
        body->SetLinearVelocity(capped.x, capped.y, capped.z);
    }
    return 1;
}

// Tells whether the point touches the tested piece's track, leaving out the stretch the train
// itself is on. Each span is sampled at ten block centres, and single steps are compared only near
// a centre that is close enough.
bool zeGame::CheckTrackHit(std::int32_t coasterIndex, const Vec3& p, zeTrackPiece* tested) {
    if (coasterIndex < 0 || coasterIndex >= static_cast<std::int32_t>(m_CoasterList.size()) || !tested ||
        !tested->m_SegmentSpline)
        return false;
    const zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(coasterIndex)];
    const zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
    if (!train || !train->m_FollowSpline) return false;
    const std::vector<zeTrackPiece*>& pieces = coaster->m_TrackPieceList;
    const float tolerance = tested->m_Preset == 1 || tested->m_Preset == 2 || tested->m_Preset == 4 ? 10.0f : 5.0f;
    // Where the train is: its piece, and how far along the piece's first span.
    const std::int32_t t = train->m_FollowSpline->GetSplineIndex();
    // Both stay 0 when the train's piece or its first span cannot be found.
    float trainDistance = 0.0f, trainSpan = 0.0f;
    if (t >= 0 && t < static_cast<std::int32_t>(pieces.size()) && pieces[static_cast<std::size_t>(t)] &&
        pieces[static_cast<std::size_t>(t)]->m_SegmentSpline) {
        Zelta::Spline::zeISplineNode* span = pieces[static_cast<std::size_t>(t)]->m_SegmentSpline->GetNode(0);
        if (span) {
            const std::int32_t k = train->m_FollowSpline->GetStepIndex();
            if (k >= 0 && k < span->GetStepCount()) trainDistance = span->GetStep(k)->distance;
            trainSpan = span->GetSegmentLength();
        }
    }
    const std::int32_t testedIndex =
        static_cast<std::int32_t>(std::find(pieces.begin(), pieces.end(), tested) - pieces.begin());
    Zelta::Spline::zeISpline* spline = tested->m_SegmentSpline;
    // Steps beyond those the loft is built to (a piece still growing) are not there yet.
    const std::optional<std::int32_t> built = tested->VisibleStepLimit();
    for (std::int32_t node = 0; node + 1 < spline->GetNodeCount(); ++node) {
        Zelta::Spline::zeISplineNode* span = spline->GetNode(node);
        const std::int32_t n = span ? span->GetStepCount() : 0;
        // Shorter spans are passed over; from here the stride is at least 1, so the ten centres
        // fall on different steps.
        if (n < 10) continue;
        const float length = span->GetSegmentLength();
        const float h = length / static_cast<float>(n);
        const float stride = static_cast<float>(n) / 10.0f;
        // Covers five steps on either side of a centre plus the tolerance. A span of length 100
        // with 50 steps has steps 2 apart and a stride of 5, so with tolerance 5 the radius is 15.
        const float r = 5.0f * h + tolerance;
        for (int j = 0; j < 10; ++j) {
            const auto c = static_cast<std::int32_t>((static_cast<float>(j) + 0.5f) * stride);
            if (c >= n) break;
            const Zelta::Spline::zeSplineStep& step = *span->GetStep(c);
            // The track right around the train is where the train is meant to be.
            if (testedIndex == t && std::fabs(trainDistance - step.distance) < 2.0f * r) continue;
            // The same exemption across a joint: with radius 15 and the train 4 into its piece,
            // the last 15 of the piece before are skipped. The next line does this for the start
            // of the piece ahead.
            if (t >= 1 && testedIndex == t - 1 && trainDistance < r && length - step.distance < r) continue;
            if (testedIndex == t + 1 && trainSpan - trainDistance < r && step.distance < r) continue;
            // Without a limit, or with a negative one, the whole span counts as built.
            if (built && *built >= 0 && c > *built) continue;
            if (sys::math::Vec3Length(step.position - p) >= r) continue;
            // Ten steps from the block's start, cut off at the span's end: with 50 steps, block 9
            // starts at 45 and stops after 49.
            for (std::int32_t s = static_cast<std::int32_t>(static_cast<float>(j) * stride), e = s + 10; s < e && s < n;
                 ++s)
                if (sys::math::Vec3Length(span->GetStep(s)->position - p) < tolerance) return true;
        }
    }
    return false;
}
