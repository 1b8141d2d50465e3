/*
 * Plain data record for one stage, filled in one go by its constructor and copied member by
 * member.
 */
#pragma once
// A play-mode stage: its name, six values and three vectors.
#include <array>
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "game/Game.h"

class zeGame::zeStage {
public:
    zeStage(std::wstring name, const std::array<std::int32_t, 6>& values, Zelta::Vec3 vector1, Zelta::Vec3 vector2,
            Zelta::Vec3 vector3)
        : m_Name(std::move(name)), m_Values(values), m_Vector1(vector1), m_Vector2(vector2), m_Vector3(vector3) {}
    // Declaring the copy operations suppresses the implicit moves, so moving a stage copies it.
    zeStage(const zeStage&) = default;
    zeStage& operator=(const zeStage&) = default;
    virtual ~zeStage() = default;

    std::wstring m_Name;
    std::array<std::int32_t, 6> m_Values;
    Zelta::Vec3 m_Vector1;
    Zelta::Vec3 m_Vector2;
    Zelta::Vec3 m_Vector3;
};
