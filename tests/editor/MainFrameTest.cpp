// The main frame on its own, without the engine: its panes and their identifiers, its toolbars,
// the library panes, the progress gauge, what a pane's closing or a failed toolbar leaves, and a
// toolbar of the user's own made again with the frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include <wx/app.h>
#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/fileconf.h>
#include <wx/gauge.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "editor/BaseDlg.h"
#include "editor/CustomizeDlg.h"
#include "editor/DockablePane.h"
#include "editor/Entity.h"
#include "editor/EntityDlg.h"
#include "editor/EditorTools.h"
#include "editor/Actions.h"
#include "editor/MainFrame.h"
#include "editor/MessageBoxSink.h"
#include "editor/Properties.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerDoc.h"
#include "engine/project/EditorRecords.h"
#include "sys/os/ErrorSink.h"
#include "sys/os/StartFolder.h"

namespace {

// Each case makes a real CMainFrame over its own document, settings file and start folder, then
// reads the frame's panes, toolbars and state, or sends it events and pointer clicks. wxWidgets is
// started once for the whole suite, without a main loop, so a case that depends on queued events
// has to pump them itself. The frame is made by the case through Make() and not in SetUp, because
// folders, files and the s_ToolbarFails hook must be in place before the constructor runs.
// Reported errors land in `sink`, where a case can count them.
class MainFrameTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static because wxWidgets is handed the argument count by reference and the argument
        // array by pointer, and may look at them after this function has returned.
        static int argc = 1;
        static char name[] = "test_editor_frame";
        static char* argv[] = {name, nullptr};
        // The last argument 0 keeps a GDK_BACKEND that is already set. GTK picks its backend while
        // it starts, so this must come before wxEntryStart.
        setenv("GDK_BACKEND", "x11", 0);
        // The app object must be known before wxEntryStart, which initialises it; wxEntryCleanup
        // deletes it later, so nothing here does.
        wxApp::SetInstance(new wxApp());
        ASSERT_TRUE(wxEntryStart(argc, argv));
        // A failed wxWidgets assertion becomes a test failure at the place it names. The default
        // handler may open a dialog, which would leave an unattended run waiting.
        wxSetAssertHandler([](const wxString& file, int line, const wxString&, const wxString& condition,
                              const wxString& message) {
            ADD_FAILURE_AT(file.utf8_str().data(), line) << condition << " " << message;
        });
        wxInitAllImageHandlers();
    }
    static void TearDownTestSuite() { wxEntryCleanup(); }

    void SetUp() override {
        // The process id and the case's name keep runs side by side, and cases within one run, out
        // of each other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("zelta_frame_" + std::to_string(getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        // Read before it is replaced, so that TearDown can put it back.
        previousStart = sys::os::StartFolder();
        sys::os::SetStartFolder(folder);
        // Only the local file inside the case's folder is used, so settings from elsewhere do not
        // reach the frame and a case can read back what an earlier frame wrote.
        settings = std::make_unique<wxFileConfig>("ZD_101713_153", wxEmptyString, (folder / "settings").string(),
                                                  wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    }
    void TearDown() override {
        // Destroy only queues a top-level window for deletion; ProcessPendingEvents then really
        // deletes it. That has to happen before `settings` goes, since the frame was given a raw
        // pointer to it.
        if (frame) frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        // The hook is static, so without this the next case's frame would fail its toolbars too.
        CMainFrame::s_ToolbarFails = nullptr;
        // A wxFileConfig writes unsaved changes when it is destroyed, so it goes before the folder
        // is removed.
        settings.reset();
        sys::os::SetStartFolder(previousStart);
        std::filesystem::remove_all(folder);
    }
    // The member `frame` remembers only the latest frame, and TearDown destroys only that one. A
    // case that calls Make() twice must first destroy the earlier frame and let the deletion run.
    CMainFrame& Make() {
        frame = new CMainFrame(&document, settings.get());
        return *frame;
    }
    // For a window it does not manage, wxAUI returns a shared invalid entry and does not fail, so
    // check that the window was found before trusting the flags read here.
    wxAuiPaneInfo& Pane(wxWindow* window) { return frame->GetAuiManager().GetPane(window); }

    std::filesystem::path folder, previousStart;
    std::unique_ptr<wxFileConfig> settings;
    // Passed to the frame by address. As a member of the fixture it lives until after TearDown,
    // and so outlasts the frame.
    CZeltaDesignerDoc document;
    CMainFrame* frame = nullptr;
    sys::os::RecordingErrorSink sink;
    // Declared after `sink` so that it is built later and destroyed first; the installed sink is
    // then alive for as long as it is installed.
    sys::os::ScopedErrorSink scopedSink{sink};
};

