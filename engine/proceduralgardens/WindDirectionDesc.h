#pragma once
// A cyclic list of wind direction keys that wind instances turn towards.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/proceduralgardens/WindProcess.h"

namespace Zelta::ProceduralGardens {

class zeIWindDirectionDesc {
public:
    // One direction key.
    struct zeDirection {
        float angle = 0.0f;  // radians, 0 … 2π
        float tilt = 0.0f;   // radians, 0 … 2π
        float spare = 0.0f;
        float tiltFactor = 0.0f;  // scales the turning rate for the tilt
        float hold = 0.0f;        // seconds, compared in whole seconds
        std::int32_t flag1 = 0, flag2 = 0;
    };

    virtual ~zeIWindDirectionDesc() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual std::int32_t GetKeyCount() const = 0;
    virtual int AddKey(float angle, float tilt, float spare, float tiltFactor, float hold, std::int32_t flag1,
                       std::int32_t flag2) = 0;
    // The key at index; the first key when the index is out of range; null without keys.
    virtual const zeDirection* GetKey(std::int32_t index) const = 0;
};

class zeWindDirectionDesc final : public zeIWindDirectionDesc, public zeWindProcess {
public:
    explicit zeWindDirectionDesc(const zeIParameters* descriptor);

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetKeyCount() const override { return static_cast<std::int32_t>(m_Keys.size()); }
    int AddKey(float angle, float tilt, float spare, float tiltFactor, float hold, std::int32_t flag1,
               std::int32_t flag2) override;
    const zeDirection* GetKey(std::int32_t index) const override;

private:
    std::vector<zeDirection> m_Keys;
};

}  // namespace Zelta::ProceduralGardens
