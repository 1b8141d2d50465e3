#pragma once
// Finds particle emitters by name.
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/particle/ParticleEmitter.h"

namespace Zelta::Particle {

class zeIParticleManager {
public:
    virtual ~zeIParticleManager() = default;
    // The emitter of exactly that name, or null.
    virtual zeIParticleEmitter* FindEmitter(const std::wstring& name) = 0;
};

// Null until a particle manager is registered.
inline zeIParticleManager* GetParticleManager() { return zeServiceSlot<zeIParticleManager>::Get(); }

}  // namespace Zelta::Particle
