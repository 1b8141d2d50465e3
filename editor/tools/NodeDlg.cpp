/*
 * Builds the controls of a node editing pane with wxWidgets and passes edits between them and a
 * NodeEditorPresenter, which holds the rules and composes the commands. InitDialog creates the
 * controls the first time it runs with a scene loaded, and ShowView then fills them from a
 * presenter snapshot. User events take the other way: handlers find a row by control id, call the
 * presenter and write back any corrected text. The presenter's commands leave through m_OnCommand.
 * Slider and edit handlers do nothing while g_bRefreshingDialogs is set, so code that fills
 * controls holds a DialogRefreshScope.
 */
#include "editor/tools/NodeDlg.h"

#include <wx/propgrid/propgrid.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"

namespace {

using Angle = NodeEditorPresenter::Angle;
using Tension = NodeEditorPresenter::Tension;

// The position in this array is the link between a control id, its entry in m_Buttons and its
// picture pair in kButtonImages, so all three must keep the same order. The first four are the
// type buttons and the last is the tunnel button.
constexpr std::array<int, 5> kButtonIds{NodeEditorPresenter::kType1, NodeEditorPresenter::kType2,
                                        NodeEditorPresenter::kType3, NodeEditorPresenter::kType4,
                                        NodeEditorPresenter::kTunnel};

}  // namespace

// The presenter starts on m_OwnValues, so it has something to read and write before SetValues
// points it at another record. That works because m_OwnValues is declared before m_Presenter and
// is therefore constructed first.
CNodeDlg::CNodeDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Presenter(m_OwnValues, [this](const NodeCommandRecord& record) {
          // The callback takes an integer, so the record travels as its address. The record is a
          // temporary made in NodeEditorPresenter::Emit, so a receiver has to read it before
          // returning and must not keep the pointer.
          m_OnCommand(reinterpret_cast<std::intptr_t>(&record));
      }) {
    // The qualified name is needed because this class's own two-argument InitDialog hides the wx
    // function of the same name.
    wxWindowBase::InitDialog();
}

CNodeDlg::~CNodeDlg() {
    // The handlers capture this, so they are detached before the members they use are torn down.
    // Both pointers are still null if CreateControls never ran.
    if (m_PositionGrid) m_PositionGrid->onChanged = nullptr;
    if (m_BlockGrid) m_BlockGrid->onChanged = nullptr;
}

CImageButton* CNodeDlg::GetButton(int control) const {
    for (std::size_t i = 0; i < kButtonIds.size(); ++i)
        if (kButtonIds[i] == control) return m_Buttons[i];
    // An unknown id gives null, and so does a known one before CreateControls has filled
    // m_Buttons.
    return nullptr;
}

// Makes one label, slider, edit box and spin row and ties its events to the shared handlers by
// control id. The parent is m_Body, which must already exist; the wx parent owns the controls and
// the returned Row only points at them.
CNodeDlg::Row CNodeDlg::MakeRow(wxSizer* group, const wchar_t* label, int labelId, int sliderId, int editId,
                                int spinId) {
    Row row;
    row.label = new wxStaticText(m_Body, labelId, label);
    row.slider =
        new wxSlider(m_Body, sliderId, 0, 0, 100, wxDefaultPosition, wxSize(kLeastSliderWidth, -1), wxSL_HORIZONTAL);
    row.edit = new wxTextCtrl(m_Body, editId, wxEmptyString, wxDefaultPosition, wxSize(56, -1), wxTE_RIGHT);
    row.spin = new CSpinArrows(m_Body, spinId, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL | wxSP_ARROW_KEYS);
    row.spin->SetRange(-1000, 1000);
    AddSliderRow(group, row.label, row.slider, row.edit, row.spin);
    row.slider->Bind(wxEVT_SLIDER, [this, sliderId](wxCommandEvent&) { OnSlider(sliderId); });
    row.edit->Bind(wxEVT_KILL_FOCUS, [this, editId](wxFocusEvent& event) {
        // wxWidgets needs focus events skipped so that the native control can finish its own focus
        // handling.
        event.Skip();
        LeaveEdit(editId);
    });
    // The arrows' steps; the control is put back in the middle so it never runs out of range.
    auto step = [this, spin = row.spin, spinId](int delta) {
        OnSpin(spinId, delta);
        // The reset is queued on the spin control itself and runs after the current event has been
        // handled, not inside it.
        spin->CallAfter([spin] { spin->SetValue(0); });
    };
    // Up reports -1 and down 1. The presenter subtracts the delta, so the up arrow raises the
    // value.
    row.spin->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(-1); });
    row.spin->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(1); });
    return row;
}

