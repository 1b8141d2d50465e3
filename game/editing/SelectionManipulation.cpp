// Moving, turning and sizing what is already placed: the selected scene items, or the selected
// parts of compound meshes while the scenery builder edits them. Every frame of a press works on
// the cursor's step since the frame before.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/Instance.h"
#include "engine/core/MathHelpers.h"
#include "engine/framework/VirtualPad.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/EditorToolState.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/placement/Veg.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"
#include "sys/os/ErrorSink.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

constexpr int kLeftButton = 19;
constexpr float kFullTurn = 6.2831855f;
// The step that snapped builder rotations are cut to in TurnSelection.
constexpr float kTenDegrees = 10.0f * Zelta::kDegreesToRadians;
// A drag shrinks by at most this factor a frame: a fast drag never mirrors or flattens anything.
constexpr float kSmallestFrameScale = 0.1f;
constexpr std::int32_t kInstancesPage = 3;

bool AltDown() {
    return IsKeyDown(sys::input::VK_MENU) || IsKeyDown(sys::input::VK_LMENU) || IsKeyDown(sys::input::VK_RMENU);
}

// Without an editor or its tool state the answer is 2. Callers test only for 0, so a missing
// editor counts as not bound to the terrain.
std::int32_t EditorTerrainBinding() {
    zeIEditorServices* editor = GetEditorServices();
    const EditorToolState* tools = editor ? editor->GetToolState() : nullptr;
    return tools ? tools->terrainBinding : 2;
}

// Once into [0, 2π): above a full turn one turn off, then below zero one turn on.
float WrapTurn(float a) {
    // One correction is enough because callers add a single frame's step to an angle already in
    // range: 6.4 becomes about 0.117 and -0.1 about 6.183. A step of more than a full turn would
    // stay out of range.
    if (a >= kFullTurn) a -= kFullTurn;
    if (a < 0.0f) a += kFullTurn;
    return a;
}
Vec3 WrapTurns(const Vec3& a) { return Vec3(WrapTurn(a.x), WrapTurn(a.y), WrapTurn(a.z)); }

// The item changes only while it is a placed, selected one.
bool Manipulable(const Zelta::SceneItem* item) {
    // The order matters, since each test guards the next dereference. Callers then use
    // item->m_Objects->m_Instance without testing it again.
    return item && item->m_Kind != Zelta::SceneItem::kAttachedToNode && item->Selected() == 1 && item->m_Objects &&
           item->m_Objects->m_Instance;
}

// The camera's flat forward and its right, from its rotation angles.
void MoveAxes(Zelta::zeICamera* camera, Vec3& forward, Vec3& right) {
    // These world axes remain when there is no camera or it has no rotation, so a drag still moves
    // along Z and X.
    forward = Vec3(0, 0, 1);
    right = Vec3(1, 0, 0);
    if (!camera || !camera->GetRotation()) return;
    Vec3 look, up;
    Zelta::AnglesToDirection(*camera->GetRotation(), look, up);
    // Up crossed with look gives right: (0,1,0) x (0,0,1) = (1,0,0), which matches the default
    // above.
    sys::math::Vec3Cross(&right, up, look);
    sys::math::Vec3Normalize(&right, right);
    const Vec3 flat(look.x, 0.0f, look.z);
    // Looking straight up or down leaves almost no flat part to normalize, so forward then stays
    // +Z instead of dividing by nearly zero.
    if (sys::math::Vec3Length(flat) > 1e-6f) sys::math::Vec3Normalize(&forward, flat);
}

}  // namespace

// Decides for one item in one frame's step. The amount is the caller's scaled vertical step, and
// answeredYes is shared by the caller's whole loop, so one Yes unbolts the later bolted items of
// that step without another box.
bool zeGame::MayChangeBoltedItem(Zelta::SceneItem& item, float amount, bool& answeredYes) {
    if (!item.m_Bolted) return true;
    if (std::fabs(amount) <= 0.01f) return false;
    // A No holds for the item until the button goes up, so a held drag is not a box a frame.
    if (std::find(m_ItemBoltRefused.begin(), m_ItemBoltRefused.end(), &item) != m_ItemBoltRefused.end()) return false;
    if (!answeredYes) {
        const sys::os::MessageResult answer =
            sys::os::ShowMessage({L"This Object has been bolted.  Would you like to unbolt?", L"Unbolt?",
                                  sys::os::MessageIcon::None, sys::os::MessageButtons::YesNo});
        if (answer != sys::os::MessageResult::Yes) {
            // Only the address is kept, for comparison. ManipulateSelection empties the list when
            // the button goes up, so the next press asks again.
            m_ItemBoltRefused.push_back(&item);
            return false;
        }
    }
    // The bolt stays off after the drag, so later frames pass at the first test.
    item.m_Bolted = 0;
    answeredYes = true;
    return true;
}

