// The mesh manager's creation of primitives and their mesh data.
#include <memory>

#include "engine/mesh/primitive/DescPrimitive.h"
#include "engine/mesh/primitive/DescPrimitiveMeshData.h"
#include "engine/mesh/primitive/Primitive.h"
#include "engine/mesh/primitive/PrimitiveMeshData.h"
#include "engine/mesh/MeshManager.h"

namespace Zelta::Mesh {

// Two event managers of the same type take different routes: sceneEventManager goes into the
// record, eventManager goes to CreateAs beside it. Swapping them would still compile.
zeIPrimitive* zeMeshManager::CreatePrimitive(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                             const zePrimitiveDesc& part, zeIEventManager* sceneEventManager,
                                             int deferred, zeIEventManager* eventManager) {
    // The record's terrain is not set on this path, so it stays as the constructor leaves it; the
    // two methods below assign it.
    return CreateAs<zeIPrimitive>(std::make_unique<zeDescPrimitive>(name, position, rotation, part, sceneEventManager),
                                  deferred, eventManager);
}

zeIPrimitive* zeMeshManager::CreatePrimitiveParts(const std::wstring& name, const Vec3& position, const Vec3& rotation,
                                                  const std::vector<zePrimitiveDesc*>& parts,
                                                  zeIEventManager* sceneEventManager, int deferred,
                                                  zeIEventManager* eventManager, zeITerrain* terrain) {
    auto record = std::make_unique<zeDescPrimitive>(name, position, rotation, parts, sceneEventManager);
    // The terrain is no constructor argument, so it is filled in afterwards, and before the move
    // below, which leaves the local pointer null.
    record->terrain = terrain;
    return CreateAs<zeIPrimitive>(std::move(record), deferred, eventManager);
}

// Follows the same steps as CreatePrimitiveParts, but the record also carries meshDesc and the
// parts are pointers to const. The parts, the terrain and meshDesc are passed as plain pointers,
// so this method does not prolong their lives.
zeIPrimitiveMeshData* zeMeshManager::CreatePrimitiveMeshData(const std::wstring& name, const Vec3& position,
                                                             const Vec3& rotation,
                                                             const std::vector<const zePrimitiveDesc*>& parts,
                                                             zeIEventManager* sceneEventManager, MeshDesc* meshDesc,
                                                             int deferred, zeIEventManager* eventManager,
                                                             zeITerrain* terrain) {
    auto record =
        std::make_unique<zeDescPrimitiveMeshData>(name, position, rotation, parts, sceneEventManager, meshDesc);
    // Has to precede the move: afterwards this method has no record left to write to.
    record->terrain = terrain;
    return CreateAs<zeIPrimitiveMeshData>(std::move(record), deferred, eventManager);
}

}  // namespace Zelta::Mesh
