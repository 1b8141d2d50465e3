/*
 * Stores a group's material, its own copy of the level list and its switches, with shadows forced
 * to 0 when there is no description.
 */
#include "engine/mesh/static/StaticMeshGroup.h"

namespace Zelta::Mesh {

zeStaticMeshGroup::zeStaticMeshGroup(zeIMaterial* material, const std::vector<zeIMeshData*>& levels,
                                     MeshDesc* meshDescription, std::int32_t shadows, std::int32_t normalPass)
    : m_Material(material),
      m_Levels(levels),
      m_MeshDescription(meshDescription),
      m_Shadows(meshDescription ? shadows : 0),
      m_NormalPass(normalPass) {}

}  // namespace Zelta::Mesh
