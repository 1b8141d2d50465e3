#pragma once
// The name lists a scene offers its mesh descriptions: AI processes, vegetation types and winds, in
// the order the descriptions' indices count them.
#include <string>

namespace Zelta {

struct SceneKindedItem;
struct SceneRecord;

// The name an AI process description starts with: UTF-16 up to its terminator or to the kind code.
std::wstring AIProcessName(const SceneKindedItem& process);

// Refills the scene's three lists: its AI process descriptions and tree definitions by name, and the
// winds the vegetation manager holds for the scene's world (the presets, those that exist).
void FillSceneNameLists(SceneRecord& scene);

}  // namespace Zelta
