// The help windows load once, on their first showing; documents pause the frame loop then.
#include "editor/HelpWindowLogic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records every call of the browser, the player and the window in one log.
struct Recorder : IHelpBrowser, IHelpPlayer, IHelpWindow {
    void Navigate(const std::wstring& address) override { log.push_back(L"navigate " + address); }
    void FitToClient() override { log.push_back(L"fit"); }
    void Open(const std::wstring& path) override { log.push_back(L"open " + path); }
    void Play() override { log.push_back(L"play"); }
    void Stop() override { log.push_back(L"stop"); }
    void ShowNormal() override { log.push_back(L"show"); }
    void HideWindow() override { log.push_back(L"hide"); }
    // Shared by the three interfaces, so a test can check the order between calls to different
    // objects, such as fitting the page before the window is shown.
    std::vector<std::wstring> log;
};
using Log = std::vector<std::wstring>;

TEST(HelpWindows, ADocumentNavigatesOnceAndOnlyItsFirstShowingPausesDrawing) {
    Recorder r;
    double now = 100.0;
    std::vector<double> pauses;
    // Both hooks capture by reference: the test moves the clock by assigning now, and the end time
    // handed to the pause hook lands in pauses. The first showing at 100.0 gives 110.0, ten
    // seconds later.
    DocumentBrowserLogic document(
        L"/zd/Doc/Terrain.pdf", r, r, [&] { return now; }, [&](double t) { pauses.push_back(t); });
    document.OnSize();  // not loaded: the control is left alone
    EXPECT_TRUE(r.log.empty());
    EXPECT_EQ(document.Show(), 1);
    EXPECT_EQ(r.log, (Log{L"navigate /zd/Doc/Terrain.pdf", L"fit", L"show"}));
    EXPECT_EQ(pauses, (std::vector<double>{110.0}));
    r.log.clear();
    // With the clock at 500 a second pause would add another entry, so the unchanged size of
    // pauses shows that a later showing leaves the frame loop alone.
    now = 500.0;
    document.Show();
    document.OnSize();
    EXPECT_EQ(r.log, (Log{L"show", L"fit"}));
    EXPECT_EQ(pauses.size(), 1u);
}

TEST(HelpWindows, TheStartPageShowsTheLocalPageWithItsButtonsHidden) {
    Recorder r;
    // The hook writes into the recorder's log too, which pins the hiding of the buttons before the
    // navigation.
    StartPageLogic start(StartPagePath(L"/zd"), r, r, [&] { r.log.push_back(L"hide buttons"); });
    EXPECT_EQ(start.LocalPage(), L"/zd/Textures/splash/page/news.htm");
    start.Show();
    start.Show();
    EXPECT_EQ(r.log, (Log{L"hide buttons", L"navigate /zd/Textures/splash/page/news.htm", L"fit", L"show", L"show"}));
}

TEST(HelpWindows, ThePlayerPlaysOnItsFirstShowingAndStopsWhenClosed) {
    Recorder r;
    TutorialPlayerLogic player(TutorialVideoPath(L"/zd"), r, r);
    player.Close();  // never shown: nothing to stop
    EXPECT_EQ(r.log, (Log{L"hide"}));
    r.log.clear();
    player.Show();
    player.Close();
    player.Show();
    // The second showing adds just "show": the player was stopped by the closing, yet the video is
    // not opened, played or fitted again.
    EXPECT_EQ(r.log, (Log{L"open /zd/Doc/Quickstart.wmv", L"play", L"fit", L"show", L"stop", L"hide", L"show"}));
}

TEST(HelpWindows, DocumentsInHelpMenuOrder) {
    const auto paths = HelpDocumentPaths(L"/zd");
    ASSERT_EQ(paths.size(), 9u);
    EXPECT_EQ(paths.front(), L"/zd/Doc/Overview.pdf");
    EXPECT_EQ(paths[3], L"/zd/Doc/Environment.pdf");
    EXPECT_EQ(paths.back(), L"/zd/Doc/ImportExport.pdf");
}

}  // namespace
