// The motion pane without a window, on real engine animations made by a recording engine: the key
// grid's limits and whole-object corrections, keys created channel by channel, the transport and
// playback, the target and enable rules, and the guard while a motion reset is pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/tools/MotionPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/core/Animation.h"
#include "engine/core/AnimationInstance.h"
#include "engine/core/DescAnimation.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "game/builder/BuilderState.h"

namespace {

using Zelta::AnimationKeyRecord;
using Zelta::Vec3;
using namespace motion_grid;
using P = MotionPresenter;

class RecordingMotionEngine final : public MotionEngine {
public:
    // Names are not kept unique: the oldest match wins. Tests that create the same name once per
    // case leave the earlier ones in the list.
    Zelta::zeIAnimation* FindAnimation(const std::wstring& name) override {
        for (auto& a : animations)
            if (a->GetName() == name) return a.get();
        return nullptr;
    }
    Zelta::zeIAnimation* CreateAnimation(const std::wstring& name,
                                         const std::vector<AnimationKeyRecord>& keys) override {
        Zelta::zeDescAnimation desc(name, keys);
        // The list owns the animation. The raw pointer handed out stays valid while the list
        // grows, because only the unique_ptr moves, and it dangles after Release or a clear of the
        // list.
        animations.push_back(std::make_unique<Zelta::zeAnimation>(&desc));
        return animations.back().get();
    }
    void AddToWorld(Zelta::zeIInstance*) override { ++dispatches; }
    // Two null targets play the part of two placed copies. Tests rely on the count: two targets on
    // the instance, and two physics stops per jump to the start or end.
    std::vector<Zelta::zeINode*> DescriptionTargets(std::int32_t) override { return {nullptr, nullptr}; }
    std::vector<Zelta::zeINode*> PartTargets(std::int32_t, std::int32_t) override { return {nullptr}; }
    // Only item 0 can exist, and only while hasItem is set; otherwise the caller's placement is
    // left untouched.
    bool ItemPlacement(std::int32_t item, MotionPlacement& out) override {
        if (item != 0 || !hasItem) return false;
        out = placement;
        return true;
    }
    void StopPhysics(Zelta::zeINode*) override { ++physicsStops; }
    // Increments before returning, so a counter preset to 4 yields 5.
    std::int32_t NextPartAnimationNumber() override { return ++partCounter; }
    bool PhysicsPaused() override { return paused; }
    void TogglePhysics() override {
        paused = !paused;
        ++toggles;
    }
    void ShowPivotPane(bool shown) override { pivot.push_back(shown); }
    // Besides logging the call, it switches the builder's mode, so a test can see the button's
    // effect there. The builder pointer is null until SetUp links it.
    void SetSubObjectMode(bool on) override {
        subObject.push_back(on);
        if (builder) builder->m_Mode = on ? BuilderState::kEditParts : BuilderState::kWorld;
    }
    std::vector<Zelta::zeIAnimationInstance*> ProjectInstances() override { return project; }
    // Destroys the animation at once, leaving every raw pointer to it dangling, including any the
    // presenter holds. A test must clear the description's pointer itself.
    void Release(Zelta::zeIAnimation* animation) {
        std::erase_if(animations, [animation](auto& a) { return a.get() == animation; });
    }

