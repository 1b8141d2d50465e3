#pragma once
// The "Parts" page's Particles, AI, Lights and Audio sections: their controls (with the page's
// control ids), filled from ReadPartSections on every page refresh; their handlers pass the user's
// input to the game's part-attachment operations and ask the page to refresh where it does.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class wxCheckBox;
class wxChoice;
class wxListCtrl;
class wxRadioButton;
class wxSizer;
class wxStaticBoxSizer;
class wxWindow;
class CAddEntryCombo;
class CSwatch;
class CUpDownField;

class PartSectionsView {
public:
    // Builds the Particles controls into `particles` and appends the AI, Lights and Audio sections
    // to `column`. `refresh` refreshes the whole page.
    PartSectionsView(wxWindow* page, wxStaticBoxSizer* particles, wxSizer* column, std::function<void()> refresh);

    // Writes the sections from the records (inside the page's refresh).
    void Fill();

    // The colour request of the light's swatch (a click on 1854).
    void ChooseLightColour();

    CAddEntryCombo* Emitters() const { return m_Emitters; }
    wxListCtrl* AiList() const { return m_AiList; }
    CUpDownField* LightField(std::size_t i) const { return m_LightFields[i]; }
    CSwatch* LightSwatch() const { return m_Swatch; }
    wxChoice* Lights() const { return m_Lights; }
    CAddEntryCombo* Sounds() const { return m_Sounds; }

private:
    void OnEmitterTrigger();
    void OnSoundTrigger();
    void OnAiCheck(long row, bool checked);

    std::function<void()> m_Refresh;
    // Particles.
    CAddEntryCombo* m_Emitters;
    wxChoice* m_Descriptions;
    std::array<wxRadioButton*, 4> m_Triggers{};
    CUpDownField* m_StartEvent;
    wxChoice* m_CollisionMesh;
    CUpDownField* m_Damage;
    wxCheckBox* m_DestroySource;
    wxChoice* m_AiDescription;
    std::vector<std::int32_t> m_AiDescriptionData;
    wxChoice* m_Input;
    CUpDownField* m_Id;
    // AI.
    wxListCtrl* m_AiList;
    // Lights.
    wxChoice* m_Lights;
    std::int32_t m_LightCount = 0;
    std::array<CUpDownField*, 7> m_LightFields{};
    wxChoice* m_LightType;
    CSwatch* m_Swatch;
    // Audio.
    CAddEntryCombo* m_Sounds;
    wxChoice* m_AudioDescription;
    std::array<wxRadioButton*, 3> m_SoundTriggers{};
    wxChoice* m_SoundAi;
    wxChoice* m_AnimationState;
    std::array<CUpDownField*, 6> m_SoundFields{};
    wxCheckBox* m_Priority;
    wxCheckBox* m_Loop;
};
