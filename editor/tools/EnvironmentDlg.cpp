/*
 * Builds the environment controls and keeps them in step with the presenter. A user's action goes
 * to the presenter, which changes the scene's record and its view, and ShowView then copies that
 * view into the controls; typed field text is the exception and is normally left as typed. The
 * controls are made once, on the first InitDialog that finds a scene table, so ShowView does
 * nothing before that. Handlers for controls that ShowView fills test g_bRefreshingDialogs, so
 * that a refresh is not taken for an edit.
 */
#include "editor/tools/EnvironmentDlg.h"

#include <cwchar>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/PreviewBitmaps.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneTable.h"

namespace {

using Field = EnvironmentPresenter::Field;

// Byte 128 is stored as 128.5 / 255, about 0.5039; times 255 that is 128.5 and truncates to 128.
// Without the half, rounding could leave the product just under 128 and show 127.
void SetSwatch(CSwatch* swatch, const SwatchColour& c) {
    // Half a step up, so that the swatch's truncation gives the shown bytes back.
    swatch->SetStoredColour((c.red + 0.5f) / 255.0f, (c.green + 0.5f) / 255.0f, (c.blue + 0.5f) / 255.0f);
}

}  // namespace

CEnvironmentDlg::CEnvironmentDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    // The callback keeps the address of m_Presenter, a member of this dialog, so it must be
    // withdrawn before the dialog is destroyed.
    Zelta::g_EnvironmentLoadCallback =
        Zelta::zeCallback<const Zelta::EnvironmentLoad*>::Make<&EnvironmentPresenter::LoadSkyTexturesFromData>(&m_Presenter);
    // The qualified name is needed: the two-argument InitDialog declared in this class hides the
    // one without arguments.
    wxWindowBase::InitDialog();
}

CEnvironmentDlg::~CEnvironmentDlg() {
    // Another dialog may have registered its own presenter since; clearing the callback without
    // this test would cut that one off.
    if (Zelta::g_EnvironmentLoadCallback.object == &m_Presenter) Zelta::g_EnvironmentLoadCallback = {};
}