// Runs one frame of a press in three states: button up resets the press, the first frame down
// records the cursor, and each later frame applies the step since the last one. The cursor value
// (-1, -1) marks that no press is running.
int zeGame::ManipulateSelection(const Zelta::zeVirtualPad& pad, float ff) {
    m_PlaceCursor = Vec2(-1.0f, -1.0f);
    const Vec2 cursor(pad.m_MouseX, pad.m_MouseY);
    if (pad.m_Buttons[kLeftButton] == 0) {
        m_ManipCursor = Vec2(-1.0f, -1.0f);
        m_ItemBoltRefused.clear();
        m_MovedItems.clear();
        m_MovedRaw.clear();
        return 1;
    }
    if (m_ManipCursor.x == -1.0f && m_ManipCursor.y == -1.0f) {
        // Without this frame the first step would be measured from (-1, -1) and the selection
        // would jump.
        m_ManipCursor = cursor;  // the press frame only records the cursor
        m_MovedItems.clear();
        m_MovedRaw.clear();
        // Flags written directly since the last step join the list here: the drag walks only it.
        if (Zelta::SceneRecord* scene = CurrentScene()) scene->GatherSelectedItems();
        return 1;
    }
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    const std::int32_t mode = builder ? builder->GetBuilderState().m_Mode : BuilderState::kWorld;
    const bool alt = AltDown(), ctrl = IsKeyDown(sys::input::VK_CONTROL);
    const float dy = cursor.y - m_ManipCursor.y;
    // Mode 1 turns, mode 2 scales and the rest move, except that in mode 0 Alt alone turns. Ctrl
    // with Alt outside modes 1 and 2 does nothing.
    if (m_TransformMode == 1 || (m_TransformMode == 0 && alt && !ctrl))
        TurnSelection(ff, dy, mode);
    else if (m_TransformMode == 2)
        ScaleSelection(ff, dy, mode);
    else if (!(ctrl && alt))
        MoveSelection(ff, m_ManipCursor, cursor, mode);
    zeIEditorServices* editor = GetEditorServices();
    if (editor && editor->GetMeshPage() == kInstancesPage) editor->ReinitMeshDialog();
    // Stored even when no branch ran, so travel made while Ctrl and Alt are held is not applied in
    // one jump once they are released.
    m_ManipCursor = cursor;
    return 1;
}

