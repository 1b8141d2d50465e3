#pragma once
// The path properties pane's dialog: the four geometry buttons, a trackbar, edit and spin for the
// road, fence and side sizes, and the fence type. Thin over PathPropertiesPresenter; the path
// commands go to the game through m_OnChange.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/PathPropertiesPresenter.h"
#include "game/bridge/EditorCallback.h"

class CImageButton;
class wxRadioButton;
class wxScrolledWindow;
class wxSlider;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CPathPropDlg : public CBaseDlg {
public:
    static constexpr int kRoadSlider = 1126, kRoadEdit = 1127, kRoadSpin = 1128;
    static constexpr int kFenceSlider = 1152, kFenceEdit = 1154, kFenceSpin = 1155;
    static constexpr int kSideSlider = 1153, kSideEdit = 1156, kSideSpin = 1157;
    static constexpr int kRail = 1168, kWall = 1169;
    // The geometry buttons in control order 1125, 1101, 1102, 1103, with their normal and hot
    // pictures.
    static constexpr std::array<int, 4> kButtons{1125, 1101, 1102, 1103};
    static constexpr std::array<std::array<int, 2>, 4> kButtonImages{{{429, 430}, {431, 432}, {433, 434}, {435, 436}}};

    CPathPropDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // The settings edited (the path tools' current settings).
    void SetSettings(Zelta::zePathSettings& settings) { m_Presenter.SetSettings(settings); }

    PathPropertiesPresenter& Presenter() { return m_Presenter; }
    CImageButton* GetButton(int control) const;
    wxTextCtrl* GetEdit(PathPropertiesPresenter::Part part) const {
        return m_Rows[static_cast<std::size_t>(part)].edit;
    }
    wxSlider* GetSlider(PathPropertiesPresenter::Part part) const {
        return m_Rows[static_cast<std::size_t>(part)].slider;
    }
    wxRadioButton* GetFenceType(int type) const { return type == PathPropertiesPresenter::kRail ? m_Rail : m_Wall; }
    // A geometry button clicked, as the click toggles it.
    void ClickButton(int control);
    // An edit box left with its text.
    void LeaveEdit(PathPropertiesPresenter::Part part);
    // The trackbars moved.
    void OnSliders();

    EditorCallback m_OnChange;

private:
    struct Row {
        wxStaticText* label = nullptr;
        wxSlider* slider = nullptr;
        wxTextCtrl* edit = nullptr;
        wxSpinButton* spin = nullptr;
    };

    void CreateControls();
    void ShowView();
    void WriteEdit(PathPropertiesPresenter::Part part, const std::wstring& text);

    Zelta::zePathSettings m_OwnSettings;
    PathPropertiesPresenter m_Presenter;
    std::uint8_t m_bControlsMade = 0;
    wxScrolledWindow* m_Body = nullptr;
    std::array<CImageButton*, 4> m_Buttons{};
    std::array<Row, 3> m_Rows;
    wxRadioButton* m_Rail = nullptr;
    wxRadioButton* m_Wall = nullptr;
};
