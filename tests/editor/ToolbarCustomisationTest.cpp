// The toolbar customisation without a window: the built-in toolbars as the action table lays them
// out, the user's own toolbars and their limits, buttons added, removed and reset, the categories
// of the command list, and the customisation kept in the settings store and read back checked.
#include "editor/ToolbarCustomisation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <wx/fileconf.h>

#include "editor/Actions.h"
#include "editor/PaneTable.h"

namespace {

// Exercises the toolbar model, in which a toolbar is a list of command identifiers with 0 for a
// separator. Built-in toolbars come first and start out as the table has them; up to ten of the
// user's own follow, in a fixed range of identifiers. Edits report by their result whether they
// took effect. Save writes what differs to a settings store, and Load reads it into a fresh model,
// dropping or repairing what does not hold up. The last test covers the command categories, which
// need no model.
constexpr std::int32_t kStandard = 59392, kTransform = 108, kAdvanced = 131, kMaterials = 135;
constexpr std::int32_t kFirstUser = ToolbarCustomisation::kFirstUserToolbar;

// A settings store in memory, with no file behind it.
struct MemoryStore {
    wxFileConfig config{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0};
};

TEST(ToolbarCustomisation, BuiltInToolbarsStartWithTheTableButtonsAndNoneOfTheUsers) {
    const ToolbarCustomisation model;
    ASSERT_EQ(model.Toolbars().size(), Toolbars().size());
    for (const CustomToolbar& toolbar : model.Toolbars()) {
        SCOPED_TRACE(std::string(toolbar.title.begin(), toolbar.title.end()));
        EXPECT_FALSE(toolbar.user);
        EXPECT_FALSE(model.IsChanged(toolbar.id));
        EXPECT_FALSE(toolbar.buttons.empty());
        // Palettes place their buttons in columns: no separators.
        if (toolbar.palette) {
            // The value 0 marks a separator, so counting zeros counts separators.
            EXPECT_EQ(std::count(toolbar.buttons.begin(), toolbar.buttons.end(), 0), 0);
        }
    }
    // New, Open, Save, |, Object View, Enter.
    EXPECT_EQ(model.Find(kStandard)->buttons, (std::vector<std::int32_t>{57600, 57601, 32833, 0, 32854, 32853}));
    EXPECT_FALSE(model.Find(kStandard)->palette);
    EXPECT_TRUE(model.Find(kAdvanced)->palette);
    // The colour labels first, then a separator and the colour brush.
    const std::vector<std::int32_t>& materials = model.Find(kMaterials)->buttons;
    EXPECT_EQ(std::vector<std::int32_t>(materials.begin(), materials.begin() + 5),
              (std::vector<std::int32_t>{42896, 42897, 42898, 0, 32862}));
}

TEST(ToolbarCustomisation, NewToolbarsNeedAUsableNameOfTheirOwn) {
    // The cases share one model and their order matters: "MINE" is refused because "Mine" was made
    // first. The length limit lies between 64, which passes, and 65. Blanks around a name are
    // trimmed before it is judged, so a name of blanks counts as empty.
    const struct {
        std::wstring name;
        bool made;
        std::wstring title;
    } cases[] = {
        {L"Mine", true, L"Mine"},
        {L"  Padded  ", true, L"Padded"},
        {L"", false, L""},
        {L"   ", false, L""},
        {L"standard", false, L""},  // a built-in toolbar's, whatever the case
        {L"MINE", false, L""},      // the first case's
        {std::wstring(65, L'x'), false, L""},
        {std::wstring(64, L'y'), true, std::wstring(64, L'y')},
        {L"Two\nlines", false, L""},
    };
    ToolbarCustomisation model;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name.begin(), c.name.end()));
        // Asked before the toolbar is made, since the name is taken afterwards. An empty answer
        // means that the name can be used.
        EXPECT_EQ(model.NameProblem(c.name).empty(), c.made);
        const std::int32_t id = model.NewToolbar(c.name);
        // Identifier 0 means that no toolbar was made.
        ASSERT_EQ(id != 0, c.made);
        if (!c.made) continue;
        const CustomToolbar* toolbar = model.Find(id);
        ASSERT_NE(toolbar, nullptr);
        EXPECT_EQ(toolbar->title, c.title);
        EXPECT_TRUE(toolbar->user);
        EXPECT_TRUE(toolbar->shown);
        EXPECT_TRUE(toolbar->buttons.empty());
    }
}

