// What a train car's body touching another body does, inside the physics step: stage props whose
// collision shapes it hits explode, anything else solid crashes the train. Bodies are only
// hidden, never made or destroyed here, since the step is still walking them.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "engine/core/Instance.h"
#include "engine/particle/ParticleEmitter.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMesh.h"
#include "game/core/Game.h"
#include "game/play/Arrow.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "game/ride/Ride.h"
#include "game/ride/Train.h"
#include "game/ride/TrainPart.h"
#include "game/track/Coaster.h"

namespace {

// Shapes that never count on some stages (an empty stage list: on every stage).
struct IgnoredShape {
    // Full names of physics bodies, shape type included, compared whole with the name of the body
    // touched; kDestructibles works on the names of linked nodes instead.
    std::initializer_list<std::wstring_view> bodies;
    std::initializer_list<std::int32_t> stages;
};
const IgnoredShape kIgnoredShapes[] = {
    {{L"cannoncylcollision01 #199 PhysicsCylinder 0 0"}, {22}},
    {{L"spboxcollision01 #85 PhysicsBox 0 0", L"sprampsmeshcollision01 #35 PhysicsMesh 0 0",
      L"speverythingmeshcollision01 #33 PhysicsMesh 0 0"},
     {8, 15, 17, 24, 26}},
    {{L"dndmeshcollision01 #183 PhysicsMesh 0 0", L"dndmeshcollision02 #184 PhysicsMesh 0 0"}, {7, 30}},
    {{L"ferrisbasecylcollision01 #50 PhysicsCylinder 0 0", L"fwcylcollision01 #210 PhysicsCylinder 0 0"}, {}},
};

// The first row that lists the body decides. The cannon cylinder is ignored on stage 22 but counts
// on stage 7, while the ferris shapes, with their empty stage list, are ignored on any stage.
bool Ignored(const std::wstring& body, std::int32_t stage) {
    for (const IgnoredShape& row : kIgnoredShapes)
        if (std::find(row.bodies.begin(), row.bodies.end(), body) != row.bodies.end())
            return row.stages.size() == 0 || std::find(row.stages.begin(), row.stages.end(), stage) != row.stages.end();
    return false;
}

// A destructible prop: the collision node names that stand for it (exact, or contained), the arrow
// objective it completes and the emitters it fires, in order.
struct Destructible {
    // Whole-name matches keep numbered twins apart: wmmeshcollision01 #195 belongs to WM1Arrow,
    // #220 to WM2Arrow.
    std::initializer_list<std::wstring_view> equals;
    // Case-sensitive pieces, found anywhere in the node name. An empty piece would match any node.
    std::initializer_list<std::wstring_view> contains;
    std::wstring_view arrow;
    // Each emitter that starts scores separately, so the cannon's two bring 2 × 750 = 1500 points
    // at a multiplier of 1.
    std::initializer_list<std::wstring_view> emitters;
};
const Destructible kDestructibles[] = {
    {{L"cannoncylcollision01 #199", L"cannonboxcollision01 #195", L"cannonboxcollision01 #196",
      L"cannonboxcollision01 #197", L"cannonboxcollision01 #198", L"cannonboxcollision01 #199"},
     {},
     L"CannonArrow",
     {L"cannon01 #39 Group 0 Element 0 Cannon Expl", L"cannon01 #39 Group 0 Element 0 Cannon Dust Expl"}},
    {{},
     {L"dino"},
     L"DinoArrow",
     {L"dinobase01 #38 Group 0 Element 0 DinoBase Expl", L"dinobase01 #38 Group 0 Element 0 Dino Dust Expl"}},
    {{L"biplaneground #16", L"biplanecylcollision01 #43", L"biplanecylcollision01 #44"},
     {},
     L"BiplaneArrow",
     {L"biplane #14 Group 0 Element 0 Biplane Expl", L"biplane #14 Group 0 Element 0 Biplane Dust 1",
      L"biplane #14 Group 0 Element 0 Biplane Dust 2", L"biplanee #15 Group 0 Element 3 BiplaneE Excpl",
      L"biplaneground #16 Group 0 Element 0 Biplane Ground Expl",
      L"biplanerailing #17 Group 0 Element 0 Biplane Railing Expl",
      L"biplanetower #18 Group 0 Element 0 BiplaneTower Expl",
      L"biplanetower2 #19 Group 0 Element 0 BiplaneTower2 Expl"}},
    {{},
     {L"SpaceShuttleBoxCollision"},
     L"SpaceShuttleArrow",
     {L"srsupport #0 Group 0 Element 0 SRSupport Expl", L"srsupport #0 Group 0 Element 0 SRSupport Dust",
      L"srarm #1 Group 0 Element 0 SRArm Expl", L"srrailing #3 Group 0 Element 0 SRRailing Expl",
      L"srground #4 Group 0 Element 0 SRGround Expl"}},
    {{L"burgershopcylcollision01 #59"},
     {L"burgershopboxcollision"},
     L"BurgerShopArrow",
     {L"burgerburger #4 Group 0 Element 0 BurgerBurger Expl", L"burgerburger #4 Group 0 Element 0 BurgerBurger Dust",
      L"burgershop #5 Group 0 Element 0 BurgerShop Expl"}},
    {{},
     {L"lighthousecylcollision"},
     L"LighthouseArrow",
     {L"lighthouse #35 Group 0 Element 0 Lighthouse Expl", L"lighthouse #35 Group 0 Element 0 Lighthouse Dust Expl",
      L"lighthouserailing #36 Group 0 Element 0 Lighthouse Railing Expl",
      L"lighthouserailing #36 Group 0 Element 0 Lighthouse Railing Dust Expl"}},
    {{},
     {L"seamonster"},
     L"SeamonsterArrow",
     {L"seamonsterhead #0 Group 0 Element 0 Seamonster Mesh Explosion",
      L"seamonsterhead #0 Group 0 Element 0 Seamonsters Dust"}},
    {{L"wmcylcollision01 #216", L"wmcylcollision01 #217", L"wmmeshcollision01 #195"},
     {},
     L"WM1Arrow",
     {L"windmilltower01 #8 Group 0 Element 0 WM Mesh Explosion", L"windmilltower01 #8 Group 0 Element 0 WM Dust",
      L"windmillfan01 #9 Group 0 Element 0 WM Fan Mesh Explosion"}},
    {{L"wmcylcollision01 #218", L"wmcylcollision01 #219", L"wmmeshcollision01 #220"},
     {},
     L"WM2Arrow",
     {L"windmilltower01 #57 Group 0 Element 0 WM Mesh Explosion", L"windmilltower01 #57 Group 0 Element 0 WM Dust",
      L"windmillfan01 #58 Group 0 Element 0 WM Fan Mesh Explosion"}},
    {{},
     {L"playgroundboxcollision"},
     L"PlaygroundArrow",
     {L"playground01 #4 Group 0 Element 0 Playground Mesh Explosion",
      L"playground01 #4 Group 0 Element 0 Playground Dust"}},
};

bool Matches(const Destructible& row, const std::wstring& node) {
    for (std::wstring_view name : row.equals)
        if (node == name) return true;
    for (std::wstring_view part : row.contains)
        if (node.find(part) != std::wstring::npos) return true;
    return false;
}

}  // namespace

