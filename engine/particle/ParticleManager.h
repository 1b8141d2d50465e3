#pragma once
// Finds, counts and makes particle emitters.
#include <cstdint>
#include <string>

#include "engine/core/ServiceSlot.h"
#include "engine/particle/ParticleEmitter.h"

namespace Zelta {
class zeIEntity;
class zeIEventManager;
struct EmitterDescriptionRecord;
}  // namespace Zelta

namespace Zelta::Particle {

class zeIParticleManager {
public:
    virtual ~zeIParticleManager() = default;
    // The emitter of exactly that name, or null.
    virtual zeIParticleEmitter* FindEmitter(const std::wstring& name) = 0;
    virtual std::int32_t GetEmitterCount() { return 0; }
    // Null outside 0 .. count - 1.
    virtual zeIParticleEmitter* GetEmitter(std::int32_t) { return nullptr; }
    // An emitter of the settings record (not owned) drawing its particles with the mesh, carried by
    // the linked node: name, record, particle mesh, linked node, one-shot, input trigger, initially
    // active, deferred, event manager. Null when none is made; until the particles' own manager
    // exists, none is.
    virtual zeIParticleEmitter* CreateEmitter(const std::wstring&, EmitterDescriptionRecord*, zeIEntity*, zeINode*,
                                              std::int32_t, std::int32_t, std::uint8_t, int, zeIEventManager*) {
        return nullptr;
    }
};

// Null until a particle manager is registered.
inline zeIParticleManager* GetParticleManager() { return zeServiceSlot<zeIParticleManager>::Get(); }

}  // namespace Zelta::Particle
