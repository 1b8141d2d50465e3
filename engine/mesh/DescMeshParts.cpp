/*
 * Builds the record a mesh is created from: a name and a list of parts that the record owns. The
 * single-part constructors get a new part from the helper functions, while the list constructor
 * clones parts that belong to the caller.
 */
#include "engine/mesh/DescMeshParts.h"

namespace Zelta::Mesh {

zeMeshPartDescription* MakeStaticMeshPart(const std::wstring& fileName, const std::wstring& material,
                                          MeshDesc* userData) {
    return MakeStaticMeshPartFromFiles({fileName}, material, userData);
}

// The part is allocated with new and passes to the caller, who must delete it or hand it to an
// owner, as the constructors below do with m_Parts.
zeMeshPartDescription* MakeStaticMeshPartFromFiles(const std::vector<std::wstring>& fileNames,
                                                   const std::wstring& material, MeshDesc* userData) {
    auto* part = new zeMeshPartDescription();
    part->m_Levels.emplace_back(0.0f, fileNames);
    part->m_Material = material;
    part->m_UserData = userData;
    return part;
}

zeDescMeshParts::zeDescMeshParts(const std::wstring& name, const std::wstring& fileName, const std::wstring& material,
                                 MeshDesc* userData)
    : m_Name(name) {
    m_Parts.emplace_back(MakeStaticMeshPart(fileName, material, userData));
}

zeDescMeshParts::zeDescMeshParts(const std::wstring& name, const std::vector<std::wstring>& fileNames,
                                 const std::wstring& material, MeshDesc* userData)
    : m_Name(name) {
    m_Parts.emplace_back(MakeStaticMeshPartFromFiles(fileNames, material, userData));
}

zeDescMeshParts::zeDescMeshParts(const std::wstring& name, const std::vector<zeMeshPartDescription*>& parts)
    : m_Name(name) {
    // The originals stay with the caller. With {a, null, b} the record holds two parts, so b moves
    // from index 2 to 1.
    m_Parts.reserve(parts.size());
    for (const zeMeshPartDescription* part : parts)
        if (part) m_Parts.push_back(std::make_unique<zeMeshPartDescription>(*part));
}

}  // namespace Zelta::Mesh
