#pragma once
// The environment pane's engine work on the running engine: the light manager's "Sun", the
// render-state manager, the game's open project, the mesh manager's sky meshes and the material
// manager's sky textures.
#include "editor/tools/EnvironmentEngine.h"
#include "game/builder/SkyPreviews.h"

class EngineEnvironment final : public EnvironmentEngine {
public:
    void SetSun(const Zelta::Vec4& colour, const Zelta::Vec3& position, const Zelta::Vec3& direction) override;
    void SetRenderState(const Zelta::Vec4& light, const Zelta::Vec4& ambient, float fogStart, float fogEnd,
                        const Zelta::Vec4& fog, const Zelta::Vec4& second) override;
    void SetProjectLightDirection(const Zelta::Vec3& direction) override;
    void SetProjectDiffuse(const Zelta::Vec3& colour) override;
    void SetProjectAmbient(const Zelta::Vec3& colour) override;
    void SetProjectFogRange(float start, float end) override;
    void SetProjectGroundFogColour(const Zelta::Vec3& colour) override;
    void SetProjectHorizonFogColour(const Zelta::Vec3& colour) override;
    void SetMeshVisible(const std::wstring& name, bool visible) override;
    bool ReloadTexture(const std::wstring& oldName, const std::wstring& path,
                       std::span<const std::uint8_t> data) override;
    void LoadSkyPreview(std::int32_t slot, const std::wstring& path, std::span<const std::uint8_t> data) override;

    const zeSkyPreviews& Previews() const { return m_Previews; }

private:
    zeSkyPreviews m_Previews;
};
