/*
 * Fills the lists of a device settings dialog from the enumerated adapters and keeps
 * m_WorkingSettings in step with what is selected. In layout 0, Refresh starts a cascade: adapter,
 * device type, windowed or full screen, adapter format, resolution and refresh rate. A handler
 * reads a selection into the working settings, rebuilds the list that depends on it, asks for the
 * earlier value to be selected there and passes control on. The order matters because later lists
 * are filtered by the values chosen before them. Other layouts skip the cascade and only set fonts
 * and place controls, scaled to the monitor.
 */
#include "engine/framework/D3DAppSettingsDialog.h"

#include <memory>

#include "engine/framework/D3DApp.h"
#include "engine/framework/D3DAppEnumeration.h"
#include "engine/framework/D3DAppInternal.h"
#include "sys/os/Text.h"

namespace Zelta {

using namespace sys::gfx;

namespace {

const wchar_t* DeviceTypeText(D3DDEVTYPE type) {
    switch (type) {
        case D3DDEVTYPE_HAL: return L"D3DDEVTYPE_HAL";
        case D3DDEVTYPE_REF: return L"D3DDEVTYPE_REF";
        case D3DDEVTYPE_SW: return L"D3DDEVTYPE_SW";
        default: return L"Unknown devType";
    }
}

// Height goes in the upper 16 bits and width in the lower 16, so 1920 by 1080 becomes 0x04380780.
// Larger values than 65535 lose their high bits. GetSelectedResolution unpacks the same layout, so
// both must change together.
std::uintptr_t PackResolution(std::uint32_t width, std::uint32_t height) {
    return (std::uintptr_t(height & 0xFFFF) << 16) | std::uintptr_t(width & 0xFFFF);
}

// Duplicates are recognised by their text, not by their data: the first item with a given text
// keeps its data and later ones are dropped. Callers can therefore pass repeated values, such as
// one resolution listed at several refresh rates.
void AddUnique(D3DAppComboBox* combo, const std::wstring& text, std::uintptr_t data) {
    if (combo && !combo->ContainsItem(text.c_str())) combo->AddItem(text.c_str(), data);
}

}  // namespace

// Created at the first call and owned by the slot. D3DAppDestroyState empties that slot, so a
// reference must not be kept beyond it.
D3DAppSettingsDialog& D3DAppGetSettingsDialog() {
    auto& slot = D3DAppSettingsDialogSlot();
    if (!slot) slot = std::make_unique<D3DAppSettingsDialog>();
    return *slot;
}

// The static_cast relies on GetControl being asked for the combo box type, so the identifier and
// the type have to agree.
D3DAppComboBox* D3DAppSettingsDialog::GetComboBox(std::int32_t id) const {
    return static_cast<D3DAppComboBox*>(m_Dialog.GetControl(id, D3DAPPCONTROL_COMBOBOX));
}

D3DAppEditBox* D3DAppSettingsDialog::GetEditBox(std::int32_t id) const {
    return static_cast<D3DAppEditBox*>(m_Dialog.GetControl(id, D3DAPPCONTROL_EDITBOX));
}

HRESULT D3DAppSettingsDialog::Refresh() {
    if (m_nLayoutMode == 0) {
        D3DAppComboBox* adapters = GetComboBox(D3DAPPSETTINGSDLG_ADAPTER);
        if (!adapters) return E_FAIL;
        D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
        // These entries are provisional: the cascade empties the four lists again before refilling
        // them. They remain only where an early return stops the cascade before it reaches their
        // list.
        AddDeviceType(m_WorkingSettings.DeviceType);
        SetWindowed(m_WorkingSettings.pp.Windowed);
        AddAdapterFormat(m_WorkingSettings.AdapterFormat);
        AddResolution(m_WorkingSettings.pp.BackBufferWidth, m_WorkingSettings.pp.BackBufferHeight);
        AddRefreshRate(m_WorkingSettings.pp.FullScreen_RefreshRateInHz);
        if (!enumeration ||
            !enumeration->GetDeviceCombo(m_WorkingSettings.AdapterOrdinal, m_WorkingSettings.DeviceType,
                                         m_WorkingSettings.AdapterFormat, m_WorkingSettings.pp.BackBufferFormat,
                                         m_WorkingSettings.pp.Windowed))
            return E_INVALIDARG;
        if (enumeration->GetAdapterInfoList().empty()) return D3DAPPERR_NOCOMPATIBLEDEVICES;
        // The old adapter list is cleared only after the checks above, so those early returns
        // leave it as it was.
        adapters->RemoveAllItems();
        for (const auto& adapter : enumeration->GetAdapterInfoList())
            AddAdapter(adapter->szUniqueDescription, adapter->AdapterOrdinal);
        // The selection must be set before the handler runs, because OnAdapterChanged overwrites
        // the working ordinal with whatever the list has selected.
        adapters->SetSelectedByData(m_WorkingSettings.AdapterOrdinal);
        const HRESULT hr = OnAdapterChanged();
        if (FAILED(hr)) return hr;
        m_fLastRefreshTime = D3DAppGetTime();
        return S_OK;
    }

    const D3DAppWindow window = D3DAppGetDeviceWindow();
    sys::window::MonitorInfo info;
    D3DAppGetMonitorInfo(D3DAppMonitorFromWindow(window.get(), sys::window::MONITOR_DEFAULTTONEAREST), &info);
    // Positions are written for a 1280 by 1024 screen and scaled per axis, with fractions cut off.
    // On a 1920 by 1080 monitor the factors are 1.5 and about 1.055, so sx(500) gives 750 and
    // sy(820) gives 864.
    const float xScale = static_cast<float>(info.monitor.right - info.monitor.left) / 1280.0f;
    const float yScale = static_cast<float>(info.monitor.bottom - info.monitor.top) * (1.0f / 1024.0f);
    const auto sx = [&](int v) { return static_cast<std::int32_t>(static_cast<float>(v) * xScale); };
    const auto sy = [&](int v) { return static_cast<std::int32_t>(static_cast<float>(v) * yScale); };
    m_Dialog.m_bLayoutSet = true;
    // A control that the current layout lacks is skipped, so one missing button does not stop the
    // rest from being placed.
    const auto place = [&](std::int32_t id, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
        if (D3DAppControl* control = m_Dialog.GetControl(id)) {
            control->SetLocation(x, y);
            control->SetSize(w, h);
        }
    };
    const std::int32_t weight = m_nLayoutMode == 1 ? 700 : 400;
    m_Dialog.SetFont(0, sy(40), weight);
    m_Dialog.SetFont(1, sy(40), weight);
    if (m_nLayoutMode == 2) place(D3DAPPSETTINGSDLG_THIRD_BUTTON, sx(820), sy(640), sx(146), sy(62));
    place(D3DAPPSETTINGSDLG_OK, sx(500), sy(820), sx(146), sy(62));
    place(D3DAPPSETTINGSDLG_CANCEL, sx(650), sy(820), sx(146), sy(62));
    if (m_nLayoutMode == 2) {
        place(D3DAPPSETTINGSDLG_EDIT_1, sx(240), sy(330), sx(400), sy(60));
        place(D3DAPPSETTINGSDLG_EDIT_2, sx(190), sy(470), sx(400), sy(60));
    }
    return S_OK;
}

// Takes over the selected adapter and rebuilds the device type list from it. The earlier device
// type is requested again, and OnDeviceTypeChanged reads back what really ended up selected. An
// adapter that the enumeration does not know ends the cascade with E_FAIL, after the type list has
// been emptied.
HRESULT D3DAppSettingsDialog::OnAdapterChanged() {
    m_WorkingSettings.AdapterOrdinal = GetSelectedAdapter();
    D3DAppComboBox* types = GetComboBox(D3DAPPSETTINGSDLG_DEVICE_TYPE);
    if (!types) return E_FAIL;
    types->RemoveAllItems();
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppAdapterInfo* adapter = enumeration ? enumeration->GetAdapterInfo(m_WorkingSettings.AdapterOrdinal) : nullptr;
    if (!adapter) return E_FAIL;
    for (const auto& device : adapter->deviceInfoList) AddDeviceType(device->DeviceType);
    types->SetSelectedByData(m_WorkingSettings.DeviceType);
    return OnDeviceTypeChanged();
}

HRESULT D3DAppSettingsDialog::OnDeviceTypeChanged() {
    m_WorkingSettings.DeviceType = GetSelectedDeviceType();
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppDeviceInfo* device =
        enumeration ? enumeration->GetDeviceInfo(m_WorkingSettings.AdapterOrdinal, m_WorkingSettings.DeviceType)
                    : nullptr;
    if (!device) return E_FAIL;
    bool hasWindowed = false, hasFullScreen = false;
    // The conditional yields one of the two flags as the target of the assignment. A device with
    // only full screen combinations leaves hasWindowed false, which disables the windowed button
    // and makes the SetWindowed call below choose full screen.
    for (const auto& combo : device->deviceSettingsComboList) (combo->Windowed ? hasWindowed : hasFullScreen) = true;
    m_Dialog.SetControlEnabled(D3DAPPSETTINGSDLG_WINDOWED, hasWindowed);
    m_Dialog.SetControlEnabled(D3DAPPSETTINGSDLG_FULLSCREEN, hasFullScreen);
    SetWindowed(m_WorkingSettings.pp.Windowed && hasWindowed);
    return OnWindowedFullScreenChanged();
}

// Takes the mode from the radio button, switches the controls that belong to it and reruns the
// format, resolution and rate steps. In windowed mode these three lists end up with a single
// entry, since the desktop dictates the format and the rate.
HRESULT D3DAppSettingsDialog::OnWindowedFullScreenChanged() {
    const bool windowed = IsWindowed();
    m_WorkingSettings.pp.Windowed = windowed;
    for (std::int32_t id :
         {D3DAPPSETTINGSDLG_ADAPTER_FORMAT_LABEL, D3DAPPSETTINGSDLG_RESOLUTION_LABEL,
          D3DAPPSETTINGSDLG_REFRESH_RATE_LABEL, D3DAPPSETTINGSDLG_ADAPTER_FORMAT, D3DAPPSETTINGSDLG_RESOLUTION,
          D3DAPPSETTINGSDLG_FULLSCREEN_GROUP, D3DAPPSETTINGSDLG_REFRESH_RATE})
        m_Dialog.SetControlEnabled(id, !windowed);
    m_Dialog.SetControlEnabled(D3DAPPSETTINGSDLG_WINDOWED_GROUP, windowed);

    if (windowed) {
        IGraphics* d3d = D3DAppGetD3D();
        if (!d3d) return E_FAIL;
        DisplayMode desktop;
        const HRESULT hr = d3d->GetAdapterDisplayMode(m_WorkingSettings.AdapterOrdinal, &desktop);
        if (FAILED(hr)) return hr;
        const std::uint32_t w = D3DAppGetFullScreenBackBufferWidthAtModeChange();
        const std::uint32_t h = D3DAppGetFullScreenBackBufferHeightAtModeChange();
        // The remembered size counts only when both sides are non-zero. A remembered 1280 by 0 on
        // a 1920 by 1080 desktop gives 1920 by 1080, never a mix of the two.
        m_WorkingSettings.pp.BackBufferWidth = (w && h) ? w : desktop.Width;
        m_WorkingSettings.pp.BackBufferHeight = (w && h) ? h : desktop.Height;
        m_WorkingSettings.AdapterFormat = desktop.Format;
        m_WorkingSettings.pp.FullScreen_RefreshRateInHz = desktop.RefreshRate;
    }

    D3DAppComboBox* formats = GetComboBox(D3DAPPSETTINGSDLG_ADAPTER_FORMAT);
    if (!formats) return E_FAIL;
    formats->RemoveAllItems();
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppDeviceInfo* device =
        enumeration ? enumeration->GetDeviceInfo(m_WorkingSettings.AdapterOrdinal, m_WorkingSettings.DeviceType)
                    : nullptr;
    if (!device) return E_FAIL;
    // Windowed mode offers just the desktop's format. Full screen walks all combinations of the
    // device, where a format can occur repeatedly; AddUnique reduces it to one entry.
    if (windowed)
        AddAdapterFormat(m_WorkingSettings.AdapterFormat);
    else
        for (const auto& combo : device->deviceSettingsComboList) AddAdapterFormat(combo->AdapterFormat);
    formats->SetSelectedByData(m_WorkingSettings.AdapterFormat);
    HRESULT hr = OnAdapterFormatChanged();
    if (FAILED(hr)) return hr;

    D3DAppComboBox* resolutions = GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION);
    // OnAdapterFormatChanged has just filled this list with the adapter's display modes. For a
    // window it is cut down to the one size that the working settings now hold.
    if (windowed && resolutions) {
        resolutions->RemoveAllItems();
        AddResolution(m_WorkingSettings.pp.BackBufferWidth, m_WorkingSettings.pp.BackBufferHeight);
    }
    if (resolutions)
        resolutions->SetSelectedByData(
            PackResolution(m_WorkingSettings.pp.BackBufferWidth, m_WorkingSettings.pp.BackBufferHeight));
    // Runs again because the resolution list and its selection may have changed since the format
    // step. It also refills the rate list, so the windowed reduction of that list has to come
    // after it.
    hr = OnResolutionChanged();
    if (FAILED(hr)) return hr;

