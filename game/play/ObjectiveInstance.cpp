// The base of the play mode's goals and props: hits, resets and showing, the popup they score
// with, and the part placement the props share.
#include "game/play/ObjectiveInstance.h"

#include <cstdio>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Font.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/core/Placement.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveHUD.h"
#include "game/play/PlayMode.h"
#include "sys/math/Math.h"
#include "sys/os/Random.h"

using Zelta::Vec3;

zeGame::zeObjectiveInstance::zeObjectiveInstance(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies)
    : m_MainInstance(main), m_PhysicsBodies(std::move(bodies)) {}

// Only the popup is owned; the main instance and the bodies are left alone.
zeGame::zeObjectiveInstance::~zeObjectiveInstance() { delete m_Popup; }

// Subscribes at most once: later calls keep the first delegate and user value. Without an event
// manager nothing is stored, so a later call can still succeed.
void zeGame::zeObjectiveInstance::SubscribeDelegate(Zelta::zeIEventManager* events, const Zelta::zeDelegate& delegate,
                                                    std::uint32_t userValue) {
    if (!events || m_Subscription) return;
    m_Subscription = events->RegisterEvent(Zelta::ZE_EVENT_UPDATE, delegate, this, userValue,
                                           Zelta::kUnlimitedLifetime, 0.0f, -1, true);
}

// Clears force and both velocities before physics is enabled, so the body does not start with its
// old motion. The body must not be null.
void zeGame::zeObjectiveInstance::RestBody(Zelta::zeIPhysics* body) {
    body->SetForce(0, 0, 0);
    body->SetAngularVelocity(0, 0, 0);
    body->SetLinearVelocity(0, 0, 0);
    body->Update(0);
    body->SetPhysicsEnabled(1);
}

// The multiplier is cut to a whole number before multiplying: 500 points with a multiplier of 2
// give 1000. Without an objective the result is 0.
std::int32_t zeGame::zeObjectiveInstance::ScoredPoints() const {
    const std::int32_t points = m_Objective ? m_Objective->m_Points : 0;
    return points * static_cast<std::int32_t>(g_PointsMultiplier);
}

// Returns 1 only for the first hit by a kinematic body whose category is exactly 1. The done flag
// then blocks repeated contacts, so the completed count rises once until Reset clears the flag.
int zeGame::zeObjectiveInstance::OnHit(Zelta::zeIPhysics* other) {
    if (!other) return 0;
    if (other->GetCategoryBits() != 1 || !other->IsKinematic()) return 0;
    if (m_Done == 1) return 0;
    m_Done = 1;
    if (m_Objective) m_Objective->m_Done = 1;
    ++g_CompletedObjectives;
    return 1;
}

// Writes the initial frame, resets the instances to it, updates the bodies and only then has the
// tree check where the nodes belong. Children receive the same placement as the main instance.
// Without a placement the existing initial frame is reused. The objective's own done flag is not
// touched.
int zeGame::zeObjectiveInstance::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) {
    Zelta::zeIInstance* main = m_MainInstance;
    const int children = main ? main->GetChildInstanceCount() : 0;
    if (placement && main) {
        const Vec3& p = placement->m_Position;
        const Vec3& r = placement->m_Rotation;
        main->SetInitialPosition(p.x, p.y, p.z);
        main->SetInitialRotation(r.x, r.y, r.z);
        for (int i = 0; i < children; ++i)
            if (Zelta::zeIInstance* child = main->GetChildInstance(i)) {
                child->SetInitialPosition(p.x, p.y, p.z);
                child->SetInitialRotation(r.x, r.y, r.z);
            }
    }
    m_Done = 0;
    if (main) {
        main->Reset(0);
        for (int i = 0; i < children; ++i)
            if (Zelta::zeIInstance* child = main->GetChildInstance(i)) child->Reset(0);
    }
    for (Zelta::zeIPhysics* body : m_PhysicsBodies)
        if (body) body->Update(0);
    if (world && main) {
        world->VerifyNodePlacement(main);
        for (int i = 0; i < children; ++i)
            if (Zelta::zeIInstance* child = main->GetChildInstance(i)) world->VerifyNodePlacement(child);
    }
    if (m_Popup) m_Popup->Reset();
    m_Points = 0.0f;
    return 1;
}

// The argument is inverted: true hides the instance and disables its bodies.
int zeGame::zeObjectiveInstance::Show(bool hide) {
    const int visible = hide ? 0 : 1;
    if (m_MainInstance) {
        m_MainInstance->SetInitialVisible(visible);
        m_MainInstance->SetVisible(visible);
    }
    for (Zelta::zeIPhysics* body : m_PhysicsBodies)
        if (body) body->SetPhysicsEnabled(visible);
    return 1;
}

// A null text starts the popup with the number it already shows.
void zeGame::zeObjectiveInstance::ActivatePopup(const std::int32_t* text) {
    if (!m_Popup) return;
    m_Popup->Activate();
    if (!text || !m_Popup->m_Font) return;
    // Sixteen characters are enough for the longest 32-bit value, -2147483648, with its
    // terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", *text);
    const std::wstring wide(digits, digits + std::char_traits<char>::length(digits));
    // Skips setting the text when the number has not changed.
    if (m_Popup->m_Font->GetText() != wide) m_Popup->m_Font->SetText(wide);
}

