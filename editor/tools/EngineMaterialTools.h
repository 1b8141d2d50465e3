#pragma once
// The texture pane's and the material editor's engine work on the running engine's material and
// mesh managers.
#include "editor/tools/MaterialToolEngine.h"

class zeMaterialPreview;

class EngineMaterialTools final : public MaterialToolEngine {
public:
    void CreateTexture(const std::wstring& path) override;
    Zelta::zeIMaterial* CreateMaterial(const std::wstring& name, const std::wstring& texture1,
                                       const std::wstring& texture2) override;
    void SetStageTexture(Zelta::zeIMaterial* material, std::int32_t stage, const std::wstring& path) override;
    Zelta::zeIMaterial* GetMeshMaterial(Zelta::zeIEntity* mesh, std::int32_t group) override;
    void SetMeshMaterial(Zelta::zeIEntity* mesh, Zelta::zeIMaterial* material) override;
    void SetPreviewMaterial(Zelta::zeIMaterial* material) override;

    // The material preview the sphere's material goes to; it is built with the first material
    // asked for.
    void SetPreview(zeMaterialPreview* preview) { m_Preview = preview; }

private:
    zeMaterialPreview* m_Preview = nullptr;
};
