// A train car's contacts with real ODE bodies of stage props: what explodes, what is ignored and
// what crashes the train; and the building phase's crash checks against the ground and the play
// area's bounds.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Zelta.h"
#include "engine/framework/ControllerGlider.h"
#include "engine/particle/ParticleEmitter.h"
#include "engine/particle/ParticleManager.h"
#include "engine/physics/PhysicsManager.h"
#include "engine/physics/PhysicsManagerPlatform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMesh.h"
#include "engine/terrain/Terrain.h"
#include "game/play/Arrow.h"
#include "game/play/Objective.h"
#include "game/play/ObjectiveGroup.h"
#include "game/play/PlayMode.h"
#include "sys/os/Random.h"
#include "tests/game/TrainFixture.h"

namespace {

using traintest::CarPart;
using traintest::RecordedBox;
using traintest::Vec3;

// Records the order emitters are fired in, by name.
class Emitter : public Zelta::Particle::zeIParticleEmitter {
public:
    Emitter(std::wstring name, std::vector<std::wstring>* fired) : m_Name(std::move(name)), m_Fired(fired) {}
    const std::wstring& GetName() const override { return m_Name; }
    std::uint8_t IsActive() const override { return active; }
    void SetActive(std::uint8_t a) override { active = a; }
    void SetEmissionEnabled(std::uint8_t e) override { burst = e; }
    int Update(float) override {
        if (active && burst) m_Fired->push_back(m_Name);
        return 1;
    }
    std::uint8_t active = 0, burst = 0;

private:
    std::wstring m_Name;
    std::vector<std::wstring>* m_Fired;
};

class Particles : public Zelta::Particle::zeIParticleManager {
public:
    Zelta::Particle::zeIParticleEmitter* FindEmitter(const std::wstring& name) override {
        auto at = emitters.find(name);
        return at == emitters.end() ? nullptr : at->second.get();
    }
    Emitter* Add(const std::wstring& name) {
        emitters[name] = std::make_unique<Emitter>(name, &fired);
        return emitters[name].get();
    }
    std::map<std::wstring, std::unique_ptr<Emitter>> emitters;
    std::vector<std::wstring> fired;
};

class FlatGround : public Zelta::zeITerrain {
public:
    int GetHeightAt(float* h, float* slope, float, float, Vec3*) override {
        if (h) *h = level;
        if (slope) *slope = 0.0f;
        return 1;
    }
    Zelta::zePickResult* Pick(Zelta::zePickResult* result, const Zelta::zePickRay&) override {
        *result = {};
        return result;
    }
    float level = 10.0f;
};

class Glider : public Zelta::zeIControllerGlider {
public:
    Zelta::zeINode* GetGliderNode() const override { return nullptr; }
    int SetGliderNode(Zelta::zeINode*) override { return 1; }
    bool GetStraight() const override { return straight; }
    int SetStraight(bool s) override {
        straight = s;
        return 1;
    }
    int Update() override {
        ++updates;
        return 1;
    }
    bool straight = false;
    int updates = 0;
};

const std::wstring kCannonEmitters[] = {L"cannon01 #39 Group 0 Element 0 Cannon Expl",
                                        L"cannon01 #39 Group 0 Element 0 Cannon Dust Expl"};

class TrainCollision : public traintest::TrainTest {
protected:
    void SetUp() override {
        TrainTest::SetUp();
        if (HasFatalFailure()) return;
        inspect->EditorActive() = 0;
        game->BuildTrain({Model(L"Car", {CarPart{{0, 0, 1}, 0}, CarPart{{0, 0, 2}, 0}})});
        train = coaster->m_TrainList.back();
        Frames(1);  // one frame of 1/30 s: a frame factor of 1
        ASSERT_NEAR(root->GetFrameFactor(), 1.0f, 1e-4f);
        train->m_RideState = 3;
        ode = Zelta::Physics::zePhysicsManager::GetInstance();
        ode->Init();
        inspect->ApplicationMode() = zeGame::kModeCampaign;
        g_TrackRide = 0;
        g_CurrentStage = 0;
        g_PointsMultiplier = 1.0f;
        g_RidePoints = 0;
        g_CompletedObjectives = 0;
        g_Explosions = 0;
        sys::os::SRand(5);
        for (const std::wstring& name : kCannonEmitters) particles.Add(name);
    }
    void TearDown() override {
        if (game) game->ClearStages();
        if (auto* m = Zelta::Physics::zePhysicsManager::PeekInstance()) m->Shutdown();
        if (inspect) {
            inspect->Terrain() = nullptr;
            inspect->GliderController() = nullptr;
            inspect->Gliding() = 0;
        }
        g_CurrentStage = 1;
        g_PointsMultiplier = 1.0f;
        g_RidePoints = 0;
        TrainTest::TearDown();
    }
    // The stage's arrow objective of that name, its arrow shown.
    zeGame::zeArrow* ArrowObjective(const std::wstring& name) {
        auto& groups = game->GetObjectiveGroups();
        if (groups.empty()) groups.push_back(new zeGame::zeObjectiveGroup({}, {}, {0, 0, 0}, {0, 0, 0, 0, 0}));
        auto* arrow = new zeGame::zeArrow(nullptr, 11, game);
        arrow->m_Arrows.push_back(MakeInstance(name + L" Arrow", {}, 1.0f, 1));
        auto* objective = new zeGame::zeObjective(name, std::vector<zeGame::zeObjectiveInstance*>{arrow}, 500, 0, 0);
        arrow->m_Objective = objective;
        groups.front()->m_Objectives.push_back(objective);
        game->GetObjectiveInstances().push_back(arrow);
        return arrow;
    }
    // A prop's collision proxy (a shown instance) with a box body named as placement names them.
    Zelta::zeIPhysics* Proxy(const std::wstring& node, std::uint8_t dynamic = 0, const wchar_t* shape = L"PhysicsBox") {
        Zelta::zeInstance* instance = MakeInstance(node, {0, 0, 500}, 1.0f, 1);
        return ode->CreateBox(node + L" " + shape + L" 0 0", {1, 1, 1}, 1.0f, dynamic, instance, 0, nullptr);
    }
    Zelta::zeIPhysics* MeshBody(const std::wstring& node) {
        Zelta::zeInstance* instance = MakeInstance(node, {0, 0, 500}, 1.0f, 1);
        static const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        static const std::uint16_t indices[] = {0, 1, 2};
        return ode->CreateMesh(node + L" PhysicsMesh 0 0", vertices, 3, indices, 3, 1.0f, 0, instance, 0, nullptr);
    }
    Zelta::zeINode* NodeOf(Zelta::zeIPhysics* body) {
        return dynamic_cast<Zelta::Physics::zePhysics*>(body)->GetLinkedNode();
    }

