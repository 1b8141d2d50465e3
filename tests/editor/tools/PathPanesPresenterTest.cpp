// The path properties and path objects panes without a window: geometry buttons that keep one
// part, sizes limited and mapped to trackbars, the path command each change sends; the presets a
// picked library item adds, the entry edits' limits, selection and deletion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/tools/PathObjectsPresenter.h"
#include "editor/tools/PathPropertiesPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorArguments.h"
#include "sys/os/ErrorSink.h"

namespace {

using Part = PathPropertiesPresenter::Part;
using Field = PathObjectsPresenter::Field;

// The path commands sent, as (code, value).
struct Commands {
    // Commands in the order they went out; tests that count several rounds clear the list between
    // them.
    std::vector<std::pair<std::int32_t, std::int32_t>> sent;
    // The returned function captures this object's address, so a Commands must outlive the
    // presenter holding the function and must not be moved or copied meanwhile.
    std::function<void(std::intptr_t)> Sender() {
        return [this](std::intptr_t argument) {
            // The argument is the address of a record. Both fields are copied out at once, so the
            // sender's record need only live for the duration of the call.
            const auto* record = reinterpret_cast<const PathCommandRecord*>(argument);
            sent.push_back({record->code, record->value});
        };
    }
};

class PathProperties : public ::testing::Test {
protected:
    // The presenter acts only while a scene table is set; an empty one is enough for these tests.
    void SetUp() override { Zelta::g_SceneTable = &table; }
    // The table dies with the fixture, so the global is cleared to keep it from dangling into the
    // next test.
    void TearDown() override { Zelta::g_SceneTable = nullptr; }

