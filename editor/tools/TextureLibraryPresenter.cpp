/*
 * Manages the current scene's texture list: selecting an entry, adding chosen files or the default
 * set, marking an entry animated and making thumbnails. The scene is looked up again in each
 * operation, which does nothing when there is none. The view is a snapshot, so changes to the
 * scene reach it only when InitDialog rebuilds it. New entries are first stored in the scene by
 * AddSceneTexture, and the index it returns leads to the later steps.
 */
#include "editor/tools/TextureLibraryPresenter.h"

#include <optional>

#include "editor/tools/ToolKit.h"
#include "editor/tools/MaterialToolEngine.h"
#include "engine/project/EditorRecords.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTexture.h"
#include "game/core/CurrentScene.h"
#include "game/builder/SceneRecordBuilders.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Path.h"
#include "sys/os/StartFolder.h"

// Shared with the terrain textures pane: both hand it to DialogFolder and update it after a
// choice, so a folder picked in one carries over to the other.
std::wstring g_szLastTextureFolder;

const std::array<const wchar_t*, 12> TextureLibraryPresenter::kDefaultTextures{
    L"Textures\\DefaultDiffuse.tga",
    L"Textures\\DefaultNormal.tga",
    L"Paths\\PathPieces\\Asphalt DarkGrey_3.dds",
    L"Paths\\PathPieces\\Asphalt DarkGrey_3N.dds",
    L"Paths\\PathPieces\\WallC.dds",
    L"Paths\\PathPieces\\WallCN.dds",
    L"Paths\\PathPieces\\BrickPath1C.dds",
    L"Paths\\PathPieces\\BrickPath1N.dds",
    L"Paths\\PathPieces\\Railings.dds",
    L"Paths\\PathPieces\\RedBrick2.dds",
    L"Paths\\PathPieces\\RedBrick2N.dds",
    L"Paths\\PathPieces\\GrassEnt.dds",
};

namespace {

// One unit stays free for the terminating null.
constexpr std::size_t kMaxPathUnits = Zelta::SceneTexture::kPathUnits - 1;

std::int32_t Count(const Zelta::SceneRecord& scene) { return static_cast<std::int32_t>(scene.textures.size()); }

// Any index outside the list gives null, so callers can pass a negative result or an outdated
// currentTexture unchecked. A stored entry may itself be null.
Zelta::SceneTexture* Entry(const Zelta::SceneRecord& scene, std::int32_t index) {
    if (index < 0 || index >= Count(scene)) return nullptr;
    return scene.textures[static_cast<std::size_t>(index)];
}

void MakeThumbnail(Zelta::SceneTexture* entry) {
    // Does nothing for a null entry or while no callback is installed.
    if (entry && !Zelta::g_TexturePreviewCallbacks.fromFile.IsEmpty()) Zelta::g_TexturePreviewCallbacks.fromFile(entry);
}

std::wstring DataRoot() { return sys::os::PathToWide(sys::os::StartFolder()); }

// What the file dialog's first string was, cut at its last separator: the folder of one chosen
// file, or the parent of the folder of several.
std::wstring CutAtLastSeparator(const std::wstring& text) {
    // "D:\Art\a.dds" becomes "D:\Art"; text without a separator comes back whole.
    const std::size_t cut = text.find_last_of(L"\\/");
    return cut == std::wstring::npos ? text : text.substr(0, cut);
}

}  // namespace

std::wstring TextureLibraryPresenter::FileNameOf(const std::wstring& path) {
    // A forward slash is looked for only when there is no backslash: "a/b.dds" gives "b.dds", but
    // "a\b/c.dds" gives "b/c.dds".
    std::size_t cut = path.rfind(L'\\');
    if (cut == std::wstring::npos) cut = path.rfind(L'/');
    return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

int TextureLibraryPresenter::InitDialog() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    DialogRefreshScope refreshing;
    m_View = {};
    // A null texture still adds an empty item, which keeps list positions equal to texture
    // indexes.
    for (const Zelta::SceneTexture* texture : scene->textures)
        m_View.items.push_back(texture ? FileNameOf(texture->m_Path) : std::wstring());
    m_View.items.push_back(kAddItem);
    m_View.selection = scene->currentTexture;
    const Zelta::SceneTexture* current = Entry(*scene, scene->currentTexture);
    m_View.animatedEnabled = Count(*scene) > 0;
    m_View.animatedChecked = m_View.animatedEnabled && current && current->m_Animated == 1;
    return 1;
}

// With three textures, items 0 to 2 select, item 3 opens the file dialog, and -1 or 4 is ignored.
// With no textures, any item opens the dialog.
void TextureLibraryPresenter::OnTextureChoice(std::int32_t item) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return;
    if (Count(*scene) > 0 && item >= 0 && item < Count(*scene)) {
        if (item == scene->currentTexture) return;
        scene->currentTexture = item;
        InitDialog();
        return;
    }
    if (Count(*scene) > 0 && item != Count(*scene)) return;
    AddFiles();
}

