#include "editor/scenery/MeshBuilderDlg.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/propgrid/propgrid.h>

#include "editor/GamePane.h"
#include "editor/tools/PropertyGridAdapter.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/CompoundMeshRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"
#include "game/core/CurrentScene.h"

namespace {

// A button of the dialog: its id, where it stands (dialog units), its pictures.
struct ButtonSpec {
    int id;
    int x, y;
    int normal, checked;
};
// In template order, which is the tab order.
constexpr ButtonSpec kButtons[] = {
    {1015, 28, 20, 406, 406},   // Cylinder
    {1016, 56, 20, 399, 399},   // Cone
    {1017, 83, 20, 407, 407},   // Sphere
    {1020, 110, 20, 410, 410},  // Triangle
    {1021, 0, 42, 409, 409},    // Torus
    {1022, 83, 42, 505, 505},   // colour
    {1031, 28, 42, 414, 414},   // copy
    {1033, 56, 42, 413, 413},   // clipboard
    {1034, 0, 20, 408, 408},    // Square
    {1023, 110, 42, 504, 503},  // sub-object mode
};
constexpr int kButtonWidth = 20, kButtonHeight = 18;

// Dialog units of the template's 8-point face in pixels: a quarter of its average character width
// (6) across, an eighth of its height (13) down. The toolkit's own conversion follows the desktop
// font, which is larger here and would push the buttons out of the pane.
wxPoint Pixels(int x, int y) { return wxPoint(x * 6 / 4, y * 13 / 8); }

// A plain face of a button's size, for a picture the resources lack.
wxBitmap PlainFace() {
    const wxPoint size = Pixels(kButtonWidth, kButtonHeight);
    wxBitmap face(size.x, size.y);
    wxMemoryDC dc(face);
    dc.SetBackground(*wxLIGHT_GREY_BRUSH);
    dc.Clear();
    dc.SelectObject(wxNullBitmap);
    return face;
}

// A8R8G8B8 rows, top-down, as a picture.
wxBitmap PictureOf(const std::vector<std::uint32_t>& pixels, int width, int height) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return wxBitmap();
    wxImage image(width, height, false);
    unsigned char* rgb = image.GetData();
    for (std::size_t i = 0; i < static_cast<std::size_t>(width) * height; ++i) {
        const std::uint32_t p = pixels[i];
        rgb[3 * i] = static_cast<unsigned char>(p >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(p >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(p);
    }
    return wxBitmap(image);
}

}  // namespace

// The builder's calls back into the dialog.
class CMeshBuilderDlg::BuilderHost final : public zeSceneryBuilder::Host {
public:
    explicit BuilderHost(CMeshBuilderDlg& dialog) : m_Dialog(dialog) {}
    void InitDialog() override { m_Dialog.RefreshControls(); }
    void RefreshPropertyValues() override { m_Dialog.RefreshPropertyValues(); }
    void ShowPreview(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height) override {
        m_Dialog.ShowPreview(pixels, width, height);
    }
    void ShowPane() override {
        if (wxWindow* pane = m_Dialog.GetParent()) pane->Show();
    }
    // The game's show callback, held by the pane.
    void OnShow() override {
        auto* pane = dynamic_cast<CGamePane*>(m_Dialog.GetParent());
        if (!pane || pane->m_OnShow.IsEmpty() || !m_Dialog.m_Builder) return;
        ShowRecord record;
        record.mode = &m_Dialog.m_Builder->GetBuilderState().m_Mode;
        pane->m_OnShow(reinterpret_cast<std::intptr_t>(&record));
    }

