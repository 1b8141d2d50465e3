#pragma once
// Finds the scene's water surfaces by name.
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/water/Water.h"

namespace Zelta::Water {

// The name of the scene's water.
inline constexpr const wchar_t* kSceneWaterName = L"Water Level 1";

class zeIWaterManager {
public:
    virtual ~zeIWaterManager() = default;
    // The water of exactly that name, or null.
    virtual zeIWater* FindWater(const std::wstring& name) = 0;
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
