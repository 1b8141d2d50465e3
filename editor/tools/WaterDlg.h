#pragma once
// The water pane's dialog: "Enabled", the flow fields, the four option rows with their strengths
// and the two fog colours. Thin over WaterPresenter.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineTerrainTools.h"
#include "editor/tools/WaterPresenter.h"

class CSwatch;
class CUpDownField;
class wxCheckBox;

class CWaterDlg : public CBaseDlg {
public:
    static constexpr int kEnabled = 1447;
    // The edits in WaterPresenter::Field order, and their up-down controls.
    static constexpr std::array<int, 7> kFields{1485, 1441, 1477, 1452, 1457, 1462, 1467};
    static constexpr std::array<int, 7> kSpins{1486, 1442, 1478, 1451, 1458, 1463, 1468};
    // The option boxes in WaterPresenter::Option order.
    static constexpr std::array<int, 4> kOptions{1449, 1454, 1459, 1464};
    static constexpr int kSurfaceFog = 1471, kWaterFog = 1472;

    CWaterDlg(wxWindow* parent, wxWindowID id);

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    WaterPresenter& Presenter() { return m_Presenter; }
    wxCheckBox* GetEnabled() const { return m_Enabled; }
    CUpDownField* GetField(WaterPresenter::Field field) const { return m_Fields[static_cast<std::size_t>(field)]; }
    wxCheckBox* GetOption(std::size_t index) const { return m_Options[index]; }

private:
    void CreateControls();
    void ShowView();

    EngineTerrainTools m_Engine;
    WaterPresenter m_Presenter{m_Engine};
    wxCheckBox* m_Enabled = nullptr;
    std::array<CUpDownField*, 7> m_Fields{};
    std::array<wxCheckBox*, 4> m_Options{};
    std::array<CSwatch*, 2> m_Fogs{};
};
