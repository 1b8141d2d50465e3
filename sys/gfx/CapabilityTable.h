#pragma once
// A capability model written down as data: per adapter its identifier, desktop and display
// modes, the device kinds it offers with their capabilities, and which formats and multisample
// types those devices take. TableGraphics answers every query from it.
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "sys/gfx/Graphics.h"

namespace sys::gfx {

struct CapabilityTable {
    struct Device {
        D3DDEVTYPE type = D3DDEVTYPE_HAL;
        DeviceCaps caps;
        // A failure here is what CreateDevice answers for this kind.
        HRESULT createResult = S_OK;
    };
    struct Adapter {
        AdapterIdentifier identifier;
        DisplayMode desktop;
        std::vector<DisplayMode> modes;  // every display format mixed
        MonitorHandle monitor = 0;
        std::vector<Device> devices;  // kinds not listed answer D3DERR_NOTAVAILABLE
        std::vector<D3DFORMAT> backBufferFormats;
        std::vector<D3DFORMAT> blendableFormats;  // post-pixel-shader blending
        std::vector<D3DFORMAT> textureFormats;    // any other usage
        std::vector<D3DFORMAT> depthFormats;
        // Per surface format (colour or depth): multisample type -> quality levels. A format or
        // type that is missing cannot be multisampled that way; NONE must be listed to be usable.
        std::map<std::uint32_t, std::map<std::uint32_t, std::uint32_t>> multiSample;
    };
    using DeviceMaker =
        std::function<HRESULT(std::uint32_t adapter, D3DDEVTYPE type, IWindowTarget* focus, std::uint32_t behaviorFlags,
                              PresentParameters* parameters, IDevice** device)>;

    std::vector<Adapter> adapters;
    DeviceMaker makeDevice;  // empty: CreateDevice makes recording devices
};

}  // namespace sys::gfx
