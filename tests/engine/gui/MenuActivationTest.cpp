// Activation of the visual menu entities: the materials, meshes, widgets and instances each kind
// makes under the entity's name, the hub its instances join, the node a rotator or animation
// finds, and the boxes of the kinds that are out of place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/Collection.h"
#include "engine/core/EventManager.h"
#include "engine/core/Zelta.h"
#include "engine/gui/Font.h"
#include "engine/gui/MenuProcess.h"
#include "engine/gui/Number.h"
#include "engine/material/Material.h"
#include "engine/material/Shader.h"
#include "engine/mesh/static/StaticMesh.h"
#include "tests/engine/gui/WidgetFixture.h"

namespace Zelta::testing {
namespace {

using GUI::zeMenuProcess;

// A hub that remembers the processes added to it.
struct HubSpy : zeEventManager {
    std::vector<zeIProcess*> added;
    int AddProcess(zeIProcess* process) override {
        // The base class still gets the process, so the hub behaves as a real one while the order
        // of joining is kept.
        added.push_back(process);
        return zeEventManager::AddProcess(process);
    }
};

// Holds what the tests share: files for the entities to load, a spying hub, and a process that
// stands as the owner of the activated entities. Entities are then looked up by name through the
// managers, since activation hands back only nodes.
class MenuActivationTest : public WidgetRecordingTest {
protected:
    void SetUp() override {
        WidgetRecordingTest::SetUp();
        for (const char* texture : {"Textures/a.dds", "Textures/b.dds", "Textures/c.dds"})
            Write(texture, MakeDds(4, 4));
        // One quad under four file names is enough, because the tests look at names and settings
        // and not at geometry. The length comes from strlen, so the terminating zero is not
        // written to the file.
        for (const char* model : {"Models/plane.x", "Models/planeB.x", "Models/number.x", "Models/Thing.x"})
            Write(model, std::vector<std::uint8_t>(kQuadModel, kQuadModel + std::strlen(kQuadModel)));
        Write("Fonts/Font.dat", std::vector<std::uint8_t>(256, 26));
        // Messages from the set-up are dropped here, so Errors() in a test tells only of the
        // test's own steps.
        sink.Clear();
    }
    // A failed cast gives null, and so does casting a null pointer, so the checks can use this for
    // a material that must not exist as well as for one that must.
    Material::zeMaterial* MaterialOf(const std::wstring& name) {
        return dynamic_cast<Material::zeMaterial*>(GetMaterialManager()->FindMaterial(name));
    }
    // Looks at frame 0 only. A missing material, frame or shader gives an empty name, so a
    // comparison with the expected name fails instead of the test crashing.
    std::wstring VertexShader(const std::wstring& material) {
        Material::zeMaterial* m = MaterialOf(material);
        return m && m->GetFrame(0) && m->GetFrame(0)->vertexShader ? m->GetFrame(0)->vertexShader->GetName() : L"";
    }
    // The owner is the fixture's own process and the fourth argument is null in all these tests.
    // The out pointer and the node list may be left out when a test finds its objects by name.
    int Activate(zeMenuProcess::zeMenuEntity& entity, zeIEventManager* hub, zeIInstance** out = nullptr,
                 std::vector<zeINode*>* list = nullptr) {
        return entity.Activate(&owner, hub, out, nullptr, list);
    }