    D3DAppComboBox* rates = GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE);
    if (windowed && rates) {
        rates->RemoveAllItems();
        AddRefreshRate(m_WorkingSettings.pp.FullScreen_RefreshRateInHz);
    }
    if (rates) rates->SetSelectedByData(m_WorkingSettings.pp.FullScreen_RefreshRateInHz);
    m_WorkingSettings.pp.FullScreen_RefreshRateInHz = GetSelectedRefreshRate();

    if (D3DAppComboBox* stereo = GetComboBox(D3DAPPSETTINGSDLG_STEREO)) {
        stereo->RemoveAllItems();
        stereo->AddItem(L"Side by Side", 0);
        // An empty std::function throws when called, hence the test before the call. Both entries
        // carry 0 as data, so selecting by data could not tell them apart; the index is used
        // instead.
        if (!windowed && stereoAvailable && stereoAvailable()) stereo->AddItem(L"3D Vision", 0);
        stereo->SetSelectedByIndex(0);
    }
    return S_OK;
}

// Rebuilds the resolutions for the selected format, then checks that the device has a combination
// of this format with the chosen window mode. If none exists, the windowed button is disabled, and
// a windowed setting falls back to full screen by rerunning OnWindowedFullScreenChanged. That
// nested run stores Windowed as false, so it does not take the fallback a second time.
HRESULT D3DAppSettingsDialog::OnAdapterFormatChanged() {
    m_WorkingSettings.AdapterFormat = GetSelectedAdapterFormat();
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppAdapterInfo* adapter = enumeration ? enumeration->GetAdapterInfo(m_WorkingSettings.AdapterOrdinal) : nullptr;
    if (!adapter) return E_FAIL;
    if (D3DAppComboBox* resolutions = GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION)) {
        resolutions->RemoveAllItems();
        // The mode list holds a row per refresh rate, so 1920 by 1080 at 60 and at 75 Hz reaches
        // AddResolution twice and appears once.
        for (const auto& mode : adapter->displayModeList)
            if (mode.Format == m_WorkingSettings.AdapterFormat) AddResolution(mode.Width, mode.Height);
        resolutions->SetSelectedByData(
            PackResolution(m_WorkingSettings.pp.BackBufferWidth, m_WorkingSettings.pp.BackBufferHeight));
    }
    const HRESULT hr = OnResolutionChanged();
    if (FAILED(hr)) return hr;
    D3DAppDeviceInfo* device =
        enumeration->GetDeviceInfo(m_WorkingSettings.AdapterOrdinal, m_WorkingSettings.DeviceType);
    if (!device) return E_FAIL;
    const auto* windowedRadio = static_cast<const D3DAppRadioButton*>(
        m_Dialog.GetControl(D3DAPPSETTINGSDLG_WINDOWED, D3DAPPCONTROL_RADIOBUTTON));
    const bool radioWindowed = windowedRadio && windowedRadio->GetChecked();
    for (const auto& combo : device->deviceSettingsComboList)
        if (combo->Windowed == radioWindowed && combo->AdapterFormat == m_WorkingSettings.AdapterFormat) return S_OK;
    m_Dialog.SetControlEnabled(D3DAPPSETTINGSDLG_WINDOWED, false);
    if (m_WorkingSettings.pp.Windowed) {
        SetWindowed(false);
        return OnWindowedFullScreenChanged();
    }
    return S_OK;
}

