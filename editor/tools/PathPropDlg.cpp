/*
 * Builds the pane's controls, hands user input to the presenter and copies the presenter's answers
 * back into the controls. InitDialog makes the controls on the first call with a scene; until then
 * m_Rail is null, and ShowView, LeaveEdit and OnSliders return on that. An accepted button click
 * or a fence type click ends in a full ShowView, while edits, spins and trackbars go through
 * WriteEdit and touch one row. ShowView and WriteEdit hold a DialogRefreshScope while they write,
 * and the edit, trackbar and fence type handlers return while g_bRefreshingDialogs is set.
 */
#include "editor/tools/PathPropDlg.h"

#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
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

using Part = PathPropertiesPresenter::Part;

}  // namespace

// The presenter starts on the dialog's own settings, so it has something to edit before
// SetSettings points it elsewhere. The lambda reads m_OnChange at the time of the call, so the
// callback may be assigned after construction.
CPathPropDlg::CPathPropDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Presenter(m_OwnSettings, [this](std::intptr_t record) { m_OnChange(record); }) {
    // Qualified because the two-argument InitDialog of this class hides the one without arguments.
    wxWindowBase::InitDialog();
}

// Pairs kButtons with m_Buttons by index. A known control also gives null before CreateControls
// has run, as the array starts zeroed, so callers must check the result.
CImageButton* CPathPropDlg::GetButton(int control) const {
    for (std::size_t i = 0; i < kButtons.size(); ++i)
        if (kButtons[i] == control) return m_Buttons[i];
    return nullptr;
}

void CPathPropDlg::CreateControls() {
    // InitDialog calls this every time; the flag keeps a second call from adding another set of
    // controls.
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_Body->SetScrollRate(0, 10);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(dialogSizer);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* geometry = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1019, L"Geometry"), wxHORIZONTAL);
    for (std::size_t i = 0; i < 4; ++i) {
        m_Buttons[i] = new CImageButton(m_Body, kButtons[i], wxNullBitmap, wxNullBitmap, wxNullBitmap);
        InitImageButton(kButtonImages[i][0], kButtonImages[i][1], *m_Buttons[i], kButtonImages[i][0]);
        geometry->Add(m_Buttons[i], 0, wxALL, 2);
        const int control = kButtons[i];
        m_Buttons[i]->Bind(wxEVT_BUTTON, [this, control](wxCommandEvent&) { ClickButton(control); });
    }
    column->Add(geometry, 0, wxEXPAND | wxALL, 2);

    auto* sizeBox = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1970, L"Size"), wxVERTICAL);
    auto* rows = new wxBoxSizer(wxVERTICAL);
    sizeBox->Add(rows, 1, wxEXPAND | wxALL, 2);
    column->Add(sizeBox, 0, wxEXPAND | wxALL, 2);
    const struct {
        const wchar_t* label;
        int labelId, slider, edit, spin;
    } kRows[] = {{L"Road", 1149, kRoadSlider, kRoadEdit, kRoadSpin},
                 {L"Fence", 1150, kFenceSlider, kFenceEdit, kFenceSpin},
                 {L"Side", 1151, kSideSlider, kSideEdit, kSideSpin}};
    // The row index is also the Part value (0 Road, 1 Fence, 2 Side), so kRows must stay in the
    // order of the enum.
    for (std::size_t i = 0; i < 3; ++i) {
        Row& row = m_Rows[i];
        const Part part = static_cast<Part>(i);
        row.label = new wxStaticText(m_Body, kRows[i].labelId, kRows[i].label);
        row.slider = new wxSlider(m_Body, kRows[i].slider, 0, 0, 100, wxDefaultPosition, wxSize(kLeastSliderWidth, -1));
        row.edit = new wxTextCtrl(m_Body, kRows[i].edit, wxEmptyString, wxDefaultPosition, wxSize(56, -1));
        row.spin =
            new CSpinArrows(m_Body, kRows[i].spin, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
        // Only the direction of a step matters. The position goes back to 0 after each one, which
        // leaves room to move both ways.
        row.spin->SetRange(-1000, 1000);
        AddSliderRow(rows, row.label, row.slider, row.edit, row.spin);
        row.slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSliders(); });
        row.edit->Bind(wxEVT_KILL_FOCUS, [this, part](wxFocusEvent& event) {
            // wxWidgets needs focus events skipped, so that the native control can finish its own
            // focus handling.
            event.Skip();
            LeaveEdit(part);
        });
        auto spin = [this, part, control = row.spin](int delta) {
            // CallAfter puts the reset off until the current spin event has been handled.
            control->CallAfter([control] { control->SetValue(0); });
            // Without a scene the presenter stores nothing but still returns the stepped text, so
            // the box would show a size that was never set.
            if (!Zelta::g_SceneTable) return;
            WriteEdit(part, m_Presenter.OnSpin(part, delta));
        };
        // Up passes -1 and the presenter subtracts the delta, so the up arrow makes the size
        // larger.
        row.spin->Bind(wxEVT_SPIN_UP, [spin](wxSpinEvent&) { spin(-1); });
        row.spin->Bind(wxEVT_SPIN_DOWN, [spin](wxSpinEvent&) { spin(1); });
    }
    auto* typeBox = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1973, wxEmptyString), wxHORIZONTAL);
    // In a pane too narrow for the row, "Wall" goes to a line of its own rather than be drawn
    // narrower than its button and caption.
    auto* typeRow = new wxWrapSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(m_Body, 1145, L"Fence Type"), 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, 4);
    // wxRB_GROUP starts the group, and "Wall", created next without it, joins, which makes the two
    // exclude each other.
    m_Rail = new wxRadioButton(m_Body, kRail, L"Rail", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    m_Wall = new wxRadioButton(m_Body, kWall, L"Wall");
    typeRow->Add(m_Rail, 0, wxRIGHT, 4);
    typeRow->Add(m_Wall, 0);
    typeBox->Add(typeRow, 1, wxEXPAND);
    column->Add(typeBox, 0, wxEXPAND | wxALL, 2);
    m_Rail->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnFenceType(PathPropertiesPresenter::kRail);
        ShowView();
    });
    m_Wall->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnFenceType(PathPropertiesPresenter::kWall);
        ShowView();
    });
    m_Body->SetSizer(column);
    // Takes the scrollable height from the sizer, so it has to follow the adding of all the boxes.
    m_Body->FitInside();
    Layout();
}

