#include "engine/physics/PhysicsManagerPlatform.h"

#include <ode/ode.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/core/EngineError.h"
#include "engine/core/ProcessRegistry.h"
#include "engine/physics/Physics.h"
#include "sys/os/Text.h"

namespace Zelta::Physics {

namespace {

// The library's errors, debug checks and messages go to the error sink; after an error or a
// failed check the library ends the program itself.
void ReportLibraryMessage(int number, const char* text, va_list arguments) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, text ? text : "", arguments);
    char line[600];
    std::snprintf(line, sizeof line, "ODE message %d: %s", number, buffer);
    ShowEngineError(sys::os::Utf8ToWide(line));
}

}  // namespace

// A warning may come every step: the first of a manager's life is shown.
void zePhysicsManagerPlatform::ReportLibraryWarning(int number, const char* text, va_list arguments) {
    auto* manager = dynamic_cast<zePhysicsManagerPlatform*>(PeekInstance());
    if (manager) {
        if (manager->m_WarningShown) return;
        manager->m_WarningShown = true;
    }
    ReportLibraryMessage(number, text, arguments);
}

zePhysicsManagerPlatform::~zePhysicsManagerPlatform() {
    // Deletions and creations the root still holds for the lists go first: the lists go with
    // the manager, and the bodies before their world.
    for (zeProcessList* list : {&m_Boxes, &m_Cylinders, &m_Meshes}) DestroyRegistry(*list);
    ReleaseWorld();
}

void zePhysicsManagerPlatform::ReleaseWorld() {
    if (m_ContactGroup) dJointGroupDestroy(m_ContactGroup);
    if (m_Space) dSpaceDestroy(m_Space);
    if (m_World) dWorldDestroy(m_World);
    m_ContactGroup = nullptr;
    m_Space = nullptr;
    m_World = nullptr;
    if (m_LibraryOpen) dCloseODE();
    m_LibraryOpen = false;
}

int zePhysicsManagerPlatform::Init() {
    zePhysicsManager::Init();
    // A second Init keeps the world it has.
    if (m_World) return 1;
    dSetErrorHandler(ReportLibraryMessage);
    dSetDebugHandler(ReportLibraryMessage);
    dSetMessageHandler(&zePhysicsManagerPlatform::ReportLibraryWarning);
    dInitODE2(0);
    m_LibraryOpen = true;
    m_World = dWorldCreate();
    m_Space = dHashSpaceCreate(nullptr);
    m_ContactGroup = dJointGroupCreate(0);
    dWorldSetGravity(m_World, 0, 0, -9.8);
    dWorldSetCFM(m_World, 0.00001);
    dWorldSetERP(m_World, 0.8);
    dWorldSetQuickStepNumIterations(m_World, 20);
    dWorldSetAutoDisableFlag(m_World, 1);
    dWorldSetAutoDisableAverageSamplesCount(m_World, 10);
    dWorldSetLinearDamping(m_World, 0.00001);
    dWorldSetAngularDamping(m_World, 0.005);
    dWorldSetMaxAngularSpeed(m_World, 200);
    dWorldSetContactMaxCorrectingVel(m_World, 0.1);
    dWorldSetContactSurfaceLayer(m_World, 0.001);
    return 1;
}

int zePhysicsManagerPlatform::Update() {
    if (m_Paused || !m_World) return 1;
    Dispatch(ZE_EVENT_UPDATE_AND_HOUSEKEEPING);
    dSpaceCollide(m_Space, this, &zePhysicsManagerPlatform::NearCallback);
    dWorldQuickStep(m_World, kStepSeconds);
    dJointGroupEmpty(m_ContactGroup);
    return 1;
}

int zePhysicsManagerPlatform::Shutdown() {
    Dispatch(ZE_EVENT_SHUTDOWN);
    delete this;
    return 1;
}

void zePhysicsManagerPlatform::SetContactSurface(dSurfaceParameters& surface) {
    surface.mode =
        dContactApprox1_1 | dContactApprox1_2 | dContactSlip1 | dContactSlip2 | dContactSoftERP | dContactSoftCFM;
    surface.mu = 2.0;
    surface.slip1 = 0.0;
    surface.slip2 = 0.0;
    surface.soft_erp = 0.8;
    surface.soft_cfm = 0.01;
}

void zePhysicsManagerPlatform::NearCallback(void* data, dGeomID first, dGeomID second) {
    auto* manager = static_cast<zePhysicsManagerPlatform*>(data);
    dBodyID firstBody = dGeomGetBody(first);
    dBodyID secondBody = dGeomGetBody(second);
    if (firstBody && secondBody && dAreConnectedExcluding(firstBody, secondBody, dJointTypeContact)) return;

    // The library reads fields the mode does not name: every record starts at zero.
    dContact contacts[kMaxContacts];
    std::memset(contacts, 0, sizeof contacts);
    const int count = dCollide(first, second, kMaxContacts, &contacts[0].geom, sizeof(dContact));
    if (count <= 0) return;
    auto* firstPacket = static_cast<zeCollisionPacket*>(dGeomGetData(first));
    auto* secondPacket = static_cast<zeCollisionPacket*>(dGeomGetData(second));
    for (int i = 0; i < count; ++i) {
        if (firstPacket && secondPacket) {
            if (firstPacket->callbackSet) firstPacket->callback(secondPacket->owner);
            if (secondPacket->callbackSet) secondPacket->callback(firstPacket->owner);
        }
        SetContactSurface(contacts[i].surface);
        dJointID joint = dJointCreateContact(manager->m_World, manager->m_ContactGroup, &contacts[i]);
        dJointAttach(joint, firstBody, secondBody);
    }
}

}  // namespace Zelta::Physics
