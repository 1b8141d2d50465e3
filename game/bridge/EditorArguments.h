#pragma once
// The records the editor's panes hand to the game's callbacks by pointer. They live on the
// caller's stack for the length of the call.
#include <cstdint>

// A pane shown or hidden: the calling dialog's mode (the builder's or the light tool's).
struct ShowRecord {
    std::int32_t unused = 0;
    std::int32_t* mode = nullptr;
};

// Export › Station: where the station stands and the file (NUL-terminated) to write.
struct StationExportRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    const wchar_t* path = nullptr;
};

// The terrain palette's click: the index of the clicked terrain catalogue item.
struct TerrainPaletteRecord {
    std::int32_t unused = 0;
    std::int32_t index = -1;
};

// A node pane or node dialog command: three values and the command code, carried as a float and
// truncated.
struct NodeCommandRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float code = 0.0f;
};

// A path properties or path object dialog command: the code and a value the game does not read.
struct PathCommandRecord {
    std::int32_t code = 0;
    std::int32_t value = 0;
};

namespace Zelta {
class zeCoasterSettings;
}  // namespace Zelta

// The Properties pane's change: code 1 applies its edited copy of the coaster's settings.
struct PropertyRecord {
    std::int32_t code = 0;
    Zelta::zeCoasterSettings* settings = nullptr;
};
