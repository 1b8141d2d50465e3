/*
 * Runs a named wind as a set of instances that share one velocity description and one direction
 * description but start at staggered keys. The constructor copies the descriptor's settings and
 * builds the instances, each update entry then advances them, and the destructor dispatches the
 * shutdown event before deleting them. The manager's counters follow how many instances exist.
 */
#include "engine/proceduralgardens/Wind.h"

#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/proceduralgardens/DescWind.h"
#include "engine/proceduralgardens/ProceduralGardensManager.h"
#include "engine/proceduralgardens/WindDirectionDesc.h"
#include "engine/proceduralgardens/WindInstance.h"
#include "engine/proceduralgardens/WindVelocityDesc.h"

namespace Zelta::ProceduralGardens {
namespace {

// Counts past this are capped: every instance runs every frame.
constexpr std::int32_t kMaxWindInstances = 4096;

// Peeks instead of getting the instance, so that counting during teardown cannot create a new
// manager; callers must handle null.
zeProceduralGardensCounters* Counters() {
    zeProceduralGardensManager* manager = zeProceduralGardensManager::PeekInstance();
    return manager ? &manager->GetCounters() : nullptr;
}

}  // namespace

zeWind::zeWind(const zeIParameters* descriptor) : zeWindProcess(descriptor, L"Wind constructor error") {
    const auto* record = dynamic_cast<const zeDescWind*>(descriptor);
    if (!IsConstructed()) return;
    if (!record) {
        ShowEngineError(L"Wind constructor error");
        MarkConstructionFailed();
        return;
    }
    m_VelocityDesc = record->m_VelocityDesc;
    m_DirectionDesc = record->m_DirectionDesc;
    m_FlagA = record->m_FlagA;
    m_VelocityOffset = record->m_VelocityOffset;
    m_FlagC = record->m_FlagC;
    m_InstanceCount = record->m_InstanceCount;
    CreateInstances();
}

zeWind::~zeWind() {
    // A wind that failed to construct never reached CreateInstances, so it has nothing to free.
    if (!IsConstructed()) return;
    Dispatch(ZE_EVENT_SHUTDOWN);
    DestroyInstances();
}

void zeWind::DestroyInstances() {
    zeProceduralGardensCounters* counters = Counters();
    for (zeWindInstance* instance : m_Instances) {
        delete instance;
        if (counters) --counters->windInstancesTotal;
    }
    m_Instances.clear();
}

void zeWind::CreateInstances() {
    DestroyInstances();
    // A zero or negative count makes no instances; the cap leaves m_InstanceCount itself
    // unchanged.
    const std::int32_t count = m_InstanceCount > kMaxWindInstances ? kMaxWindInstances : m_InstanceCount;
    const std::int32_t speedKeys = m_VelocityDesc ? m_VelocityDesc->GetKeyCount() : 0;
    const std::int32_t directionKeys = m_DirectionDesc ? m_DirectionDesc->GetKeyCount() : 0;
    zeProceduralGardensCounters* counters = Counters();
    std::int32_t v = 0, d = 0;
    for (std::int32_t k = 0; k < count; ++k) {
        if (counters) ++counters->windInstancesTotal;
        m_Instances.push_back(new zeWindInstance(m_Name + L" Instance", m_VelocityDesc, m_DirectionDesc, v, d));
        // With 3 velocity keys and 2 direction keys the instances start at (0,0), (1,1), (2,0),
        // (0,1); without the offset the velocity key stays 0. A missing description counts as 0
        // keys, which keeps its index at 0.
        if (m_VelocityOffset == 1) v = v + 1 >= speedKeys ? 0 : v + 1;
        d = d + 1 >= directionKeys ? 0 : d + 1;
    }
}

zeIWindInstance* zeWind::GetInstance(std::int32_t index) const {
    if (index < 0 || index >= GetInstanceCount()) return nullptr;
    return m_Instances[static_cast<std::size_t>(index)];
}

int zeWind::SetFlagA(std::uint8_t flag) {
    m_FlagA = flag;
    return 1;
}

int zeWind::SetVelocityOffset(std::uint8_t flag) {
    m_VelocityOffset = flag;
    return 1;
}

int zeWind::SetFlagC(std::uint8_t flag) {
    m_FlagC = flag;
    return 1;
}

int zeWind::SetInstanceCount(std::int32_t count) {
    // Only stored here: existing instances stay as they are until CreateInstances runs again.
    m_InstanceCount = count;
    return 1;
}

void zeWind::OnUpdateEntry(std::uint32_t value) {
    zeWindProcess::OnUpdateEntry(value);
    for (zeWindInstance* instance : m_Instances) instance->Update();
}

}  // namespace Zelta::ProceduralGardens
