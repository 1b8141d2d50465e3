/*
 * Lays out the controls for a mesh description, fills them from ReadSourcePage and passes changes
 * to the game's operations. The number fields come from one table and one helper, and an arrow
 * click travels through the edit's text event, so typing and stepping are stored the same way.
 * Handlers whose input can change other controls refill the page through InitDialog. The table,
 * the field array and the enabling rules in FillPage all depend on the order of SourceField.
 */
#include "editor/scenery/MeshSourceView.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "editor/scenery/MeshSourcePresenter.h"
#include "editor/tools/SpinArrows.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/builder/MeshFileImport.h"
#include "game/core/CurrentScene.h"
#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"

namespace {

struct FieldSpec {
    int edit;
    const wchar_t* caption;
};
// In SourceField order; each spin's id follows its edit's.
constexpr FieldSpec kFieldSpecs[] = {
    {1720, L"Copies"},    {1899, L"Sections X"}, {1848, L"Sections Y"}, {1850, L"Copies X"},  {1852, L"Copies Y"},
    {1902, L"Red"},       {1855, L"Green"},      {1859, L"Blue"},       {1914, L"Yaw Min"},   {1862, L"Pitch Min"},
    {1865, L"Roll Min"},  {1917, L"Yaw Max"},    {1868, L"Pitch Max"},  {1871, L"Roll Max"},  {1920, L"X Min"},
    {1874, L"Y Min"},     {1877, L"Z Min"},      {1923, L"X Max"},      {1880, L"Y Max"},     {1883, L"Z Max"},
    {1885, L"Billboard Offset"}, {1925, L"Bend Mult"}, {1887, L"Turb Mult"}, {1905, L"Min Height"},
    {1908, L"Max Height"}, {1911, L"Max Angle"}};
// Stops the build when a field is added to the enum without a table entry. It compares only the
// counts, so entries in the wrong order would still compile and give fields each other's captions
// and ids.
static_assert(std::size(kFieldSpecs) == static_cast<std::size_t>(SourceField::Count));

// Sampled when a handler runs, then handed to the selection and import operations along with the
// user's choice.
bool CtrlHeld() { return sys::input::GetInputSource().GetAsyncKeyState(sys::input::VK_CONTROL) != 0; }

// Copies a list of texts into the vector form FillChoice is given; the elements only need to
// convert to std::wstring.
template <typename Texts>
std::vector<std::wstring> Entries(const Texts& texts) {
    return std::vector<std::wstring>(std::begin(texts), std::end(texts));
}

// The sizer takes over the static box. Callers get the box back through GetStaticBox and use it as
// the parent of the section's controls.
wxStaticBoxSizer* Section(wxWindow* parent, const wxString& caption) {
    return new wxStaticBoxSizer(new wxStaticBox(parent, wxID_ANY, caption), wxVERTICAL);
}

}  // namespace

