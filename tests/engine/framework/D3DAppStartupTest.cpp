/*
 * Checks how the framework starts: parsing the command line, initialising, taking or opening a
 * window, and changing the device. Each step leaves its result in one global state, which the
 * accessors read back. Setting a window needs a successful initialisation first, while
 * D3DAppCreateWindow runs it by itself when needed. Tests on the fixture use a recorded desktop
 * and count the windows and graphics objects made; the last test sets up its own platform and
 * draws into a real window.
 */
#include <cmath>

#include "engine/framework/D3DAppEnumeration.h"
#include "tests/engine/framework/FrameworkFixture.h"

namespace Zelta::testing {
namespace {

TEST_F(FrameworkTest, AccessorsLockOnlyWhileThreadSafe) {
    // Touching the state first keeps whatever its first use does to the lock out of the count
    // taken next.
    D3DAppGetState();
    const auto before = D3DAppGetLock().Entries();
    D3DAppGetExitCode();
    EXPECT_EQ(D3DAppGetLock().Entries(), before + 1) << "the flag starts set";

    // A device change follows the new behaviour flags: multithreaded keeps the lock.
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    auto view = MakeView();
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    D3DAppDeviceSettings settings;
    settings.DeviceType = D3DDEVTYPE_HAL;
    settings.AdapterFormat = D3DFMT_X8R8G8B8;
    settings.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED;
    settings.pp.Windowed = true;
    settings.pp.BackBufferWidth = 800;
    settings.pp.BackBufferHeight = 600;
    settings.pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_TRUE(D3DAppGetThreadSafe());
    // Counted anew, because initialising and changing the device may enter the lock any number of
    // times.
    auto mark = D3DAppGetLock().Entries();
    D3DAppGetExitCode();
    EXPECT_EQ(D3DAppGetLock().Entries(), mark + 1);

    // The editor's device is not multithreaded: from then on no accessor locks.
    settings.BehaviorFlags = D3DCREATE_HARDWARE_VERTEXPROCESSING;
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_FALSE(D3DAppGetThreadSafe());
    mark = D3DAppGetLock().Entries();
    D3DAppGetExitCode();
    D3DAppIsMouseButtonDown(1);
    EXPECT_EQ(D3DAppGetLock().Entries(), mark);
}

TEST_F(FrameworkTest, InitAsTheEditorCallsItSavesRecordsAndParsesNothing) {
    SetCommandLine({L"zelta", L"-width:800", L"-noerrormsgboxes"});
    desktop.sticky.dwFlags = 0x7E;
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    EXPECT_EQ(D3DAppGetStartupStickyKeys().dwFlags, 0x7Eu);
    EXPECT_EQ(D3DAppGetStartupToggleKeys().dwFlags, desktop.toggle.dwFlags);
    EXPECT_EQ(D3DAppGetStartupFilterKeys().cbSize, 24u);
    EXPECT_EQ(desktop.timerPeriod, 1u);
    EXPECT_EQ(D3DAppGetOverrideWidth(), 0);
    // This comes from the third argument of D3DAppInit. The first argument switches parsing off,
    // so neither -width:800 nor -noerrormsgboxes has a say.
    EXPECT_FALSE(D3DAppGetShowMsgBoxOnError());
    EXPECT_FALSE(D3DAppGetHandleDefaultHotkeys());
    EXPECT_TRUE(D3DAppGetHandleAltEnter());
    EXPECT_TRUE(D3DAppGetInited());
    EXPECT_NE(D3DAppGetD3D(), nullptr);
    // Nothing on the desktop was changed by starting up.
    EXPECT_EQ(desktop.Count("Set"), 0);
    EXPECT_EQ(D3DAppGetTime(), 0.0);
    EXPECT_EQ(D3DAppGetElapsedTime(), 0.0f);
}

TEST_F(FrameworkTest, CommandLineTable) {
    struct Case {
        std::wstring argument;
        std::int32_t width, adapter;
        float frameTime;
    };
    // Names match without regard to case and only as a whole, after - or /; the value follows a
    // colon. A missing value leaves the default, except for constantframetime, which then takes
    // 0.0333. A number too large for 32 bits ends at 0x7FFFFFFF, and text after a space is
    // ignored.
    const Case cases[] = {
        {L"-width:800", 800, -1, 0.0f},
        {L"-WIDTH:800", 800, -1, 0.0f},
        {L"-widthx", 0, -1, 0.0f},
        {L"-width", 0, -1, 0.0f},
        {L"-constantframetime", 0, -1, 0.0333f},
        {L"/constantframetime:0.05", 0, -1, 0.05f},
        {L"/adapter:1 extra", 0, 1, 0.0f},
        {L"width:800", 0, -1, 0.0f},
        {L"-unknown:3", 0, -1, 0.0f},
        {L"-width:99999999999", 0x7FFFFFFF, -1, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(sys::os::WideToUtf8(c.argument));
        // Overrides live in the global state, so without this a row would inherit the ones set by
        // the row before.
        D3DAppDestroyState();
        D3DAppParseCommandLine({L"zelta.exe", c.argument});
        EXPECT_EQ(D3DAppGetOverrideWidth(), c.width);
        EXPECT_EQ(D3DAppGetOverrideAdapterOrdinal(), c.adapter);
        EXPECT_NEAR(D3DAppGetOverrideConstantTimePerFrame(), c.frameTime, 1e-6);
        EXPECT_EQ(D3DAppGetOverrideConstantFrameTime(), c.frameTime != 0.0f);
        if (c.frameTime != 0.0f) {
            EXPECT_NEAR(D3DAppGetTimePerFrame(), c.frameTime, 1e-6);
        }
    }
    // A long value is cut at 255 characters before it is read.
    D3DAppDestroyState();
    D3DAppParseCommandLine({L"zelta", L"-height:" + std::wstring(300, L'7')});
    // 255 characters of sevens are still far beyond 32 bits, so the cut value ends at the same
    // maximum instead of wrapping.
    EXPECT_EQ(D3DAppGetOverrideHeight(), 0x7FFFFFFF);
}

TEST_F(FrameworkTest, SecondInitAfterAFailedOneRunsAgain) {
    failGraphics = true;
    ASSERT_EQ(D3DAppInit(false, false, true), D3DAPPERR_NODIRECT3D);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].caption, L"DirectX Application");
    EXPECT_EQ(D3DAppGetExitCode(), 2);
    // The automatic calls refuse after a failed initialisation ...
    auto view = MakeView();
    EXPECT_EQ(D3DAppSetWindow(view, view, view), E_FAIL);
    EXPECT_EQ(D3DAppCreateWindow(), E_FAIL);
    // ... an explicit one runs again.
    failGraphics = false;
    EXPECT_EQ(D3DAppInit(false, false, false), S_OK);
    // One failed attempt and one good one. The two refused calls in between made none, so a failed
    // start is repeated only when D3DAppInit is called outright.
    EXPECT_EQ(graphicsCreated, 2);
}

TEST_F(FrameworkTest, SetWindowWithANullWindowChangesNothing) {
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    auto view = MakeView();
    // The check comes before anything is stored: the valid first and third windows are not kept
    // either.
    EXPECT_EQ(D3DAppSetWindow(view, nullptr, view), E_INVALIDARG);
    EXPECT_EQ(D3DAppGetFocusWindow(), nullptr);
    EXPECT_EQ(D3DAppGetWindowedDeviceWindow(), nullptr);
    EXPECT_FALSE(D3DAppGetWindowCreated());

    view->text = std::wstring(300, L'T');
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    EXPECT_EQ(D3DAppGetWindowTitle().size(), 255u);
    // Before any device change the device window is the full-screen one: the view.
    EXPECT_EQ(D3DAppGetDeviceWindow(), view);
}

TEST_F(FrameworkTest, WindowsAreHeldWeakly) {
    ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
    auto view = MakeView();
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    view.reset();
    // The test held the only strong reference. A framework that kept one too would keep the window
    // alive, so callers must expect null here.
    EXPECT_EQ(D3DAppGetDeviceWindow(), nullptr);
    D3DAppShutdown();  // the close finds no window
}

TEST_F(FrameworkTest, MouseButtonCodes) {
    // Two sets of Windows codes lead to the same flags: virtual keys (1, 2, 4, 5, 6) and the masks
    // of mouse messages (16, 32, 64). 0 and 3 name no single button and fall back to the left one.
    const struct {
        std::uint8_t code;
        int flag;  // index: left, middle, right, first extra, second extra
    } cases[] = {{0, 0}, {1, 0}, {3, 0}, {2, 2}, {4, 1}, {16, 1}, {5, 3}, {32, 3}, {6, 4}, {64, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.code));
        for (int flag = 0; flag < 5; ++flag) {
            // One flag at a time, so each code is shown to answer to its own button and to ignore
            // the other four.
            D3DAppGetState().MouseButtons[flag] = 1;
            EXPECT_EQ(D3DAppIsMouseButtonDown(c.code), flag == c.flag);
            D3DAppClearMouseButtons();
            EXPECT_FALSE(D3DAppIsMouseButtonDown(c.code));
        }
    }
}

