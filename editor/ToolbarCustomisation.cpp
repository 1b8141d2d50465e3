/*
 * Keeps the editable list of toolbars in memory, checks each edit and moves the list to and from a
 * wxConfigBase store. The constructor fills the list from the action table, and the edits then
 * find a toolbar by its identifier. Stored buttons pass through ParseButtons and CheckedButtons,
 * and the second also tidies a toolbar after a removal. Built-in toolbars are compared with the
 * table when needed, so Save can leave out unchanged layouts and Load starts from the table. The
 * free functions at the end group and name commands for display.
 */
#include "editor/ToolbarCustomisation.h"

#include <algorithm>
#include <cwctype>

#include <wx/arrstr.h>
#include <wx/confbase.h>

#include "editor/Actions.h"
#include "editor/PaneTable.h"

namespace {

const wxString kGroup = "/Settings/Toolbars";

wxString ToolbarGroup(std::int32_t id) { return kGroup + wxString::Format("/%d", id); }

std::wstring WithoutAmpersands(const std::wstring& text) {
    std::wstring plain;
    for (wchar_t c : text)
        if (c != L'&') plain += c;
    return plain;
}

// Strips spaces and tabs alone; a line break at an end stays, and NameProblem then rejects it as a
// control character.
std::wstring Trimmed(const std::wstring& text) {
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos) return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

// Ignores case, so "Standard" equals "STANDARD". The size test must come first, because std::equal
// reads as many characters of b as a has.
bool SameName(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) == std::towlower(static_cast<wint_t>(y));
           });
}

// "57600,57601,0,32833"; anything but digits between the commas makes that entry unreadable.
std::vector<std::int32_t> ParseButtons(const wxString& text) {
    std::vector<std::int32_t> commands;
    // The '\0' switches off wxSplit's escape character, so a backslash is ordinary text.
    for (const wxString& part : wxSplit(text, ',', '\0')) {
        long value = 0;
        // The upper bound keeps the cast exact where long is wider than 32 bits. A bad entry
        // becomes -1, not 0, which would read as a separator: "57600,x,0" gives 57600, -1, 0.
        if (part.empty() || !part.ToCLong(&value) || value < 0 || value > 0x7fffffff) {
            commands.push_back(-1);
            continue;
        }
        commands.push_back(static_cast<std::int32_t>(value));
    }
    return commands;
}

wxString FormatButtons(const std::vector<std::int32_t>& buttons) {
    wxString text;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        if (i) text += ',';
        text += wxString::Format("%d", buttons[i]);
    }
    return text;
}

// Stored buttons as a toolbar can hold them: known commands once each, separators only between
// buttons and not on palettes, at most kMaxButtons.
std::vector<std::int32_t> CheckedButtons(const std::vector<std::int32_t>& stored, bool palette) {
    // With A and B known, 0, A, 0, 0, B, A, 0 becomes A, 0, B on a toolbar and A, B on a palette.
    // Separators count towards the limit.
    std::vector<std::int32_t> buttons;
    for (std::int32_t command : stored) {
        if (buttons.size() == ToolbarCustomisation::kMaxButtons) break;
        if (command == 0) {
            if (!palette && !buttons.empty() && buttons.back() != 0) buttons.push_back(0);
            continue;
        }
        if (!FindAction(command)) continue;
        if (std::find(buttons.begin(), buttons.end(), command) != buttons.end()) continue;
        buttons.push_back(command);
    }
    while (!buttons.empty() && buttons.back() == 0) buttons.pop_back();
    return buttons;
}

}  // namespace

ToolbarCustomisation::ToolbarCustomisation() {
    for (const ToolbarSpec& spec : ::Toolbars()) {
        CustomToolbar toolbar;
        toolbar.id = spec.id;
        toolbar.title = spec.title;
        toolbar.palette = spec.kind == ToolbarKind::Palette;
        // The title is the key into the table's layout; Rename never alters it for a built-in
        // toolbar.
        toolbar.buttons = TableButtons(toolbar.title, toolbar.palette);
        m_Toolbars.push_back(std::move(toolbar));
    }
}

std::vector<std::int32_t> ToolbarCustomisation::TableButtons(const std::wstring& title, bool palette) {
    std::vector<std::int32_t> buttons;
    for (const ToolbarSlot& slot : ToolbarLayout(title))
        if (slot.action || !palette) buttons.push_back(slot.action ? slot.action->id : 0);
    return buttons;
}

// The pointer leads into m_Toolbars, so adding or deleting a toolbar, or Load, can invalidate it.
const CustomToolbar* ToolbarCustomisation::Find(std::int32_t id) const {
    for (const CustomToolbar& toolbar : m_Toolbars)
        if (toolbar.id == id) return &toolbar;
    return nullptr;
}

CustomToolbar* ToolbarCustomisation::FindMutable(std::int32_t id) { return const_cast<CustomToolbar*>(Find(id)); }

