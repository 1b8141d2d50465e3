#pragma once
// What the day and night dark rides share: their part meshes, the swinging and turning phases
// that move their animals, and the placement the animals are posed under. They accept no hit.
// Instances are their entities', bodies the physics manager's.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

namespace Zelta {
class zeIEntity;
}  // namespace Zelta

class zeGame::zeDarkRide : public zeGame::zeObjectiveInstance {
public:
    enum Phase : std::size_t {
        kBirdCircle,
        kWingFlap,
        kDuckCircle,
        kSwingA,
        kSwingB,
        kSwingC,
        kTurn,
        kSwingD,
        kSwingE,
        kSwingF,
        kPhaseCount
    };
    zeDarkRide(Zelta::zeIInstance* main, std::vector<Zelta::zeIPhysics*> bodies, std::vector<Zelta::zeIEntity*> parts);

    // Nothing happens. Returns 1.
    int OnHit(Zelta::zeIPhysics*) override { return 1; }
    // Phases back to 0 with every swing rising; with a placement (kept as a copy) every part
    // stands at it.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool hide) override;
    // One frame: the phases advance and the animals take their poses. Returns 1.
    int Animate(Zelta::zeINode* vehicle);
    int Update(std::uint32_t) { return Animate(nullptr); }

    std::vector<Zelta::zeIEntity*> m_Parts;
    float m_BaseSpeed = 0.01f;
    std::array<float, kPhaseCount> m_Phases{};
    std::array<std::uint8_t, kPhaseCount> m_Rising{};
    zePlacement m_Placement;

protected:
    // The animals posed from the phases under the placement.
    virtual void Pose() = 0;
    // Instance `index` of part entity `part`, or null.
    Zelta::zeIInstance* Part(std::size_t part, int index) const;
    // A point of the ride's own frame (in units of the placement's x scale) in the world.
    Zelta::Vec3 World(const Zelta::Vec3& local) const;
    // Instance `index` of part `part` at the ride's `anchor`, turned by `angles` on top of the
    // placement's.
    void Stand(std::size_t part, int index, const Zelta::Vec3& anchor, const Zelta::Vec3& angles) const;
    // The monkeys and turtles both rides have.
    void PoseMonkeys(std::size_t part) const;
    void PoseTurtles(std::size_t part) const;
};
