/*
 * Builds the particle pane's widgets once and keeps them in step with the selected emitter
 * description. InitDialog asks the presenter for a ParticlePaneView and Apply copies it into the
 * widgets, which are found by control id in the member maps. User input travels the other way,
 * through callbacks into the presenter; where the presenter reports a change to the selection,
 * check boxes or lists, InitDialog runs again, because one setting can enable or empty other
 * controls. Handlers ignore events while g_bRefreshingDialogs is set.
 */
#include "editor/tools/ParticleEmitterDlg.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/scrolwin.h>
#include <wx/spinbutt.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"
#include "sys/os/ErrorSink.h"

namespace {

namespace ids = particle_pane;

// The tool dialogs' face.
const wxColour kFace(0xBF, 0xDB, 0xFF);

}  // namespace

// The call is qualified because the two-argument InitDialog declared in this class hides the
// inherited one without arguments.
CParticleDlg_Emitter::CParticleDlg_Emitter(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    // A dialog made from its template gets the initialisation message once, on creation.
    wxWindowBase::InitDialog();
}

// This and the lookups below use find and return null for an unknown id, so asking for a control
// never adds an empty entry to the map.
CUpDownField* CParticleDlg_Emitter::GetField(int edit) const {
    const auto it = m_Fields.find(edit);
    return it == m_Fields.end() ? nullptr : it->second;
}
wxChoice* CParticleDlg_Emitter::GetList(int id) const {
    const auto it = m_Lists.find(id);
    return it == m_Lists.end() ? nullptr : it->second;
}
wxControl* CParticleDlg_Emitter::GetCheck(int id) const {
    const auto it = m_Checks.find(id);
    return it == m_Checks.end() ? nullptr : it->second;
}
CSwatch* CParticleDlg_Emitter::GetSwatch(int id) const {
    const auto it = m_Swatches.find(id);
    return it == m_Swatches.end() ? nullptr : it->second;
}
// Stays false for a swatch until ApplyColours has recorded a state for it.
bool CParticleDlg_Emitter::IsSwatchPainted(int id) const {
    const auto it = m_SwatchPainted.find(id);
    return it != m_SwatchPainted.end() && it->second;
}

