/*
 * Takes a water's name and settings pointer from its creation record; a null or foreign descriptor
 * is reported and marks construction as failed.
 */
#include "engine/water/Water.h"

#include "engine/core/EngineError.h"
#include "engine/water/DescWater.h"

namespace Zelta::Water {

zeWater::zeWater(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescWater*>(descriptor);
    if (!record) {
        ShowEngineError(L"Water constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
    m_Data = record->m_Data;
}

}  // namespace Zelta::Water
