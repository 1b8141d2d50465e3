// The pending placement's frame: what a catalogue or library click left pending follows the
// cursor; Shift lifts it, Alt turns it, a drag turns or sizes it, a click drops it. A path being
// laid grows a section per click and takes its width from a drag.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Element.h"
#include "engine/core/Group.h"
#include "engine/core/Instance.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LibraryRequest.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/track/Coaster.h"
#include "game/track/TrackPiece.h"
#include "sys/input/InputSource.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"
#include "sys/os/Text.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

constexpr int kLeftButton = 19;
constexpr float kPi = 3.14159265f;
constexpr float kFullTurn = 6.2831855f;
constexpr float kQuarterTurn = kPi / 2.0f;
// The step for turning with angle snap on, in radians like the rotations it is applied to.
constexpr float kTenDegrees = 10.0f * Zelta::kDegreesToRadians;
constexpr float kMoved = 0.005f;
constexpr std::intptr_t kPlainSection = 14;
// A drag shrinks by at most this factor a frame: a fast drag never mirrors or flattens the object.
constexpr float kSmallestFrameScale = 0.1f;
constexpr std::int32_t kInstancesPage = 3;
constexpr float kJumpPixels = 100.0f;

// Null as long as no input manager exists; the frame update then does nothing.
Zelta::zeVirtualPad* PadZero() {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    return input ? input->GetPadState(0) : nullptr;
}

bool AltDown() {
    return IsKeyDown(sys::input::VK_MENU) || IsKeyDown(sys::input::VK_LMENU) || IsKeyDown(sys::input::VK_RMENU);
}

// The scene's description is asked first. An index out of range or an empty slot falls through to
// the description held by the item's own objects, and 0 stands for no known usage.
std::int32_t UsageOf(const Zelta::SceneItem* item) {
    if (!item) return 0;
    const Zelta::SceneRecord* scene = CurrentScene();
    if (scene && item->m_MeshDescIndex >= 0 && item->m_MeshDescIndex < scene->GetMeshDescCount())
        if (const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)])
            return desc->m_Usage;
    if (item->m_Objects && item->m_Objects->m_MeshDesc) return item->m_Objects->m_MeshDesc->m_Usage;
    return 0;
}

bool IsPad(std::int32_t usage) { return usage == 2 || usage == 3; }

// The page is rebuilt only while it is the one on show, so its figures follow the object being
// placed.
void RefreshInstancesPage() {
    zeIEditorServices* editor = GetEditorServices();
    if (editor && editor->GetMeshPage() == kInstancesPage) editor->ReinitMeshDialog();
}

// Once into [0, 2π): above a full turn one turn off, then below zero one turn on.
float WrapTurn(float a) {
    // One correction each way is enough for angles less than a turn out of range: 6.5 becomes
    // about 0.217 and -0.1 about 6.183. An angle of -7 would still be negative afterwards.
    if (a >= kFullTurn) a -= kFullTurn;
    if (a < 0.0f) a += kFullTurn;
    return a;
}

}  // namespace

// m_PendingCoaster says what is being placed: -1 for library or catalogue objects, -2 for a path
// being laid, and otherwise the index of a whole coaster. Objects move at once, a path just notes
// where its next start lies, and a coaster is moved as a whole. The other methods here read the
// same code.
void zeGame::ApplyPendingPosition() {
    if (m_PendingCoaster == -1) {
        for (std::size_t i = 0; i < m_PendingObjects.size(); ++i) {
            Zelta::zeInstanceObjects* objects = m_PendingObjects[i];
            if (!objects) continue;
            // All pending objects share one position, and m_PendingItems runs parallel to
            // m_PendingObjects by index. The item list may be shorter, hence the separate bound
            // check before writing the position.
            SetPlacedObjectPosition(objects, objects->m_Instance, m_PendingPosition.x, m_PendingPosition.y,
                                    m_PendingPosition.z, 0, 1);
            // Sunk, the item keeps the last place it was seen at: a save meanwhile must not
            // record it under the world.
            if (i < m_PendingItems.size() && m_PendingItems[i] && !m_PendingSunk)
                m_PendingItems[i]->m_Position = m_PendingPosition;
        }
    } else if (m_PendingCoaster == -2) {
        m_PendingStart = m_PendingPosition;
        m_PendingStartSet = 1;
    } else {
        MoveCoaster(m_PendingCoaster, m_PendingPosition);
    }
}