    std::vector<std::unique_ptr<Zelta::zeAnimation>> animations;
    // Not owned; empty unless a test fills it.
    std::vector<Zelta::zeIAnimationInstance*> project;
    std::vector<bool> pivot, subObject;
    BuilderState* builder = nullptr;
    MotionPlacement placement;
    bool hasItem = false, paused = true;
    int dispatches = 0, physicsStops = 0, partCounter = 0, toggles = 0;
};

// Fixture with one scene in a one-entry table, published through the global the editor code reads.
// Engine and builder are declared before the presenter, which takes their addresses and is
// therefore destroyed first.
class MotionPane : public ::testing::Test {
protected:
    void SetUp() override {
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        g_MeshObjectsChanged = 0;
        engine.builder = &builder;
        // Counts each number written to the grid, whatever its value, so a test can prove that a
        // refresh wrote nothing.
        tool.onGridNumber = [this](std::int32_t, std::int32_t) { ++gridWrites; };
    }
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        g_MeshObjectsChanged = 0;
        // The scene list holds plain pointers made by AddDesc. A test that deletes them midway
        // must also clear the list, or they would be deleted a second time here.
        for (Zelta::MeshDesc* desc : scene.meshDescs) delete desc;
    }
    // There are two kinds of selection: this flag on each description, of which several may be
    // set, and the builder's m_SelectedMesh, an index into the scene list in order of adding.
    Zelta::MeshDesc& AddDesc(const wchar_t* name, bool selected = true) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = name;
        desc->m_Selected = selected ? 1 : 0;
        scene.meshDescs.push_back(desc);
        return *desc;
    }
    // Shape 0 means the part has no collision shape. The description owns the part, and the
    // reference survives later additions because the list stores unique_ptrs.
    Zelta::MeshPart& AddPart(Zelta::MeshDesc& desc, std::int32_t shape) {
        desc.m_PartList.push_back(std::make_unique<Zelta::MeshPart>());
        desc.m_PartList.back()->m_CollisionShape = shape;
        desc.m_PartList.back()->m_Selected = 1;
        return *desc.m_PartList.back();
    }
    // A description "Door" selected in whole-object mode, refreshed, at `frame` (counted from 0).
    void WholeObjectAt(float frame) {
        // Index 0 is this description only if the scene list was empty, so loops that call this
        // again delete and clear the list first. The builder's mode is left as it stands.
        AddDesc(L"Door");
        builder.m_SelectedMesh = 0;
        tool.InitDialog();
        // InitDialog must come first, since it sets m_pInstance. "Door" has no animation yet, so
        // this is the dummy's instance, and the time set here is the dummy's.
        tool.m_pInstance->SetTime(frame);
    }
    // Gives the animation's own list, not a copy, so tests can change keys behind the presenter's
    // back. Adding keys may move the elements, so fetch again after a button press.
    std::vector<AnimationKeyRecord>& Keys(Zelta::zeIAnimation* a) { return *a->GetKeyframes(); }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    BuilderState builder;
    RecordingMotionEngine engine;
    // Not refreshed yet: tests call InitDialog after arranging the scene and the builder.
    MotionPresenter tool{&engine, &builder};
    // The pane's part of an idle pass, in the idle loop's order (the loop itself also paces to
    // the engine's clock, which these tests drive by hand): the motion reset when asked, then the
    // key controls while playing.
    void IdlePass() {
        // The flag is cleared before the reset, so a request raised during it would last until the
        // next pass. m_bPlaying is read only afterwards; a reset that ends playback thus also
        // skips the update.
        if (g_MeshObjectsChanged) {
            g_MeshObjectsChanged = 0;
            tool.MotionReset();
        }
        if (tool.m_bPlaying) tool.UpdateKeyControls();
    }
    int gridWrites = 0;
};

// ---- Key grid ----

TEST_F(MotionPane, TheGridHoldsSevenGroupsOfThreeNumbersAndTwoEaseFlags) {
    const auto& items = P::Items();
    // Seven groups times three numbers plus two flags: 7 * 5 = 35 rows.
    ASSERT_EQ(items.size(), 35u);
    EXPECT_EQ(items[0].name, L"Torque X");
    // Row order and data ids are separate numberings: the fourth row, just after the first group's
    // three numbers, carries id 30.
    EXPECT_EQ(items[3].data, 30) << "the pair's second flag is shown first";
    const GridItemSpec* y = FindGridItem(items, kPositionY);
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->validChars, L"0123456789.") << "no minus sign: a negative position cannot be typed";
    EXPECT_EQ(FindGridItem(items, kHeading)->maximum, 360);
}

// typed and shown are whole grid units (degrees, percent), stored is the key's own unit (radians,
// factor). The first two fields after the name choose between a part edit and a whole-object edit
// on an item.
struct GridCase {
    const char* what;
    std::int32_t mode;
    bool item;  // a selected item at the placement below
    MotionPlacement placement;
    std::int32_t data, typed;
    float stored;  // in the key's field for data
    std::int32_t shown;
};

