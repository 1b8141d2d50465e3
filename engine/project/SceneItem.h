#pragma once
// One item placed in a scene, as the game layer keeps it. The engine reads only what is
// declared here.
#include <cstdint>

namespace Zelta {

class zeIInstance;

struct SceneItem {
    // The engine object the item made; its second field is the item's instance.
    struct EngineObject {
        void* owner = nullptr;
        zeIInstance* instance = nullptr;
    };

    EngineObject* object = nullptr;  // not owned here
    std::int32_t hasInstance = 0;    // non-zero: the item has an engine instance to draw
    std::int32_t meshDescIndex = 0;  // into the scene's mesh descriptions
    std::uint8_t selected = 0;
};

}  // namespace Zelta
