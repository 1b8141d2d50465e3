#pragma once
// The terrain namespace's manager: finds terrains by name. The scene's terrain is the one named
// "Terrain"; generated geometry (lofts that follow the ground, supports that reach it) asks for
// it here. Terrains are created into the manager's registry through the engine's process
// factory; the manager owns them.
#include <string>

#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/terrain/Terrain.h"

namespace Zelta::Terrain {

// The name of the scene's terrain.
inline constexpr const wchar_t* kSceneTerrainName = L"Terrain";

class zeITerrainManager {
public:
    virtual ~zeITerrainManager() = default;
    virtual const std::wstring& GetName() const = 0;
    // The terrain of exactly that name, or null.
    virtual zeITerrain* FindTerrain(const std::wstring& name) = 0;
    // Deletes the manager and its terrains; the next access builds a fresh one.
    virtual int Shutdown() = 0;
};

class zeTerrainManager : public zeITerrainManager, public zeProcess, public zeSingleton2<zeTerrainManager> {
public:
    ~zeTerrainManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    zeITerrain* FindTerrain(const std::wstring& name) override;
    int Shutdown() override;
    int RegisterEvents(zeIEventManager*) override { return 1; }

    // The registry the process factory creates terrains into.
    zeProcessList* GetTerrainList() { return &m_Terrains; }

protected:
    zeTerrainManager();

private:
    friend class zeSingleton2<zeTerrainManager>;

    zeProcessList m_Terrains;
};

inline zeITerrainManager* GetTerrainManager() { return zeTerrainManager::GetInstance(); }

// The scene's terrain, creating the manager on first use; null when the scene has none.
inline zeITerrain* FindSceneTerrain() {
    zeITerrainManager* manager = GetTerrainManager();
    return manager ? manager->FindTerrain(kSceneTerrainName) : nullptr;
}

}  // namespace Zelta::Terrain
