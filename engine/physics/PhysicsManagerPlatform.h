#pragma once
// The simulation side of the physics manager: the world, the collision space and the group of
// one step's contact joints. The handles are the library's own opaque types.
#include <cstdarg>

#include "engine/physics/PhysicsManager.h"

struct dxWorld;
struct dxSpace;
struct dxJointGroup;
struct dxGeom;
struct dSurfaceParameters;

namespace Zelta::Physics {

class zeIPhysicsManagerPlatform {
public:
    virtual ~zeIPhysicsManagerPlatform() = default;
    // Null until Init.
    virtual dxSpace* GetSpace() = 0;
    virtual dxWorld* GetWorld() = 0;
    virtual dxJointGroup* GetContactGroup() = 0;
};

class zePhysicsManagerPlatform : public zePhysicsManager, public zeIPhysicsManagerPlatform {
public:
    // The world goes with the manager: bodies first, then the library's handles, once.
    ~zePhysicsManagerPlatform() override;

    // The base part's Init, then the library and the world with its settings.
    int Init() override;
    // Unless paused or without a world: the bodies' updates, collisions, one 0.05 s step.
    int Update() override;
    // Shut-down event, then the manager deletes itself with its world.
    int Shutdown() override;

    dxSpace* GetSpace() override { return m_Space; }
    dxWorld* GetWorld() override { return m_World; }
    dxJointGroup* GetContactGroup() override { return m_ContactGroup; }

    // The fixed step per engine frame, in seconds.
    static constexpr double kStepSeconds = 0.05;
    // At most this many contact points per pair of shapes and step.
    static constexpr int kMaxContacts = 4;

    // Collision of two shapes in the space: contacts on the pair unless a joint other than a
    // contact joins their bodies; each side's callback hears of the other once per point.
    static void NearCallback(void* data, dxGeom* first, dxGeom* second);
    // The surface of every contact the near callback hands to the library.
    static void SetContactSurface(::dSurfaceParameters& surface);

protected:
    zePhysicsManagerPlatform() = default;
    bool HasWorld() const override { return m_World != nullptr; }

private:
    friend class zeSingleton<zePhysicsManager, zePhysicsManagerPlatform>;
    void ReleaseWorld();
    static void ReportLibraryWarning(int number, const char* text, va_list arguments);

    dxWorld* m_World = nullptr;
    dxSpace* m_Space = nullptr;
    dxJointGroup* m_ContactGroup = nullptr;
    bool m_LibraryOpen = false;
    bool m_WarningShown = false;
};

}  // namespace Zelta::Physics
