#pragma once
// The application framework's one state record, its lock and its accessors. Every read or write
// of a field goes through an accessor that holds the lock for that one access while the
// thread-safety flag is set; the flag starts set and follows D3DCREATE_MULTITHREADED from the
// first device change on.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/framework/D3DAppDeviceSettings.h"
#include "sys/gfx/Device.h"
#include "sys/window/DesktopSystem.h"
#include "sys/window/Window.h"

namespace Zelta {

class D3DAppEnumeration;

// Windows are the host's (or the framework's own); the framework holds them weakly, so a window
// the host has destroyed answers as absent.
using D3DAppWindow = std::shared_ptr<sys::window::IWindow>;
using D3DAppWeakWindow = std::weak_ptr<sys::window::IWindow>;

struct D3DAppState {
    // Direct3D objects and device data.
    sys::gfx::IGraphics* D3D = nullptr;   // owned
    sys::gfx::IDevice* Device = nullptr;  // one reference held
    D3DAppEnumeration* Enumeration = nullptr;
    std::unique_ptr<D3DAppDeviceSettings> CurrentDeviceSettings;
    sys::gfx::SurfaceDesc BackBufferSurfaceDesc = ZeroSurfaceDesc();
    sys::gfx::DeviceCaps Caps = {};

    // Windows.
    D3DAppWeakWindow FocusWindow, DeviceWindowFullScreen, DeviceWindowWindowed;
    sys::window::MonitorHandle AdapterMonitor = 0;
    std::uintptr_t Menu = 0;

    // Mode-change memory.
    std::uint32_t FullScreenBackBufferWidthAtModeChange = 0, FullScreenBackBufferHeightAtModeChange = 0;
    std::uint32_t WindowBackBufferWidthAtModeChange = 0, WindowBackBufferHeightAtModeChange = 0;
    std::uint32_t WindowedStyleAtModeChange = 0;
    sys::window::WindowPlacement WindowedPlacement = {};
    bool TopmostWhileWindowed = false, Minimized = false, Maximized = false, MinimizedWhileFullscreen = false;
    bool IgnoreSizeChange = false;

    // Timing.
    double Time = 0.0;
    float ElapsedTime = 0.0f;
    double LastStatsUpdateTime = 0.0;

    // Keyboard shortcuts.
    sys::window::KeyboardHookHandle KeyboardHook = 0;
    bool AllowShortcutKeysWhenFullscreen = false, AllowShortcutKeysWhenWindowed = false, AllowShortcutKeys = false;
    bool CallDefWindowProc = true;
    sys::window::StickyKeys StartupStickyKeys;
    sys::window::ToggleKeys StartupToggleKeys;
    sys::window::FilterKeys StartupFilterKeys;

    // Behaviour flags.
    bool HandleDefaultHotkeys = false, HandleAltEnter = false, ShowMsgBoxOnError = true, NoStats = false;
    bool ClipCursorWhenFullScreen = false, ShowCursorWhenFullScreen = false, ConstantFrameTime = false;
    float TimePerFrame = 0.0f;
    bool WireframeMode = false;
    bool AutoChangeAdapter = true;
    bool WindowCreatedWithDefaultPositions = false;
    std::int32_t ExitCode = 0;

    // Progress.
    bool Inited = false, WindowCreated = false, DeviceCreated = false;
    bool InitCalled = false, WindowCreateCalled = false, DeviceCreateCalled = false;
    bool DeviceObjectsCreated = false, DeviceObjectsReset = false, InsideDeviceCallback = false;
    bool Active = true, TimePaused = false, RenderingPaused = false;
    std::int32_t PauseRenderingCount = 0, PauseTimeCount = 0;
    bool DeviceLost = false, NotifyOnMouseMove = false, Automation = false, InSizeMove = false;

    // Command-line overrides.
    std::int32_t OverrideAdapterOrdinal = -1;
    bool OverrideWindowed = false, OverrideFullScreen = false;
    std::int32_t OverrideStartX = -1, OverrideStartY = -1, OverrideWidth = 0, OverrideHeight = 0;
    bool OverrideForceHAL = false, OverrideForceREF = false, OverrideForcePureHWVP = false;
    bool OverrideForceHWVP = false, OverrideForceSWVP = false, OverrideConstantFrameTime = false;
    float OverrideConstantTimePerFrame = 0.0f;
    std::int32_t OverrideQuitAfterFrame = 0;
    std::int32_t OverrideForceVsync = 0;
    // The arguments as parsed, program name first, for the managers that read switches of their own.
    std::vector<std::wstring> CommandLine;

