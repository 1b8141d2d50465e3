#pragma once
// The open project's table of scenes, shared by the game layer and the editor through one
// program-wide pointer: twenty scene-record pointers, the scene count and the index of the
// current scene.
#include <cstdint>

#include "engine/project/SceneRecord.h"

namespace Zelta {

struct SceneTable {
    static constexpr int kCapacity = 20;

    SceneRecord* scenes[kCapacity] = {};
    std::int32_t count = 0;
    std::int32_t current = 0;

    // The slot of the current scene, or null when the index is outside the table.
    SceneRecord** CurrentSlot() {
        if (current < 0 || current >= kCapacity) return nullptr;
        return &scenes[current];
    }
};

// Set while a project is open; null otherwise.
inline SceneTable* g_SceneTable = nullptr;

class zeIWorld;
// The world the game's scene lives in, published by the game's start; null when none was made.
inline zeIWorld* g_GameWorld = nullptr;

}  // namespace Zelta
