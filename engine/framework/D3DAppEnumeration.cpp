/*
 * Finds out what the graphics system can do and keeps it as a tree: adapters, the device types of
 * each, and for each device the workable combinations of adapter format, back buffer format and
 * windowed state. Enumerate builds the tree from the top down, and a branch that ends up empty is
 * dropped. The candidate lists and limits are members read during that walk, so they must be set
 * before it. Lookups then search the stored tree without asking the graphics system again. The
 * format helpers at the end give bit counts and use no state.
 */
#include "engine/framework/D3DAppEnumeration.h"

#include <algorithm>
#include <cstring>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppInternal.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace sys::gfx;

namespace {

// Orders modes by width, then height, format and refresh rate, so 640x480 comes before 800x600 and
// modes of one size and format run from the slowest refresh rate to the fastest.
bool SortModes(const DisplayMode& a, const DisplayMode& b) {
    if (a.Width != b.Width) return a.Width < b.Width;
    if (a.Height != b.Height) return a.Height < b.Height;
    if (a.Format != b.Format) return a.Format < b.Format;
    return a.RefreshRate < b.RefreshRate;
}

bool EqualNoCase(const char* a, const char* b) {
    for (;; ++a, ++b) {
        const unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        // Folds ASCII letters only, independent of locale; other bytes must be identical.
        const int la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca, lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb) return false;
        // Both characters are equal here, so a zero in one means that both strings have ended.
        if (ca == 0) return true;
    }
}

// The identifier's description as wide text, at most 100 characters.
std::wstring Description(const AdapterIdentifier& identifier) {
    // The length is bounded by the array's size, so a description that fills it without a
    // terminator is not read past its end.
    const std::size_t length = strnlen(identifier.Description, sizeof identifier.Description);
    std::wstring text = sys::os::Utf8ToWide(std::string_view(identifier.Description, length));
    if (text.size() > 100) text.resize(100);
    return text;
}

}  // namespace

// Creates the shared enumeration on first use and fills it then, or again when forced. The result
// of Enumerate is not passed on: the pointer returned is non-null even when there is no graphics
// object and the adapter list is empty.
D3DAppEnumeration* D3DAppGetEnumeration(bool forceEnumerate) {
    auto& slot = D3DAppEnumerationSlot();
    bool fresh = false;
    if (!slot) {
        slot = std::make_unique<D3DAppEnumeration>();
        fresh = true;
    }
    D3DAppSetEnumerationPointer(slot.get());
    if (fresh || forceEnumerate) slot->Enumerate(D3DAppGetD3D());
    return slot.get();
}

// Searches the device's combos in the order they were enumerated and takes the first with this
// back buffer format and windowed state. When none fits, the back buffer format itself is written
// as a fallback along with E_FAIL, so the output is set on each path except the null-pointer one.
HRESULT D3DAppFindAdapterFormat(std::uint32_t adapterOrdinal, D3DDEVTYPE type, D3DFORMAT backBufferFormat,
                                bool windowed, D3DFORMAT* adapterFormat) {
    if (!adapterFormat) return E_INVALIDARG;
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppDeviceInfo* device = enumeration ? enumeration->GetDeviceInfo(adapterOrdinal, type) : nullptr;
    if (device) {
        for (const auto& combo : device->deviceSettingsComboList) {
            if (combo->BackBufferFormat == backBufferFormat && combo->Windowed == windowed) {
                *adapterFormat = combo->AdapterFormat;
                return S_OK;
            }
        }
    }
    *adapterFormat = backBufferFormat;
    return E_FAIL;
}

// Fills the default candidates that each combo is later tested against. The multisample loop
// includes both ends, giving the 17 values 0 to 16.
D3DAppEnumeration::D3DAppEnumeration() {
    for (D3DFORMAT f : {D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8, D3DFMT_D24X4S4, D3DFMT_D32})
        depthStencilPossibleList_.Add(f);
    for (std::uint32_t t = 0; t <= 16; ++t) multiSampleTypeList_.Add(static_cast<D3DMULTISAMPLE_TYPE>(t));
    for (std::uint32_t i : {D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_ONE,
                            D3DPRESENT_INTERVAL_TWO, D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR})
        presentIntervalList_.Add(i);
}

