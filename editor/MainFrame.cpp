/*
 * Builds the editor's main window as a wxAUI-managed frame and serves it to the game as
 * zeIEditorServices and editor host. The constructor registers the frame in the service slot and
 * CreateFrame then makes the view, menus, toolbars, status bar and panes once; afterwards they are
 * shown or hidden through their AUI pane records. Menu and button events pass through CommandOf to
 * RunCommand, which toggles a pane, handles a frame command or hands the command to the
 * application's hook. Panes are mostly found by caption, so those strings act as keys.
 * CreateDevice puts the graphics device on the view's context, and ReleaseDevice undoes it.
 */
#include "editor/MainFrame.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/combobox.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/gauge.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>
#include <wx/time.h>
#include <wx/utils.h>

#include "editor/ActionIcons.h"
#include "editor/Actions.h"
#include "editor/AppGlobals.h"
#include "editor/ApplicationCallbacks.h"
#include "editor/BaseDlg.h"
#include "editor/CloseQuestion.h"
#include "editor/DockablePane.h"
#include "editor/EditorTools.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/FramePaneModel.h"
#include "editor/Library.h"
#include "editor/scenery/MeshBuilderDlg.h"
#include "editor/GamePane.h"
#include "editor/ObjectView.h"
#include "editor/OptionsDlg.h"
#include "editor/PaletteDlg.h"
#include "editor/PrebuiltTracksDlg.h"
#include "editor/Properties.h"
#include "editor/scenery/MeshDlg.h"
#include "editor/ToolDialogRefresh.h"
#include "editor/ToolbarLabel.h"
#include "editor/ToolsPalette.h"
#include "editor/WxDisplays.h"
#include "editor/ZeltaDesignerView.h"
#include "editor/tools/LibraryPageDlg.h"
#include "editor/tools/LibraryToolDlg.h"
#include "editor/tools/TerrainPaletteStep.h"
#include "engine/core/ServiceSlot.h"
#include "engine/framework/D3DApp.h"
#include "engine/framework/OptionsFile.h"
#include "engine/framework/ProgramGlobals.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneTable.h"
#include "engine/terrain/TerrainManager.h"
#include "game/bridge/EditorArguments.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"

namespace {

// User toolbar images larger than this are not read.
constexpr std::uintmax_t kMaxUserImagesBytes = 819200;

// The key under which AUI knows a pane, for example "pane32900". Toolbars use the prefix "toolbar"
// instead, so a pane and a toolbar with the same number do not clash.
wxString PaneName(int id) { return wxString::Format("pane%d", id); }

// The toolkit's windows take identifiers below 0x7fff; a pane or toolbar whose identifier is
// larger (Properties 32900, Standard 59392) keeps it in the frame's records only.
wxWindowID WindowId(int id) { return id > 0 && id < 0x7fff ? id : wxID_ANY; }
wxString ToolbarName(const ToolbarSpec& spec) { return wxString::Format("toolbar%d", spec.id); }

// One row per look, matched by the look's command identifier. ApplyLook uses two of the colours
// twice: `inactive` is also the far end of the active caption's gradient, and `background` is the
// far end of the inactive one.
struct LookColours {
    int look;
    wxColour background, caption, inactive;
};
// AUI's colours stand for the visual managers' styles; only the Office 2007 looks differ.
const LookColours kLooks[] = {
    {215, wxColour(191, 219, 255), wxColour(101, 147, 207), wxColour(216, 230, 246)},
    {216, wxColour(83, 83, 83), wxColour(40, 40, 40), wxColour(120, 120, 120)},
    {217, wxColour(208, 212, 221), wxColour(128, 136, 154), wxColour(225, 228, 234)},
    {218, wxColour(196, 212, 227), wxColour(99, 137, 171), wxColour(218, 228, 238)},
};

// A palette button's picture: the initials of its first two words (of one word, its first letter
// and the next consonant: "Paths" Pt, "Particles" Pr) in white on a rounded tile.
}  // namespace

// The frame starts at 1024 x 768 and is then grown to the first display's work area. CreateFrame's
// result is kept in m_Created because a constructor cannot return it.
CMainFrame::CMainFrame(CZeltaDesignerDoc* document, wxConfigBase* settings)
    : wxFrame(nullptr, wxID_ANY, "Corvane", wxDefaultPosition, wxSize(1024, 768), wxDEFAULT_FRAME_STYLE),
      m_Document(document),
      m_Settings(settings) {
    // Read as a long because that is the integer type wxConfig stores, then narrowed. The default
    // holds both without a settings object and when the key is absent.
    long look = kDefaultApplicationLook;
    if (m_Settings) m_Settings->Read("/Settings/ApplicationLook", &look, kDefaultApplicationLook);
    g_ApplicationLook = static_cast<std::int32_t>(look);
    SetMinSize(wxSize(640, 480));
    // The client area leaves out desktop panels and task bars. If it comes back empty the frame
    // keeps its 1024 x 768.
    const wxRect work = wxDisplay(0u).GetClientArea();
    if (!work.IsEmpty()) SetSize(work);
    // Registered before CreateFrame, so code that runs while the panes and dialogs are being built
    // already finds the frame in the slot.
    Zelta::zeServiceSlot<zeIEditorServices>::Register(this);
    m_Created = CreateFrame();
}

// The AUI manager has to let go of the frame while the frame still exists, so UnInit comes first.
// The service slot and the progress callback are cleared only if they still point at this frame; a
// successor that has registered itself keeps its place.
CMainFrame::~CMainFrame() {
    m_Aui.UnInit();
    if (Zelta::zeServiceSlot<zeIEditorServices>::Get() == this) Zelta::zeServiceSlot<zeIEditorServices>::Register(nullptr);
    if (Zelta::g_ProgressCallback.object == this) Zelta::g_ProgressCallback = {};
}

// The order matters. The library folders are scanned before the panes that show them, the
// customisation is loaded before the toolbars filled from it, and the tools are bound after the
// panes and dialogs exist. Returns false when the Standard toolbar or a tool pane's window could
// not be made; the steps after that point, including the event bindings, are then not done.
bool CMainFrame::CreateFrame() {
    m_Aui.SetManagedWindow(this);
    m_View = new CZeltaDesignerView(this, m_Document);
    m_Aui.AddPane(m_View, wxAuiPaneInfo().Name("view").CenterPane().PaneBorder(false));

    // CreateLibraryPanes reads captions and kinds from these records and writes each pane's entry
    // back into them, so they must be filled before CreateDockingPanes runs.
    CreateLibraryFolders(m_LibraryFolders);
    ApplyLook(g_ApplicationLook);

    // Missing or too large: no user images.
    std::error_code ec;
    const std::filesystem::path userImages = sys::os::ResolvePath(L".\\UserImages.bmp");
    const std::uintmax_t size = std::filesystem::file_size(userImages, ec);
    if (!ec && size <= kMaxUserImagesBytes) {
        // Silences wxWidgets' logging for this block, so that a file which is not a readable
        // bitmap does not bring up an error message at start.
        wxLogNull quiet;
        m_UserImages.LoadFile(userImages.string(), wxBITMAP_TYPE_BMP);
    }

    // The toolbars as the user left them.
    if (m_Settings) m_Customisation.Load(*m_Settings);
    CreateMenuBar();
    if (!CreateToolbars()) return false;
    CreateStatusBar4();
    if (!CreateDockingPanes()) return false;
    // The game fills the holders of the panes, dialogs and application through this record.
    m_Tools = std::make_unique<CEditorTools>(*this);
    // The cast gives null when the running application does not implement ApplicationCallbacks, so
    // BindHolders is handed either a usable interface or null.
    m_Tools->BindHolders(m_CallbackHolders, dynamic_cast<ApplicationCallbacks*>(wxTheApp));
    // A "Maps" click: the brush's extent, the terrain manager's copy and the forming pane.
    if (auto* maps = dynamic_cast<CPaletteDlg*>(GetToolDialog(L"Maps")))
        maps->m_AfterClick = [this] {
            // The seams live only for this one call. The terrain manager and the forming dialog
            // are looked up at the moment of the click instead of being captured, so neither has
            // to exist when the handler is installed.
            TerrainPaletteSeams seams;
            seams.setBrush = [](const Zelta::TerrainSettingsRecord& brush) {
                Zelta::Terrain::GetTerrainManager()->SetBrush(brush);
            };
            seams.formingHook = [this] {
                if (CBaseDlg* forming = GetToolDialog(L"Terrain Forming")) forming->InitDialog(0, 0);
            };
            ApplyTerrainPaletteChoice(m_Tools->TerrainBrush(), m_Tools->SavedTerrainBrush(), seams);
        };

    PlaceGauge();
    // From here on the game's progress reports reach SetProgress, which ignores them until
    // BeginProgress has raised m_ProgressActive. The destructor takes the callback away again.
    Zelta::g_ProgressCallback = Zelta::zeCallback<std::int32_t>::Make<&CMainFrame::SetProgress>(this);

    // This only changes the pane records. The Update below applies the hiding and the palettes'
    // new layout to the screen in one pass.
    HideAllPanes();
    // From now on the palettes lay their buttons out as ordinary toolbars do.
    for (CToolsPalette* palette : m_Palettes) {
        palette->SetStandardLayout(true);
        palette->Realize();
    }
    m_Aui.Update();

    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_AUI_PANE_CLOSE, &CMainFrame::OnPaneClose, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSize, this);
    Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
    // A window manager raises the frame when it is activated (a click in the view, a closed
    // question): the palettes stay above it.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        event.Skip();
        // Deferred with CallAfter so that the restacking happens once the activation event has
        // been dealt with, not in the middle of it.
        if (event.GetActive()) CallAfter([this] { RaiseFloatingPanes(); });
    });
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        event.Skip();
        UpdateKeyIndicators();
    });
    // Every command's menu item and buttons ask for their check marks, wherever the
    // customisation puts them; a palette's buttons carry the command itself.
    for (const Action& action : Actions()) {
        if (action.id == 0) continue;
        // A command of 0x7fff or more has two identifiers in use: command 33013 sits in the menu
        // under a generated one, while a palette button carries 33013 itself. Both are bound, and
        // OnUpdateAction turns either back into the command through CommandOf.
        Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAction, this, MenuItemId(action.id));
        if (MenuItemId(action.id) != action.id) Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateAction, this, action.id);
    }
    return true;
}

