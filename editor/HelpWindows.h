#pragma once
// The editor's help windows beside its main frame: the start page with the news, one
// documentation window per help document, and the tutorial player. Each loads its content the
// first time it is shown (HelpWindowLogic); the browser is a wxWebView, the player a wxMediaCtrl.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "editor/HelpWindowLogic.h"

class wxButton;
class wxMediaCtrl;
class wxWebView;

// The browser control: a wxWebView filling its window, made when it first navigates.
class CExplorer1 : public IHelpBrowser {
public:
    explicit CExplorer1(wxWindow* host);
    void Navigate(const std::wstring& address) override;
    void FitToClient() override;
    wxWebView* GetView() const { return m_View; }

private:
    wxWindow* m_Host;
    wxWebView* m_View = nullptr;
};

class CWebBrowser : public wxDialog, private IHelpWindow {
public:
    // pauseUntil: the frame loop's pause, given the program's clock plus 10 s on the first showing.
    CWebBrowser(wxWindow* parent, std::wstring documentPath, std::function<void(double)> pauseUntil);
    int Show();
    bool IsLoaded() const { return m_Logic.IsLoaded(); }
    wxWebView* GetBrowser() const { return m_Browser.GetView(); }

private:
    void ShowNormal() override;
    void HideWindow() override { wxDialog::Hide(); }

    CExplorer1 m_Browser;
    DocumentBrowserLogic m_Logic;
};

class CWebBrowserStart : public wxDialog, private IHelpWindow {
public:
    CWebBrowserStart(wxWindow* parent, std::wstring localPage);
    int Show();
    bool IsLoaded() const { return m_Logic.IsLoaded(); }
    wxWebView* GetBrowser() const { return m_Browser.GetView(); }
    wxButton* GetButton(int index) const { return m_Buttons[index]; }

private:
    void ShowNormal() override;
    void HideWindow() override { wxDialog::Hide(); }

    wxButton* m_Buttons[2] = {};
    CExplorer1 m_Browser;
    StartPageLogic m_Logic;
};

class CZeltaMediaPlayer : public wxDialog, private IHelpWindow, private IHelpPlayer {
public:
    CZeltaMediaPlayer(wxWindow* parent, std::wstring videoPath);
    int Show();
    bool IsCreated() const { return m_Logic.IsCreated(); }
    wxMediaCtrl* GetPlayer() const { return m_Player; }

private:
    void ShowNormal() override;
    void HideWindow() override { wxDialog::Hide(); }
    void Open(const std::wstring& path) override;
    void Play() override;
    void Stop() override;
    void FitToClient() override;

    wxMediaCtrl* m_Player = nullptr;
    TutorialPlayerLogic m_Logic;
};

// The windows the start-up makes: the start page (shown), the nine documents and the player
// (hidden), under the program's folder.
struct HelpWindows {
    CWebBrowserStart* m_StartPage = nullptr;
    std::vector<CWebBrowser*> m_HelpDocuments;  // in Help menu order
    std::vector<CZeltaMediaPlayer*> m_Videos;
};
HelpWindows CreateHelpWindows(wxWindow* parent, const std::wstring& startFolder,
                              std::function<void(double)> pauseUntil);