void CParticleDlg_Emitter::CreateControls() {
    // InitDialog calls this on each refresh; without the guard a second set of widgets would be
    // built over the first.
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    SetBackgroundColour(kFace);
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxHSCROLL);
    m_Body->SetBackgroundColour(kFace);
    m_Body->SetScrollRate(10, 10);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(dialogSizer);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // Makes one captioned box with its grid and notes the grid's wide column count in m_Groups.
    // FitColumns needs that number to restore the grid after it has been reduced to one column.
    auto group = [&](const wchar_t* caption, int columns) {
        auto* box = new wxStaticBoxSizer(wxVERTICAL, m_Body, caption);
        auto* grid = new wxFlexGridSizer(columns, 4, 4);
        box->Add(grid, 0, wxALL, 2);
        column->Add(box, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 3);
        m_Groups.emplace_back(grid, columns);
        return grid;
    };
    // Label and control share one grid cell, so they stay together when the column count changes.
    auto labelled = [&](wxFlexGridSizer* grid, const wchar_t* label, wxWindow* window) {
        auto* cell = new wxBoxSizer(wxVERTICAL);
        auto* text = new wxStaticText(m_Body, wxID_ANY, label);
        text->SetForegroundColour(*wxBLACK);
        cell->Add(text, 0);
        cell->Add(window, 0, wxEXPAND);
        grid->Add(cell, 0, wxEXPAND);
    };
    auto field = [&](wxFlexGridSizer* grid, int edit) {
        // The id has to be one of ParticleEmitterPresenter::Fields, because the row found here
        // supplies the step, limits, format and label of the box.
        const ParticleFieldSpec* spec = ParticleEmitterPresenter::FieldOf(edit);
        auto* box = new CUpDownField(m_Body, edit, spec->step, spec->minimum, spec->maximum, spec->format);
        // Room for a few digits beside the toolkit's arrows, which stand side by side.
        box->SetMinSize(wxSize(56 + box->GetSpin()->GetBestSize().x, -1));
        // The arrows get back the text to show, while typed text is only handed over. The id is
        // captured by value since these callbacks run long after the builder has returned.
        box->onStep = [this, edit](int delta) { return m_Presenter.Step(edit, delta); };
        box->onText = [this, edit](const std::wstring& text) { m_Presenter.Type(edit, text); };
        m_Fields[edit] = box;
        labelled(grid, spec->label, box);
    };
    auto list = [&](wxFlexGridSizer* grid, int id, const wchar_t* label) {
        auto* choice = new wxChoice(m_Body, id);
        choice->SetMinSize(wxSize(90, -1));
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnList(); });
        m_Lists[id] = choice;
        labelled(grid, label, choice);
    };
    auto check = [&](wxFlexGridSizer* grid, int id, const wchar_t* label) {
        auto* box = new wxCheckBox(m_Body, id, label);
        box->SetForegroundColour(*wxBLACK);
        box->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheck(); });
        m_Checks[id] = box;
        grid->Add(box, 0, wxALIGN_BOTTOM);
    };

    wxFlexGridSizer* select = group(L"Select Emitter", 1);
    m_Descriptions = new CAddEntryCombo(m_Body, ids::kDescriptions, ids::kAddDescription);
    m_Descriptions->SetMinSize(wxSize(190, -1));
    m_Descriptions->onAdd = [this] {
        // The index of the combo's last row. ChooseDescription adds a description when the index
        // equals the number of existing ones: with three descriptions and the add row, GetCount
        // gives 4 and 3 is passed.
        const auto count = static_cast<int>(m_Descriptions->GetCount()) - 1;
        if (m_Presenter.ChooseDescription(count)) InitDialog(0, 0);
    };
    m_Descriptions->onSelect = [this](int index) {
        if (m_Presenter.ChooseDescription(index)) InitDialog(0, 0);
    };
    m_Descriptions->onRename = [this](int, const std::wstring& name) { m_Presenter.Rename(name); };
    select->Add(m_Descriptions, 0, wxEXPAND);

    wxFlexGridSizer* size = group(L"---------- Size ----------", 2);
    for (int edit : {1248, 1251, 1254, 1321, 1324, 1327, 1330, 1333, 1336}) field(size, edit);
    wxFlexGridSizer* distribution = group(L"---------- Distribution ----------", 2);
    for (int edit : {1260, 1257, 1263, 1268, 1271, 1274, 1279, 1282, 1285}) field(distribution, edit);

    // Each value with its colour button beside it (below it in one column).
    wxFlexGridSizer* light = group(L"---------- Light ----------", 2);
    check(light, ids::kEmitLight, L"Emit Light");
    field(light, 1412);
    list(light, ids::kLightMode, L"Process");
    // Fills the empty cell beside the list, so that each value below starts a row and its swatch
    // lands next to it.
    light->AddSpacer(1);
    // The order must match ids::kColours, because the loop pairs them by position: start minimum,
    // start maximum, end minimum, end maximum. The ids are not ascending, since 1396 is "End Min"
    // and 1393 is "End Max".
    const int lightValues[] = {1387, 1390, 1396, 1393};
    for (std::size_t i = 0; i < 4; ++i) {
        field(light, lightValues[i]);
        const int id = ids::kColours[i];
        auto* swatch = new CSwatch(m_Body, id, wxSize(56, 18));
        swatch->Bind(wxEVT_LEFT_UP, [this, id](wxMouseEvent&) { ChooseColour(id); });
        m_Swatches[id] = swatch;
        light->Add(swatch, 0, wxALIGN_BOTTOM);
    }

    wxFlexGridSizer* parameters = group(L"---------- Parameters ----------", 2);
    list(parameters, ids::kParticleMesh, L"Particle");
    list(parameters, ids::kPlacement, L"Placement");
    list(parameters, ids::kCoreShape, L"Core Shape");
    list(parameters, ids::kAIController, L"AI Controller");

    wxFlexGridSizer* termination = group(L"---------- Termination ----------", 3);
    check(termination, ids::kAnimEnd, L"Anim End");
    check(termination, ids::kFadeOutEnd, L"Fade Out");
    check(termination, ids::kBelowGround, L"Blw Grnd");

    wxFlexGridSizer* scale = group(L"---------- Scale ----------", 2);
    for (int edit : {1294, 1297, 1303, 1300}) field(scale, edit);

    wxFlexGridSizer* animation = group(L"---------- Animation ----------", 2);
    list(animation, ids::kAnimationMode, L"Process");
    for (int edit : {1307, 1310, 1313}) field(animation, edit);

    wxFlexGridSizer* fade = group(L"---------- Fade ----------", 2);
    list(fade, ids::kFadeInMode, L"Fade In By");
    fade->AddSpacer(1);
    for (int edit : {1342, 1345, 1351, 1348}) field(fade, edit);
    list(fade, ids::kFadeOutMode, L"Fade Out By");
    fade->AddSpacer(1);
    for (int edit : {1356, 1359, 1365, 1362}) field(fade, edit);

    wxFlexGridSizer* options = group(L"---------- Options ----------", 2);
    for (int edit : {1371, 1374, 1377}) field(options, edit);
    options->AddSpacer(1);
    check(options, ids::kGravity, L"Gravity");
    check(options, ids::kSync, L"Sync");
    check(options, ids::kDontDelete, L"Don't Del");
    check(options, ids::kBind, L"Bind");

    wxFlexGridSizer* audio = group(L"---------- Audio ----------", 1);
    for (auto [id, label] : {std::pair{ids::kParticlePosition, L"Use Particle Pos"},
                             std::pair{ids::kEmitterPosition, L"Use Emitter Pos"}}) {
        // wxRB_GROUP on the first button opens the group and the second joins it, so the toolkit
        // keeps exactly one of them chosen.
        auto* radio = new wxRadioButton(m_Body, id, label, wxDefaultPosition, wxDefaultSize,
                                        id == ids::kParticlePosition ? wxRB_GROUP : 0);
        radio->SetForegroundColour(*wxBLACK);
        radio->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { OnCheck(); });
        m_Checks[id] = radio;
        audio->Add(radio, 0);
    }

    m_Body->SetSizer(column);
    // Measured while the grids still have their wide column counts. After the first FitColumns
    // they may have one column, and the width would come out too small.
    m_WideWidth = column->CalcMin().x;
    // Docked at its narrow width, two columns of fields would run past the pane's right edge.
    m_Body->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Lets the scrolled window's own size handling run as well.
        event.Skip();
        // Deferred until the size event is over, because FitColumns lays the body out again and
        // that should not happen inside the event.
        CallAfter([this] { FitColumns(); });
    });
    FitColumns();
    m_Body->FitInside();
    Layout();
}

