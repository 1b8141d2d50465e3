// Steering the editor camera from the keyboard, the mouse buttons, the wheel and the screen edges:
// smoothed turns and moves, faster the higher the camera flies, kept above ground and water and
// inside the park, and the orbit or dolly zoom.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Camera.h"
#include "engine/core/CameraManager.h"
#include "engine/core/Zelta.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/ControllerLinkedNode.h"
#include "engine/framework/EditorOptions.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "game/core/CurrentScene.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorServices.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

using Zelta::Vec3;

namespace {

// An index into the pad's button array, whereas kMiddleButton is an argument for
// D3DAppIsMouseButtonDown. The two numberings are not interchangeable.
constexpr int kRightButton = 20;
constexpr std::uint8_t kMiddleButton = 4;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

bool Key(int key) { return IsKeyDown(key); }

// A component eased toward its target, snapped once within `snap`.
void Ease(float& velocity, float target, float k, float snap) {
    // Each call closes the fraction k of the gap: from 0 toward 10 with k = 0.3 the value goes 3,
    // 5.1, 6.57. Without the snap it would only creep toward zero, and the exact comparison with
    // zero in RunCameraNavigation would keep the navigation running long after the input ended.
    velocity += (target - velocity) * k;
    if (std::fabs(target - velocity) < snap) velocity = target;
}

}  // namespace

