/*
 * Checks the SDL-to-window-message translation, the display queries, the desktop system's quit and
 * keyboard hook state, the frame arithmetic and the table-driven graphics object. The translation,
 * frame, hook and table tests build their input in memory and need no screen. The close-request
 * test opens a real window and skips without one, while the display tests first assert what must
 * hold on a headless machine. Where a call fills an output, the test also pins down what a refusal
 * returns.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "sys/gfx/TableGraphics.h"
#include "sys/window/Displays.h"
#include "sys/window/LocalDesktopSystem.h"
#include "sys/window/RecordingWindow.h"
#include "sys/window/SdlWindow.h"

namespace sys::window {
namespace {

// One event object is reused from step to step, so a field keeps its value until a step changes
// it: the release below is still the right button at (10, -3). The coordinates are read back as
// signed 16-bit words because a drag can leave the window, where y is negative.
TEST(SdlWindow, MouseEventsBecomeWindowMessages) {
    SDL_Event event{};
    WindowMessage m;
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_RIGHT;
    event.button.clicks = 1;
    event.button.x = 10;
    event.button.y = -3;
    // The key state passed in holds Shift alone, yet the message must also carry MK_RBUTTON: a
    // press counts its own button as down.
    ASSERT_TRUE(SdlWindow::TranslateMouseEvent(event, MK_SHIFT, &m));
    EXPECT_EQ(m.message, WM_RBUTTONDOWN);
    EXPECT_EQ(m.wParam, std::uintptr_t(MK_RBUTTON | MK_SHIFT));
    EXPECT_EQ(LowWordSigned(std::uintptr_t(m.lParam)), 10);
    EXPECT_EQ(HighWordSigned(std::uintptr_t(m.lParam)), -3);

    event.type = SDL_MOUSEBUTTONUP;
    // The reverse for a release: the state passed in still has the right button down, and the
    // translation has to take it out while leaving the left one.
    ASSERT_TRUE(SdlWindow::TranslateMouseEvent(event, MK_RBUTTON | MK_LBUTTON, &m));
    EXPECT_EQ(m.message, WM_RBUTTONUP);
    EXPECT_EQ(m.wParam, std::uintptr_t(MK_LBUTTON));

    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_X2;
    // A click count of 2 turns the press into the double-click message. The X buttons share one
    // message, so the high word of wParam says which of them it was.
    event.button.clicks = 2;
    ASSERT_TRUE(SdlWindow::TranslateMouseEvent(event, 0, &m));
    EXPECT_EQ(m.message, WM_XBUTTONDBLCLK);
    EXPECT_EQ(m.wParam, (std::uintptr_t(XBUTTON2) << 16) | MK_XBUTTON2);

    // The button and wheel events share the storage of one union, so it is cleared before the
    // wheel fields are used.
    event = {};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = -1;
    ASSERT_TRUE(SdlWindow::TranslateMouseEvent(event, MK_MBUTTON, &m));
    EXPECT_EQ(m.message, WM_MOUSEWHEEL);
    // One notch towards the user is -1 in SDL and -120 in the high word, with the held buttons in
    // the low word.
    EXPECT_EQ(HighWordSigned(m.wParam), -WHEEL_DELTA);
    EXPECT_EQ(m.wParam & 0xFFFF, std::uintptr_t(MK_MBUTTON));

    event.type = SDL_KEYDOWN;
    // An event that is not a mouse event is refused, and the refusal must also work with no
    // message to write to.
    EXPECT_FALSE(SdlWindow::TranslateMouseEvent(event, 0, &m));
    EXPECT_FALSE(SdlWindow::TranslateMouseEvent(event, 0, nullptr));
}

// A click shorter than a frame: its release waits for the next pump, so a program reading the
// buttons once a frame sees the button down in one frame.
TEST(SdlWindow, AReleaseWaitsForTheNextPumpOnlyAfterAPressOfTheSamePump) {
    // Each case is one pump: its messages in order of arrival and, at the same index, whether that
    // message is a release to hold back. The two X button cases differ in the released button
    // alone: pressing X2 holds back a release of X2 but not one of X1.
    const struct {
        std::vector<WindowMessage> pump;
        std::vector<bool> kept;
    } cases[] = {
        {{{WM_LBUTTONDOWN, MK_LBUTTON, 0}, {WM_LBUTTONUP, 0, 0}}, {false, true}},
        {{{WM_LBUTTONUP, 0, 0}}, {false}},  // pressed in an earlier pump
        {{{WM_RBUTTONDBLCLK, MK_RBUTTON, 0}, {WM_RBUTTONUP, 0, 0}}, {false, true}},
        {{{WM_LBUTTONDOWN, MK_LBUTTON, 0}, {WM_RBUTTONUP, MK_LBUTTON, 0}}, {false, false}},
        {{{WM_MBUTTONDOWN, MK_MBUTTON, 0}, {WM_MOUSEMOVE, MK_MBUTTON, 0}, {WM_MBUTTONUP, 0, 0}}, {false, false, true}},
        {{{WM_XBUTTONDOWN, (XBUTTON2 << 16) | MK_XBUTTON2, 0}, {WM_XBUTTONUP, XBUTTON1 << 16, 0}}, {false, false}},
        {{{WM_XBUTTONDOWN, (XBUTTON2 << 16) | MK_XBUTTON2, 0}, {WM_XBUTTONUP, XBUTTON2 << 16, 0}}, {false, true}},
    };
    for (const auto& c : cases) {
        // The mask gathers the buttons pressed so far and is passed from message to message. It
        // starts at zero for each case, as for a new pump, so that a press in one case cannot hold
        // back a release in the next.
        std::uint32_t pressed = 0;
        for (std::size_t i = 0; i < c.pump.size(); ++i)
            EXPECT_EQ(SdlWindow::ReleasesAPressOfThisPump(c.pump[i], &pressed), c.kept[i])
                << "message " << i << " (" << std::hex << c.pump[i].message << ")";
    }
}

TEST(SdlWindow, AnEngineCloseRequestArrivesAsWmClose) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    auto window = SdlWindow::Create(L"Close", 0, 0, 32, 32, 0);
    if (!window) GTEST_SKIP() << "SDL2 could not open a window on this display";
    sys::gfx::IWindowTarget* target = window->GetTarget();
    if (!target) GTEST_SKIP() << "the display offers no OpenGL drawable";
    std::vector<std::uint32_t> seen;
    // The first pump drains what opening the window queued, and clearing the list afterwards means
    // that a WM_CLOSE found below came from the request.
    window->PumpMessages([&](const WindowMessage& m) { seen.push_back(m.message); });
    seen.clear();
    target->RequestClose();
    window->PumpMessages([&](const WindowMessage& m) { seen.push_back(m.message); });
    // The message is searched for instead of compared with the whole list, as the display may
    // deliver others in the same pump.
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::uint32_t(WM_CLOSE)), seen.end());
}

TEST(Displays, ModesWithOrWithoutADisplay) {
    const gfx::DisplaySetup setup = QueryDisplays();
    // There is no skip here: the query has to give at least one mode and a usable desktop even
    // where no display exists.
    ASSERT_FALSE(setup.modes.empty());
    EXPECT_GT(setup.desktop.Width, 0u);
    EXPECT_NE(setup.desktop.Format, gfx::D3DFMT_UNKNOWN);
    const gfx::DisplaySetup headless = HeadlessDisplays();
    EXPECT_EQ(headless.desktop.Width, 1920u);
    EXPECT_EQ(headless.monitor, 0u);
}

TEST(Displays, TheDesktopSystemReportsTheDisplaysAsTheyAre) {
    LocalDesktopSystem desktop;
    gfx::DisplayMode mode;
    MonitorInfo info;
    const bool haveMode = desktop.GetDesktopMode(0, &mode), haveInfo = desktop.GetDisplayInfo(0, &info);
    EXPECT_EQ(haveMode, haveInfo) << "a display has both or neither";
    // Index 1000 stands for a display that does not exist. These refusals are checked before the
    // skip, so they also run on a headless machine.
    EXPECT_FALSE(desktop.GetDesktopMode(1000, &mode));
    EXPECT_FALSE(desktop.GetDisplayInfo(1000, &info));
    if (!haveMode) GTEST_SKIP() << "no display";
    EXPECT_EQ(std::uint32_t(info.monitor.right - info.monitor.left), mode.Width);
    EXPECT_EQ(std::uint32_t(info.monitor.bottom - info.monitor.top), mode.Height);
    EXPECT_TRUE(info.primary);
    // The work area lies inside the screen.
    EXPECT_GE(info.work.left, info.monitor.left);
    EXPECT_GE(info.work.top, info.monitor.top);
    EXPECT_LE(info.work.right, info.monitor.right);
    EXPECT_LE(info.work.bottom, info.monitor.bottom);
    // An empty work area could pass the four bounds above, so its width is checked too.
    EXPECT_LT(info.work.left, info.work.right);
}

TEST(LocalDesktopSystem, AQuitStaysPostedWithItsExitCode) {
    LocalDesktopSystem desktop;
    int exitCode = 5;
    // With no quit posted the exit code must be left alone, hence the 5 that has to survive the
    // call.
    EXPECT_FALSE(desktop.QuitPosted(&exitCode));
    EXPECT_EQ(exitCode, 5);
    desktop.PostQuitMessage(3);
    EXPECT_TRUE(desktop.QuitPosted(&exitCode));
    EXPECT_EQ(exitCode, 3);
    // Asking does not use up the quit: it is still reported after the call above has read it, and
    // the exit code may be left out.
    EXPECT_TRUE(desktop.QuitPosted());
}

TEST(Window, FrameAroundAClient) {
    const Rect client{0, 0, 640, 480};
    const Rect overlapped = AdjustWindowRect(client, WS_OVERLAPPEDWINDOW, false);
    EXPECT_LT(overlapped.left, 0);
    // The frame grows outwards from a client at (0, 0), so its left and top are negative, and the
    // caption pushes the top further out than the border.
    EXPECT_LT(overlapped.top, overlapped.left) << "the caption is above the border";
    const Rect popup = AdjustWindowRect(client, WS_POPUP | WS_VISIBLE, false);
    EXPECT_EQ(popup.right - popup.left, 640);
    const Rect menu = AdjustWindowRect(client, WS_POPUP, true);
    // A popup has no border, so the menu bar alone adds to the height: 480 + 20 = 500.
    EXPECT_EQ(menu.bottom - menu.top, 500);

    RecordingWindow window(640, 480, WS_OVERLAPPEDWINDOW);
    const Rect frame = window.GetWindowRect();
    // The size given is that of the whole frame. Ten more than the present frame must therefore
    // give a client of 640 + 10 = 650, with the height unchanged. SWP_NOMOVE makes the two zeros
    // for the position irrelevant.
    window.SetWindowPos(ZOrder::Topmost, 0, 0, frame.right - frame.left + 10, frame.bottom - frame.top, SWP_NOMOVE);
    EXPECT_EQ(window.clientWidth, 650);
    EXPECT_EQ(window.clientHeight, 480);
    EXPECT_TRUE(window.topmost);
}

TEST(LocalDesktopSystem, OneHookAtATime) {
    LocalDesktopSystem desktop;
    int seen = 0;
    const KeyboardHookHandle hook = desktop.InstallKeyboardHook([&](int, std::uintptr_t, const KeyboardHookRecord& r) {
        ++seen;
        // A nonzero result from the hook swallows the key, and Deliver reports that as true: 13 is
        // swallowed and 14 passes.
        return std::intptr_t(r.vkCode == 13);
    });
    ASSERT_NE(hook, 0u);
    // A second hook is refused with handle 0 and does not displace the first, which the two
    // deliveries below still reach.
    EXPECT_EQ(desktop.InstallKeyboardHook([](int, std::uintptr_t, const KeyboardHookRecord&) { return 0; }), 0u);
    EXPECT_TRUE(desktop.Deliver(13, 0));
    EXPECT_FALSE(desktop.Deliver(14, 0));
    EXPECT_EQ(seen, 2);
    // A handle that was not given out removes nothing, so the right one still works on the next
    // line.
    EXPECT_FALSE(desktop.RemoveKeyboardHook(hook + 1));
    EXPECT_TRUE(desktop.RemoveKeyboardHook(hook));
    EXPECT_FALSE(desktop.Deliver(13, 0));
    StickyKeys wrongSize;
    // The size field has to match the structure; any other value is refused for reading and for
    // writing.
    wrongSize.cbSize = 12;
    EXPECT_FALSE(desktop.GetStickyKeys(&wrongSize));
    EXPECT_FALSE(desktop.SetStickyKeys(wrongSize));
}

TEST(TableGraphics, PairsFormatsByLayout) {
    gfx::CapabilityTable table;
    gfx::CapabilityTable::Adapter adapter;
    adapter.desktop = {1024, 768, 60, gfx::D3DFMT_X8R8G8B8};
    adapter.modes = {{800, 600, 60, gfx::D3DFMT_R5G6B5}};
    // One default device entry, which answers for the HAL type in the checks below.
    adapter.devices.push_back({});
    adapter.backBufferFormats = {gfx::D3DFMT_A8R8G8B8, gfx::D3DFMT_R5G6B5};
    table.adapters.push_back(adapter);
    gfx::TableGraphics graphics(table);
    using gfx::D3DDEVTYPE_HAL;
    // The last argument asks for windowed use. The two formats differ in the alpha bits alone, so
    // they pair.
    EXPECT_EQ(graphics.CheckDeviceType(0, D3DDEVTYPE_HAL, gfx::D3DFMT_X8R8G8B8, gfx::D3DFMT_A8R8G8B8, true), S_OK);
    // Windowed use is tied to the desktop's format, here X8R8G8B8, so a 16-bit display format
    // fails. The same pair passes full screen below, where the adapter's 800 x 600 mode offers it.
    EXPECT_EQ(graphics.CheckDeviceType(0, D3DDEVTYPE_HAL, gfx::D3DFMT_R5G6B5, gfx::D3DFMT_R5G6B5, true),
              gfx::D3DERR_NOTAVAILABLE);
    EXPECT_EQ(graphics.CheckDeviceType(0, D3DDEVTYPE_HAL, gfx::D3DFMT_R5G6B5, gfx::D3DFMT_R5G6B5, false), S_OK);
    EXPECT_EQ(graphics.CheckDeviceType(0, D3DDEVTYPE_HAL, gfx::D3DFMT_R5G6B5, gfx::D3DFMT_A8R8G8B8, false),
              gfx::D3DERR_NOTAVAILABLE);
    EXPECT_EQ(graphics.CheckDeviceType(0, gfx::D3DDEVTYPE_REF, gfx::D3DFMT_X8R8G8B8, gfx::D3DFMT_A8R8G8B8, true),
              gfx::D3DERR_NOTAVAILABLE);
    // An adapter past the end of the table is a wrong call, unlike the reference device above,
    // which is merely unavailable.
    EXPECT_EQ(graphics.CheckDeviceType(1, D3DDEVTYPE_HAL, gfx::D3DFMT_X8R8G8B8, gfx::D3DFMT_A8R8G8B8, true),
              gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(graphics.GetAdapterModeCount(0, gfx::D3DFMT_R5G6B5), 1u);
    gfx::DisplayMode mode;
    // Modes count from 0 within a format, so with one R5G6B5 mode index 1 is past the end.
    EXPECT_EQ(graphics.EnumAdapterModes(0, gfx::D3DFMT_R5G6B5, 1, &mode), gfx::D3DERR_INVALIDCALL);

    // Without a maker, devices are recording devices that know how they were made.
    gfx::PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 4;
    gfx::IDevice* device = nullptr;
    ASSERT_EQ(graphics.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, gfx::D3DCREATE_MULTITHREADED, &pp, &device), S_OK);
    gfx::DeviceCreationParameters creation;
    ASSERT_EQ(device->GetCreationSettings(&creation), S_OK);
    EXPECT_EQ(creation.BehaviorFlags, std::uint32_t(gfx::D3DCREATE_MULTITHREADED));
    // The test holds the sole reference, so releasing it must bring the count to zero.
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(graphics.CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, nullptr), gfx::D3DERR_INVALIDCALL);
}

}  // namespace
}  // namespace sys::window
