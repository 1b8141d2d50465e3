#pragma once
// Drifting mist: a material that, each time it is drawn, scrolls its texture coordinates over
// the mist area (vertex c16, c17) and cross-fades two textures (pixel c5.w, c6.w). It takes no
// part in the shadow-map pass.
#include <cstdint>

#include "engine/material/Material.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Material {

class zeMistMaterialPlatform : public zeMaterial {
public:
    // From a zeDescMistMaterialPlatform.
    explicit zeMistMaterialPlatform(const zeIParameters* descriptor) : zeMaterial(descriptor) {}

    // Subscribes OnMistRender for the render event only.
    int RegisterEvents(zeIEventManager* manager) override;
    int OnMistRender(std::uint32_t unused);

    float GetPhaseA() const { return m_PhaseA; }
    float GetPhaseB() const { return m_PhaseB; }
    float GetPhaseC() const { return m_PhaseC; }

private:
    float m_PhaseA = 0.0f;
    float m_PhaseB = 0.0f;
    float m_PhaseC = 0.0f;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Material
