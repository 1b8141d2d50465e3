#pragma once
// One scene of the open park, as the game layer keeps it. The engine reads only what is
// declared here.
#include <cstdint>
#include <vector>

#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"

namespace Zelta {

struct EnvironmentRecord;

struct SceneRecord {
    std::vector<MeshDesc*> meshDescs;          // not owned here
    std::vector<SceneItem*> items;             // not owned here
    EnvironmentRecord* environment = nullptr;  // not owned here
    // The water pane's "Height Level". Read from the table's first scene only: meshes whose box
    // reaches below it draw in the water's refraction pass.
    float waterHeight = 0.0f;

    std::int32_t GetMeshDescCount() const { return static_cast<std::int32_t>(meshDescs.size()); }
    std::int32_t GetItemCount() const { return static_cast<std::int32_t>(items.size()); }
};

}  // namespace Zelta