// Stores the selected size and lists the rates of the modes that match it in format, width and
// height. With modes of 1920 by 1080 at 60 and 144 Hz and 1280 by 720 at 60 Hz, choosing the
// smaller size leaves only 60 Hz. The previous rate is requested again, and the rate actually
// selected is then stored. Without an adapter the list stays empty.
HRESULT D3DAppSettingsDialog::OnResolutionChanged() {
    std::uint32_t width = 0, height = 0;
    GetSelectedResolution(&width, &height);
    m_WorkingSettings.pp.BackBufferWidth = width;
    m_WorkingSettings.pp.BackBufferHeight = height;
    const std::uint32_t previousRate = m_WorkingSettings.pp.FullScreen_RefreshRateInHz;
    D3DAppEnumeration* enumeration = D3DAppGetEnumeration();
    D3DAppAdapterInfo* adapter = enumeration ? enumeration->GetAdapterInfo(m_WorkingSettings.AdapterOrdinal) : nullptr;
    if (D3DAppComboBox* rates = GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE)) {
        rates->RemoveAllItems();
        if (adapter)
            for (const auto& mode : adapter->displayModeList)
                if (mode.Format == m_WorkingSettings.AdapterFormat && mode.Width == width && mode.Height == height)
                    AddRefreshRate(mode.RefreshRate);
        rates->SetSelectedByData(previousRate);
    }
    m_WorkingSettings.pp.FullScreen_RefreshRateInHz = GetSelectedRefreshRate();
    return S_OK;
}

