/*
 * Turns a command id into changes of pane visibility, writes to the tool state and calls into the
 * game. Run tries the id against tables, ranges and a switch, and the first match handles it;
 * Checked answers from the group members and m_State. Visibility is asked of the pane model when a
 * command runs, so a group member tells the last tool picked, not whether its pane is open.
 */
#include "editor/AppCommands.h"

#include "editor/Actions.h"
#include "editor/ApplicationCallbacks.h"
#include "game/bridge/EditorToolState.h"
#include "sys/os/ErrorSink.h"

namespace {

std::wstring Pane(const wchar_t* caption) { return std::wstring(L"pane:") + caption; }
std::wstring Bar(const wchar_t* title) { return std::wstring(L"toolbar:") + title; }
std::wstring Library(const std::wstring& name) { return L"library:" + name; }

// Parallel to kToolGroupValues and to the targets array in Run: one index picks all three, so a
// new entry needs its partners at the same index. 42900 sits at index 11 but has the value 13,
// because 11 and 12 belong to 42910 and 42912.
constexpr int kToolGroupIds[12] = {32977, 42899, 42913, 42901, 42907, 42908, 42904, 42905, 42911, 42906, 42909, 42900};
constexpr int kToolGroupValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13};
constexpr int kMaterialIds[7] = {42928, 42929, 42930, 42931, 42932, 42920, 42921};
// The index is the document number handed to showDocument, so the order matters: 32983 opens
// document 1.
constexpr int kHelpIds[9] = {33012, 32983, 33001, 32996, 32997, 32998, 33002, 33003, 33008};

// The Play menu: the mode and theme each command starts the play program on.
struct PlayCommand {
    int id;
    const wchar_t* mode;
    const wchar_t* theme;
};
constexpr PlayCommand kPlayCommands[] = {
    {kCommandPlayCampaign, L"Campaign", L"Tropical"},
    {kCommandPlayRacing, L"Racing", L"Tropical"},
    {kCommandPlayFreeRide, L"FreeRide", L"Tropical"},
    {kCommandPlayKids, L"Campaign", L"Kids"},
};

int IndexOf(const int* ids, int count, int id) {
    for (int i = 0; i < count; ++i)
        if (ids[i] == id) return i;
    return -1;
}

}  // namespace

AppCommands::AppCommands(const ApplicationCallbacks& callbacks, IPaneModel& panes, EditorToolState& state)
    : m_Callbacks(callbacks), m_Panes(panes), m_State(state) {}

void AppCommands::Toggle(const std::wstring& name) { m_Panes.Show(name, !m_Panes.IsShown(name)); }

// The first list is hidden whole, the second filtered by name. rfind from position 0 can match
// only at the start, so it works as a prefix test: in the second list "Material Library 3" stays
// and "Flat Rides" goes.
void AppCommands::LibraryHide() {
    for (const std::wstring& name : m_Panes.TreeLibraries()) Hide(Library(name));
    // The material libraries stay docked at the right through every change of tool.
    for (const std::wstring& name : m_Panes.Libraries())
        if (name.rfind(L"Material Library ", 0) != 0) Hide(Library(name));
}

// Editor command 10 goes out only when the pane was open, so calling this for a closed builder
// sends the game nothing.
void AppCommands::HideSceneryBuilder() {
    if (m_Panes.IsShown(Pane(L"Scenery Builder"))) {
        Hide(Pane(L"Scenery Builder"));
        m_Callbacks.m_EditorCommand(10);
    }
}

void AppCommands::HideLibraryPanes() {
    LibraryHide();
    HideSceneryBuilder();
}

// Clears the way for another tool group. The Terrain toolbar is tested first because the last loop
// hides it; after that the test would fail and the brush would stay on.
void AppCommands::HideToolPanes() {
    if (m_Panes.IsShown(Bar(L"Terrain")) && dropTerrainBrush) dropTerrainBrush();
    for (const wchar_t* caption : {L"Textures", L"Maps", L"Terrain Properties", L"Terrain Forming", L"Water",
                                   L"Environment", L"Path Library", L"Path Properties", L"Path Objects", L"Light"})
        Hide(Pane(caption));
    LibraryHide();
    for (const wchar_t* caption : {L"Particle", L"Joint Library", L"Animation Library", L"Animation Editor", L"Station",
                                   L"Track", L"Support", L"Node", L"Properties"})
        Hide(Pane(caption));
    // The builder isn't in the caption lists because closing it must also send editor command 10.
    HideSceneryBuilder();
    for (const wchar_t* title :
         {L"Coaster Editor", L"Particles", L"Motion", L"Build Sets", L"Terrain", L"Paths", L"Architectural"})
        Hide(Bar(title));
}

