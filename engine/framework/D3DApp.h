#pragma once
// The application framework: state and start-up, device and window handling, utilities, the
// window procedure with its keyboard hook. Operations return HRESULTs (0 for success) and report
// failures through D3DAppDisplayErrorMessage. In this program the host calls D3DAppInit (false,
// false, false), D3DAppSetWindow with its view three times and D3DAppSetDevice, which adopts the
// device the host made (g_EditorDevice).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/framework/D3DAppDeviceSettings.h"
#include "engine/framework/D3DAppState.h"
#include "sys/window/Messages.h"

namespace Zelta {

// The monitor handle that stands for the primary display when no window layer knows one.
inline constexpr sys::window::MonitorHandle kD3DAppPrimaryMonitor = 0x12340042;

// --- State and start-up ----------------------------------------------------------------------
bool D3DAppIsWindowed();
bool D3DAppIsActive();
bool D3DAppIsRenderingPaused();
sys::gfx::Rect D3DAppGetFullScreenClientRectAtModeChange();
// The windowed device window with windowed settings, else the full-screen device window.
D3DAppWindow D3DAppGetDeviceWindow();
const sys::gfx::SurfaceDesc* D3DAppGetBackBufferSurfaceDesc();
// Zeroes the stored description, then fills it from back buffer 0 of the swap chain.
void D3DAppUpdateBackBufferDesc(sys::gfx::ISwapChain* swapChain);
// A copy of the current settings, zero-filled when there are none.
D3DAppDeviceSettings D3DAppGetDeviceSettings();
float D3DAppGetElapsedTime();
double D3DAppGetTime();
// 2 right; 4 and 16 middle; 5 and 32 first extra; 6 and 64 second extra; anything else left.
bool D3DAppIsMouseButtonDown(std::uint8_t code);
void D3DAppClearMouseButtons();

HRESULT D3DAppInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError);
// args: the program's arguments, program name first.
void D3DAppParseCommandLine(const std::vector<std::wstring>& args);
HRESULT D3DAppCreateWindow();
HRESULT D3DAppSetWindow(const D3DAppWindow& focus, const D3DAppWindow& fullScreen, const D3DAppWindow& windowed);
void D3DAppSetConstantFrameTime(float timePerFrame);

// The framework timer on the program's monotonic clock.
class D3DAppTimer {
public:
    D3DAppTimer();
    void Reset();
    void Start();
    void Stop();
    bool IsStopped() const { return stopped_; }

private:
    bool stopped_ = true;
    std::int64_t ticksPerSecond_ = 0, stopTime_ = 0, lastElapsedTime_ = 0, baseTime_ = 0;
};
D3DAppTimer& D3DAppGetGlobalTimer();

// --- Device and window handling --------------------------------------------------------------
// Adopts g_EditorDevice (one reference added).
HRESULT D3DAppSetDevice();
void D3DAppShutdown();
HRESULT D3DAppChangeDevice(const D3DAppDeviceSettings* newSettings, sys::gfx::IDevice* deviceFromApp,
                           bool forceRecreate, bool clipWindowToSingleAdapter);
HRESULT D3DAppCreate3DEnvironment(sys::gfx::IDevice* deviceFromApp);
HRESULT D3DAppReset3DEnvironment();
void D3DAppCleanup3DEnvironment(bool releaseSettings);
void D3DAppPause(bool pauseTime, bool pauseRendering);
HRESULT D3DAppToggleFullScreen();
HRESULT D3DAppToggleReference();
void D3DAppCheckForWindowSizeChange();
void D3DAppCheckForWindowChangingMonitors();
void D3DAppSetupCursor();
void D3DAppUpdateDeviceStats(D3DDEVTYPE type, std::uint32_t behaviorFlags,
                             const sys::gfx::AdapterIdentifier* identifier);
void D3DAppUpdateStaticFrameStats();
void D3DAppUpdateDeviceSettingsWithOverrides(D3DAppDeviceSettings* settings);

// --- Utilities -------------------------------------------------------------------------------
void D3DAppDisplayErrorMessage(HRESULT code);
// The error text (empty for codes without one) and the exit code of a failure.
std::wstring D3DAppErrorText(HRESULT code);
std::int32_t D3DAppErrorExitCode(HRESULT code);
// out: at most 259 characters; E_INVALIDARG for a null output.
HRESULT D3DAppFindMediaFile(std::wstring* out, std::wstring_view leaf);
const wchar_t* D3DAppFormatToString(D3DFORMAT format, bool withPrefix);
bool D3DAppLoadDirect3D();
bool D3DAppGetMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info);
sys::window::MonitorHandle D3DAppMonitorFromWindow(const sys::window::IWindow* window, std::uint32_t flags);
void D3DAppGetDesktopResolution(std::uint32_t adapter, std::uint32_t* width, std::uint32_t* height);

// --- Window procedure and keyboard hook ------------------------------------------------------
std::intptr_t D3DAppWndProc(sys::window::IWindow* window, std::uint32_t message, std::uintptr_t wParam,
                            std::intptr_t lParam);
void D3DAppAllowShortcutKeys(bool allow);
std::intptr_t D3DAppKeyboardHook(int code, std::uintptr_t wParam, const sys::window::KeyboardHookRecord& record);

}  // namespace Zelta
