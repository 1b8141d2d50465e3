// The terrain pane's placement brush: it follows the cursor over the terrain (over its own height
// while a drag turns or sizes it), Alt-drags turn it and Ctrl-drags size it, and the terrain gets
// it every frame.
#include <algorithm>
#include <cmath>

#include "engine/core/PickResult.h"
#include "engine/core/Zelta.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/framework/VirtualPad.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/ToolWindows.h"
#include "game/core/Game.h"
#include "game/editing/ViewPickQuery.h"
#include "sys/input/InputSource.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

constexpr int kLeftButton = 19;
constexpr float kFullTurn = 6.2831855f;
constexpr float kTenDegrees = 10.0f * Zelta::kDegreesToRadians;
constexpr float kSmallestFrameScale = 0.1f;
// Out of sight below its last height when the cursor finds no ground.
constexpr float kHiddenDrop = 100000.0f;
constexpr float kPlaneHalfSize = 100000.0f;
constexpr float kClickTravel = 0.01f;

float WrapTurn(float a) {
    if (a >= kFullTurn) a -= kFullTurn;
    if (a < 0.0f) a += kFullTurn;
    return a;
}

// The segment meets the horizontal square at `height`.
bool HitPlane(const zeView::zeCursorRay& ray, float height, Vec3& hit) {
    const float dy = ray.end.y - ray.origin.y;
    // A level ray never crosses the plane at a single point, and the division below would fail.
    if (dy == 0.0f) return false;
    // The fraction of the segment at which the height is reached. From y 10 down to y -10 with
    // height 5, t is (5 - 10) / -20 = 0.25. Values outside 0 to 1 lie beyond the segment.
    const float t = (height - ray.origin.y) / dy;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    hit = ray.origin + (ray.end - ray.origin) * t;
    return std::fabs(hit.x) <= kPlaneHalfSize && std::fabs(hit.z) <= kPlaneHalfSize;
}

}  // namespace

