// The audio pane without a window: the list and its add item, adding from the file dialog (with
// the element's engine sound), renaming, another file, and paths that do not fit.
#include <gtest/gtest.h>

#include <filesystem>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "editor/tools/AudioToolPresenter.h"
#include "engine/audio/AudioManager.h"
#include "engine/audio/Sound.h"
#include "engine/core/Process.h"
#include "engine/core/ServiceSlot.h"
#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "sys/os/ErrorSink.h"

namespace {

using Zelta::AudioDescriptionRecord;

// The same string serves as an element's source path and as the name its sound is looked up by.
constexpr const wchar_t* kChime = L"Media\\Sounds\\Chime.wav";

// A sound with a name and no instances. The name is the part that matters, since
// SoundsSpy::FindSound compares it to decide whether a file already has its sound.
class SoundStandIn final : public Zelta::Audio::zeISound, public Zelta::zeProcess {
public:
    explicit SoundStandIn(std::wstring name) { m_Name = std::move(name); }
    const std::wstring& GetName() const override { return m_Name; }
    std::int32_t GetInstanceCount() override { return 0; }
    Zelta::zeIInstance* FindInstance(const std::wstring&) override { return nullptr; }
    Zelta::zeIInstance* GetInstance(std::int32_t) override { return nullptr; }
    Zelta::zeIInstance* CreateInstance(const std::wstring&, const Zelta::Vec3&, const Zelta::Vec3&,
                                       const Zelta::Vec3&, std::int32_t) override {
        return nullptr;
    }
    int DeleteInstance(Zelta::zeIInstance*) override { return 1; }
};

// Takes the audio manager's place in the service slot and remembers the sounds it made, so a later
// FindSound for the same name succeeds, as the test with two elements of one file needs.
class SoundsSpy final : public Zelta::Audio::zeIAudioManager {
public:
    Zelta::Audio::zeISound* FindSound(const std::wstring& name) override {
        for (auto& sound : sounds)
            if (sound->GetName() == name) return sound.get();
        return nullptr;
    }
    Zelta::Audio::zeISound* CreateSound(const std::wstring& name, const std::wstring& file, const void* user, int,
                                        Zelta::zeIEventManager*) override {
        // Logged on each call without a check for duplicates, so the size of created tells how
        // often the presenter asked for a new sound.
        created.push_back({name, file, user});
        // The list owns the sound and the caller gets a plain pointer; because each sound is
        // allocated on its own, that pointer stays good when the vector grows.
        return sounds.emplace_back(std::make_unique<SoundStandIn>(name)).get();
    }
    struct Call {
        std::wstring name, file;
        // Kept for its address alone, to compare with the record the sound was made for; it is not
        // owned.
        const void* user;
    };
    std::vector<Call> created;
    std::vector<std::unique_ptr<SoundStandIn>> sounds;
};

// The engine's preview as the pane drives it: what was asked, and a sound that plays until stopped
// or ended.
class PreviewSpy final : public AudioToolEngine {
public:
    // Starting a file replaces the one playing without logging a stop, so a "stop" entry in calls
    // can only come from the presenter calling Stop itself.
    bool Play(const std::wstring& file) override {
        calls.push_back(L"play " + file);
        playing = file;
        return true;
    }
    void Stop(const std::wstring& file) override {
        calls.push_back(L"stop " + file);
        // Stopping a file other than the one playing is logged but leaves the playing one alone.
        if (playing == file) playing.clear();
    }
    void Rewind(const std::wstring& file) override { calls.push_back(L"rewind " + file); }
    // Silence is held as an empty string, so without the first test an empty path would compare
    // equal to it and count as playing.
    bool IsPlaying(const std::wstring& file) override { return !file.empty() && playing == file; }

