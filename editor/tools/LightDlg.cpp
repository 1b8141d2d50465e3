/*
 * Connects the light pane's controls to the presenter in both directions. Control events go to the
 * presenter once a scene exists, and the presenter answers through callbacks that refill the list,
 * the grid and the check box. The callbacks are wired in the constructor, before the controls
 * exist, so each one that touches a control tests for it first. Programmatic refills run inside a
 * refresh scope so that the list's handlers can tell them from the user's input.
 */
#include "editor/tools/LightDlg.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/propgrid/propgrid.h>

#include "editor/GamePane.h"
#include "editor/tools/LightToolEngine.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

namespace {

// Red sits in the lowest byte and blue in the third: 0x0080FF gives red 255, green 128, blue 0.
// The grid's change handler packs colours in the same order.
wxColour ColourOf(std::uint32_t colour) {
    return wxColour(static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
}

}  // namespace

// The presenter keeps a plain pointer to the engine object, so m_Engine must stay declared before
// m_Presenter: it is then built first and destroyed last.
CLightDlg::CLightDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Engine(std::make_unique<EngineLightTool>()), m_Presenter(m_Engine.get()) {
    m_Presenter.onShow = [this](const ShowRecord& record) {
        m_OnShow(reinterpret_cast<std::intptr_t>(&record));
    };
    m_Presenter.onValues = [this](const LightGridValues& values) { ShowValues(values); };
    m_Presenter.onList = [this] { ShowList(); };
    m_Presenter.onPlacing = [this](bool placing) {
        if (m_PlaceLights) m_PlaceLights->SetValue(placing);
    };
    // The pane reports its showing and hiding to the tool.
    if (auto* pane = dynamic_cast<CGamePane*>(parent))
        pane->m_OnShown = [this](bool shown) { m_Presenter.PaneShown(shown); };
    // The edit and file commands routed to the pane do nothing.
    if (parent)
        for (int command : {57600, 57601, 57603, 57634, 57635, 57637, 22878})
            parent->Bind(wxEVT_MENU, [](wxCommandEvent&) {}, command);
    // The qualified name is needed because this class's own two-argument InitDialog hides the base
    // function.
    wxWindowBase::InitDialog();
}

// Both callbacks capture this dialog, so they are dropped before its members go; the pane could
// otherwise report a showing to a destroyed presenter.
CLightDlg::~CLightDlg() {
    if (auto* pane = dynamic_cast<CGamePane*>(GetParent())) pane->m_OnShown = nullptr;
    if (m_GridAdapter) m_GridAdapter->onChanged = nullptr;
}

void CLightDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    auto* group = new wxStaticBox(this, wxID_ANY, L"Select Light", wxPoint(2, 0), wxSize(206, 60));
    m_List = new wxComboBox(this, kLightList, wxEmptyString, wxPoint(8, 20), wxSize(194, -1), 0, nullptr,
                            wxCB_DROPDOWN);
    // The frame is sized again once the list exists, since the list's best height depends on the
    // platform's font and theme.
    group->SetSize(wxSize(206, m_List->GetPosition().y + m_List->GetBestSize().y + 8));
    m_List->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        m_Presenter.OnListChoice(event.GetSelection());
    });
    m_List->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        // A choice from the drop-down also sets the text; only typing renames.
        if (m_List->GetSelection() != wxNOT_FOUND && m_List->GetString(m_List->GetSelection()) == event.GetString())
            return;
        // While lights are being placed nothing is selected, so typing then renames nothing.
        const int selected = Zelta::g_SceneTable ? m_Presenter.ListSelection() : -1;
        if (selected < 0) return;
        m_Presenter.OnListRename(event.GetString().ToStdWstring());
        // The stored name can differ from what was typed, so the entry is rewritten with the same
        // conversion the presenter used. Replacing the text moves the caret, hence its return to
        // the end.
        const std::wstring name = AddEntryList::RenameText(event.GetString().ToStdWstring());
        DialogRefreshScope refreshing;
        m_List->SetString(static_cast<unsigned>(selected), name);
        m_List->SetSelection(selected);
        m_List->SetInsertionPoint(static_cast<long>(name.size()));
    });
    m_PlaceLights = new wxCheckBox(this, kPlaceLights, L"Place Lights", wxPoint(8, group->GetRect().GetBottom() + 4));
    m_PlaceLights->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        // SetPlacing goes first because it clears the scene's selected light. InitDialog would
        // otherwise select that light again, and selecting ends placing.
        m_Presenter.SetPlacing(event.IsChecked());
        m_Presenter.InitDialog();
    });
    const int gridTop = m_PlaceLights->GetPosition().y + m_PlaceLights->GetBestSize().y + 6;
    m_Grid = new wxPropertyGrid(this, wxID_ANY, wxPoint(1, gridTop), wxSize(206, 250),
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    // The grid fills the pane below the list, so that its last rows are not cut off.
    const auto fitGrid = [this, gridTop] {
        // The height never falls below 100 pixels. With the grid's top at 110 and a client height
        // of 500 it becomes 388.
        m_Grid->SetSize(wxSize(m_Grid->GetSize().x, std::max(100, GetClientSize().y - gridTop - 2)));
    };
    Bind(wxEVT_SIZE, [fitGrid](wxSizeEvent& event) {
        event.Skip();
        fitGrid();
    });
    // A pane that has no real height yet keeps the initial 250 pixels until a size event arrives.
    if (GetClientSize().y > gridTop + 100) fitGrid();
    m_GridAdapter = std::make_unique<PropertyGridAdapter>(m_Grid);
    m_GridAdapter->Build(LightToolPresenter::Items());
    m_GridAdapter->SetText(light_grid::kLightType, L"Omni-Fast");
    m_GridAdapter->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!Zelta::g_SceneTable || !change.item) return;
        switch (change.item->kind) {
            case GridItemKind::Number:
                m_Presenter.ChangeNumber(change.item->data, static_cast<std::int32_t>(change.number));
                break;
            case GridItemKind::Options: m_Presenter.ChangeText(change.item->data, change.text); break;
            case GridItemKind::Colour:
                // An unset colour is not passed on, so the light keeps the one it has.
                if (change.colour.IsOk())
                    m_Presenter.ChangeColour(static_cast<std::uint32_t>(change.colour.Red()) |
                                             static_cast<std::uint32_t>(change.colour.Green()) << 8 |
                                             static_cast<std::uint32_t>(change.colour.Blue()) << 16);
                break;
            default: break;
        }
        // What was stored (clamped) is what the grid shows.
        m_Presenter.RefreshPropertyValues();
    };
}