void D3DAppEnumeration::SetResolutionMinMax(std::uint32_t minWidth, std::uint32_t minHeight, std::uint32_t maxWidth,
                                            std::uint32_t maxHeight) {
    // Both ends of the range are accepted. New limits affect the next Enumerate call and leave
    // modes already stored untouched.
    minWidth_ = minWidth;
    minHeight_ = minHeight;
    maxWidth_ = maxWidth;
    maxHeight_ = maxHeight;
}

void D3DAppEnumeration::SetRefreshMinMax(std::uint32_t minRate, std::uint32_t maxRate) {
    refreshMin_ = minRate;
    refreshMax_ = maxRate;
}

void D3DAppEnumeration::SetPossibleMultisampleTypeList(const std::vector<D3DMULTISAMPLE_TYPE>& types) {
    // The new list replaces the defaults. A combo needs at least one supported type to be kept, so
    // an empty list here makes the next enumeration drop every combo, and with them the devices
    // and adapters.
    multiSampleTypeList_.RemoveAll();
    for (auto t : types) multiSampleTypeList_.Add(t);
}

// Rebuilds the whole tree. A null argument falls back to the framework's graphics object, and with
// neither available the old tree is kept and an error returned. An adapter that yields nothing is
// skipped and does not fail the call.
HRESULT D3DAppEnumeration::Enumerate(IGraphics* d3d) {
    if (!d3d) d3d = D3DAppGetD3D();
    if (!d3d) return D3DAPPERR_NODIRECT3D;
    // Stored because the device and combo helpers below make their queries through this member.
    d3d_ = d3d;
    // Destroys the earlier results, so adapter, device and combo pointers obtained before this
    // call dangle afterwards.
    adapters_.clear();

    static constexpr D3DFORMAT allowed[] = {D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10};
    const std::uint32_t adapterCount = d3d->GetAdapterCount();
    for (std::uint32_t ordinal = 0; ordinal < adapterCount; ++ordinal) {
        auto adapter = std::make_unique<D3DAppAdapterInfo>();
        adapter->AdapterOrdinal = ordinal;
        d3d->GetAdapterIdentifier(ordinal, 0, &adapter->AdapterIdentifier);

        D3DAppGrowableArray<D3DFORMAT> adapterFormats;
        for (D3DFORMAT format : allowed) {
            const std::uint32_t count = d3d->GetAdapterModeCount(ordinal, format);
            for (std::uint32_t m = 0; m < count; ++m) {
                DisplayMode mode;
                if (FAILED(d3d->EnumAdapterModes(ordinal, format, m, &mode))) continue;
                if (mode.Width < minWidth_ || mode.Height < minHeight_ || mode.Width > maxWidth_ ||
                    mode.Height > maxHeight_ || mode.RefreshRate < refreshMin_ || mode.RefreshRate > refreshMax_)
                    continue;
                adapter->displayModeList.Add(mode);
                // Collects each display format once, however many modes use it; these formats
                // drive the combo search.
                if (!adapterFormats.Contains(mode.Format)) adapterFormats.Add(mode.Format);
            }
        }
        DisplayMode desktop;
        // The desktop format is added even when the limits rejected all of its modes, so that
        // windowed combos can still be found for it.
        if (SUCCEEDED(d3d->GetAdapterDisplayMode(ordinal, &desktop)) && !adapterFormats.Contains(desktop.Format))
            adapterFormats.Add(desktop.Format);
        std::sort(adapter->displayModeList.begin(), adapter->displayModeList.end(), SortModes);

        // A skipped adapter leaves no gap in the list: if adapter 0 is dropped, adapter 1 sits at
        // index 0. That is why lookups compare the stored ordinal and do not index by it.
        if (FAILED(EnumerateDevices(adapter.get(), adapterFormats)) || adapter->deviceInfoList.empty()) continue;
        adapters_.push_back(std::move(adapter));
    }

    // One matching pair is enough to number all adapters, including those whose names are already
    // distinct. Two cards called "Card" become "Card (#0)" and "Card (#1)".
    bool unique = true;
    for (std::size_t i = 0; i < adapters_.size() && unique; ++i)
        for (std::size_t j = i + 1; j < adapters_.size() && unique; ++j)
            if (EqualNoCase(adapters_[i]->AdapterIdentifier.Description, adapters_[j]->AdapterIdentifier.Description))
                unique = false;
    for (auto& adapter : adapters_) {
        adapter->szUniqueDescription = Description(adapter->AdapterIdentifier);
        if (!unique) adapter->szUniqueDescription += sys::os::FormatW(L" (#%d)", adapter->AdapterOrdinal);
    }
    return S_OK;
}