void AppCommands::MaterialsGroupHide() {
    for (int i = 1; i <= 5; ++i) Hide(Library(L"Material Library " + std::to_wstring(i)));
    Hide(Pane(L"Material Editor"));
    Hide(Pane(L"Texture"));
}

// Opens the path tools but never closes them, unlike toolbar button 42901, whose value 3 it
// stores. If the Paths toolbar is already up, the panes stay as they are.
void AppCommands::ShowPathTools() {
    m_ToolGroup = 3;
    if (m_Panes.IsShown(Bar(L"Paths"))) return;
    HideToolPanes();
    Show(Bar(L"Paths"));
    Show(Pane(L"Path Properties"));
}

void AppCommands::ShowSceneryBuilderTools() {
    m_BuildSetGroup = 1;
    if (!m_Panes.IsShown(Bar(L"Build Sets"))) {
        HideToolPanes();
        Show(Bar(L"Build Sets"));
        Show(Pane(L"Scenery Builder"));
    } else if (!m_Panes.IsShown(Pane(L"Scenery Builder"))) {
        Show(Pane(L"Scenery Builder"));
    }
}

// The two callbacks take opposite senses: going from 1 to 0 calls pausePhysics(true) and then
// enablePhysics(false). Each is tested first because calling an empty std::function throws.
void AppCommands::TogglePhysics() {
    m_Physics = m_Physics ? 0 : 1;
    if (pausePhysics) pausePhysics(m_Physics == 0);
    if (enablePhysics) enablePhysics(m_Physics != 0);
}

std::wstring AboutText() {
    return L"Zelta Designer Version " + std::wstring(L"" ZELTA_VERSION) +
           L"\nDesign amusement rides and parks in real-time 3-D, and ride them.";
}

