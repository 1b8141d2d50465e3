// Breakable walls: the pieces the train knocks over, their reset and their removal.
#include "game/play/Breakout.h"

#include "engine/core/Entity.h"
#include "engine/core/Instance.h"
#include "engine/gui/Radar.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/Physics.h"
#include "engine/quadtree/QuadTree.h"
#include "game/play/Objective.h"
#include "game/play/PlayMode.h"
#include "game/rideprops/RidePropParts.h"

// The placement starts at unit scale. The wall entity may be null; DeleteInstances then only takes
// the pieces off the radar and out of the tree.
zeGame::zeBreakout::zeBreakout(Zelta::zeIEntity* wall, std::int32_t level) : m_WallEntity(wall), m_Level(level) {
    m_Placement.m_Triple = {1.0f, 1.0f, 1.0f};
}

// The wall scores in its update, once it is down; a hit only sounds.
int zeGame::zeBreakout::OnHit(Zelta::zeIPhysics* other) {
    if (!other || other->GetCategoryBits() != 1 || !other->IsKinematic() || m_Done) return 0;
    PlayGameSound(3);
    return 1;
}

int zeGame::zeBreakout::Reset(Zelta::SPT::zeIQuadTree* world, const zePlacement*) {
    for (Zelta::zeIInstance* wall : m_Walls) {
        if (!wall) continue;
        wall->SetVisible(1);
        wall->Reset(0);
        // The piece may be back at its start from somewhere else, so its place in the tree is
        // checked after its reset, not before.
        if (world) world->VerifyNodePlacement(wall);
    }
    for (Zelta::zeIPhysics* body : m_PhysicsBodies)
        if (body) RestBody(body);
    m_Points = 0.0f;
    m_Done = 0;
    // Only the objective's first instance renews the blip, so an objective of several walls gets
    // one from here. The old blip goes first.
    if (g_HUDRadar && m_Objective && m_Objective->m_Counted && !m_Objective->m_Instances.empty() &&
        m_Objective->m_Instances.front() == this && !m_Walls.empty() && m_Walls.front()) {
        g_HUDRadar->RemoveBlip(m_Walls.front());
        g_HUDRadar->AddBlip(m_Walls.front(), 0);
    }
    return 1;
}

int zeGame::zeBreakout::Update(std::uint32_t value) {
    // An empty list has to leave here: the loop below would find no visible piece and count the
    // wall as done, and front() needs an element.
    if (!value || m_Walls.empty() || m_Done) return 1;
    for (Zelta::zeIInstance* wall : m_Walls)
        if (wall && wall->GetVisible()) return 1;
    // Set once per reset, so the objective count and the points below are added a single time.
    m_Done = 1;
    if (m_Objective) {
        m_Objective->m_Done = 1;
        if (m_Objective->m_Counted) ++g_CompletedObjectives;
    }
    m_Points += static_cast<float>(ScoredPoints());
    RemoveBlip(m_Walls.front());
    return 1;
}

int zeGame::zeBreakout::DeleteInstances(Zelta::SPT::zeIQuadTree* world) {
    Zelta::Particle::zeIParticleManager* particles = Zelta::Particle::GetParticleManager();
    for (Zelta::Particle::zeIParticleEmitter* effect : m_Effects) {
        if (!effect) continue;
        effect->SetActive(0);
        if (particles) particles->DestroyEmitter(effect, 1);
    }
    m_Effects.clear();
    for (Zelta::zeIInstance* wall : m_Walls) {
        if (!wall) continue;
        // The radar and the tree are told of the piece by its pointer, so both let go of it before
        // the entity deletes it.
        RemoveBlip(wall);
        if (world) world->RemoveNode(wall);
        if (m_WallEntity) m_WallEntity->DeleteInstance(wall);
    }
    m_Walls.clear();
    return 1;
}
