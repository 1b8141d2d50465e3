#pragma once
// The material editor's dialog: the scene's material descriptions in list 1243 (ending in
// "<Add Material Description>"), the preview picture, "Get From Selected" and "Put To Selected",
// three colour swatches, the transparency settings, the shader preset and four texture lists with
// their thumbnails. Thin over MaterialEditorPresenter.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineMaterialTools.h"
#include "editor/tools/MaterialEditorPresenter.h"
#include "game/builder/MaterialPreview.h"

class CAddEntryCombo;
class CSwatch;
class CUpDownField;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticBitmap;
class wxStaticBox;
class wxStaticText;

class CMaterialEditorDlg : public CBaseDlg {
public:
    static constexpr int kMaterialList = 1243, kPreview = 1214, kGetFromSelected = 1215, kPutToSelected = 1216,
                         kAlphaBlend = 1189, kAlphaTest = 1190, kSourceBlend = 1392, kDestBlend = 1162,
                         kThreshold = 1393, kShader = 1183;
    static constexpr std::array<int, 3> kSwatches{2081, 1855, 1856};
    static constexpr std::array<int, 4> kTextureLists{1196, 1200, 1202, 1204};
    static constexpr std::array<int, 4> kTextureGroups{1185, 1186, 1187, 1188};
    static constexpr int kPreviewSize = 194;

    CMaterialEditorDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    MaterialEditorPresenter& Presenter() { return m_Presenter; }
    EngineMaterialTools& Engine() { return m_Engine; }
    wxChoice* GetShaderList() const { return m_Shader; }
    wxChoice* GetTextureList(int slot) const { return m_Textures[static_cast<std::size_t>(slot)]; }
    wxStaticBitmap* GetPreview() const { return m_Preview; }
    // Shows a rendered preview picture on the preview button.
    void ShowPreview(const wxBitmap& picture);
    // One idle tick of the preview (the view's context current): drawn, read back and shown.
    int UpdatePreview();
    zeMaterialPreview& Preview() { return m_PreviewScene; }

private:
    void CreateControls();
    void ShowView();

    zeMaterialPreview m_PreviewScene;
    EngineMaterialTools m_Engine;
    MaterialEditorPresenter m_Presenter{m_Engine};
    std::uint8_t m_bControlsMade = 0;
    CAddEntryCombo* m_List = nullptr;
    wxStaticBitmap* m_Preview = nullptr;
    wxButton* m_Get = nullptr;
    wxButton* m_Put = nullptr;
    std::array<CSwatch*, 3> m_Swatches{};
    wxCheckBox* m_Blend = nullptr;
    wxCheckBox* m_Test = nullptr;
    std::array<wxStaticText*, 2> m_BlendLabels{};
    wxChoice* m_Source = nullptr;
    wxChoice* m_Dest = nullptr;
    wxStaticText* m_ThresholdLabel = nullptr;
    CUpDownField* m_Threshold = nullptr;
    wxChoice* m_Shader = nullptr;
    std::array<wxStaticBox*, 4> m_TextureGroups{};
    std::array<wxChoice*, 4> m_Textures{};
    std::array<wxStaticBitmap*, 4> m_Thumbnails{};
};
