#pragma once
// A particle emitter, as the game finds it by name and hands it on to be restarted.
namespace Zelta::Particle {

class zeIParticleEmitter {
public:
    virtual ~zeIParticleEmitter() = default;
};

}  // namespace Zelta::Particle
