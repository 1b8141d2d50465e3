/*
 * Turns wanted device settings, with a rule per setting (preserve, closest or ignore), into
 * settings built on an enumerated combo. D3DAppFindValidDeviceSettings drives it: it builds an
 * ideal from the input, filters combos by the preserve rules, scores the survivors against the
 * ideal and hands the best one to D3DAppBuildValidDeviceSettings. The filter and the final build
 * read the original input, while the ranking reads the ideal. Preserved values are copied through
 * by the build without a new check, so the filter has to run first.
 */
#include <cstdlib>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"

namespace Zelta {

using namespace sys::gfx;

namespace {

// Used when a caller passes no options. The object is static, so the pointer taken from it stays
// good after the call.
const D3DAppMatchOptions& IgnoreAll() {
    static const D3DAppMatchOptions options;
    return options;
}

// A combo without device info counts as having no hardware support.
bool HasHardwareTnL(const D3DAppDeviceCombo* combo) {
    return combo->pDeviceInfo && combo->pDeviceInfo->Caps.HardwareTransformAndLight;
}

// Looks for the exact size in the combo's adapter format. The refresh rate is left out, so a size
// listed at several rates matches on its first entry.
bool AdapterHasMode(const D3DAppDeviceCombo* combo, std::uint32_t width, std::uint32_t height) {
    if (!combo->pAdapterInfo) return false;
    for (const auto& mode : combo->pAdapterInfo->displayModeList)
        if (mode.Format == combo->AdapterFormat && mode.Width == width && mode.Height == height) return true;
    return false;
}

// The counterpart for rates: the size is left out, so a match does not prove that the wanted
// resolution runs at this rate.
bool AdapterHasRefresh(const D3DAppDeviceCombo* combo, std::uint32_t rate) {
    if (!combo->pAdapterInfo) return false;
    for (const auto& mode : combo->pAdapterInfo->displayModeList)
        if (mode.Format == combo->AdapterFormat && mode.RefreshRate == rate) return true;
    return false;
}

// Scores 1 for the same format and 0.9 for another one with equal channel bits, then loses 0.2 per
// bit of difference: 8 against 10 bits gives 0.5, 8 against 5 gives 0.3. From a difference of 5
// the result would go below zero and is held at 0, so a poor format never costs points won
// elsewhere.
float FormatCloseness(D3DFORMAT a, D3DFORMAT b) {
    if (a == b) return 1.0f;
    const int diff =
        std::abs(static_cast<int>(D3DAppColorChannelBits(a)) - static_cast<int>(D3DAppColorChannelBits(b)));
    const float score = 0.9f - 0.2f * static_cast<float>(diff);
    return score > 0.0f ? score : 0.0f;
}

}  // namespace

HRESULT D3DAppFindValidDeviceSettings(D3DAppDeviceSettings* out, const D3DAppDeviceSettings* in,
                                      const D3DAppMatchOptions* options) {
    if (!out) return E_INVALIDARG;
    const D3DAppDeviceSettings zero;
    if (!in) in = &zero;
    if (!options) options = &IgnoreAll();

    D3DAppDeviceSettings optimal;
    D3DAppBuildOptimalDeviceSettings(&optimal, in, options);

    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    IGraphics* d3d = D3DAppGetD3D();
    const D3DAppDeviceCombo* best = nullptr;
    // Scores are sums of terms that are zero or more, so starting at -1 lets even a combo that
    // scores 0 win.
    float bestScore = -1.0f;
    // Without an enumeration or a graphics object nothing is ranked, and the call ends in
    // D3DAPPERR_NOCOMPATIBLEDEVICES.
    if (enumeration && d3d) {
        for (const auto& adapter : enumeration->GetAdapterInfoList()) {
            DisplayMode desktop;
            d3d->GetAdapterDisplayMode(adapter->AdapterOrdinal, &desktop);
            for (const auto& device : adapter->deviceInfoList) {
                for (const auto& combo : device->deviceSettingsComboList) {
                    // A window shares the desktop's display mode, so a windowed combo is of use
                    // only when its adapter format is the one the desktop has now.
                    if (combo->Windowed && combo->AdapterFormat != desktop.Format) continue;
                    if (!D3DAppDoesComboMatchPreserveOptions(combo.get(), in, options)) continue;
                    const float score = D3DAppRankDeviceCombo(combo.get(), &optimal, &desktop);
                    // Strictly greater, so of equal scores the combo enumerated first is kept.
                    if (score > bestScore) {
                        bestScore = score;
                        best = combo.get();
                    }
                }
            }
        }
    }
    // out has not been written at this point, so a caller keeps its old settings on failure.
    if (!best) return D3DAPPERR_NOCOMPATIBLEDEVICES;
    D3DAppBuildValidDeviceSettings(out, best, in, options);
    return S_OK;
}

// Builds the ideal without regard to what the hardware can do. The order matters: the adapter is
// needed to query the desktop, the windowed choice steers adapter format and resolution, the
// adapter format is the default back-buffer format, and that in turn decides the default depth.
// Since the result is cleared first, it must not be the same object as the input.
void D3DAppBuildOptimalDeviceSettings(D3DAppDeviceSettings* optimal, const D3DAppDeviceSettings* in,
                                      const D3DAppMatchOptions* options) {
    *optimal = D3DAppDeviceSettings{};
    // Preserve and closest look alike here. They part later, in the filter and in the final build.
    const auto take = [](D3DAppMatchType rule) { return rule != D3DAPPMT_IGNORE_INPUT; };

    optimal->AdapterOrdinal = take(options->eAdapterOrdinal) ? in->AdapterOrdinal : 0;
    optimal->DeviceType = take(options->eDeviceType) ? in->DeviceType : D3DDEVTYPE_HAL;
    optimal->pp.Windowed = take(options->eWindowed) ? in->pp.Windowed : true;

    DisplayMode desktop;
    if (IGraphics* d3d = D3DAppGetD3D()) d3d->GetAdapterDisplayMode(optimal->AdapterOrdinal, &desktop);
    // With the rule set to ignore, the desktop format is taken in a window or when it has at least
    // 8 bits per channel. A full-screen ideal on a shallower desktop moves up to X8R8G8B8.
    if (take(options->eAdapterFormat))
        optimal->AdapterFormat = in->AdapterFormat;
    else if (optimal->pp.Windowed || D3DAppColorChannelBits(desktop.Format) >= 8)
        optimal->AdapterFormat = desktop.Format;
    else
        optimal->AdapterFormat = D3DFMT_X8R8G8B8;

    optimal->BehaviorFlags =
        take(options->eVertexProcessing) ? in->BehaviorFlags : std::uint32_t(D3DCREATE_HARDWARE_VERTEXPROCESSING);

    if (take(options->eResolution)) {
        optimal->pp.BackBufferWidth = in->pp.BackBufferWidth;
        optimal->pp.BackBufferHeight = in->pp.BackBufferHeight;
    } else if (optimal->pp.Windowed) {
        optimal->pp.BackBufferWidth = 640;
        optimal->pp.BackBufferHeight = 480;
    } else {
        optimal->pp.BackBufferWidth = desktop.Width;
        optimal->pp.BackBufferHeight = desktop.Height;
    }

    optimal->pp.BackBufferFormat = take(options->eBackBufferFormat) ? in->pp.BackBufferFormat : optimal->AdapterFormat;
    optimal->pp.BackBufferCount = take(options->eBackBufferCount) ? in->pp.BackBufferCount : 2;
    if (take(options->eMultiSample)) {
        optimal->pp.MultiSampleType = in->pp.MultiSampleType;
        optimal->pp.MultiSampleQuality = in->pp.MultiSampleQuality;
    } else {
        optimal->pp.MultiSampleType = D3DMULTISAMPLE_NONE;
        optimal->pp.MultiSampleQuality = 0;
    }
    optimal->pp.SwapEffect = take(options->eSwapEffect) ? in->pp.SwapEffect : D3DSWAPEFFECT_DISCARD;
    // One format value carries both depth and stencil, so a rule that takes either of them brings
    // in the whole input format.
    if (take(options->eDepthFormat) || take(options->eStencilFormat)) {
        optimal->pp.EnableAutoDepthStencil = in->pp.EnableAutoDepthStencil;
        optimal->pp.AutoDepthStencilFormat = in->pp.AutoDepthStencilFormat;
    } else {
        // The default depth follows the back buffer chosen above: D32 from 8 bits per channel, D16
        // below that.
        optimal->pp.EnableAutoDepthStencil = true;
        optimal->pp.AutoDepthStencilFormat =
            D3DAppColorChannelBits(optimal->pp.BackBufferFormat) >= 8 ? D3DFMT_D32 : D3DFMT_D16;
    }
    optimal->pp.Flags =
        take(options->ePresentFlags) ? in->pp.Flags : std::uint32_t(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL);
    optimal->pp.FullScreen_RefreshRateInHz = take(options->eRefreshRate) ? in->pp.FullScreen_RefreshRateInHz : 0;
    optimal->pp.PresentationInterval =
        take(options->ePresentInterval) ? in->pp.PresentationInterval : std::uint32_t(D3DPRESENT_INTERVAL_DEFAULT);
}

// The hard filter before ranking. A setting can reject a combo just when its rule is preserve;
// closest and ignore let the combo through and are dealt with by the score and the final build.
bool D3DAppDoesComboMatchPreserveOptions(const D3DAppDeviceCombo* combo, const D3DAppDeviceSettings* in,
                                         const D3DAppMatchOptions* options) {
    const auto keep = [](D3DAppMatchType rule) { return rule == D3DAPPMT_PRESERVE_INPUT; };
    if (keep(options->eAdapterOrdinal) && combo->AdapterOrdinal != in->AdapterOrdinal) return false;
    if (keep(options->eDeviceType) && combo->DeviceType != in->DeviceType) return false;
    if (keep(options->eWindowed) && combo->Windowed != in->pp.Windowed) return false;
    if (keep(options->eAdapterFormat) && combo->AdapterFormat != in->AdapterFormat) return false;
    // A request for hardware processing needs a device that has it, while software processing does
    // not depend on the device.
    if (keep(options->eVertexProcessing) && (in->BehaviorFlags & D3DCREATE_HARDWARE_VERTEXPROCESSING) &&
        !HasHardwareTnL(combo))
        return false;
    if (keep(options->eResolution) && !AdapterHasMode(combo, in->pp.BackBufferWidth, in->pp.BackBufferHeight))
        return false;
    if (keep(options->eBackBufferFormat) && combo->BackBufferFormat != in->pp.BackBufferFormat) return false;
    if (keep(options->eMultiSample)) {
        bool found = false;
        // Quality counts from zero and the list holds the number of levels, hence the strict
        // comparison: with 4 levels, 3 passes and 4 fails.
        for (std::int32_t i = 0; i < combo->multiSampleTypeList.GetSize() && !found; ++i)
            found = combo->multiSampleTypeList[i] == in->pp.MultiSampleType &&
                    combo->multiSampleQualityList[i] > in->pp.MultiSampleQuality;
        if (!found) return false;
    }
    // D3DFMT_UNKNOWN means that no depth format is asked for, and the depth and stencil checks
    // below then reject nothing.
    const D3DFORMAT wantedDepth = in->pp.AutoDepthStencilFormat;
    // With both rules on preserve, the exact format must be listed. The bit-count checks below are
    // what counts when just one of them is preserved, so that a different format with the same
    // depth bits can still serve.
    if (keep(options->eDepthFormat) && keep(options->eStencilFormat)) {
        if (wantedDepth != D3DFMT_UNKNOWN && !combo->depthStencilFormatList.Contains(wantedDepth)) return false;
    }
    if (keep(options->eDepthFormat) && wantedDepth != D3DFMT_UNKNOWN) {
        bool found = false;
        for (D3DFORMAT f : combo->depthStencilFormatList)
            found = found || D3DAppDepthBits(f) == D3DAppDepthBits(wantedDepth);
        if (!found) return false;
    }
    if (keep(options->eStencilFormat) && wantedDepth != D3DFMT_UNKNOWN) {
        bool found = false;
        for (D3DFORMAT f : combo->depthStencilFormatList)
            found = found || D3DAppStencilBits(f) == D3DAppStencilBits(wantedDepth);
        if (!found) return false;
    }
    if (keep(options->eRefreshRate) && !AdapterHasRefresh(combo, in->pp.FullScreen_RefreshRateInHz)) return false;
    if (keep(options->ePresentInterval) && !combo->presentIntervalList.Contains(in->pp.PresentationInterval))
        return false;
    return true;
}

// The weights form tiers. Adapter gives 1000, device type 100 and windowed mode 10, while the
// remaining terms reach at most 8.4 together, eight of up to 1 and four of 0.1. A match in a
// higher tier therefore beats any mix of lower ones; a new term must keep the small ones below 10
// in total.
float D3DAppRankDeviceCombo(const D3DAppDeviceCombo* combo, const D3DAppDeviceSettings* optimal,
                            const DisplayMode* desktop) {
    float score = 0.0f;
    if (combo->AdapterOrdinal == optimal->AdapterOrdinal) score += 1000.0f;
    if (combo->DeviceType == optimal->DeviceType) score += 100.0f;
    // The 0.1 bonuses serve as tie-breakers among combos that otherwise match equally well.
    if (combo->DeviceType == D3DDEVTYPE_HAL) score += 0.1f;
    if (combo->Windowed == optimal->pp.Windowed) score += 10.0f;
    score += FormatCloseness(combo->AdapterFormat, optimal->AdapterFormat);
    if (!combo->Windowed) {
        // Mirrors the choice of the ideal adapter format: in full screen, stay with a desktop of 8
        // or more bits per channel, otherwise favour X8R8G8B8.
        const bool deep = D3DAppColorChannelBits(desktop->Format) >= 8;
        if ((deep && combo->AdapterFormat == desktop->Format) || (!deep && combo->AdapterFormat == D3DFMT_X8R8G8B8))
            score += 0.1f;
    }
    const bool tnl = HasHardwareTnL(combo);
    // The full point needs both the wish for hardware or mixed processing and a device that can do
    // it; the 0.1 below goes to a capable device whatever was wished.
    if ((optimal->BehaviorFlags & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) && tnl)
        score += 1.0f;
    if (tnl) score += 0.1f;
    if (AdapterHasMode(combo, optimal->pp.BackBufferWidth, optimal->pp.BackBufferHeight)) score += 1.0f;
    score += FormatCloseness(combo->BackBufferFormat, optimal->pp.BackBufferFormat);
    if (combo->BackBufferFormat == combo->AdapterFormat) score += 0.1f;
    for (std::int32_t i = 0; i < combo->multiSampleTypeList.GetSize(); ++i) {
        if (combo->multiSampleTypeList[i] == optimal->pp.MultiSampleType &&
            combo->multiSampleQualityList[i] > optimal->pp.MultiSampleQuality) {
            score += 1.0f;
            // Stops after one hit, so a type listed twice cannot add a second point and upset the
            // tiers.
            break;
        }
    }
    if (combo->depthStencilFormatList.Contains(optimal->pp.AutoDepthStencilFormat)) score += 1.0f;
    if (AdapterHasRefresh(combo, optimal->pp.FullScreen_RefreshRateInHz)) score += 1.0f;
    if (combo->presentIntervalList.Contains(optimal->pp.PresentationInterval)) score += 1.0f;
    return score;
}

// A window can have any size, so the wanted one is returned as it is. In full screen the mode with
// the smallest sum of width and height differences wins: for 1000 by 700, 1024 by 768 is 24 + 68 =
// 92 away and beats 800 by 600 at 300. If no mode has the adapter format, out still receives the
// wanted values, along with E_FAIL.
HRESULT D3DAppFindValidResolution(const D3DAppDeviceCombo* combo, const DisplayMode& wanted, DisplayMode* out) {
    if (combo->Windowed) {
        *out = wanted;
        return S_OK;
    }
    const DisplayMode* best = nullptr;
    std::int64_t bestDistance = -1;
    if (combo->pAdapterInfo) {
        for (const auto& mode : combo->pAdapterInfo->displayModeList) {
            if (mode.Format != combo->AdapterFormat) continue;
            // Widened to signed 64 bits first, because subtracting the unsigned sizes would wrap
            // when the mode is smaller than the wanted one.
            const std::int64_t distance = std::llabs(std::int64_t(mode.Width) - std::int64_t(wanted.Width)) +
                                          std::llabs(std::int64_t(mode.Height) - std::int64_t(wanted.Height));
            // An equal distance does not replace the best, so the first of several rates for one
            // size is taken. The refresh rate is chosen separately in
            // D3DAppBuildValidDeviceSettings.
            if (!best || distance < bestDistance) {
                best = &mode;
                bestDistance = distance;
                if (distance == 0) break;
            }
        }
    }
    if (!best) {
        *out = wanted;
        return E_FAIL;
    }
    *out = *best;
    return S_OK;
}

// Settles each setting by its rule, within what the combo offers. Preserved values are taken on
// trust from the filter, so a direct caller must have checked the combo with
// D3DAppDoesComboMatchPreserveOptions.
void D3DAppBuildValidDeviceSettings(D3DAppDeviceSettings* out, const D3DAppDeviceCombo* combo,
                                    const D3DAppDeviceSettings* in, const D3DAppMatchOptions* options) {
    DisplayMode desktop;
    if (IGraphics* d3d = D3DAppGetD3D()) d3d->GetAdapterDisplayMode(combo->AdapterOrdinal, &desktop);
    const bool tnl = HasHardwareTnL(combo);

    // Vertex processing.
    std::uint32_t behavior;
    if (options->eVertexProcessing == D3DAPPMT_PRESERVE_INPUT) {
        behavior = in->BehaviorFlags;
    } else if (options->eVertexProcessing == D3DAPPMT_IGNORE_INPUT) {
        behavior = tnl ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    } else {
        behavior = in->BehaviorFlags;
        // Without hardware support, hardware and mixed flags give way to software, and the other
        // behaviour bits stay. This comes before the next test, which then finds the software flag
        // and adds nothing.
        if ((behavior & (D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING)) && !tnl) {
            behavior &= ~(D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MIXED_VERTEXPROCESSING);
            behavior |= D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        }
        // Direct3D needs one vertex processing mode, so input that names none gets the best the
        // device has.
        if (!(behavior & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                          D3DCREATE_MIXED_VERTEXPROCESSING)))
            behavior |= tnl ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    }

