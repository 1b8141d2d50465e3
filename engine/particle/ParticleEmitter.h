#pragma once
// A particle emitter: a stream or burst of small scene objects, each particle one element of an
// instance of the particle mesh. The settings record is read every frame, so edits show at once.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/EventBits.h"
#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Parameters.h"
#include "engine/core/Process.h"

namespace Zelta {
class zeIElement;
class zeIEntity;
class zeIInstance;
class zeINode;
class zeIPhysics;
struct EmitterAttachment;
struct EmitterDescriptionRecord;
struct MeshDesc;
namespace Audio {
class zeISound;
}
namespace Light {
class zeIPoint;
}
namespace Mesh {
class zeIMeshData;
}
class zeITerrain;
}  // namespace Zelta

namespace Zelta::Particle {

class zeIParticleEmitter;

// One particle slot.
struct zeParticleGroup {
    static constexpr std::int32_t kSpawned = 1, kAlive = 2, kMoving = 4;
    zeIElement* element = nullptr;              // the instance's; holds u, v, alpha and age in values A … D
    zeIPhysics* body = nullptr;                 // never set by the emitter; a caller may attach one
    std::int32_t state = 0;                     // 7 spawned; 0 free, 2 waiting for its children, 3 kept
    std::vector<zeIParticleEmitter*> attached;  // started with the particle
    std::vector<zeIParticleEmitter*> impact;    // started when something hit it
};

class zeIParticleEmitter {
public:
    virtual ~zeIParticleEmitter() = default;
    // The emitter's process name; empty for one that has none.
    virtual const std::wstring& GetName() const {
        static const std::wstring none;
        return none;
    }
    // The emitter simulates and emits only while active.
    virtual std::uint8_t IsActive() const = 0;
    virtual void SetActive(std::uint8_t active) = 0;
    // Emission is blocked while 0, even when active.
    virtual void SetEmissionEnabled(std::uint8_t enabled) = 0;
    virtual std::uint8_t IsEmissionEnabled() const { return 1; }
    // One step of the simulation by `time` seconds.
    virtual int Update(float time) = 0;
    // The node that carries the emitter; null for none.
    virtual zeINode* GetLinkedNode() { return nullptr; }
    // Stops the emitter and its children and lets go of the linked node. Returns 1.
    virtual int Stop() { return 1; }
    // Children and impact children of each slot: impact ones stop, attached ones reset; then the
    // initial settings come back and active takes the flag.
    virtual int Reset(std::uint8_t) { return 1; }
    // Wakes the slot's children.
    virtual int Rearm(std::int32_t) { return 1; }
    virtual int Detach() { return 1; }
    virtual zeIParticleEmitter* GetParent() { return nullptr; }
    virtual int SetParent(zeIParticleEmitter*) { return 1; }
    virtual zeIInstance* GetInstance() { return nullptr; }
    // Null outside 0 … maximum particles − 1.
    virtual zeParticleGroup* GetParticleGroup(std::int32_t) { return nullptr; }
    virtual int SetPlacement(const Vec3*, const Vec3*, const Vec3*) { return 1; }
    virtual int SetScaleByLinkedNode(std::uint8_t) { return 1; }
    virtual std::uint8_t GetScaleByLinkedNode() const { return 0; }
    virtual int SetBurstLimit(std::int32_t) { return 1; }
    virtual std::int32_t GetBurstLimit() const { return -1; }
    virtual int SetBurstCount(std::int32_t) { return 1; }
    virtual std::int32_t GetBurstCount() const { return 0; }
    virtual int SetUserVector(float, float, float) { return 1; }
    virtual int GetUserVector(Vec3*) { return 1; }
    virtual int SetUserFlag(std::uint8_t) { return 1; }
    virtual std::uint8_t GetUserFlag() const { return 0; }
    virtual int SetInterval(float) { return 1; }
    virtual float GetInterval() const { return 0.0f; }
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

// The creation record of "zeParticleEmitter", for the root's process factory.
class zeDescParticleEmitter : public zeIParameters {
public:
    explicit zeDescParticleEmitter(zeEmitterCreation creation) : m_Creation(std::move(creation)) {}
    const std::wstring& GetName() const override { return m_Creation.name; }