    std::vector<std::wstring> calls;
    // A test clears this directly to act out a sound that reached its end, which leaves no entry
    // in calls.
    std::wstring playing;
};

class AudioPresenter : public ::testing::Test {
protected:
    // The presenter is given only the preview; the scene and the audio manager reach it through
    // these globals, so both must be set before a test calls it. The tool itself is built earlier,
    // as a member of the fixture.
    void SetUp() override {
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        Zelta::zeServiceSlot<Zelta::Audio::zeIAudioManager>::Register(&sounds);
    }
    void TearDown() override {
        Zelta::zeServiceSlot<Zelta::Audio::zeIAudioManager>::Register(nullptr);
        Zelta::g_SceneTable = nullptr;
        // The scene's list holds plain pointers, so the records the tool or a test put there are
        // deleted here, and the list is emptied so that no dead pointer stays in it.
        for (AudioDescriptionRecord* record : scene.audioElements) delete record;
        scene.audioElements.clear();
    }
    // The add item chosen and the dialog answered.
    void Add(std::optional<std::wstring> answer) {
        // The answer has to be queued before the choice, because OnListChoice asks for the file at
        // once and takes the next answer.
        sink.fileAnswers.push_back(std::move(answer));
        tool.InitDialog();
        // The add item stands after the elements, so its index equals their count: with one
        // element in the scene it is index 1.
        tool.OnListChoice(scene.GetSoundCount());
        tool.InitDialog();
    }

    Zelta::SceneTable table;
    Zelta::SceneRecord scene;
    SoundsSpy sounds;
    sys::os::RecordingErrorSink sink;
    // Declared after sink and before tool: members are destroyed in reverse, so the tool goes
    // first, then this scope, then the sink it refers to.
    sys::os::ScopedErrorSink scopedSink{sink};
    PreviewSpy preview;
    AudioToolPresenter tool{&preview};
};

TEST_F(AudioPresenter, AnEmptySceneOffersOnlyTheAddItem) {
    tool.InitDialog();
    const AudioToolPresenter::View& view = tool.GetView();
    EXPECT_EQ(view.items, std::vector<std::wstring>{L"<Add Audio Element>"});
    // With no elements, index 0 is the add item itself, so a selection of 0 does not mean that an
    // element is selected; the disabled controls tell the two apart.
    EXPECT_EQ(view.selection, 0);
    EXPECT_EQ(view.source, L"");
    EXPECT_FALSE(view.controlsEnabled);
}

TEST_F(AudioPresenter, CancellingTheFileDialogAddsNothing) {
    Add(std::nullopt);
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    const sys::os::FileRequest& request = sink.fileRequests[0];
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.title, L"Open Audio File");
    EXPECT_EQ(request.filterText, L"Audio Files (.wav)");
    EXPECT_EQ(request.filterPattern, L"*.wav");
    // The dialog is handed an absolute folder that exists, although the paths stored in the
    // elements are relative.
    EXPECT_TRUE(std::filesystem::path(request.folder).is_absolute()) << request.folder;
    EXPECT_TRUE(std::filesystem::is_directory(request.folder)) << request.folder;
    EXPECT_EQ(request.flags, sys::os::kFileMustExist | sys::os::kKeepWorkingFolder);
    EXPECT_TRUE(scene.audioElements.empty());
    EXPECT_EQ(scene.selectedAudioDescription, -1);
    EXPECT_EQ(tool.GetView().items.size(), 1u);
    EXPECT_TRUE(sounds.created.empty());
    // Add's answer is used up by now, so this direct call finds none queued and reports the
    // failure to its caller.
    EXPECT_EQ(tool.AddAudioDescription(), AudioToolPresenter::kFailed);
}