// Builds the bar from the action table in one pass. Menus appear in the order in which their first
// action is listed, so the table's order is the order on screen. An action without a menu text is
// left out, and one with identifier 0 becomes a separator in the menu of its path.
void CMainFrame::CreateMenuBar() {
    auto* bar = new wxMenuBar;
    // Each menu by its path of captions, made as the first item under it comes.
    std::map<std::wstring, wxMenu*> menus;
    const std::function<wxMenu*(const std::vector<std::wstring>&)> menuAt =
        [&](const std::vector<std::wstring>& path) -> wxMenu* {
        // The path {"Edit", "Scenery Builder"} gives the key "Edit|Scenery Builder|". If that menu
        // is new, the function calls itself with {"Edit"} to find or make the parent, then hangs
        // the submenu there. The path needs at least one caption, since the parent's path is made
        // by dropping the last.
        std::wstring key;
        for (const std::wstring& caption : path) key += caption + L"|";
        if (const auto it = menus.find(key); it != menus.end()) return it->second;
        auto* menu = new wxMenu;
        if (path.size() == 1) {
            bar->Append(menu, path.back());
        } else {
            menuAt(std::vector<std::wstring>(path.begin(), path.end() - 1))->AppendSubMenu(menu, path.back());
        }
        return menus[key] = menu;
    };
    for (const Action& action : Actions()) {
        if (action.menu.empty()) continue;
        wxMenu* menu = menuAt(MenuPath(action));
        if (action.id == 0) {
            menu->AppendSeparator();
            continue;
        }
        // Items get the toolkit-sized identifier, which OnMenu later maps back to the command.
        const int id = MenuItemId(action.id);
        if (action.kind == ActionKind::Check)
            menu->AppendCheckItem(id, MenuLabel(action), action.tooltip);
        else
            menu->Append(id, MenuLabel(action), action.tooltip);
    }
    SetMenuBar(bar);
}

