// Placing in the view. The scenery builder while it builds (modes 1 and 2): its objects follow
// the surface under the cursor or are raised, turned and (with an imported train) slid along the
// track; a drag turns or scales them; a click commits them into the current compound mesh. The
// light tool while it places: its markers hover above the surface and a click adds the light.
#include <algorithm>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/mesh/MeshManager.h"
#include "engine/project/Project.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "engine/spline/FollowSpline.h"
#include "engine/spline/FollowSplineInstance.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/LightToolState.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/CurrentScene.h"
#include "game/core/Game.h"
#include "game/editing/SceneItemSelection.h"
#include "game/editing/ViewEditingMath.h"
#include "game/editing/ViewPickQuery.h"
#include "sys/input/InputSource.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/math/Math.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

// Indices into the pad's m_Buttons and m_PreviousButtons; reading both arrays is how the update in
// which the button comes up is told from plain hovering.
constexpr int kLeftButton = 19, kRightButton = 20;
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.2831855f;
// Snaps x and z of a placed point, and doubles as the height above a snapped point from which the
// surface beneath it is probed.
constexpr float kGrid = 10.0f;
// Taken off y on a hover update that hits nothing, which puts the objects far below the terrain.
constexpr float kSunk = 100000.0f;
// Cursor travel, in the pad's units, that a hover must exceed before it turns the objects. A hover
// that follows the surface also keeps its old cursor until then, so slow motion adds up instead of
// being lost.
constexpr float kMoved = 0.005f;
// Summed vertical travel above which a held button counts as a drag; up to this the release still
// commits. Two updates of 0.0015 make 0.003 and so a drag.
constexpr float kClickTravel = 0.002f;
constexpr float kTenDegrees = 0.1745329201221466f;

// Null when there is no input manager; both placement updates then return and leave the objects
// where they are.
Zelta::zeVirtualPad* PadZero() {
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    return input ? input->GetPadState(0) : nullptr;
}

bool AltDown() {
    return IsKeyDown(sys::input::VK_MENU) || IsKeyDown(sys::input::VK_LMENU) || IsKeyDown(sys::input::VK_RMENU);
}

// Nearest multiple, halves away from zero.
float RoundHalfAway(float v) { return v < 0.0f ? -std::floor(-v + 0.5f) : std::floor(v + 0.5f); }

bool Placing(std::int32_t mode) { return mode == BuilderState::kPlace || mode == BuilderState::kPlaceThenEdit; }

// The builder's own objects at the cursor answer no pick while the cursor is probed.
struct HideBuilderObjects {
    // Saves each instance's mode before setting 1, so that the destructor can put the saved modes
    // back however the scope is left.
    explicit HideBuilderObjects(BuilderState& state) {
        for (auto& list : state.m_ObjectLists)
            for (EditorInstanceRecord& r : list)
                if (r.m_pInstance2) {
                    hidden.push_back({r.m_pInstance2, r.m_pInstance2->GetMode()});
                    r.m_pInstance2->SetMode(1);
                }
    }
    ~HideBuilderObjects() {
        for (const auto& [instance, mode] : hidden) instance->SetMode(mode);
    }
    // A copy would restore the same modes a second time, perhaps after they had been changed
    // again, so copying is ruled out.
    HideBuilderObjects(const HideBuilderObjects&) = delete;
    HideBuilderObjects& operator=(const HideBuilderObjects&) = delete;
    // Plain pointers: the object lists must keep these instances alive until the scope ends.
    std::vector<std::pair<Zelta::zeIInstance*, int>> hidden;
};

// Every record of every list moves by `delta`.
void MoveRecords(BuilderState& state, const Vec3& delta) {
    // Moving by a difference keeps the objects' offsets from one another and from the state's
    // position. Callers pass the new position minus the old one.
    for (auto& list : state.m_ObjectLists)
        for (EditorInstanceRecord& r : list) r.m_Position = r.m_Position + delta;
}

// Null for an index outside the lists that really exist, which may be fewer than kListCount;
// callers take null as nothing to change or commit. The pointer holds only until m_ObjectLists is
// resized.
std::vector<EditorInstanceRecord>* CurrentList(BuilderState& state) {
    if (state.m_CurrentList < 0 || state.m_CurrentList >= static_cast<std::int32_t>(state.m_ObjectLists.size()))
        return nullptr;
    return &state.m_ObjectLists[static_cast<std::size_t>(state.m_CurrentList)];
}

