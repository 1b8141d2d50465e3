#pragma once
// A group of collectable tokens laid out in one formation, with a glow around each. The group is
// done once every token and its glow are hidden (collected); its instances are the entities'.
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/core/Placement.h"
#include "game/play/ObjectiveInstance.h"

namespace Zelta {
class zeIEntity;
}  // namespace Zelta

class zeGame::zeToken : public zeGame::zeObjectiveInstance {
public:
    // Takes the popup; either entity may be null.
    zeToken(zeObjectiveHUD* popup, Zelta::zeIEntity* token, std::int32_t pattern, std::int32_t type,
            Zelta::zeIEntity* glow);

    // Earns the objective's points times the multiplier, shows the popup as it stands and plays
    // the hit sound. Returns 1.
    int OnHit(Zelta::zeIPhysics* other) override;
    // Every token and glow visible again at its place (not while a built track is ridden).
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool) override { return 1; }
    // Per frame: spins the tokens; once all are collected the objective is done. Returns 1.
    int Update(std::uint32_t value);
    // Takes every token and glow out of `world` and deletes them. Returns 1.
    int DeleteInstances(Zelta::SPT::zeIQuadTree* world) override;

    Zelta::zeIEntity* m_TokenEntity;  // the mesh manager's
    Zelta::zeIEntity* m_GlowEntity;
    zePlacement m_Placement;
    std::vector<Zelta::zeIInstance*> m_Tokens;
    std::vector<Zelta::zeIInstance*> m_Glows;
    Zelta::Vec3 m_Spin{};
    std::int32_t m_Pattern;
    std::int32_t m_Type;
};

// Adds one token (and glow) instance per point of the group's formation, each filed in `world`.
// Returns 1.
int BuildTokenPattern(zeGame::zeToken& group, Zelta::SPT::zeIQuadTree* world);
