// The toolbar customisation on the editor started in process, driven with the pointer: Tools ›
// Customize... opens the dialog, New makes a toolbar of the user's own, a command chosen by
// category is added to it, and the new toolbar's button runs the command; text labels, hiding by
// the check box, a built-in toolbar's button removed and reset, and the settings store holding
// what was done. The cases run in order on the one editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <wx/aui/auibar.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/listctrl.h>
#include <wx/renderer.h>

#include "editor/Actions.h"
#include "editor/CustomizeDlg.h"
#include "editor/ToolbarCustomisation.h"
#include "sys/os/Clock.h"
#include "tests/editor/EditorAppHarness.h"
#include "tests/editor/RealInput.h"

namespace {

using editor_test::ChooseMenuItem;
using editor_test::Click;
using editor_test::InProcessEditor;
using editor_test::Settle;
using editor_test::WaitFor;
using editor_test::WindowCentre;

constexpr std::int32_t kMine = ToolbarCustomisation::kFirstUserToolbar;
constexpr std::int32_t kStandard = 59392;

sys::os::RecordingErrorSink g_Sink;

CMainFrame* Frame() { return InProcessEditor::Frame(); }
CCustomizeDlg* Dialog() { return Frame()->GetCustomizeDialog(); }

void ClickButton(wxWindow* button) { Click(WindowCentre(button, wxRect(button->GetClientSize()))); }

// The row of a list whose text is `text`; -1 when there is none.
long RowOf(wxListCtrl* list, const wxString& text) {
    for (long row = 0; row < list->GetItemCount(); ++row)
        if (list->GetItemText(row) == text) return row;
    return -1;
}

// A click on a list's row, scrolled into sight first as a person scrolls to it; `onCheckBox`
// aims at the row's check box instead of its text.
void ClickRow(wxListCtrl* list, long row, bool onCheckBox = false) {
    list->EnsureVisible(row);
    Settle();
    wxRect rect;
    list->GetItemRect(row, rect, wxLIST_RECT_BOUNDS);
    const int box = wxRendererNative::Get().GetCheckBoxSize(list).x;
    const int x = onCheckBox ? rect.x + 5 + box / 2 : rect.x + std::min(rect.width / 2, 80);
    const wxPoint at = list->ClientToScreen(wxPoint(x, rect.y + rect.height / 2));
    // A second click on the same spot comes as a person's second click, not half of a double
    // click (which the list takes as one).
    static wxPoint last;
    static auto lastTime = std::chrono::steady_clock::time_point();
    if (at == last && std::chrono::steady_clock::now() - lastTime < std::chrono::milliseconds(600))
        std::this_thread::sleep_for(std::chrono::milliseconds(600) - (std::chrono::steady_clock::now() - lastTime));
    Click(at);
    last = at;
    lastTime = std::chrono::steady_clock::now();
}

// The screen point of a toolbar's button by its tooltip; none when it holds no such button.
std::optional<wxPoint> ToolAt(wxAuiToolBar* toolbar, const wxString& tooltip, int* id = nullptr) {
    for (size_t i = 0; i < toolbar->GetToolCount(); ++i) {
        wxAuiToolBarItem* item = toolbar->FindToolByIndex(static_cast<int>(i));
        if (!item || item->GetKind() == wxITEM_SEPARATOR || item->GetShortHelp() != tooltip) continue;
        if (id) *id = item->GetId();
        return WindowCentre(toolbar, toolbar->GetToolRect(item->GetId()));
    }
    return std::nullopt;
}

void SavePicture(const wxRect& screen, const char* name) {
    const wxImage image = editor_test::ReadScreenArea(screen);
    std::filesystem::create_directories(editor_test::OutputFolder());
    EXPECT_TRUE(image.SaveFile((editor_test::OutputFolder() / name).string(), wxBITMAP_TYPE_PNG));
}

class CustomizeApp : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(InProcessEditor::StartSaying("test_editor_customise", g_Sink));
        InProcessEditor::Pump(3);
        // No view frames: nothing here looks at the view.
        InProcessEditor::App()->GetIdleLoop().PauseUntil(sys::os::MonotonicSeconds() + 3600.0);
    }
    static void TearDownTestSuite() { InProcessEditor::Stop(); }
    void SetUp() override {
        if (!InProcessEditor::Running()) GTEST_SKIP() << "the editor did not start";
        g_Sink.Clear();
    }
    // Tools › Customize... with the pointer; the dialog on the screen.
    static ::testing::AssertionResult OpenDialog() {
        if (::testing::AssertionResult chosen = ChooseMenuItem(*FindAction(kCommandCustomize)); !chosen) return chosen;
        if (!Dialog() || !WaitFor([] { return Dialog()->IsShownOnScreen(); }))
            return ::testing::AssertionFailure() << "no dialog";
        Dialog()->Raise();
        Settle();
        return ::testing::AssertionSuccess();
    }
    // What the settings store holds now.
    static ToolbarCustomisation Stored() {
        ToolbarCustomisation stored;
        stored.Load(*InProcessEditor::App()->GetSettings());
        return stored;
    }
};

