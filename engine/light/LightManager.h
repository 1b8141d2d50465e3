#pragma once
// The engine's manager of lights: creates, finds and deletes directional and point lights by
// name, owns the one light map, the one HDR object and the shadow-map settings, and binds the
// shadow map and light map for the materials that ask for them. Its render draws the shadow
// map of every directional light whose instances were drawn, then the object map while the
// root's object-map setting is on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
#include "engine/light/LispsmContext.h"
#include "engine/light/Settings.h"

namespace Zelta {
class zeITexture;
}

namespace Zelta::Light {

class zeIDirectional;
class zeIPoint;
class zeILightMap;
class zeIHDR;
class zeLightMapPlatform;
class zeHDRPlatform;
class zeLightManagerPlatform;
class zeILightManagerPlatform;

class zeILightManager {
public:
    virtual ~zeILightManager() = default;
    virtual const std::wstring& GetName() const = 0;
    virtual int Init() = 0;
    // Dispatches update with housekeeping on the own hub: the light map updates and paints.
    virtual int Update() = 0;
    virtual int Render() = 0;
    // Queues the deletion of the lights of the root's current world.
    virtual int LoadWorld() = 0;
    // Deletes every light at once and empties the light map; the device resources stay.
    virtual int Reset() = 0;
    // Bind the shadow map (and the static one) or the light map on the next texture stages.
    virtual int ApplyShadowMap(std::uint32_t unused) = 0;
    virtual int RenderLightMap(std::uint32_t unused) = 0;
    // Deletes every light, the light map, the HDR object and the manager itself.
    virtual int Shutdown() = 0;
    virtual int CreateShadowMap() = 0;
    virtual int ReleaseShadowMap() = 0;
    virtual int ReleaseObjectMap() = 0;
    virtual int CreateLightMap() = 0;
    virtual int DeleteLightMap() = 0;
    // Null outside 0 .. count - 1.
    virtual zeIDirectional* GetDirectional(std::int32_t index) = 0;
    virtual zeIDirectional* FindDirectional(const std::wstring& name) = 0;
    // An existing light of the name is returned as it is; deferred non-zero queues the creation
    // and returns null.
    virtual zeIDirectional* CreateDirectional(const std::wstring& name, float red, float green, float blue, float alpha,
                                              int deferred, zeIEventManager* eventManager) = 0;
    virtual int DeleteDirectional(zeIDirectional* light, int deferred) = 0;
    virtual zeIPoint* FindPoint(const std::wstring& name) = 0;
    virtual zeIPoint* CreatePoint(const std::wstring& name, float red, float green, float blue, float alpha,
                                  float attenuation0, float attenuation1, float attenuation2, int deferred,
                                  zeIEventManager* eventManager) = 0;
    virtual int DeletePoint(zeIPoint* light, int deferred) = 0;
    virtual zeILightMap* GetLightMap() = 0;
    virtual zeIHDR* GetHDR() = 0;
    virtual zeITexture* GetStaticShadowMap() = 0;
    // A pre-computed shadow texture (not owned), bound after the shadow map; null for none.
    virtual int SetStaticShadowMap(zeITexture* texture) = 0;
    virtual int SetLightMatrix(const Mat4& matrix) = 0;
    virtual const Mat4* GetLightMatrix() = 0;
};

class zeLightManager : public zeILightManager,
                       public zeProcess,
                       public zeEventManager,
                       public zeSingleton<zeLightManager, zeLightManagerPlatform> {
public:
    // The statistics page: its heading only.
    class zeLightStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zeLightManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    int Init() override;
    int Update() override;
    int Render() override { return 1; }
    int LoadWorld() override;
    int Reset() override;
    int RenderLightMap(std::uint32_t unused) override;
    int Shutdown() override;
    int CreateLightMap() override;
    int DeleteLightMap() override;
    zeIDirectional* GetDirectional(std::int32_t index) override;
    zeIDirectional* FindDirectional(const std::wstring& name) override;
    zeIDirectional* CreateDirectional(const std::wstring& name, float red, float green, float blue, float alpha,
                                      int deferred, zeIEventManager* eventManager) override;
    int DeleteDirectional(zeIDirectional* light, int deferred) override;
    zeIPoint* FindPoint(const std::wstring& name) override;
    zeIPoint* CreatePoint(const std::wstring& name, float red, float green, float blue, float alpha, float attenuation0,
                          float attenuation1, float attenuation2, int deferred, zeIEventManager* eventManager) override;
    int DeletePoint(zeIPoint* light, int deferred) override;
    zeILightMap* GetLightMap() override;
    zeIHDR* GetHDR() override;
    zeITexture* GetStaticShadowMap() override { return m_StaticShadowMap; }
    int SetStaticShadowMap(zeITexture* texture) override {
        m_StaticShadowMap = texture;
        return 1;
    }
    int SetLightMatrix(const Mat4& matrix) override {
        m_LightMatrix = matrix;
        return 1;
    }
    const Mat4* GetLightMatrix() override { return &m_LightMatrix; }

    virtual int CreateShadowSettings() = 0;
    virtual int CreateObjectMapCamera() = 0;
    // Whether the shadow-map pass has a target to draw into.
    bool HasShadowTarget() const { return m_HasShadowTarget; }
    // Draws the shadow casters into the shadow map; the device part keeps the map as it is when
    // they would draw exactly what it holds.
    virtual void DrawShadowCasters(const std::function<void()>& draw) {
        if (m_HasShadowTarget) draw();
    }

    // The shadow geometry of the directional lights, kept for the run of the manager.
    LispsmContext& GetLispsmContext() { return m_Lispsm; }
    Settings* GetShadowSettings() const { return m_ShadowSettings.get(); }

    const zeProcessList& GetDirectionalList() const { return m_Directionals; }
    const zeProcessList& GetPointList() const { return m_Points; }

    // The same object's device part; creates the manager on first use.
    static zeILightManagerPlatform* GetPlatform();

protected:
    zeLightManager();
    // Deletes the lights whose world is `worldName` ("" for all): queued through the root
    // (deferred non-zero) or at once.
    void DeleteAllByWorldName(const std::wstring& worldName, int deferred);
    // The device-free part of Shutdown.
    void ShutdownLights();

    std::unique_ptr<Settings> m_ShadowSettings;
    bool m_HasShadowTarget = false;

private:
    zeProcessList m_Directionals;
    zeProcessList m_Points;
    zeLightMapPlatform* m_LightMap = nullptr;
    zeHDRPlatform* m_HDR = nullptr;
    zeITexture* m_StaticShadowMap = nullptr;
    Mat4 m_LightMatrix;
    LispsmContext m_Lispsm;
};

// The one light manager, created on first use.
zeLightManagerPlatform* GetLightManager();

}  // namespace Zelta::Light