// Makes the built-in toolbars first, then the user's own. A toolbar skipped after a failure gets
// no entry in m_Toolbars, so looking it up can give null; callers such as HideAllPanes test for
// that.
bool CMainFrame::CreateToolbars() {
    bool reported = false;
    for (const ToolbarSpec& spec : Toolbars()) {
        if (s_ToolbarFails && s_ToolbarFails(spec)) {
            // Without the Standard toolbar the frame is not made; any other is reported once, and
            // the frame goes on so that every pane still exists.
            if (spec.kind == ToolbarKind::Standard) {
                sys::os::ShowError(L"The toolbar \"Standard\" could not be made", L"Zelta Error");
                return false;
            }
            if (!reported)
                sys::os::ShowError(std::wstring(L"The toolbar \"") + spec.title + L"\" could not be made",
                                   L"Zelta Error");
            reported = true;
            continue;
        }
        wxAuiPaneInfo info;
        info.Name(ToolbarName(spec)).Caption(spec.title).ToolbarPane();
        wxWindow* window = nullptr;
        switch (spec.kind) {
            case ToolbarKind::Standard:
            case ToolbarKind::Transform: {
                auto* toolbar = new wxAuiToolBar(this, WindowId(spec.id), wxDefaultPosition, wxDefaultSize,
                                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
                // The result of Find is dereferenced at once, so the customisation must hold an
                // entry for each built-in toolbar, also when there were no settings to load.
                FillToolbar(toolbar, *m_Customisation.Find(spec.id));
                window = toolbar;
                info.Top().Row(0).Position(spec.kind == ToolbarKind::Standard ? 0 : 1);
                break;
            }
            case ToolbarKind::Materials: {
                auto* toolbar = new wxAuiToolBar(this, WindowId(spec.id), wxDefaultPosition, wxDefaultSize,
                                                 wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
                // The colour labels are controls of their own, placed where their commands are.
                for (int i = 0; i < 3; ++i)
                    m_DiffuseLabels[static_cast<std::size_t>(i)] =
                        new CToolbarLabel(toolbar, kDiffuseLabelCommands[i], m_ToolState, i);
                // The three labels must exist before this call, because FillToolbar shows and adds
                // them where their commands stand in the button list.
                FillToolbar(toolbar, *m_Customisation.Find(spec.id));
                window = toolbar;
                info.Top().Row(1).Position(0);
                break;
            }
            case ToolbarKind::Palette: {
                auto* palette = new CToolsPalette(this, WindowId(spec.id), spec.title);
                FillToolbar(palette, *m_Customisation.Find(spec.id));
                m_Palettes.push_back(palette);
                window = palette;
                const wxRect rect = Resolve(spec.rect);
                // Hidden until the layout is final. Resizable: the toolkit holds a fixed frame at
                // the largest size it ever had.
                info.Float().FloatingPosition(rect.GetPosition()).Hide().Resizable(true);
                break;
            }
        }
        m_Aui.AddPane(window, info);
        if (auto* palette = dynamic_cast<CToolsPalette*>(window)) palette->SetColumns(spec.columns);
        m_Toolbars[spec.title] = window;
    }
    for (const CustomToolbar& toolbar : m_Customisation.Toolbars())
        if (toolbar.user) MakeUserToolbar(toolbar);
    return true;
}

// Replaces all tools of a toolbar with those of its customisation record, both when it is made and
// after a change. Commands without an action are passed over, and a window that is null or of
// neither toolbar class is left alone. Palette tools carry the command itself, docked toolbars the
// identifier from MenuItemId.
void CMainFrame::FillToolbar(wxWindow* window, const CustomToolbar& spec) {
    const auto kindOf = [](const Action& action) {
        return action.kind == ActionKind::Check ? wxITEM_CHECK : wxITEM_NORMAL;
    };
    if (auto* palette = dynamic_cast<CToolsPalette*>(window)) {
        palette->ClearTools();
        for (std::int32_t command : spec.buttons)
            if (const Action* action = FindAction(command))
                palette->AddTool(action->id, ActionIcon(action->icon, palette->GetToolSize(), action->tooltip),
                                 action->tooltip, kindOf(*action));
        palette->Realize();
        return;
    }
    auto* toolbar = dynamic_cast<wxAuiToolBar*>(window);
    if (!toolbar) return;
    toolbar->ClearTools();
    const wxSize size = toolbar->FromDIP(wxSize(16, 16));
    // On the Materials toolbar the diffuse colours are their labels; one taken off is hidden.
    const bool materials = !spec.user && spec.title == std::wstring(L"Materials");
    // Remembers which labels were placed. The same three controls are used again at each refill,
    // so one whose command is no longer in the list has to be hidden explicitly.
    std::array<bool, 3> labelsPlaced{};
    for (std::int32_t command : spec.buttons) {
        if (command == 0) {
            toolbar->AddSeparator();
            continue;
        }
        const Action* action = FindAction(command);
        if (!action) continue;
        // The position of the command in the table is the label's index: the second table entry
        // gives i = 1 and so m_DiffuseLabels[1]. On a toolbar other than Materials the same
        // command becomes an ordinary button.
        const auto label = std::find(std::begin(kDiffuseLabelCommands), std::end(kDiffuseLabelCommands), command);
        if (materials && label != std::end(kDiffuseLabelCommands)) {
            const auto i = static_cast<std::size_t>(label - std::begin(kDiffuseLabelCommands));
            m_DiffuseLabels[i]->Show();
            toolbar->AddControl(m_DiffuseLabels[i]);
            labelsPlaced[i] = true;
            continue;
        }
        toolbar->AddTool(MenuItemId(action->id), ButtonLabel(*action), ActionIcon(action->icon, size, action->tooltip),
                         action->tooltip, kindOf(*action));
    }
    if (materials)
        for (std::size_t i = 0; i < m_DiffuseLabels.size(); ++i)
            if (!labelsPlaced[i]) m_DiffuseLabels[i]->Hide();
    // The text flag is set before Realize, which works out the layout from it. While the toolbar
    // is first being filled it is not yet managed by AUI, so FitToolbarPane finds no pane and
    // returns; after later changes it adapts the pane to the new buttons.
    const long style = toolbar->GetWindowStyleFlag();
    toolbar->SetWindowStyleFlag(spec.textLabels ? style | wxAUI_TB_TEXT : style & ~wxAUI_TB_TEXT);
    toolbar->Realize();
    FitToolbarPane(toolbar);
}

// Gives a toolbar's pane the size its present buttons need. The cached best size is dropped first,
// or the size from before the refill would come back. For a floating toolbar the frame's client
// area is fitted, and the frame's whole size, borders included, is then stored in the pane record.
void CMainFrame::FitToolbarPane(wxWindow* window) {
    wxAuiPaneInfo& info = m_Aui.GetPane(window);
    if (!info.IsOk()) return;
    window->InvalidateBestSize();
    // The best size only: a docked toolbar with a minimum size of its own is stretched along its row.
    const wxSize best = window->GetBestSize();
    info.BestSize(best);
    if (info.IsFloating() && info.frame) {
        info.frame->SetClientSize(best);
        info.FloatingSize(info.frame->GetSize());
    }
    m_Aui.Update();
}

// Makes the window and pane of one of the user's own toolbars. FillToolbar runs before AddPane,
// when there is no pane to fit, so FitToolbarPane is called again at the end. The first user
// identifier gives position 0 in the row, the next one position 1.
wxAuiToolBar* CMainFrame::MakeUserToolbar(const CustomToolbar& spec) {
    // Their identifiers are above the toolkit's range for windows; the customisation keeps them.
    auto* toolbar =
        new wxAuiToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_TB_DEFAULT_STYLE | wxAUI_TB_GRIPPER);
    m_UserToolbars[spec.id] = toolbar;
    wxAuiPaneInfo info;
    // Docked in a row of their own under the Standard and Materials rows, in identifier order.
    info.Name(wxString::Format("toolbar%d", spec.id))
        .Caption(spec.title)
        .ToolbarPane()
        .Top()
        .Row(2)
        .Position(spec.id - ToolbarCustomisation::kFirstUserToolbar)
        .Show(spec.shown);
    FillToolbar(toolbar, spec);
    m_Aui.AddPane(toolbar, info);
    FitToolbarPane(toolbar);
    return toolbar;
}

// Looks at the user's toolbars first, then finds a built-in one through its title. Null means that
// no window exists for the identifier.
wxWindow* CMainFrame::GetToolbarById(std::int32_t id) const {
    if (const auto user = m_UserToolbars.find(id); user != m_UserToolbars.end()) return user->second;
    for (const ToolbarSpec& spec : Toolbars())
        if (spec.id == id) return GetToolbar(spec.title);
    return nullptr;
}

bool CMainFrame::IsToolbarShown(std::int32_t id) const { return IsPaneShown(GetToolbarById(id)); }

// Visibility goes through ShowPane as for other panes. Only a user toolbar's state is kept, and
// the settings are written only when SetShown returns true.
void CMainFrame::ShowToolbar(std::int32_t id, bool show) {
    ShowPane(GetToolbarById(id), show);
    // The built-in ones start as the frame's layout has them; the user's own as they were left.
    if (m_Customisation.Find(id) && m_Customisation.Find(id)->user && m_Customisation.SetShown(id, show))
        SaveCustomisation();
}

// Brings the windows in line after the customisation has been changed, so the change must be made
// before this call. A window without a record was deleted, a user record without a window is new,
// and otherwise the existing toolbar is refilled and, if it is the user's, given its possibly new
// title. The settings are saved in each case.
void CMainFrame::CustomisationChanged(std::int32_t id) {
    const CustomToolbar* spec = m_Customisation.Find(id);
    const auto user = m_UserToolbars.find(id);
    if (!spec && user != m_UserToolbars.end()) {
        // Deleted.
        m_Aui.DetachPane(user->second);
        // Destroyed only after it has been detached, since the manager would otherwise keep a pane
        // for a window that is gone.
        user->second->Destroy();
        m_UserToolbars.erase(user);
        m_Aui.Update();
    } else if (spec && spec->user && user == m_UserToolbars.end()) {
        MakeUserToolbar(*spec);
    } else if (spec) {
        wxWindow* window = GetToolbarById(id);
        FillToolbar(window, *spec);
        if (spec->user) m_Aui.GetPane(window).Caption(spec->title);
        m_Aui.Update();
    }
    SaveCustomisation();
}

// Flush writes the change out at once instead of leaving it until the settings object is
// destroyed. Without settings the customisation lasts for this run only.
void CMainFrame::SaveCustomisation() {
    if (!m_Settings) return;
    m_Customisation.Save(*m_Settings);
    m_Settings->Flush();
}

// The dialog is made at the first call and kept. It is refilled each time it is shown because
// toolbars may have changed in between, and it is modeless, so the frame can still be used while
// it is open.
void CMainFrame::ShowCustomizeDialog() {
    if (!m_CustomizeDialog) {
        m_CustomizeDialog = new CCustomizeDlg(this, *this);
        m_CustomizeDialog->CentreOnParent();
    }
    m_CustomizeDialog->Refill();
    m_CustomizeDialog->Show();
    m_CustomizeDialog->Raise();
}

// Field 0 takes the remaining width and the others are fixed: CAP in field 1, NUM in the 300-pixel
// field 2, SCRL in field 3. The progress bar and its percentage are children laid over field 2,
// which the status bar does not place itself, so each resize calls PlaceGauge.
void CMainFrame::CreateStatusBar4() {
    wxStatusBar* status = CreateStatusBar(4, wxSTB_DEFAULT_STYLE, WindowId(59393));
    const int widths[4] = {-1, 40, 300, 40};
    status->SetStatusWidths(4, widths);
    m_Gauge = new wxGauge(status, wxID_ANY, 100, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL | wxGA_SMOOTH);
    m_GaugeText = new wxStaticText(status, wxID_ANY, "0%");
    m_Gauge->Hide();
    m_GaugeText->Hide();
    status->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        PlaceGauge();
    });
}

void CMainFrame::UpdateKeyIndicators() {
    // Looked up a few times a second, not every idle turn: each look asks the X server.
    const wxLongLong now = wxGetLocalTimeMillis();
    if (now - m_IndicatorsRead < 200) return;
    m_IndicatorsRead = now;
    wxStatusBar* status = GetStatusBar();
    if (!status) return;
    // The progress bar shares the NUM field while it runs.
    const wxString texts[3] = {wxGetKeyState(WXK_CAPITAL) ? "CAP" : "",
                               !m_ProgressActive && wxGetKeyState(WXK_NUMLOCK) ? "NUM" : "",
                               wxGetKeyState(WXK_SCROLL) ? "SCRL" : ""};
    // Text i belongs in field i + 1; field 0 is left alone. Comparing first means that an
    // unchanged field is not set and repainted again.
    for (int i = 0; i < 3; ++i)
        if (status->GetStatusText(i + 1) != texts[i]) status->SetStatusText(texts[i], i + 1);
}