CMeshDlg_Source::CMeshDlg_Source(wxWindow* parent, wxWindowID id) : CMeshPage(parent, id) {
    wxWindow* page = Content();
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Two columns, label then control; only the second takes up extra width.
    auto* rows = new wxFlexGridSizer(2, 3, 4);
    rows->AddGrowableCol(1);
    auto addRow = [&](wxWindow* parentWindow, wxFlexGridSizer* grid, const wxString& label, wxWindow* control) {
        grid->Add(new wxStaticText(parentWindow, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(control, 1, wxEXPAND);
    };
    // Creates the label, edit and arrows of one field and records them at the field's enum
    // position. FillPage uses each entry of m_Fields without a null test, so a new SourceField
    // value also needs a call to this helper.
    auto field = [&](wxWindow* parentWindow, wxFlexGridSizer* grid, SourceField f) {
        const FieldSpec& spec = kFieldSpecs[static_cast<std::size_t>(f)];
        NumberField& number = m_Fields[static_cast<std::size_t>(f)];
        number.text = new wxTextCtrl(parentWindow, spec.edit);
        number.spin = new CSpinArrows(parentWindow, spec.edit + 1, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
        // The page keeps the values; the arrows only report their direction.
        number.spin->SetRange(-32768, 32767);
        number.spin->SetValue(0);
        // The veto keeps the control at 0, so neither arrow runs into the end of the range. The
        // field is captured by value because the handler outlives this call.
        number.spin->Bind(wxEVT_SPIN_UP, [this, f](wxSpinEvent& event) {
            event.Veto();
            StepField(f, -1);
        });
        number.spin->Bind(wxEVT_SPIN_DOWN, [this, f](wxSpinEvent& event) {
            event.Veto();
            StepField(f, 1);
        });
        // Typing and the SetValue in StepField both raise this event; the ChangeValue in FillPage
        // does not.
        number.text->Bind(wxEVT_TEXT, [this, f](wxCommandEvent&) { OnFieldText(f); });
        auto* box = new wxBoxSizer(wxHORIZONTAL);
        box->Add(number.text, 1, wxEXPAND);
        box->Add(number.spin, 0, wxEXPAND);
        grid->Add(new wxStaticText(parentWindow, wxID_ANY, spec.caption), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(box, 1, wxEXPAND);
    };
    auto grid = [] {
        auto* g = new wxFlexGridSizer(2, 3, 4);
        g->AddGrowableCol(1);
        return g;
    };

    // Selected Mesh.
    wxStaticBoxSizer* selected = Section(page, L"Selected Mesh");
    wxWindow* box = selected->GetStaticBox();
    m_Descriptions = new CAddEntryCombo(box, 1180, kAddMeshEntry);
    m_Import = new wxButton(box, 1858, L"...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(m_Descriptions, 1, wxEXPAND);
    line->Add(m_Import, 0, wxLEFT, 2);
    selected->Add(line, 0, wxEXPAND | wxALL, 2);
    column->Add(selected, 0, wxEXPAND | wxALL, 4);

    m_Kind = new wxChoice(page, 1147);
    addRow(page, rows, L"Source", m_Kind);
    field(page, rows, SourceField::Copies);
    m_Sort = new wxChoice(page, 1151);
    addRow(page, rows, L"Sort Objects", m_Sort);
    m_Vegetation = new wxChoice(page, 1159);
    addRow(page, rows, L"Vegetation", m_Vegetation);
    m_Vehicle = new wxChoice(page, 1168);
    addRow(page, rows, L"Vehicle Type", m_Vehicle);
    field(page, rows, SourceField::BillboardOffset);
    column->Add(rows, 0, wxEXPAND | wxALL, 4);

    auto* options = new wxGridSizer(2, 2, 4);
    m_CastShadows = new wxCheckBox(page, 1177, L"Cast Shadows");
    m_ReceiveShadows = new wxCheckBox(page, 1175, L"Receive Shadows");
    m_CastReflection = new wxCheckBox(page, 1196, L"Cast Reflection");
    m_RenderRefraction = new wxCheckBox(page, 1195, L"Render Refraction");
    m_IncludeInObjectMap = new wxCheckBox(page, 1176, L"Include In OM");
    m_TerrainMask = new wxCheckBox(page, 1178, L"OM Terrain Mask");
    m_Hidden = new wxCheckBox(page, 1197, L"Hidden");
    for (wxCheckBox* check : {m_CastShadows, m_ReceiveShadows, m_CastReflection, m_RenderRefraction,
                              m_IncludeInObjectMap, m_TerrainMask, m_Hidden})
        options->Add(check);
    column->Add(options, 0, wxEXPAND | wxALL, 4);

    m_AIProcesses = new wxCheckListBox(page, 1632, wxDefaultPosition, wxSize(190, 60));
    column->Add(new wxStaticText(page, wxID_ANY, L"AI Process"), 0, wxLEFT, 4);
    column->Add(m_AIProcesses, 0, wxEXPAND | wxALL, 4);
    m_Children = new wxListBox(page, 1633, wxDefaultPosition, wxSize(190, 60));
    column->Add(new wxStaticText(page, wxID_ANY, L"Mesh Description"), 0, wxLEFT, 4);
    column->Add(m_Children, 0, wxEXPAND | wxALL, 4);

    // Wind.
    wxStaticBoxSizer* wind = Section(page, L"Wind");
    // The variable is reused from section to section. It must be set before a section's controls
    // are made, or they become children of the previous section's box.
    box = wind->GetStaticBox();
    m_Wind = new wxCheckBox(box, 1187, L"Wind Enabled");
    m_RealTime = new wxCheckBox(box, 1188, L"Real Time Enabled");
    wind->Add(m_Wind, 0, wxALL, 2);
    wind->Add(m_RealTime, 0, wxALL, 2);
    wxFlexGridSizer* windRows = grid();
    m_MainStream = new wxChoice(box, 1153);
    addRow(box, windRows, L"Main Stream", m_MainStream);
    m_Turbulence = new wxChoice(box, 1155);
    addRow(box, windRows, L"Turbulence", m_Turbulence);
    m_Randomize = new wxChoice(box, 1157);
    addRow(box, windRows, L"Randomize", m_Randomize);
    field(box, windRows, SourceField::BendMult);
    field(box, windRows, SourceField::TurbMult);
    wind->Add(windRows, 0, wxEXPAND | wxALL, 2);
    column->Add(wind, 0, wxEXPAND | wxALL, 4);

    // Random orientation and scale of new instances.
    wxStaticBoxSizer* random = Section(page, L"Orientation / Scale");
    box = random->GetStaticBox();
    wxFlexGridSizer* randomRows = grid();
    // Walks consecutive enum values, so the rows appear in enum order, and a value inserted
    // between these two ends gets its row here without another change.
    for (std::int32_t f = static_cast<std::int32_t>(SourceField::YawMin); f <= static_cast<std::int32_t>(SourceField::ScaleMaxZ); ++f)
        field(box, randomRows, static_cast<SourceField>(f));
    random->Add(randomRows, 0, wxEXPAND | wxALL, 2);
    column->Add(random, 0, wxEXPAND | wxALL, 4);

    // Grid Aligned.
    wxStaticBoxSizer* gridBox = Section(page, L"Grid Aligned");
    box = gridBox->GetStaticBox();
    m_Grid = new wxCheckBox(box, 1189, L"Enabled");
    gridBox->Add(m_Grid, 0, wxALL, 2);
    wxFlexGridSizer* gridRows = grid();
    for (SourceField f : {SourceField::SectionsX, SourceField::SectionsY, SourceField::CopiesX, SourceField::CopiesY})
        field(box, gridRows, f);
    gridBox->Add(gridRows, 0, wxEXPAND | wxALL, 2);
    column->Add(gridBox, 0, wxEXPAND | wxALL, 4);

    // Object Map and Screening.
    wxStaticBoxSizer* mapBox = Section(page, L"Object Map");
    box = mapBox->GetStaticBox();
    m_ObjectMap = new wxCheckBox(box, 1190, L"Enabled");
    mapBox->Add(m_ObjectMap, 0, wxALL, 2);
    wxFlexGridSizer* mapRows = grid();
    for (SourceField f : {SourceField::Red, SourceField::Green, SourceField::Blue}) field(box, mapRows, f);
    mapBox->Add(mapRows, 0, wxEXPAND | wxALL, 2);
    column->Add(mapBox, 0, wxEXPAND | wxALL, 4);
    wxStaticBoxSizer* screening = Section(page, L"Screening");
    box = screening->GetStaticBox();
    wxFlexGridSizer* screeningRows = grid();
    for (SourceField f : {SourceField::MinHeight, SourceField::MaxHeight, SourceField::MaxAngle})
        field(box, screeningRows, f);
    screening->Add(screeningRows, 0, wxEXPAND | wxALL, 2);
    column->Add(screening, 0, wxEXPAND | wxALL, 4);
    // The page now owns the column and the sizers nested in it, so none of them is deleted by
    // hand.
    page->SetSizer(column);

    // Handlers: each returns while the page refills its controls.
    m_Descriptions->onAdd = [this] {
        const Zelta::SceneRecord* scene = CurrentScene();
        // The add entry stands one past the last description, so choosing it passes the count:
        // with 4 descriptions, 4. ReadSourcePage uses the same position when nothing is selected.
        if (scene && SelectMeshDescription(scene->GetMeshDescCount(), CtrlHeld())) InitDialog(0, 0);
    };
    m_Descriptions->onSelect = [this](int index) {
        if (SelectMeshDescription(index, CtrlHeld())) InitDialog(0, 0);
    };
    m_Descriptions->onRename = [](int, const std::wstring& name) { RenameMeshDescription(name); };
    m_Import->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        ImportMeshListFromDialog(CtrlHeld());
        // Refills whatever the import did, since its outcome is not looked at here.
        InitDialog(0, 0);
    });
    // The boxes share one handler because SetSourceChecks takes their states together. A new check
    // needs a place in this list, in OnChecks and in FillPage.
    for (wxCheckBox* check : {m_CastShadows, m_CastReflection, m_RenderRefraction, m_IncludeInObjectMap, m_TerrainMask,
                              m_Hidden, m_Wind, m_RealTime, m_Grid, m_ObjectMap})
        check->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnChecks(); });
    const std::pair<wxChoice*, SourceList> lists[] = {
        {m_Sort, SourceList::Sort},             {m_Vegetation, SourceList::Vegetation},
        {m_MainStream, SourceList::MainStream}, {m_Turbulence, SourceList::Turbulence},
        {m_Randomize, SourceList::Randomize},   {m_Vehicle, SourceList::Vehicle}};
    // The array is gone by the time an event arrives, so each handler keeps its own copy of the
    // list's enum value. Naming the copy also avoids capturing a structured binding directly,
    // which C++17 does not allow.
    for (const auto& [choice, list] : lists)
        choice->Bind(wxEVT_CHOICE, [list = list](wxCommandEvent& event) {
            // No refill is needed, as the control already shows the choice.
            if (!g_bRefreshingDialogs) SetSourceList(list, event.GetSelection());
        });
    m_AIProcesses->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) {
        if (g_bRefreshingDialogs) return;
        // The complete set of marks is sent, not just the one clicked; position i belongs to the
        // scene's AI process i.
        std::vector<bool> checks;
        for (unsigned i = 0; i < m_AIProcesses->GetCount(); ++i) checks.push_back(m_AIProcesses->IsChecked(i));
        SetAIProcessChecks(checks);
    });
}

