// The options pane without a window: its controls, what they show of the record, and what clicks,
// track bars and lists do to it, with and without an open scene.
#include "editor/OptionsModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/project/SceneTable.h"

namespace {

using Zelta::EditorOptions;

// An open scene for the length of a scope.
class OpenScene {
public:
    // Opening a scene means only that the global points at a table. The object must be a named
    // local: the scene closes when it goes out of scope, before its table is gone.
    OpenScene() { Zelta::g_SceneTable = &m_Table; }
    ~OpenScene() { Zelta::g_SceneTable = nullptr; }
    OpenScene(const OpenScene&) = delete;
    OpenScene& operator=(const OpenScene&) = delete;

private:
    Zelta::SceneTable m_Table;
};

// Checks the table of controls first, then that no two of its check boxes and lists share a field
// of the record.
TEST(OptionsModel, EveryControlWithItsIdentifierCaptionAndField) {
    using K = OptionsControlKind;
    struct Row {
        int id;
        std::wstring caption;
        OptionsControlKind kind;
        OptionsGroup group;
    };
    // The order counts as well, since the rows are compared with the controls index by index.
    const std::vector<Row> expected = {
        {1239, L"Edge Scrolling", K::Check, OptionsGroup::Camera},
        {1240, L"Invert Pitch", K::Check, OptionsGroup::Camera},
        {1241, L"Swap Rotate/Move", K::Check, OptionsGroup::Camera},
        {1249, L"Smooth", K::Check, OptionsGroup::Camera},
        {1251, L"Scroll Speed", K::Track, OptionsGroup::Camera},
        {1972, L"Rotation Speed", K::Track, OptionsGroup::Camera},
        {1973, L"Zoom Speed", K::Track, OptionsGroup::Camera},
        {1253, L"Scenery Detail", K::List, OptionsGroup::Detail},
        {1220, L"Coaster Detail", K::List, OptionsGroup::Detail},
        {1221, L"Particle Detail", K::List, OptionsGroup::Detail},
        {1222, L"Tree Detail", K::List, OptionsGroup::Detail},
        {1242, L"Reflect Scenery", K::Check, OptionsGroup::Water},
        {1244, L"Refract Scenery", K::Check, OptionsGroup::Water},
        {1245, L"Reflect Terrain", K::Check, OptionsGroup::Water},
        {1246, L"Refract Terrain", K::Check, OptionsGroup::Water},
        {1247, L"Reflect Trees", K::Check, OptionsGroup::Water},
        {1248, L"Refract Trees", K::Check, OptionsGroup::Water},
        {1250, L"Shadows Enabled", K::Check, OptionsGroup::Render},
        {1243, L"Antialias Enabled", K::Check, OptionsGroup::Render},
        {1252, L"Glow Effect Enabled", K::Check, OptionsGroup::Render},
    };
    // Stops the test on a different size, because the loop below uses one index for both lists.
    ASSERT_EQ(OptionsControls().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const OptionsControl& c = OptionsControls()[i];
        EXPECT_EQ(c.id, expected[i].id);
        EXPECT_EQ(c.caption, expected[i].caption);
        EXPECT_EQ(c.kind, expected[i].kind) << c.id;
        EXPECT_EQ(c.group, expected[i].group) << c.id;
        // The lookup must return the very element of the list, not a copy, so addresses are
        // compared.
        EXPECT_EQ(FindOptionsControl(c.id), &c);
    }
    EXPECT_EQ(FindOptionsControl(1000), nullptr);

    // Each check box and list edits its own field: set one, and only that one shows it.
    OpenScene scene;
    for (const OptionsControl& c : OptionsControls()) {
        // Track bars are left out: this part sets and reads whole-number flags and levels, while
        // the bars edit speeds.
        if (c.kind == K::Track) continue;
        EditorOptions record;
        // Many flags and all detail levels are on by default, so everything is set to 0 first;
        // otherwise a control that showed the wrong field could go unnoticed.
        for (const OptionsControl& other : OptionsControls())
            if (other.value) record.*other.value = 0;
        COptionsModel model(record);
        if (c.kind == K::Check) {
            EXPECT_TRUE(model.Click(c.id, true));
        } else {
            // Written straight into the record after the model was made, so the model has to read
            // the record itself and not a copy taken at the start. SelectDetails would set all
            // four lists at once.
            record.*c.value = 1;
        }
        for (const OptionsControl& other : OptionsControls()) {
            if (other.kind == K::Check) {
                EXPECT_EQ(model.IsChecked(other.id), other.id == c.id) << c.id << " " << other.id;
            }
            if (other.kind == K::List) {
                // 1 is "Medium" and differs from both the cleared 0 and the default 2, so it can
                // only come from the field just set.
                EXPECT_EQ(model.Selection(other.id), other.id == c.id ? 1 : 0) << c.id;
            }
        }
    }
}

TEST(OptionsModel, AFirstStartShowsTheDefaults) {
    EditorOptions record;
    const COptionsModel model(record);
    for (int bar : {1251, 1972, 1973}) EXPECT_EQ(model.TrackPosition(bar), 50);
    for (int list : {1253, 1220, 1221, 1222}) EXPECT_EQ(model.Selection(list), 2);  // "High"
    // The eight boxes here and the five below are all thirteen check boxes of the pane, so no
    // default goes unchecked.
    for (int on : {1239, 1241, 1249, 1245, 1246, 1250, 1243, 1252}) EXPECT_TRUE(model.IsChecked(on)) << on;
    for (int off : {1240, 1242, 1244, 1247, 1248}) EXPECT_FALSE(model.IsChecked(off)) << off;
    EXPECT_TRUE(model.IsEnabled(kGlowEffectId));
}

TEST(OptionsModel, TrackBarsShowTheSpeedTimesAHundredAndWriteItBack) {
    EditorOptions record;
    record.scrollSpeed = 0.29f;  // 28.99... x 100: shown as 29, so that moving another bar keeps it
    record.rotationSpeed = 1.0f;
    record.zoomSpeed = 0.0f;
    COptionsModel model(record);
    EXPECT_EQ(model.TrackPosition(1251), 29);
    EXPECT_EQ(model.TrackPosition(1972), 100);
    EXPECT_EQ(model.TrackPosition(1973), 0);

    // Track bars act without a scene too.
    model.Track(model.TrackPosition(1251), 35, model.TrackPosition(1973));
    EXPECT_EQ(record.scrollSpeed, 0.29f);
    EXPECT_EQ(record.rotationSpeed, 0.35f);
    EXPECT_EQ(record.zoomSpeed, 0.0f);
    // Positions outside 0 to 100 are held at the ends: -5 gives 0.0 and 250 gives 1.0.
    model.Track(-5, 250, 100);
    EXPECT_EQ(record.scrollSpeed, 0.0f);
    EXPECT_EQ(record.rotationSpeed, 1.0f);
    EXPECT_EQ(record.zoomSpeed, 1.0f);

    // While the dialog sets its bars, their moves write nothing.
    model.SetRefreshing(true);
    model.Track(10, 10, 10);
    // Still 1.0 from the call before, although position 10 was passed; the same call after the
    // flag is cleared writes 0.1.
    EXPECT_EQ(record.zoomSpeed, 1.0f);
    model.SetRefreshing(false);
    model.Track(10, 10, 10);
    EXPECT_EQ(record.zoomSpeed, 0.1f);
}

TEST(OptionsModel, ClicksAndListsActOnlyWithAScene) {
    EditorOptions record;
    COptionsModel model(record);
    // The return value tells the caller whether the record was changed, and false comes with a
    // record still equal to the defaults.
    EXPECT_FALSE(model.Click(1250, false));
    EXPECT_FALSE(model.SelectDetails({0, 0, 0, 0}));
    EXPECT_EQ(record, EditorOptions{});

    OpenScene scene;
    EXPECT_TRUE(model.Click(1250, false));
    EXPECT_EQ(record.shadows, 0);
    EXPECT_FALSE(model.Click(1251, false));  // a track bar is no check box
    // The four numbers stand for scenery, coaster, particle and tree detail. Entries run from 0 to
    // 2, so -1 and 7 name none of them, and those two fields end at 2.
    EXPECT_TRUE(model.SelectDetails({0, 1, -1, 7}));
    EXPECT_EQ(record.sceneryDetail, 0);
    EXPECT_EQ(record.coasterDetail, 1);
    EXPECT_EQ(record.particleDetail, 2);  // no selection: kept
    EXPECT_EQ(record.treeDetail, 2);
}

TEST(OptionsModel, GlowIsEnabledOnlyWhileAntialiasIsOn) {
    EditorOptions record;
    COptionsModel model(record);
    // Opened after the model was made: the model looks for a scene at each click, not once when it
    // is built.
    OpenScene scene;
    model.Click(1243, false);
    EXPECT_FALSE(model.IsEnabled(kGlowEffectId));
    // Greyed and unticked are separate states. Glow keeps its flag while antialias is off, so
    // turning antialias on again brings back the user's earlier choice.
    EXPECT_TRUE(model.IsChecked(kGlowEffectId));  // its flag stays
    EXPECT_EQ(record.glow, 1);
    // Antialias decides over the glow box only; the shadows box stays enabled.
    EXPECT_TRUE(model.IsEnabled(1250));
    model.Click(1243, true);
    EXPECT_TRUE(model.IsEnabled(kGlowEffectId));
}

}  // namespace
