/*
 * Puts the audio presenter on screen and passes the user's input to it. Handlers call the
 * presenter first and then redraw from its view: ShowView for the list, the source and the
 * buttons, ShowPlaying for the play state alone. A timer runs while a sound plays and keeps asking
 * the presenter whether it has ended. The controls are made only when the dialog is initialised
 * with a scene, so both drawing methods return early before that.
 */
#include "editor/tools/AudioDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include "editor/tools/AudioToolEngine.h"
#include "editor/tools/ToolKit.h"
#include "editor/tools/ToolWidgets.h"
#include "engine/project/SceneTable.h"

CAudioDlg::CAudioDlg(wxWindow* parent, wxWindowID id)
    : CBaseDlg(parent, id), m_Engine(std::make_unique<EngineAudioTool>()), m_Presenter(m_Engine.get()), m_Watch(this) {
    // Qualified because the two-parameter InitDialog of this class hides the window's own.
    wxWindowBase::InitDialog();
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.RefreshPlaying();
        ShowPlaying();
    });
}

void CAudioDlg::CreateControls() {
    // InitDialog can run many times, but the controls and their handlers must be made once.
    if (m_bControlsMade) return;
    m_bControlsMade = 1;
    new wxStaticText(this, 1913, L"---------- Audio ----------", wxPoint(8, 4));
    new wxStaticBox(this, 1914, L"Select Element", wxPoint(4, 22), wxSize(232, 52));
    m_List = new wxComboBox(this, kElementList, wxEmptyString, wxPoint(12, 40), wxSize(216, -1), 0, nullptr,
                            wxCB_DROPDOWN);
    new wxStaticBox(this, 1916, L"Source", wxPoint(4, 80), wxSize(232, 56));
    new wxStaticText(this, 1918, L"Name", wxPoint(12, 100));
    m_Source = new wxStaticText(this, kSource, wxEmptyString, wxPoint(50, 100), wxSize(140, -1),
                                wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_START);
    // Without the theme's padding, wider than the button itself; as high as other buttons.
    m_Choose = new wxButton(this, kChooseFile, L"...", wxPoint(196, 94), wxSize(32, wxButton::GetDefaultSize(this).y),
                            wxBU_EXACTFIT);
    new wxStaticBox(this, 1920, L"Controls", wxPoint(4, 142), wxSize(232, 52));
    m_Play = new wxToggleButton(this, kPlay, L"Play", wxPoint(12, 160), wxSize(64, -1));
    m_Stop = new wxToggleButton(this, kStop, L"Stop", wxPoint(84, 160), wxSize(64, -1));
    m_Rewind = new wxButton(this, kRewind, L"Rewind", wxPoint(156, 160), wxSize(64, -1));

    m_List->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
        // Filling the list from code must not count as a choice by the user.
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        m_Presenter.OnListChoice(event.GetSelection());
        // A cancelled add leaves the list as it was.
        m_Presenter.InitDialog();
        ShowView();
    });
    // Typing in the box renames the selected element at each keystroke. The presenter stores the
    // name first, then the list row is replaced to match and the cursor is put back at the end of
    // the text.
    m_List->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (g_bRefreshingDialogs || !Zelta::g_SceneTable) return;
        // On the add row the controls are disabled, so text typed there renames nothing. With
        // three elements that row is number 3, which has no record behind it.
        const int selected = m_Presenter.GetView().controlsEnabled ? m_Presenter.GetView().selection : -1;
        if (selected < 0) return;
        // Picking a row also raises a text event. Text equal to the selected row's is such a pick,
        // or no change at all, and needs no rename.
        if (m_List->GetSelection() != wxNOT_FOUND && m_List->GetString(m_List->GetSelection()) == event.GetString())
            return;
        m_Presenter.OnListRename(event.GetString().ToStdWstring());
        const std::wstring name = AddEntryList::RenameText(event.GetString().ToStdWstring());
        // Covers the list changes below, whose own text events must not be taken for typing.
        DialogRefreshScope refreshing;
        m_List->SetString(static_cast<unsigned>(selected), name);
        m_List->SetSelection(selected);
        m_List->SetInsertionPoint(static_cast<long>(name.size()));
    });
    m_Choose->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.OnChooseFile();
        ShowView();
    });
    m_Play->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.OnPlay();
        ShowPlaying();
    });
    m_Stop->Bind(wxEVT_TOGGLEBUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.OnStop();
        ShowPlaying();
    });
    m_Rewind->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (!Zelta::g_SceneTable) return;
        m_Presenter.OnRewind();
        ShowPlaying();
    });
}

// The order matters: the controls must exist before ShowView fills them, and the presenter must
// rebuild its view before it is read.
long CAudioDlg::InitDialog(std::uintptr_t wParam, std::intptr_t lParam) {
    CBaseDlg::InitDialog(wParam, lParam);
    if (!Zelta::g_SceneTable) return 1;
    CreateControls();
    m_Presenter.InitDialog();
    ShowView();
    return 1;
}

void CAudioDlg::ShowView() {
    if (!m_List) return;
    // Clearing and refilling the list can raise events, which the list's handlers ignore during a
    // refresh.
    DialogRefreshScope refreshing;
    const AudioToolPresenter::View& view = m_Presenter.GetView();
    m_List->Enable();
    m_List->Clear();
    for (const std::wstring& item : view.items) m_List->Append(item);
    ShowAddListChoice(*m_List, view.selection);
    m_Source->SetLabel(view.source);
    for (wxWindow* control : {static_cast<wxWindow*>(m_Source), static_cast<wxWindow*>(m_Choose),
                              static_cast<wxWindow*>(m_Play), static_cast<wxWindow*>(m_Stop),
                              static_cast<wxWindow*>(m_Rewind)})
        control->Enable(view.controlsEnabled);
    ShowPlaying();
}

void CAudioDlg::ShowPlaying() {
    if (!m_Play) return;
    // A click has already flipped the toggle button by itself, so both are set again from the
    // view. If playback did not start, "Play" comes back up. SetValue raises no toggle event, so
    // this does not call the handlers again.
    const AudioToolPresenter::View& view = m_Presenter.GetView();
    // Like a pair of radio buttons: one of the two is down while there is an element.
    m_Play->SetValue(view.controlsEnabled && view.playing);
    m_Stop->SetValue(view.controlsEnabled && !view.playing);
    // Polls every 100 ms while playing. The timer's handler ends here too, so the first poll that
    // finds the sound finished also stops the timer.
    if (view.playing && !m_Watch.IsRunning()) m_Watch.Start(100);
    if (!view.playing && m_Watch.IsRunning()) m_Watch.Stop();
}
