#pragma once
// The editor's one top-level window: the 3-D view in the middle of a wxAuiManager with every
// docking pane of the pane table (each holding its tool dialog), the library panes, the menu bar,
// the Standard and "Tranform Toolbar" toolbars, the twelve tool palettes and the Materials
// toolbar, and the status bar with its progress gauge. It makes the device on the view, publishes
// the progress callbacks, re-initialises every tool dialog after a scene change, asks to save when
// it closes with unsaved changes, and serves the game as its editor (zeIEditorServices).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/aui/aui.h>
#include <wx/frame.h>
#include <wx/longlong.h>

#include "editor/CustomizeDlg.h"
#include "editor/EditorHost.h"
#include "editor/LibraryFolders.h"
#include "editor/PaneHost.h"
#include "editor/PaneTable.h"
#include "editor/PropertyPages.h"
#include "editor/ToolbarCustomisation.h"
#include "game/builder/BuilderState.h"
#include "game/bridge/EditorCallbackHolders.h"
#include "game/bridge/EditorServices.h"
#include "game/bridge/EditorToolState.h"
#include "engine/project/PathSettings.h"
#include "sys/gfx/Graphics.h"

struct Action;
class CBaseDlg;
class CMeshBuilderDlg;
class CDockablePane;
class CEditorTools;
class CEntity;
class CLibrary;
class CObjectView;
class COptionsDlg;
class CProperties;
class CMeshDlg;
class CToolbarLabel;
class CToolsPalette;
class CZeltaDesignerDoc;
class CZeltaDesignerView;
class wxAuiToolBar;
class wxConfigBase;
class wxGauge;
class wxStaticText;

// The menu commands the frame answers.
enum : int {
    kCommandStandardToolbar = 33009,
    kCommandTransformToolbar = 33010,
    kCommandLookFirst = 210,
    kCommandLookLast = 218,
    kDefaultApplicationLook = 215,
};