// The popup instance's own hub carries the popup's update; attaching the instance to the
// world's hub is what makes it run (and draw).
void zeGame::zeObjectiveHUD::Activate() {
    if (m_Events && m_PopupInstance)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(m_PopupInstance)) m_Events->AddProcess(process);
    m_Shown = 1;
}

namespace {
// Popup positions are the font instance's, in back-buffer pixels; the popup's motion and start are
// given on the 1280 x 1024 reference screen, so they scale with the render size like the instance
// did when it was made.
Vec3 ReferenceScale() {
    // The height factor is 1/1024, so a 1920 x 1080 target gives 1.5 and about 1.055. Without a
    // root or a valid size the scale is 1.
    Zelta::IZelta* root = Zelta::GetZelta();
    const std::int32_t w = root ? root->GetWidth() : 0, h = root ? root->GetHeight() : 0;
    if (w <= 0 || h <= 0) return {1.0f, 1.0f, 1.0f};
    return {static_cast<float>(w) / 1280.0f, static_cast<float>(h) * 0.0009765625f, 1.0f};
}
}  // namespace

// Moves from the instance's current position, not from m_Y. At frame factor 1 and scale 1, a start
// at 512 passes -200 on the 72nd update, at -208, and Reset then detaches the popup.
int zeGame::zeObjectiveHUD::Update(std::uint32_t) {
    if (!m_PopupInstance) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float f = root ? root->GetFrameFactor() : 1.0f;
    const Vec3 scale = ReferenceScale();
    const Vec3 at = m_PopupInstance->GetPosition();
    const float y = at.y - 10.0f * f * scale.y;
    m_PopupInstance->SetPosition(at.x, y, at.z);
    if (m_SoundIndex >= 0) PlayGameSound(1);
    if (y < -200.0f * scale.y) Reset();
    return 1;
}

// Detaches the instance from the world's events before moving it, so it waits at its new start
// without updating. The shown flag makes repeated calls harmless.
int zeGame::zeObjectiveHUD::Reset() {
    if (!m_Shown) return 1;
    if (m_Events && m_PopupInstance)
        if (auto* process = dynamic_cast<Zelta::zeIProcess*>(m_PopupInstance)) m_Events->ReleaseProcessEvents(process);
    m_Shown = 0;
    const Vec3 scale = ReferenceScale();
    m_X = static_cast<float>(640.0 + (sys::os::Rand() / 32767.0 * 0.999 * 200.0 - 100.0)) * scale.x;
    m_Y = 512.0f * scale.y;
    if (m_PopupInstance) m_PopupInstance->SetPosition(m_X, m_Y, 0.0f);
    return 1;
}

// Combines a part's own turn and offset with the prop's placement. The leftmost matrix applies
// first: local turn, scaled offset, placement turn, placement position. With no turns, offset x 1,
// triple x 2 and position x 10, the part lands at x 12.
void PlacePropPart(const zeGame::zePlacement& placement, const Vec3& localAngles, const Vec3& offset, Vec3& position,
                   Vec3& angles) {
    using sys::math::Mat4;
    const Vec3& s = placement.m_Triple;
    const Vec3& r = placement.m_Rotation;
    Mat4 local, shift, turn, move;
    sys::math::MatrixRotationYawPitchRoll(&local, localAngles.x, localAngles.y, -localAngles.z);
    sys::math::MatrixTranslation(&shift, offset.x * s.x, offset.y * s.y, offset.z * s.z);
    sys::math::MatrixRotationYawPitchRoll(&turn, r.x, r.y, -r.z);
    sys::math::MatrixTranslation(&move, placement.m_Position.x, placement.m_Position.y, placement.m_Position.z);
    const Mat4 m = local * shift * turn * move;
    position = {m[3][0], m[3][1], m[3][2]};
    // Both axes are transformed as points, so they pick up the translation too; subtracting the
    // position leaves pure directions, which are normalized before the angles are taken.
    Vec3 forward{0, 0, 1}, up{0, 1, 0};
    Zelta::Vec3TransformCoord(forward, m);
    Zelta::Vec3TransformCoord(up, m);
    Zelta::Vec3Normalize(forward, forward - position);
    Zelta::Vec3Normalize(up, up - position);
    Zelta::DirectionToAngles(forward, up, angles);
}

// The world argument is unused; the tree comes from the global.
void zeGame::zeObjective::ResetInstances(Zelta::zeIWorld*) {
    for (zeObjectiveInstance* instance : m_Instances)
        if (instance) instance->Reset(g_GameQuadTree, nullptr);
}

// A change to the hidden flag reaches the instances only through this call.
void zeGame::zeObjective::ShowInstances() {
    for (zeObjectiveInstance* instance : m_Instances)
        if (instance) instance->Show(m_Hidden != 0);
}
