// The library panes, the object view and the help windows in the real main frame on a display
// (Xvfb): previews read back from the screen, clicks made with the pointer, the custom palettes'
// switching, and the browser loading the start page and a document.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/fileconf.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/mediactrl.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>
#include <wx/webview.h>

#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/HelpWindows.h"
#include "editor/MainFrame.h"
#include "editor/ObjectView.h"
#include "editor/Splash.h"
#include "editor/ZeltaDesignerDoc.h"
#include "engine/project/MeshDesc.h"
#include "engine/project/SceneItem.h"
#include "engine/project/SceneTable.h"
#include "game/bridge/LibraryRequest.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/LibraryFixture.h"
#include "tests/editor/RealInput.h"
#include "tests/editor/ScreenRead.h"

namespace {

namespace fs = std::filesystem;

// Drives the real main frame with pointer input and reads the results back from the screen, from
// the game's recorded requests and from the windows' own state. wxWidgets is started once for the
// suite, while each test gets its own start folder, settings file and error sink. A test lays out
// its files, makes the frame, shows a pane and pumps events until the display has caught up.
// RecordingGame stands in for the game and keeps the requests that clicks send.
struct RecordingGame : zeGame {
    // The argument is the address of a request. It is copied here, so the test can look at it
    // after the sender's object is gone.
    std::int32_t Record(std::intptr_t argument) {
        requests.push_back(*reinterpret_cast<const zeLibraryRequest*>(argument));
        return 1;
    }
    // The cast turns a pointer to a member of this struct into the handler type the callback
    // takes. That holds only because the object passed beside it really is a RecordingGame. The
    // callback keeps a plain pointer, so no click may be sent through it once the object is gone.
    EditorCallback Callback() { return {this, static_cast<EditorCallback::Handler>(&RecordingGame::Record)}; }
    std::vector<zeLibraryRequest> requests;
};

using editor_test::OutputFolder;
using editor_test::ReadWindow;

void Pump() { editor_test::PumpEvents(); }

// The condition is tested before any event is pumped, so one that already holds returns at once.
// The deadline is looked at only after a failed test, and the short sleep gives the X server and
// other processes time to answer.
bool PumpUntil(const std::function<bool()>& condition, int seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

wxPoint ScreenCentre(wxWindow* window) {
    const wxSize size = window->GetSize();
    // GetPosition is relative to the parent's client area, so the parent does the conversion to
    // the screen. The window must therefore have a parent.
    return window->GetParent()->ClientToScreen(window->GetPosition() + wxPoint(size.x / 2, size.y / 2));
}

class LibraryPaneXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // These are static because wxWidgets may go on using the arguments after this function
        // returns.
        static int argc = 1;
        static char name[] = "test_editor_library_xvfb";
        static char* argv[] = {name, nullptr};
        // Must come before wxEntryStart, since GTK chooses its backend when it starts. The final 0
        // keeps a value already set in the environment.
        setenv("GDK_BACKEND", "x11", 0);
        // Setting the instance first makes wxEntryStart use this application object. wxWidgets
        // owns it from then on and deletes it in wxEntryCleanup.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // Without the handlers wxImage could not save the screen reading as PNG.
        wxInitAllImageHandlers();
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }

