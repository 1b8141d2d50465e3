#pragma once
// The shadow-map settings: made by the light manager when it builds its shadow map, kept and
// deleted by it. The one live instance is reachable through GetInstance while it exists; the
// shadow geometry falls back to the defaults below when there is none.
#include <cstdint>

namespace Zelta::Light {

class Settings {
public:
    // Becomes the live instance.
    Settings();
    // Clears the live instance if it is this one.
    virtual ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // Null when no settings exist.
    static Settings* GetInstance() { return s_Instance; }

    // The eye projection's aspect ratio is width / height, whatever the window's size.
    std::int32_t m_Width = 1920;
    std::int32_t m_Height = 900;
    // Nonzero: the warp distance comes from the view; zero: m_FixedWarpDistance.
    std::uint8_t m_UseWarpFormula = 1;
    float m_FixedWarpDistance = 1.0f;
    // Edge of the square shadow-map texture and depth surface.
    std::int32_t m_ShadowMapSize = 4096;

private:
    static inline Settings* s_Instance = nullptr;
};

}  // namespace Zelta::Light