    zeEmitterCreation m_Creation;
};

// What a particle needs beyond what its element holds; one contiguous array per emitter.
struct zeParticleMotion {
    float horizontalSpeed = 0, fallSpeed = 0;
    Vec3 direction{0, 0, 1};
    Vec3 axis[3]{};
    float angle[3]{}, rate[3]{};
    float fadeInStart = 0, fadeInEnd = 0, fadeOutStart = 0, fadeOutEnd = 0;
    Vec3 colour{1, 1, 1}, startColour{1, 1, 1}, endColour{1, 1, 1};
    float colourStart = 0, colourEnd = 0;
    Vec3 localOffset{};
};

class zeParticleEmitter : public zeIParticleEmitter, public zeProcess, public zeEventManager {
public:
    // Slots beyond this are refused by the manager.
    static constexpr std::int32_t kMaxParticles = 4096;
    // Emitters started by particles of emitters started by particles … stop at this depth.
    static constexpr int kMaxDepth = 8;
    static constexpr float kHiddenY = -100000.0f;

    // Builds the slots at once: one element per slot on an instance "<mesh> Instance".
    explicit zeParticleEmitter(zeEmitterCreation creation);
    // Reports (and answers false for) a creation without a record or with a maximum particle
    // count outside 1 … kMaxParticles.
    static bool CanBuild(const zeEmitterCreation& creation);
    // From the factory: a record other than zeDescParticleEmitter is reported and yields nothing.
    explicit zeParticleEmitter(const zeIParameters* descriptor);
    ~zeParticleEmitter() override;

    const std::wstring& GetName() const override { return m_Name; }
    std::uint8_t IsActive() const override { return m_Active; }
    void SetActive(std::uint8_t active) override { m_Active = active; }
    void SetEmissionEnabled(std::uint8_t enabled) override { m_EmissionEnabled = enabled; }
    std::uint8_t IsEmissionEnabled() const override { return m_EmissionEnabled; }
    int Update(float time) override;
    zeINode* GetLinkedNode() override { return m_Creation.linkedNode; }
    int Stop() override;
    int Reset(std::uint8_t active) override;
    int Rearm(std::int32_t slot) override;
    int Detach() override;
    zeIParticleEmitter* GetParent() override { return m_Parent; }
    int SetParent(zeIParticleEmitter* parent) override {
        m_Parent = parent;
        return 1;
    }
    zeIInstance* GetInstance() override { return m_Instance; }
    zeParticleGroup* GetParticleGroup(std::int32_t index) override;
    int SetPlacement(const Vec3* position, const Vec3* forward, const Vec3* up) override;
    int SetScaleByLinkedNode(std::uint8_t flag) override { return m_ScaleByLinkedNode = flag, 1; }
    std::uint8_t GetScaleByLinkedNode() const override { return m_ScaleByLinkedNode; }
    int SetBurstLimit(std::int32_t limit) override { return m_BurstLimit = limit, 1; }
    std::int32_t GetBurstLimit() const override { return m_BurstLimit; }
    int SetBurstCount(std::int32_t count) override { return m_BurstsDone = count, 1; }
    std::int32_t GetBurstCount() const override { return m_BurstsDone; }
    int SetUserVector(float x, float y, float z) override { return m_UserVector = {x, y, z}, 1; }
    int GetUserVector(Vec3* out) override {
        if (out) *out = m_UserVector;
        return 1;
    }
    int SetUserFlag(std::uint8_t flag) override { return m_UserFlag = flag, 1; }
    std::uint8_t GetUserFlag() const override { return m_UserFlag; }
    int SetInterval(float interval) override { return m_Interval = interval, 1; }
    float GetInterval() const override { return m_Interval; }

    // Subscribes update, render and restore on the manager, which is remembered.
    int RegisterEvents(zeIEventManager* manager) override;

    const zeEmitterCreation& GetCreation() const { return m_Creation; }
    zeIEventManager* GetWorld() const { return m_World; }
    std::uint8_t GetEmissionEnabled() const { return m_EmissionEnabled; }
    std::int32_t GetSlotCount() const { return static_cast<std::int32_t>(m_Slots.size()); }
    const zeParticleMotion* GetMotion(std::int32_t index) const;
    float GetTimer() const { return m_Timer; }
    const Vec3& GetPlacementPosition() const { return m_PlacementPosition; }
    // Bursts that found every slot alive.
    std::int32_t GetStarvedBursts() const { return m_StarvedBursts; }
    // Set when the emitter was started by a collision (1) or with its particle (0).
    void SetAttachedToParticle(std::int32_t mode, zeParticleGroup* parentSlot) {
        m_AttachedToParticle = mode;
        m_ParentSlot = parentSlot;
    }
    // Whether this emitter, or one of its slots' children, still runs.
    bool HasLiveChild() const;
    // Ends the particle in slot i; `skipChildren` frees it even while its children run.
    int EndParticle(std::int32_t i, bool skipChildren);
    // The initial settings again, as the restore event gives them.
    int Restore();
    // Sound instances made for the particles' parts.
    std::int32_t GetSoundInstanceCount() const { return static_cast<std::int32_t>(m_Sounds.size()); }
    zeIInstance* GetSoundInstance(std::int32_t index) const;
    zeITerrain* GetTerrain() const { return m_Terrain; }