    // The hub must be declared before the owner, which takes its address: members are built in
    // this order and destroyed in reverse, so the hub outlives the process that points to it.
    HubSpy hub;
    zeMenuProcess owner{&hub};
};

TEST_F(MenuActivationTest, EachKindMakesItsObjectsUnderTheEntitysName) {
    const std::wstring a = L"Textures\\a.dds", b = L"Textures\\b.dds", c = L"Textures\\c.dds";
    // Each row builds one entity and then looks up what its activation made. An ASSERT that fails
    // inside check leaves only that lambda, so the common checks in the loop below still run.
    const struct {
        const char* what;
        std::function<std::unique_ptr<zeMenuProcess::zeMenuEntity>()> make;
        std::function<void()> check;
        std::size_t listed;  // nodes handed back
    } cases[] = {
        {"plane, one texture",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuPlane>(L"Door");
             e->m_Textures = {a};
             return e;
         },
         [&] {
             // Both meshes are expected even though only one texture was given; it is the second
             // material that depends on a second texture, as the two plane rows show together.
             EXPECT_NE(GetMeshManager()->FindStaticMesh(L"Door Plane"), nullptr);
             EXPECT_NE(GetMeshManager()->FindStaticMesh(L"Door PlaneB"), nullptr);
             ASSERT_NE(MaterialOf(L"Door Material"), nullptr);
             EXPECT_EQ(MaterialOf(L"Door Material")->GetAlphaTestEnable(), 1u);
             EXPECT_EQ(MaterialOf(L"Door MaterialB"), nullptr);
         },
         2},
        {"plane, two textures",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuPlane>(L"Gate");
             e->m_Textures = {a, b};
             return e;
         },
         [&] {
             ASSERT_NE(MaterialOf(L"Gate MaterialB"), nullptr);
             // The second texture's material blends and does not alpha test, the opposite of the
             // alpha test setting expected of the first material in the row above.
             EXPECT_EQ(MaterialOf(L"Gate MaterialB")->GetAlphaTestEnable(), 0u);
             EXPECT_EQ(MaterialOf(L"Gate MaterialB")->GetAlphaBlendEnable(), 1u);
         },
         2},
        {"mesh, two textures",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuMesh>(L"Bumpy");
             e->m_Textures = {a, b};
             e->m_MeshFile = L"Models\\Thing.x";
             return e;
         },
         [&] {
             // Base and bump map, one stage each.
             ASSERT_NE(MaterialOf(L"Bumpy Material"), nullptr);
             EXPECT_EQ(MaterialOf(L"Bumpy Material")->GetTextureStageCount(), 2);
             EXPECT_EQ(MaterialOf(L"Bumpy Material")->GetAlphaTestEnable(), 1u);
             EXPECT_NE(GetMeshManager()->FindStaticMesh(L"Bumpy Plane"), nullptr);
         },
         1},
        {"mesh, one texture",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuMesh>(L"Flat");
             e->m_Textures = {a};
             e->m_MeshFile = L"Models\\Thing.x";
             return e;
         },
         [&] {
             ASSERT_NE(MaterialOf(L"Flat Material"), nullptr);
             // The stage count follows the number of textures, so without a bump map there is a
             // single stage and not an empty second one.
             EXPECT_EQ(MaterialOf(L"Flat Material")->GetTextureStageCount(), 1);
         },
         1},
        {"picture, three textures",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuPicture>(L"Logo");
             e->m_Textures = {a, b, c};
             return e;
         },
         [&] {
             ASSERT_NE(MaterialOf(L"Logo Material"), nullptr);
             // A picture turns its textures into frames of one material, where a mesh turns its
             // two into stages. Three textures therefore give three frames.
             EXPECT_EQ(MaterialOf(L"Logo Material")->GetFrameCount(), 3u);
             EXPECT_EQ(VertexShader(L"Logo Material"), L"Billboard Vertex Shader Screen Space");
             EXPECT_NE(gui->FindPicture(L"Logo Picture"), nullptr);
         },
         1},
        {"number",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuNumber>(L"Score");
             e->m_Textures = {a};
             return e;
         },
         [&] {
             auto* number = dynamic_cast<GUI::zeNumber*>(gui->FindNumber(L"Score"));
             ASSERT_NE(number, nullptr);
             // The cells run from the last digit to the first: 50 gives 0 and then 5.
             EXPECT_EQ(number->Cells(), (std::vector<int>{0, 5}));
         },
         1},
        {"number, float",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuNumber>(L"Level");
             e->m_Textures = {a};
             e->m_Float = 1;
             return e;
         },
         [&] {
             auto* number = dynamic_cast<GUI::zeNumber*>(gui->FindNumber(L"Level"));
             ASSERT_NE(number, nullptr);
             // The float form also runs backwards: 0.5 gives 5, then cell 15 for the point, then
             // 0.
             EXPECT_EQ(number->Cells(), (std::vector<int>{5, 15, 0}));
         },
         1},
        {"font, reversed",
         [&] {
             auto e = std::make_unique<zeMenuProcess::zeMenuFont>(L"Title");
             e->m_Textures = {a};
             e->m_Text = L"HI";
             e->m_DataFile = L"Fonts\\Font.dat";
             e->m_Reverse = 1;
             return e;
         },
         [&] {
             ASSERT_NE(gui->FindFont(L"Title"), nullptr);
             zeIInstance* instance = gui->FindFont(L"Title")->FindInstance(L"Title Instance");
             ASSERT_NE(instance, nullptr);
             const Vec3 turn = *instance->GetInitialRotation();
             // Reversing is done through the instance's starting rotation: half a turn, pi
             // radians, about both y and z.
             EXPECT_FLOAT_EQ(turn.y, 3.14159265f);
             EXPECT_FLOAT_EQ(turn.z, 3.14159265f);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The hub is shared by all the rows, so its record is emptied to let the count below stand
        // for this entity alone.
        hub.added.clear();
        auto entity = c.make();
        zeIInstance* out = nullptr;
        std::vector<zeINode*> list;
        EXPECT_EQ(Activate(*entity, &hub, &out, &list), 1);
        c.check();
        // This must hold before list[0] is read. Unlike a failed ASSERT in check, one here ends
        // the whole test, and the rows after it are not run.
        ASSERT_EQ(list.size(), c.listed);
        // For a plane, which hands back two nodes, the out pointer is the first of them.
        EXPECT_EQ(out, list[0]);
        // Every instance made joins the hub it was activated on.
        EXPECT_EQ(hub.added.size(), c.listed);
        // The hub recorded process pointers while out is an instance pointer, so it is cast across
        // to the process interface before the two are compared.
        EXPECT_EQ(hub.added[0], dynamic_cast<zeIProcess*>(out));
        // The owner takes the entity over, so it lives on past this turn of the loop along with
        // the objects made from it.
        owner.GetEntities().push_back(std::move(entity));
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(MenuActivationTest, RotatorsAndAnimationsInACollectionMoveIt) {
    auto collection = std::make_unique<zeMenuProcess::zeMenuCollection>(L"Panel");
    collection->m_Position = {1, 2, 3};
    auto rotator = std::make_unique<zeMenuProcess::zeMenuRotator>(L"Spin", L"Button");
    // The plain pointer is taken before the unique_ptr is moved away. It stays good because the
    // collection, which then owns the rotator, lives to the end of the test.
    zeMenuProcess::zeMenuRotator* spin = rotator.get();
    auto animation = std::make_unique<zeMenuProcess::zeMenuAnimation>(L"Slide");
    animation->m_Keys.resize(2);
    animation->m_Keys[1].m_Position = {10, 0, 0};
    collection->m_Children.push_back(std::move(rotator));
    collection->m_Children.push_back(std::move(animation));
    std::vector<zeINode*> list;
    Activate(*collection, &hub, nullptr, &list);
    zeICollection* made = ::Zelta::Zelta::GetInstance()->FindCollection(L"Panel");
    ASSERT_NE(made, nullptr);
    // Only the collection's node is handed back. The rotator and the animation act on that node
    // and add none of their own.
    EXPECT_EQ(list, (std::vector<zeINode*>{made}));
    EXPECT_EQ(spin->m_Parent, made);
    zeIAnimation* slide = ::Zelta::Zelta::GetInstance()->FindAnimation(L"Slide Animation");
    ASSERT_NE(slide, nullptr);
    auto* playing = dynamic_cast<zeAnimationInstance*>(slide->FindInstance(L"Slide Animation Instance"));
    ASSERT_NE(playing, nullptr);
    EXPECT_EQ(playing->GetTargetNode(), made);
    EXPECT_EQ(playing->GetSpeed(), 5.0f);
    // Key i at i frames-per-key, moving, turning and scaling.
    const std::vector<AnimationKeyRecord>& keys = *slide->GetKeyframes();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].m_Frame, 0);
    // The default is five frames per key, so key 0 falls on frame 0 and key 1 on 1 * 5 = 5.
    EXPECT_EQ(keys[1].m_Frame, 5);
    EXPECT_EQ(keys[1].m_Channels, ZE_KEY_POSITION | ZE_KEY_ROTATION | ZE_KEY_SCALE);
    EXPECT_TRUE(Errors().empty());
}