    // Members are built in this order and destroyed in reverse: the presenter comes last because
    // it works on the settings and the command list above it.
    Zelta::SceneTable table;
    Zelta::zePathSettings settings;
    Commands commands;
    PathPropertiesPresenter path{settings, commands.Sender()};
};

// In the flags, 0x1 is the road, 0x2 fence A, 0x4 fence B and 0x18 the sides, whose two bits go on
// and off together. Unchecking sides in 0x19 leaves 0x1 and is taken; in 0x18 it would leave 0, so
// it is refused and the flags stay.
TEST_F(PathProperties, GeometryButtonsKeepAtLeastOnePart) {
    struct Case {
        const char* what;
        std::int32_t flags, control;
        bool checked;
        std::int32_t flagsAfter;
        bool taken;
    };
    const std::vector<Case> cases{
        {"the only part, road, unchecked", 0x1, 1125, false, 0x1, false},
        {"road unchecked beside a fence", 0x3, 1125, false, 0x2, true},
        {"the only parts, sides, unchecked", 0x18, 1103, false, 0x18, false},
        {"sides checked", 0x1, 1103, true, 0x19, true},
        {"sides unchecked beside a road", 0x19, 1103, false, 0x1, true},
        {"fence B checked", 0x1, 1102, true, 0x5, true},
        {"fence A unchecked beside fence B", 0x6, 1101, false, 0x4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flags are set directly for each row, so no case depends on the one before.
        settings.m_PartFlags = c.flags;
        commands.sent.clear();
        EXPECT_EQ(path.OnGeometryButton(c.control, c.checked), c.taken);
        EXPECT_EQ(settings.m_PartFlags, c.flagsAfter);
        // A taken click sends exactly one {0, 0}; a refused one sends nothing.
        EXPECT_EQ(commands.sent, (c.taken ? decltype(commands.sent){{0, 0}} : decltype(commands.sent){}));
    }
}

TEST_F(PathProperties, SizesAreLimitedWrittenBackAndPutOnTheTrackbars) {
    // All five part bits are on, so every row has a live size and trackbar.
    settings.m_PartFlags = 0x1f;
    // The returned text is what the edit box must be corrected to: 250 is cut to the road's upper
    // limit of 200.
    EXPECT_EQ(path.OnEditText(Part::Road, L"250"), std::optional<std::wstring>(L"200"));
    EXPECT_FLOAT_EQ(settings.m_Width, 200.0f);
    EXPECT_EQ(path.OnEditText(Part::Fence, L"0.5"), std::optional<std::wstring>(L"1.0"));
    EXPECT_FLOAT_EQ(settings.m_WallHeight, 1.0f);
    // 55 lies within the limits, so there is no text to write back, yet the value is stored and
    // its command sent.
    EXPECT_EQ(path.OnEditText(Part::Side, L"55"), std::nullopt);
    EXPECT_FLOAT_EQ(settings.m_VergeWidth, 55.0f);
    const PathPropertiesPresenter::View view = path.Refresh();
    // The road's trackbar has one step for two units (200 gives 100), the fence's five steps for
    // one unit (1.0 gives 5), and the side's one step for one unit.
    EXPECT_EQ(view.sliders, (std::array<int, 3>{100, 5, 55}));
    // One command for each edit, whether limited or not; Refresh adds none.
    EXPECT_EQ(commands.sent.size(), 3u);

    // One up click on the fence spin adds 0.1.
    settings.m_WallHeight = 4.0f;
    EXPECT_EQ(path.OnSpin(Part::Fence, -1), L"4.1");
    EXPECT_NEAR(settings.m_WallHeight, 4.1f, 1e-6f);
    // A positive spin step lowers the value: the road goes from 200 to 199, in whole units.
    EXPECT_EQ(path.OnSpin(Part::Road, 1), L"199");
    EXPECT_EQ(commands.sent.size(), 5u);
}

TEST_F(PathProperties, ATrackbarMoveStoresItsSizeAndSendsOnce) {
    settings.m_PartFlags = 0x18;
    // 16 and 20 are the positions of the present width 32 and fence height 4.0, so only the side's
    // 37 is a new size.
    const auto texts = path.OnSliders({16, 20, 37});
    EXPECT_FLOAT_EQ(settings.m_VergeWidth, 37.0f);
    // The text is padded on the left to three characters.
    EXPECT_EQ(texts[2], std::optional<std::wstring>(L" 37"));
    // The road and fence rows are off: untouched.
    EXPECT_FLOAT_EQ(settings.m_Width, 32.0f);
    EXPECT_FLOAT_EQ(settings.m_WallHeight, 4.0f);
    EXPECT_EQ(commands.sent, (decltype(commands.sent){{0, 0}}));
    // Unchanged positions send nothing.
    path.OnSliders({16, 20, 37});
    // The first call stored 37, so the second finds nothing to change and the count stays at one.
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(PathProperties, TheViewFollowsTheFlags) {
    settings.m_PartFlags = 0x4;
    settings.m_WallStyle = 1;
    PathPropertiesPresenter::View view = path.Refresh();
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(view.checked, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_EQ(view.rowEnabled, (std::array<bool, 3>{false, true, false}));
    // A row whose part is off shows an empty text, not its stored size.
    EXPECT_EQ(view.texts, (std::array<std::wstring, 3>{L"", L"4.0", L""}));
    EXPECT_EQ(view.fenceType, std::optional<std::int32_t>(PathPropertiesPresenter::kWall));
    // With no part set at all, the buttons are disabled and no fence type is reported, although
    // the wall style is still stored.
    settings.m_PartFlags = 0;
    view = path.Refresh();
    EXPECT_FALSE(view.buttonsEnabled);
    EXPECT_EQ(view.fenceType, std::nullopt);

    // The fence type is stored even with no fence bit set: the style goes from 1 to 0. The single
    // command also shows that neither Refresh sent one.
    path.OnFenceType(PathPropertiesPresenter::kRail);
    EXPECT_EQ(settings.m_WallStyle, 0);
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(PathProperties, NothingHappensWithoutAScene) {
    Zelta::g_SceneTable = nullptr;
    // Without a scene the click still returns true, but flags and width keep their defaults of 1
    // and 32 and nothing is sent.
    EXPECT_TRUE(path.OnGeometryButton(1102, true));
    EXPECT_EQ(path.OnEditText(Part::Road, L"500"), std::nullopt);
    EXPECT_EQ(settings.m_PartFlags, 1);
    EXPECT_FLOAT_EQ(settings.m_Width, 32.0f);
    EXPECT_TRUE(commands.sent.empty());
}

class PathObjects : public ::testing::Test {
protected:
    void SetUp() override { Zelta::g_SceneTable = &table; }
    void TearDown() override { Zelta::g_SceneTable = nullptr; }

    Zelta::SceneTable table;
    Zelta::zePathSettings settings;
    // Nonzero means a path is selected; the presenter reads this variable and the next one live,
    // so tests may set them directly.
    std::uint8_t pathSelected = 1;
    // Index into m_PathObjects, with -1 for no entry.
    std::int32_t selected = -1;
    Commands commands;
    sys::os::RecordingErrorSink sink;
    // Refers to the sink above it, so it must be declared after it and go away before it.
    sys::os::ScopedErrorSink scopedSink{sink};
    PathObjectsPresenter objects{settings, pathSelected, selected, commands.Sender()};
};

TEST_F(PathObjects, PresetsAddTheirEntries) {
    // The fields an entry is expected to take from its preset. Origin 1 is kCenter; presets with
    // two entries use 0 and 2, with separations of opposite sign.
    struct Entry {
        float separation, distance;
        std::int32_t button;
        std::uint8_t randomDirection;
        std::int32_t origin;
    };
    struct Case {
        std::int32_t category;
        const wchar_t* name;
        std::vector<Entry> entries;
    };
    // In category 0 the whole name picks the preset: "Oak" adds two entries, "Oak Unknown" none.
    // An unknown category adds none either, even for a known name such as "Aspen".
    const std::vector<Case> cases{
        {0, L"Aspen", {{-10, 100, 1220, 1, 0}, {10, 100, 1220, 1, 2}}},
        {0, L"Mesquite", {{-5, 30, 1220, 1, 0}, {5, 30, 1220, 1, 2}}},
        {0, L"Hedge", {{5, 40, 1220, 0, 0}, {-5, 40, 1220, 0, 2}}},
        {0, L"Oak Unknown", {}},
        // The Tree Library we ship.
        {0, L"Oak", {{-10, 100, 1220, 1, 0}, {10, 100, 1220, 1, 2}}},
        {0, L"Palm", {{-10, 100, 1220, 1, 0}, {10, 100, 1220, 1, 2}}},
        {0, L"Shrub", {{-5, 30, 1220, 1, 0}, {5, 30, 1220, 1, 2}}},
        {0, L"Box Hedge", {{5, 40, 1220, 0, 0}, {-5, 40, 1220, 0, 2}}},
        {1, L"Streetlamp", {{7, 63, 1221, 0, 0}, {-7, 63, 1221, 0, 2}}},
        {1, L"Bench", {{7, 63, 1221, 0, 1}}},
        {2, L"Spot", {{7, 63, 1222, 0, 0}, {-7, 63, 1222, 0, 2}}},
        {3, L"Smoke", {{0, 63, 1223, 0, 0}}},
        {4, L"Arch", {{0, 63, 1170, 0, 0}}},
        {5, L"Aspen", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)) + " in " + std::to_string(c.category));
        settings.m_PathObjects.clear();
        commands.sent.clear();
        // The result is 1 even when the preset adds nothing, so it does not tell whether entries
        // were added.
        EXPECT_EQ(objects.SelectPreset(c.category, c.name), 1);
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // counter.
        ASSERT_EQ(settings.m_PathObjects.size(), c.entries.size());
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            const Zelta::zeTrainFileItem& item = settings.m_PathObjects[i];
            EXPECT_EQ(item.meshDescIndex, -1);
            EXPECT_FLOAT_EQ(item.offsetX, c.entries[i].separation);
            EXPECT_FLOAT_EQ(item.offsetY, 0.0f);
            EXPECT_FLOAT_EQ(item.offsetZ, 0.0f);
            EXPECT_FLOAT_EQ(item.distance, c.entries[i].distance);
            EXPECT_EQ(item.kindCode, c.entries[i].button);
            EXPECT_EQ(item.enlarge, 0);
            EXPECT_EQ(item.turn, c.entries[i].randomDirection);
            EXPECT_EQ(item.origin, c.entries[i].origin);
            EXPECT_EQ(item.name, c.name);
        }
        // Adding entries does not select them.
        EXPECT_EQ(selected, -1);
        // A preset sends one command however many entries it adds, and none when it adds nothing.
        EXPECT_EQ(commands.sent.size(), c.entries.empty() ? 0u : 1u);
        if (!commands.sent.empty()) {
            EXPECT_EQ(commands.sent[0], (std::pair<std::int32_t, std::int32_t>{1, 0}));
        }
    }
}

TEST_F(PathObjects, ANameTooLongForAnEntryIsRefusedWithAMessage) {
    // 255 characters is the longest name accepted; one more adds no entry and reports one message.
    objects.SelectPreset(1, std::wstring(255, L'n'));
    EXPECT_EQ(settings.m_PathObjects.size(), 1u);
    objects.SelectPreset(1, std::wstring(256, L'n'));
    EXPECT_EQ(settings.m_PathObjects.size(), 1u);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, PathObjectsPresenter::kNameTooLong);
    selected = 0;
    // The limit holds for renaming too: the entry keeps its old name and no command goes out.
    objects.SetSelectedName(std::wstring(300, L'x'));
    EXPECT_EQ(settings.m_PathObjects[0].name, std::wstring(255, L'n'));
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(PathObjects, EntryEditsAreLimited) {
    objects.SelectPreset(0, L"Aspen");
    objects.OnListClick(1);
    // The distance has a lower limit of 1, and its text is padded to three characters.
    EXPECT_EQ(objects.OnEditText(Field::Distance, L"0"), std::optional<std::wstring>(L"  1"));
    EXPECT_FLOAT_EQ(settings.m_PathObjects[1].distance, 1.0f);
    // The separation is limited to 999 either way, so its sign survives the limit.
    EXPECT_EQ(objects.OnEditText(Field::Separation, L"1500"), std::optional<std::wstring>(L"999"));
    EXPECT_EQ(objects.OnEditText(Field::Separation, L"-1500"), std::optional<std::wstring>(L"-999"));
    EXPECT_FLOAT_EQ(settings.m_PathObjects[1].offsetX, -999.0f);
    EXPECT_EQ(objects.OnSpin(Field::Distance, -1), std::optional<std::wstring>(L"  2"));
    objects.OnRandomScale(true);
    objects.OnOrigin(PathObjectsPresenter::kCenter);
    EXPECT_EQ(settings.m_PathObjects[1].enlarge, 1);
    EXPECT_EQ(settings.m_PathObjects[1].origin, 1);
    // One for the preset, three for the text edits, one for the spin, one for the random scale and
    // one for the origin; the list click sends none.
    EXPECT_EQ(commands.sent.size(), 7u);
    // The first entry is untouched.
    EXPECT_FLOAT_EQ(settings.m_PathObjects[0].distance, 100.0f);
}

TEST_F(PathObjects, AClickOnEmptyListSpaceDeselectsAndDisablesTheEntryControls) {
    objects.SelectPreset(0, L"Aspen");
    std::vector<std::int32_t> shown;
    objects.showCategory = [&](std::int32_t category) { shown.push_back(category); };
    // Selecting an entry also calls showCategory with the entry's category, here 0 for the tree
    // preset.
    objects.OnListClick(0);
    PathObjectsPresenter::View view = objects.Refresh();
    EXPECT_TRUE(view.entryEnabled);
    EXPECT_EQ(view.selection, 0);
    EXPECT_EQ(view.distance, L"100");
    EXPECT_EQ(view.separation, L"-10");
    EXPECT_EQ(view.origin, std::optional<std::int32_t>(0));
    EXPECT_TRUE(view.randomDirection);
    EXPECT_EQ(shown, std::vector<std::int32_t>{0});

    objects.OnListClick(-1);
    view = objects.Refresh();
    EXPECT_FALSE(view.entryEnabled);
    EXPECT_EQ(view.selection, -1);
    // With no entry selected the view falls back to a distance of 10 and a separation of 20.
    EXPECT_EQ(view.distance, L" 10");
    EXPECT_EQ(view.separation, L" 20");
    // Edits act on no entry.
    EXPECT_EQ(objects.OnEditText(Field::Distance, L"5"), std::nullopt);
    objects.OnRandomScale(true);
    // Only the preset's command: clicks and edits without a selection send nothing.
    EXPECT_EQ(commands.sent.size(), 1u);
}

TEST_F(PathObjects, DeletingTheLastEntryEmptiesTheList) {
    objects.SelectPreset(1, L"Bench");
    objects.OnListClick(0);
    objects.DeleteSelectedEntry();
    EXPECT_TRUE(settings.m_PathObjects.empty());
    EXPECT_EQ(selected, -1);
    EXPECT_TRUE(objects.Refresh().rows.empty());
    // One command for adding the bench and one for deleting it; a second delete finds no selection
    // and does nothing.
    EXPECT_EQ(commands.sent.size(), 2u);
    objects.DeleteSelectedEntry();
    EXPECT_EQ(commands.sent.size(), 2u);
}

TEST_F(PathObjects, ACategoryButtonShowsOnlyItsPaneAndDeselects) {
    objects.SelectPreset(1, L"Bench");
    selected = 0;
    std::vector<std::string> calls;
    objects.hideLibraryPanes = [&] { calls.push_back("hide"); };
    objects.showCategory = [&](std::int32_t category) { calls.push_back("show " + std::to_string(category)); };
    objects.OnCategory(3);
    // The order matters: hiding after showing would take away the pane just brought up.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "show 3"}));
    EXPECT_EQ(selected, -1);
}

TEST_F(PathObjects, WithoutASelectedPathTheListIsEmptyAndTheButtonsOff) {
    objects.SelectPreset(0, L"Aspen");
    // The two entries stay in the settings; only the view leaves them out.
    pathSelected = 0;
    const PathObjectsPresenter::View view = objects.Refresh();
    EXPECT_FALSE(view.categoriesEnabled);
    EXPECT_TRUE(view.rows.empty());
}

}  // namespace