HRESULT D3DAppEnumeration::EnumerateDevices(D3DAppAdapterInfo* adapter,
                                            const D3DAppGrowableArray<D3DFORMAT>& adapterFormats) {
    for (D3DDEVTYPE type : {D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF}) {
        auto device = std::make_unique<D3DAppDeviceInfo>();
        device->AdapterOrdinal = adapter->AdapterOrdinal;
        device->DeviceType = type;
        // A device type whose capabilities cannot be read is passed over, and the loop goes on to
        // the next type.
        if (FAILED(d3d_->GetDeviceCaps(adapter->AdapterOrdinal, type, &device->Caps))) continue;

        // A trial device tells whether the kind can be made at all; only "not available" drops it.
        DisplayMode mode;
        d3d_->GetAdapterDisplayMode(0, &mode);
        PresentParameters pp = D3DAppDeviceSettings::ZeroPresentParameters();
        // A windowed 1x1 buffer in a current display format keeps the trial small and leaves the
        // screen mode unchanged.
        pp.BackBufferWidth = 1;
        pp.BackBufferHeight = 1;
        pp.BackBufferFormat = mode.Format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = true;
        const D3DAppWindow focus = D3DAppGetFocusWindow();
        IWindowTarget* target = focus ? focus->GetTarget() : nullptr;
        pp.hDeviceWindow = target;
        IDevice* trial = nullptr;
        const HRESULT hr =
            d3d_->CreateDevice(adapter->AdapterOrdinal, type, target, D3DCREATE_HARDWARE_VERTEXPROCESSING, &pp, &trial);
        if (hr == D3DERR_NOTAVAILABLE) continue;
        // The device served only as a probe, so its reference is given back at once.
        if (SUCCEEDED(hr) && trial) trial->Release();

        // The combo search reports success even when it finds nothing, so the empty list has to be
        // tested separately.
        if (FAILED(EnumerateDeviceCombos(adapter, device.get(), adapterFormats)) ||
            device->deviceSettingsComboList.empty())
            continue;
        adapter->deviceInfoList.push_back(std::move(device));
    }
    return S_OK;
}