TEST_F(MainFrameTest, PanesTakeTheirCaptionsAndIdentifiers) {
    CMainFrame& f = Make();
    ASSERT_TRUE(f.IsCreated());
    const struct {
        const wchar_t* caption;
        int id;
    } cases[] = {
        {L"Object View", 22858}, {L"Library", 101},           {L"Properties", 32900},      {L"Track", 22785},
        {L"Particle", 32901},    {L"Node", 22857},            {L"Support", 22782},         {L"Environment", 22856},
        {L"Texture", 102},       {L"Audio", 103},             {L"Water", 104},             {L"Mesh", 109},
        {L"Station", 110},       {L"Train Old", 111},         {L"Architectural", 114},     {L"Material Editor", 116},
        {L"Scenery Builder", 118}, {L"Light", 1000},          {L"Path Library", 121},      {L"Path Properties", 1001},
        {L"Path Objects", 1002}, {L"Joint Library", 1003},    {L"Animation Library", 1004}, {L"Maps", 1005},
        {L"Textures", 1006},     {L"Terrain Forming", 1007},  {L"Terrain Properties", 1008},
        {L"Modify Pivot Point", 120}, {L"Animation Editor", 119},
        {L"Tree Library", 1009}, {L"Flat Rides", 1010},       {L"Train Construction Library", 1035},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString(c.caption));
        // A tool pane and a library pane can share a caption: "Environment" is both. The search
        // gives the tool pane, whose identifier is 22856.
        wxWindow* pane = f.FindPaneByCaption(c.caption);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(f.GetPaneId(pane), c.id);
        EXPECT_EQ(Pane(pane).caption, wxString(c.caption));
        // Every pane starts hidden.
        EXPECT_FALSE(Pane(pane).IsShown());
    }
    ASSERT_NE(f.FindPane(128), nullptr);
    EXPECT_EQ(f.FindPane(32900), f.FindPaneByCaption(L"Properties"));
    EXPECT_NE(f.GetOptionsDialog(), nullptr);
    // Tool panes hold a tool dialog; the object view, the library tree and the properties pane none.
    EXPECT_NE(f.GetToolDialog(L"Track"), nullptr);
    EXPECT_NE(f.GetToolDialog(L"Modify Pivot Point"), nullptr);
    EXPECT_EQ(f.GetToolDialog(L"Properties"), nullptr);
    // Other cases pick library panes by position, so the count and the order are part of what is
    // fixed here.
    EXPECT_EQ(f.GetLibraryPanes().size(), 26u);
    EXPECT_EQ(f.GetLibraryPanes()[11].name, L"Material Library 1");
    // Not every library pane starts alike: entry 11 is docked, while entry 0 floats.
    EXPECT_TRUE(Pane(f.GetLibraryPanes()[11].pane).IsDocked());
    EXPECT_TRUE(Pane(f.GetLibraryPanes()[0].pane).IsFloating());
    // Minimum size and the default look.
    EXPECT_EQ(f.GetMinSize(), wxSize(640, 480));
    EXPECT_EQ(f.GetApplicationLook(), 215);
}