TEST(ToolbarCustomisation, AtMostTenOfTheUsersOwnWhoseIdentifiersAreReused) {
    ToolbarCustomisation model;
    for (std::int32_t i = 0; i < 10; ++i) {
        // Names count from 1 and identifiers from the first user one, so "Custom 1" goes with an
        // offset of 0 and "Custom 10" with the last identifier.
        EXPECT_EQ(model.NextName(), L"Custom " + std::to_wstring(i + 1));
        EXPECT_EQ(model.NewToolbar(model.NextName()), kFirstUser + i);
    }
    // A good name is a problem too once all ten places are taken.
    EXPECT_FALSE(model.NameProblem(L"Eleventh").empty());
    EXPECT_EQ(model.NewToolbar(L"Eleventh"), 0);
    EXPECT_EQ(model.Find(ToolbarCustomisation::kLastUserToolbar)->title, L"Custom 10");

    ASSERT_TRUE(model.Delete(kFirstUser + 4));
    EXPECT_EQ(model.Find(kFirstUser + 4), nullptr);
    // Deleting offset 4 frees both the name "Custom 5" and the identifier, and the next toolbar
    // takes the gap rather than a place at the end.
    EXPECT_EQ(model.NextName(), L"Custom 5");
    EXPECT_EQ(model.NewToolbar(L"Again"), kFirstUser + 4);
    // Listed after the built-in toolbars, by identifier.
    std::vector<std::int32_t> users;
    for (const CustomToolbar& toolbar : model.Toolbars())
        if (toolbar.user) users.push_back(toolbar.id);
    EXPECT_TRUE(std::is_sorted(users.begin(), users.end()));
    EXPECT_EQ(model.Toolbars()[Toolbars().size()].id, kFirstUser);
}

TEST(ToolbarCustomisation, OnlyTheUsersOwnAreRenamedOrDeletedAndOnlyBuiltInOnesReset) {
    ToolbarCustomisation model;
    const std::int32_t mine = model.NewToolbar(L"Mine");
    EXPECT_FALSE(model.Rename(kStandard, L"Renamed"));
    EXPECT_FALSE(model.Delete(kStandard));
    EXPECT_FALSE(model.Rename(mine, L"Standard"));
    EXPECT_FALSE(model.Rename(mine, L""));
    EXPECT_TRUE(model.Rename(mine, L"Yours"));
    EXPECT_EQ(model.Find(mine)->title, L"Yours");
    // Its own name in another case is still its own.
    EXPECT_TRUE(model.Rename(mine, L"YOURS"));

    ASSERT_TRUE(model.AddButton(mine, 57600));
    // A user's toolbar has no table buttons to differ from, so it never counts as changed, and the
    // refused reset leaves its button in place.
    EXPECT_FALSE(model.IsChanged(mine));
    EXPECT_FALSE(model.Reset(mine));
    EXPECT_EQ(model.Find(mine)->buttons, std::vector<std::int32_t>{57600});

    // A copy, because the edits below change the toolbar's own list.
    const std::vector<std::int32_t> table = model.Find(kTransform)->buttons;
    ASSERT_TRUE(model.RemoveButton(kTransform, 0));
    // One button out and one in keeps the count the same, so the change has to show in the
    // contents.
    ASSERT_TRUE(model.AddButton(kTransform, 57600));
    EXPECT_TRUE(model.IsChanged(kTransform));
    EXPECT_TRUE(model.Reset(kTransform));
    EXPECT_EQ(model.Find(kTransform)->buttons, table);
    EXPECT_FALSE(model.IsChanged(kTransform));
    // Nothing is left to undo, and the result says so.
    EXPECT_FALSE(model.Reset(kTransform));
}

TEST(ToolbarCustomisation, ButtonsAreKnownCommandsOnceEachUpToTheLimit) {
    ToolbarCustomisation model;
    const std::int32_t mine = model.NewToolbar(L"Mine");
    // 0 is the separator's value, not a command that can be added.
    EXPECT_FALSE(model.AddButton(mine, 0));
    EXPECT_FALSE(model.AddButton(mine, 12345));
    EXPECT_FALSE(model.AddButton(kFirstUser + 9, 57600));  // no such toolbar
    EXPECT_TRUE(model.AddButton(mine, 42899));
    EXPECT_FALSE(model.AddButton(mine, 42899));
    // With one button, index 1 is the first outside the list.
    EXPECT_FALSE(model.RemoveButton(mine, 1));
    EXPECT_TRUE(model.RemoveButton(mine, 0));
    EXPECT_TRUE(model.Find(mine)->buttons.empty());

    std::size_t added = 0;
    for (const Action& action : Actions())
        if (action.id != 0 && model.AddButton(mine, action.id)) ++added;
    // Exactly the limit: the action table has more commands than a toolbar takes, and each one
    // after that is refused.
    EXPECT_EQ(added, ToolbarCustomisation::kMaxButtons);
    EXPECT_EQ(model.Find(mine)->buttons.size(), ToolbarCustomisation::kMaxButtons);

    // A separator left at the end separates nothing and goes with the last button after it.
    // Standard: New, Open, Save, |, Object View, Enter.
    ASSERT_TRUE(model.RemoveButton(kStandard, 4));
    // Index 4 again, because Enter moved up when Object View went. With both gone the separator is
    // last and is dropped as well, leaving three entries.
    ASSERT_TRUE(model.RemoveButton(kStandard, 4));
    EXPECT_EQ(model.Find(kStandard)->buttons, (std::vector<std::int32_t>{57600, 57601, 32833}));
}

