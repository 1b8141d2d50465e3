// Every command of the action table reached as a person reaches it, on the real main frame of an
// editor started in process: a click on each of its buttons (toolbar, palette, colour label) and
// its menu item opened from the menu bar with the pointer; its accelerator from the view; and
// every tool pane and library pane opened by clicks alone. Dialogs are answered through the
// recording error sink; the few modal windows of the toolkit are closed with Escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <wx/aui/auibar.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "editor/Actions.h"
#include "editor/CustomizeDlg.h"
#include "editor/FramePaneModel.h"
#include "editor/PaneTable.h"
#include "editor/ToolbarLabel.h"
#include "editor/ToolsPalette.h"
#include "editor/ZeltaDesignerView.h"
#include "engine/framework/ProgramGlobals.h"
#include "game/bridge/EditorGlobals.h"
#include "sys/os/Clock.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::ButtonAt;
using editor_test::ChooseMenuItem;
using editor_test::Click;
using editor_test::InProcessEditor;
using editor_test::Pointer;
using editor_test::Settle;
using editor_test::WaitFor;
using editor_test::WindowCentre;

sys::os::RecordingErrorSink g_Sink;

// The Play commands start games of their own; once seen started they are ended, so that they do
// not draw on the cores the rest of the run needs.
void EndStartedGames() {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
        std::ifstream stat(entry.path() / "stat");
        std::string pid, name, state;
        long parent = 0;
        if (!(stat >> pid >> name >> state >> parent) || parent != getpid()) continue;
        if (name == "(zeltagame)") kill(std::stoi(pid), SIGKILL);
    }
}

