/*
 * Gathers the framework's helpers for error reports, media lookup, format names and monitor
 * queries. A media search builds candidate paths from the leaf name, the executable's folder and
 * the current directory, and takes the first that exists. Error codes become a message and a
 * process exit code, while the monitor helpers ask the known windows or the desktop first and fall
 * back to fixed answers.
 */
#include <filesystem>
#include <memory>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/D3DAppInternal.h"
#include "engine/framework/D3DAppResourceCache.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/Text.h"

namespace Zelta {

namespace {

constexpr std::size_t kMaxPath = 259;  // characters of a 260-character path buffer

// Relative paths are taken from the current directory. The error_code overloads keep a failed
// lookup from throwing, so it simply counts as not found.
bool Exists(const std::wstring& path) {
    std::error_code error;
    return std::filesystem::exists(sys::os::ResolvePath(path, std::filesystem::current_path(error)), error);
}

// Probes a candidate; texts that would not fit the path buffer are not tried.
bool Probe(const std::wstring& candidate, std::wstring* out) {
    // The caller gets the candidate text as it was formed, not the resolved path, so a relative
    // hit depends on the current directory staying the same. Nothing is written on a miss.
    if (candidate.size() > kMaxPath || !Exists(candidate)) return false;
    *out = candidate;
    return true;
}

bool SearchTypical(const std::wstring& leaf, const std::wstring& exeFolder, const std::wstring& exeName,
                   std::wstring* out) {
    using sys::os::FormatW;
    // The order is the priority: the current directory and its two parents come before the
    // executable's folder and its parents, then sibling folders named after the executable.
    const std::wstring candidates[] = {
        leaf,
        FormatW(L"..\\%s", leaf),
        FormatW(L"..\\..\\%s", leaf),
        FormatW(L"%s\\%s", exeFolder, leaf),
        FormatW(L"%s\\..\\%s", exeFolder, leaf),
        FormatW(L"%s\\..\\..\\%s", exeFolder, leaf),
        FormatW(L"%s\\..\\%s\\%s", exeFolder, exeName, leaf),
        FormatW(L"%s\\..\\..\\%s\\%s", exeFolder, exeName, leaf),
    };
    for (const auto& c : candidates)
        if (Probe(c, out)) return true;
    return false;
}

// Climbs from the start folder towards the root, probing the leaf in each folder on the way. From
// /opt/game/bin it tries that folder, then /opt/game, then /opt; the root has no filename, which
// ends the loop before it is probed.
bool SearchParents(const std::wstring& start, const std::wstring& leaf, std::wstring* out) {
    std::error_code error;
    std::filesystem::path path =
        std::filesystem::absolute(sys::os::ResolvePath(start, std::filesystem::current_path(error)), error)
            .lexically_normal();
    // Normalising a path that ends in a dot or separator leaves an empty last component. Dropping
    // it is needed because the loop would otherwise stop before its first probe.
    if (!path.empty() && !path.has_filename()) path = path.parent_path();
    while (path.has_filename()) {
        if (Probe(sys::os::FormatW(L"%s\\%s", sys::os::PathToWide(path), leaf), out)) return true;
        path = path.parent_path();
    }
    return false;
}

}  // namespace

// --- Resource cache --------------------------------------------------------------------------

D3DAppResourceCache& D3DAppGetResourceCache() {
    // The slot is bound by reference, so the cache made here is stored in it and later calls
    // return the same object until the slot is emptied.
    auto& cache = D3DAppResourceCacheSlot();
    if (!cache) cache = std::make_unique<D3DAppResourceCache>();
    return *cache;
}

// --- Errors ----------------------------------------------------------------------------------

std::wstring D3DAppErrorText(HRESULT code) {
    // Codes outside this list give an empty text, which D3DAppDisplayErrorMessage takes as a sign
    // to show no box.
    switch (code) {
        case D3DAPPERR_NODIRECT3D:
            return L"Could not initialize Direct3D. You may want to check that the latest version of DirectX is "
                   L"correctly installed on your system.  Also make sure that this program was compiled with header "
                   L"files that match the installed DirectX DLLs.";
        case D3DAPPERR_NOCOMPATIBLEDEVICES:
            return D3DAppGetDesktop().IsRemoteSession() ? L"Direct3D does not work over a remote session."
                                                        : L"Could not find any compatible Direct3D devices.";
        case D3DAPPERR_MEDIANOTFOUND:
            return L"Could not find required media. Ensure that the DirectX SDK is correctly installed.";
        case D3DAPPERR_NONZEROREFCOUNT:
            return L"The D3D device has a non-zero reference count, meaning some objects were not released.";
        case D3DAPPERR_CREATINGDEVICE: return L"Failed creating the Direct3D device.";
        case D3DAPPERR_RESETTINGDEVICE: return L"Failed resetting the Direct3D device.";
        case D3DAPPERR_CREATINGDEVICEOBJECTS: return L"Failed creating Direct3D device objects.";
        case D3DAPPERR_RESETTINGDEVICEOBJECTS: return L"Failed resetting Direct3D device objects.";
        case D3DAPPERR_INCORRECTVERSION: return L"Incorrect version of Direct3D and/or D3DX.";
        default: return {};
    }
}

// Each known error has its own process exit code from 2 to 10; any other code gives 1.
std::int32_t D3DAppErrorExitCode(HRESULT code) {
    switch (code) {
        case D3DAPPERR_NODIRECT3D: return 2;
        case D3DAPPERR_NOCOMPATIBLEDEVICES: return 3;
        case D3DAPPERR_MEDIANOTFOUND: return 4;
        case D3DAPPERR_NONZEROREFCOUNT: return 5;
        case D3DAPPERR_CREATINGDEVICE: return 6;
        case D3DAPPERR_RESETTINGDEVICE: return 7;
        case D3DAPPERR_CREATINGDEVICEOBJECTS: return 8;
        case D3DAPPERR_RESETTINGDEVICEOBJECTS: return 9;
        case D3DAPPERR_INCORRECTVERSION: return 10;
        default: return 1;
    }
}

void D3DAppDisplayErrorMessage(HRESULT code) {
    const std::wstring text = D3DAppErrorText(code);
    // The exit code is recorded before the early return, so it is set even when message boxes are
    // off or the code has no text.
    D3DAppSetExitCode(D3DAppErrorExitCode(code));
    if (text.empty() || !D3DAppGetShowMsgBoxOnError()) return;
    std::wstring caption = D3DAppGetWindowTitle();
    if (caption.empty()) caption = L"DirectX Application";
    sys::os::ShowMessage({text, caption, sys::os::MessageIcon::Error, sys::os::MessageButtons::Ok});
}

// --- Media search ----------------------------------------------------------------------------

HRESULT D3DAppFindMediaFile(std::wstring* out, std::wstring_view leafView) {
    // Writes a path on both outcomes: the first hit, or on failure the leaf itself, cut to the
    // path limit, along with D3DAPPERR_MEDIANOTFOUND.
    if (!out) return E_INVALIDARG;
    std::wstring leaf(leafView);
    if (leaf.size() > kMaxPath) leaf.resize(kMaxPath);

    std::wstring exePath = D3DAppGetPlatform().executablePath;
    // Without a path from the platform record, the running executable is found through the /proc
    // link.
    if (exePath.empty()) {
        std::error_code error;
        exePath = sys::os::PathToWide(std::filesystem::read_symlink("/proc/self/exe", error));
    }
    if (exePath.size() > kMaxPath) exePath.resize(kMaxPath);
    // Splits the path into folder and bare name: /opt/game/run.exe gives /opt/game and run. Only
    // the last dot counts, so run.v2.exe gives run.v2.
    const std::size_t slash = sys::os::LastSeparator(exePath);
    const std::wstring exeFolder = slash == std::wstring::npos ? std::wstring() : exePath.substr(0, slash);
    std::wstring exeName = slash == std::wstring::npos ? exePath : exePath.substr(slash + 1);
    if (const std::size_t dot = exeName.rfind(L'.'); dot != std::wstring::npos) exeName.resize(dot);

    const std::wstring mediaLeaf = sys::os::FormatW(L"media\\%s", leaf);
    std::wstring found;
    // Evaluation stops at the first hit, so the order matters: the fixed places are tried for the
    // plain leaf and then under media, and only after that do the climbs begin, again with the
    // plain leaf first.
    if (SearchTypical(leaf, exeFolder, exeName, &found) || SearchTypical(mediaLeaf, exeFolder, exeName, &found) ||
        SearchParents(L".", leaf, &found) || SearchParents(exeFolder, leaf, &found) ||
        SearchParents(L".", mediaLeaf, &found) || SearchParents(exeFolder, mediaLeaf, &found)) {
        *out = found;
        return S_OK;
    }
    *out = leaf;
    return D3DAPPERR_MEDIANOTFOUND;
}

// --- Format names ----------------------------------------------------------------------------

const wchar_t* D3DAppFormatToString(D3DFORMAT format, bool withPrefix) {
    // The result points into a string literal, so it stays valid for the whole run and must not be
    // freed.
    struct Name {
        std::uint32_t format;
        const wchar_t* text;
    };
    static constexpr Name names[] = {
        {0, L"D3DFMT_UNKNOWN"},
        {20, L"D3DFMT_R8G8B8"},
        {21, L"D3DFMT_A8R8G8B8"},
        {22, L"D3DFMT_X8R8G8B8"},
        {23, L"D3DFMT_R5G6B5"},
        {24, L"D3DFMT_X1R5G5B5"},
        {25, L"D3DFMT_A1R5G5B5"},
        {26, L"D3DFMT_A4R4G4B4"},
        {27, L"D3DFMT_R3G3B2"},
        {28, L"D3DFMT_A8"},
        {29, L"D3DFMT_A8R3G3B2"},
        {30, L"D3DFMT_X4R4G4B4"},
        {31, L"D3DFMT_A2B10G10R10"},
        {32, L"D3DFMT_A8B8G8R8"},
        {33, L"D3DFMT_X8B8G8R8"},
        {34, L"D3DFMT_G16R16"},
        {35, L"D3DFMT_A2R10G10B10"},
        {36, L"D3DFMT_A16B16G16R16"},
        {40, L"D3DFMT_A8P8"},
        {41, L"D3DFMT_P8"},
        {50, L"D3DFMT_L8"},
        {51, L"D3DFMT_A8L8"},
        {52, L"D3DFMT_A4L4"},
        {60, L"D3DFMT_V8U8"},
        {61, L"D3DFMT_L6V5U5"},
        {62, L"D3DFMT_X8L8V8U8"},
        {63, L"D3DFMT_Q8W8V8U8"},
        {64, L"D3DFMT_V16U16"},
        {67, L"D3DFMT_A2W10V10U10"},
        {sys::gfx::MakeFourCC('U', 'Y', 'V', 'Y'), L"D3DFMT_UYVY"},
        {sys::gfx::MakeFourCC('Y', 'U', 'Y', '2'), L"D3DFMT_YUY2"},
        {sys::gfx::MakeFourCC('D', 'X', 'T', '1'), L"D3DFMT_DXT1"},
        {sys::gfx::MakeFourCC('D', 'X', 'T', '2'), L"D3DFMT_DXT2"},
        {sys::gfx::MakeFourCC('D', 'X', 'T', '3'), L"D3DFMT_DXT3"},
        {sys::gfx::MakeFourCC('D', 'X', 'T', '4'), L"D3DFMT_DXT4"},
        {sys::gfx::MakeFourCC('D', 'X', 'T', '5'), L"D3DFMT_DXT5"},
        {70, L"D3DFMT_D16_LOCKABLE"},
        {71, L"D3DFMT_D32"},
        {73, L"D3DFMT_D15S1"},
        {75, L"D3DFMT_D24S8"},
        {77, L"D3DFMT_D24X8"},
        {79, L"D3DFMT_D24X4S4"},
        {80, L"D3DFMT_D16"},
        {81, L"D3DFMT_L16"},
        {100, L"D3DFMT_VERTEXDATA"},
        {101, L"D3DFMT_INDEX16"},
        {102, L"D3DFMT_INDEX32"},
        {110, L"D3DFMT_Q16W16V16U16"},
        {sys::gfx::MakeFourCC('M', 'E', 'T', '1'), L"D3DFMT_MULTI2_ARGB8"},
        {111, L"D3DFMT_R16F"},
        {112, L"D3DFMT_G16R16F"},
        {113, L"D3DFMT_A16B16G16R16F"},
        {114, L"D3DFMT_R32F"},
        {115, L"D3DFMT_G32R32F"},
        {116, L"D3DFMT_A32B32G32R32F"},
        {117, L"D3DFMT_CxV8U8"},
    };
    // Stays in place when no entry matches. The scan runs through the whole table, which is
    // harmless as no format value appears twice.
    const wchar_t* text = L"Unknown format";
    for (const auto& n : names)
        if (n.format == static_cast<std::uint32_t>(format)) text = n.text;
    // Skips the seven characters of the prefix, so D3DFMT_A8 becomes A8. The unknown text lacks
    // the prefix and must be left whole.
    if (!withPrefix && std::wstring_view(text).starts_with(L"D3DFMT_")) text += 7;
    return text;
}

// Nothing is loaded here, so callers always see success.
bool D3DAppLoadDirect3D() { return true; }

// --- Monitors --------------------------------------------------------------------------------

sys::window::MonitorHandle D3DAppMonitorFromWindow(const sys::window::IWindow* window, std::uint32_t flags) {
    // A null window and a window that reports no monitor are treated alike: the primary handle if
    // the flags ask for a default, else 0.
    if (window) {
        const sys::window::MonitorHandle monitor = window->GetMonitor(flags);
        if (monitor) return monitor;
    }
    const bool fallBack =
        (flags & (sys::window::MONITOR_DEFAULTTOPRIMARY | sys::window::MONITOR_DEFAULTTONEAREST)) != 0;
    return fallBack ? kD3DAppPrimaryMonitor : 0;
}

bool D3DAppGetMonitorInfo(sys::window::MonitorHandle monitor, sys::window::MonitorInfo* info) {
    if (!info) return false;
    // The windows the framework knows name their monitors; any of them can describe one.
    for (const auto& window : {D3DAppGetDeviceWindow(), D3DAppGetFocusWindow()})
        if (window && window->GetMonitorInfo(monitor, info)) return true;
    // Only the primary handle has an answer that needs no window; any other one fails here with
    // the output untouched.
    if (monitor != kD3DAppPrimaryMonitor) return false;
    // The primary display's screen and work area; the fixed desktop of a headless run only when
    // there is no display at all.
    sys::window::MonitorInfo primary;
    // Filled through a local so that a failed query leaves the caller's record alone.
    if (D3DAppGetDesktop().GetDisplayInfo(0, &primary)) {
        *info = primary;
        info->primary = true;
        return true;
    }
    info->monitor = {0, 0, 1920, 1080};
    info->work = info->monitor;
    info->primary = true;
    return true;
}

// Returns no status: when the adapter is unknown or no mode can be had, the outputs keep their old
// values, so callers should set them beforehand. Either pointer may be null.
void D3DAppGetDesktopResolution(std::uint32_t adapter, std::uint32_t* width, std::uint32_t* height) {
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration(false);
    if (!enumeration || !enumeration->GetAdapterInfo(adapter)) return;
    // The desktop as it is now, from the display the adapter drives (adapters are numbered as the
    // displays are). Without a display, the mode the graphics object stands in with.
    sys::gfx::DisplayMode mode;
    if (!D3DAppGetDesktop().GetDesktopMode(adapter, &mode)) {
        sys::gfx::IGraphics* d3d = D3DAppGetD3D();
        if (!d3d || FAILED(d3d->GetAdapterDisplayMode(adapter, &mode))) return;
    }
    if (width) *width = mode.Width;
    if (height) *height = mode.Height;
}

}  // namespace Zelta
