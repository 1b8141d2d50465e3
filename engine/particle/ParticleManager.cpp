#include "engine/particle/ParticleManager.h"

#include <algorithm>

#include "engine/core/EngineError.h"
#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "engine/project/EmitterDescriptionRecord.h"

namespace Zelta::Particle {

zeParticleManager::zeParticleManager() {
    if (!GetParticleManager()) zeServiceSlot<zeIParticleManager>::Register(this);
}

zeParticleManager::~zeParticleManager() {
    if (GetParticleManager() == this) zeServiceSlot<zeIParticleManager>::Register(nullptr);
}

zeIParticleEmitter* zeParticleManager::FindEmitter(const std::wstring& name) {
    for (const auto& emitter : m_Emitters)
        if (emitter->GetName() == name) return emitter.get();
    return nullptr;
}

zeIParticleEmitter* zeParticleManager::GetEmitter(std::int32_t index) {
    if (index < 0 || index >= GetEmitterCount()) return nullptr;
    return m_Emitters[static_cast<std::size_t>(index)].get();
}

zeIParticleEmitter* zeParticleManager::CreateEmitter(const std::wstring& name, EmitterDescriptionRecord* description,
                                                     zeIEntity* mesh, zeINode* linkedNode, std::int32_t oneShot,
                                                     std::int32_t inputTrigger, std::uint8_t active, int,
                                                     zeIEventManager* eventManager) {
    if (zeIParticleEmitter* existing = FindEmitter(name)) return existing;
    if (!description) {
        ShowEngineError(L"ParticleEmitter constructor error");
        return nullptr;
    }
    // The record's count sizes the slots: keep it within what a frame can afford.
    if (description->m_MaxParticles <= 0 || description->m_MaxParticles > zeParticleEmitter::kMaxParticles) {
        ShowEngineError(L"Particle emitter \"" + name + L"\": maximum particles must be 1 to 4096");
        return nullptr;
    }
    m_Emitters.push_back(std::make_unique<zeParticleEmitter>(
        zeEmitterCreation{name, description, mesh, linkedNode, oneShot, inputTrigger, active}));
    zeParticleEmitter* emitter = m_Emitters.back().get();
    if (eventManager) emitter->RegisterEvents(eventManager);
    return emitter;
}

int zeParticleManager::DestroyEmitter(zeIParticleEmitter* emitter) {
    const auto it = std::find_if(m_Emitters.begin(), m_Emitters.end(),
                                 [emitter](const auto& owned) { return owned.get() == emitter; });
    if (!emitter || it == m_Emitters.end()) return 0;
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
    // Deleting one may defer the deletion of others (its children): run until none are left.
    while (!m_Deferred.empty()) {
        zeIParticleEmitter* emitter = m_Deferred.front();
        m_Deferred.erase(m_Deferred.begin());
        DestroyEmitter(emitter);
    }
    return 1;
}

bool zeParticleManager::FindEmitterOwned(const zeIParticleEmitter* emitter) const {
    return emitter && std::any_of(m_Emitters.begin(), m_Emitters.end(),
                                  [emitter](const auto& owned) { return owned.get() == emitter; });
}

int zeParticleManager::LoadWorld() {
    const auto* root = ::Zelta::Zelta::PeekInstance();
    const std::wstring world = root ? root->GetWorldName() : std::wstring();
    for (const auto& emitter : m_Emitters)
        if (emitter->GetWorldName() == world) DestroyEmitter(emitter.get(), 1);
    return 1;
}

int zeParticleManager::Reset() {
    m_Deferred.clear();
    // Taken out first: an emitter's destructor may look for the others.
    std::vector<std::unique_ptr<zeParticleEmitter>> going = std::move(m_Emitters);
    m_Emitters.clear();
    going.clear();
    return 1;
}

int zeParticleManager::Shutdown() {
    m_Deferred.clear();
    m_Emitters.clear();
    delete this;
    return 1;
}

zeIParticleManager* EnsureParticleManager() {
    if (zeIParticleManager* registered = GetParticleManager()) return registered;
    return zeParticleManager::GetInstance();
}

}  // namespace Zelta::Particle