    Particles particles;
    spies::ScopedService<Zelta::Particle::zeIParticleManager> particleService{&particles};
    Zelta::Physics::zePhysicsManager* ode = nullptr;
    zeGame::zeTrain* train = nullptr;
};

// A crashed train hears nothing; the cannon's cylinder is ignored on stage 22 and destroys the
// cannon elsewhere; a contact with no body crashes unless a replay's results are up.
TEST_F(TrainCollision, CrashedIgnoredOrDestroyed) {
    struct Case {
        std::int32_t state, stage;
        bool body;
        std::uint8_t replay, results;
        std::int32_t points, stateAfter;
        bool hidden;
    } cases[] = {
        {100, 5, true, 0, 0, 0, 100, false}, {3, 22, true, 0, 0, 0, 3, false}, {3, 5, true, 0, 0, 1500, 3, true},
        {3, 5, false, 0, 0, 0, 100, false},  {3, 5, false, 1, 1, 0, 3, false}, {3, 5, false, 1, 0, 0, 100, false},
    };
    Zelta::zeIPhysics* body = Proxy(L"cannoncylcollision01 #199", 0, L"PhysicsCylinder");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage * 1000 + c.state * 10 + c.replay);
        game->ClearStages();
        zeGame::zeArrow* arrow = ArrowObjective(L"CannonArrow");
        for (auto& [name, emitter] : particles.emitters) emitter->active = 0;
        NodeOf(body)->SetVisible(1);
        train->m_RideState = c.state;
        g_CurrentStage = c.stage;
        g_TrackRide = c.replay;
        inspect->ResultsShown() = c.results;
        g_RidePoints = 0;
        game->OnTrainCollision(c.body ? body : nullptr);
        EXPECT_EQ(g_RidePoints, c.points);
        EXPECT_EQ(train->m_RideState, c.stateAfter);
        EXPECT_EQ(NodeOf(body)->GetVisible(), c.hidden ? 0 : 1);
        EXPECT_EQ(arrow->m_Done, c.hidden ? 1 : 0);
        EXPECT_EQ(arrow->m_Arrows[0]->GetVisible(), c.hidden ? 0 : 1);
    }
    g_TrackRide = 0;
    inspect->ResultsShown() = 0;
}