TEST_F(MainFrameTest, ToolbarsAndPalettesStartAsTheTableSays) {
    CMainFrame& f = Make();
    for (const wchar_t* title : {L"Standard", L"Tranform Toolbar"}) {
        SCOPED_TRACE(wxString(title));
        ASSERT_NE(f.GetToolbar(title), nullptr);
        EXPECT_TRUE(Pane(f.GetToolbar(title)).IsShown());
        EXPECT_TRUE(Pane(f.GetToolbar(title)).IsDocked());
    }
    EXPECT_EQ(f.GetToolbar(L"Tranform Toolbar")->GetId(), 108);
    auto* scenery = dynamic_cast<CToolsPalette*>(f.GetToolbar(L"Scenery"));
    ASSERT_NE(scenery, nullptr);
    EXPECT_EQ(scenery->GetColumns(), 2);
    EXPECT_TRUE(scenery->IsStandardLayout());
    EXPECT_FALSE(Pane(scenery).IsShown());
    EXPECT_FALSE(Pane(f.GetToolbar(L"Materials")).IsShown());
    for (CToolbarLabel* label : f.GetDiffuseLabels()) EXPECT_NE(label, nullptr);
    // "Advanced" holds its fourteen tool-group buttons, in one row once the frame is made, and
    // floats at its rectangle's corner.
    auto* advanced = dynamic_cast<CToolsPalette*>(f.GetToolbar(L"Advanced"));
    ASSERT_NE(advanced, nullptr);
    ASSERT_EQ(advanced->GetToolCount(), 14);
    // Buttons are 24 pixels square inside a margin of 5. The fourteenth starts at 5 + 13 * 24 =
    // 317, and the whole palette measures 14 * 24 + 10 = 346 by 24 + 10 = 34.
    EXPECT_EQ(advanced->GetToolRect(32977), wxRect(5, 5, 24, 24));
    EXPECT_EQ(advanced->GetToolRect(42900), wxRect(5 + 13 * 24, 5, 24, 24));
    EXPECT_EQ(advanced->CalcSize(), wxSize(14 * 24 + 10, 34));
    EXPECT_TRUE(Pane(advanced).IsFloating());
    EXPECT_EQ(Pane(advanced).floating_pos, wxPoint(20, 200));
    // Every palette holds the buttons the action table gives it, and none is empty.
    for (const ToolbarSpec& spec : Toolbars()) {
        auto* palette = dynamic_cast<CToolsPalette*>(f.GetToolbar(spec.title));
        // A toolbar that is not a CToolsPalette gives null from the cast and is passed over.
        if (!palette) continue;
        SCOPED_TRACE(wxString(spec.title));
        const std::vector<ToolbarSlot> slots = ToolbarLayout(spec.title);
        // Slots without an action are left out of the count, since the palette's tool count is
        // expected to match the slots with an action only.
        const auto buttons = std::count_if(slots.begin(), slots.end(), [](const ToolbarSlot& s) { return s.action; });
        EXPECT_GT(buttons, 0);
        EXPECT_EQ(palette->GetToolCount(), buttons);
    }
    // "Advanced" shows whatever its state was.
    f.SyncPaneVisibility();
    EXPECT_TRUE(Pane(f.GetToolbar(L"Advanced")).IsShown());
    EXPECT_FALSE(Pane(f.GetToolbar(L"Scenery")).IsShown());
}

TEST_F(MainFrameTest, AFailedToolbarIsReportedOnceAndEveryPaneStillExists) {
    // Set before Make(), because the toolbars are made while the frame is constructed.
    CMainFrame::s_ToolbarFails = [](const ToolbarSpec& spec) {
        return std::wstring(spec.title) == L"Scenery" || std::wstring(spec.title) == L"Motion";
    };
    CMainFrame& f = Make();
    EXPECT_TRUE(f.IsCreated());
    // Two toolbars fail but one message is expected, and it names "Scenery"; the failure of
    // "Motion" adds no second one. The assertion also guards the read of messages[0].
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0].text, L"The toolbar \"Scenery\" could not be made");
    EXPECT_EQ(f.GetToolbar(L"Scenery"), nullptr);
    EXPECT_NE(f.GetToolbar(L"Flat Rides"), nullptr);  // the toolbars after it are made
    EXPECT_NE(f.FindPaneByCaption(L"Terrain Properties"), nullptr);
    EXPECT_NE(f.FindPane(128), nullptr);
}