void CEnvironmentDlg::CreateControls() {
    // InitDialog can run more than once on the same window; a second pass would lay duplicate
    // controls over the first.
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    new wxStaticBox(this, 1459, L"---------- Sky ----------", wxPoint(4, 4), wxSize(248, 120));
    new wxStaticText(this, 1996, L"Geometry", wxPoint(12, 26));
    m_SkyBox = new wxRadioButton(this, kSkyBox, L"Sky Box", wxPoint(72, 24), wxDefaultSize, wxRB_GROUP);
    // Beside "Sky Box" as wide as the theme draws it, so that it ends inside the group.
    m_Hemisphere = new wxRadioButton(this, kHemisphere, L"Hemisphere",
                                     wxPoint(m_SkyBox->GetRect().GetRight() + 2, 24));
    new wxStaticText(this, 1992, L"Texture", wxPoint(12, 56));
    m_Path = new wxStaticText(this, kPath, wxEmptyString, wxPoint(64, 56), wxSize(140, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    // Without the theme's padding, wider than the button itself; as high as other buttons.
    m_Choose = new wxButton(this, kChooseFile, L"...", wxPoint(210, 50), wxSize(32, wxButton::GetDefaultSize(this).y),
                            wxBU_EXACTFIT);
    new wxStaticText(this, 1995, L"Side", wxPoint(12, 90));
    m_Side = new wxChoice(this, kSide, wxPoint(64, 86), wxSize(140, -1));

    const struct {
        int group;
        const wchar_t* label;
        int labelId;
        Field field;
        int y;
    } kEdits[] = {
        {0, L"Light Vec X", 1475, Field::LightX, 150},      {0, L"Light Vec Y", 1440, Field::LightY, 178},
        {0, L"Light Vec Z", 1443, Field::LightZ, 206},      {1, L"Start Distance", 1476, Field::GroundStart, 342},
        {1, L"End Distance", 1448, Field::GroundEnd, 370},  {2, L"Start Distance", 1477, Field::HorizonStart, 450},
        {2, L"End Distance", 1454, Field::HorizonEnd, 478},
    };
    new wxStaticBox(this, 1446, L"---------- Lighting ----------", wxPoint(4, 128), wxSize(248, 150));
    new wxStaticBox(this, 1447, L"---------- Fog ----------", wxPoint(4, 282), wxSize(248, 256));
    new wxStaticBox(this, 1453, L"Ground", wxPoint(8, 322), wxSize(240, 104));
    new wxStaticBox(this, 1458, L"Horizon", wxPoint(8, 430), wxSize(240, 104));
    new wxStaticBox(this, kSkyPreviewFrame, wxEmptyString, wxPoint(4, 542), wxSize(248, 236));
    m_SkyPicture = new wxStaticBitmap(this, wxID_ANY, wxNullBitmap, wxPoint(14, 547 + 5),
                                      wxSize(zeSkyPreviews::kSize, zeSkyPreviews::kSize));
    for (const auto& edit : kEdits) {
        // The enum value is the index into both m_Fields and kFields, so the order of the table's
        // rows is free. ShowView relies on the values themselves: 0 to 2 are the light vector, 3
        // to 6 the fog distances.
        const std::size_t i = static_cast<std::size_t>(edit.field);
        const bool light = edit.group == 0;
        new wxStaticText(this, edit.labelId, edit.label, wxPoint(16, edit.y + 4));
        m_Fields[i] = new CUpDownField(this, kFields[i], light ? 0.01 : 1.0, -1e9, 1e9, light ? "%1.2f" : "%.0f");
        m_Fields[i]->SetPosition(wxPoint(104, edit.y));
        m_Fields[i]->SetSize(wxSize(144, 26));
        m_Fields[i]->onStep = [this, field = edit.field](int delta) -> std::optional<std::wstring> {
            // The presenter steps from the record's value, not from the text in the edit. It
            // answers with empty text when there is no current environment, which is passed on as
            // no new value.
            const std::wstring text = m_Presenter.StepField(field, delta);
            if (text.empty()) return std::nullopt;
            return text;
        };
        // The edit keeps what is typed; only a refused light vector is written back.
        m_Fields[i]->onText = [this, field = edit.field, i](const std::wstring& text) {
            if (g_bRefreshingDialogs) return;
            m_Presenter.OnFieldText(field, text);
            if (i < 3 && m_Presenter.GetView().light[i] != text && !std::wcstod(text.c_str(), nullptr)) ShowView();
        };
    }
    const struct {
        const wchar_t* label;
        int labelId;
        wxPoint at;
    } kSwatchPlaces[] = {{L"Diffuse", 1469, wxPoint(16, 238)},
                         {L"Ambient", 1470, wxPoint(100, 238)},
                         {L"Fog Color", 1451, wxPoint(16, 400)},
                         {L"Fog Color", 1457, wxPoint(16, 508)}};
    // The lighting row packs label, swatch, label, swatch and "Night" by their drawn widths.
    int rowX = kSwatchPlaces[0].at.x;
    // With a 40 pixel label and a 24 pixel swatch, the first label starts at 16, its swatch at 16
    // + 40 + 3 = 59, and the next label at 82 + 8 = 90. The two fog rows use fixed places, with
    // the swatch 104 to the right of the label's start.
    for (std::size_t i = 0; i < 4; ++i) {
        const wxPoint at = i < 2 ? wxPoint(rowX, kSwatchPlaces[i].at.y) : kSwatchPlaces[i].at;
        auto* label = new wxStaticText(this, kSwatchPlaces[i].labelId, kSwatchPlaces[i].label, at);
        m_Swatches[i] = new CSwatch(this, kSwatches[i], wxSize(24, 16));
        m_Swatches[i]->SetPosition(at + wxPoint(i < 2 ? label->GetBestSize().x + 3 : 104, 0));
        rowX = m_Swatches[i]->GetRect().GetRight() + 8;
        m_Swatches[i]->Bind(wxEVT_LEFT_UP, [this, i](wxMouseEvent&) {
            // The fog swatches are disabled while fog is off, and a click on one must not open the
            // colour choice then.
            if (!m_Swatches[i]->IsEnabled()) return;
            m_Presenter.OnSwatch(static_cast<EnvironmentPresenter::Swatch>(i));
            ShowView();
        });
    }
    m_Night = new wxCheckBox(this, kNight, L"Night", wxPoint(m_Swatches[1]->GetRect().GetRight() + 8, 236));
    m_Fog = new wxCheckBox(this, kFogEnabled, L"Enabled", wxPoint(16, 300));

    m_SkyBox->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnSkyBox();
        ShowView();
    });
    m_Hemisphere->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnHemisphere();
        ShowView();
    });
    m_Side->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnSideChoice(event.GetSelection());
        ShowView();
    });
    m_Choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Presenter.OnChooseFile();
        ShowView();
    });
    m_Night->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnNight(event.IsChecked());
        ShowView();
    });
    m_Fog->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs) return;
        m_Presenter.OnFogEnabled(event.IsChecked());
        ShowView();
    });
}

long CEnvironmentDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    // Without a scene table nothing is created and m_SkyBox stays null. Afterwards the order
    // matters: the controls must exist before ShowView, and the presenter must have built its view
    // from the record before it is copied.
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

void CEnvironmentDlg::ShowView() {
    if (!m_SkyBox) return;
    DialogRefreshScope refreshing;
    const EnvironmentPresenter::View& view = m_Presenter.GetView();
    m_SkyBox->SetValue(view.skyBox);
    m_Hemisphere->SetValue(view.hemisphere);
    // The list is refilled on each refresh because its content depends on the sky mode: the
    // presenter leaves it empty for the hemisphere. The count test then rejects any selection, as
    // it does -1.
    m_Side->Clear();
    for (const std::wstring& side : view.sides) m_Side->Append(side);
    if (view.sideSelection >= 0 && static_cast<unsigned>(view.sideSelection) < m_Side->GetCount())
        m_Side->SetSelection(view.sideSelection);
    m_Side->Enable(view.sideEnabled);
    m_Path->SetLabel(view.path);
    const std::vector<std::uint32_t>& rows = m_Engine.Previews().GetRows(m_Presenter.CurrentSlot());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(rows.data());
    // Each row element is one 32-bit pixel, hence size times 4 bytes and a stride of kSize * 4. A
    // slot without a picture clears the bitmap, so the previous slot's picture does not linger.
    m_SkyPicture->SetBitmap(rows.empty() ? wxNullBitmap
                                         : RowsBitmap({bytes, rows.size() * 4}, zeSkyPreviews::kSize,
                                                      zeSkyPreviews::kSize, zeSkyPreviews::kSize * 4));
    for (std::size_t i = 0; i < 3; ++i) m_Fields[i]->GetText()->ChangeValue(view.light[i]);
    m_Night->SetValue(view.night);
    m_Fog->SetValue(view.fogChecked);
    for (std::size_t i = 0; i < 4; ++i) {
        m_Fields[3 + i]->Enable(view.fogControlsEnabled);
        // While fog is off the view's distances are empty and the edits go blank. ChangeValue
        // sends no text event, so the blank does not come back through onText and overwrite the
        // record with 0.
        m_Fields[3 + i]->GetText()->ChangeValue(view.fogDistances[i]);
    }
    SetSwatch(m_Swatches[0], view.lightSwatches[0]);
    SetSwatch(m_Swatches[1], view.lightSwatches[1]);
    for (std::size_t i = 0; i < 2; ++i) {
        CSwatch* swatch = m_Swatches[2 + i];
        swatch->Enable(view.fogControlsEnabled);
        // The presenter leaves the fog colours unset while fog is off; the swatch then blends into
        // the dialog's background.
        if (view.fogSwatches[i]) SetSwatch(swatch, *view.fogSwatches[i]);
        else swatch->SetBackgroundColour(GetBackgroundColour());
        swatch->Refresh();
    }
    Refresh();
}