// Tries each adapter format with six back buffer formats, full screen and windowed: two adapter
// formats give 24 candidates. A candidate is kept only if it passes all the checks below, which
// run before the combo is allocated where they can.
HRESULT D3DAppEnumeration::EnumerateDeviceCombos(D3DAppAdapterInfo* adapter, D3DAppDeviceInfo* device,
                                                 const D3DAppGrowableArray<D3DFORMAT>& adapterFormats) {
    static constexpr D3DFORMAT backBufferFormats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                                      D3DFMT_R5G6B5,   D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5};
    for (D3DFORMAT adapterFormat : adapterFormats) {
        for (D3DFORMAT backBufferFormat : backBufferFormats) {
            for (bool windowed : {false, true}) {
                // Full screen needs a display mode to switch to, so with no accepted modes only
                // windowed combos are tried.
                if (!windowed && adapter->displayModeList.GetSize() == 0) continue;
                if (FAILED(d3d_->CheckDeviceType(adapter->AdapterOrdinal, device->DeviceType, adapterFormat,
                                                 backBufferFormat, windowed)))
                    continue;
                if (requirePostPixelShaderBlending_ &&
                    FAILED(d3d_->CheckDeviceFormat(adapter->AdapterOrdinal, device->DeviceType, adapterFormat,
                                                   D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                                   backBufferFormat)))
                    continue;
                // The application's hook is optional; when set, it can veto a combination that the
                // hardware supports.
                const auto& acceptable = D3DAppGetState().IsDeviceAcceptableHook;
                if (acceptable && !acceptable(device->Caps, adapterFormat, backBufferFormat, windowed)) continue;

                auto combo = std::make_unique<D3DAppDeviceCombo>();
                combo->AdapterOrdinal = adapter->AdapterOrdinal;
                combo->DeviceType = device->DeviceType;
                combo->AdapterFormat = adapterFormat;
                combo->BackBufferFormat = backBufferFormat;
                combo->Windowed = windowed;
                // Order matters here: the conflict list is built from the depth and multisample
                // lists, so both must be complete first. An empty depth list is allowed, but an
                // empty multisample list discards the combo.
                BuildDepthStencilFormatList(combo.get());
                BuildMultiSampleTypeList(combo.get());
                if (combo->multiSampleTypeList.GetSize() == 0) continue;
                BuildDSMSConflictList(combo.get());
                BuildPresentIntervalList(device, combo.get());
                // These raw back pointers stay valid when the owners are later moved into their
                // vectors, because moving a unique_ptr does not move the object it holds.
                combo->pAdapterInfo = adapter;
                combo->pDeviceInfo = device;
                device->deviceSettingsComboList.push_back(std::move(combo));
            }
        }
    }
    return S_OK;
}

void D3DAppEnumeration::BuildDepthStencilFormatList(D3DAppDeviceCombo* combo) {
    for (D3DFORMAT format : depthStencilPossibleList_) {
        // Two conditions must hold: the format works as a depth surface under this adapter format,
        // and it can be paired with this back buffer format.
        if (SUCCEEDED(d3d_->CheckDeviceFormat(combo->AdapterOrdinal, combo->DeviceType, combo->AdapterFormat,
                                              D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, format)) &&
            SUCCEEDED(d3d_->CheckDepthStencilMatch(combo->AdapterOrdinal, combo->DeviceType, combo->AdapterFormat,
                                                   combo->BackBufferFormat, format)))
            combo->depthStencilFormatList.Add(format);
    }
}

void D3DAppEnumeration::BuildMultiSampleTypeList(D3DAppDeviceCombo* combo) {
    for (D3DMULTISAMPLE_TYPE type : multiSampleTypeList_) {
        std::uint32_t levels = 0;
        if (FAILED(d3d_->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DeviceType, combo->BackBufferFormat,
                                                    combo->Windowed, type, &levels)))
            continue;
        combo->multiSampleTypeList.Add(type);
        // The two lists run in parallel, so one index gives a type and its number of quality
        // levels. Levels count from one while the maximum is a zero-based quality: with 8 levels
        // and a maximum of 3, min(8, 4) stores 4, for qualities 0 to 3.
        combo->multiSampleQualityList.Add(std::min(levels, multisampleQualityMax_ + 1));
    }
}

// Records the pairs in which the depth format does not support a multisample type that the back
// buffer does. A conflict does not remove the combo or either list entry, so whoever picks
// settings must consult this list. The level count is not needed, hence the null.
void D3DAppEnumeration::BuildDSMSConflictList(D3DAppDeviceCombo* combo) {
    for (D3DFORMAT format : combo->depthStencilFormatList)
        for (D3DMULTISAMPLE_TYPE type : combo->multiSampleTypeList)
            if (FAILED(d3d_->CheckDeviceMultiSampleType(combo->AdapterOrdinal, combo->DeviceType, format,
                                                        combo->Windowed, type, nullptr)))
                combo->DSMSConflictList.Add({format, type});
}