TEST_F(MainFrameTest, WithoutTheStandardToolbarTheFrameIsNotMade) {
    // Unlike "Scenery", this toolbar is one the frame cannot do without: IsCreated() turns false.
    // The object still exists, so TearDown destroys it as usual.
    CMainFrame::s_ToolbarFails = [](const ToolbarSpec& spec) { return std::wstring(spec.title) == L"Standard"; };
    CMainFrame& f = Make();
    EXPECT_FALSE(f.IsCreated());
    ASSERT_EQ(sink.messages.size(), 1u);
}

TEST_F(MainFrameTest, ProgressCallbacksDriveTheStatusGauge) {
    CMainFrame& f = Make();
    wxGauge* gauge = f.GetProgressGauge();
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(gauge->IsShown());
    // The callback is global and carries only a number, so whether the gauge moves depends on
    // progress being active: 30 is dropped here, while 40 after BeginProgress is shown.
    Zelta::g_ProgressCallback(30);  // not active: nothing moves
    EXPECT_EQ(gauge->GetValue(), 0);
    EXPECT_EQ(f.BeginProgress(0), 1);
    EXPECT_TRUE(gauge->IsShown());
    EXPECT_EQ(gauge->GetRange(), 100);
    Zelta::g_ProgressCallback(40);
    EXPECT_EQ(gauge->GetValue(), 40);
    // Values above the range are held at its end: 140 in a range of 100 gives 100.
    f.SetProgress(140);
    EXPECT_EQ(gauge->GetValue(), 100);
    EXPECT_EQ(f.EndProgress(0), 1);
    EXPECT_FALSE(gauge->IsShown());
    EXPECT_FALSE(f.IsProgressActive());
}

// The editor's sink puts a notice on the frame's status line, where it stays without asking
// anything; with no frame to hold it, it goes to standard error.
TEST_F(MainFrameTest, NoticesGoToTheStatusLineNeverToABox) {
    MessageBoxSink editorSink;
    // Installed over the fixture's sink until the end of this case, so `sink` must stay empty; the
    // checks further down rely on that.
    sys::os::ScopedErrorSink installed(editorSink);
    const std::wstring notice = L"No audio device: sound is off.";
    ::testing::internal::CaptureStderr();
    // This has to run before Make(): with no frame there is no status line, and the text goes to
    // standard error with a line break added.
    sys::os::ShowNotice(notice);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "No audio device: sound is off.\n");

    CMainFrame& f = Make();
    wxTheApp->SetTopWindow(&f);
    wxStatusBar* status = f.GetStatusBar();
    ASSERT_NE(status, nullptr);
    ASSERT_GE(status->GetFieldsCount(), 2);
    // A marker in the second field, to show that a notice writes to field 0 alone.
    status->SetStatusText("other", 1);
    ::testing::internal::CaptureStderr();
    sys::os::ShowNotice(notice);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(status->GetStatusText(0), wxString(notice));
    EXPECT_EQ(status->GetStatusText(1), "other");
    EXPECT_TRUE(sink.messages.empty());
    EXPECT_TRUE(sink.notices.empty());
    sys::os::ShowNotice(L"Another notice");
    EXPECT_EQ(status->GetStatusText(0), "Another notice");
    // Takes the frame back out of the app before TearDown destroys it.
    wxTheApp->SetTopWindow(nullptr);
}

