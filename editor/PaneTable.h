#pragma once
// The main frame's docking panes and toolbars as data: caption, class, identifier, side and
// where each starts, in creation order; and the order in which the frame re-initialises the tool
// dialogs. The frame builds its panes from these tables; nothing here needs a window.
#include <cstdint>
#include <string>
#include <vector>

// Identifiers "next" take the frame's next free pane identifier, counting from 1000 in creation
// order: Light 1000 ... Terrain Properties 1008, then the library panes from 1009.
inline constexpr std::int32_t kNextPaneId = -1;
inline constexpr std::int32_t kFirstPaneId = 1000;

// One edge of a floating rectangle: a number of pixels, or an offset from the monitor's right
// edge (W) or bottom edge (H).
struct PaneEdge {
    std::int32_t value = 0;
    bool fromMonitorEdge = false;
    std::int32_t Resolve(std::int32_t monitorEdge) const { return fromMonitorEdge ? monitorEdge + value : value; }
};
struct PaneRect {
    PaneEdge left, top, right, bottom;
};

enum class PaneSide { Left, Right };
// Where a pane starts: docked (the object view, the library tree, the menu side), docked at the
// frame's right edge (in the order of `dockRank`), or floating at its rectangle.
enum class PanePlacement { Docked, Right, Floating };

struct PaneSpec {
    const wchar_t* caption;
    const char* paneClass;
    const char* dialogClass;  // null for a pane without a tool dialog
    std::int32_t id;          // or kNextPaneId
    PaneSide side;
    PanePlacement placement;
    PaneRect rect;            // when floating
    std::int32_t dockRank;    // order among the right-docked panes
    std::int32_t minWidth;    // minimum size minWidth x 50
};

// The panes of the pane table in creation order, from "Object View" to "Animation Editor"; the
// library panes follow them, then the options pane.
const std::vector<PaneSpec>& ToolPanes();
const PaneSpec& OptionsPane();
// The floating rectangles of the library panes: the tree library pane, panes 0 to 3 of the
// second list, and the others (11 to 15 of the second list are docked at the right).
PaneRect TreeLibraryRect();
PaneRect LibraryPaneRect(std::size_t index);
bool LibraryPaneDocked(std::size_t index);

// A floating rectangle placed on a monitor (its left and top edges, and the first pixel past its
// right and bottom edges): x, y, width and height in screen pixels.
struct PaneBounds {
    std::int32_t x, y, width, height;
};
PaneBounds PlaceOnMonitor(const PaneRect& rect, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom);

// The captions of the tool dialogs' panes in the order RefreshToolDialogs re-initialises them,
// with the joint and animation library pages named by kJointLibraryPage and kAnimationLibraryPage
// right after their owners.
inline constexpr const wchar_t* kJointLibraryPage = L"Joint Library page";
inline constexpr const wchar_t* kAnimationLibraryPage = L"Animation Library page";
const std::vector<std::wstring>& ToolDialogRefreshOrder();

enum class ToolbarKind { Standard, Transform, Palette, Materials };
struct ToolbarSpec {
    const wchar_t* title;
    ToolbarKind kind;
    std::int32_t id;
    std::int32_t resource;
    std::int32_t highColourResource;
    PaneRect rect;  // when floating (the palettes)
    std::int32_t columns;
};
// In creation order: Standard, "Tranform Toolbar", Scenery, Coaster Editor, Libraries, Build Sets,
// Advanced, Materials, Particles, Motion, Terrain, Paths, Architectural, Light, Flat Rides.
const std::vector<ToolbarSpec>& Toolbars();

// A button of a tool pane's own toolbar: its command and its short text (the tooltip). The main
// frame's toolbars and palettes come from the action table.
struct ToolbarButton {
    std::int32_t command;
    const wchar_t* text;
};
// The buttons of a toolbar resource, in their order; empty for a resource without buttons yet.
const std::vector<ToolbarButton>& ToolbarButtons(std::int32_t resource);
