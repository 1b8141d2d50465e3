/*
 * Declares an ownership tree and the functions that pick from it. The enumeration owns its
 * adapters, an adapter its devices and a device its combos, through unique_ptr, so entries keep
 * their address while the lists grow. Combos point back up with raw pointers, which lets the
 * matcher get from a combo to the modes and caps it needs. The matching functions turn wanted
 * settings into an ideal, drop combos that break a preserved setting, rank the rest against the
 * ideal and build concrete settings from the winner.
 */
#pragma once
// The framework's list, built once, of every adapter with its display modes, its usable device
// kinds and, per kind, every usable combination of display format, back-buffer format and
// windowed mode with the depth formats, multisample types and presentation intervals it takes.
// Also: the format tables and the matching of wanted settings against the list.
#include <memory>
#include <string>
#include <vector>

#include "engine/framework/D3DAppDeviceSettings.h"
#include "engine/framework/D3DAppGrowableArray.h"
#include "sys/gfx/Graphics.h"

namespace Zelta {

struct D3DAppAdapterInfo;
struct D3DAppDeviceInfo;

// Stays trivially copyable, as D3DAppGrowableArray demands of its elements. Neither field has a
// default, so set both before adding a pair.
struct D3DAppDepthStencilMultiSampleConflict {
    D3DFORMAT DSFormat;
    sys::gfx::D3DMULTISAMPLE_TYPE MSType;
};

struct D3DAppDeviceCombo {
    std::uint32_t AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = sys::gfx::D3DDEVTYPE_HAL;
    D3DFORMAT AdapterFormat = sys::gfx::D3DFMT_UNKNOWN;
    D3DFORMAT BackBufferFormat = sys::gfx::D3DFMT_UNKNOWN;
    bool Windowed = false;
    D3DAppGrowableArray<D3DFORMAT> depthStencilFormatList;
    D3DAppGrowableArray<sys::gfx::D3DMULTISAMPLE_TYPE> multiSampleTypeList;
    // Runs parallel to multiSampleTypeList: entry i is the number of quality levels for type i, so
    // with 4 levels the qualities 0 to 3 match. Change both lists together, since the matcher
    // reads them with one index.
    D3DAppGrowableArray<std::uint32_t> multiSampleQualityList;
    D3DAppGrowableArray<std::uint32_t> presentIntervalList;
    D3DAppGrowableArray<D3DAppDepthStencilMultiSampleConflict> DSMSConflictList;
    // Back-pointers, not owned. The matcher takes null as no modes and no hardware transform and
    // lighting, so a combo without them can still be ranked.
    D3DAppAdapterInfo* pAdapterInfo = nullptr;
    D3DAppDeviceInfo* pDeviceInfo = nullptr;
};

struct D3DAppDeviceInfo {
    std::uint32_t AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = sys::gfx::D3DDEVTYPE_HAL;
    sys::gfx::DeviceCaps Caps;
    std::vector<std::unique_ptr<D3DAppDeviceCombo>> deviceSettingsComboList;
};

struct D3DAppAdapterInfo {
    std::uint32_t AdapterOrdinal = 0;
    sys::gfx::AdapterIdentifier AdapterIdentifier;
    std::wstring szUniqueDescription;  // at most 255 characters
    // Modes of different formats can share this list, so the matcher compares Format with the
    // combo's AdapterFormat before it uses a size or rate.
    D3DAppGrowableArray<sys::gfx::DisplayMode> displayModeList;
    std::vector<std::unique_ptr<D3DAppDeviceInfo>> deviceInfoList;
};

class D3DAppEnumeration {
public:
    D3DAppEnumeration();

    HRESULT Enumerate(sys::gfx::IGraphics* d3d = nullptr);

    // Gives the member itself, not a copy, so a loop over it must not run while entries are added
    // or removed.
    const std::vector<std::unique_ptr<D3DAppAdapterInfo>>& GetAdapterInfoList() const { return adapters_; }
    D3DAppAdapterInfo* GetAdapterInfo(std::uint32_t adapterOrdinal) const;
    D3DAppDeviceInfo* GetDeviceInfo(std::uint32_t adapterOrdinal, D3DDEVTYPE type) const;
    D3DAppDeviceCombo* GetDeviceCombo(std::uint32_t adapterOrdinal, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      D3DFORMAT backBufferFormat, bool windowed) const;

