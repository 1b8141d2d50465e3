/*
 * Creates a named event hub; the record's name goes into the field that GetName returns, and a
 * null record marks construction as failed.
 */
#include "engine/core/ProcessEventManager.h"

#include "engine/core/EngineError.h"
#include "engine/core/Parameters.h"

namespace Zelta {

zeProcessEventManager::zeProcessEventManager(const zeIParameters* descriptor) {
    if (!descriptor) {
        ShowEngineError(L"ProcessEventManager constructor error");
        MarkConstructionFailed();
        return;
    }
    m_ManagerName = descriptor->GetName();
}

}  // namespace Zelta
