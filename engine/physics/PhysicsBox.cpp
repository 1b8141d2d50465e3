/*
 * Takes the edges from the descriptor after the shared base has read its part, and clamps them
 * before a geometry is built from them.
 */
#include "engine/physics/PhysicsBox.h"

#include <cmath>

#include "engine/core/EngineError.h"
#include "engine/physics/DescBox.h"

namespace Zelta::Physics {

zePhysicsBox::zePhysicsBox(const zeIParameters* descriptor) : zePhysics(descriptor) {
    const auto* record = dynamic_cast<const zeDescBox*>(descriptor);
    if (!record) {
        ShowEngineError(L"PhysicsBox constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Size = ClampSize(record->m_Size);
}

Vec3 zePhysicsBox::ClampSize(const Vec3& size) {
    // NaN fails the comparison as well, so {2, 0, NaN} becomes {2, 0.0001, 0.0001}.
    auto edge = [](float value) { return value > kMinimumBoxEdge ? value : kMinimumBoxEdge; };
    return {edge(size.x), edge(size.y), edge(size.z)};
}

}  // namespace Zelta::Physics
