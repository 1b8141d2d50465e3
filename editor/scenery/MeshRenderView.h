#pragma once
// The mesh pane's "Render" page: the render passes of the scene's selected description and the
// current pass's shader preset, textures (with previews), blending, alpha test and colours. The
// page holds no copy of the records: every refresh writes what ReadRenderPage returns, and every
// handler passes the user's input to the game's render-page operations. Controls carry the page's
// control ids.
#include <array>

#include "editor/scenery/MeshDlg.h"

class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxStaticBitmap;
class wxStaticText;
class wxTextCtrl;
class CSwatch;

class CMeshDlg_Render : public CMeshPage {
public:
    CMeshDlg_Render(wxWindow* parent, wxWindowID id);

    // An up-down click of the threshold as its control reports it (up is -1).
    void StepThreshold(int delta);
    // A click on colour button 0, 1 or 2 (2081, 1855, 1856).
    void ClickColour(int colour);
    CSwatch* GetSwatch(int colour) const { return m_Swatches[static_cast<std::size_t>(colour)]; }
    // The preview shown for texture slot `slot`, or null when none is.
    wxStaticBitmap* GetPreview(int slot) const;

protected:
    void FillPage() override;

private:
    void OnTextureChoice();
    void OnBlendChoice();
    void OnSwitch();
    void OnThresholdText();
    void ShowSwatches();

    wxChoice* m_Passes;
    wxChoice* m_Shaders;
    std::array<CSwatch*, 3> m_Swatches{};
    wxCheckBox* m_Blend;
    wxCheckBox* m_AlphaTest;
    wxStaticText* m_SourceLabel;
    wxChoice* m_Source;
    wxStaticText* m_DestinationLabel;
    wxChoice* m_Destination;
    wxStaticText* m_ThresholdLabel;
    wxTextCtrl* m_Threshold;
    wxSpinButton* m_ThresholdSpin;
    std::array<wxChoice*, 4> m_Textures{};
    std::array<wxStaticBitmap*, 4> m_Previews{};
};