    // Just stores the choice; a list built earlier stays as it is.
    void SetRequirePostPixelShaderBlending(bool require) { requirePostPixelShaderBlending_ = require; }
    void SetResolutionMinMax(std::uint32_t minWidth, std::uint32_t minHeight, std::uint32_t maxWidth,
                             std::uint32_t maxHeight);
    void SetRefreshMinMax(std::uint32_t minRate, std::uint32_t maxRate);
    // Larger values are cut to 0xFFFF, so 0x10000 is stored as 0xFFFF, which is also the default.
    void SetMultisampleQualityMax(std::uint32_t maxQuality) {
        multisampleQualityMax_ = maxQuality > 0xFFFF ? 0xFFFF : maxQuality;
    }
    void SetPossibleMultisampleTypeList(const std::vector<sys::gfx::D3DMULTISAMPLE_TYPE>& types);
    // Returned by reference, so a caller edits the candidates in place and has nothing to write
    // back.
    D3DAppGrowableArray<D3DFORMAT>& GetPossibleDepthStencilFormatList() { return depthStencilPossibleList_; }
    D3DAppGrowableArray<sys::gfx::D3DMULTISAMPLE_TYPE>& GetPossibleMultisampleTypeList() {
        return multiSampleTypeList_;
    }
    D3DAppGrowableArray<std::uint32_t>& GetPossiblePresentIntervalList() { return presentIntervalList_; }

private:
    HRESULT EnumerateDevices(D3DAppAdapterInfo* adapter, const D3DAppGrowableArray<D3DFORMAT>& adapterFormats);
    HRESULT EnumerateDeviceCombos(D3DAppAdapterInfo* adapter, D3DAppDeviceInfo* device,
                                  const D3DAppGrowableArray<D3DFORMAT>& adapterFormats);
    void BuildDepthStencilFormatList(D3DAppDeviceCombo* combo);
    void BuildMultiSampleTypeList(D3DAppDeviceCombo* combo);
    void BuildDSMSConflictList(D3DAppDeviceCombo* combo);
    void BuildPresentIntervalList(D3DAppDeviceInfo* device, D3DAppDeviceCombo* combo);

    sys::gfx::IGraphics* d3d_ = nullptr;  // not owned
    bool requirePostPixelShaderBlending_ = true;
    D3DAppGrowableArray<D3DFORMAT> depthStencilPossibleList_;
    D3DAppGrowableArray<sys::gfx::D3DMULTISAMPLE_TYPE> multiSampleTypeList_;
    D3DAppGrowableArray<std::uint32_t> presentIntervalList_;
    // The maximums start at the largest 32-bit value, which amounts to no upper limit.
    std::uint32_t minWidth_ = 640, maxWidth_ = 0xFFFFFFFFu, minHeight_ = 480, maxHeight_ = 0xFFFFFFFFu;
    std::uint32_t refreshMin_ = 0, refreshMax_ = 0xFFFFFFFFu;
    std::uint32_t multisampleQualityMax_ = 0xFFFF;
    // Root of the ownership tree: dropping an entry frees its devices and combos and leaves raw
    // pointers to them dangling.
    std::vector<std::unique_ptr<D3DAppAdapterInfo>> adapters_;
};

// The program-wide enumeration: made on first use (its address kept in the state) and enumerated
// then or when forced.
D3DAppEnumeration* D3DAppGetEnumeration(bool forceEnumerate = false);
// The adapter format of the first combination of that device with that back-buffer format and
// mode; none: the back-buffer format itself and E_FAIL.
HRESULT D3DAppFindAdapterFormat(std::uint32_t adapterOrdinal, D3DDEVTYPE type, D3DFORMAT backBufferFormat,
                                bool windowed, D3DFORMAT* adapterFormat);

// The matcher uses this as bits per colour channel, not per pixel: 8 or more counts as deep, and
// four times the value is the depth it aims for when the depth rule ignores the input.
std::uint32_t D3DAppColorChannelBits(D3DFORMAT format);
std::uint32_t D3DAppDepthBits(D3DFORMAT format);
std::uint32_t D3DAppStencilBits(D3DFORMAT format);

// --- Settings matching -----------------------------------------------------------------------
HRESULT D3DAppFindValidDeviceSettings(D3DAppDeviceSettings* out, const D3DAppDeviceSettings* in,
                                      const D3DAppMatchOptions* options);
void D3DAppBuildOptimalDeviceSettings(D3DAppDeviceSettings* optimal, const D3DAppDeviceSettings* in,
                                      const D3DAppMatchOptions* options);
bool D3DAppDoesComboMatchPreserveOptions(const D3DAppDeviceCombo* combo, const D3DAppDeviceSettings* in,
                                         const D3DAppMatchOptions* options);
float D3DAppRankDeviceCombo(const D3DAppDeviceCombo* combo, const D3DAppDeviceSettings* optimal,
                            const sys::gfx::DisplayMode* desktop);
void D3DAppBuildValidDeviceSettings(D3DAppDeviceSettings* out, const D3DAppDeviceCombo* combo,
                                    const D3DAppDeviceSettings* in, const D3DAppMatchOptions* options);
HRESULT D3DAppFindValidResolution(const D3DAppDeviceCombo* combo, const sys::gfx::DisplayMode& wanted,
                                  sys::gfx::DisplayMode* out);

}  // namespace Zelta
