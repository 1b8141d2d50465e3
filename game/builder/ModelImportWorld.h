#pragma once
// The model import's host on the running engine: texture files through the file manager, the
// engine objects of new and replaced descriptions and of new items through the project, and the
// rest (the conflict question, the placement selection, the log) through the hooks the editor sets.
#include <functional>

#include "game/builder/ModelImport.h"

namespace Zelta {
class zeIFileManager;
class zeIWorld;
namespace Project {
class zeIProject;
}
}  // namespace Zelta

class ModelImportWorld final : public IModelImportHost {
public:
    // The project that builds engine objects: unset, the project manager's newest project.
    std::function<Zelta::Project::zeIProject*()> project;

    std::function<ModelImportConflict(const std::wstring&)> askConflict;
    std::function<void()> clearPlacement;
    std::function<void(Zelta::SceneItem*)> addToPlacement;

    ModelImportConflict AskConflict(const std::wstring& name) override {
        return askConflict ? askConflict(name) : ModelImportConflict{};
    }
    bool FileExists(const std::wstring& path) override;
    void TextureAdded(Zelta::SceneRecord& scene, std::int32_t index) override;
    void ReleaseDescription(Zelta::SceneRecord& scene, Zelta::MeshDesc& desc) override;
    void DescriptionReplaced(Zelta::SceneRecord& scene, std::int32_t index) override;
    void BuildDescription(Zelta::SceneRecord& scene, std::int32_t index) override;
    void CreateItemObjects(Zelta::SceneRecord& scene, std::int32_t index) override;
    void ClearPlacementSelection() override {
        if (clearPlacement) clearPlacement();
    }
    void AddToPlacementSelection(std::int32_t index) override;
    void Log(const std::string& line) override;

private:
    Zelta::Project::zeIProject* Project() const;
    std::vector<Zelta::SceneItem*> m_Rebuild;  // items that showed a replaced description
};
