#pragma once
// The options pane's tool dialog: check boxes, track bars and detail lists over g_Options, in
// the groups "Camera Controls", "Detail Levels", "Water" and "Render". Every control carries the
// identifier of its entry in OptionsControls(), so FindWindow(1250) is "Shadows Enabled".
//
// The main frame hosts it in its "Options" pane and refreshes it with the other tool dialogs:
//     auto* options = new COptionsDlg(pane, wxID_ANY);   // or the frame itself as parent
//     options->InitDialog(0, 0);                         // after LoadOptions() and every scene change
// The frame loads g_Options before the first InitDialog (LoadOptions, engine/framework/OptionsFile.h)
// and saves it when it closes (SaveOptions).
#include <array>
#include <vector>

#include "editor/BaseDlg.h"
#include "editor/OptionsModel.h"

class wxCheckBox;
class wxChoice;
class wxSlider;

class COptionsDlg : public CBaseDlg {
public:
    COptionsDlg(wxWindow* parent, wxWindowID id);

    // The first call builds the dialog and fills the lists with "Low", "Medium", "High"; every
    // call shows the options record: the flags, the levels, the speeds x 100, and "Glow Effect
    // Enabled" enabled only while antialias is on. Always 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    COptionsModel& Model() { return m_Model; }
    // The groups at no less than their smallest size: a pane smaller than that (the floating
    // frame the manager makes is 1 x 1 at first) shows less of them rather than squeezing their
    // frames and controls below what the toolkit can draw.
    bool Layout() override;

private:
    void OnCheck(wxCommandEvent& event);
    void OnSlider(wxCommandEvent& event);
    void OnChoice(wxCommandEvent& event);

    COptionsModel m_Model;
    std::vector<wxCheckBox*> m_Checks;
    std::array<wxSlider*, 3> m_Speeds{};   // scroll, rotation, zoom
    std::array<wxChoice*, 4> m_Details{};  // scenery, coaster, particle, tree
};
