/*
 * Builds the table of editor commands once, on first use, and answers lookups on it by identifier,
 * toggle target, toolbar title and key. `MakeActions` writes the rows in order, then
 * `PlacePaneToggles` adds toolbar positions to rows that already exist, so the two must run in
 * that order. `Actions` keeps the finished vector for the life of the program, and the pointers
 * that `FindAction` and `ToolbarLayout` hand out point into it. Rows are tied to panes and
 * toolbars by plain strings compared exactly, so a target or title must be spelled the same
 * wherever it appears. The last functions take a row's menu path and accelerator apart for display
 * and key matching.
 */
#include "editor/Actions.h"

#include <algorithm>
#include <map>

#include <wx/defs.h>

#include "editor/PaneTable.h"

namespace {

using K = ActionKind;

// Lets a row name its place as `At(L"Standard", 0)`; a row with several places lists several of
// these, and each becomes a button with the same identifier.
ActionPlace At(const wchar_t* toolbar, std::int32_t position) { return {toolbar, position}; }

// One row; what a row leaves out is empty.
Action Row(std::int32_t id, std::wstring menu, std::wstring tooltip = {}, std::string icon = {},
           std::wstring accelerator = {}, ActionKind kind = ActionKind::Command, std::vector<ActionPlace> places = {},
           std::wstring toggles = {}) {
    // The values fill `Action` by position, so their order must follow the order in which the
    // struct declares its members. The strings and the vector are taken by value and moved on,
    // which spares a second copy.
    return {id, std::move(menu), std::move(tooltip), std::move(icon), std::move(accelerator), kind, std::move(places),
            std::move(toggles)};
}

// The tool panes the View menu lists, with their icons; the object view and the library tree have
// entries of their own.
struct PaneEntry {
    // Serves as the menu text and the tooltip, and after "pane:" as the toggle target, so changing
    // a caption also changes the name by which the pane is looked up.
    const wchar_t* caption;
    const char* icon;
};
// The order here is the order in the Tool Panes menu and also fixes the identifiers: entry n gets
// `kCommandFirstPaneToggle` + n, so "Properties" is 34000 and "Track" 34001. An entry put in the
// middle shifts the identifiers of those after it. The library panes start at 34100, which leaves
// room for 100 entries before the two ranges meet.
constexpr PaneEntry kPaneIcons[] = {
    {L"Properties", "sliders"},     {L"Track", "track"},
    {L"Particle", "particles"},     {L"Node", "node"},
    {L"Support", "support"},        {L"Environment", "sky"},
    {L"Texture", "brush"},          {L"Audio", "audio"},
    {L"Water", "water"},            {L"Mesh", "box"},
    {L"Station", "station"},        {L"Train Old", "train"},
    {L"Architectural", "building"}, {L"Material Editor", "materials"},
    {L"Scenery Builder", "box"},    {L"Light", "bulb"},
    {L"Path Library", "path"},      {L"Path Properties", "sliders"},
    {L"Path Objects", "path"},      {L"Joint Library", "joint"},
    {L"Animation Library", "film"}, {L"Maps", "map"},
    {L"Textures", "brush"},         {L"Terrain Forming", "hill"},
    {L"Terrain Properties", "sliders"}, {L"Modify Pivot Point", "target"},
    {L"Animation Editor", "key"},
};

// Chooses the icon in two steps: an exact match of the whole name, then the start of the name for
// the numbered families. "Material Library 3" is not in the map but starts with "Material", so it
// gets "materials". A name that matches neither way gets the general "library" icon, so the result
// is never null.
const char* LibraryIcon(const std::wstring& name) {
    static const std::map<std::wstring, const char*> icons{
        {L"Tree Library", "tree"},         {L"Flat Rides", "ferris"},
        {L"Audio", "audio"},               {L"Environment", "sky"},
        {L"Park Library", "park"},         {L"Light", "bulb"},
        {L"Train Library", "train"},       {L"Station Library", "station"},
        {L"Path Objects Library", "path"}, {L"Path Structure Library", "path"},
        {L"Train Construction Library", "joint"},
    };
    if (const auto it = icons.find(name); it != icons.end()) return it->second;
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for a prefix.
    if (name.rfind(L"Architectural", 0) == 0) return "building";
    if (name.rfind(L"Material", 0) == 0) return "materials";
    if (name.rfind(L"Particles", 0) == 0) return "particles";
    if (name.rfind(L"Build Set", 0) == 0) return "box";
    return "library";
}

// Appends the rows group by group. Their order matters beyond the menus: where two rows would fit
// a lookup by toggle target, key or identifier, the earlier one is found. Some palettes are not
// complete when this returns, because buttons that share a row with the View menu get their places
// in `PlacePaneToggles`.
std::vector<Action> MakeActions() {
    std::vector<Action> a;
    // The file commands.
    a.push_back(Row(57600, L"&File|&New", L"Create a new park", "new", L"Ctrl+N", K::Command, {At(L"Standard", 0)}));
    a.push_back(Row(57601, L"&File|&Open...", L"Open an existing park", "open", L"Ctrl+O", K::Command,
                 {At(L"Standard", 1)}));
    a.push_back(Row(32833, L"&File|&Save", L"Save your park", "save", L"Ctrl+S", K::Command, {At(L"Standard", 2)}));
    a.push_back(Row(32834, L"&File|Save &As...", L"Save your park under a new name", "save"));
    a.push_back(Row(32840, L"&File|Export|Project", L"Export the project", "save"));
    a.push_back(Row(32839, L"&File|Export|Custom Scenery", L"Export the selected objects as custom scenery", "box"));
    a.push_back(Row(32848, L"&File|Export|Train/Rail Description", L"Export the selected coaster", "train"));
    a.push_back(Row(32850, L"&File|Export|Material", L"Export the selected material", "materials"));
    a.push_back(Row(42942, L"&File|Export|Environment", L"Export the environment", "sky"));
    a.push_back(Row(32975, L"&File|Export|Station", L"Export the selected station", "station"));
    a.push_back(Row(32837, L"&File|Import|Custom Scenery", L"Import a model as custom scenery", "open"));
    a.push_back(Row(32838, L"&File|Import|Train Part", L"Import a model as a train part", "train"));
    a.push_back(Row(32821, L"&File|&Load Properties|&Emitter", L"Load an emitter description", "particles"));
    a.push_back(Row(32823, L"&File|Save &Properties|&Emitter", L"Save the emitter description", "particles"));
    // Separators share the identifier 0, which `FindAction` leaves out of its index, so 0 can also
    // mean "no command" in the results of the other lookups.
    a.push_back(Row(0, L"&File|-"));
    a.push_back(Row(5006 /* wxID_EXIT */, L"&File|E&xit", L"Quit the editor", "exit", L"Ctrl+Q"));

    // The Edit menu.
    a.push_back(Row(32987, L"&Edit|Bolt|&All", L"Bolt everything", "bolt"));
    a.push_back(Row(32992, L"&Edit|Bolt|All &Objects", L"Bolt all objects", "bolt"));
    a.push_back(Row(32985, L"&Edit|Bolt|All &Paths And Rails", L"Bolt all paths and rails", "bolt"));
    a.push_back(Row(32989, L"&Edit|UnBolt|&All", L"Unbolt everything", "unbolt"));
    a.push_back(Row(32993, L"&Edit|UnBolt|All &Objects", L"Unbolt all objects", "unbolt"));
    a.push_back(Row(32994, L"&Edit|UnBolt|All &Paths And Rails", L"Unbolt all paths and rails", "unbolt"));
    a.push_back(Row(32806, L"&Edit|Select|&Name", L"Select items by name", "target"));
    a.push_back(Row(32807, L"&Edit|Select|&Invert", L"Invert the selection", "target"));
    a.push_back(Row(32808, L"&Edit|Select|&All", L"Select every item", "target"));
    a.push_back(Row(32809, L"&Edit|Select|&None", L"Select nothing", "target"));
    a.push_back(Row(kCommandSceneryCopyParts, L"&Edit|Scenery &Builder|&Copy Parts",
                    L"Copy the Scenery Builder's selected parts to its clipboard", "box"));
    a.push_back(Row(kCommandSceneryDeleteObject, L"&Edit|Scenery &Builder|&Delete Scenery Object",
                    L"Delete the Scenery Builder's current scenery object", "box"));

    // The View menu: toolbars and palettes, panes, library panes, the object view, the library
    // tree, the start page and the look.
    a.push_back(Row(33009, L"&View|&Toolbars|Standard Toolbar", L"Show or hide the Standard toolbar", "toolbar", L"",
                 K::Check, {}, L"toolbar:Standard"));
    // The spelling "Tranform" is part of the key: the rows that place buttons on this toolbar use
    // the same title, and `ToolbarLayout` compares titles letter by letter. Changing it in one
    // place would separate the buttons or the toggle from their toolbar.
    a.push_back(Row(33010, L"&View|&Toolbars|Transform Toolbar", L"Show or hide the Transform toolbar", "toolbar", L"",
                 K::Check, {}, L"toolbar:Tranform Toolbar"));
    // Has no toggle target, unlike the two rows above, so `ToggleCommand` cannot find it by a
    // "toolbar:" name.
    a.push_back(Row(42914, L"&View|&Toolbars|Main Toolbar", L"Main Toolbar", "toolbar", L"", K::Check));
    {
        std::int32_t id = kCommandFirstToolbarToggle;
        for (const ToolbarSpec& spec : Toolbars()) {
            const std::wstring title = spec.title;
            // The Standard and Transform toolbars already have rows with fixed identifiers above,
            // and "Advanced" gets no item from this loop. The counter moves on just for palettes
            // that do get a row, so the identifiers run without holes, but they depend on the
            // order of `Toolbars()`.
            if (spec.kind == ToolbarKind::Standard || spec.kind == ToolbarKind::Transform || title == L"Advanced")
                continue;
            a.push_back(Row(id++, L"&View|&Toolbars|" + title, L"Show or hide the " + title + L" palette", "toolbar",
                         L"", K::Check, {}, L"toolbar:" + title));
        }
    }
    {
        std::int32_t id = kCommandFirstPaneToggle;
        for (const PaneEntry& pane : kPaneIcons) {
            const std::wstring caption = pane.caption;
            // The prefix keeps apart panes and library panes of the same name: "pane:Audio" and
            // "library:Audio" are two targets with a command each.
            a.push_back(Row(id++, L"&View|Tool &Panes|" + caption, caption, pane.icon, L"", K::Check, {},
                         L"pane:" + caption));
        }
    }
    {
        // Identifiers follow the order of `LibraryPaneNames()`: "Audio" is third there, so its
        // command is 34100 + 2 = 34102.
        std::int32_t id = kCommandFirstLibraryToggle;
        for (const std::wstring& name : LibraryPaneNames())
            a.push_back(Row(id++, L"&View|&Libraries|" + name, name, LibraryIcon(name), L"", K::Check, {},
                         L"library:" + name));
    }
    a.push_back(Row(0, L"&View|-"));
    // Position 4 follows Save at 2, and the free position 3 becomes a separator on the Standard
    // toolbar.
    a.push_back(Row(32854, L"&View|&Object View", L"Object View", "objectview", L"", K::Check, {At(L"Standard", 4)},
                 L"pane:Object View"));
    // The tree counts as a pane here, with the target "pane:Library"; the "library:" prefix
    // belongs to the single library panes.
    a.push_back(Row(kCommandLibraryTree, L"&View|Library &Tree", L"Library", "library", L"", K::Check, {},
                 L"pane:Library"));
    a.push_back(Row(kCommandStartPage, L"&View|&Start Page", L"Start Page", "help"));
    // The identifier doubles as the index into the captions: 217 - 215 = 2 picks the silver style.
    // The range of the loop and the four captions must change together, or the index runs past the
    // array.
    for (std::int32_t look = 215; look <= 218; ++look) {
        static const wchar_t* const kLooks[] = {L"Office 2007 (&Blue Style)", L"Office 2007 (B&lack Style)",
                                                L"Office 2007 (&Silver Style)", L"Office 2007 (&Aqua Style)"};
        a.push_back(Row(look, std::wstring(L"&View|&Application Look|") + kLooks[look - 215], L"Application look",
                     "look", L"", K::Check));
    }

    // Riding: the buttons sit on the Coaster Editor palette after its panes.
    a.push_back(Row(kCommandTestRide, L"&Ride|&Test Ride", L"Ride the coasters along their track", "ride", L"F9",
                 K::Check, {At(L"Coaster Editor", 8)}));
    a.push_back(Row(kCommandRealTimeBuild, L"&Ride|&Real-Time Build",
                 L"Ride the current coaster and build its track ahead of the train", "realtime", L"", K::Check,
                 {At(L"Coaster Editor", 9)}));
    a.push_back(Row(kCommandStopRide, L"&Ride|&Stop", L"Stop the ride", "stop", L"Esc"));
    a.push_back(Row(kCommandNextCamera, L"&Ride|&Next Camera", L"Ride with the next camera", "camera"));

    // Playing: the play program in a window of its own, on the same data.
    a.push_back(Row(kCommandPlayCampaign, L"&Play|&Campaign", L"Play the campaign's stages", "ride"));
    a.push_back(Row(kCommandPlayRacing, L"&Play|&Racing", L"Race the stages against the clock", "ride"));
    a.push_back(Row(kCommandPlayFreeRide, L"&Play|&FreeRide", L"Fly and build freely on every stage", "ride"));
    a.push_back(
        Row(kCommandPlayKids, L"&Play|&Kids Campaign", L"Play the Kids stages: tokens, gems and arrows", "ride"));

    // Tools and Help.
    a.push_back(Row(32820, L"&Tools|&Enter Park", L"Enter the park", "enter"));
    a.push_back(Row(33013, L"&Tools|&Options", L"Show or hide the options", "gear", L"", K::Check));
    a.push_back(Row(0, L"&Tools|-"));
    a.push_back(Row(kCommandCustomize, L"&Tools|&Customize...", L"Arrange the toolbars and palettes", "toolbar"));
    a.push_back(Row(57664, L"&Help|&About Corvane...", L"About the program", "help"));
    a.push_back(Row(32982, L"&Help|Video Tutorials|Overview", L"The quick-start video", "film"));
    {
        static const std::pair<std::int32_t, const wchar_t*> kGuides[] = {
            {33012, L"Overview"},     {32983, L"Camera Controls"}, {33001, L"Terra-Forming"},
            {32996, L"Environment"},  {32997, L"Architecture"},    {32998, L"Materials"},
            {33002, L"Path Builder"}, {33003, L"Custom Scenery"},  {33008, L"Importing/Exporting"},
        };
        // The same text ends the menu path and serves as the tooltip. A '/' in it is harmless to
        // the path, since just '|' divides the parts.
        for (const auto& [id, text] : kGuides)
            a.push_back(Row(id, std::wstring(L"&Help|Documentation|") + text, text, "help"));
    }

    // The Standard toolbar's Enter and the "Tranform Toolbar".
    a.push_back(Row(32853, L"", L"Enter the park", "enter", L"", K::Command, {At(L"Standard", 5)}));
    a.push_back(Row(32976, L"", L"Bolt", "bolt", L"", K::Check, {At(L"Tranform Toolbar", 0)}));
    a.push_back(Row(32855, L"", L"Selection Lock", "lock", L"", K::Check, {At(L"Tranform Toolbar", 1)}));
    a.push_back(Row(32856, L"", L"Move To Selected", "target", L"", K::Command, {At(L"Tranform Toolbar", 2)}));
    a.push_back(Row(32788, L"", L"Move", "move", L"", K::Check, {At(L"Tranform Toolbar", 4)}));
    a.push_back(Row(32789, L"", L"Rotate", "rotate", L"", K::Check, {At(L"Tranform Toolbar", 5)}));
    a.push_back(Row(32790, L"", L"Scale", "scale", L"", K::Check, {At(L"Tranform Toolbar", 6)}));
    a.push_back(Row(32857, L"", L"Snap", "snap", L"", K::Check, {At(L"Tranform Toolbar", 7)}));
    a.push_back(Row(32826, L"", L"Disabled", "terrainoff", L"", K::Check, {At(L"Tranform Toolbar", 9)}));
    a.push_back(Row(32827, L"", L"Clear", "terrainclear", L"", K::Check, {At(L"Tranform Toolbar", 10)}));
    a.push_back(Row(32828, L"", L"Clear And Raise", "terrainraise", L"", K::Check, {At(L"Tranform Toolbar", 11)}));
    a.push_back(Row(42902, L"", L"Materials", "materials", L"", K::Command, {At(L"Tranform Toolbar", 13)}));

    // The Materials toolbar: the colour labels (controls of their own), the colour brush and the
    // material groups.
    a.push_back(Row(42896, L"", L"Diffuse 1", "color", L"", K::Command, {At(L"Materials", 0)}));
    a.push_back(Row(42897, L"", L"Diffuse 2", "color", L"", K::Command, {At(L"Materials", 1)}));
    a.push_back(Row(42898, L"", L"Diffuse 3", "color", L"", K::Command, {At(L"Materials", 2)}));
    // Position 3 stays free, which puts a separator between the three colour labels and the brush.
    // The groups below continue at 5, directly after it.
    a.push_back(Row(32862, L"", L"Color", "brush", L"", K::Command, {At(L"Materials", 4)}));
    {
        static const std::pair<std::int32_t, const wchar_t*> kGroups[] = {
            {42928, L"Brick\\Stone"},      {42929, L"Pavement\\Tiles"},     {42930, L"Wood\\Metal"},
            {42931, L"Ground\\Natural"},   {42932, L"Interior\\Exterior"}, {42920, L"Editor"},
            {42921, L"Textures"},
        };
        // Counts up once per row, so the seven groups take positions 5 to 11 in the order of the
        // table; moving an entry moves its button but leaves its identifier alone.
        std::int32_t position = 5;
        for (const auto& [id, text] : kGroups)
            a.push_back(Row(id, L"", text, id == 42921 ? "brush" : "materials", L"", K::Command,
                         {At(L"Materials", position++)}));
    }

    // The "Advanced" palette: one button per tool group.
    {
        static const std::tuple<std::int32_t, const wchar_t*, const char*> kTools[] = {
            {32977, L"Pre-Built Parks", "park"}, {42899, L"Terra-Forming", "hill"}, {42913, L"Environment", "sky"},
            {42901, L"Paths", "path"},           {42907, L"Architectural", "building"}, {42908, L"Trees", "tree"},
            {42904, L"Coasters", "coaster"},     {42905, L"Flat Rides", "ferris"},   {42911, L"Lights", "bulb"},
            {42906, L"Custom Scenery", "box"},   {42909, L"Particles", "particles"}, {42910, L"Audio", "audio"},
            {42912, L"Animation", "film"},       {42900, L"Water", "water"},
        };
        // The order of the tools gives positions 0 to 13 without a gap, so this palette has no
        // separators.
        std::int32_t position = 0;
        for (const auto& [id, text, icon] : kTools)
            a.push_back(Row(id, L"", text, icon, L"", K::Check, {At(L"Advanced", position++)}));
    }
    // "Terrain".
    a.push_back(Row(42943, L"", L"TerrainMaps", "map", L"", K::Check, {At(L"Terrain", 0)}));
    a.push_back(Row(42944, L"", L"Textures", "brush", L"", K::Check, {At(L"Terrain", 1)}));
    a.push_back(Row(42945, L"", L"Settings", "hill", L"", K::Check, {At(L"Terrain", 2)}));
    a.push_back(Row(42946, L"", L"Properties", "sliders", L"", K::Check, {At(L"Terrain", 3)}));
    // "Paths".
    a.push_back(Row(32969, L"", L"Build Path", "path", L"", K::Command, {At(L"Paths", 0)}));
    a.push_back(Row(42950, L"", L"Path Libraries", "library", L"", K::Command, {At(L"Paths", 1)}));
    a.push_back(Row(42951, L"", L"Path Object Library", "library", L"", K::Command, {At(L"Paths", 2)}));
    a.push_back(Row(32973, L"", L"Path Structure Library", "building", L"", K::Command, {At(L"Paths", 3)}));
    a.push_back(Row(42952, L"", L"Properties", "sliders", L"", K::Command, {At(L"Paths", 4)}));
    a.push_back(Row(42953, L"", L"Auto Generated Objects", "box", L"", K::Command, {At(L"Paths", 5)}));
    a.push_back(Row(kCommandPathWalker, L"", L"Path Walker", "node", L"", K::Command, {At(L"Paths", 6)}));
    // "Architectural".
    {
        static const wchar_t* const kLibraries[] = {L"Shops And Buildings", L"Snacks Shops and Restaurants",
                                                    L"Structures", L"Library 4", L"Library 5"};
        // Identifiers and positions run in step, from 42959 at position 0 to 42963 at position 4.
        // The bound must match the number of captions above.
        for (std::int32_t i = 0; i < 5; ++i)
            a.push_back(Row(42959 + i, L"", kLibraries[i], "building", L"", K::Command, {At(L"Architectural", i)}));
    }
    // "Particles": the first library, and the emitter pane.
    a.push_back(Row(42933, L"", L"Particles Library", "particles", L"", K::Command, {At(L"Particles", 0)}));
    // "Motion".
    a.push_back(Row(42925, L"", L"Joint", "joint", L"", K::Command, {At(L"Motion", 0)}));
    a.push_back(Row(42926, L"", L"Animations", "film", L"", K::Command, {At(L"Motion", 1)}));
    a.push_back(Row(42927, L"", L"Editor", "key", L"", K::Command, {At(L"Motion", 2)}));
    // "Build Sets".
    a.push_back(Row(42939, L"", L"New", "new", L"", K::Command, {At(L"Build Sets", 0)}));
    // Position 0 belongs to New, so the sets are shifted by one: i = 0 gives command 42935, the
    // text "Build Set 1" and position 1.
    for (std::int32_t i = 0; i < 4; ++i)
        a.push_back(Row(42935 + i, L"", L"Build Set " + std::to_wstring(i + 1), "box", L"", K::Command,
                     {At(L"Build Sets", i + 1)}));
    // "Scenery": the builders and the look of the scene.
    a.push_back(Row(32861, L"", L"Scenery Builder", "box", L"", K::Command, {At(L"Scenery", 0)}));
    a.push_back(Row(32879, L"", L"Material Editor", "materials", L"", K::Command, {At(L"Scenery", 2)}));
    a.push_back(Row(32804, L"", L"Texture", "brush", L"", K::Command, {At(L"Scenery", 3)}));
    a.push_back(Row(32880, L"", L"Environment", "sky", L"", K::Command, {At(L"Scenery", 4)}));
    // One row with two places gives a button on each palette, both with the same command. On
    // "Light" it stands at 1, after the light library's button at 0.
    a.push_back(Row(32882, L"", L"Light", "bulb", L"", K::Command, {At(L"Scenery", 5), At(L"Light", 1)}));
    a.push_back(Row(32803, L"", L"Water", "water", L"", K::Command, {At(L"Scenery", 7)}));
    a.push_back(Row(32860, L"", L"Path Builder", "path", L"", K::Command, {At(L"Scenery", 8)}));
    a.push_back(Row(32866, L"", L"Environment Library", "sky", L"", K::Command, {At(L"Scenery", 9)}));
    a.push_back(Row(32863, L"", L"Flat Rides", "ferris", L"", K::Command, {At(L"Scenery", 10), At(L"Flat Rides", 0)}));
    return a;
}

// Buttons that share a pane toggle with the View menu.
void PlacePaneToggles(std::vector<Action>& actions) {
    const auto place = [&](std::wstring_view target, const wchar_t* toolbar, std::int32_t position) {
        for (Action& action : actions)
            if (action.toggles == target) action.places.push_back(At(toolbar, position));
    };
    place(L"pane:Mesh", L"Scenery", 1);
    place(L"pane:Audio", L"Scenery", 6);
    place(L"pane:Particle", L"Particles", 1);
    place(L"library:Light", L"Light", 0);
    std::int32_t position = 0;
    // Seven targets take positions 0 to 6 in the order listed, which mixes tool panes and library
    // panes on one palette.
    for (const wchar_t* caption : {L"pane:Track", L"pane:Support", L"pane:Station", L"pane:Node", L"pane:Properties",
                                   L"library:Train Library", L"library:Train Construction Library"})
        place(caption, L"Coaster Editor", position++);
    // Starts again from 0 because the counter was used for the Coaster Editor palette; the
    // Libraries palette then follows the order of the names.
    position = 0;
    for (const std::wstring& name : LibraryPaneNames()) place(L"library:" + name, L"Libraries", position++);
}

}  // namespace

