/*
 * Creates, resets, swaps and tears down the rendering device, and fits the window to it. Nearly
 * all paths lead to D3DAppChangeDevice, which stores the new settings, prepares the windows, then
 * either resets the present device or cleans up and creates another. Toggles and window checks
 * first look for valid settings and pass them there. State is shared through the D3DApp getters
 * and setters, where two flags record whether device objects are created and reset, so that
 * teardown calls the matching hooks. Pauses are counted, so nested changes can each pause and
 * resume.
 */
#include <algorithm>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/D3DAppResourceCache.h"
#include "engine/framework/ProgramGlobals.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace sys::gfx;
namespace win = sys::window;

namespace {

// The description of back buffer 0 of swap chain 0; zero when any step fails.
SurfaceDesc BackBufferDescOf(IDevice* device) {
    // Starts from zero because the device can be null or have no back buffer to give.
    SurfaceDesc desc = D3DAppState::ZeroSurfaceDesc();
    ISurface* back = nullptr;
    if (device && SUCCEEDED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
        if (FAILED(back->GetDesc(&desc))) desc = D3DAppState::ZeroSurfaceDesc();
        // GetBackBuffer adds a reference. Direct3D 9 refuses to reset a device while a back buffer
        // is still held, so it must be released here.
        back->Release();
    }
    return desc;
}

void StoreBackBufferDesc(IDevice* device) {
    // The device is asked before the lock is taken; only the copy into the state happens under it.
    const SurfaceDesc desc = BackBufferDescOf(device);
    D3DAppLocked([&](D3DAppState& s) { s.BackBufferSurfaceDesc = desc; });
}

// Runs an application hook with the inside-hook flag set around it.
template <class F>
auto InsideHook(F&& call) {
    // The flag makes D3DAppSetDevice refuse a call from within a hook. The local object's
    // destructor clears it after the hook's result has been formed, also when the hook throws. It
    // is cleared and not put back to an earlier value, so hooks run this way shouldn't be nested.
    D3DAppSetInsideDeviceCallback(true);
    struct Clear {
        ~Clear() { D3DAppSetInsideDeviceCallback(false); }
    } clear;
    return call();
}

// The application lets go of its objects first, then the flag drops, then the resource cache lets
// go of its own. The other callers test the flag beforehand, so one reset is not followed by two
// loss notices; a failed reset hook calls this directly, since the flag isn't up yet.
void NotifyLost() {
    const auto hook = D3DAppGetState().DeviceLostHook;
    if (hook) InsideHook([&] { hook(); });
    D3DAppSetDeviceObjectsReset(false);
    D3DAppGetResourceCache().OnLostDevice();
}

// Missing media keeps its own code so that the message shown later can name it; any other hook
// failure becomes the general code for the stage that failed.
HRESULT MapHookFailure(HRESULT hr, HRESULT other) { return hr == D3DAPPERR_MEDIANOTFOUND ? hr : other; }

win::Rect ClientOf(const win::IWindow& window) { return window.GetClientRect(); }

}  // namespace

// Builds a settings record from the live device and feeds it to D3DAppChangeDevice, as if those
// settings had been asked for. The device must be in g_EditorDevice beforehand.
HRESULT D3DAppSetDevice() {
    IDevice* device = g_EditorDevice;
    if (!device) return E_INVALIDARG;
    if (D3DAppGetInsideDeviceCallback()) return E_FAIL;
    D3DAppSetDeviceCreateCalled(true);
    // The framework makes its own window only if none was ever asked for. An earlier attempt that
    // left no window is an error and isn't repeated.
    if (!D3DAppGetWindowCreated()) {
        if (D3DAppGetWindowCreateCalled()) return E_FAIL;
        const HRESULT hr = D3DAppCreateWindow();
        if (FAILED(hr)) return hr;
    }

    auto settings = std::make_unique<D3DAppDeviceSettings>();
    ISwapChain* chain = nullptr;
    if (SUCCEEDED(device->GetSwapChain(0, &chain)) && chain) {
        // A half-filled structure is not used: when the query fails, the parameters go back to
        // zero.
        if (FAILED(chain->GetPresentParameters(&settings->pp)))
            settings->pp = D3DAppDeviceSettings::ZeroPresentParameters();
        // GetSwapChain adds a reference, which is given back once the parameters are copied.
        chain->Release();
    }
    DeviceCreationParameters creation;
    device->GetCreationSettings(&creation);
    settings->AdapterOrdinal = creation.AdapterOrdinal;
    settings->DeviceType = creation.DeviceType;
    settings->BehaviorFlags = creation.BehaviorFlags;
    // The present parameters hold the back buffer format but not the display's, so the adapter
    // format is looked up from adapter, device type, back buffer format and windowed mode.
    D3DAppFindAdapterFormat(settings->AdapterOrdinal, settings->DeviceType, settings->pp.BackBufferFormat,
                            settings->pp.Windowed, &settings->AdapterFormat);

    const HRESULT hr = D3DAppChangeDevice(settings.get(), device, false, false);
    return FAILED(hr) ? hr : S_OK;
}

