#pragma once
// The "Textures" pane without a window: the scene's twenty terrain image slots, a preview of the
// one chosen with the radio buttons (slots 4 to 15), and "Load New Texture", which reloads the
// engine texture the terrain already samples in place and renames it to the new file, so nothing
// is rebuilt. A new scene brings slots 4 to 19 in line (SyncTextureSlots).
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "sys/gfx/Image.h"

class TerrainToolEngine;

class TerrainTexturesPresenter {
public:
    static constexpr std::int32_t kSlotCount = 20;
    static constexpr std::int32_t kFirstSelectable = 4, kLastSelectable = 15;
    static constexpr std::int32_t kFirstSynced = 4;
    static constexpr const wchar_t* kUnreadable = L"The texture file could not be read:\n%s";
    static constexpr const wchar_t* kPathTooLong = L"The texture file's path is longer than 255 characters.";

    explicit TerrainTexturesPresenter(TerrainToolEngine& engine) : m_Engine(engine) {}

    // Loads every slot's preview at the first call with a scene. Returns 1.
    int InitDialog();
    // The radio button checked: the selected slot, none outside 4 to 15.
    std::optional<std::int32_t> CheckedSlot() const;
    std::int32_t SelectedSlot() const { return m_SelectedSlot; }
    // The selected slot's preview; null when its file did not decode.
    const sys::gfx::Image* SelectedPreview() const { return Preview(m_SelectedSlot); }
    const sys::gfx::Image* Preview(std::int32_t slot) const;
    // The path the slot's engine texture is known by, as the pane last saw it.
    const std::wstring& SlotName(std::int32_t slot) const { return m_Names[static_cast<std::size_t>(slot)]; }

    void OnSlot(std::int32_t slot);
    // Asks for a file and puts it into the selected slot.
    void OnLoadNewTexture();
    // The selected slot takes the file (a path under the start folder). Nothing when the engine
    // has no texture under the slot's name; a file that decodes neither as itself nor as its
    // ".dds" sibling is reported and changes nothing.
    void ReplaceTexture(const std::wstring& path);
    // Slot k brought in line with the scene's path; nothing for an empty path or a file that
    // does not decode.
    void ApplySceneSlot(std::int32_t slot);
    // Slots 4 to 19 whose scene path differs (letter case aside) from the pane's name.
    void SyncTextureSlots();

    // The picture a slot's file shows: ".dds" as it is, ".tga" or else its ".dds" sibling, any
    // other as itself.
    static std::optional<sys::gfx::Image> ReadPreview(TerrainToolEngine& engine, const std::wstring& path);

private:
    void SetPreview(std::int32_t slot, std::optional<sys::gfx::Image> image);

    TerrainToolEngine& m_Engine;
    bool m_Loaded = false;
    std::int32_t m_SelectedSlot = 8;
    std::array<std::wstring, kSlotCount> m_Names;
    std::array<std::shared_ptr<const sys::gfx::Image>, kSlotCount> m_Previews;
};