// Splits field 2 between the bar and its percentage. With a field 300 wide the bar gets 300 - 40 -
// 2 = 258 pixels from x + 1, and the text takes the last 40 from x + 260. The lower limit of 1
// keeps a very small field from giving a zero or negative size, and wxWidgets reads -1 as
// "default".
void CMainFrame::PlaceGauge() {
    wxStatusBar* status = GetStatusBar();
    if (!status || !m_Gauge) return;
    wxRect field;
    if (!status->GetFieldRect(2, field)) return;
    const int textWidth = 40;
    m_Gauge->SetSize(field.x + 1, field.y + 1, std::max(field.width - textWidth - 2, 1), std::max(field.height - 2, 1));
    m_GaugeText->SetSize(field.x + field.width - textWidth, field.y + 1, textWidth, std::max(field.height - 2, 1));
}

// The full area of the monitor the frame is on, desktop panels included. If the frame is on no
// known display the first one counts, and with no display at all 1920 x 1080 is assumed so that
// panes can still be placed.
wxRect CMainFrame::MonitorRect() const {
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND) index = 0;
    if (wxDisplay::GetCount() == 0) return {0, 0, 1920, 1080};
    return wxDisplay(static_cast<unsigned>(index)).GetGeometry();
}

wxRect CMainFrame::Resolve(const PaneRect& rect) const {
    const wxRect monitor = MonitorRect();
    // GetRight and GetBottom name the last pixel inside the rectangle, while the edges passed here
    // lie one past it: a monitor 1920 wide at x = 0 has GetRight() = 1919 and is passed as 0 to
    // 1920.
    const PaneBounds b = PlaceOnMonitor(rect, monitor.GetLeft(), monitor.GetTop(), monitor.GetRight() + 1,
                                        monitor.GetBottom() + 1);
    return {b.x, b.y, b.width, b.height};
}

// Makes the tool panes, the tree library, the library panes and the options pane, in that order.
// Panes without a fixed identifier draw it from m_NextPaneId, so changing the order of creation
// changes their identifiers and AUI names.
bool CMainFrame::CreateDockingPanes() {
    // Adds a window as a pane with the settings they have in common. The rectangle counts only for
    // a floating pane and the rank only for one docked on the right. DestroyOnClose(false) keeps
    // the window alive when the user closes the pane, so that ShowPane can bring it back.
    auto add = [this](wxWindow* window, int id, const wxString& caption, PaneSide side, PanePlacement placement,
                      const PaneRect& rect, std::int32_t rank, std::int32_t minWidth) {
        wxAuiPaneInfo info;
        info.Name(PaneName(id))
            .Caption(caption)
            .BestSize(240, 240)
            .MinSize(minWidth, 50)
            .CloseButton(true)
            .Gripper(false)
            .Floatable(true)
            .Dockable(true)
            .DestroyOnClose(false);
        if (placement == PanePlacement::Floating) {
            const wxRect r = Resolve(rect);
            info.Float().FloatingPosition(r.GetPosition()).FloatingSize(r.GetSize());
        } else if (side == PaneSide::Left) {
            info.Left().Layer(1);
        } else {
            info.Right().Layer(1).Position(rank);
        }
        m_Aui.AddPane(window, info);
    };

    for (const PaneSpec& spec : ToolPanes()) {
        const int id = spec.id == kNextPaneId ? m_NextPaneId++ : spec.id;
        wxWindow* window = nullptr;
        CBaseDlg* dialog = nullptr;
        const std::string_view kind = spec.paneClass;
        if (kind == "CObjectView") {
            window = m_ObjectView = new CObjectView(this, WindowId(id));
        } else if (kind == "CLibrary") {
            window = m_Library = new CLibrary(this, WindowId(id));
        } else {
            // The pane is made first because it is the dialog's parent. A spec without a dialog
            // class leaves the dialog null, so GetToolDialog can return null even for a caption
            // that exists.
            CDockablePane* pane = CreateToolPane(this, WindowId(id), kind);
            if (spec.dialogClass) {
                dialog = CreateToolDialog(pane, wxID_ANY, spec.dialogClass);
                pane->SetDialog(dialog);
            }
            window = pane;
        }
        if (!window) return false;
        // The identifier is recorded beside the window because the window may not carry it:
        // Properties, 32900, is too large for WindowId and gets one chosen by the toolkit.
        m_Panes.push_back({spec, id, window, dialog});
        add(window, id, spec.caption, spec.side, spec.placement, spec.rect, spec.dockRank, spec.minWidth);
    }

    // The tree library pane, then the library panes.
    auto* tree = new CEntity(this, m_NextPaneId++, 0, 0);
    tree->GetMainDialog().SetKind(0);
    m_TreeLibraryPanes.push_back({});
    m_TreeLibraryPanes.back().name = L"Tree Library";
    m_TreeLibraryPanes.back().pane = tree;
    add(tree, tree->GetId(), "Tree Library", PaneSide::Right, PanePlacement::Floating, TreeLibraryRect(), 0, 205);
    CreateLibraryPanes();

    const PaneSpec& options = OptionsPane();
    m_OptionsPane = new CDockablePane(this, options.id);
    m_OptionsDialog = new COptionsDlg(m_OptionsPane, wxID_ANY);
    m_OptionsPane->SetDialog(m_OptionsDialog);
    add(m_OptionsPane, options.id, options.caption, options.side, options.placement, options.rect, 0,
        options.minWidth);
    if (CMeshBuilderDlg* builder = GetBuilderDialog()) builder->m_OnHideLibraryPanes = [this] { HideLibraries(); };
    return true;
}

// Hides the tree library and all library panes in their records, then lays the frame out once
// instead of once for each pane.
void CMainFrame::HideLibraries() {
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list) m_Aui.GetPane(entry.pane).Hide();
    m_Aui.Update();
}

void CMainFrame::CreateLibraryPanes() {
    std::size_t index = 0;
    for (const LibraryPaneOrder& order : LibraryPaneOrders()) {
        // Each row has its system record at the row's index and its custom record 26 places later:
        // row 3 uses records 3 and 29.
        LibraryFolder& system = m_LibraryFolders[order.row];
        LibraryFolder& custom = m_LibraryFolders[kLibraryRows + order.row];
        CEntity* pane = CreateLibraryPane(system, custom, order.toolbar, order.bitmap);
        wxAuiPaneInfo info;
        info.Name(PaneName(pane->GetId()))
            .Caption(system.caption)
            .BestSize(240, 240)
            .MinSize(205, 50)
            .CloseButton(true)
            .Gripper(false)
            .DestroyOnClose(false);
        if (LibraryPaneDocked(index)) {
            // A docked pane's position follows its place in the creation order, so index 2 docks
            // at position 102 and the library panes keep that order among themselves.
            info.Right().Layer(1).Position(100 + static_cast<int>(index));
        } else {
            const wxRect r = Resolve(LibraryPaneRect(index));
            info.Float().FloatingPosition(r.GetPosition()).FloatingSize(r.GetSize());
        }
        m_Aui.AddPane(pane, info);
        ++index;
    }
}

// Makes one pane for a system folder and its custom counterpart. The entry's name and pane are
// filled in before the entry is assigned to both folder records. The frame's pane list gets the
// entry here, but adding the pane to AUI is left to the caller.
CEntity* CMainFrame::CreateLibraryPane(LibraryFolder& system, LibraryFolder& custom, std::int32_t toolbar,
                                       std::int32_t bitmap) {
    auto* pane = new CEntity(this, m_NextPaneId++, toolbar, bitmap, [this](int command) {
        // The target is looked up when the button is pressed, because the Light and Environment
        // panes may be made after this one. Command 32966 toggles Light, any other command
        // Environment.
        TogglePane(FindPaneByCaption(command == 32966 ? L"Light" : L"Environment"));
    });
    pane->GetMainDialog().SetKind(system.kind);
    m_LibraryPanes.push_back({});
    m_LibraryPanes.back().name = system.caption;
    m_LibraryPanes.back().pane = pane;
    system.paneEntry = m_LibraryPanes.back();
    custom.paneEntry = m_LibraryPanes.back();
    AddLibraryCustomDialogs(*pane, custom);
    // The trains' pane also offers the pre-built tracks, which are appended to the coaster.
    if (system.kind == 3) {
        CPrebuiltTracksDlg& tracks = pane->AddTrackPage();
        tracks.SetTracks(ListPrebuiltTracks());
        // The hook is tested at each choice, so it may be set after the panes have been made;
        // until then a choice does nothing.
        tracks.onChoose = [this](std::int32_t number) {
            if (choosePrebuiltTrack) choosePrebuiltTrack(number);
        };
    }
    return pane;
}

