#pragma once
// A directional light (the scene's sun). It owns instances placed in the scene; when one of them
// is rendered, the light schedules itself for the light manager's next render, which draws the
// shadow casters from the light's point of view into the shadow map and hands the shadow matrix
// to the render-state manager.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Instance.h"
#include "engine/core/Process.h"
#include "engine/light/Light.h"

namespace Zelta::Light {

class zeIDirectional : public zeILight {
public:
    virtual Vec3 GetDirection() = 0;
    // The light's part of the shadow pass, run once by the light manager's render.
    virtual int Update(std::uint32_t unused) = 0;
};

class zeDirectional : public zeIDirectional, public zeProcess, public zeEventManager {
public:
    // From a zeDescDirectional; without one the light is reported and not built.
    explicit zeDirectional(const zeIParameters* descriptor);
    ~zeDirectional() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return static_cast<std::int32_t>(m_Instances.size()); }
    zeIInstance* FindInstance(const std::wstring& name) override;
    // Null outside 0 .. count - 1.
    zeIInstance* GetInstance(std::int32_t index) override;
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& scale, const Vec3& rotation,
                                std::int32_t unused) override;
    int DeleteInstance(zeIInstance* instance) override;
    Vec4 GetColour() override { return m_Colour; }
    int SetColour(float red, float green, float blue, float alpha) override;
    Vec3 GetDirection() override { return m_Direction; }
    int Update(std::uint32_t unused) override;

    // Subscribes the shadow render and the batch counter for the render event.
    virtual int AttachEvents(zeIEventManager* manager, std::uint32_t userValue);
    virtual int DrawBatch() = 0;

    // Handlers of the light's own render event, in their subscription order.
    int ApplyCullMode(std::uint32_t unused);
    int RenderShadow(std::uint32_t unused);
    int CountBatches(std::uint32_t unused);

    // For inspection.
    std::int32_t IsScheduled() const { return m_Scheduled; }
    const std::vector<zeIInstance*>& GetFrameInstances() const { return m_FrameInstances; }
    zeIEventEntry* GetShadowEntry() const { return m_ShadowEntry; }

protected:
    // Subscribes the light's handlers and its shadow entry; run by the class that is created.
    void SetUpShadowPass();

private:
    // The handler one instance's render event calls: which instance was rendered.
    struct zeScheduleHook {
        zeDirectional* light;
        zeIInstance* instance;
        void Run(std::uint32_t) { light->Schedule(instance); }
    };
    struct zeOwnedInstance {
        std::unique_ptr<zeInstance> instance;
        std::unique_ptr<zeScheduleHook> hook;
    };
    void Schedule(zeIInstance* instance);
    void BeginShadowView();
    void EndShadowView();

    Vec4 m_Colour{1, 1, 1, 1};
    std::vector<zeOwnedInstance> m_Instances;
    std::vector<zeIInstance*> m_FrameInstances;
    std::int32_t m_Scheduled = 0;
    std::int32_t m_BatchCounter = 0;
    std::uint32_t m_SavedPassFlag = 0;
    Mat4 m_SavedView;
    Mat4 m_SavedProjection;
    zeIEventEntry* m_ShadowEntry = nullptr;
    Vec3 m_Direction{1, 1, 1};
};

}  // namespace Zelta::Light