// The event names the body that was hit but not the train, so the contact goes to the front train
// of each ridden coaster. A crash sets the ride state to 100, which makes this test turn away that
// train's later contacts.
int zeGame::OnTrainCollision(Zelta::zeIPhysics* other) {
    for (zeCoaster* coaster : RiddenCoasters()) {
        zeTrain* train = coaster && !coaster->m_TrainList.empty() ? coaster->m_TrainList.front() : nullptr;
        if (train && train->m_RideState < 100) TrainContact(*train, other);
    }
    return 1;
}

// Settles a contact in order: ignored shapes drop out, then props explode, and what is left may
// crash the train. An explosion returns before the crash tests, so a destructible prop does not
// stop the ride. A replay whose results are up still sets off props.
void zeGame::TrainContact(zeTrain& train, Zelta::zeIPhysics* other) {
    // A replay whose results are up no longer crashes.
    const bool replayOver = g_TrackRide != 0 && m_ResultsShown != 0;
    // A missing body counts as a solid hit. It has to be handled first, since the code below
    // dereferences it.
    if (!other) {
        if (!replayOver) train.m_RideState = 100;
        return;
    }
    if (Ignored(other->GetName(), g_CurrentStage)) return;

    auto* body = dynamic_cast<Zelta::Physics::zePhysics*>(other);
    // Without a linked node the prop table is skipped, but the emitters in the body's collision
    // packet are still tried.
    Zelta::zeINode* hit = body ? body->GetLinkedNode() : nullptr;
    bool exploded = false;
    bool searchFailed = false;
    if (hit) {
        Zelta::Particle::zeIParticleManager* particles = Zelta::Particle::GetParticleManager();
        for (const Destructible& row : kDestructibles) {
            if (!Matches(row, hit->GetName())) continue;
            const bool found = DestroyArrowObjectives(row.arrow) > 0;
            // A prop whose arrow is absent from this stage is treated as plain solid: its packet
            // emitters are skipped and the crash tests below decide. The loop goes on after a
            // match, so the last matching row sets this flag.
            searchFailed = !found;
            if (!found) continue;
            // Set even if no emitter starts, so touching a second shape of a prop that is already
            // exploding does not crash the train.
            exploded = true;
            for (std::wstring_view name : row.emitters)
                TriggerPropExplosion(particles ? particles->FindEmitter(std::wstring(name)) : nullptr);
        }
    }
    // Unlike the table's props, a packet counts as exploded only when one of its emitters really
    // starts; if all are still active, the contact goes on to the crash tests.
    if (!searchFailed)
        if (const Zelta::Physics::zeCollisionPacket* packet = other->GetCollisionPacket(); packet && packet->emitters)
            for (Zelta::Particle::zeIParticleEmitter* emitter : *packet->emitters)
                if (TriggerPropExplosion(emitter)) exploded = true;
    if (exploded) {
        if (hit) hit->SetVisible(0);
        return;
    }

    if (replayOver || other->IsDynamic()) return;
    if (auto* instance = dynamic_cast<Zelta::zeIInstance*>(hit)) {
        // An instance with a nonzero value that has been hidden, as an exploded prop is above,
        // lets the train through.
        if (instance->GetValue() != 0 && !instance->GetVisible()) return;
        if (instance->GetChildInstanceCount() > 0) return;
    }
    train.m_RideState = 100;
    // A wall of triangles stops the cars dead.
    if (dynamic_cast<Zelta::zeIPhysicsMesh*>(other))
        for (zeTrainPart* part : train.m_Parts)
            if (part && part->m_Physics) {
                // Clears the force along with the speed, so that no push already applied sets the
                // cars moving again. Their spin is left alone.
                part->m_Physics->SetLinearVelocity(0.0f, 0.0f, 0.0f);
                part->m_Physics->SetForce(0.0f, 0.0f, 0.0f);
            }
}