void D3DAppSettingsDialog::AddAdapter(const std::wstring& description, std::uint32_t ordinal) {
    AddUnique(GetComboBox(D3DAPPSETTINGSDLG_ADAPTER), description, ordinal);
}
void D3DAppSettingsDialog::AddDeviceType(D3DDEVTYPE type) {
    AddUnique(GetComboBox(D3DAPPSETTINGSDLG_DEVICE_TYPE), DeviceTypeText(type), type);
}
void D3DAppSettingsDialog::AddAdapterFormat(D3DFORMAT format) {
    AddUnique(GetComboBox(D3DAPPSETTINGSDLG_ADAPTER_FORMAT), D3DAppFormatToString(format, true), format);
}
void D3DAppSettingsDialog::AddResolution(std::uint32_t width, std::uint32_t height) {
    AddUnique(GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION), sys::os::FormatW(L"%d by %d", width, height),
              PackResolution(width, height));
}
void D3DAppSettingsDialog::AddRefreshRate(std::uint32_t rate) {
    // A rate of 0 is shown as the default, while its data stays 0 and so returns unchanged through
    // GetSelectedRefreshRate.
    AddUnique(GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE),
              rate == 0 ? std::wstring(L"Default Rate") : sys::os::FormatW(L"%d Hz", rate), rate);
}

