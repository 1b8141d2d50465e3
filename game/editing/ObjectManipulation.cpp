// The per-frame handler of placed objects in the view. Whatever owns the mouse this frame (the
// light tool, the builder's placing, a terrain brush) keeps it; a pending placement takes the
// frame; otherwise a drag moves, turns or sizes the selection.
#include "engine/core/Zelta.h"
#include "engine/framework/InputManager.h"
#include "game/bridge/EditorGlobals.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"
#include "game/builder/BuilderState.h"
#include "game/core/Game.h"

int zeGame::UpdateObjectManipulation() {
    if (!m_EditingEnabled || m_EditingBlocked || g_MouseOutsideView) return 1;
    zeIToolWindows* tools = GetToolWindows();
    if (tools && tools->GetLightToolMode() == 1) return 1;
    if (zeISceneryBuilderTools* builder = GetSceneryBuilderTools()) {
        const std::int32_t mode = builder->GetBuilderState().m_Mode;
        if (mode == BuilderState::kPlace || mode == BuilderState::kPlaceThenEdit) return 1;
    }
    Zelta::IZelta* root = Zelta::GetZelta();
    const float ff = root ? root->GetFrameFactor() : 1.0f;
    auto* input = Zelta::Input::zeInputManager::PeekInstance();
    Zelta::zeVirtualPad* pad = input ? input->GetPadState(0) : nullptr;
    // Every terrain tool keeps the mouse; the placement brush follows it.
    if (const std::int32_t brush = tools ? tools->TerrainBrush().m_Placement : 0; brush != 0) {
        if (brush == 2 && pad) UpdatePlacementBrush(*pad, ff);
        return 1;
    }
    if (!m_PendingObjects.empty() || !m_PendingItems.empty() || m_PendingCoaster != -1) return UpdatePendingPlacement();
    if (!pad) {
        m_PlaceCursor = Zelta::Vec2(-1.0f, -1.0f);
        return 1;
    }
    return ManipulateSelection(*pad, ff);
}
