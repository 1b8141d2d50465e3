/*
 * Turns the light tool's state into scene lights and keeps its markers in step. MakeSceneLight
 * fills in a new light's name, rotation and offset, then leaves the rest to FillLight, which draws
 * on ColourFloats and Coefficients. ColourOf is the way back from a record's floats to the packed
 * colour.
 */
#include "game/bridge/LightToolState.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Instance.h"
#include "sys/os/Text.h"

void LightToolState::PlaceMarkers() {
    for (std::vector<EditorInstanceRecord>& group : m_MarkerGroups)
        for (EditorInstanceRecord& marker : group) {
            marker.m_Position = m_Position;
            // A marker without an instance still gets its position recorded.
            if (marker.m_pInstance2) {
                marker.m_pInstance2->SetPosition(m_Position.x, m_Position.y, m_Position.z);
                marker.m_pInstance2->UpdateTransform();
            }
        }
}

Zelta::Vec3 LightToolState::ColourFloats() const {
    return {static_cast<float>(m_Colour & 0xFF) / 255.0f, static_cast<float>((m_Colour >> 8) & 0xFF) / 255.0f,
            static_cast<float>((m_Colour >> 16) & 0xFF) / 255.0f};
}

std::uint32_t LightToolState::ColourOf(const Zelta::Vec3& floats) {
    auto byte = [](float v) {
        // The cast drops the fraction, so (1, 0.5, 0) gives bytes 255, 127 and 0, packed as
        // 0x7FFF. An infinite or NaN channel becomes 0.
        const float scaled = v * 255.0f;
        // Out-of-range records are held to a byte rather than spilling into the next channel.
        return static_cast<std::uint32_t>(std::clamp(std::isfinite(scaled) ? scaled : 0.0f, 0.0f, 255.0f));
    };
    return byte(floats.x) | byte(floats.y) << 8 | byte(floats.z) << 16;
}

Zelta::Vec3 LightToolState::Coefficients(float attenuation) {
    const float a = std::max(attenuation, 0.001f);
    // An attenuation of 40 gives 0.025 and 0.05 - 0.025 = 0.025.
    return {1.0f / a, 1.0f / (0.5f * a) - 1.0f / a, 0.0f};
}

void LightToolState::FillLight(Zelta::zeSceneLight& light) const {
    light.attenuation = m_Attenuation;
    light.description.perObject = m_LightType;
    // Unturned axes, which the next call turns in place.
    Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
    Zelta::AnglesToDirection(m_Rotation, forward, up);
    light.description.direction = forward;
    light.description.up = up;
    light.description.colour = ColourFloats();
    light.description.attenuation = Coefficients(m_Attenuation);
    light.enabledOnEvent = m_EnableEvent;
}

Zelta::zeSceneLight LightToolState::MakeSceneLight(std::size_t lightCount) const {
    Zelta::zeSceneLight light;
    light.name = sys::os::FormatW(L"Light #%d", static_cast<int>(lightCount));
    // FillLight leaves these fields alone, so a new light has to get them here.
    light.rotation = {m_Rotation.x, m_Rotation.y, m_Rotation.z};
    light.description.offset = m_Position;
    FillLight(light);
    return light;
}