TEST_F(CustomizeApp, AToolbarOfTheUsersOwnRunsTheCommandPutOnIt) {
    ASSERT_TRUE(OpenDialog());
    CCustomizeDlg* dialog = Dialog();

    // New: "Custom 1", shown at once and chosen in the list.
    ClickButton(dialog->GetButton(CCustomizeDlg::kNew));
    ASSERT_TRUE(WaitFor([] { return Frame()->Customisation().Find(kMine) != nullptr; }));
    EXPECT_EQ(Frame()->Customisation().Find(kMine)->title, L"Custom 1");
    EXPECT_EQ(dialog->ChosenToolbar(), kMine);
    auto* toolbar = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbarById(kMine));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(Frame()->GetToolbar(L"Custom 1"), toolbar);
    EXPECT_TRUE(Frame()->IsPaneShown(toolbar));

    // "Rotate" from the category of the transform toolbar, which no menu holds.
    const long category = RowOf(dialog->GetCategories(), "Tranform Toolbar");
    ASSERT_GE(category, 0);
    ClickRow(dialog->GetCategories(), category);
    ASSERT_TRUE(WaitFor([&] { return RowOf(dialog->GetCommands(), "Rotate") >= 0; }));
    ClickRow(dialog->GetCommands(), RowOf(dialog->GetCommands(), "Rotate"));
    ClickButton(dialog->GetButton(CCustomizeDlg::kAdd));
    ASSERT_TRUE(
        WaitFor([] { return Frame()->Customisation().Find(kMine)->buttons == std::vector<std::int32_t>{32789}; }));
    EXPECT_EQ(dialog->GetButtons()->GetItemCount(), 1);
    EXPECT_EQ(dialog->GetButtons()->GetItemText(0), "Rotate");
    // Twice is refused, and the dialog says why.
    ClickButton(dialog->GetButton(CCustomizeDlg::kAdd));
    EXPECT_TRUE(WaitFor([&] { return !dialog->GetMessage().empty(); }));
    EXPECT_EQ(Frame()->Customisation().Find(kMine)->buttons.size(), 1u);
    SavePicture(dialog->GetScreenRect(), "CustomizeDialog.png");

    ClickButton(dialog->FindWindow(wxID_CLOSE));
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsShown(); }));

    // The new toolbar's button, clicked: the transform mode the game reads becomes rotate, and
    // the button shows its check mark.
    ASSERT_TRUE(WaitFor([&] { return toolbar->IsShownOnScreen(); }));
    Frame()->ToolState().transformMode = 0;
    int id = 0;
    const std::optional<wxPoint> rotate = ToolAt(toolbar, "Rotate", &id);
    ASSERT_TRUE(rotate);
    Click(*rotate);
    EXPECT_TRUE(WaitFor([] { return Frame()->ToolState().transformMode == 1; }));
    Frame()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    Settle();
    EXPECT_TRUE(toolbar->GetToolToggled(id));
    SavePicture(wxRect(toolbar->GetScreenPosition() - wxPoint(4, 4), toolbar->GetSize() + wxSize(120, 8)),
                "CustomizeUserToolbar.png");
    // Kept with the frame's settings.
    const ToolbarCustomisation stored = Stored();
    ASSERT_NE(stored.Find(kMine), nullptr);
    EXPECT_EQ(stored.Find(kMine)->title, L"Custom 1");
    EXPECT_EQ(stored.Find(kMine)->buttons, std::vector<std::int32_t>{32789});
}

