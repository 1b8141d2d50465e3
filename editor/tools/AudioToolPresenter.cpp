/*
 * Edits the current scene's list of audio elements and previews the selected one through the
 * engine interface. The selection lives in the scene record, while m_View is a copy for the dialog
 * that InitDialog rebuilds after a change. The engine knows a preview by its file path, so a
 * playing sound has to be stopped before the selection or the path changes. Adding an element or
 * giving it another file also creates the scene's sound for it.
 */
#include "editor/tools/AudioToolPresenter.h"

#include "editor/tools/ToolKit.h"
#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/ProjectWorld.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "sys/os/Text.h"

namespace {

// True only for an index within the list whose record is not null; callers rely on this before
// they index audioElements.
bool Selected(const Zelta::SceneRecord& scene) {
    return scene.selectedAudioDescription >= 0 && scene.selectedAudioDescription < scene.GetSoundCount() &&
           scene.audioElements[static_cast<std::size_t>(scene.selectedAudioDescription)];
}

}  // namespace

// Rebuilds the view from nothing. A null record still gets an empty row, so that row numbers stay
// equal to element indices.
int AudioToolPresenter::InitDialog() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 1;
    DialogRefreshScope refreshing;
    m_View = {};
    for (const Zelta::AudioDescriptionRecord* record : scene->audioElements)
        m_View.items.push_back(record ? record->GetName() : std::wstring());
    m_View.items.push_back(kAddItem);
    const bool selected = Selected(*scene);
    // The add row follows the last element, so the element count is its index: with three elements
    // and none selected, row 3 is shown.
    m_View.selection = selected ? scene->selectedAudioDescription : scene->GetSoundCount();
    m_View.controlsEnabled = selected;
    if (selected)
        m_View.source = scene->audioElements[static_cast<std::size_t>(scene->selectedAudioDescription)]->GetSourcePath();
    RefreshPlaying();
    return 1;
}

std::wstring AudioToolPresenter::SelectedFile() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Selected(*scene)) return {};
    return scene->audioElements[static_cast<std::size_t>(scene->selectedAudioDescription)]->GetSourcePath();
}

// Without an engine or a selected file this gives false, which also lets the dialog's timer stop.
bool AudioToolPresenter::RefreshPlaying() {
    const std::wstring file = SelectedFile();
    m_View.playing = m_Engine && !file.empty() && m_Engine->IsPlaying(file);
    return m_View.playing;
}

void AudioToolPresenter::StopSelected() {
    const std::wstring file = SelectedFile();
    if (m_Engine && !file.empty()) m_Engine->Stop(file);
}

// The sound is created before Play because the engine looks it up by file and plays nothing when
// it finds none. The state is then read back from the engine, not assumed.
void AudioToolPresenter::OnPlay() {
    const std::wstring file = SelectedFile();
    if (m_Engine && !file.empty()) {
        // An element whose world was built without its sound gets it now.
        if (Zelta::SceneRecord* scene = CurrentScene())
            Zelta::Project::CreateSceneSound(
                scene->audioElements[static_cast<std::size_t>(scene->selectedAudioDescription)]);
        m_Engine->Play(file);
    }
    RefreshPlaying();
}

void AudioToolPresenter::OnStop() {
    StopSelected();
    RefreshPlaying();
}

void AudioToolPresenter::OnRewind() {
    const std::wstring file = SelectedFile();
    if (m_Engine && !file.empty()) m_Engine->Rewind(file);
    RefreshPlaying();
}

namespace {
// Where the audio dialog opened a file last.
std::wstring g_LastAudioFolder;
}  // namespace

// Returns nothing when the user cancels, and the remembered folder then stays as it was.
std::optional<std::wstring> AudioToolPresenter::ChooseAudioFile() {
    sys::os::FileRequest request;
    request.title = L"Open Audio File";
    request.filterText = L"Audio Files (.wav)";
    request.filterPattern = L"*.wav";
    request.folder = sys::os::DialogFolder(g_LastAudioFolder, L"Audio");
    request.flags = sys::os::kFileMustExist | sys::os::kKeepWorkingFolder;
    std::optional<std::wstring> chosen = sys::os::AskFile(request);
    if (chosen) g_LastAudioFolder = sys::os::ChosenFolder(*chosen);
    return chosen;
}

// Tells the user when the path is too long for a record. Callers check this before they change
// anything, so a refused path leaves the scene untouched.
bool AudioToolPresenter::Accept(const std::wstring& path) {
    if (Zelta::AudioDescriptionRecord::FitsSourcePath(path)) return true;
    sys::os::ShowError(kPathTooLong, L"Zelta Error");
    return false;
}

// Returns kFailed on a cancelled or refused file and 0 otherwise, also without a scene. The
// scene's list holds the new record from here on.
std::int32_t AudioToolPresenter::AddAudioDescription() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene) return 0;
    const std::optional<std::wstring> path = ChooseAudioFile();
    if (!path || !Accept(*path)) return kFailed;
    // Read before the push, so it is the new record's index: with three elements the new one is
    // named "# 3" and selected as 3.
    const std::int32_t count = scene->GetSoundCount();
    auto* record = new Zelta::AudioDescriptionRecord();
    record->SetName(sys::os::FormatW(L"Audio Description # %d", count));
    record->SetAudioFlags(0);
    record->SetSourcePath(*path);
    scene->audioElements.push_back(record);
    scene->selectedAudioDescription = count;
    // Parts bound to the element find its sound by name now, not only after the next world build.
    Zelta::Project::CreateSceneSound(record);
    return 0;
}

// A negative item means no row, and choosing the current element again must not interrupt its
// sound.
void AudioToolPresenter::OnListChoice(std::int32_t item) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || item < 0 || item == scene->selectedAudioDescription) return;
    // Must precede the new selection, since StopSelected finds the file through it. A cancelled
    // add therefore still ends the preview.
    StopSelected();
    if (item < scene->GetSoundCount()) {
        scene->selectedAudioDescription = item;
        InitDialog();
        return;
    }
    if (AddAudioDescription() == 0) InitDialog();
}

// Updates the one row of the view in place, so a rename does not rebuild the list while the user
// types.
void AudioToolPresenter::OnListRename(const std::wstring& text) {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Selected(*scene)) return;
    const std::wstring name = AddEntryList::RenameText(text);
    scene->audioElements[static_cast<std::size_t>(scene->selectedAudioDescription)]->SetName(name);
    if (static_cast<std::size_t>(scene->selectedAudioDescription) < m_View.items.size())
        m_View.items[static_cast<std::size_t>(scene->selectedAudioDescription)] = name;
}

void AudioToolPresenter::OnChooseFile() {
    Zelta::SceneRecord* scene = CurrentScene();
    if (!scene || !Selected(*scene)) return;
    const std::optional<std::wstring> path = ChooseAudioFile();
    if (!path || !Accept(*path)) return;
    // Stopped only once a file is accepted, and before the path is replaced: afterwards
    // SelectedFile would name the new file and the old sound would play on.
    StopSelected();
    Zelta::AudioDescriptionRecord* record =
        scene->audioElements[static_cast<std::size_t>(scene->selectedAudioDescription)];
    record->SetSourcePath(*path);
    Zelta::Project::CreateSceneSound(record);
    InitDialog();
}