// Adds one custom dialog per palette name, in the order CustomLibraryNames returns them.
// SetLibraryFiles later addresses them by page number, so this order must match the game's
// numbering.
void CMainFrame::AddLibraryCustomDialogs(CEntity& pane, const LibraryFolder& custom) {
    const std::vector<std::wstring> names = CustomLibraryNames(custom);
    for (const std::wstring& name : names) pane.AddCustomDialog(name, custom.kind);
}

// Marks the tool, library and options panes, the palettes and the Materials toolbar as hidden. The
// other docked toolbars keep their state. Nothing changes on screen until the caller runs
// m_Aui.Update().
void CMainFrame::HideAllPanes() {
    for (const PaneRecord& pane : m_Panes) m_Aui.GetPane(pane.window).Hide();
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list) m_Aui.GetPane(entry.pane).Hide();
    m_Aui.GetPane(m_OptionsPane).Hide();
    for (CToolsPalette* palette : m_Palettes) m_Aui.GetPane(palette).Hide();
    if (wxWindow* materials = GetToolbar(L"Materials")) m_Aui.GetPane(materials).Hide();
}

wxAuiPaneInfo& CMainFrame::PaneInfo(wxWindow* window) { return m_Aui.GetPane(window); }

// The records come first because a pane with a large identifier has another one on its window. For
// windows outside the records the window's own identifier is the answer.
int CMainFrame::GetPaneId(const wxWindow* window) const {
    for (const PaneRecord& pane : m_Panes)
        if (pane.window == window) return pane.id;
    return window ? window->GetId() : wxID_NONE;
}

wxWindow* CMainFrame::FindPane(int id) const {
    for (const PaneRecord& pane : m_Panes)
        if (pane.id == id) return pane.window;
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list)
            if (entry.pane->GetId() == id) return entry.pane;
    if (m_OptionsPane && m_OptionsPane->GetId() == id) return m_OptionsPane;
    return nullptr;
}

// Compares with the caption in the pane's spec, then with the library entries' names; the first
// match wins. The options pane is in none of these lists, so it is reached through m_OptionsPane
// instead.
wxWindow* CMainFrame::FindPaneByCaption(const std::wstring& caption) const {
    for (const PaneRecord& pane : m_Panes)
        if (caption == pane.spec.caption) return pane.window;
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list)
            if (entry.name == caption) return entry.pane;
    return nullptr;
}

// GetPane is not const in wxAUI, hence the casts; the lookup changes nothing. The answer is the
// flag in the pane's record, so a shown pane still counts as shown while the frame is minimised.
bool CMainFrame::IsPaneShown(const wxWindow* pane) const {
    if (!pane) return false;
    const wxAuiPaneInfo& info = const_cast<wxAuiManager&>(m_Aui).GetPane(const_cast<wxWindow*>(pane));
    return info.IsOk() && info.IsShown();
}

// Shows or hides one managed pane and lays the frame out. A null or unmanaged window is ignored. A
// game pane is told only about a real change, and only after the layout has been applied.
void CMainFrame::ShowPane(wxWindow* pane, bool show) {
    if (!pane) return;
    wxAuiPaneInfo& info = m_Aui.GetPane(pane);
    if (!info.IsOk()) return;
    // A tool group hides some thirty panes at once, most of them hidden already: only a change
    // lays the frame out again.
    if (info.IsShown() == show) return;
    info.Show(show);
    m_Aui.Update();
    // A floating pane is hidden with its frame, so the pane itself sees no show event.
    if (auto* game = dynamic_cast<CGamePane*>(pane)) game->PaneShown(show);
}

// A null pane, as an unknown caption gives, counts as not shown and is then ignored by ShowPane,
// so the toggle does nothing.
void CMainFrame::TogglePane(wxWindow* pane) { ShowPane(pane, !IsPaneShown(pane)); }

CBaseDlg* CMainFrame::GetToolDialog(const std::wstring& caption) const {
    for (const PaneRecord& pane : m_Panes)
        if (caption == pane.spec.caption) return pane.dialog;
    return nullptr;
}

// Built-in toolbars are searched first, so one of them wins over a user toolbar with the same
// title. User toolbars are matched by their title in the customisation, which follows a rename.
wxWindow* CMainFrame::GetToolbar(const std::wstring& title) const {
    if (const auto it = m_Toolbars.find(title); it != m_Toolbars.end()) return it->second;
    for (const CustomToolbar& toolbar : m_Customisation.Toolbars())
        if (toolbar.user && toolbar.title == title) return GetToolbarById(toolbar.id);
    return nullptr;
}

int CMainFrame::GetApplicationLook() const { return g_ApplicationLook; }

// Sets only the dock art's colours. To see them the frame has to be laid out and redrawn
// afterwards, as CreateFrame and OnApplicationLook do.
void CMainFrame::ApplyLook(int look) {
    wxAuiDockArt* art = m_Aui.GetArtProvider();
    if (!art) return;
    for (const LookColours& colours : kLooks) {
        if (colours.look != look) continue;
        art->SetColour(wxAUI_DOCKART_BACKGROUND_COLOUR, colours.background);
        art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_COLOUR, colours.caption);
        art->SetColour(wxAUI_DOCKART_ACTIVE_CAPTION_GRADIENT_COLOUR, colours.inactive);
        art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_COLOUR, colours.inactive);
        art->SetColour(wxAUI_DOCKART_INACTIVE_CAPTION_GRADIENT_COLOUR, colours.background);
    }
}

// Switches the look while the editor runs and stores it at once, under the key and in the type the
// constructor reads back at the next start.
void CMainFrame::OnApplicationLook(int look) {
    wxBusyCursor wait;
    g_ApplicationLook = look;
    ApplyLook(look);
    m_Aui.Update();
    Refresh(true);
    RaiseFloatingPanes();
    Update();
    if (m_Settings) {
        m_Settings->Write("/Settings/ApplicationLook", static_cast<long>(look));
        m_Settings->Flush();
    }
}

// Takes a command, not a menu identifier, so callers convert with CommandOf first. Actions that
// toggle a pane come before the frame's own commands, and the rest goes to the application's hook.
// Returns false only when that hook is unset or declines; a toggle whose pane cannot be found
// still counts as handled.
bool CMainFrame::RunCommand(int id) {
    const Action* action = FindAction(id);
    if (action && !action->toggles.empty()) {
        TogglePane(FindActionTarget(action->toggles));
    } else if (id == kCommandStartPage) {
        if (showStartPage) showStartPage();
    } else if (id == kCommandCustomize) {
        ShowCustomizeDialog();
    } else if (id >= kCommandLookFirst && id <= kCommandLookLast) {
        OnApplicationLook(id);
    } else if (id == wxID_EXIT) {
        Close();
    } else {
        return applicationCommand && applicationCommand(id);
    }
    return true;
}

// Gives the identifier under which a command appears in menus and docked toolbars. 32766 is
// returned as it is; 33013 gets a generated identifier at the first call and the same one at each
// later call. The map is keyed by the generated identifier, the direction CommandOf needs for each
// event, so this side searches it.
int CMainFrame::MenuItemId(int command) {
    // The toolkit's menus take identifiers below 0x7fff.
    if (command < 0x7fff) return command;
    for (const auto& [id, mapped] : m_MenuCommands)
        if (mapped == command) return id;
    const int id = wxWindow::NewControlId();
    m_MenuCommands[id] = command;
    return id;
}

// Undoes MenuItemId. An identifier that is not in the map is returned unchanged, which covers both
// small commands and palette buttons that carry a large command directly.
int CMainFrame::CommandOf(int id) const {
    const auto it = m_MenuCommands.find(id);
    return it == m_MenuCommands.end() ? id : it->second;
}

namespace {
// The key for finding both the builder's pane and its dialog. It must equal the caption in the
// pane's spec, or both lookups give null.
constexpr const wchar_t* kSceneryBuilderCaption = L"Scenery Builder";

// The pane command each Edit › Scenery Builder item sends on.
int SceneryBuilderPaneCommand(int id) {
    // A result of 0 means that the item is not one of the builder's; both callers test for it, so
    // the pane commands themselves must not be 0.
    if (id == kCommandSceneryCopyParts) return CMeshBuilderDlg::kEditCopy;
    if (id == kCommandSceneryDeleteObject) return CMeshBuilderDlg::kPaneDelete;
    return 0;
}
}  // namespace

