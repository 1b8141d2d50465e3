/*
 * Builds the animation pane's controls and keeps them in step with a MotionPresenter, which
 * decides what they show. Input arrives through the buttons, edit boxes, slider or grid; each
 * handler calls Track first, so the presenter works on the current builder state, then passes the
 * value on. Results return through the four callbacks set in the constructor, or by a direct
 * ShowControls call. The controls exist only once InitDialog has run with a scene table, so the
 * code that touches them tests for null first.
 */
#include "editor/tools/MotionDlg.h"

#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"

namespace {

using P = MotionPresenter;

// Column A ends at 10 + 100 = 110, six pixels before column B, which ends at 216, inside the
// 222-wide group boxes.
constexpr int kColumnA = 10, kColumnB = 116, kSwitchWidth = 100, kSwitchHeight = 24;

}  // namespace

CMotionDlg::CMotionDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    m_Presenter.onBuildGrid = [this] { BuildGrid(); };
    m_Presenter.onGridNumber = [this](std::int32_t data, std::int32_t value) {
        // A number that arrives before the grid exists is dropped; BuildGrid reads the presenter's
        // values itself when it fills the grid.
        if (m_Grid) m_Grid->SetNumber(data, value);
    };
    m_Presenter.onGridEase = [this](std::int32_t data, const std::wstring& text) {
        if (m_Grid) m_Grid->SetText(data, text);
    };
    m_Presenter.onControls = [this](const MotionControls& controls) { ShowControls(controls); };
    // Qualified because the two-argument InitDialog of this class hides the one without arguments.
    wxWindowBase::InitDialog();
}

CMotionDlg::~CMotionDlg() {
    // The callback captures this, so it is cut before the members and child windows are torn down.
    if (m_Grid) m_Grid->onChanged = nullptr;
}

CImageButton* CMotionDlg::GetImageButton(int id) const {
    // Position i in the id table is also the position in m_Buttons. The slots are null until
    // CreateControls has run, so even a known id can give null.
    for (std::size_t i = 0; i < kImageButtons.size(); ++i)
        if (kImageButtons[i] == id) return m_Buttons[i];
    return nullptr;
}

wxToggleButton* CMotionDlg::GetSwitch(int id) const {
    for (std::size_t i = 0; i < kSwitches.size(); ++i)
        if (kSwitches[i] == id) return m_Switches[i];
    return nullptr;
}

void CMotionDlg::Track() { m_Presenter.SetBuilder(builderState ? builderState() : nullptr); }