// Returns how many objectives of the current stage bear the name, finished ones and those without
// instances included. The caller needs that to tell a prop hit again from one this stage lacks.
// Without a stage group the result is 0.
std::int32_t zeGame::DestroyArrowObjectives(std::wstring_view arrowName) {
    zeObjectiveGroup* stage = CurrentStageGroup();
    if (!stage) return 0;
    std::int32_t found = 0;
    for (zeObjective* objective : stage->m_Objectives) {
        if (!objective || objective->m_Name != arrowName) continue;
        ++found;
        zeObjectiveInstance* first = objective->m_Instances.empty() ? nullptr : objective->m_Instances.front();
        if (!first) continue;
        // Tested before m_Done is set below, so repeated hits on one prop complete its objective
        // once.
        if (!first->m_Done) ++g_CompletedObjectives;
        if (auto* arrow = dynamic_cast<zeArrow*>(first); arrow && !arrow->m_Arrows.empty() && arrow->m_Arrows.front())
            arrow->m_Arrows.front()->SetVisible(0);
        first->m_Done = 1;
    }
    return found;
}

// Returns true only if the emitter was started here. One that is null or still active gives false
// and adds no points, which keeps several contacts during one explosion from scoring repeatedly.
bool zeGame::TriggerPropExplosion(Zelta::Particle::zeIParticleEmitter* emitter) {
    if (!emitter || emitter->IsActive()) return false;
    if (g_TrackRide == 0) {
        // The cast drops any fraction of the multiplier before the product: 2.5 counts as 2 and
        // gives 1500.
        g_RidePoints += 750 * static_cast<std::int32_t>(g_PointsMultiplier);
        ++g_Explosions;
    }
    RestartEmitter(emitter);
    PlayGameSound(static_cast<std::size_t>(m_ExplosionSound));
    // Moves on after playing: starting from 1, the sounds run 1, 2, 3, 2, 3, and so on between 2
    // and 3.
    m_ExplosionSound = m_ExplosionSound >= 3 ? 2 : m_ExplosionSound + 1;
    return true;
}