void D3DAppEnumeration::BuildPresentIntervalList(D3DAppDeviceInfo* device, D3DAppDeviceCombo* combo) {
    for (std::uint32_t interval : presentIntervalList_) {
        // Intervals of two or more refreshes are left out for windowed combos, whatever the
        // capabilities say.
        if (combo->Windowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                interval == D3DPRESENT_INTERVAL_FOUR))
            continue;
        // The default interval is zero in Direct3D, so a bit test against the capabilities could
        // not succeed and it is accepted by name.
        if (interval == D3DPRESENT_INTERVAL_DEFAULT || (device->Caps.PresentationIntervals & interval))
            combo->presentIntervalList.Add(interval);
    }
}

// Returns a pointer into the stored tree, or null for an ordinal that was not kept. The tree
// retains ownership, so the pointer lasts only until the next enumeration.
D3DAppAdapterInfo* D3DAppEnumeration::GetAdapterInfo(std::uint32_t adapterOrdinal) const {
    for (const auto& a : adapters_)
        if (a->AdapterOrdinal == adapterOrdinal) return a.get();
    return nullptr;
}

D3DAppDeviceInfo* D3DAppEnumeration::GetDeviceInfo(std::uint32_t adapterOrdinal, D3DDEVTYPE type) const {
    D3DAppAdapterInfo* adapter = GetAdapterInfo(adapterOrdinal);
    if (!adapter) return nullptr;
    for (const auto& d : adapter->deviceInfoList)
        if (d->DeviceType == type) return d.get();
    return nullptr;
}

// All five values must match exactly; a missing adapter or device gives null just as a missing
// combo does.
D3DAppDeviceCombo* D3DAppEnumeration::GetDeviceCombo(std::uint32_t adapterOrdinal, D3DDEVTYPE type,
                                                     D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                                                     bool windowed) const {
    D3DAppDeviceInfo* device = GetDeviceInfo(adapterOrdinal, type);
    if (!device) return nullptr;
    for (const auto& c : device->deviceSettingsComboList)
        if (c->AdapterFormat == adapterFormat && c->BackBufferFormat == backBufferFormat && c->Windowed == windowed)
            return c.get();
    return nullptr;
}

// Gives the width of the narrowest colour channel and ignores alpha: R5G6B5 counts as 5, R3G3B2 as
// 2 and A2R10G10B10 as 10. Formats not listed give 0.
std::uint32_t D3DAppColorChannelBits(D3DFORMAT format) {
    switch (static_cast<std::uint32_t>(format)) {
        case D3DFMT_R8G8B8:
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
        case D3DFMT_A8B8G8R8: return 8;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
        case D3DFMT_A1R5G5B5: return 5;
        case D3DFMT_A4R4G4B4:
        case D3DFMT_X4R4G4B4: return 4;
        case D3DFMT_R3G3B2:
        case D3DFMT_A8R3G3B2: return 2;
        case D3DFMT_A2B10G10R10:
        case D3DFMT_A2R10G10B10: return 10;
        case D3DFMT_A16B16G16R16: return 16;
        default: return 0;
    }
}

// Counts depth bits alone, without stencil or unused bits, so D24S8 and D24X8 both give 24
// although each takes 32 bits per pixel.
std::uint32_t D3DAppDepthBits(D3DFORMAT format) {
    switch (static_cast<std::uint32_t>(format)) {
        case D3DFMT_D16:
        case D3DFMT_D16_LOCKABLE: return 16;
        case D3DFMT_D32:
        case D3DFMT_D32F_LOCKABLE: return 32;
        case D3DFMT_D15S1: return 15;
        case D3DFMT_D24S8:
        case D3DFMT_D24X8:
        case D3DFMT_D24X4S4:
        case D3DFMT_D24FS8: return 24;
        default: return 0;
    }
}

// Zero covers both depth formats without stencil, such as D24X8, and formats that are not listed,
// so it does not show that the format is a depth format.
std::uint32_t D3DAppStencilBits(D3DFORMAT format) {
    switch (static_cast<std::uint32_t>(format)) {
        case D3DFMT_D15S1: return 1;
        case D3DFMT_D24S8:
        case D3DFMT_D24FS8: return 8;
        case D3DFMT_D24X4S4: return 4;
        default: return 0;
    }
}

}  // namespace Zelta
