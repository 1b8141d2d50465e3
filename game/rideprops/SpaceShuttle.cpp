// The space-shuttle ride's frame, reset and showing.
#include "game/rideprops/SpaceShuttle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/physics/Physics.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/rideprops/RidePropParts.h"
#include "sys/math/Math.h"

using Zelta::Vec3;

namespace {
// Runs a ride whose arm turns once it has started and whose shuttle breaks away when the vehicle
// comes near. Animate does the frame in order: completion and launch, then flight, then the
// turning of the arm and its lists. The flight pose is kept in the object and written to the
// shuttle's element, and the exhaust is placed relative to it. Reset writes new initial poses
// before resetting the instances, and itself calls Animate once to turn the arm back.
constexpr std::size_t kShuttleStart = 6;  // "SpaceShuttleInit"
constexpr float kArmRaise = 98.981f;

// The bound is a box around the origin, tested per axis with the limit included, not a distance.
bool Inside(const Vec3& p) {
    return std::fabs(p.x) <= 2000.0f && std::fabs(p.y) <= 2000.0f && std::fabs(p.z) <= 2000.0f;
}

// One step of `value` towards 0, at most 0.05 a frame.
float Level(float value, float f) {
    // The cap applies beyond 0.5, the rest eases out: at factor 1, 1.0 goes to 0.95 but 0.2 goes
    // to 0.18. The factor must not be negative, or the clamp limits would swap.
    const float step = std::clamp((0.0f - value) * 0.1f * f, -0.05f * f, 0.05f * f);
    return value + step;
}
}  // namespace

zeGame::zeSpaceShuttle::zeSpaceShuttle(Zelta::zeIInstance* main, Zelta::zeIInstance* arm,
                                       Zelta::zeIInstance* secondPart, Zelta::zeIInstance* thirdPart,
                                       Zelta::zeINode* vehicle)
    : zeObjectiveInstance(main, {}), m_Parts{arm, secondPart, thirdPart}, m_Vehicle(vehicle) {}

int zeGame::zeSpaceShuttle::Animate(Zelta::zeINode* vehicle) {
    // A hidden ride stands still: no launch, no flight and no arm movement.
    if (!m_MainInstance || !m_MainInstance->GetVisible()) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;
    const bool started = g_RideStartFlags[kShuttleStart] != 0;
    Zelta::zeIElement* shuttle = PartElement(m_MainInstance);

    if (!m_Done && vehicle && started) {
        // Set provisionally and taken back below if the vehicle is too far away, so the check
        // repeats next frame; once it stays set, the scoring cannot run twice.
        m_Done = 1;
        if (!m_Launched) {
            if (shuttle &&
                (m_LaunchAlways || sys::math::Vec3Length(shuttle->GetPosition() - vehicle->GetPosition()) < 50.0f)) {
                m_Launched = 1;
                // The flight starts from the element's present pose, so the shuttle does not jump
                // at launch.
                m_FlightPosition = shuttle->GetPosition();
                if (shuttle->GetDirection()) m_FlightDirection = *shuttle->GetDirection();
                if (shuttle->GetUp()) m_FlightUp = *shuttle->GetUp();
            } else {
                m_Done = 0;
            }
        }
        if (m_Done) {
            if (m_Objective) m_Objective->m_Done = 1;
            ++g_CompletedObjectives;
            m_Points += static_cast<float>(ScoredPoints());
            RemoveBlip(m_MainInstance);
        }
    }

    if (m_Launched) {
        // Past the box only the position freezes; the levelling below goes on. The extra 0.5 on y
        // makes even a level shuttle climb.
        if (Inside(m_FlightPosition)) {
            m_FlightPosition += m_FlightDirection * (2.0f * f);
            m_FlightPosition.y += 0.5f * f;
        }
        Vec3 angles;
        Zelta::DirectionToAngles(m_FlightDirection, m_FlightUp, angles);
        // angles.x is left alone, so the shuttle keeps its heading while the other two angles run
        // to 0.
        angles.y = Level(angles.y, f);
        angles.z = Level(angles.z, f);
        Zelta::AnglesToDirection(angles, m_FlightDirection, m_FlightUp);
        if (shuttle) {
            shuttle->SetPosition(m_FlightPosition.x, m_FlightPosition.y, m_FlightPosition.z);
            shuttle->SetDirection(m_FlightDirection.x, m_FlightDirection.y, m_FlightDirection.z);
            shuttle->SetUp(m_FlightUp.x, m_FlightUp.y, m_FlightUp.z);
        }
        sys::math::Mat4 view, frame;
        sys::math::MatrixLookAtLH(&view, m_FlightPosition, m_FlightPosition + m_FlightDirection, m_FlightUp);
        // The look-at matrix leads from the world into the shuttle's frame; its inverse carries
        // exhaust offsets back out to the world.
        sys::math::MatrixInverse(&frame, nullptr, view);
        for (Zelta::zeIInstance* exhaust : m_Lists[kExhaust]) {
            Zelta::zeIElement* element = PartElement(exhaust);
            if (!element || !element->GetInitialPosition()) continue;
            // Works on a copy of the initial position, so the 80 is not added up over frames. With
            // a level shuttle at (100, 50, 200) facing +z, an offset of (0, 0, -10) ends at (100,
            // 130, 190).
            Vec3 p = *element->GetInitialPosition();
            p.y += 80.0f;
            Zelta::Vec3TransformCoord(p, frame);
            element->SetPosition(p.x, p.y, p.z);
        }
    }

    const float a = m_ArmAngle;
    // The two vectors stay perpendicular: at angle 0 they are +x and +y, at a quarter turn +y and
    // -x.
    const Vec3 direction{std::cos(a), std::sin(a), 0.0f}, up{-std::sin(a), std::cos(a), 0.0f};
    Instances turning{m_MainInstance, m_Parts[0]};
    // Lists 0 to 2 do not turn with the arm.
    for (std::size_t list = 3; list < m_Lists.size(); ++list)
        turning.insert(turning.end(), m_Lists[list].begin(), m_Lists[list].end());
    for (Zelta::zeIInstance* instance : turning)
        if (instance) {
            instance->SetDirection(direction.x, direction.y, direction.z);
            instance->SetUp(up.x, up.y, up.z);
        }

    // Stepped after posing, so the new angle shows next frame; Reset depends on this order.
    if (started) m_ArmAngle = WrapAngle(m_ArmAngle + m_ArmSpeed * f);
    return 1;
}