void CNodeDlg::CreateControls() {
    // InitDialog may run more than once, and a second pass would create every control again.
    if (m_bGridsMade) return;
    m_bGridsMade = 1;
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_Body->SetScrollRate(0, 10);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(dialogSizer);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    auto* type = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1005, L"Type"), wxHORIZONTAL);
    auto* tunnel = new wxStaticBoxSizer(new wxStaticBox(m_Body, 1006, L"Tunnel"), wxHORIZONTAL);
    for (std::size_t i = 0; i < 5; ++i) {
        m_Buttons[i] = new CImageButton(m_Body, kButtonIds[i], wxNullBitmap, wxNullBitmap, wxNullBitmap);
        // The second picture is passed twice because it serves both the highlighted and the
        // checked state.
        InitImageButton(kButtonImages[i][0], kButtonImages[i][1], *m_Buttons[i], kButtonImages[i][1]);
        (i < 4 ? type : tunnel)->Add(m_Buttons[i], 0, wxALL, 2);
        // A copy for the lambda, which outlives the loop and must not depend on i.
        const int control = kButtonIds[i];
        m_Buttons[i]->Bind(wxEVT_BUTTON, [this, control](wxCommandEvent&) {
            // The type buttons act as radio buttons; the tunnel button is a plain push button.
            if (control != NodeEditorPresenter::kTunnel)
                for (std::size_t k = 0; k < 4; ++k) m_Buttons[k]->SetChecked(kButtonIds[k] == control);
            m_Presenter.OnButton(control);
        });
    }
    // Matches the radio behaviour of the type buttons, which starts with the first one chosen; no
    // command is sent for it.
    m_Buttons[0]->SetChecked(true);
    top->Add(type, 0, wxRIGHT, 4);
    top->Add(tunnel, 0);
    column->Add(top, 0, wxALL, 2);

    m_PositionCtrl = new wxPropertyGrid(m_Body, wxID_ANY, wxDefaultPosition, wxSize(-1, 84),
                                        wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    m_PositionGrid = std::make_unique<PropertyGridAdapter>(m_PositionCtrl);
    m_PositionGrid->Build(NodeEditorPresenter::PositionItems());
    column->Add(m_PositionCtrl, 0, wxEXPAND | wxALL, 2);

    // Adds a captioned box to the column and returns the inner sizer that takes its rows. The row
    // order below must follow the Angle and Tension enums, because the handlers cast the array
    // index straight to them.
    auto group = [&](int id, const wchar_t* caption) {
        auto* box = new wxStaticBoxSizer(new wxStaticBox(m_Body, id, caption), wxVERTICAL);
        auto* rows = new wxBoxSizer(wxVERTICAL);
        box->Add(rows, 1, wxEXPAND | wxALL, 2);
        column->Add(box, 0, wxEXPAND | wxALL, 2);
        return rows;
    };
    wxSizer* direction = group(1970, L"Direction");
    m_Angles[0] = MakeRow(direction, L"Heading", 1744, kHeadingSlider, kHeadingEdit, kHeadingSpin);
    m_Angles[1] = MakeRow(direction, L"Pitch", 1974, kPitchSlider, kPitchEdit, kPitchSpin);
    m_Angles[2] = MakeRow(direction, L"Roll", 1982, kRollSlider, kRollEdit, kRollSpin);
    wxSizer* tension = group(1972, L"Tension");
    m_Tensions[0] = MakeRow(tension, L"Enter", 1747, kEnterSlider, kEnterEdit, kEnterSpin);
    m_Tensions[1] = MakeRow(tension, L"Exit", 1978, kExitSlider, kExitEdit, kExitSpin);

    m_BlockCtrl = new wxPropertyGrid(m_Body, wxID_ANY, wxDefaultPosition, wxSize(-1, 250),
                                     wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    m_BlockGrid = std::make_unique<PropertyGridAdapter>(m_BlockCtrl);
    m_BlockGrid->Build(NodeEditorPresenter::BlockItems());
    m_BlockGrid->SetText(node_grid::kAcceleratorDirection, L"Forwards");
    m_BlockGrid->SetText(node_grid::kBrakeDirection, L"Forwards");
    column->Add(m_BlockCtrl, 0, wxEXPAND | wxALL, 2);
    m_Body->SetSizer(column);
    // Sets the scrollable area from the column's size, so the vertical bar appears when the pane
    // is shorter than its contents.
    m_Body->FitInside();
    Layout();

    // What was stored (limited) is what the grids then show.
    auto changed = [this](const PropertyGridAdapter::Change& change) {
        if (!Zelta::g_SceneTable || !change.item) return;
        switch (change.item->kind) {
            case GridItemKind::Number:
                m_Presenter.ChangeNumber(change.item->data, static_cast<std::int32_t>(change.number));
                break;
            case GridItemKind::Check: m_Presenter.ChangeCheck(change.item->data, change.check); break;
            case GridItemKind::Options: m_Presenter.ChangeText(change.item->data, change.text); break;
            default: break;
        }
        ShowView();
    };
    // Attached last, after both grids are built and given their first texts, so that none of that
    // set-up reaches the presenter as an edit.
    m_PositionGrid->onChanged = changed;
    m_BlockGrid->onChanged = changed;
}

long CNodeDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    // Without a scene no controls are made; a later call with one loaded makes and fills them.
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    ShowView();
    return 1;
}