class Reachability : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_reachability", g_Sink));
        InProcessEditor::Pump(3);
        // What reached the application's handlers, and whether one of them took it.
        CMainFrame* frame = Frame();
        s_Handlers() = frame->applicationCommand;
        frame->applicationCommand = [](int command) {
            const bool handled = s_Handlers()(command);
            Arrived().push_back({command, handled});
            return handled;
        };
        s_StartPage() = 0;
        frame->showStartPage = [] { ++s_StartPage(); };
        Closer().Start(50);
        // No view frames: every turn of the frame loop draws and waits for the next thirtieth of a
        // second, and nothing here looks at the view's picture.
        InProcessEditor::App()->GetIdleLoop().PauseUntil(sys::os::MonotonicSeconds() + 3600.0);
    }
    static void TearDownTestSuite() {
        Closer().Stop();
        InProcessEditor::Stop();
    }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }

    static CMainFrame* Frame() { return InProcessEditor::Frame(); }
    static std::function<bool(int)>& s_Handlers() {
        static std::function<bool(int)> handlers;
        return handlers;
    }
    static int& s_StartPage() {
        static int shown = 0;
        return shown;
    }
    struct Arrival {
        int command;
        bool handled;
    };
    static std::vector<Arrival>& Arrived() {
        static std::vector<Arrival> arrived;
        return arrived;
    }

    // Hides every pane, library pane and palette but "Advanced", so that nothing covers what the
    // next click aims at. This is the test's own tidying, not a user's road.
    static void HidePanes() {
        FramePaneModel panes(*Frame());
        for (const PaneSpec& spec : ToolPanes()) panes.Show(std::wstring(L"pane:") + spec.caption, false);
        for (const std::wstring& name : LibraryPaneNames()) panes.Show(L"library:" + name, false);
        for (const ToolbarSpec& spec : Toolbars())
            if (spec.kind == ToolbarKind::Palette && std::wstring(spec.title) != L"Advanced")
                panes.Show(std::wstring(L"toolbar:") + spec.title, false);
        Frame()->ShowPane(Frame()->GetToolbar(L"Advanced"), true);
        if (wxDialog* customize = Frame()->GetCustomizeDialog()) customize->Hide();
        InProcessEditor::Pump();
    }

    // The toolkit's own modal windows (Select › Name asks for a name, Import for its options) are
    // closed with Escape as soon as they show, as a person would.
    class ModalCloser : public wxTimer {
    public:
        void Notify() override {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
                    if (dialog == m_Last) return;  // the key is on its way
                    m_Last = dialog;
                    ++closed;
                    wxUIActionSimulator input;
                    input.MouseMove(dialog->GetScreenRect().GetPosition() + wxPoint(10, 10));
                    input.Char(WXK_ESCAPE);
                    return;
                }
            m_Last = nullptr;
        }
        int closed = 0;

    private:
        wxDialog* m_Last = nullptr;
    };
    static ModalCloser& Closer() {
        static ModalCloser closer;
        return closer;
    }

    // What a command's run leaves to see: the target's visibility for a toggle, the look, the
    // start page's count, or the application's record.
    struct Seen {
        bool targetShown = false;
        int look = 0;
        int startPage = 0;
        bool customizing = false;
        std::size_t arrivals = 0;
    };
    static Seen Look(const Action& action) {
        Seen seen;
        if (!action.toggles.empty()) {
            wxWindow* target = Frame()->FindActionTarget(action.toggles);
            seen.targetShown = target && Frame()->IsPaneShown(target);
        }
        seen.look = Frame()->GetApplicationLook();
        seen.startPage = s_StartPage();
        seen.customizing = Frame()->GetCustomizeDialog() && Frame()->GetCustomizeDialog()->IsShown();
        seen.arrivals = Arrived().size();
        return seen;
    }
    // Whether the command ran: what its handler changes changed.
    static ::testing::AssertionResult Ran(const Action& action, const Seen& before) {
        const Seen after = Look(action);
        if (!action.toggles.empty()) {
            if (after.targetShown != before.targetShown) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << wxString(action.toggles) << " stayed as it was";
        }
        if (action.id >= 215 && action.id <= 218)
            return after.look == action.id ? ::testing::AssertionSuccess()
                                           : ::testing::AssertionFailure() << "the look is " << after.look;
        if (action.id == kCommandStartPage)
            return after.startPage > before.startPage ? ::testing::AssertionSuccess()
                                                      : ::testing::AssertionFailure() << "no start page";
        if (action.id == kCommandCustomize)
            return after.customizing && !before.customizing ? ::testing::AssertionSuccess()
                                                            : ::testing::AssertionFailure() << "no customisation";
        for (std::size_t i = before.arrivals; i < Arrived().size(); ++i)
            if (Arrived()[i].command == action.id)
                return Arrived()[i].handled ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << "no handler took it";
        return ::testing::AssertionFailure() << "it never reached a handler";
    }
};

TEST_F(Reachability, EveryActionRunsFromEachOfItsWidgets) {
    for (const Action& action : Actions()) {
        if (action.id == 0 || action.id == 5006) continue;  // separators; Exit closes the frame (below)
        SCOPED_TRACE(wxString::Format("command %d %s", action.id, wxString(action.menu + L" " + action.tooltip)));
        EXPECT_TRUE(!action.menu.empty() || !action.places.empty()) << "a command no widget reaches";
        for (const ActionPlace& place : action.places) {
            SCOPED_TRACE(wxString(place.toolbar));
            HidePanes();
            const std::optional<wxPoint> at = ButtonAt(action, place);
            ASSERT_TRUE(at) << "no button on its toolbar";
            const Seen before = Look(action);
            Click(*at);
            // A palette shown just now may still be on its way to the screen when the first click
            // comes: nothing happened then, and a person clicks again.
            if (!WaitFor([&] { return static_cast<bool>(Ran(action, before)); }, 1)) Click(*at);
            EXPECT_TRUE(Ran(action, before));
        }
        if (!action.menu.empty()) {
            HidePanes();
            // The Scenery Builder's own commands are offered while its pane is shown.
            if (action.id == kCommandSceneryCopyParts || action.id == kCommandSceneryDeleteObject)
                FramePaneModel(*Frame()).Show(L"pane:Scenery Builder", true);
            const Seen before = Look(action);
            ASSERT_TRUE(ChooseMenuItem(action));
            // A command that starts another program (the Play menu) can take a moment to arrive.
            WaitFor([&] { return static_cast<bool>(Ran(action, before)); });
            EXPECT_TRUE(Ran(action, before));
        }
        EndStartedGames();
    }
}

