/*
 * Shows one of two property grids and keeps the coaster grid in step with the presenter. An edit
 * travels from the grid's adapter to the presenter, which applies its limits and sends the record
 * out through m_OnPropertyChanged; the stored values are then written back into the grid. A page
 * switch takes the same write-back path and also runs the pane's extra refresh. The current scene
 * is looked up afresh before each of these exchanges, so no scene pointer is relied on from one
 * event to the next.
 */
#include "editor/Properties.h"

#include <vector>

#include <wx/propgrid/manager.h>
#include <wx/sizer.h>

#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolPane.h"
#include "engine/project/SceneTable.h"

namespace {

// The parent window owns the grids; the array holds plain pointers.
std::array<wxPropertyGridManager*, CProperties::kPageCount> MakeGrids(wxWindow* parent) {
    std::array<wxPropertyGridManager*, CProperties::kPageCount> grids{};
    for (wxPropertyGridManager*& grid : grids) {
        // The description box comes after the grid's first size: made with it, the grid lays the box
        // out on that first size before it knows its own width, and asks GTK for a negative one.
        grid = new wxPropertyGridManager(parent, 2, wxDefaultPosition, wxDefaultSize,
                                         wxPG_BOLD_MODIFIED | wxPG_SPLITTER_AUTO_CENTER);
        grid->SetWindowStyleFlag(grid->GetWindowStyleFlag() | wxPG_DESCRIPTION);
        grid->AddPage();
    }
    return grids;
}

// Each function captures its own copy of the grid pointer, so the list does not depend on the
// array it was built from.
std::vector<std::function<void(bool)>> ShowFunctions(const std::array<wxPropertyGridManager*, 2>& grids) {
    std::vector<std::function<void(bool)>> show;
    for (wxPropertyGridManager* grid : grids) show.emplace_back([grid](bool shown) { grid->Show(shown); });
    return show;
}

// Null when there is no scene table, when it has no current slot, or when that slot is empty, so
// the presenter must accept a null scene.
const Zelta::SceneRecord* CurrentScene() {
    if (!Zelta::g_SceneTable) return nullptr;
    Zelta::SceneRecord** slot = Zelta::g_SceneTable->CurrentSlot();
    return slot ? *slot : nullptr;
}

// The fourth component is dropped here; a colour edited in the grid is stored with 255 in its
// place.
wxColour ColourOf(const Zelta::zeCoasterSettings::Colour& c) { return wxColour(c[0], c[1], c[2]); }

}  // namespace

// m_Switch is built from m_Grids, so m_Grids must stay declared before it in the class. The
// switch's refresh reads m_Refresh when it runs, so a function given later through SetRefresh
// still takes effect.
CProperties::CProperties(wxWindow* parent, wxWindowID id)
    : CGamePane(parent, id), m_Grids(MakeGrids(this)), m_Switch(ShowFunctions(m_Grids), [this] {
          RefreshPropertyValues();
          if (m_Refresh) m_Refresh();
      }) {
    SetToolbar(new CPaneToolBar(this, true));
    for (std::size_t i = 0; i < m_Grids.size(); ++i) {
        m_Adapters[i] = std::make_unique<PropertyGridAdapter>(m_Grids[i]->GetGrid(), m_Grids[i]);
        GetSizer()->Add(m_Grids[i], 1, wxEXPAND);
        // The switch starts at page 0 without calling any show function, so the matching
        // visibility is set here by hand.
        m_Grids[i]->Show(static_cast<int>(i) == m_Switch.ShownPage());
    }
    m_Coaster = m_Adapters[1].get();
    m_Coaster->Build(CoasterPropertiesPresenter::Items());
    // Handles one edit in the coaster grid: the kind of the item picks the presenter call, and its
    // data value tells the presenter which setting is meant.
    m_Coaster->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!change.item) return;
        m_Presenter.SetScene(CurrentScene());
        switch (change.item->kind) {
        case GridItemKind::Number: m_Presenter.ChangeNumber(change.item->data, static_cast<std::int32_t>(change.number)); break;
        case GridItemKind::Options: m_Presenter.ChangeText(change.item->data, change.text); break;
        case GridItemKind::Colour:
            // An invalid colour is not passed on; the refresh after the switch then puts the
            // stored colour back.
            if (change.colour.IsOk())
                m_Presenter.ChangeColour(change.item->data,
                                         {change.colour.Red(), change.colour.Green(), change.colour.Blue(), 255});
            break;
        case GridItemKind::Check: break;
        }
        // The grid shows what the limits let through.
        RefreshPropertyValues();
    };
    m_Presenter.SetSend([this](std::intptr_t record) { m_OnPropertyChanged(record); });
    SetAlphabetic(false);
    // One handler serves the whole identifier range, so the pane's button identifiers must stay
    // consecutive from kPaneCategorized to kPaneEvents.
    Bind(wxEVT_TOOL, &CProperties::OnToolbar, this, kPaneCategorized, kPaneEvents);
    Layout();
}