// One component into [0, 2π) by one turn either way.
float WrapOnce(float v) {
    // One turn is enough while the input is less than a turn out of range: 6.5 becomes about 0.217
    // and -0.2 about 6.083, but 13 would still come out above the range.
    if (v >= kTwoPi) return v - kTwoPi;
    if (v < 0.0f) return v + kTwoPi;
    return v;
}

// A hover with Alt turns the tool to face the way the cursor moves, in quarter turns of the
// view: the heading π + δs, δs the camera's flattened yaw less the motion's, rounded to a
// quarter turn. The latch tells whether δ lay between an eighth and a quarter of a turn off it.
float HeadingOfMotion(Zelta::zeICamera* camera, float dx, float dy, std::uint8_t& latch) {
    // Serves as the view direction when there is no camera or the camera gives none.
    Vec3 forward(0, 0, 1);
    if (camera && camera->GetDirection()) forward = *camera->GetDirection();
    // With the view along +z, a motion of dx > 0, dy = 0 gives 0 - π/2, already a whole quarter
    // turn, and the function returns π/2, which is +x. A motion of dx = 0, dy < 0 gives -π and
    // returns 0, straight ahead.
    const float delta = std::atan2(forward.x, forward.z) - std::atan2(dx, dy);
    const float snapped = Zelta::SnapToGrid(delta, kPi * 0.5f);
    const float off = std::fabs(delta - snapped);
    latch = off > kPi / 8.0f && off <= kPi / 4.0f ? 1 : 0;
    return snapped + kPi;
}

// A turning drag: the base turned by `delta` about the heading, each component wrapped once
// into [0, 2π), becomes value and base; with snapping the value is cut to 10-degree steps.
// Returns the change of the value.
Vec3 TurnByDrag(Vec3& rotation, Vec3& base, float delta, bool snap) {
    // Kept so that the caller can add the same change to records that have rotations of their own.
    const Vec3 was = rotation;
    // The base gathers the motion uncut; were the cut value fed back, small steps would be lost at
    // each update. From a base of 0.30 a delta of 0.10 gives 0.40; snapped, the value is two
    // steps, 0.349, while the base stays at 0.40.
    base = base + Vec3(delta, 0.0f, 0.0f);
    base = Vec3(WrapOnce(base.x), WrapOnce(base.y), WrapOnce(base.z));
    rotation = base;
    if (snap) {
        // Taking off the remainder goes down to the step below, not to the nearest one: 0.34
        // becomes 0.1745, although 0.349 is closer.
        rotation.x -= std::fmod(rotation.x, kTenDegrees);
        rotation.y -= std::fmod(rotation.y, kTenDegrees);
        rotation.z -= std::fmod(rotation.z, kTenDegrees);
    }
    // Holds nearly a whole turn when the base has wrapped: a value going from 6.2 to 0.1 gives
    // -6.1, which is the same heading once added.
    return rotation - was;
}

// A scaling drag: factor times the base becomes value and base; with snapping the value is cut
// to whole units. `keep` bounds every result. Returns the change of the value.
template <class Keep>
Vec3 GrowByDrag(Vec3& scale, Vec3& base, const Vec3& factor, bool snap, Keep keep) {
    const Vec3 was = scale;
    // The uncut product becomes the base, so growth of less than a unit per update still adds up
    // under snapping: 10.6 times 1.05 is 11.13, and the value is 11.
    base = Vec3(keep(factor.x * base.x), keep(factor.y * base.y), keep(factor.z * base.z));
    scale = base;
    // `keep` runs again because the cut can leave its range: 0.7 is cut to 0, which a lower bound
    // of 0.1 lifts to 0.1.
    if (snap) scale = Vec3(keep(std::floor(scale.x)), keep(std::floor(scale.y)), keep(std::floor(scale.z)));
    return scale - was;
}

}  // namespace