void zeGame::TurnSelection(float ff, float dy, std::int32_t builderMode) {
    // Works out to -4 * ff * dy radians: with ff 1 and dy 0.05 the turn is -0.2, about -11.5
    // degrees.
    const float g = -(ff * 0.1f) * (40.0f * dy);
    // X is the default axis. Shift and Alt choose Y and Z only in mode 1, because in mode 0 Alt is
    // what started the turn.
    Vec3 turn(g, 0.0f, 0.0f);
    if (m_TransformMode == 1 && IsKeyDown(sys::input::VK_SHIFT))
        turn = Vec3(0.0f, g, 0.0f);
    else if (m_TransformMode == 1 && AltDown())
        turn = Vec3(0.0f, 0.0f, g);

    if (builderMode == BuilderState::kEditParts) {
        zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
        if (!builder) return;
        BuilderState& s = builder->GetBuilderState();
        // A copy, not a reference: ApplyTransform needs the state from before the edits below.
        const BuilderState previous = s;
        // The reference angles collect the unsnapped turn and only m_Rotation is snapped. At 3
        // degrees a frame the reference goes 3, 6, 9, 12 while the part shows 0, 0, 0, 10; feeding
        // the snapped value back would lose every small step.
        s.m_RotationRef = WrapTurns(s.m_RotationRef + turn);
        s.m_Rotation = s.m_RotationRef;
        if (m_SnapFlags[1]) {
            // The wrapped angles are not negative, so this cuts downward: 37 degrees becomes 30.
            s.m_Rotation.x -= std::fmod(s.m_Rotation.x, kTenDegrees);
            s.m_Rotation.y -= std::fmod(s.m_Rotation.y, kTenDegrees);
            s.m_Rotation.z -= std::fmod(s.m_Rotation.z, kTenDegrees);
        }
        builder->ApplyTransform(previous);
        return;
    }
    if (builderMode != BuilderState::kWorld) return;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    bool answeredYes = false;
    for (std::size_t i = 0; i < scene->selectedItems.size(); ++i) {
        Zelta::SceneItem* item = scene->selectedItems[i];
        if (!Manipulable(item) || !MayChangeBoltedItem(*item, 40.0f * dy, answeredYes)) continue;
        Zelta::zeIInstance* instance = item->m_Objects->m_Instance;
        Vec3 angles;
        const Vec3 d0 = instance->GetDirection() ? *instance->GetDirection() : Vec3(0, 0, 1);
        const Vec3 u0 = instance->GetUp() ? *instance->GetUp() : Vec3(0, 1, 0);
        // The starting angles come from the instance's own axes, not from item->m_Rotation, so the
        // turn continues from what is shown. The result is then written to both, which keeps them
        // in step.
        Zelta::DirectionToAngles(d0, u0, angles);
        angles = WrapTurns(angles + turn);
        Vec3 direction, up;
        Zelta::AnglesToDirection(angles, direction, up);
        item->m_Rotation = angles;
        SetPlacedObjectOrientation(item->m_Objects.get(), instance, direction, up, 1);
    }
}

void zeGame::ScaleSelection(float ff, float dy, std::int32_t builderMode) {
    // With ff 1, a dy of 0.05 gives 0.8 and -0.05 gives 1.2. A dy of 0.3 would give -0.2 and is
    // held at 0.1.
    const float f = std::max(1.0f + (-(ff * 0.1f) * (40.0f * dy)), kSmallestFrameScale);
    Vec3 factors(f, f, f);
    // Shift sizes the height alone and Alt the footprint alone; with both held, Shift wins.
    if (IsKeyDown(sys::input::VK_SHIFT))
        factors = Vec3(1.0f, f, 1.0f);
    else if (AltDown())
        factors = Vec3(f, 1.0f, f);

    if (builderMode == BuilderState::kEditParts) {
        zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
        if (!builder) return;
        BuilderState& s = builder->GetBuilderState();
        const BuilderState previous = s;
        s.m_ScaleRef = Zelta::Vec3Modulate(s.m_ScaleRef, factors);
        s.m_Scale = s.m_ScaleRef;
        const std::int32_t list = s.m_CurrentList;
        if (list == BuilderState::kSquare || list == BuilderState::kCylinder || list == BuilderState::kCone ||
            list == BuilderState::kTorus) {
            // The texture repeats once per 20 units.
            const float depth = list == BuilderState::kCylinder || list == BuilderState::kCone ? s.m_Scale.y : s.m_Scale.z;
            // Whole repeats, at least one: a size of 50 gives 2, and 15 gives 1. Cylinders and
            // cones take the second count from their height, the other two shapes from Z. This
            // runs before the snap, so it uses the unsnapped size.
            s.m_TextureScale[0] = std::max(1.0f, std::trunc(s.m_Scale.x / 20.0f));
            s.m_TextureScale[1] = std::max(1.0f, std::trunc(depth / 20.0f));
        }
        if (m_SnapFlags[2]) {
            s.m_Scale.x -= std::fmod(s.m_ScaleRef.x, 1.0f);
            s.m_Scale.y -= std::fmod(s.m_ScaleRef.y, 1.0f);
            s.m_Scale.z -= std::fmod(s.m_ScaleRef.z, 1.0f);
        }
        builder->ApplyTransform(previous);
        return;
    }
    if (builderMode != BuilderState::kWorld) return;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    bool answeredYes = false, first = true;
    for (std::size_t i = 0; i < scene->selectedItems.size(); ++i) {
        Zelta::SceneItem* item = scene->selectedItems[i];
        if (!Manipulable(item) || !MayChangeBoltedItem(*item, 40.0f * dy, answeredYes)) continue;
        Zelta::zeIInstance* instance = item->m_Objects->m_Instance;
        // Factors multiply the instance's present scale, so the frames of a drag compound: two
        // steps of 0.8 leave 0.64.
        const Vec3 scale = Zelta::Vec3Modulate(instance->GetScale() ? *instance->GetScale() : Vec3(1, 1, 1), factors);
        item->m_Scale = scale;
        SetPlacedObjectScale(item->m_Objects.get(), instance, scale.x, scale.y, scale.z, 1);
        if (!first) continue;
        // Cleared before the vegetation tests, so only the first item changed can set the pending
        // scale. If that one is no plant, plants later in the selection do not.
        first = false;
        // A tree or hedge sized here sizes the next one placed from the same catalogue item.
        const std::int32_t index = item->m_MeshDescIndex;
        if (index < 0 || index >= scene->GetMeshDescCount()) continue;
        const Zelta::MeshDesc* desc = scene->meshDescs[static_cast<std::size_t>(index)];
        if (!desc || desc->m_Kind != Zelta::MeshDesc::kVegetation) continue;
        for (std::size_t v = 0; v < m_VegList.size(); ++v) {
            const zeVeg* veg = m_VegList[v];
            if (!veg || !veg->m_Loaded) continue;
            const bool same = std::any_of(veg->m_Vegs.begin(), veg->m_Vegs.end(),
                                          [index](const zeXMLVeg& record) { return record.m_MeshDescIndex == index; });
            if (!same) continue;
            // The pending index is the position in m_VegList of the first loaded entry that holds
            // this description, not the description's own index.
            m_PendingLibraryIndex = static_cast<std::int32_t>(v);
            m_PendingLibraryKind = 0;
            m_PendingScale = m_PendingScaleSum = scale;
            break;
        }
    }
}