// Each prop's shapes, by exact name or by a part of it, complete its arrow and fire its emitters
// in their order, 750 x the multiplier each; unknown emitters are skipped. The explosion sounds
// take turns, 2, 3, 2, 3.
TEST_F(TrainCollision, PropsFireTheirEmittersInOrder) {
    struct Case {
        std::wstring node, arrow;
        std::vector<std::wstring> emitters;
    } cases[] = {
        {L"cannonboxcollision01 #197", L"CannonArrow", {kCannonEmitters[0], kCannonEmitters[1]}},
        {L"bigdinosaur",
         L"DinoArrow",
         {L"dinobase01 #38 Group 0 Element 0 DinoBase Expl", L"dinobase01 #38 Group 0 Element 0 Dino Dust Expl"}},
        {L"x burgershopboxcollision02",
         L"BurgerShopArrow",
         {L"burgerburger #4 Group 0 Element 0 BurgerBurger Expl", L"burgershop #5 Group 0 Element 0 BurgerShop Expl"}},
        {L"wmmeshcollision01 #220", L"WM2Arrow", {L"windmilltower01 #57 Group 0 Element 0 WM Mesh Explosion"}},
    };
    g_PointsMultiplier = 2.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node.begin(), c.node.end()));
        particles.fired.clear();
        for (const std::wstring& name : c.emitters) particles.Add(name);
        zeGame::zeArrow* arrow = ArrowObjective(c.arrow);
        g_RidePoints = 0;
        Zelta::zeIPhysics* body = Proxy(c.node);
        game->OnTrainCollision(body);
        EXPECT_EQ(particles.fired, c.emitters);
        EXPECT_EQ(g_RidePoints, 1500 * static_cast<std::int32_t>(c.emitters.size()));
        EXPECT_EQ(arrow->m_Done, 1);
        EXPECT_EQ(NodeOf(body)->GetVisible(), 0);
        EXPECT_EQ(train->m_RideState, 3);
    }
    EXPECT_EQ(g_Explosions, 7);
    EXPECT_EQ(g_CompletedObjectives, 4);
    // Seven explosions from 2: 2, 3, 2, 3, 2, 3, 2, and 3 is due next.
    EXPECT_EQ(inspect->ExplosionSound(), 3);
}