// This order decides three things at once: the order of the Libraries menu, the identifiers
// counted from `kCommandFirstLibraryToggle` and the positions on the Libraries palette. Adding a
// name at the end leaves the existing identifiers as they are; adding one earlier shifts those
// after it. The list is a static inside the function, so it is ready whenever the table is built.
const std::vector<std::wstring>& LibraryPaneNames() {
    static const std::vector<std::wstring> names{
        L"Tree Library",        L"Flat Rides",          L"Audio",
        L"Environment",         L"Park Library",        L"Light",
        L"Architectural Library 1", L"Architectural Library 2", L"Architectural Library 3",
        L"Architectural Library 4", L"Architectural Library 5", L"Train Library",
        L"Material Library 1",  L"Material Library 2",  L"Material Library 3",
        L"Material Library 4",  L"Material Library 5",  L"Particles Library 1",
        L"Particles Library 2", L"Build Set Library 1", L"Build Set Library 2",
        L"Build Set Library 3", L"Build Set Library 4", L"Path Objects Library",
        L"Path Structure Library", L"Station Library",  L"Train Construction Library",
    };
    return names;
}

const std::vector<Action>& Actions() {
    // The lambda runs once, at the first call, and the result is constant from then on. That keeps
    // the addresses of the rows valid for callers that store them, and no caller sees the table
    // before the shared buttons have their places.
    static const std::vector<Action> actions = [] {
        std::vector<Action> made = MakeActions();
        PlacePaneToggles(made);
        return made;
    }();
    return actions;
}

