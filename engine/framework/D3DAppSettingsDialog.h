#pragma once
// The device settings dialog's list logic and layouts: adapters, device kinds, windowed or full
// screen, display formats, resolutions, refresh rates and stereo modes, two buttons and, in the
// second layout, two edit boxes. Controls are found by identifier; a missing control makes list
// operations do nothing and handlers answer E_FAIL.
#include <functional>
#include <string>

#include "engine/framework/D3DAppComboBox.h"
#include "engine/framework/D3DAppDeviceSettings.h"
#include "engine/framework/D3DAppDialog.h"
#include "engine/framework/D3DAppEditBox.h"

namespace Zelta {

enum : std::int32_t {
    D3DAPPSETTINGSDLG_OK = 1,
    D3DAPPSETTINGSDLG_CANCEL = 2,
    D3DAPPSETTINGSDLG_ADAPTER = 3,
    D3DAPPSETTINGSDLG_DEVICE_TYPE = 4,
    D3DAPPSETTINGSDLG_WINDOWED = 5,
    D3DAPPSETTINGSDLG_FULLSCREEN = 6,
    D3DAPPSETTINGSDLG_ADAPTER_FORMAT = 7,
    D3DAPPSETTINGSDLG_ADAPTER_FORMAT_LABEL = 8,
    D3DAPPSETTINGSDLG_RESOLUTION = 9,
    D3DAPPSETTINGSDLG_RESOLUTION_LABEL = 10,
    D3DAPPSETTINGSDLG_REFRESH_RATE = 11,
    D3DAPPSETTINGSDLG_REFRESH_RATE_LABEL = 12,
    D3DAPPSETTINGSDLG_WINDOWED_GROUP = 19,
    D3DAPPSETTINGSDLG_FULLSCREEN_GROUP = 20,
    D3DAPPSETTINGSDLG_STEREO = 22,
    D3DAPPSETTINGSDLG_EDIT_1 = 30,
    D3DAPPSETTINGSDLG_EDIT_2 = 31,
    D3DAPPSETTINGSDLG_THIRD_BUTTON = 32,
};

class D3DAppSettingsDialog {
public:
    HRESULT Refresh();
    HRESULT OnAdapterChanged();
    HRESULT OnDeviceTypeChanged();
    HRESULT OnWindowedFullScreenChanged();
    HRESULT OnAdapterFormatChanged();
    HRESULT OnResolutionChanged();

    void AddAdapter(const std::wstring& description, std::uint32_t ordinal);
    void AddDeviceType(D3DDEVTYPE type);
    void AddAdapterFormat(D3DFORMAT format);
    void AddResolution(std::uint32_t width, std::uint32_t height);
    void AddRefreshRate(std::uint32_t rate);
    void SetWindowed(bool windowed);
    bool IsWindowed() const;
    std::uint32_t GetSelectedAdapter() const;
    D3DDEVTYPE GetSelectedDeviceType() const;
    D3DFORMAT GetSelectedAdapterFormat() const;
    void GetSelectedResolution(std::uint32_t* width, std::uint32_t* height) const;
    std::uint32_t GetSelectedRefreshRate() const;

    // The upload page's fields after a refresh in layout 2: both emptied, the first focused.
    void ResetUploadFields();

    D3DAppComboBox* GetComboBox(std::int32_t id) const;
    D3DAppEditBox* GetEditBox(std::int32_t id) const;

    D3DAppDialog m_Dialog;
    bool m_bInitialised = false;
    std::int32_t m_nLayoutMode = 0;
    D3DAppDialog m_RevertDialog;
    D3DAppDeviceSettings m_WorkingSettings;  // zero at start, not copied from the current settings
    double m_fLastRefreshTime = 0.0;
    // Whether a stereo driver is there; the driver queries are inert here, so none is.
    std::function<bool()> stereoAvailable;
};

D3DAppSettingsDialog& D3DAppGetSettingsDialog();

}  // namespace Zelta
