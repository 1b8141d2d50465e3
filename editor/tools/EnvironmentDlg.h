#pragma once
// The environment pane's dialog: the sky geometry, the current slot's file and its "..." button,
// the side list, the light direction with the diffuse and ambient swatches and "Night", and the
// two fog layers. Thin over EnvironmentPresenter.
#include <array>

#include "editor/BaseDlg.h"
#include "editor/tools/EngineEnvironment.h"
#include "editor/tools/EnvironmentPresenter.h"

class CSwatch;
class CUpDownField;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxRadioButton;
class wxStaticBitmap;
class wxStaticText;

class CEnvironmentDlg : public CBaseDlg {
public:
    static constexpr int kSkyBox = 2077, kHemisphere = 2078, kPath = 1993, kChooseFile = 1994, kSide = 2079,
                         kNight = 2075, kFogEnabled = 1452, kSkyPreviewFrame = 2084;
    // The edits in EnvironmentPresenter::Field order.
    static constexpr std::array<int, 7> kFields{1983, 1985, 1987, 1487, 1449, 1489, 1455};
    // The swatches in EnvironmentPresenter::Swatch order.
    static constexpr std::array<int, 4> kSwatches{1989, 1990, 1473, 1474};

    // The dialog answers the environment-file reader's sky callback while it lives.
    CEnvironmentDlg(wxWindow* parent, wxWindowID id);
    ~CEnvironmentDlg() override;

    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    EnvironmentPresenter& Presenter() { return m_Presenter; }
    wxRadioButton* GetHemisphere() const { return m_Hemisphere; }
    wxChoice* GetSide() const { return m_Side; }
    wxStaticBitmap* GetSkyPicture() const { return m_SkyPicture; }

private:
    void CreateControls();
    void ShowView();

    EngineEnvironment m_Engine;
    EnvironmentPresenter m_Presenter{m_Engine};
    std::uint8_t m_bControlsMade = 0;
    wxRadioButton* m_SkyBox = nullptr;
    wxRadioButton* m_Hemisphere = nullptr;
    wxStaticText* m_Path = nullptr;
    wxButton* m_Choose = nullptr;
    wxChoice* m_Side = nullptr;
    std::array<CUpDownField*, 7> m_Fields{};
    std::array<CSwatch*, 4> m_Swatches{};
    wxCheckBox* m_Night = nullptr;
    wxCheckBox* m_Fog = nullptr;
    wxStaticBitmap* m_SkyPicture = nullptr;
};
