#pragma once
// One part of a car, moved by the train's follow spline. The follow-spline fields come first: the
// node it moves, its distance behind the previous part (a car's separation is part of its first
// part's) and its offsets (the coaster's horizontal and vertical offsets are part of them).
#include <cstdint>

#include "engine/spline/FollowSplineInstance.h"
#include "game/core/Game.h"

namespace Zelta {
class zeIElement;
class zeIEntity;
class zeIPhysics;
}  // namespace Zelta

class zeGame::zeTrainPart : public Zelta::Spline::zeFollowSplineInstance {
public:
    static constexpr std::int32_t kPlain = 0;
    static constexpr std::int32_t kWheel = 1;
    static constexpr std::int32_t kSafetyBar = 2;
    static constexpr std::int32_t kGuestFigure = 3;
    static constexpr std::int32_t kGuestSeat = 4;

    zeTrainPart() = default;
    zeTrainPart(const zeTrainPart&) = delete;
    zeTrainPart& operator=(const zeTrainPart&) = delete;
    // Deletes the part's node through the engine root, unless the part is a guest figure, whose
    // node belongs to the guests.
    ~zeTrainPart() override;

    Zelta::zeIEntity* m_MeshEntity = nullptr;
    Zelta::zeIElement* m_Element = nullptr;
    Zelta::zeIPhysics* m_Physics = nullptr;
    std::int32_t m_Role = kPlain;
    std::int32_t m_GuestFigure = -1;  // -1 unless a guest figure
    std::int32_t m_CarIndex = 0;      // the car's position in the train, from 0
};
