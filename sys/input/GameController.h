#pragma once
// A game controller as the input manager drives it: acquired before use, polled once a frame,
// then read. An unplugged controller answers kInputLost until one is attached again and
// acquired.
#include "sys/input/ControllerState.h"
#include "sys/os/Result.h"

namespace sys::input {

inline constexpr HRESULT kInputLost = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT kNotAcquired = static_cast<HRESULT>(0x8007000Cu);

class IGameController {
public:
    virtual ~IGameController() = default;
    // S_OK once the controller can be read; kInputLost while none is attached.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // Fetches the controller's current reading; kInputLost when it went away, kNotAcquired
    // before Acquire.
    virtual HRESULT Poll() = 0;
    // The reading of the last Poll.
    virtual HRESULT GetState(ControllerState* state) = 0;
};

}  // namespace sys::input