TEST_F(AudioPresenter, ConfirmingAddsANamedSelectedElementWithItsSound) {
    // An element read from a park: its other bytes are kept by the tool.
    auto* first = new AudioDescriptionRecord();
    first->SetName(L"Wind");
    first->SetSourcePath(L"Media\\Sounds\\Wind.wav");
    // This byte lies well past the 21 characters of the path, which starts at byte 288, so no
    // getter would show its loss; it is checked again after the add.
    first->bytes[500] = 7;
    // From here the scene's list holds the record, and TearDown deletes it.
    scene.audioElements.push_back(first);

    Add(kChime);
    ASSERT_EQ(scene.audioElements.size(), 2u);
    const AudioDescriptionRecord& added = *scene.audioElements[1];
    // The number is the count of elements before the add, here 1; in an empty scene the first
    // element is number 0.
    EXPECT_EQ(added.GetName(), L"Audio Description # 1");
    EXPECT_EQ(added.GetSourcePath(), kChime);
    EXPECT_EQ(added.GetAudioFlags(), 0);
    EXPECT_EQ(scene.selectedAudioDescription, 1);
    const AudioToolPresenter::View& view = tool.GetView();
    EXPECT_EQ(view.items, (std::vector<std::wstring>{L"Wind", L"Audio Description # 1", L"<Add Audio Element>"}));
    EXPECT_EQ(view.selection, 1);
    EXPECT_EQ(view.source, kChime);
    EXPECT_TRUE(view.controlsEnabled);
    EXPECT_EQ(first->bytes[500], 7);
    // The sound as the world build makes it: named and read by its file, the record its data.
    ASSERT_EQ(sounds.created.size(), 1u);
    EXPECT_EQ(sounds.created[0].name, kChime);
    EXPECT_EQ(sounds.created[0].file, kChime);
    // The sound is tied to the record's own address, not to a copy of it, so the record must stay
    // where it is while the sound refers to it.
    EXPECT_EQ(sounds.created[0].user, &added);

    // A second element of the same file finds its sound made.
    Add(kChime);
    // Two elements may share a file: the scene gains a record, but the lookup by path finds the
    // first sound and no second one is made.
    EXPECT_EQ(scene.audioElements.size(), 3u);
    EXPECT_EQ(scene.audioElements[2]->GetName(), L"Audio Description # 2");
    EXPECT_EQ(sounds.created.size(), 1u);
}

TEST_F(AudioPresenter, TypingRenamesOnlyTheSelectedElement) {
    Add(kChime);
    Add(L"Media\\Sounds\\Other.wav");
    // Add leaves the newest element selected, so the first has to be chosen before the rename can
    // reach it.
    tool.OnListChoice(0);
    EXPECT_EQ(scene.selectedAudioDescription, 0);
    tool.OnListRename(std::wstring(L"Bells") + std::wstring(60, L'!'));
    // Of the 65 characters typed, 49 are kept, the 5 letters and 44 of the 60 marks; with the
    // terminator that fills 50 two-byte characters, or the 100 bytes ahead of the byte checked in
    // the record test below.
    EXPECT_EQ(scene.audioElements[0]->GetName(), std::wstring(L"Bells") + std::wstring(44, L'!'));
    EXPECT_EQ(scene.audioElements[1]->GetName(), L"Audio Description # 1");
    EXPECT_EQ(tool.GetView().items[0], scene.audioElements[0]->GetName());
}

// A new file changes the path and the source shown and makes a sound for the new path, while the
// name stays. Cancelling the second request leaves the path as it was.
TEST_F(AudioPresenter, TheBrowseButtonReplacesThePath) {
    Add(kChime);
    sink.fileAnswers.push_back(L"Media\\Sounds\\Other.wav");
    tool.OnChooseFile();
    EXPECT_EQ(scene.audioElements[0]->GetSourcePath(), L"Media\\Sounds\\Other.wav");
    EXPECT_EQ(scene.audioElements[0]->GetName(), L"Audio Description # 0");
    EXPECT_EQ(tool.GetView().source, L"Media\\Sounds\\Other.wav");
    ASSERT_EQ(sounds.created.size(), 2u);
    EXPECT_EQ(sounds.created[1].name, L"Media\\Sounds\\Other.wav");
    sink.fileAnswers.push_back(std::nullopt);
    tool.OnChooseFile();
    EXPECT_EQ(scene.audioElements[0]->GetSourcePath(), L"Media\\Sounds\\Other.wav");
}

