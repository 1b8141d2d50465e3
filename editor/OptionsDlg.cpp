/*
 * Builds a page of controls from the table in OptionsControls() and keeps it in step with the
 * options model. InitDialog copies the model into the controls; the handlers write user changes to
 * the model. Check boxes and lists then call InitDialog again, because a change may be refused or
 * may affect another control, while sliders do not.
 */
#include "editor/OptionsDlg.h"

#include <algorithm>
#include <cstddef>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

COptionsDlg::COptionsDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    SetLabel(kOptionsDialogTitle);
    auto* page = new wxBoxSizer(wxVERTICAL);
    // Running places in m_Speeds and m_Details, which are filled in table order. The table must
    // hold no more than three tracks and four lists, with the tracks in the order scroll,
    // rotation, zoom, or OnSlider would mix up the speeds.
    std::size_t speeds = 0;
    std::size_t details = 0;
    for (std::size_t g = 0; g < kOptionsGroupCaptions.size(); ++g) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, kOptionsGroupCaptions[g]);
        wxWindow* box = group->GetStaticBox();
        for (const OptionsControl& control : OptionsControls()) {
            // The group's enum value doubles as the index of its caption, so the two must keep the
            // same order.
            if (static_cast<std::size_t>(control.group) != g) continue;
            switch (control.kind) {
                case OptionsControlKind::Check: {
                    auto* check = new wxCheckBox(box, control.id, control.caption);
                    m_Checks.push_back(check);
                    group->Add(check, 0, wxALL, 2);
                    break;
                }
                case OptionsControlKind::Track: {
                    group->Add(new wxStaticText(box, wxID_ANY, control.caption), 0, wxLEFT | wxTOP, 2);
                    m_Speeds[speeds] = new wxSlider(box, control.id, 0, 0, 100);
                    group->Add(m_Speeds[speeds++], 0, wxEXPAND | wxALL, 2);
                    break;
                }
                case OptionsControlKind::List: {
                    auto* row = new wxBoxSizer(wxHORIZONTAL);
                    row->Add(new wxStaticText(box, wxID_ANY, control.caption), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
                    m_Details[details] = new wxChoice(box, control.id);
                    row->Add(m_Details[details++], 1);
                    group->Add(row, 0, wxEXPAND | wxALL, 2);
                    break;
                }
            }
        }
        page->Add(group, 0, wxEXPAND | wxALL, 4);
    }
    SetSizerAndFit(page);
    // Command events travel up from the controls to their parents, so one handler here serves each
    // kind.
    Bind(wxEVT_CHECKBOX, &COptionsDlg::OnCheck, this);
    Bind(wxEVT_SLIDER, &COptionsDlg::OnSlider, this);
    Bind(wxEVT_CHOICE, &COptionsDlg::OnChoice, this);
}

bool COptionsDlg::Layout() {
    wxSizer* page = GetSizer();
    if (!page) return false;
    const wxSize client = GetClientSize();
    const wxSize minimum = page->GetMinSize();
    // With a client area of 1 x 1 and a minimum of 200 x 300, the groups are laid out at 200 x 300
    // and the pane clips them.
    page->SetDimension(wxPoint(0, 0), wxSize(std::max(client.x, minimum.x), std::max(client.y, minimum.y)));
    return true;
}

long COptionsDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    // The items are appended once only; doing it on each refresh would lengthen the lists every
    // time.
    if (!IsInitialised()) {
        CBaseDlg::InitDialog(wParam, lParam);
        for (wxChoice* list : m_Details)
            for (const wchar_t* item : kDetailItems) list->Append(item);
    }
    // While this is set the model ignores Track, so a slider event raised halfway through cannot
    // write a mix of new and old positions back.
    m_Model.SetRefreshing(true);
    for (wxCheckBox* check : m_Checks) {
        check->Enable(m_Model.IsEnabled(check->GetId()));
        check->SetValue(m_Model.IsChecked(check->GetId()));
    }
    for (wxChoice* list : m_Details) list->SetSelection(m_Model.Selection(list->GetId()));
    for (wxSlider* speed : m_Speeds) speed->SetValue(m_Model.TrackPosition(speed->GetId()));
    m_Model.SetRefreshing(false);
    Refresh();
    return 1;
}

void COptionsDlg::OnCheck(wxCommandEvent& event) {
    // Switching antialias also changes whether the glow box is enabled, which the refresh below
    // shows.
    m_Model.Click(event.GetId(), event.IsChecked());
    // Also without a scene, so that a box the record did not follow shows the record again.
    InitDialog(0, 0);
}

void COptionsDlg::OnSlider(wxCommandEvent&) {
    // The three positions are sent together, whichever bar moved.
    m_Model.Track(m_Speeds[0]->GetValue(), m_Speeds[1]->GetValue(), m_Speeds[2]->GetValue());
}

void COptionsDlg::OnChoice(wxCommandEvent&) {
    std::array<int, 4> selections{};
    // A list with nothing chosen gives -1, which SelectDetails takes as "leave this level alone".
    for (std::size_t i = 0; i < m_Details.size(); ++i) selections[i] = m_Details[i]->GetSelection();
    m_Model.SelectDetails(selections);
    InitDialog(0, 0);
}