// A menu animation of two keys moves its collection over five frames and stops on the last key,
// where it stays: it neither wraps round nor goes on playing.
TEST_F(MenuActivationTest, AMenuAnimationRunsToItsLastKeyAndStops) {
    auto collection = std::make_unique<zeMenuProcess::zeMenuCollection>(L"Faults");
    auto animation = std::make_unique<zeMenuProcess::zeMenuAnimation>(L"Drop");
    animation->m_Keys.resize(2);
    animation->m_Keys[1].m_Position = {10, 0, 0};
    collection->m_Children.push_back(std::move(animation));
    Activate(*collection, &hub);
    zeICollection* moved = ::Zelta::Zelta::GetInstance()->FindCollection(L"Faults");
    auto* playing = dynamic_cast<zeAnimationInstance*>(
        ::Zelta::Zelta::GetInstance()->FindAnimation(L"Drop Animation")->FindInstance(L"Drop Animation Instance"));
    ASSERT_NE(playing, nullptr);
    EXPECT_TRUE(playing->GetPlayOnce());
    playing->Play();
    // Ten units over five frames is 2 for each Advance. The fifth call reaches 10, and the two
    // further calls show that the position is held there.
    const float expected[] = {2, 4, 6, 8, 10, 10, 10};
    for (float x : expected) {
        playing->Advance(false);
        EXPECT_FLOAT_EQ(moved->GetPosition().x, x);
    }
    EXPECT_EQ(playing->IsPlaying(), 0);
    // The time rests on the last key's frame; a wrap would have put it back near 0.
    EXPECT_FLOAT_EQ(playing->GetTime(), 5.0f);
    // Played backwards it returns to the first key and stops there too.
    playing->SetReversed(1);
    playing->Play();
    // The limit of 200 turns keeps an animation that fails to stop from hanging the test; the
    // check below then reports it.
    for (int i = 0; i < 200 && playing->IsPlaying(); ++i) playing->Advance(false);
    EXPECT_EQ(playing->IsPlaying(), 0);
    EXPECT_FLOAT_EQ(moved->GetPosition().x, 0.0f);
}

