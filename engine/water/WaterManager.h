#pragma once
// Finds and makes the scene's water surfaces by name.
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/water/Water.h"

namespace Zelta {
class zeIEventManager;
}

namespace Zelta::Water {

// The name of the scene's water.
inline constexpr const wchar_t* kSceneWaterName = L"Water Level 1";

class zeIWaterManager {
public:
    virtual ~zeIWaterManager() = default;
    // The water of exactly that name, or null.
    virtual zeIWater* FindWater(const std::wstring& name) = 0;
    // A surface of that name reading the record (not owned): name, record, deferred, event
    // manager. Null when none is made; until the water's own manager exists, none is.
    virtual zeIWater* CreateWater(const std::wstring&, zeWaterData*, int, zeIEventManager*) { return nullptr; }
};

// Null until a water manager is registered.
inline zeIWaterManager* GetWaterManager() { return zeServiceSlot<zeIWaterManager>::Get(); }

// The data of the scene's water; null without a manager or without that water.
inline zeWaterData* FindSceneWaterData() {
    zeIWaterManager* manager = GetWaterManager();
    zeIWater* water = manager ? manager->FindWater(kSceneWaterName) : nullptr;
    return water ? water->GetData() : nullptr;
}

}  // namespace Zelta::Water
