#pragma once
// A water surface as the game keeps it: its settings record, read by the ride and replaced when a
// scene dresses the world.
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

}  // namespace Zelta::Water