void CMeshDlg_Source::FillPage() {
    if (!Zelta::g_SceneTable) return;
    // Must stay alive to the end of the function, because the handlers drop events only while the
    // refresh is marked as running.
    DialogRefreshScope refreshing;
    const SourcePageState state = ReadSourcePage();
    const bool on = state.filled;
    const SourceEnables& e = state.enables;

    // The combo appends "<Add Mesh>" itself.
    std::vector<std::wstring> names = state.descriptions;
    // The list is empty when there is no current scene, and pop_back on an empty vector is
    // undefined.
    if (!names.empty()) names.pop_back();
    m_Descriptions->SetEntries(names, state.selected);
    // Selects the add entry: 3 names plus that entry make 4 texts, so position 3. Without a scene
    // the result is -1, no selection. The cast comes before the subtraction so that an empty list
    // does not wrap round to a huge unsigned number.
    if (!on) m_Descriptions->SetSelection(static_cast<int>(state.descriptions.size()) - 1);
    m_Descriptions->Enable(CurrentScene() != nullptr);

    FillChoice(m_Kind, state.kinds, state.kind);
    // The state carries only the selected position for the sort and vehicle lists, because their
    // entries do not come from the scene. They are emptied here when no description is selected.
    FillChoice(m_Sort, on ? Entries(SortEntries()) : std::vector<std::wstring>{}, state.sort);
    FillChoice(m_Vehicle, on ? Entries(VehicleEntries()) : std::vector<std::wstring>{}, state.vehicle);
    FillChoice(m_Vegetation, state.vegetation, state.vegetationSelected);
    FillChoice(m_MainStream, state.mainStream, state.mainStreamSelected);
    FillChoice(m_Turbulence, state.turbulence, state.turbulenceSelected);
    FillChoice(m_Randomize, state.randomize, state.randomizeSelected);
    // These controls need only a selected description. The ones after the loop also need the
    // matching flag from the enables.
    for (wxWindow* always : {static_cast<wxWindow*>(m_Kind), static_cast<wxWindow*>(m_Sort),
                             static_cast<wxWindow*>(m_Vehicle), static_cast<wxWindow*>(m_IncludeInObjectMap),
                             static_cast<wxWindow*>(m_CastShadows), static_cast<wxWindow*>(m_TerrainMask),
                             static_cast<wxWindow*>(m_RenderRefraction), static_cast<wxWindow*>(m_CastReflection),
                             static_cast<wxWindow*>(m_Children), static_cast<wxWindow*>(m_ObjectMap),
                             static_cast<wxWindow*>(m_Hidden)})
        always->Enable(on);
    m_Vegetation->Enable(on && e.vegetation);
    m_Wind->Enable(on && e.windEnabled);
    m_Turbulence->Enable(on && e.turbulence);
    for (wxWindow* stream : {static_cast<wxWindow*>(m_RealTime), static_cast<wxWindow*>(m_MainStream),
                             static_cast<wxWindow*>(m_Randomize)})
        stream->Enable(on && e.windStream);
    m_Grid->Enable(on && e.grid);
    m_AIProcesses->Enable(on && e.aiList);

    const SourceChecks& c = state.checks;
    m_CastShadows->SetValue(c.castShadows);
    m_CastReflection->SetValue(c.castReflection);
    m_RenderRefraction->SetValue(c.renderRefraction);
    m_IncludeInObjectMap->SetValue(c.includeInObjectMap);
    m_TerrainMask->SetValue(c.objectMapTerrainMask);
    m_Wind->SetValue(c.wind);
    m_RealTime->SetValue(c.realTimeWind);
    m_Grid->SetValue(c.grid);
    m_ObjectMap->SetValue(c.objectMap);
    m_Hidden->SetValue(c.hidden);

    // Both lists are rebuilt on each refresh. An item must be appended before it can be checked,
    // and aiChecks has one mark for each process name, so the same index serves both.
    m_AIProcesses->Clear();
    for (std::size_t i = 0; i < state.aiProcesses.size(); ++i) {
        m_AIProcesses->Append(state.aiProcesses[i]);
        m_AIProcesses->Check(static_cast<unsigned>(i), state.aiChecks[i]);
    }
    m_Children->Clear();
    for (const std::wstring& child : state.children) m_Children->Append(child);

    for (std::size_t f = 0; f < m_Fields.size(); ++f) {
        const auto field = static_cast<SourceField>(f);
        bool enabled = on;
        // The tests form ranges over SourceField and work only in this order, each relying on the
        // earlier ones to catch the lower values. By the table above, Blue is 7: it is past
        // CopiesY at 4, so it follows the colour flag. Fields 8 to 19, orientation and scale,
        // match no test and need only a description.
        if (field == SourceField::Copies) enabled = on && e.copies;
        else if (field <= SourceField::CopiesY) enabled = on && e.gridFields;
        else if (field <= SourceField::Blue) enabled = on && e.colour;
        else if (field == SourceField::BillboardOffset) enabled = on && e.billboardOffset;
        else if (field == SourceField::BendMult || field == SourceField::TurbMult) enabled = on && e.windStream;
        else if (field >= SourceField::MinHeight) enabled = on && e.screening;
        m_Fields[f].text->Enable(enabled);
        m_Fields[f].spin->Enable(enabled);
        // A field typed into keeps its caret unless the stored value reads differently.
        if (m_Fields[f].text->GetValue().ToStdWstring() != state.fields[f]) {
            // ChangeValue raises no text event, so the refreshed text is not parsed and stored
            // again.
            m_Fields[f].text->ChangeValue(state.fields[f]);
            m_Fields[f].text->SetInsertionPointEnd();
        }
    }
}

