#pragma once
// Running water: a material that, each time it is drawn, scrolls its texture coordinates
// (vertex c16) and cross-fades three textures in a cycle (pixel c5.w, c6.w, c7.w). It takes no
// part in the shadow-map pass.
#include <cstdint>

#include "engine/material/Material.h"
#include "sys/os/ErrorSink.h"

namespace Zelta::Material {

class zeWaterFallMaterialPlatform : public zeMaterial {
public:
    // From a zeDescWaterFallMaterialPlatform.
    explicit zeWaterFallMaterialPlatform(const zeIParameters* descriptor);

    // Subscribes OnWaterFallRender for the render event only.
    int RegisterEvents(zeIEventManager* manager) override;
    int OnWaterFallRender(std::uint32_t unused);

    float GetScrollOffset() const { return m_ScrollOffset; }
    float GetFadePhase() const { return m_FadePhase; }

private:
    float m_ScrollOffset = 0.0f;
    float m_FadePhase = 0.0f;
    std::uint8_t m_ScrollAlongU = 0;
    float m_ScrollSpeed = 0.0f;
    float m_FadeSpeed = 0.0f;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Material
