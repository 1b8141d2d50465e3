// The File, colour and tool commands on the real main frame of an editor started in process, with
// the file and colour dialogs answered through the recording error sink.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <iterator>

#include <wx/aui/auibar.h>
#include <wx/aui/framemanager.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/AppCommands.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/FileCommands.h"
#include "editor/FileDialogs.h"
#include "editor/OptionsDlg.h"
#include "editor/ToolbarLabel.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/core/Zelta.h"
#include "engine/framework/OptionsFile.h"
#include "engine/project/Project.h"
#include "engine/project/ProjectManager.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneRecord.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/EditorCallback.h"
#include "game/bridge/EditorGlobals.h"
#include "game/editing/SceneItemSelection.h"
#include "game/core/Game.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::InProcessEditor;

// Lives at file scope because the editor is started once with this sink and uses it through all
// the tests. SetUp clears it, so each test sees its own messages and requests only.
sys::os::RecordingErrorSink g_Sink;

// One editor runs for the whole suite, so the scene, the panes, the project path and the modified
// flag pass from one test to the next. A test that changes them puts back what later ones rely on.
// The last test closes the main frame, so new tests belong above it.
class FileCommandsXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_file_commands", g_Sink));
        InProcessEditor::Pump(3);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        // If the editor could not be started the tests are skipped, not failed one by one; the
        // failure itself is reported by the suite's set-up.
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }
    void TearDown() override { EXPECT_TRUE(g_Sink.unscripted.empty()); }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    static FileCommands& Files() { return *InProcessEditor::App()->GetFileCommands(); }
    static std::filesystem::path Home() { return InProcessEditor::Home(); }
    // Hands the number straight to the frame's command handler, with no menu or pointer involved,
    // and returns false when no handler is set. Tests about the menu itself use ChooseMenuItem
    // instead.
    static bool Command(int id) { return Frame()->applicationCommand && Frame()->applicationCommand(id); }
};

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers check
// the size before they compare contents.
std::vector<char> Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Here the real game writes the file and the real reader judges it, where the tests with the
// recording game only see that a handler was called. The name is given without its extension, so
// the completed name is covered too.
TEST_F(FileCommandsXvfb, SaveAsWritesAParkTheReaderReopens) {
    g_SceneModified = 1;
    const std::filesystem::path target = Home() / "documents" / "Saved";
    g_Sink.fileAnswers = {target.wstring()};
    ASSERT_TRUE(Command(32834));  // Save As
    const std::filesystem::path written = Home() / "documents" / "Saved.cvnprj";
    ASSERT_TRUE(std::filesystem::exists(written)) << ::testing::PrintToString(g_Sink.Texts());
    std::wstring reason;
    EXPECT_TRUE(Zelta::Project::zeProjectManager::CheckFile(written.wstring(), reason)) << reason;
    EXPECT_EQ(Files().m_ProjectPath, written.wstring());
    EXPECT_EQ(g_SceneModified, 0);
    EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
    // Back to untitled, because the editor is shared and a later Save would otherwise write to
    // this file without asking.
    Files().m_ProjectPath = kUntitledProject;
}

