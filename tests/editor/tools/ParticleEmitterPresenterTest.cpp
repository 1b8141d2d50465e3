// The particle pane's logic on a small scene: adding and choosing descriptions, the value fields'
// rules as one case table, what a refresh enables and shows, the lists' mappings, the check boxes,
// stale indices, and a running emitter that follows an edit at its next update.
#include "editor/tools/ParticleEmitterPresenter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "engine/project/EmitterDescriptionFile.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneRecord.h"
#include "sys/os/BinaryWriter.h"
#include "tests/engine/particle/ParticleFixture.h"

namespace {

using Zelta::EmitterDescriptionRecord;
namespace ids = particle_pane;

// Serialises the record through its own Write, so two records can be compared byte for byte over
// everything that Write emits, without a comparison operator on the record.
std::vector<std::uint8_t> Bytes(const EmitterDescriptionRecord& record) {
    sys::os::BinaryWriter writer;
    record.Write(writer);
    return writer.Bytes();
}

class ParticlePresenterTest : public ::testing::Test {
protected:
    // The flag is a global that outlives a test. While it is 1, Rename and Type change nothing, so
    // a test that ended with it set would make the edits of later tests vanish.
    void SetUp() override { g_bRefreshingDialogs = 0; }
    // Nothing in the fixture deletes the scene or the meshes that Fill allocates with new; handing
    // the scene to this call is the only release.
    void TearDown() override { Zelta::ReleaseSceneRecord(scene); }
    // Two meshes and `count` descriptions, the first selected.
    void Fill(int count = 2) {
        for (const wchar_t* name : {L"Spark", L"Smoke Puff"}) {
            auto* mesh = new Zelta::MeshDesc();
            mesh->m_Name = name;
            scene->meshDescs.push_back(mesh);
        }
        // The selection is put back to 0 after the adds because D() reads index 0 while the
        // presenter edits whichever description is selected. Both must mean the same record for
        // the tests that type and then look at D().
        for (int i = 0; i < count; ++i) Zelta::AddEmitterDescription(*scene);
        scene->selectedEmitterDescription = 0;
    }
    // Fixed to index 0, not to the selection, and needs at least one description in the scene.
    EmitterDescriptionRecord& D() { return *scene->emitterDescriptions[0]; }

