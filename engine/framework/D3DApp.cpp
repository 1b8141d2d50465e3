/*
 * Brings the application framework up and looks after its shared state: initialisation,
 * command-line overrides, the main window, the timer and some accessors. A window comes either
 * from D3DAppCreateWindow, which opens one, or from D3DAppSetWindow, which takes the caller's.
 * Both run D3DAppInit first if it was never called, and fail if it was called but did not finish.
 * D3DAppInit reads the command line, and its overrides for position and size are picked up later
 * when the window is opened. Shared values are read and written through D3DAppLocked or the
 * state's own getters and setters.
 */
#include "engine/framework/D3DApp.h"

#include <algorithm>
#include <cwctype>

#include "engine/framework/D3DAppInternal.h"
#include "sys/gfx/GLGraphics.h"
#include "sys/os/Clock.h"
#include "sys/os/Text.h"
#include "sys/window/Displays.h"
#include "sys/window/SdlWindow.h"

namespace Zelta {

namespace {

constexpr std::size_t kMaxText = 255;  // characters of the framework's 256-character texts

// Cuts from the end without reporting it: 300 characters come back as 255, and shorter text passes
// unchanged.
std::wstring Cut(std::wstring text, std::size_t limit = kMaxText) {
    if (text.size() > limit) text.resize(limit);
    return text;
}

// The leading decimal integer of a value, as the settings reader takes it ("800x" is 800,
// "x" is 0); saturates instead of overflowing.
std::int32_t LeadingInt(std::wstring_view text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Holding the value one above the largest 32-bit number stops it overflowing however many
        // digits follow, and still lets a negative reach the minimum: "-99999999999" gives
        // -2147483648, the same digits without the sign 2147483647.
        if (value > 0x7FFFFFFFLL) value = 0x80000000LL;
    }
    value = negative ? -value : value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, -0x7FFFFFFFLL - 1, 0x7FFFFFFFLL));
}

// The leading real number of a value in the C locale; 0 when there is none.
float LeadingReal(std::wstring_view text) {
    std::size_t end = 0;
    const auto digits = [&](std::size_t& i) {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= L'0' && text[i] <= L'9') ++i;
        return i > start;
    };
    std::size_t i = 0;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) ++i;
    bool any = digits(i);
    if (i < text.size() && text[i] == L'.') {
        ++i;
        // The digits call must come first: with the operands swapped, "1.5" would skip the scan of
        // its fraction and be cut after the point.
        any = digits(i) || any;
    }
    if (!any) return 0.0f;
    end = i;
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E')) {
        // The exponent is taken only when digits follow it, so "2e3x" is read as "2e3" but "1.5e"
        // as "1.5".
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-')) ++j;
        if (digits(j)) end = j;
    }
    const auto parsed = sys::os::ParseDouble(text.substr(0, end));
    return parsed ? static_cast<float>(*parsed) : 0.0f;
}

sys::gfx::IGraphics* CreateDirect3D() {
    auto& platform = D3DAppGetPlatform();
    // A factory set on the platform takes precedence over the built-in OpenGL graphics; OpenWindow
    // treats its window factory the same way.
    if (platform.createGraphics) return platform.createGraphics();
    return sys::gfx::CreateGLGraphics(sys::window::QueryDisplays());
}

D3DAppWindow OpenWindow(const std::wstring& caption, int x, int y, int width, int height, std::uint32_t style) {
    auto& platform = D3DAppGetPlatform();
    if (platform.createWindow) return platform.createWindow(caption, x, y, width, height, style);
    return sys::window::SdlWindow::Create(caption, x, y, width, height, style);
}

}  // namespace

// --- Accessors with logic --------------------------------------------------------------------

bool D3DAppIsWindowed() {
    // Without current device settings the answer is false, so D3DAppGetDeviceWindow then returns
    // the full-screen window.
    return D3DAppLocked([](D3DAppState& s) { return s.CurrentDeviceSettings && s.CurrentDeviceSettings->pp.Windowed; });
}
bool D3DAppIsActive() { return D3DAppGetActive(); }
bool D3DAppIsRenderingPaused() { return D3DAppGetPauseRenderingCount() > 0; }

sys::gfx::Rect D3DAppGetFullScreenClientRectAtModeChange() {
    return {0, 0, static_cast<std::int32_t>(D3DAppGetFullScreenBackBufferWidthAtModeChange()),
            static_cast<std::int32_t>(D3DAppGetFullScreenBackBufferHeightAtModeChange())};
}

D3DAppWindow D3DAppGetDeviceWindow() {
    return D3DAppIsWindowed() ? D3DAppGetWindowedDeviceWindow() : D3DAppGetFullScreenDeviceWindow();
}

