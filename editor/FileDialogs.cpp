/*
 * Builds wxWidgets dialogs whose controls edit a model held by reference. A constructor creates
 * the controls, fills them from the model and binds events; each handler then writes the user's
 * change into the model at once, with no copying step at OK. Cancel therefore does not take back
 * what was already entered, and callers must go by the returned bool. The WxFileDialogs methods at
 * the end put a dialog on the stack around the caller's model and show it through Run, so the
 * model has to live until that call returns.
 */
#include "editor/FileDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/SpinArrows.h"

namespace dialogs {

int Run(wxDialog& dialog) { return s_Script ? s_Script(dialog) : dialog.ShowModal(); }

CDuplicateScene::CDuplicateScene(wxWindow* parent, DuplicateSceneModel& model)
    : wxDialog(parent, wxID_ANY, "Merge"), m_Model(model) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "-- Merge Instructions --"), 0, wxALL, 6);
    // wxRB_GROUP starts a new radio group and the next button joins it, so checking one clears the
    // other.
    merge = new wxRadioButton(this, 1190, "Merge With Existing Scene", wxDefaultPosition, wxDefaultSize, wxRB_GROUP);
    replace = new wxRadioButton(this, 1191, "Delete Existing Scene");
    sizer->Add(merge, 0, wxALL, 6);
    sizer->Add(replace, 0, wxALL, 6);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
    SetSizerAndFit(sizer);
    // Another stored value checks neither button.
    merge->SetValue(m_Model.choice == 0);
    replace->SetValue(m_Model.choice == 1);
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnRadio(); });
}

// Two separate tests instead of an else: if neither button is checked, the stored choice stays as
// it was.
void CDuplicateScene::OnRadio() {
    if (merge->GetValue()) m_Model.choice = 0;
    if (replace->GetValue()) m_Model.choice = 1;
}

CDuplicateObject::CDuplicateObject(wxWindow* parent, DuplicateObjectModel& model)
    : wxDialog(parent, wxID_ANY, "Conflict"), m_Model(model) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, 1193, m_Model.message), 0, wxALL, 6);
    sizer->Add(new wxStaticText(this, 1198, m_Model.secondLine), 0, wxLEFT | wxRIGHT, 6);
    // The position in these arrays is the value stored in the model's choice. A choice of 2 checks
    // "Skip New Object", whose id is 1195, so reordering the ids or labels changes what a stored
    // choice means.
    const int ids[4] = {1204, 1194, 1195, 1196};
    const char* labels[4] = {"Auto Rename", "Delete Existing", "Skip New Object", "Manual Rename"};
    for (int i = 0; i < 4; ++i) {
        // Only the first button carries wxRB_GROUP; the other three fall into its group and
        // exclude each other.
        radios[i] =
            new wxRadioButton(this, ids[i], labels[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        sizer->Add(radios[i], 0, wxALL, 4);
    }
    newName = new wxTextCtrl(this, 1197, m_Model.newName);
    newName->SetMaxLength(DuplicateObjectModel::kTextUnits);
    sizer->Add(newName, 0, wxALL | wxEXPAND, 6);
    repeat = new wxCheckBox(this, 1199, "Repeat for all conflicts");
    sizer->Add(repeat, 0, wxALL, 6);
    sizer->Add(CreateButtonSizer(wxOK), 0, wxALL | wxEXPAND, 6);
    SetSizerAndFit(sizer);
    for (int i = 0; i < 4; ++i) radios[i]->SetValue(m_Model.choice == i);
    newName->Enable(m_Model.NameBoxEnabled());
    repeat->SetValue(m_Model.repeat != 0);
    // Radio events are command events and travel up to the dialog, so one binding here serves all
    // four buttons.
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnClick(); });
    repeat->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnClick(); });
    // Bound after the box got its starting text, so the model hears only of later changes.
    newName->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { m_Model.OnNameChanged(newName->GetValue().ToStdWstring()); });
}

// Hands the model the state of all four buttons and the repeat box together. The name box is
// enabled afterwards because NameBoxEnabled has to answer for the new choice, not the previous
// one.
void CDuplicateObject::OnClick() {
    m_Model.OnClick({radios[0]->GetValue(), radios[1]->GetValue(), radios[2]->GetValue(), radios[3]->GetValue()},
                    repeat->GetValue());
    newName->Enable(m_Model.NameBoxEnabled());
}

