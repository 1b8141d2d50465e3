/*
 * Holds the fixed tables that describe the editor's tool panes, toolbars and toolbar buttons, and
 * turns a pane's rectangle into a position and size on a given monitor. Rectangles are written as
 * four edges, each either a plain coordinate or an offset from the monitor's right or bottom, and
 * PlaceOnMonitor resolves them. The tables are function-local statics, built on the first call and
 * returned by reference, so callers may keep the reference. Captions tie the lists together:
 * ToolDialogRefreshOrder repeats those of ToolPanes.
 */
#include "editor/PaneTable.h"

#include <algorithm>

namespace {

constexpr PaneEdge N(std::int32_t value) { return {value, false}; }
// The offset is negative for a point inside the monitor: Far(-300) on a monitor whose right edge
// is 1920 means 1620.
constexpr PaneEdge Far(std::int32_t offset) { return {offset, true}; }
// The arguments are edges, not a width and height: kTrackRect, from 190, 280 to 410, 630, is 220
// wide and 350 high.
constexpr PaneRect R(PaneEdge l, PaneEdge t, PaneEdge r, PaneEdge b) { return {l, t, r, b}; }
constexpr PaneRect R(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return {N(l), N(t), N(r), N(b)}; }

// Stands in the rows that have no floating rectangle: the docked panes and the toolbars that are
// not palettes.
constexpr PaneRect kNone{};
// Shared by several tool panes, the tree libraries and the later library panes, so a change here
// moves them all.
constexpr PaneRect kTrackRect = R(190, 280, 410, 630);
// (W - 300, H - 420) - (W - 60, H - 70); Far counts from the monitor's right or bottom edge.
constexpr PaneRect kCornerRect = R(Far(-300), Far(-420), Far(-60), Far(-70));

using S = PaneSide;
using P = PanePlacement;

}  // namespace

