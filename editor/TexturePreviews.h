#pragma once
// The previews of scene textures: the image of the file, or of bytes a park file embeds, scaled to
// 128 x 128 A8R8G8B8 pixels, with the image's own size recorded in the entry. The project hands
// the entries over through its texture-preview callbacks, which an owner of this class fills.
#include <filesystem>
#include <functional>

#include "sys/gfx/Image.h"

namespace Zelta {
struct EmbeddedTextureData;
struct SceneTexture;
}  // namespace Zelta

struct TexturePreview {
    static constexpr std::uint32_t kSize = 128;
    sys::gfx::Image image;
};

class TexturePreviews {
public:
    // Relative texture paths are found under `dataRoot`.
    explicit TexturePreviews(std::filesystem::path dataRoot);
    ~TexturePreviews();
    TexturePreviews(const TexturePreviews&) = delete;
    TexturePreviews& operator=(const TexturePreviews&) = delete;

    // Replaces the entry's preview by its file's; an unreadable or unknown image leaves it without
    // one. Returns 1.
    int FromFile(Zelta::SceneTexture* texture);
    // The same from embedded bytes. The type is checked and the image decoded before anything is
    // made; a size field claiming more than the bytes there are is refused. Returns 1.
    int FromData(const Zelta::EmbeddedTextureData* data);
    int Release(void* preview);

    // Fills the project's texture-preview callbacks and the game's texture-added callback with this
    // object (and empties them on destruction); `added` runs after each preview made (the library
    // panes redraw).
    void Install();
    std::function<void(Zelta::SceneTexture&)> added;

private:
    void Store(Zelta::SceneTexture& texture, sys::gfx::Image& image);

    std::filesystem::path m_DataRoot;
    bool m_Installed = false;
};