// Called once per editing frame. Input becomes a wanted turn and move, both are eased into
// velocities that last between frames, and then one of them is applied, a turn before a move. Zoom
// is handled afterwards and separately.
void zeGame::RunCameraNavigation() {
    auto* cameras = Zelta::Camera::zeCameraManager::PeekInstance();
    Zelta::zeICamera* camera = cameras ? cameras->GetCurrentCamera() : nullptr;
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    Zelta::IZelta* root = Zelta::GetZelta();
    // The rotation is checked here once because it is dereferenced in several places below.
    if (!camera || !pad || !root || !camera->GetRotation()) return;
    const float f = root->GetFrameFactor();
    const Zelta::EditorOptions& options = Zelta::g_Options;
    const bool shift = Key(sys::input::VK_SHIFT), ctrl = Key(sys::input::VK_CONTROL);
    const bool right = pad->m_Buttons[kRightButton] != 0;
    const bool middle = Zelta::D3DAppIsMouseButtonDown(kMiddleButton);
    const bool q = Key('Q'), e = Key('E');
    const bool turnKey = q || e;

    // The screen edges scroll only while the main window is maximised.
    enum { kNoEdge, kLeft, kRight, kTop, kBottom } edge = kNoEdge;
    zeIEditorServices* editor = GetEditorServices();
    if (editor && editor->IsMainWindowMaximised() && options.edgeScrolling) {
        std::int32_t w = 0, h = 0;
        editor->GetMonitorSize(w, h);
        sys::input::CursorPoint point;
        // Sizes of 1 or less are refused because the fractions divide by w - 1 and h - 1.
        if (w > 1 && h > 1 && sys::input::GetInputSource().GetCursorPos(&point)) {
            // Dividing by w - 1 makes the last pixel exactly 1: at a width of 1920, x = 1919 gives
            // 1.0.
            const float fx = static_cast<float>(point.x) / static_cast<float>(w - 1);
            const float fy = static_cast<float>(point.y) / static_cast<float>(h - 1);
            // The sides are tested first, so a corner scrolls sideways. To the right a cursor up
            // to 200 pixels beyond the monitor width still counts.
            if (fx == 0.0f)
                edge = kLeft;
            else if (fx >= 1.0f && point.x <= w + 200)
                edge = kRight;
            else if (fy == 0.0f)
                edge = kTop;
            else if (fy >= 1.0f)
                edge = kBottom;
        }
    }
    const bool up = Key('W') || Key(sys::input::VK_UP) || edge == kTop;
    const bool left = Key('A') || Key(sys::input::VK_LEFT) || edge == kLeft;
    const bool down = Key('S') || Key(sys::input::VK_DOWN) || edge == kBottom;
    const bool rightKey = Key('D') || Key(sys::input::VK_RIGHT) || edge == kRight;
    const bool moveKey = up || left || down || rightKey;
    // Velocity left over from earlier input keeps this running after the keys are released, so
    // that the motion eases out.
    const bool residual =
        m_TurnVelocity.x != 0.0f || m_TurnVelocity.z != 0.0f || m_MoveVelocity.x != 0.0f || m_MoveVelocity.z != 0.0f;

    if (!right && !middle && !turnKey && !moveKey && !residual) {
        m_LastNavCursor = {-1.0f, -1.0f};
    } else {
        // A last cursor of -1 means steering has just begun; the first frame then has no delta,
        // and the view does not jump by the distance the mouse travelled while idle.
        const bool tracked = m_LastNavCursor.x != -1.0f;
        const float dx = tracked ? pad->m_MouseX - m_LastNavCursor.x : 0.0f;
        const float dy = tracked ? pad->m_MouseY - m_LastNavCursor.y : 0.0f;
        Vec3 turn(0, 0, 0);
        // Q and E win over the mouse. By default the middle button, or Ctrl with the right one,
        // turns and the right button alone moves; swapped, the right button turns and the middle
        // one moves.
        if (turnKey) {
            const float amount = (q ? 0.01f : -0.01f) * f;
            (shift ? turn.z : turn.x) = amount;
        } else if (options.swapRotateMove ? right : ((ctrl && right) || middle)) {
            turn = Vec3(dx, 0, dy);
        }
        // A rotation speed of 0.5 gives a factor of 40, and 0 still gives 20, so turning cannot be
        // switched off by the option.
        turn = turn * (40.0f * (options.rotationSpeed + 0.5f));
        if (options.invertPitch) turn.z = -turn.z;

        const Vec3 eye = camera->GetPosition();
        float ground = TerrainHeightAt(eye);
        if (m_Water && m_Water->m_Enabled && ground < m_Water->m_HeightLevel + 3.0f)
            ground = m_Water->m_HeightLevel + 3.0f;
        ground = std::clamp(ground, 1.0f, 1000.0f);
        // At height 253 over ground at 50 the clearance is 200, doubled to 400; a scroll speed of
        // 0.25 multiplies that by 1. Low flight is held at 200 and the upper bound of 1000 is
        // reached 500 above the clearance.
        const float speed =
            std::clamp((eye.y - (ground + 3.0f)) * 2.0f, 200.0f, 1000.0f) * (2.0f * options.scrollSpeed + 0.5f);

        Vec3 move(0, 0, 0);
        if (moveKey) {
            const float step = 0.015f * f;
            // Opposite keys do not cancel out: down overrides up, and right overrides left.
            if (up) move.z = step;
            if (left) move.x = step;
            if (down) move.z = -step;
            if (rightKey) move.x = -step;
        } else if (options.swapRotateMove ? middle : (right && !ctrl)) {
            move = Vec3(dx, 0, dy);
        }
        move = move * speed;

        const float k = options.smooth ? 0.3f : 0.8f;
        Ease(m_TurnVelocity.x, turn.x, k, 0.01f);
        Ease(m_TurnVelocity.z, turn.z, k, 0.01f);
        Ease(m_MoveVelocity.x, move.x, k, 0.375f);
        Ease(m_MoveVelocity.z, move.z, k, 0.375f);

        const bool rideCamera = m_Riding && m_CameraMode == 1;
        if (rideCamera) {
            // Riding, the user only looks around the train.
            Zelta::zeIControllerLinkedNode* ride = CameraController(1);
            if (ride && (m_TurnVelocity.x != 0.0f || m_TurnVelocity.z != 0.0f)) {
                // On a ride only the controller's angles change; the move velocity is eased as
                // well but not applied.
                Vec3 angles = ride->GetOrbitAngles();
                angles.x += 0.1f * f * m_TurnVelocity.x;
                angles.y -= 0.1f * f * m_TurnVelocity.z;
                // The ride angles may keep their sign, within a full turn either way: -0.1 stays
                // -0.1. The editor camera below wraps the same value to about 6.18.
                for (float* a : {&angles.x, &angles.y}) {
                    if (*a > kTwoPi) *a -= kTwoPi;
                    if (*a < -kTwoPi) *a += kTwoPi;
                }
                ride->SetOrbitAngles(angles.x, angles.y, angles.z);
            }
        } else if (m_TurnVelocity.x != 0.0f || m_TurnVelocity.z != 0.0f) {
            Vec3 angles = *camera->GetRotation();
            angles.x += 0.1f * f * m_TurnVelocity.x;
            angles.y -= 0.1f * f * m_TurnVelocity.z;
            for (float* a : {&angles.x, &angles.y}) {
                if (*a > kTwoPi) *a -= kTwoPi;
                if (*a < 0.0f) *a += kTwoPi;
            }
            // The camera gets its new rotation before FocusCameraOnSelection, which reads the view
            // direction from it to place the camera around the pivot.
            camera->SetRotation(&angles);
            if (Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController())
                orbit->SetOrbitAngles(angles.x, angles.y, angles.z);
            FocusCameraOnSelection();
        } else if (m_MoveVelocity.x != 0.0f || m_MoveVelocity.z != 0.0f) {
            Vec3 forward, cameraUp, side;
            Zelta::AnglesToDirection(*camera->GetRotation(), forward, cameraUp);
            // The side vector is taken from the tilted axes first. Flattening and normalising
            // afterwards keeps the move level and its speed independent of how steeply the camera
            // looks down.
            Zelta::Vec3Cross(side, cameraUp, forward);
            forward.y = side.y = 0.0f;
            Zelta::Vec3Normalize(forward, forward);
            Zelta::Vec3Normalize(side, side);
            Vec3 p = camera->GetPosition();
            // With Shift the forward and back input raises and lowers the camera, and sideways
            // input has no effect.
            if (shift)
                p.y += f * m_MoveVelocity.z;
            else
                p = p + forward * (f * m_MoveVelocity.z) + side * (-f * m_MoveVelocity.x);
            p = LimitCamera(p);
            // The limited position is stored first, because FocusCameraOnTarget measures from
            // where the camera is now.
            camera->SetPosition(p.x, p.y, p.z);
            FocusCameraOnTarget();
        }
        m_LastNavCursor = {pad->m_MouseX, pad->m_MouseY};
    }

    // Zoom.
    const bool zoomIn = Key('X') || Key(sys::input::VK_OEM_PLUS);
    const bool zoomOut = Key('Z') || Key(sys::input::VK_OEM_MINUS);
    if (!zoomIn && !zoomOut && Zelta::WheelDelta == 0) return;
    // The wheel wins over the keys. With a frame factor of 1, a WheelDelta of 120 gives -12 and a
    // zoom-in key -5; negative values bring the camera closer.
    float s = Zelta::WheelDelta != 0 ? -0.1f * f * static_cast<float>(Zelta::WheelDelta)
                                     : (Key('X') || Key(sys::input::VK_OEM_PLUS) ? -5.0f * f : 5.0f * f);
    s *= 2.0f * options.zoomSpeed + 0.5f;
    // The wheel amount is used up here, or the same movement would zoom again in the next frame.
    Zelta::WheelDelta = 0;
    if (m_Riding && m_CameraMode == 1) {
        if (Zelta::zeIControllerLinkedNode* ride = CameraController(1))
            ride->SetDistance(std::clamp(ride->GetDistance() + s, 5.0f, 500.0f));
        return;
    }
    Zelta::zeIControllerLinkedNode* orbit = EditorOrbitController();
    // Zooming about a target needs both the toggle and a target set by a selection; otherwise the
    // camera travels along its view direction further down.
    if (m_CKeyToggle && m_HasFocusTarget) {
        if (m_FocusTarget.x != m_OrbitPivot.x || m_FocusTarget.y != m_OrbitPivot.y ||
            m_FocusTarget.z != m_OrbitPivot.z) {
            // The target's depth in the camera's level frame is the distance the orbit keeps.
            const Vec3 eye = camera->GetPosition();
            Vec3 forward, cameraUp;
            Zelta::AnglesToDirection(*camera->GetRotation(), forward, cameraUp);
            forward.y = 0.0f;
            // Looking straight up or down leaves no level direction, and normalising a vector of
            // nearly zero length is avoided.
            if (std::fabs(forward.x) + std::fabs(forward.z) > 1e-6f) Zelta::Vec3Normalize(forward, forward);
            Zelta::Mat4 view;
            Zelta::MatrixLookAt(view, eye, eye + forward, Vec3(0, 1, 0));
            Vec3 local = m_FocusTarget;
            Zelta::Vec3TransformCoord(local, view);
            m_CameraDistance = local.z;
            // The pivot now equals the target, so further zooms skip this step and
            // FocusCameraOnSelection brings the target to the centre of the view.
            m_OrbitPivot = m_FocusTarget;
        }
        // The lower bound also covers a target behind the camera, whose depth is negative: -30
        // becomes 5.
        m_CameraDistance = std::clamp(m_CameraDistance + s, 5.0f, 2000.0f);
        if (orbit) orbit->SetDistance(m_CameraDistance);
        FocusCameraOnSelection();
        return;
    }
    if (orbit) orbit->SetDistance(m_CameraDistance);
    Vec3 forward, cameraUp;
    Zelta::AnglesToDirection(*camera->GetRotation(), forward, cameraUp);
    const Vec3 before = camera->GetPosition();
    const Vec3 p = LimitCamera(before + forward * (-s * f));
    camera->SetPosition(p.x, p.y, p.z);
    // After the dolly the toggle decides how the pivot follows. Without it the pivot shifts by the
    // distance really travelled after the limits, so it keeps its offset from the camera.
    if (m_CKeyToggle)
        FocusCameraOnTarget();
    else
        m_OrbitPivot = m_OrbitPivot + (p - before);
}

// Only computes the allowed position; the caller applies it. FocusCameraOnSelection holds its own
// copy of these limits, so a change here has to be repeated there.
Vec3 zeGame::LimitCamera(Vec3 p) {
    float ground = TerrainHeightAt(p);
    if (m_Water && m_Water->m_Enabled && ground < m_Water->m_HeightLevel + 3.0f) ground = m_Water->m_HeightLevel + 3.0f;
    ground = std::clamp(ground, 1.0f, 1000.0f);
    p.y = std::max(p.y, ground + 3.0f);
    const Zelta::SceneRecord* scene = CurrentScene();
    const float groundScale = scene && scene->terrainSettings ? scene->terrainSettings->m_GroundScale : 10.0f;
    const float limit = std::fabs(groundScale) / 10.0f * 2000.0f;
    p.x = std::clamp(p.x, -limit, limit);
    p.z = std::clamp(p.z, -limit, limit);
    p.y = std::min(p.y, 1000.0f);
    return p;
}