TEST_F(MotionPane, GridEditsAreClampedConvertedAndMadeRelativeToTheItem) {
    // Typed values are clamped first: heading 500 becomes 360 and is stored as 2 pi, scale 0
    // becomes 1 and is stored as 0.01. With an item the key is relative: height 50 on an item at
    // 20 stores 30, heading 120 on 90 stores 30 degrees in radians, and scale 300 on factor 2
    // stores 300 / 100 / 2 = 1.5. The grid still shows the absolute number.
    const GridCase cases[] = {
        {"heading 500 sub-object", 3, false, {}, kHeading, 500, 6.2831855f, 360},
        {"scale 0", 3, false, {}, kScaleX, 0, 0.01f, 1},
        {"position Y above 1000", 3, false, {}, kPositionY, 5000, 1000, 1000},
        {"position Y negative", 3, false, {}, kPositionY, -5, 0, 0},
        {"position X below -10000", 3, false, {}, kPositionX, -20000, -10000, -10000},
        {"position Z", 3, false, {}, kPositionZ + 0, 12345, 10000, 10000},
        {"height 20 item", 0, true, {{0, 20, 0}, {0, 0, 0}, {1, 1, 1}}, kPositionY, 50, 30, 50},
        {"heading 90 item", 0, true, {{0, 0, 0}, {1.5707964f, 0, 0}, {1, 1, 1}}, kHeading, 120, 0.5235988f, 120},
        {"scale 2 item", 0, true, {{0, 0, 0}, {0, 0, 0}, {2, 1, 1}}, kScaleX, 300, 1.5f, 300},
        {"force held to 10000", 3, false, {}, kForceX + 1, 30000, 10000, 10000},
        {"torque damping", 3, false, {}, kTorqueDampingX + 2, -7, -7, -7},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs its own description at index 0; a leftover one would be the selected
        // target instead.
        for (Zelta::MeshDesc* desc : scene.meshDescs) delete desc;
        scene.meshDescs.clear();
        Zelta::MeshDesc& desc = AddDesc(L"Door");
        AddPart(desc, 0);
        // An animation already keyed at 0: the edit lands in key 0.
        desc.m_Animation = engine.CreateAnimation(L"Door Animation", {AnimationKeyRecord{}});
        // Description and part share one animation, so the mode 0 and mode 3 cases both end in the
        // same key and one check serves both.
        desc.m_PartList[0]->m_Animation = desc.m_Animation;
        desc.m_Animation->CreateInstance(L"Animation Instance", nullptr, nullptr);
        builder.m_Mode = c.mode;
        builder.m_SelectedMesh = 0;
        builder.m_SelectedPart = 0;
        builder.m_SelectedItem = c.item ? 0 : -1;
        engine.hasItem = c.item;
        engine.placement = c.placement;
        tool.InitDialog();
        // Fatal, because the checks below only mean something when the current frame has an
        // editable key.
        ASSERT_TRUE(tool.Controls().keyEnabled);
        tool.ChangeNumber(c.data, c.typed);
        AnimationKeyRecord& key = Keys(desc.m_Animation)[0];
        // Reads the key as a flat run of floats starting at the position. The offsets below follow
        // the record's field order, so moving or adding fields in AnimationKeyRecord means
        // changing them too.
        const float* fields = &key.m_Position.x;
        // Ids 0 to 8 are the first nine floats in order; each later group of three has its own
        // base. For example, id 10 gives 12 + (10 - 9) = 13, and id 13 gives 23 + (13 - 12) = 24.
        const std::int32_t offset = c.data < 9    ? c.data
                                    : c.data < 12 ? 12 + (c.data - 9)
                                    : c.data < 15 ? 23 + (c.data - 12)
                                    : c.data < 18 ? 28 + (c.data - 15)
                                                  : 33 + (c.data - 18);
        EXPECT_NEAR(fields[offset], c.stored, 1e-5f);
        EXPECT_EQ(tool.ShownNumber(c.data), c.shown);
    }
}

TEST_F(MotionPane, AKeyOfScaleOneAndAHalfShows150AndAnUnchangedKeyWritesNothing) {
    WholeObjectAt(0);
    AnimationKeyRecord key;
    tool.RefreshPropertyValues(key);
    // A default key has scale 1, shown as 100 percent.
    EXPECT_EQ(tool.ShownNumber(kScaleX), 100);
    key.m_Scale = {1.5f, 1.5f, 1.5f};
    tool.RefreshPropertyValues(key);
    EXPECT_EQ(tool.ShownNumber(kScaleY), 150);
    // The same key is applied twice in a row; the second refresh finds the numbers already shown
    // and must not call onGridNumber at all.
    const int before = gridWrites;
    tool.RefreshPropertyValues(key);
    EXPECT_EQ(gridWrites, before);
}