// A park opened from the Park Library is a new, untitled scene: File › Save asks for a name, and
// the project saved before is left as it was.
TEST_F(FileCommandsXvfb, AParkFromTheLibraryIsSavedOnlyUnderANameTheUserGives) {
    // The running game is found by its process name. The cast gives null if the process is of
    // another type, and the assertion below then ends the test.
    auto* game = dynamic_cast<zeGame*>(Zelta::Zelta::GetInstance()->FindProcess(L"Game Instance"));
    ASSERT_NE(game, nullptr);
    const std::filesystem::path mine = Home() / "documents" / "Mine.cvnprj";
    g_Sink.fileAnswers = {mine.wstring()};
    ASSERT_TRUE(Command(32834));  // Save As
    ASSERT_EQ(Files().m_ProjectPath, mine.wstring());
    const std::vector<char> saved = Bytes(mine);
    ASSERT_FALSE(saved.empty());
    // Time and contents are both kept: a rewrite with the same bytes would leave the contents
    // equal and show up in the time alone.
    const auto written = std::filesystem::last_write_time(mine);
    // A park of the library: one written with its header, as an exported park is.
    const std::filesystem::path item = Home() / "documents" / "Library Park.cvnprk";
    ASSERT_EQ(game->GetSceneProject()->SavePark(item.wstring(), 1), 1);

    LibraryFolder* parks = nullptr;
    // The loop takes references, since the pointer kept here has to lead to the frame's own
    // folder. Adding the file to a copy would never reach the pane.
    for (LibraryFolder& folder : Frame()->GetLibraryFolders())
        if (folder.caption == L"Park Library") parks = &folder;
    ASSERT_NE(parks, nullptr);
    ASSERT_NE(parks->paneEntry.pane, nullptr);
    CEntity* pane = parks->paneEntry.pane;
    // Kept so that the list can be put back at the end; the added park is this test's own.
    const std::vector<Zelta::zeTrainFile> before = parks->files;
    parks->files.emplace_back(item.wstring());
    // The game's binding, for the item the folder gained.
    CEntityDlg& dialog = pane->GetMainDialog();
    // The number of entries before the new one. Waiting for more than this shows that the dialog
    // has built the added item.
    const std::size_t shown = dialog.Widgets().size();
    // The dialog is handed the address of the folder's list along with the handler a click should
    // call, here the real game's own.
    dialog.SetLibraryFiles(&parks->files, EditorCallback{game, &zeGame::OpenSceneFromLibrary});
    // Floats the pane at a fixed place and size, so that it is on screen and the real pointer can
    // click inside it.
    Frame()->GetAuiManager().GetPane(pane).Float().FloatingPosition(wxPoint(600, 200)).FloatingSize(wxSize(320, 420));
    Frame()->ShowPane(pane, true);
    Frame()->GetAuiManager().Update();
    ASSERT_TRUE(
        InProcessEditor::PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.Widgets().size() > shown; }));
    // The file was added at the end of the list, so its entry is the last one built.
    wxWindow* picture = dialog.Widgets().back().picture;
    wxGetTopLevelParent(pane)->Raise();
    InProcessEditor::Pump(2);

    g_Sink.Clear();
    g_Sink.answers = {sys::os::MessageResult::Yes};
    wxUIActionSimulator input;
    const wxSize size = picture->GetSize();
    // The picture's position is relative to its parent, so it is the parent that turns it into
    // screen coordinates. Adding half the width and height aims at the middle.
    input.MouseMove(picture->GetParent()->ClientToScreen(picture->GetPosition() + wxPoint(size.x / 2, size.y / 2)));
    InProcessEditor::Pump();
    input.MouseClick();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return game->GetProjectFileName() == item.wstring(); }))
        << "the park opens in place of the scene";
    EXPECT_EQ(g_Sink.Texts(), std::vector<std::wstring>{L"Delete Current Scene?"});
    // The project path was Mine.cvnprj until the click. If it stayed, the Save below would
    // silently write the library's park over the user's project.
    EXPECT_EQ(Files().m_ProjectPath, kUntitledProject);

    g_Sink.Clear();
    g_Sink.fileAnswers = {std::nullopt};  // the name is asked for, and not given
    // The changes are marked by hand so that the check further down can show that a cancelled name
    // leaves them marked.
    g_SceneModified = 1;
    ASSERT_TRUE(Command(32833));  // Save
    ASSERT_EQ(g_Sink.fileRequests.size(), 1u);
    EXPECT_EQ(g_Sink.fileRequests[0].title, L"Save Project File");
    EXPECT_EQ(std::filesystem::last_write_time(mine), written) << "the earlier project is left as it was";
    EXPECT_EQ(Bytes(mine), saved);
    EXPECT_EQ(g_SceneModified, 1);

    Frame()->ShowPane(pane, false);
    // From here on the shared editor is put back for the next tests: the pane hidden, the list as
    // before, no changes marked and a fresh scene.
    parks->files = before;
    g_SceneModified = 0;
    InProcessEditor::App()->m_ResetScene(0);
    EXPECT_EQ(Files().m_ProjectPath, kUntitledProject);
}

// Export › Custom Scenery and Export › Station from the menu with nothing selected say so, and ask
// for no file; with an object selected they ask for the file.
TEST_F(FileCommandsXvfb, ExportsOfNothingSelectedSaySoFirst) {
    ClearSceneSelection(0);
    Zelta::SceneRecord* scene = Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr;
    ASSERT_NE(scene, nullptr);
    ASSERT_FALSE(scene->items.empty());
    int dialogsShown = 0;
    // While a script is set it stands in for the user and its return value is the button pressed.
    // This one counts the dialogs; none may appear, as the command ends at the selection message
    // or at the cancelled file dialog.
    dialogs::s_Script = [&dialogsShown](wxDialog&) {
        ++dialogsShown;
        return static_cast<int>(wxID_CANCEL);
    };
    // File › Export › Custom Scenery and Station, chosen with the pointer.
    for (const std::int32_t command : {32839, 32975}) {
        SCOPED_TRACE(command);
        // Nothing selected comes first, then one object, so the same command is seen both refusing
        // and going on.
        for (const bool selected : {false, true}) {
            g_Sink.Clear();
            if (selected) SelectSceneItem(0, scene->items[0]->m_MeshDescIndex, -1);
            g_Sink.fileAnswers = {std::nullopt};
            ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(command)));
            if (selected) {
                EXPECT_TRUE(g_Sink.messages.empty()) << ::testing::PrintToString(g_Sink.Texts());
                EXPECT_EQ(g_Sink.fileRequests.size(), 1u);
            } else {
                ASSERT_EQ(g_Sink.messages.size(), 1u);
                // Searching backwards from position 0 can match only at the very start, so this
                // tests that the message begins with the text. The rest differs between scenery
                // and stations.
                EXPECT_EQ(g_Sink.messages[0].text.rfind(L"Nothing is selected to export.", 0), 0u);
                EXPECT_TRUE(g_Sink.fileRequests.empty());
                g_Sink.fileAnswers.clear();
            }
            // Without this the next command would start its first pass with the object still
            // selected.
            ClearSceneSelection(0);
        }
    }
    EXPECT_EQ(dialogsShown, 0);
    // The script refers to a local counter, so it has to be removed before this test returns.
    dialogs::s_Script = nullptr;
}