TEST(ToolbarCustomisation, TextLabelsAreForToolbarsNotPalettes) {
    ToolbarCustomisation model;
    EXPECT_FALSE(model.SetTextLabels(kAdvanced, true));
    EXPECT_TRUE(model.SetTextLabels(kStandard, true));
    // False here means that nothing changed, not that labels are refused as they are on a palette.
    EXPECT_FALSE(model.SetTextLabels(kStandard, true));
    EXPECT_TRUE(model.Find(kStandard)->textLabels);
}

TEST(ToolbarCustomisation, TheStoreKeepsWhatTheUserChangedAndNothingElse) {
    MemoryStore store;
    ToolbarCustomisation model;
    const std::int32_t first = model.NewToolbar(L"First");
    const std::int32_t second = model.NewToolbar(L"Second");
    for (std::int32_t command : {42899, 57600, 32789}) model.AddButton(first, command);
    model.SetShown(second, false);
    model.SetTextLabels(first, true);
    model.RemoveButton(kStandard, 0);
    model.menuShadows = false;
    model.Save(store.config);

    // A toolbar's group is named by its identifier; 59392 is the standard toolbar, which lost its
    // first button above.
    EXPECT_TRUE(store.config.HasGroup("/Settings/Toolbars/59392"));
    EXPECT_FALSE(store.config.HasGroup("/Settings/Toolbars/108")) << "an unchanged toolbar is not stored";

    ToolbarCustomisation read;
    read.Load(store.config);
    // Stops the test on a mismatch, since the loop uses one index for both lists.
    ASSERT_EQ(read.Toolbars().size(), model.Toolbars().size());
    for (std::size_t i = 0; i < model.Toolbars().size(); ++i) {
        const CustomToolbar& a = model.Toolbars()[i];
        const CustomToolbar& b = read.Toolbars()[i];
        SCOPED_TRACE(a.id);
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.user, a.user);
        EXPECT_EQ(b.buttons, a.buttons);
        EXPECT_EQ(b.textLabels, a.textLabels);
        if (a.user) {
            EXPECT_EQ(b.shown, a.shown);
        }
    }
    EXPECT_FALSE(read.menuShadows);
    // Left alone before saving, so it still reads as on.
    EXPECT_TRUE(read.menuAnimations);

    // A toolbar deleted leaves nothing in the store.
    ASSERT_TRUE(read.Delete(first));
    // The store still holds the group from the first save, so saving has to remove old groups as
    // well as write current ones.
    read.Save(store.config);
    EXPECT_FALSE(store.config.HasGroup("/Settings/Toolbars/59432"));
    ToolbarCustomisation again;
    again.Load(store.config);
    EXPECT_EQ(again.Find(first), nullptr);
    EXPECT_NE(again.Find(second), nullptr);
}