// Looks the identifier up in an index made at the first call, which points at the rows instead of
// copying them. Separators are left out, so asking for 0 gives null.
const Action* FindAction(std::int32_t id) {
    // Asked for every button and menu item on each update of their check marks.
    static const std::map<std::int32_t, const Action*> byId = [] {
        std::map<std::int32_t, const Action*> made;
        for (const Action& action : Actions())
            if (action.id != 0) made.emplace(action.id, &action);
        return made;
    }();
    const auto it = byId.find(id);
    return it == byId.end() ? nullptr : it->second;
}

// Goes through the rows in table order and compares the whole target, prefix included:
// "pane:Track" gives 34001, while "Track" alone matches no row.
std::int32_t ToggleCommand(std::wstring_view target) {
    for (const Action& action : Actions())
        if (action.toggles == target) return action.id;
    return 0;
}

// Works in two passes: it collects a slot for each place with this title, since the places of one
// toolbar are spread over the table, then sorts them and fills the gaps. A title without buttons
// gives an empty layout.
std::vector<ToolbarSlot> ToolbarLayout(std::wstring_view title) {
    std::vector<ToolbarSlot> buttons;
    for (const Action& action : Actions())
        for (const ActionPlace& place : action.places)
            if (place.toolbar == title) buttons.push_back({&action, place.position});
    // Positions on one toolbar should differ, as the sort does not promise an order for equal
    // ones.
    std::sort(buttons.begin(), buttons.end(),
              [](const ToolbarSlot& x, const ToolbarSlot& y) { return x.position < y.position; });
    std::vector<ToolbarSlot> slots;
    for (const ToolbarSlot& button : buttons) {
        // One separator stands for any gap.
        if (!slots.empty() && button.position > slots.back().position + 1)
            slots.push_back({nullptr, button.position - 1});
        slots.push_back(button);
    }
    return slots;
}

