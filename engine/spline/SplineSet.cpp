/*
 * Keeps spline and value pairs in the order they were added and hands them out by index. The set
 * owns the entry objects but not the splines they point to, so a spline must outlive its use
 * through an entry.
 */
#include "engine/spline/SplineSet.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"

namespace Zelta::Spline {

zeSplineSet::zeSplineSet(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescSplineSet*>(descriptor);
    if (!record) {
        ShowEngineError(L"SplineSet constructor error");
        MarkConstructionFailed();
        return;
    }
    m_Name = record->m_Name;
}

// The shutdown event goes out while the entries still exist.
zeSplineSet::~zeSplineSet() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    m_Groups.clear();
}

int zeSplineSet::AddGroup(zeISpline* spline, float value) {
    m_Groups.push_back(std::make_unique<zeSplineGroup>(spline, value));
    return 1;
}

zeISplineGroup* zeSplineSet::GetGroup(std::int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Groups.size()) return nullptr;
    return m_Groups[static_cast<size_t>(index)].get();
}

}  // namespace Zelta::Spline
