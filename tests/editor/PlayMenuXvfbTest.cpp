// The editor's Play menu, chosen from the menu bar with the pointer: Play › Campaign starts the
// play program in a window of its own on the editor's data, the editor keeps answering its menus
// while the game runs, and closing the game's window ends the game. Play › Kids Campaign starts
// the game in the Kids theme.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "editor/Actions.h"
#include "editor/MainFrame.h"
#include "editor/PaneTable.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ScreenRead.h"

// Last: Xlib's macros would clash with the names above.
#include "tests/XWindows.h"

namespace {

using editor_test::ChooseMenuItem;
using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

using x_windows::FoundWindow;

// The editor's events and frames run while we wait, as they would for a person.
bool PumpFor(int seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// The game's window titled `title` once it shows, the editor running meanwhile; nothing after a
// minute.
std::optional<FoundWindow> WaitForWindow(Display* display, const char* title) {
    std::optional<FoundWindow> found;
    PumpFor(60, [&] {
        found = x_windows::FindTitled(display, DefaultRootWindow(display), title);
        return found.has_value();
    });
    return found;
}

// Asks the game's window to close, as a window manager's close box does, and waits for the game
// to end; a game still running then is stopped.
void CloseAndWait(Display* display, const FoundWindow& game) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = game.window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, game.window, False, NoEventMask, &close);
    XFlush(display);
    EXPECT_TRUE(PumpFor(30, [&] { return kill(static_cast<pid_t>(game.pid), 0) != 0; })) << "the game kept running";
    if (kill(static_cast<pid_t>(game.pid), 0) == 0) kill(static_cast<pid_t>(game.pid), SIGKILL);
}

TEST(PlayMenu, CampaignStartsTheGameWindowAndTheEditorKeepsRunning) {
    ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_play_menu", g_Sink));
    struct Stop {
        ~Stop() { InProcessEditor::Stop(); }
    } stop;
    InProcessEditor::Pump(3);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);

    ASSERT_TRUE(ChooseMenuItem(*FindAction(kCommandPlayCampaign)));
    const std::optional<FoundWindow> game = WaitForWindow(display, "Zelta Game - Campaign");
    ASSERT_TRUE(game) << "no game window appeared";
    EXPECT_TRUE(g_Sink.messages.empty());
    ASSERT_GT(game->pid, 0);
    EXPECT_NE(game->pid, static_cast<long>(getpid())) << "the game runs as a process of its own";

    // The game draws: its window's middle is not the black of an empty window for long.
    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, game->window, &attributes));
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, game->window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const wxRect area(x + attributes.width / 4, y + attributes.height / 4, attributes.width / 2, attributes.height / 2);
    EXPECT_TRUE(PumpFor(60, [&] {
        const wxImage picture = editor_test::ReadScreenArea(area);
        const unsigned char* p = picture.GetData();
        for (int i = 0; i < picture.GetWidth() * picture.GetHeight() * 3; ++i)
            if (p[i] > 40) return true;
        return false;
    })) << "the game window stays black";

    // The editor answers its menus meanwhile: Tools › Options shows the options pane.
    wxWindow* options = InProcessEditor::Frame()->FindPane(OptionsPane().id);
    ASSERT_NE(options, nullptr);
    const bool shown = InProcessEditor::Frame()->IsPaneShown(options);
    // The game's window may lie over the editor's menu bar: the editor comes to the front first,
    // as a click on it brings it for a person.
    ::testing::AssertionResult chosen = ::testing::AssertionFailure();
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
        InProcessEditor::Frame()->Raise();
        PumpFor(1, [] { return false; });
        chosen = ChooseMenuItem(*FindAction(33013));
    }
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(PumpFor(10, [&] { return InProcessEditor::Frame()->IsPaneShown(options) != shown; }));
    EXPECT_EQ(kill(static_cast<pid_t>(game->pid), 0), 0) << "the game ended with the editor's menu";

    // Closing the game's window, as a window manager's close box does, ends the game.
    CloseAndWait(display, *game);

    // Play › Kids Campaign starts the game in the Kids theme.
    InProcessEditor::Frame()->Raise();
    PumpFor(1, [] { return false; });
    ASSERT_TRUE(ChooseMenuItem(*FindAction(kCommandPlayKids)));
    const std::optional<FoundWindow> kids = WaitForWindow(display, "Zelta Game - Campaign (Kids)");
    ASSERT_TRUE(kids) << "no Kids game window appeared";
    EXPECT_TRUE(g_Sink.messages.empty());
    CloseAndWait(display, *kids);
    XCloseDisplay(display);
}

}  // namespace
