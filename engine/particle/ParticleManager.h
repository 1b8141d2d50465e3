#pragma once
// Finds, counts and makes particle emitters.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventManager.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"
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
    // Deletes an emitter this manager made; 0 (nothing done) for any other.
    virtual int DestroyEmitter(zeIParticleEmitter*) { return 0; }
    // The same, with `deferred` non-zero at the manager's next update (an emitter may ask for
    // its own deletion while it runs).
    virtual int DestroyEmitter(zeIParticleEmitter* emitter, int) { return DestroyEmitter(emitter); }
};

// Null until a particle manager is registered.
inline zeIParticleManager* GetParticleManager() { return zeServiceSlot<zeIParticleManager>::Get(); }

// Emitters owned here and found by name; a process whose own event manager relays the frame to
// the emitters subscribed on it. While it exists it fills the service slot, unless another
// manager got there first.
class zeParticleManager : public zeIParticleManager,
                          public zeProcess,
                          public zeEventManager,
                          public zeSingleton2<zeParticleManager> {
public:
    class zeParticleEmittertatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
        std::vector<zeStatisticsLine> FormatLines() const;
    };

    ~zeParticleManager() override;

    // Registers the creator "zeParticleEmitter" with the root and the statistics page.
    int Init();
    zeIParticleEmitter* FindEmitter(const std::wstring& name) override;
    std::int32_t GetEmitterCount() override { return static_cast<std::int32_t>(m_Emitters.size()); }
    zeIParticleEmitter* GetEmitter(std::int32_t index) override;
    // An existing name returns that emitter. With `deferred` the emitter is made at the next
    // update (null now). Refused (null, with a message) without a record or with a maximum
    // particle count outside 1 … 4096.
    zeIParticleEmitter* CreateEmitter(const std::wstring& name, EmitterDescriptionRecord* description, zeIEntity* mesh,
                                      zeINode* linkedNode, std::int32_t oneShot, std::int32_t inputTrigger,
                                      std::uint8_t active, int deferred, zeIEventManager* eventManager) override;
    int DestroyEmitter(zeIParticleEmitter* emitter) override;
    int DestroyEmitter(zeIParticleEmitter* emitter, int deferred) override;
    // Relays update with housekeeping on its own event manager, then makes the emitters whose
    // creation was deferred and deletes those whose deletion was.
    int Update();
    // Relays render on its own event manager.
    int Render();
    // The emitters made in the root's current world go at the next update.
    int LoadWorld();
    // Every emitter goes at once; its own subscriptions go too.
    int Reset();
    // Deletes every emitter and the manager.
    int Shutdown();

    // The manager is started and subscribed by the application, never as a child.
    int RegisterEvents(zeIEventManager*) override { return 1; }
    std::int32_t GetPendingCreationCount() const { return static_cast<std::int32_t>(m_Pending.size()); }

protected:
    zeParticleManager();

private:
    friend class zeSingleton2<zeParticleManager>;
    struct PendingCreation {
        zeEmitterCreation creation;
        zeIEventManager* eventManager;
    };
    bool FindEmitterOwned(const zeIParticleEmitter* emitter) const;
    zeParticleEmitter* Make(zeEmitterCreation creation, zeIEventManager* eventManager);
    std::vector<std::unique_ptr<zeParticleEmitter>> m_Emitters;
    std::vector<zeIParticleEmitter*> m_Deferred;  // still in m_Emitters
    std::vector<PendingCreation> m_Pending;
};

// The registered manager, or the least one made and registered now.
zeIParticleManager* EnsureParticleManager();

}  // namespace Zelta::Particle
