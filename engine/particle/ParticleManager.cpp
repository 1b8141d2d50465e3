#include "engine/particle/ParticleManager.h"

#include "engine/core/EventManager.h"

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
    m_Emitters.push_back(std::make_unique<zeParticleEmitter>(
        zeEmitterCreation{name, description, mesh, linkedNode, oneShot, inputTrigger, active}));
    zeParticleEmitter* emitter = m_Emitters.back().get();
    if (eventManager) emitter->RegisterEvents(eventManager);
    return emitter;
}

int zeParticleManager::Shutdown() {
    m_Emitters.clear();
    delete this;
    return 1;
}

zeIParticleManager* EnsureParticleManager() {
    if (zeIParticleManager* registered = GetParticleManager()) return registered;
    return zeParticleManager::GetInstance();
}

}  // namespace Zelta::Particle