// Pushes the cursor 100 pixels along the path's heading as seen on screen, so that after a click
// it waits where the next section will go. It projects the pending position and a point 10 units
// ahead of it, and uses just the direction between the two. The cursor stays put when a camera
// matrix is missing or no direction can be found.
void zeGame::JumpCursorAhead() {
    Zelta::zeICamera* camera = ActiveCamera();
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!camera || !root || !camera->GetViewMatrix() || !camera->GetProjectionMatrix()) return;
    // The x component holds the yaw, and a yaw of 0 points along +z.
    const float yaw = m_PendingRotation.x;
    const Vec3 from = m_PendingPosition;
    const Vec3 ahead = from + Vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * 10.0f;
    Zelta::Mat4 viewProjection;
    // View comes before projection, in the row-vector order the transform below expects.
    sys::math::MatrixMultiply(&viewProjection, *camera->GetViewMatrix(), *camera->GetProjectionMatrix());
    auto toScreen = [&](Vec3 p) {
        Zelta::Vec3TransformCoord(p, viewProjection);
        return Vec2(p.x * 0.5f + 0.5f, -p.y * 0.5f + 0.5f);
    };
    const Vec2 a = toScreen(from), b = toScreen(ahead);
    const float w = static_cast<float>(std::max(root->GetWidth(), 1)), h = static_cast<float>(std::max(root->GetHeight(), 1));
    // In pixels, so that the jump keeps its length and direction whatever the view's shape.
    float dx = (b.x - a.x) * w, dy = (b.y - a.y) * h;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Both points may fall on the same pixel, for instance when looking straight along the path,
    // and a point near the camera's plane may project to infinity. The negated comparison also
    // catches a length that is not a number.
    if (!(length > 0.0f) || !std::isfinite(length)) return;
    dx /= length;
    dy /= length;
    sys::input::CursorPoint cursor{};
    sys::input::IInputSource& input = sys::input::GetInputSource();
    if (!input.GetCursorPos(&cursor)) return;
    // The cursor is kept at 1 or above on both axes. With a direction of (0.6, -0.8) and the
    // cursor at (400, 50), the target is (460, -30), which becomes (460, 1).
    const int x = std::max(static_cast<int>(static_cast<float>(cursor.x) + dx * kJumpPixels), 1);
    const int y = std::max(static_cast<int>(static_cast<float>(cursor.y) + dy * kJumpPixels), 1);
    input.SetCursorPos(x, y);
}