// Each file dialog of the File menu starts in a folder of the program's own among the user's
// documents (where the options file is), which it makes when missing; Import offers ".dae" and ".x"
// models.
TEST_F(FileCommandsXvfb, FileDialogsStartAmongTheUsersDocuments) {
    const std::filesystem::path program = Zelta::ProgramDocumentsFolder(Home() / "documents");
    // The options file lies two levels below the program's folder, so taking the parent twice has
    // to lead back to it. This ties the folders below to the place where the options are kept.
    ASSERT_EQ(Zelta::OptionsFilePath(Home() / "documents").parent_path().parent_path(), program);
    const struct {
        std::int32_t command;
        const char* folder;
    } cases[] = {
        {57601, "Projects"},            // Open...
        {32834, "Projects"},            // Save As...
        {32840, "Custom/Parks"},        // Export › Project
        {32850, "Custom/Materials"},    // Export › Material
        {42942, "Custom/Environment"},  // Export › Environment
        {32838, "Projects"},            // Import › Train Part
        {32821, "Emitters"},            // Load Properties › Emitter
    };
    // Accepts any dialog of the editor's own that a command shows on the way, so that the command
    // goes on to its file dialog, which is then cancelled.
    dialogs::s_Script = [](wxDialog&) { return static_cast<int>(wxID_OK); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        g_Sink.Clear();
        g_Sink.fileAnswers = {std::nullopt};
        ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(c.command)));
        ASSERT_EQ(g_Sink.fileRequests.size(), 1u);
        EXPECT_EQ(std::filesystem::path(g_Sink.fileRequests[0].folder), program / c.folder);
        EXPECT_TRUE(std::filesystem::is_directory(program / c.folder));
        if (c.command == 32838) {
            EXPECT_EQ(g_Sink.fileRequests[0].filterPattern, L"*.dae;*.x");
        }
    }
    dialogs::s_Script = nullptr;

    // The thumbnail's "..", in an export's options dialog, starts among them too.
    g_Sink.Clear();
    // Two file dialogs are expected: the first names the export's target, and the second is the
    // one opened by the thumbnail button, which is cancelled.
    g_Sink.fileAnswers = {(Home() / "documents" / "Look").wstring(), std::nullopt};
    dialogs::s_Script = [](wxDialog& dialog) {
        // The cast is to a reference, so a dialog of another type throws instead of being taken
        // for the options dialog.
        auto& options = dynamic_cast<dialogs::CSaveSelected&>(dialog);
        // Presses the button by sending its event directly. The file dialog it opens is answered
        // by the sink before the event returns, and after that the options dialog is cancelled, so
        // Export returns false.
        wxCommandEvent press(wxEVT_BUTTON, options.browse->GetId());
        press.SetEventObject(options.browse);
        options.browse->GetEventHandler()->ProcessEvent(press);
        return static_cast<int>(wxID_CANCEL);
    };
    EXPECT_FALSE(Files().Export(ExportKind::Material));
    dialogs::s_Script = nullptr;
    ASSERT_EQ(g_Sink.fileRequests.size(), 2u);
    EXPECT_EQ(g_Sink.fileRequests[1].title, L"Open File");
    EXPECT_EQ(std::filesystem::path(g_Sink.fileRequests[1].folder), program / "Custom");
}