// Central path for each device change. It can call itself in two places: once to recreate after a
// failed reset, and once to fit the back buffer to the size the window really got. A null
// deviceFromApp means that the present device is reset or a new one is created here.
HRESULT D3DAppChangeDevice(const D3DAppDeviceSettings* newSettings, IDevice* deviceFromApp, bool forceRecreate,
                           bool clipWindowToSingleAdapter) {
    if (!newSettings) return E_INVALIDARG;
    // This copy is taken before the new settings replace the stored ones. Null means that no
    // settings were in force, which the code below treats as a first start.
    std::unique_ptr<D3DAppDeviceSettings> old = D3DAppGetCurrentDeviceSettingsCopy();
    IGraphics* d3d = D3DAppGetD3D();
    // Without a Direct3D object nothing is changed, and S_FALSE still passes a FAILED test as
    // success.
    if (!d3d) return S_FALSE;

    auto settings = std::make_unique<D3DAppDeviceSettings>(*newSettings);
    // The hook may edit the settings or refuse them. It works on a copy, so the caller's record
    // stays as it was.
    if (const auto hook = D3DAppGetState().ModifyDeviceSettingsHook) {
        DeviceCaps caps;
        d3d->GetDeviceCaps(settings->AdapterOrdinal, settings->DeviceType, &caps);
        if (!hook(settings.get(), caps)) {
            // A refusal leaves the stored settings and the device untouched, hence E_ABORT, which
            // the toggles treat as nothing to undo. The message appears only when there were no
            // earlier settings to stay with.
            if (!old) D3DAppDisplayErrorMessage(D3DAPPERR_NOCOMPATIBLEDEVICES);
            return E_ABORT;
        }
    }
    // A plain copy is needed because the next line gives the owning pointer away to the state.
    const D3DAppDeviceSettings wanted = *settings;
    D3DAppSetCurrentDeviceSettings(std::move(settings));
    D3DAppPause(true, true);
    // The style, menu and size changes below can make the window report a new size. With this flag
    // set D3DAppCheckForWindowSizeChange returns at once and doesn't start a second change in the
    // middle of this one.
    D3DAppSetIgnoreSizeChange(true);
    D3DAppSetThreadSafe((wanted.BehaviorFlags & D3DCREATE_MULTITHREADED) != 0);

    D3DAppDeviceSettings current = wanted;
    // Start-up overrides count only for the first device and only when the framework creates it.
    // The result is stored again because D3DAppCreate3DEnvironment reads the settings from the
    // state and not from this function.
    if (!deviceFromApp && !old) {
        D3DAppUpdateDeviceSettingsWithOverrides(&current);
        D3DAppSetCurrentDeviceSettings(std::make_unique<D3DAppDeviceSettings>(current));
    }
    // A back buffer of 0 by 0 in windowed mode means that Direct3D takes the window's client size,
    // so the window is then left at its size. One zero alone doesn't count.
    const bool keepCurrentWindowSize = current.pp.BackBufferWidth == 0 && current.pp.BackBufferHeight == 0;

    const D3DAppWindow fullScreenWindow = D3DAppGetFullScreenDeviceWindow();
    const D3DAppWindow windowedWindow = D3DAppGetWindowedDeviceWindow();
    if (current.pp.Windowed) {
        // Leaving full screen: the old size is remembered for the next toggle and the windowed
        // style returns. A separate full-screen window is hidden; if one window serves both modes,
        // it gets back the menu taken from it on entry.
        if (old && !old->pp.Windowed) {
            D3DAppSetFullScreenBackBufferWidthAtModeChange(old->pp.BackBufferWidth);
            D3DAppSetFullScreenBackBufferHeightAtModeChange(old->pp.BackBufferHeight);
            if (windowedWindow) windowedWindow->SetStyle(D3DAppGetWindowedStyleAtModeChange());
            if (fullScreenWindow != windowedWindow) {
                if (fullScreenWindow) fullScreenWindow->ShowWindow(win::SW_HIDE);
            } else if (D3DAppGetMenu() && windowedWindow) {
                windowedWindow->SetMenu(D3DAppGetMenu());
            }
        }
    } else {
        // Entering full screen: placement, topmost state and style are saved while the window
        // still has its windowed look, since the lines below change them when both modes share one
        // window.
        if ((!old || old->pp.Windowed) && windowedWindow) {
            D3DAppSetWindowedPlacement(windowedWindow->GetPlacement());
            D3DAppSetTopmostWhileWindowed(windowedWindow->IsTopmost());
            // The minimize and maximize bits are left out so that giving the style back later
            // doesn't also bring back one of those states.
            D3DAppSetWindowedStyleAtModeChange(windowedWindow->GetStyle() & ~(win::WS_MINIMIZE | win::WS_MAXIMIZE));
            if (old) {
                D3DAppSetWindowBackBufferWidthAtModeChange(old->pp.BackBufferWidth);
                D3DAppSetWindowBackBufferHeightAtModeChange(old->pp.BackBufferHeight);
            }
        }
        if (fullScreenWindow) {
            // The window is hidden while its frame goes away. It is shown again near the end of
            // this function.
            fullScreenWindow->ShowWindow(win::SW_HIDE);
            fullScreenWindow->SetStyle(win::WS_POPUP | win::WS_SYSMENU);
            if (fullScreenWindow == windowedWindow) {
                // The menu is kept before it is removed, because only the shared window needs it
                // again in windowed mode.
                D3DAppSetMenu(fullScreenWindow->GetMenu());
                fullScreenWindow->SetMenu(0);
            }
            win::WindowPlacement placement = fullScreenWindow->GetPlacement();
            // A window that was minimized from the maximized state would return maximized;
            // clearing the flag makes it restore to its normal state instead.
            if (placement.flags & win::WPF_RESTORETOMAXIMIZED) {
                placement.flags &= ~win::WPF_RESTORETOMAXIMIZED;
                placement.showCmd = win::SW_RESTORE;
                fullScreenWindow->SetPlacement(placement);
            }
        }
    }

    // A reset can change only the present parameters. Adapter, device type and behavior flags are
    // fixed when a device is created, so a difference in any of them, another device from the host
    // or a forced request means a new device.
    const bool reset = !forceRecreate && (!deviceFromApp || deviceFromApp == D3DAppGetD3DDevice()) && old &&
                       old->AdapterOrdinal == current.AdapterOrdinal && old->DeviceType == current.DeviceType &&
                       old->BehaviorFlags == current.BehaviorFlags;
    if (reset) {
        const HRESULT hr = D3DAppReset3DEnvironment();
        if (FAILED(hr)) {
            // A lost device is not treated as a failure: the flag is set, the rest of the function
            // runs and the new settings stay in force.
            if (hr == D3DERR_DEVICELOST) {
                D3DAppSetDeviceLost(true);
            } else if (hr == D3DAPPERR_RESETTINGDEVICEOBJECTS || hr == D3DAPPERR_MEDIANOTFOUND) {
                // When objects can't be restored or media is missing, no new device is tried: the
                // error is shown and everything is shut down.
                old.reset();
                D3DAppDisplayErrorMessage(hr);
                D3DAppShutdown();
                return hr;
            } else {
                // The old settings go back into the state before the nested call, so that it sees
                // a former device and cleans it up. Passing true for forceRecreate keeps it from
                // trying the same reset again.
                D3DAppSetCurrentDeviceSettings(std::move(old));
                const HRESULT retry = D3DAppChangeDevice(newSettings, deviceFromApp, true, clipWindowToSingleAdapter);
                if (FAILED(retry)) {
                    D3DAppShutdown();
                    return D3DAPPERR_CREATINGDEVICE;
                }
                return S_OK;
            }
        }
    } else {
        // The cleanup is told to keep the settings: the stored ones are already the new ones, and
        // the creation that follows reads them.
        if (old) D3DAppCleanup3DEnvironment(false);
        const HRESULT hr = D3DAppCreate3DEnvironment(deviceFromApp);
        // What was built before the failure is torn down, then the pause and the size-change block
        // set above are lifted, since the normal end isn't reached.
        if (FAILED(hr)) {
            old.reset();
            D3DAppCleanup3DEnvironment(true);
            D3DAppDisplayErrorMessage(hr);
            D3DAppPause(false, false);
            D3DAppSetIgnoreSizeChange(false);
            return hr;
        }
    }

    D3DAppAllowShortcutKeys(current.pp.Windowed ? D3DAppGetAllowShortcutKeysWhenWindowed()
                                                : D3DAppGetAllowShortcutKeysWhenFullscreen());
    // Must come before the resizing below, which takes its work area from this stored monitor.
    D3DAppSetAdapterMonitor(d3d->GetAdapterMonitor(current.AdapterOrdinal));
    D3DAppUpdateStaticFrameStats();

    // The saved placement and topmost state return only now, once the device itself has been
    // switched to windowed mode. Moving and sizing are off in the second call, so it changes the
    // stacking order alone.
    if (old && !old->pp.Windowed && current.pp.Windowed && windowedWindow) {
        windowedWindow->SetPlacement(D3DAppGetWindowedPlacement());
        windowedWindow->SetWindowPos(D3DAppGetTopmostWhileWindowed() ? win::ZOrder::Topmost : win::ZOrder::NotTopmost,
                                     0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOREDRAW);
    }

    bool needResize = false;
    if (current.pp.Windowed && !keepCurrentWindowSize && windowedWindow) {
        std::int32_t clientWidth, clientHeight;
        // A minimized window has no useful client area, so the size it will have when restored is
        // worked out instead.
        if (windowedWindow->IsMinimized()) {
            const win::WindowPlacement placement = windowedWindow->GetPlacement();
            // This window would return maximized, and its normal position doesn't tell that size.
            // It is restored for a moment, measured and minimized again.
            if ((placement.flags & win::WPF_RESTORETOMAXIMIZED) && placement.showCmd == win::SW_SHOWMINIMIZED) {
                windowedWindow->ShowWindow(win::SW_RESTORE);
                const win::Rect client = ClientOf(*windowedWindow);
                clientWidth = client.right - client.left;
                clientHeight = client.bottom - client.top;
                windowedWindow->ShowWindow(win::SW_MINIMIZE);
            } else {
                // Adjusting an empty rectangle yields just the borders. If it gives (-8, -31, 8,
                // 8), the frame takes 16 by 39, and a normal position of 816 by 639 leaves a
                // client area of 800 by 600.
                const win::Rect frame =
                    win::AdjustWindowRect({0, 0, 0, 0}, D3DAppGetWindowedStyleAtModeChange(), D3DAppGetMenu() != 0);
                const win::Rect& normal = placement.normalPosition;
                clientWidth = (normal.right - normal.left) - (frame.right - frame.left);
                clientHeight = (normal.bottom - normal.top) - (frame.bottom - frame.top);
            }
        } else {
            const win::Rect client = ClientOf(*windowedWindow);
            clientWidth = client.right - client.left;
            clientHeight = client.bottom - client.top;
        }
        needResize = std::uint32_t(clientWidth) != current.pp.BackBufferWidth ||
                     std::uint32_t(clientHeight) != current.pp.BackBufferHeight;

        // Even a window of the right size must be dealt with if it leaves the work area of the
        // adapter's monitor. One maximized on that monitor is exempt, because its borders may
        // reach past the edges.
        if (clipWindowToSingleAdapter && !windowedWindow->IsMinimized()) {
            win::MonitorInfo info;
            const win::MonitorHandle monitor = d3d->GetAdapterMonitor(current.AdapterOrdinal);
            if (D3DAppGetMonitorInfo(monitor, &info)) {
                const win::Rect r = windowedWindow->GetWindowRect();
                const bool inside = r.left >= info.work.left && r.top >= info.work.top && r.right <= info.work.right &&
                                    r.bottom <= info.work.bottom;
                const bool maximizedThere =
                    windowedWindow->IsMaximized() &&
                    D3DAppMonitorFromWindow(windowedWindow.get(), win::MONITOR_DEFAULTTONEAREST) == monitor;
                if (!inside && !maximizedThere) needResize = true;
            }
        }
    }

    if (needResize && windowedWindow) {
        // A new size is meant for the normal state, so a minimized or maximized window is restored
        // first.
        if (windowedWindow->IsMinimized() || windowedWindow->IsMaximized()) windowedWindow->ShowWindow(win::SW_RESTORE);
        // The back buffer size is the client area wanted, so borders and menu are added to get the
        // outer size that SetWindowPos takes.
        const win::Rect frame = win::AdjustWindowRect(
            {0, 0, std::int32_t(current.pp.BackBufferWidth), std::int32_t(current.pp.BackBufferHeight)},
            windowedWindow->GetStyle(), D3DAppGetMenu() != 0);
        int width = frame.right - frame.left, height = frame.bottom - frame.top;
        win::MonitorInfo info;
        if (clipWindowToSingleAdapter && D3DAppGetMonitorInfo(D3DAppGetAdapterMonitor(), &info)) {
            // The outer size is limited to the work area. A 1920 by 1080 back buffer with a frame
            // of 16 by 39 needs 1936 by 1119; a work area of 1920 by 1040 cuts it to that, and the
            // client area ends up smaller than the back buffer.
            const int workWidth = info.work.right - info.work.left, workHeight = info.work.bottom - info.work.top;
            width = std::min(width, workWidth);
            height = std::min(height, workHeight);
            int x = frame.left, y = frame.top;
            const bool inside = frame.left >= info.work.left && frame.top >= info.work.top &&
                                frame.left + width <= info.work.right && frame.top + height <= info.work.bottom;
            if (!inside) {
                x = info.work.left + (workWidth - width) / 2;
                y = info.work.top + (workHeight - height) / 2;
            }
            windowedWindow->SetWindowPos(win::ZOrder::Keep, x, y, width, height, win::SWP_NOZORDER);
        } else {
            windowedWindow->SetWindowPos(win::ZOrder::Keep, 0, 0, width, height, win::SWP_NOZORDER | win::SWP_NOMOVE);
        }
        // The window may not have got the size asked for, through the limit above or one set by
        // the system. The back buffer is then made to fit the window: sizes of 0 make the nested
        // call keep the window as it is, so it doesn't resize again and the recursion ends.
        const win::Rect client = ClientOf(*windowedWindow);
        if (std::uint32_t(client.right - client.left) != current.pp.BackBufferWidth ||
            std::uint32_t(client.bottom - client.top) != current.pp.BackBufferHeight) {
            D3DAppDeviceSettings fit = D3DAppGetDeviceSettings();
            fit.pp.BackBufferWidth = 0;
            fit.pp.BackBufferHeight = 0;
            const HRESULT hr = D3DAppChangeDevice(&fit, nullptr, false, clipWindowToSingleAdapter);
            if (FAILED(hr)) {
                old.reset();
                D3DAppCleanup3DEnvironment(true);
                D3DAppPause(false, false);
                D3DAppSetIgnoreSizeChange(false);
                return hr;
            }
        }
    }

    // Makes a window visible that was hidden for the change to full screen, or one that has never
    // been shown.
    if (const D3DAppWindow window = D3DAppGetDeviceWindow(); window && !window->IsVisible())
        window->ShowWindow(win::SW_SHOW);
    old.reset();
    D3DAppSetIgnoreSizeChange(false);
    // Undoes one pause level. After a nested change for the size, the count went 1, 2, 1 and
    // reaches 0 here if nothing else holds a pause.
    D3DAppPause(false, false);
    D3DAppSetDeviceCreated(true);
    return S_OK;
}