void CNodeDlg::SetPropertyValues(float x, float y, float z) {
    m_Presenter.SetPosition(x, y, z);
    // The position is stored even when there is no grid yet, and ShowView displays it once the
    // controls exist.
    if (!m_PositionGrid) return;
    const NodeEditorPresenter::View view = m_Presenter.Refresh();
    for (std::int32_t i = 0; i < 3; ++i) m_PositionGrid->SetNumber(i, view.position[static_cast<std::size_t>(i)]);
}

void CNodeDlg::ShowView() {
    if (!m_PositionGrid) return;
    DialogRefreshScope refreshing;
    // The presenter's Refresh computes a snapshot of the values and repaints nothing, unlike the
    // window's Refresh at the end.
    const NodeEditorPresenter::View view = m_Presenter.Refresh();
    m_PositionCtrl->Enable(view.enabled);
    m_BlockCtrl->Enable(view.enabled);
    for (std::int32_t i = 0; i < 3; ++i) m_PositionGrid->SetNumber(i, view.position[static_cast<std::size_t>(i)]);
    // The names column fits its labels at the grids' present width.
    m_PositionCtrl->SetSplitterLeft();
    m_BlockCtrl->SetSplitterLeft();
    for (std::size_t i = 0; i < 3; ++i) {
        Row& row = m_Angles[i];
        row.slider->SetValue(view.angleSliders[i]);
        row.edit->ChangeValue(view.angleTexts[i]);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        Row& row = m_Tensions[i];
        row.slider->SetValue(view.tensionSliders[i]);
        row.edit->ChangeValue(view.tensionTexts[i]);
    }
    for (const std::array<Row, 3>* rows : {&m_Angles})
        for (const Row& row : *rows)
            for (wxWindow* w : {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.slider),
                                static_cast<wxWindow*>(row.edit), static_cast<wxWindow*>(row.spin)})
                w->Enable(view.enabled);
    for (const Row& row : m_Tensions)
        for (wxWindow* w : {static_cast<wxWindow*>(row.label), static_cast<wxWindow*>(row.slider),
                            static_cast<wxWindow*>(row.edit), static_cast<wxWindow*>(row.spin)})
            w->Enable(view.enabled);
    using namespace node_grid;
    m_BlockGrid->SetCheck(kAcceleratorEnabled, view.blockEnabled[0]);
    m_BlockGrid->SetCheck(kBrakeEnabled, view.blockEnabled[1]);
    // The text is empty when the stored direction is outside 0 to 2; the grid then keeps the
    // direction it already shows.
    if (!view.blockDirection[0].empty()) m_BlockGrid->SetText(kAcceleratorDirection, view.blockDirection[0]);
    if (!view.blockDirection[1].empty()) m_BlockGrid->SetText(kBrakeDirection, view.blockDirection[1]);
    // The order must match blockNumbers as the presenter fills it: four accelerator numbers, then
    // four brake numbers.
    const std::array<std::int32_t, 8> numbers{kTorque,        kMaxSpeed,    kAcceleratorOn, kAcceleratorOff,
                                              kBrakePressure, kTargetSpeed, kBrakeOn,       kBrakeOff};
    for (std::size_t i = 0; i < numbers.size(); ++i) m_BlockGrid->SetNumber(numbers[i], view.blockNumbers[i]);
    Refresh();
}