TEST_F(CustomizeApp, TextLabelsAndTheCheckBoxChangeTheToolbarAndAreKept) {
    ASSERT_NE(Frame()->GetToolbarById(kMine), nullptr) << "needs the toolbar of the case before";
    ASSERT_TRUE(OpenDialog());
    CCustomizeDlg* dialog = Dialog();
    auto* toolbar = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbarById(kMine));
    ClickRow(dialog->GetToolbars(), RowOf(dialog->GetToolbars(), "Custom 1 (yours)"));
    ASSERT_TRUE(WaitFor([&] { return dialog->ChosenToolbar() == kMine; }));

    const int height = toolbar->GetBestSize().y;
    ClickButton(dialog->GetTextLabels());
    ASSERT_TRUE(WaitFor([] { return Frame()->Customisation().Find(kMine)->textLabels; }));
    EXPECT_TRUE(toolbar->HasFlag(wxAUI_TB_TEXT));
    EXPECT_GT(toolbar->GetBestSize().y, height) << "the label under the picture";
    SavePicture(wxRect(toolbar->GetScreenPosition() - wxPoint(4, 4), toolbar->GetSize() + wxSize(120, 8)),
                "CustomizeUserToolbarLabels.png");
    EXPECT_TRUE(Stored().Find(kMine)->textLabels);

    // The row's check box hides the toolbar, and it stays hidden at the next start.
    const long row = RowOf(dialog->GetToolbars(), "Custom 1 (yours)");
    ClickRow(dialog->GetToolbars(), row, true);
    ASSERT_TRUE(WaitFor([&] { return !Frame()->IsPaneShown(toolbar); }));
    EXPECT_FALSE(dialog->GetToolbars()->IsItemChecked(row));
    EXPECT_FALSE(Stored().Find(kMine)->shown);
    ClickRow(dialog->GetToolbars(), row, true);
    ASSERT_TRUE(WaitFor([&] { return Frame()->IsPaneShown(toolbar); }));
    EXPECT_TRUE(Stored().Find(kMine)->shown);
    // A built-in toolbar hidden and shown again the same way.
    const long standard = RowOf(dialog->GetToolbars(), "Standard");
    ClickRow(dialog->GetToolbars(), standard, true);
    EXPECT_TRUE(WaitFor([] { return !Frame()->IsToolbarShown(kStandard); }));
    ClickRow(dialog->GetToolbars(), standard, true);
    EXPECT_TRUE(WaitFor([] { return Frame()->IsToolbarShown(kStandard); }));
    ClickButton(dialog->FindWindow(wxID_CLOSE));
    ASSERT_TRUE(WaitFor([&] { return !dialog->IsShown(); }));
}

TEST_F(CustomizeApp, ABuiltInToolbarLosesAButtonAndResetGivesItBack) {
    ASSERT_TRUE(OpenDialog());
    CCustomizeDlg* dialog = Dialog();
    auto* standard = dynamic_cast<wxAuiToolBar*>(Frame()->GetToolbarById(kStandard));
    ASSERT_NE(standard, nullptr);
    ASSERT_TRUE(ToolAt(standard, "Save your park"));
    ClickRow(dialog->GetToolbars(), RowOf(dialog->GetToolbars(), "Standard"));
    ASSERT_TRUE(WaitFor([&] { return dialog->ChosenToolbar() == kStandard; }));
    EXPECT_FALSE(dialog->GetButton(CCustomizeDlg::kReset)->IsEnabled());
    EXPECT_FALSE(dialog->GetButton(CCustomizeDlg::kDelete)->IsEnabled());

    ClickRow(dialog->GetButtons(), RowOf(dialog->GetButtons(), "Save"));
    ClickButton(dialog->GetButton(CCustomizeDlg::kRemove));
    ASSERT_TRUE(WaitFor([&] { return !ToolAt(standard, "Save your park"); }));
    EXPECT_TRUE(Stored().IsChanged(kStandard));

    // Reset asks first; No leaves it as it is.
    g_Sink.answers = {sys::os::MessageResult::No};
    ASSERT_TRUE(WaitFor([&] { return dialog->GetButton(CCustomizeDlg::kReset)->IsEnabled(); }));
    ClickButton(dialog->GetButton(CCustomizeDlg::kReset));
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_FALSE(ToolAt(standard, "Save your park"));
    g_Sink.answers = {sys::os::MessageResult::Yes};
    ClickButton(dialog->GetButton(CCustomizeDlg::kReset));
    ASSERT_TRUE(WaitFor([&] { return ToolAt(standard, "Save your park").has_value(); }));
    EXPECT_FALSE(Stored().IsChanged(kStandard));
    EXPECT_EQ(Frame()->Customisation().Find(kStandard)->buttons,
              ToolbarCustomisation::TableButtons(L"Standard", false));
}

TEST_F(CustomizeApp, DeleteAsksAndTakesTheToolbarAway) {
    ASSERT_NE(Frame()->GetToolbarById(kMine), nullptr) << "needs the toolbar of the first case";
    ASSERT_TRUE(OpenDialog());
    CCustomizeDlg* dialog = Dialog();
    ClickRow(dialog->GetToolbars(), RowOf(dialog->GetToolbars(), "Custom 1 (yours)"));
    ASSERT_TRUE(WaitFor([&] { return dialog->ChosenToolbar() == kMine; }));
    g_Sink.answers = {sys::os::MessageResult::Yes};
    ClickButton(dialog->GetButton(CCustomizeDlg::kDelete));
    ASSERT_TRUE(WaitFor([] { return Frame()->GetToolbarById(kMine) == nullptr; }));
    ASSERT_EQ(g_Sink.messages.size(), 1u);
    EXPECT_EQ(g_Sink.messages[0].text, L"Delete the toolbar \"Custom 1\"?");
    EXPECT_EQ(Frame()->GetToolbar(L"Custom 1"), nullptr);
    EXPECT_EQ(RowOf(dialog->GetToolbars(), "Custom 1 (yours)"), -1);
    EXPECT_EQ(Stored().Find(kMine), nullptr);
    ClickButton(dialog->FindWindow(wxID_CLOSE));
}

}  // namespace
