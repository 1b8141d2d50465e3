/*
 * Passes radio clicks and the load button on to the presenter, then redraws the pane from the
 * presenter's state. InitDialog builds the controls on the first call that finds a scene table.
 * Until then ShowView returns at once, so SyncTextureSlots can run earlier and still update the
 * presenter. The checked radio and the picture are read back from the presenter at each redraw, so
 * the widgets never decide which slot is selected.
 */
#include "editor/tools/TerrainTextureDlg.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "editor/tools/PreviewBitmaps.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"

CTerrainTexturePropertiesDlg::CTerrainTexturePropertiesDlg(wxWindow* parent, wxWindowID id) : CBaseDlg(parent, id) {
    wxWindowBase::InitDialog();
}

// Slot 4 maps to index 0 and slot 15 to index 11; other slots give null, and so does a valid slot
// before CreateControls has filled the array.
wxRadioButton* CTerrainTexturePropertiesDlg::GetSlotRadio(std::int32_t slot) const {
    if (slot < TerrainTexturesPresenter::kFirstSelectable || slot > TerrainTexturesPresenter::kLastSelectable)
        return nullptr;
    return m_Radios[static_cast<std::size_t>(slot - TerrainTexturesPresenter::kFirstSelectable)];
}

void CTerrainTexturePropertiesDlg::CreateControls() {
    // The preview pointer doubles as the "already built" mark, so a repeated InitDialog does not
    // create a second set of controls.
    if (m_Preview) return;
    m_Body = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL);
    m_Body->SetScrollRate(0, 10);
    auto* dialogSizer = new wxBoxSizer(wxVERTICAL);
    dialogSizer->Add(m_Body, 1, wxEXPAND);
    SetSizer(dialogSizer);
    m_Preview = new wxBitmapButton(m_Body, kPreview, wxBitmap(kPreviewSize, kPreviewSize), wxPoint(0, 0),
                                   wxSize(kPreviewSize, kPreviewSize));
    m_Load = new wxButton(m_Body, kLoad, L"Load New Texture", wxPoint(24, kPreviewSize + 8), wxSize(156, -1));
    // One slot a row: the captions are wider than half the pane.
    constexpr int kRow = 18;
    const struct {
        const wchar_t* title;
        int slots;
    } kGroups[] = {{L"Level 1", 4}, {L"Level 2", 4}, {L"Level 3", 2}, {L"Masks", 2}};
    const std::array<const wchar_t*, 12> kTexts{L"-- Diffuse Map --", L"-- Bump Map --",      L"-- Mix In 1 --",
                                                L"-- Mix In 2 --",    L"-- Diffuse Map --",   L"-- Bump Map --",
                                                L"-- Mix In 1 --",    L"-- Mix In 2 --",      L"-- Diffuse Map --",
                                                L"-- Bump Map --",    L"-- Level1-2 Mask --", L"-- Mix Mask --"};
    const int top = kPreviewSize + 40;
    // With a 180 pixel preview, top is 220 and the first group starts at 236. The groups are 90,
    // 90, 54 and 54 high with 2 between them, so y ends at 532 and the outer box is 312 high.
    int y = top + 16;
    std::size_t index = 0;
    for (const auto& group : kGroups) {
        const int height = 18 + group.slots * kRow;
        new wxStaticBox(m_Body, wxID_ANY, group.title, wxPoint(2, y), wxSize(196, height));
        for (int i = 0; i < group.slots; ++i, ++index) {
            // The index runs on across the groups, so the slot counts in kGroups must add up to
            // the twelve entries of m_Radios, kSlotRadios and kTexts. Only the first radio has
            // wxRB_GROUP, which makes all twelve one exclusive set despite their separate boxes.
            m_Radios[index] = new wxRadioButton(m_Body, kSlotRadios[index], kTexts[index], wxPoint(10, y + 16 + i * kRow),
                                                wxDefaultSize, index == 0 ? wxRB_GROUP : 0);
            const std::int32_t slot = TerrainTexturesPresenter::kFirstSelectable + static_cast<std::int32_t>(index);
            m_Radios[index]->Bind(wxEVT_RADIOBUTTON, [this, slot](wxCommandEvent&) {
                m_Presenter.OnSlot(slot);
                ShowView();
            });
        }
        y += height + 2;
    }
    // Made after the loop because its height depends on where the last group ended.
    new wxStaticBox(m_Body, wxID_ANY, L"Textures", wxPoint(0, top), wxSize(200, y - top));
    m_Body->SetVirtualSize(200, y + 4);
    Layout();
    m_Load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_Presenter.OnLoadNewTexture();
        ShowView();
    });
}

long CTerrainTexturePropertiesDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

void CTerrainTexturePropertiesDlg::SyncTextureSlots() {
    m_Presenter.SyncTextureSlots();
    ShowView();
}

void CTerrainTexturePropertiesDlg::ShowView() {
    if (!m_Preview) return;
    DialogRefreshScope refreshing;
    for (wxRadioButton* radio : m_Radios) radio->SetValue(false);
    // CheckedSlot yields only 4 to 15, so GetSlotRadio cannot return null here. The initial slot 8
    // checks index 4, the first radio of "Level 2".
    if (const std::optional<std::int32_t> slot = m_Presenter.CheckedSlot()) GetSlotRadio(*slot)->SetValue(true);
    wxBitmap preview;
    if (const sys::gfx::Image* image = m_Presenter.SelectedPreview())
        preview = ImagePreviewBitmap(*image, kPreviewSize);
    // A slot without a usable picture gets a blank bitmap, so the previously selected slot's
    // picture does not stay on the button.
    if (!preview.IsOk()) {
        preview = wxBitmap(kPreviewSize, kPreviewSize);
    }
    m_Preview->SetBitmapLabel(preview);
    m_Preview->Refresh();
}