// Applies the start-up overrides over the given settings. Later tests win: windowed beats full
// screen when both are set, and the reference device beats the hardware one.
void D3DAppUpdateDeviceSettingsWithOverrides(D3DAppDeviceSettings* settings) {
    if (!settings) return;
    // The mark for no override is -1, because 0 is a real adapter. For width and height below, 0
    // is the mark.
    if (D3DAppGetOverrideAdapterOrdinal() != -1)
        settings->AdapterOrdinal = static_cast<std::uint32_t>(D3DAppGetOverrideAdapterOrdinal());
    if (D3DAppGetOverrideFullScreen()) settings->pp.Windowed = false;
    if (D3DAppGetOverrideWindowed()) settings->pp.Windowed = true;
    if (D3DAppGetOverrideForceREF())
        settings->DeviceType = D3DDEVTYPE_REF;
    else if (D3DAppGetOverrideForceHAL())
        settings->DeviceType = D3DDEVTYPE_HAL;
    if (D3DAppGetOverrideWidth() != 0)
        settings->pp.BackBufferWidth = static_cast<std::uint32_t>(D3DAppGetOverrideWidth());
    if (D3DAppGetOverrideHeight() != 0)
        settings->pp.BackBufferHeight = static_cast<std::uint32_t>(D3DAppGetOverrideHeight());
    // The bits for vertex processing exclude one another, so the old choice is masked out before
    // the new one is set. Software processing with the multithreaded flag becomes hardware
    // processing, and the multithreaded flag stays.
    constexpr std::uint32_t vp =
        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    if (D3DAppGetOverrideForcePureHWVP()) {
        settings->BehaviorFlags =
            (settings->BehaviorFlags & ~vp) | D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    } else if (D3DAppGetOverrideForceHWVP()) {
        settings->BehaviorFlags = (settings->BehaviorFlags & ~vp) | D3DCREATE_HARDWARE_VERTEXPROCESSING;
    } else if (D3DAppGetOverrideForceSWVP()) {
        settings->BehaviorFlags =
            (settings->BehaviorFlags & ~(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE)) |
            D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }
}

