/*
 * Defines the record of settings a Direct3D device is made with, the framework's own HRESULT
 * failures and the per-setting options for matching a request. A new record is blank: its present
 * parameters come from the static helper, which the enumeration code also calls to start its trial
 * device from a known state before setting the fields it needs. A new options record ignores the
 * input for each setting, so a caller opts in one setting at a time.
 */
#pragma once
// The device settings the application framework keeps as its current ones and hands out by copy,
// the framework's failure codes and the rules of settings matching.
#include <cstdint>

#include "sys/gfx/Graphics.h"

namespace Zelta {

using sys::gfx::D3DDEVTYPE;
using sys::gfx::D3DFORMAT;

struct D3DAppDeviceSettings {
    std::uint32_t AdapterOrdinal = 0;
    D3DDEVTYPE DeviceType = static_cast<D3DDEVTYPE>(0);
    D3DFORMAT AdapterFormat = sys::gfx::D3DFMT_UNKNOWN;
    std::uint32_t BehaviorFlags = 0;
    sys::gfx::PresentParameters pp = ZeroPresentParameters();

    // Present parameters as a zero-filled record holds them (the device's defaults differ).
    static sys::gfx::PresentParameters ZeroPresentParameters() {
        // Only the fields set below are forced to zero values; others, such as the back buffer's
        // width and height or the device window, keep what PresentParameters' own initialisers
        // give them.
        sys::gfx::PresentParameters p;
        p.BackBufferFormat = sys::gfx::D3DFMT_UNKNOWN;
        p.BackBufferCount = 0;
        p.SwapEffect = static_cast<sys::gfx::D3DSWAPEFFECT>(0);
        p.Windowed = false;
        p.EnableAutoDepthStencil = false;
        p.AutoDepthStencilFormat = sys::gfx::D3DFMT_UNKNOWN;
        return p;
    }
};

// The codes run upward from 0x80040901 without gaps. Their top bit is set, which makes them
// negative as signed 32-bit HRESULTs, so FAILED() is true for them; the cast is needed because the
// unsigned literal exceeds the signed range.
inline constexpr HRESULT D3DAPPERR_NODIRECT3D = static_cast<HRESULT>(0x80040901u);
inline constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x80040902u);
inline constexpr HRESULT D3DAPPERR_MEDIANOTFOUND = static_cast<HRESULT>(0x80040903u);
inline constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x80040904u);
inline constexpr HRESULT D3DAPPERR_CREATINGDEVICE = static_cast<HRESULT>(0x80040905u);
inline constexpr HRESULT D3DAPPERR_RESETTINGDEVICE = static_cast<HRESULT>(0x80040906u);
inline constexpr HRESULT D3DAPPERR_CREATINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040907u);
inline constexpr HRESULT D3DAPPERR_RESETTINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040908u);
inline constexpr HRESULT D3DAPPERR_INCORRECTVERSION = static_cast<HRESULT>(0x80040909u);

enum D3DAppMatchType : std::int32_t {
    D3DAPPMT_IGNORE_INPUT = 0,
    D3DAPPMT_PRESERVE_INPUT = 1,
    D3DAPPMT_CLOSEST_TO_INPUT = 2
};

struct D3DAppMatchOptions {
    D3DAppMatchType eAdapterOrdinal = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eDeviceType = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eWindowed = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eAdapterFormat = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eVertexProcessing = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eResolution = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eBackBufferFormat = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eBackBufferCount = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eMultiSample = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eSwapEffect = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eDepthFormat = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eStencilFormat = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType ePresentFlags = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType eRefreshRate = D3DAPPMT_IGNORE_INPUT;
    D3DAppMatchType ePresentInterval = D3DAPPMT_IGNORE_INPUT;
};

}  // namespace Zelta