// The number after the rectangle runs from 1 to 11, each used once, in the rows placed Right, and
// is 0 in the others; it does not follow the order of the rows. Several rows share kNextPaneId, so
// the id does not single out a row here, while the caption and the class name do. A dialog class
// has to match a name in CreateToolDialog exactly, or the pane gets the plain dialog.
const std::vector<PaneSpec>& ToolPanes() {
    static const std::vector<PaneSpec> panes{
        {L"Object View", "CObjectView", nullptr, 22858, S::Left, P::Docked, kNone, 0, 205},
        {L"Library", "CLibrary", nullptr, 101, S::Left, P::Docked, kNone, 0, 205},
        {L"Properties", "CProperties", nullptr, 32900, S::Right, P::Floating, kCornerRect, 0, 205},
        {L"Track", "CTrack", "CTrackDlg", 22785, S::Right, P::Floating, kTrackRect, 0, 205},
        {L"Particle", "CParticle", "CParticleDlg_Emitter", 32901, S::Right, P::Right, kNone, 1, 205},
        {L"Node", "CNode", "CNodeDlg", 22857, S::Right, P::Floating, kCornerRect, 0, 205},
        {L"Support", "CSupport", "CSupportDlg", 22782, S::Right, P::Floating, kTrackRect, 0, 205},
        // Tall enough for the sky preview at the foot of the dialog, which does not scroll.
        {L"Environment", "CEnvironment", "CEnvironmentDlg", 22856, S::Right, P::Floating,
         R(N(100), Far(-880), N(365), Far(-70)), 0, 260},
        {L"Texture", "CTexture", "CTextureDlg", 102, S::Right, P::Right, kNone, 9, 260},
        {L"Audio", "CAudio", "CAudioDlg", 103, S::Right, P::Right, kNone, 2, 205},
        {L"Water", "CWater", "CWaterDlg", 104, S::Right, P::Floating, R(100, 250, 355, 675), 0, 205},
        {L"Mesh", "CMesh", "CMeshDlg", 109, S::Right, P::Right, kNone, 3, 205},
        {L"Station", "CStation", "CStationDlg", 110, S::Right, P::Floating, kTrackRect, 0, 205},
        {L"Train Old", "CTrain", "CTrainDlg", 111, S::Right, P::Right, kNone, 4, 205},
        {L"Architectural", "CRide", "CRideDlg", 114, S::Right, P::Right, kNone, 5, 205},
        {L"Material Editor", "CMaterialEditor", "CMaterialEditorDlg", 116, S::Right, P::Right, kNone, 6, 260},
        {L"Scenery Builder", "CMeshBuilder", "CMeshBuilderDlg", 118, S::Right, P::Floating, R(190, 640, 410, 960), 0,
         205},
        {L"Light", "CLight", "CLightDlg", kNextPaneId, S::Right, P::Floating, kCornerRect, 0, 205},
        {L"Path Library", "CPath", "CPathDlg", 121, S::Right, P::Floating, kTrackRect, 0, 205},
        {L"Path Properties", "CPathProp", "CPathPropDlg", kNextPaneId, S::Right, P::Floating, R(190, 630, 410, 850), 0,
         205},
        {L"Path Objects", "CPathObj", "CPathObjDlg", kNextPaneId, S::Right, P::Floating, R(190, 640, 410, 910), 0, 205},
        {L"Joint Library", "CJoint", "CJointDlg", kNextPaneId, S::Right, P::Right, kNone, 7, 205},
        {L"Animation Library", "CAnimation", "CAnimationDlg", kNextPaneId, S::Right, P::Right, kNone, 8, 205},
        {L"Maps", "CTerrain", "CTerrainDlg", kNextPaneId, S::Right, P::Floating, kTrackRect, 0, 205},
        {L"Textures", "CTerrainTexture", "CTerrainTexturePropertiesDlg", kNextPaneId, S::Right, P::Floating,
         R(190, 280, 405, 800), 0, 205},
        {L"Terrain Forming", "CTerrainTool", "CTerrainToolDlg", kNextPaneId, S::Right, P::Floating,
         R(190, 285, 395, 440), 0, 205},
        {L"Terrain Properties", "CTerrainProp", "CTerrainPropDlg", kNextPaneId, S::Right, P::Floating,
         R(190, 285, 395, 440), 0, 205},
        // Docked at the right after the floating panes.
        {L"Modify Pivot Point", "CPivot", "CPivotDlg", 120, S::Right, P::Right, kNone, 11, 205},
        {L"Animation Editor", "CMotion", "CMotionDlg", 119, S::Right, P::Right, kNone, 10, 205},
    };
    return panes;
}

// Kept out of ToolPanes, so a loop over that table does not meet it. CreateToolDialog has no case
// for its dialog class.
const PaneSpec& OptionsPane() {
    static const PaneSpec pane{L"", "COptions", "COptionsDlg", 128, S::Right, P::Floating, R(390, 280, 830, 610), 0, 205};
    return pane;
}

PaneRect TreeLibraryRect() { return kTrackRect; }

// Indexes 0 to 3 open at 100, 250 and the rest at the track position; both rectangles are 220 x
// 350, so only the place differs.
PaneRect LibraryPaneRect(std::size_t index) { return index <= 3 ? R(100, 250, 320, 600) : kTrackRect; }

// Both ends count, which makes five docked panes.
bool LibraryPaneDocked(std::size_t index) { return index >= 11 && index <= 15; }

// Lists the caption of each ToolPanes row that has a dialog class, plus two library pages, each
// straight after the library it belongs to. The order is that of the table except for the last
// two, which are swapped. Nothing links the lists, so a caption renamed in one must be renamed in
// the other.
const std::vector<std::wstring>& ToolDialogRefreshOrder() {
    static const std::vector<std::wstring> order{
        L"Track",           L"Particle",        L"Node",           L"Support",
        L"Environment",     L"Texture",         L"Audio",          L"Water",
        L"Mesh",            L"Station",         L"Train Old",      L"Architectural",
        L"Material Editor", L"Scenery Builder", L"Light",          L"Path Library",
        L"Path Properties", L"Path Objects",    L"Joint Library",  kJointLibraryPage,
        L"Animation Library", kAnimationLibraryPage, L"Maps",      L"Textures",
        L"Terrain Forming", L"Terrain Properties", L"Animation Editor", L"Modify Pivot Point",
    };
    return order;
}