    // Starts the emitters of a part's attachment list. Construction mode (0) makes the inactive
    // children that wait for their particle and lists them with the parent slot; collision mode
    // (1) makes active ones placed at the pick hit (or the owning mesh's centre) and lists them
    // as the slot's impact children. `owner` is the description whose scene holds the emitter
    // descriptions; `part` its part that carries the list. Chains stop at kMaxDepth and wherever
    // a description would start itself again.
    static void StartChildren(const MeshDesc& owner, std::int32_t part, zeINode* node, std::int32_t mode,
                              zeIParticleEmitter* parent, zeIEventManager* events, zeParticleGroup* parentSlot);

private:
    void OnUpdate(std::uint32_t);
    void OnRender(std::uint32_t);
    void OnRestore(std::uint32_t) { Restore(); }
    void BuildParticles();
    // The sounds and lights of the slot's part.
    void AddPartSounds(zeIElement& element, const MeshDesc& desc, std::int32_t part, bool& soundMissing);
    void AddPartLights(zeIElement& element, const MeshDesc& desc, std::int32_t part);
    // The part a slot's particle shows; -1 without a mesh description.
    std::int32_t PartOfSlot(std::int32_t slot) const;
    // Collision of particle i moving from p0 to p: true when it ended.
    bool Collide(std::int32_t i, std::int32_t c, const Vec3& p0, const Vec3& p);
    // Landing on the terrain: false when the ground could not be read (the particle ends).
    bool Land(std::int32_t c, zeParticleGroup& slot);
    // The point light a particle carries when the record asks for one.
    void AddParticleLight(zeIElement& element);
    void Emit(float time, float f);
    void Spawn(std::int32_t j, std::int32_t m, const Vec3& origin, const Mat4& frame, const Vec3& spout,
               const Vec3& forward, float f);
    void Finish();
    std::int32_t LastBurst() const;
    void WriteWorldMatrix(zeIElement& element, const zeParticleMotion& motion);
    static bool ChildLives(const zeIParticleEmitter* child);

    zeEmitterCreation m_Creation;
    zeIInstance* m_Instance = nullptr;  // owned by the particle mesh
    std::vector<zeParticleGroup> m_Slots;
    std::vector<zeParticleMotion> m_Motion;
    std::int32_t m_BurstLimit = -1;
    std::int32_t m_BurstsDone = 0;
    std::int32_t m_StarvedBursts = 0;
    float m_Interval = 0.25f;
    float m_Timer = 0.25f;
    Vec3 m_PlacementPosition{}, m_PlacementForward{0, 0, 1}, m_PlacementUp{0, 1, 0};
    std::uint8_t m_Active = 1;
    std::uint8_t m_EmissionEnabled = 1;
    Vec3 m_UserVector{};
    std::uint8_t m_ScaleByLinkedNode = 0;
    std::uint8_t m_UserFlag = 0;
    std::int32_t m_AttachedToParticle = 0;
    std::uint8_t m_Detached = 0;
    zeIParticleEmitter* m_Parent = nullptr;   // not owned
    zeParticleGroup* m_ParentSlot = nullptr;  // the parent's, not owned
    zeIEventManager* m_World = nullptr;       // not owned
    std::vector<Light::zeIPoint*> m_Lights;   // made here, deleted with the emitter
    Mesh::zeIMeshData* m_MeshData = nullptr;  // the particle mesh's first group's, not owned
    MeshDesc* m_Desc = nullptr;               // its description, not owned
    zeITerrain* m_Terrain = nullptr;          // the scene's "Terrain", not owned
    struct SoundMade {
        Audio::zeISound* sound;
        std::wstring soundName;
        zeIInstance* instance;
    };
    std::vector<SoundMade> m_Sounds;  // instances made here, deleted with the emitter
};

}  // namespace Zelta::Particle