// Both buttons are set explicitly to opposite states, and either may be absent without affecting
// the other.
void D3DAppSettingsDialog::SetWindowed(bool windowed) {
    if (auto* radio =
            static_cast<D3DAppRadioButton*>(m_Dialog.GetControl(D3DAPPSETTINGSDLG_WINDOWED, D3DAPPCONTROL_RADIOBUTTON)))
        radio->SetChecked(windowed);
    if (auto* radio = static_cast<D3DAppRadioButton*>(
            m_Dialog.GetControl(D3DAPPSETTINGSDLG_FULLSCREEN, D3DAPPCONTROL_RADIOBUTTON)))
        radio->SetChecked(!windowed);
}

bool D3DAppSettingsDialog::IsWindowed() const {
    const auto* radio = static_cast<const D3DAppRadioButton*>(
        m_Dialog.GetControl(D3DAPPSETTINGSDLG_WINDOWED, D3DAPPCONTROL_RADIOBUTTON));
    // A missing button counts as full screen.
    return radio && radio->GetChecked();
}

std::uint32_t D3DAppSettingsDialog::GetSelectedAdapter() const {
    const D3DAppComboBox* combo = GetComboBox(D3DAPPSETTINGSDLG_ADAPTER);
    // The 0 given for a missing list is also the ordinal of the default adapter, so callers cannot
    // tell the two apart.
    return combo ? static_cast<std::uint32_t>(combo->GetSelectedData()) : 0;
}
D3DDEVTYPE D3DAppSettingsDialog::GetSelectedDeviceType() const {
    const D3DAppComboBox* combo = GetComboBox(D3DAPPSETTINGSDLG_DEVICE_TYPE);
    return static_cast<D3DDEVTYPE>(combo ? combo->GetSelectedData() : 0);
}
D3DFORMAT D3DAppSettingsDialog::GetSelectedAdapterFormat() const {
    const D3DAppComboBox* combo = GetComboBox(D3DAPPSETTINGSDLG_ADAPTER_FORMAT);
    return static_cast<D3DFORMAT>(combo ? combo->GetSelectedData() : 0);
}
void D3DAppSettingsDialog::GetSelectedResolution(std::uint32_t* width, std::uint32_t* height) const {
    const D3DAppComboBox* combo = GetComboBox(D3DAPPSETTINGSDLG_RESOLUTION);
    const std::uintptr_t data = combo ? combo->GetSelectedData() : 0;
    // Undoes PackResolution: 0x04380780 gives width 0x0780, which is 1920, and height 0x0438,
    // which is 1080. Either pointer may be null when only one side is wanted.
    if (width) *width = static_cast<std::uint32_t>(data & 0xFFFF);
    if (height) *height = static_cast<std::uint32_t>((data >> 16) & 0xFFFF);
}
std::uint32_t D3DAppSettingsDialog::GetSelectedRefreshRate() const {
    const D3DAppComboBox* combo = GetComboBox(D3DAPPSETTINGSDLG_REFRESH_RATE);
    return combo ? static_cast<std::uint32_t>(combo->GetSelectedData()) : 0;
}

void D3DAppSettingsDialog::ResetUploadFields() {
    if (m_nLayoutMode != 2) return;
    D3DAppEditBox* second = GetEditBox(D3DAPPSETTINGSDLG_EDIT_2);
    D3DAppEditBox* first = GetEditBox(D3DAPPSETTINGSDLG_EDIT_1);
    for (D3DAppEditBox* box : {second, first}) {
        if (!box) continue;
        box->m_Buffer.SetText(L"");
        // The scroll offset is reset along with the text, since an old offset could lie beyond the
        // end of the emptied buffer.
        box->m_nFirstVisible = 0;
        box->PlaceCaret(box->m_Buffer.GetTextSize());
    }
    // Putting the selection start on the caret leaves nothing selected.
    if (second) second->m_nSelStart = second->m_nCaret;
    if (first) {
        first->m_nSelStart = 0;
        m_Dialog.RequestFocus(first);
    }
}

}  // namespace Zelta