// "Play", "Rewind" and "Stop" act on the selected element's file, and "Play" shows down while it
// plays; choosing another element or file stops the one that played; nothing plays without a
// selection.
TEST_F(AudioPresenter, PlayStopAndRewindActOnTheSelectedElementsSound) {
    tool.InitDialog();
    tool.OnPlay();
    EXPECT_TRUE(preview.calls.empty()) << "nothing selected, nothing plays";
    EXPECT_FALSE(tool.GetView().playing);

    Add(kChime);
    Add(L"Media\\Sounds\\Other.wav");
    tool.OnListChoice(0);
    EXPECT_FALSE(tool.GetView().playing);
    // Adding and choosing may have logged stops of their own, so the log is emptied to compare the
    // exact calls from here on.
    preview.calls.clear();
    tool.OnPlay();
    EXPECT_TRUE(tool.GetView().playing);
    tool.OnRewind();
    tool.OnStop();
    EXPECT_FALSE(tool.GetView().playing);
    EXPECT_EQ(preview.calls, (std::vector<std::wstring>{std::wstring(L"play ") + kChime,
                                                          std::wstring(L"rewind ") + kChime,
                                                          std::wstring(L"stop ") + kChime}));

    tool.OnPlay();
    preview.calls.clear();
    tool.OnListChoice(1);
    // The stop names the file of the element being left, so the presenter must settle the old
    // sound before the new selection decides which path it uses.
    EXPECT_EQ(preview.calls, std::vector<std::wstring>{std::wstring(L"stop ") + kChime});
    EXPECT_FALSE(tool.GetView().playing) << "the other element is silent";
    // Its sound ends by itself: the next look says so.
    tool.OnPlay();
    // RefreshPlaying asks the engine again and returns the state it also writes to the view;
    // without that call the view would go on showing "Play" down after the sound ended.
    EXPECT_TRUE(tool.RefreshPlaying());
    preview.playing.clear();
    EXPECT_FALSE(tool.RefreshPlaying());
    EXPECT_FALSE(tool.GetView().playing);

    tool.OnPlay();
    sink.fileAnswers.push_back(kChime);
    tool.OnChooseFile();
    // The stop carries the old path and is the last call, so the replacement file does not start
    // playing by itself.
    EXPECT_EQ(preview.calls.back(), L"stop Media\\Sounds\\Other.wav") << "another file stops the old one";
}

TEST_F(AudioPresenter, APathOver255CharactersIsRefused) {
    // With the four characters of the extension these are 255 and 256 long, one on each side of
    // the limit.
    const std::wstring fits = std::wstring(251, L'a') + L".wav", tooLong = std::wstring(252, L'a') + L".wav";
    Add(tooLong);
    // The length is checked before anything is made: no record, no sound, just one message.
    EXPECT_TRUE(scene.audioElements.empty());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, AudioToolPresenter::kPathTooLong);
    EXPECT_TRUE(sounds.created.empty());

    Add(fits);
    ASSERT_EQ(scene.audioElements.size(), 1u);
    EXPECT_EQ(scene.audioElements[0]->GetSourcePath(), fits);
    sink.fileAnswers.push_back(tooLong);
    tool.OnChooseFile();
    // For an existing element a refused path leaves the earlier one whole instead of cutting the
    // new one short. The second message comes from this refusal, so the 255-character path raised
    // none.
    EXPECT_EQ(scene.audioElements[0]->GetSourcePath(), fits);
    EXPECT_EQ(sink.messages.size(), 2u);
}

TEST(AudioDescriptionRecordTest, FieldsStandWhereParkFilesKeepThem) {
    AudioDescriptionRecord record;
    // Filling the record with a value the setters do not write here makes any byte they touch
    // outside their field visible.
    record.bytes.fill(0xAB);
    record.SetName(L"Hi");
    record.SetAudioFlags(0);
    record.SetSourcePath(L"A.wav");
    // Characters take two bytes, low byte first, so "Hi" puts its letters at 0 and 2 and its
    // terminator at 4.
    EXPECT_EQ(record.bytes[0], 'H');
    EXPECT_EQ(record.bytes[2], 'i');
    EXPECT_EQ(record.bytes[4], 0);
    EXPECT_EQ(record.bytes[100], 0xAB) << "past the name's field";
    // The bytes on both sides of the flags, 203 and 208, must survive, which keeps the write
    // within the four bytes from 204 to 207.
    EXPECT_EQ(record.bytes[203], 0xAB);
    EXPECT_EQ(record.bytes[204], 0);
    EXPECT_EQ(record.bytes[208], 0xAB);
    EXPECT_EQ(record.bytes[287], 0xAB);
    EXPECT_EQ(record.bytes[288], 'A');
    // Reading has to end at the terminator, or the filler behind the text would come back as more
    // characters.
    EXPECT_EQ(record.GetSourcePath(), L"A.wav");
    EXPECT_EQ(record.GetName(), L"Hi");
}

}  // namespace
