#pragma once
// Every editor command where a user finds it: its menu item, its buttons on toolbars and palettes
// with their positions, its icon, tooltip and accelerator. The menu bar, the toolbars, the
// palettes, the key routing and the tests are all built from this one table; the commands
// themselves run through the frame's and the application's handlers by identifier.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class ActionKind {
    Command,  // runs once per click
    Check,    // shows a check mark (its state comes from the frame or the application)
};

// A button of an action: the title of its toolbar or palette, and its position there (separators
// count, so a gap in the positions is a separator).
struct ActionPlace {
    std::wstring toolbar;
    std::int32_t position = 0;
};

struct Action {
    std::int32_t id = 0;
    // The menu path: the captions of the menus from the menu bar down, then the item's text,
    // separated by '|' ("&File|&Export|Project"); empty for a command without a menu item.
    std::wstring menu;
    // A menu path whose last part is "-" is a separator (id 0).
    // The button's tooltip, and the item's help text.
    std::wstring tooltip;
    // The icon's name (ActionIcons); the button shows it.
    std::string icon;
    // "Ctrl+N"; empty for none.
    std::wstring accelerator;
    ActionKind kind = ActionKind::Command;
    std::vector<ActionPlace> places;
    // For the commands that show or hide one pane, palette or library pane: its name for the pane
    // model ("pane:Track", "toolbar:Scenery", "library:Park Library"); empty otherwise.
    std::wstring toggles;
};

// Identifiers of our own for the commands the editor adds: one per pane, library pane and palette
// shown from the View menu and the palettes, and the start page; and the customisation's.
inline constexpr std::int32_t kCommandStartPage = 33100;
// Tools › Customize...: the toolbar customisation dialog.
inline constexpr std::int32_t kCommandCustomize = 126;
inline constexpr std::int32_t kCommandLibraryTree = 33101;
inline constexpr std::int32_t kCommandFirstPaneToggle = 34000;
inline constexpr std::int32_t kCommandFirstLibraryToggle = 34100;
inline constexpr std::int32_t kCommandFirstToolbarToggle = 34200;
// The Ride menu: a test ride along the built track, the real-time construction ride, the stop of
// either and the next ride camera.
inline constexpr std::int32_t kCommandTestRide = 34300;
inline constexpr std::int32_t kCommandRealTimeBuild = 34301;
inline constexpr std::int32_t kCommandStopRide = 34302;
inline constexpr std::int32_t kCommandNextCamera = 34303;
// The Play menu: the play program in Campaign, Racing or FreeRide mode, and the Kids theme's
// campaign.
inline constexpr std::int32_t kCommandPlayCampaign = 34310;
inline constexpr std::int32_t kCommandPlayRacing = 34311;
inline constexpr std::int32_t kCommandPlayFreeRide = 34312;
inline constexpr std::int32_t kCommandPlayKids = 34313;
// The Paths palette's walker: the selected placed items follow paths over the ground.
inline constexpr std::int32_t kCommandPathWalker = 42954;
// Edit › Scenery Builder: the pane's own copy and delete, sent to the pane while it is shown. Ids
// of our own: the tool panes' toolbars send the pane delete's id themselves, and one that no pane
// takes must not reach the Scenery Builder by way of the frame.
inline constexpr std::int32_t kCommandSceneryCopyParts = 34320;
inline constexpr std::int32_t kCommandSceneryDeleteObject = 34321;

// The table, menu items in menu order.
const std::vector<Action>& Actions();
// The row of a command; null for an identifier no row has.
const Action* FindAction(std::int32_t id);
// The command that toggles the named pane, library pane or palette ("pane:Track"); 0 for none.
std::int32_t ToggleCommand(std::wstring_view target);

// One slot of a toolbar's layout: a button's action, or a separator (null).
struct ToolbarSlot {
    const Action* action = nullptr;
    std::int32_t position = 0;
};
// The buttons of a toolbar or palette by its title, in position order, with a separator in each
// gap of the positions.
std::vector<ToolbarSlot> ToolbarLayout(std::wstring_view title);

// The command whose accelerator is this key with these modifiers; 0 for none. `key` is the
// upper-case letter or digit, or the toolkit's code of any other key (function keys, Escape).
std::int32_t AcceleratorCommand(bool ctrl, bool alt, bool shift, int key);

// A menu item's label: the last part of its path, with its accelerator after a tab.
std::wstring MenuLabel(const Action& action);
// A button's text where its toolbar shows text: its menu item's label without the mnemonic and
// the accelerator, or its tooltip when it has no menu item.
std::wstring ButtonLabel(const Action& action);
// The menu captions above the item ("&File", "&Export").
std::vector<std::wstring> MenuPath(const Action& action);

// The library panes in the order the frame makes them: the tree library, then the others.
const std::vector<std::wstring>& LibraryPaneNames();
