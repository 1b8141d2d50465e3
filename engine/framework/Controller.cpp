/*
 * Supplies the state and frame steps that the derived controllers combine. A terrain or a pick
 * event gives the ground under the body, the ground normal pulls a slowly turning body frame, and
 * that frame becomes the body's rotation. The screen point feeds both the steering, through its
 * edge values, and the aim ray, whose outcome goes to the pad and the marker. Picks share one
 * mode, ray and result on the root, so a result has to be used or copied before the next pick.
 */
#include "engine/framework/Controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/EngineError.h"
#include "engine/core/Node.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/AimMarker.h"
#include "engine/framework/ControllerMath.h"
#include "engine/framework/DescController.h"
#include "engine/framework/InputManager.h"
#include "engine/physics/Physics.h"
#include "engine/terrain/Terrain.h"

namespace Zelta::Input {

namespace {

// The instance is dereferenced unchecked, so the root must exist before a controller is built from
// a valid record: the constructor already asks it for the time.
Zelta& Root() { return *::Zelta::Zelta::GetInstance(); }

}  // namespace

zeController::zeController(const zeIParameters* descriptor) {
    // A dynamic_cast of null yields null, so a missing descriptor and one of another type both end
    // in the error branch.
    const auto* record = dynamic_cast<const zeDescController*>(descriptor);
    if (!record) {
        ShowEngineError(L"Controller constructor error");
        // A constructor has no return value, so failure is only marked; the fields keep their
        // defaults, and a derived constructor has to ask IsConstructed before it goes on.
        MarkConstructionFailed();
        return;
    }
    m_Name = record->GetName();
    m_PadIndex = record->m_PadIndex;
    m_LinkedObject = record->m_LinkedObject;
    m_HeightSource = record->m_HeightSource;
    m_CursorEntity = record->m_CursorEntity;
    m_AimMarker = record->m_AimMarker;
    // Every controller reads pad 0, whatever the record asked for.
    m_PadIndex = 0;
    m_CreationTime = Root().GetTime();
    m_JumpTime = m_CreationTime;
    m_HopTime = m_CreationTime;
    DeriveAngles();
}

// The derived part is already gone here, so a subscriber calling back reaches this class's virtual
// methods. The event manager base is destroyed later, which is why dispatching still works.
zeController::~zeController() { Dispatch(ZE_EVENT_SHUTDOWN); }

int zeController::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    return 1;
}

int zeController::RegisterEvents(zeIEventManager* manager) {
    if (!manager) return 1;
    // The delegate's target calls the virtual Update, so this one subscription runs the derived
    // controller's whole frame.
    manager->RegisterEvent(ZE_EVENT_UPDATE, zeDelegate::Make<&zeController::OnUpdateEvent>(this), this, 0,
                           kUnlimitedLifetime, 0.0f, -1, true);
    return 1;
}

// m_Angles is a cached result of direction and up, refreshed by the constructor and the two
// setters; ReadBody writes both vectors without coming here.
void zeController::DeriveAngles() { DirectionToAngles(m_Direction, m_Up, m_Angles); }

int zeController::SetActive(bool active) {
    m_Active = active ? 1 : 0;
    return 1;
}
int zeController::SetSpeed(float speed) {
    m_Speed = speed;
    return 1;
}
int zeController::SetPosition(float x, float y, float z) {
    m_Position = {x, y, z};
    return 1;
}
int zeController::SetDirection(float x, float y, float z) {
    m_Direction = {x, y, z};
    DeriveAngles();
    return 1;
}
int zeController::SetUp(float x, float y, float z) {
    m_Up = {x, y, z};
    DeriveAngles();
    return 1;
}
int zeController::SetPickEventManager(zeIEventManager* manager) {
    m_PickEventManager = manager;
    return 1;
}
int zeController::SetTurnGain(float gain) {
    m_TurnGain = gain;
    return 1;
}
int zeController::SetSlowMotion(bool slowMotion) {
    m_SlowMotion = slowMotion ? 1 : 0;
    return 1;
}
int zeController::SetCursorEntity(zeINode* entity) {
    m_CursorEntity = entity;
    return 1;
}
int zeController::SetAimMarker(zeIAimMarker* marker) {
    m_AimMarker = marker;
    return 1;
}

