#pragma once
// One level of detail of a static or skinned mesh part: the camera distance from which it is
// used and the files whose contents make up its mesh data (one mesh-data part per file).
#include <string>
#include <vector>

namespace Zelta::Mesh {

class zeMeshLODDescription {
public:
    zeMeshLODDescription() = default;
    zeMeshLODDescription(float distance, std::vector<std::wstring> files)
        : m_Distance(distance), m_Files(std::move(files)) {}
    virtual ~zeMeshLODDescription() = default;
    zeMeshLODDescription(const zeMeshLODDescription&) = default;
    zeMeshLODDescription& operator=(const zeMeshLODDescription&) = default;

    // 0 for the first level.
    float m_Distance = 0.0f;
    std::vector<std::wstring> m_Files;
};

}  // namespace Zelta::Mesh