// Uses a real park cut in half, so the start of the file is genuine and the fault lies further in.
// The scene must survive in two ways: the same objects in memory and the same picture in the view.
TEST_F(FileCommandsXvfb, OpenOfATruncatedParkKeepsTheScene) {
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    const std::vector<char> park = Bytes(std::filesystem::path(data) / "Tropical" / "Default.cvnprk");
    ASSERT_GT(park.size(), 100u);
    const std::filesystem::path cut = Home() / "documents" / "Cut.cvnprk";
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // whole half is on disk before Open reads it.
    std::ofstream(cut, std::ios::binary).write(park.data(), static_cast<std::streamsize>(park.size() / 2));
    Zelta::SceneTable* table = Zelta::g_SceneTable;
    // The addresses are compared afterwards, not the contents: a scene that was torn down and
    // rebuilt with equal contents should not pass for an untouched one.
    const Zelta::SceneRecord* first = table ? table->scenes[0] : nullptr;
    const int count = table ? table->count : 0;

    // The engine's update is paused while the two reads are taken (the view is still drawn), so
    // that what moves in the scene by itself holds still.
    Zelta::IZelta* root = Zelta::GetZelta();
    root->SetPaused(1);
    InProcessEditor::Pump(3);
    const wxImage before = editor_test::ReadWindow(Frame()->GetView());
    g_Sink.fileAnswers = {cut.wstring()};
    // The result is kept and asserted only after the engine runs again. An assertion that failed
    // here would return at once and leave the shared editor paused for the tests that follow.
    const bool opened = Command(57601);  // Open
    InProcessEditor::Pump(3);
    const wxImage after = editor_test::ReadWindow(Frame()->GetView());
    root->SetPaused(0);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(before.IsOk() && after.IsOk());
    ASSERT_EQ(before.GetSize(), after.GetSize());
    // wxImage keeps three bytes per pixel, hence the 3 in the length. The sizes were found equal
    // just above, so both buffers hold that many bytes.
    EXPECT_EQ(
        std::memcmp(before.GetData(), after.GetData(),
                    static_cast<std::size_t>(before.GetWidth()) * static_cast<std::size_t>(before.GetHeight()) * 3),
        0);
    ASSERT_EQ(g_Sink.messages.size(), 1u) << ::testing::PrintToString(g_Sink.Texts());
    EXPECT_EQ(g_Sink.messages[0].text.rfind(L"Cut.cvnprk could not be opened: ", 0), 0u);
    EXPECT_EQ(g_Sink.messages[0].caption, L"Zelta Error");
    EXPECT_EQ(Zelta::g_SceneTable, table);
    if (table) {
        EXPECT_EQ(table->scenes[0], first);
        EXPECT_EQ(table->count, count);
    }
}

// File › Open, chosen from the menu bar, of what is no park though named like one: a named pipe no
// one writes into, a folder and an empty file. Each returns at once saying which, and the editor
// goes on.
TEST_F(FileCommandsXvfb, OpenSaysWhatStandsWhereAParkWasExpected) {
    const std::filesystem::path documents = Home() / "documents";
    // Opening a named pipe for reading waits until someone opens it for writing. The kind of file
    // therefore has to be found out before it is opened, or the editor would hang here.
    ASSERT_EQ(::mkfifo((documents / "Waiting.cvnprk").c_str(), 0600), 0);
    std::filesystem::create_directories(documents / "Folder.cvnprj");
    std::ofstream(documents / "Empty.cvnprk").close();
    const struct {
        const char* name;
        const wchar_t* message;
    } cases[] = {
        {"Waiting.cvnprk", L"Waiting.cvnprk could not be opened: it is a named pipe"},
        {"Folder.cvnprj", L"Folder.cvnprj could not be opened: it is a folder"},
        {"Empty.cvnprk", L"Empty.cvnprk could not be opened: it is empty"},
    };
    // The pointer first goes where a person's would be, over the view.
    editor_test::MoveTo(Frame()->GetView()->GetScreenRect().GetPosition() + wxPoint(40, 40));
    InProcessEditor::Pump(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_Sink.Clear();
        g_Sink.fileAnswers = {(documents / c.name).wstring()};
        ASSERT_TRUE(editor_test::ChooseMenuItem(*FindAction(57601)));  // File › Open
        ASSERT_TRUE(editor_test::WaitFor([] { return !g_Sink.messages.empty(); }));
        InProcessEditor::Pump(2);
        const std::vector<std::wstring> texts = g_Sink.Texts();
        ASSERT_FALSE(texts.empty());
        // The last message has to begin with the expected text; whatever follows it is left open.
        EXPECT_EQ(texts.back().rfind(c.message, 0), 0u) << ::testing::PrintToString(texts);
        ASSERT_NE(InProcessEditor::Frame(), nullptr);
    }
}

// The colour's 255 is stored as 1.0 and its 0 as 0.0. The indices count from 0, so [1] is the
// second diffuse colour, and the first label is checked to show that it did not change as well.
TEST_F(FileCommandsXvfb, RedForDiffuse2PaintsTheSecondLabel) {
    g_Sink.colourAnswers = {sys::os::Colour{255, 0, 0}};
    ASSERT_TRUE(Command(42897));
    EXPECT_FLOAT_EQ(Frame()->ToolState().diffuseColour[1][0], 1.0f);
    EXPECT_FLOAT_EQ(Frame()->ToolState().diffuseColour[1][1], 0.0f);
    CToolbarLabel* label = Frame()->GetDiffuseLabels()[1];
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetFieldColour(), wxColour(255, 0, 0));
    EXPECT_NE(Frame()->GetDiffuseLabels()[0]->GetFieldColour(), wxColour(255, 0, 0));
}

