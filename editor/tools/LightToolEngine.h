#pragma once
// The light pane's engine objects on the running engine: the marker on "Omni Sphere", the preview
// point light on the light map and their place in the world "World 1".
#include "editor/tools/LightToolPresenter.h"

class EngineLightTool final : public LightToolEngine {
public:
    bool CreateMarker(EditorInstanceRecord& marker) override;
    void CreatePreviewLight(const Zelta::zeSceneLight& light, Zelta::zeIInstance* marker) override;
    void AddToWorld(const std::vector<Zelta::zeIInstance*>& instances) override;
    void MoveSceneLight(const Zelta::zeSceneLight& light) override;
};
