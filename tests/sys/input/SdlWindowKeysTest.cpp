/*
 * Checks the two ways key events reach the shared SystemKeyboard(): injection through the desktop
 * object, and SDL events pumped by a real window. The window test pushes made-up SDL events into
 * the queue, lets PumpMessages handle them, then compares the keyboard state with the messages
 * passed to the handler. It needs a display and skips itself without one. Both tests clear the
 * shared keyboard when done.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "sys/input/SystemInput.h"
#include "sys/input/VirtualKeys.h"
#include "sys/window/LocalDesktopSystem.h"
#include "sys/window/SdlWindow.h"

namespace sys::input {
namespace {

// The program's desktop hands injected keys to the program's keyboard state.
TEST(DesktopInjection, ReachesTheProgramKeyboard) {
    sys::window::LocalDesktopSystem desktop;
    desktop.InjectKey(VK_ESCAPE, 0x45, KEYEVENTF_EXTENDEDKEY);
    EXPECT_TRUE(SystemKeyboard().IsDown(VK_ESCAPE));
    desktop.InjectKey(VK_ESCAPE, 0x45, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP);
    EXPECT_FALSE(SystemKeyboard().IsDown(VK_ESCAPE));
    // The desktop also records each injected call, so the press and the release make two entries.
    EXPECT_EQ(desktop.injected.size(), 2u);
    SystemKeyboard().Clear();
}

// The framework's SDL window feeds the keyboard state from its key events and passes them on as
// key messages; losing the focus lets every key go.
TEST(SdlWindowKeys, FeedTheKeyboardState) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    auto window = sys::window::SdlWindow::Create(L"Keys", 0, 0, 64, 64, 0);
    if (!window) GTEST_SKIP() << "SDL2 could not open a window on this display";
    Uint32 id = 0;
    // Pushed events must carry the window's SDL id, so this looks for the first id from 1 to 63
    // that names a live window.
    for (Uint32 candidate = 1; candidate < 64 && !id; ++candidate)
        if (SDL_GetWindowFromID(candidate)) id = candidate;
    ASSERT_NE(id, 0u);
    SystemKeyboard().Clear();

    auto push = [&](Uint32 type, SDL_Scancode scancode) {
        // The event starts zeroed and only the scancode is set, so the key has to be found from
        // keysym.scancode; keysym.sym stays 0.
        SDL_Event event{};
        event.type = type;
        event.key.windowID = id;
        event.key.keysym.scancode = scancode;
        SDL_PushEvent(&event);
    };
    std::vector<sys::window::WindowMessage> messages;
    auto handler = [&](const sys::window::WindowMessage& m) { messages.push_back(m); };
    // Opening a window queues events of its own. They are drained and their messages dropped
    // first, so the count of three below covers only the pushed keys.
    SDL_PumpEvents();
    window->PumpMessages(handler);
    messages.clear();

    push(SDL_KEYDOWN, SDL_SCANCODE_W);
    push(SDL_KEYDOWN, SDL_SCANCODE_F5);
    push(SDL_KEYUP, SDL_SCANCODE_F5);
    window->PumpMessages(handler);
    EXPECT_TRUE(SystemKeyboard().IsDown('W'));
    EXPECT_FALSE(SystemKeyboard().IsDown(VK_F1 + 4));
    // The IsDown call above does not use up the low bit; only Query does, so the tap still reads
    // as 1.
    EXPECT_EQ(SystemKeyboard().Query(VK_F1 + 4), 1) << "a tap between two reads still counts";
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, sys::window::WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, std::uintptr_t{'W'});
    EXPECT_EQ(messages[2].message, sys::window::WM_KEYUP);

    // No key-up for W was ever pushed, so only the focus loss can release it. Otherwise a key let
    // go while another window has the focus would stay down.
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = id;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    window->PumpMessages(handler);
    EXPECT_FALSE(SystemKeyboard().IsDown('W'));
    SystemKeyboard().Clear();
}

}  // namespace
}  // namespace sys::input
