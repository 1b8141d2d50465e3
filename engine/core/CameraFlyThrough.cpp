/*
 * Turns the sticks and triggers of pad 0 into camera motion, one step for each update the camera
 * manager dispatches. The constructor ends in Reset, which rebuilds the matrices and puts Step on
 * the manager's hub. From then on Step changes the stored angles in place, rebuilds the
 * orientation and moves the position along the new direction.
 */
#include "engine/core/CameraFlyThrough.h"

#include "engine/core/CameraManager.h"
#include "engine/core/EventEntry.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"

namespace Zelta::Camera {

namespace {

constexpr float kTwoPi = 6.2831854820251465f;

}  // namespace

zeCameraFlyThrough::zeCameraFlyThrough(const zeIParameters* descriptor) : zeCamera(descriptor) {
    // A camera whose base failed to build must not subscribe, so it leaves before Reset.
    if (!IsConstructed()) return;
    m_Active = 1;
    zeCameraFlyThrough::Reset();
}

int zeCameraFlyThrough::SetActive(std::uint8_t active) {
    m_Active = active;
    return 1;
}

// Compares only the hub of each entry, not the event or handler, so any other registration this
// camera held there would also count as the step.
bool zeCameraFlyThrough::StepSubscribed(zeIEventManager* manager) const {
    for (const zeIEventEntry* entry : GetEventEntries())
        if (entry->GetEventManager() == manager) return true;
    for (const zeEventEntry* entry : GetPendingEntries())
        if (entry->GetEventManager() == manager) return true;
    return false;
}

int zeCameraFlyThrough::Reset() {
    RebuildOrientation();
    RebuildView();
    RebuildProjection();
    // A repeated Reset keeps the one subscription: a second would step the camera twice a frame.
    zeCameraManager* manager = zeCameraManager::GetInstance();
    if (manager && !StepSubscribed(manager))
        manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeCameraFlyThrough::Step>(this), this, 0,
                               kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

void zeCameraFlyThrough::Step() {
    auto& root = *::Zelta::Zelta::GetInstance();
    // Pausing or deactivating skips the work but keeps the subscription, so motion resumes without
    // another Reset.
    if (root.IsPaused() || !m_Active) return;
    const zeVirtualPad* pad = Input::GetInputManager()->GetPadState(0);
    if (!pad) return;
    const float f = root.GetFrameFactor();
    Vec3& rotation = *GetRotation();
    rotation.x = static_cast<float>(rotation.x + pad->m_RightStickX * f * 0.10000000149011612);
    rotation.y = static_cast<float>(rotation.y + pad->m_RightStickY * f * 0.10000000149011612);
    // Corrects by one turn at most: 6.30 becomes about 0.017 and -0.10 becomes about 6.183.
    for (float* angle : {&rotation.x, &rotation.y}) {
        if (*angle > kTwoPi)
            *angle -= kTwoPi;
        else if (*angle < 0)
            *angle += kTwoPi;
    }
    // Must come before GetDirection below, or the move would follow the heading of the previous
    // frame.
    RebuildOrientation();
    float speed = 0;
    // The trigger is tested only against zero, so a light press gives full speed: 2.5 units at a
    // frame factor of 0.5.
    if (pad->m_LeftTrigger != 0) speed = 5.0f * f;
    if (pad->m_RightTrigger != 0) speed = -5.0f * f;
    const Vec3 position = GetPosition() + *GetDirection() * speed;
    SetPosition(position.x, position.y, position.z);
}

}  // namespace Zelta::Camera
