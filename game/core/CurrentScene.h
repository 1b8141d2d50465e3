#pragma once
// The scenes of the open project as the game and the editor share them through g_SceneTable.
#include <cstdint>

#include "engine/project/SceneTable.h"

// The table's scene `index`; null without a table, outside it or in an empty slot.
inline Zelta::SceneRecord* SceneAt(std::int32_t index) {
    if (!Zelta::g_SceneTable || index < 0 || index >= Zelta::SceneTable::kCapacity) return nullptr;
    return Zelta::g_SceneTable->scenes[index];
}

// The current scene, or null.
inline Zelta::SceneRecord* CurrentScene() {
    return Zelta::g_SceneTable ? SceneAt(Zelta::g_SceneTable->current) : nullptr;
}