CImportOptions::CImportOptions(wxWindow* parent, ImportOptionsModel& model)
    : wxDialog(parent, wxID_ANY, "Import Options"), m_Model(model) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "-- Import Options --"), 0, wxALL, 6);
    const int ids[5] = {1213, 1210, 1214, 1216, 1217};
    const char* labels[5] = {"Pre-Transform Mesh *", "Swap Y and Z Coordinates", "Merge Similar Materials",
                             "Convert Inches to Feet *", "Convert 2x2m to 10x10ft"};
    // Maps a box to its option byte, since the bytes are not contiguous: box 2, "Merge Similar
    // Materials", reads bytes[4], and bytes 2 and 3 have no box. The order must match the ids and
    // labels above.
    static constexpr std::size_t kByteOfBox[5] = {0, 1, 4, 5, 6};
    for (int i = 0; i < 5; ++i) {
        boxes[i] = new wxCheckBox(this, ids[i], labels[i]);
        boxes[i]->SetValue(m_Model.bytes[kByteOfBox[i]] != 0);
        sizer->Add(boxes[i], 0, wxALL, 4);
        // A click on one box passes the states of all five. The handler is bound while later boxes
        // are still null, which works because clicks are handled only after the constructor has
        // finished.
        boxes[i]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            m_Model.OnClick({boxes[0]->GetValue(), boxes[1]->GetValue(), boxes[2]->GetValue(), boxes[3]->GetValue(),
                             boxes[4]->GetValue()});
        });
    }
    sizer->Add(new wxStaticText(this, wxID_ANY, "* =  Recommended for Sketchup Imports"), 0, wxALL, 6);
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
    SetSizerAndFit(sizer);
}

CSaveSelected::CSaveSelected(wxWindow* parent, SaveSelectedModel& model, bool station)
    : wxDialog(parent, wxID_ANY, "Save Selected Options"), m_Model(model) {
    // The cast is unchecked, so station may be true only when the model really is a
    // SaveStationModel. A non-null m_Station then marks the station form of the dialog in the
    // other methods.
    if (station) m_Station = static_cast<SaveStationModel*>(&model);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Name"), 0, wxLEFT | wxTOP, 6);
    name = new wxTextCtrl(this, 1200);
    name->SetMaxLength(SaveSelectedModel::kNameUnits);
    sizer->Add(name, 0, wxALL | wxEXPAND, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Description"), 0, wxLEFT, 6);
    description = new wxTextCtrl(this, 1206, wxEmptyString, wxDefaultPosition, wxSize(260, 80), wxTE_MULTILINE);
    sizer->Add(description, 0, wxALL | wxEXPAND, 6);
    sizer->Add(new wxStaticText(this, wxID_ANY, "Thumbnail File"), 0, wxLEFT, 6);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    thumbnail = new wxTextCtrl(this, 1208, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_READONLY);
    // As narrow as the theme lets it be with its text: a fixed width clips the text away.
    browse = new wxButton(this, 1209, "..", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    row->Add(thumbnail, 1, wxEXPAND);
    row->Add(browse, 0, wxLEFT, 4);
    sizer->Add(row, 0, wxALL | wxEXPAND, 6);
    if (m_Station) {
        auto* group = new wxStaticBoxSizer(wxVERTICAL, this, "Rail Offset");
        const char* labels[3] = {"Height", "Forward", "Back"};
        for (int i = 0; i < 3; ++i) {
            auto* line = new wxBoxSizer(wxHORIZONTAL);
            line->Add(new wxStaticText(this, wxID_ANY, labels[i]), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
            // Text boxes and arrows take alternating ids: row 0 uses 1228 and 1229, row 1 uses
            // 1230 and 1231, row 2 uses 1232 and 1233.
            offsets[i] = new wxTextCtrl(this, 1228 + 2 * i);
            spins[i] = new CSpinArrows(this, 1229 + 2 * i, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            // The arrows' own position is not read here; only the direction of an event counts.
            // The range reaches below zero so that the down arrow has room to move too.
            spins[i]->SetRange(-100000, 100000);
            line->Add(offsets[i], 1);
            line->Add(spins[i]);
            group->Add(line, 0, wxALL | wxEXPAND, 2);
            spins[i]->Bind(wxEVT_SPIN_UP, [this, i](wxSpinEvent&) { OnSpin(i, 1); });
            spins[i]->Bind(wxEVT_SPIN_DOWN, [this, i](wxSpinEvent&) { OnSpin(i, -1); });
            // Skip passes the focus event on, as the native text control needs it for its own
            // focus handling.
            offsets[i]->Bind(wxEVT_KILL_FOCUS, [this, i](wxFocusEvent& event) {
                OnLeave(i);
                event.Skip();
            });
        }
        sizer->Add(group, 0, wxALL | wxEXPAND, 6);
    }
    sizer->Add(CreateButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 6);
    SetSizerAndFit(sizer);
    Initialise();
    name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); });
    description->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnText(); });
    browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
}

