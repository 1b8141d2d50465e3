#pragma once
// The texture pane without a window: the current scene's textures by file name ending in
// "<Add Texture>", adding chosen files (each with its engine texture and thumbnail), the
// "Animated Texture" flag, and the default textures a new default scene receives.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class MaterialToolEngine;
namespace Zelta {
struct SceneRecord;
}

// The folder the texture file dialogs open in; the texture pane sets it, the environment pane
// reads it.
extern std::wstring g_szLastTextureFolder;

class TextureLibraryPresenter {
public:
    static constexpr const wchar_t* kAddItem = L"<Add Texture>";
    static constexpr const wchar_t* kPathTooLong = L"The texture file's path is longer than 255 characters.";
    // The most textures a scene takes from the defaults, and the count from which it takes none.
    static constexpr std::int32_t kTextureLimit = 32;
    static constexpr std::int32_t kDefaultsSkippedAbove = 30;
    static const std::array<const wchar_t*, 12> kDefaultTextures;
    // Where the current texture's thumbnail is drawn: x, y, width, height in client pixels.
    static constexpr std::array<int, 4> kThumbnailSpot{15, 99, 220, 220};

    struct View {
        std::vector<std::wstring> items;  // the file names, then the add item
        std::int32_t selection = -1;      // the current texture (or -1)
        bool animatedEnabled = false;     // "Animated Texture" and "Delete"
        bool animatedChecked = false;
    };

    explicit TextureLibraryPresenter(MaterialToolEngine& engine) : m_Engine(engine) {}

    // Fills the view from the current scene. Returns 1.
    int InitDialog();
    const View& GetView() const { return m_View; }

    // The combo's choice: another texture becomes current; the add item (or any choice while the
    // list is empty) asks for files and adds them.
    void OnTextureChoice(std::int32_t item);
    // "Animated Texture" clicked.
    void OnAnimated(bool checked);
    // The current texture's thumbnail handle (the preview of its entry), or null.
    void* CurrentThumbnail() const;

    // Runs every tool dialog's refresh after files were added; empty in tests that need none.
    std::function<void()> refreshToolDialogs;

    // The part of a path after its last "\", else after its last "/", else the whole path.
    static std::wstring FileNameOf(const std::wstring& path);
    // The engine texture of scene texture `index` of the current scene, named and loaded by its
    // path. Returns 0.
    std::int32_t CreateEngineTexture(std::int32_t index);
    // The default textures (none when the scene holds more than 30; each only while it holds
    // fewer than 32), with thumbnails and without engine textures.
    static void AddDefaultTextures();
    static void AddDefaultTexture(const std::wstring& path);
    // The thumbnails of every texture of scene `sceneIndex`, in list order.
    static void LoadSceneThumbnails(std::int32_t sceneIndex);

private:
    void AddFiles();
    // Adds one chosen file: entry, engine texture, thumbnail. False when its path does not fit.
    bool AddFile(const std::wstring& path);

    MaterialToolEngine& m_Engine;
    View m_View;
};
