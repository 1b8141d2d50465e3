#pragma once
// The "Textures" pane's dialog: the selected slot's preview, "Load New Texture" and the twelve
// slot radio buttons in their groups. Thin over TerrainTexturesPresenter.
#include <array>

#include <wx/scrolwin.h>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineTerrainTools.h"
#include "editor/tools/TerrainTexturesPresenter.h"

class wxBitmapButton;
class wxButton;
class wxRadioButton;

class CTerrainTexturePropertiesDlg : public CBaseDlg {
public:
    static constexpr int kPreview = 1115, kLoad = 1110;
    // Slots 4 to 15 in order.
    static constexpr std::array<int, 12> kSlotRadios{1106, 1107, 1108, 1109, 1113, 1114,
                                                     1116, 1117, 1118, 1119, 1120, 1121};
    static constexpr int kPreviewSize = 180;

    CTerrainTexturePropertiesDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    TerrainTexturesPresenter& Presenter() { return m_Presenter; }
    wxRadioButton* GetSlotRadio(std::int32_t slot) const;
    wxBitmapButton* GetPreview() const { return m_Preview; }
    wxButton* GetLoad() const { return m_Load; }
    // The game's new scene: slots 4 to 19 brought in line and the preview shown again.
    void SyncTextureSlots();

private:
    void CreateControls();
    void ShowView();

    EngineTerrainTools m_Engine;
    TerrainTexturesPresenter m_Presenter{m_Engine};
    wxScrolledWindow* m_Body = nullptr;  // the pane is shorter than its slots
    wxBitmapButton* m_Preview = nullptr;
    wxButton* m_Load = nullptr;
    std::array<wxRadioButton*, 12> m_Radios{};
};
