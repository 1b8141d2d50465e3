/*
 * Creates, finds and destroys the boxes, cylinders and meshes, keeping one process list for each
 * kind. Init() has to run before the first creation, because it registers the creators that the
 * Create methods ask for by name. A Create method packs its arguments into a descriptor and passes
 * it to the engine root, which makes the object and is given the list it belongs to. Loading a
 * world and resetting both send their event first and then clear the three lists through
 * DestroyObjects().
 */
#include "engine/physics/PhysicsManager.h"

#include <memory>

#include "engine/core/Creator.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/core/StatisticsManager.h"
#include "engine/core/Zelta.h"
#include "engine/physics/DescBox.h"
#include "engine/physics/DescCylinder.h"
#include "engine/physics/DescMesh.h"
#include "engine/physics/PhysicsBoxPlatform.h"
#include "engine/physics/PhysicsCylinderPlatform.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/physics/PhysicsMeshPlatform.h"

namespace Zelta::Physics {

int zePhysicsManager::zePhysicsStatistics::Render() { return DrawStatisticsHeader(L"Physics Statistics"); }

zePhysicsManager::zePhysicsManager() {
    m_Name = L"PhysicsManager";
    // The first manager takes the service slot; a second one leaves it alone.
    if (!GetPhysicsManager()) zeServiceSlot<zeIPhysicsManager>::Register(this);
}

zePhysicsManager::~zePhysicsManager() {
    // Empties the slot only if this manager holds it, so destroying a second manager does not
    // unregister the first.
    if (GetPhysicsManager() == this) zeServiceSlot<zeIPhysicsManager>::Register(nullptr);
}

zeIPhysicsManagerPlatform* zePhysicsManager::GetPlatform() {
    // Null when there is no instance or when it does not implement the platform interface.
    return dynamic_cast<zeIPhysicsManagerPlatform*>(GetInstance());
}

int zePhysicsManager::Init() {
    ::Zelta::Statistics::zeStatisticsManager::GetInstance()->AddStatistics(new zePhysicsStatistics());
    ::Zelta::Zelta* root = ::Zelta::Zelta::GetInstance();
    // These names have to match the ones the Create methods pass to CreateProcess(). A new kind of
    // shape needs a creator here, a list of its own and a place in DestroyObjects().
    root->RegisterCreator(L"zePhysicsBox", std::make_unique<zeProcessCreator<zePhysicsBoxPlatform>>());
    root->RegisterCreator(L"zePhysicsCylinder", std::make_unique<zeProcessCreator<zePhysicsCylinderPlatform>>());
    root->RegisterCreator(L"zePhysicsMesh", std::make_unique<zeProcessCreator<zePhysicsMeshPlatform>>());
    return 1;
}

int zePhysicsManager::Render() {
    Dispatch(ZE_EVENT_RENDER);
    return 1;
}

// Objects are destroyed by the current world's name and deferred, whereas Reset() destroys at
// once.
int zePhysicsManager::LoadWorld() {
    Dispatch(ZE_EVENT_LOAD_WORLD);
    DestroyObjects(::Zelta::Zelta::GetInstance()->GetWorldName(), true);
    return 1;
}

// The event goes out before the objects and the event entries are cleared, while handlers are
// still registered to hear it.
int zePhysicsManager::Reset() {
    Dispatch(ZE_EVENT_RESET);
    DestroyObjects(L"", false);
    ClearEventManager();
    ReleaseEventEntries();
    return 1;
}

int zePhysicsManager::SetPaused(int paused) {
    // Any non-zero value is stored as 1, so 5 and -1 both pause.
    m_Paused = paused ? 1 : 0;
    return 1;
}

zeIPhysicsBox* zePhysicsManager::FindBox(const std::wstring& name) {
    return dynamic_cast<zeIPhysicsBox*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Boxes));
}