const sys::gfx::SurfaceDesc* D3DAppGetBackBufferSurfaceDesc() {
    // The pointer leads into the shared state itself, so a later D3DAppUpdateBackBufferDesc
    // changes what the caller sees through it.
    return D3DAppLocked([](D3DAppState& s) { return &s.BackBufferSurfaceDesc; });
}

void D3DAppUpdateBackBufferDesc(sys::gfx::ISwapChain* swapChain) {
    // A null swap chain or a failed call stores a zeroed description, so that the old one does not
    // linger.
    sys::gfx::SurfaceDesc desc = D3DAppState::ZeroSurfaceDesc();
    sys::gfx::ISurface* back = nullptr;
    if (swapChain && SUCCEEDED(swapChain->GetBackBuffer(0, sys::gfx::D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
        if (FAILED(back->GetDesc(&desc))) desc = D3DAppState::ZeroSurfaceDesc();
        // GetBackBuffer hands over a reference, which has to be given back once the description is
        // read.
        back->Release();
    }
    // The surface is queried before this point, so the lock covers only the copy.
    D3DAppLocked([&](D3DAppState& s) { s.BackBufferSurfaceDesc = desc; });
}

D3DAppDeviceSettings D3DAppGetDeviceSettings() {
    auto current = D3DAppGetCurrentDeviceSettingsCopy();
    // The caller gets a copy, or default settings while there are no current ones.
    return current ? *current : D3DAppDeviceSettings{};
}

float D3DAppGetElapsedTime() {
    return D3DAppLocked([](D3DAppState& s) { return s.ElapsedTime; });
}
double D3DAppGetTime() {
    return D3DAppLocked([](D3DAppState& s) { return s.Time; });
}

bool D3DAppIsMouseButtonDown(std::uint8_t code) {
    int index;
    switch (code) {
        case 2: index = 2; break;
        case 4:
        case 16: index = 1; break;
        case 5:
        case 32: index = 3; break;
        case 6:
        case 64: index = 4; break;
        // An unlisted code reads slot 0, so it gets that button's state and not a plain false.
        default: index = 0; break;
    }
    return D3DAppLocked([&](D3DAppState& s) { return s.MouseButtons[index] != 0; });
}

void D3DAppClearMouseButtons() {
    D3DAppLocked([](D3DAppState& s) { std::fill(std::begin(s.MouseButtons), std::end(s.MouseButtons), 0); });
}

// --- Timer -----------------------------------------------------------------------------------

D3DAppTimer::D3DAppTimer() : ticksPerSecond_(sys::os::GetClock().PerformanceFrequency()) {}

void D3DAppTimer::Reset() {
    // A stopped timer restarts from the moment it was stopped, a running one from now. A stop time
    // of 0 means there is none.
    const std::int64_t now = stopTime_ != 0 ? stopTime_ : sys::os::GetClock().PerformanceCounter();
    baseTime_ = now;
    lastElapsedTime_ = now;
    stopTime_ = 0;
    stopped_ = false;
}

void D3DAppTimer::Start() {
    const std::int64_t now = sys::os::GetClock().PerformanceCounter();
    // Moving the base by the length of the pause leaves the pause out: with base 100, a stop at
    // 500 and a start at 800, the base becomes 400 and 400 ticks have run both before and after.
    if (stopped_) baseTime_ += now - stopTime_;
    stopTime_ = 0;
    lastElapsedTime_ = now;
    stopped_ = false;
}

void D3DAppTimer::Stop() {
    // A second Stop must keep the first stop time, or the time between the two calls would count
    // as running.
    if (stopped_) return;
    const std::int64_t now = sys::os::GetClock().PerformanceCounter();
    stopTime_ = now;
    lastElapsedTime_ = now;
    stopped_ = true;
}

D3DAppTimer& D3DAppGetGlobalTimer() {
    auto& timer = D3DAppTimerSlot();
    if (!timer) timer = std::make_unique<D3DAppTimer>();
    return *timer;
}

// --- Start-up --------------------------------------------------------------------------------

HRESULT D3DAppInit(bool parseCommandLine, bool handleDefaultHotkeys, bool showMsgBoxOnError) {
    // Set before anything can fail, so that the window functions can tell a failed start-up from
    // one that was never tried.
    D3DAppSetInitCalled(true);

    // Remember the accessibility settings as they were, to put them back at exit.
    auto& desktop = D3DAppGetDesktop();
    sys::window::StickyKeys sticky;
    sys::window::ToggleKeys toggle;
    sys::window::FilterKeys filter;
    desktop.GetStickyKeys(&sticky);
    desktop.GetToggleKeys(&toggle);
    desktop.GetFilterKeys(&filter);
    D3DAppSetStartupStickyKeys(sticky);
    D3DAppSetStartupToggleKeys(toggle);
    D3DAppSetStartupFilterKeys(filter);

    desktop.BeginTimerPeriod(1);

    D3DAppSetShowMsgBoxOnError(showMsgBoxOnError);
    D3DAppSetHandleDefaultHotkeys(handleDefaultHotkeys);
    D3DAppSetHandleAltEnter(true);

    // Parsed after the defaults are stored, so that "noerrormsgboxes" can switch off what
    // showMsgBoxOnError has just turned on, even for the graphics error below.
    if (parseCommandLine) D3DAppParseCommandLine(D3DAppGetPlatform().commandLine);

    // Our graphics object always matches the framework's version.
    if (!D3DAppGetD3D()) {
        // Runs only when no graphics object is set yet. A failure is shown and returned, and the
        // framework then stays marked as not initialised.
        sys::gfx::IGraphics* d3d = D3DAppLoadDirect3D() ? CreateDirect3D() : nullptr;
        D3DAppSetD3D(d3d);
        if (!d3d) {
            D3DAppDisplayErrorMessage(D3DAPPERR_NODIRECT3D);
            return D3DAPPERR_NODIRECT3D;
        }
    }

    D3DAppGetGlobalTimer().Reset();
    D3DAppSetInited(true);
    return S_OK;
}

// Takes arguments such as "-width:800" or "/WIDTH:800", ignoring case. Unknown keys and arguments
// without a leading dash or slash are passed over without an error.
void D3DAppParseCommandLine(const std::vector<std::wstring>& args) {
    enum Kind { Flag, Int, OptionalReal };
    struct Key {
        const wchar_t* name;
        Kind kind;
    };
    // The position in this table is the case number in the switch below, so a key inserted in the
    // middle means renumbering the cases after it.
    static constexpr Key keys[] = {
        {L"adapter", Int},        {L"windowed", Flag},
        {L"fullscreen", Flag},    {L"forcehal", Flag},
        {L"forceref", Flag},      {L"forcepurehwvp", Flag},
        {L"forcehwvp", Flag},     {L"forceswvp", Flag},
        {L"forcevsync", Int},     {L"width", Int},
        {L"height", Int},         {L"startx", Int},
        {L"starty", Int},         {L"constantframetime", OptionalReal},
        {L"quitafterframe", Int}, {L"noerrormsgboxes", Flag},
        {L"nostats", Flag},       {L"automation", Flag},
    };
    D3DAppSetCommandLine(args);
    // Starts at 1 because the first argument is by convention the program's own name.
    for (std::size_t a = 1; a < args.size(); ++a) {
        std::wstring_view arg = args[a];
        if (arg.empty() || (arg[0] != L'-' && arg[0] != L'/')) continue;
        arg.remove_prefix(1);
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            const std::wstring_view name = keys[k].name;
            if (arg.size() < name.size() || !sys::os::EqualsNoCase(arg.substr(0, name.size()), name)) continue;
            const std::wstring_view rest = arg.substr(name.size());
            // The name must be followed by a colon or by nothing, so "widthx:5" is not taken for
            // "width".
            if (!rest.empty() && rest[0] != L':') continue;
            const bool hasValue = !rest.empty();
            if (keys[k].kind == Int && !hasValue) continue;  // a value key without ':' does nothing
            std::wstring value;
            if (hasValue) {
                value = Cut(std::wstring(rest.substr(1)));
                // The value ends at the first space or control character, so "800 600" is read as
                // 800.
                const auto stop = std::find_if(value.begin(), value.end(), [](wchar_t c) { return c <= 32; });
                value.erase(stop, value.end());
            }
            switch (k) {
                case 0: D3DAppSetOverrideAdapterOrdinal(LeadingInt(value)); break;
                case 1: D3DAppSetOverrideWindowed(true); break;
                case 2: D3DAppSetOverrideFullScreen(true); break;
                case 3: D3DAppSetOverrideForceHAL(true); break;
                case 4: D3DAppSetOverrideForceREF(true); break;
                case 5: D3DAppSetOverrideForcePureHWVP(true); break;
                case 6: D3DAppSetOverrideForceHWVP(true); break;
                case 7: D3DAppSetOverrideForceSWVP(true); break;
                case 8: D3DAppSetOverrideForceVsync(LeadingInt(value)); break;
                case 9: D3DAppSetOverrideWidth(LeadingInt(value)); break;
                case 10: D3DAppSetOverrideHeight(LeadingInt(value)); break;
                case 11: D3DAppSetOverrideStartX(LeadingInt(value)); break;
                case 12: D3DAppSetOverrideStartY(LeadingInt(value)); break;
                case 13: {
                    // With no colon the frame time is 0.0333; a colon without a number after it
                    // gives 0.
                    const float time = hasValue ? LeadingReal(value) : 0.0333f;
                    D3DAppSetOverrideConstantFrameTime(true);
                    D3DAppSetOverrideConstantTimePerFrame(time);
                    // Comes after both overrides are stored, because D3DAppSetConstantFrameTime
                    // looks at them first.
                    D3DAppSetConstantFrameTime(time);
                    break;
                }
                case 14: D3DAppSetOverrideQuitAfterFrame(LeadingInt(value)); break;
                case 15: D3DAppSetShowMsgBoxOnError(false); break;
                case 16: D3DAppSetNoStats(true); break;
                case 17: D3DAppSetAutomation(true); break;
                default: break;
            }
            break;
        }
    }
}

void D3DAppSetConstantFrameTime(float timePerFrame) {
    // A frame time from the command line wins over the caller's, whose value is then ignored.
    if (D3DAppGetOverrideConstantFrameTime()) {
        D3DAppLocked([](D3DAppState& s) { s.ConstantFrameTime = s.OverrideConstantFrameTime; });
        D3DAppSetTimePerFrame(D3DAppGetOverrideConstantTimePerFrame());
        return;
    }
    D3DAppLocked([](D3DAppState& s) { s.ConstantFrameTime = true; });
    D3DAppSetTimePerFrame(timePerFrame);
}

HRESULT D3DAppCreateWindow() {
    if (D3DAppGetInsideDeviceCallback()) return E_FAIL;
    D3DAppSetWindowCreateCalled(true);
    if (!D3DAppGetInited()) {
        // A start-up that was tried and failed is not repeated here; one never tried is run with
        // all its options on.
        if (D3DAppGetInitCalled()) return E_FAIL;
        const HRESULT hr = D3DAppInit(true, true, true);
        if (FAILED(hr)) return hr;
    }
    // With a focus window already set the call succeeds without opening another.
    if (D3DAppGetFocusWindow()) return S_OK;

    // Class registration and the icon have no counterpart here.
    int x = sys::window::SdlWindow::kDefaultPosition, y = sys::window::SdlWindow::kDefaultPosition;
    // -1 means that no position was given; for width and height 0 does the same, and 640 by 480 is
    // used.
    if (D3DAppGetOverrideStartX() != -1) x = D3DAppGetOverrideStartX();
    if (D3DAppGetOverrideStartY() != -1) y = D3DAppGetOverrideStartY();
    // Overriding either coordinate is enough to make this false.
    D3DAppSetWindowCreatedWithDefaultPositions(x == sys::window::SdlWindow::kDefaultPosition &&
                                               y == sys::window::SdlWindow::kDefaultPosition);
    const int width = D3DAppGetOverrideWidth() != 0 ? D3DAppGetOverrideWidth() : 640;
    const int height = D3DAppGetOverrideHeight() != 0 ? D3DAppGetOverrideHeight() : 480;
    D3DAppSetWindowTitle(L"Direct3D Window");

    // The window is given its client size directly: SDL2 sizes windows by their client area.
    D3DAppWindow window =
        OpenWindow(L"Brakfell - Holvik", x, y, width, height, sys::window::WS_POPUP | sys::window::WS_VISIBLE);
    if (!window) return E_FAIL;
    // The framework keeps its own window; the state holds it weakly like any other.
    D3DAppOwnWindowSlot() = window;
    D3DAppSetWindowCreated(true);
    // One window serves as the focus, full-screen and windowed device window alike.
    D3DAppSetFocusWindow(window);
    D3DAppSetFullScreenDeviceWindow(window);
    D3DAppSetWindowedDeviceWindow(window);
    return S_OK;
}

HRESULT D3DAppSetWindow(const D3DAppWindow& focus, const D3DAppWindow& fullScreen, const D3DAppWindow& windowed) {
    if (D3DAppGetInsideDeviceCallback()) return E_FAIL;
    D3DAppSetWindowCreateCalled(true);
    // All three windows are required. The call has been recorded by now, so even a refused one
    // counts as made.
    if (!focus || !fullScreen || !windowed) return E_INVALIDARG;
    if (!D3DAppGetInited()) {
        if (D3DAppGetInitCalled()) return E_FAIL;
        const HRESULT hr = D3DAppInit(true, true, true);
        if (FAILED(hr)) return hr;
    }
    // The title is copied once from the focus window, cut to 255 characters.
    D3DAppSetWindowTitle(Cut(focus->GetText()));
    D3DAppSetWindowCreatedWithDefaultPositions(false);
    D3DAppSetWindowCreated(true);
    D3DAppSetFocusWindow(focus);
    D3DAppSetFullScreenDeviceWindow(fullScreen);
    D3DAppSetWindowedDeviceWindow(windowed);
    return S_OK;
}

}  // namespace Zelta
