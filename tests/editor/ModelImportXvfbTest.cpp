// File › Import on the real main frame of an editor started in process, on the default scene:
// the dialogs answered by script, the file through the recording error sink, Collada files
// written by the test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <wx/dialog.h>

#include "editor/FileDialogs.h"
#include "editor/ImportCommands.h"
#include "engine/project/InstanceObjects.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"
#include "sys/os/KnownFolders.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/sys/gfx/ColladaFixture.h"

namespace {

using editor_test::InProcessEditor;

sys::os::RecordingErrorSink g_Sink;

class ModelImportXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_model_import_app", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
        dialogs::s_Script = [](wxDialog&) { return wxID_OK; };
    }
    void TearDown() override {
        dialogs::s_Script = nullptr;
        EXPECT_TRUE(g_Sink.unscripted.empty());
    }
    static bool Command(int id) {
        CMainFrame* frame = InProcessEditor::Frame();
        return frame->applicationCommand && frame->applicationCommand(id);
    }
    static Zelta::SceneRecord& Scene() { return *Zelta::g_SceneTable->scenes[Zelta::g_SceneTable->current]; }
    static std::wstring Offer(const std::string& name, const std::string& content) {
        const auto path = InProcessEditor::Home() / "documents" / name;
        std::ofstream(path, std::ios::binary) << content;
        g_Sink.fileAnswers = {path.wstring()};
        return path.wstring();
    }
};

std::string TwoMeshes() {
    return test_collada::Document({{"RedBox", test_collada::Triangle(0, 0, 0)},
                                   {"BlueBox", test_collada::Triangle(5, 0, 0)}});
}

TEST_F(ModelImportXvfb, TheLogIsOpenedAtStartUp) {
    std::ifstream in(sys::os::SettingsFolder() / "assimp_log.txt");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("this is my info-call"), std::string::npos);
    EXPECT_NE(text.find("App fired!"), std::string::npos);
}

TEST_F(ModelImportXvfb, CustomSceneryIsPlacedAndATrainPartIsNot) {
    ASSERT_TRUE(Zelta::g_SceneTable);
    const std::int32_t descs = Scene().GetMeshDescCount(), items = Scene().GetItemCount();
    InProcessEditor::App()->GetImportCommands()->m_Options.bytes = {0, 1, 0, 0, 0, 0, 0};
    Offer("two.dae", TwoMeshes());
    ASSERT_TRUE(Command(ImportCommands::kScenery));
    InProcessEditor::Pump(2);
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    ASSERT_EQ(Scene().GetMeshDescCount(), descs + 2);
    ASSERT_EQ(Scene().GetItemCount(), items + 2);
    for (std::int32_t i = items; i < items + 2; ++i) {
        const Zelta::SceneItem& item = *Scene().items[static_cast<std::size_t>(i)];
        EXPECT_EQ(item.m_Kind, Zelta::SceneItem::kPlaced);
        EXPECT_EQ(item.m_Selected, 1);
        ASSERT_TRUE(item.m_Objects);
        EXPECT_NE(item.m_Objects->m_Instance, nullptr) << "item " << i;
    }

    Offer("train.dae", test_collada::Document({{"Car_F0_C2_", test_collada::Triangle(0, 0, 0)},
                                               {"car_wol1_", test_collada::Triangle(3, 0, 0)}}));
    ASSERT_TRUE(Command(ImportCommands::kTrainPart));
    InProcessEditor::Pump(2);
    EXPECT_EQ(Scene().GetItemCount(), items + 2);
    ASSERT_EQ(Scene().GetMeshDescCount(), descs + 4);
    const Zelta::MeshDesc& frame = *Scene().meshDescs[static_cast<std::size_t>(descs + 2)];
    EXPECT_EQ(frame.m_Usage, 1);
    EXPECT_EQ(frame.m_PartList[0]->m_PartType, 1);
    EXPECT_EQ(frame.m_PartList[0]->m_CarNumber, 2);
    EXPECT_EQ(Scene().meshDescs[static_cast<std::size_t>(descs + 3)]->m_PartList[0]->m_PartType, 7);
}

TEST_F(ModelImportXvfb, ABadFileChangesNothing) {
    ASSERT_TRUE(Zelta::g_SceneTable);
    const std::int32_t descs = Scene().GetMeshDescCount(), items = Scene().GetItemCount();
    std::string huge = TwoMeshes();
    huge.replace(huge.find("count=\"9\""), 9, "count=\"2000000000\"");
    Offer("huge.dae", huge);
    EXPECT_TRUE(Command(ImportCommands::kScenery));
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"huge.dae could not be imported: the file declares a count larger than the file");
    EXPECT_EQ(Scene().GetMeshDescCount(), descs);
    EXPECT_EQ(Scene().GetItemCount(), items);
}

}  // namespace