    void SetUp() override {
        // The process id and the test name keep runs in parallel and tests in one run out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("zelta_library_xvfb_" + std::to_string(getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        // The settings live in a local file inside the test's folder, so the user's own settings
        // neither affect the test nor get changed by it.
        settings = std::make_unique<wxFileConfig>("ZD_101713_153", wxEmptyString, (folder / "settings").string(),
                                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
    void TearDown() override {
        // Destroy only schedules the deletion of a top-level window, and the Pump after it lets
        // that happen. The settings follow, since the frame was given a pointer to them, and the
        // folder goes last because wxFileConfig may still write its file when destroyed. The frame
        // is null if the test made none or destroyed it itself.
        if (frame) frame->Destroy();
        Pump();
        settings.reset();
        sys::os::SetStartFolder(previousStart);
        fs::remove_all(folder);
    }
    // Call this after the files are on disk: the tests expect the frame's library folders to be
    // filled already when it returns.
    CMainFrame& Make() {
        frame = new CMainFrame(&document, settings.get());
        frame->SetSize(0, 0, 1200, 900);
        frame->Show();
        Pump();
        return *frame;
    }
    // Position and size are set before the pane is shown, so it opens floating at a known place,
    // large enough to hold the previews or lists the tests click on.
    void ShowFloating(wxWindow* pane, wxSize size) {
        frame->GetAuiManager().GetPane(pane).FloatingPosition(wxPoint(100, 100)).FloatingSize(size);
        frame->ShowPane(pane, true);
        frame->GetAuiManager().Update();
    }

    fs::path folder, previousStart;
    std::unique_ptr<wxFileConfig> settings;
    CZeltaDesignerDoc document;
    // Not owned here: wxWidgets deletes the frame after Destroy.
    CMainFrame* frame = nullptr;
    sys::os::RecordingErrorSink sink;
    // Declared after the sink, so it is destroyed first and never refers to a sink that is gone.
    sys::os::ScopedErrorSink scopedSink{sink};
};

TEST_F(LibraryPaneXvfb, APaneShowsItsPreviewsInFileOrderAndAClickSendsTheItem) {
    // Each colour is dominated by a different channel, so previews in the wrong order or with red
    // and blue swapped fail the comparison.
    const std::array<std::array<std::uint8_t, 3>, 3> colours{{{230, 30, 30}, {30, 200, 40}, {40, 60, 220}}};
    for (int i = 0; i < 3; ++i) {
        const std::string stem(1, static_cast<char>('a' + i));
        fixture::WriteBytes(
            folder / "previews" / (stem + ".bmp"),
            fixture::SolidImage(colours[i][0], colours[i][1], colours[i][2], sys::gfx::ImageFileFormat::Bmp, 56));
        fixture::WriteLibraryItem(folder / "System" / "Flat Rides" / (stem + ".cvnscn"), u"Ride", u"turns",
                                  L"previews\\" + std::wstring(stem.begin(), stem.end()) + L".bmp");
    }
    CMainFrame& f = Make();
    // Folder records and panes are numbered differently: Flat Rides is record 1 but pane 0. The
    // captions are checked so that a change in either order shows up here and not as a puzzling
    // colour mismatch.
    LibraryFolder& rides = f.GetLibraryFolders()[1];
    ASSERT_EQ(rides.caption, L"Flat Rides");
    ASSERT_EQ(rides.files.size(), 3u);
    CEntity* pane = f.GetLibraryPanes()[0].pane;
    ASSERT_EQ(f.GetLibraryPanes()[0].name, L"Flat Rides");
    RecordingGame game;
    pane->SetLibraryFiles(&rides.files, game.Callback());
    ShowFloating(pane, wxSize(320, 420));
    CEntityDlg& dialog = pane->GetMainDialog();
    // Being shown is not enough, as the dialog may not have its floating size yet. A client height
    // above 200 shows that the layout has been applied.
    ASSERT_TRUE(PumpUntil([&] { return dialog.IsShownOnScreen() && dialog.GetClientSize().y > 200; }));
    ASSERT_EQ(dialog.Widgets().size(), 3u);
    Pump();
    // The pause lets paint requests travel to the display and back, and the second Pump handles
    // the exposures that arrived meanwhile. Reading sooner could catch previews not yet drawn.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Pump();

    const wxImage image = ReadWindow(&dialog);
    ASSERT_TRUE(image.IsOk());
    fs::create_directories(OutputFolder());
    EXPECT_TRUE(image.SaveFile((OutputFolder() / "LibraryPane.png").string(), wxBITMAP_TYPE_PNG));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const wxRect button = dialog.Widgets()[i].picture->GetRect();
        const wxPoint centre = button.GetPosition() + wxPoint(button.width / 2, button.height / 2);
        // Checked before the pixels are read, because wxImage must not be asked for a point
        // outside its bounds.
        ASSERT_TRUE(wxRect(image.GetSize()).Contains(centre));
        // A tolerance of 8 per channel allows for small changes from scaling or the display's
        // colour depth, while the colours differ by far more.
        EXPECT_NEAR(image.GetRed(centre.x, centre.y), colours[i][0], 8);
        EXPECT_NEAR(image.GetGreen(centre.x, centre.y), colours[i][1], 8);
        EXPECT_NEAR(image.GetBlue(centre.x, centre.y), colours[i][2], 8);
    }

    wxUIActionSimulator input;
    // The move is handled before the click, so the button has seen the pointer enter by the time
    // it is pressed.
    input.MouseMove(ScreenCentre(dialog.Widgets()[1].picture));
    Pump();
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return !game.requests.empty(); }));
    // The middle picture was clicked, so the index is 1. The list is identified by its address,
    // which must be that of the frame's own record and not of a copy.
    EXPECT_EQ(game.requests[0].index, 1);
    EXPECT_EQ(game.requests[0].items, reinterpret_cast<std::intptr_t>(&rides.files));
}

