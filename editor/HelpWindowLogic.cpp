/*
 * Defers the loading of a help window's content to its first showing and remembers that in a flag.
 * Later showings only bring the window forward, and resizing is ignored until there is content to
 * fit.
 */
#include "editor/HelpWindowLogic.h"

#include <vector>

// With the clock at 100 seconds, the first call asks for a pause until 110. Navigate reports no
// result, so the flag is set even if the page failed to load, and later calls do not try again.
int DocumentBrowserLogic::Show() {
    if (!m_Loaded) {
        m_Browser.Navigate(m_Path);
        m_Browser.FitToClient();
        m_Loaded = true;
        // A first document takes the machine for a while; the view does not draw meanwhile.
        if (m_PauseUntil && m_Now) m_PauseUntil(m_Now() + kDocumentPauseSeconds);
    }
    m_Window.ShowNormal();
    return 1;
}

void DocumentBrowserLogic::OnSize() {
    if (m_Loaded) m_Browser.FitToClient();
}

int StartPageLogic::Show() {
    if (!m_Loaded) {
        if (m_HideButtons) m_HideButtons();
        m_Browser.Navigate(m_LocalPage);
        m_Browser.FitToClient();
        m_Loaded = true;
    }
    m_Window.ShowNormal();
    return 1;
}

void StartPageLogic::OnSize() {
    if (m_Loaded) m_Browser.FitToClient();
}

// Playback starts only on the first showing; showing the window again after Close does not restart
// it.
int TutorialPlayerLogic::Show() {
    if (!m_Created) {
        m_Player.Open(m_Path);
        m_Player.Play();
        m_Player.FitToClient();
        m_Created = true;
    }
    m_Window.ShowNormal();
    return 1;
}

void TutorialPlayerLogic::Close() {
    if (m_Created) m_Player.Stop();
    m_Window.HideWindow();
}

void TutorialPlayerLogic::OnSize() {
    if (m_Created) m_Player.FitToClient();
}

std::wstring StartPagePath(const std::wstring& startFolder) { return startFolder + L"/Textures/splash/page/news.htm"; }

std::vector<std::wstring> HelpDocumentPaths(const std::wstring& startFolder) {
    std::vector<std::wstring> paths;
    // Each name brings its own leading slash, so startFolder is expected without a trailing one.
    for (const wchar_t* name : {L"/Doc/Overview.pdf", L"/Doc/CameraControl.pdf", L"/Doc/Terrain.pdf",
                                L"/Doc/Environment.pdf", L"/Doc/Architecture.pdf", L"/Doc/Materials.pdf",
                                L"/Doc/PathBuilder.pdf", L"/Doc/CustomScenery.pdf", L"/Doc/ImportExport.pdf"})
        paths.push_back(startFolder + name);
    return paths;
}

std::wstring TutorialVideoPath(const std::wstring& startFolder) { return startFolder + L"/Doc/Quickstart.wmv"; }