void CMotionDlg::CreateControls() {
    // m_Body doubles as the "already built" mark, so repeated InitDialog calls keep the first set
    // of controls.
    if (m_Body) return;
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_Body->SetScrollRate(0, 10);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(sizer);

    m_TimeGroups[0] = new wxStaticBox(m_Body, 1041, L"Time", wxPoint(4, 4), wxSize(222, 96));
    // Not kept in m_TimeGroups, so ShowControls leaves this box enabled when the time controls are
    // disabled.
    new wxStaticBox(m_Body, 1019, L"Mode", wxPoint(4, 104), wxSize(222, 52));
    m_TimeGroups[1] = new wxStaticBox(m_Body, 1096, L"Create Keys", wxPoint(4, 160), wxSize(222, 128));
    m_TimeGroups[2] = new wxStaticBox(m_Body, 1047, L"Keyframe", wxPoint(4, 292), wxSize(222, 56));

    // Transport row, the inert key button beside the slider, then the key steps around the key box.
    const std::array<wxPoint, 10> places{wxPoint(12, 24),   wxPoint(54, 24),  wxPoint(96, 24),  wxPoint(138, 24),
                                         wxPoint(180, 24),  wxPoint(190, 62), wxPoint(12, 314), wxPoint(46, 314),
                                         wxPoint(152, 314), wxPoint(186, 314)};
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) {
        const int id = kImageButtons[i];
        m_Buttons[i] = new CImageButton(m_Body, id, wxNullBitmap, wxNullBitmap, wxNullBitmap);
        // The play button shows its hot picture while checked.
        InitImageButton(kButtonImages[i][0], kButtonImages[i][1], *m_Buttons[i],
                        id == P::kPlay ? kButtonImages[i][1] : 0);
        m_Buttons[i]->SetPosition(places[i]);
        m_Buttons[i]->Bind(wxEVT_BUTTON, [this, id](wxCommandEvent&) { OnButton(id); });
    }
    m_FrameBox = new wxTextCtrl(m_Body, P::kFrameBox, wxEmptyString, wxPoint(12, 64), wxSize(52, -1), wxTE_CENTRE);
    m_Slider = new wxSlider(m_Body, kSlider, 0, 0, 100, wxPoint(68, 64), wxSize(118, -1), wxSL_HORIZONTAL);
    m_KeyBox = new wxTextCtrl(m_Body, P::kKeyBox, wxEmptyString, wxPoint(84, 316), wxSize(60, -1), wxTE_CENTRE);
    for (wxTextCtrl* box : {m_FrameBox, m_KeyBox}) {
        const int id = box->GetId();
        box->Bind(wxEVT_KILL_FOCUS, [this, id](wxFocusEvent& event) {
            // Without Skip the native edit control would not get its own focus-loss handling.
            event.Skip();
            LeaveEdit(id);
        });
    }
    m_Slider->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { OnSlider(); });

    // Rows must stay in the order of kSwitches, since both are read with the same index: row 7,
    // "Set Pivot", goes with id 1109.
    const struct {
        const wchar_t* caption;
        wxPoint at;
    } kSwitchRows[] = {
        {L"Torque", {kColumnA, 180}},   {L"Position", {kColumnB, 180}},  {L"Force", {kColumnA, 206}},
        {L"Scale", {kColumnB, 206}},    {L"T Dampen", {kColumnA, 232}},  {L"Rotation", {kColumnB, 232}},
        {L"F Dampen", {kColumnA, 258}}, {L"Set Pivot", {kColumnA, 124}}, {L"Sub-Object", {kColumnB, 124}}};
    for (std::size_t i = 0; i < m_Switches.size(); ++i) {
        const int id = kSwitches[i];
        m_Switches[i] = new wxToggleButton(m_Body, id, kSwitchRows[i].caption, kSwitchRows[i].at,
                                           wxSize(kSwitchWidth, kSwitchHeight));
        m_Switches[i]->Bind(wxEVT_TOGGLEBUTTON, [this, id](wxCommandEvent&) { OnButton(id); });
    }
    // The grid's top, its height and a small margin give 610 pixels, or 61 scroll steps of 10.
    m_Body->SetVirtualSize(230, 356 + 250 + 4);
}

void CMotionDlg::BuildGrid() {
    // Needs the scrolled body as parent and builds only once; a request before CreateControls does
    // nothing.
    if (m_Grid || !m_Body) return;
    m_GridCtrl = new wxPropertyGrid(m_Body, wxID_ANY, wxPoint(1, 356), wxSize(220, 250),
                                    wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN | wxPG_BOLD_MODIFIED);
    m_Grid = std::make_unique<PropertyGridAdapter>(m_GridCtrl);
    m_Grid->Build(MotionPresenter::Items());
    for (std::int32_t data = 0; data < motion_grid::kNumberCount; ++data)
        m_Grid->SetNumber(data, m_Presenter.ShownNumber(data));
    // Unlike the number loop, this range includes its last item.
    for (std::int32_t data = motion_grid::kTorqueDampingEase; data <= motion_grid::kLastItem; ++data)
        m_Grid->SetText(data, m_Presenter.ShownEase(data));
    // Attached after the filling above, so those initial values cannot reach the presenter as
    // edits.
    m_Grid->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!change.item) return;
        Track();
        if (change.item->kind == GridItemKind::Number)
            m_Presenter.ChangeNumber(change.item->data, static_cast<std::int32_t>(change.number));
        else if (change.item->kind == GridItemKind::Options)
            m_Presenter.ChangeEase(change.item->data, change.text);
    };
}

long CMotionDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    // The controls come first because BuildGrid and ShowControls return at once without m_Body,
    // and the builder state must be set before the presenter refreshes. Without a scene nothing is
    // built, and a later call can still do it.
    CreateControls();
    Track();
    m_Presenter.InitDialog();
    return 1;
}

void CMotionDlg::MotionReset() {
    if (!m_Body) return;
    Track();
    m_Presenter.MotionReset();
}

void CMotionDlg::UpdateKeyControls() {
    Track();
    m_Presenter.UpdateKeyControls();
}

void CMotionDlg::OnButton(int id) {
    if (!Zelta::g_SceneTable) return;
    Track();
    // Image buttons are not in the switch table, so they give null here and are passed on as
    // unchecked.
    const wxToggleButton* toggle = GetSwitch(id);
    m_Presenter.OnMotionButton(id, toggle && toggle->GetValue());
    // A press that made or changed nothing leaves the switch as the key has it.
    ShowControls(m_Presenter.Controls());
}

void CMotionDlg::LeaveEdit(int id) {
    // An unknown id, or a box not yet created, ends as null and is ignored.
    const wxTextCtrl* box = id == P::kFrameBox ? m_FrameBox : (id == P::kKeyBox ? m_KeyBox : nullptr);
    if (!box) return;
    Track();
    m_Presenter.OnEditKillFocus(id, box->GetValue().ToStdWstring());
    ShowControls(m_Presenter.Controls());
}

void CMotionDlg::OnSlider() {
    if (!m_Slider) return;
    Track();
    // No ShowControls follows here; the display changes only when the presenter uses its
    // callbacks.
    m_Presenter.OnHScroll(m_Slider->GetValue());
}

void CMotionDlg::ShowControls(const MotionControls& c) {
    if (!m_Body) return;
    DialogRefreshScope refreshing;
    for (std::size_t i = 0; i < m_Buttons.size(); ++i) m_Buttons[i]->Enable(c.timeEnabled);
    for (wxStaticBox* group : m_TimeGroups) group->Enable(c.timeEnabled);
    m_FrameBox->Enable(c.timeEnabled);
    m_Slider->Enable(c.timeEnabled);
    m_KeyBox->Enable(c.keyEnabled);
    if (m_GridCtrl) m_GridCtrl->Enable(c.keyEnabled);
    if (CImageButton* play = GetImageButton(P::kPlay)) play->SetChecked(c.playChecked);
    // Writing only on a difference keeps the caret and selection in place, and ChangeValue sends
    // no text event that would look like typing.
    if (m_FrameBox->GetValue() != c.frameBox) m_FrameBox->ChangeValue(c.frameBox);
    if (m_KeyBox->GetValue() != c.keyBox) m_KeyBox->ChangeValue(c.keyBox);
    if (m_Slider->GetValue() != c.slider) m_Slider->SetValue(c.slider);
    // Covers just the seven key switches at the front of kSwitches; "Set Pivot" and "Sub-Object"
    // keep their own state.
    for (std::size_t i = 0; i < 7; ++i) {
        const int id = kSwitches[i];
        const std::uint32_t channel = MotionPresenter::ChannelOf(id);
        // Position, rotation and scale have their own flags below; the other four follow the
        // physics flag.
        bool enabled = c.physics;
        if (id == P::kPosition) enabled = c.position;
        if (id == P::kRotation) enabled = c.rotation;
        if (id == P::kScale) enabled = c.scale;
        m_Switches[i]->Enable(enabled);
        // Tests the channel's bit in the mask: with checks 5, channel 4 shows pressed and channel
        // 2 does not. SetValue sends no toggle event, so this does not loop back into OnButton.
        m_Switches[i]->SetValue((c.checks & channel) != 0);
    }
    Refresh();
}
