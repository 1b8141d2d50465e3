#pragma once
// The engine objects made for one placed item: its instance, one record per element of it, the
// records of its child instances and the offsets applied to its first element. Owns the element
// records and the children.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {

class zeIEntity;
class zeIInstance;
struct MeshDesc;
namespace GUI {
class zeIRadar;
}
namespace AI {
class zeIFollowPath;
}

// Anything the element list may hold: deleted through its virtual destructor.
class zeIOwnedObject {
public:
    virtual ~zeIOwnedObject() = default;
};

class zeInstanceObjects : public zeIOwnedObject {
public:
    zeInstanceObjects() = default;
    zeInstanceObjects(const zeInstanceObjects&) = delete;
    zeInstanceObjects& operator=(const zeInstanceObjects&) = delete;
    // Deletes the element records, then the children.
    ~zeInstanceObjects() override {
        for (zeIOwnedObject* object : m_ElementObjects) delete object;
        m_ElementObjects.clear();
        for (zeInstanceObjects* child : m_Children) delete child;
        m_Children.clear();
    }

    zeIInstance* m_Instance = nullptr;              // not owned: the entity's
    std::vector<zeIOwnedObject*> m_ElementObjects;  // owned; one per element, in group and element order
    std::vector<zeInstanceObjects*> m_Children;     // owned
    Vec3 m_Position{0, 0, 0};
    Vec3 m_Scale{1, 1, 1};
    Vec3 m_Rotation{0, 0, 0};
    std::int32_t m_TerrainBinding = 0;
    // Raised in the view: the object no longer follows the ground until it is lowered onto it.
    std::uint8_t m_Lifted = 0;
    std::int32_t m_Value = 0;
    MeshDesc* m_MeshDesc = nullptr;  // not owned
    // Where its description lists it (MeshDesc::m_InstanceObjects), or kUnlisted.
    static constexpr std::size_t kUnlisted = ~std::size_t{0};
    std::size_t m_DescPlace = kUnlisted;
    // Not owned: the entity the instance belongs to, the radar that shows it and the entities that
    // move it along paths.
    zeIEntity* m_Entity = nullptr;
    GUI::zeIRadar* m_Radar = nullptr;
    std::vector<AI::zeIFollowPath*> m_FollowPaths;
};

}  // namespace Zelta
