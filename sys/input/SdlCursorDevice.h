#pragma once
// The cursor through SDL2's video layer, for the framework's own SDL window. It answers only
// while SDL's video runs (a window exists); otherwise the cursor cannot be read.
#include "sys/input/CursorDevice.h"

namespace sys::input {

class SdlCursorDevice final : public ICursorDevice {
public:
    static bool Available();
    bool GetPosition(CursorPoint* point) override;
    bool SetPosition(int x, int y) override;
    void Show(bool show) override;
};

}  // namespace sys::input