int zeController::SetScreenPoint(float x, float y) {
    m_ScreenPoint = {x, y};
    // Truncating before the subtraction keeps the steps even on both sides of zero: 100.7 gives
    // 100 - 128 = -28, whereas truncating -27.3 would give -27.
    if (m_CursorEntity)
        m_CursorEntity->SetPosition(static_cast<float>(static_cast<int>(x) - 128),
                                    static_cast<float>(static_cast<int>(y) - 128), 0.0f);
    return 1;
}

int zeController::SetUserFlag(int flag) {
    // Only the low eight bits survive: 256 is stored as 0.
    m_UserFlag = static_cast<std::uint8_t>(flag);
    return 1;
}
int zeController::SetUserLimit(float limit) {
    m_UserLimit = limit;
    return 1;
}
int zeController::SetUserMode(int mode) {
    m_UserMode = mode;
    return 1;
}
int zeController::SetUserValueX(float value) {
    m_UserValues.x = value;
    return 1;
}
int zeController::SetUserValueY(float value) {
    m_UserValues.y = value;
    return 1;
}
int zeController::SetUserValueZ(float value) {
    m_UserValues.z = value;
    return 1;
}
int zeController::SetUserIndex(int index) {
    m_UserIndex = index;
    return 1;
}
int zeController::SetAimEnabled(int enabled) {
    m_AimEnabled = enabled;
    return 1;
}
int zeController::SetUserOffset(float x, float y, float z) {
    m_UserOffset = {x, y, z};
    return 1;
}
int zeController::SetMouseAim(bool x, bool y) {
    // Each axis chooses whether ScreenPointStep follows the mouse or stays in the middle. The x
    // flag also makes Steer read the edge value in place of the right stick.
    m_MouseAimX = x ? 1 : 0;
    m_MouseAimY = y ? 1 : 0;
    return 1;
}

// This is a reference, not a copy, because AimPicking writes its results back into the pad.
zeVirtualPad& zeController::Pad() { return *GetInputManager()->GetPadState(0); }
float zeController::FrameFactor() { return Root().GetFrameFactor(); }
int zeController::DeviceKind() { return GetInputManager()->GetDeviceKind(); }

zeICamera* zeController::CurrentCamera() { return ::Zelta::Camera::zeCameraManager::GetInstance()->GetCurrentCamera(); }

float zeController::ShapedStick(float v) {
    if (DeviceKind() != kInputDeviceController) return -v;
    // Subtracting the dead zone instead of cutting it out lets the output start from zero without
    // a jump: 0.24 gives 0, 0.74 gives -0.5 and full deflection -0.76.
    const float magnitude = std::max(std::fabs(v) - 0.24f, 0.0f);
    return v > 0 ? -magnitude : v < 0 ? magnitude : 0.0f;
}

const zePickResult* zeController::Pick(int mode, const Vec3& start, const Vec3& end) {
    Zelta& root = Root();
    // The old result is replaced before the event goes out, so a query nobody answers, or one
    // without a manager, does not return the previous pick's hit.
    root.SetPickResult(zePickResult{});
    root.SetPickMode(mode);
    root.SetPickRay(zePickRay{start, end});
    if (m_PickEventManager) m_PickEventManager->Dispatch(ZE_EVENT_PICK);
    return root.GetPickResult();
}

float zeController::HeightProbe(float x, float y, float z) {
    // A height source has the last word: when it gives no answer the pick is not tried. It also
    // ignores y, while the pick searches 1000 above and below it.
    if (m_HeightSource) {
        float height = 0, second = 0;
        return m_HeightSource->GetHeightAt(&height, &second, x, z, 0) == 1 ? height + 5.0f : -1.0f;
    }
    if (m_PickEventManager) {
        const zePickResult* result = Pick(0, {x, y + 1000.0f, z}, {x, y - 1000.0f, z});
        return result->hit == 1 ? result->position.y + 5.0f : -1.0f;
    }
    return -1.0f;
}

