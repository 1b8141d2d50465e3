/*
 * Checks the size, builds the cylinder geometry and, when dynamic, its mass, and hands them to
 * Attach().
 */
#include "engine/physics/PhysicsCylinderPlatform.h"

#include <ode/ode.h>

#include <cmath>


namespace Zelta::Physics {

namespace {
// The library takes no negative radius or length, and a body needs a volume for its mass.
bool IsUsableSize(float radius, float length, bool withBody) {
    // Zero passes this line, so radius 0 with length 2 is accepted for a mere shape and refused
    // for one with a body.
    if (!std::isfinite(radius) || !std::isfinite(length) || radius < 0.0f || length < 0.0f) return false;
    return !withBody || (radius > 0.0f && length > 0.0f);
}
}  // namespace

zePhysicsCylinderPlatform::zePhysicsCylinderPlatform(const zeIParameters* descriptor)
    : zePhysicsCylinder(descriptor) {
    if (!IsConstructed()) return;
    if (!World() || !Space() || !IsUsableSize(m_Radius, m_Length, m_Dynamic != 0)) {
        MarkConstructionFailed();
        return;
    }
    dMass mass;
    dMassSetZero(&mass);
    dGeomID geometry = dCreateCylinder(Space(), m_Radius, m_Length);
    if (!m_Dynamic) {
        Attach(geometry, &m_Packet, nullptr);
        return;
    }
    // Axis 3 is the library's z, the axis its cylinder geometry lies along and the engine's up, so
    // mass and shape agree.
    dMassSetCylinder(&mass, 1.0, 3, m_Radius, m_Length);
    if (m_Mass > 0.0f && std::isfinite(m_Mass)) dMassAdjust(&mass, m_Mass);
    Attach(geometry, &m_Packet, &mass);
}

zePhysicsCylinderPlatform::~zePhysicsCylinderPlatform() { Teardown(); }

int zePhysicsCylinderPlatform::SetSize(float radius, float length) {
    // Tested before anything is stored, so a refused size leaves the old one in force. The body's
    // mass is not recalculated.
    if (!IsUsableSize(radius, length, m_Body != nullptr)) return 0;
    m_Radius = radius;
    m_Length = length;
    if (m_Geometry) dGeomCylinderSetParams(m_Geometry, radius, length);
    return 1;
}

}  // namespace Zelta::Physics
