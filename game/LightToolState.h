#pragma once
// The light pane's placing tool as the view editing reads and writes it each frame: its mode, the
// light being placed (type, transform, attenuation, colour, event switch) and the marker
// instances that show it. The light pane owns one; the game reaches it through the tool windows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/SceneLight.h"
#include "game/EditorInstanceRecord.h"

struct LightToolState {
    static constexpr std::int32_t kPlacing = 1;

    std::int32_t m_ToolMode = 0;
    std::int32_t m_CurrentGroup = -1;  // into m_MarkerGroups
    std::int32_t m_LightType = 0;      // "Omni-Fast" 0, "Omni-HD" 1
    Zelta::Vec3 m_Position{0, 0, 0};
    Zelta::Vec3 m_PositionRef{0, 0, 0};  // its height is what Shift-dragging changes
    Zelta::Vec3 m_Rotation{0, 0, 0};     // heading, pitch, roll in radians
    Zelta::Vec3 m_RotationRef{0, 0, 0};
    Zelta::Vec3 m_Scale{1, 1, 1};
    Zelta::Vec3 m_ScaleRef{1, 1, 1};
    float m_Attenuation = 40.0f;
    std::array<std::uint8_t, 3> m_Colour{255, 255, 255};
    std::int32_t m_EnabledOnEvent = 0;
    std::vector<std::vector<EditorInstanceRecord>> m_MarkerGroups;

    bool HasCurrentGroup() const {
        return m_CurrentGroup >= 0 && m_CurrentGroup < static_cast<std::int32_t>(m_MarkerGroups.size());
    }
    // Every marker of every group at the light's position.
    void PlaceMarkers();
    // The scene light this tool would place, named "Light #<lightCount>". An attenuation below
    // 0.001 counts as 0.001 in its reciprocal terms, which would otherwise be infinite.
    Zelta::zeSceneLight MakeSceneLight(std::size_t lightCount) const;
};