// StepSourceField gets the description as const and only returns the new value. SetValue then
// raises the text event, and OnFieldText stores it. With ChangeValue the edit would show the step
// but the record would keep the old number.
void CMeshDlg_Source::StepField(SourceField field, int delta) {
    const Zelta::MeshDesc* desc = SourcePageDescription();
    if (!desc) return;
    FieldText(field)->SetValue(SourceFieldText(field, StepSourceField(*desc, field, delta)));
}

void CMeshDlg_Source::OnChecks() {
    if (g_bRefreshingDialogs) return;
    // The boxes are read together, including disabled ones. The wind, real-time and grid boxes
    // read false while their options are ruled out, because ReadSourcePage clears them.
    SourceChecks c;
    c.castShadows = m_CastShadows->GetValue();
    c.castReflection = m_CastReflection->GetValue();
    c.renderRefraction = m_RenderRefraction->GetValue();
    c.includeInObjectMap = m_IncludeInObjectMap->GetValue();
    c.objectMapTerrainMask = m_TerrainMask->GetValue();
    c.wind = m_Wind->GetValue();
    c.realTimeWind = m_RealTime->GetValue();
    c.grid = m_Grid->GetValue();
    c.objectMap = m_ObjectMap->GetValue();
    c.hidden = m_Hidden->GetValue();
    SetSourceChecks(c);
    // The wind, grid and object map states feed SourcePageEnables, so one click can switch other
    // controls on or off and fill or empty their lists.
    InitDialog(0, 0);
}

void CMeshDlg_Source::OnFieldText(SourceField field) {
    if (g_bRefreshingDialogs) return;
    // Runs on each keystroke, and a refill follows only when the operation returns true. That
    // refill leaves this edit alone if its text already matches the stored value, so typing can go
    // on at the caret.
    if (SetSourceField(field, FieldText(field)->GetValue().ToStdWstring())) InitDialog(0, 0);
}