// Runs one frame of the gesture. m_DragState is 0 with no press in hand, 1 while a press has
// hardly moved and 2 once it is a drag; a release in state 1 counts as a click, in state 2 as the
// end of a drag. Hovering moves the object, a click drops it or lays a section, and a drag turns
// it with Alt or sizes it without. Without a pad nothing happens.
int zeGame::UpdatePendingPlacement() {
    Zelta::zeVirtualPad* pad = PadZero();
    if (!pad) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    const Vec2 cursor(pad->m_MouseX, pad->m_MouseY);
    auto finish = [&] {
        RefreshInstancesPage();
        // The reference cursor moves on only after more than 0.005 of travel, so slow motion adds
        // up over several frames instead of being lost. The pair (-1, -1) means no reference has
        // been taken yet.
        const float mx = cursor.x - m_PlaceCursor.x, my = cursor.y - m_PlaceCursor.y;
        if ((m_PlaceCursor.x == -1.0f && m_PlaceCursor.y == -1.0f) || std::sqrt(mx * mx + my * my) > kMoved)
            m_PlaceCursor = cursor;
        return 1;
    };
    // With no reference there is no movement to measure, so this frame just records the cursor.
    if (m_PlaceCursor.x == -1.0f && m_PlaceCursor.y == -1.0f) return finish();

    // Fixed for the whole frame: the click handling below changes m_PendingCoaster, and a path
    // click must not be taken for a library drop later in the same frame. The first pending item's
    // usage stands for all of them.
    const bool library = m_PendingCoaster == -1;
    const std::int32_t usage = !m_PendingItems.empty() ? UsageOf(m_PendingItems.front()) : 0;
    float heading = 0.0f;
    if (Zelta::zeICamera* camera = ActiveCamera(); camera && camera->GetDirection()) {
        const Vec3 d = *camera->GetDirection();
        // A camera looking straight down has no heading, and 0 is kept for it.
        if (d.x != 0.0f || d.z != 0.0f) heading = std::atan2(d.x, d.z);
    }
    const float dx = cursor.x - m_PlaceCursor.x, dy = cursor.y - m_PlaceCursor.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const bool left = pad->m_Buttons[kLeftButton] != 0, wasLeft = pad->m_PreviousButtons[kLeftButton] != 0;
    const bool alt = AltDown(), shift = IsKeyDown(sys::input::VK_SHIFT), ctrl = IsKeyDown(sys::input::VK_CONTROL);

    // Alt-hover: quarter turns relative to the camera, facing the way the cursor moves.
    bool turn = false;
    float turnTo = 0.0f;
    if (d > kMoved && alt && !left) {
        // With the camera heading at 0 and the cursor moving right, atan2 gives a quarter turn and
        // the angle is minus a quarter. For a library object the half turn added below makes that
        // plus a quarter.
        const float angle = heading - std::atan2(dx, dy);
        const float snapped = Zelta::SnapToGrid(angle, kQuarterTurn);
        const float off = std::fabs(angle - snapped);
        turn = true;
        // An angle 30 degrees off its quarter lies in the band from 22.5 to 45 and turns on
        // alternate frames, by way of the latch. At 10 degrees off it turns each time and the
        // latch is cleared.
        if (off > kQuarterTurn / 4.0f && off <= kQuarterTurn / 2.0f) {
            // Diagonal motion flips between two quarters: only every second frame turns.
            if (m_TurnLatch) {
                m_TurnLatch = 0;
                turn = false;
            } else {
                m_TurnLatch = 1;
            }
        } else {
            m_TurnLatch = 0;
        }
        turnTo = snapped + (library ? kPi : 0.0f);
    }

    // The frame of a release is kept out of here by wasLeft and the drag state, so the object is
    // not carried off before the click is dealt with.
    if (!left && !wasLeft && m_DragState == 0) {
        if (shift && !ctrl) {
            // Moving the cursor up makes dy negative and lifts the object. With a frame factor of
            // 1, a dy of -0.01 gives 3 and one unit of height, while -0.005 gives 1.5 and no step.
            // However fast the motion, a frame lifts by one unit.
            const float h = -(300.0f * dy) * ff;
            if (std::fabs(h) > 2.0f) {
                const float step = h > 0.0f ? 1.0f : -1.0f;
                m_PendingPosition.y += step;
                // The raw position gets the same step, so that it keeps its distance from the
                // pending one.
                m_PendingRawPosition.y += step;
            }
            ApplyPendingPosition();
            RefreshInstancesPage();
            m_PlaceCursor = cursor;
            return 1;
        }
        // Ctrl and Shift are also the keys for sizing a pad by its sides, so hovering with both
        // held leaves the pad where it is and just keeps the reference cursor current.
        if (ctrl && shift && IsPad(usage)) {
            m_PlaceCursor = cursor;
            return 1;
        }
        // A nonzero low byte ends the frame here, without the refresh and the reference update in
        // finish.
        if (PlaceAtCursor(turn ? 1 : 0, Vec3(turnTo, 0.0f, 0.0f)) & 0xFF) return 1;
        ApplyPendingPosition();
    }

    // A click lays the next section of a path, or drops a whole coaster where it is.
    if (!left && m_DragState == 1 && !library && !alt) {
        if (m_PendingCoaster == -2) {
            // The supports are rebuilt with nothing marked as a path in progress. If the path's
            // end has snapped to something, it is bolted there and no further section is laid;
            // otherwise the state returns to -2 and a plain section is appended.
            m_PendingCoaster = -1;
            RebuildChangedSupports(false, false);
            if (m_SnapFound) {
                BoltPlacedObject();
                if (m_CurrentCoaster >= 0 && m_CurrentCoaster < static_cast<std::int32_t>(m_CoasterList.size()))
                    if (zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_CurrentCoaster)];
                        coaster && !coaster->m_TrackPieceList.empty() && coaster->m_TrackPieceList.back())
                        coaster->m_TrackPieceList.back()->m_Bolted = 1;
            } else {
                m_PendingCoaster = -2;
                PlacePathPiece(kPlainSection);
            }
            // The snap has been used up by this click. The cursor jumps ahead after the section is
            // laid.
            m_SnapFound = 0;
            JumpCursorAhead();
            UpdatePieceManipulation();
        } else if (m_PendingCoaster >= 0 && m_PendingCoaster < static_cast<std::int32_t>(m_CoasterList.size())) {
            zeCoaster* coaster = m_CoasterList[static_cast<std::size_t>(m_PendingCoaster)];
            if (coaster && !coaster->m_TrackPieceList.empty()) SelectTrackPiece(coaster->m_TrackPieceList.back(), 1, 0);
            // A coaster of track style -1 does not end with its drop: it goes on as a path being
            // laid, with the cursor sent ahead. Any other style ends the placement.
            if (coaster && coaster->m_Settings.m_TrackStyle == -1) {
                JumpCursorAhead();
                m_PendingCoaster = -2;
                BoltPlacedObject();
            } else {
                m_PendingCoaster = -1;
            }
        } else {
            m_PendingCoaster = -1;
        }
        // Back to 0 so that the release handling below does not treat the same click a second
        // time.
        m_DragState = 0;
    }

    if (!left && m_DragState != 0) {
        // After a drag the cursor returns to where the press began, so that the object does not
        // leap to the cursor on the next hover. A pad sized with Ctrl still held is the exception;
        // m_SizeDragLast is nonzero after such a drag.
        if (m_DragState == 2 && Zelta::g_MouseOverView && m_DragStartScreenKnown && !(m_SizeDragLast != 0.0f && ctrl))
            sys::input::GetInputSource().SetCursorPos(static_cast<int>(m_DragStartScreen.x),
                                                      static_cast<int>(m_DragStartScreen.y));
        // Over nothing the objects stay pending: a click there would leave them under the world.
        if (m_DragState == 1 && library && !m_PendingSunk) {
            if (m_PendingLibraryKind == 0) {
                PlaceVegetation(m_PendingLibraryIndex);
            } else if (m_PendingLibraryKind == 1 && m_PendingLibraryData) {
                // The request lives on the stack and travels as an integer address, so it is valid
                // only for the duration of the call.
                const zeLibraryRequest request{m_PendingLibraryIndex, reinterpret_cast<std::intptr_t>(m_PendingLibraryData)};
                PlaceCustomScenery(reinterpret_cast<std::intptr_t>(&request));
            } else if (m_PendingLibraryKind == 4) {
                // This kind places nothing new. The lists let go of the objects, which stay where
                // they were last put, and rotation and scale return to neutral for the next
                // placement.
                m_SelectionLock = 0;
                m_PendingObjects.clear();
                m_PendingItems.clear();
                m_PendingLibraryData = nullptr;
                m_PendingRotation = m_PendingRotationSum = Vec3(0, 0, 0);
                m_PendingScale = m_PendingScaleSum = Vec3(1, 1, 1);
            }
        }
        m_DragState = 0;
        m_DragTravel = 0.0f;
    } else if (left) {
        if (m_DragState == 0) {
            // A press starts as a possible click. The start position is stored twice: on screen,
            // for putting the cursor back, and in the pad's own units. A size distance of 0 means
            // no sizing has taken place.
            m_DragState = 1;
            sys::input::CursorPoint screen{};
            m_DragStartScreenKnown = sys::input::GetInputSource().GetCursorPos(&screen) ? 1 : 0;
            m_DragStartScreen = Vec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
            m_DragStartCursor = cursor;
            m_SizeDragLast = 0.0f;
        }
        // Only vertical motion counts, and up and down both add to it. Three frames of 0.004 make
        // 0.012, which passes 0.01 and turns the press into a drag on the third; pads need just
        // over 0.0025.
        m_DragTravel += std::fabs(pad->m_MouseY - pad->m_PreviousMouseY);
        if (m_DragState == 1 && m_DragTravel > (IsPad(usage) ? 0.0025f : 0.01f)) m_DragState = 2;
        if (m_DragState == 2) {
            if (alt) {
                // With a frame factor of 1, a dy of 0.05 turns by -0.2 radians. The sum stays
                // unsnapped, so that slow turning can build up to the next step.
                m_PendingRotationSum.x += -(ff * 0.1f) * (40.0f * dy);
                m_PendingRotationSum =
                    Vec3(WrapTurn(m_PendingRotationSum.x), WrapTurn(m_PendingRotationSum.y), WrapTurn(m_PendingRotationSum.z));
                m_PendingRotation = m_PendingRotationSum;
                if (m_SnapFlags[1]) {
                    // Snapping cuts down to the step below: a sum of 27 degrees shows as 20. The
                    // wrap above keeps the sum from going negative, where the remainder would cut
                    // the other way.
                    m_PendingRotation.x -= std::fmod(m_PendingRotationSum.x, kTenDegrees);
                    m_PendingRotation.y -= std::fmod(m_PendingRotationSum.y, kTenDegrees);
                    m_PendingRotation.z -= std::fmod(m_PendingRotationSum.z, kTenDegrees);
                }
                // Library objects turn at once and their items record the angles. For a path or
                // coaster the rotation is just kept in the pending state.
                if (library) {
                    Vec3 direction, up;
                    Zelta::AnglesToDirection(m_PendingRotation, direction, up);
                    for (std::size_t i = 0; i < m_PendingObjects.size(); ++i) {
                        Zelta::zeInstanceObjects* objects = m_PendingObjects[i];
                        if (!objects) continue;
                        SetPlacedObjectOrientation(objects, objects->m_Instance, direction, up, 0);
                        if (i < m_PendingItems.size() && m_PendingItems[i]) m_PendingItems[i]->m_Rotation = m_PendingRotation;
                    }
                }
            } else {
                PlacePendingScale(*pad, ff, dx, dy, usage);
            }
        }
    }
    return finish();
}

