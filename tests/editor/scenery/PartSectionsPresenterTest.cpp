// The "Parts" page's Particles, AI, Lights and Audio sections: the records their handlers change,
// what the page then shows, and what is rebuilt, on scene records with the builder tools recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "editor/scenery/PartSectionsPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/AudioAttachment.h"
#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/EmitterAttachment.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/MeshPart.h"
#include "engine/project/RawRecord.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneLight.h"
#include "engine/project/SceneRecord.h"
#include "game/builder/PartAttachmentsPage.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/game/MeshSceneFixture.h"

namespace {

using Zelta::MeshPart;

// Each test starts with one mesh description, "Lamp Post", set as the current one, and works on
// its first part. The functions under test take no scene argument; they change the current part's
// records, and the builder calls they cause arrive in log as text such as "recreate 0" or "release
// item". A test therefore checks three things after a call: the record itself, what
// ReadPartSections makes of it, and which entries log gained.
class PartSections : public meshtest::MeshSceneTest<> {
protected:
    void SetUp() override {
        MeshSceneTest::SetUp();
        Desc(L"Lamp Post");
        scene.SetCurrentMeshDesc(0);
        // Cleared last, so that entries written while the description was set up do not count
        // towards a test's expectations.
        log.clear();
    }
    // The tests put these records into the scene with plain new, so they are deleted here. Each
    // list is emptied as well, before the base class tears the scene down, so that no deleted
    // pointer is left in it.
    void TearDown() override {
        for (auto* process : scene.kindedItems) delete process;
        scene.kindedItems.clear();
        for (auto* emitter : scene.emitterDescriptions) delete emitter;
        scene.emitterDescriptions.clear();
        for (auto* audio : scene.audioElements) delete audio;
        scene.audioElements.clear();
        MeshSceneTest::TearDown();
    }
    // This is fixed to description 0 and its first part, whatever is current. It matches what the
    // setters change only while that part is the current one.
    MeshPart& Part() { return *scene.meshDescs[0]->m_PartList[0]; }
    // Writes a process straight into the raw bytes of its head: the name as UTF-16 units from byte
    // 0, the kind at kKindOffset. The conversion is needed because wchar_t is four bytes wide on
    // some platforms; "Spark" takes 10 bytes here. The length is not checked and no terminator is
    // written, so names have to stay short.
    void AddProcess(const std::wstring& name, std::int32_t kind) {
        auto* process = new Zelta::SceneKindedItem();
        const std::u16string units = sys::os::WideToUtf16(name);
        std::memcpy(process->head.bytes.data(), units.data(), units.size() * 2);
        std::memcpy(process->head.bytes.data() + Zelta::SceneKindedItem::kKindOffset, &kind, sizeof kind);
        // The position in this list is the index that AI links and AI descriptions store, so the
        // order of the AddProcess calls matters to the tests.
        scene.kindedItems.push_back(process);
    }
    // The index is stored unchecked, which lets a test place an item of description 1 although
    // only description 0 was set up.
    void AddItem(std::int32_t desc) {
        auto* item = new Zelta::SceneItem();
        item->m_MeshDescIndex = desc;
        scene.items.push_back(item);
    }
    // Compares whole entries, so "recreate 0" does not count "recreate 10" or "release objects 0".
    std::size_t Count(const std::string& entry) const { return static_cast<std::size_t>(std::count(log.begin(), log.end(), entry)); }