    // Resolution.
    DisplayMode mode;
    if (options->eResolution == D3DAPPMT_PRESERVE_INPUT) {
        mode.Width = in->pp.BackBufferWidth;
        mode.Height = in->pp.BackBufferHeight;
    } else {
        // The size to get close to is the input, 640 by 480 for a window, or the desktop's size in
        // full screen.
        DisplayMode target;
        if (options->eResolution == D3DAPPMT_CLOSEST_TO_INPUT) {
            target.Width = in->pp.BackBufferWidth;
            target.Height = in->pp.BackBufferHeight;
        } else if (combo->Windowed) {
            target.Width = 640;
            target.Height = 480;
        } else {
            target.Width = desktop.Width;
            target.Height = desktop.Height;
        }
        D3DAppFindValidResolution(combo, target, &mode);  // a miss keeps the target
    }

    // Back buffers.
    std::uint32_t count;
    // Closest holds the count between 1 and 3: 0 becomes 1 and 5 becomes 3. Ignore gives 2, the
    // same as in the ideal.
    if (options->eBackBufferCount == D3DAPPMT_PRESERVE_INPUT)
        count = in->pp.BackBufferCount;
    else if (options->eBackBufferCount == D3DAPPMT_IGNORE_INPUT)
        count = 2;
    else
        count = in->pp.BackBufferCount == 0 ? 1 : (in->pp.BackBufferCount > 3 ? 3 : in->pp.BackBufferCount);

