#pragma once
// The mesh pane's "Instances" page: the selected description's placed items, the selected item's
// name, position, scale, orientation and character trait, and the instance-file import. Every
// refresh writes what ReadInstancesPage returns; every handler passes the user's input to the
// game's page operations. Controls carry the page's control ids.
#include <array>

#include "editor/scenery/MeshDlg.h"
#include "game/builder/MeshInstancesPage.h"

class wxButton;
class wxCheckListBox;
class wxRadioButton;
class wxSpinButton;
class wxTextCtrl;
class CAddEntryCombo;

class CMeshDlg_Instance : public CMeshPage {
public:
    CMeshDlg_Instance(wxWindow* parent, wxWindowID id);

    // An up-down click as its control reports it (up is -1).
    void StepField(InstanceField field, int delta);
    wxTextCtrl* FieldText(InstanceField field) const { return m_Fields[static_cast<std::size_t>(field)].text; }
    CAddEntryCombo* InstanceList() const { return m_Items; }

protected:
    void FillPage() override;

private:
    struct NumberField {
        wxTextCtrl* text = nullptr;
        wxSpinButton* spin = nullptr;
    };
    void OnTransformText();
    void OnTrait(int trait);

    CAddEntryCombo* m_Items;
    wxButton* m_Import;
    std::array<NumberField, 9> m_Fields{};
    std::array<wxRadioButton*, 4> m_Traits{};
    wxCheckListBox* m_AIProcesses;
};
