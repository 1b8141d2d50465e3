#pragma once
// The engine objects made for one element of a placed item's instance: its point lights, particle
// emitters, physics bodies, hover-tank controllers, and the sounds with the sound instances added
// to them (index for index). The objects belong to their managers and are released before the
// record goes; the record owns only its lists and the light records the light map reads.
#include <memory>
#include <vector>

#include "engine/project/InstanceObjects.h"

namespace Zelta {

class zeIController;
class zeIPhysics;
namespace Light {
class zeIPoint;
struct zeLightDescription;
}  // namespace Light
namespace Particle {
class zeIParticleEmitter;
}
namespace Audio {
class zeISound;
}

class zeElementObject : public zeIOwnedObject {
public:
    zeElementObject();
    ~zeElementObject() override;
    zeElementObject(const zeElementObject&) = delete;
    zeElementObject& operator=(const zeElementObject&) = delete;

    std::vector<Light::zeIPoint*> m_Lights;
    std::vector<Particle::zeIParticleEmitter*> m_Emitters;
    std::vector<zeIPhysics*> m_Physics;
    std::vector<zeIController*> m_Controllers;
    std::vector<Audio::zeISound*> m_Sounds;
    std::vector<zeIInstance*> m_SoundInstances;
    // What the light map reads of each light, index for index with m_Lights: it keeps the address
    // for as long as the light lives.
    std::vector<std::unique_ptr<Light::zeLightDescription>> m_LightDescriptions;
};

}  // namespace Zelta
