#pragma once
// A shader fragment on the device: binding it takes both programs off, back to the
// fixed-function pipeline.
#include "engine/material/ShaderFragment.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Material {

class zeShaderFragmentPlatform : public zeShaderFragment {
public:
    explicit zeShaderFragmentPlatform(const zeIParameters* descriptor) : zeShaderFragment(descriptor) {}

    int Apply(std::uint32_t unused) override;
    // Subscribes Apply for the render event.
    int RegisterEvents(zeIEventManager* manager) override;

private:
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Material