// Runs at construction and again after Browse. ChangeValue, unlike SetValue, sends no text event,
// and m_Initialising also keeps OnText and OnLeave from taking half-filled controls into the
// model.
void CSaveSelected::Initialise() {
    m_Initialising = true;
    thumbnail->Enable(m_Model.ThumbnailEnabled());
    browse->Enable(m_Model.ThumbnailEnabled());
    thumbnail->ChangeValue(m_Model.ThumbnailText());
    name->ChangeValue(m_Model.name);
    description->ChangeValue(m_Model.description);
    if (m_Station)
        for (wxTextCtrl* box : offsets) box->ChangeValue(SaveStationModel::kOffsetStartText);
    m_Initialising = false;
}

void CSaveSelected::OnText() {
    if (!m_Initialising) m_Model.OnTextChanged(name->GetValue().ToStdWstring(), description->GetValue().ToStdWstring());
}

// The model does the browsing and the controls are then refilled from it. Text typed before this
// has already been handed over by OnText, so the refill relies on the model holding it.
void CSaveSelected::OnBrowse() {
    m_Model.Browse();
    Initialise();
}

// Box 0 is Height, 1 Forward and any other index Back. It returns a reference into the model and
// needs a non-null m_Station, which holds because only station dialogs create the boxes that lead
// here.
float& CSaveSelected::Offset(int box) {
    return box == 0 ? m_Station->height : box == 1 ? m_Station->forward : m_Station->back;
}

// steps is 1 for the up arrow and -1 for the down arrow. The model works on the offset itself and
// returns the text to show, so number formatting stays out of the dialog.
void CSaveSelected::OnSpin(int box, int steps) {
    offsets[box]->ChangeValue(SaveStationModel::Spin(Offset(box), steps));
}

// Typed offsets are handed to the model when the box loses focus, not at each key, so a half-typed
// number is not parsed.
void CSaveSelected::OnLeave(int box) {
    if (!m_Initialising) SaveStationModel::TakeText(Offset(box), offsets[box]->GetValue().ToStdWstring());
}

}  // namespace dialogs

// The parent is asked for at each showing, not stored as a window; without a parent function the
// dialog has no parent.
bool WxFileDialogs::ShowMerge(DuplicateSceneModel& model) {
    dialogs::CDuplicateScene dialog(m_Parent ? m_Parent() : nullptr, model);
    return dialogs::Run(dialog) == wxID_OK;
}

void WxFileDialogs::ShowConflict(DuplicateObjectModel& model) {
    dialogs::CDuplicateObject dialog(m_Parent ? m_Parent() : nullptr, model);
    dialogs::Run(dialog);
}

bool WxFileDialogs::ShowSaveSelected(SaveSelectedModel& model) {
    dialogs::CSaveSelected dialog(m_Parent ? m_Parent() : nullptr, model);
    return dialogs::Run(dialog) == wxID_OK;
}

// Passing true adds the Rail Offset rows. The model's static type here guarantees the downcast in
// the constructor.
bool WxFileDialogs::ShowSaveStation(SaveStationModel& model) {
    dialogs::CSaveSelected dialog(m_Parent ? m_Parent() : nullptr, model, true);
    return dialogs::Run(dialog) == wxID_OK;
}
