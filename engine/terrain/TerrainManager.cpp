#include "engine/terrain/TerrainManager.h"

#include "engine/core/Zelta.h"

namespace Zelta::Terrain {

zeTerrainManager::zeTerrainManager() { m_Name = L"TerrainManager"; }

zeTerrainManager::~zeTerrainManager() {
    // Emptied first, so that nothing reached from a terrain's destructor finds a deleted one.
    zeProcessList terrains;
    terrains.swap(m_Terrains);
    for (zeIProcess* terrain : terrains) delete terrain;
}

zeITerrain* zeTerrainManager::FindTerrain(const std::wstring& name) {
    return dynamic_cast<zeITerrain*>(GetZelta()->FindProcess(name, &m_Terrains));
}

int zeTerrainManager::Shutdown() {
    delete this;
    return 1;
}

}  // namespace Zelta::Terrain