TEST_F(FrameworkTest, SettingsBeforeAChangeAreZero) {
    const D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
    EXPECT_EQ(settings.AdapterOrdinal, 0u);
    EXPECT_EQ(settings.DeviceType, 0u);
    EXPECT_EQ(settings.AdapterFormat, D3DFMT_UNKNOWN);
    EXPECT_EQ(settings.BehaviorFlags, 0u);
    EXPECT_EQ(settings.pp.BackBufferWidth, 0u);
    EXPECT_EQ(settings.pp.BackBufferCount, 0u);
    EXPECT_FALSE(settings.pp.Windowed);
    EXPECT_FALSE(D3DAppIsWindowed());
}

TEST_F(FrameworkTest, OwnWindowTakesTheOverrides) {
    SetCommandLine({L"zelta", L"-width:320", L"-height:200", L"-startx:5"});
    ASSERT_EQ(D3DAppCreateWindow(), S_OK);  // initialises with parsing on the way
    ASSERT_EQ(ownWindows.size(), 1u);
    const auto& window = *ownWindows[0];
    EXPECT_EQ(window.text, L"Brakfell - Holvik");
    EXPECT_EQ(window.clientWidth, 320);
    EXPECT_EQ(window.clientHeight, 200);
    EXPECT_EQ(window.x, 5);
    EXPECT_EQ(window.style, sys::window::WS_POPUP | sys::window::WS_VISIBLE);
    // -startx:5 alone is enough to give up the default position; no -starty was passed.
    EXPECT_FALSE(D3DAppGetWindowCreatedWithDefaultPositions());
    EXPECT_EQ(D3DAppGetWindowTitle(), L"Direct3D Window");
    EXPECT_EQ(D3DAppGetFocusWindow(), ownWindows[0]);
    // A focus window already there: nothing more is opened.
    EXPECT_EQ(D3DAppCreateWindow(), S_OK);
    EXPECT_EQ(ownWindows.size(), 1u);
}

