#pragma once
// A water surface as the game keeps it: its settings record, read by the ride.
namespace Zelta::Water {

// The water's settings; its fields come with the water entity.
struct zeWaterData;

class zeIWater {
public:
    virtual ~zeIWater() = default;
    virtual zeWaterData* GetData() = 0;
};

}  // namespace Zelta::Water