TEST_F(MainFrameTest, ShowPropertiesSwitchesThePropertiesPanesPage) {
    CMainFrame& f = Make();
    CProperties* pane = f.GetPropertiesPane();
    ASSERT_NE(pane, nullptr);
    zeIToolWindows* tools = f.GetToolWindows();
    // Reads both pages together, so each comparison proves that one page is shown and also that
    // the other is hidden.
    auto shown = [&] { return std::pair(pane->GetPage(0)->IsShown(), pane->GetPage(1)->IsShown()); };
    EXPECT_EQ(pane->GetShownPage(), 0);
    EXPECT_EQ(shown(), std::pair(true, false));

    Zelta::zeCoasterSettings settings;
    settings.m_Car1Separation = 2.5f;
    // The argument chooses the page: settings bring up page 1 and become the pane's values, while
    // null goes back to page 0.
    f.ShowProperties(&settings);
    EXPECT_EQ(tools->GetPropertiesPage(), 1);
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_EQ(tools->PropertiesSettings().m_Car1Separation, 2.5f);
    // Page 1 already shown: the new settings still become the pane's.
    settings.m_Car1Separation = 4.0f;
    f.ShowProperties(&settings);
    EXPECT_EQ(tools->PropertiesSettings().m_Car1Separation, 4.0f);

    f.ShowProperties(nullptr);
    EXPECT_EQ(tools->GetPropertiesPage(), 0);
    EXPECT_EQ(shown(), std::pair(true, false));
    // The game's own page switch is the same pane's.
    tools->ShowPropertiesPage(1);
    EXPECT_EQ(pane->GetShownPage(), 1);
    EXPECT_EQ(shown(), std::pair(false, true));
}

TEST_F(MainFrameTest, ClosingTheBuilderPaneResetsItsModeAndHidesTheLibraries) {
    CMainFrame& f = Make();
    wxWindow* builder = f.FindPaneByCaption(L"Scenery Builder");
    wxWindow* library = f.GetLibraryPanes()[3].pane;
    f.ShowPane(builder, true);
    f.ShowPane(library, true);
    // Starts from a mode other than kWorld, so that the reset can be seen.
    f.GetBuilderState().m_Mode = BuilderState::kEditParts;
    // The event is built by hand and sent to the frame as wxAuiManager does before it hides a
    // closing pane. Only the handlers run, so the builder pane itself is not hidden by this.
    wxAuiManagerEvent event(wxEVT_AUI_PANE_CLOSE);
    event.SetManager(&f.GetAuiManager());
    event.SetPane(&Pane(builder));
    f.GetEventHandler()->ProcessEvent(event);
    EXPECT_EQ(f.GetBuilderState().m_Mode, BuilderState::kWorld);
    EXPECT_FALSE(Pane(library).IsShown());
    // The handler must not veto, or the manager would keep the pane open.
    EXPECT_FALSE(event.GetVeto());

    // Another pane's closing leaves the mode alone.
    f.GetBuilderState().m_Mode = BuilderState::kPlace;
    wxAuiManagerEvent other(wxEVT_AUI_PANE_CLOSE);
    other.SetPane(&Pane(f.FindPaneByCaption(L"Track")));
    f.GetEventHandler()->ProcessEvent(other);
    EXPECT_EQ(f.GetBuilderState().m_Mode, BuilderState::kPlace);
}

