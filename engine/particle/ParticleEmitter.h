#pragma once
// A particle emitter, as the game finds it by name and restarts it, and as a placed item stops it
// when the item goes.
#include <cstdint>
#include <string>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIEntity;
class zeINode;
struct EmitterDescriptionRecord;
}  // namespace Zelta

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

// What an emitter is made from; kept whole by the emitter.
struct zeEmitterCreation {
    std::wstring name;
    EmitterDescriptionRecord* description = nullptr;  // the scene's, not owned
    zeIEntity* mesh = nullptr;                        // not owned
    zeINode* linkedNode = nullptr;                    // not owned
    std::int32_t oneShot = 0;
    std::int32_t inputTrigger = -1;
    std::uint8_t active = 1;
};

// The emitter process as far as placing it goes: it holds its creation values and emits nothing.
class zeParticleEmitter : public zeIParticleEmitter, public zeProcess, public zeEventManager {
public:
    explicit zeParticleEmitter(zeEmitterCreation creation) : m_Creation(std::move(creation)) {
        m_Name = m_Creation.name;
        m_Active = m_Creation.active;
    }
    ~zeParticleEmitter() override { Dispatch(ZE_EVENT_SHUTDOWN); }

    const std::wstring& GetName() const override { return m_Name; }
    std::uint8_t IsActive() const override { return m_Active; }
    void SetActive(std::uint8_t active) override { m_Active = active; }
    void SetEmissionEnabled(std::uint8_t enabled) override { m_EmissionEnabled = enabled; }
    int Update(float) override { return 1; }
    zeINode* GetLinkedNode() override { return m_Creation.linkedNode; }
    int Stop() override {
        m_Active = 0;
        m_Creation.linkedNode = nullptr;
        return 1;
    }
    // It runs on the world it was handed to; until then it belongs to none.
    int RegisterEvents(zeIEventManager* manager) override {
        m_World = manager;
        return 1;
    }

    const zeEmitterCreation& GetCreation() const { return m_Creation; }
    zeIEventManager* GetWorld() const { return m_World; }
    std::uint8_t GetEmissionEnabled() const { return m_EmissionEnabled; }

private:
    zeEmitterCreation m_Creation;
    std::uint8_t m_Active = 1;
    std::uint8_t m_EmissionEnabled = 1;
    zeIEventManager* m_World = nullptr;  // not owned
};

}  // namespace Zelta::Particle