// Tries the scenery first, through a pick event sent to the world, then the terrain by a direct
// pick. Shift skips the scenery; without Shift, Ctrl lets static meshes take part. `point` is
// written only when the result is true, and `terrainTested` tells the caller that a hit came from
// the terrain.
bool zeGame::PickUnderCursorForBuilder(const Zelta::zeVirtualPad& pad, bool shift, bool ctrl, Vec3& point,
                                       bool& terrainTested) {
    terrainTested = false;
    zeView::zeCursorRay ray;
    if (!zeView::ViewRay(ActiveCamera(), pad, ray)) return false;
    const Zelta::zePickRay segment{ray.origin, ray.end};
    Zelta::IZelta* root = Zelta::GetZelta();
    if (!shift && root && m_WorldEvents) {
        auto* meshes = Zelta::Mesh::zeMeshManager::PeekInstance();
        auto* terrains = Zelta::Terrain::zeTerrainManager::PeekInstance();
        const std::uint8_t terrainEnabled = terrains ? terrains->IsEnabled() : 1;
        if (meshes) {
            meshes->SetPrimitivePicking(0);
            if (!ctrl) meshes->SetStaticMeshPicking(0);
        }
        // Otherwise the event could report the ground as scenery, and terrainTested would stay
        // false for it.
        if (terrains) terrains->SetEnabled(0);
        // The result, mode and ray must be in place before the event, whose answer is read as soon
        // as Dispatch returns. Blanking the result keeps an earlier hit from being taken for this
        // one.
        root->SetPickResult(Zelta::zePickResult{});
        root->SetPickMode(3);
        root->SetPickRay(segment);
        m_WorldEvents->Dispatch(Zelta::ZE_EVENT_PICK);
        if (terrains) terrains->SetEnabled(terrainEnabled);
        // Both kinds are switched on outright, whereas the terrains get back the state read before
        // the event.
        if (meshes) {
            meshes->SetPrimitivePicking(1);
            meshes->SetStaticMeshPicking(1);
        }
        const Zelta::zePickResult hit = *root->GetPickResult();
        if (hit.hit == 1) {
            point = hit.position;
            return true;
        }
    }
    if (!m_Terrain) return false;
    terrainTested = true;
    Zelta::zePickResult ground;
    m_Terrain->Pick(&ground, segment);
    if (ground.hit != 1) return false;
    point = ground.position;
    return true;
}

