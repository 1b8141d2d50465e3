/*
 * Runs the editor's scenery and train part imports on small generated model files, with scripted
 * answers in place of the dialogs. A test sets the dialog answers, queues a file for the open-file
 * request, runs the command, and then checks the scene record, the global import options and the
 * messages caught by the error sink. The options are global and outlive a command, so the order of
 * imports within a test matters. The last test also reads back the import log.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "editor/ApplicationCallbacks.h"
#include "editor/ImportCommands.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"
#include "engine/project/SceneTexture.h"
#include "game/builder/SceneRecordBuilders.h"
#include "game/builder/ShaderPresetTable.h"
#include "sys/gfx/XMeshImport.h"
#include "sys/os/ErrorSink.h"
#include "tests/sys/gfx/ColladaFixture.h"
#include "tests/sys/os/TempDir.h"

using sys::os::MessageResult;

namespace {

// Stands in for both dialog interfaces, so the fixture passes one object twice. The counters show
// how far a command got before it ended.
struct Dialogs : IFileDialogs, IImportDialogs {
    int merges = 0, options = 0;
    bool mergeOk = true, optionsOk = true;
    std::int32_t mergeChoice = 0;
    std::array<std::uint8_t, 7> typed{};
    bool type = false;
    bool ShowMerge(DuplicateSceneModel& model) override {
        ++merges;
        model.choice = mergeChoice;
        return mergeOk;
    }
    bool ShowSaveSelected(SaveSelectedModel&) override { return false; }
    bool ShowSaveStation(SaveStationModel&) override { return false; }
    bool ShowImportOptions(ImportOptionsModel& model) override {
        ++options;
        // With type false the bytes stay as the command filled them in, so a test can see which
        // values the dialog starts from.
        if (type) model.bytes = typed;
        return optionsOk;
    }
};

// Reports no existing file, and counts the items handed to the placement selection.
struct Host : IModelImportHost {
    ModelImportConflict AskConflict(const std::wstring&) override { return {}; }
    bool FileExists(const std::wstring&) override { return false; }
    int selected = 0;
    void AddToPlacementSelection(std::int32_t) override { ++selected; }
};

// A document of count triangles with distinct names, part0, part1 and so on; the first argument of
// the triangle grows by 3 from one mesh to the next.
std::string Meshes(int count) {
    std::vector<test_collada::Mesh> meshes;
    for (int i = 0; i < count; ++i)
        meshes.emplace_back("part" + std::to_string(i), test_collada::Triangle(float(i) * 3, 0, 0));
    return test_collada::Document(meshes);
}

class ImportCommandsTest : public ::testing::Test {
protected:
    // One empty scene in slot 0 of a table that the global pointer reaches. The options are reset
    // because an earlier test's import may have changed them.
    void SetUp() override {
        table.scenes[0] = new Zelta::SceneRecord();
        table.count = 1;
        Zelta::g_SceneTable = &table;
        commands.sceneReset = [this] { ++resets; };
        g_ImportOptions = {};
    }
    // The global pointer is cleared first, as the table dies with the fixture. The scene's objects
    // are freed here, and each list is emptied before the record is deleted so that it holds no
    // pointers to freed objects.
    void TearDown() override {
        Zelta::g_SceneTable = nullptr;
        Zelta::SceneRecord* scene = table.scenes[0];
        for (auto* d : scene->meshDescs) FreeMeshDesc(d);
        scene->meshDescs.clear();
        for (auto* i : scene->items) delete i;
        scene->items.clear();
        for (auto* t : scene->textures) delete t;
        scene->textures.clear();
        delete scene;
    }
    Zelta::SceneRecord& Scene() { return *table.scenes[0]; }
    // The next open-file answer.
    std::wstring Offer(const std::string& name, const std::string& content) {
        const std::wstring path = dir.Write(name, content).wstring();
        // Queued for the next open-file request; a command run with nothing queued behaves as if
        // no file was chosen.
        sink.fileAnswers.push_back(path);
        return path;
    }

    TempDir dir;
    Zelta::SceneTable table;
    ApplicationCallbacks callbacks;
    Dialogs dialogs;
    Host host;
    ShaderPresetTable presets;
    sys::os::RecordingErrorSink sink;
    // Declared after sink, so it is destroyed while the sink still exists. The commands come after
    // the objects they are constructed with for the same reason.
    sys::os::ScopedErrorSink scoped{sink};
    ImportCommands commands{callbacks, dialogs, dialogs, host, presets, dir.Path()};
    int resets = 0;
};

}  // namespace

TEST_F(ImportCommandsTest, SceneryTakesTheDialogsBytesAndATrainPartItsOwn) {
    dialogs.type = true;
    // The last byte is 1 here and 0 in the train part's own set, which makes the two sets
    // distinguishable below.
    dialogs.typed = {0, 1, 0, 0, 0, 0, 1};
    Offer("a.dae", Meshes(2));
    ASSERT_TRUE(commands.ImportScenery());
    EXPECT_EQ(g_ImportOptions.bytes, dialogs.typed);
    ASSERT_EQ(sink.fileRequests.size(), 1u);
    EXPECT_EQ(sink.fileRequests[0].title, L"Open Import File");
    EXPECT_EQ(sink.fileRequests[0].filterText, L"Import File (.dae;.x)");
    EXPECT_EQ(sink.fileRequests[0].filterPattern, L"*.dae;*.x");
    EXPECT_EQ(Scene().GetItemCount(), 2);
    EXPECT_EQ(host.selected, 2);

    // The C2 in the mesh name becomes car number 2 of the imported part.
    Offer("train.dae", test_collada::Document({{"Car_F0_C2_", test_collada::Triangle(0, 0, 0)}}));
    ASSERT_TRUE(commands.ImportTrainPart());
    EXPECT_EQ(g_ImportOptions.bytes, (std::array<std::uint8_t, 7>{0, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Scene().GetItemCount(), 2);  // not placed
    ASSERT_EQ(commands.m_LastResult.trainDescriptions.size(), 1u);
    EXPECT_EQ(commands.m_LastResult.trainDescriptions[0]->m_PartList[0]->m_CarNumber, 2);
    EXPECT_EQ(dialogs.merges, 2);

    // The next scenery import starts from the dialog's values again.
    dialogs.type = false;
    Offer("b.dae", Meshes(1));
    ASSERT_TRUE(commands.ImportScenery());
    // The dialog typed nothing this time, so the last byte is 1 again because the command restored
    // the scenery values after the train part had left it 0.
    EXPECT_EQ(g_ImportOptions.bytes, dialogs.typed);
    EXPECT_TRUE(sink.messages.empty());
}

TEST_F(ImportCommandsTest, CancelledDialogsAndTheDeleteQuestionEndTheCommand) {
    // The steps are refused in the order they appear: options, file, merge choice, delete
    // question. Refusing the options means that no file is asked for.
    dialogs.optionsOk = false;
    EXPECT_FALSE(commands.ImportScenery());
    EXPECT_TRUE(sink.fileRequests.empty());
    dialogs.optionsOk = true;

    EXPECT_FALSE(commands.ImportScenery());  // no file chosen
    EXPECT_EQ(dialogs.merges, 0);

    Offer("a.dae", Meshes(1));
    dialogs.mergeOk = false;
    EXPECT_FALSE(commands.ImportScenery());
    dialogs.mergeOk = true;

    // Choice 1 is the one that leads to the delete question; answering No leaves the reset hook
    // uncalled.
    dialogs.mergeChoice = 1;
    Offer("a.dae", Meshes(1));
    sink.answers = {MessageResult::No};
    EXPECT_FALSE(commands.ImportScenery());
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"Delete Current Scene?");
    EXPECT_EQ(sink.messages[0].caption, L"Delete Scene");
    EXPECT_EQ(Scene().GetMeshDescCount(), 0);

    Offer("a.dae", Meshes(1));
    sink.answers = {MessageResult::Yes};
    EXPECT_TRUE(commands.ImportScenery());
    EXPECT_EQ(resets, 1);
    // The reset hook only counts here, and the refused attempts added nothing, so this one
    // description comes from the last import.
    EXPECT_EQ(Scene().GetMeshDescCount(), 1);
}

TEST_F(ImportCommandsTest, ManySeparateMeshesAskToOptimize) {
    const std::wstring optimize =
        L"This file has many separate objects that could be combined to improve performance.  Select 'Yes' to merge "
        L"objects with similar materials (HIGHLY RECOMMENDED)";
    dialogs.type = true;
    dialogs.typed = {0, 0, 0, 0, 0, 0, 0};
    // Fifty meshes pass without a question and 51 raise it, so the limit lies between them. Byte 4
    // is typed as 0 in both imports, so the 1 seen later comes from the Yes answer.
    Offer("fifty.dae", Meshes(50));
    ASSERT_TRUE(commands.ImportScenery());
    EXPECT_TRUE(sink.messages.empty());

    Offer("many.dae", Meshes(51));
    sink.answers = {MessageResult::Yes};
    ASSERT_TRUE(commands.ImportScenery());
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, optimize);
    EXPECT_EQ(sink.messages[0].caption, L"Optimize?");
    EXPECT_EQ(g_ImportOptions.bytes[4], 1);  // kept for this and later imports
    // Merged: the 51 untextured meshes share one description.
    EXPECT_EQ(Scene().GetMeshDescCount(), 50 + 1);
}

TEST_F(ImportCommandsTest, ABadFileIsReportedAndChangesNothing) {
    const auto log = dir.Path() / "assimp_log.txt";
    sys::gfx::XMeshImport::StartImportLog(log);
    std::string huge = Meshes(1);
    // The nine characters of count="9" are replaced whole, so the file declares two billion values
    // but still holds nine. Were the text not found, replace would throw.
    huge.replace(huge.find("count=\"9\""), 9, "count=\"2000000000\"");
    // Assimp's own reader crashes on this one; the import runs it in a reader process.
    std::ifstream crashFile(ZELTA_MODEL_CRASH_FILE, std::ios::binary);
    const std::string crash((std::istreambuf_iterator<char>(crashFile)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as an empty string, which would test a different failure.
    ASSERT_FALSE(crash.empty());
    const struct {
        const char* name;
        std::string content;
        const wchar_t* message;
    } cases[] = {
        {"huge.dae", huge, L"huge.dae could not be imported: the file declares a count larger than the file"},
        {"model.obj", Meshes(1), L"model.obj could not be imported: This model format is not supported"},
        {"broken.dae", "<COLLADA", nullptr},
        {"crash.dae", crash, L"crash.dae could not be imported: the model reader crashed (signal 11, Segmentation fault)"},
    };
    // The .obj case holds a valid COLLADA document, so it is refused for its extension. A null
    // message means that only the start of the text is compared, since the rest comes from the
    // parser.
    for (const auto& c : cases) {
        sink.messages.clear();
        Offer(c.name, c.content);
        EXPECT_FALSE(commands.ImportScenery()) << c.name;
        ASSERT_EQ(sink.messages.size(), 1u) << c.name;
        if (c.message) {
            EXPECT_EQ(sink.messages[0].text, c.message);
        } else {
            EXPECT_EQ(sink.messages[0].text.rfind(L"broken.dae could not be imported: ", 0), 0u);
        }
        EXPECT_EQ(sink.messages[0].caption, L"Zelta Error");
    }
    // None of the bad files got as far as the merge dialog, and the scene is still empty.
    EXPECT_EQ(dialogs.merges, 0);
    EXPECT_EQ(Scene().GetMeshDescCount(), 0);

    // A good file must still import after the failures, the crashed reader included.
    Offer("fine.dae", Meshes(1));
    EXPECT_TRUE(commands.ImportScenery());
    // The log is stopped before it is read back; it must hold failures as well as successes.
    sys::gfx::XMeshImport::StopImportLog();
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("huge.dae could not be imported"), std::string::npos);
    EXPECT_NE(text.find("Import of scene " + (dir.Path() / "fine.dae").string() + " succeeded."), std::string::npos);
}