// The sounds alternate from 2, one per fired emitter.
TEST_F(TrainCollision, ExplosionSoundsTakeTurns) {
    std::vector<std::int32_t> due;
    for (int i = 0; i < 4; ++i) {
        const std::wstring name = L"Spare " + std::to_wstring(i);
        due.push_back(inspect->ExplosionSound());
        game->GetObjectiveGroups().clear();
        Emitter* emitter = particles.Add(name);
        std::vector<Zelta::Particle::zeIParticleEmitter*> attached{emitter};
        Zelta::zeIPhysics* body = Proxy(L"rock " + std::to_wstring(i));
        body->GetCollisionPacket()->emitters = &attached;
        game->OnTrainCollision(body);
        body->GetCollisionPacket()->emitters = nullptr;
        EXPECT_EQ(emitter->active, 1);
    }
    EXPECT_EQ(due, (std::vector<std::int32_t>{2, 3, 2, 3}));
    EXPECT_EQ(train->m_RideState, 3);  // what exploded crashes nothing
}

// The four contact points of one step score the prop once.
TEST_F(TrainCollision, FourContactsInOneStepScoreOnce) {
    ArrowObjective(L"CannonArrow");
    Zelta::zeIPhysics* body = Proxy(L"cannonboxcollision01 #195");
    for (int i = 0; i < 4; ++i) game->OnTrainCollision(body);
    EXPECT_EQ(g_RidePoints, 1500);
    EXPECT_EQ(g_Explosions, 2);
    EXPECT_EQ(g_CompletedObjectives, 1);
    EXPECT_EQ(particles.fired.size(), 2u);
    EXPECT_EQ(train->m_RideState, 3);
}