// A named pipe among a library's items, named like one, that nobody writes into: the pane shows
// the other items at once, and a message names the pipe.
TEST_F(LibraryPaneXvfb, ANamedPipeAmongTheItemsIsLeftOutAndNamed) {
    for (const char* stem : {"a", "c"})
        fixture::WriteLibraryItem(folder / "System" / "Flat Rides" / (std::string(stem) + ".cvnscn"), u"Ride", u"turns",
                                  L"");
    const fs::path pipe = folder / "System" / "Flat Rides" / "b.cvnscn";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    CMainFrame& f = Make();
    LibraryFolder& rides = f.GetLibraryFolders()[1];
    ASSERT_EQ(rides.caption, L"Flat Rides");
    // The folder scan goes by name and still lists the pipe. Only reading the headers leaves it
    // out, hence three files here but two widgets below.
    ASSERT_EQ(rides.files.size(), 3u);
    RecordingGame game;
    CEntity* pane = f.GetLibraryPanes()[0].pane;
    pane->SetLibraryFiles(&rides.files, game.Callback());
    EXPECT_EQ(pane->GetMainDialog().Widgets().size(), 2u);
    // Exactly one message: the two good items must not report anything, and the pipe must be
    // reported only once.
    ASSERT_EQ(sink.messages.size(), 1u) << ::testing::PrintToString(sink.Texts());
    EXPECT_NE(sink.messages[0].text.find(pipe.wstring()), std::wstring::npos);
    EXPECT_NE(sink.messages[0].text.find(L"a named pipe"), std::wstring::npos);
}