std::wstring ToolbarCustomisation::NameProblem(const std::wstring& name, std::int32_t id) const {
    if (id == 0) {
        const auto users = std::count_if(m_Toolbars.begin(), m_Toolbars.end(),
                                         [](const CustomToolbar& toolbar) { return toolbar.user; });
        // The difference is 9, so a tenth toolbar is accepted and an eleventh refused. A rename
        // adds none and skips this test.
        if (users > kLastUserToolbar - kFirstUserToolbar) return L"There are ten toolbars of your own already.";
    }
    const std::wstring trimmed = Trimmed(name);
    if (trimmed.empty()) return L"A toolbar needs a name.";
    if (trimmed.size() > kMaxNameLength) return L"A toolbar's name has at most 64 characters.";
    if (std::any_of(trimmed.begin(), trimmed.end(), [](wchar_t c) { return std::iswcntrl(static_cast<wint_t>(c)); }))
        return L"A toolbar's name is one line of text.";
    // Skipping the toolbar's own entry lets a rename change just the case of its title.
    for (const CustomToolbar& toolbar : m_Toolbars)
        if (toolbar.id != id && SameName(toolbar.title, trimmed)) return L"There is a toolbar of that name already.";
    return {};
}

std::wstring ToolbarCustomisation::NextName() const {
    // Takes the lowest free number: beside "Custom 1" and "custom 3" the offer is "Custom 2".
    for (int n = 1;; ++n) {
        const std::wstring name = L"Custom " + std::to_wstring(n);
        if (std::none_of(m_Toolbars.begin(), m_Toolbars.end(),
                         [&](const CustomToolbar& toolbar) { return SameName(toolbar.title, name); }))
            return name;
    }
}

std::int32_t ToolbarCustomisation::NewToolbar(const std::wstring& name) {
    if (!NameProblem(name).empty()) return 0;
    // NameProblem has already held the count below ten, so this search ends inside the user range,
    // provided no built-in toolbar uses it. Freed identifiers are used again: with 59432 and 59434
    // taken, the new toolbar gets 59433 and goes in before 59434.
    std::int32_t id = kFirstUserToolbar;
    while (Find(id)) ++id;
    CustomToolbar toolbar;
    toolbar.id = id;
    toolbar.title = Trimmed(name);
    toolbar.user = true;
    // Kept in identifier order after the built-in ones.
    const auto at = std::find_if(m_Toolbars.begin(), m_Toolbars.end(),
                                 [id](const CustomToolbar& other) { return other.user && other.id > id; });
    m_Toolbars.insert(at, std::move(toolbar));
    return id;
}

bool ToolbarCustomisation::Rename(std::int32_t id, const std::wstring& name) {
    CustomToolbar* toolbar = FindMutable(id);
    if (!toolbar || !toolbar->user || !NameProblem(name, id).empty() || toolbar->title == Trimmed(name)) return false;
    toolbar->title = Trimmed(name);
    return true;
}

bool ToolbarCustomisation::Delete(std::int32_t id) {
    const auto it = std::find_if(m_Toolbars.begin(), m_Toolbars.end(),
                                 [id](const CustomToolbar& toolbar) { return toolbar.id == id && toolbar.user; });
    if (it == m_Toolbars.end()) return false;
    m_Toolbars.erase(it);
    return true;
}

bool ToolbarCustomisation::AddButton(std::int32_t id, std::int32_t command) {
    CustomToolbar* toolbar = FindMutable(id);
    // Command 0 is refused, so separators cannot be added this way.
    if (!toolbar || command == 0 || !FindAction(command) || toolbar->buttons.size() >= kMaxButtons) return false;
    if (std::find(toolbar->buttons.begin(), toolbar->buttons.end(), command) != toolbar->buttons.end()) return false;
    toolbar->buttons.push_back(command);
    return true;
}

bool ToolbarCustomisation::RemoveButton(std::int32_t id, std::size_t index) {
    CustomToolbar* toolbar = FindMutable(id);
    if (!toolbar || index >= toolbar->buttons.size()) return false;
    // More than one entry may go: taking A out of A, 0, B leaves just B, so indexes held from
    // before are stale.
    toolbar->buttons.erase(toolbar->buttons.begin() + static_cast<std::ptrdiff_t>(index));
    // A separator left at an end or beside another separates nothing.
    toolbar->buttons = CheckedButtons(toolbar->buttons, toolbar->palette);
    return true;
}

bool ToolbarCustomisation::Reset(std::int32_t id) {
    CustomToolbar* toolbar = FindMutable(id);
    if (!toolbar || toolbar->user || !IsChanged(id)) return false;
    // Only the buttons go back; the shown and text label settings stay.
    toolbar->buttons = TableButtons(toolbar->title, toolbar->palette);
    return true;
}

// Compares with a freshly built list, order included, so a toolbar edited back to the table's
// layout counts as unchanged again.
bool ToolbarCustomisation::IsChanged(std::int32_t id) const {
    const CustomToolbar* toolbar = Find(id);
    return toolbar && !toolbar->user && toolbar->buttons != TableButtons(toolbar->title, toolbar->palette);
}

bool ToolbarCustomisation::SetShown(std::int32_t id, bool shown) {
    CustomToolbar* toolbar = FindMutable(id);
    if (!toolbar || toolbar->shown == shown) return false;
    // For a built-in toolbar this lasts in memory alone: Save does not write it, and Load starts
    // again from true.
    toolbar->shown = shown;
    return true;
}

