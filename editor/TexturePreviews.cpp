/*
 * Makes, stores and frees the small preview images that scene textures point to. Install routes
 * the project's callbacks here; FromFile and FromData first drop the old preview, then decode an
 * image and pass it to Store, which scales it and hangs it on the entry. The entry holds it as a
 * plain pointer, so it lives until Release deletes it, not until this object is destroyed.
 */
#include "editor/TexturePreviews.h"

#include <algorithm>

#include "engine/core/MathHelpers.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/gfx/ImageIO.h"
#include "sys/os/Path.h"

TexturePreviews::TexturePreviews(std::filesystem::path dataRoot) : m_DataRoot(std::move(dataRoot)) {}

TexturePreviews::~TexturePreviews() {
    // An object that was never installed must not empty callbacks that another one filled.
    if (!m_Installed) return;
    Zelta::g_TexturePreviewCallbacks = {};
    g_TextureAddedCallback = nullptr;
}

// The callbacks keep a pointer to this object, so it must stay alive and in place while they are
// set.
void TexturePreviews::Install() {
    using Zelta::g_TexturePreviewCallbacks;
    g_TexturePreviewCallbacks.fromFile =
        Zelta::zeCallback<Zelta::SceneTexture*>::Make<&TexturePreviews::FromFile>(this);
    g_TexturePreviewCallbacks.fromData =
        Zelta::zeCallback<const Zelta::EmbeddedTextureData*>::Make<&TexturePreviews::FromData>(this);
    g_TexturePreviewCallbacks.release = Zelta::zeCallback<void*>::Make<&TexturePreviews::Release>(this);
    // A texture the game adds while the editor runs gets its preview at once, as a loaded one does.
    g_TextureAddedCallback = [this](Zelta::SceneRecord& scene, std::int32_t index) {
        if (index >= 0 && index < static_cast<std::int32_t>(scene.textures.size()))
            FromFile(scene.textures[static_cast<std::size_t>(index)]);
    };
    m_Installed = true;
}

// The cast back restores the type, without which delete could not run the image's destructor. Null
// is harmless to delete.
int TexturePreviews::Release(void* preview) {
    delete static_cast<TexturePreview*>(preview);
    return 1;
}

// May move the pixels out of `image`, so callers must not use it afterwards. If conversion or
// scaling fails, the entry's size and preview stay untouched.
void TexturePreviews::Store(Zelta::SceneTexture& texture, sys::gfx::Image& image) {
    sys::gfx::Image top;
    if (image.format != sys::gfx::D3DFMT_A8R8G8B8) {
        if (!image.ConvertTo(sys::gfx::D3DFMT_A8R8G8B8, top)) return;
    } else {
        top = std::move(image);
    }
    // Read before Resize so that the entry records the source size: a 1024 x 512 image keeps those
    // numbers though its preview is 128 x 128.
    const std::int32_t width = static_cast<std::int32_t>(top.info.width);
    const std::int32_t height = static_cast<std::int32_t>(top.info.height);
    if (!top.Resize(TexturePreview::kSize, TexturePreview::kSize, 1)) return;
    auto* preview = new TexturePreview{std::move(top)};
    texture.m_Width = width;
    texture.m_Height = height;
    texture.m_Preview = preview;
    if (added) added(texture);
}

int TexturePreviews::FromFile(Zelta::SceneTexture* texture) {
    if (!texture) return 1;
    if (texture->m_Preview) Release(texture->m_Preview);
    // Cleared before loading, since the early return below would otherwise leave a pointer to
    // freed memory.
    texture->m_Preview = nullptr;
    // Stored paths are lower-cased: the folders are found whatever their case.
    // As the engine loads textures: the ".dds" of that name first, for the data ships them so.
    std::wstring dds = texture->m_Path;
    Zelta::ChangeFileExtension(dds, L".dds");
    sys::gfx::Image image;
    if (!sys::gfx::ImageIO::LoadFile(sys::os::ResolvePath(dds, m_DataRoot), image) &&
        !sys::gfx::ImageIO::LoadFile(sys::os::ResolvePath(texture->m_Path, m_DataRoot), image))
        return 1;
    Store(*texture, image);
    return 1;
}

int TexturePreviews::FromData(const Zelta::EmbeddedTextureData* data) {
    if (!data || !data->texture) return 1;
    Zelta::SceneTexture& texture = *data->texture;
    if (texture.m_Preview) Release(texture.m_Preview);
    texture.m_Preview = nullptr;
    // The old preview is already gone here, so an entry with no bytes ends up without one.
    if (!data->bytes || data->size == 0) return 1;
    // The entry's size field comes from the file: it may not reach past the bytes there are.
    if (texture.m_Custom < 0 || static_cast<std::size_t>(texture.m_Custom) > data->size) return 1;
    const std::span<const std::uint8_t> bytes(data->bytes, data->size);
    if (!sys::gfx::ImageIO::DetectFormat(bytes, texture.m_Path)) return 1;
    sys::gfx::Image image;
    if (!sys::gfx::ImageIO::Load(bytes, image, nullptr, texture.m_Path)) return 1;
    Store(texture, image);
    return 1;
}
