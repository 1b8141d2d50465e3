#include "editor/tools/TerrainTexturesPresenter.h"

#include "editor/tools/TerrainToolEngine.h"
#include "editor/tools/TextureLibraryPresenter.h"
#include "editor/tools/ToolKit.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

// A scene whose main block holds the slots' paths; null otherwise.
Zelta::SceneRecord* SlotScene() {
    Zelta::SceneRecord* scene = CurrentScene();
    return scene && scene->mainBlock ? scene : nullptr;
}

bool Valid(std::int32_t slot) { return slot >= 0 && slot < TerrainTexturesPresenter::kSlotCount; }

// The picture the engine's Load would find: the preview's, or the ".dds" sibling it also tries.
std::optional<sys::gfx::Image> ReadLoadable(TerrainToolEngine& engine, const std::wstring& path) {
    std::optional<sys::gfx::Image> image = TerrainTexturesPresenter::ReadPreview(engine, path);
    if (image || path.empty()) return image;
    const std::wstring dds = sys::os::DdsSibling(path);
    if (dds == path || sys::os::FallsBackToDds(path)) return std::nullopt;  // already tried
    return engine.ReadImage(dds);
}

}  // namespace

std::optional<sys::gfx::Image> TerrainTexturesPresenter::ReadPreview(TerrainToolEngine& engine,
                                                                     const std::wstring& path) {
    if (path.empty()) return std::nullopt;
    std::optional<sys::gfx::Image> image = engine.ReadImage(path);
    if (!image && sys::os::FallsBackToDds(path)) image = engine.ReadImage(sys::os::DdsSibling(path));
    return image;
}

const sys::gfx::Image* TerrainTexturesPresenter::Preview(std::int32_t slot) const {
    return Valid(slot) ? m_Previews[static_cast<std::size_t>(slot)].get() : nullptr;
}

void TerrainTexturesPresenter::SetPreview(std::int32_t slot, std::optional<sys::gfx::Image> image) {
    m_Previews[static_cast<std::size_t>(slot)] =
        image ? std::make_shared<const sys::gfx::Image>(std::move(*image)) : nullptr;
}

int TerrainTexturesPresenter::InitDialog() {
    Zelta::SceneRecord* scene = SlotScene();
    if (!scene) return 1;
    if (!m_Loaded) {
        m_Loaded = true;
        for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
            const std::wstring path = scene->GetMainBlockEntry(slot);
            SetPreview(slot, ReadPreview(m_Engine, path));
            m_Names[static_cast<std::size_t>(slot)] = path;
        }
    }
    return 1;
}

std::optional<std::int32_t> TerrainTexturesPresenter::CheckedSlot() const {
    if (m_SelectedSlot < kFirstSelectable || m_SelectedSlot > kLastSelectable) return std::nullopt;
    return m_SelectedSlot;
}

void TerrainTexturesPresenter::OnSlot(std::int32_t slot) {
    if (slot < kFirstSelectable || slot > kLastSelectable) return;
    m_SelectedSlot = slot;
}

void TerrainTexturesPresenter::OnLoadNewTexture() {
    if (!SlotScene()) return;
    sys::os::FileRequest request;
    request.title = L"Open Texture File";
    request.filterText = L"Texture Files (.tga;.dds)";
    request.filterPattern = L"*.tga;*.dds";
    request.folder = sys::os::DialogFolder(g_szLastTextureFolder, L"Textures");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (!chosen) return;
    g_szLastTextureFolder = sys::os::ChosenFolder(*chosen);
    const std::wstring path = StartFolderRelative(*chosen);
    if (path.size() > Zelta::SceneRecord::kMainBlockEntryUnits - 1) {
        sys::os::ShowError(kPathTooLong, L"Zelta Error");
        return;
    }
    ReplaceTexture(path);
}

void TerrainTexturesPresenter::ReplaceTexture(const std::wstring& path) {
    Zelta::SceneRecord* scene = SlotScene();
    if (!scene || !Valid(m_SelectedSlot)) return;
    const std::size_t slot = static_cast<std::size_t>(m_SelectedSlot);
    if (!m_Engine.HasTexture(m_Names[slot])) return;
    // The engine's Load lets go of the old picture first: a file that does not decode would
    // blank the layer, so it is read here before anything changes.
    std::optional<sys::gfx::Image> preview = ReadLoadable(m_Engine, path);
    if (!preview) {
        sys::os::ShowError(sys::os::FormatW(kUnreadable, path), L"Zelta Error");
        return;
    }
    scene->SetMainBlockEntry(m_SelectedSlot, path);
    m_Engine.ReloadTexture(m_Names[slot], path);
    m_Names[slot] = path;
    SetPreview(m_SelectedSlot, std::move(preview));
}

void TerrainTexturesPresenter::ApplySceneSlot(std::int32_t slot) {
    Zelta::SceneRecord* scene = SlotScene();
    if (!scene || !Valid(slot)) return;
    const std::size_t k = static_cast<std::size_t>(slot);
    const std::wstring path = scene->GetMainBlockEntry(slot);
    // A slot the scene leaves empty, or names a file that does not decode, would blank the
    // texture the ground samples: it keeps what it shows.
    std::optional<sys::gfx::Image> preview = ReadLoadable(m_Engine, path);
    if (!preview) return;
    // The texture the pane last knew may have gone with its scene: the new scene's layer texture
    // is then the one to bring in line, under the name a fresh scene gives it.
    const std::wstring current = m_Engine.HasTexture(m_Names[k]) ? m_Names[k] : m_Engine.FreshLayerTexture(slot);
    if (!m_Engine.ReloadTexture(current, path) && !m_Engine.HasTexture(path)) return;
    SetPreview(slot, std::move(preview));
    m_Names[k] = path;
}

void TerrainTexturesPresenter::SyncTextureSlots() {
    Zelta::SceneRecord* scene = SlotScene();
    if (!scene) return;
    for (std::int32_t slot = kFirstSynced; slot < kSlotCount; ++slot) {
        const std::wstring& name = m_Names[static_cast<std::size_t>(slot)];
        if (sys::os::AsciiLower(name) != sys::os::AsciiLower(scene->GetMainBlockEntry(slot)) ||
            (!name.empty() && !m_Engine.HasTexture(name)))
            ApplySceneSlot(slot);
    }
}
