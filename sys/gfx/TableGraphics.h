#pragma once
// The graphics object over a capability table (Graphics.h). Display formats pair with back-buffer
// formats of the same colour layout (X8R8G8B8 with A8R8G8B8 and X8R8G8B8, and so on); windowed
// devices run on the desktop's format only.
#include "sys/gfx/CapabilityTable.h"
#include "sys/gfx/RefCounted.h"

namespace sys::gfx {

class TableGraphics final : public RefCounted<IGraphics> {
public:
    explicit TableGraphics(CapabilityTable table) : table_(std::move(table)) {}

    const CapabilityTable& Table() const { return table_; }
    // Devices CreateDevice has made so far (tests count trial devices).
    unsigned DevicesCreated() const { return created_; }

    std::uint32_t GetAdapterCount() const override;
    HRESULT GetAdapterIdentifier(std::uint32_t adapter, std::uint32_t flags,
                                 AdapterIdentifier* identifier) const override;
    std::uint32_t GetAdapterModeCount(std::uint32_t adapter, D3DFORMAT format) const override;
    HRESULT EnumAdapterModes(std::uint32_t adapter, D3DFORMAT format, std::uint32_t index,
                             DisplayMode* mode) const override;
    HRESULT GetAdapterDisplayMode(std::uint32_t adapter, DisplayMode* mode) const override;
    HRESULT GetDeviceCaps(std::uint32_t adapter, D3DDEVTYPE type, DeviceCaps* caps) const override;
    HRESULT CheckDeviceType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                            bool windowed) const override;
    HRESULT CheckDeviceFormat(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, std::uint32_t usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT format) const override;
    HRESULT CheckDepthStencilMatch(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) const override;
    HRESULT CheckDeviceMultiSampleType(std::uint32_t adapter, D3DDEVTYPE type, D3DFORMAT format, bool windowed,
                                       D3DMULTISAMPLE_TYPE multiSample, std::uint32_t* qualityLevels) const override;
    MonitorHandle GetAdapterMonitor(std::uint32_t adapter) const override;
    HRESULT CreateDevice(std::uint32_t adapter, D3DDEVTYPE type, IWindowTarget* focus, std::uint32_t behaviorFlags,
                         PresentParameters* parameters, IDevice** device) override;

private:
    const CapabilityTable::Adapter* FindAdapter(std::uint32_t adapter) const;
    const CapabilityTable::Device* FindDevice(std::uint32_t adapter, D3DDEVTYPE type) const;
    bool IsDisplayFormat(const CapabilityTable::Adapter& adapter, D3DFORMAT format) const;

    CapabilityTable table_;
    unsigned created_ = 0;
};

// The colour layout a back-buffer format shows as on a display (A8R8G8B8 -> X8R8G8B8); the
// format itself when it has no alpha twin.
D3DFORMAT DisplayFormatOf(D3DFORMAT format);

}  // namespace sys::gfx
