/*
 * Turns the program's messages and questions into modal wxWidgets dialogs and their answers back
 * into sys::os types. Show maps buttons and icon to a dialog style and the closing button to a
 * result. The file and colour questions open over the window DialogOwner finds and give an empty
 * optional unless the user confirms. The helpers for style, wildcard and chosen path serve both
 * file questions, so a change there affects single and multiple choice alike.
 */
#include "editor/MessageBoxSink.h"

#include <wx/app.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>

#include <filesystem>
#include <string>

#include "sys/os/Path.h"

sys::os::MessageResult MessageBoxSink::Show(const sys::os::Message& message) {
    using sys::os::MessageButtons;
    using sys::os::MessageIcon;
    using sys::os::MessageResult;
    // Buttons and icon are gathered in one style word: YesNoCancel with Warning gives wxYES_NO |
    // wxCANCEL | wxICON_WARNING.
    long style = 0;
    switch (message.buttons) {
        case MessageButtons::Ok: style |= wxOK; break;
        case MessageButtons::OkCancel: style |= wxOK | wxCANCEL; break;
        case MessageButtons::YesNo: style |= wxYES_NO; break;
        case MessageButtons::YesNoCancel: style |= wxYES_NO | wxCANCEL; break;
    }
    switch (message.icon) {
        case MessageIcon::Error: style |= wxICON_ERROR; break;
        case MessageIcon::Warning: style |= wxICON_WARNING; break;
        case MessageIcon::Information: style |= wxICON_INFORMATION; break;
        case MessageIcon::Question: style |= wxICON_QUESTION; break;
        case MessageIcon::None: break;
    }
    // Also on standard error: a box the toolkit cannot make (a display going away) loses nothing,
    // and a run's log keeps what the user was told.
    IErrorSink::Notify(message.caption.empty() ? message.text : message.caption + L": " + message.text);
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    wxMessageDialog dialog(parent && parent->IsShown() ? parent : nullptr, message.text, message.caption, style);
    // wxID_OK has no case of its own: it, and whatever else the dialog may return, ends in the
    // default as Ok.
    switch (dialog.ShowModal()) {
        case wxID_YES: return MessageResult::Yes;
        case wxID_NO: return MessageResult::No;
        case wxID_CANCEL: return MessageResult::Cancel;
        default: return MessageResult::Ok;
    }
}

// The top window need not be a frame, and a frame need not have a status bar; in either case the
// text goes to the base class.
void MessageBoxSink::Notify(const std::wstring& text) {
    // Before the frame has a status line the notice still reaches standard error.
    auto* frame = wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
    if (frame && frame->GetStatusBar())
        frame->SetStatusText(text);
    else
        IErrorSink::Notify(text);
}

namespace {

// A top window that is not shown yet is passed over, so a question asked during startup gets a
// dialog without a parent rather than one tied to a hidden window.
wxWindow* DialogOwner() {
    wxWindow* parent = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return parent && parent->IsShown() ? parent : nullptr;
}

}  // namespace

namespace {

// The open or save dialog a request describes; `several` lets an open dialog take many files.
long FileDialogStyle(const sys::os::FileRequest& request, bool several) {
    long style = request.save ? wxFD_SAVE : wxFD_OPEN;
    if (several) style |= wxFD_MULTIPLE;
    if (request.flags & sys::os::kFileMustExist) style |= wxFD_FILE_MUST_EXIST;
    // The flag works in reverse: the dialog moves the working folder unless the request asks to
    // keep it.
    if (!(request.flags & sys::os::kKeepWorkingFolder)) style |= wxFD_CHANGE_DIR;
    return style;
}

// wxWidgets expects description and pattern joined by a bar: "Images" and "*.png" become
// "Images|*.png".
wxString FileDialogWildcard(const sys::os::FileRequest& request) {
    return wxString(request.filterText) + "|" + wxString(request.filterPattern);
}

// The bytes of the name the user picked, whatever they are, as the path layer spells them.
std::wstring ChosenPath(const wxString& path) {
    // Constructing a std::string from a null pointer is undefined, hence the empty string in its
    // place.
    const wxCharBuffer bytes = path.fn_str();
    return sys::os::PathToWide(std::filesystem::path(std::string(bytes.data() ? bytes.data() : "")));
}

}  // namespace

std::optional<std::wstring> MessageBoxSink::AskFile(const sys::os::FileRequest& request) {
    wxFileDialog dialog(DialogOwner(), request.title, request.folder, wxEmptyString, FileDialogWildcard(request),
                        FileDialogStyle(request, false));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return ChosenPath(dialog.GetPath());
}

std::optional<std::vector<std::wstring>> MessageBoxSink::AskFiles(const sys::os::FileRequest& request) {
    // The request is const, so a copy has its save flag cleared: wxFD_MULTIPLE goes only with an
    // open dialog.
    sys::os::FileRequest open = request;
    open.save = false;
    wxFileDialog dialog(DialogOwner(), open.title, open.folder, wxEmptyString, FileDialogWildcard(open),
                        FileDialogStyle(open, true));
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    wxArrayString paths;
    dialog.GetPaths(paths);
    std::vector<std::wstring> chosen;
    for (const wxString& path : paths) chosen.push_back(ChosenPath(path));
    return chosen;
}

std::optional<sys::os::Colour> MessageBoxSink::AskColour(const sys::os::Colour& initial) {
    wxColourData data;
    data.SetColour(wxColour(initial[0], initial[1], initial[2]));
    wxColourDialog dialog(DialogOwner(), &data);
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    // Only red, green and blue are carried over; an alpha value from the dialog is dropped.
    const wxColour chosen = dialog.GetColourData().GetColour();
    return sys::os::Colour{chosen.Red(), chosen.Green(), chosen.Blue()};
}