int zeController::AimPicking() {
    if (!m_AimMarker || m_AimEnabled == 0) return 1;
    zeICamera* camera = CurrentCamera();
    Zelta& root = Root();
    const float width = static_cast<float>(root.GetWidth()), height = static_cast<float>(root.GetHeight());
    // Without a camera or a back buffer there is nothing to aim through.
    if (!camera || width <= 0 || height <= 0) return 1;
    // Pixels become -1 to 1, with y flipped because screen rows count downwards. On 800 by 600,
    // (400, 300) gives (0, 0) and the top right corner (800, 0) gives (1, 1).
    const float sx = m_ScreenPoint.x / width * 2.0f - 1.0f;
    const float sy = (1.0f - m_ScreenPoint.y / height) * 2.0f - 1.0f;
    const Vec3 eye = camera->GetPosition();
    const Vec3 direction = *camera->GetDirection();
    const Vec3 up = *camera->GetUp();
    // With up (0, 1, 0) and direction (0, 0, 1) this order of the product gives (1, 0, 0), so a
    // positive sx leans the ray to the right.
    const Vec3 right = Normalized(Cross(up, direction));
    // Half the vertical opening angle: at the top edge the ray rises about 577 for 1000 forward.
    // The ray fits the picture only while the camera's vertical field of view is 60 degrees.
    const float t = std::tan(30.0f * kDegreesToRadians);
    const Vec3 ray =
        direction * 1000.0f + right * (sx * t * 1000.0f * camera->GetAspectRatio()) + up * (sy * t * 1000.0f);
    const zePickResult result = *Pick(1, eye, eye + ray);

    zeVirtualPad& pad = Pad();
    pad.m_AimValid = 1;
    // The last call's hit is withdrawn first. m_AimHitPosition is not cleared, so readers must
    // check m_AimHit before using it.
    pad.m_AimHit = 0;
    pad.m_AimHitValue = 0;
    const bool hit = result.hit == 1;
    // The vector is the full ray, about 1000 long and not normalised. A hit of any type other than
    // 1 leaves the pad's earlier vector and up in place.
    if (!hit || result.type == 1) {
        pad.m_AimVector[0] = ray.x, pad.m_AimVector[1] = ray.y, pad.m_AimVector[2] = ray.z;
        pad.m_AimUp[0] = up.x, pad.m_AimUp[1] = up.y, pad.m_AimUp[2] = up.z;
    }
    if (hit && result.type == 1) {
        pad.m_AimHit = 1;
        pad.m_AimHitPosition[0] = result.position.x;
        pad.m_AimHitPosition[1] = result.position.y;
        pad.m_AimHitPosition[2] = result.position.z;
        // The pad carries a 32-bit value: the part of the mesh hit, not a pointer to anything.
        pad.m_AimHitValue = result.part;
    }
    if (hit && result.type == 1)
        m_AimMarker->SetColour(1, 0, 0, 1);
    else if (hit && result.type == 0)
        m_AimMarker->SetColour(0, 0, 1, 1);
    else
        m_AimMarker->SetColour(1, 1, 1, 1);
    return 1;
}

// Only sets m_Grounded, so the caller clears it beforehand. Without contact m_GroundNormal keeps
// its last value, and BodyFrame goes on leaning towards that slope.
int zeController::GroundFollowing(const Vec3& p, float a, float b) {
    const Vec3 end = p - Vec3{0, 20.0f, 0};
    zePickResult result;
    if (m_HeightSource) {
        m_HeightSource->Pick(&result, zePickRay{p, end});
        if (result.hit == 2) {
            if (!m_TerrainErrorShown) ShowEngineError(L"WARNING - THERE WAS AN ERROR IN THE TERRAIN COLLISION");
            m_TerrainErrorShown = true;
            return 1;  // this frame goes on without ground contact
        }
        m_TerrainErrorShown = false;
    } else {
        result = *Pick(0, p, end);
    }
    if (result.hit != 1) return 1;
    const float distance = sys::math::Vec3Length(result.position - p);
    // Ground further than 10 below is out of reach: it neither carries nor tilts the body.
    if (distance < 10.0f) {
        m_GroundNormal = result.normal;
        m_Grounded = 1;
        zeICamera* camera = CurrentCamera();
        const Vec3 cameraDirection = camera ? *camera->GetDirection() : Vec3{0, 0, 1};
        // The contact gets stronger input the closer the ground is: at a distance of 7 the value
        // passed is 10 - 7 = 3, and it falls to 0 towards 10.
        if (m_LinkedObject)
            m_LinkedObject->AddContact(result.position + result.normal * 10.0f, result.normal, 10.0f - distance, a, b,
                                       0.3f, cameraDirection);
    }
    return 1;
}

