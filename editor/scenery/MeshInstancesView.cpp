/*
 * Builds the Instances page and connects its controls to the game's page operations. A refresh
 * runs FillPage, which reads one InstancesPageState and writes it to the controls while
 * g_bRefreshingDialogs keeps the text and trait handlers from storing it back. User edits go the
 * other way: the text handler sends all nine transform fields together, and arrow clicks reach it
 * by rewriting a field's text. Selecting or adding an entry changes the selected item first and
 * then calls InitDialog, so the other controls follow the new item.
 */
#include "editor/scenery/MeshInstancesView.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/scenery/MeshInstancesPresenter.h"
#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshFileImport.h"
#include "game/core/CurrentScene.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace {

// In InstanceField order; each spin's id follows its edit's.
constexpr int kEdits[9] = {1207, 1231, 1234, 1211, 1237, 1240, 1215, 1243, 1246};
// A button's position here is the trait value itself: OnTrait receives it and FillPage compares it
// with state.trait.
constexpr int kTraitIds[4] = {1224, 1226, 1227, 1228};
constexpr const wchar_t* kTraitCaptions[4] = {L"Friendly", L"Enemy", L"Player", L"None"};

// The combo's callbacks carry no keyboard state, so Ctrl is polled when the selection is made.
bool CtrlHeld() { return sys::input::GetInputSource().GetAsyncKeyState(sys::input::VK_CONTROL) != 0; }

}  // namespace

// Controls are created as children of their group's static box, not of the page. The wx parents
// own them, so the member pointers are never deleted here.
CMeshDlg_Instance::CMeshDlg_Instance(wxWindow* parent, wxWindowID id) : CMeshPage(parent, id) {
    wxWindow* page = Content();
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* selected = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, L"Selected Instance"), wxVERTICAL);
    wxWindow* box = selected->GetStaticBox();
    m_Items = new CAddEntryCombo(box, 1179, kNoInstanceEntry);
    m_Import = new wxButton(box, 1835, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(m_Items, 1, wxEXPAND);
    line->Add(m_Import, 0, wxLEFT, 2);
    selected->Add(line, 0, wxEXPAND | wxALL, 2);
    column->Add(selected, 0, wxEXPAND | wxALL, 4);

    static constexpr const wchar_t* kGroups[3] = {L"---------- Position ----------", L"---------- Scale ----------",
                                                  L"---------- Orientation ----------"};
    static constexpr const wchar_t* kAxes[3] = {L"X", L"Y", L"Z"};
    // Group and axis together give the InstanceField: Scale (1) and Z (2) make field 5, whose edit
    // is 1240 and whose spin is 1241.
    for (int g = 0; g < 3; ++g) {
        auto* group = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, kGroups[g]), wxVERTICAL);
        wxWindow* groupBox = group->GetStaticBox();
        auto* rows = new wxFlexGridSizer(2, 3, 4);
        rows->AddGrowableCol(1);
        for (int a = 0; a < 3; ++a) {
            const int f = g * 3 + a;
            const auto field = static_cast<InstanceField>(f);
            NumberField& number = m_Fields[static_cast<std::size_t>(f)];
            number.text = new wxTextCtrl(groupBox, kEdits[f]);
            number.spin = new CSpinArrows(groupBox, kEdits[f] + 1, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
            number.spin->SetRange(-32768, 32767);
            number.spin->SetValue(0);
            // The veto keeps the control's own value at 0, so the arrows never reach an end of the
            // range. Only the direction is used, and the lambda copies field because the loop
            // variable is gone by the time of a click.
            number.spin->Bind(wxEVT_SPIN_UP, [this, field](wxSpinEvent& event) {
                event.Veto();
                StepField(field, -1);
            });
            number.spin->Bind(wxEVT_SPIN_DOWN, [this, field](wxSpinEvent& event) {
                event.Veto();
                StepField(field, 1);
            });
            // One handler serves all nine edits, since a change to one sends the whole transform.
            number.text->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTransformText(); });
            auto* fieldBox = new wxBoxSizer(wxHORIZONTAL);
            fieldBox->Add(number.text, 1, wxEXPAND);
            fieldBox->Add(number.spin, 0, wxEXPAND);
            rows->Add(new wxStaticText(groupBox, wxID_ANY, kAxes[a]), 0, wxALIGN_CENTER_VERTICAL);
            rows->Add(fieldBox, 1, wxEXPAND);
        }
        group->Add(rows, 0, wxEXPAND | wxALL, 2);
        column->Add(group, 0, wxEXPAND | wxALL, 4);
    }

    auto* traits = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, L"---------- Character Trait ----------"), wxVERTICAL);
    for (int t = 0; t < 4; ++t) {
        // One group: GTK keeps one of a group checked, so an item's trait outside 0..3 shows none
        // only where the toolkit allows it.
        m_Traits[static_cast<std::size_t>(t)] =
            new wxRadioButton(traits->GetStaticBox(), kTraitIds[t], kTraitCaptions[t], wxDefaultPosition, wxDefaultSize,
                              t == 0 ? wxRB_GROUP : 0);
        traits->Add(m_Traits[static_cast<std::size_t>(t)], 0, wxALL, 2);
        m_Traits[static_cast<std::size_t>(t)]->Bind(wxEVT_RADIOBUTTON, [this, t](wxCommandEvent&) { OnTrait(t); });
    }
    column->Add(traits, 0, wxEXPAND | wxALL, 4);

    auto* ai = new wxStaticBoxSizer(new wxStaticBox(page, wxID_ANY, L"---------- AI ----------"), wxVERTICAL);
    m_AIProcesses = new wxCheckListBox(ai->GetStaticBox(), 2044, wxDefaultPosition, wxSize(190, 60));
    ai->Add(m_AIProcesses, 0, wxEXPAND | wxALL, 2);
    column->Add(ai, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(column);

    // The position passed is one past the last item: with 3 items it is 3, the place of the
    // closing "<None Selected>" entry.
    m_Items->onAdd = [this] {
        const Zelta::SceneRecord* scene = CurrentScene();
        if (scene && SelectInstance(static_cast<std::int32_t>(InstanceItemIndices(*scene).size()), CtrlHeld()))
            InitDialog(0, 0);
    };
    // The page is refreshed only when SelectInstance returns true; otherwise the controls stay as
    // they are.
    m_Items->onSelect = [this](int position) {
        if (SelectInstance(position, CtrlHeld())) InitDialog(0, 0);
    };
    // The position is ignored, because RenameInstance takes only the new name.
    m_Items->onRename = [](int, const std::wstring& name) { RenameInstance(name); };
    // The refresh follows whatever the dialog's outcome, so the list is read again even when
    // nothing was imported.
    m_Import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        ImportInstanceFileFromDialog();
        InitDialog(0, 0);
    });
    // The list's marks are shown, never stored: a click puts the item's own marks back.
    m_AIProcesses->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) {
        if (!g_bRefreshingDialogs) InitDialog(0, 0);
    });
}

