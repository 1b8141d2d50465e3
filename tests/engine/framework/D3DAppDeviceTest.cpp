/*
 * These tests follow a device that the host has already made through the framework: taken over,
 * reset, lost, replaced and given back. StartUp puts the device in g_EditorDevice and then runs
 * init, window and device in that order; the tests read the outcome through the D3DApp getters and
 * the fixture's fake window, desktop and error list. References are the thread through it: the
 * host keeps its own, so a test destroys the framework's state first and then expects its own
 * Release to return 0. The last tests cover pausing and changes that start without a host device.
 */
#include "engine/framework/ZeltaInitDirectX.h"
#include "sys/gfx/EglContextProvider.h"
#include "sys/gfx/GLDevice.h"
#include "sys/gfx/RecordingDevice.h"
#include "tests/engine/framework/FrameworkFixture.h"

namespace Zelta::testing {
namespace {

// The device as the editor makes it: a windowed 1 x 1 back buffer of unknown format, one back
// buffer, discard, no depth, immediate presentation, hardware vertex processing.
PresentParameters EditorParameters() {
    PresentParameters pp;
    pp.BackBufferWidth = pp.BackBufferHeight = 1;
    pp.BackBufferFormat = D3DFMT_UNKNOWN;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = true;
    pp.EnableAutoDepthStencil = false;
    pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
    return pp;
}

// The caller owns the reference a new device starts with and has to release it. Two devices from
// here have equal parameters and creation settings, so only the pointer tells them apart.
RecordingDevice* MakeRecordingDevice() {
    auto* device = new RecordingDevice(EditorParameters());
    device->SetCreationSettings({0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING});
    return device;
}

// Release returns the references left, so the AddRef and Release pair reads the count without
// changing it. With one holder it goes 1, 2, 1 and returns 1. The device must still be alive.
std::uint32_t RefCount(IDevice* device) {
    device->AddRef();
    return device->Release();
}

// The editor's start-up against the framework: init, the view three times, the device.
class HandoverTest : public FrameworkTest {
protected:
    // D3DAppSetDevice takes no argument, so g_EditorDevice has to be set before it runs. An ASSERT
    // here ends only this helper; the calling test goes on with its next line.
    void StartUp(IDevice* device) {
        g_EditorDevice = device;
        ASSERT_EQ(D3DAppInit(false, false, false), S_OK);
        ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
        ASSERT_EQ(D3DAppSetDevice(), S_OK);
    }
    // Returned by value, so a test can edit the settings and pass them to D3DAppChangeDevice
    // without touching the framework's own.
    D3DAppDeviceSettings Current() { return D3DAppGetDeviceSettings(); }

