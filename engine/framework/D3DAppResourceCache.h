#pragma once
// The framework's cache of textures, effects and fonts made through it, told when the device is
// reset, lost or destroyed. Nothing in the program adds an entry, so the notifications find empty
// lists; the lists stay so that the device handling keeps its order of work.
#include <vector>

#include "sys/os/Result.h"

namespace Zelta {

class D3DAppResourceCache {
public:
    HRESULT OnResetDevice() { return S_OK; }
    HRESULT OnLostDevice() { return S_OK; }
    HRESULT OnDestroyDevice() { return S_OK; }
    bool Empty() const { return textures_.empty() && effects_.empty() && fonts_.empty(); }

private:
    std::vector<void*> textures_, effects_, fonts_;
};

D3DAppResourceCache& D3DAppGetResourceCache();

}  // namespace Zelta
