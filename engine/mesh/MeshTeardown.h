#pragma once
// What static and skinned meshes do when they go: their pass entries leave the mesh manager's hub,
// the levels of detail they made are deleted (once each, as groups may share levels; levels of
// another world stay), and the groups and instances they own are deleted.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Instance.h"
#include "engine/core/Process.h"
#include "engine/mesh/MeshData.h"
#include "engine/mesh/MeshKind.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {

// `deleteLevel` is the manager's Delete of the kind's mesh data; `kind` names the statistics whose
// instance total drops by the instances deleted.
template <typename Data, typename Group, std::size_t N, typename Instances>
void TearDownMesh(const zeIProcess& mesh, const std::array<zeIEventEntry*, N>& passEntries,
                  const std::vector<Group*>& groups, const Instances& instances,
                  int (zeMeshManager::*deleteLevel)(Data*, int), zeMeshKind kind) {
    zeMeshManager* manager = zeMeshManager::PeekInstance();
    if (manager) {
        for (zeIEventEntry* entry : passEntries)
            if (entry) manager->DeleteEvent(entry);
        std::vector<zeIMeshData*> deleted;
        for (Group* group : groups) {
            auto* first = dynamic_cast<zeIProcess*>(group->GetMeshData());
            if (!first || first->GetWorldName() != mesh.GetWorldName()) continue;
            for (std::int32_t j = 0; j < group->GetLevelCount(); ++j) {
                zeIMeshData* data = group->GetLevelMeshData(j);
                if (!data || std::find(deleted.begin(), deleted.end(), data) != deleted.end()) continue;
                deleted.push_back(data);
                (manager->*deleteLevel)(dynamic_cast<Data*>(data), 0);
            }
        }
    }
    for (Group* group : groups) delete group;
    zeMeshStatisticsBlock* counters = manager ? manager->GetStatisticsBlock(kind) : nullptr;
    for (zeIInstance* instance : instances) {
        if (counters) --counters->instancesTotal;
        delete instance;
    }
}

}  // namespace Zelta::Mesh