// The controls are made before the presenter runs, since its callbacks fill them. Without a scene
// nothing is made, and a later call does the work.
long CLightDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    // The presenter's first run chooses between announcing the pane and parking the markers by
    // m_Shown, so the flag is taken from the pane beforehand. After that the pane's own callback
    // keeps it current.
    if (!m_Presenter.m_ObjectsMade)
        if (auto* pane = dynamic_cast<CGamePane*>(GetParent())) m_Presenter.m_Shown = pane->IsShown() ? 1 : 0;
    m_Presenter.InitDialog();
    m_Grid->Enable();
    Refresh();
    return 1;
}

void CLightDlg::ShowList() {
    if (!m_List) return;
    DialogRefreshScope refreshing;
    m_List->Enable();
    m_List->Clear();
    for (const std::wstring& name : m_Presenter.ListNames()) m_List->Append(name);
    // With no light selected, the edit part is emptied so that no old name stays visible.
    if (m_Presenter.ListSelection() >= 0)
        m_List->SetSelection(m_Presenter.ListSelection());
    else
        m_List->SetValue(wxEmptyString);
}

void CLightDlg::ShowValues(const LightGridValues& v) {
    if (!m_GridAdapter) return;
    using namespace light_grid;
    m_GridAdapter->SetText(kLightType, v.lightType);
    m_GridAdapter->SetColour(kLightColour, ColourOf(v.colour));
    m_GridAdapter->SetNumber(kAttenuation, v.attenuation);
    m_GridAdapter->SetNumber(kEnableEvent, v.enableEvent);
    m_GridAdapter->SetNumber(kOffsetX, v.offsetX);
    m_GridAdapter->SetNumber(kOffsetY, v.offsetY);
    m_GridAdapter->SetNumber(kOffsetZ, v.offsetZ);
    m_GridAdapter->SetNumber(kHeading, v.heading);
    m_GridAdapter->SetNumber(kPitch, v.pitch);
    m_GridAdapter->SetNumber(kRoll, v.roll);
}