CProperties::~CProperties() {
    // The adapters' grids go with the window; nothing may call them after this.
    for (auto& adapter : m_Adapters)
        if (adapter) adapter->onChanged = nullptr;
}

// The switch ignores the current page and bad indexes, so comparing the page before and after
// tells whether the sizer has to give the newly shown grid its space.
void CProperties::ShowPage(int page) {
    const int before = m_Switch.ShownPage();
    m_Switch.ShowPage(page);
    if (m_Switch.ShownPage() != before) Layout();
}

wxWindow* CProperties::GetPage(int page) const { return GetGrid(page); }

wxPropertyGridManager* CProperties::GetGrid(int page) const {
    return page >= 0 && page < kPageCount ? m_Grids[static_cast<std::size_t>(page)] : nullptr;
}

// Page 1 holds the coaster grid; on page 0 there is nothing to write. The page switch stores its
// new index before it refreshes, which is why moving to page 1 passes this test.
void CProperties::RefreshPropertyValues() {
    if (m_Switch.ShownPage() != 1) return;
    using namespace coaster_grid;
    m_Presenter.SetScene(CurrentScene());
    const CoasterGridValues shown = m_Presenter.Refresh();
    DialogRefreshScope refreshing;
    PropertyGridAdapter& grid = *m_Coaster;
    grid.SetColour(kRailColour, ColourOf(shown.colours[0]));
    grid.SetColour(kTieColour, ColourOf(shown.colours[1]));
    grid.SetColour(kSupportColour, ColourOf(shown.colours[2]));
    // The mesh names and the loft type are optional: one that is absent leaves the grid's present
    // text alone.
    if (shown.car1) grid.SetText(kCar1Mesh, *shown.car1);
    if (shown.car2) grid.SetText(kCar2Mesh, *shown.car2);
    if (shown.car3) grid.SetText(kCar3Mesh, *shown.car3);
    if (shown.loftType) grid.SetText(kLoftType, *shown.loftType);
    grid.SetNumber(kCar1Separation, shown.car1Separation);
    grid.SetNumber(kCar2Separation, shown.car2Separation);
    grid.SetNumber(kCar3Separation, shown.car3Separation);
    grid.SetNumber(kHorizOffset, shown.horizOffset);
    grid.SetNumber(kVertOffset, shown.vertOffset);
    grid.SetNumber(kCar2Copies, shown.car2Copies);
    grid.SetNumber(kSafetyRotation, shown.safetyRotation);
}

// Cars 2 and 3 can be left unassigned and car 1 cannot. With meshes A and B, car 1 offers A and B,
// while the other two offer kUnassigned, A and B.
void CProperties::RefreshCarMeshLists() {
    using namespace coaster_grid;
    m_Presenter.SetScene(CurrentScene());
    m_Presenter.RefreshCarMeshLists();
    std::vector<std::wstring> withNone{kUnassigned};
    withNone.insert(withNone.end(), m_Presenter.m_CarMeshNames.begin(), m_Presenter.m_CarMeshNames.end());
    DialogRefreshScope refreshing;
    m_Coaster->SetOptions(kCar1Mesh, m_Presenter.m_CarMeshNames);
    m_Coaster->SetOptions(kCar2Mesh, withNone);
    m_Coaster->SetOptions(kCar3Mesh, withNone);
}

// Both check marks are set explicitly, because a click toggles the pressed button by itself and
// would otherwise leave both or neither checked.
void CProperties::SetAlphabetic(bool alphabetic) {
    for (auto& adapter : m_Adapters) adapter->SetAlphabetic(alphabetic);
    if (wxToolBar* toolbar = GetToolbar()) {
        toolbar->ToggleTool(kPaneCategorized, !alphabetic);
        toolbar->ToggleTool(kPaneAlphabetic, alphabetic);
    }
}

// The coaster grid answers for both, since SetAlphabetic changes them together.
bool CProperties::IsAlphabetic() const { return m_Coaster->IsAlphabetic(); }

void CProperties::OnToolbar(wxCommandEvent& event) {
    // "Properties" and "Events" do nothing; the two order buttons keep their check marks exact.
    if (event.GetId() == kPaneCategorized) SetAlphabetic(false);
    else if (event.GetId() == kPaneAlphabetic) SetAlphabetic(true);
    else SetAlphabetic(IsAlphabetic());
}
