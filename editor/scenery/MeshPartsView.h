#pragma once
// The mesh pane's "Parts" page: the current part of the scene's selected description, with its
// model file, collision, physics and joints, part type, mass and bones data. The page holds no copy
// of the records: every refresh writes what ReadPartsPage returns, and every handler passes the
// user's input to the game's parts-page operations. Controls carry the page's control ids.
#include <array>
#include <cstdint>
#include <memory>

#include "editor/scenery/MeshDlg.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;
class wxToggleButton;
class CAddEntryCombo;
class PartSectionsView;

class CMeshDlg_Parts : public CMeshPage {
public:
    CMeshDlg_Parts(wxWindow* parent, wxWindowID id);
    ~CMeshDlg_Parts() override;

    // 1 while joint-target picking is on.
    std::uint8_t m_bPicking = 0;

    // The idle work while picking: the part under the cursor is outlined, a new press over the
    // view binds the current joint; after a bind the "Pick" button is up and the page refreshed.
    void UpdatePicking();

    // An up-down click as its control reports it (up is -1): weight 1197, terminal velocity 1198,
    // mass 1235, joint components 1875 ... 1890.
    void StepField(int spinId, int delta);

protected:
    void FillPage() override;

private:
    struct NumberField {
        wxTextCtrl* text = nullptr;
        wxSpinButton* spin = nullptr;
    };
    NumberField MakeField(wxWindow* parent, int textId, int spinId);
    void OnPartChoice();
    void OnCollisionClick();
    void OnPickOrGravity();
    void OnComponentText(int component);

    wxChoice* m_Parts;
    wxButton* m_File;
    wxButton* m_EmitterR;
    std::array<wxCheckBox*, 4> m_Collision{};
    wxCheckBox* m_Receives;
    wxChoice* m_Shape;
    NumberField m_Mass;
    wxCheckBox* m_Gravity;
    CAddEntryCombo* m_Joints;
    wxChoice* m_JointType;
    wxStaticText* m_Target;
    wxToggleButton* m_Pick;
    std::array<NumberField, 6> m_Components{};
    std::array<wxStaticText*, 6> m_ComponentLabels{};
    wxChoice* m_PartType;
    NumberField m_Weight, m_TerminalVelocity;
    wxChoice* m_AnimationSet;
    wxStaticText* m_BonesId;
    // The Particles, AI, Lights and Audio sections.
    std::unique_ptr<PartSectionsView> m_Sections;

public:
    PartSectionsView* Sections() const { return m_Sections.get(); }
};