// A recognised id returns true even when its callback is empty; false means no table, range or
// case has the id.
bool AppCommands::Run(int id) {
    // A group's target is tested before the group hides, so a second click hides it again.
    const auto group = [this](std::int32_t& member, std::int32_t value, const std::wstring& target,
                              const std::function<void()>& hide) {
        // Set even when the click closes the target, so the check mark stays on the last button
        // used.
        member = value;
        const bool shown = m_Panes.IsShown(target);
        hide();
        // If the target was open, hide has closed it and this leaves it closed; if not, it opens
        // with its rivals hidden.
        m_Panes.Show(target, !shown);
    };
    if (const int i = IndexOf(kToolGroupIds, 12, id); i >= 0) {
        // Button 42908 opens the first tree library. All twelve names are built for any of these
        // buttons, so an empty list must be caught before tree[0] is read.
        const std::vector<std::wstring> tree = m_Panes.TreeLibraries();
        const std::wstring targets[12] = {Library(L"Park Library"), Bar(L"Terrain"),
                                          Library(L"Environment"),  Bar(L"Paths"),
                                          Bar(L"Architectural"),    tree.empty() ? std::wstring() : Library(tree[0]),
                                          Bar(L"Coaster Editor"),   Library(L"Flat Rides"),
                                          Library(L"Light"),        Bar(L"Build Sets"),
                                          Bar(L"Particles"),        Pane(L"Water")};
        group(m_ToolGroup, kToolGroupValues[i], targets[i], [this] { HideToolPanes(); });
        return true;
    }
    if (const int i = IndexOf(kMaterialIds, 7, id); i >= 0) {
        const std::wstring target = i < 5    ? Library(L"Material Library " + std::to_wstring(i + 1))
                                    : i == 5 ? Pane(L"Material Editor")
                                             : Pane(L"Texture");
        group(m_MaterialGroup, i, target, [this] { MaterialsGroupHide(); });
        return true;
    }
    if (const int i = IndexOf(kHelpIds, 9, id); i >= 0) {
        if (showDocument) showDocument(i);
        return true;
    }
    for (const PlayCommand& play : kPlayCommands)
        if (play.id == id) {
            if (startGame) startGame(play.mode, play.theme);
            return true;
        }
    if (id >= 42943 && id <= 42946) {
        const wchar_t* targets[4] = {L"Maps", L"Textures", L"Terrain Forming", L"Terrain Properties"};
        // 42945 gives index 2, Terrain Forming. Only the four terrain panes and the libraries are
        // hidden, so the Terrain toolbar stays open.
        group(m_TerrainGroup, id - 42943, Pane(targets[id - 42943]), [this] {
            LibraryHide();
            for (const wchar_t* c : {L"Maps", L"Textures", L"Terrain Forming", L"Terrain Properties"}) Hide(Pane(c));
        });
        return true;
    }
    const auto pathLibraries = [this] {
        LibraryHide();
        Hide(Pane(L"Path Library"));
    };
    const auto motionHide = [this] {
        LibraryHide();
        for (const wchar_t* c : {L"Joint Library", L"Animation Library", L"Animation Editor"}) Hide(Pane(c));
    };
    switch (id) {
        case 32969: {
            m_PathGroup = 0;
            // The record travels as an address in an integer. It lives on this stack frame, so the
            // callback has to finish reading it before it returns.
            const std::int32_t pair[2] = {3, 0};
            m_Callbacks.m_PathCommand(reinterpret_cast<std::intptr_t>(pair));
            return true;
        }
        case kCommandPathWalker: {
            // The selected items walk: their descriptions take the scene's walker.
            const std::int32_t walk[2] = {4, 0};
            m_Callbacks.m_PathCommand(reinterpret_cast<std::intptr_t>(walk));
            return true;
        }
        case 42950: group(m_PathGroup, 1, Pane(L"Path Library"), pathLibraries); return true;
        case 42951: group(m_PathGroup, 2, Library(L"Path Objects Library"), pathLibraries); return true;
        case 32973: group(m_PathGroup, 3, Library(L"Path Structure Library"), pathLibraries); return true;
        case 42952:
        case 42953:
            // These two panes replace each other without touching the libraries, so a path library
            // can stay open beside them.
            group(m_PathGroup, id == 42952 ? 4 : 5, Pane(id == 42952 ? L"Path Properties" : L"Path Objects"), [this] {
                Hide(Pane(L"Path Objects"));
                Hide(Pane(L"Path Properties"));
            });
            return true;
        case 42933:
            group(m_ParticleGroup, 0, Library(L"Particles Library 1"), [this] {
                LibraryHide();
                Hide(Pane(L"Particle"));
            });
            return true;
        case 42925: group(m_MotionGroup, 0, Pane(L"Joint Library"), motionHide); return true;
        case 42926: group(m_MotionGroup, 1, Pane(L"Animation Library"), motionHide); return true;
        case 42927: group(m_MotionGroup, 2, Pane(L"Animation Editor"), motionHide); return true;
        case 42939: {
            m_BuildSetGroup = 1;
            const bool shown = m_Panes.IsShown(Pane(L"Scenery Builder"));
            HideLibraryPanes();
            // Hiding the libraries has hidden the builder; the toggle goes from what it was.
            m_Panes.Show(Pane(L"Scenery Builder"), !shown);
            m_Callbacks.m_EditorCommand(shown ? 10 : 8);
            return true;
        }
        case 42902: {
            const bool hidden = !m_Panes.IsShown(Bar(L"Materials"));
            MaterialsGroupHide();
            m_Panes.Show(Bar(L"Materials"), hidden);
            return true;
        }
        case 42896:
        case 42897:
        case 42898: {
            // When no colour comes back the old one is kept. Otherwise the id picks the row, 42897
            // giving row 1, and each part is divided by 255, so 51 becomes 0.2.
            if (const std::optional<sys::os::Colour> colour = sys::os::AskColour({0, 0, 0})) {
                float* target = m_State.diffuseColour[id - 42896];
                for (std::size_t c = 0; c < 3; ++c) target[c] = static_cast<float>((*colour)[c] / 255.0);
            }
            m_Panes.RedrawMaterialsToolbar();
            return true;
        }
        case 32788:
        case 32789:
        case 32790:
            // Stored before the call, so the state already holds the new mode when the callback
            // runs. 32789 gives mode 1.
            m_State.transformMode = id - 32788;
            m_Callbacks.m_SetTransformMode(m_State.transformMode);
            return true;
        case 32826:
        case 32827:
        case 32828:
            m_State.terrainBinding = id - 32826;
            m_Callbacks.m_SetTerrainBinding(m_State.terrainBinding);
            return true;
        case 32862: m_Callbacks.m_SetTerrainBinding(3); return true;
        case 32976:
            m_Bolt = m_Bolt ? 0 : 1;
            m_State.boltState = m_Bolt;
            m_Callbacks.m_BoltSelection(m_Bolt);
            return true;
        case 32855: m_State.lock = m_State.lock ? 0 : 1; return true;
        case 32857: m_State.snap = m_State.snap ? 0 : 1; return true;
        case kCommandTestRide: m_Callbacks.m_EditorCommand(1); return true;
        case kCommandRealTimeBuild: m_Callbacks.m_EditorCommand(0); return true;
        case kCommandStopRide: m_Callbacks.m_EditorCommand(2); return true;
        case kCommandNextCamera: m_Callbacks.m_EditorCommand(4); return true;
        case 32820: m_Callbacks.m_EditorCommand(6); return true;
        case 32856: m_Callbacks.m_EditorCommand(7); return true;
        case 42914: Toggle(Bar(L"Advanced")); return true;
        case 32853: m_Callbacks.m_EditorCommand(6); return true;
        case 57664:
            if (showAbout) showAbout();
            return true;
        case 42910: {
            // The sounds: the Audio pane and the Audio library pane together.
            m_ToolGroup = 11;
            // The Audio pane alone decides for both: if it is open and the library was closed
            // separately, the click leaves both closed.
            const bool shown = m_Panes.IsShown(Pane(L"Audio"));
            HideToolPanes();
            m_Panes.Show(Pane(L"Audio"), !shown);
            m_Panes.Show(Library(L"Audio"), !shown);
            return true;
        }
        case 42912: group(m_ToolGroup, 12, Bar(L"Motion"), [this] { HideToolPanes(); }); return true;
        case 33013:
            if (toggleOptions) toggleOptions();
            return true;
        case 32982:
            if (showVideo) showVideo();
            return true;
        // From here to 32882 the commands only open a pane. They belong to no group, hide nothing
        // and leave the pane open on a second click.
        case 32803: Show(Pane(L"Water")); return true;
        case 32861: Show(Pane(L"Scenery Builder")); return true;
        case 32860: Show(Pane(L"Path Library")); return true;
        case 32863: Show(Library(L"Flat Rides")); return true;
        case 32866: Show(Library(L"Environment")); return true;
        case 32804:
        case 32879: Show(Pane(L"Material Editor")); return true;
        case 32880: Show(Pane(L"Environment")); return true;
        case 32882: Show(Pane(L"Light")); return true;
        case 42895: return true;
        default: break;
    }
    if (id >= 42959 && id <= 42963) {
        // The stored value counts from 0 and the library from 1: 42961 stores 2 and opens
        // Architectural Library 3.
        group(m_ArchitecturalGroup, id - 42959, Library(L"Architectural Library " + std::to_wstring(id - 42958)),
              [this] { LibraryHide(); });
        return true;
    }
    if (id >= 42935 && id <= 42938) {
        // Here both count from 1: 42936 stores 2 and opens Build Set Library 2.
        group(m_BuildSetGroup, id - 42934, Library(L"Build Set Library " + std::to_wstring(id - 42934)),
              [this] { LibraryHide(); });
        return true;
    }
    return false;
}