    // Declared ahead of the presenter, so the pointer is set before the presenter is built with a
    // getter that reads it.
    Zelta::SceneRecord* scene = new Zelta::SceneRecord();
    ParticleEmitterPresenter presenter{[this] { return scene; }};
};

TEST_F(ParticlePresenterTest, AddingToAnEmptySceneGivesTheNewRecordSelected) {
    ASSERT_EQ(Zelta::AddEmitterDescription(*scene), 0);
    ASSERT_EQ(scene->emitterDescriptions.size(), 1u);
    EXPECT_EQ(scene->selectedEmitterDescription, 0);
    EXPECT_EQ(D().m_Name, L"Emitter Description # 0");
    // The comparison of the whole image shows that the add writes no value of its own over what
    // the constructor gives for index 0.
    EXPECT_EQ(Bytes(D()), Bytes(EmitterDescriptionRecord(0)));

    // Through the list: the add item past the one name appends "# 1" and selects it; choosing the
    // shown entry again changes nothing.
    EXPECT_FALSE(presenter.ChooseDescription(0));
    EXPECT_TRUE(presenter.ChooseDescription(1));
    ASSERT_EQ(scene->emitterDescriptions.size(), 2u);
    EXPECT_EQ(scene->emitterDescriptions[1]->m_Name, L"Emitter Description # 1");
    EXPECT_EQ(scene->selectedEmitterDescription, 1);
    EXPECT_TRUE(presenter.ChooseDescription(0));
    EXPECT_EQ(scene->selectedEmitterDescription, 0);
    // With two descriptions the add item is item 2, so 5 lies past the end of the list. It is
    // refused rather than taken as a request to add.
    EXPECT_FALSE(presenter.ChooseDescription(5));
    EXPECT_EQ(scene->emitterDescriptions.size(), 2u);
}

TEST_F(ParticlePresenterTest, AnEmptyListOffersOnlyTheAddItemAndDisablesTheRest) {
    const ParticlePaneView view = presenter.Refresh();
    ASSERT_TRUE(view.hasScene);
    EXPECT_TRUE(view.descriptions.empty());
    EXPECT_EQ(view.descriptionItem, 0);  // the add item
    // The view carries an entry for each field even when there is nothing to show, so the loop
    // below does check 41 disabled fields and not an empty map.
    EXPECT_EQ(view.fields.size(), 41u);
    for (const auto& [id, field] : view.fields) {
        EXPECT_FALSE(field.enabled) << id;
        EXPECT_TRUE(field.text.empty()) << id;
    }
    for (const auto& [id, list] : view.lists) {
        EXPECT_FALSE(list.enabled) << id;
        EXPECT_TRUE(list.items.empty()) << id;
    }
    for (const auto& [id, check] : view.checks) EXPECT_FALSE(check.enabled || check.checked) << id;
    for (const auto& [id, colour] : view.colours) EXPECT_FALSE(colour.enabled || colour.painted) << id;

    // Choosing the add item gives "# 0", selected; every field then shows a value.
    ASSERT_TRUE(presenter.ChooseDescription(0));
    const ParticlePaneView added = presenter.Refresh();
    EXPECT_EQ(added.descriptions, std::vector<std::wstring>{L"Emitter Description # 0"});
    EXPECT_EQ(added.descriptionItem, 0);
    // Decimal fields show one digit after the point, padded on the left to five characters: 1
    // becomes "  1.0" and -1 becomes " -1.0". Whole numbers such as "30" have no padding.
    EXPECT_EQ(added.fields.at(1248).text, L"  1.0");
    EXPECT_EQ(added.fields.at(1257).text, L"30");
    EXPECT_EQ(added.fields.at(1263).text, L"100.0");
    EXPECT_EQ(added.fields.at(1321).text, L" -1.0");
    EXPECT_EQ(added.fields.at(1412).text, L" 40.0");
    EXPECT_TRUE(added.fields.at(1412).enabled);
    // Animation and fading are off in a new description: their values stay empty and disabled.
    for (int id : {1307, 1310, 1313, 1342, 1345, 1351, 1348, 1356, 1359, 1365, 1362}) {
        EXPECT_FALSE(added.fields.at(id).enabled) << id;
        EXPECT_TRUE(added.fields.at(id).text.empty()) << id;
    }
}

// Each of the 41 rows edits its own field: a typed value changes one word of the record image,
// a different word for every row.
TEST_F(ParticlePresenterTest, TheFieldTableNamesEachFieldOnce) {
    Fill();
    // A new description has animation and fading off, which disables eleven of the rows, so the
    // modes are switched on first. This happens before the first image is taken and so is not
    // counted as a change of any row.
    D().m_AnimationMode = 3, D().m_FadeInMode = 1, D().m_FadeOutMode = 3;
    const auto& fields = ParticleEmitterPresenter::Fields();
    ASSERT_EQ(fields.size(), 41u);
    std::set<int> ids;
    std::set<std::size_t> words;
    for (const ParticleFieldSpec& spec : fields) {
        // Edit and spin ids go into the same set, so the test also fails when the edit id of one
        // row equals the spin id of another.
        EXPECT_TRUE(ids.insert(spec.edit).second && ids.insert(spec.spin).second) << spec.edit;
        EXPECT_EQ(spec.spin, spec.edit + 1);
        // Comparing the two null tests demands that exactly one accessor is set: both null or both
        // set make the sides equal and fail. Code elsewhere may then pick the accessor by testing
        // whole alone.
        EXPECT_NE(spec.number == nullptr, spec.whole == nullptr) << spec.edit;
        // The image is taken anew for each row because edits pile up in the one record; only the
        // word changed by this row may differ.
        const std::vector<std::uint8_t> before = Bytes(D());
        // The typed value must differ from what each field already holds, after the limits of its
        // family, or no word would change and the assertion below would stop the test.
        presenter.Type(spec.edit, L"37");
        const std::vector<std::uint8_t> after = Bytes(D());
        std::vector<std::size_t> changed;
        // Compares four bytes at a time from byte 100 on and does not look at what comes before.
        // This needs both images to be equally long, and the length a multiple of 4, since each
        // step reads a full word.
        for (std::size_t w = 100; w < before.size(); w += 4)
            if (std::memcmp(&before[w], &after[w], 4) != 0) changed.push_back(w);
        // Angles also turn the two derived vectors, attenuation its first coefficient.
        ASSERT_FALSE(changed.empty()) << spec.edit;
        // Offsets are collected in rising order, so changed[0] is the lowest one. For angles this
        // relies on the angle's own word standing ahead of the derived forward vector: yaw and
        // pitch both change that vector, and its first word would otherwise be met twice.
        EXPECT_TRUE(words.insert(changed[0]).second) << spec.edit;
        if (spec.kind != ParticleFieldKind::Angle && spec.kind != ParticleFieldKind::Attenuation) {
            EXPECT_EQ(changed.size(), 1u) << spec.edit;
        }
    }
}

// One case table over the families: typed (or stepped) text, the stored value, what the field shows
// on the next refresh.
TEST_F(ParticlePresenterTest, TypedAndSteppedValuesFollowTheirFamilysRules) {
    Fill();
    // Start and stored values are doubles so that one table serves both kinds of field; the loop
    // casts them to int32 or float according to the row's accessor.
    struct Case {
        const char* what;
        int edit;
        double start;          // stored before
        const wchar_t* typed;  // null: one up-arrow click
        double stored;
        const wchar_t* shown;
    };
    // Percentages are stored as fractions and held between 0.001 and 1, so 150 gives 1.0 and 0
    // gives 0.001, shown as "0.1". Angles are shown in degrees but stored in radians: 400 is held
    // at 359.9, which is 359.9 * pi / 180 = 6.2814398. Text without a leading number counts as 0,
    // and "7.9" in a whole-number field gives 7.
    const Case cases[] = {
        {"percent above 100", 1263, 0.5, L"150", 1.0, L"100.0"},
        {"percent 0", 1263, 0.5, L"0", 0.001, L"0.1"},
        {"percent step at the top", 1263, 1.0, nullptr, 1.0, L"100.0"},
        {"animation percent", 1310, 0, L"25", 0.25, L"25.0"},
        {"yaw above 359.9", 1330, 0, L"400", 6.2814398, L"359.9"},
        {"pitch below 0", 1333, 1, L"-30", 0, L"0.0"},
        {"pos x up from -1", 1321, -1.0, nullptr, -0.9, L" -0.9"},
        {"float as typed", 1260, 0, L"-12.5", -12.5, L"-12.5"},
        {"float, not a number", 1248, 4, L"abc", 0, L"  0.0"},
        {"float, leading number", 1251, 4, L"2.5x", 2.5, L"  2.5"},
        {"attenuation below 1", 1412, 40, L"0.5", 1.0, L"  1.0"},
        {"attenuation 8", 1412, 40, L"8", 8.0, L"  8.0"},
        {"attenuation step at 1", 1412, 1.0, nullptr, 1.1, L"  1.1"},
        {"integer", 1279, 0, L"-1", -1, L"-1"},
        {"integer, not a number", 1285, 5, L"many", 0, L"0"},
        {"integer, a fraction", 1377, 1, L"7.9", 7, L"7"},
        {"max particles above 4096", 1257, 30, L"5000", 4096, L"4096"},
        {"max particles 0", 1257, 30, L"0", 1, L"1"},
        {"max particles step at 4096", 1257, 4096, nullptr, 4096, L"4096"},
        {"max particles step up", 1257, 30, nullptr, 31, L"31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ParticleFieldSpec* spec = ParticleEmitterPresenter::FieldOf(c.edit);
        ASSERT_NE(spec, nullptr);
        // Without this the row for field 1310 would find an empty text on refresh, since the
        // animation values are blank while the mode is 0.
        D().m_AnimationMode = 3;
        // The start value is written straight into the record, past the presenter, so the result
        // can only come from the one edit that follows.
        if (spec->whole)
            spec->whole(D()) = static_cast<std::int32_t>(c.start);
        else
            spec->number(D()) = static_cast<float>(c.start);
        if (c.typed) {
            presenter.Type(c.edit, c.typed);
        } else {
            // A delta of -1 is the up arrow and raises the value: by 0.1 in decimal fields (-1.0
            // to -0.9), by 1 in whole ones (30 to 31). The new text is returned for the field to
            // show, and the optional is empty when there is nothing to edit.
            const std::optional<std::wstring> text = presenter.Step(spec->spin, -1);
            ASSERT_TRUE(text.has_value());
            EXPECT_EQ(*text, c.shown);
        }
        if (spec->whole) {
            EXPECT_EQ(spec->whole(D()), static_cast<std::int32_t>(c.stored));
        } else {
            EXPECT_FLOAT_EQ(spec->number(D()), static_cast<float>(c.stored));
        }
        // The shown text is worked out again from the stored value and not from what was typed:
        // "150" was stored as 1.0, so the refresh gives "100.0".
        EXPECT_EQ(presenter.Refresh().fields.at(c.edit).text, c.shown);
        if (spec->kind == ParticleFieldKind::Attenuation) {
            // The first coefficient is the reciprocal of the field, so 8 gives 0.125. Because the
            // field is held at 1 or more, the coefficient cannot exceed 1.
            EXPECT_FLOAT_EQ(D().m_AttenuationCoefficients.x, 1.0f / static_cast<float>(c.stored));
        }
    }
    // The second and third coefficients stay what the add gave.
    EXPECT_FLOAT_EQ(D().m_AttenuationCoefficients.y, 0.025f);
    EXPECT_FLOAT_EQ(D().m_AttenuationCoefficients.z, 0.0f);
}

// Yaw, pitch and roll turn forward (0, 0, 1) and up (0, 1, 0) by the yaw-pitch-roll rotation, the
// roll as given. Hand values.
TEST_F(ParticlePresenterTest, AnglesTurnForwardAndUp) {
    Fill();
    struct Case {
        const wchar_t *yaw, *pitch, *roll;
        Zelta::Vec3 forward, up;
    };
    // Yaw alone gives forward (sin, 0, cos), so 400, held at 359.9 degrees, ends just left of
    // straight ahead at x = -0.0017453. The last row fixes the order: roll first takes up to (-1,
    // 0, 0), then yaw takes that to (0, 0, 1). With yaw first and roll about the fixed z axis
    // after it, forward would end at (0, 1, 0) instead.
    const Case cases[] = {
        {L"400", L"0", L"0", {-0.0017453284f, 0, 0.9999985f}, {0, 1, 0}},
        {L"90", L"0", L"0", {1, 0, 0}, {0, 1, 0}},
        {L"0", L"90", L"0", {0, -1, 0}, {0, 0, 1}},
        {L"0", L"0", L"90", {0, 0, 1}, {-1, 0, 0}},
        {L"90", L"0", L"90", {1, 0, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch << " roll " << c.roll);
        // All three angles are typed in each row because they persist in the record; a typed 0
        // removes the angle left by the row before. The vectors are checked only after the third,
        // since each edit in between leaves a mixed rotation.
        presenter.Type(1330, c.yaw);
        presenter.Type(1333, c.pitch);
        presenter.Type(1336, c.roll);
        // An absolute tolerance is used because the cosine of 90 degrees in float is a tiny
        // non-zero number, which a comparison relative to an expected 0 would reject.
        EXPECT_NEAR(D().m_Forward.x, c.forward.x, 1e-6f);
        EXPECT_NEAR(D().m_Forward.y, c.forward.y, 1e-6f);
        EXPECT_NEAR(D().m_Forward.z, c.forward.z, 1e-6f);
        EXPECT_NEAR(D().m_Up.x, c.up.x, 1e-6f);
        EXPECT_NEAR(D().m_Up.y, c.up.y, 1e-6f);
        EXPECT_NEAR(D().m_Up.z, c.up.z, 1e-6f);
    }
}

TEST_F(ParticlePresenterTest, NamesAreCutAt49AndOnlyTheSelectedIsRenamed) {
    Fill();
    presenter.Rename(std::wstring(60, L'x'));
    EXPECT_EQ(D().m_Name, std::wstring(49, L'x'));
    EXPECT_EQ(scene->emitterDescriptions[1]->m_Name, L"Emitter Description # 1");
    // Refilling the list writes its texts: no rename.
    g_bRefreshingDialogs = 1;
    presenter.Rename(L"refill");
    // The flag holds back typed values as well as names: field 1248 edits m_Width, which must
    // still be 1.0 below.
    presenter.Type(1248, L"9");
    g_bRefreshingDialogs = 0;
    EXPECT_EQ(D().m_Name, std::wstring(49, L'x'));
    EXPECT_FLOAT_EQ(D().m_Width, 1.0f);
}

TEST_F(ParticlePresenterTest, ClearingEmitLightDisablesAndEmptiesTheLightGroup) {
    Fill();
    ParticlePaneView view = presenter.Refresh();
    EXPECT_TRUE(view.checks.at(ids::kEmitLight).checked);
    EXPECT_EQ(view.lists.at(ids::kLightMode).items.size(), 3u);
    // This is a reference into the view's own map, so it may be used only until view is assigned
    // again further down.
    const ParticleColourView& startMin = view.colours.at(ids::kColourStartMin);
    EXPECT_TRUE(startMin.painted);
    EXPECT_EQ(startMin.colour, (SwatchColour{255, 127, 127}));
    EXPECT_EQ(view.colours.at(ids::kColourEndMax).colour, (SwatchColour{255, 255, 255}));

    // The store takes the state of the whole set of boxes, not a single change, so the map starts
    // from what the pane shows now and then differs in one box.
    std::map<int, bool> checks;
    for (const auto& [id, check] : view.checks) checks[id] = check.checked;
    checks[ids::kEmitLight] = false;
    ASSERT_TRUE(presenter.StoreChecks(checks));
    EXPECT_EQ(D().m_EmitLight, 0);
    view = presenter.Refresh();
    for (int id : {1412, 1387, 1390, 1396, 1393}) {
        EXPECT_FALSE(view.fields.at(id).enabled) << id;
        EXPECT_TRUE(view.fields.at(id).text.empty()) << id;
    }
    EXPECT_FALSE(view.lists.at(ids::kLightMode).enabled);
    EXPECT_TRUE(view.lists.at(ids::kLightMode).items.empty());
    for (const auto& [id, colour] : view.colours) EXPECT_FALSE(colour.enabled || colour.painted) << id;
    // The check box itself and the rest stay usable.
    EXPECT_TRUE(view.checks.at(ids::kEmitLight).enabled);
    EXPECT_TRUE(view.fields.at(1248).enabled);
}

TEST_F(ParticlePresenterTest, CheckBoxesRebuildTheirFieldsFromScratch) {
    Fill();
    D().m_Termination = 0xF8;  // bits beyond the three boxes are not kept
    struct Case {
        std::set<int> on;
        std::uint32_t termination;
        std::int32_t gravity, sync, emitterPosition, dontDelete, bind;
    };
    // The three termination boxes share one bit field: "anim end" is bit value 1, the other two
    // together make 6, and all three make 7. The remaining boxes each have an integer field of
    // their own that holds 0 or 1.
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 0, 0},
        {{ids::kAnimEnd}, 1, 0, 0, 0, 0, 0},
        {{ids::kFadeOutEnd, ids::kBelowGround}, 6, 0, 0, 0, 0, 0},
        {{ids::kAnimEnd, ids::kFadeOutEnd, ids::kBelowGround, ids::kGravity, ids::kSync, ids::kEmitterPosition,
          ids::kDontDelete, ids::kBind},
         7,
         1,
         1,
         1,
         1,
         1},
    };
    for (const Case& c : cases) {
        std::map<int, bool> checks;
        // Each box gets an explicit entry, so an unticked one is sent as false instead of being
        // absent from the map.
        for (int id : ids::kChecks) checks[id] = c.on.count(id) != 0;
        // The two position boxes are opposites. The loop above has left this one false, as no case
        // lists it, so it is set here to the reverse of its partner.
        checks[ids::kParticlePosition] = !c.on.count(ids::kEmitterPosition);
        ASSERT_TRUE(presenter.StoreChecks(checks));
        EXPECT_EQ(D().m_Termination, c.termination);
        EXPECT_EQ(D().m_Gravity, c.gravity);
        EXPECT_EQ(D().m_Sync, c.sync);
        EXPECT_EQ(D().m_UseEmitterPosition, c.emitterPosition);
        EXPECT_EQ(D().m_DontDelete, c.dontDelete);
        EXPECT_EQ(D().m_Bind, c.bind);
        const ParticlePaneView view = presenter.Refresh();
        // The refresh splits the bits into boxes again: a stored 6 ticks fade-out end and below
        // ground and leaves anim end clear.
        for (int id : {ids::kAnimEnd, ids::kFadeOutEnd, ids::kBelowGround})
            EXPECT_EQ(view.checks.at(id).checked, c.on.count(id) != 0) << id;
        // The particle position box has no stored field of its own; it shows as ticked whenever
        // m_UseEmitterPosition is 0.
        EXPECT_EQ(view.checks.at(ids::kParticlePosition).checked, c.emitterPosition == 0);
    }
}

// Each list's items against the stored values, both ways; an item of -1 leaves the field.
TEST_F(ParticlePresenterTest, ListsMapTheirItemsToStoredValues) {
    Fill();
    // The pointer to member lets one loop set and read a different field of the record for each
    // row.
    struct Case {
        int list;
        int item;
        std::int32_t EmitterDescriptionRecord::*field;
        std::int32_t value;
    };
    using R = EmitterDescriptionRecord;
    // Items and stored values often differ, so an item index must not be written to the record
    // directly. The core shapes are swapped, animation items 0 to 3 store 0, 3, 1 and 2, and
    // fade-out items 1 and 2 store 3 and 4. With two meshes, item 2 is the entry after the last
    // mesh and stores -1.
    const Case cases[] = {
        {ids::kCoreShape, 0, &R::m_CoreShape, 1},
        {ids::kCoreShape, 1, &R::m_CoreShape, 0},
        {ids::kPlacement, 7, &R::m_Placement, 7},
        {ids::kAnimationMode, 0, &R::m_AnimationMode, 0},
        {ids::kAnimationMode, 1, &R::m_AnimationMode, 3},
        {ids::kAnimationMode, 2, &R::m_AnimationMode, 1},
        {ids::kAnimationMode, 3, &R::m_AnimationMode, 2},
        {ids::kFadeInMode, 2, &R::m_FadeInMode, 2},
        {ids::kFadeOutMode, 0, &R::m_FadeOutMode, 0},
        {ids::kFadeOutMode, 1, &R::m_FadeOutMode, 3},
        {ids::kFadeOutMode, 2, &R::m_FadeOutMode, 4},
        {ids::kAIController, 0, &R::m_AIController, -1},
        {ids::kAIController, 1, &R::m_AIController, 103},
        {ids::kLightMode, 2, &R::m_LightMode, 2},
        {ids::kParticleMesh, 1, &R::m_ParticleMesh, 1},
        {ids::kParticleMesh, 2, &R::m_ParticleMesh, -1},  // "Unassigned"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.list << " item " << c.item);
        // 55 is not the expected value of any row, so a store that left the field alone would be
        // noticed, even where the expected value is 0.
        D().*c.field = 55;
        ASSERT_TRUE(presenter.StoreLists({{c.list, c.item}}));
        EXPECT_EQ(D().*c.field, c.value);
        // This checks the reverse mapping: after animation item 1 has stored 3, the refresh must
        // turn 3 back into item 1.
        EXPECT_EQ(presenter.Refresh().lists.at(c.list).selection, c.item);
        // No item: the field stays.
        ASSERT_TRUE(presenter.StoreLists({{c.list, -1}}));
        EXPECT_EQ(D().*c.field, c.value);
    }
    const ParticlePaneView view = presenter.Refresh();
    // Meshes are listed in scene order with "Unassigned" last, so a mesh's item index equals its
    // stored index and the last item moves as meshes are added.
    EXPECT_EQ(view.lists.at(ids::kParticleMesh).items,
              (std::vector<std::wstring>{L"Spark", L"Smoke Puff", L"Unassigned"}));
    EXPECT_EQ(view.lists.at(ids::kCoreShape).items, (std::vector<std::wstring>{L"Cube Emitter", L"Spherical Emitter"}));
    EXPECT_EQ(view.lists.at(ids::kAIController).items, (std::vector<std::wstring>{L"None", L"Fire Weapon"}));
}

// Stored values outside their lists show no entry, or the unassigned one, and are never followed.
TEST_F(ParticlePresenterTest, StoredValuesOutsideTheirListsShowNoEntry) {
    Fill();
    struct Case {
        int list;
        std::int32_t EmitterDescriptionRecord::*field;
        std::int32_t value;
        int shown;
    };
    using R = EmitterDescriptionRecord;
    // With two meshes the valid indices are 0 and 1. Both -1 and 2 show as "Unassigned", which is
    // item 2, while 3 and -7 select nothing. Fade-out 1 has no entry either, because that list
    // stores only 0, 3 and 4.
    const Case cases[] = {
        {ids::kParticleMesh, &R::m_ParticleMesh, -1, 2},  // "Unassigned"
        {ids::kParticleMesh, &R::m_ParticleMesh, 2, 2},   // the mesh count: "Unassigned"
        {ids::kParticleMesh, &R::m_ParticleMesh, 3, -1},   {ids::kParticleMesh, &R::m_ParticleMesh, -7, -1},
        {ids::kCoreShape, &R::m_CoreShape, 5, -1},         {ids::kPlacement, &R::m_Placement, 8, -1},
        {ids::kAnimationMode, &R::m_AnimationMode, 9, -1}, {ids::kFadeOutMode, &R::m_FadeOutMode, 1, -1},
        {ids::kAIController, &R::m_AIController, 102, -1}, {ids::kLightMode, &R::m_LightMode, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.list << " value " << c.value);
        // Written straight into the record, because the lists offer no item that would store such
        // a value.
        D().*c.field = c.value;
        EXPECT_EQ(presenter.Refresh().lists.at(c.list).selection, c.shown);
        // Cleared so that an out-of-range value does not stay in the record while the next row
        // refreshes.
        D().*c.field = 0;
    }

    // A stale selection shows the add item and edits nothing.
    scene->selectedEmitterDescription = 2;
    const ParticlePaneView view = presenter.Refresh();
    EXPECT_EQ(view.descriptionItem, 2);
    EXPECT_FALSE(view.fields.at(1248).enabled);
    EXPECT_EQ(presenter.Selected(), nullptr);
    presenter.Type(1248, L"9");
    EXPECT_FALSE(presenter.Step(1249, -1).has_value());
    EXPECT_FALSE(presenter.StoreChecks({}));
    // Every description is checked, not only the first, so that an edit landing on some other
    // record would show.
    for (const EmitterDescriptionRecord* d : scene->emitterDescriptions) EXPECT_FLOAT_EQ(d->m_Width, 1.0f);
    // Choosing the add item from there adds one.
    EXPECT_TRUE(presenter.ChooseDescription(2));
    EXPECT_EQ(scene->selectedEmitterDescription, 2);
}

TEST_F(ParticlePresenterTest, AColourChosenIsStoredInItsButtonsTriple) {
    Fill();
    // Channels from 0 to 255 are stored as fractions of 255, so 51 becomes 51 / 255 = 0.2, and the
    // refresh turns it back into 51.
    presenter.StoreColour(ids::kColourEndMin, 255, 0, 51);
    EXPECT_FLOAT_EQ(D().m_LightColourEndMin.x, 1.0f);
    EXPECT_FLOAT_EQ(D().m_LightColourEndMin.y, 0.0f);
    EXPECT_FLOAT_EQ(D().m_LightColourEndMin.z, 0.2f);
    EXPECT_EQ(presenter.Refresh().colours.at(ids::kColourEndMin).colour, (SwatchColour{255, 0, 51}));
    // The neighbouring triple is checked in green because the chosen colour has green 0; written
    // to the wrong button's triple, it would replace this 1.0.
    EXPECT_FLOAT_EQ(D().m_LightColourEndMax.y, 1.0f);
}

TEST_F(ParticlePresenterTest, WithoutASceneNothingIsShownOrChanged) {
    // The cast gives the lambda the return type SceneRecord* instead of std::nullptr_t.
    ParticleEmitterPresenter none{[] { return static_cast<Zelta::SceneRecord*>(nullptr); }};
    EXPECT_FALSE(none.Refresh().hasScene);
    // Item 0 would be the add item of an empty list, but without a scene there is nothing to add
    // to, so the call reports no change.
    EXPECT_FALSE(none.ChooseDescription(0));
    EXPECT_FALSE(none.StoreLists({}));
}

}  // namespace