// Takes the stored settings and either adopts the given device or creates one, then runs the hooks
// in the order created, reset. A failure can leave a half-built state behind; D3DAppChangeDevice
// cleans it up.
HRESULT D3DAppCreate3DEnvironment(IDevice* deviceFromApp) {
    auto settings = D3DAppGetCurrentDeviceSettingsCopy();
    if (!settings) return D3DAPPERR_CREATINGDEVICE;
    IDevice* device = nullptr;
    if (deviceFromApp) {
        // The framework takes its own reference, so the Release in the cleanup gives back just
        // that one and not the host's.
        deviceFromApp->AddRef();
        device = deviceFromApp;
    } else {
        IGraphics* d3d = D3DAppGetD3D();
        const D3DAppWindow focus = D3DAppGetFocusWindow();
        // CreateDevice can write into the present parameters. It gets those of the local copy, so
        // the stored settings keep the values asked for.
        if (!d3d || FAILED(d3d->CreateDevice(settings->AdapterOrdinal, settings->DeviceType,
                                             focus ? focus->GetTarget() : nullptr, settings->BehaviorFlags,
                                             &settings->pp, &device)))
            return D3DAPPERR_CREATINGDEVICE;
    }
    // Stored before the hooks run, so that they, and the cleanup after a failure, can find the
    // device.
    D3DAppSetD3DDevice(device);

    // Exit code 11 stands for a run on the reference device. It replaces only 0 and is taken back
    // only when a hardware device follows, so any other exit code survives.
    if (settings->DeviceType == D3DDEVTYPE_REF && D3DAppGetExitCode() == 0)
        D3DAppSetExitCode(11);
    else if (settings->DeviceType == D3DDEVTYPE_HAL && D3DAppGetExitCode() == 11)
        D3DAppSetExitCode(0);

    // Must precede the hooks, which are handed this description.
    StoreBackBufferDesc(device);
    D3DAppSetupCursor();
    DeviceCaps caps;
    device->GetDeviceCaps(&caps);
    D3DAppSetCaps(caps);

    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppAdapterInfo* adapter = enumeration ? enumeration->GetAdapterInfo(settings->AdapterOrdinal) : nullptr;
    D3DAppUpdateDeviceStats(settings->DeviceType, settings->BehaviorFlags,
                            adapter ? &adapter->AdapterIdentifier : nullptr);

    if (const auto hook = D3DAppGetState().DeviceCreatedHook) {
        const SurfaceDesc desc = *D3DAppGetBackBufferSurfaceDesc();
        const HRESULT hr = InsideHook([&] { return hook(device, desc); });
        // A hook can shut the framework down. The stored pointer is then null and the local one
        // must no longer be used, so this is tested before the hook's own result.
        if (!D3DAppGetD3DDevice()) return E_FAIL;
        if (FAILED(hr)) return MapHookFailure(hr, D3DAPPERR_CREATINGDEVICEOBJECTS);
    }
    // Set only after the created hook succeeded. If that hook failed on a first start, the flag is
    // still down and the cleanup doesn't call the destroyed hook.
    D3DAppSetDeviceObjectsCreated(true);

    // The cache restores its resources before the application's reset hook runs, so the hook can
    // use them.
    if (FAILED(D3DAppGetResourceCache().OnResetDevice())) return D3DAPPERR_RESETTINGDEVICEOBJECTS;
    if (const auto hook = D3DAppGetState().DeviceResetHook) {
        const SurfaceDesc desc = *D3DAppGetBackBufferSurfaceDesc();
        const HRESULT hr = InsideHook([&] { return hook(device, desc); });
        if (!D3DAppGetD3DDevice()) return E_FAIL;
        if (FAILED(hr)) return MapHookFailure(hr, D3DAPPERR_RESETTINGDEVICEOBJECTS);
    }
    D3DAppSetDeviceObjectsReset(true);
    return S_OK;
}

