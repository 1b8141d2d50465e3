#pragma once
// The particle pane's dialog: the emitter description list, the 41 value fields with up-down
// arrows, the lists, check boxes and light colour swatches, thin over ParticleEmitterPresenter.
// Every InitDialog refills every control from the current scene.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "editor/BaseDlg.h"
#include "editor/tools/ParticleEmitterPresenter.h"

class CAddEntryCombo;
class CSwatch;
class CUpDownField;
class wxCheckBox;
class wxChoice;
class wxControl;
class wxFlexGridSizer;
class wxScrolledWindow;

class CParticleDlg_Emitter : public CBaseDlg {
public:
    CParticleDlg_Emitter(wxWindow* parent, wxWindowID id);

    // First call: the controls; then, with a scene, every control from the records. Returns 1.
    long InitDialog(std::uintptr_t wParam, std::intptr_t lParam) override;

    ParticleEmitterPresenter& Presenter() { return m_Presenter; }
    CAddEntryCombo* GetDescriptionList() const { return m_Descriptions; }
    CUpDownField* GetField(int edit) const;
    wxChoice* GetList(int id) const;
    wxControl* GetCheck(int id) const;
    CSwatch* GetSwatch(int id) const;
    wxScrolledWindow* GetBody() const { return m_Body; }
    // Whether swatch `id` shows its colour (false: the dialog's face).
    bool IsSwatchPainted(int id) const;

private:
    void CreateControls();
    void Apply(const ParticlePaneView& view);
    void ApplyColours(const ParticlePaneView& view);
    void OnCheck();
    void OnList();
    void ChooseColour(int id);
    // The groups take as many columns as the body's width holds: their wide count, or one.
    void FitColumns();

    ParticleEmitterPresenter m_Presenter;
    std::uint8_t m_bControlsMade = 0;
    wxScrolledWindow* m_Body = nullptr;
    CAddEntryCombo* m_Descriptions = nullptr;
    std::map<int, CUpDownField*> m_Fields;
    std::map<int, wxChoice*> m_Lists;
    std::map<int, wxControl*> m_Checks;  // check boxes and the two radio buttons
    std::map<int, CSwatch*> m_Swatches;
    std::map<int, bool> m_SwatchPainted;
    std::vector<std::pair<wxFlexGridSizer*, int>> m_Groups;  // with their wide column counts
    int m_WideWidth = 0;  // the body's least width for the wide columns
};
