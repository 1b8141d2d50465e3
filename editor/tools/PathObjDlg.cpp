/*
 * Builds the controls that edit the objects lined along a path and keeps them in step with
 * m_Presenter, which holds the rules. A user action goes to the presenter, and ShowView then
 * copies a fresh presenter view into the controls; the edit boxes and their arrows write back only
 * their own text. The controls exist only after InitDialog has run with a scene table, so
 * ShowView, ClickList and LeaveEdit return early while m_List is null. Handlers test
 * g_bRefreshingDialogs so that values set by a refresh are not taken for user edits.
 */
#include "editor/tools/PathObjDlg.h"

#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"

namespace {

using Field = PathObjectsPresenter::Field;

}  // namespace

// The presenter starts on the dialog's own settings, flag and selection, so it has valid targets
// before Connect replaces them. Those members are declared ahead of m_Presenter and are therefore
// constructed first.
CPathObjDlg::CPathObjDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Presenter(m_OwnSettings, m_OwnPathSelected, m_OwnSelected, [this](std::intptr_t record) {
          // m_OnChange is read through `this` at each call, so a callback assigned after
          // construction is still used.
          m_OnChange(record);
      }) {
    // The qualifier is needed because the two-argument InitDialog hides the inherited one without
    // arguments.
    wxWindowBase::InitDialog();
}

