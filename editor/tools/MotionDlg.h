#pragma once
// The "Animation Editor" pane's dialog: the transport buttons, frame box and slider, the "Set
// Pivot" and "Sub-Object" switches, the seven "Create Keys" buttons, the key steps and key box,
// and the key grid. Thin over MotionPresenter; what belongs to the frame (the physics command,
// the pivot pane, the scenery builder, the builder's state) is handed in through Engine() and
// builderState.
#include <array>
#include <functional>
#include <memory>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineMotion.h"
#include "editor/tools/MotionPresenter.h"

class CImageButton;
class PropertyGridAdapter;
class wxPropertyGrid;
class wxScrolledWindow;
class wxSlider;
class wxStaticBox;
class wxTextCtrl;
class wxToggleButton;

class CMotionDlg : public CBaseDlg {
public:
    static constexpr int kSlider = 1087;
    // The image buttons in their binding order, and their pictures (normal, hot).
    static constexpr std::array<int, 10> kImageButtons{1040, 1060, 1099, 1065, 1071, 1072, 1073, 1074, 1075, 1076};
    static constexpr std::array<std::array<int, 2>, 10> kButtonImages{{{415, 416},
                                                                       {423, 424},
                                                                       {421, 422},
                                                                       {419, 420},
                                                                       {417, 418},
                                                                       {425, 426},
                                                                       {415, 416},
                                                                       {423, 424},
                                                                       {419, 420},
                                                                       {417, 418}}};
    // The "Create Keys" buttons, then "Set Pivot" and "Sub-Object".
    static constexpr std::array<int, 9> kSwitches{1104, 1101, 1106, 1103, 1100, 1105, 1102, 1109, 1110};

    CMotionDlg(wxWindow* parent, wxWindowID id);
    ~CMotionDlg() override;

    // The base's one-time set-up; with a scene the controls and grid on the first call, then the
    // presenter's refresh. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // The idle loop's motion reset, and its step while playing.
    void MotionReset();
    void UpdateKeyControls();
    bool IsPlaying() const { return m_Presenter.m_bPlaying; }

    // A click on a button or switch as the control sends it (a switch after it toggled).
    void OnButton(int id);
    // Box 1086 or 1097 left as the focus leaves it.
    void LeaveEdit(int id);
    void OnSlider();

    MotionPresenter& Presenter() { return m_Presenter; }
    EngineMotion& Engine() { return m_Engine; }
    PropertyGridAdapter* Grid() const { return m_Grid.get(); }
    CImageButton* GetImageButton(int id) const;
    wxToggleButton* GetSwitch(int id) const;
    wxTextCtrl* GetFrameBox() const { return m_FrameBox; }
    wxTextCtrl* GetKeyBox() const { return m_KeyBox; }
    wxSlider* GetSlider() const { return m_Slider; }

    // The scenery builder's state as the frame has it now; none leaves the dialog on its dummy.
    std::function<const BuilderState*()> builderState;

private:
    void CreateControls();
    void BuildGrid();
    void ShowControls(const MotionControls& controls);
    // The presenter reads the builder's state the frame has now.
    void Track();

    EngineMotion m_Engine;
    MotionPresenter m_Presenter{&m_Engine, nullptr};
    wxScrolledWindow* m_Body = nullptr;
    std::array<CImageButton*, 10> m_Buttons{};
    std::array<wxToggleButton*, 9> m_Switches{};
    std::array<wxStaticBox*, 3> m_TimeGroups{};  // "Time", "Create Keys", "Keyframe"
    wxTextCtrl* m_FrameBox = nullptr;
    wxTextCtrl* m_KeyBox = nullptr;
    wxSlider* m_Slider = nullptr;
    wxPropertyGrid* m_GridCtrl = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_Grid;
};