// Returns true for a builder command even when the pane is hidden: the command has been recognised
// and just has nothing to act on.
bool CMainFrame::RunSceneryBuilderCommand(int id) {
    const int command = SceneryBuilderPaneCommand(id);
    if (!command) return false;
    wxWindow* pane = SceneryBuilderPane();
    if (pane && IsPaneShown(pane)) {
        wxCommandEvent routed(wxEVT_MENU, command);
        routed.SetEventObject(this);
        // Handled locally because a command event would otherwise climb from the pane to its
        // parents and arrive at the frame's OnMenu.
        pane->GetEventHandler()->ProcessEventLocally(routed);
    }
    return true;
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
    if (!RunCommand(CommandOf(event.GetId()))) event.Skip();
}

wxWindow* CMainFrame::FindActionTarget(const std::wstring& name) const { return FindPaneTarget(*this, name); }

// Tells whether an action is checked, or nullopt when the frame does not know, which leaves the
// item as it is. The looks behave like radio buttons, since only the one equal to
// g_ApplicationLook is checked. Command 33013 asks for the options pane directly, as that pane is
// not found by caption.
std::optional<bool> CMainFrame::IsActionChecked(const Action& action, int position) const {
    if (!action.toggles.empty()) {
        wxWindow* target = FindActionTarget(action.toggles);
        return target && IsPaneShown(target);
    }
    if (action.id >= kCommandLookFirst && action.id <= kCommandLookLast) return action.id == g_ApplicationLook;
    if (action.id == 33013) return m_OptionsPane && IsPaneShown(m_OptionsPane);
    if (commandChecked) return commandChecked(action.id, position);
    return std::nullopt;
}

// Called by the toolkit for menu items and buttons alike. The two scenery builder items are
// enabled only while their pane is shown; for the rest only check items are updated.
void CMainFrame::OnUpdateAction(wxUpdateUIEvent& event) {
    const Action* action = FindAction(CommandOf(event.GetId()));
    if (action && SceneryBuilderPaneCommand(action->id)) {
        event.Enable(IsPaneShown(SceneryBuilderPane()));
        return;
    }
    if (!action || action->kind != ActionKind::Check) return;
    // A button's check may depend on where it sits: its toolbar's title finds its position.
    std::wstring title;
    if (const auto* palette = dynamic_cast<const CToolsPalette*>(event.GetEventObject())) {
        title = palette->GetTitle().ToStdWstring();
    } else {
        for (const auto& [name, window] : m_Toolbars)
            if (window == event.GetEventObject()) title = name;
    }
    // Elsewhere (a menu, a toolbar the user put it on) it is checked as at its own place.
    int position = action->places.empty() ? -1 : action->places.front().position;
    for (const ActionPlace& place : action->places)
        if (place.toolbar == title) position = place.position;
    if (const std::optional<bool> checked = IsActionChecked(*action, position)) event.Check(*checked);
}

void CMainFrame::OnSize(wxSizeEvent& event) {
    event.Skip();
    g_FrameMaximised = IsMaximized() ? 1 : 0;
}

// Runs while the pane is still marked as shown; AUI closes it after this handler has skipped the
// event. Closing by the pane's button does not go through ShowPane, so the game pane is told here,
// and a user toolbar's hidden state is saved here too.
void CMainFrame::OnPaneClose(wxAuiManagerEvent& event) {
    // The scenery builder stops building when its pane goes, and takes the libraries with it.
    const wxAuiPaneInfo* info = event.GetPane();
    if (info && info->window && info->window == SceneryBuilderPane()) {
        if (CMeshBuilderDlg* dialog = GetBuilderDialog(); dialog && dialog->GetBuilder()) {
            dialog->GetBuilder()->OnCloseButton();
        } else {
            GetBuilderState().m_Mode = BuilderState::kWorld;
            HideLibraries();
        }
    }
    if (info && info->IsShown())
        if (auto* game = dynamic_cast<CGamePane*>(info->window)) game->PaneShown(false);
    // A user's own toolbar closed on its floating frame stays hidden at the next start.
    for (const auto& [id, toolbar] : m_UserToolbars)
        if (info && info->window == toolbar && m_Customisation.SetShown(id, false)) SaveCustomisation();
    event.Skip();
}

// m_Closing lets only the first accepted close through. A close that cannot be vetoed skips the
// question. Without a fileSave hook the question gets a function that reports failure, so it has
// something to call. The options are saved before shutdown begins, and when m_ShutDown is set the
// frame is not destroyed here.
void CMainFrame::OnClose(wxCloseEvent& event) {
    if (m_Closing) return;
    if (event.CanVeto()) {
        const std::function<bool()> save = fileSave ? fileSave : std::function<bool()>([] { return false; });
        if (AskToClose(g_SceneModified != 0, save) == CloseAnswer::Stay) {
            event.Veto();
            return;
        }
    }
    m_Closing = true;
    Zelta::SaveOptions();
    if (m_ShutDown)
        m_ShutDown();
    else
        Destroy();
}

void CMainFrame::SyncPaneVisibility() {
    for (const PaneRecord& pane : m_Panes) {
        wxAuiPaneInfo& info = m_Aui.GetPane(pane.window);
        info.Show(info.IsShown());
    }
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list) {
            wxAuiPaneInfo& info = m_Aui.GetPane(entry.pane);
            info.Show(info.IsShown());
        }
    for (const auto& [title, window] : m_Toolbars) {
        wxAuiPaneInfo& info = m_Aui.GetPane(window);
        // The "Advanced" toolbar is shown whatever its state was; the other built-in toolbars keep
        // theirs.
        info.Show(title == L"Advanced" || info.IsShown());
    }
    m_Aui.Update();
}

void CMainFrame::UpdateToolbarImages() {
    // The toolbars draw their own images at the one colour depth there is; what changes is the
    // layout, recalculated with everything redrawn.
    m_Aui.Update();
    Refresh(true);
}

// Progress.

std::int32_t CMainFrame::BeginProgress(std::int32_t) {
    // Opens SetProgress for the game's reports and, through UpdateKeyIndicators, takes the NUM
    // text out of the field the bar is about to cover. The argument is not used.
    m_ProgressActive = true;
    m_Gauge->SetRange(100);
    m_Gauge->SetValue(0);
    m_GaugeText->SetLabel("0%");
    PlaceGauge();
    m_Gauge->Show();
    m_GaugeText->Show();
    return 1;
}

// Values outside the range are clamped, so 130 shows as 100% and -5 as 0%. The two Update calls
// repaint at once, because a long job does not return to the event loop that would normally do it.
// Reports outside BeginProgress and EndProgress change nothing.
std::int32_t CMainFrame::SetProgress(std::int32_t percent) {
    if (!m_ProgressActive) return 1;
    const int value = std::clamp(percent, 0, 100);
    m_Gauge->SetValue(value);
    m_GaugeText->SetLabel(wxString::Format("%d%%", value));
    m_Gauge->Update();
    m_GaugeText->Update();
    return 1;
}

// Lowering the flag also lets the NUM text return at the next reading of the key indicators.
std::int32_t CMainFrame::EndProgress(std::int32_t) {
    m_ProgressActive = false;
    m_Gauge->Hide();
    m_GaugeText->Hide();
    return 1;
}

void CMainFrame::RefreshCarMeshLists() {
    if (CProperties* pane = GetPropertiesPane()) pane->RefreshCarMeshLists();
}

CProperties* CMainFrame::GetPropertiesPane() const {
    return dynamic_cast<CProperties*>(FindPaneByCaption(L"Properties"));
}

// Null settings switch to page 0. Otherwise the settings are copied into the tools before either
// page call, so that the page is filled from the new values.
void CMainFrame::ShowProperties(const Zelta::zeCoasterSettings* settings) {
    CProperties* pane = GetPropertiesPane();
    if (!pane) return;
    if (!settings) {
        pane->ShowPage(0);
        return;
    }
    m_Tools->PropertiesSettings() = *settings;
    // Already on the coaster's page: only its values change.
    if (pane->GetShownPage() == 1)
        m_Tools->RefreshPropertyValues();
    else
        pane->ShowPage(1);
}

// Services the game calls that belong to dialogs still to come.

void CMainFrame::SetNodePosition(float x, float y, float z) {
    // Kept in the frame as well, so a position that arrives before the tools exist is not lost.
    m_NodePosition.SetPropertyValues(x, y, z);
    if (m_Tools) m_Tools->SetNodePosition(x, y, z);
}

zeIToolWindows* CMainFrame::GetToolWindows() { return m_Tools.get(); }

// The builder's own tools while it exists, otherwise the general ones. The answer changes when the
// builder is made or released, so ask again instead of keeping the pointer.
zeISceneryBuilderTools* CMainFrame::GetSceneryBuilderTools() {
    if (CMeshBuilderDlg* dialog = GetBuilderDialog(); dialog && dialog->GetBuilder()) return dialog->GetBuilder();
    return m_Tools.get();
}