TEST_F(MotionPane, AnEaseChangeLeavesTheKeyAndTheNextRefreshShowsItsFlag) {
    WholeObjectAt(0);
    builder.m_Mode = BuilderState::kWorld;
    Zelta::MeshDesc& desc = *scene.meshDescs[0];
    desc.m_Animation = engine.CreateAnimation(L"Door Animation", {AnimationKeyRecord{}});
    desc.m_Animation->CreateInstance(L"Animation Instance", nullptr, nullptr);
    // The animation was attached after the first refresh, so a second one is needed for the
    // presenter to pick it up.
    tool.InitDialog();
    tool.ChangeEase(kPositionEase, L"True");
    EXPECT_EQ(Keys(desc.m_Animation)[0].m_PositionEase[0], 0);
    // The grid is refilled from the key, whose flag is still 0, so the typed "True" gives way to
    // "False".
    tool.UpdateKeyControls();
    EXPECT_EQ(tool.ShownEase(kPositionEase), L"False");
}

// ---- Keys ----

TEST_F(MotionPane, KeysAreMadeChannelByChannelAndKeptInFrameOrder) {
    WholeObjectAt(0);
    tool.OnMotionButton(P::kPosition);
    EXPECT_EQ(scene.meshDescs[0]->m_Animation, nullptr) << "frame 0 holds the rest pose";

    // Still the dummy's instance: its time decides the frame at which the new animation gets its
    // first real key.
    tool.m_pInstance->SetTime(30);
    tool.OnMotionButton(P::kPosition);
    Zelta::zeIAnimation* made = scene.meshDescs[0]->m_Animation;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), L"Door Animation");
    EXPECT_EQ(tool.m_pAnimation, made);
    // The first key creates two records: a rest pose at frame 0 with no channel bits, and the
    // requested one at 30.
    ASSERT_EQ(Keys(made).size(), 2u);
    EXPECT_EQ(Keys(made)[0].m_Frame, 0);
    EXPECT_EQ(Keys(made)[0].m_Channels, 0u);
    EXPECT_EQ(Keys(made)[1].m_Frame, 30);
    EXPECT_EQ(Keys(made)[1].m_Channels, Zelta::ZE_KEY_POSITION);
    EXPECT_EQ(tool.m_Instances.size(), 1u);
    EXPECT_EQ(tool.m_Instances[0]->GetTargets()->size(), 2u) << "every placed copy";

    // A real copy, since the next press works on the same list. Pressing the same channel again at
    // the same frame must add nothing.
    const std::vector<AnimationKeyRecord> once = Keys(made);
    tool.OnMotionButton(P::kPosition);
    EXPECT_EQ(Keys(made).size(), once.size());
    EXPECT_EQ(Keys(made)[1].m_Channels, once[1].m_Channels);

    // Another channel at an existing frame is added as a bit to that key rather than as a new
    // record.
    tool.OnMotionButton(P::kScale);
    ASSERT_EQ(Keys(made).size(), 2u);
    EXPECT_EQ(Keys(made)[1].m_Channels, Zelta::ZE_KEY_POSITION | Zelta::ZE_KEY_SCALE);

    // From here the animation has an instance of its own, so the time is set there and no longer
    // on the dummy.
    tool.m_Instances[0]->SetTime(10);
    tool.OnMotionButton(P::kRotation);
    ASSERT_EQ(Keys(made).size(), 3u);
    // The key at 10 is inserted between 0 and 30, moving the position key from index 1 to 2. Key
    // numbers are shown counting from 1, hence "2" below.
    EXPECT_EQ(Keys(made)[1].m_Frame, 10);
    EXPECT_EQ(Keys(made)[1].m_Channels, Zelta::ZE_KEY_ROTATION);
    EXPECT_EQ(Keys(made)[2].m_Frame, 30);
    EXPECT_TRUE(tool.Controls().keyEnabled);
    EXPECT_EQ(tool.Controls().keyBox, L"2");
}

