// The Edit menu and the emitter description file commands.
#include "editor/EditCommands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "editor/ApplicationCallbacks.h"
#include "engine/project/EmitterDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/BinaryWriter.h"
#include "sys/os/ErrorSink.h"
#include "tests/sys/os/TempDir.h"

namespace {

// Reads the whole file in binary. A file that cannot be opened gives an empty vector rather than
// an error, so callers compare sizes or contents.
std::vector<std::uint8_t> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Serialises a record through its own Write, so two records compare equal when everything Write
// puts out is equal; a field it leaves out would go unnoticed.
std::vector<std::uint8_t> RecordBytes(const Zelta::EmitterDescriptionRecord& record) {
    sys::os::BinaryWriter writer;
    record.Write(writer);
    return writer.Bytes();
}

// Takes the place of the game behind the bolt callback and keeps the codes in the order they
// arrive.
struct RecordingGame : zeGame {
    std::int32_t Bolt(std::intptr_t code) {
        codes.push_back(static_cast<int>(code));
        return 1;
    }
    std::vector<int> codes;
};

// Gives each case a scene table with one scene and one emitter at index 0, which starts out
// selected. The lambdas capture the fixture, so a case changes what the commands see by assigning
// `selected`.
class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto* spray = new Zelta::EmitterDescriptionRecord();
        spray->m_Name = L"Fountain Spray";
        // Any value other than -1 does here: loading sets the mesh to -1, and the round trip has
        // to show that change.
        spray->m_ParticleMesh = 7;
        spray->m_DontDelete = 1;
        scene.emitterDescriptions.push_back(spray);
        table.scenes[0] = &scene;
        table.count = 1;
        Zelta::g_SceneTable = &table;
        // The handler is a member of RecordingGame, so the object stored beside it must be one
        // too.
        callbacks.m_SetBoltAll = {&game, static_cast<EditorCallback::Handler>(&RecordingGame::Bolt)};
        edit.selectedEmitter = [this] { return selected; };
        edit.selectEmitter = [this](std::int32_t i) { selected = i; };
        edit.refreshToolDialogs = [this] { ++refreshes; };
        edit.selectItems = [this](std::int32_t mode, const std::wstring& name) { selects.push_back({mode, name}); };
    }
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        // The scene holds raw pointers, so this frees the set-up's record and also those
        // LoadEmitter appended.
        for (auto* d : scene.emitterDescriptions) delete d;
        scene.emitterDescriptions.clear();
        table.scenes[0] = nullptr;
        EXPECT_TRUE(sink.unscripted.empty());
    }

    TempDir dir;
    sys::os::RecordingErrorSink sink;
    // Declared after `sink`, so it is destroyed first and never outlives the sink it refers to.
    sys::os::ScopedErrorSink scope{sink};
    Zelta::SceneRecord scene;
    Zelta::SceneTable table;
    RecordingGame game;
    ApplicationCallbacks callbacks;
    EditCommands edit{callbacks, dir.Path()};
    std::int32_t selected = 0;
    int refreshes = 0;
    std::vector<std::pair<std::int32_t, std::wstring>> selects;
};

TEST_F(EditCommandsTest, AnEmitterSavedAndReadBackIsTheSameButItsParticleMesh) {
    // The first answer serves the save and has no extension; the file still ends up as
    // spray.cvnemd, which the second answer opens.
    sink.fileAnswers = {(dir.Path() / "spray").wstring(), (dir.Path() / "spray.cvnemd").wstring()};
    ASSERT_TRUE(edit.SaveEmitter());
    const std::vector<std::uint8_t> file = Bytes(dir.Path() / "spray.cvnemd");
    ASSERT_EQ(file.size(), 492u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0x80, 0x3f}));
    EXPECT_EQ(sink.fileRequests[0].title, L"Save Emitter Description File");
    EXPECT_EQ(sink.fileRequests[0].filterText, L"Emitter Description Files (.cvnemd)");
    EXPECT_EQ(sink.fileRequests[0].folder, (dir.Path() / "Emitters").wstring());

    ASSERT_TRUE(edit.LoadEmitter());
    EXPECT_EQ(sink.fileRequests[1].title, L"Open Emitter Description File");
    ASSERT_EQ(scene.emitterDescriptions.size(), 2u);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(refreshes, 1);
    // Copied from the original, so the particle mesh, 7 there and -1 here, is the one difference
    // allowed.
    Zelta::EmitterDescriptionRecord expected = *scene.emitterDescriptions[0];
    expected.m_ParticleMesh = -1;
    EXPECT_EQ(RecordBytes(*scene.emitterDescriptions[1]), RecordBytes(expected));
    EXPECT_EQ(scene.emitterDescriptions[1]->m_Name, L"Fountain Spray");
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(EditCommandsTest, SavingAsksBeforeOverwritingAndNeedsASelectedEmitter) {
    dir.Write("old.cvnemd", "old");
    sink.fileAnswers = {(dir.Path() / "old").wstring()};
    sink.answers = {sys::os::MessageResult::No};
    EXPECT_FALSE(edit.SaveEmitter());
    EXPECT_EQ(sink.Texts(), std::vector<std::wstring>{L"Overwrite Existing File?"});
    EXPECT_EQ(Bytes(dir.Path() / "old.cvnemd").size(), 3u);

    // Drops the overwrite question, so the last check counts only messages from the save with no
    // emitter selected.
    sink.Clear();
    selected = -1;
    sink.fileAnswers = {(dir.Path() / "none").wstring()};
    EXPECT_FALSE(edit.SaveEmitter());
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "none.cvnemd"));
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(EditCommandsTest, AShortEmitterFileIsRefusedAndTheSceneKept) {
    // One byte less than the 492 a saved emitter takes.
    dir.Write("short.cvnemd", std::string(491, '\x01'));
    sink.fileAnswers = {(dir.Path() / "short.cvnemd").wstring(), (dir.Path() / "absent.cvnemd").wstring()};
    EXPECT_FALSE(edit.LoadEmitter());
    EXPECT_FALSE(edit.LoadEmitter());
    EXPECT_EQ(sink.Texts(),
              (std::vector<std::wstring>{L"short.cvnemd could not be read", L"absent.cvnemd could not be read"}));
    EXPECT_EQ(scene.emitterDescriptions.size(), 1u);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(refreshes, 0);
}

TEST_F(EditCommandsTest, BoltAndSelectCommands) {
    // The ids are listed by the bolt code they send, 0 to 5, not in numeric order.
    for (int id : {32987, 32992, 32985, 32989, 32993, 32994}) ASSERT_TRUE(edit.Run(id));
    EXPECT_EQ(game.codes, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    g_TextInputActive = 0;
    std::optional<std::wstring> typed = L"Bench";
    // Captures `typed` by reference, so the reset below turns the next prompt into a cancelled
    // one.
    edit.askName = [&] { return typed; };
    ASSERT_TRUE(edit.Run(32806));
    EXPECT_EQ(g_TextInputActive, 1);
    typed.reset();
    // Run still returns true, since the command was recognised; only an unknown id such as 1 gives
    // false.
    ASSERT_TRUE(edit.Run(32806));  // cancelled: nothing selected
    for (int id : {32807, 32808, 32809}) ASSERT_TRUE(edit.Run(id));
    EXPECT_EQ(selects,
              (std::vector<std::pair<std::int32_t, std::wstring>>{{0, L"Bench"}, {1, L""}, {2, L""}, {3, L""}}));
    EXPECT_FALSE(edit.Run(1));
    // A global outlives the fixture, so it is put back for later cases.
    g_TextInputActive = 0;
}

}  // namespace
