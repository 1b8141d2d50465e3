#pragma once
// The light pane's placing tool as the view editing reads and writes it each frame: its mode, the
// light being placed (type, transform, attenuation, colour, event switch) and the marker
// instances that show it. The light pane owns one and fills it; the game reaches it through the
// tool windows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/project/SceneLight.h"
#include "game/bridge/EditorInstanceRecord.h"

struct LightToolState {
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kPlacing = 1;
    static constexpr std::int32_t kEditing = 2;  // a light of the scene is selected

    std::int32_t m_ToolMode = kIdle;
    std::int32_t m_SelectedGroup = 0;  // into m_MarkerGroups
    std::int32_t m_LightType = 0;      // "Omni-Fast" 0, "Omni-HD" 1
    Zelta::Vec3 m_Position{0, 0, 0};
    Zelta::Vec3 m_PositionRaw{0, 0, 0};  // before snapping; its height is what Shift-dragging changes
    Zelta::Vec3 m_Rotation{0, 0, 0};     // heading, pitch, roll in radians
    Zelta::Vec3 m_RotationRaw{0, 0, 0};
    Zelta::Vec3 m_Scale{10, 10, 10};  // the markers'
    Zelta::Vec3 m_ScaleRaw{10, 10, 10};
    float m_Attenuation = 40.0f;
    std::uint32_t m_Colour = 0xFFFFFF;  // red in the low byte, then green, then blue
    std::int32_t m_EnableEvent = 0;
    std::vector<std::vector<EditorInstanceRecord>> m_MarkerGroups;

    bool HasSelectedGroup() const {
        return m_SelectedGroup >= 0 && m_SelectedGroup < static_cast<std::int32_t>(m_MarkerGroups.size());
    }
    // Every marker of every group at the light's position.
    void PlaceMarkers();

    // The colour as floats 0 to 1 (byte / 255), and back (each channel x 255, truncated).
    Zelta::Vec3 ColourFloats() const;
    static std::uint32_t ColourOf(const Zelta::Vec3& floats);
    // The attenuation terms of a light of attenuation a: (1 / a, 1 / (0.5 a) - 1 / a, 0). An
    // attenuation below 0.001 counts as 0.001, whose terms would otherwise be infinite.
    static Zelta::Vec3 Coefficients(float attenuation);
    // Writes what every light takes from the tool: type, attenuation, colour, event switch,
    // attenuation terms, and forward and up turned by the rotation (roll negated). Name, position
    // and rotation stay.
    void FillLight(Zelta::zeSceneLight& light) const;
    // The scene light this tool would place, named "Light #<lightCount>".
    Zelta::zeSceneLight MakeSceneLight(std::size_t lightCount) const;
};