// What is not a prop of the stage is judged as an obstacle: a prop whose arrow is not in the stage
// fires nothing (not even its attached emitters) and crashes; a dynamic body never crashes; a
// shown node that carries child instances, or a hidden one with a value, is passed; a triangle
// mesh stops the cars dead.
TEST_F(TrainCollision, ObstaclesCrashTheTrainUnlessIgnored) {
    struct Case {
        const char* what;
        std::wstring node;
        std::uint8_t dynamic;
        bool mesh, attached, child, hiddenWithValue;
        std::int32_t state;
    } cases[] = {
        {"prop not in stage", L"cannonboxcollision01 #196", 0, false, true, false, false, 100},
        {"dynamic", L"crate", 1, false, false, false, false, 3},
        {"children", L"rock 1", 0, false, false, true, false, 3},
        {"hidden with value", L"rock 2", 0, false, false, false, true, 3},
        {"static box", L"rock 3", 0, false, false, false, false, 100},
        {"mesh", L"wall", 0, true, false, false, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        train->m_RideState = 3;
        particles.fired.clear();
        for (zeGame::zeTrainPart* part : train->m_Parts) {
            part->m_Physics->SetLinearVelocity(1, 2, 3);
            part->m_Physics->SetForce(4, 5, 6);
        }
        Zelta::zeIPhysics* body = c.mesh ? MeshBody(c.node) : Proxy(c.node, c.dynamic);
        auto* node = dynamic_cast<Zelta::zeInstance*>(NodeOf(body));
        if (c.child) node->AddChildInstance(MakeInstance(L"Child", {}, 1.0f, 1));
        if (c.hiddenWithValue) {
            node->SetValue(7);
            node->SetVisible(0);
        }
        Emitter* emitter = particles.Add(L"Attached");
        std::vector<Zelta::Particle::zeIParticleEmitter*> attached{emitter};
        if (c.attached) body->GetCollisionPacket()->emitters = &attached;
        game->OnTrainCollision(body);
        body->GetCollisionPacket()->emitters = nullptr;
        EXPECT_EQ(train->m_RideState, c.state);
        EXPECT_TRUE(particles.fired.empty());
        EXPECT_EQ(g_RidePoints, 0);
        for (zeGame::zeTrainPart* part : train->m_Parts) {
            auto* box = dynamic_cast<RecordedBox*>(part->m_Physics);
            EXPECT_EQ(box->velocity, c.mesh ? Vec3(0, 0, 0) : Vec3(1, 2, 3));
            EXPECT_EQ(box->force, c.mesh ? Vec3(0, 0, 0) : Vec3(4, 5, 6));
        }
    }
}

// While the track grows the glider keeps to the ground: a gentle glider below it is put on it,
// flying level; in free flight for 5.0 s of ground time at most, then it crashes; a steep dive
// into the ground crashes at once; 3 units up clears the ground time.
TEST_F(TrainCollision, TheGliderSlidesOnTheGroundOrCrashes) {
    FlatGround ground;
    Glider glider;
    inspect->Terrain() = &ground;
    inspect->GliderController() = &glider;
    inspect->Gliding() = 1;
    Zelta::zeINode* node = game->GetGliderNode();
    ASSERT_NE(node, nullptr);
    struct Case {
        float y, dive;
        bool freeFlight;
        float groundTime;
        std::int32_t state;
        float yAfter, groundTimeAfter;
    } cases[] = {
        {5, -0.5f, false, 0, 3, 10, 0},       {5, -0.5f, true, 1, 3, 10, 1.0333f}, {5, -0.5f, true, 5, 100, 5, 5},
        {5, -0.8f, false, 0, 100, 5, 0},      {12, -0.8f, true, 2, 3, 12, 2},      {13.5f, -0.8f, true, 2, 3, 13.5f, 0},
        {13.5f, -0.2f, true, 2, 3, 13.5f, 0}, {11, -0.2f, true, 2, 3, 11, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y * 100 + c.dive * 10 + c.groundTime);
        train->m_RideState = 3;
        glider.straight = c.freeFlight;
        inspect->GroundTime() = c.groundTime;
        const float flat = std::sqrt(1.0f - c.dive * c.dive);
        node->SetPosition(0, c.y, 0);
        node->SetDirection(0, c.dive, flat);
        node->SetUp(0, flat, -c.dive);
        const int updates = glider.updates;
        game->CheckCrash();
        EXPECT_EQ(glider.updates, updates + 1);
        EXPECT_EQ(train->m_RideState, c.state);
        EXPECT_NEAR(node->GetPosition().y, c.yAfter, 1e-5f);
        EXPECT_NEAR(inspect->GroundTime(), c.groundTimeAfter, 1e-3f);
        if (c.yAfter != c.y) {
            EXPECT_EQ(node->GetDirection()->y, 0.0f);
            EXPECT_EQ(*node->GetUp(), Vec3(0, 1, 0));
        }
    }
    // Sliding from rest: 150 frames of 1/30 s reach 5.0 s; the next contact crashes.
    inspect->GroundTime() = 0.0f;
    train->m_RideState = 3;
    glider.straight = true;
    int frames = 0;
    while (train->m_RideState == 3 && frames < 200) {
        node->SetPosition(0, 5, 0);
        node->SetDirection(0, -0.3f, std::sqrt(1.0f - 0.09f));
        game->CheckCrash();
        ++frames;
    }
    EXPECT_EQ(frames, 151);
}

// The play area ends 1900 out on X and Z; its edge is inside. Nothing is checked outside the
// building phase.
TEST_F(TrainCollision, ThePlayAreaEndsAt1900) {
    FlatGround ground;
    Glider glider;
    inspect->Terrain() = &ground;
    inspect->GliderController() = &glider;
    game->GetGliderNode()->SetPosition(0, 500, 0);
    game->GetGliderNode()->SetDirection(0, 0, 1);
    Zelta::zeINode* car = train->m_Parts.front()->target;
    struct Case {
        Vec3 at;
        std::uint8_t building;
        std::int32_t state;
    } cases[] = {{{1900, 50, 0}, 1, 3},  {{1900.01f, 50, 0}, 1, 100}, {{-1900.01f, 50, 0}, 1, 100},
                 {{0, 50, -1900}, 1, 3}, {{0, 50, 1900.01f}, 1, 100}, {{1900.01f, 50, 0}, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x + c.at.z);
        train->m_RideState = 3;
        inspect->Gliding() = c.building;
        car->SetPosition(c.at.x, c.at.y, c.at.z);
        game->CheckCrash();
        EXPECT_EQ(train->m_RideState, c.state);
    }
}

}  // namespace
