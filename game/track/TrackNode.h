#pragma once
// The stored form of one spline node: the values of the node's description, in that order.
#include <cstdint>

#include "engine/core/MathHelpers.h"
#include "game/core/Game.h"

class zeGame::zeTrackNode {
public:
    zeTrackNode() = default;
    zeTrackNode(Zelta::Vec3 position, float yaw, float pitch, float roll, std::int32_t stepCount, float handle1,
                float handle2, float shape1, float shape2)
        : m_Position(position),
          m_Yaw(yaw),
          m_Pitch(pitch),
          m_Roll(roll),
          m_StepCount(stepCount),
          m_Handle1(handle1),
          m_Handle2(handle2),
          m_Shape1(shape1),
          m_Shape2(shape2) {}
    zeTrackNode(const zeTrackNode&) = default;
    zeTrackNode& operator=(const zeTrackNode&) = default;
    virtual ~zeTrackNode() = default;

    Zelta::Vec3 m_Position{};
    float m_Yaw = 0.0f;  // radians
    float m_Pitch = 0.0f;
    float m_Roll = 0.0f;
    std::int32_t m_StepCount = 0;
    float m_Handle1 = 0.0f;  // first and second handle length
    float m_Handle2 = 0.0f;
    float m_Shape1 = 0.0f;  // first and second shape value
    float m_Shape2 = 0.0f;
};