// Works in three ways: pads grow in x and z by added amounts, other library objects are multiplied
// by a factor, and a path turns its scale into a width. m_PendingScaleSum keeps the value before
// snapping, and m_PendingScale is what gets applied.
void zeGame::PlacePendingScale(const Zelta::zeVirtualPad& pad, float ff, float dx, float dy, std::int32_t usage) {
    const bool library = m_PendingCoaster == -1;
    const bool shift = IsKeyDown(sys::input::VK_SHIFT), ctrl = IsKeyDown(sys::input::VK_CONTROL);
    // Never below the floor: one frame of a fast drag could otherwise turn the scale negative.
    const float g = std::max(1.0f - (ff * 0.1f) * (40.0f * dy), kSmallestFrameScale);
    if (library && IsPad(usage)) {
        // Pads grow in x and z by the cursor's travel at the camera's height above the ground.
        Zelta::zeICamera* camera = ActiveCamera();
        const Vec3 eye = camera ? camera->GetPosition() : Vec3(0, 0, 0);
        float h = TerrainHeightAt(eye);
        // Over enabled water the ground counts as at least 3 above the water level. With the eye
        // at 103 and a ground height of 20, c below comes to 80, so the same cursor travel sizes
        // more from higher up.
        if (m_Water && m_Water->m_Enabled && h < m_Water->m_HeightLevel + 3.0f) h = m_Water->m_HeightLevel + 3.0f;
        h = std::clamp(h, 1.0f, 1000.0f);
        const float c = eye.y - (h + 3.0f);
        Vec3 ground;
        Zelta::zeIInstance* own =
            !m_PendingObjects.empty() && m_PendingObjects.front() ? m_PendingObjects.front()->m_Instance : nullptr;
        if (ctrl && shift && usage == 3 && own && ScreenToGround(ground, pad.m_MouseX, pad.m_MouseY)) {
            // The halving here and the doubling below cancel out, so a travel of 0.01 at c = 80
            // changes the size by 0.8. The pad grows when the cursor is farther from its centre
            // than in the last frame and shrinks otherwise; the first frame compares with 0 and so
            // grows.
            const float step = std::sqrt(dx * dx + dy * dy) * c / 2.0f;
            const Vec3 at = own->GetPosition();
            Vec3 toward(ground.x - at.x, 0.0f, ground.z - at.z);
            const float distance = sys::math::Vec3Length(toward);
            const float signedStep = distance > m_SizeDragLast ? 2.0f * step : -2.0f * step;
            // The cursor's direction in the pad's own frame decides which sides grow.
            const Vec3 forward = own->GetDirection() ? *own->GetDirection() : Vec3(0, 0, 1);
            const float yaw = std::atan2(forward.x, forward.z);
            const float cy = std::cos(yaw), sy = std::sin(yaw);
            // Absolute values make opposite sides count alike. At yaw 0, an offset of 3 in x and 4
            // in z gives shares of 0.6 and 0.8; at a quarter turn the shares swap.
            Vec3 local(std::fabs(toward.x * cy - toward.z * sy), 0.0f, std::fabs(toward.x * sy + toward.z * cy));
            if (sys::math::Vec3Length(local) > 1e-6f) sys::math::Vec3Normalize(&local, local);
            m_PendingScale.x += signedStep * local.x;
            m_PendingScale.z += signedStep * local.z;
            m_SizeDragLast = distance;
        } else {
            // Without those keys both sides change equally, by the larger of the two motions. At c
            // = 80, a dx of 0.02 and a dy of 0.01 give 0.16 and -0.08, and the pad grows by 0.16.
            const float across = 0.1f * dx * c, along = -0.1f * dy * c;
            const float change = std::fabs(across) > std::fabs(along) ? across : along;
            m_PendingScale.x += change;
            m_PendingScale.z += change;
        }
        m_PendingScale.x = std::max(m_PendingScale.x, 1.0f);
        m_PendingScale.z = std::max(m_PendingScale.z, 1.0f);
        m_PendingScaleSum = m_PendingScale;
        // The texture repeats once per whole unit of size.
        const float u = std::max(std::floor(m_PendingScale.x), 1.0f), v = std::max(std::floor(m_PendingScale.z), 1.0f);
        if (own)
            if (Zelta::zeIGroup* group = own->GetGroup(0); group && group->GetElementCount() > 0)
                if (Zelta::zeIElement* element = group->GetElement(0)) element->SetPair(u, v);
        // The same tiling goes to the description's first part, so that the scene's record agrees
        // with what the element shows.
        const Zelta::SceneRecord* scene = CurrentScene();
        const Zelta::SceneItem* item = m_PendingItems.empty() ? nullptr : m_PendingItems.front();
        if (scene && item && item->m_MeshDescIndex >= 0 && item->m_MeshDescIndex < scene->GetMeshDescCount())
            if (Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(item->m_MeshDescIndex)];
                desc && !desc->m_PartList.empty() && desc->m_PartList[0])
                desc->m_PartList[0]->m_Tiling = {u, v};
    } else {
        // With a frame factor of 1, a dy of 0.05 gives a factor of 0.8, and a dy of 0.3 would give
        // -0.2 but is held at 0.1. On library objects Shift or Y limits it to the height and Ctrl
        // to the ground plan; a path ignores these keys.
        Vec3 factors(g, g, g);
        if (library) {
            if (shift || IsKeyDown('Y'))
                factors = Vec3(1.0f, g, 1.0f);
            else if (ctrl)
                factors = Vec3(g, 1.0f, g);
        }
        m_PendingScaleSum = Zelta::Vec3Modulate(m_PendingScaleSum, factors);
        m_PendingScale = m_PendingScaleSum;
    }
    // With scale snap on, 2.7 is applied as 2. The sum keeps 2.7, and an object scaled by factor
    // goes on from there in the next frame.
    if (m_SnapFlags[2]) {
        m_PendingScale.x = m_PendingScaleSum.x - std::fmod(m_PendingScaleSum.x, 1.0f);
        m_PendingScale.y = m_PendingScaleSum.y - std::fmod(m_PendingScaleSum.y, 1.0f);
        m_PendingScale.z = m_PendingScaleSum.z - std::fmod(m_PendingScaleSum.z, 1.0f);
    }
    if (library) {
        for (std::size_t i = 0; i < m_PendingObjects.size(); ++i) {
            Zelta::zeInstanceObjects* objects = m_PendingObjects[i];
            if (!objects) continue;
            SetPlacedObjectScale(objects, objects->m_Instance, m_PendingScale.x, m_PendingScale.y, m_PendingScale.z, 0);
            if (i < m_PendingItems.size() && m_PendingItems[i]) m_PendingItems[i]->m_Scale = m_PendingScale;
        }
        // What follows is for a path or coaster, which has no pending objects to size. A scale of
        // 1.5 in x is entered as a width of 48.
        return;
    }
    // A path's width follows the drag; the dialog checks it as if typed.
    if (zeIToolWindows* tools = GetToolWindows())
        tools->EnterPathWidth(sys::os::Utf8ToWide(sys::os::Format("%f", 32.0f * m_PendingScale.x)));
}
