#pragma once
// A water surface as the game keeps it: its settings record, read by the ride.
namespace Zelta::Water {

// The scene's water record; the project defines it (engine/project/WaterDescriptionRecord.h).
struct zeWaterData;

class zeIWater {
public:
    virtual ~zeIWater() = default;
    virtual zeWaterData* GetData() = 0;
};

}  // namespace Zelta::Water