// A few effects read where a user would see them.
TEST_F(Reachability, ButtonsAndMenuItemsDoWhatTheySay) {
    HidePanes();
    const auto click = [](int id, const wchar_t* toolbar) {
        const Action* action = FindAction(id);
        for (const ActionPlace& place : action->places)
            if (place.toolbar == toolbar) Click(*ButtonAt(*action, place));
    };
    // Terra-Forming opens the Terrain palette, and its maps open the "Maps" pane.
    click(42899, L"Advanced");
    EXPECT_TRUE(Frame()->IsPaneShown(Frame()->GetToolbar(L"Terrain")));
    click(42943, L"Terrain");
    EXPECT_TRUE(Frame()->IsPaneShown(Frame()->FindPaneByCaption(L"Maps")));
    // Rotate becomes the transform mode, and its button shows the check mark.
    click(32789, L"Tranform Toolbar");
    EXPECT_EQ(Frame()->ToolState().transformMode, 1);
    auto* transform = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbar(L"Tranform Toolbar"));
    InProcessEditor::Pump(1);
    Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    bool rotateChecked = false;
    for (size_t i = 0; i < transform->GetToolCount(); ++i)
        if (wxAuiToolBarItem* item = transform->FindToolByIndex(static_cast<int>(i)); item->GetShortHelp() == "Rotate")
            rotateChecked = transform->GetToolToggled(item->GetId());
    EXPECT_TRUE(rotateChecked);
    click(32788, L"Tranform Toolbar");
    EXPECT_EQ(Frame()->ToolState().transformMode, 0);
    // Help › About Corvane... shows the About box with the program's name and version.
    ASSERT_TRUE(ChooseMenuItem(*FindAction(57664)));
    ASSERT_FALSE(g_Sink.messages.empty());
    EXPECT_EQ(g_Sink.messages.back().caption, L"About Zelta Designer");
    EXPECT_NE(g_Sink.messages.back().text.find(L"Zelta Designer Version"), std::wstring::npos);
    // File › Open asks for a park to open (answered with Cancel).
    const std::size_t asked = g_Sink.fileRequests.size();
    ASSERT_TRUE(ChooseMenuItem(*FindAction(57601)));
    EXPECT_EQ(g_Sink.fileRequests.size(), asked + 1);
}

// Ctrl+O, Ctrl+S and Ctrl+N reach the File menu while the view has the focus, and the view's
// keyboard state still sees the keys.
TEST_F(Reachability, MenuAcceleratorsWorkFromTheView) {
    HidePanes();
    CZeltaDesignerView* view = Frame()->GetView();
    Click(WindowCentre(view, wxRect(view->GetClientSize())));
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == view; }));
    wxUIActionSimulator input;
    std::size_t asked = g_Sink.fileRequests.size();
    input.Char('O', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] { return g_Sink.fileRequests.size() == asked + 1; }))
        << "Ctrl+O opened nothing";
    asked = g_Sink.fileRequests.size();
    input.Char('S', wxMOD_CONTROL);  // the untitled park asks for a name
    ASSERT_TRUE(WaitFor([&] { return g_Sink.fileRequests.size() == asked + 1; }))
        << "Ctrl+S saved nothing";
    const std::size_t arrivals = Arrived().size();
    input.Char('N', wxMOD_CONTROL);
    ASSERT_TRUE(WaitFor([&] {
        return std::any_of(Arrived().begin() + static_cast<std::ptrdiff_t>(arrivals), Arrived().end(),
                           [](const Arrival& a) { return a.command == 57600; });
    })) << "Ctrl+N made no new park";
}

