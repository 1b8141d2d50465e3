#pragma once
// The editor's tool windows and scenery builder as the game reaches them: the values the game
// writes into and reads from the node, path, properties, light and terrain panes, the refresh of
// each pane's dialog, the paint cursor, and the release of the engine objects of descriptions and
// items. It also says where each of the editor's callback holders lives (BindHolders), so the game
// can fill them at its start; the holders of dialogs still to be built live here until then.
#include <cstdint>
#include <string>

#include <wx/cursor.h>

#include "game/bridge/EditorCallbackHolders.h"
#include "game/bridge/NodeDialogValues.h"
#include "game/bridge/SceneryBuilderTools.h"
#include "game/bridge/ToolWindows.h"

class IPaneHost;
struct ApplicationCallbacks;

// The scene-item and light globals of the editor.
extern EditorCallback g_SceneItemRemovedCallback;
extern EditorCallback g_LightShownCallback;

class CEditorTools final : public zeIToolWindows, public zeISceneryBuilderTools {
public:
    explicit CEditorTools(IPaneHost& frame) : m_Frame(frame) {}

    // Points every entry of `holders` at its holder: the frame's panes and dialogs, the
    // application's pairs (none without `application`) and the globals.
    void BindHolders(EditorCallbackHolders& holders, ApplicationCallbacks* application);

    // The dialogs' holders until their dialogs hold them.
    struct DialogCallbacks {
        EditorCallback meshItemDeleted;       // mesh dialog
        EditorCallback meshSceneItemDeleted;  // mesh dialog
        EditorCallback nodeCommand;           // node dialog
        EditorCallback environmentChange;     // environment dialog
        EditorCallback pathPropertyChange;    // path properties dialog
        EditorCallback pathObjectChange;      // path object dialog
    };
    DialogCallbacks& Dialogs() { return m_Dialogs; }

    // zeIToolWindows.
    NodeDialogValues& NodeDialog() override { return m_NodeDialog; }
    void RefreshNodeDialog() override;
    void RefreshNodeBlocks() override;
    std::uint8_t& PathDialogEnabled() override { return m_PathDialogEnabled; }
    Zelta::zePathSettings& PathDialogSettings() override;
    std::int32_t& PathObjectSelection() override { return m_PathObjectSelection; }
    void RefreshPathDialog() override;
    void RefreshPathPropertiesDialog() override;
    void RefreshPathObjectDialog() override;
    // The path objects and path properties dialogs, where the frame has them.
    void SelectPathObjectPreset(std::int32_t toolKind, const std::wstring& name) override;
    void SetPathObjectName(const std::wstring& name) override;
    bool EnterPathWidth(const std::wstring& text) override;
    // The path objects dialog's deletion of its selected entry; false without the dialog.
    bool DeleteSelectedPathObjectEntry();
    // The node dialog's position items.
    void SetNodePosition(float x, float y, float z);
    // The Properties pane's page; the page asked for last while the frame has no such pane.
    std::int32_t GetPropertiesPage() override;
    // The Properties pane's block; this one while the frame has no such pane.
    Zelta::zeCoasterSettings& PropertiesSettings() override;
    void RefreshPropertyValues() override;
    void ShowPropertiesPage(std::int32_t page) override;
    // The light pane's tool; without the pane, mode 0 and nothing to reset.
    std::int32_t GetLightToolMode() override;
    void ResetLightMarkers() override;
    void RefreshLightDialog() override;
    LightToolState* GetLightTool() override;
    Zelta::TerrainSettingsRecord& TerrainBrush() override { return m_Brush; }
    Zelta::TerrainSettingsRecord& SavedTerrainBrush() override { return m_SavedBrush; }
    void RefreshMotionDialog() override;
    void RefreshPivotDialog() override;
    EditorToolState& ToolChoices() override;
    void RedrawEditPalette() override;
    void UsePaintCursor() override;

    // zeISceneryBuilderTools.
    BuilderState& GetBuilderState() override;
    void RefreshBuilderDialog() override;
    int ReleaseMeshDescriptionObjects(std::int32_t index) override;
    int ReleaseMeshDescriptionMesh(std::int32_t index) override;
    int RecreateMeshDescriptionObjects(std::int32_t index) override;
    int ReleaseSceneItemObject(Zelta::zeInstanceObjects* objects) override;

    // The paint cursor, read from the resources at its first use.
    const wxCursor& PaintCursor() const { return m_PaintCursor; }

private:
    void RefreshDialog(const std::wstring& caption);

    IPaneHost& m_Frame;
    DialogCallbacks m_Dialogs;
    NodeDialogValues m_NodeDialog;
    std::uint8_t m_PathDialogEnabled = 0;
    std::int32_t m_PathObjectSelection = -1;
    std::int32_t m_PropertiesPage = 0;
    Zelta::zeCoasterSettings m_PropertiesSettings;
    std::int32_t m_LightToolMode = 0;
    Zelta::TerrainSettingsRecord m_Brush;
    Zelta::TerrainSettingsRecord m_SavedBrush;
    wxCursor m_PaintCursor;
};
