/*
 * Gives the help window logic its real wxWidgets windows, browser and video player. Each dialog
 * passes itself to its logic object as the window: Show goes to the logic, which calls back into
 * ShowNormal and the content's methods. Size events take the same way, so the logic decides
 * whether there is anything to fit.
 */
#include "editor/HelpWindows.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/mediactrl.h>
#include <wx/webview.h>

#include "sys/os/Clock.h"

namespace {

const wxSize kHelpWindowSize(800, 600);
constexpr int kBrowserControl = 1236;

// An absolute file path becomes a file URL, as the web view loads addresses. Anything else, such
// as a web address, passes through unchanged.
wxString AddressOf(const std::wstring& path) {
    const wxFileName file(path);
    return file.IsAbsolute() ? wxFileSystem::FileNameToURL(file) : wxString(path);
}

}  // namespace

CExplorer1::CExplorer1(wxWindow* host) : m_Host(host) {}

void CExplorer1::Navigate(const std::wstring& address) {
    // A web view starts a browser engine of its own: made for the first page it shows, not
    // with its window, most of which are never opened.
    if (!m_View)
        m_View = wxWebView::New(m_Host, kBrowserControl, wxString(), wxDefaultPosition, m_Host->GetClientSize());
    // wxWebView::New can return null where no browser backend is available; the window then stays
    // empty.
    if (m_View) m_View->LoadURL(AddressOf(address));
}

void CExplorer1::FitToClient() {
    if (!m_View) return;
    m_View->SetSize(m_Host->GetClientSize());
    m_View->Refresh();
}

CWebBrowser::CWebBrowser(wxWindow* parent, std::wstring documentPath, std::function<void(double)> pauseUntil)
    : wxDialog(parent, wxID_ANY, "Documentation", wxDefaultPosition, kHelpWindowSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_Browser(this),
      m_Logic(
          std::move(documentPath), m_Browser, *this, [] { return sys::os::MonotonicSeconds(); },
          std::move(pauseUntil)) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        // Skip lets the dialog's own size handling run as well.
        event.Skip();
        m_Logic.OnSize();
    });
}

int CWebBrowser::Show() { return m_Logic.Show(); }

// Restores a minimised window before showing and raising it. The call is qualified because this
// class's Show() hides the inherited Show(bool), and calling the logic's Show from here would
// recurse.
void CWebBrowser::ShowNormal() {
    if (IsIconized()) Iconize(false);
    wxDialog::Show(true);
    Raise();
}

CWebBrowserStart::CWebBrowserStart(wxWindow* parent, std::wstring localPage)
    : wxDialog(parent, wxID_ANY, "Start Page", wxDefaultPosition, kHelpWindowSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX),
      m_Buttons{new wxButton(this, 1238, wxString()), new wxButton(this, 1221, wxString())},
      m_Browser(this),
      m_Logic(std::move(localPage), m_Browser, *this, [this] {
          // Runs from the logic's first Show, not during construction, so both buttons exist by
          // then.
          for (wxButton* button : m_Buttons) button->Hide();
      }) {
    // The buttons' commands do nothing.
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, 1238);
    Bind(
        wxEVT_BUTTON, [](wxCommandEvent&) {}, 1221);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_Logic.OnSize();
    });
}

int CWebBrowserStart::Show() { return m_Logic.Show(); }

void CWebBrowserStart::ShowNormal() {
    if (IsIconized()) Iconize(false);
    wxDialog::Show(true);
    Raise();
}

// The dialog is both player and window to its logic, hence *this twice.
CZeltaMediaPlayer::CZeltaMediaPlayer(wxWindow* parent, std::wstring videoPath)
    : wxDialog(parent, wxID_ANY, "Media Player", wxDefaultPosition, kHelpWindowSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_Logic(std::move(videoPath), *this, *this) {
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_Logic.OnSize();
    });
    // A close that can be vetoed is turned into stop and hide, so the same player can be shown
    // again. One that cannot be vetoed is skipped to the default handler, which destroys the
    // dialog.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
        // Closing only hides the player; its video and position stay.
        if (event.CanVeto()) {
            event.Veto();
            m_Logic.Close();
        } else {
            event.Skip();
        }
    });
}

int CZeltaMediaPlayer::Show() { return m_Logic.Show(); }

void CZeltaMediaPlayer::ShowNormal() {
    if (IsIconized()) Iconize(false);
    wxDialog::Show(true);
    Raise();
}

// The logic calls this once, at the first showing. The control is a child of the dialog and is
// destroyed with it.
void CZeltaMediaPlayer::Open(const std::wstring& path) {
    m_Player = new wxMediaCtrl(this, wxID_ANY, wxString(), wxPoint(0, 0), GetClientSize());
    // A missing file or one the player cannot show leaves it empty.
    if (!path.empty()) m_Player->Load(wxString(path));
}

void CZeltaMediaPlayer::Play() {
    if (m_Player) m_Player->Play();
}

void CZeltaMediaPlayer::Stop() {
    if (m_Player) m_Player->Stop();
}

// The control is pinned to the top left corner and covers the whole client area.
void CZeltaMediaPlayer::FitToClient() {
    if (m_Player) m_Player->SetSize(0, 0, GetClientSize().x, GetClientSize().y);
}

// Only the start page is shown, and so loaded, at once. The document windows and the player are
// created hidden and load nothing until their own Show, which keeps startup from opening every
// document. Each document window gets its own copy of pauseUntil. The returned pointers are plain
// ones; a non-null parent destroys these windows along with itself.
HelpWindows CreateHelpWindows(wxWindow* parent, const std::wstring& startFolder,
                              std::function<void(double)> pauseUntil) {
    HelpWindows windows;
    windows.m_StartPage = new CWebBrowserStart(parent, StartPagePath(startFolder));
    windows.m_StartPage->Show();
    for (const std::wstring& path : HelpDocumentPaths(startFolder))
        windows.m_HelpDocuments.push_back(new CWebBrowser(parent, path, pauseUntil));
    windows.m_Videos.push_back(new CZeltaMediaPlayer(parent, TutorialVideoPath(startFolder)));
    return windows;
}