// One update of the light tool. With the button up, a hover turns, raises or moves the markers; a
// held button turns or scales them once its travel makes it a drag; the update that sees the
// release adds a light if the press stayed a click. m_DragState carries the phase between updates:
// 0 idle, 1 pressed, 2 dragging. A 3 found here becomes 4 on the next press, and the release of
// that press clears it without adding a light.
int zeGame::UpdateLightPlacement(LightToolState& light) {
    Zelta::zeVirtualPad* pad = PadZero();
    if (!pad) return 1;
    Zelta::IZelta* root = Zelta::GetZelta();
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    const Vec2 cursor(pad->m_MouseX, pad->m_MouseY);
    const bool left = pad->m_Buttons[kLeftButton] != 0, wasLeft = pad->m_PreviousButtons[kLeftButton] != 0;
    const bool right = pad->m_Buttons[kRightButton] != 0;
    const bool shift = IsKeyDown(sys::input::VK_SHIFT), ctrl = IsKeyDown(sys::input::VK_CONTROL);
    // (-1, -1) marks that no earlier cursor is known. A difference against it would be a jump, so
    // turning and raising wait for the next update.
    const bool hoverValid = !(m_HoverCursor.x == -1.0f && m_HoverCursor.y == -1.0f);
    const float dx = cursor.x - m_HoverCursor.x, dy = cursor.y - m_HoverCursor.y;
    if (!left && !wasLeft && m_DragState == 0) {
        if (hoverValid && std::sqrt(dx * dx + dy * dy) > kMoved && AltDown()) {
            light.m_Rotation = light.m_RotationRaw = Vec3(HeadingOfMotion(ActiveCamera(), dx, dy, m_TurnLatch), 0, 0);
            if (light.HasSelectedGroup())
                for (EditorInstanceRecord& r : light.m_MarkerGroups[static_cast<std::size_t>(light.m_SelectedGroup)])
                    r.m_Rotation = light.m_Rotation;
        }
        if (shift && !ctrl && !right) {
            if (hoverValid) {
                // The raw height gathers the motion, while the shown one is snapped and held at or
                // above the terrain. With a frame factor of 1, dy = -0.01 raises by 3 units.
                light.m_PositionRaw.y += -ff * 300.0f * dy;
                light.m_Position.y = light.m_PositionRaw.y;
                if (m_SnapToGrid) light.m_Position.y = RoundHalfAway(light.m_Position.y);
                light.m_Position.y = std::max(light.m_Position.y, TerrainHeightAt(light.m_Position));
            }
            m_HoverCursor = cursor;
        } else {
            // The markers sit under the cursor and would be picked themselves; their modes come
            // back right after the pick.
            std::vector<std::pair<Zelta::zeIInstance*, int>> hidden;
            for (auto& group : light.m_MarkerGroups)
                for (EditorInstanceRecord& r : group)
                    if (r.m_pInstance2) {
                        hidden.push_back({r.m_pInstance2, r.m_pInstance2->GetMode()});
                        r.m_pInstance2->SetMode(1);
                    }
            Vec3 hit;
            bool terrainTested = false;
            if (PickUnderCursorForBuilder(*pad, shift, ctrl, hit, terrainTested)) {
                // Lights hover above what they stand on.
                light.m_Position = light.m_PositionRaw = hit + Vec3(0.0f, 2.0f, 0.0f);
                // With Ctrl and Shift the stored height replaces the hit's, unless the ground puts
                // the marker higher: a marker at 14 goes up to a stored 20 but stays at 14 over a
                // stored 10.
                const bool above = terrainTested && light.m_Position.y > m_PlacementHeight;
                if (ctrl && shift && !above) light.m_Position.y = light.m_PositionRaw.y = m_PlacementHeight;
                if (m_SnapToGrid) {
                    light.m_Position.x = Zelta::SnapToGrid(light.m_Position.x, kGrid);
                    light.m_Position.z = Zelta::SnapToGrid(light.m_Position.z, kGrid);
                }
            } else {
                light.m_Position.y -= kSunk;
                light.m_PositionRaw.y -= kSunk;
            }
            for (const auto& [instance, mode] : hidden) instance->SetMode(mode);
            if (!hoverValid || std::sqrt(dx * dx + dy * dy) > kMoved) m_HoverCursor = cursor;
        }
        light.PlaceMarkers();
        return 1;
    }
    if (left) {
        // A cursor outside the view neither starts a drag nor carries one on.
        if (g_MouseOutsideView) return 1;
        if (m_DragState == 0) {
            m_DragState = 1;
            sys::input::CursorPoint screen{};
            // The screen position is noted at the press so that the release of a drag can put the
            // cursor back there. If it cannot be read, the cursor stays where the drag ends.
            m_DragStartScreenKnown = sys::input::GetInputSource().GetCursorPos(&screen) ? 1 : 0;
            m_DragStartScreen = Vec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
            m_DragStartCursor = cursor;
            m_SizeDragLast = 0.0f;
        }
        const float fdx = pad->m_MouseX - pad->m_PreviousMouseX, fdy = pad->m_MouseY - pad->m_PreviousMouseY;
        // Vertical travel alone counts: a purely sideways move stays in state 1 and ends as a
        // click.
        m_DragTravel += std::fabs(fdy);
        if (m_DragState == 1 && m_DragTravel > kClickTravel) m_DragState = 2;
        if (m_DragState == 2) {
            std::vector<EditorInstanceRecord>* group =
                light.HasSelectedGroup() ? &light.m_MarkerGroups[static_cast<std::size_t>(light.m_SelectedGroup)]
                                        : nullptr;
            if (AltDown()) {
                // The selected group's markers take the change, not the value, so differences
                // between their rotations survive the drag.
                const Vec3 turn =
                    TurnByDrag(light.m_Rotation, light.m_RotationRaw, -0.1f * ff * (40.0f * fdy), m_SnapFlags[1] != 0);
                if (group)
                    for (EditorInstanceRecord& r : *group) r.m_Rotation = r.m_Rotation + turn;
            } else {
                // Markers have no size limits of their own.
                const Vec3 growth = GrowByDrag(light.m_Scale, light.m_ScaleRaw, DragScaleFactor(fdx, fdy, shift, ctrl),
                                               m_SnapFlags[2] != 0, [](float v) { return v; });
                if (group)
                    for (EditorInstanceRecord& r : *group) r.m_Scale = r.m_Scale + growth;
            }
            light.PlaceMarkers();
        } else if (m_DragState == 3) {
            m_DragState = 4;
        }
        return 1;
    }
    // Gives the cursor back at the place of the press, since a drag works by travel and not by
    // where the cursor ends up.
    if (m_DragState == 2 && Zelta::g_MouseOverView && m_DragStartScreenKnown && !(m_SizeDragLast != 0.0f && ctrl))
        sys::input::GetInputSource().SetCursorPos(static_cast<int>(m_DragStartScreen.x),
                                                  static_cast<int>(m_DragStartScreen.y));
    if (m_DragState == 1 && light.HasSelectedGroup()) {
        Zelta::SceneRecord* scene = CurrentScene();
        if (scene) ClearSceneSelection(0);
        SelectTrackPiece(nullptr, 1, 1);
        SelectSupportPiece(nullptr, 1);
        m_PendingCoaster = -1;
        if (scene) {
            // MakeSceneLight is given the number of lights already there, which is the index the
            // new one gets by the append. The list holds the allocated light as a plain pointer.
            scene->lights.push_back(new Zelta::zeSceneLight(light.MakeSceneLight(scene->lights.size())));
            if (m_Project) m_Project->CreateLightObject(m_World, scene, scene->lights.back(), m_SceneRoot);
        }
    }
    // State 3 outlives the release; the other phases end here with their travel cleared, so that
    // the next press counts from zero.
    if (m_DragState != 3) {
        m_DragState = 0;
        m_DragTravel = 0.0f;
    }
    return 1;
}

