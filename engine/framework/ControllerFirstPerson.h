#pragma once
// Walks a physics box through the scene like a person: the left stick turns and walks, the box
// slides along walls, snaps onto floors just below it and falls under the root's gravity, and the
// current camera sits at the box's eye height. The box is moved kinematically.
#include "engine/framework/Controller.h"

namespace Zelta::Input {

class zeControllerFirstPerson : public zeController {
public:
    explicit zeControllerFirstPerson(const zeIParameters* descriptor);

    int Update() override;
    // Also keeps the manager as the pick event manager.
    int RegisterEvents(zeIEventManager* manager) override;

    virtual int UpdateCamera();
    virtual int UpdateLook();
    virtual int UpdateScreenPoint();
    virtual int UpdateMotion();

    float GetFallSpeed() const { return m_FallSpeed; }
    // The k of the last wall hit (1.0 when none was hit yet).
    float GetLastSlideFactor() const { return m_LastSlideFactor; }

private:
    // The box's height measure (the third size value), 0 without a box.
    float BoxHeight();
    const zePickResult* BoxPick(const Vec3& start, const Vec3& end, const BoundingBox& box);
    void StopBox();

    float m_FallSpeed = 0;
    float m_LastSlideFactor = 1.0f;
};

}  // namespace Zelta::Input