TEST_F(MotionPane, TwoSelectedDescriptionsGetOneKeyEachAndTheLastIsEdited) {
    AddDesc(L"Door");
    AddDesc(L"Gate");
    AddDesc(L"Wall", false);
    builder.m_SelectedMesh = 0;
    tool.InitDialog();
    tool.m_pInstance->SetTime(30);
    tool.OnMotionButton(P::kPosition);
    ASSERT_NE(scene.meshDescs[0]->m_Animation, nullptr);
    ASSERT_NE(scene.meshDescs[1]->m_Animation, nullptr);
    EXPECT_EQ(scene.meshDescs[2]->m_Animation, nullptr);
    EXPECT_EQ(Keys(scene.meshDescs[0]->m_Animation).size(), 2u);
    EXPECT_EQ(Keys(scene.meshDescs[1]->m_Animation).size(), 2u);
    // The edited animation belongs to the last flagged description, even though the builder's
    // index points at the first.
    EXPECT_EQ(tool.m_pAnimation, scene.meshDescs[1]->m_Animation);
}

TEST_F(MotionPane, APartAnimationIsNamedWithTheSharedCounterAndStartsAtThePartsPlacement) {
    Zelta::MeshDesc& desc = AddDesc(L"Mill");
    Zelta::MeshPart& part = AddPart(desc, 0);
    // Parts keep their rotation in degrees, so 90 must arrive in the key as pi / 2.
    part.m_Rotation = {90, 0, 0};
    part.m_Offset = {1, 2, 3};
    engine.partCounter = 4;
    builder.m_Mode = BuilderState::kEditParts;
    builder.m_SelectedMesh = 0;
    builder.m_SelectedPart = 0;
    tool.InitDialog();
    tool.m_pInstance->SetTime(30);
    tool.OnMotionButton(P::kRotation);
    ASSERT_NE(part.m_Animation, nullptr);
    EXPECT_EQ(part.m_Animation->GetName(), L"Mill Part # 5 Animation");
    EXPECT_NEAR(Keys(part.m_Animation)[0].m_Rotation.x, 1.5707963f, 1e-5f) << "keys hold radians";
    // The rest pose takes the part's offset as well, although only the rotation button was
    // pressed.
    EXPECT_FLOAT_EQ(Keys(part.m_Animation)[0].m_Position.z, 3);
}

// ---- Transport and boxes ----

TEST_F(MotionPane, TheTransportMovesEveryInstanceFromItsOwnTime) {
    struct Case {
        std::int32_t id;
        float start, expected;
        int stops;  // physics stops of the two targets
    } cases[] = {
        {P::kToStart, 40, 0, 2},     {P::kFirstKey, 40, 0, 0}, {P::kForward, 40, 41, 0}, {P::kBack, 0, 0, 0},
        {P::kBack, 40, 39, 0},       {P::kForward, 99, 99, 0}, {P::kToEnd, 5, 99, 2},    {P::kLastKey, 5, 30, 0},
        {P::kPreviousKey, 35, 0, 0}, {P::kNextKey, 5, 30, 0},
    };
    WholeObjectAt(30);
    tool.OnMotionButton(P::kPosition);
    Zelta::zeIAnimationInstance* own = tool.m_Instances[0];
    // Length 100 makes 99 the last frame, where forward and to-end must stop. The dummy gets a
    // different length to show that each instance keeps to its own range.
    own->SetEndTime(100);
    tool.m_pDummyInstance->SetEndTime(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        own->SetTime(c.start);
        tool.m_pDummyInstance->SetTime(c.start > 59 ? 59 : c.start);
        // The counter adds up over calls, so it is zeroed to measure this button alone.
        engine.physicsStops = 0;
        tool.OnMotionButton(c.id);
        EXPECT_FLOAT_EQ(own->GetTime(), c.expected);
        EXPECT_EQ(engine.physicsStops, c.stops);
    }
    own->SetTime(0);
    tool.OnMotionButton(P::kToEnd);
    EXPECT_FLOAT_EQ(tool.m_pDummyInstance->GetTime(), 39) << "99 modulo the dummy's 60";
}

