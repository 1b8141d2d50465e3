/*
 * Shows the water settings held by a WaterPresenter and passes the user's actions back to it.
 * InitDialog creates the controls once, lets the presenter fill its view and copies that view into
 * them; the check boxes and fog swatches then call the presenter and run ShowView again. The
 * number fields work differently: their text is handed over when the edit loses the focus. Control
 * arrays are indexed by the presenter's own field, option and fog numbers, so their order matters.
 */
#include "editor/tools/WaterDlg.h"

#include <iterator>

#include <wx/checkbox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"

namespace {

using Field = WaterPresenter::Field;

// A shown byte of 128 is stored as 128.5 / 255, which scales back to about 128.5 and truncates to
// 128; a plain 128 / 255 could land just below and show 127.
void SetSwatch(CSwatch* swatch, const SwatchColour& c) {
    // Half a step up, so that the swatch's truncation gives the shown bytes back.
    swatch->SetStoredColour((c.red + 0.5f) / 255.0f, (c.green + 0.5f) / 255.0f, (c.blue + 0.5f) / 255.0f);
}

}  // namespace

// The qualified call is needed because this class's own InitDialog hides the toolkit's.
CWaterDlg::CWaterDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) { wxWindowBase::InitDialog(); }

void CWaterDlg::CreateControls() {
    // m_Enabled doubles as the mark that the controls exist, so a repeated InitDialog does not
    // build a second set.
    if (m_Enabled) return;
    new wxStaticText(this, wxID_ANY, L"---------- Water Description ----------", wxPoint(8, 4));
    m_Enabled = new wxCheckBox(this, kEnabled, L"Enabled", wxPoint(12, 26));
    new wxStaticBox(this, wxID_ANY, L"---------- Flow ----------", wxPoint(4, 50), wxSize(240, 108));
    new wxStaticBox(this, wxID_ANY, L"---------- Options ----------", wxPoint(4, 162), wxSize(240, 166));
    new wxStaticBox(this, wxID_ANY, L"---------- Fog Color ----------", wxPoint(4, 332), wxSize(240, 50));
    // The row number is cast to WaterPresenter::Field and indexes kFields, so rows must keep that
    // order. The option rows must stay at 3, 4 and 5, because i - 3 turns them into options 0, 1
    // and 2.
    const struct {
        const wchar_t* label;  // an option box's text, or a plain label
        bool option;
        int y;
    } kRows[] = {{L"Height Level", false, 70}, {L"Water Speed", false, 98},  {L"Water Scale", false, 126},
                 {L"Reflect Mesh", true, 182}, {L"Refract Mesh", true, 210}, {L"Reflect Sun", true, 238},
                 {L"Fresnel Amt", false, 294}};
    for (std::size_t i = 0; i < std::size(kRows); ++i) {
        const auto& row = kRows[i];
        if (row.option)
            m_Options[i - 3] = new wxCheckBox(this, kOptions[i - 3], row.label, wxPoint(12, row.y + 4));
        else
            new wxStaticText(this, wxID_ANY, row.label, wxPoint(12, row.y + 4));
        // With onStep set below, the step and range given here play no part in the arrows; the
        // presenter supplies the stepped text. The format still writes the initial zero.
        m_Fields[i] = new CUpDownField(this, kFields[i], 0.01, -1e9, 1e9, "%4.2f");
        m_Fields[i]->SetPosition(wxPoint(124, row.y));
        m_Fields[i]->SetSize(wxSize(118, 26));
        m_Fields[i]->onStep = [this, field = static_cast<Field>(i)](int delta) -> std::optional<std::wstring> {
            // An empty text from the presenter means no change, which the field expects as
            // nullopt; passing it on as text would blank the edit.
            const std::wstring text = m_Presenter.StepField(field, delta);
            if (text.empty()) return std::nullopt;
            return text;
        };
        // Typing stores nothing until the edit loses the focus.
        m_Fields[i]->onText = [](const std::wstring&) {};
        m_Fields[i]->GetText()->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
            // Lets the toolkit's own focus handling run as well, which a text control relies on.
            event.Skip();
            m_Presenter.OnFieldCommit(static_cast<Field>(i), m_Fields[i]->GetText()->GetValue().ToStdWstring());
        });
    }
    // "Reflect Sky" has no strength of its own: the Fresnel amount, always editable, sits under it
    // with its own label rather than beside the box as the strengths do.
    m_Options[3] = new wxCheckBox(this, kOptions[3], L"Reflect Sky", wxPoint(12, 270));
    const std::array<const wchar_t*, 2> fogLabels{L"Surface Fog", L"Water Fog"};
    for (std::size_t i = 0; i < 2; ++i) {
        new wxStaticText(this, wxID_ANY, fogLabels[i], wxPoint(12 + 120 * static_cast<int>(i), 354));
        m_Fogs[i] = new CSwatch(this, i == 0 ? kSurfaceFog : kWaterFog, wxSize(24, 16));
        m_Fogs[i]->SetPosition(wxPoint(88 + 120 * static_cast<int>(i), 354));
        m_Fogs[i]->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent&) {
            if (!m_Fogs[i]->IsEnabled()) return;
            // The view is shown again after the presenter returns, so the swatch follows the
            // presenter's colour and not the click.
            m_Presenter.OnFogColour(static_cast<WaterPresenter::Fog>(i));
            ShowView();
        });
    }
    m_Enabled->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        m_Presenter.OnEnabled(event.IsChecked());
        ShowView();
    });
    // All four options must exist by now, "Reflect Sky" included, since the loop binds each one. A
    // click on any box sends the state of all four together.
    for (wxCheckBox* option : m_Options)
        option->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_Presenter.OnOptions({m_Options[0]->GetValue(), m_Options[1]->GetValue(), m_Options[2]->GetValue(),
                                   m_Options[3]->GetValue()});
            ShowView();
        });
}

long CWaterDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    // Without a scene table no controls are made, and ShowView does nothing until a later
    // InitDialog finds one.
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

void CWaterDlg::ShowView() {
    if (!m_Enabled) return;
    // Keeps the fields' text handlers quiet while the view is copied in.
    DialogRefreshScope refreshing;
    const WaterPresenter::View& view = m_Presenter.GetView();
    m_Enabled->Enable(view.enabledEnabled);
    m_Enabled->SetValue(view.enabledChecked);
    for (std::size_t i = 0; i < m_Fields.size(); ++i) {
        m_Fields[i]->Enable(view.fieldEnabled[i]);
        // Writes the edit directly, so the presenter's text appears exactly as given and the
        // field's own stored number does not follow it.
        m_Fields[i]->GetText()->ChangeValue(view.texts[i]);
    }
    for (std::size_t i = 0; i < m_Options.size(); ++i) {
        m_Options[i]->Enable(view.optionEnabled[i]);
        m_Options[i]->SetValue(view.options[i]);
    }
    // A fog without a colour blends into the dialog's background. Only the painted colour changes
    // then; the swatch's stored colour stays at its last value.
    const std::array<std::optional<SwatchColour>, 2> fogs{view.surfaceFog, view.waterFog};
    for (std::size_t i = 0; i < 2; ++i) {
        m_Fogs[i]->Enable(view.coloursEnabled);
        if (fogs[i])
            SetSwatch(m_Fogs[i], *fogs[i]);
        else
            m_Fogs[i]->SetBackgroundColour(GetBackgroundColour());
        m_Fogs[i]->Refresh();
    }
    Refresh();
}
