#pragma once
// What the mesh pane's "Parts" page does to the records, without a window: the part list's
// entries, adding parts, a part's model file, the mass and collision fields, the page's scroll
// position, the physics fields and joints of the current part, and the removal of object-map
// items. The page's view shows what these return and passes the user's input in.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelta {
struct MeshDesc;
struct MeshPart;
struct PhysicsJoint;
struct SceneRecord;
}  // namespace Zelta

inline constexpr const wchar_t* kAddPartEntry = L"<Add Part>";
inline constexpr const wchar_t* kAddJointEntry = L"<Add Joint>";
inline constexpr std::int32_t kMaxMass = 100000;
inline constexpr float kMaxJointComponent = 100000.0f;

// The current scene's selected description and its current part; null when either is missing or
// the part index is outside the list (the page then shows its sections cleared).
Zelta::MeshDesc* PartsPageDescription();
Zelta::MeshPart* PartsPageCurrentPart();

// The text after the last "\", else after the last "/", else the whole path.
std::wstring PartFileName(const std::wstring& path);
// Each part's file name in list order, then "<Add Part>".
std::vector<std::wstring> PartListEntries(const Zelta::MeshDesc& desc);
// Adds a part per file in order through AddMeshPart; the last added becomes current. Stops at
// the first failure (false) without the copy-count step; else, unless grid-aligned, the
// description keeps one copy.
bool AddPartsFromFiles(std::int32_t sceneIndex, std::int32_t descIndex, const std::vector<std::wstring>& files);
// "<Add Part>": asks for several ".x" files ("Open Direct X File", from "Models") and adds them
// in the order given. False when cancelled or when an addition failed.
bool AddPartsFromDialog();
// The path a part stores for the chosen file: under `dataRoot` (case ignored, and only when a
// separator follows the root) lower-cased and relative without a leading separator, elsewhere as
// chosen.
std::wstring StoredPartPath(const std::wstring& chosen, const std::wstring& dataRoot);
// Gives the current part the chosen model file. A stored path longer than the part's 255
// characters is refused with a message and the part keeps its file. A bone mesh's only part
// loses its animation set and the description its bones ID; cached geometry goes. Rebuilds the
// description. False when nothing changed.
bool SetPartModelFile(const std::wstring& chosen, const std::wstring& dataRoot);
// The "..." button: asks for the current part's model file ("Open Bone Mesh File" for a bone
// mesh, else "Open Mesh File", from the last model folder), keeps the chosen folder as the last
// model folder and gives the part the file. False when cancelled or refused.
bool ChoosePartModelFile(const std::wstring& dataRoot);
// A typed whole number: letters read 0, negatives clamp at 0.
float ReadMassValue(const std::wstring& text);
// The field text of a weight or terminal velocity: truncated, unsigned decimal.
std::wstring MassText(float value);
// One up-down notification: the value lowered by the delta (the up arrow's -1 raises it), not
// below 0.
float StepMassValue(float value, std::int32_t delta);
// The collision word from the four boxes "Above Ground", "Check Terrain", "Check Mesh",
// "Check Trees": only 0x20, 0x02, 0x04, 0x08 are set.
std::int32_t CollisionFlagsFromBoxes(const std::array<bool, 4>& boxes);
// The page's vertical scroll: line up/down by one, thumb to the position, any other code (page
// up and down among them) unchanged; kept in 0..100.
enum class PageScroll { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Other };
std::int32_t ScrollPagePosition(std::int32_t position, PageScroll code, std::int32_t thumb);
// Stores the collision word from the boxes and the receives-collisions flag, then rebuilds.
bool SetCollisionBoxes(const std::array<bool, 4>& boxes, bool receivesCollisions);
// Weight and terminal velocity from their fields; nothing is rebuilt.
bool SetPartWeight(const std::wstring& text);
bool SetPartTerminalVelocity(const std::wstring& text);
// Part types, in value order.
const std::array<const wchar_t*, 11>& PartTypeNames();
// Stores the part type, rebuilds the description and then has the coaster pane refill its car
// mesh lists.
bool SetPartType(std::int32_t type);

// Selecting part n of the list: true when it became the current part (the page then refreshes);
// the current part itself or a position past the parts changes nothing.
bool SelectPart(std::int32_t n);
// The scene's animation sets by name, in list order.
std::vector<std::wstring> AnimationSetNames(const Zelta::SceneRecord& scene);
// The current part's animation set (-1 none); a value outside the scene's sets is none. Rebuilds
// when it changed; false otherwise.
bool SetPartAnimationSet(std::int32_t set);

// ---- Physics and joints of the current part ----

std::int32_t ClampMass(std::int64_t mass);
// Shape (0 "Unassigned", 1 "Box", 2 "Sphere"), mass (clamped) and gravity of the current part;
// each rebuilds the description.
bool SetPartShape(std::int32_t shape);
bool SetPartMass(std::int64_t mass);
bool SetPartGravity(bool on);
// The "Pick" box: picking on or off; either way the outline goes, and the joint keeps its target.
void SetJointPicking(std::uint8_t& picking, bool on);
// Appends "Physics Joint # n" (hinge, no target, at the part's origin, axis 0, 0, 1) and makes it
// current; a part holding the most joints takes no more, without a message. False when none was
// added.
bool AddJointToCurrentPart();
// Selecting joint n of the list: true when it became the current joint (nothing is rebuilt).
bool SelectJoint(std::int32_t n);
// The current joint's type from the list position (0, 1, 2 as they are, others 3 "Fixed");
// rebuilds when it changed.
bool SetJointType(std::int32_t position);
// The current joint's name from the typed text, at most 49 characters.
bool RenameCurrentJoint(const std::wstring& text);
// A position (component 0..2) or axis (3..5) component, clamped to -100000..100000. A change
// that would make the axis zero is refused (false) and the joint keeps its axis.
bool SetJointComponent(std::int32_t component, float value);
float JointComponent(const Zelta::PhysicsJoint& joint, std::int32_t component);
// The "Object" text of a joint: "Unassigned" without a target, else "%s Part # %d" with the target
// description's name; a target outside the lists reads "Unassigned".
std::wstring JointTargetText(const Zelta::SceneRecord& scene, const Zelta::PhysicsJoint& joint);