TEST_F(MotionPane, TypedFrameAndKeyNumbersAndTheSliderAreHeldInRange) {
    WholeObjectAt(30);
    tool.OnMotionButton(P::kPosition);
    Zelta::zeIAnimationInstance* own = tool.m_Instances[0];
    // Frames are counted from 0 inside and from 1 in the box: typed 31 is time 30, and the last
    // frame of 101 is time 100, shown as "101". Text that is not a number acts like 1, and key 9
    // falls back to the last key, at time 30.
    own->SetEndTime(101);
    struct Case {
        std::int32_t id;
        const wchar_t* text;
        float time;
        const wchar_t* frameBox;
    } cases[] = {
        {P::kFrameBox, L"0", 0, L"1"},    {P::kFrameBox, L"5000", 100, L"101"}, {P::kFrameBox, L"abc", 0, L"1"},
        {P::kFrameBox, L"31", 30, L"31"}, {P::kKeyBox, L"1", 0, L"1"},          {P::kKeyBox, L"9", 30, L"31"},
        {P::kKeyBox, L"x", 0, L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << std::string(c.text, c.text + wcslen(c.text)));
        // Starts from a time no case expects, so the result must come from the edit.
        own->SetTime(50);
        tool.OnEditKillFocus(c.id, c.text);
        EXPECT_FLOAT_EQ(own->GetTime(), c.time);
        EXPECT_EQ(tool.Controls().frameBox, c.frameBox);
    }
    tool.OnEditKillFocus(P::kKeyBox, L"9");
    EXPECT_EQ(tool.Controls().keyBox, L"2") << "the last key's number";

    // With 101 frames the last one is 100, so slider position and frame are the same number here.
    tool.OnHScroll(50);
    EXPECT_FLOAT_EQ(own->GetTime(), 50);
    EXPECT_EQ(tool.Controls().slider, 50);
    tool.OnHScroll(100);
    EXPECT_FLOAT_EQ(own->GetTime(), 100);
    EXPECT_EQ(tool.Controls().slider, 100);
}

TEST_F(MotionPane, ASingleFrameLengthPutsTheSliderAtItsStart) {
    // Neither length has any distance between first and last frame, so there is no proportion for
    // the slider to show.
    for (int length : {0, 1}) {
        WholeObjectAt(0);
        tool.m_pInstance->SetEndTime(length);
        tool.UpdateKeyControls();
        EXPECT_EQ(tool.Controls().slider, 0) << length;
        for (Zelta::MeshDesc* desc : scene.meshDescs) delete desc;
        scene.meshDescs.clear();
    }
}

TEST_F(MotionPane, PlayResumesPausedPhysicsAndStopPausesItAgain) {
    struct Case {
        bool pausedBefore;
        bool pausedAfterStop;
        int toggles;
    } cases[] = {{true, true, 2}, {false, false, 0}};
    // Play toggles physics only if it was paused, and stop undoes only what play did: two toggles
    // when paused before, none when already running.
    for (const Case& c : cases) {
        WholeObjectAt(0);
        // Set directly rather than through TogglePhysics, so it does not count as a toggle.
        engine.paused = c.pausedBefore;
        engine.toggles = 0;
        tool.OnMotionButton(P::kPlay);
        EXPECT_TRUE(tool.m_bPlaying);
        EXPECT_FALSE(engine.paused) << "physics runs while playing";
        EXPECT_TRUE(tool.m_pDummyInstance->IsPlaying());
        tool.OnMotionButton(P::kPlay);
        EXPECT_FALSE(tool.m_bPlaying);
        EXPECT_EQ(engine.paused, c.pausedAfterStop);
        EXPECT_EQ(engine.toggles, c.toggles);
        for (Zelta::MeshDesc* desc : scene.meshDescs) delete desc;
        scene.meshDescs.clear();
    }
}

// ---- Target and enable rules ----

TEST_F(MotionPane, TheFirstRefreshWithASceneMakesTheDummyOnceAndFindsItAfterwards) {
    Zelta::g_SceneTable = nullptr;
    int builds = 0;
    tool.onBuildGrid = [&builds] { ++builds; };
    tool.InitDialog();
    // Without a scene table a refresh must not create anything in the engine.
    EXPECT_TRUE(engine.animations.empty());
    Zelta::g_SceneTable = &table;
    tool.InitDialog();
    tool.InitDialog();
    ASSERT_EQ(engine.animations.size(), 1u);
    EXPECT_EQ(engine.animations[0]->GetName(), L"Motion Dummy Animation");
    EXPECT_EQ(engine.animations[0]->GetInstanceCount(), 1);
    EXPECT_EQ(engine.dispatches, 1);
    EXPECT_EQ(builds, 1);
    // The presenter still holds pointers to the destroyed dummy, so the next refresh has to look
    // it up by name instead of using them. The grid is not rebuilt along with it.
    engine.animations.clear();  // dropped with its world
    tool.InitDialog();
    EXPECT_EQ(engine.animations.size(), 1u) << "remade by name";
    EXPECT_EQ(builds, 1);
}

