#pragma once
// The toolbars and palettes as the user arranges them in the customisation dialog: the buttons of
// each built-in toolbar (the action table's layout until the user changes it), up to ten toolbars
// of the user's own with their names and whether they are shown, which toolbars show text under
// their pictures, and the menu options the dialog keeps. The frame builds its toolbars from it;
// it is written to the frame's settings store, beside the application look, at every change.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class wxConfigBase;

struct CustomToolbar {
    std::int32_t id = 0;
    std::wstring title;
    bool user = false;     // one of the user's own (59432 to 59441)
    bool palette = false;  // a tool palette: its buttons in columns, no separators, no text
    bool shown = true;     // the user's own toolbars; the frame knows the built-ins'
    bool textLabels = false;
    std::vector<std::int32_t> buttons;  // commands in order; 0 is a separator
};

// A category of the dialog's command list and its commands in table order.
struct CommandCategory {
    std::wstring name;
    std::vector<std::int32_t> commands;
};

class ToolbarCustomisation {
public:
    static constexpr std::int32_t kFirstUserToolbar = 59432;
    static constexpr std::int32_t kLastUserToolbar = 59441;
    static constexpr std::size_t kMaxButtons = 64;
    static constexpr std::size_t kMaxNameLength = 64;

    // The built-in toolbars as the action table lays them out; no toolbars of the user's own.
    ToolbarCustomisation();

    // The built-in toolbars in creation order, then the user's own by identifier.
    const std::vector<CustomToolbar>& Toolbars() const { return m_Toolbars; }
    const CustomToolbar* Find(std::int32_t id) const;

    // Why `name` cannot name toolbar `id` (0: a new toolbar, which also needs a free identifier);
    // empty when it can.
    std::wstring NameProblem(const std::wstring& name, std::int32_t id = 0) const;
    // The name offered for the next new toolbar: "Custom 1", "Custom 2", ...
    std::wstring NextName() const;

    // Each returns whether it changed anything.
    // A new shown, empty toolbar; its identifier, or 0 (see NameProblem).
    std::int32_t NewToolbar(const std::wstring& name);
    bool Rename(std::int32_t id, const std::wstring& name);
    // Only the user's own.
    bool Delete(std::int32_t id);
    // At the end; not a command the table lacks, not twice on one toolbar, not past kMaxButtons.
    bool AddButton(std::int32_t id, std::int32_t command);
    bool RemoveButton(std::int32_t id, std::size_t index);
    // A built-in toolbar's buttons back to the table's.
    bool Reset(std::int32_t id);
    // Whether a built-in toolbar's buttons differ from the table's.
    bool IsChanged(std::int32_t id) const;
    bool SetShown(std::int32_t id, bool shown);
    // Not on a palette.
    bool SetTextLabels(std::int32_t id, bool on);

    // Stored only: GTK draws its menus without shadows or animations of ours.
    bool menuShadows = true;
    bool menuAnimations = true;

    // Under "/Settings/Toolbars" of the store.
    void Save(wxConfigBase& config) const;
    // What the store holds, checked: unknown commands, repeats, separators on palettes, buttons
    // past the limit, groups of no toolbar and unusable names are left out or replaced.
    void Load(const wxConfigBase& config);

    // The buttons of a built-in toolbar by the action table.
    static std::vector<std::int32_t> TableButtons(const std::wstring& title, bool palette);

private:
    CustomToolbar* FindMutable(std::int32_t id);

    std::vector<CustomToolbar> m_Toolbars;
};

// The dialog's categories: one per menu of the menu bar ("File", "Edit", ...), then one per
// toolbar or palette for the commands no menu holds ("Standard", "Advanced", ...), then "All
// Commands".
std::vector<CommandCategory> CommandCategories();
// A command as the lists show it: its menu path below the menu bar ("Export › Project"), or its
// tooltip when it has no menu item.
std::wstring CommandText(std::int32_t command);