// Runs once a frame in three steps: place the brush under the cursor, apply a turn or size drag,
// hand the result to the terrain manager. The brush record belongs to the tool windows and is
// edited in place.
int zeGame::UpdatePlacementBrush(const Zelta::zeVirtualPad& pad, float ff) {
    zeIToolWindows* tools = GetToolWindows();
    if (!tools) return 1;
    Zelta::TerrainSettingsRecord& brush = tools->TerrainBrush();
    zeView::zeCursorRay ray;
    const bool aimed = zeView::ViewRay(ActiveCamera(), pad, ray);
    if (Zelta::IZelta* root = Zelta::GetZelta(); root && aimed) {
        root->SetPickResult(Zelta::zePickResult{});
        root->SetPickMode(0);
        root->SetPickRay(Zelta::zePickRay{ray.origin, ray.end});
    }
    Vec3 hit;
    bool found = false;
    if (m_Terrain && aimed) {
        // The drag state here is the one the previous frame left. During a drag the plane at the
        // brush's height replaces the terrain, so the brush does not climb or sink with the ground
        // under the cursor.
        if (m_DragState != 0 && brush.m_Position.y >= 0.0f) {
            found = HitPlane(ray, brush.m_Position.y, hit);
        } else {
            Zelta::zePickResult result;
            m_Terrain->Pick(&result, Zelta::zePickRay{ray.origin, ray.end});
            found = result.hit == 1;
            hit = result.position;
        }
    }
    if (found) {
        // Only x and z snap; the height stays that of the point actually hit.
        if (m_SnapToGrid) {
            hit.x = Zelta::SnapToGrid(hit.x, m_GridSize);
            hit.z = Zelta::SnapToGrid(hit.z, m_GridSize);
        }
        brush.m_Position = brush.m_CursorPoint = hit;
    } else {
        // The drop repeats on each frame without a hit and needs no undoing, since the next hit
        // overwrites the whole position.
        brush.m_Position.y -= kHiddenDrop;
        brush.m_CursorPoint.y -= kHiddenDrop;
        m_DragState = 0;
        m_DragTravel = 0.0f;
    }

    const bool left = pad.m_Buttons[kLeftButton] != 0;
    const bool alt = IsKeyDown(sys::input::VK_MENU) || IsKeyDown(sys::input::VK_LMENU) || IsKeyDown(sys::input::VK_RMENU);
    const bool ctrl = IsKeyDown(sys::input::VK_CONTROL);
    sys::input::IInputSource& input = sys::input::GetInputSource();
    if (left && (alt || ctrl)) {
        // State 0 is idle, 1 is pressed without enough movement, 2 is dragging. The cursor's
        // screen position is kept so that it can be put back on release.
        if (m_DragState == 0) {
            m_DragState = 1;
            sys::input::CursorPoint screen{};
            m_DragStartScreenKnown = input.GetCursorPos(&screen) ? 1 : 0;
            m_DragStartScreen = Vec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
            m_DragStartCursor = Vec2(pad.m_MouseX, pad.m_MouseY);
        }
        const float dy = pad.m_MouseY - pad.m_PreviousMouseY;
        // Movement up and down both add to the travel. Three frames of 0.004 make 0.012, which
        // passes 0.01 and starts the drag in that same frame.
        m_DragTravel += std::fabs(dy);
        if (m_DragState == 1 && m_DragTravel > kClickTravel) m_DragState = 2;
        if (m_DragState == 2) {
            // The step grows with the frame factor: with ff 1 and dy 0.01 it is -(0.1) * 0.4 =
            // -0.04. Alt wins when Ctrl is held too.
            const float delta = -(ff * 0.1f) * (40.0f * dy);
            if (alt) {
                m_BrushTurnSum.x += delta;
                m_BrushTurnSum = Vec3(WrapTurn(m_BrushTurnSum.x), WrapTurn(m_BrushTurnSum.y), WrapTurn(m_BrushTurnSum.z));
                // Snapping changes only the shown angle, while the sum keeps the exact one. Slow
                // drags therefore still add up: a sum of 27 degrees shows 20 until it reaches 30.
                float shown = m_BrushTurnSum.x;
                if (m_SnapFlags[1]) shown -= std::fmod(m_BrushTurnSum.x, kTenDegrees);
                brush.m_PreviewRotation = shown;
            } else {
                // The floor keeps a fast drag from making the scale zero or negative: a delta of
                // -1.5 would give -0.5 and is raised to 0.1.
                const float f = std::max(1.0f + delta, kSmallestFrameScale);
                const Vec3 factors =
                    IsKeyDown(sys::input::VK_SHIFT) || IsKeyDown('Y') ? Vec3(1.0f, f, 1.0f) : Vec3(f, 1.0f, f);
                // The exact scale is kept in m_BaseScale for the same reason as the turn sum; with
                // snapping, 3.7 is shown as 3.
                brush.m_BaseScale = Zelta::Vec3Modulate(brush.m_BaseScale, factors);
                brush.m_Scale = brush.m_BaseScale;
                if (m_SnapFlags[2]) {
                    brush.m_Scale.x -= std::fmod(brush.m_BaseScale.x, 1.0f);
                    brush.m_Scale.y -= std::fmod(brush.m_BaseScale.y, 1.0f);
                    brush.m_Scale.z -= std::fmod(brush.m_BaseScale.z, 1.0f);
                }
            }
        }
    } else if (!left && m_DragState != 0) {
        // Reached once the button is up. Letting go of only Alt or Ctrl lands in neither branch,
        // so the drag waits for the button.
        sys::input::CursorPoint now{};
        const bool known = input.GetCursorPos(&now) && m_DragStartScreenKnown;
        const float mx = static_cast<float>(now.x) - m_DragStartScreen.x, my = static_cast<float>(now.y) - m_DragStartScreen.y;
        // Where the toolkit cannot tell the cursor, the drag still ends; only the warp is skipped.
        const bool moved = !known || std::sqrt(mx * mx + my * my) > 0.1f;
        // The cursor returns to where the drag began only after a real drag, and only while the
        // mouse is over the view.
        if (m_DragState == 2 && moved && known && Zelta::g_MouseOverView)
            input.SetCursorPos(static_cast<int>(m_DragStartScreen.x), static_cast<int>(m_DragStartScreen.y));
        if (moved) {
            m_DragState = 0;
            m_DragTravel = 0.0f;
        }
    }
    // The brush is handed over last, when its position, turn and scale for this frame are settled.
    if (auto* terrains = Zelta::Terrain::GetTerrainManager()) terrains->SetBrush(brush);
    return 1;
}