// Hands over to the light tool while that one places, and otherwise takes the builder through the
// same hover, drag and release phases as UpdateLightPlacement. Here a hover changes the state's
// position first and then moves the records by the difference, and a click commits through the
// builder.
int zeGame::UpdateBuilderPlacement() {
    // The light tool wins while it places.
    zeIToolWindows* tools = GetToolWindows();
    if (tools && tools->GetLightToolMode() == LightToolState::kPlacing) {
        if (LightToolState* light = tools->GetLightTool()) return UpdateLightPlacement(*light);
    }
    zeISceneryBuilderTools* builder = GetSceneryBuilderTools();
    if (!builder || !Placing(builder->GetBuilderState().m_Mode)) {
        // Forgetting the cursor while neither tool places keeps the first hover of the next
        // placement from measuring a jump from an old place.
        m_HoverCursor = Vec2(-1.0f, -1.0f);
        return 1;
    }
    Zelta::zeVirtualPad* pad = PadZero();
    if (!pad) return 1;
    BuilderState& s = builder->GetBuilderState();
    Zelta::IZelta* root = Zelta::GetZelta();
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    const Vec2 cursor(pad->m_MouseX, pad->m_MouseY);
    const bool left = pad->m_Buttons[kLeftButton] != 0, wasLeft = pad->m_PreviousButtons[kLeftButton] != 0;
    const bool right = pad->m_Buttons[kRightButton] != 0;
    const bool shift = IsKeyDown(sys::input::VK_SHIFT), ctrl = IsKeyDown(sys::input::VK_CONTROL), alt = AltDown();
    const bool hoverValid = !(m_HoverCursor.x == -1.0f && m_HoverCursor.y == -1.0f);
    const float dx = cursor.x - m_HoverCursor.x, dy = cursor.y - m_HoverCursor.y;
    const float moved = std::sqrt(dx * dx + dy * dy);

    if (!left && !wasLeft && m_DragState == 0) {
        // An imported train slides along the track under it.
        if (!shift && s.m_CurrentList == BuilderState::kLoadedObjects && s.m_TrainFollower) {
            // Sliding takes over the whole hover, so the train is not dropped onto a picked
            // surface. Holding Shift leaves this path, which lets the train be raised like other
            // objects.
            if (hoverValid) SlideTrain(s, *builder, dx, dy, ff);
            m_HoverCursor = cursor;
            return 1;
        }
        // Taken before the hover changes anything; the difference at the end of this path is what
        // the records move by.
        const Vec3 before = s.m_Position;
        if (hoverValid && moved > kMoved && alt) {
            // Here the records of the current list take the value itself, unlike in a drag, so
            // they all come to face the same way.
            s.m_Rotation = s.m_RotationRef = Vec3(HeadingOfMotion(ActiveCamera(), dx, dy, m_TurnLatch), 0.0f, 0.0f);
            if (std::vector<EditorInstanceRecord>* list = CurrentList(s))
                for (EditorInstanceRecord& r : *list) r.m_Rotation = s.m_Rotation;
            builder->ApplyObjectTransforms();
        }
        if (shift && !ctrl && !right) {
            if (hoverValid) {
                // The reference height is neither snapped nor held above the terrain, so a slow
                // raise is not rounded away at each update.
                s.m_PositionRef.y += -ff * 300.0f * dy;
                s.m_Position.y = s.m_PositionRef.y;
                if (m_SnapToGrid) s.m_Position.y = RoundHalfAway(s.m_Position.y);
                s.m_Position.y = std::max(s.m_Position.y, TerrainHeightAt(s.m_Position));
            }
            m_HoverCursor = cursor;
        } else {
            // Lives to the end of this branch, so it covers the PickBelow probe further down as
            // well as the pick under the cursor.
            HideBuilderObjects hidden(s);
            Vec3 hit;
            bool terrainTested = false;
            if (PickUnderCursorForBuilder(*pad, shift, ctrl, hit, terrainTested)) {
                const Vec3 old = s.m_Position;
                s.m_Position = s.m_PositionRef = hit;
                // m_PlacementHeight is set at each commit below, so Ctrl with Shift keeps building
                // on one level except where the ground rises above it.
                const bool above = terrainTested && hit.y > m_PlacementHeight;
                if (ctrl && shift && !above) s.m_Position.y = s.m_PositionRef.y = m_PlacementHeight;
                if (m_SnapToGrid) {
                    s.m_Position.x = Zelta::SnapToGrid(s.m_Position.x, kGrid);
                    s.m_Position.z = Zelta::SnapToGrid(s.m_Position.z, kGrid);
                    if (!ctrl) {
                        // Snapping has moved x and z off the point that was hit, so its height
                        // belongs to another spot. A newly reached grid point is probed from 10
                        // units above; if the probe finds nothing, the hit's height stays.
                        Vec3 below;
                        if (s.m_Position.x == old.x && s.m_Position.z == old.z)
                            s.m_Position.y = old.y;
                        else if (PickBelow(Vec3(s.m_Position.x, s.m_Position.y + kGrid, s.m_Position.z), below))
                            s.m_Position.y = below.y;
                    }
                }
            } else {
                // Out of sight below the world until the cursor is over something again.
                s.m_Position.y -= kSunk;
                s.m_PositionRef.y -= kSunk;
            }
            if (!hoverValid || moved > kMoved) m_HoverCursor = cursor;
        }
        MoveRecords(s, s.m_Position - before);
        builder->ApplyObjectTransforms();
        return 1;
    }

    if (left) {
        if (g_MouseOutsideView) return 1;
        if (m_DragState == 0) {
            m_DragState = 1;
            sys::input::CursorPoint screen{};
            m_DragStartScreenKnown = sys::input::GetInputSource().GetCursorPos(&screen) ? 1 : 0;
            m_DragStartScreen = Vec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
            m_DragStartCursor = cursor;
            m_SizeDragLast = 0.0f;
        }
        const float fdx = pad->m_MouseX - pad->m_PreviousMouseX, fdy = pad->m_MouseY - pad->m_PreviousMouseY;
        m_DragTravel += std::fabs(fdy);
        // The state does not go back to 1 while the button is held, so a drag that returns to its
        // start commits nothing.
        if (m_DragState == 1 && m_DragTravel > kClickTravel) m_DragState = 2;
        std::vector<EditorInstanceRecord>* list = CurrentList(s);
        if (m_DragState == 2 && alt) {
            // Amounts to -4 times the frame factor times the travel: moving by 0.05 at a factor of
            // 1 turns by -0.2 radians.
            const Vec3 turn =
                TurnByDrag(s.m_Rotation, s.m_RotationRef, -0.1f * ff * (40.0f * fdy), m_SnapFlags[1] != 0);
            if (list)
                for (EditorInstanceRecord& r : *list) r.m_Rotation = r.m_Rotation + turn;
            builder->ApplyObjectTransforms();
        } else if (m_DragState == 2) {
            ScaleBuilderObjects(s, fdx, fdy, shift, ctrl);
            builder->ApplyObjectTransforms();
        } else if (m_DragState == 3) {
            m_DragState = 4;
        }
        return 1;
    }

    if (m_DragState != 0) {
        if (m_DragState == 2 && Zelta::g_MouseOverView && m_DragStartScreenKnown && !(m_SizeDragLast != 0.0f && ctrl))
            sys::input::GetInputSource().SetCursorPos(static_cast<int>(m_DragStartScreen.x),
                                                      static_cast<int>(m_DragStartScreen.y));
        // A press commits if it never became a drag and the current list exists. The old
        // selections are dropped before the commit.
        if (m_DragState == 1 && CurrentList(s)) {
            if (CurrentScene()) ClearSceneSelection(0);
            SelectTrackPiece(nullptr, 1, 1);
            SelectSupportPiece(nullptr, 1);
            m_PendingCoaster = -1;
            builder->CommitObjects();
            // Becomes the level that Ctrl with Shift holds the next objects to.
            m_PlacementHeight = s.m_Position.y;
        }
        if (m_DragState != 3) {
            m_DragState = 0;
            m_DragTravel = 0.0f;
        }
    }
    return 1;
}