TEST_F(FileCommandsXvfb, TerraFormingShowsTheRealTerrainPaletteOnly) {
    wxWindow* terrain = Frame()->GetToolbar(L"Terrain");
    wxWindow* paths = Frame()->GetToolbar(L"Paths");
    ASSERT_NE(terrain, nullptr);
    ASSERT_NE(paths, nullptr);
    // Both toolbars start in the opposite state to the one expected, so the command has to change
    // each of them for the checks to pass.
    Frame()->ShowPane(paths, true);
    Frame()->ShowPane(terrain, false);
    // Notes which material panes are visible, in the order of the frame's list, so one comparison
    // after the command shows that none was shown or hidden.
    std::vector<bool> materials;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name.rfind(L"Material Library ", 0) == 0) materials.push_back(Frame()->IsPaneShown(entry.pane));
    ASSERT_TRUE(Command(42899));
    InProcessEditor::Pump();
    EXPECT_TRUE(Frame()->GetAuiManager().GetPane(terrain).IsShown());
    EXPECT_FALSE(Frame()->GetAuiManager().GetPane(paths).IsShown());
    std::vector<bool> after;
    for (const auto& entry : Frame()->GetLibraryPanes())
        if (entry.name.rfind(L"Material Library ", 0) == 0) after.push_back(Frame()->IsPaneShown(entry.pane));
    EXPECT_EQ(after, materials);
    // The same command a second time hides the terrain toolbar again.
    ASSERT_TRUE(Command(42899));
    EXPECT_FALSE(Frame()->GetAuiManager().GetPane(terrain).IsShown());
    ASSERT_TRUE(Command(32789));  // Rotate
    // Rotate is mode 1 and Move is mode 0, as the click at the end of this test shows.
    EXPECT_EQ(Frame()->ToolState().transformMode, 1);
    EXPECT_EQ(InProcessEditor::App()->GetAppCommands()->Checked(32789, 5), std::optional<bool>(true));
    // The real "Tranform Toolbar" shows it once its tools are updated.
    auto* transform = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbar(L"Tranform Toolbar"));
    ASSERT_NE(transform, nullptr);
    transform->UpdateWindowUI();
    InProcessEditor::Pump();
    // The tools are looked up by their labels, and -1 means not found.
    int rotate = -1, move = -1;
    for (size_t i = 0; i < transform->GetToolCount(); ++i) {
        const wxAuiToolBarItem* item = transform->FindToolByIndex(static_cast<int>(i));
        if (item->GetLabel() == "Rotate") rotate = item->GetId();
        if (item->GetLabel() == "Move") move = item->GetId();
    }
    ASSERT_NE(rotate, -1);
    EXPECT_TRUE(transform->GetToolToggled(rotate));
    EXPECT_FALSE(transform->GetToolToggled(move));
    // A click on the toolbar's Move tool reaches the command.
    ASSERT_TRUE(editor_test::ClickButton(32788, L"Tranform Toolbar"));
    EXPECT_TRUE(InProcessEditor::PumpUntil([] { return Frame()->ToolState().transformMode == 0; }));
}

// "Options" (the Tools menu's command) shows the options pane, and a second time hides it.
TEST_F(FileCommandsXvfb, OptionsTogglesTheOptionsPane) {
    // The dialog sits inside a pane, and it is this parent that the frame shows and hides.
    wxWindow* options = Frame()->GetOptionsDialog()->GetParent();
    ASSERT_NE(options, nullptr);
    // Hidden first, so the first command has to show the pane whatever an earlier test left
    // behind.
    Frame()->ShowPane(options, false);
    for (const bool shown : {true, false}) {
        ASSERT_TRUE(Command(33013));
        InProcessEditor::Pump(1);
        EXPECT_EQ(Frame()->IsPaneShown(options), shown);
        EXPECT_EQ(Frame()->GetOptionsDialog()->IsShownOnScreen(), shown);
    }
}

