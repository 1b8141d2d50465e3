// When the terrain pane's brush is applied: while the left button paints in the view, and once
// over the area that moved terrain-bound objects have changed.
#include <algorithm>

#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/quadtree/QuadTree.h"
#include "engine/terrain/Terrain.h"
#include "engine/terrain/TerrainManager.h"
#include "engine/terrain/TerrainMeshData.h"
#include "game/bridge/EditorBridge.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/Game.h"
#include "sys/input/InputSource.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

using Zelta::Vec2;
using Zelta::Vec3;

namespace {

// Hands a copy of the terrain pane's brush to the terrain manager in one of two forms. With a
// placement set, a held left button passes the brush on with m_Apply raised; with none, a dirty
// m_TerrainBounds box is turned into a single square brush that covers it, and the box is emptied.
// The placement case returns first, so a dirty box waits until the placement is back to 0. The
// terrain edit flag is lowered at the start of each call and raised again only by a handover.
constexpr int kLeftButton = 19;
constexpr std::int32_t kBrushStroke = 5;
// What the clearing brush adds around the objects' box.
constexpr float kClearingMargin = 40.0f;

}  // namespace

int zeGame::UpdateTerrainBrush() {
    Zelta::IZelta* root = Zelta::GetZelta();
    if (root) root->SetTerrainEditFlag(0);
    zeIToolWindows* tools = GetToolWindows();
    if (!tools) return 1;
    const Zelta::TerrainSettingsRecord& brush = tools->TerrainBrush();
    if (brush.m_Placement == 0 && !m_TerrainBoundsDirty) return 1;
    // These early returns leave the dirty flag and the box untouched, so the clearing is postponed
    // and not lost.
    if (!m_EditingEnabled || m_EditingBlocked || tools->GetLightToolMode() == 1) return 1;
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) {
        const std::int32_t mode = builder->GetBuilderState().m_Mode;
        if (mode == BuilderState::kPlace || mode == BuilderState::kPlaceThenEdit) return 1;
    }
    // The pane's own record is read through a const reference; the changes below go into this
    // copy.
    Zelta::TerrainSettingsRecord copy = brush;
    // Captures the copy by reference, so its fields must be filled in before the call.
    auto handOver = [&] {
        if (root) root->SetTerrainEditFlag(1);
        if (auto* terrains = Zelta::Terrain::GetTerrainManager()) terrains->SetBrush(copy);
        if (m_SceneRoot) m_SceneRoot->SetFlag(true);
    };

    if (brush.m_Placement != 0) {
        auto* input = Zelta::Input::zeInputManager::PeekInstance();
        const Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
        const bool left = pad && pad->m_Buttons[kLeftButton] != 0;
        // Alt or Ctrl holds the stroke back. With the button still down neither branch below runs,
        // so the drag state stays as it was.
        const bool modifier = IsKeyDown(sys::input::VK_LMENU) || IsKeyDown(sys::input::VK_RMENU) ||
                              IsKeyDown(sys::input::VK_MENU) || IsKeyDown(sys::input::VK_CONTROL);
        // A negative height: no terrain under the cursor.
        if (left && !modifier && brush.m_Position.y >= 0.0f) {
            m_DragState = kBrushStroke;
            sys::input::CursorPoint screen{};
            // Recorded again on each painting call, so on release these hold the cursor of the
            // last one.
            m_DragStartScreenKnown = sys::input::GetInputSource().GetCursorPos(&screen) ? 1 : 0;
            m_DragStartScreen = Vec2(static_cast<float>(screen.x), static_cast<float>(screen.y));
            m_DragStartCursor = Vec2(pad->m_MouseX, pad->m_MouseY);
            copy.m_Apply = 1;
            handOver();
        } else if (!left && brush.m_Placement == 1 && m_DragState != 0) {
            if (Zelta::g_MouseOverView && m_DragStartScreenKnown)
                sys::input::GetInputSource().SetCursorPos(static_cast<int>(m_DragStartScreen.x),
                                                          static_cast<int>(m_DragStartScreen.y));
            m_DragState = 0;
            m_DragTravel = 0.0f;
        }
        return 1;
    }

    // One clearing brush over everything the placed objects changed, never wider than the grid.
    const Vec3 extent = m_TerrainBoundsMax - m_TerrainBoundsMin;
    copy.m_Placement = 0;
    copy.m_Position = copy.m_CursorPoint = m_TerrainBoundsMin + extent * 0.5f;
    copy.m_PreviewRotation = 0.0f;
    copy.m_Reserved44.fill(0);
    // The longer side decides, which makes the brush square. A box of 60 by 20 gives 60 + 40 = 100
    // on both sides, centred on the box.
    const float s = std::max(extent.x, extent.z) + kClearingMargin;
    float sx = s, sz = s;
    Zelta::zeITerrain* terrain = Zelta::Terrain::FindSceneTerrain();
    if (Zelta::zeITerrainMeshData* data = terrain ? terrain->GetTerrainMeshData() : nullptr) {
        float grid[2] = {0.0f, 0.0f};
        data->GetGridSize(grid);
        const Vec3 scale = data->GetScale();
        // A grid of n points spans n - 1 cells: 129 points at scale 4 limit that side to 512. The
        // two sides are limited separately, so the brush may end up oblong.
        sx = std::min(sx, (grid[0] - 1.0f) * scale.x);
        sz = std::min(sz, (grid[1] - 1.0f) * scale.z);
    }
    copy.m_Scale = copy.m_BaseScale = Vec3(sx, 0.0f, sz);
    copy.m_RefreshOnly = 1;
    handOver();
    // Minimum above maximum marks the box as empty: the first point merged in by minimum and
    // maximum replaces both corners.
    m_TerrainBoundsMin = Vec3(1000000.0f, 1000000.0f, 1000000.0f);
    m_TerrainBoundsMax = Vec3(-1000000.0f, -1000000.0f, -1000000.0f);
    m_TerrainBoundsDirty = 0;
    return 1;
}
