// The biplane ride's frame, reset and showing.
#include "game/rideprops/Biplane.h"

#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/rideprops/RidePropParts.h"
#include "game/track/Coaster.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {
constexpr std::size_t kBiplaneStart = 7;  // "BiplaneInit"

// The box is centred on the world origin, not on the ride. A plane that has left it stops
// advancing, so its stored position stays bounded however long the ride runs.
bool Inside(const Vec3& p) {
    return std::fabs(p.x) <= 2000.0f && std::fabs(p.y) <= 2000.0f && std::fabs(p.z) <= 2000.0f;
}

// Uses the normal transform, which leaves out translation, so a unit direction stays a unit
// direction.
Vec3 Turned(const Vec3& v, const Vec3& axis, float angle) {
    sys::math::Mat4 turn;
    sys::math::MatrixRotationAxis(&turn, axis, angle);
    Vec3 out = v;
    Zelta::Vec3TransformNormal(out, turn);
    return out;
}
}  // namespace

// The order in m_Parts matters: Plane reads slot 0 as the second carrier, and Animate turns slots
// 0 and 1 and takes slot 2 as the centre of the circle.
zeGame::zeBiplane::zeBiplane(Zelta::zeIInstance* main, Zelta::zeIInstance* secondCarrier,
                             Zelta::zeIInstance* turningPart, Zelta::zeIInstance* centrePart,
                             Zelta::zeIInstance* fourthPart, zeGame* game)
    : zeObjectiveInstance(main, {}), m_Parts{secondCarrier, turningPart, centrePart, fourthPart}, m_Game(game) {}

// Even planes belong to the main instance and odd ones to the second carrier. Planes 0, 2, 4 are
// elements 1, 2, 3 of the main instance, and planes 1, 3, 5 are elements 0, 1, 2 of the second
// carrier. The result can be null, so callers check it.
Zelta::zeIElement* zeGame::zeBiplane::Plane(int p) {
    return p % 2 == 0 ? PartElement(m_MainInstance, p / 2 + 1) : PartElement(m_Parts[0], p / 2);
}

// Each link from the game to the car is checked before the next is followed, and the index is
// range-checked before use. When a link is missing the vehicle stays null: the ride still turns,
// but no plane can be touched.
int zeGame::zeBiplane::Update(std::uint32_t) {
    Zelta::zeINode* vehicle = nullptr;
    const std::int32_t current = m_Game ? m_Game->GetCurrentCoasterIndex() : -1;
    const auto& coasters = m_Game ? m_Game->GetCoasters() : std::vector<zeCoaster*>{};
    if (current >= 0 && static_cast<std::size_t>(current) < coasters.size() && coasters[current] &&
        !coasters[current]->m_TrainList.empty()) {
        const zeTrain* train = coasters[current]->m_TrainList.front();
        if (train && !train->m_Parts.empty() && train->m_Parts.front()) vehicle = train->m_Parts.front()->target;
    }
    return Animate(vehicle);
}