// The station's options dialog on screen: the Height arrows, the typed text, a second showing.
TEST_F(FileCommandsXvfb, StationDialogArrowsAndSecondShowing) {
    // Gathers the Height box's text over both exports: at the first showing before and after the
    // clicks, at the second only on opening. A size of 1 after the first push therefore marks the
    // first showing.
    std::vector<std::wstring> heights;
    dialogs::s_Script = [&](wxDialog& dialog) {
        auto& station = dynamic_cast<dialogs::CSaveSelected&>(dialog);
        // The script takes the place of the modal loop, so it has to show the dialog and later
        // hide it itself.
        dialog.Show();
        InProcessEditor::Pump();
        heights.push_back(station.offsets[0]->GetValue().ToStdWstring());
        if (heights.size() == 1) {
            // Three real clicks on the Height box's up arrow (the upper half of the arrows).
            wxUIActionSimulator input;
            const wxRect arrows = station.spins[0]->GetScreenRect();
            // One quarter down from the top lies in the upper arrow when the two are stacked. When
            // they stand side by side the control is wider than it is high, and the point moves to
            // the right half.
            wxPoint up(arrows.x + arrows.width / 2, arrows.y + arrows.height / 4);
            if (arrows.width > arrows.height)
                up = wxPoint(arrows.x + arrows.width * 3 / 4, arrows.y + arrows.height / 2);
            input.MouseMove(up);
            InProcessEditor::Pump();
            // Each click is given time to take effect before the next. The box goes through 0.01,
            // 0.02 and 0.03, one hundredth a click.
            for (int i = 0; i < 3; ++i) {
                input.MouseClick();
                InProcessEditor::PumpUntil(
                    [&] { return station.offsets[0]->GetValue() == wxString::Format("%4.2f", 0.01 * (i + 1)); });
            }
            heights.push_back(station.offsets[0]->GetValue().ToStdWstring());
            // Forward typed on the keyboard; moving on to Back leaves it, which is when it is read.
            // (Without a window manager a click does not activate the dialog: focus is given.)
            auto focus = [](wxTextCtrl* box) {
                box->SetFocus();
                return InProcessEditor::PumpUntil([&] { return wxWindow::FindFocus() == box; });
            };
            EXPECT_TRUE(focus(station.offsets[1]));
            station.offsets[1]->SelectAll();
            input.Text("2.5");
            EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return station.offsets[1]->GetValue() == "2.5"; }))
                << station.offsets[1]->GetValue();
            // Moving the focus to the third box makes the second lose it, and that is the moment
            // its text is stored in the model.
            EXPECT_TRUE(focus(station.offsets[2]));
            InProcessEditor::Pump();
        }
        dialog.Hide();
        return wxID_CANCEL;
    };
    // A station is exported from the selection.
    Zelta::SceneRecord* scene = Zelta::g_SceneTable ? Zelta::g_SceneTable->scenes[0] : nullptr;
    ASSERT_TRUE(scene && !scene->items.empty());
    SelectSceneItem(0, scene->items[0]->m_MeshDescIndex, -1);
    // One answer for each of the two exports. Both are cancelled in the options dialog, so Hut is
    // never written and the second export brings no overwrite question.
    g_Sink.fileAnswers = {(Home() / "documents" / "Hut").wstring(), (Home() / "documents" / "Hut").wstring()};
    EXPECT_FALSE(Files().Export(ExportKind::Station));
    EXPECT_FALSE(Files().Export(ExportKind::Station));
    dialogs::s_Script = nullptr;
    ClearSceneSelection(0);
    // The box reads 0 again at the second showing, while the model still holds the 0.03 and 2.5
    // entered at the first. The dialog stores values as they are entered, so they are there
    // although both exports were cancelled.
    EXPECT_EQ(heights, (std::vector<std::wstring>{L"0", L"0.03", L"0"}));
    EXPECT_FLOAT_EQ(Files().m_SaveStation.height, 0.03f);
    EXPECT_FLOAT_EQ(Files().m_SaveStation.forward, 2.5f);
}

// What the program writes to standard error while `run` runs (GTK's warnings go there).
std::string StandardErrorOf(const std::function<void()>& run) {
    // Text still buffered from before goes to the real standard error first; otherwise it would
    // end up in the file and be taken for output of `run`.
    std::fflush(stderr);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("zelta_stderr_" + std::to_string(getpid()) + ".txt");
    const int saved = dup(2);
    const int into = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(into, 2);
    close(into);
    run();
    // Flushed before the descriptor is put back, so that the last of the text from `run` lands in
    // the file and not on the terminal.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::ifstream in(file);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(file);
    return text;
}

// The ".." button of the Save Selected and station dialogs shows its text, with room for it:
// GTK has nothing to warn about, and the dots are drawn on the button.
TEST_F(FileCommandsXvfb, TheThumbnailBrowseButtonShowsItsText) {
    for (const bool station : {false, true}) {
        SCOPED_TRACE(station ? "station" : "save selected");
        SaveStationModel model;
        // Declared out here because the dialog lives only inside the function below, while the
        // checks come after it has gone.
        wxImage image;
        wxSize size, best;
        const std::string warnings = StandardErrorOf([&] {
            // Built inside the captured run, since the warning looked for concerns layout and may
            // come while the dialog is being made or first shown.
            dialogs::CSaveSelected dialog(Frame(), model, station);
            dialog.Show();
            InProcessEditor::PumpUntil([&] { return dialog.browse->IsShownOnScreen(); });
            InProcessEditor::Pump(2);
            size = dialog.browse->GetSize();
            best = dialog.browse->GetBestSize();
            image = editor_test::ReadWindow(dialog.browse);
            dialog.Hide();
        });
        EXPECT_EQ(warnings.find("Negative content width"), std::string::npos) << warnings;
        EXPECT_GE(size.x, best.x);
        ASSERT_TRUE(image.IsOk());
        // The two dots: dark pixels inside the button's frame.
        int dark = 0;
        // Leaves out a frame of three pixels on every side, so the button's border is not counted
        // as text. A pixel is dark when its three channels add up to less than 384: a grey of 100
        // gives 300 and counts, one of 200 gives 600 and does not.
        for (int y = 3; y < image.GetHeight() - 3; ++y)
            for (int x = 3; x < image.GetWidth() - 3; ++x)
                dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128 ? 1 : 0;
        EXPECT_GE(dark, 2) << "no text on the button";
    }
}