zeIPhysicsBox* zePhysicsManager::CreateBox(const std::wstring& name, const Vec3& size, float mass,
                                           std::uint8_t dynamic, zeINode* linkedNode, int deferred,
                                           zeIEventManager* eventManager) {
    // Without a world the call ends before a descriptor is made; the other two Create methods do
    // the same.
    if (!HasWorld()) return nullptr;
    auto record = std::make_unique<zeDescBox>(name, size, mass, dynamic, linkedNode);
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zePhysicsBox", std::move(record), deferred,
                                                                       eventManager, &m_Boxes);
    // The cast passes a null on, so callers have to check the result when creation fails.
    return dynamic_cast<zeIPhysicsBox*>(process);
}

int zePhysicsManager::DestroyBox(zeIPhysicsBox* box, int deferred) {
    // The box interface does not derive from zeIProcess; only the object behind it has both, so
    // the cast has to be made at run time.
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(dynamic_cast<zeIProcess*>(box), deferred, &m_Boxes);
}

zeIPhysicsCylinder* zePhysicsManager::FindCylinder(const std::wstring& name) {
    return dynamic_cast<zeIPhysicsCylinder*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Cylinders));
}

zeIPhysicsCylinder* zePhysicsManager::CreateCylinder(const std::wstring& name, float radius, float length,
                                                     float mass, std::uint8_t dynamic, zeINode* linkedNode,
                                                     int deferred, zeIEventManager* eventManager) {
    if (!HasWorld()) return nullptr;
    auto record = std::make_unique<zeDescCylinder>(name, radius, length, mass, dynamic, linkedNode);
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zePhysicsCylinder", std::move(record),
                                                                       deferred, eventManager, &m_Cylinders);
    return dynamic_cast<zeIPhysicsCylinder*>(process);
}

int zePhysicsManager::DestroyCylinder(zeIPhysicsCylinder* cylinder, int deferred) {
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(dynamic_cast<zeIProcess*>(cylinder), deferred, &m_Cylinders);
}

zeIPhysicsMesh* zePhysicsManager::FindMesh(const std::wstring& name) {
    return dynamic_cast<zeIPhysicsMesh*>(::Zelta::Zelta::GetInstance()->FindProcess(name, &m_Meshes));
}

zeIPhysicsMesh* zePhysicsManager::CreateMesh(const std::wstring& name, const float* vertices,
                                             std::int32_t vertexCount, const std::uint16_t* indices,
                                             std::int32_t indexCount, float mass, std::uint8_t dynamic,
                                             zeINode* linkedNode, int deferred, zeIEventManager* eventManager) {
    // The arrays and their counts are checked before a descriptor is built from them, so bad mesh
    // data gives null just as a missing world does.
    if (!HasWorld() || !zePhysicsMesh::IsValidMesh(vertices, vertexCount, indices, indexCount)) return nullptr;
    auto record =
        std::make_unique<zeDescMesh>(name, vertices, vertexCount, indices, indexCount, mass, dynamic, linkedNode);
    zeIProcess* process = ::Zelta::Zelta::GetInstance()->CreateProcess(L"zePhysicsMesh", std::move(record), deferred,
                                                                       eventManager, &m_Meshes);
    return dynamic_cast<zeIPhysicsMesh*>(process);
}

int zePhysicsManager::DestroyMesh(zeIPhysicsMesh* mesh, int deferred) {
    return ::Zelta::Zelta::GetInstance()->DeleteProcess(dynamic_cast<zeIProcess*>(mesh), deferred, &m_Meshes);
}

void zePhysicsManager::DestroyObjects(const std::wstring& worldName, bool deferred) {
    // Goes through the lists in a fixed order, boxes, cylinders, then meshes, with the same world
    // name and the same timing for each.
    for (zeProcessList* list : {&m_Boxes, &m_Cylinders, &m_Meshes}) DestroyProcesses(*list, worldName, deferred ? 1 : 0);
}

}  // namespace Zelta::Physics