    void HideLibraryPanes() override {
        if (m_Dialog.m_OnHideLibraryPanes) m_Dialog.m_OnHideLibraryPanes();
    }

private:
    CMeshBuilderDlg& m_Dialog;
};

CMeshBuilderDlg::CMeshBuilderDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Host(std::make_unique<BuilderHost>(*this)) {
    m_Builder = std::make_unique<zeSceneryBuilder>(m_Host.get());
    // The commands the shell routes to the pane go to the builder: delete and copy run, the other
    // edit commands are taken and do nothing.
    if (parent) {
        const auto route = [this, parent](std::int32_t id) {
            parent->Bind(
                wxEVT_MENU,
                [this](wxCommandEvent& event) {
                    if (m_Builder) m_Builder->OnPaneCommand(event.GetId());
                },
                id);
        };
        route(zeSceneryBuilder::kPaneDelete);
        route(zeSceneryBuilder::kEditCopy);
        for (const std::int32_t id : zeSceneryBuilder::kIgnoredPaneCommands) route(id);
    }
    // The pane tells the game of its showing itself; the builder keeps the flag.
    if (auto* pane = dynamic_cast<CGamePane*>(parent))
        pane->m_OnShown = [this](bool shown) {
            if (!m_Builder) return;
            m_Builder->NoteShown(shown);
            // A hidden builder builds nothing: whole objects, nothing left at the cursor.
            if (!shown && Zelta::g_SceneTable && m_bFirstInit) {
                m_Builder->GetBuilderState().m_Mode = BuilderState::kWorld;
                m_Builder->InitDialog();
            }
        };
    // A dialog made from its template gets the initialisation message once, on creation.
    wxWindowBase::InitDialog();
}

CMeshBuilderDlg::~CMeshBuilderDlg() { ReleaseBuilder(); }

void CMeshBuilderDlg::ReleaseBuilder() {
    if (m_GridAdapter) m_GridAdapter->onChanged = nullptr;
    if (auto* pane = dynamic_cast<CGamePane*>(GetParent())) pane->m_OnShown = nullptr;
    m_Builder.reset();
}

CImageButton* CMeshBuilderDlg::GetButton(int id) const {
    for (CImageButton* button : m_Buttons)
        if (button->GetId() == id) return button;
    return nullptr;
}

void CMeshBuilderDlg::CreateControls() {
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    auto at = [](int x, int y) { return Pixels(x, y); };

    m_SceneryList = new CAddEntryCombo(this, kSceneryList, L"<Add Scenery>");
    m_SceneryList->SetPosition(at(5, 2));
    m_SceneryList->SetSize(at(131, 0).x, m_SceneryList->GetBestSize().y);
    m_SceneryList->onAdd = [this] { OnSceneryListChanged(-1); };
    m_SceneryList->onSelect = [this](int index) { OnSceneryListChanged(index); };
    m_SceneryList->onRename = [this](int index, const std::wstring& name) { OnSceneryNameEdited(index, name); };

    // The preview stands where the grid does; the refresh shows one of them.
    m_PreviewBitmap = PictureOf(
        std::vector<std::uint32_t>(
            static_cast<std::size_t>(zeSceneryBuilder::kPreviewWidth) * zeSceneryBuilder::kPreviewHeight, 0xFF000000u),
        zeSceneryBuilder::kPreviewWidth, zeSceneryBuilder::kPreviewHeight);
    m_PreviewButton = new wxBitmapButton(this, zeSceneryBuilder::kPreviewButton, m_PreviewBitmap, at(2, 65),
                                         wxDefaultSize, wxBORDER_NONE | wxBU_EXACTFIT);
    m_PreviewButton->SetSize(m_PreviewButton->GetBestSize());

    for (const ButtonSpec& spec : kButtons) {
        // A plain face until the resources' pictures are given.
        const wxBitmap face = PlainFace();
        auto* button = new CImageButton(this, spec.id, face, face, face);
        button->SetPosition(at(spec.x, spec.y));
        InitImageButton(spec.normal, spec.normal, *button, spec.checked);
        button->Bind(wxEVT_BUTTON, &CMeshBuilderDlg::OnButton, this);
        m_Buttons.push_back(button);
    }

    m_Grid = new wxPropertyGrid(this, wxID_ANY, wxPoint(1, 110), wxSize(210, 250),
                                wxBORDER_SIMPLE | wxTAB_TRAVERSAL | wxPG_HIDE_MARGIN);
    m_GridAdapter = std::make_unique<PropertyGridAdapter>(m_Grid);
    m_GridAdapter->Build(SceneryBuilderGrid::Items());
    m_GridAdapter->onChanged = [this](const PropertyGridAdapter::Change& change) {
        if (!m_Builder || !change.item) return;
        m_Builder->OnPropertyChanged(change.item->data, static_cast<std::int32_t>(change.number), change.text);
    };
    for (CImageButton* button : m_Buttons)
        if (button->GetId() == kSubObjectCheck || button->GetId() == zeSceneryBuilder::kSquareButton)
            button->SetChecked(true);
}

long CMeshBuilderDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable || !m_Builder) return 1;
    if (!m_bFirstInit) {
        m_bFirstInit = 1;
        CreateControls();
        // The builder's first run tells the game whether the pane starts shown.
        if (auto* pane = dynamic_cast<CGamePane*>(GetParent())) m_Builder->NoteShown(pane->IsShown());
    }
    // The builder makes its objects and preview on its first run, then asks for the refresh.
    m_Builder->InitDialog();
    return 1;
}

