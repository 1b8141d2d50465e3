// The water pane without a window, on a recording engine: the two states of the dialog, the
// switches reaching the engine root, the arrows' 0.01 step, the commit on losing the focus, the
// fog colours' two ranges, and a scene without a water record taken as no scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tools/ToolKit.h"
#include "editor/tools/WaterPresenter.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "engine/project/WaterDescriptionRecord.h"
#include "sys/os/ErrorSink.h"
#include "tests/editor/tools/TerrainToolFakes.h"

namespace {

using Field = WaterPresenter::Field;

// Runs a WaterPresenter against one water record that the fixture owns, and checks three results:
// the values in the record, the view the dialog would show, and the list of engine calls. SetUp
// hangs the record on a scene in slot 0 of the table and points the global table at it, which is
// how the presenter finds it. A user action goes in through an On... method or StepField, changes
// the record, and is then read back from the view. The global table pointer and the refresh flag
// outlive a test, so TearDown puts both back.
class Water : public ::testing::Test {
protected:
    void SetUp() override {
        water.m_Enabled = 1;
        water.m_HeightLevel = 35.0f;
        water.m_WaterSpeed = 1.5f;
        water.m_WaterScale = 2.0f;
        water.m_ReflectMeshes = 1;
        water.m_ReflectScale = 0.25f;
        // Refraction is off but still has a nonzero scale, so a test can tell an emptied box from
        // a lost value.
        water.m_RefractMeshes = 0;
        water.m_RefractScale = 0.75f;
        water.m_ReflectSun = 1;
        water.m_SunBrightness = 3.0f;
        water.m_FresnelAmount = 0.5f;
        water.m_SurfaceFogColour = {10.9f, 20.0f, 300.0f};
        water.m_WaterFogColour = {0.5f, 0.25f, 1.0f};
        scene.water = &water;
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
    }
    void TearDown() override {
        scene.water = nullptr;
        Zelta::g_SceneTable = nullptr;
        g_bRefreshingDialogs = 0;
    }

    Zelta::Water::zeWaterData water;
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    RecordingTerrainTools engine;
    sys::os::RecordingErrorSink sink;
    // Members are destroyed in reverse order, so the sink outlives the scope that installs it, and
    // the engine outlives the tool built on it.
    sys::os::ScopedErrorSink scopedSink{sink};
    WaterPresenter tool{engine};
};

TEST_F(Water, TheWaterOnShowsEveryFieldAndTheStrengthsOnlyUnderTheirSwitches) {
    tool.InitDialog();
    const WaterPresenter::View& view = tool.GetView();
    EXPECT_TRUE(view.enabledChecked);
    // The order is height, speed, scale, reflect scale, refract scale, sun brightness, Fresnel.
    // Index 4 is empty because refraction is off, although 0.75 is stored.
    EXPECT_EQ(view.texts, (std::array<std::wstring, 7>{L"35.00", L"1.50", L"2.00", L"0.25", L"", L"3.00", L"0.50"}));
    EXPECT_EQ(view.fieldEnabled, (std::array<bool, 7>{true, true, true, true, false, true, true}));
    // The order is reflect meshes, refract meshes, reflect sun, reflect sky.
    EXPECT_EQ(view.options, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(view.optionEnabled, (std::array<bool, 4>{true, true, true, true}));
    EXPECT_TRUE(view.coloursEnabled);
    // Surface fog is stored on a 0 to 255 scale. The fraction is cut, not rounded, so 10.9 shows
    // as 10, and 300 is held at 255.
    EXPECT_EQ(view.surfaceFog, (SwatchColour{10, 20, 255}));
    // Water fog is stored from 0 to 1 and multiplied by 255 for the swatch: 0.5 gives 127.5, cut
    // to 127, and 0.25 gives 63.75, cut to 63.
    EXPECT_EQ(view.waterFog, (SwatchColour{127, 63, 255}));
    EXPECT_EQ(water.m_RefractScale, 0.75f) << "an empty box keeps its value";
}

TEST_F(Water, UncheckingEnabledTurnsTheEffectsOffDisablesTheRestAndEmptiesTheEdits) {
    tool.InitDialog();
    tool.OnEnabled(false);
    EXPECT_EQ(water.m_Enabled, 0);
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"water effects 0"}));
    const WaterPresenter::View& off = tool.GetView();
    // The Enabled box stays usable while everything else is disabled, since it is the way to turn
    // the water back on.
    EXPECT_TRUE(off.enabledEnabled);
    EXPECT_FALSE(off.enabledChecked);
    EXPECT_EQ(off.texts, (std::array<std::wstring, 7>{}));
    EXPECT_EQ(off.fieldEnabled, (std::array<bool, 7>{}));
    EXPECT_EQ(off.options, (std::array<bool, 4>{}));
    EXPECT_EQ(off.optionEnabled, (std::array<bool, 4>{}));
    EXPECT_FALSE(off.coloursEnabled);
    EXPECT_FALSE(off.surfaceFog.has_value());

    tool.OnEnabled(true);
    EXPECT_EQ(engine.calls.back(), "water effects 1");
    // Switching off empties only the view. The record keeps its numbers, so switching on can fill
    // the boxes from it again.
    EXPECT_EQ(tool.GetView().texts[0], L"35.00") << "the stored values come back";
}

