/*
 * Moves the light tool's markers and turns its settings into a scene light. Both methods read the
 * same tool state, and building a light changes none of it.
 */
#include "game/LightToolState.h"

#include <algorithm>

#include "engine/core/Instance.h"
#include "sys/os/Text.h"

void LightToolState::PlaceMarkers() {
    for (std::vector<EditorInstanceRecord>& group : m_MarkerGroups)
        for (EditorInstanceRecord& marker : group) {
            marker.m_Position = m_Position;
            // A record without an instance still takes the new position.
            if (marker.m_pInstance2) {
                marker.m_pInstance2->SetPosition(m_Position.x, m_Position.y, m_Position.z);
                marker.m_pInstance2->UpdateTransform();
            }
        }
}

Zelta::zeSceneLight LightToolState::MakeSceneLight(std::size_t lightCount) const {
    Zelta::zeSceneLight light;
    light.name = sys::os::FormatW(L"Light #%d", static_cast<int>(lightCount));
    light.rotation = {m_Rotation.x, m_Rotation.y, m_Rotation.z};
    light.attenuation = m_Attenuation;
    light.description.perObject = m_LightType;
    light.description.offset = m_Position;
    Zelta::Vec3 forward(0, 0, 1), up(0, 1, 0);
    // The unrotated axes go in and come back turned, so this must precede the two copies below.
    Zelta::AnglesToDirection(m_Rotation, forward, up);
    light.description.direction = forward;
    light.description.up = up;
    light.description.colour = {m_Colour[0] / 255.0f, m_Colour[1] / 255.0f, m_Colour[2] / 255.0f};
    const float a = std::max(m_Attenuation, 0.001f);
    // Both terms come to 1 / a: with 40, 0.025 and 0.05 - 0.025 = 0.025.
    light.description.attenuation = {1.0f / a, 1.0f / (0.5f * a) - 1.0f / a, 0.0f};
    light.enabledOnEvent = m_EnabledOnEvent;
    return light;
}