// Keeps the device and gives it new present parameters. Its error codes steer D3DAppChangeDevice:
// lost is tolerated, failed objects or media end in a shutdown, and the others lead to a new
// device.
HRESULT D3DAppReset3DEnvironment() {
    IDevice* device = D3DAppGetD3DDevice();
    if (!device) return E_FAIL;
    // Direct3D 9 refuses a reset while resources in the default pool exist, so the application and
    // the cache must let go of them first.
    if (D3DAppGetDeviceObjectsReset()) NotifyLost();

    D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
    // As with creation, the device works on a copy of the parameters and the stored ones stay
    // unchanged.
    const HRESULT reset = device->Reset(&settings.pp);
    if (FAILED(reset)) return reset == D3DERR_DEVICELOST ? reset : D3DAPPERR_RESETTINGDEVICE;

    StoreBackBufferDesc(device);
    D3DAppSetupCursor();
    if (FAILED(D3DAppGetResourceCache().OnResetDevice())) return D3DAPPERR_RESETTINGDEVICEOBJECTS;
    if (const auto hook = D3DAppGetState().DeviceResetHook) {
        const SurfaceDesc desc = *D3DAppGetBackBufferSurfaceDesc();
        const HRESULT hr = InsideHook([&] { return hook(device, desc); });
        if (FAILED(hr)) {
            // The cache, and perhaps part of the application, have already restored their objects,
            // so both are told of a loss again before the error goes out.
            NotifyLost();
            return MapHookFailure(hr, D3DAPPERR_RESETTINGDEVICEOBJECTS);
        }
    }
    D3DAppSetDeviceObjectsReset(true);
    return S_OK;
}

