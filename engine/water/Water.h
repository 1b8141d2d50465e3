#pragma once
// A water surface: its settings record, read by the surface every frame and by the ride, and
// replaced when a scene dresses the world. zeWater is the engine's object; its device part is
// zeWaterPlatform.
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIParameters;
}

namespace Zelta::Water {

// The scene's water record; the project defines it (engine/project/WaterDescriptionRecord.h).
struct zeWaterData;

class zeIWater {
public:
    virtual ~zeIWater() = default;
    virtual zeWaterData* GetData() = 0;
    // The record the surface reads from now on (not owned). Returns 1.
    virtual int SetData(zeWaterData*) { return 1; }
};

class zeWater : public zeIWater, public zeProcess, public zeEventManager {
public:
    zeWaterData* GetData() override { return m_Data; }
    int SetData(zeWaterData* data) override {
        m_Data = data;
        return 1;
    }

protected:
    // From a zeDescWater; without one the water reports it and is not built.
    explicit zeWater(const zeIParameters* descriptor);

    zeWaterData* m_Data = nullptr;  // the scene's
};

}  // namespace Zelta::Water
