#pragma once
// What the texture pane and the material editor ask of the engine, behind one interface so that
// their presenters run on recording fakes: engine textures by path, the engine material of a
// description, the materials of engine meshes and of the material preview.
#include <cstdint>
#include <string>

namespace Zelta {
class zeIMaterial;
class zeIEntity;
}  // namespace Zelta

class MaterialToolEngine {
public:
    virtual ~MaterialToolEngine() = default;
    // An engine texture named after `path` and loaded from it (an existing one is kept).
    virtual void CreateTexture(const std::wstring& path) = 0;
    // The engine material of a description: the bumped shaders over the two texture paths (an
    // empty path is no texture).
    virtual Zelta::zeIMaterial* CreateMaterial(const std::wstring& name, const std::wstring& texture1,
                                               const std::wstring& texture2) = 0;
    // Stage `stage` of the material takes the engine texture named `path`, made from the file
    // when there is none.
    virtual void SetStageTexture(Zelta::zeIMaterial* material, std::int32_t stage, const std::wstring& path) = 0;
    // The material of mesh group `group` of an engine mesh; null without the mesh or the group.
    virtual Zelta::zeIMaterial* GetMeshMaterial(Zelta::zeIEntity* mesh, std::int32_t group) = 0;
    // Every group of the mesh takes the material (static meshes and billboards; others ignored).
    virtual void SetMeshMaterial(Zelta::zeIEntity* mesh, Zelta::zeIMaterial* material) = 0;
    // The material preview's sphere takes the material (nothing before the preview exists).
    virtual void SetPreviewMaterial(Zelta::zeIMaterial* material) = 0;
};
