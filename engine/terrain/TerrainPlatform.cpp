/*
 * Hands the descriptor to the base constructor, then attaches the terrain.
 */
#include "engine/terrain/TerrainPlatform.h"

namespace Zelta::Terrain {

zeTerrainPlatform::zeTerrainPlatform(const zeIParameters* descriptor) : zeTerrain(descriptor) { Attach(); }

}  // namespace Zelta::Terrain
