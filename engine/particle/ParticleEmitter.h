#pragma once
// A particle emitter, as the game finds it by name and restarts it, and as a placed item stops it
// when the item goes.
#include <cstdint>

namespace Zelta {
class zeINode;
}

namespace Zelta::Particle {

class zeIParticleEmitter {
public:
    virtual ~zeIParticleEmitter() = default;
    // The emitter simulates and emits only while active.
    virtual std::uint8_t IsActive() const = 0;
    virtual void SetActive(std::uint8_t active) = 0;
    // Emission is blocked while 0, even when active.
    virtual void SetEmissionEnabled(std::uint8_t enabled) = 0;
    // One step of the simulation by `time` seconds.
    virtual int Update(float time) = 0;
    // The node that carries the emitter; null for none.
    virtual zeINode* GetLinkedNode() { return nullptr; }
    // Stops the emitter and its children and lets go of the linked node. Returns 1.
    virtual int Stop() { return 1; }
};

}  // namespace Zelta::Particle
