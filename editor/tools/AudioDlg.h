#pragma once
// The audio pane's dialog: the scene's audio elements in list 1915 (ending in
// "<Add Audio Element>"), the selected element's file and its "..." button, and the "Play",
// "Stop" and "Rewind" buttons that play the selected element's sound: "Play" stays down while it
// plays. Thin over AudioToolPresenter.
#include "editor/BaseDlg.h"
#include <memory>

#include <wx/timer.h>

#include "editor/tools/AudioToolPresenter.h"

class wxButton;
class wxComboBox;
class wxStaticText;
class wxToggleButton;

class CAudioDlg : public CBaseDlg {
public:
    static constexpr int kElementList = 1915, kSource = 1917, kChooseFile = 1919, kPlay = 1921, kStop = 1922,
                         kRewind = 1923;

    CAudioDlg(wxWindow* parent, wxWindowID id);

    // The base's one-time set-up, then the controls from the scene. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    AudioToolPresenter& Presenter() { return m_Presenter; }
    wxComboBox* GetElementList() const { return m_List; }
    wxStaticText* GetSource() const { return m_Source; }

private:
    void CreateControls();
    void ShowView();

    void ShowPlaying();

    std::unique_ptr<AudioToolEngine> m_Engine;
    AudioToolPresenter m_Presenter;
    // Watches a playing sound to its end, so that "Play" comes up by itself.
    wxTimer m_Watch;
    std::uint8_t m_bControlsMade = 0;
    wxComboBox* m_List = nullptr;
    wxStaticText* m_Source = nullptr;
    wxButton* m_Choose = nullptr;
    wxToggleButton* m_Play = nullptr;
    wxToggleButton* m_Stop = nullptr;
    wxButton* m_Rewind = nullptr;
};