TEST_F(LibraryPaneXvfb, CustomLibrariesThenASubFolderShowsThatPaletteOnly) {
    fs::create_directories(folder / "Custom" / "Flat Rides" / "A" / "A1");
    fs::create_directories(folder / "Custom" / "Flat Rides" / "B");
    CMainFrame& f = Make();
    CEntity* pane = f.GetLibraryPanes()[0].pane;
    // Flat Rides itself, A, A1 and B, in that order. A1 is therefore entry 2, both in the list and
    // among the dialogs.
    ASSERT_EQ(pane->GetCustomDialogs().size(), 4u);
    ShowFloating(pane, wxSize(320, 420));
    ASSERT_TRUE(PumpUntil([&] { return pane->IsShownOnScreen(); }));

    // The pane's "Custom Libraries" tool clicked, then "A1" chosen from the list it shows.
    // The pane keeps two toolbars, one with the list and one without: the one shown is clicked.
    wxToolBar* toolbar = nullptr;
    for (wxWindow* child : pane->GetChildren())
        if (auto* bar = dynamic_cast<wxToolBar*>(child); bar && bar->IsShownOnScreen()) toolbar = bar;
    const std::optional<wxPoint> custom = editor_test::ToolCentre(toolbar, pane->CustomCommand());
    ASSERT_TRUE(custom);
    // The click goes to whatever window lies under the pointer, so the pane's window has to be on
    // top first.
    wxGetTopLevelParent(pane)->Raise();
    editor_test::Settle();
    editor_test::Click(*custom);
    wxChoice* list = pane->GetLibraryList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return list->IsShownOnScreen(); }));
    EXPECT_EQ(list->GetString(2), "A1");
    ASSERT_TRUE(editor_test::ChooseListItem(list, 2));
    Pump();
    // Choosing a custom palette replaces the main one; the loop then checks that exactly one of
    // the four dialogs is shown.
    EXPECT_FALSE(pane->GetMainDialog().IsShown());
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(pane->GetCustomDialogs()[i]->IsShown(), i == 2) << i;
    // IsShown looks at the dialog's own flag only, while IsShownOnScreen also needs every parent
    // to be visible.
    EXPECT_TRUE(pane->GetCustomDialogs()[2]->IsShownOnScreen());
}

TEST_F(LibraryPaneXvfb, TheGamesNodePositionReachesTheNodeDisplay) {
    CMainFrame& f = Make();
    std::array<std::int16_t, 3> shown{};
    // Called through the interface, the way the game reaches the frame.
    static_cast<zeIEditorServices&>(f).SetNodePosition(1.5f, 2.5f, 3.5f);  // before the grid: stored
    EXPECT_EQ(f.GetNodePosition().Values(), (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
    f.GetNodePosition().SetItems({[&](std::int16_t v) { shown[0] = v; }, [&](std::int16_t v) { shown[1] = v; },
                                  [&](std::int16_t v) { shown[2] = v; }});
    static_cast<zeIEditorServices&>(f).SetNodePosition(12.9f, -3.7f, 0.2f);
    // The fraction is cut off towards zero: 12.9 gives 12, and -3.7 gives -3, where rounding down
    // would give -4.
    EXPECT_EQ(shown, (std::array<std::int16_t, 3>{12, -3, 0}));
}

TEST_F(LibraryPaneXvfb, TheObjectViewListsTheSceneAndAClickSelectsTheItem) {
    Zelta::SceneRecord scene;
    // The position in the list is the index used elsewhere: Arch is 0 and Bench is 1. The child
    // list and both scene items below refer to Bench by that 1.
    for (const wchar_t* name : {L"Arch", L"Bench"}) {
        auto* desc = new Zelta::MeshDesc();
        desc->m_Name = name;
        scene.meshDescs.push_back(desc);
    }
    scene.meshDescs[0]->m_ChildList = {1};
    for (const wchar_t* name : {L"Bench #1", L"Bench #2"}) {
        auto* item = new Zelta::SceneItem();
        item->m_Name = name;
        item->m_MeshDescIndex = 1;
        scene.items.push_back(item);
    }
    Zelta::SceneTable table;
    table.scenes[0] = &scene;
    table.count = 1;
    // The global points at a local of this test, so it has to be cleared before the function ends.
    Zelta::g_SceneTable = &table;

    CMainFrame& f = Make();
    CObjectView* view = f.GetObjectView();
    std::vector<std::array<std::int32_t, 3>> selected;
    view->SetSelector([&](std::int32_t item, std::int32_t desc, std::int32_t part) {
        selected.push_back({item, desc, part});
        return 0;
    });
    view->RebuildTree();
    ShowFloating(view, wxSize(300, 400));
    wxTreeCtrl* tree = view->GetTree();
    ASSERT_TRUE(PumpUntil([&] { return tree->IsShownOnScreen(); }));
    // Rows inside a collapsed branch have no rectangle to click on.
    tree->ExpandAll();
    Pump();

    const wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(root), "Mesh Objects");
    // Bench stands directly under the root although it is also a child of Arch, so it appears
    // twice in the tree.
    EXPECT_EQ(tree->GetChildrenCount(root, false), 2u);
    wxTreeItemIdValue cookie;
    const wxTreeItemId arch = tree->GetFirstChild(root, cookie);
    const wxTreeItemId bench = tree->GetNextChild(root, cookie);
    EXPECT_EQ(tree->GetItemText(arch), "Arch");
    EXPECT_EQ(tree->GetChildrenCount(arch, true), 3u);  // Bench with its two items
    wxTreeItemIdValue inner;
    // The comma makes GetFirstChild fill the cookie before GetNextChild receives it. Passed as
    // separate arguments, the two would have no fixed order.
    const wxTreeItemId second = tree->GetNextChild(bench, (tree->GetFirstChild(bench, inner), inner));
    ASSERT_TRUE(second.IsOk());
    EXPECT_EQ(tree->GetItemText(second), "Bench #2");

    wxRect rect;
    // The final true asks for the rectangle of the label alone, so the middle of it is sure to lie
    // on the text and not on empty row space.
    ASSERT_TRUE(tree->GetBoundingRect(second, rect, true));
    wxUIActionSimulator input;
    input.MouseMove(tree->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    Pump();
    input.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return !selected.empty(); }));
    // Bench #2 is scene item 1 and uses mesh description 1. The part is -1 because a whole item
    // was clicked.
    EXPECT_EQ(selected.back(), (std::array<std::int32_t, 3>{1, 1, -1}));

    // The frame is destroyed here and not in TearDown, because its object view works from the
    // scene, which ends with this function. Setting the pointer to null keeps TearDown from
    // destroying the frame a second time.
    frame->Destroy();
    frame = nullptr;
    Pump();
    Zelta::g_SceneTable = nullptr;
    for (auto* d : scene.meshDescs) delete d;
    for (auto* i : scene.items) delete i;
    // The objects were deleted by hand, so the lists are emptied to leave no stale pointers for
    // the record's destructor.
    scene.meshDescs.clear();
    scene.items.clear();
}