void CParticleDlg_Emitter::FitColumns() {
    if (!m_Body) return;
    // One width decides for the whole pane, so the groups switch together and never mix wide and
    // narrow layouts.
    const bool wide = m_Body->GetClientSize().x >= m_WideWidth;
    bool changed = false;
    for (auto& [grid, columns] : m_Groups) {
        const int wanted = wide ? columns : 1;
        // Leaving unchanged grids alone keeps ordinary resizing cheap: the layout below runs only
        // when the width crosses m_WideWidth.
        if (grid->GetCols() == wanted) continue;
        grid->SetCols(wanted);
        changed = true;
    }
    if (!changed) return;
    m_Body->FitInside();
    m_Body->Layout();
}

long CParticleDlg_Emitter::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    CreateControls();
    // The controls exist by now but stay unfilled when there is no scene table. A view without a
    // scene likewise leaves them as they were.
    if (!Zelta::g_SceneTable) return 1;
    const ParticlePaneView view = m_Presenter.Refresh();
    if (view.hasScene) Apply(view);
    return 1;
}

void CParticleDlg_Emitter::Apply(const ParticlePaneView& view) {
    {
        DialogRefreshScope refreshing;
        m_Descriptions->Enable();
        m_Descriptions->SetEntries(view.descriptions, view.descriptionItem);
        m_Descriptions->SetSelection(view.descriptionItem);
        for (const auto& [edit, state] : view.fields) {
            CUpDownField* box = GetField(edit);
            if (!box) continue;
            // ChangeValue sends no text event, unlike SetValue. Otherwise the rounded display text
            // could be stored over the exact value, turning 1.26 into 1.3 merely by refreshing.
            box->GetText()->ChangeValue(state.text);
            box->Enable(state.enabled);
        }
        for (const auto& [id, state] : view.lists) {
            wxChoice* choice = GetList(id);
            if (!choice) continue;
            choice->Clear();
            for (const std::wstring& item : state.items) choice->Append(item);
            // A selection outside the refilled list, such as the -1 of a disabled one, clears the
            // choice instead of indexing past its items.
            choice->SetSelection(state.selection >= 0 && state.selection < static_cast<int>(choice->GetCount())
                                     ? state.selection
                                     : wxNOT_FOUND);
            choice->Enable(state.enabled);
        }
        for (const auto& [id, state] : view.checks) {
            wxControl* control = GetCheck(id);
            // m_Checks holds both kinds of control, so the casts pick the matching one; for an
            // unknown id the pointer is null and each step is skipped.
            if (auto* box = dynamic_cast<wxCheckBox*>(control)) box->SetValue(state.checked);
            // Setting a radio button's value to false is not allowed in a group: set the checked one.
            if (auto* radio = dynamic_cast<wxRadioButton*>(control); radio && state.checked) radio->SetValue(true);
            if (control) control->Enable(state.enabled);
        }
    }
    ApplyColours(view);
}