void CMeshBuilderDlg::RefreshControls() {
    if (!m_bControlsMade || !m_Builder) return;
    DialogRefreshScope refreshing;
    const BuilderRefresh& r = m_Builder->GetRefresh();
    const auto names = std::vector<std::wstring>(r.entries.begin(), r.entries.end() - 1);
    m_SceneryList->Enable();
    m_SceneryList->SetEntries(names, r.enabled ? r.selectedEntry : -1);
    if (!r.enabled) m_SceneryList->SetSelection(r.selectedEntry);

    for (CImageButton* button : m_Buttons) button->Enable(r.enabled);
    m_Grid->Enable(r.enabled);
    m_Grid->Show(!r.placing);
    m_PreviewButton->Show(r.placing);

    if (r.enabled) {
        // The radio buttons are kept exclusive here; the check follows the builder.
        for (CImageButton* button : m_Buttons)
            button->SetChecked(button->GetId() == kSubObjectCheck ? r.subObjectChecked : button->GetId() == r.radio);
        for (std::int32_t data = builder_grid::kPositionX; data <= builder_grid::kScaleV; ++data)
            m_GridAdapter->SetNumber(data, r.numbers[static_cast<std::size_t>(data)]);
        if (!r.objectType.empty()) m_GridAdapter->SetText(builder_grid::kObjectType, r.objectType);
        if (!r.partType.empty()) m_GridAdapter->SetText(builder_grid::kPartType, r.partType);
    }
    Refresh();
}

void CMeshBuilderDlg::RefreshPropertyValues() {
    if (!m_GridAdapter || !m_Builder) return;
    DialogRefreshScope refreshing;
    const BuilderState& state = m_Builder->GetBuilderState();
    const std::array<std::int32_t, 11> numbers = SceneryBuilderGrid::Numbers(state);
    for (std::size_t i = 0; i < numbers.size(); ++i) m_GridAdapter->SetNumber(static_cast<std::int32_t>(i), numbers[i]);
    if (const auto text = SceneryBuilderGrid::ObjectTypeText(state.m_ObjectType))
        m_GridAdapter->SetText(builder_grid::kObjectType, *text);
    if (const auto text = SceneryBuilderGrid::PartTypeText(state.m_PartType))
        m_GridAdapter->SetText(builder_grid::kPartType, *text);
}

void CMeshBuilderDlg::ShowPreview(const std::vector<std::uint32_t>& pixels, std::int32_t width, std::int32_t height) {
    wxBitmap picture = PictureOf(pixels, width, height);
    if (!picture.IsOk() || !m_PreviewButton) return;
    m_PreviewBitmap = picture;
    m_PreviewButton->SetBitmapLabel(m_PreviewBitmap);
    m_PreviewButton->Refresh();
}

void CMeshBuilderDlg::UpdatePreview() {
    if (m_Builder && m_bFirstInit) m_Builder->UpdatePreview();
}

void CMeshBuilderDlg::OnButton(wxCommandEvent& event) {
    if (event.GetId() == kSubObjectCheck)
        if (CImageButton* check = GetButton(kSubObjectCheck)) check->SetChecked(!check->IsChecked());
    OnBuilderButton(event.GetId());
}

void CMeshBuilderDlg::OnBuilderButton(int id) {
    if (!Zelta::g_SceneTable || !m_Builder) return;
    // The check has toggled already; the builder reads its new state.
    if (id == kSubObjectCheck)
        if (const CImageButton* check = GetButton(kSubObjectCheck))
            m_Builder->SetBuilderButtonChecked(kSubObjectCheck, check->IsChecked());
    m_Builder->OnBuilderButton(id);
}

void CMeshBuilderDlg::OnSceneryListChanged(int index) {
    if (m_Builder) m_Builder->OnSceneryListChanged(index);
}

void CMeshBuilderDlg::OnSceneryNameEdited(int index, const std::wstring& name) {
    Zelta::SceneRecord* scene = CurrentScene();
    std::wstring stored;
    if (!scene || !m_Builder || index != scene->currentCompoundMesh) return;
    m_Builder->OnSceneryNameEdited(name, stored);
}
