#pragma once
// The device part of a water object, the class the "zeWater" creator builds: its effect (targets,
// surface, passes) and two entries on the water manager's hub, armed each frame while the
// manager's water effects flag is set: the device check on the update, the passes and the draw
// on the render.
#include <cstdint>
#include <memory>

#include "engine/water/Water.h"
#include "engine/water/XBoxSample.h"
#include "sys/os/ErrorSink.h"

namespace Zelta {
class zeIEventEntry;
}

namespace Zelta::Water {

class zeWaterPlatform : public zeWater {
public:
    explicit zeWaterPlatform(const zeIParameters* descriptor);
    ~zeWaterPlatform() override;

    // Subscribes the re-arming of the two entries to `manager`'s update and render events.
    int RegisterEvents(zeIEventManager* manager) override;

    // Reports a missing device (once until there is one again). Returns 1.
    virtual int CheckDevice(std::uint32_t unused);
    // This frame's passes and the surface; 0 when there is no device or effect.
    virtual int RenderEffect(std::uint32_t unused);
    // Releases the effect's device objects and the effect, so that nothing is released twice.
    virtual int ReleaseEffect();

    int ArmUpdate(std::uint32_t unused);
    int ArmRender(std::uint32_t unused);

    CXBoxSample* GetEffect() const { return m_Effect.get(); }
    zeIEventEntry* GetUpdateEntry() const { return m_UpdateEntry; }
    zeIEventEntry* GetRenderEntry() const { return m_RenderEntry; }

private:
    void Arm(zeIEventEntry* entry);

    std::unique_ptr<CXBoxSample> m_Effect;
    zeIEventEntry* m_UpdateEntry = nullptr;
    zeIEventEntry* m_RenderEntry = nullptr;
    sys::os::RepeatGuard m_NoDevice;
};

}  // namespace Zelta::Water
