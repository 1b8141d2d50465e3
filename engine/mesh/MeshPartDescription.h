#pragma once
// One part of a static or skinned mesh: its levels of detail (level 0 first, in increasing
// distance), its material and the caller's mesh description, carried unchanged to the part's
// mesh data and mesh group.
#include <string>
#include <vector>

#include "engine/mesh/MeshLODDescription.h"

namespace Zelta {
struct MeshDesc;
}

namespace Zelta::Mesh {

struct zeMeshPartDescription {
    std::vector<zeMeshLODDescription> m_Levels;
    std::wstring m_Material;
    MeshDesc* m_UserData = nullptr;  // not owned
};

// A part with one level at distance 0 holding the one file.
zeMeshPartDescription* MakeStaticMeshPart(const std::wstring& fileName, const std::wstring& material,
                                          MeshDesc* userData);
// A part with one level at distance 0 holding all the files, in order.
zeMeshPartDescription* MakeStaticMeshPartFromFiles(const std::vector<std::wstring>& fileNames,
                                                   const std::wstring& material, MeshDesc* userData);

}  // namespace Zelta::Mesh
