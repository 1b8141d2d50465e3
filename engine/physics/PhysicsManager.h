#pragma once
// The physics manager as the game drives it (the game pauses the simulation while nothing rides)
// and as placed items make their bodies through it.
#include <cstdint>
#include <string>

#include "engine/core/MathHelpers.h"
#include "engine/core/ServiceSlot.h"

namespace Zelta {

class zeIEventManager;
class zeINode;
class zeIPhysicsBox;
class zeIPhysicsCylinder;
class zeIPhysicsMesh;

class zeIPhysicsManager {
public:
    virtual ~zeIPhysicsManager() = default;
    // While set, the physics update returns at once. Returns 1.
    virtual int SetPaused(int paused) = 0;

    // Each creation takes the name, the shape, the mass, whether the body moves (otherwise it is
    // only a shape), the node it drives (may be null), deferred and an event manager, and answers
    // null when nothing is made; until the physics has a simulation, nothing is. Sizes are full
    // lengths on the engine's axes.
    virtual zeIPhysicsBox* CreateBox(const std::wstring&, const Vec3&, float, std::uint8_t, zeINode*, int,
                                     zeIEventManager*) {
        return nullptr;
    }
    // Radius and length.
    virtual zeIPhysicsCylinder* CreateCylinder(const std::wstring&, float, float, float, std::uint8_t, zeINode*, int,
                                               zeIEventManager*) {
        return nullptr;
    }
    // Packed position triples and 16-bit indices, three a triangle; the arrays stay the caller's
    // and must outlive the body.
    virtual zeIPhysicsMesh* CreateMesh(const std::wstring&, const float*, std::int32_t, const std::uint16_t*,
                                       std::int32_t, float, std::uint8_t, zeINode*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Each returns 1.
    virtual int DestroyBox(zeIPhysicsBox*, int) { return 1; }
    virtual int DestroyCylinder(zeIPhysicsCylinder*, int) { return 1; }
    virtual int DestroyMesh(zeIPhysicsMesh*, int) { return 1; }
};

// Null until a physics manager is registered.
inline zeIPhysicsManager* GetPhysicsManager() { return zeServiceSlot<zeIPhysicsManager>::Get(); }

}  // namespace Zelta