// The start-up keeps the event loop busy for seconds after the splash is made: the splash must be
// on the screen by then, not a black square or nothing.
TEST_F(LibraryPaneXvfb, TheSplashIsOnTheScreenBeforeTheStartUpGoesOn) {
    auto* splash = new CZeltaSplash;
    // No event is handled between making it and reading the screen, as in the start-up.
    const wxRect area = splash->GetScreenRect();
    // A patch of 20 by 20 pixels near the lower left corner, 10 in from the edge; the point (10,
    // 10) checked below is its middle.
    const wxImage shot = editor_test::ReadScreenArea(wxRect(area.GetLeft() + 10, area.GetBottom() - 30, 20, 20));
    // Destroyed before the checks, so that a failed ASSERT does not leave the splash on the screen
    // for later tests.
    splash->Destroy();
    Pump();
    ASSERT_TRUE(shot.IsOk());
    // The splash's blue, lighter towards its foot.
    EXPECT_GT(shot.GetBlue(10, 10), 180) << int(shot.GetRed(10, 10)) << "," << int(shot.GetGreen(10, 10));
    // High blue alone would also fit a white or light grey screen. Blue must lead red by more than
    // 60 to count as the splash's colour.
    EXPECT_GT(int(shot.GetBlue(10, 10)), int(shot.GetRed(10, 10)) + 60);
}