namespace Zelta::testing {

// The real particle manager and emitter: a particle already flying starts to fall at the next
// update once the pane ticks "Gravity"; nothing is rebuilt.
class ParticlePaneLive : public ParticleTest {
protected:
    void SetUp() override {
        ParticleTest::SetUp();
        // The scene holds the address of the fixture's record, so what the pane stores goes into
        // that same object and not into a copy.
        scene.emitterDescriptions.push_back(&record);
        scene.selectedEmitterDescription = 0;
    }
    void TearDown() override {
        // The scene only borrows the record, so the pointer is dropped before the base fixture
        // tears down.
        scene.emitterDescriptions.clear();
        ParticleTest::TearDown();
    }
    SceneRecord scene;
    ParticleEmitterPresenter presenter{[this] { return &scene; }};
};

TEST_F(ParticlePaneLive, ARunningEmitterFollowsGravityAtItsNextUpdate) {
    // No termination condition is set, so falling below ground, for one, cannot end the particle
    // while its height is being followed.
    record.m_Termination = 0;
    Particle::zeParticleEmitter* e = Make();
    ASSERT_NE(e, nullptr);
    Run(*e, 2);
    // This must stop the test on failure, since element 0 is read right after it and needs a live
    // particle.
    ASSERT_GE(Alive(*e), 1);
    zeIElement& p = Element(*e, 0);
    EXPECT_FLOAT_EQ(p.GetElementPosition().y, 6.0f);

    std::map<int, bool> checks;
    for (const auto& [id, check] : presenter.Refresh().checks) checks[id] = check.checked;
    checks[particle_pane::kGravity] = true;
    ASSERT_TRUE(presenter.StoreChecks(checks));
    // The record changes at once, while the particle does not move until the next Run.
    EXPECT_EQ(record.m_Gravity, 1);
    Run(*e, 1);
    EXPECT_GT(e->GetMotion(0)->fallSpeed, 0.0f);
    // The height is kept after the first update so the second can be compared with it: the
    // particle must go on falling, not just drop once.
    const float fallen = p.GetElementPosition().y;
    EXPECT_LT(fallen, 6.0f);
    Run(*e, 1);
    EXPECT_LT(p.GetElementPosition().y, fallen);
    // Still one emitter, so the edit reached the running one without a second being made.
    EXPECT_EQ(Particle::zeParticleManager::GetInstance()->GetEmitterCount(), 1);
}

}  // namespace Zelta::testing
