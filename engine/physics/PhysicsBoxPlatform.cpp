/*
 * Builds the box geometry in the physics library, works out a mass when the box is dynamic, and
 * hands both to Attach().
 */
#include "engine/physics/PhysicsBoxPlatform.h"

#include <ode/ode.h>

#include <cmath>


namespace Zelta::Physics {

zePhysicsBoxPlatform::zePhysicsBoxPlatform(const zeIParameters* descriptor) : zePhysicsBox(descriptor) {
    if (!IsConstructed()) return;
    if (!World() || !Space()) {
        MarkConstructionFailed();
        return;
    }
    dMass mass;
    dMassSetZero(&mass);
    // The library's z is the engine's up, so y and z change places: {2, 0.5, 4} is built as 2, 4,
    // 0.5. The mass and SetSize() have to use the same order.
    dGeomID geometry = dCreateBox(Space(), m_Size.x, m_Size.z, m_Size.y);
    if (!m_Dynamic) {
        Attach(geometry, &m_Packet, nullptr);
        return;
    }
    dMassSetBox(&mass, 1.0, m_Size.x, m_Size.z, m_Size.y);
    // A mass that is no positive number keeps the box's unit-density mass.
    if (m_Mass > 0.0f && std::isfinite(m_Mass)) dMassAdjust(&mass, m_Mass);
    Attach(geometry, &m_Packet, &mass);
}

// Called here because Platform() still leads to this object; in a base destructor it no longer
// would.
zePhysicsBoxPlatform::~zePhysicsBoxPlatform() { Teardown(); }

int zePhysicsBoxPlatform::SetSize(float x, float y, float z) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return 0;
    m_Size = ClampSize({x, y, z});
    if (m_Geometry) dGeomBoxSetLengths(m_Geometry, m_Size.x, m_Size.z, m_Size.y);
    return 1;
}

int zePhysicsBoxPlatform::SetAutoDisable(std::uint8_t flag) {
    zePhysicsPlatform::SetAutoDisable(flag);
    return 1;
}

}  // namespace Zelta::Physics