CMeshBuilderDlg* CMainFrame::GetBuilderDialog() const {
    return dynamic_cast<CMeshBuilderDlg*>(GetToolDialog(kSceneryBuilderCaption));
}

wxWindow* CMainFrame::SceneryBuilderPane() const { return FindPaneByCaption(kSceneryBuilderCaption); }

// The state has two homes: the builder's own while there is a builder, and the frame's
// m_BuilderState without one, so callers always get a valid reference.
BuilderState& CMainFrame::GetBuilderState() {
    if (CMeshBuilderDlg* dialog = GetBuilderDialog(); dialog && dialog->GetBuilder())
        return dialog->GetBuilder()->GetBuilderState();
    return m_BuilderState;
}

void CMainFrame::ReinitMeshDialog() {
    if (CBaseDlg* mesh = GetToolDialog(L"Mesh")) mesh->InitDialog(0, 0);
}

CMeshDlg* CMainFrame::GetMeshDialog() const { return dynamic_cast<CMeshDlg*>(GetToolDialog(L"Mesh")); }

// Returns -1 when there is no mesh dialog, which no tab index can be.
std::int32_t CMainFrame::GetMeshPage() {
    const CMeshDlg* mesh = GetMeshDialog();
    return mesh ? mesh->GetCurrentTab() : -1;
}

bool CMainFrame::IsPartPicking() {
    const CMeshDlg* mesh = GetMeshDialog();
    return mesh && mesh->IsPicking();
}

// Returns the system folder's record; GetLibraryList returns the custom one 26 places later, so
// row 5 gives records 5 and 31. An entry without a row gives null. The pointers lead into the
// frame's own array and stay valid as long as the frame does.
LibraryFolder* CMainFrame::GetLibraryTree(std::int32_t entry) {
    const std::size_t row = LibraryEntryRow(entry);
    return row < kLibraryRows ? &m_LibraryFolders[row] : nullptr;
}

LibraryFolder* CMainFrame::GetLibraryList(std::int32_t entry) {
    const std::size_t row = LibraryEntryRow(entry);
    return row < kLibraryRows ? &m_LibraryFolders[kLibraryRows + row] : nullptr;
}

// A negative page addresses the pane's system library. From 0 on it selects a custom dialog,
// counted in the order AddLibraryCustomDialogs added them.
void CMainFrame::SetLibraryFiles(CEntity* pane, std::vector<Zelta::zeTrainFile>* files, std::int32_t page,
                                 const EditorCallback& onClick) {
    if (!pane) return;
    if (page < 0)
        pane->SetLibraryFiles(files, onClick);
    else
        pane->SetCustomLibraryFiles(files, onClick, page);
}

// Collects one callback for each dialog, library page, library pane and the object tree, and
// leaves the order of the calls to ToolDialogRefresh. A page is registered under its pane's
// caption with " page" appended, so that it has a key of its own.
void CMainFrame::RefreshToolDialogs() {
    ToolDialogRefresh refresh;
    for (const PaneRecord& pane : m_Panes)
        if (CBaseDlg* dialog = pane.dialog) {
            refresh.SetToolDialog(pane.spec.caption, [dialog] { dialog->InitDialog(0, 0); });
            // The library panes' pages refresh right after their dialogs.
            if (auto* library = dynamic_cast<CLibraryToolDlg*>(dialog))
                refresh.SetToolDialog(std::wstring(pane.spec.caption) + L" page",
                                      [page = library->LibraryPage()] { page->OnInitDialog(); });
        }
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list)
            refresh.AddLibraryPane([pane = entry.pane] { pane->RefreshDialogs(); });
    refresh.SetObjectTree([this] { m_ObjectView->RebuildTree(); });
    refresh.Run();
    // A scene change can raise the frame (its questions close, its title changes): the floating
    // palettes and panes come back above it.
    RaiseFloatingPanes();
}

void CMainFrame::RaiseFloatingPanes() {
    // Restacked just above the frame, not raised: the toolkit's own raise also activates the
    // window (taking the focus from the frame, which raises them again), and a raise to the top
    // would cover an open menu.
    GdkWindow* frame = gtk_widget_get_window(GetHandle());
    // There is no GDK window until the frame has been realised, and then there is nothing to stack
    // against.
    if (!frame) return;
    wxAuiPaneInfoArray& panes = m_Aui.GetAllPanes();
    for (std::size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& info = panes.Item(i);
        if (info.IsFloating() && info.IsShown() && info.frame)
            if (GdkWindow* window = gtk_widget_get_window(info.frame->GetHandle()))
                gdk_window_restack(window, frame, TRUE);
    }
}

// IEditorHost.

bool CMainFrame::CreateDevice(std::wstring& error) {
    // The capabilities are probed on an off-screen EGL context of their own, before the view's
    // GLX context is made current on this thread.
    m_Graphics = sys::gfx::CreateGLGraphics(QueryWxDisplays());
    if (!m_Graphics) {
        error = L"OpenGL 4.5 could not be probed (no EGL context on Mesa)";
        return false;
    }
    // The view's context has to exist before the device, since CreateDevice below receives it as
    // its window.
    if (!m_View->CreateContext(error)) return false;
    // The framework takes the same graphics object.
    Zelta::D3DAppGetPlatform().createGraphics = [graphics = m_Graphics]() {
        graphics->AddRef();
        return graphics;
    };

    sys::gfx::DisplayMode mode;
    m_Graphics->GetAdapterDisplayMode(0, &mode);
    m_Graphics->CheckDeviceType(0, sys::gfx::D3DDEVTYPE_HAL, mode.Format, mode.Format, true);
    sys::gfx::DeviceCaps caps;
    m_Graphics->GetDeviceCaps(0, sys::gfx::D3DDEVTYPE_HAL, &caps);

    // As in Direct3D 9, a null hDeviceWindow leaves the window passed to CreateDevice, here the
    // view's context, as the target. The back buffer is kept to 1 x 1, the smallest there can be.
    sys::gfx::PresentParameters parameters;
    parameters.BackBufferWidth = 1;
    parameters.BackBufferHeight = 1;
    parameters.BackBufferFormat = sys::gfx::D3DFMT_UNKNOWN;
    parameters.BackBufferCount = 1;
    parameters.MultiSampleType = sys::gfx::D3DMULTISAMPLE_NONE;
    parameters.MultiSampleQuality = 0;
    parameters.SwapEffect = sys::gfx::D3DSWAPEFFECT_DISCARD;
    parameters.hDeviceWindow = nullptr;
    parameters.Windowed = true;
    // A depth surface of the 1 x 1 back buffer would cut every view-sized clear to 1 x 1.
    parameters.EnableAutoDepthStencil = false;
    parameters.Flags = 0;
    parameters.FullScreen_RefreshRateInHz = 0;
    parameters.PresentationInterval = sys::gfx::D3DPRESENT_INTERVAL_IMMEDIATE;
    const std::uint32_t behaviour = caps.HardwareTransformAndLight ? sys::gfx::D3DCREATE_HARDWARE_VERTEXPROCESSING
                                                                   : sys::gfx::D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    sys::gfx::IDevice* device = nullptr;
    const HRESULT hr = m_Graphics->CreateDevice(0, sys::gfx::D3DDEVTYPE_HAL, &m_View->GetViewContext(), behaviour,
                                                &parameters, &device);
    // A success code without a device counts as failure too. The context's own error text, if
    // there is one, is added in brackets.
    if (FAILED(hr) || !device) {
        const std::wstring reason = m_View->GetViewContext().GetError();
        error = L"the device could not be made on the view's OpenGL context" +
                (reason.empty() ? std::wstring() : L" (" + reason + L")");
        return false;
    }
    m_Device = device;
    // Shares the one reference held by m_Device. ReleaseDevice therefore clears this global only
    // if it still names the same device.
    Zelta::g_EditorDevice = device;
    return true;
}

// The context is made current first because releasing the device works on its OpenGL objects. The
// device goes before the graphics object that made it. The null tests also let this run after a
// CreateDevice that got only part of the way.
void CMainFrame::ReleaseDevice() {
    m_View->GetViewContext().MakeCurrent();
    if (m_Device) m_Device->Release();
    if (Zelta::g_EditorDevice == m_Device) Zelta::g_EditorDevice = nullptr;
    m_Device = nullptr;
    Zelta::D3DAppGetPlatform().createGraphics = nullptr;
    if (m_Graphics) m_Graphics->Release();
    m_Graphics = nullptr;
}