TEST_F(MenuActivationTest, KindsOutOfPlaceShowTheirBoxAndMakeNothingBroken) {
    // At page level the hub is the page's, which is no node; a sound belongs to a control.
    zeMenuProcess::zeMenuRotator rotator(L"Spin", L"Button");
    zeMenuProcess::zeMenuAnimation animation(L"Slide");
    // With two keys present, the missing node is the reason for the message and not an empty
    // animation.
    animation.m_Keys.resize(2);
    zeMenuProcess::zeMenuSound sound(L"Common\\Audio\\click.wav");
    zeMenuProcess::zeMenuPicture bare(L"Bare");
    // The order here matters, because the messages are compared as a list. Activation still
    // returns 1 for each of these, so the trouble shows in the messages and not in the result.
    for (zeMenuProcess::zeMenuEntity* entity :
         std::initializer_list<zeMenuProcess::zeMenuEntity*>{&rotator, &animation, &sound, &bare})
        EXPECT_EQ(Activate(*entity, &hub), 1);
    EXPECT_EQ(Errors(), (std::vector<std::wstring>{L"Menu Rotator Parent Not Node", L"Menu Animation Parent Not Node",
                                                   L"Play Sound Control Not Found",
                                                   L"Menu entity has no texture: Bare"}));
    EXPECT_EQ(rotator.m_Parent, nullptr);
    // No animation is made for a node that is not there.
    EXPECT_EQ(::Zelta::Zelta::GetInstance()->FindAnimation(L"Slide Animation"), nullptr);
    // Without a texture the picture stops at its message, and no widget is registered under its
    // name.
    EXPECT_EQ(gui->FindPicture(L"Bare Picture"), nullptr);
}

}  // namespace
}  // namespace Zelta::testing