    // One window serves for all three arguments of D3DAppSetWindow. Its 800 x 600 differs from the
    // 1 x 1 back buffer, which makes a resize visible.
    std::shared_ptr<RecordingWindow> view = MakeView(800, 600);
};

TEST_F(HandoverTest, SetDeviceWithoutADevice) {
    EXPECT_EQ(D3DAppSetDevice(), E_INVALIDARG);
    EXPECT_FALSE(D3DAppGetDeviceCreateCalled());
}

// Without the two earlier steps D3DAppSetDevice does them itself: it runs init with its automatic
// arguments and makes a window. The state is destroyed before the last Release because the
// framework still holds a reference until then.
TEST_F(HandoverTest, SetDeviceBeforeSetWindowOpensTheOwnWindow) {
    RecordingDevice* device = MakeRecordingDevice();
    g_EditorDevice = device;
    ASSERT_EQ(D3DAppSetDevice(), S_OK);
    ASSERT_EQ(ownWindows.size(), 1u);
    EXPECT_EQ(D3DAppGetDeviceWindow(), ownWindows[0]);
    EXPECT_TRUE(D3DAppGetHandleDefaultHotkeys());  // the automatic D3DAppInit (true, true, true)
    D3DAppDestroyState();
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(HandoverTest, EditorStartUpOnAnOffscreenDevice) {
    PresentParameters pp = EditorParameters();
    IDevice* device = nullptr;
    auto provider = std::make_unique<EglContextProvider>(1, 1);
    // A machine without an off-screen context skips the test instead of failing it. On success the
    // test owns the device's first reference, given back by the Release at the end.
    if (!provider->IsValid() || FAILED(GLDevice::Create(std::move(provider), &pp, &device)))
        GTEST_SKIP() << "no off-screen GL context";
    static_cast<DeviceBase*>(device)->SetCreationSettings(
        {0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING});
    StartUp(device);

    EXPECT_EQ(RefCount(device), 2u) << "the framework holds one reference";
    EXPECT_EQ(D3DAppGetD3DDevice(), device);
    const D3DAppDeviceSettings settings = Current();
    EXPECT_EQ(settings.pp.BackBufferWidth, 1u);
    EXPECT_EQ(settings.pp.BackBufferHeight, 1u);
    EXPECT_TRUE(settings.pp.Windowed);
    EXPECT_EQ(settings.pp.PresentationInterval, std::uint32_t(D3DPRESENT_INTERVAL_IMMEDIATE));
    EXPECT_EQ(settings.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_EQ(settings.AdapterFormat, D3DFMT_X8R8G8B8);
    // Pauses taken during start-up have to be balanced by its end; a count left above zero would
    // keep the timer stopped.
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    EXPECT_EQ(D3DAppGetPauseRenderingCount(), 0);
    EXPECT_FALSE(D3DAppGetGlobalTimer().IsStopped());
    EXPECT_FALSE(D3DAppGetThreadSafe());
    EXPECT_TRUE(D3DAppGetDeviceCreated());
    // The view is sized to the frame of a 1 x 1 client (it has no frame of its own).
    EXPECT_TRUE(view->Called("SetWindowPos 0 0 1 1 6"));
    EXPECT_EQ(view->clientWidth, 1);
    // Hook installed and accessibility hotkeys disarmed on the fake desktop only.
    EXPECT_TRUE(desktop.HookInstalled());
    EXPECT_EQ(desktop.Count("InstallKeyboardHook"), 1);
    EXPECT_EQ(desktop.Count("SetStickyKeys 2"), 1);
    EXPECT_EQ(desktop.Count("SetToggleKeys 2"), 1);
    EXPECT_EQ(desktop.Count("SetFilterKeys 2"), 1);
    EXPECT_EQ(desktop.timerPeriod, 1u);
    EXPECT_TRUE(D3DAppGetDeviceStats().starts_with(L"HAL (hw vp): Card"));

    // The view makes its own swap chain and the framework's description follows it.
    PresentParameters viewParameters;
    viewParameters.BackBufferWidth = 800;
    viewParameters.BackBufferHeight = 600;
    viewParameters.EnableAutoDepthStencil = false;
    ISwapChain* chain = nullptr;
    ASSERT_EQ(device->CreateAdditionalSwapChain(&viewParameters, &chain), S_OK);
    D3DAppUpdateBackBufferDesc(chain);
    EXPECT_EQ(D3DAppGetBackBufferSurfaceDesc()->Width, 800u);
    EXPECT_EQ(D3DAppGetBackBufferSurfaceDesc()->Height, 600u);
    // A null chain clears the description to zero. The chain is then set again, because the root
    // made below takes its 800 x 600 from the description and not from the 1 x 1 back buffer.
    D3DAppUpdateBackBufferDesc(nullptr);
    EXPECT_EQ(D3DAppGetBackBufferSurfaceDesc()->Width, 0u);
    D3DAppUpdateBackBufferDesc(chain);
    chain->Release();

    IZelta* root = ZeltaInitDirectX(nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetWidth(), 800);
    EXPECT_EQ(root->GetHeight(), 600);
    EXPECT_EQ(GetZeltaPlatform()->GetDevice(), device);
    EXPECT_NE(::Zelta::Zelta::PeekInstance()->GetSystemStopWatch(), nullptr) << "initialised";
    // The root works on this device, so it is shut down before the framework lets the device go.
    root->Shutdown();

    // At exit the host still holds its reference: exit code 5, nothing shown, desktop restored.
    errors.Clear();
    D3DAppShutdown();
    EXPECT_EQ(D3DAppGetExitCode(), 5);
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_FALSE(desktop.HookInstalled());
    EXPECT_EQ(desktop.sticky.dwFlags, D3DAppGetStartupStickyKeys().dwFlags);
    // Zero here shows that the framework, the root and the swap chain left no reference behind.
    EXPECT_EQ(device->Release(), 0u);
}

TEST_F(HandoverTest, ResetRecreateAndLostDevice) {
    RecordingDevice* device = MakeRecordingDevice();
    StartUp(device);
    D3DAppDeviceSettings settings = Current();

    // Same adapter, kind and flags: the device is reset, not replaced.
    device->ClearLog();
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_NE(std::find(device->calls.begin(), device->calls.end(), "Reset"), device->calls.end());
    EXPECT_EQ(D3DAppGetD3DDevice(), device);

    // A lost device still finishes the change.
    device->failNextReset = D3DERR_DEVICELOST;
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_TRUE(D3DAppGetDeviceLost());
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    EXPECT_TRUE(D3DAppGetDeviceCreated());

    // A different device from the application is always taken on anew.
    RecordingDevice* second = MakeRecordingDevice();
    // The settings are the same as for the reset above; the new pointer alone forces the
    // replacement.
    ASSERT_EQ(D3DAppChangeDevice(&settings, second, false, false), S_OK);
    EXPECT_EQ(D3DAppGetD3DDevice(), second);
    // The count was 2, host and framework; dropping the framework's reference leaves 1.
    EXPECT_EQ(RefCount(device), 1u) << "the first device went back to its host";
    EXPECT_EQ(D3DAppGetExitCode(), 5) << "released while the host still holds it";

    D3DAppDestroyState();
    EXPECT_EQ(device->Release(), 0u);
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(HandoverTest, BackBufferSizeAndTheWindow) {
    RecordingDevice* device = MakeRecordingDevice();
    StartUp(device);
    D3DAppDeviceSettings settings = Current();
    view->clientWidth = 700;
    view->clientHeight = 500;
    // StartUp has already resized the view, so its logged SetWindowPos must go or the check below
    // would find it.
    view->calls.clear();

    settings.pp.BackBufferWidth = settings.pp.BackBufferHeight = 0;  // keep the window's size
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_FALSE(view->Called("SetWindowPos"));
    EXPECT_EQ(view->clientWidth, 700);

    // An explicit size, unlike zero, resizes the window until its client area matches the back
    // buffer.
    settings.pp.BackBufferWidth = 640;
    settings.pp.BackBufferHeight = 480;
    ASSERT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_OK);
    EXPECT_EQ(view->clientWidth, 640);
    EXPECT_EQ(view->clientHeight, 480);

    D3DAppDestroyState();
    EXPECT_EQ(device->Release(), 0u);
}

// True adds a pause and false takes one away, with a floor of zero. Were the first call to reach
// -1, the next pause would only bring the time count back to 0 and the timer would keep running.
TEST_F(HandoverTest, PauseCountsNeverGoBelowZero) {
    D3DAppPause(false, false);
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    EXPECT_EQ(D3DAppGetPauseRenderingCount(), 0);
    EXPECT_FALSE(D3DAppGetGlobalTimer().IsStopped());
    D3DAppPause(true, false);
    EXPECT_TRUE(D3DAppGetGlobalTimer().IsStopped());
    EXPECT_FALSE(D3DAppIsRenderingPaused());
    D3DAppPause(false, true);
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    EXPECT_EQ(D3DAppGetPauseRenderingCount(), 1);
    EXPECT_FALSE(D3DAppGetGlobalTimer().IsStopped());
}

// No D3DAppInit has run, so there is no Direct3D object. S_FALSE is still a success code, so
// callers that test with FAILED do not see this case.
TEST_F(HandoverTest, WithoutADirect3DObjectAChangeDoesNothing) {
    D3DAppDeviceSettings settings;
    EXPECT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), S_FALSE);
    EXPECT_FALSE(D3DAppHasCurrentDeviceSettings());
}

TEST_F(HandoverTest, FailedCreationCleansUp) {
    table.adapters[0].devices[0].createResult = D3DERR_OUTOFVIDEOMEMORY;  // trial fails, kind kept
    ASSERT_EQ(D3DAppInit(false, false, true), S_OK);
    ASSERT_EQ(D3DAppSetWindow(view, view, view), S_OK);
    D3DAppDeviceSettings settings;
    settings.DeviceType = D3DDEVTYPE_HAL;
    settings.pp.Windowed = true;
    // No device is passed in, so the framework has to create one itself, and the result set in the
    // table makes that fail. The kind had to survive enumeration for the call to get this far.
    EXPECT_EQ(D3DAppChangeDevice(&settings, nullptr, false, false), D3DAPPERR_CREATINGDEVICE);
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_EQ(errors.messages[0].text, L"Failed creating the Direct3D device.");
    // The failure path has to undo what the change set up: a leftover pause would hold the timer,
    // and a leftover ignore flag would hide later size changes.
    EXPECT_EQ(D3DAppGetPauseTimeCount(), 0);
    EXPECT_FALSE(D3DAppGetIgnoreSizeChange());
    EXPECT_FALSE(D3DAppGetDeviceCreated());
    EXPECT_EQ(D3DAppGetD3DDevice(), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