namespace {

// The key an accelerator names: a letter or digit as itself, Escape and F1 to F12 by the
// toolkit's codes; 0 for a name it does not know.
int KeyCode(std::wstring_view name) {
    // Comes first so that a plain "F" means the letter and does not reach the function key branch.
    if (name.size() == 1) return name[0];
    if (name == L"Esc") return WXK_ESCAPE;
    if (name.size() >= 2 && name[0] == L'F') {
        int n = 0;
        // Any character that is not a digit sets the number to 100, and digits after it can just
        // make it larger, so such a name fails the range test below. "F12" goes 1, then 12, and
        // gives `WXK_F1` + 11; "F0" and "F13" fall through to 0.
        for (wchar_t c : name.substr(1)) n = c >= L'0' && c <= L'9' ? n * 10 + (c - L'0') : 100;
        if (n >= 1 && n <= 12) return WXK_F1 + n - 1;
    }
    return 0;
}

}  // namespace

// Reads each row's accelerator text anew and returns the first row that matches. The letter is
// compared as written in the table, so a lower-case 'n' does not find "Ctrl+N".
std::int32_t AcceleratorCommand(bool ctrl, bool alt, bool shift, int key) {
    for (const Action& action : Actions()) {
        if (action.accelerator.empty()) continue;
        bool wantCtrl = false, wantAlt = false, wantShift = false;
        std::wstring_view rest = action.accelerator;
        // Cuts off one modifier per round until no '+' is left, and what remains is the key.
        // "Ctrl+N" sets `wantCtrl` in its single round and leaves "N"; "Esc" skips the loop. The
        // view alone is shortened, the row's string stays whole.
        for (std::size_t plus; (plus = rest.find(L'+')) != std::wstring_view::npos; rest.remove_prefix(plus + 1)) {
            const std::wstring_view modifier = rest.substr(0, plus);
            wantCtrl |= modifier == L"Ctrl";
            wantAlt |= modifier == L"Alt";
            wantShift |= modifier == L"Shift";
        }
        // The modifiers must agree exactly, not just include the wanted ones: Ctrl+Shift+N does
        // not run "Ctrl+N", and F9 with Alt held does not start the test ride.
        if (KeyCode(rest) == key && ctrl == wantCtrl && alt == wantAlt && shift == wantShift) return action.id;
    }
    return 0;
}

