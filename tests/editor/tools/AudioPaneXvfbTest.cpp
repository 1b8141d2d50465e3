// The audio pane on the real main frame in this process (Xvfb): choosing "<Add Audio Element>"
// adds an element of the chosen file, selected and shown; typing into the list renames it; a real
// click on "..." gives it another file. The pane is read back from the screen and saved.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "editor/MainFrame.h"
#include "editor/tools/AudioDlg.h"
#include "engine/project/AudioDescriptionRecord.h"
#include "engine/project/SceneRecord.h"
#include "game/core/CurrentScene.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/Text.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;
using editor_test::OutputFolder;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
void Settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) {
        InProcessEditor::Pump(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

class AudioPaneApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_audio_pane", g_Sink)); }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        dialog = dynamic_cast<CAudioDlg*>(Frame()->GetToolDialog(L"Audio"));
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(CurrentScene(), nullptr);
        g_Sink.Clear();
    }
    void ShowPane() {
        wxWindow* pane = Frame()->FindPaneByCaption(L"Audio");
        ASSERT_NE(pane, nullptr);
        Frame()->ShowPane(pane, true);
        ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return dialog->IsShownOnScreen(); }));
        wxGetTopLevelParent(dialog)->Raise();
        Settle(3);
    }
    // The list dropped down and its `item` clicked.
    void Choose(int item) {
        ASSERT_TRUE(editor_test::ChooseListItem(dialog->GetElementList(), item));
        Settle(2);
    }

    CAudioDlg* dialog = nullptr;
};

TEST_F(AudioPaneApp, AddRenameAndRefileAnElement) {
    ShowPane();
    Zelta::SceneRecord* scene = CurrentScene();
    const std::size_t before = scene->audioElements.size();
    wxComboBox* list = dialog->GetElementList();
    ASSERT_EQ(list->GetCount(), before + 1);
    EXPECT_EQ(list->GetString(static_cast<unsigned>(before)), L"<Add Audio Element>");

    // A cancelled request adds nothing.
    g_Sink.fileAnswers = {std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Choose(static_cast<int>(before)));
    EXPECT_EQ(g_Sink.fileRequests.size(), 1u) << "a file was asked for";
    EXPECT_EQ(scene->audioElements.size(), before);

    g_Sink.fileAnswers = {std::wstring(L"Media\\Sounds\\Chime.wav")};
    ASSERT_NO_FATAL_FAILURE(Choose(static_cast<int>(before)));
    ASSERT_EQ(scene->audioElements.size(), before + 1);
    const Zelta::AudioDescriptionRecord& added = *scene->audioElements.back();
    EXPECT_EQ(added.GetName(), L"Audio Description # " + std::to_wstring(before));
    EXPECT_EQ(added.GetSourcePath(), L"Media\\Sounds\\Chime.wav");
    EXPECT_EQ(scene->selectedAudioDescription, static_cast<std::int32_t>(before));
    EXPECT_EQ(list->GetSelection(), static_cast<int>(before));
    EXPECT_EQ(dialog->GetSource()->GetLabel(), L"Media\\Sounds\\Chime.wav");

    // Typing at the end of the list's field renames the selected element.
    editor_test::Click(list->ClientToScreen(wxPoint(list->GetSize().x / 4, list->GetSize().y / 2)));
    wxUIActionSimulator typing;
    typing.Char(WXK_END);
    typing.Text(" Bell");
    Settle(2);
    EXPECT_EQ(added.GetName(), L"Audio Description # " + std::to_wstring(before) + L" Bell");
    EXPECT_EQ(list->GetString(static_cast<unsigned>(before)), added.GetName());

    // A real click on "..." gives it another file.
    auto* choose = dynamic_cast<wxButton*>(dialog->FindWindow(CAudioDlg::kChooseFile));
    ASSERT_NE(choose, nullptr);
    ASSERT_TRUE(choose->IsEnabled());
    // The same sample, named another way: another file name for the element.
    g_Sink.fileAnswers = {std::wstring(L"Media/Sounds/Chime.wav")};
    wxGetTopLevelParent(dialog)->Raise();
    Settle(2);
    wxUIActionSimulator input;
    const wxSize size = choose->GetClientSize();
    input.MouseMove(choose->ClientToScreen(wxPoint(size.x / 2, size.y / 2)));
    Settle(2);
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return added.GetSourcePath() == L"Media/Sounds/Chime.wav"; }));
    Settle(3);
    EXPECT_EQ(dialog->GetSource()->GetLabel(), L"Media/Sounds/Chime.wav");

    // The picture: the file's name is drawn in the source field, which the dialog's face is not.
    const wxImage picture = editor_test::ReadWindow(dialog);
    std::filesystem::create_directories(OutputFolder());
    EXPECT_TRUE(picture.SaveFile((OutputFolder() / "AudioPane.png").string(), wxBITMAP_TYPE_PNG));
    ASSERT_TRUE(picture.IsOk());
    const wxColour face = dialog->GetBackgroundColour();
    const wxRect source = dialog->GetSource()->GetRect();
    int inked = 0;
    for (int y = source.GetTop(); y <= source.GetBottom() && y < picture.GetHeight(); ++y)
        for (int x = source.GetLeft(); x <= source.GetRight() && x < picture.GetWidth(); ++x)
            if (wxColour(picture.GetRed(x, y), picture.GetGreen(x, y), picture.GetBlue(x, y)) != face) ++inked;
    EXPECT_GT(inked, 20) << "the path is drawn";
    const wxPoint faceAt(2, 2);
    EXPECT_EQ(wxColour(picture.GetRed(faceAt.x, faceAt.y), picture.GetGreen(faceAt.x, faceAt.y),
                       picture.GetBlue(faceAt.x, faceAt.y)),
              face);
    EXPECT_TRUE(g_Sink.messages.empty()) << (g_Sink.messages.empty() ? "" : sys::os::WideToUtf8(g_Sink.messages[0].text));
}

}  // namespace