TEST_F(FrameworkTest, OwnSdlWindowUnderADisplay) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    D3DAppGetPlatform().createWindow = nullptr;  // the program's own SDL2 window
    const HRESULT hr = D3DAppCreateWindow();
    // E_FAIL with no focus window means that no window could be opened, which is no fault of the
    // framework. Other errors still fail at the next assertion.
    if (hr == E_FAIL && !D3DAppGetFocusWindow()) GTEST_SKIP() << "SDL2 could not open a window on this display";
    ASSERT_EQ(hr, S_OK);
    const D3DAppWindow window = D3DAppGetFocusWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->GetText(), L"Brakfell - Holvik");
    const sys::window::Rect client = window->GetClientRect();
    EXPECT_EQ(client.right - client.left, 640);
    EXPECT_EQ(client.bottom - client.top, 480);
    EXPECT_TRUE(D3DAppGetWindowCreatedWithDefaultPositions());
}

}  // namespace
}  // namespace Zelta::testing

namespace Zelta::testing {
namespace {

// The framework alone, as a host that calls nothing but the device change would use it: its own
// SDL2 window, the program's GL graphics object, a device drawing into the window.
TEST(D3DAppOwnWindow, ADeviceDrawsIntoIt) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run under xvfb-run";
    sys::window::RecordingDesktopSystem desktop;
    D3DAppPlatform platform;
    platform.desktop = &desktop;
    D3DAppSetPlatform(platform);
    // Runs on each way out, including skips and failed assertions. Locals go in reverse order, so
    // the state is destroyed and the platform reset while desktop, which the platform points to,
    // still exists.
    struct Cleanup {
        ~Cleanup() {
            D3DAppDestroyState();
            D3DAppSetPlatform({});
        }
    } cleanup;
    if (FAILED(D3DAppCreateWindow())) GTEST_SKIP() << "no window or no GL on this display";
    const D3DAppWindow window = D3DAppGetFocusWindow();
    ASSERT_NE(window, nullptr);
    if (!window->GetTarget()) GTEST_SKIP() << "the display offers no OpenGL 4.5 core context";

    D3DAppDeviceSettings wanted, valid;
    wanted.pp.Windowed = true;
    wanted.pp.BackBufferWidth = 640;
    wanted.pp.BackBufferHeight = 480;
    D3DAppMatchOptions options;
    options.eWindowed = D3DAPPMT_PRESERVE_INPUT;
    options.eResolution = D3DAPPMT_CLOSEST_TO_INPUT;  // a window takes any size
    // wanted names only window mode and size; the search fills in the rest, so the device is made
    // from valid, not from wanted.
    ASSERT_EQ(D3DAppFindValidDeviceSettings(&valid, &wanted, &options), S_OK);
    ASSERT_EQ(D3DAppChangeDevice(&valid, nullptr, false, false), S_OK);
    IDevice* device = D3DAppGetD3DDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(D3DAppGetBackBufferSurfaceDesc()->Width, 640u);
    EXPECT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), S_OK);
    ISurface* back = nullptr;
    ISurface* copy = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    SurfaceDesc desc;
    back->GetDesc(&desc);
    // GetRenderTargetData copies into system memory and needs a surface of the same size and
    // format, so both are taken from the back buffer's description. The copy can then be locked
    // for reading.
    ASSERT_EQ(
        device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
        S_OK);
    ASSERT_EQ(device->GetRenderTargetData(back, copy), S_OK);
    LockedRect locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    // The mask drops the top byte, which a format such as X8R8G8B8 leaves undefined; the lower
    // three hold 0x336699 from the clear.
    EXPECT_EQ(*static_cast<const std::uint32_t*>(locked.pBits) & 0xFFFFFFu, 0x336699u);
    copy->UnlockRect();
    copy->Release();
    back->Release();
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(D3DAppGetExitCode(), 0);
}

}  // namespace
}  // namespace Zelta::testing
