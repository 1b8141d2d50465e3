#pragma once
// The running state of one strand of a wind: a speed easing from key to key of the velocity
// description and a direction and tilt turning towards the keys of the direction description.
// Its wind updates it once per frame.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta::ProceduralGardens {

class zeIWindVelocityDesc;
class zeIWindDirectionDesc;

class zeIWindInstance {
public:
    virtual ~zeIWindInstance() = default;
    virtual const std::wstring& GetName() const = 0;
    // Radians in [0, 2π).
    virtual float GetDirection() const = 0;
    virtual float GetTilt() const = 0;
    virtual float GetSpeed() const = 0;
};

class zeWindInstance final : public zeIWindInstance, public zeProcess, public zeEventManager {
public:
    // Starts holding velocity key `velocityStart` and direction key `directionStart`.
    zeWindInstance(std::wstring name, zeIWindVelocityDesc* velocityDesc, zeIWindDirectionDesc* directionDesc,
                   std::int32_t velocityStart, std::int32_t directionStart);

    const std::wstring& GetName() const override { return m_Name; }
    float GetDirection() const override { return m_Angle; }
    float GetTilt() const override { return m_Tilt; }
    float GetSpeed() const override { return m_Speed; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // One frame at the root's frame factor and clock. Allocates nothing.
    void Update();

    std::int32_t GetSpeedIndex() const { return m_SpeedIndex; }
    std::int32_t GetDirectionIndex() const { return m_DirectionIndex; }
    float GetTurn() const { return m_Turn; }

private:
    void AdvanceSpeed();
    void SpeedArrived(float hold, std::int32_t now);
    void TurnArrived(float hold, std::int32_t now);

    zeIWindVelocityDesc* m_VelocityDesc;
    zeIWindDirectionDesc* m_DirectionDesc;
    std::int32_t m_DirectionIndex = 0;
    std::int32_t m_SpeedIndex = 0;
    float m_Speed = 0.0f;
    float m_SpeedStart = 0.0f;
    float m_Progress = 0.0f;
    float m_Turn = 0.0f;
    std::int32_t m_SpeedKeyTime = 0;
    float m_Angle = 0.0f;
    float m_Tilt = 0.0f;
    std::int32_t m_DirectionKeyTime = 0;
    std::int32_t m_AngleDone = 1, m_TiltDone = 1, m_SpeedDone = 1, m_TurnDone = 1;
};

}  // namespace Zelta::ProceduralGardens
