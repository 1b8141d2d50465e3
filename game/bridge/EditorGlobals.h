#pragma once
// Editor flags the game reads and writes. g_AppActive and g_MouseOverView, which the framework
// reads too, live with the framework's program globals (engine/framework/ProgramGlobals.h).
#include <cstdint>
#include <functional>
#include <vector>

namespace Zelta {
class zeIElement;
struct MeshDesc;
}  // namespace Zelta

// 1 while keyboard input belongs to a text field or dialog; the game's focus check recomputes it
// every frame.
extern std::uint8_t g_TextInputActive;
// 1 while the scene has unsaved changes; edits set it, the game's start and saving clear it.
extern std::uint8_t g_SceneModified;
// 1 while the mouse is outside the view, set by the game's frame; joint-target picking binds only
// while it is 0.
extern std::uint8_t g_MouseOutsideView;
// The part under the cursor in the mesh pane's part picking, and the joint targets drawn beside
// it; the overlay draws their boxes.
extern Zelta::zeIElement* g_pHoverPart;
extern std::vector<Zelta::zeIElement*> g_JointTargetParts;
// 1 once the scene-object lifecycle has built or deleted an engine mesh of a description; the
// editor's idle work clears it and resets what holds the old objects (the motion tool).
extern std::uint8_t g_MeshObjectsChanged;
// Descriptions waiting to be deleted with their items; the next rebuild of a description's objects
// deletes them first.
extern std::vector<Zelta::MeshDesc*> g_PendingMeshDeletes;

// Called with the scene and the index of a texture entry the game has just added to it, so that
// the editor lists it; empty when no editor listens.
namespace Zelta {
struct SceneRecord;
}  // namespace Zelta
extern std::function<void(Zelta::SceneRecord&, std::int32_t)> g_TextureAddedCallback;
