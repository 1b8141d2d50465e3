/*
 * Answers the adapter, mode, format and device questions of a graphics object by looking them up
 * in a CapabilityTable. The format and device checks share one pattern: an unknown adapter is an
 * invalid call, while a known adapter that lacks the device type or format gives
 * D3DERR_NOTAVAILABLE. CreateDevice goes through the same lookups, then makes the device with the
 * table's own factory or, lacking one, makes a RecordingDevice. The table is read and not changed
 * here; the count of devices made is the only state that moves.
 */
#include "sys/gfx/TableGraphics.h"

#include <algorithm>

#include "sys/gfx/RecordingDevice.h"

namespace sys::gfx {

namespace {

template <class List, class Value>
bool Contains(const List& list, const Value& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Only the two formats with alpha change. CheckDeviceType compares the result with the adapter
// format, so an adapter format of A8R8G8B8 or A1R5G5B5 can never match.
D3DFORMAT DisplayFormatOf(D3DFORMAT format) {
    switch (format) {
        case D3DFMT_A8R8G8B8: return D3DFMT_X8R8G8B8;
        case D3DFMT_A1R5G5B5: return D3DFMT_X1R5G5B5;
        default: return format;
    }
}

// The pointer goes into table_, so it holds as long as this object does; null stands for an index
// past the end.
const CapabilityTable::Adapter* TableGraphics::FindAdapter(std::uint32_t adapter) const {
    return adapter < table_.adapters.size() ? &table_.adapters[adapter] : nullptr;
}

const CapabilityTable::Device* TableGraphics::FindDevice(std::uint32_t adapter, D3DDEVTYPE type) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return nullptr;
    for (const auto& d : a->devices)
        if (d.type == type) return &d;
    return nullptr;
}

// The desktop's format counts even when the mode list does not hold it.
bool TableGraphics::IsDisplayFormat(const CapabilityTable::Adapter& adapter, D3DFORMAT format) const {
    if (adapter.desktop.Format == format) return true;
    return std::any_of(adapter.modes.begin(), adapter.modes.end(),
                       [format](const DisplayMode& m) { return m.Format == format; });
}

std::uint32_t TableGraphics::GetAdapterCount() const { return static_cast<std::uint32_t>(table_.adapters.size()); }

HRESULT TableGraphics::GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t, AdapterIdentifier* identifier) const {
    const auto* a = FindAdapter(adapter);
    if (!a || !identifier) return D3DERR_INVALIDCALL;
    *identifier = a->identifier;
    return S_OK;
}

std::uint32_t TableGraphics::GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return 0;
    return static_cast<std::uint32_t>(
        std::count_if(a->modes.begin(), a->modes.end(), [format](const DisplayMode& m) { return m.Format == format; }));
}

// The index counts only modes of the asked format. With modes X8R8G8B8, R5G6B5, X8R8G8B8, index 1
// for X8R8G8B8 gives the third entry and index 2 fails, so walking up to GetAdapterModeCount
// covers them all.
HRESULT TableGraphics::EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t index,
                                        DisplayMode* mode) const {
    const auto* a = FindAdapter(adapter);
    if (!a || !mode) return D3DERR_INVALIDCALL;
    std::uint32_t seen = 0;
    for (const auto& m : a->modes) {
        if (m.Format != format) continue;
        if (seen++ == index) {
            *mode = m;
            return S_OK;
        }
    }
    return D3DERR_INVALIDCALL;
}

HRESULT TableGraphics::GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) const {
    const auto* a = FindAdapter(adapter);
    if (!a || !mode) return D3DERR_INVALIDCALL;
    *mode = a->desktop;
    return S_OK;
}

HRESULT TableGraphics::GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, DeviceCaps* caps) const {
    // The adapter is checked apart from the device, since FindDevice gives null for both and the
    // two cases return different codes.
    if (!caps || !FindAdapter(adapter)) return D3DERR_INVALIDCALL;
    const auto* d = FindDevice(adapter, type);
    if (!d) return D3DERR_NOTAVAILABLE;
    *caps = d->caps;
    return S_OK;
}

