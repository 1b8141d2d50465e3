#pragma once
// The creation record shared by static and skinned meshes: a name and owned copies of the parts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Parameters.h"
#include "engine/mesh/MeshPartDescription.h"

namespace Zelta::Mesh {

class zeDescMeshParts : public zeIParameters {
public:
    // One part, one level at distance 0 with the single file.
    zeDescMeshParts(const std::wstring& name, const std::wstring& fileName, const std::wstring& material,
                    MeshDesc* userData);
    // One part, one level at distance 0 holding all the files, in order.
    zeDescMeshParts(const std::wstring& name, const std::vector<std::wstring>& fileNames, const std::wstring& material,
                    MeshDesc* userData);
    // An owned copy of each listed part, in order; null entries are skipped.
    zeDescMeshParts(const std::wstring& name, const std::vector<zeMeshPartDescription*>& parts);

    const std::wstring& GetName() const override { return m_Name; }
    size_t GetPartCount() const { return m_Parts.size(); }
    const zeMeshPartDescription& GetPart(size_t index) const { return *m_Parts[index]; }

    std::wstring m_Name;
    std::vector<std::unique_ptr<zeMeshPartDescription>> m_Parts;
};

}  // namespace Zelta::Mesh
