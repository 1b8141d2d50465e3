#pragma once
// What every drawable mesh kind offers on top of an entity: a draw distance, its groups (one per
// part) and the ray test of one of its instances.
#include <cstdint>

#include "engine/core/Entity.h"

namespace Zelta {
class zeIInstance;
}

namespace Zelta::Mesh {

class zeIMeshGroup;

class zeIMesh : public zeIEntity {
public:
    // 0 after construction.
    virtual float GetDrawDistance() = 0;
    virtual int SetDrawDistance(float distance) = 0;
    virtual std::int32_t GetMeshGroupCount() = 0;
    // Not range-checked.
    virtual zeIMeshGroup* GetMeshGroup(std::int32_t index) = 0;
    // Tests the instance against the root's pick query and offers the nearest hit to the root's
    // pick result; always 1.
    virtual int IntersectRay(zeIInstance* instance) = 0;
};

}  // namespace Zelta::Mesh