TEST_F(MainFrameTest, LibraryPanesSwitchBetweenTheirPalettes) {
    // Made before the frame so that it finds them, and with "Night" first: the list is still
    // expected to put "Day" before "Night", whatever order the folders were made in.
    std::filesystem::create_directories(folder / "Custom" / "Environment" / "Night");
    std::filesystem::create_directories(folder / "Custom" / "Environment" / "Day");
    CMainFrame& f = Make();
    // The library pane of that caption comes after the tool pane "Environment".
    CEntity* environment = f.GetLibraryPanes()[2].pane;
    ASSERT_EQ(f.GetLibraryPanes()[2].name, L"Environment");
    EXPECT_EQ(environment->GetToolbarResource(), 2817);
    // Three dialogs: one for the library itself and one for each of the two folders. The list has
    // the same order, so selecting row 2, "Night", shows dialog 2.
    ASSERT_EQ(environment->GetCustomDialogs().size(), 3u);
    ASSERT_NE(environment->GetLibraryList(), nullptr);
    EXPECT_EQ(environment->GetLibraryList()->GetString(0), "Environment");
    EXPECT_EQ(environment->GetLibraryList()->GetString(1), "Day");
    EXPECT_EQ(environment->GetLibraryList()->GetString(2), "Night");
    EXPECT_EQ(environment->GetMainDialog().GetKind(), 10);

    EXPECT_TRUE(environment->GetMainDialog().IsShown());
    environment->GetLibraryList()->SetSelection(2);
    wxCommandEvent custom(wxEVT_TOOL, environment->CustomCommand());
    // The command is sent to the pane's toolbar, whose window identifier is the toolbar resource
    // 2817. Command events travel up to parent windows, so a handler on the pane is reached as
    // well.
    environment->FindWindow(2817)->GetEventHandler()->ProcessEvent(custom);
    EXPECT_TRUE(environment->IsCustomShown());
    EXPECT_FALSE(environment->GetMainDialog().IsShown());
    EXPECT_TRUE(environment->GetCustomDialogs()[2]->IsShown());
    environment->ShowSystemLibraries();
    EXPECT_TRUE(environment->GetMainDialog().IsShown());

    // "Set Environment Properties" shows and hides the environment tool pane.
    wxWindow* tool = f.FindPaneByCaption(L"Environment");
    wxCommandEvent toggle(wxEVT_TOOL, 42949);
    // The same command is sent twice: the first shows the tool pane and the second hides it.
    environment->FindWindow(2817)->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_TRUE(f.IsPaneShown(tool));
    environment->FindWindow(2817)->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(f.IsPaneShown(tool));

    // The refresh re-runs every palette's initialiser.
    f.RefreshToolDialogs();
    EXPECT_TRUE(environment->GetMainDialog().IsInitialised());
    for (CEntityDlg* dialog : environment->GetCustomDialogs()) EXPECT_TRUE(dialog->IsInitialised());
    EXPECT_TRUE(f.GetToolDialog(L"Track")->IsInitialised());
}

