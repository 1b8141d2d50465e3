#pragma once
// What the editor fills for the project: the save switches and library header of its File
// commands, its progress bar, the texture previews of its library panes, the answers of its
// name-conflict dialog and the environment pane's sky rebuild. Plain records; the project only
// reads them (and calls the callbacks).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Delegate.h"

namespace Zelta {

struct SceneTexture;

// Set by every save or export command before it saves: byte 1 embeds the files of custom
// textures, byte 3 leaves out textures no mesh part uses; bytes 0 and 2 are not read.
struct ExportOptions {
    std::array<std::uint8_t, 4> bytes{};
    bool EmbedTextures() const { return bytes[1] != 0; }
    bool SkipUnusedTextures() const { return bytes[3] != 0; }
};
extern ExportOptions g_ExportOptions;

// The library header an export writes: a 512-byte name, a 2048-byte description (UTF-16) and
// the preview image's path.
struct ExportHeader {
    static constexpr std::size_t kNameUnits = 256;
    static constexpr std::size_t kDescriptionUnits = 1024;
    std::array<char16_t, kNameUnits> name{};
    std::array<char16_t, kDescriptionUnits> description{};
    std::wstring previewPath;
};
extern ExportHeader g_ExportHeader;

// The main frame's progress bar: 0 to 100.
extern zeCallback<std::int32_t> g_ProgressCallback;

// A texture entry's preview bitmap, built from its file or from embedded bytes; its handle is
// opaque to the project and goes back through `release`.
struct EmbeddedTextureData {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    SceneTexture* texture = nullptr;
};
struct TexturePreviewCallbacks {
    zeCallback<SceneTexture*> fromFile;
    zeCallback<const EmbeddedTextureData*> fromData;
    zeCallback<void*> release;
};
extern TexturePreviewCallbacks g_TexturePreviewCallbacks;

// The name-conflict dialog's answer, per kind of object (0, 1, 2): the choice ("Auto Rename",
// "Delete Existing", "Skip New Object", "Manual Rename" as 0 to 3), whether to repeat it for
// every conflict, and the two names it shows.
struct NameConflictAnswer {
    std::int32_t choice = 0;
    std::uint8_t repeat = 0;
    std::wstring existingName;
    std::wstring newName;
};
extern std::array<NameConflictAnswer, 3> g_NameConflictAnswers;

// What the environment pane rebuilds its sky from once an environment file is loaded: the sky
// mode, the embedded files of the sky textures in the file's order (slot 0 for a single sky, else
// slots 2 to 7; empty when not embedded) and the names of the eight slots. The views last only
// for the call.
struct EnvironmentLoad {
    std::int32_t skyMode = 0;
    std::vector<std::span<const std::uint8_t>> skyFiles;
    std::array<std::wstring, 8> slotNames;
};
extern zeCallback<const EnvironmentLoad*> g_EnvironmentLoadCallback;

}  // namespace Zelta