std::shared_ptr<sys::window::IWindow> CMainFrame::GetViewWindow() { return m_View->GetViewWindow(); }

sys::gfx::IWindowTarget* CMainFrame::GetViewTarget() { return &m_View->GetViewContext(); }

// The frame has no drawable of its own; its close request is the view context's.
sys::gfx::IWindowTarget* CMainFrame::GetFrameTarget() { return &m_View->GetViewContext(); }

void CMainFrame::GetViewClientSize(std::int32_t& width, std::int32_t& height) {
    const wxSize size = m_View->GetPixelSize();
    width = size.x;
    height = size.y;
}

void CMainFrame::SetTitle(const std::wstring& title) { wxFrame::SetTitle(wxString(title)); }

// The options dialog is initialised again so that it shows the values just loaded.
void CMainFrame::LoadOptions() {
    Zelta::LoadOptions();
    if (m_OptionsDialog) m_OptionsDialog->InitDialog(0, 0);
}

void CMainFrame::SetViewCameras(Zelta::zeICamera* first, Zelta::zeICamera* second) {
    m_View->GetRenderer().SetCameras(first, second);
}

void CMainFrame::SizeViewSwapChain() {
    // The sizing works on the view's OpenGL context, so that context must be current on this
    // thread.
    m_View->GetViewContext().MakeCurrent();
    m_View->InitialSizing();
}

void CMainFrame::ShowFrame(FrameShow how) {
    switch (how) {
        case FrameShow::Hidden:
            Hide();
            // Taken out of the minimised state while hidden, so that the next show does not bring
            // the frame back as an icon.
            if (IsIconized()) Iconize(false);
            break;
        case FrameShow::Minimised: Iconize(true); break;
        case FrameShow::Maximised:
            if (IsIconized()) Iconize(false);
            Show();
            Maximize(true);
            Raise();
            // A window manager keeps the floating panes above their frame; without one (a bare X
            // server) the frame just raised would cover them.
            for (std::size_t i = 0; i < m_Aui.GetAllPanes().GetCount(); ++i) {
                const wxAuiPaneInfo& pane = m_Aui.GetAllPanes().Item(i);
                if (pane.IsFloating() && pane.IsShown() && pane.frame) pane.frame->Raise();
            }
            break;
    }
}

void CMainFrame::AcceptDroppedFiles() { DragAcceptFiles(true); }

bool CMainFrame::IsFrameMaximised() { return IsMaximized(); }

bool CMainFrame::ArePathPanesVisible() {
    return IsPaneShown(FindPaneByCaption(L"Path Properties")) && IsPaneShown(FindPaneByCaption(L"Path Objects"));
}

void CMainFrame::ShowPathTools() {
    // An unset hook makes this call do nothing; the builder tools and library panes below are
    // handled the same way.
    if (showPathTools) showPathTools();
}

bool CMainFrame::IsPathObjectPaneVisible() { return IsPaneShown(FindPaneByCaption(L"Path Objects")); }

// The path-object dialog's list is the path settings' entry list; its selection lives with the
// tool windows until the dialog holds it.
void CMainFrame::DeleteSelectedPathObjectEntry() {
    if (!Zelta::g_SceneTable || !m_Tools) return;
    if (m_Tools->DeleteSelectedPathObjectEntry()) return;
    std::int32_t& selected = m_Tools->PathObjectSelection();
    auto& entries = m_PathSettings.m_PathObjects;
    // Anything outside the list, -1 included, means that nothing is selected. With three entries
    // and selection 1, the middle one goes, the last moves to index 1 and the selection becomes
    // -1, so a repeated call deletes nothing more.
    if (selected < 0 || selected >= static_cast<std::int32_t>(entries.size())) return;
    entries.erase(entries.begin() + selected);
    selected = -1;
    const PathCommandRecord command{1, 0};  // path objects changed
    // The record is passed as an integer holding its address and lives on this stack frame, so it
    // may be read only during the call.
    m_Tools->Dialogs().pathObjectChange(reinterpret_cast<std::intptr_t>(&command));
    m_Tools->RefreshPathObjectDialog();
}

// Only hides. Showing is done by category in ShowPathObjectCategory, so `show` being true changes
// nothing.
void CMainFrame::ShowPathObjectPanes(bool show) {
    if (show) return;
    for (const auto* list : {&m_TreeLibraryPanes, &m_LibraryPanes})
        for (const zeEntityDialogDescription& entry : *list) m_Aui.GetPane(entry.pane).Hide();
    if (wxWindow* path = FindPaneByCaption(L"Path Library")) m_Aui.GetPane(path).Hide();
    m_Aui.Update();
}

void CMainFrame::ShowPathObjectCategory(std::int32_t category) {
    // By category: the vegetation (the first list's first pane), then four library panes.
    static constexpr const wchar_t* kPanes[] = {nullptr, L"Path Objects Library", L"Light", L"Particles Library 1",
                                                L"Build Set Library 1"};
    // Goes through all five panes so that at most the chosen one stays open: category 2 shows
    // "Light" and hides the other four. A category outside 0 to 4 hides all five. Index 0 has no
    // caption in the table because it is taken from the tree list.
    for (std::int32_t i = 0; i < 5; ++i) {
        wxWindow* pane = nullptr;
        if (i == 0) {
            if (!m_TreeLibraryPanes.empty()) pane = m_TreeLibraryPanes.front().pane;
        } else {
            for (const zeEntityDialogDescription& entry : m_LibraryPanes)
                if (entry.name == kPanes[i]) pane = entry.pane;
        }
        if (pane) m_Aui.GetPane(pane).Show(i == category);
    }
    m_Aui.Update();
}

bool CMainFrame::IsBuilderPaneVisible() { return IsPaneShown(SceneryBuilderPane()); }

void CMainFrame::ShowSceneryBuilderTools() {
    if (showSceneryBuilderTools) showSceneryBuilderTools();
}

// Passes the request to the application's hook, unlike HideLibraries, which hides the panes
// itself.
void CMainFrame::HideLibraryPanes() {
    if (hideLibraryPanes) hideLibraryPanes();
}

// Turns any non-zero lock into 0 and 0 into 1, and returns the new state.
std::uint8_t CMainFrame::FlipSelectionLock() {
    m_ToolState.lock = m_ToolState.lock ? 0 : 1;
    return static_cast<std::uint8_t>(m_ToolState.lock);
}

void CMainFrame::UseArrowCursor() {
    if (m_View) m_View->SetCursor(wxCursor(wxCURSOR_ARROW));
}

void CMainFrame::GetMonitorSize(std::int32_t& width, std::int32_t& height) {
    const wxRect monitor = MonitorRect();
    width = monitor.GetWidth();
    height = monitor.GetHeight();
}

// Tells the game where typed keys go. When no window of the program has the focus the answer is
// the view. A read-only combo box takes no typing, so it counts as Other.
zeIEditorServices::KeyboardFocus CMainFrame::GetKeyboardFocus() {
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus || focus == m_View) return KeyboardFocus::View;
    // A text control takes typed keys (the property grid's text editor is one), and so does a
    // combo box's edit field (a name typed into a list); lists and buttons do not.
    if (dynamic_cast<wxTextCtrl*>(focus)) return KeyboardFocus::TextBox;
    if (const auto* combo = dynamic_cast<wxComboBox*>(focus); combo && !combo->HasFlag(wxCB_READONLY))
        return KeyboardFocus::TextBox;
    return KeyboardFocus::Other;
}

void CMainFrame::FocusView() {
    if (m_View) m_View->SetFocus();
}

// Lets go of the surfaces while the device still exists, so it must run before ReleaseDevice. The
// context is made current for that, and the builder gives up its preview before the view's
// renderer is released.
void CMainFrame::ReleaseViewSurfaces() {
    m_View->GetViewContext().MakeCurrent();
    // The builder's preview target is the device's too; the pane reports into the frame's state
    // from now on.
    if (CMeshBuilderDlg* builder = GetBuilderDialog()) {
        builder->ReleaseBuilder();
        if (auto* pane = dynamic_cast<CGamePane*>(SceneryBuilderPane())) pane->m_ShowMode = &m_BuilderState.m_Mode;
    }
    m_View->GetRenderer().Release();
}

// Sets m_Closing so that a close request arriving after this is ignored. For a top-level window
// Destroy defers the deletion until pending events are done, so the frame still exists when this
// returns.
void CMainFrame::DestroyFrame() {
    m_Closing = true;
    Destroy();
}