    // Application hooks; nothing in the program installs one, so each is skipped when empty.
    std::function<HRESULT(sys::gfx::IDevice*, const sys::gfx::SurfaceDesc&)> DeviceCreatedHook, DeviceResetHook;
    std::function<void()> DeviceLostHook, DeviceDestroyedHook;
    std::function<bool(D3DAppDeviceSettings*, const sys::gfx::DeviceCaps&)> ModifyDeviceSettingsHook;
    std::function<bool(const sys::gfx::DeviceCaps&, D3DFORMAT, D3DFORMAT, bool)> IsDeviceAcceptableHook;
    std::function<void(std::uint32_t, bool, bool)> KeyboardHookProc;
    std::function<void(bool, bool, bool, bool, bool, int, int, int)> MouseHook;
    std::function<std::intptr_t(sys::window::IWindow*, std::uint32_t, std::uintptr_t, std::intptr_t, bool*)> MsgHook;

    // Input state.
    std::uint8_t Keys[256] = {};
    std::uint8_t MouseButtons[5] = {};  // left, middle, right, first extra, second extra

    // Texts, each at most 255 characters.
    std::wstring StaticFrameStats, DeviceStats, WindowTitle;

    static sys::gfx::SurfaceDesc ZeroSurfaceDesc() {
        sys::gfx::SurfaceDesc d;
        d.Type = static_cast<sys::gfx::D3DRESOURCETYPE>(0);
        return d;
    }
};

// The framework's lock; counts its entries so that tests can see when it is taken.
class D3DAppLock {
public:
    void Enter() {
        mutex_.lock();
        ++entries_;
    }
    void Leave() { mutex_.unlock(); }
    std::uint64_t Entries() const { return entries_; }

private:
    std::mutex mutex_;
    std::uint64_t entries_ = 0;
};

// What the framework uses of the machine, replaceable for tests. Empty members take the
// program's own: the local desktop system, the GL graphics object over the displays SDL2 reports,
// SDL2 windows, no command line and the running executable's path.
struct D3DAppPlatform {
    sys::window::IDesktopSystem* desktop = nullptr;
    std::function<sys::gfx::IGraphics*()> createGraphics;
    std::function<D3DAppWindow(const std::wstring& caption, int x, int y, int clientWidth, int clientHeight,
                               std::uint32_t style)>
        createWindow;
    std::vector<std::wstring> commandLine;  // program name first
    std::wstring executablePath;
};

// The record, created on first use (with the lock and the exit action that shuts down).
D3DAppState& D3DAppGetState();
// Shuts the framework down and forgets every program-wide object it made (state, enumeration,
// settings dialog, timer); the next use starts afresh. Runs at process exit.
void D3DAppDestroyState();
void D3DAppSetPlatform(D3DAppPlatform platform);
D3DAppPlatform& D3DAppGetPlatform();
sys::window::IDesktopSystem& D3DAppGetDesktop();
D3DAppLock& D3DAppGetLock();
bool D3DAppGetThreadSafe();
void D3DAppSetThreadSafe(bool threadSafe);

// One field access under the lock while the thread-safety flag is set. The lock is left exactly
// when it was entered, whatever happens to the flag in between.
template <class F>
auto D3DAppLocked(F&& access) -> decltype(access(D3DAppGetState())) {
    D3DAppState& state = D3DAppGetState();
    const bool locked = D3DAppGetThreadSafe();
    if (locked) D3DAppGetLock().Enter();
    struct Leave {
        bool locked;
        ~Leave() {
            if (locked) D3DAppGetLock().Leave();
        }
    } leave{locked};
    return access(state);
}

#define D3DAPP_GETTER(Type, Name, Field)                                     \
    inline Type D3DAppGet##Name() {                                          \
        return D3DAppLocked([](D3DAppState& s) -> Type { return s.Field; }); \
    }
#define D3DAPP_SETTER(Type, Name, Field)                        \
    inline void D3DAppSet##Name(Type value) {                   \
        D3DAppLocked([&](D3DAppState& s) { s.Field = value; }); \
    }