std::optional<bool> AppCommands::Checked(int id, int position) const {
    // The id only tells which group is meant and the position decides, so kToolGroupValues has to
    // match the buttons' places on the toolbar. After 42904 the member is 6 and position 6 is
    // marked.
    if (IndexOf(kToolGroupIds, 12, id) >= 0) return position == m_ToolGroup;
    // The Materials toolbar's group buttons sit behind other buttons: their own value decides.
    if (const int i = IndexOf(kMaterialIds, 7, id); i >= 0) return i == m_MaterialGroup;
    if (id >= 42943 && id <= 42946) return position == m_TerrainGroup;
    switch (id) {
        case 32976: return m_Bolt != 0;
        case 32855: return m_State.lock != 0;
        case 32857: return m_State.snap != 0;
        case 32788:
        case 32789:
        // The three buttons start at position 4 of their toolbar, so mode 1 marks position 5.
        case 32790: return position == m_State.transformMode + 4;
        case 32826:
        case 32827:
        case 32828: return position == m_State.terrainBinding + 9;
        case 42914: return m_Panes.IsShown(Bar(L"Advanced"));
        case kCommandTestRide: return m_State.ride == 1;
        case kCommandRealTimeBuild: return m_State.ride == 2;
        // Absent from kToolGroupIds because Run handles them in the switch, yet they share
        // m_ToolGroup with the values 11 and 12.
        case 42910:
        case 42912: return position == m_ToolGroup;
        case 32889:
        case 32888:
        case 32892: return true;
        default: return std::nullopt;
    }
}
