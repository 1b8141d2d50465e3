#pragma once
// The physics manager as the game drives it (the game pauses the simulation while nothing rides)
// and as placed items make their bodies through it, and the manager that owns the simulated
// world: one world, one collision space and the contact joints of one step.
#include <cstdint>
#include <string>

#include "engine/core/EventManager.h"
#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/core/Singleton.h"
#include "engine/core/Statistics.h"

namespace Zelta {

class zeIEventManager;
class zeINode;
class zeIPhysicsBox;
class zeIPhysicsCylinder;
class zeIPhysicsMesh;

class zeIPhysicsManager {
public:
    virtual ~zeIPhysicsManager() = default;
    // While set, the physics update returns at once. Returns 1.
    virtual int SetPaused(int paused) = 0;

    // Each creation takes the name, the shape, the mass, whether the body moves (otherwise it is
    // only a shape), the node it drives (may be null), deferred and an event manager, and answers
    // null when nothing is made; until the physics has a simulation, nothing is. Sizes are full
    // lengths on the engine's axes.
    virtual zeIPhysicsBox* CreateBox(const std::wstring&, const Vec3&, float, std::uint8_t, zeINode*, int,
                                     zeIEventManager*) {
        return nullptr;
    }
    // Radius and length.
    virtual zeIPhysicsCylinder* CreateCylinder(const std::wstring&, float, float, float, std::uint8_t, zeINode*, int,
                                               zeIEventManager*) {
        return nullptr;
    }
    // Packed position triples in the simulation's z-up order (the element's z-up copy) and 16-bit
    // indices, three a triangle; the mesh keeps copies, so the arrays need only live through the
    // call.
    virtual zeIPhysicsMesh* CreateMesh(const std::wstring&, const float*, std::int32_t, const std::uint16_t*,
                                       std::int32_t, float, std::uint8_t, zeINode*, int, zeIEventManager*) {
        return nullptr;
    }
    // Deferred or at once. Each returns 1.
    virtual int DestroyBox(zeIPhysicsBox*, int) { return 1; }
    virtual int DestroyCylinder(zeIPhysicsCylinder*, int) { return 1; }
    virtual int DestroyMesh(zeIPhysicsMesh*, int) { return 1; }

    // The manager's life, as the program's frame drives it; the least manager has nothing to do.
    virtual int Init() { return 1; }
    // One fixed step of the world.
    virtual int Update() { return 1; }
    virtual int Render() { return 1; }
    virtual int LoadWorld() { return 1; }
    virtual int Reset() { return 1; }
    virtual int Shutdown() { return 1; }
    // The body of that name and shape, or null.
    virtual zeIPhysicsBox* FindBox(const std::wstring&) { return nullptr; }
    virtual zeIPhysicsCylinder* FindCylinder(const std::wstring&) { return nullptr; }
    virtual zeIPhysicsMesh* FindMesh(const std::wstring&) { return nullptr; }
};

// Null until a physics manager is registered.
inline zeIPhysicsManager* GetPhysicsManager() { return zeServiceSlot<zeIPhysicsManager>::Get(); }

namespace Physics {

class zePhysicsManagerPlatform;
class zeIPhysicsManagerPlatform;

// Creates the bodies through the root's process factory into its three lists, which it owns.
// While it exists it fills the service slot, unless another manager got there first.
class zePhysicsManager : public zeIPhysicsManager,
                         public zeProcess,
                         public zeEventManager,
                         public zeSingleton<zePhysicsManager, zePhysicsManagerPlatform> {
public:
    class zePhysicsStatistics : public zeIStatistics {
    public:
        int Reset() override { return 1; }
        int Render() override;
    };

    ~zePhysicsManager() override;

    const std::wstring& GetName() const override { return m_Name; }
    // Statistics and the three creators; the platform part then builds the world.
    int Init() override;
    int Render() override;
    int LoadWorld() override;
    int Reset() override;
    int SetPaused(int paused) override;
    std::uint8_t IsPaused() const { return m_Paused; }

    zeIPhysicsBox* FindBox(const std::wstring& name) override;
    // Null while there is no world (before Init, or on a manager made after Shutdown).
    zeIPhysicsBox* CreateBox(const std::wstring& name, const Vec3& size, float mass, std::uint8_t dynamic,
                             zeINode* linkedNode, int deferred, zeIEventManager* eventManager) override;
    int DestroyBox(zeIPhysicsBox* box, int deferred) override;
    zeIPhysicsCylinder* FindCylinder(const std::wstring& name) override;
    zeIPhysicsCylinder* CreateCylinder(const std::wstring& name, float radius, float length, float mass,
                                       std::uint8_t dynamic, zeINode* linkedNode, int deferred,
                                       zeIEventManager* eventManager) override;
    int DestroyCylinder(zeIPhysicsCylinder* cylinder, int deferred) override;
    zeIPhysicsMesh* FindMesh(const std::wstring& name) override;
    // Also null for arrays that make no valid mesh (zePhysicsMesh::IsValidMesh).
    zeIPhysicsMesh* CreateMesh(const std::wstring& name, const float* vertices, std::int32_t vertexCount,
                               const std::uint16_t* indices, std::int32_t indexCount, float mass,
                               std::uint8_t dynamic, zeINode* linkedNode, int deferred,
                               zeIEventManager* eventManager) override;
    int DestroyMesh(zeIPhysicsMesh* mesh, int deferred) override;

    // The manager's Reset stands for its hub's Clear.
    int Clear() override { return Reset(); }

    // Deletes the bodies of a world ("" for all), queued or at once; the lists keep their order.
    void DestroyObjects(const std::wstring& worldName, bool deferred);

    zeProcessList* GetBoxList() { return &m_Boxes; }
    zeProcessList* GetCylinderList() { return &m_Cylinders; }
    zeProcessList* GetMeshList() { return &m_Meshes; }

    // The simulation side of the singleton, made on first use; null only when it cannot be.
    static zeIPhysicsManagerPlatform* GetPlatform();

protected:
    zePhysicsManager();
    // Whether the world exists to create bodies in and to step.
    virtual bool HasWorld() const = 0;

    std::uint8_t m_Paused = 0;
    zeProcessList m_Boxes;
    zeProcessList m_Cylinders;
    zeProcessList m_Meshes;
};

}  // namespace Physics
}  // namespace Zelta
