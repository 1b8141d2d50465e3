#pragma once
// A particle emitter, as the game finds it by name and restarts it.
#include <cstdint>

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
};

}  // namespace Zelta::Particle