// Turns cursor travel into a factor for each axis. Shift scales the height alone and wins over
// Ctrl, which scales x and z; with neither, all three change together. An axis left out gets 1,
// which keeps its base as it is in GrowByDrag.
Vec3 zeGame::DragScaleFactor(float dx, float dy, bool shift, bool ctrl) {
    // The drag's reach grows with the camera's height over the ground (or the water).
    Zelta::zeICamera* camera = ActiveCamera();
    const Vec3 eye = camera ? camera->GetPosition() : Vec3(0, 0, 0);
    float ground = TerrainHeightAt(eye);
    // Enabled water counts as the ground where its level plus 3 lies above the terrain.
    if (m_Water && m_Water->m_Enabled) ground = std::max(ground, m_Water->m_HeightLevel + 3.0f);
    ground = std::clamp(ground, 1.0f, 1000.0f) + 3.0f;
    // With the eye at 123 over dry terrain at 20, ground is 23 and g is 50. Then dx = 0.02 and dy
    // = -0.04 give sx = 1 and sz = -2; the larger in size decides, so step is 0.2 and the factor
    // 1.2.
    const float g = (eye.y - ground) * 0.5f;
    const float sx = g * dx, sz = g * dy;
    const float step = -0.1f * (std::fabs(sz) < std::fabs(sx) ? sx : sz);
    return shift  ? Vec3(1.0f, 1.0f + step, 1.0f)
           : ctrl ? Vec3(1.0f + step, 1.0f, 1.0f + step)
                  : Vec3(1.0f + step, 1.0f + step, 1.0f + step);
}

