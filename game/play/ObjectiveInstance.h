#pragma once
// One goal or prop of a play-mode stage, belonging to one objective. Kinds of goal and prop
// derive from it; the game deletes them through this base.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"
#include "engine/core/Process.h"
#include "game/core/Game.h"

namespace Zelta {
class zeIInstance;
class zeIPhysics;
class zeIEventManager;
class zeIEventEntry;
namespace SPT {
class zeIQuadTree;
}  // namespace SPT
}  // namespace Zelta

class zeGame::zeObjectiveInstance : public Zelta::zeProcess {
public:
    zeObjectiveInstance() = default;
    zeObjectiveInstance(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies);
    // Deletes the popup; the per-frame subscription goes with the process, so no frame calls a
    // destroyed instance.
    ~zeObjectiveInstance() override;

    // A kinematic body of collision category 1 reaching an instance not yet done: done, the
    // objective done, one more completed objective. Returns 1 when accepted.
    virtual int OnHit(Zelta::zeIPhysics* other);
    // Back to the start state, at the placement when one is given (its scale is not used here);
    // the instances are re-placed in `world`. Returns 1.
    virtual int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement);
    // Hides (or shows) the main instance and disables (or enables) the bodies; the children keep
    // their own visibility. Returns 1.
    virtual int Show(bool hide);
    // Takes the instances the stage placement made out of `world` and deletes them, with their
    // radar blips; the kinds that place none keep theirs. Returns 1.
    virtual int DeleteInstances(Zelta::SPT::zeIQuadTree*) { return 1; }

    // The per-frame handler on `events`' update event with `userValue`, held until destruction.
    template <auto Method, class T>
    void Subscribe(Zelta::zeIEventManager* events, std::uint32_t userValue = 0) {
        SubscribeDelegate(events, Zelta::zeDelegate::Make<Method>(static_cast<T*>(this)), userValue);
    }
    // Shows the popup and, when `text` is given, sets its number when it changed.
    void ActivatePopup(const std::int32_t* text);

    std::uint8_t m_Done = 0;
    zeObjective* m_Objective = nullptr;            // not owned
    Zelta::zeIInstance* m_MainInstance = nullptr;  // not owned; null for goals with their own instances
    std::vector<Zelta::zeIPhysics*> m_PhysicsBodies;  // the physics manager's
    zeGame::zeObjectiveHUD* m_Popup = nullptr;               // owned
    float m_Points = 0.0f;                         // earned since the last reset
    Zelta::zeIEventEntry* m_Subscription = nullptr;  // the per-frame handler's, or null

protected:
    // The objective's points times the score multiplier.
    std::int32_t ScoredPoints() const;
    // A body back at rest, its state written out and its simulation on, for a reset.
    static void RestBody(Zelta::zeIPhysics* body);

private:
    void SubscribeDelegate(Zelta::zeIEventManager* events, const Zelta::zeDelegate& delegate, std::uint32_t userValue);
};

// The world position and rotation of a prop part with local rotation `localAngles` (yaw, pitch,
// roll) and local offset `offset`, under a placement: the part's frame, then the placement's
// (offset scaled by the placement's scale; rolls negated).
void PlacePropPart(const zeGame::zePlacement& placement, const Zelta::Vec3& localAngles, const Zelta::Vec3& offset,
                   Zelta::Vec3& position, Zelta::Vec3& angles);