// Undoes creation in reverse: first the reset objects, then the created ones, then the device. The
// two flags skip stages that were never reached. Without a device it returns at once and leaves
// the settings alone, whatever the argument says.
void D3DAppCleanup3DEnvironment(bool releaseSettings) {
    IDevice* device = D3DAppGetD3DDevice();
    if (!device) return;
    if (D3DAppGetDeviceObjectsReset()) NotifyLost();
    if (D3DAppGetDeviceObjectsCreated()) {
        if (const auto hook = D3DAppGetState().DeviceDestroyedHook) InsideHook([&] { hook(); });
        D3DAppSetDeviceObjectsCreated(false);
        D3DAppGetResourceCache().OnDestroyDevice();
    }
    // Release returns the references that remain. Anything above 0 means that someone else still
    // holds the device; this is reported, and the framework drops its pointer all the same.
    const std::uint32_t remaining = device->Release();
    D3DAppSetD3DDevice(nullptr);
    if (remaining != 0) D3DAppDisplayErrorMessage(D3DAPPERR_NONZEROREFCOUNT);
    if (releaseSettings) D3DAppSetCurrentDeviceSettings(nullptr);
    // Description and capabilities are cleared under one lock, so a reader that takes the lock
    // doesn't see one without the other.
    D3DAppLocked([](D3DAppState& s) {
        s.BackBufferSurfaceDesc = D3DAppState::ZeroSurfaceDesc();
        s.Caps = {};
    });
    D3DAppSetDeviceCreated(false);
}

void D3DAppShutdown() {
    // The window is fetched before the settings are released, because they decide which of the two
    // device windows counts as the current one.
    if (const D3DAppWindow window = D3DAppGetDeviceWindow()) window->Close();
    D3DAppSetExitCode(0);
    D3DAppCleanup3DEnvironment(true);
    D3DAppAllowShortcutKeys(true);
    D3DAppSetEnumerationPointer(nullptr);
    // The Direct3D object goes after the device made from it. On a second call the pointer is null
    // and nothing is released twice.
    if (IGraphics* d3d = D3DAppGetD3D()) {
        d3d->Release();
        D3DAppSetD3D(nullptr);
    }
}

// True adds a level and false removes one, for time and rendering separately. False therefore
// doesn't mean leave alone: a call with (true, false) also lifts one rendering pause.
void D3DAppPause(bool pauseTime, bool pauseRendering) {
    std::int32_t timeCount = D3DAppGetPauseTimeCount() + (pauseTime ? 1 : -1);
    std::int32_t renderCount = D3DAppGetPauseRenderingCount() + (pauseRendering ? 1 : -1);
    // Resuming more often than pausing stops at 0, so the next pause takes effect at once: 0
    // becomes -1, is raised to 0, and the next pause gives 1.
    timeCount = std::max(timeCount, 0);
    renderCount = std::max(renderCount, 0);
    D3DAppSetPauseTimeCount(timeCount);
    D3DAppSetPauseRenderingCount(renderCount);
    D3DAppTimer& timer = D3DAppGetGlobalTimer();
    // Time runs again only when the last pause is gone. Going from 2 to 1 stops a timer that is
    // already stopped.
    if (timeCount > 0)
        timer.Stop();
    else
        timer.Start();
    D3DAppSetTimePaused(timeCount > 0);
    D3DAppSetRenderingPaused(renderCount > 0);
}

namespace {

// Picks the back-buffer size for a mode change from what was remembered at the last one.
void UseRememberedSize(D3DAppDeviceSettings* settings, D3DAppMatchOptions* options) {
    // Windowed must already hold the mode to be entered, since it picks which remembered size is
    // read.
    const bool windowed = settings->pp.Windowed;
    const std::uint32_t w =
        windowed ? D3DAppGetWindowBackBufferWidthAtModeChange() : D3DAppGetFullScreenBackBufferWidthAtModeChange();
    const std::uint32_t h =
        windowed ? D3DAppGetWindowBackBufferHeightAtModeChange() : D3DAppGetFullScreenBackBufferHeightAtModeChange();
    // Both sizes must be known. If full screen was last left at 1024 by 768, the search aims for
    // the nearest to that; with either value 0 the size in the settings is ignored.
    if (w > 0 && h > 0) {
        settings->pp.BackBufferWidth = w;
        settings->pp.BackBufferHeight = h;
        options->eResolution = D3DAPPMT_CLOSEST_TO_INPUT;
    } else {
        options->eResolution = D3DAPPMT_IGNORE_INPUT;
    }
}

// A base for the callers: each option asks for the nearest match, and they then tighten or loosen
// the few that matter to them.
D3DAppMatchOptions AllClosest() {
    D3DAppMatchOptions o;
    o.eAdapterOrdinal = o.eDeviceType = o.eWindowed = o.eAdapterFormat = o.eVertexProcessing = o.eResolution =
        o.eBackBufferFormat = o.eBackBufferCount = o.eMultiSample = o.eSwapEffect = o.eDepthFormat = o.eStencilFormat =
            o.ePresentFlags = o.eRefreshRate = o.ePresentInterval = D3DAPPMT_CLOSEST_TO_INPUT;
    return o;
}

}  // namespace