// Returns 1 in both cases. Without a scene no controls are made, and a later call with one makes
// them; every call with a scene shows the settings afresh.
long CPathPropDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    ShowView();
    return 1;
}

void CPathPropDlg::ShowView() {
    if (!m_Rail) return;
    DialogRefreshScope refreshing;
    const PathPropertiesPresenter::View view = m_Presenter.Refresh();
    for (std::size_t i = 0; i < 4; ++i) {
        m_Buttons[i]->Enable(view.buttonsEnabled);
        m_Buttons[i]->SetChecked(view.checked[i]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        Row& row = m_Rows[i];
        row.edit->ChangeValue(view.texts[i]);
        // A disabled row's position in the view is just the default 0, so its trackbar stays where
        // it was. Its edit does become empty.
        if (view.rowEnabled[i]) row.slider->SetValue(view.sliders[i]);
        for (wxWindow* w : {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.slider),
                            static_cast<wxWindow*>(row.edit), static_cast<wxWindow*>(row.spin)})
            w->Enable(view.rowEnabled[i]);
    }
    // Index 1 is the fence row; the fence type can be chosen only while a fence part is on.
    m_Rail->Enable(view.rowEnabled[1]);
    m_Wall->Enable(view.rowEnabled[1]);
    if (view.fenceType) (*view.fenceType == PathPropertiesPresenter::kRail ? m_Rail : m_Wall)->SetValue(true);
    Refresh();
}

void CPathPropDlg::ClickButton(int control) {
    CImageButton* button = GetButton(control);
    if (!button || !Zelta::g_SceneTable) return;
    // A push-like check box: the click toggles it.
    const bool checked = !button->IsChecked();
    button->SetChecked(checked);
    // Refused when this button holds the last part of the path. The mark is put back, and as no
    // setting changed there is nothing else to show.
    if (!m_Presenter.OnGeometryButton(control, checked)) {
        button->SetChecked(true);
        return;
    }
    ShowView();
}

void CPathPropDlg::WriteEdit(Part part, const std::wstring& text) {
    const std::size_t i = static_cast<std::size_t>(part);
    DialogRefreshScope refreshing;
    m_Rows[i].edit->ChangeValue(text);
    // The trackbar follows the stored size and not the text, which may be a rounded form of it.
    m_Rows[i].slider->SetValue(PathPropertiesPresenter::SliderOf(part, m_Presenter.SizeNow(part)));
}

void CPathPropDlg::LeaveEdit(Part part) {
    if (g_bRefreshingDialogs || !m_Rail) return;
    const std::size_t i = static_cast<std::size_t>(part);
    const std::optional<std::wstring> written = m_Presenter.OnEditText(part, m_Rows[i].edit->GetValue().ToStdWstring());
    // With nothing to write back the box gets its own text again, but the call still moves the
    // trackbar: 30 typed for the road puts it at 15.
    WriteEdit(part, written.value_or(m_Rows[i].edit->GetValue().ToStdWstring()));
}

void CPathPropDlg::OnSliders() {
    if (g_bRefreshingDialogs || !m_Rail) return;
    const auto texts = m_Presenter.OnSliders(
        {m_Rows[0].slider->GetValue(), m_Rows[1].slider->GetValue(), m_Rows[2].slider->GetValue()});
    // A row without a text was not changed by the presenter and keeps its edit and trackbar as
    // they are.
    for (std::size_t i = 0; i < 3; ++i)
        if (texts[i]) WriteEdit(static_cast<Part>(i), *texts[i]);
}
