#pragma once
// The device part of the terrain entity: the class the "zeTerrain" creator builds. The drawing
// itself is the mesh data's (zeTerrainMeshDataPlatform).
#include "engine/terrain/Terrain.h"

namespace Zelta::Terrain {

class zeTerrainPlatform : public zeTerrain {
public:
    // Constructs the terrain and attaches it: render chain, mesh data and group.
    explicit zeTerrainPlatform(const zeIParameters* descriptor);

    int DeviceReady() { return 1; }
};

}  // namespace Zelta::Terrain
