#pragma once
// The node pane's dialog: the type and tunnel buttons, the position grid, heading, pitch and roll
// and the two tensions (slider, edit box and spin each), and the accelerator and brake grid. Thin
// over NodeEditorPresenter; the node commands go to the game through m_OnCommand.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/NodeEditorPresenter.h"
#include "game/bridge/EditorCallback.h"

class CImageButton;
class PropertyGridAdapter;
class wxSizer;
class wxPropertyGrid;
class wxScrolledWindow;
class wxSlider;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CNodeDlg : public CBaseDlg {
public:
    static constexpr int kHeadingSlider = 1971, kHeadingEdit = 1745, kHeadingSpin = 1746;
    static constexpr int kPitchSlider = 1977, kPitchEdit = 1975, kPitchSpin = 1976;
    static constexpr int kRollSlider = 1985, kRollEdit = 1983, kRollSpin = 1818;
    static constexpr int kEnterSlider = 1973, kEnterEdit = 1748, kEnterSpin = 1749;
    static constexpr int kExitSlider = 1981, kExitEdit = 1979, kExitSpin = 1980;
    // The buttons' pictures: normal, then highlighted and checked.
    static constexpr std::array<std::array<int, 2>, 5> kButtonImages{
        {{341, 342}, {346, 345}, {346, 345}, {350, 349}, {352, 351}}};

    CNodeDlg(wxWindow* parent, wxWindowID id);
    ~CNodeDlg() override;

    // The base's one-time set-up; once a scene exists the controls, then every control from the
    // values. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // The game's position of the selected node, shown as whole numbers.
    void SetPropertyValues(float x, float y, float z);
    // The values the dialog shows and edits (the tool windows' record).
    void SetValues(NodeDialogValues& values) { m_Presenter.SetValues(values); }

    NodeEditorPresenter& Presenter() { return m_Presenter; }
    PropertyGridAdapter* PositionGrid() const { return m_PositionGrid.get(); }
    PropertyGridAdapter* BlockGrid() const { return m_BlockGrid.get(); }
    CImageButton* GetButton(int control) const;
    // An edit box's text left as the focus leaves it.
    void LeaveEdit(int control);

    EditorCallback m_OnCommand;

private:
    struct Row {
        wxStaticText* label = nullptr;
        wxSlider* slider = nullptr;
        wxTextCtrl* edit = nullptr;
        wxSpinButton* spin = nullptr;
    };

    void CreateControls();
    void ShowView();
    Row MakeRow(wxSizer* group, const wchar_t* label, int labelId, int sliderId, int editId, int spinId);
    void OnSlider(int control);
    void OnSpin(int control, int delta);
    void WriteEdit(wxTextCtrl* edit, const std::wstring& text);

    NodeDialogValues m_OwnValues;
    NodeEditorPresenter m_Presenter;
    std::uint8_t m_bGridsMade = 0;
    wxScrolledWindow* m_Body = nullptr;
    std::array<CImageButton*, 5> m_Buttons{};
    std::array<Row, 3> m_Angles;
    std::array<Row, 2> m_Tensions;
    wxPropertyGrid* m_PositionCtrl = nullptr;
    wxPropertyGrid* m_BlockCtrl = nullptr;
    std::unique_ptr<PropertyGridAdapter> m_PositionGrid, m_BlockGrid;
};
