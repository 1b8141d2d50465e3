#pragma once
// The built-in animation sequences the mesh manager holds, and the names of the clip slots.
#include <span>
#include <string>

#include "engine/mesh/skinned/AnimationSequence.h"

namespace Zelta::Mesh {

inline constexpr int kNamedClipSlots = 116;

// Fills the 114 built-in rows; their clip lists are constants of the program.
void FillBuiltInSequences(std::span<AnimationSequence, kAnimationSequenceCount> table);
// The name the editor shows for a clip slot; empty for slots 116 to 199.
std::wstring GetClipSlotName(int slot);

}  // namespace Zelta::Mesh
