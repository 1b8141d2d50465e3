#pragma once
// The event wiring the wind classes share. Each object keeps an update (0x2) and a render (0x4)
// entry on the vegetation manager's hub, inactive until armed; an event manager the object is
// added to arms them once per dispatch of those passes. So an object runs once in the manager's
// next pass for every frame its owner dispatched, and an object never added anywhere stays still.
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta::ProceduralGardens {

class zeWindProcess : public zeProcess, public zeEventManager {
public:
    int RegisterEvents(zeIEventManager* manager) override;

protected:
    // Named by the record; without a record `errorText` is shown and the object is not made.
    zeWindProcess(const zeIParameters* descriptor, const wchar_t* errorText);
    ~zeWindProcess() override;

    // Runs in the manager's update pass: the own hub's update and housekeeping.
    virtual void OnUpdateEntry(std::uint32_t);
    // Runs in the manager's render pass.
    virtual void OnRenderEntry(std::uint32_t);

private:
    void ArmUpdate(std::uint32_t);
    void ArmRender(std::uint32_t);

    zeIEventEntry* m_UpdateEntry = nullptr;
    zeIEventEntry* m_RenderEntry = nullptr;
};

}  // namespace Zelta::ProceduralGardens