// Scales the state first and hands the records just the differences, in size and in texture
// repeats, so records that differ from the state go on differing by as much.
void zeGame::ScaleBuilderObjects(BuilderState& s, float dx, float dy, bool shift, bool ctrl) {
    const float wasU = s.m_TextureScale[0], wasV = s.m_TextureScale[1];
    // The lower bound keeps a side from reaching zero, from which no factor could make it grow
    // again.
    const Vec3 growth = GrowByDrag(s.m_Scale, s.m_ScaleRef, DragScaleFactor(dx, dy, shift, ctrl), m_SnapFlags[2] != 0,
                                   [](float v) { return std::clamp(v, 0.1f, 1000.0f); });
    const std::int32_t list = s.m_CurrentList;
    if (list == BuilderState::kSquare || list == BuilderState::kCylinder || list == BuilderState::kCone ||
        list == BuilderState::kTorus) {
        // The texture repeats once per 20 units.
        const float depth = list == BuilderState::kSquare || list == BuilderState::kTorus ? s.m_Scale.z : s.m_Scale.y;
        // A width of 50 gives floor(2.5) = 2 repeats; a width of 10 would give 0 and is lifted to
        // 1.
        s.m_TextureScale[0] = std::max(1.0f, std::floor(s.m_Scale.x / 20.0f));
        s.m_TextureScale[1] = std::max(1.0f, std::floor(depth / 20.0f));
    }
    if (std::vector<EditorInstanceRecord>* records = CurrentList(s))
        for (EditorInstanceRecord& r : *records) {
            r.m_Scale = r.m_Scale + growth;
            r.m_TextureScale[0] += s.m_TextureScale[0] - wasU;
            r.m_TextureScale[1] += s.m_TextureScale[1] - wasV;
        }
}

