#pragma once
// The path objects pane's dialog: five category buttons, the list of the objects lined along the
// path, and the selected entry's distance, separation, origin and random scale and direction.
// Thin over PathObjectsPresenter; the path commands go to the game through m_OnChange.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/PathObjectsPresenter.h"
#include "game/bridge/EditorCallback.h"

class CImageButton;
class wxCheckBox;
class wxListCtrl;
class wxRadioButton;
class wxScrolledWindow;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CPathObjDlg : public CBaseDlg {
public:
    static constexpr int kList = 1175, kDistance = 1177, kDistanceSpin = 1178, kSeparation = 1180,
                         kSeparationSpin = 1181, kRandomScale = 1182, kRandomDirection = 1183;
    static constexpr std::array<int, 3> kOrigins{1184, 1185, 1186};
    // The category buttons' normal and hot pictures, by category.
    static constexpr std::array<std::array<int, 2>, 5> kButtonImages{
        {{441, 442}, {439, 440}, {487, 488}, {489, 490}, {485, 486}}};

    CPathObjDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;
    // The path tools' settings, the path-selected flag and the selected entry the dialog edits.
    void Connect(Zelta::zePathSettings& settings, const std::uint8_t& pathSelected, std::int32_t& selectedEntry) {
        m_Presenter.Connect(settings, pathSelected, selectedEntry);
    }

    PathObjectsPresenter& Presenter() { return m_Presenter; }
    wxListCtrl* GetList() const { return m_List; }
    CImageButton* GetCategoryButton(int category) const { return m_Buttons[static_cast<std::size_t>(category)]; }
    wxTextCtrl* GetEdit(PathObjectsPresenter::Field field) const {
        return field == PathObjectsPresenter::Field::Distance ? m_Distance : m_Separation;
    }
    wxCheckBox* GetRandomScale() const { return m_RandomScale; }
    // A list click on `row` (-1: empty space).
    void ClickList(int row);
    void LeaveEdit(PathObjectsPresenter::Field field);
    // The game's requests (SelectPreset, SetSelectedName, DeleteSelectedEntry), refreshing after.
    int SelectPreset(std::int32_t category, const std::wstring& name);
    int SetSelectedName(const std::wstring& name);
    int DeleteSelectedEntry();

    EditorCallback m_OnChange;

private:
    void CreateControls();
    void ShowView();

    Zelta::zePathSettings m_OwnSettings;
    std::uint8_t m_OwnPathSelected = 0;
    std::int32_t m_OwnSelected = -1;
    PathObjectsPresenter m_Presenter;
    std::uint8_t m_bControlsMade = 0;
    std::uint8_t m_KeepList = 0;
    wxScrolledWindow* m_Body = nullptr;
    std::array<CImageButton*, 5> m_Buttons{};
    wxListCtrl* m_List = nullptr;
    std::array<wxStaticText*, 2> m_Labels{};
    wxTextCtrl* m_Distance = nullptr;
    wxTextCtrl* m_Separation = nullptr;
    wxSpinButton* m_DistanceSpin = nullptr;
    wxSpinButton* m_SeparationSpin = nullptr;
    std::array<wxRadioButton*, 3> m_Origins{};
    wxCheckBox* m_RandomScale = nullptr;
    wxCheckBox* m_RandomDirection = nullptr;
};
