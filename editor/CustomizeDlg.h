#pragma once
// "Customize" (command 126): a window of its own beside the frame, thin over the frame's
// ToolbarCustomisation. Left, the commands by category; right, the toolbars and palettes with a
// check box each that shows or hides it, and the buttons of the toolbar chosen there. "Add >>"
// puts the chosen command at the end of the chosen toolbar, "<< Remove" takes the chosen button
// off; New, Rename and Delete work on the user's own toolbars by the name typed under the list,
// Reset gives a built-in toolbar back its buttons, "Show text labels" puts the buttons' names
// under their pictures. Every change reaches the frame at once, which rebuilds the toolbar and
// stores the customisation.
#include <cstdint>

#include <wx/dialog.h>

class ToolbarCustomisation;
class wxButton;
class wxCheckBox;
class wxListCtrl;
class wxListEvent;
class wxStaticText;
class wxTextCtrl;

// What the dialog asks of the frame.
class ICustomizeHost {
public:
    virtual ~ICustomizeHost() = default;
    virtual ToolbarCustomisation& Customisation() = 0;
    virtual bool IsToolbarShown(std::int32_t id) const = 0;
    virtual void ShowToolbar(std::int32_t id, bool show) = 0;
    // The customisation of toolbar `id` changed (0: only the options): the frame makes, rebuilds
    // or removes its window and stores the customisation.
    virtual void CustomisationChanged(std::int32_t id) = 0;
};

class CCustomizeDlg : public wxDialog {
public:
    CCustomizeDlg(wxWindow* parent, ICustomizeHost& host);
    ~CCustomizeDlg() override;

    // The lists read again from the customisation, keeping the chosen toolbar and category.
    void Refill();
    // The chosen toolbar's identifier; 0 for none.
    std::int32_t ChosenToolbar() const;
    // The line under the buttons: why the last request was refused, or empty.
    wxString GetMessage() const;

    // The controls, for tests that click them.
    wxListCtrl* GetCategories() const { return m_Categories; }
    wxListCtrl* GetCommands() const { return m_Commands; }
    wxListCtrl* GetToolbars() const { return m_Toolbars; }
    wxListCtrl* GetButtons() const { return m_Buttons; }
    wxTextCtrl* GetNameField() const { return m_Name; }
    wxButton* GetButton(int id) const;
    wxCheckBox* GetTextLabels() const { return m_TextLabels; }

    enum : int {
        kAdd = 1001,
        kRemove,
        kNew,
        kRename,
        kDelete,
        kReset,
        kTextLabels,
        kMenuShadows,
        kMenuAnimations,
    };

private:
    void FillCommands();
    void FillButtons();
    void SyncChecks();
    void UpdateControls();
    void Changed(std::int32_t id);
    void Say(const std::wstring& text);
    std::int32_t ChosenCommand() const;
    long ChosenButton() const;

    void OnAdd();
    void OnRemove();
    void OnNew();
    void OnRename();
    void OnDelete();
    void OnReset();
    void OnToolbarChosen();
    void OnToolbarChecked(wxListEvent& event, bool checked);

    ICustomizeHost& m_Host;
    wxListCtrl* m_Categories;
    wxListCtrl* m_Commands;
    wxListCtrl* m_Toolbars;
    wxListCtrl* m_Buttons;
    wxTextCtrl* m_Name;
    wxCheckBox* m_TextLabels;
    wxCheckBox* m_MenuShadows;
    wxCheckBox* m_MenuAnimations;
    wxStaticText* m_Message;
    // While the lists are refilled their selection and check events are the dialog's own.
    bool m_Filling = false;
};
