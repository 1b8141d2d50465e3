#pragma once
// An animated part of a car (wheel, safety bar, ...). Owns nothing.
#include <cstdint>

#include "game/core/Game.h"

namespace Zelta {
class zeIElement;
class zeIPhysics;
}  // namespace Zelta

class zeGame::zeAnimatedPart {
public:
    zeAnimatedPart() = default;
    zeAnimatedPart(Zelta::zeIElement* element, Zelta::zeIPhysics* physics, float rate, zeTrainPart* trainPart,
                   std::int32_t kind, float lastValue)
        : m_Element(element),
          m_Physics(physics),
          m_Rate(rate),
          m_TrainPart(trainPart),
          m_Kind(kind),
          m_LastValue(lastValue) {}
    zeAnimatedPart(const zeAnimatedPart&) = default;
    zeAnimatedPart& operator=(const zeAnimatedPart&) = default;
    virtual ~zeAnimatedPart() = default;

    Zelta::zeIElement* m_Element = nullptr;
    Zelta::zeIPhysics* m_Physics = nullptr;
    float m_Rate = 0.0f;
    float m_Value = 0.0f;
    zeTrainPart* m_TrainPart = nullptr;  // the part it belongs to; not owned
    std::int32_t m_Kind = 0;             // the train-part kind
    float m_LastValue = 0.0f;            // the safety rotation for a safety bar
};