// Without a scene table the controls keep what they show. The refresh scope must open before the
// first control is written and last to the end of the method, as handlers test its flag.
void CMeshDlg_Instance::FillPage() {
    if (!Zelta::g_SceneTable) return;
    DialogRefreshScope refreshing;
    const InstancesPageState state = ReadInstancesPage();
    std::vector<std::wstring> names = state.items;
    if (!names.empty()) names.pop_back();  // the combo appends "<None Selected>" itself
    // With 3 items and none selected, state.selected is 3 and names has 3 entries, so the
    // selection is then set to position 3, the entry the combo added.
    m_Items->SetEntries(names, state.selected);
    if (state.listed && state.selected >= static_cast<std::int32_t>(names.size()))
        m_Items->SetSelection(static_cast<int>(names.size()));
    if (!state.listed) m_Items->Clear();
    m_Items->Enable(state.listed);
    for (std::size_t f = 0; f < m_Fields.size(); ++f) {
        m_Fields[f].text->Enable(state.itemControls);
        m_Fields[f].spin->Enable(state.itemControls);
        // ChangeValue raises no wxEVT_TEXT, unlike the SetValue in StepField.
        m_Fields[f].text->ChangeValue(state.fields[f]);
    }
    // Only the matching button is set; the radio group clears the others by itself.
    for (std::size_t t = 0; t < m_Traits.size(); ++t) {
        m_Traits[t]->Enable(state.itemControls);
        if (static_cast<std::int32_t>(t) == state.trait) m_Traits[t]->SetValue(true);
    }
    // The list is rebuilt from nothing, and each entry is appended before it is checked because
    // Check needs an existing position. aiChecks has the same length as aiProcesses, so one index
    // serves both.
    m_AIProcesses->Clear();
    for (std::size_t i = 0; i < state.aiProcesses.size(); ++i) {
        m_AIProcesses->Append(state.aiProcesses[i]);
        m_AIProcesses->Check(static_cast<unsigned>(i), state.aiChecks[i]);
    }
    m_AIProcesses->Enable(state.aiList);
}

// Steps from the item's stored value, not from the text in the field. SetValue raises wxEVT_TEXT,
// so OnTransformText does the storing; with ChangeValue the click would alter only the display.
void CMeshDlg_Instance::StepField(InstanceField field, int delta) {
    const Zelta::SceneItem* item = InstancesPageItem();
    if (!item) return;
    FieldText(field)->SetValue(InstanceFieldText(field, StepInstanceField(*item, field, delta)));
}

// The eight fields that were not edited go along as the text they show, in InstanceField order.
// The item check matters because there is nothing to write to when none is selected.
void CMeshDlg_Instance::OnTransformText() {
    if (g_bRefreshingDialogs || !InstancesPageItem()) return;
    std::array<std::wstring, 9> typed;
    for (std::size_t f = 0; f < typed.size(); ++f) typed[f] = m_Fields[f].text->GetValue().ToStdWstring();
    SetInstanceTransform(typed);
}

// Ignored during a refresh, so showing an item's trait does not store it again.
void CMeshDlg_Instance::OnTrait(int trait) {
    if (g_bRefreshingDialogs) return;
    SetInstanceTrait(trait);
}
