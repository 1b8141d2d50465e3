/*
 * Takes radius and length from the descriptor as they are; the platform part decides whether they
 * can be used.
 */
#include "engine/physics/PhysicsCylinder.h"

#include "engine/core/EngineError.h"
#include "engine/physics/DescCylinder.h"

namespace Zelta::Physics {

zePhysicsCylinder::zePhysicsCylinder(const zeIParameters* descriptor) : zePhysics(descriptor) {
    const auto* record = dynamic_cast<const zeDescCylinder*>(descriptor);
    if (!record) {
        ShowEngineError(L"PhysicsCylinder constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Radius = record->m_Radius;
    m_Length = record->m_Length;
}

// Either pointer may be null when the caller wants only the other value.
int zePhysicsCylinder::GetSize(float* radius, float* length) {
    if (radius) *radius = m_Radius;
    if (length) *length = m_Length;
    return 1;
}

}  // namespace Zelta::Physics