    // Multisampling.
    D3DMULTISAMPLE_TYPE msType = D3DMULTISAMPLE_NONE;
    std::uint32_t msQuality = 0;
    // Direct3D 9 allows multisampling only with the discard swap effect, so input with another one
    // leaves the type at none and the quality at 0.
    if (in->pp.SwapEffect == D3DSWAPEFFECT_DISCARD) {
        if (options->eMultiSample == D3DAPPMT_PRESERVE_INPUT) {
            msType = in->pp.MultiSampleType;
            msQuality = in->pp.MultiSampleQuality;
        } else if (options->eMultiSample == D3DAPPMT_CLOSEST_TO_INPUT) {
            // Starts from none and moves to a type that is strictly nearer. With 4 samples wanted
            // and none, 2 and 4 listed, the distance goes from 4 to 2 to 0 and 4 samples is taken.
            // If none is wanted, nothing can be nearer and the quality stays 0.
            for (std::int32_t i = 0; i < combo->multiSampleTypeList.GetSize(); ++i) {
                const D3DMULTISAMPLE_TYPE type = combo->multiSampleTypeList[i];
                const std::uint32_t levels = combo->multiSampleQualityList[i];
                if (std::abs(int(type) - int(in->pp.MultiSampleType)) <
                    std::abs(int(msType) - int(in->pp.MultiSampleType))) {
                    msType = type;
                    // The highest usable quality is one below the level count: with 3 levels a
                    // wanted 5 becomes 2. The test for zero keeps the unsigned subtraction from
                    // wrapping.
                    const std::uint32_t top = levels > 0 ? levels - 1 : 0;
                    msQuality = top < in->pp.MultiSampleQuality ? top : in->pp.MultiSampleQuality;
                }
            }
        }
    }