// Setting a radio button or check box from code sends no event in wxWidgets, so the event a user's
// click would cause is made and sent by hand. Its integer carries the new state, which is where
// handlers read whether the box is checked.
template <class Control>
void Click(Control* control, wxEventType type, bool value) {
    control->SetValue(value);
    wxCommandEvent event(type, control->GetId());
    event.SetEventObject(control);
    event.SetInt(value ? 1 : 0);
    control->GetEventHandler()->ProcessEvent(event);
}

// Checks the dialogs against their models directly. The models change as soon as a control does,
// with no OK needed, so the values are read while the dialog still exists.
TEST_F(FileCommandsXvfb, SmallDialogsStoreWhatTheirControlsShow) {
    DuplicateSceneModel merge;
    merge.choice = 1;
    {
        dialogs::CDuplicateScene dialog(Frame(), merge);
        EXPECT_TRUE(dialog.replace->GetValue());
        Click(dialog.merge, wxEVT_RADIOBUTTON, true);
        EXPECT_EQ(merge.choice, 0);
    }
    WxFileDialogs runner([] { return Frame(); });
    // The runner's result depends on the button alone: OK gives true and Cancel false.
    for (const int button : {wxID_OK, wxID_CANCEL}) {
        dialogs::s_Script = [button](wxDialog&) { return button; };
        EXPECT_EQ(runner.ShowMerge(merge), button == wxID_OK);
    }
    dialogs::s_Script = nullptr;

    // The field for a new name is usable only with choice 3, both when the dialog opens with it,
    // as here, and when it is picked later, as below.
    for (std::int32_t choice = 0; choice < 4; ++choice) {
        DuplicateObjectModel conflict;
        conflict.choice = choice;
        dialogs::CDuplicateObject dialog(Frame(), conflict);
        EXPECT_EQ(dialog.newName->IsEnabled(), choice == 3) << choice;
        EXPECT_TRUE(dialog.radios[choice]->GetValue());
        EXPECT_TRUE(dialog.repeat->GetValue());
    }
    DuplicateObjectModel conflict;
    dialogs::CDuplicateObject dialog(Frame(), conflict);
    Click(dialog.radios[3], wxEVT_RADIOBUTTON, true);
    EXPECT_EQ(conflict.choice, 3);
    EXPECT_TRUE(dialog.newName->IsEnabled());
    Click(dialog.radios[2], wxEVT_RADIOBUTTON, true);
    EXPECT_EQ(conflict.choice, 2);
    EXPECT_FALSE(dialog.newName->IsEnabled());
    Click(dialog.repeat, wxEVT_CHECKBOX, false);
    EXPECT_EQ(conflict.repeat, 0);

    ImportOptionsModel import;
    import.bytes = {0, 0, 7, 9, 0, 0, 0};
    dialogs::CImportOptions options(Frame(), import);
    // The third box belongs to the byte at index 4. The 7 and 9 at indices 2 and 3 are there to
    // show that bytes between those of the boxes are left as they were.
    Click(options.boxes[2], wxEVT_CHECKBOX, true);
    EXPECT_EQ(import.bytes, (std::array<std::uint8_t, 7>{0, 0, 7, 9, 1, 0, 0}));

    SaveSelectedModel selected;
    // With no thumbnail wanted the button is disabled and the field stays blank, even though the
    // model still has a title from before.
    selected.noThumbnail = 1;
    selected.thumbnailTitle = L"old.png";
    {
        dialogs::CSaveSelected plain(Frame(), selected);
        EXPECT_FALSE(plain.browse->IsEnabled());
        EXPECT_TRUE(plain.thumbnail->GetValue().empty());
    }
    selected.noThumbnail = 0;
    dialogs::CSaveSelected browsing(Frame(), selected);
    g_Sink.fileAnswers = {std::wstring(L"/pictures/Hut.png")};
    wxCommandEvent press(wxEVT_BUTTON, browsing.browse->GetId());
    press.SetEventObject(browsing.browse);
    browsing.browse->GetEventHandler()->ProcessEvent(press);
    // The box shows just the file's name while the model keeps the full path.
    EXPECT_EQ(browsing.thumbnail->GetValue(), "Hut.png");
    EXPECT_EQ(selected.thumbnailPath, L"/pictures/Hut.png");
    // SetValue on a text control sends a change event, so the model follows at once. ChangeValue,
    // used in the next test, would not send one.
    browsing.name->SetValue("Gate");
    EXPECT_EQ(selected.name, L"Gate");
}