// The order within a frame is touching, moving the touched planes, turning the carriers, placing
// the untouched planes, then advancing the angle. The distance test therefore sees the planes
// where the previous frame left them. While the main instance is hidden everything freezes, the
// angle included.
int zeGame::zeBiplane::Animate(Zelta::zeINode* vehicle) {
    if (!m_MainInstance || !m_MainInstance->GetVisible()) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;
    const bool started = g_RideStartFlags[kBiplaneStart] != 0;

    if (!m_Done && vehicle && started) {
        // Done is assumed first and withdrawn by any plane that is still untouched or has no
        // element. Once it holds, this block is not entered again, so the points and the completed
        // count are added once.
        m_Done = 1;
        const Vec3 at = vehicle->GetPosition();
        int touched = 0;
        for (int p = 0; p < 6; ++p) {
            if (m_Touched[p]) {
                ++touched;
                continue;
            }
            Zelta::zeIElement* plane = Plane(p);
            // With m_HitAll set the distance no longer matters and every existing plane breaks
            // away in this frame. Otherwise the vehicle must be less than 15 units from it.
            if (plane && (m_HitAll || sys::math::Vec3Length(plane->GetPosition() - at) < 15.0f)) {
                m_Touched[p] = 1;
                ++touched;
                // The pose is stored at the moment of touching because the flight continues from
                // it and no longer follows the carrier. An element without a direction or up
                // vector gets +z or +y.
                m_PlanePositions[p] = plane->GetPosition();
                m_PlaneDirections[p] = plane->GetDirection() ? *plane->GetDirection() : Vec3{0, 0, 1};
                m_PlaneUps[p] = plane->GetUp() ? *plane->GetUp() : Vec3{0, 1, 0};
            } else {
                m_Done = 0;
            }
        }
        if (touched > 5) m_Touched.fill(1);
        if (m_Done) {
            if (m_Objective) m_Objective->m_Done = 1;
            ++g_CompletedObjectives;
            m_Points += static_cast<float>(ScoredPoints());
            RemoveBlip(m_MainInstance);
        }
    }

    for (int p = 0; p < 6; ++p) {
        if (!m_Touched[p]) continue;
        Vec3& position = m_PlanePositions[p];
        // The test comes before the step, so a plane can end slightly outside the box and then
        // hangs there. At a frame factor of 1 it moves 3 units along its direction and climbs 0.5.
        if (Inside(position)) {
            position += m_PlaneDirections[p] * (3.0f * f);
            position.y += 0.5f * f;
        }
        Vec3& up = m_PlaneUps[p];
        // Closes a tenth of the gap to upright per unit of frame factor, so the bank fades out
        // gradually: an x part of 0.5 becomes 0.45, then 0.405.
        up += (Vec3{0, 1, 0} - up) * (0.1f * f);
        if (Zelta::zeIElement* plane = Plane(p)) {
            plane->SetPosition(position.x, position.y, position.z);
            const Vec3& d = m_PlaneDirections[p];
            plane->SetDirection(d.x, d.y, d.z);
            plane->SetUp(up.x, up.y, up.z);
        }
    }

    const float a = m_RideAngle;
    const Vec3 heading{std::sin(a), 0.0f, std::cos(a)};
    for (Zelta::zeIInstance* turning : {m_MainInstance, m_Parts[0], m_Parts[1]})
        if (turning) {
            turning->SetDirection(heading.x, heading.y, heading.z);
            turning->SetUp(0, 1, 0);
        }
    // Lists 4 to 6 take the heading only; their up vector is left alone, unlike that of the
    // carriers.
    for (std::size_t list = 4; list < m_Lists.size(); ++list)
        for (Zelta::zeIInstance* instance : m_Lists[list])
            if (instance) instance->SetDirection(heading.x, heading.y, heading.z);

    const Vec3 T = m_Parts[2] ? m_Parts[2]->GetPosition() : Vec3{};
    for (int p = 0; p < 6; ++p) {
        if (m_Touched[p]) continue;
        Zelta::zeIElement* plane = Plane(p);
        if (!plane) continue;
        // The planes stand 60 degrees (π/3) apart, with plane 1 at the ride angle itself and plane
        // 0 one step behind. At angle 0, plane 1 is 104.274 units along +z from the centre and
        // 36.2805 above it.
        const float P = static_cast<float>(p - 1) * 1.0471976f + a;
        const Vec3 position = T + Vec3{104.274f * std::sin(P), 36.2805f, 104.274f * std::cos(P)};
        // A quarter turn of the outward radius gives the tangent of the circle as flight
        // direction; the up vector is then banked 30 degrees about that direction.
        const Vec3 direction = Turned({std::sin(P), 0.0f, std::cos(P)}, {0, 1, 0}, 1.5707964f);
        const Vec3 up = Turned({0, 1, 0}, direction, -0.5235988f);
        plane->SetPosition(position.x, position.y, position.z);
        plane->SetDirection(direction.x, direction.y, direction.z);
        plane->SetUp(up.x, up.y, up.z);
    }

    // Only the advance waits for the start flag, so before the start the planes are already posed
    // at their places. At speed 0.01 a full circle takes about 628 steps of factor 1.
    if (started) m_RideAngle = WrapAngle(m_RideAngle + m_RideSpeed * f);
    return 1;
}

int zeGame::zeBiplane::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_RideAngle = 0.0f;
    Animate(nullptr);
    // Animate may have advanced the angle if the start flag is set, so it is zeroed again.
    m_RideAngle = 0.0f;
    m_RideSpeed = 0.01f;
    // The caller's placement stays as it was, so a second reset stands where the first did.
    zePlacement at;
    if (placement) {
        at = *placement;
        at.m_Rotation.x = 1.5707964f;
        const Vec3& p = at.m_Position;
        const Vec3& r = at.m_Rotation;
        for (const Instances& list : {Instances(m_Parts.begin(), m_Parts.end()), m_Lists[0]})
            for (Zelta::zeIInstance* instance : list)
                if (instance) {
                    instance->SetInitialPosition(p.x, p.y, p.z);
                    instance->SetInitialRotation(r.x, r.y, r.z);
                }
        // Lists 1 to 6 are handed the position without the rotation; only the parts and list 0
        // receive the fixed yaw.
        PlaceAtPosition(std::span(m_Lists).subspan(1), p);
    }
    ResetRideInstances(Instances(m_Parts.begin(), m_Parts.end()), m_ExtraBodies, m_Lists, world);
    // Cleared after the Animate call above, so planes that had broken away return to the circle
    // with the next animated frame.
    m_Touched.fill(0);
    m_HitAll = 0;
    zeObjectiveInstance::Reset(world, placement ? &at : nullptr);
    RenewBlip(*this, m_MainInstance);
    return 1;
}

int zeGame::zeBiplane::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    ShowInstances(Instances(m_Parts.begin(), m_Parts.end()), visible);
    for (const Instances& list : m_Lists) ShowInstances(list, visible);
    for (Zelta::zeIPhysics* body : m_ExtraBodies)
        if (body) body->SetPhysicsEnabled(visible);
    return zeObjectiveInstance::Show(hide);
}