// Collects the parts that end in a '|', so the item's own text after the last one is left out:
// "&File|Export|Project" gives "&File" and "Export". The mnemonic marks stay in, and an empty path
// gives an empty list.
std::vector<std::wstring> MenuPath(const Action& action) {
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (std::size_t bar; (bar = action.menu.find(L'|', start)) != std::wstring::npos; start = bar + 1)
        parts.push_back(action.menu.substr(start, bar - start));
    return parts;
}

std::wstring ButtonLabel(const Action& action) {
    if (action.menu.empty()) return action.tooltip;
    std::wstring label;
    // Without a '|' the search gives `npos`, and adding 1 wraps it to 0, so the whole text is
    // taken. Dropping each '&' turns "&File|Save &As..." into "Save As...".
    for (wchar_t c : action.menu.substr(action.menu.rfind(L'|') + 1))
        if (c != L'&') label += c;
    return label;
}

// Keeps the '&', which the toolkit reads as the mnemonic, and puts the accelerator after a tab,
// where a wxWidgets menu item expects it: New becomes "&New", a tab and "Ctrl+N". For a separator
// row the result is "-".
std::wstring MenuLabel(const Action& action) {
    const std::size_t bar = action.menu.rfind(L'|');
    std::wstring label = bar == std::wstring::npos ? action.menu : action.menu.substr(bar + 1);
    if (!action.accelerator.empty()) label += L"\t" + action.accelerator;
    return label;
}