    // Swap effect.
    D3DSWAPEFFECT swap;
    // The closest rule keeps input values from 1 to 3 and turns others into discard.
    if (options->eSwapEffect == D3DAPPMT_PRESERVE_INPUT)
        swap = in->pp.SwapEffect;
    else if (options->eSwapEffect == D3DAPPMT_IGNORE_INPUT)
        swap = D3DSWAPEFFECT_DISCARD;
    else
        swap = (in->pp.SwapEffect >= 1 && in->pp.SwapEffect <= 3) ? in->pp.SwapEffect : D3DSWAPEFFECT_DISCARD;

    // Depth-stencil: the lowest rank wins, the first of equals.
    const std::uint32_t wantedDepthBits = D3DAppDepthBits(in->pp.AutoDepthStencilFormat);
    const std::uint32_t wantedStencilBits = D3DAppStencilBits(in->pp.AutoDepthStencilFormat);
    const std::uint32_t colourBits = D3DAppColorChannelBits(combo->BackBufferFormat);
    D3DFORMAT depthFormat = D3DFMT_UNKNOWN;
    // Above the worst penalty of 20000, when both preserve rules miss, so a list with entries
    // still yields a format.
    std::uint32_t bestRank = 100000;
    for (D3DFORMAT f : combo->depthStencilFormatList) {
        // Adds a depth and a stencil distance. With both rules on ignore and 8 bits per channel,
        // the aim is 32 depth bits and no stencil: D32 ranks 0, D24X8 ranks 8 and D24S8 ranks 8 +
        // 8 = 16. A preserve miss costs 10000, far more than a difference in bits.
        const int depth = int(D3DAppDepthBits(f)), stencil = int(D3DAppStencilBits(f));
        std::uint32_t rank;
        if (options->eDepthFormat == D3DAPPMT_PRESERVE_INPUT)
            rank = depth == int(wantedDepthBits) ? 0 : 10000;
        else if (options->eDepthFormat == D3DAPPMT_CLOSEST_TO_INPUT)
            rank = std::abs(depth - int(wantedDepthBits));
        else
            rank = std::abs(depth - int(colourBits * 4));
        if (options->eStencilFormat == D3DAPPMT_PRESERVE_INPUT)
            rank += stencil == int(wantedStencilBits) ? 0 : 10000;
        else if (options->eStencilFormat == D3DAPPMT_CLOSEST_TO_INPUT)
            rank += std::abs(stencil - int(wantedStencilBits));
        else
            rank += stencil;
        if (rank < bestRank) {
            bestRank = rank;
            depthFormat = f;
        }
    }
    // Follows from the combo's list: an empty one leaves the format unknown and switches the
    // automatic depth buffer off.
    const bool autoDepth = depthFormat != D3DFMT_UNKNOWN;

