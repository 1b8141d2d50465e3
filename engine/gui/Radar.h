#pragma once
// The radar of the heads-up display: a disc held 25 units in front of the current camera, low and
// to the left, turned with the camera's heading, with one blip for each tracked object placed on
// it by the object's horizontal offset from the camera (500 world units to a disc unit, out to
// 2.4). Disc and blips are static meshes drawn through the orthographic "Radar Camera", current
// only while they draw.
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"
#include "engine/mesh/Mesh.h"

namespace Zelta {
class zeICamera;
}

namespace Zelta::Mesh {
class zeIStaticMesh;
}

namespace Zelta::GUI {

class zeIRadar : public Mesh::zeIMesh {
public:
    // The instance is tracked from now on (kind 0: the first blip mesh, else the second). Returns 1.
    virtual int AddBlip(zeIInstance* instance, std::int32_t kind) = 0;
    // Forgets the instance; an instance that goes must leave the radar first. Returns 1.
    virtual int RemoveBlip(zeIInstance* instance) = 0;
};

struct zeDescRadar final : zeIParameters {
    std::wstring m_Name;
    std::wstring m_RadarMaterial, m_BlipMaterial, m_BlipMaterial2;

    const std::wstring& GetName() const override { return m_Name; }
};

class zeRadar final : public zeIRadar, public zeProcess, public zeEventManager {
public:
    static constexpr float kAhead = 25.0f, kLeft = 13.3f, kDown = 7.8f;
    static constexpr float kWorldPerDiscUnit = 500.0f, kReach = 2.4f;
    static constexpr float kFarAway = -100000.0f;

    explicit zeRadar(const zeIParameters* descriptor);
    ~zeRadar() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override;
    zeIInstance* FindInstance(const std::wstring& name) override;
    zeIInstance* GetInstance(std::int32_t index) override;
    // The disc instance, at half the size asked for.
    zeIInstance* CreateInstance(const std::wstring& name, const Vec3& position, const Vec3& size, const Vec3& rotation,
                                std::int32_t minimumElements) override;
    int DeleteInstance(zeIInstance* instance) override;
    float GetDrawDistance() override;
    int SetDrawDistance(float distance) override;
    std::int32_t GetMeshGroupCount() override;
    Mesh::zeIMeshGroup* GetMeshGroup(std::int32_t index) override;
    int IntersectRay(zeIInstance*) override { return 1; }
    int RegisterEvents(zeIEventManager*) override { return 1; }

    int AddBlip(zeIInstance* object, std::int32_t kind) override;
    int RemoveBlip(zeIInstance* object) override;

    // Handlers: the disc instance's update places disc and blips, its render passes on to the
    // blips; each radar mesh draws with the radar camera current.
    int OnUpdate(std::uint32_t unused);
    int OnRender(std::uint32_t unused);
    int SwitchCamera(std::uint32_t unused);
    int RestoreCamera(std::uint32_t unused);

    Mesh::zeIStaticMesh* GetDiscMesh() const { return m_Disc; }
    Mesh::zeIStaticMesh* GetBlipMesh(std::int32_t kind) const { return kind == 0 ? m_Blip : m_Blip2; }
    zeICamera* GetRadarCamera() const { return m_Camera; }
    zeIInstance* GetBlip(zeIInstance* object) const;

private:
    Mesh::zeIStaticMesh* MakeMesh(const std::wstring& name, const std::wstring& material);
    Mesh::zeIStaticMesh* MeshOfBlip(zeIInstance* blip) const;

    std::wstring m_RadarMaterial, m_BlipMaterial, m_BlipMaterial2;
    Mesh::zeIStaticMesh* m_Disc = nullptr;  // the mesh manager's, as are the blip meshes
    Mesh::zeIStaticMesh* m_Blip = nullptr;
    Mesh::zeIStaticMesh* m_Blip2 = nullptr;
    zeICamera* m_Camera = nullptr;  // the camera manager's
    zeICamera* m_Saved = nullptr;
    zeIInstance* m_DiscInstance = nullptr;  // the last one made
    std::map<zeIInstance*, zeIInstance*> m_Blips;
};

}  // namespace Zelta::GUI