// A hard floor besides the contact: a body at 12 over ground at 10 is lifted to 14, and a higher
// one is left alone. The pick sees ground only within 10 above or below the body.
void zeController::GroundClamp() {
    if (!m_LinkedObject) return;
    Vec3 p = m_LinkedObject->GetPosition();
    float ground = 0;
    bool answered = false;
    if (m_HeightSource) {
        float second = 0;
        answered = m_HeightSource->GetHeightAt(&ground, &second, p.x, p.z, 0) == 1;
    } else {
        const zePickResult* result = Pick(0, {p.x, p.y + 10.0f, p.z}, {p.x, p.y - 10.0f, p.z});
        answered = result->hit == 1;
        ground = result->position.y;
    }
    if (answered && p.y < ground + 4.0f) {
        p.y = ground + 4.0f;
        m_LinkedObject->SetPosition(p.x, p.y, p.z);
        m_Grounded = 1;
    }
}

void zeController::BodyFrame(float f) {
    // Runs once, because later frames must continue from the frame that Steer has turned.
    if (!m_Initialised) {
        m_BodyDirection = {0, 0, 1};
        m_BodyUp = {0, 1, 0};
        m_Initialised = 1;
    }
    // The double cross product flattens the body direction onto the ground plane: normal (0, 1, 0)
    // and direction (0, 0.6, 0.8) give (0, 0, 0.8), normalised to (0, 0, 1).
    const Vec3 targetDirection = Normalized(Cross(Cross(m_GroundNormal, m_BodyDirection), m_GroundNormal));
    const Vec3 targetUp = m_GroundNormal;
    // Both limits grow with the frame factor. Each of the six components has its own rate in
    // m_Rates, which must survive between frames.
    const float acceleration = f * 0.00025f, maximum = f * 0.005f;
    ApproachValue(m_BodyDirection.x, m_Rates[0], targetDirection.x, acceleration, maximum);
    ApproachValue(m_BodyDirection.y, m_Rates[1], targetDirection.y, acceleration, maximum);
    ApproachValue(m_BodyDirection.z, m_Rates[2], targetDirection.z, acceleration, maximum);
    ApproachValue(m_BodyUp.x, m_Rates[3], targetUp.x, acceleration, maximum);
    ApproachValue(m_BodyUp.y, m_Rates[4], targetUp.y, acceleration, maximum);
    ApproachValue(m_BodyUp.z, m_Rates[5], targetUp.z, acceleration, maximum);
}

void zeController::OrientBody(const Vec3& direction, const Vec3& up) {
    if (!m_LinkedObject) return;
    m_LinkedObject->SetRotation(InverseLookAt(direction, up));
    // Left over spin would turn the body away from the rotation just set.
    m_LinkedObject->SetAngularVelocity(0, 0, 0);
}

void zeController::ReadBody() {
    if (!m_LinkedObject) return;
    m_Position = m_LinkedObject->GetPosition();
    const Mat4 rotation = m_LinkedObject->GetRotation();
    // The transform works in place, so both axes restart from the unrotated ones; otherwise each
    // frame's rotation would pile onto the last.
    m_Direction = {0, 0, 1};
    m_Up = {0, 1, 0};
    Vec3TransformNormal(m_Direction, rotation);
    Vec3TransformNormal(m_Up, rotation);
}