    // Present flags.
    std::uint32_t flags;
    // The discard flag concerns the depth buffer, so it is added only if there is one. Closest
    // adds it to the input flags, and preserve passes those through unchanged.
    if (options->ePresentFlags == D3DAPPMT_PRESERVE_INPUT)
        flags = in->pp.Flags;
    else if (options->ePresentFlags == D3DAPPMT_IGNORE_INPUT)
        flags = autoDepth ? std::uint32_t(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL) : 0u;
    else
        flags = in->pp.Flags | (autoDepth ? std::uint32_t(D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL) : 0u);

    // Refresh rate.
    std::uint32_t refresh = 0;
    // Direct3D 9 requires a rate of 0 for a window, so the initial value stands there.
    if (!combo->Windowed) {
        if (options->eRefreshRate == D3DAPPMT_PRESERVE_INPUT) {
            refresh = in->pp.FullScreen_RefreshRateInHz;
        } else {
            const std::uint32_t target = options->eRefreshRate == D3DAPPMT_CLOSEST_TO_INPUT
                                             ? in->pp.FullScreen_RefreshRateInHz
                                             : desktop.RefreshRate;
            // A target of 0 asks for the default rate and is kept rather than matched to a mode.
            if (target != 0 && combo->pAdapterInfo) {
                std::int64_t bestDistance = -1;
                for (const auto& m : combo->pAdapterInfo->displayModeList) {
                    // Only rates listed for the size settled above count, which is why the
                    // resolution has to come first. For a target of 75 with 60 and 85 listed, the
                    // distances are 15 and 10 and 85 is taken; with no such mode the rate stays 0.
                    if (m.Format != combo->AdapterFormat || m.Width != mode.Width || m.Height != mode.Height) continue;
                    const std::int64_t distance = std::llabs(std::int64_t(m.RefreshRate) - std::int64_t(target));
                    if (bestDistance < 0 || distance < bestDistance) {
                        bestDistance = distance;
                        refresh = m.RefreshRate;
                        if (distance == 0) break;
                    }
                }
            }
        }
    }