// A toolbar of the user's own made with the customisation dialog's buttons is there, with its
// button, when the frame is made again from the settings file; its button runs its command.
TEST_F(MainFrameTest, AUserToolbarMadeInTheDialogIsThereWhenTheFrameIsMadeAgain) {
    // Ten rounds with 5 ms of sleep each, so at least 50 ms, which gives simulated input time to
    // come back from the display as events.
    const auto pump = [] {
        for (int i = 0; i < 10; ++i) {
            wxTheApp->Yield(true);
            wxMilliSleep(5);
        }
    };
    // The condition is tested before the first pump, so one that already holds costs no wait.
    // After 500 pumps, at least 25 seconds, it gives up and returns the condition's last answer.
    const auto until = [&](const std::function<bool()>& condition) {
        for (int i = 0; i < 500 && !condition(); ++i) pump();
        return condition();
    };
    // Aims at the middle of a rectangle in client coordinates: one at (10, 30) of 100 by 20 is
    // clicked at (60, 40). The pump after the move lets the window see the pointer arrive before
    // the button goes down.
    const auto click = [&](wxWindow* window, const wxRect& rect) {
        wxUIActionSimulator input;
        input.MouseMove(window->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
        pump();
        input.MouseClick();
        pump();
    };
    const auto clickRow = [&](wxListCtrl* list, const wxString& text) {
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row) != text) continue;
            // Scrolling comes first, because the row's rectangle depends on the scroll position.
            list->EnsureVisible(row);
            pump();
            wxRect rect;
            list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS);
            // The width is capped at 120, so the click lands at most 60 pixels from the row's left
            // edge. The middle of a 600 pixel row could lie outside the visible part of the list.
            click(list, wxRect(rect.x, rect.y, std::min(rect.width, 120), rect.height));
            return true;
        }
        // No row has this text; the caller's assertion then fails and nothing has been clicked.
        return false;
    };
    const auto show = [&](CMainFrame& f) {
        // Simulated clicks go to screen positions, so the frame has to be really shown, and large
        // enough for its panes and toolbars.
        f.SetSize(0, 0, 1200, 900);
        f.Show();
        pump();
    };

    CMainFrame& first = Make();
    show(first);
    first.ShowCustomizeDialog();
    CCustomizeDlg* dialog = first.GetCustomizeDialog();
    ASSERT_TRUE(until([&] { return dialog->IsShownOnScreen(); }));
    wxButton* make = dialog->GetButton(CCustomizeDlg::kNew);
    click(make, wxRect(make->GetClientSize()));
    // The click takes effect only once its events are handled, hence the wait. 59432 is the
    // identifier the first user toolbar gets, and the second frame must give it the same one.
    ASSERT_TRUE(until([&] { return first.GetToolbarById(59432) != nullptr; }));
    ASSERT_TRUE(clickRow(dialog->GetCategories(), "View"));
    // The command list is filled as a result of choosing the category, so it may still be empty
    // just after the click.
    ASSERT_TRUE(until([&] { return dialog->GetCommands()->GetItemCount() > 0; }));
    ASSERT_TRUE(clickRow(dialog->GetCommands(), "Object View"));
    wxButton* add = dialog->GetButton(CCustomizeDlg::kAdd);
    click(add, wxRect(add->GetClientSize()));
    ASSERT_TRUE(until([&] { return !first.Customisation().Find(59432)->buttons.empty(); }));
    // The first frame must be gone before the second is made. From here on `first` and `dialog`
    // refer to deleted objects and must not be used; clearing `frame` keeps it from being
    // destroyed twice.
    frame->Destroy();
    frame = nullptr;
    pump();
    // Read again from the file, as at the next start.
    settings = std::make_unique<wxFileConfig>("ZD_101713_153", wxEmptyString, (folder / "settings").string(),
                                              wxEmptyString, wxCONFIG_USE_LOCAL_FILE);

    CMainFrame& again = Make();
    show(again);
    auto* toolbar = dynamic_cast<wxAuiToolBar*>(again.GetToolbarById(59432));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(again.GetToolbar(L"Custom 1"), toolbar);
    EXPECT_TRUE(Pane(toolbar).IsShown());
    EXPECT_EQ(Pane(toolbar).caption, "Custom 1");
    // Checked before the item at index 0 is used.
    ASSERT_EQ(toolbar->GetToolCount(), 1u);
    wxAuiToolBarItem* item = toolbar->FindToolByIndex(0);
    EXPECT_EQ(item->GetShortHelp(), "Object View");
    ASSERT_TRUE(until([&] { return toolbar->IsShownOnScreen(); }));
    // The pane has to be hidden at this point, or the check after the click would prove nothing.
    ASSERT_FALSE(again.IsPaneShown(again.FindPaneByCaption(L"Object View")));
    click(toolbar, toolbar->GetToolRect(item->GetId()));
    EXPECT_TRUE(until([&] { return again.IsPaneShown(again.FindPaneByCaption(L"Object View")); }));
}

TEST_F(MainFrameTest, UserImagesAreReadOnlyUpToTheirLimit) {
    wxImage image(16, 16);
    ASSERT_TRUE(image.SaveFile((folder / "UserImages.bmp").string(), wxBITMAP_TYPE_BMP));
    EXPECT_TRUE(Make().HasUserImages());
    frame->Destroy();
    // Deletes the first frame now, before the file changes and a second frame is made.
    wxTheApp->ProcessPendingEvents();
    frame = nullptr;

    // Grows the file to 819201 bytes. The picture at its start is unchanged, so it is the size
    // alone that makes the frame refuse it.
    std::filesystem::resize_file(folder / "UserImages.bmp", 819201);
    EXPECT_FALSE(Make().HasUserImages());
    // A file over the limit is passed over silently, with no error reported.
    EXPECT_TRUE(sink.messages.empty());
}

}  // namespace