int zeController::PlaceCamera() {
    zeICamera* camera = CurrentCamera();
    // Callers report an error on 0, so a missing camera has to count as success.
    if (!camera) return 1;
    camera->SetPosition(m_Position.x, m_Position.y, m_Position.z);
    camera->SetDirection(m_Direction.x, m_Direction.y, m_Direction.z);
    camera->SetUp(m_Up.x, m_Up.y, m_Up.z);
    return 1;
}

int zeController::SteerMoveDirection() {
    const zeVirtualPad& pad = Pad();
    // Only the stick's angle matters, not its length: forward (0, 1) gives 0 and keeps the facing,
    // right (1, 0) gives a quarter turn.
    if (pad.m_LeftStickX == 0 && pad.m_LeftStickY == 0)
        m_MoveDirection = m_Direction;
    else
        m_MoveDirection = Turned(m_Direction, m_Up, std::atan2(pad.m_LeftStickX, pad.m_LeftStickY));
    return 1;
}

// Needs a linked body; the caller checks for it.
void zeController::Drag() {
    const Vec3 v = m_LinkedObject->GetLinearVelocity();
    if (v.x == 0 && v.z == 0) return;
    // Squaring loses the sign, so it is put back: a velocity of 20 gives w = -2 and a force of -4,
    // and -20 gives 4.
    auto force = [](float velocity) {
        const float w = -0.1f * velocity;
        return w >= 0 ? w * w : -(w * w);
    };
    m_LinkedObject->AddForce(force(v.x), 0, force(v.z));
}

void zeController::Steer(float k) {
    const float s = m_MouseAimX ? m_EdgeX : ShapedStick(Pad().m_RightStickX);
    // Each call closes a fifth of the gap, whatever the frame factor: towards a target of 1 the
    // steering goes 0, 0.2, 0.36. With k at 0 it fades out.
    m_Steer += (2.0f * s * k - m_Steer) * 0.2f;
    m_BodyDirection = Turned(m_BodyDirection, m_BodyUp, m_Steer * -0.05f);
}

int zeController::ScreenPointStep(const char* file, int line) {
    if (!m_CursorEntity) return 1;
    Zelta& root = Root();
    const float w = static_cast<float>(root.GetWidth()), h = static_cast<float>(root.GetHeight());
    const zeVirtualPad& pad = Pad();
    float x = m_ScreenPoint.x, y = m_ScreenPoint.y;
    // The mouse position is a fraction of the window, and the point covers three quarters of the
    // way per call: from 400 towards 800 it reaches 700, then 775.
    x = m_MouseAimX ? x + (w * pad.m_MouseX - x) * 0.75f : w * 0.5f;
    y = m_MouseAimY ? y + (h * pad.m_MouseY - y) * 0.75f : h * 0.5f;
    // std::clamp needs an upper bound no lower than the lower one, hence the max.
    x = std::clamp(x, 0.0f, std::max(w, 0.0f));
    y = std::clamp(y, 0.0f, std::max(h, 0.0f));
    // Must be stored before AimPicking below, which builds its ray from it.
    m_ScreenPoint = {x, y};
    // Both axes divide by the height's share, so equal pixel distances weigh the same. On 800 by
    // 600 it is 180: x = 0 gives -240 / 180 = -1.33, y = 0 gives -1, and the middle 40 percent
    // gives 0.
    const float edge = 0.3f * h;
    m_EdgeX = 0;
    m_EdgeY = 0;
    if (edge > 0) {
        if (x < 0.3f * w)
            m_EdgeX = (x - 0.3f * w) / edge;
        else if (x > 0.7f * w)
            m_EdgeX = (x - 0.7f * w) / edge;
        if (y < 0.3f * h)
            m_EdgeY = (y - 0.3f * h) / edge;
        else if (y > 0.7f * h)
            m_EdgeY = (y - 0.7f * h) / edge;
    }
    m_CursorEntity->SetPosition(static_cast<float>(static_cast<int>(x) - 128),
                                static_cast<float>(static_cast<int>(y) - 128), 0.0f);
    if (!AimPicking()) return ShowEngineErrorAt(file, line);
    return 1;
}

}  // namespace Zelta::Input
