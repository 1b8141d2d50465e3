#pragma once
// A wind: one velocity description and one direction description walked by a number of wind
// instances, each starting at its own keys. The vegetation and the grass sway with its instances.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/proceduralgardens/WindProcess.h"

namespace Zelta::ProceduralGardens {

class zeIWindInstance;
class zeIWindVelocityDesc;
class zeIWindDirectionDesc;
class zeWindInstance;

class zeIWind {
public:
    virtual ~zeIWind() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual std::int32_t GetInstanceCount() const = 0;
    // Null when the index is out of range.
    virtual zeIWindInstance* GetInstance(std::int32_t index) const = 0;
};

class zeWind final : public zeIWind, public zeWindProcess {
public:
    explicit zeWind(const zeIParameters* descriptor);
    ~zeWind() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() const override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIWindInstance* GetInstance(std::int32_t index) const override;
    // Kept for callers; changing them does not rebuild the instances.
    int SetFlagA(std::uint8_t flag);
    int SetVelocityOffset(std::uint8_t flag);
    int SetFlagC(std::uint8_t flag);
    int SetInstanceCount(std::int32_t count);

    zeIWindVelocityDesc* GetVelocityDesc() const { return m_VelocityDesc; }
    zeIWindDirectionDesc* GetDirectionDesc() const { return m_DirectionDesc; }

protected:
    void OnUpdateEntry(std::uint32_t) override;

private:
    void CreateInstances();
    void DestroyInstances();

    zeIWindVelocityDesc* m_VelocityDesc = nullptr;
    zeIWindDirectionDesc* m_DirectionDesc = nullptr;
    std::uint8_t m_FlagA = 0;
    std::uint8_t m_VelocityOffset = 0;
    std::uint8_t m_FlagC = 0;
    std::int32_t m_InstanceCount = 0;
    std::vector<zeWindInstance*> m_Instances;
};

}  // namespace Zelta::ProceduralGardens