HRESULT D3DAppToggleFullScreen() {
    D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
    D3DAppDeviceSettings original = settings;
    settings.pp.Windowed = !settings.pp.Windowed;
    D3DAppMatchOptions options = AllClosest();
    // Adapter and mode must come out as given, otherwise the search could answer with the mode
    // being left. Formats and refresh rate are free, as those of a window need not suit full
    // screen.
    options.eAdapterOrdinal = D3DAPPMT_PRESERVE_INPUT;
    options.eWindowed = D3DAPPMT_PRESERVE_INPUT;
    options.eAdapterFormat = D3DAPPMT_IGNORE_INPUT;
    options.eBackBufferFormat = D3DAPPMT_IGNORE_INPUT;
    options.eRefreshRate = D3DAPPMT_IGNORE_INPUT;
    UseRememberedSize(&settings, &options);
    D3DAppDeviceSettings valid;
    HRESULT hr = D3DAppFindValidDeviceSettings(&valid, &settings, &options);
    if (SUCCEEDED(hr)) hr = D3DAppChangeDevice(&valid, nullptr, false, false);
    // E_ABORT means that the hook refused before anything changed. After any other failure the old
    // mode is tried again with its remembered size, and if that fails too, the framework shuts
    // down.
    if (FAILED(hr) && hr != E_ABORT) {
        settings = original;
        UseRememberedSize(&settings, &options);
        HRESULT back = D3DAppFindValidDeviceSettings(&valid, &settings, &options);
        if (SUCCEEDED(back)) back = D3DAppChangeDevice(&valid, nullptr, false, false);
        if (FAILED(back)) D3DAppShutdown();
    }
    // Reports the failure of the toggle even if the return to the old mode worked.
    return hr;
}

HRESULT D3DAppToggleReference() {
    D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
    const D3DDEVTYPE original = settings.DeviceType;
    // Swaps hardware and reference. Any other type stays as it is, and the search and the change
    // still run with it.
    if (settings.DeviceType == D3DDEVTYPE_HAL)
        settings.DeviceType = D3DDEVTYPE_REF;
    else if (settings.DeviceType == D3DDEVTYPE_REF)
        settings.DeviceType = D3DDEVTYPE_HAL;
    D3DAppMatchOptions options = AllClosest();
    options.eAdapterOrdinal = D3DAPPMT_PRESERVE_INPUT;
    // The type must be kept exactly, because a nearest match could lead back to the type just
    // left.
    options.eDeviceType = D3DAPPMT_PRESERVE_INPUT;
    D3DAppDeviceSettings valid;
    HRESULT hr = D3DAppFindValidDeviceSettings(&valid, &settings, &options);
    if (SUCCEEDED(hr)) hr = D3DAppChangeDevice(&valid, nullptr, false, false);
    if (FAILED(hr) && hr != E_ABORT) {
        // Only the type is put back; the rest of the settings was not altered, so the same options
        // serve for the way back.
        settings.DeviceType = original;
        HRESULT back = D3DAppFindValidDeviceSettings(&valid, &settings, &options);
        if (SUCCEEDED(back)) back = D3DAppChangeDevice(&valid, nullptr, false, false);
        if (FAILED(back)) D3DAppShutdown();
    }
    return hr;
}

void D3DAppCheckForWindowSizeChange() {
    // Sizes are followed only in windowed mode with a finished device, and not while a change is
    // itself moving the window.
    if (D3DAppGetIgnoreSizeChange() || !D3DAppGetDeviceCreated() || !D3DAppIsWindowed()) return;
    const D3DAppWindow window = D3DAppGetDeviceWindow();
    if (!window) return;
    const win::Rect client = window->GetClientRect();
    const SurfaceDesc desc = *D3DAppGetBackBufferSurfaceDesc();
    // A client rectangle starts at (0, 0), so right and bottom are its width and height. Equal
    // sizes need no costly reset.
    if (std::uint32_t(client.right) == desc.Width && std::uint32_t(client.bottom) == desc.Height) return;
    D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
    // If an 800 by 600 window is dragged to 1000 by 700, zeros let the device take the new size
    // and stop the change from forcing the window back to 800 by 600.
    settings.pp.BackBufferWidth = 0;
    settings.pp.BackBufferHeight = 0;
    D3DAppChangeDevice(&settings, nullptr, false, false);
}

void D3DAppCheckForWindowChangingMonitors() {
    if (!D3DAppGetAutoChangeAdapter() || D3DAppGetIgnoreSizeChange() || !D3DAppGetDeviceCreated() ||
        !D3DAppIsWindowed())
        return;
    const D3DAppWindow window = D3DAppGetDeviceWindow();
    const win::MonitorHandle monitor = D3DAppMonitorFromWindow(window.get(), win::MONITOR_DEFAULTTOPRIMARY);
    // Most moves stay on the monitor of the present adapter and end here.
    if (monitor == D3DAppGetAdapterMonitor()) return;
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    IGraphics* d3d = D3DAppGetD3D();
    if (!enumeration || !d3d) return;
    for (const auto& adapter : enumeration->GetAdapterInfoList()) {
        // The first adapter on the new monitor is used, and the loop ends after it whatever the
        // outcome. If none matches, the device stays on its adapter.
        if (d3d->GetAdapterMonitor(adapter->AdapterOrdinal) != monitor) continue;
        D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
        settings.AdapterOrdinal = adapter->AdapterOrdinal;
        D3DAppMatchOptions options = AllClosest();
        // The new adapter is the point of the change, so it must be kept; everything else may
        // shift to what that adapter supports.
        options.eAdapterOrdinal = D3DAPPMT_PRESERVE_INPUT;
        D3DAppDeviceSettings valid;
        HRESULT hr = D3DAppFindValidDeviceSettings(&valid, &settings, &options);
        if (SUCCEEDED(hr)) hr = D3DAppChangeDevice(&valid, nullptr, false, false);
        if (hr == E_ABORT) {
            // The hook refused the move. Following the window is switched off, otherwise each
            // later check would ask again.
            D3DAppSetAutoChangeAdapter(false);
        } else if (FAILED(hr)) {
            D3DAppShutdown();
            D3DAppPause(false, false);
        }
        return;
    }
}

