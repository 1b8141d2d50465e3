/*
 * Builds a world from its descriptor's name; without a descriptor it reports the error and marks
 * the construction failed.
 */
#include "engine/core/World.h"

#include "engine/core/EngineError.h"
#include "engine/core/Parameters.h"

namespace Zelta {

zeWorld::zeWorld(const zeIParameters* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"World constructor error");
        MarkConstructionFailed();
        return;
    }
    m_OwnName = descriptor->GetName();
}

}  // namespace Zelta
