#pragma once
// The thin toolkit dialogs over the small dialogs' models ("Merge", "Save Selected Options" and
// the station's options) and the runner that shows them modally. Tests replace the modal loop
// with a script that works the real controls and answers a button.
#include <functional>

#include <wx/dialog.h>

#include "editor/FileCommands.h"
#include "editor/SmallDialogs.h"

class wxButton;
class wxCheckBox;
class wxRadioButton;
class wxSpinButton;
class wxSpinEvent;
class wxTextCtrl;

namespace dialogs {

// ShowModal, or the test's script when one is set.
int Run(wxDialog& dialog);
inline std::function<int(wxDialog&)> s_Script;

class CDuplicateScene : public wxDialog {
public:
    CDuplicateScene(wxWindow* parent, DuplicateSceneModel& model);
    wxRadioButton* merge = nullptr;
    wxRadioButton* replace = nullptr;

private:
    void OnRadio();
    DuplicateSceneModel& m_Model;
};

// "Conflict": how a clashing name is settled.
class CDuplicateObject : public wxDialog {
public:
    CDuplicateObject(wxWindow* parent, DuplicateObjectModel& model);
    // Auto Rename, Delete Existing, Skip New Object, Manual Rename.
    wxRadioButton* radios[4] = {};
    wxTextCtrl* newName = nullptr;
    wxCheckBox* repeat = nullptr;

private:
    void OnClick();
    DuplicateObjectModel& m_Model;
};

// "Import Options": five boxes over the seven option bytes.
class CImportOptions : public wxDialog {
public:
    CImportOptions(wxWindow* parent, ImportOptionsModel& model);
    wxCheckBox* boxes[5] = {};

private:
    ImportOptionsModel& m_Model;
};

class CSaveSelected : public wxDialog {
public:
    CSaveSelected(wxWindow* parent, SaveSelectedModel& model, bool station = false);
    wxTextCtrl* name = nullptr;
    wxTextCtrl* description = nullptr;
    wxTextCtrl* thumbnail = nullptr;
    wxButton* browse = nullptr;
    // Height, Forward, Back (station only).
    wxTextCtrl* offsets[3] = {};
    wxSpinButton* spins[3] = {};

    // Fills the controls from the model.
    void Initialise();

private:
    void OnText();
    void OnBrowse();
    void OnSpin(int box, int steps);
    void OnLeave(int box);
    float& Offset(int box);

    SaveSelectedModel& m_Model;
    SaveStationModel* m_Station = nullptr;
    bool m_Initialising = false;
};

}  // namespace dialogs

// The File commands' dialogs as real toolkit dialogs over the main frame.
class WxFileDialogs final : public IFileDialogs {
public:
    explicit WxFileDialogs(std::function<wxWindow*()> parent) : m_Parent(std::move(parent)) {}
    bool ShowMerge(DuplicateSceneModel& model) override;
    bool ShowSaveSelected(SaveSelectedModel& model) override;
    bool ShowSaveStation(SaveStationModel& model) override;
    // "Conflict" over the model; it has only OK, so the model always holds the answer.
    void ShowConflict(DuplicateObjectModel& model);

private:
    std::function<wxWindow*()> m_Parent;
};
