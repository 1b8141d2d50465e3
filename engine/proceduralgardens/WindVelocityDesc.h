#pragma once
// A cyclic list of wind speed keys that wind instances walk through.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/proceduralgardens/WindProcess.h"

namespace Zelta::ProceduralGardens {

class zeIWindVelocityDesc {
public:
    // One speed key.
    struct zeVelocity {
        float speed = 0.0f;  // may be negative
        float turn = 0.0f;   // radians per frame-factor unit; 0: derived from the speed
        float hold = 0.0f;   // seconds, compared in whole seconds
        std::int32_t easeOut = 0;
        std::int32_t easeIn = 0;
        float rate = 0.0f;  // progress per frame-factor unit
    };

    virtual ~zeIWindVelocityDesc() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual std::int32_t GetKeyCount() const = 0;
    // Note the order: rate before hold.
    virtual int AddKey(float speed, float turn, float rate, float hold, std::int32_t easeOut, std::int32_t easeIn) = 0;
    // Replaces the keys by `count` drawn from the program's rand: per key speed, rate, turn (no
    // draw when either turn bound is 0) and hold; every key eases both ways.
    virtual int SetRandomKeys(float minSpeed, float maxSpeed, float minRate, float maxRate, float minTurn,
                              float maxTurn, float minHold, float maxHold, std::int32_t count) = 0;
    // The key at index; the first key when the index is out of range; null without keys.
    virtual const zeVelocity* GetKey(std::int32_t index) const = 0;
};

class zeWindVelocityDesc final : public zeIWindVelocityDesc, public zeWindProcess {
public:
    explicit zeWindVelocityDesc(const zeIParameters* descriptor);

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetKeyCount() const override { return static_cast<std::int32_t>(m_Keys.size()); }
    int AddKey(float speed, float turn, float rate, float hold, std::int32_t easeOut, std::int32_t easeIn) override;
    int SetRandomKeys(float minSpeed, float maxSpeed, float minRate, float maxRate, float minTurn, float maxTurn,
                      float minHold, float maxHold, std::int32_t count) override;
    const zeVelocity* GetKey(std::int32_t index) const override;

private:
    std::vector<zeVelocity> m_Keys;
};

}  // namespace Zelta::ProceduralGardens