// A scene whose record holds no look (all zeros) gets one the first time the water is turned on,
// so the surface is not black and still; a record with a look of its own keeps it.
TEST_F(Water, TurningOnAnEmptyRecordStartsFromALook) {
    // Assigning in place keeps the address, so the scene still points at this record.
    water = {};
    water.m_HeightLevel = 12.0f;
    tool.OnEnabled(true);
    EXPECT_EQ(water.m_Enabled, 1);
    // The height set beforehand survives while the empty values around it are filled in.
    EXPECT_EQ(water.m_HeightLevel, 12.0f);
    EXPECT_GT(water.m_WaterSpeed, 0.0f);
    EXPECT_GT(water.m_WaterScale, 0.0f);
    EXPECT_GT(water.m_WaterFogColour[2], 0.0f);
    EXPECT_GT(water.m_SurfaceFogColour[2], 0.0f);
    // The mesh switches of the new look reach the engine before the effects are turned on.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"reflect meshes 1", "refract meshes 1", "water effects 1"}));
    const WaterPresenter::View& view = tool.GetView();
    EXPECT_EQ(view.texts[0], L"12.00");
    EXPECT_NE(view.texts[1], L"0.00");
    EXPECT_NE(view.waterFog, (SwatchColour{0, 0, 0}));

    const float speed = water.m_WaterSpeed;
    // Doubling gives a value that differs from the starting look, so filling the record in a
    // second time would show up here.
    water.m_WaterSpeed = speed * 2;
    tool.OnEnabled(false);
    tool.OnEnabled(true);
    EXPECT_EQ(water.m_WaterSpeed, speed * 2) << "a look of its own is kept";
}

TEST_F(Water, TheOptionBoxesStoreAllFourAndOnlyTheMeshSwitchesReachTheRoot) {
    tool.OnOptions({false, true, false, true});
    EXPECT_EQ(water.m_ReflectMeshes, 0);
    EXPECT_EQ(water.m_RefractMeshes, 1);
    EXPECT_EQ(water.m_ReflectSun, 0);
    EXPECT_EQ(water.m_ReflectSky, 1);
    // The sun and sky options end up in the record alone, with no engine call.
    EXPECT_EQ(engine.calls, (std::vector<std::string>{"reflect meshes 0", "refract meshes 1"}));
    const WaterPresenter::View& view = tool.GetView();
    EXPECT_EQ(view.texts[3], L"") << "Reflect Scale empty while its switch is off";
    EXPECT_FALSE(view.fieldEnabled[3]);
    EXPECT_EQ(water.m_ReflectScale, 0.25f) << "its value kept";
    EXPECT_EQ(view.texts[4], L"0.75");
    EXPECT_TRUE(view.fieldEnabled[4]);
}

