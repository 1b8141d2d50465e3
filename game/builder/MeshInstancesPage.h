#pragma once
// What the mesh pane's "Instances" page does to the records, without a window: the items of the
// selected description, selecting and renaming one, its transform written into the item and its
// engine instance (children first) and its character trait.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathHelpers.h"

namespace Zelta {
class zeIInstance;
struct SceneItem;
struct SceneRecord;
}  // namespace Zelta

inline constexpr const wchar_t* kNoInstanceEntry = L"<None Selected>";
// Character traits.
inline constexpr std::int32_t kTraitFriendly = 0, kTraitEnemy = 1, kTraitPlayer = 2, kTraitNone = 3;

// The scene's items of the selected description, by index in list order.
std::vector<std::int32_t> InstanceItemIndices(const Zelta::SceneRecord& scene);
// Their names, then "<None Selected>".
std::vector<std::wstring> InstanceEntries(const Zelta::SceneRecord& scene);
// The list position of the selected item, or that of "<None Selected>".
std::int32_t SelectedInstancePosition(const Zelta::SceneRecord& scene);
// The selected item when it belongs to the selected description, or null.
Zelta::SceneItem* InstancesPageItem();

// A choice in the list ("<None Selected>" selects none): unless Ctrl is held the selection is
// cleared first; the description stays selected. False when the item was already selected.
bool SelectInstance(std::int32_t position, bool ctrl);
// The selected item's name from the typed text (at most 49 UTF-16 units).
bool RenameInstance(const std::wstring& typed);

// The nine fields: position x, y, z; scale x, y, z in per cent; yaw, pitch, roll in degrees.
enum class InstanceField : std::int32_t { X, Y, Z, ScaleX, ScaleY, ScaleZ, Yaw, Pitch, Roll, Count };
double InstanceFieldValue(const Zelta::SceneItem& item, InstanceField field);
const char* InstanceFieldFormat(InstanceField field);
// An up-down click (up is -1): the text value the spin writes into its edit.
double StepInstanceField(const Zelta::SceneItem& item, InstanceField field, std::int32_t delta);
// The nine typed fields: the position as typed, each scale at least 0.1 % (stored / 100), each
// angle held to 0 ... 359.9 degrees (stored in radians). The item's instance and, first, its
// children take the values and their initial values, and are filed again in the scene's tree.
bool SetInstanceTransform(const std::array<std::wstring, 9>& typed);
// Puts the item's placement on an instance and its children: position, scale, and the direction
// and up of the rotation, with the initial values a reset brings back.
void ApplyItemPlacement(Zelta::zeIInstance& instance, const Zelta::Vec3& position, const Zelta::Vec3& scale,
                        const Zelta::Vec3& rotation);
// The trait of the selected item; a new player turns the previous one into "None".
bool SetInstanceTrait(std::int32_t trait);
