#pragma once
// What the help windows do, over small interfaces a test can fake: a documentation window loads
// its document the first time it is shown (and then pauses the frame loop for 10 seconds), the
// start page loads the local news page, and the tutorial player opens and plays its video the
// first time and stops it when closed. Later showings bring the window back as it was.
#include <functional>
#include <string>
#include <vector>

// The hosted browser.
class IHelpBrowser {
public:
    virtual ~IHelpBrowser() = default;
    virtual void Navigate(const std::wstring& address) = 0;
    // Covers the window's client area and repaints.
    virtual void FitToClient() = 0;
};

// The hosted video player.
class IHelpPlayer {
public:
    virtual ~IHelpPlayer() = default;
    virtual void Open(const std::wstring& path) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void FitToClient() = 0;
};

// The window itself.
class IHelpWindow {
public:
    virtual ~IHelpWindow() = default;
    virtual void ShowNormal() = 0;
    virtual void HideWindow() = 0;
};

inline constexpr double kDocumentPauseSeconds = 10.0;

class DocumentBrowserLogic {
public:
    // now: the program's clock in seconds; pauseUntil: the frame loop's pause.
    DocumentBrowserLogic(std::wstring path, IHelpBrowser& browser, IHelpWindow& window, std::function<double()> now,
                         std::function<void(double)> pauseUntil)
        : m_Path(std::move(path)),
          m_Browser(browser),
          m_Window(window),
          m_Now(std::move(now)),
          m_PauseUntil(std::move(pauseUntil)) {}
    // Returns 1.
    int Show();
    void OnSize();
    bool IsLoaded() const { return m_Loaded; }
    const std::wstring& Path() const { return m_Path; }

private:
    std::wstring m_Path;
    IHelpBrowser& m_Browser;
    IHelpWindow& m_Window;
    std::function<double()> m_Now;
    std::function<void(double)> m_PauseUntil;
    bool m_Loaded = false;
};

class StartPageLogic {
public:
    // hideButtons: hides the page's two buttons. No online address is set: the start page
    // always shows the local page, and does not pause the frame loop.
    StartPageLogic(std::wstring localPage, IHelpBrowser& browser, IHelpWindow& window,
                   std::function<void()> hideButtons)
        : m_LocalPage(std::move(localPage)),
          m_Browser(browser),
          m_Window(window),
          m_HideButtons(std::move(hideButtons)) {}
    int Show();
    void OnSize();
    bool IsLoaded() const { return m_Loaded; }
    const std::wstring& LocalPage() const { return m_LocalPage; }

private:
    std::wstring m_LocalPage;
    IHelpBrowser& m_Browser;
    IHelpWindow& m_Window;
    std::function<void()> m_HideButtons;
    bool m_Loaded = false;
};

class TutorialPlayerLogic {
public:
    TutorialPlayerLogic(std::wstring path, IHelpPlayer& player, IHelpWindow& window)
        : m_Path(std::move(path)), m_Player(player), m_Window(window) {}
    int Show();
    // Stops the video when there is one, then hides the window; its position stays.
    void Close();
    void OnSize();
    bool IsCreated() const { return m_Created; }

private:
    std::wstring m_Path;
    IHelpPlayer& m_Player;
    IHelpWindow& m_Window;
    bool m_Created = false;
};

// The start page's and documents' paths under the program's folder, in Help menu order.
std::wstring StartPagePath(const std::wstring& startFolder);
std::vector<std::wstring> HelpDocumentPaths(const std::wstring& startFolder);
std::wstring TutorialVideoPath(const std::wstring& startFolder);