TEST_F(Water, AnArrowClickMovesTheFieldByAHundredthAndShowsTwoDecimals) {
    struct Case {
        Field field;
        int delta;
        float expected;
        const wchar_t* text;
    };
    // The rows share one record and run in order, so the second starts from the first one's 1.51.
    // The sign is reversed, as with a spin control: the field changes by -0.01 times the delta, so
    // -3 takes 0.50 to 0.53.
    const Case cases[] = {
        {Field::WaterSpeed, -1, 1.51f, L"1.51"},  // up
        {Field::WaterSpeed, 1, 1.50f, L"1.50"},   // down again
        {Field::HeightLevel, 1, 34.99f, L"34.99"}, {Field::Fresnel, -3, 0.53f, L"0.53"},
        {Field::RefractScale, -1, 0.76f, L"0.76"},  // stepped even while its box is off
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tool.StepField(c.field, c.delta), c.text);
        // The last arm takes any field not named above it, so a row for another field needs an arm
        // of its own.
        const float stored = c.field == Field::WaterSpeed    ? water.m_WaterSpeed
                             : c.field == Field::HeightLevel ? water.m_HeightLevel
                             : c.field == Field::Fresnel     ? water.m_FresnelAmount
                                                             : water.m_RefractScale;
        // Steps of 0.01 have no exact float form, hence the tolerance.
        EXPECT_NEAR(stored, c.expected, 1e-5f) << static_cast<int>(c.field);
    }
}

TEST_F(Water, AnEditStoresWhatWasTypedOnLosingTheFocusButNotDuringARefresh) {
    tool.OnFieldCommit(Field::WaterScale, L"12.5");
    EXPECT_EQ(water.m_WaterScale, 12.5f);
    tool.OnFieldCommit(Field::SunBrightness, L"bright");
    EXPECT_EQ(water.m_SunBrightness, 0.0f) << "not a number stores 0";
    tool.OnFieldCommit(Field::HeightLevel, L"-4.25m");
    EXPECT_EQ(water.m_HeightLevel, -4.25f) << "the leading number, no limits";
    {
        // The refresh flag is up until the closing brace, and both calls inside are ignored: the
        // scale stays 12.5 and the water stays on.
        DialogRefreshScope refreshing;
        tool.OnFieldCommit(Field::WaterScale, L"99");
        tool.OnEnabled(false);
    }
    EXPECT_EQ(water.m_WaterScale, 12.5f);
    EXPECT_EQ(water.m_Enabled, 1);
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(Water, PureRedStoresTwoFiftyFiveForTheSurfaceFogAndOneForTheWaterFog) {
    // One answer is used per colour dialog, in this order; the empty third one is a cancel.
    sink.colourAnswers = {sys::os::Colour{255, 0, 0}, sys::os::Colour{255, 0, 0}, std::nullopt};
    tool.OnFogColour(WaterPresenter::Fog::Surface);
    EXPECT_EQ(water.m_SurfaceFogColour, (std::array<float, 3>{255.0f, 0.0f, 0.0f}));
    tool.OnFogColour(WaterPresenter::Fog::Water);
    EXPECT_EQ(water.m_WaterFogColour, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(tool.GetView().surfaceFog, (SwatchColour{255, 0, 0}));
    EXPECT_EQ(tool.GetView().waterFog, (SwatchColour{255, 0, 0}));
    tool.OnFogColour(WaterPresenter::Fog::Water);
    EXPECT_EQ(water.m_WaterFogColour, (std::array<float, 3>{1.0f, 0.0f, 0.0f})) << "a cancel keeps it";
    EXPECT_TRUE(sink.unscripted.empty());
}

TEST_F(Water, ASceneWithoutAWaterRecordIsTreatedAsNoScene) {
    // The first pass has a scene without a water record, the second has no scene table at all.
    // Both must behave alike.
    for (bool withScene : {true, false}) {
        scene.water = nullptr;
        if (!withScene) Zelta::g_SceneTable = nullptr;
        WaterPresenter fresh{engine};
        EXPECT_EQ(fresh.InitDialog(), 1);
        fresh.OnEnabled(false);
        fresh.OnOptions({false, false, false, false});
        EXPECT_EQ(fresh.StepField(Field::WaterSpeed, -1), L"");
        fresh.OnFieldCommit(Field::WaterSpeed, L"4");
        fresh.OnFogColour(WaterPresenter::Fog::Surface);
        EXPECT_FALSE(fresh.GetView().enabledEnabled);
        EXPECT_TRUE(engine.calls.empty());
        EXPECT_TRUE(sink.colourRequests.empty()) << "no dialog without a record";
    }
    // The detached record still belongs to the fixture, so it can show that none of the calls
    // wrote to it.
    EXPECT_EQ(water.m_Enabled, 1);
    EXPECT_EQ(water.m_WaterSpeed, 1.5f);
}

}  // namespace