    // Presentation interval.
    std::uint32_t interval;
    // An interval has no useful nearest neighbour, so closest means the input if the combo lists
    // it and the default otherwise.
    if (options->ePresentInterval == D3DAPPMT_PRESERVE_INPUT)
        interval = in->pp.PresentationInterval;
    else if (options->ePresentInterval == D3DAPPMT_CLOSEST_TO_INPUT)
        interval = combo->presentIntervalList.Contains(in->pp.PresentationInterval)
                       ? in->pp.PresentationInterval
                       : std::uint32_t(D3DPRESENT_INTERVAL_DEFAULT);
    else
        interval = D3DPRESENT_INTERVAL_DEFAULT;

    // Filled as a local and copied out last, after the final read of the input, so out and in may
    // be the same object.
    D3DAppDeviceSettings valid;
    valid.AdapterOrdinal = combo->AdapterOrdinal;
    valid.DeviceType = combo->DeviceType;
    valid.AdapterFormat = combo->AdapterFormat;
    valid.BehaviorFlags = behavior;
    valid.pp.BackBufferWidth = mode.Width;
    valid.pp.BackBufferHeight = mode.Height;
    valid.pp.BackBufferFormat = combo->BackBufferFormat;
    valid.pp.BackBufferCount = count;
    valid.pp.MultiSampleType = msType;
    valid.pp.MultiSampleQuality = msQuality;
    valid.pp.SwapEffect = swap;
    // The window depends on the combo's mode, not on the input's. Where there is none, the
    // settings carry a null window.
    const D3DAppWindow window = combo->Windowed ? D3DAppGetWindowedDeviceWindow() : D3DAppGetFullScreenDeviceWindow();
    valid.pp.hDeviceWindow = window ? window->GetTarget() : nullptr;
    valid.pp.Windowed = combo->Windowed;
    valid.pp.EnableAutoDepthStencil = autoDepth;
    valid.pp.AutoDepthStencilFormat = depthFormat;
    valid.pp.Flags = flags;
    valid.pp.FullScreen_RefreshRateInHz = refresh;
    valid.pp.PresentationInterval = interval;
    *out = valid;
}

}  // namespace Zelta
