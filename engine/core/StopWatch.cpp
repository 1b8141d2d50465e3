#include "engine/core/StopWatch.h"

#include "engine/core/DescStopWatch.h"
#include "engine/core/EngineError.h"

namespace Zelta {

zeStopWatch::zeStopWatch(const zeIParameters* descriptor) {
    const auto* record = dynamic_cast<const zeDescStopWatch*>(descriptor);
    if (!record) {
        ShowEngineError(L"StopWatch constructor error");
        return;
    }
    m_Name = record->GetName();
    m_TimePointer = record->m_TimePointer;
    if (m_TimePointer) *m_TimePointer = &m_LastElapsed;
}

zeStopWatch::~zeStopWatch() {
    // The caller must not read our time after we are gone.
    if (m_TimePointer && *m_TimePointer == &m_LastElapsed) *m_TimePointer = nullptr;
}

}  // namespace Zelta
