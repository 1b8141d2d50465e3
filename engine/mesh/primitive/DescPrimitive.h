#pragma once
// The creation record of a primitive: where it stands and its part descriptions, each copied
// into one the record owns (the shapes and levels they point to stay the caller's).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"
#include "engine/mesh/primitive/PrimitiveDesc.h"

namespace Zelta {
class zeIEventManager;
class zeITerrain;
}  // namespace Zelta

namespace Zelta::Mesh {

class zeDescPrimitive : public zeIParameters {
public:
    zeDescPrimitive(std::wstring name_, const Vec3& position_, const Vec3& rotation_, const zePrimitiveDesc& part,
                    zeIEventManager* sceneEventManager_)
        : name(std::move(name_)), position(position_), rotation(rotation_), sceneEventManager(sceneEventManager_) {
        parts.push_back(std::make_unique<zePrimitiveDesc>(part));
    }
    zeDescPrimitive(std::wstring name_, const Vec3& position_, const Vec3& rotation_,
                    const std::vector<zePrimitiveDesc*>& parts_, zeIEventManager* sceneEventManager_)
        : name(std::move(name_)), position(position_), rotation(rotation_), sceneEventManager(sceneEventManager_) {
        for (const zePrimitiveDesc* part : parts_)
            if (part) parts.push_back(std::make_unique<zePrimitiveDesc>(*part));
    }

    const std::wstring& GetName() const override { return name; }

    std::wstring name;
    Vec3 position;
    Vec3 rotation;  // yaw, pitch, roll in radians
    std::vector<std::unique_ptr<zePrimitiveDesc>> parts;
    zeIEventManager* sceneEventManager;  // where ground projection sends its pick query; may be null
    zeITerrain* terrain = nullptr;       // the ground given to every group's mesh data; may be null
};

}  // namespace Zelta::Mesh