bool ToolbarCustomisation::SetTextLabels(std::int32_t id, bool on) {
    CustomToolbar* toolbar = FindMutable(id);
    if (!toolbar || toolbar->palette || toolbar->textLabels == on) return false;
    toolbar->textLabels = on;
    return true;
}

void ToolbarCustomisation::Save(wxConfigBase& config) const {
    // Written whole, so that a deleted toolbar leaves nothing behind.
    config.DeleteGroup(kGroup);
    config.Write(kGroup + "/MenuShadows", menuShadows);
    config.Write(kGroup + "/MenuAnimations", menuAnimations);
    for (const CustomToolbar& toolbar : m_Toolbars) {
        const wxString group = ToolbarGroup(toolbar.id);
        if (toolbar.user) {
            config.Write(group + "/Name", wxString(toolbar.title));
            config.Write(group + "/Shown", toolbar.shown);
        }
        // An unchanged built-in toolbar stores no buttons and follows the table at the next Load.
        // One that was emptied stores an empty text, which is still an entry, so it stays empty.
        if (toolbar.user || IsChanged(toolbar.id)) config.Write(group + "/Buttons", FormatButtons(toolbar.buttons));
        if (toolbar.textLabels) config.Write(group + "/TextLabels", true);
    }
}

// The reset to a fresh object comes first, so nothing from before the call mixes with the stored
// settings.
void ToolbarCustomisation::Load(const wxConfigBase& config) {
    *this = ToolbarCustomisation();
    config.Read(kGroup + "/MenuShadows", &menuShadows, true);
    config.Read(kGroup + "/MenuAnimations", &menuAnimations, true);
    const auto readButtons = [&](const wxString& group, CustomToolbar& toolbar) {
        wxString stored;
        // Without a stored entry the buttons stay as they are: the table's for a built-in toolbar,
        // none for a user's.
        if (config.Read(group + "/Buttons", &stored))
            toolbar.buttons = CheckedButtons(ParseButtons(stored), toolbar.palette);
        bool labels = false;
        config.Read(group + "/TextLabels", &labels, false);
        toolbar.textLabels = labels && !toolbar.palette;
    };
    for (CustomToolbar& toolbar : m_Toolbars) readButtons(ToolbarGroup(toolbar.id), toolbar);
    // Ascending identifiers let push_back keep the order that NewToolbar's insertion relies on.
    for (std::int32_t id = kFirstUserToolbar; id <= kLastUserToolbar; ++id) {
        const wxString group = ToolbarGroup(id);
        if (!config.HasGroup(group)) continue;
        CustomToolbar toolbar;
        toolbar.id = id;
        toolbar.user = true;
        wxString name;
        config.Read(group + "/Name", &name);
        toolbar.title = Trimmed(name.ToStdWstring());
        // This toolbar is not in the list yet, so its name is tested against the built-in ones and
        // those loaded before it. If two groups are both named "Mine", the lower identifier keeps
        // the name and the other gets a free "Custom" one.
        if (!NameProblem(toolbar.title, id).empty()) toolbar.title = NextName();
        config.Read(group + "/Shown", &toolbar.shown, true);
        readButtons(group, toolbar);
        m_Toolbars.push_back(std::move(toolbar));
    }
}

std::vector<CommandCategory> CommandCategories() {
    std::vector<CommandCategory> categories;
    CommandCategory all{L"All Commands", {}};
    // Categories arise in the order the table first needs them. An action goes under its menu if
    // it has one, else under its first toolbar; with neither it is left out, even of "All
    // Commands".
    for (const Action& action : Actions()) {
        if (action.id == 0) continue;
        std::wstring name;
        if (!action.menu.empty())
            name = WithoutAmpersands(MenuPath(action).front());
        else if (!action.places.empty())
            name = action.places.front().toolbar;
        else
            continue;
        auto it = std::find_if(categories.begin(), categories.end(),
                               [&](const CommandCategory& category) { return category.name == name; });
        // insert returns the new element's position; the old iterator may dangle once the vector
        // has grown.
        if (it == categories.end()) it = categories.insert(categories.end(), CommandCategory{name, {}});
        it->commands.push_back(action.id);
        all.commands.push_back(action.id);
    }
    categories.push_back(std::move(all));
    return categories;
}

std::wstring CommandText(std::int32_t command) {
    const Action* action = FindAction(command);
    if (!action) return {};
    if (action->menu.empty()) return action->tooltip;
    const std::vector<std::wstring> path = MenuPath(*action);
    std::wstring text;
    // Starts at 1 to skip the menu bar's own entry. A path of "&File", "&Export" and a menu text
    // ending in "|&Project" give "Export › Project".
    for (std::size_t i = 1; i < path.size(); ++i) text += WithoutAmpersands(path[i]) + L" \u203a ";
    // Without a bar rfind gives npos, and npos + 1 wraps to 0, so the whole text is used.
    const std::size_t bar = action->menu.rfind(L'|');
    return text + WithoutAmpersands(action->menu.substr(bar + 1));
}
