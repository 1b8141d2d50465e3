// The mesh manager's creation of lofts and their mesh data.
#include <memory>

#include "engine/mesh/loft/DescLoft.h"
#include "engine/mesh/loft/DescLoftMeshData.h"
#include "engine/mesh/loft/Loft.h"
#include "engine/mesh/loft/LoftMeshData.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {

// Builds a record holding the name, the spline's name and the one strand, then hands it to
// CreateAs; deferred and the event manager stay outside the record.
zeILoft* zeMeshManager::CreateLoft(const std::wstring& name, const std::wstring& splineName, const zeLoftDesc& strand,
                                   int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeILoft>(std::make_unique<zeDescLoft>(name, splineName, strand), deferred, eventManager);
}

// The strands are plain pointers, and this overload gives the record nothing that keeps their
// targets alive; the overload with keepAlive does.
zeILoft* zeMeshManager::CreateLoftParts(const std::wstring& name, const std::wstring& splineName,
                                        const std::vector<zeLoftDesc*>& strands, int deferred,
                                        zeIEventManager* eventManager) {
    return CreateAs<zeILoft>(std::make_unique<zeDescLoft>(name, splineName, strands), deferred, eventManager);
}

zeILoft* zeMeshManager::CreateLoftParts(const std::wstring& name, const std::wstring& splineName,
                                        const std::vector<zeLoftDesc*>& strands,
                                        std::vector<std::shared_ptr<const void>> keepAlive, int deferred,
                                        zeIEventManager* eventManager) {
    auto record = std::make_unique<zeDescLoft>(name, splineName, strands);
    // Set before the record is moved away below, since the local pointer is null once its content
    // is taken. The shared pointers keep their objects alive while the record holds them, and
    // const void still frees each by its original deleter.
    record->keepAlive = std::move(keepAlive);
    return CreateAs<zeILoft>(std::move(record), deferred, eventManager);
}

// Unlike the loft itself, the mesh data gets the spline as an object, not by name. No keepAlive is
// passed here for path, strands or meshDesc.
zeILoftMeshData* zeMeshManager::CreateLoftMeshData(const std::wstring& name, Spline::zeISpline* path,
                                                   const std::vector<const zeLoftDesc*>& strands, MeshDesc* meshDesc,
                                                   int deferred, zeIEventManager* eventManager) {
    return CreateAs<zeILoftMeshData>(std::make_unique<zeDescLoftMeshData>(name, path, strands, meshDesc), deferred,
                                     eventManager);
}

}  // namespace Zelta::Mesh