void TextureLibraryPresenter::AddFiles() {
    sys::os::FileRequest request;
    request.title = L"Open Texture File";
    request.filterText = L"Texture Files (.bmp;.dds;.jpg;.png;.ppm;.tga)";
    request.filterPattern = L"*.bmp;*.dds;*.jpg;*.png;*.ppm;*.tga";
    request.folder = sys::os::DialogFolder(g_szLastTextureFolder, L"Textures");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    const std::optional<std::vector<std::wstring>> files = sys::os::AskFiles(request);
    if (!files || files->empty()) return;
    // The dialog's first string names the file, or the folder when several were chosen.
    const std::wstring first = files->size() == 1 ? files->front() : CutAtLastSeparator(files->front());
    // One file "D:\Art\a.dds" leaves "D:\Art". Several files from that folder leave "D:\", because
    // the folder was already cut out once above.
    g_szLastTextureFolder = CutAtLastSeparator(first);
    // A file that fails does not stop the others, and the view and the other dialogs are refreshed
    // once, after the last.
    for (const std::wstring& file : *files) AddFile(file);
    InitDialog();
    if (refreshToolDialogs) refreshToolDialogs();
}

bool TextureLibraryPresenter::AddFile(const std::wstring& path) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Zelta::g_SceneTable) return false;
    const std::wstring root = DataRoot();
    // The length checked is that of the path as SceneTexturePath returns it for this root, not of
    // the path chosen, and the check comes before the scene is touched.
    if (SceneTexturePath(path, root).size() > kMaxPathUnits) {
        sys::os::ShowError(kPathTooLong, L"Zelta Error");
        return false;
    }
    const std::int32_t index = AddSceneTexture(path, Zelta::g_SceneTable->current, root);
    if (index < 0) return false;
    // Both steps find the entry by its index, so they can run only after AddSceneTexture has
    // succeeded.
    CreateEngineTexture(index);
    MakeThumbnail(Entry(*scene, index));
    return true;
}

// Returns 0 whether or not a texture was requested, so the result does not tell success.
std::int32_t TextureLibraryPresenter::CreateEngineTexture(std::int32_t index) {
    Zelta::SceneRecord* scene = CurrentScene();
    const Zelta::SceneTexture* entry = scene ? Entry(*scene, index) : nullptr;
    if (entry) m_Engine.CreateTexture(entry->m_Path);
    return 0;
}

void TextureLibraryPresenter::OnAnimated(bool checked) {
    // Setting the box during a refresh must not write back to the scene.
    if (g_bRefreshingDialogs) return;
    Zelta::SceneRecord* scene = CurrentScene();
    Zelta::SceneTexture* current = scene ? Entry(*scene, scene->currentTexture) : nullptr;
    if (!current) return;
    current->m_Animated = checked ? 1 : 0;
    InitDialog();
}

// Hands out the pointer the entry holds, without a copy; null without a scene or a valid current
// entry.
void* TextureLibraryPresenter::CurrentThumbnail() const {
    Zelta::SceneRecord* scene = CurrentScene();
    const Zelta::SceneTexture* current = scene ? Entry(*scene, scene->currentTexture) : nullptr;
    return current ? current->m_Preview : nullptr;
}

void TextureLibraryPresenter::AddDefaultTextures() {
    Zelta::SceneRecord* scene = CurrentScene();
    // Tested once before the loop, so the defaults' own additions cannot trip this threshold;
    // AddDefaultTexture checks kTextureLimit for each path.
    if (!scene || Count(*scene) > kDefaultsSkippedAbove) return;
    for (const wchar_t* path : kDefaultTextures) AddDefaultTexture(path);
}

void TextureLibraryPresenter::AddDefaultTexture(const std::wstring& path) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Zelta::g_SceneTable || Count(*scene) >= kTextureLimit) return;
    const std::int32_t index = AddSceneTexture(path, Zelta::g_SceneTable->current, DataRoot());
    // A negative index becomes a null entry, which MakeThumbnail skips. Unlike AddFile, this path
    // does not ask for an engine texture.
    MakeThumbnail(Entry(*scene, index));
}

// Works on the scene at the given index, which need not be the current one, and requests a
// thumbnail for each non-null entry even if it already has one.
void TextureLibraryPresenter::LoadSceneThumbnails(std::int32_t sceneIndex) {
    Zelta::SceneRecord* scene = SceneAt(sceneIndex);
    if (!scene) return;
    for (Zelta::SceneTexture* texture : scene->textures) MakeThumbnail(texture);
}
