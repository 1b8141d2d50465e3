#pragma once
// A point light: a colour and an attenuation with no instances of its own. It is placed by
// attaching it to a node through the light map, and leaves the light map when it goes.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/light/Light.h"

namespace Zelta::Light {

class zeIPoint : public zeILight {
public:
    // The first component is 1 / range.
    virtual Vec3 GetAttenuation() = 0;
};

class zePoint : public zeIPoint, public zeProcess, public zeEventManager {
public:
    // From a zeDescPoint; without one the light is reported and not built.
    explicit zePoint(const zeIParameters* descriptor);
    ~zePoint() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return 0; }
    zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    zeIInstance* GetInstance(std::int32_t) override { return nullptr; }
    zeIInstance* CreateInstance(const std::wstring&, const Vec3&, const Vec3&, const Vec3&, std::int32_t) override {
        return nullptr;
    }
    int DeleteInstance(zeIInstance*) override { return 1; }
    Vec4 GetColour() override { return m_Colour; }
    int SetColour(float red, float green, float blue, float alpha) override;
    Vec3 GetAttenuation() override { return m_Attenuation; }
    int AttachEvents(zeIEventManager*, std::uint32_t) { return 1; }

private:
    Vec4 m_Colour{1, 1, 1, 1};
    Vec3 m_Attenuation{1, 1, 1};
};

}  // namespace Zelta::Light
