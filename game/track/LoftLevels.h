#pragma once
// The game's two shared lists of loft levels of detail: four for coaster track, one for paths.
// Made when first found empty and kept until the track styles are deleted.
#include <vector>

namespace Zelta::Mesh {
class zeLoftLODDesc;
}  // namespace Zelta::Mesh

void EnsureLoftLevels(std::vector<Zelta::Mesh::zeLoftLODDesc*>& track, std::vector<Zelta::Mesh::zeLoftLODDesc*>& path);