// The cursor belongs to the host's toolkit: there is no device cursor to show or clip to set.
void D3DAppSetupCursor() {}

void D3DAppUpdateDeviceStats(D3DDEVTYPE type, std::uint32_t flags, const AdapterIdentifier* identifier) {
    if (D3DAppGetNoStats()) return;
    std::wstring text = type == D3DDEVTYPE_REF   ? L"REF"
                        : type == D3DDEVTYPE_HAL ? L"HAL"
                        : type == D3DDEVTYPE_SW  ? L"SW"
                                                 : L"";
    const bool hal = type == D3DDEVTYPE_HAL;
    // The pure flag comes together with the hardware flag, so the pair is tested first; the other
    // way round, a pure device would be listed as plain hardware processing.
    if ((flags & D3DCREATE_HARDWARE_VERTEXPROCESSING) && (flags & D3DCREATE_PUREDEVICE))
        text += hal ? L" (pure hw vp)" : L" (simulated pure hw vp)";
    else if (flags & D3DCREATE_HARDWARE_VERTEXPROCESSING)
        text += hal ? L" (hw vp)" : L" (simulated hw vp)";
    else if (flags & D3DCREATE_MIXED_VERTEXPROCESSING)
        text += hal ? L" (mixed vp)" : L" (simulated mixed vp)";
    else if (flags & D3DCREATE_SOFTWARE_VERTEXPROCESSING)
        text += L" (sw vp)";
    // Only a hardware device gets an adapter name. The description from the enumeration is
    // preferred, and the driver's text is the fallback, read no further than its fixed array. The
    // result reads like HAL (hw vp): followed by the name.
    if (hal) {
        text += L": ";
        const D3DAppDeviceSettings settings = D3DAppGetDeviceSettings();
        D3DAppEnumeration* enumeration = D3DAppGetEnumerationPointer();
        const D3DAppDeviceCombo* combo =
            enumeration
                ? enumeration->GetDeviceCombo(settings.AdapterOrdinal, settings.DeviceType, settings.AdapterFormat,
                                              settings.pp.BackBufferFormat, settings.pp.Windowed)
                : nullptr;
        if (combo && combo->pAdapterInfo)
            text += combo->pAdapterInfo->szUniqueDescription;
        else if (identifier)
            text += sys::os::Utf8ToWide(std::string_view(
                identifier->Description, strnlen(identifier->Description, sizeof identifier->Description)));
    }
    // The text is held to 255 characters, whatever length the adapter name has.
    if (text.size() > 255) text.resize(255);
    D3DAppSetDeviceStats(text);
}

void D3DAppUpdateStaticFrameStats() {
    if (D3DAppGetNoStats()) return;
    auto settings = D3DAppGetCurrentDeviceSettingsCopy();
    D3DAppEnumeration* enumeration = D3DAppGetEnumerationPointer();
    // Without settings or enumeration, or for a combination the enumeration doesn't know, the
    // former text stays.
    if (!settings || !enumeration) return;
    if (!enumeration->GetDeviceCombo(settings->AdapterOrdinal, settings->DeviceType, settings->AdapterFormat,
                                     settings->pp.BackBufferFormat, settings->pp.Windowed))
        return;
    std::wstring format;
    // One name is enough when display and back buffer share a format; otherwise both are named.
    if (settings->AdapterFormat == settings->pp.BackBufferFormat)
        format = D3DAppFormatToString(settings->AdapterFormat, false);
    else
        format = sys::os::FormatW(L"backbuf %s, adapter %s",
                                  std::wstring(D3DAppFormatToString(settings->pp.BackBufferFormat, false)),
                                  std::wstring(D3DAppFormatToString(settings->AdapterFormat, false)));
    if (format.size() > 99) format.resize(99);
    const std::wstring depth =
        settings->pp.EnableAutoDepthStencil
            ? sys::os::FormatW(L" (%s)", std::wstring(D3DAppFormatToString(settings->pp.AutoDepthStencilFormat, false)))
            : std::wstring();
    std::wstring multi;
    // Nonmaskable has the value 1 and must be tested before the general case, which would print it
    // as 1x. A type of 4 gives (4x Multisample).
    if (settings->pp.MultiSampleType == D3DMULTISAMPLE_NONMASKABLE)
        multi = L" (Nonmaskable Multisample)";
    else if (settings->pp.MultiSampleType != D3DMULTISAMPLE_NONE)
        multi = sys::os::FormatW(L" (%dx Multisample)", int(settings->pp.MultiSampleType));
    // The doubled percent sign survives this formatting as a single one, so the stored text is
    // itself a format with a place for the frame rate: %.02f fps (800x600), then format, depth and
    // multisampling. With any interval other than immediate, it has no such place.
    std::wstring text = settings->pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE
                            ? sys::os::FormatW(L"%%.02f fps (%dx%d), %s%s%s", settings->pp.BackBufferWidth,
                                               settings->pp.BackBufferHeight, format, depth, multi)
                            : sys::os::FormatW(L"Vsync on (%dx%d), %s%s%s", settings->pp.BackBufferWidth,
                                               settings->pp.BackBufferHeight, format, depth, multi);
    if (text.size() > 255) text.resize(255);
    D3DAppSetStaticFrameStats(text);
}

}  // namespace Zelta
