#pragma once
// The creation record of one material group of a primitive. The part descriptions are the
// caller's; the mesh data copies each one.
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"

namespace Zelta {
class zeIEventManager;
class zeITerrain;
struct MeshDesc;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeDescPrimitiveMeshData : public zeIParameters {
public:
    zeDescPrimitiveMeshData(std::wstring name_, const Vec3& position_, const Vec3& rotation_,
                            std::vector<const zePrimitiveDesc*> parts_, zeIEventManager* sceneEventManager_,
                            MeshDesc* meshDesc_)
        : name(std::move(name_)),
          position(position_),
          rotation(rotation_),
          parts(std::move(parts_)),
          sceneEventManager(sceneEventManager_),
          meshDesc(meshDesc_) {}

    const std::wstring& GetName() const override { return name; }

    std::wstring name;
    Vec3 position;
    Vec3 rotation;
    std::vector<const zePrimitiveDesc*> parts;  // not owned
    zeIEventManager* sceneEventManager;
    MeshDesc* meshDesc;             // not owned; may be null
    zeITerrain* terrain = nullptr;  // the ground from the first build on, as SetTerrain gives it; may be null
};

}  // namespace Zelta::Mesh
