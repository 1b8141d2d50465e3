// The action table: every command has a home a user can click, no two rows or buttons clash, every
// pane and library pane has a command that opens it, every icon is drawn, and the accelerators.
#include "editor/Actions.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "editor/ActionIcons.h"
#include "editor/PaneTable.h"

namespace {

TEST(Actions, EveryRowHasAHomeAndNoTwoClash) {
    std::set<std::int32_t> ids;
    std::map<std::wstring, std::set<std::int32_t>> positions;
    std::set<std::wstring> menuItems;
    for (const Action& action : Actions()) {
        if (action.id == 0) continue;  // a menu separator
        SCOPED_TRACE(action.id);
        EXPECT_TRUE(ids.insert(action.id).second) << "two rows for one command";
        EXPECT_TRUE(!action.menu.empty() || !action.places.empty()) << "no menu item and no button";
        EXPECT_TRUE(HasActionIcon(action.icon)) << "no pictogram " << action.icon;
        EXPECT_FALSE(action.tooltip.empty());
        if (!action.menu.empty()) {
            EXPECT_TRUE(menuItems.insert(action.menu).second) << "two items at one place";
        }
        for (const ActionPlace& place : action.places)
            EXPECT_TRUE(positions[place.toolbar].insert(place.position).second)
                << "two buttons at one position of " << std::string(place.toolbar.begin(), place.toolbar.end());
    }
    // Every toolbar and palette of the frame has buttons; the Materials toolbar's first three
    // places are its colour labels.
    for (const ToolbarSpec& spec : Toolbars()) EXPECT_FALSE(positions[spec.title].empty()) << spec.id;
    EXPECT_EQ(positions[L"Materials"].count(0) + positions[L"Materials"].count(1) + positions[L"Materials"].count(2),
              3u);
}

TEST(Actions, EveryPaneLibraryAndPaletteHasAMenuItemThatTogglesIt) {
    std::vector<std::wstring> targets;
    for (const PaneSpec& spec : ToolPanes()) targets.push_back(std::wstring(L"pane:") + spec.caption);
    for (const std::wstring& name : LibraryPaneNames()) targets.push_back(L"library:" + name);
    for (const ToolbarSpec& spec : Toolbars())
        if (std::wstring(spec.title) != L"Advanced") targets.push_back(std::wstring(L"toolbar:") + spec.title);
    for (const std::wstring& target : targets) {
        SCOPED_TRACE(std::string(target.begin(), target.end()));
        const Action* action = FindAction(ToggleCommand(target));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->kind, ActionKind::Check);
        // At most two clicks: the menu bar's title and the item (a submenu opens on hover).
        EXPECT_LE(MenuPath(*action).size(), 2u);
        EXPECT_FALSE(action->menu.empty());
    }
}

TEST(Actions, ToolbarLayoutPutsASeparatorInEachGap) {
    // Bolt, Selection Lock, Move To Selected, |, Move, Rotate, Scale, Snap, |, Disabled, Clear,
    // Clear And Raise, |, Materials.
    const std::vector<ToolbarSlot> slots = ToolbarLayout(L"Tranform Toolbar");
    ASSERT_EQ(slots.size(), 14u);
    const std::int32_t expected[] = {32976, 32855, 32856, 0,     32788, 32789, 32790,
                                     32857, 0,     32826, 32827, 32828, 0,     42902};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].action ? slots[i].action->id : 0, expected[i]) << i;
        EXPECT_EQ(slots[i].position, static_cast<std::int32_t>(i));
    }
    // "Rotate" sits where its check mark (mode + 4) looks for it.
    EXPECT_EQ(slots[5].action->tooltip, L"Rotate");
}

TEST(Actions, AcceleratorsFindTheirCommands) {
    const struct {
        bool ctrl, alt, shift;
        int key;
        std::int32_t command;
    } cases[] = {
        {true, false, false, 'N', 57600}, {true, false, false, 'O', 57601}, {true, false, false, 'S', 32833},
        {false, false, false, 'S', 0},    {true, false, true, 'S', 0},       {true, true, false, 'N', 0},
        {true, false, false, 'Q', 5006},  {false, false, false, 'Q', 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceleratorCommand(c.ctrl, c.alt, c.shift, c.key), c.command)
            << c.ctrl << c.alt << c.shift << static_cast<char>(c.key);
}

TEST(Actions, MenuLabelsCarryTheirAccelerator) {
    EXPECT_EQ(MenuLabel(*FindAction(57600)), L"&New\tCtrl+N");
    EXPECT_EQ(MenuPath(*FindAction(32840)), (std::vector<std::wstring>{L"&File", L"Export"}));
    EXPECT_EQ(MenuLabel(*FindAction(32840)), L"Project");
}

}  // namespace

// Floating panes are placed from the monitor's far edges; a tall one on a short screen keeps its
// title bar on the screen and gets shorter instead.
TEST(Actions, FloatingPanesStayBelowTheMonitorsTop) {
    const PaneSpec* environment = nullptr;
    for (const PaneSpec& spec : ToolPanes())
        if (std::wstring(spec.caption) == L"Environment") environment = &spec;
    ASSERT_NE(environment, nullptr);
    const struct {
        std::int32_t left, top, right, bottom;
        PaneBounds expected;
    } cases[] = {
        {0, 0, 1280, 1024, {100, 144, 265, 810}},
        {0, 0, 1366, 768, {100, 0, 265, 698}},
        {1280, 200, 2560, 968, {100, 200, 265, 698}},
    };
    for (const auto& c : cases) {
        const PaneBounds b = PlaceOnMonitor(environment->rect, c.left, c.top, c.right, c.bottom);
        EXPECT_EQ(b.x, c.expected.x);
        EXPECT_EQ(b.y, c.expected.y);
        EXPECT_EQ(b.width, c.expected.width);
        EXPECT_EQ(b.height, c.expected.height) << c.right << "x" << c.bottom;
    }
}
