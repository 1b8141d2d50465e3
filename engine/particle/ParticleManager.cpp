/*
 * Owns emitters in a vector of unique_ptr, looks them up by name or index, and builds or deletes
 * them either at once or through two queues. Update dispatches the frame event first, then drains
 * the creation queue and finally the deletion queue, so emitters can ask for changes while their
 * handlers run. Deletion goes by way of the registry: the entry leaves the vector before the
 * emitter's destructor runs. Reset and Shutdown dispatch their own event before they delete, while
 * the subscribers still exist.
 */
#include "engine/particle/ParticleManager.h"

#include <algorithm>

#include "engine/core/Creator.h"
#include "engine/core/EngineError.h"
#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/project/EmitterDescriptionRecord.h"

namespace Zelta::Particle {

std::vector<zeStatisticsLine> zeParticleManager::zeParticleEmittertatistics::FormatLines() const {
    return {{L"******************** Particle Statistics ********************", 10, 50}};
}

int zeParticleManager::zeParticleEmittertatistics::Render() { return DrawStatisticsLines(FormatLines()); }

zeParticleManager::zeParticleManager() {
    m_Name = L"ParticleManager";
    // The first manager keeps the slot; the destructor clears it only if this object holds it, so
    // another registered manager stays reachable.
    if (!GetParticleManager()) zeServiceSlot<zeIParticleManager>::Register(this);
}

zeParticleManager::~zeParticleManager() {
    m_Pending.clear();
    m_Deferred.clear();
    // Taken out first: an emitter's destructor may look for the others.
    std::vector<std::unique_ptr<zeParticleEmitter>> going = std::move(m_Emitters);
    m_Emitters.clear();
    going.clear();
    if (GetParticleManager() == this) zeServiceSlot<zeIParticleManager>::Register(nullptr);
}

int zeParticleManager::Init() {
    Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zeParticleEmittertatistics());
    GetZelta()->RegisterCreator(L"zeParticleEmitter", std::make_unique<zeProcessCreator<zeParticleEmitter>>());
    // Repeated because the constructor leaves an occupied slot alone, and it may have become free
    // since.
    if (!GetParticleManager()) zeServiceSlot<zeIParticleManager>::Register(this);
    return 1;
}

zeIParticleEmitter* zeParticleManager::FindEmitter(const std::wstring& name) {
    for (const auto& emitter : m_Emitters)
        if (emitter->GetName() == name) return emitter.get();
    return nullptr;
}

// Indices follow creation order and shift down on deletion: with three emitters, destroying index
// 1 moves the former index 2 to 1.
zeIParticleEmitter* zeParticleManager::GetEmitter(std::int32_t index) {
    if (index < 0 || index >= GetEmitterCount()) return nullptr;
    return m_Emitters[static_cast<std::size_t>(index)].get();
}

zeIParticleEmitter* zeParticleManager::CreateEmitter(const std::wstring& name, EmitterDescriptionRecord* description,
                                                     zeIEntity* mesh, zeINode* linkedNode, std::int32_t oneShot,
                                                     std::int32_t inputTrigger, std::uint8_t active, int deferred,
                                                     zeIEventManager* eventManager) {
    // The other arguments are ignored when the name is taken.
    if (zeIParticleEmitter* existing = FindEmitter(name)) return existing;
    zeEmitterCreation creation{name, description, mesh, linkedNode, oneShot, inputTrigger, active};
    // Checked before queuing, so a bad request is refused now and not at the next update.
    if (!zeParticleEmitter::CanBuild(creation)) return nullptr;
    if (deferred) {
        // A second request under a queued name is the same emitter.
        for (const PendingCreation& pending : m_Pending)
            if (pending.creation.name == name) return nullptr;
        // Only pointers to the record, mesh and node are queued, so these must stay valid until
        // the next update.
        m_Pending.push_back({std::move(creation), eventManager});
        return nullptr;
    }
    return Make(std::move(creation), eventManager);
}

zeParticleEmitter* zeParticleManager::Make(zeEmitterCreation creation, zeIEventManager* eventManager) {
    m_Emitters.push_back(std::make_unique<zeParticleEmitter>(std::move(creation)));
    // The raw pointer stays good when the vector grows, since only the unique_ptr elements move.
    zeParticleEmitter* emitter = m_Emitters.back().get();
    if (eventManager) emitter->RegisterEvents(eventManager);
    return emitter;
}

int zeParticleManager::DestroyEmitter(zeIParticleEmitter* emitter) {
    // Compares addresses without dereferencing, so a pointer to an emitter already gone just
    // yields 0.
    const auto it = std::find_if(m_Emitters.begin(), m_Emitters.end(),
                                 [emitter](const auto& owned) { return owned.get() == emitter; });
    if (!emitter || it == m_Emitters.end()) return 0;
    // A leftover queue entry could later match a new emitter allocated at the same address.
    std::erase(m_Deferred, emitter);
    // Taken out of the registry first, so that whatever its destructor does finds it gone.
    std::unique_ptr<zeParticleEmitter> owned = std::move(*it);
    m_Emitters.erase(it);
    owned.reset();
    return 1;
}

int zeParticleManager::DestroyEmitter(zeIParticleEmitter* emitter, int deferred) {
    if (!deferred) return DestroyEmitter(emitter);
    if (!FindEmitterOwned(emitter)) return 0;
    if (std::find(m_Deferred.begin(), m_Deferred.end(), emitter) == m_Deferred.end()) m_Deferred.push_back(emitter);
    return 1;
}

int zeParticleManager::Update() {
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    // Made before the deletions, so that an emitter queued and then destroyed in one frame goes.
    std::vector<PendingCreation> pending = std::move(m_Pending);
    m_Pending.clear();
    // The name is looked up again because an immediate creation may have taken it since the
    // request was queued.
    for (PendingCreation& request : pending)
        if (!FindEmitter(request.creation.name)) Make(std::move(request.creation), request.eventManager);
    // Deleting one may defer the deletion of others (its children): run until none are left.
    while (!m_Deferred.empty()) {
        zeIParticleEmitter* emitter = m_Deferred.front();
        // Removed before the call, since DestroyEmitter also erases from this queue and deletions
        // may append to it.
        m_Deferred.erase(m_Deferred.begin());
        DestroyEmitter(emitter);
    }
    return 1;
}

int zeParticleManager::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

bool zeParticleManager::FindEmitterOwned(const zeIParticleEmitter* emitter) const {
    return emitter && std::any_of(m_Emitters.begin(), m_Emitters.end(),
                                  [emitter](const auto& owned) { return owned.get() == emitter; });
}

int zeParticleManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    const auto* root = ::Zelta::Zelta::PeekInstance();
    const std::wstring world = root ? root->GetWorldName() : std::wstring();
    for (const auto& emitter : m_Emitters)
        if (emitter->GetWorldName() == world) DestroyEmitter(emitter.get(), 1);
    return 1;
}

int zeParticleManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    m_Pending.clear();
    m_Deferred.clear();
    // Taken out first: an emitter's destructor may look for the others.
    std::vector<std::unique_ptr<zeParticleEmitter>> going = std::move(m_Emitters);
    m_Emitters.clear();
    going.clear();
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zeParticleManager::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    // Requires a heap-allocated manager; no member may be touched after this.
    delete this;
    return 1;
}

zeIParticleManager* EnsureParticleManager() {
    if (zeIParticleManager* registered = GetParticleManager()) return registered;
    // Init is not called here, so the creator and statistics page still need it.
    return zeParticleManager::GetInstance();
}

}  // namespace Zelta::Particle