void zeGame::MoveSelection(float ff, const Vec2& from, const Vec2& to, std::int32_t builderMode) {
    const float dx = 300.0f * (to.x - from.x), dy = 300.0f * (to.y - from.y);
    const bool shift = IsKeyDown(sys::input::VK_SHIFT), ctrl = IsKeyDown(sys::input::VK_CONTROL), alt = AltDown();
    Vec3 forward, right;
    MoveAxes(ActiveCamera(), forward, right);
    // Farther from the pivot the drag reaches farther: one to four times between 100 and 1000.
    const float k = (std::clamp(m_CameraDistance, 100.0f, 1000.0f) - 100.0f) / 900.0f * 3.0f;
    // Shift turns the drag into a pure height change, with both flat steps zero. That also keeps
    // focusOn from moving the camera while something is raised.
    const float rise = shift ? -dy * ff * (1.0f + k) : 0.0f;
    const float F = shift ? 0.0f : -dy * ff * (1.0f + k);
    const float S = shift ? 0.0f : dx * ff * (1.0f + k);
    auto focusOn = [&](const Vec3& point) {
        if (F > 0.2f || S > 0.2f) {
            m_FocusTarget = point;
            FocusCameraOnTarget();
        }
    };
    // Snapped heights go to whole units, never below 1.
    auto snap = [this](Vec3 p) {
        if (!m_SnapToGrid) return p;
        p.x = Zelta::SnapToGrid(p.x, m_GridSize);
        p.z = Zelta::SnapToGrid(p.z, m_GridSize);
        p.y = std::max(Zelta::SnapToGrid(p.y, 1.0f), 1.0f);
        return p;
    };

    if (builderMode == BuilderState::kEditParts) {
        zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
        if (!builder) return;
        BuilderState& s = builder->GetBuilderState();
        const BuilderState previous = s;
        Vec3 raw = s.m_PositionRef;
        if (shift)
            raw.y += rise;
        else
            raw = raw + forward * F + right * S;
        Vec3 shown = snap(raw);
        // Both points are held to the limits, so the reference stores no overshoot: after a long
        // drag past 1000, the first step back down shows at once.
        if (raw.y < 1.0f || raw.y > 1000.0f) raw.y = shown.y = std::clamp(raw.y, 1.0f, 1000.0f);
        if (EditorTerrainBinding() == 0) {
            const float h = TerrainHeightAt(shown);
            // Comes after the limits, so the terrain has the last word. Its height is read at the
            // snapped point, where the part will stand.
            shown.y = std::max(shown.y, h);
            raw.y = std::max(raw.y, h);
        }
        s.m_Position = shown;
        s.m_PositionRef = raw;
        builder->ApplyTransform(previous);
        focusOn(shown);
        return;
    }
    if (builderMode != BuilderState::kWorld) return;
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    Vec3 groundFrom, groundTo;
    const bool grounded = ScreenToGround(groundFrom, from.x, from.y) && ScreenToGround(groundTo, to.x, to.y);
    // How far the ground point under the cursor travelled in this step. It counts only when both
    // cursor positions hit the ground; otherwise items move along the camera axes.
    const Vec3 G = grounded ? groundTo - groundFrom : Vec3(0, 0, 0);
    const std::int32_t appBinding = EditorTerrainBinding();
    bool answeredYes = false;
    for (std::size_t i = 0; i < scene->selectedItems.size(); ++i) {
        Zelta::SceneItem* item = scene->selectedItems[i];
        if (!Manipulable(item) || !MayChangeBoltedItem(*item, dy, answeredYes)) continue;
        Zelta::zeInstanceObjects& objects = *item->m_Objects;
        Zelta::zeIInstance* instance = objects.m_Instance;
        // The selection keeps its order through a press: the item's raw point is at its own index.
        const bool known = i < m_MovedItems.size() && m_MovedItems[i] == item;
        // The raw point gathers steps smaller than a grid cell. Starting from the snapped centre
        // each frame could hold a slow drag in place.
        Vec3 p = known ? m_MovedRaw[i] : instance->GetCentre();
        const bool snapping = ctrl && !alt;
        bool descending = false;
        if (shift) {
            p.y += rise;
            if (rise > 0.0f)
                objects.m_Lifted = 1;
            else
                descending = true;
        } else if (snapping) {
            // The cursor placement snaps the item to a path or pad, or gives the point under the cursor.
            m_PendingObjects.assign(1, &objects);
            m_PendingItems.assign(1, item);
            // PlaceAtCursor takes its input from the pending fields and leaves its result in
            // m_PendingPosition. The two lists hold just this item for the call and are emptied
            // right after, so it does not stay pending.
            m_PendingPosition = p;
            const bool snapped = (PlaceAtCursor(0, Vec3(0, 0, 0)) & 0xFF) != 0;
            m_PendingObjects.clear();
            m_PendingItems.clear();
            p = m_PendingPosition;
            if (snapped) {
                instance->SetCentre(p.x, p.y, p.z);
                continue;
            }
        } else if (grounded && objects.m_Lifted != 1 && appBinding != 0) {
            // Used for items that are not lifted, so they keep pace with the ground under the
            // cursor.
            p = p + G;
        } else {
            p = p + forward * F + right * S;
        }
        if (!snapping) {
            if (!known) {
                // Skipped items leave gaps, filled with null so that they never match a real item.
                // Both lists keep one length, which makes the m_MovedRaw read above valid whenever
                // the item is known.
                m_MovedItems.resize(std::max(m_MovedItems.size(), i + 1), nullptr);
                m_MovedRaw.resize(m_MovedItems.size());
                m_MovedItems[i] = item;
            }
            m_MovedRaw[i] = p;
            p = snap(p);
            p.y = std::clamp(p.y, 1.0f, 1000.0f);
            const float h = TerrainHeightAt(p);
            // A bound item that is not lifted sits exactly on the terrain, whatever the snap and
            // the limits gave. Raising it with Shift sets m_Lifted and frees it from this.
            if (objects.m_Lifted != 1 && objects.m_TerrainBinding == 0) {
                p.y = h;
            } else if (descending && p.y < h) {
                if (objects.m_TerrainBinding == 0) p.y = h;
                // Lowering an item to the ground ends its lift, so later drags follow the terrain
                // again. A bound item at 12 over ground at 10, lowered by 3, reaches 9, is put at
                // 10 and loses the mark.
                objects.m_Lifted = 0;
            }
        }
        item->m_Position = p;
        SetPlacedObjectPosition(&objects, instance, p.x, p.y, p.z, snapping ? 0 : 1, 1);
        focusOn(p);
    }
}