int zeGame::zeSpaceShuttle::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    m_ArmAngle = 0.0f;
    // Turns the arm's instances back to angle 0; with a null vehicle it can neither launch nor
    // score. If the ride has started it also steps the angle, hence the second zeroing.
    Animate(nullptr);
    m_ArmAngle = 0.0f;
    m_ArmSpeed = 0.01f;
    // The caller's placement stays as it was, so a second reset stands where the first did.
    zePlacement at;
    if (placement) {
        at = *placement;
        at.m_Rotation.x = 1.5707964f;
        const Vec3& p = at.m_Position;
        const Vec3& r = at.m_Rotation;
        if (m_Parts[0]) {
            m_Parts[0]->SetInitialPosition(p.x, p.y + kArmRaise, p.z);
            m_Parts[0]->SetInitialRotation(r.x, r.y, r.z);
        }
        Instances placed{m_Parts[1], m_Parts[2]};
        placed.insert(placed.end(), m_Lists[0].begin(), m_Lists[0].end());
        for (Zelta::zeIInstance* instance : placed)
            if (instance) {
                instance->SetInitialPosition(p.x, p.y, p.z);
                instance->SetInitialRotation(r.x, r.y, r.z);
            }
        // Lists after the first take the position only and keep their initial rotation.
        PlaceAtPosition(std::span(m_Lists).subspan(1), p);
    }
    // Must follow the writes above, which take effect through this reset; without a placement the
    // earlier initial poses are used again.
    ResetRideInstances(Instances(m_Parts.begin(), m_Parts.end()), m_ExtraBodies, m_Lists, world);
    m_Launched = 0;
    m_LaunchAlways = 0;
    zeObjectiveInstance::Reset(world, placement ? &at : nullptr);
    // Brings back the blip that Animate removes on completion.
    RenewBlip(*this, m_MainInstance);
    return 1;
}

int zeGame::zeSpaceShuttle::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    ShowInstances(Instances(m_Parts.begin(), m_Parts.end()), visible);
    for (const Instances& list : m_Lists) ShowInstances(list, visible);
    for (Zelta::zeIPhysics* body : m_ExtraBodies)
        if (body) body->SetPhysicsEnabled(visible);
    return zeObjectiveInstance::Show(hide);
}
