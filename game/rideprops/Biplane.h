#pragma once
// The biplane ride: six planes on two carriers circling a tower once its ride has started; a plane
// the vehicle flies close to breaks away and flies off. Instances are their entities', bodies the
// physics manager's.
#include <array>
#include <cstdint>
#include <vector>

#include "game/core/Game.h"
#include "game/play/ObjectiveInstance.h"

class zeGame::zeBiplane : public zeGame::zeObjectiveInstance {
public:
    using Instances = std::vector<Zelta::zeIInstance*>;
    // `game` gives the vehicle each frame: the first car of its current coaster's first train.
    zeBiplane(Zelta::zeIInstance* main, Zelta::zeIInstance* secondCarrier, Zelta::zeIInstance* turningPart,
              Zelta::zeIInstance* centrePart, Zelta::zeIInstance* fourthPart, zeGame* game);

    // Back to the first frame with no plane touched; the placement (not changed) is used turned to
    // a yaw of π/2.
    int Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement* placement) override;
    int Show(bool hide) override;
    // One frame: planes near `vehicle` are touched and fly off, the others circle the centre part.
    // Returns 1.
    int Animate(Zelta::zeINode* vehicle);
    // The per-frame handler: the vehicle is left out while the game has no train.
    int Update(std::uint32_t);

    // The second carrier, the turning part, the centre part and the fourth part.
    std::array<Zelta::zeIInstance*, 4> m_Parts;
    std::vector<Zelta::zeIPhysics*> m_ExtraBodies;
    std::array<Instances, 7> m_Lists;
    std::array<std::uint8_t, 6> m_Touched{};
    std::uint8_t m_HitAll = 0;
    float m_RideAngle = 0.0f;
    float m_RideSpeed = 0.01f;
    std::array<Zelta::Vec3, 6> m_PlanePositions{}, m_PlaneDirections{}, m_PlaneUps{};
    zeGame* m_Game;

private:
    Zelta::zeIElement* Plane(int p);
};