TEST(ToolbarCustomisation, WhatTheStoreHoldsIsCheckedBeforeItIsUsed) {
    MemoryStore store;
    wxConfigBase& config = store.config;
    // Each command of the action table, with a comma after the last one too; used below to
    // overfill a toolbar.
    std::wstring all;
    for (const Action& action : Actions())
        if (action.id != 0) all += std::to_wstring(action.id) + L",";
    // Unreadable, repeated and unknown commands, doubled and trailing separators.
    config.Write("/Settings/Toolbars/59432/Name", "Mine");
    // Comes out as 57600, 0, 32833. The empty fields, "abc", the second 57600, the unknown 99999
    // and -5 all drop out, the doubled separator shrinks to one, and the one at the end goes.
    config.Write("/Settings/Toolbars/59432/Buttons", ",57600,abc,57600,99999,0,0,32833,-5,0,");
    // Separators on a palette, text labels on a palette.
    config.Write("/Settings/Toolbars/131/Buttons", "0,42899,0");
    config.Write("/Settings/Toolbars/131/TextLabels", true);
    // More buttons than a toolbar holds.
    config.Write("/Settings/Toolbars/59433/Name", "Long");
    config.Write("/Settings/Toolbars/59433/Buttons", wxString(all));
    // Names that cannot be used: empty, a built-in toolbar's, another's.
    config.Write("/Settings/Toolbars/59434/Name", "");
    config.Write("/Settings/Toolbars/59435/Name", "Standard");
    // Clashes with "Mine" of 59432, as names are compared without regard to case.
    config.Write("/Settings/Toolbars/59436/Name", "mine");
    // Identifiers outside the range of the user's own, and no toolbar at all.
    config.Write("/Settings/Toolbars/59431/Name", "Below");
    // The user's ten identifiers run from 59432 to 59441, so 59431 and 59442 are the nearest ones
    // outside.
    config.Write("/Settings/Toolbars/59442/Name", "Above");
    config.Write("/Settings/Toolbars/7/Buttons", "57600");

    ToolbarCustomisation model;
    model.Load(config);
    EXPECT_EQ(model.Find(kFirstUser)->buttons, (std::vector<std::int32_t>{57600, 0, 32833}));
    EXPECT_EQ(model.Find(kAdvanced)->buttons, std::vector<std::int32_t>{42899});
    EXPECT_FALSE(model.Find(kAdvanced)->textLabels);
    EXPECT_EQ(model.Find(kFirstUser + 1)->buttons.size(), ToolbarCustomisation::kMaxButtons);
    std::set<std::wstring> titles;
    for (const CustomToolbar& toolbar : model.Toolbars()) {
        // The insert fails for a title already in the set, which catches a clash between any two
        // toolbars, built-in or not.
        EXPECT_TRUE(titles.insert(toolbar.title).second) << "two toolbars of one name";
        EXPECT_FALSE(toolbar.title.empty());
    }
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // A bad name does not cost the user the toolbar: it is kept under a generated name.
    EXPECT_EQ(model.Find(kFirstUser + 2)->title.rfind(L"Custom ", 0), 0u);
    EXPECT_EQ(model.Find(kFirstUser + 3)->title.rfind(L"Custom ", 0), 0u);
    EXPECT_EQ(model.Find(kFirstUser + 4)->title.rfind(L"Custom ", 0), 0u);
    EXPECT_EQ(model.Find(kFirstUser - 1), nullptr);
    EXPECT_EQ(model.Find(ToolbarCustomisation::kLastUserToolbar + 1), nullptr);
    // The five are 59432 to 59436; the groups outside the range and the one for 7 added nothing.
    EXPECT_EQ(model.Toolbars().size(), Toolbars().size() + 5);
}

TEST(ToolbarCustomisation, CategoriesAreTheMenusThenTheToolbarsThenAllCommands) {
    const std::vector<CommandCategory> categories = CommandCategories();
    std::vector<std::wstring> names;
    for (const CommandCategory& category : categories) names.push_back(category.name);
    // Guards the seven-name slice below and leaves room for at least one category after the menus.
    ASSERT_GE(names.size(), 8u);
    EXPECT_EQ(std::vector<std::wstring>(names.begin(), names.begin() + 7),
              (std::vector<std::wstring>{L"File", L"Edit", L"View", L"Ride", L"Play", L"Tools", L"Help"}));
    EXPECT_EQ(names.back(), L"All Commands");
    // Each command once in its category and once in all of them.
    std::size_t rows = 0;
    std::set<std::int32_t> seen;
    // Stops short of the last category, which repeats the others' commands and would fail the
    // check for duplicates.
    for (std::size_t i = 0; i + 1 < categories.size(); ++i)
        for (std::int32_t command : categories[i].commands) {
            // The set spans all these categories, so a command listed under both a menu and a
            // toolbar fails here.
            EXPECT_TRUE(seen.insert(command).second) << command;
            ++rows;
        }
    EXPECT_EQ(categories.back().commands.size(), rows);
    // Commands no menu holds are found under their toolbar.
    const auto advanced = std::find(names.begin(), names.end(), L"Advanced");
    ASSERT_NE(advanced, names.end());
    // Names and categories were filled in step, so a position found in one list is an index into
    // the other.
    const std::vector<std::int32_t>& tools = categories[static_cast<std::size_t>(advanced - names.begin())].commands;
    EXPECT_NE(std::find(tools.begin(), tools.end(), 42899), tools.end());
    const auto tools2 = std::find(names.begin(), names.end(), L"Tools");
    const std::vector<std::int32_t>& menu = categories[static_cast<std::size_t>(tools2 - names.begin())].commands;
    EXPECT_NE(std::find(menu.begin(), menu.end(), kCommandCustomize), menu.end());

    // A command in a submenu is shown with its path, the parts joined by an angle mark.
    EXPECT_EQ(CommandText(32840), L"Export \u203a Project");
    EXPECT_EQ(CommandText(kCommandCustomize), L"Customize...");
    EXPECT_EQ(CommandText(42899), L"Terra-Forming");
    // An unknown command gives empty text rather than an error.
    EXPECT_EQ(CommandText(12345), L"");
}

}  // namespace