// Mode, selection, shape and the key's physics go in; the five flags at the end are the expected
// enabled states.
struct EnableCase {
    const char* what;
    std::int32_t mode;
    bool selectDesc, selectPart;
    std::int32_t shape;
    Vec3 force, torqueDamping;
    bool time, position, rotation, scale, physics;
};

TEST_F(MotionPane, TargetAndEnableRulesFollowTheBuilderAndTheKeysPhysics) {
    // On a part with a shape, a force in the key locks position and torque damping locks rotation,
    // because physics then drives them. Without a shape the same force locks nothing, and the
    // physics controls stay off.
    const EnableCase cases[] = {
        {"mode 1", 1, true, true, 1, {}, {}, false, false, false, false, false},
        {"mode 2", 2, true, true, 1, {}, {}, false, false, false, false, false},
        {"mode 0 no selection", 0, false, false, 0, {}, {}, false, false, false, false, false},
        {"mode 0 description", 0, true, false, 0, {}, {}, true, true, true, true, false},
        {"mode 3 no part", 3, true, false, 0, {}, {}, false, false, false, false, false},
        {"mode 3 part without shape", 3, true, true, 0, {}, {}, true, true, true, true, false},
        {"mode 3 physical part", 3, true, true, 1, {}, {}, true, true, true, true, true},
        {"physical part with force", 3, true, true, 2, {0, 5, 0}, {}, true, false, true, true, true},
        {"force and torque damping", 3, true, true, 1, {5, 0, 0}, {0, 0, 1}, true, false, false, true, true},
        {"force on a shapeless part", 3, true, true, 0, {5, 0, 0}, {}, true, true, true, true, false},
    };
    for (const EnableCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (Zelta::MeshDesc* desc : scene.meshDescs) delete desc;
        scene.meshDescs.clear();
        Zelta::MeshDesc& desc = AddDesc(L"Crane");
        Zelta::MeshPart& part = AddPart(desc, c.shape);
        AnimationKeyRecord key;
        key.m_Force = c.force;
        key.m_TorqueDamping = c.torqueDamping;
        part.m_Animation = engine.CreateAnimation(L"Crane Part # 1 Animation", {key});
        part.m_Animation->CreateInstance(L"Animation Instance", nullptr, nullptr);
        builder.m_Mode = c.mode;
        builder.m_SelectedMesh = c.selectDesc ? 0 : -1;
        builder.m_SelectedPart = c.selectPart ? 0 : -1;
        tool.InitDialog();
        const MotionControls& k = tool.Controls();
        EXPECT_EQ(k.timeEnabled, c.time);
        EXPECT_EQ(k.position, c.position);
        EXPECT_EQ(k.rotation, c.rotation);
        EXPECT_EQ(k.scale, c.scale);
        EXPECT_EQ(k.physics, c.physics);
        // Only here may the part's animation be the edited one. A selected description in mode 0
        // has no animation, so the part's must not be used in its place.
        const bool onPart = c.mode == 3 && c.selectDesc && c.selectPart;
        EXPECT_EQ(tool.m_pAnimation == part.m_Animation, onPart);
    }
}

TEST_F(MotionPane, ATargetWithoutAnimationShowsTheDummysNeutralFirstKey) {
    WholeObjectAt(0);
    // Spoils the dummy's first key on purpose; the refresh has to put neutral values back before
    // showing them.
    Keys(tool.m_pDummyAnimation)[0].m_Position = {7, 8, 9};
    Keys(tool.m_pDummyAnimation)[0].m_Frame = 0;
    tool.InitDialog();
    EXPECT_EQ(tool.m_pAnimation, tool.m_pDummyAnimation);
    EXPECT_FLOAT_EQ(Keys(tool.m_pDummyAnimation)[0].m_Position.x, 0);
    EXPECT_EQ(tool.ShownNumber(kScaleX), 100);
}