TEST_F(FileCommandsXvfb, AWheelOverAFocusedPaneFocusesTheViewAndTypingReachesATextBox) {
    // A docked pane of the test's own holding one text box.
    auto* pane = new wxPanel(Frame(), wxID_ANY);
    auto* box = new wxTextCtrl(pane, wxID_ANY, wxEmptyString, wxPoint(4, 4), wxSize(150, -1));
    Frame()->GetAuiManager().AddPane(pane,
                                     wxAuiPaneInfo().Name("test_text_pane").Caption("Text").Left().BestSize(180, 80));
    Frame()->GetAuiManager().Update();
    InProcessEditor::Pump(1);
    box->SetFocus();
    ASSERT_TRUE(InProcessEditor::PumpUntil([&] { return wxWindow::FindFocus() == box; }));
    box->ChangeValue("");
    wxUIActionSimulator input;
    input.Text("ab");
    EXPECT_TRUE(InProcessEditor::PumpUntil([&] { return box->GetValue() == "ab"; })) << box->GetValue();

    // The pointer has to be over the text box, because the wheel event goes to the window under
    // it. The box still has the keyboard focus at this point.
    input.MouseMove(box->ClientToScreen(wxPoint(3, 3)));
    InProcessEditor::Pump(1);
    // The wheel is sent through a connection of the test's own to the X server. In X11 a wheel
    // step upwards is a press and release of button 4, and the flush sends both before the
    // connection closes.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XTestFakeButtonEvent(display, 4, True, 0);
    XTestFakeButtonEvent(display, 4, False, 0);
    XFlush(display);
    XCloseDisplay(display);
    EXPECT_TRUE(InProcessEditor::PumpUntil([] { return wxWindow::FindFocus() == Frame()->GetView(); }));
    // Detached before it is destroyed, since the manager would otherwise keep an entry for a
    // window that no longer exists.
    Frame()->GetAuiManager().DetachPane(pane);
    pane->Destroy();
    Frame()->GetAuiManager().Update();
}

// Last: closing with unsaved changes. A save that fails keeps the frame and the changes; the
// question comes again, and a save that works closes.
TEST_F(FileCommandsXvfb, ClosingAfterAFailedSaveAsksAgain) {
    const std::filesystem::path blocked = Home() / "documents" / "Blocked.cvnprj";
    // The target is a folder with another folder in it, so it cannot simply be replaced by a file,
    // and the check on "inside" can show that nothing in it was removed.
    std::filesystem::create_directories(blocked / "inside");
    g_SceneModified = 1;
    Files().m_ProjectPath = kUntitledProject;
    // The folder is in the way: the overwrite question, then the write fails.
    g_Sink.answers = {sys::os::MessageResult::Yes, sys::os::MessageResult::Yes};
    g_Sink.fileAnswers = {blocked.wstring()};
    Frame()->Close();
    InProcessEditor::Pump();
    // The failed save has to call off the close; the frame is still there after pending events
    // were handled.
    ASSERT_NE(InProcessEditor::Frame(), nullptr);
    ASSERT_EQ(g_Sink.messages.size(), 3u) << ::testing::PrintToString(g_Sink.Texts());
    EXPECT_EQ(g_Sink.messages[0].text, L"Do you want to save your changes?");
    EXPECT_EQ(g_Sink.messages[1].text, L"Overwrite Existing File?");
    EXPECT_EQ(g_Sink.messages[2].text, L"Blocked.cvnprj could not be saved: a folder is in the way.");
    EXPECT_TRUE(std::filesystem::is_directory(blocked / "inside"));
    EXPECT_EQ(g_SceneModified, 1);
    EXPECT_EQ(Files().m_ProjectPath, kUntitledProject);

    // The failed save left the project untitled and the changes marked, so closing again asks the
    // same question and then needs a file name once more. This name is new, so no overwrite
    // question comes.
    g_Sink.Clear();
    g_Sink.answers = {sys::os::MessageResult::Yes};
    const std::filesystem::path good = Home() / "documents" / "Kept.cvnprj";
    g_Sink.fileAnswers = {good.wstring()};
    Frame()->Close();
    InProcessEditor::Pump();
    EXPECT_EQ(g_Sink.Texts(), std::vector<std::wstring>{L"Do you want to save your changes?"});
    EXPECT_TRUE(std::filesystem::exists(good));
    // wxWidgets puts off destroying a top-level window until events are handled, so this holds
    // only after the pump above.
    EXPECT_EQ(InProcessEditor::App()->GetMainFrame(), nullptr);
    // What lets the program's main loop end after this close: no other window stays on screen.
    for (wxWindow* window : wxTopLevelWindows)
        EXPECT_FALSE(window->IsShown() && !window->IsBeingDeleted()) << window->GetName() << " keeps the program";
}

}  // namespace