TEST_F(LibraryPaneXvfb, TheBrowserLoadsTheStartPageAndADocument) {
    // The test needs the installed data for its pages, and it fails rather than skips when the
    // variable is unset.
    const char* data = std::getenv("ZELTA_DATA_DIR");
    ASSERT_NE(data, nullptr);
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    const HelpWindows windows = CreateHelpWindows(owner, fs::path(data).wstring(), [](double) {});
    ASSERT_NE(windows.m_StartPage, nullptr);
    ASSERT_EQ(windows.m_HelpDocuments.size(), 9u);
    ASSERT_EQ(windows.m_Videos.size(), 1u);
    EXPECT_TRUE(windows.m_StartPage->IsShown());
    EXPECT_TRUE(windows.m_StartPage->IsLoaded());
    EXPECT_FALSE(windows.m_StartPage->GetButton(0)->IsShown());
    EXPECT_FALSE(windows.m_StartPage->GetButton(1)->IsShown());
    for (CWebBrowser* document : windows.m_HelpDocuments) EXPECT_FALSE(document->IsShown());
    ASSERT_NE(windows.m_StartPage->GetBrowser(), nullptr);
    // IsLoaded was already true above, but the page arrives asynchronously, so its title is
    // awaited. The limit is 20 seconds instead of the usual 5, as starting the browser engine can
    // be slow.
    EXPECT_TRUE(PumpUntil([&] { return windows.m_StartPage->GetBrowser()->GetCurrentTitle() == "Zelta Designer"; }, 20))
        << windows.m_StartPage->GetBrowser()->GetCurrentURL();
    EXPECT_TRUE(windows.m_StartPage->GetBrowser()->GetCurrentURL().EndsWith("news.htm"));

    // The hidden documents start no browser until they are shown.
    for (CWebBrowser* document : windows.m_HelpDocuments) EXPECT_EQ(document->GetBrowser(), nullptr);
    CWebBrowser* overview = windows.m_HelpDocuments[0];
    bool loaded = false;
    EXPECT_EQ(overview->Show(), 1);
    EXPECT_TRUE(overview->IsShown());
    ASSERT_NE(overview->GetBrowser(), nullptr);
    // The view loads a blank page of its own first.
    overview->GetBrowser()->Bind(wxEVT_WEBVIEW_LOADED, [&](wxWebViewEvent& event) {
        // Once the document has been seen, later events can't reset the flag. Skip passes the
        // event on, so the window's own handlers still get it.
        loaded = loaded || event.GetURL().EndsWith("Overview.pdf");
        event.Skip();
    });
    EXPECT_TRUE(PumpUntil([&] { return loaded; }, 20));
    EXPECT_TRUE(overview->GetBrowser()->GetCurrentURL().EndsWith("Overview.pdf"))
        << overview->GetBrowser()->GetCurrentURL();

    // A missing document shows whatever the browser shows for it.
    double pausedUntil = 0;
    auto* missing =
        new CWebBrowser(owner, (folder / "Doc" / "Missing.pdf").wstring(), [&](double t) { pausedUntil = t; });
    EXPECT_EQ(missing->Show(), 1);
    // Showing the window must have called the pause function with a time; the value starts at 0,
    // so anything above it proves the call.
    EXPECT_GT(pausedUntil, 0.0);
    // At least 300 ms of event handling, so that a window closing itself after the failed load
    // would be noticed.
    for (int i = 0; i < 30; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(missing->IsShown());

    // No video is shipped: the player opens on a missing file and stays usable.
    CZeltaMediaPlayer* player = windows.m_Videos[0];
    EXPECT_EQ(player->Show(), 1);
    EXPECT_TRUE(player->IsCreated());
    // Closed once on the screen: a window hidden before the window manager maps it comes back.
    for (int i = 0; i < 30; ++i) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Close must only hide the player and not delete it: the same pointer is asked for its state
    // and shown again below.
    player->Close();
    Pump();
    EXPECT_FALSE(player->IsShown());
    EXPECT_EQ(player->Show(), 1);
    EXPECT_TRUE(player->IsShown());
    // Destroyed and pumped while the locals still exist, because the callbacks above hold
    // references to loaded and pausedUntil.
    owner->Destroy();
    Pump();
}

}  // namespace
