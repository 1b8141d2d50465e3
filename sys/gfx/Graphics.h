#pragma once
// The object a program asks first: which adapters there are, what their displays and devices can
// do, and the maker of devices. Its answers come from a capability model: the GL model describes
// the one GL device of this machine; tests give a table of their own.
#include <cstdint>

#include "sys/gfx/Device.h"

namespace sys::gfx {

// Formats the queries name that the device itself does not make.
inline constexpr D3DFORMAT D3DFMT_R3G3B2 = static_cast<D3DFORMAT>(27);
inline constexpr D3DFORMAT D3DFMT_A8R3G3B2 = static_cast<D3DFORMAT>(29);
inline constexpr D3DFORMAT D3DFMT_X4R4G4B4 = static_cast<D3DFORMAT>(30);
inline constexpr D3DFORMAT D3DFMT_D15S1 = static_cast<D3DFORMAT>(73);
inline constexpr D3DFORMAT D3DFMT_D24X4S4 = static_cast<D3DFORMAT>(79);
inline constexpr D3DFORMAT D3DFMT_D32F_LOCKABLE = static_cast<D3DFORMAT>(82);
inline constexpr D3DFORMAT D3DFMT_D24FS8 = static_cast<D3DFORMAT>(83);

enum : std::uint32_t { D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING = 0x00080000 };

// A monitor as the window layer names it; 0 for none.
using MonitorHandle = std::uintptr_t;

struct DisplayMode {
    std::uint32_t Width = 0, Height = 0, RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};
static_assert(sizeof(DisplayMode) == 16);

struct AdapterIdentifier {
    char Driver[512] = {};
    char Description[512] = {};
    char DeviceName[32] = {};
    std::uint32_t VendorId = 0, DeviceId = 0;
};

class IGraphics : public IObject {
public:
    virtual std::uint32_t GetAdapterCount() const = 0;
    virtual HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                         AdapterIdentifier* identifier) const = 0;
    // Modes of one display format.
    virtual std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) const = 0;
    virtual HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t index,
                                     DisplayMode* mode) const = 0;
    // The desktop's current mode.
    virtual HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) const = 0;
    virtual HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, DeviceCaps* caps) const = 0;
    virtual HRESULT CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, bool windowed) const = 0;
    virtual HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                      std::uint32_t usage, D3DRESOURCETYPE resourceType, D3DFORMAT format) const = 0;
    virtual HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) const = 0;
    // qualityLevels may be null.
    virtual HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed,
                                               D3DMULTISAMPLE_TYPE multiSample, std::uint32_t* qualityLevels) const = 0;
    virtual MonitorHandle GetAdapterMonitor(std::uint32_t adapter) const = 0;
    // focus: the window the device belongs to; a context provider is drawn on directly, anything
    // else (or null) gets an off-screen context of the device's own.
    virtual HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, IWindowTarget* focus,
                                 std::uint32_t behaviorFlags, PresentParameters* parameters, IDevice** device) = 0;
};

}  // namespace sys::gfx