// Rows of kind Palette carry a floating rectangle and the others kNone. "Architectural" is a
// toolbar title here and a pane caption in ToolPanes, so a search by name must know which of the
// two it wants.
const std::vector<ToolbarSpec>& Toolbars() {
    using T = ToolbarKind;
    static const std::vector<ToolbarSpec> toolbars{
        {L"Standard", T::Standard, 59392, 128, 368, kNone, 1},
        {L"Tranform Toolbar", T::Transform, 108, 373, 372, kNone, 1},
        {L"Scenery", T::Palette, 126, 2809, 449, R(100, 280, 650, 500), 2},
        {L"Coaster Editor", T::Palette, 106, 361, 363, R(100, 250, 500, 500), 1},
        {L"Libraries", T::Palette, 129, 454, 462, R(100, 530, 650, 500), 2},
        {L"Build Sets", T::Palette, 130, 456, 461, R(100, 250, 650, 500), 1},
        {L"Advanced", T::Palette, 131, 458, 460, R(20, 200, 500, 500), 1},
        {L"Materials", T::Materials, 135, 465, 469, kNone, 1},
        {L"Particles", T::Palette, 136, 463, 472, R(100, 250, 650, 500), 1},
        {L"Motion", T::Palette, 137, 467, 471, R(100, 250, 650, 500), 1},
        {L"Terrain", T::Palette, 141, 2821, 484, R(100, 250, 650, 500), 1},
        {L"Paths", T::Palette, 143, 2816, 483, R(100, 250, 650, 500), 1},
        {L"Architectural", T::Palette, 144, 2818, 482, R(100, 250, 650, 500), 1},
        {L"Light", T::Palette, 145, 2819, 471, R(100, 250, 650, 500), 1},
        {L"Flat Rides", T::Palette, 146, 2820, 471, R(100, 250, 650, 500), 1},
    };
    return toolbars;
}

const std::vector<ToolbarButton>& ToolbarButtons(std::int32_t resource) {
    // The tool panes' toolbar.
    static const std::vector<ToolbarButton> pane{
        {22878, L"Categorized"}, {22879, L"Alphabetic"}, {22880, L"Properties"}, {22881, L"Events"}};
    static const std::vector<ToolbarButton> node{{32771, L"Close"}};
    // An unknown resource gives this empty list, so callers can loop over the result without a
    // check. It is static because the function returns a reference, which would dangle if it named
    // a local.
    static const std::vector<ToolbarButton> none;
    if (resource == 151) return pane;
    if (resource == 353) return node;
    return none;
}

// Takes edges and returns x, y, width and height. On a monitor from 0, 0 to 1920, 1080,
// kCornerRect resolves to the edges 1620, 660, 1860 and 1010, giving a pane at 1620, 660 of 240 x
// 350.
PaneBounds PlaceOnMonitor(const PaneRect& rect, std::int32_t left, std::int32_t top, std::int32_t right,
                          std::int32_t bottom) {
    // An edge measured from the monitor's far side stays on the monitor: on a small screen a tall
    // pane gets shorter rather than losing its title bar above the top.
    const auto near = [](const PaneEdge& edge, std::int32_t farEdge, std::int32_t nearEdge) {
        const std::int32_t at = edge.Resolve(farEdge);
        // Only an edge measured from the far side is held back at the near one; a plain coordinate
        // passes unclamped.
        return edge.fromMonitorEdge ? std::max(at, nearEdge) : at;
    };
    const std::int32_t x = near(rect.left, right, left), y = near(rect.top, bottom, top);
    // The size is taken from the clamped x and y, so the far edges stay put. For the Environment
    // pane on a monitor 768 high, the top would be -112 and becomes 0, the bottom is 698, and the
    // height is 698 instead of 810. The minimum of 1 keeps the size positive when the far edge
    // falls on or before the near one.
    return {x, y, std::max(rect.right.Resolve(right) - x, 1), std::max(rect.bottom.Resolve(bottom) - y, 1)};
}
