#pragma once
// The terrain namespace's manager: creates, finds and deletes terrains and their mesh data by name
// (through the engine's process factory, into registries it owns), keeps the brush record that the
// editor posts requests in, loads the terrain programs, counts for the statistics page and relays
// the frame's update, render, reflection and refraction passes to the terrains on its own hub. The
// scene's terrain is the one named "Terrain"; generated geometry (lofts that follow the ground,
// supports that reach it) and the controllers ask for it here.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/project/TerrainSettingsRecord.h"
#include "engine/terrain/Terrain.h"

namespace Zelta {
class zeIShader;
}

namespace Zelta::Terrain {

// The name of the scene's terrain.
inline constexpr const wchar_t* kSceneTerrainName = L"Terrain";

class zeITerrainManager {
public:
    virtual ~zeITerrainManager() = default;
    virtual const std::wstring& GetName() const = 0;
    // The statistics page, the two classes, the programs and the object map's area.
    virtual int Init() = 0;
    // The terrains' level choice.
    virtual int Update(std::uint32_t unused) = 0;
    // The terrains seen this frame draw here, and in the water's two passes.
    virtual int Render(std::uint32_t unused) = 0;
    virtual int RenderReflection(std::uint32_t unused) = 0;
    virtual int RenderRefraction(std::uint32_t unused) = 0;
    // The terrains of the root's current world go at the start of the next frame.
    virtual int LoadWorld(const std::wstring& unused) = 0;
    virtual int Reset(std::uint32_t unused) = 0;
    // Deletes the terrains and the manager; the next access builds a fresh one.
    virtual int Shutdown() = 0;
    virtual int SetEnabled(std::uint8_t enabled) = 0;
    virtual std::uint8_t IsEnabled() const = 0;
    // Set before a terrain is made: it then registers nothing to draw.
    virtual int SetNoRender(std::uint8_t noRender) = 0;
    virtual std::uint8_t IsNoRender() const = 0;
    // A copy of the editor's record, with a request byte set: the terrain acts on it at its next
    // draw.
    virtual int SetBrush(const TerrainSettingsRecord& record) = 0;
    virtual TerrainSettingsRecord* GetBrush() = 0;
    // The terrain of exactly that name, or null.
    virtual zeITerrain* FindTerrain(const std::wstring& name) = 0;
    // Null when deferred or when the creation failed; a name in use returns that terrain.
    virtual zeITerrain* CreateTerrain(const std::wstring& name, const std::wstring& heightMap,
                                      const std::wstring& material, const std::wstring& auxMap1,
                                      const std::wstring& auxMap2, int deferred, zeIEventManager* eventManager) = 0;
    // The terrain and its mesh data.
    virtual int DeleteTerrain(zeITerrain* terrain, int deferred) = 0;
    virtual zeITerrainMeshData* FindTerrainMeshData(const std::wstring& name) = 0;
    virtual zeITerrainMeshData* CreateTerrainMeshData(const std::wstring& name, const std::wstring& heightMap,
                                                      const std::wstring& auxMap1, const std::wstring& auxMap2,
                                                      int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteTerrainMeshData(zeITerrainMeshData* data, int deferred) = 0;
};

// What the terrains count for the statistics page; shared by the manager and the page, so that
// either may go first. The first two are running totals, the page's reset clears the others.
struct zeTerrainCounters {
    std::int32_t terrainsTotal = 0;
    std::int32_t instancesTotal = 0;
    std::int32_t terrainsRendered = 0;
    std::int32_t instancesRendered = 0;
    std::int32_t renderCalls = 0;
    std::int32_t trianglesRendered = 0;
    std::int32_t raysCollided = 0;
    std::int32_t triangleTests = 0;
};

class zeTerrainManager : public zeITerrainManager,
                         public zeProcess,
                         public zeEventManager,
                         public zeSingleton2<zeTerrainManager> {
public:
    class zeTerrainStatistics : public zeIStatistics {
    public:
        explicit zeTerrainStatistics(std::shared_ptr<zeTerrainCounters> counters) : m_Counters(std::move(counters)) {}
        int Reset() override;
        int Render() override;
        using Line = zeStatisticsLine;
        // The page as Render writes it.
        std::vector<Line> FormatLines() const;

    private:
        std::shared_ptr<zeTerrainCounters> m_Counters;
    };

    ~zeTerrainManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update(std::uint32_t unused) override;
    int Render(std::uint32_t unused) override;
    int RenderReflection(std::uint32_t unused) override;
    int RenderRefraction(std::uint32_t unused) override;
    int LoadWorld(const std::wstring& unused) override;
    int Reset(std::uint32_t unused) override;
    int Shutdown() override;
    int SetEnabled(std::uint8_t enabled) override;
    std::uint8_t IsEnabled() const override { return m_Enabled; }
    int SetNoRender(std::uint8_t noRender) override;
    std::uint8_t IsNoRender() const override { return m_NoRender; }
    int SetBrush(const TerrainSettingsRecord& record) override;
    TerrainSettingsRecord* GetBrush() override { return &m_Brush; }
    zeITerrain* FindTerrain(const std::wstring& name) override;
    zeITerrain* CreateTerrain(const std::wstring& name, const std::wstring& heightMap, const std::wstring& material,
                              const std::wstring& auxMap1, const std::wstring& auxMap2, int deferred,
                              zeIEventManager* eventManager) override;
    int DeleteTerrain(zeITerrain* terrain, int deferred) override;
    zeITerrainMeshData* FindTerrainMeshData(const std::wstring& name) override;
    zeITerrainMeshData* CreateTerrainMeshData(const std::wstring& name, const std::wstring& heightMap,
                                              const std::wstring& auxMap1, const std::wstring& auxMap2, int deferred,
                                              zeIEventManager* eventManager) override;
    int DeleteTerrainMeshData(zeITerrainMeshData* data, int deferred) override;

    int RegisterEvents(zeIEventManager*) override { return 1; }

    // The registries the process factory creates terrains and their mesh data into.
    zeProcessList* GetTerrainList() { return &m_Terrains; }
    zeProcessList* GetTerrainMeshDataList() { return &m_MeshData; }
    zeTerrainCounters& GetCounters() { return *m_Counters; }
    // The brush-preview programs, "Terrain Vertex Shader 3" and "Terrain Pixel Shader 3".
    zeIShader* GetBrushVertexShader() const { return m_BrushVertexShader; }
    zeIShader* GetBrushPixelShader() const { return m_BrushPixelShader; }

protected:
    zeTerrainManager();

private:
    friend class zeSingleton2<zeTerrainManager>;

    void LoadShaders();
    // Terrains first: a terrain's groups point at mesh data.
    void DestroyAll(const std::wstring& worldName, int deferred);

    TerrainSettingsRecord m_Brush;
    zeIShader* m_BrushVertexShader = nullptr;
    zeIShader* m_BrushPixelShader = nullptr;
    std::uint8_t m_Enabled = 1;
    std::uint8_t m_NoRender = 0;
    zeProcessList m_Terrains;
    zeProcessList m_MeshData;
    std::shared_ptr<zeTerrainCounters> m_Counters;
};

inline zeITerrainManager* GetTerrainManager() { return zeTerrainManager::GetInstance(); }

// The manager's counters, or null while there is no manager.
inline zeTerrainCounters* TerrainCounters() {
    zeTerrainManager* manager = zeTerrainManager::PeekInstance();
    return manager ? &manager->GetCounters() : nullptr;
}

// The scene's terrain, creating the manager on first use; null when the scene has none.
inline zeITerrain* FindSceneTerrain() {
    zeITerrainManager* manager = GetTerrainManager();
    return manager ? manager->FindTerrain(kSceneTerrainName) : nullptr;
}

}  // namespace Zelta::Terrain
