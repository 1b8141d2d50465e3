#pragma once
// One train of a coaster. It owns its parts, animated parts and sounds; the follow spline and
// the instances are released by the train removal.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"

namespace Zelta {
class zeIInstance;
class zeIOwnedObject;
struct SceneItem;
}  // namespace Zelta
namespace Zelta::Spline {
class zeIFollowSpline;
}  // namespace Zelta::Spline

class zeGame::zeTrain {
public:
    zeTrain(std::vector<zeTrainPart*> parts, std::vector<zeAnimatedPart*> animatedParts,
            std::vector<zeAnimatedPart*> wheels, std::vector<zeAnimatedPart*> safetyBars,
            Zelta::Spline::zeIFollowSpline* followSpline, std::vector<Zelta::zeIInstance*> instances,
            std::vector<Zelta::zeIOwnedObject*> sounds, std::vector<Zelta::zeIInstance*> carInstances,
            std::vector<Zelta::SceneItem*> carObjects);
    zeTrain(const zeTrain&) = delete;
    zeTrain& operator=(const zeTrain&) = delete;
    virtual ~zeTrain();

    std::vector<zeTrainPart*> m_Parts;             // front to back
    std::vector<zeAnimatedPart*> m_AnimatedParts;  // kinds 1 to 3
    std::vector<zeAnimatedPart*> m_Wheels;         // kinds 4 to 7
    std::vector<zeAnimatedPart*> m_SafetyBars;     // kind 8
    Zelta::Spline::zeIFollowSpline* m_FollowSpline;
    std::vector<Zelta::zeIInstance*> m_Instances;  // moving with the train; not owned
    std::int32_t m_RideState = 0;
    float m_StateTimer = 0.0f;                        // seconds
    std::vector<Zelta::zeIOwnedObject*> m_Sounds;     // owned; used by index
    std::uint8_t m_LiftSounding = 0;                  // the lift sound was asked and not yet stopped
    std::vector<Zelta::zeIInstance*> m_CarInstances;  // the cars' and their child meshes'; not owned
    std::vector<Zelta::SceneItem*> m_CarObjects;      // not owned
    // 1 while its cars stand where a ride would start them; a change of the track under it, or a
    // ride's end, has them stood there again (zeGame::UpdateStandingTrains).
    std::uint8_t m_Standing = 0;
};

// The coaster's first train when a ride can take it round (it has cars on a follow spline), or null.
zeGame::zeTrain* RideableTrain(const zeGame::zeCoaster* coaster);
