#pragma once
// The mesh pane's "General" page: the scene's descriptions with their add entry, and the selected
// description's kind, copies, options, AI processes, children, wind, random orientation and
// scale, grid and object map. Every refresh writes what ReadSourcePage returns; every handler
// passes the user's input to the game's page operations. Controls carry the page's control ids.
#include <array>
#include <cstdint>

#include "editor/scenery/MeshDlg.h"
#include "game/builder/MeshSourcePage.h"

class wxButton;
class wxCheckBox;
class wxCheckListBox;
class wxChoice;
class wxListBox;
class wxSpinButton;
class wxTextCtrl;
class CAddEntryCombo;

class CMeshDlg_Source : public CMeshPage {
public:
    CMeshDlg_Source(wxWindow* parent, wxWindowID id);

    // An up-down click as its control reports it (up is -1): the spin writes its edit, whose
    // change handler stores the value.
    void StepField(SourceField field, int delta);
    wxTextCtrl* FieldText(SourceField field) const { return m_Fields[static_cast<std::size_t>(field)].text; }
    wxSpinButton* FieldSpin(SourceField field) const { return m_Fields[static_cast<std::size_t>(field)].spin; }
    CAddEntryCombo* DescriptionList() const { return m_Descriptions; }

protected:
    void FillPage() override;

private:
    struct NumberField {
        wxTextCtrl* text = nullptr;
        wxSpinButton* spin = nullptr;
    };
    void OnChecks();
    void OnFieldText(SourceField field);

    CAddEntryCombo* m_Descriptions;
    wxButton* m_Import;
    wxChoice* m_Kind;
    wxCheckBox *m_CastShadows, *m_ReceiveShadows, *m_CastReflection, *m_RenderRefraction, *m_IncludeInObjectMap,
        *m_TerrainMask, *m_Hidden, *m_Wind, *m_RealTime, *m_Grid, *m_ObjectMap;
    wxChoice *m_Sort, *m_Vegetation, *m_Vehicle, *m_MainStream, *m_Turbulence, *m_Randomize;
    wxCheckListBox* m_AIProcesses;
    wxListBox* m_Children;
    std::array<NumberField, static_cast<std::size_t>(SourceField::Count)> m_Fields{};
};