TEST_F(MotionPane, BetweenKeysTheRefreshShowsZerosAndTheUpdateTheSampledValues) {
    WholeObjectAt(30);
    tool.OnMotionButton(P::kPosition);
    // Written straight into the key at 30, so the sampled value can be told apart from the rest
    // pose.
    Keys(tool.m_pAnimation)[1].m_Position = {0, 0, 60};
    tool.m_pInstance->SetTime(15);
    // Frame 15 has no key, so the refresh blanks the key box and shows 0 throughout, even for
    // scale, where a neutral key would show 100.
    tool.InitDialog();
    EXPECT_FALSE(tool.Controls().keyEnabled);
    EXPECT_TRUE(tool.Controls().keyBox.empty());
    EXPECT_EQ(tool.Controls().checks, 0u);
    EXPECT_EQ(tool.ShownNumber(kPositionZ), 0);
    EXPECT_EQ(tool.ShownNumber(kScaleX), 0);
    // The update samples the animation instead: 15 / 30 of the way from 0 to 60 gives 30.
    tool.UpdateKeyControls();
    EXPECT_EQ(tool.ShownNumber(kPositionZ), 30) << "halfway to the key at 30";
}

TEST_F(MotionPane, SetPivotAndSubObjectActOnTheOtherPanes) {
    WholeObjectAt(0);
    tool.OnMotionButton(P::kSetPivot, true);
    tool.OnMotionButton(P::kSetPivot, false);
    EXPECT_EQ(engine.pivot, (std::vector<bool>{true, false}));
    tool.OnMotionButton(P::kSubObject, true);
    // The mode changes through the recording engine's SetSubObjectMode, which the button must
    // therefore have called.
    EXPECT_EQ(builder.m_Mode, BuilderState::kEditParts);
    tool.OnMotionButton(P::kSubObject, false);
    EXPECT_EQ(builder.m_Mode, BuilderState::kWorld);
    EXPECT_EQ(engine.subObject, (std::vector<bool>{true, false}));
}

TEST_F(MotionPane, AReleaseDuringPlaybackLeavesHandlersInertUntilTheIdleReset) {
    WholeObjectAt(30);
    tool.OnMotionButton(P::kPosition);
    tool.OnMotionButton(P::kPlay);
    // The description's engine objects go; the flag asks the idle pass for the reset.
    Zelta::MeshDesc& desc = *scene.meshDescs[0];
    // The animation is destroyed while the presenter is playing it. Until the reset, the pending
    // flag is what keeps the handlers from touching the stale pointers.
    engine.Release(desc.m_Animation);
    desc.m_Animation = nullptr;
    g_MeshObjectsChanged = 1;
    // Each of these would normally move time, add a key or stop playback; with the flag set they
    // must return before using the animation.
    for (std::int32_t id : {P::kForward, P::kToStart, P::kPosition, P::kPlay, P::kNextKey}) tool.OnMotionButton(id);
    tool.OnEditKillFocus(P::kFrameBox, L"3");
    tool.OnHScroll(40);
    tool.ChangeNumber(kPositionX, 5);
    EXPECT_EQ(tool.UpdateKeyControls(), 1);
    engine.project = {};
    IdlePass();
    EXPECT_EQ(g_MeshObjectsChanged, 0);
    EXPECT_TRUE(tool.m_Instances.empty());
    EXPECT_FALSE(tool.m_bPlaying);
    EXPECT_EQ(tool.m_pAnimation, tool.m_pDummyAnimation);
    tool.OnMotionButton(P::kForward);
    // The dummy stood at 30 from the setup, so 31 shows that the ignored buttons and typed frame
    // left it alone and that handlers work again after the reset.
    EXPECT_FLOAT_EQ(tool.m_pDummyInstance->GetTime(), 31);
}

TEST_F(MotionPane, WithoutAnEditedAnimationEveryHandlerDoesNothing) {
    WholeObjectAt(30);
    // Drops the edited animation with no refresh afterwards, so the handlers run with nothing to
    // act on.
    tool.ResetMotionState();
    for (std::int32_t id : {P::kForward, P::kToStart, P::kPosition, P::kPlay}) tool.OnMotionButton(id);
    tool.ChangeNumber(kPositionX, 5);
    tool.OnEditKillFocus(P::kFrameBox, L"3");
    EXPECT_EQ(scene.meshDescs[0]->m_Animation, nullptr);
    EXPECT_FALSE(tool.m_bPlaying);
    // Neither the reset nor the ignored buttons rewind the dummy; it keeps the time from the
    // setup.
    EXPECT_FLOAT_EQ(tool.m_pDummyInstance->GetTime(), 30);
}

}  // namespace
