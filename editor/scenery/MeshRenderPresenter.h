#pragma once
// What the mesh pane's "Render" page shows, read from the current scene without a window: the
// page's view writes these values into its controls on every refresh. Without a selected
// description (or a current pass) every control is disabled and emptied.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/tools/ToolKit.h"

struct RenderPageState {
    // A description with a current pass: the controls are enabled as below.
    bool filled = false;

    // Passes and shader presets: enabled, and filled, only when the description offers the choice
    // (the pass list also for a description without a current pass, so that it can take one).
    bool passChoice = false;
    std::vector<std::wstring> passes;
    std::int32_t currentPass = -1;
    std::vector<std::wstring> shaders;
    std::int32_t shader = -1;

    // Texture lists 1 to 4: enabled and filled for the slots the pass uses; the selected entry
    // ("No Texture" for none; -1 for an index outside the scene's textures).
    struct TextureSlot {
        bool enabled = false;
        std::vector<std::wstring> entries;
        std::int32_t selected = -1;
        // The scene texture's preview handle (TexturePreview), or null: nothing drawn.
        const void* preview = nullptr;
    };
    std::array<TextureSlot, 4> textures{};

    bool blend = false, alphaTest = false;
    // Filled while blending is on; the entries selected (value - 1, -1 for a value outside 1 .. 13).
    std::vector<std::wstring> blendEntries;
    std::int32_t sourceBlend = -1, destinationBlend = -1;
    // Shown while the alpha test is on ("%d"); empty otherwise.
    std::wstring threshold;

    // Red, green, blue of colours 1 to 3 as stored (0 to 1), and their swatches.
    std::array<std::array<float, 3>, 3> colourValues{};
    std::array<SwatchColour, 3> colours{};
};

RenderPageState ReadRenderPage();

// The page's client positions of the four texture previews and their size.
inline constexpr std::array<std::array<int, 2>, 4> kTexturePreviewSpots{{{5, 277}, {120, 277}, {5, 436}, {120, 436}}};
inline constexpr int kTexturePreviewSize = 115;