void CParticleDlg_Emitter::ApplyColours(const ParticlePaneView& view) {
    for (const auto& [id, state] : view.colours) {
        CSwatch* swatch = GetSwatch(id);
        if (!swatch) continue;
        m_SwatchPainted[id] = state.painted;
        // Colour bytes become fractions, 51 giving 0.2. An unpainted swatch takes the dialog's
        // face colour and so blends into the pane.
        if (state.painted) {
            swatch->SetStoredColour(state.colour.red / 255.0f, state.colour.green / 255.0f, state.colour.blue / 255.0f);
        } else {
            swatch->SetBackgroundColour(kFace);
            swatch->Refresh();
        }
        swatch->Enable(state.enabled);
    }
}

void CParticleDlg_Emitter::OnCheck() {
    // Values being filled in from a view must not be stored back as if the user had changed them.
    if (g_bRefreshingDialogs) return;
    std::map<int, bool> checked;
    // Gathers the state of each control, not just the clicked one, because StoreChecks rewrites
    // all its flags and takes a missing id as off.
    for (const auto& [id, control] : m_Checks) {
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) checked[id] = box->GetValue();
        if (auto* radio = dynamic_cast<wxRadioButton*>(control)) checked[id] = radio->GetValue();
    }
    if (m_Presenter.StoreChecks(checked)) InitDialog(0, 0);
}

void CParticleDlg_Emitter::OnList() {
    if (g_bRefreshingDialogs) return;
    std::map<int, int> items;
    // An empty or unselected list reports wxNOT_FOUND, which is -1; StoreLists then leaves the
    // matching field alone.
    for (const auto& [id, choice] : m_Lists) items[id] = choice->GetSelection();
    if (m_Presenter.StoreLists(items)) InitDialog(0, 0);
}

void CParticleDlg_Emitter::ChooseColour(int id) {
    CSwatch* swatch = GetSwatch(id);
    // StoreColour does not test for a refresh in progress, so that check is made here, before the
    // colour request opens.
    if (!swatch || !swatch->IsEnabled() || g_bRefreshingDialogs || !m_Presenter.Selected()) return;
    // Through the system colour request, which tests answer from a script.
    if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0}))
        m_Presenter.StoreColour(id, (*colour)[0], (*colour)[1], (*colour)[2]);
    // Only the swatches are painted again, since a new colour enables or disables nothing else.
    // After a cancelled request this just shows the stored colours once more.
    ApplyColours(m_Presenter.Refresh());
}