void CNodeDlg::WriteEdit(wxTextCtrl* edit, const std::wstring& text) {
    DialogRefreshScope refreshing;
    // ChangeValue, unlike SetValue, sends no text event.
    edit->ChangeValue(text);
}

void CNodeDlg::LeaveEdit(int control) {
    if (g_bRefreshingDialogs || !m_PositionGrid) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (m_Angles[i].edit->GetId() == control) {
            const auto written =
                m_Presenter.OnAngleText(static_cast<Angle>(i), m_Angles[i].edit->GetValue().ToStdWstring());
            if (written) {
                // The typed angle was out of range and was not stored, so only the text is
                // corrected and the slider stays. For example, a heading of 400 becomes 360.0 in
                // the box while the stored heading is unchanged.
                WriteEdit(m_Angles[i].edit, *written);
            } else {
                DialogRefreshScope refreshing;
                // The slider is set from the stored angle, not from the typed text.
                m_Angles[i].slider->SetValue(m_Presenter.Refresh().angleSliders[i]);
            }
            return;
        }
    for (std::size_t i = 0; i < 2; ++i)
        if (m_Tensions[i].edit->GetId() == control) {
            const auto written =
                m_Presenter.OnTensionText(static_cast<Tension>(i), m_Tensions[i].edit->GetValue().ToStdWstring());
            if (written) WriteEdit(m_Tensions[i].edit, *written);
            // Opened only after OnTensionText, which ignores input during a refresh. Unlike an
            // angle, a limited tension is stored, so the slider follows in both cases: typing 150
            // stores 1.0, writes 100.0 and moves the slider to 100.
            DialogRefreshScope refreshing;
            m_Tensions[i].slider->SetValue(m_Presenter.Refresh().tensionSliders[i]);
            return;
        }
}

void CNodeDlg::OnSlider(int control) {
    if (g_bRefreshingDialogs) return;
    for (std::size_t i = 0; i < 3; ++i)
        if (m_Angles[i].slider->GetId() == control)
            m_Presenter.OnAngleSlider(static_cast<Angle>(i), m_Angles[i].slider->GetValue());
    // Both tension sliders are read on every move.
    for (std::size_t i = 0; i < 2; ++i)
        if (const auto text = m_Presenter.OnTensionSlider(static_cast<Tension>(i), m_Tensions[i].slider->GetValue())) {
            WriteEdit(m_Tensions[i].edit, *text);
            // OnTensionSlider stores the tension but sends nothing. Handling the new text as typed
            // is what sends the command, so the box must be written first.
            LeaveEdit(m_Tensions[i].edit->GetId());
        }
}

void CNodeDlg::OnSpin(int control, int delta) {
    for (std::size_t i = 0; i < 3; ++i)
        if (m_Angles[i].spin->GetId() == control) m_Presenter.OnAngleSpin(static_cast<Angle>(i), delta);
    for (std::size_t i = 0; i < 2; ++i)
        if (m_Tensions[i].spin->GetId() == control) {
            // The step may pass the limits, and LeaveEdit brings it back: one step up from 100
            // writes 101.0, which OnTensionText then limits to 1.0 and rewrites as 100.0.
            WriteEdit(m_Tensions[i].edit, m_Presenter.OnTensionSpin(static_cast<Tension>(i), delta));
            LeaveEdit(m_Tensions[i].edit->GetId());
        }
}
