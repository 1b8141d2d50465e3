#pragma once
// The audio pane without a window: the current scene's audio elements in a list ending in
// "<Add Audio Element>", the selected element's wave file, a new element from a chosen ".wav"
// file (with its engine sound, so parts can use it before the world is built again), renaming,
// choosing another file, and hearing the selected element's sound through "Play", "Stop" and
// "Rewind".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelta {
struct SceneRecord;
}

// The engine's side of the pane's preview: the sound of a wave file (named by its path) played
// once wherever the camera is.
class AudioToolEngine {
public:
    virtual ~AudioToolEngine() = default;
    // From its start; false when there is no sound of that file.
    virtual bool Play(const std::wstring& file) = 0;
    virtual void Stop(const std::wstring& file) = 0;
    // Back to its start when it plays.
    virtual void Rewind(const std::wstring& file) = 0;
    // Playing, or asked to play at the next mix.
    virtual bool IsPlaying(const std::wstring& file) = 0;
};

class AudioToolPresenter {
public:
    static constexpr std::int32_t kFailed = static_cast<std::int32_t>(0x80004005u);  // E_FAIL
    static constexpr const wchar_t* kAddItem = L"<Add Audio Element>";
    static constexpr const wchar_t* kPathTooLong = L"The audio file's path is longer than 255 characters.";

    // What the pane shows after a refresh.
    struct View {
        std::vector<std::wstring> items;  // the names, then the add item
        std::int32_t selection = -1;      // into items: the add item when nothing is selected
        std::wstring source;              // label 1917: the selected element's file, or empty
        bool controlsEnabled = false;     // 1917, "...", "Play", "Stop", "Rewind"
        bool playing = false;             // "Play" down while the selected element's sound plays
    };

    // Without an engine the pane plays nothing.
    explicit AudioToolPresenter(AudioToolEngine* engine = nullptr) : m_Engine(engine) {}

    // Fills the view from the current scene. Returns 1.
    int InitDialog();
    const View& GetView() const { return m_View; }

    // Asks for a ".wav" file and appends an element of it, selected. 0, or kFailed when the user
    // cancelled or the path does not fit (then with a message); without a scene 0 and nothing.
    std::int32_t AddAudioDescription();
    // The "Open Audio File" dialog: the chosen path, or nothing when cancelled.
    static std::optional<std::wstring> ChooseAudioFile();

    // List 1915: an item chosen; the selected element renamed from the typed text.
    void OnListChoice(std::int32_t item);
    void OnListRename(const std::wstring& text);
    // Button "...": another file for the selected element.
    void OnChooseFile();
    // Buttons "Play", "Stop" and "Rewind" on the selected element's sound; each refreshes the view.
    void OnPlay();
    void OnStop();
    void OnRewind();
    // Whether the selected element's sound still plays; refreshes `playing` of the view.
    bool RefreshPlaying();

private:
    // A path that fits an element's file field; otherwise the message, and false.
    static bool Accept(const std::wstring& path);

    // The selected element's file, or empty.
    static std::wstring SelectedFile();
    // The preview of the selected element, stopped before the selection or its file changes.
    void StopSelected();

    AudioToolEngine* m_Engine;
    View m_View;
};