class CMainFrame : public wxFrame,
                   public IEditorHost,
                   public zeIEditorServices,
                   public IPaneHost,
                   public ICustomizeHost {
public:
    // settings: the application's settings store at its "Settings" group (not owned).
    CMainFrame(CZeltaDesignerDoc* document, wxConfigBase* settings);
    ~CMainFrame() override;

    // False when a pane the editor needs could not be made (reported already).
    bool IsCreated() const { return m_Created; }
    // What closing does once the question is answered: the application's shut-down, which ends
    // by destroying the frame.
    void SetShutDown(std::function<void()> shutDown) { m_ShutDown = std::move(shutDown); }
    // The File Save command. Until it lands nothing is saved, so Yes keeps the frame open.
    std::function<bool()> fileSave;
    // The application's commands (File, Export, tools): true when it ran the command.
    std::function<bool(int command)> applicationCommand;
    // The check mark of a command's tool at its position in its toolbar; none for no mark.
    std::function<std::optional<bool>(int command, int position)> commandChecked;
    // View › Start Page.
    std::function<void()> showStartPage;
    // The application's tool sets that the game's view editing asks for: the path tools, the
    // scenery builder's tools, the library panes hidden. Unset, these requests do nothing.
    std::function<void()> showPathTools, showSceneryBuilderTools, hideLibraryPanes;
    // A click on the Train Library's pre-built tracks page: the track's number. Unset, nothing.
    std::function<void(std::int32_t number)> choosePrebuiltTrack;

    // Makes the toolbar of that title fail to load (tests of the failure report).
    static inline std::function<bool(const ToolbarSpec&)> s_ToolbarFails;

    CZeltaDesignerView* GetView() const override { return m_View; }
    wxAuiManager& GetAuiManager() { return m_Aui; }
    // A pane by its identifier or by its caption (the first pane of that caption in creation
    // order); null when there is none.
    wxWindow* FindPane(int id) const;
    // The pane's identifier as the pane table gives it.
    int GetPaneId(const wxWindow* pane) const;
    wxWindow* FindPaneByCaption(const std::wstring& caption) const override;
    bool IsPaneShown(const wxWindow* pane) const override;
    void ShowPane(wxWindow* pane, bool show) override;
    // The tool dialog of the pane with that caption.
    CBaseDlg* GetToolDialog(const std::wstring& caption) const override;
    COptionsDlg* GetOptionsDialog() const { return m_OptionsDialog; }
    // A toolbar or palette by its title, the user's own included; null when there is none.
    wxWindow* GetToolbar(const std::wstring& title) const override;
    // By identifier (Standard 59392, a user's own 59432 to 59441).
    wxWindow* GetToolbarById(std::int32_t id) const;
    CObjectView* GetObjectView() const { return m_ObjectView; }
    const std::vector<zeEntityDialogDescription>& GetTreeLibraryPanes() const override { return m_TreeLibraryPanes; }
    const std::vector<zeEntityDialogDescription>& GetLibraryPanes() const override { return m_LibraryPanes; }
    std::array<LibraryFolder, 2 * kLibraryRows>& GetLibraryFolders() { return m_LibraryFolders; }
    // The scenery builder's state: its dialog's builder's, or the frame's own while there is none.
    BuilderState& GetBuilderState() override;
    // The scenery builder pane's dialog; null when there is none.
    CMeshBuilderDlg* GetBuilderDialog() const;
    // The scenery builder's pane; null when there is none.
    wxWindow* SceneryBuilderPane() const;
    const std::array<CToolbarLabel*, 3>& GetDiffuseLabels() const override { return m_DiffuseLabels; }
    // Whether ".\UserImages.bmp" was read (missing or over 819200 bytes: not).
    bool HasUserImages() const { return m_UserImages.IsOk(); }

    int GetApplicationLook() const;
    // Commands 210 to 218: the look, stored under "ApplicationLook".
    void OnApplicationLook(int look);
    // A menu command as the menu sends it.
    bool RunCommand(int id);
    // Edit › Scenery Builder's commands: sent on to the pane when it is shown (they are disabled
    // otherwise, so that nothing is copied or deleted out of sight). False for other commands.
    bool RunSceneryBuilderCommand(int id);
    // Command 126: the customisation dialog, shown beside the frame (made on first use).
    void ShowCustomizeDialog();
    // Null until first shown.
    CCustomizeDlg* GetCustomizeDialog() const { return m_CustomizeDialog; }

    // ICustomizeHost.
    ToolbarCustomisation& Customisation() override { return m_Customisation; }
    bool IsToolbarShown(std::int32_t id) const override;
    void ShowToolbar(std::int32_t id, bool show) override;
    void CustomisationChanged(std::int32_t id) override;
    // The pane, library pane or palette an action toggles ("pane:Track"); null when none.
    wxWindow* FindActionTarget(const std::wstring& name) const;
    // An action's check mark at `position` of its toolbar (-1 for its menu item); none without one.
    std::optional<bool> IsActionChecked(const Action& action, int position) const;

    // The frame's own duties.
    void SyncPaneVisibility() override;
    void UpdateToolbarImages() override;
    wxGauge* GetProgressGauge() const { return m_Gauge; }
    bool IsProgressActive() const { return m_ProgressActive; }

    // IEditorHost.
    bool CreateDevice(std::wstring& error) override;
    void ReleaseDevice() override;
    std::shared_ptr<sys::window::IWindow> GetViewWindow() override;
    sys::gfx::IWindowTarget* GetViewTarget() override;
    sys::gfx::IWindowTarget* GetFrameTarget() override;
    void GetViewClientSize(std::int32_t& width, std::int32_t& height) override;
    void SetTitle(const std::wstring& title) override;
    using wxFrame::SetTitle;
    void LoadOptions() override;
    void SetViewCameras(Zelta::zeICamera* first, Zelta::zeICamera* second) override;
    void SizeViewSwapChain() override;
    void ShowFrame(FrameShow how) override;
    void AcceptDroppedFiles() override;
    bool IsFrameMaximised() override;
    void ReleaseViewSurfaces() override;
    void DestroyFrame() override;

    // zeIEditorServices (and IEditorHost's RefreshToolDialogs).
    EditorCallbackHolders* GetCallbackHolders() override { return &m_CallbackHolders; }
    const EditorToolState* GetToolState() override { return &m_ToolState; }
    EditorToolState& ToolState() override { return m_ToolState; }
    void RefreshToolDialogs() override;
    std::int32_t BeginProgress(std::int32_t unused) override;
    std::int32_t SetProgress(std::int32_t percent) override;
    std::int32_t EndProgress(std::int32_t unused) override;
    // A coaster's settings become the pane's and show on page 1; null shows the empty page 0.
    void ShowProperties(const Zelta::zeCoasterSettings* settings) override;
    CProperties* GetPropertiesPane() const override;
    // The Properties pane's car mesh lists from the current scene.
    void RefreshCarMeshLists() override;
    // The texture, material editor and environment panes' part of a new scene.
    void AddDefaultTexturesAndMaterials() override;
    void ResetPreviewMaterials() override;
    void SyncSkyTextures() override;
    void SyncTerrainTextureSlots() override;
    void RebuildTerrain() override;
    void LoadTextureThumbnails() override;
    void ReleaseScenePreviews() override;
    void SetNodePosition(float x, float y, float z) override;
    // The node dialog's position display; its grid items come with the node dialog.
    NodePositionDisplay& GetNodePosition() { return m_NodePosition; }
    Zelta::zePathSettings* GetPathSettings() override { return &m_PathSettings; }
    // The mesh dialog's shown tab (-1 without the dialog) and its parts page's picking.
    std::int32_t GetMeshPage() override;
    void ReinitMeshDialog() override;
    bool IsPartPicking() override;
    CMeshDlg* GetMeshDialog() const override;
    LibraryFolder* GetLibraryTree(std::int32_t entry) override;
    LibraryFolder* GetLibraryList(std::int32_t entry) override;
    void SetLibraryFiles(CEntity* pane, std::vector<Zelta::zeTrainFile>* files, std::int32_t page,
                         const EditorCallback& onClick) override;
    zeIToolWindows* GetToolWindows() override;
    zeISceneryBuilderTools* GetSceneryBuilderTools() override;
    // What the view editing asks of the frame.
    bool ArePathPanesVisible() override;
    void ShowPathTools() override;
    bool IsPathObjectPaneVisible() override;
    void DeleteSelectedPathObjectEntry() override;
    // With 0 hides the library panes and the path palette (a path-object category's pane is then
    // shown alone).
    void ShowPathObjectPanes(bool show) override;
    // Shows the library pane of a path-object category (0 to 4) and hides the other four.
    void ShowPathObjectCategory(std::int32_t category) override;
    bool IsBuilderPaneVisible() override;
    void ShowSceneryBuilderTools() override;
    void HideLibraryPanes() override;
    std::uint8_t FlipSelectionLock() override;
    void UseArrowCursor() override;
    // The catalogue palettes (station, path, terrain, Tree Library) and the cursor on the view.
    void SetCatalogueItems(CataloguePalette palette, const std::vector<std::wstring>& imagePaths,
                           const std::vector<std::wstring>& captions, const EditorCallback& onClick) override;
    void PutCursorInView(float x, float y) override;
    void GetMonitorSize(std::int32_t& width, std::int32_t& height) override;
    bool IsMainWindowMaximised() override { return IsMaximized(); }
    KeyboardFocus GetKeyboardFocus() override;
    void FocusView() override;
    // The tool windows and builder the game reaches, and the holders of dialogs still to come.
    CEditorTools* GetEditorTools() const { return m_Tools.get(); }

private:
    struct PaneRecord {
        PaneSpec spec;
        int id;  // the table's; the window's own may differ (WindowId)
        wxWindow* window;
        CBaseDlg* dialog;  // null for a pane without a tool dialog
    };

    bool CreateFrame();
    void CreateMenuBar();
    bool CreateToolbars();
    void CreateStatusBar4();
    bool CreateDockingPanes();
    void CreateLibraryPanes();
    CEntity* CreateLibraryPane(LibraryFolder& system, LibraryFolder& custom, std::int32_t toolbar,
                               std::int32_t bitmap);
    void AddLibraryCustomDialogs(CEntity& pane, const LibraryFolder& custom);
    void PlacePanes();
    void HideAllPanes();
    // The tree library and library panes hidden (the scenery builder pane's close button).
    void HideLibraries();
    wxAuiPaneInfo& PaneInfo(wxWindow* window);
    wxRect MonitorRect() const;
    wxRect Resolve(const PaneRect& rect) const;
    void ApplyLook(int look);
    void PlaceGauge();
    // Every shown floating palette and pane above the frame.
    void RaiseFloatingPanes();
    // The status bar's CAP, NUM and SCRL fields follow the lock keys.
    void UpdateKeyIndicators();
    void TogglePane(wxWindow* pane);

    void OnClose(wxCloseEvent& event);
    void OnPaneClose(wxAuiManagerEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMenu(wxCommandEvent& event);
    // A toolbar's or palette's buttons as the customisation has them.
    void FillToolbar(wxWindow* window, const CustomToolbar& toolbar);
    // A user's own toolbar made, docked under the others.
    wxAuiToolBar* MakeUserToolbar(const CustomToolbar& toolbar);
    // The manager's idea of a toolbar's size after its buttons changed.
    void FitToolbarPane(wxWindow* window);
    void SaveCustomisation();
    void OnUpdateAction(wxUpdateUIEvent& event);
    int MenuItemId(int command);
    int CommandOf(int id) const;

    CZeltaDesignerDoc* m_Document;
    wxConfigBase* m_Settings;
    wxAuiManager m_Aui;
    CZeltaDesignerView* m_View = nullptr;
    sys::gfx::IGraphics* m_Graphics = nullptr;
    sys::gfx::IDevice* m_Device = nullptr;
    std::int32_t m_NextPaneId = kFirstPaneId;
    std::vector<PaneRecord> m_Panes;
    std::map<std::wstring, wxWindow*> m_Toolbars;
    ToolbarCustomisation m_Customisation;
    std::map<std::int32_t, wxAuiToolBar*> m_UserToolbars;
    CCustomizeDlg* m_CustomizeDialog = nullptr;
    std::vector<CToolsPalette*> m_Palettes;
    std::array<CToolbarLabel*, 3> m_DiffuseLabels{};
    CObjectView* m_ObjectView = nullptr;
    CLibrary* m_Library = nullptr;
    CDockablePane* m_OptionsPane = nullptr;
    COptionsDlg* m_OptionsDialog = nullptr;
    std::vector<zeEntityDialogDescription> m_TreeLibraryPanes;
    std::vector<zeEntityDialogDescription> m_LibraryPanes;
    std::array<LibraryFolder, 2 * kLibraryRows> m_LibraryFolders;
    wxBitmap m_UserImages;
    wxGauge* m_Gauge = nullptr;
    wxStaticText* m_GaugeText = nullptr;
    bool m_ProgressActive = false;
    wxLongLong m_IndicatorsRead = 0;
    EditorToolState m_ToolState;
    EditorCallbackHolders m_CallbackHolders;
    std::unique_ptr<CEditorTools> m_Tools;
    Zelta::zePathSettings m_PathSettings;
    BuilderState m_BuilderState;
    NodePositionDisplay m_NodePosition;
    // Menu items whose command is not a valid menu identifier (above 0x7fff) carry one of the
    // toolkit's own; their events are read as the command.
    std::map<int, int> m_MenuCommands;
    std::function<void()> m_ShutDown;
    bool m_Created = false;
    bool m_Closing = false;
};