#define D3DAPP_GETSET(Type, Name, Field) D3DAPP_GETTER(Type, Name, Field) D3DAPP_SETTER(Type, Name, Field)

D3DAPP_GETSET(sys::gfx::IGraphics*, D3D, D3D)
D3DAPP_GETSET(sys::gfx::IDevice*, D3DDevice, Device)
D3DAPP_GETSET(D3DAppEnumeration*, EnumerationPointer, Enumeration)
D3DAPP_GETSET(sys::window::MonitorHandle, AdapterMonitor, AdapterMonitor)
D3DAPP_GETSET(std::uintptr_t, Menu, Menu)
D3DAPP_GETSET(std::uint32_t, FullScreenBackBufferWidthAtModeChange, FullScreenBackBufferWidthAtModeChange)
D3DAPP_GETSET(std::uint32_t, FullScreenBackBufferHeightAtModeChange, FullScreenBackBufferHeightAtModeChange)
D3DAPP_GETSET(std::uint32_t, WindowBackBufferWidthAtModeChange, WindowBackBufferWidthAtModeChange)
D3DAPP_GETSET(std::uint32_t, WindowBackBufferHeightAtModeChange, WindowBackBufferHeightAtModeChange)
D3DAPP_GETSET(std::uint32_t, WindowedStyleAtModeChange, WindowedStyleAtModeChange)
D3DAPP_GETSET(sys::window::WindowPlacement, WindowedPlacement, WindowedPlacement)
D3DAPP_GETSET(bool, TopmostWhileWindowed, TopmostWhileWindowed)
D3DAPP_GETSET(bool, Minimized, Minimized)
D3DAPP_GETSET(bool, Maximized, Maximized)
D3DAPP_GETSET(bool, MinimizedWhileFullscreen, MinimizedWhileFullscreen)
D3DAPP_GETSET(bool, IgnoreSizeChange, IgnoreSizeChange)
D3DAPP_SETTER(double, LastStatsUpdateTime, LastStatsUpdateTime)
D3DAPP_GETSET(sys::window::KeyboardHookHandle, KeyboardHook, KeyboardHook)
D3DAPP_GETTER(bool, AllowShortcutKeysWhenFullscreen, AllowShortcutKeysWhenFullscreen)
D3DAPP_GETTER(bool, AllowShortcutKeysWhenWindowed, AllowShortcutKeysWhenWindowed)
D3DAPP_GETSET(bool, AllowShortcutKeys, AllowShortcutKeys)
D3DAPP_GETSET(bool, CallDefWindowProc, CallDefWindowProc)
D3DAPP_GETSET(sys::window::StickyKeys, StartupStickyKeys, StartupStickyKeys)
D3DAPP_GETSET(sys::window::ToggleKeys, StartupToggleKeys, StartupToggleKeys)
D3DAPP_GETSET(sys::window::FilterKeys, StartupFilterKeys, StartupFilterKeys)
D3DAPP_GETSET(bool, HandleDefaultHotkeys, HandleDefaultHotkeys)
D3DAPP_GETSET(bool, HandleAltEnter, HandleAltEnter)
D3DAPP_GETSET(bool, ShowMsgBoxOnError, ShowMsgBoxOnError)
D3DAPP_GETSET(bool, NoStats, NoStats)
D3DAPP_GETSET(bool, ClipCursorWhenFullScreen, ClipCursorWhenFullScreen)
D3DAPP_GETSET(bool, ShowCursorWhenFullScreen, ShowCursorWhenFullScreen)
D3DAPP_GETSET(bool, WireframeMode, WireframeMode)
D3DAPP_GETSET(bool, AutoChangeAdapter, AutoChangeAdapter)
D3DAPP_GETSET(bool, WindowCreatedWithDefaultPositions, WindowCreatedWithDefaultPositions)
D3DAPP_GETSET(std::int32_t, ExitCode, ExitCode)
D3DAPP_GETSET(bool, Inited, Inited)
D3DAPP_GETSET(bool, InitCalled, InitCalled)
D3DAPP_GETSET(bool, WindowCreated, WindowCreated)
D3DAPP_GETSET(bool, WindowCreateCalled, WindowCreateCalled)
D3DAPP_GETSET(bool, DeviceCreated, DeviceCreated)
D3DAPP_GETSET(bool, DeviceCreateCalled, DeviceCreateCalled)
D3DAPP_GETSET(bool, InsideDeviceCallback, InsideDeviceCallback)
D3DAPP_GETSET(bool, DeviceObjectsCreated, DeviceObjectsCreated)
D3DAPP_GETSET(bool, DeviceObjectsReset, DeviceObjectsReset)
D3DAPP_GETSET(bool, Active, Active)
D3DAPP_GETSET(bool, DeviceLost, DeviceLost)
D3DAPP_GETSET(bool, NotifyOnMouseMove, NotifyOnMouseMove)
D3DAPP_GETSET(bool, Automation, Automation)
D3DAPP_GETSET(std::vector<std::wstring>, CommandLine, CommandLine)
D3DAPP_GETSET(bool, InSizeMove, InSizeMove)
D3DAPP_GETSET(std::int32_t, OverrideAdapterOrdinal, OverrideAdapterOrdinal)
D3DAPP_GETSET(bool, OverrideWindowed, OverrideWindowed)
D3DAPP_GETSET(bool, OverrideFullScreen, OverrideFullScreen)
D3DAPP_GETSET(std::int32_t, OverrideStartX, OverrideStartX)
D3DAPP_GETSET(std::int32_t, OverrideStartY, OverrideStartY)
D3DAPP_GETSET(std::int32_t, OverrideWidth, OverrideWidth)
D3DAPP_GETSET(std::int32_t, OverrideHeight, OverrideHeight)
D3DAPP_GETSET(bool, OverrideForceHAL, OverrideForceHAL)
D3DAPP_GETSET(bool, OverrideForceREF, OverrideForceREF)
D3DAPP_GETSET(bool, OverrideForcePureHWVP, OverrideForcePureHWVP)
D3DAPP_GETSET(bool, OverrideForceHWVP, OverrideForceHWVP)
D3DAPP_GETSET(bool, OverrideForceSWVP, OverrideForceSWVP)
D3DAPP_GETSET(bool, OverrideConstantFrameTime, OverrideConstantFrameTime)
D3DAPP_GETSET(float, OverrideConstantTimePerFrame, OverrideConstantTimePerFrame)
D3DAPP_GETSET(std::int32_t, OverrideQuitAfterFrame, OverrideQuitAfterFrame)
D3DAPP_GETSET(std::int32_t, OverrideForceVsync, OverrideForceVsync)
D3DAPP_GETTER(bool, ConstantFrameTime, ConstantFrameTime)
D3DAPP_GETSET(float, TimePerFrame, TimePerFrame)
D3DAPP_GETSET(std::int32_t, PauseTimeCount, PauseTimeCount)
D3DAPP_GETSET(std::int32_t, PauseRenderingCount, PauseRenderingCount)
D3DAPP_GETSET(bool, TimePaused, TimePaused)
D3DAPP_GETSET(bool, RenderingPaused, RenderingPaused)
D3DAPP_GETSET(std::wstring, WindowTitle, WindowTitle)
D3DAPP_GETSET(std::wstring, StaticFrameStats, StaticFrameStats)
D3DAPP_GETSET(std::wstring, DeviceStats, DeviceStats)
D3DAPP_GETSET(sys::gfx::DeviceCaps, Caps, Caps)

#undef D3DAPP_GETTER
#undef D3DAPP_SETTER
#undef D3DAPP_GETSET

// Windows: absent (null) once the host has destroyed them.
D3DAppWindow D3DAppGetFocusWindow();
D3DAppWindow D3DAppGetFullScreenDeviceWindow();
D3DAppWindow D3DAppGetWindowedDeviceWindow();
void D3DAppSetFocusWindow(const D3DAppWindow& window);
void D3DAppSetFullScreenDeviceWindow(const D3DAppWindow& window);
void D3DAppSetWindowedDeviceWindow(const D3DAppWindow& window);

// Current settings: a copy; null when there are none.
std::unique_ptr<D3DAppDeviceSettings> D3DAppGetCurrentDeviceSettingsCopy();
void D3DAppSetCurrentDeviceSettings(std::unique_ptr<D3DAppDeviceSettings> settings);
bool D3DAppHasCurrentDeviceSettings();

}  // namespace Zelta