// Runs its body once; later InitDialog calls reuse the same controls and only refresh them.
void CPathObjDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_Body->SetScrollRate(0, 10);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(dialogSizer);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* objects = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1013, L"Objects"), wxHORIZONTAL);
    // The index i is the category: it picks the button's id and its pictures and is what
    // OnCategory receives, so these tables must keep the same order.
    for (std::size_t i = 0; i < 5; ++i) {
        m_Buttons[i] = new CImageButton(m_Body, PathObjectsPresenter::kCategoryButtons[i], wxNullBitmap, wxNullBitmap,
                                        wxNullBitmap);
        InitImageButton(kButtonImages[i][0], kButtonImages[i][1], *m_Buttons[i], kButtonImages[i][0]);
        objects->Add(m_Buttons[i], 0, wxALL, 2);
        m_Buttons[i]->Bind(wxEVT_BUTTON, [this, i](wxCommandEvent&) {
            if (!Zelta::g_SceneTable) return;
            m_Presenter.OnCategory(static_cast<std::int32_t>(i));
            ShowView();
        });
    }
    column->Add(objects, 0, wxEXPAND | wxALL, 2);
    m_List = new wxListCtrl(m_Body, kList, wxDefaultPosition, wxSize(-1, 110),
                            wxLC_REPORT | wxLC_SINGLE_SEL | wxBORDER_SIMPLE);
    column->Add(m_List, 0, wxEXPAND | wxALL, 2);
    m_List->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent& event) {
        if (!g_bRefreshingDialogs) ClickList(static_cast<int>(event.GetIndex()));
    });
    m_List->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) {
        if (g_bRefreshingDialogs) return;
        // A move to another row deselects first; only a click on empty space leaves none.
        CallAfter([this] {
            // By the time this deferred call runs, a move from row 2 to row 4 has row 4 selected,
            // so the count is 1 and nothing is cleared.
            if (m_List->GetSelectedItemCount() == 0) ClickList(-1);
        });
    });

    auto* fields = new wxFlexGridSizer(3, 2, 2);
    fields->AddGrowableCol(1);
    const std::array<const wchar_t*, 2> labels{L"Distance", L"Separation"};
    const std::array<int, 2> labelIds{1176, 1179};
    const std::array<int, 2> editIds{kDistance, kSeparation};
    const std::array<int, 2> spinIds{kDistanceSpin, kSeparationSpin};
    for (std::size_t i = 0; i < 2; ++i) {
        const Field field = i == 0 ? Field::Distance : Field::Separation;
        m_Labels[i] = new wxStaticText(m_Body, labelIds[i], labels[i]);
        wxTextCtrl* edit = new wxTextCtrl(m_Body, editIds[i], wxEmptyString, wxDefaultPosition, wxSize(64, -1));
        wxSpinButton* spin =
            new CSpinArrows(m_Body, spinIds[i], wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
        (i == 0 ? m_Distance : m_Separation) = edit;
        (i == 0 ? m_DistanceSpin : m_SeparationSpin) = spin;
        fields->Add(m_Labels[i], 0, wxALIGN_CENTRE_VERTICAL);
        fields->Add(edit, 1, wxEXPAND | wxALIGN_CENTRE_VERTICAL);
        fields->Add(spin, 0, wxALIGN_CENTRE_VERTICAL);
        spin->SetRange(-1000, 1000);
        // Skip lets the native control finish its own focus handling. The text is stored only on
        // leaving the box, not on each key.
        edit->Bind(wxEVT_KILL_FOCUS, [this, field](wxFocusEvent& event) {
            event.Skip();
            LeaveEdit(field);
        });
        // OnSpin runs before the refresh scope opens, because OnEditText beneath it stores nothing
        // while g_bRefreshingDialogs is set.
        auto step = [this, edit, spin, field](int delta) {
            // The arrows report only a direction. Setting the position back to 0 after the event
            // keeps it from ever reaching the end of its range, where clicks would stop.
            spin->CallAfter([spin] { spin->SetValue(0); });
            if (const auto text = m_Presenter.OnSpin(field, delta)) {
                DialogRefreshScope refreshing;
                edit->ChangeValue(*text);
            }
        };
        // Up passes -1 and OnSpin subtracts the delta, so a distance of 30 becomes 31.
        spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(-1); });
        spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(1); });
    }
    column->Add(fields, 0, wxEXPAND | wxALL, 2);

    auto* originRow = new wxWrapSizer(wxHORIZONTAL);
    originRow->Add(new wxStaticText(m_Body, 1187, L"Origin"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 6);
    const std::array<const wchar_t*, 3> origins{L"Left", L"Center", L"Right"};
    for (std::size_t i = 0; i < 3; ++i) {
        // wxRB_GROUP on the first button starts the group that the next two join, so choosing one
        // clears the others. The index is also the origin value stored in the entry, so the button
        // order must match the presenter's origin constants.
        m_Origins[i] = new wxRadioButton(m_Body, kOrigins[i], origins[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        originRow->Add(m_Origins[i], 0, wxRIGHT, 4);
        m_Origins[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            if (g_bRefreshingDialogs) return;
            m_Presenter.OnOrigin(static_cast<std::int32_t>(i));
            ShowView();
        });
    }
    column->Add(originRow, 0, wxEXPAND | wxALL, 2);
    auto* checks = new wxWrapSizer(wxHORIZONTAL);
    m_RandomScale = new wxCheckBox(m_Body, kRandomScale, L"Random Scale");
    m_RandomDirection = new wxCheckBox(m_Body, kRandomDirection, L"Random Direction");
    checks->Add(m_RandomScale, 0, wxRIGHT, 6);
    checks->Add(m_RandomDirection, 0);
    column->Add(checks, 0, wxEXPAND | wxALL, 2);
    m_RandomScale->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnRandomScale(event.IsChecked());
        ShowView();
    });
    m_RandomDirection->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnRandomDirection(event.IsChecked());
        ShowView();
    });
    m_Body->SetSizer(column);
    m_Body->FitInside();
    Layout();
}

// Also serves as the full refresh after the game's requests. Without a scene table it returns
// before any control is made, and a later call can still create them.
long CPathObjDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    ShowView();
    return 1;
}

