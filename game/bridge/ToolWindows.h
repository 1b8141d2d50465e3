#pragma once
// The tool windows as the game sees them: the values the game writes into the node, path,
// properties, light and terrain panes, the values it reads from them, the refreshes it asks for,
// and the edit tool palette's choices. The editor's main frame implements it over its panes; the
// game reaches it through zeIEditorServices::GetToolWindows.
#include <cstdint>
#include <string>

#include "engine/project/CoasterSettings.h"
#include "engine/project/PathSettings.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "game/bridge/EditorToolState.h"
#include "game/bridge/NodeDialogValues.h"

struct LightToolState;

class zeIToolWindows {
public:
    virtual ~zeIToolWindows() = default;

    // Node dialog: its values, a re-run of its initialiser, and the accelerator and brake blocks
    // pushed into its grid (zeIEditorServices::SetNodePosition pushes the position).
    virtual NodeDialogValues& NodeDialog() = 0;
    virtual void RefreshNodeDialog() = 0;
    virtual void RefreshNodeBlocks() = 0;

    // Path dialog (its enable flag and the settings new path pieces take), the path properties
    // dialog and the path object dialog (its selected entry, -1 none).
    virtual std::uint8_t& PathDialogEnabled() = 0;
    virtual Zelta::zePathSettings& PathDialogSettings() = 0;
    virtual std::int32_t& PathObjectSelection() = 0;
    virtual void RefreshPathDialog() = 0;
    virtual void RefreshPathPropertiesDialog() = 0;
    virtual void RefreshPathObjectDialog() = 0;
    // The path object dialog given a library or catalogue item by name: with no entry selected a
    // new entry of the tool kind (0 trees, 1 path objects, 2 lights, 3 particles, 4 build sets)
    // is made from it, otherwise the selected entry takes the name.
    virtual void SelectPathObjectPreset(std::int32_t /*toolKind*/, const std::wstring& /*name*/) {}
    virtual void SetPathObjectName(const std::wstring& /*name*/) {}
    // The path properties dialog's width box given `text` and checked as leaving the box checks
    // it: a number (C locale) from 1 to 200 becomes the path dialog's width; anything else is
    // refused and leaves it. True when taken.
    virtual bool EnterPathWidth(const std::wstring& text);

    // Properties pane: the page shown (0 empty, 1 the coaster grid), the settings its grid edits,
    // writing those into the grid, and switching the page.
    virtual std::int32_t GetPropertiesPage() = 0;
    virtual Zelta::zeCoasterSettings& PropertiesSettings() = 0;
    virtual void RefreshPropertyValues() = 0;
    virtual void ShowPropertiesPage(std::int32_t page) = 0;

    // Light dialog: 1 while lights are placed; its markers parked and its selection cleared; its
    // light list re-read.
    virtual std::int32_t GetLightToolMode() = 0;
    virtual void ResetLightMarkers() = 0;
    virtual void RefreshLightDialog() = 0;
    // The light pane's placing tool; null while the editor has no light pane.
    virtual LightToolState* GetLightTool() { return nullptr; }

    // Terrain dialog: the brush record and its saved copy.
    virtual Zelta::TerrainSettingsRecord& TerrainBrush() = 0;
    virtual Zelta::TerrainSettingsRecord& SavedTerrainBrush() = 0;

    // Motion and pivot dialogs: a re-run of their initialisers.
    virtual void RefreshMotionDialog() = 0;
    virtual void RefreshPivotDialog() = 0;

    // The application's tool choices (the same record zeIEditorServices::GetToolState reads);
    // after changing one the game redraws the edit tool palette.
    virtual EditorToolState& ToolChoices() = 0;
    virtual void RedrawEditPalette() = 0;
    // Makes the paint cursor the view's cursor: the image of resource kPaintCursor of type
    // "Cursors", its hotspot at kPaintCursorHotspot.
    virtual void UsePaintCursor() = 0;
    static constexpr std::int32_t kPaintCursor = 451;
    static constexpr std::int32_t kPaintCursorHotspot[2] = {2, 29};
};

// Hands a library or catalogue item by name to the path-object dialog while its pane is shown
// (SelectPathObjectPreset with no entry selected, else SetPathObjectName); false, doing nothing,
// while the pane is hidden.
bool HandToPathObjectTool(std::int32_t toolKind, const std::wstring& name);