HRESULT TableGraphics::CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                       D3DFORMAT backBufferFormat, bool windowed) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!FindDevice(adapter, type)) return D3DERR_NOTAVAILABLE;
    // Windowed, the adapter format must be the desktop's own; full screen, any display format of
    // the adapter will do.
    if (windowed ? adapterFormat != a->desktop.Format : !IsDisplayFormat(*a, adapterFormat)) return D3DERR_NOTAVAILABLE;
    // An A8R8G8B8 back buffer on an X8R8G8B8 display passes if listed, since its display format is
    // X8R8G8B8; on an R5G6B5 display it fails.
    if (!Contains(a->backBufferFormats, backBufferFormat) || DisplayFormatOf(backBufferFormat) != adapterFormat)
        return D3DERR_NOTAVAILABLE;
    return S_OK;
}

HRESULT TableGraphics::CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!FindDevice(adapter, type) || !IsDisplayFormat(*a, adapterFormat)) return D3DERR_NOTAVAILABLE;
    // Depth use is settled by the depth list alone, so the other usage bits and the colour lists
    // below play no part.
    if (usage & D3DUSAGE_DEPTHSTENCIL) return Contains(a->depthFormats, format) ? S_OK : D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING) && !Contains(a->blendableFormats, format))
        return D3DERR_NOTAVAILABLE;
    if ((usage & D3DUSAGE_RENDERTARGET) && !Contains(a->backBufferFormats, format) &&
        !Contains(a->blendableFormats, format))
        return D3DERR_NOTAVAILABLE;
    // Reached by plain textures and by uses that passed the tests above; being in one of the three
    // colour lists is enough.
    const bool listed = Contains(a->textureFormats, format) || Contains(a->backBufferFormats, format) ||
                        Contains(a->blendableFormats, format);
    (void)resourceType;
    return listed ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT TableGraphics::CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                              D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!FindDevice(adapter, type) || !IsDisplayFormat(*a, adapterFormat)) return D3DERR_NOTAVAILABLE;
    const bool colour =
        Contains(a->backBufferFormats, renderTargetFormat) || Contains(a->blendableFormats, renderTargetFormat);
    return colour && Contains(a->depthFormats, depthFormat) ? S_OK : D3DERR_NOTAVAILABLE;
}

HRESULT TableGraphics::CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, bool,
                                                  D3DMULTISAMPLE_TYPE multiSample, std::uint32_t* qualityLevels) const {
    const auto* a = FindAdapter(adapter);
    if (!a) return D3DERR_INVALIDCALL;
    if (!FindDevice(adapter, type)) return D3DERR_NOTAVAILABLE;
    // Two lookups: the format, then the sample type within it. The stored value is the number of
    // quality levels, written only on success and only if asked for.
    const auto f = a->multiSample.find(format);
    if (f == a->multiSample.end()) return D3DERR_NOTAVAILABLE;
    const auto t = f->second.find(multiSample);
    if (t == f->second.end()) return D3DERR_NOTAVAILABLE;
    if (qualityLevels) *qualityLevels = t->second;
    return S_OK;
}

MonitorHandle TableGraphics::GetAdapterMonitor(std::uint32_t adapter) const {
    const auto* a = FindAdapter(adapter);
    return a ? a->monitor : 0;
}

HRESULT TableGraphics::CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, IWindowTarget* focus,
                                    std::uint32_t behaviorFlags, PresentParameters* parameters, IDevice** device) {
    if (!device || !parameters) return D3DERR_INVALIDCALL;
    *device = nullptr;
    if (!FindAdapter(adapter)) return D3DERR_INVALIDCALL;
    const auto* d = FindDevice(adapter, type);
    if (!d) return D3DERR_NOTAVAILABLE;
    // A table entry can carry a failure code, which is returned before anything is made.
    if (FAILED(d->createResult)) return d->createResult;
    HRESULT hr = S_OK;
    if (table_.makeDevice) {
        hr = table_.makeDevice(adapter, type, focus, behaviorFlags, parameters, device);
    } else {
        auto* recording = new RecordingDevice(*parameters);
        recording->SetCreationSettings({adapter, type, focus, behaviorFlags});
        *device = recording;
    }
    // Counts devices from either route, but not failed attempts.
    if (SUCCEEDED(hr)) ++created_;
    return hr;
}

}  // namespace sys::gfx