// Copies the presenter's view into the controls. The scope must cover the whole method, since
// selecting a row below raises the same list event as a click.
void CPathObjDlg::ShowView() {
    if (!m_List) return;
    DialogRefreshScope refreshing;
    const PathObjectsPresenter::View view = m_Presenter.Refresh();
    // A list click leaves the rows as they are. Every other refresh rebuilds them, because entries
    // may have been added, renamed or removed.
    if (!m_KeepList) {
        m_List->ClearAll();
        m_List->InsertColumn(0, L"Object", wxLIST_FORMAT_LEFT, 190);
        for (wxRadioButton* origin : m_Origins) origin->SetValue(false);
        for (std::size_t i = 0; i < view.rows.size(); ++i) m_List->InsertItem(static_cast<long>(i), view.rows[i]);
    }
    for (CImageButton* button : m_Buttons) button->Enable(view.categoriesEnabled);
    m_List->Enable(view.categoriesEnabled);
    // These edit one entry, so they follow the selection, while the buttons and the list above
    // follow the path.
    for (wxWindow* w :
         {static_cast<wxWindow*>(m_RandomScale), static_cast<wxWindow*>(m_RandomDirection),
          static_cast<wxWindow*>(m_Labels[0]), static_cast<wxWindow*>(m_Labels[1]), static_cast<wxWindow*>(m_Distance),
          static_cast<wxWindow*>(m_Separation), static_cast<wxWindow*>(m_DistanceSpin),
          static_cast<wxWindow*>(m_SeparationSpin), static_cast<wxWindow*>(m_Origins[0]),
          static_cast<wxWindow*>(m_Origins[1]), static_cast<wxWindow*>(m_Origins[2])})
        w->Enable(view.entryEnabled);
    m_Distance->ChangeValue(view.distance);
    m_Separation->ChangeValue(view.separation);
    // The count check matters when an entry is selected but the path is not: the view then has no
    // rows, and a selection of 2 falls through to the branch that selects nothing.
    if (view.selection >= 0 && view.selection < m_List->GetItemCount()) {
        m_List->SetItemState(view.selection, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        m_RandomScale->SetValue(view.randomScale);
        m_RandomDirection->SetValue(view.randomDirection);
        // An origin outside the known range arrives empty and checks no button.
        if (view.origin) m_Origins[static_cast<std::size_t>(*view.origin)]->SetValue(true);
    } else {
        for (long i = 0; i < m_List->GetItemCount(); ++i) m_List->SetItemState(i, 0, wxLIST_STATE_SELECTED);
    }
    // This is the window's own repaint, not the presenter's Refresh called above.
    Refresh();
}

// The call can come from inside the list's own selection event, so m_KeepList stops ShowView from
// clearing the rows that event is about. It is reset at once so that the next refresh rebuilds
// them.
void CPathObjDlg::ClickList(int row) {
    if (!Zelta::g_SceneTable || !m_List) return;
    m_Presenter.OnListClick(row);
    m_KeepList = 1;
    ShowView();
    m_KeepList = 0;
}

void CPathObjDlg::LeaveEdit(Field field) {
    if (g_bRefreshingDialogs || !m_List) return;
    wxTextCtrl* edit = GetEdit(field);
    // A text comes back only when the value had to be limited; otherwise the box keeps what was
    // typed.
    if (const auto written = m_Presenter.OnEditText(field, edit->GetValue().ToStdWstring())) {
        DialogRefreshScope refreshing;
        edit->ChangeValue(*written);
    }
}

int CPathObjDlg::SelectPreset(std::int32_t category, const std::wstring& name) {
    m_Presenter.SelectPreset(category, name);
    // InitDialog is used instead of ShowView so that a request arriving before the controls exist
    // also creates them.
    if (Zelta::g_SceneTable) InitDialog(0, 0);
    return 1;
}

int CPathObjDlg::SetSelectedName(const std::wstring& name) {
    m_Presenter.SetSelectedName(name);
    if (Zelta::g_SceneTable) InitDialog(0, 0);
    return 1;
}

int CPathObjDlg::DeleteSelectedEntry() {
    m_Presenter.DeleteSelectedEntry();
    // The rebuild renumbers the rows, as the entries behind the erased one have moved up by one.
    if (Zelta::g_SceneTable) InitDialog(0, 0);
    return 1;
}
