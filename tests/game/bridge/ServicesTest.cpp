// Finding the engine managers and the editor the game calls, and calling the editor's callbacks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/bridge/EditorCallback.h"
#include "tests/game/ServiceSpies.h"

namespace {

// Each look-up gives null while nothing is registered, the registered spy while it is, and null
// again once the registration ends.
TEST(GameServices, LookUpsFindOnlyWhatIsRegistered) {
    spies::PhysicsManagerSpy physics;
    spies::SPTManagerSpy spt;
    spies::WaterManagerSpy water;
    spies::AudioManagerSpy audio;
    spies::GUIManagerSpy gui;
    spies::ParticleManagerSpy particle;
    spies::ProjectManagerSpy project;
    spies::EditorServicesSpy editor;

    struct Case {
        const char* what;
        std::function<const void*()> lookUp;
        const void* spy;
        std::function<void(bool)> registerSpy;
    };
    auto slot = [](auto* spy) {
        using Interface = std::remove_pointer_t<decltype(spy)>;
        return [spy](bool on) { Zelta::zeServiceSlot<Interface>::Register(on ? spy : nullptr); };
    };
    const Case cases[] = {
        {"physics", [] { return Zelta::GetPhysicsManager(); }, &physics,
         slot(static_cast<Zelta::zeIPhysicsManager*>(&physics))},
        {"quad tree", [] { return Zelta::SPT::GetSPTManager(); }, &spt,
         slot(static_cast<Zelta::SPT::zeISPTManager*>(&spt))},
        {"water", [] { return Zelta::Water::GetWaterManager(); }, &water,
         slot(static_cast<Zelta::Water::zeIWaterManager*>(&water))},
        {"audio", [] { return Zelta::Audio::GetAudioManager(); }, &audio,
         slot(static_cast<Zelta::Audio::zeIAudioManager*>(&audio))},
        {"GUI", [] { return Zelta::GUI::GetGUIManager(); }, &gui, slot(static_cast<Zelta::GUI::zeIGUIManager*>(&gui))},
        {"particle", [] { return Zelta::Particle::GetParticleManager(); }, &particle,
         slot(static_cast<Zelta::Particle::zeIParticleManager*>(&particle))},
        {"project", [] { return Zelta::Project::GetProjectManager(); }, &project,
         slot(static_cast<Zelta::Project::zeIProjectManager*>(&project))},
        {"editor", [] { return GetEditorServices(); }, &editor, slot(static_cast<zeIEditorServices*>(&editor))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.lookUp(), nullptr);
        c.registerSpy(true);
        EXPECT_EQ(c.lookUp(), c.spy);
        c.registerSpy(false);
        EXPECT_EQ(c.lookUp(), nullptr);
    }
}

// The scene's quad tree and water are found by their exact names, and not without a manager.
TEST(GameServices, SceneQuadTreeAndWaterAreFoundByTheirNames) {
    EXPECT_EQ(Zelta::SPT::FindSceneQuadTree(), nullptr);
    EXPECT_EQ(Zelta::Water::FindSceneWaterData(), nullptr);

    spies::SPTManagerSpy spt;
    spies::WaterManagerSpy waters;
    spies::ScopedService<Zelta::SPT::zeISPTManager> sptSlot(&spt);
    spies::ScopedService<Zelta::Water::zeIWaterManager> waterSlot(&waters);
    spies::QuadTreeSpy otherTree, sceneTree;
    spies::WaterSpy otherWater, sceneWater;
    int dataA = 0, dataB = 0;
    otherWater.data = reinterpret_cast<Zelta::Water::zeWaterData*>(&dataA);
    sceneWater.data = reinterpret_cast<Zelta::Water::zeWaterData*>(&dataB);

    // Names that differ only in case or number are other objects.
    spt.trees[L"quadtree level 1"] = &otherTree;
    waters.waters[L"Water Level 2"] = &otherWater;
    EXPECT_EQ(Zelta::SPT::FindSceneQuadTree(), nullptr);
    EXPECT_EQ(Zelta::Water::FindSceneWaterData(), nullptr);

    spt.trees[L"QuadTree Level 1"] = &sceneTree;
    waters.waters[L"Water Level 1"] = &sceneWater;
    EXPECT_EQ(Zelta::SPT::FindSceneQuadTree(), &sceneTree);
    EXPECT_EQ(Zelta::Water::FindSceneWaterData(), sceneWater.data);

    // A water without data gives null rather than another water's.
    sceneWater.data = nullptr;
    EXPECT_EQ(Zelta::Water::FindSceneWaterData(), nullptr);
}

// A pair reaches its handler with the argument; an empty or half-filled pair is never called and
// answers 1, so a pane that calls before the game filled it neither acts nor vetoes its command.
TEST(GameServices, EditorCallbackCallsOnlyAFilledPair) {
    zeGame game;
    const EditorCallback filled{&game, &zeGame::IgnoreCallback};
    const EditorCallback noObject{nullptr, &zeGame::IgnoreCallback};
    const EditorCallback noFunction{&game, nullptr};
    const EditorCallback empty;

    EXPECT_EQ(filled(0), 1);
    EXPECT_EQ(filled(reinterpret_cast<std::intptr_t>(L"Custom\\Parks\\Park.cvnprk")), 1);
    for (const EditorCallback* pair : {&noObject, &noFunction, &empty}) {
        EXPECT_TRUE(pair->IsEmpty());
        EXPECT_EQ((*pair)(1), 1);
    }

    // A holder the editor does not have, or one not yet filled, does nothing and answers 1.
    EditorCallbackHolders holders;
    EXPECT_EQ(CallHolder(holders.checkCoasterSelected, 0), 1);
    EditorCallback check;
    holders.checkCoasterSelected = &check;
    EXPECT_EQ(CallHolder(holders.checkCoasterSelected, 0), 1);
    check = {&game, &zeGame::CheckCoasterSelected};
    EXPECT_EQ(CallHolder(holders.checkCoasterSelected, 0), 1);
}

}  // namespace