// Drives the train by speed instead of by position: the cursor's motion becomes a direction in the
// world, is compared with the train's heading and sets the speed for one update of the spline. The
// state and the records then follow the target of the first follower.
void zeGame::SlideTrain(BuilderState& s, zeISceneryBuilderTools& builder, float dx, float dy, float ff) {
    Zelta::Spline::zeIFollowSpline* spline = s.m_TrainFollower;
    Vec3 right(1, 0, 0), forward(0, 0, 1);
    if (Zelta::zeICamera* camera = ActiveCamera()) {
        Vec3 f = camera->GetDirection() ? *camera->GetDirection() : Vec3(0, 0, 1);
        Vec3 u = camera->GetUp() ? *camera->GetUp() : Vec3(0, 1, 0);
        // Up cross view gives the view's right. A length near zero is not normalized, as dividing
        // by it would give useless numbers.
        sys::math::Vec3Cross(&right, u, f);
        if (sys::math::Vec3Length(right) > 1e-6f) sys::math::Vec3Normalize(&right, right);
        // Dropping the height makes forward level; a view straight down leaves nothing of it, and
        // +z serves instead.
        f.y = 0.0f;
        forward = sys::math::Vec3Length(f) > 1e-6f ? *sys::math::Vec3Normalize(&f, f) : Vec3(0, 0, 1);
    }
    // The sum of the followers' directions, normalized below, is the mean heading, so a train bent
    // round a curve is not judged by one follower.
    Vec3 along(0, 0, 0);
    for (const Zelta::Spline::zeFollowSplineInstance* follower : spline->GetFollowers())
        if (follower && follower->target && follower->target->GetDirection())
            along = along + *follower->target->GetDirection();
    if (sys::math::Vec3Length(along) > 1e-6f) sys::math::Vec3Normalize(&along, along);
    const float sx = ff * 300.0f * dx, sz = -ff * 300.0f * dy;
    // On gentle track, up and down on the screen means forward and back over the ground. Once the
    // heading's y reaches 0.5 in size, a slope of 30 degrees, it means up and down in the world,
    // so that a climb can be followed.
    Vec3 motion = right * sx + (std::fabs(along.y) < 0.5f ? forward * sz : Vec3(0, sz, 0));
    if (sys::math::Vec3Length(motion) > 1e-6f) sys::math::Vec3Normalize(&motion, motion);
    const bool still = dx == 0.0f && dy == 0.0f;
    // At a frame factor of 1, dx = 0.01 and dy = 0 give sx = 3. A level train heading to the
    // view's right gets 1 * 3 * 10 = 30, one heading left gets -30, and one heading straight away
    // gets 0.
    spline->SetSpeed(still ? 0.0f : sys::math::Vec3Dot(along, motion) * (std::fabs(sz) + std::fabs(sx)) * 10.0f);
    spline->Update(0);
    const Zelta::Spline::zeFollowerList& followers = spline->GetFollowers();
    // Without a first follower and its target there is no position to take over, and the state
    // stays as it was.
    if (followers.empty() || !followers.front() || !followers.front()->target) return;
    const Vec3 at = followers.front()->target->GetPosition();
    MoveRecords(s, at - s.m_Position);
    // The reference goes along, so that a raise with Shift starts from the train's new place.
    s.m_Position = s.m_PositionRef = at;
    builder.ApplyObjectTransforms();
}