    // Has to stay declared above scopedSink, which takes a reference to it: members are built in
    // this order and destroyed in reverse, so the sink outlives its user.
    sys::os::RecordingErrorSink sink;
    sys::os::ScopedErrorSink scopedSink{sink};
};

// A new emitter: "Particle Emitter # 0", Collision with "All Meshes", "<Unassigned>", damage and
// start event -1; adding rebuilds nothing. Without a description every section is off.
TEST_F(PartSections, ANewEmitterShowsItsDefaults) {
    scene.emitterDescriptions.push_back(new Zelta::EmitterDescriptionRecord());
    scene.emitterDescriptions[0]->m_Name = L"Smoke";
    PartSectionsState s = ReadPartSections();
    EXPECT_EQ(s.emitters, (std::vector<std::wstring>{L"<Add Particle Emitter>"}));
    // With no emitter, position 0 is the add entry itself, so a selection of 0 does not mean that
    // an emitter exists; emitterControls tells the two apart.
    EXPECT_EQ(s.emitterSelection, 0);
    EXPECT_FALSE(s.emitterControls);

    ASSERT_TRUE(AddEmitterToCurrentPart());
    EXPECT_TRUE(log.empty());
    s = ReadPartSections();
    EXPECT_EQ(s.emitters, (std::vector<std::wstring>{L"Particle Emitter # 0", L"<Add Particle Emitter>"}));
    EXPECT_EQ(s.emitterSelection, 0);
    EXPECT_EQ(s.trigger, 1);
    EXPECT_TRUE(s.collisionControls);
    EXPECT_FALSE(s.aiControls || s.inputControls);
    EXPECT_EQ(s.descriptions, (std::vector<std::wstring>{L"Smoke", L"<Unassigned>"}));
    // The entry for "none" comes after the real ones, so with one description it is at position 1.
    // The same holds for "All Meshes" after the single mesh below.
    EXPECT_EQ(s.description, 1);
    EXPECT_EQ(s.collisionMeshes, (std::vector<std::wstring>{L"Lamp Post", L"All Meshes"}));
    EXPECT_EQ(s.collisionMesh, 1);
    EXPECT_EQ(s.damageLevel, L"-1");
    EXPECT_EQ(s.startEvent, L"-1");

    scene.SetCurrentMeshDesc(-1);
    s = ReadPartSections();
    EXPECT_FALSE(s.particles || s.lightList || s.soundList || s.aiList);
    // Without a description even the add entries are gone, as there is no part to add to.
    EXPECT_TRUE(s.emitters.empty() && s.lights.empty() && s.sounds.empty());
}

// Each trigger resets its fields (the table of the radio buttons), rebuilds the description, and
// enables its own controls; the input list maps its positions to 1, 0, 2 and a change sets ID 0.
TEST_F(PartSections, TriggersResetTheirFields) {
    ASSERT_TRUE(AddEmitterToCurrentPart());
    Zelta::EmitterAttachment& e = *Part().m_EmitterList[0];
    // Only trigger 1 sets the collision filter to -1, which the page shows as "All Meshes"; the
    // others set -2. Only trigger 3 sets input and ID to 0 instead of -1. The rows run in sequence
    // on one emitter, so the last row really repeats the trigger before it.
    const struct {
        std::int32_t trigger, collision, ai, input, id;
        bool collisionOn, aiOn, inputOn;
    } cases[] = {
        {3, -2, -1, 0, 0, false, false, true},
        {0, -2, -1, -1, -1, false, false, false},
        {2, -2, -1, -1, -1, false, true, false},
        {1, -1, -1, -1, -1, true, false, false},
        {1, -1, -1, -1, -1, true, false, false},  // the same trigger again resets too
    };
    for (const auto& c : cases) {
        // 5 and 9 are expected in no row, so the checks below pass only if the setter wrote both
        // fields, also when the trigger stays the same.
        e.m_AiDescription = 5;
        e.m_ControllerId = 9;
        log.clear();
        ASSERT_TRUE(SetEmitterTrigger(c.trigger));
        EXPECT_EQ(Count("recreate 0"), 1u) << c.trigger;
        EXPECT_EQ(e.m_StartMode, c.trigger);
        EXPECT_EQ(e.m_CollisionFilter, c.collision) << c.trigger;
        EXPECT_EQ(e.m_AiDescription, c.ai) << c.trigger;
        EXPECT_EQ(e.m_InputTrigger, c.input) << c.trigger;
        EXPECT_EQ(e.m_ControllerId, c.id) << c.trigger;
        const PartSectionsState s = ReadPartSections();
        EXPECT_EQ(s.collisionControls, c.collisionOn);
        EXPECT_EQ(s.aiControls, c.aiOn);
        EXPECT_EQ(s.inputControls, c.inputOn);
    }
    ASSERT_TRUE(SetEmitterTrigger(3));
    const PartSectionsState s = ReadPartSections();
    EXPECT_EQ(s.inputButtons, (std::vector<std::wstring>{L"Left  Trigger", L"Right Trigger", L"Special Input"}));
    // Trigger 3 stored input 0, and stored 0 belongs to position 1, "Right Trigger".
    EXPECT_EQ(s.inputButton, 1);
    EXPECT_EQ(s.id, L"0");
    // The rows build on each other from stored 0: position 0 stores 1, the same position again
    // changes nothing, position 2 stores 2, position 1 stores 0. Position 3 is past the three
    // entries and leaves the 0.
    const struct {
        std::int32_t position, stored;
        bool changed;
    } buttons[] = {{0, 1, true}, {0, 1, false}, {2, 2, true}, {1, 0, true}, {3, 0, false}};
    for (const auto& b : buttons) {
        // Planted before each choice to show whether the ID was reset: it becomes 0 on a change
        // and stays 7 otherwise.
        e.m_ControllerId = 7;
        EXPECT_EQ(SetEmitterInputButtonChoice(b.position), b.changed) << b.position;
        EXPECT_EQ(e.m_InputTrigger, b.stored);
        EXPECT_EQ(e.m_ControllerId, b.changed ? 0 : 7);
    }
    // Triggers run from 0 to 3; anything past them is refused.
    EXPECT_FALSE(SetEmitterTrigger(4));
}

// The three number fields: typed values held to their limits, arrow steps from the stored value.
TEST_F(PartSections, EmitterNumbersKeepTheirLimits) {
    ASSERT_TRUE(AddEmitterToCurrentPart());
    const Zelta::EmitterAttachment& e = *Part().m_EmitterList[0];
    // 2 to the power of 40 has all its low 32 bits zero, so cutting it to 32 bits before applying
    // the limit would store 0 instead of the largest value.
    const std::int64_t big = std::int64_t{1} << 40;
    // Start event is held to -1 .. 100, so 150 becomes 100 and -7 becomes -1. Damage level has the
    // same lower limit, but 250 passes unchanged.
    const struct {
        EmitterNumber field;
        std::int64_t typed;
        std::int32_t stored;
    } cases[] = {
        {EmitterNumber::StartEvent, 150, 100}, {EmitterNumber::StartEvent, -7, -1},
        {EmitterNumber::StartEvent, 42, 42},   {EmitterNumber::DamageLevel, -5, -1},
        {EmitterNumber::DamageLevel, 250, 250}, {EmitterNumber::Id, big, std::numeric_limits<std::int32_t>::max()},
        {EmitterNumber::Id, 3, 3},
    };
    for (const auto& c : cases) {
        log.clear();
        ASSERT_TRUE(SetEmitterNumber(c.field, c.typed));
        EXPECT_EQ(EmitterNumberValue(e, c.field), c.stored) << c.typed;
        EXPECT_EQ(Count("recreate 0"), 1u);
    }
    ASSERT_TRUE(SetEmitterNumber(EmitterNumber::StartEvent, 100));
    // The step's sign is reversed: -1 raises the value and 1 lowers it. From 100 the raise is held
    // at 100, and the lowering gives 99.
    EXPECT_EQ(EmitterNumberStepText(EmitterNumber::StartEvent, -1), L"100");
    EXPECT_EQ(EmitterNumberStepText(EmitterNumber::StartEvent, 1), L"99");
    ASSERT_TRUE(SetEmitterNumber(EmitterNumber::DamageLevel, -1));
    // Lowering from -1 stays at -1, so the arrows keep the same lower limit as typing.
    EXPECT_EQ(EmitterNumberStepText(EmitterNumber::DamageLevel, 1), L"-1");
    // Text without a number reads as 0 rather than as an error.
    EXPECT_EQ(ReadFieldNumber(L"abc"), 0.0);
}

// "AI Description" lists only kind 103, each with its whole-list index; a stale or wrong-kind
// index shows and stores "Unassigned".
TEST_F(PartSections, TheEmittersAiListHoldsOnlyKind103) {
    // The kinds are mixed on purpose: "Spark" and "Flare" are entries 0 and 1 of the filtered list
    // but processes 1 and 3 of the scene, so a mix-up of the two numberings shows.
    AddProcess(L"Patrol", 100);
    AddProcess(L"Spark", 103);
    AddProcess(L"Guard", 101);
    AddProcess(L"Flare", 103);
    ASSERT_TRUE(AddEmitterToCurrentPart());
    ASSERT_TRUE(SetEmitterTrigger(2));
    Zelta::EmitterAttachment& e = *Part().m_EmitterList[0];
    PartSectionsState s = ReadPartSections();
    EXPECT_EQ(s.aiDescriptions, (std::vector<std::wstring>{L"Spark", L"Flare", L"Unassigned"}));
    EXPECT_EQ(s.aiDescriptionData, (std::vector<std::int32_t>{1, 3, -1}));
    EXPECT_EQ(s.aiDescription, 2);

    log.clear();
    // Takes the scene's process index, not the list position: 3 is "Flare", which the page then
    // shows at position 1.
    EXPECT_TRUE(SetEmitterAiDescription(3));
    EXPECT_EQ(e.m_AiDescription, 3);
    EXPECT_EQ(Count("recreate 0"), 1u);
    EXPECT_EQ(ReadPartSections().aiDescription, 1);
    EXPECT_FALSE(SetEmitterAiDescription(3));
    // Process 2 is "Guard". The call still returns true because the stored value changes, from 3
    // to -1.
    EXPECT_TRUE(SetEmitterAiDescription(2));  // kind 101: none
    EXPECT_EQ(e.m_AiDescription, -1);
    // Written directly, since the setter would not be the source of a stale index: only four
    // processes exist, so 9 matches none and position 2, "Unassigned", is selected.
    e.m_AiDescription = 9;
    EXPECT_EQ(ReadPartSections().aiDescription, 2);
}

// Ticking rows 3 then 1 leaves links 1, 3; each tick releases and recreates the description's
// objects with the selection kept; a click that changes no tick does nothing.
TEST_F(PartSections, AiTicksRebuildTheLinksInOrder) {
    for (const wchar_t* name : {L"A", L"B", L"C", L"D"}) AddProcess(name, 100);
    scene.selectedItem = 4;
    std::vector<bool> checks(4, false);
    // The arguments are the clicked row, its tick before and after the click, and the ticks of all
    // rows as they were before it. That is why checks[3] is set only after this call.
    ASSERT_TRUE(SetPartAiLinks(3, false, true, checks));
    checks[3] = true;
    ASSERT_TRUE(SetPartAiLinks(1, false, true, checks));
    EXPECT_EQ(Part().m_ValueList, (std::vector<std::uint32_t>{1, 3}));
    EXPECT_EQ(log, (std::vector<std::string>{"release objects 0", "recreate 0", "release objects 0", "recreate 0"}));
    EXPECT_EQ(scene.GetCurrentMeshDesc(), 0);
    EXPECT_EQ(scene.selectedItem, 4);
    const PartSectionsState s = ReadPartSections();
    EXPECT_TRUE(s.aiList);
    EXPECT_EQ(s.aiRows, (std::vector<std::wstring>{L"A", L"B", L"C", L"D"}));
    EXPECT_EQ(s.aiChecks, (std::vector<bool>{false, true, false, true}));

    log.clear();
    checks[1] = true;
    // Before and after are both true, so nothing is released or recreated.
    EXPECT_FALSE(SetPartAiLinks(1, true, true, checks));
    EXPECT_TRUE(log.empty());
    // checks[3] is still true here, yet link 3 goes: for the clicked row the new state counts, not
    // the entry in checks.
    ASSERT_TRUE(SetPartAiLinks(3, true, false, checks));
    EXPECT_EQ(Part().m_ValueList, (std::vector<std::uint32_t>{1}));

    // A stale link shows no tick.
    Part().m_ValueList = {7};
    // Link 7 is past the four rows, so it must be skipped when the ticks are filled in.
    EXPECT_EQ(ReadPartSections().aiChecks, (std::vector<bool>(4, false)));
}

// A new light: "Light # 0", angles 0.0, attenuation 40.0, "Omni", white; adding it releases every
// item of the description and then builds each.
TEST_F(PartSections, ANewLightShowsItsDefaultsAndRebuildsTheItems) {
    // Items 0 and 2 belong to the current description and item 1 to another, hence two releases,
    // not three.
    AddItem(0);
    AddItem(1);
    AddItem(0);
    ASSERT_TRUE(AddLightToCurrentPart());
    EXPECT_EQ(Count("release item"), 2u);
    const PartSectionsState s = ReadPartSections();
    EXPECT_EQ(s.lights, (std::vector<std::wstring>{L"Light # 0", L"<Add Light Description>"}));
    EXPECT_EQ(s.lightSelection, 0);
    EXPECT_TRUE(s.lightControls);
    // Positions come first, then the angles, then the attenuation. Positions and attenuation are
    // padded to five characters; the angles are not.
    EXPECT_EQ(s.lightFields, (std::array<std::wstring, 7>{L"  0.0", L"  0.0", L"  0.0", L"0.0", L"0.0", L"0.0", L" 40.0"}));
    EXPECT_EQ(s.lightTypes, (std::vector<std::wstring>{L"Omni", L"Spotlight"}));
    EXPECT_EQ(s.lightType, 0);
    EXPECT_EQ(s.swatch, (std::array<std::uint8_t, 3>{255, 255, 255}));

    // Release all, then create each in list order; a failed release stops before any build.
    std::vector<std::int32_t> created;
    // Records item and description in one number: items 0 and 2 of description 0 give 0 and 20.
    // Returning 0 means the item was built.
    const ItemCreator create = [&](std::int32_t item, std::int32_t desc) {
        created.push_back(item * 10 + desc);
        return 0;
    };
    log.clear();
    ASSERT_TRUE(RebuildDescriptionItems(create));
    EXPECT_EQ(Count("release item"), 2u);
    EXPECT_EQ(created, (std::vector<std::int32_t>{0, 20}));
    created.clear();
    builder.releasedItems.clear();
    builder.failItemRelease = 1;
    EXPECT_FALSE(RebuildDescriptionItems(create));
    EXPECT_TRUE(created.empty());
    // Switches the release failure off, so that the next false can come only from the creator.
    builder.failItemRelease = -1;
    // A negative result from the creator ends the build at once: item 0 is recorded, but item 2
    // would have added 20 and is never tried.
    EXPECT_FALSE(RebuildDescriptionItems([&](std::int32_t item, std::int32_t desc) {
        created.push_back(item * 10 + desc);
        return -1;
    }));
    EXPECT_EQ(created, (std::vector<std::int32_t>{0}));
}

// Typed light values: angles held to 0 … 359.9° with direction and up turned (roll as given),
// attenuation 1.0 or more with its inverse, positions as typed.
TEST_F(PartSections, LightFieldsFromText) {
    ASSERT_TRUE(AddLightToCurrentPart());
    const Zelta::zeSceneLight& l = *Part().m_LightList[0];
    // Degrees to radians: angles are typed in degrees and stored in radians.
    constexpr float kDeg = 0.017453292f;
    // The rows share one light, and each angle goes back to 0 before the next is tried, so a row
    // shows the effect of one angle alone. Values are held, not wrapped: 400 becomes 359.9 instead
    // of 40, and -30 becomes 0 instead of 330. A yaw of 90 turns the direction from +z to +x, a
    // pitch of 90 turns it to -y, and a roll of 90 moves only the up vector, to -x.
    const struct {
        PartLightField field;
        double typed;
        float stored;  // the slot's value
        Zelta::Vec3 direction, up;
    } cases[] = {
        {PartLightField::Yaw, 400, 359.9f * kDeg, {-0.0017453f, 0, 0.9999985f}, {0, 1, 0}},
        {PartLightField::Yaw, -30, 0, {0, 0, 1}, {0, 1, 0}},
        {PartLightField::Yaw, 90, 90 * kDeg, {1, 0, 0}, {0, 1, 0}},
        {PartLightField::Yaw, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {PartLightField::Pitch, 90, 90 * kDeg, {0, -1, 0}, {0, 0, 1}},
        {PartLightField::Pitch, 0, 0, {0, 0, 1}, {0, 1, 0}},
        {PartLightField::Roll, 90, 90 * kDeg, {0, 0, 1}, {-1, 0, 0}},
        {PartLightField::Roll, 0, 0, {0, 0, 1}, {0, 1, 0}},
    };
    // Fixes the slot order of rotation: yaw, pitch, roll.
    const auto stored = [&](PartLightField f) {
        return f == PartLightField::Yaw ? l.rotation[0] : f == PartLightField::Pitch ? l.rotation[1] : l.rotation[2];
    };
    for (const auto& c : cases) {
        log.clear();
        ASSERT_TRUE(SetPartLightField(c.field, c.typed));
        EXPECT_FLOAT_EQ(stored(c.field), c.stored) << c.typed;
        // An absolute tolerance is needed because the cosine of 90 degrees in float is a tiny
        // number, not 0, and a relative comparison with 0 would fail. 1e-5 is still fine enough to
        // see the -0.0017453 of the first row.
        EXPECT_NEAR(l.description.direction.x, c.direction.x, 1e-5) << c.typed;
        EXPECT_NEAR(l.description.direction.y, c.direction.y, 1e-5) << c.typed;
        EXPECT_NEAR(l.description.direction.z, c.direction.z, 1e-5) << c.typed;
        EXPECT_NEAR(l.description.up.x, c.up.x, 1e-5) << c.typed;
        EXPECT_NEAR(l.description.up.y, c.up.y, 1e-5) << c.typed;
        EXPECT_NEAR(l.description.up.z, c.up.z, 1e-5) << c.typed;
    }
    // The limit is applied before the inverse is taken: 8 gives 0.125, while 0.5 and -3 both
    // become 1 and give 1. This also keeps the division away from zero.
    const struct {
        double typed;
        float attenuation, inverse;
    } attenuations[] = {{0.5, 1.0f, 1.0f}, {8, 8.0f, 0.125f}, {-3, 1.0f, 1.0f}};
    for (const auto& a : attenuations) {
        ASSERT_TRUE(SetPartLightField(PartLightField::Attenuation, a.typed));
        EXPECT_FLOAT_EQ(l.attenuation, a.attenuation);
        EXPECT_FLOAT_EQ(l.description.attenuation.x, a.inverse);
    }
    ASSERT_TRUE(SetPartLightField(PartLightField::PosY, -2.5));
    EXPECT_FLOAT_EQ(l.description.offset.y, -2.5f);

    // At 359.9° the up arrow writes 360.0; read back it stores 359.9° again.
    ASSERT_TRUE(SetPartLightField(PartLightField::Yaw, 359.9));
    EXPECT_EQ(PartLightStepText(PartLightField::Yaw, -1), L"360.0");
    // A step only returns text and stores nothing, so this one starts from 359.9 again and gives
    // 359.8.
    EXPECT_EQ(PartLightStepText(PartLightField::Yaw, 1), L"359.8");
    ASSERT_TRUE(SetPartLightField(PartLightField::Yaw, 360.0));
    EXPECT_FLOAT_EQ(l.rotation[0], 359.9f * kDeg);
    ASSERT_TRUE(SetPartLightField(PartLightField::Pitch, 0));
    // Lowering stops at each field's own limit, 0.0 for the angle and 1.0 for the attenuation
    // below, while a position has just been raised by 0.1 from 0.
    EXPECT_EQ(PartLightStepText(PartLightField::Pitch, 1), L"0.0");
    ASSERT_TRUE(SetPartLightField(PartLightField::Attenuation, 1.0));
    EXPECT_EQ(PartLightStepText(PartLightField::Attenuation, 1), L"  1.0");
    EXPECT_EQ(PartLightStepText(PartLightField::PosX, -1), L"  0.1");
}

// Type and colour rebuild the items; a cancelled colour keeps it but rebuilds all the same.
TEST_F(PartSections, LightTypeAndColour) {
    AddItem(0);
    ASSERT_TRUE(AddLightToCurrentPart());
    const Zelta::zeSceneLight& l = *Part().m_LightList[0];
    log.clear();
    EXPECT_TRUE(SetPartLightType(1));
    EXPECT_FALSE(SetPartLightType(1));
    EXPECT_EQ(ReadPartSections().lightType, 1);
    EXPECT_TRUE(SetPartLightColour(std::array<std::uint8_t, 3>{255, 0, 51}));
    // Colour bytes are stored as fractions of 255: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(l.description.colour.z, 0.2f);
    EXPECT_TRUE(SetPartLightColour(std::nullopt));
    EXPECT_EQ(ReadPartSections().swatch, (std::array<std::uint8_t, 3>{255, 0, 51}));
    // With one item, each rebuild adds one release: one for the type change, none for the repeated
    // type, and one for each of the two colour calls.
    EXPECT_EQ(Count("release item"), 3u);
}

// A new sound: "Audio # 0", 10.0 and 100.0, "Startup", AI and animation controls off. "Animation"
// resets the time and selects "Stand - Pause"; the sound's AI list holds every kind; typing in its
// list renames it (49 characters).
TEST_F(PartSections, SoundsAndTheirTriggers) {
    AddProcess(L"Patrol", 100);
    AddProcess(L"Spark", 103);
    scene.audioElements.push_back(new Zelta::AudioDescriptionRecord());
    scene.audioElements[0]->SetName(L"Audio Description # 0");
    AddItem(0);
    ASSERT_TRUE(AddSoundToCurrentPart());
    EXPECT_EQ(Count("release item"), 1u);
    PartSectionsState s = ReadPartSections();
    EXPECT_EQ(s.sounds, (std::vector<std::wstring>{L"Audio # 0", L"<Add Audio>"}));
    EXPECT_EQ(s.audioDescriptions, (std::vector<std::wstring>{L"Audio Description # 0", L"<Unassigned>"}));
    EXPECT_EQ(s.audioDescription, 1);
    // The first field is the time, left blank as long as the trigger is not "Animation"; it reads
    // "  0.0" once trigger 2 is set.
    EXPECT_EQ(s.soundFields, (std::array<std::wstring, 6>{L"", L"  0.0", L"  0.0", L"  0.0", L" 10.0", L"100.0"}));
    EXPECT_EQ(s.soundTrigger, 0);
    EXPECT_FALSE(s.soundAiControls || s.animationControls);

    Zelta::AudioAttachment& a = *Part().m_AudioList[0];
    // A value other than 0, so that the reset by the trigger can be seen.
    a.m_Time = 3.0f;
    ASSERT_TRUE(SetSoundTrigger(2));
    s = ReadPartSections();
    EXPECT_TRUE(s.animationControls);
    EXPECT_EQ(s.soundFields[0], L"  0.0");
    EXPECT_EQ(s.animationState, 0);
    EXPECT_EQ(s.animationStates.at(0), L"Stand - Pause");
    EXPECT_TRUE(SetSoundAnimationState(57));
    // States run from 0 to 115, so 116 is the first one refused, and the stored 57 stays.
    EXPECT_FALSE(SetSoundAnimationState(116));
    EXPECT_EQ(a.m_AnimationState, 57);

    ASSERT_TRUE(SetSoundTrigger(1));
    s = ReadPartSections();
    EXPECT_TRUE(s.soundAiControls);
    EXPECT_EQ(s.soundAiProcesses, (std::vector<std::wstring>{L"Patrol", L"Spark", L"Unassigned"}));
    EXPECT_EQ(s.soundAiProcess, 2);
    // This setter takes the list position. The list is unfiltered, so position and process index
    // agree, and position 2, just past the two processes, is "Unassigned" and stores -1.
    EXPECT_TRUE(SetSoundAiProcessChoice(0));
    EXPECT_EQ(a.m_AiProcess, 0);
    EXPECT_TRUE(SetSoundAiProcessChoice(2));
    EXPECT_EQ(a.m_AiProcess, -1);

    EXPECT_TRUE(SetSoundDescriptionChoice(0));
    EXPECT_EQ(a.m_Sound, 0);
    // Only one audio description exists, so the stale 5 falls back to "<Unassigned>" at position
    // 1.
    a.m_Sound = 5;
    EXPECT_EQ(ReadPartSections().audioDescription, 1);

    ASSERT_TRUE(SetSoundField(SoundField::MaxDistance, 250.0));
    EXPECT_FLOAT_EQ(a.m_MaxDistance, 250.0f);
    EXPECT_EQ(SoundStepText(SoundField::OffsetX, -1), L"  0.1");
    ASSERT_TRUE(SetSoundFlags(true, false));
    EXPECT_EQ(a.m_IgnoreDistance, 1);
    EXPECT_EQ(a.m_Looping, 0);

    // A name that is too long is cut, not refused: 49 of the 60 characters remain.
    ASSERT_TRUE(RenameCurrentSound(std::wstring(60, L'x')));
    EXPECT_EQ(a.m_Name, std::wstring(49, L'x'));
}

// The 116 animation states by position.
TEST_F(PartSections, AnimationStatesByPosition) {
    // A sound stores the position in this list, so inserting or moving a name would give another
    // meaning to numbers already stored.
    const std::vector<std::wstring>& names = AnimationStateNames();
    ASSERT_EQ(names.size(), 116u);
    // Samples both ends and the places where one group of names meets the next, such as 38/39 and
    // 57/58, where a missing or doubled name would shift the rest.
    const struct {
        std::size_t at;
        const wchar_t* name;
    } cases[] = {
        {0, L"Stand - Pause"},
        {38, L"Vehicle - Enter Hover Tank"},
        {39, L"Fire Weapon - Run (Upper Left)"},
        {48, L"Fire Weapon - Run Recoil (Upper Left)"},
        {57, L"Fire Weapon - Run Change Weapon"},
        {58, L"Fire Weapon - Walk (Upper Left)"},
        {113, L"Fire Weapon - Flying Idle Recoil (Lower Right)"},
        {114, L"Fire Weapon - Flying Idle Change Weapon"},
        {115, L"Fly - Pause"},
    };
    for (const auto& c : cases) EXPECT_EQ(names[c.at], c.name) << c.at;
}

// Selecting records of each list; the current one or a position past the list changes nothing.
TEST_F(PartSections, SelectionsAndRenames) {
    ASSERT_TRUE(AddEmitterToCurrentPart());
    ASSERT_TRUE(AddEmitterToCurrentPart());
    ASSERT_TRUE(AddLightToCurrentPart());
    ASSERT_TRUE(AddLightToCurrentPart());
    log.clear();
    EXPECT_EQ(Part().m_EmitterList[1]->m_Name, L"Particle Emitter # 1");
    // The emitter added last is the current one, so position 1 is already selected and 0 is the
    // real change. Position 2 equals the count and is refused.
    EXPECT_FALSE(SelectPartEmitter(1));
    EXPECT_TRUE(SelectPartEmitter(0));
    EXPECT_FALSE(SelectPartEmitter(2));
    EXPECT_TRUE(SelectPartLight(0));
    EXPECT_FALSE(SelectPartLight(5));
    // The part has no sounds, so even position 0 is past the list; renaming below fails for the
    // same reason.
    EXPECT_FALSE(SelectPartSound(0));
    EXPECT_TRUE(RenameCurrentEmitter(L"Chimney"));
    EXPECT_EQ(ReadPartSections().emitters[0], L"Chimney");
    // Selecting and renaming change only the records; none of the calls since the log was cleared
    // rebuilt anything.
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(RenameCurrentSound(L"x"));
}

}  // namespace