// Every tool pane and library pane opens by clicks alone, in at most two: a menu title and an
// item (the submenu opens on hover), and shows what it holds.
TEST_F(Reachability, EveryPaneOpensInTwoClicksAndIsNotEmpty) {
    std::set<std::wstring> targets;
    for (const PaneSpec& spec : ToolPanes()) targets.insert(std::wstring(L"pane:") + spec.caption);
    for (const std::wstring& name : LibraryPaneNames()) targets.insert(L"library:" + name);
    for (const std::wstring& target : targets) {
        SCOPED_TRACE(wxString(target));
        HidePanes();
        const std::int32_t command = ToggleCommand(target);
        ASSERT_NE(command, 0) << "no command opens it";
        const Action& action = *FindAction(command);
        ASSERT_FALSE(action.menu.empty());
        ASSERT_TRUE(ChooseMenuItem(action, true));
        wxWindow* pane = Frame()->FindActionTarget(target);
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(Frame()->IsPaneShown(pane));
        EXPECT_TRUE(pane->IsShownOnScreen());
        // It holds controls of some size.
        std::size_t controls = 0;
        const std::function<void(wxWindow*)> count = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (child->IsShown() && child->GetSize().x > 1 && child->GetSize().y > 1) ++controls;
                count(child);
            }
        };
        count(pane);
        EXPECT_GT(controls, 0u) << "an empty pane";
    }
}

// The floating palettes stay above the frame after File › New and a look change, though the frame
// was raised above them first, as a window manager does when the frame is activated.
TEST_F(Reachability, FloatingPalettesStayAboveTheFrame) {
    HidePanes();
    Display* display = Pointer();
    const auto xid = [](wxWindow* window) { return GDK_WINDOW_XID(gtk_widget_get_window(window->GetHandle())); };
    const Window frame = xid(Frame());
    const Window palette = xid(wxGetTopLevelParent(Frame()->GetToolbar(L"Advanced")));
    const auto paletteAbove = [&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        int framePlace = -1, palettePlace = -1;  // bottom to top
        for (unsigned i = 0; i < count; ++i) {
            if (children[i] == frame) framePlace = static_cast<int>(i);
            if (children[i] == palette) palettePlace = static_cast<int>(i);
        }
        if (children) XFree(children);
        return palettePlace > framePlace && framePlace >= 0;
    };
    for (std::int32_t command : {57600, 216, 215}) {
        SCOPED_TRACE(command);
        g_SceneModified = 0;  // New goes ahead without asking to save
        XRaiseWindow(display, frame);
        XSync(display, False);
        ASSERT_TRUE(WaitFor([&] { return !paletteAbove(); }));
        ASSERT_TRUE(ChooseMenuItem(*FindAction(command)));
        EXPECT_TRUE(WaitFor(paletteAbove));
    }
}

// The status bar's CAP field follows Caps Lock.
TEST_F(Reachability, TheStatusBarShowsTheLockKeys) {
    wxStatusBar* status = Frame()->GetStatusBar();
    ASSERT_EQ(status->GetFieldsCount(), 4);
    const bool caps = status->GetStatusText(1) == "CAP";
    wxUIActionSimulator input;
    input.Char(WXK_CAPITAL);
    EXPECT_TRUE(WaitFor([&] { return (status->GetStatusText(1) == "CAP") != caps; }));
    input.Char(WXK_CAPITAL);  // as it was
    EXPECT_TRUE(WaitFor([&] { return (status->GetStatusText(1) == "CAP") == caps; }));
}

// File › Exit asks to save unsaved changes; Yes with the save cancelled keeps the frame open.
TEST_F(Reachability, ExitAsksToSaveFirst) {
    HidePanes();
    g_SceneModified = 1;
    g_Sink.answers = {sys::os::MessageResult::Yes};
    ASSERT_TRUE(ChooseMenuItem(*FindAction(5006)));
    ASSERT_FALSE(g_Sink.messages.empty());
    EXPECT_EQ(g_Sink.messages.back().text, L"Do you want to save your changes?");
    EXPECT_NE(InProcessEditor::Frame(), nullptr);
    g_SceneModified = 0;
}

}  // namespace
