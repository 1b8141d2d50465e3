#pragma once
// A play-mode stage item, as a level file gives it: its name, six values (indices below) and its
// placement: position, rotation in radians, scale.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zeStage {
public:
    // m_Values: what the stage loader builds, then the track goal's piece code, track style and
    // support configuration, then the prop's or token's value and second value (-1 when unused).
    static constexpr std::size_t kKind = 0;
    static constexpr std::size_t kPieceCode = 1;
    static constexpr std::size_t kTrackStyle = 2;
    static constexpr std::size_t kSupportConfiguration = 3;
    static constexpr std::size_t kValue = 4;
    static constexpr std::size_t kSecondValue = 5;

    zeStage(std::wstring name, const std::array<std::int32_t, 6>& values, Zelta::Vec3 vector1, Zelta::Vec3 vector2,
            Zelta::Vec3 vector3)
        : m_Name(std::move(name)), m_Values(values), m_Vector1(vector1), m_Vector2(vector2), m_Vector3(vector3) {}
    zeStage(const zeStage&) = default;
    zeStage& operator=(const zeStage&) = default;
    virtual ~zeStage() = default;

    std::wstring m_Name;
    std::array<std::int32_t, 6> m_Values;
    Zelta::Vec3 m_Vector1;
    Zelta::Vec3 m_Vector2;
    Zelta::Vec3 m_Vector3;
};
